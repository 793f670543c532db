// Info and query texts: the info text of a pin, a via with "viafillnet", a trace on the top
// layer code, areas and texts with every alignment word; the tooltip and its suppression, the
// buffer size, the query fields of menus 201 to 206 with the part height, the chooser of the
// query and the status coordinates.
#include <cstring>

#include "ldm_layer.h"
#include "ldm_text.h"
#include "lyv_pickboard.h"
#include "vis_menu.h"
#include "vis_msgline.h"

namespace {

using namespace lyvpick;

// SetUp leaves a board with the part P1, whose only pin lies at (1000, 1000), and the tests add
// what else they need. One inch is 960 units, so a unit prints as about 0.02646mm; this is the key
// to the lengths in the expected texts.
class Info : public PickBoard {
 protected:
  void SetUp() override {
    PickBoard::SetUp();
    // Texts for items on LDM_LAYER_TOP print this name where other layers print "Lage" and a
    // number.
    std::snprintf(ldm_setup.topname, sizeof ldm_setup.topname, "Oben");
    ldm_elem.state.T = 1, ldm_elem.state.L = 1;
    // Netlist: net "sig" 7 with info, part P1 with two plan names, a value, a logical name and
    // info; its pin 1 on sig with a logical pin name.
    ASSERT_EQ(netlist(path("n.ddb"), {{"sig", 7, 0, 8, {{"$info", "netinfo"}}}},
                      {{"P1",
                        "m1",
                        -1,
                        -1,
                        {"planA", "planB"},
                        {{"$llname", "R"}, {"$wert", "10k"}, {"$info", "pinfo"}},
                        {{"1", 7, 19, {}, {}, {{"$llname", "A"}}}}}}),
              0);
    // The hole radius of 4 units is doubled for display: 8 units give the "0.21167mm" expected in
    // the query tests.
    ps_ = padstack("pa", 10, 1, 4, 3);
    part_ = put(ref("P1", 1000, 1000, 0, 0, 0, partmacro("m1", ps_, {{0, 0}})), {level(7)});
    // Binding comes last because it needs both the netlist and the placed part; it ties the pin to
    // "sig", which the pin texts start with.
    ASSERT_EQ(ldm_bindpartpins(0), 0);
    led_setlaycolor(-12 - 3, 5);
  }
  // A failed call yields the return code in brackets followed by the buffer, so an expected "(-1)"
  // also checks that the buffer was left empty.
  static std::string info(double x, double y, int flags = 0) {
    char buf[LED_INFOMIN];
    int r = led_infotext(buf, sizeof buf, x, y, flags);
    return r == 0 ? std::string(buf) : "(" + std::to_string(r) + ")" + buf;
  }
  // Query menus 201 to 206 with 15 text lines each.
  static void querymenus() {
    vis_menudefbegin(0);
    for (int m = 201; m <= 206; m++) {
      vis_defmenu(m, 3);
      for (int l = 0; l < 15; l++) vis_menuaddsep(l);
    }
    vis_menudefend();
  }
  // A null text becomes an empty string, since a std::string must not be built from a null
  // pointer.
  static std::string menuline(int menu, int l) {
    const char *t = vis_getmenutext(menu, l);
    return t ? t : "";
  }
  int ps_ = -1;
  LdmNode *part_ = nullptr;
};

TEST_F(Info, PinWithTwoPlanNames) {
  // Call this once the last item is placed. Flags and rules changed afterwards show up in the
  // texts without a second call.
  boxes();
  EXPECT_EQ(info(1002, 1000), "sig, Bauteil P1/m1+ 10k, Pin 1 (R / A), pinfo, netinfo");
  part_->flags |= LDM_NODE_FIXED | LDM_NODE_GLUED;
  // Flag 2 puts each part on its own line instead of joining them with commas.
  EXPECT_EQ(info(1002, 1000, 2),
            "sig\nfix. Bauteil P1/m1+ 10k\nPin 1 (R / A)\nverankert\npinfo\nnetinfo");
}

TEST_F(Info, ConnectionsAreasAndTexts) {
  LdmNode *v = put(via(2000, 1000, 0, 0, 0, ps_));
  // The via gets its net name from this rule; the inner quotes mark the value as a string and do
  // not appear in the text.
  rule(v, LDM_ROBJ_ITEM, 0, "viafillnet", "'gnd2'");
  led_setlaycolor(LDM_LAYER_TOP, 2);
  put(line(LDM_LAYER_TOP, 10, {{0, 2000}, {500, 2000}}));
  put(ldmitem::poly(LDM_POLY_COPPER, 1, sq(3000, 3000, 100)));
  put(ldmitem::poly(LDM_POLY_OUTLINE, -2, sq(3000, 3000, 2000)));
  led_setlaycolor(-2, 7);
  boxes();
  EXPECT_EQ(info(2002, 1000), "gnd2, Via pa");
  // The width of 10 units prints as 10 * 25.4 / 960 = 0.26458mm.
  EXPECT_EQ(info(250, 2002), "Bahn 0.26458mm, Oben");
  // Layers count from 0 inside and from 1 in texts, so layer 1 reads "Lage 2".
  EXPECT_EQ(info(3000, 3000), "Kupferflaeche, Lage 2");
  EXPECT_EQ(info(3000, 3000, 1), "(-1)");  // connections only: no copper area of kind 1
  // The outline is a square of half side 2000 around (3000, 3000), so this point lies on its left
  // edge, just below the upper corner.
  EXPECT_EQ(info(1000, 4980), "Umrandung");
  EXPECT_EQ(info(-3000, -3000), "(-1)");
}

TEST_F(Info, TextsWithEveryAlignmentWord) {
  const struct {
    int mode;
    const char *word;
  } words[] = {{0, "linksbuendig"},
               {0x200, "zentriert Breite"},
               {0xA00, "zentriert Breite"},
               {0x400, "zentriert Hoehe"},
               {0x600, "zentriert Breite+Hoehe"},
               {0xE00, "zentriert Breite+Hoehe"},
               {0x800, "rechtsbuendig"},
               {0xC00, "rechtsbuendig, zentriert Hoehe"}};
  // Bit 0x200 centres the width, 0x400 the height, and 0x800 aligns right. Centring the width wins
  // over right alignment, so 0xA00 reads like 0x200. The added 0x41 checks that other mode bits
  // leave the word alone.
  for (const auto &w : words) EXPECT_STREQ(led_alignword(w.mode | 0x41), w.word) << w.mode;
  LdmNode *t = put(text("ABC", 3000, 0, 0, 1, 1, 0x400));
  boxes();
  EXPECT_EQ(info(3010, 10), "Text ABC, Lage 2, 2.54mm zentriert Hoehe");
  t->flags |= LDM_NODE_GLUED;
  EXPECT_EQ(info(3010, 10), "Text ABC, Lage 2, 2.54mm zentriert Hoehe, verankert");
}

TEST_F(Info, TooltipBufferAndStatus) {
  boxes();
  char buf[LED_INFOMIN];
  // The old content shows that a refused call still empties the buffer.
  std::strcpy(buf, "stale");
  EXPECT_EQ(led_infotext(buf, LED_INFOMIN - 1, 1002, 1000, 0), -1);  // buffer too small
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(led_statuscb(buf, sizeof buf, 1002, 1000, 0x20000), 0);
  EXPECT_STREQ(buf, "sig\nBauteil P1/m1+ 10k\nPin 1 (R / A)\npinfo\nnetinfo");
  // With 0x10000 in place of 0x20000 the callback succeeds but returns no text.
  EXPECT_EQ(led_statuscb(buf, sizeof buf, 1002, 1000, 0x10000), 0);
  EXPECT_STREQ(buf, "");
  led_st().idispflags = 2;  // tooltip suppressed
  EXPECT_EQ(led_statuscb(buf, sizeof buf, 1002, 1000, 0x20000), 0);
  EXPECT_STREQ(buf, "");
  // led_showinfo still finds the pin here: the suppression set above empties the tooltip without
  // making this call fail.
  EXPECT_EQ(led_showinfo(1002, 1000, 0), 0);
  EXPECT_EQ(led_showinfo(-3000, -3000, 0), -1);
  // Status coordinates: lines 0 and 1 of menu 51 relative to the origin.
  vis_menudefbegin(0);
  vis_defmenu(51, 3);
  vis_menuaddsep(0);
  vis_menuaddsep(1);
  vis_menudefend();
  led_st().originx = 100;
  // 377.95 units from the origin are 10mm, and 100 units are 2.6458mm. Only x has a shifted
  // origin, so a mix-up of the axes would show.
  led_statuscoords(100 + 377.95275590551182, -100, 1);
  EXPECT_STREQ(vis_getmenutext(51, 0), "X :    10.0000mm");
  EXPECT_STREQ(vis_getmenutext(51, 1), "Y :    -2.6458mm");
  // Unit 1 switches to inches: 960 units read 1.0000 and 96 units 0.1000.
  led_st().unit = 1;
  led_statuscoords(100 + 960, 96, 1);
  EXPECT_STREQ(vis_getmenutext(51, 0), "X :     1.0000\"");
  EXPECT_STREQ(vis_getmenutext(51, 1), "Y :     0.1000\"");
}

TEST_F(Info, QueryPartPinWithHeight) {
  querymenus();
  boxes();
  // Rule heights are in metres: 0.005 is 5mm and the offset 0.001 is 1mm. The field shows the sum
  // first, then offset and height.
  rule(part_, LDM_ROBJ_ITEM, 0, "height", "0.005");
  rule(part_, LDM_ROBJ_ITEM, 0, "partheightoff", "0.001");
  // The return value is the number of the menu that fits the picked item, and led_elemquery then
  // takes it to fill that menu.
  ASSERT_EQ(led_querytext(1002, 1000), 201);
  const LedQuery &q = led_query();
  // The last two lengths before the height come from the netlist: 19 at the pin gives 0.50271mm
  // and 8 at the net gives 0.21167mm.
  const char *want[LED_QFIELDS] = {
      "P1",          "m1",  "R",         "10k",       "0.0",          "1", "pa", "A",
      "0.21167mm C", "sig", "0.50271mm", "0.21167mm", "6mm (1mm+5mm)"};
  for (int f = 0; f < LED_QFIELDS; f++) EXPECT_EQ(q.field[f], want[f]) << f;
  EXPECT_EQ(q.summary, "Makro: m1, Netz: sig, pinfo, netinfo");
  EXPECT_STREQ(vis_msgline.text, "Makro: m1, Netz: sig, pinfo, netinfo");
  led_elemquery(201);
  EXPECT_EQ(menuline(201, 0), "Bauteilpin :");
  EXPECT_EQ(menuline(201, 2), "Bauteil: P1");
  EXPECT_EQ(menuline(201, 14), "Hoehe..: 6mm (1mm+5mm)");
  part_->flags |= LDM_NODE_FIXED;
  // A negative offset counts as none: the height alone remains, without the sum in brackets.
  rule(part_, LDM_ROBJ_ITEM, 0, "partheightoff", "-1");
  ASSERT_EQ(led_querytext(1002, 1000), 201);
  EXPECT_EQ(led_query().field[12], "5mm");
  led_elemquery(201);
  EXPECT_EQ(menuline(201, 0), "Bauteilpin (fixiert):");
}

TEST_F(Info, QueryMenusOfEveryKind) {
  querymenus();
  LdmNode *v = put(via(2000, 1000, 0, 0, 0, ps_));
  rule(v, LDM_ROBJ_ITEM, 0, "viafillnet", "'gnd2'");
  put(text("ABC", 3000, 0, 0, 1, 1, 0x800));
  LdmNode *k = put(ldmitem::poly(LDM_POLY_KEEPOUT, 1, sq(3000, 3000, 100)));
  // 0.002 m reads "2mm lim.", the suffix setting a height limit apart from a part height.
  rule(k, LDM_ROBJ_ITEM, 0, "heightlimit", "0.002");
  put(drill(-2000, -2000, 20));
  led_setlaycolor(-12, 5);
  boxes();
  struct Case {
    double x, y;
    int menu;
    std::vector<std::string> lines;  // lines 0, 2, 3, ...
  } cases[] = {
      {2002,
       1000,
       202,
       {"Bahn :", "Netz...: gnd2", "Bahnbr.: ", "Mindist: ", "Lage...: 2", "Makro..: pa",
        "Bohrung: 0.21167mm C"}},
      {3010,
       10,
       203,
       {"Text :", "Text....: ABC", "Winkel..: 0.0", "Hoehe...: 2.54mm", "Stiftbr.: 0mm",
        "Lage....: 2", "Orient..: rechtsbuendig"}},
      {3000,
       3000,
       204,
       {"Flaeche :", "Typ....: Sperre", "R.-Pot.: ", "Netz...: ", "Lage...: 2",
        "Hoehe..: 2mm lim."}},
      {-2000, -2000, 205, {"Bohrung :", "Bohrung: 1.05833mm  "}},
  };
  for (const Case &c : cases) {
    vis_pointer.x = c.x, vis_pointer.y = c.y;  // all picks but the pin's use the pointer
    ASSERT_EQ(led_querytext(c.x, c.y), c.menu) << c.menu;
    led_elemquery(c.menu);
    for (size_t i = 0; i < c.lines.size(); i++)
      EXPECT_EQ(menuline(c.menu, i == 0 ? 0 : int(i) + 1), c.lines[i]) << c.menu << " line " << i;
  }
  vis_pointer.x = -4000, vis_pointer.y = 4000;
  EXPECT_EQ(led_querytext(-4000, 4000), -1);
  // A query that finds nothing also clears the message line, so the text of the previous pick does
  // not stay.
  EXPECT_STREQ(vis_msgline.text, "");
}

TEST_F(Info, QueryInAPadstackElement) {
  fresh();
  querymenus();
  // With this element class the placed reference is reported through menu 206, not through the via
  // menu 202.
  ldm_elem.cls = 102;
  int pad = macro(103, "rund");
  chain(pad, {ldmitem::poly(LDM_POLY_COPPER, 0, sq(0, 0, 10))});
  put(via(0, 0, 0, 1, 0, pad));
  boxes();
  vis_pointer.x = 2;
  ASSERT_EQ(led_querytext(2, 0), 206);
  led_elemquery(206);
  EXPECT_EQ(menuline(206, 2), "Lage...: 2");
  EXPECT_EQ(menuline(206, 3), "Makro..: rund");
  EXPECT_EQ(led_query().summary, "Makro: rund");
}

TEST_F(Info, PickModeOneOffersPinAndArea) {
  querymenus();
  put(ldmitem::poly(LDM_POLY_COPPER, 2, sq(1000, 1000, 300)));
  boxes();
  led_st().pickmode = 1;
  vis_pointer.x = 1002, vis_pointer.y = 1000;
  // The area is nearer (deeper inside): it is offered first; space shows the pin. The pin's
  // drill hole is a candidate of its own for the connection pick (behind the pin).
  std::vector<std::string> prompts;
  auto note = [&] { prompts.push_back(vis_msgline.text); };
  // The keys are set up before the query because it reads them while it runs. Each note stores the
  // prompt on show at that moment, so the two notes catch the prompts before and after the space.
  play({note, key(' '), note, key(PLQ_KEY_RETURN)});
  ASSERT_EQ(led_querytext(1002, 1000), 201);
  ASSERT_EQ(prompts.size(), 2u);
  // rfind from position 0 tests for a prefix, leaving the rest of the prompt open.
  EXPECT_EQ(prompts[0].rfind("1/3. Kupferflaeche, Lage 3.", 0), 0u) << prompts[0];
  EXPECT_EQ(prompts[1].rfind("2/3. Bauteil 'P1' Makro 'm1'.", 0), 0u) << prompts[1];
  // Return without a space takes the first candidate, here the area, hence menu 204.
  play({key(PLQ_KEY_RETURN)});
  ASSERT_EQ(led_querytext(1002, 1000), 204);
  EXPECT_EQ(led_query().field[0], "Kupfer");
  // Escape leaves the chooser without a pick, and the query answers -1 as it does on empty ground.
  play({key(PLQ_KEY_ESCAPE)});
  EXPECT_EQ(led_querytext(1002, 1000), -1);
}

}  // namespace
