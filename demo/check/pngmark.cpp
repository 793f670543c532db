// pngmark: checks that the demo's pictures are not blank, and that each part of a plan is drawn.
//
//   pngmark [-min N] [-boxes FILE [-colour RRGGBB]] PICTURE.png...
//
// Prints for each picture "PICTURE: W x H, M pixels drawn" (M: the pixels whose colour differs
// from the background, the colour of the top left pixel). Exit 0 when every picture is a
// readable PNG picture with at least N drawn pixels (default 100); 1 otherwise (the reason on
// standard error: "PICTURE: not a PNG picture" or "PICTURE: blank (M pixels drawn, N needed)");
// 2 on usage or an unreadable box list.
//
// With -boxes, FILE lists boxes of the plan the picture shows, one a line: "NAME X0 Y0 X1 Y1"
// (lower left and upper right corner, y upwards, any unit). The box named "frame" is the plan's
// frame: the picture shows it as the extent of its drawn pixels (with -colour, of the pixels of
// that colour, as a screen picture whose window has other lines around the plan), which places
// every other box in the picture. Each of them must hold N drawn pixels too; one line each,
// "PICTURE: NAME: M pixels drawn in its box", and "PICTURE: NAME: blank (M pixels drawn in its
// box, N needed)" on standard error when it holds fewer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dmo_pixels.h"
#include "plq_window.h"

namespace {

struct Named {
  std::string name;
  double box[4];
};

int usage() {
  std::fprintf(stderr, "usage: pngmark [-min N] [-boxes FILE [-colour RRGGBB]] FILE.png...\n");
  return 2;
}

// The box list of FILE: its frame first. false (with the reason on standard error) when the file
// cannot be read, a line is not "NAME X0 Y0 X1 Y1" or there is no frame with a size.
bool readboxes(const char *file, std::vector<Named> *out) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", file);
    return false;
  }
  std::string line;
  int n = 0;
  bool framed = false;
  while (std::getline(in, line)) {
    ++n;
    std::istringstream words(line);
    Named b;
    std::string rest;
    if (!(words >> b.name)) continue;
    if (!(words >> b.box[0] >> b.box[1] >> b.box[2] >> b.box[3]) || (words >> rest)) {
      std::fprintf(stderr, "%s:%d: not NAME X0 Y0 X1 Y1\n", file, n);
      return false;
    }
    if (b.name == "frame") {
      if (framed || b.box[2] <= b.box[0] || b.box[3] <= b.box[1]) break;
      framed = true;
      out->insert(out->begin(), b);
    } else {
      out->push_back(b);
    }
  }
  if (!framed) std::fprintf(stderr, "%s: no single frame with a size\n", file);
  return framed;
}

// The boxes of the list inside one picture; 0 when each holds need pixels, else 1.
int checkboxes(const char *file, const std::vector<uint32_t> &pixels, int w, int h,
               const std::vector<Named> &boxes, long colour, long long need) {
  DmoBox ext;
  if (!dmo_extent(pixels.data(), w, h, colour, &ext)) {
    std::fprintf(stderr, "%s: no frame drawn\n", file);
    return 1;
  }
  int rc = 0;
  for (size_t i = 1; i < boxes.size(); ++i) {
    const DmoBox b = dmo_mapbox(boxes[0].box, ext, boxes[i].box);
    const long long marked = dmo_markedin(pixels.data(), w, h, b);
    const char *name = boxes[i].name.c_str();
    std::printf("%s: %s: %lld pixels drawn in its box\n", file, name, marked);
    if (marked < need) {
      std::fprintf(stderr, "%s: %s: blank (%lld pixels drawn in its box, %lld needed)\n", file,
                   name, marked, need);
      rc = 1;
    }
  }
  return rc;
}

}  // namespace

int main(int argc, char **argv) {
  long long need = 100;
  long colour = -1;
  const char *boxfile = nullptr;
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; first += 2) {
    if (first + 1 >= argc) return usage();
    const char *opt = argv[first], *val = argv[first + 1];
    char *end = nullptr;
    if (std::strcmp(opt, "-min") == 0) {
      need = std::strtoll(val, &end, 10);
      if (!end || *end || need < 0) return usage();
    } else if (std::strcmp(opt, "-colour") == 0) {
      colour = std::strtol(val, &end, 16);
      if (!end || *end || std::strlen(val) != 6 || colour < 0) return usage();
    } else if (std::strcmp(opt, "-boxes") == 0) {
      boxfile = val;
    } else {
      return usage();
    }
  }
  if (first >= argc || (colour >= 0 && !boxfile)) return usage();
  std::vector<Named> boxes;
  if (boxfile && !readboxes(boxfile, &boxes)) return 2;
  int rc = 0;
  for (int i = first; i < argc; ++i) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (plq_loadpng(argv[i], &pixels, &w, &h) != 0 || w <= 0 || h <= 0) {
      std::fprintf(stderr, "%s: not a PNG picture\n", argv[i]);
      rc = 1;
      continue;
    }
    const long long marked = dmo_marked(pixels.data(), w, h);
    std::printf("%s: %d x %d, %lld pixels drawn\n", argv[i], w, h, marked);
    if (marked < need) {
      std::fprintf(stderr, "%s: blank (%lld pixels drawn, %lld needed)\n", argv[i], marked, need);
      rc = 1;
    }
    if (boxfile && checkboxes(argv[i], pixels, w, h, boxes, colour, need) != 0) rc = 1;
  }
  return rc;
}
