// Dialog windows with controls for the window library's parameter dialogs (no Qt type appears
// in this header).
//
// A dialog is a top-level window (owned by the main window unless created without owner) with a
// client area of given pixel size, holding controls placed at pixel rectangles of the client
// area. Each control has an id (the library's control id) and a class. What the user does
// reaches the dialog's procedure synchronously, as classic dialog messages:
//
//   PLQ_WM_INITDIALOG   once by plq_dlgstart, before the dialog is shown
//   PLQ_WM_COMMAND      wparam: control id in bits 0..15, notification (PLQ_BN_*, PLQ_EN_*,
//                       PLQ_CBN_*, PLQ_LBN_*) in bits 16..31. Escape gives id 2, notification 0.
//   PLQ_WM_NOTIFY       wparam: control id; lparam: notification code (PLQ_TCN_*, PLQ_LVN_*) in
//                       bits 0..31 (signed), the row, line or column number in bits 32..63
//   PLQ_WM_VSCROLL      a vertical scroll bar control: wparam the scroll code (PLQ_SB_* of
//                       plq_widgets.h) in bits 0..15 and the bar's position in bits 16..31,
//                       lparam the control id
//   PLQ_WM_CLOSE        the close box
//   PLQ_WM_MOVE         the dialog moved
//   PLQ_WM_SIZE         the dialog was resized
//   PLQ_WM_EXITSIZEMOVE the end of a resize (300 ms after the last size change)
//   PLQ_WM_VKEYTOITEM   a letter key on a multi-selection list while Ctrl is held: wparam the
//                       key ('A' .. 'Z') in bits 0..15 and the modifiers (bit 0 Shift, bit 1
//                       Ctrl) in bits 16..23, lparam the control id; the answer -2 means the key
//                       was handled
//
// Only changes the user makes are reported: setting texts, selections, check states or pages
// through this interface reports nothing. List rows keep the order they are added in, except in
// edit combo boxes, whose rows are sorted.
// Single-threaded: call on the program's one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plq_widgets.h"
#include "plq_window.h"

enum : unsigned {
  PLQ_WM_NOTIFY = 0x004E,
  PLQ_WM_INITDIALOG = 0x0110,
  PLQ_WM_VKEYTOITEM = 0x002E,
  PLQ_WM_EXITSIZEMOVE = 0x0232,
};

// Notifications of PLQ_WM_COMMAND.
enum : int {
  PLQ_BN_CLICKED = 0,
  PLQ_EN_KILLFOCUS = 0x0200,
  PLQ_EN_CHANGE = 0x0300,
  PLQ_CBN_SELCHANGE = 1,
  PLQ_CBN_EDITCHANGE = 5,  // the text of an edit combo box was edited
  PLQ_LBN_SELCHANGE = 1,
  PLQ_LBN_DBLCLK = 2,
};
// Notifications of PLQ_WM_NOTIFY.
enum : int {
  PLQ_TCN_SELCHANGE = -551,
  PLQ_LVN_ITEMCHANGED = -101,   // a line became selected (row: its number)
  PLQ_LVN_COLUMNCLICK = -108,   // column header clicked (row: the column)
  PLQ_LVN_ITEMACTIVATE = -114,  // a line was activated (double click, Enter)
};

// Control classes.
enum : int {
  PLQ_CTL_EDIT = 1,     // one-line edit field
  PLQ_CTL_MULTIEDIT,    // edit field of several lines with scroll bars
  PLQ_CTL_STATIC,       // text
  PLQ_CTL_BLACKRECT,    // black filled rectangle (lines)
  PLQ_CTL_BUTTON,       // push button
  PLQ_CTL_CHECK,        // check box
  PLQ_CTL_RADIO,        // radio button (PLQ_CS_GROUP starts a group)
  PLQ_CTL_COMBO,        // drop-down list
  PLQ_CTL_LIST,         // list box
  PLQ_CTL_LISTVIEW,     // list view in report mode (lines of cells, column headers)
  PLQ_CTL_TAB,          // tab control (tab strip and page frame; rows are the tabs)
  PLQ_CTL_IMAGE,        // image
  PLQ_CTL_IMAGEBUTTON,  // push button showing an image
  PLQ_CTL_VSCROLL,      // vertical scroll bar
  PLQ_CTL_EDITCOMBO,    // drop-down list with an edit field; rows sorted (case ignored first)
};

// Control style bits.
enum : unsigned {
  PLQ_CS_VISIBLE = 0x1,
  PLQ_CS_DISABLED = 0x2,
  PLQ_CS_READONLY = 0x4,    // edit fields
  PLQ_CS_BORDER = 0x8,      // edit fields, lists
  PLQ_CS_DEFAULT = 0x10,    // push buttons: the default button (Enter)
  PLQ_CS_GROUP = 0x20,      // radio buttons: starts a new group
  PLQ_CS_MULTISEL = 0x40,   // lists: extended selection
  PLQ_CS_MULTICOL = 0x80,   // lists: rows in several columns
  PLQ_CS_HSCROLL = 0x100,   // lists, list views: horizontal scroll bar
  PLQ_CS_WANTKEYS = 0x200,  // edit fields: take Tab, Enter and the arrow keys
  PLQ_CS_NOTIFY = 0x400,    // statics: report clicks (no effect here)
};

// Dialog flags of plq_dlgcreate.
enum : unsigned {
  PLQ_DLG_RESIZABLE = 0x1,   // thick frame
  PLQ_DLG_TOOLWINDOW = 0x2,  // small tool-window caption
  PLQ_DLG_MODELESS = 0x4,    // minimize box
  PLQ_DLG_NOOWNER = 0x8,     // top-level window without owner
};

// The dialog procedure: (dialog, message, wparam, lparam) -> answer.
typedef int (*PlqDlgProc)(int dlg, unsigned msg, uint64_t wparam, int64_t lparam);

// plq_dlgcreate: creates a hidden dialog with the title (UTF-8) and a client area of w x h
// pixels at screen position (x, y) of its frame's top-left corner. Returns the dialog number
// (>= 1), or -1 without application object.
int plq_dlgcreate(const char *title, int x, int y, int w, int h, unsigned flags, PlqDlgProc proc);

// plq_dlgaddctl: adds a control (id, PLQ_CTL_* class, PLQ_CS_* style, client rectangle in
// pixels, text). 0, or -1 for an unknown dialog or class.
int plq_dlgaddctl(int dlg, int id, int cls, unsigned style, int x, int y, int w, int h,
                  const char *text);

// plq_dlgstart: sends PLQ_WM_INITDIALOG; its answer 0 keeps the focus the procedure set,
// 1 gives it to the first control that takes it. Then the dialog is shown.
void plq_dlgstart(int dlg);

// plq_dlgdestroy: destroys the dialog (no message is sent).
void plq_dlgdestroy(int dlg);

// plq_dlgexists: 1 while the dialog exists.
int plq_dlgexists(int dlg);

// plq_dlginfo: the dialog's title and its PLQ_DLG_* flags (PLQ_DLG_NOOWNER also when no main
// window existed to own it). 0, or -1 for an unknown dialog.
int plq_dlginfo(int dlg, std::string *title, unsigned *flags);

// plq_dlgpump: handles the window system's pending events without waiting; with wait != 0 it
// first waits for an event (every dialog ticks at least every 50 ms).
void plq_dlgpump(int wait);

// Placement of the whole dialog window (screen pixels, as plq_getplacement).
void plq_dlgplacement(int dlg, PlqRect *normal, int *show);
void plq_dlgsetplacement(int dlg, const PlqRect &normal, int show);
// plq_dlgclientsize: the client area's size now.
void plq_dlgclientsize(int dlg, int *w, int *h);
// plq_dlgframe: pixels the dialog frame adds in width and height (caption and borders).
void plq_dlgframe(int *w, int *h);
// plq_dlgraise: brings the dialog to the front and activates it.
void plq_dlgraise(int dlg);

// --- Controls (id of a control of the dialog; unknown ids do nothing / answer -1 or "") ----

void plq_dlgsetfont(int dlg, int id, int font);  // a font number of plq_window.h
void plq_dlgsettext(int dlg, int id, const char *text);
std::string plq_dlggettext(int dlg, int id);
void plq_dlgsetlimit(int dlg, int id, int bytes);  // edit fields: at most bytes of text
void plq_dlgsetselection(int dlg, int id, int start, int len);  // edit fields; len -1: to end
int plq_dlgcaret(int dlg, int id);  // edit fields: caret position (characters)
void plq_dlgsettooltip(int dlg, int id, const char *text);
void plq_dlgsetcheck(int dlg, int id, int on);  // check boxes, radio buttons
int plq_dlggetcheck(int dlg, int id);
void plq_dlgshowctl(int dlg, int id, int show);
void plq_dlgenable(int dlg, int id, int on);
void plq_dlgsetfocus(int dlg, int id);
int plq_dlgfocus(int dlg);  // id of the control with the focus, 0 none
void plq_dlgsetrect(int dlg, int id, int x, int y, int w, int h);
int plq_dlgrect(int dlg, int id, PlqRect *r);  // client pixels; 0 or -1
int plq_dlgisvisible(int dlg, int id);         // shown (not hidden) flag of the control

// plq_dlgfaults: the layout faults of the dialog as it is laid out now, from the shown controls
// and Qt's own measures of their texts and faces, one text each (none: an empty list):
//   "dialog W x H larger than the screen MAXW x MAXH" (its frame included);
//   "NAME outside the dialog (W x H at X, Y in CW x CH)" (a control, a label's text, not wholly
//   inside the client area);
//   "NAME overlaps NAME" (a label by the extent of its text's lines from its top left; lines,
//   filled rectangles and tab frames frame others and are left out);
//   "NAME crosses the line NAME" (a text, that is a label's text extent, a push button, a check
//   box or radio button by its indicator and text, an edit field, a drop-down list or a list,
//   that a divider line runs over: a black rectangle one or two pixels across);
//   "NAME crosses the tab frame NAME (W x H at X, Y on the page W x H at X, Y)" (such a text over
//   a tab control's page, below its tab row, not wholly inside it and clear of the 2 pixels of
//   frame along its edges);
//   "NAME narrower than its text",
//   "NAME lower than its text" (a text cut at its edge; a push button whose text needs more than
//   its width less 6 pixels or more than its height less 4; a check box or radio button smaller
//   than its indicator with its text; a drop-down list lower than a line of its text);
//   "NAME narrower than its entries" (a drop-down list, or an edit combo box, narrower than the
//   size Qt asks for it to show the widest of its rows in the field: that text, the style's
//   frame and margins and the arrow; each row may be the one shown);
//   "NAME tabs wider than the control" (a tab control whose tabs side by side, each as wide as
//   Qt asks for its text, are wider than the control: the tab row scrolls and hides tabs).
// name gives a control's NAME from its id (null: the id's number).
std::vector<std::string> plq_dlgfaults(int dlg, int maxw, int maxh,
                                       const std::function<std::string(int id)> &name);
// plq_ctlsize: the size Qt asks for a control of class cls (PLQ_CTL_EDIT, _STATIC, _BUTTON,
// _CHECK, _RADIO, _COMBO, _EDITCOMBO, _TAB) showing text in font (a drop-down list: text its
// rows, one a line, measured as plq_dlgfaults measures them; a tab control: text its tabs, one a
// line, and the size their row takes);
// 0 x 0 for another class or without application. Dialogs laid out in pixels take their rows'
// heights from it.
void plq_ctlsize(int cls, int font, const char *text, int *w, int *h);

// Drop-down lists, list boxes, tab bars: rows in order.
void plq_dlgclearrows(int dlg, int id);
void plq_dlgaddrow(int dlg, int id, const char *text);
int plq_dlgrowcount(int dlg, int id);
std::string plq_dlgrowtext(int dlg, int id, int row);
void plq_dlgsetcursel(int dlg, int id, int row);  // -1: none
int plq_dlgcursel(int dlg, int id);               // -1: none
// List boxes with extended selection: selection of one row.
void plq_dlgsetrowsel(int dlg, int id, int row, int on);
int plq_dlgrowsel(int dlg, int id, int row);
void plq_dlgsettop(int dlg, int id, int row);
int plq_dlgtop(int dlg, int id);
void plq_dlgsetcolwidth(int dlg, int id, int pixels);  // list columns (several-column lists)

// Vertical scroll bars: positions min .. max (0 .. 65535), page the thumb's size in positions
// (also the step of a page action). A user action moves the thumb, then reports
// PLQ_WM_VSCROLL with the position the thumb got; the procedure may set another.
void plq_dlgsetscroll(int dlg, int id, int min, int max, int page);
void plq_dlgsetscrollpos(int dlg, int id, int pos);
int plq_dlgscrollpos(int dlg, int id);  // -1: no scroll bar

// Edit combo boxes: plq_dlgsettext / plq_dlggettext set and read the edit field (a text need not
// be a row); choosing a row puts its text there (PLQ_CBN_SELCHANGE), typing reports
// PLQ_CBN_EDITCHANGE.

// plq_fontfamilies: the installed font families, sorted: the fixed-pitch ones when fixed != 0,
// the proportional ones when proportional != 0.
std::vector<std::string> plq_fontfamilies(int fixed, int proportional);

// List views: columns, lines of cells.
void plq_dlgaddcolumn(int dlg, int id, const char *title, int width);
int plq_dlgcolumnwidth(int dlg, int id, int column);
int plq_dlgaddline(int dlg, int id, const char *text);  // its number
void plq_dlgsetcell(int dlg, int id, int line, int column, const char *text);
// List view lines use plq_dlgsetcursel / plq_dlgcursel / plq_dlgclearrows (columns stay),
// plq_dlgsettop / plq_dlgtop and plq_dlgrowcount (lines).

// Images: a platform image from a file (PNG, BMP, ICO...) scaled to w x h pixels, or from
// 0xFFRRGGBB pixels; 0 when it cannot be made. plq_dlgsetimage shows it in an image control
// (scaled down with its aspect kept when it is larger than the control) or image button (0:
// none).
int plq_imageload(const char *path, int w, int h);
int plq_imagefrompixels(const uint32_t *pixels, int w, int h);
void plq_imagefree(int image);
void plq_dlgsetimage(int dlg, int id, int image);

// plq_dlggrab: the dialog's client area as drawn (0xFFRRGGBB, rows from the top). 0 or -1.
int plq_dlggrab(int dlg, std::vector<uint32_t> *pixels, int *w, int *h);

// plq_setclipboardtext: puts a text on the desktop clipboard. 0 or -1.
int plq_setclipboardtext(const char *text);

// --- Synthesized input (tests and reference runs): real window-system events delivered to the
// control, so they take the same way as the user's. -----------------------------------------

void plq_dlgsynthclick(int dlg, int id);                        // left click in the middle
void plq_dlgsynthtype(int dlg, int id, const char *text);       // focus, then key presses
void plq_dlgsynthkey(int dlg, int id, int key, unsigned mods);  // key (plq_window.h names)
void plq_dlgsynthrow(int dlg, int id, int row, int dblclick, unsigned mods);  // list row click
void plq_dlgsynthcolumn(int dlg, int id, int column);  // list view header click
void plq_dlgsynthtab(int dlg, int id, int page);       // tab click
void plq_dlgsynthcombo(int dlg, int id, int row);      // drop-down entry chosen
void plq_dlgsynthfocus(int dlg, int id);               // moves the focus to the control
void plq_dlgsynthclose(int dlg);                       // the close box
void plq_dlgsynthresize(int dlg, int w, int h);        // client area resized
// plq_dlgsynthscroll: a scroll bar action (PLQ_SB_*); the thumb codes drag the thumb to pos.
void plq_dlgsynthscroll(int dlg, int id, int code, int pos);
