// The layout display of routix on the recorded drawing calls over fixture boards: the reduced
// display beside the layout editor's, display list chunks, suppressed drawing, the start
// screen, wide traces at the width limit, the airline cross, documentary areas, the highlight
// table and its redraw, the load progress messages and the element load of User Language.
#include <stdlib.h>

#include <string>
#include <vector>

#include "drc.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "lyv_board.h"
#include "rtp_display.h"
#include "rtp_draw.h"
#include "rtp_routix.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_textwin.h"
#include "vis_view.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

constexpr double kMm = 37.795275590551185;
constexpr double kWideLimit = 56.69291338582678;  // routix's default: 1.5 mm

class Display : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    rtp_routixprofile();
    led_st().widthlimit = kWideLimit;
  }
  void TearDown() override {
    unsetenv("VUX_DISPLIST");
    drc_resetlist();
    rtp_setprogram(rtp_defaultprogram());
    LyvTest::TearDown();
  }
  static std::vector<std::string> ops(const std::vector<VisRecord> &r) {
    std::vector<std::string> out;
    for (const VisRecord &x : r) out.push_back(x.op);
    return out;
  }
};

TEST_F(Display, ReducedDisplayLeavesOutMarkersPreviewsAndTheMatrix) {
  ldm_elem.drcdefaults[0] = 100;  // a clearance wide enough to be shown
  place(line(1, 40, {{100, 100}, {1000, 100}}));
  place(ldmitem::poly(LDM_POLY_COPPER, 1, {{1500, 1500}, {2000, 1500}, {2000, 2000}}));
  auto features = [](bool on) {
    LedState &s = led_st();
    s.clearancedisp = on ? 3 : 0;  // clearance outlines in the clearance pattern
    s.matrix = LedPlaceMatrix{};
    if (on) s.matrix = LedPlaceMatrix{1, 3, 2, 500, 400, 200, 300};
    drc_resetlist();
    if (on) {
      const double box[4] = {300, 300, 600, 600};
      ASSERT_EQ(
          drc_adderror(nullptr, nullptr, nullptr, box, 1, box, 1, 20, 10, DRC_ERR_HEIGHT, nullptr),
          0);
    }
  };
  features(false);
  led_st().profile.reduced = 0;
  auto plain = rec([] { rtp_redraw(); });
  features(true);
  led_st().profile.reduced = 1;
  auto reduced = rec([] { rtp_redraw(); });
  led_st().profile.reduced = 0;
  auto full = rec([] { rtp_redraw(); });
  // The reduced display draws the same items as the plain one...
  ASSERT_EQ(ops(reduced), ops(plain));
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(reduced[i].args, plain[i].args) << i;
  // ...where the layout editor's adds the clearance previews, the matrix and the marker.
  auto pattern = [](const std::vector<VisRecord> &r) {
    int n = 0;
    for (const VisRecord &x : only(r, "drawpoly")) n += poly(x).mode == 147;
    return n;
  };
  EXPECT_EQ(pattern(reduced), 0);
  EXPECT_GE(pattern(full), 1);
  EXPECT_EQ(count(full, "drawline") - count(reduced, "drawline"), 3 + 2 + 2);  // matrix, marker
  EXPECT_EQ(count(full, "drawrect") - count(reduced, "drawrect"), 1);          // the marker
}

TEST_F(Display, DisplayListChunks) {
  int e = line(1, 10, {{10, 10}, {20, 10}});
  for (int i = 0; i < 25; ++i) place(e);
  struct Case {
    const char *value;
    int size;               // display list size
    std::vector<int> want;  // node counts of the chunks: size + 1 nodes each
  } cases[] = {{nullptr, 2000, {25}},
               {"0", 2000, {25}},
               {"-5", 2000, {25}},
               {"x", 2000, {25}},
               {"10", 10, {11, 11, 3}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      setenv("VUX_DISPLIST", c.value, 1);
    else
      unsetenv("VUX_DISPLIST");
    led_st().displist = -1;
    led_redrawstats() = LedRedrawStats{};
    EXPECT_EQ(chunks(rec([] { rtp_redraw(); })), c.want);
    EXPECT_EQ(led_st().displist, c.size);
    EXPECT_EQ(led_redrawstats().walked, 25);
    EXPECT_EQ(led_redrawstats().drawn, 25);
  }
}

TEST_F(Display, SuppressedDrawingAndTheStartScreen) {
  place(line(1, 10, {{10, 10}, {20, 10}}));
  led_st().suppressed = 1;
  EXPECT_TRUE(rec([] { rtp_redraw(); }).empty());
  EXPECT_EQ(led_st().suppressed, 2);
  led_st().suppressed = 0;
  // Nothing ever loaded: the start screen (the text window) instead of a drawing.
  LedState &s = led_st();
  s.elemclass = -1, s.firstredraw = 0;
  EXPECT_TRUE(only(rec([] { rtp_redraw(); }), "drawpoly").empty());
  EXPECT_EQ(s.firstredraw, 1);
  // After an element was closed: an empty work area, only the solder side label of a mirrored
  // view.
  ldm_resetdata();
  ASSERT_EQ(ldm_undoinit(), 0);
  ASSERT_EQ(ldm_loadfont("std"), 0);
  auto drawings = [](const std::vector<VisRecord> &r) {
    int n = 0;
    for (const VisRecord &x : r) n += x.op.rfind("draw", 0) == 0 && x.op.rfind("drawgroup", 0) != 0;
    return n;
  };
  auto r = rec([] { rtp_redraw(); });
  EXPECT_EQ(r.front().op, "clearscreen");
  EXPECT_EQ(drawings(r), 0);
  vis_view.mirror = 1;
  r = rec([] { rtp_redraw(); });
  EXPECT_EQ(drawings(r), count(r, "drawline"));
  EXPECT_GT(count(r, "drawline"), 0);
}

TEST_F(Display, WideTracesAtTheWidthLimit) {
  LdmNode *n = place(line(1, float(2 * kMm), {{100, 100}, {1000, 100}}));
  struct Case {
    double zoom;
    int fill;  // polygon fill of the trace: 1 its outline filled, 2 a hairline
  } cases[] = {{1, 1}, {0.5, 2}};
  for (const Case &c : cases) {
    led_st().zoom = c.zoom;
    auto polys = only(rec([&] { rtp_drawnode(n, 2); }), "drawpoly");
    ASSERT_EQ(polys.size(), 1u) << c.zoom;
    EXPECT_EQ(poly(polys[0]).mode, c.fill) << c.zoom;
  }
}

TEST_F(Display, ShortAirlineIsMarkedByACross) {
  int air = line(LDM_LAYER_AIRLINES, 0, {{1000, 1000}, {1005, 1004}});
  auto lines = only(rec([&] { rtp_drawentry(air, 2, 0, 0); }), "drawline");
  ASSERT_EQ(lines.size(), 2u);
  const double h = 25.851968503937012;
  EXPECT_NEAR(lines[0].args[2] - lines[0].args[0], 2 * h, 1e-6);  // horizontal
  EXPECT_NEAR(lines[1].args[3] - lines[1].args[1], 2 * h, 1e-6);  // vertical
  int longer = line(LDM_LAYER_AIRLINES, 0, {{1000, 1000}, {1100, 1000}});
  EXPECT_TRUE(only(rec([&] { rtp_drawentry(longer, 2, 0, 0); }), "drawline").empty());
}

TEST_F(Display, DocumentaryAreaDashedOnASignalLayerFilledOnADocumentaryLayer) {
  led_setlaypattern(1024 + 16, 1);
  struct Case {
    int layer, fill;
  } cases[] = {{1, 12}, {1024 + 16, 1}};
  for (const Case &c : cases) {
    int e = ldmitem::poly(LDM_POLY_DOCAREA, c.layer, {{100, 100}, {500, 100}, {500, 500}});
    auto polys = only(rec([&] { rtp_drawentry(e, 2, 0, 0); }), "drawpoly");
    ASSERT_FALSE(polys.empty()) << c.layer;
    EXPECT_EQ(poly(polys[0]).mode, c.fill) << c.layer;
  }
}

TEST_F(Display, HighlightCountsAndRedraw) {
  for (int net : {9, 2, 5, 7}) ASSERT_EQ(rtp_highlinc(net), 0);
  ASSERT_EQ(rtp_highlinc(5), 0);
  const LedHighlTable &t = led_highl();
  std::vector<int> nets;
  for (int i = 0; i < t.count; ++i) nets.push_back(t.items[i].net);
  EXPECT_EQ(nets, (std::vector<int>{2, 5, 7, 9}));
  // Twice highlighted, once taken back: still highlighted.
  rtp_highldec(5);
  const LedHighlight &e = t.items[1];
  EXPECT_EQ(e.requests, 1);
  rtp_highldec(5);
  EXPECT_EQ(e.requests, 0);
  rtp_highldec(5);  // nothing outstanding: nothing changes
  EXPECT_EQ(e.requests, 0);
  // A highlighted net's trace is drawn in the draw pass with the highlight colour.
  led_clearhighl(0);
  LdmNode *a = place(line(1, 40, {{100, 100}, {1000, 100}}));
  a->TREE = 7;
  static_cast<LdmLine *>(ldm_entry(a->POOL)->data)->TREE = 7;
  auto polys = only(rec([] { rtp_highlnet(7); }), "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(poly(polys[0]).rop, 2);
  EXPECT_EQ(poly(polys[0]).colour, lyvtest::kSig1 | lyvtest::kHighl);
  // Taken back: painted without it, then drawn.
  rtp_highldec(7);
  polys = only(rec([] { rtp_redrawhighl(); }), "drawpoly");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(poly(polys[1]).colour, lyvtest::kSig1);
}

TEST_F(Display, LoadProgressMessages) {
  struct Case {
    int total;
    std::vector<int> shown;
  } cases[] = {{0, {}}, {150, {1, 51, 101, 150}}};
  for (const Case &c : cases) {
    std::vector<int> shown;
    for (int i = 1; i <= (c.total ? c.total : 120); ++i) {
      vis_clrmsg();
      EXPECT_EQ(rtp_loadprogress(i, c.total, 0, nullptr), 0);
      if (vis_msgline.text[0]) shown.push_back(i);
    }
    EXPECT_EQ(shown, c.shown) << c.total;
  }
  vis_clrmsg();
  rtp_loadprogress(51, 150, 0, nullptr);
  EXPECT_STREQ(vis_msgline.text, "Connectivity Generierung : 34%.");
}

TEST_F(Display, UserLanguageLoadRefusesOtherClassesUntouched) {
  LedState &s = led_st();
  s.file = "keep.ddb", s.elemname = "keep";
  for (int cls : {102, 103, 200}) {
    EXPECT_EQ(rtp_ulloadelem(path("x.ddb").c_str(), cls, "x"), -2) << cls;
    EXPECT_EQ(s.file, "keep.ddb");
    EXPECT_EQ(s.elemclass, DDB_CLASS_LAYOUTPLAN);
  }
  // Inside a command a layout or part load is refused.
  s.cmdlevel = 1;
  EXPECT_EQ(rtp_ulloadelem(path("x.ddb").c_str(), DDB_CLASS_LAYOUTPART, "x"), -1);
  EXPECT_EQ(s.file, "keep.ddb");
  s.cmdlevel = 0;
}

}  // namespace
