// Pin, gate and gate group swaps and the package exchange on a loaded fixture board: parts u1 and
// u2 (equivalence code 1, two gates of two pins each; u2's fourth pin has no counterpart), c1
// (code 2), g1 and g2 (code 3, gate groups) and x9 (placed, not in the netlist). Package "quad"
// has pins 1..4 at x = -300, -100, 100, 300; u1 may also take "quadb" (in a separate library
// file) or "quadc" (nowhere).
#include "lyt_swap.h"

#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_conn.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_table.h"
#include "led_choose.h"
#include "led_color.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_place.h"
#include "vis_mbox.h"

namespace {

using ldmfix::FPart;
using ldmfix::FPin;
using lyttest::boxes;

// A pin on net `net` with GATE, GEQUC, GEQUP, GGRPC and GPNUM.
FPin gpin(const char *name, int net, int gate, int gequc, int gequp, int ggrpc, int gpnum) {
  return {name, net, 0, {gate, gequc, gequp, ggrpc, gpnum}};
}

// Package `name` with pins 1..4 along y = 0 at x = -300 + 200 k + dx.
ldmtok::Toks quad(double dx) {
  // With dx 0 the pins stand at x = -300, -100, 100 and 300; "quadb" is built with dx 50 and has
  // them at -250, -50, 150 and 350. All of them stay inside the box of the header.
  ldmtok::Toks t = ldmfix::header(-500, -500, 500, 500);
  for (int k = 0; k < 4; ++k)
    t.add(ldmfix::part(true, std::to_string(k + 1), -300 + 200 * k + dx, 0, 0, 0, 0, "via1", false,
                       102));
  return t.add(ldmfix::end());
}

// Fixture with two files: the design file, which holds the board, its netlist and "quad", and a
// library, which holds "quadb". Pins are picked through queued mouse events at computed positions,
// and results are read back as a string of net numbers, so a swap shows up as a changed order.
class Swaps : public lyttest::FilesTest {
 protected:
  // Both files must exist before the load, and the board must be loaded before the first pass of
  // led_aftercmd. Messages and boxes are cleared last, so that a test sees just what its own
  // commands report.
  void SetUp() override {
    FilesTest::SetUp();
    lib_ = path("lib.ddb");
    ASSERT_EQ(write(file_, lib_), 0);
    ASSERT_EQ(loadboard(), 0) << vis_msgline.text << " " << (boxes().empty() ? "" : boxes()[0]);
    lyt_set().library = lib_;
    led_shellops().aftercmd = led_aftercmd;
    ASSERT_EQ(led_aftercmd(), 0);
    // The work layer gets a colour here because the swap marks depend on it;
    // DisplayNeedsWorkspaceLayer switches it off again for its second round.
    for (int layer : {0, 1, int(LDM_LAYER_WORK)}) led_setlaycolor(layer, 3);
    lyt_swapwire();
    vis_msgreset();
    boxes().clear();
  }
  // Returns 0 when both files are complete and -1 at the first failed write, so SetUp stops before
  // it loads half a board.
  static int write(const std::string &f, const std::string &lib) {
    if (ldmls::writelibrary(f) != 0 || ldmls::writelibrary(lib) != 0) return -1;
    if (ldmfix::write(f, 101, "quad", quad(0)) != 0) return -1;
    // Written to the library and not to the design file: choosing this package has to copy it
    // first, which is the step AlternativePackage makes fail.
    if (ldmfix::write(lib, 101, "quadb", quad(50)) != 0) return -1;
    ldmtok::Toks body;
    body.add(ldmfix::layers(2)).add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
    body.add(ldmfix::viadef(1, "via1"));
    body.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "quad"));
    body.add(ldmfix::part(true, "u2", 1000, 2500, 0, 0, 0, "quad"));
    body.add(ldmfix::part(true, "c1", 3000, 1000, 0, 0, 0, "quad"));
    body.add(ldmfix::part(true, "x9", 3000, 2500, 0, 0, 0, "quad"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 150, "board", ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    std::vector<ldmfix::FNet> nets;
    // Eight nets numbered 1 to 8 let u1 start with "1,2,3,4" and u2 with "5,6,7,8". No number is
    // shared between the two, so a net that moved to the other part is recognisable.
    for (int n = 1; n <= 8; ++n) nets.push_back({"n" + std::to_string(n), n});
    // Pins 1 and 2 form gate 0, pins 3 and 4 gate 1, with GPNUM 0 and 1 inside a gate. gpnum4
    // replaces the last number: u2 gets 5 there, so when gate 1 of u1 is swapped with gate 1 of
    // u2, pin 3 finds its partner (0 and 0) but pin 4 does not (1 and 5).
    const auto twogates = [](int net, int gpnum4) {
      return std::vector<FPin>{gpin("1", net, 0, 5, 1, -1, 0), gpin("2", net + 1, 0, 5, 1, -1, 1),
                               gpin("3", net + 2, 1, 5, 1, -1, 0),
                               gpin("4", net + 3, 1, 5, 1, -1, gpnum4)};
    };
    // u1 and c1 have the same pins and codes apart from the part code 1 or 2, so a refusal between
    // them comes from that code. In g1 the first two pins are in gate group 0, while pin 3 has
    // GGRPC -1 and belongs to none.
    std::vector<FPart> parts = {
        {"u1", "quad", 1, -1, {"quad", "quadb", "quadc"}, {}, twogates(1, 1)},
        {"u2", "quad", 1, -1, {}, {}, twogates(5, 5)},
        {"c1", "quad", 2, -1, {}, {}, twogates(1, 1)},
        {"g1",
         "quad",
         3,
         -1,
         {},
         {},
         {gpin("1", 1, 0, 5, 1, 0, 0), gpin("2", 2, 1, 5, 1, 0, 0), gpin("3", 3, 2, 5, 1, -1, 0)}},
        {"g2", "quad", 3, -1, {}, {}, {gpin("1", 4, 0, 5, 1, 0, 0), gpin("2", 5, 1, 5, 1, 0, 0)}},
    };
    return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  // The nets of a part's pins, as "n,n,...".
  static std::string nets(const char *part) {
    // A part that is not in the netlist gives "?", which can't be mistaken for a list of nets.
    const int p = ldm_findpart(part);
    if (p < 0) return "?";
    std::string s;
    for (int k = 0; k < ldm_net.parts[p].PINN; ++k)
      s += (k ? "," : "") + std::to_string(ldm_net.parts[p].pins[k].TREE);
    return s;
  }
  // The board position of pin `pin` (1..4) of the part placed at (x, y).
  static void clickpin(double x, double y, int pin) {
    // The click is just queued; the next dispatched command reads it. The formula holds for parts
    // placed at angle 0 without mirroring: pin 3 of u1 at x 1000 is clicked at 1000 - 300 + 400 =
    // 1100.
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x - 300 + 200 * (pin - 1), y, nullptr, 0, 0, 0x10),
              0);
  }
  static void pick(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  static int pin(const char *part, const char *name) {
    return ldm_findpartpin(ldm_findpart(part), name);
  }
  static std::string undoname(int redo) {
    char buf[LED_UNDONAME_MAX + 1];
    // "-" stands for a failed query; the extra byte of the buffer leaves room for the terminating
    // zero.
    return led_undoname(redo, 1, buf, LED_UNDONAME_MAX) == 0 ? buf : "-";
  }
  std::string lib_;
};

// Calls the rule function directly, without clicks or undo. Pairs are compared in order, so the
// test also fixes that a gate's pins come out in pin order, starting from the first part.
TEST_F(Swaps, RulesDecideKindAndPairs) {
  struct Case {
    const char *what;
    const char *p1, *n1, *p2, *n2;
    int kind;
    std::vector<std::vector<std::string>> pairs;  // part, pin, part, pin
  } cases[] = {
      {"two pins of one gate", "u1", "1", "u1", "2", LED_SWAP_PIN, {{"u1", "1", "u1", "2"}}},
      {"two gates of one part",
       "u1",
       "1",
       "u1",
       "3",
       LED_SWAP_GATE,
       {{"u1", "1", "u1", "3"}, {"u1", "2", "u1", "4"}}},
      {"a pin without counterpart is left",
       "u1",
       "3",
       "u2",
       "3",
       LED_SWAP_GATE,
       {{"u1", "3", "u2", "3"}}},
      {"gate groups of two parts",
       "g1",
       "1",
       "g2",
       "1",
       LED_SWAP_GROUP,
       {{"g1", "1", "g2", "1"}, {"g1", "2", "g2", "2"}}},
      {"the same pin twice", "u1", "1", "u1", "1", LED_SWAP_REFUSED, {}},
      {"different part equivalence codes", "u1", "1", "c1", "3", LED_SWAP_REFUSED, {}},
      {"a group with a pin outside any group", "g1", "1", "g1", "3", LED_SWAP_REFUSED, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LedSwapPair> got;
    EXPECT_EQ(led_swappairs(ldm_findpart(c.p1), pin(c.p1, c.n1), ldm_findpart(c.p2),
                            pin(c.p2, c.n2), &got),
              c.kind);
    // Fatal on purpose: the loop below indexes the expected pairs with the size of the result.
    ASSERT_EQ(got.size(), c.pairs.size());
    for (size_t k = 0; k < got.size(); ++k) {
      const auto &w = c.pairs[k];
      EXPECT_EQ(got[k].part1, ldm_findpart(w[0].c_str()));
      EXPECT_EQ(got[k].pin1, pin(w[0].c_str(), w[1].c_str()));
      EXPECT_EQ(got[k].part2, ldm_findpart(w[2].c_str()));
      EXPECT_EQ(got[k].pin2, pin(w[2].c_str(), w[3].c_str()));
    }
  }
  std::vector<LedSwapPair> got;
  EXPECT_EQ(led_swappairs(-1, 0, 0, 0, &got), LED_SWAP_REFUSED);
  // Pin index 99 lies beyond the pins of any fixture part, none of which has more than four.
  EXPECT_EQ(led_swappairs(0, 99, 0, 0, &got), LED_SWAP_REFUSED);
}

// Runs command 306 from the clicks to the message, then undoes, redoes and undoes a successful
// swap. Example: gate 1 of u1 against gate 1 of u2 exchanges nets 3 and 7 on the third pins and
// leaves 4 and 8, giving "1,2,7,4" and "5,6,3,8".
TEST_F(Swaps, SwapCommandRecordsUndoAndRedo) {
  struct At {
    double x, y;
    int pin;
  };
  const At u1{1000, 1000, 0}, u2{1000, 2500, 0}, c1{3000, 1000, 0}, x9{3000, 2500, 0};
  struct Case {
    const char *what;
    At a;
    int pina;
    At b;
    int pinb;
    bool glued;  // u2 anchored
    const char *message;
    const char *u1after, *u2after;
  } cases[] = {
      {"pin swap", u1, 1, u1, 2, false, "Pins getauscht: u1.1 <-> u1.2.", "2,1,3,4", "5,6,7,8"},
      {"gate swap", u1, 1, u1, 3, false, "Gatter getauscht: u1.1 <-> u1.3.", "3,4,1,2", "5,6,7,8"},
      {"gates of two parts", u1, 3, u2, 3, false, "Gatter getauscht: u1.3 <-> u2.3.", "1,2,7,4",
       "5,6,3,8"},
      {"the same pin twice", u1, 1, u1, 1, false, "Swap zwischen diesen Pins nicht moeglich!",
       "1,2,3,4", "5,6,7,8"},
      {"other equivalence code", u1, 1, c1, 1, false, "Swap zwischen diesen Pins nicht moeglich!",
       "1,2,3,4", "5,6,7,8"},
      {"anchored part", u1, 3, u2, 3, true, "Element ist verankert!", "1,2,3,4", "5,6,7,8"},
      {"a pin outside the netlist", x9, 1, u1, 1, false,
       "Bauteil 'x9' Pin '1' ist nicht in der Netzliste definiert!", "1,2,3,4", "5,6,7,8"},
  };
  LdmNode *u2node = nullptr;
  ASSERT_EQ(ldm_findnamedref("u2", &u2node), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_msgreset();
    // The flags are assigned as a whole, so the anchor of one case is gone in the next.
    u2node->flags = c.glued ? LDM_NODE_GLUED : 0;
    // Both clicks must be queued before the dispatch, since the command takes its two picks from
    // the queue.
    clickpin(c.a.x, c.a.y, c.pina);
    clickpin(c.b.x, c.b.y, c.pinb);
    // The command returns 0 for a refused swap too; the message and the nets tell the outcome.
    ASSERT_EQ(led_dispatch(306, 0), 0);
    // A refusal may leave the second click unread; without this it would become the first pick of
    // the next case.
    vis_clriactqueue();
    EXPECT_TRUE(lyttest::inhistory(c.message)) << vis_msgline.text << "|" << vis_msgline.count;
    EXPECT_EQ(led_st().pinswap, 0);
    ASSERT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(nets("u1"), c.u1after);
    EXPECT_EQ(nets("u2"), c.u2after);
    // An unchanged netlist means there is no swap to take back, so the undo part is skipped.
    if (std::string(c.u1after) == "1,2,3,4" && std::string(c.u2after) == "5,6,7,8") continue;
    led_undo();
    ASSERT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(nets("u1"), "1,2,3,4");
    EXPECT_EQ(nets("u2"), "5,6,7,8");
    led_redo();
    ASSERT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(nets("u1"), c.u1after);
    EXPECT_EQ(nets("u2"), c.u2after);
    // The second undo restores the starting nets, which the next case relies on.
    led_undo();
    ASSERT_EQ(led_aftercmd(), 0);
  }
  u2node->flags = 0;
  // Only in a layout.
  led_st().elemclass = 101;
  // With a part definition as the loaded class the command has to answer with a message and needs
  // no clicks.
  vis_msgreset();
  ASSERT_EQ(led_dispatch(306, 0), 0);
  EXPECT_EQ(std::string(vis_msgline.text), "Befehl auf Bauteilebene nicht erlaubt!");
}

// The marks of the swap display show only while the workspace layer (-8) is visible; the
// update after the swap then runs inside the command with the partners marked (mode 2).
TEST_F(Swaps, DisplayNeedsWorkspaceLayer) {
  // Static so that the hook below can use it without a capture. The hook notes the swap mode at
  // the start of a pass and then does the normal work.
  static std::vector<int> seen;
  led_shellops().aftercmd = [] {
    seen.push_back(led_st().pinswap);
    return led_aftercmd();
  };
  for (int visible : {1, 0}) {
    SCOPED_TRACE(visible);
    seen.clear();
    led_setlaycolor(LDM_LAYER_WORK, visible ? 3 : 0);
    clickpin(1000, 1000, 1);
    clickpin(1000, 1000, 2);
    ASSERT_EQ(led_dispatch(306, 0), 0);
    // Visible: one pass inside the command with mode 2, then one after it with mode 0. Hidden:
    // just the pass with mode 0.
    const std::vector<int> want = visible ? std::vector<int>{2, 0} : std::vector<int>{0};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(nets("u1"), visible ? "2,1,3,4" : "1,2,3,4");  // the second swap takes it back
    EXPECT_EQ(led_st().pinswap, 0);
  }
}

// The placement loop's "%&Pin-Swap": twice swaps the pair back, each a closed undo step; a cancel
// of the placement undoes both and leaves the step before it.
TEST_F(Swaps, AutoSwapTwiceAndCancel) {
  // Builds an earlier, closed step on u2 that the cancel further down must not touch. The pins are
  // given by index here, so 0 and 1 are pins "1" and "2" and the nets 5 and 6 change places.
  led_undocommit();
  ASSERT_EQ(led_addswaprec(ldm_findpart("u2"), 0, ldm_findpart("u2"), 1), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  ASSERT_EQ(nets("u2"), "6,5,7,8");
  led_undocommit();  // the placement command's step
  LedLoopSwap st;
  ASSERT_EQ(led_loopautoswap(&st, "u1"), 1);
  EXPECT_EQ(nets("u1"), "2,1,3,4");
  EXPECT_EQ(undoname(0), "Pin/Gate Swap 'u1'");
  // After the swap closed its own step, the open step carries the name of the placement again, so
  // what follows is recorded under the move.
  EXPECT_EQ(led_st().undo.pending, "Bewegen Bauteil 'u1'");
  ASSERT_EQ(led_loopautoswap(&st, "u1"), 1);
  EXPECT_EQ(nets("u1"), "1,2,3,4");
  EXPECT_EQ(st.swaps, 2);
  // Cancelled: both swaps undone, the earlier step stays.
  led_loopautoswap(&st, "u1");
  // Three swaps are open at this point and u1 reads "2,1,3,4". Undoing one too few or one too many
  // shows: the first leaves u1 changed, the second turns u2 back to "5,6,7,8".
  led_loopcancel(&st);
  ASSERT_EQ(led_abortedit(), 0);
  EXPECT_EQ(nets("u1"), "1,2,3,4");
  EXPECT_EQ(nets("u2"), "6,5,7,8");
  EXPECT_EQ(st.swaps, 0);
  // Nothing to swap.
  for (const char *part : {"g2", "x9"}) {
    // g2 is in the netlist but has no swap to offer, and x9 is not in the netlist; both give 0 and
    // the same box.
    boxes().clear();
    EXPECT_EQ(led_autopinswap(part), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{std::string("Kein Pinswap fuer Bauteil '") + part +
                                                "' gefunden!"});
  }
}

// Follows a package choice during placement through the reference counts. A part being moved is an
// entry outside the placed list, and the loop holds one extra count on its definition; the test
// plays that loop and checks that the counts balance.
TEST_F(Swaps, AlternativePackage) {
  const int quad = ldm_findmacro(101, "quad");
  const int u1 = ldm_findpart("u1");
  enum { NONE, CANCEL, ACCEPT };
  struct Case {
    const char *what;
    const char *part;
    int entry;        // popup 136 entry chosen, -1 none queued
    int writefail;    // the design file's n-th write fails
    int result;       // of led_loopaltpackage
    const char *def;  // the part's definition afterwards
    const char *box;  // start of the box shown, null none
    int finish;       // what the placement does then
  } cases[] = {
      {"the library copy fails", "u1", 1, 1, -1, "quad", nullptr, NONE},
      {"chosen from the library, placement cancelled", "u1", 1, 0, 0, "quadb", nullptr, CANCEL},
      {"chosen, placement accepted", "u1", 1, 0, 0, "quadb", nullptr, ACCEPT},
      {"choice cancelled", "u1", LED_ALT_ABORT, 0, 0, "quad", nullptr, NONE},
      {"not in the library", "u1", 2, 0, 0, "quad", "Alternativbauform 'quadc' nicht in Bibliothek",
       NONE},
      {"no alternatives", "u2", -1, 0, 0, "quad",
       "Fuer 'u2' sind keine Alternativbauformen definiert!", NONE},
  };
  // The order of the cases matters: the failing copy has to run first, while "quadb" is still
  // absent from the design file. Once the second case has copied it, it stays there for the rest.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    boxes().clear();
    // Taken before the entry and the hold add their counts, as the value to return to at the end.
    const int count = ldm_entry(quad)->REFCNT;
    led_undocommit();
    int macro = quad, mirror = 0;
    const int entry = ldmitem::ref(c.part, 2000, 3000, 0, 0, 0, quad);
    ldm_entry(quad)->REFCNT++;  // the loop's hold
    // The choice is queued ahead because the popup reads it during the call. u2 has no
    // alternatives, so nothing is queued for it.
    if (c.entry >= 0) pick(c.entry);
    ddb_setfaults(0, c.writefail);
    std::string prompt = "p";
    LedLoopSwap st;
    EXPECT_EQ(led_loopaltpackage(&st, entry, c.part, &macro, &mirror, &prompt), c.result);
    // Faults are switched off at once, so that the checks and later cases write normally.
    ddb_setfaults(0, 0);
    vis_clriactqueue();
    const bool changed = std::string(c.def) != "quad";
    // Looked up after the call, as the alternative may not have been loaded before it.
    const int want = changed ? ldm_findmacro(101, c.def) : quad;
    // Three places must agree on the package: the loop's own variable, the entry being moved and
    // the part in the netlist.
    EXPECT_EQ(macro, want);
    EXPECT_EQ(ldm_ownerpart(entry), want);
    EXPECT_EQ(ldm_net.parts[ldm_findpart(c.part)].MACRO, want);
    EXPECT_EQ(prompt, changed ? "Bauteil : u1, Makro : quadb." : "p");
    // A library definition is in the design file once something refers to it.
    EXPECT_EQ(ldmls::exists(file_, 101, "quadb"), changed || c.entry != 1 || c.writefail == 0);
    if (c.box) {
      ASSERT_EQ(boxes().size(), 1u);
      // rfind with start 0 matches at the beginning only, so the text after the expected start is
      // free.
      EXPECT_EQ(boxes()[0].rfind(c.box, 0), 0u) << boxes()[0];
    } else {
      EXPECT_TRUE(boxes().empty());
    }
    if (c.finish == ACCEPT) {
      // Accepting needs the entry in the placed list first, as the real placement would leave it.
      ASSERT_NE(ldm_newnode(ldm_entrynode(entry), entry), nullptr);
      ASSERT_EQ(led_loopaccept(&st), 0);
      ldm_entry(macro)->REFCNT--;  // hold released
      // Cleared before the pass, so that the flag found set below comes from this change.
      ldm_setbapending(0);
      ASSERT_EQ(led_aftercmd(), 0);
      EXPECT_EQ(ldm_net.parts[u1].MACRO, macro);
      EXPECT_TRUE(ldm_getbapending());
      // The change is recorded as the last item of the live list, and its REF keeps the old
      // package, here "quad", which is what undo has to bring back.
      const LdmEntry *rec = ldm_entry(ldm_tab.livetail->POOL);
      ASSERT_EQ(rec->TYP, LDM_ITEM_NETCHANGE);
      EXPECT_EQ(rec->REF, quad);
      // Undo: the old package; redo: the new one.
      led_undo();
      ASSERT_EQ(led_aftercmd(), 0);
      EXPECT_EQ(ldm_net.parts[u1].MACRO, quad);
      led_redo();
      ASSERT_EQ(led_aftercmd(), 0);
      EXPECT_EQ(ldm_net.parts[u1].MACRO, macro);
      // Leaves u1 with "quad" for the next case. The clean-up below is skipped because the entry
      // was placed and is no longer a loose one.
      led_undo();
      ASSERT_EQ(led_aftercmd(), 0);
      continue;
    }
    if (c.finish == CANCEL) {
      // The cancel puts the netlist part back to "quad"; the moved entry and the hold are still
      // the caller's to release.
      led_loopcancel(&st);
      EXPECT_EQ(ldm_net.parts[u1].MACRO, quad);
    }
    // The hold goes with the package: it is released on the definition that macro names now, which
    // is "quadb" after a change and "quad" otherwise.
    ldm_entry(macro)->REFCNT--;  // hold released, the entry dropped
    ldm_entry(entry)->REFCNT--;
    // Frees the dropped entry, and with it the count it had on its definition, before the
    // comparison with the starting value.
    ldm_freeunused();
    EXPECT_EQ(ldm_entry(quad)->REFCNT, count);
  }
}

}  // namespace
