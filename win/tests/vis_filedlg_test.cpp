// File name prompts: queued answers, special names, extensions, refused output extensions, the
// name limit, the Qt file dialog and folder browser driven by synthesized keys, and the program
// name prompt with its paged list.
#include "vis_filedlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ddb.h"
#include "plq_filedlg.h"
#include "utl_path.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_popup.h"
#include "vis_seldlg.h"
#include "vis_testenv.h"
#include "vis_textnames.h"

namespace {

// Queues one text answer. A prompt takes it instead of opening a dialog, and several answers are
// used up in the order they were queued.
void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }

std::string msg() { return vis_msgline.text; }

// Resets the global state the prompts share: answer queue, dialog style, design and project file,
// message line and idle routine. Derived fixtures call this SetUp first and then change what they
// need.
class FileDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::isolate();
    // An answer left over from another test would be taken by the first prompt of this one.
    vis_clriactqueue();
    vis_lib.filedlgstyle = 6;
    vis_lib.designfile = nullptr;
    vis_lib.projectfile = nullptr;
    // Emptied so that a message check cannot be met by the text of an earlier test.
    vis_msgline.text[0] = 0;
    vis_entry.idlefn = nullptr;
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_entry.idlefn = nullptr;
  }
};

// Only the last part of the path counts, without its extension, and it must equal the special name
// as a whole. "/home/u/-.ddb" comes down to "-" and matches, while "a-" and "-x" do not. A file
// dialog gives full paths, so a plain comparison with "-" would miss them.
TEST(FileDlgNames, SpecialNamesOfAChosenFile) {
  struct Case {
    const char *path, *special;
    int want;
  } cases[] = {
      {"-", "-", 1},          {"/home/u/-", "-", 1},  {"/home/u/-.ddb", "-", 1},
      {"/home/u/a-", "-", 0}, {"/home/u/-x", "-", 0}, {"/home/u/.", ".", 1},
      {"/home/u/!", "!", 1},  {"!.ddb", "!", 1},      {"/home/u/x.ddb", "-", 0},
      {"", "-", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(vis_pathhasext(c.path, c.special), c.want) << c.path;
}

// Only the last extension of the file name decides: "a.def.txt" ends in .txt and passes, and in
// "/dir.ddb/plot" the dot belongs to the folder.
TEST(FileDlgNames, RefusedExtensionsAreWholeExtensionsIgnoringCase) {
  struct Case {
    const char *path;
    int want;
  } cases[] = {
      {"plot.DDB", 1}, {"plot.ddbx", 0}, {"plot.gbr", 0},  {"/x/plot.Exe", 1},
      {"a.ass", 1},    {"a.fre", 1},     {"a.def.txt", 0}, {"/dir.ddb/plot", 0},
      {"noext", 0},    {"a.opk", 1},     {"a.USF", 1},     {"a.con", 1},
  };
  for (const Case &c : cases) EXPECT_EQ(vis_refusedext(c.path), c.want) << c.path;
}

TEST_F(FileDlg, DesignFilePromptTakesQueuedAnswers) {
  static const char project[] = "/work/proj/board.ddb";
  static const char current[] = "/work/cur.ddb";
  vis_lib.projectfile = project;
  vis_lib.designfile = current;
  struct Case {
    const char *answer;
    int flags;
    const char *want;
  } cases[] = {
      {"!", 0, project},  // the project file, no dialog
      {"-", 2, "-"},      // kept unchanged with flag 2
      {".", 2, "."},
      {"-", 0, "-.ddb"},          // without flag 2 an ordinary name
      {"board", 0, "board.ddb"},  // extension completed
      {"board.DDB", 0, "board.DDB"},
      {"pcb.rev2", 0, "pcb.rev2"},
      {"", 0, current},           // empty: the default again
      {"name  ", 0, "name.ddb"},  // trailing blanks removed
  };
  for (const Case &c : cases) {
    // Differs from each expected result, so a prompt that left the buffer alone would be noticed.
    // The empty answer gives the current design file, not this text.
    char path[VIS_FNAMELEN + 1] = "start";
    answer(c.answer);
    ASSERT_EQ(vis_askddbfname(path, c.flags, nullptr), 0) << c.answer;
    EXPECT_STREQ(path, c.want) << c.answer;
    // Each prompt must use up exactly its one answer, or the next case would read the wrong one.
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

TEST_F(FileDlg, InvalidNamesAreRefusedWithTheirMessage) {
  char path[VIS_FNAMELEN + 1] = "keep";
  answer("a*b");
  EXPECT_EQ(vis_askddbfname(path, 2, nullptr), -1);
  // A name with a wildcard is refused before the caller's buffer is touched.
  EXPECT_STREQ(path, "keep");
  EXPECT_EQ(msg(), "Ungueltiger Name 'a*b'!");
  answer("x?y");
  EXPECT_EQ(vis_askfilename(path, ".txt", nullptr), -1);
  EXPECT_EQ(msg(), "Ungueltiger Name 'x?y'!");
}

// Flag 1 asks for a file that can be opened as a database. The extension is completed before that
// check: "good" opens good.ddb, and the message for "missing" names missing.ddb.
TEST_F(FileDlg, OpenCheckOfDesignFiles) {
  std::string dir = vistest::tmpdir() + "/open";
  std::filesystem::create_directories(dir);
  std::string good = dir + "/good.ddb";
  DdbHandle h = ddb_open(good.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, 100, "board", 0), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
  char path[VIS_FNAMELEN + 1] = "";
  answer((dir + "/good").c_str());
  EXPECT_EQ(vis_askddbfname(path, 1, nullptr), 0);
  EXPECT_EQ(std::string(path), good);
  answer((dir + "/missing").c_str());
  EXPECT_EQ(vis_askddbfname(path, 1, nullptr), -1);
  EXPECT_NE(msg().find("missing.ddb"), std::string::npos) << msg();
  answer("-");
  // Flags 3 are 1 + 2, the open check together with special names; "-" comes back as it is,
  // although no such file exists.
  EXPECT_EQ(vis_askddbfname(path, 3, nullptr), 0) << "special names are not checked";
  EXPECT_STREQ(path, "-");
}

// The extension "-" stands for a free output name: nothing is completed, so "out" stays "out", but
// database and program extensions are refused. Unlike a wildcard name, a refused extension leaves
// the buffer empty: "old" becomes "".
TEST_F(FileDlg, FreeOutputNamesRefuseDatabaseExtensions) {
  struct Case {
    const char *answer;
    int result;
    const char *want;
  } cases[] = {
      {"plot.DDB", -1, ""},        {"plot.ddbx", 0, "plot.ddbx"},
      {"plot.gbr", 0, "plot.gbr"}, {"out", 0, "out"},
      {"x.exe", -1, ""},
  };
  for (const Case &c : cases) {
    char path[VIS_FNAMELEN + 1] = "old";
    answer(c.answer);
    EXPECT_EQ(vis_askfilename(path, "-", nullptr), c.result) << c.answer;
    EXPECT_STREQ(path, c.want) << c.answer;
    // The message line is not reset between the cases, so it is compared only after a refusal.
    if (c.result) {
      EXPECT_EQ(msg(), "Ungueltiger Name!");
    }
  }
}

// An extension is added only if the prompt names a single plain one and the answer has none.
// "report.lst" keeps its own, and a pattern, a list of patterns, an empty or a null extension adds
// nothing.
TEST_F(FileDlg, ExtensionsOfFileNamePrompts) {
  struct Case {
    const char *ext, *answer, *want;
  } cases[] = {
      {".txt", "report", "report.txt"},
      {".txt", "report.TXT", "report.TXT"},
      {".txt", "report.lst", "report.lst"},
      {".*", "report", "report"},
      {"*.a;*.b", "report", "report"},
      {nullptr, "report", "report"},
      {"", "report", "report"},
  };
  for (const Case &c : cases) {
    char path[VIS_FNAMELEN + 1] = "";
    answer(c.answer);
    ASSERT_EQ(vis_askfilename(path, c.ext, nullptr), 0) << c.answer;
    EXPECT_STREQ(path, c.want) << (c.ext ? c.ext : "null");
  }
}

TEST_F(FileDlg, PlotNamesAndSourceNames) {
  char path[VIS_FNAMELEN + 1] = "plot.gbr";
  answer("-");
  EXPECT_EQ(vis_askplotfname(path, nullptr), 0);
  EXPECT_STREQ(path, "") << "the answer - stores an empty name";
  answer("board.ddb");
  EXPECT_EQ(vis_askplotfname(path, nullptr), -1);
  answer("lib");
  EXPECT_EQ(vis_asksrcfname(path), 0);
  EXPECT_STREQ(path, "lib.ddb");
}

// A queued answer of 250 bytes is shortened and accepted, whereas a name chosen in the Qt dialog
// is refused when it is too long.
TEST_F(FileDlg, QueuedAnswersAreCutAtTheLimit) {
  std::string longname(250, 'a');
  char path[VIS_FNAMELEN + 1] = "";
  answer(longname.c_str());
  ASSERT_EQ(vis_askfilename(path, ".*", nullptr), 0);
  EXPECT_EQ(std::strlen(path), size_t(VIS_FNAMELEN));
}

TEST_F(FileDlg, FolderPromptTakesQueuedAnswer) {
  char path[VIS_FNAMELEN + 1] = "";
  answer("/lib/parts/");
  EXPECT_EQ(vis_askdirname(path, nullptr, nullptr), 0);
  EXPECT_STREQ(path, "/lib/parts/");
}

// --- The Qt dialogs, driven by synthesized keys from the idle routine -----------------------

struct Script {
  std::string type;  // text typed into the name field
  int key = 0;       // then 0 Return, 1 Escape
  int idlecalls = 0;
  int done = 0;
  std::string title, dir;
};
// Global because the idle routine takes no arguments; FileDlgQt resets it for each test.
Script g_script;

// Acts once, on the first idle call that finds the dialog open. It marks itself done before
// sending keys, so an idle call during the typing cannot type again. Title and folder are read
// first because the last key closes the dialog.
int scriptidle() {
  ++g_script.idlecalls;
  if (!plq_filedlgopen() || g_script.done) return 0;
  g_script.done = 1;
  g_script.title = plq_filedlgtitle();
  g_script.dir = plq_filedlgdir();
  if (!g_script.type.empty()) plq_filedlgtype(g_script.type.c_str());
  plq_filedlgkey(g_script.key);
  return 0;
}

// Lets the real Qt dialogs open, with scriptidle at the keyboard. Tests run inside a known folder,
// so relative names and the dialog's start folder can be predicted.
class FileDlgQt : public FileDlg {
 protected:
  void SetUp() override {
    // Has to come first: the base class sets another dialog style and clears the idle routine,
    // which would undo the lines below.
    FileDlg::SetUp();
    vis_lib.filedlgstyle = 1;
    g_script = Script{};
    vis_entry.idlefn = scriptidle;
    dir = vistest::tmpdir() + "/qt";
    std::filesystem::create_directories(dir + "/sub");
    char buf[4096];
    old = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it is restored for the tests that
    // follow.
    ASSERT_EQ(chdir(old.c_str()), 0);
    FileDlg::TearDown();
  }
  std::string dir, old;
};

TEST_F(FileDlgQt, TypedRelativeNameBecomesAbsoluteWithExtension) {
  g_script.type = "report";
  char path[VIS_FNAMELEN + 1] = "";
  ASSERT_EQ(vis_askfilename(path, ".txt", "Ausgabe ? "), 0);
  EXPECT_EQ(std::string(path), dir + "/report.txt");
  EXPECT_EQ(g_script.title, "Ausgabe ? ");
  EXPECT_EQ(g_script.dir, dir) << "starts in the current directory";
  EXPECT_GE(g_script.idlecalls, 2) << "idle runs while the dialog is open and after it";
}

TEST_F(FileDlgQt, SaveDialogHidesTheMarkAndStartsInTheNamesFolder) {
  g_script.type = "-";
  char path[VIS_FNAMELEN + 1];
  std::snprintf(path, sizeof path, "%s/sub/old.ddb", dir.c_str());
  // Flags 2 | 4 = 6: 2 accepts special names, and with 4 the prompt asks for a target file, as the
  // title shows. The "-" typed in folder sub comes back as the bare name, without the folder.
  ASSERT_EQ(vis_askddbfname(path, 2 | 4, nullptr), 0);
  EXPECT_STREQ(path, "-") << "a chosen file named - is the special name";
  EXPECT_EQ(g_script.title, "Zieldateiname ? ");
  EXPECT_EQ(g_script.dir, dir + "/sub");
}

TEST_F(FileDlgQt, ChosenExclamationMarkIsTheProject) {
  static const char project[] = "/p/main.ddb";
  vis_lib.projectfile = project;
  g_script.type = "!";
  char path[VIS_FNAMELEN + 1] = "";
  // "!" gives the project file without flag 2 as well, here from a path chosen in the dialog.
  ASSERT_EQ(vis_askddbfname(path, 0, nullptr), 0);
  EXPECT_STREQ(path, project);
}

// Cancelling returns -1, yet the buffer does change: "~" at its start has already been replaced by
// the home directory.
TEST_F(FileDlgQt, CancelKeepsTheStartName) {
  g_script.key = 1;
  char path[VIS_FNAMELEN + 1] = "~/x.txt";
  EXPECT_EQ(vis_filedialog("Datei ? ", ".txt", path, 0), -1);
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  EXPECT_EQ(std::string(path), home + "/x.txt") << "the caller's text is expanded";
}

TEST_F(FileDlgQt, TooLongChosenNameIsRefused) {
  // One character too many: the folder, a separator and the typed name make dir.size() + 1 + (200
  // - dir.size()) = 201, whatever the length of the folder.
  g_script.type = std::string(VIS_FNAMELEN - dir.size(), 'n');
  char path[VIS_FNAMELEN + 1] = "";
  EXPECT_EQ(vis_askfilename(path, ".*", nullptr), -1);
  EXPECT_EQ(msg(), "Der selektierte Dateiname ist laenger als 200 Zeichen!");
}

TEST_F(FileDlgQt, FolderBrowserGivesTheFolderWithSeparator) {
  g_script.type = "sub";
  char path[VIS_FNAMELEN + 1] = "";
  ASSERT_EQ(vis_askdirname(path, dir.c_str(), nullptr), 0);
  EXPECT_EQ(std::string(path), dir + "/sub/");
  EXPECT_EQ(g_script.title, "Verzeichnis-Pfadname : ");
  // Needed for the second dialog: with done still set, scriptidle would send no key and the dialog
  // would stay open.
  g_script = Script{};
  g_script.key = 1;
  EXPECT_EQ(vis_askdirname(path, dir.c_str(), "Ordner"), -1);
}

}  // namespace

// --- The program name prompt ----------------------------------------------------------------

namespace {

// Points the program list at a small database of its own through VUX_OPKLIB. The file is built by
// the first test that needs it and reused by the others.
class ProgName : public FileDlg {
 protected:
  void SetUp() override {
    FileDlg::SetUp();
    vistest::openwindow();
    std::string db = vistest::tmpdir() + "/opkprog.vdb";
    if (!std::filesystem::exists(db)) {
      DdbHandle h = ddb_open(db.c_str(), 1);
      ASSERT_GE(h, 0);
      // Twelve names do not fit on one page, which the paging test relies on.
      for (int i = 1; i <= 12; ++i) {
        ASSERT_EQ(ddb_elemcreate(h, 1200, ("prog" + std::to_string(i)).c_str(), 0), 0);
        ASSERT_EQ(ddb_elemclose(h), 0);
      }
      ASSERT_EQ(ddb_close(h), 0);
    }
    setenv("VUX_OPKLIB", db.c_str(), 1);
    // Follows the change of the variable, here and in TearDown, so that path lookups start again
    // with the new setting.
    utl_pathreset();
  }
  void TearDown() override {
    vis_popclose();
    unsetenv("VUX_OPKLIB");
    utl_pathreset();
    FileDlg::TearDown();
  }
  char name[VIS_SELFILELEN + 1] = "";
};

TEST_F(ProgName, PagesOfProgramsThenTheName) {
  answer("?");
  answer("Prog3 extra");
  ASSERT_EQ(vis_readprogname(name), 0);
  // Only the first word of the answer counts, and it is turned to lower case.
  EXPECT_STREQ(name, "prog3");
  int onepage = vis_textnames.pos;
  ASSERT_GT(onepage, 0) << "the first page was shown";
  EXPECT_EQ(vis_namelist.count, 0) << "the list is emptied";
  answer("");   // an empty first answer shows the list too
  answer("?");  // next page
  answer("?");  // and the one after
  answer("<");  // back to the second
  answer("x");
  ASSERT_EQ(vis_readprogname(name), 0);
  // The position moves on by one page per "?" and back by one on "<". With 4 names a page it would
  // run 4, 8, 12 and then 8, twice the first page. The final "x" is accepted although no program
  // has that name.
  EXPECT_EQ(vis_textnames.pos, 2 * onepage);
}

TEST_F(ProgName, CancelledOrEmptyAnswers) {
  // The single byte 3 as an answer cancels the prompt.
  answer("\x03");
  EXPECT_EQ(vis_readprogname(name), -1);
  answer("?");
  answer("");
  EXPECT_EQ(vis_readprogname(name), -1) << "an empty answer after the first ends without name";
  answer("a*");
  EXPECT_EQ(vis_readprogname(name), -1);
  EXPECT_EQ(msg(), "Ungueltiger Name 'a*'!");
}

// A waiting answer goes to the text prompt, so no popup is left open. The accepted name is also
// stored in lower case as the last program.
TEST_F(ProgName, QueuedAnswerTakesTheTextPromptInsteadOfTheDialog) {
  answer("Prog7");
  ASSERT_EQ(vis_askprogname(name), 0);
  EXPECT_STREQ(name, "prog7");
  EXPECT_STREQ(vis_sel.lastprog, "prog7");
  EXPECT_EQ(vis_pop.open, 0);
}

}  // namespace
