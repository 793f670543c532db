// Copy-on-change of placed symbols and texts, the rule id renumbering of copies, the attribute
// name list, and the cancel of a command (the plan and its changed flag as before).
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "dgr_basefx.h"
#include "rul_rules.h"
#include "sed_abort.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_load.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "sed_undoring.h"
#include "utl_path.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_namelist.h"

using namespace dgrbase;

namespace {

// A symbol "vsym" with the attribute texts "$val" and "$pltdatede", placed twice, and a text.
constexpr const char *kPlan =
    "symbol vsym\n  header -2 -2 22 2\n  pin 1 0 0\n  text \"$val\" 0 5\n"
    "  text \"$pltdatede\" 0 8\n  text \"$part\" 0 11\nend\n"
    "plan p1\n  header 0 0 500 500\n"
    "  part s1 vsym 100 100\n  part s2 vsym 200 100\n  text hello 50 50\nend\n";

class AttrChange : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    ASSERT_EQ(sed_loadelem(design(kPlan).c_str(), 800, "p1"), 0);
    ASSERT_EQ(sed_undoalloc(), 0);
    sed_elem.variant = 0;
    sed_copystamp()[0] = 0;
  }
  void TearDown() override {
    sed_elem.variant = 0;
    sed_copystamp()[0] = 0;
    vis_nameclr();
    BaseTest::TearDown();
  }
  static SedNode *symbol(const char *name) {
    SedNode *n = nullptr;
    return sed_findsymbol(name, &n) ? n : nullptr;
  }
  static std::string value(const char *sym, const char *attr) {
    SedNode *n = symbol(sym);
    const char *v = nullptr;
    if (!n || sed_getattr(n->object, attr, &v) != 0 || !v) return "-";
    return v;
  }
  static SedNode *textnode() {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (sed_objrec(n->object, SED_OBJ_TEXT)) return n;
    return nullptr;
  }
  // The live plan: kind, name or text, attribute values of each figure.
  static std::string plan() {
    std::ostringstream o;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      o << sed_obj(n->object)->kind;
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE))) {
        o << " " << p->name;
        for (int a = sed_obj(n->object)->first; a >= 0; a = sed_obj(a)->next)
          if (auto *v = static_cast<SedAttrVal *>(sed_objrec(a, SED_OBJ_ATTRVAL)))
            o << " " << sed_attrvalname(a) << "=" << v->value;
      }
      if (auto *t = static_cast<SedText *>(sed_objrec(n->object, SED_OBJ_TEXT)))
        o << " " << t->text;
      o << "\n";
    }
    return o.str();
  }
};

TEST_F(AttrChange, SetAttributeMakesANewVersion) {
  SedNode *old = symbol("s1"), *n = nullptr;
  ASSERT_NE(old, nullptr);
  // Removing an attribute the symbol does not carry changes nothing.
  const std::string before = plan();
  EXPECT_EQ(sed_setattr(old, "$val", SED_ATTRREMOVE, &n, 1, 3), 0);
  EXPECT_EQ(sed_setattr(old, "$nosuch", SED_ATTRREMOVE, &n, 1, 3), 0);
  EXPECT_EQ(plan(), before);
  // A value, then a second one: each a new node, the old one retired.
  ASSERT_EQ(sed_setattr(old, "$val", "10k", &n, 1, 3), 1);
  EXPECT_NE(n, old);
  EXPECT_EQ(sed_nodevisible(old), 0);
  EXPECT_EQ(symbol("s1"), n);
  EXPECT_EQ(value("s1", "$val"), "10k");
  EXPECT_EQ(value("s2", "$val"), "-");
  SedNode *n2 = nullptr;
  ASSERT_EQ(sed_setattr(n, "$val", "22k", &n2, 1, 3), 1);
  EXPECT_EQ(value("s1", "$val"), "22k");
  // The value is cut to 200 bytes.
  ASSERT_EQ(sed_setattr(symbol("s1"), "$val", std::string(250, 'v').c_str(), &n, 1, 3), 1);
  EXPECT_EQ(value("s1", "$val"), std::string(200, 'v'));
  // The removal value removes it.
  ASSERT_EQ(sed_setattr(symbol("s1"), "$val", SED_ATTRREMOVE, &n, 1, 3), 1);
  EXPECT_EQ(value("s1", "$val"), "-");
  // A text is no placed symbol.
  EXPECT_EQ(sed_setattr(textnode(), "$val", "1", &n, 1, 3), 0);
}

TEST_F(AttrChange, VariantValueKeepsTheBaseValue) {
  SedNode *n = nullptr;
  ASSERT_EQ(sed_setattr(symbol("s1"), "$val", "base", &n, 1, 3), 1);
  sed_elem.variant = 1;
  ASSERT_EQ(sed_setattr(symbol("s1"), "$val", "v1", &n, 0, 3), 1);
  EXPECT_EQ(value("s1", "$val"), "v1");
  sed_elem.variant = 0;
  EXPECT_EQ(value("s1", "$val"), "base");
  // A name too long for its variant form has none: nothing to do.
  sed_elem.variant = 1;
  EXPECT_EQ(sed_setattr(symbol("s1"), ("$" + std::string(39, 'a')).c_str(), "x", &n, 0, 3), 0);
}

TEST_F(AttrChange, SetTextKeepsTheHead) {
  SedNode *old = textnode();
  ASSERT_NE(old, nullptr);
  const SedText before = *static_cast<SedText *>(sed_objrec(old->object, SED_OBJ_TEXT));
  ASSERT_EQ(sed_settext(old, "world"), 0);
  SedNode *n = textnode();
  ASSERT_NE(n, old);
  const auto *t = static_cast<SedText *>(sed_objrec(n->object, SED_OBJ_TEXT));
  EXPECT_STREQ(t->text, "world");
  EXPECT_EQ(t->x, before.x);
  EXPECT_EQ(t->size, before.size);
  EXPECT_EQ(sed_settext(symbol("s1"), "x"), 0);  // no text: nothing
}

TEST_F(AttrChange, RenumberedIdsOfOneCopy) {
  // Three texts share "mtextid" A, a fourth carries B.
  std::vector<SedNode *> texts;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(sed_settext(textnode(), ("t" + std::to_string(i)).c_str()), 0);
    texts.push_back(textnode());
    ASSERT_EQ(sed_setrulestr(SED_ROBJ_FIG, texts.back()->rule, texts.back(), "mtextid",
                             i < 3 ? "A" : "B", ""),
              0);
  }
  std::strcpy(sed_copystamp(), "20261216010203");
  vis_nameclr();
  for (SedNode *t : {texts[0], texts[3], texts[1], texts[2]}) ASSERT_EQ(sed_renumberids(t), 0);
  for (int i = 0; i < 4; ++i) {
    const char *v = sed_rulestr(SED_ROBJ_FIG, texts[i]->rule, "mtextid");
    EXPECT_STREQ(v ? v : "-", i < 3 ? "20261216010203_0" : "20261216010203_1") << i;
  }
}

TEST_F(AttrChange, AttributeNames) {
  SedNode *n = nullptr;
  ASSERT_EQ(sed_setattr(symbol("s1"), "$val", "1", &n, 1, 3), 1);
  sed_elem.variant = 2;
  ASSERT_EQ(sed_setattr(symbol("s1"), "$val", "2", &n, 0, 3), 1);
  sed_elem.variant = 0;
  // The macro's texts: "$val", "$part" ("$pltdatede" is a placeholder), sorted.
  const int macro = sed_objmacro(symbol("s1")->object);
  ASSERT_EQ(sed_attrnames(sed_obj(macro)->next), 2);
  EXPECT_EQ(sed_attrnamelist()[0], "$part");
  EXPECT_EQ(sed_attrnamelist()[1], "$val");
  // From the placement: its values (the variant form left out), then on through its macro.
  ASSERT_EQ(sed_attrnames(sed_obj(symbol("s1")->object)->first), 2);
  EXPECT_EQ(sed_attrnamelist()[0], "$part");
  EXPECT_EQ(sed_attrnamelist()[1], "$val");
  // A chain with a value only.
  ASSERT_EQ(sed_setattr(symbol("s2"), "$other", "1", &n, 1, 3), 1);
  const int val = sed_obj(symbol("s2")->object)->first;
  const int next = sed_obj(val)->next;
  sed_obj(val)->next = -1;
  EXPECT_EQ(sed_attrnames(val), 1);
  EXPECT_EQ(sed_attrnamelist()[0], "$other");
  sed_obj(val)->next = next;
}

TEST_F(AttrChange, CancelRestoresPlanAndChangedFlag) {
  for (int startmod : {0, 1}) {
    sed_elem.modified = startmod;
    sed_cmdbegin();
    const std::string before = plan();
    SedNode *n = nullptr;
    ASSERT_EQ(sed_setattr(symbol("s1"), "$val", "x", &n, 1, 3), 1);
    ASSERT_EQ(sed_settext(textnode(), "changed"), 0);
    ASSERT_NE(plan(), before);
    vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "left over", 0, 0, 0);
    sed_st().cancelled = 0;
    EXPECT_EQ(sed_abortcmd(), 0);
    EXPECT_EQ(plan(), before);
    EXPECT_EQ(sed_elem.modified, startmod);
    EXPECT_EQ(sed_st().cancelled, 1);
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

}  // namespace

namespace {

// Tag symbols "tagsym" (rules "tag_tagsym": pin t sets "$val" to 10k) and "tagnone" (no rule
// set): tag1 points at tag2, tag2 at s1, tagx at s2.
constexpr const char *kTagPlan =
    "symbol vsym\n  header -2 -2 22 2\n  pin 1 0 0\n  text \"$val\" 0 5\nend\n"
    "symbol tagsym\n  header -2 -2 2 2\n  mode 1\n  pin t 0 0\n  text \"$val\" 0 5\nend\n"
    "symbol tagnone\n  header -2 -2 2 2\n  mode 1\n  pin t 0 0\nend\n"
    "plan p1\n  header 0 0 500 500\n  part s1 vsym 100 100\n  part s2 vsym 200 100\n"
    "  part tag1 tagsym 300 100\n  part tag2 tagsym 300 200\n  part tagx tagnone 300 300\nend\n";

class TagEval : public AttrChange {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    const std::string f = design(kTagPlan);
    ASSERT_EQ(
        rul_compile(f.c_str(), nullptr,
                    "rule tag_tagsym { subject dgr_rules { pin_t := (\"$val\", \"10k\"); } }\n", "",
                    nullptr),
        0);
    // A rule library without any "tag_" set.
    const std::string lib = path("vrules.vdb");
    ASSERT_EQ(rul_compile(lib.c_str(), nullptr, "rule other { subject dgr_rules { x := 1; } }\n",
                          "", nullptr),
              0);
    setenv("VUX_RULELIB", lib.c_str(), 1);
    utl_pathreset();
    ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
    ASSERT_EQ(sed_undoalloc(), 0);
    link("tag1", "tag2");
    link("tag2", "s1");
    link("tagx", "s2");
  }
  void TearDown() override {
    unsetenv("VUX_RULELIB");
    utl_pathreset();
    AttrChange::TearDown();
  }
  // A symbol tag from pin T of the placed tag symbol tag to target.
  static void link(const char *tag, const char *target) {
    SedNode *n = symbol(tag);
    ASSERT_NE(n, nullptr);
    const int pin = sed_placepin(n->object, "t");
    ASSERT_GE(pin, 0);
    static_cast<SedNamedPlace *>(sed_objrec(pin, SED_OBJ_NAMEDPLACE))->tagtype = SED_TAG_SYMBOL;
    const int t = sed_tagnew(pin, SED_TAG_SYMBOL, target, "", n);
    ASSERT_GE(t, 0);
    sed_obj(t)->next = sed_obj(n->object)->first;
    sed_obj(n->object)->first = t;
  }
};

TEST_F(TagEval, ChainsOfTagSymbolsEnd) {
  ASSERT_EQ(sed_evaltags(1), 0) << vis_msgline.text << " " << rul_errcode();
  // tag1 set tag2's value, tag2 (evaluated after its new version) set s1's.
  EXPECT_EQ(value("tag2", "$val"), "10k");
  EXPECT_EQ(value("s1", "$val"), "10k");
  // The missing rule set "tag_tagnone": evaluated, nothing changed.
  EXPECT_EQ(value("s2", "$val"), "-");
  EXPECT_TRUE(symbol("tagx")->flags & SED_NODE_MARK2);
  EXPECT_EQ(symbol("tagx")->rule, -1);
  EXPECT_EQ(sed_tagpending(), 0);
  // Nothing pending: a second run without all changes nothing.
  const std::string before = plan();
  ASSERT_EQ(sed_evaltags(0), 0);
  EXPECT_EQ(plan(), before);
}

}  // namespace
