// The plot commands: the single-parameter prompts with queued answers, the file outputs' name
// checks and failures, and a small plan written as HP-GL (fill modes 0, 1, 2), PostScript and
// the laser job, the text outputs byte for byte against tests/golden/plan_*
// (VUX_UPDATE_GOLDEN=1 rewrites them).
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ddb.h"
#include "schv_fx.h"
#include "sed_plot.h"
#include "sed_plotbmp.h"
#include "tst_child.h"
#include "vis_iact.h"

namespace {

constexpr double kMm = 37.795275590551185;

GeoPoint C(double x, double y) { return GeoPoint{float(x), float(y), GEO_PT_CORNER}; }
GeoPoint A(double x, double y, int s) {
  return GeoPoint{float(x), float(y), static_cast<signed char>(s)};
}

int g_refused = 0;
int refuse() {
  ++g_refused;
  return -1;
}

std::string slurp(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void answer(const char *text) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0), 0);
}

class CmdTest : public schvtest::SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    sed_plotdefaults();
    sed_outhost() = SedOutHost{};
    sed_outhost().refuse = refuse;
    g_refused = 0;
  }
  void TearDown() override {
    sed_outhost() = SedOutHost{};
    sed_plotdefaults();
    SchvTest::TearDown();
  }
  // A small plan: a filled rectangle, a concave area with an arc edge, lines of widths -2 and
  // 0.5 mm, a dotted line, a plain connection and a bus.
  void plan() {
    sed_elem.cls = SED_CLASS_PLAN;
    sed_elem.hdr = SedHeader{0, 0, 60 * kMm, 30 * kMm, 0, 0, 1, "", 0};
    sch::node(sch::poly(SED_POLY_AREA,
                        {C(kMm, kMm), C(10 * kMm, kMm), C(10 * kMm, 5 * kMm), C(kMm, 5 * kMm)}));
    sch::node(sch::poly(SED_POLY_AREA, {C(20 * kMm, kMm), C(30 * kMm, kMm), C(30 * kMm, 9 * kMm),
                                        A(25 * kMm, 9 * kMm, GEO_PT_CW), C(20 * kMm, 9 * kMm)}));
    int l1 = sch::poly(SED_POLY_LINE, {C(kMm, 20 * kMm), C(20 * kMm, 20 * kMm)});
    static_cast<SedPoly *>(sed_objrec(l1, SED_OBJ_POLY))->width = -2;
    sch::node(l1);
    int l2 = sch::poly(SED_POLY_LINE, {C(kMm, 25 * kMm), C(20 * kMm, 28 * kMm)});
    static_cast<SedPoly *>(sed_objrec(l2, SED_OBJ_POLY))->width = float(0.5 * kMm);
    sch::node(l2);
    sch::node(sch::poly(SED_POLY_DOTLINE, {C(40 * kMm, 2 * kMm), C(58 * kMm, 2 * kMm)}));
    sch::node(sch::line(0, 100, {{100, 200}, {200, 300, 1}}));
  }
  void golden(const std::string &name, const std::string &got) {
    std::string file = std::string(VUX_GOLDEN_DIR) + "/" + name;
    if (getenv("VUX_UPDATE_GOLDEN")) {
      std::ofstream(file, std::ios::binary) << got;
      return;
    }
    EXPECT_TRUE(slurp(file) == got) << name << " differs from the golden; got:\n" << got;
  }
};

TEST_F(CmdTest, PenWidthSpeedAndScalePrompts) {
  struct Case {
    int (*cmd)();
    const char *answer;
    int rc;
    double SedPlotParam::*field;
    double want;
  } cases[] = {
      {sed_askpenwidth, "0.009", -1, nullptr, 0},
      {sed_askpenwidth, "10.5", -1, nullptr, 0},
      {sed_askpenwidth, "5", 0, nullptr, 5 * kMm},
      {sed_askplotspeed, "S", 0, &SedPlotParam::speed, -1},
      {sed_askplotspeed, "12.5", 0, &SedPlotParam::speed, 12.5},
      {sed_askplotspeed, "100", -1, &SedPlotParam::speed, -1},
      {sed_askplotspeed, "x", -1, &SedPlotParam::speed, -1},
      {sed_askplotscale, "0.05", -1, &SedPlotParam::scale, 1},
      {sed_askplotscale, "2.5", 0, &SedPlotParam::scale, 2.5},
  };
  for (const Case &c : cases) {
    sed_plotdefaults();
    vis_msgline.text[0] = 0;
    answer(c.answer);
    EXPECT_EQ(c.cmd(), c.rc) << c.answer;
    double got = c.field ? sed_plotparam().*c.field : sed_plotparam().penwidth;
    double want = c.rc == 0 || c.field ? c.want : SED_PENDEF;
    EXPECT_NEAR(got, want, 1e-6) << c.answer;
    if (c.rc) {
      EXPECT_STREQ(vis_msgline.text, "Ungueltiger numerischer Wert!") << c.answer;
    }
    vis_clriactqueue();
  }
}

TEST_F(CmdTest, OutputNamesAndFailures) {
  // No element: refused through the editor.
  sed_elem.cls = -1;
  EXPECT_EQ(sed_plotps(), -1);
  EXPECT_EQ(g_refused, 1);
  plan();
  // Design database names: by extension in any case, and by contents under another name.
  std::string bak = path("plans.bak");
  DdbHandle h = ddb_open(bak.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_close(h), 0);
  for (std::string chan : {path("x.DDB"), bak}) {
    std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", chan.c_str());
    vis_msgline.text[0] = 0;
    EXPECT_EQ(sed_plotlaser(), -1) << chan;
    EXPECT_STREQ(vis_msgline.text, "Ungueltiger Ausgabedateiname!") << chan;
  }
  EXPECT_EQ(ddb_open(bak.c_str(), 0) >= 0, true);  // the database is untouched
  ddb_reset();
  // The channel prompt.
  answer("chan.ps");
  EXPECT_EQ(sed_askplotfile(), 0);
  EXPECT_STREQ(sed_plotparam().channel, "chan.ps");
  // An empty channel asks for the name.
  sed_plotparam().channel[0] = 0;
  answer(path("asked.ps").c_str());
  EXPECT_EQ(sed_plotps(), 0);
  EXPECT_EQ(sed_plotparam().lastfile, path("asked.ps"));
  EXPECT_NE(std::string(vis_msgline.text).find("Postscript Ausgabe auf"), std::string::npos);
  // A full disk: the write failure, not the success.
  std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "/dev/full");
  EXPECT_EQ(sed_plotps(), -1);
  EXPECT_STREQ(vis_msgline.text, "Schreiben der ASCII-Datei '/dev/full' fehlgeschlagen!");
  EXPECT_EQ(sed_plotparam().lastfile, path("asked.ps"));
}

TEST_F(CmdTest, PlanGoldens) {
  plan();
  struct Case {
    const char *golden;
    int type, fill;
    double speed;
  } cases[] = {
      {"plan_fill0.hpgl", 0, 0, -1},
      {"plan_fill1.hpgl", 0, 1, 10},
      {"plan_fill2.hpgl", 0, 2, -1},
      {"plan.ps", 1, 1, -1},
  };
  for (const Case &c : cases) {
    std::string out = path(c.golden);
    std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", out.c_str());
    sed_plotparam().hpglfill = c.fill;
    sed_plotparam().speed = c.speed;
    if (c.type == 0) answer("3");
    ASSERT_EQ(c.type == 0 ? sed_plothpgl() : sed_plotps(), 0) << c.golden;
    golden(c.golden, slurp(out));
  }
  // The laser job: mode 0600, framing, and the areas on the page.
  std::string pcl = path("plan.pcl");
  std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", pcl.c_str());
  ASSERT_EQ(sed_plotlaser(), 0);
  EXPECT_NE(std::string(vis_msgline.text).find("(Massstab 1:"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(pcl.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string job = slurp(pcl);
  const size_t prefix = 58, row = 12 + 144;
  ASSERT_EQ(job.size(), prefix + 1600 * row + 3);
  // The filled rectangle (1..10 mm, 1..5 mm) at factor 1600 / 60 mm: row of x = 5 mm.
  double f = 1600 / (60 * kMm + 0.01);
  int r = int(std::floor(5 * kMm * f + 0.5)), p = int(std::floor(3 * kMm * f + 0.5));
  unsigned char byte =
      static_cast<unsigned char>(job[prefix + size_t(r) * row + 12 + size_t(p / 8)]);
  EXPECT_TRUE(byte & (128 >> (p % 8)));
  // Nothing beyond the window's height (30 mm) on that row.
  int beyond = int(std::floor(31 * kMm * f + 0.5));
  EXPECT_EQ(job[prefix + size_t(r) * row + 12 + size_t(beyond / 8)], 0);
}

// Oracles: ghostscript's bounding box of the plan's PostScript (0.075 points per unit) and
// hp2xx reading the HP-GL files without a complaint.
TEST_F(CmdTest, PeersReadThePlots) {
  plan();
  std::string ps = path("plan.ps");
  std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", ps.c_str());
  ASSERT_EQ(sed_plotps(), 0);
  tstchild::Child gs = tstchild::spawnin(
      dir_, "/usr/bin/gs", {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=bbox", ps}, {}, 60);
  ASSERT_EQ(gs.code, 0) << gs.out;
  double x0, y0, x1, y1;
  size_t at = gs.out.find("%%HiResBoundingBox:");
  ASSERT_NE(at, std::string::npos) << gs.out;
  ASSERT_EQ(
      std::sscanf(gs.out.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1),
      4);
  // Left: the 0.5 mm line's round cap at 1 mm; bottom: the rectangle at 1 mm; right: the dotted
  // line's cap (pen 0.3 mm) at 58 mm; top: the 0.5 mm line's end at 28 mm.
  const double pt = 0.075;
  EXPECT_NEAR(x0, 0.75 * kMm * pt, 1);
  EXPECT_NEAR(y0, 1 * kMm * pt, 1);
  EXPECT_NEAR(x1, 58.15 * kMm * pt, 1);
  EXPECT_NEAR(y1, 28.25 * kMm * pt, 1);
  for (int fill : {0, 1, 2}) {
    std::string hp = path("plan" + std::to_string(fill) + ".hpgl");
    std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", hp.c_str());
    sed_plotparam().hpglfill = fill;
    answer("1");
    ASSERT_EQ(sed_plothpgl(), 0);
    tstchild::Child r = tstchild::spawnin(dir_, "/usr/bin/hp2xx",
                                          {"-m", "pbm", "-f", path("plan.pbm"), hp}, {}, 60);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("nknown"), std::string::npos) << r.out;
    // A dot is a pen-down move to where the pen is, which hp2xx notes as a zero length line.
    std::string notes = r.out;
    for (size_t z; (z = notes.find("Warning: Zero line segment length")) != std::string::npos;)
      notes.erase(z, 9);
    EXPECT_EQ(notes.find("arning"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("HPGL command(s) ignored: 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Unexpected event(s):  0\n"), std::string::npos) << r.out;
    // The range of the drawn coordinates, 1021.08 units an inch: the rectangle's lower left
    // corner at (1, 1) mm, the dotted line's end at 58 mm, the 0.5 mm line's end at 28 mm; in
    // fill mode 2 that line is outlined, a quarter millimetre wider.
    int hx0, hy0, hx1, hy1;
    size_t at = r.out.find("Coordinate range:");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "Coordinate range: (%d, %d) ... (%d, %d)", &hx0, &hy0,
                          &hx1, &hy1),
              4);
    const double unit = kMm * 1.063625;
    const double wide = fill == 2 ? 0.25 : 0;
    EXPECT_NEAR(hx0, (1 - wide) * unit, 1);
    EXPECT_NEAR(hy0, 1 * unit, 1);
    EXPECT_NEAR(hx1, 58 * unit, 1);
    EXPECT_NEAR(hy1, (28 + wide) * unit, 1);
  }
}

}  // namespace

namespace {

// A strict reader of the laser job (test only: Debian's ghostscript reads no PCL): the job's
// fixed prefix, then per page row "ESC*r1A ESC*b144W" and its 144 bytes, then form feed and
// reset; anything else fails. The bits come out as rows of pixels (1 set).
bool pcldecode(const std::string &job, std::vector<std::vector<char>> *rows) {
  static const std::string prefix =
      "\033E\033&l0O\033&l1X\033&l1H\033*t150R\033&l0.16C\033&k0.4H\033&l0E\033&a0L\033&a112r0C";
  static const std::string rowhead = "\033*r1A\033*b144W", suffix = "\014\033E";
  if (job.compare(0, prefix.size(), prefix) != 0) return false;
  size_t at = prefix.size();
  rows->clear();
  while (job.compare(at, rowhead.size(), rowhead) == 0) {
    at += rowhead.size();
    if (job.size() < at + 144) return false;
    std::vector<char> r(1152);
    for (int p = 0; p < 1152; ++p) r[size_t(p)] = (job[at + size_t(p / 8)] >> (7 - p % 8)) & 1;
    rows->push_back(std::move(r));
    at += 144;
  }
  return job.size() == at + suffix.size() && job.compare(at, suffix.size(), suffix) == 0;
}

// A raw PBM (P4) picture: width, height and its pixels by row from the top (1 black).
bool pbmread(const std::string &data, int *w, int *h, std::vector<std::vector<char>> *px) {
  std::istringstream in(data);
  std::string magic;
  if (!(in >> magic) || magic != "P4") return false;
  while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');  // comment lines
  if (!(in >> *w >> *h) || *w <= 0 || *h <= 0) return false;
  in.get();
  const int stride = (*w + 7) / 8;
  px->assign(size_t(*h), std::vector<char>(size_t(*w)));
  for (int y = 0; y < *h; ++y) {
    std::string row(size_t(stride), '\0');
    if (!in.read(row.data(), stride)) return false;
    for (int x = 0; x < *w; ++x)
      (*px)[size_t(y)][size_t(x)] = (row[size_t(x / 8)] >> (7 - x % 8)) & 1;
  }
  return true;
}

// Writes the loaded element as a laser job into the file pcl and reads it back: the page's
// rows and the scale the output reports.
void laserpage(const std::string &pcl, std::vector<std::vector<char>> *page, double *scale) {
  std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", pcl.c_str());
  ASSERT_EQ(sed_plotlaser(), 0);
  const char *m = std::strstr(vis_msgline.text, "(Massstab 1:");
  ASSERT_TRUE(m && std::sscanf(m, "(Massstab 1:%lf)", scale) == 1) << vis_msgline.text;
  ASSERT_TRUE(pcldecode(slurp(pcl), page));
  ASSERT_EQ(page->size(), 1600u);
}

// The laser job of the plan, plain and rotated, against tests/golden/plan_pcl.txt: the reader
// above takes only the job's fixed framing, so its page rows (as runs of set pixels, rows
// without any left out) stand for the job byte for byte.
TEST_F(CmdTest, LaserJobGolden) {
  plan();
  std::string text;
  for (int rotation : {0, 1}) {
    sed_plotparam().rotation = rotation;
    double scale = 0;
    std::vector<std::vector<char>> page;
    ASSERT_NO_FATAL_FAILURE(laserpage(path("plan.pcl"), &page, &scale));
    text += "rotation " + std::to_string(rotation) + "\n";
    for (size_t r = 0; r < page.size(); ++r) {
      std::string runs;
      for (int p = 0; p < 1152;) {
        if (!page[r][size_t(p)]) {
          ++p;
          continue;
        }
        int from = p;
        while (p < 1152 && page[r][size_t(p)]) ++p;
        runs += " " + std::to_string(from) + "-" + std::to_string(p - 1);
      }
      if (!runs.empty()) text += std::to_string(r) + ":" + runs + "\n";
    }
  }
  golden("plan_pcl.txt", text);
}

// The laser job against ghostscript's rendering of the same plan's PostScript at the laser's
// reported scale (150 dpi times the scale), plain and rotated: the page's rows run along the
// picture's x, its pixels along y from the bottom. Ghostscript sets every pixel a shape touches,
// the page rounds corners to pixels, so the two differ along the shapes' edges: the edges are a
// small share of what is set, and a differing pixel has a set pixel of the other picture next
// to it. Arcs keep their sense on the page (an area's concave arc stays concave).
TEST_F(CmdTest, LaserJobMatchesGhostscriptsPage) {
  plan();
  for (int rotation : {0, 1}) {
    SCOPED_TRACE(rotation);
    sed_plotparam().rotation = rotation;
    std::string ps = path("plan.ps"), pcl = path("plan.pcl"), pbm = path("plan.pbm");
    std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", ps.c_str());
    ASSERT_EQ(sed_plotps(), 0);
    double scale = 0;
    std::vector<std::vector<char>> page;
    ASSERT_NO_FATAL_FAILURE(laserpage(pcl, &page, &scale));
    const double dpi = 150 * scale;
    char width[48], height[48], res[32];
    std::snprintf(width, sizeof width, "-dDEVICEWIDTHPOINTS=%.4f", 1600 * 72 / dpi);
    std::snprintf(height, sizeof height, "-dDEVICEHEIGHTPOINTS=%.4f", 1152 * 72 / dpi);
    std::snprintf(res, sizeof res, "-r%.6f", dpi);
    tstchild::Child gs =
        tstchild::spawnin(dir_, "/usr/bin/gs",
                          {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pbmraw", res, width,
                           height, "-dFIXEDMEDIA", "-sOutputFile=" + pbm, ps},
                          {}, 60);
    ASSERT_EQ(gs.code, 0) << gs.out;
    int w = 0, h = 0;
    std::vector<std::vector<char>> pic;
    ASSERT_TRUE(pbmread(slurp(pbm), &w, &h, &pic));
    ASSERT_GE(w, 1600);
    ASSERT_GE(h, 1152);
    auto ours = [&](int r, int p) {
      return r >= 0 && r < 1600 && p >= 0 && p < 1152 && page[size_t(r)][size_t(p)];
    };
    auto theirs = [&](int r, int p) {
      return r >= 0 && r < w && p >= 0 && p < h && pic[size_t(h - 1 - p)][size_t(r)];
    };
    auto near = [](auto &&set, int r, int p) {
      for (int dr = -1; dr <= 1; ++dr)
        for (int dp = -1; dp <= 1; ++dp)
          if (set(r + dr, p + dp)) return true;
      return false;
    };
    long set = 0, differ = 0, far = 0;
    for (int r = 0; r < 1600; ++r)
      for (int p = 0; p < 1152; ++p) {
        bool a = ours(r, p), b = theirs(r, p);
        set += a;
        if (a == b) continue;
        ++differ;
        if (!(a ? near(theirs, r, p) : near(ours, r, p))) ++far;
      }
    EXPECT_GT(set, 30000);
    EXPECT_LT(differ, set / 10);
    // Away from the edges the two differ in a few pixels only, where ghostscript's
    // any-part-of-a-pixel rule and the page's rounded corners part by two pixels.
    EXPECT_LT(far, set / 500) << differ << " pixels differ";
  }
}

// hp2xx's true-size picture of the hatched HP-GL against the laser page of the same plan: with
// the plot's pen width and the page's scale (hp2xx takes 1016 units an inch, the plot writes
// 1021.08), the hatch strokes cover the filled areas as the page fills them. Only the areas'
// boxes count (hp2xx draws lines with the one pen width, the page with each line's own). The
// pictures are aligned on the rectangle's middle. The pen's strokes reach half a pen width
// beyond the area's outline, and hp2xx ends a stroke square where a pen ends it round, half a
// pen short: a pixel of the area farther inside than a pen width and a pixel that hp2xx leaves
// empty is a hole in the hatching, one that hp2xx sets farther than half a pen width and a
// pixel from the area is a stroke outside it.
TEST_F(CmdTest, HpglHatchingCoversTheAreasAsThePage) {
  plan();
  double scale = 0;
  std::vector<std::vector<char>> page;
  ASSERT_NO_FATAL_FAILURE(laserpage(path("plan.pcl"), &page, &scale));
  const double pxmm = 150 * scale / 25.4;  // page pixels a millimetre
  auto ours = [&](int r, int p) {
    return r >= 0 && r < int(page.size()) && p >= 0 && p < 1152 && page[size_t(r)][size_t(p)];
  };
  // The areas' boxes in millimetres (the rectangle, the concave area), widened by a millimetre.
  const double boxes[2][4] = {{0, 0, 11, 6}, {19, 0, 31, 10}};
  char pens[16];
  std::snprintf(pens, sizeof pens, "%d", int(std::lround(SED_PENDEF / kMm * 10)));
  const int dpi = int(std::lround(150 * scale * 1016 / 1021.08));
  const int reach = int(std::ceil(SED_PENDEF / kMm * pxmm / 2)) + 1, deep = 2 * reach - 1;
  for (int fill : {1, 2}) {
    SCOPED_TRACE(fill);
    std::string hp = path("plan.hpgl"), pbm = path("hpgl.pbm");
    std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", hp.c_str());
    sed_plotparam().hpglfill = fill;
    answer("1");
    ASSERT_EQ(sed_plothpgl(), 0);
    tstchild::Child r = tstchild::spawnin(
        dir_, "/usr/bin/hp2xx",
        {"-q", "-t", "-m", "pbm", "-d", std::to_string(dpi), "-p", pens, "-f", pbm, hp}, {}, 60);
    ASSERT_EQ(r.code, 0) << r.out;
    int w = 0, h = 0;
    std::vector<std::vector<char>> pic;
    ASSERT_TRUE(pbmread(slurp(pbm), &w, &h, &pic));
    auto theirsat = [&](int x, int y) {  // x from the left, y from the bottom
      return x >= 0 && x < w && y >= 0 && y < h && pic[size_t(h - 1 - y)][size_t(x)];
    };
    // The rectangle's middle in each picture (twice, in pixels), from the set pixels of its box.
    auto middle = [&](auto &&set, int *mx, int *my) {
      int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
      for (int x = 0; x < 11 * pxmm; ++x)
        for (int y = 0; y < 6 * pxmm; ++y)
          if (set(x, y))
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      *mx = x0 + x1, *my = y0 + y1;
      return x0 <= x1;
    };
    int omx, omy, tmx, tmy;
    ASSERT_TRUE(middle(ours, &omx, &omy));
    ASSERT_TRUE(middle(theirsat, &tmx, &tmy));
    const int sx = (tmx - omx) / 2, sy = (tmy - omy) / 2;
    auto theirs = [&](int r, int p) { return theirsat(r + sx, p + sy); };
    // Within d pixels of (r, p): any pixel set, every pixel set.
    auto around = [&](auto &&set, int r, int p, int d, bool every) {
      for (int dr = -d; dr <= d; ++dr)
        for (int dp = -d; dp <= d; ++dp)
          if (set(r + dr, p + dp) != every) return !every;
      return every;
    };
    long apart = 0, set = 0;
    for (const auto &b : boxes)
      for (int r = int(b[0] * pxmm); r < int(b[2] * pxmm); ++r)
        for (int p = int(b[1] * pxmm); p < int(b[3] * pxmm); ++p) {
          bool a = ours(r, p), t = theirs(r, p);
          set += a;
          if (a && !t && around(ours, r, p, deep, true)) ++apart;     // a hole inside the area
          if (t && !a && !around(ours, r, p, reach, false)) ++apart;  // a stroke outside it
        }
    EXPECT_GT(set, 20000);
    EXPECT_LT(apart, set / 5000) << "pixels of the areas apart";
  }
}

}  // namespace
