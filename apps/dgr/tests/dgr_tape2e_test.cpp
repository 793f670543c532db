// The bus tap command (402) end to end (dgr_runfx.h): each step undone and redone token for token,
// the plans after the steps in golden/run_tapcmd.txt and golden/run_tapmore.txt.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

TEST_F(RunE2e, BusTapCommand) {
  fixture(
      "  header 0 0 2000 1000\n  bus 0 300 1000 300\n  wire 0 600 1000 600\n"
      "  text \"hello world\" 500 800\n");
  std::vector<Step> v = golden("dgr_run_tapcmd", "run_tapcmd.txt");
  ASSERT_EQ(v.size(), 6u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(listing(s.after) == listing(s.before), s.label == "no bus");
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

TEST_F(RunE2e, BusTapStepZeroPinStartAndLongName) {
  fixture("  header 0 0 2000 1000\n  bus 0 300 1000 300\n  part R1 res 200 100\n");
  std::vector<Step> v = golden("dgr_run_tapmore", "run_tapmore.txt");
  ASSERT_EQ(v.size(), 3u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(s.rc, 0);
    EXPECT_NE(out.find(s.label + " left: 0\n"), std::string::npos) << out;
  }
  // One tap of the range of step 0; the pin's tap named after it, under the pin, wired to it:
  // the wire ends at the tap label's pin, 2 mm off the bus on the pin's side, and leaves the bus
  // whole.
  const std::string zero = listing(v[0].after), pin = listing(v[1].after);
  EXPECT_NE(zero.find(" tap d0@100"), std::string::npos) << zero;
  EXPECT_EQ(zero.find(" tap d1@"), std::string::npos) << zero;
  EXPECT_NE(pin.find("line 0@300 [0,1000 bus] tap 1@200 "), std::string::npos) << pin;
  EXPECT_NE(pin.find("line 1@200 [100,280]\n"), std::string::npos) << pin;
  // The bus's name, a separator and the second name are over 40 bytes: its box, no tap.
  const std::string x(32, 'x'), lng = listing(v[2].after);
  const std::vector<std::string> b = boxes();
  ASSERT_EQ(b.size(), 1u) << log;
  EXPECT_NE(b[0].find("Bustap '" + x + "10' 1 Zeichen zu lang!"), std::string::npos) << b[0];
  EXPECT_NE(lng.find(" tap " + x + "9@800 "), std::string::npos) << lng;
  EXPECT_EQ(lng.find(x + "10@"), std::string::npos) << lng;
}

// A start on a pin that no route of three segments reaches: a symbol's contact area lies between
// the pin and the bus across the whole search area. The tap is placed under the pin, named after
// it, and left unwired with the message.
TEST_F(RunE2e, BusTapFromAWalledPin) {
  fixture(
      "  header 0 0 2000 1000\n  bus 0 300 1000 300\n  part R1 res 200 100\n"
      "  part W1 wall 200 200\n",
      "symbol wall\n  header -1000 -2 1000 2\n  contact -1000 -2 1000 2\nend\n");
  std::vector<Step> v = run("dgr_run_tapwall");
  ASSERT_EQ(v.size(), 1u) << out;
  EXPECT_EQ(v[0].rc, 0);
  EXPECT_NE(out.find("walled pin left: 0\n"), std::string::npos) << out;
  const std::string l = listing(v[0].after);
  EXPECT_NE(l.find("line 0@300 [0,1000 bus] tap 1@200"), std::string::npos) << l;
  EXPECT_EQ(l.find("line 1@"), std::string::npos) << l;
  EXPECT_TRUE(showed("Verbindung ist nicht mit drei Segmenten moeglich!")) << log;
}

// A start on a plain connection is refused with its message; a start on a text names the tap
// after the text's first word.
TEST_F(RunE2e, BusTapStartOnAWireOrAText) {
  fixture(
      "  header 0 0 2000 1000\n  bus 0 300 1000 300\n  wire 0 500 1000 500\n"
      "  text \"hello world\" 200 800\n");
  std::vector<Step> v = run("dgr_run_tapstart");
  ASSERT_EQ(v.size(), 2u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_NE(out.find(s.label + " left: 0\n"), std::string::npos) << out;
  }
  EXPECT_TRUE(v[0].once);
  EXPECT_EQ(tokens(800, v[0].after), tokens(800, v[0].before));
  EXPECT_TRUE(showed("Diese Verbindung ist kein Bus!")) << log;
  const std::string l = listing(v[1].after);
  EXPECT_NE(l.find("line 0@300 [0,1000 bus] tap hello@600"), std::string::npos) << l;
}

}  // namespace
