// defmake: exact standard output and exit code of the console logical library compiler, name
// completion, and the library left byte-identical after a failed run.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"
#include "tst_ctlrun.h"

using namespace ctltest;

namespace {

// dfm_main prints the banner before it looks at the arguments, so even the output of a refused
// call starts with it.
const std::string kBanner =
    "========================================\nWENDMAR LOGICAL LIBRARY MAINTENANCE V7.8\n"
    "========================================\n\n"
    "Copyright (C) 2013 Wendmar. Alle Rechte vorbehalten.\n\n";
const std::string kUsage = "Aufruf: DEFMAKE defmakefile libraryfile\n";
const std::string kOk = "Es wurden keine Fehler festgestellt.\n";
// Follows the error line once llc_compile has failed. Refused calls and names end before the
// compiler runs and don't print it.
const std::string kStop = "Abbruch ohne Veraenderung der Datenbank.\n";

// Takes the names as completed, with their extensions, because dfm_main prints this line after
// ctl_addext.
std::string conv(const std::string &def, const std::string &lib) {
  return "Kompiliere logische Definitionen von '" + def + "' nach '" + lib + "'...\n";
}

class Defmake : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so a library outlives the runs of one test but never
  // reaches the next.
  TempDir dir;
  RunResult run(const std::vector<std::string> &args) {
    return runProgram(dir.path().string(), "defmake", args);
  }
};

TEST_F(Defmake, WrongCallsAndNames) {
  // argc counts the program name too: these calls give 1, 2 and 4, and only 3 is accepted.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, {"a"}, {"a", "b", "c"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.out, kBanner + kUsage);
    EXPECT_EQ(r.code, 255);
  }
  // 197 bytes would grow to 201 with ".ddb"; the 196 accepted below end at exactly 200. The check
  // comes before the conversion line, which is therefore absent.
  RunResult r = run({"a", std::string(197, 'l')});
  EXPECT_EQ(r.out, kBanner + "Ein Dateiname ist zu lang!\n");
  EXPECT_EQ(r.code, 255);
  // Cutting ".def" leaves an empty name, which is refused with the text for invalid characters.
  r = run({".def", "lib"});
  EXPECT_EQ(r.out, kBanner + "Ein Dateiname enthaelt ungueltige Zeichen!\n");
  EXPECT_EQ(r.code, 255);
  // 196 bytes pass the length check (the source is then missing)
  std::string name(196, 'n');
  r = run({name, "lib"});
  EXPECT_EQ(r.out, kBanner + conv(name + ".def", "lib.ddb") +
                       "Zeile    0 : FEHLER : Eingabedatei nicht gefunden!\n" + kStop);
  EXPECT_EQ(r.code, 255);
}

TEST_F(Defmake, CompilesWithCompletedNames) {
  writeFile(dir.file("parts.def"), "defmake\npart 7400 : dil14 { pin (a, b, y); }\nend.\n");
  // The cut ignores case but the appended extension is lower case: "LIB.DDB" becomes "LIB.ddb",
  // with the base name kept as typed.
  RunResult r = run({"parts.DEF", "LIB.DDB"});
  EXPECT_EQ(r.out, kBanner + conv("parts.def", "LIB.ddb") + kOk);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(fs::exists(dir.file("LIB.ddb")));
  // another extension stays and gets .def behind it; warnings end with 0
  writeFile(dir.file("w.txt.def"), "part w : p { swap (1, 2); }\n");
  r = run({"w.txt", "LIB"});
  // Part w declares no pins, so each of the two swap pins gets its own warning, and the closing
  // text is still the one for no errors.
  EXPECT_EQ(r.out, kBanner + conv("w.txt.def", "LIB.ddb") +
                       "Zeile    1 : WARNUNG : Swap-Pin '1' ist keinem Symbolpin zugeordnet!\n"
                       "Zeile    1 : WARNUNG : Swap-Pin '2' ist keinem Symbolpin zugeordnet!\n" +
                       kOk);
  EXPECT_EQ(r.code, 0);
}

TEST_F(Defmake, FailedRunLeavesTheLibraryUnchanged) {
  writeFile(dir.file("good.def"), "part keep : p;\n");
  ASSERT_EQ(run({"good", "lib"}).code, 0);
  std::string before = readFile(dir.file("lib.ddb"));
  writeFile(
      dir.file("bad.def"),
      "defmake\npart new : p;\ndelete part keep;\npart x : p {\n  xlat (a) to (1,2);\n}\nend.\n");
  RunResult r = run({"bad", "lib"});
  EXPECT_EQ(r.out, kBanner + conv("bad.def", "lib.ddb") +
                       "Zeile    5 : FEHLER : Die Ziel Pinanzahl ist unrichtig!\n" + kStop);
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(readFile(dir.file("lib.ddb")), before);
}

TEST_F(Defmake, TextsComeFromTheMessageSet) {
  using rultest::I;
  using rultest::S;
  // records sorted by key: kind 1, key, text; then 0
  ASSERT_TRUE(rultest::writeTokens(dir.file("language.vdb"), 700, "defmakemsg",
                                   {I(1), S("MSGLNOERRS"), S("Fertig.\\n"), I(1),
                                    S("MSGLSERRDDPIN"), S("Pin '%s' zweimal"), I(0)}));
  writeFile(dir.file("p.def"), "part x : p { pin (a, a); }\n");
  RunResult r = runProgram(dir.path().string(), "defmake", {"p", "lib"},
                           {"VUX_LANG=" + dir.file("language.vdb")});
  // The set replaces only the text in the middle; the line prefix and the "!" are added around it.
  // Texts the set lacks, such as the banner, keep their built-in wording.
  EXPECT_EQ(r.out, kBanner + conv("p.def", "lib.ddb") + "Zeile    1 : FEHLER : Pin 'a' zweimal!\n" +
                       kStop);
  writeFile(dir.file("p.def"), "part x : p { pin (a); }\n");
  r = runProgram(dir.path().string(), "defmake", {"p", "lib"},
                 {"VUX_LANG=" + dir.file("language.vdb")});
  // The backslash and "n" stored in the set come out as a real line end.
  EXPECT_EQ(r.out, kBanner + conv("p.def", "lib.ddb") + "Fertig.\n");
  EXPECT_EQ(r.code, 0);
}

}  // namespace
