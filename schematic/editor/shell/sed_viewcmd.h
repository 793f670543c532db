// View commands of dgr that the shell carries: the display setting popups, the pick mode, the
// grid and angle locks, the highlight reset and focus, and the zoom to a symbol of the command
// line. They change the view and the settings, never the element.
//
// Popup loops ask again when the menu input answers 9001 (a key-bound program ran meanwhile).
#pragma once

// sed_settingpopup: commands 113, 115, 116, 118, 119 and 120: the setting's popup (133, 138,
// 139, 140, 144, 146) with its value preselected; an answer inside the range (0..1, the edit
// direction 0..3) is stored, and pick point display, line plot preview and error display then
// redraw. Other answers leave the setting. 0, or -1 for another id.
int sed_settingpopup(int id);
// sed_pickmode: command 114: popup 135; answers 0 and 1 set the pick mode (integer 5), a change
// runs the "_zoom" event program.
int sed_pickmode();
// sed_gridlock: command 106: popup 106 with (angle free ? 1 : 0) + (grid free ? 2 : 0)
// preselected; 0..3 set (grid free, angle free) to (0,0), (0,1), (1,0), (1,1) and run "_zoom";
// 4 the input grid command and 5 the background grid command, then the popup again.
int sed_gridlock();
// sed_hilightreset: command 111 (plans): the named net highlight list emptied, every net's
// highlight and code cleared and marked for redraw, highlight focus off, redraw.
int sed_hilightreset();
// sed_hilightfocus: command 112 (plans): highlight focus toggled, redraw.
int sed_hilightfocus();
// sed_findsym: zooms to the placed symbol name so that its box fills half of the work area in
// its tighter direction (the current view becomes the previous one); "Symbol '%s' nicht
// gefunden!" and -1 when the plan has no such symbol.
int sed_findsym(const char *name);
// sed_viewwire: wires the commands above into the command table.
void sed_viewwire();
