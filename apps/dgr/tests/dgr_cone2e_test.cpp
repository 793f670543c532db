// The connection and bus commands end to end (dgr_runfx.h): each step undone and redone token
// for token with the netlist check, the plans after the steps in golden/run_con.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// In connection units (tenths of a millimetre): R1 with a connection from its pin 2, a bus, a T,
// a free segment, an L and a segment to split.
constexpr const char *kPlan =
    "  header 0 0 2000 1000\n"
    "  part R1 res 100 500\n"
    "  wire 300 500 500 500\n"
    "  bus 0 800 1000 800\n"
    "  wire 1000 100 1200 100\n"
    "  wire 1200 100 1400 100\n"
    "  wire 1200 100 1200 300\n"
    "  wire 1500 400 1900 400\n"
    "  wire 1500 600 1700 600\n"
    "  wire 1700 600 1700 700\n"
    "  wire 200 200 600 200\n";

TEST_F(RunE2e, ConnectionCommands) {
  fixture(kPlan);
  std::vector<Step> v = golden("dgr_run_con", "run_con.txt");
  ASSERT_EQ(v.size(), 19u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    const bool cancel = s.label.rfind("cancel", 0) == 0;
    EXPECT_EQ(listing(s.after) == listing(s.before), cancel);
    if (cancel) {
      EXPECT_EQ(tokens(800, s.after), tokens(800, s.before));
    }
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
