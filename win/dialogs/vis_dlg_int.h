// Private state of the parameter dialog engine shared by its source files (vis_dlg.cpp: item
// lists, slots, placement memory, runs; vis_dlglayout.cpp: control rectangles; vis_dlgproc.cpp:
// the dialog procedure and the read-back).
#pragma once

// Private to vux_win: built only in its folder (VUX_OWN_vux_win, cmake/vux.cmake).
#ifndef VUX_OWN_vux_win
#error "vis_dlg_int.h is private to vux_win: include its public header"
#endif

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "vis_dlg.h"

// A remembered dialog placement (one per dialog seen in this process; addresses stay valid,
// the placement store's dialog slots point at them).
struct VisDialPlace {
  VisPlacement place;    // window placement (screen pixels, or relative form per flags)
  double width, height;  // requested size in columns and rows
  int variant;           // placement variant
  int flags;             // relative-placement conversion flags of place (4: screen pixels)
  int stored;            // 1 when place holds a placement (loaded or taken from the window)
  int key;
};

// One dialog slot: 0 the modal dialog, 1..9 modeless ones.
struct VisDialSlot {
  std::vector<VisDialItem> items;
  int window = 0;  // platform dialog, 0 none
  int place = -1;  // placement record index
  int key = -1;
  int resizable = 0;
  int unitcode = 0;  // length unit of this dialog's fields
  double scale = 1.0;
  double width = 0, height = 0;  // client size in columns and rows
  int bandpx = 0;  // pixel height of the question band above the items (0: the title asks nothing)
  std::string question;  // the question shown in the band (the title's text), empty without one
};

// Geometry of the dialogs: columns and rows in dialog units, dialog units in pixels.
struct VisDialMetrics {
  double C, R;   // dialog units per column, per row
  int bux, buy;  // dialog base units: a dialog unit is bux / 4 by buy / 8 pixels
  int screenw, screenh;
};

// Engine state (process-wide).
struct VisDlgState {
  VisDialSlot slots[VIS_DLG_NSLOTS];
  int creating = -1;  // slot whose dialog is being created
  int result = 0, cancelled = 0, done = 0;
  VisDialCall modalcall = nullptr, modelesscall = nullptr;
  std::deque<VisDialPlace> places;
  int skipfield = -1;   // control id whose next focus-loss check is skipped
  int pendingall = -1;  // multi-selection list with a deferred select-all
  int resized = 0;      // a size change since the last end of a move or resize
  int failmark = 0;     // a read-back check failed
  int inproc = 0;       // the procedure is handling a message (no re-entrant ends)
  std::vector<int> listtop[VIS_DLG_NSLOTS];  // remembered top rows per item (-1 none)
};
extern VisDlgState vis_dlg;

enum { VIS_DLG_FAILMARK = -50 };

// A control to create: platform class, style, client rectangle in pixels, text.
struct VisDialCtl {
  int item;        // item index
  int id;          // control id
  int cls;         // PLQ_CTL_*
  unsigned style;  // PLQ_CS_*
  int x, y, w, h;  // pixels
  const char *text;
};

// vis_dlgmetrics: the current geometry (C = 4, L = 8 before the main window exists).
VisDialMetrics vis_dlgmetrics();
// Dialog units to pixels.
int vis_dlgdux(const VisDialMetrics &m, double du);
int vis_dlgduy(const VisDialMetrics &m, double du);

// The columns of a dialog as they give way to the texts of its controls (vis_dlglayout.cpp): one
// column map for the items outside a tabbed part and one for each page; column x of item i moves
// to at(i, x); need[i] holds the columns item i's text needs (a drop-down list its widest entry,
// a tab control its tabs; 0: it shows none); width is the dialog's width in columns after the
// move (never less than the width given).
struct VisDlgCols {
  std::vector<std::vector<std::pair<double, double>>> steps;  // per page + 1: (column, shift)
  std::vector<int> pages;                                     // per item: page, -1 outside
  std::vector<double> need;
  double width = 0;
  double pageright = 0;  // the column the tab control's pages reach to: their controls a gap more
  double at(int item, double x) const;
  double atpage(int page, double x) const;  // page -1: outside the tabbed part
};
// height: the dialog's rows, to which bottom-relative items reach (a divider line down a page
// parts the columns beside it on all its rows).
VisDlgCols vis_dlgcols(const std::vector<VisDialItem> &items, double width, double height,
                       const VisDialMetrics &m);

// vis_dlglayout: the controls of an item list for a dialog of width x height columns and rows
// (control ids are stored in the items; a list's rmin becomes its column width in pixels). width
// is the program's; the controls are laid out for the window's width shown (columns; 0: as wide
// as vis_dlgcols makes it). cols: vis_dlgcols(items, width, height, m) when the caller has it
// already (null: formed here).
std::vector<VisDialCtl> vis_dlglayout(std::vector<VisDialItem> &items, double width, double height,
                                      const VisDialMetrics &m, double shown = 0,
                                      const VisDlgCols *cols = nullptr);

// vis_dlgplain: text without its "&" accelerator marks ("&&" stays one "&").
std::string vis_dlgplain(const char *text);

// vis_dlgrows: the indices of the rows (entries) belonging to item i: the items after it of
// kind rowkind, skipped items passed over.
std::vector<int> vis_dlgrows(const std::vector<VisDialItem> &items, int i, unsigned rowkind);

// vis_dlgfont: the platform font of an item's VIS_DF_FONTMASK selection.
int vis_dlgfont(unsigned flags);

// vis_dlgslotof: the slot whose window is dlg (the slot being created first); -1 none.
int vis_dlgslotof(int dlg);

// vis_dlgfillrows: loads the rows of list item i of the slot into its control (lists,
// multi-selection lists: rows, selection, column width; list views: columns and lines).
void vis_dlgfillrows(int slot, int i);
// vis_dlgscrolllist: scrolls list i so that its top row is the first whose text is not less
// than key (the last row when there is none).
void vis_dlgscrolllist(int slot, int i, const char *key);

// vis_dialsaveplace: takes the window's placement into record index and, for a key >= 0,
// stores it in the placement store under the dialog's name.
void vis_dialsaveplace(int index, int window, int slot);
// vis_dialcancel: ends the modal dialog of slot s as its cancel button does.
void vis_dialcancel(int s);

// vis_dlgshowfield: shows the value text of numeric item i.
void vis_dlgshowvalue(int slot, int i);
