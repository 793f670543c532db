// Flooding: the connection points of the live nodes that have no net yet are joined with what
// they touch (segments of their line, T and corner joins, contact areas of pins) and get the net
// of what they met, or a new one. Nodes are searched through a grid of their boxes; the items of
// a node (its pins with their contact areas, its segments) are walked once per flood.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "sed_elem.h"
#include "sed_netint.h"
#include "sed_table.h"
#include "sed_walk.h"

int sed_netfloodplain = 0;

namespace {

constexpr int kCell = 64;  // grid cell, connection units
// A box or search over more cells than this (figures stored far off the grid) is not entered
// cell by cell: such nodes are kept apart and met by every search, such searches visit every
// node of the grid.
constexpr double kWideCells = 4096;

struct Area {
  std::vector<GeoPoint> pts;
  double box[4];  // min x, min y, max x, max y (internal units)
};

// A connection point of a node: a segment (ends in connection units) or a pin.
struct Item {
  SedNode *node;
  int pi;    // index into the node's points
  int uf;    // union-find id
  bool pin;  // else a segment
  int x1, y1, x2, y2;
  SedConSeg *seg;  // a segment of a figure-list line (its end flags are set), else null
  int line;        // segment: the line record's identity within the walk (for touching ends)
  int area0, nareas;
  bool sympin;
};

using Cells = std::unordered_map<int64_t, std::vector<SedNode *>>;

struct Flood {
  std::vector<Item> items;
  std::vector<Area> areas;
  std::unordered_map<SedNode *, std::pair<int, int>> walked;  // node -> items [first, end)
  Cells own;                       // the grid of this flood's wanted cells
  std::vector<SedNode *> ownwide;  // boxes over more than kWideCells cells
  const Cells *grid = &own;        // the grid the searches look into (own or kept)
  const std::vector<SedNode *> *wide = &ownwide;
  std::vector<int> par;                // union-find
  std::unordered_map<int, int> netuf;  // assigned net -> union-find id
  GeoWork work;
};
Flood *fl = nullptr;

// The cell index kept between floods (sed_netgridready): every live node with a box but the
// connection lines without taps (keptleaves), entered in each cell its box covers (its netgrid
// byte set), or on the wide list.
struct KeptGrid {
  bool built = false;
  unsigned long epoch = 0;  // sed_figepoch when built
  long lost = 0;            // sed_fig.netgridlost when built
  Cells cells;
  std::vector<SedNode *> wide;
};
KeptGrid kept;
// Freed nodes the kept index may list before it is built again.
constexpr long kGridLost = 20000;

int64_t key(int64_t a, int64_t b) { return (a << 32) ^ (b & 0xffffffff); }

int find(int x) {
  while (fl->par[x] != x) x = fl->par[x] = fl->par[fl->par[x]];
  return x;
}
void join(int a, int b) {
  a = find(a), b = find(b);
  if (a != b) fl->par[b] = a;
}
int newuf() {
  fl->par.push_back(static_cast<int>(fl->par.size()));
  return static_cast<int>(fl->par.size()) - 1;
}

// ---- Items of a node ------------------------------------------------------------------------

struct Walking {
  SedNode *node;
  int *base;
  int *lastpin = nullptr;  // the net pointer of the last pin item
  int pinitem = -1;
  int lastline = -1, lastlineseg = -1;  // the segment item walked last and its line
  int linecount = 0;
};
Walking *wk = nullptr;

int itemuf(SedNode *node, int pi) {
  int net = sed_nodenets(node)[pi];
  if (net == SED_NET_UNSET) return newuf();
  auto it = fl->netuf.find(net);
  if (it != fl->netuf.end()) return it->second;
  int u = newuf();
  fl->netuf[net] = u;
  return u;
}

int onmacro(SedMacro *m, int, int, const char *, int *pinnet, int *) {
  if (m->cls != SED_CLASS_MARKER || !pinnet || pinnet == wk->lastpin) return 2;
  Item it{};
  it.node = wk->node;
  it.pi = static_cast<int>(pinnet - wk->base);
  it.pin = true;
  it.uf = itemuf(it.node, it.pi);
  it.area0 = static_cast<int>(fl->areas.size());
  const int d = sed_walk.depth;
  it.sympin = d >= 2 && sed_walk.stack[d - 2].cls == SED_CLASS_SYMBOL;
  fl->items.push_back(it);
  wk->lastpin = pinnet;
  wk->pinitem = static_cast<int>(fl->items.size()) - 1;
  return 2;
}

int onpoly(SedPoly *p, const GeoPoint *pts, int, int *net, int, int) {
  if (p->type != SED_POLY_CONTACT || !net || net != wk->lastpin || wk->pinitem < 0) return 0;
  Area a;
  a.pts.assign(pts, pts + p->count);
  if (geo_polybox(&fl->work, pts, p->count) != 0) return 0;
  a.box[0] = fl->work.box.xmin, a.box[1] = fl->work.box.ymin;
  a.box[2] = fl->work.box.xmax, a.box[3] = fl->work.box.ymax;
  fl->areas.push_back(std::move(a));
  fl->items[wk->pinitem].nareas++;
  return 0;
}

int oncon(SedConLine *l, int seg, int kind, int x1, int y1, int x2, int y2, int, int, int *net) {
  if (kind != 0 || !net) return 0;
  Item it{};
  it.node = wk->node;
  it.pi = static_cast<int>(net - wk->base);
  it.uf = itemuf(it.node, it.pi);
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  const bool top = sed_walk.depth == sed_walk.base;
  it.seg = top ? &l->segs[seg] : nullptr;
  if (seg == 0) wk->linecount++;
  it.line = wk->linecount;
  // touching segments of one line join (in the stored order of the line)
  if (seg > 0 && wk->lastline == it.line && l->segs[seg - 1].end == l->segs[seg].start)
    join(fl->items[wk->lastlineseg].uf, it.uf);
  fl->items.push_back(it);
  wk->lastline = it.line;
  wk->lastlineseg = static_cast<int>(fl->items.size()) - 1;
  return 0;
}

// The items of a node, walked once. -1 when the walk failed.
int itemsof(SedNode *n, std::pair<int, int> *range) {
  auto it = fl->walked.find(n);
  if (it != fl->walked.end()) {
    *range = it->second;
    return 0;
  }
  int first = static_cast<int>(fl->items.size());
  Walking w{n, sed_nodenets(n)};
  Walking *saved = wk;
  wk = &w;
  int rc = sed_nodenets(n) ? sed_walkobject(n, 0, 0, 0, 0, onmacro, oncon, onpoly, nullptr) : 0;
  wk = saved;
  if (rc != 0) return -1;
  *range = {first, static_cast<int>(fl->items.size())};
  fl->walked[n] = *range;
  return 0;
}

// ---- Searches -------------------------------------------------------------------------------

// The cells a search of the box (internal units) looks into: false when it visits every node of
// the grid (the plain path, a box far off the grid or over more than kWideCells cells).
bool searchcells(double x1, double y1, double x2, double y2, long cells[4]) {
  double fx1 = std::floor(x1 * SED_UNITCON / kCell) - 1,
         fy1 = std::floor(y1 * SED_UNITCON / kCell) - 1;
  double fx2 = std::floor(x2 * SED_UNITCON / kCell) + 1,
         fy2 = std::floor(y2 * SED_UNITCON / kCell) + 1;
  const double far = 1e12;  // cells: beyond it the box is far off (or not numbers)
  if (sed_netfloodplain != 0 || !(fx1 > -far && fy1 > -far && fx2 < far && fy2 < far &&
                                  (fx2 - fx1 + 1) * (fy2 - fy1 + 1) <= kWideCells))
    return false;
  cells[0] = static_cast<long>(fx1), cells[1] = static_cast<long>(fy1);
  cells[2] = static_cast<long>(fx2), cells[3] = static_cast<long>(fy2);
  return true;
}

// The cells the searches of one flood look into, and their bounds; all when one search visits
// every node. Only these cells of the grid are ever looked up, so only they are filled.
struct Wanted {
  bool all = false;
  std::unordered_set<int64_t> cells;
  long bound[4] = {0, 0, -1, -1};
  void add(double x1, double y1, double x2, double y2) {
    long c[4];
    if (all || !searchcells(x1, y1, x2, y2, c)) {
      all = true;
      return;
    }
    if (cells.empty()) std::copy(c, c + 4, bound);
    bound[0] = std::min(bound[0], c[0]), bound[1] = std::min(bound[1], c[1]);
    bound[2] = std::max(bound[2], c[2]), bound[3] = std::max(bound[3], c[3]);
    for (long x = c[0]; x <= c[2]; x++)
      for (long y = c[1]; y <= c[3]; y++) cells.insert(key(x, y));
  }
  // After the last add: the wanted cells also as a map over their bounds (one byte a cell, when
  // that is at most kMapCells), which every node of the chain is tested against.
  static constexpr double kMapCells = 1 << 22;
  std::vector<unsigned char> map;
  void freeze() {
    if (all || cells.empty()) return;
    const double w = static_cast<double>(bound[2] - bound[0] + 1),
                 h = static_cast<double>(bound[3] - bound[1] + 1);
    if (w * h > kMapCells) return;
    map.assign(static_cast<size_t>(w * h), 0);
    for (int64_t k : cells) {
      // the key holds x in its upper half, y (two's complement) in its lower half
      const long y = static_cast<int32_t>(static_cast<uint32_t>(k & 0xffffffff));
      const long x = static_cast<long>((k ^ (y & 0xffffffff)) >> 32);
      assert(key(x, y) == k && x >= bound[0] && x <= bound[2] && y >= bound[1] && y <= bound[3]);
      map[index(x, y)] = 1;
    }
  }
  // Whether the cell (inside the bounds) is wanted.
  bool wanted(long x, long y) const {
    if (all) return true;
    return map.empty() ? cells.count(key(x, y)) != 0 : map[index(x, y)] != 0;
  }

 private:
  size_t index(long x, long y) const {
    return static_cast<size_t>((x - bound[0]) * (bound[3] - bound[1] + 1) + (y - bound[1]));
  }
};

// The node into the grid cells its box covers that are wanted (in chain order within a cell), or
// onto the list of wide boxes.
long celldiv(int v) { return v >= 0 ? v / kCell : -((-static_cast<long>(v) + kCell - 1) / kCell); }

// Whether the box (connection units) covers more than kWideCells cells; its cell bounds in c.
bool widebox(const int *box, long c[4]) {
  c[0] = celldiv(box[0]), c[1] = celldiv(box[1]);
  c[2] = celldiv(box[2]), c[3] = celldiv(box[3]);
  return static_cast<double>(c[2] - c[0] + 1) * static_cast<double>(c[3] - c[1] + 1) > kWideCells;
}

void gridadd(SedNode *n, const Wanted &want) {
  if (!n->boxok) return;
  long c[4];
  if (widebox(n->box, c)) {
    fl->ownwide.push_back(n);
    return;
  }
  long x1 = c[0], y1 = c[1], x2 = c[2], y2 = c[3];
  if (!want.all) {
    x1 = std::max(x1, want.bound[0]), y1 = std::max(y1, want.bound[1]);
    x2 = std::min(x2, want.bound[2]), y2 = std::min(y2, want.bound[3]);
    if (x1 > x2 || y1 > y2) return;  // outside every wanted cell
  }
  for (long x = x1; x <= x2; x++)
    for (long y = y1; y <= y2; y++)
      if (want.wanted(x, y)) fl->own[key(x, y)].push_back(n);
}

// Whether the kept index leaves the node out: a connection line without bus taps (long lines
// would fill many cells; the searches find them through the model's line index, by their fixed
// coordinate). A line carrying taps is entered: its tap labels reach off the line.
bool keptleaves(const SedNode *n) {
  const SedObject *o = sed_obj(n->object);
  return o && o->kind == SED_OBJ_CONLINE && o->first < 0;
}

// The kept index: the node entered (box valid, not yet entered, not left out).
void keptput(SedNode *n) {
  if (!n->boxok || n->netgrid || keptleaves(n)) return;
  long c[4];
  if (widebox(n->box, c)) {
    kept.wide.push_back(n);
  } else {
    for (long x = c[0]; x <= c[2]; x++)
      for (long y = c[1]; y <= c[3]; y++) kept.cells[key(x, y)].push_back(n);
  }
  n->netgrid = 1;
}

// The kept index built from the live chain.
void keptbuild() {
  sed_netgriddrop();
  kept.epoch = sed_figepoch;
  kept.lost = sed_fig.netgridlost;
  kept.built = true;
  for (SedNode *n = sed_fig.head; n; n = n->next) keptput(n);
}

// Calls fn(node) once for every node whose box overlaps the box (internal units).
template <class F>
int nearnodes(double x1, double y1, double x2, double y2, F &&fn) {
  // the nodes met so far: a short list, a hash set once it grows (searches visiting every node,
  // boxes far off the grid met by every search)
  std::vector<SedNode *> seen;
  std::unordered_set<SedNode *> many;
  auto fresh = [&](SedNode *n) {
    if (many.empty()) {
      for (SedNode *s : seen)
        if (s == n) return false;
      seen.push_back(n);
      if (seen.size() > 32) many.insert(seen.begin(), seen.end());
      return true;
    }
    return many.insert(n).second;
  };
  // the kept index may still list nodes freed since it took them in (netgrid clear)
  const bool keptgrid = fl->grid == &kept.cells;
  auto visit = [&](const std::vector<SedNode *> &nodes) {
    for (SedNode *n : nodes)
      if ((!keptgrid || n->netgrid) && fresh(n) && fn(n) != 0) return -1;
    return 0;
  };
  if (visit(*fl->wide) != 0) return -1;
  long c[4];
  const bool cells = searchcells(x1, y1, x2, y2, c);
  if (!cells) {
    for (const auto &cell : *fl->grid)
      if (visit(cell.second) != 0) return -1;
  }
  for (long x = c[0]; cells && x <= c[2]; x++)
    for (long y = c[1]; y <= c[3]; y++) {
      auto it = fl->grid->find(key(x, y));
      if (it != fl->grid->end() && visit(it->second) != 0) return -1;
    }
  if (!keptgrid) return 0;
  // the lines the kept index leaves out: from the model's line index those whose fixed coordinate
  // lies in the box (every segment of a line lies on it), or all live lines
  std::vector<SedNode *> lines;
  const int lo[2] = {sed_conint(std::floor(x1 * SED_UNITCON)) - 1,
                     sed_conint(std::floor(y1 * SED_UNITCON)) - 1};
  const int hi[2] = {sed_conint(std::ceil(x2 * SED_UNITCON)) + 1,
                     sed_conint(std::ceil(y2 * SED_UNITCON)) + 1};
  if (!cells || sed_linesbetween(1, lo[0], hi[0], &lines) != 0 ||
      sed_linesbetween(0, lo[1], hi[1], &lines) != 0) {
    lines.clear();
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (sed_objrec(n->object, SED_OBJ_CONLINE)) lines.push_back(n);
  }
  for (SedNode *n : lines) {
    if (!keptleaves(n)) continue;
    if (n->boxok &&
        (n->box[2] < lo[0] || n->box[0] > hi[0] || n->box[3] < lo[1] || n->box[1] > hi[1]))
      continue;
    if (fresh(n) && fn(n) != 0) return -1;
  }
  return 0;
}

bool inbox(const double b[4], double x, double y) {
  return x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3];
}

// Whether the point (internal units) lies inside or on one of the pin's contact areas.
bool inareas(const Item &pin, double x, double y) {
  for (int k = 0; k < pin.nareas; k++) {
    const Area &a = fl->areas[pin.area0 + k];
    if (!inbox(a.box, x, y)) continue;
    if (geo_preppoly(&fl->work, a.pts.data(), static_cast<int>(a.pts.size())) != 0) continue;
    double d = geo_pointpolydist(&fl->work, x, y);
    geo_freeedges(&fl->work);
    if (d <= 0) return true;
  }
  return false;
}

// A segment end at the pin: joined, and its point flags (figure-list segments only).
void pinend(Item &s, int end, const Item &pin) {
  join(s.uf, pin.uf);
  if (!s.seg) return;
  unsigned char f = SED_PT_PIN | (pin.sympin ? SED_PT_SYMPIN : 0);
  (end == 0 ? s.seg->sflags : s.seg->eflags) |= f;
}

// Unset segment: T and corner joins at its ends, and the contact areas of pins at its ends.
int floodseg(int i) {
  const Item s = fl->items[i];
  for (int end = 0; end < 2; end++) {
    int ex = end == 0 ? s.x1 : s.x2, ey = end == 0 ? s.y1 : s.y2;
    if (s.seg) {
      const bool vertical = s.x1 == s.x2 && s.y1 != s.y2;
      // the perpendicular line through the end, and its segments ending on this line
      int orient = vertical ? 0 : 1, fixed = vertical ? ey : ex, at = vertical ? ex : ey;
      if (SedNode *line = sed_conlinefind(orient, fixed)) {
        std::pair<int, int> range;
        if (itemsof(line, &range) != 0) return -1;
        auto *l = static_cast<SedConLine *>(sed_obj(line->object)->data);
        for (int k = 0; k < l->count; k++) {
          SedConSeg &o = l->segs[k];
          if (o.start != at && o.end != at) continue;
          join(fl->items[range.first + k].uf, s.uf);
          (o.start == at ? o.sflags : o.eflags) |= SED_PT_SEG;
          (end == 0 ? fl->items[i].seg->sflags : fl->items[i].seg->eflags) |= SED_PT_SEG;
        }
      }
    }
    const double px = ex * SED_CONUNIT, py = ey * SED_CONUNIT;
    int rc = nearnodes(px, py, px, py, [&](SedNode *n) {
      std::pair<int, int> range;
      if (itemsof(n, &range) != 0) return -1;
      for (int k = range.first; k < range.second; k++)
        if (fl->items[k].pin && inareas(fl->items[k], px, py))
          pinend(fl->items[i], end, fl->items[k]);
      return 0;
    });
    if (rc != 0) return -1;
  }
  return 0;
}

// Unset pin: the segment ends in its contact areas; in connection mode 1 the pins whose areas
// overlap its own.
int floodpin(int i) {
  for (int a = 0; a < fl->items[i].nareas; a++) {
    const Area area = fl->areas[fl->items[i].area0 + a];
    int rc = nearnodes(area.box[0], area.box[1], area.box[2], area.box[3], [&](SedNode *n) {
      std::pair<int, int> range;
      if (itemsof(n, &range) != 0) return -1;
      const Item pin = fl->items[i];
      for (int k = range.first; k < range.second; k++) {
        Item &o = fl->items[k];
        if (k == i) continue;
        if (!o.pin) {
          for (int end = 0; end < 2; end++) {
            double x = (end == 0 ? o.x1 : o.x2) * SED_CONUNIT;
            double y = (end == 0 ? o.y1 : o.y2) * SED_CONUNIT;
            if (inbox(area.box, x, y) && inareas(pin, x, y)) pinend(o, end, pin);
          }
        } else if (sed_elem.conmode == 1) {
          for (int b = 0; b < o.nareas; b++) {
            const Area &other = fl->areas[o.area0 + b];
            if (other.box[0] > area.box[2] || other.box[2] < area.box[0] ||
                other.box[1] > area.box[3] || other.box[3] < area.box[1])
              continue;
            if (geo_polyoverlap(&fl->work, area.pts.data(), static_cast<int>(area.pts.size()),
                                other.pts.data(), static_cast<int>(other.pts.size())) > 0)
              join(o.uf, pin.uf);
          }
        }
      }
      return 0;
    });
    if (rc != 0) return -1;
  }
  return 0;
}

bool hasunset(SedNode *n) {
  int *nets = sed_nodenets(n);
  for (int k = 0; nets && k < n->netcount; k++)
    if (nets[k] == SED_NET_UNSET) return true;
  return false;
}

// Net b joined into net a without renumbering every node: the nodes listed as carrying b
// rewritten, b left empty (its names released).
void joinlocal(int b, int a) {
  std::vector<SedNode *> nodes;
  if (static_cast<size_t>(b) < sed_nt.carriers.size())
    nodes.swap(sed_nt.carriers[static_cast<size_t>(b)]);
  for (SedNode *n : nodes) {
    int *nets = sed_nodenets(n);
    bool touched = false;
    for (int k = 0; nets && k < n->netcount; k++)
      if (nets[k] == b) nets[k] = a, touched = true;
    if (!touched) continue;
    n->flags |= SED_NODE_REDRAW;
    sed_netcarry(a, n);
  }
  sed_netnamesclear(sed_nt.nets[static_cast<size_t>(b)]);
}

// The flood: of every live node with unset points (given null), or of the given nodes through
// the kept index with joins through the carrier lists.
int run(const std::vector<SedNode *> *given) {
  std::vector<SedNode *> pending;
  if (given) {
    for (SedNode *n : *given)
      if (hasunset(n)) pending.push_back(n);
  } else {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (hasunset(n)) pending.push_back(n);
  }
  if (pending.empty()) return 0;
  std::vector<int> unset;
  for (SedNode *n : pending) {
    std::pair<int, int> range;
    if (itemsof(n, &range) != 0) return -1;
    for (int k = range.first; k < range.second; k++) {
      Item &it = fl->items[k];
      if (sed_nodenets(n)[it.pi] != SED_NET_UNSET) continue;
      if (it.seg) it.seg->sflags = it.seg->eflags = 0;
      unset.push_back(k);
    }
  }
  // the grid, in the cells the floods below search: around the ends of unset segments and the
  // contact areas of unset pins; or the kept index
  if (given) {
    fl->grid = &kept.cells;
    fl->wide = &kept.wide;
  } else {
    Wanted want;
    for (int i : unset) {
      const Item &it = fl->items[i];
      for (int a = 0; it.pin && a < it.nareas; a++) {
        const double *b = fl->areas[it.area0 + a].box;
        want.add(b[0], b[1], b[2], b[3]);
      }
      for (int end = 0; !it.pin && end < 2; end++) {
        const double px = (end == 0 ? it.x1 : it.x2) * SED_CONUNIT,
                     py = (end == 0 ? it.y1 : it.y2) * SED_CONUNIT;
        want.add(px, py, px, py);
      }
    }
    want.freeze();
    for (SedNode *n = sed_fig.head; n; n = n->next) gridadd(n, want);
  }
  // the touching segments of the unset lines again, now that their flags were reset
  for (SedNode *n : pending) {
    auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    for (int k = 0; l && k + 1 < l->count; k++)
      if (l->segs[k].end == l->segs[k + 1].start)
        l->segs[k].eflags |= SED_PT_SEG, l->segs[k + 1].sflags |= SED_PT_SEG;
  }
  for (int i : unset)
    if ((fl->items[i].pin ? floodpin(i) : floodseg(i)) != 0) return -1;
  // the nets: a group with assigned nets joins them into the lowest; others get a new net
  const int nets = sed_netcount();
  std::vector<int> map(nets);
  for (int i = 0; i < nets; i++) map[i] = i;
  std::unordered_map<int, int> groupnet;  // union-find root -> net
  bool joined = false;
  for (const auto &e : fl->netuf) {
    int root = find(e.second);
    auto it = groupnet.find(root);
    if (it == groupnet.end()) {
      groupnet[root] = e.first;
    } else {
      int a = it->second < e.first ? it->second : e.first,
          b = it->second < e.first ? e.first : it->second;
      it->second = a;
      map[b] = a;
      joined = true;
    }
  }
  for (int i : unset) {
    Item &it = fl->items[i];
    int root = find(it.uf);
    auto g = groupnet.find(root);
    int net = g != groupnet.end() ? g->second : -1;
    if (net < 0) {
      net = sed_netnew();
      groupnet[root] = net;
      map.push_back(net);
    }
    sed_nodenets(it.node)[it.pi] = net;
    sed_netcarry(net, it.node);
  }
  if (joined) {
    // chains of joins: every net to the lowest of its group
    for (int i = 0; i < static_cast<int>(map.size()); i++)
      while (map[map[i]] != map[i]) map[i] = map[map[i]];
    if (!given) {
      sed_netpack(map);
    } else {
      for (int i = 0; i < static_cast<int>(map.size()); i++)
        if (map[i] != i) joinlocal(i, map[i]);
    }
  }
  return 0;
}

}  // namespace

namespace {

int flood(const std::vector<SedNode *> *given) {
  Flood f;
  Flood *saved = fl;
  fl = &f;
  int rc;
  try {
    rc = run(given);
  } catch (...) {
    fl = saved;
    throw;
  }
  fl = saved;
  return rc;
}

}  // namespace

int sed_netflood() { return flood(nullptr); }

int sed_netfloodlocal(const std::vector<SedNode *> &pending) {
  if (!sed_netgridready()) keptbuild();
  return flood(&pending);
}

bool sed_netgridready() {
  // built from these chains, and not too many freed nodes passed over in its cells
  return kept.built && kept.epoch == sed_figepoch && sed_fig.netgridlost - kept.lost < kGridLost;
}

bool sed_netgridnear(const int *box, std::vector<SedNode *> *out) {
  // current: built from these chains, and no node linked or unlinked since the log was taken
  if (!sed_netgridready() || sed_fig.netlogfull || !sed_fig.netlog.empty()) return false;
  long c[4];
  if (widebox(box, c) || c[0] > c[2] || c[1] > c[3]) return false;
  const size_t first = out->size();
  auto take = [&](const std::vector<SedNode *> &nodes) {
    for (SedNode *n : nodes)
      // listed with the mark clear: freed or taken since (passed over)
      if (n->netgrid && n->boxok && n->box[0] <= box[2] && box[0] <= n->box[2] &&
          n->box[1] <= box[3] && box[1] <= n->box[3])
        out->push_back(n);
  };
  take(kept.wide);
  for (long x = c[0]; x <= c[2]; x++)
    for (long y = c[1]; y <= c[3]; y++)
      if (auto it = kept.cells.find(key(x, y)); it != kept.cells.end()) take(it->second);
  // a box over several cells is listed in each
  std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
  out->erase(std::unique(out->begin() + static_cast<std::ptrdiff_t>(first), out->end()),
             out->end());
  return true;
}

void sed_netgridput(SedNode *node) {
  if (sed_netgridready()) keptput(node);
}

void sed_netgridtake(SedNode *node) {
  if (!node->netgrid) return;
  node->netgrid = 0;
  if (!sed_netgridready()) return;
  long c[4];
  if (widebox(node->box, c)) {
    std::erase(kept.wide, node);
    return;
  }
  for (long x = c[0]; x <= c[2]; x++)
    for (long y = c[1]; y <= c[3]; y++) {
      auto it = kept.cells.find(key(x, y));
      if (it == kept.cells.end()) continue;
      std::erase(it->second, node);
      if (it->second.empty()) kept.cells.erase(it);
    }
}

void sed_netgriddrop() {
  // the nodes of an index of the same chains lose their mark (those of older chains are gone)
  if (kept.built && kept.epoch == sed_figepoch) {
    for (auto &cell : kept.cells)
      for (SedNode *n : cell.second) n->netgrid = 0;
    for (SedNode *n : kept.wide) n->netgrid = 0;
  }
  kept.cells.clear();
  kept.wide.clear();
  kept.built = false;
}
