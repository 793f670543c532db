// Layer colours, display patterns and the table of highlighted nets.
#include <gtest/gtest.h>

#include <cstdio>

#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_state.h"
#include "vis_mbox.h"
#include "vis_svc.h"

namespace {

// Each test starts with state and colours reset and T at 1. Only the colours are reset again
// afterwards, so values a test writes through led_st() last until the next reset.
class Colors : public ::testing::Test {
 protected:
  void SetUp() override {
    led_statereset();
    led_colorreset();
    ldm_elem.state.T = 1;
  }
  void TearDown() override { led_colorreset(); }
};

TEST_F(Colors, TopSignalLayerTakesTheColourOfLayerMinus5) {
  ldm_elem.state.T = 2;
  led_setlaycolor(2, 4);
  led_setlaypattern(2, 0);
  led_setlaycolor(-5, 14);
  led_setlaypattern(-5, 2);
  EXPECT_EQ(led_getlaycolor(2), 14);
  EXPECT_EQ(led_getlaycolor(-5), 14);
  EXPECT_EQ(led_getlaypattern(2), 2);
  EXPECT_EQ(led_getlaypattern(-5), 2);  // -5 is the top layer, drawn in the colour of -5
  EXPECT_EQ(led_getlaycolor(3), 0);
  // Colour 0 on -5 lifts its cover from layer 2. The layer's own colour 4 and pattern 0 were kept
  // while 14 and 2 hid them, and both codes read them again.
  led_setlaycolor(-5, 0);
  EXPECT_EQ(led_getlaycolor(-5), 4);
  EXPECT_EQ(led_getlaycolor(2), 4);
  EXPECT_EQ(led_getlaypattern(-5), 0);
}

TEST_F(Colors, LookupsOfEveryGroup) {
  struct Case {
    int layer, colour, ret;
  };
  // The cases sit on both sides of the range ends: 0 to 99, 768 to 779, -1 to -40, and 1024 + 16 *
  // d + side with d up to 99 and side up to 2. So 1024 + 16 * 5 + 3 fails on its side and 1024 +
  // 16 * 100 on its d.
  const Case cases[] = {
      {0, 3, 0},
      {99, 5, 0},
      {100, 5, -1},
      {767, 5, -1},
      {768, 6, 0},
      {779, 6, 0},
      {780, 3, -1},
      {1000, 3, -1},
      {-1, 8, 0},
      {-40, 8, 0},
      {-41, 8, -1},
      {1024, 9, 0},
      {1024 + 16 * 99 + 2, 9, 0},
      {1024 + 16 * 5 + 3, 3, -1},
      {1024 + 16 * 100, 3, -1},
      {-16384, 3, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(led_setlaycolor(c.layer, c.colour), c.ret);
    // A refused code still has a defined reading: colour 0, or 15 for -16384, and pattern 1.
    EXPECT_EQ(led_getlaycolor(c.layer), c.ret == 0 ? c.colour : (c.layer == -16384 ? 15 : 0));
    EXPECT_EQ(led_setlaypattern(c.layer, 2), c.ret);
    EXPECT_EQ(led_getlaypattern(c.layer), c.ret == 0 ? 2 : 1);
  }
}

TEST_F(Colors, HiddenLayerKeepsItsColourInverted) {
  // Hiding stores the complement, ~5 = -6, so the colour can be recovered by complementing again.
  // Only led_laycolor turns the negative value into 0.
  led_setlaycolor(3, ~5);
  EXPECT_EQ(led_getlaycolor(3), -6);
  EXPECT_EQ(led_laycolor(3), 0);
  EXPECT_EQ(led_laycolorfull(3), -6);
  EXPECT_EQ(led_getcolor(3), -6);
}

TEST_F(Colors, ColourCodesAboveTheSixtyFourColoursBecomeZero) {
  EXPECT_EQ(led_setlaycolor(1, 64), 0);
  EXPECT_EQ(led_getlaycolor(1), 0);
  EXPECT_EQ(led_setlaycolor(1, ~64), 0);
  EXPECT_EQ(led_getlaycolor(1), 0);
  // The limit is no plain comparison with 64: 0x100 | 63 = 0x13F is larger and yet comes back
  // whole, while 64 itself is stored as 0.
  EXPECT_EQ(led_setlaycolor(1, 0x100 | 63), 0);
  EXPECT_EQ(led_getlaycolor(1), 0x13F);
}

TEST_F(Colors, ChangeFlags) {
  LedColors &c = led_colors();
  led_setlaypattern(1, 3);
  EXPECT_EQ(c.dispchanged, 0);
  EXPECT_EQ(c.tabchanged, 1);
  // Cleared by hand so that the next check proves the colour call sets this flag itself. A pattern
  // call leaves dispchanged alone.
  c.tabchanged = 0;
  led_setlaycolor(1, 3);
  EXPECT_EQ(c.dispchanged, 1);
  EXPECT_EQ(c.tabchanged, 1);
  // A negative pattern is accepted with return 0, but pattern 1 is stored in its place.
  EXPECT_EQ(led_setlaypattern(1, -4), 0);
  EXPECT_EQ(led_getlaypattern(1), 1);
}

TEST_F(Colors, DrillLayerDrivesTheDrillClasses) {
  led_setlaycolor(-13, 3);  // drill class A visible in its own colour
  led_setlaypattern(-7, 3 | (5 << 4));
  for (int l = -12; l >= -38; l--) EXPECT_EQ(led_getlaypattern(l), 3 | (5 << 4)) << l;
  // The master overwrites every class from -12 to -38, including the 3 given to -13 above.
  led_setlaycolor(-7, 9);
  for (int l = -12; l >= -38; l--) EXPECT_EQ(led_getlaycolor(l), 9) << l;
  led_setlaycolor(-12, 4);
  EXPECT_EQ(led_getlaycolor(-7), 0);  // a drill class of its own resets the master
  led_setlaycolor(-7, ~6);            // hidden: every visible class hidden, colour kept
  EXPECT_EQ(led_getlaycolor(-12), ~4);
  EXPECT_EQ(led_getlaycolor(-20), ~9);
  led_setlaycolor(-12, 2);
  EXPECT_EQ(led_getlaycolor(-7), 0);
  // Setting class -12 has just reset the master to 0, so it must be hidden again here. Colour 0
  // has two effects: on a hidden master it shows the classes, on a visible one it clears them.
  led_setlaycolor(-7, ~6);
  led_setlaycolor(-7, 0);  // was hidden: the classes are shown again
  EXPECT_EQ(led_getlaycolor(-12), 2);
  EXPECT_EQ(led_getlaycolor(-20), 9);
  led_setlaypattern(-7, 1);
  led_setlaycolor(-7, 0);  // was visible: every class 0 with the pattern of -7
  EXPECT_EQ(led_getlaycolor(-12), 0);
  EXPECT_EQ(led_getlaypattern(-12), 1);
  led_setlaycolor(-7, 5);
  // A pattern set on one class resets the master just as a colour does.
  led_setlaypattern(-30, 2);
  EXPECT_EQ(led_getlaycolor(-7), 0);
  led_setlaycolor(-7, 5);
  led_setlaycolor(-39, 1);  // fixed elements: not a drill class
  EXPECT_EQ(led_getlaycolor(-7), 5);
}

TEST_F(Colors, CombinedCodeAndFillMode) {
  struct Case {
    int pattern, full, fill;
  };
  // The full code is the colour plus a pattern part from bit 20 up. Pattern 1 adds nothing and
  // pattern 0 adds 1 << 20; others go in as they are, so (9 << 4) | 3 = 147 gives 5 + (147 << 20).
  // As fill mode, 2 becomes 4 and the rest stay unchanged.
  const Case cases[] = {
      {0, 5 | (1 << 20), 0},
      {1, 5, 1},
      {2, 5 | (1 << 21), 4},
      {3 | (9 << 4), 5 + (((9 << 4) | 3) << 20), (9 << 4) | 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    led_setlaycolor(4, 5);
    led_setlaypattern(4, c.pattern);
    EXPECT_EQ(led_laycolorfull(4), c.full);
    // Zeroed so that the dash values checked below can only come from the led_layfillmode call in
    // this pass.
    vis_svc.dashlen = vis_svc.dashratio = 0;
    EXPECT_EQ(led_layfillmode(4, 1), c.fill);
    if (c.fill == 4) {
      EXPECT_DOUBLE_EQ(vis_svc.dashlen, 75.59055118110237);
      EXPECT_DOUBLE_EQ(vis_svc.dashratio, 0.4);
    }
    EXPECT_EQ(led_layfillmode(4, 2), 2);
    led_setlaycolor(4, ~5);
    // The complement covers the whole code, pattern bits included, not just the colour.
    EXPECT_EQ(led_laycolorfull(4), ~c.full);
  }
  led_setlaypattern(4, 1);
  led_colors().drawmode = 3;
  EXPECT_EQ(led_layfillmode(4, 1), 0);
  EXPECT_EQ(led_layfillmode(4, 2), 0);
  // Draw mode 3 forces fill 0 for both arguments above; xorfill brings the fill of pattern 1 back
  // under that same mode.
  led_st().xorfill = 1;
  EXPECT_EQ(led_layfillmode(4, 1), 1);
}

TEST_F(Colors, ClassSlots) {
  EXPECT_EQ(led_classslot(DDB_CLASS_LAYOUTPLAN), 0);
  // Two classes share slot 0, so a slot cannot be turned back into one class.
  EXPECT_EQ(led_classslot(DDB_CLASS_LAYOUTPAD), 0);
  EXPECT_EQ(led_classslot(DDB_CLASS_LAYOUTPADSTACK), 1);
  EXPECT_EQ(led_classslot(DDB_CLASS_LAYOUTPART), 2);
  EXPECT_EQ(led_classslot(201), -1);
}

TEST_F(Colors, HighlightRequestsAreCounted) {
  EXPECT_EQ(led_addhighl(0, 7, 1), 0);
  EXPECT_EQ(led_addhighl(0, 3, 0), 0);
  EXPECT_EQ(led_addhighl(0, 9, 1), 0);
  // Entries are kept sorted by net, not in order of arrival: 7, 3, 9 become 3, 7, 9. A level 0
  // request starts in state 2, a level 1 request in state 1.
  const LedHighlTable &t = led_highl();
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.items[0].net, 3);
  EXPECT_EQ(t.items[0].state, 2);
  EXPECT_EQ(t.items[1].net, 7);
  EXPECT_EQ(t.items[1].state, 1);
  EXPECT_EQ(t.items[2].net, 9);
  EXPECT_EQ(led_addhighl(0, 7, 1), 0);
  int level = 0, colour = -1;
  EXPECT_EQ(led_findhighl(7, &level, &colour, 0), 1);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(t.items[1].requests, 2);
  EXPECT_EQ(led_removehighl(7, 0, 1), 0);
  // Levels add up, 1 + 1 = 2 for net 7. The result is 1 only for the removal that brings the level
  // to 0.
  EXPECT_EQ(led_removehighl(7, 0, 1), 1);
  EXPECT_EQ(led_removehighl(7, 0, 1), 0);  // no outstanding request
  EXPECT_EQ(led_removehighl(8, 0, 1), 0);  // no entry
  // Removed entries keep their place until this call, so indexes into the table shift only here.
  led_compacthighl();
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.items[0].net, 3);
  EXPECT_EQ(t.items[1].net, 9);
  EXPECT_EQ(led_findhighl(7, nullptr, nullptr, 0), -1);
  led_removehighl(3, 0, 0);
  led_removehighl(9, 0, 1);
  led_compacthighl();
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.items, nullptr);
}

TEST_F(Colors, HighlightStatesAndColours) {
  const LedHighlTable &t = led_highl();
  led_addhighl(0, 5, 1);
  // State 0 is written by hand, here and below, so that each check shows what the next call does
  // to it.
  led_highl().items[0].state = 0;
  led_addhighl(6, 5, 1);  // coloured: erase and draw again
  EXPECT_EQ(t.items[0].state, 2);
  EXPECT_EQ(t.items[0].colour, 6);
  led_highl().items[0].state = 0;
  led_addhighl(0, 5, 2);  // colour kept, level 2: no change of state
  EXPECT_EQ(t.items[0].colour, 6);
  EXPECT_EQ(t.items[0].state, 0);
  EXPECT_EQ(led_removehighl(5, 0, 2), 0);
  EXPECT_EQ(t.items[0].state, 0);
  EXPECT_EQ(led_removehighl(5, 6, 1), 0);  // level 1 left, colour withdrawn
  EXPECT_EQ(t.items[0].colour, 0);
  EXPECT_EQ(t.items[0].state, 2);
  led_highl().items[0].state = 0;
  EXPECT_EQ(led_removehighl(5, 0, 1), 1);
  EXPECT_EQ(t.items[0].state, 0);  // no request left
  led_clearhighl(0);
  led_addhighl(0, 4, 1);
  led_addhighl(0, 4, 1);
  led_highl().items[0].state = 0;
  // Two adds of 1 make level 2, so this single removal of 2 reaches 0 and returns 1.
  EXPECT_EQ(led_removehighl(4, 0, 2), 1);
  EXPECT_EQ(t.items[0].state, 2);  // level 0 with a request left
}

TEST_F(Colors, HighlightColourConversion) {
  // Conversion moves the three 4-bit parts down by 8 bits and replaces the 0x8000 mark with 0x20:
  // 15, 0, 10 become 0xF0A20. With a last argument of 0 the stored value is returned untouched.
  int direct = 0x8000 | (15 << 24) | (0 << 20) | (10 << 16);
  led_addhighl(direct, 11, 1);
  led_addhighl(9, 12, 1);
  led_addhighl(0x1E3, 13, 1);  // a pattern form: bits 5..13 cleared leave 3
  int colour = 0;
  EXPECT_EQ(led_findhighl(11, nullptr, &colour, 1), 0);
  EXPECT_EQ(colour, (15 << 16) | (0 << 12) | (10 << 8) | 0x20);
  EXPECT_EQ(led_findhighl(11, nullptr, &colour, 0), 0);
  EXPECT_EQ(colour, direct);
  EXPECT_EQ(led_findhighl(12, nullptr, &colour, 1), 1);
  EXPECT_EQ(colour, 9);
  EXPECT_EQ(led_findhighl(13, nullptr, &colour, 1), 2);
  EXPECT_EQ(colour, 3);
}

TEST_F(Colors, ClearingAlsoTheSelectionMask) {
  led_addhighl(0, 1, 1);
  led_st().selmask = 2;
  led_clearhighl(0);
  EXPECT_EQ(led_st().selmask, 2);
  EXPECT_EQ(led_highl().count, 0);
  led_clearhighl(1);
  EXPECT_EQ(led_st().selmask, 0);
}

TEST_F(Colors, PartNetsAirlineVisibility) {
  ldm_reset();
  LdmNetlist &nl = ldm_net;
  static LdmNet nets[2] = {};
  nets[0].NUMBER = 4, nets[0].VIS = 1;
  nets[1].NUMBER = 6, nets[1].VIS = 1;
  static int bynum[2] = {0, 1};
  static LdmPin pins[3] = {};
  // TREE holds a net's NUMBER, not its index: 4 leads to nets[0], 6 to nets[1].
  pins[0].TREE = 4, pins[0].VIS = 1;
  pins[1].TREE = -1, pins[1].VIS = 1;
  pins[2].TREE = 6, pins[2].VIS = 1;
  static LdmPart part = {};
  std::snprintf(part.NAME, sizeof part.NAME, "IC1");
  part.pins = pins, part.PINN = 3;
  // The global netlist is pointed at this test's own data, so it must be put back at the end. A
  // check that returned early would skip that.
  LdmNetlist saved = nl;
  nl.nets = nets, nl.nnets = 2;
  nl.bynumber = bynum, nl.nbynumber = 2;
  nl.parts = &part, nl.nparts = 1;
  led_setpartnets("IC2", 0, 0);
  EXPECT_EQ(nets[0].VIS, 1);
  // With last argument 1 only the pins change and the net is marked dirty; with 0 the nets' own
  // VIS follows too.
  led_setpartnets("IC1", 0, 1);
  EXPECT_EQ(pins[0].VIS, 0);
  EXPECT_EQ(pins[1].VIS, 1);  // no net
  EXPECT_EQ(nets[0].VIS, 1);
  EXPECT_EQ(nets[1].dirty, 1);
  led_setpartnets("IC1", 0, 0);
  EXPECT_EQ(nets[0].VIS, 0);
  EXPECT_EQ(nets[1].VIS, 0);
  nl = saved;
}

}  // namespace
