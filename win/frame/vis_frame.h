// Main frame layout and form setup.
//
// The client area is divided into the work area, the message line, the side list (classic frame
// style) or the one-row band above the message line and the menu tree (menu-bar frame style), the
// tool bar, two scroll bars, the message-history spin control and the corner square between the
// scroll bars. All positions are pixel columns from the left and pixel rows from the bottom of the
// client area, first and last pixel inclusive.
//
// Form layout element "frmsetup" (class 401 of cfgbake.dat), records read through the setup
// element reader: 9 frame parameter (index, colour), 10/12 zone text/background colour, 14 default
// folder, 16 frame style flag, 18/19 screen scale x/y.
#pragma once

#include "plq_window.h"
#include "vis_place.h"

enum { VIS_FRAMEPARAMS = 14, VIS_ZONES = 10, VIS_FOLDERLEN = 200 };

// Form layout (defaults from vis_framedefaults).
struct VisFrameForm {
  int param[VIS_FRAMEPARAMS];  // frame parameters 0..13
  int zonefirst[VIS_ZONES], zonelast[VIS_ZONES], zonetext[VIS_ZONES], zoneback[VIS_ZONES];
  int zonehigh;  // highest zone in use, -1 none
  int style;     // frame style flag: 0 classic, else menu bar (bit value 2 swaps the buttons)
  double scalex, scaley;
  char folder[VIS_FOLDERLEN + 1];
};
extern VisFrameForm vis_frameform;

// Inputs of one layout.
struct VisFrameInput {
  int w, h;      // client size
  int cw, ch;    // fixed-font character cell
  int s;         // scroll bar thickness
  int menucols;  // side list width in characters (classic style)
  int toolside;  // 0 below, 1 right, 2 above, 3 left of the work area
  double toolrows, toolcols;
  int treeside;  // 0 none, 1 docked left, 2 docked right, 3 floating
  int treewidth;
  int treeheight;  // the tree window's height (floating: its host's) as last laid out or sized
  int menubar;     // menu-bar frame style
};

struct VisRect {
  int left, bottom, right, top;
};

// Results of one layout.
struct VisFrameGeom {
  VisRect work, msg, side, tool;
  VisRect vscroll, hscroll, spin;  // menu-bar style
  int padx, padrow, padhalf;       // corner square centre and half size (menu-bar style)
  VisRect toolband;                // tool bar band (menu-bar style)
  int sidelistrows;                // classic style
};

// Layout state (process-global).
struct VisLayout {
  VisFrameInput in;  // inputs of the current layout (tool bar side, size, tree are kept here)
  VisFrameGeom g;
  VisFrameInput last;  // inputs of the last menu-bar layout
  int lastvalid, forced;
  int running;  // vis_framelayout is running
  int inredrawctrls;
  int vieww, viewh, workcols, workrows, maxtbcols, maxtbrows, msgchars;
  double cellw, cellh;  // fixed-font cell of areas 0 and 1
  double bmpcw, bmpch;  // bitmap-area cell
  int minc, maxc;       // pixel coordinate limits
  int linefx, linefy;   // line-width factors of the display layer
  // The menu tree's placement, stored under the placement name of "mtree" with the tree side in
  // its minimized x field; its conversion flags (4 until a placement of the tree is known).
  VisPlacement treeplace;
  int treeflags;
  int treeplaceset;  // the tree placement is known (stored or read at the start)
  int treesized;     // the user resized the docked tree: the frame is laid out at the next idle
};
extern VisLayout vis_layout;

// vis_framecompute: the pure frame arithmetic of one layout.
void vis_framecompute(const VisFrameInput &in, VisFrameGeom *g);

void vis_framedefaults();
int vis_loadform(const char *path);
void vis_framelayout();
int vis_getframestyle();
int vis_getframeparam13();
void vis_getlistzone(int zone, int *first, int *last);
void vis_listzoneclr();
void vis_listzonefind(int row, int *text, int *background);
int vis_placename(char *buffer, const char *name);
// vis_settbside / vis_settreeside: tool bar side 0..3; tree side 0..3 and width (forces a layout
// of the menu-bar frame style at the next vis_framelayout).
void vis_settbside(int side);
void vis_settree(int side, int width);
// vis_loadtreeplace: at the main window's opening: the stored tree placement, its show state and
// its width (right - left, 200 when below 10); none stored: the normal rectangle (0, 0, 200, 200)
// and width 200.
void vis_loadtreeplace();
// vis_framereset: tests: form defaults and a fresh layout state.
void vis_framereset();

// Identifiers of the frame's own tools and controls (the tool bar's choices use 0x10000 + n).
enum : int {
  VIS_TIP_WORKAREA = 0x20000,  // the work area's tooltip, text from the hover callback
  VIS_ID_SPIN = 0x20001,       // the message-history step control and its tooltip
  VIS_TIP_PAD = 0x20002,       // the corner square between the scroll bars
  VIS_TIP_HSCROLL = 0x20003,
  VIS_TIP_VSCROLL = 0x20004,
};

// vis_clientrect: a frame rectangle (rows from the bottom, inclusive) as client pixels with rows
// from the top (right and bottom exclusive) for a client area h pixels high.
PlqRect vis_clientrect(const VisRect &r, int h);
// vis_framesyncbars: shows the scroll bar records (page and thumb position) on the scroll bar
// controls; called whenever the view sets them and on every idle pass.
void vis_framesyncbars();
// vis_treebuild: fills a newly created menu tree with the menus' entries (the menu code
// provides it; a weak default leaves the tree empty).
void vis_treebuild();
