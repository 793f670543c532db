// Airlines: collection of the connection points of a net, the spanning choice over its levels
// and the airline chains of the nets.
#include "ldm_airline.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

#include "ldm_net.h"
#include "ldm_table.h"
#include "utl_mem.h"

namespace {

struct Settings {
  int mode = 7;
  int flags = 0;
  int search = LDM_MINCON_AUTO;
};
Settings settings;

// The point collection of the net being recomputed.
struct Collect {
  int net = -1;  // net number N
  int mode = 0, flags = 0;
  std::vector<LdmMinconPoint> *points = nullptr;
  bool nomem = false;
};
Collect *run = nullptr;

// The net number of connectivity level t (the tree-to-net map); -2 outside the map.
int levelnet(int t) { return t >= 0 && t < ldm_net.ntrees ? ldm_net.treemap[t] : -2; }

// Adds a point; false (and the run marked) on lack of memory.
bool addpoint(double x, double y, int layer, int level, bool pin) {
  LdmMinconPoint p{};
  p.x = x, p.y = y, p.layer = layer, p.level = level, p.pin = pin ? 1 : 0;
  try {
    if (run->points->capacity() == 0) run->points->reserve(50);
    run->points->push_back(p);
  } catch (const std::bad_alloc &) {
    run->nomem = true;
    return false;
  }
  return true;
}

// A pad layer in the padstack's frame: the pad's layer offset applied and, when the padstack's
// placement mirror differs from the pad's own, the signal layer mirrored about the layer stack.
int padlayer(int layer, int layoff, bool mirror) {
  const LdmState &s = ldm_elem.state;
  if (layer == LDM_LAYER_TOP) layer = s.T;
  if (layer < 0 || layer >= LDM_LAYER_SIGNALS) return layer;
  if (layoff == LDM_LAYER_ALL || layoff == LDM_LAYER_INNER) return layoff;
  if (layoff == LDM_LAYER_TOP)
    layer = s.T;
  else if (layoff > 0)
    layer += layoff;
  if (mirror && layer >= 0) {
    if (layer <= s.T)
      layer = s.T - layer;
    else if (layer < s.L)
      layer = s.L - layer + 1;
  }
  return layer;
}

// The layer of a padstack's pin point: the copper areas of the pads placed in the padstack (via
// items with a layer offset below 1024), at most two examined; the layer of the single one, else
// -1.
int padstacklayer(int index, int stackmirror) {
  const long budget = ldm_entrycount() + 1L;
  int found = 0, layer = -1;
  long steps = 0;
  for (int i = ldm_entry(index)->NXT; i >= 0 && found < 2 && steps++ < budget;) {
    const LdmEntry *e = ldm_entry(i);
    if (!e) break;
    if (e->data && e->TYP == LDM_ITEM_UREF) {
      const auto *v = static_cast<const LdmVia *>(e->data);
      int pad = ldm_ownerpart(i);
      if (v->LAYOFF < LDM_LAYER_DOC && pad >= 0) {
        const bool mirror = (v->MIRROR != 0) != (stackmirror != 0);
        for (int k = ldm_entry(pad)->NXT; k >= 0 && found < 2 && steps++ < budget;) {
          const LdmEntry *c = ldm_entry(k);
          if (!c) break;
          if (c->data && c->TYP == LDM_ITEM_POLY) {
            const auto *p = static_cast<const LdmPoly *>(c->data);
            if (p->TYP == LDM_POLY_COPPER) {
              if (found++ == 0) layer = padlayer(p->LAYER, v->LAYOFF, mirror);
            }
          }
          k = c->NXT;
        }
      }
    }
    i = e->NXT;
  }
  return found == 1 ? layer : -1;
}

bool cornermode(int mode) { return mode >= 5 && mode <= 8; }

}  // namespace

// ---- Settings ---------------------------------------------------------------------------------

void ldm_mincondefaults() {
  settings.mode = 7;
  settings.flags = 0;
}

int ldm_setminconmode(int mode) {
  if (mode < 0 || mode >= LDM_MINCON_MODES) return -1;
  settings.mode = mode;
  return 0;
}
int ldm_getminconmode() { return settings.mode; }

void ldm_setminconflags(int flags) {
  settings.flags = flags >= 0 && flags <= (LDM_MINCON_COPPER | LDM_MINCON_POWER) ? flags : 0;
}
int ldm_getminconflags() { return settings.flags; }

void ldm_setminconsearch(int method) {
  settings.search = method >= LDM_MINCON_AUTO && method <= LDM_MINCON_INDEXED ? method : 0;
}

// ---- Scanner callbacks ------------------------------------------------------------------------

int ldm_minconmacro(LdmMacro *m, int index, int, const char *refname, void *netrec, int *level) {
  if (!run) return 2;
  if (m->CLASS == 101) {
    const auto *part = static_cast<const LdmPart *>(netrec);
    if (!part) return 0;
    for (int i = 0; i < part->PINN; i++)
      if (part->pins[i].TREE == run->net) return 2;
    return 0;
  }
  if (m->CLASS != 102) return 2;
  const auto *pin = static_cast<const LdmPin *>(netrec);
  if (!pin || !level || pin->TREE != run->net || !pin->VIS) return 0;
  double x, y, angle;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &angle, &mirror, &layoff);
  int layer = padstacklayer(index, mirror);
  return addpoint(x, y, layer, *level, refname != nullptr) ? 0 : -1;
}

int ldm_minconpoly(LdmPoly *poly, const GeoPoint *points, int layer, int, int tree, int *level) {
  if (!run || !level) return 0;
  int t = tree;
  if ((run->flags & LDM_MINCON_COPPER) && t < 0) t = levelnet(*level);
  if (t != run->net) return 0;
  const bool gives = poly->TYP == LDM_POLY_SPLITPOWER ||
                     (poly->TYP == LDM_POLY_COPPER && (run->flags & LDM_MINCON_COPPER)) ||
                     (poly->TYP == LDM_POLY_POWER && (run->flags & LDM_MINCON_POWER));
  if (!gives) return 0;
  for (int i = 0; i < poly->PN; i++)
    if (points[i].type == 0 && !addpoint(points[i].x, points[i].y, layer, *level, false)) return -1;
  return 0;
}

int ldm_minconpath(LdmLine *path, const GeoPoint *points, int layer, int, int *level) {
  if (!run || !level || path->TREE != run->net) return 0;
  for (int i = 0; i < path->PN; i++)
    if (points[i].type == 0 && !addpoint(points[i].x, points[i].y, layer, *level, false)) return -1;
  return 0;
}

int ldm_minconlayer(int layer) {
  return (layer >= 0 && layer < LDM_LAYER_SIGNALS) || layer == LDM_LAYER_ALL ||
         layer == LDM_LAYER_INNER ||
         (layer >= LDM_LAYER_POWER && layer < LDM_LAYER_POWER + LDM_POWERLAYERS);
}

// ---- Pair search ------------------------------------------------------------------------------

namespace {

__extension__ typedef __int128 Wide;  // integer bounds: (2^32 + 1)^2 * 2 needs 66 bits

// The cost of a connection in mode 1 to 8 (the four cost kinds repeat for the corner modes).
double cost(int mode, double dx, double dy) {
  dx = std::fabs(dx), dy = std::fabs(dy);
  switch ((mode - 1) % 4) {
    case 0: return 10 * dx + dy;
    case 1: return dx + 10 * dy;
    case 2: return dx + dy;
    default: return dx * dx + dy * dy;
  }
}
Wide icost(int mode, Wide x, Wide y) {
  switch ((mode - 1) % 4) {
    case 0: return 10 * x + y;
    case 1: return x + 10 * y;
    case 2: return x + y;
    default: return x * x + y * y;
  }
}
double paircost(int mode, const LdmMinconPoint &p, const LdmMinconPoint &q) {
  return cost(mode, q.x - p.x, q.y - p.y);
}

// A candidate pair with its integer bounds (valid when ivalid) and its exact cost (valid when
// hasexact).
struct Pair {
  int p = -1, q = -1;
  bool ivalid = false;
  Wide lo = 0, hi = 0;
  bool hasexact = false;
  double exact = 0;
};

void bounds(int mode, const LdmMinconPoint &p, const LdmMinconPoint &q, Pair *c) {
  c->ivalid = p.ivalid && q.ivalid;
  if (!c->ivalid) return;
  Wide X = static_cast<Wide>(p.ix) - q.ix, Y = static_cast<Wide>(p.iy) - q.iy;
  if (X < 0) X = -X;
  if (Y < 0) Y = -Y;
  c->lo = icost(mode, X > 0 ? X - 1 : 0, Y > 0 ? Y - 1 : 0);
  c->hi = icost(mode, X + 1, Y + 1);
}

double exactof(int mode, const std::vector<LdmMinconPoint> &pts, Pair *c) {
  if (!c->hasexact) c->exact = paircost(mode, pts[c->p], pts[c->q]), c->hasexact = true;
  return c->exact;
}

// The plain search: every pin point P of level k against every pin point Q of another level, in
// point order, with the integer bounds deciding where they can.
Pair plainsearch(const std::vector<LdmMinconPoint> &pts, int k, int mode) {
  Pair best;
  const int n = static_cast<int>(pts.size());
  for (int p = 0; p < n; p++) {
    if (!pts[p].pin || pts[p].level != k) continue;
    for (int q = 0; q < n; q++) {
      if (!pts[q].pin || pts[q].level == k) continue;
      Pair c;
      c.p = p, c.q = q;
      bounds(mode, pts[p], pts[q], &c);
      if (best.p < 0) {
        best = c;
        continue;
      }
      if (c.ivalid && best.ivalid) {
        if (c.hi < best.lo) {
          best = c;
          continue;
        }
        if (c.lo > best.hi) continue;
      }
      if (exactof(mode, pts, &c) < exactof(mode, pts, &best)) best = c;
    }
  }
  return best;
}

// Coordinates up to this magnitude keep the bound decisions of the plain search in agreement
// with the exact costs (the bounds of a decided pair differ by at least 1, the rounding of the
// exact costs stays far below 0.5), so the plain search picks the first pair of least exact
// cost, which the indexed search finds too.
constexpr double INDEXLIMIT = 4194304.0;  // 2^22 internal units

// Bucket grid over the pin points: cells of size side (integer units) over the integer
// coordinates; the points of cell c are order[start[c] .. start[c + 1]).
struct Grid {
  long long minx = 0, miny = 0, side = 1;
  int nx = 1, ny = 1;
  std::vector<int> start, order;

  int cellx(const LdmMinconPoint &p) const { return static_cast<int>((p.ix - minx) / side); }
  int celly(const LdmMinconPoint &p) const { return static_cast<int>((p.iy - miny) / side); }

  void build(const std::vector<LdmMinconPoint> &pts, const std::vector<int> &pins) {
    long long maxx = minx = pts[pins[0]].ix, maxy = miny = pts[pins[0]].iy;
    for (int i : pins) {
      minx = std::min<long long>(minx, pts[i].ix), maxx = std::max<long long>(maxx, pts[i].ix);
      miny = std::min<long long>(miny, pts[i].iy), maxy = std::max<long long>(maxy, pts[i].iy);
    }
    const long long w = maxx - minx + 1, h = maxy - miny + 1;
    const long long n = static_cast<long long>(pins.size());
    side = std::max(1LL, static_cast<long long>(std::sqrt(static_cast<double>(w) * h / n)));
    while (((w + side - 1) / side) * ((h + side - 1) / side) > 4 * n + 16) side *= 2;
    nx = static_cast<int>((w + side - 1) / side), ny = static_cast<int>((h + side - 1) / side);
    start.assign(static_cast<size_t>(nx) * ny + 1, 0);
    for (int i : pins) start[static_cast<size_t>(celly(pts[i])) * nx + cellx(pts[i]) + 1]++;
    for (size_t c = 1; c < start.size(); c++) start[c] += start[c - 1];
    order.assign(pins.size(), 0);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int i : pins) order[fill[static_cast<size_t>(celly(pts[i])) * nx + cellx(pts[i])]++] = i;
  }
};

// Whether (cost c, p, q) comes before the best pair in the plain search's choice.
bool better(double c, int p, int q, const Pair &best) {
  if (best.p < 0) return true;
  if (c != best.exact) return c < best.exact;
  return p != best.p ? p < best.p : q < best.q;
}

// The indexed search: for each P of level k (in point order) the rings of cells around P's cell
// are searched outwards until a ring's least possible cost exceeds the best cost found.
Pair indexsearch(const std::vector<LdmMinconPoint> &pts, const std::vector<int> &members,
                 const Grid &g, int k, int mode) {
  Pair best;
  for (int p : members) {
    const LdmMinconPoint &P = pts[p];
    const int cx = g.cellx(P), cy = g.celly(P);
    const int rmax = std::max({cx, g.nx - 1 - cx, cy, g.ny - 1 - cy});
    for (int r = 0; r <= rmax; r++) {
      if (r >= 2 && best.p >= 0) {
        // A point of ring r differs by at least (r - 1) * side - 1 units in x or in y.
        const double d = static_cast<double>((r - 1) * g.side - 1);
        if (std::min(cost(mode, d, 0), cost(mode, 0, d)) > best.exact) break;
      }
      for (int y = cy - r; y <= cy + r; y++) {
        if (y < 0 || y >= g.ny) continue;
        const bool edge = y == cy - r || y == cy + r;
        for (int x = cx - r; x <= cx + r; x += edge ? 1 : 2 * r) {
          if (x >= 0 && x < g.nx) {
            const size_t c = static_cast<size_t>(y) * g.nx + x;
            for (int o = g.start[c]; o < g.start[c + 1]; o++) {
              const int q = g.order[o];
              if (pts[q].level == k) continue;
              const double e = paircost(mode, P, pts[q]);
              if (better(e, p, q, best)) best.p = p, best.q = q, best.exact = e;
            }
          }
          if (r == 0) break;
        }
      }
    }
  }
  best.hasexact = best.p >= 0;
  return best;
}

// Level bookkeeping: counts of pin points of the levels 0 .. nlevels - 1 in a scratch array kept
// between runs (only touched entries are reset), and the list of levels with a positive count.
struct Levels {
  std::vector<int> count;
  std::vector<int> slot;    // position in active of a counted level
  std::vector<int> active;  // levels counted in this run (their count may have fallen to 0)

  void reset() {
    for (int l : active) count[l] = 0;
    active.clear();
  }
  // The level with the smallest positive count, the lowest on a tie; -1 none.
  int smallest() const {
    int k = -1;
    for (int l : active)
      if (count[l] > 0 && (k < 0 || count[l] < count[k] || (count[l] == count[k] && l < k))) k = l;
    return k;
  }
};
Levels levels;

// The spanning choice (see ldm_minconpairs); throws std::bad_alloc.
void choose(std::vector<LdmMinconPoint> &pts, int nlevels, int mode, std::vector<int> &out) {
  const int n = static_cast<int>(pts.size());
  levels.reset();
  if (static_cast<int>(levels.count.size()) < nlevels) levels.count.resize(nlevels, 0);
  if (static_cast<int>(levels.slot.size()) < nlevels) levels.slot.resize(nlevels, 0);
  std::vector<int> pins;
  bool indexable = true;
  for (int i = 0; i < n; i++) {
    const LdmMinconPoint &p = pts[i];
    if (!p.pin) continue;
    pins.push_back(i);
    if (!(std::fabs(p.x) <= INDEXLIMIT && std::fabs(p.y) <= INDEXLIMIT)) indexable = false;
    if (p.level >= 0 && p.level < nlevels) {
      // Listed before counted: a failing growth leaves no count outside the list.
      if (levels.count[p.level] == 0) {
        levels.slot[p.level] = static_cast<int>(levels.active.size());
        levels.active.push_back(p.level);
      }
      levels.count[p.level]++;
    }
  }
  bool indexed = indexable && !pins.empty() &&
                 (settings.search == LDM_MINCON_INDEXED ||
                  (settings.search == LDM_MINCON_AUTO && pins.size() >= 48));
  Grid grid;
  // Members of each in-range level (pin points), for the indexed search's relabelling.
  std::vector<std::vector<int>> members;  // by position in levels.active
  auto slotof = [&](int level) { return levels.slot[level]; };
  if (indexed) {
    grid.build(pts, pins);
    members.resize(levels.active.size());
    for (int i : pins)
      if (pts[i].level >= 0 && pts[i].level < nlevels) members[slotof(pts[i].level)].push_back(i);
  }
  for (;;) {
    const int k = levels.smallest();
    // No level left, or every pin point on level k: no pair exists.
    if (k < 0 || levels.count[k] == static_cast<int>(pins.size())) break;
    Pair best;
    int ka = -1;
    if (indexed) {
      ka = slotof(k);
      std::sort(members[ka].begin(), members[ka].end());
      best = indexsearch(pts, members[ka], grid, k, mode);
    } else {
      best = plainsearch(pts, k, mode);
    }
    if (best.p < 0) break;
    const int to = pts[best.q].level;
    const bool inrange = to >= 0 && to < nlevels;
    if (indexed) {
      for (int i : members[ka]) pts[i].level = to;
      if (inrange) {
        auto &dst = members[slotof(to)];
        dst.insert(dst.end(), members[ka].begin(), members[ka].end());
      }
      members[ka].clear();
    } else {
      for (LdmMinconPoint &p : pts)
        if (p.level == k) p.level = to;
    }
    if (inrange) levels.count[to] += levels.count[k];
    // A level joined to a point outside the counted levels is done as well; keeping its count
    // would select it again with no point left and end the choice for every other level.
    levels.count[k] = 0;
    out.push_back(best.p);
    out.push_back(best.q);
  }
}

// Prepares the collected points: integer coordinates, and in the corner modes the pin flag for
// every point of a level that holds a pin.
void preparepoints(std::vector<LdmMinconPoint> &pts, int nlevels, int mode) {
  for (LdmMinconPoint &p : pts) {
    p.ivalid =
        p.x >= -2147483647.0 && p.x < 2147483647.0 && p.y >= -2147483647.0 && p.y < 2147483647.0;
    if (p.ivalid) {
      p.ix = static_cast<int>(std::floor(p.x + 0.5));
      p.iy = static_cast<int>(std::floor(p.y + 0.5));
    }
  }
  if (!cornermode(mode)) return;
  std::vector<char> pinlevel(static_cast<size_t>(std::max(nlevels, 0)), 0);
  for (const LdmMinconPoint &p : pts)
    if (p.pin && p.level >= 0 && p.level < nlevels) pinlevel[p.level] = 1;
  for (LdmMinconPoint &p : pts)
    if (p.level >= 0 && p.level < nlevels && pinlevel[p.level]) p.pin = 1;
}

// Releases a chain of airline records made by one run (each held only by its predecessor).
void freechain(int head) {
  while (head >= 0) {
    int next = ldm_entry(head)->NXT;
    ldm_freeentry(head);
    head = next;
  }
}

// Enters the airline records of the chosen pairs; the head of the new chain, or -2 on lack of
// memory (nothing left behind).
int makechain(const std::vector<LdmMinconPoint> &pts, const std::vector<int> &pairs, int net) {
  int head = -1;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const LdmMinconPoint &p = pts[pairs[i]], &q = pts[pairs[i + 1]];
    auto *l = static_cast<LdmLine *>(ldm_allocrec(2, sizeof(LdmLine), sizeof(LdmPoint)));
    if (!l) {
      freechain(head);
      return -2;
    }
    l->WIDTH = 0;
    l->LAYER = LDM_LAYER_AIRLINES;
    l->conmark = p.layer != -1 ? (q.layer != -1 && q.layer != p.layer ? -1 : p.layer) : q.layer;
    l->TREE = net;
    l->PN = 2;
    l->P[0] = {static_cast<float>(p.x), static_cast<float>(p.y), 0};
    l->P[1] = {static_cast<float>(q.x), static_cast<float>(q.y), 0};
    int e = ldm_newentry(l, LDM_ITEM_LINE);
    if (e < 0) {
      utl_free(l);
      freechain(head);
      return -2;
    }
    ldm_entry(e)->NXT = head;
    head = e;
  }
  return head;
}

// The live nodes to scan for net number N: the node's net (or with flag bit 0 the net of its
// single level) is N, or it is a part reference.
bool scanfor(const LdmNode *n, int N, int flags) {
  int t = n->TREE;
  if (t == -1 && (flags & LDM_MINCON_COPPER) && n->LEVN == 1 && n->levlist && n->levlist[0] >= 0)
    t = levelnet(n->levlist[0]);
  return t == N || t == -2;
}

// Recomputes one net from the given nodes (all live nodes when nodes is null).
int netairlines(int net, LdmMinconNotify notify, const std::vector<LdmNode *> *nodes) {
  if (net < 0 || net >= ldm_net.nnets) return -1;
  LdmNet &nt = ldm_net.nets[net];
  if (nt.UNRPOOL >= 0) {
    if (notify) notify(nt.UNRPOOL, 1);
    if (LdmEntry *e = ldm_entry(nt.UNRPOOL)) e->REFCNT--;
    nt.UNRPOOL = -1;
  }
  const int mode = settings.mode;
  if (mode <= 0 || mode >= LDM_MINCON_MODES) return 0;
  std::vector<LdmMinconPoint> pts;
  std::vector<int> pairs;
  Collect c;
  c.net = nt.NUMBER, c.mode = mode, c.flags = settings.flags, c.points = &pts;
  const bool corners = cornermode(mode);
  assert(!run);  // the scanner callbacks serve one recomputation at a time
  LdmScanPolyFn polyfn = corners && c.flags ? ldm_minconpoly : nullptr;
  LdmScanPathFn pathfn = corners ? ldm_minconpath : nullptr;
  run = &c;
  auto scan = [&](LdmNode *n) {
    if (!scanfor(n, c.net, c.flags)) return 0;
    return ldm_scanelem(n, 0, 0, 0, 0, 1, ldm_minconmacro, polyfn, pathfn, nullptr, nullptr,
                        ldm_minconlayer, nullptr);
  };
  int rc = 0;
  if (nodes) {
    for (LdmNode *n : *nodes)
      if ((rc = scan(n)) != 0) break;
  } else {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if ((rc = scan(n)) != 0) break;
  }
  run = nullptr;
  if (rc != 0) return -1;
  try {
    preparepoints(pts, ldm_net.ntrees, mode);
    choose(pts, ldm_net.ntrees, mode, pairs);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  int head = makechain(pts, pairs, c.net);
  if (head == -2) return -1;
  nt.UNRPOOL = head;
  if (head >= 0 && notify) notify(head, 2);
  return 0;
}

// For many dirty nets: the live nodes each net number has to scan, in live-list order. A part
// reference whose netlist part is known goes to the nets of its pins only (its macro callback
// skips it for every other net); any other part reference goes to every net.
struct NetNodes {
  std::unordered_map<int, std::vector<LdmNode *>> bynumber;

  void build(int flags) {
    for (int i = 0; i < ldm_net.nnets; i++) bynumber[ldm_net.nets[i].NUMBER];
    auto add = [&](int number, LdmNode *n) {
      auto it = bynumber.find(number);
      if (it != bynumber.end() && (it->second.empty() || it->second.back() != n))
        it->second.push_back(n);
    };
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      int t = n->TREE;
      if (t == -1 && (flags & LDM_MINCON_COPPER) && n->LEVN == 1 && n->levlist &&
          n->levlist[0] >= 0)
        t = levelnet(n->levlist[0]);
      if (t >= 0) add(t, n);
      if (t != -2) continue;
      const LdmEntry *e = ldm_entry(n->POOL);
      const LdmEntry *mac = ldm_entry(ldm_ownerpart(n->POOL));
      int part = -1;
      if (e && e->TYP == LDM_ITEM_NREF && mac && mac->data &&
          static_cast<const LdmMacro *>(mac->data)->CLASS == 101)
        part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
      if (part < 0) {
        for (auto &b : bynumber) b.second.push_back(n);
        continue;
      }
      const LdmPart &p = ldm_net.parts[part];
      for (int i = 0; i < p.PINN; i++)
        if (p.pins[i].TREE >= 0) add(p.pins[i].TREE, n);
    }
  }
};

}  // namespace

int ldm_minconpairs(LdmMinconPoint *points, int npoints, int nlevels, int mode, int **out,
                    int *npairs) {
  *out = nullptr, *npairs = 0;
  if (mode < 1 || mode >= LDM_MINCON_MODES || npoints < 0) return -1;
  try {
    std::vector<LdmMinconPoint> pts(points, points + npoints);
    std::vector<int> pairs;
    preparepoints(pts, nlevels, 1);
    choose(pts, nlevels, mode, pairs);
    std::copy(pts.begin(), pts.end(), points);
    if (pairs.empty()) return 0;
    *out = static_cast<int *>(utl_malloc(sizeof(int) * pairs.size()));
    if (!*out) return -1;
    std::copy(pairs.begin(), pairs.end(), *out);
    *npairs = static_cast<int>(pairs.size() / 2);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

int ldm_netairlines(int net, LdmMinconNotify notify) { return netairlines(net, notify, nullptr); }

int ldm_updmincon(LdmMinconNotify notify) {
  int dirty = 0;
  for (int i = 0; i < ldm_net.nnets; i++)
    if (ldm_net.nets[i].dirty && ldm_net.nets[i].VIS) dirty++;
  NetNodes index;
  const bool useindex = dirty > 4 && settings.mode > 0;
  if (useindex) {
    try {
      index.build(settings.flags);
    } catch (const std::bad_alloc &) {
      return -1;
    }
  }
  for (int i = 0; i < ldm_net.nnets; i++) {
    LdmNet &n = ldm_net.nets[i];
    if (!n.dirty || !n.VIS) continue;
    if (netairlines(i, notify, useindex ? &index.bynumber[n.NUMBER] : nullptr) != 0) return -1;
    n.dirty = 0;
  }
  ldm_freeunused();
  return 0;
}
