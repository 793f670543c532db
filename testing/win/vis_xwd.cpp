// Screen dumps of the real-window checks (vis_xwd.h).
#include "vis_xwd.h"

#include <fstream>
#include <iterator>
#include <map>

namespace vistest {

namespace {

uint32_t be32(const unsigned char *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// An 8-bit channel from a pixel value and its mask.
uint32_t channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  uint32_t m = mask >> shift, c = (v & mask) >> shift;
  int bits = 0;
  while (m >> bits & 1) ++bits;
  return bits >= 8 ? c >> (bits - 8) : c * 255 / m;
}

}  // namespace

int readxwd(const char *path, std::vector<uint32_t> *px, int *w, int *h) {
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), {});
  if (d.size() < 100) return -1;
  // Header: 25 big-endian 32-bit fields, then the window name, then ncolors colour entries of
  // 12 bytes, then the pixels.
  uint32_t hdr[25];
  for (int i = 0; i < 25; ++i) hdr[i] = be32(&d[size_t(i) * 4]);
  uint32_t headersize = hdr[0], format = hdr[2], width = hdr[4], height = hdr[5],
           byteorder = hdr[7], bpp = hdr[11], bpl = hdr[12], rmask = hdr[14], gmask = hdr[15],
           bmask = hdr[16], ncolors = hdr[19];
  if (hdr[1] != 7 || format != 2 || (bpp != 24 && bpp != 32) || width > 16384 || height > 16384)
    return -1;
  size_t off = size_t(headersize) + size_t(ncolors) * 12;
  if (d.size() < off + size_t(bpl) * height || bpl < width * (bpp / 8)) return -1;
  *w = int(width);
  *h = int(height);
  px->assign(size_t(width) * height, 0);
  int bytes = int(bpp / 8);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char *p = &d[off + size_t(y) * bpl + size_t(x) * bytes];
      uint32_t v = 0;
      for (int b = 0; b < bytes; ++b)
        v |= uint32_t(p[byteorder == 0 ? b : bytes - 1 - b]) << (8 * b);
      (*px)[size_t(y) * width + x] =
          channel(v, rmask) << 16 | channel(v, gmask) << 8 | channel(v, bmask);
    }
  return 0;
}

Picture cutout(const Picture &pic, int x, int y, int w, int h) {
  Picture out;
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pic.w || y + h > pic.h) return out;
  out.w = w, out.h = h;
  out.px.resize(size_t(w) * size_t(h));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) out.px[size_t(r) * size_t(w) + size_t(c)] = pic.at(x + c, y + r);
  return out;
}

uint32_t background(const Picture &pic) {
  std::map<uint32_t, long> n;
  for (uint32_t p : pic.px) ++n[p & 0xFFFFFFu];
  uint32_t best = 0;
  long most = -1;
  for (const auto &[c, k] : n)
    if (k > most) best = c, most = k;
  return best;
}

long countcolour(const Picture &pic, uint32_t rgb) {
  long n = 0;
  for (uint32_t p : pic.px) n += (p & 0xFFFFFFu) == (rgb & 0xFFFFFFu);
  return n;
}

// Whether column x is, for at least 90 % of the rows, of one colour other than black.
bool frameline(const Picture &pic, int x) {
  uint32_t c = pic.at(x, pic.h / 2);
  if (c == 0) return false;
  long same = 0;
  for (int y = 0; y < pic.h; ++y) same += pic.at(x, y) == c;
  return same * 10 >= long(pic.h) * 9;
}

SideText sidetext(const Picture &pic) {
  SideText t;
  if (pic.w < 8 || pic.h < 8) return t;
  int right = -1, left = -1;
  for (int x = pic.w - 1; x >= 0 && left < 0; --x) {
    if (!frameline(pic, x)) continue;
    if (right < 0)
      right = x;
    else if (x < right - 8)
      left = x;
  }
  if (left < 0) return t;
  t.left = left + 1, t.right = right - 1;
  const int l = t.left + 2, r = t.right - 2;  // the sides of a row mark left out
  if (r < l) return t;
  Picture col = cutout(pic, t.left, 0, t.right - t.left + 1, pic.h);
  const uint32_t bg = background(col);
  // The text colour: the colour most pixels have that are not the background. Row marks, drawn
  // over the texts by exclusive-or in other colours, count neither as text nor as lines.
  std::map<uint32_t, long> seen;
  for (uint32_t p : col.px)
    if ((p & 0xFFFFFFu) != bg) ++seen[p & 0xFFFFFFu];
  uint32_t fg = bg;
  long most = 0;
  for (const auto &kv : seen)
    if (kv.second > most) most = kv.second, fg = kv.first;
  bool in = false;
  for (int y = 0; y < pic.h; ++y) {
    long n = 0, other = 0;
    for (int x = l; x <= r; ++x) {
      uint32_t p = pic.at(x, y);
      n += p == fg;
      other += p != bg;
    }
    const bool line = other * 10 >= long(r - l + 1) * 9;  // a separator or a mark's edge
    if (n == 0 || line) {
      in = false;
      continue;
    }
    if (!in) t.lines.push_back(SideText::Line{y, y, 0});
    in = true;
    t.lines.back().bottom = y;
    t.lines.back().pixels += n;
  }
  return t;
}

}  // namespace vistest
