// Element info and query texts of the layout editor: the info text under the pointer (tooltip of
// the work area and pointer text while the info display is on or Ctrl is held), the element
// query with its 13 fields and summary line, the query menus 201 to 206 and the pointer
// coordinates of the status panel (menu 51).
//
// Texts are UTF-8 bytes, formatted bounded: the info text needs a buffer of at least
// LED_INFOMIN bytes, every query field holds at most LED_QFIELDMAX bytes, the summary at most
// LED_QSUMMAX. Lengths are shown in mm (internal units x 0.02645833333333333), drill diameters
// as radius x 0.05291666666666666 mm, text sizes as size x 2.54 mm, heights (metres) x 1000 mm,
// angles in degrees; numbers with at most 5 decimals, trailing zeros removed.
//
// While a pick runs (led_pickbusy) led_infotext answers -1 with an empty text, so the move and
// hover callbacks never start a nested pick.
#pragma once

#include <string>

#include "geo_point.h"
#include "ldm_types.h"

constexpr int LED_INFOMIN = 580;    // smallest info text buffer (bytes)
constexpr int LED_QFIELDS = 13;     // query fields 0..12
constexpr int LED_QFIELDMAX = 200;  // bytes per query field
constexpr int LED_QSUMMAX = 500;    // bytes of the query summary

// Query state: the fields, the state (0 none, 1 fixed, 2 protected, 3 both) and the summary.
struct LedQuery {
  std::string field[LED_QFIELDS];
  int state = 0;
  std::string summary;
};
LedQuery &led_query();

// led_infotext: the info text at (x, y) into out (size bytes, terminated). flags bit 0
// connections only (power and fill areas instead of all polygons, no texts), bit 1 one piece per
// line. 0 with a text; -1 with an empty text when nothing was found, size < LED_INFOMIN, a pick
// runs, or memory ran out ("Zu wenig Speicherplatz!").
int led_infotext(char *out, int size, double x, double y, int flags);
// led_statuscb: hover callback of the work area: the info text one piece per line when bit 1 of
// the interaction display flags is clear and event is 0x20000, else an empty text. Returns 0.
int led_statuscb(char *out, int size, double x, double y, int event);
// led_showinfo: the pointer text becomes the info text at (x, y): 0; or it is removed: -1.
int led_showinfo(double x, double y, int flags);
// led_statuscoords: pointer-move callback: "X : %10.4fmm" / "Y : %10.4fmm" (inch: '"') relative
// to the element origin in lines 0 and 1 of menu 51, and the info pointer text while the info
// display is on or Ctrl is held. inside 0 removes the pointer text.
void led_statuscoords(double x, double y, int inside);
// led_querytext: fills the query fields for the element at (x, y) and shows the summary; the
// query menu number (201 part pin, 202 trace or via, 203 text, 204 area, 205 drill hole, 206
// pad), -1 when nothing was chosen or memory ran out.
int led_querytext(double x, double y);
// led_elemquery: writes the header and fields into the lines of query menu 201..206 (others:
// nothing).
void led_elemquery(int menu);
// Callbacks of the keepout height scan of led_querytext.
int led_keepoutheightcb(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                        int *level);
int led_doclayercb(int layer);

// led_alignword: the alignment word of mode flags & 0xE00 ("linksbuendig", ...).
const char *led_alignword(int mode);
