// The settings commands and dialogs of cam: the single-setting commands (popups, lengths, file
// names, the CAM origin pick) and the dialogs of the control plot (5001), Gerber (5002) and drill
// (5003) settings. Lengths in internal units (1/960 inch).
#pragma once

struct VisDialItem;

// cmp_setcmdswire: wires the single-setting commands (110..114, 200..204, 211, 214, 300,
// 307..311, 400..402, 500..513) and the dialogs.
void cmp_setcmdswire();
// cmp_formatentry: the entry of popup 'q' for a Gerber format code 0..7 and optimised flag:
// code + 4 optimised, 4 more for the metric codes.
int cmp_formatentry(int format, int optimised);
// cmp_formatchoice: entry 0..7 code entry mod 4, optimised entry / 4; 8..11 code entry - 4 not
// optimised; 12..15 code entry - 8 optimised; other entries change nothing.
void cmp_formatchoice(int entry, int *format, int *optimised);
// cmp_setorigin: 510: "Neuen Nullpunkt setzen!" and a point from the CAM origin with the jump
// popup; it becomes the CAM origin (marker erased and drawn again). Without an element
// led_msgbadlevel. 0, or -1 aborted or refused.
int cmp_setorigin();
// cmp_setgridmode: the grid lock mode setter of the vux_setgridmode hook: 0 independent; 1..4
// input grid = background grid x 0.25, 0.5, 1, 2 (no redraw); 16, 32, 48, 64 background grid =
// input grid x the same factors, redrawn unless the text screen covers the work area; other
// values change nothing.
void cmp_setgridmode(int mode);
// cmp_plotdialog (5001), cmp_gerberdialog (5002), cmp_drilldialog (5003): the output settings
// dialogs. 0 after OK or "Defaults Speichern" (the values stored, "Parameter gesetzt!"); -1
// after Cancel, when no dialog can be shown or memory ran out ("Zu wenig Speicherplatz!").
int cmp_plotdialog();
int cmp_gerberdialog();
int cmp_drilldialog();

// ---- View commands and grids (cmp_viewcmds.cpp) --------------------------------------------

// The grid table: 23 entries (label as a menu text, value in units), the last "&Kein Grid".
struct CmpGrid {
  const char *label;
  double value;
};
constexpr int CMP_NGRIDS = 23;
constexpr int CMP_GRID_OTHER = 23;  // "Anderes &Grid"
constexpr int CMP_GRID_MULT = 24;   // 24..27: the other grid times 0.25, 0.5, 1, 2
const CmpGrid *cmp_gridtable();
// cmp_gridpreset: the preselected choice of a grid: the first table entry within 0.01 units of
// x and y, else CMP_GRID_OTHER; a grid lock mode deriving this grid gives its multiple entry.
int cmp_gridpreset(double x, double y, int isinput, int gridmode);
// The grid items of the grid dialog and the "Raster" page: the choices and values shown.
struct CmpGridForm {
  int inchoice, bgchoice;  // 0..27
  double inx, iny, bgx, bgy;
  int indisp, bglines;
};
struct CmpGridItems {
  int inchoice, inx, iny, indisp, bgchoice, bgx, bgy, bglines;  // item indexes
};
// cmp_gridform: the form of the current grids.
CmpGridForm cmp_gridform();
// cmp_gridprepare: before a showing: a grid whose choice is a multiple takes the other grid
// times its factor (the background grid first).
void cmp_gridprepare(CmpGridForm *f);
// cmp_gridadd: the items of both grids from (x, y): a choice list each (entries ending the
// dialog with inaction / bgaction; the multiples left out while the other grid's choice is a
// multiple), the X and Y fields enabled only for "Anderes &Grid", "Anzeige" and "Linien"
// disabled for "&Kein Grid". 0, or -1 when memory ran out.
int cmp_gridadd(const CmpGridForm &f, double x, double y, int inaction, int bgaction,
                CmpGridItems *it);
// cmp_gridread: the form from a run's items; a table choice sets both values of its grid.
void cmp_gridread(const CmpGridItems &it, const VisDialItem *items, CmpGridForm *f);
// cmp_gridcheck: "Ungueltiges Eingaberaster!" (-1) or "Ungueltiges Hintergrundraster!" (-2)
// for "Anderes &Grid" with a value of at most 1e-20; else 0.
int cmp_gridcheck(const CmpGridForm &f);
// cmp_gridstore: the grid lock mode from the choices (background multiples 16..64 first, then
// input 1..4, else 0), both grids, the display flags (lines switched on turn a colour 15 of
// layer -8 into 8), the lock mode applied.
void cmp_gridstore(const CmpGridForm &f);
// cmp_setsolderview: the solder side view; when it changes, the scroll bars about the view
// centre and the full redraw flag.
void cmp_setsolderview(int view);
// cmp_griddialog: 5000, "Anzeigeeinstellungen" (key 1000). 0 stored, -1 cancelled.
int cmp_griddialog();
// cmp_viewcmdswire: 104, 105, 106, 9050, 111, 5000.
void cmp_viewcmdswire();

// ---- Tabbed settings dialog (cmp_setall.cpp) -------------------------------------------------

// cmp_setdialog: 5004: every setting on seven pages; the CAM origin, rotation and mirroring
// previewed while open and restored by Cancel. 0 stored, the dialog's negative result after
// Cancel, -1 when memory ran out.
int cmp_setdialog();
// cmp_framerefresh: the main window frame rebuilt, the view transform and a redraw.
void cmp_framerefresh();
