// Library load and link: libraries linked dynamically (library list with check values) and
// statically (code copied into the program), transitive libraries, check value mismatches,
// duplicate names, and programs run by the interpreter's console host.
#include <gtest/gtest.h>

#include "opk_dump.h"
#include "opk_testutil.h"
#include "tst_run.h"

namespace {

using namespace opktest;

std::string err(const std::string &text) { return "FEHLER  : " + text + "!\n"; }

const char *kLoad = "\nLibraries Laden/Linken...\n";

class Link : public testing::Test {
 protected:
  TempDir dir_;

  RunResult opk(std::vector<std::string> args) {
    args.insert(args.begin(), {"-ulp", "p.vdb"});
    return runopk(dir_.path(), args);
  }
  void compile(const std::vector<std::string> &args) {
    RunResult r = opk(args);
    ASSERT_EQ(r.code, 0) << r.out;
  }
  // The library list of a stored element: "name,name".
  std::string liblist(int cls, const std::string &name) {
    std::istringstream in(listelement(dir_.path() + "/p.vdb", cls, name));
    std::string line, out;
    while (std::getline(in, line)) {
      if (line.rfind("library ", 0) == 0) {
        std::string n = line.substr(8, line.find(' ', 8) - 8);
        out += (out.empty() ? "" : ",") + n;
      }
    }
    return out;
  }
  int items(const std::string &name) {
    std::string l = listelement(dir_.path() + "/p.vdb", 1200, name);
    size_t p = l.find("items ");
    return p == std::string::npos ? -1 : std::stoi(l.substr(p + 6));
  }
  RunResult ulrun(const std::string &prog) {
    return ctltest::runProgram(dir_.path(), "ulrun", {"p.vdb", prog});
  }
  // haveulrun: the interpreter's console host is built (a test failure otherwise).
  static bool haveulrun() { return tst_needprogram("ulrun"); }

  // Library b; library a links b dynamically; program m uses both through a.
  void chain() {
    dir_.write("b.opk",
               "int bv = 7;\n"
               "string bname() { return \"bee\"; }\n"
               "int btwice(int x) { return 2 * x + bv; }\n");
    dir_.write("a.opk",
               "int acount;\n"
               "int atwo(int x) {\n"
               "  int k, r = 0;\n"
               "  for (k = 0; k < 2; k++) { if (k == 1) r += btwice(x); else acount++; }\n"
               "  return r + 1;\n"
               "}\n"
               "string aname() { return \"a\" + bname(); }\n");
    dir_.write("m.opk",
               "main()\n"
               "{\n"
               "  int i, s = 0;\n"
               "  for (i = 0; i < 3; i++) { if (i == 2) continue; s += atwo(i); }\n"
               "  s += atwo(2);\n"
               "  printf(\"%d %d %s %d\\n\", s, acount, aname(), bv);\n"
               "}\n");
    compile({"b.opk", "-cl", "b"});
    compile({"a.opk", "-dll", "b", "-cl", "a"});
  }
};

// Dynamic linking lists the libraries (the transitive one first) and stores no library code;
// static linking copies a's code and keeps b, which a links dynamically, in the list. Both
// programs compute the same; a's jumps stay right after relocation.
TEST_F(Link, DynamicAndStaticLinking) {
  chain();
  compile({"m.opk", "-dll", "a", "-cp", "md"});
  compile({"m.opk", "-lib", "a", "-cp", "ms"});
  compile({"m.opk", "-cp", "plain", "-dll", "a", "b"});
  EXPECT_EQ(liblist(1201, "b"), "");
  EXPECT_EQ(liblist(1201, "a"), "b");
  EXPECT_EQ(liblist(1200, "md"), "b,a");
  EXPECT_EQ(liblist(1200, "plain"), "b,a");
  EXPECT_EQ(liblist(1200, "ms"), "b");
  EXPECT_GT(items("ms"), items("md"));
  EXPECT_EQ(items("plain"), items("md"));
  if (!haveulrun()) return;
  for (const char *p : {"md", "ms"}) {
    RunResult r = ulrun(p);
    EXPECT_EQ(r.out, "30 3 abee 7\n") << p;
    EXPECT_EQ(r.code, 0) << p;
  }
}

// b rebuilt after a: a recorded b's old check value, so linking names a; the interpreter
// refuses the program stored before.
TEST_F(Link, CheckValueMismatchNamesTheLibraryThatRecordedIt) {
  chain();
  compile({"m.opk", "-dll", "a", "-cp", "md"});
  dir_.write("b.opk",
             "int bv = 8;\nstring bname() { return \"x\"; }\nint btwice(int x) { return x; }\n");
  compile({"b.opk", "-cl", "b"});
  RunResult r = opk({"m.opk", "-dll", "a", "-cp", "md2"});
  EXPECT_EQ(afterbanner(r), std::string(kLoad) + compiling("m.opk") +
                                err("User Language Library 'a' Version inkompatibel") +
                                summary(1, 0));
  EXPECT_EQ(r.code, 255);
  // Linking b alone is fine.
  dir_.write("n.opk", "main() { printf(\"%d\\n\", btwice(1)); }\n");
  compile({"n.opk", "-dll", "b", "-cp", "n"});
  if (!haveulrun()) return;
  EXPECT_EQ(ulrun("n").out, "1\n");
  EXPECT_NE(ulrun("md").code, 0);
}

TEST_F(Link, LoadAndDuplicateNameErrors) {
  dir_.write("b.opk", "int bv = 7;\nint f() { return 1; }\n");
  dir_.write("c.opk", "int bv;\nint g() { return 2; }\n");
  dir_.write("d.opk", "int h() { return 3; }\nint f() { return 4; }\n");
  dir_.write("s.opk", "static int bv;\nstatic int f() { return 5; }\nint s() { return f(); }\n");
  dir_.write("o.opk", "int bv;\nmain() { bv = f(); }\n");
  dir_.write("u.opk", "main() { printf(\"%d %d\\n\", f(), s()); }\n");
  for (const char *l : {"b", "c", "d", "s"}) compile({std::string(l) + ".opk", "-cl", l});
  struct Case {
    const char *what;
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"global in two libraries",
       {"u.opk", "-dll", "b", "c"},
       compiling("u.opk") + err("Variable 'bv' mehrfach definiert")},
      {"function in two libraries",
       {"u.opk", "-lib", "b", "d"},
       compiling("u.opk") + err("Funktion 'f' mehrfach definiert")},
      {"program global named like a library global",
       {"o.opk", "-dll", "b"},
       compiling("o.opk") + "(o.opk/L00001) " + err("Variable 'bv' mehrfach definiert")},
      {"missing library", {"u.opk", "-dll", "nolib"}, err("Library 'nolib' nicht gefunden")},
  };
  for (const Case &c : cases) {
    RunResult r = opk(c.args);
    EXPECT_EQ(afterbanner(r), kLoad + c.out + summary(1, 0)) << c.what;
    EXPECT_EQ(r.code, 255) << c.what;
  }
  // Static names of a library clash with nothing.
  compile({"u.opk", "-dll", "b", "-lib", "s", "-cp", "u"});
  if (!haveulrun()) return;
  EXPECT_EQ(ulrun("u").out, "1 5\n");
}

// A library stored without optimisation is reported at warning level 1.
TEST_F(Link, UnoptimisedLibraryWarning) {
  dir_.write("b.opk", "int f() { return 1; }\n");
  dir_.write("c.opk", "int g() { return 2; }\n");
  compile({"b.opk", "-cl", "b"});
  compile({"c.opk", "-O", "-cl", "c"});
  RunResult r = opk({"-dll", "b", "c", "-w1"});
  EXPECT_EQ(afterbanner(r), std::string(kLoad) +
                                "WARNUNG : User Language Library 'b' nicht optimiert!\n" +
                                summary(0, 1));
  EXPECT_EQ(afterbanner(opk({"-dll", "b", "c", "-w0"})), std::string(kLoad) + summary(0, 0));
}

// A library database file that does not exist.
TEST_F(Link, MissingDatabaseFile) {
  RunResult r = runopk(dir_.path(), {"-lib", "lb", "-ulp", "none.vdb"});
  EXPECT_EQ(afterbanner(r),
            std::string(kLoad) + err("Datei \"none.vdb\" nicht gefunden") + summary(1, 0));
  EXPECT_EQ(r.code, 255);
}

}  // namespace
