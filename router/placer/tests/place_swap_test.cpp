// Swap optimisation and the result take-over: part swaps, pin, gate and gate-group exchanges,
// the reported exchanges against the engine's nets, units of the stores.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "place_host.h"

using namespace plctest;

namespace {

const double kUnit = 1.0 / 960;

// Pin with its pin at the part origin on net (net -1: none).
void placed_part(int number, int package, double x, int fixed, int net) {
  ASSERT_EQ(a_plcpart(number, package, x, 0, 0, 0, 7, 1, fixed, -1, 5, 5, 10, 10), 0);
  ASSERT_EQ(a_plcpin(0, number, 0, 0, net, -1, -1, -1, -1, -1), 0);
}

TEST(PlaceSwap, PartSwaps) {
  struct {
    const char *name;
    int package1;    // package of part 1 (part 0 has package 1)
    double partner;  // x of the fixed partner of part 0 on net 1
    double x0, x1;   // x of parts 0 and 1 reported
  } cases[] = {
      {"same package, shorter", 1, 1100, 1000, 0},
      {"other package", 2, 1100, 0, 1000},
      {"equal length is undone", 1, 500, 0, 1000},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    placed_part(0, 1, 0, 0, 1);
    placed_part(1, c.package1, 1000, 0, -1);
    placed_part(2, 3, c.partner, 1, 1);
    ASSERT_EQ(a_autoswap(), 0);
    ASSERT_EQ(h.stores.size(), 3u);
    EXPECT_EQ(h.stores[0].x, c.x0);
    EXPECT_EQ(h.stores[1].x, c.x1);
    EXPECT_EQ(param5(), std::fabs(c.partner - c.x0));
    rte_plcreset();
  }
}

TEST(PlaceSwap, MirrorAndAngleTravelWithTheSwap) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 1, 0, -1, 0, 0, 10, 10), 0);
  ASSERT_EQ(a_plcpin(0, 0, 0, 0, 1, -1, -1, -1, -1, -1), 0);
  ASSERT_EQ(a_plcpart(1, 1, 1000, 0, M_PI / 2, 1, 7, 1, 0, -1, 0, 0, 10, 10), 0);
  placed_part(2, 2, 1100, 1, 1);
  ASSERT_EQ(a_autoswap(), 0);
  EXPECT_EQ(h.stores[0].x, 1000);
  EXPECT_EQ(h.stores[0].angle, M_PI / 2);
  EXPECT_EQ(h.stores[0].mirror, 1);
  EXPECT_EQ(h.stores[1].x, 0);
  EXPECT_EQ(h.stores[1].angle, 0);
  EXPECT_EQ(h.stores[1].mirror, 0);
  rte_plcreset();
}

TEST(PlaceSwap, BothSwapKindsOffStillSetTheLengthAndTakeOver) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  placed_part(0, 1, 0, 0, 1);
  placed_part(1, 1, 1000, 0, -1);
  placed_part(2, 3, 1100, 1, 1);
  a_setpar(1, 0);
  a_setpar(2, 0);
  ASSERT_EQ(a_multiswap(), 0);
  EXPECT_EQ(h.stores[0].x, 0);
  EXPECT_EQ(param5(), 1100);
  EXPECT_EQ(h.calls("begin"), 1);
  EXPECT_EQ(h.calls("end"), 1);
  EXPECT_TRUE(h.progress.empty());
  rte_plcreset();
}

TEST(PlaceSwap, AbortInThePartPassSkipsThePinPass) {
  Host h;
  h.abortat = 1;
  ASSERT_EQ(open_job(&h), 0);
  placed_part(0, 1, 0, 0, 1);
  placed_part(1, 1, 1000, 0, -1);
  placed_part(2, 3, 1100, 1, 1);
  a_setpar(0, 3);
  ASSERT_EQ(a_multiswap(), 0);
  for (const Progress &p : h.progress) EXPECT_EQ(p.kind, 0);
  ASSERT_FALSE(h.progress.empty());
  EXPECT_EQ(h.progress.back().current, h.progress.back().total);
  EXPECT_EQ(h.stores[0].x, 0);  // nothing kept
  EXPECT_EQ(h.calls("end"), 1);
  rte_plcreset();
}

// Pin specification of the exchange table: part slot, gate values; the pin's net is 100 + its
// slot.
struct PinSpec {
  int part, gate, gequc, gequp, ggrpc, gpnum;
};

struct ExchangeCase {
  const char *name;
  std::vector<PinSpec> pins;
  int a, b;
  int made;
  std::vector<std::pair<int, int>> swapped;  // pin slots whose nets were exchanged
  int fixed0 = 0, equiv0 = 5, equiv1 = 5;
  int detail = 0;  // internal error expected
};

void exchange_job(const ExchangeCase &c) {
  ASSERT_EQ(a_init(kUnit, 0), 0);
  ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 1, c.fixed0, c.equiv0, 0, 0, 10, 10), 0);
  ASSERT_EQ(a_plcpart(1, 1, 500, 0, 0, 0, 7, 1, 0, c.equiv1, 0, 0, 10, 10), 0);
  for (size_t k = 0; k < c.pins.size(); ++k) {
    const PinSpec &p = c.pins[k];
    ASSERT_EQ(
        a_plcpin((int)k, p.part, 0, 0, 100 + (int)k, p.gate, p.gequc, p.gequp, p.ggrpc, p.gpnum),
        0);
  }
}

TEST(PlaceSwap, ExchangeTable) {
  // Gates: two pins each (gate pin numbers 0 and 1).
  const std::vector<PinSpec> gates = {
      {0, 1, 7, 1, -1, 0}, {0, 1, 7, 2, -1, 1}, {1, 2, 7, 1, -1, 0}, {1, 2, 7, 2, -1, 1}};
  // Gate groups 3 (part 0) and 4 (part 1) of two gates with one pin each.
  const std::vector<PinSpec> groups = {
      {0, 1, 7, 1, 3, 0}, {0, 2, 7, 1, 3, 0}, {1, 1, 7, 1, 4, 0}, {1, 2, 7, 1, 4, 0}};
  // Two gates of one group in one part.
  const std::vector<PinSpec> ingroup = {
      {0, 1, 7, 1, 3, 0}, {0, 1, 7, 2, 3, 1}, {0, 2, 7, 1, 3, 0}, {0, 2, 7, 2, 3, 1}};
  const ExchangeCase cases[] = {
      {"pins of one gate", {{0, 1, 7, 1, -1, 1}, {0, 1, 7, 1, -1, 2}}, 0, 1, 1, {{0, 1}}},
      {"one gate, pin codes differ", {{0, 1, 7, 1, -1, 1}, {0, 1, 7, 2, -1, 2}}, 0, 1, 0, {}},
      {"one gate, same pin number", {{0, 1, 7, 1, -1, 1}, {0, 1, 7, 1, -1, 1}}, 0, 1, 0, {}},
      {"a pin with itself", {{0, 1, 7, 1, -1, 1}}, 0, 0, 0, {}},
      {"gates of two parts", gates, 0, 2, 1, {{0, 2}, {1, 3}}},
      {"gates, not the first pin", gates, 1, 3, 0, {}},
      {"gates of one part, start pins -2",
       {{0, 1, 7, 1, -1, -2}, {0, 2, 7, 1, -1, -2}},
       0,
       1,
       1,
       {{0, 1}}},
      {"gates of two parts, start pins -2",
       {{0, 1, 7, 1, -1, -2}, {1, 2, 7, 1, -1, -2}},
       0,
       1,
       0,
       {}},
      {"gates, pin number -1 across parts",
       {{0, 1, 7, 1, -1, -1}, {1, 2, 7, 1, -1, -1}},
       0,
       1,
       0,
       {}},
      {"gate codes differ", {{0, 1, 7, 1, -1, 0}, {1, 2, 8, 1, -1, 0}}, 0, 1, 0, {}},
      {"gate -1", {{0, -1, 7, 1, -1, 0}, {1, 2, 7, 1, -1, 0}}, 0, 1, 0, {}},
      {"gate pin code -1", {{0, 1, 7, -1, -1, 0}, {1, 2, 7, 1, -1, 0}}, 0, 1, 0, {}},
      {"part code -1", gates, 0, 2, 0, {}, 0, -1, -1},
      {"part codes differ", gates, 0, 2, 0, {}, 0, 5, 6},
      {"fixed part", gates, 0, 2, 0, {}, 1},
      {"fixed part, pins of one gate", {{0, 1, 7, 1, -1, 1}, {0, 1, 7, 1, -1, 2}}, 0, 1, 0, {}, 1},
      {"gate groups", groups, 0, 2, 1, {{0, 2}, {1, 3}}},
      {"gates of one group in one part", groups, 0, 1, 1, {{0, 1}}},
      {"a group with itself", groups, 0, 0, 0, {}},
      {"two-pin gates of one group in one part", ingroup, 0, 2, 1, {{0, 2}, {1, 3}}},
      {"gate without its partner",
       {{0, 1, 7, 1, -1, 0}, {0, 1, 7, 1, -1, 1}, {1, 2, 7, 1, -1, 0}},
       0,
       2,
       0,
       {},
       0,
       5,
       5,
       1007},
      {"group without its partner",
       {{0, 1, 7, 1, 3, 0}, {0, 2, 7, 1, 3, 0}, {1, 1, 7, 1, 4, 0}},
       0,
       2,
       0,
       {},
       0,
       5,
       5,
       1008},
  };
  for (const ExchangeCase &c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    bind(&h);
    exchange_job(c);
    PlcJob &j = plc_job();
    int made = -1, detail = 0;
    try {
      made = plc_exchange(c.a, c.b);
    } catch (const PlcFault &f) {
      detail = f.detail;
    }
    EXPECT_EQ(detail, c.detail);
    if (c.detail != 0) {
      rte_plcreset();
      continue;
    }
    EXPECT_EQ(made, c.made);
    std::vector<int> expect;
    for (size_t k = 0; k < c.pins.size(); ++k) expect.push_back((int)k);
    for (auto [x, y] : c.swapped) std::swap(expect[x], expect[y]);
    for (size_t k = 0; k < c.pins.size(); ++k) {
      EXPECT_EQ(j.nets[j.pins[k].net].number, 100 + expect[k]) << "pin " << k;
      EXPECT_EQ(j.pins[k].cur, expect[k]) << "pin " << k;
    }
    if (made == 1) {  // the same exchange again restores
      EXPECT_EQ(plc_exchange(c.a, c.b), 1);
      for (size_t k = 0; k < c.pins.size(); ++k) EXPECT_EQ(j.pins[k].cur, (int)k);
    }
    rte_plcreset();
  }
}

TEST(PlaceSwap, InconsistentGateIsAnInternalErrorOfTheRun) {
  Host h;
  bind(&h);
  // The pass meets pin 1 (gate 1, pin number 0) after pin 0 (gate 2 of part 1): gate 1 has a
  // pin number 1 that gate 2 lacks.
  ExchangeCase c{"", {{1, 2, 7, 1, -1, 0}, {0, 1, 7, 1, -1, 0}, {0, 1, 7, 1, -1, 1}}, 0, 0, 0, {}};
  exchange_job(c);
  EXPECT_EQ(a_autoswap(), -1);
  int k = 0, d = 0;
  EXPECT_EQ(rte_plcerror(&k, &d), 1);
  EXPECT_EQ(k, RTE_PLCERR_INTERNAL);
  EXPECT_EQ(d, 1007);
  rte_plcreset();
}

// The pins of a fixed part keep their nets; a pin pass over a free part shortens the wiring.
TEST(PlaceSwap, PinPassKeepsOnlyShorterWiring) {
  for (int fixed = 0; fixed <= 1; ++fixed) {
    SCOPED_TRACE(fixed);
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    // Part 0 with two equivalent pins at x 0 and 100; net 1 goes to x 1000, net 2 to x -1000:
    // crossed wiring (1000 + 1100) that an exchange shortens by 200.
    ASSERT_EQ(a_plcpart(0, 1, 0, 0, 0, 0, 7, 1, fixed, 5, 0, 0, 100, 10), 0);
    ASSERT_EQ(a_plcpin(0, 0, 0, 0, 1, 1, 7, 1, -1, 1), 0);
    ASSERT_EQ(a_plcpin(1, 0, 100, 0, 2, 1, 7, 1, -1, 2), 0);
    placed_part(1, 2, 1000, 1, 1);
    placed_part(2, 3, -1000, 1, 2);
    a_setpar(1, 0);
    ASSERT_EQ(a_autoswap(), 0);
    if (fixed) {
      EXPECT_TRUE(h.swaps.empty());
      EXPECT_EQ(param5(), 2100);
    } else {
      ASSERT_EQ(h.swaps.size(), 1u);
      EXPECT_EQ(h.swaps[0], (Swap{0, 0, 0, 1}));
      EXPECT_EQ(param5(), 1900);
    }
    rte_plcreset();
  }
}

TEST(PlaceSwap, ThreePinRotationIsTwoExchanges) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  ASSERT_EQ(a_plcpart(4, 1, 0, 0, 0, 0, 7, 1, 0, -1, 0, 0, 10, 10), 0);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(a_plcpin(10 + k, 4, 0, 0, k, -1, -1, -1, -1, -1), 0);
  PlcJob &j = plc_job();
  j.pins[0].cur = 1, j.pins[1].cur = 2, j.pins[2].cur = 0;
  a_setpar(1, 0), a_setpar(2, 0);
  ASSERT_EQ(a_autoswap(), 0);
  ASSERT_EQ(h.swaps.size(), 2u);
  EXPECT_EQ(h.swaps[0], (Swap{4, 10, 4, 11}));
  EXPECT_EQ(h.swaps[1], (Swap{4, 11, 4, 12}));
  // Not a permutation: internal error 1002.
  j.pins[0].cur = 2, j.pins[1].cur = 2, j.pins[2].cur = 0;
  j.pins[0].rec = 0, j.pins[1].rec = 1, j.pins[2].rec = 2;
  EXPECT_EQ(a_autoswap(), -1);
  int d = 0;
  rte_plcerror(nullptr, &d);
  EXPECT_EQ(d, 1002);
  rte_plcreset();
}

// Stores come in slot order, in caller units; draws too.
TEST(PlaceSwap, TakeOverInCallerUnits) {
  struct {
    const char *name;
    double unit;  // inches per caller unit
  } cases[] = {{"1/960 inch", 1.0 / 960}, {"1 mm", 1.0 / 25.4}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    bind(&h);
    ASSERT_EQ(a_init(c.unit, 0), 0);
    a_setpar(5, 2);
    ASSERT_EQ(a_plcpart(9, 1, 3, 4, 0, 0, 7, 1, 1, -1, 1, 1, 2, 2), 0);
    ASSERT_EQ(a_plcpart(2, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0.5, 0.5, 1, 1), 0);
    ASSERT_EQ(a_autoplc(3, 10, 20, nullptr), 0);
    ASSERT_EQ(h.stores.size(), 2u);
    EXPECT_EQ(h.stores[0].part, 9);
    EXPECT_NEAR(h.stores[0].x, 3, 1e-9);
    EXPECT_NEAR(h.stores[0].y, 4, 1e-9);
    EXPECT_EQ(h.stores[0].fixed, 1);
    EXPECT_EQ(h.stores[1].part, 2);
    EXPECT_NEAR(h.stores[1].x, 10.5, 1e-9);  // its box's lower-left corner at the start point
    EXPECT_NEAR(h.stores[1].y, 20.5, 1e-9);
    ASSERT_EQ(h.draws.size(), 2u);
    EXPECT_NEAR(h.draws[0].x0, 2, 1e-9);
    EXPECT_NEAR(h.draws[0].y1, 5, 1e-9);
    EXPECT_NEAR(h.draws[1].x1, 11, 1e-9);
    rte_plcreset();
  }
}

// Seeded jobs with gates, gate groups and equivalent parts: the reported exchanges applied in
// order to the nets the host passed give the engine's nets.
TEST(PlaceSwap, ReportedExchangesReproduceTheEngineNets) {
  size_t reported = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    rectpoly(0, 0, 3000, 3000);
    ASSERT_EQ(a_border(), 0);
    std::map<std::pair<int, int>, int> nets;  // (part, pin) -> net number, as the host has them
    const int parts = 12;
    for (int p = 0; p < parts; ++p) {
      int equiv = (int)(rng() % 3);
      ASSERT_EQ(a_plcpart(p, equiv, 0, 0, 0, 0, 7, 0, 0, equiv, 0, 0, 120, 80), 0);
      // Two gate groups of two gates of three pins (gate pin numbers 0, 1, 2; pins 1 and 2 of
      // a gate equivalent); gate numbers count within their group.
      int pin = 0;
      for (int group = 0; group < 2; ++group)
        for (int gate = 0; gate < 2; ++gate)
          for (int gp = 0; gp < 3; ++gp, ++pin) {
            int net = (int)(rng() % 20);
            nets[{p, pin}] = net;
            ASSERT_EQ(a_plcpin(pin, p, pin % 6 * 20, pin / 6 * 40, net, gate, 1, gp == 0 ? 2 : 1,
                               group, gp),
                      0);
          }
    }
    a_setpar(0, 3);
    ASSERT_EQ(a_autoplc(0, 0, 0, nullptr), 0);
    h.swaps.clear();
    ASSERT_EQ(a_multiswap(), 0);
    reported += h.swaps.size();
    for (const Swap &s : h.swaps) std::swap(nets[{s.part1, s.pin1}], nets[{s.part2, s.pin2}]);
    PlcJob &j = plc_job();
    int changed = 0;
    for (const RtePlcPin &q : j.pins) {
      int number = j.parts[q.part].number;
      int engine = q.net < 0 ? -1 : j.nets[q.net].number;
      EXPECT_EQ((nets[{number, q.number}]), engine);
      changed += q.cur != q.rec;
    }
    EXPECT_EQ(changed, 0);  // the take-over reconciled every identity
    rte_plcreset();
  }
  EXPECT_GT(reported, 20u);
}

}  // namespace
