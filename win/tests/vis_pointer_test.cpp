// Pointer input: edge reports (once per band entry, none with Ctrl), the cancelled reads after
// Esc, queued mouse interactions, the crosshair drawn and erased by exclusive or, cursor-key
// moves with grids and the view requests of scrolling.
#include "vis_pointer.h"

#include "vis_cmd.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_open.h"
#include "vis_svc.h"
#include "vis_testenv.h"
#include "vis_textwin.h"
#include "vis_view.h"

namespace {

int g_idle = 0;
int countidle() { return ++g_idle, 0; }

class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_openwin();
    vis_frameform.style = 1;
    vis_uicolors();
    vis_relayout();
    vis_pumpmessages();
    // One pixel per unit, the work area centred on the origin.
    vis_view.truex = vis_view.truey = 1;
    vis_setwslimits(-200, -200, 200, 200);
    vis_setscale(1);
    vis_setscrollbars(0, 0);
    vis_inputreset();
    vis_pointerreset();
    vis_cmdloopreset();
    vis_cmdin = VisCmdInput{};
    vis_entry.shift = vis_entry.ctrl = 0;
    vis_entry.idlefn = countidle;
    g_idle = 0;
    vis_abortcount = 0;
    vis_svc.posted = -1;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_entry.ctrl = 0;
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_frameform.style = 0;
    vis_view.mirror = 0;
  }
  // Moves the pointer to work-area pixel (col, row), rows from the bottom.
  static void moveto(int col, int row, unsigned mods = 0) {
    const VisView &v = vis_view;
    plq_synthmouse(0, 0, v.left + col, VIS_SCENE_H - 1 - (v.bottom + row), 0, mods);
  }
  static void typekey(int k) {
    plq_synthkey(k, 1, 0, 0);
    plq_synthkey(k, 0, 0, 0);
  }
};

TEST_F(Pointer, EdgeIsReportedOnceOnEnteringItsBand) {
  int midc = vis_view.vieww / 2, midr = vis_view.viewh / 2;
  moveto(midc, midr);
  EXPECT_EQ(vis_readpointer(), 0);
  moveto(5, midr);
  EXPECT_EQ(vis_readpointer(), VIS_EDGE_LEFT);
  moveto(5, midr + 20);  // further along that edge
  EXPECT_EQ(vis_readpointer(), 0);
  moveto(midc, midr);
  EXPECT_EQ(vis_readpointer(), 0);
  moveto(5, midr);
  EXPECT_EQ(vis_readpointer(), VIS_EDGE_LEFT);
  moveto(midc, midr);
  vis_readpointer();
  // The top right corner reports both of its edges.
  moveto(vis_view.vieww - 3, vis_view.viewh - 2);
  EXPECT_EQ(vis_readpointer(), VIS_EDGE_RIGHT | VIS_EDGE_TOP);
  EXPECT_EQ(vis_snap.ptrcol, vis_view.vieww - 3);
  moveto(midc, midr);
  vis_readpointer();
  // In mirror mode 2 the left band reports the right edge.
  vis_view.mirror = 2;
  moveto(5, midr);
  EXPECT_EQ(vis_readpointer(), VIS_EDGE_RIGHT);
  vis_view.mirror = 0;
  moveto(midc, midr);
  vis_readpointer();
  // With Ctrl held no edge is reported.
  moveto(5, midr, 2);
  EXPECT_EQ(vis_readpointer(), 0);
}

TEST_F(Pointer, PointerBeyondTheWorkAreaIsClamped) {
  moveto(vis_view.vieww / 2, vis_view.viewh / 2);
  vis_readpointer();
  moveto(-30, vis_view.viewh / 2);
  EXPECT_EQ(vis_readpointer(), 0);  // beyond the edge (menu-bar style): the state is set
  EXPECT_EQ(vis_snap.ptrcol, 0);
  moveto(5, vis_view.viewh / 2);
  EXPECT_EQ(vis_readpointer(), 0);  // still not reported
}

TEST_F(Pointer, ReadGivesWorldPositionButtonsAndKeys) {
  moveto(vis_view.vieww / 2 + 10, vis_view.viewh / 2 - 4);
  EXPECT_EQ(vis_getinput(), 0);
  EXPECT_EQ(g_idle, 1);
  double x, y;
  vis_pixtoworld(vis_view.left + vis_view.vieww / 2 + 10, vis_view.bottom + vis_view.viewh / 2 - 4,
                 &x, &y);
  EXPECT_DOUBLE_EQ(vis_pointer.x, x);
  EXPECT_DOUBLE_EQ(vis_pointer.y, y);
  const VisView &v = vis_view;
  int cx = v.left + v.vieww / 2, cy = VIS_SCENE_H - 1 - (v.bottom + v.viewh / 2);
  plq_synthmouse(1, 2, cx, cy, PLQ_MK_RBUTTON, 0);
  plq_synthmouse(2, 2, cx, cy, 0, 0);
  EXPECT_EQ(vis_getinput(), 0x20);
  typekey('m');
  EXPECT_EQ(vis_getinput(), VIS_INPUT_KEY);
  EXPECT_EQ(vis_cmdin.lastkey, 'm');
}

TEST_F(Pointer, EscThenTheNextFiveReadsAreCancelled) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "stale", 0, 0, 0), 0);
  typekey(PLQ_KEY_ESCAPE);
  EXPECT_EQ(vis_getinput(), VIS_INPUT_CANCEL);
  EXPECT_EQ(vis_iactcount(), 0);  // the abort empties the queue
  EXPECT_EQ(vis_cmdin.lastkey, -1);
  g_idle = 0;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vis_getinput(), VIS_INPUT_CANCEL) << i;
  EXPECT_EQ(g_idle, 0);  // without reading the pointer
  EXPECT_EQ(vis_getinput(), 0);
  EXPECT_EQ(g_idle, 1);
  // The next command starts without the cancel.
  typekey(PLQ_KEY_ESCAPE);
  EXPECT_EQ(vis_getinput(), VIS_INPUT_CANCEL);
  EXPECT_EQ(vis_abortcount, 5);
  EXPECT_EQ(vis_getcommand(0), -1);  // no main menu here
  EXPECT_EQ(vis_abortcount, 0);
}

TEST_F(Pointer, QueuedMouseInteractionReplacesOneRead) {
  vis_snap.off = 0;
  vis_snap.gridx = vis_snap.gridy = 10;
  struct Case {
    int value, key, state;
    double x, y;
    int suspended;
  } cases[] = {
      {0, 0, 0x10, 12.5, -7.25, 0},  // takes the position
      {2, 0, 0x10, 3.5, 4.5, 1},     // takes it and suspends snapping
      {1, 0, 0x20, 3.5, 4.5, 0},     // keeps the current position
      {4, 'a', 0x80, -40, 30, 0},    // moves the system pointer, carries a key
  };
  for (const Case &c : cases) {
    vis_useiactmouse();
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, c.x + (c.value == 1 ? 50 : 0), c.y, nullptr, c.value,
                            c.key, c.state),
              0);
    EXPECT_EQ(vis_getinput(), c.state) << c.value;
    EXPECT_DOUBLE_EQ(vis_pointer.x, c.x) << c.value;
    EXPECT_DOUBLE_EQ(vis_pointer.y, c.y) << c.value;
    EXPECT_EQ(vis_snap.suspended, c.suspended) << c.value;
  }
  EXPECT_EQ(vis_cmdin.lastkey, 'a');
  EXPECT_EQ(vis_input.ptrx, vis_view.left + vis_worldtocol(-40));
  EXPECT_EQ(g_idle, 0);
  // A taken interaction keeps the permission; a read that finds none clears it, and without it
  // the queue is left alone and the pointer is read.
  vis_getinput();
  EXPECT_EQ(vis_snap.useiactmouse, 0);
  g_idle = 0;
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 1, 1, nullptr, 0, 0, 0x10), 0);
  vis_getinput();
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_EQ(g_idle, 1);
}

TEST_F(Pointer, QueuedKeyAnswersAReadAsATypedKeyDoes) {
  // A key, then a point: the key is one read, the point the next; neither reads the pointer.
  vis_useiactmouse();
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 'k', 0x80), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 5, 6, nullptr, 0, 0, 0x10), 0);
  EXPECT_EQ(vis_getinput(), VIS_INPUT_KEY);
  EXPECT_EQ(vis_cmdin.lastkey, 'k');
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_EQ(vis_getinput(), 0x10);
  EXPECT_DOUBLE_EQ(vis_pointer.x, 5);
  EXPECT_EQ(g_idle, 0);
  // A queued Escape cancels like a typed one: the queue emptied, the next reads cancelled.
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 27, 0x80), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 5, 6, nullptr, 0, 0, 0x10), 0);
  EXPECT_EQ(vis_getinput(), VIS_INPUT_CANCEL);
  EXPECT_EQ(vis_cmdin.lastkey, -1);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(vis_abortcount, 5);
  vis_abortcount = 0;
  // One without its use flag only takes the request: the pointer is read.
  vis_useiactmouse();
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 0, 0, 0, nullptr, 0, 'k', 0x80), 0);
  EXPECT_EQ(vis_getinput(), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(g_idle, 1);
}

TEST_F(Pointer, CrosshairIsDrawnAndErasedByExclusiveOr) {
  vistest::clear();
  vis_openwin();
  vis_frameform.style = 1;
  vis_relayout();
  std::vector<uint32_t> before = vistest::frame();
  const VisView &v = vis_view;
  moveto(40, 30);
  vis_readpointer();
  vis_showcursor(2);
  EXPECT_EQ(vis_snap.crosshair, 1);
  EXPECT_NE(vistest::frame(), before);
  // Both lines through the pixel: the row line spans the work area, the column line too.
  EXPECT_NE(vistest::pixel(v.left + 5, v.bottom + 30),
            before[size_t(VIS_SCENE_H - 1 - v.bottom - 30) * VIS_SCENE_W + size_t(v.left + 5)] &
                0xFFFFFF);
  // Moving the pointer moves the crosshair along; hiding it restores every pixel.
  moveto(90, 60);
  vis_readpointer();
  EXPECT_EQ(vis_pointer.drawncol, 90);
  EXPECT_EQ(vis_pointer.drawnrow, 60);
  vis_showcursor(0);
  EXPECT_EQ(vis_snap.crosshair, 0);
  EXPECT_EQ(vistest::frame(), before);
  // A crosshair marked to be drawn again is drawn at the next read.
  vis_snap.crosshair = 2;
  vis_readpointer();
  EXPECT_EQ(vis_snap.crosshair, 1);
  vis_showcursor(0);
  EXPECT_EQ(vistest::frame(), before);
}

TEST_F(Pointer, CursorKeyMovesWithGrids) {
  vis_snap.off = 0;
  vis_snap.gridx = 10;
  vis_snap.gridy = 0;
  vis_pointer.x = 20, vis_pointer.y = 5;
  vis_input.cursormove = 1;  // up: one pixel (no y grid)
  EXPECT_EQ(vis_scrollupdate(), 0);
  EXPECT_DOUBLE_EQ(vis_pointer.x, 20);
  EXPECT_DOUBLE_EQ(vis_pointer.y, 6);
  vis_input.cursormove = 4;  // right: the next multiple of 10 beyond one pixel
  vis_scrollupdate();
  EXPECT_DOUBLE_EQ(vis_pointer.x, 30);
  vis_input.cursormove = 3;
  vis_scrollupdate();
  EXPECT_DOUBLE_EQ(vis_pointer.x, 20);
  // A listed grid coordinate nearer than the grid step is taken.
  vis_snap.gridmode = 1;
  vis_snap.xlist = {-100, 24, 90};
  vis_snap.ylist = {-100, 6, 90};
  vis_input.cursormove = 4;
  vis_scrollupdate();
  EXPECT_DOUBLE_EQ(vis_pointer.x, 24);
  vis_snap.gridmode = 0;
  // Free mode moves by one pixel.
  vis_pointer.freemove = 1;
  vis_input.cursormove = 4;
  vis_scrollupdate();
  EXPECT_DOUBLE_EQ(vis_pointer.x, 25);
  vis_pointer.freemove = 0;
  // A move that would come within 10 pixels of the work area's edge does not happen.
  double edge = vis_view.xmax - 11;
  vis_pointer.x = edge, vis_pointer.y = 0;
  vis_snap.gridx = 0;
  vis_input.cursormove = 4;
  vis_scrollupdate();
  EXPECT_DOUBLE_EQ(vis_pointer.x, edge);
}

TEST_F(Pointer, ScrollAndViewJumpRequests) {
  VisScrollBar h = vis_input.hbar, v = vis_input.vbar;
  vis_input.hbar = {1, 10000, 0};
  vis_input.vbar = {1, 10000, 10000};
  vis_input.viewcmd = VIS_VIEW_SCROLL;
  EXPECT_EQ(vis_scrollupdate(), 1);
  double w = vis_view.xmax - vis_view.xmin;
  EXPECT_DOUBLE_EQ(vis_pointer.viewx, -200 + w / 2);
  double hgt = vis_view.ymax - vis_view.ymin;
  EXPECT_DOUBLE_EQ(vis_pointer.viewy, -200 + hgt / 2 + (400 - hgt) * 10000 / 20000);
  vis_input.hbar = h, vis_input.vbar = v;
  // A view jump takes the pointer's world position and moves the pointer to the middle.
  moveto(30, 40);
  vis_input.viewcmd = VIS_VIEW_ZOOM;
  EXPECT_EQ(vis_scrollupdate(), 1);
  double x, y;
  vis_pixtoworld(vis_view.left + 30, vis_view.bottom + 40, &x, &y);
  EXPECT_DOUBLE_EQ(vis_pointer.viewx, x);
  EXPECT_DOUBLE_EQ(vis_pointer.viewy, y);
  EXPECT_EQ(vis_input.ptrx, vis_view.left + vis_view.vieww / 2);
  EXPECT_EQ(g_idle, 0);  // the pointer-only read runs no idle routine
  EXPECT_EQ(vis_scrollupdate(), 0);
}

TEST_F(Pointer, TextOutputWindowOwnsTheScrollBars) {
  for (int i = 0; i < 40; ++i) vis_textoutline(("Zeile " + std::to_string(i)).c_str());
  ASSERT_EQ(vis_svc.textwin, 1);
  vis_pointer.viewx = vis_pointer.viewy = 12345;
  vis_input.hbar = {1, 30000, 0};
  vis_input.vbar = {1, 10000, 0};
  vis_input.viewcmd = VIS_VIEW_SCROLL;
  EXPECT_EQ(vis_scrollupdate(), 0);  // the text scrolls; no view request
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_NONE);
  EXPECT_EQ(vis_pointer.viewx, 12345);
  vis_input.cursormove = 1;  // nothing else happens meanwhile
  EXPECT_EQ(vis_scrollupdate(), 0);
  EXPECT_EQ(vis_input.cursormove, 1);
  vis_textwinbufend();
  vis_input.cursormove = 0;
  vis_input.hbar = vis_input.vbar = VisScrollBar{};
}

}  // namespace
