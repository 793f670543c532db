// View commands of the layout editor: redraw, zoom back, zoom out, zoom to a window or a
// rectangle, zoom by a typed factor, centring on a point or on a placed part, the element query,
// the preferred layer, the pick mode and the grid/angle popup.
//
// Coordinates are internal units of 1/960 inch; a scale is pixels per internal unit at the work
// area (led_st().zoom, the window library's vis_view.zoom). Every zoom copies the view snapshot
// (led_viewstate(), set only by the zoom to a rectangle and the start-up zoom to a part) into the
// previous view first; "Zoom a&lt" swaps the current view with the previous one.
//
// Without a loaded element the zoom and centring commands, the part search and the element query
// show led_msgbadlevel and change nothing; the redraw, the preferred layer, the pick mode and the
// grid/angle popup also work without one.
#pragma once

#include "led_zoom.h"

// The zoom levels and limits are the front end's (led_zoom.h).
inline constexpr const auto &LYT_ZOOMLEVELS = LED_ZOOMLEVELS;
constexpr double LYT_ZOOMWINMIN = LED_ZOOMWINMIN;
constexpr double LYT_ZOOMFACTORMIN = LED_ZOOMFACTORMIN;

// Popups of the commands.
constexpr int LYT_POP_GRIDANGLE = 120;  // entries 0..5 switches, 6 input grid, 7 background grid
constexpr int LYT_POP_PICKMODE = 157;   // entries 0..2 the pick modes
constexpr int LYT_MENU_QUERY = 200;     // "Kein Element"; 201..206 the element query lists

// Message slots (keys VC*).
enum LytViewMsgId {
  LYT_VC_M_FIRST,   // VCFIRST "Bitte erste Ecke platzieren!"
  LYT_VC_M_SECOND,  // VCSECOND "Bitte zweite Ecke platzieren!"
  LYT_VC_M_CORNER,  // VCCORNER "Bitte Fensterecke platzieren!"
  LYT_VC_M_BADWIN,  // VCBADWIN "Ungueltiges Fenster!"
  LYT_VC_M_NOPART,  // VCNOPART "Es ist kein Bauteil '%s' platziert!"
  LYT_VC_M_QUERY,   // VCQUERY "Element(e) zur Abfrage selektieren!"
  LYT_VC_M_COUNT
};
// lyt_viewmsg: the text of a slot ("" outside the slots).
const char *lyt_viewmsg(int id);

// led_cmdredraw (100), led_zoomprev (102), led_zoomout (103), led_zoomrect and led_zoomfactor
// (9054) are the front end's (led_zoom.h).
// led_zoomwindow (104) is the front end's too.
// led_windowcentre: 105. A point of the point input (without band) becomes the view centre; its
// popup 103 offers the crosshair, jumps and the origin; "%&Abbruch" and cancel stop. The scale
// stays.
void led_windowcentre();
// led_findpart: 111, layouts and parts only. A part name (placed-part choice) centres the view
// on the part's position: "Ungueltiger Name!" when it has no placement record, "Es ist kein
// Bauteil '%s' platziert!" when none is placed; an empty answer or cancel stops silently.
void led_findpart();
// led_queryelem: 112. Points picked one after the other show the element's query list in the
// side menu area (lyt_querymenu) until the input ends; then the list is closed and the message
// line cleared.
void led_queryelem();
// lyt_querymenu: fills and shows the query list menu of the element at the crosshair: 201..206,
// or LYT_MENU_QUERY ("Kein Element") when nothing was chosen there. The menu shown.
int lyt_querymenu();
// led_preflayer: 107. Popup 118 with the preferred layer (led_st().picklayer in/out); pick mode
// "&Elementauswahl" (1) falls back to "&Vorzugslage" (0); the colour table named by the layer's
// settings key is loaded ("Farbpalette '%s' geladen.", redraw); a missing table makes the layer
// visible (colour 2, redraw) and runs the "_zoom" event program; other database errors shown.
void led_preflayer();
// led_pickmodemenu: 113. Popup 157 with the current pick mode; a different mode 0..2 is taken
// and the "_zoom" event program runs.
void led_pickmodemenu();
// led_gridanglemenu: 106. Popup 120 with lyt_gridangleentry() preselected. Entries 0..5 set grid
// release (vis_snap.off), angle release (led_st().anglefree) and the octagonal mode as the table
// below, run the "_zoom" event program and end; 6 and 7 run the input and the background grid
// dialog (ids 9050, 9051 of the command table) and show the popup again; others end.
//   entry            0  1  2  3  4  5
//   grid released    0  0  1  1  0  1
//   angle released   0  1  0  1  0  0
//   octagonal        0  0  0  0  on on
// "on" keeps a non-zero octagonal mode (traces, areas or both) and makes 0 the traces mode 1.
void led_gridanglemenu();
// lyt_gridangleentry: the entry of popup 120 that matches the switches: octagonal mode on: 5
// with the grid released, else 4; otherwise angle released + 2 x grid released.
int lyt_gridangleentry();

// lyt_viewcmdwire: wires ids 100, 102..107, 111..113 and 9054 into the dispatcher's table and
// led_zoomrect into the display library's shell operations.
void lyt_viewcmdwire();
