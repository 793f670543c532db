// Main window procedure and input recording.
//
// vis_mainwndproc never runs a command: it records what the user did in vis_input (pointer,
// presses and clicks, chords, keys, wheel turns, scroll bar moves, menu and tool bar picks, a
// dropped file, a close request), moves the scroll bar thumbs, draws two XOR feedbacks (drag
// rectangle, direction line) and arranges repaints. The program's waiting loops read and clear
// the records (vis_pumpclicks, vis_kbhit / vis_getchr, vis_takeviewcmd, vis_takecursormove,
// vis_closereq, the command and pointer input).
//
// Pointer positions are client pixels with rows from the top unless a name says "row" (rows
// from the bottom of the drawing area).
#pragma once

#include <cstdint>

// VisKeyCode: the pending key.
//   1..255            character of a character message
//   0x101..0x11A      Shift+Ctrl+letter (control character + 0x100)
//   0x8000+(n-1)*0x100 function key Fn, n = 1..12, without Shift (at its release)
//   0x7F              Delete (release)
//   0x5B, 0x5D        wheel forward / backward with the left button held or a pick choice
//   0x7B, 0x7D        wheel forward / backward with the right button held
//   0x28, 0x29        Ctrl+wheel forward / backward; extra mouse button 1 / 2 released
enum : int {
  VIS_KEY_F1 = 0x8000,
  VIS_KEY_DELETE = 0x7F,
  VIS_KEY_WHEELLFWD = 0x5B,
  VIS_KEY_WHEELLBACK = 0x5D,
  VIS_KEY_WHEELRFWD = 0x7B,
  VIS_KEY_WHEELRBACK = 0x7D,
  VIS_KEY_CTRLFWD = 0x28,
  VIS_KEY_CTRLBACK = 0x29,
};

// VisViewCmd: the pending view command.
enum : int {
  VIS_VIEW_NONE = 0,
  VIS_VIEW_SCROLL = 1,   // a scroll bar position changed
  VIS_VIEW_ZOOM = 2,     // zoom request (Ctrl with Enter or a click)
  VIS_VIEW_DIRDRAG = 3,  // a direction drag ended
  VIS_VIEW_STEPUP = 4,
  VIS_VIEW_STEPDOWN = 5,
  VIS_VIEW_DROP = 6,  // a file was dropped
};

enum { VIS_DROPLEN = 200, VIS_SCROLLRANGE = 30000 };

// One scroll bar of the frame: range 0..30000, its page and thumb position. The frame layout
// creates (exists = 1) and sizes it; the window procedure moves the thumb.
struct VisScrollBar {
  int exists;
  int page;
  int pos;
};

// Command history browser registered by the main window's opening: code 3 "l", 2 "s", 0 any
// other character, 1 Up, -1 Down.
typedef void (*VisHistBrowse)(int code);

// VisInputState: everything the window procedure records (process-wide, vis_input).
struct VisInputState {
  int ptrx, ptry;              // last pointer position (client pixels, rows from the top)
  int pressx, pressy;          // pointer position at the last accepted press
  int lheld, rheld, mheld;     // button pressed in the client area and not yet released
  int lclick, rclick, mclick;  // click events pending
  int chord;       // bit 0: right released while left held; bit 1: left released while right
  int toolbutton;  // tool bar button pressed last, -1 none
  // pending menu pick, -1 none; -2 scroll bar with help pointer; -3 wheel with help pointer
  int menucmd = -1;
  int treepick;              // 1 the last menu command came from a left click / Enter in the tree
  int treepickx, treepicky;  // screen position of the last left click in the tree
  int key;                   // pending VisKeyCode, 0 none
  int viewcmd;               // pending VisViewCmd
  int cursormove;            // pending Shift+arrow move: 1 up, 2 down, 3 left, 4 right
  int armed;                 // direction of the last Shift+arrow key-down
  int listkey;               // scan code of the last plain Home, Up, PgUp, End, Down or PgDn
  int closereq;              // 1 after a close message
  char dropname[VIS_DROPLEN + 1];
  int dropaccept;                   // dropped files are accepted
  int wheel;                        // a wheel turn happened with a button held
  int wheeldx, wheeldy;             // drag vector of a middle-button wheel sequence
  int dblallowed, dblactive;        // double click allowed / in progress
  int dragshown, cornerx, cornery;  // XOR drag rectangle
  int dirshown, dirdx, dirdy;       // XOR direction line (offset: x right, y up)
  int lastscan, charseen;           // key-down / character / key-up bookkeeping
  int swallowarmed;
  uint32_t swallowdue;  // presses before this tick count are ignored
  int twoclick;         // 0 off; 1, 2, 3 two-click sequence (User Language parameter 33)
  int pickchoice;       // the program lets the user choose among pick candidates
  int dragenabled;      // the pointer input waits for a point
  int crosshair;        // crosshair state of the pointer input (non-zero: shown)
  int dragresx, dragresrow, dragged;  // last dragged rectangle: press x, press row, flag
  // Settings (User Language integer parameters kept by the library):
  int dragthreshold;  // 14: drag threshold in pixels, at least 1
  int dblrole;        // 39: double-click role 0..2 (1: off)
  int middleoff;      // 44: middle button off
  int activateonptr;  // 47: activate on pointer
  int placemode;      // 51: dialog placement mode 0..2
  VisScrollBar hbar, vbar;
  VisHistBrowse histbrowse;
};
extern VisInputState vis_input;

// vis_mainwndproc: the main window procedure (message numbers of plq_window.h). Returns the
// message's result.
int64_t vis_mainwndproc(unsigned msg, uint64_t wparam, int64_t lparam);

// vis_takeviewcmd: returns the pending view command and clears it through x and y: commands 2
// and 5 give x = -2 / -5, 3, 4 and 6 give -3 / -4 / -6, y = -1; none gives -1, -1; otherwise the
// thumb positions (0..30000, x mirrored when the view mirror mode is 2, y unless it is 1); with a
// missing scroll bar -1, -1 and the command stays pending.
void vis_takeviewcmd(int *x, int *y);

// vis_takecursormove: returns and clears the pending Shift+arrow move.
int vis_takecursormove();
// vis_takelistkey: returns and clears the last plain cursor or page key (scan code; 0 none);
// the side list's row picks move and turn pages with it.
int vis_takelistkey();

// vis_closereq: returns and clears the close request.
int vis_closereq();

// vis_acceptdrop: records whether dropped files are accepted and tells the platform.
void vis_acceptdrop(int flag);

// vis_dropname: the name of the file dropped last.
char *vis_dropname();

// vis_inputreset: clears the input record to its start values (main window creation, tests).
void vis_inputreset();

// vis_mirrormode: the view's mirror mode (0 none, 1 y flipped, 2 x flipped) that the scroll bar
// mirroring reads; kept here for the view transform, which sets it.
extern int vis_mirrormode;
