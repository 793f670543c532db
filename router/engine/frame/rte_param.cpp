// Router engine: integer parameters, distance parameters, layer attributes and the design-rule
// blocks with the group combination table.
//
// The parameter calls run without the frame: each writes its log statement (a failed write
// answers -1 with nothing done), then does its work; a failure records its kind (pending from
// state 1 on) and answers -1. They may be called from a host hook while a call runs.
#include <cmath>

#include "rte_int.h"

// Minimum, maximum and default of the 58 integer parameters.
const RteParamRow rte_partable[RTE_NPAR] = {
    {0, 99, 2},       // 0 optimiser passes of the full router
    {0, 2, 0},        // 1 optimiser direction mode: normal, preferred direction, diagonal
    {0, 99, 20},      // 2 maximum number of vias
    {0, 20, 10},      // 3 via cost
    {0, 10, 3},       // 4 pin channel cost
    {0, 5, 1},        // 5 cost against the preferred direction
    {0, 5, 2},        // 6 direction change cost
    {0, 5, 1},        // 7 packing cost
    {0, 50, 10},      // 8 base of the dynamic density statistics
    {1, 9, 2},        // 9 maximum trees ripped up per rip-up
    {1, 999, 50},     // 10 maximum rip-up depth
    {0, 99, 2},       // 11 maximum rip-up repetitions
    {0, 2, 0},        // 12 via grid: gridless, 1/10 inch, 1/20 inch
    {0, 5, 2},        // 13 bus bend cost
    {0, 10, 5},       // 14 distance-1 cost
    {0, 10, 2},       // 15 distance-2 cost
    {2, 100, 20},     // 16 crossing cost
    {0, 2, 1},        // 17 rip-up cleanup: off, standard, net
    {0, 2, 1},        // 18 optimiser cleanup: off, standard, net
    {0, 1, 0},        // 19 single-pin connections get a second point at an area centre
    {0, 1, 1},        // 20 intermediate save after each pass
    {0, 2, 0},        // 21 path point merging of the write-back
    {0, 1, 0},        // 22 connection lines per net
    {0, 2, 0},        // 23 traces on grid: no rule, on-grid only, no diagonals
    {0, 1, 0},        // 24 traces-on-grid rule in force
    {0, 5, 1},        // 25 layer cost of layers with attribute bit 2
    {0, 5, 1},        // 26 layer cost of layers with attribute bit 3
    {0, 100, 2},      // 27 search window margin, tenths of an inch
    {0, 1, 1},        // 28 off-grid vias without footprint growth
    {0, 1, 1},        // 29 strict pin checks of r_storecon
    {0, 2, 0},        // 30 pin corners: blocked for wide pins, blocked, free
    {1, 2, 1},        // 31 grid divisor (frozen at r_init)
    {0, 5, 2},        // 32 off-grid routing cost
    {0, 2, 1},        // 33 target-line switch of the bend cost
    {0, 1, 0},        // 34 SMD via pre-placement first
    {0, 1, 0},        // 35 pin/gate swap by the router
    {0, 4, 0},        // 36 gridless mode (frozen at r_init)
    {0, 1, 0},        // 37 pin/gate swaps are not made permanent
    {0, 7, 0},        // 38 preferred grid bit
    {0, 10, 1},       // 39 cost against the preferred grid
    {0, 5, 1},        // 40 net class cost
    {0, 1, 0},        // 41 via cost 20 before the optimiser passes of the full router
    {0, 1, 1},        // 42 rip-up raises its limits above 99.5 percent routed
    {0, 9, 0},        // 43 start end of a connection
    {0, 1, 0},        // 44 reverse connection order in the passes
    {0, 1, 1},        // 45 rip-up may collect a blocking path
    {0, 10000, 0},    // 46 search window growth in cells
    {0, 2, 1},        // 47 BGA fan-out: off, inner, all
    {0, 1, 0},        // 48 terminal mark switch of the fan-out offers
    {0, 1, 0},        // 49 offset via types also below gridless mode 2
    {0, 3, 1},        // 50 via handling
    {0, 1, 0},        // 51 micro via in pin
    {0, 1000, 0},     // 52 second channel limit
    {0, 1, 0},        // 53 ring window
    {0, 16, 3},       // 54 pin entry correction: sub-grid 1 : 2^(n - 1)
    {0, 2, 0},        // 55 supply-layer vias
    {0, 1, 0},        // 56 via types measured with the trace-trace column next to vias
    {1, 30000, 200},  // 57 connection count above which a net's connections use a local window
};

// Distances, 1/4800 inch: outline distance, via diameter additions 1 and 2, maximum supply
// connection length, automatic grid, copper transfer distance, pin row alignment tolerance,
// maximum SMD fan-out length, pin-via minimum distance.
const double rte_distdefault[RTE_NDIST] = {200, 80, 80, 960, 120, 200, 0.1, 480, 0};

RteParams rte_par;

void rte_rdefaults() {
  if (!rte_par.pending) return;
  for (int i = 0; i < RTE_NPAR; ++i) rte_par.val[i] = rte_partable[i].def;
  for (int i = 0; i < RTE_NDIST; ++i) rte_par.dist[i] = rte_distdefault[i];
  for (int l = 0; l < RTE_MAXLAYERS; ++l)
    rte_par.layat[l] = (uint8_t)(l % 2 == 0 ? RTE_LA_HORIZ : RTE_LA_VERT);
  rte_par.laymask = 0xFFFF;
  rte_par.pending = 0;
}

void rte_paramreset() { rte_par = RteParams{}; }

namespace {

int failed(int kind) {
  rte_seterror(kind);
  return -1;
}

// A distance in inch as stored (1/4800 inch): -1 for a value not finite or below -1e-20 after
// the scaling; a value between -1e-20 and 0 becomes 0.
int scaledist(double inch, double *out) {
  double v = inch * RTE_UNITS_INCH;
  if (!std::isfinite(v) || v < -1e-20) return -1;
  *out = v < 0 ? 0 : v;
  return 0;
}

}  // namespace

int r_setpar(int index, int value) {
  if (rte_logstmt("status=r_setpar(%d,%d);\n", index, value) != 0) return -1;
  rte_rdefaults();
  if (index < 0 || index >= RTE_NPAR) return failed(RTE_ERR_ARG);
  const RteParamRow &row = rte_partable[index];
  switch (value) {
    case -1: return rte_par.val[index];
    case -2: return row.min;
    case -3: return row.max;
    case -4: return row.def;
  }
  if (value < row.min || value > row.max) return failed(RTE_ERR_ARG);
  rte_par.val[index] = value;
  return 0;
}

int r_setlayat(int layer, int attribute) {
  if (rte_logstmt("status=r_setlayat(%d,%d);\n", layer, attribute) != 0) return -1;
  rte_rdefaults();
  if (layer < 0 || layer >= RTE_MAXLAYERS) return failed(RTE_ERR_ARG);
  if (attribute == -1) return rte_par.layat[layer] & RTE_LA_ALL;
  if (attribute < 0 || attribute > RTE_LA_ALL) return failed(RTE_ERR_ARG);
  rte_par.layat[layer] = (uint8_t)attribute;
  if (attribute & RTE_LA_OFF)
    rte_par.laymask &= ~(1 << layer);
  else
    rte_par.laymask |= 1 << layer;
  return 0;
}

int r_setdist(int index, double inch) {
  if (rte_logstmt("status=r_setdist(%d,%.16f);\n", index, inch) != 0) return -1;
  rte_rdefaults();
  double v;
  if (index < 0 || index >= RTE_NDIST || scaledist(inch, &v) != 0) return failed(RTE_ERR_ARG);
  rte_par.dist[index] = v;
  return 0;
}

int rte_getdist(int index, double *inch) {
  rte_rdefaults();
  if (index < -RTE_NDIST || index >= RTE_NDIST || !inch) return failed(RTE_ERR_ARG);
  double v = index >= 0 ? rte_par.dist[index] : rte_distdefault[-index - 1];
  *inch = v / RTE_UNITS_INCH;
  return 0;
}

int r_setdrcblkdata(int block, int layer, double c0, double c1, double c2, double c3) {
  if (rte_logstmt("status=r_setdrcblkdata(%d,%d,%.16f,%.16f,%.16f,%.16f);\n", block, layer, c0, c1,
                  c2, c3) != 0)
    return -1;
  if (!rte_en.drmade) return failed(RTE_ERR_ORDER);
  if (block < 0 || block >= rte_en.nblocks || layer < 0 || layer >= RTE_MAXLAYERS)
    return failed(RTE_ERR_ARG);
  const double in[4] = {c0, c1, c2, c3};
  double *row = rte_en.drblk + ((size_t)block * RTE_MAXLAYERS + layer) * 4;
  for (int c = 0; c < 4; ++c) {
    double v;
    if (scaledist(in[c], &v) != 0) return failed(RTE_ERR_ARG);
    if (c == 3 && v <= 0) v = rte_en.stdwidth;
    row[c] = v;
    if (v > rte_en.drmax[layer][c]) rte_en.drmax[layer][c] = v;
  }
  return 0;
}

int r_setdrcgrpcomb(int group1, int group2, int block) {
  if (rte_logstmt("status=r_setdrcgrpcomb(%d,%d,%d);\n", group1, group2, block) != 0) return -1;
  if (!rte_en.drmade) return failed(RTE_ERR_ORDER);
  int g = rte_en.ngroups;
  if (block < -1 || block >= rte_en.nblocks || group1 < 0 || group1 >= g || group2 < 0 ||
      group2 >= g)
    return failed(RTE_ERR_ARG);
  rte_en.drgrp[(size_t)group1 * g + group2] = block;
  return 0;
}
