// The view commands of artscope: fit to the data (101), previous view (102), zoom out (103),
// zoom window (104), new centre with the jump popup 117 (105), zoom factor (9054), the grid choices
// (9050, 9051 and from 106), the grid and angle lock (106), colour assignment (109), drawing mode
// (110), width display limit (111).
//
// The view itself (scale, centre, workspace box, grids, snapping and angle locks) is the layout
// display's (led_st(), vis_snap); the settings' copies (cvw_set) follow after every command.
#pragma once

// cvw_viewwire: the view commands wired into the command table.
void cvw_viewwire();
// cvw_databox: the data box from 5 mm around the origin widened by every polyline point and
// flash of the draw records 9..999 and every hole and rout path point (5 mm margins); stored as
// the model's bounds.
void cvw_databox();
// cvw_fitview (101): the data box fitted to 0.95 of the work area and centred; the workspace
// limits set to it.
void cvw_fitview();
// cvw_gridmenu: the grid choice (popup 105, its mm page 125) for *x, *y (internal units) with
// title: a grid entry sets both, "&Kein Grid" both 0, "Anderes &Grid" asks both lengths. 0
// changed, -1 no change ("Keine &Aenderung", cancel).
int cvw_gridmenu(const char *title, double *x, double *y);
// cvw_viewdialog (5000): the display settings dialog "Anzeigeeinstellungen" (grids with their
// choices, "Linien", coordinate display unit, width display limit, colour assignment, drawing
// mode; "Defaults Speichern" also asks to store them under "cvviewset"); on OK the view is
// redrawn and "Parameter gesetzt." shown. Nothing without dialogs (a queued answer); 0, or -1
// after "Zu wenig Speicherplatz!".
int cvw_viewdialog();
// cvw_viewsync: the settings take the display's view fields (grids, locks, width limit).
void cvw_viewsync();
