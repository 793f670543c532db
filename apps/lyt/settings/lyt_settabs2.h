// Pages 5..10 of the global settings dialog "Parametereinstellungen" (lyt_setdlg.h): "Fuellen",
// "Texte", "Ansicht/Edit", "Raster", "Gruppe" and "CAM". The frame (lyt_setdlg.cpp) builds the
// tab control and calls these in its order: open, add per page, update before every showing,
// action for a code its own pages do not handle, check on OK, store per step of its storing
// order.
//
// The pages reuse the items of the smaller settings dialogs: "Fuellen" those of lyt_fillset.h,
// "Raster" lyt_grid.h, "Gruppe" lyt_groupset.h, "CAM" lyt_camset.h. The state of the pages for
// one run of the dialog lives in this module between lyt_set2open and the last store step (the
// dialog is modal and not entered twice).
#pragma once

#include "lyt_setdlg.h"

// Values of pages 5..10 from the settings, named global variables and the element; before
// any add. 0, or -1 when memory runs out.
int lyt_set2open(LytSetDlg &d);
// Adds the items of page tab (5..10) at the rows and columns of the tab pages' description
// (without the VIS_DK_PAGE that follows: the frame adds it). 0, or -1 when an item could not
// be added.
int lyt_set2add(LytSetDlg &d, int tab);
// The frame's updates 2 to 5 before every showing (grid enabling and coupled values and
// entries, corner radius enabling, corner radar label, preferred layer label), in place.
void lyt_set2update(LytSetDlg &d);
// Action codes of pages 5..10 (4, 5, 27, 28, 33 to 42): 1 handled (the frame shows the
// dialog again), 0 not one of these codes, -1 a failure that ends the command with
// "Zu wenig Speicherplatz!".
int lyt_set2action(LytSetDlg &d, int code);
// Checks on OK: which 0 runs checks 5 (input and background grid) and 6 (width display
// limit); which 1 runs check 4 (the font; the frame runs it LAST of all checks, so that a
// refused OK changes nothing; a loaded font sets d.redraw). The error text of the first
// failing check (the frame shows it in the error box and shows the dialog again), or null.
const char *lyt_set2check(LytSetDlg &d, int which);
// Storing step step (1..24 of the frame's storing order): stores the settings of pages
// 5..10 that belong to that step (steps with none of them return 0 at once), setting
// d.redraw / d.viewchanged where the order says. 0, or -1 when a named variable could not
// be set (the frame ends with "Zu wenig Speicherplatz!").
int lyt_set2store(LytSetDlg &d, int step);
