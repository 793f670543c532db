// Grid settings of the layout display as dialog items (lyt's and routix's dialogs): the input grid
// and the background grid with their coupling, grid and angle release, octagonal mode and angle
// direction. One piece of logic serves every dialog that edits them (the display settings dialog
// and the grid tab of the global settings): it opens its values from the settings, adds its items
// at a layout the caller gives into the current (modal) item list, updates them in place before
// each showing, handles its actions, checks the values on OK and stores them.
//
// Grid choices (the value of a grid drop-down): 0..22 the rows of the grid table (lyt_gridrow),
// 23 a free grid ("Anderes &Grid", the X and Y fields), 24..27 a grid coupled to the other one
// at 0.25, 0.5, 1 or 2 times its value.
//
// Grid coupling word (led_st().gridmode): low four bits 1..4: the input grid is 0.25, 0.5, 1 or
// 2 times the background grid; high four bits 16, 32, 48, 64: the background grid is that
// multiple of the input grid; 0: independent. Only one half is non-zero at a time.
//
// Lengths are internal units (1/960 inch); the settings live in the display state (led_st():
// grids, coupling, display switches, angle release, octagonal mode, angle direction) and the
// window library (vis_snap: grid release and the snapping grid, which follows the input grid).
//
// Life of a state: lyt_gridopen, lyt_gridadd (once per item list), then per showing
// lyt_gridupdate, the dialog run, lyt_gridaction for the code it returned; on OK lyt_gridcheck
// until it passes, lyt_gridstore, and lyt_gridrecouple where the caller's storing order puts it.
#pragma once

#include "led_params.h"

constexpr int LYT_GRID_ROWS = 23;     // rows of the grid table
constexpr int LYT_GRID_NONE = 22;     // "&Kein Grid" (value 0)
constexpr int LYT_GRID_FREE = 23;     // "Anderes &Grid"
constexpr int LYT_GRID_COUPLED = 24;  // 24..27: coupled to the other grid
constexpr int LYT_GRID_CHOICES = 28;

// lyt_gridrowvalue: the value of grid table row 0..22 in internal units; -1 outside.
double lyt_gridrowvalue(int row);
// lyt_gridrowtext: the text of grid table row 0..22 (menu form, with prefix and mnemonic marks);
// "" outside.
const char *lyt_gridrowtext(int row);
// lyt_gridchoice: the choice that opens for a grid of x by y and the half of the coupling word
// that concerns it (1..4, 0 for none): 24..27 for a coupling, else the first table row whose
// value equals both within 0.01, else 23.
int lyt_gridchoice(double x, double y, int coupling);

// Where the grid items go: columns and rows of the dialog, drop-down and field widths and the
// action codes that the items carry. Row i of rows[] is the row of:
// 0 the release check boxes, 1 "Oktagonal :", 2 "Winkelrichtung :", 3 the input grid drop-down,
// 4 its X/Y fields and "Anzeige", 5 the background grid drop-down, 6 its X/Y fields and
// "Linien". X is labelled at labelx + 1 with its field at labelx + 3; Y at ctrlx - 2 with its
// field at ctrlx. A dialog without the octagonal mode and the angle direction (routix's display
// dialog) gives rows 1 and 2 as negative numbers: those items are left out.
struct LytGridLayout {
  double labelx, ctrlx, checkx;  // labels, controls, the "Anzeige"/"Linien" check boxes
  double rows[7];
  double dropw, fieldw;  // widths of the drop-downs and of the length fields
  double droprows;       // list height of the octagonal and angle direction drop-downs (0: default)
  int actangle;          // action code of "Winkel freigeben" (0 none)
  int actinput;          // of every entry of the input grid drop-down
  int actback;           // of every entry of the background grid drop-down
};

// Item indexes of the grid items in the item list (-1 before lyt_gridadd).
enum LytGridItem {
  LYT_GI_RELEASED,  // "Raster freigeben"
  LYT_GI_ANGLE,     // "Winkel freigeben"
  LYT_GI_OCTLABEL,
  LYT_GI_OCT,
  LYT_GI_DIRLABEL,
  LYT_GI_DIR,
  LYT_GI_INPLABEL,
  LYT_GI_INP,  // the drop-down; its entries follow in choice order
  LYT_GI_INPXLABEL,
  LYT_GI_INPX,
  LYT_GI_INPYLABEL,
  LYT_GI_INPY,
  LYT_GI_INPDOTS,  // "Anzeige"
  LYT_GI_BGLABEL,
  LYT_GI_BG,
  LYT_GI_BGXLABEL,
  LYT_GI_BGX,
  LYT_GI_BGYLABEL,
  LYT_GI_BGY,
  LYT_GI_BGLINES,  // "Linien"
  LYT_GI_COUNT
};

// The values the grid items edit. Between showings the items hold them; lyt_gridread copies
// them here.
struct LytGridState {
  int released = 0;                 // grid released (point input ignores the input grid)
  int anglefree = 0;                // angle released
  int octagonal = 0;                // 0 off, 1 traces, 2 areas, 3 both
  int angledir = 0;                 // 0..3
  int inpchoice = 0, bgchoice = 0;  // 0..27
  double inpx = 0, inpy = 0;        // input grid
  double bgx = 0, bgy = 0;          // background grid
  int inpdots = 0;                  // input grid display
  int bglines = 0;                  // background grid as lines
  LytGridLayout layout{};
  int item[LYT_GI_COUNT];
  LytGridState() {
    for (int &i : item) i = -1;
  }
};

// lyt_gridopen: the state from the settings (choices as lyt_gridchoice finds them).
void lyt_gridopen(LytGridState *g);
// lyt_gridadd: appends the grid items at layout lay to the modal item list; the coupled entries
// not offered are already left out. 0, or -1 when memory ran out (the list is then incomplete;
// the caller clears it).
int lyt_gridadd(LytGridState *g, const LytGridLayout &lay);
// lyt_gridread: the values of the items into the state.
void lyt_gridread(LytGridState *g);
// lyt_gridupdate: before each showing: reads the items, fills the fields of a coupled grid from
// the other grid, enables the X/Y fields only for a free grid, disables "Anzeige"/"Linien" for
// "&Kein Grid", the angle drop-downs while the angle is released, and leaves out the coupled
// entries that may not be offered (a grid's coupled entries only while the other grid is not
// coupled). Changes the items in place.
void lyt_gridupdate(LytGridState *g);
// lyt_gridaction: handles a dialog result: the input or background grid action (a table row
// gives both fields of that grid its value) or the angle action (set: octagonal becomes 0 and
// both angle drop-downs are disabled; cleared: enabled). 1 when code was one of the grid's
// action codes, else 0 (nothing done).
int lyt_gridaction(LytGridState *g, int code);
// lyt_gridcheck: the OK check: a table row gives both fields of its grid the row's value; a free
// grid with x or y at most 1e-20 is refused; a coupled grid's fields follow the other grid
// again. Null when the values pass, else the error text
// ("Ungueltiges Eingaberaster!", "Ungueltiges Hintergrundraster!").
const char *lyt_gridcheck(LytGridState *g);

// What lyt_gridstore changed (bits), for callers that redraw only on a change.
enum {
  LYT_GC_RELEASE = 1,  // grid release
  LYT_GC_INPUT = 2,    // input grid x or y by more than 0.01
  LYT_GC_DOTS = 4,     // input grid display
  LYT_GC_BACK = 8,     // background grid x or y by more than 0.01
  LYT_GC_LINES = 16,   // background grid lines
};
// lyt_gridmode: the coupling word of the state's choices: background choice 27, 26, 25, 24
// gives 64, 48, 32, 16; else input choice 27..24 gives 4..1; else 0.
int lyt_gridmode(const LytGridState &g);
// lyt_gridstore: stores, in this order, grid release, coupling word, angle release, octagonal
// mode, angle direction, input grid and its display, background grid (when the lines are
// switched on while the colour of the background grid, special layer -8, is palette entry 15,
// that colour becomes entry 8), background grid lines. Does not recouple. The LYT_GC_* bits.
int lyt_gridstore(const LytGridState &g);
// lyt_gridrecouple: applies the coupling word: the following grid becomes its multiple of the
// other; the snapping grid of the window library follows the input grid.
void lyt_gridrecouple();
// lyt_gridsnapsync: the snapping grid of the window library takes the input grid
// (led_gridsnapsync of the front end).
inline void lyt_gridsnapsync() { led_gridsnapsync(); }
