// Evasion of the trace band and of moved segments; the farthest clean jog of a moved corner.
//
// Every search works on one temporary path entry per point list (LDM_ITEM_LINE, no net), whose
// points are rewritten for each candidate; drc_checkelem computes the entry's box anew on each
// call. "Free" is the crossing test of the centre line (drc_checkpoints), "clean" the full
// online check (drc_checkelem; for led_tracestep also drc_checkpair against the bundle check
// list). A failing check (-1) ends a search with the point left alone.
#include "led_evade.h"

#include <cassert>
#include <climits>
#include <cmath>

#include "drc.h"
#include "geo_point.h"
#include "ldm_table.h"
#include "led_geom.h"
#include "led_rubtrace.h"
#include "led_segmove.h"
#include "led_state.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_view.h"

namespace {

constexpr double kHalfRoot2 = 0.707106781186547;

LedEvadeStats g_stats;
int g_searching = 0;
int g_index = 1;  // searches walk the candidates through the rule check's bucket index

// Marks a search for its lifetime; debug builds assert that no search runs inside another and
// that no rule check is running (the searches start checks of their own).
struct SearchGuard {
  SearchGuard() {
    assert(g_searching == 0 && "evasion search started inside another");
    assert(ldm_tab.drcrun == 0 && "evasion search started from inside a rule check");
    g_searching = 1;
  }
  ~SearchGuard() { g_searching = 0; }
  SearchGuard(const SearchGuard &) = delete;
  SearchGuard &operator=(const SearchGuard &) = delete;
};

// The bucket index of the candidate walks for the rest of a search that checks more than once
// (built over the live list as it is; nothing changes the live list or a raster box while a
// search runs). Without memory for it the walks stay plain; the walk order, and so every
// answer, is the same either way.
struct SearchIndex {
  bool built = false;
  void build() {
    if (!built && g_index) built = drc_bucketsbuild() == 0;
  }
  ~SearchIndex() {
    if (built) drc_bucketsdrop();
  }
};

double sg(double v) { return v < 0 ? -1.0 : 1.0; }

GeoPoint gp(double x, double y) { return {static_cast<float>(x), static_cast<float>(y), 0}; }

// Whether the input grid is free (no snapping, or no step).
bool gridfree() { return vis_snap.off || vis_snap.gridx <= 1e-20 || vis_snap.gridy <= 1e-20; }

// The search step s of a band of width w.
double searchstep(double w) { return (gridfree() || w > vis_snap.gridx) ? w : vis_snap.gridx; }

// A temporary path entry of at most cap points on a layer with a width and no net; released
// (count lowered, ldm_freeunused) when it goes. entry() is -1 when it could not be made.
class TempPath {
 public:
  TempPath(int cap, int layer, double width) : cap_(cap), layer_(layer) {
    auto *l = static_cast<LdmLine *>(ldm_allocrec(cap, sizeof(LdmLine), sizeof(LdmPoint)));
    if (!l) return;
    l->WIDTH = static_cast<float>(width);
    l->LAYER = layer;
    l->TREE = -1;
    l->conmark = LDM_UNSET;
    l->PN = 0;
    entry_ = ldm_newentry(l, LDM_ITEM_LINE);
    if (entry_ < 0) {
      utl_free(l);
      return;
    }
    line_ = l;
  }
  ~TempPath() {
    if (entry_ < 0) return;
    ldm_dropentry(entry_);
  }
  TempPath(const TempPath &) = delete;
  TempPath &operator=(const TempPath &) = delete;

  int entry() const { return entry_; }
  int layer() const { return layer_; }
  int count() const { return line_ ? line_->PN : 0; }
  const GeoPoint *points() const { return line_->P; }
  // The path's points (n <= cap).
  void set(const GeoPoint *p, int n) {
    assert(line_ && n >= 0 && n <= cap_);
    for (int i = 0; i < n; ++i) line_->P[i] = p[i];
    line_->PN = n;
  }

 private:
  [[maybe_unused]] int cap_;  // checked by the assertion only
  int layer_;
  int entry_ = -1;
  LdmLine *line_ = nullptr;
};

// Outcome of the checks of one search: the first failing check (-1) sets failed, and every
// later question answers "not clean".
struct Checker {
  int level;
  int mask;
  bool failed = false;

  // The full online check of entry placed at (x, y): true when it finds no conflict.
  bool clean(int entry, double x = 0, double y = 0) {
    if (failed) return false;
    ++g_stats.checks;
    int r = drc_checkelem(entry, x, y, 0, level, 1, 0, mask, nullptr);
    if (r < 0) failed = true;
    return r == 0;
  }
  // The same against one entry of the bundle check list.
  bool cleanpair(int entry, int other, int otherlevel) {
    if (failed) return false;
    ++g_stats.checks;
    int r = drc_checkpair(entry, 0, 0, 0, level, other, otherlevel, 1, 0, mask);
    if (r < 0) failed = true;
    return r == 0;
  }
  // The crossing test of a centre line on its layer: true when it crosses nothing.
  bool crossfree(int layer, const GeoPoint *p, int n) {
    if (failed) return false;
    ++g_stats.crossings;
    int r = drc_checkpoints(layer, p, n, level, 1, mask);
    if (r < 0) failed = true;
    return r == 0;
  }
};

// Trial steps added to t (signed first step), halved after each trial while above the search
// resolution; a trial is accepted when ok(t + step). The last trial is made with a step of at
// most LED_EVADE_RES, so t ends within that of the farthest accepted value. *moved is set when
// a trial was accepted.
template <class F>
double refine(double t, double step, F ok, bool *moved) {
  if (step == 0) return t;
  for (;;) {
    if (ok(t + step)) {
      t += step;
      if (moved) *moved = true;
    }
    if (std::fabs(step) <= LED_EVADE_RES) break;
    step /= 2;
  }
  return t;
}

// The edge of the free range on one side (dir +1 up, -1 down) of the free value t0, bounded by
// t0 + dir s: the last free value of t0, t0 + dir w / 2, t0 + dir w, ... within the bound; when
// below the bound, refined by trial steps of w / 2 (trials beyond the bound are not taken).
template <class F>
double freeedge(double t0, double s, double w, int dir, F isfree) {
  const double half = w / 2, bound = t0 + dir * s;
  double edge = t0;
  for (long k = 1; k * half <= s; ++k) {
    double v = t0 + dir * (k * half);
    if (!isfree(v)) break;
    edge = v;
  }
  if (dir * (bound - edge) > 0) {
    edge = refine(
        edge, dir * half, [&](double v) { return dir * (bound - v) >= 0 && isfree(v); }, nullptr);
  }
  return edge;
}

// The first free value of 0, then +-w/2, +-w, ... (plus before minus) within s; false when none.
template <class F>
bool firstfree(double s, double w, F isfree, double *t0) {
  if (isfree(0.0)) {
    *t0 = 0;
    return true;
  }
  const double half = w / 2;
  if (!(half > 0)) return false;
  for (long k = 1; k * half <= s; ++k) {
    double t = k * half;
    if (isfree(t)) {
      *t0 = t;
      return true;
    }
    if (isfree(-t)) {
      *t0 = -t;
      return true;
    }
  }
  return false;
}

// The octagonal band A, led_corner45 (A, X, side), X.
void octband(double ax, double ay, double x, double y, int side, GeoPoint out[3]) {
  double cx, cy, c2x, c2y;
  led_corner45(ax, ay, x, y, side, &cx, &cy, &c2x, &c2y);
  out[0] = gp(ax, ay);
  out[1] = gp(cx, cy);
  out[2] = gp(x, y);
}

// Straight band from A towards P (length d > 0): the longest clean band not shorter than
// d - s. 1 with the end pulled back by 0.01 in (*x, *y); 0 when none longer than d - s is clean.
int pushstraight(Checker &ck, TempPath &path, double ax, double ay, double px, double py, double d,
                 double s, double *x, double *y) {
  const double ux = (px - ax) / d, uy = (py - ay) / d;
  const double lo = std::fmax(0.0, d - s);
  auto ok = [&](double t) {
    GeoPoint p[2] = {gp(ax, ay), gp(ax + t * ux, ay + t * uy)};
    path.set(p, 2);
    return ck.clean(path.entry());
  };
  bool moved = false;
  double t = refine(lo, (d - lo) / 2, ok, &moved);
  if (ck.failed || !moved) return 0;
  *x = ax + (t - 0.01) * ux;
  *y = ay + (t - 0.01) * uy;
  return 1;
}

// Octagonal band from A to P (bend side side; w the width, s the search step).
int pushoctagonal(Checker &ck, TempPath &path, double ax, double ay, double px, double py, int side,
                  double w, double s, double *x, double *y) {
  const double dx = px - ax, dy = py - ay, adx = std::fabs(dx), ady = std::fabs(dy);
  const double sx = sg(dx), sy = sg(dy);
  // Base point Q, search axis a, step-back direction q and its length v. With bend side 1 the
  // step back runs along the 45-degree part; its length, 0.7071 times the axis-parallel part, is
  // bounded by s as with bend side 0, so that the end never jumps by half the band's straight
  // length away from where the search found room.
  double qx, qy, vlen, bx, by, axx, axy;
  if (side == 1) {
    qx = -sx * kHalfRoot2, qy = -sy * kHalfRoot2;
    if (adx > ady) {
      vlen = std::fmin((adx - ady) * kHalfRoot2, s);
      bx = px - sx * (adx <= s ? ady : s), by = py;
      axx = -sx, axy = 0;
    } else {
      vlen = std::fmin((ady - adx) * kHalfRoot2, s);
      bx = px, by = py - sy * (ady <= s ? adx : s);
      axx = 0, axy = -sy;
    }
  } else if (adx <= ady) {
    qx = 0, qy = -sy;
    vlen = std::fmin(ady - adx, s);
    bx = px, by = py - sy * vlen;
    axx = -sx, axy = 0;
  } else {
    qx = -sx, qy = 0;
    vlen = std::fmin(adx - ady, s);
    bx = px - sx * vlen, by = py;
    axx = 0, axy = -sy;
  }
  GeoPoint band[3];
  auto setband = [&](double ex, double ey) {
    octband(ax, ay, ex, ey, side, band);
    path.set(band, 3);
  };
  auto isfree = [&](double t) {
    octband(ax, ay, bx + t * axx, by + t * axy, side, band);
    return ck.crossfree(path.layer(), band, 3);
  };
  auto cleanat = [&](double t) {
    setband(bx + t * axx, by + t * axy);
    return ck.clean(path.entry());
  };

  double t0 = 0;
  if (!firstfree(s, w, isfree, &t0)) return 0;
  const double hi = freeedge(t0, s, w, +1, isfree);
  const double lo = freeedge(t0, s, w, -1, isfree);
  if (ck.failed || hi - lo < w) return 0;

  double t = 0;
  bool tclean = false;  // the band to Q + t a is known to be clean
  if (hi >= t0 + s - LED_EVADE_RES && lo <= t0 - s + LED_EVADE_RES && cleanat(0)) {
    tclean = true;
  } else {
    const double c = (lo + hi) / 2;
    const double r = (led_st().rawx - bx) * axx + (led_st().rawy - by) * axy;
    const double dc = std::fabs(r - c), dhi = std::fabs(r - hi), dlo = std::fabs(r - lo);
    t = c;
    if (dc < dhi && dc < dlo && hi - lo < 2 * w && cleanat(c)) {
      tclean = true;
    } else {
      const double edge = dhi <= dlo ? hi : lo;
      t = refine(c, (edge - c) / 2, cleanat, &tclean);
    }
  }
  if (ck.failed) return 0;

  // Step back along q: the band to Q + t a - v q, else the farthest clean one short of it.
  const double ex = bx + t * axx, ey = by + t * axy;
  double k = vlen;
  auto backok = [&](double kk) {
    setband(ex - kk * qx, ey - kk * qy);
    return ck.clean(path.entry());
  };
  bool xclean = backok(vlen);
  if (!xclean) {
    k = refine(0.0, vlen / 2, backok, &xclean);
    if (!xclean && k == 0) xclean = tclean;
  }
  // An end point that is not clean is not offered as a pushed one.
  if (!xclean && !ck.failed) xclean = backok(k);
  if (ck.failed || !xclean) return 0;
  *x = ex - k * qx;
  *y = ey - k * qy;
  return 1;
}

}  // namespace

LedEvadeStats &led_evadestats() { return g_stats; }

void led_evadesetindex(int on) { g_index = on ? 1 : 0; }

int led_pushtracept(LedRubberTrace *rec, double *x, double *y) {
  assert(rec && x && y);
  const double w = rec->width;
  const int l1 = rec->layer1, l2 = rec->layer2;
  auto none = [](int l) { return l == LDM_LAYER_NONE || l == -8; };
  if (!(w > 0) || l1 == LDM_LAYER_NONE || (none(l1) && none(l2))) return 0;
  SearchGuard guard;
  LedState &st = led_st();
  const double s = searchstep(w);
  const double ax = rec->ax, ay = rec->ay, px = *x, py = *y;
  const bool oct = (st.octagonal & 1) && !st.anglefree;
  const int side = st.inputside ? 1 : 0;

  TempPath path(3, l1, w);
  if (path.entry() < 0) {
    vis_errnomem();
    return 0;
  }
  Checker ck{st.tracelevel, st.keepoutmask};
  if (oct) {
    GeoPoint band[3];
    octband(ax, ay, px, py, side, band);
    path.set(band, 3);
  } else {
    GeoPoint band[2] = {gp(ax, ay), gp(px, py)};
    path.set(band, 2);
  }
  if (ck.clean(path.entry())) {
    st.tracemove = 0;
    return 0;
  }
  if (ck.failed) return 0;
  SearchIndex index;
  index.build();
  int moved;
  if (oct) {
    moved = pushoctagonal(ck, path, ax, ay, px, py, side, w, s, x, y);
  } else {
    const double d = std::hypot(px - ax, py - ay);
    moved = d > 1e-20 ? pushstraight(ck, path, ax, ay, px, py, d, s, x, y) : 0;
  }
  if (moved) st.tracemove = 1;
  return moved;
}

int led_pushsegment(LedRubberTrace *rec, double *x, double *y, double dirx, double diry, double nx,
                    double ny) {
  assert(rec && x && y);
  const double w = rec->width;
  if (rec->layer1 == LDM_LAYER_NONE || rec->layer1 == -8 || !(rec->width3 > 0.01) || !(w > 0))
    return 0;
  SearchGuard guard;
  LedState &st = led_st();
  const double s = searchstep(w);
  const double px = *x, py = *y;

  TempPath pre(4, rec->layer3, rec->width3), mov(2, rec->layer1, w),
      post(4, rec->layer2, rec->width2);
  if (pre.entry() < 0 || mov.entry() < 0 || post.entry() < 0) {
    vis_errnomem();
    return 0;
  }
  Checker ck{st.tracelevel, st.keepoutmask};
  LedSegLists lists{};
  // The three lists of the band for the pointer P + t n. A list on no layer is not checked.
  auto fill = [&](double t) {
    led_segmovepts(px + t * nx, py + t * ny, dirx, diry, nx, ny, rec, &lists);
    pre.set(lists.pre, lists.npre);
    mov.set(lists.mov, lists.nmov);
    post.set(lists.post, lists.npost);
  };
  TempPath *parts[3] = {&pre, &mov, &post};
  auto used = [](const TempPath *p) { return p->count() > 0 && p->layer() != LDM_LAYER_NONE; };
  auto isfree = [&](double t) {
    fill(t);
    for (TempPath *p : parts)
      if (used(p) && !ck.crossfree(p->layer(), p->points(), p->count())) return false;
    return true;
  };
  auto cleanat = [&](double t) {
    fill(t);
    for (TempPath *p : parts)
      if (used(p) && !ck.clean(p->entry())) return false;
    if (rec->startentry >= 0 && !ck.clean(rec->startentry, lists.a2x, lists.a2y)) return false;
    if (rec->endentry >= 0 && !ck.clean(rec->endentry, lists.b2x, lists.b2y)) return false;
    return true;
  };

  if (cleanat(0)) {
    st.tracemove = 0;
    return 0;
  }
  SearchIndex index;
  index.build();
  double t0 = 0;
  if (ck.failed || !firstfree(s, w, isfree, &t0)) return 0;
  const double hi = freeedge(t0, s, w, +1, isfree);
  const double lo = freeedge(t0, s, w, -1, isfree);
  if (ck.failed || hi - lo < w) return 0;

  const double c = (lo + hi) / 2;
  const double r = (st.rawx - px) * nx + (st.rawy - py) * ny;
  const double dc = std::fabs(r - c), dhi = std::fabs(r - hi), dlo = std::fabs(r - lo);
  double t = c;
  bool tclean = false, cchecked = false;  // the centre found not clean already
  const bool centre = dc < dhi && dc < dlo && hi - lo < 2 * w;
  if (centre && cleanat(c)) {
    tclean = true;
  } else {
    if (ck.failed) return 0;
    cchecked = centre;
    const double edge = dhi <= dlo ? hi : lo;
    t = refine(c, (edge - c) / 2, cleanat, &tclean);
  }
  // X = P + t n when it is clean (known when a trial was accepted, or not when t stayed at a
  // centre found not clean).
  if (!tclean && !cchecked && !ck.failed) tclean = cleanat(t);
  if (ck.failed || !tclean) return 0;
  *x = px + t * nx;
  *y = py + t * ny;
  st.tracemove = 1;
  return 1;
}

int led_tracestep(double ax, double ay, double bx, double by, double ox, double oy, double sx,
                  double sy, double *outx, double *outy, int layer, double width, int level) {
  assert(outx && outy);
  SearchGuard guard;
  TempPath path(3, layer, width);
  if (path.entry() < 0) {
    vis_errnomem();
    return 0;
  }
  const LedSegMoveState &seg = led_segst();
  Checker ck{level, led_st().keepoutmask};
  // The path J, J + O, B + O passes the online check and every pair check of the bundle.
  auto cleanfrom = [&](double jx, double jy) {
    GeoPoint p[3] = {gp(jx, jy), gp(jx + ox, jy + oy), gp(bx + ox, by + oy)};
    path.set(p, 3);
    if (!ck.clean(path.entry())) return false;
    for (int i = 0; i < seg.checkcount; ++i)
      if (!ck.cleanpair(path.entry(), seg.checkentry[i], seg.checklevel[i])) return false;
    return true;
  };
  if (cleanfrom(ax, ay) || ck.failed) return 0;
  const double slen = std::hypot(sx, sy);
  if (!(slen > 0.01)) return 0;
  const double steps = std::floor(std::hypot(bx - ax, by - ay) / slen);
  const int kmax = steps < INT_MAX / 2 ? static_cast<int>(steps) : INT_MAX / 2;
  // Bisection over whole steps: lo the largest k known clean (-1 none), hi the smallest known
  // not clean (kmax + 1 beyond the range).
  int lo = -1, hi = kmax + 1;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (cleanfrom(bx - mid * sx, by - mid * sy))
      lo = mid;
    else
      hi = mid;
    if (ck.failed) return 0;
  }
  if (lo < 0) return 0;
  *outx = bx - lo * sx + ox;
  *outy = by - lo * sy + oy;
  return 1;
}
