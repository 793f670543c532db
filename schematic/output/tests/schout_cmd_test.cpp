// The plot commands: the single-parameter prompts with queued answers, the file outputs' name
// checks and failures, and a small plan written as HP-GL (fill modes 0, 1, 2), PostScript and
// the laser job, the text outputs byte for byte against tests/golden/plan_*.txt
// (VUX_UPDATE_GOLDEN=1 rewrites them).
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "ddb.h"
#include "lyt_childfx.h"
#include "schv_fx.h"
#include "sed_plot.h"
#include "sed_plotbmp.h"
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
  lyttest::Child gs = lyttest::spawnin(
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
    lyttest::Child r = lyttest::spawnin(dir_, "/usr/bin/hp2xx",
                                        {"-q", "-m", "pbm", "-f", path("plan.pbm"), hp}, {}, 60);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("nknown"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("arning"), std::string::npos) << r.out;
  }
}

}  // namespace
