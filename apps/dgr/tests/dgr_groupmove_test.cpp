// Group move and copy on the fixture plan with queued points and popups: an empty group, a copy
// and a move of a symbol (the new place, the renamed copy, the old place emptied), the switch for
// editing anchored elements kept after a move, copied texts sharing a multi-line id getting the
// stamp of a pinned clock, a cancel, and the temporary folder empty after every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "dgr_placefx.h"
#include "ldm_text.h"
#include "sed_abort.h"
#include "sed_con.h"
#include "sed_edit.h"
#include "sed_group.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "vis_msgline.h"

using namespace dgrtest;

namespace {

void pinnedclock(int *sec, int *min, int *hour, int *day, int *mon, int *year) {
  *sec = 5, *min = 4, *hour = 3, *day = 2, *mon = 1, *year = 2027;
}

class GroupMove : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({}, true);
    taplabelfile("tap");  // the plan's design file
    tmpdir_ = path("grptmp");
    std::filesystem::create_directories(tmpdir_);
    const char *old = std::getenv("VUXTMP");
    oldtmp_ = old ? old : "";
    setenv("VUXTMP", tmpdir_.c_str(), 1);
  }
  void TearDown() override {
    EXPECT_TRUE(std::filesystem::is_empty(tmpdir_));  // no temporary file stays
    if (oldtmp_.empty())
      unsetenv("VUXTMP");
    else
      setenv("VUXTMP", oldtmp_.c_str(), 1);
    ldm_setclock(nullptr);
    PlaceInput::TearDown();
  }
  // The named placements as "name@x,y" (mm, rounded) in list order.
  static std::string placements() {
    std::string s;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)))
        s += std::string(p->name) + "@" + std::to_string(static_cast<int>(std::lround(p->x / MM))) +
             "," + std::to_string(static_cast<int>(std::lround(p->y / MM))) + " ";
    return s;
  }
  std::string tmpdir_, oldtmp_;
};

TEST_F(GroupMove, EmptyGroupDoesNothing) {
  for (int copy : {0, 1}) {
    EXPECT_EQ(sed_groupmove(copy), 0);
    EXPECT_STREQ(vis_msgline.text, "Die Gruppe enthaelt keine Elemente!");
    EXPECT_EQ(placements(), "L1@101,100 R1@100,100 ");
  }
}

TEST_F(GroupMove, CopyAndMoveASymbol) {
  const struct {
    int copy;
    const char *want;
  } cases[] = {
      {1, "L1@101,100 R1@100,100 n1000@150,120 "},  // the copy renamed by the name pattern
      {0, "L1@101,100 R1@150,120 "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.copy);
    sed_grpclear();
    r1_->flags |= SED_NODE_GROUP;
    sed_st().editanchored = 0;
    placeclick(mm(100), mm(100));  // reference point
    placeclick(mm(150), mm(120));  // new place
    EXPECT_EQ(sed_groupmove(c.copy), 0) << vis_msgline.text;
    EXPECT_EQ(placements(), c.want);
    EXPECT_EQ(sed_st().editanchored, 0);  // the switch keeps its value
    EXPECT_EQ(sed_grpsize(), 1);          // the moved or copied symbol is the group
    EXPECT_EQ(vis_iactcount(), 0);
    // Take it back for the next case.
    ASSERT_EQ(sed_abortcmd(), 0);
    r1_ = nullptr;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)))
        if (std::string(p->name) == "R1") r1_ = n;
    ASSERT_NE(r1_, nullptr);
  }
}

TEST_F(GroupMove, CancelChangesNothing) {
  r1_->flags |= SED_NODE_GROUP;
  placeclick(mm(100), mm(100));
  placeentry(12);  // "%&Abbruch" of the placement
  EXPECT_EQ(sed_groupmove(0), 0);
  EXPECT_EQ(placements(), "L1@101,100 R1@100,100 ");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(GroupMove, CopiedTextsShareAFreshId) {
  ldm_setclock(pinnedclock);
  for (SedNode *n : {hello_, note_}) {
    ASSERT_EQ(sed_setrulestr(SED_ROBJ_FIG, n->rule, n, "mtextid", "A", ""), 0);
    n->flags |= SED_NODE_GROUP;
  }
  placeclick(mm(200), mm(250));
  placeclick(mm(200), mm(150));
  EXPECT_EQ(sed_groupmove(1), 0) << vis_msgline.text;
  int fresh = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (!(n->flags & SED_NODE_GROUP)) continue;
    const char *v = sed_rulestr(SED_ROBJ_FIG, n->rule, "mtextid");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "20270102030405_0");
    ++fresh;
  }
  EXPECT_EQ(fresh, 2);
  EXPECT_STREQ(sed_rulestr(SED_ROBJ_FIG, hello_->rule, "mtextid"), "A");
}

TEST_F(GroupMove, CutConnectionMarkedOpen) {
  // R1 and L1 on its body moved 10 mm to the left without signal routing: with open markers
  // asked for (parameter 36) a dotted marker runs from the cut point (105, 100) to the moved pin
  // (95, 100), stored for good, and the count is reported; without, nothing is reconnected.
  for (int openmark : {1, 0}) {
    SCOPED_TRACE(openmark);
    TearDown();
    SetUp();
    r1_->flags |= SED_NODE_GROUP;
    l1_->flags |= SED_NODE_GROUP;
    sed_ipar(SED_IP_ROUTING) = 0;
    sed_ipar(36) = openmark;
    placeclick(mm(100), mm(100));
    placeclick(mm(90), mm(100));
    ASSERT_EQ(sed_groupmove(0), 0) << vis_msgline.text;
    SedNode *n = nullptr;
    int seg = -1;
    EXPECT_EQ(sed_consegat(960, 1000, 0, &n, &seg), 0);  // no route
    int dotted = 0;
    for (SedNode *p = sed_fig.head; p; p = p->next)
      if (auto *g = static_cast<SedPoly *>(sed_objrec(p->object, SED_OBJ_POLY)))
        if (g->type == SED_POLY_DOTLINE && g->count == 2 &&
            std::fabs(g->points[0].x - mm(105)) < 1 && std::fabs(g->points[1].x - mm(95)) < 1)
          ++dotted;
    EXPECT_EQ(dotted, openmark);
    EXPECT_STREQ(vis_msgline.text,
                 openmark ? "1 Verbindungen nicht nachgezogen (siehe Punktlinien)!" : "");
  }
}

TEST_F(GroupMove, CutConnectionRouted) {
  // R1 and L1 on its body moved with signal routing: the cut connection at R1's pin 2 (1050,
  // 1000) is routed from the cut point to the moved pin; a stub the route runs back over is
  // removed. No open marker, no count message.
  const struct {
    double x, y;        // new place of the reference point (100, 100), mm
    const char *lines;  // the connections (not the bus) after the move, "orient@fixed:start..end"
  } cases[] = {
      {100, 90, "0@1000:1050..1200 1@1050:900..1000 "},  // straight down
      {100, 80, "0@1000:1050..1200 1@1050:800..1000 "},
      {110, 90, "0@1000:1160..1200 0@900:1150..1160 1@1160:900..1000 "},  // the stub pulled back
      {90, 110, "0@1000:1030..1200 0@1100:950..1030 1@1030:1000..1100 "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    TearDown();
    SetUp();
    r1_->flags |= SED_NODE_GROUP;
    l1_->flags |= SED_NODE_GROUP;
    sed_ipar(SED_IP_ROUTING) = 1;
    sed_ipar(36) = 1;
    sed_ipar(26) = 10;  // the route search as the route tests set it
    sed_ipar(28) = 1;
    sed_st().boundmode = 1;  // routes may widen the element
    led_st().gridx = led_st().gridy = MM;
    placeclick(mm(100), mm(100));
    placeclick(mm(c.x), mm(c.y));
    ASSERT_EQ(sed_groupmove(0), 0) << vis_msgline.text;
    char want[80];
    std::snprintf(want, sizeof want, "L1@%d,%d R1@%d,%d ", static_cast<int>(c.x) + 1,
                  static_cast<int>(c.y), static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_EQ(placements(), want);
    std::vector<std::string> lines;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE)))
        for (int k = 0; k < l->count; ++k)
          if (!l->segs[k].bus)
            lines.push_back(std::to_string(l->orient) + "@" + std::to_string(l->fixed) + ":" +
                            std::to_string(l->segs[k].start) + ".." +
                            std::to_string(l->segs[k].end) + " ");
    std::sort(lines.begin(), lines.end());
    std::string got;
    for (const std::string &l : lines) got += l;
    EXPECT_EQ(got, c.lines);
    EXPECT_TRUE(schvtest::boxes().empty());
    int dotted = 0;
    for (SedNode *p = sed_fig.head; p; p = p->next)
      if (auto *g = static_cast<SedPoly *>(sed_objrec(p->object, SED_OBJ_POLY)))
        dotted += g->type == SED_POLY_DOTLINE && g->count == 2 && p != dots_;
    EXPECT_EQ(dotted, 0);
  }
}

TEST_F(GroupMove, BusTapSlidesAtACutPoint) {
  // R9's pin 1 on the bus at the tap D0 (100, 150 mm): moving R9 along the bus slides the tap
  // with it when "bustap_mode" is 1; otherwise the tap stays.
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    TearDown();
    SetUp();
    SedNode *r9 = sch::node(sch::named("R9", res_, mm(105), mm(150)));
    r9->flags |= SED_NODE_GROUP;
    sed_elem.bustapmode = mode;
    sed_ipar(SED_IP_ROUTING) = 1;
    sed_ipar(26) = 10;
    sed_ipar(28) = 1;
    sed_st().boundmode = 1;
    led_st().gridx = led_st().gridy = MM;
    placeclick(mm(105), mm(150));
    placeclick(mm(110), mm(150));
    ASSERT_EQ(sed_groupmove(0), 0) << vis_msgline.text;
    EXPECT_EQ(placements(), "L1@101,100 R1@100,100 R9@110,150 ");
    EXPECT_EQ(bustaps(), mode == 1 ? "D0@1050 D1@1020 " : "D0@1000 D1@1020 ");
  }
}

TEST_F(GroupMove, FailedReadsLeaveThePlanAsBefore) {
  // Each read of the file layer in turn fails: the move either ends done or leaves the plan as
  // it was (a failed read-back takes the command back), never half done.
  int done = 0, kept = 0;
  for (long k = 1; k < 200; ++k) {
    SCOPED_TRACE(k);
    TearDown();
    SetUp();
    r1_->flags |= SED_NODE_GROUP;
    placeclick(mm(100), mm(100));
    placeclick(mm(90), mm(100));
    ddb_setfaults(k, 0);
    sed_groupmove(0);
    const long fired = ddb_faultsfired();
    ddb_setfaults(0, 0);
    vis_clriactqueue();
    const std::string now = placements();
    EXPECT_TRUE(now == "L1@101,100 R1@90,100 " || now == "L1@101,100 R1@100,100 ") << now;
    (now == "L1@101,100 R1@100,100 " ? kept : done)++;
    if (!fired) break;
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(done, 0);
}

}  // namespace
