// The interactive group placement on a group saved from the fixture plan: the rotate entries
// and their prompt, the free and the quarter-turn angle entry, mirror, renaming and the signal
// routing entries, the accepted position, a cancel that frees the temporary placement and the
// macro, and a group that cannot be loaded.
#include <cmath>
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sed_elemio.h"
#include "sed_group.h"
#include "sed_st.h"
#include "vis_msgline.h"

using namespace dgrtest;

namespace {

constexpr char kPrompt[] = "Neue Position fuer die Gruppe setzen!";

class GroupPlace : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({}, true);
    r1_->flags |= SED_NODE_GROUP;
    file_ = path("g.ddb");
    ASSERT_EQ(sed_writeelem(file_.c_str(), "$group$", 1, mm(100), mm(100)), 0) << ddb_error.code;
    r1_->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
    sed_grpplace().refx = mm(100);
    sed_grpplace().refy = mm(100);
  }
  static bool shown(const std::string &text) {
    for (int i = 0; i < vis_msgline.count; ++i)
      if (text == vis_msgline.hist[i]) return true;
    return false;
  }
  // Live macros named "$group$".
  static int groupmacros() {
    int n = 0;
    for (int i = 0; i < sed_tab.rows.count; ++i)
      if (auto *m = static_cast<SedMacro *>(sed_objrec(i, SED_OBJ_MACRO)))
        n += std::string(m->name) == "$group$";
    return n;
  }
  std::string file_;
};

TEST_F(GroupPlace, EntriesSetAngleMirrorNamesAndRouting) {
  const struct {
    const char *what;
    std::vector<int> entries;  // popup 116 entries; -k: popup 121 entry k; 100: typed "100"
    int freeangle;
    double degrees;
    int mirror, namemode;
  } cases[] = {
      {"right once", {5}, 0, 270, 0, 1},
      {"right twice", {5, 5}, 0, 180, 0, 1},
      {"right three times", {5, 5, 5}, 0, 90, 0, 1},
      {"right four times", {5, 5, 5, 5}, 0, 0, 0, 1},
      {"left", {4}, 0, 90, 0, 1},
      {"free 100 then left", {6, 100, 4}, 1, 180, 0, 1},
      {"free 100", {6, 100}, 1, 100, 0, 1},
      {"quarter 180", {6, -3}, 0, 180, 0, 1},
      {"no change", {4, 6, -0}, 0, 90, 0, 1},
      {"mirror on", {8}, 0, 0, 1, 1},
      {"mirror on and off", {8, 7}, 0, 0, 0, 1},
      {"rename", {9, 1}, 0, 0, 0, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    vis_msgreset();
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const int e = c.entries[i];
      if (e == 100) {
        placetext("100");
      } else if (e <= 0 && i > 0 && c.entries[i - 1] == 6) {
        ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, -e, 0, 0x10), 0);
      } else {
        placeentry(e);
      }
    }
    placeclick(mm(150), mm(120));
    ASSERT_EQ(sed_placegroup(kPrompt, 0, c.freeangle, file_.c_str(), SED_CLASS_PLAN, "$group$"), 0);
    const SedGroupPlace &g = sed_grpplace();
    EXPECT_NEAR(g.angle * 180 / M_PI, c.degrees, 1e-6);
    EXPECT_EQ(g.mirror, c.mirror);
    EXPECT_EQ(g.namemode, c.namemode);
    EXPECT_NEAR(g.x, mm(150), 1e-3);
    EXPECT_NEAR(g.y, mm(120), 1e-3);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(groupmacros(), 0);
    EXPECT_STREQ(vis_msgline.text, "");
  }
  // The prompt after a turn names the angle first.
  vis_msgreset();
  placeentry(5);
  placeclick(mm(150), mm(120));
  ASSERT_EQ(sed_placegroup(kPrompt, 0, 0, file_.c_str(), SED_CLASS_PLAN, "$group$"), 0);
  EXPECT_TRUE(shown(kPrompt));
  EXPECT_TRUE(shown(std::string("Winkel 270 Grad. / ") + kPrompt));
}

TEST_F(GroupPlace, SignalRoutingEntries) {
  const struct {
    int before, entry, after;
  } cases[] = {{0, 11, 3}, {1, 10, 2}, {3, 10, 0}, {2, 11, 1}, {0, 10, 0}, {1, 11, 1}, {5, 10, 6}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " entry " + std::to_string(c.entry));
    sed_ipar(SED_IP_ROUTING) = c.before;
    placeentry(c.entry);
    placeclick(mm(150), mm(120));
    ASSERT_EQ(sed_placegroup(kPrompt, 0, 0, file_.c_str(), SED_CLASS_PLAN, "$group$"), 0);
    EXPECT_EQ(sed_ipar(SED_IP_ROUTING), c.after);
  }
}

TEST_F(GroupPlace, CancelAndMissingGroup) {
  sed_inputst().anglefree = 0;
  sed_ipar(SED_IP_ANGLEREL) = 1;
  placeentry(5);
  placeentry(12);
  EXPECT_EQ(sed_placegroup(kPrompt, 0, 0, file_.c_str(), SED_CLASS_PLAN, "$group$"), -1);
  EXPECT_EQ(groupmacros(), 0);
  EXPECT_EQ(sed_inputst().anglefree, 0);  // the release state restored
  EXPECT_EQ(vis_iactcount(), 0);
  // A group that is not in the file: the database error, nothing changed.
  EXPECT_EQ(sed_placegroup(kPrompt, 0, 0, file_.c_str(), SED_CLASS_PLAN, "none"), -1);
  EXPECT_EQ(groupmacros(), 0);
}

}  // namespace
