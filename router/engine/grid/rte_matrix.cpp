// Router engine: the routing matrix (extent, carving and allocation), the cell classes, the
// cell writers with the block counters, marks and the width and pad-entry costs.
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>

#include "rte_grid_int.h"
#include "rte_int.h"

// Keeps the routing area as one code byte per cell, reached as layer, column, row, together with
// the state derived from those codes. rte_matrixextent sets size and origin shift first;
// rte_matrixalloc then carves the columns out of larger blocks and builds the counters, dirty map,
// buckets and design-rule tables in rte_en. rte_cellwrite goes through the geometry cache, so it
// needs rte_geomcache to have run. A change between free and occupied must go through
// rte_cellwrite or rte_boxwrite, or the block counters no longer match the cells. rte_cls holds
// only zeros until rte_celltables fills it.
uint8_t rte_cls[RTE_NCLS][256];

// Mark clearing masks by group of eight codes: free and reached cells keep bit 4, footprints
// their kind bit, off-grid copper and traces their kind and back-step bits; blocked, outside,
// approach and copper area cells stay.
const uint8_t rte_clearmask[32] = {
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,  // 0x00..0x3F
    0xF1, 0xF1, 0xFF, 0xF8, 0xE3, 0xE3, 0xE3, 0xE3,  // 0x40..0x7F
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 0x80..0xBF
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,  // 0xC0..0xFF
};

void rte_celltables() {
  for (int c = 0; c < 256; ++c) {
    int c40 = (c + 0x40) & 0xFF;
    bool occ = c >= 0x40 && c <= 0xBF;
    rte_cls[RTE_CLS_OCCUPIED][c] = occ;
    // Adding 0x40 moves the occupied codes to 0x80..0xFF, where bit 7 passes the mask; for the
    // other codes bit 5 decides. So 0x20 becomes 0x60 and is an obstacle, while 0x10 becomes 0x50
    // and is not. The codes 0x5A..0x5D and 0x68..0x77 are taken out again.
    rte_cls[RTE_CLS_OBSTACLE][c] = (c40 & 0xA0) != 0 && (c & 0xF8) != 0x68 && (c & 0xF8) != 0x70 &&
                                   (c & 0xFE) != 0x5C && (c & 0xFE) != 0x5A;
    rte_cls[RTE_CLS_HARD][c] = ((c & 0xF8) == 0x58 && (c & 0xFE) != 0x5C && (c & 0xFE) != 0x5A) ||
                               (c & 0xF0) == 0x40 || (c & 0xFC) == 0x50 || (c & 0xC0) == 0x80;
    rte_cls[RTE_CLS_PINTRACE][c] = (c & 0xE0) == 0x60 || (c & 0xF0) == 0x40;
    // Among occupied codes 0x60..0x7F and the odd ones of 0x41..0x4F count as marked; elsewhere
    // bit 4 is the mark.
    rte_cls[RTE_CLS_MARKED][c] = occ ? ((c & 0xE0) == 0x60 || (c & 0xF1) == 0x41) : (c & 0x10) != 0;
    rte_cls[RTE_CLS_APPROACH][c] = (c & 0xF8) == 0x60 || (c & 0xFC) == 0x54;
    rte_cls[RTE_CLS_UNMARKEDPIN][c] = (c & 0xFA) == 0x40;
  }
}

void rte_matrixextent(double minx, double miny, double maxx, double maxy, int *W, int *H,
                      double *dx, double *dy) {
  RteEngine &e = rte_en;
  double g = e.cell;
  if (!std::isfinite(minx) || !std::isfinite(miny) || !std::isfinite(maxx) ||
      !std::isfinite(maxy) || maxx - minx > RTE_MAXEXTENT || maxy - miny > RTE_MAXEXTENT)
    rte_fail(RTE_ERR_POLY);
  // With a cell of 100 and a box from 0 to 1000, c0 is floor(-1.5) = -2 and c1 is ceil(11.5) = 12:
  // 15 columns and a shift of 200.
  double c0 = std::floor(minx / g - 1.5), r0 = std::floor(miny / g - 1.5);
  double c1 = std::ceil(maxx / g + 1.5), r1 = std::ceil(maxy / g + 1.5);
  // Cell numbers so far from 0 that the difference loses its precision are refused too.
  double wmax = RTE_MAXEXTENT / g + 5;
  double w = c1 - c0 + 1, h = r1 - r0 + 1;
  // The negated form also refuses a NaN, and it keeps the casts to int below in range.
  if (!(w >= 1 && w <= wmax && h >= 1 && h <= wmax)) rte_fail(RTE_ERR_POLY);
  *W = (int)w;
  *H = (int)h;
  // Position of cell number c inside a raster of 480 units, counted in cells. With a cell of 120,
  // cell -5 lies at -600, v is -1.25, the fraction above its floor is 0.75 and the result 3.
  auto parity = [g](double c) {
    double v = c * g / 480;
    return (int)std::floor((v - std::floor(v)) * 480 / g + 0.5);
  };
  e.m.colbase = parity(c0);
  e.m.rowbase = parity(r0);
  *dx = -c0 * g;
  *dy = -r0 * g;
  e.ox += *dx;
  e.oy += *dy;
}

namespace {

// Bytes of n items of size bytes each; the out-of-memory failure when the product overflows.
size_t bytes(size_t n, size_t size) {
  size_t r;
  if (__builtin_mul_overflow(n, size, &r)) rte_nomem();
  return r;
}

// Carves the global-area grid (one layer) from its own blocks, every cell 3.
void allocglobal() {
  RteMatrix &m = rte_en.m;
  // Whole columns per block of at most 65536 bytes: H 1000 gives 65 columns, so W 200 takes 4
  // blocks, the last with 5. Above 65536 rows per would be 0, which rte_matrixalloc rules out
  // beforehand.
  int per = 65536 / m.H;
  int nb = (m.W + per - 1) / per;
  m.glarea = static_cast<uint8_t **>(rte_zalloc(bytes(m.W, sizeof(uint8_t *))));
  m.glblocks = static_cast<uint8_t **>(rte_zalloc(bytes(nb, sizeof(uint8_t *))));
  m.nglblocks = nb;
  for (int k = 0; k < nb; ++k) {
    int cnt = k == nb - 1 ? m.W - per * k : per;
    m.glblocks[k] = static_cast<uint8_t *>(rte_malloc((size_t)cnt * m.H));
    std::memset(m.glblocks[k], 3, (size_t)cnt * m.H);
    for (int j = 0; j < cnt; ++j) m.glarea[k * per + j] = m.glblocks[k] + (size_t)j * m.H;
  }
}

// The design-rule tables: per block and layer three columns at the standard clearance and the
// width column at the standard width; the largest of each column alike; the group pairs -1.
void allocdesignrules() {
  RteEngine &e = rte_en;
  const double col[4] = {e.stdclr, e.stdclr, e.stdclr, e.stdwidth};
  size_t rows = bytes(e.nblocks, RTE_MAXLAYERS);
  e.drblk = static_cast<double *>(rte_malloc(bytes(rows, 4 * sizeof(double))));
  for (size_t r = 0; r < rows; ++r) std::memcpy(e.drblk + r * 4, col, sizeof col);
  for (auto &row : e.drmax) std::memcpy(row, col, sizeof col);
  if (e.ngroups > 0) {
    size_t n = bytes(e.ngroups, e.ngroups);
    e.drgrp = static_cast<int *>(rte_malloc(bytes(n, sizeof(int))));
    for (size_t i = 0; i < n; ++i) e.drgrp[i] = -1;
  }
  // Set last, because r_setdrcblkdata and r_setdrcgrpcomb write into the tables once this flag is
  // on.
  e.drmade = 1;
}

}  // namespace

void rte_matrixalloc(int W, int H) {
  RteEngine &e = rte_en;
  RteMatrix &m = e.m;
  assert(W >= 1 && H >= 1 && !m.cols[0]);
  int L = e.layers;
  if (H > 65536) rte_fatal(1006, -1, 0, 0, 1);
  int per = 65536 / H;
  long long ncols = (long long)W * L;
  long long nb = (ncols + per - 1) / per;
  if (nb < 1 || nb > INT_MAX) rte_fatal(1007, -1, 0, 0, 1);
  long long last = ncols - (long long)per * (nb - 1);
  if (last < 1 || last > per) rte_fatal(1008, -1, 0, 0, 1);
  m.W = W;
  m.H = H;
  m.L = L;
  m.perblock = per;
  for (int l = 0; l < L; ++l) {
    m.cols[l] = static_cast<uint8_t **>(rte_zalloc(bytes(W, sizeof(uint8_t *))));
    if (e.netgrid) m.netbits[l] = static_cast<uint8_t **>(rte_zalloc(bytes(W, sizeof(uint8_t *))));
    if (e.bitgrid) m.bitarea[l] = static_cast<uint8_t **>(rte_zalloc(bytes(W, sizeof(uint8_t *))));
  }
  m.blocks = static_cast<RteColBlock *>(rte_zalloc(bytes(nb, sizeof(RteColBlock))));
  m.nblocks = (int)nb;
  long long made = 0;
  for (long long k = 0; k < nb; ++k) {
    int cnt = k == nb - 1 ? (int)last : per;
    size_t size = (size_t)cnt * H;
    RteColBlock &b = m.blocks[k];
    b.mat = static_cast<uint8_t *>(rte_zalloc(size));
    if (e.netgrid) b.netbits = static_cast<uint8_t *>(rte_zalloc(size));
    if (e.bitgrid) b.bitarea = static_cast<uint8_t *>(rte_zalloc(size));
    for (int j = 0; j < cnt; ++j) {
      // Column n is x * L + l, so the layers of one x follow each other. With H 1000 and 2 layers,
      // block 1 at j 2 is column 67, which is x 33 on layer 1.
      long long n = k * per + j;
      int x = (int)(n / L), l = (int)(n % L);
      m.cols[l][x] = b.mat + (size_t)j * H;
      if (b.netbits) m.netbits[l][x] = b.netbits + (size_t)j * H;
      if (b.bitarea) m.bitarea[l][x] = b.bitarea + (size_t)j * H;
    }
    ++made;
  }
  if (made != nb) rte_fatal(1010, -1, 0, 0, 1);
  // Rounded up so that a part block at the edge has a counter too. New cells hold code 0, which is
  // free, so zeroed counters already match.
  m.bcw = (W + 15) / 16;
  m.bch = (H + 15) / 16;
  for (int l = 0; l < L; ++l)
    m.bcount[l] = static_cast<int *>(rte_zalloc(bytes((size_t)m.bcw * m.bch, sizeof(int))));
  m.dw = (W + 31) / 32;
  m.dh = (H + 31) / 32;
  m.dirty = static_cast<uint8_t *>(rte_zalloc((size_t)m.dw * m.dh));
  if (e.p36 > 1) allocglobal();
  m.buckets = static_cast<RteNode **>(rte_zalloc(bytes((size_t)m.dw * m.dh, sizeof(RteNode *))));
  rte_bandlimits();
  allocdesignrules();
  rte_geomcache();
}

void rte_geomcache() {
  const RteMatrix &m = rte_en.m;
  RteGeomCache &g = rte_en.g;
  g.W = m.W;
  g.H = m.H;
  g.L = m.L;
  for (int l = 0; l < RTE_MAXLAYERS; ++l) g.cols[l] = l < m.L ? m.cols[l] : nullptr;
}

size_t rte_matrixbytes() {
  const RteMatrix &m = rte_en.m;
  size_t grids = 1 + (rte_en.netgrid ? 1 : 0) + (rte_en.bitgrid ? 1 : 0);
  size_t n = (size_t)m.W * m.H * m.L * grids;
  if (m.glarea) n += (size_t)m.W * m.H;
  return n;
}

void rte_matrixfree() {
  RteEngine &e = rte_en;
  RteMatrix &m = e.m;
  for (int k = 0; k < m.nblocks; ++k) {
    RteColBlock &b = m.blocks[k];
    // rte_free is fatal on null, and unused side grids or an unfinished allocation leave nulls,
    // hence the tests here and below.
    for (uint8_t *p : {b.mat, b.netbits, b.bitarea})
      if (p) rte_free(p);
  }
  if (m.blocks) rte_free(m.blocks);
  for (int l = 0; l < RTE_MAXLAYERS; ++l) {
    for (void *p :
         {(void *)m.cols[l], (void *)m.netbits[l], (void *)m.bitarea[l], (void *)m.bcount[l]})
      if (p) rte_free(p);
  }
  for (int k = 0; k < m.nglblocks; ++k)
    if (m.glblocks[k]) rte_free(m.glblocks[k]);
  for (void *p : {(void *)m.glblocks, (void *)m.glarea, (void *)m.dirty, (void *)m.buckets,
                  (void *)e.drblk, (void *)e.drgrp})
    if (p) rte_free(p);
  // Emptying the record lets rte_matrixalloc pass its assertion again; drmade at 0 makes the
  // design-rule calls answer with an order error.
  m = RteMatrix{};
  e.g = RteGeomCache{};
  e.drblk = nullptr;
  e.drgrp = nullptr;
  e.drmade = 0;
}

// Moves the counter of the 16 x 16 block of (x, y) on layer when a write changes the cell
// between free and occupied; the fatal numbers are the writer's.
static inline void countcell(int x, int y, int layer, int was, int code, int over, int under) {
  bool before = rte_occupied(was), after = rte_occupied(code);
  if (before == after) return;
  RteMatrix &m = rte_en.m;
  int &k = m.bcount[layer][(y >> 4) * m.bcw + (x >> 4)];
  if (after) {
    // A block has 16 x 16 = 256 cells, so a higher count shows that counter and cells disagree.
    if (++k > 256) rte_fatal(over, x, y, layer, over != 1125);
  } else if (--k < 0) {
    rte_fatal(under, x, y, layer, under != 1126);
  }
}

void rte_cellwrite(int x, int y, int layer, int code) {
  const RteGeomCache &g = rte_en.g;
  assert(x >= 0 && x < g.W && y >= 0 && y < g.H && layer >= 0 && layer < g.L);
  uint8_t &c = g.cols[layer][x][y];
  // Read before the store, as countcell compares old and new. code must be 0..255: 0x140 would
  // store the occupied 0x40 yet be counted as free.
  int was = c;
  c = (uint8_t)code;
  countcell(x, y, layer, was, code, 1094, 1095);
}

void rte_boxwrite(int x1, int y1, int x2, int y2, int l1, int l2, int code) {
  RteMatrix &m = rte_en.m;
  assert(x1 >= 0 && x2 < m.W && y1 >= 0 && y2 < m.H && l1 >= 0 && l2 < m.L);
  for (int l = l1; l <= l2; ++l)
    for (int x = x1; x <= x2; ++x) {
      uint8_t *col = m.cols[l][x];
      for (int y = y1; y <= y2; ++y) {
        int was = col[y];
        col[y] = (uint8_t)code;
        countcell(x, y, l, was, code, 1125, 1126);
      }
    }
}

void rte_markcell(int x, int y, int layer) {
  RteMatrix &m = rte_en.m;
  uint8_t &c = rte_cell(m, layer, x, y);
  // Below 0x40, setting bit 0 cannot make a cell occupied, so the counters need no update. Codes
  // from 0xC0 are free as well but stay unmarked.
  if (c >= 0x40) return;
  c |= 1;
  m.dirty[(y >> 5) * m.dw + (x >> 5)] = 1;
}

int rte_widthcells(double width, double clearance) {
  const RteEngine &e = rte_en;
  if (width < 0) rte_fatal(1074, -1, 0, 0, 1);
  if (e.zeromargin) return 0;
  // Rounds the space needed beyond one pitch up to whole cells; the next line halves that,
  // rounding up again. With a cell of 100, an excess of 250 gives floor(3.4997) = 3 and so 2 cells
  // a side. Without the 0.03 an exact fit would come to 1 cell instead of 0.
  double m = std::floor((width + 2 * clearance - 2 * e.halfpitch + e.cell - 0.03) / e.cell);
  double r = std::floor((m + 1) / 2);
  return r < 0 ? 0 : (int)r;
}

int rte_padentrycost(int x, int y, int layer) {
  const RteMatrix &m = rte_en.m;
  if (rte_en.p31 < 2 || x < 1 || y < 1 || x >= m.W - 1 || y >= m.H - 1) return 0;
  int c = rte_cell(m, layer, x, y);
  if (c < 0x40 || c > 0x4F) return 0;
  // Bit 0 is what writecells sets for router vias. For even codes bits 1 to 3 are ignored in the
  // comparison, and neighbours 0x50..0x57 are no edge.
  bool via = (c & 1) != 0;
  int mask = via ? 0xFB : 0xF1;
  auto differs = [&](int nx, int ny) {
    int n = rte_cell(m, layer, nx, ny);
    return (n & mask) != (c & mask) && (via || n < 0x50 || n > 0x57);
  };
  bool h = differs(x - 1, y) || differs(x + 1, y);
  bool v = differs(x, y - 1) || differs(x, y + 1);
  int cost = rte_par.val[RTE_P_OFFGRIDCOST];
  // With an edge only to the left or right the cell is entered along its row, so the row's parity
  // decides: rowbase 1 and y 4 give 5, which is odd and costs. Cells with edges both ways or none
  // cost nothing.
  if (h && !v) return (y + m.rowbase) % 2 != 0 ? cost : 0;
  if (v && !h) return (x + m.colbase) % 2 != 0 ? cost : 0;
  return 0;
}

void rte_glareaclear() {
  const RteMatrix &m = rte_en.m;
  if (!m.glarea) return;
  for (int x = 0; x < m.W; ++x) std::memset(m.glarea[x], 0, (size_t)m.H);
}
