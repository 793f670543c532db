// routix's single-value router parameter commands with queued answers: for each command the
// engine parameter or distance it sets, the copy the layout settings keep and the reload mark;
// the refused answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lyv_board.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rtp_params.h"
#include "rtp_router.h"
#include "rtp_routix.h"
#include "rtp_shell.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void pick(int entry) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
}

class Params : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    rtp_routixprofile();
    rtp_routerdefaults();
    vis_clriactqueue();
    vis_clrmsg();
    ASSERT_EQ(rtp_menubar(), 0);
    rtp_paramswire();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_menureset();
    rte_initdefaults();
    LyvTest::TearDown();
  }
  static std::string msg() { return vis_msgline.text; }
};

TEST_F(Params, EachCommandSetsItsValue) {
  struct Case {
    int id;
    const char *answer;  // a text answer, or null for the popup entry
    int entry;
    int par;   // engine parameter read back
    int want;  // its value
    int RteLayoutParams::*copy;
    int reload;
  } cases[] = {
      {502, "7", 0, 2, 7, &RteLayoutParams::maxvias, 0},
      {600, "5", 0, 0, 5, nullptr, 0},
      {604, "120", 0, 10, 120, nullptr, 0},
      {713, "4", 0, 39, 4, nullptr, 0},
      {505, nullptr, 2, 12, 2, &RteLayoutParams::viagrid, 0},
      {507, nullptr, 1, 31, 2, &RteLayoutParams::halfgrid, 1},  // choice + 1
      {508, nullptr, 3, 36, 3, &RteLayoutParams::gridmode, 1},
      {509, nullptr, 2, 24, 1, &RteLayoutParams::ongrid, 0},  // restriction active
      {510, nullptr, 1, 30, 1, &RteLayoutParams::pincorner, 1},
      {515, nullptr, 4, 54, 4, &RteLayoutParams::pinentry, 1},
      {601, nullptr, 2, 17, 2, nullptr, 0},
      {608, nullptr, 0, 20, 0, nullptr, 0},
      {700, nullptr, 2, 1, 2, nullptr, 0},
      {714, nullptr, 3, 50, 3, nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    rtp_paramchanged() = 0;
    if (c.answer)
      text(c.answer);
    else
      pick(c.entry);
    EXPECT_EQ(rtp_dispatch(c.id, 0), 0);
    EXPECT_EQ(r_setpar(c.par, -1), c.want);
    if (c.copy && c.id != 509) {
      EXPECT_EQ(rte_lp().*(c.copy), c.want);
    }
    EXPECT_EQ(rtp_paramchanged(), c.reload);
  }
  EXPECT_EQ(r_setpar(23, -1), 2) << "on-grid: no diagonals";
  EXPECT_EQ(rte_lp().ongrid, 2);
}

TEST_F(Params, RefusedAndCancelledAnswersChangeNothing) {
  const int before = r_setpar(2, -1);
  for (const char *answer : {"100", "x", "-1", "12345", ""}) {
    SCOPED_TRACE(answer);
    vis_clrmsg();
    text(answer);
    rtp_askintpar(2, "Max. Anzahl Via's/Verb.");
    EXPECT_EQ(r_setpar(2, -1), before);
    EXPECT_EQ(msg(), answer[0] ? "Ungueltiger numerischer Wert!" : "");
  }
}

// The grid and the two standard values: stored value, the partner's defaults, the message and the
// reload mark. Lengths are answered in mm (1 mm = 37.795... units).
TEST_F(Params, GridClearanceAndWidthCommands) {
  struct Case {
    const char *what;
    int id;
    int entry;           // popup 201 entry, -1 none
    const char *answer;  // length answer in mm, null none
    int gridcode;
    double grid, width, clear;
    std::string msg;
    int reload;
  } cases[] = {
      {"1/20 inch", 501, 0, nullptr, 0, 48, 14, 11, "Die Bahnparameter wurden geaendert.", 1},
      {"other grid 1 mm", 501, 10, "1", -1, 37.795, 18.898, 18.898,
       "Die Bahnparameter wurden geaendert.", 1},
      {"1/40 inch again", 501, 1, nullptr, 1, 24, 12, 11, "Die Bahnparameter wurden geaendert.", 1},
      {"clearance 0.2 mm", 503, -1, "0.2", 1, 24, 12, 7.559,
       "Der neue Mindestabstand wurde akzeptiert.", 1},
      {"clearance 0.5 mm: wider than the grid leaves", 503, -1, "0.5", 1, 24, 12, 18.898,
       "Akzeptiert fuer kleinere Leiterbreite.", 1},
      {"clearance at the grid refused", 503, -1, "0.635", 1, 24, 12, 18.898,
       "Ungueltiger numerischer Wert!", 0},
      {"width 0 refused", 504, -1, "0", 1, 24, 12, 18.898, "Ungueltiger numerischer Wert!", 0},
      {"width 0.2 mm", 504, -1, "0.2", 1, 24, 7.559, 18.898,
       "Akzeptiert fuer kleineren Mindestabstand.", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rtp_paramchanged() = 0;
    vis_clrmsg();
    if (c.entry >= 0) pick(c.entry);
    if (c.answer) text(c.answer);
    rtp_dispatch(c.id, 0);
    const RteLayoutParams &lp = rte_lp();
    EXPECT_EQ(lp.gridcode, c.gridcode);
    EXPECT_NEAR(lp.gridvalue, c.grid, 1e-3);
    EXPECT_NEAR(lp.stdwidth, c.width, 1e-3);
    EXPECT_NEAR(lp.stdclear, c.clear, 1e-3);
    EXPECT_EQ(msg(), c.msg);
    EXPECT_EQ(rtp_paramchanged(), c.reload);
  }
}

// 506: answers change the layer table; every way out numbers the used layers as router layers
// in ascending layout order and tells the engine their directions.
TEST_F(Params, LayerAssignment) {
  auto text = [](const char *t) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0); };
  struct Case {
    const char *name;
    std::vector<const char *> answers;
    int count;                 // router layers afterwards
    std::vector<int> llayers;  // layout layer (1-based) of each router layer
    std::vector<int> dirs;     // the engine's direction of each router layer
    const char *msg;
  } cases[] = {
      {"layer 4 all", {"4", "a", ""}, 3, {1, 2, 4}, {1, 2, 3}, ""},
      {"layer 2 unused, 3 blocked", {"2", "-", "3", "S", ""}, 3, {1, 3, 4}, {1, 0, 3}, ""},
      {"empty type asks again",
       {"5", "", "5", "v", "x"},
       4,
       {1, 3, 4, 5},
       {1, 0, 3, 2},
       "Ungueltiger numerischer Wert!"},
      {"out of range", {"101"}, 4, {1, 3, 4, 5}, {1, 0, 3, 2}, "Ungueltiger numerischer Wert!"},
      {"too few",
       {"3", "-", "4", "-", "5", "-", ""},
       2,
       {1, 2},
       {1, 2},
       "Es sind zu wenige Signallagen definiert!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clrmsg();
    for (const char *a : c.answers) text(a);
    EXPECT_EQ(rtp_dispatch(506, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    const RteLayerMap &m = rte_lp().layers;
    ASSERT_EQ(m.count, c.count);
    for (int r = 0; r < c.count; ++r) {
      EXPECT_EQ(m.llayer[size_t(r)] + 1, c.llayers[size_t(r)]) << r;
      EXPECT_EQ(r_setlayat(r, -1) & 3, c.dirs[size_t(r)]) << r;
    }
    EXPECT_EQ(msg(), c.msg);
  }
  // The side list shows the directions of layout layers 1..16.
  EXPECT_STREQ(vis_getmenutext(52, 0), "( 1) : Horizontal");
  EXPECT_STREQ(vis_getmenutext(52, 2), "( 3) : Sperrlage");
  // Sixteen used layers: a seventeenth is refused.
  rte_deflayers(16);
  text("17");
  text("h");
  EXPECT_EQ(rtp_dispatch(506, 0), 0);
  EXPECT_EQ(msg(), "Es sind zu viele Signallagen definiert!");
  EXPECT_EQ(rte_lp().layers.count, 16);
}

}  // namespace
