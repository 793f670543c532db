// dgr's grid settings as dialog items: the grid table, the choice a grid opens with, the
// coupling of the input and background grids, grid and angle release and the angle direction.
// One piece serves both dialogs that edit them, the input options (5000) and the grid page of
// the settings dialog (5001): it opens its values from the settings, adds its items at a layout
// the caller gives into the modal item list, updates them in place before each showing, handles
// its actions, checks the values on OK and stores them.
//
// Grid choices (the value of a grid drop-down): 0..8 the rows of the grid table (8 "&Kein Grid",
// value 0), 9 a free grid ("Anderes &Grid", the X and Y fields), 10..13 a grid coupled to the
// other one at 0.25, 0.5, 1 or 2 times its value.
//
// Grid coupling word (led_st().gridmode): 1..4: the input grid is 0.25, 0.5, 1 or 2 times the
// background grid; 16, 32, 48, 64: the background grid is that multiple of the input grid; 0:
// independent.
//
// Lengths are internal units (1/960 inch, 37.795275590551185 per mm). The settings live in the
// display state (led_st(): grids, coupling, grid lines), the editor state (sed_st(): grid and
// angle release) and integer parameter 22 (angle direction).
#pragma once

#include "sed_gridmenu.h"

constexpr int SED_GRID_ROWS = SED_GRIDTABLE;  // rows of the grid table (sed_gridrowvalue)
constexpr int SED_GRID_NONE = 8;              // "&Kein Grid" (value 0)
constexpr int SED_GRID_FREE = 9;              // "Anderes &Grid"
constexpr int SED_GRID_COUPLED = 10;          // 10..13: coupled to the other grid
constexpr int SED_GRID_CHOICES = 14;

// sed_gridchoice: the choice a grid of x by y opens with, given the half of the coupling word
// that makes it follow the other grid (1..4, 0 for none): 10..13 for a coupling, else the first
// table row whose value lies within 0.01 of both x and y, else 9.
int sed_gridchoice(double x, double y, int coupling);
// sed_gridmode: the coupling word of two choices: background 10..13 gives 16, 32, 48, 64; else
// input 10..13 gives 1..4; else 0.
int sed_gridmode(int inpchoice, int bgchoice);
// sed_gridfollow: applies a coupling word to the grids: 1..4 set the input grid from the
// background grid, 16..64 the background grid from the input grid; 0 changes nothing.
void sed_gridfollow(int mode, double *inpx, double *inpy, double *bgx, double *bgy);

// How a dialog shows the grids.
enum SedGridStyle {
  // Input options: a table entry chosen fills its grid's fields at once (the entries carry the
  // grid's action code); the angle direction follows the angle release while the dialog runs.
  SED_GRID_OPTIONS = 0,
  // Settings page: the X and Y fields of a grid (and their labels) are enabled only for "Anderes
  // &Grid", "Linien" is disabled for "&Kein Grid"; the angle direction is greyed when the angle
  // release is set as the dialog opens.
  SED_GRID_PAGE = 1,
};

// Where the grid items go (columns and rows) and the action codes they carry. rows: 0 the
// release check boxes, 1 "Winkelrichtung :", 2 the input grid drop-down, 3 its X/Y fields, 4
// the background grid drop-down, 5 its X/Y fields and "Linien". X is labelled at labelx + 1
// with its field at labelx + 3; Y at ctrlx - 2 with its field at ctrlx.
struct SedGridLayout {
  int style = SED_GRID_OPTIONS;
  double labelx = 0, checkx = 0, ctrlx = 0;
  double rows[6] = {};
  double dropw = 0, fieldw = 0;
  int actangle = 0;  // action code of "Winkel freigeben" (0: none)
  int actinput = 0;  // of the input grid's entries (SED_GRID_OPTIONS)
  int actback = 0;   // of the background grid's entries (SED_GRID_OPTIONS)
};

// Item slots of the grid items.
enum SedGridItem {
  SED_GI_RELEASED,  // "Raster freigeben"
  SED_GI_ANGLE,     // "Winkel freigeben"
  SED_GI_DIRLABEL,
  SED_GI_DIR,
  SED_GI_INPLABEL,
  SED_GI_INP,  // the drop-down; its entries follow in choice order
  SED_GI_INPXLABEL,
  SED_GI_INPX,
  SED_GI_INPYLABEL,
  SED_GI_INPY,
  SED_GI_BGLABEL,
  SED_GI_BG,
  SED_GI_BGXLABEL,
  SED_GI_BGX,
  SED_GI_BGYLABEL,
  SED_GI_BGY,
  SED_GI_BGLINES,  // "Linien"
  SED_GI_COUNT
};

// The values the grid items edit; between showings the items hold them.
struct SedGridState {
  int released = 0, anglefree = 0, angledir = 0;
  int inpchoice = 0, bgchoice = 0;
  double inpx = 0, inpy = 0, bgx = 0, bgy = 0;
  int bglines = 0;
  int openlines = 0;  // grid lines as the dialog opened
  SedGridLayout layout{};
  int item[SED_GI_COUNT];
  SedGridState() {
    for (int &i : item) i = -1;
  }
};

// sed_gridopen: the state from the settings.
void sed_gridopen(SedGridState *g);
// sed_gridadd: appends the grid items to the modal item list. 0, or -1 when memory ran out (the
// caller clears the list).
int sed_gridadd(SedGridState *g, const SedGridLayout &lay);
// sed_gridupdate: before each showing: reads the items, lets a coupled grid's fields follow the
// other grid, disables the coupled entries of a grid while the other grid is coupled, and the
// enabling of the style.
void sed_gridupdate(SedGridState *g);
// sed_gridaction: a dialog result: an entry of a grid drop-down (a table row fills both fields
// of that grid) or "Winkel freigeben". 1 when code was one of the grid's codes, else 0.
int sed_gridaction(SedGridState *g, int code);
// sed_gridcheck: the OK check: reads the items; a table row gives both fields of its grid its
// value; a free grid with x or y not above 1e-20 is refused; a coupled grid follows the other.
// Null when the values pass, else the error text ("Ungueltiges Eingaberaster!",
// "Ungueltiges Hintergrundraster!").
const char *sed_gridcheck(SedGridState *g);
// sed_gridstore: stores grid release, coupling word, angle release, angle direction, both grids
// and the grid lines (switched on while colour item 8 is 15: it becomes 8); the snapping grid
// follows the input grid.
void sed_gridstore(const SedGridState &g);
