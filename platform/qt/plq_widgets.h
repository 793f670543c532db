// Child controls and small windows of the main window (Qt widgets; no Qt type in this header).
//
// The window library computes every rectangle itself; this layer only places native widgets
// there and reports what the user does with them, in the message model of plq_window.h:
//
//   control                 created by                        user action reported as
//   scroll bars             plq_scrollcreate                  PLQ_WM_HSCROLL / PLQ_WM_VSCROLL,
//                                                             wparam = code | position << 16
//   step control            plq_spincreate                    the step callback (+1 up, -1 down)
//   tool bar buttons        plq_buttoncreate                  PLQ_WM_COMMAND, wparam = id,
//                                                             lparam = 1
//   menu tree               plq_treecreate                    the tree callback
//   progress window         plq_progressopen                  the cancel callback
//   info window             plq_infoopen                      the close callback
//   tooltips                plq_tipadd                        (shown by this layer)
//
// Rectangles are client pixels of the main window with rows from the top (left/top inclusive,
// right/bottom exclusive) unless a comment says screen pixels. Scroll bars have the range 0 to
// 30000: page is the thumb's size, position its upper (left) edge, 0 .. 30000 - page; positions
// grow to the right and downward. Setting a control from the program never reports back.
//
// Single-threaded; callbacks run inside the event handling of plq_peekmessage and friends and
// must only record what happened.
#pragma once

#include <string>

#include "plq_window.h"

// Scroll codes of PLQ_WM_HSCROLL / PLQ_WM_VSCROLL (low 16 bits of wparam).
enum : int {
  PLQ_SB_LINEUP = 0,
  PLQ_SB_LINEDOWN = 1,
  PLQ_SB_PAGEUP = 2,
  PLQ_SB_PAGEDOWN = 3,
  PLQ_SB_THUMBPOSITION = 4,
  PLQ_SB_THUMBTRACK = 5,
  PLQ_SB_TOP = 6,
  PLQ_SB_BOTTOM = 7,
};

// Which scroll bar.
enum : int { PLQ_SB_HORZ = 0, PLQ_SB_VERT = 1 };

// Geometry and state of a control as this layer holds it (tests, redraws).
struct PlqCtlInfo {
  int exists = 0;
  int visible = 0;
  PlqRect rect;          // client pixels (tree: client pixels of its host when floating)
  int min = 0, max = 0;  // scroll bar: 0 .. 30000 - page; step control: its range
  int page = 0, pos = 0;
  std::string text;  // caption, tooltip or title
  int font = -1;     // info window lines: the font number set with plq_infofont (-1 none)
};

// --- Scroll bars ------------------------------------------------------------------------------

// plq_scrollcreate: (re)creates the horizontal or vertical scroll bar at r, range 0..30000,
// shown. Returns 0, -1 without a main window.
int plq_scrollcreate(int which, const PlqRect &r);
// plq_scrolldestroy: destroys it (no effect when missing).
void plq_scrolldestroy(int which);
// plq_scrollset: page (1..30000) and position of the thumb.
void plq_scrollset(int which, int page, int pos);
// plq_scrollinfo: the bar as shown.
PlqCtlInfo plq_scrollinfo(int which);
// plq_scrollaction: tests and reference runs: acts on the bar as the user would (a scroll code,
// and for PLQ_SB_THUMBTRACK / _THUMBPOSITION the position dragged to).
void plq_scrollaction(int which, int code, int pos);

// --- Step control (message history) -------------------------------------------------------------

// plq_spincreate: (re)creates the step control (up and down arrow) at r.
int plq_spincreate(const PlqRect &r);
void plq_spindestroy();
// plq_spinset: its range and position.
void plq_spinset(int min, int max, int pos);
// plq_spincallback: called with +1 (up arrow) or -1 (down arrow) when the user steps.
void plq_spincallback(void (*step)(int delta));
PlqCtlInfo plq_spininfo();
// plq_spinstep: tests: steps as the user would (+1 up, -1 down).
void plq_spinstep(int delta);

// --- Tool bar buttons
// -----------------------------------------------------------------------------

// Faces of plq_buttoncreate.
enum : int { PLQ_FACE_LETTER = 1, PLQ_FACE_BITMAP = 2, PLQ_FACE_ICON = 3 };

// plq_buttoncreate: a push button at r with control id (>= 0): kind LETTER shows text (UTF-8),
// BITMAP and ICON show the picture of the image file at path, scaled to pw x ph pixels (0 x 0:
// the picture's own size). A click queues PLQ_WM_COMMAND with wparam = id and lparam = 1.
// Returns 0, or -1 when there is no main window or the picture cannot be loaded (no button).
int plq_buttoncreate(int id, int kind, const char *text, const char *path, const PlqRect &r, int pw,
                     int ph);
// plq_buttondestroy: destroys the button with that id; id -1: all buttons.
void plq_buttondestroy(int id);
// plq_buttonmove: moves the button with that id to r.
void plq_buttonmove(int id, const PlqRect &r);
// plq_buttoninfo: the button as shown (text: its caption).
PlqCtlInfo plq_buttoninfo(int id);
// plq_buttonclick: tests: clicks the button as the user would.
void plq_buttonclick(int id);
// plq_imagesize: the pixel size of the picture in an image file; 0, or -1 when unreadable.
int plq_imagesize(const char *path, int *w, int *h);

// --- Tooltips ---------------------------------------------------------------------------------

// plq_tipadd: adds the tool id over r of the client area with text (a tool with that id is
// replaced in its place, so that tools added later stay above it); with
// button >= 0 the tool is bound to that tool bar button instead of a rectangle. An on-demand
// tool (ondemand != 0) asks the text callback when it is to be shown.
void plq_tipadd(int id, const PlqRect &r, const char *text, int button, int ondemand);
// plq_tipremove: removes the tool (no effect when missing).
void plq_tipremove(int id);
// plq_tipsettext: the text of an existing tool.
void plq_tipsettext(int id, const char *text);
// plq_tipmove: the rectangle of an existing tool.
void plq_tipmove(int id, const PlqRect &r);
// plq_tipcallback: the text of an on-demand tool: (id, client x, client y from the top) ->
// text or null (nothing shown).
void plq_tipcallback(const char *(*text)(int id, int x, int y));
// plq_tipat: the tooltip the client point (x, y from the top) would show: the last added tool
// whose rectangle (or button) holds the point; its id and text (on-demand texts asked). 1, or 0
// when no tool or no text.
int plq_tipat(int x, int y, int *id, std::string *text);
// plq_tipinfo: the tool's rectangle and text (exists 0 when missing).
PlqCtlInfo plq_tipinfo(int id);
// plq_tipclear: removes every tool.
void plq_tipclear();

// --- Menu tree ----------------------------------------------------------------------------------

// plq_treecreate: creates, or moves when it exists, the tree control. floating = 0 or 2: a child
// of the client area at r with a sizing border at its right edge (0, docked at the left) or at its
// left edge (2, docked at the right); floating = 1: inside a top-level host window titled title
// whose normal rectangle (screen pixels) is r. Returns 0, -1 without a main window.
int plq_treecreate(int floating, const PlqRect &r, const char *title);
// plq_treenotify: called whenever the tree's window changes its geometry: floating 1 when the
// host window was moved or resized (r its normal rectangle on the screen), floating 0 when the
// docked tree was resized (r in client pixels), also by the user through its sizing border.
void plq_treenotify(void (*changed)(int floating, const PlqRect &r));
// plq_treeuser: tests: moves and sizes the host window to r (screen pixels), or drags the docked
// tree's sizing border until the tree is as wide as r, as the user would.
void plq_treeuser(const PlqRect &r);
// plq_treedestroy: destroys the tree and its host window.
void plq_treedestroy();
// plq_treeclear: removes every item.
void plq_treeclear();
// plq_treeadd: appends an item under parent (0: at the root) with the text and the command id;
// returns the item's handle (> 0), 0 without a tree.
int plq_treeadd(int parent, const char *text, int id);
// plq_treeexpand: expands (flag 1), collapses (0) or toggles (flag -1) the item.
void plq_treeexpand(int item, int flag);
// plq_treecallback: called with (kind, command id of the item, has sub-items) when the user
// picks: kind 0 left click, 1 right click, 2 Enter on the selected item.
void plq_treecallback(void (*pick)(int kind, int id, int hassub));
// plq_treeinfo: the tree control (floating: rect is the host's normal rectangle on the screen).
PlqCtlInfo plq_treeinfo();
// plq_treeitems: the number of items.
int plq_treeitems();
// plq_treepick: tests: picks the item as the user would (kind as in the callback).
void plq_treepick(int item, int kind);
// plq_treefocus: gives the tree the keyboard focus; 1 when a tree exists.
int plq_treefocus();

// --- Popup menus (placement hook) ------------------------------------------------------------

// plq_popupfind: the screen rectangle of the open popup menu; 1, or 0 when none is open.
int plq_popupfind(PlqRect *r);
// plq_popupitemrect: the screen rectangle of entry n (0 the first) of the open popup menu; 1 or 0.
int plq_popupitemrect(int n, PlqRect *r);
// plq_popupcancel: closes the open popup menu as a cancel of the window system would.
void plq_popupcancel();
// plq_popupregister: the popup menu code of the library hands its open menu (a QMenu pointer,
// null when closed) to this layer.
void plq_popupregister(void *menu);
// plq_popuptest: tests: opens a popup menu of n entries at the screen position (x, y) as the
// popup menu code would, and registers it. Returns 0.
int plq_popuptest(int x, int y, int n);

// --- Progress window -----------------------------------------------------------------------------

// Layout of a progress window (pixels of its client area, rows from the top).
struct PlqProgressSpec {
  PlqRect frame;  // client rectangle on the screen
  int lines = 1;  // 1..3 text lines
  PlqRect line[3];
  std::string text[3];
  PlqRect bar;
  int marquee = 0;  // a running bar without position
  int cancel = 0;   // with the cancel button
  PlqRect button;
  std::string title;  // window title
  std::string buttontext;
};

// plq_progressopen: (re)creates the progress window, shows it and gives the keyboard back to
// the main window. Returns 0, -1 without a main window.
int plq_progressopen(const PlqProgressSpec &spec);
void plq_progressclose();
// plq_progresstext / plq_progresspos: line n's text; the bar's position (0..10000).
void plq_progresstext(int n, const char *text);
void plq_progresspos(int pos);
// plq_progresscallback: called when the user presses the cancel button.
void plq_progresscallback(void (*cancel)());
// plq_progressinfo: window (rect = client rectangle on the screen, text = title); item 0..2
// the lines, 3 the bar (pos), 4 the button.
PlqCtlInfo plq_progressinfo(int item);
// plq_progresscancelclick: tests: presses the cancel button.
void plq_progresscancelclick();

// --- Info window
// ----------------------------------------------------------------------------------

// plq_infoopen: (re)creates the info window with title, client rectangle frame (screen pixels)
// and lines text lines of the given rectangles (its client pixels). Returns 0 or -1.
int plq_infoopen(const char *title, const PlqRect &frame, int lines, const PlqRect *line);
void plq_infoclose();
// plq_infofont: the font (a number of plq_fontcreate / plq_stockfont) of the lines of the info
// windows opened from now on; -1 the window system's default.
void plq_infofont(int font);
void plq_infotext(int n, const char *text);
// plq_infocallback: called when the user closes the window with its close box.
void plq_infocallback(void (*closed)());
// plq_infoinfo: item -1 the window (rect = its client rectangle on the screen), 0.. the lines.
PlqCtlInfo plq_infoinfo(int item);
// plq_infoframe: the window's normal rectangle on the screen now (the user may have moved it);
// 1, or 0 without a window.
int plq_infoframe(PlqRect *r);
// plq_infoclosebox: tests: closes the window as the user would.
void plq_infoclosebox();

// --- All controls
// ---------------------------------------------------------------------------------

// plq_updatecontrols: asks every control to draw itself again.
void plq_updatecontrols();
