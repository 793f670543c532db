// The bus tap edits on the pick fixture plan: rename (with the name combination limit), delete
// and move along the bus, each a new version of the bus line.
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sch_fixdesc.h"
#include "sed_abort.h"
#include "sed_bustapeng.h"
#include "sed_con.h"
#include "sed_junction.h"
#include "sed_net.h"
#include "utl_text.h"
#include "vis_msgline.h"

using namespace dgrtest;

namespace {

void text(const char *t) { placetext(t); }
void click(double x, double y) { placeclick(x, y); }

class TapEng : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({110});
    led_st().dynlimits = 1;
    // The tap label in the design file, where the edits load it from.
    taplabelfile("tap");
  }
};

TEST_F(TapEng, RenameDeleteMove) {
  ASSERT_EQ(bustaps(), "D0@1000 D1@1020 ");
  // Nothing picked, a cancelled answer: 0.
  EXPECT_EQ(sed_renamebustap(mm(10), mm(10)), 0);
  text("\003");
  EXPECT_EQ(sed_renamebustap(mm(100), mm(150)), 0);
  // Renamed: a new line version, the other tap kept; the answer normalised as net names are.
  SedNode *before = bus_;
  text("CLK");
  ASSERT_EQ(sed_renamebustap(mm(100), mm(150)), 1) << vis_msgline.text;
  EXPECT_EQ(bustaps(), "clk@1000 D1@1020 ");
  EXPECT_STREQ(vis_msgline.text, "Bustap 'D0' nach 'clk' umbenannt.");
  EXPECT_EQ(sed_nodevisible(before), 0);
  // Deleted.
  ASSERT_EQ(sed_movebustap(mm(102), mm(150), 1), 1);
  EXPECT_EQ(bustaps(), "clk@1000 ");
  EXPECT_STREQ(vis_msgline.text, "Bustap 'D1' geloescht.");
  // Moved along the bus (its connection does not follow with bustap_mode 4).
  sed_elem.bustapmode = 4;
  click(mm(120), mm(150));
  ASSERT_EQ(sed_movebustap(mm(100), mm(150), 0), 1);
  EXPECT_EQ(bustaps(), "clk@1200 ");
  sed_elem.bustapmode = 3;
}

TEST_F(TapEng, NameCombinationTooLong) {
  // The bus's generated net name "@1xxxx" (6 bytes) + 1 + 34 bytes = 41: one too many.
  text(std::string(34, 'x').c_str());
  EXPECT_EQ(sed_renamebustap(mm(100), mm(150)), 2);
  EXPECT_EQ(bustaps(), "D0@1000 D1@1020 ");
}

}  // namespace

namespace {

TEST_F(TapEng, MovedTapsConnectionStaysWithModeFour) {
  // A connection from above down to the pin of tap D1 (1020, 1520).
  SedNode *out = nullptr;
  ASSERT_EQ(sed_addconseg(1020, 1520, 1020, 1700, -1, 0, &out, nullptr), 0);
  sed_elem.netrebuild = 1;
  ASSERT_EQ(sed_netbuild(nullptr), 1);
  // bustap_mode 7 (4 set): D1 moves to 1200, its connection stays.
  sed_elem.bustapmode = 7;
  click(mm(120), mm(150));
  ASSERT_EQ(sed_movebustap(mm(102), mm(150), 0), 1);
  EXPECT_EQ(bustaps(), "D1@1200 D0@1000 ");
  EXPECT_EQ(sed_conatpoint(1020, 1600, 1, nullptr, nullptr), 1);
  EXPECT_EQ(sed_conatpoint(1200, 1600, 1, nullptr, nullptr), 0);
  sed_elem.bustapmode = 3;
}

}  // namespace

namespace {

// A second bus at y 50 mm with one tap "A" at x 102 mm on the file's label "tap2" (its pin 2 mm
// above the bus, turned as a placed tap is) and a connection from that pin up to y 70 mm.
// bustap_mode 3: the tap moves to 120 mm and the connection follows, rerouted from its far end;
// bustap_mode 7 then moves it to 110 mm and the connection stays.
TEST_F(TapEng, MovedTapsConnectionFollowsWithModeThree) {
  taplabelfile("tap2");
  int fromlib = 1;
  const int mac = sed_macroload(SED_CLASS_LABEL, "tap2", &fromlib);
  ASSERT_GE(mac, 0);
  EXPECT_EQ(fromlib, 0);
  SedNode *bus = nullptr, *out = nullptr;
  ASSERT_EQ(sed_addconseg(900, 500, 1300, 500, -1, 1, &bus, nullptr), 0);
  const int tap = sch::bustap("A", 1020, 0, mac, 1.5707963267948966);
  sed_obj(mac)->refcount++;
  sed_obj(bus->object)->first = tap;
  ASSERT_EQ(sed_addconseg(1020, 520, 1020, 700, -1, 0, &out, nullptr), 0);
  sed_elem.netrebuild = 1;
  ASSERT_EQ(sed_netbuild(nullptr), 1);
  // The route search's grid of 1 mm and margin of 10 steps.
  led_st().gridx = led_st().gridy = 37.795275590551185;
  sed_ipar(26) = 10;
  // 3: the connection runs from its far end (1020, 700) to the new pin; 7 then leaves it there.
  struct Case {
    int mode, from, to;
    int oldpin, newpin;  // connections at the old and at the new pin afterwards
  } cases[] = {{3, 1020, 1200, 0, 1}, {7, 1200, 1100, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    sed_elem.bustapmode = c.mode;
    click(mm(c.to / 10.0), mm(50));
    ASSERT_EQ(sed_movebustap(mm(c.from / 10.0), mm(51), 0), 1) << vis_msgline.text;
    EXPECT_NE(bustaps().find("A@" + std::to_string(c.to)), std::string::npos) << bustaps();
    EXPECT_EQ(sed_conatpoint(c.from, 520, 1, nullptr, nullptr), c.oldpin);
    EXPECT_EQ(sed_conatpoint(c.to, 520, 1, nullptr, nullptr), c.newpin);
    EXPECT_TRUE(schvtest::boxes().empty()) << schvtest::boxes()[0];
  }
  EXPECT_EQ(sed_conatpoint(1020, 600, 1, nullptr, nullptr), 0) << "the old path is gone";
  EXPECT_EQ(sed_conatpoint(1020, 700, 1, nullptr, nullptr), 1) << "the far end stays";
}

}  // namespace
