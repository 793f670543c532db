// Pages 0..4 of the global settings dialog "Parametereinstellungen" (lyt_setdlg.h):
// "Allgemein", "DRC", "Mincon", "Baute&ile" and "Bahnen". The frame (lyt_setdlg.cpp) calls
// these in the same order as those of pages 5..10 (lyt_settabs2.h): open, add per page, update
// before every showing, action, check on OK, store per step of its storing order.
//
// The state of the pages for one run of the dialog lives in this module between lyt_set1open
// and the last store step (the dialog is modal and not entered twice).
//
// Units: lengths in internal units of 1/960 inch, shown in the dialog's length unit; the DRC
// error text height is kept divided by 96; the default part angle in radians (offered as the
// four quarter turns); the rotation step angle ("rot_angle") in degrees.
#pragma once

#include "lyt_setdlg.h"

// Action codes the pages 0..4 carry (the frame handles 6, 7, 8, 20 and 25, 26 itself).
enum LytSet1Action {
  LYT_SET1_LIBDEFAULT = 1,  // "Default": the setup's default library
  LYT_SET1_LIBNONE = 2,     // "Keine": no library
  LYT_SET1_LIBBROWSE = 3,   // "Browse": a design file name
  LYT_SET1_NETSHOW = 7,     // left "Netz": the dialog ends, led_airlinevis(0)
  LYT_SET1_NETHIDE = 8,     // right "Netz": led_airlinevis(1)
  LYT_SET1_DISTCOPY = 19,   // "=>": the first distance into the other two
  LYT_SET1_PLACER = 29,     // "Autoplacement Parameter"
  LYT_SET1_ROUTEROPT = 30,  // "%&Optionen"
  LYT_SET1_ROUTERCTL = 31,  // "&Steuerung"
  LYT_SET1_ROUTERSTR = 32,  // "S&trategie"
  LYT_SET1_VIAS = 43,       // "%Definieren &Via(s)"
  LYT_SET1_TOPLAYER = 44,   // "%Obers&te Lage"
  LYT_SET1_POWER = 45,      // "&Versorgungslagen"
  LYT_SET1_BOUNDS = 46,     // "Workspace Rechteck setzen"
};

// The wide standard trace width ("Breit"), internal units; 1 mm at start. The narrow one is
// led_st().stdwidth.
double &lyt_widewidth();

// lyt_set1open: values of pages 0..4 from the settings, the element, its rules and the named
// variable "rot_angle" (90 degrees when it does not exist). Notes the element's three design
// rule distances in d.drcopen. 0.
int lyt_set1open(LytSetDlg &d);
// lyt_set1add: adds the items of page tab (0..4) without the VIS_DK_PAGE after it. 0, or -1
// when an item could not be added.
int lyt_set1add(LytSetDlg &d, int tab);
// lyt_set1update: the frame's update 1 before every showing: the airline labels "Sichtbar %d"
// and "Unsichtbar %d" with the counts of nets with and without visible airlines.
void lyt_set1update(LytSetDlg &d);
// lyt_set1action: action codes of pages 0..4 that keep the dialog open (1, 2, 3, 9 to 19, 21
// to 24, 29 to 32, 43 to 46): 1 handled (show again), 0 not one of these codes.
int lyt_set1action(LytSetDlg &d, int code);
// lyt_set1check: checks 1 to 3 on OK (autosave interval, the three distances, the two standard
// trace widths): the error text of the first failing one, or null.
const char *lyt_set1check(LytSetDlg &d);
// lyt_set1store: storing step step (1..24) of the settings of pages 0..4; sets d.redraw where
// the order says. 0, or -1 after "Zu wenig Speicherplatz!" (a rule assignment, "rot_angle" or
// the airline recomputation failed). Step 22 stores a changed area mirroring of a layout
// (saving the element state into the undo step) and sets d.redraw; the frame redraws after it.
int lyt_set1store(LytSetDlg &d, int step);
