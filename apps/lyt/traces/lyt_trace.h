// Trace runs of the layout editor: the search for joined trace ends and vias, the collection of
// a run of placed traces (LDM_ITEM_LINE) and vias (LDM_ITEM_UREF) into a work buffer (consuming
// or only marking its elements), small point-list helpers of the editing engines, the copy of
// a chain of traces under a transform, and the way back: storing a buffer as traces and vias,
// appending existing traces at the ends of a drawn run, inserting a run into an existing trace,
// cutting a trace back to the parts clear of another one, and the partner net of a pair.
//
// Buffers are LedTracePoint lists (led_tracept.h: ownership, growth, record meaning); the
// global work buffer is led_tracework() (led_segmove.h). Node flags: bit 0 fixed, bit 1 group
// member, bit 3 anchored (LDM_NODE_GLUED; refused by editing), bit 4 work mark (LDM_NODE_EDIT).
//
// Units: internal units of 1/960 inch; coordinates compare per axis within 0.01. Every change
// of placed items happens inside the calling command's undo step; the caller aborts the edit
// (led_abortedit) or keeps the step.
#pragma once

#include "ldm_types.h"
#include "led_tracept.h"

// ---- Small helpers of the trace commands ----------------------------------------------------

// Node flag bits that a buffer record carries from its source element (fixed, group, anchored).
inline constexpr int LYT_SOURCEFLAGS = 0x0b;
// lyt_nodeline: the trace record of a node, null when it is no trace.
const LdmLine *lyt_nodeline(const LdmNode *n);
// lyt_realtop: the top-layer code -5 as the current top layer, other codes unchanged.
int lyt_realtop(int layer);
// lyt_samelayer: the layers are equal (-5 equals the current top layer).
bool lyt_samelayer(int a, int b);
// lyt_swapsense: an arc centre type with its sense exchanged (1 <-> 2); corners stay.
inline int lyt_swapsense(int type) { return type == 1 ? 2 : type == 2 ? 1 : type; }
// lyt_anchored: the node is anchored (LDM_NODE_GLUED).
bool lyt_anchored(const LdmNode *n);
// lyt_mirrorlayer: the signal layer on the other side of the layer set-up: the top-layer code
// -5 becomes 0; with inner layers above the top layer (ldm_elem.state.B) layers 0 and 1
// exchange and inner layer n becomes L - n + 1; otherwise layer n <= T becomes T - n. Other
// codes stay.
int lyt_mirrorlayer(int layer);

// ---- End and element searches ---------------------------------------------------------------

// led_findtraceend: over the live placed traces without work mark that have at least 2 points
// and lie on layer (-1 any layer; the top-layer code -5 and the current top layer count as
// equal): 0 when none has its first or last point at (x, y); 1 when exactly one has (*trace;
// *atend 1 when its last point matched, 0 its first); 2 when more than one has. A trace whose
// two ends both lie there counts once (first point).
int led_findtraceend(double x, double y, int layer, LdmNode **trace, int *atend);

// led_copperatpoint: 1 when a pad or other copper shape (not a trace, not a via) lies at (x, y)
// on layer (element pick of all shapes within 0.01), else 0; -1 on failure.
int led_copperatpoint(int layer, double x, double y);

// led_findtraceatvia: for a via element like led_findtraceend, over the traces on the layers
// where the via's padstack has copper (led_pstkonlayers); the counts add up over the layers.
// For other elements (or null) led_findtraceend on any layer.
int led_findtraceatvia(LdmNode *elem, double x, double y, LdmNode **trace, int *atend);

// led_clearmarks: clears the work mark (bit 4) on all placed elements.
void led_clearmarks();

// ---- Run collection -------------------------------------------------------------------------

// led_tracetobuf: copies a via or trace into the global work buffer (prepend: in front) without
// removing it, and sets its work mark. A via gives one via point (width 0, layer -1, its
// padstack, the node as via node); a trace all its points (reversed: last first, arc senses 1
// and 2 exchanged), each with the trace's width and layer and the node as template. With
// checkanchor an anchored element gives led_msgfixed and 0. 1 added, 0 nothing, -1 memory.
int led_tracetobuf(int prepend, LdmNode *elem, int reversed, int checkanchor);

// led_tracetobufdel: the same into the given buffer, with the element's flags (bits 0, 1, 3)
// in each record; the element is then erased and deleted (ldm_delitem). An anchored element
// gives led_msgfixed and 0. 1 added, 0 nothing, -1 memory (buffer and layout unchanged).
int led_tracetobufdel(LedTracePoint **buffer, int *count, int *capacity, LdmNode *elem, int prepend,
                      int reversed);

// led_collectrun: loads the run through elem (a trace or via) into the buffer (emptied first),
// removing its elements from the layout: extends backwards and forwards from the buffer ends
// through single vias and single joined traces, stopping at copper shapes, branchings and
// second vias; coinciding interior points merge (via data and mark pass on); a run ending in a
// via ends with two equal via records. pickseg (-1 none) marks that record of elem's own
// points; *pickidx is the buffer index of the marked record, or -1. 0 (an anchored elem gives
// led_msgfixed and an empty buffer, nothing removed); -1 for lack of memory after vis_errnomem
// (the removed elements come back when the caller aborts its undo step).
int led_collectrun(LedTracePoint **buffer, int *count, int *capacity, LdmNode *elem, int pickseg,
                   int *pickidx);

// led_markrun: sets the work mark on every element of the run through elem without removing
// anything (checkanchor: an anchored element is not taken, led_msgfixed). (*x, *y) is the run
// point nearest (sum of the axis distances) to the current pointer position. The global work
// buffer is emptied afterwards. 0, -1 for lack of memory (the marks set stay until
// led_clearmarks).
int led_markrun(LdmNode *elem, int checkanchor, double *x, double *y);

// ---- Point-list helpers of the engines --------------------------------------------------------

// led_arcguard: 0 when segment seg of the global work buffer may be edited. A segment is
// refused when one of its two records is an arc centre or, unless whole, when the record before
// it or the record after its end is one: "Eine Ecke veraendert einen Kreisbogen!" and the edit
// is aborted (led_abortedit), -1. An index outside 0 .. count - 2 aborts without message (-1).
int led_arcguard(int seg, int whole);

// led_segdraglength: the length of the rubber segment from (sx, sy) to (x, y). When the
// neighbouring segment of segment seg on side (0: the one ending at record seg; 1: the one from
// record seg + 1 on) is straight (both its records corners), on layer and collinear with the
// rubber segment (cross product within 0.01), the rubber segment continues it: the result is
// the distance from (x, y) to that segment's far point less that segment's length (negative
// when the pointer doubles back over it).
double led_segdraglength(const LedTracePoint *buffer, int count, double x, double y, double sx,
                         double sy, int layer, int seg, int side);

// led_drawchain: draws every live placed element from first to the end of the element list
// (one batch; mode the draw mode). led_deletechain: erases and deletes them.
void led_drawchain(LdmNode *first, int mode);
void led_deletechain(LdmNode *first);

// led_copytracechain: copies the chain of LDM_ITEM_LINE entries linked by NXT from entry first
// with a transform: point p becomes target + (scale r.x, |scale| r.y), where r is d = p - source
// mirrored (d.y negated) and then rotated by the quarter class (0..3, exact) or, for a negative
// class, by angle (radians); widths times |scale|; with mirror the layer mirrored in the layer
// set-up (lyt_mirrorlayer). Arc senses 1 and 2 exchange when the transform reflects: mirror or a
// negative scale, not both. Quarter class 0 without mirror returns first itself with its
// reference count raised. The copies (REFCNT 1) are linked by NXT in order; the first copy's
// index, or -2 after vis_errnomem (nothing left behind), -1 for an entry that is not a trace.
int led_copytracechain(int first, double sx, double sy, double tx, double ty, double angle,
                       int quarter, double scale, int mirror);

// ---- Storing, appending, inserting, cutting back ----------------------------------------------

// LedCreated: an element entered by led_storetrace with option bit 1 for the drawing engine:
// the node (its entry referenced once more while listed) and the caller's tag.
struct LedCreated {
  LdmNode *node;
  int entry;
  int tag;
};
// led_createdlist: the list; led_createdcount its length; led_createdfree drops the references
// (ldm_freeunused) and empties it.
const LedCreated *led_createdlist();
int led_createdcount();
void led_createdfree();

// Option bits of led_storetrace.
enum {
  LED_STORE_NODES = 1,  // create placed nodes and draw them
  LED_STORE_LIST = 2,   // also list them (led_createdlist) with the tag
};

// led_storetrace: stores the buffer as traces (one per stretch of equal layer, flags byte and
// width within 0.01 of the stretch's first record, not across a counted via or a break at the
// split index) and vias (at layer changes, -5 equal to the top layer, and, when vias count, at
// recorded vias; never between two via records; none at split index + 1 for splitmode > 0 nor
// at the split index for splitmode >= 2; none where a via spanning both layers is placed
// already). The segment from record splitidx (-1 none) is left out; with splitflag the records
// before and after it also end stretches. Vias count with "beibehalten", a net on a plane or
// viasfixed. A via takes the padstack recorded at its record (at record 0 for record 1) when it
// spans both layers, else led_viaforwidth of the mean width, else the net's standard via; its
// node the flags and rules of the recorded via node and bits 0 and 1 of its record's flags (of
// record 0 for record 1); the recorded via moves onto its record, and the next record on the
// same layer loses its own. A trace node takes flags and rules of the stretch's template less
// bit 0, ORed with the stretch's flags. tree is the net of the new items (LdmLine/LdmVia TREE);
// highlight also draws them in the highlight pass. *first (may be null) the first element after
// the insertion point. 0; -1 for lack of memory (vis_errnomem; entered elements stay in the undo
// step) or without a standard via for the net ("Die Standardvia Definition fehlt!", buffer
// emptied, nothing entered).
int led_storetrace(LedTracePoint **buffer, int *count, int tree, int tag, int highlight,
                   LdmNode **first, int splitidx, int splitflag, int splitmode, int viasfixed,
                   int options);

// led_appendtrace: after a run was drawn into the global work buffer (at least two records,
// both ends corners without via): at the first point (layer and width of record 0), then at
// the last point (those of the last segment, record count - 2), the single unanchored trace
// ending there on that layer with a width within 0.01 of the buffer's is moved into the buffer
// (led_tracetobufdel; in front, or appended, turned so that the run stays in order), unless a
// pad, a copper shape or a via with copper on the layer is at the point. ask: "Bahnzug an
// bestehende Bahn(en) anfuegen ?" before the first one only; a no leaves everything. 0, or -1
// for lack of memory (vis_errnomem).
int led_appendtrace(int ask);

// led_jointrace: inserts the global work buffer (two corner ends without via, the same layer and
// exactly the same width at both) into the first unanchored trace of that layer with a width
// within 0.01 whose raster box meets the ends' box grown by the width and whose straight
// segments E and F hold the two ends (within 0.01): the buffer becomes the trace's points up to
// E, the run, the points after F (or, when the run goes against the trace, the points from the
// end down to E + 1, the run, the points from F down to 0, arc senses exchanged). The trace
// points take width, layer and flags of the run's end record on their side; every record gets
// the trace's fixed and group flags; the trace is erased and deleted. Insertion mode (integer
// parameter 116): 0 nothing, 1 inserts, 2 asks "Bahnzug in bestehende Bahn einfuegen ?" (no:
// the run stays as drawn). 0, or -1 for lack of memory.
int led_jointrace();

// led_trimconflict: enters the pieces of trace that keep the design rule clearance (the
// distances of trace's first connectivity level and of a level of net othernet, drc_segnear /
// drc_arcnear) from other: from the last point backwards (that order, arc senses exchanged) and
// from the first point forwards, each up to and including the start of the first conflicting
// segment. With extend and a straight conflicting segment the piece goes on along it in steps
// while the lengthened segment stays clear and within the segment: to the next lines of the
// input grid in y for a vertical segment, in x for a horizontal one, by the y grid times
// 1.414213562373095 otherwise, by the trace width without input grid. Without any conflict:
// one copy of the whole trace. Pieces of fewer than two distinct points are dropped. The new
// traces are appended at the end of the element list (not drawn: led_drawchain) with the old
// trace's width, layer, tree, flags and rules; the caller deletes the old trace. 0, or -1 for
// lack of memory or a failed check.
int led_trimconflict(LdmNode *trace, LdmNode *other, int othernet, int extend);

// led_pairinfo: the partner of net tree (net table index) in a differential pair: the first
// other net with an equal, non-empty "$pairid"; its index, *dist its "$pairdist" in internal
// units (utl_atoflen; 0 when missing), *positive 1 when its "$pairsig" is "p", *cacheidx its
// airline chain head (UNRPOOL; -16384 when it has none). *info (may be null) the "$info" value
// of tree, null when missing or empty. -1 when there is no partner.
int led_pairinfo(int tree, double *dist, const char **info, int *positive, int *cacheidx);
