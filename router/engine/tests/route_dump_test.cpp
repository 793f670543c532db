// Dumps and internal errors: the matrix window of rte_dumpmatrix, trkerr.log of the first
// internal error of a run, the write-back the fatal routine runs, and errors met during it.
#include <cmath>
#include <functional>

#include "route_fx.h"

namespace {

class RouteDump : public RouteTest {
 protected:
  // An engine with a 12 x 9 matrix on 2 layers whose cells tell their place: x * 16 + y, plus
  // 0x80 on layer 2.
  void start() {
    ASSERT_EQ(rt_start(1, 2), 0);  // 5 engine units per caller unit, cell 120
    ASSERT_EQ(rt_matrix(12, 9), 0);
    for (int l = 0; l < 2; ++l)
      for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 9; ++y) rte_cell(rte_en.m, l, x, y) = (uint8_t)(x * 16 + y + l * 0x80);
  }
};

TEST_F(RouteDump, MatrixWindows) {
  start();
  struct Case {
    double x, y;  // caller units: cell (x, y) at 24 (x, y)
    int half;
  } cases[] = {
      {5 * 24 + 1, 4 * 24 + 23.9, 2},  // inside: cell (5, 4)
      {0, 0, 3},                       // the lower left corner
      {14 * 24, 10 * 24, 4},           // beyond the upper right corner
      {-1, 4 * 24, 30},                // cell (-1, 4): the whole matrix but its last column
  };
  std::string all;
  for (const Case &c : cases) {
    ASSERT_EQ(rte_dumpmatrix(c.x, c.y, c.half, "trkmatrix.txt"), 0);
    all += tst_readfile("trkmatrix.txt") + "--\n";
  }
  tst_expectgoldentext("router/engine/tests/golden/trkmatrix.txt", all);
  // Not an engine call: nothing pending afterwards, and the matrix is not touched.
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
  EXPECT_EQ(rte_cell(rte_en.m, 1, 11, 8), (11 * 16 + 8 + 0x80) & 0xFF);
}

TEST_F(RouteDump, MatrixWindowRefusals) {
  start();
  EXPECT_EQ(rte_dumpmatrix(NAN, 0, 3, "trkmatrix.txt"), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
  EXPECT_EQ(tst_readfile("trkmatrix.txt"), "");
  EXPECT_EQ(rte_dumpmatrix(0, 0, 3, "no/such/dir/trkmatrix.txt"), -1);
  // Coordinates far outside: a window without cells.
  ASSERT_EQ(rte_dumpmatrix(1e300, -1e300, 5, "trkmatrix.txt"), 0);
  EXPECT_EQ(tst_readfile("trkmatrix.txt"),
            "Matrix size 000c,0009 (12,9) Layers 2\n"
            "Position 40000000,c0000000 (1073741824,-1073741824)\n"
            "Layer 1\n    \n\nLayer 2\n    \n\n");
  // Before the engine starts: no matrix, no layers.
  rte_testreset();
  ASSERT_EQ(rte_dumpmatrix(3, 4, 5, "trkmatrix.txt"), 0);
  EXPECT_EQ(tst_readfile("trkmatrix.txt"),
            "Matrix size 0000,0000 (0,0) Layers 0\nPosition 0000,0000 (0,0)\n");
}

TEST_F(RouteDump, FirstInternalErrorOfTheRun) {
  start();
  EXPECT_EQ(rt_frame([] { rte_fatal(1042, 3, 2, 1, 0); }), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_INTERNAL);
  EXPECT_EQ(rt_number(), 1042);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 1);
  std::string first = tst_readfile("trkerr.log");
  tst_expectgoldentext("router/engine/tests/golden/trkerr.txt", first);
  EXPECT_TRUE(fakehost().calls.empty());  // no write-back asked
  // The guard is clear again: r_term ends the error, and a later internal error of the run
  // reports its own number but leaves the file.
  ASSERT_EQ(r_term(), 0);
  start();
  EXPECT_EQ(rt_frame([] { rte_fatal(1050, 5, 5, 0, 0); }), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_INTERNAL);
  EXPECT_EQ(rt_number(), 1050);
  EXPECT_EQ(tst_readfile("trkerr.log"), first);
}

TEST_F(RouteDump, ErrorWithoutACellWritesNoFile) {
  start();
  EXPECT_EQ(rt_frame([] { rte_fatal(1240, -1, 0, 0, 0); }), -1);
  EXPECT_EQ(rt_number(), 1240);
  EXPECT_EQ(tst_readfile("trkerr.log"), "");
}

TEST_F(RouteDump, WriteBackOfAnInternalError) {
  start();
  rte_en.prog.total = 7;
  rte_en.prog.routed = 3;
  EXPECT_EQ(rt_frame([] { rte_fatal(1100, -1, 0, 0, 1); }), -1);
  EXPECT_EQ(fakehost().calls, (std::vector<std::string>{"statusline(7,3,0,0,0,-1,-4,-1,-1,-1,0,0)",
                                                        "drawbegin(1)", "drawend()"}));
  EXPECT_EQ(rt_number(), 1100);

  // An internal error met during that write-back ends it at once with the first number; a hook
  // failing during it leaves kind 5 too.
  struct Case {
    const char *what;
    std::function<void(const std::string &)> inside;
    std::string failrole;
  } cases[] = {
      {"internal error",
       [](const std::string &role) {
         if (role == "drawbegin") rte_fatal(1999, 1, 1, 0, 1);
       },
       ""},
      {"failing hook", nullptr, "drawbegin"},
      {"out of memory",
       [](const std::string &role) {
         if (role == "drawbegin") rte_nomem();
       },
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rte_testreset();
    fakehost_install();
    start();
    fakehost().inside = c.inside;
    fakehost().failrole = c.failrole;
    fakehost().failat = 1;
    EXPECT_EQ(rt_frame([] { rte_fatal(1101, -1, 0, 0, 1); }), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_INTERNAL);
    EXPECT_EQ(rt_number(), 1101);
    EXPECT_EQ(fakehost().calls.back(), "drawbegin(1)");  // drawend never came
    EXPECT_EQ(tst_readfile("trkerr.log"), "");
    fakehost().inside = nullptr;
  }
}

}  // namespace
