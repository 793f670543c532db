// Segment moves of the edited trace: the editor's work buffer (the edited trace point list of
// the trace commands) and the segment move command state, the move of one segment with its
// neighbour modes and the split into jogs, the feedback drawing of the moved trace and of the
// segment bundle, the point lists of the segment move band, and the small helpers of the trace
// commands (piece length, path segment pick, bundle buffer, vias of a list, temporary entries).
//
// Reals in internal units (1/960 inch); tolerances 0.01 general, 1e-20 geometric zero.
#pragma once

#include "geo_point.h"
#include "led_tracept.h"

struct LdmNode;
struct LedRubberTrace;

// LedTraceWork: the edited trace point list of the running trace command (led_tracept.h's
// ownership rules). It lives outside led_st(), whose reset would leak it.
struct LedTraceWork {
  LedTracePoint *pts = nullptr;
  int count = 0;
  int capacity = 0;
};
LedTraceWork &led_tracework();

// LedBundleTrace: one further trace of a segment bundle that moves with the main one.
struct LedBundleTrace {
  LedTracePoint *pts = nullptr;  // its point list (led_tracept.h ownership)
  int count = 0, capacity = 0;
  int seg = -1;        // index of its moved segment
  int net = -1;        // net table index
  int layer = -16384;  // layer, -16384 when the element has more than one
  double width = 0;
  LdmNode *elem = nullptr;  // the placed trace it came from
};

// LedSegMoveState: the segment move state that the trace commands set before their inputs.
// (The move mode and the split fraction are led_st().segmovemode and .splitfrac.)
struct LedSegMoveState {
  int active = 0;                    // a segment move runs (the band's "segment move state is set")
  int keepends = 0;                  // keep both trace ends in place
  int startfollows = 0;              // mode bit 4 and an open first point
  int endfollows = 0;                // mode bit 4 and an open last point
  int net = -1;                      // net of the edited trace
  int seg = -1;                      // index of the moved segment in led_tracework()
  double dirx = 0, diry = 0;         // unit direction of the moved segment
  double shiftx = 0, shifty = 0;     // shift published by the last led_segmove with publish set
  int bundleshown = 0;               // bundle display state
  LedBundleTrace *bundle = nullptr;  // bundle buffer (grows by 5 records)
  int bundlecount = 0, bundlecap = 0;
  // Bundle check list: temporary entries of the other bundle traces, with their levels, that
  // led_tracestep checks against; released by led_tempfree.
  int *checkentry = nullptr, *checklevel = nullptr;
  int checkcount = 0, checkcap = 0;
};
LedSegMoveState &led_segst();
// led_segreset: frees the work buffer, the bundle and the check list; every field to its start.
void led_segreset();

// led_segmove: moves segment seg (records seg and seg + 1) of the list perpendicular to itself by
// S, the part of the move (dx, dy) along its normal, under the segment move mode
// (led_st().segmovemode & 11: 0 plain, 1 with neighbours, 2 adjust neighbours, 3 adjust without
// vias, 8 direct neighbours only; others as 0) and the state above (kept ends move as mode 0):
//   - split ("mit Split", led_st().segsplit) with the input grid on and an axis-parallel
//     segment whose foot of the target (tx, ty) lies strictly inside it: on each side whose jog
//     path is not clean, led_tracestep (level, the bundle check list) finds the farthest clean
//     whole grid step; two jog records are inserted there and that end stays;
//   - trace ends that stay (start / end not following) are joined to the moved segment by a
//     copy of the end record; a kept via stays on the record that does not move;
//   - the moved segment's start record takes layer (-16384: unchanged) and width (negative:
//     unchanged); a changed layer clears the via definition and via node of both its ends;
//   - the list is cleaned (led_simplifytrace) for led_segst().net.
// An arc neighbour that the adjust modes cannot bend keeps its end, joined by a new segment.
// publish stores S in led_segst(). A bad segment index changes nothing (0). 0, or -1 with
// vis_errnomem on lack of memory (the list is then valid but may be partly moved).
int led_segmove(LedTracePoint **list, int *count, int *capacity, int seg, int level, double tx,
                double ty, double dx, double dy, int layer, double width, int publish);

// led_segmovefeedback: the exclusive-or feedback of moving segment seg of led_tracework() to
// (x, y): a copy moved by led_segmove (target and move from record seg to (x, y), layer, width,
// level led_st().tracelevel, shift published) and drawn with led_drawtracelist in mode 3; then
// every bundle trace copied, moved by the same move at its own segment with its own net, layer
// and width (its ends stay) and drawn. With the split flag and a bundle, each moved trace enters
// the bundle check list (led_tracevias) before the next one moves, so that the jogs clear each
// other; the list is released before returning. *length: led_tracelength of the moved copy (0
// when nothing is drawn). Drawing twice with the same arguments draws the same calls. 0, or -1
// when a copy or move fails.
int led_segmovefeedback(int seg, double x, double y, int layer, double width, int adjusted,
                        double *length);

// led_drawtracelist: draws the list in draw mode mode (adjusted: the clearance-adjusted flag,
// drawn plain):
//   - each segment on a signal layer or the top-layer code -5 in its layer's colour: straight
//     ones (not when both ends coincide within 0.01) with led_showtrace, arcs through their
//     centre record with led_showarctrace, a width of 0.01 or less as a thin line or arc; fill
//     style 387 while a bundle exists with "&Kontinuierlich" (led_st().bundlesel 0), else 1,
//     through led_layfillmode of the layer, of -40 for anchored and of -39 for fixed records;
//   - a via at each record from 1 whose arriving and leaving layers differ (-5 equals the top
//     layer), unless a placed via is there (led_cmdhelpers().viaat): the record's own definition
//     (record 1 without one: record 0's) when it connects the layers, else viafor of the two
//     layers and the mean width, else the net's default (viafor(-1, -1, net, led_st().stdwidth));
//     none found: no via. With "beibehalten" or a net on a plane, records carrying a definition
//     get their via without a layer change too, and the last record counts. A record that
//     coincides with the record before it that got a via gets none (the doubled via record at
//     the end of a run). Each via is a temporary entry drawn with led_drawdefat and released.
// 0, or -1 on lack of memory ("Zu wenig Speicherplatz!").
int led_drawtracelist(const LedTracePoint *list, int count, int net, int mode, int adjusted);

// LedSegLists: the three point lists of a segment move band: the part before the moved segment
// (ending at its moved start), the moved segment, the part after it (starting at its moved end).
// A two-point list of equal points (within 0.01) has count 0.
struct LedSegLists {
  GeoPoint pre[4];
  int npre;
  GeoPoint mov[2];
  int nmov;
  GeoPoint post[4];
  int npost;
  double a2x, a2y, b2x, b2y;  // moved segment ends
};
// led_segmovepts: the lists of the band of rec (A-B the moved segment, aux 1 / aux 2 the segment
// before A, aux 3 / aux 4 the one after B, arc1 / arc2 their arc senses) for the pointer P, the
// segment direction and the unit normal n, with the shift S = (n . (P - A)) n:
//   mode 0 (and modes above 8): [aux 1, A + S], [A + S, B + S], [B + S, aux 3];
//   mode 1 (led_segmoveshift): a neighbour that the shift runs along is only shortened
//     ([aux 1, A + S]); otherwise it moves too and joins its old end: [aux 1, aux 1 + S,
//     (aux 2 + S, arc centre), A + S], and [B + S, (aux 4 + S), aux 3 + S, aux 3] after B;
//   modes 2, 3, 8: the ends A', B' of led_segmoveends (first segment when rec->pointindex is 0,
//     last when it is led_tracework().count - 2): [aux 1, A'], [A', B'], [B', aux 3].
void led_segmovepts(double px, double py, double dirx, double diry, double nx, double ny,
                    const LedRubberTrace *rec, LedSegLists *out);

// led_piecelen: the length of the piece U-V measured along the edited trace: |V - U| plus the
// length of the adjoining segment of the list (dir 0: the one from record index - 1 to index;
// dir 1: the one from record index + 1 to index + 2) when it exists, is straight (both records
// corners), lies on the layer and is collinear with U-V (cross product of the two vectors
// within 0.01). index -1: |V - U| only.
double led_piecelen(const LedTracePoint *pts, int count, double ux, double uy, double vx, double vy,
                    int layer, int index, int dir);

// led_pickpathseg: among the straight segments of the live placed traces on the layer that lie
// within the pick tolerance (led_picktol) of (x, y), one parallel or antiparallel to (dx, dy)
// (unit directions within 0.01 per component) before the others, then the nearest (the first
// found among equals). Its index in the trace and *elem; -1 and *elem null when none.
int led_pickpathseg(LdmNode **elem, double x, double y, double dx, double dy, int layer);

// led_bundlenew: a new record of the bundle buffer (grown by 5 records); its index or -1.
int led_bundlenew();
// led_bundlefill: fills bundle record rec from the placed element: for a path its points (with
// its width, layer and flags, the element as template), its width and layer; for another element
// no points, the standard trace width (led_st().stdwidth) and layer -16384. Also the segment seg,
// the element and its net (its own, else that of its first level). 0, or -1 (bad record, an
// element without data, lack of memory).
int led_bundlefill(int rec, LdmNode *elem, int seg);

// led_tracevias: enters the list into the bundle check list with the level: one temporary path
// (no net) per stretch of equal layer and width (arcs included) on a signal layer or -5, and a
// temporary via wherever led_drawtracelist draws one for the net. 0, or -1 after "Zu wenig
// Speicherplatz!" (the entries made so far stay in the list for led_tempfree).
int led_tracevias(const LedTracePoint *list, int count, int net, int level);

// led_tempfree: releases the temporary entries of the bundle check list (count lowered,
// ldm_freeunused); the list is empty afterwards, its arrays kept for reuse.
void led_tempfree();
