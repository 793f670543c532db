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

// The shape of the copper paths of the host's calls (no GEOS needed): per path its points with
// zero-length steps (0.01 caller units or less) left out.
//   spike: a point where the path turns back by more than a right angle (the inner angle of the
//          two segments below 87 degrees, cosine above 0.05: an acid trap on etching, or an
//          out-and-back step)
//   jog:   a segment shorter than the path's width between two parallel runs going on in the
//          same direction and offset sideways (a step a straight run may avoid)
struct FxShape {
  int paths = 0, segments = 0;
  int shortsegs = 0;                 // segments shorter than their path's width
  int spikes = 0, jogs = 0;          // as above
  int empty = 0;                     // copper paths without length (no two points 0.01 apart)
  std::vector<std::string> where;    // the first spikes found, for messages
  std::vector<std::string> emptyat;  // the first paths without length, for messages
  std::vector<double> layerlen;      // copper length per layer, caller units
  std::map<int, double> netlen;      // copper length per net, caller units
  int vias = 0;
};

// rt_fxshape: the shape of the copper paths (layer 0 or above) and the vias of the calls.
FxShape rt_fxshape(const std::vector<std::string> &calls);
// rt_spantree: the length of the shortest tree joining the points (Euclidean), caller units.
double rt_spantree(const std::vector<std::pair<double, double>> &pts);

// rt_padshape: the corners of a pad stack's shape (square, octagon or rectangle; see FxPadStack)
// centred at (x, y) and turned by the angle (radians), caller units.
std::vector<std::pair<double, double>> rt_padshape(const FxPadStack &p, double x, double y,
                                                   double angle);
// rt_fxcheck: the check of the host's calls (as recorded by the fake host) on the board;
// edge is the outline's edge distance and clearance the nets' clearance, caller units.
FxCheck rt_fxcheck(const FxBoard &b, const std::vector<std::string> &calls, double edge,
                   double clearance);
