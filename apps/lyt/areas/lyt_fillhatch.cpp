// Copper fill: hatch lines, the removal of an area's generated fill and the "fill_done" marker.
//
// Hatch lines of a list of closed polygons: parallel lines at the hatch angle (normalised into
// [-90, 90] degrees) whose normal offsets n = (y - oy) cos a - (x - ox) sin a are multiples of
// the spacing from the origin (ox, oy). Each line is cut with every polygon edge; its crossings,
// sorted along the line, pair up into hatch segments. Lines at |a| below 45 degrees are followed
// along x, the others along y, so that the parameter never divides by a vanishing cosine or sine.
//
// Storage of a line (led_storerun): with hatch mode 0 or 1 (editor integer parameter 30) and a
// hatch entry, a new macro-table entry chained in front of the hatch entry's REF chain with its
// points relative to the hatch polygon's first point; otherwise a placed element at absolute
// coordinates. Signal layers (below 1024) get paths, documentary layers documentary lines of
// width 0. Units: internal units (1/960 inch), angles in radians.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_cmd.h"
#include "lyt_fillrun.h"
#include "lyt_ulfn.h"
#include "rul_rules.h"
#include "utl_mem.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRetryStep = 0.01;  // a line with an odd crossing count moves this far
constexpr int kRetries = 5;          // ... at most this often
constexpr double kCornerTol = 0.02;  // crossings this near a corner follow the corner rule
constexpr double kMaxLines = 1e6;    // a call with more lines hatches nothing
constexpr int kParHatchMode = 30;    // editor integer parameter: hatch mode
constexpr int kParMinSize = 4;       // editor double parameter: minimum structure size

GeoWork g_work;

// One crossing of a hatch line: its parameter along the line and the corner it lies at (a
// running index over all polygons' points), -1 inside an edge.
struct Hit {
  double t;
  int corner;
};

// The hatch line being cut: from (x1, y1) to (x2, y2), direction (dx, dy), parameter along x
// (alongx) or y.
struct Line {
  double x1, y1, x2, y2, dx, dy;
  bool alongx;
  double param(double x, double y) const { return alongx ? x : y; }
  double xat(double t) const { return alongx ? t : x1 + (t - y1) * (x2 - x1) / (y2 - y1); }
  double yat(double t) const { return alongx ? y1 + (t - x1) * (y2 - y1) / (x2 - x1) : t; }
};

// Whether a crossing at corner i of pts is dropped: the edges arriving at and leaving the corner
// run the same way along the line (their projections on the line's direction have one sign).
bool cornerdrop(const GeoPoint *pts, int n, int i, const Line &l) {
  double ix, iy, ox, oy, len;
  if (geo_tangent(pts, n, i, 0, &ix, &iy, &len) != 0) return false;
  if (geo_tangent(pts, n, i, 1, &ox, &oy, &len) != 0) return false;
  const double a = ix * l.dx + iy * l.dy, b = ox * l.dx + oy * l.dy;
  return (a > 0 && b > 0) || (a < 0 && b < 0);
}

// Records a crossing at (x, y) of the edge from corner i to corner j of polygon pts (running
// index base of its points); corners within kCornerTol follow the corner rule.
void addhit(std::vector<Hit> &hits, const GeoPoint *pts, int n, int base, int i, int j, double x,
            double y, const Line &l) {
  int corner = -1;
  if (std::hypot(x - pts[i].x, y - pts[i].y) < kCornerTol)
    corner = i;
  else if (std::hypot(x - pts[j].x, y - pts[j].y) < kCornerTol)
    corner = j;
  if (corner >= 0 && cornerdrop(pts, n, corner, l)) return;
  const Hit h{l.param(x, y), corner < 0 ? -1 : base + corner};
  const auto at = std::upper_bound(hits.begin(), hits.end(), h.t,
                                   [](double t, const Hit &e) { return t < e.t; }) -
                  hits.begin();
  if (hits.capacity() == hits.size()) hits.reserve(hits.size() + 1000);
  hits.insert(hits.begin() + at, h);
}

// The crossings of line l with every edge of every polygon, sorted along the line.
void cutline(const std::vector<std::vector<GeoPoint>> &polys, const Line &l,
             std::vector<Hit> &hits) {
  hits.clear();
  int base = 0;
  for (const std::vector<GeoPoint> &poly : polys) {
    const GeoPoint *p = poly.data();
    const int n = static_cast<int>(poly.size());
    for (int i = 0; i < n; ++i) {
      if (p[i].type != GEO_PT_CORNER) continue;
      const int k = (i + 1) % n;
      if (p[k].type == GEO_PT_CORNER) {
        if (geo_segsegcross(&g_work, l.x1, l.y1, l.x2, l.y2, p[i].x, p[i].y, p[k].x, p[k].y))
          addhit(hits, p, n, base, i, k, g_work.result1.x, g_work.result1.y, l);
        continue;
      }
      const int j = (i + 2) % n;
      const int c = geo_segarccross(&g_work, l.x1, l.y1, l.x2, l.y2, p[i].x, p[i].y, p[j].x, p[j].y,
                                    p[k].x, p[k].y, p[k].type == GEO_PT_CW, 1);
      const GeoXY r1 = g_work.result1, r2 = g_work.result2;
      if (c >= 1) addhit(hits, p, n, base, i, j, r1.x, r1.y, l);
      if (c >= 2) addhit(hits, p, n, base, i, j, r2.x, r2.y, l);
    }
    base += n;
  }
  // Two hits of one corner (the end of one edge, the start of the next) are one crossing.
  for (size_t i = 1; i < hits.size();)
    if (hits[i].corner >= 0 && hits[i].corner == hits[i - 1].corner)
      hits.erase(hits.begin() + long(i));
    else
      ++i;
}

// The hatch line at normal offset n across the box (x0, y0)-(x1, y1), extended a little.
Line makeline(double n, double a, double ox, double oy, const double box[4], bool alongx) {
  const double c = std::cos(a), s = std::sin(a);
  Line l{};
  l.dx = c, l.dy = s, l.alongx = alongx;
  if (alongx) {  // y = oy + (n + (x - ox) s) / c
    l.x1 = box[0] - 1, l.x2 = box[2] + 1;
    l.y1 = oy + (n + (l.x1 - ox) * s) / c;
    l.y2 = oy + (n + (l.x2 - ox) * s) / c;
  } else {  // x = ox + ((y - oy) c - n) / s
    l.y1 = box[1] - 1, l.y2 = box[3] + 1;
    l.x1 = ox + ((l.y1 - oy) * c - n) / s;
    l.x2 = ox + ((l.y2 - oy) * c - n) / s;
  }
  return l;
}

// A path (signal layer) or documentary line record of the run points taken cyclically from
// points, starting at first; null for a run that cannot be a line or on lack of memory (*nomem).
void *runrecord(const GeoPoint *points, int first, int count, int run, int layer, double width,
                double offx, double offy, int *type, bool *nomem) {
  *nomem = false;
  auto at = [&](int k) { return points[(first + k) % count]; };
  if (run == 2 && std::fabs(at(1).x - at(0).x) < 0.01 && std::fabs(at(1).y - at(0).y) < 0.01)
    return nullptr;
  GeoPoint *dst = nullptr;
  void *rec = nullptr;
  if (layer < LDM_LAYER_DOC) {
    if (at(0).type != GEO_PT_CORNER || at(run - 1).type != GEO_PT_CORNER) return nullptr;
    auto *l = static_cast<LdmLine *>(ldm_allocrec(run, sizeof(LdmLine), sizeof(LdmPoint)));
    if (!l) return *nomem = true, nullptr;
    l->WIDTH = static_cast<float>(width);
    l->LAYER = layer;
    l->conmark = LDM_UNSET;
    l->TREE = -1;
    l->PN = run;
    dst = l->P, rec = l, *type = LDM_ITEM_LINE;
  } else {
    auto *p = static_cast<LdmPoly *>(ldm_allocrec(run, sizeof(LdmPoly), sizeof(LdmPoint)));
    if (!p) return *nomem = true, nullptr;
    p->WIDTH = 0;
    p->DASHLEN = LDM_DASHLEN;
    p->DASHSPC = LDM_DASHSPC;
    p->LAYER = layer;
    p->TREE = -1;
    p->TYP = LDM_POLY_DOCLINE;
    p->VAR = 100;
    p->PN = run;
    dst = p->P, rec = p, *type = LDM_ITEM_POLY;
  }
  for (int k = 0; k < run; ++k) {
    const GeoPoint q = at(k);
    dst[k] = {static_cast<float>(q.x + offx), static_cast<float>(q.y + offy), q.type};
  }
  return rec;
}

// The net of a node's first connection, -1 none.
int firstconnnet(const LdmNode *n) {
  if (n->LEVN < 1 || !n->levlist) return -1;
  const int t = n->levlist[0];
  if (t < 0 || t >= ldm_net.ntrees || !ldm_net.treemap) return -1;
  return ldm_net.treemap[t];
}

bool signallayer(int l) {
  return (l >= 0 && l < LDM_LAYER_SIGNALS) || l == LDM_LAYER_ALL || l == LDM_LAYER_TOP ||
         l == LDM_LAYER_INNER;
}

// Whether an item on layer l lies on the destination layer dst of a fill removal.
bool layermatch(int l, int dst) {
  const int top = ldm_elem.state.T;
  if (l == dst) return true;
  if (dst == LDM_LAYER_ALL) return l >= 0 && l < LDM_LAYER_SIGNALS;
  if ((dst == LDM_LAYER_TOP && l == top) || (l == LDM_LAYER_TOP && dst == top)) return true;
  return dst == LDM_LAYER_INNER && l >= 0 && ldm_layermatch(LDM_LAYER_INNER, l);
}

// The removal context of one fill area.
struct Unfill {
  LdmNode *area;
  int layer, kind, net;
  double tol;  // corners may lie this far outside the area
};

// Whether every corner of pts lies inside the prepared area or within tol of its outline.
bool inside(const GeoPoint *pts, int n, double tol) {
  for (int i = 0; i < n; ++i)
    if (pts[i].type == GEO_PT_CORNER && geo_pointpolydist(&g_work, pts[i].x, pts[i].y) > tol)
      return false;
  return true;
}

// The number of rules attached to the rule object of a node (0 on a failure).
int rulecount(const LdmNode *n) {
  int count = 0;
  if (rul_getrulenames(-1, n->RULEOBJID, nullptr, &count) != 0) {
    rul_seterror(0, 0, nullptr);
    return 0;
  }
  return count;
}

bool removablepoly(const Unfill &u, const LdmNode *n, const LdmPoly *p) {
  if (n->flags & (LDM_NODE_FIXED | LDM_NODE_GLUED)) return false;
  if (n->RULEOBJID >= 0) {
    const char *mine = led_fillgroupname(const_cast<LdmNode *>(n));
    if (rulecount(n) != 1 || !mine) return false;
    std::vector<char> keep(mine, mine + std::strlen(mine) + 1);
    const char *theirs = led_fillgroupname(u.area);
    if (!theirs || std::strcmp(keep.data(), theirs) != 0) return false;
  }
  int net = p->TREE;
  if (p->TYP == LDM_POLY_HATCH && net < 0) net = firstconnnet(n);
  const bool kindok =
      p->TYP == u.kind || p->TYP == LDM_POLY_HATCH ||
      ((p->TYP == LDM_POLY_COPPER || p->TYP == LDM_POLY_POWER) && signallayer(u.layer));
  const bool netok = net == u.net || (u.net < 0 && u.kind == LDM_POLY_COPPER) ||
                     u.kind == LDM_POLY_KEEPOUT || u.kind == LDM_POLY_DOCLINE ||
                     u.kind == LDM_POLY_DOCAREA || u.kind == LDM_POLY_HATCH;
  return kindok && layermatch(p->LAYER, u.layer) && netok && inside(p->P, p->PN, u.tol);
}

bool removabletrace(const Unfill &u, const LdmNode *n, const LdmLine *l) {
  if ((n->flags & LDM_NODE_GLUED) || n->RULEOBJID < 0) return false;
  if (ldm_ruleint(LDM_ROBJ_ITEM, n->RULEOBJID, "trace_ht", 0, 1) != 1) return false;
  if (l->LAYER != u.layer || u.net < 0) return false;
  if (l->TREE != u.net && firstconnnet(n) != u.net) return false;
  return inside(l->P, l->PN, u.tol);
}

// Removes the generated fill of one area (outline prepared in g_work).
void unfillone(const Unfill &u) {
  for (LdmNode *n = ldm_tab.livehead; n;) {
    LdmNode *next = n->next;
    const LdmEntry *e = ldm_entry(n->POOL);
    bool drop = false;
    if (n != u.area && e && e->data) {
      if (e->TYP == LDM_ITEM_POLY)
        drop = removablepoly(u, n, static_cast<const LdmPoly *>(e->data));
      else if (e->TYP == LDM_ITEM_LINE)
        drop = removabletrace(u, n, static_cast<const LdmLine *>(e->data));
    }
    if (drop) {
      led_erasenode(n);
      ldm_delitem(n);
    }
    n = next;
  }
}

}  // namespace

// ---- Hatch ------------------------------------------------------------------------------------

int led_storerun(int hatchentry, const GeoPoint *points, int first, int count, int run, int layer,
                 double width, double offx, double offy) {
  if (!points || count < 1 || run < 2) return 0;
  const bool chain = hatchentry >= 0 && (lyt_ipar(kParHatchMode) & 2) == 0;
  int type = 0;
  bool nomem = false;
  void *rec = runrecord(points, first, count, run, layer, width, chain ? offx : 0, chain ? offy : 0,
                        &type, &nomem);
  if (!rec) return nomem ? -1 : 0;
  if (chain) {
    const int e = ldm_newentry(rec, type);
    if (e < 0) {
      utl_free(rec);
      return -1;
    }
    LdmEntry *h = ldm_entry(hatchentry);
    ldm_entry(e)->NXT = h->REF;
    h->REF = e;
    return 0;
  }
  LdmNode *node = ldm_placerec(rec, type);
  if (!node) return -1;
  if (!lyt_ulcovered()) led_drawnode(node, 2);
  return 0;
}

int led_hatchpolys(int hatchentry, const std::vector<std::vector<GeoPoint>> &input, double ox,
                   double oy, double angle, double spacing, double width, int layer, int outline,
                   int shrink) {
  if (input.empty() || !(spacing >= 0.01) || !std::isfinite(angle)) return 0;
  double offx = 0, offy = 0;
  if (const LdmEntry *h = ldm_entry(hatchentry); h && h->data && h->TYP == LDM_ITEM_POLY) {
    const auto *hp = static_cast<const LdmPoly *>(h->data);
    if (hp->PN > 0) offx = -hp->P[0].x, offy = -hp->P[0].y;
  }
  angle = std::fmod(angle, 2 * kPi);
  while (angle > kPi / 2) angle -= kPi;
  while (angle < -kPi / 2) angle += kPi;
  const bool alongx = std::fabs(angle) < kPi / 4;
  std::vector<std::vector<GeoPoint>> polys;
  try {
    polys = input;
    if (shrink) {
      GeoWork w;
      for (const GeoPoint &p : polys[0]) geo_addpoint(&w.list, p.x, p.y, p.type);
      GeoPoint *out = nullptr;
      int nout = 0;
      int rc = geo_closepoly(&w);
      if (rc == 0) {
        polys[0].assign(w.list.points, w.list.points + w.list.count);
        rc = geo_offsetpoly(&w, &out, &nout, polys[0].data(), int(polys[0].size()), -width / 2, 1,
                            1);
      }
      geo_clearpoly(&w.list);
      geo_freeedges(&w);
      if (rc == -2) return -1;
      if (rc != 0 || nout < 3) {
        utl_free(out);
        return 0;
      }
      polys[0].assign(out, out + nout);
      utl_free(out);
    }
  } catch (const std::bad_alloc &) {
    return -1;
  }
  double box[4] = {1e300, 1e300, -1e300, -1e300};
  for (const std::vector<GeoPoint> &p : polys) {
    if (geo_polybox(&g_work, p.data(), int(p.size())) != 0) continue;
    box[0] = std::min(box[0], g_work.box.xmin), box[1] = std::min(box[1], g_work.box.ymin);
    box[2] = std::max(box[2], g_work.box.xmax), box[3] = std::max(box[3], g_work.box.ymax);
  }
  if (box[0] > box[2]) return 0;
  if (!shrink) box[0] -= width / 2, box[1] -= width / 2, box[2] += width / 2, box[3] += width / 2;
  const double c = std::cos(angle), s = std::sin(angle);
  double nmin = 1e300, nmax = -1e300;
  for (int k = 0; k < 4; ++k) {
    const double x = box[k & 1 ? 2 : 0], y = box[k & 2 ? 3 : 1];
    const double n = (y - oy) * c - (x - ox) * s;
    nmin = std::min(nmin, n), nmax = std::max(nmax, n);
  }
  const double firstoff = spacing * std::floor(nmin / spacing) - spacing;
  const double lastoff = spacing * (std::ceil(nmax / spacing) + 1);
  // Huge or non-finite outlines would give endless lines: nothing is hatched.
  if (!std::isfinite(firstoff) || !std::isfinite(lastoff) ||
      (lastoff - firstoff) / spacing > kMaxLines)
    return 0;
  const double minlen2 = 2 * width * width;
  // An abort left over from an earlier run does not stop a hatch outside a run.
  const bool poll = !led_fillrun().abort;
  std::vector<Hit> hits;
  try {
    for (long k = 0; firstoff + k * spacing <= lastoff + 1e-9; ++k) {
      if (poll && led_fillpoll()) return 0;
      const double nominal = firstoff + k * spacing;
      Line l{};
      bool even = false;
      for (int attempt = 0; attempt <= kRetries && !even; ++attempt) {
        l = makeline(nominal + attempt * kRetryStep, angle, ox, oy, box, alongx);
        cutline(polys, l, hits);
        even = hits.size() % 2 == 0;
      }
      if (!even) continue;
      for (size_t i = 0; i + 1 < hits.size();)
        if (hits[i + 1].t - hits[i].t < 0.01)
          hits.erase(hits.begin() + long(i), hits.begin() + long(i) + 2);
        else
          ++i;
      for (size_t i = 0; i + 1 < hits.size(); i += 2) {
        const GeoPoint seg[2] = {{float(l.xat(hits[i].t)), float(l.yat(hits[i].t)), 0},
                                 {float(l.xat(hits[i + 1].t)), float(l.yat(hits[i + 1].t)), 0}};
        const double dx = seg[1].x - seg[0].x, dy = seg[1].y - seg[0].y;
        if (dx * dx + dy * dy <= minlen2) continue;
        if (led_storerun(hatchentry, seg, 0, 2, 2, layer, width, offx, offy) != 0) return -1;
      }
    }
  } catch (const std::bad_alloc &) {
    return -1;
  }
  if (outline)
    for (const std::vector<GeoPoint> &p : polys) {
      const int n = int(p.size());
      int first = 0;
      while (first < n && p[first].type != GEO_PT_CORNER) ++first;
      if (first < n &&
          led_storerun(hatchentry, p.data(), first, n, n + 1, layer, width, offx, offy) != 0)
        return -1;
    }
  return 0;
}

// ---- Fill removal and "fill_done" ---------------------------------------------------------------

const char *led_fillgroupname(LdmNode *node) {
  if (!node || node->RULEOBJID < 0) return nullptr;
  return ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, "grpname");
}

int led_unfillarea(LdmNode *areanode, int layer, double x, double y, int selection, int mark) {
  std::vector<LdmNode *> areas;
  try {
    for (LdmNode *n = areanode; n; n = selection == 0 ? nullptr : n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e && e->data && e->TYP == LDM_ITEM_POLY &&
          static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_FILL)
        areas.push_back(n);
    }
  } catch (const std::bad_alloc &) {
    return -1;
  }
  const double tol = lyt_dpar(kParMinSize) + 0.01;
  for (LdmNode *a : areas) {
    const auto *p = static_cast<const LdmPoly *>(ldm_entry(a->POOL)->data);
    Unfill u{a, p->LAYER, 0, p->TREE, tol};
    if (a->RULEOBJID >= 0) {
      const int dl = ldm_ruleint(LDM_ROBJ_ITEM, a->RULEOBJID, "fill_dstlay", -6, 2624);
      if (dl >= -6) u.layer = dl;
    }
    if (selection == 3 && u.layer == LDM_LAYER_ALL) u.layer = layer;
    const int dk =
        a->RULEOBJID >= 0 ? ldm_ruleint(LDM_ROBJ_ITEM, a->RULEOBJID, "fill_dsttyp", 1, 9) : 0;
    u.kind = dk >= 1                    ? dk
             : u.layer >= LDM_LAYER_DOC ? LDM_POLY_DOCAREA
             : u.net < 0                ? LDM_POLY_COPPER
                                        : LDM_POLY_POWER;
    if (geo_preppoly(&g_work, p->P, p->PN) != 0) {
      geo_freeedges(&g_work);
      continue;
    }
    bool take = true;
    const int top = ldm_elem.state.T;
    if (selection == 3)
      take = layer == u.layer || (layer == LDM_LAYER_TOP && u.layer == top) ||
             (u.layer == LDM_LAYER_TOP && layer == top);
    if (selection == 2) take = geo_pointpolydist(&g_work, x, y) <= 0 && led_laycolor(u.layer) != 0;
    if (take) unfillone(u);
    geo_freeedges(&g_work);
    if (!take) continue;
    if (mark) {
      if (led_filldoneset(a, 0) != 0) return -1;
    } else if (!lyt_ulcovered()) {
      led_drawnode(a, 2);
    }
  }
  return 0;
}

int led_filldoneset(LdmNode *areanode, int value) {
  const LdmEntry *old = areanode ? ldm_entry(areanode->POOL) : nullptr;
  if (!old || !old->data || old->TYP != LDM_ITEM_POLY) return 0;
  const auto *p = static_cast<const LdmPoly *>(old->data);
  if (p->TYP != LDM_POLY_FILL) return 0;
  void *copy = ldm_duprec(p, p->PN, sizeof(LdmPoly), sizeof(LdmPoint));
  const int e = copy ? ldm_newentry(copy, LDM_ITEM_POLY) : -1;
  if (e < 0) {
    utl_free(copy);
    return -1;
  }
  const int ref = ldm_entry(areanode->POOL)->REF;
  if (LdmEntry *r = ldm_entry(ref)) {
    ldm_entry(e)->REF = ref;
    r->REFCNT++;
  }
  LdmNode *node = ldm_newnode(areanode->prev, e);
  if (!node) {
    ldm_dropentry(e);
    return -1;
  }
  if (led_copynodeattr(node, areanode) != 0 ||
      ldm_setruleint(LDM_ROBJ_ITEM, node->RULEOBJID, node, "fill_done", value, 0) != 0) {
    ldm_killnode(node);
    return -1;
  }
  if (!lyt_ulcovered()) led_erasenode(areanode);
  ldm_delnode(areanode);
  if (!lyt_ulcovered()) led_drawnode(node, 2);
  return 0;
}
