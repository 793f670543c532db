// Placement kernel: places every part not yet placed at the cheapest free position next to the
// parts already placed (or at the start point), inside the outline and outside the keep-out
// areas, in cluster order or largest part first.
//
// A try puts the part's box at one of 12 position types around an occupied rectangle (or at
// the start point, type 12) at a quarter turn and mirror state. Rotations 2 and 3 repeat the
// box of 0 and 1, so only 0 and 1 run the overlap and fit tests; a failed 0 skips 2, a failed 1
// skips 3. Lengths in internal units (1/960 inch).
#include <algorithm>
#include <cmath>

#include "geo_edge.h"
#include "geo_poly.h"
#include "rte_plc_int.h"

namespace {

const double kTol = 0.01;
const double kHalfPi = 1.5707963267948966;

// Largest number of cells a rectangle is listed in along one axis.
const int kMaxCells = 64;

bool placed(const RtePlcPart &p) { return (p.state & PLC_PLACED) != 0; }

// Side mask with bits 0 and 1 exchanged when mirrored.
int mirrored_mask(int mask, int mirror) {
  if (!mirror) return mask;
  return (mask & ~3) | ((mask & 1) << 1) | ((mask & 2) >> 1);
}

// --- The rectangle index ---

long long cell_key(long long ix, long long iy) {
  return (long long)(((unsigned long long)ix << 32) ^ ((unsigned long long)iy & 0xffffffffULL));
}

// Cell interval of [lo, hi]; false when it is not finite or too long.
bool cell_range(double lo, double hi, double cell, long long *a, long long *b) {
  double fa = std::floor(lo / cell), fb = std::floor(hi / cell);
  if (!std::isfinite(fa) || !std::isfinite(fb) || fb - fa >= kMaxCells || fa < -1e15 || fb > 1e15)
    return false;
  *a = (long long)fa;
  *b = (long long)fb;
  return true;
}

// The cell size: twice the mean larger box side of the parts, at least 1.
double index_cell() {
  PlcJob &j = plc_job();
  if (j.rindex.cell > 0) return j.rindex.cell;
  double sum = 0;
  for (const RtePlcPart &p : j.parts) {
    double s = std::max(std::fabs(p.w), std::fabs(p.h));
    if (std::isfinite(s)) sum += s;
  }
  double cell = j.parts.empty() ? 0 : 2 * sum / (double)j.parts.size();
  j.rindex.cell = std::isfinite(cell) && cell >= 1 ? cell : 1;
  return j.rindex.cell;
}

// Lists (add 1) or unlists (add 0) rectangle slot in the index.
void index_rect(int slot, int add) {
  PlcJob &j = plc_job();
  const RtePlcRect &r = j.rects[slot];
  double cell = index_cell();
  long long ax, bx, ay, by;
  auto edit = [&](PlcVec<int> &v) {
    if (add) {
      v.push_back(slot);
    } else {
      auto it = std::find(v.begin(), v.end(), slot);
      if (it != v.end()) v.erase(it);
    }
  };
  if (!cell_range(r.x0, r.x1, cell, &ax, &bx) || !cell_range(r.y0, r.y1, cell, &ay, &by)) {
    edit(j.rindex.big);
    return;
  }
  for (long long ix = ax; ix <= bx; ++ix)
    for (long long iy = ay; iy <= by; ++iy) edit(j.rindex.cells[cell_key(ix, iy)]);
}

bool rect_overlaps(const RtePlcRect &r, double x0, double y0, double x1, double y1, int m) {
  return r.link == -2 && (r.sidemask & m) != 0 && std::min(x1, r.x1) - std::max(x0, r.x0) >= kTol &&
         std::min(y1, r.y1) - std::max(y0, r.y0) >= kTol;
}

// Whether an in-use rectangle sharing a side bit with m overlaps the box by 0.01 or more in
// both x and y.
bool box_occupied(double x0, double y0, double x1, double y1, int m) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  if (c.plainrects) {
    for (const RtePlcRect &r : j.rects)
      if (rect_overlaps(r, x0, y0, x1, y1, m)) return true;
    return false;
  }
  for (int s : j.rindex.big)
    if (rect_overlaps(j.rects[s], x0, y0, x1, y1, m)) return true;
  double cell = index_cell();
  long long ax, bx, ay, by;
  if (!cell_range(x0, x1, cell, &ax, &bx) || !cell_range(y0, y1, cell, &ay, &by)) {
    for (const RtePlcRect &r : j.rects)
      if (rect_overlaps(r, x0, y0, x1, y1, m)) return true;
    return false;
  }
  for (long long ix = ax; ix <= bx; ++ix)
    for (long long iy = ay; iy <= by; ++iy) {
      auto it = j.rindex.cells.find(cell_key(ix, iy));
      if (it == j.rindex.cells.end()) continue;
      for (int s : it->second)
        if (rect_overlaps(j.rects[s], x0, y0, x1, y1, m)) return true;
    }
  return false;
}

// --- Fit test pieces ---

// Whether segment (x1, y1)-(x2, y2) meets an edge of the box.
bool seg_crosses_box(GeoWork *w, double x1, double y1, double x2, double y2, const double *bx,
                     const double *by) {
  for (int k = 0; k < 4; ++k) {
    int n = (k + 1) % 4;
    if (geo_segsegcross(w, bx[k], by[k], bx[n], by[n], x1, y1, x2, y2)) return true;
  }
  return false;
}

// Whether the arc from a around centre c to b (rev 1 clockwise) meets an edge of the box.
bool arc_crosses_box(GeoWork *w, const GeoPoint &a, const GeoPoint &c, const GeoPoint &b,
                     const double *bx, const double *by) {
  int rev = c.type == GEO_PT_CW ? 1 : 0;
  for (int k = 0; k < 4; ++k) {
    int n = (k + 1) % 4;
    if (geo_segarccross(w, bx[k], by[k], bx[n], by[n], a.x, a.y, b.x, b.y, c.x, c.y, rev, 0) > 0)
      return true;
  }
  return false;
}

// Whether an outline edge or arc crosses an edge of the box (edges and arcs whose box misses
// the box are skipped; an arc's box is its circle's).
bool outline_crosses(const PlcVec<GeoPoint> &pts, double x0, double y0, double x1, double y1) {
  GeoWork &w = plc_ctx().scratch.w;
  const double bx[4] = {x0, x1, x1, x0}, by[4] = {y0, y0, y1, y1};
  int n = (int)pts.size();
  for (int i = 0; i < n; ++i) {
    const GeoPoint &a = pts[i];
    if (a.type != GEO_PT_CORNER) continue;
    const GeoPoint &nx = pts[(i + 1) % n];
    if (nx.type != GEO_PT_CORNER) {
      const GeoPoint &b = pts[(i + 2) % n];
      double r = std::hypot((double)a.x - nx.x, (double)a.y - nx.y);
      if (nx.x + r < x0 || nx.x - r > x1 || nx.y + r < y0 || nx.y - r > y1) continue;
      if (arc_crosses_box(&w, a, nx, b, bx, by)) return true;
    } else {
      if (std::max(a.x, nx.x) < x0 || std::min(a.x, nx.x) > x1 || std::max(a.y, nx.y) < y0 ||
          std::min(a.y, nx.y) > y1)
        continue;
      if (seg_crosses_box(&w, a.x, a.y, nx.x, nx.y, bx, by)) return true;
    }
  }
  return false;
}

// The outline part of the fit test.
bool inside_outline(double x0, double y0, double x1, double y1) {
  PlcJob &j = plc_job();
  const GeoWork &ow = j.outwork.w;
  double w = x1 - x0, h = y1 - y0;
  double r = std::min(w, h) / 2;
  double d = geo_pointpolydist(&ow, (x0 + x1) / 2, (y0 + y1) / 2) + kTol;
  if (d > -r) return false;
  if (d * d >= (w * w + h * h) / 4) return true;
  const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
  for (int k = 0; k < 4; ++k)
    if (geo_pointpolydist(&ow, cx[k], cy[k]) > kTol) return false;
  for (const GeoPoint &p : j.outline)
    if (p.type == GEO_PT_CORNER && p.x > x0 + kTol && p.x < x1 - kTol && p.y > y0 + kTol &&
        p.y < y1 - kTol)
      return false;
  return !outline_crosses(j.outline, x0, y0, x1, y1);
}

// --- Placement orders ---

void place_member(int member, int root) {
  PlcJob &j = plc_job();
  if (placed(j.parts[member])) return;
  plc_netboxes(member, root, root + 1, 0);
  plc_placepart(member);
}

void place_root(int root) {
  PlcJob &j = plc_job();
  plc_netboxes(root, 0, (int)j.parts.size(), 1);
  if (!placed(j.parts[root])) plc_placepart(root);
}

// Re-placement: the large parts placed so far and their clusters are placed anew.
void replace_clusters() {
  PlcJob &j = plc_job();
  int np = (int)j.parts.size();
  for (int p = 0; p < np; ++p) {
    RtePlcPart &part = j.parts[p];
    if (part.fixed || !(part.state & (PLC_PLACED | PLC_NOPLACE)) || (part.state & PLC_OUTSIDE) ||
        part.ckind != PLC_CK_LARGE)
      continue;
    plc_releaserect(p);
    part.state &= ~PLC_PLACED;
    int cl = -1;
    for (int k = 0; k < (int)j.clusters.size() && cl < 0; ++k)
      if (j.clusters[k].root == p) cl = k;
    if (cl >= 0) {
      for (int k = j.clusters[cl].first; k < j.clusters[cl].end; ++k) {
        RtePlcPart &m = j.parts[j.members[k]];
        if (!placed(m) || m.fixed || (m.state & PLC_OUTSIDE)) continue;
        plc_releaserect(j.members[k]);
        m.state &= ~PLC_PLACED;
      }
    }
    place_root(p);
    if (cl >= 0)
      for (int k = j.clusters[cl].first; k < j.clusters[cl].end; ++k) place_member(j.members[k], p);
  }
}

void place_cluster(int cl) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  int root = j.clusters[cl].root;
  place_root(root);
  for (int k = j.clusters[cl].first; k < j.clusters[cl].end; ++k) place_member(j.members[k], root);
  j.clusters[cl].done = 1;
  int passes = c.ipar[6] == 0 ? 1 : c.ipar[6];
  if (++c.sincereplace == (int)j.clusters.size() / passes) {
    c.sincereplace = 0;
    replace_clusters();
  }
}

// The score of a later pick: the root's connections to the placed parts, weighted by its pin
// count (a root without pins scores 0). The sum of whole numbers is exact in any order, so it
// walks only the root's connected parts.
double cluster_score(int root) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  int np = (int)j.parts.size();
  int pins = j.parts[root].npins;
  if (pins <= 0) return 0;
  long long sum = 0;
  for (int k = j.adjstart[root]; k < j.adjstart[root + 1]; ++k) {
    int q = j.adj[k];
    if (placed(j.parts[q])) sum += j.conn[(size_t)root * np + q];
  }
  double pf = c.dpar[3];
  return (double)sum * (pf / pins + (1 - pf));
}

int first_pick() {
  PlcJob &j = plc_job();
  int best = -1, bestpins = 0, first = -1;
  for (int k = 0; k < (int)j.clusters.size(); ++k) {
    if (j.clusters[k].done) continue;
    if (first < 0) first = k;
    int pins = j.parts[j.clusters[k].root].npins;
    if (pins > bestpins) {
      best = k;
      bestpins = pins;
    }
  }
  // No unfinished root has a pin: the first unfinished cluster.
  return best >= 0 ? best : first;
}

int later_pick() {
  PlcJob &j = plc_job();
  int best = -1;
  double bests = 0;
  for (int k = 0; k < (int)j.clusters.size(); ++k) {
    if (j.clusters[k].done) continue;
    double s = cluster_score(j.clusters[k].root);
    if (best < 0 || s > bests) {
      best = k;
      bests = s;
    }
  }
  return best;
}

// Strength of a decoupling candidate: the nets on which both it and the root have pins.
int shared_nets(int part, int root) {
  PlcJob &j = plc_job();
  int nn = j.incnets, count = 0, last = -1;
  for (int q = j.parts[part].firstpin; q >= 0; q = j.pins[q].next) {
    int n = j.pins[q].net;
    if (n < 0 || n == last) continue;
    last = n;
    if (j.incid[(size_t)root * nn + n] > 0) ++count;
  }
  return count;
}

void sort_pins(PlcVec<int> &tmp) {
  PlcJob &j = plc_job();
  for (RtePlcPart &p : j.parts) {
    tmp.clear();
    for (int q = p.firstpin; q >= 0; q = j.pins[q].next) tmp.push_back(q);
    std::stable_sort(tmp.begin(), tmp.end(),
                     [&](int a, int b) { return j.pins[a].net < j.pins[b].net; });
    p.firstpin = tmp.empty() ? -1 : tmp[0];
    for (size_t k = 0; k < tmp.size(); ++k)
      j.pins[tmp[k]].next = k + 1 < tmp.size() ? tmp[k + 1] : -1;
  }
}

void classify_nets() {
  PlcJob &j = plc_job();
  int np = (int)j.parts.size(), nn = (int)j.nets.size();
  PlcVec<int> count(nn, 0);
  for (int p = 0; p < np; ++p)
    for (int n = 0; n < nn; ++n)
      if (j.incid[(size_t)p * nn + n] > 0) ++count[n];
  for (int n = 0; n < nn; ++n) {
    int c = count[n];
    j.nets[n].netclass = c > np / 3 ? PLC_NET_GLOBAL : c == 2 ? PLC_NET_PAIR : PLC_NET_OTHER;
  }
  for (RtePlcPart &p : j.parts) {
    if (p.npins != 2) continue;
    bool global = true;
    for (int q = p.firstpin; q >= 0; q = j.pins[q].next) {
      int n = j.pins[q].net;
      if (n < 0 || j.nets[n].netclass != PLC_NET_GLOBAL) global = false;
    }
    if (global) p.ckind = PLC_CK_DECOUPLE;
  }
}

// Grows one axis of a part's box by e on both sides; with snap the origin offset and the size
// are raised to the grid.
void grow_axis(double *off, double *size, double e, int snap, double grid) {
  *off += e;
  *size += e;
  if (snap) {
    double raised = plc_raise(*off, grid);
    *size += raised - *off;
    *off = raised;
  }
  *size += e;
  if (snap) *size = plc_raise(*size, grid);
}

// Whether part p already holds an in-use rectangle.
bool has_rect(int p) {
  for (const RtePlcRect &r : plc_job().rects)
    if (r.link == -2 && r.part == p) return true;
  return false;
}

void record_placed() {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  int snap = c.ipar[3];
  for (int p = 0; p < (int)j.parts.size(); ++p) {
    RtePlcPart &part = j.parts[p];
    if (part.state == 0) continue;
    // A part placed by an earlier run keeps its rectangle; one that found no place has none.
    if ((part.state & PLC_NOPLACE) && !placed(part)) continue;
    if (has_rect(p)) continue;
    double cs, sn;
    switch (geo_angclass(part.angle)) {
      case 0:
      case 2: cs = 1, sn = 0; break;
      case 1:
      case 3: cs = 0, sn = 1; break;
      default: cs = std::fabs(std::cos(part.angle)), sn = std::fabs(std::sin(part.angle));
    }
    double hx = (cs * part.w + sn * part.h) / 2, hy = (sn * part.w + cs * part.h) / 2;
    double x0 = part.cx - hx, y0 = part.cy - hy, x1 = part.cx + hx, y1 = part.cy + hy;
    if (snap) {
      x0 = plc_lower(x0, c.dpar[0]);
      y0 = plc_lower(y0, c.dpar[1]);
      x1 = plc_raise(x1, c.dpar[0]);
      y1 = plc_raise(y1, c.dpar[1]);
    }
    int slot = plc_recordrect(x0, y0, x1, y1, p, mirrored_mask(part.sidemask, part.mirror));
    if (!plc_fits(x0, y0, x1, y1, part.sidemask)) {
      j.rects[slot].blocked = 1;
      part.state |= PLC_OUTSIDE;
    }
  }
}

}  // namespace

// --- Helpers ---

double plc_raise(double v, double grid) {
  if (grid == 0) return v;
  double r = std::fmod(v, grid);
  if (std::fabs(r) <= kTol) return v;
  return r > 0 ? v + (grid - r) : v - r;
}

double plc_lower(double v, double grid) {
  if (grid == 0) return v;
  double r = std::fmod(v, grid);
  if (std::fabs(r) <= kTol) return v;
  return r > 0 ? v - r : v - (r + grid);
}

// Quarter turns of an angle as geo_angclass gives them; the angles the placement sets are met
// first.
static int quarter_turns(double angle) {
  if (angle == 0) return 0;
  if (angle == kHalfPi) return 1;
  if (angle == 2 * kHalfPi) return 2;
  if (angle == 3 * kHalfPi) return 3;
  return geo_angclass(angle);
}

void plc_rotate(double dx, double dy, double angle, int mirror, double *rx, double *ry) {
  if (mirror) dy = -dy;
  switch (quarter_turns(angle)) {
    case 0: *rx = dx, *ry = dy; return;
    case 1: *rx = -dy, *ry = dx; return;
    case 2: *rx = -dx, *ry = -dy; return;
    case 3: *rx = dy, *ry = -dx; return;
    default: {
      double c = std::cos(angle), s = std::sin(angle);
      *rx = dx * c - dy * s;
      *ry = dx * s + dy * c;
    }
  }
}

void plc_pinpos(const RtePlcPart &p, const RtePlcPin &q, double *x, double *y) {
  double rx, ry;
  plc_rotate(q.dx, q.dy, p.angle, p.mirror, &rx, &ry);
  *x = p.x + rx;
  *y = p.y + ry;
}

void plc_boxcentre(RtePlcPart &p) {
  double rx, ry;
  plc_rotate(p.w / 2 - p.ox, p.h / 2 - p.oy, p.angle, p.mirror, &rx, &ry);
  p.cx = p.x + rx;
  p.cy = p.y + ry;
}

void plc_corner(int type, const RtePlcRect &r, double w, double h, double *x0, double *y0,
                double *side) {
  double rw = r.x1 - r.x0, rh = r.y1 - r.y0;
  switch (type) {
    case 0: *x0 = r.x0, *y0 = r.y0 - h, *side = rw; break;
    case 1: *x0 = r.x1 - w, *y0 = r.y0 - h, *side = rw; break;
    case 2: *x0 = r.x1, *y0 = r.y0, *side = rh; break;
    case 3: *x0 = r.x1, *y0 = r.y1 - h, *side = rh; break;
    case 4: *x0 = r.x1 - w, *y0 = r.y1, *side = rw; break;
    case 5: *x0 = r.x0, *y0 = r.y1, *side = rw; break;
    case 6: *x0 = r.x0 - w, *y0 = r.y1 - h, *side = rh; break;
    case 7: *x0 = r.x0 - w, *y0 = r.y0, *side = rh; break;
    case 8: *x0 = r.x1, *y0 = r.y0 - h, *side = -1; break;
    case 9: *x0 = r.x1, *y0 = r.y1, *side = -1; break;
    case 10: *x0 = r.x0 - w, *y0 = r.y1, *side = -1; break;
    default: *x0 = r.x0 - w, *y0 = r.y0 - h, *side = -1; break;
  }
}

int plc_fits(double x0, double y0, double x1, double y1, int m) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  GeoPoint box[4] = {{(float)x0, (float)y0, GEO_PT_CORNER},
                     {(float)x1, (float)y0, GEO_PT_CORNER},
                     {(float)x1, (float)y1, GEO_PT_CORNER},
                     {(float)x0, (float)y1, GEO_PT_CORNER}};
  for (const RtePlcArea &a : j.areas) {
    if ((a.sidemask & m) == 0) continue;
    int r = geo_polyoverlap(&c.scratch.w, a.points.data(), (int)a.points.size(), box, 4);
    if (r == -2) plc_fail(RTE_PLCERR_NOMEM);
    if (r != 0) return 0;
  }
  if (!j.hasoutline) return 1;
  return inside_outline(x0, y0, x1, y1) ? 1 : 0;
}

int plc_recordrect(double x0, double y0, double x1, double y1, int part, int sidemask) {
  PlcJob &j = plc_job();
  int slot = j.freerect;
  if (slot >= 0) {
    j.freerect = j.rects[slot].link;
  } else {
    slot = (int)j.rects.size();
    j.rects.emplace_back();
  }
  RtePlcRect &r = j.rects[slot];
  r = RtePlcRect{x0, y0, x1, y1, part, -2, (unsigned char)sidemask, 0};
  double *e = plc_ctx().ext;
  if (j.rects.size() == 1) {
    e[0] = x0, e[1] = y0, e[2] = x1, e[3] = y1;
  } else {
    e[0] = std::min(e[0], x0), e[1] = std::min(e[1], y0);
    e[2] = std::max(e[2], x1), e[3] = std::max(e[3], y1);
  }
  index_rect(slot, 1);
  plc_draw(r, 2);
  return slot;
}

int plc_releaserect(int part) {
  PlcJob &j = plc_job();
  for (int s = 0; s < (int)j.rects.size(); ++s) {
    RtePlcRect &r = j.rects[s];
    if (r.link != -2 || r.part != part) continue;
    plc_draw(r, 1);
    index_rect(s, 0);
    r.link = j.freerect;
    j.freerect = s;
    return 1;
  }
  return 0;
}

// --- Prepare ---

void plc_prepare() {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  int nn = (int)j.nets.size();
  PlcVec<int> tmp;
  sort_pins(tmp);
  for (const RtePlcPin &q : j.pins)
    if (q.net >= 0) ++j.incid[(size_t)q.part * nn + q.net];
  for (RtePlcPart &p : j.parts) p.ckind = p.npins < 4 ? PLC_CK_SMALL : PLC_CK_LARGE;
  if (c.order == 0) classify_nets();
  int snap = c.ipar[3];
  for (RtePlcPart &p : j.parts) {
    double e = p.ckind == PLC_CK_DECOUPLE ? 0 : c.dpar[2];
    grow_axis(&p.ox, &p.w, e, snap, c.dpar[0]);
    grow_axis(&p.oy, &p.h, e, snap, c.dpar[1]);
  }
  index_cell();
  record_placed();
}

// --- Net boxes and cost ---

void plc_netboxes(int p, int from, int to, int filter) {
  PlcJob &j = plc_job();
  int np = (int)j.parts.size();
  const RtePlcPart &P = j.parts[p];
  j.boxes.clear();
  j.boxbase = 0;
  for (int q = from; q < to; ++q) {
    const RtePlcPart &Q = j.parts[q];
    if (q == p || !placed(Q)) continue;
    if (filter && j.conn[(size_t)p * np + q] <= 0) continue;
    if (j.boxes.empty()) j.boxes.assign(P.npins, RtePlcNetBox{0, 0, 0, 0, 0});
    int qp = Q.firstpin, i = 0;
    for (int a = P.firstpin; a >= 0; a = j.pins[a].next, ++i) {
      int n = j.pins[a].net;
      if (n < 0 || (filter && j.nets[n].netclass == PLC_NET_GLOBAL)) continue;
      while (qp >= 0 && j.pins[qp].net < n) qp = j.pins[qp].next;
      RtePlcNetBox &b = j.boxes[i];
      for (int k = qp; k >= 0 && j.pins[k].net == n; k = j.pins[k].next) {
        double x, y;
        plc_pinpos(Q, j.pins[k], &x, &y);
        if (!b.valid) {
          b = RtePlcNetBox{x, y, x, y, 1};
        } else {
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        }
      }
    }
  }
  for (const RtePlcNetBox &b : j.boxes)
    if (b.valid) j.boxbase += (b.x1 - b.x0) + (b.y1 - b.y0);
}

// Origin of a part whose box at rotation rot has its lower-left corner at (x0, y0).
static void origin_of(const RtePlcPart &p, int rot, int mirror, double x0, double y0, double w,
                      double h, double *ox, double *oy) {
  double x1 = x0 + w, y1 = y0 + h;
  switch (rot) {
    case 0: *ox = x0 + p.ox, *oy = mirror ? y1 - p.oy : y0 + p.oy; break;
    case 1: *ox = mirror ? x0 + p.oy : x1 - p.oy, *oy = y0 + p.ox; break;
    case 2: *ox = x1 - p.ox, *oy = mirror ? y0 + p.oy : y1 - p.oy; break;
    default: *ox = mirror ? x1 - p.oy : x0 + p.oy, *oy = y1 - p.ox; break;
  }
}

// The normal cost of a try whose part already stands at the tried placement.
static double normal_cost(const PlcTry &t, const RtePlcPart &P, double w, double h, int m,
                          double ew, double eh) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  double seg = 0;
  if (t.type <= 7) {
    bool across = t.type == 0 || t.type == 1 || t.type == 4 || t.type == 5;
    seg = t.side - (across ? w : h);
    if (!(seg > kTol)) seg = 0;
  }
  double nb = (double)j.boxes.size();
  double cost = seg * nb * c.dpar[4] + j.boxbase;
  double d = 0;
  int i = 0;
  for (int a = P.firstpin; a >= 0 && i < (int)j.boxes.size(); a = j.pins[a].next, ++i) {
    const RtePlcNetBox &b = j.boxes[i];
    if (!b.valid) continue;
    double x, y;
    plc_pinpos(P, j.pins[a], &x, &y);
    d += x < b.x0 ? b.x0 - x : x > b.x1 ? x - b.x1 : 0;
    d += y < b.y0 ? b.y0 - y : y > b.y1 ? y - b.y1 : 0;
  }
  if (d == 0) d = std::fabs(c.sx - P.x) + std::fabs(c.sy - P.y);
  cost += d;
  if (!j.hasoutline) {
    double *e = c.ext;
    if (std::fabs(e[2] - e[0] - ew) <= kTol && std::fabs(e[3] - e[1] - eh) <= kTol)
      cost *= 0.9;
    else
      cost += (std::fabs(ew - eh) + std::sqrt(ew * eh)) * nb * 0.2;
  }
  if (P.ckind == PLC_CK_LARGE && (m == 1 || m == 2)) {
    bool even = t.rot % 2 == 0;
    if ((even && m == 1) || (!even && m == 2)) cost *= 1.5;
  }
  return cost;
}

int plc_evaluate(const PlcTry &t, double *cost, double *pox, double *poy) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  RtePlcPart &P = j.parts[t.part];
  bool odd = t.rot % 2 != 0;
  double w = odd ? P.h : P.w, h = odd ? P.w : P.h;
  double x0 = t.x0, y0 = t.y0, x1 = x0 + w, y1 = y0 + h;
  int m = mirrored_mask(P.sidemask, t.mirror);
  if (t.test && (box_occupied(x0, y0, x1, y1, m) || !plc_fits(x0, y0, x1, y1, m))) return 0;
  double ew = 0, eh = 0;
  if (!j.hasoutline) {
    double *e = c.ext;
    ew = std::max(e[2], x1) - std::min(e[0], x0);
    eh = std::max(e[3], y1) - std::min(e[1], y0);
  }
  double ox, oy;
  origin_of(P, t.rot, t.mirror, x0, y0, w, h, &ox, &oy);
  if (c.order == 1) {
    if (j.hasoutline)
      *cost = 0;
    else if (std::fabs(c.ext[2] - c.ext[0] - ew) <= kTol &&
             std::fabs(c.ext[3] - c.ext[1] - eh) <= kTol)
      *cost = -0.5;
    else
      *cost = (ew - eh) * (ew - eh) + ew * eh;
  } else {
    RtePlcPart saved = P;
    P.x = ox, P.y = oy, P.angle = t.rot * kHalfPi, P.mirror = t.mirror;
    P.state |= PLC_PLACED;
    *cost = normal_cost(t, P, w, h, m, ew, eh);
    P = saved;
  }
  *pox = ox;
  *poy = oy;
  return 1;
}

// --- Placing one part ---

// How far the part's origin and pins can lie from the box of any try around a rectangle: every
// box of the part lies within the rectangle grown by the part's larger side s; its origin and
// pins within s plus the largest offset from that box.
static double part_reach(const RtePlcPart &P) {
  PlcJob &j = plc_job();
  double s = std::max(std::fabs(P.w), std::fabs(P.h));
  double off = std::max(std::max(std::fabs(P.ox), std::fabs(P.oy)),
                        std::max(std::fabs(P.w - P.ox), std::fabs(P.h - P.oy)));
  for (int a = P.firstpin; a >= 0; a = j.pins[a].next)
    off = std::max(off, std::max(std::fabs(j.pins[a].dx), std::fabs(j.pins[a].dy)));
  return 2 * s + 2 * off;
}

// Distance along one axis between [a0, a1] and [b0, b1] (0 when they meet).
static double gap(double a0, double a1, double b0, double b1) {
  return a1 < b0 ? b0 - a1 : b1 < a0 ? a0 - b1 : 0;
}

// A lower bound of the normal cost of every try around rectangle r: the net-box base plus the
// distances of the region the part's pins can reach from the valid net boxes (or, without
// boxes, of the region its origin can reach from the start point), times 0.9 without outline;
// lowered by a relative 1e-9 against rounding. A candidate whose bound exceeds the cost kept so
// far holds no try that would be kept, so the results equal those of trying every candidate.
static double cost_bound(const RtePlcPart &P, const RtePlcRect &r, double reach) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  double x0 = r.x0 - reach, y0 = r.y0 - reach, x1 = r.x1 + reach, y1 = r.y1 + reach;
  double d = 0;
  if (j.boxes.empty()) {
    d = gap(x0, x1, c.sx, c.sx) + gap(y0, y1, c.sy, c.sy);
  } else {
    int i = 0;
    for (int a = P.firstpin; a >= 0 && i < (int)j.boxes.size(); a = j.pins[a].next, ++i) {
      const RtePlcNetBox &b = j.boxes[i];
      if (b.valid) d += gap(x0, x1, b.x0, b.x1) + gap(y0, y1, b.y0, b.y1);
    }
  }
  double lb = (j.boxbase + d) * (j.hasoutline ? 1 : 0.9);
  return lb - 1e-9 * std::fabs(lb) - 1e-9;
}

void plc_placepart(int p) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  ++c.progcount;
  plc_progress(0, c.progtotal, c.progcount, 1, 1);
  RtePlcPart &P = j.parts[p];
  if (placed(P)) return;
  int mir0 = 0, mir1 = 0;
  bool smd = P.sidemask == 1 || P.sidemask == 2;
  if (P.mirropt & PLC_NEVERMIR) {
    mir0 = mir1 = 0;
  } else if (P.mirropt & PLC_ALWAYSMIR) {
    mir0 = mir1 = 1;
  } else if (smd) {
    switch (c.ipar[4]) {
      case 1: mir1 = 1; break;
      case 2: mir1 = P.npins <= 2 ? 1 : 0; break;
      case 3: mir0 = mir1 = 1; break;
      default: break;
    }
  }
  int rmode = smd ? c.ipar[7] : c.ipar[5];
  int rot0 = 0, rot1 = 3;
  if (rmode == 0) rot1 = 1;
  if (rmode == 2) rot1 = 0;
  if (rmode == 3) rot0 = rot1 = 1;

  bool found = false;
  double best = 0, bx0 = 0, by0 = 0, box = 0, boy = 0;
  int brot = 0, bmir = 0;
  int nrects = (int)j.rects.size();
  bool prune = !c.plainrects && c.order != 1;
  double reach = prune ? part_reach(P) : 0;
  for (int cand = -1; cand < nrects; ++cand) {
    if (cand >= 0 && (j.rects[cand].link != -2 || j.rects[cand].blocked)) continue;
    if (found && prune && cand >= 0 && cost_bound(P, j.rects[cand], reach) > best) continue;
    for (int type = cand < 0 ? 12 : 0; type < (cand < 0 ? 13 : 12); ++type) {
      for (int mir = mir0; mir <= mir1; ++mir) {
        bool failed[2] = {false, false};
        for (int rot = rot0; rot <= rot1; ++rot) {
          if (rot >= 2 && failed[rot - 2]) continue;
          bool odd = rot % 2 != 0;
          double w = odd ? P.h : P.w, h = odd ? P.w : P.h;
          PlcTry t{p, type, rot, mir, c.sx, c.sy, -1, rot <= 1};
          if (cand >= 0) plc_corner(type, j.rects[cand], w, h, &t.x0, &t.y0, &t.side);
          double cost, ox, oy;
          int ok = plc_evaluate(t, &cost, &ox, &oy);
          if (c.ontry != nullptr) c.ontry(p, type, rot, mir, ok);
          if (!ok) {
            if (rot <= 1) failed[rot] = true;
            continue;
          }
          if (!found || cost < best) {
            found = true;
            best = cost, bx0 = t.x0, by0 = t.y0, box = ox, boy = oy, brot = rot, bmir = mir;
          }
        }
      }
    }
  }
  if (!found) {
    P.cx = P.cy = 0;
    if (!(P.state & PLC_NOPLACE)) {
      P.state |= PLC_NOPLACE;
      ++c.unplaced;
    }
    return;
  }
  bool odd = brot % 2 != 0;
  double w = odd ? P.h : P.w, h = odd ? P.w : P.h;
  P.angle = brot * kHalfPi;
  P.mirror = bmir;
  P.cx = bx0 + w / 2;
  P.cy = by0 + h / 2;
  P.x = box;
  P.y = boy;
  if (P.state & PLC_NOPLACE) {
    P.state &= ~PLC_NOPLACE;
    --c.unplaced;
  }
  P.state |= PLC_PLACED;
  plc_recordrect(bx0, by0, bx0 + w, by0 + h, p, mirrored_mask(P.sidemask, bmir));
}

// --- Orders ---

void plc_formclusters() {
  PlcJob &j = plc_job();
  int np = (int)j.parts.size(), nn = (int)j.nets.size();
  // Connection matrix over the nets of class 1 and 2.
  PlcVec<int> onnet;
  for (int n = 0; n < nn; ++n) {
    if (j.nets[n].netclass == PLC_NET_GLOBAL) continue;
    onnet.clear();
    for (int p = 0; p < np; ++p)
      if (j.incid[(size_t)p * nn + n] > 0) onnet.push_back(p);
    for (size_t a = 0; a < onnet.size(); ++a)
      for (size_t b = a + 1; b < onnet.size(); ++b) {
        ++j.conn[(size_t)onnet[a] * np + onnet[b]];
        ++j.conn[(size_t)onnet[b] * np + onnet[a]];
      }
  }
  j.adjstart.assign(np + 1, 0);
  j.adj.clear();
  for (int a = 0; a < np; ++a) {
    for (int b = 0; b < np; ++b)
      if (j.conn[(size_t)a * np + b] > 0) j.adj.push_back(b);
    j.adjstart[a + 1] = (int)j.adj.size();
  }
  for (int root = 0; root < np; ++root) {
    RtePlcPart &r = j.parts[root];
    if (r.ckind != PLC_CK_LARGE || (r.state & PLC_HANDLED)) continue;
    RtePlcCluster cl{root, (int)j.members.size(), (int)j.members.size(), 0, 0};
    for (int p = 0; p < np; ++p) {
      RtePlcPart &m = j.parts[p];
      if ((m.state & PLC_HANDLED) || m.ckind == PLC_CK_LARGE) continue;
      int strength;
      if (m.ckind == PLC_CK_DECOUPLE) {
        if (cl.decouple) continue;
        strength = shared_nets(p, root);
      } else {
        strength = j.conn[(size_t)root * np + p];
      }
      if (strength <= 0) continue;
      j.members.push_back(p);
      cl.end = (int)j.members.size();
      m.state |= PLC_HANDLED;
      if (m.ckind == PLC_CK_DECOUPLE) cl.decouple = 1;
    }
    r.state |= PLC_HANDLED;
    j.clusters.push_back(cl);
  }
  for (int p = 0; p < np; ++p) {
    RtePlcPart &m = j.parts[p];
    if (m.state & PLC_HANDLED) continue;
    int at = (int)j.members.size();
    j.clusters.push_back(RtePlcCluster{p, at, at, 0, 0});
    m.state |= PLC_HANDLED;
  }
}

void plc_clusterorder() {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  c.progtotal = (c.ipar[6] + 3) * (int)j.parts.size() / 2;
  int n = (int)j.clusters.size();
  for (int pick = 0; pick < n; ++pick) {
    int cl = pick == 0 ? first_pick() : later_pick();
    if (cl < 0) break;
    place_cluster(cl);
    if (plc_abort()) break;
  }
}

void plc_areaorder() {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  c.progtotal = (int)j.parts.size();
  j.boxes.clear();
  j.boxbase = 0;
  for (;;) {
    int best = -1;
    double bestsize = 0;
    for (int p = 0; p < (int)j.parts.size(); ++p) {
      const RtePlcPart &P = j.parts[p];
      if (P.state & (PLC_PLACED | PLC_HANDLED)) continue;
      double size = P.w + P.h;
      if (best < 0 || size > bestsize) best = p, bestsize = size;
    }
    if (best < 0) break;
    plc_placepart(best);
    j.parts[best].state |= PLC_HANDLED;
    if (plc_abort()) break;
  }
}

// --- The run ---

void plc_beginrun(int mode) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  size_t np = j.parts.size(), nn = j.nets.size();
  j.incid = PlcVec<int>();
  j.conn = PlcVec<int>();
  j.clusters.clear();
  j.members.clear();
  j.boxes.clear();
  j.boxbase = 0;
  if (nn != 0 && np > (size_t)-1 / sizeof(int) / nn) plc_fail(RTE_PLCERR_NOMEM);
  if (np != 0 && np > (size_t)-1 / sizeof(int) / np) plc_fail(RTE_PLCERR_NOMEM);
  j.incid.assign(np * nn, 0);
  j.incnets = (int)nn;
  j.conn.assign(np * np, 0);
  if (mode == 0) {
    c.sx = c.sy = 0;
    if (j.hasoutline) {
      double sx = 0, sy = 0;
      int k = 0;
      for (const GeoPoint &p : j.outline)
        if (p.type == GEO_PT_CORNER) sx += p.x, sy += p.y, ++k;
      c.sx = k ? sx / k : 0;
      c.sy = k ? sy / k : 0;
      if (c.ipar[3]) {
        c.sx = plc_raise(c.sx, c.dpar[0]);
        c.sy = plc_raise(c.sy, c.dpar[1]);
      }
    }
    c.order = 0;
  } else {
    c.order = mode - 1;
  }
  c.unplaced = c.progtotal = c.progcount = c.sincereplace = 0;
  // A part that an earlier run (or the host) marked unplaceable and that is not placed counts
  // from the start: a success clears its bit and the count again, which stays the number of
  // parts left with the bit. A placed part is not unplaceable, whatever its state byte says.
  for (RtePlcPart &p : j.parts) {
    if (placed(p)) p.state &= ~PLC_NOPLACE;
    if (p.state & PLC_NOPLACE) ++c.unplaced;
  }
  plc_prepare();
}

void rte_autoplace(int mode, int *unplaced) {
  PlcContext &c = plc_ctx();
  plc_beginrun(mode);
  if (c.order == 0) {
    plc_formclusters();
    plc_clusterorder();
  } else {
    plc_areaorder();
  }
  *unplaced = c.unplaced;
  c.dpar[5] = plc_length(0);
}
