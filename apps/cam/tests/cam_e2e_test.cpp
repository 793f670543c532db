// End-to-end runs of the program cam: `cam "*runcam*" <dir>/ fixture.ddb board OPK_QUIT:NAME`
// runs as a child process (posix_spawn with an argument vector, offscreen platform, data files
// inside the case's folder) the compiled program NAME (tests/ul/NAME.opk, compiled at build time
// into CAM_E2E_PROGDB), which writes NAME.out. cam never saves: once the layout holds its
// connectivity (which the data model's first load writes), its stored date stays. The fixture
// layout "board" is written by ullay -w.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cam_board.h"
#include "ddb.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"
#include "tst_stored.h"
#include "vis_testenv.h"

namespace {

using tstchild::Child;
using tstchild::spawnin;
using tstchild::storeddate;

class CamE2e : public tstchild::ProgE2e<CamE2e> {
 public:
  static const char *program() { return "cam"; }
  static const char *token() { return "*runcam*"; }
  static const char *progdb() { return CAM_E2E_PROGDB; }
  static const char *suitedir() { return "came2e"; }
  static const char *casedir() { return "came2ecase"; }

 protected:
  // cam with the arguments after argument 0 (ProgE2e::start).
  Child cam(const std::vector<std::string> &args, const std::string &progdir = "") {
    return start(args, progdir);
  }
  // A program directory of the case with the build's data files and, with stub, a recording
  // stub "lyt" (its arguments into lyt.args); without, no layout editor at all: a switch from a
  // case never starts the build's real lyt, which would stay running headless.
  std::string progdir(bool stub) {
    std::string pd = dir.path() + "/pd/";
    std::filesystem::create_directories(pd);
    for (const char *f : {"lyt.dat", "cam.dat"})
      if (std::filesystem::exists(bindir() + f) && !std::filesystem::exists(pd + f))
        std::filesystem::copy_file(bindir() + f, pd + f);
    if (stub) {
      EXPECT_EQ(tst_writeargstub(pd + "lyt", dir.file("lyt.args")), 0);
    }
    return pd;
  }
  // The arguments the stub recorded (it runs after cam has ended: waited for, at most 30 s).
  std::vector<std::string> stubargs() {
    for (int i = 0; i < 300 && !std::filesystem::exists(dir.file("lyt.args")); i++) usleep(100000);
    return tst_readlines(dir.file("lyt.args"));
  }
};

TEST_F(CamE2e, WrongCallsEndWith255BeforeAnyWindow) {
  const std::vector<std::vector<std::string>> calls = {
      {"*runlyt*", "x/"},                                // another program's token
      {"*runcam*"},                                      // too few arguments
      {"*runcam*", "x/", "a.ddb", "b", "OPK", "extra"},  // too many
  };
  for (const auto &args : calls) {
    Child c = cam(args);
    EXPECT_EQ(c.code, 255) << args[0] << " " << args.size();
    EXPECT_NE(c.out.find("Ungueltiger Aufruf!"), std::string::npos) << c.out;
  }
}

TEST_F(CamE2e, ShellCommandsOfAProgramLeaveTheLayoutUnsaved) {
  // The first load stores the connectivity with the layout.
  ASSERT_EQ(run("cam_nop").code, 0);
  std::vector<int> before = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  ASSERT_EQ(before.size(), 6u);
  sleep(1);  // dates have one-second resolution
  Child c = run("cam_shell", progdir(false));
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("cam_shell"),
            "start: 0 element 'board' class 100\n"
            "plot hpgl: 255 element 'board' class 100\n"
            "end from a program: 255 element 'board' class 100\n"
            "undo: 255 element 'board' class 100\n"
            "clear errors: 0 element 'board' class 100\n"
            "close: 0 element '' class -1\n"
            "load class 200: -2 element '' class -1\n"
            "load: 0 element 'board' class 100\n"
            "load part: 0 element 'dip3' class 101\n"
            "load popup: 0 element 'board' class 100\n"
            "colour table: 0 element 'board' class 100\n"
            // The program directory holds no layout editor: cam stays.
            "missing editor: 0 element 'board' class 100\n");
  EXPECT_EQ(storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board"), before);
  TstRun d = tst_runprogram(dir.path(), "dumpel", {"fixture.ddb"});
  EXPECT_EQ(d.code, 0) << d.out;
}

// A load of a layout the file does not hold, between two changes of the settings: cam keeps
// the board, its names and the changed settings; "Parameter speichern" writes them under the
// board's name, and nothing of the missing name reaches the file.
TEST_F(CamE2e, AFailedLoadLeavesTheLayoutAndItsSettingsAsTheyWere) {
  const auto before = tstchild::elements(dir.file("fixture.ddb"));
  ASSERT_FALSE(before.empty());
  Child c = run("cam_failload");
  ASSERT_EQ(c.code, 0) << c.out;
  const std::string out = output("cam_failload");
  const std::vector<std::string> lines = tst_readlines(dir.file("cam_failload.out"));
  ASSERT_EQ(lines.size(), 6u) << out;
  const std::string board = "element 'board' file 'fixture.ddb' class 100 general ";
  const std::string changed = board + "0 0 1 4 0 0.001 drill ";
  EXPECT_EQ(lines[0].rfind("start: 0 " + board, 0), 0u) << out;
  EXPECT_EQ(lines[1].rfind("general: 0 " + changed, 0), 0u) << out;
  EXPECT_EQ(lines[2].substr(lines[2].find(':')), lines[1].substr(lines[1].find(':')))
      << "the failed load changed the settings:\n"
      << out;
  EXPECT_EQ(lines[2].rfind("load: 0 ", 0), 0u) << out;
  EXPECT_EQ(lines[3], "answers taken 1") << out;
  EXPECT_EQ(lines[4], "drill: 0 " + changed + "0.0002") << out;
  EXPECT_EQ(lines[5], "save: 0 " + changed + "0.0002") << out;
  const auto after = tstchild::elements(dir.file("fixture.ddb"));
  for (const auto &e : before) EXPECT_TRUE(after.count(e)) << e.first << " " << e.second;
  for (const auto &e : after)
    if (!before.count(e)) {
      EXPECT_EQ(e.second, "board") << e.first;
    }
  EXPECT_TRUE(after.count({DDB_CLASS_PARAMSETUP, "board"}));
}

TEST_F(CamE2e, AFailingAndAMissingProgramEndWithOne) {
  Child bad = run("cam_fail");
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_NE(bad.out.find("UL("), std::string::npos) << bad.out;
  Child missing = run("cam_nosuchprogram");
  EXPECT_EQ(missing.code, 1) << missing.out;
  EXPECT_NE(missing.out.find("UL("), std::string::npos) << missing.out;
}

TEST_F(CamE2e, CommandLineForms) {
  struct Case {
    std::vector<std::string> args;  // after the program directory
    int code;
    std::string out;  // what the program wrote ("": it did not run)
  } cases[] = {
      // "*": the default name of the setup, here "*" too: the design file's base name, a layout
      // the file does not hold: the batch run ends with 1 before its program runs.
      {{"fixture.ddb", "*", "OPK_QUIT:cam_nop"}, 1, ""},
      // "OPK_QUIT": argument 4 names the program; nothing is loaded.
      {{"fixture.ddb", "cam_nop", "OPK_QUIT"}, 0, "class -1 ''\n"},
      // "OPK_QUIT:NAME" loads first, runs the program and ends.
      {{"fixture.ddb", "board", "OPK_QUIT:cam_nop"}, 0, "class 100 'board'\n"},
  };
  for (const Case &k : cases) {
    std::filesystem::remove(dir.file("cam_nop.out"));
    std::vector<std::string> args = {"*runcam*", bindir()};
    args.insert(args.end(), k.args.begin(), k.args.end());
    Child c = cam(args);
    EXPECT_EQ(c.code, k.code) << k.args[1] << c.out;
    EXPECT_EQ(output("cam_nop"), k.out) << k.args[1] << " " << k.args[2];
    if (k.code) {
      EXPECT_NE(c.out.find("fixture"), std::string::npos) << c.out;
    }
  }
}

TEST_F(CamE2e, ModuleSwitchPassesFileAndNameToTheStub) {
  Child c = run("cam_switch", progdir(true));
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("cam_switch"), "switching\n");
  std::vector<std::string> args = stubargs();
  ASSERT_EQ(args.size(), 4u) << c.out;
  EXPECT_EQ(args[0], "*runlyt*");
  EXPECT_EQ(args[2], "fixture.ddb");
  EXPECT_EQ(args[3], "board");
}

// Every cam_ function called by a program with a table of arguments (start values, limits,
// refusals, the faces of the line plot preview, the format of a Gerber step, the power layer
// check of a plot with a file name): the lines written equal tests/golden/cam_params.out.
TEST_F(CamE2e, CamFunctionsAnswerTheirTable) {
  Child c = run("cam_params");
  ASSERT_EQ(c.code, 0) << c.out;
  tst_expectgoldentext("apps/cam/tests/golden/cam_params.out", output("cam_params"));
}

// The single-setting commands called by a program through vux_callmenu with queued typed values
// and popup entries, read back with the cam_ functions (tests/golden/cam_setcmds.out).
TEST_F(CamE2e, SettingCommandsFromAProgram) {
  Child c = run("cam_setcmds");
  ASSERT_EQ(c.code, 0) << c.out;
  tst_expectgoldentext("apps/cam/tests/golden/cam_setcmds.out", output("cam_setcmds"));
}

// A program changes settings and switches to the layout editor (a stub): the parameter record
// and, with colours stored with the element, the colour table are written with the layout; the
// next run of cam reads the record back at its load (the stored CAM origin included).
TEST_F(CamE2e, ParameterRecordTravelsWithTheLayout) {
  std::string pd = progdir(true);
  Child before = run("cam_recget");
  ASSERT_EQ(before.code, 0) << before.out;
  std::string fresh = output("cam_recget");
  TstRun d0 = tst_runprogram(dir.path(), "dumpel", {"fixture.ddb"});
  EXPECT_EQ(d0.out.find("Layout Farbtabelle :"), std::string::npos) << d0.out;
  Child c = run("cam_recset", pd);
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("cam_recset"), "switching\n");
  EXPECT_EQ(stubargs().size(), 4u);
  Child after = run("cam_recget");
  ASSERT_EQ(after.code, 0) << after.out;
  EXPECT_NE(output("cam_recget"), fresh);
  EXPECT_EQ(output("cam_recget"),
            "general 0 0 1 4 0 0.001 0.01 0.02\n"
            "power 0.0011 0.0012 0.0013 0.0014 0.015 0.0016\n"
            "gerber '' 0.0002 3 1 2 1 2\n"
            "hpgl '' 2.5 7 0.0004 0\n"
            "double 1 0.0003\n"
            "integers 0 0 0 -1 0 0 1 1 0 0 1 0 0 1\n"
            "widedraw 0.002 drill 0.0002\n");
  TstRun d = tst_runprogram(dir.path(), "dumpel", {"fixture.ddb"});
  EXPECT_EQ(d.code, 0) << d.out;
  EXPECT_NE(d.out.find("VUX Parameter Daten :\n> board "), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("Layout Farbtabelle :\n> board "), std::string::npos) << d.out;
}

// The parameter set commands from a program: 610 writes cam's settings as the set "board" of
// the layout's file (dumpel lists it), 609 with the file and set name as queued answers reads
// them back over changed settings.
TEST_F(CamE2e, ParameterSetSavedAndLoadedBack) {
  Child c = run("cam_parset");
  ASSERT_EQ(c.code, 0) << c.out;
  const std::string stored =
      "= 0 general 0 0 1 4 0 0.001 origin 0.01 0.02 drill 0.0002 gerber 0.0004 1\n";
  EXPECT_EQ(output("cam_parset"),
            "610 " + stored +
                "changed = 0 general 1 1 0 0 1 0.00015 origin 0 0 drill 0.0005 gerber 0.0003 3\n"
                "609 " +
                stored);
  TstRun d = tst_runprogram(dir.path(), "dumpel", {"fixture.ddb"});
  EXPECT_EQ(d.code, 0) << d.out;
  EXPECT_NE(d.out.find("VUX Parameter Daten :\n> board "), std::string::npos) << d.out;
}

// cam_harness's frame (320 x 240 pixels) of layout "board" of file after the script's
// commands, written to png in the case's folder; bin the program directory.
std::vector<uint32_t> harnessframe(const TstDir &dir, const std::string &bin,
                                   const std::string &png, const std::string &file,
                                   const std::vector<std::string> &script) {
  std::vector<std::string> args = {"frame", dir.file(png), bin, dir.file(file), "board"};
  args.insert(args.end(), script.begin(), script.end());
  Child c = spawnin(dir.path(), tst_programpath("cam_harness"), args,
                    {"QT_QPA_PLATFORM=offscreen", "VUX_LANG=" + dir.file(".no-language.vdb"),
                     "VUX_FONTLIB=" + dir.file("lyt.fnt"), "VUX_RULELIB=" + dir.file(file)});
  EXPECT_EQ(c.code, 0) << c.out;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  EXPECT_EQ(plq_loadpng(dir.file(png).c_str(), &px, &w, &h), 0) << png;
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  return px;
}

// The test driver cam_harness draws the board with cam in its own process: the frame after the
// zoom to the whole board (101) equals tests/golden/cam_fixture.png pixel for pixel (no
// tolerance: the offscreen rasteriser is ours), the same script gives the same frame, and a
// script that closes the element (9005) changes it.
TEST_F(CamE2e, HarnessFramesOfTheFixtureBoard) {
  ASSERT_TRUE(tst_needprogram("cam_harness"));
  auto frame = [&](const std::string &png, const std::vector<std::string> &script) {
    return harnessframe(dir, bindir(), png, "fixture.ddb", script);
  };
  // The first load stores the connectivity with the layout: the frames come from later loads.
  frame("first.png", {"101"});
  std::vector<uint32_t> all1 = frame("all1.png", {"101"});
  std::vector<uint32_t> all2 = frame("all2.png", {"101"});
  std::vector<uint32_t> closed = frame("closed.png", {"101", "9005"});
  ASSERT_EQ(all1.size(), size_t(320 * 240));
  EXPECT_EQ(all1, all2);
  EXPECT_NE(all1, closed);
  vistest::goldendir() = "apps/cam/tests/golden";
  vistest::expectgoldenpixels("cam_fixture", all1.data(), 320, 240);
}

// The demo board as the demo converts it (fremdin on demo/board.cdi): cam's frame after the zoom
// to the whole board equals tests/golden/cam_demo.png pixel for pixel (tolerance 0, as above).
TEST_F(CamE2e, HarnessFrameOfTheDemoBoard) {
  ASSERT_TRUE(tst_needprogram("cam_harness"));
  TstRun f = camboard::demoboard(dir.path());
  ASSERT_EQ(f.code, 0) << f.out;
  harnessframe(dir, bindir(), "first.png", "board.ddb", {"101"});  // stores the connectivity
  std::vector<uint32_t> px = harnessframe(dir, bindir(), "demo.png", "board.ddb", {"101"});
  ASSERT_EQ(px.size(), size_t(320 * 240));
  vistest::goldendir() = "apps/cam/tests/golden";
  vistest::expectgoldenpixels("cam_demo", px.data(), 320, 240);
}

}  // namespace
