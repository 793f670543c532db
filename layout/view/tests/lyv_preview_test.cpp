// Element preview: the info texts of parts, padstacks and pads (smallest drill and pin grid in
// their exact formats), the cases that give -1, the drawing centred in the preview area, and
// the clean-up (flags restored, macros released, post-command update run).
#include <cstring>
#include <string>

#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "led_preview.h"
#include "lyv_board.h"
#include "vis_popup.h"

namespace {

using lyvtest::LyvTest;

constexpr int AREA = 5;
constexpr double W = 40, H = 10;  // preview size in cells

int g_aftercmds = 0;
int fakeaftercmd() { return ++g_aftercmds, 0; }

class Preview : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    lib = path("lib.ddb");
    ASSERT_EQ(ldmfix::writesamples(lib), 0);  // pad "pad1" among them
    using namespace ldmfix;
    // Padstacks of a round pad with and without a drill of radius 10 (class A), a part with
    // two pins 600 units apart, one whose two pins are never aligned, one narrower than 0.01.
    Toks pin = header(-20, -20, 20, 20);
    pin.add(part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103));
    ASSERT_EQ(ldmfix::write(lib, 102, "pin1", pin.add(drill(0, 0, 10, 1)).add(end())), 0);
    Toks ps = header(-20, -20, 20, 20);
    ps.add(part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103));
    ASSERT_EQ(ldmfix::write(lib, 102, "nodr", ps.add(end())), 0);
    Toks dual = header(-500, -500, 500, 500);
    dual.add(part(true, "1", -300, 0, 0, 0, 0, "pin1", false, 102));
    dual.add(part(true, "2", 300, 0, 0, 0, 0, "pin1", false, 102));
    ASSERT_EQ(ldmfix::write(lib, 101, "dual", dual.add(end())), 0);
    Toks skew = header(-200, -200, 200, 200);
    skew.add(part(true, "1", 0, 0, 0, 0, 0, "nodr", false, 102));
    skew.add(part(true, "2", 100, 50, 0, 0, 0, "nodr", false, 102));
    ASSERT_EQ(ldmfix::write(lib, 101, "skew", skew.add(end())), 0);
    Toks thin = header(0, -100, 0.005, 100);
    thin.add(ldmfix::poly(16, 1024 + 2, 5, "", {{0, 0, -100}, {0, 0, 100}}));  // a vertical line
    ASSERT_EQ(ldmfix::write(lib, 101, "thin", thin.add(end())), 0);
    int pw, ph;
    vis_dialbmpalloc(H, W, AREA, &pw, &ph);
    led_setlaycolor(-13, lyvtest::kClassC);  // drill class A
    g_aftercmds = 0;
    led_shellops().aftercmd = fakeaftercmd;
  }
  void TearDown() override {
    vis_dialbmpalloc(0, 0, AREA, nullptr, nullptr);
    LyvTest::TearDown();
  }
  struct Out {
    int result;
    std::string info[4];
    std::vector<VisRecord> rec;
  };
  Out preview(int cls, const char *name, double w = W, double h = H) {
    Out o;
    char info[4][LED_PREVIEWINFO];
    for (auto &i : info) std::strcpy(i, "alt");
    o.rec = rec([&] {
      o.result =
          led_elempreview(AREA, cls, w, h, lib.c_str(), name, info[0], info[1], info[2], info[3]);
    });
    for (int i = 0; i < 4; ++i) o.info[i] = info[i];
    return o;
  }
  static int liveentries() {
    int n = 0;
    for (int i = 0; i < ldm_entrycount(); ++i)
      if (ldm_entry(i)->TYP != -1) ++n;
    return n;
  }
  std::string lib;
};

TEST_F(Preview, InfoTexts) {
  struct Case {
    int cls;
    const char *name;
    const char *info1, *info2;
  };
  const Case cases[] = {
      // Drill radius 10: 0.529 mm, 20.833 mil; pins 600 units apart: 15.875 mm, 625 mil.
      {101, "dual", "Kleinste Bohrung : 0.529 mm / 20.833 mil",
       "Kleinstes Pingrid : 15.875 mm / 625.0 mil"},
      {102, "pin1", "Kleinste Bohrung : 0.529 mm / 20.833 mil", ""},
      {101, "skew", "Keine Bohrung", "Pingrid : ----"},
      {103, "pad1", "", ""},
  };
  for (const Case &c : cases) {
    Out o = preview(c.cls, c.name);
    EXPECT_EQ(o.result, 0) << c.name;
    EXPECT_EQ(o.info[0], c.info1) << c.name;
    EXPECT_EQ(o.info[1], c.info2) << c.name;
    EXPECT_EQ(o.info[2], "") << c.name;
    EXPECT_EQ(o.info[3], "") << c.name;
  }
}

TEST_F(Preview, CasesWithoutAPreview) {
  struct Case {
    const char *what;
    int cls;
    const char *name;
    double w, h;
    int result;
  };
  const Case cases[] = {
      {"empty name", 101, "", W, H, 0},
      {"missing element", 101, "nosuch", W, H, -1},
      {"box narrower than 0.01", 101, "thin", W, H, -1},
      {"area narrower than 0.01", 101, "dual", 0.005, H, -1},
      {"area lower than 0.01", 101, "dual", W, 0.005, -1},
  };
  for (const Case &c : cases) {
    g_aftercmds = 0;
    Out o = preview(c.cls, c.name, c.w, c.h);
    EXPECT_EQ(o.result, c.result) << c.what;
    for (const std::string &i : o.info) EXPECT_EQ(i, "") << c.what;
    // Only the area cleared: solid colour 0 over (0, 0)-(width, height), painted.
    auto polys = only(o.rec, "popdrawpoly");
    ASSERT_EQ(polys.size(), 1u) << c.what;
    Poly p = poly(polys[0]);
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.colour, 0);
    EXPECT_EQ(p.rop, 0);
    EXPECT_NEAR(p.x1, c.w, 1e-6);
    EXPECT_NEAR(p.y1, c.h, 1e-6);
    // The clean-up (and its post-command update) runs once something was to be loaded.
    EXPECT_EQ(g_aftercmds, *c.name ? 1 : 0) << c.what;
  }
}

TEST_F(Preview, DrawingCentredInTheArea) {
  Out o = preview(101, "dual");
  ASSERT_EQ(o.result, 0);
  auto polys = only(o.rec, "popdrawpoly");
  ASSERT_GT(polys.size(), 1u);
  double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
  for (size_t i = 1; i < polys.size(); ++i) {
    Poly p = poly(polys[i]);
    EXPECT_GE(p.x0, 0);
    EXPECT_LE(p.x1, W);
    EXPECT_GE(p.y0, 0);
    EXPECT_LE(p.y1, H);
    EXPECT_EQ(p.rop, 2);
    if (p.colour != lyvtest::kClassC) continue;
    // The drill crosses of the two pins at (-300, 0) and (300, 0).
    x0 = std::min(x0, p.x0), x1 = std::max(x1, p.x1);
    y0 = std::min(y0, p.y0), y1 = std::max(y1, p.y1);
  }
  ASSERT_LT(x0, x1);
  EXPECT_NEAR((x0 + x1) / 2, W / 2, 1e-3);
  EXPECT_NEAR((y0 + y1) / 2, H / 2, 1e-3);
  // The box (1000 units high) fills 0.95 of the area's height: 600 units between the pins.
  double cw, ch;
  vis_popsetarea(AREA);
  vis_charsize(&cw, &ch);
  vis_popsetarea(0);
  const double s = 0.95 * H / 1000;
  EXPECT_NEAR(x1 - x0, (600 + 2 * 10) * s * ch / cw, 1e-3);
}

// A layout, as the element dialog of the load shows it with "Vorschau" ticked: drawn centred
// into the area like a part.
TEST_F(Preview, ALayoutIsDrawnIntoTheArea) {
  using namespace ldmfix;
  Toks lay = header(-1000, -1000, 1000, 1000);
  lay.add(part(true, "ic1", 0, 0, 0, 0, 0, "dual", false, 101));
  ASSERT_EQ(ldmfix::write(lib, 100, "lay", lay.add(end())), 0);
  Out o = preview(100, "lay");
  ASSERT_EQ(o.result, 0);
  auto polys = only(o.rec, "popdrawpoly");
  ASSERT_GT(polys.size(), 1u);
  int drills = 0;
  for (size_t i = 1; i < polys.size(); ++i) {
    Poly p = poly(polys[i]);
    EXPECT_GE(p.x0, 0);
    EXPECT_LE(p.x1, W);
    drills += p.colour == lyvtest::kClassC;
  }
  EXPECT_GT(drills, 0);
}

TEST_F(Preview, FlagsRestoredAndMacrosReleased) {
  LedState &st = led_st();
  int before = liveentries();
  for (int flag : {0, 1}) {
    st.modified = flag;
    ldm_setmodified(flag ? 3 : 0);
    st.undo.nameschanged = flag;
    EXPECT_EQ(preview(101, "dual").result, 0);
    EXPECT_EQ(st.modified, flag);
    EXPECT_EQ(ldm_getmodified(), flag ? 3 : 0);
    EXPECT_EQ(st.undo.nameschanged, flag);
    EXPECT_EQ(liveentries(), before);
  }
  // A macro the layout uses stays loaded.
  int used = ldm_loadmacro(lib.c_str(), 102, "pin1", -1);
  ASSERT_GE(used, 0);
  ldm_entry(used)->REFCNT++;
  EXPECT_EQ(preview(102, "pin1").result, 0);
  EXPECT_EQ(ldm_entry(used)->TYP, LDM_ITEM_MACRO);
  EXPECT_EQ(ldm_entry(used)->REFCNT, 1);
  EXPECT_EQ(g_aftercmds, 3);
}

}  // namespace
