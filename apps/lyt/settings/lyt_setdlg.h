// The global settings dialog "Parametereinstellungen" (command 5006): the frame (tab control,
// the row under the tabs, the dialog loop with its action codes, the checks on OK, the storing
// order) and the state the frame shares with the modules that build the tab pages.
//
// Tabs, in this order (index = page): 0 "Allgemein", 1 "DRC", 2 "Mincon", 3 "Baute&ile",
// 4 "Bahnen", 5 "Fuellen", 6 "Texte", 7 "Ansicht/Edit", 8 "Raster", 9 "Gruppe", 10 "CAM".
// Pages 0..4 are built by lyt_setdlg.cpp / lyt_settabs1.cpp, pages 5..10 by lyt_settabs2.cpp
// (lyt_settabs2.h). The frame adds the tab control with its tab rows, then for every page the
// page's items and a VIS_DK_PAGE item after it (ival 0 between pages, 1 after the last), then
// the row under the tabs.
#pragma once

#include <string>

constexpr int LYT_SET_DLG = 1004;  // dialog number (remembered position)
constexpr int LYT_SET_TABS = 11;   // tab pages

// State of one run of the dialog, shared by the frame and the page modules.
struct LytSetDlg {
  int unit = 0;               // unit code of the length fields: 0 mm, 2 mil
  int redraw = 0;             // a redraw is owed (set by actions, checks and storing steps)
  int viewchanged = 0;        // the view-changed flag of the display is to be set
  double drcopen[3] = {};     // the element's three design rule distances at opening
  int outlinelayer = -16384;  // the outline layer being edited (-16384 none)
  int toolbaropen = -1;       // tool bar position ("tb_attach") at opening
  std::string fontfile;       // "lyt.fnt" as found (VUX_FONTLIB), for the font "Browse"
  std::string fontalt;        // the same name in the alternative configuration directory
};

// led_settings: command 5006. Results as the frame's description: the status message's result
// after OK or "Defaults Speichern", after Cancel the redraw's result when one is owed else the
// dialog's negative result, after the left or right "Netz" button the result of
// led_airlinevis, -1 after "Zu wenig Speicherplatz!" or a refused dialog.
int led_settings();

// The tab shown last (process state; the dialog opens on it).
int &lyt_settab();

// lyt_setdlgwire: command 5006 in the command table.
void lyt_setdlgwire();
