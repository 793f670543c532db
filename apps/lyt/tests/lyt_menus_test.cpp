// Menus of lyt: the defined menus against a listing of every menu, entry, command id, enable
// condition and text (tests/golden/lyt_menus.txt, layer setup below); the enabling of every
// entry for no element, each class and the router mode; menus that follow the layer setup; the
// status panel; the view popup running a view command inside a running command.
#include "lyt_menus.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "la_msg.h"
#include "ldm_fixture.h"
#include "ldm_layer.h"
#include "ldm_tokens.h"
#include "led_info.h"
#include "led_menu.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "lyv_board.h"
#include "utl_path.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menulisting.h"
#include "vis_msgline.h"
#include "vis_svc.h"

namespace {

using lyvtest::LyvTest;

constexpr int LEFT = 0x10;  // button state of a queued menu pick

// The layer setup of the listing: two signal layer lines, the top layer, documentary layers 3
// and 7 in the layer menu, the documentary layer order 7, 3.
void listingsetup() {
  ldm_resetsetup();
  for (LdmDocLayer &d : ldm_setup.doc) d.name[0] = 0;
  for (int &o : ldm_setup.order) o = -1;
  ldm_setup.nsig = 2;
  std::snprintf(ldm_setup.sig[0].name, sizeof ldm_setup.sig[0].name, "SIG1");
  std::snprintf(ldm_setup.sig[1].name, sizeof ldm_setup.sig[1].name, "SIG2");
  ldm_setup.sig[0].code = 0, ldm_setup.sig[1].code = 1;
  std::snprintf(ldm_setup.topname, sizeof ldm_setup.topname, "TOP");
  std::snprintf(ldm_setup.doc[3].name, sizeof ldm_setup.doc[3].name, "DOK3");
  std::snprintf(ldm_setup.doc[7].name, sizeof ldm_setup.doc[7].name, "DOK7");
  ldm_setup.ndocmenu = 2;
  ldm_setup.docmenu[0] = 3, ldm_setup.docmenu[1] = 7;
  ldm_setup.order[0] = 7, ldm_setup.order[1] = 3;
}

// The enable condition of a mask in the words of the listing: "always", "any", or the
// registered classes it holds ("layout,part", ...), else the mask in hex.
std::string condword(unsigned mask) {
  return vistest::menucond(mask, {{100, "layout"},
                                  {101, "part"},
                                  {102, "padstack"},
                                  {103, "pad"},
                                  {LYT_CLASS_ROUTER, "router"}});
}

std::string quoted(const char *text) { return vistest::menuquoted(text); }

// The listing of every defined menu: "menu <n> type <t>", then "<entry> <id> <cond> <text>".
std::vector<std::string> listing() {
  std::vector<std::string> lines;
  for (const auto &m : vis_menus.menus) {
    lines.push_back("menu " + std::to_string(m->number) + " type " + std::to_string(m->type));
    for (const auto &e : m->entries)
      lines.push_back(std::to_string(e->number) + " " + std::to_string(e->id) + " " +
                      condword(e->mask) + " " + quoted(e->text()));
  }
  return lines;
}

std::vector<std::string> golden() {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/apps/lyt/tests/golden/lyt_menus.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') lines.push_back(l);
  return lines;
}

// The golden entries by menu: entry number -> condition word.
std::map<int, std::map<int, std::string>> goldenconds() {
  std::map<int, std::map<int, std::string>> c;
  int menu = -1;
  for (const std::string &l : golden()) {
    int n, e, id;
    char cond[64];
    if (std::sscanf(l.c_str(), "menu %d type", &n) == 1)
      menu = n;
    else if (std::sscanf(l.c_str(), "%d %d %63s", &e, &id, cond) == 3)
      c[menu][e] = cond;
  }
  return c;
}

const VisMenuEntry *entry(int menu, int e) {
  VisMenu *m = vis_findmenu(menu);
  int i = vis_findmenuentry(m, e);
  return i < 0 ? nullptr : m->entries[size_t(i)].get();
}
std::string text(int menu, int e) {
  const VisMenuEntry *x = entry(menu, e);
  return x ? quoted(x->text()) : "none";
}

// States of the enabling: the loaded class (-1 none) and the router mode.
struct State {
  const char *name;
  int cls, router;
};
constexpr State kStates[] = {{"none", -1, 0},      {"layout", 100, 0}, {"part", 101, 0},
                             {"padstack", 102, 0}, {"pad", 103, 0},    {"router", 100, 1}};

// Whether a condition word of the listing enables an entry in a state.
bool expectenabled(const std::string &cond, const State &s) {
  if (cond == "always") return true;
  if (cond == "any") return s.cls >= 0 || s.router;
  std::string cls = s.router ? "router" : s.name;
  std::string list = "," + cond + ",";
  return s.cls >= 0 && list.find("," + cls + ",") != std::string::npos;
}

// Recording view commands and post-command updates.
struct Ran {
  int id, cmdid, level;
};
std::vector<Ran> g_ran;
int g_updates = 0;
int record(int id, int, int) {
  g_ran.push_back({id, led_st().cmdid, led_st().cmdlevel});
  return 40 + id % 100;  // a result the popup passes back or not
}
int countupdate() {
  ++g_updates;
  return 0;
}

class Menus : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vistest::freshmenus();
    listingsetup();
    lyt_msgreset();
    lyt_menumsgreset();
    g_ran.clear();
    g_updates = 0;
    led_shellops().aftercmd = countupdate;
    vis_outofmem = 0;
    vis_msgline.text[0] = 0;
    for (int id = 100; id <= 125; ++id) saved_[id] = lyt_sethandler(id, record);
  }
  void TearDown() override {
    for (const auto &h : saved_) lyt_sethandler(h.first, h.second);
    vis_outofmem = 0;
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    unsetenv("VUX_MENUCOLS");
    vis_menuenv();
    ldm_resetsetup();
    lyt_menumsgreset();
    LyvTest::TearDown();
  }
  static void pick(int e) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, LEFT), 0);
  }
  std::map<int, LytHandler> saved_;
};

// ---- Definition ----------------------------------------------------------------------------

TEST_F(Menus, DefinedMenusEqualTheListing) {
  ASSERT_EQ(led_definemenus(), 0);
  std::vector<std::string> want = golden(), got = listing();
  ASSERT_FALSE(want.empty()) << "listing file not found";
  for (size_t i = 0; i < want.size() && i < got.size(); ++i)
    ASSERT_EQ(got[i], want[i]) << "line " << i + 1 << " of the listing";
  EXPECT_EQ(got.size(), want.size());
}

TEST_F(Menus, RebuildKeepsIdsMasksAndTexts) {
  ASSERT_EQ(led_definemenus(), 0);
  std::vector<std::string> first = listing();
  lyt_menuhooks();
  led_shellops().menubar();  // the rebuild a User Language program asks for
  EXPECT_EQ(listing(), first);
  EXPECT_EQ(vis_menus.mainmenu, LYT_MENU_BAR);
}

TEST_F(Menus, StatusPanelShownWithCallbacks) {
  ASSERT_EQ(led_definemenus(), 0);
  EXPECT_EQ(vis_side.sidemenu, LYT_MENU_STATUS);
  EXPECT_EQ(vis_svc.move, &led_statuscoords);
  EXPECT_EQ(vis_svc.hover, &led_statuscb);
  EXPECT_EQ(text(LYT_MENU_STATUS, 0), "\"LYT V7.8          \"");
}

TEST_F(Menus, MessageSetReplacesEntryTexts) {
  std::string file = vistest::tmpdir() + "/language.vdb";
  std::filesystem::remove(file);
  ldmtok::Toks set;
  // Sorted by key; a text with other conversions than the built-in one is refused.
  const std::pair<const char *, const char *> records[] = {
      {"MB5", "&Areas"}, {"MN100E5", "%%&Cancel"}, {"PD201", "&Save"}, {"ST0", "LYT %d"}};
  for (const auto &r : records) set.i(1).s(r.first).s(r.second);
  set.i(0);
  ASSERT_EQ(ldmfix::write(file, LA_CLASS_MESSAGES, "lytmsg", set), 0);
  la_setlangfile(file.c_str());
  utl_setprogdir("/");
  int r = led_definemenus();
  la_reset();
  utl_setprogdir(nullptr);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(text(LYT_MENU_BAR, 5), "\"&Areas\"");
  EXPECT_EQ(condword(entry(LYT_MENU_BAR, 5)->mask), "any");
  EXPECT_EQ(text(2, 1), "\"&Save\"");
  EXPECT_EQ(entry(2, 1)->id, 201);
  EXPECT_EQ(text(100, 6), "\"%&Cancel\"");
  EXPECT_EQ(text(LYT_MENU_STATUS, 0), "\"LYT V7.8          \"");
  EXPECT_STREQ(lyt_menutext("PD201"), "&Save");
  EXPECT_STREQ(lyt_menutext("MN100E5"), "%%&Cancel");
  EXPECT_EQ(lyt_menutext("NOSUCHKEY"), nullptr);
}

// Menus whose entries follow the layer setup: k signal layer lines and the documentary
// layers; "-" an entry without text, "none" no such entry.
TEST_F(Menus, EntriesFollowTheLayerSetup) {
  struct Case {
    const char *name;
    int nsig;  // signal layer lines set in the setup (clamped to 0..12)
    int ndoc;  // named documentary layers 10, 11, ... in the layer order and the layer menu
    int menu, entry;
    const char *want;
    const char *line2 = nullptr;  // name of the second signal layer line (null: "L2")
  };
  static const Case cases[] = {
      {"popup100_k3_other", 3, 0, 100, 3, "\"Andere &Signallage\""},
      {"popup100_k3_cancel", 3, 0, 100, 7, "\"%&Abbruch\""},
      {"popup100_k3_lastline", 3, 0, 100, 2, "\"L3\""},
      {"popup100_k3_nothingafter", 3, 0, 100, 8, "none"},
      {"list107_k3_slot1", 3, 0, 107, 7, "-"},
      {"list107_k3_slot2", 3, 0, 107, 8, "-"},
      {"list107_k3_otherpower", 3, 0, 107, 9, "\"Andere &Versorgungslage\""},
      {"popup100_k0_other", 0, 0, 100, 0, "\"Andere &Signallage\""},
      {"popup106_k0_cancel", 0, 0, 106, 2, "\"%&Abbruch\""},
      {"list111_k0_top", 0, 0, 111, 4, "\"TOP\""},
      {"list111_k0_cancel", 0, 0, 111, 17, "\"%&Abbruch\""},
      {"popup116_k12_cancel", 12, 0, 116, 25, "\"%&Abbruch\""},
      {"popup165_k12_pairside", 12, 0, 165, 19, "\"%Paarseite &wechseln\\tR\""},
      {"popup100_k20_clamped", 20, 0, 100, 12, "\"Andere &Signallage\""},
      {"popup100_negative_k", -4, 0, 100, 0, "\"Andere &Signallage\""},
      {"popup118_docs_first", 1, 3, 118, 6, "\"D10\""},
      {"popup118_docs_cancel", 1, 3, 118, 9, "\"%&Abbruch\""},
      {"list135_docs_cancel", 1, 3, 135, 12, "\"%&Abbruch\""},
      {"popup174_no_docs", 1, 0, 174, 2, "\"%&Abbruch\""},
      {"popup174_three_docs", 1, 3, 174, 4, "\"D12\""},
      {"popup174_last_doc_at_11", 1, 15, 174, 11, "\"D19\""},
      {"popup174_cancel_after_11", 1, 15, 174, 12, "\"%&Abbruch\""},
      {"popup174_stops_at_11", 1, 15, 174, 13, "none"},
      {"name_with_question_mark", 2, 0, 100, 1, "\" ?L2\"", "?L2"},
      {"entry_after_question_mark", 2, 0, 100, 2, "\"Andere &Signallage\"", "?L2"},
      {"name_with_comma", 2, 0, 100, 1, "\" ,L2\"", ",L2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    listingsetup();
    ldm_setup.nsig = c.nsig;
    for (int i = 0; i < LDM_MENULINES; ++i) {
      std::snprintf(ldm_setup.sig[i].name, sizeof ldm_setup.sig[i].name, "L%d", i + 1);
      ldm_setup.sig[i].code = i;
    }
    if (c.line2) std::snprintf(ldm_setup.sig[1].name, sizeof ldm_setup.sig[1].name, "%s", c.line2);
    for (int &o : ldm_setup.order) o = -1;
    for (int j = 0; j < c.ndoc; ++j) {
      std::snprintf(ldm_setup.doc[10 + j].name, sizeof ldm_setup.doc[0].name, "D%d", 10 + j);
      ldm_setup.order[j + 1] = 10 + j;  // slot 0 stays free
      if (j < LDM_MENULINES) ldm_setup.docmenu[j] = 10 + j;
    }
    ldm_setup.ndocmenu = c.ndoc < LDM_MENULINES ? c.ndoc : LDM_MENULINES;
    ASSERT_EQ(led_definemenus(), 0);
    EXPECT_EQ(text(c.menu, c.entry), c.want);
  }
}

// ---- Enabling ------------------------------------------------------------------------------

TEST_F(Menus, EveryEntryEnabledAsItsCondition) {
  ASSERT_EQ(led_definemenus(), 0);
  auto conds = goldenconds();
  ASSERT_FALSE(conds.empty());
  for (const State &s : kStates) {
    unsigned mask = led_menuclass(s.cls, s.router);
    EXPECT_EQ(mask, s.cls < 0 && !s.router
                        ? VIS_ALWAYSBIT
                        : (VIS_ALWAYSBIT | vis_getclassbit(s.router ? LYT_CLASS_ROUTER : s.cls)))
        << s.name;
    for (const auto &m : conds)
      for (const auto &e : m.second) {
        const VisMenuEntry *x = entry(m.first, e.first);
        ASSERT_TRUE(x) << "menu " << m.first << " entry " << e.first;
        EXPECT_EQ(vis_entryenabled(x) != 0, expectenabled(e.second, s))
            << s.name << ": menu " << m.first << " entry " << e.first << " " << e.second;
      }
  }
}

TEST_F(Menus, ClassesRegisteredInOrderOnce) {
  unsigned bits[5], again[5];
  led_menuclasses(bits);
  const unsigned want[5] = {1, 2, 4, 8, 16};  // layout, part, padstack, pad, router data
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bits[i], want[i]) << i;
  ASSERT_EQ(led_definemenus(), 0);
  led_menuclasses(again);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(again[i], want[i]) << i;
  EXPECT_EQ(vis_menus.classkeys.size(), 5u);
  EXPECT_EQ(led_menuclass(-1, 0), VIS_ALWAYSBIT);
  EXPECT_EQ(led_menuclass(102, 0), VIS_ALWAYSBIT | 4u);
  EXPECT_EQ(led_menuclass(-1, 1), VIS_ALWAYSBIT | 16u);
  EXPECT_EQ(led_menuclass(777, 0), VIS_ALWAYSBIT);  // a class without bit
}

TEST_F(Menus, EnablingOfChosenEntries) {
  struct Case {
    const char *state;
    int menu, entry;
    bool enabled;
  };
  static const Case cases[] = {
      {"none", 2, 1, false},                                // "&Speichern"
      {"none", 2, 0, true},                                 // "&Laden"
      {"none", 50, 0, false},                               // "U&ndo, Redo"
      {"none", 50, 5, false},                               // "&Flaechen"
      {"none", 50, 2, true},                                // "&Dateiverwaltung"
      {"padstack", 6, 7, true},                             // "%Bo&hrung setzen"
      {"padstack", 4, 0, false},                            // "Neue &Leiterbahn"
      {"part", 9, 9, true},                                 // "%Spiegel-Sic&ht"
      {"layout", 9, 9, false},   {"pad", 5, 0, true},       // "Neue &Kupferflaeche"
      {"router", 3, 0, false},                              // class-specific
      {"router", 1, 1, true},                               // any element
      {"router", 9, 0, true},                               // always
      {"router", 183, 4, true},                             // "Routermo&dus verlassen"
      {"layout", 183, 4, false}, {"layout", 183, 3, true},  // "&Einlesen Bahnen"
      {"router", 183, 3, false}, {"part", 146, 0, false},   // "Neuer &Fuellbereich"
      {"part", 146, 6, true},    {"pad", 99, 12, false},    // "Element a&bfragen" in the view popup
  };
  ASSERT_EQ(led_definemenus(), 0);
  for (const Case &c : cases) {
    const State *s = nullptr;
    for (const State &x : kStates)
      if (std::string(x.name) == c.state) s = &x;
    ASSERT_TRUE(s);
    led_menuclass(s->cls, s->router);
    EXPECT_EQ(vis_entryenabled(entry(c.menu, c.entry)) != 0, c.enabled)
        << c.state << ": menu " << c.menu << " entry " << c.entry;
  }
}

// ---- View popup ----------------------------------------------------------------------------

TEST_F(Menus, ViewPopupRunsViewCommandInsideTheRunningCommand) {
  struct Case {
    const char *name;
    int level, cmdid;  // the running command (level 0: none)
    int pick;          // entry of the view popup
    int ranid;         // view command run, -1 none
    int result;
    int updates;
    int oom;  // out-of-memory state
  };
  static const Case cases[] = {
      {"zoomall_in_trace_cmd", 1, 400, 1, 101, 0, 0, 0},
      {"zoomprev_passes_result", 1, 400, 2, 102, 42, 0, 0},
      {"windowcentre_passes_result", 1, 301, 5, 105, 45, 0, 0},
      {"queryelem_passes_result", 1, 301, 12, 112, 52, 0, 0},
      {"pickmode_passes_result", 1, 400, 13, 113, 53, 0, 0},
      {"drcmark_keeps_result", 1, 400, 14, 114, 0, 0, 0},
      {"anglemode_passes_result", 1, 400, 22, 122, 62, 0, 0},
      {"minconclip_keeps_result", 1, 400, 25, 125, 0, 0, 0},
      {"cancel_in_command", 1, 400, LYT_VIEWCANCEL, -1, 0, 0, 0},
      {"idle_view_command_updates", 0, -1, 1, 101, 0, 1, 0},
      {"idle_cancel_updates", 0, -1, LYT_VIEWCANCEL, -1, 0, 1, 0},
      {"out_of_memory_no_update", 0, -1, 1, 101, 0, 0, 1},
  };
  ASSERT_EQ(led_definemenus(), 0);
  led_menuclass(100, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_ran.clear();
    g_updates = 0;
    vis_outofmem = c.oom;
    LedState &s = led_st();
    s.cmdlevel = c.level, s.cmdid = c.cmdid;
    pick(c.pick);
    EXPECT_EQ(led_viewpopup(), c.result);
    if (c.ranid < 0) {
      EXPECT_TRUE(g_ran.empty());
    } else {
      ASSERT_EQ(g_ran.size(), 1u);
      EXPECT_EQ(g_ran[0].id, c.ranid);
      EXPECT_EQ(g_ran[0].cmdid, c.ranid);
      EXPECT_EQ(g_ran[0].level, c.level + 1);
    }
    EXPECT_EQ(s.cmdid, c.cmdid);
    EXPECT_EQ(s.cmdlevel, c.level);
    EXPECT_EQ(g_updates, c.updates);
    EXPECT_STREQ(vis_msgline.text, "");
    vis_clriactqueue();
  }
}

TEST_F(Menus, ViewPopupWithoutHandlerSaysNotImplemented) {
  ASSERT_EQ(led_definemenus(), 0);
  led_menuclass(100, 0);
  lyt_sethandler(117, nullptr);
  LedState &s = led_st();
  s.cmdlevel = 1, s.cmdid = 402;
  pick(17);
  EXPECT_EQ(led_viewpopup(), 0);
  EXPECT_STREQ(vis_msgline.text, lyt_msg(LYT_M_NOTIMPL));
  EXPECT_EQ(s.cmdid, 402);
  EXPECT_EQ(s.cmdlevel, 1);
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(Menus, ViewPopupHookOfTheDisplayLibrary) {
  ASSERT_EQ(led_definemenus(), 0);
  led_menuclass(100, 0);
  lyt_menuhooks();
  LedState &s = led_st();
  s.cmdlevel = 1, s.cmdid = 400;
  pick(3);
  led_shellops().viewpopup();
  ASSERT_EQ(g_ran.size(), 1u);
  EXPECT_EQ(g_ran[0].id, 103);
  EXPECT_EQ(g_ran[0].level, 2);
  EXPECT_EQ(s.cmdid, 400);
}

}  // namespace
