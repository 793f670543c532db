// Standard vias on a loaded fixture board with four signal layers (codes 0..3, inner layers 1
// and 2) whose list holds the board outline and a via definition that is no standard via: the
// via padstack choice by layers, span, width window and pad weight; the pad layer matching and
// the via search at a point; the slot numbering; and the command "%Definieren &Via(s)" in its
// dialog and menu forms with undo and redo. Padstacks for the choice are built in memory
// (copper squares on the given layers); the command loads its padstacks p01..p13 from the
// design file.
#include "lyt_via.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "lyt_dlgfx.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyv_askfx.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_menu.h"

namespace {

constexpr double MM = 37.795275590551185;  // internal units per millimetre
constexpr int kPads = 13;                  // padstacks p01 .. p13 in the design file

class Via : public lyttest::FilesTest, public lyttest::DlgScripted {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadwired(write, lyt_viawire));
    scriptdialogs();
  }
  void TearDown() override {
    unscriptdialogs();
    FilesTest::TearDown();
  }
  static int write(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    for (int k = 1; k <= kPads; ++k) {
      ldmfix::Toks p = ldmfix::header(-50, -50, 50, 50);
      p.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103)).add(ldmfix::end());
      char name[8];
      std::snprintf(name, sizeof name, "p%02d", k);
      if (ldmfix::write(f, 102, name, p) != 0) return -1;
    }
    ldmfix::Toks body;
    body.add(ldmfix::layers(3));
    body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
    body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
    body.add(ldmfix::viadef(1, "via1"));  // not a standard via
    body.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 150, "board", ldmfix::end()) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    return ldmfix::write(f, 200, "board", ldmls::netlist());
  }

  // A padstack definition with a copper square on each layer; width window in mm (0: none).
  static int pstk(const char *name, const std::vector<int> &layers, double minmm = 0,
                  double maxmm = 0) {
    const int m = ldmitem::macro(DDB_CLASS_LAYOUTPADSTACK, name);
    int prev = m;
    for (int layer : layers) {
      const int p =
          ldmitem::poly(LDM_POLY_COPPER, layer, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
      ldm_entry(prev)->NXT = p;
      prev = p;
    }
    rule(m, "pstk_minwidth", minmm);
    rule(m, "pstk_maxwidth", maxmm);
    return m;
  }
  static void rule(int m, const char *pred, double mm) {
    if (mm <= 0) return;
    char text[128];
    std::snprintf(text, sizeof text, ":pcb_rules:%s=%.9g;", pred, mm / 1000);
    ASSERT_EQ(ldm_setrule(LDM_ROBJ_ENTRY, m, nullptr, pred, text, 1), 0) << pred;
  }
  // Enters a standard via of definition def after the last via definition.
  static LdmNode *stdvia(int def, int typ = 0) {
    auto *d = ldmitem::rec<LdmViaDef>();
    d->TYP = static_cast<char>(typ);
    const int e = ldm_newentry(d, LDM_ITEM_VIADEF);
    ldm_entry(e)->REF = def;
    ldm_entry(def)->REFCNT++;
    int found = 0;
    return ldm_newnode(led_viadefnode(99, &found), e);
  }
  static void clearvias() {
    int found = 0;
    for (LdmNode *n = led_viadefnode(0, &found); found; n = led_viadefnode(0, &found))
      ldm_delnode(n);
  }
  static std::string defname(int entry) {
    const LdmEntry *e = ldm_entry(entry);
    return e && e->TYP == LDM_ITEM_MACRO ? static_cast<const LdmMacro *>(e->data)->NAME : "-";
  }
  // The padstack names of the standard vias in slot order.
  static std::vector<std::string> slots() {
    std::vector<std::string> out;
    for (int k = 0; led_viadefpstk(k) >= 0; ++k) out.push_back(defname(led_viadefpstk(k)));
    return out;
  }
  static void run(int id) {
    ASSERT_EQ(led_dispatch(id, 0), 0);
    vis_clriactqueue();
  }
  static std::string msg() { return vis_msgline.text; }

 private:
};

TEST_F(Via, ChoiceBySpanWindowMiddleAndPadWeight) {
  const int thru = pstk("thru", {LDM_LAYER_ALL});
  const int thru0 = pstk("thru0", {LDM_LAYER_ALL, 0});  // weight 101
  const int b01 = pstk("b01", {0, 1});
  const int b03 = pstk("b03", {0, 3, LDM_LAYER_INNER});
  const int mid = pstk("mid", {LDM_LAYER_ALL}, 0.5, 0.7);
  const int narrow = pstk("narrow", {LDM_LAYER_ALL}, 0.1, 0.2);
  struct Case {
    const char *what;
    std::vector<int> defined;  // slot order
    int l1, l2, net;
    double width;  // internal units
    const char *want;
  } cases[] = {
      {"through: larger span", {b01, thru}, -1, -1, -1, 0.3 * MM, "thru"},
      {"layer pair: smaller span", {thru, b01}, 0, 1, -1, 0.3 * MM, "b01"},
      {"pair 0/3: the via that has layer 3", {thru, b01, b03}, 0, 3, -1, 0.3 * MM, "b03"},
      {"top code", {thru, b01, b03}, 0, LDM_LAYER_TOP, -1, 0.3 * MM, "b03"},
      {"inner layers", {thru, b03}, 1, 2, -1, 0.3 * MM, "b03"},
      {"through, equal: larger weight", {thru, thru0}, -1, -1, -1, 0.3 * MM, "thru0"},
      {"pair, equal: smaller weight", {thru0, thru}, 0, 2, -1, 0.3 * MM, "thru"},
      {"window middle nearer", {thru, mid}, -1, -1, -1, 0.6 * MM, "mid"},
      {"below the window less 0.01", {narrow}, -1, -1, -1, 0.1 * MM - 0.015, nullptr},
      {"lower edge within 0.01", {narrow}, -1, -1, -1, 0.1 * MM - 0.005, "narrow"},
      {"upper edge less 0.01", {narrow}, -1, -1, -1, 0.2 * MM - 0.015, "narrow"},
      {"at the upper edge", {narrow}, -1, -1, -1, 0.2 * MM - 0.005, nullptr},
      {"the net's own via first", {thru}, -1, -1, 1, 0.3 * MM, "b01"},
      {"none defined", {}, -1, -1, -1, 0.3 * MM, nullptr},
  };
  const int n1 = ldm_findnetnum(1);
  ASSERT_GE(n1, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    clearvias();
    for (int d : c.defined) ASSERT_NE(stdvia(d), nullptr);
    ldm_net.nets[n1].viastk = c.net == 1 ? b01 : -1;
    const int got = led_viaforwidth(c.l1, c.l2, c.net, c.width);
    EXPECT_EQ(got >= 0 ? defname(got) : "-", c.want ? c.want : "-");
    // The trace engines reach the same function through the helper table.
    EXPECT_EQ(led_cmdhelpers().viafor(c.l1, c.l2, c.net, c.width), got);
  }
  ldm_net.nets[n1].viastk = -1;
}

TEST_F(Via, PadLayersAndViasAtAPoint) {
  const int thru = pstk("thru", {LDM_LAYER_ALL});
  const int b01 = pstk("b01", {0, 1});
  const int b03 = pstk("b03", {0, 3, LDM_LAYER_INNER});
  const int only0 = pstk("only0", {0});
  const int dip = ldm_net.parts[ldm_findpart("u1")].MACRO;
  struct Layers {
    int pstk, l1, l2, want;
  } layers[] = {
      {b01, 0, 1, 1},  {b01, 0, 2, 0},  {b01, 0, LDM_LAYER_NONE, 1}, {only0, 0, -16384, 0},
      {b03, 1, 2, 1},  {thru, 0, 3, 1}, {b03, 0, LDM_LAYER_TOP, 1},  {b01, 0, LDM_LAYER_TOP, 0},
      {dip, 0, 1, -1},
  };
  for (const Layers &c : layers) {
    EXPECT_EQ(led_pstkonlayers(c.pstk, c.l1, c.l2), c.want) << defname(c.pstk) << c.l1 << c.l2;
    EXPECT_EQ(led_cmdhelpers().viaconnects(c.pstk, c.l1, c.l2), c.want);
  }
  // Vias: b01 at (100, 100), two through vias at (200, 200), an anchored b03 at (300, 300), a
  // through via with the work mark at (400, 400).
  ldmitem::place(ldmitem::via(100, 100, 0, 0, 0, b01));
  ldmitem::place(ldmitem::via(200, 200, 0, 0, 0, thru));
  ldmitem::place(ldmitem::via(200, 200, 0, 0, 0, thru));
  ldmitem::place(ldmitem::via(300, 300, 0, 0, 0, b03))->flags |= LDM_NODE_GLUED;
  ldmitem::place(ldmitem::via(400, 400, 0, 0, 0, thru))->flags |= LDM_NODE_EDIT;
  struct At {
    double x, y;
    int l1, l2, strict, want;
  } at[] = {
      {100, 100, -1, -1, 0, 1}, {100.005, 99.995, -1, -1, 0, 1}, {100.02, 100, -1, -1, 0, 0},
      {100, 100, 0, 1, 0, 1},   {100, 100, 0, 3, 0, 0},          {200, 200, -1, -1, 0, 2},
      {300, 300, 0, 3, 0, 1},   {300, 300, 0, 3, 1, 2},          {400, 400, -1, -1, 0, 0},
  };
  for (const At &c : at) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.l2) + " " + std::to_string(c.strict));
    LdmNode *via = nullptr;
    EXPECT_EQ(led_findvia(c.x, c.y, c.l1, c.l2, c.strict, &via), c.want);
    if (c.want == 1) {
      ASSERT_NE(via, nullptr);
      EXPECT_EQ(static_cast<const LdmVia *>(ldm_entry(via->POOL)->data)->X, float(int(c.x)));
    }
    EXPECT_EQ(led_cmdhelpers().viaat(c.x, c.y, c.l1, c.l2, c.strict, &via), c.want);
  }
}

TEST_F(Via, SlotsSkipDefinitionsWithData) {
  LdmNode *outline = led_outline();
  ASSERT_NE(outline, nullptr);
  int found = -1;
  // Only the board's own definition (data 1): no slot is used.
  EXPECT_EQ(led_viadefnode(-1, &found), outline);
  EXPECT_EQ(found, 0);
  LdmNode *own = led_viadefnode(0, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(own, outline->next);  // the last via definition as insertion point
  EXPECT_EQ(led_viadefpstk(0), -1);
  const int a = pstk("a", {LDM_LAYER_ALL}), b = pstk("b", {0, 1});
  LdmNode *na = stdvia(a);
  LdmNode *data = stdvia(b, 1);  // skipped by the numbering
  LdmNode *notpstk = stdvia(ldm_net.parts[ldm_findpart("u1")].MACRO);
  LdmNode *nb = stdvia(b);
  struct Case {
    int slot, found;
    LdmNode *node;
    int pstk;
  } cases[] = {{-1, 0, outline, -1}, {0, 1, na, a},  {1, 1, notpstk, -1},
               {2, 1, nb, b},        {3, 0, nb, -1}, {11, 0, nb, -1}};
  for (const Case &c : cases) {
    EXPECT_EQ(led_viadefnode(c.slot, &found), c.node) << c.slot;
    EXPECT_EQ(found, c.found) << c.slot;
    EXPECT_EQ(led_viadefpstk(c.slot), c.pstk) << c.slot;
  }
  EXPECT_NE(data, nullptr);
}

TEST_F(Via, DialogAddsInNameOrderRemovesAndRefusesTheThirteenth) {
  using lyvask::check;
  using lyvask::clicklabel;
  using lyvask::field;
  const char *names[] = {"p03", "p01", "p02"};
  for (const char *n : names) {
    field("Via Padstack Name :", n);
    clicklabel("Neu/Loeschen");
  }
  check([] {
    // The lists: the defined vias, then the design file's padstacks (p01..p13, via1).
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    const int defined = lyvask::itemof("Definierte Vias :");
    ASSERT_GE(defined, 0);
    std::vector<std::string> rows;
    for (int i = defined + 2; i < n && it[i].flags == VIS_DK_ROW; ++i) rows.push_back(it[i].label);
    EXPECT_EQ(rows, (std::vector<std::string>{"p01", "p02", "p03"}));
  });
  field("Via Padstack Name :", "p02");  // defined: removed without a question
  clicklabel("Neu/Loeschen");
  clicklabel("Neu/Loeschen");  // empty name: the end
  run(308);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_EQ(slots(), (std::vector<std::string>{"p01", "p03"}));
  EXPECT_EQ(msg(), "Via Definitionen veraendert!");
  EXPECT_EQ(led_st().undo.pending, "Definieren Via(s)");
  run(9003);
  EXPECT_EQ(slots(), std::vector<std::string>{});
  run(9004);
  EXPECT_EQ(slots(), (std::vector<std::string>{"p01", "p03"}));
  // Twelve at most: the thirteenth name ends the command.
  for (int k = 2; k <= kPads; ++k) {
    static char buf[kPads + 1][8];
    std::snprintf(buf[k], sizeof buf[k], "p%02d", k);
    if (k == 3) continue;
    field("Via Padstack Name :", buf[k]);
    clicklabel("Neu/Loeschen");
  }
  run(308);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  const std::vector<std::string> twelve = slots();
  ASSERT_EQ(twelve.size(), 12u);
  EXPECT_EQ(twelve.front(), "p01");
  EXPECT_EQ(twelve.back(), "p12");
  EXPECT_EQ(msg(), "Zu viele Via Definitionen!");
}

TEST_F(Via, MenuFormAsksBeforeRemoving) {
  for (const char *a : {"p02", "p01", "p02", "n", "p02", "j", ""}) answer(a);
  run(308);
  EXPECT_EQ(slots(), std::vector<std::string>{"p01"});
  EXPECT_EQ(msg(), "Via Definitionen veraendert!");
  EXPECT_EQ(std::string(vis_getmenutext(133, 1)), "> p01");
  EXPECT_EQ(std::string(vis_getmenutext(133, 2)), "");
  run(9003);
  EXPECT_EQ(slots(), std::vector<std::string>{});
  // A cancelled answer ends silently.
  vis_msgreset();
  answer("\3");
  run(308);
  EXPECT_EQ(slots(), std::vector<std::string>{});
  EXPECT_EQ(msg(), "");
}

}  // namespace
