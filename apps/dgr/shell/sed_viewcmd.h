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
// sed_hilightcode: the net highlight code of a click into the colour chooser (the layout
// display's palette geometry, led_palettehit): a palette cell its colour 0..15; pattern cell i
// 0x10 | (f << 5) with f = 0, 1, 4 for cells 0..2 and 16 i - 45 from cell 3 on; a direct colour
// 0x8000 with its channels 2v + 1 (red, green, blue) in bits 24..27, 20..23 and 16..19, as the
// net drawing decodes it; anything else 0.
int sed_hilightcode(int kind, int value);
// sed_hilightchoose: the highlight code chooser of command 121 ("Highlightfarbe selektieren!"):
// the layout display's palette (pattern strip in colour 15, no marks), then a redraw. The code of
// the click (sed_hilightcode); 0 after "Kein Pickelement gefunden!" for a click that gives no
// code; -1 for the right button (message line cleared).
int sed_hilightchoose();
// sed_hilightnet: commands 110 (mode 0, highlight on and off) and 121 (mode 1, the code of a
// chooser click, sed_hilightchoose, asked first by the command): picks nets until cancelled, each
// time "Netz fuer Highlight/Dehighlight selektieren!" (after the first, "Netz '%s'. ..." with the
// previous net's name); mode 0 inverts the net's highlight with code 0, mode 1 keeps it and sets
// the code; a net switched off while highlight focus is on redraws. Plans only. 0, or -1 refused or
// not available.
int sed_hilightnet(int mode, int code);
// sed_zoomwindow: command 104: the front end's zoom window (corner or centre mode, the second
// corner with the rectangle band and the input grid released); "Ungueltiges Fenster!" for a
// window without extent.
int sed_zoomwindow();
// sed_pan: command 105: a point (or, through popup 101, the pointer, a relative or absolute jump
// from the element origin, or the origin) becomes the view centre; the current view becomes the
// previous one. "%&Abbruch" and cancel end. -1 without a loaded element.
int sed_pan();
// sed_cmdfindsym: command 109 (plans and symbols): a symbol name asked on the message line
// centres the view on that symbol's placement; "Symbol '%s' nicht gefunden!" when none is
// placed. An empty answer or a cancel ends silently.
int sed_cmdfindsym();
// sed_query: command 117 (plans, symbols, labels): "Element(e) zur Abfrage selektieren!"; each
// point waited for shows the query list menu of the element there (201..207), or menu 200
// ("Kein Element"); the info display follows integer 9 while waiting. At the end the list menu
// shown is closed and the message line cleared.
int sed_query();
// sed_colordialog: command 107: a display item chosen with the colour item popup gets the
// colours clicked in the palette bar drawn over the view (x 5..95 %, y 70..85 % of the visible
// area from the bottom left, 16 cells of colours 0..15 framed in colour 15) until the right
// button; a click beside the bar "Kein Pickelement gefunden!". Then the popup again; its cancel
// ends the command with a redraw.
int sed_colordialog();
// sed_queryshow: the query list menu of the element at (x, y) shown in the side menu area:
// 201..207, or 200 when nothing was hit or chosen. The menu shown.
int sed_queryshow(double x, double y);
// sed_viewwire: wires the commands above into the command table.
void sed_viewwire();
