// kanonc: exact standard output and exit code of the console rule compiler.
#include <gtest/gtest.h>

#include <string>

#include "ddb.h"
#include "tst_ctlrun.h"

using namespace ctltest;

namespace {

// The program prints its banner before it looks at its arguments, so every expected output in
// these tests, refused calls included, begins with this text.
const std::string kBanner =
    "=================================\nWENDMAR RULE SYSTEM COMPILER V7.8\n"
    "=================================\n\n"
    "Copyright (C) 2013 Wendmar. Alle Rechte vorbehalten.\n\n";
const std::string kUsage = "Aufruf: KANONC srcfile [-l]\n";
// The assignment stands on the third line, which is the 3 in front of each instruction in the
// expected listing.
const std::string kSource =
    "rule clr, \"Abstaende\" {\n  subject pcb_rules {\n    width := 0.2;\n  }\n}\n";

// Each test gets its own temporary directory, which serves both as working directory and as home
// of the rule library, so no test sees the files of another.
class Kanonc : public ::testing::Test {
 protected:
  TempDir dir;
  RunResult run(const std::vector<std::string> &args) {
    return runProgram(dir.path().string(), "kanonc", args,
                      {"VUX_RULELIB=" + dir.file("vrules.vdb")});
  }
};

TEST_F(Kanonc, WrongCallsPrintTheUsage) {
  // A lone "--help" has a valid argument count and is refused only by the help check; the other
  // calls already fail on the count or on the switch.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, {"a", "-x"}, {"a", "-l", "b"}, {"--help"}, {"a", "--help"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.out, kBanner + kUsage);
    EXPECT_EQ(r.code, 255);
  }
}

TEST_F(Kanonc, LongSourceNameIsRefused) {
  // The length is checked on the name as typed, before the extension is set: 197 characters are
  // refused, while 196 pass and fail only when the missing source is opened.
  std::string name(197, 'n');
  RunResult r = run({name});
  EXPECT_EQ(r.out, kBanner + "Dateiname '" + name + "' ist zu lang!\n");
  EXPECT_EQ(r.code, 255);
  r = run({std::string(196, 'n')});
  EXPECT_NE(r.out.find("kann nicht geoeffnet werden"), std::string::npos);
}

TEST_F(Kanonc, CompilesIntoTheRuleLibraryWithListing) {
  writeFile(dir.file("clr.rul"), kSource);
  // The typed extension is replaced, so "clr.src" reads clr.rul and writes clr.lst.
  RunResult r = run({"clr.src", "-L"});
  EXPECT_EQ(r.out, kBanner + "Rule System Compiler-Lauf erfolgreich beendet.\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(fs::exists(dir.file("vrules.vdb")));
  EXPECT_EQ(readFile(dir.file("clr.lst")),
            "WENDMAR RULE SYSTEM COMPILER V7.8\n\n*** Rule : clr :\n\nSubject : pcb_rules :\n\n"
            "  Variables :\n\n  Compiled Code :\n"
            "\n\t    3 /    0 : \tprdef      'width' "
            "\n\t    3 /    2 : \tprdat      "
            "\n\t    3 /    3 : \tdblval     0.200000 "
            "\n\t    3 /    5 : \tprend      "
            "\n\n*** Rule End\n\nLISTING END.\n");
  // without the switch no listing
  fs::remove(dir.file("clr.lst"));
  // A name without extension works too, and the library left by the first run must accept the same
  // rule again.
  r = run({"clr"});
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(fs::exists(dir.file("clr.lst")));
}

TEST_F(Kanonc, SourceErrorsStopTheRun) {
  writeFile(dir.file("bad.rul"), "rule r {\n  subject s {\n    f := x;\n  }\n}\n");
  RunResult r = run({"bad"});
  EXPECT_EQ(r.out, kBanner +
                       "Zeile    3 : FEHLER : Variable 'x' nicht definiert!\n"
                       "Rule System Compiler-Lauf abgebrochen!\n");
  EXPECT_EQ(r.code, 255);
  EXPECT_FALSE(fs::exists(dir.file("vrules.vdb")));
}

TEST_F(Kanonc, UnwritableLibraryFails) {
  writeFile(dir.file("clr.rul"), kSource);
  writeFile(dir.file("vrules.vdb"), std::string(1024, 'x'));
  RunResult r = run({"clr"});
  EXPECT_EQ(r.out, kBanner +
                       "Zeile    0 : FEHLER : Datei ist keine Datenbank/DDB-Datei!\n"
                       "Fehler beim Schreiben auf Datenbank/DDB-Datei!\n");
  EXPECT_EQ(r.code, 255);
  // Standard error names the library, whose fault it is, not the source.
  EXPECT_EQ(r.err, dir.file("vrules.vdb") +
                       ": Zeile    0 : FEHLER : Datei ist keine Datenbank/DDB-Datei!\n");
}

// Another program holds the library: the compiler waits (shortened here), then says so.
TEST_F(Kanonc, LockedLibraryIsReported) {
  writeFile(dir.file("clr.rul"), kSource);
  // This run creates the library, so that there is a file to lock.
  ASSERT_EQ(run({"clr"}).code, 0);
  DdbHandle h = ddb_open(dir.file("vrules.vdb").c_str(), 1);  // writable: the exclusive lock
  ASSERT_GE(h, 0);
  RunResult r = runProgram(dir.path().string(), "kanonc", {"clr"},
                           {"VUX_RULELIB=" + dir.file("vrules.vdb"), "VUX_DDBLOCKWAIT=200"});
  // The lock must be released before the last run, which needs to write the library.
  ddb_close(h);
  EXPECT_EQ(r.out, kBanner +
                       "Zeile    0 : FEHLER : Datei wird von einem anderen Programm benutzt!\n"
                       "Fehler beim Schreiben auf Datenbank/DDB-Datei!\n");
  EXPECT_EQ(r.code, 255);
  // Free again, the same run succeeds.
  EXPECT_EQ(run({"clr"}).code, 0);
}

}  // namespace
