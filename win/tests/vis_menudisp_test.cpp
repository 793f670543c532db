// Menu display: side list rows, zones and marks, list menus and their questions, the menu bar
// with its pull-down menus, popup menus answered by synthesized clicks, environment settings.
#include "vis_menudisp.h"

#include <stdlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plq_menu.h"
#include "plq_widgets.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_menulabel.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_testenv.h"

namespace {

struct MenuDisp : ::testing::Test {
  void SetUp() override {
    vistest::openwindow();
    vistest::freshmenus();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_menureset();
    vis_menudispreset();
    style(0);
    unsetenv("VUX_MENUCOLS");
    unsetenv("VUX_MENUPOS");
    unsetenv("VUX_DCASCAD");
    vis_menuenv();
  }
  static void style(int menubar) {
    vis_frameform.style = menubar;
    vis_uicolors();
    vis_relayout();
  }
  // Side menu 0 (2 rows), main menu 1 (3 rows) and list menus 5 (type 2, 4 rows) and 6 (type 3).
  static void classicmenus() {
    vis_menudefbegin(0);
    vis_defmenu(0, 0);
    vis_menuaddalways(0, "Status");
    vis_menuaddalways(1, "Ebene 1");
    vis_defmenu(1, 1);
    vis_menuaddalways(0, "Laden");
    vis_menuaddalways(1, "Sichern");
    vis_menuaddalways(2, ",Ende");
    vis_defmenu(5, 2);
    vis_menuaddalways(0, "Ja");
    vis_menuaddalways(1, "Nein");
    vis_menuaddalways(3, "Abbruch");
    vis_defmenu(6, 3);
    vis_menuaddalways(0, "Zeile");
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  // Main bar 1 with a pull-down (selection menu 100 in slot 0) and two command entries.
  static void barmenus() {
    vis_menudefbegin(0);
    vis_defmenu(1, 1);
    vis_menuaddalways(0, "&Datei");
    vis_menuaddalways(1, "&Ansicht");
    vis_menuaddalways(2, "!Hilfe");
    vis_defselmenu(100, 100, 0);
    vis_menuaddalways(1, "Laden");
    vis_menuaddalways(2, "%Sichern");
    vis_menuaddalways(3, "Mehr");
    vis_menuaddalways(0, "?xUnter");  // sub-entry 0 below entry 3
    vis_menuadd(4, "Nur Bauteile", vis_getclassbit(77));
    vis_menuaddalways(5, ",Grau");
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  static std::string label(int menu, int pos, int *id = nullptr, int *greyed = nullptr,
                           int *sub = nullptr) {
    char t[256];
    int i, g, s;
    if (plq_menuitem(menu, pos, t, sizeof t, &i, &g, &s) < 0) return "?";
    if (id) *id = i;
    if (greyed) *greyed = g;
    if (sub) *sub = s;
    return t;
  }
};

TEST_F(MenuDisp, Environment) {
  struct Case {
    const char *cols;
    int want;
  } cases[] = {{"12", 18}, {"60", 18}, {"57", 57}, {"30", 30}, {"x", 18}, {nullptr, 18}};
  for (const Case &c : cases) EXPECT_EQ(vis_menucolsvalue(c.cols), c.want) << c.cols;
  setenv("VUX_MENUPOS", "0.8 0.5", 1);
  setenv("VUX_DCASCAD", "TRUE", 1);
  vis_menuenv();
  EXPECT_TRUE(vis_side.menupos);
  EXPECT_DOUBLE_EQ(vis_side.fx, 0.8);
  EXPECT_TRUE(vis_menucascadeoff);
  setenv("VUX_MENUPOS", "1.2 0.5", 1);
  setenv("VUX_DCASCAD", "true", 1);
  vis_menuenv();
  EXPECT_FALSE(vis_side.menupos);
  EXPECT_FALSE(vis_menucascadeoff);
}

// A program's side list takes the width of its longest entry, so that every entry shows whole;
// the message line and work area give it the room.
TEST_F(MenuDisp, SideListWidensToTheLongestEntry) {
  const std::string longest(70, 'x');
  struct Case {
    const char *what;
    int menu, type;  // the menu that holds the entry
    std::string entry;
    const char *env;  // VUX_MENUCOLS
    int cols;
  } cases[] = {
      {"short entries", 5, 2, "Ja", nullptr, 18},
      {"a list entry, marks and key name aside", 5, 2, ",&Abstand Leiterbahn/Leiterbahn\tF5",
       nullptr, 29},
      {"a main entry", 1, 1, "%Gruppenbauteile Netze", nullptr, 21},
      {"at most 57", 6, 3, longest, nullptr, 57},
      {"VUX_MENUCOLS holds", 5, 2, "Abstand Leiterbahn/Leiterbahn", "20", 20},
  };
  int cw, ch;
  vis_getcharsize(&cw, &ch);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.env)
      setenv("VUX_MENUCOLS", c.env, 1);
    else
      unsetenv("VUX_MENUCOLS");
    vis_menureset();
    vis_menuenv();
    vis_relayout();  // as the window opens with the width VUX_MENUCOLS sets
    vis_menudefbegin(0);
    vis_defmenu(1, 1);
    vis_menuaddalways(0, "Laden");
    if (c.menu != 1) vis_defmenu(c.menu, c.type);
    vis_menuaddalways(1, c.entry.c_str());
    ASSERT_EQ(vis_endmainmenu(), 0);
    EXPECT_EQ(vis_menufitcols(), c.cols);
    EXPECT_EQ(vis_side.cols, c.cols);
    const VisFrameGeom &g = vis_layout.g;
    EXPECT_EQ(g.msg.right, g.side.right - c.cols * cw - 3);
  }
}

TEST_F(MenuDisp, RowRangesZonesAndSideList) {
  classicmenus();
  EXPECT_EQ(vis_side.s, 2);
  EXPECT_EQ(vis_side.m, 3);
  EXPECT_EQ(vis_side.l, 4);
  EXPECT_EQ(vis_side.sidemenu, 0);
  EXPECT_EQ(vis_side.mainmenu, 1);
  EXPECT_EQ(vis_side.listmenu, -1);
  int want[3][2] = {{0, 1}, {2, 4}, {5, 8}};
  for (int z = 0; z < 3; ++z) {
    EXPECT_EQ(vis_frameform.zonefirst[z], want[z][0]) << z;
    EXPECT_EQ(vis_frameform.zonelast[z], want[z][1]) << z;
  }
  vis_showmenu(5);
  EXPECT_EQ(vis_side.listmenu, 5);
  vistest::expectgolden("vis_menu_sidelist");

  // Marks are drawn by exclusive-or: twice leaves the pixels as they were.
  std::vector<uint32_t> before = vistest::frame();
  vis_listmark(6, VIS_MARKPOINTER);
  EXPECT_NE(vistest::frame(), before);
  vis_listmark(6, VIS_MARKPOINTER);
  EXPECT_EQ(vistest::frame(), before);
  vis_listmark(6, VIS_MARKCURRENT);
  EXPECT_EQ(vis_side.markrow, 6);
  // Writing the row's text removes the current-row mark first.
  vis_listrowredraw(6, "Nein");
  EXPECT_EQ(vis_side.markrow, -1);
  EXPECT_EQ(vistest::frame(), before);

  // Showing the list menu again redraws only rows whose text changed.
  VisMenu *m = vis_findmenu(5);
  std::strcpy(m->entries[0]->inl, "Xa");  // a change the display is not told about
  vis_menushow(0, m);
  EXPECT_EQ(vistest::frame(), before);
  m->entries[0]->changed = 1;
  vis_menushow(0, m);
  EXPECT_NE(vistest::frame(), before);

  // Closing a type-2 list menu without a remembered selection menu clears the list rows.
  vis_closemenu(5);
  EXPECT_EQ(vis_side.listmenu, -1);
}

TEST_F(MenuDisp, ListQuestions) {
  classicmenus();
  // A queued menu interaction names the command id.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 3, 0, 0), 0);
  EXPECT_EQ(vis_askmenu(5, 0), 3);
  EXPECT_EQ(vis_askmenu(1, 0), -1);   // the main menu is no list menu
  EXPECT_EQ(vis_askmenu(42, 0), -1);  // no such menu
  // A pending abort answers 9000 and counts down.
  vis_abortinput();
  EXPECT_EQ(vis_askmenu(5, 0), VIS_CMD_CANCEL);
  EXPECT_EQ(vis_abortcount, 5);
  EXPECT_EQ(vis_cmdin.buttons, 1);
}

// The idle routine of the classic question: one synthesized action on its first call.
void (*idleaction)() = nullptr;
int actionidle() {
  if (idleaction) {
    auto a = idleaction;
    idleaction = nullptr;
    a();
  }
  return 0;
}

TEST_F(MenuDisp, ClassicQuestionPickedOrCancelledByTheUser) {
  classicmenus();
  vis_entry.idlefn = actionidle;
  // A click on list row 6 (entry 1 of menu 5, "Nein").
  idleaction = [] {
    const VisRect &s = vis_layout.g.side;
    int rowh = vis_layout.in.ch;
    int bottom = s.bottom + (vis_listrows() - 6 - 1) * rowh;  // rows from the bottom
    int x = s.left + 10, y = vis_main.drawh - 1 - (bottom + rowh / 2);
    plq_synthmouse(0, 0, x, y, 0, 0);
    plq_synthmouse(1, 1, x, y, PLQ_MK_LBUTTON, 0);
    plq_synthmouse(2, 1, x, y, 0, 0);
  };
  EXPECT_EQ(vis_askmenu(5, 0), 1);
  idleaction = [] {
    plq_synthkey(PLQ_KEY_ESCAPE, 1, 0, 0);
    plq_synthkey(PLQ_KEY_ESCAPE, 0, 0, 0);
  };
  EXPECT_EQ(vis_askmenu(5, 0), VIS_CMD_CANCEL);
  EXPECT_EQ(vis_abortcount, 5);
  vis_entry.idlefn = nullptr;
}

// A list menu longer than the side list holds below the main menu pages: a page of its rows,
// then the page row "Weiter (Seite n/N)"; its last entry is reached by mouse and by key.
std::vector<std::function<void()>> g_steps;
int stepidle() {
  if (!g_steps.empty()) {
    auto a = g_steps.front();
    g_steps.erase(g_steps.begin());
    a();
  }
  return 0;
}
void clickrow(int row) {
  const VisRect &s = vis_layout.g.side;
  int rowh = vis_layout.in.ch;
  int bottom = s.bottom + (vis_listrows() - row - 1) * rowh;
  int x = s.left + 10, y = vis_main.drawh - 1 - (bottom + rowh / 2);
  plq_synthmouse(0, 0, x, y, 0, 0);
  plq_synthmouse(1, 1, x, y, PLQ_MK_LBUTTON, 0);
  plq_synthmouse(2, 1, x, y, 0, 0);
}
void press(int key, unsigned mods = 0) {
  plq_synthkey(key, 1, mods, 0);
  plq_synthkey(key, 0, mods, 0);
}

TEST_F(MenuDisp, LongListMenuPagesAndKeepsEveryEntryReachable) {
  classicmenus();
  vis_menudefbegin(1);
  vis_defmenu(8, 2);
  const int entries = 40;
  for (int i = 0; i < entries; ++i) vis_menuaddalways(i, ("Eintrag " + std::to_string(i)).c_str());
  ASSERT_EQ(vis_endmainmenu(), 0);
  vis_showmenu(8);
  const int base = vis_side.s + vis_side.m, page = vis_side.pagerows;
  ASSERT_GT(page, 1);
  ASSERT_LT(page, entries);
  EXPECT_EQ(vis_listpagerow(), base + page);
  EXPECT_EQ(vis_listpagerow(), vis_listrows() - 1);  // the page row is the side list's last row
  EXPECT_EQ(vis_listrownumber(base), 0);
  EXPECT_EQ(vis_listrownumber(vis_listpagerow()), -1);
  const int pages = (entries + page - 1) / page, last = entries - 1;
  const int lastrow = base + last % page;  // the last entry's row on the last page
  struct Case {
    const char *name;
    std::function<std::vector<std::function<void()>>()> steps;
    int want;  // the picked entry number (its id)
  } cases[] = {
      {"the page row clicked to the last page, then its last entry",
       [&] {
         std::vector<std::function<void()>> v;
         for (int p = 1; p < pages; ++p) v.push_back([&] { clickrow(vis_listpagerow()); });
         v.push_back([=] { clickrow(lastrow); });
         return v;
       },
       last},
      {"Page Down to the last page, End, Return",
       [&] {
         std::vector<std::function<void()>> v;
         for (int p = 1; p < pages; ++p) v.push_back([] { press(PLQ_KEY_PGDN); });
         v.push_back([] { press(PLQ_KEY_END); });
         v.push_back([] { press(PLQ_KEY_RETURN); });
         return v;
       },
       last},
      {"Down past the page row shows the next page at its first row",
       [&] {
         std::vector<std::function<void()>> v;
         for (int r = 0; r <= page; ++r) v.push_back([] { press(PLQ_KEY_DOWN); });
         v.push_back([] { press(PLQ_KEY_RETURN); });
         return v;
       },
       page},
      {"Page Up from the first page goes round to the last one",
       [&] {
         return std::vector<std::function<void()>>{[] { press(PLQ_KEY_PGUP); },
                                                   [] { press(PLQ_KEY_END); },
                                                   [] { press(PLQ_KEY_RETURN, 1); }};
       },
       last},
  };
  vis_entry.idlefn = stepidle;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_findmenu(8)->lastpick = -1;
    g_steps = c.steps();
    EXPECT_EQ(vis_askmenu(8, 0), c.want);
    EXPECT_TRUE(g_steps.empty());
  }
  vis_entry.idlefn = nullptr;
  g_steps.clear();
}

// With flags bit 0 a key ends the classic question (-1, the key kept for the program); without
// it keys other than Esc are dropped.
TEST_F(MenuDisp, ClassicQuestionEndedByAKey) {
  classicmenus();
  vis_entry.idlefn = actionidle;
  idleaction = [] {
    plq_synthkey('q', 1, 0, 0);
    plq_synthkey('q', 0, 0, 0);
  };
  EXPECT_EQ(vis_askmenu(5, 1), -1);
  EXPECT_EQ(vis_cmdin.lastkey, 'q');
  idleaction = [] {
    plq_synthkey('q', 1, 0, 0);
    plq_synthkey('q', 0, 0, 0);
    plq_synthkey(PLQ_KEY_ESCAPE, 1, 0, 0);
    plq_synthkey(PLQ_KEY_ESCAPE, 0, 0, 0);
  };
  EXPECT_EQ(vis_askmenu(5, 0), VIS_CMD_CANCEL);
  EXPECT_EQ(vis_cmdin.lastkey, -1);
  vis_abortcount = 0;
  vis_entry.idlefn = nullptr;
  // A queued mouse interaction carrying a key is that key; a queued pick still answers.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 'k', 0), 0);
  EXPECT_EQ(vis_askmenu(5, 1), -1);
  EXPECT_EQ(vis_cmdin.lastkey, 'k');
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 1, 0, 16), 0);
  EXPECT_EQ(vis_askmenu(5, 1), 1);
  EXPECT_EQ(vis_cmdin.lastkey, -1);
}

TEST_F(MenuDisp, MenuBarAndPullDowns) {
  style(1);
  barmenus();
  ASSERT_EQ(plq_menucount(0), 3);
  int id, greyed, sub;
  EXPECT_EQ(label(0, 0, &id, &greyed, &sub), "&Datei");
  EXPECT_NE(sub, 0);
  EXPECT_EQ(label(0, 2, &id, &greyed), "Hilfe");
  EXPECT_EQ(id, 2);
  EXPECT_EQ(greyed, 0);
  // The pull-down: ids of the menu-bar frame style, a separator before "%Sichern", a cascade,
  // an entry of another class greyed and a "," text greyed.
  ASSERT_EQ(plq_menucount(sub), 6);
  EXPECT_EQ(label(sub, 0, &id), "Laden");
  EXPECT_EQ(id, -201);
  EXPECT_EQ(label(sub, 1), "");
  EXPECT_EQ(label(sub, 2, &id), "Sichern");
  EXPECT_EQ(id, -202);
  int cascade;
  EXPECT_EQ(label(sub, 3, &id, &greyed, &cascade), "Mehr");
  EXPECT_NE(cascade, 0);
  EXPECT_EQ(label(cascade, 0), "Unter");
  EXPECT_EQ(label(sub, 4, &id, &greyed), "Nur Bauteile");
  EXPECT_EQ(greyed, 1);
  EXPECT_EQ(label(sub, 5, &id, &greyed), "Grau");
  EXPECT_EQ(greyed, 1);

  // The element class enables the class entry; "," stays greyed.
  vis_setmenuclass(77);
  vis_menubarupdate(1, 0);
  label(sub, 4, &id, &greyed);
  EXPECT_EQ(greyed, 0);
  label(sub, 5, &id, &greyed);
  EXPECT_EQ(greyed, 1);
  // enable 0 greys the whole bar.
  vis_menubarupdate(0, 0);
  for (int i = 0; i < 3; ++i) {
    label(0, i, &id, &greyed);
    EXPECT_EQ(greyed, 1) << i;
  }
  vis_menubarupdate(1, 0);

  // A pick in the pull-down arrives as the command message with the item id; the command loop
  // turns -201 back into 101.
  vis_pumpmessages();
  ASSERT_EQ(plq_menutriggerid(-201), 0);
  vis_pumpmessages();
  EXPECT_EQ(vis_input.menucmd, -201);
  EXPECT_EQ(vis_cmdpickid(vis_input.menucmd), 101);

  // Texts changed by id: greyed unless enabled.
  EXPECT_EQ(vis_menusettext(-201, "Oeffnen", 0), 0);
  EXPECT_STREQ(vis_getmenutext(100, 1), ",Oeffnen");
  EXPECT_EQ(label(sub, 0, &id, &greyed), "Oeffnen");
  EXPECT_EQ(greyed, 1);

  // Display path of a cascaded sub-entry found by its ":s" path.
  char display[301];
  EXPECT_EQ(vis_getmenuitem(0, -203, ":s0", display), 0);
  EXPECT_STREQ(display, "Datei -> Unter");
  EXPECT_EQ(vis_getmenuitem(0, -203, ":s1", display), -1);
  EXPECT_EQ(vis_getmenuitem(0, -203, "", display), 0);
  EXPECT_STREQ(display, "Datei");
}

TEST_F(MenuDisp, MenuTreeAndItsPicks) {
  style(1);
  ASSERT_EQ(plq_treecreate(0, PlqRect{0, 0, 80, 200}, ""), 0);
  barmenus();  // the definition's end builds the tree
  // Roots "Datei" (the pull-down), "Ansicht", "Hilfe"; below "Datei" five entries and the
  // sub-entry of "Mehr".
  EXPECT_EQ(plq_treeitems(), 9);
  VisMenu *sel = vis_findmenu(100);
  int leaf = sel->entries[0]->treeitem;
  ASSERT_NE(leaf, 0);
  vis_input.menucmd = -1;
  vis_entry.shift = 0;
  plq_treepick(leaf, 0);
  EXPECT_EQ(vis_input.menucmd, -201);
  EXPECT_EQ(vis_input.treepick, 1);
  plq_treepick(leaf, 1);  // right click on a leaf: a help pick
  EXPECT_EQ(vis_input.treepick, 0);
  EXPECT_EQ(vis_entry.shift, 2);
  vis_entry.shift = 0;
  plq_treedestroy();
}

// A right click on a branch opens the whole branch below it when it is closed and closes it
// when it is open; it is neither a command nor a help pick. A left click opens or closes the
// item alone.
TEST_F(MenuDisp, RightClickOnABranchOpensOrClosesItWhole) {
  style(1);
  ASSERT_EQ(plq_treecreate(0, PlqRect{0, 0, 80, 200}, ""), 0);
  barmenus();
  const int datei = vis_findmenu(1)->entries[0]->treeitem;
  ASSERT_NE(datei, 0);
  vis_treeexpand(datei, 1);  // the whole branch closed
  ASSERT_EQ(plq_treeexpanded("Datei"), 0);
  ASSERT_EQ(plq_treeexpanded("Mehr"), 0);
  vis_input.menucmd = -1;
  vis_input.treepick = 1;
  vis_entry.shift = 0;
  struct Step {
    int kind, datei, mehr;
  } steps[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  for (const Step &s : steps) {
    plq_treepick(datei, s.kind);
    EXPECT_EQ(plq_treeexpanded("Datei"), s.datei);
    EXPECT_EQ(plq_treeexpanded("Mehr"), s.mehr);
    EXPECT_EQ(vis_input.menucmd, -1);
    EXPECT_EQ(vis_input.treepick, 1);
    EXPECT_EQ(vis_entry.shift, 0);
  }
  plq_treedestroy();
}

TEST_F(MenuDisp, MenuBarTakesRoomAboveTheClientArea) {
  style(1);
  barmenus();
  vis_pumpmessages();
  int w, h;
  plq_clientsize(&w, &h);
  EXPECT_EQ(w, VIS_SCENE_W);
  EXPECT_LT(h, VIS_SCENE_H);
  // Back in the classic frame style the bar goes and the client area has its size again.
  style(0);
  vis_menudefbegin(0);
  ASSERT_EQ(vis_endmainmenu(), 0);
  vis_pumpmessages();
  plq_clientsize(&w, &h);
  EXPECT_EQ(h, VIS_SCENE_H);
}

TEST_F(MenuDisp, MenuBarStyleBandAndInfoWindowList) {
  style(1);
  classicmenus();
  // The side menu's texts in one line over the band above the message line.
  vistest::expectgolden("vis_menu_band");
  // A type-3 list menu shown as popup goes to the info window, one line per row.
  vis_showmenu(6);
  EXPECT_EQ(vis_side.listmenu, 6);
  EXPECT_STREQ(vis_info.text[0], "Zeile");
  vis_closemenu(6);
  EXPECT_EQ(vis_side.listmenu, -1);
  EXPECT_EQ(vis_info.open, 0);
}

TEST_F(MenuDisp, PopupQuestionsBySynthesizedClicks) {
  style(1);
  vis_menudefbegin(0);
  vis_defmenu(7, 2);
  vis_menuaddalways(0, "Eins");
  vis_menuaddalways(1, "%Zwei");
  vis_menuaddalways(2, ",Drei");
  ASSERT_EQ(vis_endmainmenu(), 0);
  VisMenu *m = vis_findmenu(7);
  plq_menuclicknext(2);  // position 2: "Zwei" after the separator
  EXPECT_EQ(vis_askmenu(7, 0), 1);
  ASSERT_NE(m->popup, 0);
  EXPECT_EQ(plq_menucount(m->popup), 4);
  EXPECT_EQ(label(m->popup, 2), "Zwei");
  plq_menuclicknext(-1);  // Escape
  EXPECT_EQ(vis_askmenu(7, 0), VIS_CMD_CANCEL);
  EXPECT_EQ(vis_abortcount, 5);
  EXPECT_EQ(vis_askmenu(7, 0), VIS_CMD_CANCEL);  // the following reads are cancelled at once
  EXPECT_EQ(vis_abortcount, 4);
}

}  // namespace
