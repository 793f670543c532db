// The demo's manufacturing data program camout (demo/ul/camout.opk, compiled at build time into
// CAM_E2E_PROGDB) run in cam as a child, `cam "*runcam*" <bin>/ camout.ddb board
// OPK_QUIT:camout`, on a fixture board written here: two copper layers, traces and copper areas
// with arcs, parts turned and mirrored, round, square, rectangular and odd pads, vias, three
// drill diameters of which two lie within the drill tool tolerance (0.1 mm), a copper text, a
// fill area with its copper and a hatch area. gerbv (an outside reader) reads every file written
// without a complaint; the drill file holds the expected tools and holes, the layer files their
// flashes, and gerbv's pictures of the layer and drill files agree with cam's own frames
// (cam_harness) of the same layers. With the rotation and mirroring of the general plot
// parameters (the layout's parameter record) the pictures and holes are the unturned ones
// mirrored and turned about the CAM origin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cam_board.h"
#include "ldm_fixture.h"
#include "plq_window.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using camboard::writeboard;
using ldmfix::Pt;
using tstchild::Child;
using tstchild::spawnin;

// ---- Helpers -----------------------------------------------------------------------------

// A Gerber text without its interpolation mode blocks ("G01*", "G02*", "G03*" lines), which
// camout writes only where the mode changes: the draws as they follow each other.
std::string draws(const std::string &text) {
  std::string out;
  for (size_t p = 0; p < text.size();) {
    size_t e = text.find('\n', p);
    e = e == std::string::npos ? text.size() : e + 1;
    std::string line = text.substr(p, e - p);
    if (line != "G01*\n" && line != "G02*\n" && line != "G03*\n") out += line;
    p = e;
  }
  return out;
}

// gerbv from the search path, "" when it is not installed.
std::string gerbvpath() {
  for (const char *d : {"/usr/bin/", "/usr/local/bin/"})
    if (access((std::string(d) + "gerbv").c_str(), X_OK) == 0) return std::string(d) + "gerbv";
  return "";
}

// Units of 1/960 inch as the integer of 0.0001 inch that the 2.4 formats write.
long tenthmil(double units) { return std::lround(units / 960.0 * 10000.0); }

// A plot transform of units: mirrored and turned about the CAM origin at 0, 0.
using Transform = Pt (*)(double x, double y);
Pt unmoved(double x, double y) { return {0, x, y}; }

// The fixture board's drill file under transform t: its function (plated holes), format 2.4 inch
// stated, leading zeros omitted; 25 and 28 units share the tool of 25 (0.026042 inch), 40 units
// its own (0.041667 inch). Holes per tool in scan
// order: the parts u1 (at 1000, 1000), u2 (turned by 90 degrees at 2500, 1000), u3 (mirrored at
// 1000, 2200: y turns over), then the vias.
std::string drillfile(Transform t) {
  const std::vector<std::pair<double, double>> tools[] = {
      {{850, 1000},
       {1000, 1000},
       {2500, 850},
       {2500, 1000},
       {850, 2200},
       {1000, 2200},
       {3000, 600},
       {3500, 1200}},
      {{1000, 1150}, {2350, 1000}, {1000, 2050}}};
  std::string drl =
      "M48\n;TF.FileFunction,Plated,1,2,PTH\nFMAT,2\nINCH,TZ\n;FILE_FORMAT=2:4\nT01C0.026042\n"
      "T02C0.041667\n%\n";
  int n = 1;
  for (const auto &holes : tools) {
    char line[64];
    std::snprintf(line, sizeof line, "T%02d\n", n++);
    drl += line;
    for (const auto &h : holes) {
      Pt p = t(h.first, h.second);
      std::snprintf(line, sizeof line, "X%ldY%ld\n", tenthmil(p.x), tenthmil(p.y));
      drl += line;
    }
  }
  return drl + "M30\n";
}

// The view transform of cam's frame (cam_harness, CAM_HARNESS_VIEW): world units at the work
// area's lower left pixel centre, pixels per unit, the work area in the client area (rows from
// the bottom).
struct View {
  double xmin = 0, ymin = 0, ppux = 0, ppuy = 0;
  int left = 0, bottom = 0, w = 0, h = 0, mirror = 0;
};

// A picture of the work area, a flag per pixel (row 0 at the bottom): lit or not.
struct Lit {
  int w = 0, h = 0;
  std::vector<char> on;
  bool at(int c, int r) const { return on[size_t(r) * size_t(w) + size_t(c)] != 0; }
};

bool bright(uint32_t px) { return ((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) > 3 * 127; }

// Pixels of the work area where the two pictures differ, outside a one-pixel band along the
// edges of either picture (a pixel whose 3 x 3 neighbourhood holds lit and unlit pixels in one of
// them) and the work area's border; lit counts the pixels outside the band lit in either.
struct Diff {
  long lit = 0, differ = 0;
};
Diff compare(const Lit &a, const Lit &b) {
  Diff d;
  auto edge = [](const Lit &p, int c, int r) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (p.at(c + dc, r + dr) != p.at(c, r)) return true;
    return false;
  };
  for (int r = 2; r < a.h - 2; ++r)
    for (int c = 2; c < a.w - 2; ++c) {
      if (edge(a, c, r) || edge(b, c, r)) continue;
      if (a.at(c, r) || b.at(c, r)) d.lit++;
      if (a.at(c, r) != b.at(c, r)) d.differ++;
    }
  return d;
}

class CamOut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("cam"));
    std::filesystem::copy_file(CAM_E2E_PROGDB, dir.file("prog.vdb"));
  }
  static std::string bindir() {
    std::string bin = tst_programpath("cam");
    return bin.substr(0, bin.size() - std::string("cam").size());
  }
  Child camout(const std::string &file) {
    std::vector<std::string> env = tstchild::childenv(dir.path(), file, bindir());
    return spawnin(dir.path(), tst_programpath("cam"),
                   {"*runcam*", bindir(), file, "board", "OPK_QUIT:camout"}, env, 120);
  }
  // Every file written read by gerbv.
  void expectgerbvreadsall(const std::vector<std::string> &files) {
    const std::string gerbv = gerbvpath();
    ASSERT_FALSE(gerbv.empty()) << "gerbv is not installed (scripts/deps.sh adds it)";
    for (const std::string &f : files) expectgerbvreads(gerbv, f);
  }
  // gerbv reads file and draws it: an empty error log and nothing on standard error.
  void expectgerbvreads(const std::string &gerbv, const std::string &file) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(std::filesystem::exists(dir.file(file)));
    Child g = spawnin(dir.path(), gerbv,
                      {"-x", "png", "--dpi=100", "--log=" + dir.file(file + ".log"), "-o",
                       dir.file(file + ".png"), dir.file(file)},
                      {}, 60);
    EXPECT_EQ(g.code, 0) << g.out;
    EXPECT_EQ(g.out, "");
    std::string log = std::filesystem::exists(dir.file(file + ".log"))
                          ? tst_readfile(dir.file(file + ".log"))
                          : std::string();
    EXPECT_EQ(log, "");
    EXPECT_TRUE(std::filesystem::exists(dir.file(file + ".png")));
  }

  // cam's own frame of the board in file showing only the layer codes layers (cam_harness), the
  // world box window ("x0,y0,x1,y1") in view or, when empty, the whole board; its view transform
  // into v.
  Lit camframe(const std::string &file, const std::string &layers, const std::string &window,
               View *v) {
    Lit l;
    std::vector<std::string> args = {"frame", dir.file("cam.png"), bindir(), dir.file(file),
                                     "board"};
    if (window.empty()) args.push_back("101");
    Child c = spawnin(dir.path(), tst_programpath("cam_harness"), args,
                      {"QT_QPA_PLATFORM=offscreen", "VUX_LANG=" + dir.file(".no-language.vdb"),
                       "VUX_FONTLIB=" + dir.file("lyt.fnt"), "VUX_RULELIB=" + dir.file(file),
                       "CAM_HARNESS_SHOW=" + layers, "CAM_HARNESS_WINDOW=" + window,
                       "CAM_HARNESS_VIEW=" + dir.file("view.txt")},
                      60);
    EXPECT_EQ(c.code, 0) << c.out;
    std::FILE *f = std::fopen(dir.file("view.txt").c_str(), "r");
    if (!f) return ADD_FAILURE() << "no view transform", l;
    int n = std::fscanf(f, "%lf %lf %lf %lf %d %d %d %d %d", &v->xmin, &v->ymin, &v->ppux, &v->ppuy,
                        &v->left, &v->bottom, &v->w, &v->h, &v->mirror);
    std::fclose(f);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(v->mirror, 0);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (plq_loadpng(dir.file("cam.png").c_str(), &px, &w, &h) != 0 || v->left + v->w > w ||
        v->bottom + v->h > h)
      return ADD_FAILURE() << "cam's frame", l;
    l.w = v->w, l.h = v->h;
    for (int r = 0; r < l.h; ++r)
      for (int c = 0; c < l.w; ++c)
        l.on.push_back(
            bright(px[size_t(h - 1 - (v->bottom + r)) * size_t(w) + size_t(v->left + c)]));
    return l;
  }
  // gerbv's picture of files on the pixels of cam's work area: the same pixels per inch, the
  // lower left corner at the lower left pixel's outer corner (the Gerber coordinates are the
  // board's, the CAM origin at 0, 0).
  Lit gerbvframe(const std::string &gerbv, const std::vector<std::string> &files, const View &v) {
    return gerbvpicture(gerbv, files, v.ppux * 960, v.ppuy * 960, (v.xmin - 0.5 / v.ppux) / 960,
                        (v.ymin - 0.5 / v.ppuy) / 960, v.w, v.h);
  }
  // gerbv's picture of files, dpix and dpiy pixels per inch, the lower left corner at (x0, y0)
  // inches, w by h pixels; white on black.
  Lit gerbvpicture(const std::string &gerbv, const std::vector<std::string> &files, double dpix,
                   double dpiy, double x0, double y0, int w, int h) {
    Lit l;
    char dpi[64], origin[64], window[64];
    std::snprintf(dpi, sizeof dpi, "--dpi=%.4fx%.4f", dpix, dpiy);
    std::snprintf(origin, sizeof origin, "--origin=%.6f;%.6f", x0, y0);
    std::snprintf(window, sizeof window, "--window=%dx%d", w, h);
    std::vector<std::string> args = {
        "-x", "png", "-B", "0", dpi, origin, window, "-b", "#000000", "-o", dir.file("gerbv.png")};
    for (size_t i = 0; i < files.size(); ++i) {
      args.push_back("-f");
      args.push_back("#ffffffff");
    }
    for (const std::string &f : files) args.push_back(dir.file(f));
    Child g = spawnin(dir.path(), gerbv, args, {}, 60);
    EXPECT_EQ(g.code, 0) << g.out;
    std::vector<uint32_t> px;
    int pw = 0, ph = 0;
    if (plq_loadpng(dir.file("gerbv.png").c_str(), &px, &pw, &ph) != 0 || pw != w || ph != h)
      return ADD_FAILURE() << "gerbv's picture " << pw << " x " << ph, l;
    l.w = w, l.h = h;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        l.on.push_back(bright(px[size_t(h - 1 - r) * size_t(w) + size_t(c)]));
    return l;
  }

  TstDir dir{"camout"};
};

TEST_F(CamOut, FixtureBoardGivesLayersOutlineAndDrillData) {
  ASSERT_EQ(writeboard(dir.file("camout.ddb")), 0);
  Child c = camout("camout.ddb");
  ASSERT_EQ(c.code, 0) << c.out;

  EXPECT_EQ(tst_readfile(dir.file("board.drl")), drillfile(unmoved));

  // Flashes: the round and square pads of every through pin on both layers, the rectangle of
  // pin 3 turned with u2; the rectangle on layer 1 of pin 5 lies on layer 2 under the mirrored
  // u3. The odd pads are regions.
  const std::string l1 = draws(tst_readfile(dir.file("board-l1.gbr")));
  const std::string l2 = draws(tst_readfile(dir.file("board-l2.gbr")));
  const std::string outline = draws(tst_readfile(dir.file("board-outline.gbr")));
  struct Flash {
    const std::string *file;
    std::string aperture;  // the aperture definition's shape and size
    double x, y;           // units
  } flashes[] = {
      {&l1, "C,0.062500", 850, 1000},           {&l2, "C,0.062500", 850, 1000},
      {&l1, "R,0.062500X0.062500", 1000, 1000}, {&l1, "R,0.083333X0.041667", 1150, 1000},
      {&l1, "R,0.041667X0.083333", 2500, 1150}, {&l1, "R,0.052083X0.031250", 1000, 850},
      {&l2, "R,0.052083X0.031250", 1000, 2350}, {&l1, "C,0.062500", 3000, 600},
  };
  for (const Flash &f : flashes) {
    SCOPED_TRACE(f.aperture + " " + std::to_string(f.x) + " " + std::to_string(f.y));
    size_t def = f.file->find(f.aperture + "*%");
    ASSERT_NE(def, std::string::npos);
    // The D-code of the aperture stands before its shape: "%ADD<n>".
    size_t add = f.file->rfind("%ADD", def);
    std::string dcode = f.file->substr(add + 4, def - add - 4);
    std::string at =
        "X" + std::to_string(tenthmil(f.x)) + "Y" + std::to_string(tenthmil(f.y)) + "D03*";
    size_t pos = f.file->find(at);
    ASSERT_NE(pos, std::string::npos) << *f.file;
    // The last aperture selected before the flash is this one.
    size_t sel = f.file->rfind("\nD", pos);
    ASSERT_NE(sel, std::string::npos);
    EXPECT_EQ(f.file->substr(sel + 2, f.file->find('*', sel) - sel - 2), dcode);
  }
  EXPECT_EQ(l1.find("X10417Y24479D03*"), std::string::npos) << "the rectangle of u3's pin 5";

  // The text's first stroke (glyph A from grid 0, 0 to 10, 40; a grid unit of 6 units) with a
  // round aperture of its line width; the fill's copper but not the fill area's outline; the
  // hatch area's copper polygon and path placed from its first point, not its outline.
  struct Has {
    const std::string *file;
    std::string text;
    bool present;
  } has[] = {
      {&l1, "C,0.012500*%", true},
      {&l1, "X17708Y27604D02*\nX18333Y30104D01*", true},
      {&l1, "X36979Y21354D02*", true},
      {&l1, "X36458Y20833", false},
      {&l2, "X2292Y27292D02*", true},
      {&l2, "X4167Y27604D02*\nX6042Y29688D01*", true},
      {&l2, "X2083Y27083", false},
      // The file attributes as standard comments: layer 2 is the top (L1), layer 1 the bottom.
      {&l1, "G04 #@! TF.FileFunction,Copper,L2,Bot*\nG04 #@! TF.FilePolarity,Positive*\n", true},
      {&l2, "G04 #@! TF.FileFunction,Copper,L1,Top*\n", true},
      {&l2, "G04 #@! TF.GenerationSoftware,VUX,camout*\nG04 #@! TF.Part,Single*\n", true},
      {&outline, "G04 #@! TF.FileFunction,Profile,NP*\n", true},
  };
  for (const Has &h : has)
    EXPECT_EQ(h.file->find(h.text) != std::string::npos, h.present) << h.text << "\n" << *h.file;
  // The interpolation mode stands in its own block, written only where it changes: never two
  // mode blocks of one mode in a row (with draws between them only).
  for (const char *f : {"board-l1.gbr", "board-l2.gbr", "board-outline.gbr"}) {
    const std::string raw = tst_readfile(dir.file(f));
    EXPECT_EQ(raw.find("G01X"), std::string::npos) << f;
    std::string last;
    for (size_t p = raw.find("\nG0"); p != std::string::npos; p = raw.find("\nG0", p + 1)) {
      std::string mode = raw.substr(p + 1, 5);
      if (mode == "G01*\n" || mode == "G02*\n" || mode == "G03*\n") {
        EXPECT_NE(mode, last) << f << " at " << p;
        last = mode;
      }
    }
  }

  // The files of one board share one aperture list: a D-code defined in several files has one
  // shape and size (a reader that loads them together keeps one aperture per D-code).
  std::map<std::string, std::string> apertures;
  int shared = 0;
  for (const std::string *g : {&l1, &l2, &outline})
    for (size_t p = g->find("%ADD"); p != std::string::npos; p = g->find("%ADD", p + 1)) {
      size_t shape = g->find_first_not_of("0123456789", p + 4);
      std::string dcode = g->substr(p + 4, shape - p - 4);
      std::string def = g->substr(shape, g->find('*', shape) - shape);
      auto [it, added] = apertures.emplace(dcode, def);
      shared += !added;
      EXPECT_EQ(it->second, def) << "D" << dcode;
    }
  EXPECT_GT(shared, 3);

  expectgerbvreadsall({"board-l1.gbr", "board-l2.gbr", "board-outline.gbr", "board.drl"});
  if (HasFatalFailure()) return;

  // The pictures: gerbv's of each layer file and of the drill file against cam's frame of the
  // same board showing only that layer (with the items on all layers) or only the drill holes,
  // filled: the whole board, and the parts u1, u2 (turned) and u3 (mirrored) up close. The work
  // area holds 295 x 174 pixels; the whole board puts 23 units on a pixel, the close views 3.5.
  // Outside the one-pixel band along the edges, where the two rasterisers may round either way
  // (cam draws a line of less than a pixel one pixel wide, gerbv blends it into the
  // background), at most 2 % of the lit pixels may differ.
  ASSERT_TRUE(tst_needprogram("cam_harness"));
  const std::string u1 = "700,700,1400,1300", u2 = "2200,700,2800,1300", u3 = "700,1900,1400,2500";
  const struct {
    std::string show, file, window;
  } pictures[] = {
      {"0,-1", "board-l1.gbr", ""}, {"0,-1", "board-l1.gbr", u1}, {"0,-1", "board-l1.gbr", u2},
      {"0,-1", "board-l1.gbr", u3}, {"1,-1", "board-l2.gbr", ""}, {"1,-1", "board-l2.gbr", u3},
      {"-7", "board.drl", u1},      {"-7", "board.drl", u2},      {"-7", "board.drl", u3},
  };
  for (const auto &p : pictures) {
    SCOPED_TRACE(p.file + " " + p.window);
    View v;
    Lit cam = camframe("camout.ddb", p.show, p.window, &v);
    Lit ger = gerbvframe(gerbvpath(), {p.file}, v);
    ASSERT_FALSE(cam.on.empty() || ger.on.empty());
    Diff d = compare(cam, ger);
    EXPECT_GT(d.lit, 50);
    EXPECT_LE(d.differ, d.lit / 50) << d.differ << " of " << d.lit << " differ";
  }
}

// The general plot parameters' rotation and mirroring, stored in the layout's parameter record
// (ids 3316 and 3317; the CAM origin stays at the work area's lower left corner, 0, 0): every
// hole of the drill file and gerbv's picture of layer 1 (traces with an arc, flashes of every
// shape, regions, the text) are the unturned ones under the transform. The pictures are 60
// pixels per inch and pixel-aligned, so the transform maps pixels onto pixels; outside the
// one-pixel band along edges at most 1 % of the lit pixels may differ.
TEST_F(CamOut, RotationAndMirroringTurnEveryFile) {
  ASSERT_EQ(writeboard(dir.file("camout.ddb")), 0);
  Child plain = camout("camout.ddb");
  ASSERT_EQ(plain.code, 0) << plain.out;
  std::filesystem::rename(dir.file("board-l1.gbr"), dir.file("plain-l1.gbr"));
  const std::string gerbv = gerbvpath();
  ASSERT_FALSE(gerbv.empty()) << "gerbv is not installed (scripts/deps.sh adds it)";
  const double dpi = 60, x0 = -0.25, y0 = -0.25;
  const int w = 280, h = 220;
  const Lit before = gerbvpicture(gerbv, {"plain-l1.gbr"}, dpi, dpi, x0, y0, w, h);
  ASSERT_FALSE(before.on.empty());

  const struct {
    int rotation, mirror;
    Transform t;
    Transform back;  // the inverse
  } cases[] = {
      {0, 1,
       [](double x, double y) {
         return Pt{0, x, -y};
       },
       [](double x, double y) {
         return Pt{0, x, -y};
       }},
      {0, 2,
       [](double x, double y) {
         return Pt{0, x, -y};
       },
       [](double x, double y) {
         return Pt{0, x, -y};
       }},
      {0, 3, unmoved, unmoved},
      {0, 4,
       [](double x, double y) {
         return Pt{0, -x, y};
       },
       [](double x, double y) {
         return Pt{0, -x, y};
       }},
      {1, 0,
       [](double x, double y) {
         return Pt{0, -y, x};
       },
       [](double x, double y) {
         return Pt{0, y, -x};
       }},
      {1, 1,
       [](double x, double y) {
         return Pt{0, y, x};
       },
       [](double x, double y) {
         return Pt{0, y, x};
       }},
      {1, 4,
       [](double x, double y) {
         return Pt{0, -y, -x};
       },
       [](double x, double y) {
         return Pt{0, -y, -x};
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("rotation " + std::to_string(c.rotation) + " mirror " + std::to_string(c.mirror));
    ASSERT_EQ(ldmfix::write(
                  dir.file("camout.ddb"), 402, "board",
                  ldmfix::paramset({{0, 3316, double(c.rotation)}, {0, 3317, double(c.mirror)}})),
              0);
    Child run = camout("camout.ddb");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(tst_readfile(dir.file("board.drl")), drillfile(c.t));

    // The picture's box under the transform, in inches.
    Pt a = c.t(x0, y0), b = c.t(x0 + w / dpi, y0 + h / dpi);
    const double bx = std::min(a.x, b.x), by = std::min(a.y, b.y);
    const int bw = int(std::lround(std::fabs(b.x - a.x) * dpi));
    const int bh = int(std::lround(std::fabs(b.y - a.y) * dpi));
    Lit after = gerbvpicture(gerbv, {"board-l1.gbr"}, dpi, dpi, bx, by, bw, bh);
    ASSERT_FALSE(after.on.empty());
    // The unturned picture seen through the transform: each pixel's centre taken back.
    Lit expect;
    expect.w = bw, expect.h = bh;
    for (int r = 0; r < bh; ++r)
      for (int col = 0; col < bw; ++col) {
        Pt p = c.back(bx + (col + 0.5) / dpi, by + (r + 0.5) / dpi);
        int oc = int(std::floor((p.x - x0) * dpi)), orow = int(std::floor((p.y - y0) * dpi));
        expect.on.push_back(oc >= 0 && oc < w && orow >= 0 && orow < h && before.at(oc, orow));
      }
    Diff d = compare(expect, after);
    EXPECT_GT(d.lit, 1000);
    EXPECT_LE(d.differ, d.lit / 100) << d.differ << " of " << d.lit << " differ";
  }
}

// A hole without a pad (a mounting hole: a via of a padstack that holds only a drill of 3 mm)
// goes into the drill file of the unplated holes, board-npth.drl, with its own tools and file
// function; the plated holes stay in board.drl; gerbv reads both.
TEST_F(CamOut, UnplatedHolesGoIntoTheirOwnFile) {
  ASSERT_EQ(writeboard(dir.file("camout.ddb")), 0);
  ldmfix::Toks mount = ldmfix::header(-60, -60, 60, 60);
  mount.add(ldmfix::drill(0, 0, 1.5 * 37.795275590551185, 0)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(dir.file("camout.ddb"), 102, "ps_mount", mount), 0);
  ASSERT_EQ(ldmfix::write(
                dir.file("camout.ddb"), 150, "board",
                camboard::traces(ldmfix::via(false, 200, 200, 0, 0, 0, "ps_mount", false, true))),
            0);
  Child c = camout("camout.ddb");
  ASSERT_EQ(c.code, 0) << c.out;
  ASSERT_TRUE(std::filesystem::exists(dir.file("board.drl"))) << c.out;
  EXPECT_EQ(tst_readfile(dir.file("board.drl")), drillfile(unmoved));
  EXPECT_EQ(tst_readfile(dir.file("board-npth.drl")),
            "M48\n;TF.FileFunction,NonPlated,1,2,NPTH\nFMAT,2\nINCH,TZ\n;FILE_FORMAT=2:4\n"
            "T01C0.118110\n%\nT01\nX2083Y2083\nM30\n");
  expectgerbvreadsall({"board.drl", "board-npth.drl"});
}

// The demo board as the demo converts it (fremdin on demo/board.cdi): through-hole parts on
// both layers, no board outline (the work area's frame stands in) and two hole diameters 0.005
// inch apart, more than the tolerance.
TEST_F(CamOut, DemoBoard) {
  TstRun f = camboard::demoboard(dir.path());
  ASSERT_EQ(f.code, 0) << f.out;
  Child c = camout("board.ddb");
  ASSERT_EQ(c.code, 0) << c.out;
  const std::string drl = tst_readfile(dir.file("board.drl"));
  EXPECT_EQ(
      drl.substr(0, drl.find("%")),
      "M48\n;TF.FileFunction,Plated,1,2,PTH\nFMAT,2\nINCH,TZ\n;FILE_FORMAT=2:4\nT01C0.035000\n"
      "T02C0.040000\n");
  // Twenty holes, as many as flashes on each layer.
  size_t holes = 0;
  for (size_t p = drl.find("\nX"); p != std::string::npos; p = drl.find("\nX", p + 1)) holes++;
  EXPECT_EQ(holes, 20u);
  for (const char *l : {"board-l1.gbr", "board-l2.gbr"}) {
    const std::string g = tst_readfile(dir.file(l));
    size_t flashes = 0;
    for (size_t p = g.find("D03*"); p != std::string::npos; p = g.find("D03*", p + 1)) flashes++;
    EXPECT_EQ(flashes, 20u) << l;
  }
  EXPECT_NE(draws(tst_readfile(dir.file("board-outline.gbr"))).find("\nX19000Y-1000D01*"),
            std::string::npos);
  expectgerbvreadsall({"board-l1.gbr", "board-l2.gbr", "board-outline.gbr", "board.drl"});
}

// The demo board routed as lyt saves it: lyt writes the layout's parameter record with the CAM
// items it keeps, the standard line width among them at 0, which cam refuses as Gerber line
// width (0.01 to 10 mm). camout writes every file in one coordinate format all the same (Gerber
// 2.4 inch, as the drill file), so that a reader taking the drill file's format from the Gerber
// files (Excellon states none) finds the holes under the flashes: artscope reads the files back
// into a layout of one via per hole within the board's size, and gerbv reads every file.
TEST_F(CamOut, RoutedBoardWithTheRecordLytWritesKeepsOneFormat) {
  TstRun f = camboard::demoboard(dir.path());
  ASSERT_EQ(f.code, 0) << f.out;
  // Traces between the pads of the placed parts (units of 1/960 inch) and the record.
  ldmfix::Toks traces = ldmfix::line(17, 0, 12, -1, {{0, 576, 480}, {0, 960, 480}});
  traces.add(ldmfix::line(17, 1, 12, -1, {{0, 1248, 480}, {0, 1248, 1056}}));
  ASSERT_EQ(ldmfix::write(dir.file("board.ddb"), 150, "board", traces.add(ldmfix::end())), 0);
  ASSERT_EQ(ldmfix::write(dir.file("board.ddb"), 402, "board", ldmfix::paramset({{3, 3327, 0.0}})),
            0);
  Child c = camout("board.ddb");
  ASSERT_EQ(c.code, 0) << c.out;
  for (const char *g : {"board-l1.gbr", "board-l2.gbr", "board-outline.gbr"}) {
    const std::string text = tst_readfile(dir.file(g));
    EXPECT_NE(text.find("%FSLAX24Y24*%\n%MOIN*%"), std::string::npos) << g << "\n" << text;
  }
  // The outline stroked with cam's start width, 0.3 mm, not with a zero aperture.
  EXPECT_NE(tst_readfile(dir.file("board-outline.gbr")).find("C,0.011811*%"), std::string::npos);
  // Every hole lies under a flash of layer 1 written in the same integers.
  const std::string drl = tst_readfile(dir.file("board.drl"));
  const std::string l1 = draws(tst_readfile(dir.file("board-l1.gbr")));
  int holes = 0;
  for (size_t p = drl.find("\nX"); p != std::string::npos; p = drl.find("\nX", p + 1)) {
    std::string at = drl.substr(p + 1, drl.find('\n', p + 1) - p - 1);
    EXPECT_NE(l1.find("\n" + at + "D03*"), std::string::npos) << at;
    holes++;
  }
  EXPECT_EQ(holes, 20);
  EXPECT_NE(l1.find("X6000Y5000D02*\nX10000Y5000D01*"), std::string::npos) << l1;
  expectgerbvreadsall({"board-l1.gbr", "board-l2.gbr", "board-outline.gbr", "board.drl"});

  // artscope reads them back (demo program artback: the layer files, the drill file, layout
  // "board-cam" in connectivity mode); lyt's demo program lytsummary lists that layout.
  ASSERT_TRUE(tst_needprogram("artscope"));
  ASSERT_TRUE(tst_needprogram("lyt"));
  std::vector<std::string> env = tstchild::childenv(dir.path(), "board.ddb", bindir());
  Child art = spawnin(dir.path(), tst_programpath("artscope"),
                      {"*rungb*", bindir(), "board-l1.gbr", "artback", "OPK_QUIT"}, env, 120);
  ASSERT_EQ(art.code, 0) << art.out;
  EXPECT_EQ(tst_readfile(dir.file("artback.txt")),
            "board-l1.gbr: 0\nboard-l2.gbr: 0\nboard.drl: 0\nboard-cam.ddb: 0\n");
  Child lyt = tstchild::runlyt(dir.path(), "board-cam.ddb", "board-cam", "OPK_QUIT:lytsummary",
                               "board-cam.ddb", 120);
  ASSERT_EQ(lyt.code, 0) << lyt.out;
  const std::string summary = tst_readfile(dir.file("board-cam-summary.txt"));
  EXPECT_NE(summary.find("\nBauteile 0, Vias 20, "), std::string::npos) << summary;
  // The work area holds the board (the work area frame of 20 by 20 mm more than 1.8 inch).
  double w = 0, h = 0;
  size_t at = summary.find("Arbeitsbereich ");
  ASSERT_NE(at, std::string::npos) << summary;
  ASSERT_EQ(std::sscanf(summary.c_str() + at, "Arbeitsbereich %lf x %lf mm", &w, &h), 2);
  EXPECT_GT(w, 40);
  EXPECT_LT(w, 80) << summary;
  EXPECT_GT(h, 40);
  EXPECT_LT(h, 80) << summary;
}

}  // namespace
