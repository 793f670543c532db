// The benchmark's bridge to route-rnd: the route request written for a board, the route result
// read back, and the result's copper as the checker sees it.
#include "route_tedax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "route_fx_board.h"
#include "route_fx_check.h"

namespace {

constexpr double MM = 25.4 / 960;

// Two parts: pins 1 and 2 (net 7) drilled squares at (100, 100) and (500, 100); pin 3 (net 8)
// an SMD square at (300, 300); a keep-out on layer 1.
FxBoard tiny() {
  FxBoard b;
  b.member = "tiny";
  b.w = 600, b.h = 400;
  b.padstacks = {{1, 1, 20, 20, 10, -1}, {2, 1, 15, 15, 0, -1}, {3, 2, 18, 18, 10, -1}};
  b.viastacks = {3};
  b.parts = {{1, 100, 100, 0}, {2, 300, 100, 0}};
  b.pins = {{1, 1, 0, 0, 0, 1}, {2, 2, 1, 200, 0, 1}, {3, 3, 1, 0, 200, 2}};
  b.nets = {{7, {1, 2}, false}, {8, {3}, false}};
  b.areas = {{0, 1, -1, 250, 20, 350, 60}};
  return b;
}

std::string result(const std::string &body) {
  return "tEDAx v1\nbegin route_res v1 -\n" + body + "end route_res\n";
}

std::string mm(double u) { return std::to_string(u * MM); }

TEST(RouteTedax, RequestHoldsTerminalsShapesKeepOutsAndSettings) {
  const FxBoard b = tiny();
  const TedaxSettings s = tdx_settings(b, 10);
  EXPECT_DOUBLE_EQ(s.wire_thick, b.width);
  EXPECT_DOUBLE_EQ(s.wire_clr, b.clearance);
  EXPECT_DOUBLE_EQ(s.via_dia, 36);  // the standard via's octagon, across its flats
  const std::string r = tdx_request(b, s);
  for (const char *want :
       {"tEDAx v1\n", " layer top top copper\n", " layer bottom bottom copper\n",
        " layer outline all boundary\n", "begin layernet v1 top\n poly p1 n7 t pad1 0 0\n",
        "begin layernet v1 bottom\n poly p1 n7 t pad1 0 0\n poly p2 n7 t pad2 0 0\n"
        " poly a0 - - area0 0 0\n",
        " poly p3 n8 t pad3 0 0\n", " route_all\n", " conf wire_thick 0.317500\n",
        " conf via_dia 0.952500\n", "begin polyline v1 outline\n v 0.264583 0.264583\n"})
    EXPECT_NE(r.find(want), std::string::npos) << want;
  // The SMD pin is on the top layer only; the keep-out on layer 1 only.
  const size_t bottom = r.find("begin layernet v1 bottom");
  EXPECT_EQ(r.find("poly p3", bottom), std::string::npos);
  EXPECT_EQ(r.find("poly a0"), r.find("poly a0", bottom));
}

TEST(RouteTedax, ResultReader) {
  struct Case {
    const char *what, *body;
    int wires, vias;
    bool ok;
  } cases[] = {
      {"line and via",
       " add top line - - 1 1 2 2  0.25 0\n add - via v0 n7 2 2  0.8 0.2\n log I done\n", 1, 1,
       true},
      {"a quarter arc in chords of 10 degrees", " add bottom arc - - 5 5 1 0 90  0.2 0\n", 9, 0,
       true},
      {"an unknown layer", " add in1 line - - 1 1 2 2 0.2 0\n", 0, 0, false},
      {"a word for a number", " add top line - - x 1 2 2 0.2 0\n", 0, 0, false},
      {"a line of no width", " add top line - - 1 1 2 2 0 0\n", 0, 0, false},
      {"a short via", " add - via v0 n7 2 2\n", 0, 0, false},
      {"an unknown object", " add top text - - 1 1\n", 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TedaxResult r = tdx_result(result(c.body), 2);
    EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    EXPECT_EQ((int)r.wires.size(), c.wires);
    EXPECT_EQ((int)r.vias.size(), c.vias);
  }
  TedaxResult q = tdx_result(result(" add bottom arc - - 5 5 1 0 90  0.2 0\n"), 2);
  ASSERT_EQ(q.wires.size(), 9u);
  EXPECT_EQ(q.wires[0].layer, 1);
  EXPECT_NEAR(q.wires[0].x1 * MM, 6, 1e-9);
  EXPECT_NEAR(q.wires[8].y2 * MM, 6, 1e-9);
  EXPECT_NEAR(q.wires[0].width * MM, 0.2, 1e-12);
  // No header, no block end, text.
  for (const char *t :
       {"", "begin route_res v1 -\nend route_res\n",
        "tEDAx v1\nbegin route_res v1 -\n add top line - - 1 1 2 2 0.2 0\n", "\x01\x02 garbage"})
    EXPECT_FALSE(tdx_result(t, 2).error.empty()) << t;
}

// route-rnd names no net of a wire: the checker sees the net of the pins and vias the wires
// touch, so a complete route joins the net and a wire onto another net's pad is a fault.
TEST(RouteTedax, CheckerSeesTheResultsCopper) {
  const FxBoard b = tiny();
  const FxCheck before = rt_fxcheck(b, {}, 0, b.clearance);
  struct Case {
    const char *what;
    std::string body;
    int joined, vias;
    bool faults;
  } cases[] = {
      {"straight on top",
       " add top line - - " + mm(100) + " " + mm(100) + " " + mm(300) + " " + mm(100) +
           " 0.3 0\n add top line - - " + mm(300) + " " + mm(100) + " " + mm(500) + " " + mm(100) +
           " 0.3 0\n",
       1, 0, false},
      {"down through a via",
       " add top line - - " + mm(100) + " " + mm(100) + " " + mm(100) + " " + mm(200) +
           " 0.3 0\n add - via v n7 " + mm(100) + " " + mm(200) +
           " 0.9 0.2\n add bottom line - - " + mm(100) + " " + mm(200) + " " + mm(500) + " " +
           mm(100) + " 0.3 0\n",
       1, 1, false},
      {"across the other net's pad",
       " add top line - - " + mm(100) + " " + mm(100) + " " + mm(300) + " " + mm(300) + " 0.3 0\n",
       0, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TedaxResult r = tdx_result(result(c.body), 2);
    ASSERT_TRUE(r.error.empty()) << r.error;
    int vias = -1;
    double length = -1;
    const FxBoard cb = tdx_checkboard(b, r);
    const FxCheck after = rt_fxcheck(cb, tdx_calls(cb, r, &vias, &length), 0, b.clearance);
    EXPECT_EQ(vias, c.vias);
    EXPECT_GT(length, 0);
    if (!after.measured) continue;
    EXPECT_EQ(after.joined - before.joined, c.joined);
    EXPECT_EQ(!after.faults.empty(), c.faults);
  }
}

}  // namespace
