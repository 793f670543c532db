// End-to-end runs of the program routix: `routix "*runcr*" <dir>/ fixture.ddb board
// OPK_QUIT:NAME` runs as a child process (posix_spawn with an argument vector, offscreen
// platform, data files inside the case's folder) the compiled program NAME (tests/ul/NAME.opk,
// compiled at build time into RTX_E2E_PROGDB), which writes NAME.out; then the test reads the
// design file back with dumpel. The fixture layout "board" is written by ullay -w.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "lyt_childfx.h"
#include "routix_routerfx.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using lyttest::Child;
using lyttest::spawnin;

// The stored date of an element (second .. year); empty when it cannot be read.
std::vector<int> storeddate(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return {};
  std::vector<int> d(6, 0);
  if (ddb_elemopen(h, cls, name) != 0 ||
      ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) != 0)
    d.clear();
  ddb_elemclose(h);
  ddb_close(h);
  return d;
}

class RoutixE2e : public ::testing::Test {
 protected:
  static TstDir *fixdir;
  static std::string setupfailure;

  static void SetUpTestSuite() {
    fixdir = new TstDir("rtxe2e");
    TstRun w = tst_runprogram(fixdir->path(), "ullay", {"-w", fixdir->file("fixture.ddb")});
    if (w.code != 0) setupfailure = "fixture: " + w.out;
  }
  static void TearDownTestSuite() {
    delete fixdir;
    fixdir = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("routix"));
    ASSERT_TRUE(tst_needprogram("dumpel"));
    ASSERT_EQ(setupfailure, "");
    namespace fs = std::filesystem;
    fs::copy_file(fixdir->file("fixture.ddb"), dir.file("fixture.ddb"));
    fs::copy_file(RTX_E2E_PROGDB, dir.file("prog.vdb"));
  }

  // The program directory of the build (with its "/").
  static std::string bindir() {
    std::string bin = tst_programpath("routix");
    return bin.substr(0, bin.size() - std::string("routix").size());
  }
  // routix (or the program named) with the arguments after argument 0, in the case's folder; the
  // data files of the program directory progdir (the build's by default) and the program
  // database of the folder.
  Child routix(const std::vector<std::string> &args, const std::string &progdir = "",
               const char *program = "routix") {
    std::string pd = progdir.empty() ? bindir() : progdir;
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                    "VUX_LANG=" + dir.path() + "/.no-language.vdb",
                                    "XDG_DATA_HOME=" + dir.path() + "/.xdg-home",
                                    "XDG_DATA_DIRS=" + dir.path() + "/.xdg-dirs",
                                    "XDG_RUNTIME_DIR=" + dir.path(),
                                    "VUXTMP=" + dir.path(),
                                    "VUX_WINLIB=" + dir.file("vuxwin.dat"),
                                    "VUX_OPKLIB=" + dir.file("prog.vdb"),
                                    "VUX_OPKNEW=" + dir.file("opknew.vdb"),
                                    "VUX_FONTLIB=" + dir.file("lyt.fnt"),
                                    "VUX_RULELIB=" + dir.file("fixture.ddb"),
                                    "VUX_PROGDIR=" + pd};
    return spawnin(dir.path(), tst_programpath(program), args, env, 60);
  }
  Child run(const std::string &prog, const std::string &progdir = "") {
    std::string pd = progdir.empty() ? bindir() : progdir;
    return routix({"*runcr*", pd, "fixture.ddb", "board", "OPK_QUIT:" + prog}, progdir);
  }
  std::string output(const std::string &prog) { return tst_readfile(dir.file(prog + ".out")); }

  TstDir dir{"rtxe2ecase"};
};

TstDir *RoutixE2e::fixdir = nullptr;
std::string RoutixE2e::setupfailure;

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
            // The router options dialog answers "Nicht implementiert!".
            "router option: -1 element 'board' class 100 notsaved 1\n"
            // N to the save question: closed without saving.
            "close: 0 element '' class -1 notsaved 0\n"
            "load: 0 element 'board' class 100 notsaved 0\n"
            "getcomment 0 'routix e2e'\n");
  EXPECT_NE(c.out.find("ist nur zum Lesen geoeffnet!"), std::string::npos) << c.out;
  std::vector<int> after = storeddate(dir.file("fixture.ddb"), DDB_CLASS_LAYOUTPLAN, "board");
  EXPECT_NE(after, before);
  TstRun d = tst_runprogram(dir.path(), "dumpel", {"fixture.ddb"});
  EXPECT_EQ(d.code, 0) << d.out;
}

TEST_F(RoutixE2e, TrkdebugOpensTheCallLog) {
  Child c = routix({"trkdebug", bindir(), "fixture.ddb", "board", "OPK_QUIT:rtx_nop"});
  EXPECT_EQ(c.code, 0) << c.out;
  struct stat st {};
  EXPECT_EQ(stat(dir.file("trk.log").c_str(), &st), 0);
  EXPECT_EQ(output("rtx_nop"), "class 100 'board'\n");
}

TEST_F(RoutixE2e, AFailingProgramEndsWithOneAndAMissingOneWithZero) {
  Child bad = run("rtx_fail");
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_NE(bad.out.find("UL("), std::string::npos) << bad.out;
  Child missing = run("rtx_nosuchprogram");
  EXPECT_EQ(missing.code, 0) << missing.out;
}

TEST_F(RoutixE2e, StarNameAndTheOpkFormWithoutLoad) {
  // "*": the default name of the setup, here "*" too: the design file's base name ("fixture").
  Child c = routix({"*runcr*", bindir(), "fixture.ddb", "*", "OPK_QUIT:rtx_nop"});
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("rtx_nop"), "class -1 'fixture'\n");  // there is no layout "fixture"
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

TEST_F(RoutixE2e, ModuleSwitchPassesFileAndNameToTheStub) {
  // The program directory of this case holds the stub "lyt" and the build's data files.
  std::string pd = dir.path() + "/pd/";
  std::filesystem::create_directories(pd);
  for (const char *f : {"lyt.dat", "trkparam.dat"})
    if (std::filesystem::exists(bindir() + f)) std::filesystem::copy_file(bindir() + f, pd + f);
  ASSERT_EQ(tst_writeargstub(pd + "lyt", dir.file("lyt.args")), 0);
  Child c = run("rtx_switch", pd);
  EXPECT_EQ(c.code, 0) << c.out;
  // The switch ended routix: the program wrote its line before the switch only.
  EXPECT_EQ(output("rtx_switch"), "missing cam: 0\n");
  for (int i = 0; i < 50 && !std::filesystem::exists(dir.file("lyt.args")); i++) usleep(100000);
  std::vector<std::string> args = tst_readlines(dir.file("lyt.args"));
  ASSERT_EQ(args.size(), 4u) << c.out;
  EXPECT_EQ(args[0], "*runlyt*");
  EXPECT_EQ(args[2], "fixture.ddb");
  EXPECT_EQ(args[3], "board");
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

}  // namespace
