// Placer internals shared by the call frame (rte_plcframe.cpp), the placement kernel
// (rte_plcplace.cpp) and the swap optimisation (rte_plcswap.cpp); the tests read them too.
//
// All placer state is one process-global context (plc_ctx()). Records are addressed by slot,
// their position in their table; the caller's own numbers are kept inside the records. Tables
// are vectors whose allocator counts every allocation (plc_alloc), so a test can fail the n-th
// one; a failure anywhere throws PlcFault, which only the call frame catches (plc_frame). Every
// length inside is in internal units of 1/960 inch.
#pragma once

// Private to vux_placer: built only in its folder (VUX_OWN_vux_placer, cmake/vux.cmake).
#ifndef VUX_OWN_vux_placer
#error "rte_plc_int.h is private to vux_placer: include its public header"
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <unordered_map>
#include <vector>

#include "geo_point.h"
#include "rte_plc.h"

// The one exception of the library: an error kind with its detail, raised by plc_fail and
// caught by plc_frame, which turns it into the error state. It never leaves the library.
struct PlcFault {
  int kind;
  int detail;
};

// plc_fail: raises kind (with detail for kind 5).
[[noreturn]] void plc_fail(int kind, int detail = 0);

// plc_alloc, plc_free: the placer's heap; plc_alloc counts the allocation and answers null
// when the test hook (PlcContext::failat) says this one fails or memory is short.
void *plc_alloc(size_t size);
void plc_free(void *p);

// Allocator of every placer table: a failed allocation raises kind 1.
template <class T>
struct PlcAlloc {
  using value_type = T;
  PlcAlloc() = default;
  template <class U>
  PlcAlloc(const PlcAlloc<U> &) {}
  T *allocate(size_t n) {
    if (n > (size_t)-1 / sizeof(T)) plc_fail(RTE_PLCERR_NOMEM);
    void *p = plc_alloc(n * sizeof(T));
    if (p == nullptr) plc_fail(RTE_PLCERR_NOMEM);
    return static_cast<T *>(p);
  }
  void deallocate(T *p, size_t) { plc_free(p); }
  template <class U>
  bool operator==(const PlcAlloc<U> &) const {
    return true;
  }
};
template <class T>
using PlcVec = std::vector<T, PlcAlloc<T>>;
using PlcMap = std::unordered_map<int, int, std::hash<int>, std::equal_to<int>,
                                  PlcAlloc<std::pair<const int, int>>>;

// Part state bits.
enum {
  PLC_PLACED = 1,   // placed
  PLC_HANDLED = 2,  // already chosen by the placement order
  PLC_OUTSIDE = 4,  // lies outside the outline or in a keep-out area
  PLC_NOPLACE = 8   // could not be placed
};

// Mirror option bits (modebits 3-4).
enum { PLC_ALWAYSMIR = 8, PLC_NEVERMIR = 16 };

// Net classes (cluster order only).
enum { PLC_NET_GLOBAL = 0, PLC_NET_PAIR = 1, PLC_NET_OTHER = 2 };

// Cluster kinds of a part.
enum { PLC_CK_SMALL = 0, PLC_CK_DECOUPLE = 1, PLC_CK_LARGE = 2 };

struct RtePlcPart {
  double x, y;    // origin
  double angle;   // radians
  double w, h;    // footprint box, unrotated
  double ox, oy;  // origin from the left and bottom edge of the unrotated box
  double cx, cy;  // centre of the rotated (and mirrored) box at the current placement
  int mirror;     // 0 or 1
  int sidemask;   // 0..7: bit 0 layer 0, bit 1 top layer, bit 2 inner layers
  int mirropt;    // PLC_ALWAYSMIR, PLC_NEVERMIR
  int fixed;      // 0 or 1
  int number;     // caller part number
  int package;    // equal packages may exchange places
  int equiv;      // part equivalence code, negative for none
  int firstpin;   // pin slot, -1 none
  int ckind;      // PLC_CK_*
  int npins;
  int reserved;         // -1
  unsigned char state;  // PLC_PLACED | PLC_HANDLED | PLC_OUTSIDE | PLC_NOPLACE
};

struct RtePlcPin {
  double dx, dy;                         // offset from the part origin, unrotated and unmirrored
  int number;                            // caller pin number
  int cur, rec;                          // current and recorded identity (start as the pin's slot)
  int net;                               // net slot, -1 unconnected
  int part;                              // part slot
  int gate, gequc, gequp, ggrpc, gpnum;  // negative where undefined
  int next;                              // next pin of the same part, -1 ends
};

struct RtePlcNet {
  double x0, y0, x1, y1;   // box of the net's placed pins
  int number;              // caller net number
  unsigned char netclass;  // PLC_NET_*
  unsigned char valid;     // the box holds at least one pin
  unsigned char dirty;     // the box must be recomputed
};

struct RtePlcArea {
  int sidemask;
  PlcVec<GeoPoint> points;  // closed, counterclockwise
};

// An occupied rectangle; released records form a free list (last released, first reused).
struct RtePlcRect {
  double x0, y0, x1, y1;
  int part;                // part slot
  int link;                // -2 in use; else next free record or -1
  unsigned char sidemask;  // the part's side mask, bits 0 and 1 exchanged when mirrored
  unsigned char blocked;   // not used as a neighbour for new positions
};

struct RtePlcNetBox {
  double x0, y0, x1, y1;
  unsigned char valid;
};

struct RtePlcCluster {
  int root;        // part slot
  int first, end;  // member index range
  int done;
  int decouple;  // has a decoupling member (cluster kind 1)
};

// The in-use rectangles by square grid cell, for the overlap test of a try: a rectangle is
// listed in every cell it covers, or in the big list when it covers more than 64 cells along
// an axis. The cell size is fixed when the first rectangle is listed.
struct PlcRectIndex {
  double cell = 0;
  std::unordered_map<long long, PlcVec<int>, std::hash<long long>, std::equal_to<long long>,
                     PlcAlloc<std::pair<const long long, PlcVec<int>>>>
      cells;
  PlcVec<int> big;
};

// A GeoWork that releases its list and edges (the polygon buffer, the prepared outline and
// the scratch of the fit test).
struct PlcWork {
  GeoWork w;
  PlcWork() = default;
  PlcWork(const PlcWork &) = delete;
  PlcWork &operator=(const PlcWork &) = delete;
  ~PlcWork() { release(); }
  void release();
};

// Test hook: called for every try the placement evaluates.
typedef void (*PlcTryHook)(int part, int type, int rotation, int mirror, int feasible);

// The job's data: freed by a_term, cleared by a_init.
struct PlcJob {
  PlcVec<RtePlcPart> parts;
  PlcVec<RtePlcPin> pins;
  PlcVec<RtePlcNet> nets;
  std::vector<RtePlcArea, PlcAlloc<RtePlcArea>> areas;
  PlcMap partslot;  // caller part number -> slot
  PlcMap netslot;   // caller net number -> slot
  int hasoutline = 0;
  PlcVec<GeoPoint> outline;  // closed, counterclockwise
  PlcWork outwork;           // the outline's prepared edges
  PlcVec<RtePlcRect> rects;
  int freerect = -1;    // head of the free list
  PlcRectIndex rindex;  // the in-use rectangles by grid cell
  // Per run of the placement (live until the next run or a_term).
  PlcVec<int> incid;          // part-net incidence: incid[part * nets + net] pins of part on net
  PlcVec<int> conn;           // part-part connections: conn[a * parts + b] shared non-global nets
  int incnets = 0;            // nets of incid's rows
  PlcVec<int> adjstart, adj;  // the parts each part is connected to (conn > 0), in slot order
  PlcVec<RtePlcCluster> clusters;
  PlcVec<int> members;
  PlcVec<RtePlcNetBox> boxes;  // one per pin of the part being placed
  double boxbase = 0;          // sum of the valid boxes' half perimeters
  // While a swap run goes on: the pins of each net and each pin's place in that list.
  int netindexed = 0;
  PlcVec<int> netstart, netpins, netpos;
  PlcVec<int> dirtylist;           // the dirty nets, each once
  PlcVec<char> fullbox;            // per net: 1 its box is recomputed from its pins when dirty
  PlcVec<double> lastlen, trylen;  // half perimeters of the nets at the kept total, at a trial
};

struct PlcContext {
  int state = 0;
  int kind = 0, detail = 0, errflag = 0;
  int defaults = 0;  // defaults applied
  int ipar[8] = {};
  double dpar[6] = {};
  double scale = 1, inv = 1;  // internal units per caller unit and back
  std::FILE *log = nullptr;
  RtePlcHooks hooks{};
  int inhook = 0;   // depth of host hook calls under way
  PlcWork buf;      // the polygon buffer (buf.w.list)
  PlcWork scratch;  // fit tests
  PlcJob *job = nullptr;
  double ext[4] = {0, 0, 0, 0};  // extent: x0, y0, x1, y1
  // Run counters.
  int order = 0;          // 0 cluster order, 1 area order with the area cost, 2+ normal cost
  double sx = 0, sy = 0;  // start point
  int unplaced = 0, progtotal = 0, progcount = 0, sincereplace = 0;
  // Test hooks.
  long allocs = 0, failat = 0;  // fail the failat-th allocation (0: never)
  PlcTryHook ontry = nullptr;
  int plainrects = 0;  // 1: the overlap test walks every rectangle instead of the index
  int plainswaps = 0;  // 1: the pin pass tries every earlier pin, not only its group's
};

PlcContext &plc_ctx();
// plc_job: the job's data, made on first use (kind 1 when memory is short).
PlcJob &plc_job();

// rte_plcreset: test only: the state of a new process (log closed, hooks unbound, defaults not
// yet applied, extent the zero box, job freed).
void rte_plcreset();

// Hook calls: a null hook answers 0; a non-zero answer raises kind 6 (plc_abort: 1 stops and
// returns 1, another non-zero answer raises 6).
void plc_progress(int kind, int total, int current, int passes, int pass);
void plc_draw(const RtePlcRect &r, int mode);
int plc_abort();
void plc_begin();
void plc_store(const RtePlcPart &p);
void plc_swap(int part1, int pin1, int part2, int pin2);
void plc_end();

// --- Placement kernel (rte_plcplace.cpp) ---

// plc_raise, plc_lower: v moved up or down to a multiple of grid unless its remainder (sign of
// v) is within 0.01 or the grid is 0.
double plc_raise(double v, double grid);
double plc_lower(double v, double grid);

// plc_rotate: (dx, dy) with dy negated when mirrored, rotated by angle (exact quarter turns).
void plc_rotate(double dx, double dy, double angle, int mirror, double *rx, double *ry);
// plc_pinpos: absolute position of a pin at its part's placement.
void plc_pinpos(const RtePlcPart &p, const RtePlcPin &q, double *x, double *y);
// plc_boxcentre: the part's box centre from its origin, angle and mirror flag.
void plc_boxcentre(RtePlcPart &p);

// plc_corner: lower-left corner of a w x h box at position type 0..11 around rectangle r, and
// the length of r's compared side (-1 for types 8 to 11).
void plc_corner(int type, const RtePlcRect &r, double w, double h, double *x0, double *y0,
                double *side);

// plc_fits: the fit test of box (x0, y0, x1, y1) for side mask m: 1 fits, 0 fails.
int plc_fits(double x0, double y0, double x1, double y1, int m);

// plc_recordrect: records an occupied rectangle (reported with draw mode 2); its slot.
int plc_recordrect(double x0, double y0, double x1, double y1, int part, int sidemask);
// plc_releaserect: releases the in-use rectangle of part (draw mode 1); 0 when it had none.
int plc_releaserect(int part);

// plc_prepare: pin sort, incidence matrix, cluster kinds, net classes (order 0), grown boxes,
// rectangles of the parts already placed.
void plc_prepare();
// plc_netboxes: the net boxes of part p over the placed parts q in [from, to) (q != p),
// filter 1: only parts connected to p and nets not global.
void plc_netboxes(int p, int from, int to, int filter);
// plc_cost: evaluates one try; 1 feasible with *cost, 0 not.
struct PlcTry {
  int part, type, rot, mirror;
  double x0, y0;  // lower-left corner of the box
  double side;    // compared side length of the anchor rectangle (types 0 to 7)
  int test;       // 1: run the overlap and fit tests (rotations 0 and 1)
};
int plc_evaluate(const PlcTry &t, double *cost, double *ox, double *oy);
// plc_placepart: places one part at its cheapest feasible try.
void plc_placepart(int p);
// plc_formclusters, plc_clusterorder, plc_areaorder: the two placement orders.
void plc_formclusters();
void plc_clusterorder();
void plc_areaorder();
// plc_beginrun: the first steps of a run: both matrices, the start point and order mode,
// counters cleared, prepare.
void plc_beginrun(int mode);
// rte_autoplace: the placement run behind a_autoplc (lengths already scaled).
void rte_autoplace(int mode, int *unplaced);

// --- Swap optimisation (rte_plcswap.cpp) ---

// plc_length: total estimated wire length (sum of the nets' half perimeters); incremental 1
// recomputes only the dirty nets' boxes.
double plc_length(int incremental);
// plc_exchange: the exchange of pins a and b (pins, gates or gate groups); 1 when made.
int plc_exchange(int a, int b);
// rte_autoswap: passes of part and pin swaps, then real parameter 5.
void rte_autoswap(int passes);
// plc_takeover: the result take-over after a run call.
void plc_takeover();
