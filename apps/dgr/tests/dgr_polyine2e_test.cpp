// Polygon inputs end to end (dgr_runfx.h): new graphic lines, areas and dotted lines, the full
// circle, "Fertig &+ Neu" as two undo steps, refusals, the invalid area question, a symmetric
// completion, corner move and insert; each undone and redone token for token, the plans after
// the steps in golden/run_polyin.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

TEST_F(RunE2e, PolygonInputs) {
  fixture("  header 0 0 2000 1000\n  poly 1 100 100 200 100 200 200 100 200\n");
  std::vector<Step> v = golden("dgr_run_polyin", "run_polyin.txt");
  ASSERT_EQ(v.size(), 11u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    const bool nothing =
        s.label == "back first" || s.label == "contact in a plan" || s.label == "bow tie N";
    EXPECT_EQ(listing(s.after) == listing(s.before), nothing);
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
