// Optimiser and code checks through build/bin/opk: the warnings of the unreferenced functions,
// parameters, locals, globals, library functions, libraries and parser definitions, and the
// program faults the code checks find in optimised code; exact output and exit codes.
#include "opk_testutil.h"

namespace {

using namespace opktest;

class OptRun : public testing::Test {
 protected:
  // Compiles t.opk holding source with args; the output after the banner.
  RunResult compile(const std::string &source, std::vector<std::string> args) {
    dir_.write("t.opk", source);
    args.insert(args.begin(), "t.opk");
    args.insert(args.end(), {"-ulp", "p.vdb"});
    return runopk(dir_.path(), args);
  }
  std::string stored(const std::string &messages, int warnings) {
    return compiling("t.opk") + messages + "Programm 't' erfolgreich generiert.\n" +
           "Quellcodedatei \"t.opk\" erfolgreich kompiliert.\n" + summary(0, warnings);
  }
  std::string refused(const std::string &messages, int errors) {
    return compiling("t.opk") + messages + summary(errors, 0);
  }
  TempDir dir_;
};

TEST_F(OptRun, UnreferencedDeclarationsAreReportedAndRemoved) {
  const char *src = R"(int g;
int unused() { return 1; }
int f(int a, int b)
{
  int x, y;
  x = a;
  return x;
}
void main()
{
  g = 1;
  f(1, 2);
}
)";
  RunResult r = compile(src, {"-O", "-w3"});
  EXPECT_EQ(afterbanner(r),
            stored("(t.opk/L00002) WARNUNG : Funktion 'unused' ist nicht referenziert!\n"
                   "(t.opk/L00003) WARNUNG : Funktion 'f', Parameter 'b' ist nicht referenziert!\n"
                   "(t.opk/L00003) WARNUNG : Funktion 'f', lokale Variable 'y' ist nicht "
                   "referenziert!\n"
                   "(t.opk) WARNUNG : Globale Variable 'g' ist nicht referenziert!\n",
                   4));
  EXPECT_EQ(r.code, 0);
  // Level 2 shows the function and the global only; without optimisation nothing is reported.
  r = compile(src, {"-O", "-w2"});
  EXPECT_EQ(afterbanner(r),
            stored("(t.opk/L00002) WARNUNG : Funktion 'unused' ist nicht referenziert!\n"
                   "(t.opk) WARNUNG : Globale Variable 'g' ist nicht referenziert!\n",
                   2));
  r = compile(src, {"-w4"});
  EXPECT_EQ(afterbanner(r), stored("", 0));
}

TEST_F(OptRun, ParserDefinitionThatNothingUsesIsDropped) {
  const char *src = R"(int p_num() { return 0; }
#bnf {
  list : list NUMBER (p_num) | ;
}
void main() { }
)";
  RunResult r = compile(src, {"-O", "-w2"});
  EXPECT_EQ(afterbanner(r),
            stored("WARNUNG : BNF ist nicht referenziert!\n"
                   "(t.opk/L00001) WARNUNG : Funktion 'p_num' ist nicht referenziert!\n",
                   2));
}

TEST_F(OptRun, FaultsFoundInOptimisedCode) {
  struct Case {
    const char *what, *source, *message;
  };
  const Case cases[] = {
      {"a divisor that the optimiser made a constant zero",
       "void main()\n{\n  int a = 1, b = 0;\n  printf(\"%d\\n\", a / b);\n}\n",
       "(t.opk/L00004) FEHLER  : Division durch Null!\n"},
      {"an endless for loop", "void main()\n{\n  int i;\n  for (;;)\n    i++;\n}\n",
       "(t.opk/L00006) FEHLER  : Endlos-Schleife!\n"},
      {"a function that only calls itself", "int f() { return f(); }\nvoid main() { f(); }\n",
       "(t.opk/L00001) FEHLER  : Funktion 'f' - rekursiver Aufruf!\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = compile(c.source, {"-O"});
    EXPECT_EQ(afterbanner(r), refused(c.message, 1));
    EXPECT_EQ(r.code, 255);
  }
}

TEST_F(OptRun, SoundCodeIsStored) {
  // A return inside a switch leaves the switch value on one path only; a loop left by break
  // or return is not endless; a recursive call behind an if is no endless recursion.
  const char *src = R"(int f(int n)
{
  int k;
  switch (n) {
    case 1: return 10;
    case 2: for (k = 0; k < 3; k++) if (k == n) return k;
    default: break;
  }
  while (1) { if (n > 3) break; n++; }
  for (;;) return n;
}
int g(int n) { if (n > 0) return g(n - 1); return 0; }
void main() { f(1); g(3); }
)";
  for (const char *level : {"-O0", "-O1"}) {
    SCOPED_TRACE(level);
    RunResult r = compile(src, {level});
    EXPECT_EQ(afterbanner(r), stored("", 0));
  }
}

TEST_F(OptRun, ElementArgumentWrittenBackInUnreachableCode) {
  // f assigns its parameter, so an element argument is written back after the call: in code
  // that the optimiser leaves out, the element's subscript has no code to repeat either.
  const char *src = R"(int f(int a, int b) { b = a; return b; }
void main()
{
  int x, m, la[];
  if (0) x = f(1, la[m]);
  if (x) { if (0) x = f(2, la[m + 1]); }
}
)";
  for (const char *level : {"-O0", "-O1"}) {
    SCOPED_TRACE(level);
    RunResult r = compile(src, {level});
    EXPECT_EQ(r.code, 0) << afterbanner(r);
    EXPECT_EQ(afterbanner(r).find("INTERNER FEHLER"), std::string::npos) << afterbanner(r);
  }
}

TEST_F(OptRun, LibraryFunctionsAndDynamicLibraries) {
  dir_.write("lb.opk", "int lf() { return 1; }\nint lg(int x) { return x + 1; }\n");
  RunResult r = runopk(dir_.path(), {"lb.opk", "-cl", "-O", "-ulp", "p.vdb"});
  ASSERT_EQ(r.code, 0) << r.out;
  // Linked statically, the library function nothing calls is reported at level 4.
  r = compile("void main() { lg(2); }\n", {"-lib", "lb", "-O", "-w4"});
  std::string out = afterbanner(r);
  EXPECT_NE(out.find("WARNUNG : Library-Funktion 'lf' ist nicht referenziert!\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(r.code, 0);
  // Linked dynamically and not used: no library number.
  r = compile("void main() { }\n", {"-dll", "lb", "-O", "-w4", "-l2"});
  out = afterbanner(r);
  EXPECT_NE(out.find("WARNUNG : Dynamic Link Library 'lb' ist nicht referenziert!\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(dir_.read("t.lst").find("Dynamic Link Library   :"), std::string::npos);
  r = compile("void main() { lg(1); }\n", {"-dll", "lb", "-O", "-w4", "-l2"});
  EXPECT_NE(dir_.read("t.lst").find("    Dynamic Link Library   : 'lb' ;\n"), std::string::npos);
}

}  // namespace
