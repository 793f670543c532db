// Oracles: the generated Gerber and Excellon data read back as the geometry the generator drew,
// and gerbv (Debian package gerbv): it reads every file our writers produce without an error,
// its picture of our output equals its picture of the file we read within a small share of
// pixels, and its example set (read in place, never copied) loads in our readers without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cvw_apt.h"
#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_gerbv.h"
#include "cvw_settings.h"
#include "tst_files.h"

namespace {

using cvwgv::differing;
using cvwgv::havegerbv;
constexpr const char *kExamples = "/usr/share/doc/gerbv/examples";

// gerbv's picture of a file (cvw_gerbv.h), expected to succeed without a word.
std::vector<uint32_t> picture(const std::string &file, std::string *err) {
  std::vector<uint32_t> px = cvwgv::picture(file, err);
  EXPECT_EQ(px.size(), size_t(cvwgv::kSize * cvwgv::kSize)) << file << ": " << *err;
  return px;
}

// The bound of differing pixels: our output rounds every point to a file unit (at most half a
// unit, 0.05 pixel at 2.3 inch and 100 dpi), which can move an edge pixel to the other side of a
// pixel boundary; 0.1% of the pixels is more than the edge pixels of the few points so rounded
// (the files written from generated data on the file grid give identical pictures today).
constexpr double kBound = 0.001;

TEST(Gerbv, OurGerberOutputDrawsLikeTheFileWeRead) {
  if (!havegerbv()) GTEST_SKIP() << "gerbv not installed";
  TstDir dir("cvwgv");
  std::mt19937 rng(11);
  const struct {
    int fmt, arcmode, optimize;
  } cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 0, 1}, {3, 0, 0}, {5, 0, 0}, {6, 1, 1}};
  for (const auto &c : cases) {
    std::string what = "format " + std::to_string(c.fmt) + " arcs " + std::to_string(c.arcmode);
    cvwfx::reset();
    cvwfx::GenGerber g = cvwfx::gengerber(rng, 150, c.fmt, c.arcmode);
    std::string in = dir.file("in.gbr"), out = dir.file("out.gbr");
    tst_writefile(in, g.text);
    ASSERT_EQ(cvw_gerberopen(1, in.c_str(), 1), 0) << what;
    cvw_set.optimize = c.optimize;
    ASSERT_EQ(cvw_writegerber(out.c_str(), 1), 0) << what;
    std::string err1, err2;
    std::vector<uint32_t> a = picture(in, &err1), b = picture(out, &err2);
    EXPECT_EQ(err1, "") << what;
    EXPECT_EQ(err2, "") << what;
    double lit, d = differing(a, b, &lit);
    EXPECT_GT(lit, 0.005) << what;
    EXPECT_LT(d, kBound) << what << ": " << d;
  }
}

TEST(Gerbv, OurDrillOutputDrawsLikeTheFileWeRead) {
  if (!havegerbv()) GTEST_SKIP() << "gerbv not installed";
  TstDir dir("cvwgv");
  std::mt19937 rng(12);
  cvwfx::reset();
  // gerbv reads an inch drill file that names no format as 2.4: the settings of format 1.
  cvw_set.fmtindex = 1;
  cvw_set.plotunit = cvw_set.drlplotunit = cvw_formats[1].plotunit;
  std::vector<cvwfx::GenHole> holes;
  std::string in = dir.file("in.drl"), out = dir.file("out.drl");
  tst_writefile(in, cvwfx::genexcellon(rng, 300, &holes, true));
  ASSERT_EQ(cvw_drillload(in.c_str(), 0, 1), 1);
  ASSERT_EQ(cvw_writeexcellon(out.c_str(), 0, 1, 0), 0);
  std::string err1, err2;
  std::vector<uint32_t> a = picture(in, &err1), b = picture(out, &err2);
  EXPECT_EQ(err1, "");
  // The header line "/" that ends the tool list is written as the format has it; gerbv names it
  // as an unknown header word, and that is all it has to say.
  std::string known;
  for (const char *line : {"Undefined code '/' (0x2f) found in header at line 5",
                           "Unrecognised string \"/\" in header at line 5"})
    if (err2.find(line) != std::string::npos) known += line;
  size_t lines = std::count(err2.begin(), err2.end(), '\n');
  EXPECT_EQ(known.size(), err2.empty()
                              ? 0u
                              : std::strlen("Undefined code '/' (0x2f) found in header at line "
                                            "5Unrecognised string \"/\" in header at line 5"))
      << err2;
  EXPECT_LE(lines, 4u) << err2;
  double lit, d = differing(a, b, &lit);
  EXPECT_GT(lit, 0.01);
  EXPECT_LT(d, kBound) << d;
}

TEST(GerbvOracle, GeneratedExcellonReadsBackAsItsHoles) {
  for (bool inch : {false, true}) {
    std::mt19937 rng(inch ? 5 : 6);
    cvwfx::reset();
    cvw_set.plotunit = cvw_formats[1].plotunit;
    cvw_set.fmtindex = 1;
    std::vector<cvwfx::GenHole> holes;
    ASSERT_EQ(cvwfx::drill(cvwfx::genexcellon(rng, 500, &holes, inch)), 1);
    std::vector<cvwfx::GenHole> got;
    for (int t = 0; t < cvw_model.tools.count; t++)
      for (int h = 0; h < cvw_model.tools[t]->holes.count; h++)
        got.push_back({cvw_model.tools[t]->diameter, cvw_model.tools[t]->holes[h].x,
                       cvw_model.tools[t]->holes[h].y});
    ASSERT_EQ(got.size(), holes.size());
    auto key = [](const cvwfx::GenHole &a, const cvwfx::GenHole &b) {
      return std::tie(a.dia, a.x, a.y) < std::tie(b.dia, b.x, b.y);
    };
    std::sort(holes.begin(), holes.end(), key);
    std::sort(got.begin(), got.end(), key);
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_NEAR(got[i].dia, holes[i].dia, inch ? 0.05 : 1e-9);  // 4 inch decimals
      EXPECT_EQ((float)got[i].x, (float)holes[i].x);
      EXPECT_EQ((float)got[i].y, (float)holes[i].y);
    }
  }
}

TEST(Gerbv, ExampleSetLoadsInOurReaders) {
  if (!std::filesystem::is_directory(kExamples)) GTEST_SKIP() << "gerbv examples not installed";
  int files = 0;
  for (const auto &e : std::filesystem::recursive_directory_iterator(kExamples)) {
    if (!e.is_regular_file()) continue;
    std::string path = e.path().string();
    files++;
    cvwfx::reset(1);
    int r = cvw_gerberopen(1, path.c_str(), 1);
    // Gerber files load; the others of the set (texts, pictures, drill data, some of them under
    // a Gerber name) are reported as not readable.
    const std::string ext = e.path().extension().string();
    const bool gerber = (ext == ".gbr" || ext == ".gbx" || ext == ".grb" || ext == ".ger") &&
                        tst_readfile(path).rfind("M48", 0) != 0;
    if (gerber) {
      EXPECT_EQ(r, 0) << path;
    }
    if (r != 0) {
      EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei '" + path + "' Dateilesefehler!");
    }
    EXPECT_EQ(cvw_model.dcodes[10].linestart.count, 1) << path;
    cvwfx::reset(1);
    r = cvw_drillload(path.c_str(), 0, 1);
    EXPECT_TRUE(r == 1 || r == -1) << path;
    cvwfx::reset(1);
    EXPECT_EQ(cvw_aptfile(path.c_str()), 0) << path;
  }
  EXPECT_GT(files, 50);
}

}  // namespace
