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
// Boards: the fixture board of the manufacturing data tests (cam/processor/tests/cam_board.h)
// and the demo board (fremdin on demo/board.cdi).
#include <gtest/gtest.h>

#ifdef VUX_HAVE_GEOS
#include <geos_c.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cam_board.h"
#include "cvw_flatarcs.h"
#include "ddb.h"
#include "ddb_check.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "lyt_childfx.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using lyttest::Child;
using lyttest::spawnin;

// ---- Copper of a loaded layout as GEOS geometry ---------------------------------------------

// What a walk of the loaded layout collects: per signal layer (0 and 1) the copper parts, and
// the holes (x, y, diameter).
struct Copper {
  GEOSContextHandle_t h = nullptr;
  std::vector<GEOSGeometry *> parts[2];
  std::vector<std::array<double, 3>> holes;
  double textwidth = 0;  // the line width of the text being stroked
  int textlayer = 0;
};
Copper *g_cu = nullptr;

using cvwfx::flatarcs;

GEOSCoordSequence *seq(const std::vector<std::pair<double, double>> &v) {
  GEOSCoordSequence *s = GEOSCoordSeq_create_r(g_cu->h, unsigned(v.size()), 2);
  for (unsigned i = 0; i < v.size(); i++)
    GEOSCoordSeq_setXY_r(g_cu->h, s, i, v[i].first, v[i].second);
  return s;
}

// A part on plan layer layer: on that signal layer, or on both for -1.
void add(int layer, GEOSGeometry *g) {
  if (layer == -1) {
    g_cu->parts[0].push_back(GEOSGeom_clone_r(g_cu->h, g));
    g_cu->parts[1].push_back(g);
  } else if (layer == 0 || layer == 1) {
    g_cu->parts[layer].push_back(g);
  } else {
    GEOSGeom_destroy_r(g_cu->h, g);
  }
}

// A centre line buffered by half the width with round ends.
GEOSGeometry *stroke(const std::vector<std::pair<double, double>> &v, double width) {
  GEOSGeometry *line = v.size() == 1
                           ? GEOSGeom_createPointFromXY_r(g_cu->h, v[0].first, v[0].second)
                           : GEOSGeom_createLineString_r(g_cu->h, seq(v));
  GEOSGeometry *b = GEOSBuffer_r(g_cu->h, line, width / 2, 16);
  GEOSGeom_destroy_r(g_cu->h, line);
  return b;
}

int onpoly(LdmPoly *p, const GeoPoint *pts, int layer, int, int, int *) {
  if (p->TYP != LDM_POLY_COPPER || (layer != -1 && layer != 0 && layer != 1)) return 0;
  GEOSGeometry *ring = GEOSGeom_createLinearRing_r(g_cu->h, seq(flatarcs(pts, p->PN, true)));
  GEOSGeometry *poly = GEOSGeom_createPolygon_r(g_cu->h, ring, nullptr, 0);
  add(layer, GEOSMakeValid_r(g_cu->h, poly));
  GEOSGeom_destroy_r(g_cu->h, poly);
  return 0;
}

int onpath(LdmLine *l, const GeoPoint *pts, int layer, int, int *) {
  if (layer == -1 || layer == 0 || layer == 1)
    add(layer, stroke(flatarcs(pts, l->PN, false), l->WIDTH));
  return 0;
}

int onstroke(double x1, double y1, double x2, double y2) {
  add(g_cu->textlayer, stroke({{x1, y1}, {x2, y2}}, g_cu->textwidth));
  return 0;
}

int ontext(LdmText *t, double x, double y, double angle, int mirror, int layer, double size,
           const char *shown, int) {
  if ((layer != -1 && layer != 0 && layer != 1) || !shown || !*shown || t->WIDTH <= 0) return 0;
  g_cu->textwidth = t->WIDTH;
  g_cu->textlayer = layer;
  return ldm_vecttext(x, y, angle, mirror, size, (t->MODE & 15) == 0, 0, t->MODE, shown, onstroke);
}

int ondrill(LdmDrill *d, double x, double y, int, int, int *) {
  g_cu->holes.push_back({x, y, 2 * d->RAD});
  return 0;
}

// The union of each layer's copper and the holes of layout "board" in file, read with the
// model's reader.
struct Board {
  GEOSGeometry *layer[2] = {nullptr, nullptr};
  std::vector<std::array<double, 3>> holes;
  double area[2] = {0, 0}, length[2] = {0, 0};  // copper area and outline length per layer
};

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
    std::vector<std::string> env = lyttest::childenv(dir.path(), file, bindir());
    Child cam = spawnin(dir.path(), tst_programpath("cam"),
                        {"*runcam*", bindir(), file, "board", "OPK_QUIT:camout"}, env, 120);
    ASSERT_EQ(cam.code, 0) << cam.out;
    Child art = spawnin(dir.path(), tst_programpath("artscope"),
                        {"*rungb*", bindir(), "board-l1.gbr", "art_roundtrip", "OPK_QUIT"},
                        lyttest::childenv(dir.path(), "none.dat", bindir()), 120);
    ASSERT_EQ(art.code, 0) << art.out;
    // The Gerber datasets on layers 1 and 2 (codes 0 and 1), the drill dataset (its own count,
    // the default class 0); both generations succeed, the photoplot data (class 500) stays.
    EXPECT_EQ(tst_readfile(dir.file("art_roundtrip.out")),
              "board-l1.gbr: 0 class 500\nboard-l2.gbr: 0 class 500\nboard.drl: 0 class 500\n"
              "dataset 0 kind 0 layers 0 0\ndataset 1 kind 0 layers 1 1\n"
              "dataset 0 kind 1 layers 0 0\nplace.ddb: 0 class 500\nconn.ddb: 0 class 500\n")
        << art.out;
  }

  Board read(const std::string &file) {
    Board b;
    Copper cu;
    cu.h = h_;
    g_cu = &cu;
    ldmfix::resetall();
    EXPECT_GE(ldm_loadelem(dir.file(file).c_str(), 100, "board", nullptr, 0, 0, 0), 0)
        << file << " " << ddb_error.code;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      EXPECT_EQ(ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, onpoly, onpath, ontext, ondrill, nullptr,
                             nullptr),
                0);
    ldmfix::resetall();
    for (int l = 0; l < 2; l++) {
      GEOSGeometry *coll = GEOSGeom_createCollection_r(
          h_, GEOS_GEOMETRYCOLLECTION, cu.parts[l].data(), unsigned(cu.parts[l].size()));
      b.layer[l] = keep(GEOSUnaryUnion_r(h_, coll));
      GEOSGeom_destroy_r(h_, coll);
      GEOSArea_r(h_, b.layer[l], &b.area[l]);
      GEOSLength_r(h_, b.layer[l], &b.length[l]);
    }
    b.holes = cu.holes;
    std::sort(b.holes.begin(), b.holes.end());
    g_cu = nullptr;
    return b;
  }

  // The copper of each layer of the generated layout in file against the source's. Tolerance:
  // the files carry coordinates in steps of 0.0001 inch (0.096 units), so an outline may move
  // by half a step, which changes the area by at most 0.048 units per unit of outline length
  // (0.05 in the bound); arcs arrive as G02/G03 and the flashes of round apertures as circles,
  // and the reader and the generated layout keep them apart from the chords that the two
  // densify into: 0.1 % of the copper. The bound: 0.05 x outline length + 0.001 x copper area
  // (the fixture board differs by about a fifth of it, the demo board by nothing measurable).
  void expectcopper(const Board &src, const std::string &file) {
    SCOPED_TRACE(file);
    char report[512] = "";
    EXPECT_EQ(ddb_check(dir.file(file).c_str(), 0, report, sizeof report), 0) << report;
    Board gen = read(file);
    for (int l = 0; l < 2; l++) {
      ASSERT_GT(src.area[l], 0) << "layer " << l + 1;
      GEOSGeometry *d = keep(GEOSSymDifference_r(h_, src.layer[l], gen.layer[l]));
      double diff = 0;
      GEOSArea_r(h_, d, &diff);
      double bound = 0.05 * src.length[l] + 0.001 * src.area[l];
      EXPECT_LT(diff, bound) << "layer " << l + 1 << ": copper " << src.area[l] << " (generated "
                             << gen.area[l] << "), outline " << src.length[l] << ", difference "
                             << diff;
    }
    // Holes: the same count, each within one file unit (0.0001 inch, 0.096 units) of its source
    // and of the diameter of its tool: the drill file merges diameters within the drill tool
    // tolerance (0.1 mm, 3.78 units) into the smallest one.
    ASSERT_EQ(gen.holes.size(), src.holes.size());
    std::vector<std::array<double, 3>> left = gen.holes;
    for (const auto &s : src.holes) {
      auto near = std::find_if(left.begin(), left.end(), [&](const std::array<double, 3> &g) {
        return std::fabs(g[0] - s[0]) <= 0.096 && std::fabs(g[1] - s[1]) <= 0.096;
      });
      ASSERT_NE(near, left.end()) << "hole at " << s[0] << ", " << s[1];
      EXPECT_LE((*near)[2], s[2] + 0.1);
      EXPECT_GE((*near)[2], s[2] - 3.78 - 0.1);
      left.erase(near);
    }
  }

  // lyt loads the generated layout headless (a program that writes the loaded class).
  void expectlytloads(const std::string &file) {
    if (!tst_needprogram("lyt")) return;
    Child l = lyttest::runlyt(dir.path(), file, "board", "OPK_QUIT:art_nop", "none.dat", 120);
    EXPECT_EQ(l.code, 0) << l.out;
    EXPECT_EQ(tst_readfile(dir.file("art_nop.out")), "class 100\n") << file;
    std::filesystem::remove(dir.file("art_nop.out"));
  }

  void check(const std::string &file) {
    roundtrip(file);
    if (HasFatalFailure()) return;
    Board src = read(file);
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
