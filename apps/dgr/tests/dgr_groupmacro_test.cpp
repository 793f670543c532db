// The macro change of the group (command 708) on the fixture plan: symbols with an anchored
// member skipped unless anchored elements may be edited, labels (a label named like its macro
// keeps it), bus tap labels (only the taps on marked segments), the undo step taking it back.
#include <algorithm>
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sed_abort.h"
#include "sed_con.h"
#include "sed_group.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_table.h"
#include "vis_msgline.h"

using namespace dgrtest;

namespace {

// A popup answer.
void menu(int e) { ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0); }

class GroupMacro : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({130});
    // The design file: a symbol "cap", labels "lab2" and "tap2".
    std::vector<schfix::Elem> elems;
    std::string err;
    ASSERT_EQ(sch_readfixdesc("font standard\nmarker pin\n  header -2 -2 2 2\n"
                              "  contact -2 -2 2 2\nend\n"
                              "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n"
                              "label lab2\n  pin \"#\" 0 0\nend\n"
                              "label tap2\n  pin \"#\" 20 0\nend\n",
                              &elems, &err),
              0)
        << err;
    const std::string f = path("macros.ddb");
    ASSERT_EQ(schfix::write(f, elems), 0);
    utl_copypath(sed_elem.file, f.c_str());
    // R2 anchored beside R1, a label named like its macro, a second bus segment with a tap.
    r2_ = sch::node(sch::named("R2", res_, mm(150), mm(100)));
    r2_->flags |= SED_NODE_GLUED;
    same_ = sch::node(sch::named("lab", lab_, mm(160), mm(100)));
    SedNode *out = nullptr;
    ASSERT_EQ(sed_addconseg(1400, 1500, 1600, 1500, -1, 1, &out, nullptr), 0);
    bus_ = out;
    const int t0 = sch::bustap("D0", 1000, 0, tapmac_), t1 = sch::bustap("D1", 1020, 0, tapmac_),
              t2 = sch::bustap("D2", 1500, 1, tapmac_);
    sed_obj(t0)->next = t1;
    sed_obj(t1)->next = t2;
    sed_obj(bus_->object)->first = t0;
    ASSERT_EQ(static_cast<SedConLine *>(sed_objrec(bus_->object, SED_OBJ_CONLINE))->count, 2);
  }
  static const char *macroname(int macro) {
    const auto *m = static_cast<SedMacro *>(sed_objrec(macro, SED_OBJ_MACRO));
    return m ? m->name : "-";
  }
  // Named placements and bus taps as "name:macro", sorted by name.
  static std::string macros() {
    std::vector<std::string> v;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)))
        v.push_back(std::string(p->name) + ":" + macroname(sed_objmacro(n->object)) + " ");
      if (sed_objrec(n->object, SED_OBJ_CONLINE))
        for (int t = sed_obj(n->object)->first; t >= 0; t = sed_obj(t)->next)
          if (auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP)))
            v.push_back(std::string(tap->name) + ":" + macroname(sed_obj(t)->first) + " ");
    }
    std::sort(v.begin(), v.end());
    std::string s;
    for (const std::string &e : v) s += e;
    return s;
  }
  SedNode *r2_ = nullptr, *same_ = nullptr;
};

TEST_F(GroupMacro, ChangesTheMarkedPlacementsOfTheClass) {
  const std::string before = "D0:tap D1:tap D2:tap L1:lab R1:res R2:res lab:lab ";
  ASSERT_EQ(macros(), before);
  const struct {
    int entry;  // popup 130: 0 symbol, 1 label, 2 bus tap label
    const char *macro;
    int anchored;  // anchored elements may be edited
    const char *want;
  } cases[] = {
      {0, "cap", 0, "D0:tap D1:tap D2:tap L1:lab R1:cap R2:res lab:lab "},
      {0, "cap", 1, "D0:tap D1:tap D2:tap L1:lab R1:cap R2:cap lab:lab "},
      {1, "lab2", 0, "D0:tap D1:tap D2:tap L1:lab2 R1:res R2:res lab:lab "},
      {2, "tap2", 0, "D0:tap2 D1:tap2 D2:tap L1:tap2 R1:res R2:res lab:lab "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.macro + std::to_string(c.anchored));
    // Every placement and the bus's first segment are the group.
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      if (sed_objrec(n->object, SED_OBJ_NAMEDPLACE)) n->flags |= SED_NODE_GROUP;
      if (auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
          l && l->segs[0].bus) {
        l->segs[0].flags |= SED_SEG_GROUP;
        n->flags |= SED_NODE_GROUP;
      }
    }
    sed_st().editanchored = c.anchored;
    ASSERT_NO_FATAL_FAILURE(menu(c.entry));
    ASSERT_NO_FATAL_FAILURE(placetext(c.macro));
    ASSERT_EQ(sed_grpmacro(), 0) << vis_msgline.text;
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(macros(), c.want);
    EXPECT_EQ(sed_spar(SED_SP_LASTMACRO), c.macro);
    // The changed placements stay in the group.
    EXPECT_EQ(sed_grpsize(), 5);
    ASSERT_EQ(sed_abortcmd(), 0);
    EXPECT_EQ(macros(), before);
  }
}

TEST_F(GroupMacro, NewLineVersionsSurviveTheObjectCleanUp) {
  // A bus tap slid along its bus and a tap macro change each make a new version of the bus line;
  // the object clean-up keeps it (its node holds the one reference).
  sed_elem.bustapmode = 1;
  ASSERT_EQ(sed_bustapedit(1000, 1500, 1100, 1500, 1, 0, "D0"), 1);
  sed_objgc();
  EXPECT_EQ(bustaps(), "D0@1100 D1@1020 D2@1500 ");
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
        l && l->segs[0].bus) {
      l->segs[1].flags |= SED_SEG_GROUP;
      n->flags |= SED_NODE_GROUP;
    }
  menu(2);
  placetext("tap2");
  ASSERT_EQ(sed_grpmacro(), 0) << vis_msgline.text;
  sed_objgc();
  EXPECT_EQ(macros(), "D0:tap D1:tap D2:tap2 L1:lab R1:res R2:res lab:lab ");
}

TEST_F(GroupMacro, RefusedOnAnotherClassAndCancelled) {
  r1_->flags |= SED_NODE_GROUP;
  menu(3);  // "%&Abbruch"
  EXPECT_EQ(sed_grpmacro(), 0);
  EXPECT_EQ(macros(), "D0:tap D1:tap D2:tap L1:lab R1:res R2:res lab:lab ");
  sed_elem.cls = SED_CLASS_MARKER;
  EXPECT_EQ(sed_grpmacro(), -1);
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace
