// Matrix placement of the layout editor (command 313) and the placement of one netlist part at
// a given pose (led_plcplace), which the matrix placement uses for each of its points.
//
// The placement matrix is the editor state led_st().matrix: shown is the defined flag (the
// work area shows the matrix while it is set; every element load clears it), ox, oy the first
// point, stepx, stepy the distances between columns and rows (negative when the matrix grows
// towards smaller coordinates), nx, ny the numbers of columns and rows. Positions in internal
// units (1/960 inch), angles in radians.
//
// The parts placed are those of the part set (lyt_partset.h) that are selected (bit value 2 of
// the netlist part's USED byte) and have no live placement, in part table order (by name),
// column by column. Their pose is the standard angle and mirroring (layout double parameter 2,
// integer parameter 20).
#pragma once

// led_plcplace: places netlist part `part` at (x, y) with angle and mirror (0 or 1), replacing
// its placement when it is placed; mirror -1 only removes the placement (0, also when it was
// not placed). The definition is the part's package macro, loaded when needed; a definition
// that came from the library is copied into the design file before the layout refers to it.
// The existing placement is deleted only after the new one exists, so a failure keeps it.
// 0 placed (drawn); -1 after the message: "Ungueltiger numerischer Wert!" (no such part or no
// package), the load's message, "Einige angeschlossene Pins fehlen!" (pins not bound), the
// database error of the copy (nothing placed), "Zu wenig Speicherplatz!".
int led_plcplace(int part, double x, double y, double angle, int mirror);

// led_matrixplace: command 313: popup 143 in a loop until "%Fertig", a cancel, another answer
// or a main-menu command picked meanwhile. On another class than a layout: the refusal
// (led_msgbadlevel) and -1. Otherwise 0, or the failing placement's result.
int led_matrixplace();

// led_matrixdefine: the matrix from an origin point, a step point and an end point (or the
// dimensions dialog chosen at a step or end point input). A step below 1e-20 in either
// direction, a cancel or "%&Abbruch" leave no matrix. 0.
int led_matrixdefine();
// led_matrixplaceparts: the selected unplaced parts onto the matrix points as one undo step;
// nothing without a defined matrix. 0, or -1 when a placement failed (the ones before stay).
int led_matrixplaceparts();
// led_matrixremove: clears the defined flag and redraws. 0.
int led_matrixremove();

// lyt_matrixwire: command 313 in the command table.
void lyt_matrixwire();
