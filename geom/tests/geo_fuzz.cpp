// Fuzz target of the geometry kernel: arbitrary point lists through appending, cleaning, closing,
// preparation, distances, the relations, outlines, offset and dashes.
//
// Input: 6 parameter bytes, then points. Parameter bytes: width, offset distance (signed),
// dash length, dash ratio (signed), dash mode, flags (bit 0 rounded, bits 1-2 check, bit 3
// merge on append). A point is one type byte (bits 0-1 the type, 3 being invalid) followed by
// either two little-endian int16 (coordinate / 8 units) or, when bit 7 of the type byte is set,
// two raw 4-byte floats (NaN, infinities and huge values reach the kernel that way).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "utl_mem.h"

namespace {

constexpr int MAX_POINTS = 300;
int g_calls;

int on_line(double, double, double, double) { return ++g_calls >= 20000 ? 1 : 0; }
int on_arc(double, double, double, double, double, double, int) {
  return ++g_calls >= 20000 ? 1 : 0;
}

struct Reader {
  const uint8_t *p;
  size_t n;
  bool take(void *out, size_t k) {
    if (n < k) return false;
    std::memcpy(out, p, k);
    p += k;
    n -= k;
    return true;
  }
};

bool read_point(Reader &r, GeoPoint *pt) {
  uint8_t t;
  if (!r.take(&t, 1)) return false;
  pt->type = (signed char)(t & 3);
  if (t & 0x80) return r.take(&pt->x, 4) && r.take(&pt->y, 4);
  int16_t x, y;
  if (!r.take(&x, 2) || !r.take(&y, 2)) return false;
  pt->x = x / 8.0f;
  pt->y = y / 8.0f;
  return true;
}

// Relations, distances and outlines between two point arrays (closed or not).
void relations(GeoWork *w, const GeoPoint *a, int na, const GeoPoint *b, int nb, double width) {
  double d;
  geo_polyoverlap(w, a, na, b, nb);
  geo_polycross(w, a, na, b, nb);
  geo_polypolydist(w, a, na, b, nb, &d);
  geo_polyinside(w, a, na, b, nb, width, 0, 1);
  geo_polyinside(w, b, nb, a, na, width, 1, 0);
  for (int i = 0; i < na && i < 8; ++i) {
    geo_segpolycross(w, b, nb, a, na, i, width);
    geo_polysegdist(w, b, nb, a, na, i, width, &d);
    for (int j = 0; j < nb && j < 8; ++j) {
      geo_pathsegtouch(w, a, na, i, width, b, nb, j, width * 0.5);
      geo_pathsegdist(w, a, na, i, width, b, nb, j, width * 0.5, &d);
    }
  }
  if (na >= 2) geo_linepolycross(w, b, nb, a[0].x, a[0].y, a[1].x, a[1].y, width);
}

void prepared(GeoWork *w, const GeoPoint *p, int n) {
  if (geo_preppoly(w, p, n) != 0) return;
  for (int i = 0; i < n; ++i) geo_pointpolydist(w, p[i].x + 0.5, p[i].y - 0.25);
  GeoEdgeSet *set = geo_copyedges(w);
  geo_setedges(w, set);
  if (n > 0) geo_pointpolydist(w, p[0].x, p[0].y);
  geo_freeedges(w);
  geo_freeedgecopy(set);
}

void singles(GeoWork *w, const GeoPoint *p, int n, double width) {
  const GeoPoint *out;
  int no;
  geo_polybox(w, p, n);
  geo_polyconcave(p, n);
  if (geo_transpoly(w, &out, p, n, width, 1, 0) == 1) utl_free(const_cast<GeoPoint *>(out));
  for (int i = 0; i < n && i < 16; ++i) {
    double dx, dy, len;
    geo_tangent(p, n, i, i & 1, &dx, &dy, &len);
    geo_cornersharp(1, 0, 1, n, i, p);
    geo_segoutline(w, p, n, i, width, &out, &no);
  }
  if (n >= 4) {
    geo_segsegcross(w, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
    geo_segsegtouch(w, p[0].x, p[0].y, p[1].x, p[1].y, width, p[2].x, p[2].y, p[3].x, p[3].y, 1);
    geo_segarccross(w, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, p[1].x,
                    p[2].y, 0, 1);
    geo_arcarccross(w, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, 1, p[3].x, p[3].y, p[1].x,
                    p[1].y, p[0].x, p[3].y, 0);
    geo_arcoutline(w, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, 1, width, &out, &no);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 6) return 0;
  Reader r{data + 6, size - 6};
  double width = data[0] / 4.0, dist = (int8_t)data[1] / 2.0, dashlen = data[2] / 8.0;
  double ratio = (int8_t)data[3] / 200.0;
  int mode = data[4], rounded = data[5] & 1, check = (data[5] >> 1) & 3, merge = data[5] & 8;
  std::vector<GeoPoint> raw;
  GeoPoint pt;
  while ((int)raw.size() < MAX_POINTS && read_point(r, &pt)) raw.push_back(pt);
  int n = (int)raw.size();

  auto *w = new GeoWork;
  for (const GeoPoint &q : raw) {
    if (merge)
      geo_addpointmerge(&w->list, q.x, q.y, q.type, 1e-6);
    else
      geo_addpoint(&w->list, q.x, q.y, q.type);
  }
  std::vector<GeoPoint> built(w->list.points, w->list.points + w->list.count);
  GeoPointList cleaned{};
  for (const GeoPoint &q : built) geo_addpoint(&cleaned, q.x, q.y, q.type);
  geo_cleanpoly(&cleaned);
  geo_clearpoly(&cleaned);

  singles(w, raw.data(), n, width);
  prepared(w, raw.data(), n);
  g_calls = 0;
  geo_dashpoly(raw.data(), n, dashlen, ratio, mode, on_line, on_arc);

  if (geo_closepolytol(w, width / 16) == 0) {
    std::vector<GeoPoint> closed(w->list.points, w->list.points + w->list.count);
    int nc = (int)closed.size();
    prepared(w, closed.data(), nc);
    relations(w, closed.data(), nc, raw.data() + n / 2, n - n / 2, width);
    GeoPoint *off = nullptr;
    int noff = 0;
    if (geo_offsetpoly(w, &off, &noff, closed.data(), nc, dist, rounded, check) == 0) {
      relations(w, off, noff, closed.data(), nc, width);
      utl_free(off);
    }
    g_calls = 0;
    geo_dashpoly(closed.data(), nc, dashlen, ratio, mode, on_line, on_arc);
  }
  relations(w, raw.data(), n / 2, raw.data() + n / 2, n - n / 2, width);
  geo_clearpoly(&w->list);
  geo_freeedges(w);
  delete w;
  return 0;
}
