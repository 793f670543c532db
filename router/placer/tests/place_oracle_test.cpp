// Generated jobs of 50 to 300 parts checked against GEOS: no overlap of placed parts sharing a
// side, every part the placer placed inside the outline and clear of its side's keep-outs, the
// unplaced count, and the wire length after the swaps. Also: the fast searches (rectangle index,
// exchange groups of the pin pass) give results identical to the plain walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "place_gen.h"
#include "place_host.h"
#ifdef VUX_HAVE_GEOS
#include "place_geos.h"
#endif

using namespace plctest;

namespace {

struct JobRun {
  std::vector<Store> placed, swapped;  // stores after a_autoplc and after a_multiswap
  std::vector<Swap> swaps;
  int unplaced = -1;
  double len_placed = -1, len_swapped = -1;  // real parameter 5
};

JobRun run_job(const plcgen::Job &job, int mode = 0, int plainrects = 0, int plainswaps = 0) {
  JobRun r;
  Host h;
  bind(&h);
  plc_ctx().plainrects = plainrects;
  plc_ctx().plainswaps = plainswaps;
  EXPECT_EQ(plcgen::pass_job(job), 0);
  a_setpar(0, 2);
  // Modes 1 and more start from the board's centre.
  EXPECT_EQ(a_autoplc(mode, job.x1 / 2, job.y1 / 2, &r.unplaced), 0);
  r.placed = h.stores;
  r.len_placed = param5();
  h.stores.clear();
  EXPECT_EQ(a_multiswap(), 0);
  r.swapped = h.stores;
  r.swaps = h.swaps;
  r.len_swapped = param5();
  EXPECT_EQ(a_term(), 0);
  rte_plcreset();
  return r;
}

struct Where {
  double x, y, angle;
  int mirror;
};

std::vector<Where> poses(const std::vector<Store> &stores) {
  std::vector<Where> w;
  for (const Store &s : stores) w.push_back({s.x, s.y, s.angle, s.mirror});
  return w;
}

struct JobCase {
  unsigned seed;
  int parts;
  plcgen::Options options;
  int mode;
};

std::vector<JobCase> job_cases() {
  plcgen::Options plain, grown, gridded, flat;
  grown.expansion = 10;
  gridded.grid = 24;
  gridded.expansion = 5;
  flat.arcs = false;
  flat.bothsides = false;
  return {{1, 50, plain, 0},  {2, 80, grown, 0},  {3, 120, gridded, 0}, {4, 200, flat, 3},
          {5, 300, plain, 0}, {6, 150, grown, 1}, {7, 100, gridded, 2}, {8, 60, flat, 0}};
}

TEST(PlaceOracle, PlacementsAreSound) {
#ifndef VUX_HAVE_GEOS
  GTEST_SKIP() << "GEOS (geos_c) is not installed";
#else
  for (const JobCase &c : job_cases()) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.parts) + " parts");
    plcgen::Job job = plcgen::make_job(c.seed, c.parts, c.options);
    JobRun r = run_job(job, c.mode);
    ASSERT_EQ(r.placed.size(), job.parts.size());
    int notplaced = 0;
    for (const Store &s : r.placed) notplaced += s.mirror == -1;
    EXPECT_EQ(notplaced, r.unplaced);
    EXPECT_LT(r.unplaced, c.parts / 5);  // most parts find a place at 60 % fill
    std::vector<plcgen::Pose> before, after;
    for (const Store &s : r.placed) before.push_back({s.x, s.y, s.angle, s.mirror});
    for (const Store &s : r.swapped) after.push_back({s.x, s.y, s.angle, s.mirror});
    for (const std::vector<plcgen::Pose> *p : {&before, &after}) {
      EXPECT_EQ(plcgen::geos_overlaps(job, *p), 0);
      std::vector<std::string> faults = plcgen::geos_misplaced(job, *p);
      EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0];
    }
    // Wire length: the nets as passed at the placement; after the swaps the nets as the
    // reported exchanges leave them.
    std::vector<std::vector<int> > nets = plcgen::pin_nets(job);
    double placed = plcgen::half_perimeter(job, poses(r.placed), nets);
    EXPECT_NEAR(placed, r.len_placed, 1e-9 * placed);
    for (const Swap &s : r.swaps) std::swap(nets[s.part1][s.pin1], nets[s.part2][s.pin2]);
    double swapped = plcgen::half_perimeter(job, poses(r.swapped), nets);
    EXPECT_NEAR(swapped, r.len_swapped, 1e-9 * swapped);
    EXPECT_LE(swapped, placed);
  }
#endif
}

// The rectangle index and the exchange groups of the pin pass change nothing in the results.
TEST(PlaceOracle, FastSearchesGiveThePlainResults) {
  for (const JobCase &c : job_cases()) {
    if (c.parts > 150) continue;
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    plcgen::Job job = plcgen::make_job(c.seed, c.parts, c.options);
    JobRun fast = run_job(job, c.mode), plain = run_job(job, c.mode, 1, 1);
    ASSERT_EQ(fast.swapped.size(), plain.swapped.size());
    for (size_t k = 0; k < fast.swapped.size(); ++k) {
      EXPECT_EQ(fast.placed[k].x, plain.placed[k].x);
      EXPECT_EQ(fast.placed[k].y, plain.placed[k].y);
      EXPECT_EQ(fast.placed[k].angle, plain.placed[k].angle);
      EXPECT_EQ(fast.placed[k].mirror, plain.placed[k].mirror);
      EXPECT_EQ(fast.swapped[k].x, plain.swapped[k].x);
      EXPECT_EQ(fast.swapped[k].y, plain.swapped[k].y);
    }
    EXPECT_TRUE(fast.swaps == plain.swaps);
    EXPECT_EQ(fast.len_swapped, plain.len_swapped);
  }
}

}  // namespace
