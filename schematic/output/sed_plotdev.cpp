// The drawing device: mapping, pens, point lists and the bitmap back end (the printer back end
// is the print layer's).
#include "sed_plotdev.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "plq_print.h"
#include "sed_plotbmp.h"
#include "vis_display.h"

namespace {

SedDev g_dev;

constexpr int kLimit = 1 << 29;             // device coordinates are clamped to +-kLimit
constexpr double kImageLimit = 2147483647;  // bytes of one bitmap (int range, Qt's limit)
constexpr int64_t kWalkRadius = 65536;      // beyond: arcs as chords
constexpr int kChords = 512;

struct Pix {
  int64_t x, y;
};

int topix(double v, double f) {
  double r = std::floor(v * f + 0.5);
  if (!(r == r)) return 0;
  return static_cast<int>(std::clamp(r, double(-kLimit), double(kLimit)));
}

bool black(uint32_t rgb) {
  int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
  return (299 * r + 587 * g + 114 * b) / 1000 < 128;
}

// ---- Bitmap back end ---------------------------------------------------------------------------

void setpix(int64_t x, int64_t y, uint32_t c) {
  SedDev &d = g_dev;
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) return;
  if (d.mono) {
    unsigned char m = static_cast<unsigned char>(0x80 >> (x & 7));
    unsigned char &b = d.bits[size_t(y) * size_t(d.stride) + size_t(x >> 3)];
    if (black(c))
      b |= m;
    else if (!d.merge)
      b &= static_cast<unsigned char>(~m);
    return;
  }
  uint32_t &p = d.rgb[size_t(y) * size_t(d.width) + size_t(x)];
  p = d.merge ? p | c | 0xFF000000u : c | 0xFF000000u;
}

// A square of w pixels whose top left is (x - (w - 1) / 2, y - (w - 1) / 2), clipped.
void stamp(int64_t x, int64_t y, int w, uint32_t c) {
  if (w <= 1) {
    setpix(x, y, c);
    return;
  }
  SedDev &d = g_dev;
  int64_t ax = std::max<int64_t>(x - (w - 1) / 2, 0), ay = std::max<int64_t>(y - (w - 1) / 2, 0);
  int64_t bx = std::min<int64_t>(x + w / 2, d.width - 1),
          by = std::min<int64_t>(y + w / 2, d.height - 1);
  for (int64_t yy = ay; yy <= by; ++yy)
    for (int64_t xx = ax; xx <= bx; ++xx) setpix(xx, yy, c);
}

// Clips the segment to the bitmap widened by m pixels (Liang-Barsky); false when nothing is left.
bool clipseg(double &x0, double &y0, double &x1, double &y1, double m) {
  const SedDev &d = g_dev;
  double lo[2] = {-m, -m}, hi[2] = {d.width - 1 + m, d.height - 1 + m};
  double t0 = 0, t1 = 1, p[2] = {x0, y0}, q[2] = {x1 - x0, y1 - y0};
  for (int k = 0; k < 2; ++k) {
    if (q[k] == 0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - p[k]) / q[k], b = (hi[k] - p[k]) / q[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a), t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  double sx = x0, sy = y0;
  x0 = sx + t0 * q[0], y0 = sy + t0 * q[1], x1 = sx + t1 * q[0], y1 = sy + t1 * q[1];
  return true;
}

// A line with both end pixels (Bresenham), each pixel stamped with the pen width.
void bmpline(int64_t ax, int64_t ay, int64_t bx, int64_t by, int w, uint32_t c) {
  const SedDev &d = g_dev;
  const int64_t m = w + 2;
  auto outside = [&](int64_t x, int64_t y) {
    return x < -m || y < -m || x > d.width + m || y > d.height + m;
  };
  if (outside(ax, ay) || outside(bx, by)) {
    double x0 = double(ax), y0 = double(ay), x1 = double(bx), y1 = double(by);
    if (!clipseg(x0, y0, x1, y1, double(m))) return;
    ax = std::llround(x0), ay = std::llround(y0), bx = std::llround(x1), by = std::llround(y1);
  }
  int64_t dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
  int64_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1, err = dx + dy;
  for (;;) {
    stamp(ax, ay, w, c);
    if (ax == bx && ay == by) break;
    int64_t e2 = 2 * err;
    if (e2 >= dy) err += dy, ax += sx;
    if (e2 <= dx) err += dx, ay += sy;
  }
}

// Winding-rule fill of a polygon: pixel (x, y) is inside when its centre is.
void bmppolygon(const Pix *p, int n, uint32_t c) {
  const SedDev &d = g_dev;
  int64_t ylo = INT64_MAX, yhi = INT64_MIN;
  for (int i = 0; i < n; ++i) ylo = std::min(ylo, p[i].y), yhi = std::max(yhi, p[i].y);
  ylo = std::max<int64_t>(ylo, 0), yhi = std::min<int64_t>(yhi, d.height - 1);
  std::vector<std::pair<double, int>> xs;
  for (int64_t y = ylo; y <= yhi; ++y) {
    double yc = double(y) + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const Pix &a = p[i], &b = p[(i + 1) % n];
      if (a.y == b.y) continue;
      int dir = a.y < b.y ? 1 : -1;
      double ya = double(std::min(a.y, b.y)), yb = double(std::max(a.y, b.y));
      if (yc < ya || yc >= yb) continue;
      double x = double(a.x) + (yc - double(a.y)) * double(b.x - a.x) / double(b.y - a.y);
      xs.emplace_back(x, dir);
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      wind += xs[k].second;
      if (wind == 0) continue;
      // Pixels whose centre lies in [xs[k], xs[k + 1]).
      double from = std::ceil(xs[k].first - 0.5), to = std::ceil(xs[k + 1].first - 0.5) - 1;
      from = std::max(from, 0.0), to = std::min(to, double(d.width - 1));
      for (int64_t x = int64_t(from); x <= int64_t(to); ++x) setpix(x, y, c);
    }
  }
}

// ---- Primitives of both back ends ------------------------------------------------------------

void line(const Pix &a, const Pix &b, int w) {
  SedDev &d = g_dev;
  if (d.mode == SED_DEV_PRINTER)
    plq_printline(int(a.x), int(a.y), int(b.x), int(b.y), d.colour, w);
  else if (d.mode == SED_DEV_BITMAP)
    bmpline(a.x, a.y, b.x, b.y, w, d.colour);
}

void pixel(const Pix &a) {
  SedDev &d = g_dev;
  if (d.mode == SED_DEV_PRINTER)
    plq_printpixel(int(a.x), int(a.y), d.colour);
  else if (d.mode == SED_DEV_BITMAP)
    setpix(a.x, a.y, d.colour);
}

// A polygon with the colour's pen and brush: a one-pixel pen adds the outline.
void polygon(const Pix *p, int n) {
  SedDev &d = g_dev;
  if (d.mode == SED_DEV_PRINTER) {
    std::vector<int> xy;
    for (int i = 0; i < n; ++i) xy.push_back(int(p[i].x)), xy.push_back(int(p[i].y));
    plq_printpolygon(xy.data(), n, d.colour, d.penwidth <= 1);
    return;
  }
  if (d.mode != SED_DEV_BITMAP) return;
  bmppolygon(p, n, d.colour);
  if (d.penwidth <= 1)
    for (int i = 0; i < n; ++i)
      bmpline(p[i].x, p[i].y, p[(i + 1) % n].x, p[(i + 1) % n].y, 1, d.colour);
}

// ---- Arcs --------------------------------------------------------------------------------------

// Angle in the frame whose second axis points up (device y down).
double angle(double x, double y) { return std::atan2(-y, x); }

double norm(double a) {
  while (a > M_PI) a -= 2 * M_PI;
  while (a <= -M_PI) a += 2 * M_PI;
  return a;
}

// The sweep from start to end in the sense (ccw: growing angle), in (0, 2 pi].
double sweep(const Pix &s, const Pix &e, const Pix &c, bool ccw) {
  double a0 = angle(double(s.x - c.x), double(s.y - c.y));
  double a1 = angle(double(e.x - c.x), double(e.y - c.y));
  double sw = ccw ? a1 - a0 : a0 - a1;
  while (sw <= 1e-12) sw += 2 * M_PI;
  while (sw > 2 * M_PI) sw -= 2 * M_PI;
  return sw;
}

void arcchords(const Pix &s, const Pix &e, const Pix &c, bool ccw, int w) {
  double r = std::hypot(double(s.x - c.x), double(s.y - c.y));
  double a0 = angle(double(s.x - c.x), double(s.y - c.y)), sw = sweep(s, e, c, ccw);
  Pix prev = s;
  for (int k = 1; k <= kChords; ++k) {
    double a = a0 + (ccw ? 1 : -1) * sw * k / kChords;
    Pix p = k == kChords
                ? e
                : Pix{c.x + std::llround(r * std::cos(a)), c.y - std::llround(r * std::sin(a))};
    line(prev, p, w);
    prev = p;
  }
}

// The pixel walk of an arc from s in the sense towards e around c.
void arcwalk(const Pix &s, const Pix &e, const Pix &c, bool ccw, int w) {
  const int64_t dx = s.x - c.x, dy = s.y - c.y;
  if (std::llabs(dx) + std::llabs(dy) > kWalkRadius) {
    arcchords(s, e, c, ccw, w);
    return;
  }
  const int64_t r2 = dx * dx + dy * dy, bound = 8 * (std::llabs(dx) + std::llabs(dy));
  const double total = sweep(s, e, c, ccw);
  double gone = 0, prev = angle(double(dx), double(dy));
  Pix p = s;
  line(p, p, w);
  for (int64_t step = 0; step < bound; ++step) {
    Pix best{};
    int64_t bestd = INT64_MAX, bestt = 0;
    for (int ny = -1; ny <= 1; ++ny)
      for (int nx = -1; nx <= 1; ++nx) {
        if (!nx && !ny) continue;
        // Progress in the sense: the cross product in the upward frame.
        int64_t t = (p.x - c.x) * -ny - -(p.y - c.y) * nx;
        if (!ccw) t = -t;
        if (t <= 0) continue;
        int64_t qx = p.x + nx - c.x, qy = p.y + ny - c.y;
        int64_t dd = std::llabs(qx * qx + qy * qy - r2);
        if (dd < bestd || (dd == bestd && t > bestt))
          best = {p.x + nx, p.y + ny}, bestd = dd, bestt = t;
      }
    if (bestd == INT64_MAX) break;
    double a = angle(double(best.x - c.x), double(best.y - c.y));
    gone += ccw ? norm(a - prev) : -norm(a - prev);
    prev = a;
    if (gone > total + 1e-9) break;
    p = best;
    line(p, p, w);
  }
}

// ---- Point lists -------------------------------------------------------------------------------

Pix devpoint(const GeoPoint &g) {
  const SedDev &d = g_dev;
  double x = g.x + d.ox, y = g.y + d.oy;
  int first, second;
  if (d.rotated)
    first = topix(d.y1 - y, d.fx), second = topix(x - d.x0, d.fy);
  else
    first = topix(x - d.x0, d.fx), second = topix(y - d.y0, d.fy);
  return Pix{first, int64_t(d.height) - second - 1};
}

// The device keeps the world's sense of rotation in its upward frame (both mappings are a
// rotation there), so an arc's GEO_PT_CCW stays counter-clockwise.
void outline(const std::vector<Pix> &p, const std::vector<signed char> &type, bool closed, int w) {
  const int n = int(p.size());
  int s = 0;
  while (s < n && type[size_t(s)] != GEO_PT_CORNER) ++s;
  if (s >= n) return;
  int i = s;
  for (int k = 0; k < n;) {
    if (!closed && i + 1 >= n) break;
    int j = (i + 1) % n;
    if (type[size_t(j)] != GEO_PT_CORNER) {
      int t = (i + 2) % n;
      if (!closed && i + 2 >= n) break;
      arcwalk(p[size_t(i)], p[size_t(t)], p[size_t(j)], type[size_t(j)] == GEO_PT_CCW, w);
      i = t, k += 2;
    } else {
      line(p[size_t(i)], p[size_t(j)], w);
      i = j, k += 1;
    }
    if (closed && i == s) break;
  }
}

void spanfn(int ax, int ay, int bx, int by, void *) {
  if (ax == bx && ay == by)
    pixel(Pix{ax, ay});
  else
    line(Pix{ax, ay}, Pix{bx, by}, g_dev.penwidth);
}

void scanfill(const std::vector<Pix> &p, const std::vector<signed char> &type) {
  const SedDev &d = g_dev;
  std::vector<VisPixPoint> v(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    // The scan's arc kinds count in the device frame (second axis down): the sense turns.
    unsigned char k = type[i] == GEO_PT_CCW ? 2 : type[i] == GEO_PT_CW ? 1 : 0;
    v[i] = VisPixPoint{int(p[i].x), int(p[i].y), k};
  }
  sed_scanfill(v.data(), int(v.size()), d.width, d.height, spanfn, nullptr);
}

int widthpen(double width) {
  const SedDev &d = g_dev;
  double w = std::floor(d.fx * width + 0.5);
  if (!(w >= 1)) return 1;
  return int(std::min(w, double(d.width) + double(d.height) + 2));
}

}  // namespace

SedDev &sed_dev() { return g_dev; }

int sed_devbitmapsize(double w, double h, int mono) {
  if (!(w >= 1) || !(h >= 1)) return -1;
  double row = mono ? std::ceil(w / 32) * 4 : w * 4;
  if (w > 32767 * 16 || h > 32767 * 16 || row * h > kImageLimit || w * h > kImageLimit) return -1;
  return 0;
}

void sed_devclose() { g_dev = SedDev{}; }

int sed_devbitmap(int w, int h, int merge, int mono, int background, const SedPenColor *pens) {
  sed_devclose();
  if (sed_devbitmapsize(w, h, mono) != 0) return -1;
  SedDev &d = g_dev;
  d.background = background >= 0 && background < SED_NPENS ? background : 15;
  const uint32_t bg = sed_penrgb(pens[d.background]);
  try {
    // Filled with the background pen in copy mode as it is made.
    if (mono) {
      d.stride = (w + 31) / 32 * 4;
      d.bits.assign(size_t(d.stride) * size_t(h), black(bg) ? 0xFF : 0);
    } else {
      d.rgb.assign(size_t(w) * size_t(h), bg | 0xFF000000u);
    }
  } catch (const std::bad_alloc &) {
    sed_devclose();
    return -1;
  }
  d.mode = SED_DEV_BITMAP;
  d.width = w, d.height = h, d.mono = mono ? 1 : 0;
  std::copy(pens, pens + SED_NPENS, d.pens);
  d.merge = merge ? 1 : 0;
  d.fx = d.fy = 1;
  sed_devcolour(d.background == 0 ? 15 : 0);
  return 0;
}

void sed_devprinter(int w, int h, double dpix, double dpiy, const SedPenColor *pens) {
  sed_devclose();
  SedDev &d = g_dev;
  d.mode = SED_DEV_PRINTER;
  d.width = w, d.height = h;
  d.unitx = dpix * 0.0010416666666666667, d.unity = dpiy * 0.0010416666666666667;
  d.fx = d.unitx, d.fy = d.unity;
  std::copy(pens, pens + SED_NPENS, d.pens);
  sed_devcolour(0);
}

void sed_devwindow(double x0, double y0, double x1, double y1, double ox, double oy, int rotated) {
  SedDev &d = g_dev;
  d.x0 = x0, d.y0 = y0, d.x1 = x1, d.y1 = y1, d.ox = ox, d.oy = oy, d.rotated = rotated ? 1 : 0;
}

void sed_devcolour(int code) {
  SedDev &d = g_dev;
  uint32_t rgb;
  if (code & 32) {
    int pen = code & 0xDF;
    if (pen > 15) return;
    int r = ((code >> 12) & 0xF0) | 0x0F, g = ((code >> 8) & 0xF0) | 0x0F,
        b = ((code >> 4) & 0xF0) | 0x0F;
    if (pen >= 1) r |= d.pens[pen].r, g |= d.pens[pen].g, b |= d.pens[pen].b;
    rgb = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  } else {
    if (code < 0 || code > 15) return;
    rgb = sed_penrgb(d.pens[code]);
  }
  d.colour = rgb;
  d.penwidth = rgb == 0 ? 1 : 2;
}

int sed_devpoly(const GeoPoint *pts, int n, int mode, double width) {
  if (g_dev.mode == SED_DEV_CLOSED || n < 2) return 0;  // a single corner draws nothing
  try {
    std::vector<Pix> p(size_t(n), Pix{});
    std::vector<signed char> type(static_cast<size_t>(n));
    bool arcs = false;
    for (int i = 0; i < n; ++i) {
      p[size_t(i)] = devpoint(pts[i]);
      type[size_t(i)] = pts[i].type;
      arcs |= pts[i].type != GEO_PT_CORNER;
    }
    if (mode == 1) {
      if (!arcs && n <= 255)
        polygon(p.data(), n);
      else
        scanfill(p, type);
      return 0;
    }
    const int w = widthpen(width);
    if (!arcs && n <= 254) {
      for (int i = 0; i + 1 < n; ++i) line(p[size_t(i)], p[size_t(i + 1)], w);
      if (mode == 0 && n > 2) line(p[size_t(n - 1)], p[0], w);
      return 0;
    }
    outline(p, type, mode == 0, w);
    return 0;
  } catch (const std::bad_alloc &) {
    return -2;
  }
}

long sed_devpixel(int x, int y) {
  const SedDev &d = g_dev;
  if (d.mode != SED_DEV_BITMAP || x < 0 || y < 0 || x >= d.width || y >= d.height) return -1;
  if (d.mono) return d.bits[size_t(y) * size_t(d.stride) + size_t(x >> 3)] >> (7 - (x & 7)) & 1;
  return long(d.rgb[size_t(y) * size_t(d.width) + size_t(x)] & 0xFFFFFFu);
}
