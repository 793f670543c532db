// Rules of schematic objects: the predicates read into records, nodes and the element with their
// ranges and defaults, the object, element, project order of queries, changing one predicate's
// inline assignment, copies of segment rules and the pending updates.
#include <functional>

#include "sch_testutil.h"

using namespace sch;

namespace {

// The rule names and inline texts attached to an object.
std::vector<std::string> names(int cls, int number) {
  // The list belongs to the rule system's allocation, so its texts are copied into strings before
  // rul_free. A failed lookup gives an empty vector, which then differs from the non-empty lists
  // the tests expect.
  const char **list = nullptr;
  int count = 0;
  if (rul_getrulenames(cls, number, &list, &count) != 0) return {};
  std::vector<std::string> out(list, list + count);
  rul_free(list);
  return out;
}

// Most tests attach rules through attachrules and then either query them or go through
// sed_rulepending and sed_applyrules. The class numbers used are 0 for the element, 1 for a
// figure, 2 for an object of a macro, 3 for the project and 4 for a connection segment.
class RuleTest : public SchTest {
 protected:
  // Attaches the names to (cls, number) (-1: a new number, returned) and loads the rules.
  int attachrules(int cls, int number, const std::vector<std::string> &list) {
    // The pointers refer to the strings in list, which the caller keeps alive over the rul_attach
    // call.
    std::vector<const char *> p;
    for (const std::string &s : list) p.push_back(s.c_str());
    int slot = -1;
    EXPECT_EQ(rul_attach(cls, number, p.data(), static_cast<int>(p.size()), nullptr, &slot), 0);
    // Attaching alone is not enough: the rules are loaded from the element's file here, so
    // sed_elem.file has to be set before this helper is used.
    EXPECT_EQ(ldm_loadrules(sed_elem.file, 1), 0) << rul_errcode();
    // With number -1 the new number comes back in slot, and the caller has to store it in the node
    // or segment. Otherwise the number passed in is returned.
    return number >= 0 ? number : slot;
  }
};

// The objects of the predicate table: figures on the plan, objects of a symbol macro, a
// connection line and the element.
struct Objs {
  // Figures are held by node because their rule number lives in the node. Objects inside the macro
  // are held by object index, which is itself their rule number.
  SedNode *area, *line, *text, *con;
  int mpoly, mtext, mac, pin;
  SedPoly *poly(SedNode *n) const { return static_cast<SedPoly *>(sed_obj(n->object)->data); }
  template <class T>
  static T *rec(int i) {
    return static_cast<T *>(sed_obj(i)->data);
  }
  // Returns a reference into the live record, so that a rule number assigned through it reaches
  // the segment that sed_applyrules reads.
  SedConSeg &seg() const { return static_cast<SedConLine *>(sed_obj(con->object)->data)->segs[0]; }
};

// The order matters: the value indexes the cls and index arrays in the predicate test, so a new
// target needs an entry at the same position in both.
enum Target { AREA, LINE, TEXT, CON, SEG, MPOLY, MTEXT, MACRO, PIN, ELEM };

// One case of the predicate table: attach assign to target, apply the rules, then compare what
// field reads from the records with want. Flags and counts are compared as doubles too, so that
// one table serves all field types.
struct Row {
  const char *assign;  // the inline assignment, or empty for no rules
  Target target;
  std::function<double(const Objs &)> field;
  double want;
};

// Reads the area polygon's record, like width and dashlen below; the rows without a rule use these
// as well, to see a default replace the preset value.
double rotvis(const Objs &o) { return o.poly(o.area)->rotvis; }
double width(const Objs &o) { return o.poly(o.area)->width; }
double dashlen(const Objs &o) { return o.poly(o.area)->dashlen; }

// Each row runs on a freshly built model. The wanted values show the conversions: rot_vis 5
// becomes 0x35 because 0x30 is added, while 21 (0x15) stays; poly_dash 2 becomes 8, shifted left
// by two. Lengths are multiplied by about 37795.27559, so 0.001 gives 37.795. Values out of range
// fall back or are limited: bustap_mode 8 gives 3, poly_dashlen -0.005 gives 75.59 (the length
// 0.002) and poly_dashspc 0.7 gives 0.4.
TEST_F(RuleTest, PredicatesAreReadIntoTheRecordsWithTheirRangesAndDefaults) {
  const Row rows[] = {
      {":dgr_rules:rot_vis=5;", AREA, rotvis, 0x35},
      {":dgr_rules:rot_vis=21;", AREA, rotvis, 0x15},
      {":dgr_rules:rot_vis=100;", AREA, rotvis, 100},
      {":dgr_rules:rot_vis=101;", AREA, rotvis, 100},
      {"", AREA, rotvis, 100},
      {":dgr_rules:vardocvis=7;", AREA, [](const Objs &o) { return o.poly(o.area)->variant; }, 7},
      {":dgr_rules:poly_dash=2;", AREA, [](const Objs &o) { return o.poly(o.area)->dash; }, 8},
      {":dgr_rules:poly_dash=4;", AREA, [](const Objs &o) { return o.poly(o.area)->dash; }, 0},
      {":dgr_rules:poly_dashlen=-0.005;", AREA, dashlen, 75.59055118110237},
      {":dgr_rules:poly_dashlen=0.001;", AREA, dashlen, 37.79527559055118},
      {":dgr_rules:poly_dashspc=-0.2;", AREA, [](const Objs &o) { return o.poly(o.area)->dashgap; },
       -0.2},
      {":dgr_rules:poly_dashspc=0.7;", AREA, [](const Objs &o) { return o.poly(o.area)->dashgap; },
       0.4},
      {":dgr_rules:plotwidth=-0.001;", AREA, width, -37.79527559055118},
      {":dgr_rules:plotwidth=2.0;", AREA, width, 0},
      {"", AREA, width, 0},
      {":dgr_rules:tag_netarea='N1';", AREA, [](const Objs &o) { return o.poly(o.area)->netarea; },
       1},
      {":dgr_rules:tag_netarea='';", AREA, [](const Objs &o) { return o.poly(o.area)->netarea; },
       0},
      {":dgr_rules:tag_netarea='N1';", LINE, [](const Objs &o) { return o.poly(o.line)->netarea; },
       0},
      {":dgr_rules:glued=1;", AREA, [](const Objs &o) { return o.area->flags & SED_NODE_GLUED; },
       SED_NODE_GLUED},
      {":dgr_rules:glued=1;", CON, [](const Objs &o) { return o.con->flags & SED_NODE_GLUED; }, 0},
      {":dgr_rules:glued=1;", SEG, [](const Objs &o) { return o.seg().flags & SED_SEG_GLUED; },
       SED_SEG_GLUED},
      {":dgr_rules:text_class=6;", TEXT,
       [](const Objs &o) { return Objs::rec<SedText>(o.text->object)->tclass; }, 6},
      {":dgr_rules:rot_vis=16;", TEXT,
       [](const Objs &o) { return Objs::rec<SedText>(o.text->object)->rotvis; }, 16},
      {":dgr_rules:plotwidth=0.0002;", MPOLY,
       [](const Objs &o) { return Objs::rec<SedPoly>(o.mpoly)->width; }, 7.559055118110236},
      {":dgr_rules:vardocvis=9;", MTEXT,
       [](const Objs &o) { return Objs::rec<SedText>(o.mtext)->variant; }, 9},
      {":dgr_rules:pin_move=5;", MACRO,
       [](const Objs &o) { return Objs::rec<SedMacro>(o.mac)->pinflags; }, 5},
      {":dgr_rules:pin_con=1;", PIN,
       [](const Objs &o) { return Objs::rec<SedNamedPlace>(o.pin)->pinflags; }, 8},
      {":dgr_rules:pin_move=9;", PIN,
       [](const Objs &o) { return Objs::rec<SedNamedPlace>(o.pin)->pinflags; }, 0},
      {":dgr_rules:conmode=1;", ELEM, [](const Objs &) { return sed_elem.conmode; }, 1},
      {":dgr_rules:variant=3;", ELEM,
       [](const Objs &) { return std::strcmp(sed_elem.varplotkey, "varplotdis_3") == 0; }, 1},
      {":dgr_rules:bustap_mode=5;", ELEM, [](const Objs &) { return sed_elem.bustapmode; }, 5},
      {":dgr_rules:bustap_mode=8;", ELEM, [](const Objs &) { return sed_elem.bustapmode; }, 3},
      {":dgr_rules:sym_start=100;", ELEM, [](const Objs &) { return sed_elem.symstart; }, 100},
      {"", ELEM, [](const Objs &) { return sed_elem.symstart; }, -1},
      {":dgr_rules:netarea_namesize=0.002;", ELEM,
       [](const Objs &) { return sed_elem.netareasize; }, 75.59055118110237},
      {":dgr_rules:netarea_namesize=-0.001;", ELEM,
       [](const Objs &) { return sed_elem.netareasize; }, 151.18110236220474},
      {":dgr_rules:text_class_dis=12;", ELEM, [](const Objs &) { return sed_elem.hiddenclasses; },
       12},
      {":dgr_rules:bus_fill=1;", ELEM, [](const Objs &) { return sed_elem.busfill; }, 1},
      {":dgr_rules:pin_marker_plot=1;", ELEM, [](const Objs &) { return sed_elem.pinmarkerplot; },
       1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.assign);
    // Model and rules are both emptied for each row, so that neither an object nor a rule of the
    // previous row can influence the result. The element's class and file are set again
    // afterwards, before any rule is attached.
    sed_modelreset();
    rul_reset();
    ASSERT_EQ(sed_undoinit(), 0);
    sed_elem.cls = SED_CLASS_PLAN;
    std::strcpy(sed_elem.file, path("d.ddb").c_str());
    Objs o;
    o.area = node(poly(SED_POLY_AREA, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    o.line = node(poly(SED_POLY_LINE, {{0, 0, 0}, {1, 0, 0}}));
    o.text = node(text("t"));
    o.con = node(line(0, 0, {{0, 10}}));
    o.mpoly = poly(SED_POLY_AREA, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    o.mtext = text("m");
    o.mac = macro(SED_CLASS_SYMBOL, "sym");
    o.pin = named("1", macro(SED_CLASS_MARKER, "pin"));
    // Linking the three objects to the macro makes them its members. A pending rule of a member is
    // carried out through its macro, so the chain has to exist before sed_rulepending.
    chain(o.mac, {o.mpoly, o.mtext, o.pin});
    // start from values no rule would give
    o.poly(o.area)->rotvis = 77;
    o.poly(o.area)->width = 99;
    o.poly(o.area)->dashlen = 99;
    // An empty text means a row without rules, which checks the default.
    if (*r.assign) {
      std::vector<std::string> list{r.assign};
      switch (r.target) {
        // Figures and segments get a new rule number, which is stored in the node or in the
        // segment; without that the object would not lead to its rules.
        case AREA: o.area->rule = attachrules(1, -1, list); break;
        case LINE: o.line->rule = attachrules(1, -1, list); break;
        case TEXT: o.text->rule = attachrules(1, -1, list); break;
        case CON: o.con->rule = attachrules(1, -1, list); break;
        case SEG: o.seg().rule = attachrules(4, -1, list); break;
        // Objects of a macro use their object index as the rule number, so there is nothing to
        // store.
        case MPOLY: attachrules(2, o.mpoly, list); break;
        case MTEXT: attachrules(2, o.mtext, list); break;
        case MACRO: attachrules(2, o.mac, list); break;
        case PIN: attachrules(2, o.pin, list); break;
        case ELEM: attachrules(0, 0, list); break;
      }
      // Both arrays follow the order of Target. For example MTEXT is 6, which gives class 2 and
      // the index o.mtext. Figures, the segment and the element pass index 0.
      int cls[] = {1, 1, 1, 1, 4, 2, 2, 2, 2, 0};
      int index[] = {0, 0, 0, 0, 0, o.mpoly, o.mtext, o.mac, o.pin, 0};
      ASSERT_EQ(sed_rulepending(cls[r.target], index[r.target]), 0);
    } else {
      // No rule was attached, so nothing is pending. The flags for element and figures are set by
      // hand to make sed_applyrules run; otherwise the preset 77 and 99 would remain instead of
      // the defaults.
      sed_elem.rulechg = SED_RCHG_ELEM | SED_RCHG_FIG;
    }
    ASSERT_EQ(sed_applyrules(nullptr), 0);
    // The tolerance is for the converted lengths; the integer and flag rows differ by at least 1
    // when they are wrong.
    EXPECT_NEAR(r.field(o), r.want, 1e-4);
    // Applying has to consume the pending flags, and a value out of range has to be handled
    // without leaving a rule error.
    EXPECT_EQ(sed_elem.rulechg, 0);
    EXPECT_EQ(ldm_restrulerr(), 0);
  }
}

// The three rules overlap on purpose. vardocvis is in all of them, tag_netarea is missing from the
// element's and plotwidth from the object's, so each query shows how far it had to go. Detaching
// one level after each step exposes the next one.
TEST_F(RuleTest, QueriesAskTheObjectThenTheElementThenTheProject) {
  ASSERT_EQ(
      rul_compile(path("d.ddb").c_str(), nullptr,
                  "rule objr { subject dgr_rules { vardocvis := 3; tag_netarea := \"O\"; } }\n"
                  "rule elemr { subject dgr_rules { vardocvis := 2; plotwidth := 0.5; } }\n"
                  "rule projr { subject dgr_rules { vardocvis := 1; tag_netarea := \"P\"; "
                  "plotwidth := 0.25; } }\n",
                  "", nullptr),
      0);
  // The named rules have to be compiled before this point, since attachrules attaches them by name
  // and loads them at once.
  int fig = attachrules(1, -1, {"objr"});
  attachrules(0, 0, {"elemr"});
  attachrules(3, 0, {"projr"});
  struct Step {
    const char *name;
    int ruleint, ruleintobj;
    const char *str;
    // With all three attached plotwidth is already 0.5, the element's value, because the object's
    // rule has none. sed_ruleintobj gives -1 as soon as the object's rule is gone, since it does
    // not go on to the element or project.
    double dbl;
  } steps[] = {{"all three", 3, 3, "O", 0.5},
               {"without the object's", 2, -1, "P", 0.5},
               {"only the project's", 1, -1, "P", 0.25}};
  for (int k = 0; k < 3; k++) {
    const Step &s = steps[k];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(sed_ruleint(1, fig, "vardocvis", 0, 100), s.ruleint);
    EXPECT_EQ(sed_ruleintobj(1, fig, "vardocvis", 0, 100), s.ruleintobj);
    EXPECT_STREQ(sed_rulestr(1, fig, "tag_netarea"), s.str);
    EXPECT_EQ(sed_ruledbl(1, fig, "plotwidth", -1, 1), s.dbl);
    // Step 0 detaches the object's rules and step 1 the element's; the last step leaves the
    // project's in place for the queries after the loop.
    int rc = k == 0 ? rul_detach(1, fig) : k == 1 ? rul_detach(0, 0) : 0;
    ASSERT_EQ(rc, 0);
    // The number was given up with the detach, so the following queries ask for an object without
    // rules.
    fig = -1;
  }
  // By now the project's vardocvis of 1 is the value found. It is below the range 5 to 100, and
  // the answer is the lower limit minus one: 5 - 1 = 4. The same applies to a value not found, so
  // a range from 0 gives -1.
  EXPECT_EQ(sed_ruleint(1, fig, "vardocvis", 5, 100), 4);  // the first value found is out of range
  EXPECT_EQ(sed_ruleint(1, 999, "nothing", 0, 10), -1);    // unknown object, unknown predicate
  EXPECT_EQ(sed_ruleintobj(4, 999, "vardocvis", 0, 10), -1);
  EXPECT_EQ(sed_rulestr(4, 999, "nothing"), nullptr);
  EXPECT_EQ(sed_ruledbl(2, 999, "nothing", 0, 1), -1);
  EXPECT_EQ(ldm_restrulerr(), 0);  // not found is no error
}

// The last two arguments of the setters are the value and the default. A value equal to the
// default is not stored but removes the predicate's assignment, and removing the last assignment
// also gives up the rule number.
TEST_F(RuleTest, SettingAValueReplacesThePredicatesAssignmentAndTheDefaultRemovesIt) {
  SedNode *n = node(poly(SED_POLY_AREA, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  // The node starts without rules; the setter makes the rule object, stores its number in the node
  // and applies the value at once, without a separate sed_applyrules.
  ASSERT_EQ(sed_setruleint(1, 0, n, "rot_vis", 5, 100), 0);
  int first = n->rule;
  ASSERT_GE(first, 0);
  EXPECT_EQ(names(1, n->rule), std::vector<std::string>{":dgr_rules:rot_vis=5;"});
  EXPECT_EQ(static_cast<SedPoly *>(sed_obj(n->object)->data)->rotvis, 0x35);
  EXPECT_EQ(sed_elem.modified, 1);
  ASSERT_EQ(sed_setrulestr(1, 0, n, "tag_netarea", "N", ""), 0);
  ASSERT_EQ(sed_setruleint(1, 0, n, "glued", 1, 0), 0);
  // The names come back in alphabetical order, not in the order of setting, which was rot_vis,
  // tag_netarea, glued.
  EXPECT_EQ(names(1, n->rule),
            (std::vector<std::string>{":dgr_rules:glued=1;", ":dgr_rules:rot_vis=5;",
                                      ":dgr_rules:tag_netarea='N';"}));
  EXPECT_TRUE(n->flags & SED_NODE_GLUED);
  sed_nodedelete(n);
  EXPECT_TRUE(sed_nodevisible(n));  // glued: it stays
  // Setting a predicate again must replace its text: rot_vis=5 disappears and the two other
  // assignments stay.
  ASSERT_EQ(sed_setruleint(1, 0, n, "rot_vis", 7, 100), 0);
  EXPECT_EQ(names(1, n->rule),
            (std::vector<std::string>{":dgr_rules:glued=1;", ":dgr_rules:rot_vis=7;",
                                      ":dgr_rules:tag_netarea='N';"}));
  // Here 0 is passed as the default too, so both assignments are removed whatever default the
  // predicate has elsewhere. tag_netarea is still attached afterwards.
  for (const char *p : {"glued", "rot_vis"}) ASSERT_EQ(sed_setruleint(1, 0, n, p, 0, 0), 0);
  // The assignment is already gone; setting the default once more has nothing to remove and still
  // succeeds.
  ASSERT_EQ(sed_setruleint(1, 0, n, "rot_vis", 100, 100), 0);
  ASSERT_EQ(sed_setrulestr(1, 0, n, "tag_netarea", "", ""), 0);
  EXPECT_EQ(n->rule, -1);  // nothing left: no rule object
  EXPECT_FALSE(n->flags & SED_NODE_GLUED);
  EXPECT_EQ(static_cast<SedPoly *>(sed_obj(n->object)->data)->rotvis, 100);

  ASSERT_EQ(sed_setruleint(0, 0, nullptr, "conmode", 1, 0), 0);  // the element keeps number 0
  EXPECT_EQ(names(0, 0), std::vector<std::string>{":dgr_rules:conmode=1;"});
  EXPECT_EQ(sed_elem.conmode, 1);
  EXPECT_EQ(ldm_restrulerr(), 0);
}

// The inline text puts a string between single quotes, so a quote inside the value would end it
// early. The refusal must come before anything is changed: neither the stored text nor the
// modified flag may move.
TEST_F(RuleTest, AStringValueHoldingAQuoteIsRefusedAndTheRulesStay) {
  ASSERT_EQ(sed_setrulestr(0, 0, nullptr, "tag_netarea", "ok", ""), 0);
  sed_elem.modified = 0;
  EXPECT_EQ(sed_setrulestr(0, 0, nullptr, "tag_netarea", "a','b", ""), -1);
  EXPECT_EQ(names(0, 0), std::vector<std::string>{":dgr_rules:tag_netarea='ok';"});
  EXPECT_EQ(sed_elem.modified, 0);
  EXPECT_EQ(ldm_restrulerr(), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_PARAM);
}

// Assignments the inline text cannot hold are refused like the quote, and the element's rules
// keep working: an over-long value or predicate used to be attached cut short, a text the rule
// system could not load, so that none of the element's rules applied any more; an "=" in the
// predicate attached another rule than the one asked.
TEST_F(RuleTest, AnAssignmentTheInlineTextCannotHoldIsRefusedAndTheRulesStay) {
  // Each is one character over the longest that is accepted, 250 for a value and 40 for a
  // predicate; both limits are tried at the end of the test.
  const std::string longvalue(251, 'v'), longname(41, 'p');
  const struct {
    const char *name;
    // The call is kept as a function so that it runs inside the loop, after the good rules have
    // been set and the flags cleared.
    std::function<int()> set;
  } cases[] = {
      {"value longer than a rule string",
       [&] { return sed_setrulestr(0, 0, nullptr, "tag_netarea", longvalue.c_str(), ""); }},
      {"predicate longer than a rule name",
       [&] { return sed_setruleint(0, 0, nullptr, longname.c_str(), 1, 0); }},
      {"predicate holding another assignment",
       [] { return sed_setruleint(0, 0, nullptr, "bus_fill=1;:dgr_rules:conmode", 0, 5); }},
      {"string predicate holding an equals sign",
       [] { return sed_setrulestr(0, 0, nullptr, "a=b", "x", ""); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Both rules are set again for each case, so that a case does not depend on what the one
    // before it left behind.
    ASSERT_EQ(sed_setruleint(0, 0, nullptr, "conmode", 1, 0), 0);
    ASSERT_EQ(sed_setrulestr(0, 0, nullptr, "tag_netarea", "ok", ""), 0);
    // The result is dropped on purpose: an error reported earlier should not be taken for that of
    // the refused call below.
    ldm_restrulerr();
    sed_elem.modified = 0;
    EXPECT_EQ(c.set(), -1);
    EXPECT_EQ(names(0, 0),
              (std::vector<std::string>{":dgr_rules:conmode=1;", ":dgr_rules:tag_netarea='ok';"}));
    EXPECT_EQ(sed_elem.modified, 0);
    EXPECT_EQ(ldm_restrulerr(), -1);
    EXPECT_EQ(rul_errcode(), RUL_ERR_PARAM);
    // The element's rules still load and apply.
    ASSERT_EQ(ldm_loadrules(sed_elem.file, 1), 0);
    // Without this flag sed_applyrules would have no reason to read the element's predicates
    // again, and the two checks below would see old values.
    sed_elem.rulechg |= SED_RCHG_ELEM;
    ASSERT_EQ(sed_applyrules(nullptr), 0);
    // The third case would have formed ":dgr_rules:bus_fill=1;:dgr_rules:conmode=0;". Had it been
    // attached, busfill would be 1 and conmode 0, so these two values show that neither half got
    // in.
    EXPECT_EQ(sed_elem.conmode, 1);
    EXPECT_EQ(sed_elem.busfill, 0);
  }
  // The longest value and name the inline text holds are taken.
  const std::string value(250, 'v'), name(40, 'p');
  ASSERT_EQ(sed_setrulestr(0, 0, nullptr, "tag_netarea", value.c_str(), ""), 0);
  ASSERT_EQ(sed_setruleint(0, 0, nullptr, name.c_str(), 3, 0), 0);
  // The pointer has to be checked first, because comparing a null pointer with a std::string is
  // undefined.
  ASSERT_NE(sed_rulestr(0, 0, "tag_netarea"), nullptr);
  EXPECT_EQ(sed_rulestr(0, 0, "tag_netarea"), value);
  EXPECT_EQ(sed_ruleint(0, 0, name.c_str(), 0, 10), 3);
  EXPECT_EQ(ldm_restrulerr(), 0);
}

// The target record starts with rule numbers that do not fit: segment 1 has one although its
// source has none, and segment 2 has none although its source has b. The copy has to correct both,
// matching segments by index.
TEST_F(RuleTest, SegmentRulesAreCopiedSegmentBySegment) {
  int a = attachrules(4, -1, {":dgr_rules:glued=1;"});
  int b = attachrules(4, -1, {":dgr_rules:glued=0;"});
  SedConLine *old = linerec(0, 0, {{0, 1, 0, 0, 0, 0, a}, {1, 2}, {2, 3, 0, 0, 0, 0, b}});
  SedConLine *rec = linerec(0, 0, {{0, 1, 0, 0, 0, 0, a}, {1, 2, 0, 0, 0, 0, a}, {2, 3}});
  ASSERT_EQ(sed_copysegrules(rec, old), 0);
  // The copy needs a number of its own with equal rules. If both records shared a, detaching the
  // rules of one segment would take them from the other.
  EXPECT_NE(rec->segs[0].rule, a);
  EXPECT_EQ(rul_samerules(4, rec->segs[0].rule, 4, a), 0);
  EXPECT_EQ(rec->segs[1].rule, -1);
  EXPECT_EQ(rul_samerules(4, rec->segs[2].rule, 4, b), 0);
  // A stored 0 is told apart from no rule, which would give -1 with this range.
  EXPECT_EQ(sed_ruleint(4, rec->segs[2].rule, "glued", 0, 1), 0);
  // Four numbers are in use now: a, b and the two copies. Each detach has to succeed, which also
  // shows that overwriting the target's old numbers did not detach a.
  for (SedConLine *l : {old, rec}) {
    for (int i = 0; i < l->count; i++) {
      if (l->segs[i].rule >= 0) {
        ASSERT_EQ(rul_detach(4, l->segs[i].rule), 0);
      }
    }
    // The records were never given to a node, so the test frees them itself.
    utl_free(l);
  }
}

TEST_F(RuleTest, PendingUpdatesAreConsumedAndAConnectionModeChangeUnsetsEveryNet) {
  SedNode *a = node(line(0, 0, {{0, 10}, {10, 20}}));
  SedNode *b = node(text("t"));
  setnets(a, {1, 2});
  setnets(b, {3});
  sed_elem.netrebuild = 0;  // as after a rebuild
  // The rule is attached directly rather than through a setter, so the update has to be announced
  // with sed_rulepending before sed_applyrules picks it up.
  attachrules(0, 0, {":dgr_rules:variant=4;"});
  ASSERT_EQ(sed_rulepending(0, 0), 0);
  ASSERT_EQ(sed_applyrules(nullptr), 0);
  EXPECT_EQ(sed_elem.variant, 4);
  EXPECT_EQ(a->netcount, 2);  // no connection setting changed: the nets stay
  EXPECT_EQ(sed_elem.netrebuild, 0);
  // pin_drc affects connections, unlike variant above. The setter applies it at once, so the nets
  // of both nodes are unset and a rebuild is requested without a further call.
  ASSERT_EQ(sed_setruleint(0, 0, nullptr, "pin_drc", 1, 0), 0);
  for (SedNode *n : {a, b}) EXPECT_EQ(n->netcount, SED_NET_UNSET);
  EXPECT_EQ(sed_elem.netrebuild, 1);
  EXPECT_EQ(sed_elem.rulechg, 0);

  int m = macro(SED_CLASS_SYMBOL, "m");
  int p = poly(SED_POLY_LINE, {{0, 0, 0}, {1, 0, 0}});
  chain(m, {p});
  attachrules(2, p, {":dgr_rules:poly_dash=1;"});
  // A rule on an object of a macro is noted by its macro, so the count of pending macros goes to 1
  // and has to return to 0 after applying.
  ASSERT_EQ(sed_rulepending(2, p), 0);
  EXPECT_EQ(sed_elem.nrulemacros, 1);
  ASSERT_EQ(sed_applyrules(b), 0);
  // poly_dash 1 is stored shifted left by two, as 4.
  EXPECT_EQ(static_cast<SedPoly *>(sed_obj(p)->data)->dash, 4);
  EXPECT_EQ(sed_elem.nrulemacros, 0);

  // segment rules alone still reach the segments' glued bits
  SedConLine *l = static_cast<SedConLine *>(sed_obj(a->object)->data);
  // Only segment 1 gets the rule, so segment 0 shows that the glued bit is set per segment and not
  // for the whole line.
  l->segs[1].rule = attachrules(4, -1, {":dgr_rules:glued=1;"});
  ASSERT_EQ(sed_rulepending(4, l->segs[1].rule), 0);
  ASSERT_EQ(sed_applyrules(nullptr), 0);
  EXPECT_EQ(l->segs[0].flags & SED_SEG_GLUED, 0);
  EXPECT_EQ(l->segs[1].flags & SED_SEG_GLUED, SED_SEG_GLUED);
  EXPECT_EQ(sed_delconseg(a, 1, 0, 0, nullptr), 1);
}

}  // namespace
