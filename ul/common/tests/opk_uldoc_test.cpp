// uldoc, the writer of the User Language reference, on small fixtures: the signatures, value
// ranges and programs come from the function table; a description's lines become paragraphs
// (table lines stay one table); the pull-down menus are named by the menu bar, with or without
// its leading undo entry, and popup entries keep their numbers and texts; faulty input ends it
// with 1 and a line naming the file and line, and nothing on standard output.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the uldoc program as a child process on small input files and checks its exit code and both
// output streams. The fixture creates a temporary directory for each test, write() puts the input
// there, run() starts the program with its streams redirected into the same directory and returns
// them in an Outcome, and the directory is removed afterwards. One test looks for fragments of the
// reference made from good input; the other feeds faulty input and expects code 1, an empty
// standard output and a message with file and line.
struct Outcome {
  int code;
  std::string out, err;
};

// Gives each test its own directory, so the fixed names out, err, desc.txt and menus.txt cannot
// collide between tests running at the same time.
class Uldoc : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable array
    // and not a string literal.
    char tmpl[] = "/tmp/uldoc_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  // Returns the full path for use as an argument. The stream is a temporary that is destroyed at
  // the end of its statement, so the text is flushed and closed before the program reads it.
  std::string write(const std::string &name, const std::string &text) {
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
  }
  // A file that cannot be opened reads as the empty string.
  static std::string slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Each argument is wrapped in single quotes so that the shell passes blanks unchanged; an
  // argument must therefore not contain a single quote itself.
  Outcome run(const std::vector<std::string> &args) {
    std::string cmd = std::string("'") + ULDOC + "'";
    for (const std::string &a : args) cmd += " '" + a + "'";
    cmd += " >'" + dir + "/out' 2>'" + dir + "/err'";
    int st = std::system(cmd.c_str());
    // The value from system() is a wait status, not an exit code, so it is decoded first; -1
    // stands for a shell that did not exit normally.
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(dir + "/out"), slurp(dir + "/err")};
  }

  std::string dir;
};

// The bar (menu 50) starts with the undo entry, so its entry 1 names pull-down menu 1. Menu 51 has
// type 0 and must not appear in the output. Popup menu 118 skips from entry 0 to 3, which shows
// that entry numbers are kept and not recounted.
const char *kMenusUndoBar =
    "# a program whose menu bar begins with the undo entry\n"
    "menu 1 type 100\n"
    "0 100 always \"Bild&neuaufbau\"\n"
    "1 101 any \"A|B\\tC \\\"q\\\"\"\n"
    "menu 50 type 1\n"
    "0 0 any \"U&ndo, Redo\"\n"
    "1 1 always \"&Bilddarstellung\"\n"
    "menu 51 type 0\n"
    "0 0 always \"VERSION\"\n"
    "menu 118 type 2\n"
    "0 0 always \"&Plan\"\n"
    "3 3 always \"&Marker\"\n"
    "4 4 always -\n";
// Without an undo entry the bar counts from the first pull-down menu: entry 0 names menu 1 and
// entry 1 names menu 2.
const char *kMenusPlainBar =
    "menu 1 type 100\n"
    "0 100 always \"Bild&neuaufbau\"\n"
    "menu 2 type 101\n"
    "0 200 element \"&Laden\"\n"
    "menu 50 type 1\n"
    "0 0 always \"&Bilddarstellung\"\n"
    "1 1 always \"&Dateiverwaltung\"\n";

TEST_F(Uldoc, ReferenceFromTheTablesDescriptionsAndMenus) {
  // The two empty lines before the menus block are deliberate input: the output may never hold two
  // empty lines in a row.
  std::string desc = write("desc.txt",
                           "// comment, not written\n"
                           "@@intro\n"
                           "Intro text.\n"
                           "@lyt_storepoly\n"
                           "Arguments: int layer, int kind.\n"
                           "Result: 0.\n"
                           "\n"
                           "| n | meaning |\n"
                           "|---|---|\n"
                           "| 1 | copper |\n"
                           "\n"
                           "\n"
                           "@@menus\n"
                           "Menu text.\n");
  // The first argument is the description file; each further one joins a program name and its menu
  // listing with an equals sign.
  Outcome r = run(
      {desc, "lyt=" + write("lyt.txt", kMenusUndoBar), "cam=" + write("cam.txt", kMenusPlainBar)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Fragments are searched for one by one, so the rest of the reference may change freely. They
  // cover a callback parameter, exclusive and inclusive ranges, varargs, index results, an alias,
  // a child list and the escaping of a bar inside a table cell.
  const char *expected[] = {
      "# User Language reference\n\nIntro text.\n",
      "#### lyt_storepoly\n\n`int lyt_storepoly(int, int, string, int)` (number 451; lyt)\n\n"
      "Arguments: int layer, int kind.\n\nResult: 0.\n\n| n | meaning |\n|---|---|\n"
      "| 1 | copper |\n\n####",
      "`void printf(string, ...)` (number 596; lyt, routix, cam, artscope, dgr)\n",
      "`int vux_dashpolyline(int, double, double, int function, int function)`",
      "Constant arguments: argument 3: -0.5 < value < 0.5.\n",
      "Constant arguments: argument 1: -1 <= value <= 1.\n",
      "`void ar_drawelem(index L_FIGURE, int)` (number 5; routix)\n",
      "`int ar_delelem(index L_FIGURE &)`",
      "`index C_BUSTAP zz0052_cap_getscbustapidx()` (number 708; dgr)\n",
      "(number 320; no program of this suite)\n",
      "- `strlistitemadd` -> `zz0051_strlistitemadd`\n",
      "#### L_CNET\n\nNumber 51; lyt, routix, cam, artscope. Members: of L_ATTRIBUTE; of "
      "L_CPIN; string `NAME`;",
      "## Menus\n\nMenu text.\n",
      "#### lyt menu bar 50\n",
      "#### lyt pull-down menu 1: `&Bilddarstellung`\n\n| command id | text | enabled for |\n"
      "| ---: | --- | --- |\n| 100 | `Bild&neuaufbau` | always |\n"
      "| 101 | `A\\|B\\tC \"q\"` | any |\n",
      "#### lyt popup menu 118\n\n| entry | text |\n| ---: | --- |\n| 0 | `&Plan` |\n"
      "| 3 | `&Marker` |\n| 4 | - |\n",
      "#### cam pull-down menu 1: `&Bilddarstellung`\n",
      "#### cam pull-down menu 2: `&Dateiverwaltung`\n\n| command id | text | enabled for |\n"
      "| ---: | --- | --- |\n| 200 | `&Laden` | element |\n",
  };
  for (const char *e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e;
  // VERSION stands only in the menu of type 0, so finding it would mean that this menu was
  // written.
  EXPECT_EQ(r.out.find("VERSION"), std::string::npos);
  EXPECT_EQ(r.out.find("comment, not written"), std::string::npos);
  EXPECT_EQ(r.out.find("\n\n\n"), std::string::npos);
  EXPECT_EQ(r.out.back(), '\n');
}

TEST_F(Uldoc, FaultyInputEndsWithOneAndTheFileAndLine) {
  struct Case {
    const char *what, *desc, *menus, *message;
  } cases[] = {
      {"unknown function", "@abs\nx\n@nosuch\n", "", "desc.txt:3: no system function nosuch"},
      {"function twice", "@abs\nx\n@abs\n", "", "desc.txt:3: function abs twice"},
      {"unknown block", "@@outro\n", "", "desc.txt:1: unknown block outro"},
      {"text before the first entry", "loose text\n@abs\n", "",
       "desc.txt:1: text before the first @ line"},
      {"entry before a menu", "@abs\n", "0 100 always \"x\"\n", "menus.txt:1: not a menu entry"},
      {"unquoted text", "@abs\n", "menu 1 type 100\n0 100 always x\n",
       "menus.txt:2: bad entry text"},
      {"missing listing", "@abs\n", nullptr, "nomenus.txt:0: cannot be read"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string desc = write("desc.txt", c.desc);
    // A null listing means that the file is not created, which leaves a path that cannot be
    // opened.
    std::string menus = c.menus ? write("menus.txt", c.menus) : dir + "/nomenus.txt";
    Outcome r = run({desc, "lyt=" + menus});
    EXPECT_EQ(r.code, 1);
    // Nothing may reach standard output on failure, so a faulty run cannot leave half a reference
    // behind.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Without arguments the program explains its usage and still ends with 1.
  Outcome usage = run({});
  EXPECT_EQ(usage.code, 1);
  EXPECT_NE(usage.err.find("usage: uldoc"), std::string::npos);
}

}  // namespace
