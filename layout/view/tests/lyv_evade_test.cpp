// Evasion of the trace band end point and of moved segments, and the farthest clean jog of a
// moved trace corner, on small boards with obstacles of another net: clean positions stay,
// channels narrower than the width stay, pushed positions are clean by an independent online
// check, the straight pull-back and the jog search agree with brute-force scans, temporary
// entries leave the macro table and the live list as they were, a failed allocation leaves the
// point alone or gives the same answer, and the bucket index of the candidate walks changes no
// answer.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "led_evade.h"
#include "led_geom.h"
#include "led_rubtrace.h"
#include "led_segmove.h"
#include "lyv_pickboard.h"
#include "tst_alloc.h"
#include "vis_view.h"

namespace {

using namespace ldmitem;
using lyvtest::pools;
using lyvtest::Pools;

constexpr double MM = 37.79527559055118;  // internal units per millimetre
constexpr double W = 0.3 * MM;            // trace width and every default distance
constexpr double RES = LED_EVADE_RES;

// An independent online check of a path on layer 1 (its own entry): true when clean.
bool cleanpath(const std::vector<P> &pts, double width, int level) {
  int e = line(1, width, pts);
  int r = drc_checkelem(e, 0, 0, 0, level, 1, 0, 5, nullptr);
  ldm_entry(e)->REFCNT--;
  ldm_freeunused();
  EXPECT_GE(r, 0);
  return r == 0;
}

class Evade : public lyvpick::PickBoard {
 protected:
  void SetUp() override {
    PickBoard::SetUp();
    for (double &d : ldm_elem.drcdefaults) d = W;
    drc_resetsettings();
    drc_setconflictlist(0);
    own_ = level(1);
    other_ = level(2);
    LedState &s = led_st();
    s.tracelevel = own_;
    s.keepoutmask = 5;
    s.octagonal = 0;
    s.anglefree = 0;
    s.tracemove = 0;
    s.segmovemode = 0;
    vis_snap.off = 1;
    vis_snap.gridx = vis_snap.gridy = 0;
    led_evadestats() = LedEvadeStats{};
  }
  void TearDown() override {
    tst_failalloc(0);
    vis_snap.off = 0;
    vis_snap.gridx = vis_snap.gridy = 0;
    LedSegMoveState &g = led_segst();
    g.checkentry = g.checklevel = nullptr;
    g.checkcount = g.checkcap = 0;
    drc_freeerrlist();
    PickBoard::TearDown();
  }
  void grid(double step) {
    vis_snap.off = 0;
    vis_snap.gridx = vis_snap.gridy = step;
  }
  // An obstacle trace of the other net on layer 1.
  LdmNode *wall(const std::vector<P> &pts) { return put(line(1, W, pts), {other_}); }
  // The band record of a trace from A on layer 1 with width W.
  static LedRubberTrace band(double ax, double ay) {
    LedRubberTrace r;
    r.ax = ax, r.ay = ay;
    r.layer1 = 1;
    r.layer2 = LDM_LAYER_NONE;
    r.width = W;
    r.kind = r.kindorentry = LED_RK_LINE;
    return r;
  }
  int own_ = -1, other_ = -1;
};

// ---- Trace band end point --------------------------------------------------------------------

TEST_F(Evade, BandThatFitsOrCannotMoveStays) {
  // A vertical wall at x = 1000; a channel of 0.2 mm between two horizontal walls at x 2000..2400.
  wall({{1000, -500}, {1000, 500}});
  const double gap = 0.2 * MM;
  wall({{2000, 1000 + (gap + W) / 2}, {2400, 1000 + (gap + W) / 2}});
  wall({{2000, 1000 - (gap + W) / 2}, {2400, 1000 - (gap + W) / 2}});
  boxes();
  struct Case {
    const char *name;
    int octagonal, side;
    double ax, ay, px, py;
    int flagafter;  // the trace-move flag after the call, which starts at 1
  } cases[] = {
      {"a clean straight band", 0, 0, 0, 0, 900, 0, 0},
      {"a clean octagonal band", 1, 0, 0, 0, 900, 300, 0},
      {"an octagonal band ending in a channel narrower than the width", 1, 0, 1500, 700, 2200, 1000,
       1},
      {"a straight band whose last step lies in the wall", 0, 0, 0, 0, 1003, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    led_st().octagonal = c.octagonal;
    led_st().inputside = c.side;
    led_st().tracemove = 1;
    led_st().rawx = c.px, led_st().rawy = c.py;
    LedRubberTrace r = band(c.ax, c.ay);
    double x = c.px, y = c.py;
    const Pools before = pools();
    EXPECT_EQ(led_pushtracept(&r, &x, &y), 0);
    EXPECT_EQ(x, c.px);
    EXPECT_EQ(y, c.py);
    EXPECT_EQ(led_st().tracemove, c.flagafter);
    EXPECT_TRUE(pools() == before);
  }
}

TEST_F(Evade, NothingToSearchWithoutWidthOrLayer) {
  wall({{1000, -500}, {1000, 500}});
  boxes();
  struct Case {
    const char *name;
    double width;
    int layer1, layer2;
  } cases[] = {
      {"width 0", 0, 1, LDM_LAYER_NONE},
      {"no first layer", W, LDM_LAYER_NONE, 1},
      {"a neutral line without second band", W, -8, LDM_LAYER_NONE},
      {"two neutral lines", W, -8, -8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LedRubberTrace r = band(0, 0);
    r.width = c.width, r.layer1 = c.layer1, r.layer2 = c.layer2;
    led_st().tracemove = 1;
    double x = 1000, y = 0;
    EXPECT_EQ(led_pushtracept(&r, &x, &y), 0);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(led_st().tracemove, 1);
    EXPECT_EQ(led_evadestats().checks, 0);
  }
}

TEST_F(Evade, StraightBandIsPulledBackToTheLongestCleanBand) {
  wall({{1000, -500}, {1000, 500}});
  boxes();
  grid(0.5 * MM);  // search step: the grid step
  struct Case {
    double ax, ay, px, py;
  } cases[] = {{0, 0, 985, 0}, {0, 0, 990, 0}, {200, 300, 990, 8}, {1900, -100, 1020, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    const double d = std::hypot(c.px - c.ax, c.py - c.ay);
    const double ux = (c.px - c.ax) / d, uy = (c.py - c.ay) / d;
    // Brute force: the longest clean band from d - s on, at 1 micrometre steps.
    double best = -1;
    for (double t = d - 0.5 * MM; t <= d; t += RES) {
      if (!cleanpath({{c.ax, c.ay}, {c.ax + t * ux, c.ay + t * uy}}, W, own_)) break;
      best = t;
    }
    ASSERT_GT(best, d - 0.5 * MM) << "the fixture leaves room";
    LedRubberTrace r = band(c.ax, c.ay);
    led_st().tracemove = 0;
    double x = c.px, y = c.py;
    const Pools before = pools();
    ASSERT_EQ(led_pushtracept(&r, &x, &y), 1);
    EXPECT_TRUE(pools() == before);
    EXPECT_EQ(led_st().tracemove, 1);
    const double got = std::hypot(x - c.ax, y - c.ay);
    EXPECT_NEAR(got + 0.01, best, RES + 1e-3);
    EXPECT_NEAR((x - c.ax) * uy - (y - c.ay) * ux, 0, 1e-3) << "stays on the band's line";
    EXPECT_TRUE(cleanpath({{c.ax, c.ay}, {x, y}}, W, own_));
  }
}

TEST_F(Evade, OctagonalBandsArePushedToCleanPositions) {
  grid(1 * MM);
  // A pad of the other net beside each end point.
  struct Case {
    const char *name;
    int side;
    double px, py;  // pointer, the band starting at (0, 0)
    double ox, oy;  // the pad's offset from the pointer
  } cases[] = {
      {"bend side 1, mostly along x", 1, 600, 200, 0, 30},
      {"bend side 1, mostly along y", 1, -200, 600, 30, 0},
      {"bend side 0, mostly along y", 0, 200, -600, 30, 0},
      {"bend side 0, mostly along x", 0, -600, -200, 0, -30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const int ps = padstack("pad", 0.4 * MM, 1);
    for (double &d : ldm_elem.drcdefaults) d = W;
    own_ = level(1), other_ = level(2);
    led_st().tracelevel = own_;
    put(via(c.px + c.ox, c.py + c.oy, 0, 0, 0, ps), {other_});
    boxes();
    led_st().octagonal = 1;
    led_st().inputside = c.side;
    led_st().rawx = c.px, led_st().rawy = c.py;
    double cx, cy, c2x, c2y;
    led_corner45(0, 0, c.px, c.py, c.side, &cx, &cy, &c2x, &c2y);
    ASSERT_FALSE(cleanpath({{0, 0}, {cx, cy}, {c.px, c.py}}, W, own_)) << "the pad is in the way";
    LedRubberTrace r = band(0, 0);
    double x = c.px, y = c.py;
    const Pools before = pools();
    ASSERT_EQ(led_pushtracept(&r, &x, &y), 1);
    EXPECT_TRUE(pools() == before);
    EXPECT_EQ(led_st().tracemove, 1);
    led_corner45(0, 0, x, y, c.side, &cx, &cy, &c2x, &c2y);
    EXPECT_TRUE(cleanpath({{0, 0}, {cx, cy}, {x, y}}, W, own_)) << x << "," << y;
    EXPECT_LT(std::hypot(x - c.px, y - c.py), 3 * MM) << "pushed nearby";
    const double px = x, py = y;
    EXPECT_EQ(led_pushtracept(&r, &x, &y), 0) << "the pushed position stays";
    EXPECT_EQ(x, px);
    EXPECT_EQ(y, py);
    EXPECT_EQ(led_st().tracemove, 0);
    EXPECT_GT(led_evadestats().crossings, 0) << "candidates screened by the crossing test";
  }
}

// ---- Moved segment ---------------------------------------------------------------------------

class EvadeSeg : public Evade {
 protected:
  // A U-shaped trace: A = (0, 0) to B = (400, 0) moved up along n = (0, 1), the legs down to
  // y = -300 before and after it.
  static LedRubberTrace useg() {
    LedRubberTrace r = band(0, 0);
    r.aux1x = 0, r.aux1y = -300;
    r.bx = 400, r.by = 0;
    r.aux3x = 400, r.aux3y = -300;
    r.layer3 = r.layer2 = 1;
    r.width3 = r.width2 = W;
    r.kind = r.kindorentry = LED_RK_SEGMOVE;
    r.pointindex = 1;
    return r;
  }
  // The band's three lists at pointer (x, y), checked independently: true when all are clean.
  bool bandclean(const LedRubberTrace &r, double x, double y) {
    LedSegLists l{};
    led_segmovepts(x, y, 1, 0, 0, 1, &r, &l);
    auto clean = [&](const GeoPoint *p, int n) {
      std::vector<P> v;
      for (int i = 0; i < n; ++i) v.push_back({p[i].x, p[i].y});
      return n == 0 || cleanpath(v, W, own_);
    };
    return clean(l.pre, l.npre) && clean(l.mov, l.nmov) && clean(l.post, l.npost);
  }
};

TEST_F(EvadeSeg, SegmentsArePushedClearOrStay) {
  const double gap = 0.2 * MM;
  struct Case {
    const char *name;
    std::vector<std::vector<P>> walls;
    double py;  // pointer above the segment's middle
    int moved;  // expected result
  } cases[] = {
      {"clean where it is, close to a wall",
       {{{-100, 100 + W + W + 1}, {500, 100 + W + W + 1}}},
       100,
       0},
      {"a wall above the moved segment", {{{-100, 110}, {500, 110}}}, 100, 1},
      {"a channel narrower than the width",
       {{{50, 100 + (gap + W) / 2}, {350, 100 + (gap + W) / 2}},
        {{50, 100 - (gap + W) / 2}, {350, 100 - (gap + W) / 2}}},
       100,
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    for (double &d : ldm_elem.drcdefaults) d = W;
    own_ = level(1), other_ = level(2);
    led_st().tracelevel = own_;
    for (const auto &w : c.walls) wall(w);
    boxes();
    grid(1 * MM);
    LedRubberTrace r = useg();
    led_st().tracemove = 1;
    led_st().rawx = 200, led_st().rawy = c.py;
    double x = 200, y = c.py;
    const Pools before = pools();
    EXPECT_EQ(led_pushsegment(&r, &x, &y, 1, 0, 0, 1), c.moved);
    EXPECT_TRUE(pools() == before);
    if (c.moved) {
      EXPECT_EQ(led_st().tracemove, 1);
      EXPECT_EQ(x, 200);
      EXPECT_NE(y, c.py);
      EXPECT_TRUE(bandclean(r, x, y)) << y;
    } else {
      EXPECT_EQ(x, 200);
      EXPECT_EQ(y, c.py);
      EXPECT_EQ(led_st().tracemove, c.walls.size() == 1 ? 0 : 1)
          << "cleared only when the position is clean";
    }
  }
}

TEST_F(EvadeSeg, ViaEntriesAtTheMovedEndsAreChecked) {
  // Short walls 30 units beside both ends of the moved segment: clear of the traces, too close
  // to a via of half size 15 at either moved end; out of reach of the search along n.
  wall({{-30, 60}, {-30, 120}});
  wall({{430, 60}, {430, 120}});
  const int viaent = via(0, 0, 0, 0, 0, padstack("pad", 0.4 * MM, 1));
  boxes();
  grid(1 * MM);
  struct Case {
    const char *name;
    int start, end;
    int flagafter;  // the trace-move flag, which starts at 1
  } cases[] = {
      {"no via entries: clean where it is", -1, -1, 0},
      {"a via at the moved start", viaent, -1, 1},
      {"a via at the moved end", -1, viaent, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LedRubberTrace r = useg();
    r.startentry = c.start, r.endentry = c.end;
    led_st().tracemove = 1;
    led_st().rawx = 200, led_st().rawy = 100;
    double x = 200, y = 100;
    const Pools before = pools();
    EXPECT_EQ(led_pushsegment(&r, &x, &y, 1, 0, 0, 1), 0);
    EXPECT_TRUE(pools() == before);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(led_st().tracemove, c.flagafter);
  }
  ldm_entry(viaent)->REFCNT--;
  ldm_freeunused();
}

TEST_F(EvadeSeg, FailedAllocationLeavesThePointAlone) {
  // Walls that the straight band, the octagonal band and the moved segment meet, and a pad that
  // the jog path meets.
  wall({{-200, 110}, {1000, 110}});
  wall({{1000, -500}, {1000, 500}});
  put(via(150, -160, 0, 0, 0, padstack("pad", 0.4 * MM, 1)), {other_});
  boxes();
  grid(1 * MM);
  struct Case {
    const char *name;
    double px, py;  // the point given
    std::function<int(double *, double *)> run;
  } cases[] = {
      {"straight band", 985, 0,
       [](double *x, double *y) {
         LedRubberTrace r = band(0, 0);
         return led_pushtracept(&r, x, y);
       }},
      {"octagonal band", 980, 60,
       [](double *x, double *y) {
         led_st().octagonal = 1;
         LedRubberTrace r = band(0, -200);
         int m = led_pushtracept(&r, x, y);
         led_st().octagonal = 0;
         return m;
       }},
      {"moved segment", 200, 100,
       [](double *x, double *y) {
         LedRubberTrace r = useg();
         return led_pushsegment(&r, x, y, 1, 0, 0, 1);
       }},
      {"jog of a moved corner", 400, -160,
       [this](double *x, double *y) {
         return led_tracestep(-200, 0, 400, 0, 0, -160, 20, 0, x, y, 1, W, own_);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    double x = c.px, y = c.py;
    led_st().rawx = c.px, led_st().rawy = c.py;
    ASSERT_EQ(c.run(&x, &y), 1) << "the workload moves the point";
    const double wantx = x, wanty = y;
    int fired = 1, failures = 0;
    for (long k = 1; fired; ++k) {
      SCOPED_TRACE(k);
      x = c.px, y = c.py;
      led_st().tracemove = 0;
      const Pools before = pools();
      tst_failalloc(k);
      int moved = c.run(&x, &y);
      fired = tst_allocfired();
      tst_failalloc(0);
      EXPECT_TRUE(pools() == before);
      failures += fired;
      // A failure leaves the point alone, or (a failing bucket index of the candidate walks,
      // the walks then being plain) gives the same answer.
      if (fired && moved == 0) {
        EXPECT_EQ(x, c.px);
        EXPECT_EQ(y, c.py);
        EXPECT_EQ(led_st().tracemove, 0);
      } else {
        EXPECT_EQ(moved, 1);
        EXPECT_EQ(x, wantx);
        EXPECT_EQ(y, wanty);
      }
    }
    EXPECT_GT(failures, 0);
  }
}

TEST_F(EvadeSeg, IndexedAndPlainWalksGiveTheSameAnswers) {
  // A field of pads and short walls of the other net around the bands, on a grid of 1 mm.
  const int ps = padstack("pad", 0.4 * MM, 1);
  for (double i = 0; i < 12; ++i) {
    put(via(-100 + 97 * i, 40 + 23 * std::fmod(i, 5), 0, 0, 0, ps), {other_});
    wall(
        {{-150 + 91 * i, 150 + 11 * std::fmod(i, 3)}, {-100 + 91 * i, 150 + 11 * std::fmod(i, 3)}});
  }
  boxes();
  grid(1 * MM);
  struct Result {
    int moved;
    double x, y;
    long checks, crossings;
    bool operator==(const Result &) const = default;
  };
  auto run = [&](int kind, double px, double py) {
    led_evadestats() = LedEvadeStats{};
    led_st().rawx = px, led_st().rawy = py;
    double x = px, y = py;
    int moved;
    if (kind == 2) {
      LedRubberTrace r = useg();
      moved = led_pushsegment(&r, &x, &y, 1, 0, 0, 1);
    } else {
      led_st().octagonal = kind;
      LedRubberTrace r = band(-300, -200);
      moved = led_pushtracept(&r, &x, &y);
      led_st().octagonal = 0;
    }
    return Result{moved, x, y, led_evadestats().checks, led_evadestats().crossings};
  };
  int pushed = 0;
  for (int kind = 0; kind < 3; ++kind) {
    for (int side = 0; side < 2; ++side) {
      led_st().inputside = side;
      for (double px = -120; px <= 1000; px += 37) {
        const double py = kind == 2 ? 60 + 0.1 * px : 30 + 0.13 * px;
        SCOPED_TRACE(testing::Message() << kind << " " << side << " " << px);
        led_evadesetindex(0);
        const Result plain = run(kind, kind == 2 ? 200 : px, py);
        led_evadesetindex(1);
        const Pools before = pools();
        const Result indexed = run(kind, kind == 2 ? 200 : px, py);
        EXPECT_TRUE(pools() == before);
        EXPECT_TRUE(indexed == plain) << indexed.moved << " " << indexed.x << "," << indexed.y
                                      << " / " << plain.moved << " " << plain.x << "," << plain.y;
        pushed += plain.moved;
      }
    }
  }
  EXPECT_GT(pushed, 10) << "the cases push points";
}

// ---- Farthest clean jog ---------------------------------------------------------------------

TEST_F(Evade, TraceStepAgreesWithALinearScan) {
  // The corner path J, J + O, B + O from B = (400, 0) back towards A = (0, 0) in steps of 20,
  // jogging up by O = (0, 60); a pad of the other net above the segment stops it.
  const double ox = 0, oy = 60, sx = 20, sy = 0;
  struct Case {
    const char *name;
    double padx, pady;
    bool bundle;  // the pad is a bundle check entry instead of a placed via
  } cases[] = {
      {"a pad in the middle", 150, 60, false},
      {"a pad near the end", 330, 60, false},
      {"a pad right at B: none is clean", 395, 60, false},
      {"a pad near the start", 10, 60, false},
      {"a bundle entry in the middle", 210, 60, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const int ps = padstack("pad", 0.4 * MM, 1);
    for (double &d : ldm_elem.drcdefaults) d = W;
    own_ = level(1), other_ = level(2);
    int entries[1] = {-1}, levels[1] = {other_};
    if (c.bundle) {
      entries[0] = line(1, W, {{c.padx, c.pady - 20}, {c.padx, c.pady + 20}});
      LedSegMoveState &g = led_segst();
      g.checkentry = entries, g.checklevel = levels, g.checkcount = g.checkcap = 1;
    } else {
      put(via(c.padx, c.pady, 0, 0, 0, ps), {other_});
    }
    boxes();
    auto clean = [&](double jx, double jy) {
      std::vector<P> pts = {{jx, jy}, {jx + ox, jy + oy}, {400 + ox, 0 + oy}};
      bool ok = cleanpath(pts, W, own_);
      if (c.bundle) {
        int e = line(1, W, pts);
        ok = ok && drc_checkpair(e, 0, 0, 0, own_, entries[0], levels[0], 1, 0, 5) == 0;
        ldm_entry(e)->REFCNT--;
        ldm_freeunused();
      }
      return ok;
    };
    int linear = -1;
    for (int k = 0; k <= 20 && clean(400 - k * sx, 0); ++k) linear = k;
    const bool whole = clean(0, 0);
    double x = -1, y = -1;
    const Pools before = pools();
    int got = led_tracestep(0, 0, 400, 0, ox, oy, sx, sy, &x, &y, 1, W, own_);
    EXPECT_TRUE(pools() == before);
    if (whole) {
      EXPECT_EQ(got, 0) << "the whole path is clean";
      EXPECT_EQ(x, -1);
    } else if (linear < 0) {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(x, -1);
    } else {
      ASSERT_EQ(got, 1);
      EXPECT_DOUBLE_EQ(x, 400 - linear * sx + ox);
      EXPECT_DOUBLE_EQ(y, oy);
      EXPECT_GT(linear, 0);
    }
    if (c.bundle) {
      LedSegMoveState &g = led_segst();
      g.checkentry = g.checklevel = nullptr, g.checkcount = g.checkcap = 0;
      ldm_entry(entries[0])->REFCNT--;
      ldm_freeunused();
    }
  }
}

TEST_F(Evade, TraceStepWithoutStepOrWhenCleanLeavesTheOutputs) {
  const int ps = padstack("pad", 0.4 * MM, 1);
  put(via(150, 60, 0, 0, 0, ps), {other_});
  boxes();
  struct Case {
    const char *name;
    double ay, sx;
  } cases[] = {
      {"a step of 0.01 or less", 0, 0.01},
      {"a path far from the pad", -400, 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    double x = -1, y = -1;
    EXPECT_EQ(
        led_tracestep(0, c.ay, 400, c.ay, 0, c.ay < 0 ? -60 : 60, c.sx, 0, &x, &y, 1, W, own_), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
  }
}

}  // namespace
