// Fixture layouts of the User Language layout tests: a design file written token by token with
// the model's fixture builder, and the records that only exist in a loaded layout (a netlist
// change record, the design rule errors).
//
// Layout "board" (class 100) of the fixture file, internal units (1/960 inch):
//   parts ic1 at (2000, 3000) with a moved name text, ic2 at (5000, 3000) turned by pi/2,
//   mirrored and fixed; both of package "dip3" (pins "1", "2", "3" of padstack "via1", whose pad
//   "pad1" is a circle of two arcs with a path, and a drill hole); a split power area of net
//   "vcc" on power layer 768, a copper polygon with an arc, a text, a drill hole, the board
//   outline, an accepted error identifier; traces: two vias, a path of net "gnd" from the first
//   via to pin 1 of ic1 and a second path 12 units beside it (a distance error).
//   Netlist: nets gnd (1, attribute "class" = "ground"), vcc (2, priority 5, distance 20),
//   sig (3); ic1: plans "alt1", "alt2", "alt1", attribute "value" = "10k", pins 1 (gnd, gate
//   values, ids 8 and 9, attribute "pinattr" = "a"), 2 (vcc, routing width 15), 3 (sig); ic2:
//   pins 1 (sig), 2 (vcc), 3 unconnected.
//   Rules compiled into the file: "r1" (myval := 7), "r2" (wid := 2.5), "r3" (pair := (3, 4.5),
//   (5, 6.5); name := "n3").
#pragma once

#include <string>

namespace ullfix {

// writeboard: writes the fixture design file. 0 or -1.
int writeboard(const std::string &file);
// prepare: after the layout is loaded, adds a netlist change record (a pin swap of pins 0 and 2 of
// part 1) and a text "Last" on layer 1 at (500, 500), the last created item, and runs the design
// rule check. 0 or -1.
int prepare();

}  // namespace ullfix
