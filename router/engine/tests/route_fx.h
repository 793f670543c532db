// Fixture of the router engine's tests: a fresh engine and recording host per test, an engine
// started as the layout editor starts it, internal operations run inside a call's frame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "route_fakehost.h"
#include "route_frame.h"
#include "rte_api.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "tst_files.h"

// The layout editor's unit: 1/960 inch (5 engine units at grid ratio 1).
inline constexpr double RT_UNIT = 1.0 / 960;

// rt_start: r_init with the layout editor's unit, grid code, clearance 8 and width 12 (caller
// units: 40 and 60 engine units) and the layers; 0 or -1.
inline int rt_start(int grid = 1, int layers = 2, int sidegrids = 0, int blocks = 0,
                    int groups = 0) {
  return r_init(RT_UNIT, grid, 8, 12, layers, 0, nullptr, 0, sidegrids, blocks, groups);
}

// rt_matrix: a started engine's matrix of W x H cells (all free).
inline int rt_matrix(int W, int H) {
  return rt_frame([&] { rte_matrixalloc(W, H); });
}

// rt_cells: the pattern cells of a square of (2 half + 1)^2 cells around the footprint's cell
// on each of the layer offsets 0 .. layers - 1, with the flags.
inline std::vector<RtePatternCell> rt_cells(int half, int layers = 1, uint8_t flags = 0) {
  std::vector<RtePatternCell> v;
  for (int l = 0; l < layers; ++l)
    for (int dx = -half; dx <= half; ++dx)
      for (int dy = -half; dy <= half; ++dy) v.push_back({dx, dy, 0, (uint8_t)l, flags});
  return v;
}

// rt_footprint: a footprint of mode 0 with its own pattern of the cells, stack origin offset
// (dx, dy), pad stack ps (-1 none). Index, or -1 when it unwound.
inline int rt_footprint(const std::vector<RtePatternCell> &cells, float dx = 0, float dy = 0,
                        int ps = -1, float angle = 0, int mirror = -1) {
  int fp = -1;
  rt_frame([&] {
    int p = rte_patternnew(cells.data(), (int)cells.size());
    fp = rte_footprintnew(RteFootprint{dx, dy, angle, 0, mirror, ps, p, 0});
  });
  return fp;
}

// rt_square: the polygon buffer as the box (x0, y0) .. (x1, y1) in caller units.
inline void rt_square(double x0, double y0, double x1, double y1) {
  r_clrpoly();
  r_polypoint(x0, y0, 0), r_polypoint(x1, y0, 0);
  r_polypoint(x1, y1, 0), r_polypoint(x0, y1, 0);
}

// rt_viaboard: a started engine (cell 120) with a board of 1000 x 800 caller units and the
// through-hole via stack 2 (via type 0: a square of half size 25 engine units on both layers),
// in the via stack state. 0, or -1 when a call failed.
inline int rt_viaboard() {
  if (rt_start(1, 2) != 0) return -1;
  rt_square(0, 0, 1000, 800);
  if (r_border() != 0 || r_padstack(2, 0, 0, 4) != 0 || r_stdpad(2, -1, 1, 5) != 0) return -1;
  return r_viastack(2);
}

// rt_pinboard: a board (cell 120; via phase 60, half a cell) of w x h caller units (default
// 1000 x 800) with the through-hole via stack 2 (via type 0) and two pins of net 5 (pad stack
// 1: a square of the half size on layer 0) at (x1, y1) and (x2, y2) (default (200, 200) and
// (800, 600)), their connection stored, in the run state. The net's index, or -1 when a call
// failed.
inline int rt_pinboard(double w = 1000, double h = 800, double x1 = 200, double y1 = 200,
                       double x2 = 800, double y2 = 600, double half = 10) {
  if (rt_start(1, 2) != 0) return -1;
  rt_square(0, 0, w, h);
  if (r_border() != 0 || r_padstack(1, 0, 0, 0) != 0 || r_stdpad(1, 0, 1, half) != 0 ||
      r_padstack(2, 0, 0, 4) != 0 || r_stdpad(2, -1, 1, 5) != 0 || r_viastack(2) != 0 ||
      r_plcpin(1, 0, -1, x1, y1, 0, 0, -1, 1, 12, 0, 0) != 0 ||
      r_plcpin(2, 0, -1, x2, y2, 0, 0, -1, 1, 12, 0, 0) != 0)
    return -1;
  const int keys[2] = {1, 2};
  if (r_storecon(5, 0, 2, keys, 0, nullptr, 0, nullptr) != 0 || r_chgconpar(5, -1, 0, -1, 0) != 0)
    return -1;
  return rte_netfind(5);
}

// Each test runs in a folder of its own: the first internal error of a run writes trkerr.log
// into the current folder.
class RouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    cwd_ = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(work_.path().c_str()), 0);
    rte_testreset();
    fakehost_install();
  }
  void TearDown() override {
    rte_testreset();
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
  }
  TstDir work_{"route"};
  std::string cwd_;
};
