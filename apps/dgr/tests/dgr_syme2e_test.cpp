// Symbol and label commands end to end (dgr_runfx.h): each step undone and redone token for token
// and by the netlist, the plans after the steps in golden/run_sym.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// A net label with a body line to pick it by; a symbol with a value text.
const char *kMore =
    "label sig\n  mode 2\n  pin \"#\" 0 0\n  poly 0 0 0 20 0\nend\n"
    "symbol amp\n  header -2 -2 22 8\n  pin 1 0 0\n  pin 2 20 0\n  poly 0 0 0 20 0\n"
    "  text \"$val\" 10 4\nend\n";

TEST_F(RunE2e, SymbolCommands) {
  fixture(
      "  header 0 0 2000 1000\n  part r1 res 100 100\n  wire 0 100 100 100\n"
      "  label a sig 500 100\n  part u1 amp 100 600\n",
      kMore);
  std::vector<Step> v = golden("dgr_run_sym", "run_sym.txt");
  ASSERT_EQ(v.size(), 9u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(s.rc, 0);
    // The name text position shows in the tokens only; attribute values live in the part list
    // entries, not in the plan (the value's text was picked by the step after it).
    EXPECT_EQ(tokens(800, s.after) == tokens(800, s.before),
              s.label == "nothing there" || s.label == "value");
  }
  EXPECT_NE(listing(v[1].after).find("r5"), std::string::npos) << listing(v[1].after);
  EXPECT_NE(listing(v[3].after).find("clk"), std::string::npos) << listing(v[3].after);
  EXPECT_NE(out.find("nothing there left: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
