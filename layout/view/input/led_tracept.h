// The edited trace point list of the trace commands: its record, the growable-array helpers,
// the cleaning of redundant points, the length of the trace it describes and the test whether
// a net lies on a plane (which decides whether vias count as fixed points).
//
// A list is three caller-owned variables: LedTracePoint *buffer, int count, int capacity
// (records). Consecutive records are joined by straight segments, except that a record of type
// GEO_PT_CCW or GEO_PT_CW is the centre of an arc from the record before it to the record after
// it. Record i carries the width and layer of the segment that leaves it; a via point has width
// 0 and layer -1. A run that ends in a via ends with two equal via records.
//
// Ownership: the array is allocated, grown and freed only by these helpers (never with
// utl_free or free). Invariants: buffer null or an array of capacity records; 0 <= count <=
// capacity while buffer is not null; a null buffer holds no records whatever count and
// capacity say (led_tpdelete and led_tpfree cannot reset the caller's capacity), so the next
// growth allocates afresh. Arrays grow in steps of 10 records and are freed when emptied. A
// failed growth leaves buffer, count and capacity as they were.
//
// Coordinates and widths in internal units (1/960 inch); tolerances: 0.01 per axis for
// coinciding points and as the bound of collinear cross products, 0.0001 radians for straight
// direction changes, 1e-20 for equal widths.
#pragma once

struct LdmNode;

// LedTracePoint: one record of the list (fields in this order).
struct LedTracePoint {
  float x = 0, y = 0;          // position
  float width = 0;             // width of the segment that leaves the point; 0 at a via point
  int layer = 0;               // layer of that segment (-5 top layer); -1 marks a via point
  int viadef = -1;             // via definition (macro-table index) placed here, -1 none
  LdmNode *tmpl = nullptr;     // placed trace the point came from (flags and rules); null: fresh
  LdmNode *vianode = nullptr;  // placed via the point came from; cleared with viadef
  signed char type = 0;        // GEO_PT_CORNER, or GEO_PT_CCW / GEO_PT_CW: arc centre
  signed char flags = 0;       // of the source element: bit 0 fixed, bit 1 group, bit 3 anchored
  signed char mark = 0;        // 1 on the point the command picked; follows it through merges
};

// Growth step of the arrays (records).
constexpr int LED_TPSTEP = 10;

// led_tpadd: appends one empty record (the start values above). Its index, or -1 when memory
// is short (list unchanged).
int led_tpadd(LedTracePoint **buffer, int *count, int *capacity);

// led_tpinsert: opens n records at position (0..count) by moving the records from position on
// up by n; the opened records keep the contents they had (those beyond the old count are empty
// records). n = 0 changes nothing. 0, or -1 for a bad position, a negative n or lack of memory
// (list unchanged).
int led_tpinsert(LedTracePoint **buffer, int *count, int *capacity, int position, int n);

// led_tpdelete: removes n records at position by moving the rest down; frees the array when it
// becomes empty. 0, or -1 for a bad range (position < 0, n < 0 or position + n > count; list
// unchanged).
int led_tpdelete(LedTracePoint **buffer, int *count, int position, int n);

// led_tpfree: frees the array; buffer null, count 0.
void led_tpfree(LedTracePoint **buffer, int *count);

// led_tpcopy: replaces the list's contents by the n records at source (which may lie inside the
// list itself); n = 0 empties and frees it. 0; -1 with vis_errnomem when memory is short, -1
// for a negative n (list unchanged in both cases).
int led_tpcopy(const LedTracePoint *source, int n, LedTracePoint **buffer, int *count,
               int *capacity);

// led_netonplane: 1 when a power layer of the loaded element is assigned to the net (net table
// index) or a placed fill area (LDM_POLY_FILL) carries it, else 0 (also for a net below 0).
int led_netonplane(int net);

// led_simplifytrace: removes redundant interior points (1 .. count - 2) of the list, going
// forwards and testing a point again after a removal:
//   - a corner that coincides with the next point, itself a corner (per axis within 0.01), while
//     it is not the second last record: its via definition and via node pass to the next point
//     when that has none, and so does its mark;
//   - a corner between two corners whose direction change (outgoing angle less incoming angle,
//     taken into 0..2pi) lies within 0.0001 of 0, pi or 2pi (straight on or doubling back; a
//     segment of coinciding end points has no direction and counts as straight on), on the layer
//     of its predecessor, with its predecessor's width (within 1e-20) and, when vias are fixed,
//     without via definition.
// Vias are fixed when the "Vias :" setting is "beibehalten" (led_st().viakeep) or the net lies
// on a plane (led_netonplane).
// Arc centres and arc start points stay. net: net table index of the trace.
void led_simplifytrace(LedTracePoint **buffer, int *count, int net);

// led_tracelength: the length of the list's trace: straight segments by their length, arcs by
// radius |start - centre| times the swept angle (counterclockwise for GEO_PT_CCW, clockwise for
// GEO_PT_CW, taken into 0..2pi). Segment k runs from record k to k + 1; skipped (-1 none) is
// left out and, with skipneighbours, segments skipped - 1 and skipped + 1 too (an arc is left
// out when one of its two segments is). A straight segment that continues collinear (cross
// product of the two direction vectors within 0.01) into the next straight segment with the
// same layer and width (within 1e-20) and, when vias are fixed, no via at the joint is measured
// together with it: the run counts as the distance from its first to its last point. An arc
// whose end coincides with its centre (per axis within 0.01) adds its radius and ends the sum.
double led_tracelength(const LedTracePoint *buffer, int count, int skipped, int skipneighbours,
                       int net);
