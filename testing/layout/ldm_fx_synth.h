// Test-only synthetic board generator: a deterministic layout of a given scale, free of design
// rule errors by construction, with an option to add a given number of errors.
//
// Full scale (scale 1): 2,000 parts of the 16-pin package "syn16" on a grid of cells of 960 x
// 720 units, 60,000 trace segments and 8,000 vias on the 8 signal layers (codes 0 to 7), the
// power layers 768 ("gnd", whole) and 769 ("vcc" with a nested split area "vcc2" holding a
// nested island of "vcc" again), a ground net of 2,000 pins and 5,000 net attributes. Counts
// scale linearly (at least 4 parts).
//
// Cell geometry (units relative to the cell origin (x0, y0) = (960 col, 720 row)):
//   pins A0..A7 at (96 i, 0), B0..B7 at (96 i, 300): round pads of radius 20 on all signal
//     layers with a drill of radius 8; A0 is "gnd", A1 "vcc" or "vcc2" by split area, the
//     other 14 pins form signal nets of 2 to 6 consecutive pins
//   body: a keepout area on documentary layer LDMSYN_BODYLAYER, (-40, -40) to (712, 340)
//   vias (radius 16, drill 6) at (800, 0), (800, 100), (800, 200), (800, 300); the first and the
//     last join pins A7 and B7 by a stub on layer 0, the middle two carry other signal nets
//   channel: tracks t = 0..7 at y 380 + 40 t on every layer, width 8, pieces from x -10 to 900
//     (three points); piece t = 0 on layer i joins pin Bi by a stub on layer i; pieces t >= 1
//     (of other signal nets, not joined) are added until the segment count is reached
// Nearest copper of different nets: 32 units (tracks), 36 (track 7 to the next row's pads),
// above the default minimum distance of 11.34 units.
// Split area borders lie at x = x0 - 60 and y = y0 - 190, away from every drill hole.
//
// Added errors, cycling through the three kinds, each in its own cell:
//   0 close trace: a segment of another net 12 units beside a track piece (gap 4)
//   1 duplicated segment: a copy of a pin stub carrying another net
//   2 overlapping bodies: a keepout on the body layer overlapping the part body by 100 units
#pragma once

#include <string>
#include <vector>

#include "ldm_fixture.h"

namespace ldmfix {

inline constexpr int LDMSYN_BODYLAYER = 1024 + 16 * 3 + 2;  // documentary layer 3, both sides
inline constexpr double LDMSYN_CELLW = 960, LDMSYN_CELLH = 720;

struct SynthParams {
  double scale = 1.0;  // 1: full size
  unsigned seed = 1;
  int errors = 0;  // design rule errors to add
  // Fill areas (off: the board above unchanged, element for element): ground ("gnd") over the
  // whole board on each outer layer (0 and 7), power fill areas over the whole board on inner
  // layer 3 ("vcc") and over the vcc2 region on inner layer 4 ("vcc2", with at least 4 columns
  // and rows). gnd and vcc get heat traps at pins and vias through the net attribute
  // "$fill_htmode" 1; vcc2 follows the editor's heat trap setting.
  bool fillareas = false;
};

struct SynthError {
  int kind;        // 0 close trace, 1 duplicated segment, 2 overlapping bodies
  int layer;       // signal layer, or the body layer
  double x, y;     // a point of the error (plan units)
  int net1, net2;  // the net numbers involved (-1 for bodies)
};

// One fill area of the option: a rectangle on a signal layer with a net.
struct SynthFill {
  int layer;
  std::string net;
  double x0, y0, x1, y1;  // the rectangle (plan units)
};

struct SynthBoard {
  std::string name = "synth";    // element name of the layout and its companions
  std::vector<Sample> elements;  // netlist 200, layout 100, traces 150, design rule
                                 // parameters 160, macros 101..103 (in this order)
  int cols = 0, rows = 0;
  int parts = 0, pins = 0, segments = 0, vias = 0, nets = 0, netattrs = 0, gndpins = 0;
  std::vector<SynthFill> fills;  // the fill areas, in layout order
  std::vector<SynthError> errors;
  // Net numbers: gnd 1, vcc 2, vcc2 3, signal nets from 4.
};

// synthboard: the board these parameters describe (the same elements for the same parameters).
SynthBoard synthboard(const SynthParams &params);
// writesynth: writes every element of the board into file (created when missing). 0 or -1.
int writesynth(const std::string &file, const SynthBoard &board);
// synthcell: the origin of the cell of part p.
void synthcell(const SynthBoard &board, int p, double *x0, double *y0);

}  // namespace ldmfix
