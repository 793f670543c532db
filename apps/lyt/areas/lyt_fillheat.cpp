// Copper fill: the element scan state of a fill run, the heat trap selection of the fill net's
// pads and the heat trap pass that bridges the isolation gap around them with spokes.
//
// Selection of a pad (a copper polygon of the fill net met by the scan):
//   by the connection mode (bits 0-1): 1 every copper polygon, 2 those under a named padstack
//   reference (a part pin), 3 those under an unnamed one (a via); forced by "pad_ftdflag" 2 or a
//   non-empty pin attribute "$pinheattrap"; connected directly after all by "pad_ftdflag" 1 or a
//   non-empty "$pindircon". "pad_ftdflag" (0..2) and "pad_htwidth" (metres, above 0) are looked
//   up on the placed element (the via node, then the padstack reference entry), the padstack
//   definition and the pad definition, the first one set counting.
//
// Spokes of a pad box (x0, y0)-(x1, y1): width w = min(heat trap width, box width, box height),
// gap g = H when H > 0.01 else D, reach r = w/4 (polygon spokes) or w/2 (trace spokes), probe
// offset v = g + r. The centre must pass the keep-out probe; each side in the order left, right,
// bottom, top gets a spoke when its five probes (three at the outer end, two near the centre)
// pass. Units: internal units (1/960 inch); rule lengths in metres (37795.27559055118 units).
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_draw.h"
#include "led_state.h"
#include "lyt_fillrun.h"
#include "lyt_ulfn.h"
#include "utl_mem.h"

namespace {

constexpr double kUnitsPerMetre = 37795.27559055118;
constexpr double kMargin = 0.3779527559055118613;     // 0.01 mm
constexpr double kProbeMin = 0.37795275590551186;     // smallest probe distance
constexpr double kProbeBase = 0.7559055118110237226;  // 0.02 mm
constexpr double kAreaTol = 0.18897637795275593;      // probe points this near the area count
constexpr double kNoDist = 1e30;                      // distance of an unusable outline

// One pad found by the heat trap pass, built after its node's walk.
struct HeatPad {
  double x0, y0, x1, y1;  // box
  double width;           // spoke width before the box limits it
  int pstkref;            // its padstack reference entry (the neighbour probe skips it)
};

// Probe state of the pad whose spokes are being built.
struct ProbeState {
  double w = 0;                              // spoke width of the pad
  double g = 0;                              // gap
  std::vector<std::vector<GeoPoint>> neigh;  // copper of the other pins (neighbour probe)
};

// Index of the run's obstacles for the probes, built by the heat trap pass over the obstacle
// list as it stands then (valid while built is 1 and the list keeps its size). Raster cells are
// counted from the scan window's low cell (xbase, ybase) on, modulo the raster's repeat, so that
// a window across a multiple of the repeat keeps its cells in one run. The obstacles that a
// probe may test (not the boundary, not heat trap pads) go into buckets of a grid of `size` x
// `size` cells over the cells x0..x1, y0..y1 that their intervals span; bucket (bx, by) holds
// items[start[k] .. start[k + 1]) with k = by * nx + bx, obstacle indexes ascending. Obstacles
// whose interval wraps on either axis or that span more than kWideBuckets buckets go into
// `always` instead. A probe cell meets an obstacle's raster box only when that obstacle is in
// `always` or in a bucket the cell falls in (cells outside x0..x1 or y0..y1 meet no bucketed
// obstacle), so the index yields a superset of the obstacles that pass the raster test, in
// ascending order like the plain walk.
struct ProbeIndex {
  int built = 0;
  size_t count = 0;  // size of the obstacle list when built
  int xbase = 0, ybase = 0;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  int size = 1;
  int nx = 0, ny = 0;
  std::vector<int> start;
  std::vector<int> items;
  std::vector<int> always;
  std::vector<int> found;  // scratch of one probe
};

constexpr int kWideBuckets = 64;  // buckets per obstacle before it goes into `always`

GeoWork g_work;
ProbeState g_probe;
ProbeIndex g_index;
int g_plainprobe = 0;  // 1: every probe walks the whole obstacle list
std::vector<HeatPad> g_pads;
int g_nbref = -1;    // neighbour walk: the pad's own padstack reference
int g_nbdepth = -1;  // neighbour walk: depth of the neighbour padstack entered, -1 none

// The first "pad_ftdflag" (0..2) or positive "pad_htwidth" (units) set on the placed element,
// the padstack definition or the pad definition; -1 when none.
template <class Fn>
double firstrule(Fn get) {
  const LedFillRun &r = led_fillrun();
  if (r.scannode && r.scannode->POOL == r.scanpstkref && r.scannode->RULEOBJID >= 0) {
    const double v = get(LDM_ROBJ_ITEM, r.scannode->RULEOBJID);
    if (v >= 0) return v;
  }
  for (int entry : {r.scanpstkref, r.scanpstk, r.scanpad}) {
    if (entry < 0) continue;
    const double v = get(LDM_ROBJ_ENTRY, entry);
    if (v >= 0) return v;
  }
  return -1;
}

int padflag() {
  return static_cast<int>(firstrule(
      [](int cls, int obj) { return double(ldm_ruleint(cls, obj, "pad_ftdflag", 0, 2)); }));
}

double padwidth() {
  const double w = firstrule([](int cls, int obj) {
    const double m = ldm_ruledbl(cls, obj, "pad_htwidth", -0.01, 1);
    return m > 0 ? m * kUnitsPerMetre : -1.0;
  });
  return w > 0 ? w : led_fillrun().htwidth;
}

// A non-empty pin attribute of the current padstack reference's netlist pin.
bool pinattr(const char *name) {
  const LedFillRun &r = led_fillrun();
  const char *v = nullptr;
  return ldm_pinattrib(r.scanpart, r.scanpin, name, &v) == 0 && v && v[0];
}

// The netlist part and pin index of the pin record handed to a padstack macro callback.
void pinindex(const void *netrec, int *part, int *pin) {
  *part = *pin = -1;
  const LdmScanFrame *f = ldm_scanframe(ldm_scandepth());
  if (!netrec || !f || f->netpart < 0 || f->netpart >= ldm_net.nparts) return;
  const LdmPart &p = ldm_net.parts[f->netpart];
  const auto *rec = static_cast<const LdmPin *>(netrec);
  if (p.pins && rec >= p.pins && rec < p.pins + p.PINN) {
    *part = f->netpart;
    *pin = static_cast<int>(rec - p.pins);
  }
}

// The signed distance of (x, y) from a closed outline (negative inside); kNoDist when it cannot
// be prepared.
double pointdist(const GeoPoint *pts, int n, double x, double y) {
  if (geo_preppoly(&g_work, pts, n) != 0) {
    geo_freeedges(&g_work);
    return kNoDist;
  }
  const double d = geo_pointpolydist(&g_work, x, y);
  geo_freeedges(&g_work);
  return d;
}

// The run's area outline closed counterclockwise (the stored one when it cannot be closed).
const std::vector<GeoPoint> &areaccw() {
  static std::vector<GeoPoint> ccw;
  const LedFillRun &r = led_fillrun();
  ccw.assign(r.area, r.area + r.areacount);
  GeoWork w;
  for (const GeoPoint &p : ccw) geo_addpoint(&w.list, p.x, p.y, p.type);
  if (w.list.count > 0 && geo_closepoly(&w) == 0)
    ccw.assign(w.list.points, w.list.points + w.list.count);
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
  return ccw;
}

// Whether obstacle o is one a probe tests (keep-out probes only keep-outs and fill areas).
bool probed(const FillObst &o, int keepout) {
  return !o.boundary && o.kind != 4 && (!keepout || o.kind == 2);
}

// Frees the probe index (unbuilt).
void clearindex() { g_index = ProbeIndex{}; }

// A cell interval counted from base on: false when it wraps there.
bool shifted(const int16_t cell[2], int base, int *low, int *high) {
  auto rel = [base](int c) {
    const int d = (c - base) % LDM_RASTERCELLS;
    return d < 0 ? d + LDM_RASTERCELLS : d;
  };
  *low = rel(cell[0]), *high = rel(cell[1]);
  return *low <= *high;
}

// Builds the probe index over the run's obstacle list. Without memory the index stays unbuilt
// and the probes walk the list.
void buildindex() {
  const LedFillRun &r = led_fillrun();
  clearindex();
  ProbeIndex &ix = g_index;
  ix.xbase = r.wxcell[0], ix.ybase = r.wycell[0];
  int lx, hx, ly, hy;
  auto cells = [&](const FillObst &o) {
    return shifted(o.xcell, ix.xbase, &lx, &hx) && shifted(o.ycell, ix.ybase, &ly, &hy);
  };
  try {
    int n = 0;
    ix.x0 = ix.y0 = LDM_RASTERCELLS, ix.x1 = ix.y1 = -1;
    for (const FillObst &o : r.obst) {
      if (!probed(o, 0) || !cells(o)) continue;
      ix.x0 = std::min(ix.x0, lx), ix.x1 = std::max(ix.x1, hx);
      ix.y0 = std::min(ix.y0, ly), ix.y1 = std::max(ix.y1, hy);
      ++n;
    }
    ix.nx = ix.ny = 0;
    if (n > 0) {
      // About one bucket per obstacle over the cells they span.
      const double w = ix.x1 - ix.x0 + 1, h = ix.y1 - ix.y0 + 1;
      ix.size = std::max(1, static_cast<int>(std::ceil(std::sqrt(w * h / n))));
      ix.nx = (ix.x1 - ix.x0) / ix.size + 1;
      ix.ny = (ix.y1 - ix.y0) / ix.size + 1;
    }
    // Two passes over the obstacles: bucket sizes, then their items in ascending order.
    ix.start.assign(size_t(ix.nx) * size_t(ix.ny) + 1, 0);
    std::vector<int> fill;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        for (size_t k = 1; k < ix.start.size(); ++k) ix.start[k] += ix.start[k - 1];
        ix.items.resize(size_t(ix.start.back()));
        fill.assign(ix.start.begin(), ix.start.end() - 1);
      }
      for (size_t i = 0; i < r.obst.size(); ++i) {
        const FillObst &o = r.obst[i];
        if (!probed(o, 0)) continue;
        const bool plain = cells(o);
        const int bx0 = plain ? (lx - ix.x0) / ix.size : 0,
                  bx1 = plain ? (hx - ix.x0) / ix.size : 0;
        const int by0 = plain ? (ly - ix.y0) / ix.size : 0,
                  by1 = plain ? (hy - ix.y0) / ix.size : 0;
        if (!plain || (bx1 - bx0 + 1) * (by1 - by0 + 1) > kWideBuckets) {
          if (pass == 0) ix.always.push_back(int(i));
          continue;
        }
        for (int by = by0; by <= by1; ++by)
          for (int bx = bx0; bx <= bx1; ++bx) {
            const size_t k = size_t(by) * size_t(ix.nx) + size_t(bx);
            if (pass == 0)
              ix.start[k + 1]++;
            else
              ix.items[size_t(fill[k]++)] = int(i);
          }
      }
    }
    ix.found.reserve(64);
  } catch (const std::bad_alloc &) {
    clearindex();
    return;
  }
  ix.count = r.obst.size();
  ix.built = 1;
}

// The obstacles whose raster box may contain the probe cells (cx, cy), ascending, into
// g_index.found. False when the index cannot answer (not built for this list, a probe interval
// that wraps, lack of memory): then the caller walks the whole list.
bool indexed(const int16_t cx[2], const int16_t cy[2]) {
  ProbeIndex &ix = g_index;
  if (g_plainprobe || !ix.built || ix.count != led_fillrun().obst.size()) return false;
  int px0, px1, py0, py1;
  if (!shifted(cx, ix.xbase, &px0, &px1) || !shifted(cy, ix.ybase, &py0, &py1)) return false;
  try {
    ix.found.assign(ix.always.begin(), ix.always.end());
    const int lx = std::max(px0, ix.x0), hx = std::min(px1, ix.x1);
    const int ly = std::max(py0, ix.y0), hy = std::min(py1, ix.y1);
    if (lx <= hx && ly <= hy) {
      for (int by = (ly - ix.y0) / ix.size; by <= (hy - ix.y0) / ix.size; ++by)
        for (int bx = (lx - ix.x0) / ix.size; bx <= (hx - ix.x0) / ix.size; ++bx) {
          const size_t k = size_t(by) * size_t(ix.nx) + size_t(bx);
          ix.found.insert(ix.found.end(), ix.items.begin() + ix.start[k],
                          ix.items.begin() + ix.start[k + 1]);
        }
      std::sort(ix.found.begin(), ix.found.end());
      ix.found.erase(std::unique(ix.found.begin(), ix.found.end()), ix.found.end());
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// Probe: 1 when the point (x, y) may carry spoke copper at distance d from the obstacles.
int probe(const std::vector<GeoPoint> &area, double x, double y, int keepout, double d) {
  const LedFillRun &r = led_fillrun();
  if (area.size() >= 3) {  // an area that cannot be prepared skips this test
    const double d = pointdist(area.data(), int(area.size()), x, y);
    if (d >= kAreaTol && d < kNoDist) return 0;
  }
  const double limit = d - r.minsize - kMargin - 0.01;
  int16_t cx[2], cy[2];
  ldm_rasterbox(x, x, &cx[0], &cx[1]);
  ldm_rasterbox(y, y, &cy[0], &cy[1]);
  // The obstacles in list order (all of them, or those the index finds) whose raster box
  // contains the point's cells.
  auto blocks = [&](const FillObst &o) {
    if (!probed(o, keepout)) return false;
    if (!ldm_rastercmp(o.xcell[0], o.xcell[1], cx[0], cx[1]) ||
        !ldm_rastercmp(o.ycell[0], o.ycell[1], cy[0], cy[1]))
      return false;
    return pointdist(o.points.data(), int(o.points.size()), x, y) < limit;
  };
  if (indexed(cx, cy)) {
    for (int i : g_index.found)
      if (blocks(r.obst[size_t(i)])) return 0;
  } else {
    for (const FillObst &o : r.obst)
      if (blocks(o)) return 0;
  }
  if (keepout || !(r.connmode & 4)) return 1;
  for (const std::vector<GeoPoint> &pin : g_probe.neigh)
    if (pointdist(pin.data(), int(pin.size()), x, y) < g_probe.g + g_probe.w / 2) return 0;
  return 1;
}

// A spoke as a two-point trace of width w on the destination layer, fixed, with "trace_ht" = 1.
int tracespoke(double x0, double y0, double x1, double y1, double w) {
  const LedFillRun &r = led_fillrun();
  auto *l = static_cast<LdmLine *>(ldm_allocrec(2, sizeof(LdmLine), sizeof(LdmPoint)));
  if (!l) return -1;
  l->WIDTH = static_cast<float>(w);
  l->LAYER = r.dstlayer;
  l->conmark = LDM_UNSET;
  l->TREE = -1;
  l->PN = 2;
  l->P[0] = {float(x0), float(y0), 0};
  l->P[1] = {float(x1), float(y1), 0};
  const int e = ldm_newentry(l, LDM_ITEM_LINE);
  if (e < 0) {
    utl_free(l);
    return -1;
  }
  LdmNode *node = ldm_newnode(ldm_entrynode(e), e);
  if (!node) {
    ldm_dropentry(e);
    return -1;
  }
  node->flags |= LDM_NODE_FIXED;
  // A failing attachment leaves the spoke without the rule; the spoke stays.
  ldm_setruleint(LDM_ROBJ_ITEM, node->RULEOBJID, node, "trace_ht", 1, 0);
  ldm_elem.modified |= 1;
  if (!lyt_ulcovered()) led_drawnode(node, 2);
  return 0;
}

// A spoke as the rectangle (x0, y0)-(x1, y1) of the destination kind.
int polyspoke(double x0, double y0, double x1, double y1) {
  const LedFillRun &r = led_fillrun();
  const GeoPoint rect[4] = {{float(x0), float(y0), 0},
                            {float(x1), float(y0), 0},
                            {float(x1), float(y1), 0},
                            {float(x0), float(y1), 0}};
  return led_newpoly(rect, 4, r.dstlayer, r.dstkind, r.dstkind == LDM_POLY_POWER ? r.net : -1, 0,
                     r.dstkind == LDM_POLY_DOCLINE);
}

// ---- Scan callbacks of the heat trap pass ------------------------------------------------------

// The net of a connectivity level, -1 none.
int levelnet(const int *level) {
  if (!level || *level < 0 || *level >= ldm_net.ntrees || !ldm_net.treemap) return -1;
  return ldm_net.treemap[*level];
}

// The pads of the fill net selected for heat traps, as the obstacle scan finds them: the net of
// the pin or via, the polygon, the via fill net or the connection; copper that takes its net from
// a pin counts only at the depth of the pad reference last entered.
int heatpoly(LdmPoly *p, const GeoPoint *pts, int, int, int tree, int *level) {
  LedFillRun &r = led_fillrun();
  if (p->TYP != LDM_POLY_COPPER || r.net < 0) return 0;
  int net = led_fillpolynet(p->TYP, p->TREE, tree);
  if (net < 0) net = levelnet(level);
  if (net != r.net) return 0;
  if (tree >= 0 && led_fillinpstk() && ldm_scandepth() != r.scandepth) return 0;
  if (!led_fillpadselect(LDM_POLY_COPPER)) return 0;
  if (geo_polyoverlap(&g_work, pts, p->PN, r.area, r.areacount) != 1) return 0;
  if (geo_polybox(&g_work, pts, p->PN) != 0) return 0;
  const GeoBox b = g_work.box;
  try {
    g_pads.push_back({b.xmin, b.ymin, b.xmax, b.ymax, padwidth(), r.scanpstkref});
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

// Neighbour walk: part macros and pads entered; of the padstacks only the named ones other than
// the pad's own whose pin carries the fill net or no net.
int nbmacro(LdmMacro *m, int, int, const char *refname, void *netrec, int *) {
  if (m->CLASS != 102) return 2;
  g_nbdepth = -1;
  if (!refname || !refname[0] || ldm_scanpoolidx() == g_nbref) return 0;
  const auto *pin = static_cast<const LdmPin *>(netrec);
  if (pin && pin->TREE >= 0 && pin->TREE != led_fillrun().net) return 0;
  g_nbdepth = ldm_scandepth();
  return 2;
}

int nbpoly(LdmPoly *p, const GeoPoint *pts, int, int, int tree, int *) {
  if (p->TYP != LDM_POLY_COPPER || g_nbdepth < 1 || ldm_scandepth() < g_nbdepth) return 0;
  const LdmScanFrame *f = ldm_scanframe(g_nbdepth);
  if (!f || f->cls != 2) return 0;
  if (led_fillpolynet(p->TYP, p->TREE, tree) != led_fillrun().net) return 0;
  try {
    g_probe.neigh.emplace_back(pts, pts + p->PN);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

// The copper of the other pins of node for the neighbour probe of the pad of pstkref.
int collectneighbours(LdmNode *node, int pstkref) {
  g_probe.neigh.clear();
  if (!(led_fillrun().connmode & 4)) return 0;
  g_nbref = pstkref;
  g_nbdepth = -1;
  return ldm_scanelem(node, 0, 0, 0, 0, 1, nbmacro, nbpoly, nullptr, nullptr, nullptr,
                      led_fillscanlayer, nullptr);
}

// Whether the raster box of node meets the scan window (a node without box always does).
bool inwindow(const LdmNode *n) {
  const LedFillRun &r = led_fillrun();
  if (n->raslayer == LDM_UNSET) return true;
  return ldm_rastercmp(n->RLX, n->RUX, r.wxcell[0], r.wxcell[1]) &&
         ldm_rastercmp(n->RLY, n->RUY, r.wycell[0], r.wycell[1]);
}

}  // namespace

// ---- Element scan state
// --------------------------------------------------------------------------

void led_fillscanstart(LdmNode *node) {
  LedFillRun &r = led_fillrun();
  r.scannode = node;
  r.scanvianet = -1;
  r.scanpstkcount = 0;
  r.scanpstkref = r.scanpstk = r.scanpad = -1;
  r.scanpinnamed = 0;
  r.scanpart = r.scanpin = -1;
  r.scanpstkdepth = r.scandepth = -1;
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  if (!e || e->TYP != LDM_ITEM_UREF || !e->data) return;
  if (static_cast<const LdmVia *>(e->data)->TREE >= 0 || node->RULEOBJID < 0) return;
  const char *name = ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, "viafillnet");
  const int i = name ? ldm_findnet(name) : -1;
  if (i >= 0) r.scanvianet = ldm_net.nets[i].NUMBER;
}

int led_fillscanlayer(int layer) {
  const int f = led_fillrun().layer;
  if (layer == f) return 1;
  if (layer == LDM_LAYER_ALL && f < LDM_LAYER_DOC) return 1;
  if (f == LDM_LAYER_TOP && layer == ldm_elem.state.T) return 1;
  return layer == LDM_LAYER_INNER && f >= 0 && ldm_layermatch(LDM_LAYER_INNER, f);
}

int led_fillscanmacro(LdmMacro *m, int index, int, const char *refname, void *netrec, int *) {
  LedFillRun &r = led_fillrun();
  if (m->CLASS == 102) {
    r.scanpstkcount++;
    r.scanpstkref = ldm_scanpoolidx();
    r.scanpinnamed = refname && refname[0] ? 1 : 0;
    r.scanpstk = index;
    r.scanpstkdepth = ldm_scandepth();
    r.scanpad = -1;
    r.scandepth = -1;
    pinindex(r.scanpinnamed ? netrec : nullptr, &r.scanpart, &r.scanpin);
  } else if (m->CLASS == 103) {
    r.scanpad = index;
    r.scandepth = ldm_scandepth();
  }
  if (m->CLASS == 101 || !m->boxdone) return 2;
  return ldm_scantransform(m->MLX, m->MLY, m->MUX, m->MUY) ? 2 : 0;
}

int led_fillinpstk() {
  const LedFillRun &r = led_fillrun();
  if (r.scanpstkdepth < 1 || ldm_scandepth() < r.scanpstkdepth) return 0;
  const LdmScanFrame *f = ldm_scanframe(r.scanpstkdepth);
  return f && f->cls == 2 ? 1 : 0;
}

int led_fillpolynet(int kind, int polynet, int tree) {
  if (tree >= 0) return tree;
  if (polynet >= 0) return polynet;
  return kind == LDM_POLY_KEEPOUT ? -1 : led_fillrun().scanvianet;
}

// ---- Selection -------------------------------------------------------------------------------

int led_fillpadselect(int kind) {
  LedFillRun &r = led_fillrun();
  const bool inpstk = led_fillinpstk() != 0;
  const int mode = r.connmode & 3;
  bool bymode = false;
  if (kind == LDM_POLY_COPPER)
    bymode = mode == 1 || (inpstk && mode == 2 && r.scanpinnamed) ||
             (inpstk && mode == 3 && !r.scanpinnamed);
  const int flag = inpstk ? padflag() : -1;
  const bool forced = flag == 2 || (inpstk && pinattr("$pinheattrap"));
  const bool direct = flag == 1 || (inpstk && pinattr("$pindircon"));
  if (!(bymode || forced) || direct) return 0;
  if (!bymode) r.forcedht = 1;
  return 1;
}

// ---- The heat trap pass ----------------------------------------------------------------------

void led_heatsetplain(int plain) { g_plainprobe = plain ? 1 : 0; }

int led_heattraps() {
  LedFillRun &r = led_fillrun();
  ldm_setcheckwindow(r.window[0], r.window[2], r.window[1], r.window[3]);
  // The probe index lives for this pass: the obstacle list is complete now.
  struct IndexScope {
    IndexScope() {
      if (!g_plainprobe) buildindex();
    }
    ~IndexScope() { clearindex(); }
  } scope;
  std::vector<LdmNode *> nodes;
  try {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (n != r.areanode && inwindow(n)) nodes.push_back(n);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  for (LdmNode *n : nodes) {
    if (led_fillpoll()) return 0;
    g_pads.clear();
    led_fillscanstart(n);
    if (ldm_scanelem(n, 0, 0, 0, 0, 1, led_fillscanmacro, heatpoly, nullptr, nullptr, nullptr,
                     led_fillscanlayer, nullptr) != 0)
      return -1;
    const std::vector<HeatPad> pads = g_pads;
    for (const HeatPad &p : pads) {
      if (collectneighbours(n, p.pstkref) != 0) return -1;
      if (led_heattrapspokes(p.x0, p.y0, p.x1, p.y1, p.width) != 0) return -1;
      if (r.abort) return 0;
    }
  }
  g_probe.neigh.clear();
  return 0;
}

int led_heattrapspokes(double x0, double y0, double x1, double y1, double width) {
  const LedFillRun &r = led_fillrun();
  const double w = std::min({width, x1 - x0, y1 - y0});
  if (!(w > 0)) return 0;
  const double h2 = w / 2;
  const bool traces = (r.connmode & 8) != 0;
  const double reach = traces ? w / 2 : w / 4;
  const double D = r.isol, S = r.minsize;
  const double g = r.htisol > 0.01 ? r.htisol : D;
  const double v = g + reach;
  double wo = kProbeMin, wi = kProbeMin;
  if (2 * S < reach) {
    if (D > g) wi = kMargin - (D - g);
  } else {
    wo = 2 * S - reach + kProbeBase;
    wi = wo - 2 * S - (D > g ? D - g : 0);
  }
  g_probe.w = w;
  g_probe.g = g;
  const std::vector<GeoPoint> &area = areaccw();
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  if (!probe(area, cx, cy, 1, 0)) return 0;
  // Per side: the outer end point, the unit offset across the spoke, the inner probe offsets,
  // the rectangle and the trace end.
  struct Side {
    double ox, oy;  // outer end on the spoke's axis
    double ax, ay;  // across the spoke (unit)
    double rx0, ry0, rx1, ry1;
    double tx, ty;
  };
  const Side sides[4] = {
      {x0 - v, cy, 0, 1, x0 - v, cy - h2, cx, cy + h2, x0 - g, cy},
      {x1 + v, cy, 0, 1, cx, cy - h2, x1 + v, cy + h2, x1 + g, cy},
      {cx, y0 - v, 1, 0, cx - h2, y0 - v, cx + h2, cy, cx, y0 - g},
      {cx, y1 + v, 1, 0, cx - h2, cy, cx + h2, y1 + v, cx, y1 + g},
  };
  for (const Side &s : sides) {
    const bool ok = probe(area, s.ox, s.oy, 0, wo) &&
                    probe(area, s.ox + s.ax * h2, s.oy + s.ay * h2, 0, wo) &&
                    probe(area, s.ox - s.ax * h2, s.oy - s.ay * h2, 0, wo) &&
                    probe(area, cx + s.ax * h2, cy + s.ay * h2, 0, wi) &&
                    probe(area, cx - s.ax * h2, cy - s.ay * h2, 0, wi);
    if (!ok) continue;
    const int rc =
        traces ? tracespoke(cx, cy, s.tx, s.ty, w) : polyspoke(s.rx0, s.ry0, s.rx1, s.ry1);
    if (rc != 0) return -1;
  }
  return 0;
}
