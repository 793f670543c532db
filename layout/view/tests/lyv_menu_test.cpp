// Menu input: the Undo and Redo entry texts, the pending undo name from the picked entry, keys
// that run programs at the main menu and while a popup waits, menu-bound popup entries, the
// view popup request and posted input; and the power layer entry texts.
#include <stdlib.h>

#include <string>
#include <vector>

#include "ldm_net.h"
#include "ldm_table.h"
#include "led_menu.h"
#include "led_msg.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "uli.h"
#include "vis_cmd.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_svc.h"

namespace {

using lyvtest::LyvTest;

constexpr int MAIN = 50, POPUP = 104, PLACE = 120, LONGENTRY = 121, BOUND = 10001, MAINPROG = 10002;
constexpr int LEFT = 0x10, MIDDLE = 0x40;  // button state of queued menu picks (bits 4..6)

// What the recording shell operations saw.
struct Call {
  int kind, code;
  int newcmd;  // the editor's new-command flag during the call
  std::string pending;
};
std::vector<Call> g_runs;
int g_viewpopups = 0;
int g_opentext = 0;  // the next program opens the text screen
std::vector<int> g_bound;

int fakerun(int kind, int code, const char *) {
  g_runs.push_back({kind, code, led_st().newcmd, led_st().undo.pending});
  if (g_opentext) led_st().textscreen = 1;
  return 0;
}
void fakeviewpopup() { ++g_viewpopups; }
// Programs bound to command ids (menu entries); keys use the interpreter's own rules.
int fakebinding(int cmdid, int, char *out, int limit) {
  for (int id : g_bound)
    if (cmdid >= 0 && id == cmdid) {
      std::snprintf(out, static_cast<size_t>(limit), "prog%d", id);
      return 0;
    }
  return -1;
}

// The idle routine of the waits: one queued action on its first call.
void (*g_idleaction)() = nullptr;
int actionidle() {
  if (g_idleaction) {
    auto a = g_idleaction;
    g_idleaction = nullptr;
    a();
  }
  return 0;
}

class Menu : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vistest::freshmenus();
    menus();
    g_runs.clear();
    g_viewpopups = 0;
    g_opentext = 0;
    g_bound.clear();
    led_shellops().runulprog = fakerun;
    led_shellops().viewpopup = fakeviewpopup;
    uli_host.binding = fakebinding;
    vis_entry.idlefn = actionidle;
    vis_svc.posted = -1;
    vis_svc.postedflag = 0;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    g_idleaction = nullptr;
    vis_clriactqueue();
    vis_svc.posted = -1;
    vis_svc.postedflag = 0;
    vis_menureset();
    vis_menudispreset();
    unsetenv("VUX_MENUCOLS");
    vis_menuenv();
    uli_reset();
    LyvTest::TearDown();
  }
  // Main menu 50 with the Undo and Redo entries and two commands; popup 104 with two entries
  // and one bound to a program.
  static void menus() {
    vis_menudefbegin(0);
    vis_defmenu(MAIN, 1);
    vis_menuaddalways(PLACE, "%&Bauteil platzieren\tF5");
    vis_menuaddalways(LONGENTRY, std::string(250, 'x').c_str());
    vis_menuaddalways(9003, "&Undo");
    vis_menuaddalways(9004, "&Redo");
    vis_menuaddalways(MAINPROG, "Makro");
    vis_defmenu(POPUP, 2);
    vis_menuaddalways(0, "Ja");
    vis_menuaddalways(1, "Nein");
    vis_menuaddalways(BOUND, "Programm");
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  // Queued answers: a menu pick with a button state, a key.
  static void pick(int id, int state = LEFT) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, state), 0);
  }
  static void key(int code) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, code, 0), 0);
  }
  static std::string entrytext(int id) {
    const char *t = vis_findmenucmd(id, nullptr);
    return t ? t : "";
  }
};

TEST_F(Menu, UndoAndRedoEntryTexts) {
  struct Case {
    int current;
    const char *undo, *redo;  // a disabled entry's text starts with ","
  };
  LedUndoStep &u = led_st().undo;
  ASSERT_EQ(u.names.size(), 21u);  // undo depth 20
  u.names[3] = "Bahn verlegen";
  u.names[4] = "Loeschen";
  const Case cases[] = {
      {0, ",&Undo", "&Redo"},                        // slot 0: nothing to undo
      {2, "&Undo", "&Redo Bahn verlegen"},           // slot 2 unnamed
      {3, "&Undo Bahn verlegen", "&Redo Loeschen"},  // slot 3 named
      {4, "&Undo Loeschen", "&Redo"},                // slot 5 unnamed
      {20, "&Undo", ",&Redo"},                       // at N: nothing to redo
  };
  for (const Case &c : cases) {
    u.current = c.current;
    pick(PLACE);
    EXPECT_EQ(led_menuinput(MAIN, 0, 1), PLACE) << c.current;
    EXPECT_EQ(entrytext(9003), c.undo) << c.current;
    EXPECT_EQ(entrytext(9004), c.redo) << c.current;
  }
}

TEST_F(Menu, PendingNameFromThePickedEntry) {
  LedUndoStep &u = led_st().undo;
  // The step the last command built is filed into the current slot once the data model asks
  // for a new level and the names changed; then the pick names the next step.
  u.current = 5;
  u.pending = "Verschieben";
  u.nameschanged = 1;
  ldm_tab.newlevel = 0;
  pick(PLACE);
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), PLACE);
  EXPECT_EQ(u.names[5], "");                   // no new level asked for: not filed
  EXPECT_EQ(u.pending, "Bauteil platzieren");  // marks, "&" and the key text removed
  u.pending = "Verschieben";
  ldm_tab.newlevel = 1;
  pick(LONGENTRY);
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), LONGENTRY);
  EXPECT_EQ(u.names[5], "Verschieben");
  EXPECT_EQ(u.nameschanged, 0);
  EXPECT_EQ(u.pending, std::string(LED_UNDONAME_MAX, 'x'));  // at most 200 bytes
  // The Undo entry names the filed step at once.
  EXPECT_EQ(entrytext(9003), "&Undo Verschieben");
}

TEST_F(Menu, KeysRunTheirProgramsAndTheWaitRepeats) {
  LedUndoStep &u = led_st().undo;
  g_opentext = 1;
  // A printable key runs its program as a new command, named after the key.
  key('x');
  pick(PLACE);
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), PLACE);
  ASSERT_EQ(g_runs.size(), 1u);
  EXPECT_EQ(g_runs[0].kind, 1);
  EXPECT_EQ(g_runs[0].code, 'x');
  EXPECT_EQ(g_runs[0].newcmd, 1);
  EXPECT_EQ(g_runs[0].pending, "Taste x");
  EXPECT_EQ(led_st().newcmd, 0);      // cleared after the run
  EXPECT_EQ(led_st().textscreen, 0);  // the program's text screen was redrawn away
  // A key code without a name still runs (interaction codes do), with an empty step name.
  g_runs.clear();
  key(0x4001);
  pick(PLACE);
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), PLACE);
  ASSERT_EQ(g_runs.size(), 1u);
  EXPECT_EQ(g_runs[0].pending, "");
  // A key that runs nothing (Tab, not bound) only repeats the wait.
  g_runs.clear();
  key(9);
  pick(PLACE);
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), PLACE);
  EXPECT_TRUE(g_runs.empty());
  EXPECT_EQ(u.pending, "Bauteil platzieren");
}

TEST_F(Menu, KeyWhileAPopupWaitsRunsItsProgramAndShowsThePopupAgain) {
  // Queued: the key ends the first question, the pick answers the second.
  key('q');
  pick(1);
  EXPECT_EQ(led_menuinput(POPUP, 0, 1), 1);
  ASSERT_EQ(g_runs.size(), 1u);
  EXPECT_EQ(g_runs[0].code, 'q');
  EXPECT_EQ(g_runs[0].pending, "");  // popups leave the step name alone
  // Typed on the keyboard while the side list waits; the question after the key takes the
  // pick queued meanwhile.
  g_runs.clear();
  g_idleaction = [] {
    plq_synthkey('q', 1, 0, 0);
    plq_synthkey('q', 0, 0, 0);
    pick(0);
  };
  EXPECT_EQ(led_menuinput(POPUP, 1, 1), 0);
  ASSERT_EQ(g_runs.size(), 1u);
  EXPECT_EQ(g_runs[0].code, 'q');
}

TEST_F(Menu, PopupEntriesBoundToPrograms) {
  // Not bound: the answer still asks the caller to show its menu again.
  pick(BOUND);
  EXPECT_EQ(led_menuinput(POPUP, 0, 1), LED_MENU_AGAIN);
  EXPECT_TRUE(g_runs.empty());
  g_bound = {BOUND};
  pick(BOUND);
  EXPECT_EQ(led_menuinput(POPUP, 0, 1), LED_MENU_AGAIN);
  ASSERT_EQ(g_runs.size(), 1u);
  EXPECT_EQ(g_runs[0].kind, 3);
  EXPECT_EQ(g_runs[0].code, BOUND);
  // The main menu returns every answer as it is.
  g_bound = {MAINPROG};
  pick(MAINPROG);
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), MAINPROG);
  EXPECT_EQ(g_runs.size(), 1u);
}

TEST_F(Menu, ViewPopupRequestWithAndWithoutPermission) {
  struct Case {
    int menu, allow;
    int answer, popups;
  };
  const Case cases[] = {
      {MAIN, 1, PLACE, 1},
      {MAIN, 0, 9003, 0},  // the middle-button pick is the answer
      {POPUP, 1, 0, 1},
      {POPUP, 0, 1, 0},
  };
  for (const Case &c : cases) {
    g_viewpopups = 0;
    vis_clriactqueue();
    pick(c.menu == MAIN ? 9003 : 1, MIDDLE);
    pick(c.menu == MAIN ? PLACE : 0);
    EXPECT_EQ(led_menuinput(c.menu, 0, c.allow), c.answer) << c.menu << " " << c.allow;
    EXPECT_EQ(g_viewpopups, c.popups) << c.menu << " " << c.allow;
  }
}

TEST_F(Menu, PostedInputIsDroppedAndTheWaitRepeats) {
  // The wait ends by an input posted meanwhile; the next wait takes the queued pick.
  g_idleaction = [] {
    vis_postinput(5);
    pick(PLACE);
  };
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), PLACE);
  EXPECT_EQ(vis_svc.posted, -1);
  // An input posted before the wait (left from an earlier one) does not end it.
  vis_postinput(7);
  g_idleaction = [] {
    vis_postinput(5);
    pick(LONGENTRY);
  };
  EXPECT_EQ(led_menuinput(MAIN, 0, 1), LONGENTRY);
}

TEST_F(Menu, PowerLayerEntryTexts) {
  ASSERT_EQ(ldmitem::netlist(path("pow.ddb"), {{"gnd", 1, 0, 0, {}}}, {}), 0);
  vis_menudefbegin(1);
  vis_defmenu(113, 3);  // text lines take new texts
  for (int i = 0; i < 12; ++i) vis_menuaddsep(i);
  ASSERT_EQ(vis_endmainmenu(), 0);
  ldm_elem.state.pownet[2] = 0;  // net table index of "gnd"
  struct Case {
    int index, shortform;
    const char *want;
  };
  const Case cases[] = {
      {0, 0, " 1: ---"},
      {3, 0, " 4: ---"},
      {11, 0, "12: ---"},
      {0, 1, "%Vers&orgungslage 1"},
      {1, 1, "Verso&rgungslage 2"},
      {11, 1, "Verso&rgungslage 2"},
      {2, 0, " 3: &gnd"},
      {2, 1, "V3: gnd"},
  };
  for (const Case &c : cases) {
    char text[LED_POWERTEXTMAX];
    ASSERT_EQ(led_powermenutext(113, c.index, c.index, c.shortform, text), 0) << c.want;
    EXPECT_STREQ(text, c.want);
    EXPECT_STREQ(vis_getmenutext(113, c.index), c.want);
  }
  EXPECT_EQ(led_powermenutext(113, 0, 12, 0), -1);
  EXPECT_EQ(led_powermenutext(113, 0, -1, 1), -1);
  EXPECT_STREQ(vis_getmenutext(113, 0), "%Vers&orgungslage 1");  // unchanged
}

}  // namespace
