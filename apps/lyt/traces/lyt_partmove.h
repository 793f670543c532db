// Part move of the layout editor: a placed part, pin, pad or via is taken out and placed again
// with the interactive placement (lyt_place.h), keeping its definition, name, moved texts,
// flags and rules; the trace ends touching the pads of a moved part or pin follow it.
//
// Trace-end mode (layout integer parameter 113): 0 no trace end follows, 1 the touching trace
// points follow, 2 also the chains of segments up to the nearest segment that runs along the
// move, which stretches instead. The part move and the trace changes are two undo steps.
//
// Trace-end collection: pairs {point index, trace node}, grouped by trace in the order the
// traces were found and sorted by point index inside a group, without duplicates.
// Positions in internal units (1/960 inch), angles in radians.
#pragma once

#include <vector>

#include "ldm_types.h"

struct LedTraceEnd {
  int point;       // index of the trace point
  LdmNode *trace;  // the placed trace (LDM_ITEM_LINE)
};
// led_traceends: the collection of the running move (empty outside a move).
std::vector<LedTraceEnd> &led_traceends();

// led_layermatch: 1 when a pad on layer padlayer touches the trace layer being collected
// (led_collecttraceends sets it; the top-layer code resolved): the same layer, -1 all layers,
// or -6 inner layers for a trace on an inner layer.
int led_layermatch(int padlayer);
// led_addtraceend: enters point index `point` of the trace being collected into its group
// (sorted, no duplicates). 0, or -1 on lack of memory.
int led_addtraceend(int point);

// led_collecttraceends: fills the collection for the placed part or pin `part`: over every
// unanchored live trace, the corner points whose neighbours are corners (or absent) lying
// inside or on a copper pad polygon of a matching layer, and the corner points nearer than half
// a pad path's width to a corner of that path. 0, or -1 on lack of memory or a failed scan.
int led_collecttraceends(LdmNode *part);

// led_movetraceends: moves the collected trace ends by the move from (ox, oy) to (nx, ny) and
// the rotation angle (radians) about the new position; trace-end mode 2 without rotation also
// drags the segment chains up to the nearest segment along the move. Runs the post-command
// update and closes the undo step before the first trace changes. A trace left with fewer than
// 2 points is deleted, the others replaced by new traces (flags and rules kept). 0, or -1 on
// lack of memory (after vis_errnomem).
int led_movetraceends(double angle, double ox, double oy, double nx, double ny);

// led_traceendpoints: the point list that one trace's n points become (into *out, n points):
// the collected indexes idx (ascending; indexes outside 0 .. n - 1 ignored) and, with stretch
// and no rotation, the points up to the nearest segment along the move on each side (no further
// back than the points already taken, no further on than the point before the next collected
// index or before the last point) become corners at (nx, ny) + R(p - (ox, oy)), R the rotation
// by angle (exact for quarter turns within 0.0001); every other point is copied.
void led_traceendpoints(const GeoPoint *pts, int n, const std::vector<int> &idx, double angle,
                        double ox, double oy, double nx, double ny, int stretch,
                        std::vector<GeoPoint> *out);

// led_movepart: the commands "&Bewegen Bauteil" (301, via 0; layout, part and padstack
// definitions) and "V&ia bewegen" (414, via 1; layout and part definitions). 0 moved, cancelled
// or refused (the reason shown); -1 on lack of memory.
int led_movepart(int via);

// lyt_partmovewire: wires 301 and 414.
void lyt_partmovewire();
