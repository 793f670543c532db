// cfgbake: the program on the default setup and on fixtures covering every statement (element
// token dumps and the dumpel listing against golden files), every error with its exact line
// error and an unchanged setup file, name checks and exit codes, and the round trip from the
// text through the elements to the values the readers give.
//
// VUX_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "cfb_int.h"
#include "ctl_testddb.h"
#include "ddb.h"
#include "opk_input.h"
#include "tools_cfb_dump.h"
#include "tst_ctlrun.h"

namespace {

// The order here is the order of the dump, so changing it changes the golden files as well.
const char *const kElements[] = {"dgrsetup", "frmsetup", "laysetup", "packsetup", "winsetup"};

std::string source(const std::string &rel) {
  // Without VUX_SOURCE_DIR the path is taken relative to the current directory.
  const char *root = std::getenv("VUX_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + rel;
}

// The token dump of the setup elements: per element its name, then its tokens.
std::string dumpsetup(const std::string &file) {
  std::string out;
  for (const char *name : kElements)
    out += std::string(name) + ":\n" + cfbtest::dumpelem(file, name, "  ");
  return out;
}

// The expected outputs on standard output begin with this banner; the cases below list just the
// text after it.
const std::string kBanner = ctltest::banner(25, "WENDMAR LAYOUT SETUP %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
// Closing line of a run stopped while reading, before anything is written. A failure while writing
// ends with a different line.
const std::string kReadStop = "Abbruch ohne Veraenderung der Datenbank.\n";

// Runs cfgbake as a separate process in a temporary directory. GoogleTest builds a new fixture
// object for each test, so no setup file passes from one test to another, though the cases inside
// one test share it.
class CfgbakeTest : public ::testing::Test {
 protected:
  std::string dat() const { return dir_.file("cfgbake.dat"); }
  ctltest::RunResult run(const std::vector<std::string> &args) {
    // VUX_CFGBAKE directs the output to the temporary directory. listing() depends on this, since
    // it runs dumpel there on the plain name cfgbake.dat.
    return ctltest::runProgram(dir_.path().string(), "cfgbake", args, {"VUX_CFGBAKE=" + dat()});
  }
  // Compiles the text given as a file name relative to the repository.
  ctltest::RunResult compile(const std::string &rel) { return run({source(rel)}); }
  // The dumpel listing of the setup file with the dates masked.
  std::string listing() {
    ctltest::RunResult r = ctltest::runProgram(dir_.path().string(), "dumpel", {"cfgbake.dat"});
    // Cuts the banner off by its length, not its content. The std::min keeps substr from throwing
    // when the output is shorter than the banner, for instance when dumpel printed nothing.
    std::string body = r.out.substr(
        std::min(r.out.size(), ctltest::banner(25, "LIST DESIGN DATABASE %s\n").size()));
    // The dates differ from run to run; masked as "(date)" they no longer disturb the comparison
    // with the golden file.
    return std::regex_replace(body, std::regex(R"(\(\d\d\.\d\d\.\d{4} / \d\d:\d\d:\d\d\))"),
                              "(date)");
  }
  // Joins the dumpel listing and the token dump into one text, so a golden file covers both the
  // database structure and the values of the elements.
  void checkgolden(const std::string &name) {
    std::string got = listing() + dumpsetup(dat());
    std::string golden = source("apps/cfgbake/tests/golden/" + name + ".txt");
    const char *update = std::getenv("VUX_UPDATE_GOLDEN");
    // Rewriting happens before the comparison, which then reads back what was just written and
    // holds by construction. After an update, judge the change from the difference in the golden
    // file itself. Values other than "1" do not rewrite.
    if (update != nullptr && std::strcmp(update, "1") == 0) ctltest::writeFile(golden, got);
    EXPECT_EQ(got, ctltest::readFile(golden)) << "golden " << name;
  }
  ctltest::TempDir dir_;
};

TEST_F(CfgbakeTest, CompilesTheDefaultSetupAndTheFixturesIntoTheGoldenElements) {
  struct {
    const char *name, *text;
  } cases[] = {
      {"default", "demo/setup/cfgbake.def"},
      {"all", "apps/cfgbake/tests/fixtures/all.def"},
      {"empty", "apps/cfgbake/tests/fixtures/empty.def"},
      {"menus", "apps/cfgbake/tests/fixtures/menus"},  // ".def" appended
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one setup file. Removing it makes each run start without one, so a golden
    // file shows nothing left from the case before.
    std::remove(dat().c_str());
    ctltest::RunResult r = compile(c.text);
    EXPECT_EQ(r.out, kBanner + kNoErrors);
    EXPECT_EQ(r.code, 0);
    checkgolden(c.name);
  }
}

// Every error of the text: its exact line errors, the closing line, exit code 255, and the
// setup file byte for byte as before.
TEST_F(CfgbakeTest, InputErrorsLeaveTheSetupFileUnchanged) {
  // Puts a valid setup file in place first, so that the failing runs below have contents they
  // could spoil.
  ASSERT_EQ(compile("demo/setup/cfgbake.def").code, 0);
  const std::string before = ctltest::readFile(dat());
  // Goes between quotes into the case TokenOf81Bytes, which expects the element to be refused as
  // too long.
  const std::string long81(81, 'x');
  struct {
    // AllDuplicatesReported also holds repeats that give no error: LAYGRPDISPLAY (NONE) twice, "A
    // b" followed by "a" as element, "x" followed by " x " as top layer, and a root directory
    // given after an empty one. FRAMECOLOR MENUHEAD with and without BACK are two separate values.
    const char *name;
    // A std::string and not a C string, because two cases contain a NUL byte, at which a const
    // char * would end.
    std::string text;
    std::string errors;
  } cases[] = {
      {"DuplicateFont", "SETUP\nFONT (12);\nFONT (10);\nEND.",
       "Zeile    3 : FEHLER : Doppelt definierter Setup Wert!\n"},
      {"AllDuplicatesReported",
       "SETUP\nUSERUNITS (METRIC);\nUSERUNITS (IMPERIAL);\nLAYPADLAYER (ENABLE);\n"
       "LAYPADLAYER (DISABLE);\nWINMENUMODE (SIDEMENU);\nWINMENUMODE (PULLDOWN);\n"
       "FRAMECOLOR MENUHEAD BACK (1);\nFRAMECOLOR MENUHEAD BACK (2);\nFRAMECOLOR MENUHEAD (2);\n"
       "LAYPLTMARKLAY (3);\nLAYPLTMARKLAY (NONE);\nLAYGRPDISPLAY (NONE);\nLAYGRPDISPLAY (NONE);\n"
       "LAYDEFLIBRARY (\"a\");\nLAYDEFLIBRARY (\"\");\nPROJROOTDIR (\"\");\nPROJROOTDIR (\"p\");\n"
       "LAYDEFELEMENT (\"A b\");\nLAYDEFELEMENT (\"a\");\nLAYDEFELEMENT (\"c\");\n"
       "LAYMENUTEXT TOPLAYER (\"x\");\nLAYMENUTEXT TOPLAYER (\" x \");\n"
       "LAYMENUTEXT TOPLAYER (\"y\");\nEND.",
       "Zeile    3 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile    5 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile    7 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile    9 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile   12 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile   16 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile   21 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile   24 : FEHLER : Doppelt definierter Setup Wert!\n"},
      {"DocumentaryLayerTwiceEvenWhenEqual",
       "SETUP\nLAYDOCLAYER 3 (\"a\", NONE, PHYSICAL);\n\n/* x */\n"
       "LAYDOCLAYER 3 (\"a\", NONE, PHYSICAL);\nEND.",
       "Zeile    5 : FEHLER : Doppelt definierte Lage!\n"},
      {"DisplayIndexTaken",
       "SETUP\nLAYDOCLAYER 1 (\"a\", NONE, PHYSICAL, 7);\nLAYDOCLAYER 2 (\"b\", NONE, PHYSICAL, "
       "7);\n"
       "END.",
       "Zeile    3 : FEHLER : Doppelt verwendeter Lagenindex!\n"},
      {"MenuLinesDiffer",
       "SETUP\nDOCMENU LINE 1 (2);\nDOCMENU LINE 1 (3);\nLAYMENUTEXT LINE 2 (\"a\", 1);\n"
       "LAYMENUTEXT LINE 2 (\"a\", 2);\nLAYMENUTEXT LINE 2 (\"b\", 1);\nEND.",
       "Zeile    3 : FEHLER : Doppelt definierte Menuezeile!\n"
       "Zeile    5 : FEHLER : Doppelt definierte Menuezeile!\n"
       "Zeile    6 : FEHLER : Doppelt definierte Menuezeile!\n"},
      {"ScreenScaleTwice", "SETUP\nSCREENSCALE (1, 1);\nSCREENSCALE (1, 1);\nEND.",
       "Zeile    3 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile    3 : FEHLER : Doppelt definierter Setup Wert!\n"},
      {"UndoBelow20", "SETUP\nLAYMAXUNDO (19);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Undoanzahl!\n"},
      {"UndoAbove100", "SETUP\nDGRMAXUNDO (101);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Undoanzahl!\n"},
      {"MenuLine13", "SETUP\nLAYMENUTEXT LINE 13 (\"a\", 1);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Lagen Menue Zeilennummer!\n"},
      {"MenuLine0", "SETUP\nDOCMENU LINE 0 (1);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Lagen Menue Zeilennummer!\n"},
      {"Colour16", "SETUP\nFRAMECOLOR POPMFILL (16);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Farbnummer!\n"},
      {"LibraryOfExtensionOnly", "SETUP\nLAYDEFLIBRARY (\".ddb\");\nEND.",
       "Zeile    2 : FEHLER : Ungueltiger Dateiname!\n"},
      {"ElementWithWildcard", "SETUP\nLAYDEFELEMENT (\"a?\");\nEND.",
       "Zeile    2 : FEHLER : Ungueltiger Elementname!\n"},
      {"ElementEmpty", "SETUP\nLAYDEFELEMENT (\"\");\nEND.",
       "Zeile    2 : FEHLER : Ungueltiger Elementname!\n"},
      {"DocumentaryLayer0", "SETUP\nLAYDOCLAYER 0 (\"a\", NONE, PHYSICAL);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Dokumentar-Lagennummer!\n"},
      {"DocumentaryLayer101", "SETUP\nLAYGRPDISPLAY (101);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Dokumentar-Lagennummer!\n"},
      {"DisplayIndex101", "SETUP\nLAYDOCLAYER 1 (\"a\", NONE, PHYSICAL, 101);\nEND.",
       "Zeile    2 : FEHLER : Ungueltiger Dokumentar-Lagenindex!\n"},
      {"SignalLayer101", "SETUP\nLAYMENUTEXT LINE 1 (\"a\", 101);\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Signal-Lagennummer!\n"},
      {"BlankLayerName", "SETUP\nLAYMENUTEXT TOPLAYER (\"   \");\nEND.",
       "Zeile    2 : FEHLER : Ungueltige Lagenbezeichnung!\n"},
      {"StoppingErrorAfterDuplicates",
       "SETUP\nFONT (1);\nFONT (2);\nLAYMAXUNDO (5);\nFONT (3);\nEND.",
       "Zeile    3 : FEHLER : Doppelt definierter Setup Wert!\n"
       "Zeile    4 : FEHLER : Ungueltige Undoanzahl!\n"},
      {"FiveValueFont", "SETUP\nFONT (10, \"Courier\", \"Arial\", 400, 700);\nEND.",
       "Zeile    2 : FEHLER : Syntaxfehler bei ',' !\n"},
      {"NotBeginningWithSetup", "\n\nFONT (12);\nEND.",
       "Zeile    3 : FEHLER : Syntaxfehler bei 'FONT' !\n"},
      {"LowerCaseKeyword", "setup END.", "Zeile    1 : FEHLER : Syntaxfehler bei 'setup' !\n"},
      {"NegativeNumber", "SETUP\nLAYMAXUNDO (-20);\nEND.",
       "Zeile    2 : FEHLER : Syntaxfehler bei '-' !\n"},
      {"ArgumentCutTo20", "SETUP\nabcdefghijklmnopqrstuvwxyz\nEND.",
       "Zeile    2 : FEHLER : Syntaxfehler bei 'abcdefghijklmnopqrst' !\n"},
      {"MissingPoint", "SETUP\nEND", "Zeile    2 : FEHLER : Syntaxfehler bei '' !\n"},
      {"EmptyText", "", "Zeile    1 : FEHLER : Syntaxfehler bei '' !\n"},
      {"TokenOf81Bytes", "SETUP\nLAYDEFLIBRARY (\"" + long81 + "\");\nEND.",
       "Zeile    2 : FEHLER : Eingabedatei Dateielement zu lang!\n"},
      {"CommentNotClosed", "SETUP\n/* FONT (12);\n\nEND.",
       "Zeile    4 : FEHLER : Allgemeiner Verbindungslisten-Analyser-Fehler!\n"},
      // Regression: the NUL byte was dropped and "ab" taken as the library's name.
      {"NulByteInString", std::string("SETUP\nLAYDEFLIBRARY (\"a") + '\0' + "b.ddb\");\nEND.",
       "Zeile    2 : FEHLER : Eingabedatei Dateilesefehler!\n"},
      {"NulByteInLayerName",
       std::string("SETUP\nFONT (12);\nLAYMENUTEXT TOPLAYER (\"") + '\0' + "\");\nEND.",
       "Zeile    3 : FEHLER : Eingabedatei Dateilesefehler!\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ctltest::writeFile(dir_.file("bad.def"), c.text);
    // Named without its extension: the program appends ".def" and finds bad.def in its working
    // directory.
    ctltest::RunResult r = run({"bad"});
    // Compares the complete output, so an additional, missing or reordered message fails the case
    // too.
    EXPECT_EQ(r.out, kBanner + c.errors + kReadStop);
    EXPECT_EQ(r.code, 255);
    // The cases share the setup file and compare it with the same bytes, so a run that changes it
    // also makes the later cases fail; look at the first failing one.
    EXPECT_EQ(ctltest::readFile(dat()), before);
  }
}

TEST_F(CfgbakeTest, CommandLineChecksAndExitCodes) {
  const std::string usage =
      "Aufruf: CFGBAKE setupfile\n        Ausgabe: cfgbake.dat (VUX_CFGBAKE)\n";
  // The two long names sit on either side of the limit: 196 bytes and ".def" make 200 and get as
  // far as the search for the file, 197 would make 201 and are refused before it. ".DEF" leaves no
  // name once the extension is cut and counts as invalid.
  struct {
    const char *name;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"NoArgument", {}, usage},
      {"TwoArguments", {"a", "b"}, usage},
      {"NameOf197Bytes", {std::string(197, 'n')}, "Ein Dateiname ist zu lang!\n"},
      {"NameOf196BytesIsRead",
       {std::string(196, 'n')},
       "Zeile    0 : FEHLER : Eingabedatei nicht gefunden!\n" + kReadStop},
      {"ExtensionAlone", {".DEF"}, "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
      {"MissingText",
       {"nothere"},
       "Zeile    0 : FEHLER : Eingabedatei nicht gefunden!\n" + kReadStop},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ctltest::RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out);
    EXPECT_EQ(r.code, 255);
  }
  // An existing file of another extension: the text looked for is that name with ".def", and
  // standard error names it.
  ctltest::writeFile(dir_.file("good.setup"), "SETUP END.");
  ctltest::RunResult g = run({"good.setup"});
  EXPECT_EQ(g.code, 255);
  // Checks standard error, since the line error on standard output does not name the file.
  EXPECT_EQ(g.err, "good.setup.def: Eingabedatei nicht gefunden\n");
  // The extension is cut ignoring case and appended in lower case.
  ctltest::writeFile(dir_.file("upper.def"), "SETUP END.");
  ctltest::RunResult r = run({"upper.DEF"});
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(r.code, 0);
}

// The text is valid, so the failure can arise only when the elements are stored. One error line is
// expected, not one for each of the five elements, and the closing line speaks of a disturbed
// database instead of an unchanged one.
TEST_F(CfgbakeTest, WriteFailureReportsTheDatabaseErrorWithLine0) {
  ctltest::writeFile(dir_.file("ok.def"), "SETUP END.");
  // An existing file that is no design database: the program must refuse it and leave its bytes
  // alone, not replace it.
  ctltest::writeFile(dat(), std::string(600, 'x'));
  ctltest::RunResult r = run({"ok"});
  EXPECT_EQ(r.out, kBanner + "Zeile    0 : FEHLER : Datei ist keine Datenbank!\n" +
                       "Schreibfehler, die Datenbank ist gestoert!\n");
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(ctltest::readFile(dat()), std::string(600, 'x'));
}

// In-process runs: the text through cfb_run and the writers into a setup file, read back by
// the readers every program uses.
class CfgbakeRoundTrip : public ::testing::Test {
 protected:
  // These tests call the database and reader code inside the test process, where its global state
  // outlives a test; the resets keep one test's state from reaching the next.
  void SetUp() override {
    ddb_reset();
    ctl_reset();
  }
  // Runs before dir_ is destroyed, so the database layer is reset while the setup file is still
  // there.
  void TearDown() override { ddb_reset(); }
  // Compiles text and writes the five elements; false when the run reports an error.
  bool bake(const std::string &text) {
    ctltest::writeFile(dir_.file("s.def"), text);
    ::testing::internal::CaptureStdout();
    // The && chain stops at the first failure: no writer runs unless cfb_run returned 0, and the
    // writers after a failing one are skipped. The writers rely on the values that cfb_run
    // completed.
    bool ok = cfb_run(dir_.file("s.def").c_str()) == 0 && cfb_writedgr(dat().c_str()) == 0 &&
              cfb_writelay(dat().c_str()) == 0 && cfb_writepack(dat().c_str()) == 0 &&
              cfb_writefrm(dat().c_str()) == 0 && cfb_writewin(dat().c_str()) == 0;
    // Reached on success and failure alike, so the capture started above is ended before the next
    // bake() starts one. The tests print output_ when bake() fails.
    output_ = ::testing::internal::GetCapturedStdout();
    return ok;
  }
  std::string dat() const { return dir_.file("cfgbake.dat"); }
  ctltest::TempDir dir_;
  std::string output_;
};

TEST_F(CfgbakeRoundTrip, TextToElementsToReaderValues) {
  // An ASSERT, because the checks below would otherwise read elements that were not written.
  ASSERT_TRUE(bake(ctltest::readFile(source("apps/cfgbake/tests/fixtures/all.def")))) << output_;
  CfbLaySetup lay;
  // The reader gets a struct already filled with defaults, just as the writers start from them.
  cfb_laydefaults(&lay);
  ASSERT_EQ(cfb_loadlay(dat().c_str(), &lay), 0);
  EXPECT_STREQ(lay.doc[0].name, "Umrandung");
  EXPECT_EQ(lay.doc[0].side, -1);
  EXPECT_EQ(lay.doc[0].dispindex, -1);
  EXPECT_STREQ(lay.doc[1].name, "Ein sehr langer La");  // 18 bytes
  EXPECT_EQ(lay.doc[1].mode, 1);
  // The display indexes 99 and 0 check both ends of the stored range.
  EXPECT_EQ(lay.doc[1].dispindex, 99);
  EXPECT_EQ(lay.doc[99].dispindex, 0);
  EXPECT_EQ(lay.doc[49].side, 2);
  // Stored numbers count from 0: the second menu line has no layer of its own and gets 1, its own
  // index.
  EXPECT_EQ(lay.docmenucount, 3);
  EXPECT_EQ(lay.docmenu[0], 1);
  EXPECT_EQ(lay.docmenu[1], 1);  // no layer: its own position
  EXPECT_EQ(lay.docmenu[2], 99);
  EXPECT_EQ(lay.padlayer, 0);
  // ASSERT, since the entries up to index 5 are read next. Texts count from 1 and layers from 0,
  // so entry 0 pairs "Lage 1" with layer 0.
  ASSERT_EQ(lay.sigmenucount, 6);
  EXPECT_STREQ(lay.sigmenu[0].text, "Lage 1");
  EXPECT_EQ(lay.sigmenu[0].layer, 0);
  EXPECT_STREQ(lay.sigmenu[1].text, "Innen");
  EXPECT_EQ(lay.sigmenu[1].layer, 4);
  EXPECT_STREQ(lay.sigmenu[4].text, "Lage 5");
  EXPECT_EQ(lay.sigmenu[5].layer, 99);
  EXPECT_STREQ(lay.toplayer, "Oben");
  EXPECT_EQ(lay.plotmark, -1);
  EXPECT_EQ(lay.grpdisplay, 49);
  EXPECT_STREQ(lay.library, "mylib");
  EXPECT_STREQ(lay.element, "board");
  EXPECT_EQ(lay.userunits, 1);
  // 100 is still accepted, while the case UndoAbove100 shows that 101 is refused.
  EXPECT_EQ(lay.undo, 100);

  CfbDgrSetup dgr;
  cfb_dgrdefaults(&dgr);
  ASSERT_EQ(cfb_loaddgr(dat().c_str(), &dgr), 0);
  // The two libraries differ here, as do the undo counts 55 and 100 of the two elements, so mixing
  // them up in a writer or reader would show.
  EXPECT_STREQ(dgr.library, "");
  EXPECT_STREQ(dgr.laylibrary, "mylib");
  EXPECT_EQ(dgr.undo, 55);

  CfbPackSetup pack;
  cfb_packdefaults(&pack);
  ASSERT_EQ(cfb_loadpack(dat().c_str(), &pack), 0);
  // The library and element names come from the same values as those of the layout element.
  EXPECT_STREQ(pack.library, "mylib");
  EXPECT_STREQ(pack.element, "board");

  CfbFrmSetup frm;
  cfb_frmdefaults(&frm);
  ASSERT_EQ(cfb_loadfrm(dat().c_str(), &frm), 0);
  EXPECT_STREQ(frm.rootdir, "/home/projekte");
  // 6 is the mode that the table of the next test gives for PULLDOWN_RMB_CONTEXT COLOR.
  EXPECT_EQ(frm.menumode, 6);
  // Each of the first 13 colours equals its index, so a shifted or exchanged entry shows up. Entry
  // 13 breaks the pattern with 15, the highest colour number, as 16 is refused by the case
  // Colour16.
  for (int k = 0; k < 13; k++) EXPECT_EQ(frm.framecolor[k], k);
  EXPECT_EQ(frm.framecolor[13], 15);
  EXPECT_EQ(frm.menucolor[0], 1);
  EXPECT_EQ(frm.menucolor[2], 3);
  EXPECT_EQ(frm.menucolor[3], -1);
  EXPECT_EQ(frm.menuback[1], 5);
  // Compared with a tolerance, since 0.8 has no exact binary form.
  EXPECT_FLOAT_EQ(frm.scalex, 1.25);
  EXPECT_FLOAT_EQ(frm.scaley, 0.8);

  CfbWinSetup win;
  cfb_windefaults(&win);
  ASSERT_EQ(cfb_loadwin(dat().c_str(), &win), 0);
  EXPECT_EQ(win.fontsize, 12);
}

// Each case bakes a text of one statement and checks all four values, so it also shows that the
// statement leaves the other three at 0.
TEST_F(CfgbakeRoundTrip, ChoicesOfEachStatement) {
  struct {
    const char *statement;
    // COLOR adds 4 to the menu mode: the LMB form goes from 1 to 5, the RMB form from 2 to 6.
    // PULLDOWN alone gives the same mode as its LMB form.
    int menumode, userunits, padlayer, fontsize;
  } cases[] = {
      {"WINMENUMODE (SIDEMENU);", 0, 0, 0, 0},
      {"WINMENUMODE (PULLDOWN);", 1, 0, 0, 0},
      {"WINMENUMODE (PULLDOWN_LMB_CONTEXT);", 1, 0, 0, 0},
      {"WINMENUMODE (PULLDOWN_RMB_CONTEXT);", 2, 0, 0, 0},
      {"WINMENUMODE (PULLDOWN_LMB_CONTEXT COLOR);", 5, 0, 0, 0},
      {"WINMENUMODE (PULLDOWN_RMB_CONTEXT COLOR);", 6, 0, 0, 0},
      {"USERUNITS (IMPERIAL);", 0, 1, 0, 0},
      {"LAYPADLAYER (ENABLE);", 0, 0, 1, 0},
      {"FONT (24);", 0, 0, 0, 24},
      {"FONT (7);", 0, 0, 0, 0},  // written as 7, read as the standard fonts
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.statement);
    // The setup file is not removed between cases, so the expected zeros also prove that a bake
    // replaces the earlier values: after menu mode 6, the USERUNITS case must read 0 again.
    ASSERT_TRUE(bake(std::string("SETUP ") + c.statement + " END.")) << output_;
    CfbFrmSetup frm;
    CfbLaySetup lay;
    CfbWinSetup win;
    cfb_frmdefaults(&frm);
    cfb_laydefaults(&lay);
    cfb_windefaults(&win);
    ASSERT_EQ(cfb_loadfrm(dat().c_str(), &frm), 0);
    ASSERT_EQ(cfb_loadlay(dat().c_str(), &lay), 0);
    ASSERT_EQ(cfb_loadwin(dat().c_str(), &win), 0);
    EXPECT_EQ(frm.menumode, c.menumode);
    EXPECT_EQ(lay.userunits, c.userunits);
    EXPECT_EQ(lay.padlayer, c.padlayer);
    EXPECT_EQ(win.fontsize, c.fontsize);
  }
}

// The lexical form: keyword and operator codes as the grammar's tokens.
TEST_F(CfgbakeRoundTrip, KeywordAndOperatorCodes) {
  // Nine tokens for the nine codes below. "Setup" in mixed case is not the keyword SETUP (8) but
  // gets code 2, and 1.5e2 is read as a single token with code 3.
  ctltest::writeFile(dir_.file("t.def"), "SETUP BACK . ; ( , ) Setup 1.5e2");
  // cfb_run is not used here, so the scanner of the language has to be installed by hand before
  // ctl_scan is called.
  ctl_setscanner(cfb_language.scan);
  ASSERT_EQ(opk_srcopen(dir_.file("t.def").c_str()), 0);
  std::vector<int> codes;
  // Stops at the first code that is 0 or negative; a scan ending early leaves the list short and
  // fails the comparison.
  for (int t; (t = ctl_scan()) > 0;) codes.push_back(t);
  opk_srcreset();
  EXPECT_EQ(codes, (std::vector<int>{8, 65, 66, 67, 68, 69, 70, 2, 3}));
}

}  // namespace
