// Design rule check of the loaded layout: copper distances, documentary keepouts, part heights
// and placement, duplicate trace segments; the error list with its identifiers and hidden
// errors; the crossing and proximity tests of trace editing.
//
// Error list: a chain of macro-table entries of type LDM_ITEM_DRCERR (48) linked through NXT,
// newest first, each holding REFCNT 1 (the reference of its predecessor or of the head). The
// data of such an entry is a DrcError with two figure slots. The mark is the head at the start
// of one element check: records in front of it are the ones that check added.
//
// Modes: 0 record (errors become records); 1 count; 2 count, but a pair whose two nets are equal
// and not negative does not count. The counting entry points record nothing.
//
// Units: internal units of 1/960 inch (37.79527559055118 per millimetre).
// Single thread, not reentrant: no check may be started from a callback of another (the debug
// build asserts it).
#pragma once

#include "drc_hidden.h"
#include "geo_point.h"
#include "ldm_types.h"

// Error kinds (DrcError::kind, low 16 bits).
enum {
  DRC_ERR_DIST = 1,      // copper items closer than the required distance
  DRC_ERR_DOCDIST = 2,   // keepout areas overlap on a documentary layer
  DRC_ERR_HEIGHT = 3,    // a height limit is exceeded
  DRC_ERR_PARTSIDE = 7,  // a part lies on the side its "$partside" forbids
  DRC_ERR_FILLNOTE = 8,  // a fill area that does not shrink by the isolation distance
  DRC_ERR_PARTTYPE = 9,  // a placed part's macro differs from the netlist part's macro
  DRC_ERR_DUPSEG = 10,   // two trace segments of the same level overlap
};

// One side of the body comparison of two keepout areas on a documentary layer: the placed
// item's rule object (-1 none, e.g. an element not placed yet), the macro-table index the
// scanner was at when it met the area (ldm_scanmacidx), whether the item is a part reference
// and whether it is a polygon.
struct DrcBodySide {
  int ruleobj;
  int macro;
  int ispart;
  int ispoly;
};
// drc_bodycompare: the height rules ("height", "heightoff", "heightlimit", "heightpcb",
// "partheightoff", "poly_pheightignore"; unset reals -0.01, margin 1e-20) applied to two keepout
// areas that overlap in plan: 0 no conflict, DRC_ERR_HEIGHT, DRC_ERR_DOCDIST, or -1 when a rule
// query ran out of memory. *offset (when not null) gets side a's part offset (the CHKDIST of a
// report). Exceptions by "partdrcexc" are the caller's.
int drc_bodycompare(const DrcBodySide &a, const DrcBodySide &b, double *offset);

// Check modes.
enum { DRC_MODE_RECORD = 0, DRC_MODE_COUNT = 1, DRC_MODE_COUNTNET = 2 };

inline constexpr double DRC_TOL = 0.03779527559055119;  // check tolerance, 1 micrometre
inline constexpr int DRC_IDMAX = 67;                    // longest identifier text (bytes)
inline constexpr int DRC_NOLEVEL = -16384;              // no connectivity level

// A figure of an error record: an item and its net (-1 none).
struct DrcFigure {
  int net;
  LdmNode *node;
};

// The data record of an LDM_ITEM_DRCERR entry, allocated with ldm_allocrec(2, sizeof(DrcError),
// sizeof(DrcFigure)). fig[0] (FIG1) is the item found near the checked item, fig[1] (FIG2) the
// checked item.
struct DrcError {
  float RLX, RLY, RUX, RUY;  // error box
  float CHKDIST;             // required distance
  float ERRDIST;             // found distance
  int kind;                  // DRC_ERR_*; only the low 16 bits are used
  int LAYER;
  int flags;   // kind-specific bits (documentary keepout flags for kinds 2 and 3)
  int hidden;  // 1 when the identifier is in the hidden identifier list
  int figcount;
  DrcFigure fig[1];
};

// Marker callback of the display: (entry, 1) erase the marker of the record, (entry, 2) draw it,
// (-1, 0) flush the drawing.
typedef void (*DrcMarkerFn)(int entry, int mode);
// Progress callback: (done, total, error count, node); first (0, total, 0, null), then after each
// node. Nonzero aborts the run.
typedef int (*DrcProgressFn)(int done, int total, int errors, LdmNode *node);

// ---- Check settings that outlive a run ----------------------------------------------------

// Keepout mask: keepout type bits (flag bits 0 to 2) that the check ignores on signal layers; 5.
void drc_setkeepoutmask(int mask);
int drc_getkeepoutmask();
// Self-exclusion: the items of one placed element are not compared with each other; 0 or 1.
void drc_setselfexcl(int on);
int drc_getselfexcl();
// Conflict list mode: the counting checks push every conflicting node on the conflict list
// (ldm_tab.conflicts, linked through nextconf) and do not stop at the first conflict.
void drc_setconflictlist(int on);
int drc_getconflictlist();
// Online check off: the post-command update skips drc_checknew.
void drc_setonlineoff(int off);
int drc_getonlineoff();
// drc_resetsettings: keepout mask 5, self-exclusion 0 (element closed, created or loaded and the
// editor defaults). The conflict list mode and the online check are left as they are.
void drc_resetsettings();

// ---- Copper distances ---------------------------------------------------------------------

// drc_netdist: the minimum distance (RDIST) of the net with that number; 0 when the number is
// negative or no net has it.
double drc_netdist(int net);
// drc_pairdist: the largest of def, the checked net distance of the running check and
// drc_netdist(net).
double drc_pairdist(double def, int net);
// drc_mindist: kind 6: the default trace width; else the larger of the kind's default distance
// (0 trace/trace, 1 trace/copper, other copper/copper) and drc_netdist(net).
double drc_mindist(int kind, int net);
// drc_layerpair: 1 when an item on plan layer `layer` meets the checked layer of the running
// check, else 0 (power layers meet the inner layers, documentary layers only the identical code,
// -1 every non-documentary layer).
int drc_layerpair(int layer);

// ---- Error list ---------------------------------------------------------------------------

// drc_report: records (mode 0) or counts (modes 1, 2) one conflict between other node O and
// checked node C: boxes a and b (min x, min y, max x, max y), the other item's layer, required
// and found distance, kind, flags, the other item's level (null none), the checked layer.
// Reports of the same pair, kind and layer whose boxes overlap merge into one record. 0, or -1
// on lack of memory (nothing of the list changed).
int drc_report(LdmNode *other, LdmNode *checked, const double *a, const double *b, int layer,
               double required, double found, int kind, int flags, int *otherlevel,
               int checkedlayer);
// drc_adderror: adds a record from outside the check (the copper fill: kind 8, node1 = node2).
// kindflags: kind in the low 16 bits, flags = kindflags >> 17. The record is not marked hidden;
// FIG2 takes net -1. The marker callback becomes the current one. 0, or -1 on lack of memory.
int drc_adderror(LdmNode *node1, LdmNode *node2, int *level, const double *box1, int layer1,
                 const double *box2, int layer2, double required, double found, int kindflags,
                 DrcMarkerFn marker);
// drc_delerror: unlinks record entry (erasing the marker of a record at or behind the mark) and
// releases it.
void drc_delerror(int entry);
// drc_drawnew: marker(entry, 2) for every record in front of the mark.
void drc_drawnew(DrcMarkerFn marker);
// drc_dropdead: removes every record with a figure node not alive at the current level.
void drc_dropdead(DrcMarkerFn marker);
// drc_delkind: removes every record of that kind, erasing the markers.
void drc_delkind(DrcMarkerFn marker, int kind);
// drc_clearerrors: erases every marker and releases the whole list.
void drc_clearerrors(DrcMarkerFn marker);
// drc_freeerrlist: releases the whole list without callbacks (element close, load, new).
void drc_freeerrlist();
// drc_resetlist: forgets the list without touching the macro table (after the table was freed).
void drc_resetlist();
// drc_setmark: the mark becomes the current head; drc_setmarker: the current marker callback.
void drc_setmark();
void drc_setmarker(DrcMarkerFn marker);

// Reading the list: head entry (-1 empty), number of records, next record (-1 at the end), the
// record of an entry (null unless it is an LDM_ITEM_DRCERR entry with data).
int drc_errhead();
int drc_errcount();
int drc_errnext(int entry);
DrcError *drc_errrecord(int entry);
// drc_errtyp: the record's type word as the User Language shows it: kind + hidden x 65536 +
// flags x 131072.
int drc_errtyp(const DrcError *rec);

// ---- Identifiers and hidden errors (see also drc_hidden.h) ----------------------------------

// drc_errorid: writes the identifier of the record into buf (at least DRC_IDMAX + 1 bytes):
// "[vNN_]rlx_rly_rux_ruy_chk_err_layer_kind", lengths in hundredths of a millimetre. Its length.
int drc_errorid(const DrcError *rec, char *buf);
// drc_markhidden: hidden = 1 when the identifier is in the hidden list (under a variant also
// tried without the variant prefix). drc_markallhidden: for every record of the list.
void drc_markhidden(DrcError *rec);
void drc_markallhidden();

// ---- Counters -----------------------------------------------------------------------------

// Records of a kind with hidden flag h (0 visible, 1 hidden).
int drc_countkind(int kind, int h);
// Kind 1 records with two figures whose nets are equal and not negative.
int drc_countsamenet(int h);
// Records of kind 1 or 2.
int drc_countdist(int h);
// Levels whose net is -1 (short circuits).
int drc_countshorts();
// Split power plane area records with an error mark; -1 on lack of memory.
int drc_counterrors();
// Netlist parts not placed; 0 unless a layout is loaded.
int drc_countunplaced();
// Placed parts whose macro differs from their netlist part's; 0 unless a layout is loaded.
int drc_countparttype();
// Levels with a net (or a short) minus the number of nets, not below 0.
int drc_countopen();
// Netlist pins with a net that are missing on the board: those of unplaced parts and those the
// placed part's package lacks (unbound).
int drc_countmissingpins();
// drc_counthidden: hidden records of kinds 1, 2, 3, 7, 8 and 10.
int drc_counthidden();
// drc_statuscount: the status panel's error count: drc_counterrors + visible records of kinds 1
// and 2 + drc_countshorts (-1 when drc_counterrors fails).
int drc_statuscount();
// The counts of the layout report that a board a fab would accept has at 0 (the board check):
// open connections (missing netlist pins plus drc_countopen, the report's count), short
// circuits, netlist parts not placed, missing netlist pins, part type errors and the visible
// copper distance records (kind 1, of the last check run).
struct DrcBoardCounts {
  int open, shorts, unplaced, missingpins, typeerrors, copper;
};
// drc_boardcounts: fills c from the loaded element and the current error list; the number of
// counts above 0 (0: the board passes).
int drc_boardcounts(DrcBoardCounts *c);

// drc_reportlines: the layout report's lines of these counters, one per count above 0 in the
// report's order (shorts, copper distances with those against the own net, documentary, heights,
// power, unplaced parts, part types, part sides, fill notes, hidden errors, duplicate segments),
// each ended by '\n', into buf (cut to size - 1 bytes, always terminated). The length the text
// needs, or -1 when drc_counterrors fails.
int drc_reportlines(char *buf, int size);

// ---- Running the check --------------------------------------------------------------------

// drc_checkelem: counts the conflicts of macro-table entry `entry` placed at (x, y, angle) with
// the layout. m 0: the element has `level`, all pairs count; 1: same-net pairs do not count; 2
// and above: no level. shortsonly: only touching pairs (found distance <= 0.01) count. excluded:
// never compared (null: the temporary node itself). Conflicts, 1 for an element without box, -1
// on failure.
int drc_checkelem(int entry, double x, double y, double angle, int level, int m, int shortsonly,
                  int keepoutmask, LdmNode *excluded);
// drc_checkpair: the same for entry a at (x, y, angle) against entry b at its own coordinates.
int drc_checkpair(int entrya, double x, double y, double angle, int levela, int entryb, int levelb,
                  int m, int shortsonly, int keepoutmask);
// drc_checknode: records the errors of one placed node with the settings as they are and draws
// the new markers. 0 or -1.
int drc_checknode(DrcMarkerFn marker, LdmNode *node);
// drc_checknew: the post-command check of what changed (layouts and layout parts only). 0 or -1.
int drc_checknew(int selfexcl, int keepoutmask, DrcMarkerFn marker);
// drc_recheck: records the errors of one node again. 0 or -1.
int drc_recheck(int selfexcl, int keepoutmask, LdmNode *node, DrcMarkerFn marker);
// drc_batch: clears the list and checks every live node. 0 complete, 1 aborted, -1 error.
int drc_batch(int selfexcl, int keepoutmask, DrcMarkerFn marker, DrcProgressFn progress);
// drc_overlapscan: records overlapping trace segments of one level (kind 10). 0, 1 aborted, -1.
int drc_overlapscan(DrcMarkerFn marker, DrcProgressFn progress);
// drc_nodeshort: 1 when a level of the node has the net -1. drc_flagshorts: node flag
// LDM_NODE_SHORT of every live node set by drc_nodeshort.
int drc_nodeshort(const LdmNode *node);
void drc_flagshorts();
// drc_segbody: the outline (at most 6 points) of the body of segment i of a path of width w,
// without its round end caps, and its box (min x, min y, max x, max y). 0, or -1 (no segment, no
// body, no box).
int drc_segbody(const GeoPoint *points, double w, double *box, int count, int i, GeoPoint *outline,
                int *noutline);

// ---- Crossing tests of trace editing ------------------------------------------------------

// drc_bucketsbuild: builds the bucket index of the checks' candidate walk over the live nodes
// and their raster boxes as they are now; valid until the live list or a raster box changes, so
// a caller that builds it for a run of checks drops it before it returns (drc_bucketsdrop). 0,
// or -1 on lack of memory (no index: the walk is plain).
int drc_bucketsbuild();
void drc_bucketsdrop();
// drc_checkpoints: the number of placed items that the point list on plan layer `layer` and of
// connectivity level `level` (DRC_NOLEVEL none) crosses; m 1: items of the level's own net do not
// count. -1 on failure.
int drc_checkpoints(int layer, const GeoPoint *points, int count, int level, int m,
                    int keepoutmask);
// drc_arcnear, drc_segnear: 1 when the arc (sense 1 ccw, 2 cw) or segment of the given width
// comes closer than the required distance to the path item of node; 0 when not; -1 on failure.
int drc_arcnear(LdmNode *node, int levela, double sx, double sy, double ex, double ey, double cx,
                double cy, int sense, double width, int levelb);
int drc_segnear(LdmNode *node, int levela, double sx, double sy, double ex, double ey, double width,
                int levelb);
