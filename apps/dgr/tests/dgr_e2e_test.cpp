// End-to-end runs of the program dgr: `dgr "*rundgr*" <bin>/ d.ddb top OPK_QUIT:NAME` on the
// offscreen platform, with the compiled programs of tests/ul; results from their output files
// and from the saved design file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ddb.h"
#include "dgr_runfx.h"
#include "ldm_fixture.h"
#include "led_filecontents.h"
#include "plq_window.h"
#include "sch_design.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_stored.h"
#include "ulsch_fixture.h"
#include "vis_testenv.h"

namespace {

using tstchild::Child;

class DgrE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("dgr"));
    ASSERT_EQ(schfix::write(dir.file("d.ddb"), schdesign::design()), 0);
    ASSERT_EQ(
        ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
        0);
    std::filesystem::copy_file(DGR_E2E_PROGDB, dir.file("prog.vdb"));
  }
  // dgr with the five arguments after the program directory.
  // more: further environment entries, each in place of an entry of the same name.
  Child dgr(const std::vector<std::string> &args, const std::vector<std::string> &more = {}) {
    std::string bin = tst_programpath("dgr");
    bin.resize(bin.size() - 3);
    std::vector<std::string> all = {"*rundgr*", bin};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> e = env();
    for (const std::string &m : more) {
      const std::string key = m.substr(0, m.find('=') + 1);
      std::erase_if(e, [&](const std::string &x) { return x.rfind(key, 0) == 0; });
      e.push_back(m);
    }
    return tstchild::spawnin(dir.path(), tst_programpath("dgr"), all, e, 60);
  }
  // The loader: "vux dgr" and the arguments.
  Child vux(const std::vector<std::string> &args) {
    std::vector<std::string> all = {"dgr"};
    all.insert(all.end(), args.begin(), args.end());
    return tstchild::spawnin(dir.path(), tst_programpath("vux"), all, env(), 60);
  }
  std::vector<std::string> env() {
    const std::string d = dir.path();
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                    "VUX_LANG=" + d + "/.no-language.vdb",
                                    "XDG_DATA_HOME=" + d + "/.xdg-home",
                                    "XDG_DATA_DIRS=" + d + "/.xdg-dirs",
                                    "XDG_RUNTIME_DIR=" + d,
                                    "VUXTMP=" + d,
                                    "VUX_WINLIB=" + d + "/vuxwin.dat",
                                    "VUX_OPKLIB=" + d + "/prog.vdb",
                                    "VUX_OPKNEW=" + d + "/opknew.vdb",
                                    "VUX_FONTLIB=" + d + "/lyt.fnt"};
    return env;
  }
  std::string output(const char *name) { return tst_readfile(dir.file(name)); }
  bool stored(int cls, const char *name) {
    DdbHandle h = ddb_open(dir.file("d.ddb").c_str(), 0);
    if (h < 0) return false;
    bool found = ddb_elemopen(h, cls, name) == 0;
    ddb_close(h);
    return found;
  }
  TstDir dir{"dgre2e"};
};

// The demo's plan as dgr draws it: the test driver dgr_harness loads the plan that
// schv_demoplan writes, zooms to the whole plan (101) on the offscreen platform and saves the
// frame, which equals tests/golden/dgr_demoframe.png (VUX_UPDATE_GOLDEN=1 writes it anew).
TEST_F(DgrE2e, HarnessFrameOfTheDemoPlan) {
  ASSERT_TRUE(tst_needprogram("dgr_harness"));
  ASSERT_TRUE(tst_needprogram("schv_demoplan"));
  Child plan = tstchild::spawnin(dir.path(), tst_programpath("schv_demoplan"),
                                 {dir.file("demo.ddb")}, env(), 60);
  ASSERT_EQ(plan.code, 0) << plan.out;
  std::string bin = tst_programpath("dgr_harness");
  bin.resize(bin.size() - std::string("dgr_harness").size());
  Child c = tstchild::spawnin(
      dir.path(), tst_programpath("dgr_harness"),
      {"frame", dir.file("demo.png"), bin, dir.file("demo.ddb"), "top", "101"}, env(), 60);
  ASSERT_EQ(c.code, 0) << c.out;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_EQ(plq_loadpng(dir.file("demo.png").c_str(), &px, &w, &h), 0);
  vistest::goldendir() = "apps/dgr/tests/golden";
  vistest::expectgoldenpixels("dgr_demoframe", px.data(), w, h);
}

// The programs of the command line on the plan "top", each writing what it saw:
//   dgr_e2e_basic  the loaded element, calls as a program makes them (the end refused, undo at
//                  level 0, an id without handler, a side menu), the workspace box, a store;
//   dgr_e2e_load   a load through the editor's load back end (the element replaced), a class
//                  that is no schematic element refused with the loaded plan kept;
//   dgr_e2e_point  the point input, point menu and coordinate questions of the point input.
TEST_F(DgrE2e, ProgramsOfTheCommandLineDriveThePlanAndEnd) {
  struct Case {
    const char *program, *out;
    bool copy;  // the plan was stored as "copy"
  } cases[] = {
      {"dgr_e2e_basic",
       "class 800 top\n"
       "end -1 -1\n"
       "undo 0\n"
       "unwired -1\n"
       "side 0\n"
       "box 1\n"
       "store 0\n",
       true},
      {"dgr_e2e_load",
       "store 0\n"
       "load 0\n"
       "class 800 copy\n"
       "bad -1\n"
       "class 800 copy\n",
       true},
      {"dgr_e2e_point",
       "plain 0 10.000 20.000\n"
       "line 0 30.000 20.000\n"
       "list -1\n"
       "menu 0 7.000 6.000 1\n"
       "absolute 0 5.000 7.000\n"
       "relative 0 15.000 27.000\n",
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    std::filesystem::remove(dir.file("dgr_e2e.out"));
    std::filesystem::remove(dir.file("d.ddb"));  // a fresh design file for each
    ASSERT_EQ(schfix::write(dir.file("d.ddb"), schdesign::design()), 0);
    Child r = dgr({"d.ddb", "top", std::string("OPK_QUIT:") + c.program});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(output("dgr_e2e.out"), c.out);
    EXPECT_EQ(stored(800, "copy"), c.copy);
  }
}

// The loader starts dgr with its token and program directory and ends at once (with 1, as
// always); dgr runs the program of the command line on its own and ends.
TEST_F(DgrE2e, LoaderStartsTheSchematicEditor) {
  ASSERT_TRUE(tst_needprogram("vux"));
  Child c = vux({"d.ddb", "top", "OPK_QUIT:dgr_e2e_basic"});
  EXPECT_EQ(c.code, 1) << c.out;
  std::string out;
  for (int i = 0; i < 600 && out.find("store ") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out = output("dgr_e2e.out");
  }
  EXPECT_EQ(out.substr(0, 18), "class 800 top\nend ");
  EXPECT_NE(out.find("store 0\n"), std::string::npos) << out;
}

// The plot menu from a program: the channel prompt, then PostScript, HP-GL and the laser job
// into the files named.
TEST_F(DgrE2e, PlotMenuWritesTheOutputs) {
  Child c = dgr({"d.ddb", "top", "OPK_QUIT:dgr_e2e_plot"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("dgr_e2e.out"), "channel 0\nps 0\nhpgl 0\nlaser 0\n");
  EXPECT_EQ(output("plot.ps").rfind("%!PS\r\n", 0), 0u);
  EXPECT_NE(output("plot.ps").find("% Postscript end\r\n"), std::string::npos);
  EXPECT_EQ(output("plot.hpgl").rfind("IN;SC;PA;\r\nVS;\r\nSP3;\r\n", 0), 0u);
  EXPECT_EQ(output("plot.pcl").size(), 58u + 1600u * 156u + 3u);
}

// The numbered parameters from a program (dgr_e2e_par): the start values of the library
// configuration and the plot defaults, every kind of setter rule, units, the next text and the
// next free name that strings 6 and 10 read, the plot settings at once, and the name pattern of
// the symbol "res" set, saved with it and read after a reload.
TEST_F(DgrE2e, ProgramReadsAndSetsTheNumberedParameters) {
  Child c = dgr({"d.ddb", "top", "OPK_QUIT:dgr_e2e_par"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("dgr_e2e.out"), tst_readfile(DGR_E2E_GOLDEN "/dgr_e2e_par.out"));
}

// View commands from a program (dgr_e2e_view): the net highlight on, off, on and reset, the grid
// and angle locks, the element query, a zoom window; each takes its queued answers and leaves
// the plan unchanged.
TEST_F(DgrE2e, ViewCommandsFromAProgram) {
  Child c = dgr({"d.ddb", "top", "OPK_QUIT:dgr_e2e_view"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("dgr_e2e.out"),
            "start changed 0\n"
            "highlight 0: highlighted 1 queued 0 changed 0\n"
            "again 0: highlighted 0 queued 0 changed 0\n"
            "reset 0: highlighted 0 queued 0 changed 0\n"
            "grid lock 0: queued 0 changed 0\n"
            "query 0: highlighted 0 queued 0 changed 0\n"
            "zoom window 0: highlighted 0 queued 0 changed 0\n");
}

// The settings dialogs from a program (dgr_e2e_set): with a queued answer that keeps dialogs
// closed neither waits, the answer stays queued and the plan unchanged; a setting set by its
// parameter stays.
TEST_F(DgrE2e, SettingsDialogsNeverWaitForAProgram) {
  Child c = dgr({"d.ddb", "top", "OPK_QUIT:dgr_e2e_set"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("dgr_e2e.out"),
            "angle set 0\n"
            "dialog 5001: 0 queued 2 changed 0\n"
            "dialog 5016: 0 queued 2 changed 0\n"
            "angle 0 1.570796\n");
}

// File commands driven with queued answers: save under a name (the second time over the first
// copy, which goes into the backup file), the element comment, the class parameter set, close,
// a new plan, and the delete of the saved copy (into the backup file with its netlist).
TEST_F(DgrE2e, FileCommandsWithQueuedAnswers) {
  Child c = dgr({"d.ddb", "top", "OPK_QUIT:dgr_e2e_file"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("dgr_e2e.out"),
            "saveas 0\n"
            "again 0\n"
            "loaded top\n"
            "comment 0\n"
            "params 0\n"
            "close 0\n"
            "class -1\n"
            "new 0\n"
            "loaded 800 fresh\n"
            "delete 0\n");
  EXPECT_TRUE(stored(800, "fresh"));
  EXPECT_FALSE(stored(800, "saved"));
  EXPECT_FALSE(stored(901, "saved"));
  EXPECT_TRUE(stored(402, "[plan]"));
  DdbHandle b = ddb_open(dir.file("d.bak").c_str(), 0);
  ASSERT_GE(b, 0);
  for (int cls : {800, 901}) {
    EXPECT_EQ(ddb_elemopen(b, cls, "saved"), 0) << cls;
    ddb_elemclose(b);
  }
  ddb_close(b);
  DdbHandle h = ddb_open(dir.file("d.ddb").c_str(), 0);
  ASSERT_GE(h, 0);
  char comment[LYT_COMMENTMAX + 1] = "";
  EXPECT_EQ(lyt_readcomment(h, 800, "top", comment), 0);
  EXPECT_STREQ(comment, "Hauptplan");
  ddb_close(h);
}

TEST_F(DgrE2e, CommandLineForms) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char *out;      // expected in the child's output ("" nothing checked)
    const char *written;  // expected content of dgr_e2e.out, null: no file
  } cases[] = {
      // "OPK_QUIT": the element argument names the program; nothing is loaded.
      {{"d.ddb", "dgr_e2e_basic", "OPK_QUIT"}, 0, "", "class -1 \n"},
      // A failing program ends with 1 and its error on standard error.
      {{"d.ddb", "top", "OPK_QUIT:dgr_e2e_fail"}, 1, "Division durch Null!", nullptr},
      // A missing program fails the batch run too.
      {{"d.ddb", "top", "OPK_QUIT:nosuchprogram"}, 1, "UL(", nullptr},
      // A plan that does not load ends a batch run with 1 before its program runs.
      {{"d.ddb", "nosuchplan", "OPK_QUIT:dgr_e2e_basic"}, 1, "", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    std::filesystem::remove(dir.file("dgr_e2e.out"));
    Child r = dgr(c.args);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    if (c.written)
      EXPECT_EQ(output("dgr_e2e.out").substr(0, std::strlen(c.written)), c.written);
    else
      EXPECT_FALSE(std::filesystem::exists(dir.file("dgr_e2e.out")));
  }
}

TEST_F(DgrE2e, WrongCallsEndWith255BeforeAnyWindow) {
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"d.ddb", "top", "SYMBOL", "x"}}) {
    Child r = dgr(args);
    EXPECT_EQ(r.code, 255);
    EXPECT_NE(r.out.find("Ungueltiger Aufruf!"), std::string::npos) << r.out;
  }
  Child r = tstchild::spawnin(dir.path(), tst_programpath("dgr"), {"*RUNDGR*", "x"},
                              {"QT_QPA_PLATFORM=offscreen"}, 60);
  EXPECT_EQ(r.code, 255);
  EXPECT_NE(r.out.find("Ungueltiger Aufruf!"), std::string::npos) << r.out;
}

// A program changes elements of the plan as new versions (the loop over the elements sees the new
// index, not the old one) and deletes one; the plan stored before, after, after undo and after
// redo: one undo step takes the program's changes back whole and redo makes them again.
TEST_F(DgrE2e, ProgramChangesAreOneUndoStep) {
  Child c = dgr({"d.ddb", "top", "OPK_QUIT:dgr_e2e_ulelem"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("dgr_e2e_ulelem.out"),
            "store s0 0\n"
            "poschg 0: new 1, old 0, moved to 0.0100 0.0200\n"
            "angchg 0: angle 3.141593\n"
            "sizechg of a placement -2\n"
            "delelem 0: index -1, seen 0\n"
            "store s1 0\n"
            "undo 0\n"
            "store s2 0\n"
            "redo 0\n"
            "store s3 0\n");
  auto plan = [&](const char *name) { return dgrrun::snapshot(dir.file("d.ddb"), 800, name); };
  EXPECT_NE(plan("s1"), plan("s0"));
  EXPECT_EQ(plan("s2"), plan("s0"));
  EXPECT_EQ(plan("s3"), plan("s1"));
}

// On the schematic functions' fixture (compiled rules r1 to r3): rules attached to and detached
// from the plan, a placed symbol and a connection segment by a program; the plan stored after
// each change differs from the one before, the rule counts follow; undo brings the plan and the
// counts before the change back, redo those after it.
TEST_F(DgrE2e, RuleChangesOfAProgramReachTheStoredPlanAndUndo) {
  ASSERT_EQ(ulschfix::write(dir.file("fixture.ddb").c_str()), 0);
  // the fixture's compiled rules are the rule library too
  Child c = dgr({"fixture.ddb", "top", "OPK_QUIT:dgr_e2e_rules"},
                {"VUX_RULELIB=" + dir.file("fixture.ddb")});
  EXPECT_EQ(c.code, 0) << c.out;
  const std::string out = output("dgr_e2e_rules.out");
  const std::vector<TstStep> steps = tst_steps(out);
  ASSERT_EQ(steps.size(), 6u) << out;
  // counts of the plan, R1 and the segment: at first (the plan's rule, R1's two), then after each
  // change
  const char *counts[] = {"counts 1 2 0", "counts 1 2 0", "counts 1 1 0", "counts 1 1 1",
                          "counts 0 1 1", "counts 0 0 1", "counts 0 0 0"};
  auto plan = [&](int n) {
    return dgrrun::snapshot(dir.file("fixture.ddb"), 800, "s" + std::to_string(n));
  };
  for (size_t k = 0; k < steps.size(); k++) {
    const TstStep &s = steps[k];
    SCOPED_TRACE(s.label);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.undo, 0);
    EXPECT_EQ(s.redo, 0);
    EXPECT_NE(out.find(s.label + " rule error 0 ''\n"), std::string::npos) << out;
    EXPECT_NE(out.find(s.label + " " + counts[k + 1] + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(s.label + " undone " + counts[k] + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(s.label + " redone " + counts[k + 1] + "\n"), std::string::npos) << out;
    EXPECT_NE(plan(s.after), plan(s.before));
    EXPECT_EQ(plan(s.undone), plan(s.before));
    EXPECT_EQ(plan(s.redone), plan(s.after));
  }
}

// A load of a plan the file does not hold, between two edits: dgr keeps the plan, its names, its
// modified state and its undo steps; the saved file holds exactly what the same edits and save
// without the load give (dgr_e2e_failref on a copy), nothing of the missing name.
TEST_F(DgrE2e, AFailedLoadLeavesThePlanOnScreenAsItWas) {
  ASSERT_EQ(ulschfix::write(dir.file("fixture.ddb").c_str()), 0);
  std::filesystem::copy_file(dir.file("fixture.ddb"), dir.file("ref.ddb"));
  const std::vector<std::string> rules = {"VUX_RULELIB=" + dir.file("fixture.ddb")};
  Child c = dgr({"fixture.ddb", "top", "OPK_QUIT:dgr_e2e_failload"}, rules);
  EXPECT_EQ(c.code, 0) << c.out;
  Child ref = dgr({"ref.ddb", "top", "OPK_QUIT:dgr_e2e_failref"}, rules);
  EXPECT_EQ(ref.code, 0) << ref.out;
  auto steps = [](const std::string &file, bool withload) {
    const std::string top = "element 'top' file '" + file + "' class 800";
    return "start: 0 " + top + " notsaved 0\n" + "plan attach: 0 " + top + " notsaved 1\n" +
           (withload ? "load: 0 " + top + " notsaved 1\n" + "answers taken 1\n" : "") + "undo: 0 " +
           top + " notsaved 1\n" + "redo: 0 " + top + " notsaved 1\n" + "figure attach: 0 " + top +
           " notsaved 1\n" + "save: 0 " + top + " notsaved 0\n" + "plan rules 1 figure rules 1\n";
  };
  EXPECT_EQ(output("dgr_e2e_failload.out"), steps("fixture.ddb", true));
  EXPECT_EQ(output("dgr_e2e_failref.out"), steps("ref.ddb", false));
  EXPECT_EQ(tstchild::elements(dir.file("fixture.ddb")), tstchild::elements(dir.file("ref.ddb")));
  EXPECT_EQ(dgrrun::snapshot(dir.file("fixture.ddb"), 800, "top"),
            dgrrun::snapshot(dir.file("ref.ddb"), 800, "top"));
  EXPECT_FALSE(stored(800, "nosuch"));
}

// The scan program of the schematic functions' tests, run in dgr on the same fixture plan,
// writes the output it writes in the console host; only the strokes of the vector text differ
// (dgr vectorises with the font of its font library, the console host with the design's).
TEST_F(DgrE2e, ScansGiveTheConsoleHostsOutput) {
  ASSERT_EQ(ulschfix::write(dir.file("fixture.ddb").c_str()), 0);
  Child c =
      dgr({"fixture.ddb", "top", "OPK_QUIT:scan"}, {"VUX_RULELIB=" + dir.file("fixture.ddb")});
  EXPECT_EQ(c.code, 0) << c.out;
  auto unstroked = [](const std::string &text) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
      if (line.rfind("  stroke ", 0) != 0 && line.rfind("vecttext framed:", 0) != 0)
        out += line + "\n";
    return out;
  };
  const std::string want = tst_readfile(std::string(DGR_E2E_ULSCH) + "/ul/scan.exp");
  EXPECT_NE(want.find("vecttext framed:"), std::string::npos);
  EXPECT_EQ(unstroked(output("scan.out")), unstroked(want));
}

// The working file functions in dgr's interpreter: formatted and plain output, compressed
// output (clear code, "a", "b", end code in 9 bits), folders and a started program's exit code.
TEST_F(DgrE2e, FileFunctionsWorkInTheSchematicEditor) {
  const std::string stub = dir.file("stub");
  {
    std::ofstream o(stub);
    o << "#!/bin/sh\nexit 3\n";
  }
  ASSERT_EQ(chmod(stub.c_str(), 0755), 0);
  Child c = dgr({"d.ddb", "top", "OPK_QUIT:dgr_e2e_files"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("dgr_e2e_files.out"),
            "fprintf 0\n"
            "fputs 0\n"
            "compression on -1 0\n"
            "fputs compressed 0\n"
            "compression off: 5 bytes\n"
            "mkdir new 0\n"
            "mkdir existing -1\n"
            "system stub 3\n"
            "system missing -1\n");
  EXPECT_EQ(output("plain.txt"), "4-x-2.2\nline\n");
  EXPECT_EQ(output("comp.bin"), std::string("\x80\x18\x4C\x50\x10", 5));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("newdir")));
}

}  // namespace

namespace {

// A program on the plan "top" highlights every net, stores the plan as "copy" and loads it: the
// second plan of the same design file gets the highlights of its named nets back (generated
// names are not remembered); the report runs in the text window; the switch to the packager
// with the plan (9008) starts the program directory's stub with the file and the loaded plan.
// The text window keeps no text a program or the runner could read: the report's lines are
// checked in process (dgr_basemenu_test).
TEST_F(DgrE2e, SecondPlanGetsTheHighlightsBackThenReportAndModuleSwitch) {
  std::string bin = tst_programpath("dgr");
  bin.resize(bin.size() - 3);
  const std::string pd = dir.path() + "/pd/";
  std::filesystem::create_directories(pd);
  std::filesystem::copy_file(bin + "dgr.dat", pd + "dgr.dat");
  ASSERT_EQ(tst_writeargstub(pd + "partmap", dir.file("partmap.args")), 0);
  Child c =
      tstchild::spawnin(dir.path(), tst_programpath("dgr"),
                        {"*rundgr*", pd, "d.ddb", "top", "OPK_QUIT:dgr_e2e_switch"}, env(), 60);
  EXPECT_EQ(c.code, 0) << c.out;
  // Nine nets, three of them named: "VCC" by its label, "D0" and "D1" by bus taps (their nets'
  // first names are generated, and no placed pin carries "$net"). Only "VCC" is found again.
  EXPECT_EQ(output("dgr_e2e_switch.out"),
            "top VCC 1\ntop D0 1\ntop D1 1\ntop highlighted 9\n"
            "store 0\nload 0\n"
            "copy VCC 1\ncopy D0 0\ncopy D1 0\ncopy highlighted 1\n"
            "report 0\nswitch\n");
  // the stub runs after dgr has ended: waited for, at most 30 s
  for (int i = 0; i < 300 && !std::filesystem::exists(dir.file("partmap.args")); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(tst_readlines(dir.file("partmap.args")),
            (std::vector<std::string>{"*runpacks*", pd + "\\", "d.ddb", "copy"}));
}

}  // namespace
