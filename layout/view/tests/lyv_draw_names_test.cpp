// Names and status texts: short and long layer names, polygon type names, the net of a placed
// item, part values, the zoom, error count and file texts, and the pin grid of a part.
#include "ldm_layer.h"
#include "ldm_scan.h"
#include "led_names.h"
#include "lyv_board.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

// Checks the texts shown for layers, polygon types, zoom, errors, files and part values, and the
// pin spacing found by scanning a part. The tests write the shared state directly, ldm_setup for
// layer names and led_st() for display settings, then compare what the led_ functions return or
// write into a string. The part tests first build a small net list or macro for those functions to
// read.
class Names : public LyvTest {};

TEST_F(Names, LayerNames) {
  std::snprintf(ldm_setup.topname, sizeof ldm_setup.topname, "&Oben");
  // An empty name makes document layer 4 fall back to its number, counted from 1: "Dokumentarlage
  // 5".
  ldm_setup.doc[4].name[0] = 0;
  std::snprintf(ldm_setup.doc[2].name, sizeof ldm_setup.doc[2].name, "Bestueckung");
  struct Case {
    int layer, form;
    const char *brief, *full;
  };
  // Document layers are 1024 + 16 * index + side, with side 0, 1 or 2 for "1", "2" or both. So
  // 1024 + 16 * 4 + 1 is index 4, side 1: "D. 5/2". Power layers count from 768, so 770 is "Power
  // 3".
  const Case cases[] = {
      {0, 0, "1", "Lage 1"},
      {767, 0, "768", "Lage 768"},
      {770, 0, "Power 3", "Power 3"},
      {-1, 0, "Alle Lagen", "Alle Lagen"},
      {-6, 0, "Innenlagen", "Innenlagen"},
      {-2, 0, "Umrandung", "Umrandung"},
      {-5, 0, "Oben", "&Oben"},
      {1024 + 16 * 4 + 1, 0, "D. 5/2", "Dokumentarlage 5 Seite 2"},
      {1024 + 16 * 4 + 2, 0, "D. 5/B", "Dokumentarlage 5 Beide Seiten"},
      {1024 + 16 * 2 + 0, 0, "D. 3/1", "Bestueckung Seite 1"},
      {1024 + 16 * 2 + 0, 1, "Bestueckung Seite 1", "Bestueckung Seite 1"},
      {1024 + 16 * 2 + 2, 1, "Bestueckung Beide Seiten", "Bestueckung Beide Seiten"},
      {-9, 0, "unchanged", ""},
  };
  for (const Case &c : cases) {
    led_st().formmode = c.form;
    // Refilled for each case, so that layer -9 shows that an unknown layer leaves the string
    // untouched.
    std::string s = "unchanged";
    led_layershort(c.layer, &s);
    EXPECT_EQ(s, c.brief) << c.layer;
    EXPECT_STREQ(led_layername(c.layer), c.full) << c.layer;
  }
}

TEST_F(Names, PolygonTypeNames) {
  EXPECT_STREQ(led_polytypename(1, 0), "Kupferflaeche");
  EXPECT_STREQ(led_polytypename(1, 1), "Kupfer");
  EXPECT_STREQ(led_polytypename(8, 1), "Hatch");
  EXPECT_STREQ(led_polytypename(16, 0), "Selektionsbereich");
  EXPECT_STREQ(led_polytypename(12, 0), "Unbekannter Flaechentyp");
  EXPECT_STREQ(led_polytypename(12, 1), "---");
}

TEST_F(Names, StatusTexts) {
  EXPECT_EQ(led_zoomtext(2.5), "Zoom : 2.50");
  EXPECT_EQ(led_errcounttext(17), "Fehler : 17");
  LedState &s = led_st();
  s.file = "/a/b/board.ddb";
  s.elemname = "main";
  EXPECT_EQ(led_filetext(), "Datei: /a/b/board.ddb Layout: main");
  s.file = "/home/user/projects/long/board.ddb";
  s.elemname = "a-very-long-element-name";
  // The path keeps its last 20 characters behind "...", while the element name keeps its first 20.
  EXPECT_EQ(led_filetext(), "Datei: ...jects/long/board.ddb Layout: a-very-long-element-");
  s.elemclass = -1;
  EXPECT_EQ(led_filetext(), "");
}

TEST_F(Names, PartValueAndPinNet) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 4}}, {{"R1", "r0805", -1, -1, {}, {}, {{"1", 4}}}}), 0);
  int p = ldm_findpart("R1");
  ASSERT_GE(p, 0);
  std::string v;
  led_partvalue(p, &v, 1);
  EXPECT_EQ(v, " ");
  ASSERT_EQ(ldm_addpartattr(p, "$llname", "R"), 0);
  // With 0 as last argument "$llname" is not used and the value stays a blank; with 1 it stands in
  // until "$wert" exists, which then wins.
  led_partvalue(p, &v, 0);
  EXPECT_EQ(v, " ");
  led_partvalue(p, &v, 1);
  EXPECT_EQ(v, "R");
  ASSERT_EQ(ldm_addpartattr(p, "$wert", "10k"), 0);
  led_partvalue(p, &v, 1);
  EXPECT_EQ(v, "10k");
  LdmNode *n = place(line(1, 10, {{0, 0}, {10, 0}}));
  EXPECT_EQ(led_pinnet(n), -1);
}

TEST_F(Names, PinGridOfAPart) {
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  int part = macro(DDB_CLASS_LAYOUTPART, "p3");
  chain(part, {ref("1", 0, 0, 0, 0, 0, ps), ref("2", 250, 0, 0, 0, 0, ps),
               ref("3", 250, 400, 0, 0, 0, ps), ref("4", 37, 180, 0, 0, 0, ps)});
  // The scan callback gathers its result in state that led_pingrid() reads afterwards, so each
  // part starts with a reset.
  led_pingridreset(part);
  EXPECT_EQ(ldm_scanentry(part, 0, 0, 0, 0, 0, led_pingridscan, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr),
            0);
  // Pins 1 and 2 share y at a distance of 250, pins 2 and 3 share x at 400; the smaller is
  // expected. Pin 4 lines up with no other pin.
  EXPECT_DOUBLE_EQ(led_pingrid(), 250);
  int lone = macro(DDB_CLASS_LAYOUTPART, "p1");
  // These two pins share neither x nor y, so there is no spacing to take and the result is
  // negative.
  chain(lone, {ref("1", 0, 0, 0, 0, 0, ps), ref("2", 90, 90, 0, 0, 0, ps)});
  led_pingridreset(lone);
  ldm_scanentry(lone, 0, 0, 0, 0, 0, led_pingridscan, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr);
  EXPECT_LT(led_pingrid(), 0);
}

}  // namespace
