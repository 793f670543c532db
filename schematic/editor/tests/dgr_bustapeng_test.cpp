// The bus tap edits on the pick fixture plan: rename (with the name combination limit), delete
// and move along the bus, each a new version of the bus line.
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sch_fixdesc.h"
#include "sed_abort.h"
#include "sed_bustapeng.h"
#include "sed_con.h"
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
  // Renamed: a new line version, the other tap kept.
  SedNode *before = bus_;
  text("CLK");
  ASSERT_EQ(sed_renamebustap(mm(100), mm(150)), 1) << vis_msgline.text;
  EXPECT_EQ(bustaps(), "CLK@1000 D1@1020 ");
  EXPECT_STREQ(vis_msgline.text, "Bustap 'D0' nach 'CLK' umbenannt.");
  EXPECT_EQ(sed_nodevisible(before), 0);
  // Deleted.
  ASSERT_EQ(sed_movebustap(mm(102), mm(150), 1), 1);
  EXPECT_EQ(bustaps(), "CLK@1000 ");
  EXPECT_STREQ(vis_msgline.text, "Bustap 'D1' geloescht.");
  // Moved along the bus (its connection does not follow with bustap_mode 4).
  sed_elem.bustapmode = 4;
  click(mm(120), mm(150));
  ASSERT_EQ(sed_movebustap(mm(100), mm(150), 0), 1);
  EXPECT_EQ(bustaps(), "CLK@1200 ");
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
