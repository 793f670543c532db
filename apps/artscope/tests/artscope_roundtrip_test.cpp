// The way from a board to manufacturing data and back into a layout, with programs as children:
// the demo program camout (demo/ul/camout.opk) run in cam writes the Gerber files of both copper
// layers and the Excellon file of a board; the program tests/ul/art_roundtrip.opk run by
// `artscope "*rungb*" <bin>/ board-l1.gbr art_roundtrip OPK_QUIT` loads them (layers 1 and 2
// from the layer popup, the drill file after the Gerber files) and generates layout "board" in
// placement mode (place.ddb) and connectivity mode (conn.ddb). The source board and both
// generated layouts are read with the layout model's reader (ldm_loadelem) and their copper is
// flattened per signal layer into GEOS geometry: copper polygons (also the pads of padstacks and
// the copper of hatch areas), paths buffered to their width with round ends, texts as strokes of
// the vector font with their line width; items of layer -1 on both layers. The copper of each
// layer agrees within a tolerance (see kTolerance), the holes in position and diameter, and lyt
// loads the generated layout headless.
//
// Boards: the fixture board of the manufacturing data tests (testing/layout/cam_board.h)
// and the demo board (fremdin on demo/board.cdi).
#include <gtest/gtest.h>

#ifdef VUX_HAVE_GEOS
#include <geos_c.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cam_board.h"
#include "ddb.h"
#include "ddb_check.h"
#include "ldm_copperfx.h"
#include "ldm_fixture.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using tstchild::Child;
using tstchild::spawnin;

using ldmfix::Copper;

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = GEOS_init_r();
    ASSERT_TRUE(tst_needprogram("cam"));
    ASSERT_TRUE(tst_needprogram("artscope"));
    std::filesystem::copy_file(ARTSCOPE_E2E_PROGDB, dir.file("prog.vdb"));
  }
  void TearDown() override {
    for (GEOSGeometry *g : own_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
    ldmfix::resetall();
  }
  static std::string bindir() {
    std::string bin = tst_programpath("cam");
    return bin.substr(0, bin.size() - std::string("cam").size());
  }

  // camout in cam on layout "board" of file, then artscope's way back.
  void roundtrip(const std::string &file) {
    std::vector<std::string> env = tstchild::childenv(dir.path(), file, bindir());
    Child cam = spawnin(dir.path(), tst_programpath("cam"),
                        {"*runcam*", bindir(), file, "board", "OPK_QUIT:camout"}, env, 120);
    ASSERT_EQ(cam.code, 0) << cam.out;
    Child art = spawnin(dir.path(), tst_programpath("artscope"),
                        {"*rungb*", bindir(), "board-l1.gbr", "art_roundtrip", "OPK_QUIT"},
                        tstchild::childenv(dir.path(), "none.dat", bindir()), 120);
    ASSERT_EQ(art.code, 0) << art.out;
    // The Gerber datasets on layers 1 and 2 (codes 0 and 1), the drill dataset (its own count,
    // the default class 0); both generations succeed, the photoplot data (class 500) stays.
    EXPECT_EQ(tst_readfile(dir.file("art_roundtrip.out")),
              "board-l1.gbr: 0 class 500\nboard-l2.gbr: 0 class 500\nboard.drl: 0 class 500\n"
              "dataset 0 kind 0 layers 0 0\ndataset 1 kind 0 layers 1 1\n"
              "dataset 0 kind 1 layers 0 0\nplace.ddb: 0 class 500\nconn.ddb: 0 class 500\n")
        << art.out;
  }

  Copper read(const std::string &file) {
    Copper c;
    EXPECT_EQ(ldmfix::readcopper(h_, dir.file(file), "board", &c), 0)
        << file << " " << ddb_error.code;
    for (GEOSGeometry *g : c.layer) keep(g);
    return c;
  }

  // The copper of each layer of the generated layout in file against the source's, within
  // the bound of ldmfix::comparecopper (the fixture board differs by about a fifth of it, the
  // demo board by nothing measurable), and the holes (ldmfix::matchholes).
  void expectcopper(const Copper &src, const std::string &file) {
    SCOPED_TRACE(file);
    char report[512] = "";
    EXPECT_EQ(ddb_check(dir.file(file).c_str(), 0, report, sizeof report), 0) << report;
    Copper gen = read(file);
    for (int l = 0; l < 2; l++) {
      ASSERT_GT(src.area[l], 0) << "layer " << l + 1;
      ldmfix::CopperDiff d = ldmfix::comparecopper(h_, src, gen, l);
      EXPECT_GE(d.diff, 0) << "layer " << l + 1;
      EXPECT_LT(d.diff, d.bound) << "layer " << l + 1 << ": copper " << src.area[l]
                                 << " (generated " << gen.area[l] << "), outline " << src.length[l]
                                 << ", difference " << d.diff;
    }
    EXPECT_EQ(ldmfix::matchholes(src, gen), "");
  }

  // lyt loads the generated layout headless (a program that writes the loaded class).
  void expectlytloads(const std::string &file) {
    if (!tst_needprogram("lyt")) return;
    Child l = tstchild::runlyt(dir.path(), file, "board", "OPK_QUIT:art_nop", "none.dat", 120);
    EXPECT_EQ(l.code, 0) << l.out;
    EXPECT_EQ(tst_readfile(dir.file("art_nop.out")), "class 100\n") << file;
    std::filesystem::remove(dir.file("art_nop.out"));
  }

  void check(const std::string &file) {
    roundtrip(file);
    if (HasFatalFailure()) return;
    Copper src = read(file);
    for (const char *f : {"place.ddb", "conn.ddb"}) {
      expectcopper(src, f);
      expectlytloads(f);
    }
  }

  GEOSGeometry *keep(GEOSGeometry *g) {
    own_.push_back(g);
    return g;
  }
  GEOSContextHandle_t h_ = nullptr;
  std::vector<GEOSGeometry *> own_;
  TstDir dir{"artroundtrip"};
};

TEST_F(RoundTrip, FixtureBoard) {
  ASSERT_EQ(camboard::writeboard(dir.file("board.ddb")), 0);
  check("board.ddb");
}

TEST_F(RoundTrip, DemoBoard) {
  TstRun f = camboard::demoboard(dir.path());
  ASSERT_EQ(f.code, 0) << f.out;
  check("board.ddb");
}

}  // namespace
#else
TEST(RoundTrip, NeedsGeos) { GTEST_SKIP() << "GEOS not found"; }
#endif
