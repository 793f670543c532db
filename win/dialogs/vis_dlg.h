// Parameter dialogs: table-driven dialogs built from item lists.
//
// A caller empties the modal item list (vis_dialclr), appends items with vis_dialadd (texts,
// numeric fields, check boxes, radio groups, drop-down lists, buttons, lines, labels, list
// boxes, list views, tab controls, images), optionally sets the placement key vis_dialkey, an
// action callback (vis_setdialcall) and a modeless slot in vis_dialslot, then calls vis_dialask.
// The values the user enters are read back into the items (vis_dialcheck), where the caller
// finds them after the dialog ends, or when its action callback is called.
//
// Geometry: item positions and sizes are columns and rows. A column is C dialog units wide and
// a row R = 2 * L dialog units high (C = vis_main.ux, L = vis_main.uy of the main window's
// calibration; C = 4 and L = 8 before the main window exists). A dialog unit is bux / 4 by
// buy / 8 pixels, bux and buy the average character width and height of the dialog font.
//
// Slots: 0 is the modal dialog (the modal item list), 1 to 9 modeless dialogs; vis_dialask of a
// modeless slot moves the modal list into the slot. Each dialog is a window of the platform
// layer (plq_dialog.h) whose events reach vis_dialproc as messages.
//
// Modal runs: vis_dialask runs its own loop (the program's idle routine, then the pending
// window events) until the dialog procedure sets the done flag; it never runs a nested
// application loop of the window system.
#pragma once

#include <cstdint>

#include "vis_place.h"
#include "vis_units.h"

// Kinds: the value of flags AND VIS_DK_KINDMASK.
inline constexpr unsigned VIS_DK_TEXT =
    0;  // edit field: text (several lines when h is not 0), textcap capacity
inline constexpr unsigned VIS_DK_CHECK = 1;  // check box: ival 0/1; action on click
inline constexpr unsigned VIS_DK_INT = 2;  // integer field: ival value, aux minimum, action maximum
inline constexpr unsigned VIS_DK_REAL =
    3;  // real field: rval value, rmin/rmax limits, action decimals
inline constexpr unsigned VIS_DK_LABEL = 4;  // static text: label
inline constexpr unsigned VIS_DK_HLINE = 5;  // horizontal line of w columns
inline constexpr unsigned VIS_DK_VLINE = 6;  // vertical line of h rows
inline constexpr unsigned VIS_DK_RADIO =
    7;  // radio button starting a group: ival group value, aux own value
inline constexpr unsigned VIS_DK_RADIONEXT = 8;  // further radio button of the group: aux own value
inline constexpr unsigned VIS_DK_COMBO =
    9;  // drop-down list: ival selected entry's value; entries follow
inline constexpr unsigned VIS_DK_COMBOENTRY = 10;  // drop-down entry: label, ival value, action
inline constexpr unsigned VIS_DK_BUTTON = 11;      // push button: action, label; text tooltip
inline constexpr unsigned VIS_DK_OK = 12;          // button " &OK " (control id 101)
inline constexpr unsigned VIS_DK_CANCEL = 13;      // button "&Abbruch" (control id 100)
inline constexpr unsigned VIS_DK_SKIP = 14;  // the whole flag word: an entry, row or tab left out
inline constexpr unsigned VIS_DK_LIST =
    0x10000;  // list box: ival selected row value (-1), aux linked field, action
inline constexpr unsigned VIS_DK_ROW =
    0x10001;  // row of the list, list view or tab control before it
inline constexpr unsigned VIS_DK_IMAGE =
    0x10002;  // image: label "b..." bitmap / "i..." icon, else ival area
inline constexpr unsigned VIS_DK_IMAGEBUTTON = 0x10003;  // image push button
inline constexpr unsigned VIS_DK_CHECKTEXT =
    0x10004;  // check box with tooltip: ival 0/1, action, text tooltip
inline constexpr unsigned VIS_DK_MULTILIST =
    0x10005;  // list box with extended selection (row aux: 1 selected)
inline constexpr unsigned VIS_DK_LISTVIEW =
    0x10006;  // list view in report mode: ival selected line's value
inline constexpr unsigned VIS_DK_TAB =
    0x10007;  // tab control: ival page shown; tab labels follow as rows
inline constexpr unsigned VIS_DK_PAGE =
    0x10008;  // page break: ival 0 next page, else end of the tabbed part
inline constexpr unsigned VIS_DK_KINDMASK = 0xF000F;

// Option bits of flags (besides those of vis_units.h; names sharing a bit differ by kind).
inline constexpr unsigned VIS_DF_NAMEINPUT =
    0x80;  // text: name input (lowered, blank/control/"?"/"*" -> "_")
inline constexpr unsigned VIS_DF_LOWERINPUT = 0x100;  // text: lowered, blank/control -> "_"
inline constexpr unsigned VIS_DF_ALLKEYS =
    0x200;  // text: the field takes Tab, Enter and the arrow keys
inline constexpr unsigned VIS_DF_FONTMASK =
    0x3000;  // 0 dialog font, 0x1000 system, 0x2000 fixed, 0x3000 sys fixed
inline constexpr unsigned VIS_DF_DBLCLKOK =
    0x4000;  // list, list view: a double click confirms as OK does
inline constexpr unsigned VIS_DF_READONLY = 0x8000;  // text: read-only
inline constexpr unsigned VIS_DF_SELECTOK =
    0x100000;  // list, list view: every selection confirms as OK does
inline constexpr unsigned VIS_DF_MULTICOL = 0x200000;  // list: rows in several columns
inline constexpr unsigned VIS_DF_HSCROLL = 0x400000;   // list, list view: horizontal scroll bar
inline constexpr unsigned VIS_DF_RIGHTREL =
    0x1000000;  // width to the right edge minus w; button x from the right
inline constexpr unsigned VIS_DF_BOTTOMREL = 0x2000000;  // height to the bottom edge minus h
inline constexpr unsigned VIS_DF_REPORTSEL =
    0x4000000;  // list, list view: selection changes reported
inline constexpr unsigned VIS_DF_ROWACTION =
    0x8000000;  // list, list view: double click runs the row's action
inline constexpr unsigned VIS_DF_DISABLED = 0x10000000;  // control disabled
inline constexpr unsigned VIS_DF_FOCUS = 0x20000000;  // the first item with this bit gets the focus

enum {
  VIS_DLG_LABELLEN = 200,        // label bytes (plus the terminating zero)
  VIS_DLG_NSLOTS = 10,           // slot 0 modal, 1..9 modeless
  VIS_DLG_QUESTIONID = 99,       // control id of the question of a dialog whose title asks
  VIS_DLG_IDCANCEL = 100,        // control id of the Cancel button
  VIS_DLG_IDOK = 101,            // control id of the OK button
  VIS_DLG_IDBASE = 102,          // control id of item i: i + 102
  VIS_DLG_KEYNOOWNER = 0x10000,  // key bit: a modeless dialog without owner window
};

// One entry of an item list.
struct VisDialItem {
  int ctlid;            // control id (index + 102, 101 OK, 100 Cancel), 0 without control
  const char *tooltip;  // the tooltip text given to the control at dialog start (not owned)
  int image;            // platform image of an image item (plq_imageload), 0 none
  int imagesrc;         // 1 bitmap, 2 icon, 0 none (the pixmap area ival is shown)
  unsigned flags;       // kind (VIS_DK_KINDMASK) and VIS_DF_* option bits
  int aux;              // kind-dependent
  int action;           // kind-dependent, mostly the action code
  int ival;             // integer value
  double rmin, rmax;    // real limits; a list's rmin: its column width in pixels (layout)
  double rval;          // real value
  char *text;           // owned text buffer (textcap + 1 bytes) or tooltip copy, or null
  int textcap;          // capacity of text in bytes (0: no buffer of the caller's kind)
  double x, y, w, h;    // position and size in columns and rows (0: the kind's default)
  char label[VIS_DLG_LABELLEN + 1];  // label, button text, entry or row text
};

// Kind of an item (VIS_DK_SKIP only for the whole flag word 14).
inline unsigned vis_dlgkind(const VisDialItem &it) {
  return it.flags == VIS_DK_SKIP ? unsigned(VIS_DK_SKIP) : (it.flags & VIS_DK_KINDMASK);
}

// Action callback: (slot, action, flag, value, text). Modal: selection reports only.
typedef void (*VisDialCall)(int slot, int action, int flag, int value, const char *text);

// The slot that dialog operations address: 0 modal, 1..9 modeless (callers set it directly).
extern int vis_dialslot;
// Placement key of the next dialog (-1 unset; reset by every vis_dialask). Keys from 1000 up
// belong to the programs' settings dialogs; bit 0x10000 makes a modeless dialog ownerless.
extern int vis_dialkey;
// Placement variant 0, 1 or 2: a dialog with the same key but another variant has its own
// remembered placement.
extern int vis_dialvariant;

// vis_dialadd: appends an item to the modal item list and returns its index, -1 when memory
// runs out (no half-built item stays). textcap > 0: an owned buffer of textcap + 1 bytes with
// the text (at most textcap bytes; empty for null). textcap 0: buttons, image buttons, check
// texts and radio buttons keep an owned copy of a non-empty text as tooltip; a text field gets
// a fixed empty text; others none. Label: null gives ""; rows and images unchanged; "%%" gives
// "%"; buttons, radio buttons, OK, Cancel and check texts without a leading "%"; other kinds
// through vis_plainmenutext. Labels are cut at 200 bytes.
int vis_dialadd(unsigned flags, int aux, int action, int ival, double rmin, double rmax,
                double rval, const char *text, int textcap, double x, double y, double w, double h,
                const char *label);

// vis_dialask: builds and runs the dialog of slot vis_dialslot from the modal item list.
// width, height: client size in columns and rows; unitcode and scale: the length unit of
// VIS_DF_LENGTH fields. Title: null or empty gives "Parametereingabe :"; a leading "!" makes
// the dialog resizable, a following ":" gives it a tool-window caption. Modal result: 0 after
// OK (or a confirming selection), the action code that ended it, -2 after a resize of a
// resizable dialog, -1 after Cancel, the close box, Escape or a failure. Modeless: 0 once
// open, -1 on failure. sitefile, siteline: the caller's place in the source (the compiler
// fills them in as default arguments), which the layout check over all
// dialogs records with each dialog it checks (vis_dlgcheckshown).
// A title that asks (its text ends in "?") is the dialog's question: shown inside the dialog in
// a band above the items, wrapped to the dialog's width (control VIS_DLG_QUESTIONID); the
// window's title is then the program's (its module name). The band is the dialog's own: the
// size the placement store keeps, and that vis_dialgetpos gives, is the items' area.
int vis_dialask(const char *title, int unitcode, double scale, double width, double height,
                const char *sitefile = __builtin_FILE(), int siteline = __builtin_LINE());
// vis_dialbandrows: the rows (dialog rows, fractional) the question band of a dialog with this
// title takes at width columns; 0 for a title that asks nothing.
double vis_dialbandrows(const char *title, double width);
// vis_diallistrows: the rows (dialog rows, in quarters) a list control needs to show n rows of
// the dialog font (at least one) with its frame and horizontal scroll bar.
double vis_diallistrows(int n);

// vis_dialclr: closes (modeless, storing its placement) and frees the dialog of slot
// vis_dialslot. -1 for a slot outside 0..9, or when the interaction queue's first record
// carries the use flag (callers then ask with text prompts); else 0.
int vis_dialclr();

// vis_dialsetdata: changes what item index of the open dialog of slot vis_dialslot shows:
// texts and labels (lone line feeds become CR LF in the item's buffer when it has room),
// integer field "%d", drop-down entry of value, list rows reloaded (value < 0) or the row of
// value selected, images (area value), check text and state, list view lines. -1 for a slot
// or index out of range or a missing image; else 0.
int vis_dialsetdata(int index, int value, double real, const char *text);

// vis_dialenableitem: enables or disables item index's control by its VIS_DF_DISABLED bit. -1
// for a slot or index out of range or an item without control.
int vis_dialenableitem(int index);

// vis_textcols: width of a text in columns in the font of flags (VIS_DF_FONTMASK): (pixel
// width + 1) / character width + 1.5.
double vis_textcols(unsigned flags, const char *text);
// vis_dialtextlen: vis_textcols - 1; 0 for a null or empty text.
double vis_dialtextlen(unsigned flags, const char *text);

// vis_dialgetpos: the stored client size (columns, rows) of the dialog with this key; -1 when
// no placement is stored for it.
int vis_dialgetpos(int key, double *width, double *height);

// vis_dialname: the placement store name of a dialog key under the current variant: "_%s_%s%d"
// (module text from its fifth byte, variant letter "", "w", "m", key) when the module text is
// 5..24 bytes long, else "_%d"; lower case, cut at the first blank. out: 64 bytes.
void vis_dialname(char *out, int key);

// vis_setdialcall: the action callback: the modeless slot when vis_dialslot is not 0, else the
// modal slot (cleared after every vis_dialask).
void vis_setdialcall(VisDialCall call);

// Items of a slot: the modal list for slot 0 (also after a modal run, until vis_dialclr), the
// list moved into a modeless slot. Null when the slot is out of range or empty.
VisDialItem *vis_dialitems(int slot, int *count);

// vis_dialcheck: reads every control of the open dialog of slot back into its item and checks
// the values, in item order, stopping at the first failure (error box, focus on the field,
// failure mark). 0, or -1 after a failure.
int vis_dialcheck(int slot);

// Window messages of the dialog procedure (platform message numbers, plq_dialog.h).
// vis_dialproc: the dialog procedure of every parameter dialog; dlg is the platform dialog.
// Answers 0 for default processing, 1 when handled (see vis_dlgproc.cpp for the tables).
int vis_dialproc(int dlg, unsigned msg, uint64_t wparam, int64_t lparam);

// vis_dialmove: moves the open dialog of slot 0..9 (if any) to the placement (screen pixels);
// the main window's moves call it for dialogs placed relative to the main window.
void vis_dialmove(int slot, const VisPlacement &p);

// Window of slot (platform dialog number), 0 when no dialog is open there.
int vis_dialwindow(int slot);
// vis_dialslotkey: the placement key (vis_dialkey at its vis_dialask) of the dialog of slot,
// -1 when the slot has none or is out of range.
int vis_dialslotkey(int slot);
// vis_dialended: 1 once the dialog procedure has ended the modal dialog under way (a button, Enter
// or Escape; the modal loop then closes it), 0 before and after the run.
int vis_dialended();
// vis_dialquestion: the question the open dialog of slot shows inside itself (its title's text,
// as given, without the "!" and ":" marks); empty when none is open there or its title asks
// nothing.
const char *vis_dialquestion(int slot);

// vis_dlgreset: tests: closes every dialog, frees all item lists and placement records,
// clears callbacks, key, variant and slot.
void vis_dlgreset();
