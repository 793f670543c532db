// The post-command update on a loaded fixture board: a command that changes nothing (9000)
// only generates the connectivity; a change recomputes airlines, checks the new items, draws
// them and shows the error count; nothing while the load event runs; the check switched off;
// the end of router mode with its message; the redraw request.
#include "drc.h"
#include "ldm_items.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "vis_open.h"

namespace {

using lyttest::boxes;

std::vector<std::string> g_router;
void recrouterstop() { g_router.push_back("routerstop"); }

class PostCmd : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadfixture());
    led_shellops().routerstop = recrouterstop;
    g_router.clear();
    vis_open.redrawreq = 0;
    ASSERT_EQ(led_aftercmd(), 0);  // the first generation after the load
    lyt_updstats() = LytUpdateStats{};
  }
  void TearDown() override {
    drc_setonlineoff(0);
    lyt_set().routerstate = 0;
    FilesTest::TearDown();
  }
  // A command's change: a fresh level and a new via beside the board's via.
  static LdmNode *addvia(double x) {
    led_undocommit();
    const LdmNode *old = nullptr;
    for (LdmNode *n = ldm_tab.livehead; n && !old; n = n->next)
      if (ldm_entry(n->POOL)->TYP == LDM_ITEM_UREF) old = n;
    EXPECT_NE(old, nullptr);
    if (!old) return nullptr;
    int e = ldmitem::via(x, 2000, 0, 0, 0, ldm_entry(old->POOL)->REF);
    return ldmitem::place(e);
  }
};

TEST_F(PostCmd, CancelDoesNoAirlineOrCheckWork) {
  std::vector<VisRecord> drawn = rec([] { EXPECT_EQ(led_dispatch(9000, 0), 0); });
  const LytUpdateStats &s = lyt_updstats();
  EXPECT_EQ(s.connect, 1);
  EXPECT_EQ(s.mincon, 0);
  EXPECT_EQ(s.drc, 0);
  EXPECT_EQ(count(drawn, "drawpoly"), 0);
}

TEST_F(PostCmd, AChangeRecomputesChecksDrawsAndCounts) {
  LdmNode *v = addvia(3500);
  ASSERT_NE(v, nullptr);
  std::vector<VisRecord> drawn = rec([] { EXPECT_EQ(led_aftercmd(), 0); });
  const LytUpdateStats &s = lyt_updstats();
  EXPECT_EQ(s.connect, 1);
  EXPECT_EQ(s.mincon, 1);
  EXPECT_EQ(s.drc, 1);
  EXPECT_EQ(s.errcount, drc_statuscount());
  EXPECT_GE(count(drawn, "drawpoly"), 1);  // the new via, drawn by pass 1
  EXPECT_GT(v->LEVN, 0);                   // the new via has its connection points
  // The next update finds nothing to do.
  EXPECT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(s.mincon, 1);
  EXPECT_EQ(s.connect, 2);
}

TEST_F(PostCmd, CheckSwitchedOffSkipsOnlyTheCheck) {
  struct Case {
    int drcdisable, onlineoff;
  } cases[] = {{1, 0}, {0, 1}};
  double x = 3000;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.drcdisable);
    lyt_updstats() = LytUpdateStats{};
    led_st().drcdisable = c.drcdisable;
    drc_setonlineoff(c.onlineoff);
    ASSERT_NE(addvia(x += 150), nullptr);
    EXPECT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(lyt_updstats().mincon, 1);
    EXPECT_EQ(lyt_updstats().drc, 0);
  }
}

TEST_F(PostCmd, NothingWhileTheLoadEventRuns) {
  ASSERT_NE(addvia(3300), nullptr);
  led_st().loadmark = 1;
  EXPECT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(lyt_updstats().connect, 0);
  EXPECT_EQ(ldm_tab.itemschanged, 1);  // still pending for the update after the load
  led_st().loadmark = 0;
  EXPECT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(lyt_updstats().mincon, 1);
}

TEST_F(PostCmd, AChangeEndsRouterModeOnce) {
  struct Case {
    int routerstate;
    bool box;  // warning box, else status message
  } cases[] = {{0, true}, {8, false}};
  double x = 3000;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.routerstate);
    g_router.clear();
    boxes().clear();
    vis_msgreset();
    lyt_set().routerstate = c.routerstate;
    led_st().routermode = 1;
    ASSERT_NE(addvia(x += 150), nullptr);
    EXPECT_EQ(led_aftercmd(), 0);
    ASSERT_NE(addvia(x += 150), nullptr);
    EXPECT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(g_router, std::vector<std::string>{"routerstop"});
    EXPECT_EQ(led_st().routermode, 0);
    const std::string text = "Die Aenderung hat den Autoroutermodus beendet!";
    EXPECT_EQ(boxes(), c.box ? std::vector<std::string>{text} : std::vector<std::string>{});
    EXPECT_EQ(lyttest::inhistory(text), !c.box);
  }
}

TEST_F(PostCmd, RedrawRequestAndNoElement) {
  struct Case {
    bool element;
    int redrawreq, viewredraw;
    int redraws;
  } cases[] = {{true, 1, 0, 1}, {true, 0, 1, 1}, {true, 0, 0, 0}, {false, 1, 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.element) + std::to_string(c.redrawreq));
    lyt_updstats() = LytUpdateStats{};
    if (!c.element) {
      led_st().elemclass = -1;
      led_st().modified = 1;
    }
    vis_open.redrawreq = c.redrawreq;
    led_st().viewredraw = c.viewredraw;
    EXPECT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(lyt_updstats().redraws, c.redraws);
    EXPECT_EQ(led_st().viewredraw, 0);
    if (!c.element) {
      EXPECT_EQ(led_st().modified, 0);
    }
    vis_open.redrawreq = 0;
  }
}

}  // namespace
