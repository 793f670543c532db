// Popup areas: argument checks, the point list drawn in cells twice with the same pixels and the
// list left in internal units, tool bar buttons with their tooltip, and the bitmap stubs.
#include <set>

#include "uled_host.h"
#include "vis_frame.h"
#include "vis_picture.h"
#include "vis_popup.h"

namespace {

// The popup state in vis_pop is shared by the whole process, so a test that opens a popup ends
// with vux_poprestore.
class Pop : public Uled {
 protected:
  void SetUp() override {
    Uled::SetUp();
    vis_framelayout();  // the work area that popup area 0 divides
  }
};

// The frame buffer after the back-buffer drawing of the popup was shown.
std::vector<uint32_t> shownframe() {
  while (vis_backbuflevel() > 0) vis_backbuffer(0);
  // The loop relies on vis_backbuffer(0) lowering the level each time. The pixels are returned by
  // value, so a later drawing does not alter an earlier snapshot.
  return vistest::frame();
}

// Collects the positions of differing pixels rather than their values, so two drawings can be
// compared by shape. Positions beyond the shorter buffer are not compared.
std::set<size_t> changed(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
  std::set<size_t> s;
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    if (a[i] != b[i]) s.insert(i);
  return s;
}

TEST_F(Pop, AreaAndShowChecks) {
  C c;
  c.call("vux_popsetarea", {C::I(0)});
  int cur = vis_pop.cur;
  // Area 32 is out of range and must leave the selection made before it in place.
  c.call("vux_popsetarea", {C::I(32)});
  EXPECT_EQ(vis_pop.cur, cur);
  EXPECT_EQ(c.ri("vux_popshow", {C::D(0), C::D(0), C::D(1.2), C::D(0), C::D(1), C::D(1)}), -1);
  EXPECT_EQ(vis_pop.open, 0);
  EXPECT_EQ(c.ri("vux_popshow", {C::D(-1), C::D(0), C::D(0), C::D(0), C::D(1), C::D(1)}), -1);
  EXPECT_EQ(c.ri("vux_popshow", {C::D(0), C::D(0), C::D(0), C::D(0), C::D(1), C::D(1)}), 0);
  // Sizes of 0 are accepted, and the call writes the positive size it chose back into its first
  // two arguments.
  EXPECT_GT(c.ad(1), 0);
  EXPECT_GT(c.ad(2), 0);
  // These checks run while the popup is open, so the -1 results come from the arguments and not
  // from a closed popup.
  EXPECT_EQ(c.ri("vux_popcliparea", {C::I(2), C::D(0), C::D(0), C::D(1), C::D(1)}), -1);
  EXPECT_EQ(c.ri("vux_poptext", {C::D(-1), C::D(0), C::S("x")}), -1);
  EXPECT_EQ(c.ri("vux_popdrawtext", {C::D(0), C::D(0), C::I(-1), C::I(0), C::S("x")}), -1);
  EXPECT_EQ(c.ri("vux_popcolbar", {C::D(2), C::D(0), C::D(1), C::D(1), C::I(3)}), -1);
  c.call("vux_poprestore", {});
}

TEST_F(Pop, DrawPolyTwiceGivesTheSamePixels) {
  C c;
  c.call("vux_popsetarea", {C::I(0)});
  ASSERT_EQ(c.ri("vux_popshow", {C::D(0), C::D(0), C::D(0), C::D(0), C::D(1), C::D(1)}), 0);
  c.call("vux_popsetarea", {C::I(0)});
  for (auto [x, y] : {std::pair{1.0, 1.0}, {6.0, 1.0}, {6.0, 4.0}})
    c.call("vux_storepoint", {C::D(x), C::D(y), C::I(0)});
  // Point 1 is (6, 1). vux_storepoint takes its coordinates as metres, so the 6 is held as about
  // 226772 internal units, although the drawing reads it as cells.
  GeoPoint first = ule_points()->points[1];
  // Each of these three calls has one argument out of range. They come before the snapshot s0, so
  // they cannot affect the pixel comparison.
  EXPECT_EQ(c.ri("vux_popdrawpoly", {C::I(1), C::I(0), C::I(3)}), -1);
  EXPECT_EQ(c.ri("vux_popdrawpoly", {C::I(-1), C::I(0), C::I(0)}), -1);
  EXPECT_EQ(c.ri("vux_popdrawpoly", {C::I(1), C::I(4), C::I(0)}), -1);
  auto s0 = shownframe();
  EXPECT_EQ(c.ri("vux_popdrawpoly", {C::I(1), C::I(0), C::I(1)}), 0);
  auto a = shownframe();
  EXPECT_EQ(c.ri("vux_popdrawpoly", {C::I(2), C::I(0), C::I(1)}), 0);
  auto b = shownframe();
  // Without this check two drawings that painted nothing would count as equal.
  EXPECT_FALSE(changed(s0, a).empty());
  // Both drawings are measured against s0. If the first had left the list converted to cells, the
  // second would land on other pixels.
  EXPECT_EQ(changed(s0, a), changed(s0, b));
  EXPECT_EQ(ule_points()->points[1].x, first.x);  // still internal units
  EXPECT_EQ(ule_points()->points[1].y, first.y);
  c.call("vux_poprestore", {});
}

TEST_F(Pop, AreaChoiceTakesTheNextTooltip) {
  C c;
  c.call("vux_popsetarea", {C::I(0)});
  ASSERT_EQ(c.ri("vux_popshow", {C::D(0), C::D(0), C::D(0), C::D(0), C::D(1), C::D(1)}), 0);
  // String parameter 16 is a one-time tooltip: the next area choice takes it and clears it.
  c.call("vux_setstrpar", {C::I(16), C::S("Tipp")});
  EXPECT_GE(c.ri("vux_popareachoice", {C::D(0), C::D(0), C::D(2), C::D(1), C::S("cmd")}), 0);
  c.call("vux_getintpar", {C::I(17), C::I(0)});
  int id = c.ai(2);
  EXPECT_EQ(id, vis_pop.lastid);
  auto tip = [&](int which) {
    for (auto *l : {&vis_pop.work, &vis_pop.tool})
      for (auto &ch : *l)
        if (ch.id == which) return ch.tooltip;
    return std::string("<none>");
  };
  EXPECT_EQ(tip(id), "Tipp");
  EXPECT_GE(c.ri("vux_popareachoice", {C::D(0), C::D(2), C::D(2), C::D(3), C::S("cmd2")}), 0);
  int id2 = vis_pop.lastid;
  EXPECT_NE(id2, id);
  EXPECT_EQ(tip(id2), "");  // string parameter 16 was cleared
  EXPECT_EQ(c.ri("vux_popareachoice", {C::D(-1), C::D(0), C::D(2), C::D(1), C::S("x")}), -1);
  c.call("vux_poprestore", {});
}

TEST_F(Pop, BitmapStubs) {
  C c;
  EXPECT_EQ(c.ri("vux_bmpalloc", {C::I(0), C::D(1), C::D(1), C::D(1), C::I(0), C::I(0)}), -1);
  EXPECT_EQ(c.ri("vux_bmpdrawdot", {C::I(0), C::I(1), C::I(1), C::I(1)}), -1);
  EXPECT_EQ(c.ri("vux_bmpquerydot", {C::I(0), C::I(1), C::I(1)}), -1);
  EXPECT_EQ(c.call("vux_bmpfree", {C::I(0)}), 0);
}

}  // namespace
