// The tag assignment and the pin move end to end (dgr_runfx.h): each step undone and redone
// token for token and by the netlist, the plans after the steps in golden/run_pintag.txt. The
// fixture's tag symbol has a symbol tag pin (a pin tag would join nets, and the runner's
// snapshots share the part list entries that hold the links, so the netlists of the snapshots
// before the link would show it too); the marker of the movable pin allows moves by its inline
// rule "pin_move".
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

const char *kMore =
    "marker mv\n  header -2 -2 2 2\n  rules dgr_rules:pin_move=1\n  contact -2 -2 2 2\nend\n"
    "symbol amp\n  header -2 -4 22 8\n  pin 1 0 0 0 mv\n  pin 2 20 0\n  poly 0 0 0 20 0\nend\n"
    "symbol tg\n  header -2 -2 22 2\n  mode 2\n  pin a 0 0 0 pin 1\n  poly 0 0 0 20 0\nend\n";

TEST_F(RunE2e, TagAssignmentAndPinMove) {
  fixture(
      "  header 0 0 2000 1000\n  part r1 res 100 100\n  part u1 amp 100 600\n"
      "  part t1 tg 500 100\n",
      kMore);
  std::vector<Step> v = golden("dgr_run_pintag", "run_pintag.txt");
  ASSERT_EQ(v.size(), 3u) << out;
  EXPECT_EQ(v[0].rc, 0);
  EXPECT_EQ(v[1].rc, 0);
  EXPECT_EQ(v[2].rc, 0);  // a program's menu call answers 0 for a refusal too
  // The links name their targets; the moved pin has its position record.
  const std::string tags = tokens(800, v[0].after);
  EXPECT_NE(tags.find("S r1\n"), std::string::npos) << tags;
  EXPECT_NE(tokens(800, v[0].after), tokens(800, v[0].before));
  EXPECT_NE(tokens(800, v[1].after), tokens(800, v[1].before));
  EXPECT_EQ(tokens(800, v[2].after), tokens(800, v[2].before));
  EXPECT_NE(out.find("outside the box left: 0\n"), std::string::npos) << out;
}

}  // namespace
