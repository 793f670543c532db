// The pick functions of programs end to end (dgr_runfx.h, program tests/ul/dgr_run_ulpick.opk):
// every kind of dgr_pickelem, dgr_pickconseg, dgr_pickbustap and dgr_pickanyelem by class mask in
// both pick modes from queued points, the pre-picked element and the attribute pick's name and
// value; the picks leave the plan as it was.
#include "dgr_runfx.h"

namespace {

// The runner under the name of what it runs here.
using UlPickE2e = dgrrun::RunE2e;

TEST_F(UlPickE2e, ProgramPicks) {
  // A net label with a body box, a symbol with its name text.
  const char *more =
      "label sig\n  mode 2\n  pin \"#\" 0 0\n  poly 1 0 -5 20 -5 20 5 0 5\nend\n"
      "symbol amp\n  header -2 -2 22 8\n  pin 1 0 0\n  pin 2 20 0\n  poly 0 0 0 20 0\n"
      "  text \"$\" 10 4\nend\n";
  fixture(
      "  header 0 0 2000 1000\n  part r1 res 100 100\n  place 801 res 300 400\n"
      "  label a sig 700 100\n  part u1 amp 100 600\n  text hello 500 500\n"
      "  poly 1 600 600 800 600 800 800 600 800\n  poly 0 100 800 300 800\n"
      "  wire 0 200 1000 200\n  bus 0 300 1000 300\n",
      more);
  std::vector<dgrrun::Step> v = run("dgr_run_ulpick");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_EQ(v[1].label, "picks");
  EXPECT_EQ(tokens(800, v[1].after), tokens(800, v[1].before));
  // Polygons: a line at y 80 mm, an area 60 to 80 mm; the wire at y 20 mm, the bus at y 30 mm
  // with the tap t1 at x 50 mm; R1 at (10, 10), label a at (70, 10), an unnamed placement at
  // (30, 40), U1 at (10, 60) with its name text, the text at (50, 50).
  EXPECT_EQ(out,
            "tap: 0 undo 0 redo 0 snapshots 0 1 2 3\n"
            "tap left: 0\n"
            "kind 1 polygon edge: 0 typ 1 ''\n"
            "kind 1 beside: -1 none -1\n"
            "kind 2 segment: 0 typ 2 ''\n"
            "kind 3 symbol: 0 typ 3 'r1'\n"
            "kind 3 label: 0 typ 3 'a'\n"
            "kind 4 unnamed: 0 typ 4 ''\n"
            "kind 4 not a symbol: -1 none -1\n"
            "kind 5 text: 0 typ 5 'hello'\n"
            "kind 6 nothing: -1 none -1\n"
            "kind 7 nothing: -1 none -1\n"
            "kind 8 corner: 0 typ 1 ''\n"
            "kind 8 no corner: -1 none -1\n"
            "kind 9 symbol: 0 typ 3 'r1'\n"
            "kind 9 not a label: -1 none -1\n"
            "kind 10 label: 0 typ 3 'a'\n"
            "kind 12 nothing: -1 none -1\n"
            "kinds left: 0\n"
            "kind 11 name text: 0 'u1' '$' 'U1'\n"
            "pickconseg: 0 seg (0.0000,0.0200)-(0.1000,0.0200) bus 0\n"
            "pickconseg beside: -1 none -1\n"
            "pickbustap: 0 't1'\n"
            "pickbustap beside: -1 -1\n"
            "any all at the symbol: 0 typ 3 'r1'\n"
            "any all at the tap: 0 tap 't1'\n"
            "any segments at the tap: 0 seg (0.0000,0.0300)-(0.1000,0.0300) bus 1\n"
            "any all at the segment: 0 seg (0.0000,0.0200)-(0.1000,0.0200) bus 0\n"
            "any all at the edge: 0 typ 1 ''\n"
            "any areas inside: 0 typ 1 ''\n"
            "any lines inside an area: -1 none -1 -1 -1 -1\n"
            "any texts: 0 typ 5 'hello'\n"
            "any unnamed: 0 typ 4 ''\n"
            "any no class: -1 none -1 -1 -1 -1\n"
            "setpickconseg 0\n"
            "pre-picked at the tap: 0 seg (0.0000,0.0300)-(0.1000,0.0300) bus 1\n"
            "pre-picked gone: 0 tap 't1'\n"
            "setpickelem 0\n"
            "pre-picked label, symbol picked: 0 typ 3 'r1'\n"
            "setpickelem -1: -1, setpickconseg -1: -1\n"
            "choice first: 0 tap 't1'\n"
            "choice second: 0 seg (0.0000,0.0300)-(0.1000,0.0300) bus 1\n"
            "choice left: 0\n"
            "inputdata -1 groupdata -1\n"
            "picks: 0 once snapshots 4 5\n"
            "queue 0\n");
}

}  // namespace
