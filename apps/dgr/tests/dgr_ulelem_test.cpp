// dgr's element changing User Language functions in process on a small plan: new versions with
// the new index written back and the old one dead, the kinds each change fits, glued elements
// and the guard switch, group flags by mode, deletion by kind, segment deletion, the change guard
// while a command runs, and undo taking the changes back.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dgr_basefx.h"
#include "led_state.h"
#include "sch_fixture.h"
#include "sed_libcfg.h"
#include "sed_load.h"
#include "sed_rule.h"
#include "sed_setup.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_ul.h"
#include "sed_undoring.h"
#include "ul_tables.h"
#include "ule.h"
#include "uli_host.h"
#include "uli_test.h"
#include "ulsch.h"
#include "utl_text.h"

using namespace dgrbase;

namespace {

constexpr const char *kPlan =
    "plan p1\n  header 0 0 500 500\n"
    "  part R1 res 100 100\n  place 801 res 200 200\n  text hello 50 50\n"
    "  poly 1 10 10 30 10 30 30\n  wire 0 300 100 300\n  wire 100 300 200 300\nend\n";

// A cell: int, double or index.
UliCell icell(int v, int type = ULI_INT) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = static_cast<uint8_t>(type);
  c.ival = v;
  return c;
}
UliCell dcell(double v) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = ULI_DBL;
  c.real = v;
  return c;
}

class UlElem : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    ASSERT_EQ(sed_loadelem(design(std::string(kLibrary) + kPlan).c_str(), 800, "p1"), 0);
    ASSERT_EQ(sed_undoalloc(), 0);
    ASSERT_EQ(uli_init(0x80, nullptr), 0);
    ule_install();
    sed_ulinstall();
    ulsch_install();
  }
  void TearDown() override {
    uli_reset();
    ule_reset();
    BaseTest::TearDown();
  }
  // Calls the handler with args; the int result, the first argument afterwards in *first.
  int call(const char *name, std::vector<UliCell> args, int *first = nullptr) {
    UliTestProg p;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      uli_cellnorm(&*it);
      uli_pushval(p, &*it);
    }
    UliCell *res = uli_cellalloc();
    uli_err.code = 0;
    uli_gethandler(opk_findsysfunc(name))(p, res);
    if (first && uli_param(p, 1)) *first = uli_param(p, 1)->ival;
    const int rc = res->ival;
    uli_cellfree(&res);
    uli_stackfree(p);
    return rc;
  }
  // The object of the first live node of kind.
  static int first(int kind) {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (sed_obj(n->object)->kind == kind) return n->object;
    return -1;
  }
  static std::vector<int> live() {
    std::vector<int> v;
    for (SedNode *n = sed_fig.head; n; n = n->next) v.push_back(n->object);
    return v;
  }
  static int nodes() {
    int k = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next) k++;
    return k;
  }
};

TEST_F(UlElem, ChangesMakeNewVersionsOfTheKindsTheyFit) {
  struct Case {
    const char *fn;
    int kind;
    std::vector<UliCell> rest;
    int rc;
  } cases[] = {
      {"dgr_elemposchg", SED_OBJ_NAMEDPLACE, {dcell(0.01), dcell(0.02)}, 0},
      {"dgr_elemposchg", SED_OBJ_PLACE, {dcell(0.01), dcell(0.02)}, 0},
      {"dgr_elemposchg", SED_OBJ_TEXT, {dcell(0.01), dcell(0.02)}, 0},
      {"dgr_elemposchg", SED_OBJ_POLY, {dcell(0.01), dcell(0.02)}, 0},
      {"dgr_elemposchg", SED_OBJ_CONLINE, {dcell(0.01), dcell(0.02)}, -2},
      {"dgr_elemposchg", SED_OBJ_TEXT, {dcell(NAN), dcell(0.02)}, -1},
      {"dgr_elemangchg", SED_OBJ_NAMEDPLACE, {dcell(1.5707963267948966)}, 0},
      {"dgr_elemangchg", SED_OBJ_POLY, {dcell(1.0)}, -2},
      {"dgr_elemmirrchg", SED_OBJ_TEXT, {icell(1)}, 0},
      {"dgr_elemmirrchg", SED_OBJ_PLACE, {icell(2)}, -1},
      {"dgr_elemsizechg", SED_OBJ_TEXT, {dcell(0.00254)}, 0},
      {"dgr_elemsizechg", SED_OBJ_TEXT, {dcell(0.0)}, -1},
      {"dgr_elemsizechg", SED_OBJ_NAMEDPLACE, {dcell(0.00254)}, -2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fn) + " kind " + std::to_string(c.kind));
    const int old = first(c.kind);
    ASSERT_GE(old, 0);
    const int count = nodes();
    std::vector<UliCell> args = {icell(old, ULI_IDX)};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    int now = -7;
    EXPECT_EQ(call(c.fn, args, &now), c.rc);
    EXPECT_EQ(nodes(), count);
    if (c.rc != 0) {
      EXPECT_EQ(now, old);
      EXPECT_NE(ulsch_livenode(old), nullptr);
      continue;
    }
    EXPECT_NE(now, old);
    EXPECT_EQ(ulsch_livenode(old), nullptr) << "the old version is retired";
    ASSERT_NE(ulsch_livenode(now), nullptr);
  }
  // the values the records got
  const auto *t = static_cast<const SedText *>(sed_objrec(first(SED_OBJ_TEXT), SED_OBJ_TEXT));
  EXPECT_NEAR(t->x, 0.01 * ULI_TOUNITS, 1e-3);
  EXPECT_EQ(t->mirror, 1);
  EXPECT_NEAR(t->size, 1.0, 1e-6);  // 0.1 inch
  const auto *poly = static_cast<const SedPoly *>(sed_objrec(first(SED_OBJ_POLY), SED_OBJ_POLY));
  EXPECT_NEAR(poly->points[0].x, 0.01 * ULI_TOUNITS, 1e-3);
  EXPECT_NEAR(poly->points[1].x - poly->points[0].x, 20 * SED_CONUNIT, 1e-3);
  const auto *r1 =
      static_cast<const SedNamedPlace *>(sed_objrec(first(SED_OBJ_NAMEDPLACE), SED_OBJ_NAMEDPLACE));
  EXPECT_STREQ(r1->name, "R1");
  EXPECT_NEAR(r1->angle, 1.5707963, 1e-6);
}

TEST_F(UlElem, GluedElementsOnlyWithTheGuardOffAndNothingWhileACommandRuns) {
  SedNode *text = ulsch_livenode(first(SED_OBJ_TEXT));
  text->flags |= SED_NODE_GLUED;
  int idx = -1;
  EXPECT_EQ(call("dgr_elemposchg", {icell(text->object, ULI_IDX), dcell(0.0), dcell(0.0)}, &idx),
            -1);
  EXPECT_EQ(call("dgr_delelem", {icell(text->object, ULI_IDX)}), -1);
  EXPECT_EQ(call("vux_storepoint", {dcell(0), dcell(0), icell(101)}), 0);
  EXPECT_EQ(call("dgr_elemposchg", {icell(text->object, ULI_IDX), dcell(0.0), dcell(0.0)}, &idx),
            0);
  EXPECT_EQ(call("vux_storepoint", {dcell(0), dcell(0), icell(102)}), 0);
  led_st().cmdlevel = 1;
  led_st().cmdid = 300;
  EXPECT_EQ(call("dgr_elemangchg", {icell(first(SED_OBJ_PLACE), ULI_IDX), dcell(1.0)}), -1);
  EXPECT_EQ(call("dgr_delelem", {icell(first(SED_OBJ_POLY), ULI_IDX)}), -1);
  led_st().cmdlevel = 0;
}

TEST_F(UlElem, GroupFlagsByMode) {
  const int text = first(SED_OBJ_TEXT), line = first(SED_OBJ_CONLINE);
  struct Case {
    const char *fn;
    int idx, mode, rc;
    int check;  // the element whose group flag is checked
    bool flagged;
  } cases[] = {
      {"dgr_elemgrpchg", text, 1, 0, text, true},
      {"dgr_elemgrpchg", text, 1, 0, text, true},
      {"dgr_elemgrpchg", text, 2, 0, text, false},
      {"dgr_elemgrpchg", text, 6, 0, text, true},  // toggle, reported
      {"dgr_elemgrpchg", text, 3, 0, text, false},
      {"dgr_elemgrpchg", text, 7, -1, text, false},
      {"dgr_elemgrpchg", line, 5, 0, line, true},  // every segment
      {"dgr_conseggrpchg", 0, 0, 0, line, true},   // one segment still flagged
      {"dgr_conseggrpchg", 1, 0, 0, line, false},
      {"dgr_conseggrpchg", 1, 2, 0, line, true},
      {"dgr_conseggrpchg", 9, 1, -1, line, true},
      {"dgr_elemgrpchg", first(SED_OBJ_MACRO), 1, -1, text, false},  // no element
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fn) + " " + std::to_string(c.idx) + " mode " +
                 std::to_string(c.mode));
    EXPECT_EQ(call(c.fn, {icell(c.idx, ULI_IDX), icell(c.mode)}), c.rc);
    const SedNode *n = ulsch_livenode(c.check);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ((n->flags & SED_NODE_GROUP) != 0, c.flagged);
  }
}

// Deletions by kind and variant and of a segment, taken back whole by one undo step and made
// again by redo.
TEST_F(UlElem, DeletionByKindAndUndo) {
  sed_undocommit();  // the step the program's command opens
  const std::vector<int> before = live();
  struct Case {
    int kind, rc;
  } cases[] = {
      {SED_OBJ_CONLINE, -1}, {SED_OBJ_TEXT, 0},       {SED_OBJ_POLY, 0},
      {SED_OBJ_PLACE, 0},    {SED_OBJ_NAMEDPLACE, 0},
  };
  // in a design variant other than the base variant a symbol stays, other kinds go
  sed_elem.variant = 1;
  EXPECT_EQ(call("dgr_delelem", {icell(first(SED_OBJ_NAMEDPLACE), ULI_IDX)}), -1);
  sed_elem.variant = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    const int obj = first(c.kind);
    int idx = -7;
    EXPECT_EQ(call("dgr_delelem", {icell(obj, ULI_IDX)}, &idx), c.rc);
    EXPECT_EQ(idx, c.rc == 0 ? -1 : obj);
    EXPECT_EQ(ulsch_livenode(obj) == nullptr, c.rc == 0);
  }
  EXPECT_EQ(call("dgr_delelem", {icell(99999, ULI_IDX)}), -1);
  // a segment: the line loses it; a number past the last segment is refused
  EXPECT_EQ(call("dgr_delconseg", {icell(1, ULI_IDX)}), 0);
  SedNode *n = nullptr;
  EXPECT_NE(ulsch_segment(0, &n), nullptr);
  EXPECT_EQ(ulsch_segment(1, &n), nullptr);
  EXPECT_EQ(call("dgr_delconseg", {icell(5, ULI_IDX)}), -1);
  EXPECT_EQ(nodes(), 1);
  const std::vector<int> after = live();
  sed_undostep();
  EXPECT_EQ(live(), before);
  sed_redostep();
  EXPECT_EQ(live(), after);
}

// The parameter table programs read through VUXPARAM: 52 entries in their order, the text
// size in metres, the grid as a length, the current text, an entry of no type.
TEST_F(UlElem, ParameterTableOfTheIndexType) {
  sed_dpar(SED_DP_TEXTSIZE) = 1.5748031496;
  led_st().gridx = 37.795275590551185;
  sed_spar(SED_SP_TEXT) = "R9";
  auto member = [](int k, int m) {
    UliCell c;
    uli_celltemplate(&c);
    c.type = ULI_VOID;
    c.slab = -1;
    EXPECT_EQ(uli_idxhooks.loadiv(0, k, m, &c), 0);
    std::string v = c.type == ULI_DBL   ? std::to_string(c.real)
                    : c.type == ULI_STR ? std::string(uli_cellstr(&c))
                                        : std::to_string(c.ival);
    uli_cellclear(&c);
    return v;
  };
  int count = 0, k = -1;
  while (uli_idxhooks.getidx(0, k, &k) == 0 && k >= 0) count++;
  EXPECT_EQ(count, 52);
  struct Case {
    int k, m;
    const char *want;
  } cases[] = {
      {0, 0, "2000"},  {0, 2, "0.001000"}, {16, 0, "2011"}, {16, 1, "2"},  {16, 2, "0.004000"},
      {32, 0, "2022"}, {32, 1, "4"},       {32, 4, "R9"},   {14, 1, "-1"}, {51, 0, "2037"},
  };
  for (const Case &c : cases) EXPECT_EQ(member(c.k, c.m), c.want) << c.k << " " << c.m;
}

// ---- Placements (dgr_storepart, dgr_storelabel) ------------------------------------------

// A plan with a symbol r2 on a wire, a symbol r3, and a part list entry of r9 on another plan.
constexpr const char *kPlacePlan =
    "plan p2\n  header 0 0 500 500\n  part r2 res 100 100\n  wire 0 100 100 100\n"
    "  part r3 res 300 300\nend\n";

UliCell scell(const char *text) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = ULI_STR;
  c.ptr = const_cast<char *>(text);
  return c;
}

class UlPlace : public UlElem {
 protected:
  void SetUp() override {
    UlElem::SetUp();
    file_ = design(std::string(kPlan) + kPlacePlan, "p.ddb");
    ASSERT_EQ(schfix::write(file_, {{850, "r9", schfix::partlist("other")}}), 0);
    ASSERT_EQ(sed_loadelem(file_.c_str(), 800, "p2"), 0);
  }
  // dgr_storepart (name, macro, x, y in metres, angle, mode); the name argument afterwards.
  int storepart(const char *name, const char *macro, double x, double y, int mode = 0,
                std::string *after = nullptr) {
    UliTestProg p;
    std::vector<UliCell> args = {scell(name), scell(macro), dcell(x),
                                 dcell(y),    dcell(0),     icell(mode)};
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      uli_cellnorm(&*it);
      uli_pushval(p, &*it);
    }
    UliCell *res = uli_cellalloc();
    uli_gethandler(opk_findsysfunc("dgr_storepart"))(p, res);
    if (after) *after = static_cast<const char *>(uli_param(p, 1)->ptr);
    const int rc = res->ival;
    uli_cellfree(&res);
    uli_stackfree(p);
    return rc;
  }
  int storelabel(const char *name, int type, double x, double y) {
    return call("dgr_storelabel",
                {scell(name), icell(type), dcell(x), dcell(y), dcell(0), icell(0)});
  }
  static SedNode *symbol(const char *name) {
    SedNode *n = nullptr;
    return sed_findsymbol(name, &n) ? n : nullptr;
  }
  std::string file_;
};

// A replacement takes the old symbol's flags and rules; a glued symbol only with the guard off;
// a name on another plan's part list or a placed one without a blank is a conflict.
TEST_F(UlPlace, ReplacementCarriesFlagsAndRulesAndRespectsGluedSymbols) {
  SedNode *r2 = symbol("r2");
  ASSERT_NE(r2, nullptr);
  ASSERT_EQ(sed_setruleint(SED_ROBJ_FIG, r2->rule, r2, "weight", 7, -1), 0);
  r2->flags |= SED_NODE_GLUED | SED_NODE_GROUP;
  EXPECT_EQ(storepart(" r2", "res", 0.01, 0.02), -5) << "glued";
  EXPECT_EQ(symbol("r2"), r2);
  EXPECT_EQ(call("vux_storepoint", {dcell(0), dcell(0), icell(101)}), 0);
  EXPECT_EQ(storepart(" r2", "res", 0.01, 0.02), 0);
  EXPECT_EQ(call("vux_storepoint", {dcell(0), dcell(0), icell(102)}), 0);
  SedNode *now = symbol("r2");
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, r2);
  // (the glued flag itself comes from the rules, which carry none here)
  EXPECT_NE(now->flags & SED_NODE_GROUP, 0);
  EXPECT_EQ(sed_ruleintobj(SED_ROBJ_FIG, now->rule, "weight", 0, 100), 7);
  const auto *p = static_cast<const SedNamedPlace *>(sed_objrec(now->object, SED_OBJ_NAMEDPLACE));
  EXPECT_NEAR(p->y, 0.02 * ULI_TOUNITS, 1e-3);
  EXPECT_EQ(storepart("r3", "res", 0.01, 0.02), -5) << "placed, no blank";
  EXPECT_EQ(storepart("r9", "res", 0.01, 0.02), -5) << "on another plan";
  EXPECT_EQ(symbol("r9"), nullptr);
  // a part list that cannot be read refuses a new name
  std::filesystem::rename(file_, file_ + ".away");
  EXPECT_EQ(storepart("r8", "res", 0.01, 0.02), -1);
  std::filesystem::rename(file_ + ".away", file_);
  EXPECT_EQ(symbol("r8"), nullptr);
}

// The element that dgr_delelem deleted with the replacement switch on is forgotten once undo
// brought it back: the label placed next makes no connection follow it, and clears the switch.
TEST_F(UlPlace, ReplacementForgetsAnElementThatUndoBroughtBack) {
  utl_copyname(sed_st().labelmacro, "lab");
  sed_ipar(SED_IP_ROUTING) = 1;
  sed_ipar(11) = 1;
  sed_undocommit();
  SedNode *r2 = symbol("r2");
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(call("dgr_delelem", {icell(r2->object, ULI_IDX)}), 0);
  EXPECT_EQ(sed_st().repldeleted, r2->object);
  sed_undostep();
  ASSERT_NE(symbol("r2"), nullptr);
  const std::vector<int> before = live();
  EXPECT_EQ(storelabel("n2", 0, 0.005, 0.02), 0);
  const std::vector<int> after = live();
  EXPECT_EQ(after.size(), before.size() + 1);
  for (int obj : before) EXPECT_NE(std::find(after.begin(), after.end(), obj), after.end()) << obj;
  EXPECT_EQ(sed_ipar(11), 0);
  EXPECT_EQ(sed_st().repldeleted, -1);
}

// The element classes: markers in a symbol (named) and a label ("#"), nothing in a marker;
// module ports not on the top block.
TEST_F(UlPlace, ElementClassesAndTopLevelPorts) {
  EXPECT_EQ(storelabel("clk", 1, 0.01, 0.01), -1) << "top block";
  EXPECT_EQ(storelabel("clk", 0, 0.01, 0.01), -3) << "no label macro \"standard\"";
  utl_copyname(sed_st().labelmacro, "lab");
  EXPECT_EQ(storelabel("clk", 0, 0.01, 0.01), 0);
  struct Case {
    int cls;
    const char *elem, *name;
    int rc;
    const char *placed;
  } cases[] = {
      {801, "res", "p3", 0, "p3"}, {801, "res", "", -2, nullptr},  {801, "res", "a?", -2, nullptr},
      {803, "lab", "x", 0, "#"},   {802, "pin", "x", -1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.elem) + " '" + c.name + "'");
    ASSERT_EQ(sed_loadelem(file_.c_str(), c.cls, c.elem), 0);
    const int count = nodes();
    EXPECT_EQ(storepart(c.name, "pin", 0.001, 0.001), c.rc);
    EXPECT_EQ(nodes(), count + (c.rc == 0 ? 1 : 0));
    if (c.placed) {
      const auto *p = static_cast<const SedNamedPlace *>(
          sed_objrec(sed_fig.lastnamed->object, SED_OBJ_NAMEDPLACE));
      EXPECT_STREQ(p->name, c.placed);
    }
  }
}

// Redraws suppressed (dgr's common integer 2, which the program's host table reaches): the
// drawing function refuses, changes still happen.
TEST_F(UlPlace, RedrawSuppressionAndTheLibraryNames) {
  const int r3 = symbol("r3")->object;
  EXPECT_EQ(call("dgr_drawelem", {icell(r3, ULI_IDX), icell(2)}), 0);
  sed_st().noredraw = 1;
  EXPECT_EQ(call("dgr_drawelem", {icell(r3, ULI_IDX), icell(2)}), -1);
  int now = r3;
  EXPECT_EQ(call("dgr_elemposchg", {icell(r3, ULI_IDX), dcell(0.02), dcell(0.02)}, &now), 0);
  EXPECT_NE(now, r3);
  sed_st().noredraw = 0;
  EXPECT_EQ(call("dgr_drawelem", {icell(now, ULI_IDX), icell(2)}), 0);
  // the setup's libraries in entered file name form
  utl_copytext(sed_setup.library, "sym");
  utl_copytext(sed_setup.loglibrary, "logic lib");
  sed_libname();
  for (const auto &[fn, want] :
       {std::pair{"dgr_deflibname", "sym.ddb"}, {"dgr_defloglname", "logic lib.ddb"}}) {
    UliTestProg p;
    UliCell *res = uli_cellalloc();
    uli_gethandler(opk_findsysfunc(fn))(p, res);
    EXPECT_STREQ(static_cast<const char *>(res->ptr), want) << fn;
    uli_cellfree(&res);
  }
  sed_setupdefaults();
}

}  // namespace
