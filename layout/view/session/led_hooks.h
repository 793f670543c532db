// User Language host hooks of the layout editor: what the general system functions need of the
// editor (grids, colours, text screen, units, workspace, saving). The system functions own every
// argument check; a hook only acts. The editor program enters these functions into the
// interpreter's host table at start; the signatures fit its slots.
//
// Units: User Language works in metres; the hooks convert with LED_UNITS_PER_METRE internal
// units (1/960 inch) per metre and LED_METRES_PER_UNIT metres per unit.
//
// Grid coupling word (led_st().gridmode): bits 0-3 = how the input grid follows a new
// background grid, bits 4-7 = how the background grid follows a new input grid; code 1, 2, 3, 4
// = 0.25, 0.5, 1, 2 times the other grid, any other code: no coupling.
#pragma once

constexpr double LED_UNITS_PER_METRE = 37795.27559055118;
constexpr double LED_METRES_PER_UNIT = 2.6458333333333334e-05;

// led_rebuildmenus: status panel, menu bar, popups and status callbacks built again (the shell
// operation menubar).
void led_rebuildmenus();
// led_metrestounits: (x, y) metres -> (*ux, *uy) internal units.
void led_metrestounits(double x, double y, double *ux, double *uy);
// led_opentextscreen: the text screen flag set, display state 2 (text screen) and the text
// window cleared. The flag stays until the next full redraw.
void led_opentextscreen();
// led_textout: opens the text screen when it is not shown, then writes text.
void led_textout(const char *text);

// led_setcolorpat: colour and display pattern of a layer from one value: c = value (value >= 0)
// or ~value (value < 0, the layer is hidden: its colour stored as the one's complement);
// colour = bits 0-19 of c; pattern mode m = bits 20-21 gives the style: 0 -> 1 (solid),
// 1 -> 0 (outline), 2 -> 2, 3 -> 3 + 16 x n with n = bits 24-28. 0, or -1 when a setter failed.
int led_setcolorpat(int layer, int value);

// led_intpar9get / led_intpar9set: the scan filter flag of the element scanner (User Language
// integer parameter 9).
int led_intpar9get();
void led_intpar9set(int flag);

// Grids in metres. led_setbackgrid: the background grid; the input grid follows by bits 0-3 of
// the coupling word, else bits 4-7 are cleared; the view is marked for a redraw; the result is
// the low four bits minus 1. led_setinpgrid: the input grid; the background grid follows by bits
// 4-7, else bits 0-3 are cleared; the view is marked for a redraw.
void led_getbackgrid(double *x, double *y);
void led_getinpgrid(double *x, double *y);
int led_getgridmode();
int led_setbackgrid(double x, double y);
void led_setinpgrid(double x, double y);

// User Language double parameters 3 (rubber band width), 4 and 5 (direction x and y of rubber
// band mode -17), in metres; the setters answer 0.
double led_dblpar3get();
int led_dblpar3set(double value);
double led_dblpar4get();
int led_dblpar4set(double value);
double led_dblpar5get();
int led_dblpar5set(double value);

// led_loadfont: loads the vector font of that name; the result of ldm_loadfont.
int led_loadfont(const char *name);

// led_storeddiffers: 1 when the stored element (cls, name) of file carries a date other than the
// loaded element's; 0 when it has none or the same; -1 with ddb_error when the file or the
// element cannot be opened.
int led_storeddiffers(const char *file, int cls, const char *name);
// led_storeddate: the same against the date own (second, minute, hour, day, month, year) of
// another editor's loaded element.
int led_storeddate(const char *file, int cls, const char *name, const int own[6]);
// led_savecompanions: what a layout save as (file, name) stores besides the element: the
// parameter set (led_st().paramtable), the colour table with the element (colour table mode 1),
// the assignment list (class 201) copied when the layout is saved under another name in its own
// file, the router parameters. 0, or -1 with ddb_error.
int led_savecompanions(const char *file, const char *name);

// led_savechange: the save of the loaded element as (file, name): ldm_saveelem, then
// companions(file, name) when given (what the program stores beside the element), as one change
// of the file (ddb_txbegin): when either fails, or the file layer refuses the file before its
// first change, nothing of it is written and the element's modified state and pending
// backannotation stay as they were. 0, or -1 with ddb_error.
int led_savechange(const char *file, const char *name,
                   int (*companions)(const char *file, const char *name));

// led_ulsaveelem: saves the loaded element as (file, name) for a User Language program.
//   -1 with ddb error 7 while a command runs (nesting above 0), -1 with ddb error 1 after a lack
//   of memory (vis_outofmem); then the post-command update. For the loaded element's own file
//   and name: a read-only file gives "%s '%s' ist nur zum Lesen geoeffnet!" and 0 without
//   saving; a stored date that differs from the loaded element's asks "WARNUNG: %s '%s' in '%s'
//   %s" / "wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?", any answer but J: 0
//   without saving. Then file and name become the save target, "_save" runs (nesting lowered by
//   one around it), ldm_saveelem with, as one change (led_savechange), for a layout the parameter
//   set (led_st().paramtable), the colour table with the element (colour table mode 1), the
//   assignment list (class 201, when there is one) copied to a new name in the same file and the
//   router parameters; "_savd" runs. 0; -1 after the database error message when opening, saving or
//   a companion failed.
int led_ulsaveelem(const char *file, const char *name);
// led_postprocess: the post-command update and its result when no command runs (nesting 0 or
// less); else -1.
int led_postprocess();

// Workspace lower left and upper right, element origin, in metres.
double led_wslx();
double led_wsly();
double led_wsux();
double led_wsuy();
double led_wsnx();
double led_wsny();

double led_unitspermetre();  // LED_UNITS_PER_METRE
double led_metreperunit();   // LED_METRES_PER_UNIT

// led_ulmaychange: 0 when a User Language program may change the element: no command runs
// (nesting below 1) or exactly one runs and it is a view command (id 100..199); else -1.
int led_ulmaychange();
