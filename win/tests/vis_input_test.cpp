// Input recording driven by synthesized Qt events: buttons, chords, drag threshold, two-click
// sequences, keys and their order, wheel roles, dropped files, the close request.
#include "vis_testenv.h"

namespace {

// Sends synthesized mouse, key, wheel and drop events through the message pump and checks what the
// window procedure records in the global vis_input. A few tests call vis_mainwndproc directly with
// message numbers and packed parameters instead. The recorded state stays until a reading function
// such as vis_pumpclicks, vis_takeviewcmd or vis_takecursormove collects it, so several tests read
// twice to show that the second call finds nothing. Event positions count rows from the top,
// recorded rows count from the bottom.
enum : unsigned { L = PLQ_MK_LBUTTON, R = PLQ_MK_RBUTTON, M = PLQ_MK_MBUTTON };
enum : unsigned { SHIFT = 1, CTRL = 2 };

// Input state is global, so it is set up anew for each test.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    // Messages still queued are handled before the reset; afterwards they would be recorded as
    // input of the new test.
    vis_pumpmessages();
    vis_inputreset();
    vis_main.pressevent = 0;
    vis_main.cursor = 0;
    vis_input.dragthreshold = 3;
    vis_entry.shift = vis_entry.ctrl = 0;
    vistest::clear();
  }
  // Switches both scroll bars off again, so that cursor keys and wheel do not move them in a later
  // test.
  void TearDown() override { vis_input.hbar = vis_input.vbar = VisScrollBar{}; }
  // A button event at client (x, y), rows from the top, then the pump.
  static void mouse(int kind, int button, int x, int y, unsigned held, unsigned mods = 0) {
    // Kind 0 is a move, 1 a press and 2 a release; buttons 1, 2 and 3 are left, right and middle.
    // held gives the buttons down after the event: a left press passes L, its release 0.
    plq_synthmouse(kind, button, x, y, held, mods);
    vis_pumpmessages();
  }
  // Press and release are both queued before the pump runs, so callers see the result of a
  // complete keystroke.
  static void key(int k, unsigned mods = 0, int autorepeat = 0) {
    plq_synthkey(k, 1, mods, autorepeat);
    plq_synthkey(k, 0, mods, 0);
    vis_pumpmessages();
  }
};

// The move from (100, 100) to (102, 101) stays within the threshold of 3 and ends as a plain
// click. The second gesture moves by 70 and 80 pixels and ends as a click with dragged set.
TEST_F(Input, ClickWithinThresholdAndDragBeyond) {
  vis_input.dragenabled = 1;
  mouse(1, 1, 100, 100, L);
  EXPECT_EQ(vis_input.lheld, 1);
  mouse(0, 0, 102, 101, L);  // within 3 pixels
  EXPECT_EQ(vis_input.dragshown, 0);
  mouse(2, 1, 102, 101, 0);
  EXPECT_EQ(vis_input.lclick, 1);
  EXPECT_EQ(vis_input.dragged, 0);
  EXPECT_EQ(vis_input.lheld, 0);

  vis_inputreset();
  vis_input.dragthreshold = 3;
  vis_input.dragenabled = 1;
  // Taken before the press, as the reference for both comparisons: the rectangle must change the
  // picture, and drawing it a second time with XOR must restore it exactly.
  std::vector<uint32_t> before = vistest::frame();
  mouse(1, 1, 50, 60, L);
  mouse(0, 0, 120, 140, L);
  EXPECT_EQ(vis_input.dragshown, 1);
  EXPECT_NE(vistest::frame(), before);  // the XOR rectangle is on screen
  mouse(2, 1, 120, 140, 0);
  EXPECT_EQ(vis_input.dragshown, 0);
  EXPECT_EQ(vistest::frame(), before);  // and erased again
  EXPECT_EQ(vis_input.lclick, 1);
  EXPECT_EQ(vis_input.dragged, 1);
  // The drag result keeps the starting point, not the end: column 50, and row 60 from the top
  // converted to a row from the bottom.
  EXPECT_EQ(vis_input.dragresx, 50);
  EXPECT_EQ(vis_input.dragresrow, VIS_SCENE_H - 60 - 1);
}

// The first release only marks the chord, as bit 1 when left goes up first. The middle click comes
// with the second release, and neither single click is recorded.
TEST_F(Input, ChordOfLeftAndRightGivesMiddleClick) {
  mouse(1, 1, 10, 10, L);
  mouse(1, 2, 10, 10, L | R);
  mouse(2, 1, 10, 10, R);
  EXPECT_EQ(vis_input.chord, 2);
  mouse(2, 2, 10, 10, 0);
  EXPECT_EQ(vis_input.mclick, 1);
  EXPECT_EQ(vis_input.lclick, 0);
  EXPECT_EQ(vis_input.rclick, 0);
  EXPECT_EQ(vis_input.chord, 0);
  // Right first, then left: bit 0, turned into a middle click by the left release.
  vis_inputreset();
  mouse(1, 2, 10, 10, R);
  mouse(1, 1, 10, 10, L | R);
  mouse(2, 2, 10, 10, L);
  EXPECT_EQ(vis_input.chord, 1);
  mouse(2, 1, 10, 10, 0);
  EXPECT_EQ(vis_input.mclick, 1);
}

// Normally a right click is recorded at the release. In press event mode it is there right after
// the press, and only the exact value "TRUE" switches that mode on.
TEST_F(Input, RightClickAndPressEventMode) {
  mouse(1, 2, 30, 40, R);
  EXPECT_EQ(vis_input.rheld, 1);
  EXPECT_EQ(vis_input.rclick, 0);
  mouse(2, 2, 30, 40, 0);
  EXPECT_EQ(vis_input.rclick, 1);
  EXPECT_EQ(vis_input.rheld, 0);
  static const struct {
    const char *value;
    int pressevent;
  } kDmb[] = {{"TRUE", 1}, {"true", 0}, {nullptr, 0}};
  for (const auto &c : kDmb) {
    c.value ? setenv("VUX_DMB", c.value, 1) : unsetenv("VUX_DMB");
    // The variable takes effect only when vis_inputenv reads it, hence a call after each change
    // and once more at the end to leave the mode off.
    vis_inputenv();
    vis_inputreset();
    mouse(1, 2, 30, 40, R);
    EXPECT_EQ(vis_input.rclick, c.pressevent) << (c.value ? c.value : "unset");
    mouse(2, 2, 30, 40, 0);
  }
  unsetenv("VUX_DMB");
  vis_inputenv();
}

// With twoclick at 1 a left press counts as a click at once, without waiting for the release, and
// moves the sequence to 2.
TEST_F(Input, TwoClickSequence) {
  vis_input.twoclick = 1;
  mouse(1, 1, 20, 20, L);
  EXPECT_EQ(vis_input.lclick, 1);
  EXPECT_EQ(vis_input.twoclick, 2);
  mouse(2, 1, 20, 20, 0);  // a release in the sequence only clears the held flag
  EXPECT_EQ(vis_input.lclick, 1);
  vis_input.lclick = 1;
  // Collecting the click in stage 2 ends the sequence and sets the left button's held flag again,
  // although the release had cleared it.
  vis_pumpclicks();
  EXPECT_EQ(vis_input.twoclick, 0);
  EXPECT_EQ(vis_input.lheld, 1);
  // A right press resets a running sequence.
  vis_inputreset();
  vis_input.twoclick = 1;
  mouse(1, 2, 20, 20, R);
  EXPECT_EQ(vis_input.twoclick, 0);
}

TEST_F(Input, ClicksReadByThePumpAreCleared) {
  mouse(1, 1, 5, 5, L);
  mouse(2, 1, 5, 5, 0);
  mouse(1, 3, 5, 5, M);
  mouse(2, 3, 5, 5, 0);
  int r = vis_pumpclicks();
  ASSERT_EQ(plq_hasfocus(), 1);
  // Bit 0 stands for the left click and bit 2 for the middle one, so both together give 5.
  EXPECT_EQ(r, 1 | 4);
  EXPECT_EQ(vis_input.lclick + vis_input.rclick + vis_input.mclick, 0);
  EXPECT_EQ(vis_input.toolbutton, -1);
  EXPECT_EQ(vis_pumpclicks(), 0);
}

TEST_F(Input, CtrlClickAsksForZoom) {
  mouse(1, 1, 5, 5, L, CTRL);
  mouse(2, 1, 5, 5, 0, CTRL);
  EXPECT_EQ(vis_input.lclick, 0);
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_ZOOM);
  int x, y;
  vis_takeviewcmd(&x, &y);
  // A zoom request is reported through the coordinates as the pair -2, -1. Reading it clears it,
  // so the next call gives -1 for x.
  EXPECT_EQ(x, -2);
  EXPECT_EQ(y, -1);
  vis_takeviewcmd(&x, &y);
  EXPECT_EQ(x, -1);
}

TEST_F(Input, EnterWithShiftOrCtrlAndShiftCtrlLetters) {
  key(PLQ_KEY_RETURN, SHIFT);
  EXPECT_EQ(vis_input.lclick, 1);
  EXPECT_EQ(vis_input.key, 0);
  vis_inputreset();
  key(PLQ_KEY_RETURN, CTRL);
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_ZOOM);
  EXPECT_EQ(vis_input.key, 0);
  vis_inputreset();
  key('c', SHIFT | CTRL);
  // Shift+Ctrl with a letter gives 0x100 plus its place in the alphabet: c is the third, so 0x103.
  EXPECT_EQ(vis_input.key, 0x103);
  vis_inputreset();
  key('x');
  EXPECT_EQ(vis_input.key, 'x');
}

// vis_kbhit handles one message per call here, so the key needs three calls: two that take its
// events and one that finds the code. F4 is F1 + 3 and comes back as 0x8300.
TEST_F(Input, FunctionKeyAtReleaseThroughKbhitAndGetchr) {
  plq_synthkey(PLQ_KEY_F1 + 3, 1, 0, 0);
  plq_synthkey(PLQ_KEY_F1 + 3, 0, 0, 0);
  EXPECT_EQ(vis_kbhit(), 0);  // takes the key-down
  EXPECT_EQ(vis_kbhit(), 0);  // takes the key-up: 0x8300 has no low byte
  EXPECT_EQ(vis_kbhit(), 1);
  EXPECT_EQ(vis_getchr(), 0x8300);
  EXPECT_EQ(vis_kbhit(), 0);
  // Shift+F4 gives nothing; Shift+Ctrl+A comes back as 1.
  plq_synthkey(PLQ_KEY_SHIFT, 1, SHIFT, 0);
  plq_synthkey(PLQ_KEY_F1 + 3, 1, SHIFT, 0);
  plq_synthkey(PLQ_KEY_F1 + 3, 0, SHIFT, 0);
  plq_synthkey(PLQ_KEY_SHIFT, 0, 0, 0);
  // Four events are queued; six calls are enough to take them all and see that no key follows.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vis_kbhit(), 0);
  plq_synthkey('a', 1, SHIFT | CTRL, 0);
  int hit = 0;
  // The number of calls needed is left open up to three; the loop stops at the first hit so that
  // the key is still there for vis_getchr.
  for (int i = 0; i < 3 && !hit; ++i) hit = vis_kbhit();
  EXPECT_EQ(hit, 1);
  EXPECT_EQ(vis_getchr(), 1);
  plq_synthkey('a', 0, SHIFT | CTRL, 0);
  vis_pumpmessages();
}

// The modifier bits of a key come back as they went in; the right Alt key (bit 3) is kept apart
// from the left one (it was lost on the way through the window). Both Alt keys read as right.
TEST_F(Input, ModifierBitsOfAKeyKeepRightAlt) {
  const struct {
    unsigned in, out;
  } cases[] = {{0, 0}, {SHIFT, SHIFT},         {CTRL, CTRL},         {4, 4},
               {8, 8}, {SHIFT | 8, SHIFT | 8}, {CTRL | 4, CTRL | 4}, {4 | 8, 8}};
  for (const auto &c : cases) {
    vis_pumpmessages();
    PlqMsg m;
    // Empties the queue so that the key-down found below can only be the one sent next.
    while (plq_peekmessage(&m, 0, 0, 1)) {
    }
    plq_synthkey(PLQ_KEY_F1 + 4, 1, c.in, 0);
    // A value that is no modifier combination in the table, so a key-down that never arrives fails
    // the comparison, even for the case expecting 0.
    unsigned got = ~0u;
    // The messages are taken straight from the queue, before the window procedure could act on
    // them. Both kinds of key-down are accepted because a key pressed with Alt may arrive as a
    // system key.
    while (plq_peekmessage(&m, 0, 0, 1))
      if (m.msg == PLQ_WM_KEYDOWN || m.msg == PLQ_WM_SYSKEYDOWN) got = m.mods;
    EXPECT_EQ(got, c.out) << "modifier bits " << c.in;
    plq_synthkey(PLQ_KEY_F1 + 4, 0, 0, 0);
  }
  vis_pumpmessages();
}

// A single tap gives its move by the time the key is up. While the key is held the first key-down
// gives none, and each repeat gives one; Up is reported as 1, Left as 3.
TEST_F(Input, ShiftArrowsMoveTheCursor) {
  key(PLQ_KEY_UP, SHIFT);
  EXPECT_EQ(vis_takecursormove(), 1);
  EXPECT_EQ(vis_takecursormove(), 0);
  // Held with auto-repeat: a move from the second key-down on.
  plq_synthkey(PLQ_KEY_LEFT, 1, SHIFT, 0);
  vis_pumpmessages();
  EXPECT_EQ(vis_takecursormove(), 0);
  plq_synthkey(PLQ_KEY_LEFT, 1, SHIFT, 1);
  vis_pumpmessages();
  EXPECT_EQ(vis_takecursormove(), 3);
  plq_synthkey(PLQ_KEY_LEFT, 1, SHIFT, 1);
  vis_pumpmessages();
  EXPECT_EQ(vis_takecursormove(), 3);
  plq_synthkey(PLQ_KEY_LEFT, 0, SHIFT, 0);
  vis_pumpmessages();
}

// The bars hold a page size and a position within 30000, so the last position is 30000 minus the
// page: 27000 for a page of 3000. Page keys move by a page, arrows by half of one (24000 to
// 22500). Shift sends Home and Page Down to the horizontal bar. The steps build on each other, so
// their order matters.
TEST_F(Input, CursorKeysMoveTheScrollBars) {
  vis_input.vbar = VisScrollBar{1, 3000, 1000};
  vis_input.hbar = VisScrollBar{1, 2000, 5000};
  static const struct {
    int key;
    unsigned mods;
    int h, v;
  } kSteps[] = {{PLQ_KEY_END, 0, 5000, 27000},   {PLQ_KEY_PGUP, 0, 5000, 24000},
                {PLQ_KEY_UP, 0, 5000, 22500},    {PLQ_KEY_HOME, SHIFT, 0, 22500},
                {PLQ_KEY_RIGHT, 0, 1000, 22500}, {PLQ_KEY_PGDN, SHIFT, 3000, 22500},
                {PLQ_KEY_HOME, 0, 3000, 0},      {PLQ_KEY_DOWN, 0, 3000, 1500}};
  for (const auto &s : kSteps) {
    key(s.key, s.mods);
    EXPECT_EQ(vis_input.hbar.pos, s.h) << s.key;
    EXPECT_EQ(vis_input.vbar.pos, s.v) << s.key;
  }
  key(PLQ_KEY_END);
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_SCROLL);
  int x, y;
  vis_takeviewcmd(&x, &y);
  EXPECT_EQ(x, 3000);
  EXPECT_EQ(y, 0);   // positions grow downward, rows upward
  key(PLQ_KEY_END);  // already there: no change, no view command
  EXPECT_EQ(vis_input.vbar.pos, 27000);
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_NONE);
  key(PLQ_KEY_DELETE);
  EXPECT_EQ(vis_input.key, VIS_KEY_DELETE);
}

// A held left button or an open pick choice turns the wheel into the keys [ and ], the right
// button into { and }, Ctrl into ( and ). Otherwise it scrolls by a quarter page, 1000 for a page
// of 4000, and Shift makes that horizontal. Positions carry over from row to row.
TEST_F(Input, WheelRoles) {
  vis_input.vbar = VisScrollBar{1, 4000, 10000};
  vis_input.hbar = VisScrollBar{1, 4000, 10000};
  static const struct {
    unsigned held, mods;
    int pick, delta, key, h, v;
  } kTurns[] = {
      {L, 0, 0, 120, 0x5B, 10000, 10000},     {L, 0, 0, -120, 0x5D, 10000, 10000},
      {0, 0, 1, 120, 0x5B, 10000, 10000},     {R, 0, 0, 120, 0x7B, 10000, 10000},
      {R, 0, 0, -120, 0x7D, 10000, 10000},    {0, CTRL, 0, 120, 0x28, 10000, 10000},
      {0, CTRL, 0, -120, 0x29, 10000, 10000}, {0, SHIFT, 0, -120, 0, 11000, 10000},
      {0, 0, 0, -120, 0, 11000, 11000},       {0, 0, 0, 120, 0, 11000, 10000},
  };
  for (const auto &t : kTurns) {
    vis_input.key = 0;
    // The held flags are set by hand because no press event is sent before the wheel turns.
    vis_input.lheld = (t.held & L) != 0;
    vis_input.rheld = (t.held & R) != 0;
    vis_input.pickchoice = t.pick;
    vis_input.wheel = 0;
    plq_synthwheel(50, 50, 0, t.delta, t.held, t.mods);
    vis_pumpmessages();
    EXPECT_EQ(vis_input.key, t.key) << t.held << " " << t.mods << " " << t.delta;
    EXPECT_EQ(vis_input.hbar.pos, t.h);
    EXPECT_EQ(vis_input.vbar.pos, t.v);
  }
  vis_input.rheld = vis_input.lheld = vis_input.pickchoice = 0;
  // The help pointer turns the wheel into menu command -3.
  vis_main.cursor = 2;
  plq_synthwheel(50, 50, 0, 120, 0, 0);
  vis_pumpmessages();
  EXPECT_EQ(vis_input.menucmd, -3);
  vis_main.cursor = 0;
  // Extra buttons.
  mouse(2, 4, 5, 5, 0);
  EXPECT_EQ(vis_input.key, 0x28);
  mouse(2, 5, 5, 5, 0);
  EXPECT_EQ(vis_input.key, 0x29);
}

TEST_F(Input, DroppedFiles) {
  std::string one = vistest::tmpdir() + "/board.ddb";
  vis_acceptdrop(1);
  plq_synthdrop({one, one + "2"}, 10, 10);
  vis_pumpmessages();
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_NONE);  // two files: ignored
  plq_synthdrop({one}, 10, 10);
  vis_pumpmessages();
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_DROP);
  EXPECT_EQ(std::string(vis_dropname()), one);
  int x, y;
  // A dropped file is reported as -6. Taking the command here also clears it, so the checks after
  // the next drops show whether those were ignored.
  vis_takeviewcmd(&x, &y);
  EXPECT_EQ(x, -6);
  plq_synthdrop({vistest::tmpdir() + "/" + std::string(200, 'n')}, 10, 10);
  vis_pumpmessages();
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_NONE);  // name longer than 200 bytes
  vis_acceptdrop(0);
  plq_synthdrop({one}, 10, 10);
  vis_pumpmessages();
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_NONE);
}

// Both moves are queued before the pump runs, and only the last position, column 31, is returned.
TEST_F(Input, PointerMovesAndLeavingTheClientArea) {
  plq_synthmouse(0, 0, 30, 40, 0, 0);
  plq_synthmouse(0, 0, 31, 45, 0, 0);
  int col, row;
  vis_pumpmoves(&col, &row);
  EXPECT_EQ(col, 31);
  EXPECT_EQ(row, VIS_SCENE_H - 45 - 1);  // rows from the bottom
  mouse(1, 1, 31, 45, L);
  mouse(1, 2, 31, 45, L | R);
  // Leaving the client area clears both held flags although no release has been seen.
  vis_mainwndproc(PLQ_WM_NCHITTEST, 0, 0);  // the pointer left the client area
  EXPECT_EQ(vis_input.lheld + vis_input.rheld, 0);
  EXPECT_EQ(vis_main.inclient, 0);
  vis_mainwndproc(PLQ_WM_NCHITTEST, 1, 0);
  EXPECT_EQ(vis_main.inclient, 1);
}

TEST_F(Input, MenuToolBarAndScrollBarMessages) {
  // The low 16 bits are read as a signed number, so 0xFFFE becomes -2, while 304 stays as it is.
  vis_mainwndproc(PLQ_WM_COMMAND, 0xFFFE, 0);  // a menu pick; bit 15 is the sign
  EXPECT_EQ(vis_input.menucmd, -2);
  vis_mainwndproc(PLQ_WM_COMMAND, 304, 0);
  EXPECT_EQ(vis_input.menucmd, 304);
  // A tool bar button also counts as a left click, so both fields are set by one message.
  vis_mainwndproc(PLQ_WM_COMMAND, 0x10005, 1);  // tool bar button 5
  EXPECT_EQ(vis_input.toolbutton, 5);
  EXPECT_EQ(vis_input.lclick, 1);
  vis_input.vbar = VisScrollBar{1, 3000, 10000};
  static const struct {
    int code, track, pos;
  } kCodes[] = {{0, 0, 9700},      {1, 0, 10000},     {2, 0, 7000}, {3, 0, 10000},
                {5, 12345, 12345}, {4, 40000, 27000}, {6, 0, 0},    {7, 0, 27000}};
  for (const auto &c : kCodes) {
    // The low 16 bits carry the scroll code, the next 16 the dragged position. Codes 0 and 1 step
    // by a tenth of the page (10000 to 9700 and back), 2 and 3 by a whole page. A position of
    // 40000 is limited to 27000, the last one for a page of 3000.
    vis_mainwndproc(PLQ_WM_VSCROLL, uint64_t(c.code) | (uint64_t(c.track) << 16), 0);
    EXPECT_EQ(vis_input.vbar.pos, c.pos) << c.code;
  }
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_SCROLL);
  vis_main.cursor = 2;
  vis_mainwndproc(PLQ_WM_HSCROLL, 6, 0);
  // Under the help pointer a scroll bar message becomes menu command -2.
  EXPECT_EQ(vis_input.menucmd, -2);
  vis_main.cursor = 0;
}

TEST_F(Input, UnsavedChangesRefuseTheEndOfTheSession) {
  EXPECT_EQ(plq_querysession(), 1);
  int modified = 1;
  // The frame keeps the address and reads the variable at each query, so changing modified is
  // enough to change the answer. The pointer must be cleared before the local variable goes out of
  // scope.
  vis_frame.unsaved = &modified;
  EXPECT_EQ(plq_querysession(), 0);
  modified = 0;
  EXPECT_EQ(plq_querysession(), 1);
  vis_frame.unsaved = nullptr;
}

TEST_F(Input, CloseOnlyRecordsTheRequest) {
  vis_main.cursor = 2;  // help pointer: refused
  plq_synthclose();
  vis_pumpmessages();
  EXPECT_EQ(vis_closereq(), 0);
  vis_main.cursor = 0;
  plq_synthclose();
  vis_pumpmessages();
  // Closing leaves the window in place; the request is handed out once by vis_closereq and is then
  // gone.
  EXPECT_TRUE(plq_haswindow());
  EXPECT_EQ(vis_closereq(), 1);
  EXPECT_EQ(vis_closereq(), 0);
}

}  // namespace
