// Generated boards for the router engine (route_fx_board.h).
#include "route_fx_board.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "rte_api.h"

namespace {

// Builds reproducible boards as plain data and plays them into the router engine. rt_board either
// copies the fixed demo board or lets a seeded Builder place parts and then join nearby pins into
// nets; rt_boardcut reduces a board to a window, and rt_feed turns the data into engine calls.
// Pins refer to their part by its index in the parts list, while nets refer to pins by key, so
// code that removes or reorders parts must renumber the pins. Coordinates are in units of 1/960
// inch, which makes a mil 0.96.
constexpr double MIL = 0.96;  // caller units per mil

// Pad stack numbers of the family.
enum { PS_ROUND = 1, PS_SQUARE, PS_SOIC, PS_CHIP, PS_QFP, PS_BALL, PS_QFPX, PS_VIA = 10 };

// The mask goes only to the two drilled pin stacks. The others carry -1, which makes rt_feed leave
// out their r_padstkpowinfo call.
void stdstacks(FxBoard &b, long mask) {
  b.padstacks = {
      {PS_ROUND, 2, 30, 30, 19, mask}, {PS_SQUARE, 1, 30, 30, 19, mask},
      {PS_SOIC, 3, 29, 12, 0, -1},     {PS_CHIP, 3, 14, 16, 0, -1},
      {PS_QFP, 3, 6, 18, 0, -1},       {PS_BALL, 2, 9, 9, 0, -1},
      {PS_QFPX, 3, 18, 6, 0, -1},      {PS_VIA, 2, 18, 18, 10, -1},
  };
  b.viastacks = {PS_VIA};
}

// Kinds of placed parts and their footprint size (caller units).
enum { DIP, SOIC, QFP, CHIP, CONN, NKINDS };

// Collects parts and pins first and nets last, since nets() chooses among the pins already
// present. Every random choice comes from the one generator, so adding, dropping or moving a draw
// changes the rest of the board for the same seed. The order std::shuffle produces also depends on
// the standard library.
struct Builder {
  FxBoard &b;
  std::mt19937 rng;
  int key = 1;
  explicit Builder(FxBoard &board, unsigned seed) : b(board), rng(seed) {}

  // Returns the index that pins store, which is one less than the part's number.
  int part(double x, double y, double angle = 0) {
    b.parts.push_back({(int)b.parts.size() + 1, x, y, angle});
    return (int)b.parts.size() - 1;
  }
  void pin(int p, int number, double x, double y, int ps) {
    b.pins.push_back({key++, number, p, x, y, ps});
  }
  // A part of the kind centred at (x, y): its pins relative to the centre.
  void place(int kind, double x, double y) {
    // The generator is drawn only for a CHIP, because && stops early for other kinds.
    int p = part(x, y, kind == CHIP && rng() % 2 ? M_PI / 2 : 0);
    double pitch = 100 * MIL;
    switch (kind) {
      case DIP:  // 2 x 4 pins, 300 mil rows
        for (int i = 0; i < 8; ++i) {
          int row = i / 4, k = i % 4;
          // Both rows count from the top down, so pin 1 lies at (-144, 144) and pin 5 straight
          // across at (144, 144).
          pin(p, i + 1, row ? 150 * MIL : -150 * MIL, (1.5 - k) * pitch,
              i == 0 ? PS_SQUARE : PS_ROUND);
        }
        break;
      case SOIC:  // 2 x 6 pins, 50 mil pitch
        for (int i = 0; i < 12; ++i) {
          int row = i / 6, k = i % 6;
          pin(p, i + 1, row ? 110 * MIL : -110 * MIL, (2.5 - k) * 50 * MIL, PS_SOIC);
        }
        break;
      case QFP:  // 4 x 8 pins, 25 mil pitch
        for (int i = 0; i < 32; ++i) {
          int side = i / 8, k = i % 8;
          // Sides 0 to 3 are left, bottom, right and top. t runs along the side from 84 to -84 and
          // d, 153.6, is the distance of the row from the centre.
          double t = (3.5 - k) * 25 * MIL, d = 160 * MIL;
          double px = side == 0 ? -d : side == 2 ? d : t, py = side == 1 ? -d : side == 3 ? d : t;
          pin(p, i + 1, px, py, side % 2 ? PS_QFP : PS_QFPX);  // pads point at the body
        }
        break;
      case CHIP:
        pin(p, 1, -40 * MIL, 0, PS_CHIP);
        pin(p, 2, 40 * MIL, 0, PS_CHIP);
        break;
      default:  // a connector: one row of 4
        for (int i = 0; i < 4; ++i)
          pin(p, i + 1, (i - 1.5) * pitch, 0, i == 0 ? PS_SQUARE : PS_ROUND);
        break;
    }
  }
  // Absolute pin position.
  void at(const FxPin &q, double *x, double *y) const { rt_pinpos(b, q, x, y); }
  // Nets of 2 to 4 pins, each started at an unused pin and joined by the nearest unused pins
  // within reach; supply nets take every tenth drilled pin when the board has planes.
  void nets(int maxconns, double reach) {
    int n = (int)b.pins.size();
    std::vector<bool> used(n, false);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    if (!b.supplynets.empty()) {
      for (int plane = 0; plane < (int)b.supplynets.size(); ++plane) {
        FxNet net{b.supplynets[plane], {}, true};
        // With two planes the first looks at shuffled positions 0, 20, 40 and the second at 1, 21,
        // 41, so they never compete for a pin. A position whose pin has no drill is skipped, not
        // replaced.
        for (int i = plane; i < n; i += 10 * (int)b.supplynets.size()) {
          int ps = b.pins[order[i]].padstack;
          if (used[order[i]] || (ps != PS_ROUND && ps != PS_SQUARE)) continue;
          used[order[i]] = true;
          net.keys.push_back(b.pins[order[i]].key);
        }
        if (!net.keys.empty()) {
          // Each supply pin counts as a connection of its own to the plane, and these count
          // towards maxconns too.
          b.connections += (int)net.keys.size();
          b.nets.push_back(net);
        }
      }
    }
    // Starts well above the supply net numbers 1 and 2, so signal nets cannot collide with them.
    int number = 100;
    for (int s : order) {
      // Tested only before a net is begun, so the last one may overshoot: at 49 of 50, a net with
      // three partners ends at 52.
      if (b.connections >= maxconns) break;
      if (used[s]) continue;
      double sx, sy;
      at(b.pins[s], &sx, &sy);
      int want = 1 + (int)(rng() % 3);
      std::vector<std::pair<double, int>> near;
      for (int j = 0; j < n; ++j) {
        // Partners must be on another part than the starting pin, though two partners may share a
        // part.
        if (used[j] || j == s || b.pins[j].part == b.pins[s].part) continue;
        double x, y;
        at(b.pins[j], &x, &y);
        double d = std::hypot(x - sx, y - sy);
        if (d <= reach) near.push_back({d, j});
      }
      // Such a pin stays unconnected for good: the distance is symmetric and pins only become
      // used, so no later start can reach it either.
      if (near.empty()) continue;
      // Equal distances are ordered by pin index, which keeps the choice reproducible.
      std::sort(near.begin(), near.end());
      FxNet net{number++, {b.pins[s].key}, false};
      used[s] = true;
      for (int k = 0; k < want && k < (int)near.size(); ++k) {
        used[near[k].second] = true;
        net.keys.push_back(b.pins[near[k].second].key);
      }
      b.connections += (int)net.keys.size() - 1;
      b.nets.push_back(net);
    }
  }
  // Parts of the kinds (weights per kind) on a grid of slots.
  void grid(int count, const int weights[NKINDS], double slot) {
    // A nearly square grid: 16 parts give 4 by 4 slots, and with slot 600 a board 2600 wide,
    // including the margin of 100 on each side.
    int cols = std::max(2, (int)std::ceil(std::sqrt((double)count)));
    int rows = (count + cols - 1) / cols;
    b.w = cols * slot + 200, b.h = rows * slot + 200;
    int total = 0;
    for (int k = 0; k < NKINDS; ++k) total += weights[k];
    for (int i = 0; i < count; ++i) {
      // A draw below the weight total is reduced kind by kind. With weights 3, 0, 0, 2, 1 a draw
      // of 4 becomes 1 after DIP, passes the two zero weights and stops at CHIP. As r is below the
      // total, the loop ends before the table does.
      int r = (int)(rng() % total), kind = 0;
      while (r >= weights[kind]) r -= weights[kind++];
      place(kind, 100 + (i % cols + 0.5) * slot, 100 + (i / cols + 0.5) * slot);
    }
  }
};

void demo(FxBoard &b) {
  // The demo board: mils, its pads (round 60 and 70, drills 35 and 40; pad 1 square), parts and
  // nets as drawn.
  b.layers = 2;
  b.w = 2000 * MIL, b.h = 1500 * MIL;
  b.padstacks = {{1, 1, 30 * MIL, 30 * MIL, 35 * MIL, -1},
                 {2, 2, 30 * MIL, 30 * MIL, 35 * MIL, -1},
                 {3, 2, 35 * MIL, 35 * MIL, 40 * MIL, -1},
                 {PS_VIA, 2, 18, 18, 10, -1}};
  b.viastacks = {PS_VIA};
  struct Lib {
    std::vector<std::vector<int>> pins;  // x, y, pad (mils)
  } lib[4] = {
      {{{0, 0, 1}, {400, 0, 1}}},
      {{{0, 0, 2},
        {0, -100, 1},
        {0, -200, 1},
        {0, -300, 1},
        {300, -300, 1},
        {300, -200, 1},
        {300, -100, 1},
        {300, 0, 1}}},
      {{{0, 0, 2}, {100, 0, 1}}},
      {{{0, 0, 3}, {0, -100, 3}}},
  };
  struct Comp {
    const char *name;
    // lib indexes the table above, and quarter is the number of turns by pi/2, which only D1 uses.
    int lib, quarter;
    double x, y;
  } comps[] = {{"J1", 3, 0, 200, 1200}, {"U1", 1, 0, 800, 1200}, {"R1", 0, 0, 600, 500},
               {"R2", 0, 0, 600, 300},  {"C1", 2, 0, 1300, 500}, {"R3", 0, 0, 1300, 1200},
               {"D1", 2, 1, 1800, 1100}};
  int key = 1;
  for (int c = 0; c < 7; ++c) {
    b.parts.push_back({c + 1, comps[c].x * MIL, comps[c].y * MIL, comps[c].quarter * M_PI / 2});
    int n = 1;
    // The pad codes in lib are not stack numbers: code 1 is the round stack 2, code 2 the square
    // stack 1, and code 3 is stack 3.
    for (auto &p : lib[comps[c].lib].pins)
      b.pins.push_back({key++, n++, c, p[0] * MIL, p[1] * MIL, p[2] == 1 ? 2 : p[2] == 2 ? 1 : 3});
  }
  // Finds a pin's key by part name and pin number. A wrong name or number gives -1, which would go
  // into the net unnoticed.
  auto k = [&](const char *name, int pin) {
    for (int c = 0; c < 7; ++c)
      if (std::string(comps[c].name) == name)
        for (const FxPin &p : b.pins)
          if (p.part == c && p.pin == pin) return p.key;
    return -1;
  };
  std::vector<std::vector<int>> nets = {
      {k("J1", 1), k("U1", 8), k("U1", 4), k("R1", 1)},
      {k("U1", 7), k("R1", 2), k("R2", 1)},
      {k("U1", 6), k("U1", 2), k("R2", 2), k("C1", 1)},
      {k("J1", 2), k("U1", 1), k("C1", 2), k("D1", 2)},
      {k("U1", 3), k("R3", 1)},
      {k("R3", 2), k("D1", 1)},
  };
  for (size_t i = 0; i < nets.size(); ++i) {
    b.nets.push_back({(int)i + 1, nets[i], false});
    // A net of n pins needs n - 1 connections, 13 in total for the six nets.
    b.connections += (int)nets[i].size() - 1;
  }
}

}  // namespace

const std::vector<std::string> &rt_boardmembers() {
  static const std::vector<std::string> m = {"easy2",  "mid2", "dense2", "mid4",
                                             "dense4", "bga4", "demo"};
  return m;
}

// The demo board ignores seed and scale. A name that matches no branch gets nothing added but the
// name itself, so a new member needs both a branch here and an entry in rt_boardmembers.
FxBoard rt_board(const std::string &member, unsigned seed, double scale) {
  FxBoard b;
  b.member = member;
  if (member == "demo") {
    demo(b);
    return b;
  }
  Builder g(b, seed);
  // Scales part and connection counts alike but never below 2: at scale 0.1, easy2 asks for 2
  // parts and 5 connections.
  auto count = [&](int n) { return std::max(2, (int)std::lround(n * scale)); };
  if (member == "easy2") {
    stdstacks(b, -1);
    const int w[NKINDS] = {3, 0, 0, 2, 1};
    g.grid(count(16), w, 600);
    g.nets(count(50), 700);
  } else if (member == "mid2") {
    stdstacks(b, -1);
    const int w[NKINDS] = {3, 2, 0, 3, 1};
    g.grid(count(100), w, 480);
    g.nets(count(300), 450);
  } else if (member == "dense2") {
    stdstacks(b, -1);
    const int w[NKINDS] = {2, 3, 1, 3, 1};
    g.grid(count(220), w, 430);
    g.nets(count(1000), 420);
  } else if (member == "mid4" || member == "dense4") {
    b.layers = 4;
    // Must be set before nets(), which takes supply pins only for the nets listed here.
    b.supplynets = {1, 2};
    stdstacks(b, 3);
    bool dense = member == "dense4";
    const int wm[NKINDS] = {3, 2, 1, 3, 1}, wd[NKINDS] = {1, 4, 2, 6, 1};
    g.grid(count(dense ? 420 : 190), dense ? wd : wm, dense ? 400 : 460);
    g.nets(count(dense ? 2000 : 800), 430);
    b.areas.push_back({2, 0, 1, 0, 0, b.w, b.h});
    b.areas.push_back({0, 1, -1, 10, 10, 60, 60});
    // Net 99 belongs to no net of the board, as supply nets are 1 and 2 and signal nets start at
    // 100.
    b.areas.push_back({1, 3, 99, b.w - 70, 10, b.w - 10, 70});
  } else if (member == "bga4") {
    b.layers = 4;
    b.supplynets = {1, 2};
    stdstacks(b, 3);
    double pitch = 40 * MIL, side = 16 * pitch;
    int around = count(24);
    // The radius grows with the number of parts so that a larger scale does not crowd the ring.
    // For 24 parts it is 307.2 + 400 + 480 = 1187.2.
    double r = side / 2 + 400 + around * 20;  // about 310 apart along the ring
    b.w = b.h = 2 * (r + 300);
    int bga = g.part(b.w / 2, b.h / 2);
    for (int i = 0; i < 256; ++i)
      g.pin(bga, i + 1, (i % 16 - 7.5) * pitch, (i / 16 - 7.5) * pitch, PS_BALL);
    for (int i = 0; i < around; ++i) {
      double a = 2 * M_PI * i / around;
      g.place(i % 3 == 0 ? SOIC : CHIP, b.w / 2 + r * std::cos(a), b.h / 2 + r * std::sin(a));
    }
    // The reach is the ring's diameter, so a pin may also find partners across the board.
    g.nets(count(600), 2 * r);
    b.areas.push_back({2, 1, 2, 0, 0, b.w, b.h});
  }
  return b;
}

// Keeps a part only when all its pins lie in the window, edges included. Outline, areas, stacks
// and coordinates stay those of the full board.
FxBoard rt_boardcut(const FxBoard &b, double x0, double y0, double x1, double y1) {
  FxBoard c = b;
  c.parts.clear(), c.pins.clear(), c.nets.clear();
  c.connections = 0;
  std::vector<bool> inside(b.parts.size(), true);
  for (const FxPin &q : b.pins) {
    double x = 0, y = 0;
    rt_pinpos(b, q, &x, &y);
    if (x < x0 || x > x1 || y < y0 || y > y1) inside[q.part] = false;
  }
  // Maps old part indices to new ones, -1 for dropped parts. Part numbers and pin keys are kept,
  // so in a cut board a part's number need not be its index plus one.
  std::vector<int> part(b.parts.size(), -1);
  for (size_t i = 0; i < b.parts.size(); ++i)
    if (inside[i]) part[i] = (int)c.parts.size(), c.parts.push_back(b.parts[i]);
  std::set<int> keys;
  for (const FxPin &q : b.pins)
    if (part[q.part] >= 0) {
      c.pins.push_back(q);
      c.pins.back().part = part[q.part];
      keys.insert(q.key);
    }
  for (const FxNet &n : b.nets) {
    FxNet cut{n.number, {}, n.supply};
    for (int k : n.keys)
      if (keys.count(k)) cut.keys.push_back(k);
    // A supply net's pins each join the plane; another net's pins are joined in a chain.
    if (cut.keys.size() < (n.supply ? 1u : 2u)) continue;
    c.connections += (int)cut.keys.size() - (n.supply ? 0 : 1);
    c.nets.push_back(cut);
  }
  return c;
}

// Makes the engine calls in dependency order: init, outline, stacks, parts, pins, areas, nets. A
// failing call does not stop the feed; every collected code lands in results, and the answer is -1
// if one of them is not 0.
int rt_feed(const FxBoard &b, std::vector<int> *results) {
  std::vector<int> r;
  auto put = [&](int v) { r.push_back(v); };
  // Loads the engine's current polygon, which the following border, pad or area call uses. It has
  // to be filled anew before each of them.
  auto square = [&](double x0, double y0, double x1, double y1) {
    r_clrpoly();
    r_polypoint(x0, y0, 0), r_polypoint(x1, y0, 0), r_polypoint(x1, y1, 0), r_polypoint(x0, y1, 0);
  };
  put(r_init(1.0 / 960, b.grid, b.clearance, b.width, b.layers, (int)b.supplynets.size(),
             b.supplynets.data(), 0, 0, 0, 0));
  square(0, 0, b.w, b.h);
  put(r_border());
  for (const FxPadStack &p : b.padstacks) {
    put(r_padstack(p.number, 0, 0, p.drill));
    // Shape 3 is described by a rectangle of half sizes hx and hy. The other shapes pass only hx,
    // so their hy has no effect.
    if (p.shape == 3) {
      square(-p.hx, -p.hy, p.hx, p.hy);
      put(r_paddef(p.number, 0));
    } else {
      put(r_stdpad(p.number, p.drill > 0 ? -1 : 0, p.shape, p.hx));
    }
    if (p.mask != -1) put(r_padstkpowinfo(p.number, &p.mask));
  }
  for (int v : b.viastacks) put(r_viastack(v));
  for (const FxPart &p : b.parts) put(r_plcpart(p.number, -1, p.x, p.y, 0, 0, p.angle, -1, 0, 0));
  for (const FxPin &q : b.pins) {
    const FxPart &p = b.parts[q.part];
    // The engine gets the part's number, not the index the pin stores; the offset stays relative
    // to the part.
    put(r_plcpin(q.key, q.pin, p.number, q.x, q.y, 0, 0, -1, q.padstack, b.width, 0, 0));
  }
  for (const FxArea &a : b.areas) {
    square(a.x0, a.y0, a.x1, a.y1);
    put(a.kind == 0   ? r_plcfarea(a.layer)
        : a.kind == 1 ? r_plccopper(a.layer, a.net)
                      : r_plcpowarea(a.layer, a.net));
  }
  for (const FxNet &n : b.nets)
    put(r_storecon(n.number, 0, (int)n.keys.size(), n.keys.data(), 0, nullptr, 0, nullptr));
  // The run state: connections ordered, routing prepared.
  if (!b.nets.empty()) put(r_chgconpar(b.nets[0].number, -1, 0, -1, 0));
  // Copied before the check, so the caller can see which call failed.
  if (results) *results = r;
  for (int v : r)
    if (v != 0) return -1;
  return 0;
}

void rt_pinpos(const FxBoard &b, const FxPin &q, double *x, double *y) {
  const FxPart &p = b.parts[q.part];
  double c = std::cos(p.angle), s = std::sin(p.angle);
  // cos(pi/2) is not exactly 0 in floating point, so a quarter turn is snapped to keep coordinates
  // exact: pin 2 of D1, offset (96, 0) from (1728, 1056), lands on x = 1728 and not a hair beside
  // it.
  if (std::fabs(s - 1) < 1e-12) c = 0, s = 1;
  *x = p.x + q.x * c - q.y * s, *y = p.y + q.x * s + q.y * c;
}
