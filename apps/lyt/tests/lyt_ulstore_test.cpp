// The layout editor's User Language functions that store, change and delete elements, called
// with fabricated argument cells on the fixture board loaded from its design file: outline, via
// definition via1, part u1 (dip14; alternative packages dip16 and the library's lib8 in the
// netlist), a copper area on layer 0, a text on a documentary layer, a drill hole, and from the
// traces a via and a path; netlist parts u1, u2 (dip14, unplaced) and u3 (package so8, whose
// pins 1 and 3 do not all exist in so8); and a padstack ps2 with a pad reference. Results, the
// records of the copies, index write-back, refusals that leave everything as it was, drawing,
// and undo and redo of a program's changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "geo_point.h"
#include "ldm_conn.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_load.h"
#include "led_undo.h"
#include "lyt_batch.h"
#include "lyt_filesfx.h"
#include "lyt_groupsel.h"
#include "lyt_pkgfx.h"
#include "lyt_place.h"
#include "lyt_ulfn.h"
#include "rul_rules.h"
#include "ul_call.h"
#include "ule.h"
#include "ull.h"
#include "vis_popup.h"

namespace {

using U = UlCall;
// Programs pass lengths in metres while the records hold internal units, so a test writes U::D(8 *
// M) and expects 8 in the record. Text heights are scaled once more: 96 units passed in are stored
// as SIZE 1.
constexpr double M = ULI_TOMETRES;  // metres per internal unit

// Fixture for calling the functions the way a program does. SetUp writes the board, loads it and
// installs the functions; the helpers then build argument cells, call by name and look the results
// up in the live node list. The tests share the point list, the editor state and the undo history,
// so whatever a test switches by hand must be put back, either there or in TearDown.
class UlStore : public lyttest::FilesTest {
 protected:
  // Holds the argument cells of the latest call. c.ri calls a function and gives its integer
  // result, c.rc is the status of the call itself, and c.ai(1) reads argument 1 back after the
  // function may have rewritten it.
  UlCall c;
  void SetUp() override {
    // The base class provides file_, so it has to run before anything is written to the design
    // file.
    FilesTest::SetUp();
    const std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    const std::vector<ldmfix::FPart> parts = {
        {"u1", "dip14", -1, -1, {"dip16", "lib8"}, {}, {{"1", 1}, {"2", 2}}},
        {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}}},
        {"u3", "so8", -1, -1, {}, {}, {{"1", 1}, {"3", 2}}}};
    ASSERT_EQ(writeboard(file_, "board", ldmfix::netlist(true, nets, parts)), 0);
    // These two packages must be in the design file because u1 names dip16 as an alternative and
    // u3 uses so8. lib8 is deliberately not written, so that a test can supply it from a library.
    for (const char *pkg : {"dip16", "so8"}) ASSERT_EQ(lyttest::writepackage(file_, pkg, 200), 0);
    const int loaded = loadboard();  // 3: u3's pin 3 is missing
    ASSERT_TRUE(loaded == 0 || loaded == 3) << loaded;
    // The hook is installed and then run once by hand, so the state it maintains is up to date
    // before the first call of a test.
    led_shellops().aftercmd = led_aftercmd;
    lyt_anchoroverride() = 0;
    ASSERT_EQ(led_aftercmd(), 0);
    // The interpreter state is reset before the host and the layout functions are registered; the
    // other way round, the reset could drop what was just registered.
    ule_reset();
    uli_init(0x40, nullptr);
    lyt_registerhost();
    lyt_ulinstall();
    // Closes the undo step of the load. Without it a later led_undo could also take back the
    // loading, and the comparisons with the starting snapshot would fail.
    led_undocommit();
    vis_pop.covered = 0;  // the load left the popup area marked: the changes draw
  }
  // Releases the cells, disarms injected write faults and clears the globals a test may have left
  // set, even when an assertion ended it early. pickpreset matters most, as it would otherwise
  // still point to a node of a board that is gone. The base class goes last.
  void TearDown() override {
    c.clear();
    ddb_setfaults(0, 0);
    ule_reset();
    uli_reset();
    led_st().pickpreset = nullptr;
    lyt_anchoroverride() = 0;
    FilesTest::TearDown();
  }
  // An element index differs from a plain integer only in its cell type, which the functions also
  // write back: after a change argument 1 is still of type ULI_IDX.
  static UliCell F(int idx) {
    UliCell x = U::I(idx);
    x.type = ULI_IDX;
    return x;
  }
  // Fills the shared point list from which lyt_storepoly and lyt_storepath take their corners. The
  // list is cleared first but not consumed by a store, so several calls in a row can use the same
  // points.
  static void points(const std::vector<ldmitem::P> &pts) {
    GeoPointList *l = ule_points();
    geo_clearpoly(l);
    for (const auto &p : pts) ASSERT_EQ(geo_addpoint(l, p.x, p.y, p.type), 0);
  }
  // Counts only nodes in the live list, so a deleted element drops out even though its node can
  // still be inspected. A replacement by a copy leaves the count unchanged.
  static int count(int type) {
    int k = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) k += ldm_entry(n->POOL)->TYP == type;
    return k;
  }
  // Relies on new elements being appended to the live list: after a successful store or change,
  // the last node of the type is the new one. Gives null when there is none.
  static LdmNode *last(int type) {
    LdmNode *f = nullptr;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (ldm_entry(n->POOL)->TYP == type) f = n;
    return f;
  }
  // The cast is unchecked, so T must be the record that belongs to the entry's type. The pointer
  // leads into the entry itself, which means the tests see the stored values and not a copy.
  template <class T>
  static T *rec(int idx) {
    return static_cast<T *>(ldm_entry(idx)->data);
  }
  // Finds the first live polygon of the given kind. On the fresh board this picks the copper area
  // and passes over the outline, which is a polygon too.
  static LdmNode *poly(int kind) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->TYP == kind) return n;
    }
    return nullptr;
  }
  // Accepts null, so a failed lookup shows up as a mismatch with "(none)" instead of a crash.
  static std::string macroof(const LdmNode *n) {
    return n ? lyt_defname(ldm_ownerpart(n->POOL)) : "(none)";
  }
  // Every live node as text: type, flags, the record's bytes and its REF chain, in list order.
  static std::vector<std::string> snapshot() {
    // Comparing two snapshots tests for equality of content and order, not of pool indexes, since
    // undo and copies may place the same element elsewhere. Types without a case below, such as
    // netlist change records, contribute only their type and flags.
    std::vector<std::string> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      size_t size = 0;
      switch (e->TYP) {
        case LDM_ITEM_UREF: size = sizeof(LdmVia); break;
        case LDM_ITEM_NREF: size = sizeof(LdmRef); break;
        case LDM_ITEM_TEXT: size = sizeof(LdmText); break;
        case LDM_ITEM_DRILL: size = sizeof(LdmDrill); break;
        case LDM_ITEM_POLY: {
          const auto *p = static_cast<const LdmPoly *>(e->data);
          // Polygons and lines end in a point array of variable length, so only the first PN
          // points are taken; bytes behind them carry no meaning and could differ.
          size = offsetof(LdmPoly, P) + sizeof(LdmPoint) * size_t(p->PN);
          break;
        }
        case LDM_ITEM_LINE: {
          const auto *p = static_cast<const LdmLine *>(e->data);
          size = offsetof(LdmLine, P) + sizeof(LdmPoint) * size_t(p->PN);
          break;
        }
      }
      std::string s = std::to_string(e->TYP) + "/" + std::to_string(n->flags) + "/";
      s.append(static_cast<const char *>(e->data), size);
      // The attached texts sit at the head of the REF chain, and the first entry of another type
      // ends them. The test for r >= 0 must come first, because a chain may be empty.
      for (int r = e->REF; r >= 0 && ldm_entry(r)->TYP == LDM_ITEM_REFTEXT; r = ldm_entry(r)->NXT)
        s.append(static_cast<const char *>(ldm_entry(r)->data), sizeof(LdmRefText));
      // Adds the definition by name, so exchanging a package is noticed even if every other byte
      // of the reference stays the same.
      if (e->TYP == LDM_ITEM_NREF || e->TYP == LDM_ITEM_UREF) s += "->" + macroof(n);
      out.push_back(s);
    }
    return out;
  }
  int storepoly(int layer, int kind, const char *net, int flags) {
    return c.ri("lyt_storepoly", {U::I(layer), U::I(kind), U::S(net), U::I(flags)});
  }
  // Places at the fixed point (500, 600) with angle 0; a test that checks the position expects X
  // 500.
  int storepart(const char *name, const char *macro, int mirror = 0) {
    return c.ri("lyt_storepart",
                {U::S(name), U::S(macro), U::D(500 * M), U::D(600 * M), U::D(0), U::I(mirror)});
  }
  // Covers the change functions that take an index and one value. On success the index of the copy
  // is in c.ai(1), and n no longer refers to a live element.
  int chg(const char *fn, LdmNode *n, UliCell v) { return c.ri(fn, {F(n->POOL), v}); }
};

const std::vector<ldmitem::P> kSquare = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
// A bow tie: the first edge from (0, 0) to (200, 200) and the third from (200, 0) to (0, 200) meet
// at (100, 100), so the outline crosses itself and must be refused.
const std::vector<ldmitem::P> kCrossing = {{0, 0}, {200, 200}, {200, 0}, {0, 200}};

TEST_F(UlStore, PolygonsAreStoredByKindClassAndLayer) {
  // One row per call: the arguments, the points put in the list beforehand, the result, and the
  // net number that ends up in TREE, where -1 means no net. For refused rows the tree column is
  // not looked at.
  struct Case {
    int layer, kind;
    const char *net;
    int flags;
    std::vector<ldmitem::P> pts;
    int expected;
    int tree;  // net number of the stored polygon
  } cases[] = {
      {0, LDM_POLY_COPPER, "", 0, kSquare, 0, -1},
      {1024 + 16, LDM_POLY_COPPER, "", 0, kSquare, -1, 0},  // copper on a documentary layer
      {0, LDM_POLY_POWER, "n2", 17, kSquare, 0, 2},
      {0, LDM_POLY_FILL, "nx", 0, kSquare, 0, -1},  // unknown net: stored without net
      {0, LDM_POLY_FILL, "n1", 0, kSquare, 0, 1},
      {768, LDM_POLY_SPLITPOWER, "n1", 0, kSquare, 0, 1},
      {0, LDM_POLY_SPLITPOWER, "n1", 0, kSquare, -1, 0},  // not a power layer
      {1024 + 16, LDM_POLY_DOCLINE, "", 0, {{0, 0}, {50, 0}, {100, 0}, {100, 80}}, 0, -1},
      {LDM_LAYER_OUTLINE, LDM_POLY_OUTLINE, "", 0, kSquare, -1, 0},  // the board has one
      {0, LDM_POLY_HATCH, "", 0, kSquare, -1, 0},
      {0, LDM_POLY_COPPER, "", 3, kSquare, -1, 0},  // flags
      {0, LDM_POLY_COPPER, "", 0, {{10, 10}}, -3, 0},
      {0, LDM_POLY_COPPER, "", 0, kCrossing, -3, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + " on " + std::to_string(k.layer));
    points(k.pts);
    const int before = count(LDM_ITEM_POLY);
    EXPECT_EQ(storepoly(k.layer, k.kind, k.net, k.flags), k.expected);
    // A refusal is reported through the function's result only; the call itself still succeeds, so
    // the program can go on and react to it.
    EXPECT_EQ(c.rc, 0);
    // The comparison adds 1 for a stored polygon and 0 for a refused one, so a polygon left behind
    // by a refusal is caught as well.
    EXPECT_EQ(count(LDM_ITEM_POLY), before + (k.expected == 0));
    if (k.expected != 0) continue;
    const LdmPoly *p = rec<LdmPoly>(last(LDM_ITEM_POLY)->POOL);
    EXPECT_EQ(p->TYP, k.kind);
    EXPECT_EQ(p->LAYER, k.layer);
    EXPECT_EQ(p->TREE, k.tree);
    EXPECT_EQ(p->MVIS, k.flags);
    if (k.kind == LDM_POLY_DOCLINE) {
      // Of the corners (0, 0), (50, 0), (100, 0) and (100, 80), the second lies on the straight
      // line between its neighbours and is dropped, which leaves 3.
      EXPECT_EQ(p->PN, 3) << "the collinear corner is cleaned";
    }
  }
  // Missing parameter, and kinds the element class does not take.
  points(kSquare);
  // Three arguments where four are needed.
  EXPECT_EQ(c.ri("lyt_storepoly", {U::I(0), U::I(1), U::S("")}), -2);
  // Only the class is switched while the board stays loaded, which is enough to reach the padstack
  // rules. It has to be set back at the end, since the editor would otherwise treat the board as a
  // padstack.
  led_st().elemclass = DDB_CLASS_LAYOUTPADSTACK;
  EXPECT_EQ(storepoly(0, LDM_POLY_COPPER, "", 0), -2);
  EXPECT_EQ(storepoly(768, LDM_POLY_SPLITPOWER, "n1", 0), -2) << "a net only on layouts";
  EXPECT_EQ(storepoly(768, LDM_POLY_SPLITPOWER, "", 0), 0);
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
}

TEST_F(UlStore, PathsTextsDrillsAndViasCheckTheirValues) {
  // Both accepted lyt_storepath rows use this list. (200, 100) lies between (100, 100) and (300,
  // 100) on a straight line, so the stored path has 3 points.
  points({{100, 100}, {200, 100}, {300, 100}, {300, 200}});
  // One row passes these 201 characters as a text, which is refused with -1.
  const std::string longtext(201, 'x');
  // Each row names the element type whose count must rise by one on success and stay the same on
  // refusal. Several checks after the loop read the last element of a type, so they depend on
  // which accepted row comes last.
  struct Case {
    const char *fn;
    std::vector<UliCell> args;
    int type, expected;
  } cases[] = {
      {"lyt_storepath", {U::I(1), U::D(8 * M)}, LDM_ITEM_LINE, 0},
      {"lyt_storepath", {U::I(-5), U::D(8 * M)}, LDM_ITEM_LINE, 0},
      {"lyt_storepath", {U::I(1024), U::D(8 * M)}, LDM_ITEM_LINE, -2},
      {"lyt_storepath", {U::I(1), U::D(0)}, LDM_ITEM_LINE, -2},
      {"lyt_storepath", {U::I(1), U::D(NAN)}, LDM_ITEM_LINE, -2},
      {"lyt_storetext",
       {U::S("abc"), U::D(10 * M), U::D(20 * M), U::D(0.5), U::D(96 * M), U::I(1024 + 16),
        U::I(0x201)},
       LDM_ITEM_TEXT,
       0},
      {"lyt_storetext",
       {U::S(longtext.c_str()), U::D(0), U::D(0), U::D(0), U::D(96 * M), U::I(0), U::I(0)},
       LDM_ITEM_TEXT,
       -1},
      {"lyt_storetext",
       {U::S("abc"), U::D(0), U::D(0), U::D(0), U::D(0), U::I(0), U::I(0)},
       LDM_ITEM_TEXT,
       -1},
      {"lyt_storedrill", {U::D(0), U::D(0), U::D(5 * M), U::I(1)}, LDM_ITEM_DRILL, -1},  // layout
      {"lyt_storeuref",
       {U::S("via1"), U::D(100 * M), U::D(0), U::D(1), U::I(3), U::I(1)},
       LDM_ITEM_UREF,
       0},
      {"lyt_storeuref",
       {U::S("nopstk"), U::D(0), U::D(0), U::D(0), U::I(0), U::I(0)},
       LDM_ITEM_UREF,
       -2},
      {"lyt_storeuref",
       {U::S("via1"), U::D(0), U::D(0), U::D(0), U::I(0), U::I(2)},
       LDM_ITEM_UREF,
       -1},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.fn + std::to_string(k.expected));
    const int before = count(k.type);
    EXPECT_EQ(c.ri(k.fn, k.args), k.expected);
    EXPECT_EQ(count(k.type), before + (k.expected == 0));
  }
  const LdmLine *l = rec<LdmLine>(last(LDM_ITEM_LINE)->POOL);
  EXPECT_EQ(l->PN, 3) << "the list is cleaned";
  EXPECT_FLOAT_EQ(l->WIDTH, 8);
  const LdmText *t = rec<LdmText>(last(LDM_ITEM_TEXT)->POOL);
  EXPECT_STREQ(t->STR, "abc");
  EXPECT_FLOAT_EQ(t->SIZE, 1);
  EXPECT_EQ(t->MIRROR, 1);
  // The flags 0x201 are split up: bit 0 becomes MIRROR, checked above, and the bits under the mask
  // 0xFC0, here 0x200, go to the style part of MODE.
  EXPECT_EQ(t->MODE & 0xFC0, 0x200);
  EXPECT_EQ(lyt_ipar(48), 0x201) << "the flags become the default of the next text";
  EXPECT_DOUBLE_EQ(lyt_dpar(11), 1);
  EXPECT_DOUBLE_EQ(lyt_dpar(17), 0.5);
  // A via on a layout takes neither angle, layer nor mirroring.
  const LdmVia *v = rec<LdmVia>(last(LDM_ITEM_UREF)->POOL);
  // The accepted row passed angle 1, layer 3 and mirroring 1, so zeros here show that the values
  // were dropped and not merely absent.
  EXPECT_EQ(v->LAYOFF, 0);
  EXPECT_EQ(v->MIRROR, 0);
  EXPECT_FLOAT_EQ(v->ANGLE, 0);
  EXPECT_EQ(macroof(last(LDM_ITEM_UREF)), "via1");
  // Drill holes belong to padstacks; their class word has 13 bits.
  led_st().elemclass = DDB_CLASS_LAYOUTPADSTACK;
  // The values sit on both sides of the limits: 0 and 8095 are stored, 8096 and -1 are refused and
  // add nothing.
  for (int cls : {0, 8095, 8096, -1}) {
    const int before = count(LDM_ITEM_DRILL);
    EXPECT_EQ(c.ri("lyt_storedrill", {U::D(5 * M), U::D(6 * M), U::D(2 * M), U::I(cls)}),
              cls >= 0 && cls <= 8095 ? 0 : -1)
        << cls;
    EXPECT_EQ(count(LDM_ITEM_DRILL), before + (cls >= 0 && cls <= 8095));
  }
  // The rows after 8095 were refused, so the last hole is still the one with that class.
  EXPECT_EQ(rec<LdmDrill>(last(LDM_ITEM_DRILL)->POOL)->CLASS, 8095);
  EXPECT_FLOAT_EQ(rec<LdmDrill>(last(LDM_ITEM_DRILL)->POOL)->RAD, 2);
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
}

TEST_F(UlStore, NetAttributesChangeOnlyExistingValues) {
  // Gives n1 one attribute that can be changed. $nettype is left out on purpose, to show that
  // setting an attribute the net lacks fails with -4.
  ASSERT_EQ(ldm_addnetattr(ldm_findnet("n1"), "$routdis", "1mm"), 0);
  struct Case {
    const char *net, *attr, *value;
    int expected;
  } cases[] = {
      {"n1", "$routdis", "2mm", 0}, {"n1", "$nettype", "x", -4}, {"nz", "$routdis", "x", -3},
      {"", "$routdis", "x", -2},    {"n1", "", "x", -2},
  };
  for (const Case &k : cases) {
    // Cleared before each call, so that bit 0 tells whether this call alone marked the layout as
    // modified. A refusal must not mark it.
    ldm_setmodified(0);
    EXPECT_EQ(c.ri("lyt_setnetattrib", {U::S(k.net), U::S(k.attr), U::S(k.value)}), k.expected)
        << k.attr;
    EXPECT_EQ(ldm_getmodified() & 1, k.expected == 0 ? 1 : 0);
  }
  const char *v = nullptr;
  ASSERT_EQ(ldm_netattrib(ldm_findnet("n1"), "$routdis", &v), 0);
  EXPECT_STREQ(v, "2mm");
  EXPECT_NE(ldm_netattrib(ldm_findnet("n1"), "$nettype", &v), 0) << "never created";
}

TEST_F(UlStore, PartsTakeTheNetlistPackageAndCheckTheirNames) {
  // The rows build on each other and must keep their order. The empty name takes the first netlist
  // part not yet placed: u1 is on the board from the start and the first row places u2, so u3 is
  // left; after that the same call finds none and gives -2.
  struct Case {
    const char *name, *macro;
    int expected;
    const char *placed, *macroname;  // the part placed and its definition
  } cases[] = {
      {"U2 extra", "so8", 0, "u2", "dip14"},  // first word, lower case; the netlist's package
      {"u2", "dip14", -3, nullptr, nullptr},  // already placed
      {"#", "so8", 0, "#", "so8"},            // the placeholder may be placed twice
      {"#", "so8", 0, "#", "so8"},
      {"x1", "nomacro", -4, nullptr, nullptr},
      {"x1", "", -4, nullptr, nullptr},
      {"", "so8", 0, "u3", "so8"},  // the first unplaced netlist part, pins partly bound below
      {"", "so8", -2, nullptr, nullptr},  // every netlist part placed
      {"   ", "so8", -1, nullptr, nullptr},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string("'") + k.name + "'");
    const int before = count(LDM_ITEM_NREF);
    const int r = storepart(k.name, k.macro);
    EXPECT_EQ(c.rc, 0);
    // For u3 the expected column does not apply. The part is placed all the same, but the result
    // is 1, because its pin 3 could not be bound.
    if (k.placed && std::string(k.placed) == "u3")
      EXPECT_EQ(r, 1) << "u3's pin 3 has no counterpart in so8";
    else
      EXPECT_EQ(r, k.expected);
    EXPECT_EQ(count(LDM_ITEM_NREF), before + (k.placed ? 1 : 0));
    if (!k.placed) continue;
    const LdmNode *n = last(LDM_ITEM_NREF);
    // Runs through to the end, so of several parts with the same name, such as the two
    // placeholders, the latest is checked. If none matches, n stays the last part and the name
    // comparison below fails.
    for (LdmNode *x = ldm_tab.livehead; x; x = x->next)
      if (ldm_entry(x->POOL)->TYP == LDM_ITEM_NREF &&
          std::string(rec<LdmRef>(x->POOL)->NAME) == k.placed)
        n = x;
    EXPECT_STREQ(rec<LdmRef>(n->POOL)->NAME, k.placed);
    EXPECT_EQ(macroof(n), k.macroname);
    EXPECT_FLOAT_EQ(rec<LdmRef>(n->POOL)->X, 500);
  }
  EXPECT_EQ(storepart("x2", "so8", 2), -1) << "mirror 0..1";
}

TEST_F(UlStore, LibraryDefinitionsAreCopiedBeforeTheLayoutRefersToThem) {
  // Builds a separate library with the part lib8, made of two via1 padstacks, and the padstack
  // libvia. Neither exists in the design file, so using one of them forces a copy.
  const std::string lib = path("lib.ddb");
  ldmtok::Toks d = ldmfix::header(-100, -100, 100, 100);
  d.add(ldmfix::part(true, "1", 0, 0, 0, 0, 0, "via1", false, 102));
  d.add(ldmfix::part(true, "2", 50, 0, 0, 0, 0, "via1", false, 102)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(lib, 101, "lib8", d), 0);
  ASSERT_EQ(ldmls::writelibrary(lib), 0);
  ldmtok::Toks ps = ldmfix::header(-50, -50, 50, 50);
  ps.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(lib, 102, "libvia", ps), 0);
  lyt_set().library = lib;
  const std::vector<UliCell> part = {U::S("x9"), U::S("lib8"), U::D(0), U::D(0), U::D(0), U::I(0)};
  const std::vector<UliCell> via = {U::S("libvia"), U::D(0), U::D(0), U::D(0), U::I(0), U::I(0)};
  const std::vector<UliCell> alt = {U::S("u1"), U::S("lib8")};
  // The failing rows must come first. Once a definition has been copied into the design file, no
  // write is needed any more and the injected fault would have no effect: the last row finds lib8
  // already there from the lyt_storepart row before it.
  struct Case {
    const char *fn;
    const std::vector<UliCell> *args;
    int cls;  // class and name of the definition copied into the design file
    const char *name;
    long failwrite;
    int expected;
  } cases[] = {
      {"lyt_storepart", &part, 101, "lib8", 1, -6},   {"lyt_storeuref", &via, 102, "libvia", 1, -3},
      {"lyt_partaltmacro", &alt, 101, "lib8", 1, -6}, {"lyt_storepart", &part, 101, "lib8", 0, 0},
      {"lyt_storeuref", &via, 102, "libvia", 0, 0},   {"lyt_partaltmacro", &alt, 101, "lib8", 0, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.fn) + " " + std::to_string(k.failwrite));
    const std::vector<std::string> before = snapshot();
    // The fault is armed only around the call under test. Left armed, it could hit a write of a
    // later row.
    ddb_setfaults(0, k.failwrite);
    const int r = c.ri(k.fn, *k.args);
    ddb_setfaults(0, 0);
    EXPECT_EQ(r, k.expected);
    // Both directions are checked: a refused call must leave the snapshot equal, and a successful
    // one must make it differ.
    EXPECT_EQ(snapshot() == before, k.expected != 0) << "a refusal leaves the layout unchanged";
    EXPECT_EQ(ldmls::exists(file_, k.cls, k.name), k.expected == 0 || k.failwrite == 0);
  }
  EXPECT_EQ(macroof(item(LDM_ITEM_NREF, "u1")), "lib8");
}

TEST_F(UlStore, InitialRulesSkipNamesAndValuesThatCouldInjectAssignments) {
  ASSERT_EQ(ldm_ruleinit(), 0);
  const int mac = led_loadmacro(101, "so8", nullptr, "");
  ASSERT_GE(mac, 0);
  // The rows show a plain name, which is attached in lower case; a name with a semicolon, which
  // gives no predicate at all; and a value with a control character, which is not attached either,
  // so looking up ctl yields null.
  struct Case {
    const char *text, *inival;
    const char *predicate, *value;  // attached predicate and value, null: none
  } cases[] = {
      {"$?s:Height", "5mm", "height", "5mm"},
      {"$?s:bad;x", "1", nullptr, nullptr},
      {"$?s:ctl", "a\tb", "ctl", nullptr},
  };
  std::vector<int> texts;
  for (const Case &k : cases) {
    const int t = ldmitem::text(k.text, 0, 0, 0, 1, 1024, 0);
    // Builds a rule assignment of the form :pcb_rules:inival='5mm'; for the text, the place from
    // which the initial value is read when a part using this package is stored.
    const std::string assign = std::string(":pcb_rules:inival='") + k.inival + "';";
    const char *names[1] = {assign.c_str()};
    ASSERT_EQ(rul_attach(LDM_ROBJ_ENTRY, t, names, 1, ldm_rulecallback, nullptr), 0);
    texts.push_back(t);
  }
  ldm_entry(texts.back())->NXT = ldm_entry(mac)->NXT;
  ldmitem::chain(mac, {texts[0], texts[1], texts[2]});
  // Ends the chain explicitly, as a walk over the macro's elements stops at -1.
  ldm_entry(texts[2])->NXT = -1;
  ASSERT_EQ(ldm_loadrules(1), 0);
  ASSERT_EQ(storepart("r1", "so8"), 0);
  const LdmNode *n = item(LDM_ITEM_NREF, "r1");
  ASSERT_NE(n, nullptr);
  ASSERT_GE(n->RULEOBJID, 0);
  for (const Case &k : cases)
    if (k.predicate) {
      // EXPECT_STREQ treats two null pointers as equal, which is how the ctl row passes: its
      // expected value is null.
      EXPECT_STREQ(ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, k.predicate), k.value) << k.text;
    }
  // The x behind the semicolon in bad;x must not have become a predicate of its own.
  EXPECT_EQ(ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "x"), nullptr);
}

// ---- Changes --------------------------------------------------------------------------------

TEST_F(UlStore, ChangesReplaceTheElementByACopyAndNameItInTheIndex) {
  LdmNode *via = item(LDM_ITEM_UREF), *part = item(LDM_ITEM_NREF, "u1"),
          *area = poly(LDM_POLY_COPPER), *path = item(LDM_ITEM_LINE), *text = item(LDM_ITEM_TEXT),
          *drill = item(LDM_ITEM_DRILL);
  // The rows hold the address of a node variable, not the node. Every accepted change replaces the
  // element, and the loop stores the copy in that variable, so later rows and the checks after the
  // loop work on the newest copy. The changes therefore add up over the table.
  struct Case {
    const char *fn;
    LdmNode **node;
    UliCell value;
    int expected;
  } cases[] = {
      {"lyt_elemposchg", &via, U::D(100 * M), 0},    {"lyt_elemposchg", &part, U::D(100 * M), 0},
      {"lyt_elemposchg", &area, U::D(100 * M), 0},   {"lyt_elemposchg", &path, U::D(100 * M), 0},
      {"lyt_elemposchg", &text, U::D(100 * M), 0},   {"lyt_elemposchg", &drill, U::D(100 * M), 0},
      {"lyt_elemangchg", &via, U::D(1.5), 0},        {"lyt_elemangchg", &part, U::D(1.5), 0},
      {"lyt_elemangchg", &text, U::D(1.5), 0},       {"lyt_elemangchg", &path, U::D(1.5), -2},
      {"lyt_elemangchg", &part, U::D(NAN), -1},      {"lyt_elemsizechg", &path, U::D(20 * M), 0},
      {"lyt_elemsizechg", &text, U::D(192 * M), 0},  {"lyt_elemsizechg", &drill, U::D(7 * M), 0},
      {"lyt_elemsizechg", &path, U::D(0), -1},       {"lyt_elemsizechg", &via, U::D(1 * M), -2},
      {"lyt_elemsizechg", &text, U::D(-96 * M), -1},  // not an attribute text
      {"lyt_elemmirrchg", &part, U::I(1), 0},        {"lyt_elemmirrchg", &text, U::I(1), 0},
      {"lyt_elemmirrchg", &area, U::I(18), 0},       {"lyt_elemmirrchg", &via, U::I(0), 0},
      {"lyt_elemmirrchg", &via, U::I(1), -1},  // vias on layouts are never mirrored
      {"lyt_elemmirrchg", &area, U::I(3), -1},       {"lyt_elemmirrchg", &path, U::I(0), -2},
      {"lyt_elemfixchg", &via, U::I(1), 0},          {"lyt_elemfixchg", &part, U::I(1), 0},
      {"lyt_elemfixchg", &area, U::I(1), 0},         {"lyt_elemfixchg", &path, U::I(1), 0},
      {"lyt_elemfixchg", &text, U::I(1), 0},         {"lyt_elemfixchg", &drill, U::I(1), -2},
      {"lyt_elemfixchg", &path, U::I(0), 0},         {"lyt_elemfixchg", &path, U::I(2), -1},
      {"lyt_elemlaychg", &path, U::I(2), 0},         {"lyt_elemlaychg", &area, U::I(1), 0},
      {"lyt_elemlaychg", &text, U::I(1024 + 32), 0}, {"lyt_elemlaychg", &drill, U::I(3), 0},
      {"lyt_elemlaychg", &path, U::I(1024), -1},     {"lyt_elemlaychg", &area, U::I(768), -1},
      {"lyt_elemlaychg", &via, U::I(1), -1},  // vias change layer only in padstacks
      {"lyt_elemlaychg", &part, U::I(1), -2},        {"lyt_elemlaychg", &drill, U::I(8096), -1},
  };
  for (const Case &k : cases) {
    LdmNode *old = *k.node;
    SCOPED_TRACE(std::string(k.fn) + " type " + std::to_string(ldm_entry(old->POOL)->TYP));
    // Only the position takes two values; y is 200 units in each of those rows.
    const std::vector<UliCell> args =
        std::string(k.fn) == "lyt_elemposchg"
            ? std::vector<UliCell>{F(old->POOL), k.value, U::D(200 * M)}
            : std::vector<UliCell>{F(old->POOL), k.value};
    EXPECT_EQ(c.ri(k.fn, args), k.expected);
    EXPECT_EQ(c.rc, 0);
    if (k.expected != 0) {
      // On a refusal argument 1 must still name the original, since a program goes on using that
      // variable.
      EXPECT_EQ(c.ai(1), old->POOL) << "a refusal leaves the index";
      EXPECT_EQ(ldm_itemalive(old), 1);
      continue;
    }
    LdmNode *fresh = uli_figurenode(c.ai(1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(c.arg(1)->type, ULI_IDX);
    // The old node can still be asked whether it is alive, but its index no longer resolves, so a
    // program holding an outdated index gets a refusal.
    EXPECT_EQ(ldm_itemalive(old), 0) << "the old element is deleted";
    EXPECT_EQ(uli_figurenode(old->POOL), nullptr);
    *k.node = fresh;
  }
  // The copies carry the changes.
  EXPECT_FLOAT_EQ(rec<LdmVia>(via->POOL)->X, 100);
  EXPECT_FLOAT_EQ(rec<LdmVia>(via->POOL)->ANGLE, 1.5);
  EXPECT_NE(via->flags & LDM_NODE_FIXED, 0);
  const LdmRef *r = rec<LdmRef>(part->POOL);
  EXPECT_FLOAT_EQ(r->Y, 200);
  EXPECT_EQ(r->MIRROR, 1);
  EXPECT_EQ(macroof(part), "dip14");
  const LdmPoly *a = rec<LdmPoly>(area->POOL);
  EXPECT_FLOAT_EQ(a->P[0].x, 100);
  // The first corner is moved to x 100. The area is a square with sides of 200, so the opposite
  // corner lands at 300.
  EXPECT_FLOAT_EQ(a->P[2].x, 300) << "every point moves with the first";
  EXPECT_EQ(a->MVIS & 0x13, 0x12);
  EXPECT_EQ(a->LAYER, 1);
  const LdmLine *l = rec<LdmLine>(path->POOL);
  EXPECT_FLOAT_EQ(l->P[0].y, 200);
  EXPECT_FLOAT_EQ(l->WIDTH, 20);
  EXPECT_EQ(l->LAYER, 2);
  // The path was fixed and then released again in the table, so the flag has to be gone from the
  // last copy.
  EXPECT_EQ(path->flags & LDM_NODE_FIXED, 0);
  const LdmText *t = rec<LdmText>(text->POOL);
  EXPECT_FLOAT_EQ(t->SIZE, 2);
  EXPECT_EQ(t->LAYER, 1024 + 32);
  EXPECT_EQ(t->MODE & 0xFC0, 0x20 & 0xFC0) << "style bits kept";
  const LdmDrill *dr = rec<LdmDrill>(drill->POOL);
  EXPECT_FLOAT_EQ(dr->RAD, 7);
  EXPECT_EQ(dr->CLASS, 3);
}

TEST_F(UlStore, AnchoredElementsBusyCommandsAndBadIndexesAreRefused) {
  LdmNode *path = item(LDM_ITEM_LINE);
  const int idx = path->POOL;
  const std::vector<std::string> before = snapshot();
  // Set directly on the node, without going through a function. The tests below expect changing
  // and deleting to fail with -1 while the flag is set.
  path->flags |= LDM_NODE_GLUED;
  EXPECT_EQ(chg("lyt_elemsizechg", path, U::D(20 * M)), -1);
  EXPECT_EQ(c.ri("lyt_delelem", {F(idx)}), -1);
  EXPECT_EQ(c.ai(1), idx);
  // With the override on, the same change that was refused above goes through. It is switched off
  // right after, as it is global and would lift the protection for the calls that follow.
  lyt_anchoroverride() = 1;  // a group move runs
  EXPECT_EQ(chg("lyt_elemsizechg", path, U::D(20 * M)), 0);
  lyt_anchoroverride() = 0;
  EXPECT_NE(uli_figurenode(c.ai(1))->flags & LDM_NODE_GLUED, 0) << "the copy stays anchored";
  LdmNode *via = item(LDM_ITEM_UREF);
  const std::vector<std::string> mid = snapshot();
  // The result of the call inside the running command is read afterwards with c.ri() without
  // arguments, which returns the result of the latest call.
  incommand(300, [&] { return c.ri("lyt_elemposchg", {F(via->POOL), U::D(0), U::D(0)}); });
  EXPECT_EQ(c.ri(), -1) << "a command other than a view command runs";
  EXPECT_EQ(snapshot(), mid);
  EXPECT_EQ(incommand(101,
                      [&] {
                        return c.ri("lyt_elemfixchg", {F(via->POOL), U::I(1)});
                      }),
            0)
      << "view commands allow changes";
  // An index that is negative, one beyond the pool and one whose element was replaced must all be
  // refused in the same way, without touching memory behind them.
  for (int bad : {-1, 99999, idx})  // idx: the deleted path
    EXPECT_EQ(c.ri("lyt_elemfixchg", {F(bad), U::I(1)}), -1) << bad;
  EXPECT_EQ(ldm_itemalive(path), 0);
  // Only the numbers are compared, as the contents did change: the path and the via were each
  // replaced by one copy.
  EXPECT_EQ(before.size(), snapshot().size());
}

TEST_F(UlStore, LayerCheckAndPolygonGrowth) {
  LdmNode *area = poly(LDM_POLY_COPPER);
  const std::vector<std::string> before = snapshot();
  EXPECT_EQ(chg("lyt_elemlaychg", area, U::I(767)), 0);
  EXPECT_EQ(c.ai(1), area->POOL);
  EXPECT_EQ(snapshot(), before) << "layer 767 checks and changes nothing";
  // A negative value shrinks the area. Its square has sides of 200 around (1600, 1600), so moving
  // each edge in by 50 leaves corners at 1550 and 1650, each 50 away from the centre.
  EXPECT_EQ(chg("lyt_elemsizechg", area, U::D(-50 * M)), 0);
  LdmNode *shrunk = uli_figurenode(c.ai(1));
  ASSERT_NE(shrunk, nullptr);
  const LdmPoly *p = rec<LdmPoly>(shrunk->POOL);
  EXPECT_EQ(p->TYP, LDM_POLY_COPPER) << "the old header is kept";
  for (int i = 0; i < p->PN; i++) {
    EXPECT_NEAR(std::fabs(p->P[i].x - 1600), 50, 0.02);
    EXPECT_NEAR(std::fabs(p->P[i].y - 1600), 50, 0.02);
  }
  // The remaining square is 100 wide; taking 80 off both sides would leave a width of -60, so the
  // change is refused.
  EXPECT_EQ(chg("lyt_elemsizechg", shrunk, U::D(-80 * M)), -1) << "nothing left";
  // An open documentary line has no area to grow, so the size change is refused even though it is
  // a polygon record.
  points({{0, 0}, {100, 0}, {100, 100}});
  ASSERT_EQ(storepoly(1024 + 16, LDM_POLY_DOCLINE, "", 0), 0);
  EXPECT_EQ(chg("lyt_elemsizechg", last(LDM_ITEM_POLY), U::D(5 * M)), -1);
  // An attribute text takes a negative height down to -0.01 m (drawn with a connecting line).
  ASSERT_EQ(c.ri("lyt_storetext",
                 {U::S("$val"), U::D(0), U::D(0), U::D(0), U::D(96 * M), U::I(1024 + 16), U::I(0)}),
            0);
  // Heights are given in metres and stored in tenths of an inch: -0.00254 becomes -1 and 0.00508
  // becomes 2. The refused -0.02 leaves the -1 of the row before, which is why the order counts.
  const struct {
    double size;
    int expected;
    float stored;
  } heights[] = {{-0.00254, 0, -1.0f}, {-0.02, -1, -1.0f}, {0.00508, 0, 2.0f}};
  // The text is looked up again for each row, because an accepted change replaces its node.
  for (const auto &h : heights) {
    EXPECT_EQ(chg("lyt_elemsizechg", last(LDM_ITEM_TEXT), U::D(h.size)), h.expected) << h.size;
    EXPECT_NEAR(rec<LdmText>(last(LDM_ITEM_TEXT)->POOL)->SIZE, h.stored, 1e-5) << h.size;
  }
}

TEST_F(UlStore, GroupFlagsChangeInPlace) {
  LdmNode *via = item(LDM_ITEM_UREF), *drill = item(LDM_ITEM_DRILL);
  // Mode 0 takes the element out of the group, 1 puts it in and 2 toggles; adding 4 asks for a
  // message. So 5 is 4 + 1 and reports only if membership changes: the second 5 finds the drill
  // already in the group and stays silent. 7 is 4 + 3 and is refused.
  struct Case {
    LdmNode *node;
    int mode, expected;
    bool member, reported;
  } cases[] = {
      {via, 1, 0, true, false},    {via, 2, 0, false, false},  {via, 2, 0, true, false},
      {via, 0, 0, false, false},   {drill, 5, 0, true, true},  {drill, 5, 0, true, false},
      {drill, 7, -1, true, false}, {drill, 4, 0, false, true},
  };
  for (const Case &k : cases) {
    // The message line must be empty before each call, or the text of an earlier row would count
    // as a report.
    vis_msgreset();
    EXPECT_EQ(c.ri("lyt_elemgrpchg", {F(k.node->POOL), U::I(k.mode)}), k.expected) << k.mode;
    EXPECT_EQ((k.node->flags & LDM_NODE_GROUP) != 0, k.member) << k.mode;
    EXPECT_EQ(ldm_itemalive(k.node), 1) << "no copy";
    EXPECT_EQ(vis_msgline.text[0] != 0, k.reported) << "bit 2 reports a change, mode " << k.mode;
  }
  // Layer 0: the copper area; layer 1 of the path in the traces is 0 too.
  int onzero = 0;
  // Works out the expected number independently of the function. Parts and vias count by their
  // layer offset, polygons and paths by their layer.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    onzero += (e->TYP == LDM_ITEM_POLY && static_cast<LdmPoly *>(e->data)->LAYER == 0) ||
              (e->TYP == LDM_ITEM_LINE && static_cast<LdmLine *>(e->data)->LAYER == 0) ||
              ((e->TYP == LDM_ITEM_UREF) && static_cast<LdmVia *>(e->data)->LAYOFF == 0) ||
              ((e->TYP == LDM_ITEM_NREF) && static_cast<LdmRef *>(e->data)->LAYOFF == 0);
  }
  EXPECT_EQ(c.ri("lyt_layergrpchg", {U::I(0), U::I(1)}), onzero);
  EXPECT_EQ(lyt_groupcount(), onzero);
  // Taking elements out returns the number handled, not the number left, so the result is the same
  // as for putting them in.
  EXPECT_EQ(c.ri("lyt_layergrpchg", {U::I(0), U::I(0)}), onzero);
  EXPECT_EQ(lyt_groupcount(), 0);
  EXPECT_EQ(c.ri("lyt_layergrpchg", {U::I(0), U::I(3)}), -1);
}

TEST_F(UlStore, DeleteAndUndoRestoreTheElementsExactly) {
  const std::vector<std::string> start = snapshot();
  LdmNode *part = item(LDM_ITEM_NREF, "u1");
  EXPECT_EQ(c.ri("lyt_elemposchg", {F(part->POOL), U::D(700 * M), U::D(800 * M)}), 0);
  LdmNode *moved = uli_figurenode(c.ai(1));
  // Works on the copy from the move, since the index of the original is no longer valid.
  EXPECT_EQ(chg("lyt_elemmirrchg", moved, U::I(1)), 0);
  EXPECT_EQ(c.ri("lyt_delelem", {F(item(LDM_ITEM_DRILL)->POOL)}), 0);
  // After a deletion there is no copy to name, so the index is set to -1.
  EXPECT_EQ(c.ai(1), -1);
  EXPECT_EQ(item(LDM_ITEM_DRILL), nullptr);
  const std::vector<std::string> changed = snapshot();
  EXPECT_NE(changed, start);
  // One undo takes back the move, the mirroring and the deletion together, because no commit lies
  // between them. The snapshots also compare the list order, so each element must return to its
  // old place.
  led_undo();
  EXPECT_EQ(snapshot(), start);
  led_redo();
  EXPECT_EQ(snapshot(), changed);
}

// ---- Parts: moved texts, packages, names ----------------------------------------------------

TEST_F(UlStore, AttachedTextPositionsHeadTheChainAndReplaceTheirMatch) {
  LdmNode *part = item(LDM_ITEM_NREF, "u1");  // at (1000, 1000), angle 0, not mirrored
  // The rows add up on one part. MODE is 1 for a positive height, 2 for a negative one, stored as
  // its absolute value, and 0 for the name position. The third row differs from the first only in
  // mirroring and replaces it, so the chain stays at 2; refused rows leave it at 4.
  struct Case {
    const char *attr;
    int layer;
    double size;
    int mirror;
    int expected, mode, chain;
    double height;  // stored height, 0.1 inch
  } cases[] = {
      {"$val", 1024 + 16, 0.00254, 0, 0, 1, 1, 1},
      {"$val", 1024 + 16, -0.0254, 0, 0, 2, 2, 10},  // another kind: both stay
      {"$val", 1024 + 16, 0.00254, 1, 0, 1, 2, 1},   // replaces the first
      {"pin", 1024 + 16, 0.00254, 0, 0, 1, 3, 0},    // a plain name: height 0
      {"", LDM_LAYER_NONE, 0.00254, 0, 0, 0, 4, 1},  // the name position
      {"", LDM_LAYER_NONE, 0, 0, -1, 0, 4, 0},
      {"", 1024 + 16, 0.00254, 0, -1, 0, 4, 0},
      {"$val", 5000, 0.00254, 0, -1, 0, 4, 0},
      {"$val", 1024 + 16, 0.00254, 2, -1, 0, 4, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.attr) + " " + std::to_string(k.layer));
    EXPECT_EQ(c.ri("lyt_attachtextpos", {F(part->POOL), U::S(k.attr), U::I(k.layer), U::D(1100 * M),
                                         U::D(1050 * M), U::D(0.25), U::D(k.size), U::I(k.mirror)}),
              k.expected);
    if (k.expected != 0) continue;
    // Each accepted call replaces the part by a copy that carries the whole chain, so it has to be
    // looked up again by name.
    LdmNode *fresh = item(LDM_ITEM_NREF, "u1");
    ASSERT_NE(fresh, part);
    part = fresh;
    const LdmEntry *e = ldm_entry(part->POOL);
    // The new text is read straight from REF, which requires it to be at the head of the chain,
    // also when it replaced an older one further down.
    const auto *t = static_cast<const LdmRefText *>(ldm_entry(e->REF)->data);
    EXPECT_EQ(t->MODE, k.mode);
    // Positions are stored relative to the part: 1100 - 1000 gives 100 here, and 1050 - 1000 gives
    // 50 for Y.
    EXPECT_FLOAT_EQ(t->X, 100);  // macro origin 0
    EXPECT_FLOAT_EQ(t->Y, 50);
    EXPECT_FLOAT_EQ(t->ANGLE, 0.25);
    EXPECT_EQ(t->MIRROR, k.mirror);
    EXPECT_NEAR(t->SIZE, k.height, 1e-5);
    int n = 0;
    for (int r = e->REF; ldm_entry(r)->TYP == LDM_ITEM_REFTEXT; r = ldm_entry(r)->NXT) ++n;
    EXPECT_EQ(n, k.chain);
    EXPECT_EQ(macroof(part), "dip14");
  }
  EXPECT_EQ(c.ri("lyt_attachtextpos", {F(item(LDM_ITEM_LINE)->POOL), U::S("$v"), U::I(1024),
                                       U::D(0), U::D(0), U::D(0), U::D(0.001), U::I(0)}),
            -2);
}

TEST_F(UlStore, PackagesAndNamesWithPendingRecords) {
  // The order matters: the rows up to the exchange add no record, the exchange adds one, and the
  // last two are refused because that record is pending. The exchange row is recognised by its
  // what text, so that text must not be changed on its own.
  struct Case {
    const char *fn, *a, *b;
    int expected;
    const char *what;
  } cases[] = {
      {"lyt_partaltmacro", "u1", "dip14", 0, "the package it has: no record"},
      {"lyt_partaltmacro", "u1", "so8", -4, "not an alternative"},
      {"lyt_partaltmacro", "zz", "dip16", -3, "not in the netlist"},
      {"lyt_partaltmacro", "u1", "", -1, "empty name"},
      {"lyt_partnamechg", "u1", "u1", 0, "the same name"},
      {"lyt_partnamechg", "zz", "k1", -2, "not placed"},
      {"lyt_partnamechg", "u1", "u2", -4, "a netlist part"},
      {"lyt_partaltmacro", "u1", "dip16", 0, "exchanged"},
      {"lyt_partaltmacro", "u1", "dip14", -7, "a package record pending"},
      {"lyt_partnamechg", "u1", "k1", -5, "a package record pending"},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    const int records = count(LDM_ITEM_NETCHANGE);
    EXPECT_EQ(c.ri(k.fn, {U::S(k.a), U::S(k.b)}), k.expected);
    const bool added = std::string(k.what) == "exchanged";
    EXPECT_EQ(count(LDM_ITEM_NETCHANGE), records + (added ? 1 : 0));
  }
  EXPECT_EQ(macroof(item(LDM_ITEM_NREF, "u1")), "dip16");
  // The exchange must reach the netlist entry as well as the placed part, or the two would name
  // different packages.
  EXPECT_EQ(lyt_defname(ldm_net.parts[ldm_findpart("u1")].MACRO), std::string("dip16"));
}

TEST_F(UlStore, RenamesAddRecordsAndTheUndoTakesThemBack) {
  const std::vector<std::string> start = snapshot();
  ASSERT_EQ(storepart("#", "so8"), 0);
  LdmNode *hash = item(LDM_ITEM_NREF, "#");
  // Several parts may be called #, so the name alone does not settle which one is meant; the node
  // is handed over through pickpreset. TearDown clears it, as the renamed part is a new node.
  led_st().pickpreset = hash;
  EXPECT_EQ(c.ri("lyt_partnamechg", {U::S("#"), U::S("c5")}), 0);
  EXPECT_EQ(item(LDM_ITEM_NREF, "#"), nullptr);
  EXPECT_EQ(macroof(item(LDM_ITEM_NREF, "c5")), "so8");
  EXPECT_EQ(count(LDM_ITEM_NETCHANGE), 0) << "not a netlist part";
  // u1 is in the netlist, so its new name needs a change record, unlike the placeholder above. The
  // following call still addresses the part as u1 and is refused because of that record.
  EXPECT_EQ(c.ri("lyt_partnamechg", {U::S("u1"), U::S("k1")}), 0);
  EXPECT_EQ(count(LDM_ITEM_NETCHANGE), 1);
  EXPECT_NE(item(LDM_ITEM_NREF, "k1"), nullptr);
  EXPECT_EQ(c.ri("lyt_partaltmacro", {U::S("u1"), U::S("dip16")}), -7) << "the rename is pending";
  EXPECT_EQ(c.ri("lyt_partnamechg", {U::S("c5"), U::S("k1")}), -4) << "k1 is placed";
  // The placement, both renames and the record belong to one undo step, so a single undo leads
  // back to the starting snapshot.
  led_undo();
  EXPECT_EQ(snapshot(), start);
  EXPECT_EQ(count(LDM_ITEM_NETCHANGE), 0);
}

TEST_F(UlStore, DrawModesDrawUnlessTheWorkAreaIsCovered) {
  LdmNode *via = item(LDM_ITEM_UREF);  // its pad has a path on the visible layer 1
  // Returns how many drawing operations the call produced, so a test can tell drawing from not
  // drawing without looking at what was drawn.
  const auto draw = [&](int mode) {
    return LyvTest::rec([&] { c.call("lyt_drawelem", {F(via->POOL), U::I(mode)}); }).size();
  };
  for (int mode : {0, 1, 2, 3}) EXPECT_GT(draw(mode), 0u) << mode;
  EXPECT_EQ(draw(5), 0u);
  vis_pop.covered = 1;
  EXPECT_EQ(draw(2), 0u) << "a popup covers the work area";
  vis_pop.covered = 0;
  const std::vector<std::string> before = snapshot();
  // Mode 4 neither draws nor, on this board, changes a record, which the snapshot below confirms.
  EXPECT_EQ(draw(4), 0u) << "mode 4 applies the rule attributes";
  EXPECT_EQ(c.rc, 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(UlStore, PadstacksTakePadsWithTheirPoseAndDrillHoles) {
  // Writes a padstack with one pad reference and one drill hole, so that the editor can load a
  // real element of that class instead of only having its class switched.
  ldmtok::Toks ps = ldmfix::header(-50, -50, 50, 50);
  ps.add(ldmfix::via(true, 0, 0, 0, 0, 0, "pad1")).add(ldmfix::drill(0, 0, 10, 1));
  ASSERT_EQ(ldmfix::write(file_, 102, "ps2", ps.add(ldmfix::end())), 0);
  // The load runs as if inside a command. It replaces the board, so no node pointer from before
  // may be used after it.
  ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), "ps2", 102); }), 0);
  ASSERT_EQ(led_st().elemclass, DDB_CLASS_LAYOUTPADSTACK);
  // As in SetUp, the load is closed as an undo step, and the popup mark is cleared below so that
  // changes draw again.
  led_undocommit();
  vis_pop.covered = 0;
  points(kSquare);
  // Mirrors the layout rules: pads keep their angle, layer and mirroring, and drill holes are
  // accepted, while paths and polygons of kind 1 are refused. The points set above serve both the
  // polygon and the path rows.
  struct Case {
    const char *fn;
    std::vector<UliCell> args;
    int type, expected;
  } cases[] = {
      {"lyt_storeuref",
       {U::S("pad1"), U::D(10 * M), U::D(20 * M), U::D(0.5), U::I(1), U::I(1)},
       LDM_ITEM_UREF,
       0},
      {"lyt_storeuref",
       {U::S("pad1"), U::D(0), U::D(0), U::D(0), U::I(768), U::I(0)},
       LDM_ITEM_UREF,
       -1},  // power layers take no pads
      {"lyt_storedrill", {U::D(5 * M), U::D(5 * M), U::D(3 * M), U::I(2)}, LDM_ITEM_DRILL, 0},
      {"lyt_storepoly", {U::I(0), U::I(2), U::S(""), U::I(0)}, LDM_ITEM_POLY, 0},
      {"lyt_storepoly", {U::I(0), U::I(1), U::S(""), U::I(0)}, LDM_ITEM_POLY, -2},
      {"lyt_storepath", {U::I(0), U::D(5 * M)}, LDM_ITEM_LINE, -1},
      {"lyt_storepart",
       {U::S("P2"), U::S("pad1"), U::D(0), U::D(0), U::D(0), U::I(0)},
       LDM_ITEM_NREF,
       0},
  };
  for (const Case &k : cases) {
    const int before = count(k.type);
    EXPECT_EQ(c.ri(k.fn, k.args), k.expected) << k.fn;
    EXPECT_EQ(count(k.type), before + (k.expected == 0)) << k.fn;
  }
  const LdmVia *v = rec<LdmVia>(last(LDM_ITEM_UREF)->POOL);
  EXPECT_FLOAT_EQ(v->ANGLE, 0.5);
  EXPECT_EQ(v->LAYOFF, 1);
  EXPECT_EQ(v->MIRROR, 1);
  // The name was passed as P2 and is stored in lower case.
  EXPECT_EQ(macroof(item(LDM_ITEM_NREF, "p2")), "pad1");
  // Pads change layer and mirroring inside padstacks.
  EXPECT_EQ(chg("lyt_elemlaychg", last(LDM_ITEM_UREF), U::I(2)), 0);
  // Reads the copy through the index written back by the call, so this checks the write-back
  // together with the new layer.
  EXPECT_EQ(rec<LdmVia>(c.ai(1))->LAYOFF, 2);
  EXPECT_EQ(chg("lyt_elemmirrchg", last(LDM_ITEM_UREF), U::I(0)), 0);
  EXPECT_EQ(rec<LdmVia>(c.ai(1))->MIRROR, 0);
  EXPECT_EQ(chg("lyt_elemlaychg", last(LDM_ITEM_UREF), U::I(768)), -1);
}

}  // namespace
