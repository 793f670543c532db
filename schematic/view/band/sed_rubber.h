// Rubber bands of the schematic editor's point input: the exclusive-or feedback of the running
// input mode, the correction of the pointer to the mode's constraint, an element moved at the
// pointer, and the measure readouts (distance on entry 2 of side menu 51; distance, deltas or
// arc angle beside the pointer).
//
// Callback protocol (type, pointer x, pointer y, record), every callback answering 0:
//   2 start: takes the record; 1 draw for a new pointer position and update the readouts;
//   0 draw the same again to remove it (exclusive-or); sed_rubberline also 3 (correct the
//   pointer in place) and 4 (idle tick).
// Type 0 at the pointer of the last type 1 draws exactly the calls of that type 1, so the frame
// buffer is as before. All bands are drawn in draw mode 3; X is colour 15 (0 on an inverted
// display). Lengths in internal units; readouts x 0.02645833333333333 (mm) or
// x 0.0010416666666666667 (inch).
#pragma once

constexpr int SED_NOCOLOR = -16384;  // no colour entry

// Mode codes of sed_rubberline.
enum {
  SED_RB_LINE = -1,       // line from the start (two legs with corner mode 3)
  SED_RB_RECT = -2,       // rounded rectangle from the start
  SED_RB_CENTRE = -3,     // circle about the pointer through the start
  SED_RB_ARC = -4,        // arc about the second point
  SED_RB_ARCREV = -5,     // the same, other sense
  SED_RB_SEGMOVE = -6,    // segment moved with its neighbours
  SED_RB_SEGSTEP = -7,    // segment moved from the foot of the pointer
  SED_RB_PERP = -8,       // perpendicular from the pointer
  SED_RB_NONE9 = -9,      // nothing
  SED_RB_RADIUS = -10,    // circle about the start through the pointer
  SED_RB_NONE11 = -11,    // nothing
  SED_RB_RULER = -12,     // as -1 with ruler ticks
  SED_RB_ZOOM = -13,      // zoom window
  SED_RB_DIAG = -14,      // rectangle to the 45-degree point
  SED_RB_SQUAREC = -15,   // square centred on the start
  SED_RB_RECTC = -16,     // rectangle centred on the start
  SED_RB_GRIDDIAG = -17,  // line along the grid cells' diagonal
  SED_RB_ZOOMC = -18,     // zoom window about the start
};

// The point input record (filled by the point input).
struct SedInputRec {
  double sx = 0, sy = 0;  // start point
  double px = 0, py = 0;  // previous point
  double bx = 0, by = 0;  // second point: arc centre, end of the moved segment, first polygon point
  double nx = 0, ny = 0;  // next point
  // A moved segment's neighbour edges run from the previous point to the start and from the
  // second point to the next point: lines (0) or arcs of either sense (1, 2) about the centres
  // (pcx, pcy) and (ncx, ncy).
  int arc1 = 0, arc2 = 0;
  double pcx = 0, pcy = 0, ncx = 0, ncy = 0;
  int cola = SED_NOCOLOR, colb = SED_NOCOLOR;  // colour table entries
  int object = -1;                             // object shown at the pointer, -1 none
  int mode = SED_RB_LINE;                      // SED_RB_*
  int cornermode = 0;                          // 3: orthogonal corner
  int outline = 0;                             // show the moved object as outline first
  // Bands along a connection segment (connection units): fixed coordinate, limits along it,
  // orientation (1 vertical: x fixed), the neighbour points A and B.
  int fixed = 0, lo = 0, hi = 0, orient = 0;
  int ax = 0, ay = 0, cbx = 0, cby = 0;
};

int sed_rubberline(int type, double *x, double *y, SedInputRec *rec);
// sed_rubbertap: an object slid along a connection segment between the limits; type 1 rounds
// the pointer to connection units and clamps it along the segment.
int sed_rubbertap(int type, double *x, double *y, SedInputRec *rec);
// sed_rubberseg: a connection segment moved across itself, both neighbours kept orthogonal.
int sed_rubberseg(int type, double *x, double *y, SedInputRec *rec);
// sed_rubbercorner: a connection corner moved, both neighbours kept orthogonal.
int sed_rubbercorner(int type, double *x, double *y, SedInputRec *rec);
