// The placements of programs end to end (dgr_runfx.h, program tests/ul/dgr_run_ulplace.opk):
// symbols with automatic, given and replaced names, labels, a module port and a bus tap, a label
// replacing a deleted symbol, the input state that a key-bound program reads during a line input;
// each undone and redone as one step, the plans after them in golden/run_ulplace.txt, the refusals
// changing nothing.
#include "dgr_runfx.h"

namespace {

using UlPlaceE2e = dgrrun::RunE2e;

// A sub-block plan (module ports allowed) with two resistors and their wires, a vertical bus and
// a plain vertical wire; a symbol without a name pattern and three label macros besides the
// library's.
TEST_F(UlPlaceE2e, ProgramPlacements) {
  fixture(
      "  header 0 0 2000 1000\n  block plan1 0\n  markerref 0 junction\n"
      "  part r5 res 200 200\n  wire 100 200 200 200\n  wire 220 200 300 200\n"
      "  part r7 res 600 600\n  wire 500 600 600 600\n"
      "  bus 400 100 400 500\n  wire 800 100 800 300\n",
      "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n"
      "label standard\n  mode 2\n  pin \"#\" 0 0\nend\n"
      "label port\n  mode 2\n  pin \"#\" 0 0\nend\n"
      "label vcc\n  mode 2\n  pin \"#\" 0 0\nend\n");
  std::vector<dgrrun::Step> v = golden("dgr_run_ulplace", "run_ulplace.txt");
  const std::vector<Want> want = {
      {"no pattern", 0},
      {"pattern", 0},
      {"given", 0},
      {"storepart refused", 0},
      {"r5 name text", 0},
      {"replaced", 0},
      {"label on its own macro", 0},
      {"label", 0},
      {"port", 0},
      {"bus tap", 0},
      {"storelabel refused", 0},
      {"label replaces r7", 0},
      {"connection and line", 0},
      {"line with a key program", 0},
  };
  expectsteps(v, want);
  const char *lines[] = {
      // the model's start number of automatic names; the pattern as the macro writes it
      "no pattern: named 'n1000'\n",
      "no pattern: nrefsearch '' 0 'n1000'\n",
      "pattern: named 'R1'\n",
      "given: nrefsearch 'c9' 0 'c9'\n",
      // an existing name, an empty macro, mode 14, a missing macro, 41 characters, "*"
      "storepart refusals: -5 -2 -2 -3 -2 -2\n",
      // the name text 5 mm right of and above the symbol, also after the replacement
      "r5 reftext '$' at 0.0050 0.0050\n",
      "suppressed: draw -1 switch 1\n",
      "drawn again: draw 0\n",
      // beside a plain wire, on nothing, "", "?x", 40 characters, mirror 2, type 3
      "storelabel refusals: -5 -5 -2 -2 -2 -2 -2\n",
      "replacement switch after the label 0\n",
      // the polygon node clears the number of the segment created last
      "after the connection: lastconseg 0, after the line -1 -1\n",
      // the answer's first word in lower case; an empty answer takes the last net name
      "asktreename 0 'vcc'\n",
      "asktreename left: 0\n",
      "asktreename empty 0 'vcc'\n",
  };
  for (const char *l : lines) EXPECT_NE(out.find(l), std::string::npos) << l << out;
  // the key-bound program ran during the line's point input, the band starting at its first point
  const std::string key = tst_readfile(dir.file("dgr_run_keyinput.out"));
  EXPECT_EQ(key.rfind("input 0 kind ", 0), 0u) << key;
  EXPECT_NE(key.find(" start 150.0 70.0\n"), std::string::npos) << key;
}

}  // namespace
