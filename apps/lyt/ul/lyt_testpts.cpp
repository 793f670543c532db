// Test point generation: the probe grid assignment of the grid modes, the pad lists of list mode
// and the placement of the test point parts.
#include "lyt_testpts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ddb.h"
#include "geo_edge.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_hooks.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_groupsel.h"
#include "lyt_place.h"
#include "utl_mem.h"
#include "utl_path.h"
#include "vis_prompt.h"

namespace {

constexpr int kNameMax = 40;  // bytes of a part name and of the used pattern
constexpr double kUnitsPerInch = 960.0;
constexpr double kListShrink = 0.8;  // undrilled pads are listed at this share of their size

// ---- Name pattern ---------------------------------------------------------------------------

// One piece of a checked pattern: literal text, or a "%d" conversion with its own spec.
struct Piece {
  std::string text;  // literal, or the conversion spec ("%-3d")
  bool conv = false;
};

// Splits pattern into pieces; false for anything but "%%" and "%[-+ 0]*[0-9]{0,2}d".
bool parsepattern(const char *pattern, std::vector<Piece> *out, int *nconv) {
  *nconv = 0;
  const size_t len = strnlen(pattern, kNameMax);
  std::string lit;
  for (size_t i = 0; i < len; i++) {
    if (pattern[i] != '%') {
      lit += pattern[i];
      continue;
    }
    if (i + 1 < len && pattern[i + 1] == '%') {
      lit += '%';
      i++;
      continue;
    }
    size_t j = i + 1;
    while (j < len && std::strchr("-+ 0", pattern[j])) j++;
    size_t w = j;
    while (j < len && pattern[j] >= '0' && pattern[j] <= '9') j++;
    if (j - w > 2 || j >= len || pattern[j] != 'd') return false;
    if (!lit.empty()) out->push_back({lit, false}), lit.clear();
    out->push_back({std::string(pattern + i, j - i + 1), true});
    ++*nconv;
    i = j;
  }
  if (!lit.empty()) out->push_back({lit, false});
  return true;
}

// ---- Placement ------------------------------------------------------------------------------

// The test point definition loaded by the running generator (its name and entry), so that a run
// loads it once; off outside a run.
struct DefCache {
  bool on = false;
  std::string name;
  int entry = -1;
};
DefCache g_defcache;

// Switches the cache on for the lifetime of a generator run.
struct DefCacheRun {
  DefCacheRun() { g_defcache = DefCache{true, "", -1}; }
  ~DefCacheRun() { g_defcache = DefCache{}; }
  DefCacheRun(const DefCacheRun &) = delete;
  DefCacheRun &operator=(const DefCacheRun &) = delete;
};

// The definition of a test point part: the netlist part's package (*part its netlist index),
// else `macro`; a library definition is copied into the design file first. Entry index or -1.
int testpointdef(const char *name, const char *macro, int *part) {
  *part = ldm_findpart(name);
  const char *def = macro;
  if (*part >= 0) {
    const LdmEntry *m = ldm_entry(ldm_net.parts[*part].MACRO);
    if (m && m->data && m->TYP == LDM_ITEM_MACRO) return ldm_net.parts[*part].MACRO;
    def = lyt_defname(ldm_net.parts[*part].MACRO);
  }
  if (!def || !def[0]) return -1;
  DefCache &dc = g_defcache;
  if (dc.on && dc.entry >= 0 && dc.name == def) {
    const LdmEntry *m = ldm_entry(dc.entry);
    if (m && m->data && m->TYP == LDM_ITEM_MACRO) return dc.entry;
  }
  const std::string lib = lyt_set().library;
  int fromlib = 0;
  const int e = led_loadmacro(DDB_CLASS_LAYOUTPART, def, &fromlib, lib.c_str());
  if (e < 0) return -1;
  // The design file must hold the definition before the layout refers to it.
  if (fromlib && led_copymacro(DDB_CLASS_LAYOUTPART, def, lib.c_str()) != 0) return -1;
  if (dc.on && *part < 0) dc.name = def, dc.entry = e;
  return e;
}

// ---- Grid modes -----------------------------------------------------------------------------

// A pin of the grid modes. State: 0 no position, 1 assigned in the scan or by modes 0 and 2,
// 2 and 3 assigned by mode 3 (3: still to be looked at in the running improvement pass).
struct Pin {
  int state = 0;
  int rx = 0, ry = 0;     // rounded grid index of the pin (clamped into the grid)
  int gx = -1, gy = -1;   // assigned grid index
  bool clamped = false;   // the rounded index lay outside the grid
  bool failed = false;    // no free position was found
  double ex = 0, ey = 0;  // exact position in grid units
};

struct Grid {
  int nx = 0, ny = 0;
  double pitch = 1;
  std::vector<int> cell;  // x * ny + y: 0 free, -1 blocked, n > 0 pin n - 1
  int &at(int x, int y) { return cell[static_cast<size_t>(x) * static_cast<size_t>(ny) + y]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < nx && y < ny; }
  bool isfree(int x, int y) { return inside(x, y) && at(x, y) == 0; }
};

// The scan state of the grid modes (one generator runs at a time).
struct GridScan {
  Grid *grid = nullptr;
  std::vector<Pin> *pins = nullptr;
  int mode = 0;
  double probe = 0, copperdist = 0;
  int pin = -1;  // the pin whose pads the scan is in: record index, -2 not yet made, -1 none
  int pindepth = 0;
  int partdepth = 0;  // scan depth of the part being walked, 0 none
  double pinx = 0, piny = 0;
  const char *pinname = nullptr;
  bool pinrecorded = false;
  std::unique_ptr<GeoWork> work;
  bool nomem = false;
};
GridScan g_gs;

// Blocks the three positions of the other quadrants that correspond to (x, y).
void blockquadrants(Grid &g, int x, int y) {
  const int hx = g.nx / 2, hy = g.ny / 2;
  const int qx = x < hx ? x + hx : x - hx, qy = y < hy ? y + hy : y - hy;
  const int copies[3][2] = {{qx, y}, {x, qy}, {qx, qy}};
  for (const auto &c : copies)
    if (g.isfree(c[0], c[1])) g.at(c[0], c[1]) = -1;
}

void assign(Grid &g, std::vector<Pin> &pins, int k, int x, int y, int state, int mode) {
  Pin &p = pins[static_cast<size_t>(k)];
  p.gx = x, p.gy = y, p.state = state;
  g.at(x, y) = k + 1;
  if (mode == 2) blockquadrants(g, x, y);
}

// Signed distance sign of a prepared outline: +1 when the point list runs counterclockwise
// (negative inside), -1 otherwise.
double orientation(const GeoPoint *pts, int n) {
  double a = 0;
  for (int i = 0; i < n; i++) {
    if (pts[i].type == GEO_PT_CCW) return 1;
    if (pts[i].type == GEO_PT_CW) return -1;
    const GeoPoint &q = pts[(i + 1) % n];
    a += double(pts[i].x) * q.y - double(q.x) * pts[i].y;
  }
  return a >= 0 ? 1 : -1;
}

int gridlayercb(int layer) { return layer == 0 || layer == LDM_LAYER_ALL ? 1 : 0; }

int gridmacrocb(LdmMacro *, int, int, const char *refname, void *, int *) {
  GridScan &s = g_gs;
  const int cls = ldm_scanclass() + 100;
  if (cls == DDB_CLASS_LAYOUTPART) {
    s.pin = -1;
    s.partdepth = ldm_scandepth();
  } else if (cls == DDB_CLASS_LAYOUTPADSTACK) {
    s.pin = -1;
    if (refname && s.partdepth > 0 && ldm_scandepth() > s.partdepth) {
      // A pin: its record is made when a pad of it on the bottom side is met.
      double a = 0;
      int mirror = 0, layoff = 0;
      ldm_scanmacpos(&s.pinx, &s.piny, &a, &mirror, &layoff);
      s.pindepth = ldm_scandepth();
      s.pinname = refname;
      s.pin = -2;
    }
  }
  return 2;
}

// The pin record of the pin whose pad is being scanned: its index, -1 none.
int pinofpad() {
  GridScan &s = g_gs;
  if (s.pin == -1 || ldm_scandepth() < s.pindepth) return -1;
  const LdmScanFrame *f = ldm_scanframe(s.pindepth);
  if (!f || f->name != s.pinname) return -1;
  if (s.pin >= 0) return s.pin;
  Grid &g = *s.grid;
  Pin p;
  p.ex = s.pinx / g.pitch, p.ey = s.piny / g.pitch;
  if (!std::isfinite(p.ex) || !std::isfinite(p.ey)) return -1;  // beyond any grid
  const double rx = std::round(p.ex), ry = std::round(p.ey);
  const double cx = std::fmin(std::fmax(rx, 0), g.nx - 1),
               cy = std::fmin(std::fmax(ry, 0), g.ny - 1);
  p.clamped = cx != rx || cy != ry;
  p.rx = static_cast<int>(cx), p.ry = static_cast<int>(cy);
  s.pins->push_back(p);
  s.pin = static_cast<int>(s.pins->size()) - 1;
  return s.pin;
}

int gridpolycb(LdmPoly *poly, const GeoPoint *pts, int, int, int, int *) {
  GridScan &s = g_gs;
  const int pin = pinofpad();
  double b;
  switch (poly->TYP) {
    case LDM_POLY_COPPER:
    case LDM_POLY_POWER:
    case LDM_POLY_SPLITPOWER: b = s.probe + s.copperdist; break;
    case LDM_POLY_KEEPOUT: b = s.probe; break;
    default: return 0;
  }
  const int n = poly->PN;
  const int pr = geo_preppoly(s.work.get(), pts, n);
  if (pr == -2) return s.nomem = true, -1;
  if (pr != 0) return 0;
  const double sign = orientation(pts, n);
  double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (int i = 1; i < n; i++) {
    x0 = std::fmin(x0, pts[i].x), y0 = std::fmin(y0, pts[i].y);
    x1 = std::fmax(x1, pts[i].x), y1 = std::fmax(y1, pts[i].y);
  }
  Grid &g = *s.grid;
  // Grid index range of the box grown by b and one position, clamped before the conversion.
  auto index = [](double v, int hi) { return static_cast<int>(std::fmin(std::fmax(v, 0), hi)); };
  const int ix0 = index(std::floor((x0 - b) / g.pitch) - 1, g.nx - 1);
  const int iy0 = index(std::floor((y0 - b) / g.pitch) - 1, g.ny - 1);
  const int ix1 = index(std::ceil((x1 + b) / g.pitch) + 1, g.nx - 1);
  const int iy1 = index(std::ceil((y1 + b) / g.pitch) + 1, g.ny - 1);
  if (!(x1 + b >= 0 && y1 + b >= 0 && (x0 - b) / g.pitch < g.nx && (y0 - b) / g.pitch < g.ny))
    return geo_freeedges(s.work.get()), 0;
  const bool own = pin >= 0 && (*s.pins)[static_cast<size_t>(pin)].state == 0;
  int bx = -1, by = -1;
  double bd = 0;
  for (int x = ix0; x <= ix1; x++)
    for (int y = iy0; y <= iy1; y++) {
      const double d = sign * geo_pointpolydist(s.work.get(), x * g.pitch, y * g.pitch);
      if (own && g.at(x, y) == 0 && (bx < 0 || d < bd)) bx = x, by = y, bd = d;
      if (d >= b) continue;
      const int c = g.at(x, y);
      if (c > 0) {  // a test point already there is given up
        Pin &q = (*s.pins)[static_cast<size_t>(c - 1)];
        q.state = 0, q.gx = q.gy = -1;
      }
      g.at(x, y) = -1;
    }
  geo_freeedges(s.work.get());
  if (own && bx >= 0) assign(g, *s.pins, pin, bx, by, 1, s.mode);
  return 0;
}

// The search of a free position around pin p (modes 0 and 2: square rings; mode 3: diamonds of
// Manhattan radius), walked side by side. After the first free position `more` further sides are
// searched; at most 2 (nx + ny) + 2 sides in all. Cost: Manhattan distance to the exact
// position, times 0.001 for clamped pins in the square search. true with the cheapest (first on
// ties); *reach the last ring radius searched.
bool search(Grid &g, const Pin &p, bool diamond, int more, int *ox, int *oy, double *ocost,
            int *reach) {
  const int limit = 2 * (g.nx + g.ny) + 2;
  int sides = 0, after = -1;
  bool found = false;
  auto visit = [&](int x, int y) {
    if (!g.isfree(x, y)) return;
    double c = std::fabs(x - p.ex) + std::fabs(y - p.ey);
    if (!diamond && p.clamped) c *= 0.001;
    if (!found || c < *ocost) *ox = x, *oy = y, *ocost = c;
    found = true;
  };
  *reach = 0;
  for (int r = 0; sides < limit; r++) {
    *reach = r;
    const int nsides = r == 0 ? 1 : 4;
    for (int side = 0; side < nsides && sides < limit; side++, sides++) {
      if (after >= 0 && after-- == 0) return found;
      if (r == 0) {
        visit(p.rx, p.ry);
      } else if (diamond) {
        for (int k = 0; k < r; k++) {
          switch (side) {
            case 0: visit(p.rx + r - k, p.ry + k); break;
            case 1: visit(p.rx - k, p.ry + r - k); break;
            case 2: visit(p.rx - r + k, p.ry - k); break;
            default: visit(p.rx + k, p.ry - r + k); break;
          }
        }
      } else {
        for (int k = 0; k < 2 * r; k++) {
          switch (side) {
            case 0: visit(p.rx - r + k, p.ry + r); break;
            case 1: visit(p.rx + r, p.ry + r - k); break;
            case 2: visit(p.rx + r - k, p.ry - r); break;
            default: visit(p.rx - r, p.ry - r + k); break;
          }
        }
      }
      if (found && after < 0) after = more;
    }
    if (r > g.nx + g.ny) break;  // every position of the grid lies within this radius
  }
  return found;
}

// Modes 0 and 2: the cheapest (pin, position) over all pins without a position, one at a time.
// A pin's best position is kept until a position inside its searched rings is taken.
void assigngreedy(Grid &g, std::vector<Pin> &pins, int mode, int *failures) {
  struct Best {
    bool valid = false, found = false;
    int x = 0, y = 0, reach = 0;
    double cost = 0;
  };
  std::vector<Best> best(pins.size());
  int todo = 0;
  for (const Pin &p : pins) todo += p.state == 0;
  for (; todo > 0; todo--) {
    int bk = -1;
    for (size_t k = 0; k < pins.size(); k++) {
      Pin &p = pins[k];
      if (p.state != 0 || p.failed) continue;
      Best &b = best[k];
      if (!b.valid) {
        b.found = search(g, p, false, 4, &b.x, &b.y, &b.cost, &b.reach);
        b.valid = true;
      }
      if (b.found && (bk < 0 || b.cost < best[static_cast<size_t>(bk)].cost))
        bk = static_cast<int>(k);
    }
    if (bk < 0) {
      ++*failures;
      continue;
    }
    const Best b = best[static_cast<size_t>(bk)];
    assign(g, pins, bk, b.x, b.y, 1, mode);
    // Taken cells: the position and, in mode 2, its quadrant copies.
    std::vector<std::pair<int, int>> taken{{b.x, b.y}};
    if (mode == 2) {
      const int hx = g.nx / 2, hy = g.ny / 2;
      const int qx = b.x < hx ? b.x + hx : b.x - hx, qy = b.y < hy ? b.y + hy : b.y - hy;
      taken.insert(taken.end(), {{qx, b.y}, {b.x, qy}, {qx, qy}});
    }
    for (size_t k = 0; k < pins.size(); k++) {
      Best &o = best[k];
      if (!o.valid) continue;
      const Pin &p = pins[k];
      for (const auto &t : taken)
        if (std::abs(t.first - p.rx) <= o.reach + 1 && std::abs(t.second - p.ry) <= o.reach + 1)
          o.valid = false;
    }
  }
}

// ---- Mode 3 ---------------------------------------------------------------------------------

double manhattan(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) + std::fabs(ay - by);
}

// The segment of a pin from its exact position to its grid position.
struct Seg {
  double ax, ay, bx, by;
};
Seg segof(const Pin &p) { return {p.ex, p.ey, double(p.gx), double(p.gy)}; }

bool strictlyinside(const Seg &a, const Seg &b) {
  const double ax0 = std::fmin(a.ax, a.bx), ax1 = std::fmax(a.ax, a.bx);
  const double ay0 = std::fmin(a.ay, a.by), ay1 = std::fmax(a.ay, a.by);
  const double bx0 = std::fmin(b.ax, b.bx), bx1 = std::fmax(b.ax, b.bx);
  const double by0 = std::fmin(b.ay, b.by), by1 = std::fmax(b.ay, b.by);
  return ax0 > bx0 && ax1 < bx1 && ay0 > by0 && ay1 < by1;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Proper crossing: the intersection lies strictly inside both segments; parallel never.
bool crossproper(const Seg &a, const Seg &b) {
  const double rx = a.bx - a.ax, ry = a.by - a.ay, sx = b.bx - b.ax, sy = b.by - b.ay;
  const double den = cross(rx, ry, sx, sy);
  if (den == 0) return false;
  const double t = cross(b.ax - a.ax, b.ay - a.ay, sx, sy) / den;
  const double u = cross(b.ax - a.ax, b.ay - a.ay, rx, ry) / den;
  constexpr double e = 1e-9;
  return t > e && t < 1 - e && u > e && u < 1 - e;
}

// The record in state `state` nearest the centroid (Manhattan, first on ties), -1 none.
int nearestcentre(const std::vector<Pin> &pins, int state, double cx, double cy) {
  int best = -1;
  double bd = 0;
  for (size_t k = 0; k < pins.size(); k++) {
    const Pin &p = pins[k];
    if (p.state != state || p.failed) continue;
    const double d = manhattan(p.ex, p.ey, cx, cy);
    if (best < 0 || d < bd) best = static_cast<int>(k), bd = d;
  }
  return best;
}

// A safety bound on the repetitions of one pass (each repetition that exchanges something makes
// progress; the bound only guards against cycles of equal states).
constexpr int kMaxRepeats = 1000;

// One containment (contain) or crossing pass, repeated until a full pass exchanges nothing.
// The boxes of the pins' segments in buckets of at least kBucket grid units (at most kBuckets
// in each direction), so that the passes look only at pins whose boxes can overlap (both
// exchange conditions need overlapping boxes).
constexpr double kBucket = 4;
constexpr int kBuckets = 256;

class SegIndex {
 public:
  explicit SegIndex(const std::vector<Pin> &pins) : pins_(pins), seen_(pins.size(), 0) {
    box_.resize(pins.size());
    lox_ = loy_ = 1e300;
    double hix = -1e300, hiy = -1e300;
    for (const Pin &p : pins) {
      lox_ = std::fmin(lox_, std::fmin(p.ex, p.gx)), loy_ = std::fmin(loy_, std::fmin(p.ey, p.gy));
      hix = std::fmax(hix, std::fmax(p.ex, p.gx)), hiy = std::fmax(hiy, std::fmax(p.ey, p.gy));
    }
    if (pins.empty()) lox_ = loy_ = hix = hiy = 0;
    bx_ = std::fmax(kBucket, (hix - lox_) / kBuckets);
    by_ = std::fmax(kBucket, (hiy - loy_) / kBuckets);
    nx_ = ny_ = kBuckets + 1;
    nx_ = cellof(hix, lox_, bx_, nx_) + 1, ny_ = cellof(hiy, loy_, by_, ny_) + 1;
    cells_.resize(static_cast<size_t>(nx_) * static_cast<size_t>(ny_));
    for (size_t k = 0; k < pins.size(); k++) add(static_cast<int>(k));
  }
  // Re-files pin k after its grid position changed.
  void update(int k) {
    remove(k);
    add(k);
  }
  // Calls f(q) once for every pin q whose box meets pin t's box.
  template <class F>
  void near(int t, F f) {
    stamp_++;
    const Box &b = box_[static_cast<size_t>(t)];
    for (int x = b.cx0; x <= b.cx1; x++)
      for (int y = b.cy0; y <= b.cy1; y++)
        for (int q : cells_[cell(x, y)]) {
          int &s = seen_[static_cast<size_t>(q)];
          if (s == stamp_) continue;
          s = stamp_;
          const Box &o = box_[static_cast<size_t>(q)];
          if (o.x0 > b.x1 || o.x1 < b.x0 || o.y0 > b.y1 || o.y1 < b.y0) continue;
          f(q);
        }
  }

 private:
  struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  };
  static int cellof(double v, double lo, double size, int n) {
    return static_cast<int>(std::fmin(std::fmax((v - lo) / size, 0), n - 1));
  }
  size_t cell(int x, int y) const { return static_cast<size_t>(x) * size_t(ny_) + size_t(y); }
  void add(int k) {
    const Pin &p = pins_[static_cast<size_t>(k)];
    Box &b = box_[static_cast<size_t>(k)];
    b.x0 = std::fmin(p.ex, p.gx), b.x1 = std::fmax(p.ex, p.gx);
    b.y0 = std::fmin(p.ey, p.gy), b.y1 = std::fmax(p.ey, p.gy);
    b.cx0 = cellof(b.x0, lox_, bx_, nx_), b.cx1 = cellof(b.x1, lox_, bx_, nx_);
    b.cy0 = cellof(b.y0, loy_, by_, ny_), b.cy1 = cellof(b.y1, loy_, by_, ny_);
    for (int x = b.cx0; x <= b.cx1; x++)
      for (int y = b.cy0; y <= b.cy1; y++) cells_[cell(x, y)].push_back(k);
  }
  void remove(int k) {
    const Box &b = box_[static_cast<size_t>(k)];
    for (int x = b.cx0; x <= b.cx1; x++)
      for (int y = b.cy0; y <= b.cy1; y++) {
        std::vector<int> &c = cells_[cell(x, y)];
        c.erase(std::find(c.begin(), c.end(), k));
      }
  }
  const std::vector<Pin> &pins_;
  std::vector<Box> box_;
  std::vector<std::vector<int>> cells_;
  std::vector<int> seen_;
  int stamp_ = 0;
  double lox_ = 0, loy_ = 0, bx_ = kBucket, by_ = kBucket;
  int nx_ = 0, ny_ = 0;
};

// One containment (contain) or crossing pass, repeated until a full pass exchanges nothing. Each
// pin t still to be looked at exchanges positions with the first pin q (in record order; in the
// first repetition only later ones) that meets the condition.
void exchangepass(Grid &g, std::vector<Pin> &pins, bool contain, int sub) {
  const int n = static_cast<int>(pins.size());
  SegIndex index(pins);
  for (int rep = 0; rep < kMaxRepeats; rep++) {
    for (Pin &p : pins)
      if (p.state == 2) p.state = 3;
    char msg[80];
    std::snprintf(msg, sizeof msg, contain ? "b%d %d %d/%d" : "u%d %d %d/%d", sub, rep, 0, n);
    vis_statmsg(msg);
    int swaps = 0;
    for (int t = 0; t < n; t++) {
      Pin &a = pins[static_cast<size_t>(t)];
      if (a.state != 3) continue;
      a.state = 2;
      const Seg sa = segof(a);
      int first = -1;
      index.near(t, [&](int q) {
        if (q == t || (rep == 0 && q < t) || (first >= 0 && q > first)) return;
        const Pin &b = pins[static_cast<size_t>(q)];
        if (b.state != 2 && b.state != 3) return;
        const Seg sb = segof(b);
        if (contain ? strictlyinside(sa, sb) || strictlyinside(sb, sa) : crossproper(sa, sb))
          first = q;
      });
      if (first < 0) continue;
      Pin &b = pins[static_cast<size_t>(first)];
      std::swap(a.gx, b.gx), std::swap(a.gy, b.gy);
      g.at(a.gx, a.gy) = t + 1;
      g.at(b.gx, b.gy) = first + 1;
      index.update(t), index.update(first);
      a.state = b.state = 3;
      swaps++;
    }
    if (swaps == 0) return;
  }
}

// Move pass: pins nearer the centre first (Manhattan, first on ties) take a free position closer
// to their exact position. `order` holds the pins of mode 3 in that order.
void movepass(Grid &g, std::vector<Pin> &pins, const std::vector<int> &order, int steps) {
  for (int rep = 0; rep < kMaxRepeats; rep++) {
    for (Pin &p : pins)
      if (p.state == 2) p.state = 3;
    int moves = 0, step = 0;
    for (size_t o = 0; o < order.size() && step < steps; o++) {
      const int k = order[o];
      Pin &p = pins[static_cast<size_t>(k)];
      if (p.state != 3) continue;
      if (step % 256 == 0) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "s%d %d/%d", moves, step, steps);
        vis_statmsg(msg);
      }
      step++;
      p.state = 2;
      int x = 0, y = 0, reach = 0;
      double c = 0;
      if (!search(g, p, true, 20, &x, &y, &c, &reach)) continue;
      if (c >= manhattan(p.gx, p.gy, p.ex, p.ey)) continue;
      g.at(p.gx, p.gy) = 0;
      p.gx = x, p.gy = y;
      g.at(x, y) = k + 1;
      moves++;
    }
    if (moves == 0) return;
  }
}

void assigncentred(Grid &g, std::vector<Pin> &pins, int *failures) {
  if (pins.empty()) return;
  double cx = 0, cy = 0;
  for (const Pin &p : pins) cx += p.ex, cy += p.ey;
  cx /= double(pins.size()), cy /= double(pins.size());
  int todo = 0;
  for (const Pin &p : pins) todo += p.state == 0;
  const int steps = todo;
  for (; todo > 0; todo--) {
    const int k = nearestcentre(pins, 0, cx, cy);
    if (k < 0) break;
    Pin &p = pins[static_cast<size_t>(k)];
    int x = 0, y = 0, reach = 0;
    double c = 0;
    if (!search(g, p, true, 20, &x, &y, &c, &reach)) {
      p.failed = true;
      ++*failures;
      continue;
    }
    assign(g, pins, k, x, y, 3, 3);
  }
  std::vector<int> order;
  for (size_t k = 0; k < pins.size(); k++)
    if (pins[k].state == 2 || pins[k].state == 3) order.push_back(static_cast<int>(k));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const Pin &p = pins[static_cast<size_t>(a)], &q = pins[static_cast<size_t>(b)];
    return manhattan(p.ex, p.ey, cx, cy) < manhattan(q.ex, q.ey, cx, cy);
  });
  for (int cycle = 1; cycle <= 10; cycle++) {
    const int subs = cycle <= 2 ? 5 : 1;
    for (int sub = 1; sub <= subs; sub++) {
      if (cycle <= 2) exchangepass(g, pins, true, sub);
      exchangepass(g, pins, false, sub);
    }
    if (cycle <= 9) movepass(g, pins, order, steps);
  }
}

int gridmodes(const LytTestPtArgs &a, const char *pattern, int *unplaced) {
  Grid g;
  g.nx = a.nx, g.ny = a.ny, g.pitch = a.pitch;
  g.cell.assign(static_cast<size_t>(a.nx) * static_cast<size_t>(a.ny), 0);
  std::vector<Pin> pins;
  GridScan &s = g_gs;
  s = GridScan{};
  s.grid = &g, s.pins = &pins, s.mode = a.mode, s.probe = a.probe;
  s.copperdist = led_st().defdist[2];
  s.work = std::make_unique<GeoWork>();
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    s.pin = -1, s.partdepth = 0;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, gridmacrocb, gridpolycb, nullptr, nullptr, nullptr,
                     gridlayercb, nullptr) != 0) {
      const bool nomem = s.nomem;
      s = GridScan{};
      return nomem ? LYT_TP_NOMEM : LYT_TP_FAIL;
    }
  }
  s = GridScan{};
  int failures = 0;
  if (a.mode == 3)
    assigncentred(g, pins, &failures);
  else
    assigngreedy(g, pins, a.mode, &failures);
  if (unplaced) *unplaced = failures;
  for (size_t k = 0; k < pins.size(); k++) {
    const Pin &p = pins[k];
    if (p.gx < 0 || p.state == 0) continue;
    char name[kNameMax + 1];
    if (lyt_tpname(pattern, 1, static_cast<int>(k) + 1, 0, name, sizeof name) != 0)
      return LYT_TP_FAIL;
    const int r = lyt_placetestpoint(name, a.macro.c_str(), p.gx * a.pitch, p.gy * a.pitch, 0);
    if (r != LYT_TP_OK) return r;
  }
  return LYT_TP_OK;
}

// ---- List mode ------------------------------------------------------------------------------

// A pad that may carry a test point.
struct Cand {
  double x = 0, y = 0;                    // centre
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box
  double w = 0, h = 0;
  int code = 0;  // shape code (below)
  int layer = 0;
  int conns = 0, probeconns = 0;
  bool drilled = false;
  bool dropped = false;
};

// Shape codes (s = 1 on one layer, 0 on all layers): 4 + s circle, 6 + s point-symmetric
// polygon, 8 + s axis-parallel rectangle, 1 + s anything else.
int shapecode(const GeoPoint *p, int n, int layer, double probe, Cand *c) {
  const int s = layer == LDM_LAYER_ALL ? 0 : 1;
  double mx = 0, my = 0, x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
  for (int i = 0; i < n; i++) {
    mx += p[i].x, my += p[i].y;
    x0 = std::fmin(x0, p[i].x), y0 = std::fmin(y0, p[i].y);
    x1 = std::fmax(x1, p[i].x), y1 = std::fmax(y1, p[i].y);
  }
  c->x = mx / n, c->y = my / n;
  if (n == 4 && p[0].type == GEO_PT_CORNER && p[2].type == GEO_PT_CORNER &&
      p[1].type != GEO_PT_CORNER && p[1].type == p[3].type && p[1].x == p[3].x &&
      p[1].y == p[3].y) {
    const double r1 = std::hypot(p[0].x - p[1].x, p[0].y - p[1].y);
    const double r2 = std::hypot(p[2].x - p[1].x, p[2].y - p[1].y);
    if (std::fabs(r1 - r2) <= 0.1) {
      c->w = c->h = r1;
      return 4 + s;
    }
  }
  bool corners = true;
  for (int i = 0; i < n; i++) corners = corners && p[i].type == GEO_PT_CORNER;
  if (n == 4 && corners) {
    bool axis = true;
    for (int i = 0; i < 4; i++) {
      const GeoPoint &a = p[i], &b = p[(i + 1) % 4];
      axis = axis && (a.x == b.x) != (a.y == b.y);
    }
    if (axis) {
      c->w = x1 - x0, c->h = y1 - y0;
      return 8 + s;
    }
  }
  if (n > 4 && n % 2 == 0) {
    bool sym = true;
    for (int i = 0; i < n / 2 && sym; i++) {
      const GeoPoint &a = p[i], &b = p[i + n / 2];
      sym = a.type == b.type && std::fabs(2 * c->x - b.x - a.x) <= 0.1 &&
            std::fabs(2 * c->y - b.y - a.y) <= 0.1;
    }
    if (sym) {
      c->w = x1 - x0, c->h = y1 - y0;
      return 6 + s;
    }
  }
  c->w = c->h = probe;
  return 1 + s;
}

struct ListScan {
  int probelayer = 0;
  double probe = 0;
  std::vector<int> netindex;             // by net number: net table index, -1 none
  std::vector<std::vector<Cand>> cands;  // by net table index
  LdmNode *node = nullptr;
};
ListScan g_ls;

int netslot(int number) {
  const ListScan &s = g_ls;
  if (number < 0 || number >= static_cast<int>(s.netindex.size())) return -1;
  return s.netindex[static_cast<size_t>(number)];
}

int listlayercb(int layer) {
  return layer == 0 || layer == g_ls.probelayer || layer == LDM_LAYER_ALL ? 1 : 0;
}

int listpolycb(LdmPoly *poly, const GeoPoint *pts, int layer, int, int tree, int *) {
  if (poly->TYP != LDM_POLY_COPPER || tree < 0 || poly->PN < 1) return 0;
  const int k = netslot(tree);
  if (k < 0) return 0;
  Cand c;
  c.code = shapecode(pts, poly->PN, layer, g_ls.probe, &c);
  if (c.code <= 3) return 0;
  c.layer = layer;
  c.x0 = c.x - c.w / 2, c.x1 = c.x + c.w / 2, c.y0 = c.y - c.h / 2, c.y1 = c.y + c.h / 2;
  g_ls.cands[static_cast<size_t>(k)].push_back(c);
  return 0;
}

int listpathcb(LdmLine *path, const GeoPoint *pts, int layer, int, int *) {
  const int net = path->TREE >= 0 ? path->TREE : g_ls.node ? g_ls.node->TREE : -1;
  const int k = netslot(net);
  if (k < 0 || path->PN < 1) return 0;
  const bool probeside = layer == 0 || layer == g_ls.probelayer;
  const double hw = path->WIDTH / 2;
  for (Cand &c : g_ls.cands[static_cast<size_t>(k)]) {
    if (c.layer != layer && c.layer != LDM_LAYER_ALL) continue;
    auto in = [&](const GeoPoint &p) {
      return p.x >= c.x0 - hw && p.x <= c.x1 + hw && p.y >= c.y0 - hw && p.y <= c.y1 + hw;
    };
    int inside = 0;
    for (int i = 0; i < path->PN; i++) inside += in(pts[i]);
    if (inside == 0) continue;
    const int add = 2 - in(pts[0]) - in(pts[path->PN - 1]);
    c.conns += add;
    if (probeside) c.probeconns += add;
  }
  return 0;
}

int listdrillcb(LdmDrill *drill, double x, double y, int, int tree, int *) {
  const int k = netslot(tree);
  if (k < 0) return 0;
  const double r = drill->RAD;
  for (Cand &c : g_ls.cands[static_cast<size_t>(k)])
    if (x >= c.x0 - r && x <= c.x1 + r && y >= c.y0 - r && y <= c.y1 + r) c.drilled = true;
  return 0;
}

bool overlap(const Cand &a, const Cand &b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Merges candidates of one net that lie on each other (step 4 of the list).
void mergenet(std::vector<Cand> &cs) {
  for (Cand &c : cs)
    if (c.conns > 0 && c.probeconns == 0) c.conns = 0;
  for (size_t i = 0; i < cs.size(); i++)
    for (size_t j = i + 1; j < cs.size(); j++) {
      Cand &a = cs[i], &b = cs[j];
      if (a.dropped || b.dropped || a.conns <= 0 || b.conns <= 0 || !overlap(a, b)) continue;
      if (a.layer != b.layer && a.layer != LDM_LAYER_ALL && b.layer != LDM_LAYER_ALL) continue;
      a.conns = b.conns = std::max(a.conns, b.conns);
      a.probeconns = b.probeconns = std::max(a.probeconns, b.probeconns);
      a.drilled = b.drilled = a.drilled || b.drilled;
      if (a.conns == 1) (a.w + a.h < b.w + b.h ? a : b).dropped = true;
    }
}

// Closes a list file; false when writing failed.
bool closefile(FILE *f) { return f && std::fclose(f) == 0; }

FILE *opennew(const std::string &name) {
  const char *p = utl_expandpath(name.c_str());
  return std::fopen(p, "w");
}

int listmode(const LytTestPtArgs &a, const char *pattern) {
  ListScan &s = g_ls;
  s = ListScan{};
  s.probelayer = a.probelayer, s.probe = a.probe;
  for (int i = 0; i < ldm_net.nnets; i++) {
    const int num = ldm_net.nets[i].NUMBER;
    if (num < 0 || num > (1 << 24)) continue;
    if (num >= static_cast<int>(s.netindex.size())) s.netindex.resize(size_t(num) + 1, -1);
    s.netindex[static_cast<size_t>(num)] = i;
  }
  s.cands.resize(static_cast<size_t>(ldm_net.nnets));
  // The pad and drill passes ask for the netlist records (textflag 1): only then does the scanner
  // bind the padstacks of part references to their netlist pins, so that pin pads carry the
  // pin's net instead of none.
  int rc = 0;
  for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next) {
    s.node = n;
    rc = ldm_scanelem(n, 0, 0, 0, 0, 1, nullptr, listpolycb, nullptr, nullptr, nullptr, listlayercb,
                      nullptr);
  }
  for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next) {
    s.node = n;
    rc = ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, nullptr, listpathcb, nullptr, nullptr, listlayercb,
                      nullptr);
  }
  for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next) {
    s.node = n;
    rc = ldm_scanelem(n, 0, 0, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, listdrillcb,
                      listlayercb, nullptr);
  }
  std::vector<std::vector<Cand>> cands = std::move(s.cands);
  s = ListScan{};
  if (rc != 0) return LYT_TP_FAIL;
  for (auto &cs : cands) mergenet(cs);

  FILE *probe = opennew(a.probefile);
  if (!probe) return LYT_TP_FAIL;
  FILE *bottom = opennew(a.bottomfile);
  if (!bottom) {
    std::fclose(probe);
    return LYT_TP_FAIL;
  }
  const LedState &st = led_st();
  int number = 0, r = LYT_TP_OK;
  for (auto &cs : cands) {
    int ones = 0;
    for (const Cand &c : cs) ones += !c.dropped && c.conns == 1;
    for (Cand &c : cs) {
      if (ones >= 2) break;
      if (!c.dropped && c.conns > 1) c.conns = 1, ones++;
    }
    for (const Cand &c : cs) {
      if (c.dropped || c.conns != 1 || r != LYT_TP_OK) continue;
      int side;
      FILE *f;
      if (c.layer == 0 || c.layer == LDM_LAYER_ALL)
        side = 0, f = bottom;
      else if (c.layer == a.probelayer)
        side = c.layer, f = probe;
      else
        continue;
      const double k = c.drilled ? 1.0 : kListShrink;
      std::fprintf(f, "%.4f %.4f ", (c.x - st.originx) / kUnitsPerInch,
                   (c.y - st.originy) / kUnitsPerInch);
      if (c.code == 4 || c.code == 5)
        std::fprintf(f, "C %.4f %.4f\n", k * c.w / kUnitsPerInch, k * c.h / kUnitsPerInch);
      else if (c.code >= 6 && c.code <= 9)
        std::fprintf(f, "R %.4f %.4f\n", k * c.w / kUnitsPerInch, k * c.h / kUnitsPerInch);
      else
        std::fprintf(f, "C %.4f %.4f\n", a.probe / kUnitsPerInch, a.probe / kUnitsPerInch);
      char name[kNameMax + 1];
      if (lyt_tpname(pattern, 2, side + 1, ++number, name, sizeof name) != 0) {
        r = LYT_TP_FAIL;
        continue;
      }
      r = lyt_placetestpoint(name, a.macro.c_str(), c.x, c.y, side == 0 ? 1 : 0);
    }
  }
  const bool bottomok = closefile(bottom), probeok = closefile(probe);
  const bool ok = bottomok && probeok;
  return r != LYT_TP_OK ? r : ok ? LYT_TP_OK : LYT_TP_FAIL;
}

}  // namespace

int lyt_tpname(const char *pattern, int nvals, int v1, int v2, char *out, int cap) {
  if (!pattern || !out || cap <= 0) return -1;
  out[0] = 0;
  std::vector<Piece> pieces;
  int nconv = 0;
  if (!parsepattern(pattern, &pieces, &nconv) || nconv != nvals) return -1;
  std::string s;
  int used = 0;
  for (const Piece &p : pieces) {
    if (!p.conv) {
      s += p.text;
      continue;
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, p.text.c_str(), used++ == 0 ? v1 : v2);
    s += buf;
  }
  std::snprintf(out, static_cast<size_t>(std::min(cap, kNameMax + 1)), "%s", s.c_str());
  return 0;
}

int lyt_placetestpoint(const char *name, const char *macro, double x, double y, int mirror) {
  if (!name || !name[0]) return LYT_TP_FAIL;
  LdmNode *old = nullptr;
  if (ldm_findnamedref(name, &old) == 1 && old) {
    if (lyt_locked(old)) return LYT_TP_FAIL;
    led_erasenode(old);
    ldm_delnode(old);
  }
  int part = -1;
  const int def = testpointdef(name, macro, &part);
  if (def < 0) return LYT_TP_FAIL;
  if (part >= 0 && ldm_bindpartpins(part) != 0) return LYT_TP_FAIL;
  auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  if (!r) return LYT_TP_NOMEM;
  r->X = float(x), r->Y = float(y), r->ANGLE = 0, r->LAYOFF = 0;
  r->MIRROR = char(mirror ? 1 : 0);
  std::snprintf(r->NAME, sizeof r->NAME, "%s", name);
  const int e = ldm_newentry(r, LDM_ITEM_NREF);
  if (e < 0) {
    utl_free(r);
    return LYT_TP_NOMEM;
  }
  ldm_entry(e)->REF = def;
  ldm_entry(def)->REFCNT++;
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) {
    ldm_dropentry(e);
    return LYT_TP_NOMEM;
  }
  if (!led_st().suppressed) led_drawnode(n, 2);
  return LYT_TP_OK;
}

int lyt_gentestpoints(const LytTestPtArgs &a, int *unplaced) {
  if (unplaced) *unplaced = 0;
  const bool sizes = a.pitch > 0 && std::isfinite(a.pitch) && a.probe > 0 &&
                     std::isfinite(a.probe) && a.nx > 0 && a.ny > 0;
  if (!sizes || a.mode < 0 || a.mode > 3 || a.pattern.empty() || a.macro.empty()) return -1;
  if (a.mode == 1 && (a.bottomfile.empty() || a.probefile.empty() || a.reserved.empty()))
    return LYT_TP_FAIL;
  // At most 2^24 grid positions (64 MB of occupancy cells).
  if (double(a.nx) * double(a.ny) > double(1 << 24)) return LYT_TP_FAIL;
  char pattern[kNameMax + 1];
  std::snprintf(pattern, sizeof pattern, "%s", a.pattern.c_str());
  char probe[kNameMax + 1];
  if (lyt_tpname(pattern, a.mode == 1 ? 2 : 1, 1, 1, probe, sizeof probe) != 0) return LYT_TP_FAIL;
  const LedState &st = led_st();
  if (st.elemclass != DDB_CLASS_LAYOUTPLAN || led_ulmaychange() != 0) return LYT_TP_FAIL;
  try {
    DefCacheRun cache;
    return a.mode == 1 ? listmode(a, pattern) : gridmodes(a, pattern, unplaced);
  } catch (const std::bad_alloc &) {
    g_gs = GridScan{};
    g_ls = ListScan{};
    return LYT_TP_NOMEM;
  }
}
