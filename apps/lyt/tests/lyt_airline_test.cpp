// Airline mode and airline visibility on a loaded fixture board (nets n1 and n2; parts u1 and
// u2, pin 1 of each on n1, pin 2 on n2): the mode entries of popup 109 and the entry that keeps
// the mode, the visibility pairs for all nets and all pins, named and pattern nets, picked pins
// and their nets, attribute values, picked parts and group members, the deferred update of
// layout integer parameter 8 with names from queued answers, the router left by pin changes
// only, the refused selections, and the command through the dispatcher; on a board of parts
// on either side and through the board, the board side selections and the part set.
#include "lyt_airline.h"

#include "ldm_airline.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_pick.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "vis_menu.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

using lyttest::boxes;

int g_routerstops = 0;
void recrouterstop() { ++g_routerstops; }

class Airline : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadwith(writepair));
    led_shellops().routerstop = recrouterstop;
    g_routerstops = 0;
    savedmode_ = ldm_getminconmode();
    ldm_setminconmode(4);
    *lyt_intparref(8) = 0;
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
    ASSERT_EQ(ldm_updmincon(nullptr), 0);
    ASSERT_EQ(ldm_net.nnets, 2);
  }
  void TearDown() override {
    *lyt_intparref(8) = 0;
    led_st().routermode = 0;
    ldm_setminconmode(savedmode_);
    vis_menureset();
    FilesTest::TearDown();
  }
  static void choose(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  // The fixture board with a second part u2 beside u1: n1 joins pins 1, n2 pins 2, so that
  // each net has one airline.
  static int writepair(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    ldmtok::Toks body = ldmls::layoutbody("std");
    body.add(ldmfix::part(true, "u2", 3000, 1000, 0, 0, 0, "dip14"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 150, "board", ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
                                        {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
    return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  static void cancel() {
    const char t[2] = {VIS_CANCELCHAR, 0};
    answer(t);
  }
  static const LdmNet &net(const char *name) {
    int i = ldm_findnet(name);
    EXPECT_GE(i, 0) << name;
    return ldm_net.nets[i < 0 ? 0 : i];
  }
  // "vh": each net's VIS byte and whether it has airlines (n1 then n2), e.g. "1+0-".
  static std::string state() {
    std::string s;
    for (const char *n : {"n1", "n2"}) {
      const LdmNet &x = net(n);
      s += x.VIS ? '1' : '0';
      s += x.UNRPOOL >= 0 ? '+' : '-';
    }
    return s;
  }
  static std::string pins() {
    std::string s;
    for (int p = 0; p < ldm_net.nparts; ++p)
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k) s += ldm_net.parts[p].pins[k].VIS ? '1' : '0';
    return s;
  }
  int savedmode_ = 0;
};

TEST_F(Airline, ModeEntriesSetTheModeAndRecompute) {
  struct Case {
    int entry;
    int mode;         // airline mode after the command
    bool recomputed;  // the dirty bytes were cleared
    const char *airlines;
  };
  const Case cases[] = {
      {1, 0, true, "1-1-"},   // "%&Kein Mincon"
      {2, 1, true, "1+1+"},   // "Pins &Horizontal"
      {5, 4, true, "1+1+"},   // "&Pins Luftlinie"
      {9, 8, true, "1+1+"},   // "&Ecken Luftlinie"
      {0, 4, false, "1+1+"},  // "Keine Aenderun&g"
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    ldm_setminconmode(4);
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
    ASSERT_EQ(ldm_updmincon(nullptr), 0);
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
    choose(c.entry);
    EXPECT_EQ(led_minconmode(), 0);
    EXPECT_EQ(ldm_getminconmode(), c.mode);
    EXPECT_EQ(net("n1").dirty == 0, c.recomputed);
    EXPECT_EQ(state(), c.airlines);
  }
}

TEST_F(Airline, VisibilityPairsForAllNetsAndAllPins) {
  struct Case {
    int entry;  // popup 109 entry
    const char *nets;
    const char *pins;
  };
  const Case cases[] = {
      {13, "0-0-", "1111"},  // "Alle Netze unsi&chtbar"
      {12, "1+1+", "1111"},  // "A&lle Netze sichtbar"
      {25, "1-1-", "0000"},  // "Alle Pins unsichtbar"
      {24, "1+1+", "1111"},  // "Alle Pins sichtbar"
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    choose(c.entry);
    EXPECT_EQ(led_minconmode(), 0);
    EXPECT_EQ(state(), c.nets);
    EXPECT_EQ(pins(), c.pins);
    EXPECT_EQ(ldm_getminconmode(), 4);  // the mode is restored after the removal
  }
  // Nets by table index: indexes outside the table are skipped.
  const int nets[] = {ldm_findnet("n2"), 99, -1};
  EXPECT_EQ(lyt_airnetsvis(nets, 3, 0), 0);
  EXPECT_EQ(state(), "1+0-");
  EXPECT_EQ(lyt_airnetsvis(nets, 1, 1), 0);
  EXPECT_EQ(state(), "1+1+");
}

TEST_F(Airline, NamedNetsAndPatternsFromQueuedAnswers) {
  // Hide n2 by name, then both by a pattern; show n1 again by name.
  struct Step {
    int mode;
    std::vector<const char *> answers;
    const char *after;
  };
  const char kCancel[2] = {VIS_CANCELCHAR, 0};  // the abort answer ends the loop
  const Step steps[] = {
      {1, {"n2", kCancel}, "1+0-"},
      {1, {"n*"}, "0-0-"},  // nothing left to hide: the loop ends by itself
      {0, {"n1", kCancel}, "1+0-"},
      {0, {"n?"}, "1+1+"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.after);
    for (const char *a : s.answers) answer(a);
    EXPECT_EQ(led_airlinevis(s.mode), 0);
    EXPECT_EQ(state(), s.after);
    EXPECT_EQ(vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);  // every answer was read
  }
  // With every net shown there is nothing to show: the box and no change.
  EXPECT_EQ(led_airlinevis(0), 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Keine unsichtbaren Netze vorhanden!"}));
  EXPECT_EQ(state(), "1+1+");
}

TEST_F(Airline, DeferredUpdateRecomputesOnceAtTheEnd) {
  *lyt_intparref(8) = 1;
  answer("n1");
  answer("n2");
  EXPECT_EQ(led_airlinevis(1), 0);
  EXPECT_EQ(state(), "0-0-");
  EXPECT_EQ(ldm_getminconmode(), 4);
  answer("n1");
  cancel();
  EXPECT_EQ(led_airlinevis(0), 0);
  EXPECT_EQ(state(), "1+0-");
}

// Pins of the board (u1 at 1000/1000, u2 at 3000/1000; pin 1 300 left, pin 2 300 right).
void clickpin(double x, double y) { vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10); }
void endpicks() { vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 0, 0x20); }

TEST_F(Airline, PickedPinsShowTheirNetOrTheirOwnAirlines) {
  led_st().pickaperture = 40;           // the aperture at zoom 1 (internal units)
  ASSERT_EQ(led_setlaycolor(0, 2), 0);  // the pads lie on signal layer 0
  // All nets hidden, then the net of one picked pin shown: only that net's airlines.
  EXPECT_EQ(led_airlinevis(3), 0);
  EXPECT_EQ(state(), "0-0-");
  clickpin(700, 1000);  // u1 pin 1: net n1
  endpicks();
  EXPECT_EQ(led_airlinevis(8), 0);
  EXPECT_EQ(state(), "1+0-");
  EXPECT_EQ(pins(), "1111");
  // A single pin hidden: its net has no second pin left, the other net is untouched; the
  // running router mode ends.
  led_st().routermode = 1;
  clickpin(2700, 1000);  // u2 pin 1
  endpicks();
  EXPECT_EQ(led_airlinevis(13), 0);
  EXPECT_EQ(pins(), "1101");
  EXPECT_EQ(state(), "1-0-");
  EXPECT_EQ(g_routerstops, 1);
  EXPECT_EQ(led_st().routermode, 0);
}

TEST_F(Airline, DeferredSinglePinsTakeQueuedNames) {
  *lyt_intparref(8) = 1;
  struct Case {
    int mode;
    std::vector<const char *> answers;
    const char *pins;
    const char *nets;
    const char *msg;  // message line after the command ("" any)
  };
  const Case cases[] = {
      {13, {"u2", "2", ""}, "1110", "1+1-", ""},
      {13,
       {"u3", "1", "u1", "1", ""},
       "0110",
       "1-1-",
       "Bauteil 'u3' Pin '1' ist nicht in der Netzliste definiert!"},
      {12, {"u1", "1", "u2", "2", ""}, "1111", "1+1+", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pins);
    vis_msgreset();
    for (const char *a : c.answers) answer(a);
    EXPECT_EQ(led_airlinevis(c.mode), 0);
    EXPECT_EQ(pins(), c.pins);
    EXPECT_EQ(state(), c.nets);
    if (*c.msg) {
      EXPECT_TRUE(lyttest::inhistory(c.msg));
    }
    EXPECT_EQ(vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);
  }
}

TEST_F(Airline, AttributeValuesChooseNetsOrPins) {
  ASSERT_EQ(ldm_addnetattr(ldm_findnet("n2"), "class", "power"), 0);
  ASSERT_EQ(ldm_addpartattr(ldm_findpart("u2"), "kind", "ic2"), 0);
  int u1 = ldm_findpart("u1");
  ASSERT_EQ(ldm_addpinattr(u1, ldm_findpartpin(u1, "2"), "sig", "x7"), 0);
  struct Case {
    const char *name;
    int mode;
    bool hideall;  // every net hidden first
    int kind;      // popup 169: 0 part, 1 pin, 2 net attributes
    int pinmode;   // popup 184: 0 pin nets, 1 single pins (part and pin attributes)
    const char *attr, *value;
    const char *nets, *pins;
  };
  const Case cases[] = {
      {"net pattern hides", 11, false, 2, 0, "class", "pow*", "1+0-", "1111"},
      {"net pattern shows", 10, true, 2, 0, "class", "?ower", "0-1+", "1111"},
      {"no match", 11, false, 2, 0, "class", "gnd", "1+1+", "1111"},
      {"part nets", 11, false, 0, 0, "kind", "ic#1-3#", "0-0-", "1111"},
      {"part pins", 11, false, 0, 1, "kind", "ic2", "1-1-", "1100"},
      {"pin's net", 11, false, 1, 0, "sig", "x*", "1+0-", "1111"},
      {"single pin", 11, false, 1, 1, "sig", "x7", "1+1-", "1011"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lyt_airpinsvis(1), 0);
    ASSERT_EQ(led_airlinevis(c.hideall ? 3 : 2), 0);
    choose(c.kind);
    if (c.kind != 2) choose(c.pinmode);
    answer(c.attr);
    answer(c.value);
    EXPECT_EQ(led_airlinevis(c.mode), 0);
    EXPECT_EQ(state(), c.nets);
    EXPECT_EQ(pins(), c.pins);
    EXPECT_EQ(vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);
  }
}

TEST_F(Airline, PartsByPickAndGroupMembership) {
  ASSERT_EQ(led_setlaycolor(0, 2), 0);  // the pads lie on signal layer 0
  led_st().pickaperture = 40;
  struct Case {
    const char *name;
    int mode, entry;                    // popup 180 entry
    std::vector<const char *> members;  // group members
    bool pick;                          // u2 picked (at its pin 1)
    const char *nets, *pins;
  };
  const Case cases[] = {
      {"picked part's nets", 7, 0, {}, true, "0-0-", "1111"},
      {"picked part's pins", 7, 1, {}, true, "1-1-", "1100"},
      {"min. 1 pin", 7, 6, {"u1"}, false, "0-0-", "1111"},
      {"all-1 pins", 7, 7, {"u1"}, false, "0-0-", "1111"},
      {"all pins, one part", 7, 8, {"u1"}, false, "1+1+", "1111"},
      {"all pins, both parts", 7, 8, {"u1", "u2"}, false, "0-0-", "1111"},
      {"group pins", 7, 9, {"u1"}, false, "1-1-", "0011"},
      {"no group", 7, 6, {}, false, "1+1+", "1111"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lyt_airpinsvis(1), 0);
    ASSERT_EQ(led_airlinevis(2), 0);
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      n->flags &= uint8_t(~LDM_NODE_GROUP);
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_NREF) continue;
      for (const char *m : c.members)
        if (std::string(static_cast<const LdmRef *>(e->data)->NAME) == m)
          n->flags |= LDM_NODE_GROUP;
    }
    choose(c.entry);
    if (c.pick) {
      clickpin(2700, 1000);
      endpicks();
    }
    EXPECT_EQ(led_airlinevis(c.mode), 0);
    EXPECT_EQ(state(), c.nets);
    EXPECT_EQ(pins(), c.pins);
    EXPECT_EQ(vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);
  }
}

TEST_F(Airline, OnlyPinChangesLeaveTheRouter) {
  led_st().routermode = 1;
  EXPECT_EQ(led_airlinevis(3), 0);  // net visibility
  EXPECT_EQ(g_routerstops, 0);
  EXPECT_EQ(led_st().routermode, 1);
  EXPECT_EQ(led_airlinevis(15), 0);  // pin visibility
  EXPECT_EQ(g_routerstops, 1);
  EXPECT_EQ(led_st().routermode, 0);
}

TEST_F(Airline, RefusedModesChangeNothing) {
  for (int mode : {-1, 16}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(led_airlinevis(mode), -1);
    EXPECT_EQ(state(), "1+1+");
    EXPECT_EQ(pins(), "1111");
  }
}

TEST_F(Airline, CommandRunsThroughTheDispatcher) {
  LytHandler old = lyt_sethandler(806, nullptr);
  lyt_airlinewire();
  choose(6);  // "Ecken Hori&zontal"
  EXPECT_EQ(led_dispatch(806, 0), 0);
  EXPECT_EQ(ldm_getminconmode(), 5);
  EXPECT_EQ(state(), "1+1+");
  lyt_sethandler(806, old);
}

// A board of parts placed on layer 1 (the library's pads), mirrored onto the top layer, or
// with pads on all signal layers; nets and pins as each case gives them.
class AirlineBoard : public lyttest::FilesTest {
 protected:
  struct Part {
    const char *name;
    int kind;  // 0 solder side, 1 component side (mirrored), 2 through the board
    std::vector<std::pair<const char *, int>> pins;  // pin name, net number
  };
  void load(const std::vector<Part> &parts, int nnets) {
    ASSERT_EQ(ldmls::writelibrary(file_), 0);
    // Part "thru": the pins of dip14 on a padstack whose pad lies on all signal layers.
    ldmtok::Toks pad = ldmfix::header(-20, -20, 20, 20);
    pad.add(ldmfix::poly(16, -1, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
    ASSERT_EQ(ldmfix::write(file_, 103, "padall", pad.add(ldmfix::end())), 0);
    ldmtok::Toks stack = ldmfix::header(-50, -50, 50, 50);
    stack.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "padall", false, 103));
    ASSERT_EQ(ldmfix::write(file_, 102, "stackall", stack.add(ldmfix::end())), 0);
    ldmtok::Toks thru = ldmfix::header(-500, -500, 500, 500);
    thru.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "stackall", false, 102));
    thru.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "stackall", false, 102));
    ASSERT_EQ(ldmfix::write(file_, 101, "thru", thru.add(ldmfix::end())), 0);
    ldmtok::Toks body;
    body.add(ldmfix::layers(2));
    body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
    body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 8000)));
    std::vector<ldmfix::FPart> fparts;
    for (size_t i = 0; i < parts.size(); ++i) {
      const Part &p = parts[i];
      body.add(ldmfix::part(p.kind != 1, p.name, 1000 + 1500 * double(i % 5),
                            1000 + 2000 * double(i / 5), 0, 0, p.kind == 1,
                            p.kind == 2 ? "thru" : "dip14"));
      ldmfix::FPart f{p.name, p.kind == 2 ? "thru" : "dip14"};
      for (const auto &pin : p.pins) f.pins.push_back({pin.first, pin.second});
      fparts.push_back(f);
    }
    ASSERT_EQ(ldmfix::write(file_, 100, "board", ldmls::layout(body)), 0);
    ASSERT_EQ(ldmfix::write(file_, 160, "board", ldmfix::drcparams(1, {})), 0);
    std::vector<ldmfix::FNet> nets;
    for (int n = 1; n <= nnets; ++n) nets.push_back({"n" + std::to_string(n), n});
    ASSERT_EQ(ldmfix::write(file_, 200, "board", ldmfix::netlist(true, nets, fparts, nullptr)), 0);
    ASSERT_EQ(loadboard(), 0);
    ASSERT_EQ(ldm_net.nnets, nnets);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    led_shellops().routerstop = recrouterstop;
    g_routerstops = 0;
    savedmode_ = ldm_getminconmode();
    ldm_setminconmode(4);
    *lyt_intparref(8) = 0;
  }
  void TearDown() override {
    ldm_setminconmode(savedmode_);
    vis_menureset();
    FilesTest::TearDown();
  }
  // Each net n1, n2, ... as its VIS byte and whether it has airlines, e.g. "1+0-1+".
  static std::string state() {
    std::string s;
    for (int i = 1; i <= ldm_net.nnets; ++i) {
      int k = ldm_findnet(("n" + std::to_string(i)).c_str());
      EXPECT_GE(k, 0);
      if (k < 0) return s;
      s += ldm_net.nets[k].VIS ? '1' : '0';
      s += ldm_net.nets[k].UNRPOOL >= 0 ? '+' : '-';
    }
    return s;
  }
  // The visible pins of the parts, e.g. "s1.1 s1.2".
  static std::string shownpins() {
    std::string s;
    for (int p = 0; p < ldm_net.nparts; ++p)
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k)
        if (ldm_net.parts[p].pins[k].VIS)
          s += std::string(s.empty() ? "" : " ") + ldm_net.parts[p].NAME + "." +
               ldm_net.parts[p].pins[k].NAME;
    return s;
  }
  int savedmode_ = 0;
};

TEST_F(AirlineBoard, BoardSideShowsThePartsOnThatSideOnly) {
  // n1 joins the solder and the component side part, n2 the component side part and the
  // through part, n3 the solder side part and the through part.
  load({{"c1", 1, {{"1", 1}, {"2", 2}}},
        {"s1", 0, {{"1", 1}, {"2", 3}}},
        {"t1", 2, {{"1", 2}, {"2", 3}}}},
       3);
  struct Case {
    const char *name;
    int entry;    // popup 109
    int pinmode;  // popup 184: 0 "Pin&netze", 1 "&Einzelpins"
    const char *nets, *pins;
    int routerstops;
  };
  const char *all = "c1.1 c1.2 s1.1 s1.2 t1.1 t1.2";
  const Case cases[] = {
      {"solder side nets", 14, 0, "1+0-1+", all, 0},
      {"component side nets", 15, 0, "1+1+0-", all, 0},
      {"solder side pins", 14, 1, "1-1-1+", "s1.1 s1.2 t1.1 t1.2", 1},
      {"component side pins", 15, 1, "1-1+1-", "c1.1 c1.2 t1.1 t1.2", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lyt_airpinsvis(1), 0);
    ASSERT_EQ(led_airlinevis(2), 0);
    led_st().routermode = 1;
    g_routerstops = 0;
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, 0x10), 0);
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.pinmode, 0, 0x10), 0);
    EXPECT_EQ(led_minconmode(), 0);
    EXPECT_EQ(state(), c.nets);
    EXPECT_EQ(shownpins(), c.pins);
    EXPECT_EQ(g_routerstops, c.routerstops);  // only pin changes leave the router
    EXPECT_EQ(ldm_getminconmode(), 4);
    led_st().routermode = 0;
  }
  // The choice cancelled: nothing changes.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 14, 0, 0x10), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, -1, 0, 0x10), 0);
  EXPECT_EQ(led_minconmode(), 0);
  EXPECT_EQ(state(), "1-1+1-");
}

TEST_F(AirlineBoard, PartSetChoosesNetsByTheShareOfTheirPins) {
  // The part set a, b, c: n1 has 3 of its 4 pins on it, n2 2 of 4, n3 1 of 2.
  load({{"a", 0, {{"1", 1}, {"2", 2}}},
        {"b", 0, {{"1", 1}, {"2", 2}}},
        {"c", 0, {{"1", 1}, {"2", 3}}},
        {"d", 0, {{"1", 1}, {"2", 2}}},
        {"e", 0, {{"1", 3}, {"2", 2}}}},
       3);
  for (int p = 0; p < ldm_net.nparts; ++p)
    ldm_net.parts[p].USED &= ~2;  // every part is in the set after a load
  for (const char *m : {"a", "b", "c"}) ldm_net.parts[ldm_findpart(m)].USED |= 2;
  struct Case {
    const char *name;
    int entry;  // popup 180
    const char *nets, *pins;
  };
  const char *all = "a.1 a.2 b.1 b.2 c.1 c.2 d.1 d.2 e.1 e.2";
  const Case cases[] = {
      {"min. 1 pin", 2, "0-0-0-", all},
      {"all-1 pins", 3, "0-1+0-", all},
      {"all pins", 4, "1+1+1+", all},
      {"pins", 5, "1-1+1-", "d.1 d.2 e.1 e.2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(lyt_airpinsvis(1), 0);
    ASSERT_EQ(led_airlinevis(2), 0);
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, 0x10), 0);
    EXPECT_EQ(led_airlinevis(7), 0);
    EXPECT_EQ(state(), c.nets);
    EXPECT_EQ(shownpins(), c.pins);
  }
}

}  // namespace
