// Polygon moves and copies, segment moves and the step insertion end to end (dgr_runfx.h): each
// undone and redone token for token, the plans after the steps in golden/run_polymove.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// In connection units (tenths of a millimetre): a square graphic area, a rectangle, a triangle
// and an open graphic line.
constexpr const char *kPlan =
    "  header 0 0 2000 1000\n"
    "  poly 1 100 100 200 100 200 200 100 200\n"
    "  poly 1 400 100 600 100 600 200 400 200\n"
    "  poly 1 700 100 900 100 800 300\n"
    "  poly 0 100 400 300 400 300 600\n";

TEST_F(RunE2e, PolygonAndSegmentMoves) {
  fixture(kPlan);
  std::vector<Step> v = golden("dgr_run_polymove", "run_polymove.txt");
  ASSERT_EQ(v.size(), 9u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(listing(s.after) == listing(s.before), s.label.find("cancel") != std::string::npos);
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
