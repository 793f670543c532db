// The symbol and label commands on a loaded plan with queued answers: delete messages, move,
// rename (own name, ports, tag links, layout reference, part list entry, "inival" names, label
// macros), name and attribute text moves with their transform and a "%" in the names, the pin
// move within the symbol box, the name pattern, the logical definition and the tag links.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "dgr_basefx.h"
#include "dgr_placefx.h"
#include "ldm_rule.h"
#include "led_state.h"
#include "llc_lib.h"
#include "lyv_askfx.h"
#include "lyv_dlgfx.h"
#include "plq_dialog.h"
#include "rul_rules.h"
#include "sed_abort.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_cmd.h"
#include "sed_input.h"
#include "sed_junction.h"
#include "sed_load.h"
#include "sed_netupd.h"
#include "sed_partlist.h"
#include "sed_placecmd.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_symcmd.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "sed_unconpin.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_textwin.h"
#include "vis_view.h"

using namespace dgrbase;

namespace {

constexpr double U = SED_CONUNIT;  // internal units per connection unit

void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
// A click at (x, y) connection units.
void click(double x, double y) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x * U, y * U, nullptr, 0, 0, 0x10), 0);
}
// Popup or list menu entry e.
void entry(int e) { ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0); }

// A symbol "amp" with a body line, two pins (pin 1 may move), a name text and two attribute texts;
// a tag symbol "tg" with a symbol tag pin and a pin tag pin; a label "lbl" and a label "vcc"; the
// plan p1 with R1 (layout part "ic5" assigned below), a tag symbol T1, labels and a port.
constexpr const char *kDesign =
    "marker mv\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
    "symbol amp\n  header -2 -4 22 8\n  pin 1 0 0 0 mv\n  pin 2 20 0\n  poly 0 0 0 20 0\n"
    "  text \"$\" 0 4\n  text \"$val\" 10 6\n  text \"$part\" 10 8\nend\n"
    "symbol one\n  header -2 -2 22 2\n  pin 1 0 0\n  poly 0 0 0 20 0\n  text \"$val\" 10 2\nend\n"
    "label lbl\n  mode 2\n  pin \"#\" 0 0\n  poly 0 0 0 10 0\n  text \"$\" 0 2\nend\n"
    "label vcc\n  mode 2\n  pin \"#\" 0 0\n  poly 0 0 0 10 0\nend\n"
    "symbol tg\n  header -2 -2 22 2\n  pin a 0 0\n  pin b 20 0\n  poly 0 0 0 20 0\nend\n"
    "plan p1\n  header 0 0 1000 1000\n  part r1 amp 100 100\n  part r2 one 100 300\n"
    "  part t1 tg 100 700\n  part r3 amp 300 500 90\n  part r4 amp 300 800 0 1\n"
    "  label clk lbl 500 100\n  label ?in lbl 500 300\n  label lbl lbl 500 500\n  label d0 lbl 500 "
    "700\nend\n";

class SymCmd : public BaseTest {
 protected:
  std::string file;
  void SetUp() override {
    BaseTest::SetUp();
    file = design(kDesign);
    ASSERT_EQ(sed_loadelem(file.c_str(), 800, "p1"), 0);
    start();
  }
  void start() {
    ASSERT_EQ(sed_undoalloc(), 0);
    for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
    lyvtest::view(1000 * U, 1000 * U, 0.01, 1);
    vis_snap.off = 1;
    sed_inputreset();
    lyvinput::startscript();
    sed_st().picktol = 10 * U;
    led_st().zoom = 1;
    led_st().dynlimits = 1;
    utl_copyname(sed_st().labelmacro, "lbl");
    sed_symwire();
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netupdate(), 0);
  }
  void TearDown() override {
    vis_clriactqueue();
    BaseTest::TearDown();
  }
  // The live placement of that name (symbol, label or port).
  static SedNode *find(const char *name) {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)))
        if (std::strcmp(p->name, name) == 0) return n;
    return nullptr;
  }
  static SedNamedPlace *place(const char *name) {
    SedNode *n = find(name);
    return n ? static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)) : nullptr;
  }
  static std::string macro(const char *name) {
    SedNode *n = find(name);
    auto *m =
        n ? static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO)) : nullptr;
    return m ? m->name : "-";
  }
  static std::string attr(const char *sym, const char *name) {
    SedNode *n = find(sym);
    const char *v = nullptr;
    return n && sed_getattr(n->object, name, &v) >= 0 && v ? v : "-";
  }
  // The names placed, sorted.
  static std::string placed() {
    std::vector<std::string> v;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)))
        v.push_back(p->name);
    std::sort(v.begin(), v.end());
    std::string s;
    for (const std::string &n : v) s += n + " ";
    return s;
  }
  // Sets attribute name of sym directly (a base value) and closes the step.
  static void setattr(const char *sym, const char *name, const char *value) {
    SedNode *n = nullptr;
    ASSERT_EQ(sed_setattr(find(sym), name, value, &n, 1, 0), 1);
    sed_undocommit();
  }
};

TEST_F(SymCmd, DeleteNamesWhatItDeletes) {
  const struct {
    double x, y;
    const char *gone, *msg, *undo;
  } cases[] = {
      {110, 100, "r1", "Symbol 'r1' geloescht.", "Loeschen Symbol/Label 'r1'"},
      {505, 100, "clk", "Label 'clk' geloescht.", "Loeschen Symbol/Label 'clk'"},
      {505, 300, "?in", "Modulport 'in' geloescht.", "Loeschen Symbol/Label '?in'"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.gone);
    click(c.x, c.y);
    ASSERT_EQ(sed_delsym(), 0) << msgline();
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(find(c.gone), nullptr);
    EXPECT_STREQ(sed_undopending(), c.undo);
  }
  EXPECT_EQ(placed(), "d0 lbl r2 r3 r4 t1 ");
}

TEST_F(SymCmd, GluedAndWrongLevelAreRefused) {
  find("r1")->flags |= SED_NODE_GLUED;
  click(110, 100);
  EXPECT_EQ(sed_delsym(), -1);
  EXPECT_EQ(msgline(), "Element ist verankert!");
  EXPECT_NE(find("r1"), nullptr);
  // Glued editing allowed: the same pick deletes.
  sed_st().editanchored = 1;
  click(110, 100);
  EXPECT_EQ(sed_delsym(), 0);
  EXPECT_EQ(find("r1"), nullptr);
  // Value assignment and pin move are plan commands; the name pattern a symbol's.
  EXPECT_EQ(sed_setnamepat(), -1);
  EXPECT_EQ(msgline(), "Befehl auf Schaltplanebene nicht erlaubt!");
  sed_elem.cls = -1;
  EXPECT_EQ(sed_movesym(), -1);
  EXPECT_EQ(msgline(), "Befehl ohne geladenes Element nicht erlaubt!");
}

TEST_F(SymCmd, MoveKeepsAttachmentsAndUndoes) {
  setattr("r1", "$val", "10k");
  click(110, 100);  // pick
  click(200, 400);  // place
  ASSERT_EQ(sed_movesym(), 0) << msgline();
  const SedNamedPlace *p = place("r1");
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->x, 200 * U, 1e-3);
  EXPECT_NEAR(p->y, 400 * U, 1e-3);
  EXPECT_EQ(attr("r1", "$val"), "10k");
  // Answers were queued with the keep flag: the step keeps no name of its own.
  EXPECT_STREQ(sed_undopending(), "");
}

// Input option bit 3 puts the pointer on the picked symbol's origin when the placement starts;
// without it the pointer stays where the pick was made.
TEST_F(SymCmd, MovePutsThePointerOnTheOriginByInputOption) {
  for (int opts : {8, 0}) {
    SCOPED_TRACE(opts);
    ASSERT_EQ(sed_loadelem(file.c_str(), 800, "p1"), 0);
    start();
    vis_cmdloop.inputopts = opts;
    click(118, 104);  // the pick, inside r1 (origin 100, 100)
    double seenx = 0, seeny = 0;
    lyvtest::play({[&] {
      seenx = vis_pointer.x, seeny = vis_pointer.y;
      click(300, 300);
    }});
    ASSERT_EQ(sed_movesym(), 0) << msgline();
    EXPECT_NEAR(seenx, (opts ? 100 : 118) * U, 1e-3);
    EXPECT_NEAR(seeny, (opts ? 100 : 104) * U, 1e-3);
  }
  vis_cmdloop.inputopts = 0;
}

TEST_F(SymCmd, RenameEdgeCases) {
  // The own name: nothing changes.
  const SedNode *r1 = find("r1");
  click(110, 100);
  text("r1");
  EXPECT_EQ(sed_renamesym(), 0);
  EXPECT_EQ(find("r1"), r1);
  // A port keeps its "?"; the message shows both names without it.
  click(505, 300);
  text("out");
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  EXPECT_NE(find("?out"), nullptr);
  EXPECT_EQ(msgline(), "Modulport 'in' nach 'out' umbenannt.");
  EXPECT_EQ(sed_ipar(SED_IP_NETJOIN), 1);
  // Another symbol of the name on the sheet: N keeps both.
  click(110, 100);
  text("r2");
  text("N");
  EXPECT_EQ(sed_renamesym(), -1);
  EXPECT_EQ(msgline(), "Das alte Symbol 'r2' bleibt bestehen!");
  EXPECT_EQ(placed(), "?out clk d0 lbl r1 r2 r3 r4 t1 ");
  // J deletes the other one.
  click(110, 100);
  text("r2");
  text("J");
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  EXPECT_EQ(placed(), "?out clk d0 lbl r2 r3 r4 t1 ");
  EXPECT_EQ(macro("r2"), "amp");
  // Placed on another plan: only yes renames.
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "u7", "p9"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  click(110, 100);
  text("u7");
  text("N");
  EXPECT_EQ(sed_renamesym(), -1);
  EXPECT_EQ(find("u7"), nullptr);
}

// With dialogs allowed the label's new name comes from the net name browser, preset with the
// old name.
class SymDlg : public lyvdlg::DlgFixture<SymCmd> {};

TEST_F(SymDlg, LabelRenameAsksWithTheNetNameBrowser) {
  std::string title, field;
  lyvdlg::check([&] {
    title = vis_dialquestion(0);
    field = lyvdlg::it(lyvdlg::at("Netzname :", 1)).text;
    lyvdlg::settext("Netzname :", 1, "Clk2");
    lyvdlg::ok();
  });
  click(505, 700);
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  EXPECT_EQ(title, "Netzname (d0) ? ");
  EXPECT_EQ(field, "D0");
  EXPECT_NE(find("clk2"), nullptr);
  EXPECT_EQ(msgline(), "Label 'd0' nach 'clk2' umbenannt.");
}

TEST_F(SymCmd, RenameDropsLayoutReferenceAfterTheWarning) {
  setattr("r1", "$", "ic5");
  setattr("r1", "$val", "10k");
  // A layout netlist in the design file makes the reference worth a question.
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, 200, "board", 0), 0);
  ASSERT_EQ(ddb_writeint(h, 0), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
  click(110, 100);
  text("N");
  EXPECT_EQ(sed_renamesym(), -1);
  EXPECT_NE(find("r1"), nullptr);
  click(110, 100);
  text("J");
  text("ic12b");
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  EXPECT_EQ(find("r1"), nullptr);
  EXPECT_EQ(attr("ic12b", "$"), "-");
  EXPECT_EQ(attr("ic12b", "$val"), "10k");
  EXPECT_EQ(msgline(), "Symbol 'r1' nach 'ic12b' umbenannt.");
  // The part list entry of the new name, on this plan.
  h = ddb_open(file.c_str(), 0);
  char plan[SED_NAMELEN + 1] = "";
  EXPECT_EQ(sed_readpartplan(h, "ic12b", plan), 1);
  EXPECT_STREQ(plan, "p1");
  ddb_close(h);
  // Bit 0 of parameter 7 silences the question.
  setattr("ic12b", "$", "ic5");
  sed_ipar(SED_IP_MSGMASK) = 1;
  click(110, 100);
  text("ic13");
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  EXPECT_NE(find("ic13"), nullptr);
}

TEST_F(SymCmd, RenameOfALabelChoosesItsMacro) {
  // A label element named like the new net wins; a label named like its macro takes the default
  // label macro; another macro stays.
  utl_copyname(sed_st().labelmacro, "vcc");
  const struct {
    double x, y;
    const char *net, *macro;
  } cases[] = {
      {505, 100, "vcc", "vcc"},   // clk on lbl: the label element "vcc"
      {505, 500, "data", "vcc"},  // lbl on lbl: the default label macro
      {505, 700, "d1", "lbl"},    // d0 on lbl: lbl stays
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.net);
    click(c.x, c.y);
    text(c.net);
    ASSERT_EQ(sed_renamesym(), 0) << msgline();
    EXPECT_EQ(msgline().find("Label '"), 0u) << msgline();
    EXPECT_EQ(macro(c.net), c.macro);
  }
}

}  // namespace

namespace {

// A symbol whose "$rpname" and "$rbname" texts carry "inival" rules.
class SymRules : public SymCmd {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    file = design(std::string(kDesign) +
                      "symbol ini\n  header -2 -2 22 2\n  pin 1 0 0\n  poly 0 0 0 20 0\n"
                      "  text \"$rpname\" 0 2\n  text \"$rbname\" 0 4\nend\n"
                      "plan p2\n  header 0 0 1000 1000\n  part q1 ini 100 100\nend\n",
                  "rules.ddb");
    const char *src =
        "rule iv_self { subject dgr_rules { inival := \"$\"; } }\n"
        "rule iv_num { subject dgr_rules { inival := \"$n\"; } }\n";
    ASSERT_EQ(rul_compile(file.c_str(), nullptr, src, "", nullptr), 0);
    ASSERT_EQ(sed_loadelem(file.c_str(), 800, "p2"), 0);
    const int macro = sed_objmacro(find("q1")->object);
    for (int i = sed_obj(macro)->next; i >= 0; i = sed_obj(i)->next) {
      const auto *t = static_cast<const SedText *>(sed_objrec(i, SED_OBJ_TEXT));
      if (!t) continue;
      const char *names[1] = {std::strcmp(t->text, "$rpname") == 0 ? "iv_self" : "iv_num"};
      int slot = -1;
      ASSERT_EQ(rul_attach(SED_ROBJ_MACRO, i, names, 1, nullptr, &slot), 0);
    }
    ASSERT_EQ(ldm_loadrules(file.c_str(), 1), 0);
    start();
  }
};

TEST_F(SymRules, InivalNamesFollowTheRename) {
  const struct {
    const char *name, *rp, *rb;
  } cases[] = {{"ic12b", "ic12b", "ic12"}, {"opamp", "opamp", "opamp"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    click(110, 100);
    text(c.name);
    ASSERT_EQ(sed_renamesym(), 0) << msgline();
    EXPECT_EQ(attr(c.name, "$rpname"), c.rp);
    EXPECT_EQ(attr(c.name, "$rbname"), c.rb);
  }
}

}  // namespace

namespace {

TEST(SymRelPos, UndoesThePlacementTransform) {
  // Text at (tx, ty) for a placement at (10, 20) on a macro with origin (1, 2).
  const struct {
    double tx, ty, ta;
    int tm;
    double pa;
    int pm;
    double x, y, a;
    int m;
  } cases[] = {
      {15, 23, 0, 0, 0, 0, 6, 5, 0, 0},                    // plain: shifted
      {10, 25, 0, 0, M_PI / 2, 0, 6, 2, 3 * M_PI / 2, 0},  // turned a quarter
      {15, 23, 0, 1, 0, 1, 6, -1, 0, 0},                   // mirrored text on a mirrored placement
      {15, 23, 0, 0, 0, 1, 6, -1, 0, 1},                   // mirrored placement only
      {5, 20, M_PI / 2, 1, M_PI, 0, 6, 2, 3 * M_PI / 2, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x + c.y + c.pa);
    SedTextPos r{};
    sed_symrelpos(c.tx, c.ty, c.ta, c.tm, 10, 20, c.pa, c.pm, 1, 2, &r);
    EXPECT_NEAR(r.x, c.x, 1e-4);
    EXPECT_NEAR(r.y, c.y, 1e-4);
    EXPECT_NEAR(r.angle, c.a, 1e-4);
    EXPECT_EQ(r.mirror, c.m);
  }
}

TEST(PctDouble, KeepsNamesPlainInASecondFormat) {
  char out[16];
  EXPECT_EQ(sed_pctdouble("%s%n", out, sizeof out), 6);
  EXPECT_STREQ(out, "%%s%%n");
  EXPECT_EQ(sed_pctdouble("ab", out, sizeof out), 2);
  // Cut before a "%" whose double would not fit.
  char small[3];
  EXPECT_EQ(sed_pctdouble("a%b", small, sizeof small), 1);
  EXPECT_STREQ(small, "a");
}

}  // namespace

namespace {

TEST_F(SymCmd, NameTextMoveStoresAPositionRecord) {
  // A name holding "%s%n" goes into the prompt plain.
  SedNode *n = nullptr;
  ASSERT_EQ(sed_setattr(find("r1"), "$val", "1", &n, 1, 0), 1);
  click(110, 100);
  text("%s%n");
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  click(110, 100);  // pick
  click(140, 150);  // the new name text place
  ASSERT_EQ(sed_movenametext(0), 0) << msgline();
  SedNode *node = find("%s%n");
  ASSERT_NE(node, nullptr);
  const SedTextPos *tp = nullptr;
  for (int i = sed_obj(node->object)->first; i >= 0; i = sed_obj(i)->next)
    if (auto *t = static_cast<const SedTextPos *>(sed_objrec(i, SED_OBJ_TEXTPOS))) tp = t;
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(tp->key, 0);
  EXPECT_STREQ(tp->name, "");
  EXPECT_NEAR(tp->x, 40 * U, 1e-2);
  EXPECT_NEAR(tp->y, 50 * U, 1e-2);
  EXPECT_EQ(attr("%s%n", "$val"), "1");
  EXPECT_STREQ(sed_undopending(), "Namen bewegen '%s%n'");
}

TEST_F(SymCmd, PinMoveStaysInsideTheBox) {
  // amp's box is (-2, -4)..(22, 8) about the placement at (100, 100).
  const SedNode *r1 = find("r1");
  const int *b = r1->box;
  ASSERT_TRUE(r1->boxok);
  const struct {
    double x, y;
    int rc;
  } cases[] = {
      {double(b[2] + 1), 100, -1},      // one unit outside
      {double(b[2]), double(b[3]), 0},  // on the edge
  };
  const int marker = sed_objmacro(sed_placepin(r1->object, "1"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    // The marker of pin 1 allows moves ("pin_move" 1).
    static_cast<SedMacro *>(sed_objrec(marker, SED_OBJ_MACRO))->pinflags |= 1;
    click(100, 100);  // pin 1
    click(c.x, c.y);
    EXPECT_EQ(sed_movepin(), c.rc) << msgline();
    EXPECT_EQ(msgline(), c.rc == 0 ? "Pin 'r1'/'1' verschoben."
                                   : "Pinverschiebung ausserhalb Symbolgrenzen nicht erlaubt!");
  }
  // Pin 2 places the marker "pin", which allows no move.
  click(120, 100);
  EXPECT_EQ(sed_movepin(), -1);
  EXPECT_EQ(msgline(), "Symbol 'r1' Pin '2'/'pin' Pinverschiebung nicht freigegeben!");
}

// While the unconnected-pin display is on, a symbol move and a pin move note where the pins
// stood that were alone on their net (the pin move only its pin); while it is off nothing.
TEST_F(SymCmd, MovesNoteTheUnconnectedPinsTheyLeave) {
  // A wire on r1's pin 2 at (120, 100).
  SedNode *seg = nullptr;
  ASSERT_EQ(sed_addconseg(120, 100, 160, 100, -1, 0, &seg, nullptr), 0);
  sed_elem.netrebuild = 1;
  ASSERT_GE(sed_netupdate(), 0);
  sed_undocommit();
  const int marker = sed_objmacro(sed_placepin(find("r1")->object, "1"));
  static_cast<SedMacro *>(sed_objrec(marker, SED_OBJ_MACRO))->pinflags |= 1;  // "pin_move" 1
  using Pins = std::vector<std::pair<long, long>>;                            // connection units
  auto noted = [] {
    Pins v;
    for (const SedUnconPin &p : sed_unconpins())
      v.push_back({std::lround(p.x / U), std::lround(p.y / U)});
    return v;
  };
  const struct {
    const char *what;
    int display;
    int cmd;  // 304 symbol move, 313 pin move
    Pins pins;
  } cases[] = {
      {"display off", 0, 304, {}},
      {"symbol move", 1, 304, {{100, 100}}},
      {"pin move", 1, 313, {{100, 100}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    sed_unconpinclear();
    sed_unconpindisp() = c.display;
    if (c.cmd == 304) {
      click(110, 100);
      click(110, 300);
      EXPECT_EQ(sed_movesym(), 0) << msgline();
    } else {
      click(100, 100);
      click(100, 104);
      EXPECT_EQ(sed_movepin(), 0) << msgline();
    }
    EXPECT_EQ(noted(), c.pins);
    sed_undostep();
    ASSERT_GE(sed_netupdate(), 0);  // as the command loop after each command
  }
  sed_unconpindisp() = 0;
  sed_unconpinclear();
}

TEST_F(SymCmd, ShowLogicWithoutDefinition) {
  // Neither the design file nor the library holds a definition.
  const std::string lib = design("symbol x\n  header 0 0 1 1\nend\n", "lib.ddb");
  utl_copypath(sed_st().libfile, lib.c_str());
  click(110, 100);
  EXPECT_EQ(sed_showlogic(), -1);
  EXPECT_EQ(msgline(), "Symbollogik-Daten ('amp') nicht gefunden!");
  click(505, 100);
  EXPECT_EQ(sed_showlogic(), -1);
  EXPECT_EQ(msgline(), "Labellogik-Daten ('lbl') nicht gefunden!");
}

TEST_F(SymCmd, AssignTagsWithoutTagPins) {
  click(110, 100);
  EXPECT_EQ(sed_assigntags(nullptr, 0), 0);
  EXPECT_EQ(msgline(), "Symbol 'r1' besitzt keine Tagverbindungen!");
}

}  // namespace

namespace {

// The tag links of a placement as "pin>target" in chain order.
std::string links(const SedNode *n) {
  std::string s;
  for (int i = n ? sed_obj(n->object)->first : -1; i >= 0; i = sed_obj(i)->next) {
    const auto *t = static_cast<const SedTag *>(sed_objrec(i, SED_OBJ_TAG));
    const auto *p =
        t ? static_cast<const SedNamedPlace *>(sed_objrec(sed_obj(i)->first, SED_OBJ_NAMEDPLACE))
          : nullptr;
    if (p) s += std::string(p->name) + ">" + t->name + " ";
  }
  return s;
}

class TagCmd : public SymCmd {
 protected:
  void SetUp() override {
    SymCmd::SetUp();
    // Both pins of "tg" are symbol tag pins.
    const int macro = sed_objmacro(find("t1")->object);
    for (int i = sed_obj(macro)->next; i >= 0; i = sed_obj(i)->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(i, SED_OBJ_NAMEDPLACE)))
        p->tagtype = SED_TAG_SYMBOL;
  }
};

TEST_F(TagCmd, LinksSkipsAndFollowsARename) {
  // From the menu: a to r1, b to itself refused and asked again, then r2.
  click(110, 700);
  click(110, 100);
  click(110, 700);
  click(110, 300);
  ASSERT_EQ(sed_assigntags(nullptr, 0), 0) << msgline();
  EXPECT_EQ(links(find("t1")), "b>r2 a>r1 ");
  EXPECT_STREQ(sed_undopending(), "Symboltag zuweisen 't1'");
  // After a placement only unlinked pins are visited: none left, nothing asked.
  EXPECT_EQ(sed_assigntags(find("t1"), 1), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  // Renaming r2 rewrites the link.
  click(110, 300);
  text("r9");
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  EXPECT_EQ(links(find("t1")), "b>r9 a>r1 ");
}

TEST_F(TagCmd, OnlyUnlinkedSkipsToTheNextPin) {
  // Nothing at the first pick: "&Naechstes" skips pin a; b links to r1.
  click(900, 900);
  entry(1);
  click(110, 100);
  ASSERT_EQ(sed_assigntags(find("t1"), 1), 0) << msgline();
  EXPECT_EQ(links(find("t1")), "b>r1 ");
  // "%&Abbruch" ends with the links made so far.
  click(900, 900);
  entry(2);
  EXPECT_EQ(sed_assigntags(find("t1"), 1), -1);
  EXPECT_EQ(links(find("t1")), "b>r1 ");
}

TEST_F(TagCmd, PlacementAsksForTheUnlinkedPins) {
  sed_ipar(SED_IP_ASKNAME) = 0;
  sed_elem.symstart = 1;
  text("tg");       // the library part
  click(600, 900);  // its place
  click(110, 100);  // pin a: r1
  click(110, 300);  // pin b: r2
  ASSERT_EQ(sed_newsymbol(0), 0) << msgline();
  // The one tag symbol placed besides t1.
  SedNode *placed = nullptr;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    const auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
    if (n != find("t1") && m && std::strcmp(m->name, "tg") == 0) placed = n;
  }
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(links(placed), "b>r2 a>r1 ");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(SymCmd, AssignValueOfASingleAttributeAsksOnce) {
  click(110, 300);
  entry(0);  // "$val"
  text("4k7");
  ASSERT_EQ(sed_assignvalue(), 0) << msgline();
  EXPECT_EQ(attr("r2", "$val"), "4k7");
  EXPECT_EQ(vis_iactcount(), 0);
  // An empty value removes it.
  click(110, 300);
  entry(0);
  text("");
  ASSERT_EQ(sed_assignvalue(), 0) << msgline();
  EXPECT_EQ(attr("r2", "$val"), "-");
  // Two attributes ("$part" and "$val"): the loop asks again until cancelled.
  click(110, 100);
  entry(1);  // "$val"
  text("10k");
  entry(0);  // "$part"
  text("\003");
  EXPECT_EQ(sed_assignvalue(), -1);
  EXPECT_EQ(attr("r1", "$val"), "10k");
  EXPECT_EQ(attr("r1", "$part"), "-");
}

TEST_F(SymCmd, NamePatternOfASymbol) {
  ASSERT_EQ(sed_loadelem(file.c_str(), 801, "amp"), 0);
  start();
  const struct {
    const char *answer;
    int rc;
    const char *pattern, *msg;
  } cases[] = {
      {"IC?? x", 0, "ic??", ""},
      {"a?b?", -1, "ic??", "Ungueltiger Name!"},
      {"", -1, "ic??", ""},
      {"u*", 0, "u*", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_msgline.text[0] = 0;
    text(c.answer);
    EXPECT_EQ(sed_setnamepat(), c.rc);
    EXPECT_EQ(msgline(), c.msg);
    SedNode *n = sed_namepattern();
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(static_cast<SedNamePat *>(sed_objrec(n->object, SED_OBJ_NAMEPAT))->name,
                 c.pattern);
  }
}

}  // namespace

namespace {

// The text position record of key and name on the placement sym, null none.
const SedTextPos *textpos(SedNode *n, int key, const char *name) {
  for (int i = n ? sed_obj(n->object)->first : -1; i >= 0; i = sed_obj(i)->next)
    if (auto *t = static_cast<const SedTextPos *>(sed_objrec(i, SED_OBJ_TEXTPOS)))
      if (t->key == key && std::strcmp(t->name, name) == 0) return t;
  return nullptr;
}

TEST_F(SymCmd, AttributeTextMoveOnTurnedAndMirroredPlacements) {
  // "$val" sits at (10, 6) in amp: at (294, 510) under r3 (turned a quarter), at (310, 794) under
  // r4 (mirrored). The records hold the new places relative to the macro again.
  const struct {
    const char *sym;
    double px, py, nx, ny;
    double x, y;
  } cases[] = {
      {"r3", 294, 511, 320, 540, 40, -20},
      {"r4", 310, 793, 330, 780, 30, 20},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sym);
    setattr(c.sym, "$val", "1k");
    click(c.px, c.py);
    click(c.nx, c.ny);
    ASSERT_EQ(sed_movenametext(1), 0) << msgline();
    const SedTextPos *tp = textpos(find(c.sym), 1, "$val");
    ASSERT_NE(tp, nullptr);
    EXPECT_NEAR(tp->x, c.x * U, 1e-2);
    EXPECT_NEAR(tp->y, c.y * U, 1e-2);
    EXPECT_NEAR(tp->angle, 0, 1e-6);
    EXPECT_EQ(tp->mirror, 0);
    EXPECT_EQ(attr(c.sym, "$val"), "1k");
  }
  // The name move after a moved "$" attribute text warns first.
  setattr("r1", "$", "ic1");
  click(100, 104);
  click(130, 130);
  ASSERT_EQ(sed_movenametext(1), 0) << msgline();
  ASSERT_NE(textpos(find("r1"), 1, "$"), nullptr);
  schvtest::boxes().clear();
  click(110, 100);
  click(140, 140);
  ASSERT_EQ(sed_movenametext(0), 0) << msgline();
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(
      schvtest::boxes()[0].find("WARNUNG: $ ist mit vorrangigem Attribut bewegen verschoben!"),
      std::string::npos);
  EXPECT_NE(textpos(find("r1"), 0, ""), nullptr);
}

TEST_F(SymCmd, ShowLogicFromTheDesignFile) {
  ASSERT_EQ(llc_compile(file.c_str(), "", "part amp : dip;", [](const char *) {}), 0);
  // A text screen of 40 rows of 80 columns: the definition fits one page.
  const VisLayout layout = vis_layout;
  vis_layout.workrows = 40, vis_layout.workcols = 80;
  vis_textstore.lines.clear();
  click(110, 100);
  // A key answer queued with the keep flag: the text window, then the key wait.
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0);
  vis_msgline.text[0] = 0;
  EXPECT_EQ(sed_showlogic(), 0) << msgline();
  EXPECT_EQ(msgline(), "");  // the key wait cleared its prompt; no error
  EXPECT_EQ(vis_iactcount(), 0);
  vis_layout = layout;
}

}  // namespace

namespace {

TEST_F(SymCmd, LabelMacroAndLogicFromTheLibrary) {
  const std::string lib =
      design("label gnd\n  mode 2\n  pin \"#\" 0 0\n  poly 0 0 0 10 0\nend\n", "lib.ddb");
  utl_copypath(sed_st().libfile, lib.c_str());
  // The label macro of the new net comes from the library and is copied into the design file.
  click(505, 100);
  text("gnd");
  ASSERT_EQ(sed_renamesym(), 0) << msgline();
  EXPECT_EQ(macro("gnd"), "gnd");
  DdbHandle h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(ddb_elemopen(h, SED_CLASS_LABEL, "gnd"), 0);
  ddb_close(h);
  // The logical definition only the library holds.
  ASSERT_EQ(llc_compile(lib.c_str(), "", "part amp : dip;", [](const char *) {}), 0);
  const VisLayout layout = vis_layout;
  vis_layout.workrows = 40, vis_layout.workcols = 80;
  click(110, 100);
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0);
  vis_msgline.text[0] = 0;
  EXPECT_EQ(sed_showlogic(), 0) << msgline();
  EXPECT_EQ(msgline(), "");
  vis_layout = layout;
}

}  // namespace

namespace {

TEST_F(SymCmd, CancelledMovesChangeNothing) {
  // Escape in the placement's popup takes the whole command back with the changed flag; the pin
  // move likewise.
  const int marker = sed_objmacro(sed_placepin(find("r1")->object, "1"));
  static_cast<SedMacro *>(sed_objrec(marker, SED_OBJ_MACRO))->pinflags |= 1;
  // The placement popups of a plan (122) and of a pin (104) with their cancel entries.
  vis_menureset();
  vis_menudefbegin(0);
  vis_defmenu(51, 0);
  for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
  for (int m : {104, 122}) {
    vis_defmenu(m, 2);
    for (int e = 0; e < 12; ++e) vis_menuaddalways(e, ("e" + std::to_string(e)).c_str());
  }
  ASSERT_EQ(vis_endmainmenu(), 0);
  const std::string before = placed();
  for (int cmd : {304, 313}) {
    SCOPED_TRACE(cmd);
    sed_elem.modified = 0;
    sed_st().cancelled = 0;
    click(cmd == 304 ? 110 : 100, 100);
    dgrtest::placeclick(0, 0, 0x20);
    lyvtest::play({lyvtest::key(27)});
    EXPECT_EQ(cmd == 304 ? sed_movesym() : sed_movepin(), -1);
    EXPECT_EQ(sed_st().cancelled, 1);
    EXPECT_EQ(sed_elem.modified, 0);
    EXPECT_EQ(placed(), before);
    EXPECT_NEAR(place("r1")->x, 100 * U, 1e-3);
    EXPECT_EQ(textpos(find("r1"), 1, "1"), nullptr);
  }
}

}  // namespace

namespace {

// The attribute dialog, played by the idle routine's script.
class AttrDialog : public SymCmd {
 protected:
  void SetUp() override {
    SymCmd::SetUp();
    lyvask::g_dlgscript.clear();
    saved_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
  }
  void TearDown() override {
    vis_entry.idlefn = saved_;
    vis_dlgreset();
    lyvask::g_dlgscript.clear();
    SymCmd::TearDown();
  }
  // Picks symbol sym at (x, y) with a plain click (no answer left queued): the dialog form.
  static int run(double x, double y) {
    click(x, y);
    return sed_assignvalue();
  }

 private:
  int (*saved_)() = nullptr;
};

TEST_F(AttrDialog, ValuesSetAndRemoved) {
  setattr("r1", "$part", "opa");
  lyvask::check([] {
    EXPECT_GE(lyvask::itemof(": $part"), 0);
    EXPECT_GE(lyvask::itemof(": $val"), 0);
  });
  lyvask::field(": $val", "22k");
  lyvask::clicklabel("Kein Wert");  // the first row: "$part" emptied, the dialog shown again
  lyvask::click(VIS_DLG_IDOK);
  ASSERT_EQ(run(110, 100), 0) << msgline();
  EXPECT_EQ(attr("r1", "$val"), "22k");
  EXPECT_EQ(attr("r1", "$part"), "-");
  EXPECT_STREQ(sed_undopending(), "Wert zuweisen 'r1'");
  // Cancel changes nothing.
  lyvask::field(": $val", "1M");
  lyvask::click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(run(110, 100), -1);
  EXPECT_EQ(attr("r1", "$val"), "22k");
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
}

TEST_F(AttrDialog, PagesOfTwelveKeepTheEdits) {
  // A symbol of 13 attributes "$a00" .. "$a12".
  std::string desc = "symbol many\n  header -2 -2 22 2\n  pin 1 0 0\n  poly 0 0 0 20 0\n";
  for (int i = 0; i < 13; ++i)
    desc += "  text \"$a" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\" 0 " +
            std::to_string(i) + "\n";
  file = design(desc + "end\nplan p3\n  header 0 0 1000 1000\n  part m1 many 100 100\nend\n",
                "many.ddb");
  ASSERT_EQ(sed_loadelem(file.c_str(), 800, "p3"), 0);
  start();
  vis_entry.idlefn = lyvask::dlgidle;  // the input script of start() took the idle routine
  auto shown = [](bool first, bool last) {
    lyvask::check([first, last] {
      int n = 0;
      VisDialItem *it = vis_dialitems(0, &n);
      ASSERT_NE(it, nullptr);
      EXPECT_EQ((it[lyvask::itemof("Vorherige")].flags & VIS_DF_DISABLED) != 0, first);
      EXPECT_EQ((it[lyvask::itemof("Weitere")].flags & VIS_DF_DISABLED) != 0, last);
    });
  };
  shown(true, false);
  lyvask::field(": $a00", "x0");
  lyvask::clicklabel("Weitere");
  shown(false, true);
  lyvask::check([] { EXPECT_EQ(lyvask::itemof(": $a00"), -1); });
  lyvask::field(": $a12", "x12");
  lyvask::clicklabel("Vorherige");
  lyvask::click(VIS_DLG_IDOK);
  ASSERT_EQ(run(110, 100), 0) << msgline();
  EXPECT_EQ(attr("m1", "$a00"), "x0");
  EXPECT_EQ(attr("m1", "$a12"), "x12");
  EXPECT_EQ(attr("m1", "$a05"), "-");
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
}

}  // namespace
