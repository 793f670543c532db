// Display layer: outlines with circular arcs, the arc tracer and the scanline area filler.
//
// Positions are viewport-relative pixels with rows counted upward. Arcs are weighted circles:
// with the axis factors a = fx and b = fy, a point u relative to the centre lies on the arc of
// start s when b * u_x^2 + a * u_y^2 = b * s_x^2 + a * s_y^2 (a = b: a circle).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vis_int.h"
#include "vis_mainwin.h"
#include "vis_scan.h"

namespace {

struct Pt {
  int x, y;
};

int isqrt64(int64_t v) { return vis_isqrt(int(std::clamp<int64_t>(v, 0, INT_MAX))); }

// d * d * a / b, as d * (a * d / b) when |d| exceeds 1000.
int64_t weighsq(int64_t d, int64_t a, int64_t b) {
  return std::llabs(d) > 1000 ? d * (a * d / b) : d * d * a / b;
}

int64_t cross(Pt p, Pt q) { return int64_t(p.x) * q.y - int64_t(p.y) * q.x; }

// Whether v lies on the counter-clockwise sweep from p to q (all relative to the centre).
bool onsweep(Pt p, Pt q, Pt v) {
  int64_t cpq = cross(p, q), cpv = cross(p, v), cvq = cross(v, q);
  if (cpq > 0) return cpv >= 0 && cvq >= 0;
  if (cpq < 0) return cpv >= 0 || cvq >= 0;
  if (int64_t(p.x) * q.x + int64_t(p.y) * q.y > 0) return true;  // p = q: the whole circle
  return cpv >= 0;                                               // half circle
}

// Plots viewport-relative pixels with the current pen on every target.
void penpixels(const std::vector<Pt> &px) {
  VisTarget t[3];
  int n = vis_targets(t);
  uint32_t c = vis_disp.slot[vis_disp.curslot];
  for (int i = 0; i < n; ++i)
    for (Pt p : px) vis_plot(t[i], p.x + t[i].ox, t[i].by - p.y, c, vis_disp.curop);
}

// --- Arc tracing
// ----------------------------------------------------------------------------------

// Whether u lies on the side of e, judged on e's larger component.
bool endside(Pt u, Pt e) {
  if (std::abs(e.x) >= std::abs(e.y)) return (u.x >= 0) == (e.x >= 0);
  return (u.y >= 0) == (e.y >= 0);
}

// One counter-clockwise step of u along the weighted circle of radius value r.
void arcstep(Pt &u, int64_t r, int64_t fx, int64_t fy) {
  auto rad = [&](Pt v) { return fx * v.y * v.y + fy * v.x * v.x; };
  int64_t ax = fy * std::abs(u.x), ay = fx * std::abs(u.y);
  bool movey = ax > ay || (ax == ay && ((u.x > 0) != (u.y > 0)) && u.x != 0 && u.y != 0);
  if (movey)
    u.y += u.x > 0 ? 1 : -1;
  else
    u.x += u.y > 0 ? -1 : 1;
  int64_t now = rad(u);
  if (now == r) return;
  // Move the other component one pixel back toward the radius when that comes closer.
  Pt w = u;
  if (movey)
    w.x += (now > r) == (u.x > 0) ? -1 : 1;
  else
    w.y += (now > r) == (u.y > 0) ? -1 : 1;
  if (std::llabs(rad(w) - r) < std::llabs(now - r)) u = w;
}

// The pixels of the arc from s to e around c (ccw: counter-clockwise), from s up to but
// without e; a kind-2 arc is traced from e to s and handed back in the order s to e. Corners
// within one pixel of each other give no pixels (the caller draws the line between them),
// except equal corners, which make the whole circle (as the area filler takes them).
std::vector<Pt> arcpixels(Pt s, Pt e, Pt c, bool ccw, int64_t fx, int64_t fy) {
  std::vector<Pt> out;
  bool same = s.x == e.x && s.y == e.y;
  if (!same && std::abs(s.x - e.x) <= 1 && std::abs(s.y - e.y) <= 1) return out;
  if (same && s.x == c.x && s.y == c.y) return out;
  Pt a = ccw ? s : e, b = ccw ? e : s;
  Pt u{a.x - c.x, a.y - c.y}, ev{b.x - c.x, b.y - c.y};
  int64_t r = fx * int64_t(u.y) * u.y + fy * int64_t(u.x) * u.x;
  out.push_back(a);
  int64_t limit = 8 * (int64_t(std::abs(u.x)) + std::abs(u.y));
  int64_t prev = cross(ev, u);
  for (int64_t step = 1; step <= limit; ++step) {
    arcstep(u, r, fx, fy);
    int64_t cr = cross(ev, u);
    bool changed =
        (step == 1 && cr == 0 && !same) || (prev < 0 && cr >= 0) || (prev > 0 && cr <= 0);
    Pt p{c.x + u.x, c.y + u.y};
    if (changed && endside(u, ev)) {
      if (p.x != b.x || p.y != b.y) out.push_back(p);
      break;
    }
    out.push_back(p);
    prev = cr;
  }
  if (!ccw) {
    std::reverse(out.begin(), out.end());  // now from s (= b) to e (= a)
  }
  // The end corner belongs to the next edge.
  while (!out.empty() && out.back().x == e.x && out.back().y == e.y) out.pop_back();
  return out;
}

// --- Outlines
// -------------------------------------------------------------------------------------

// Draws the outline of pts (closed unless open) with the current pen.
void outline(const VisPixPoint *pts, int count, bool closed, int64_t fx, int64_t fy) {
  bool arcs = false;
  for (int i = 0; i < count; ++i) arcs |= pts[i].kind != 0;
  if (!arcs) {
    if (count == 1) {
      penpixels({{pts[0].x, pts[0].y}});
      return;
    }
    for (int i = 0; i + 1 < count; ++i) vis_pixseg(pts[i].y, pts[i + 1].y, pts[i + 1].x, pts[i].x);
    if (closed)
      vis_pixseg(pts[count - 1].y, pts[0].y, pts[0].x, pts[count - 1].x);
    else
      penpixels({{pts[count - 1].x, pts[count - 1].y}});
    return;
  }
  int first = 0;
  while (first < count && pts[first].kind != 0) ++first;
  if (first == count) return;  // no corner at all
  int i = first;
  Pt last{pts[i].x, pts[i].y};
  for (int done = 0; done < count;) {
    int j = i + 1;
    if (j >= count) {
      if (!closed) break;
      j -= count;
    }
    if (pts[j].kind != 0) {
      int k = j + 1;
      if (k >= count) {
        if (!closed) break;
        k -= count;
      }
      Pt s{pts[i].x, pts[i].y}, e{pts[k].x, pts[k].y}, c{pts[j].x, pts[j].y};
      std::vector<Pt> px = arcpixels(s, e, c, pts[j].kind == 1, fx, fy);
      if (px.empty())
        vis_pixseg(s.y, e.y, e.x, s.x);
      else
        penpixels(px);
      done += 2;
      i = k;
    } else {
      vis_pixseg(pts[i].y, pts[j].y, pts[j].x, pts[i].x);
      done += 1;
      i = j;
    }
    last = Pt{pts[i].x, pts[i].y};
    if (closed && i == first) break;
  }
  if (!closed) penpixels({last});
}

// --- Area fill
// ------------------------------------------------------------------------------------

// One entry of a line's crossing list: where, the edge crossing's direction (-1 none, 0 down,
// 1 up), the run flag (0 none, 8 run end, 12 run start) and a touch point (drawn as a pixel).
struct Cross {
  int x;
  int dir;
  int run;
  bool touch;
};

// A crossing as an edge adds it, with its place in the walk of the edges (edge order, then the
// order within the edge), which decides how crossings at one position merge.
struct RawCross {
  int x;
  int dir;
  int run;
  bool touch;
  int64_t seq;
};

struct LineState {
  std::vector<RawCross> raw;
  std::vector<Cross> list;
  bool hasrun = false, hasarc = false, cancelled = false;
  int64_t seq = 0;
  void reset() {
    raw.clear();
    list.clear();
    hasrun = hasarc = cancelled = false;
    seq = 0;
  }
};

void addcross(LineState &ls, int x, int dir, int run, bool touch) {
  ls.raw.push_back(RawCross{x, dir, run, touch, ls.seq++});
}

// Sorts the crossings by position and merges those at one position in the order the edges added
// them: opposite edge directions cancel, as do a run end and a run start; an entry left with
// nothing is dropped (a later crossing there starts a new one).
void mergecrossings(LineState &ls) {
  std::sort(ls.raw.begin(), ls.raw.end(), [](const RawCross &a, const RawCross &b) {
    return a.x != b.x ? a.x < b.x : a.seq < b.seq;
  });
  for (const RawCross &r : ls.raw) {
    if (ls.list.empty() || ls.list.back().x != r.x) {
      ls.list.push_back(Cross{r.x, r.dir, r.run, r.touch});
      continue;
    }
    Cross &it = ls.list.back();
    if (r.dir >= 0) {
      if (it.dir < 0)
        it.dir = r.dir;
      else if (it.dir != r.dir)
        it.dir = -1, ls.cancelled = true;
    }
    if (r.run) {
      if (!it.run)
        it.run = r.run;
      else if (it.run != r.run)
        it.run = 0, ls.cancelled = true;
    }
    it.touch |= r.touch;
    if (it.dir < 0 && !it.run && !it.touch) ls.list.pop_back();
  }
}

// The figure in scan space: corners and arc centres with their senses, axis factors.
struct Figure {
  std::vector<VisPixPoint> p;
  int64_t a, b;
  bool swapped;
};

// Adds the crossings of the straight edge p -> q with line l.
void straightcross(LineState &ls, Pt p, Pt q, int l) {
  if (p.y == l && q.y == l) {
    ls.hasrun = true;
    addcross(ls, std::min(p.x, q.x), 0, 12, false);
    addcross(ls, std::max(p.x, q.x), 1, 8, false);
  } else if (p.y != q.y && l >= std::min(p.y, q.y) && l <= std::max(p.y, q.y)) {
    int x = int(p.x + int64_t(q.x - p.x) * (l - p.y) / (q.y - p.y));
    addcross(ls, x, q.y > p.y ? 1 : 0, 0, false);
  }
}

// The squared half chord of the weighted circle through p (relative to the centre) at row dy
// above the centre (negative: the row misses the circle).
int64_t arcradicand(int64_t px, int64_t py, int64_t dy, int64_t a, int64_t b) {
  int64_t diff = py * py - dy * dy;
  return std::llabs(diff) <= 1000000 ? px * px + a * diff / b
                                     : px * px + a * py * py / b - a * dy * dy / b;
}

// Adds the crossings of line dy (relative to the centre c) with the counter-clockwise sweep
// from `from` to `to` (relative to c) of the weighted circle through r. ccw gives the
// crossings' directions (the outline's sense).
void arcpart(LineState &ls, Pt r, Pt from, Pt to, bool ccw, int cx, int64_t dy, int64_t a,
             int64_t b) {
  int64_t rad = arcradicand(r.x, r.y, dy, a, b);
  if (rad < 0) return;
  int d = isqrt64(rad);
  if (d == 0) {
    if (!onsweep(from, to, Pt{0, int(dy)})) return;
    // The row touches the circle. At an end of the arc (not a whole circle) the arc comes to
    // or leaves its corner vertically as an edge does (arriving at the circle's top it runs
    // up), so it pairs with the next edge's crossing there like a corner of two edges.
    Pt first = ccw ? from : to, last = ccw ? to : from;
    bool whole = from.x == to.x && from.y == to.y, top = dy > 0;
    int dir = -1;
    if (!whole && last.x == 0 && last.y == dy) dir = top ? 1 : 0;
    if (!whole && first.x == 0 && first.y == dy) dir = top ? 0 : 1;
    addcross(ls, cx, dir, 0, true);
    return;
  }
  if (onsweep(from, to, Pt{d, int(dy)})) addcross(ls, cx + d, ccw ? 1 : 0, 0, false);
  if (onsweep(from, to, Pt{-d, int(dy)})) addcross(ls, cx - d, ccw ? 0 : 1, 0, false);
}

// The point of the weighted circle through r (relative to the centre) in the direction
// (ux, uy): the circle's own crossing of the row nearest to that point, so that an edge
// starting there meets the arc's crossing on its row.
Pt circlepoint(Pt r, double ux, double uy, int64_t a, int64_t b) {
  double rr = double(r.x) * r.x + double(a) * double(r.y) * r.y / double(b);
  double k = std::sqrt(rr / (ux * ux + double(a) * uy * uy / double(b)));
  int64_t ty = std::llround(std::clamp(uy * k, -1e9, 1e9));
  int64_t rad = arcradicand(r.x, r.y, ty, a, b);
  for (int step = 0; step < 4 && rad < 0 && ty != 0; ++step) {  // rounded past the top
    ty += ty > 0 ? -1 : 1;
    rad = arcradicand(r.x, r.y, ty, a, b);
  }
  int d = isqrt64(rad);
  return Pt{ux < 0 ? -d : d, int(ty)};
}

// Adds the crossings of the arc p -> q around c (ccw or not) with line l.
//
// Corners and centre are rounded apart, so q may lie a pixel or more off the circle through p.
// The arc then runs on p's circle from p to the middle of its sweep, steps there along the
// radius to q's circle and runs on q's circle to q: the crossings meet both end corners (and
// the edges that start there) on their rows. An arc whose ends lie on one circle is that circle.
void arccross(LineState &ls, Pt p, Pt q, Pt c, bool ccw, int64_t a, int64_t b, int l) {
  ls.hasarc = true;
  Pt pv{p.x - c.x, p.y - c.y}, qv{q.x - c.x, q.y - c.y};
  int64_t dy = l - c.y;
  using Wide = __int128;
  Wide rp = Wide(b) * pv.x * pv.x + Wide(a) * pv.y * pv.y;
  Wide rq = Wide(b) * qv.x * qv.x + Wide(a) * qv.y * qv.y;
  Pt from = ccw ? pv : qv, to = ccw ? qv : pv;
  if (rp == rq || rp == 0 || rq == 0) {
    arcpart(ls, pv, from, to, ccw, c.x, dy, a, b);
    return;
  }
  // Lines beyond both circles meet neither part nor the step between them.
  if (arcradicand(pv.x, pv.y, dy, a, b) < 0 && arcradicand(qv.x, qv.y, dy, a, b) < 0) return;
  // The step lies in the middle of the sweep on the circle made round (rows scaled by the
  // square root of a / b), or a third of the sweep further where a circle's middle point is
  // its extreme row (an arc only touches that row, which does not pair with the step's crossing).
  // The step of an arc is the same on every line: the last few are kept (one thread).
  struct Step {
    Pt p, q;
    bool ccw;
    int64_t a, b;
    Pt mp, mq;
  };
  static Step kept[16];
  static unsigned next = 0;
  Pt mp{}, mq{};
  Step *hit = nullptr;
  for (Step &k : kept)
    if (k.a == a && k.b == b && k.ccw == ccw && k.p.x == pv.x && k.p.y == pv.y && k.q.x == qv.x &&
        k.q.y == qv.y)
      hit = &k;
  if (hit) {
    mp = hit->mp, mq = hit->mq;
  } else {
    const double kTwoPi = 6.283185307179586, ys = std::sqrt(double(a) / double(b));
    double af = std::atan2(from.y * ys, double(from.x)),
           sweep = std::atan2(to.y * ys, double(to.x)) - af;
    while (sweep <= 0) sweep += kTwoPi;
    for (double at : {0.5, 1.0 / 3, 2.0 / 3}) {
      double am = af + sweep * at, ux = std::cos(am), uy = std::sin(am) / ys;
      mp = circlepoint(pv, ux, uy, a, b), mq = circlepoint(qv, ux, uy, a, b);
      if (mp.x != 0 && mq.x != 0) break;
    }
    kept[next++ % 16] = Step{pv, qv, ccw, a, b, mp, mq};
  }
  // The parts p .. mp and mq .. q, each as a counter-clockwise sweep; a part that shrank to a
  // point has no crossings of its own (the step starts or ends there).
  auto part = [&](Pt r, Pt s, Pt e) {
    Pt f = ccw ? s : e, t = ccw ? e : s;
    if (f.x != t.x || f.y != t.y) arcpart(ls, r, f, t, ccw, c.x, dy, a, b);
  };
  part(pv, pv, mp);
  if (mp.x != mq.x || mp.y != mq.y)
    straightcross(ls, Pt{c.x + mp.x, c.y + mp.y}, Pt{c.x + mq.x, c.y + mq.y}, l);
  part(qv, mq, qv);
}

// An edge of a figure in the walk from its first corner: the corner it starts at (an arc edge:
// the centre follows, then its end corner), its place in the walk and the lines it can cross.
struct Edge {
  int start;
  bool arc;
  int64_t order;
  int64_t lo, hi;
};

// The vertical reach of the weighted circle through v (relative to its centre): the rows dy with
// a non-negative radicand, |dy| <= sqrt(v_y^2 + b v_x^2 / a).
int64_t circlereach(int64_t vx, int64_t vy, int64_t a, int64_t b) {
  const double r =
      std::sqrt(double(vy) * double(vy) + double(b) * double(vx) * double(vx) / double(a));
  return int64_t(std::min(r, 4e18)) + 2;
}

// The edges of a figure in walk order; arcs tells whether one is an arc.
void edgesof(const VisPixPoint *pts, int n, int64_t a, int64_t b, std::vector<Edge> *edges,
             bool *arcs) {
  edges->clear();
  *arcs = false;
  int first = 0;
  while (first < n && pts[first].kind != 0) ++first;
  if (first == n) return;
  int64_t order = 0;
  for (int k = 0, i = first; k < n;) {
    const VisPixPoint &p = pts[i];
    const VisPixPoint &m = pts[(i + 1) % n];
    if (m.kind != 0) {
      const VisPixPoint &e = pts[(i + 2) % n];
      const int64_t rp = circlereach(p.x - m.x, p.y - m.y, a, b);
      const int64_t rq = circlereach(e.x - m.x, e.y - m.y, a, b);
      const int64_t r = std::max(rp, rq);
      edges->push_back(Edge{i, true, order++, int64_t(m.y) - r, int64_t(m.y) + r});
      *arcs = true;
      i = (i + 2) % n;
      k += 2;
    } else {
      edges->push_back(
          Edge{i, false, order++, std::min<int64_t>(p.y, m.y), std::max<int64_t>(p.y, m.y)});
      i = (i + 1) % n;
      k += 1;
    }
  }
}

// Adds the crossings of edge e with line l.
void edgecross(LineState &ls, const VisPixPoint *pts, int n, const Edge &e, int64_t a, int64_t b,
               int l) {
  ls.seq = e.order * 16;  // an edge adds at most 6 crossings
  const VisPixPoint &p = pts[e.start];
  const VisPixPoint &m = pts[(e.start + 1) % n];
  if (e.arc) {
    const VisPixPoint &q = pts[(e.start + 2) % n];
    arccross(ls, Pt{p.x, p.y}, Pt{q.x, q.y}, Pt{m.x, m.y}, m.kind == 1, a, b, l);
  } else {
    straightcross(ls, Pt{p.x, p.y}, Pt{m.x, m.y}, l);
  }
}

// Reports the spans of line l from its crossings (the merge rules of vis_scan.h).
void walkline(LineState &ls, int l, VisSpanFn fn, void *ctx) {
  mergecrossings(ls);
  const std::vector<Cross> &c = ls.list;
  if (!ls.hasrun && !ls.hasarc && !ls.cancelled && c.size() % 2 == 0) {
    for (size_t i = 0; i + 1 < c.size(); i += 2) fn(c[i].x, c[i + 1].x, l, ctx);
    return;
  }
  bool inrun = false, parity = false;
  int lastdir = -1, start = 0;
  for (const Cross &e : c) {
    bool was = inrun || parity;
    if (e.run == 12) inrun = true;
    if (e.run == 8) inrun = false;
    if (e.dir >= 0 && e.dir != lastdir) parity = !parity, lastdir = e.dir;
    bool now = inrun || parity;
    if (!was && now)
      start = e.x;
    else if (was && !now)
      fn(start, e.x, l, ctx);
    else if (!was)
      fn(e.x, e.x, l, ctx);
  }
}

// Draws the run [x0, x1] of line l (scan space) clipped to [lo, hi].
void fillspan(const Figure &f, int x0, int x1, int l, int lo, int hi) {
  x0 = std::max(x0, lo);
  x1 = std::min(x1, hi);
  if (x0 > x1) return;
  if (f.swapped)
    vis_pixvspan(x1 + 1, x0, l);
  else
    vis_pixhspan(x1 + 1, x0, l);
}

struct FillCtx {
  const Figure *f;
  int lo, hi;
};

void fillspancb(int from, int to, int l, void *ctx) {
  auto *c = static_cast<FillCtx *>(ctx);
  fillspan(*c->f, from, to, l, c->lo, c->hi);
}

// The bounding box of the figure (corners, and centre +- weighted radii for arcs).
void figurebox(const Figure &f, int *x0, int *y0, int *x1, int *y1) {
  *x0 = *y0 = INT_MAX;
  *x1 = *y1 = INT_MIN;
  int n = int(f.p.size());
  for (int i = 0; i < n; ++i) {
    const VisPixPoint &v = f.p[size_t(i)];
    int rx = 0, ry = 0;
    if (v.kind != 0) {
      const VisPixPoint &prev = f.p[size_t((i + n - 1) % n)];
      int64_t dx = v.x - prev.x, dy = v.y - prev.y;
      rx = isqrt64(dx * dx + weighsq(dy, f.a, f.b)) + 1;
      ry = isqrt64(dy * dy + weighsq(dx, f.b, f.a)) + 1;
    }
    *x0 = std::min(*x0, v.x - rx);
    *x1 = std::max(*x1, v.x + rx);
    *y0 = std::min(*y0, v.y - ry);
    *y1 = std::max(*y1, v.y + ry);
  }
}

// The limits of the area that the fill is cut to: the viewport, or the picture alone.
void filllimits(int *w, int *h) {
  int t = vis_disp.target;
  if (t >= 2 && t < VIS_NPICTURES) {
    *w = vis_disp.pic[t].usedw;
    *h = vis_disp.pic[t].usedh;
  } else {
    *w = vis_disp.vright - vis_disp.vleft + 1;
    *h = vis_disp.vtop - vis_disp.vbottom + 1;
  }
}

void areafill(const VisPixPoint *pts, int count, int64_t a, int64_t b) {
  Figure f{std::vector<VisPixPoint>(pts, pts + count), a > 0 ? a : 1, b > 0 ? b : 1, false};
  int x0, y0, x1, y1, w, h;
  figurebox(f, &x0, &y0, &x1, &y1);
  filllimits(&w, &h);
  if (x1 < 0 || x0 > w - 1 || y1 < 0 || y0 > h - 1) return;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
  int lo = x0, hi = x1, l0 = y0, l1 = y1;
  if (!(int64_t(y1) - y0 < 32 * (int64_t(x1) - x0))) {
    // Scan by columns: exchange x and y (which also turns the arcs' sense and the factors).
    f.swapped = true;
    for (VisPixPoint &v : f.p) {
      std::swap(v.x, v.y);
      if (v.kind) v.kind = v.kind == 1 ? 2 : 1;
    }
    std::swap(f.a, f.b);
    lo = y0, hi = y1, l0 = x0, l1 = x1;
  }
  // Each line meets only the edges whose rows reach it: the edges sorted by their lowest line,
  // taken in as the lines of a pass rise and dropped above their highest.
  std::vector<Edge> edges;
  bool arcs = false;
  edgesof(f.p.data(), int(f.p.size()), f.a, f.b, &edges, &arcs);
  std::sort(edges.begin(), edges.end(), [](const Edge &x, const Edge &y) { return x.lo < y.lo; });
  std::vector<Edge> active;
  static LineState ls;
  FillCtx c{&f, lo, hi};
  for (int pass = 0; pass < 5; ++pass) {
    size_t next = 0;
    active.clear();
    for (int64_t l = int64_t(l0) + pass; l <= l1; l += 5) {
      while (next < edges.size() && edges[next].lo <= l) active.push_back(edges[next++]);
      active.erase(
          std::remove_if(active.begin(), active.end(), [&](const Edge &e) { return e.hi < l; }),
          active.end());
      ls.reset();
      ls.hasarc = arcs;
      for (const Edge &e : active) edgecross(ls, f.p.data(), int(f.p.size()), e, f.a, f.b, int(l));
      walkline(ls, int(l), fillspancb, &c);
    }
  }
}

// Grouped redraw: whether this figure is drawn now (the redraw collects groups while its index
// is below 0, then draws one group at a time), and for kind 3 which part the group draws.
bool groupgate(int kind, int color, int mode, bool *fill, bool *edge) {
  *fill = *edge = true;
  if (!vis_group.active) return true;
  if (vis_group.index < 0) {
    vis_groupadd(color, mode, kind, 0);
    if ((kind & 3) == 3) vis_groupadd(color, mode, kind, 1);
    return false;
  }
  if (vis_group.index >= vis_group.count) {
    vis_group.drawn = 0;
    return false;
  }
  const VisGroup &g = vis_group.table[vis_group.index];
  if (g.color != color || g.mode != mode || g.kind != kind) {
    vis_group.drawn = 0;
    return false;
  }
  if ((kind & 3) == 3) *fill = g.pass == 0, *edge = g.pass == 1;
  if (vis_group.index != vis_group.last) vis_markcolorunknown(), vis_group.last = vis_group.index;
  return true;
}

}  // namespace

void vis_scanline(const VisPixPoint *pts, int count, int64_t a, int64_t b, int l, VisSpanFn fn,
                  void *ctx) {
  std::vector<Edge> edges;
  bool arcs = false;
  edgesof(pts, count, a, b, &edges, &arcs);
  static LineState ls;
  ls.reset();
  ls.hasarc = arcs;
  for (const Edge &e : edges) edgecross(ls, pts, count, e, a, b, l);
  walkline(ls, l, fn, ctx);
}

int vis_pixpolygon(const VisPixPoint *pts, int count, int kind, int fx, int fy, int color,
                   int mode) {
  int fig = kind & 3;
  vis_disp.patflag = fig == 3;
  vis_group.drawn = 1;
  bool dofill, doedge;
  if (!groupgate(kind, color, mode, &dofill, &doedge)) return 0;
  vis_setcolor(color, mode);
  if (!pts || count <= 0) return 0;
  bool arcs = false;
  for (int i = 0; i < count; ++i) arcs |= pts[i].kind != 0;
  if ((fig == 1 || fig == 3) && dofill) {
    if (fig == 3) {
      vis_pathflush();
      vis_disp.fill = VisBrush{(kind >> 4) & 31, vis_disp.slot[vis_disp.curslot], vis_disp.slot[0],
                               vis_modeop(mode, 1)};
    }
    if (!arcs && count == 2)
      vis_pixseg(pts[0].y, pts[1].y, pts[1].x, pts[0].x);
    else if (!arcs && count > 2)
      areafill(pts, count, 1, 1);
    else if (arcs)
      areafill(pts, count, fx, fy);
    vis_disp.patflag = 0;
    if (fig == 3 && !vis_group.active) {
      vis_markcolorunknown();
      vis_setcolor(color, mode);
    }
  }
  vis_disp.patflag = 0;
  if (fig != 1 && doedge) outline(pts, count, fig != 2, fx > 0 ? fx : 1, fy > 0 ? fy : 1);
  vis_pathflush();
  return 0;
}
