// routix's single-value router parameter commands of the router options, control and strategy
// menus: the integer prompts of engine parameters (rtp_askintpar), the popup commands of one
// engine parameter (popups 202 to 218), the signal layer count (popup 200) and the distance
// prompts. Values that the layout keeps go to the router control's settings (rte_lp()); those
// that the loaded router data depend on set the reload mark (rtp_paramchanged).
#pragma once

// rtp_askintpar: asks engine integer parameter n with "%s : %d (%d..%d) ? " (label, current
// value, minimum, maximum) and sets it; parameter 2 also in the settings. An empty answer or a
// cancel changes nothing; an answer that is no number of at most four digits or lies outside
// the range gives "Ungueltiger numerischer Wert!". 0, or -1 after a message.
int rtp_askintpar(int n, const char *label);
// rtp_popupparcmd: the popup command of command id (505, 507..510, 515, 601, 602, 606..611,
// 700, 714): the engine's current value preselected, the choice set (reload mark first for the
// commands that set it; the half grid passes choice + 1; on-grid also parameter 24). 0, or -1
// when the id has no popup parameter or after the router error message.
int rtp_popupparcmd(int id);
// rtp_layercountcmd (500): popup 200; the chosen count 2..16 makes the default layer table.
int rtp_layercountcmd();
// rtp_distcmd: the distance prompt of command id 511..514 (pin-via distance only in a gridless
// routing grid mode); the value stored, reload mark set, handed to the engine. 0 or -1.
int rtp_distcmd(int id);
// rtp_gridcmd (501): popup 201; a standard code takes its grid, codes -1 and -2 ask the grid
// ("Neues Routing-Raster (%smm) ? ") and hand it to the engine; width and clearance take the
// code's defaults; reload mark set. 0, or -1 after the router error message.
int rtp_gridcmd();
// rtp_clearancecmd (503), rtp_widthcmd (504): the standard clearance or trace width by a length
// prompt: above 1e-20 and below the routing grid, else "Ungueltiger numerischer Wert!"; stored
// with the reload mark, an error message when it and its partner exceed the grid. 0 or -1.
int rtp_clearancecmd();
int rtp_widthcmd();
// rtp_griddefaults: the standard width and clearance of a grid code (half the grid for the
// codes -1 and -2 and any other).
void rtp_griddefaults(int code, double grid, double *width, double *clearance);

// rtp_layerassigncmd (506): the layout layers 1..16 with their directions in the side list;
// "Zu modifizierende Lage ? " (1..100) and "Neuer Typ der Lage (S/H/V/A/-) ? " set a layer's
// direction or leave it unused (at most 16 used; a change of use while the engine holds the
// layout sets the reload mark) until an empty, cancelled or invalid answer; then the used layers
// are numbered as router layers in ascending order and told to the engine (fewer than two:
// the default two layers and "Es sind zu wenige Signallagen definiert!"). 0.
int rtp_layerassigncmd();

// rtp_popup: the answer of popup menu with entry def preselected, asked again while a program
// bound to a menu entry ran meanwhile.
int rtp_popup(int menu, int def);

// rtp_paramswire: wires the commands above into the command table.
void rtp_paramswire();
