// Display settings of the layout editor: the dialog "Anzeigeeinstellungen" (command 5005, dialog
// number 1000), which edits the grids (lyt_grid.h) and most display switches in one place, and
// the commands that set the input grid (9050) or the background grid (9051) alone. The
// dispatcher accepts 5005 at any command nesting depth, so it may run inside an interactive
// input.
//
// The dialog ends as every settings dialog does (lyt_dispsw.h): "Defaults Speichern" hands the
// set name "lytviewset" to the User Language program iniedit, and a stored dialog reports
// "Parameter gesetzt.".
//
// Results: 0 done (also cancelled or nothing changed), -1 when memory ran out ("Zu wenig
// Speicherplatz!" shown).
#pragma once

#include "led_params.h"

// Dialog number and action codes of "Anzeigeeinstellungen".
constexpr int LYT_DISP_DIALOG = 1000;
enum {
  LYT_DISP_ACTINPUT = 1,     // an entry of the input grid drop-down
  LYT_DISP_ACTBACK = 2,      // an entry of the background grid drop-down
  LYT_DISP_ACTUNIT = 3,      // the unit radio "&mm" / "&Inch"
  LYT_DISP_ACTANGLE = 4,     // "Winkel freigeben"
  LYT_DISP_ACTDEFAULTS = 5,  // "Defaults Speichern"
};

// led_griddialog: command 5005. Without dialog boxes (vis_dialclr refuses) nothing happens.
int led_griddialog();
// led_inpgriddialog (command 9050) and led_backgrid (9051) are the front end's (led_params.h).

// lyt_dispsetwire: wires 5005, 9050 and 9051 into the dispatcher's table.
void lyt_dispsetwire();
