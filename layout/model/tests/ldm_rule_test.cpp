// Rule binding (kept error, attribute callback) and rule attributes (setting assignments and
// the predicates applied to items, plan and layer stack).
#include <cmath>
#include <cstring>

#include "ldm_testutil.h"

using ldmtok::Toks;

namespace {

// Feeds rule assignments in as texts such as :pcb_rules:glued=1; or as a compiled rule named by an
// element, then looks at where their values arrive: in records, nodes, the plan fields and the
// layer stack of ldm_elem. Errors take a separate path, from the current rule error into a kept
// one and back. All of this is global state, so SetUp clears the data and sets class 100 before
// each test.
class RuleTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
  }
  // init fills the record before ldm_newentry enters it, so the entry starts out with its fields
  // set; the result is the entry's index.
  template <class T>
  static int newentry(int typ, const std::function<void(T *)> &init = nullptr) {
    auto *r = static_cast<T *>(ldm_allocrec(1, sizeof(T), sizeof(LdmPoint)));
    if (init) init(r);
    return ldm_newentry(r, typ);
  }
  static std::vector<std::string> names(int cls, int obj) {
    const char **list = nullptr;
    int count = 0;
    if (rul_getrulenames(cls, obj, &list, &count) != 0) return {};
    std::vector<std::string> out(list, list + count);
    rul_free(list);
    return out;
  }
};

TEST_F(RuleTest, FirstErrorIsKeptAndLackOfMemoryReplacesIt) {
  EXPECT_EQ(ldm_restrulerr(), 0);  // nothing kept: nothing changes
  rul_seterror(RUL_ERR_MISSING, 0, "first");
  ldm_saverulerr();
  rul_seterror(RUL_ERR_VARTYPE, 0, "second");
  ldm_saverulerr();
  // The current error is cleared so that what is read after ldm_restrulerr can come from the kept
  // one alone. Restoring also empties the store, which is why the second call gives 0.
  rul_seterror(0, 0, nullptr);
  EXPECT_EQ(ldm_restrulerr(), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_MISSING);
  EXPECT_STREQ(rul_errname(), "first");
  EXPECT_EQ(ldm_restrulerr(), 0);

  rul_seterror(RUL_ERR_FORMAT, 77, nullptr);
  ldm_saverulerr();
  rul_seterror(RUL_ERR_NOMEM, 0, nullptr);
  ldm_saverulerr();
  rul_seterror(0, 0, nullptr);
  EXPECT_EQ(ldm_restrulerr(), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_NOMEM);
}

TEST_F(RuleTest, SecondInitialisationIsReadyAndKeepsNothing) {
  rul_seterror(0, 0, nullptr);
  EXPECT_EQ(ldm_ruleinit(), 0);
  EXPECT_EQ(ldm_restrulerr(), 0);
  EXPECT_EQ(rul_errcode(), 0);
}

TEST_F(RuleTest, CallbackReadsTheNetlistPartAttribute) {
  ldmtok::Toks t = ldmfix::netlist(true, {}, {{"r1", "res", -1, -1, {}, {{"value", "10k"}}, {}}});
  ASSERT_EQ(ldmfix::write(path("n.ddb"), 200, "n", t), 0);
  DdbHandle h = ddb_open(path("n.ddb").c_str(), 0);
  ASSERT_EQ(ddb_elemopen(h, 200, "n"), 0);
  ASSERT_EQ(ldm_readnetlist(h), 0);
  ddb_close(h);
  int e = newentry<LdmRef>(LDM_ITEM_NREF, [](LdmRef *r) { std::strcpy(r->NAME, "r1"); });
  LdmNode *n = ldm_newnode(nullptr, e);
  n->RULEOBJID = 4;
  int iv = -5;
  double dv = -5;
  const char *sv = nullptr;
  // The fourth argument picks the result: 0 whole number, 1 double, 2 text; 3 is refused with -1.
  // Class 1 finds the item by its node's RULEOBJID, class 2 by entry index. The text 10k gives 10
  // as a whole number, without its suffix, but 10000 as a double, where k scales it.
  EXPECT_EQ(ldm_rulecallback(1, 4, "value", 0, &iv, &dv, &sv), 0);
  EXPECT_EQ(iv, 10);
  EXPECT_EQ(ldm_rulecallback(2, e, "value", 1, &iv, &dv, &sv), 0);
  EXPECT_EQ(dv, 10000);
  EXPECT_EQ(ldm_rulecallback(1, 4, "value", 2, &iv, &dv, &sv), 0);
  EXPECT_STREQ(sv, "10k");
  EXPECT_EQ(ldm_rulecallback(1, 4, "value", 3, &iv, &dv, &sv), -1);
  // An unknown attribute or object is no error: the call returns 0 and leaves the output as the
  // caller set it, so -5 must survive.
  iv = -5;
  EXPECT_EQ(ldm_rulecallback(1, 4, "missing", 0, &iv, &dv, &sv), 0);
  EXPECT_EQ(ldm_rulecallback(1, 9, "value", 0, &iv, &dv, &sv), 0);
  EXPECT_EQ(iv, -5);
  ldm_elem.cls = 101;  // a library part answers 0 for every object
  EXPECT_EQ(ldm_rulecallback(1, 4, "value", 0, &iv, &dv, &sv), 0);
  EXPECT_EQ(iv, -5);
}

TEST_F(RuleTest, SettingAnAssignmentRemovesThePredicateUnderEverySetName) {
  const char *list[] = {":pcb_rules:glued=1;", ":other:glued=2;", ":pcb_rules:variant=3;", "named"};
  ASSERT_EQ(rul_attach(0, 0, list, 4, ldm_rulecallback, nullptr), 0);
  // The last argument is the value that counts as unset. Setting glued to 0 therefore removes its
  // assignments without adding a new one, while the glued value 1 given to the node further down
  // is stored.
  ASSERT_EQ(ldm_setruleint(0, 0, nullptr, "glued", 0, 0), 0);
  EXPECT_EQ(names(0, 0), (std::vector<std::string>{"named", ":pcb_rules:variant=3;"}));
  ASSERT_EQ(ldm_setrulestr(0, 0, nullptr, "tag", "abc", ""), 0);
  EXPECT_EQ(names(0, 0),
            (std::vector<std::string>{"named", ":pcb_rules:tag='abc';", ":pcb_rules:variant=3;"}));
  EXPECT_EQ(ldm_elem.variant, 3);
  EXPECT_TRUE(ldm_getmodified() & 1);
  // a placed node gets a rule object of its own
  LdmNode *n = ldm_newnode(nullptr, newentry<LdmDrill>(LDM_ITEM_DRILL));
  // The node has no rule object yet, so the call makes one and notes its id in RULEOBJID.
  // LDM_NODE_GLUED follows the assignment at once.
  ASSERT_EQ(ldm_setruleint(1, 0, n, "glued", 1, 0), 0);
  ASSERT_GE(n->RULEOBJID, 0);
  EXPECT_TRUE(n->flags & LDM_NODE_GLUED);
  ldm_delitem(n);
  EXPECT_TRUE(ldm_itemalive(n));  // a glued item stays
  ASSERT_EQ(ldm_setruleint(1, 0, n, "glued", 0, 0), 0);
  EXPECT_FALSE(n->flags & LDM_NODE_GLUED);
}

TEST_F(RuleTest, QueriesGiveTheirDefaultOutsideTheRange) {
  const char *list[] = {":pcb_rules:n=5;", ":pcb_rules:d=2.5;", ":pcb_rules:s='t';"};
  ASSERT_EQ(rul_attach(0, 0, list, 3, ldm_rulecallback, nullptr), 0);
  ASSERT_EQ(ldm_loadrules(1), 0);
  // For a value that is unset or out of range a numeric query gives the lower limit minus 1, so 0
  // - 1 = -1 for the unset name. The 5 returned for the limit 6 only happens to equal the stored
  // 5.
  EXPECT_EQ(ldm_ruleint(0, 0, "n", 0, 10), 5);
  EXPECT_EQ(ldm_ruleint(0, 0, "n", 6, 10), 5);  // 6 - 1
  EXPECT_EQ(ldm_ruleint(0, 0, "unset", 0, 10), -1);
  EXPECT_EQ(ldm_ruledbl(0, 0, "d", 0, 3), 2.5);
  EXPECT_EQ(ldm_ruledbl(0, 0, "d", 0, 1), -1);
  EXPECT_STREQ(ldm_rulestr(0, 0, "s"), "t");
  EXPECT_EQ(ldm_rulestr(0, 0, "unset"), nullptr);
  EXPECT_EQ(ldm_ruleint(1, 77, "n", 0, 10), -1);  // no such rule object: not set
  EXPECT_EQ(ldm_restrulerr(), 0);
}

// One row of the predicate tables: an object with one assignment and the field it sets.
struct ApplyCase {
  const char *name;
  int cls;  // rule object class: 0 plan, 1 placed node, 2 macro-table entry
  int typ;  // item type of the entry (classes 1 and 2)
  int kind, layer;
  const char *pred;
  const char *text;  // value text of the assignment ("" none)
  std::function<double(const LdmEntry *)> field;
  double want;
};

// Wraps a typed getter for the table. T must be spelled out, as it cannot be deduced from a
// lambda, and must fit the row's item type, because the record is cast to it unchecked.
template <class T>
static std::function<double(const LdmEntry *)> f(double (*get)(const T *)) {
  return [get](const LdmEntry *e) { return get(static_cast<const T *>(e->data)); };
}

TEST_F(RuleTest, PredicateTables) {
  const int doc = 1024 + 16 * 3 + 2;
  // Polygons start with VAR 100, so a wanted 100 means that the predicate was not applied.
  auto var = f<LdmPoly>([](const LdmPoly *p) { return double(p->VAR); });
  auto width = f<LdmPoly>([](const LdmPoly *p) { return double(p->WIDTH); });
  auto twidth = f<LdmText>([](const LdmText *t) { return double(t->WIDTH); });
  auto none = std::function<double(const LdmEntry *)>();
  // Lengths are given in metres and stored in units of which 1 mm has 37.795275, so the unset dash
  // length 75.59055 is 2 mm; pcb_thick stays in metres. Some getters pack two fields into one
  // number: 407 is TYP 4 and TREE 7, the number of vcc; 99 is TYP 1 with TREE -1, both as set up;
  // 51 is mask 5 with maskchg 1. Value 2 of poly_dash sits in the bits 0x0c and so reads as 8.
  std::vector<ApplyCase> cases = {
      {"macro pin_move", 2, LDM_ITEM_MACRO, 0, 0, "pin_move", "1",
       f<LdmMacro>([](const LdmMacro *m) { return double(m->pinmove); }), 1},
      {"macro pin_move out of range", 2, LDM_ITEM_MACRO, 0, 0, "pin_move", "2",
       f<LdmMacro>([](const LdmMacro *m) { return double(m->pinmove); }), 0},
      {"via pad_ftdflag", 2, LDM_ITEM_UREF, 0, 0, "pad_ftdflag", "2",
       f<LdmVia>([](const LdmVia *v) { return double(v->padflag); }), 2},
      {"part pin_move", 2, LDM_ITEM_NREF, 0, 0, "pin_move", "1",
       f<LdmRef>([](const LdmRef *r) { return double(r->pinmove); }), 1},
      {"poly_subtype", 2, LDM_ITEM_POLY, 5, doc, "poly_subtype", "7",
       f<LdmPoly>([](const LdmPoly *p) { return double(p->SUBTYP); }), 7},
      {"poly_subtype out of range", 2, LDM_ITEM_POLY, 5, doc, "poly_subtype", "32",
       f<LdmPoly>([](const LdmPoly *p) { return double(p->SUBTYP); }), 0},
      {"plotwidth 1 mm on a documentary line", 2, LDM_ITEM_POLY, 5, doc, "plotwidth", "0.001",
       width, 37.795275},
      {"plotwidth 2 m is out of range", 2, LDM_ITEM_POLY, 5, doc, "plotwidth", "2.0", width, 0},
      {"plotwidth negative counts as unset", 2, LDM_ITEM_POLY, 5, doc, "plotwidth", "-0.005", width,
       0},
      {"copper areas have no plot width", 2, LDM_ITEM_POLY, 1, 0, "plotwidth", "0.001", width, 0},
      {"llnvis in a macro", 2, LDM_ITEM_POLY, 5, doc, "llnvis", "'x'", var, 102},
      {"vardocvis", 2, LDM_ITEM_POLY, 5, doc, "vardocvis", "50", var, 50},
      {"vardocvis out of range", 2, LDM_ITEM_POLY, 5, doc, "vardocvis", "104", var, 100},
      {"vardocvis on a signal layer", 2, LDM_ITEM_POLY, 5, 0, "vardocvis", "50", var, 100},
      {"llnvis on a placed polygon is not consulted", 1, LDM_ITEM_POLY, 5, doc, "llnvis", "'x'",
       var, 100},
      {"poly_dash", 2, LDM_ITEM_POLY, 5, doc, "poly_dash", "2",
       f<LdmPoly>([](const LdmPoly *p) { return double(p->MVIS & 0x0c); }), 8},
      {"poly_dashlen", 2, LDM_ITEM_POLY, 5, doc, "poly_dashlen", "0.001",
       f<LdmPoly>([](const LdmPoly *p) { return double(p->DASHLEN); }), 37.795275},
      {"poly_dashlen unset", 2, LDM_ITEM_POLY, 5, doc, "other", "1",
       f<LdmPoly>([](const LdmPoly *p) { return double(p->DASHLEN); }), 75.59055},
      {"poly_dashspc", 2, LDM_ITEM_POLY, 5, doc, "poly_dashspc", "0.25",
       f<LdmPoly>([](const LdmPoly *p) { return double(p->DASHSPC); }), 0.25},
      {"poly_dashspc -0.5 counts as unset", 2, LDM_ITEM_POLY, 5, doc, "poly_dashspc", "-0.5",
       f<LdmPoly>([](const LdmPoly *p) { return double(p->DASHSPC); }), 0.4},
      {"poly_net makes a copper area a power area", 2, LDM_ITEM_POLY, 1, 0, "poly_net", "'vcc'",
       f<LdmPoly>([](const LdmPoly *p) { return p->TYP * 100.0 + p->TREE; }), 407},
      {"poly_net of an unknown net changes nothing", 2, LDM_ITEM_POLY, 1, 0, "poly_net", "'zz'",
       f<LdmPoly>([](const LdmPoly *p) { return p->TYP * 100.0 + p->TREE; }), 99},
      {"text plotwidth", 1, LDM_ITEM_TEXT, 0, 0, "plotwidth", "0.001", twidth, 37.795275},
      {"text vardocvis", 2, LDM_ITEM_TEXT, 0, 0, "vardocvis", "3",
       f<LdmText>([](const LdmText *t) { return double(t->VAR); }), 3},
      {"drl_powlaymask", 2, LDM_ITEM_DRILL, 0, 0, "drl_powlaymask", "5",
       f<LdmDrill>([](const LdmDrill *d) { return d->powmask * 10.0 + d->maskchg; }), 51},
      {"drl_htmask out of range", 2, LDM_ITEM_DRILL, 0, 0, "drl_htmask", "4096",
       f<LdmDrill>([](const LdmDrill *d) { return double(d->htmask); }), 0},
      {"plan variant", 0, 0, 0, 0, "variant", "7", none, 7},
      {"plan viapad_trc", 0, 0, 0, 0, "viapad_trc", "1", none, 1},
      {"plan pcb_thick", 0, 0, 0, 0, "pcb_thick", "0.0016", none, 0.0016},
      {"plan editwide", 0, 0, 0, 0, "editwide", "7", none, 0},
      {"plan viachkrange", 0, 0, 0, 0, "viachkrange", "20", none, 20},
  };
  // One getter for each plan row of cases, in the same order. planrow moves on for class 0 rows
  // alone, so a new plan row needs its getter at the matching place.
  std::vector<std::function<double()>> plan = {
      [] { return double(ldm_elem.variant); }, [] { return double(ldm_elem.viapadtrc); },
      [] { return ldm_elem.pcbthick; }, [] { return double(ldm_elem.editwide); },
      [] { return double(ldm_elem.viachkrange); }};
  ldmtok::Toks nl = ldmfix::netlist(true, {{"gnd", 3}, {"vcc", 7}}, {});
  ASSERT_EQ(ldmfix::write(path("n.ddb"), 200, "n", nl), 0);
  size_t planrow = 0;
  for (const ApplyCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from cleared tables, so that no earlier assignment shows through, and reads
    // the netlist afresh, which poly_net needs to turn the name vcc into net 7.
    ldmfix::resetall();
    ldm_resetdata();
    ldm_undoinit();
    ldm_elem.cls = 100;
    DdbHandle h = ddb_open(path("n.ddb").c_str(), 0);
    ASSERT_EQ(ddb_elemopen(h, 200, "n"), 0);
    ASSERT_EQ(ldm_readnetlist(h), 0);
    ddb_close(h);
    int e = -1;
    LdmNode *node = nullptr;
    if (c.cls != 0) {
      // The 200 bytes serve whichever item type the row names, so they must hold the largest of
      // them. Macro entries are fetched by name instead.
      e = c.typ == LDM_ITEM_MACRO ? ldm_findmacro(101, "m")
                                  : ldm_newentry(ldm_allocrec(1, 200, 1), c.typ);
      LdmEntry *en = ldm_entry(e);
      if (c.typ == LDM_ITEM_POLY) {
        auto *p = static_cast<LdmPoly *>(en->data);
        p->TYP = static_cast<char>(c.kind), p->LAYER = c.layer, p->TREE = -1, p->VAR = 100;
      }
      if (c.typ == LDM_ITEM_TEXT) static_cast<LdmText *>(en->data)->LAYER = c.layer;
      if (c.cls == 1) node = ldm_newnode(nullptr, e);
    }
    std::string text = std::string(":pcb_rules:") + c.pred + "=" + c.text + ";";
    ASSERT_EQ(ldm_setrule(c.cls, e, node, c.pred, text.c_str(), 1), 0);
    double got = c.cls == 0 ? plan[planrow++]() : c.field(ldm_entry(e));
    EXPECT_NEAR(got, c.want, 1e-4);
    // A value out of range or an unknown net is ignored quietly and leaves no kept error behind.
    EXPECT_EQ(ldm_restrulerr(), 0);
  }
}

TEST_F(RuleTest, CompiledNamedRuleIsLoadedFromTheDesignFile) {
  // The compiled rule goes into d.ddb first; the element that names it is then written to the same
  // file, where ldm_loadrules finds it by name.
  ASSERT_EQ(ldmfix::compilerules(path("d.ddb"),
                                 "rule myrule { subject pcb_rules { viachkrange := 12; } }"),
            0);
  Toks t = ldmfix::header(0, 0, 10, 10).add(ldmfix::rules({}, {"myrule"})).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(path("d.ddb"), 100, "e", t), 0);
  ASSERT_EQ(ldmfix::load(path("d.ddb"), 100, "e"), 0);
  ASSERT_EQ(ldm_loadrules(1), 0) << rul_errcode();
  EXPECT_EQ(ldm_applyruleattrs(nullptr), 0);
  EXPECT_EQ(ldm_elem.viachkrange, 12);
  // a rule missing from design file and library is kept as the first error
  ASSERT_EQ(
      ldmfix::compilerules(path("vrules.vdb"), "rule other { subject pcb_rules { x := 1; } }"), 0);
  // Element f asks for nosuch, while vrules.vdb was given just the rule other, so the load fails
  // and the error carries the wanted name.
  Toks u = ldmfix::header(0, 0, 10, 10).add(ldmfix::rules({}, {"nosuch"})).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(path("d.ddb"), 100, "f", u), 0);
  ASSERT_EQ(ldmfix::load(path("d.ddb"), 100, "f"), 0);
  EXPECT_EQ(ldm_loadrules(1), -1);
  EXPECT_EQ(ldm_restrulerr(), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_MISSING);
  EXPECT_STREQ(rul_errname(), "nosuch");
}

TEST_F(RuleTest, LayerStackStopsAtTheFirstGap) {
  for (int pos : {0, 1, 2, 3}) {
    // Code 0 is a real layer, so -1 is passed below as the unset value; with 0 there, the first
    // position would count as a gap. 768 is power layer 0, which is why powpos[0] becomes 2.
    int codes[] = {0, 1, 768, 99};
    ASSERT_EQ(ldm_setruleint(3, pos, nullptr, "laystack_code", codes[pos], -1), 0);
  }
  // Position 4 has no code, so the stack ends there: position 5 stays LDM_LAYER_NONE and layer 2
  // gets no place, though its assignment was accepted.
  ASSERT_EQ(ldm_setruleint(3, 5, nullptr, "laystack_code", 2, -1), 0);
  EXPECT_EQ(ldm_elem.stack[0], 0);
  EXPECT_EQ(ldm_elem.stack[2], 768);
  EXPECT_EQ(ldm_elem.stack[3], 99);
  for (int i = 4; i < LDM_STACKPOS; i++) EXPECT_EQ(ldm_elem.stack[i], LDM_LAYER_NONE) << i;
  EXPECT_EQ(ldm_elem.sigpos[99], 3);
  EXPECT_EQ(ldm_elem.powpos[0], 2);
  EXPECT_EQ(ldm_elem.sigpos[2], -1);  // position 5 lies after the gap
}

}  // namespace
