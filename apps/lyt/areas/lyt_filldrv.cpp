// Copper fill driver: the run state, the abort poll, the effective parameters of a run, the
// boundary and the obstacles (every foreign element on the fill layer grown by its clearance),
// and the order of the stages.
//
// Growing: an outline is closed counterclockwise (geo_closepoly; a mirrored placement may have
// turned it) and offset with geo_offsetpoly. An outline that cannot be grown as a whole is grown
// piecewise: its convex arcs one by one, then the rest, then the rest with its concave arcs as
// chords, then triangles cut off by ear cutting. What ear cutting cannot cut is replaced by its
// bounding box grown by G, so that an outline is never lost (fill copper could otherwise cover
// foreign copper).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "drc.h"
#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_draw.h"
#include "led_names.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_fillrun.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

int (*led_fillgrowhook)(int step) = nullptr;

namespace {

constexpr char kAskAbort[] = "Fuelloperation abbrechen ?";
constexpr char kProgress[] = "Fuellen %s Netz '%s'...";
constexpr char kNoNet[] = "-";

constexpr double kMm = 37.795275590551185;         // internal units per millimetre
constexpr double kMetre = 37795.27559055118;       // internal units per metre (rule values)
constexpr double kMargin = 0.3779527559055118613;  // 0.01 mm
constexpr double kFine = 0.38795275590551187;      // above this grow distance the offset checks
constexpr double kTan225 = 0.41421356237309503;    // tan 22.5 degrees
constexpr int kProgressMode = 258;                 // marquee with cancel button
constexpr int kProgressWidth = 40;
constexpr int kErrFill = 8;  // rule check error kind of a failing boundary shrink

// Editor settings of the fill (integer and double parameter numbers).
enum { kParConn = 24, kParCut = 25, kParInner = 27, kParAcute = 29 };
enum { kParIsol = 3, kParMin = 4, kParHtWidth = 5, kParHtIsol = 6 };

// Working values of one driver run besides the shared run state.
struct Drv {
  GeoWork work;
  int inner = 0;                 // inner fill mode (integer parameter 27)
  int oom = 0;                   // a list or copy failed: the run ends with -1
  std::vector<double> netdists;  // per net table index: minimum distance with "$fill_mindist",
                                 // -1 not yet computed
  Drv() = default;
  Drv(const Drv &) = delete;
  Drv &operator=(const Drv &) = delete;
  ~Drv() { release(); }
  void release() {
    geo_clearpoly(&work.list);
    geo_freeedges(&work);
  }
};

Drv &drv() {
  static Drv d;
  return d;
}

using Poly = std::vector<GeoPoint>;

GeoPoint pt(double x, double y, int type = GEO_PT_CORNER) {
  return GeoPoint{static_cast<float>(x), static_cast<float>(y), static_cast<signed char>(type)};
}

// ---- Parameters -------------------------------------------------------------------------------

// A net attribute's text when present and not empty, else null.
const char *netattr(int index, const char *name) {
  const char *v = nullptr;
  if (ldm_netattrib(index, name, &v) != 0 || !v || !v[0]) return nullptr;
  return v;
}

// An integer attribute in [lo, hi]; else keeps *out.
void attrint(int index, const char *name, int lo, int hi, int *out) {
  const char *v = netattr(index, name);
  if (!v) return;
  char *end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end != v && n >= lo && n <= hi) *out = static_cast<int>(n);
}

// A length attribute (unit suffix allowed, millimetres by default) in internal units; null
// when absent.
bool attrlen(int index, const char *name, double *out) {
  const char *v = netattr(index, name);
  if (!v) return false;
  *out = utl_atoflen(v, 1.0) * kMm;
  return true;
}

// The minimum distance of net number net with its "$fill_mindist" (internal units); 0 without
// a net of the table.
double netmindist(int net) {
  int idx = net >= 0 ? ldm_findnetnum(net) : -1;
  if (idx < 0 || idx >= ldm_net.nnets) return 0;
  Drv &d = drv();
  if (d.netdists.size() != static_cast<size_t>(ldm_net.nnets)) d.netdists.assign(ldm_net.nnets, -1);
  double &c = d.netdists[idx];
  if (c < 0) {
    c = ldm_net.nets[idx].RDIST;
    double m;
    if (attrlen(idx, "$fill_mindist", &m) && m > c) c = m;
  }
  return c;
}

// Step 2: the net table values and the net's attributes.
void netparams(LedFillRun &r) {
  int idx = r.net >= 0 ? ldm_findnetnum(r.net) : -1;
  if (idx < 0 || idx >= ldm_net.nnets) return;
  r.netdist = ldm_net.nets[idx].RDIST;
  double v;
  if (attrlen(idx, "$fill_mindist", &v) && v > r.netdist) r.netdist = v;
  if (attrlen(idx, "$fill_isoldist", &v) && v >= 0) r.isol = v;
  if (!r.hatch && attrlen(idx, "$fill_minarea", &v) && v >= 0) r.minsize = v;
  attrint(idx, "$fill_tracemode", 0, 3, &r.cutmode);
  attrint(idx, "$fill_htmode", 0, 15, &r.connmode);
  attrint(idx, "$fill_aangmode", 0, 1, &r.acutemode);
  if (attrlen(idx, "$fill_htwidth", &v) && v >= 0) r.htwidth = v;
  if (attrlen(idx, "$fill_htisol", &v) && v >= 0) r.htisol = v;
}

// Step 4: the rule predicates of the area (a value outside its range counts as not set).
void ruleparams(LedFillRun &r) {
  const int o = r.ruleobj;
  auto dbl = [o](const char *name, double hi, double *out) {
    double v = ldm_ruledbl(LDM_ROBJ_ITEM, o, name, -0.01, hi);
    if (v >= 0) *out = v * kMetre;
  };
  auto num = [o](const char *name, int hi, int *out) {
    int v = ldm_ruleint(LDM_ROBJ_ITEM, o, name, 0, hi);
    if (v >= 0) *out = v;
  };
  dbl("fill_isoldist", 1, &r.isol);
  if (!r.hatch) dbl("fill_minarea", 1, &r.minsize);
  num("fill_tracemode", 3, &r.cutmode);
  num("fill_htmode", 31, &r.connmode);
  num("fill_aangmode", 1, &r.acutemode);
  r.htwidth = lyt_dpar(kParHtWidth);  // the net attribute does not count on this path
  dbl("fill_htwidth", 37795.27559055119, &r.htwidth);
  dbl("fill_htisol", 37795.27559055119, &r.htisol);
}

void progress(const LedFillRun &r) {
  const char *name = kNoNet;
  int idx = r.net >= 0 ? ldm_findnetnum(r.net) : -1;
  if (idx >= 0 && idx < ldm_net.nnets) name = ldm_net.nets[idx].NAME;
  char buf[VIS_MSGLEN + 1];
  std::snprintf(buf, sizeof buf, kProgress, led_layername(r.dstlayer), name);
  vis_progressrep(buf, kProgressMode, 0, kProgressWidth);
}

// ---- Growing ----------------------------------------------------------------------------------

// Copies n points into the work list, closes it counterclockwise and takes it into out.
// 0, -1 refused, -2 lack of memory.
int closeccw(const GeoPoint *p, int n, Poly *out) {
  GeoWork &w = drv().work;
  geo_clearpoly(&w.list);
  for (int i = 0; i < n; ++i) {
    int rc = geo_addpoint(&w.list, p[i].x, p[i].y, p[i].type);
    if (rc != 0) {
      geo_clearpoly(&w.list);
      return rc == -2 ? -2 : -1;
    }
  }
  int rc = geo_closepoly(&w);
  if (rc == 0) out->assign(w.list.points, w.list.points + w.list.count);
  geo_clearpoly(&w.list);
  return rc == 0 ? 0 : (rc == -2 ? -2 : -1);
}

// The outline p grown by g (shrunk when negative). 0 with *out (empty when nothing is left),
// -1 geometric failure, -2 lack of memory. step names the grow for the test hook (-1: none).
int growpoly(const Poly &p, double g, int rounded, int check, int step, Poly *out) {
  out->clear();
  if (step >= 0 && led_fillgrowhook && led_fillgrowhook(step) != 0) return -1;
  Poly c;
  int rc = closeccw(p.data(), static_cast<int>(p.size()), &c);
  if (rc != 0) return rc;
  if (std::fabs(g) < 1e-9) {
    *out = std::move(c);
    return 0;
  }
  GeoWork &w = drv().work;
  GeoPoint *res = nullptr;
  int n = 0;
  rc = geo_offsetpoly(&w, &res, &n, c.data(), static_cast<int>(c.size()), g, rounded, check);
  if (rc == 0 && res) out->assign(res, res + n);
  utl_free(res);
  return rc == 0 ? 0 : (rc == -2 ? -2 : -1);
}

// Adds a grown outline that overlaps the area as obstacle of kind `kind`. 0, -1 failure.
int addobst(Poly &&g, int kind) {
  LedFillRun &r = led_fillrun();
  GeoWork &w = drv().work;
  if (g.size() < 3) return 0;
  int ov = geo_polyoverlap(&w, g.data(), static_cast<int>(g.size()), r.area, r.areacount);
  if (ov == 0) return 0;
  if (ov != 1) return -1;
  if (geo_preppoly(&w, g.data(), static_cast<int>(g.size())) != 0) return -1;
  geo_freeedges(&w);
  if (geo_polybox(&w, g.data(), static_cast<int>(g.size())) != 0) return -1;
  FillObst o;
  ldm_rasterbox(w.box.xmin, w.box.xmax, &o.xcell[0], &o.xcell[1]);
  ldm_rasterbox(w.box.ymin, w.box.ymax, &o.ycell[0], &o.ycell[1]);
  o.points = std::move(g);
  o.boundary = 0;
  o.kind = static_cast<char>(kind);
  r.obst.push_back(std::move(o));
  return 0;
}

// The bounding box of p grown by g, as an obstacle.
int addbox(const Poly &p, double g, int kind) {
  GeoWork &w = drv().work;
  if (p.empty() || geo_polybox(&w, p.data(), static_cast<int>(p.size())) != 0) return -1;
  double x0 = w.box.xmin - g, y0 = w.box.ymin - g, x1 = w.box.xmax + g, y1 = w.box.ymax + g;
  return addobst({pt(x0, y0), pt(x1, y0), pt(x1, y1), pt(x0, y1)}, kind);
}

// Grows a piece and adds it; a geometric failure answers 1 (nothing added).
int growadd(const Poly &p, double g, int step, int kind) {
  const LedFillRun &r = led_fillrun();
  Poly out;
  int rc = growpoly(p, g, r.acutemode, g > kFine ? 1 : 0, step, &out);
  if (rc == -1) return 1;
  if (rc != 0) return -1;
  return addobst(std::move(out), kind);
}

double cross(const GeoPoint &a, const GeoPoint &b, const GeoPoint &c) {
  return (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
}

// Whether q lies inside or on the counterclockwise triangle abc.
bool intriangle(const GeoPoint &a, const GeoPoint &b, const GeoPoint &c, const GeoPoint &q) {
  return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
}

// Whether corner i of the corner list p can be cut off as an ear.
bool isear(const Poly &p, size_t i) {
  const size_t n = p.size();
  const GeoPoint &a = p[(i + n - 1) % n], &b = p[i], &c = p[(i + 1) % n];
  double cx = double(c.x) - a.x, cy = double(c.y) - a.y;
  if (cross(a, b, c) < -0.0001 * (cx * cx + cy * cy)) return false;
  GeoWork &w = drv().work;
  for (size_t k = 0; k < n; ++k) {
    if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
    const GeoPoint &q = p[k];
    if ((q.x == a.x && q.y == a.y) || (q.x == c.x && q.y == c.y)) continue;
    if (intriangle(a, b, c, q)) return false;
  }
  for (size_t k = 0; k < n; ++k) {
    size_t k2 = (k + 1) % n;
    // Edges that end at a, b or c share a corner with the triangle.
    if (k == i || k2 == i || k == (i + n - 1) % n || k2 == (i + n - 1) % n || k == (i + 1) % n ||
        k2 == (i + 1) % n)
      continue;
    if (geo_segsegcross(&w, a.x, a.y, c.x, c.y, p[k].x, p[k].y, p[k2].x, p[k2].y)) return false;
  }
  return true;
}

// Ear cutting of a list of corners: each ear's triangle is grown and added. What cannot be cut
// (a remnant of three or more corners) is added as its bounding box grown by g.
int earcut(Poly p, double g, int kind) {
  double area2 = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const GeoPoint &a = p[i], &b = p[(i + 1) % p.size()];
    area2 += double(a.x) * b.y - double(b.x) * a.y;
  }
  if (area2 < 0) std::reverse(p.begin(), p.end());
  while (p.size() >= 3) {
    bool cut = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      if (led_fillpoll()) return 0;
      if (!isear(p, i)) continue;
      const size_t n = p.size();
      Poly tri = {p[(i + n - 1) % n], p[i], p[(i + 1) % n]};
      int rc = growadd(tri, g, LED_FILLGROW_EAR, kind);
      if (rc < 0) return -1;
      if (rc == 1) continue;  // this triangle cannot be grown: try the other corners
      p.erase(p.begin() + static_cast<long>(i));
      cut = true;
      break;
    }
    if (!cut) break;
  }
  if (p.size() >= 3) return addbox(p, g, kind);
  return 0;
}

// Piecewise growing of an outline that cannot be grown as a whole.
int piecewise(const Poly &src, double g, int kind) {
  Poly p;
  int rc = closeccw(src.data(), static_cast<int>(src.size()), &p);
  if (rc == -2) return -1;
  if (rc != 0) p = src;
  // Convex arcs on their own; their centres leave the working list.
  for (size_t i = 0; i < p.size();) {
    if (p[i].type != GEO_PT_CCW) {
      ++i;
      continue;
    }
    const size_t n = p.size();
    const GeoPoint s = p[(i + n - 1) % n], c = p[i], e = p[(i + 1) % n];
    rc = growadd({s, c, e}, g, LED_FILLGROW_ARC, kind);
    if (rc < 0) return -1;
    if (rc == 1) {
      double rad = std::hypot(double(s.x) - c.x, double(s.y) - c.y) + g;
      Poly circle = {pt(c.x + rad, c.y), pt(c.x, c.y, GEO_PT_CCW), pt(c.x - rad, c.y),
                     pt(c.x, c.y, GEO_PT_CCW)};
      if (addobst(std::move(circle), kind) != 0) return -1;
    }
    p.erase(p.begin() + static_cast<long>(i));
  }
  if (p.size() < 3) return 0;
  rc = growadd(p, g, LED_FILLGROW_REST, kind);
  if (rc != 1) return rc;
  bool concave = false;
  for (size_t i = p.size(); i-- > 0;)
    if (p[i].type == GEO_PT_CW) p.erase(p.begin() + static_cast<long>(i)), concave = true;
  if (p.size() < 3) return 0;
  if (concave) {
    rc = growadd(p, g, LED_FILLGROW_CHORDS, kind);
    if (rc != 1) return rc;
  }
  return earcut(std::move(p), g, kind);
}

// A round pad (four points, two of them centres of arcs with the same centre, radius and sense)
// becomes the regular octagon whose sides touch the circle.
bool octagon(const GeoPoint *p, int n, Poly *out) {
  if (n != 4) return false;
  int centres[2], nc = 0;
  for (int i = 0; i < 4; ++i)
    if (p[i].type != GEO_PT_CORNER) {
      if (nc == 2) return false;
      centres[nc++] = i;
    }
  if (nc != 2) return false;
  const GeoPoint &c1 = p[centres[0]], &c2 = p[centres[1]];
  if (c1.type != c2.type) return false;
  if (std::fabs(double(c1.x) - c2.x) > 0.01 || std::fabs(double(c1.y) - c2.y) > 0.01) return false;
  const GeoPoint &s1 = p[(centres[0] + 3) % 4], &s2 = p[(centres[1] + 3) % 4];
  if (s1.type != GEO_PT_CORNER || s2.type != GEO_PT_CORNER) return false;
  double r1 = std::hypot(double(s1.x) - c1.x, double(s1.y) - c1.y);
  double r2 = std::hypot(double(s2.x) - c2.x, double(s2.y) - c2.y);
  if (std::fabs(r1 - r2) > 0.01) return false;
  const double cx = c1.x, cy = c1.y, r = r1, t = r1 * kTan225;
  *out = {pt(cx + r, cy - t), pt(cx + r, cy + t), pt(cx + t, cy + r), pt(cx - t, cy + r),
          pt(cx - r, cy + t), pt(cx - r, cy - t), pt(cx - t, cy - r), pt(cx + t, cy - r)};
  return true;
}

// Grows an element outline with grow distance g and adds it. 0, -1 failure.
int grow(const GeoPoint *p, int n, double netdist, double g, int kpflags, int kind) {
  LedFillRun &r = led_fillrun();
  Drv &d = drv();
  if (n < 1) return 0;
  if (geo_polybox(&d.work, p, n) != 0) return -1;
  const GeoBox b = d.work.box;
  if (b.xmax < r.window[0] || b.xmin > r.window[2] || b.ymax < r.window[1] || b.ymin > r.window[3])
    return 0;
  if (netdist > r.isol) g += netdist - r.isol + 0.01;
  if (kind == 2 && ((kpflags & 8) || (d.inner & 2))) g = r.minsize + kMargin;
  Poly src(p, p + n), out;
  int rc = growpoly(src, g, r.acutemode, g > kFine ? 1 : 0, LED_FILLGROW_WHOLE, &out);
  if (rc == -2) return -1;
  if (rc == 0) return addobst(std::move(out), kind);
  double dist = 0;
  if (geo_polypolydist(&d.work, p, n, r.area, r.areacount, &dist) == 0 && dist > g) return 0;
  return piecewise(src, g, kind);
}

// ---- Obstacle scan callbacks -----------------------------------------------------------------

// Net number of the connectivity level, -2 none.
int levelnet(const int *level) {
  if (!level || *level < 0 || *level >= ldm_net.ntrees || !ldm_net.treemap) return -2;
  return ldm_net.treemap[*level];
}

// Net of the pin whose padstack the scan is in, -1 none.
int pinnet() {
  const LedFillRun &r = led_fillrun();
  if (!led_fillinpstk() || r.scanpart < 0 || r.scanpart >= ldm_net.nparts) return -1;
  const LdmPart &p = ldm_net.parts[r.scanpart];
  if (r.scanpin < 0 || r.scanpin >= p.PINN) return -1;
  return p.pins[r.scanpin].TREE;
}

bool signallayer(int layer) { return layer < LDM_LAYER_DOC; }

// A failing callback stops the walk: the failure is noted for the driver.
int failcb() {
  drv().oom = 1;
  return -1;
}

int polyobst(LdmPoly *poly, const GeoPoint *pts, int layer, int tree, int *level) {
  LedFillRun &r = led_fillrun();
  Drv &d = drv();
  const int k = poly->TYP, n = poly->PN;
  const int flags = static_cast<unsigned char>(poly->SUBTYP);  // keep-out purpose and flags
  if (k == LDM_POLY_DOCLINE || k == LDM_POLY_SELECT) return 0;
  if (k == LDM_POLY_DOCAREA && signallayer(layer)) return 0;
  if (k == LDM_POLY_KEEPOUT && (flags & 7) != 0 && !(flags & 1)) return 0;
  if (k == LDM_POLY_FILL) {
    if (!(d.inner & 1)) return 0;
    int ov = geo_polyoverlap(&d.work, pts, n, r.area, r.areacount);
    if (ov < 0) return failcb();
    if (ov == 0) return 0;
  }
  // Net: the pin's, else the polygon's own, else the via fill net, else its connection's.
  int net = led_fillpolynet(k, poly->TREE, tree);
  const bool frompin = k == LDM_POLY_COPPER && tree >= 0 && led_fillinpstk();
  if (net < 0 && k == LDM_POLY_COPPER) net = levelnet(level);
  const bool own = r.net >= 0 && net == r.net;
  if (own && frompin && ldm_scandepth() != r.scandepth) return 0;
  double g = r.grow;
  double nd = r.distmode == 0 ? netmindist(net) : 0;
  int kind = (k == LDM_POLY_KEEPOUT || k == LDM_POLY_FILL) ? 2 : 1;
  if (own && k == LDM_POLY_FILL) {
    g = r.minsize / 2, nd = 0;
  } else if (own) {
    if (!led_fillpadselect(k)) return 0;
    kind = 4;
    if (k == LDM_POLY_COPPER && r.htisol > 0.01) g = r.minsize + r.htisol + kMargin, nd = 0;
  }
  const int kpflags = k == LDM_POLY_KEEPOUT ? flags : 0;
  Poly oct;
  if ((r.cutmode & 2) && octagon(pts, n, &oct)) {
    return grow(oct.data(), static_cast<int>(oct.size()), nd, g, kpflags, kind) ? failcb() : 0;
  }
  return grow(pts, n, nd, g, kpflags, kind) ? failcb() : 0;
}

// The elongated octagon of a straight segment of width w: each round end replaced by three
// straight sides (corner offsets w/2 and (w/2) tan 22.5 degrees).
Poly segoctagon(double x1, double y1, double x2, double y2, double w) {
  double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  double ux = 1, uy = 0;
  if (len > 0.01) ux = dx / len, uy = dy / len;
  const double h = w / 2, t = h * kTan225;
  const double nx = -uy, ny = ux;  // left normal
  auto at = [&](double bx, double by, double a, double b) {
    return pt(bx + ux * a + nx * b, by + uy * a + ny * b);
  };
  return {at(x2, y2, t, -h), at(x2, y2, h, -t), at(x2, y2, h, t),   at(x2, y2, t, h),
          at(x1, y1, -t, h), at(x1, y1, -h, t), at(x1, y1, -h, -t), at(x1, y1, -t, -h)};
}

int pathobst(LdmLine *path, const GeoPoint *pts, int *level) {
  LedFillRun &r = led_fillrun();
  Drv &d = drv();
  int net = path->TREE;
  if (net < 0) {
    int ln = levelnet(level);
    net = ln >= 0 ? ln : pinnet();
  }
  if (r.net >= 0 && net == r.net) return 0;
  const double nd = r.distmode == 0 ? netmindist(net) : 0;
  const double w = path->WIDTH;
  const int n = path->PN;
  for (int i = 0; i + 1 < n; ++i) {
    if (pts[i].type != GEO_PT_CORNER) continue;
    if (led_fillpoll()) return -1;
    const bool arc = pts[i + 1].type != GEO_PT_CORNER;
    if (arc && i + 2 >= n) break;
    Poly seg;
    if ((r.cutmode & 1) && !arc) {
      seg = segoctagon(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, w);
    } else {
      const GeoPoint *o = nullptr;
      int no = 0;
      if (arc)
        geo_arcoutline(&d.work, pts[i].x, pts[i].y, pts[i + 2].x, pts[i + 2].y, pts[i + 1].x,
                       pts[i + 1].y, pts[i + 1].type == GEO_PT_CW ? 1 : 0, w, &o, &no);
      else
        geo_segoutline(&d.work, pts, n, i, w, &o, &no);
      if (no < 3) continue;
      seg.assign(o, o + no);
    }
    if (grow(seg.data(), static_cast<int>(seg.size()), nd, r.grow, 0, 1) != 0) return failcb();
  }
  return 0;
}

int textobst(LdmText *text, double x, double y, double angle, int mirror, double size,
             const char *shown) {
  LedFillRun &r = led_fillrun();
  Drv &d = drv();
  double x0, y0, x1, y1;
  if (ldm_textbox(0, 0, 0, 0, text->MODE & ~0xE00, size, text->WIDTH, shown, &x0, &y0, &x1, &y1) !=
      0)
    return failcb();
  const GeoPoint box[4] = {pt(x0, y0), pt(x1, y0), pt(x1, y1), pt(x0, y1)};
  const GeoPoint *t = nullptr;
  int rc = geo_transpoly(&d.work, &t, box, 4, angle, mirror, 1);
  if (rc < 0) return failcb();
  Poly p(t, t + 4);
  if (rc == 1) utl_free(const_cast<GeoPoint *>(t));
  for (GeoPoint &q : p) q = pt(q.x + x, q.y + y);
  return grow(p.data(), 4, 0, r.grow, 0, 1) ? failcb() : 0;
}

// The callbacks of the obstacle scan: a lack of memory ends the walk as a failure (no exception
// leaves a callback: the scanner restores its state on return).
int scanpoly(LdmPoly *poly, const GeoPoint *pts, int layer, int, int tree, int *level) {
  try {
    return polyobst(poly, pts, layer, tree, level);
  } catch (const std::bad_alloc &) {
    return failcb();
  }
}
int scanpath(LdmLine *path, const GeoPoint *pts, int, int, int *level) {
  try {
    return pathobst(path, pts, level);
  } catch (const std::bad_alloc &) {
    return failcb();
  }
}
int scantext(LdmText *text, double x, double y, double angle, int mirror, int, double size,
             const char *shown, int) {
  try {
    return textobst(text, x, y, angle, mirror, size, shown);
  } catch (const std::bad_alloc &) {
    return failcb();
  }
}

// Frees the lists of the run and keeps its outcome.
void finish() {
  LedFillRun &r = led_fillrun();
  const int abort = r.abort, note = r.note, forcedht = r.forcedht;
  led_fillrunreset();
  r.abort = abort, r.note = note, r.forcedht = forcedht;
  LedFillTotals &t = led_filltotals();
  t.note = std::max(t.note, note);
}

}  // namespace

LedFillRun &led_fillrun() {
  static LedFillRun run;
  return run;
}

LedFillTotals &led_filltotals() {
  static LedFillTotals totals;
  return totals;
}

void led_fillrunreset() {
  led_fillrun() = LedFillRun();
  Drv &d = drv();
  d.release();
  d.inner = 0, d.oom = 0;
  d.netdists.clear();
}

int led_fillpoll() {
  LedFillRun &r = led_fillrun();
  if (r.abort) return 1;
  if (++r.steps % 16 != 0) return 0;
  led_pump();
  bool key = vis_kbhit() != 0;
  if (key) vis_getchr();
  if (!key && !vis_progress.cancel) return 0;
  vis_progress.cancel = 0;
  if (vis_msgboxverify(kAskAbort, nullptr)) r.abort = 1;
  return r.abort;
}

int led_fillparams() {
  LedFillRun &r = led_fillrun();
  Drv &d = drv();
  d.inner = lyt_ipar(kParInner);
  r.connmode = lyt_ipar(kParConn);
  r.cutmode = lyt_ipar(kParCut);
  r.acutemode = lyt_ipar(kParAcute);
  r.isol = lyt_dpar(kParIsol);
  r.minsize = lyt_dpar(kParMin);
  r.htwidth = lyt_dpar(kParHtWidth);
  r.htisol = lyt_dpar(kParHtIsol);
  r.netdist = 0;
  netparams(r);
  progress(r);
  if (r.ruleobj >= 0) ruleparams(r);
  if (r.distmode == 1) {
    // Only the isolation distance counts.
  } else {
    if (r.netdist > r.isol) r.isol = r.netdist, r.note = 2;
    double w = std::max(*ldm_drcdistance(0), *ldm_drcdistance(2));
    if (w > r.isol) {
      if (r.note == 0 && w - r.isol > 0.01) r.note = 1;
      r.isol = w;
    }
  }
  r.grow = r.isol + r.minsize + kMargin;
  if (!r.area || r.areacount < 1 || geo_polybox(&d.work, r.area, r.areacount) != 0) return -1;
  double m = r.isol;
  if (r.distmode == 0)
    for (int i = 0; i < ldm_net.nnets; ++i) m = std::max(m, double(ldm_net.nets[i].RDIST));
  r.window[0] = d.work.box.xmin - m, r.window[1] = d.work.box.ymin - m;
  r.window[2] = d.work.box.xmax + m, r.window[3] = d.work.box.ymax + m;
  ldm_rasterbox(r.window[0], r.window[2], &r.wxcell[0], &r.wxcell[1]);
  ldm_rasterbox(r.window[1], r.window[3], &r.wycell[0], &r.wycell[1]);
  return 0;
}

int led_fillboundary() {
  LedFillRun &r = led_fillrun();
  Drv &d = drv();
  const double shrink = r.minsize + 0.01;
  Poly area(r.area, r.area + r.areacount), out;
  int rc = growpoly(area, -shrink, 0, 1, -1, &out);
  if (rc == -2) return -1;
  if (rc == -1) {
    const double box[4] = {d.work.result1.x, d.work.result1.y, d.work.result1.x, d.work.result1.y};
    if (drc_adderror(r.areanode, r.areanode, nullptr, box, r.layer, box, r.layer, shrink, 0,
                     kErrFill, led_drawdrcerror) != 0)
      return -1;
    drc_drawnew(led_drawdrcerror);
  }
  if (out.size() < 3) {
    // The unshrunk outline, closed when it can be.
    if (closeccw(r.area, r.areacount, &out) != 0) out = area;
  }
  FillObst b;
  b.points = std::move(out);
  b.boundary = 1;
  b.kind = 1;
  r.obst.clear();
  r.obst.push_back(std::move(b));
  return 0;
}

int led_fillobstacles() {
  LedFillRun &r = led_fillrun();
  Drv &d = drv();
  ldm_setcheckwindow(r.window[0], r.window[2], r.window[1], r.window[3]);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (led_fillpoll()) return 0;
    if (n == r.areanode) continue;
    if (n->raslayer != LDM_LAYER_NONE &&
        (!ldm_rastercmp(n->RLX, n->RUX, r.wxcell[0], r.wxcell[1]) ||
         !ldm_rastercmp(n->RLY, n->RUY, r.wycell[0], r.wycell[1])))
      continue;
    led_fillscanstart(n);
    int rc = ldm_scanelem(n, 0, 0, 0, 0, 1, led_fillscanmacro, scanpoly, scanpath, scantext,
                          nullptr, led_fillscanlayer, nullptr);
    if (r.abort) return 0;
    if (rc != 0 || d.oom) return -1;
  }
  return 0;
}

int led_filldriver(LdmNode *areanode, const GeoPoint *area, int areacount, int layer, int dstlayer,
                   int dstkind, int net, int distmode, int hatchentry, int hatch, int ruleobj) {
  led_fillrunreset();
  LedFillRun &r = led_fillrun();
  r.areanode = areanode, r.area = area, r.areacount = areacount;
  r.layer = layer, r.dstlayer = dstlayer, r.dstkind = dstkind, r.net = net;
  r.distmode = distmode, r.hatchentry = hatchentry, r.hatch = hatch, r.ruleobj = ruleobj;
  int rc = 0;
  try {
    rc = led_fillparams();
    if (rc == 0) rc = led_fillboundary();
    if (rc == 0 && !r.abort) rc = led_fillobstacles();
    if (rc == 0 && !r.abort) rc = led_fillbreaks();
    if (rc == 0 && !r.abort) rc = led_fillstrips();
    if (rc == 0 && !r.abort) rc = led_fillassemble(hatchentry, hatch);
    if (rc == 0 && !r.abort && ((r.connmode & 3) != 0 || r.forcedht)) rc = led_heattraps();
  } catch (const std::bad_alloc &) {
    rc = -1;
  }
  finish();
  return rc == 0 ? 0 : -1;
}
