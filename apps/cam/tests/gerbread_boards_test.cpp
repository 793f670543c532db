// The manufacturing data of the suite read by two independent readers: gerbv and tracespace's
// parser and plotter (scripts/gerbread/gerbread.mjs, installed by scripts/deps.sh). On each board
// the demo program camout (demo/ul/camout.opk) writes the Gerber and drill files in cam, and
// artscope's demo program artagain (demo/ul/artagain.opk) reads them and writes the top layer and
// the holes again; both readers must read every file the same (extent within 0.01 mm, every
// hole's place and diameter within 0.001 mm), gerbv without an error or warning, and the files
// must show the layout's holes, board outline and copper boxes (ldmtool mfg). Boards: the cam
// fixture board (cam_board.h), the demo board as the demo converts it, and the router family's
// members easy2, mid2 and demo routed by routix's batch (apps/routix/tests/ul/rtx_batchload.opk,
// rtx_stdvia.opk).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cam_board.h"
#include "gerbread_fx.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "rtctl_fxlayout.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using tstchild::Child;
using tstchild::spawnin;

class Readers : public ::testing::Test {
 protected:
  void SetUp() override {
    GERBREAD_NEED();
    for (const char *p : {"cam", "artscope", "ldmtool"}) ASSERT_TRUE(tst_needprogram(p));
    std::filesystem::copy_file(GERBREAD_PROGDB, dir.file("prog.vdb"));
  }
  static std::string bindir() {
    std::string bin = tst_programpath("cam");
    return bin.substr(0, bin.size() - std::string("cam").size());
  }
  // program with args in the case's folder, the rules of design file rules.
  Child run(const char *program, const std::vector<std::string> &args, const std::string &rules,
            const std::vector<std::string> &extra = {}, int seconds = 300) {
    std::vector<std::string> env = tstchild::childenv(dir.path(), rules, bindir());
    env.insert(env.end(), extra.begin(), extra.end());
    return spawnin(dir.path(), tst_programpath(program), args, env, seconds);
  }
  // The manufacturing data of layout "board" of file: camout's files, artscope's files written
  // from them, both read by the two readers and against the layout; the readers' reports.
  void expectreadersagree(const std::string &file) {
    Child c = run("cam", {"*runcam*", bindir(), file, "board", "OPK_QUIT:camout"}, file);
    ASSERT_EQ(c.code, 0) << c.out;
    std::vector<std::string> written;
    for (const char *f : {"board.drl", "board-npth.drl", "board-outline.gbr"})
      if (std::filesystem::exists(dir.file(f))) written.push_back(f);
    for (int n = 1; std::filesystem::exists(dir.file("board-l" + std::to_string(n) + ".gbr")); n++)
      written.push_back("board-l" + std::to_string(n) + ".gbr");
    ASSERT_GE(written.size(), 4u) << "camout wrote too few files";
    Child a = run("artscope", {"*rungb*", bindir(), "board-l1.gbr", "artagain", "OPK_QUIT"}, file);
    ASSERT_EQ(a.code, 0) << a.out;
    TstRun m = tst_runprogram(dir.path(), "ldmtool", {"mfg", file, "board"});
    ASSERT_EQ(m.code, 0) << m.out;
    ASSERT_EQ(tst_writefile(dir.file("layout.txt"), m.out), 0);
    std::vector<std::string> args = {"--layout", dir.file("layout.txt")};
    for (const std::string &f : written) args.push_back(dir.file(f));
    Child r = gerbreadfx::read(dir.path(), args);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("both readers agree"), std::string::npos) << r.out;
    Child again = gerbreadfx::read(dir.path(),
                                   {"--layout", dir.file("layout.txt"), dir.file("board-again.drl"),
                                    dir.file("board-top-again.gbr")});
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("both readers agree"), std::string::npos) << again.out;
  }

  // Removes everything from the case's folder but its program database.
  void empty() {
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename() != "prog.vdb") files.push_back(e.path());
    for (const auto &f : files) std::filesystem::remove_all(f);
  }

  TstDir dir{"gerbread"};
};

// The cam fixture board and the demo board, each written into the emptied folder.
TEST_F(Readers, AgreeOnTheCamFixtureAndDemoBoards) {
  const struct {
    const char *what;
    bool (*write)(const std::string &dir);
  } boards[] = {
      {"fixture", [](const std::string &d) { return camboard::writeboard(d + "/board.ddb") == 0; }},
      {"demo", [](const std::string &d) { return camboard::demoboard(d).code == 0; }},
  };
  for (const auto &b : boards) {
    SCOPED_TRACE(b.what);
    empty();
    ASSERT_TRUE(b.write(dir.path()));
    expectreadersagree("board.ddb");
  }
}

// The router family's easy2, mid2 and demo (the demo board's parts, pads and nets) routed by
// routix's stored batch program "demo" with the shipped router settings, as routix's end-to-end
// test routes them; demo is written without a standard via, which lyt adds first (308).
TEST_F(Readers, AgreeOnRoutedBoardsOfTheRouterFamily) {
  ASSERT_TRUE(tst_needprogram("routix"));
  ASSERT_TRUE(tst_needprogram("lyt"));
  for (const char *member : {"easy2", "mid2", "demo"}) {
    SCOPED_TRACE(member);
    empty();
    const FxBoard b = rt_board(member, 1, 1.0);
    ASSERT_GT(b.w, 0);
    ASSERT_FALSE(b.viastacks.empty());
    const std::string file = std::string(member) + ".ddb";
    FxLayoutOpts o;
    o.stdvia = std::string(member) != "demo";
    ASSERT_EQ(rtctl_writefx(dir.file(file), b, o), 0);
    if (!o.stdvia) {
      Child l = run("lyt", {"*runlyt*", bindir(), file, "board", "OPK_QUIT:rtx_stdvia"}, file,
                    {"RTX_VIA=fxps" + std::to_string(b.viastacks[0])});
      ASSERT_EQ(l.code, 0) << l.out;
      EXPECT_EQ(tst_readfile(dir.file("rtx_stdvia.out")), "standard via 0\nsaved 0\n");
    }
    Child r = run("routix", {"*runcr*", bindir(), file, "board", "OPK_QUIT:rtx_batchload"}, file);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(tst_readfile(dir.file("rtx_batchload.out")),
              "batch load: 0 notsaved 1\nsave: 0 notsaved 0\n");
    expectreadersagree(file);
  }
}

}  // namespace
