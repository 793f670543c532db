// The page bitmap of the laser output: set-up, the area rasteriser and the PCL raster job.
#include "sed_plotbmp.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sed_elem.h"
#include "sed_msg.h"
#include "sed_plot.h"
#include "utl_mem.h"
#include "utl_path.h"
#include "vis_msgline.h"
#include "vis_scan.h"

SedPage sed_page;

namespace {

constexpr double kRes = 0.15625;  // pixels per internal unit at 150 dpi
constexpr int kLimit = 1 << 29;   // pixel coordinates are clamped to +-kLimit

int topix(double v) {
  double r = std::floor(v * sed_page.factor + 0.5);
  if (!(r == r)) return 0;
  return static_cast<int>(std::clamp(r, double(-kLimit), double(kLimit)));
}

void setbits(unsigned char *row, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, SED_BMPPIXELS - 1);
  if (from > to) return;
  int b0 = from >> 3, b1 = to >> 3;
  unsigned char m0 = static_cast<unsigned char>(0xFF >> (from & 7));
  unsigned char m1 = static_cast<unsigned char>(0xFF << (7 - (to & 7)));
  if (b0 == b1) {
    row[b0] |= m0 & m1;
    return;
  }
  row[b0] |= m0;
  if (b1 > b0 + 1) std::memset(row + b0 + 1, 0xFF, size_t(b1 - b0 - 1));
  row[b1] |= m1;
}

// The page's spans: x is the row, y the pixel; one of the two is fixed.
void pagespan(int ax, int ay, int bx, int by, void *) {
  for (int r = std::max(ax, 0); r <= std::min(bx, SED_BMPROWS - 1); ++r)
    setbits(sed_page.rows[r], ay, by);
}

int64_t isq(int64_t v) {
  if (v <= 0) return 0;
  auto r = static_cast<int64_t>(std::sqrt(double(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

}  // namespace

double sed_bmpfactor(double x0, double y0, double x1, double y1, int rotated) {
  double w = x1 - x0 + 0.01, h = y1 - y0 + 0.01;
  if (rotated) std::swap(w, h);
  if (!(w > 0) || !(h > 0)) return kRes;
  return std::min(SED_BMPROWS / w, SED_BMPPIXELS / h);
}

void sed_bmpfree() {
  if (sed_page.rows) {
    for (int r = 0; r < SED_BMPROWS; ++r) utl_free(sed_page.rows[r]);
    utl_free(sed_page.rows);
  }
  if (sed_page.fd >= 0) ::close(sed_page.fd);
  sed_page = SedPage{};
}

int sed_bmpinit(double x0, double y0, double x1, double y1, double ox, double oy, int rotated) {
  sed_bmpfree();
  auto **rows = static_cast<unsigned char **>(utl_malloc(SED_BMPROWS * sizeof(unsigned char *)));
  if (!rows) return -1;
  for (int r = 0; r < SED_BMPROWS; ++r) rows[r] = nullptr;
  sed_page.rows = rows;
  for (int r = 0; r < SED_BMPROWS; ++r) {
    rows[r] = static_cast<unsigned char *>(utl_malloc(SED_BMPROWBYTES));
    if (!rows[r]) {
      sed_bmpfree();
      return -1;
    }
    std::memset(rows[r], 0, SED_BMPROWBYTES);
  }
  void *reserve = utl_malloc(16384);
  if (!reserve) {
    sed_bmpfree();
    return -1;
  }
  utl_free(reserve);
  SedPage &p = sed_page;
  p.x0 = x0, p.y0 = y0, p.x1 = x1, p.y1 = y1, p.ox = ox, p.oy = oy, p.rotated = rotated;
  p.factor = sed_bmpfactor(x0, y0, x1, y1, rotated);
  p.scale = p.factor / kRes;
  return 0;
}

int sed_bmpsetup(const char *file) {
  const SedPlotParam &pp = sed_plotparam();
  std::string name = utl_expandpath(file);
  if (sed_bmpinit(pp.win[0], pp.win[1], pp.win[2], pp.win[3], sed_elem.hdr.ox, sed_elem.hdr.oy,
                  sed_plotrotated()) != 0) {
    vis_errmsg("Zu wenig Speicher fuer Bit Map!");
    return -1;
  }
  sed_page.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (sed_page.fd < 0) {
    sed_bmpfree();
    sed_msgasciifailf(name.c_str());
    return -1;
  }
  return 0;
}

void sed_bmpfillpix(const VisPixPoint *pts, int n) {
  if (sed_page.rows) sed_scanfill(pts, n, SED_BMPROWS, SED_BMPPIXELS, pagespan, nullptr);
}

namespace {
struct SpanCtx {
  SedSpanFn fn;
  void *ctx;
};
// Along x at the line y = l.
void spanx(int from, int to, int l, void *c) {
  auto *s = static_cast<SpanCtx *>(c);
  s->fn(from, l, to, l, s->ctx);
}
// Along y at the column x = l (the figure's axes exchanged for the scan).
void spany(int from, int to, int l, void *c) {
  auto *s = static_cast<SpanCtx *>(c);
  s->fn(l, from, l, to, s->ctx);
}
}  // namespace

void sed_scanfill(const VisPixPoint *pts, int n, int w, int h, SedSpanFn fn, void *ctx) {
  if (n < 1 || w < 1 || h < 1) return;
  // Box of the corners, an arc widened by its radius + 1.
  int64_t x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (int i = 0; i < n; ++i) {
    int64_t rad = 0;
    if (pts[i].kind) {
      const VisPixPoint &prev = pts[(i + n - 1) % n];
      int64_t dx = prev.x - pts[i].x, dy = prev.y - pts[i].y;
      rad = isq(dx * dx + dy * dy) + 1;
    }
    x0 = std::min(x0, pts[i].x - rad), x1 = std::max(x1, pts[i].x + rad);
    y0 = std::min(y0, pts[i].y - rad), y1 = std::max(y1, pts[i].y + rad);
  }
  if (x1 < 0 || x0 >= w || y1 < 0 || y0 >= h) return;
  x0 = std::max<int64_t>(x0, 0), x1 = std::min<int64_t>(x1, w - 1);
  y0 = std::max<int64_t>(y0, 0), y1 = std::min<int64_t>(y1, h - 1);
  // Corners repeating the corner before them (rounding makes many) give edges of no length,
  // which the crossing list does not expect: they are left out.
  std::vector<VisPixPoint> fig;
  fig.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const VisPixPoint &v = pts[i];
    if (!v.kind && !fig.empty() && !fig.back().kind && fig.back().x == v.x && fig.back().y == v.y)
      continue;
    fig.push_back(v);
  }
  while (fig.size() > 1 && !fig.back().kind && !fig.front().kind && fig.back().x == fig.front().x &&
         fig.back().y == fig.front().y)
    fig.pop_back();
  n = int(fig.size());
  SpanCtx sc{fn, ctx};
  if (3 * (y1 - y0) < x1 - x0) {
    // Lines y = l, positions along x.
    for (int64_t l = y0; l <= y1; ++l) vis_scanline(fig.data(), n, 1, 1, int(l), spanx, &sc);
    return;
  }
  // Lines x = l: exchanging the axes turns the arcs' sense.
  for (VisPixPoint &v : fig) {
    std::swap(v.x, v.y);
    if (v.kind) v.kind = v.kind == 1 ? 2 : 1;
  }
  for (int64_t l = x0; l <= x1; ++l) vis_scanline(fig.data(), n, 1, 1, int(l), spany, &sc);
}

int sed_bmpfill(const GeoPoint *pts, int n) {
  std::vector<VisPixPoint> px;
  try {
    px.resize(size_t(n));
  } catch (...) {
    return -2;
  }
  const SedPage &p = sed_page;
  for (int i = 0; i < n; ++i) {
    double x = pts[i].x + p.ox, y = pts[i].y + p.oy;
    int row, pixel;
    if (p.rotated) {
      row = topix(p.y1 - y), pixel = topix(x - p.x0);
    } else {
      row = topix(x - p.x0), pixel = topix(y - p.y0);
    }
    // Rows along x and pixels along y keep the plan's axes, and the rotated mapping turns them
    // by a quarter: neither reflects, so arcs keep their sense.
    px[size_t(i)] = VisPixPoint{row, pixel, static_cast<unsigned char>(pts[i].type)};
  }
  sed_bmpfillpix(px.data(), n);
  return 0;
}

int sed_bmpget(int row, int pixel) {
  if (!sed_page.rows || row < 0 || row >= SED_BMPROWS || pixel < 0 || pixel >= SED_BMPPIXELS)
    return 0;
  return (sed_page.rows[row][pixel >> 3] >> (7 - (pixel & 7))) & 1;
}

namespace {
int writeall(int fd, const void *data, size_t n) {
  auto *p = static_cast<const unsigned char *>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return -1;
    p += w, n -= size_t(w);
  }
  return 0;
}
}  // namespace

int sed_bmpjob(int fd) {
  static const char prefix[] =
      "\033E\033&l0O\033&l1X\033&l1H\033*t150R\033&l0.16C\033&k0.4H\033&l0E\033&a0L\033&a112r0C";
  if (writeall(fd, prefix, sizeof prefix - 1) != 0) return -1;
  unsigned char row[16 + SED_BMPROWBYTES];
  for (int r = 0; r < SED_BMPROWS; ++r) {
    int h = std::snprintf(reinterpret_cast<char *>(row), 16, "%c%c%c%c%c%c%c%c%d%c", 27, '*', 'r',
                          '1', 'A', 27, '*', 'b', SED_BMPROWBYTES, 'W');
    if (sed_page.rows)
      std::memcpy(row + h, sed_page.rows[r], SED_BMPROWBYTES);
    else
      std::memset(row + h, 0, SED_BMPROWBYTES);
    if (writeall(fd, row, size_t(h) + SED_BMPROWBYTES) != 0) return -1;
  }
  static const char suffix[] = "\014\033E";
  return writeall(fd, suffix, sizeof suffix - 1);
}

int sed_bmpdone() {
  int rc = sed_page.fd >= 0 ? sed_bmpjob(sed_page.fd) : -1;
  if (sed_page.fd >= 0 && ::close(sed_page.fd) != 0) rc = -1;
  sed_page.fd = -1;
  sed_bmpfree();
  if (rc != 0) sed_msgasciifail();
  return rc;
}
