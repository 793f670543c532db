// vis_xvfbpic: looks at a screen dump (xwd) of a real-window check under Xvfb.
//
//   vis_xvfbpic crop <screen.xwd> <x> <y> <w> <h> <out.png>
//     writes the rectangle (screen pixels; what of it lies on the screen) as a PNG file
//   vis_xvfbpic shows <screen.xwd> <x> <y> <w> <h> <min>
//     something is drawn in the rectangle: at least <min> of its pixels differ from its
//     background (the colour most of its pixels have)
//   vis_xvfbpic colours <screen.xwd> <x> <y> <w> <h> <min> <rrggbb>...
//     every colour (hexadecimal) covers at least <min> pixels of the rectangle
//   vis_xvfbpic same <screen.xwd> <x> <y> <w> <h> <other.xwd>
//     the rectangle shows the same pixels in both screen dumps
//   vis_xvfbpic sidetext <screen.xwd> <x> <y> <w> <h>
//     the text lines of the side list of the main window whose client area the rectangle is
//     (vis_xwd.h): one line "<left> <right> <count>: <top>-<bottom>:<pixels> ..."; exit 1 when
//     no side list or no text line is found
//
// Prints what it found, one line; exit 0 when the condition holds, 1 when not, 2 when the dump
// cannot be read, the rectangle does not lie on the screen or the arguments are wrong.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plq_window.h"
#include "vis_xwd.h"

namespace {

int usage() {
  std::printf(
      "usage: vis_xvfbpic crop <screen.xwd> <x> <y> <w> <h> <out.png>\n"
      "       vis_xvfbpic shows <screen.xwd> <x> <y> <w> <h> <min>\n"
      "       vis_xvfbpic colours <screen.xwd> <x> <y> <w> <h> <min> <rrggbb>...\n"
      "       vis_xvfbpic same <screen.xwd> <x> <y> <w> <h> <other.xwd>\n"
      "       vis_xvfbpic sidetext <screen.xwd> <x> <y> <w> <h>\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 7 || (argc < 8 && std::string(argv[1]) != "sidetext")) return usage();
  const std::string what = argv[1];
  vistest::Picture screen;
  if (vistest::readxwd(argv[2], &screen.px, &screen.w, &screen.h) < 0) {
    std::printf("cannot read the screen dump %s\n", argv[2]);
    return 2;
  }
  int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]),
      h = std::atoi(argv[6]);
  if (what == "crop") {
    // What of the rectangle lies on the screen.
    int r = std::min(x + w, screen.w), b = std::min(y + h, screen.h);
    x = std::max(x, 0), y = std::max(y, 0), w = r - x, h = b - y;
  }
  vistest::Picture r = vistest::cutout(screen, x, y, w, h);
  if (r.px.empty()) {
    std::printf("the rectangle %d x %d at %d, %d is not inside the %d x %d screen\n", w, h, x, y,
                screen.w, screen.h);
    return 2;
  }
  if (what == "sidetext" && argc == 7) {
    vistest::SideText t = vistest::sidetext(r);
    std::printf("%d %d %zu:", t.left, t.right, t.lines.size());
    for (const auto &l : t.lines) std::printf(" %d-%d:%ld", l.top, l.bottom, l.pixels);
    std::printf("\n");
    return t.left >= 0 && !t.lines.empty() ? 0 : 1;
  }
  if (what == "same" && argc == 8) {
    vistest::Picture other;
    if (vistest::readxwd(argv[7], &other.px, &other.w, &other.h) < 0) {
      std::printf("cannot read the screen dump %s\n", argv[7]);
      return 2;
    }
    vistest::Picture o = vistest::cutout(other, x, y, w, h);
    long diff = 0;
    for (size_t i = 0; i < r.px.size() && i < o.px.size(); ++i)
      diff += (r.px[i] & 0xFFFFFFu) != (o.px[i] & 0xFFFFFFu);
    if (o.px.size() != r.px.size()) diff = long(r.px.size());
    std::printf("%ld of %zu pixels differ\n", diff, r.px.size());
    return diff == 0 ? 0 : 1;
  }
  if (what == "crop" && argc == 8) {
    if (plq_savepng(argv[7], r.px.data(), r.w, r.h) < 0) {
      std::printf("cannot write %s\n", argv[7]);
      return 2;
    }
    return 0;
  }
  long min = std::atol(argv[7]);
  if (what == "shows" && argc == 8) {
    uint32_t bg = vistest::background(r);
    long drawn = long(r.px.size()) - vistest::countcolour(r, bg);
    std::printf("%ld of %zu pixels differ from the background %06X\n", drawn, r.px.size(),
                unsigned(bg));
    return drawn >= min ? 0 : 1;
  }
  if (what == "colours" && argc > 8) {
    int rc = 0;
    for (int i = 8; i < argc; ++i) {
      uint32_t rgb = uint32_t(std::strtoul(argv[i], nullptr, 16));
      long n = vistest::countcolour(r, rgb);
      std::printf("%s%06X %ld", i > 8 ? ", " : "", unsigned(rgb), n);
      if (n < min) rc = 1;
    }
    std::printf(" pixels (at least %ld each)\n", min);
    return rc;
  }
  return usage();
}
