// End-to-end runs of the program routix: `routix "*runcr*" <dir>/ fixture.ddb board
// OPK_QUIT:NAME` runs as a child process (posix_spawn with an argument vector, offscreen
// platform, data files inside the case's folder) the compiled program NAME (tests/ul/NAME.opk,
// compiled at build time into RTX_E2E_PROGDB), which writes NAME.out; then the test reads the
// design file back with dumpel. The fixture layout "board" is written by ullay -w.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "routix_routerfx.h"
#include "rtctl_fxlayout.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"
#include "tst_stored.h"

namespace {

using tstchild::Child;
using tstchild::spawnin;
using tstchild::storeddate;

// The lines of a headless run's output that a message box or question wrote ("title: text
// (answer)", the answer the one nobody gave).
std::string boxlines(const std::string &out) {
  std::string lines;
  for (size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string l = out.substr(at, end - at);
    for (const char *a : {" (OK)", " (Ja)", " (Nein)", " (Abbrechen)"}) {
      const size_t n = std::strlen(a);
      if (l.size() > n && l.compare(l.size() - n, n, a) == 0) lines += l + "\n";
    }
  }
  return lines;
}

class RoutixE2e : public tstchild::ProgE2e<RoutixE2e> {
 public:
  static const char *program() { return "routix"; }
  static const char *token() { return "*runcr*"; }
  static const char *progdb() { return RTX_E2E_PROGDB; }
  static const char *suitedir() { return "rtxe2e"; }
  static const char *casedir() { return "rtxe2ecase"; }

 protected:
  // routix (or the program named) with the arguments after argument 0 (ProgE2e::start).
  Child routix(const std::vector<std::string> &args, const std::string &progdir = "",
               const char *program = "routix", const std::vector<std::string> &extraenv = {}) {
    return start(args, progdir, program, extraenv);
  }
};

TEST_F(RoutixE2e, WrongCallsEndWith255BeforeAnyWindow) {
  const std::vector<std::vector<std::string>> calls = {
      {"*runlyt*", "x/"},                               // another program's token
      {"*runcr*"},                                      // too few arguments
      {"*runcr*", "x/", "a.ddb", "b", "OPK", "extra"},  // too many
  };
  for (const auto &args : calls) {
    Child c = routix(args);
    EXPECT_EQ(c.code, 255) << args[0] << " " << args.size();
    EXPECT_NE(c.out.find("Ungueltiger Aufruf!"), std::string::npos) << c.out;
  }
}

TEST_F(RoutixE2e, FileCommandsOfAProgramAndTheSavedFile) {
  std::vector<int> before = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  ASSERT_EQ(before.size(), 6u);
  // Dates have one-second resolution: the save falls in a later second.
  sleep(1);
  Child c = run("rtx_shell");
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("rtx_shell"),
            "start: 0 element 'board' class 100 notsaved 0\n"
            "menu 0\n"
            "modified: 0 element 'board' class 100 notsaved 1\n"
            "save: 0 element 'board' class 100 notsaved 0\n"
            // Refused (box), the element stays modified.
            "save read only: 0 element 'board' class 100 notsaved 1\n"
            "end from a program: -1 element 'board' class 100 notsaved 1\n"
            "undo: 0 element 'board' class 100 notsaved 1\n"
            "redo: 0 element 'board' class 100 notsaved 1\n"
            "library none: 0 element 'board' class 100 notsaved 1\n"
            // A command not built yet answers "Nicht implementiert!".
            "extended drc: -1 element 'board' class 100 notsaved 1\n"
            // N to the save question: closed without saving.
            "close: 0 element '' class -1 notsaved 0\n"
            "load: 0 element 'board' class 100 notsaved 0\n"
            "getcomment 0 'routix e2e'\n"
            // To (5, 7) mm from the origin, and from (10, 20) mm by (5, 7) mm.
            "absolute 0 5.000 7.000\n"
            "relative 0 15.000 27.000\n");
  EXPECT_NE(c.out.find("ist nur zum Lesen geoeffnet!"), std::string::npos) << c.out;
  std::vector<int> after = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  EXPECT_NE(after, before);
  // Saved with the layout: its router settings and its parameter set.
  EXPECT_TRUE(ldmls::exists(dir.file("fixture.ddb"), DDB_CLASS_ROUTERPARAM, "board"));
  EXPECT_TRUE(ldmls::exists(dir.file("fixture.ddb"), DDB_CLASS_PARAMSETUP, "board"));
  TstRun d = tst_runprogram(dir.path(), "dumpel", {"fixture.ddb"});
  EXPECT_EQ(d.code, 0) << d.out;
}

// A load of a layout the file does not hold, between two edits: routix keeps the board, its
// names, its modified state and its undo steps; the save writes the board under its own name
// with both edits and no element of the missing name.
TEST_F(RoutixE2e, AFailedLoadLeavesTheLayoutOnScreenAsItWas) {
  const auto before = tstchild::elements(dir.file("fixture.ddb"));
  ASSERT_FALSE(before.empty());
  Child c = run("rtx_failload");
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("rtx_failload"), tstchild::failloadtranscript());
  EXPECT_EQ(tstchild::otherchanges(before, tstchild::elements(dir.file("fixture.ddb")), "board"),
            "");
}

TEST_F(RoutixE2e, TrkdebugOpensTheCallLog) {
  Child c = routix({"trkdebug", bindir(), "fixture.ddb", "board", "OPK_QUIT:rtx_nop"});
  EXPECT_EQ(c.code, 0) << c.out;
  struct stat st {};
  EXPECT_EQ(stat(dir.file("trk.log").c_str(), &st), 0);
  EXPECT_EQ(output("rtx_nop"), "class 100 'board'\n");
}

TEST_F(RoutixE2e, AFailingAndAMissingProgramEndWithOne) {
  Child bad = run("rtx_fail");
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_NE(bad.out.find("UL("), std::string::npos) << bad.out;
  Child missing = run("rtx_nosuchprogram");
  EXPECT_EQ(missing.code, 1) << missing.out;
  EXPECT_NE(missing.out.find("UL("), std::string::npos) << missing.out;
}

TEST_F(RoutixE2e, StarNameAndTheOpkFormWithoutLoad) {
  // "*": the default name of the setup, here "*" too: the design file's base name ("fixture"),
  // a layout the file does not hold: the batch run ends with 1 before its program runs.
  Child c = routix({"*runcr*", bindir(), "fixture.ddb", "*", "OPK_QUIT:rtx_nop"});
  EXPECT_EQ(c.code, 1) << c.out;
  EXPECT_NE(c.out.find("fixture"), std::string::npos) << c.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("rtx_nop.out")));
  // "OPK_QUIT": argument 4 names the program; nothing is loaded.
  c = routix({"*runcr*", bindir(), "fixture.ddb", "rtx_nop", "OPK_QUIT"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("rtx_nop"), "class -1 ''\n");
}

// The loader starts routix by its module word with the design file and the element: `vux routix
// fixture.ddb board OPK_QUIT:rtx_nop` (the loader ends at once; routix writes its output).
TEST_F(RoutixE2e, TheLoaderStartsRoutixWithFileAndElement) {
  ASSERT_TRUE(tst_needprogram("vux"));
  Child c = routix({"routix", "fixture.ddb", "board", "OPK_QUIT:rtx_nop"}, "", "vux");
  EXPECT_EQ(c.code, 1) << c.out;  // the loader's end after the start
  for (int i = 0; i < 300 && output("rtx_nop").empty(); i++) usleep(100000);
  EXPECT_EQ(output("rtx_nop"), "class 100 'board'\n");
}

// Every module switch target and the return to the main shell, each from a program compiled
// for the case and started by "OPK_QUIT:"; the program directory holds a recording stub of each
// module. The "_exit" program notes the running command: the switch runs it under the target id
// before the start (and the end of the "OPK_QUIT" form once more under none), the return to the
// shell only at the end.
TEST_F(RoutixE2e, ModuleSwitchTargetsAndTheirArguments) {
  namespace fs = std::filesystem;
  const std::string pd = dir.path() + "/pd/";
  fs::create_directories(pd);
  for (const char *f : {"lyt.dat", "trkparam.dat"})
    if (fs::exists(bindir() + f)) fs::copy_file(bindir() + f, pd + f);
  for (const char *m : {"dgr", "partmap", "lyt", "cam", "artscope", "vuxsetup", "vuxshell"})
    ASSERT_EQ(tst_writeargstub(pd + m, dir.file(std::string(m) + ".args")), 0);
  const std::vector<std::string> layout = {"fixture.ddb", "board"}, file = {"fixture.ddb"};
  struct Case {
    std::string steps;  // User Language statements before the switch
    int target;
    const char *module, *token;
    std::vector<std::string> rest;  // the arguments after the token and the program directory
    const char *exitlog;
  } cases[] = {
      {"", 902, "lyt", "*runlyt*", layout, "902\n0\n"},
      {"", 9006, "dgr", "*rundgr*", file, "9006\n0\n"},
      {"", 9007, "partmap", "*runpack*", layout, "9007\n0\n"},
      {"", 9008, "partmap", "*runpacks*", file, "9008\n0\n"},
      {"", 9009, "partmap", "*runpackg*", layout, "9009\n0\n"},
      {"", 9010, "lyt", "*runlyt*", layout, "9010\n0\n"},
      {"", 9013, "cam", "*runcam*", layout, "9013\n0\n"},
      {"", 9014, "artscope", "*rungb*", file, "9014\n0\n"},
      {"", 9020, "vuxsetup", "*runvs*", file, "9020\n0\n"},
      // Without an element only the design file goes.
      {"vux_callmenu(9005);", 9010, "lyt", "*runlyt*", file, "9010\n0\n"},
      // The next-module strings up to the first empty one take the place of file and name.
      {"vux_setstrpar(11, \"other.ddb\"); vux_setstrpar(12, \"x\");",
       9013,
       "cam",
       "*runcam*",
       {"other.ddb", "x"},
       "9013\n0\n"},
      {"vux_setstrpar(12, \"x\");", 9013, "cam", "*runcam*", layout, "9013\n0\n"},
      // The main shell: no "_exit" on the way.
      {"", 901, "vuxshell", "*runsh*", file, "0\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + " " + c.steps);
    const std::string src = dir.file("src");
    fs::remove_all(src);
    fs::create_directories(src);
    tst_writefile(src + "/rtx_sw.opk", "void main()\n{\n  " + c.steps + "\n  vux_callmenu(" +
                                           std::to_string(c.target) + ");\n}\n");
    tst_writefile(src + "/ar_exit.opk",
                  "void main()\n{\n  int fd = fopen(\"exit.log\", 2);\n  fprintf(fd, \"%d\\n\", "
                  "vux_getactmenu());\n  fclose(fd);\n}\n");
    fs::remove(dir.file("prog.vdb"));
    ASSERT_EQ(tst_compileprograms(dir.path(), src, dir.file("prog.vdb")), "");
    const std::string args = dir.file(std::string(c.module) + ".args");
    fs::remove(args);
    fs::remove(dir.file("exit.log"));
    Child ch = run("rtx_sw", pd);
    EXPECT_EQ(ch.code, 0) << ch.out;
    // The stub runs beside routix's end and writes its lines one by one: wait for all of them.
    const size_t want = 2 + c.rest.size();
    for (int i = 0; i < 100 && tst_readlines(args).size() < want; i++) usleep(100000);
    std::vector<std::string> got = tst_readlines(args);
    ASSERT_GE(got.size(), 2u) << ch.out;
    EXPECT_EQ(got[0], c.token);
    EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.end()), c.rest);
    EXPECT_EQ(tst_readfile(dir.file("exit.log")), c.exitlog);
  }
}

// A batch program entered through the batch list with queued answers routes the fixture board
// of the router tests: the saved layout holds traces, each net is one connectivity tree without
// shorts, dumpel lists the file.
TEST_F(RoutixE2e, BatchProgramRoutesTheBoardAndTheSaveKeepsIt) {
  ASSERT_EQ(rtxtest::writeboard(dir.file("routed.ddb")), 0);
  Child c = routix({"*runcr*", bindir(), "routed.ddb", "board", "OPK_QUIT:rtx_batch"});
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("rtx_batch"),
            "clearance: 0 notsaved 0\n"
            "batch list: 0 notsaved 0\n"
            "batch run: 0 notsaved 1\n"
            "save: 0 notsaved 0\n");
  ASSERT_GE(
      ldm_loadelem(dir.file("routed.ddb").c_str(), DDB_CLASS_LAYOUTPLAN, "board", nullptr, 0, 0, 0),
      0);
  EXPECT_GT(rtxtest::routing().tracenets.size(), 0u);
  for (int i = 0; i < ldm_net.nnets; ++i) {
    int trees = 0;
    for (int t = 0; t < ldm_net.ntrees; ++t) trees += ldm_net.treemap[t] == ldm_net.nets[i].NUMBER;
    EXPECT_EQ(trees, 1) << ldm_net.nets[i].NAME;
  }
  for (int t = 0; t < ldm_net.ntrees; ++t) EXPECT_NE(ldm_net.treemap[t], -1) << "a short";
  TstRun d = tst_runprogram(dir.path(), "dumpel", {"routed.ddb"});
  EXPECT_EQ(d.code, 0) << d.out;
}

// The stored batch program "demo" of the build's router parameter file, loaded and run by 5011
// with its name queued: the board routed and saved.
TEST_F(RoutixE2e, StoredBatchProgramRunsByName) {
  ASSERT_EQ(rtxtest::writeboard(dir.file("routed.ddb")), 0);
  Child c = routix({"*runcr*", bindir(), "routed.ddb", "board", "OPK_QUIT:rtx_batchload"});
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("rtx_batchload"), "batch load: 0 notsaved 1\nsave: 0 notsaved 0\n");
  ASSERT_GE(
      ldm_loadelem(dir.file("routed.ddb").c_str(), DDB_CLASS_LAYOUTPLAN, "board", nullptr, 0, 0, 0),
      0);
  EXPECT_GT(rtxtest::routing().tracenets.size(), 0u);
}

// Members of the router's generated boards written as unrouted layout files: "easy2" and "mid2"
// with their standard via, "demo" (the demo board's parts, pads and nets) without one, which a
// headless lyt run of rtx_stdvia (308) adds first. With the shipped settings only (the build's
// trkparam.dat: the standard clearance of a layout without router settings of its own, and the
// stored batch program "demo": "Einlesen", "Vollrouter", "Optimierer (Fertigung)" with 2 passes)
// rtx_batchload runs the batch and saves. Read back: traces and vias stored, every net one
// connectivity tree, no airline left, the batch design rule check at the layout's default
// distances without a record (the board check passes); no trace without length (the load
// leaves nothing out), and lyt and cam load the result without any message; dumpel lists the
// file. (On mid2 the tee joins at corners of the batch's routes used to store 4 traces of two
// equal points, which every later load refused with a fatal error box.)
TEST_F(RoutixE2e, BatchRoutesFamilyMembersCompletely) {
  ASSERT_TRUE(tst_needprogram("lyt"));
  ASSERT_TRUE(tst_needprogram("ldmtool"));
  ASSERT_EQ(
      ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
      0);
  setenv("VUX_FONTLIB", dir.file("lyt.fnt").c_str(), 1);
  struct Case {
    const char *member;
    bool stdvia;  // written with its standard via (else lyt adds it)
    bool vias;    // vias left after the optimiser (easy2 and demo route without any)
  } cases[] = {{"easy2", true, false}, {"mid2", true, true}, {"demo", false, false}};
  for (const Case &k : cases) {
    const char *member = k.member;
    SCOPED_TRACE(member);
    const FxBoard b = rt_board(member, 1, 1.0);
    ASSERT_GT(b.w, 0);
    ASSERT_FALSE(b.viastacks.empty());
    const std::string file = std::string(member) + ".ddb";
    FxLayoutOpts o;
    o.stdvia = k.stdvia;
    ASSERT_EQ(rtctl_writefx(dir.file(file), b, o), 0);
    // The board checks at the layout's default distances, which the shipped clearance keeps.
    ASSERT_GE(ldm_loadelem(dir.file(file).c_str(), DDB_CLASS_LAYOUTPLAN, "board", nullptr, 0, 0, 0),
              0);
    ASSERT_NE(ldm_drcdistance(0), nullptr);
    EXPECT_DOUBLE_EQ(*ldm_drcdistance(0), LDM_DRCDEFDIST);
    ldm_unload();
    if (!o.stdvia) {
      std::vector<std::string> env = tstchild::childenv(dir.path(), ".no-rules.vdb");
      env.push_back("RTX_VIA=fxps" + std::to_string(b.viastacks[0]));
      std::string bin = tst_programpath("lyt");
      bin.resize(bin.size() - 3);
      Child l = spawnin(dir.path(), tst_programpath("lyt"),
                        {"*runlyt*", bin, file, "board", "OPK_QUIT:rtx_stdvia"}, env, 60);
      ASSERT_EQ(l.code, 0) << l.out;
      EXPECT_EQ(output("rtx_stdvia"), "standard via 0\nsaved 0\n");
    }
    Child c = routix({"*runcr*", bindir(), file, "board", "OPK_QUIT:rtx_batchload"});
    ASSERT_EQ(c.code, 0) << c.out;
    EXPECT_EQ(output("rtx_batchload"), "batch load: 0 notsaved 1\nsave: 0 notsaved 0\n");
    ASSERT_GE(ldm_loadelem(dir.file(file).c_str(), DDB_CLASS_LAYOUTPLAN, "board", nullptr, 0, 0, 0),
              0);
    EXPECT_EQ(ldm_getdropped(), 0) << "traces without length";
    const rtxtest::Routing r = rtxtest::routing();
    EXPECT_GT(r.tracenets.size(), 0u);
    EXPECT_EQ(r.vianets.size() > 0, k.vias) << r.vianets.size();
    for (int i = 0; i < ldm_net.nnets; ++i) {
      int trees = 0;
      for (int t = 0; t < ldm_net.ntrees; ++t)
        trees += ldm_net.treemap[t] == ldm_net.nets[i].NUMBER;
      EXPECT_EQ(trees, 1) << ldm_net.nets[i].NAME;
    }
    for (int t = 0; t < ldm_net.ntrees; ++t) EXPECT_NE(ldm_net.treemap[t], -1) << "a short";
    ldm_unload();
    TstRun a = tst_runprogram(dir.path(), "ldmtool", {"airlines", file, "board"});
    EXPECT_NE(a.out.find("\nairlines 0\n"), std::string::npos) << a.out;
    TstRun d = tst_runprogram(dir.path(), "ldmtool", {"drc", file, "board", "batch"});
    EXPECT_EQ(d.out, "batch: result 0, 0 records\n");
    EXPECT_EQ(d.code, 0);
    for (const char *prog : {"lyt", "cam"}) {
      SCOPED_TRACE(prog);
      ASSERT_TRUE(tst_needprogram(prog));
      std::filesystem::remove(dir.file("rtx_nop.out"));
      const std::string token = std::string("*run") + prog + "*";
      Child v = routix({token, bindir(), file, "board", "OPK_QUIT:rtx_nop"}, "", prog);
      EXPECT_EQ(v.code, 0);
      EXPECT_EQ(boxlines(v.out), "") << "a message at the load";
      EXPECT_EQ(output("rtx_nop"), "class 100 'board'\n");
    }
    TstRun l = tst_runprogram(dir.path(), "dumpel", {file});
    EXPECT_EQ(l.code, 0) << l.out;
    EXPECT_NE(l.out.find("board"), std::string::npos);
  }
  unsetenv("VUX_FONTLIB");
}

}  // namespace
