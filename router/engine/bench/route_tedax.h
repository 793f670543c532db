// The benchmark's bridge to route-rnd, the open-source autorouter: a generated board written as
// route-rnd's input (a tEDAx route request) and route-rnd's answer (a tEDAx route result) read
// back as host calls for the independent copper checker. Benchmark only, no feature of the suite.
//
// Route request (tEDAx v1, plain text, one statement a line, millimetres):
//   begin polyline v1 NAME / v X Y ... / end polyline      a closed polygon
//   begin stackup v1 stk / layer NAME LOCATION TYPE ... / end stackup
//                                                          LOCATION top, inner, bottom or all;
//                                                          TYPE copper or boundary
//   begin layernet v1 LAYER ... end layernet              the objects of a layer:
//     poly ID NET FLAGS POLYLINE OX OY                     polygon moved by (OX, OY)
//     line ID NET FLAGS X1 Y1 X2 Y2 WIDTH CLEARANCE        round-capped trace
//                                                          NET "-": no net (keep-out);
//                                                          FLAGS "t": a terminal to connect
//   begin route_req v1 - / stackup stk / route_all / conf KEY VALUE ... / end route_req
// Pins are terminals named "p<key>" on every layer their pad has; nets "n<number>"; keep-outs
// polygons without net; the outline (less the edge distance) a polygon on the boundary layer.
// Supply nets (joined by planes, which route-rnd does not know) are written as obstacles.
//
// Route result: "tEDAx v1", "begin route_res v1 NAME", statements, "end route_res":
//   add LAYER line ID NET X1 Y1 X2 Y2 WIDTH CLEARANCE
//   add LAYER arc ID NET CX CY R START DELTA WIDTH CLEARANCE   angles in degrees
//   add - via ID NET X Y DIAMETER CLEARANCE
// other statements (log, confkey) are skipped. ID and NET may be "-".
#pragma once

#include <string>
#include <vector>

#include "route_fx_board.h"

// The settings route-rnd is given, caller units (the layout editor's, 1/960 inch).
struct TedaxSettings {
  double wire_thick, wire_clr, via_dia, via_clr;
  double edge;  // the outline's edge distance: the boundary written is shrunk by it
};
// tdx_settings: the settings from the board's width, clearance and standard via.
TedaxSettings tdx_settings(const FxBoard &b, double edge);
// tdx_request: the board as a route request for route-rnd.
std::string tdx_request(const FxBoard &b, const TedaxSettings &s);

struct TedaxWire {
  int layer;  // copper layer index, 0 top
  double x1, y1, x2, y2, width;
};
struct TedaxVia {
  double x, y, dia;
  std::string net;  // "-" when route-rnd named none
};
struct TedaxResult {
  std::vector<TedaxWire> wires;  // arcs as chords of at most 10 degrees
  std::vector<TedaxVia> vias;
  std::string error;  // empty when the text was a route result
};
// tdx_result: route-rnd's route result read from text (caller units, layers by the names
// tdx_request gave them, of a board of the given copper layers). Any text is safe.
TedaxResult tdx_result(const std::string &text, int layers);

// tdx_calls: the result as the host calls the engine would make (pathbegin, pathpoint, pathend,
// drawvia), for rt_fxcheck on the board tdx_checkboard gives. route-rnd names no net of a wire:
// each wire takes the net of the pad, via or wire its ends touch (wires touching no pad get a
// net of their own). A via is a round disc of its diameter on every layer plus, for the joins
// across layers, the pad stack tdx_checkboard adds (an octagon inside the disc).
std::vector<std::string> tdx_calls(const FxBoard &b, const TedaxResult &r, int *vias,
                                   double *length);
// tdx_checkboard: the board with the via pad stack tdx_calls refers to.
FxBoard tdx_checkboard(const FxBoard &b, const TedaxResult &r);
