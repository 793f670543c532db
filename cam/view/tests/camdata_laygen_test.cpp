// Layout generation from loaded data: padstacks at holes, pad vias, the via D-code, square
// segments, kept padstacks, the board outline, listings of both modes against goldens, every
// written layout loading with the layout model's reader and passing the file check, failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <string>

#include "cvw_apt.h"
#include "cvw_fixture.h"
#include "cvw_layout.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "ddb_check.h"
#include "geo_poly.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_table.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

void aperture(int d, int type, double size) {
  CvwDcode &r = cvw_model.dcodes[d];
  r.type = type, r.xsize = r.ysize = size;
  r.shapecount = cvw_aptshape(r.shape, 0, 0, type, size, size);
}
void flash(int d, double x, double y) {
  cvw_model.dcodes[d].flashes.push(CvwFlash{(float)x, (float)y}, 100);
}
void line(int d, std::initializer_list<std::pair<double, double>> pts) {
  CvwDcode &r = cvw_model.dcodes[d];
  int i = cvw_newline(r);
  for (auto [x, y] : pts) cvw_addpoint(r.lines[i], r.linepoints[i], x, y, 0);
}

// Two signal layers flashing D-code 12 at both holes of tool 3 ((0,0) and (96,0)), a flash of
// 12 on layer 1 away from holes, a trace of round D-code 11 on layer 0 drawn as two segments and
// a square D-code 13 line; with vias set, via D-code 15 flashed in three datasets.
void board(bool vias = false) {
  cvwfx::reset(1);
  aperture(11, 1, 8);
  aperture(12, 1, 40);
  aperture(13, 2, 10);
  ASSERT_EQ(cvw_gerberregister(0, 0, "top.gbr"), 0);
  flash(12, 0, 0);
  flash(12, 96, 0);
  line(11, {{0, 0}, {0, 500}});
  line(11, {{0, 500}, {300, 500}});
  line(13, {{0, 1000}, {100, 1000}});
  if (vias) aperture(15, 1, 30), flash(15, 500, 500);
  ASSERT_EQ(cvw_gerberregister(1, 1, "bot.gbr"), 0);
  flash(12, 0, 0);
  flash(12, 96, 0);
  flash(12, 1000, 1000);
  if (vias) {
    flash(15, 600, 600);
    EXPECT_EQ(cvw_gerberregister(2, 2, "in2.gbr"), 0);
    flash(15, 700, 700);
  }
  ASSERT_GE(cvwfx::drill("T3C0.032\n%\nT3\nX0Y0\nX100Y0\nM30\n"), 0);
  cvw_boundsadd(0, 0);
  cvw_boundsadd(1000, 1000);
}

std::string listing(const std::string &file, int cls, const char *name) {
  return "== " + std::to_string(cls) + " " + name + "\n" +
         ldmfix::dump(ldmfix::readtokens(file, cls, name));
}

// The written file passes the check, and the layout loads with the model's reader.
void expectloads(const std::string &file, const char *name) {
  char report[512] = "";
  EXPECT_EQ(ddb_check(file.c_str(), 0, report, sizeof report), 0) << report;
  ldmfix::resetall();
  EXPECT_GE(ldm_loadelem(file.c_str(), 100, name, nullptr, 0, 0, 0), 0) << ddb_error.code;
  EXPECT_EQ(ldm_elem.dropped, 0);
  ldmfix::resetall();
}

class LayGen : public ::testing::Test {
 protected:
  // dumpel's listing of the written file, the element dates replaced.
  std::string dumpel() {
    if (!tst_needprogram("dumpel")) return "";
    TstRun d = tst_runprogram(dir_.path(), "dumpel", {"gen.ddb", "gen.lst"});
    EXPECT_EQ(d.code, 0) << d.out;
    static const std::regex date(R"(\(\d\d\.\d\d\.\d{4} / \d\d:\d\d:\d\d\))");
    return std::regex_replace(tst_readfile(dir_.file("gen.lst")), date, "(date)");
  }
  TstDir dir_{"camlaygen"};
  std::string file_ = dir_.file("gen.ddb");
};

TEST_F(LayGen, ConnectivityModeJoinsFlashesAtHolesIntoOnePadstack) {
  board();
  ASSERT_EQ(cvw_writelayout(file_.c_str(), "gen", 1), 0) << ddb_error.code;
  std::string all = listing(file_, 102, "stk0") + listing(file_, 150, "gen") +
                    listing(file_, 100, "gen") + listing(file_, 102, "d012l1") +
                    listing(file_, 103, "d012");
  tst_expectgoldentext("cam/view/tests/golden/laygen_connect.txt", all);
  tst_expectgoldentext("cam/view/tests/golden/laygen_connect.lst", dumpel());
  // One padstack serves both holes; the flash away from holes is a pad via of its own.
  EXPECT_TRUE(ldmfix::readtokens(file_, 102, "stk1").v.empty());
  std::vector<std::string> refs = ldmfix::readrefs(file_, 150, "gen");
  std::sort(refs.begin(), refs.end());
  EXPECT_EQ(refs, (std::vector<std::string>{"102:d012l1", "102:stk0"}));
  expectloads(file_, "gen");
}

TEST_F(LayGen, PlacementModeWritesTracesPolygonsAndVias) {
  // Via D-code 15 flashed in three datasets: only the first dataset's flashes become vias.
  board(true);
  cvw_set.viadcode = 15;
  ASSERT_EQ(cvw_writelayout(file_.c_str(), "gen", 0), 0) << ddb_error.code;
  std::string all = listing(file_, 102, "via") + listing(file_, 102, "tool3") +
                    listing(file_, 150, "gen") + listing(file_, 100, "gen");
  tst_expectgoldentext("cam/view/tests/golden/laygen_place.txt", all);
  tst_expectgoldentext("cam/view/tests/golden/laygen_place.lst", dumpel());
  expectloads(file_, "gen");
}

TEST(LayGenParts, SquareSegmentOutline) {
  GeoWork w;
  ASSERT_EQ(cvw_squareseg(&w, 0, 0, 100, 0, 10), 0);
  std::vector<std::pair<float, float>> got;
  for (int i = 0; i < w.list.count; i++) got.emplace_back(w.list.points[i].x, w.list.points[i].y);
  EXPECT_EQ(got, (std::vector<std::pair<float, float>>{
                     {-5, 5}, {-5, -5}, {95, -5}, {105, -5}, {105, 5}, {5, 5}}));
  EXPECT_EQ(geo_closepoly(&w), 0);
  geo_clearpoly(&w.list);
}

TEST_F(LayGen, ExistingPadstackOfADcodeAndLayerIsKept) {
  board();
  DdbHandle h = ddb_open(file_.c_str(), 1);
  ASSERT_GE(h, 0);
  GeoPoint sq[CVW_SHAPEMAX];
  int n = cvw_aptshape(sq, 0, 0, 2, 77, 77);
  ASSERT_EQ(cvw_wrpadstack(h, 2, 77, 77, sq, n, 0, 1, "d012l1"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  std::string before = listing(file_, 102, "d012l1");
  ASSERT_EQ(cvw_writelayout(file_.c_str(), "gen", 1), 0);
  EXPECT_EQ(listing(file_, 102, "d012l1"), before);
  EXPECT_NE(listing(file_, 102, "d012l0"), "== 102 d012l0\n");
}

TEST_F(LayGen, OverwriteCandidatesAreFound) {
  board();
  const char *cls = nullptr;
  char name[41] = "";
  EXPECT_EQ(cvw_findexisting(file_.c_str(), 1, &cls, name), 0);  // no file yet
  ASSERT_EQ(cvw_writelayout(file_.c_str(), "gen", 1), 0);
  EXPECT_EQ(cvw_findexisting(file_.c_str(), 1, &cls, name), 1);
  EXPECT_STREQ(cls, "Pad");
  EXPECT_STREQ(name, "d012");
  EXPECT_EQ(cvw_findexisting(file_.c_str(), 0, &cls, name), 0);
  ASSERT_EQ(cvw_writelayout(file_.c_str(), "gen2", 0), 0);
  EXPECT_EQ(cvw_findexisting(file_.c_str(), 0, &cls, name), 1);
  EXPECT_STREQ(name, "tool3");
  // "via" counts once the via D-code has an aperture that writes it.
  aperture(15, 1, 30);
  cvw_set.viadcode = 15;
  ASSERT_EQ(cvw_writelayout(file_.c_str(), "gen3", 0), 0);
  EXPECT_EQ(cvw_findexisting(file_.c_str(), 0, &cls, name), 1);
  EXPECT_STREQ(cls, "Pad");
  EXPECT_STREQ(name, "via");
}

TEST_F(LayGen, WriteFailureShowsTheDatabaseErrorAndKeepsWhatWasClosed) {
  board();
  ASSERT_EQ(cvw_writelayout(file_.c_str(), "gen", 0), 0);
  struct stat st {};
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  // The file may not grow beyond a few blocks more: the second layout cannot be written whole.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto prev = signal(SIGXFSZ, SIG_IGN);
  rlimit lim = old;
  lim.rlim_cur = (rlim_t)st.st_size + 2048;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  for (int i = 0; i < 400; i++) line(11, {{0, i * 2.0}, {300, i * 2.0 + 1}});
  int rc = cvw_writelayout(file_.c_str(), "other", 0);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, prev);
  EXPECT_EQ(rc, -1);
  EXPECT_NE(ddb_error.code, 0);
  EXPECT_TRUE(ldmfix::readtokens(file_, 100, "other").v.empty());
  expectloads(file_, "gen");
  // A file that cannot be created at all.
  EXPECT_EQ(cvw_writelayout(dir_.file("no/such/gen.ddb").c_str(), "gen", 0), -1);
  EXPECT_NE(ddb_error.code, 0);
}

}  // namespace
