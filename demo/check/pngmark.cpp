// pngmark: checks that the demo's pictures are not blank.
//
//   pngmark [-min N] FILE.png...
//
// Prints for each file "FILE: W x H, M pixels drawn" (M: the pixels whose colour differs from
// the background, the colour of the top left pixel). Exit 0 when every file is a readable PNG
// picture with at least N drawn pixels (default 100); 1 otherwise (the reason on standard
// error: "FILE: not a PNG picture" or "FILE: blank (M pixels drawn, N needed)"); 2 on usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dmo_pixels.h"
#include "plq_window.h"

int main(int argc, char **argv) {
  long long need = 100;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-min") == 0) {
    char *end = nullptr;
    need = std::strtoll(argv[2], &end, 10);
    if (!end || *end || need < 0) first = argc;
    first += 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: pngmark [-min N] FILE.png...\n");
    return 2;
  }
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
  }
  return rc;
}
