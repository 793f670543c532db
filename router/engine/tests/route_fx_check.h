// An independent check of the copper a host received from the router (GEOS, C API): from the
// board description and the host's recorded path and via calls it builds the pads, traces and
// vias of every layer and reports copper of two nets nearer than their clearance (less 0.01
// caller units), copper outside the outline or within its edge distance, copper in keep-outs,
// and per net the islands left (joined by overlap, by vias and drilled pads across the layers,
// and by a supply plane for the drilled pads and vias of its net). Without GEOS
// (VUX_HAVE_GEOS unset) nothing is measured and the result says so.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "route_fx_board.h"

struct FxCheck {
  bool measured = false;                // GEOS was there
  std::vector<std::string> faults;      // one line per fault found
  int pins = 0, islands = 0, nets = 0;  // over the nets of two pins or more
  int joined = 0;                       // sum over those nets of pins - islands
  double completion = 0;                // joined / sum of (pins - 1)
  std::map<int, int> netislands;        // per net of two pins or more: the islands left
};

// rt_padshape: the corners of a pad stack's shape (square, octagon or rectangle; see FxPadStack)
// centred at (x, y) and turned by the angle (radians), caller units.
std::vector<std::pair<double, double>> rt_padshape(const FxPadStack &p, double x, double y,
                                                   double angle);
// rt_fxcheck: the check of the host's calls (as recorded by the fake host) on the board;
// edge is the outline's edge distance and clearance the nets' clearance, caller units.
FxCheck rt_fxcheck(const FxBoard &b, const std::vector<std::string> &calls, double edge,
                   double clearance);
