// Failures inside a run: the placer's n-th allocation failing for every n, a hook answering
// non-zero. Each leaves the job with its error kind until a_term, which frees everything
// (LeakSanitizer in the sanitizer build), and a new job then runs as if nothing had happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "place_gen.h"
#include "place_host.h"

using namespace plctest;

namespace {

// The job of every case: passed, placed, swapped. 0, or -1 at the first failing call.
int run_calls(const plcgen::Job &job) {
  if (plcgen::pass_job(job) != 0) return -1;
  int unplaced = 0;
  if (a_autoplc(0, 0, 0, &unplaced) != 0) return -1;
  if (a_multiswap() != 0) return -1;
  return 0;
}

std::vector<Store> reference(const plcgen::Job &job) {
  Host h;
  bind(&h);
  EXPECT_EQ(run_calls(job), 0);
  EXPECT_EQ(a_term(), 0);
  rte_plcreset();
  return h.stores;
}

void expect_same(const std::vector<Store> &a, const std::vector<Store> &b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].x, b[k].x);
    EXPECT_EQ(a[k].y, b[k].y);
    EXPECT_EQ(a[k].mirror, b[k].mirror);
  }
}

TEST(PlaceFail, EveryAllocationFailing) {
  plcgen::Options o;
  o.expansion = 4;
  plcgen::Job job = plcgen::make_job(11, 14, o);
  std::vector<Store> ref = reference(job);
  int fired = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    Host h;
    bind(&h);
    plc_ctx().failat = n;
    int r = run_calls(job);
    bool hit = plc_ctx().allocs >= n;
    plc_ctx().failat = 0;
    if (!hit) {
      EXPECT_EQ(r, 0);
      break;
    }
    ++fired;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(kind(), RTE_PLCERR_NOMEM);
    if (plc_ctx().state == 4) {  // a run failed: the expansion is back in caller units
      double g = -1.0;
      a_setdist(2, &g);
      EXPECT_EQ(g, 4);
    }
    EXPECT_EQ(a_term(), 0);
    // The next job runs as if nothing had happened.
    h.stores.clear();
    ASSERT_EQ(run_calls(job), 0);
    expect_same(h.stores, ref);
    EXPECT_EQ(a_term(), 0);
    rte_plcreset();
  }
  EXPECT_GT(fired, 50);
}

TEST(PlaceFail, HookAnsweringNonZeroAbandonsTheRun) {
  struct {
    const char *hook;
    int at, value;
  } cases[] = {{"progress", 3, 1}, {"draw", 5, -1}, {"begin", 1, 2}, {"store", 4, 1},
               {"swap", 1, 9},     {"end", 2, 1},   {"abortq", 2, 7}};
  plcgen::Job job = plcgen::make_job(12, 30);
  for (auto &c : cases) {
    SCOPED_TRACE(c.hook);
    Host h;
    h.failin = c.hook;
    h.failat = c.at;
    h.failvalue = c.value;
    bind(&h);
    EXPECT_EQ(run_calls(job), -1);
    EXPECT_EQ(kind(), RTE_PLCERR_HOOK);
    EXPECT_EQ(h.calls(c.hook), c.at);  // nothing of that hook after the failing answer
    EXPECT_EQ(a_autoswap(), -1);
    EXPECT_EQ(kind(), RTE_PLCERR_PENDING);
    EXPECT_EQ(a_term(), 0);
    rte_plcreset();
  }
}

}  // namespace
