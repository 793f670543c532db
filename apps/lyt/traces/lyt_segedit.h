// Trace segment editing of the layout editor: moving one segment of the work buffer
// (led_tracework()) parallel to itself with the neighbour modes and a bundle of parallel
// segments, splitting a segment into a jog, deleting a segment, and asking for a position along
// a segment. The calling command has collected the picked run into the work buffer
// (led_collectrun) and opened the undo step; every ending path writes the buffer back
// (led_storetrace) or aborts the edit (led_abortedit).
//
// Units: internal units (1/960 inch); positions compare per axis within 0.01.
#pragma once

// led_movetraceseg: moves segment seg (records seg and seg + 1); bundle non-zero moves a bundle
// of parallel segments along; repeat non-zero applies the repeat memory instead of asking.
// 0 (also after an abort), -1 on failure.
int led_movetraceseg(int seg, int net, int netref, int unused, int bundle, int repeat);

// led_splitseg: splits segment seg so that one half (starthalf non-zero: the half at the
// segment's start) is displaced in parallel, joined by a jog at the chosen point. 0, -1 on
// failure or an arc refusal.
int led_splitseg(int seg, int starthalf, int net, int netref);

// led_deltraceseg: removes segment seg and stores the rest. 0, -1 for an index outside
// 0 .. count - 2 (edit aborted).
int led_deltraceseg(int seg, int net);

// led_askalongseg: asks for a point along the segment (x0, y0)-(x1, y1); *pos its relative
// position (0 start, 1 end). Points outside the segment are asked again. 0, -1 on abort or a
// segment shorter than 1e-20.
int led_askalongseg(int preview, int seg, double x0, double y0, double x1, double y1, int layer,
                    double width, int net, int netref, double pairdist, double *pos);

// led_selbundle: asks for the end of the segment bundle from the pick position (x, y) and
// collects the parallel segments (direction (ux, uy)) on layer that the selection line meets
// into the bundle buffer. 0 (also on cancel), -1 out of memory.
int led_selbundle(double x, double y, double ux, double uy, int layer);

// LedSegRepeat: the repeat memory of the segment move.
struct LedSegRepeat {
  double dx = 0, dy = 0;  // perpendicular offset of the last move that was not repeated
  int layer = 0, layerset = 0;
  double width = 0;
  int widthset = 0;
};
LedSegRepeat &led_segrepeat();

// lyt_segeditwire: wires the segment commands (404, 420, 422, 403, 406).
void lyt_segeditwire();
