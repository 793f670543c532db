// The command loop under scripted input: menu picks, keys and clicks delivered while the loop
// waits (the program's idle routine plays a script of synthesized events), queued User Language
// interactions, repeat and the history, the help pick and its keywords, the window titles.
#include <functional>
#include <stdexcept>
#include <tuple>

#include "plq_window.h"
#include "vis_cmd.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_menudisp.h"
#include "vis_menulabel.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_testenv.h"
#include "vis_ulpar.h"
#include "vis_view.h"

namespace {

using Step = std::function<void()>;

// The script the idle routine plays: one step per wait pass of the library; a wait that outlasts
// its script fails the test.
std::vector<Step> g_script;
size_t g_next = 0;
int g_idlecalls = 0;

int scriptidle() {
  if (!vis_cmdloop.idlewait) return 0;  // idle calls outside a wait do not advance the script
  ++g_idlecalls;
  if (g_next < g_script.size()) {
    g_script[g_next++]();
    return 0;
  }
  if (g_idlecalls > 200) throw std::runtime_error("the wait outlasted its script");
  return 0;
}

// Client pixel of a point given with the row counted from the bottom.
// Client y of a bottom-up row: the client area is lower by the menu bar while the menu-bar style
// shows one.
int ytop(int row) { return vis_main.drawh - row - 1; }

void click(int button, int col, int row, unsigned mods = 0) {
  unsigned held = button == 1 ? PLQ_MK_LBUTTON : button == 2 ? PLQ_MK_RBUTTON : PLQ_MK_MBUTTON;
  plq_synthmouse(0, 0, col, ytop(row), 0, mods);
  plq_synthmouse(1, button, col, ytop(row), held, mods);
  plq_synthmouse(2, button, col, ytop(row), 0, mods);
}

void menupick(int id) { plq_postmessage(PLQ_WM_COMMAND, uint16_t(int16_t(id)), 0); }

void typekey(int k, unsigned mods = 0) {
  plq_synthkey(k, 1, mods, 0);
  plq_synthkey(k, 0, mods, 0);
}

// Middle of the work area, bottom-up rows.
int workcol() { return (vis_layout.g.work.left + vis_layout.g.work.right) / 2; }
int workrow() { return (vis_layout.g.work.bottom + vis_layout.g.work.top) / 2; }

class CmdLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    g_script.clear();
    g_next = 0;
    g_idlecalls = 0;
    vis_entry.idlefn = scriptidle;
    vis_entry.shift = vis_entry.ctrl = 0;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_entry.shift = vis_entry.ctrl = 0;
    vis_setintpar(11, 0);
    vis_setintpar(26, 0);
    vis_clriactqueue();
    vis_menureset();
    vis_cmdhistreset();
    vis_frameform.style = 0;
    vis_cmdtitle = VisCmdTitle{};
  }
  // Opens the frame in a style (0 classic, 1 menu bar, 3 menu bar with swapped buttons) with a
  // tool bar of two rows below the work area and defines the test program's menus
  // (vis_definemenus).
  void frame(int style) {
    vis_openwin();
    vis_frameform.style = style;
    vis_uicolors();
    vis_settbside(0);
    vis_settbsize(2, 0);
    vis_relayout();
    vis_pumpmessages();
    vis_menureset();
    vis_cmdhistreset();
    vis_cmdloopreset();
    vis_inputreset();
    vis_svc.posted = -1;
    vis_cmdtitle = VisCmdTitle{};
    vis_cmdtitle.progtitle = "Test";
    ASSERT_EQ(vis_definemenus(), 0);
    vis_pumpmessages();
  }
  static int run(std::vector<Step> script, int flags = 0) {
    g_script = std::move(script);
    g_next = 0;
    g_idlecalls = 0;
    return vis_getcommand(flags);
  }
  static std::vector<int> history() {
    std::vector<int> v;
    for (int i = 0; i < vis_cmdhist.count; ++i) v.push_back(vis_cmdhist.ent[i].id);
    return v;
  }
};

TEST_F(CmdLoop, NoMainMenuGivesMinusOne) {
  vis_menureset();
  vis_menudispreset();
  EXPECT_EQ(vis_getcommand(0), -1);
}

TEST_F(CmdLoop, MenuBarPicksAreRecordedWithTheirTitles) {
  frame(1);
  // A pick in the pull-down arrives as its menu item identifier -202.
  EXPECT_EQ(run({[] { menupick(-202); }}), 102);
  EXPECT_EQ(history(), std::vector<int>{102});
  EXPECT_EQ(vis_cmdtitle.text, "Test - [Datei -> Punkt]");
  EXPECT_EQ(vis_cmdin.lastkey, -1);
  EXPECT_EQ(vis_cmdin.buttons, 0);
  // Entries marked "!" are never recorded; the title still shows them.
  EXPECT_EQ(run({[] { menupick(-203); }}), 103);
  EXPECT_EQ(history(), std::vector<int>{102});
  EXPECT_EQ(vis_cmdtitle.text, "Test - [Frage]");
  EXPECT_EQ(vis_pickpath.entrytext, "!&Frage");
  // A main-bar entry without a pull-down.
  EXPECT_EQ(run({[] { menupick(2); }}), 2);
  EXPECT_EQ(history(), (std::vector<int>{102, 2}));
  EXPECT_EQ(vis_cmdtitle.text, "Test - [Ende]");
  // The idle update puts the title on the main window.
  vis_idleupdate();
  EXPECT_EQ(plq_title(), "Test - [Ende]");
  EXPECT_EQ(vis_cmdtitle.changed, 0);
  // Before the next wait the title shows what the repeat button runs.
  EXPECT_EQ(run({[] { EXPECT_EQ(vis_cmdtitle.text, "Test - RM:Ende"); }, [] { menupick(2); }}), 2);
}

TEST_F(CmdLoop, CascadedSubEntryReportsItsTopEntryAndQueuesTheSubPick) {
  frame(1);
  int sub = vis_menus.subtable[0]->id;
  ASSERT_GE(sub, VIS_SUBIDBASE);
  EXPECT_EQ(run({[sub] { menupick(sub); }}), 102);
  EXPECT_EQ(vis_cmdtitle.text, "Test - [Datei -> Punkt]");  // the history keeps the top entry
  // The program's sub-menu takes the queued pick of entry 0.
  int kind, value, state;
  ASSERT_EQ(vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, &value, nullptr, &state), 0);
  EXPECT_EQ(kind, VIS_IACT_MENU);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(state, 16);
}

TEST_F(CmdLoop, RepeatButtonRunsTheCurrentEntry) {
  frame(1);
  // Nothing to repeat yet.
  EXPECT_EQ(run({[] { click(2, workcol(), workrow()); }}), VIS_CMD_NOREPEAT);
  EXPECT_EQ(run({[] { menupick(-201); }}), 101);
  EXPECT_EQ(run({[] { menupick(-202); }}), 102);
  EXPECT_EQ(run({[] { click(2, workcol(), workrow()); }}), 102);
  EXPECT_EQ(vis_cmdin.buttons, 2);
  EXPECT_EQ(history(), (std::vector<int>{101, 102}));  // a repeat is not recorded again
  // The left button in the work area is the non-repeating press.
  EXPECT_EQ(run({[] { click(1, workcol(), workrow()); }}), 0);
  EXPECT_EQ(vis_cmdin.lastkey, VIS_KEY_WORKPRESS);
}

TEST_F(CmdLoop, HistoryBrowsedWithKeysWhileTheRepeatButtonIsHeld) {
  frame(1);
  EXPECT_EQ(run({[] { menupick(-201); }}), 101);
  EXPECT_EQ(run({[] { menupick(-202); }}), 102);
  EXPECT_EQ(run({[] { menupick(2); }}), 2);
  // Right button held: Down goes one entry older (twice), Up one newer; the release repeats.
  auto browse = [](std::vector<int> keys) {
    return [keys] {
      int c = workcol(), r = workrow();
      plq_synthmouse(0, 0, c, ytop(r), 0, 0);
      plq_synthmouse(1, 2, c, ytop(r), PLQ_MK_RBUTTON, 0);
      for (int k : keys) {
        plq_synthkey(k, 1, 0, 0);
        plq_synthkey(k, 0, 0, 0);
      }
      plq_synthmouse(2, 2, c, ytop(r), 0, 0);
    };
  };
  EXPECT_EQ(run({browse({PLQ_KEY_DOWN, PLQ_KEY_DOWN, PLQ_KEY_UP})}), 102);
  EXPECT_EQ(history(), (std::vector<int>{101, 102, 2}));
  EXPECT_EQ(vis_cmdtitle.text, "Test - [Datei -> Punkt]");  // set by the browse steps
  // Any other character starts browsing: the release then has nothing to repeat.
  EXPECT_EQ(run({browse({'x'})}), VIS_CMD_NOREPEAT);
  // "s" saves from the browse position to the newest, "l" appends the saved entries.
  EXPECT_EQ(run({browse({PLQ_KEY_DOWN, 's', 'l'})}), 102);
  EXPECT_EQ(history(), (std::vector<int>{101, 102, 2, 102, 2}));
  // Outside a command wait the keys do nothing.
  vis_cmdhist.waiting = 0;
  EXPECT_EQ(vis_cmdhistbrowse(-1), 0);
}

std::vector<std::tuple<double, double, int>> g_moves;
void movecall(double x, double y, int state) { g_moves.emplace_back(x, y, state); }

TEST_F(CmdLoop, PointerTrackedWithCtrlCallsTheMoveCallback) {
  frame(1);
  g_moves.clear();
  vis_setmovecall(movecall);
  int c = workcol(), r = workrow();
  EXPECT_EQ(run({[=] { plq_synthmouse(0, 0, c + 7, ytop(r), 0, 2); },
                 [=] { plq_synthmouse(0, 0, c + 9, ytop(r), 0, 2); },
                 [=] { plq_synthmouse(0, 0, c + 9, ytop(r), 0, 0); }, [] {}, [] { menupick(2); }}),
            2);
  vis_setmovecall(nullptr);
  ASSERT_GE(g_moves.size(), 3u);
  double x, y;
  vis_pixtoworld(c + 7, r, &x, &y);
  EXPECT_EQ(g_moves[0], std::make_tuple(x, y, 1));
  vis_pixtoworld(c + 9, r, &x, &y);
  EXPECT_EQ(g_moves[1], std::make_tuple(x, y, 1));
  EXPECT_EQ(g_moves.back(), std::make_tuple(0.0, 0.0, 0));  // tracking ended without Ctrl
  EXPECT_EQ(vis_svc.tracking, 0);
}

TEST_F(CmdLoop, SwappedButtonsRepeatWithTheLeftButton) {
  frame(3);
  EXPECT_EQ(run({[] { menupick(-201); }}), 101);
  EXPECT_EQ(run({[] { EXPECT_EQ(vis_cmdtitle.text, "Test - LM:Datei -> Laden"); },
                 [] { click(1, workcol(), workrow()); }}),
            101);
  EXPECT_EQ(run({[] { click(2, workcol(), workrow()); }}), 0);
  EXPECT_EQ(vis_cmdin.lastkey, VIS_KEY_WORKPRESS);
}

TEST_F(CmdLoop, RecordingSwitchedOffThroughParameter11) {
  frame(1);
  ASSERT_EQ(vis_setintpar(11, 5), 0);
  int v = -1;
  EXPECT_EQ(vis_getintpar(11, &v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(run({[] { menupick(-201); }}), 101);
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(vis_cmdtitle.text, "Test - [Laden]");
}

TEST_F(CmdLoop, KeysEndTheWaitAndKeyBoundProgramsAreRecorded) {
  frame(1);
  // Without flags bit 0 keys are dropped; Esc cancels the wait, which goes on.
  EXPECT_EQ(run({[] { typekey('a'); }, [] { typekey(PLQ_KEY_ESCAPE); }, [] { menupick(2); }}), 2);
  EXPECT_EQ(vis_cmdin.lastkey, -1);
  // With flags bit 0 a key ends the wait: 0 and the key in the last key.
  EXPECT_EQ(run({[] { typekey('x'); }}, 1), 0);
  EXPECT_EQ(vis_cmdin.lastkey, 'x');
  // Parameter 26 bit 0 records the key as a program entry ":k<code>".
  ASSERT_EQ(vis_setintpar(26, 1), 0);
  EXPECT_EQ(run({[] { typekey('q'); }}, 1), 0);
  char key[201], text[201];
  int id;
  ASSERT_EQ(vis_getcmdbuf(0, &id, key, text), 0);
  EXPECT_EQ(id, VIS_CMD_PROGRAM);
  EXPECT_STREQ(key, ":k113");
  // Repeating it hands the program its key text.
  EXPECT_EQ(run({[] { click(2, workcol(), workrow()); }}), VIS_CMD_PROGRAM);
  EXPECT_STREQ(vis_takemenuprog(), ":k113");
}

TEST_F(CmdLoop, PostedInputEndsTheWaitWithFlagsBit1) {
  frame(1);
  EXPECT_EQ(run({[] { vis_postinput(7); }}, 2), 0);
  EXPECT_EQ(vis_svc.posted, 7);
  EXPECT_EQ(vis_cmdin.lastkey, -1);
  vis_svc.posted = -1;
}

TEST_F(CmdLoop, QueuedMenuPickIsTakenWithoutWaiting) {
  frame(1);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 102, 0, 0), 0);
  EXPECT_EQ(run({}), 102);
  EXPECT_EQ(g_idlecalls, 0);
  EXPECT_EQ(vis_cmdin.buttons, 1);
  // A queued key comes as a mouse record carrying the key (flags bit 0).
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 'k', 0x80), 0);
  EXPECT_EQ(run({}, 1), 0);
  EXPECT_EQ(vis_cmdin.lastkey, 'k');
}

TEST_F(CmdLoop, ToolBarClickQueuesItsText) {
  frame(1);
  vis_popsetarea(1);
  vis_popareachoice(0, 0, 2, 4, "zoom all");
  vis_popsetarea(0);
  const VisRect &t = vis_layout.g.tool;
  int col = t.left + 10, row = t.top - 10;
  for (int right = 0; right <= 1; ++right) {
    EXPECT_EQ(run({[=] { click(right ? 2 : 1, col, row); }}), 0);
    EXPECT_EQ(vis_cmdin.lastkey, VIS_KEY_TOOLTEXT);
    EXPECT_EQ(vis_cmdin.buttons, 1);  // the right button is reported as the left one
    char answer[64];
    ASSERT_EQ(vis_takeanswer(answer, 63), 1);
    EXPECT_STREQ(answer, right ? "zoom all!" : "zoom all");
  }
  char *text = nullptr;
  ASSERT_EQ(vis_tbhit(t.top - t.bottom - 10, 10, &text), 1);
  EXPECT_STREQ(text, "zoom all");  // unchanged by the "!" of the right button
}

TEST_F(CmdLoop, DraggedRectangleQueuesItsCorners) {
  frame(1);
  vis_menus.enablemask = VIS_ALWAYSBIT | 1;  // an element class is set: drags are allowed
  int c0 = workcol() - 30, r0 = workrow() - 20, c1 = workcol() + 30, r1 = workrow() + 20;
  EXPECT_EQ(run({[=] {
              plq_synthmouse(0, 0, c0, ytop(r0), 0, 0);
              plq_synthmouse(1, 1, c0, ytop(r0), PLQ_MK_LBUTTON, 0);
              plq_synthmouse(0, 0, c1, ytop(r1), PLQ_MK_LBUTTON, 0);
              plq_synthmouse(2, 1, c1, ytop(r1), 0, 0);
            }}),
            0);
  EXPECT_EQ(vis_cmdin.lastkey, VIS_KEY_DRAGRECT);
  EXPECT_EQ(vis_cmdin.buttons, 0);
  ASSERT_EQ(vis_iactcount(), 2);
  double x0, y0, x1, y1;
  vis_pixtoworld(c0, r0, &x0, &y0);
  vis_pixtoworld(c1, r1, &x1, &y1);
  for (auto want : {std::pair{x0, y0}, std::pair{x1, y1}}) {
    VisIact *ia = vis_popiact(VIS_IACT_MOUSE);
    ASSERT_NE(ia, nullptr);
    EXPECT_DOUBLE_EQ(ia->x, want.first);
    EXPECT_DOUBLE_EQ(ia->y, want.second);
    EXPECT_EQ(ia->state, 0x10);
    vis_freeiact(ia);
  }
}

TEST_F(CmdLoop, ShiftPickIsAHelpPickKeptForPickMenuItem) {
  frame(1);
  EXPECT_EQ(run({[] {
              vis_entry.shift = 1;
              menupick(-202);
            }}),
            VIS_CMD_HELP);
  int code;
  char display[301], cascade[301], help[301];
  int before = g_idlecalls;
  ASSERT_EQ(vis_pickmenuitem(&code, display, nullptr, help), 0);
  EXPECT_EQ(g_idlecalls, before);  // no wait
  EXPECT_EQ(code, (2 << 5) + 0);   // second entry of menu type 100
  EXPECT_STREQ(display, "Datei -> Punkt");
  EXPECT_STREQ(help, "_Datei_Punkt");
  // The next command is an ordinary one again.
  vis_entry.shift = 0;
  EXPECT_EQ(run({[] { menupick(-201); }}), 101);
  // A right click on a tree leaf raises the request once (value 2, cleared by the loop).
  EXPECT_EQ(run({[] {
              vis_entry.shift = 2;
              menupick(-201);
            }}),
            VIS_CMD_HELP);
  EXPECT_EQ(vis_entry.shift, 0);
  ASSERT_EQ(vis_pickmenuitem(&code, display, cascade, help), 0);
  EXPECT_EQ(code, 101);  // the id when the cascade path is asked for
  EXPECT_STREQ(cascade, "");
  EXPECT_EQ(run({[] { menupick(-201); }}), 101);
}

TEST_F(CmdLoop, HelpPickKeywordsOutsideTheMenus) {
  frame(1);
  struct Case {
    const char *name;
    Step step;
    int result;
    unsigned code;
    const char *help;
  };
  const Case cases[] = {
      {"work area", [] { click(1, workcol(), workrow()); }, 0, VIS_HELP_WORKAREA, "_Workarea"},
      {"tool bar", [] { click(1, vis_layout.g.tool.left + 4, vis_layout.g.tool.top - 4); }, 0,
       VIS_HELP_TOOLBAR, "_Toolbar"},
      {"message line", [] { click(1, vis_layout.g.msg.left + 4, vis_layout.g.msg.bottom + 2); }, 0,
       VIS_HELP_MESSAGE, "_Message"},
      {"right button", [] { click(2, workcol(), workrow()); }, 0, VIS_HELP_RMBUTTON, "_RMButton"},
      {"middle button", [] { click(3, workcol(), workrow()); }, 0, VIS_HELP_MMBUTTON, "_MMButton"},
      {"key", [] { typekey('h'); }, 0, VIS_HELP_HOTKEYS, "_Hotkeys"},
      {"scroll bar", [] { vis_input.menucmd = -2; }, 0, VIS_HELP_SCROLLBARS, "_Scrollbars"},
      {"wheel", [] { vis_input.menucmd = -3; }, 0, VIS_HELP_MWHEEL, "_MWheel"},
      {"escape", [] { typekey(PLQ_KEY_ESCAPE); }, -1, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_script = {c.step};
    g_next = 0;
    g_idlecalls = 0;
    int code = 0;
    char help[301];
    EXPECT_EQ(vis_pickmenuitem(&code, nullptr, nullptr, help), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(unsigned(code), c.code) << c.name;
      EXPECT_STREQ(help, c.help) << c.name;
    }
  }
  // A pick in the menu while the help pointer is shown.
  g_script = {[] { menupick(-201); }};
  g_next = 0;
  int code;
  char display[301], help[301];
  ASSERT_EQ(vis_pickmenuitem(&code, display, nullptr, help), 0);
  EXPECT_STREQ(display, "Datei -> Laden");
  EXPECT_EQ(code, (1 << 5) + 0);
  // The classic frame style has no help pick.
  vis_frameform.style = 0;
  EXPECT_EQ(vis_pickmenuitem(&code, display, nullptr, help), -1);
}

TEST_F(CmdLoop, HistoryTextsThroughGetCmdBuf) {
  frame(1);
  run({[] { menupick(-201); }});
  int sub = vis_menus.subtable[0]->id;
  run({[sub] { menupick(sub); }});
  vis_clriactqueue();
  vis_cmdhistadd(sub, 0, nullptr, nullptr);
  int id;
  char key[201], text[201];
  ASSERT_EQ(vis_getcmdbuf(0, &id, key, text), 0);
  EXPECT_EQ(id, 102);
  EXPECT_STREQ(key, ":s0");
  EXPECT_STREQ(text, "Datei -> Punkt  -> als Kopie");
  ASSERT_EQ(vis_getcmdbuf(2, &id, key, text), 0);
  EXPECT_EQ(id, 101);
  EXPECT_STREQ(text, "Datei -> Laden");
  EXPECT_EQ(vis_getcmdbuf(3, &id, key, text), -1);
}

TEST_F(CmdLoop, ClassicSideListPicks) {
  frame(0);
  ASSERT_GE(vis_side.mainmenu, 0);
  const VisRect &side = vis_layout.g.side;
  int h = vis_layout.in.ch, rows = vis_listrows();
  // Row r of the side list: band starting (rows - r - 1) * h above the bottom edge.
  auto rowpix = [&](int r) { return side.bottom + (rows - r - 1) * h + h / 2; };
  int ende = vis_side.s + 2;  // main menu entry 2
  EXPECT_EQ(run({[&] { click(1, side.left + 5, rowpix(ende)); }}), 2);
  EXPECT_EQ(vis_cmdin.buttons, 1);
  EXPECT_TRUE(history().empty());  // a row picked with a mouse button only sets the title
  EXPECT_EQ(vis_cmdtitle.text, "Test");
  EXPECT_EQ(vis_side.markrow, ende);  // the current-row mark stays on the picked row
  // A right click picks like the left one.
  EXPECT_EQ(run({[&] { click(2, side.left + 5, rowpix(vis_side.s + 1)); }}), 1);
  EXPECT_EQ(vis_side.markrow, vis_side.s + 1);
  // A queued pick by id marks its row.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 2, 0, 0), 0);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(vis_side.markrow, ende);
  // A tool bar button queues its text; the title names the interaction.
  vis_popsetarea(1);
  vis_popareachoice(0, 0, 2, 4, "zoom all");
  vis_popsetarea(0);
  const VisRect &t = vis_layout.g.tool;
  EXPECT_EQ(run({[&] { click(1, t.left + 10, t.top - 10); }}), 0);
  EXPECT_EQ(vis_cmdin.lastkey, VIS_KEY_TOOLTEXT);
  EXPECT_EQ(vis_cmdtitle.text, "Test - [OPK]");
  char answer[64];
  ASSERT_EQ(vis_takeanswer(answer, 63), 1);
  EXPECT_STREQ(answer, "zoom all");
  // A key with flags bit 0 ends the wait without a pick.
  EXPECT_EQ(run({[] { typekey('z'); }}, 1), 0);
  EXPECT_EQ(vis_cmdin.lastkey, 'z');
  // vis_listpick: Esc gives -1.
  g_script = {[] { typekey(PLQ_KEY_ESCAPE); }};
  g_next = 0;
  g_idlecalls = 0;
  EXPECT_EQ(vis_listpick(0, vis_side.s, vis_side.s + 2, vis_side.s), -1);
  EXPECT_EQ(vis_cmdin.lastkey, -1);
}

}  // namespace
