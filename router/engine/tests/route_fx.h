// Fixture of the router engine's tests: a fresh engine and recording host per test, an engine
// started as the layout editor starts it, internal operations run inside a call's frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "route_fakehost.h"
#include "rte_api.h"
#include "rte_int.h"

// The layout editor's unit: 1/960 inch (5 engine units at grid ratio 1).
inline constexpr double RT_UNIT = 1.0 / 960;

// The error kind the engine reports.
inline int rt_kind() {
  int k = 0;
  rte_lasterror(&k, nullptr);
  return k;
}
inline int rt_number() {
  int n = 0;
  rte_lasterror(nullptr, &n);
  return n;
}

// rt_frame: runs fn inside a call's frame without a call-order check; its answer, or -1 when it
// unwound (the error is then recorded).
template <class F>
int rt_frame(F fn) {
  auto work = [&] {
    fn();
    return 0;
  };
  return rte_frame(
      RTE_OWNCHECK, [](void *c) { return (*static_cast<decltype(work) *>(c))(); }, &work);
}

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

class RouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rte_testreset();
    fakehost_install();
  }
  void TearDown() override { rte_testreset(); }
};
