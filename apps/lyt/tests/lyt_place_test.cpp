// Part placement on a loaded fixture board (u1 placed at (1000, 1000); netlist parts u2 and u3
// unplaced; workspace 0..5000 x 0..4000; dip14 spans 500 units about its origin): the nearest
// quarter turn, the placement transform and its inverse, the placement commands through the
// dispatcher answered by queued pointer, menu and text interactions (rotation, workspace
// question, an existing name, cancel, undo), deleting placements, the standard angle and the
// airline display popups, the definition copy into the design file, and the initial rules.
#include "lyt_place.h"

#include <cmath>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_names.h"
#include "rul_rules.h"
#include "vis_menu.h"

namespace {

using lyttest::calls;

// Written to double precision; where a stored placement angle is checked against a multiple of it,
// the expected value is cast to float first, because the exact comparison would otherwise fail on
// the lost digits.
constexpr double PI = 3.141592653589793;

// Fixture for the command tests: a test queues its answers first, then run() dispatches a command
// that takes them in that order, and the result is read back from the live list, the netlist flags
// and the message line.
class Place : public lyttest::FilesTest {
 protected:
  // The load comes first, and ASSERT_NO_FATAL_FAILURE leaves SetUp if it fails, so nothing after
  // it works on a missing board. Standard angle (double parameter 2) and standard mirror (integer
  // parameter 20) start at zero because tests change them and placements start from them.
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadwith(writeplace));
    lyt_placewire();
    lyt_placereset();
    *lyt_dblparref(2) = 0;
    *lyt_intparref(20) = 0;
    led_st().dynlimits = 0;
    calls().clear();
    vis_msgreset();
  }
  // File faults are switched off before the base class cleans up, so a test that stopped early on
  // a failed assertion cannot leave them active.
  void TearDown() override {
    ddb_setfaults(0, 0);
    vis_menureset();
    FilesTest::TearDown();
  }
  // The three parts share one definition and the same pins, so u2 and u3 differ only in name. The
  // netlist lists u1 as well, although the board already holds it.
  static int writeplace(const std::string &f) {
    const std::vector<ldmfix::FPin> pins = {{"1", 1}, {"2", 2}};
    std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, pins},
                                        {"u2", "dip14", -1, -1, {}, {}, pins},
                                        {"u3", "dip14", -1, -1, {}, {}, pins}};
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    return writeboard(f, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  // Gives null unless the lookup reports exactly 1. The result points into the live entry's data,
  // so it is fetched again after a command that may delete or replace the placement.
  static const LdmRef *ref(const char *name) {
    LdmNode *n = nullptr;
    if (ldm_findnamedref(name, &n) != 1) return nullptr;
    return static_cast<const LdmRef *>(ldm_entry(n->POOL)->data);
  }
  static std::string msg() { return vis_msgline.text; }
  // Runs a command as the loop does; the queue must be used up.
  static void run(int id) {
    // A fatal failure here ends only run(), not the calling test. An interaction left in the queue
    // counts as an error and is then dropped, so that the next command does not take it as its own
    // answer.
    ASSERT_EQ(led_dispatch(id, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
  }
};

// The cases sit close to both sides of the switching angles: 0.7853 is just under a quarter of PI
// and gives 0, 0.7854 gives 1; 5.4977 gives 3, while 5.4978 wraps round to 0. Angles outside one
// turn are reduced first: 7.0 is about 0.717 and gives 0, -1.0 is about 5.283 and gives 3.
TEST(PlaceGeometry, NearestQuarterTurn) {
  struct Case {
    double angle;
    int want;
  } cases[] = {{0, 0},   {0.7853, 0}, {0.7854, 1}, {PI / 2, 1}, {PI, 2},  {4.7, 3},  {5.4977, 3},
               {7.0, 0}, {-0.5, 0},   {-1.0, 3},   {5.4978, 0}, {5.5, 0}, {6.28, 0}, {2.3561, 1}};
  for (const Case &c : cases) EXPECT_EQ(led_angquadrant(c.angle), c.want) << c.angle;
}

// The expected values fix the order of the steps: mirroring negates the local y, then the turn
// follows, then the shift. With mirror and a quarter turn, (30, 10) becomes (30, -10), then (10,
// 30), then (1010, 2030). Turning before mirroring would give a different point.
TEST(PlaceGeometry, ReferenceTransformAndInverse) {
  // Quarter turns exactly: the local point (30, 10) of a placement at (1000, 2000).
  struct Case {
    double angle;
    int mirror;
    double wx, wy;
  } cases[] = {
      {0, 0, 1030, 2010}, {PI / 2, 0, 990, 2030},  {PI, 0, 970, 1990}, {3 * PI / 2, 0, 1010, 1970},
      {0, 1, 1030, 1990}, {PI / 2, 1, 1010, 2030}, {PI, 1, 970, 2010}, {3 * PI / 2, 1, 990, 1970},
  };
  for (const Case &c : cases) {
    // Labels a failure with the case number: quarter turns 0 to 3, plus 4 when mirrored, so three
    // quarters mirrored shows as 7.
    SCOPED_TRACE(c.angle * 2 / PI + 4 * c.mirror);
    double wx, wy, lx, ly;
    led_reftoworld(1000, 2000, c.angle, c.mirror, 30, 10, &wx, &wy);
    EXPECT_EQ(wx, c.wx);
    EXPECT_EQ(wy, c.wy);
    led_worldtoref(1000, 2000, c.angle, c.mirror, wx, wy, &lx, &ly);
    EXPECT_EQ(lx, 30);
    EXPECT_EQ(ly, 10);
  }
  // Any angle: the round trip comes back.
  for (double a : {0.3, 1.0, 2.5, 4.0, 6.0})
    for (int m : {0, 1}) {
      // These angles go through rounded sines and cosines, so the way back is compared within 1e-9
      // instead of exactly as above.
      double wx, wy, lx, ly;
      led_reftoworld(-500, 700, a, m, 123.5, -45.25, &wx, &wy);
      led_worldtoref(-500, 700, a, m, wx, wy, &lx, &ly);
      EXPECT_NEAR(lx, 123.5, 1e-9) << a << " " << m;
      EXPECT_NEAR(ly, -45.25, 1e-9) << a << " " << m;
    }
}

// The program runs seen: "<type> <code> id=<command id>@<depth>".
std::vector<std::string> g_runs;
// Stands in for the program runner. It reads the command id and depth at the moment of the call,
// since these may differ from the dispatched command, and returns 0 so that the placement goes on.
int recrun(int type, int code, const char *) {
  g_runs.push_back(std::to_string(type) + " " + std::to_string(code) + " id=" +
                   std::to_string(led_st().cmdid) + "@" + std::to_string(led_st().cmdlevel));
  return 0;
}

TEST_F(Place, NextPartAtAPointWithUndo) {
  g_runs.clear();
  led_shellops().runulprog = recrun;
  mouse(2000, 2500);
  // No name is queued: 303 chooses the part itself, and u2 is the first netlist part not yet
  // placed.
  run(303);
  EXPECT_EQ(g_runs, std::vector<std::string>{"1 16394 id=101@0"});  // "_plc", one level down
  const LdmRef *r = ref("u2");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->X, 2000);
  EXPECT_EQ(r->Y, 2500);
  EXPECT_EQ(r->ANGLE, 0);
  LdmNode *n = nullptr;
  ASSERT_EQ(ldm_findnamedref("u2", &n), 1);
  // The new placement must lead to the same definition entry that its netlist part names, and bit
  // 0 of USED must mark that part as placed.
  EXPECT_EQ(ldm_ownerpart(n->POOL), ldm_net.parts[ldm_findpart("u2")].MACRO);
  EXPECT_EQ(ldm_net.parts[ldm_findpart("u2")].USED & 1, 1);
  EXPECT_EQ(led_st().undo.pending, "Neues Bauteil 'u2'");
  led_undo();
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(ref("u2"), nullptr);
}

TEST_F(Place, RotationSnapsToQuarterTurns) {
  *lyt_dblparref(2) = PI / 6;           // standard angle 30 degrees
  // A turn goes from the nearest quarter, not from the raw angle: 30 degrees counts as quarter 0,
  // so four left turns pass 90, 180 and 270 and end at exactly 0. Plain adding would end at 30
  // degrees again.
  for (int k = 0; k < 4; ++k) menu(4);  // "%Drehung &links\tL"
  mouse(2000, 2000);
  run(303);
  ASSERT_NE(ref("u2"), nullptr);
  EXPECT_EQ(ref("u2")->ANGLE, 0.0f);
  EXPECT_EQ(ref("u2")->MIRROR, 0);
  *lyt_dblparref(2) = 0;
  // One right turn from 0 wraps to three quarters instead of going negative.
  menu(5);  // "Drehung &rechts\tR"
  menu(8);  // "Sp&iegelung ein\tM"
  mouse(3000, 2000);
  run(303);
  ASSERT_NE(ref("u3"), nullptr);
  EXPECT_EQ(ref("u3")->ANGLE, float(3 * PI / 2));
  EXPECT_EQ(ref("u3")->MIRROR, 1);
}

TEST_F(Place, NextWithEverythingPlaced) {
  // Bit 1 of USED is the selection. With u3 unselected, the first run places u2 and the second
  // finds no selected part left, which gives the message about selected parts.
  ldm_net.parts[ldm_findpart("u3")].USED &= ~2;  // unselected
  mouse(2000, 2000);
  run(303);  // u2
  run(303);
  EXPECT_EQ(msg(), "Alle selektierten Bauteile sind bereits platziert!");
  // Sets the placed and selected bits by hand, without a placement in the list, so the command now
  // finds no unplaced part at all and gives the other message.
  ldm_net.parts[ldm_findpart("u3")].USED |= 3;
  run(303);
  EXPECT_EQ(msg(), "Alle Bauteile sind bereits platziert!");
}

TEST_F(Place, LeavingTheWorkspaceAsksOnce) {
  // The reach of the definition counts, not just the origin: 4800 + 500 = 5300 lies beyond 5000.
  // After "n" the command keeps running and takes the next point; after "j" the point stands and
  // dynlimits becomes 1.
  mouse(4800, 2000);  // inside, but the definition reaches beyond x = 5000
  answer("n");
  mouse(2000, 2000);
  run(303);
  ASSERT_NE(ref("u2"), nullptr);
  EXPECT_EQ(ref("u2")->X, 2000);
  EXPECT_EQ(led_st().dynlimits, 0);
  mouse(4800, 2000);
  answer("j");
  run(303);
  ASSERT_NE(ref("u3"), nullptr);
  EXPECT_EQ(ref("u3")->X, 4800);
  EXPECT_EQ(led_st().dynlimits, 1);
}

TEST_F(Place, AnExistingNameIsKeptOrReplaced) {
  answer("u1");
  answer("n");
  run(300);
  EXPECT_EQ(msg(), "Das alte Bauteil 'u1' bleibt bestehen!");
  EXPECT_EQ(ref("u1")->X, 1000);
  answer("u1");
  answer("j");
  mouse(3000, 3000);
  run(300);
  ASSERT_NE(ref("u1"), nullptr);
  EXPECT_EQ(ref("u1")->X, 3000);
  // A lookup by name would not show a leftover duplicate, so the live list is counted. The type
  // test comes before the cast, because only an NREF entry's data may be read as LdmRef.
  int count = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    count += e->TYP == LDM_ITEM_NREF && std::string(static_cast<LdmRef *>(e->data)->NAME) == "u1";
  }
  EXPECT_EQ(count, 1);
}

// Loading another element replaces the board, and the same command ids 300 and 303 then ask for
// what the element class needs: a name and padstack for a pin, a pad name in a padstack.
TEST_F(Place, PinsInAPartDefinitionAndPadsInAPadstack) {
  // A part definition: pins are named padstack references.
  ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), "dip14", 101); }), 0);
  ASSERT_EQ(led_st().elemclass, 101);
  answer("3");     // the pin name
  answer("via1");  // its padstack
  mouse(100, 100);
  run(300);
  ASSERT_NE(ref("3"), nullptr);
  EXPECT_EQ(ref("3")->X, 100);
  menu(4);
  mouse(200, 100);
  run(303);  // "next": the name after the last, the same padstack, no question
  ASSERT_NE(ref("4"), nullptr);
  EXPECT_EQ(ref("4")->X, 200);
  EXPECT_EQ(ref("4")->ANGLE, float(PI / 2));
  // A pad in a padstack definition: at the origin, turned left once, accepted from popup 121.
  ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), "via1", 102); }), 0);
  ASSERT_EQ(led_st().elemclass, 102);
  answer("pad1");
  // This popup numbers its entries differently from the part popup: here 5 turns left and 0
  // accepts, whereas 5 turns right when a part is placed. No point is queued, so the pad lands on
  // the origin.
  for (int e : {5, 0}) ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
  run(300);
  const LdmVia *pad = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    // The pad is recognised as the last created node, since it is a UREF entry and ref() finds
    // only named references.
    if (e->TYP == LDM_ITEM_UREF && ldm_tab.lastcreated == n) pad = static_cast<LdmVia *>(e->data);
  }
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->X, float(led_st().originx));
  EXPECT_EQ(pad->ANGLE, float(PI / 2));
  EXPECT_EQ(pad->TREE, -1);
}

TEST_F(Place, CopiesKeepMovedTextsInOrder) {
  const int mac = ldm_net.parts[ldm_findpart("u1")].MACRO;
  const int t1 = ldmitem::reftext(1, "$name", 1024, 10, 20);
  const int t2 = ldmitem::reftext(2, "$val", 1024, 30, 40);
  LdmNode *k1 = ldmitem::place(ldmitem::ref("k1", 500, 600, PI / 2, 0, 1, mac, {t1, t2}));
  // Taken after k1 is placed, so the copy must raise the definition's count by exactly one.
  const int refs = ldm_entry(mac)->REFCNT;
  LdmNode *k2 = led_copyplacement(k1, "k2");
  ASSERT_NE(k2, nullptr);
  EXPECT_EQ(ldm_entry(mac)->REFCNT, refs + 1);
  const LdmRef *r = ref("k2");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->X, 500);
  EXPECT_EQ(r->ANGLE, float(PI / 2));
  EXPECT_EQ(r->MIRROR, 1);
  // The chain: copies of t1 then t2 (new entries), then the definition.
  std::vector<std::string> chain;
  // The chain starts at the placement's REF and goes on by NXT. It ends at the definition, where
  // the walk must stop because what follows belongs to the definition.
  for (int i = ldm_entry(k2->POOL)->REF; i >= 0; i = ldm_entry(i)->NXT) {
    const LdmEntry *e = ldm_entry(i);
    if (e->TYP == LDM_ITEM_MACRO) {
      chain.push_back("macro");
      break;
    }
    // The copy needs text entries of its own; shared ones would let a text moved on one placement
    // move on the other too.
    EXPECT_TRUE(i != t1 && i != t2);
    chain.push_back(static_cast<const LdmRefText *>(e->data)->STR);
  }
  EXPECT_EQ(chain, (std::vector<std::string>{"$name", "$val", "macro"}));
  EXPECT_EQ(ldm_ownerpart(k2->POOL), mac);
}

TEST_F(Place, CancelLeavesNothing) {
  const int mac = ldm_net.parts[ldm_findpart("u2")].MACRO;
  const int refs = ldm_entry(mac)->REFCNT;
  // The turn comes before the cancel so that the edit has already changed something. The count of
  // the definition must then be back at its old value, or the definition would stay held by a
  // placement that does not exist.
  menu(4);
  menu(16);  // "%&Abbruch"
  run(303);
  EXPECT_EQ(ref("u2"), nullptr);
  EXPECT_EQ(ldm_entry(mac)->REFCNT, refs);
  EXPECT_EQ(led_st().ul35, 1);  // the edit was aborted
}

TEST_F(Place, DeletePartAndDeleteUpdated) {
  mouse(1000, 1000);
  run(302);
  EXPECT_EQ(ref("u1"), nullptr);
  EXPECT_EQ(msg(), "Bauteil 'u1'/'dip14' geloescht.");
  EXPECT_EQ(led_st().undo.pending, "Loeschen Bauteil 'u1'");
  const LdmPart &u1 = ldm_net.parts[ldm_findpart("u1")];
  // The placed bit is compared only after led_aftercmd(), both after the deletion and after the
  // undo.
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(u1.USED & 1, 0);  // no longer placed
  led_undo();
  ASSERT_EQ(led_aftercmd(), 0);
  ASSERT_NE(ref("u1"), nullptr);
  EXPECT_EQ(u1.USED & 1, 1);  // placed again
  // u1's netlist part now names another definition: deleted on yes, kept on no.
  ldm_net.parts[ldm_findpart("u1")].MACRO = ldmitem::macro(101, "dip16");
  answer("n");
  run(307);
  EXPECT_NE(ref("u1"), nullptr);
  answer("j");
  run(307);
  EXPECT_EQ(ref("u1"), nullptr);
  EXPECT_EQ(msg(), "Es wurden 1 Bauteile geloescht.");
}

TEST_F(Place, StandardAngleAndAirlinePopups) {
  struct Case {
    int id, entry;
    double angle;
    int mirror, airline;
  } cases[] = {
      {309, 6, PI / 2, 1, 2},  // " 90 Grad S&piegeln"
      {309, 0, PI / 2, 1, 2},  // "Keine &Aenderung"
      {309, 4, 3 * PI / 2, 0, 2},
      {310, 1, 3 * PI / 2, 0, 1},  // "Airlines &Statisch"
  };
  // The cases run in sequence on shared state: the second keeps the 90 degrees and mirror set by
  // the first, and the last changes only the airline display, from 2 to 1.
  led_st().airlinedisp = 2;
  for (const Case &c : cases) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, 0x10), 0);
    run(c.id);
    EXPECT_EQ(*lyt_dblparref(2), c.angle) << c.entry;
    EXPECT_EQ(*lyt_intparref(20), c.mirror) << c.entry;
    EXPECT_EQ(led_st().airlinedisp, c.airline) << c.entry;
  }
}

TEST_F(Place, LibraryViaIsCopiedOrThePlacementAborted) {
  // A library with padstack via2; the design file does not hold it.
  const std::string lib = path("lib.ddb");
  ldmtok::Toks via = ldmfix::header(-50, -50, 50, 50);
  via.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103)).add(ldmfix::end());
  ldmtok::Toks pad = ldmfix::header(-20, -20, 20, 20);
  pad.add(ldmfix::line(17, 1, 2.0, -1, {{0, -20, 0}, {0, 20, 0}})).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(lib, 102, "via2", via), 0);
  ASSERT_EQ(ldmfix::write(lib, 103, "pad1", pad), 0);
  lyt_set().library = lib;
  // The failing case has to come first: once the copy has succeeded, the design file holds via2
  // and the second round would have nothing to copy.
  struct Case {
    long failwrite;
    bool placed;
  } cases[] = {{1, false}, {0, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.failwrite);
    answer("via2");
    mouse(2500, 3000);
    ddb_setfaults(0, c.failwrite);
    // Dispatched directly instead of through run(), which demands an empty queue; an aborted
    // placement need not have used the queued point. The fault is lifted straight afterwards, so
    // the checks read the file normally.
    ASSERT_EQ(led_dispatch(413, 0), 0);
    ddb_setfaults(0, 0);
    vis_clriactqueue();
    bool found = false;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      found |= e->TYP == LDM_ITEM_UREF && static_cast<LdmVia *>(e->data)->X == 2500;
    }
    EXPECT_EQ(found, c.placed);
    EXPECT_EQ(ldmls::exists(file_, 102, "via2"), c.placed);
    // rfind with position 0 tests for a prefix. The file error message must appear exactly when
    // the via was not placed.
    EXPECT_EQ(msg().rfind("Dateizugriff fehlgeschlagen", 0) == 0, !c.placed) << msg();
  }
}

TEST_F(Place, InitialRulesTakeOnlyPlainNamesAndValues) {
  EXPECT_EQ(ldm_ruleinit(), 0);
  struct Case {
    const char *text, *inival;
    const char *predicate;  // attached predicate, null none
    const char *value;
  } cases[] = {
      {"$?s:Height", "5mm", "height", "5mm"}, {"$?s:two_words1", "a;b:c", "two_words1", "a;b:c"},
      {"$?s:bad;x", "1", nullptr, nullptr},   {"$?s:quote", "a'b", "quote", nullptr},
      {"$?s:ctl", "a\tb", "ctl", nullptr},    {"$?x:other", "1", "other", nullptr},
  };
  const int mac = ldmitem::macro(101, "rulepart");
  std::vector<int> texts;
  for (const Case &c : cases) {
    const int t = ldmitem::text(c.text, 0, 0, 0, 1, 1024, 0);
    const std::string assign = std::string(":pcb_rules:inival='") + c.inival + "';";
    const char *names[1] = {assign.c_str()};
    // A quote inside the value would end the quoted rule text early, so this text gets no rule
    // here and its null result proves little by itself; the direct call of the builder below
    // covers it.
    if (std::string(c.inival).find('\'') == std::string::npos) {
      ASSERT_EQ(rul_attach(LDM_ROBJ_ENTRY, t, names, 1, ldm_rulecallback, nullptr), 0) << c.text;
    }
    texts.push_back(t);
  }
  // The quoted value cannot be attached as a rule text: its builder is checked directly.
  char out[400];
  EXPECT_EQ(led_iniruletext("$?s:quote", "a'b", out, sizeof out), 0);
  ldmitem::chain(mac, {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
  ASSERT_EQ(ldm_loadrules(1), 0);
  // Confirms that the rules reached the definition's texts; without this, the null results
  // expected below could come from a failed load.
  ASSERT_STREQ(ldm_rulestr(LDM_ROBJ_ENTRY, texts[0], "inival"), "5mm");
  LdmNode *node = ldmitem::place(ldmitem::ref("r1", 100, 100, 0, 0, 0, mac));
  ASSERT_EQ(led_inirules(node, mac), 0);
  // The placement must have received a rule object id, because the lookups below use it.
  ASSERT_GE(node->RULEOBJID, 0);
  for (const Case &c : cases) {
    // With no usable predicate name there is nothing to ask for. In the other cases a null value
    // means that no rule was attached, and EXPECT_STREQ accepts null only against null. "Height"
    // is looked up as "height", so names are lower-cased.
    if (!c.predicate) continue;
    const char *v = ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, c.predicate);
    EXPECT_STREQ(v, c.value) << c.text;
  }
}

}  // namespace
