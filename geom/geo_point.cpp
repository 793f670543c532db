// Point lists with arc handling, cleaning, boxes, transforms and vector helpers.
#include <cassert>
#include <cmath>
#include <cstring>

#include "geo_int.h"
#include "utl_mem.h"

// Builds and tidies point lists, and derives boxes, moved or turned copies, directions and a
// concavity answer from them. Both public append functions let add_rules decide the outcome first;
// unless that settles the matter, add_finish stores the point through geo_appendraw. The append
// and clean functions treat a list as open, while box, tangent and concavity wrap indexes modulo
// n, so an arc may cross the end of the array. State outlives a call only in the caller's list or
// GeoWork.
static constexpr int GEO_LIST_STEP = 10;

int geo_clearpoly(GeoPointList *list) {
  utl_free(list->points);
  list->points = nullptr;
  list->count = 0;
  list->capacity = 0;
  return 0;
}

int geo_appendraw(GeoPointList *list, double x, double y, int type) {
  int i = utl_arrayadd(&list->points, &list->count, &list->capacity, GEO_LIST_STEP);
  if (i < 0) return -2;
  list->points[i] = GeoPoint{(float)x, (float)y, (signed char)type};
  return 0;
}

// Later entries move down one place and capacity stays, so an index or reference to entry i then
// names the former entry i + 1.
void geo_removepoint(GeoPointList *list, int i) {
  assert(i >= 0 && i < list->count);
  std::memmove(list->points + i, list->points + i + 1,
               sizeof(GeoPoint) * (size_t)(list->count - i - 1));
  --list->count;
}

// Outcome of the rules that geo_addpoint and geo_addpointmerge share.
enum AddStep { ADD_REFUSE, ADD_DONE, ADD_APPEND, ADD_CIRCLE };

// Steps 1 to 3 of appending: type checks, repeated points and the end of an arc. ADD_CIRCLE when
// the new point closes a full circle around the centre that ends the list.
static AddStep add_rules(GeoPointList *list, double x, double y, int type) {
  if (type < GEO_PT_CORNER || type > GEO_PT_CW || !geo_okcoord(x) || !geo_okcoord(y))
    return ADD_REFUSE;
  int n = list->count;
  if (n == 0) return ADD_APPEND;
  const GeoPoint &last = list->points[n - 1];
  if (type != GEO_PT_CORNER && geo_iscentre(last)) return ADD_REFUSE;
  // The types must match too, so a centre placed on its own start corner is still appended; that
  // arc is judged when its end arrives.
  if (last.type == type && geo_near(last.x, last.y, x, y, GEO_EPS)) return ADD_DONE;
  if (n < 2 || !geo_iscentre(last)) return ADD_APPEND;
  // The new point ends the arc around the last entry.
  const GeoPoint &start = list->points[n - 2];
  double cx = last.x, cy = last.y;
  double sx = start.x - cx, sy = start.y - cy, vx = x - cx, vy = y - cy;
  bool s0 = std::fabs(sx) <= GEO_EPS && std::fabs(sy) <= GEO_EPS;
  bool v0 = std::fabs(vx) <= GEO_EPS && std::fabs(vy) <= GEO_EPS;
  if (s0 && v0) {
    --list->count;  // the arc has no extent: its centre goes
    return ADD_DONE;
  }
  // Stays 0 when either vector lies on the centre, because such a vector has no direction to
  // measure.
  double sweep = 0;
  if (!s0 && !v0) {
    sweep = last.type == GEO_PT_CCW ? std::atan2(vy, vx) - std::atan2(sy, sx)
                                    : std::atan2(sy, sx) - std::atan2(vy, vx);
    while (sweep < 0) sweep += GEO_TWOPI;
    while (sweep >= GEO_TWOPI) sweep -= GEO_TWOPI;
  }
  // The sweep is measured in the arc's own sense, so an end up to 0.2 radians short of the start
  // counts as a full circle. For a counterclockwise arc starting at angle 0 and ending at -0.1,
  // the sweep becomes 6.183, above the limit of 6.083. The coordinate test catches an end on or
  // just past the start, where the sweep is near 0.
  if (sweep >= GEO_TWOPI - 0.2 || (std::fabs(sx - vx) <= GEO_EPS && std::fabs(sy - vy) <= GEO_EPS))
    return ADD_CIRCLE;
  return ADD_APPEND;
}

// Appends the point, preceded by the opposite point and a copy of the centre for a full circle.
// On a failure the list keeps its old count.
static int add_finish(GeoPointList *list, double x, double y, int type, AddStep step) {
  int old = list->count;
  if (step == ADD_CIRCLE) {
    // Copies rather than references, because the appends below may replace the array.
    GeoPoint c = list->points[old - 1], s = list->points[old - 2];
    // Start (10, 0) around centre (0, 0) gives (-10, 0), so the list continues with that corner,
    // the centre again and then the new point.
    double ox = (double)c.x - ((double)s.x - c.x), oy = (double)c.y - ((double)s.y - c.y);
    if (geo_appendraw(list, ox, oy, GEO_PT_CORNER) != 0 ||
        geo_appendraw(list, c.x, c.y, c.type) != 0) {
      list->count = old;
      return -2;
    }
  }
  if (geo_appendraw(list, x, y, type) != 0) {
    list->count = old;
    return -2;
  }
  return 0;
}

int geo_addpoint(GeoPointList *list, double x, double y, int type) {
  AddStep step = add_rules(list, x, y, type);
  if (step == ADD_REFUSE) return -1;
  if (step == ADD_DONE) return 0;
  return add_finish(list, x, y, type, step);
}

int geo_addpointmerge(GeoPointList *list, double x, double y, int type, double tol) {
  AddStep step = add_rules(list, x, y, type);
  if (step == ADD_REFUSE) return -1;
  if (step == ADD_DONE) return 0;
  int n = list->count;
  // With both last entries corners, the last one bounds no arc and can be moved without changing a
  // radius.
  if (type == GEO_PT_CORNER && n >= 2 && list->points[n - 1].type == GEO_PT_CORNER &&
      list->points[n - 2].type == GEO_PT_CORNER) {
    GeoPoint &last = list->points[n - 1];
    const GeoPoint &before = list->points[n - 2];
    double d1x = (double)last.x - before.x, d1y = (double)last.y - before.y;
    double d2x = x - last.x, d2y = y - last.y;
    double cr = d1x * d2y - d1y * d2x;
    // Dividing by the squared lengths shows that this limits the squared sine of the turn to tol;
    // comparing products avoids a division by zero for an empty edge.
    if (cr * cr <= (d1x * d1x + d1y * d1y) * (d2x * d2x + d2y * d2y) * tol) {
      last.x = (float)x;
      last.y = (float)y;
      return 0;
    }
  }
  return add_finish(list, x, y, type, step);
}

// Pass a of geo_cleanpoly at position i: 1 when a point was removed, 0 when none, -1 refused.
static int clean_triple(GeoPointList *list, int i) {
  const GeoPoint &a = list->points[i], &b = list->points[i + 1], &c = list->points[i + 2];
  double d1x = (double)b.x - a.x, d1y = (double)b.y - a.y;
  double d2x = (double)c.x - b.x, d2y = (double)c.y - b.y;
  if (a.type == GEO_PT_CORNER && b.type == GEO_PT_CORNER && c.type == GEO_PT_CORNER) {
    double cr = d1x * d2y - d1y * d2x;
    // The factor allows a sine of about 0.001. The two sign tests keep spikes: for (0, 0), (10,
    // 0), (5, 0) the x product is -50, so the middle corner stays.
    if (cr * cr <= (d1x * d1x + d1y * d1y) * (d2x * d2x + d2y * d2y) * 1.0000000000000002e-6 &&
        d1x * d2x >= 0 && d1y * d2y >= 0) {
      geo_removepoint(list, i + 1);
      return 1;
    }
  }
  if (std::fabs(d1x) <= GEO_EPS && std::fabs(d1y) <= GEO_EPS) {
    // A centre on top of its neighbour leaves an arc without a radius, which removing a corner
    // can't repair.
    if (geo_iscentre(a) || geo_iscentre(b)) return -1;
    // Both are corners here, and the survivor takes over the other's place, as the start of the
    // arc when c is a centre.
    geo_removepoint(list, c.type == GEO_PT_CORNER ? i : i + 1);
    return 1;
  }
  return 0;
}

int geo_cleanpoly(GeoPointList *list) {
  if (list->count < 2) return -1;
  // A centre at either end of an open list lacks one of its two arc corners. A refusal further on
  // leaves the removals made so far in place.
  if (geo_iscentre(list->points[0])) geo_removepoint(list, 0);
  if (geo_iscentre(list->points[list->count - 1])) geo_removepoint(list, list->count - 1);
  if (list->count < 2) return -1;
  bool changed;
  do {
    for (int i = 0; i < list->count - 2;) {
      int r = clean_triple(list, i);
      if (r < 0) return -1;
      // The index advances only when nothing went, so the new triple at the same position is
      // examined too: (0, 0), (1, 0), (2, 0), (3, 0) loses entry 1 twice.
      if (r == 0) ++i;
    }
    changed = false;
    for (int i = 0; i < list->count - 2;) {
      const GeoPoint &p = list->points[i], &c = list->points[i + 1];
      double dx = (double)c.x - p.x, dy = (double)c.y - p.y;
      if (geo_iscentre(c) && dx * dx + dy * dy <= GEO_EPS2) {
        geo_removepoint(list, i + 1);
        changed = true;
      } else {
        ++i;
      }
    }
    if (list->count < 2) return -1;
  } while (changed);
  if (utl_arrayfit(&list->points, &list->count, &list->capacity) != 0) return -2;
  return 0;
}

void geo_movepoly(GeoWork *work, double dx, double dy) {
  GeoPointList &l = work->list;
  for (int i = 0; i < l.count; ++i) {
    l.points[i].x = (float)(l.points[i].x + dx);
    l.points[i].y = (float)(l.points[i].y + dy);
  }
  // The box is shifted, not recomputed, so it must already describe the list. It stays in double
  // while the points round to float.
  work->box.xmin += dx;
  work->box.xmax += dx;
  work->box.ymin += dy;
  work->box.ymax += dy;
}

void geo_reversepoly(GeoPoint *points, int n) {
  for (int i = 1, j = n - 1; i < j; ++i, --j) {
    GeoPoint t = points[i];
    points[i] = points[j];
    points[j] = t;
  }
}

// Quadrant of an arc's start vector (traced counterclockwise), as the box walk counts them.
static int start_quadrant(double x, double y) {
  // A start on an axis counts in the quadrant before it, so the walk then enters the next one and
  // includes that axis extreme: (5, 0) gives 3, (0, 5) gives 0.
  if (y > GEO_EPS) return x < -GEO_EPS ? 1 : 0;
  if (y < -GEO_EPS) return x > GEO_EPS ? 3 : 2;
  return x > 0 ? 3 : 1;
}

static int end_quadrant(double x, double y) {
  // An end on an axis counts in the quadrant after it, the opposite choice to the start. An arc
  // from (5, 0) to (0, 5) thus runs from 3 to 1 and adds xmax, then ymax.
  if (y > GEO_EPS) return x > GEO_EPS ? 0 : 1;
  if (y < -GEO_EPS) return x < -GEO_EPS ? 2 : 3;
  return x < 0 ? 2 : 0;
}

// Whether an arc whose two vectors lie in the same quadrant q wraps all the way around.
static bool wraps_around(int q, double sx, double sy, double ex, double ey) {
  // Counterclockwise travel in quadrant 0 lowers x and raises y, so an end that fails either lies
  // behind the start. From (3, 4) to (4, 3) the arc goes nearly all the way round. Equal vectors
  // count as a full circle.
  switch (q) {
    case 0: return sx <= ex || sy >= ey;
    case 1: return sx <= ex || sy <= ey;
    case 2: return sx >= ex || sy <= ey;
    default: return sx >= ex || sy >= ey;
  }
}

// Extends the box by the axis extreme of the circle (cx, cy, r) reached on entering quadrant q.
static void enter_quadrant(GeoBox *b, int q, double cx, double cy, double r) {
  switch (q) {
    case 1: b->ymax = std::fmax(b->ymax, cy + r); break;
    case 2: b->xmin = std::fmin(b->xmin, cx - r); break;
    case 3: b->ymin = std::fmin(b->ymin, cy - r); break;
    default: b->xmax = std::fmax(b->xmax, cx + r); break;
  }
}

// Extends the box by the axis extremes that the arc from s around c to e passes.
static void box_arc(GeoBox *b, const GeoPoint &s, const GeoPoint &c, const GeoPoint &e) {
  double vx = (double)s.x - c.x, vy = (double)s.y - c.y;
  double wx = (double)e.x - c.x, wy = (double)e.y - c.y;
  // Taken before the swap below, so that the radius always comes from the start corner.
  double r = std::sqrt(vx * vx + vy * vy);
  // A clockwise arc covers the same points as the counterclockwise one from its end to its start.
  if (c.type == GEO_PT_CW) {
    std::swap(vx, wx);
    std::swap(vy, wy);
  }
  int qs = start_quadrant(vx, vy), qe = end_quadrant(wx, wy);
  if (qs == qe) {
    if (wraps_around(qs, vx, vy, wx, wy))
      for (int q = 0; q < 4; ++q) enter_quadrant(b, q, c.x, c.y, r);
    return;
  }
  // The start quadrant is skipped, since its entry axis lies behind the start; as qs and qe
  // differ, at most three are entered.
  for (int q = (qs + 1) % 4;; q = (q + 1) % 4) {
    enter_quadrant(b, q, c.x, c.y, r);
    if (q == qe) break;
  }
}

int geo_polybox(GeoWork *work, const GeoPoint *points, int n) {
  if (n < 1) return -1;
  GeoBox &b = work->box;
  b = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 0; i < n; ++i) {
    const GeoPoint &p = points[i];
    if (p.type != GEO_PT_CORNER) continue;
    b.xmin = std::fmin(b.xmin, p.x);
    b.xmax = std::fmax(b.xmax, p.x);
    b.ymin = std::fmin(b.ymin, p.y);
    b.ymax = std::fmax(b.ymax, p.y);
    const GeoPoint &c = points[(i + 1) % n];
    // The corners are added by the loop itself, so the arc only has to contribute its axis
    // extremes.
    if (geo_iscentre(c)) box_arc(&b, p, c, points[(i + 2) % n]);
  }
  return 0;
}

int geo_transpoly(GeoWork *work, const GeoPoint **out, const GeoPoint *points, int n, double angle,
                  int mirror, int force) {
  int q = geo_angclass(angle);
  if (q == 0 && !mirror && !force) {
    *out = points;
    return 0;
  }
  if (n < 0) n = 0;
  // A result in transbuf lasts only until the next call that writes there.
  GeoPoint *dst = work->transbuf;
  int result = 0;
  if (n > GEO_INLINE_POINTS) {
    dst = static_cast<GeoPoint *>(utl_malloc(sizeof(GeoPoint) * (size_t)n));
    if (dst == nullptr) return -2;
    result = 1;
  }
  double sn = 0, cs = 1;
  if (q < 0) {
    sn = std::sin(angle);
    cs = std::cos(angle);
  }
  for (int i = 0; i < n; ++i) {
    double tx, ty;
    geo_turnpoint(points[i].x, points[i].y, mirror, q, sn, cs, &tx, &ty);
    dst[i] = GeoPoint{(float)tx, (float)ty, points[i].type};
  }
  // Mirroring flips both the orientation and each arc's sense, and walking the list backwards
  // flips them back, so the centre types stay as they are.
  if (mirror) geo_reversepoly(dst, n);
  *out = dst;
  return result;
}

int geo_angclass(double angle) {
  double a = std::fabs(angle);
  double sum = a * 0.6366197723675814 + 0.5;
  // Written negated so that NaN is refused too; the bound also keeps the conversion to int in
  // range.
  if (!(sum < 32767)) return -1;
  int k = (int)sum;
  if (std::fabs(a - k * 1.5707963267948966) > GEO_EPS2) return -1;
  int q = k % 4;
  // The size was classed without its sign, so a negative turn is complemented: -pi/2 gives k = 1
  // and returns 3. The modulo keeps whole negative turns at 0.
  return angle < 0 ? (4 - q) % 4 : q;
}

double geo_angle(double x1, double y1, double x2, double y2) {
  double a = std::atan2(y2 - y1, x2 - x1);
  return a < 0 ? a + GEO_TWOPI : a;
}

double geo_hypot(double dx, double dy) {
  if (dx == 0) return std::fabs(dy);
  if (dy == 0) return std::fabs(dx);
  if (std::fabs(dx) == std::fabs(dy)) return std::fabs(dx) * 1.414213562373095;
  return std::sqrt(dx * dx + dy * dy);
}

double geo_dist(double x1, double y1, double x2, double y2) { return geo_hypot(x2 - x1, y2 - y1); }

void geo_normalize(double *x, double *y, double *len) {
  *len = geo_hypot(*x, *y);
  // A shorter vector is left undivided, so callers must check len before treating x and y as a
  // unit direction.
  if (std::fabs(*len) > GEO_EPS) {
    *x /= *len;
    *y /= *len;
  }
}

int geo_tangent(const GeoPoint *points, int n, int i, int forward, double *dx, double *dy,
                double *len) {
  if (i < 0 || i >= n) return -1;
  const GeoPoint &p = points[i];
  if (p.type != GEO_PT_CORNER) return -1;
  const GeoPoint &q = points[forward ? (i + 1) % n : (i + n - 1) % n];
  double x, y;
  switch (q.type) {
    case GEO_PT_CORNER:
      x = forward ? (double)q.x - p.x : (double)p.x - q.x;
      y = forward ? (double)q.y - p.y : (double)p.y - q.y;
      break;
    case GEO_PT_CCW:
      // The radius vector from centre to corner, turned a quarter counterclockwise; it is the same
      // for an arriving and a leaving arc. Corner (10, 0) around (0, 0) gives (0, 10), and len
      // then receives the radius.
      x = (double)q.y - p.y;
      y = (double)p.x - q.x;
      break;
    case GEO_PT_CW:
      x = (double)p.y - q.y;
      y = (double)q.x - p.x;
      break;
    default: return -1;
  }
  geo_normalize(&x, &y, len);
  *dx = x;
  *dy = y;
  return 0;
}

int geo_polyconcave(const GeoPoint *points, int n) {
  for (int i = 1; i <= n; ++i) {
    const GeoPoint &b = points[i % n], &a = points[i - 1], &c = points[(i + 1) % n];
    if (b.type == GEO_PT_CW) return 1;
    if (b.type != GEO_PT_CORNER) continue;
    double dx = (double)c.x - b.x, dy = (double)c.y - b.y;
    double ax = (double)a.x - b.x, ay = (double)a.y - b.y;
    // Scaled by the squared length of the outgoing side, so tiny deviations from straight don't
    // count as reflex.
    double thr = (dx * dx + dy * dy) * GEO_EPS2;
    bool ac = geo_iscentre(a), cc = geo_iscentre(c);
    if (!ac && !cc) {
      // At (10, 0), coming from (0, 0) and going to (10, 10), the cross product is 100, a convex
      // corner; going to (10, -10) gives -100 and is reflex.
      if (dx * ay - dy * ax < -thr) return 1;
    } else if (ac != cc) {
      // An arc's direction is perpendicular to its radius, so with one centre as neighbour the dot
      // product takes the place of the cross product.
      if (ax * dx + ay * dy < -thr) return 1;
    } else if (dx * ay - dy * ax > thr) {
      return 1;
    }
  }
  return 0;
}
