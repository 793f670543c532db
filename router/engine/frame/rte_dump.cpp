// Router engine: the matrix window of the dumps (rte_dumpmatrix's file and trkerr.log).
#include <algorithm>
#include <cmath>

#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "utl_log.h"

void rte_matrixwindow(std::FILE *f, int px, int py, int half, const char *posline) {
  const RteMatrix &m = rte_en.m;
  int layers = m.cols[0] ? m.L : rte_en.layers;
  std::fprintf(f, "Matrix size %04x,%04x (%d,%d) Layers %d\n", (unsigned)m.W, (unsigned)m.H, m.W,
               m.H, layers);
  std::fputs(posline, f);
  long long c0 = std::max(0LL, (long long)px - half),
            c1 = std::min(m.W - 1LL, (long long)px + half);
  long long r0 = std::max(0LL, (long long)py - half),
            r1 = std::min(m.H - 1LL, (long long)py + half);
  for (int l = 0; l < layers; ++l) {
    std::fprintf(f, "Layer %d\n    ", l + 1);
    for (long long c = c0; c < c1; ++c) std::fprintf(f, " %02x", (unsigned)(c % 256));
    std::fputs("\n", f);
    for (long long r = r1; r >= r0; --r) {
      std::fprintf(f, "%04x", (unsigned)(r % 65536));
      for (long long c = c0; c < c1; ++c)
        std::fprintf(f, " %02x", (unsigned)rte_cell(m, l, (int)c, (int)r));
      std::fputs("\n", f);
    }
    std::fputs("\n", f);
  }
}

int rte_dumpcell(double x, double y, int *px, int *py) {
  if (!std::isfinite(x) || !std::isfinite(y)) return -1;
  const RteEngine &e = rte_en;
  const double lim = 1073741824.0;  // 2^30: far outside every matrix
  double v[2] = {0, 0};
  if (e.cell > 0) {
    v[0] = std::floor((x * e.scale + e.ox) / e.cell);
    v[1] = std::floor((y * e.scale + e.oy) / e.cell);
  }
  for (double &c : v) c = std::fmax(-lim, std::fmin(lim, c));
  *px = (int)v[0];
  *py = (int)v[1];
  return 0;
}

int rte_dumpmatrix(double x, double y, int half, const char *path) {
  int px, py;
  if (rte_dumpcell(x, y, &px, &py) != 0) {
    rte_if.errkind = RTE_ERR_ARG;  // a diagnostic: nothing becomes pending
    return -1;
  }
  std::FILE *f = utl_logcreate(path);
  if (!f) return -1;
  char pos[96];
  std::snprintf(pos, sizeof pos, "Position %04x,%04x (%d,%d)\n", (unsigned)px, (unsigned)py, px,
                py);
  rte_matrixwindow(f, px, py, half, pos);
  bool bad = std::ferror(f) != 0;
  if (std::fclose(f) != 0) bad = true;
  return bad ? -1 : 0;
}

// The error file of the first internal error of the program run: the number, then the matrix
// window around the cell (x, y) on layer, half window 30. A file that cannot be opened is
// skipped.
void rte_writetrkerr(int number, int x, int y, int layer) {
  std::FILE *f = utl_logcreate("trkerr.log");
  if (!f) return;
  std::fprintf(f, "Error %d\n", number);
  char pos[112];
  std::snprintf(pos, sizeof pos, "Position %04x,%04x (%d,%d) Layer %d\n", (unsigned)x, (unsigned)y,
                x, y, layer + 1);
  rte_matrixwindow(f, x, y, 30, pos);
  std::fclose(f);
}
