// Router parameters: the integer table, distances, layer attributes, design-rule blocks and the
// group combination table, defaults and the two parameters r_init freezes.
#include <cmath>

#include "route_fx.h"

namespace {

using RouteParam = RouteTest;

// Drives one call through all its forms: r_setpar with -1, -2, -3 or -4 answers the current value,
// minimum, maximum or default of an index, and another value within the range is stored and
// answers 0. A new parameter needs a row here and a higher count in both the array and the loops.
TEST_F(RouteParam, IntegerParameters) {
  // index: minimum, maximum, default, as the router's parameter dialogs know them.
  const int rows[58][3] = {
      {0, 99, 2}, {0, 2, 0}, {0, 99, 20}, {0, 20, 10},     {0, 10, 3},    {0, 5, 1},
      {0, 5, 2},  {0, 5, 1}, {0, 50, 10}, {1, 9, 2},       {1, 999, 50},  {0, 99, 2},
      {0, 2, 0},  {0, 5, 2}, {0, 10, 5},  {0, 10, 2},      {2, 100, 20},  {0, 2, 1},
      {0, 2, 1},  {0, 1, 0}, {0, 1, 1},   {0, 2, 0},       {0, 1, 0},     {0, 2, 0},
      {0, 1, 0},  {0, 5, 1}, {0, 5, 1},   {0, 100, 2},     {0, 1, 1},     {0, 1, 1},
      {0, 2, 0},  {1, 2, 1}, {0, 5, 2},   {0, 2, 1},       {0, 1, 0},     {0, 1, 0},
      {0, 4, 0},  {0, 1, 0}, {0, 7, 0},   {0, 10, 1},      {0, 5, 1},     {0, 1, 0},
      {0, 1, 1},  {0, 9, 0}, {0, 1, 0},   {0, 1, 1},       {0, 10000, 0}, {0, 2, 1},
      {0, 1, 0},  {0, 1, 0}, {0, 3, 1},   {0, 1, 0},       {0, 1000, 0},  {0, 1, 0},
      {0, 16, 3}, {0, 2, 0}, {0, 1, 0},   {1, 30000, 200},
  };
  for (int i = 0; i < 58; ++i) {
    SCOPED_TRACE(i);
    const int min = rows[i][0], max = rows[i][1], def = rows[i][2];
    // This has to run before the maximum is stored further down, since it expects the current
    // value to be untouched.
    EXPECT_EQ(r_setpar(i, -1), def);  // the defaults come first
    EXPECT_EQ(r_setpar(i, -2), min);
    EXPECT_EQ(r_setpar(i, -3), max);
    EXPECT_EQ(r_setpar(i, -4), def);
    // Below the minimum (values -1..-4 are the queries) and above the maximum: refused.
    EXPECT_EQ(r_setpar(i, min > 0 ? min - 1 : -5), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
    EXPECT_EQ(r_setpar(i, max + 1), -1);
    // A refused value must leave the current one alone, so the default is still read here.
    EXPECT_EQ(r_setpar(i, -1), def);
    // The maximum itself is allowed. Storing it changes the current value only, so the -4 query
    // still answers the default.
    EXPECT_EQ(r_setpar(i, max), 0);
    EXPECT_EQ(r_setpar(i, -1), max);
    EXPECT_EQ(r_setpar(i, -4), def);
  }
  // 58 is one past the last row. A bad index fails even for a query, and the answer -1 is told
  // from a real value by the error kind.
  for (int bad : {-1, 58}) {
    EXPECT_EQ(r_setpar(bad, -1), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  }
}

TEST_F(RouteParam, Distances) {
  const double defaults[9] = {200, 80, 80, 960, 120, 200, 0.1, 480, 0};
  double v;
  for (int i = 0; i < 9; ++i) {
    ASSERT_EQ(rte_getdist(i, &v), 0);
    // Distances are kept in units of 1/4800 inch but handed out in inches, so the stored 960 of
    // index 3 reads as 0.2.
    EXPECT_DOUBLE_EQ(v, defaults[i] / 4800);
  }
  ASSERT_EQ(r_setdist(0, 0.05), 0);
  ASSERT_EQ(rte_getdist(0, &v), 0);
  EXPECT_DOUBLE_EQ(v, 0.05);
  // The stored form of 0.05 inch is 0.05 x 4800 = 240.
  EXPECT_DOUBLE_EQ(rte_par.dist[0], 240);
  // The defaults whatever the distances hold.
  for (int i = 1; i <= 9; ++i) {
    // Index -i asks for the default of distance i - 1. Distance 0 holds 0.05 at this point, yet -1
    // still answers 200 / 4800.
    ASSERT_EQ(rte_getdist(-i, &v), 0);
    EXPECT_DOUBLE_EQ(v, defaults[i - 1] / 4800);
  }
  // A negative value this close to zero is accepted and stored as 0, while -0.001 in the table
  // below is refused.
  ASSERT_EQ(r_setdist(0, -1e-25), 0);
  EXPECT_EQ(rte_par.dist[0], 0);
  struct Case {
    int index;
    double inch;
  } bad[] = {{0, -0.001}, {9, 1}, {-1, 1}, {3, NAN}, {3, INFINITY}};
  for (const Case &c : bad) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(r_setdist(c.index, c.inch), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  }
  // The NAN and INFINITY cases aimed at index 3 have left its default in place.
  EXPECT_DOUBLE_EQ(rte_par.dist[3], 960);
  // The default queries end at -9 and the distances at 8, so -10 and 9 are both out of range, and
  // a null result pointer is refused too.
  EXPECT_EQ(rte_getdist(-10, &v), -1);
  EXPECT_EQ(rte_getdist(9, &v), -1);
  EXPECT_EQ(rte_getdist(0, nullptr), -1);
}

TEST_F(RouteParam, LayerAttributes) {
  // Attribute -1 is the query. The defaults alternate, 1 on even layers and 2 on odd ones.
  for (int l = 0; l < 16; ++l) EXPECT_EQ(r_setlayat(l, -1), l % 2 == 0 ? 1 : 2);
  EXPECT_EQ(rte_par.laymask, 0xFFFF);
  ASSERT_EQ(r_setlayat(3, 33), 0);
  EXPECT_EQ(r_setlayat(3, -1), 33);
  // Attribute 33 takes layer 3 out of the mask, 0xFFFF becoming 0xFFF7, and attribute 3 below puts
  // it back.
  EXPECT_EQ(rte_par.laymask, 0xFFFF & ~(1 << 3));
  ASSERT_EQ(r_setlayat(3, 3), 0);
  EXPECT_EQ(rte_par.laymask, 0xFFFF);
  struct Case {
    int layer, attribute;
  } bad[] = {{3, 64}, {3, -2}, {16, 1}, {-1, 1}};
  for (const Case &c : bad) {
    EXPECT_EQ(r_setlayat(c.layer, c.attribute), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  }
  // Attributes 64 and -2 were tried on this layer, and neither replaced the 3.
  EXPECT_EQ(r_setlayat(3, -1), 3);
}

TEST_F(RouteParam, DesignRuleBlocks) {
  // No table before the matrix: kind 2, pending from state 1 on.
  EXPECT_EQ(r_setdrcblkdata(0, 0, 0.01, 0.01, 0.01, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
  ASSERT_EQ(rt_start(1, 2, 0, 2, 2), 0);
  EXPECT_EQ(r_setdrcgrpcomb(0, 0, 0), -1);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 1);
  ASSERT_EQ(r_term(), 0);

  ASSERT_EQ(rt_start(1, 2, 0, 2, 2), 0);
  ASSERT_EQ(rt_matrix(10, 10), 0);
  // The table holds 16 layers per block and 4 columns per layer, so block 0, layer 2 starts at
  // element 8.
  const double *row = rte_en.drblk + (0 * 16 + 2) * 4;
  for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(row[c], c < 3 ? 40 : 60);  // standard values
  // Column 0 stored, then column 1 refused: column 0 stays.
  EXPECT_EQ(r_setdrcblkdata(0, 2, 0.01, -0.001, 0.01, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  EXPECT_DOUBLE_EQ(row[0], 48);
  EXPECT_DOUBLE_EQ(row[1], 40);
  // The maxima are indexed by layer and column without a block, and they follow the stored column
  // although the call as a whole failed.
  EXPECT_DOUBLE_EQ(rte_en.drmax[2][0], 48);
  ASSERT_EQ(r_term(), 0);

  ASSERT_EQ(rt_start(1, 2, 0, 2, 2), 0);
  ASSERT_EQ(rt_matrix(10, 10), 0);
  row = rte_en.drblk + (1 * 16 + 5) * 4;
  ASSERT_EQ(r_setdrcblkdata(1, 5, 0.01, 0.02, 0.03, 0), 0);
  EXPECT_DOUBLE_EQ(row[0], 48);
  EXPECT_DOUBLE_EQ(row[1], 96);
  EXPECT_DOUBLE_EQ(row[2], 144);
  EXPECT_DOUBLE_EQ(row[3], 60);  // 0: the standard trace width
  ASSERT_EQ(r_setdrcblkdata(1, 5, 0, 0, 0, 0.025), 0);
  // In the first three columns 0 is stored as a real clearance value; only the fourth column turns
  // 0 into the standard.
  EXPECT_DOUBLE_EQ(row[0], 0);
  EXPECT_DOUBLE_EQ(row[3], 120);
  EXPECT_DOUBLE_EQ(rte_en.drmax[5][1], 96);  // the maxima keep the largest
  EXPECT_DOUBLE_EQ(rte_en.drmax[5][3], 120);
  struct Case {
    int block, layer;
    double c0;
  } bad[] = {{2, 0, 0}, {-1, 0, 0}, {0, 16, 0}, {0, -1, 0}, {0, 0, NAN}};
  // Blocks 0 and 1 exist here, so 2 is the first one refused. Layers run to 15 whatever the block.
  for (const Case &c : bad) {
    EXPECT_EQ(r_setdrcblkdata(c.block, c.layer, c.c0, 0, 0, 0), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  }
  ASSERT_EQ(r_term(), 0);

  ASSERT_EQ(rt_start(1, 2, 0, 2, 2), 0);
  ASSERT_EQ(rt_matrix(10, 10), 0);
  ASSERT_EQ(r_setdrcgrpcomb(1, 0, 1), 0);
  ASSERT_EQ(r_setdrcgrpcomb(0, 0, -1), 0);
  // The cell is first group x 2 + second group: the pair (1, 0) lands in element 2 and leaves
  // element 1, the pair (0, 1), at -1.
  EXPECT_EQ(rte_en.drgrp[1 * 2 + 0], 1);
  EXPECT_EQ(rte_en.drgrp[0 * 2 + 1], -1);  // the other order is its own cell
  const int badcomb[][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, -2}};
  for (const auto &a : badcomb) {
    EXPECT_EQ(r_setdrcgrpcomb(a[0], a[1], a[2]), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  }
  ASSERT_EQ(r_term(), 0);
  // After r_term the tables are gone again; nothing is pending in state 0.
  EXPECT_EQ(r_setdrcgrpcomb(0, 0, 0), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ORDER);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);
}

TEST_F(RouteParam, DefaultsOnceAndKeptAcrossEngines) {
  // While pending is 1 the defaults have not been applied yet. The first parameter call applies
  // them before storing its own value, which is why the 7 and the 3 set next survive both engine
  // starts.
  EXPECT_EQ(rte_par.pending, 1);
  ASSERT_EQ(r_setpar(2, 7), 0);
  ASSERT_EQ(r_setlayat(0, 3), 0);
  ASSERT_EQ(rt_start(), 0);  // does not apply them again
  ASSERT_EQ(r_term(), 0);
  ASSERT_EQ(rt_start(), 0);
  EXPECT_EQ(r_setpar(2, -1), 7);
  EXPECT_EQ(r_setlayat(0, -1), 3);
  // r_init alone applies them when no parameter call came first.
  rte_testreset();
  ASSERT_EQ(rt_start(), 0);
  EXPECT_EQ(rte_par.pending, 0);
  EXPECT_EQ(rte_par.val[57], 200);
}

TEST_F(RouteParam, GridDivisorAndGridlessModeFrozenUntilNextInit) {
  ASSERT_EQ(rt_start(1), 0);
  EXPECT_EQ(rte_en.cell, 120);
  // The table accepts the change while the engine runs, but the engine goes on with the copies p31
  // and p36 taken at its start.
  ASSERT_EQ(r_setpar(31, 2), 0);
  ASSERT_EQ(r_setpar(36, 3), 0);
  EXPECT_EQ(rte_en.p31, 1);
  EXPECT_EQ(rte_en.p36, 0);
  ASSERT_EQ(rt_matrix(4, 4), 0);
  EXPECT_EQ(rte_en.m.glarea, nullptr);  // gridless mode 0 at r_init: no global-area grid
  ASSERT_EQ(r_term(), 0);
  ASSERT_EQ(rt_start(1), 0);
  EXPECT_EQ(rte_en.p31, 2);
  EXPECT_EQ(rte_en.p36, 3);
  // The cell size is divided by parameter 31: 120 / 2 = 60.
  EXPECT_EQ(rte_en.cell, 60);
  ASSERT_EQ(rt_matrix(4, 4), 0);
  ASSERT_NE(rte_en.m.glarea, nullptr);
  EXPECT_EQ(rte_en.m.glarea[3][3], 3);
}

}  // namespace
