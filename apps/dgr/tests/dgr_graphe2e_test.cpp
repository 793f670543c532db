// Polygon, corner and text deletes and the element boundary corners end to end (dgr_runfx.h):
// each delete undone and redone token for token, the boundary in the undo level without a step
// of its own; the plans after the steps in golden/run_graph.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// In connection units (tenths of a millimetre): a three-point graphic area and line, a
// four-point dotted line, a square area, a standard and a comment text.
constexpr const char *kPlan =
    "  header 0 0 2000 1000\n"
    "  poly 1 100 100 200 100 200 200\n"
    "  poly 0 100 400 200 400 200 500\n"
    "  poly 5 400 100 500 100 500 200 400 200\n"
    "  poly 1 700 100 800 100 800 200 700 200\n"
    "  text hello 1000 500\n"
    "  text note 1000 700 0 2.5 1\n";

TEST_F(RunE2e, DeletesAndBoundaryCorners) {
  fixture(kPlan);
  std::vector<Step> v = golden("dgr_run_graph", "run_graph.txt");
  ASSERT_EQ(v.size(), 12u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    const bool refused = s.label.find("refused") != std::string::npos;
    // A refusal changes nothing; every other step changes the plan.
    EXPECT_EQ(listing(s.after) == listing(s.before), refused);
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
