// Router engine search: the failed searches kept. The passes try the connections left open again
// and again (every optimiser pass, every sweep); most of these searches flood the same cells as
// the last time and fail the same way. A search that failed fails again as long as nothing it
// reads changed: its arguments, the settings, its net's terminals, islands and routes, and the
// cells of the blocks it marked and of the blocks around them. So per connection the last
// failure is kept: a hash of everything but the cells (the key), the 32 x 32 blocks the search
// marked grown by one block on every side (a step's neighbour, via footprint and clearance
// checks reach less than a block beyond the cells it marks; the congestion cost's 16 x 16
// counters lie inside), and a hash of those blocks' cells on every layer as the search left
// them (its marks cleared, the fan-out options it switched on off again).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "rte_int.h"
#include "rte_search_int.h"

namespace {

// 64-bit FNV-1a style hash over bytes (FNV prime, own offset basis); words are fed as their 8
// bytes.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void *p, size_t n) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T &v) {
    bytes(&v, sizeof v);
  }
  // A run of cells, eight at a time (one multiply a word).
  void cells(const uint8_t *p, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
      h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
};

struct Failure {
  bool sealed = false;  // the cells' hash is taken
  uint64_t key = 0, cells = 0;
  std::vector<int> blocks;  // block indices (by * dw + bx), ascending
};

// The failures of one connection: the passes try it in several ways (the net route, the seeding
// modes, the windows), each its own key; the oldest goes when a new one does not fit.
struct ConnFailures {
  static constexpr int kKeep = 6;
  Failure fails[kKeep];
  int count = 0, next = 0;
  Failure *find(uint64_t key) {
    for (int i = 0; i < count; ++i)
      if (fails[i].key == key) return &fails[i];
    return nullptr;
  }
  Failure &take(uint64_t key) {
    if (Failure *f = find(key)) return *f;
    Failure &f = fails[next];
    next = (next + 1) % kKeep;
    count = std::max(count, next == 0 ? kKeep : next);
    f.key = key;
    return f;
  }
};

class FailMemo {
 public:
  void clear() {
    for (ConnFailures &c : conns_) c = ConnFailures{};
  }
  void release() { std::vector<ConnFailures>().swap(conns_); }
  ConnFailures &of(int conn) {
    if ((size_t)conn >= conns_.size()) conns_.resize((size_t)conn + 1);
    return conns_[(size_t)conn];
  }
  bool has(int conn) const { return (size_t)conn < conns_.size() && conns_[(size_t)conn].count; }

 private:
  std::vector<ConnFailures> conns_;
};

FailMemo memo;

// The cells of the blocks on every layer.
uint64_t cellhash(const std::vector<int> &blocks) {
  const RteMatrix &m = rte_en.m;
  const RteGeomCache &g = rte_en.g;
  Hash h;
  for (int b : blocks) {
    const int bx = b % m.dw, by = b / m.dw;
    const int x1 = std::min(g.W, (bx + 1) * 32), y0 = by * 32, y1 = std::min(g.H, (by + 1) * 32);
    for (int l = 0; l < g.L; ++l)
      for (int x = bx * 32; x < x1; ++x) h.cells(g.cols[l][x] + y0, y1 - y0);
  }
  return h.h;
}

}  // namespace

uint64_t rte_failkey(int conn, const int *args, int nargs) {
  const RteEngine &e = rte_en;
  const RteConn &c = e.conns.base[conn];
  const RteNet &n = *e.nets.at(c.net);
  Hash h;
  h.bytes(args, sizeof(int) * (size_t)nargs);
  h.add(conn);
  h.add(rte_par.val), h.add(rte_par.dist), h.add(rte_par.layat), h.add(rte_par.laymask);
  h.add(e.rip.level), h.add(e.rip.searchonly), h.add(e.rip.swap1), h.add(e.rip.swap2);
  h.add(e.m.active), h.add(e.m.ax0), h.add(e.m.ax1), h.add(e.m.ay0), h.add(e.m.ay1);
  h.add(e.blockson), h.add(e.k.neighbourcheck);
  h.add(n.nosearchroutes), h.add(n.firstvia), h.add(n.lastvia), h.add(n.vialimit);
  h.add(n.clearance), h.add(n.value2), h.add(n.usedlen), h.add(n.typemask), h.add(n.supply);
  // The net's terminals, islands and live routes: seeds and targets come from them. Islands
  // count as a partition (renumbered in order of appearance: a rip and a join give new numbers
  // to the same partition), routes by what the seeding reads of them (their cells are hashed
  // with the blocks).
  std::unordered_map<int, int> seen;  // island -> its number in order of appearance
  auto island = [&](int i) {
    const int k = seen.try_emplace(i, (int)seen.size()).first->second;
    h.add(i < 0 ? -1 : k);
  };
  for (int o = n.firstobj; o >= 0; o = e.objs.at(o)->next) {
    const RteObj &ob = *e.objs.at(o);
    h.add(o), island(ob.island), h.add(ob.kind), h.add(ob.width), h.add(ob.fanout);
    h.add(ob.owner < 0), h.add(ob.mark), h.add(ob.x), h.add(ob.y), h.add(ob.layer);
  }
  for (int r = n.firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if (rt.flags & RTE_RT_DELETED) continue;
    island(rt.island), h.add(rt.width);
  }
  for (int q = n.firstrect; q >= 0; q = e.rects.at(q)->next) {
    const RteGeoTrace &t = *e.traces.at(e.rects.at(q)->trace);
    h.add(q), island(t.island), h.add(t.width);
  }
  for (int a = n.firstcopper; a >= 0; a = e.coppers.at(a)->next)
    h.add(a), island(e.coppers.at(a)->island);
  return h.h;
}

int rte_failknown(int conn, uint64_t key) {
  if (!memo.has(conn)) return 0;
  const Failure *f = memo.of(conn).find(key);
  return f && f->sealed && f->cells == cellhash(f->blocks);
}

void rte_failmark(int conn, uint64_t key) {
  const RteMatrix &m = rte_en.m;
  Failure &f = memo.of(conn).take(key);
  f.sealed = false;
  f.blocks.clear();
  std::vector<uint8_t> near((size_t)m.dw * m.dh, 0);
  for (int by = 0; by < m.dh; ++by)
    for (int bx = 0; bx < m.dw; ++bx) {
      if (!m.dirty[by * m.dw + bx]) continue;
      for (int y = std::max(by - 1, 0); y <= std::min(by + 1, m.dh - 1); ++y)
        for (int x = std::max(bx - 1, 0); x <= std::min(bx + 1, m.dw - 1); ++x)
          near[(size_t)y * m.dw + x] = 1;
    }
  for (size_t b = 0; b < near.size(); ++b)
    if (near[b]) f.blocks.push_back((int)b);
}

void rte_failseal(int conn, uint64_t key) {
  if (Failure *f = memo.of(conn).find(key)) f->cells = cellhash(f->blocks), f->sealed = true;
}

void rte_failforget(int conn) {
  if (memo.has(conn)) memo.of(conn) = ConnFailures{};
}

void rte_failclear() { memo.clear(); }

void rte_failfree() { memo.release(); }
