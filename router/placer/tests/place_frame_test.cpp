// The placer's call frame: call order, parameters, data errors, part records, the call log and
// the refusal of calls from inside hooks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "place_host.h"
#include "tst_files.h"

using namespace plctest;

namespace {

// a_init(1.0) gives 960 internal units per caller unit, so 1/960 gives a scale of 1, and limits
// such as 1e9 apply directly to the numbers written in the tests.
const double kUnit = 1.0 / 960;  // the caller's unit is the internal unit: scale 1
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A job in state 3 with an outline, part 1 and a rectangle waiting in the polygon buffer.
void small_job() {
  // The ASSERT macros return from this helper only, so a failure here is recorded but the calling
  // test carries on with a half-built job.
  ASSERT_EQ(a_init(kUnit, 0), 0);
  rectpoly(0, 0, 1000, 1000);
  ASSERT_EQ(a_border(), 0);
  ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 40, 20), 0);
  // The rectangle goes in after a_border and is left unused, so that an area call has a polygon to
  // take. Without it a_plcfarea would fail with RTE_PLCERR_POLY, as the empty keep-out case shows.
  rectpoly(100, 100, 200, 200);
}

// The states that accept a call form one unbroken range, so two bounds describe it. For a_plcpart
// the range is 1 to 3 and a pass always ends in 3, whichever of them it started from.
struct OrderCase {
  const char *name;
  std::function<int()> call;
  int lowest, highest;  // states in which the call passes the order check
  int after;            // state after a pass (-1: unchanged)
};

// Every data and run call in every state, with and without a pending error.
TEST(PlaceFrame, CallOrderTable) {
  // Captured by reference so that each a_plcpart call uses a fresh number. Starting at 10 keeps
  // clear of part 1 from small_job, which would fail as a duplicate instead of passing.
  int next = 10;
  const OrderCase cases[] = {
      {"a_init", [] { return a_init(kUnit, 0); }, 0, 0, 1},
      {"a_clrpoly", [] { return a_clrpoly(); }, 1, 4, -1},
      {"a_polypoint", [] { return a_polypoint(5, 5, 0); }, 1, 4, -1},
      {"a_border", [] { return a_border(); }, 1, 1, 2},
      {"a_plcpart", [&] { return a_plcpart(next++, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 10, 10); }, 1,
       3, 3},
      {"a_plcpin", [] { return a_plcpin(0, 1, 0, 0, 3, -1, -1, -1, -1, -1); }, 1, 3, 3},
      {"a_plcfarea", [] { return a_plcfarea(1); }, 1, 3, 3},
      {"a_plcpartarea", [] { return a_plcpartarea(1, 1); }, 1, 3, 3},
      {"a_autoplc", [] { return a_autoplc(2, 500, 500, nullptr); }, 2, 4, 4},
      {"a_autoswap", [] { return a_autoswap(); }, 2, 4, 4},
      {"a_multiswap", [] { return a_multiswap(); }, 2, 4, 4},
  };
  for (const OrderCase &c : cases) {
    for (int state = 0; state <= 4; ++state) {
      for (int pending = 0; pending <= 1; ++pending) {
        SCOPED_TRACE(std::string(c.name) + " state " + std::to_string(state) +
                     (pending ? " pending" : ""));
        Host h;
        bind(&h);
        // The job is built with real calls first and only then is the state overwritten. Each call
        // therefore finds the data it needs, such as a part for a_autoplc or a polygon for
        // a_border, and the forced state alone decides the answer.
        small_job();
        PlcContext &ctx = plc_ctx();
        ctx.state = state;
        ctx.errflag = pending;
        // 99 stands in for an earlier error's kind; a refused call is expected to replace it with
        // the kind of its own refusal.
        ctx.kind = pending ? 99 : 0;
        bool pass = state >= c.lowest && state <= c.highest;
        int r = c.call();
        int flag = rte_plcerror(nullptr, nullptr);
        // The order check comes before the pending check: a_border in state 3 with an error
        // pending must report RTE_PLCERR_ORDER, not RTE_PLCERR_PENDING. Neither refusal may move
        // the state.
        if (!pass) {
          EXPECT_EQ(r, -1);
          EXPECT_EQ(kind(), RTE_PLCERR_ORDER);
          EXPECT_EQ(ctx.state, state);
        } else if (pending) {
          EXPECT_EQ(r, -1);
          EXPECT_EQ(kind(), RTE_PLCERR_PENDING);
          EXPECT_EQ(ctx.state, state);
        } else {
          EXPECT_EQ(r, 0);
          EXPECT_EQ(flag, 0);
          EXPECT_EQ(ctx.state, c.after < 0 ? state : c.after);
        }
        rte_plcreset();
      }
    }
  }
}

TEST(PlaceFrame, TermClosesTheJobAndClearsTheError) {
  Host h;
  bind(&h);
  // With no job open the refusal sets a kind but leaves the flag at 0. That matters because a
  // raised flag would make the calls in small_job below answer RTE_PLCERR_PENDING.
  EXPECT_EQ(a_term(), -1);  // state 0
  EXPECT_EQ(kind(), RTE_PLCERR_ORDER);
  EXPECT_EQ(rte_plcerror(nullptr, nullptr), 0);  // the flag is cleared
  small_job();
  // Part 77 was never passed, so this leaves an error pending. a_term must still succeed, since it
  // is the way out of a failed job.
  EXPECT_EQ(a_plcpin(0, 77, 0, 0, 1, -1, -1, -1, -1, -1), -1);
  EXPECT_EQ(kind(), RTE_PLCERR_NOPART);
  EXPECT_EQ(a_term(), 0);
  // Starting at -1 shows that rte_plcerror really writes both zeros.
  int k = -1, d = -1;
  EXPECT_EQ(rte_plcerror(&k, &d), 0);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(plc_ctx().state, 0);
  EXPECT_EQ(a_init(kUnit, 0), 0);  // a new job
}

TEST(PlaceFrame, ParameterCalls) {
  Host h;
  bind(&h);
  // A negative value reads the parameter instead of setting it, and the answer is the current
  // value: here the defaults 0, 10 and 2. Because -1 is also the failure answer, a valid parameter
  // never holds a negative value.
  EXPECT_EQ(a_setpar(5, -2), 0);
  EXPECT_EQ(a_setpar(6, -3), 10);
  EXPECT_EQ(a_setpar(0, -1), 2);
  // Zero is not a read, so it is range checked, and parameter 0 does not accept it.
  EXPECT_EQ(a_setpar(0, 0), -1);
  EXPECT_EQ(kind(), RTE_PLCERR_ARG);
  EXPECT_EQ(a_setpar(8, 1), -1);
  EXPECT_EQ(a_setpar(-1, -1), -1);
  // The rows run in order on the same parameters, so a refused row must read back what was there
  // before: 1.02 is refused for index 3 and 1.005 from the row above remains. A tiny negative such
  // as -1e-30 is accepted and reads back as 0, while -2e-20 is already refused.
  struct {
    int index;
    double value;
    int result;
    double readback;
  } dists[] = {
      {3, 1.005, 0, 1.005}, {3, 1.02, -1, 1.005}, {4, 1.01, 0, 1.01}, {4, 1.0101, -1, 1.01},
      {0, -1e-30, 0, 0.0},  {0, -2e-20, -1, 0.0}, {1, 50.0, 0, 50.0}, {2, kNaN, -1, 0.0},
      {2, kInf, -1, 0.0},   {6, 1.0, -1, 0.0},    {5, 3.5, 0, 3.5},
  };
  for (auto &c : dists) {
    SCOPED_TRACE(c.index);
    double v = c.value;
    EXPECT_EQ(a_setdist(c.index, &v), c.result);
    // Index 6 does not exist, so there is nothing to read back.
    if (c.index > 5) continue;
    // Passing -1.0 turns a_setdist into a read that stores the current value through the pointer.
    double back = -1.0;
    EXPECT_EQ(a_setdist(c.index, &back), 0);
    EXPECT_EQ(back, c.readback);
  }
  EXPECT_EQ(a_setdist(0, nullptr), -1);
}

TEST(PlaceFrame, ParametersOutliveJobsAndDefaultsComeOnce) {
  Host h;
  bind(&h);
  EXPECT_EQ(a_setpar(6, 7), 0);  // before the first a_init: defaults first, then the value
  double v = 12.5;
  EXPECT_EQ(a_setdist(0, &v), 0);
  EXPECT_EQ(a_setpar(1, -1), 1);  // the other defaults are there
  ASSERT_EQ(a_init(kUnit, 0), 0);
  // The default of parameter 6 is 10, so reading 7 shows that a_init did not load the defaults
  // over a value set earlier. The second a_init below must not do so either.
  EXPECT_EQ(a_setpar(6, -1), 7);
  ASSERT_EQ(a_term(), 0);
  ASSERT_EQ(a_init(kUnit, 0), 0);
  EXPECT_EQ(a_setpar(6, -1), 7);
  double back = -1.0;
  a_setdist(0, &back);
  EXPECT_EQ(back, 12.5);
}

TEST(PlaceFrame, ErrorBlocksUntilTermWhileParametersWork) {
  Host h;
  bind(&h);
  small_job();
  EXPECT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 10, 10), -1);
  EXPECT_EQ(kind(), RTE_PLCERR_DUPPART);
  // Repeated to show that reporting the pending error does not use it up, and that the parameter
  // calls in between work without clearing it.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a_plcpin(0, 1, 0, 0, 1, -1, -1, -1, -1, -1), -1);
    EXPECT_EQ(kind(), RTE_PLCERR_PENDING);
    EXPECT_EQ(a_setpar(2, 0), 0);
    EXPECT_EQ(a_setpar(2, -1), 0);
  }
  EXPECT_EQ(a_term(), 0);
  ASSERT_EQ(a_init(kUnit, 0), 0);
  // Number 1 is free again because a_term dropped the parts of the old job.
  EXPECT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 10, 10), 0);
}

TEST(PlaceFrame, OrderCasesOfTheInterface) {
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  // A run needs at least state 2, and this job has no outline or part yet.
  EXPECT_EQ(a_autoplc(0, 0, 0, nullptr), -1);
  EXPECT_EQ(kind(), RTE_PLCERR_ORDER);
  a_term();
  ASSERT_EQ(a_init(kUnit, 0), 0);
  // The part moves the state from 1 to 3, and a_border is accepted in state 1 only. An outline
  // must therefore come before any part, pin or area.
  ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 40, 20), 0);
  rectpoly(0, 0, 100, 100);
  EXPECT_EQ(a_border(), -1);
  EXPECT_EQ(kind(), RTE_PLCERR_ORDER);
  a_term();
  // An invalid unit leaves the state at 1 with the error pending.
  for (double unit : {0.0, 1e-21, -1.0, kNaN, kInf}) {
    // 1e-21 is positive but still too small to be a unit. Since the state is 1 after the failure,
    // a_term succeeds and returns to state 0, which the next a_init in the loop needs.
    ASSERT_EQ(a_init(unit, 0), -1);
    EXPECT_EQ(kind(), RTE_PLCERR_ARG);
    EXPECT_EQ(plc_ctx().state, 1);
    EXPECT_EQ(a_term(), 0);
  }
}

TEST(PlaceFrame, DataErrors) {
  struct Case {
    const char *name;
    std::function<int()> call;
    int kind;
  };
  // Every case starts from small_job, so only the named fault is present. Rows that test other
  // part arguments use number 2, because number 1 would be refused as a duplicate. A lambda
  // returns the result of the call expected to fail.
  const Case cases[] = {
      {"bowtie outline",
       [] {
         // The job is reopened because small_job has already passed its outline and a_border would
         // fail on order. The edges (0,0)-(100,100) and (100,0)-(0,100) cross at (50,50).
         a_term();
         a_init(kUnit, 0);
         a_polypoint(0, 0, 0), a_polypoint(100, 100, 0), a_polypoint(100, 0, 0),
             a_polypoint(0, 100, 0);
         return a_border();
       },
       RTE_PLCERR_POLY},
      {"centre after centre",
       [] {
         // Point kinds 1 and 2 both mark a centre, and a centre must be followed by an ordinary
         // point. The fault is reported by a_polypoint itself, before the polygon is used.
         a_clrpoly();
         a_polypoint(0, 0, 0), a_polypoint(50, 0, 1);
         return a_polypoint(60, 0, 2);
       },
       RTE_PLCERR_POLY},
      {"empty keep-out", [] { return a_clrpoly() + a_plcfarea(1); }, RTE_PLCERR_POLY},
      {"pin of no part", [] { return a_plcpin(0, 5, 0, 0, 1, -1, -1, -1, -1, -1); },
       RTE_PLCERR_NOPART},
      {"part area of no part",
       [] {
         // A valid polygon is supplied so that the unknown part is the only possible reason for
         // the refusal.
         rectpoly(0, 0, 10, 10);
         return a_plcpartarea(5, 1);
       },
       RTE_PLCERR_NOPART},
      {"part twice", [] { return a_plcpart(1, 2, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 1, 1); },
       RTE_PLCERR_DUPPART},
      {"negative part", [] { return a_plcpart(-1, 2, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 1, 1); },
       RTE_PLCERR_ARG},
      {"mirror 2", [] { return a_plcpart(2, 2, 0, 0, 0, 2, 7, 0, 0, -1, 0, 0, 1, 1); },
       RTE_PLCERR_ARG},
      {"modebits 32", [] { return a_plcpart(2, 2, 0, 0, 0, 0, 32, 0, 0, -1, 0, 0, 1, 1); },
       RTE_PLCERR_ARG},
      {"fixed 2", [] { return a_plcpart(2, 2, 0, 0, 0, 0, 7, 0, 2, -1, 0, 0, 1, 1); },
       RTE_PLCERR_ARG},
      {"NaN x", [] { return a_plcpart(2, 2, kNaN, 0, 0, 0, 7, 0, 0, -1, 0, 0, 1, 1); },
       RTE_PLCERR_ARG},
      {"infinite angle", [] { return a_plcpart(2, 2, 0, 0, kInf, 0, 7, 0, 0, -1, 0, 0, 1, 1); },
       RTE_PLCERR_ARG},
      {"width 2e9", [] { return a_plcpart(2, 2, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 2e9, 1); },
       RTE_PLCERR_ARG},
      {"negative pin", [] { return a_plcpin(-1, 1, 0, 0, 1, -1, -1, -1, -1, -1); }, RTE_PLCERR_ARG},
      {"net -2", [] { return a_plcpin(0, 1, 0, 0, -2, -1, -1, -1, -1, -1); }, RTE_PLCERR_ARG},
      {"pin offset NaN", [] { return a_plcpin(0, 1, 0, kNaN, 1, -1, -1, -1, -1, -1); },
       RTE_PLCERR_ARG},
      {"point kind 3", [] { return a_polypoint(0, 0, 3); }, RTE_PLCERR_ARG},
      {"point -inf", [] { return a_polypoint(-kInf, 0, 0); }, RTE_PLCERR_ARG},
      {"point 1.5e9", [] { return a_polypoint(1.5e9, 0, 0); }, RTE_PLCERR_ARG},
      {"keep-out mask 8", [] { return a_plcfarea(8); }, RTE_PLCERR_ARG},
      {"part area mask -1", [] { return a_plcpartarea(1, -1); }, RTE_PLCERR_ARG},
      {"start NaN", [] { return a_autoplc(2, kNaN, 0, nullptr); }, RTE_PLCERR_ARG},
      {"mode -1", [] { return a_autoplc(-1, 0, 0, nullptr); }, RTE_PLCERR_ARG},
      {"grid beyond 1e9",
       [] {
         // a_setdist takes 5e9 without complaint; the 1e9 limit is applied when the run converts
         // the grid to internal units. If the failed run left a converted or changed value behind,
         // the lambda returns 99 and the check for -1 fails.
         double g = 5e9;
         a_setdist(0, &g);
         int r = a_autoplc(2, 0, 0, nullptr);
         double back = -1.0;
         a_setdist(0, &back);
         return back == 5e9 ? r : 99;  // the caller's value stays
       },
       RTE_PLCERR_ARG},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    bind(&h);
    small_job();
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(kind(), c.kind);
    EXPECT_EQ(rte_plcerror(nullptr, nullptr), 1);
    rte_plcreset();
  }
}

TEST(PlaceFrame, ScaledLengthsAreCheckedInInternalUnits) {
  Host h;
  bind(&h);
  // Both x values below are far under 1e9 as the caller writes them, so a check made before
  // scaling would accept both.
  ASSERT_EQ(a_init(1.0, 0), 0);  // caller unit one inch: 960 internal units
  EXPECT_EQ(a_plcpart(1, 1, 1e6, 0, 0, 0, 7, 0, 0, -1, 0, 0, 1, 1), 0);     // 9.6e8
  EXPECT_EQ(a_plcpart(2, 1, 1.1e6, 0, 0, 0, 7, 0, 0, -1, 0, 0, 1, 1), -1);  // 1.056e9
  EXPECT_EQ(kind(), RTE_PLCERR_ARG);
  rte_plcreset();
}

// Box centres of part records: offset of the box centre from the origin (10, 5).
TEST(PlaceFrame, BoxCentres) {
  // The expected centre is the position (100,200) plus the offset (10,5) turned by the angle, with
  // the y offset negated first when mirrored. For a quarter turn, (10,5) becomes (-5,10), giving
  // (95,210); mirrored, (10,-5) becomes (5,10), giving (105,210).
  const double q = 1.5707963267948966, c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  struct {
    double angle;
    int mirror;
    double cx, cy;
    bool exact;
  } cases[] = {
      {0, 0, 110, 205, true},
      {0, 1, 110, 195, true},
      {q, 0, 95, 210, true},
      {q, 1, 105, 210, true},
      {2 * q, 0, 90, 195, true},
      {2 * q, 1, 90, 205, true},
      {3 * q, 0, 105, 190, true},
      {3 * q, 1, 95, 190, true},
      {q + 0.00005, 0, 95, 210, true},  // within 0.0001 of a quarter turn
      {M_PI / 6, 0, 100 + 10 * c30 - 5 * s30, 200 + 10 * s30 + 5 * c30, false},
      {M_PI / 6, 1, 100 + 10 * c30 + 5 * s30, 200 + 10 * s30 - 5 * c30, false},
  };
  Host h;
  ASSERT_EQ(open_job(&h), 0);
  int n = 0;
  for (auto &c : cases) {
    SCOPED_TRACE(n);
    ASSERT_EQ(a_plcpart(n, 1, 100, 200, c.angle, c.mirror, 7, 0, 0, -1, 10, 5, 40, 20), 0);
    // Parts are numbered from 0 in the order passed, so n serves as both part number and index
    // into the records.
    const RtePlcPart &p = plc_job().parts[n++];
    // Angles near a quarter turn must snap to it and give exact results. Unsnapped, the extra
    // 0.00005 would move the centre by about 0.0005 in x, which an exact comparison catches.
    if (c.exact) {
      EXPECT_EQ(p.cx, c.cx);
      EXPECT_EQ(p.cy, c.cy);
    } else {
      EXPECT_NEAR(p.cx, c.cx, 1e-12);
      EXPECT_NEAR(p.cy, c.cy, 1e-12);
    }
  }
  rte_plcreset();
}

// A single-sided part with more than 100 pins is never mirrored, unless always mirrored.
TEST(PlaceFrame, ManyPinSingleSidedPartIsNeverMirrored) {
  // The rows with 100 and 101 pins fix the limit: 100 pins still follow the mirror setting, 101 do
  // not. PLC_ALWAYSMIR overrides the limit.
  struct {
    int pins, modebits, mirror;
  } cases[] = {{101, 1, 0}, {100, 1, 1}, {101, 1 | PLC_ALWAYSMIR, 1},
               {101, 7, 0}, {101, 2, 0}, {100, 2, 1}};
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.pins) + " pins, modebits " + std::to_string(c.modebits));
    Host h;
    ASSERT_EQ(open_job(&h), 0);
    a_setpar(4, 3);  // single-sided parts always mirrored
    ASSERT_EQ(a_plcpart(1, 1, 0, 0, 0, 0, c.modebits, 0, 0, -1, 0, 0, 400, 400), 0);
    // Pins fill rows of 20 at a spacing of 20: pin 99 lies at (380,80) and pin 100 at (0,100), so
    // offsets stay within the 400 by 400 size.
    for (int k = 0; k < c.pins; ++k)
      ASSERT_EQ(a_plcpin(k, 1, k % 20 * 20, k / 20 * 20, -1, -1, -1, -1, -1, -1), 0);
    ASSERT_EQ(a_autoplc(2, 0, 0, nullptr), 0);
    ASSERT_EQ(h.stores.size(), 1u);
    EXPECT_EQ(h.stores[0].mirror, c.mirror);
    rte_plcreset();
  }
}

TEST(PlaceFrame, LogWritesEveryCallAsAStatement) {
  TstDir dir("plclog");
  Host h;
  bind(&h);
  std::string path = dir.file("job.log");
  ASSERT_EQ(rte_aopenlog(1, path.c_str()), 0);
  // The results of the logged calls are not checked, only the text. A read such as this one is
  // logged as well.
  a_setpar(5, -1);
  double d = 0.25;
  // The distance is passed by pointer, so the log needs two statements: one assigning dist, then
  // the call that takes its address.
  a_setdist(2, &d);
  a_init(0.001, 3);
  a_clrpoly();
  a_polypoint(1.5, -2, 0);
  a_polypoint(3, 0, 1);
  a_border();
  a_plcpart(7, 3, 1, 2, 0.5, 1, 9, 0, 1, -1, 0.125, 0.25, 10, 20);
  a_plcpin(4, 7, -1, 2.5, 12, 1, 2, 3, 4, 5);
  a_plcfarea(3);
  a_plcpartarea(7, 1);
  // The null pointer is still logged as &noplc, so the written statement does not depend on what
  // the caller passed.
  a_autoplc(2, 1, -1, nullptr);
  a_autoswap();
  a_multiswap();
  a_term();
  // The log is ended before the file is read, so that no line is still waiting in a buffer.
  rte_aopenlog(0, nullptr);
  EXPECT_EQ(tst_readfile(path),
            "status=a_setpar(5,-1);\n"
            "dist=0.2500000000000000;\nstatus=a_setdist(2,&dist);\n"
            "status=a_init(0.0010000000000000,3);\n"
            "status=a_clrpoly();\n"
            "status=a_polypoint(1.5000000000000000,-2.0000000000000000,0);\n"
            "status=a_polypoint(3.0000000000000000,0.0000000000000000,1);\n"
            "status=a_border();\n"
            "status=a_plcpart(7,3,1.0000000000000000,2.0000000000000000,"
            "0.5000000000000000,1,9,0,1,-1,"
            "0.1250000000000000,0.2500000000000000,10.0000000000000000,20.0000000000000000);\n"
            "status=a_plcpin(4,7,-1.0000000000000000,2.5000000000000000,12,1,2,3,4,5);\n"
            "status=a_plcfarea(3);\n"
            "status=a_plcpartarea(7,1);\n"
            "status=a_autoplc(2,1.0000000000000000,-1.0000000000000000,&noplc);\n"
            "status=a_autoswap();\n"
            "status=a_multiswap();\n"
            "status=a_term();\n");
  // A log that cannot be opened must leave the log pointer null, so later calls do not try to
  // write to it.
  EXPECT_EQ(rte_aopenlog(1, dir.file("no/such/folder/x.log").c_str()), -1);
  EXPECT_EQ(plc_ctx().log, nullptr);
}

TEST(PlaceFrame, FailedLogWriteReturnsWithoutAKind) {
  Host h;
  bind(&h);
  // A /dev/full that is no longer the device (a file put in its place) takes every write.
  struct stat st;
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full is no character device";
  ASSERT_EQ(rte_aopenlog(1, "/dev/full"), 0);
  // The log line is written before the call does any work, so a failed write stops a_init with the
  // state still 0. This -1 comes with no kind and no flag, unlike an error in the data.
  EXPECT_EQ(a_init(kUnit, 0), -1);
  EXPECT_EQ(kind(), 0);
  EXPECT_EQ(rte_plcerror(nullptr, nullptr), 0);
  EXPECT_EQ(plc_ctx().state, 0);  // nothing done
  rte_aopenlog(0, nullptr);
  // With the log off, the same call succeeds without a_term, because the failed write left nothing
  // pending.
  EXPECT_EQ(a_init(kUnit, 0), 0);
  rte_plcreset();
}

// A hook that calls the placer itself is refused; the run goes on.
TEST(PlaceFrame, CallsFromInsideAHookAreRefused) {
  // The hook is a plain function pointer, so its lambda cannot capture locals; static variables
  // carry the results out.
  static int results[6];
  static double dist;
  Host h;
  bind(&h);
  // Only begin is set and the other hooks stay null, so the run must also manage without them.
  RtePlcHooks t{};
  t.begin = [](int) {
    dist = 99;
    results[0] = a_plcpart(50, 1, 0, 0, 0, 0, 7, 0, 0, -1, 0, 0, 1, 1);
    results[1] = a_term();
    results[2] = a_setpar(0, 5);
    results[3] = a_setpar(0, -1);
    results[4] = a_setdist(0, &dist);
    results[5] = a_autoswap();
    return 0;
  };
  rte_plcsethooks(&t);
  small_job();
  // Set to 3 so that the hook's attempt to write 5 can be told apart: both the read inside the
  // hook and the one after the run must give 3.
  a_setpar(0, 3);
  ASSERT_EQ(a_autoplc(2, 500, 500, nullptr), 0);
  EXPECT_EQ(results[0], -1);
  EXPECT_EQ(results[1], -1);
  EXPECT_EQ(results[2], -1);
  EXPECT_EQ(results[3], 3);  // a read is answered
  EXPECT_EQ(results[4], -1);
  EXPECT_EQ(results[5], -1);
  // The refusals must not raise the error flag, since a pending error would block the calls that
  // follow the run.
  EXPECT_EQ(rte_plcerror(nullptr, nullptr), 0);
  EXPECT_EQ(a_setpar(0, -1), 3);
  EXPECT_EQ(plc_job().parts.size(), 1u);
  rte_plcreset();
}

TEST(PlaceFrame, HostWritesItsOwnKinds) {
  Host h;
  bind(&h);
  // The kind is stored without raising the flag, so a host can record its own error without
  // blocking the placer. Ending with 0 gives the refusals below a known value that must survive.
  for (int k : {1, 131, 132, 0}) {
    EXPECT_EQ(rte_plcsetkind(k), 0);
    EXPECT_EQ(kind(), k);
    EXPECT_EQ(rte_plcerror(nullptr, nullptr), 0);
  }
  // 4 and 133 lie outside the kinds a host may write.
  EXPECT_EQ(rte_plcsetkind(4), -1);
  EXPECT_EQ(rte_plcsetkind(133), -1);
  EXPECT_EQ(kind(), 0);
}

}  // namespace
