// "Neues Element" (203) for symbols and labels end to end (dgr_runfx.h): the program
// dgr_run_newelem creates the symbol "led" and the label "vcc" through their size prompts with
// queued answers (an unknown size letter creates nothing), draws into them with its store
// functions, saves them, and places them on a new plan; the elements as made (snap.ddb) and the
// design file are read back with the model's reader.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;

constexpr double kMm = 37.795275590551185;

TEST_F(RunE2e, NewSymbolAndLabelDrawnSavedAndPlaced) {
  fixture("  header 0 0 2000 1000\n");
  spawn("dgr_run_newelem");
  EXPECT_EQ(out,
            "symbol: new 0 class 801 name led\n"
            "fresh 0\n"
            "pins 0 0\n"
            "lead 0 0 body 0 bar 0 text 0 name 0 pattern 0\n"
            "save symbol 0\n"
            "label: new 0 class 803 name vcc\n"
            "fresh 0\n"
            "pin 0 text 0\n"
            "save label 0\n"
            "unknown size: new 0 class 803 name vcc\n"
            "plan: new 0 class 800 name top\n"
            "junction 0\n"
            "place 0 d1 label 0 wire 0\n"
            "placed: 0 once snapshots 0 1\n"
            "save plan 0\n"
            "queue 0\n")
      << log;
  EXPECT_TRUE(showed("Ungueltiger Name!")) << log;
  // As made: the symbol of 20 x 10 mm and the label of the preset "Standard" (15 x 10 mm), both
  // from their origin at the lower left corner, empty.
  const std::string snap = dir.file("snap.ddb");
  char want[80];
  std::snprintf(want, sizeof want, "header 0,0 %g,%g\n", 20 * kMm, 10 * kMm);
  EXPECT_EQ(listelem(snap, 801, "fresh"), want);
  std::snprintf(want, sizeof want, "header 0,0 %g,%g\n", 15 * kMm, 10 * kMm);
  EXPECT_EQ(listelem(snap, 803, "fresh"), want);
  // As saved: the symbol's pins, leads, body, bar and texts as drawn, its name pattern.
  const std::string file = dir.file("fixture.ddb");
  const std::string led = listelem(file, 801, "led");
  for (const char *w :
       {"kind 20\n", "named a pin 0,188.976 ", "named c pin 755.906,188.976 ",
        "poly 0 0,188.976 226.772,188.976\n", "poly 0 529.134,188.976 755.906,188.976\n",
        "poly 1 226.772,75.5906 453.543,188.976 226.772,302.362\n",
        "poly 0 453.543,75.5906 453.543,302.362\n", "text 'LED' ", "text '$' "})
    EXPECT_NE(led.find(w), std::string::npos) << w << "\n" << led;
  const std::string vcc = listelem(file, 803, "vcc");
  EXPECT_NE(vcc.find("named # pin 0,0 "), std::string::npos) << vcc;
  EXPECT_NE(vcc.find("text 'VCC' "), std::string::npos) << vcc;
  EXPECT_EQ(listelem(file, 801, "bad"), "no plan bad\n");
  // The plan: "led" placed as d1 (its pattern "d?"), its pin "a" on the net the label "vcc"
  // names, in the logical netlist the packager reads.
  const std::string top = listelem(file, 800, "top");
  EXPECT_NE(top.find("named d1 led 1889.76,1889.76 "), std::string::npos) << top;
  SchNetlist nl;
  std::string err;
  ASSERT_EQ(sch_readnetlistfile(file, "top", &nl, &err), 0) << err;
  EXPECT_EQ(sch_netlisttext(nl), "part d1 led\nnet vcc: d1.a\n");
}

}  // namespace
