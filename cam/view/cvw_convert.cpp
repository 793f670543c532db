// The draw-list optimisation of one D-code within one Gerber dataset (cvw_convdcode).
//
// Two indexes over the range's polyline numbers: start order (polylines with fewer than two
// points first, then start x, start y, end x, end y; or with the y axis first for the horizontal
// stroke pass) and end order (end x, end y, start x, start y). Emptied slots (count 0) gather at
// the front of both indexes: a removed polyline moves to position 0, and a joined one takes the
// slot at position 0 and moves to its place. Partners are found by bisection, never by pairs.
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "cvw_host.h"
#include "cvw_layout.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "utl_mem.h"

namespace {

constexpr int kMark = 4;  // area mark in the type byte of a polyline's first point
constexpr double kPi = 3.14159265358979323846;

struct Conv {
  CvwDcode *r = nullptr;
  int n = 0;  // polylines in the range
  int *sidx = nullptr;
  int *eidx = nullptr;
  int yaxis = 0;   // 1: start order with y first
  double tol = 0;  // 1.5 * plotunit
  double minsize = 0;
  bool nomem = false;
};
Conv cv;

int cnt(int l) { return cv.r->linepoints[l]; }
GeoPoint *pts(int l) { return cv.r->lines[l].pts; }
const GeoPoint &first(int l) { return pts(l)[0]; }
const GeoPoint &last(int l) { return pts(l)[cnt(l) - 1]; }

int cmpf(float a, float b) { return a < b ? -1 : a > b ? 1 : 0; }
int cmpxy(const GeoPoint &a, const GeoPoint &b, int yfirst) {
  int c = yfirst ? cmpf(a.y, b.y) : cmpf(a.x, b.x);
  return c ? c : yfirst ? cmpf(a.x, b.x) : cmpf(a.y, b.y);
}
// Polylines with fewer than two points come first and compare equal among themselves.
int cmpstartl(int a, int b, int yfirst) {
  bool ua = cnt(a) >= 2, ub = cnt(b) >= 2;
  if (!ua || !ub) return (int)ua - (int)ub;
  int c = cmpxy(first(a), first(b), yfirst);
  return c ? c : cmpxy(last(a), last(b), yfirst);
}
int cmpendl(int a, int b) {
  bool ua = cnt(a) >= 2, ub = cnt(b) >= 2;
  if (!ua || !ub) return (int)ua - (int)ub;
  int c = cmpxy(last(a), last(b), 0);
  return c ? c : cmpxy(first(a), first(b), 0);
}
int cmpstart(const void *a, const void *b) {
  return cmpstartl(*(const int *)a, *(const int *)b, 0);
}
int cmpstarty(const void *a, const void *b) {
  return cmpstartl(*(const int *)a, *(const int *)b, 1);
}
int cmpend(const void *a, const void *b) { return cmpendl(*(const int *)a, *(const int *)b); }

int cmpidx(bool end, int a, int b) { return end ? cmpendl(a, b) : cmpstartl(a, b, cv.yaxis); }

// Position of polyline l in an index (bisection, then a scan over its equals).
int locate(bool end, int l) {
  int *idx = end ? cv.eidx : cv.sidx;
  int lo = 0, hi = cv.n;
  while (lo < hi) {
    int m = (lo + hi) / 2;
    if (cmpidx(end, idx[m], l) < 0)
      lo = m + 1;
    else
      hi = m;
  }
  for (int p = lo; p < cv.n && cmpidx(end, idx[p], l) == 0; p++)
    if (idx[p] == l) return p;
  for (int p = 0; p < cv.n; p++)  // never reached while the index is in order
    if (idx[p] == l) return p;
  return -1;
}

// Moves the entry at position from to position to, the entries between shifting by one.
void moveentry(int *idx, int from, int to) {
  int v = idx[from];
  if (from > to)
    std::memmove(idx + to + 1, idx + to, sizeof(int) * (size_t)(from - to));
  else if (from < to)
    std::memmove(idx + from, idx + from + 1, sizeof(int) * (size_t)(to - from));
  idx[to] = v;
}

// First position whose point (start or end) is at (x, y) among polylines of two or more points;
// -1 when none, with *ins the insertion position.
int findpoint(bool end, double x, double y, int *ins) {
  int *idx = end ? cv.eidx : cv.sidx;
  GeoPoint key{(float)x, (float)y, 0};
  int yf = end ? 0 : cv.yaxis;
  int lo = 0, hi = cv.n;
  while (lo < hi) {
    int m = (lo + hi) / 2;
    int l = idx[m];
    int c = cnt(l) < 2 ? -1 : cmpxy(end ? last(l) : first(l), key, yf);
    if (c < 0)
      lo = m + 1;
    else
      hi = m;
  }
  if (ins) *ins = lo;
  if (lo < cv.n && cnt(idx[lo]) >= 2) {
    const GeoPoint &p = end ? last(idx[lo]) : first(idx[lo]);
    if (p.x == key.x && p.y == key.y) return lo;
  }
  return -1;
}

void removeline(int l) {
  int ps = locate(false, l), pe = locate(true, l);
  std::free(cv.r->lines[l].pts);
  cv.r->lines[l] = CvwLine{nullptr, 0};
  cv.r->linepoints[l] = 0;
  if (ps > 0) moveentry(cv.sidx, ps, 0);
  if (pe > 0) moveentry(cv.eidx, pe, 0);
}

// Stores an area outline (a copy of p) in the emptied slot nearest before the first polyline
// of two or more points; the indexes keep their order (the slot stays among the short ones).
bool setarea(const GeoPoint *p, int count) {
  int ins = 0;
  int lo = 0, hi = cv.n;
  while (lo < hi) {
    int m = (lo + hi) / 2;
    if (cnt(cv.sidx[m]) < 2)
      lo = m + 1;
    else
      hi = m;
  }
  ins = lo - 1;
  while (ins >= 0 && cnt(cv.sidx[ins]) != 0) ins--;
  assert(ins >= 0);
  if (ins < 0) return true;
  auto *q = (GeoPoint *)std::malloc(sizeof(GeoPoint) * (size_t)count);
  if (!q) return false;
  std::memcpy(q, p, sizeof(GeoPoint) * (size_t)count);
  int l = cv.sidx[ins];
  cv.r->lines[l] = CvwLine{q, count};
  cv.r->linepoints[l] = -count;
  return true;
}

void swapsense(GeoPoint &p) {
  if ((p.type & 3) == GEO_PT_CCW)
    p.type = (signed char)((p.type & ~3) | GEO_PT_CW);
  else if ((p.type & 3) == GEO_PT_CW)
    p.type = (signed char)((p.type & ~3) | GEO_PT_CCW);
}

// Appends the points of l (reversed when rev), skipping the first skip of them.
void appendpts(std::vector<GeoPoint> &v, int l, bool rev, int skip) {
  int n = cnt(l);
  for (int i = skip; i < n; i++) {
    GeoPoint p = pts(l)[rev ? n - 1 - i : i];
    if (rev) swapsense(p);
    v.push_back(p);
  }
}

// Joins a (reversed when reva) with b (reversed when revb) without b's first point.
bool join(int a, bool reva, int b, bool revb) {
  std::vector<GeoPoint> v;
  v.reserve((size_t)(cnt(a) + cnt(b)));
  appendpts(v, a, reva, 0);
  appendpts(v, b, revb, 1);
  auto *p = (GeoPoint *)std::malloc(sizeof(GeoPoint) * v.size());
  if (!p) return false;
  std::memcpy(p, v.data(), sizeof(GeoPoint) * v.size());
  removeline(a);
  // As removing b and storing the joined polyline in its slot at the front, in one move of each
  // index entry: b's entry goes straight to the place of its new key among the others.
  int pos[2] = {locate(false, b), locate(true, b)};
  std::free(cv.r->lines[b].pts);
  cv.r->lines[b] = CvwLine{p, (int)v.size()};
  cv.r->linepoints[b] = (int)v.size();
  for (int e = 0; e < 2; e++) {
    int *idx = e ? cv.eidx : cv.sidx;
    int lo = 0, hi = cv.n - 1;  // over the index without b
    while (lo < hi) {
      int m = (lo + hi) / 2;
      if (cmpidx(e, idx[m < pos[e] ? m : m + 1], b) < 0)
        lo = m + 1;
      else
        hi = m;
    }
    moveentry(idx, pos[e], lo);
  }
  return true;
}

bool seg2(int l) { return cnt(l) == 2; }
bool same(const GeoPoint &a, const GeoPoint &b) { return a.x == b.x && a.y == b.y; }

void dupsegments() {
  for (int i = 1; i < cv.n; i++) {
    int p = cv.sidx[i - 1], q = cv.sidx[i];
    if (seg2(p) && seg2(q) && same(first(p), first(q)) && same(last(p), last(q))) removeline(p);
  }
}

void revduplicates() {
  for (int i = 0; i < cv.n; i++) {
    int a = cv.sidx[i];
    if (!seg2(a)) continue;
    GeoPoint s = first(a), e = last(a);
    int p = findpoint(true, s.x, s.y, nullptr);
    while (p >= 0 && p < cv.n) {
      int b = cv.eidx[p];
      if (cnt(b) < 2 || !same(last(b), s)) break;
      // A removal moves b to the front: the entries after its place stay where they are.
      if (b != a && seg2(b) && same(first(b), e)) removeline(b);
      p++;
    }
    i = locate(false, a);
  }
}

// Joins neighbours of an index that start (end: end) at the same point: start to start gives
// the earlier reversed followed by the later, end to end the earlier followed by the later
// reversed. The number of joins, -1 for a lack of memory.
int neighbourjoins(bool end) {
  int joins = 0;
  for (int i = 1; i < cv.n;) {
    int *idx = end ? cv.eidx : cv.sidx;
    int p = idx[i - 1], q = idx[i];
    if (cnt(p) >= 2 && cnt(q) >= 2 && same(end ? last(p) : first(p), end ? last(q) : first(q))) {
      if (!join(p, !end, q, end)) return -1;
      joins++;
      continue;  // the walk goes on at the same position
    }
    i++;
  }
  return joins;
}

// One cycle of the three joining passes; the number of joins, -1 for a lack of memory.
int joinpass() {
  int joins = 0;
  for (bool end : {false, true}) {
    int j = neighbourjoins(end);
    if (j < 0) return -1;
    joins += j;
  }
  for (int i = 0; i < cv.n;) {
    int q = cv.sidx[i];
    if (cnt(q) >= 2) {
      int pe = findpoint(true, first(q).x, first(q).y, nullptr);
      if (pe >= 0 && cv.eidx[pe] != q) {
        if (!join(cv.eidx[pe], false, q, false)) return -1;
        joins++;
        continue;
      }
    }
    i++;
  }
  return joins;
}

bool closedl(int l) {
  return std::fabs(first(l).x - last(l).x) <= 0.01 && std::fabs(first(l).y - last(l).y) <= 0.01;
}

// Closed chains start where the chord length changes. Returns 1 when a start moved.
int rotateclosed(int l) {
  int n = cnt(l), moved = 0;
  if (n <= 3 || !closedl(l)) return 0;
  GeoPoint *p = pts(l);
  for (int k = 0; k < n; k++) {
    if (p[1].type != GEO_PT_CORNER || p[n - 2].type != GEO_PT_CORNER) break;
    double a = geo_hypot(p[1].x - p[0].x, p[1].y - p[0].y);
    double b = geo_hypot(p[n - 1].x - p[n - 2].x, p[n - 1].y - p[n - 2].y);
    if (std::fabs(a - b) > cv.tol) break;
    std::memmove(p, p + 1, sizeof(GeoPoint) * (size_t)(n - 1));
    p[n - 1] = p[0];
    moved = 1;
  }
  return moved;
}

double bearing(double dx, double dy) { return std::atan2(dx, dy); }
bool bigenough(double dx, double dy) { return std::fabs(dx) > 0.01 || std::fabs(dy) > 0.01; }

// Centre of the circle through three points as the optimisation computes it; false when the
// denominator or the radius is too small.
bool centre(const GeoPoint &p0, const GeoPoint &p1, const GeoPoint &p2, double *cx, double *cy,
            double *r) {
  double e1 = 2.0 * p1.y - p0.y - p2.y, e2 = (double)p0.x + p2.x - 2.0 * p1.x, s;
  if (std::fabs(e1) <= std::fabs(e2)) {
    if (std::fabs(e2) <= 0.01) return false;
    s = ((double)p0.y - p2.y) / e2;
  } else {
    if (std::fabs(e1) <= 0.01) return false;
    s = ((double)p0.x - p2.x) / e1;
  }
  *cx = ((double)p0.x + p1.x) / 2 + s * ((double)p0.y - p1.y) / 2;
  *cy = ((double)p0.y + p1.y) / 2 + s * ((double)p1.x - p0.x) / 2;
  *r = geo_hypot(*cx - p0.x, *cy - p0.y);
  return *r > 0.01;
}

double turn(const GeoPoint &p0, const GeoPoint &p1, const GeoPoint &p2) {
  double t = bearing((double)p2.x - p1.x, (double)p2.y - p1.y) -
             bearing((double)p0.x - p1.x, (double)p0.y - p1.y) + 2 * kPi;
  return std::fmod(t, 2 * kPi);
}

void erasepts(int l, int from, int count) {
  GeoPoint *p = pts(l);
  int n = cnt(l);
  std::memmove(p + from, p + from + count, sizeof(GeoPoint) * (size_t)(n - from - count));
  cv.r->linepoints[l] = n - count;
}

// One straightening and arc-fitting pass over polyline l; the number of changes.
int straighten(int l) {
  if (cnt(l) <= 3) return 0;
  int changes = 0;
  for (int i = 0; i + 2 < cnt(l); i++) {
    GeoPoint *p = pts(l);
    int n = cnt(l);
    const GeoPoint &p0 = p[i], &p1 = p[i + 1], &p2 = p[i + 2];
    if (p0.type || p1.type || p2.type) continue;
    double a1x = (double)p0.x - p1.x, a1y = (double)p0.y - p1.y;
    double a2x = (double)p2.x - p1.x, a2y = (double)p2.y - p1.y;
    if (!bigenough(a1x, a1y) || !bigenough(a2x, a2y)) continue;
    double t = turn(p0, p1, p2);
    if (std::fabs(t - kPi) <= 0.0001) {
      erasepts(l, i + 1, 1);
      changes++;
      i--;
      continue;
    }
    double l1 = geo_hypot(a1x, a1y), l2 = geo_hypot(a2x, a2y);
    if (std::fabs(t - kPi) > 0.35 || std::fabs(l1 - l2) > cv.tol) continue;
    double cx, cy, r;
    if (!centre(p0, p1, p2, &cx, &cy, &r) || i + 3 >= n) continue;
    int k = 1;
    double sx = cx, sy = cy;
    while (i + k + 2 < n && p[i + k + 2].type == GEO_PT_CORNER) {
      const GeoPoint &q0 = p[i + k], &q1 = p[i + k + 1], &q2 = p[i + k + 2];
      double b1x = (double)q0.x - q1.x, b1y = (double)q0.y - q1.y;
      double b2x = (double)q2.x - q1.x, b2y = (double)q2.y - q1.y;
      if (!bigenough(b1x, b1y) || !bigenough(b2x, b2y)) break;
      if (std::fabs(geo_hypot(b2x, b2y) - l1) > cv.tol) break;
      double t2 = turn(q0, q1, q2);
      if (std::fabs(t2 - t) > 0.1 || (t2 - kPi) * (t - kPi) < 0) break;
      double c2x, c2y, r2;
      if (!centre(q0, q1, q2, &c2x, &c2y, &r2)) break;
      if (r / r2 > 1.1 || r2 / r > 1.1) break;
      sx += c2x, sy += c2y;
      k++;
      if (i + k >= n - 2) break;
    }
    if (k < 2) continue;
    const GeoPoint &ps = p[i], &pe = p[i + k + 1];
    double mx = sx / k, my = sy / k;
    double chx = (double)pe.x - ps.x, chy = (double)pe.y - ps.y, len = geo_hypot(chx, chy);
    if (len <= 0.01) continue;
    double rm = (geo_hypot(ps.x - mx, ps.y - my) + geo_hypot(mx - pe.x, my - pe.y)) / 2;
    double hh = rm * rm - len * len / 4, h = (hh > 0 ? std::sqrt(hh) : 0) / len;
    double midx = ((double)ps.x + pe.x) / 2, midy = ((double)ps.y + pe.y) / 2;
    double c1x = midx - h * chy, c1y = midy + h * chx;
    double c2x = midx + h * chy, c2y = midy - h * chx;
    bool second =
        std::fabs(c2x - mx) < std::fabs(c1x - mx) || std::fabs(c2y - my) < std::fabs(c1y - my);
    p[i + 1] = GeoPoint{(float)(second ? c2x : c1x), (float)(second ? c2y : c1y),
                        (signed char)(t > kPi ? GEO_PT_CW : GEO_PT_CCW)};
    erasepts(l, i + 2, k - 1);
    changes += k - 1;
  }
  return changes;
}

struct Sym {
  bool ok = false;
  double cx = 0, cy = 0;  // doubled centre
  GeoBox box{};
};
// Symmetry of an outline of 2m + 1 points about its centre; types compared under mask.
Sym symmetric(int l, int mask) {
  Sym s;
  int n = cnt(l);
  if (n < 5 || n % 2 == 0) return s;
  int m = n / 2;
  const GeoPoint *p = pts(l);
  double sx = 0, sy = 0;
  s.box = GeoBox{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 0; i < 2 * m; i++) {
    sx += p[i].x, sy += p[i].y;
    s.box.xmin = std::fmin(s.box.xmin, p[i].x), s.box.xmax = std::fmax(s.box.xmax, p[i].x);
    s.box.ymin = std::fmin(s.box.ymin, p[i].y), s.box.ymax = std::fmax(s.box.ymax, p[i].y);
  }
  s.cx = sx / m, s.cy = sy / m;
  for (int i = 0; i < m; i++) {
    if (std::fabs((double)p[i].x + p[i + m].x - s.cx) > 0.1) return s;
    if (std::fabs((double)p[i].y + p[i + m].y - s.cy) > 0.1) return s;
    if ((p[i].type & mask) != (p[i + m].type & mask)) return s;
  }
  s.ok = true;
  return s;
}
bool inside(const GeoBox &a, const GeoBox &b) {  // a strictly inside b
  return a.xmin > b.xmin && a.xmax < b.xmax && a.ymin > b.ymin && a.ymax < b.ymax;
}
void mark(int l) { pts(l)[0].type = (signed char)(pts(l)[0].type | kMark); }

// The polylines of the range in start order (a snapshot: removals do not disturb the walk).
std::vector<int> startorder() { return std::vector<int>(cv.sidx, cv.sidx + cv.n); }

void concentric() {
  std::vector<int> cand;
  for (int l : startorder())
    if (cnt(l) >= 5 && cnt(l) % 2 == 1) cand.push_back(l);
  // Symmetry does not change here (the mark bit is not compared); candidates are found by their
  // doubled centre in cells of 0.02, so only outlines about one centre are compared.
  std::vector<Sym> sym(cand.size());
  std::map<std::pair<long long, long long>, std::vector<size_t>> cells;
  auto cell = [](double v) { return (long long)std::floor(v / 0.02); };
  for (size_t a = 0; a < cand.size(); a++) {
    sym[a] = symmetric(cand[a], 3);
    if (sym[a].ok) cells[{cell(sym[a].cx), cell(sym[a].cy)}].push_back(a);
  }
  for (size_t a = 0; a < cand.size(); a++) {
    int la = cand[a];
    const Sym &sa = sym[a];
    if (cnt(la) < 5 || !sa.ok) continue;  // removed meanwhile, or not symmetric
    if (sa.box.xmax - sa.box.xmin < 3 * cv.minsize || sa.box.ymax - sa.box.ymin < 3 * cv.minsize)
      mark(la);
    // The first later outline in start order about the same centre that lies inside or around A.
    size_t best = cand.size();
    for (long long cx = cell(sa.cx) - 1; cx <= cell(sa.cx) + 1; cx++)
      for (long long cy = cell(sa.cy) - 1; cy <= cell(sa.cy) + 1; cy++) {
        auto it = cells.find({cx, cy});
        if (it == cells.end()) continue;
        for (size_t b : it->second) {
          const Sym &sb = sym[b];
          if (b <= a || b >= best || cnt(cand[b]) != cnt(la)) continue;
          if (std::fabs(sb.cx - sa.cx) > 0.01 || std::fabs(sb.cy - sa.cy) > 0.01) continue;
          if (inside(sb.box, sa.box) || inside(sa.box, sb.box)) best = b;
        }
      }
    if (best == cand.size()) continue;
    int lb = cand[best];
    if (inside(sym[best].box, sa.box)) {
      mark(la);
      removeline(lb);
    } else {
      mark(lb);
      removeline(la);
    }
  }
}

}  // namespace

// The outline of a closed path of the given half width: the path closed and offset outwards
// with rounded joins. 0 with *out (the caller frees it), -1 when it degenerates, -2 memory.
static int pathoutline(const GeoPoint *p, int n, double halfwidth, GeoPoint **out, int *nout) {
  GeoWork w;
  int rc = 0;
  for (int i = 0; i < n && rc == 0; i++) rc = geo_addpoint(&w.list, p[i].x, p[i].y, p[i].type & 3);
  if (rc == 0) rc = geo_closepoly(&w);
  std::vector<GeoPoint> closed;  // the offset builds its result in the work's list
  if (rc == 0) closed.assign(w.list.points, w.list.points + w.list.count);
  geo_clearpoly(&w.list);
  if (rc == 0)
    rc = geo_offsetpoly(&w, out, nout, closed.data(), (int)closed.size(), halfwidth, 1, 0);
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
  return rc == -2 ? -2 : rc < 0 ? -1 : 0;
}

// An area from a closed point list: its outline at half width minsize / 2, or the list itself
// when that degenerates. false for a lack of memory.
static bool storearea(const GeoPoint *p, int n) {
  GeoPoint *out = nullptr;
  int nout = 0;
  int rc = pathoutline(p, n, cv.minsize / 2, &out, &nout);
  if (rc == -2) return false;
  bool ok = rc == 0 ? setarea(out, nout) : setarea(p, n);
  utl_free(out);
  return ok;
}

static bool markedareas() {
  for (int l : startorder()) {
    if (cnt(l) < 1 || !(first(l).type & kMark)) continue;
    pts(l)[0].type = (signed char)(pts(l)[0].type & ~kMark);
    if (!symmetric(l, 0xff).ok) continue;
    GeoWork w;
    int rc = 0;
    for (int i = 0; i + 1 < cnt(l) && rc == 0; i++)
      rc = geo_addpoint(&w.list, pts(l)[i].x, pts(l)[i].y, pts(l)[i].type & 3);
    if (rc == 0) rc = geo_closepoly(&w);
    if (rc == -2) {
      geo_clearpoly(&w.list);
      return false;
    }
    if (rc == 0) {
      std::vector<GeoPoint> copy(w.list.points, w.list.points + w.list.count);
      removeline(l);
      if (!copy.empty() && !storearea(copy.data(), (int)copy.size())) {
        geo_clearpoly(&w.list);
        return false;
      }
    }
    geo_clearpoly(&w.list);
    geo_freeedges(&w);
  }
  return true;
}

// Stroke fills: parallel segments (vertical when y is 0, horizontal when 1) closer than minsize
// become one area.
static bool strokes(int horiz) {
  auto along = [&](const GeoPoint &p) { return horiz ? p.y : p.x; };  // across the strokes
  auto span = [&](const GeoPoint &p) { return horiz ? p.x : p.y; };   // along a stroke
  auto pt = [&](double a, double s) {
    return horiz ? GeoPoint{(float)s, (float)a, 0} : GeoPoint{(float)a, (float)s, 0};
  };
  for (int ps = 0; ps < cv.n; ps++) {
    int s = cv.sidx[ps];
    if (!seg2(s) || along(first(s)) != along(last(s))) continue;
    double cur = along(first(s));
    double lo = std::fmin(span(first(s)), span(last(s))),
           hi = std::fmax(span(first(s)), span(last(s)));
    std::vector<GeoPoint> outline;
    for (int pt2 = ps + 1; pt2 < cv.n; pt2++) {
      int t = cv.sidx[pt2];
      if (!seg2(t)) continue;
      double ta = along(first(t));
      if (ta > cur + cv.minsize) break;
      if (ta <= cur || along(last(t)) != ta) continue;
      double tlo = std::fmin(span(first(t)), span(last(t)));
      double thi = std::fmax(span(first(t)), span(last(t)));
      if (std::fabs(thi - hi) >= cv.minsize || std::fabs(tlo - lo) >= cv.minsize) continue;
      if (outline.empty()) {
        if (horiz)
          outline = {pt(ta, tlo), pt(cur, lo), pt(cur, hi), pt(ta, thi)};
        else
          outline = {pt(ta, thi), pt(cur, hi), pt(cur, lo), pt(ta, tlo)};
        removeline(s);
      } else {
        outline.insert(outline.begin(), pt(ta, horiz ? tlo : thi));
        outline.push_back(pt(ta, horiz ? thi : tlo));
      }
      removeline(t);
      cur = ta, lo = tlo, hi = thi;
    }
    if (!outline.empty() && !storearea(outline.data(), (int)outline.size())) return false;
  }
  return true;
}

static void convfree() {
  utl_free(cv.sidx);
  utl_free(cv.eidx);
  cv.sidx = cv.eidx = nullptr;
}

int cvw_convdcode(int dcode, int gerber) {
  if (dcode < 10 || dcode >= CVW_DCODES || gerber < 0 || gerber >= cvw_model.gerbercount) return 0;
  CvwDcode &r = cvw_model.dcodes[dcode];
  if (gerber >= r.linestart.count) return 0;
  int from = r.linestart[gerber];
  int to = gerber + 1 < r.linestart.count ? r.linestart[gerber + 1] : r.lines.count;
  if (to - from < 2) return 0;
  cv = Conv{};
  cv.r = &r;
  cv.n = to - from;
  cv.tol = 1.5 * cvw_set.plotunit;
  cv.minsize = std::fmin(r.xsize, r.ysize);
  cv.sidx = (int *)utl_malloc(sizeof(int) * (size_t)cv.n);
  cv.eidx = (int *)utl_malloc(sizeof(int) * (size_t)cv.n);
  if (!cv.sidx || !cv.eidx) {
    convfree();
    return cvw_nomem();
  }
  for (int i = 0; i < cv.n; i++) cv.sidx[i] = cv.eidx[i] = from + i;
  utl_heapsort(cv.sidx, cv.n, sizeof(int), cmpstart);
  utl_heapsort(cv.eidx, cv.n, sizeof(int), cmpend);

  dupsegments();
  revduplicates();
  for (;;) {
    int j = joinpass();
    if (j < 0) {
      convfree();
      return cvw_nomem();
    }
    if (j == 0) break;
  }
  int moved = 0;
  for (int l = from; l < to; l++)
    if (cnt(l) > 0) moved |= rotateclosed(l);
  if (moved) {  // new starts: the indexes follow them
    utl_heapsort(cv.sidx, cv.n, sizeof(int), cmpstart);
    utl_heapsort(cv.eidx, cv.n, sizeof(int), cmpend);
  }
  for (bool again = true; again;) {
    again = false;
    for (int l = from; l < to; l++)
      if (straighten(l)) again = true;
  }
  concentric();
  bool ok = markedareas() && strokes(0);
  if (ok) {
    cv.yaxis = 1;
    utl_heapsort(cv.sidx, cv.n, sizeof(int), cmpstarty);
    ok = strokes(1);
  }
  convfree();
  return ok ? 0 : cvw_nomem();
}
