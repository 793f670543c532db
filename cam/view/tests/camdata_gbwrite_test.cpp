// Gerber writer: goldens of fixture models under the output settings, and the round trip of
// generated draw lists (written and read back within half a file unit).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_settings.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

// Lines, arcs, a full circle, flashes of round, rectangular and thermal apertures, an undefined
// aperture and a region, all on layer 1 (2.3 inch).
const char kModel[] =
    "%AMTH*7,0,0,$1,$2,$3,45*%%ADD10C,0.010*%%ADD11R,0.05X0.06*%%ADD13TH,0.05X0.03X0.01*%\n"
    "G54D10*X0Y0D02*X100Y0D01*X100Y100D01*G03X0Y200I-100J0D01*\n"
    "G54D11*X50Y50D03*X60Y50D03*G54D13*X70Y70D03*\n"
    "G54D12*G75*X300Y0D02*G02X300Y0I-100J0D01*\n"
    "G36*X0Y0D02*X10Y0D01*X10Y10D01*G37*M02*\n";

struct WriteCase {
  const char *golden;
  void (*setup)();
  int layer;
};

const WriteCase kWrites[] = {
    {"standard.gbr", [] { cvw_set.extgerber = 0; }, 1},
    {"extended.gbr", nullptr, 1},
    {"written_format22.gbr", [] { cvw_set.plotunit = 0.10416666666666667; }, 1},
    {"written_metric34.gbr", [] { cvw_set.plotunit = cvw_formats[5].plotunit; }, 1},
    {"optimized.gbr", [] { cvw_set.optimize = 1; }, 1},
    {"quadrant.gbr", [] { cvw_set.arcmode = 1; }, 1},
    {"unusedlayer.gbr", nullptr, 5},
};

TEST(GerberWrite, GoldensOfTheFixtureModel) {
  for (const WriteCase &c : kWrites) {
    cvwfx::reset();
    ASSERT_EQ(cvwfx::gerber(kModel, 1), 1);
    ASSERT_EQ(cvw_set.extgerber, 1);
    if (c.setup) c.setup();
    tst_expectgoldentext(std::string("cam/view/tests/golden/") + c.golden,
                         cvwfx::writegerber(c.layer));
  }
}

TEST(GerberWrite, MetricOutputReadsBackWithTheSameRecords) {
  cvwfx::reset();
  cvwfx::gerber(kModel, 1);
  std::string before = cvwfx::dumpgerber();
  cvw_set.plotunit = cvw_formats[5].plotunit;
  std::string text = cvwfx::writegerber(1);
  cvwfx::reset();
  ASSERT_EQ(cvwfx::gerber(text, 1), 1);
  EXPECT_EQ(cvwfx::dumpgerber(), before);
  EXPECT_EQ(cvw_set.fmtindex, 5);
}

// The move to the origin at the start and at the end selects D10 only when the file defines
// it; a reader warns of any selected aperture the file does not define.
TEST(GerberWrite, OnlyADefinedD10IsSelected) {
  const struct {
    const char *name, *model;
    bool selected;
  } cases[] = {
      {"regions only", "%ADD11C,0.01*%G54D11*G36*X0Y0D02*X100Y0D01*X100Y100D01*G37*", false},
      {"D10 used and defined", "%ADD10C,0.01*%X0Y0D02*X100Y0D01*", true},
      {"D10 used, not defined", "X0Y0D02*X100Y0D01*", false},
      {"D10 defined, not used", "%ADD10C,0.01*%%ADD11C,0.01*%G54D11*X0Y0D03*", false},
  };
  for (const auto &c : cases) {
    for (int ext : {1, 0}) {
      cvwfx::reset();
      ASSERT_EQ(cvwfx::gerber(c.model, 1), 1) << c.name;
      cvw_set.extgerber = ext;
      const std::string out = cvwfx::writegerber(1);
      const bool start = out.find("G01*\nG54D10*\nX0Y0D02*\n") != std::string::npos;
      const bool end = out.find("X0Y0D02*\nG54D10*\nM02*\n") != std::string::npos;
      EXPECT_EQ(start, c.selected) << c.name << " " << ext << "\n" << out;
      EXPECT_EQ(end, c.selected) << c.name << " " << ext << "\n" << out;
    }
  }
}

TEST(GerberWrite, FailedOpenIsMinusOne) {
  TstDir dir("cvwgw");
  cvwfx::reset();
  EXPECT_EQ(cvw_writegerber(dir.file("no/such/dir.gbr").c_str(), 1), -1);
  EXPECT_EQ(cvw_writegerber(dir.file("ok.gbr").c_str(), 1), 0);
  // Nothing loaded: no D10 defined, none selected.
  EXPECT_EQ(tst_readfile(dir.file("ok.gbr")), "G01*\nX0Y0D02*\nG90*\nG75*\nX0Y0D02*\nM02*\n");
}

// A write that fails (here a file-size limit of 20 bytes: a full disk as the writer sees it)
// makes no file of the name and leaves an older one as it was: the output takes its name only
// when it is whole.
TEST(GerberWrite, FailedWriteLeavesTheOlderFileOrNone) {
  TstDir dir("cvwgw");
  tst_writefile(dir.file("old.gbr"), "older\n");
  TstRun r = tst_runforked(dir.path(), [&] {
    cvwfx::reset();
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{20, 20};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) std::exit(2);
    std::exit(cvw_writegerber(dir.file("new.gbr").c_str(), 1) == -1 &&
                      cvw_writegerber(dir.file("old.gbr").c_str(), 1) == -1
                  ? 0
                  : 1);
  });
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.gbr")));
  EXPECT_EQ(tst_readfile(dir.file("old.gbr")), "older\n");
}

// The blocks of a written file, each with a flag telling a parameter block ("%...%").
std::vector<std::pair<std::string, bool>> blocks(const std::string &text) {
  std::vector<std::pair<std::string, bool>> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      i++;
    } else if (text[i] == '%') {
      size_t e = text.find('%', i + 1);
      out.push_back({text.substr(i + 1, e - i - 1), true});
      i = e + 1;
    } else {
      size_t e = text.find('*', i);
      out.push_back({text.substr(i, e - i), false});
      i = e + 1;
    }
  }
  return out;
}

// Every unit the writer can state, and units it states as the nearest format readers take
// (0.1 inch and 0.01 mm as 2.2 inch and 3.3 mm, 10^-7 inch as 2.6 inch, free lengths of 1/480
// inch and 0.025 mm as 2.6 inch): the format and the unit once, before every aperture and draw;
// no D02 without a coordinate; M02 the last block. The files of the earlier form broke each rule
// (%MOIN*% twice with the format after the apertures, bare "D02*", a "*" after M02, no format
// for a unit of another step).
TEST(GerberWrite, FormatAndUnitOnceBeforeAperturesNoBareD02NothingAfterM02) {
  struct Case {
    double plotunit;
    int ab;  // the format's digits "FSLAX<ab>"
  };
  std::vector<Case> cases = {{0.10416666666666667, 22},
                             {cvw_decplotunit(0, 1), 22},
                             {cvw_decplotunit(1, 2), 33},
                             {cvw_decplotunit(0, 7), 26},
                             {0.5, 26},
                             {1 / (0.025 * CVW_MM), 26}};
  for (int fmt = 0; fmt < 8; fmt++)
    cases.push_back({cvw_formats[fmt].plotunit, fmt < 4 ? 23 + fmt : 29 + fmt});
  for (const Case &c : cases) {
    cvwfx::reset();
    ASSERT_EQ(cvwfx::gerber(kModel, 1), 1);
    cvw_set.plotunit = c.plotunit;
    auto b = blocks(cvwfx::writegerber(1));
    std::string what = "plotunit " + std::to_string(c.plotunit);
    ASSERT_GE(b.size(), 4u) << what;
    EXPECT_EQ(b[0].first, "G04 VUX CAM-View Output") << what;
    EXPECT_EQ(b[1].first, "FSLAX" + std::to_string(c.ab) + "Y" + std::to_string(c.ab) + "*")
        << what;
    EXPECT_EQ(b[2].first, c.ab >= 30 ? "MOMM*" : "MOIN*") << what;
    int units = 0;
    for (const auto &[text, param] : b) {
      units += param && (text.rfind("MO", 0) == 0 || text.rfind("FS", 0) == 0);
      EXPECT_FALSE(!param && text.find("D02") != std::string::npos &&
                   text.find_first_of("XY") == std::string::npos)
          << what << ": " << text;
    }
    EXPECT_EQ(units, 2) << what;
    EXPECT_EQ(b.back().first, "M02") << what;
  }
}

// Extended Gerber in a unit of no decimal step (a free length of 1/480 inch) read back: every
// point on the step of that unit where it puts it, within half a step of 2.6 inch; standard
// Gerber stays in the chosen unit (its format is in the aperture table).
TEST(GerberWrite, FreeLengthUnitPointsOnItsSteps) {
  const double u = 0.5, sixdec = cvw_decplotunit(0, 6);
  cvwfx::reset();
  ASSERT_EQ(cvwfx::gerber(kModel, 1), 1);
  cvw_set.plotunit = u;
  cvw_set.extgerber = 0;
  EXPECT_NE(cvwfx::writegerber(1).find("\nX48Y0D01*\n"), std::string::npos);  // 0.1 inch
  cvw_set.extgerber = 1;
  const std::string text = cvwfx::writegerber(1);
  EXPECT_NE(text.find("\nX100000Y0D01*\n"), std::string::npos) << text;
  std::vector<GeoPoint> snapped;
  auto points = [](std::vector<GeoPoint> *out) {
    for (int d = 0; d < CVW_DCODES; d++) {
      const CvwDcode &r = cvw_model.dcodes[d];
      for (int l = 0; l < r.lines.count; l++)
        for (int i = 0; i < r.linepoints[l]; i++) out->push_back(r.lines[l].pts[i]);
      for (int f = 0; f < r.flashes.count; f++) out->push_back({r.flashes[f].x, r.flashes[f].y, 0});
    }
  };
  points(&snapped);
  for (GeoPoint &p : snapped)
    p.x = (float)(std::floor(p.x * u + 0.5) / u), p.y = (float)(std::floor(p.y * u + 0.5) / u);
  cvwfx::reset();
  ASSERT_EQ(cvwfx::gerber(text, 1), 1) << text;
  EXPECT_DOUBLE_EQ(cvw_set.plotunit, sixdec);
  std::vector<GeoPoint> read;
  points(&read);
  ASSERT_EQ(read.size(), snapped.size());
  for (size_t i = 0; i < read.size(); i++) {
    EXPECT_NEAR(read[i].x, snapped[i].x, 0.5 / sixdec + 1e-4) << i;
    EXPECT_NEAR(read[i].y, snapped[i].y, 0.5 / sixdec + 1e-4) << i;
  }
}

// Files written in the earlier form (tests/golden/metric34.gbr: %MOIN*% and inch apertures first,
// %MOMM*% after the format statement; format22.gbr: no format statement, read in the 2.2 setting)
// read back as the model they were written from.
TEST(GerberWrite, FilesOfTheEarlierFormReadBackTheSame) {
  cvwfx::reset();
  ASSERT_EQ(cvwfx::gerber(kModel, 1), 1);
  const std::string model = cvwfx::dumpgerber();
  const char *src = std::getenv("VUX_SOURCE_DIR");
  const std::string dir = std::string(src ? src : ".") + "/cam/view/tests/golden/";
  for (const char *name : {"metric34.gbr", "format22.gbr"}) {
    cvwfx::reset();
    if (std::string(name) == "format22.gbr") cvw_set.plotunit = 0.10416666666666667;
    std::string text = tst_readfile(dir + name);
    ASSERT_NE(text.find("D02*\nG54D11*"), std::string::npos) << name << " is of the earlier form";
    ASSERT_EQ(cvwfx::gerber(text, 1), 1) << name;
    EXPECT_EQ(cvwfx::dumpgerber(), model) << name;
  }
}

// The records of the model as draws per D-code, in order (flashes as one point).
std::vector<cvwfx::Draw> draws() {
  std::vector<cvwfx::Draw> out;
  for (int d = 0; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    for (int l = 0; l < r.lines.count; l++)
      out.push_back({d, std::vector<GeoPoint>(r.lines[l].pts, r.lines[l].pts + r.linepoints[l])});
    for (int f = 0; f < r.flashes.count; f++)
      out.push_back({d, {GeoPoint{r.flashes[f].x, r.flashes[f].y, 0}}});
  }
  return out;
}

std::vector<cvwfx::Draw> bydcode(std::vector<cvwfx::Draw> v) {
  std::stable_sort(v.begin(), v.end(), [](const auto &a, const auto &b) {
    if (a.dcode != b.dcode) return a.dcode < b.dcode;
    return a.pts.size() > 1 && b.pts.size() == 1;  // polylines before flashes
  });
  return v;
}

// Expects equal draws within tol (internal units) point by point, types equal.
void expectsame(const std::vector<cvwfx::Draw> &a, const std::vector<cvwfx::Draw> &b, double tol,
                const std::string &what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); i++) {
    ASSERT_EQ(a[i].dcode, b[i].dcode) << what << " draw " << i;
    ASSERT_EQ(a[i].pts.size(), b[i].pts.size()) << what << " draw " << i;
    for (size_t p = 0; p < a[i].pts.size(); p++) {
      const GeoPoint &u = a[i].pts[p], &v = b[i].pts[p];
      double t = tol + 1e-6 * (std::fabs(u.x) + std::fabs(u.y));
      ASSERT_EQ(u.type, v.type) << what << " draw " << i << " point " << p;
      ASSERT_NEAR(u.x, v.x, t) << what << " draw " << i << " point " << p;
      ASSERT_NEAR(u.y, v.y, t) << what << " draw " << i << " point " << p;
    }
  }
}

TEST(GerberWrite, GeneratedDrawListsReadBackInEveryFormatArcAndOptimiseMode) {
  std::mt19937 rng(20240601);
  for (int fmt = 0; fmt < 8; fmt++)
    for (int arcmode = 0; arcmode < 2; arcmode++)
      for (int optimize = 0; optimize < 2; optimize++) {
        std::string what = "format " + std::to_string(fmt) + " arcs " + std::to_string(arcmode) +
                           " optimise " + std::to_string(optimize);
        cvwfx::reset();
        cvwfx::GenGerber g = cvwfx::gengerber(rng, 60, fmt, arcmode);
        ASSERT_EQ(cvwfx::gerber(g.text, 1), 1) << what;
        // The reader gives back the geometry the generator drew.
        expectsame(draws(), bydcode(g.draws), 0, what + " (generated)");
        std::vector<cvwfx::Draw> first = draws();
        cvw_set.optimize = optimize;
        std::string text = cvwfx::writegerber(1);
        cvwfx::reset();
        ASSERT_EQ(cvwfx::gerber(text, 1), 1) << what;
        expectsame(draws(), first, 0.5 / cvw_formats[fmt].plotunit, what + " (written)");
      }
}

}  // namespace
