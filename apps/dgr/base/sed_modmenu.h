// The commands of menu 10 ("Di&verse") and the shell-level commands that leave dgr: the undo and
// redo popup (0), the return to the main shell (1001, 9021), the element report (1002), the
// backannotation of a chosen layout netlist (1004) and the module switches (9007..9014, 9020,
// 9041); and the sheet size choice of a new element.
#pragma once

#include <string>
#include <vector>

// sed_undopopup: popup 100 ("&Undo", "&Redo", "%&Ende") shown again after every step with the
// same entry preselected; a step beyond the levels shows "Keine weiteren Undo-Aktionen
// verfuegbar!" or "Keine weiteren Redo-Aktionen verfuegbar!" and ends. 0, -1 refused.
int sed_undopopup();
// sed_tomainmenu: saves a changed element (asked "%s '%s' nicht gesichert! Speichern nach '%s'
// (J/N/A) ? " when the save confirmation is set: N goes on unsaved, A stays), then returns to
// the main shell. -1 when dgr stays (cancel, failed save, the shell not startable).
int sed_tomainmenu();
// sed_reportlines: the report of the loaded element: its information lines (file, type and
// name, packager run, name update, a pending backannotation, sheets changed since the packager
// run) and the four count lines. 0, or -1 without an element.
int sed_reportlines(std::vector<std::string> *info, std::vector<std::string> *counts);
// sed_report: the report in the dialog "Planreport" (size remembered under key 1005), or, where
// no dialog can be shown, in the text window (a row left empty before the counts; then the wait
// for the space key and the redraw). 0, -1 refused.
int sed_report();
// sed_backannocmd: asks a design file and a layout netlist (class 200) of it and runs the
// backannotation: "Es wurden keine Fehler festgestellt." or, for a run that changed nothing,
// "Abbruch ohne Veraenderung der Datenbank."; then the wait for the space key. 0, or -1.
int sed_backannocmd();
// sed_modswitch: leaves dgr for the module of the command id (9007 partmap "*runpack*", 9008
// "*runpacks*" with the plan's name, 9009 "*runpackg*", 9041 "*runpackc*", 9010 lyt
// "*runlyt*", 9012 routix "*runcr*", 9013 cam "*runcam*", 9014 artscope "*rungb*", 9020
// vuxsetup "*runvs*") after the save as sed_tomainmenu does. The arguments after the token:
// "%pdir%", then the strings for the next module up to the first empty one, else the design
// file (and for 9008 a loaded plan's name). Every return without a switch empties the strings.
// -1 when dgr stays.
int sed_modswitch(int id);

// sed_asksheetsize: the size of a new element from popup 127 ("Blattgroesse selektieren!"):
// A0..A4, Letter and Tabloid upright and landscape with the origin at the lower left, or
// "%A&nderes Format" in a dialog (width, height in mm; origin "links unten" 0 or "mittig" 1) or
// on the message line (width and height, origin at the lower left). Internal units. 0, or -1
// when cancelled.
int sed_asksheetsize(double *width, double *height, int *origin);
