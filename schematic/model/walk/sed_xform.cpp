// Placement transforms of the walk: the stack, point and box transforms, the window test and
// the scan accessors.
#include <algorithm>
#include <cmath>

#include "sed_elem.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "sed_walkint.h"
#include "utl_mem.h"

// Keeps the process-wide stack of placement transforms and maps points, point lists and boxes
// through its top entry. A relative push folds the parent's transform into the new entry, so
// applying the top entry alone takes macro coordinates to element coordinates. The macro's origin
// is written into the entry after the push, and a level ends when its user lowers the depth. The
// accessors read the same stack and the scan fields that the walk updates as it goes.
SedWalk sed_walk;

static constexpr double kTwoPi = 6.283185307179586;

const SedXform *sed_xformtop() {
  return sed_walk.depth > 0 ? &sed_walk.stack[sed_walk.depth - 1] : nullptr;
}

void sed_xformapply(const SedXform &t, double x, double y, double *ox, double *oy) {
  double rx, ry;
  // The origin comes off before the turn and the position goes on after it. With origin (10, 0),
  // position (100, 50) and one quarter turn, (12, 3) becomes (2, 3), then (-3, 2), then (97, 52).
  geo_turnpoint(x - t.ox, y - t.oy, t.mirror, t.angclass, t.sn, t.cs, &rx, &ry);
  *ox = rx + t.x;
  *oy = ry + t.y;
}

int sed_xformpush(int mirror, int cont, double x, double y, double angle, int selector,
                  const char *name, int relative) {
  if (sed_walk.depth >= SED_MAXDEPTH) return -1;
  const SedXform *top = sed_xformtop();
  SedXform e{};
  if (relative && top) {
    // This uses the parent's origin, so that must be set before a child level is pushed.
    sed_xformapply(*top, x, y, &e.x, &e.y);
    // Copying keeps the parent's angle class, and under a mirrored parent it avoids adding a full
    // turn for a zero angle.
    if (angle == 0) {
      e.angle = top->angle;
      e.angclass = top->angclass;
    } else {
      // A mirrored parent reverses the turning sense: over a parent angle of 0, a child's quarter
      // turn becomes three quarters.
      e.angle = top->angle + (top->mirror ? kTwoPi - angle : angle);
      e.angclass = geo_angclass(e.angle);
    }
    e.mirror = (mirror != 0) != (top->mirror != 0);
    e.inside = top->inside;
    e.bustap = top->bustap;
  } else {
    e.x = x;
    e.y = y;
    e.angle = angle;
    e.angclass = geo_angclass(angle);
    e.mirror = mirror != 0;
    e.bustap = -1;
  }
  if (e.angclass < 0) {
    e.sn = std::sin(e.angle);
    e.cs = std::cos(e.angle);
  }
  // Only the pointer is kept, so the string must outlive the entry.
  e.name = name;
  e.selector = selector;
  e.cont = cont;
  e.firstattach = e.parentattach = e.pinplace = -1;
  e.line = e.linenet = -1;
  e.cls = sed_elem.cls;
  sed_walk.stack[sed_walk.depth++] = e;
  return 0;
}

int sed_xformpoints(const GeoPoint **out, const GeoPoint *points, int count) {
  const SedXform *t = sed_xformtop();
  if (!t) {
    *out = points;
    return 0;
  }
  // The buffer belongs to the depth: a deeper level leaves it alone, but another short list at the
  // same depth overwrites it.
  GeoPoint *dst = sed_walk.buf[sed_walk.depth - 1];
  int result = 0;
  if (count > SED_LEVELPTS) {
    dst = static_cast<GeoPoint *>(utl_malloc(sizeof(GeoPoint) * static_cast<size_t>(count)));
    if (!dst) return -1;
    result = 1;
  }
  for (int i = 0; i < count; i++) {
    // a mirrored level reverses the list, so that windings and arc senses stay right
    GeoPoint &d = dst[t->mirror ? count - 1 - i : i];
    double x, y;
    sed_xformapply(*t, points[i].x, points[i].y, &x, &y);
    d.x = static_cast<float>(x);
    d.y = static_cast<float>(y);
    d.type = points[i].type;
  }
  *out = dst;
  return result;
}

int sed_xformpt(double x, double y, double *ox, double *oy) {
  // the point passes through a float point, as the lists do
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const SedXform *t = sed_xformtop();
  if (!t) {
    *ox = fx;
    *oy = fy;
    return 0;
  }
  double rx, ry;
  sed_xformapply(*t, fx, fy, &rx, &ry);
  *ox = static_cast<float>(rx);
  *oy = static_cast<float>(ry);
  return 0;
}

int sed_xformbox(double x, double y, double angle, int mirror, double ox, double oy, double x1,
                 double y1, double x2, double y2, double *minx, double *miny, double *maxx,
                 double *maxy) {
  int depth = sed_walk.depth;
  // The push is absolute, so entries below do not affect the box; it only borrows a free slot.
  if (sed_xformpush(mirror, -1, x, y, angle, 0, nullptr, 0) != 0) return -1;
  SedXform &t = sed_walk.stack[sed_walk.depth - 1];
  t.ox = ox;
  t.oy = oy;
  double cx[4] = {x1, x2, x2, x1}, cy[4] = {y1, y1, y2, y2};
  // After a turn any corner may be extreme, so all four are tried; the first initialises the
  // outputs. A quarter turn about the origin takes (0, 0)-(4, 2) to (-2, 0)-(0, 4).
  for (int i = 0; i < 4; i++) {
    double px, py;
    sed_xformapply(t, cx[i], cy[i], &px, &py);
    if (i == 0 || px < *minx) *minx = px;
    if (i == 0 || px > *maxx) *maxx = px;
    if (i == 0 || py < *miny) *miny = py;
    if (i == 0 || py > *maxy) *maxy = py;
  }
  sed_walk.depth = depth;
  return 0;
}

void sed_setwindow(double minx, double maxx, double miny, double maxy) {
  sed_walk.win[0] = minx;
  sed_walk.win[1] = maxx;
  sed_walk.win[2] = miny;
  sed_walk.win[3] = maxy;
}

// Expects x1 <= x2 and y1 <= y2; the steps below keep that order.
int sed_xformrectvis(double x1, double y1, double x2, double y2) {
  const SedXform *t = sed_xformtop();
  if (t) {
    if (t->angclass < 0) return 2;
    x1 -= t->ox, x2 -= t->ox, y1 -= t->oy, y2 -= t->oy;
    if (t->mirror) {
      // Negating y swaps the ends: 1..3 becomes -3..-1.
      double a = -y2, b = -y1;
      y1 = a, y2 = b;
    }
    double a1 = x1, b1 = y1, a2 = x2, b2 = y2;
    switch (t->angclass) {
      // For example, (0, 1)-(4, 3) turns into (-3, 0)-(-1, 4).
      case 1: a1 = -y2, b1 = x1, a2 = -y1, b2 = x2; break;
      case 2: a1 = -x2, b1 = -y2, a2 = -x1, b2 = -y1; break;
      case 3: a1 = y1, b1 = -x2, a2 = y2, b2 = -x1; break;
      default: break;
    }
    x1 = a1 + t->x, y1 = b1 + t->y, x2 = a2 + t->x, y2 = b2 + t->y;
  }
  const double *w = sed_walk.win;
  // The tests are strict, so a rectangle merely touching the window's edge is not outside.
  if (x2 < w[0] || x1 > w[1] || y2 < w[2] || y1 > w[3]) return 0;
  if (x1 >= w[0] && x2 <= w[1] && y1 >= w[2] && y2 <= w[3]) return 1;
  return 2;
}

// ---- Scan accessors ------------------------------------------------------------------------

void sed_scantop(double *x, double *y, double *angle, int *mirror, int *selector) {
  const SedXform *t = sed_xformtop();
  *x = t ? t->x : 0;
  *y = t ? t->y : 0;
  *angle = t ? t->angle : 0;
  *mirror = t ? t->mirror : 0;
  *selector = t ? t->selector : 0;
}

int sed_scanangclass() {
  const SedXform *t = sed_xformtop();
  return t ? t->angclass : 0;
}

int sed_scancuridx() { return sed_walk.visited; }
int sed_scanrefidx() { return sed_walk.scanobj; }

int sed_scanbustapidx() {
  const SedXform *t = sed_xformtop();
  return t ? t->bustap : -1;
}

int sed_scanclass() {
  if (sed_walk.depth > sed_walk.base) return sed_xformtop()->cls - SED_CLASS_PLAN;
  return sed_elem.cls - SED_CLASS_PLAN;
}

int sed_scandepth() { return sed_walk.depth; }
int sed_scanflags() { return sed_walk.flags; }

int sed_scantagpin() {
  const SedXform *t = sed_xformtop();
  if (!t || t->cls != SED_CLASS_MARKER || t->pinplace < 0) return 0;
  auto *pin = static_cast<SedNamedPlace *>(sed_objrec(t->pinplace, SED_OBJ_NAMEDPLACE));
  return pin && pin->tagtype != 0 ? 1 : 0;
}

// The test window is kept; old stack entries stay in memory but are out of reach at depth 0.
void sed_walkreset() {
  sed_walk.depth = sed_walk.base = 0;
  sed_walk.visited = sed_walk.scanobj = sed_walk.topnamed = -1;
  sed_walk.flags = 0;
  sed_walk.symbol = nullptr;
  sed_walk.indexmode = sed_walk.plotpass2 = 0;
}
