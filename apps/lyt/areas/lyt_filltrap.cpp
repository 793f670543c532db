// Copper fill: breakpoints, strips, trapezoids and output polygons.
//
// The region inside the boundary (obstacle entry 0) and outside every other obstacle is cut at
// every y where an outline has a corner, the extreme of an arc or a crossing with another
// outline (the breakpoints, no two within 0.01). Between two breakpoints no outline edge starts,
// ends or crosses another, so each strip's region is a row of trapezoids whose sides are single
// edges (straight or arc) found on the strip's middle line. Trapezoids of consecutive strips
// whose sides meet within 0.01 are chained bottom to top; a chain (or its longest valid
// prefix) becomes one output polygon, traversed counterclockwise: down the left sides, up the
// right sides. Units: internal units (1/960 inch).
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>
#include <set>

#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "lyt_fillrun.h"
#include "lyt_fillset.h"
#include "lyt_ulfn.h"
#include "utl_mem.h"

namespace {

constexpr double kEq = 0.01;                         // equal coordinates
constexpr double kMergeTol = 0.0003571207142414286;  // straight-run merge of the chain's points
constexpr double kCheckTol = 0.18897637795275593;    // closing check of a chain polygon
constexpr double kTiny = 1e-20;                      // geometric zero
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

// A kernel work structure released on every exit.
struct Work {
  GeoWork w;
  Work() = default;
  Work(const Work &) = delete;
  Work &operator=(const Work &) = delete;
  ~Work() {
    geo_clearpoly(&w.list);
    geo_freeedges(&w);
  }
};

// The work area shows the layout (no popup and no program text output over it).

// One edge of a closed outline, starting at a corner: straight to the next point, or an arc
// around the next point (a centre) to the point after it.
struct Edge {
  double x1, y1, x2, y2;
  int arc;  // 0 straight, else the centre's type (GEO_PT_CCW, GEO_PT_CW)
  double cx, cy, r;
};

// The edge that starts at point i of a closed list of n points; false when point i is no corner
// or the arc is malformed (a centre after a centre).
bool edgeat(const GeoPoint *p, int n, int i, Edge *e) {
  if (n < 2 || p[i].type != GEO_PT_CORNER) return false;
  const GeoPoint &a = p[i], &b = p[(i + 1) % n];
  e->x1 = a.x, e->y1 = a.y;
  if (b.type == GEO_PT_CORNER) {
    e->arc = 0;
    e->x2 = b.x, e->y2 = b.y;
    e->cx = e->cy = e->r = 0;
    return true;
  }
  const GeoPoint &c = p[(i + 2) % n];
  if (c.type != GEO_PT_CORNER || (b.type != GEO_PT_CCW && b.type != GEO_PT_CW)) return false;
  e->arc = b.type;
  e->cx = b.x, e->cy = b.y;
  e->x2 = c.x, e->y2 = c.y;
  e->r = std::hypot(e->x1 - e->cx, e->y1 - e->cy);
  return true;
}

// Box of an edge: straight its ends, an arc the full circle's box.
GeoBox edgebox(const Edge &e) {
  if (e.arc) return {e.cx - e.r, e.cy - e.r, e.cx + e.r, e.cy + e.r};
  return {std::fmin(e.x1, e.x2), std::fmin(e.y1, e.y2), std::fmax(e.x1, e.x2),
          std::fmax(e.y1, e.y2)};
}

bool boxesmeet(const GeoBox &a, const GeoBox &b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// Angle of (x, y) about the arc's centre measured from its start in the arc's own sense,
// in [0, 2pi).
double arcangle(const Edge &e, double x, double y) {
  const double a0 = std::atan2(e.y1 - e.cy, e.x1 - e.cx), a = std::atan2(y - e.cy, x - e.cx);
  double d = e.arc == GEO_PT_CCW ? a - a0 : a0 - a;
  d = std::fmod(d, kTwoPi);
  if (d < 0) d += kTwoPi;
  return d;
}

// Angular span of the arc from start to end in its own sense, (0, 2pi].
double arcspan(const Edge &e) {
  const double d = arcangle(e, e.x2, e.y2);
  return d <= 0 ? kTwoPi : d;
}

// 1 when the arc near one of its ends lies above the line through that end: its tangent
// leaving the end along the arc rises, or (a horizontal tangent) its centre lies above.
bool arcrisesfrom(const Edge &e, bool atstart) {
  const double px = atstart ? e.x1 : e.x2;
  // Travel direction at the end, pointing into the arc.
  const double sense = e.arc == GEO_PT_CCW ? 1.0 : -1.0;
  const double dy = (atstart ? sense : -sense) * (px - e.cx);
  const double py = atstart ? e.y1 : e.y2;
  if (std::fabs(dy) > kTiny * (1 + e.r)) return dy > 0;
  return e.cy > py;
}

// The crossings of an arc with the horizontal line y: at most two x values into x[]. Strict
// (tol 0): a point counts when it lies on the arc; an end of the arc lying exactly on the line
// counts when the arc rises from it (as the lower end of a straight edge does), so that every
// closed outline crosses a line an even number of times; a touching point inside the arc does
// not count. Tolerant (tol > 0): points up to tol beyond the arc's ends count, and a line up to
// tol beyond the circle touches it at the centre's x.
int arccross(const Edge &e, double y, double tol, double x[2]) {
  if (e.r <= kTiny) return 0;
  const double dy = y - e.cy, disc = e.r * e.r - dy * dy;
  const double root = disc > 0 ? std::sqrt(disc) : 0;
  const double span = arcspan(e), slack = tol > 0 ? tol / e.r : 0;
  auto onarc = [&](double px) {
    const double d = arcangle(e, px, y);
    return d <= span + slack || d >= kTwoPi - slack;
  };
  if (disc <= 0 || root <= 2 * kTiny) {
    if (std::fabs(dy) > e.r + tol) return 0;
    if (tol > 0) {
      x[0] = e.cx;
      return onarc(e.cx) ? 1 : 0;
    }
    // Touching: counts only at an end that lies on the line, by the rising rule.
    const bool s = e.y1 == y && std::fabs(e.x1 - e.cx) <= kEq;
    const bool t = e.y2 == y && std::fabs(e.x2 - e.cx) <= kEq;
    if ((s && arcrisesfrom(e, true)) || (t && arcrisesfrom(e, false))) {
      x[0] = e.cx;
      return 1;
    }
    return 0;
  }
  int k = 0;
  for (const double px : {e.cx - root, e.cx + root}) {
    bool take;
    if (tol <= 0 && e.y1 == y && std::fabs(px - e.x1) <= kEq)
      take = arcrisesfrom(e, true);
    else if (tol <= 0 && e.y2 == y && std::fabs(px - e.x2) <= kEq)
      take = arcrisesfrom(e, false);
    else
      take = onarc(px);
    if (take) x[k++] = px;
  }
  return k;
}

// x of a straight edge at y; y is brought into the edge's y range first (ends within 0.01 of a
// breakpoint may lie just inside the strip).
double linex(const Edge &e, double y) {
  const double lo = std::fmin(e.y1, e.y2), hi = std::fmax(e.y1, e.y2);
  y = std::clamp(y, lo, hi);
  if (hi - lo <= kTiny) return e.x1;
  return e.x1 + (y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
}

// ---- Breakpoints -----------------------------------------------------------------------------

// The breakpoints while they are collected: ascending, no two within 0.01.
struct Breaks {
  std::set<double> ys;
  void add(double y) {
    if (!std::isfinite(y)) return;
    auto it = ys.lower_bound(y - kEq);
    if (it != ys.end() && *it <= y + kEq) return;
    ys.insert(y);
  }
};

// The breakpoint search walks every pair of outlines (1) or only the pairs found by the sweep
// over their boxes (0, the default).
int g_plainbreaks = 0;

// The pairs (i < j, ascending) of outlines whose boxes meet and that `examined`
// accepts: a sweep over the boxes ordered by their left x, each box paired with the following
// ones that start before it ends. The abort poll counts every box; 1 when aborted, else 0.
template <class F>
int boxpairs(const std::vector<GeoBox> &box, const std::vector<char> &hasbox, F examined,
             std::vector<std::pair<int, int>> *out) {
  std::vector<int> order;
  for (int i = 0; i < int(box.size()); ++i)
    if (hasbox[size_t(i)]) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return box[size_t(a)].xmin != box[size_t(b)].xmin ? box[size_t(a)].xmin < box[size_t(b)].xmin
                                                      : a < b;
  });
  for (size_t k = 0; k < order.size(); ++k) {
    if (led_fillpoll()) return 1;
    const int i = order[k];
    for (size_t m = k + 1; m < order.size() && box[size_t(order[m])].xmin <= box[size_t(i)].xmax;
         ++m) {
      const int j = order[m];
      const int lo = std::min(i, j), hi = std::max(i, j);
      if (examined(lo, hi)) out->push_back({lo, hi});
    }
  }
  std::sort(out->begin(), out->end());
  return 0;
}

// Adds the y of every meeting point of edge a with edge b.
void edgecross(GeoWork *w, const Edge &a, const Edge &b, Breaks *out) {
  int k = 0;
  if (!a.arc && !b.arc) {
    k = geo_segsegcross(w, a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2);
  } else if (!a.arc || !b.arc) {
    const Edge &s = a.arc ? b : a, &c = a.arc ? a : b;
    k = geo_segarccross(w, s.x1, s.y1, s.x2, s.y2, c.x1, c.y1, c.x2, c.y2, c.cx, c.cy,
                        c.arc == GEO_PT_CW, 1);
  } else {
    k = geo_arcarccross(w, a.x1, a.y1, a.x2, a.y2, a.cx, a.cy, a.arc == GEO_PT_CW, b.x1, b.y1, b.x2,
                        b.y2, b.cx, b.cy, b.arc == GEO_PT_CW);
  }
  if (k >= 1) out->add(w->result1.y);
  if (k >= 2) out->add(w->result2.y);
}

// The meeting points of two outlines: the edges of the one with more points (those whose box
// meets the other's box) against every edge of the other.
void paircross(GeoWork *w, const FillObst &a, const GeoBox &abox, const FillObst &b,
               const GeoBox &bbox, Breaks *out) {
  const FillObst &big = a.points.size() >= b.points.size() ? a : b;
  const FillObst &small = &big == &a ? b : a;
  const GeoBox &smallbox = &big == &a ? bbox : abox;
  const int nb = int(big.points.size()), ns = int(small.points.size());
  Edge e, f;
  for (int i = 0; i < nb; ++i) {
    if (!edgeat(big.points.data(), nb, i, &e) || !boxesmeet(edgebox(e), smallbox)) continue;
    const GeoBox ebox = edgebox(e);
    for (int j = 0; j < ns; ++j)
      if (edgeat(small.points.data(), ns, j, &f) && boxesmeet(ebox, edgebox(f)))
        edgecross(w, e, f, out);
  }
}

// The y of every corner of an outline, and the y range of each arc.
void cornerbreaks(GeoWork *w, const FillObst &o, Breaks *out) {
  const GeoPoint *p = o.points.data();
  const int n = int(o.points.size());
  for (int i = 0; i < n; ++i) {
    if (p[i].type != GEO_PT_CORNER) continue;
    out->add(p[i].y);
    const GeoPoint &c = p[(i + 1) % n];
    if (c.type == GEO_PT_CORNER) continue;
    const GeoPoint arc[3] = {p[i], c, p[(i + 2) % n]};
    if (geo_polybox(w, arc, 3) == 0) {
      out->add(w->box.ymin);
      out->add(w->box.ymax);
    } else {
      const double r = std::hypot(double(p[i].x) - c.x, double(p[i].y) - c.y);
      out->add(c.y);
      out->add(c.y - r);
      out->add(c.y + r);
    }
  }
}

// ---- Strips ----------------------------------------------------------------------------------

// The crossings of the candidates' edges with the line y = ym.
void stripcrossings(double ym) {
  LedFillRun &r = led_fillrun();
  int16_t lo, hi;
  ldm_rasterbox(ym - kEq, ym + kEq, &lo, &hi);
  Edge e;
  double xs[2];
  for (const int c : r.candidates) {
    const FillObst &o = r.obst[size_t(c)];
    if (!o.boundary && !ldm_rastercmp(o.ycell[0], o.ycell[1], lo, hi)) continue;
    const GeoPoint *p = o.points.data();
    const int n = int(o.points.size());
    for (int i = 0; i < n; ++i) {
      if (!edgeat(p, n, i, &e)) continue;
      if (e.arc) {
        const int k = arccross(e, ym, 0, xs);
        for (int j = 0; j < k; ++j) r.cross.push_back({xs[j], c, i});
        continue;
      }
      const double dy = e.y2 - e.y1;
      if (std::fabs(dy) <= kTiny) continue;
      // Half-open range: a corner on the line belongs to the edge that rises from it.
      if (ym < std::fmin(e.y1, e.y2) || ym >= std::fmax(e.y1, e.y2)) continue;
      r.cross.push_back({e.x1 + (ym - e.y1) * (e.x2 - e.x1) / dy, c, i});
    }
  }
}

// Cancels coinciding crossings: two crossings of the same outline within 0.01 in x enter and
// leave it at one place (a sliver narrower than 0.01, or a touch), so both go; cancelling only
// one would invert that outline's inside state for the rest of the line.
void cancelduplicates(std::vector<FillCross> &cr) {
  const size_t n = cr.size();
  for (size_t i = 0; i < n; ++i) {
    if (cr[i].obstacle < 0) continue;
    for (size_t j = i + 1; j < n && cr[j].x - cr[i].x <= kEq; ++j) {
      if (cr[j].obstacle != cr[i].obstacle) continue;
      cr[i].obstacle = cr[j].obstacle = -1;
      break;
    }
  }
}

// x of crossing c's edge on the line y (near the crossing's x for an arc), with the arc's
// centre and sense into the trapezoid side. false when not found.
bool sidex(const FillCross &c, double y, double *x, float *cx, float *cy, char *sense) {
  const FillObst &o = led_fillrun().obst[size_t(c.obstacle)];
  Edge e;
  if (!edgeat(o.points.data(), int(o.points.size()), c.edge, &e)) return false;
  if (!e.arc) {
    *x = linex(e, y);
    *sense = 0;
    *cx = *cy = 0;
    return true;
  }
  double xs[2];
  const int k = arccross(e, y, kEq, xs);
  if (k == 0) return false;
  *x = k == 2 && std::fabs(xs[1] - c.x) < std::fabs(xs[0] - c.x) ? xs[1] : xs[0];
  *cx = float(e.cx), *cy = float(e.cy);
  // Boundary arcs run the other way in the output polygon than obstacle arcs do.
  *sense = char(o.boundary ? (e.arc == GEO_PT_CCW ? GEO_PT_CW : GEO_PT_CCW) : e.arc);
  return true;
}

// ---- Assembly --------------------------------------------------------------------------------

char swapsense(char s) { return s == GEO_PT_CCW ? GEO_PT_CW : s == GEO_PT_CW ? GEO_PT_CCW : 0; }

// The chain that starts at trapezoid k: indexes bottom to top. first[s] is the index of the
// first trapezoid of strip s (first[s + 1] ends it).
void buildchain(int k, const std::vector<int> &first, std::vector<int> *chain) {
  const std::deque<FillTrap> &t = led_fillrun().traps;
  chain->assign(1, k);
  for (int cur = k;;) {
    const int s = t[size_t(cur)].strip + 1;
    if (s + 1 >= int(first.size())) return;
    int next = -1;
    for (int j = first[size_t(s)]; j < first[size_t(s) + 1]; ++j) {
      const FillTrap &a = t[size_t(j)];
      if (a.alive && std::fabs(a.leftx0 - t[size_t(cur)].leftx1) <= kEq &&
          std::fabs(a.rightx0 - t[size_t(cur)].rightx1) <= kEq) {
        next = j;
        break;
      }
    }
    if (next < 0) return;
    chain->push_back(next);
    cur = next;
  }
}

// The outline of the first m trapezoids of a chain into w->list (counterclockwise: down the
// left sides, up the right sides). 0, -2 lack of memory.
int chainoutline(GeoWork *w, const std::vector<int> &chain, int m) {
  const std::deque<FillTrap> &t = led_fillrun().traps;
  geo_clearpoly(&w->list);
  auto add = [&](double x, double y, int type) {
    const int rc = geo_addpointmerge(&w->list, x, y, type, kMergeTol);
    return rc == -2 ? -2 : 0;
  };
  const FillTrap &top = t[size_t(chain[size_t(m) - 1])];
  if (add(top.leftx1, top.y1, GEO_PT_CORNER)) return -2;
  for (int i = m - 1; i >= 0; --i) {
    const FillTrap &a = t[size_t(chain[size_t(i)])];
    if (a.leftsense && add(a.leftcx, a.leftcy, swapsense(a.leftsense))) return -2;
    double x = a.leftx0;
    if (!a.leftsense && i > 0) x = std::fmax(x, t[size_t(chain[size_t(i) - 1])].leftx1);
    if (add(x, a.y0, GEO_PT_CORNER)) return -2;
  }
  const FillTrap &bottom = t[size_t(chain[0])];
  if (add(bottom.rightx0, bottom.y0, GEO_PT_CORNER)) return -2;
  for (int i = 0; i < m; ++i) {
    const FillTrap &a = t[size_t(chain[size_t(i)])];
    if (a.rightsense && add(a.rightcx, a.rightcy, swapsense(a.rightsense))) return -2;
    double x = a.rightx1;
    if (!a.rightsense && i + 1 < m) x = std::fmin(x, t[size_t(chain[size_t(i) + 1])].rightx0);
    if (add(x, a.y1, GEO_PT_CORNER)) return -2;
  }
  return 0;
}

// The validity rules of a closed polygon of exactly three points: an arc centre must lie midway
// between the two others on a horizontal chord (a half disc); a triangle without centre must
// not be flat (two of its y steps within 0.02).
bool threepointsvalid(const GeoPoint *p) {
  bool centre = false;
  for (int i = 0; i < 3; ++i) {
    if (p[i].type == GEO_PT_CORNER) continue;
    centre = true;
    const GeoPoint &a = p[(i + 1) % 3], &b = p[(i + 2) % 3];
    if (std::fabs(double(a.y) - b.y) > kEq || std::fabs(double(a.x) - 2.0 * p[i].x + b.x) > kEq)
      return false;
  }
  if (centre) return true;
  return !(std::fabs(double(p[0].y) - p[1].y) <= 2 * kEq &&
           std::fabs(double(p[1].y) - p[2].y) <= 2 * kEq);
}

// Spikes of a grown polygon: a corner between two straight edges that turn back on each other
// (dot product of their directions below -0.9). A spike counts when acute corners are to be
// round, else when one of its edges is shorter than S/4.
bool hasspike(const GeoPoint *p, int n, double minsize, int acuteround) {
  for (int i = 0; i < n; ++i) {
    if (p[i].type != GEO_PT_CORNER || p[(i + 1) % n].type != GEO_PT_CORNER ||
        p[(i + n - 1) % n].type != GEO_PT_CORNER)
      continue;
    double ix, iy, il, ox, oy, ol;
    if (geo_tangent(p, n, i, 0, &ix, &iy, &il) != 0 || geo_tangent(p, n, i, 1, &ox, &oy, &ol) != 0)
      continue;
    if (ix * ox + iy * oy >= -0.9) continue;
    if (acuteround == 1 || il < minsize / 4 || ol < minsize / 4) return true;
  }
  return false;
}

// Rounds the convex miter corners of a counterclockwise polygon grown by g: a corner between
// two straight edges that turn left by phi lies g / cos(phi / 2) from the corner it was grown
// from, farther than g, so a chain cut next to a bend of the boundary or of a curved obstacle
// would reach out of the area or nearer to foreign copper than D. The corner becomes the arc
// of radius g around that inner point (A, centre, B, the arc touching both edges), as a grow by
// a disc gives. A corner is kept when the arc would not fit on its edges (each edge lends at
// most half its length) or gains less than 0.005.
void roundmiters(std::vector<GeoPoint> *poly, double g) {
  const std::vector<GeoPoint> in = *poly;
  const size_t n = in.size();
  if (n < 3) return;
  std::vector<GeoPoint> out;
  out.reserve(n + 8);
  for (size_t i = 0; i < n; ++i) {
    const GeoPoint &a = in[(i + n - 1) % n], &p = in[i], &b = in[(i + 1) % n];
    out.push_back(p);
    if (p.type != GEO_PT_CORNER || a.type != GEO_PT_CORNER || b.type != GEO_PT_CORNER) continue;
    double d1x = double(p.x) - a.x, d1y = double(p.y) - a.y;
    double d2x = double(b.x) - p.x, d2y = double(b.y) - p.y;
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    if (l1 <= kEq || l2 <= kEq) continue;
    d1x /= l1, d1y /= l1, d2x /= l2, d2y /= l2;
    const double turn = std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y);
    if (!(turn > 0) || g * (1 / std::cos(turn / 2) - 1) < 0.005) continue;
    const double t = g * std::tan(turn / 2);
    if (t > l1 / 2 || t > l2 / 2 || 2 * t * std::cos(turn / 2) <= 4 * kEq) continue;
    const double ax = p.x - t * d1x, ay = p.y - t * d1y;
    out.back() = {float(ax), float(ay), GEO_PT_CORNER};
    out.push_back({float(ax - g * d1y), float(ay + g * d1x), GEO_PT_CCW});
    out.push_back({float(p.x + t * d2x), float(p.y + t * d2y), GEO_PT_CORNER});
  }
  *poly = std::move(out);
}

// 1 when every corner of the grown polygon lies within g + 0.01 of the polygon it was grown
// from (as a grow by a disc of radius g keeps it), 0 when a corner reaches farther (a miter that
// could not be rounded: the polygon counts as invalid), -1 lack of memory.
int withinreach(GeoWork *w, const std::vector<GeoPoint> &from, const std::vector<GeoPoint> &grown,
                double g) {
  const int rc = geo_preppoly(w, from.data(), int(from.size()));
  if (rc == -2) return -1;
  if (rc != 0) return 0;
  int ok = 1;
  for (const GeoPoint &q : grown)
    if (q.type == GEO_PT_CORNER && geo_pointpolydist(w, q.x, q.y) > g + kEq) {
      ok = 0;
      break;
    }
  geo_freeedges(w);
  return ok;
}

// One candidate polygon of the assembly: the chain prefix's outline, closed, and (S > 0.01)
// grown by S + 0.01.
struct Candidate {
  std::vector<GeoPoint> outline;  // closed, before growing
  std::vector<GeoPoint> grown;    // the output outline (the outline itself when S <= 0.01)
};

// Builds and checks the prefix of m trapezoids. 1 valid (c filled), 0 invalid, -1 failure.
int trycandidate(GeoWork *w, const std::vector<int> &chain, int m, int acuteround, Candidate *c) {
  const LedFillRun &r = led_fillrun();
  if (chainoutline(w, chain, m) != 0) return -1;
  const int rc = geo_closepolytol(w, kCheckTol);
  if (rc == -2) return -1;
  // The chain is built counterclockwise: a reversal marks a twisted outline.
  if (rc != 0 || w->reversed || w->list.count < 3) return 0;
  const GeoPoint *p = w->list.points;
  const int n = w->list.count;
  if (n == 3 && !threepointsvalid(p)) return 0;
  c->outline.assign(p, p + n);
  if (r.minsize <= kEq) {
    c->grown = c->outline;
    return 1;
  }
  GeoPoint *out = nullptr;
  int nout = 0;
  const int g = geo_offsetpoly(w, &out, &nout, c->outline.data(), n, r.minsize + kEq, 1, 2);
  if (g == -2) return -1;
  if (g != 0) return 0;
  c->grown.assign(out, out + nout);
  utl_free(out);
  if (hasspike(c->grown.data(), nout, r.minsize, acuteround)) return 0;
  roundmiters(&c->grown, r.minsize + kEq);
  return withinreach(w, c->outline, c->grown, r.minsize + kEq);
}

// Closes the work list until closing changes it no more (at most three closings). A closing
// puts arc ends onto their circles in double and keeps floats, so a polygon of sub-unit arcs
// just closed can be refused when it is closed again (as every reader of the stored polygon
// does). 0 settled, -1 refused or not settling, -2 lack of memory.
int closesettled(GeoWork *w) {
  std::vector<GeoPoint> before;
  for (int k = 0; k < 3; ++k) {
    const int rc = geo_closepoly(w);
    if (rc != 0) return rc == -2 ? -2 : -1;
    const GeoPoint *p = w->list.points;
    const int n = w->list.count;
    if (k > 0 && size_t(n) == before.size() &&
        std::equal(p, p + n, before.begin(), [](const GeoPoint &a, const GeoPoint &b) {
          return a.x == b.x && a.y == b.y && a.type == b.type;
        }))
      return 0;
    before.assign(p, p + n);
  }
  return -1;
}

// Stores a valid polygon of the solid fill: closed again as the kernel's point list (a
// documentary line cleaned as an open list and stored closed). 0 (also when the closing refuses
// it), -1 failure.
int storesolid(GeoWork *w, const std::vector<GeoPoint> &poly) {
  const LedFillRun &r = led_fillrun();
  geo_clearpoly(&w->list);
  for (const GeoPoint &q : poly)
    if (geo_addpoint(&w->list, q.x, q.y, q.type) == -2) return -1;
  const bool line = r.dstkind == LDM_POLY_DOCLINE;
  const int rc = line ? geo_cleanpoly(&w->list) : closesettled(w);
  if (rc == -2) return -1;
  if (rc != 0 || w->list.count < 1) return 0;
  return led_newpoly(w->list.points, w->list.count, r.dstlayer, r.dstkind,
                     r.dstkind == LDM_POLY_POWER ? r.net : -1, 0, line ? 1 : 0);
}

// Reference point of the lines chained into the hatch entry: its polygon's first point (none
// without a hatch entry).
void hatchoffset(int hatchentry, double *ox, double *oy) {
  *ox = *oy = 0;
  const LdmEntry *e = hatchentry >= 0 ? ldm_entry(hatchentry) : nullptr;
  if (!e || e->TYP != LDM_ITEM_POLY) return;
  const auto *p = static_cast<const LdmPoly *>(e->data);
  if (p->PN < 1) return;
  *ox = -double(p->P[0].x);
  *oy = -double(p->P[0].y);
}

// Hatch mode: the runs of a polygon's edges between its horizontal straight edges, each
// stored as one outline line. 0, -1 failure.
int storeoutlineruns(int hatchentry, const std::vector<GeoPoint> &poly, double width) {
  const LedFillRun &r = led_fillrun();
  const GeoPoint *p = poly.data();
  const int n = int(poly.size());
  double ox, oy;
  hatchoffset(hatchentry, &ox, &oy);
  auto horizontal = [&](int i) {
    const GeoPoint &a = p[i % n], &b = p[(i + 1) % n];
    return a.type == GEO_PT_CORNER && b.type == GEO_PT_CORNER &&
           std::fabs(double(a.y) - b.y) <= kEq;
  };
  int h = -1;
  for (int i = 0; i < n && h < 0; ++i)
    if (horizontal(i)) h = i;
  if (h < 0)
    return led_storerun(hatchentry, p, 0, n, n + 1, r.dstlayer, width, ox, oy) < 0 ? -1 : 0;
  // Runs start after a horizontal edge and end at the start of the next one.
  int start = h + 1;
  for (int i = h + 1; i <= h + n; ++i) {
    if (!horizontal(i)) continue;
    const int run = i - start + 1;
    if (run >= 2 && led_storerun(hatchentry, p, start % n, n, run, r.dstlayer, width, ox, oy) < 0)
      return -1;
    start = i + 1;
  }
  return 0;
}

// Hatch mode: the horizontal outline pieces on breakpoint b: where the tops of strip b - 1's
// trapezoids and the bottoms of strip b's cover the line on one side only. first as in
// buildchain.
int storeboundarypieces(int hatchentry, int b, const std::vector<int> &first, double width) {
  const LedFillRun &r = led_fillrun();
  struct Ev {
    double x;
    int below, d;  // side (1 the strip below), +1 start / -1 end of a covered piece
  };
  std::vector<Ev> ev;
  const int strips = int(first.size()) - 1;
  if (b - 1 >= 0 && b - 1 < strips)
    for (int j = first[size_t(b) - 1]; j < first[size_t(b)]; ++j) {
      const FillTrap &t = r.traps[size_t(j)];
      ev.push_back({t.leftx1, 1, 1});
      ev.push_back({t.rightx1, 1, -1});
    }
  if (b < strips)
    for (int j = first[size_t(b)]; j < first[size_t(b) + 1]; ++j) {
      const FillTrap &t = r.traps[size_t(j)];
      ev.push_back({t.leftx0, 0, 1});
      ev.push_back({t.rightx0, 0, -1});
    }
  if (ev.empty()) return 0;
  std::sort(ev.begin(), ev.end(), [](const Ev &a, const Ev &c) { return a.x < c.x; });
  const double y = r.breaks[size_t(b)];
  double ox, oy;
  hatchoffset(hatchentry, &ox, &oy);
  int cover[2] = {0, 0};
  double from = 0;
  bool on = false;
  for (size_t i = 0; i < ev.size();) {
    // Events within 0.01 of each other happen at one place.
    const double x = ev[i].x;
    for (; i < ev.size() && ev[i].x - x <= kEq; ++i) cover[ev[i].below] += ev[i].d;
    const bool now = (cover[0] > 0) != (cover[1] > 0);
    if (now == on) continue;
    if (on && x - from > kEq) {
      const GeoPoint seg[2] = {{float(from), float(y), GEO_PT_CORNER},
                               {float(x), float(y), GEO_PT_CORNER}};
      if (led_storerun(hatchentry, seg, 0, 2, 2, r.dstlayer, width, ox, oy) < 0) return -1;
    }
    on = now;
    from = x;
  }
  return 0;
}

// first[s]: index of the first trapezoid of strip s, s = 0 .. strips (the last ends the list).
std::vector<int> stripstarts() {
  const LedFillRun &r = led_fillrun();
  const int strips = r.breaks.size() >= 2 ? int(r.breaks.size()) - 1 : 0;
  std::vector<int> first(size_t(strips) + 1, int(r.traps.size()));
  for (int j = int(r.traps.size()) - 1; j >= 0; --j) {
    const int s = r.traps[size_t(j)].strip;
    assert(s >= 0 && s < strips);
    first[size_t(s)] = j;
  }
  for (int s = strips - 1; s >= 0; --s)
    first[size_t(s)] = std::min(first[size_t(s)], first[size_t(s) + 1]);
  return first;
}

int assemble(int hatchentry, int hatch) {
  LedFillRun &r = led_fillrun();
  LytFillSet set;
  lyt_fillsetopen(&set);
  const std::vector<int> first = stripstarts();
  Work work;
  std::vector<int> chain;
  Candidate cand;
  for (int k = 0; k < int(r.traps.size()); ++k) {
    if (led_fillpoll()) return 0;
    if (!r.traps[size_t(k)].alive) continue;
    buildchain(k, first, &chain);
    const int len = int(chain.size());
    int low = 0, high = len, trial = len, done = 0;
    while (true) {
      const int v = trycandidate(&work.w, chain, trial, set.acute, &cand);
      if (v < 0) return -1;
      if (v && (trial == high || high == low + 1)) {
        for (int i = 0; i < trial; ++i) r.traps[size_t(chain[size_t(i)])].alive = 0;
        done = 1;
        break;
      }
      if (v)
        low = trial;
      else
        high = trial;
      if (low + high <= 1) break;
      trial = (low + high) / 2;
    }
    if (!done) {
      r.traps[size_t(k)].alive = 0;  // no prefix is valid: its first trapezoid goes
      continue;
    }
    if (!hatch) {
      if (storesolid(&work.w, cand.grown) != 0) return -1;
      continue;
    }
    if (storeoutlineruns(hatchentry, cand.outline, set.hatchwidth) != 0) return -1;
    r.hatchpolys.push_back(cand.outline);
  }
  if (!hatch) return 0;
  for (int b = 0; b < int(r.breaks.size()); ++b) {
    if (led_fillpoll()) return 0;
    if (storeboundarypieces(hatchentry, b, first, set.hatchwidth) != 0) return -1;
  }
  if (r.hatchpolys.empty()) return 0;
  const double ox = ldm_elem.state.MNX, oy = ldm_elem.state.MNY;
  if (led_hatchpolys(hatchentry, r.hatchpolys, ox, oy, set.hatchangle, set.hatchdist,
                     set.hatchwidth, r.dstlayer, 0, 0) != 0)
    return -1;
  if ((set.hatchmode & 1) &&
      led_hatchpolys(hatchentry, r.hatchpolys, ox, oy, set.hatchangle + kHalfPi, set.hatchdist,
                     set.hatchwidth, r.dstlayer, 0, 0) != 0)
    return -1;
  return 0;
}

}  // namespace

// ---- Public stages ---------------------------------------------------------------------------

int led_fillbreaks() {
  try {
    LedFillRun &r = led_fillrun();
    const int n = int(r.obst.size());
    Work work;
    std::vector<GeoBox> box(size_t(n), GeoBox{0, 0, 0, 0});
    std::vector<char> hasbox(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
      const FillObst &o = r.obst[size_t(i)];
      if (o.points.empty() || geo_polybox(&work.w, o.points.data(), int(o.points.size())) != 0)
        continue;
      const GeoBox &b = work.w.box;
      if (!std::isfinite(b.xmin) || !std::isfinite(b.ymin) || !std::isfinite(b.xmax) ||
          !std::isfinite(b.ymax))
        continue;  // meets no box
      box[size_t(i)] = b;
      hasbox[size_t(i)] = 1;
    }
    // The pairs examined: either is the boundary or their cell intervals overlap, and their
    // boxes meet; in ascending (i, j) order either way, so that both walks add the same
    // breakpoints in the same order.
    auto examined = [&](int i, int j) {
      const FillObst &a = r.obst[size_t(i)], &b = r.obst[size_t(j)];
      if (!a.boundary && !b.boundary &&
          !(ldm_rastercmp(a.xcell[0], a.xcell[1], b.xcell[0], b.xcell[1]) &&
            ldm_rastercmp(a.ycell[0], a.ycell[1], b.ycell[0], b.ycell[1])))
        return false;
      return boxesmeet(box[size_t(i)], box[size_t(j)]);
    };
    Breaks br;
    if (g_plainbreaks) {
      for (int i = 0; i < n; ++i) {
        if (led_fillpoll()) return 0;
        if (!hasbox[size_t(i)]) continue;
        for (int j = i + 1; j < n; ++j)
          if (hasbox[size_t(j)] && examined(i, j))
            paircross(&work.w, r.obst[size_t(i)], box[size_t(i)], r.obst[size_t(j)], box[size_t(j)],
                      &br);
      }
    } else {
      std::vector<std::pair<int, int>> pairs;
      if (boxpairs(box, hasbox, examined, &pairs) != 0) return 0;
      for (size_t k = 0; k < pairs.size(); ++k) {
        if (led_fillpoll()) return 0;
        const auto [i, j] = pairs[k];
        paircross(&work.w, r.obst[size_t(i)], box[size_t(i)], r.obst[size_t(j)], box[size_t(j)],
                  &br);
      }
    }
    for (int i = 0; i < n; ++i) {
      if (led_fillpoll()) return 0;
      cornerbreaks(&work.w, r.obst[size_t(i)], &br);
    }
    r.breaks.clear();
    r.breaks.reserve(std::max<size_t>(10000, br.ys.size()));
    r.breaks.assign(br.ys.begin(), br.ys.end());
    return 0;
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

void led_fillsetplain(int plain) { g_plainbreaks = plain ? 1 : 0; }

int led_fillstrips() {
  LedFillRun &r = led_fillrun();
  const int nb = int(r.breaks.size());
  try {
    for (int i = 0; i + 1 < nb; ++i) {
      if (led_fillpoll()) return 0;
      if (i % 16 == 0) {
        int16_t lo, hi;
        ldm_rasterbox(r.breaks[size_t(i)], r.breaks[size_t(std::min(i + 16, nb - 1))], &lo, &hi);
        r.candidates.clear();
        for (int j = 0; j < int(r.obst.size()); ++j) {
          const FillObst &o = r.obst[size_t(j)];
          if (o.boundary || ldm_rastercmp(o.ycell[0], o.ycell[1], lo, hi))
            r.candidates.push_back(j);
        }
      }
      if (led_fillstrip(r.breaks[size_t(i)], r.breaks[size_t(i) + 1], i) != 0) return -1;
    }
    return 0;
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

int led_fillstrip(double y0, double y1, int strip) {
  LedFillRun &r = led_fillrun();
  try {
    r.cross.clear();
    if (r.cross.capacity() < 10000) r.cross.reserve(10000);
    const double ym = (y0 + y1) / 2;
    stripcrossings(ym);
    if (r.cross.size() % 2 != 0) return 0;  // odd: the strip stays empty
    std::sort(r.cross.begin(), r.cross.end(), [](const FillCross &a, const FillCross &b) {
      if (a.x != b.x) return a.x < b.x;
      if (a.obstacle != b.obstacle) return a.obstacle < b.obstacle;
      return a.edge < b.edge;
    });
    cancelduplicates(r.cross);
    if (r.inside.size() < r.obst.size()) r.inside.resize(r.obst.size(), 0);
    int bounds = 0, obsts = 0;
    const FillCross *left = nullptr;
    for (const FillCross &c : r.cross) {
      if (c.obstacle < 0) continue;
      char &in = r.inside[size_t(c.obstacle)];
      in ^= 1;
      (r.obst[size_t(c.obstacle)].boundary ? bounds : obsts) += in ? 1 : -1;
      const bool fill = bounds > 0 && obsts <= 0;
      if (fill && !left) {
        left = &c;
      } else if (!fill && left) {
        FillTrap t{};
        t.y0 = y0, t.y1 = y1, t.strip = strip, t.alive = 1;
        if (sidex(*left, y0, &t.leftx0, &t.leftcx, &t.leftcy, &t.leftsense) &&
            sidex(*left, y1, &t.leftx1, &t.leftcx, &t.leftcy, &t.leftsense) &&
            sidex(c, y0, &t.rightx0, &t.rightcx, &t.rightcy, &t.rightsense) &&
            sidex(c, y1, &t.rightx1, &t.rightcx, &t.rightcy, &t.rightsense))
          r.traps.push_back(t);
        left = nullptr;
      }
    }
    for (const FillCross &c : r.cross)
      if (c.obstacle >= 0) r.inside[size_t(c.obstacle)] = 0;
    return 0;
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

int led_fillassemble(int hatchentry, int hatch) {
  try {
    return assemble(hatchentry, hatch);
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

int led_fillpartrules(LdmNode *node, int net) {
  const int ni = ldm_findnetnum(net);
  if (ni < 0 || ldm_net.nets[ni].NAME[0] != '@') return 0;
  for (int p = 0; p < ldm_net.nparts; ++p) {
    const LdmPart &part = ldm_net.parts[p];
    for (int k = 0; k < part.PINN; ++k) {
      if (part.pins[k].TREE != net) continue;
      if (ldm_setrulestr(LDM_ROBJ_ITEM, node->RULEOBJID, node, "fill_part", part.NAME, "") != 0 ||
          ldm_setrulestr(LDM_ROBJ_ITEM, node->RULEOBJID, node, "fill_pin", part.pins[k].NAME, "") !=
              0)
        return -1;
      return 0;
    }
  }
  return 0;
}

int led_newpoly(const GeoPoint *points, int count, int layer, int kind, int net, int flags,
                int close) {
  assert(count >= 1);
  const int n = count + (close ? 1 : 0);
  auto *p = static_cast<LdmPoly *>(ldm_allocrec(n, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (!p) return -1;
  p->WIDTH = 0;
  p->DASHLEN = LDM_DASHLEN;
  p->DASHSPC = LDM_DASHSPC;
  p->LAYER = layer;
  p->TREE = net < 0 ? -1 : net;
  p->TYP = char(kind);
  p->SUBTYP = 0;
  p->MVIS = char(flags);
  p->VAR = 100;
  p->PN = n;
  std::memcpy(p->P, points, sizeof(GeoPoint) * size_t(count));
  if (close) p->P[count] = points[0];
  LdmNode *node = ldm_placerec(p, LDM_ITEM_POLY);
  if (!node) return -1;
  if (kind == LDM_POLY_FILL && net >= 0 && led_fillpartrules(node, net) != 0) return -1;
  if (!lyt_ulcovered()) led_drawnode(node, 2);
  return 0;
}
