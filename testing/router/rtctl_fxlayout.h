// Test-only writer of the generated boards (route_fx_board.h) as unrouted layout files, over the
// layout model's fixture builder: the board's pad stacks, one part macro per part, the netlist,
// the layout with its outline and standard via, and the traces element. Units as the boards',
// 1/960 inch.
//
// Element names: layout, traces, netlist and design rule parameters `name`; pads "fxpad<n>",
// pad stacks "fxps<n>" (n the pad stack number), part macros "fxpart<n>" (n the part number;
// the prefix is an option),
// parts "p<n>" with pins named by their pin numbers, nets "n<n>".
#pragma once

#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "route_fx_board.h"

struct FxLayoutOpts {
  std::string name = "board";
  std::string macro = "fxpart";  // prefix of the part macros' names (a program that loads
                                 // several boards keeps the macros it loaded first)
  bool unplaced = false;         // the parts in the netlist only (for the placer)
  bool stdvia = true;            // the board's first via stack as standard via 0
  // Fixed routing: a stub on layer 1 from the first pin of each of the first fixedstubs nets,
  // stublen units to the right, stored fixed.
  int fixedstubs = 0;
  double stublen = 40;
  // Keep-outs: boxes on both signal layers.
  std::vector<FxArea> keepouts;
};

// A written stub of fixed routing: net number and its two points.
struct FxStub {
  int net;
  double x0, y0, x1, y1;
};

// rtctl_fxbox: the footprint box of part p, the header box of its macro: its pads' extent and a
// margin of 24 units around it (part coordinates, unrotated).
void rtctl_fxbox(const FxBoard &b, int p, double *x0, double *y0, double *x1, double *y1);
// rtctl_writefx: writes board b into file (created when missing); the fixed stubs written into
// stubs when given. 0 or -1.
int rtctl_writefx(const std::string &file, const FxBoard &b, const FxLayoutOpts &o,
                  std::vector<FxStub> *stubs = nullptr);
