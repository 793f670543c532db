// World-coordinate drawing.
#include "vis_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "vis_display.h"
#include "vis_frame.h"
#include "vis_picture.h"
#include "vis_popup.h"
#include "vis_record.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

// Draws figures given as corners and arc centres, in world units or popup character cells, by
// turning them into pixel points for vis_pixpolygon. Solid figures go through vis_polydraw, which
// cuts them in source units when a point leaves the pixel limits; dashed ones go through
// vis_dashdraw, which splits the edges and sends the parts back down the solid path. Cutting uses
// the shared vis_cutlist, so one cut must be copied out before the next begins. Scale, popup
// origin and dash settings are read from globals during the call. The popup functions at the end
// place the panel, save the pixels beneath it and draw its fields.
constexpr int kArcPieces = 1 << 16;  // dash pieces of one arc at most

bool iscentre(const VisPoint &p) { return p.kind == 1 || p.kind == 2; }

// Scale factors and offsets of world or popup mode: pixel = (v - off) * scale.
struct Scale {
  double sx, sy, ox, oy;
};

// In popup mode a unit is one character cell and the origin is 0; otherwise the scale is pixels
// per world unit and the origin is the lower corner of the view.
Scale scaleof(int popup) {
  if (popup) {
    double cw, ch;
    vis_charsize(&cw, &ch);
    return {cw, ch, 0, 0};
  }
  return {vis_view.ppux, vis_view.ppuy, vis_view.xmin, vis_view.ymin};
}

// One pixel point; world mode mirrors and turns arc directions.
VisPixPoint topixel(const VisPoint &p, const Scale &s, int popup, int cx, int cy) {
  // Adding 0.5 before the cut to int rounds to the nearest pixel: 2.6 becomes 3.1 and then 3.
  VisPixPoint q{int((p.x - s.ox) * s.sx + 0.5) - cx, int((p.y - s.oy) * s.sy + 0.5) - cy,
                static_cast<unsigned char>(p.kind)};
  if (!popup && vis_view.mirror != 0) {
    // The last pixel is viewh - 1, hence the extra 1: in a view 100 high, row 0 goes to row 99 and
    // back.
    if (vis_view.mirror == 1) q.y = vis_view.viewh - q.y - 1;
    if (vis_view.mirror == 2) q.x = vis_view.vieww - q.x - 1;
    // A reflection reverses the sense of rotation, so kinds 1 and 2 change places; without this a
    // mirrored arc would bulge the wrong way round its centre.
    if (iscentre(p)) q.kind = static_cast<unsigned char>(3 - p.kind);
  }
  return q;
}

// The target area is selected before the polygon is sent, because popup and work area have
// separate pixel origins.
void drawpixels(const std::vector<VisPixPoint> &px, int mode, int color, int rop, int popup) {
  if (popup)
    vis_selpoparea();
  else
    vis_selworkarea();
  vis_pixpolygon(px.data(), int(px.size()), mode, vis_layout.linefx, vis_layout.linefy, color, rop);
}

// World bounding box; an arc centre adds the square of its radius around it.
void boundingbox(const VisPoint *pts, int count, double b[4]) {
  // The limits start inverted, so the first point replaces all four.
  b[0] = b[1] = 1e300;
  b[2] = b[3] = -1e300;
  for (int i = 0; i < count; ++i) {
    const VisPoint &p = pts[i];
    double r = 0;
    if (iscentre(p)) {
      // An arc's radius is the distance from the centre to the point before it; for a centre at
      // index 0 that is the last point of the list. With start (3, 0) and centre (0, 0) the box
      // spans -3 to 3 both ways, which may be more than the arc covers but not less.
      const VisPoint &prev = pts[i > 0 ? i - 1 : count - 1];
      r = vis_hypot(prev.x - p.x, prev.y - p.y);
    }
    b[0] = std::min(b[0], p.x - r);
    b[1] = std::min(b[1], p.y - r);
    b[2] = std::max(b[2], p.x + r);
    b[3] = std::max(b[3], p.y + r);
  }
}

// Boundaries 0 to 3 are lower x, upper x, lower y and upper y, the same order as limit[] and
// cross[] in polydraw. A point on the line counts as inside.
bool inside(const VisPoint &p, int boundary, double g) {
  switch (boundary) {
    case 0: return p.x >= g;
    case 1: return p.x <= g;
    case 2: return p.y >= g;
    default: return p.y <= g;
  }
}

// A kept arc part from a to b about c (kind k): a, the centre or the inner points, b.
void keeparc(double ax, double ay, double bx, double by, const VisPoint &c, int boundary,
             double g) {
  // Both ends are stored as plain corners, with either the centre or the inner points between
  // them, so the result is again a valid point list for the next cut.
  vis_cutptadd(ax, ay, 0);
  // The centre is itself a point that gets converted to pixels, so it may stay just when it lies
  // inside this boundary. Otherwise the arc is replaced by points along it, and the far centre
  // drops out of the list.
  if (inside(c, boundary, g))
    vis_cutptadd(c.x, c.y, c.kind);
  else
    vis_arcpoints(ax, ay, bx, by, c.x, c.y, c.kind == 1 ? 1 : 2);
  vis_cutptadd(bx, by, 0);
}

// Adds the part of edge p-q that lies inside, in the order start, crossing, end. For (0, 0) to
// (10, 10) cut at x <= 4 it stores (0, 0) and (4, 4); an edge wholly outside adds nothing.
void straightedge(const VisPoint &p, const VisPoint &q, int boundary, double g) {
  bool pin = inside(p, boundary, g), qin = inside(q, boundary, g);
  if (pin) vis_cutptadd(p.x, p.y, 0);
  if (pin != qin) {
    double v;
    if (boundary < 2) {
      // For a vertical line x and y are handed over swapped, so the same routine returns the y at
      // which x equals g.
      if (vis_segcross(p.y, p.x, q.y, q.x, g, &v)) vis_cutptadd(g, v, 0);
    } else {
      if (vis_segcross(p.x, p.y, q.x, q.y, g, &v)) vis_cutptadd(v, g, 0);
    }
  }
  if (qin) vis_cutptadd(q.x, q.y, 0);
}

// Cuts the arc from p about c to e. The number of crossings and the sides of the two ends together
// select which parts are kept.
void arcedge(const VisPoint &p, const VisPoint &c, const VisPoint &e, int boundary, double g) {
  double v1 = 0, v2 = 0;
  int n;
  bool xline = boundary < 2;
  // Swapping x and y mirrors the arc, which reverses its direction. That is why the direction flag
  // tests kind 1 here and kind 2 in the other call.
  if (xline)
    n = vis_arccross(p.y, p.x, e.y, e.x, c.y, c.x, c.kind == 1, g, &v1, &v2);
  else
    n = vis_arccross(p.x, p.y, e.x, e.y, c.x, c.y, c.kind == 2, g, &v1, &v2);
  double pf = xline ? p.y : p.x, ef = xline ? e.y : e.x;
  // Two crossings are put in the order that runs from p towards e along the line, since the cases
  // below use v1 as the first and v2 as the second.
  if (n == 2 && ((ef >= pf) != (v1 <= v2))) std::swap(v1, v2);
  // Rebuild a crossing point from its coordinate along the line; the other coordinate is g itself.
  auto px = [&](double v) { return xline ? g : v; };
  auto py = [&](double v) { return xline ? v : g; };
  bool pin = inside(p, boundary, g), ein = inside(e, boundary, g);
  if (pin && ein && n == 0) {
    keeparc(p.x, p.y, e.x, e.y, c, boundary, g);
  } else if (pin && ein && n == 2) {
    // The arc leaves and comes back, so two separate arcs about the same centre remain, and the
    // list joins them by a straight step along the boundary.
    keeparc(p.x, p.y, px(v1), py(v1), c, boundary, g);
    keeparc(px(v2), py(v2), e.x, e.y, c, boundary, g);
  } else if (pin && !ein && n == 1) {
    keeparc(p.x, p.y, px(v1), py(v1), c, boundary, g);
  } else if (!pin && ein && n == 1) {
    keeparc(px(v1), py(v1), e.x, e.y, c, boundary, g);
  } else if (!pin && !ein && n == 2) {
    keeparc(px(v1), py(v1), px(v2), py(v2), c, boundary, g);
  }
}

}  // namespace

// Cuts a figure against one boundary by walking its edges and collecting the kept parts in
// vis_cutlist. Returns -1 when that list reports failure through a negative count, leaving out
// empty; returns 0 otherwise, also when nothing remains. out must not be the vector behind pts,
// since it is cleared before pts is read.
int vis_polycut(std::vector<VisPoint> *out, int *outcount, const VisPoint *pts, int count, int kind,
                int boundary, double value) {
  vis_cutlistreset();
  out->clear();
  *outcount = 0;
  if (count <= 0) return 0;
  // The walk has to begin at a corner, because an arc is handled from the point before its centre.
  // A list that opens with a centre is therefore started at index 1, and the wrap-around picks
  // that centre up at the end.
  const int start = (iscentre(pts[0]) && count >= 2) ? 1 : 0;
  int p = start;
  // The guard bounds the walk at count + 1 rounds even if p does not come back to start.
  for (int guard = 0; guard <= count; ++guard) {
    int q = (p + 1) % count, e = q;
    bool arc = iscentre(pts[q]);
    if (arc) e = (q + 1) % count;
    // An open polyline has no closing edge, so the walk stops as soon as the next end would wrap
    // round to the beginning.
    if (kind == 2 && (e == start || e < p)) break;
    if (arc)
      arcedge(pts[p], pts[q], pts[e], boundary, value);
    else
      straightedge(pts[p], pts[q], boundary, value);
    if (vis_cutlist.count < 0) return -1;
    p = e;
    if (p == start) break;
  }
  std::vector<VisPoint> &l = vis_cutlist.pts;
  int n = vis_cutlist.count;
  // A closed figure comes back to its first point. The repeated last point is dropped, as the
  // closing edge is implied; an open polyline keeps it because there it is a real end.
  if (kind != 2 && n > 1 && std::fabs(l[0].x - l[size_t(n) - 1].x) <= 1e-20 &&
      std::fabs(l[0].y - l[size_t(n) - 1].y) <= 1e-20)
    --n;
  out->assign(l.begin(), l.begin() + n);
  *outcount = n;
  return 0;
}

namespace {

// Converts directly when the points fit the pixel limits, and otherwise cuts the figure in source
// units first and converts the remainder.
void polydraw(const VisPoint *pts, int count, int mode, int color, int rop, int noclip, int popup) {
  const Scale s = scaleof(popup);
  // a view without a usable scale (no zoom yet) shows nothing
  if (!std::isfinite(s.sx) || !std::isfinite(s.sy) || !std::isfinite(s.ox) || !std::isfinite(s.oy))
    return;
  // A point that is no number lies nowhere: such a figure is not drawn (never converted).
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return;
  const int cx = vis_pop.curclipx, cy = vis_pop.curclipbottom;
  const double lo = vis_layout.minc, hi = vis_layout.maxc;
  std::vector<VisPixPoint> px;
  px.reserve(size_t(count));
  bool clip = false;
  for (int i = 0; i < count && !clip; ++i) {
    // The test is made on doubles, before conversion, because an int conversion out of range is
    // undefined. With noclip the limits widen to 2e9, which still fits a 32-bit int; beyond that
    // even a noclip figure is cut.
    double fx = (pts[i].x - s.ox) * s.sx, fy = (pts[i].y - s.oy) * s.sy;
    if (!(fx > lo && fx < hi && fy > lo && fy < hi) &&
        (!noclip || !(std::fabs(fx) < 2e9 && std::fabs(fy) < 2e9)))
      clip = true;
    else
      px.push_back(topixel(pts[i], s, popup, cx, cy));
  }
  if (!clip) {
    drawpixels(px, mode, color, rop, popup);
    return;
  }
  double b[4];
  // The box may be larger than the figure but not smaller, so a miss against the view or the
  // popup's cells is certain and saves the cutting.
  boundingbox(pts, count, b);
  if (!popup) {
    const VisView &v = vis_view;
    if (b[0] > v.xmax || b[2] < v.xmin || b[1] > v.ymax || b[3] < v.ymin) return;
  } else {
    if (b[2] < 0 || b[3] < 0 || b[0] > vis_pop.curcols || b[1] > vis_pop.currows) return;
  }
  // The inverse of the pixel formula gives the limits in source units: with 2 pixels per unit and
  // an offset of 10, pixel 1000 lies at 510.
  const double lox = lo / s.sx + s.ox, hix = hi / s.sx + s.ox;
  const double loy = lo / s.sy + s.oy, hiy = hi / s.sy + s.oy;
  const double limit[4] = {lox, hix, loy, hiy};
  // Boundaries the box does not reach are skipped, so a figure crossing one side costs a single
  // cut.
  const bool cross[4] = {b[0]<lox, b[2]> hix, b[1]<loy, b[3]> hiy};
  std::vector<VisPoint> cur(pts, pts + count), next;
  for (int k = 0; k < 4; ++k) {
    if (!cross[k]) continue;
    int n;
    // Each pass cuts the result of the pass before it. A failed cut or an empty remainder ends the
    // drawing with nothing shown.
    if (vis_polycut(&next, &n, cur.data(), int(cur.size()), mode & 3, k, limit[k]) < 0 || n == 0)
      return;
    cur.swap(next);
  }
  px.clear();
  const int ccx = popup ? cx : 0, ccy = popup ? cy : 0;
  for (const VisPoint &p : cur) px.push_back(topixel(p, s, popup, ccx, ccy));
  // After cutting, an open polyline may shrink to a single point, which has no line to draw.
  if (px.size() >= 2 || (mode & 3) != 2) drawpixels(px, mode, color, rop, popup);
}

}  // namespace

// Null points or fewer than two points draw nothing.
void vis_polydraw(const VisPoint *pts, int count, int mode, int color, int rop, int noclip,
                  int popup) {
  if (!pts || count < 2) return;
  // Drawing is screen output only: without memory for the pixel lists the line is not drawn
  // (the next redraw shows it), and the failure never crosses into the caller.
  try {
    polydraw(pts, count, mode, color, rop, noclip, popup);
  } catch (const std::bad_alloc &) {
  }
}

// --- Dashes
// ---------------------------------------------------------------------------------------

namespace {

// The pieces of an edge d dash lengths long: d rounded up, at least 3 and at most most, made odd
// (the edge starts and ends with a dash); 0 when d is NaN or beyond any count (no dashes).
long long oddpieces(double d, long long most) {
  // Examples: 1.5 gives 3, 4.2 gives 5 and 6.0 gives 7. An odd count makes the first and the last
  // piece both even-numbered, so the two ends of an edge are treated alike.
  d = std::ceil(d);
  // The negated comparison also catches NaN, and it runs before the cast, which would be undefined
  // for such values.
  if (!(d < 1e18)) return 0;
  long long n = d < 3 ? 3 : d > double(most) ? most : static_cast<long long>(d);
  return n % 2 == 0 ? n + 1 : n;
}

}  // namespace

// Dividing dx by the aspect brings columns to the same measure as rows, so dashes keep one length
// in both directions. A length of 10 with dashes of 3 gives 3.33, then 4, then 5 pieces.
long long vis_dashpieces(double dx, double dy, double aspect, double length) {
  return oddpieces(vis_hypot(dx / aspect, dy) / length, std::numeric_limits<long long>::max());
}

namespace {

struct DashCtx {
  int mode, color, rop, noclip, popup;
  double aspect;
};

// Popup parts go to vis_polydraw directly, since the vis_drawline pair works in world units.
void dashline(const DashCtx &c, double x1, double y1, double x2, double y2) {
  if (c.popup) {
    VisPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
    vis_polydraw(p, 2, 2, c.color, c.rop, c.noclip, 1);
  } else if (c.noclip) {
    vis_drawlineu(x1, y1, x2, y2, c.color, c.rop);
  } else {
    vis_drawline(x1, y1, x2, y2, c.color, c.rop);
  }
}

// Draws the parts of piece i of n (parameter range s..f, step t) by the style table; emit(a, b)
// draws the part from parameter a to b.
template <class Emit>
void dashpiece(long long i, long long n, double s, double f, double t, int style, bool negative,
               Emit emit) {
  // Bit 0 is the parity of the piece, bit 1 the sign of the ratio and bits 2-3 the style, so one
  // switch covers the combinations. Dashed with a positive ratio gives 4 for even pieces, which
  // are drawn, and 5 for odd ones, which fall to default and stay gaps.
  int v = (i & 1) + (negative ? 2 : 0) + style;
  bool first = i == 0, last = i == n - 1;
  switch (v) {
    case 4:
    case 12: emit(s, f); break;
    // The dash grows by t into the gaps on both sides, except at the ends of the edge, where it
    // would stick out beyond them.
    case 6: emit(first ? s : s - t, last ? f : f + t); break;
    case 9:
    case 13: emit(s + t, f - t); break;
    case 14: emit(first ? s : s + t, last ? f : f - t); break;
    case 11:
    case 15:
      // Two short marks, one at each end of the piece, with a space between them as long as t is
      // under half a piece.
      emit(s, s + t);
      emit(f - t, f);
      break;
    default: break;
  }
}

// Parameter of boundary k of n pieces in 0..1 (half pieces first and last).
double bound(long long k, long long n) {
  if (k <= 0) return 0;
  if (k >= n) return 1;
  // With n = 5 the boundaries are 0, 0.125, 0.375, 0.625, 0.875 and 1: the end pieces are half as
  // long as the others, so the halves of two edges meeting at a corner add up to about one piece.
  return (double(k) - 0.5) / double(n - 1);
}

}  // namespace

// Narrows the parameter range 0..1 of the edge against the view, one axis at a time, and turns
// what is left into piece numbers. *k0 and *k1 are not written when the edge misses the view.
int vis_dashview(double x, double y, double dx, double dy, long long n, long long *k0,
                 long long *k1) {
  double u0 = 0, u1 = 1;
  const double lo[2] = {vis_view.xmin, vis_view.ymin}, hi[2] = {vis_view.xmax, vis_view.ymax};
  const double p[2] = {x, y}, d[2] = {dx, dy};
  for (int a = 0; a < 2; ++a) {
    // An edge parallel to an axis has no crossing to divide for: it lies within the limits on that
    // axis for its whole length or not at all.
    if (d[a] == 0) {
      if (!(p[a] >= lo[a] && p[a] <= hi[a])) return 0;
      continue;
    }
    double ta = (lo[a] - p[a]) / d[a], tb = (hi[a] - p[a]) / d[a];
    // An edge running towards smaller coordinates meets the upper limit first, so the two
    // parameters are put in order.
    if (ta > tb) std::swap(ta, tb);
    u0 = std::max(u0, ta);
    u1 = std::min(u1, tb);
  }
  if (!(u0 <= u1)) return 0;
  // Inner pieces are 1 / (n - 1) long. The range is widened on both sides because pieces are
  // shifted by a half and dashes can reach into their neighbours: for n = 101 and 0.4 to 0.5 it is
  // 39 to 51, while the edge part itself lies in pieces 40 to 50.
  double span = double(n - 1);
  *k0 = std::max(0LL, static_cast<long long>(std::floor(u0 * span)) - 1);
  *k1 = std::min(n, static_cast<long long>(std::ceil(u1 * span)) + 2);
  return *k0 < *k1;
}

// Draws the outline in dashes, edge by edge; a fill requested in the mode is not drawn on this
// path. The pattern starts anew at each corner.
void vis_dashdraw(const VisPoint *pts, int count, int mode, int color, int rop, int noclip,
                  int popup) {
  if (!pts || count < 2) return;
  double len = popup ? vis_svc.popdashlen : vis_svc.dashlen;
  double r = popup ? vis_svc.popdashratio : vis_svc.dashratio;
  // The ratio must stay below one half in size: t is taken off both ends of a piece, and at one
  // half nothing would be left between them.
  if (len <= 1e-20 || r <= -0.5 || r >= 0.5) return;
  bool negative = r < 0;
  r = std::fabs(r);
  double a = 1;
  if (popup) {
    double cw, ch;
    vis_charsize(&cw, &ch);
    // Cells are usually taller than wide, so a is the cell's height over its width; outside popups
    // it stays 1.
    if (cw > 0) a = ch / cw;
  }
  const int style = mode & 0xC;
  const DashCtx c{mode, color, rop, noclip, popup, a};
  const bool open = (mode & 3) == 2;
  for (int i = 0; i < count; ++i) {
    // A centre is used up together with the corner before it and starts no edge of its own.
    if (iscentre(pts[i])) continue;
    int q = (i + 1) % count;
    // A wrapped index marks the closing edge, which an open polyline lacks.
    if (open && q <= i) break;
    const VisPoint &p = pts[i];
    if (!iscentre(pts[q])) {
      const VisPoint &e = pts[q];
      double dx = e.x - p.x, dy = e.y - p.y;
      long long n = vis_dashpieces(dx, dy, a, len), k0 = 0, k1 = n;
      if (n == 0 || (!popup && !vis_dashview(p.x, p.y, dx, dy, n, &k0, &k1))) continue;
      // Pieces of less than a quarter pixel run together into a line: drawn so, the work stays
      // bounded by the window's pixels however long the edge.
      if (!popup && !(vis_hypot(dx * vis_view.ppux, dy * vis_view.ppuy) / double(n - 1) >= 0.25)) {
        dashline(c, p.x, p.y, e.x, e.y);
        continue;
      }
      // t is the ratio as a share of one inner piece. With ratio 0.25 and n = 5 a piece is 0.25
      // long and t is 0.0625, so a dot in piece 1 runs from 0.1875 to 0.3125.
      double t = r / double(n - 1);
      for (long long k = k0; k < k1; ++k) {
        dashpiece(k, n, bound(k, n), bound(k + 1, n), t, style, negative, [&](double u, double w) {
          dashline(c, p.x + dx * u, p.y + dy * u, p.x + dx * w, p.y + dy * w);
        });
      }
      continue;
    }
    const VisPoint &cc = pts[q];
    int ei = (q + 1) % count;
    if (open && ei <= i) break;
    const VisPoint &e = pts[ei];
    // x is measured in row units, so that the arc is a true circle while radius and angles are
    // computed; at() multiplies by a again on the way back.
    double ux = (p.x - cc.x) / a, uy = p.y - cc.y;
    double rad = vis_hypot(ux, uy);
    if (rad <= 0.01) continue;
    double a0 = std::atan2(uy, ux), a1 = std::atan2(e.y - cc.y, (e.x - cc.x) / a);
    // atan2 jumps at half a turn, so one full turn is added to make a counter-clockwise sweep
    // positive and a clockwise one negative. From 3.0 to -3.0 counter-clockwise the end becomes
    // 3.283 and the sweep 0.283.
    if (cc.kind == 1 && a1 < a0) a1 += 2 * M_PI;
    if (cc.kind == 2 && a0 < a1) a0 += 2 * M_PI;
    double sweep = a1 - a0;
    // An arc far larger than the window is drawn in longer dashes (at most kArcPieces).
    const int n = int(oddpieces(std::fabs(sweep) / len * rad, kArcPieces));
    if (n == 0) continue;
    double t = r / (n - 1);
    auto at = [&](double u, double *x, double *y) {
      double ang = a0 + sweep * u;
      *x = cc.x + a * rad * std::cos(ang);
      *y = cc.y + rad * std::sin(ang);
    };
    for (int k = 0; k < n; ++k) {
      dashpiece(k, n, bound(k, n), bound(k + 1, n), t, style, negative, [&](double u, double w) {
        double xs, ys, xe, ye;
        at(u, &xs, &ys);
        at(w, &xe, &ye);
        if (popup) {
          VisPoint pp[3] = {{float(xs), float(ys), 0}, cc, {float(xe), float(ye), 0}};
          vis_polydraw(pp, 3, 2, color, rop, noclip, 1);
        } else if (noclip) {
          vis_drawarcu(xs, ys, cc.x, cc.y, xe, ye, cc.kind == 2, color, rop);
        } else {
          vis_drawarc(xs, ys, cc.x, cc.y, xe, ye, cc.kind == 2, color, rop);
        }
      });
    }
  }
}

// --- Wrappers ------------------------------------------------------------------------------------

namespace {
// Coordinates are narrowed to float here, as VisPoint stores them so.
void line(double x1, double y1, double x2, double y2, int color, int rop, int noclip) {
  VisPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
  vis_polydraw(p, 2, 2, color, rop, noclip, 0);
}
// A circle is two counter-clockwise half arcs, the second starting at the point mirrored through
// the centre: start (5, 2) about (2, 2) gives (-1, 2). The mode goes straight to vis_polydraw, so
// its dash bits do not lead to vis_dashdraw.
void circle(double x, double y, double xc, double yc, int mode, int color, int rop, int noclip) {
  VisPoint p[4] = {{float(x), float(y), 0},
                   {float(xc), float(yc), 1},
                   {float(2 * xc - x), float(2 * yc - y), 0},
                   {float(xc), float(yc), 1}};
  vis_polydraw(p, 4, mode, color, rop, noclip, 0);
}
void arc(double xs, double ys, double xc, double yc, double xe, double ye, int cw, int color,
         int rop, int noclip) {
  VisPoint p[3] = {
      {float(xs), float(ys), 0}, {float(xc), float(yc), cw ? 2 : 1}, {float(xe), float(ye), 0}};
  vis_polydraw(p, 3, 2, color, rop, noclip, 0);
}
// The dash bits choose the path: with either of them set the figure goes to vis_dashdraw,
// otherwise to vis_polydraw.
void poly(const VisPoint *pts, int count, int mode, int color, int rop, int noclip, int popup) {
  if (mode & 0xC)
    vis_dashdraw(pts, count, mode, color, rop, noclip, popup);
  else
    vis_polydraw(pts, count, mode, color, rop, noclip, popup);
}
}  // namespace

void vis_drawline(double x1, double y1, double x2, double y2, int color, int rop) {
  VisRecScope rec_("drawline", {x1, y1, x2, y2, double(color), double(rop)});
  line(x1, y1, x2, y2, color, rop, 0);
}
void vis_drawlineu(double x1, double y1, double x2, double y2, int color, int rop) {
  VisRecScope rec_("drawlineu", {x1, y1, x2, y2, double(color), double(rop)});
  line(x1, y1, x2, y2, color, rop, 1);
}
void vis_drawcircle(double x, double y, double xc, double yc, int color, int rop) {
  VisRecScope rec_("drawcircle", {x, y, xc, yc, double(color), double(rop)});
  circle(x, y, xc, yc, 0, color, rop, 0);
}
void vis_drawcircleu(double x, double y, double xc, double yc, int color, int rop) {
  VisRecScope rec_("drawcircleu", {x, y, xc, yc, double(color), double(rop)});
  circle(x, y, xc, yc, 0, color, rop, 1);
}
void vis_fillcircle(double x, double y, double xc, double yc, int color, int rop) {
  VisRecScope rec_("fillcircle", {x, y, xc, yc, double(color), double(rop)});
  circle(x, y, xc, yc, 1, color, rop, 0);
}
void vis_fillcircleu(double x, double y, double xc, double yc, int color, int rop) {
  VisRecScope rec_("fillcircleu", {x, y, xc, yc, double(color), double(rop)});
  circle(x, y, xc, yc, 1, color, rop, 1);
}
void vis_drawcirclemode(double x, double y, double xc, double yc, int mode, int color, int rop) {
  VisRecScope rec_("drawcirclemode", {x, y, xc, yc, double(mode), double(color), double(rop)});
  circle(x, y, xc, yc, mode, color, rop, 0);
}
void vis_drawcirclemodeu(double x, double y, double xc, double yc, int mode, int color, int rop) {
  VisRecScope rec_("drawcirclemodeu", {x, y, xc, yc, double(mode), double(color), double(rop)});
  circle(x, y, xc, yc, mode, color, rop, 1);
}
void vis_drawarc(double xs, double ys, double xc, double yc, double xe, double ye, int clockwise,
                 int color, int rop) {
  VisRecScope rec_("drawarc",
                   {xs, ys, xc, yc, xe, ye, double(clockwise), double(color), double(rop)});
  arc(xs, ys, xc, yc, xe, ye, clockwise, color, rop, 0);
}
void vis_drawarcu(double xs, double ys, double xc, double yc, double xe, double ye, int clockwise,
                  int color, int rop) {
  VisRecScope rec_("drawarcu",
                   {xs, ys, xc, yc, xe, ye, double(clockwise), double(color), double(rop)});
  arc(xs, ys, xc, yc, xe, ye, clockwise, color, rop, 1);
}

void vis_drawrect(double x1, double y1, double x2, double y2, int mode, int color, int rop) {
  VisRecScope rec_("drawrect", {x1, y1, x2, y2, double(mode), double(color), double(rop)});
  VisPoint p[4] = {{float(x1), float(y1), 0},
                   {float(x2), float(y1), 0},
                   {float(x2), float(y2), 0},
                   {float(x1), float(y2), 0}};
  poly(p, 4, mode, color, rop, 0, 0);
}

// Corners may be given in either order. The points run counter-clockwise, with a corner arc stored
// as start, centre, end. In the 12-point form the last arc ends at the first point, so the list
// needs a closed figure mode.
std::vector<VisPoint> vis_roundrectpoints(double x1, double y1, double x2, double y2,
                                          double radius) {
  double xl = std::min(x1, x2), xh = std::max(x1, x2), yl = std::min(y1, y2), yh = std::max(y1, y2);
  auto pt = [](double x, double y, int k) { return VisPoint{float(x), float(y), k}; };
  if (radius <= 0) return {pt(xl, yl, 0), pt(xh, yl, 0), pt(xh, yh, 0), pt(xl, yh, 0)};
  double w = xh - xl, h = yh - yl, r = radius;
  // When the radius reaches half a side, the two short ends become half circles with half the
  // shorter side as radius. A 4 by 10 rectangle with radius 3 gets g = 2 and centres 2 from the
  // bottom and the top.
  if (2 * r >= w || 2 * r >= h) {
    if (w < h) {
      double g = w / 2;
      return {pt(xl, yl + g, 0), pt(xl + g, yl + g, 1), pt(xh, yl + g, 0),
              pt(xh, yh - g, 0), pt(xl + g, yh - g, 1), pt(xl, yh - g, 0)};
    }
    double g = h / 2;
    return {pt(xl + g, yh, 0), pt(xl + g, yl + g, 1), pt(xl + g, yl, 0),
            pt(xh - g, yl, 0), pt(xh - g, yl + g, 1), pt(xh - g, yh, 0)};
  }
  return {pt(xl + r, yl, 0), pt(xh - r, yl, 0), pt(xh - r, yl + r, 1),
          pt(xh, yl + r, 0), pt(xh, yh - r, 0), pt(xh - r, yh - r, 1),
          pt(xh - r, yh, 0), pt(xl + r, yh, 0), pt(xl + r, yh - r, 1),
          pt(xl, yh - r, 0), pt(xl, yl + r, 0), pt(xl + r, yl + r, 1)};
}

void vis_drawroundrect(double x1, double y1, double x2, double y2, double radius, int mode,
                       int color, int rop) {
  VisRecScope rec_("drawroundrect",
                   {x1, y1, x2, y2, radius, double(mode), double(color), double(rop)});
  // Without a radius the call is passed on to vis_drawrect, which opens its own VisRecScope inside
  // this one.
  if (radius <= 0) {
    vis_drawrect(x1, y1, x2, y2, mode, color, rop);
    return;
  }
  std::vector<VisPoint> p = vis_roundrectpoints(x1, y1, x2, y2, radius);
  poly(p.data(), int(p.size()), mode, color, rop, 0, 0);
}

void vis_drawpoly(const VisPoint *pts, int count, int mode, int color, int rop) {
  VisRecScope rec_("drawpoly", {double(mode), double(color), double(rop)}, pts, count);
  poly(pts, count, mode, color, rop, 0, 0);
}
void vis_drawpolyu(const VisPoint *pts, int count, int mode, int color, int rop) {
  VisRecScope rec_("drawpolyu", {double(mode), double(color), double(rop)}, pts, count);
  poly(pts, count, mode, color, rop, 1, 0);
}

// Takes rows counted from the top and turns them to count from the bottom, writing into the
// caller's array. Passing the same array again without refilling it flips the figure back.
void vis_popdrawpoly(VisPoint *pts, int count, int mode, int color, int rop) {
  VisRecScope rec_("popdrawpoly", {double(mode), double(color), double(rop)}, pts, count);
  double h = vis_pop.cur == 0 ? vis_layout.workrows : vis_pop.currows;
  if (vis_pop.currows <= 0) return;
  for (int i = 0; i < count; ++i) {
    // With h = 20, row 5 becomes 15. The flip is a reflection, so arc directions are exchanged as
    // well.
    pts[i].y = float(h - pts[i].y);
    if (iscentre(pts[i])) pts[i].kind = 3 - pts[i].kind;
  }
  poly(pts, count, mode, color, rop, 0, 1);
}

// --- Popup frame and fields
// ------------------------------------------------------------------------

void vis_pixframe(int top, int rop, int color, int left, int bottom, int right) {
  vis_pixline(left, right, bottom, bottom, color, rop);
  vis_pixline(right, right, bottom, top, color, rop);
  vis_pixline(right, left, top, top, color, rop);
  vis_pixline(left, left, top, bottom, color, rop);
}

namespace {
// The fractions of the last vis_popshow call. They are clamped to 0..1 there, so the starting -1
// makes the first call count as moved.
double lastshow[4] = {-1, -1, -1, -1};

// Pixel rectangle of cells x1..x2, rows y1..y2 (rows from the top) in the current area.
void cellrect(double x1, double y1, double x2, double y2, int *l, int *b, int *r, int *t) {
  double cw, ch;
  vis_charsize(&cw, &ch);
  double rows = vis_pop.currows;
  *l = int(x1 * cw + 0.5) - vis_pop.curclipx;
  *r = int(x2 * cw + 0.5) - vis_pop.curclipx;
  *b = int((rows - y2) * ch + 0.5) - vis_pop.curclipbottom;
  *t = int((rows - y1) * ch + 0.5) - vis_pop.curclipbottom;
}

int framecolor() {
  int panel = vis_frameform.param[11];
  return (panel == 15 || vis_darkest() != 0) ? 0 : 15;
}
}  // namespace

// Opens the panel at the given fractions of the area, or draws it again. Needs the fractions
// stored before vis_poplayout and reads area[0] after it.
void vis_popshow(double fx1, double fy1, double fx2, double fy2) {
  VisPopState &p = vis_pop;
  fx1 = std::clamp(fx1, 0.0, 1.0), fy1 = std::clamp(fy1, 0.0, 1.0);
  // The lower limit is the first corner, so the second cannot fall below it and the rectangle is
  // not inverted.
  fx2 = std::clamp(fx2, fx1, 1.0), fy2 = std::clamp(fy2, fy1, 1.0);
  bool moved = fx1 != lastshow[0] || fy1 != lastshow[1] || fx2 != lastshow[2] || fy2 != lastshow[3];
  p.fl = fx1, p.fb = fy1, p.fr = fx2, p.ft = fy2;
  vis_poplayout();
  vis_selworkarea();
  const VisPopArea &a = p.area[0];
  const VisRect &w = vis_layout.g.work;
  // Both rectangles share one origin, so subtracting the work area's corner gives positions
  // relative to it.
  int l = a.left - w.left, b = a.bottom - w.bottom, r = a.right - w.left, t = a.top - w.bottom;
  // A panel that moves first puts back what it covered. Saving the new place before that could
  // store pixels of the old panel as background.
  if (p.saveslot >= 0 && moved) {
    vis_restorepixels(p.saveslot);
    vis_freepixels(p.saveslot);
    p.saveslot = -1;
  }
  // Saving has to come before the fill below. An unmoved panel that still holds a slot keeps it,
  // since its place now shows the panel itself.
  if (p.saveslot < 0) {
    vis_savepixels(l, b, r, t, &p.saveslot);
    if (moved) vis_backbuffer(1);
  }
  lastshow[0] = fx1, lastshow[1] = fy1, lastshow[2] = fx2, lastshow[3] = fy2;
  int panel = vis_frameform.param[11], frame = vis_frameform.param[12];
  if (vis_frameform.style) {
    vis_fillpixrect(l, b, r, t, panel, 0);
    vis_pixframe(t, 0, 16, l, b, r);
    vis_pixframe(t - 1, 0, frame, l + 1, b + 1, r - 1);
    vis_pixframe(t - 2, 0, frame, l + 2, b + 2, r - 2);
  } else {
    vis_fillpixrect(l + 1, b + 1, r - 1, t - 1, panel, 0);
    vis_pixframe(t, 0, frame, l, b, r);
  }
  p.open = 1;
  p.covered = 1;
  p.areadirty = 1;
  vis_choiceclr();
  vis_popsetarea(0);
}

void vis_popcolbar(double x1, double y1, double x2, double y2, int code) {
  bool selected = code < 0;
  // A selected field is passed as the complement, not the negative, so that code 0 can be selected
  // too: it arrives as -1, and 7 arrives as -8.
  if (selected) code = ~code;
  // Bits 0-19 hold the colour and bits 20-21 the style, so 0x300005 is style 3 in colour 5.
  int style = (code >> 20) & 3, color = code & 0xFFFFF;
  int l, b, r, t;
  cellrect(x1, y1, x2, y2, &l, &b, &r, &t);
  vis_selpoparea();
  int w = r - l, h = t - b;
  switch (style) {
    case 0: vis_fillpixrect(l, b, r, t, color, 0); break;
    case 1:
      vis_fillpixrect(l, b, r, t, 0, 0);
      vis_pixframe(t - h / 4, 0, color, l + w / 4, b + h / 4, r - w / 4);
      break;
    case 2: {
      vis_fillpixrect(l, b, r, t, 0, 0);
      int il = l + w / 4, ib = b + h / 4, ir = r - w / 4, it = t - h / 4;
      // Marks an eighth of the field long, rounded: a width of 32 gives 36 / 8 = 4.
      int ex = (w + 4) / 8, ey = (h + 4) / 8;
      // Each row holds a corner of the inner rectangle and the two directions that lead from it
      // inwards along its sides.
      const int corners[4][4] = {
          {il, ib, 1, 1}, {ir, ib, -1, 1}, {ir, it, -1, -1}, {il, it, 1, -1}};
      for (const auto &c : corners) {
        VisPixPoint pp[3] = {
            {c[0] + c[2] * ex, c[1], 0}, {c[0], c[1], 0}, {c[0], c[1] + c[3] * ey, 0}};
        vis_pixpolygon(pp, 3, VIS_FIG_POLYLINE, 1000, 1000, color, 0);
      }
      break;
    }
    default: {
      vis_fillpixrect(l, b, r, t, 0, 0);
      VisPixPoint pp[4] = {{l, b, 0}, {r, b, 0}, {r, t, 0}, {l, t, 0}};
      // The pattern moves from bits 24-28 of the code to bits 4-8 of the mode, where the drawing
      // calls expect it; 3 asks for an area with outline.
      int mode = 3 | (((code >> 24) & 31) << 4);
      vis_pixpolygon(pp, 4, mode, 1000, 1000, color, 3);
    }
  }
  vis_pixframe(t, 0, framecolor(), l, b, r);
  if (selected) {
    bool light = style == 0 ? (color == 3 || color == 7 || (color >= 10 && color <= 15))
                            : (code & 0x20) != 0;
    int cc = light ? 0 : 15;
    // The cross stays one pixel inside the frame drawn just before, so it does not overwrite it.
    vis_pixline(l + 1, r - 1, b + 1, t - 1, cc, 0);
    vis_pixline(l + 1, r - 1, t - 1, b + 1, cc, 0);
  }
}

// Uses the same cell rectangle for drawing and for vis_tbbutton, so the field seen and the one
// handed over agree. The result is that of vis_tbbutton.
int vis_popcolchoice(double x1, double y1, double x2, double y2, int code, const char *command) {
  vis_popcolbar(x1, y1, x2, y2, code);
  int l, b, r, t;
  cellrect(x1, y1, x2, y2, &l, &b, &r, &t);
  return vis_tbbutton(command, l, b, r, t);
}

int vis_poptextchoice(double x, double y, const char *text, const char *command) {
  // This command passes straight through with an empty rectangle and draws no text.
  if (command && std::string(command) == "?tooltip?") return vis_tbbutton(command, 0, 0, 0, 0);
  int fg = vis_frameform.style ? 21 : vis_frameform.param[10];
  int bg = vis_frameform.style ? 20 : vis_frameform.param[11];
  vis_popdrawtext(y, x, text, fg, bg);
  // The width counts one cell per byte of the text; a null text has width 0.
  double len = text ? double(std::string(text).size()) : 0;
  int l, b, r, t;
  cellrect(x, y, x + len, y + 1, &l, &b, &r, &t);
  if (vis_frameform.style) vis_pixframe(t, 0, 16, l - 1, b - 1, r);
  return vis_tbbutton(command, l, b, r - 1, t - 1);
}

// A negative colour selects the default from framecolor(), the one vis_popcolbar uses for its
// border.
void vis_popframe(double x1, double y1, double x2, double y2, int color) {
  int l, b, r, t;
  cellrect(x1, y1, x2, y2, &l, &b, &r, &t);
  vis_selpoparea();
  vis_pixframe(t, 0, color < 0 ? framecolor() : color, l, b, r);
}
