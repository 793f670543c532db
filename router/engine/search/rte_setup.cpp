// Router engine search: the settings of one search (window, channel limits, step and via
// costs, passable and margin-blocking cell codes, length limit) and the abort poll.
#include <algorithm>
#include <cmath>

#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_search_int.h"

namespace {

// The passable codes and, with a positive margin, the codes that block a step within it.
void celltables(RteSearch &s, int waves, int supplycode) {
  for (int c = 0; c < 256; ++c) {
    bool pass = false;
    if (c <= RTE_FREE_MAX) pass = waves ? (c & 0x0E) != 0x0E : (c & 0x01) != 0;
    pass = pass || c == 0x48 || c == 0x49 || c == 0x4C || c == 0x4D || c == 0x5C || c == 0x5D ||
           (c >= 0x68 && c <= 0x6F) || c == supplycode;
    s.pass[c] = pass;
    bool block = c == 0x40 || c == 0x41 || c == 0x44 || c == 0x45 || c == 0x50 || c == 0x51 ||
                 c == 0x53 || (c >= 0x54 && c <= 0x59) || (c >= 0x60 && c <= 0x67) ||
                 (c >= RTE_COPPER && c < RTE_REACHED);
    s.block[c] = s.margin > 0 && block && c != supplycode;
  }
}

// The window: the matrix less the margin, cut to the active rectangle and, in window modes 1
// and 2 without a supply target, to the connection's box grown by g cells (mode 2 with
// parameter 53: a ring around it).
void window(RteSearch &s) {
  const RteEngine &e = rte_en;
  const RteMatrix &m = e.m;
  int b = std::max(s.margin + 1, 2);
  s.wx0 = b, s.wx1 = m.W - b - 1, s.wy0 = b, s.wy1 = m.H - b - 1;
  s.inner = 0;
  if (m.active) {
    s.wx0 = std::max(s.wx0, m.ax0), s.wx1 = std::min(s.wx1, m.ax1);
    s.wy0 = std::max(s.wy0, m.ay0), s.wy1 = std::min(s.wy1, m.ay1);
  }
  if (s.supply >= 0 || s.windowmode == 0) return;
  int g = s.windowmode == 2 ? rte_par.val[RTE_P_WINDOWGROW]
                            : rte_par.val[RTE_P_WINDOWMARGIN] * 480 / e.cell;
  s.wx0 = std::max(s.wx0, s.cx0 - g), s.wx1 = std::min(s.wx1, s.cx1 + g);
  s.wy0 = std::max(s.wy0, s.cy0 - g), s.wy1 = std::min(s.wy1, s.cy1 + g);
  if (rte_par.val[RTE_P_RINGWINDOW] && s.windowmode == 2 && s.wx1 - s.wx0 > 4 * g &&
      s.wy1 - s.wy0 > 4 * g) {
    s.inner = 1;
    s.ix0 = s.wx0 + 2 * g, s.ix1 = s.wx1 - 2 * g, s.iy0 = s.wy0 + 2 * g, s.iy1 = s.wy1 - 2 * g;
  }
}

}  // namespace

void rte_mazesetup(const RteMazeArgs &a) {
  const int net = a.net, supply = a.supply, channel = a.channel, ripup = a.ripup;
  const int flags = a.flags, nowaves = a.nowaves, windowmode = a.windowmode;
  const int swap1 = a.swap1, swap2 = a.swap2;
  const double clr = a.clr, width = a.width;
  int margin = a.margin, maxvias = a.maxvias;
  RteEngine &e = rte_en;
  RteSearch &s = e.s;
  const RteNet &n = *e.nets.at(net);
  const int *p = rte_par.val;
  if (e.p31 > 1 && margin > 0 && e.p36 == 0) ++margin;
  if (n.vialimit != -1) maxvias = std::min(maxvias, n.vialimit);
  s.net = net, s.supply = supply, s.channel = channel, s.maxvias = maxvias, s.flags = flags;
  s.waves = !nowaves, s.margin = margin, s.windowmode = windowmode;
  s.clr = clr + 0.01, s.width = width, s.hw = width / 2;
  s.clrwidth = (float)(clr + width);
  s.viagrow = e.p36 != 0 && p[RTE_P_OFFGRIDVIA] ? 0 : rte_widthcells(e.stdwidth, clr);
  s.classmask = n.typemask & 0xFF, s.classnot = ~n.typemask & 0xFF;
  s.laymask = (unsigned)rte_par.laymask;
  window(s);
  // A supply target: kind 0 its copper areas are passable; kinds 1 and 2 a via into a plane
  // ends the search; kind 3 (the empty record) every layer change does.
  int supplycode = -1;
  s.planetarget = 0, s.planeend = 0;
  if (supply >= 0) {
    const RteSupply &r = *e.supply.at(supply);
    if (r.kind == RTE_SUP_COPPER)
      supplycode = RTE_COPPER + r.plane;
    else
      s.planetarget = 1;
  }
  celltables(s, s.waves, supplycode);
  // Channel limits from the last via (both |channel| with vias allowed).
  s.chfwd = maxvias == 0 ? std::max(channel, 0) : std::abs(channel);
  s.chbwd = maxvias == 0 ? std::max(-channel, 0) : std::abs(channel);
  s.ch2 = 0;
  for (int l = 0; l < e.layers; ++l)
    if (rte_par.layat[l] & RTE_LA_CHANNEL2) s.ch2 = p[RTE_P_CHANNEL2];
  for (int l = 0; l < RTE_MAXLAYERS; ++l) {
    int at = rte_par.layat[l];
    s.ystep[l] = (flags & RTE_MZ_DIRECTION) && !(at & RTE_LA_VERT) ? p[RTE_P_PREFDIRCOST] : 0;
    s.xstep[l] = (flags & RTE_MZ_DIRECTION) && !(at & RTE_LA_HORIZ) ? p[RTE_P_PREFDIRCOST] : 0;
  }
  s.viacost = p[RTE_P_VIACOST] * 480 / e.cell;
  s.congstep = 20000 / (p[RTE_P_DENSITYBASE] + 1);
  s.viagrid = p[RTE_P_VIAGRID] >= 1 ? (480 / e.cell) >> (p[RTE_P_VIAGRID] - 1) : 0;
  // The length limit in cells: the net's maximum length less what it uses.
  s.lenlimit = n.value2 > 0.01 ? (int)std::floor((n.value2 - n.usedlen) / e.cell + 0.5) : 0;
  if (n.value2 > 0.01 && s.lenlimit < 1) s.lenlimit = 1;
  // Into a supply plane (the net without a maximum) the way is at most the plane length long.
  if (s.planetarget && n.value2 <= 0.01) {
    const double len = rte_par.dist[s.planelen] * e.ratio;
    if (len > 0.01) s.lenlimit = std::max(1, (int)std::floor(len / e.cell + 0.5));
  }
  s.divided = e.p31 > 1;
  s.targetline = p[RTE_P_BENDTARGET] == 1 && !s.divided;
  s.ripup = ripup, s.swap1 = swap1, s.swap2 = swap2;
  s.swapcheck = swap1 >= 0 || swap2 >= 0;
  s.candidates = 0;
  e.q.wave = 0, e.q.changes = 0;
  s.abortctr = 1;
  // The abort request stays set until the run call ends: every later search returns at its
  // first pop, so the passes stop at their next check.
}

void rte_pollabort() {
  RteSearch &s = rte_en.s;
  switch (rte_idlepoll()) {
    case 1: s.abort = 1; break;
    case 2: s.writeback = 1; break;
    case 3: s.refresh = 1; break;
    default: break;
  }
}
