// The element changes of programs end to end (dgr_runfx.h, program
// tests/ul/dgr_run_ulchange.opk): new versions of every kind, group flags by mode, deletions by
// kind and a bus segment with its taps; each undone and redone as one step, the plans after them
// in golden/run_ulchange.txt, the refusals changing nothing.
#include "dgr_runfx.h"

namespace {

using UlChangeE2e = dgrrun::RunE2e;

// A symbol, an unnamed placement, a text, an area, a wire and a bus of two segments.
TEST_F(UlChangeE2e, ProgramChanges) {
  fixture(
      "  header 0 0 2000 1000\n  markerref 0 junction\n  part r1 res 200 200\n"
      "  place 801 res 400 200\n  text hello 100 500\n  poly 1 100 700 200 700 200 800\n"
      "  wire 100 100 300 100\n  bus 500 100 500 300\n  bus 500 300 500 400\n");
  std::vector<dgrrun::Step> v = golden("dgr_run_ulchange", "run_ulchange.txt");
  const std::vector<Want> want = {
      {"text moved", 0},
      {"text size", 0},
      {"placement turned", 0},
      {"symbol mirrored", 0},
      {"polygon moved", 0},
      {"changes that do not fit", -222},
      {"connection line kept", -1},
      {"text deleted", 0},
      {"symbol deleted", 0},
      {"bus tap", 0},
      {"bus segment deleted", 0},
  };
  expectsteps(v, want);
  const char *lines[] = {
      "text moved: new 1 old 0 at 0.0200 0.0600 angle 0.0000 mirror 0\n",
      "size 0.0030\n",
      "placement turned: new 1 old 0 at 0.0400 0.0200 angle 1.5708 mirror 0\n",
      "symbol mirrored: new 1 old 0 at 0.0200 0.0200 angle 0.0000 mirror 1\n",
      "polygon moved: new 1 old 0 at 0.0150 0.0750 angle 0.0000 mirror 0\n",
      "symbol group 0:0 1:1 2:0 3:0 4:0 5:1 6:0; mode 7 -1\n",
      "segment group 0:0 1:1 2:0 3:0 4:0 5:1 6:0\n",
      "text deleted: index -1\n",
      "taps 1\n",
      "segment from 0.0500 0.0100 to 0.0500 0.0300\n",
      "taps after the segment 0\n",
  };
  for (const char *l : lines) EXPECT_NE(out.find(l), std::string::npos) << l << out;
}

}  // namespace
