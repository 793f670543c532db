// Display layer: the crossing list of the scanline area filler, shared by every rasteriser and
// hatcher of the suite (the display's area fill, page bitmaps, pen-plotter hatching), so that one
// set of merge rules decides what is inside.
//
// A figure is a closed list of integer points (VisPixPoint: corners, and arc centres of kind 1
// counter-clockwise or 2 clockwise between two corners). Arcs are weighted circles with the axis
// factors a and b (a = b: a circle; see vis_raster.cpp); an arc whose end corner lies off the
// circle through its start (rounding) runs on each end's circle for half its sweep, joined by a
// short radial step, so that it meets both corners. A scan line is the line y = l.
//
// Merge rules of the crossing list (by position along the line): edge crossings of the same
// direction at one position count once, of opposite directions cancel (the line touches a
// corner); an edge lying on the line marks the start and the end of a run; an arc touching the
// line adds a touch point, which at the arc's end corner is also the edge crossing that the arc
// makes there (so that it pairs with the next edge's crossing as at a corner of two edges). The
// spans are what lies inside or along an edge; a crossing where the state is off before and after
// gives a span of a single position.
#pragma once

#include <cstdint>

#include "vis_display.h"

// Span callback: [from, to] (from <= to) on line l.
typedef void (*VisSpanFn)(int from, int to, int line, void *ctx);

// vis_scanline: walks the crossing list of line l with the figure and reports each span in
// increasing order. Corners must lie within +-2^30; a, b >= 1. The crossings live in one buffer
// that the next call reuses: fn must not call vis_scanline (single-threaded, not re-entrant).
void vis_scanline(const VisPixPoint *pts, int count, int64_t a, int64_t b, int l, VisSpanFn fn,
                  void *ctx);
