// Router engine search: the maze search. A cost-ordered wave expansion over the cells of every
// routing layer: the cheapest entry is popped, its cell marked with the way it was reached, and
// its four planar neighbours and, where a via can stand, the same cell on the via's other
// layers are pushed with the step's cost; popping an occupied (target) cell ends the search.
// At a positive rip-up level the routes that block a step become rip-up candidates, and when the
// queue runs dry the best one is ripped and its cells reseeded. Without a rip-up level (the net
// route) the cells beyond a trace beside the way are seeded, bound to the trace's route.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rte_emit_int.h"
#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"

namespace {

// What one search asks again and again of the pin footprint cells beside its way: the object
// at the cell and whether another net's route passes it. Neither changes while a search runs
// (it writes only its marks into the matrix), so the answers are kept per cell for the running
// search: an entry counts when its stamp is the search's. Only the grid-mode entry checks ask.
class CellMemo {
 public:
  // A new search over the matrix of the geometry cache.
  void begin() {
    const RteGeomCache &g = rte_en.g;
    const size_t n = (size_t)g.W * g.H * g.L;
    if (W_ != g.W || H_ != g.H || cells_.size() != n) {
      W_ = g.W, H_ = g.H;
      cells_.assign(n, Cell{});
      now_ = 0;
    }
    if (++now_ == 0) {  // the stamps wrapped: forget them all
      std::fill(cells_.begin(), cells_.end(), Cell{});
      now_ = 1;
    }
  }
  void release() {
    std::vector<Cell>().swap(cells_);
    W_ = H_ = 0;
    now_ = 0;
  }
  // rte_objat of the cell.
  int objat(int x, int y, int layer) {
    Cell &c = at(x, y, layer);
    if (c.obj == kUnknown) c.obj = rte_objat(x, y, layer);
    return c.obj;
  }
  // Whether a route of the net (the pin's at the cell) passes the cell.
  bool passed(int net, int x, int y, int layer) {
    Cell &c = at(x, y, layer);
    if (c.passed < 0) c.passed = rte_gridthrough(net, x, y, layer, RTE_NOKEY) >= 0;
    return c.passed != 0;
  }

 private:
  static constexpr int kUnknown = -2;
  struct Cell {
    uint32_t stamp = 0;
    int obj = kUnknown;
    int8_t passed = -1;  // -1 not asked yet
  };
  // The cell's entry, cleared when it is of an earlier search.
  Cell &at(int x, int y, int layer) {
    Cell &c = cells_[((size_t)layer * W_ + x) * H_ + y];
    if (c.stamp != now_) c = Cell{now_, kUnknown, -1};
    return c;
  }
  std::vector<Cell> cells_;
  int W_ = 0, H_ = 0;
  uint32_t now_ = 0;
};

CellMemo memo;

// Grid mode: the entry into an off-grid pin runs along the pin's own line up to the first cell
// outside its pad, off that cell's point by the pin's offset; that cell is a free cell or, where
// the pad comes within a clearance of the cell's trace, still one of the pin's footprint cells
// (a "rim" cell). A neighbour cell on the offset side cannot then carry another net's trace when
// the offset eats the spare of the cell (cell - width - clearance). A step is refused (1) when
// it leaves or enters such a pin with another net's trace in that neighbour cell, or when it
// enters a free cell or its target's rim cell, or leaves its start's rim cell, that is that
// neighbour of another net's trace or rim cell beside a pin offset toward it; (bx, by) the
// trace's cell.
bool freecell(int c) { return c < RTE_FOOT || c >= RTE_REACHED; }

// Another net's copper at the cell's point: an unmarked trace (no island of the search), or an
// unmarked pin footprint cell of another net that one of that net's routes passes.
bool othertrace(int c, int x, int y, int layer) {
  if ((c & 0xF8) == RTE_TRACE) return true;
  if (c != RTE_FOOT) return false;
  const RteEngine &e = rte_en;
  const int o = memo.objat(x, y, layer);
  if (o < 0) return false;
  const RteObj &ob = *e.objs.at(o);
  if ((ob.kind & ~RTE_OBJ_TEMP) != RTE_OBJ_PIN || ob.net < 0 || ob.net == e.s.net) return false;
  return memo.passed(ob.net, x, y, layer);
}

// The pin whose footprint holds (fx, fy): its offset across the axis (alongy: the pin's line
// runs along y) from the line of the cell (cx, cy). False for no pin there.
bool pinoffset(int fx, int fy, int layer, int cx, int cy, bool alongy, double *d) {
  const RteEngine &e = rte_en;
  const int o = memo.objat(fx, fy, layer);
  if (o < 0 || (e.objs.at(o)->kind & ~RTE_OBJ_TEMP) != RTE_OBJ_PIN) return false;
  *d = alongy ? rte_objx(o) - cx * (double)e.cell : rte_objy(o) - cy * (double)e.cell;
  return true;
}

// A rim cell (tx, ty) of a pin: a footprint cell on the pin's line (within half a cell across)
// beyond the pin's own cell: the entry's copper runs along the line at the pin's offset up to
// the cell's row or column. alongy: the line runs along y; d: the offset across it. False for
// anything else.
bool rimcell(int tx, int ty, int layer, bool *alongy, double *d) {
  const RteEngine &e = rte_en;
  const int o = memo.objat(tx, ty, layer);
  if (o < 0 || (e.objs.at(o)->kind & ~RTE_OBJ_TEMP) != RTE_OBJ_PIN) return false;
  const double half = e.cell / 2.0;
  const double dx = rte_objx(o) - tx * (double)e.cell, dy = rte_objy(o) - ty * (double)e.cell;
  *alongy = std::fabs(dx) < half && std::fabs(dy) >= half;
  *d = *alongy ? dx : dy;
  return *alongy || (std::fabs(dy) < half && std::fabs(dx) >= half);
}

bool entryclash(int x, int y, int nx, int ny, int layer, int ccode, int ncode, int *bx, int *by) {
  const RteEngine &e = rte_en;
  const RteSearch &s = e.s;
  const RteGeomCache &g = e.g;
  const double spare = e.cell - s.width - s.clr;
  auto code = [&](int cx, int cy) {
    return cx >= 0 && cx < g.W && cy >= 0 && cy < g.H ? (int)g.cols[layer][cx][cy] : -1;
  };
  auto foreign = [&](int cx, int cy) { return othertrace(code(cx, cy), cx, cy, layer); };
  const bool alongy = x == nx;
  // Leaving or entering a pin of this search: the free cell's neighbour on the offset side.
  const bool leave = (ccode & 0xF0) == RTE_FOOT && freecell(ncode);
  const bool enter = (ncode & 0xF0) == RTE_FOOT && freecell(ccode);
  if (leave || enter) {
    const int fx = leave ? x : nx, fy = leave ? y : ny, gx = leave ? nx : x, gy = leave ? ny : y;
    double d = 0;
    if (pinoffset(fx, fy, layer, gx, gy, alongy, &d) && std::fabs(d) > spare) {
      const int sd = d > 0 ? 1 : -1;
      *bx = gx + (alongy ? sd : 0), *by = gy + (alongy ? 0 : sd);
      if (foreign(*bx, *by)) return true;
    }
  }
  // A cell (tx, ty) whose point the way's copper takes, beside another net's trace that leaves
  // a pin offset toward it.
  auto besideentry = [&](int tx, int ty) {
    const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &v : nb) {
      const int mx = tx + v[0], my = ty + v[1];
      if (!foreign(mx, my)) continue;
      const bool pinalongy = v[1] == 0;  // the pin's line runs across the step from T to M
      const int toward = pinalongy ? -v[0] : -v[1];  // from M toward T
      double d = 0;
      if (code(mx, my) == RTE_FOOT) {  // another net's rim cell
        bool ay = false;
        if (rimcell(mx, my, layer, &ay, &d) && ay == pinalongy && std::fabs(d) > spare &&
            (d > 0 ? 1 : -1) == toward)
          return *bx = mx, *by = my, true;
        continue;
      }
      for (int k : {-1, 1}) {
        const int fx = mx + (pinalongy ? 0 : k), fy = my + (pinalongy ? k : 0);
        if ((code(fx, fy) & 0xF0) != RTE_FOOT) continue;
        if (!pinoffset(fx, fy, layer, mx, my, pinalongy, &d) || std::fabs(d) <= spare) continue;
        if ((d > 0 ? 1 : -1) == toward) return *bx = mx, *by = my, true;
      }
    }
    return false;
  };
  // A start or target rim cell of the way: the entry's copper in it runs at the pin's offset.
  auto rimclash = [&](int tx, int ty) {
    bool ay = false;
    double d = 0;
    if (!rimcell(tx, ty, layer, &ay, &d) || std::fabs(d) <= spare) return false;
    const int sd = d > 0 ? 1 : -1;
    *bx = tx + (ay ? sd : 0), *by = ty + (ay ? 0 : sd);
    return foreign(*bx, *by);
  };
  const bool target = (ncode & 0xF8) == (RTE_FOOT | 0x08);  // a target footprint cell
  if (target && (rimclash(nx, ny) || besideentry(nx, ny))) return true;
  if (freecell(ncode) && besideentry(nx, ny)) return true;
  // Leaving a start footprint cell: its point carries the way's copper too.
  const bool start = (ccode & 0xF2) == (RTE_FOOT | 0x02);
  return start && !((ncode & 0xF2) == (RTE_FOOT | 0x02)) && (rimclash(x, y) || besideentry(x, y));
}

// A footprint cell of a pin or stored via (not a router via) with the start mark, or without.
bool startfoot(int c) { return (c & 0xF3) == (RTE_FOOT | 0x02); }
bool otherfoot(int c) { return (c & 0xF3) == RTE_FOOT; }

// Gridless mode 1: the step from (x, y) (code before its mark) to (nx, ny) keeps the way between
// a pin's footprint cell and its centre clear (rte_pinwayclear): entering a pin of another
// island, or leaving the start pin (asked once per cell: *leave -1 not yet, else the answer).
bool pinwayclear(int x, int y, int nx, int ny, int layer, int code, int ncode, int *leave) {
  const RteSearch &s = rte_en.s;
  if (otherfoot(ncode) && !startfoot(code) && !otherfoot(code))
    return rte_pinwayclear(nx, ny, layer, 1, x, y, s.width, s.net, s.clr) != 0;
  if (startfoot(code) && !startfoot(ncode)) {
    if (*leave < 0) *leave = rte_pinwayclear(x, y, layer, 0, 0, 0, s.width, s.net, s.clr);
    return *leave != 0;
  }
  return true;
}

constexpr uint32_t kAll = 0x1FFFFFF;
constexpr uint32_t kCol0 = 0x108421, kCol4 = 0x1084210;
constexpr uint32_t kNeighbours = 0x729C0;

// Bit of the window for the cell (dx, dy) from its centre.
constexpr int bit(int dx, int dy) { return 5 * (dy + 2) + dx + 2; }

// The class bit of a cell; a cell outside the matrix counts as out.
uint32_t classat(int cls, int x, int y, int layer, uint32_t out) {
  const RteGeomCache &g = rte_en.g;
  if (x < 0 || x >= g.W || y < 0 || y >= g.H) return out;
  return rte_cls[cls][g.cols[layer][x][y]];
}

uint32_t readwindow(int cls, int x, int y, int layer, uint32_t out) {
  uint32_t w = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) w |= classat(cls, x + dx, y + dy, layer, out) << bit(dx, dy);
  return w;
}

// The window of the parent shifted by a planar step (arrival) to the cell (x, y), with the new
// row or column read.
uint32_t shiftwindow(uint32_t w, int arrival, int cls, int x, int y, int layer, uint32_t out) {
  switch (arrival) {
    case 0:  // to y + 1: the new top row
      w >>= 5;
      for (int dx = -2; dx <= 2; ++dx) w |= classat(cls, x + dx, y + 2, layer, out) << bit(dx, 2);
      return w;
    case 1:  // to y - 1: the new bottom row
      w = (w << 5) & kAll;
      for (int dx = -2; dx <= 2; ++dx) w |= classat(cls, x + dx, y - 2, layer, out) << bit(dx, -2);
      return w;
    case 2:  // to x - 1: the new left column
      w = (w << 1) & ~kCol0 & kAll;
      for (int dy = -2; dy <= 2; ++dy) w |= classat(cls, x - 2, y + dy, layer, out) << bit(-2, dy);
      return w;
    default:  // to x + 1: the new right column
      w = (w >> 1) & ~kCol4;
      for (int dy = -2; dy <= 2; ++dy) w |= classat(cls, x + 2, y + dy, layer, out) << bit(2, dy);
      return w;
  }
}

// The gap cost's test: pin cells on both sides across the step's axis, none beside it.
bool gapx(uint32_t u) {
  bool pair = ((u & 0x10840) && (u & 0x42100)) || ((u & 0x8420) && (u & 0x42100)) ||
              ((u & 0x10840) && (u & 0x84200));
  return pair && !(u & 0x20080);
}
bool gapy(uint32_t u) {
  bool pair = ((u & 0x1C0) && (u & 0x70000)) || ((u & 0xE) && (u & 0x70000)) ||
              ((u & 0x1C0) && (u & 0xE00000));
  return pair && !(u & 0x2800);
}

// The hugging test: a strip along the step fully set in AB, with AB near the cell.
bool alongobstacle(uint32_t ab, bool ystep, bool divided) {
  static const uint32_t strips[2][2][4] = {
      {{0x1E0, 0x3C0, 0x78000, 0xF0000}, {0x10842, 0x210840, 0x42108, 0x842100}},
      {{0xF, 0x1E, 0xF00000, 0x1E00000}, {0x8421, 0x108420, 0x84210, 0x1084200}}};
  uint32_t near = divided ? 0x1FFEFFF : kNeighbours;
  if (!(ab & near)) return false;
  for (uint32_t s : strips[divided][ystep])
    if ((ab & s) == s) return true;
  return false;
}

void result(const RteQueueEntry &c) {
  RteSearch &s = rte_en.s;
  s.rx = c.x, s.ry = c.y, s.rl = c.layer;
  s.rparx = c.parx, s.rpary = c.pary, s.rvias = c.vias, s.rripped = c.ripped;
}

bool planar(int arrival) { return arrival >= 0 && arrival < 4; }

}  // namespace

void rte_mazememofree() { memo.release(); }

int rte_maze(const RteMazeArgs &a) {
  const int channel = a.channel, flags = a.flags;
  RteEngine &e = rte_en;
  RteSearch &s = e.s;
  const RteGeomCache &g = e.g;
  const RteMatrix &m = e.m;
  const int *p = rte_par.val;
  rte_mazesetup(a);
  const int L = g.L;
  if (e.p36 == 0 && s.ripup <= 0) memo.begin();
  if (rte_if.searchhook) rte_searchdisplay(0, 0, 0, -1);
  const int step[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (;;) {
    if (--s.abortctr <= 0) {
      rte_pollabort();
      s.abortctr = 3000;
      if (s.abort) return -1;
    }
    if (e.q.count == 0) {
      if (!s.candidates) return -1;
      rte_ripnext();
      continue;
    }
    RteQueueEntry c = *rte_pqpop();
    ++e.pops;
    const int x = c.x, y = c.y, layer = c.layer;
    if (x < s.wx0 || x > s.wx1 || y < s.wy0 || y > s.wy1 || layer < 0 || layer >= L ||
        !(s.laymask & (1u << layer)))
      continue;
    if (s.inner && x >= s.ix0 && x <= s.ix1 && y >= s.iy0 && y <= s.iy1) continue;
    uint8_t &cell = g.cols[layer][x][y];
    if (c.flags & RTE_QE_RESERVE) rte_viareserve(c.viatype, x, y);
    if (c.flags & RTE_QE_MARKONLY) {
      if (cell <= RTE_FREE_MAX) cell = (uint8_t)((cell & 0xE0) | 0x0E | (c.arrival >= 2));
      continue;
    }
    const int at = rte_par.layat[layer];
    int bx = 0, by = 0;
    if (c.arrival == 4) {
      if (!(at & RTE_LA_DIR)) continue;
      if ((flags & RTE_MZ_TARGETLINE) && s.maxvias == 0 && (at & RTE_LA_COST3) && channel != 0)
        continue;
      if (s.margin > 0 && rte_findblock(x, y, layer, -1, &bx, &by)) continue;
      if (flags & RTE_MZ_EQUALWAVE) c.straight = 0;
    }
    const int code = cell;
    if (code >= RTE_REACHED) continue;
    if (m.bitarea[layer] && (m.bitarea[layer][x][y] & 2)) continue;
    rte_showcell(x, y, layer);
    if (c.ripped == -2) {
      if (c.arrival != 4) rte_fatal(1166, x, y, layer, 1);
      int owner = -1, kind = rte_cellowner((int)c.wa, (int)c.wb, layer, &owner);
      if (kind == RTE_TK_ESCAPE) continue;
      if (kind != RTE_TK_ROUTE) rte_fatal(1133, x, y, layer, 1);
      c.ripped = owner;
      c.wa = c.wb = 0;
    }
    if (s.planetarget) {
      if (c.arrival >= 12) {
        int vx = x - (c.parx & 1), vy = y - (c.pary & 1);
        if (e.supply.at(s.supply)->kind == RTE_SUP_NONE || rte_viaarea(vx, vy, c.viatype)) {
          s.planeend = 1;
          result(c);
          return c.arrival;
        }
      } else if (!(at & RTE_LA_DIR)) {
        continue;
      }
    }
    if (c.flags & RTE_QE_TARGET) {
      result(c);
      return c.arrival;
    }
    // Marking: a crossed cell crossed again across ends the direction; any other free cell takes
    // the arrival.
    int arrival = c.arrival;
    if (code <= RTE_FREE_MAX) {
      bool crossed = (code & 0xCE) == 0x0E;
      bool across = planar(arrival) && ((code & 1) ? arrival < 2 : arrival >= 2);
      if (crossed && across) {
        cell = (uint8_t)((code & 0xF8) | 0xC8);
        arrival = 4;
      } else {
        cell = (uint8_t)((code & 0xF0) | arrival | 0xC0);
      }
    }
    // A via at the cell.
    RteViaPick via;
    bool canvia = !(code >= 0x20 && code <= 0x3F) && c.vias < s.maxvias && c.arrival < 12 &&
                  (s.waves || (code & 0xC2) == 2 || (code & 0xE4) == 0x64 || (code & 0xF9) == 0x59);
    canvia = canvia && rte_viacheck(x, y, layer, arrival, c.sense, c.vias < 32, &via);
    // The windows.
    if (planar(arrival) && planar(c.arrival)) {
      c.wa = shiftwindow(c.wa, arrival, RTE_CLS_MARKED, x, y, layer, 0);
      c.wb = shiftwindow(c.wb, arrival, RTE_CLS_PINTRACE, x, y, layer, 0);
    } else {
      c.wa = readwindow(RTE_CLS_MARKED, x, y, layer, 0);
      c.wb = readwindow(RTE_CLS_PINTRACE, x, y, layer, 0);
    }
    const uint32_t ab = c.wa & c.wb;
    // Gap and freed-cell costs of the planar steps.
    int extra = 0;
    const uint32_t u = c.wb & ~c.wa, f = c.wa & ~c.wb;
    if ((flags & RTE_MZ_GAP) && (gapx(u) || gapy(u))) extra += p[RTE_P_PINCHANNEL];
    if (flags & RTE_MZ_FREED)
      extra += (f & 0x23880) ? p[RTE_P_DIST1COST] : (f & 0x454544) ? p[RTE_P_DIST2COST] : 0;
    if (flags & RTE_MZ_CONGESTION) {
      c.congacc += m.bcount[layer][(y / 16) * m.bcw + x / 16];
      while (s.congstep > 0 && c.congacc >= s.congstep) {
        if (c.conglevel < p[RTE_P_DENSITYBASE]) ++c.conglevel;
        c.congacc -= s.congstep;
      }
    }
    if (s.lenlimit > 0 && c.steps + 1 >= s.lenlimit) continue;
    s.noxstep = s.noystep = s.straightonly = 0;
    if (s.divided) {
      rte_halfstep(x, y, layer);
      if (arrival == 4) s.straightonly = 0;
    }
    int hug[2] = {0, 0};  // x steps, y steps
    if (flags & RTE_MZ_HUGGING)
      for (int k = 0; k < 2; ++k)
        hug[k] = alongobstacle(ab, k == 1, s.divided) ? 0 : p[RTE_P_PACKING];
    // Neighbours: y + 1, y - 1, x - 1, x + 1, then the via's other layers.
    bool tookvia = false;
    int leaveclear = -1;  // the way out of the start pin at the cell: not asked yet
    RteQueueEntry par = c;
    for (int k = 0; k < 4 + L; ++k) {
      int nx = x, ny = y, nl = layer, d = k;
      bool isvia = k >= 4;
      if (isvia) {
        nl = k - 4;
        if (!canvia || nl == layer || !(via.layers & (1u << nl))) continue;
        d = -1;
      } else {
        nx += step[k][0], ny += step[k][1];
        if (nx < 0 || nx >= g.W || ny < 0 || ny >= g.H) continue;
      }
      const int ncode = g.cols[nl][nx][ny];
      const int nat = rte_par.layat[nl];
      RteQueueEntry ch = par;
      // Net classes: a way that entered a foreign class area may not leave it.
      if (m.netbits[layer]) {
        int cb = m.netbits[layer][x][y] & s.classnot, nb = m.netbits[nl][nx][ny] & s.classnot;
        if (cb & ~nb & (int)par.classmask) continue;
        ch.classmask = par.classmask | (uint32_t)(nb & ~cb);
      }
      if (s.margin > 0 && rte_findblock(nx, ny, nl, isvia ? -1 : d, &bx, &by)) {
        if (s.ripup > 0) rte_ripblocked(bx, by, nl, 0, c.ripped);
        continue;
      }
      if (!s.pass[ncode]) {
        if (s.ripup > 0) rte_ripblocked(nx, ny, nl, (ncode & 0xFC) == RTE_APPROACH, c.ripped);
        continue;
      }
      // (Not at the rip-up levels, where the traces beside may be ripped.)
      if (!isvia && e.p36 == 0 && s.ripup <= 0 &&
          entryclash(x, y, nx, ny, layer, g.cols[layer][x][y], ncode, &bx, &by))
        continue;
      // Gridless mode 1 (no geometric check of the steps): the way into a target pin whose
      // centre lies off the cell point, or out of the start pin, keeps its clearance as the
      // conversion lays it; where it does not, the search goes on to another entry cell.
      if (!isvia && e.p36 == 1 && !pinwayclear(x, y, nx, ny, layer, code, ncode, &leaveclear))
        continue;
      int cost = 0;
      if (!isvia) {
        bool ys = d < 2;
        if (channel != 0 || s.ch2 > 0) {
          int lim = ys ? !(at & RTE_LA_VERT) : !(at & RTE_LA_HORIZ);
          int second = ys ? (at & (RTE_LA_CHANNEL2 | RTE_LA_VERT)) == RTE_LA_CHANNEL2
                          : (at & (RTE_LA_CHANNEL2 | RTE_LA_HORIZ)) == RTE_LA_CHANNEL2;
          if (d == 0 &&
              ((channel && lim && ny > par.vy + s.chfwd) || (second && ny > par.vy + s.ch2)))
            continue;
          if (d == 1 &&
              ((channel && lim && ny < par.vy - s.chbwd) || (second && ny < par.vy - s.ch2)))
            continue;
          if (d == 3 &&
              ((channel && lim && nx > par.vx + s.chfwd) || (second && nx > par.vx + s.ch2)))
            continue;
          if (d == 2 &&
              ((channel && lim && nx < par.vx - s.chbwd) || (second && nx < par.vx - s.ch2)))
            continue;
        }
        if ((ys && s.noystep) || (!ys && s.noxstep)) continue;
        if (s.straightonly && s.ripup >= 0 && d != arrival) continue;
        cost = (ys ? s.ystep[layer] : s.xstep[layer]) + extra + hug[ys];
      } else {
        cost = s.viacost;
      }
      bool turn = isvia || !planar(arrival) || d != arrival;
      if (flags & RTE_MZ_CONGESTION) {
        if (turn) {
          cost += par.conglevel;
          ch.conglevel = ch.congacc = 0;
        }
      }
      if (flags & RTE_MZ_TARGETLINE) {
        if (!s.targetline) {
          if (nx != s.tx && ny != s.ty) cost += 2 * p[RTE_P_BUSBEND];
        } else if (!isvia && planar(arrival)) {
          int pref = d < 2 ? (nat & RTE_LA_VERT) : (nat & RTE_LA_HORIZ);
          if (par.straight > 0 || d == arrival || !pref) cost += p[RTE_P_BUSBEND];
        }
      } else if ((flags & RTE_MZ_BEND) && !isvia && planar(arrival) && d != arrival &&
                 par.straight == 0) {
        cost += p[RTE_P_DIRCHANGE];
      }
      if (flags & RTE_MZ_LAYERBIT2) {
        if (nat & RTE_LA_COST2) cost += p[RTE_P_LAYERCOST2];
      } else if ((flags & RTE_MZ_LAYERBIT3) && (nat & RTE_LA_COST3)) {
        cost += p[RTE_P_LAYERCOST3];
      }
      if ((flags & RTE_MZ_OFFGRID) && s.divided) {
        if (ncode <= RTE_FREE_MAX && ((nx + m.colbase) & 1) && ((ny + m.rowbase) & 1))
          cost += p[RTE_P_OFFGRIDCOST];
        else if ((ncode & 0xF0) == RTE_FOOT)
          cost += rte_padentrycost(nx, ny, nl);
      }
      if ((flags & RTE_MZ_COARSE) && p[RTE_P_PREFGRIDBIT] > 0) {
        int b = 1 << (p[RTE_P_PREFGRIDBIT] - 1);
        cost += (((nx + m.colbase) & b) ? p[RTE_P_PREFGRIDCOST] : 0) +
                (((ny + m.rowbase) & b) ? p[RTE_P_PREFGRIDCOST] : 0);
      }
      if ((flags & RTE_MZ_NETCLASS) && m.netbits[nl] &&
          (m.netbits[nl][nx][ny] & s.classmask) != s.classmask)
        cost += p[RTE_P_NETCLASSCOST];
      // Wave numbers: a free cell whose pending entry is as near drops the step (an equally
      // near planar step only marks it as crossed with the equal-wave flag).
      bool markonly = false;
      int w = ncode & 0x0F;
      if (s.waves && ncode <= RTE_FREE_MAX && w >= 1 && w <= RTE_WAVES) {
        int r = w - e.q.wave - 1;
        if (r < 0) r += RTE_WAVES;
        if (cost >= r - 1) {
          if (!((flags & RTE_MZ_EQUALWAVE) && !isvia && cost == r - 1)) continue;
          markonly = true;
        }
      }
      // The geometric check of a planar step in the gridless modes: every step inside the global
      // area (the cells alone do not tell: a step with no occupied cell within two cells of its
      // ends may still come too near another net's copper, and without the check the trace-back
      // had to lay it at the best shift it found, too close).
      if (!isvia && e.p36 > 1) {
        bool gl = m.glarea && ((m.glarea[nx][ny] & 1) || (m.glarea[x][y] & 1));
        if (gl) {
          int r = rte_offgridcheck(x, y, nx, ny, layer);
          if (r == 0) continue;
          if (r == 2 && (flags & RTE_MZ_OFFGRID)) cost += p[RTE_P_OFFGRIDCOST];
        }
      }
      if (markonly) {
        --cost;
        if (cost < 0) {
          uint8_t &nc = g.cols[nl][nx][ny];
          nc = (uint8_t)((ncode & 0xE0) | 0x0E | (d >= 2));
          continue;
        }
      }
      // The via: the current entry takes it at its first layer neighbour.
      if (isvia && !tookvia) {
        tookvia = true;
        int n = par.vias + 1;
        par.vias = (int8_t)n;
        par.vx = x - via.sx, par.vy = y - via.sy;
        par.viatype = via.viatype;
        if (n <= 32) {
          par.parx = (par.parx << 1) | (uint32_t)via.sx;
          par.pary = (par.pary << 1) | (uint32_t)via.sy;
        }
        ch.vias = par.vias, ch.vx = par.vx, ch.vy = par.vy, ch.viatype = par.viatype;
        ch.parx = par.parx, ch.pary = par.pary;
      } else if (isvia) {
        ch.vias = par.vias, ch.vx = par.vx, ch.vy = par.vy, ch.viatype = par.viatype;
        ch.parx = par.parx, ch.pary = par.pary;
      }
      // The child.
      ch.x = nx, ch.y = ny, ch.layer = (int8_t)nl;
      // A layer change carries the planar arrival at the via's cell, also where a crossed cell
      // treats it as no direction: the trace-back goes on from the via in that direction.
      ch.arrival = (int8_t)(isvia ? 12 + (planar(c.arrival) ? c.arrival : 0) : d);
      if (!isvia) {
        if (d == 1) ch.sense |= 2;
        if (d == 0) ch.sense &= (uint8_t)~2;
        if (d == 2) ch.sense |= 1;
        if (d == 3) ch.sense &= (uint8_t)~1;
      }
      bool dec =
          par.straight > 0 && (c.arrival == 4 || (!isvia && planar(arrival) && d != arrival));
      ch.straight = (int8_t)(dec ? par.straight - 1 : 0);
      ch.flags =
          (uint8_t)((isvia ? RTE_QE_VIA | (via.reserve ? RTE_QE_RESERVE : 0) : 0) |
                    (markonly ? RTE_QE_MARKONLY : 0) | (ncode >= RTE_FOOT ? RTE_QE_TARGET : 0));
      ch.wa = c.wa, ch.wb = c.wb;
      ch.steps = s.lenlimit > 0 ? par.steps + 1 : 0;
      if (s.waves && ncode <= RTE_FREE_MAX && cost < 12 && (ncode & 0x0E) != 0x0E) {
        int wn = (e.q.wave + 1 + cost) % RTE_WAVES + 1;
        g.cols[nl][nx][ny] = (uint8_t)((ncode & 0x30) | wn);
      }
      RteQueueEntry *q = rte_pqpush(cost);
      int link = q->link;
      *q = ch;
      q->link = link;
      rte_flagblocks(nx, ny, nx, ny);
    }
    // The net route (no rip-up level): seeds beyond a trace beside the cell, so that the way
    // may cross one trace, whose route is then ripped.
    if (s.ripup < 0 && par.ripped == -1) rte_netseeds(par, ab);
  }
}
