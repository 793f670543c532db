// Router engine: what the engine's modules share (records, process-global state, internal
// operations). Hosts use rte_api.h only.
//
// Units. Engine units are 1/4800 inch times the automatic-grid ratio (1.0 for the grid codes
// 0..9). A caller length L is L x rte_en.scale on entry; an engine length goes back times
// rte_en.inv. Cell (x, y) of the matrix stands for the engine point (x x cell, y x cell); the
// engine coordinates include the origin offsets rte_en.ox, rte_en.oy.
//
// Failure. Every failure inside a call unwinds to the call's recovery point (rte_frame) with
// an RteUnwind after the error is recorded: rte_fail (a kind), rte_nomem (kind 1), rte_fatal
// (kind 5 with a number), a failing host hook (kind 7). The unwind never leaves the engine. What
// a call allocates for itself only is owned (RteOwned) so that the unwind frees it; everything
// the engine keeps hangs in rte_en and is freed by rte_teardown (r_term).
//
// Records. Tables of records addressed by index (objects, nets, pad stacks, footprints, ...) are
// record tables (RteRecTable): blocks of records reached through a pointer table, so a record
// never moves while its table grows. Small list nodes (object buckets, clearance trees) come
// from the node pool (RteNode). Plain growable arrays (RteArray) grow by a fixed step.
//
// Module files: frame/ (call frame, log, r_init and r_term, parameters, dumps, host hooks),
// grid/ (memory, tables, node pool, matrix and cell code, terminal objects, rasterisation),
// design/ (outline, areas, pad stacks, parts, nets and supply records), clearance/ (clearance
// index and object geometry). See README.md for what each holds.
#pragma once

// Private to vux_router: built only in its folder (VUX_OWN_vux_router, cmake/vux.cmake).
#ifndef VUX_OWN_vux_router
#error "rte_int.h is private to vux_router: include its public header"
#endif

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "geo_point.h"
#include "rte_api.h"

enum {
  RTE_MAXLAYERS = 16,  // routing layers of the matrix, 2..16
  RTE_MAXSUPPLY = 16,  // supply planes of r_init
  RTE_NPAR = 58,       // integer parameters
  RTE_NDIST = 9,       // distance parameters
};

// Engine units per inch before the automatic-grid ratio.
inline constexpr double RTE_UNITS_INCH = 4800.0;
// The largest outline width or height, engine units (100 inch).
inline constexpr double RTE_MAXEXTENT = 480000.0;

// ==== Frame: errors, recovery point, call-order check (frame/rte_frame.cpp) ================

// What the recovery point catches; the error is recorded before it is thrown.
struct RteUnwind {};

// rte_seterror: records error kind (the error flag too from state 1 on: in state 0 nothing can
// be pending, and r_term could not clear it there). Does not unwind.
void rte_seterror(int kind);
// rte_fail: rte_seterror(kind), then unwinds to the recovery point.
[[noreturn]] void rte_fail(int kind);
// rte_nomem: the out-of-memory failure (kind 1).
[[noreturn]] void rte_nomem();
// rte_fatal: an internal consistency error. The first one of a call records kind 5 with its
// number, writes trkerr.log when x is 0 or more (the first such error of the program run only:
// "Error %d\n", the matrix window around (x, y) on layer, half window 30), runs the write-back
// when redraw is not 0, and unwinds. One met while that dump or write-back runs (the fatal
// guard is set) unwinds at once and keeps the first number. The guard clears when the call
// returns through its recovery point.
[[noreturn]] void rte_fatal(int number, int x, int y, int layer, int redraw);

// A call's place in the call-order check: target state, minimum state, stay switch. Target -1:
// the call tests the state itself (r_term, r_clrpoly, r_polypoint, r_plcpin).
struct RteCallSpec {
  int target, min, stay;
};
inline constexpr RteCallSpec RTE_OWNCHECK = {-1, 0, 0};

// rte_statecheck: the call-order check. Goes on when stay is set and the state is the target;
// else kind 2 when the state is the target or more, or below min. Kind 4 while an error is
// pending. Then the completion step of each state k = 4..8 with target >= k > state runs (in
// this order, reading the state again after each), and the state becomes the target.
void rte_statecheck(int target, int stay, int min);

// Completion steps of the states 4..8, run by the call-order check when a call passes over
// their state (null: nothing to do yet). Index = state.
typedef void (*RteStageStep)();
extern RteStageStep rte_stagestep[RTE_STATE_READY + 1];

// The call log's writer of one statement: text is collected and written at end() with one
// write per 4 KB; the statement is whole or the log write has failed.
class RteLogLine {
 public:
  // f: appends printf-formatted text ("%.16f" reals, "%d" ints, as the statement table says).
  void f(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
  void vf(const char *fmt, va_list ap);
  // end: writes what is left. 0, or -1 when a write failed (then the call does nothing).
  int end();

 private:
  int flush();
  char buf_[4096];
  size_t n_ = 0;
  bool failed_ = false;
};
// rte_logopen: 1 when the call log is open.
int rte_logopen();
// rte_logstmt: writes the printf-formatted statement when the call log is open. 0, or -1 when
// the write failed (the call then does nothing).
int rte_logstmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// rte_frame: runs work(ctx) inside the frame of a call: refused (-1, nothing done) when a call
// runs already (a host hook calling back); the recovery point armed; the call-order check of
// spec unless its target is -1; the work's answer, or -1 when the call unwound. The fatal guard
// is clear afterwards.
int rte_frame(RteCallSpec spec, int (*work)(void *), void *ctx);
// rte_running: 1 while a call's frame runs.
int rte_running();

// rte_call: the frame of an interface call: refusal of a nested call, the log statement that
// log(RteLogLine &) writes (when the log is open; a failed write answers -1 with nothing done),
// then rte_frame with work() answering int.
template <class Log, class Work>
int rte_call(RteCallSpec spec, Log &&log, Work &&work) {
  if (rte_running()) return -1;
  if (rte_logopen()) {
    RteLogLine line;
    log(line);
    if (line.end() != 0) return -1;
  }
  using W = std::remove_reference_t<Work>;
  auto fn = [](void *ctx) -> int { return (*static_cast<W *>(ctx))(); };
  return rte_frame(spec, fn, &work);
}

// ==== Interface state ==========================================================================

struct RteIface {
  int state = 0;             // RteState 0..8
  int errflag = 0;           // 1: an error is pending (cleared by r_term only)
  int errkind = 0;           // RteError of the last error
  int errnum = 0;            // internal error number of the last kind 5
  int fatalguard = 0;        // 1 from a fatal error to the end of its call
  int running = 0;           // 1 while a call's frame runs
  std::FILE *log = nullptr;  // the call log (unbuffered), null when closed
  int trkerrdone = 0;        // the program run's trkerr.log is written
  RteHostHooks hooks{};
  RteSearchHook searchhook = nullptr;
  // The polygon buffer (work.list; engine units, points as r_polypoint appended them) and the
  // geometry work of the rasterisation.
  GeoWork work;
};
extern RteIface rte_if;

// ==== Parameters (frame/rte_param.cpp) ==========================================================

struct RteParamRow {
  int min, max, def;
};
extern const RteParamRow rte_partable[RTE_NPAR];
// Defaults of the distance parameters, 1/4800 inch.
extern const double rte_distdefault[RTE_NDIST];

// Attribute bits of a signal layer (r_setlayat, RteParams::layat).
enum {
  RTE_LA_HORIZ = 0x01,     // horizontal: runs along x preferred (with RTE_LA_VERT all directions)
  RTE_LA_VERT = 0x02,      // vertical: runs along y preferred
  RTE_LA_DIR = 0x03,       // mask of the direction bits; none set: a blocked layer
  RTE_LA_COST2 = 0x04,     // the layer pays the layer cost of parameter 25
  RTE_LA_COST3 = 0x08,     // the layer pays the layer cost of parameter 26
  RTE_LA_CHANNEL2 = 0x10,  // the layer keeps the second channel limit (parameter 52)
  RTE_LA_OFF = 0x20,       // the layer is out of the routing-layer mask
  RTE_LA_ALL = 0x3F,       // the bits an attribute may hold
};
// Integer and distance parameters and layer attributes: set at the first parameter call or
// r_init of the program run, kept across engine starts.
struct RteParams {
  int val[RTE_NPAR] = {};
  double dist[RTE_NDIST] = {};        // 1/4800 inch
  uint8_t layat[RTE_MAXLAYERS] = {};  // attribute bits per signal layer (RTE_LA_*)
  int laymask = 0;                    // routing-layer mask, bit n for layer n
  int pending = 1;                    // the defaults are not applied yet
};
extern RteParams rte_par;

// rte_rdefaults: gives every parameter its default when they are pending (once per run).
void rte_rdefaults();

// ==== Memory, arrays, record tables (grid/rte_mem.cpp) ==========================================
// Every engine allocation passes here: a request of 0 bytes is fatal 1240 (realloc 1241), a null
// free fatal 1250; a failed allocation is the out-of-memory failure.

void *rte_malloc(size_t size);
void *rte_zalloc(size_t size);  // rte_malloc, zero-filled
void *rte_realloc(void *block, size_t size);
void rte_free(void *block);
// rte_allocfired: 1 when the failure armed by rte_failalloc (rte_api.h) has happened.
int rte_allocfired();

// A growable array of fixed-size elements (a push into an empty array allocates step
// elements, into a full one grows it by step).
template <class T>
struct RteArray {
  T *base = nullptr;
  int count = 0;
  int cap = 0;
};
// rte_arraypush: the new element (index count - 1 afterwards), uninitialised.
void *rte_arraypush(void **base, int *count, int *cap, int elsize, int step);
// rte_arrayresize: reallocates to exactly n elements (n not 0 and not the capacity).
void rte_arrayresize(void **base, int n, int *cap, int elsize);
// rte_arrayfree: releases the block; base null, count and capacity 0.
void rte_arrayfree(void **base, int *count, int *cap);

template <class T>
T *rte_push(RteArray<T> *a, int step) {
  return static_cast<T *>(
      rte_arraypush(reinterpret_cast<void **>(&a->base), &a->count, &a->cap, (int)sizeof(T), step));
}
template <class T>
void rte_arrayfree(RteArray<T> *a) {
  rte_arrayfree(reinterpret_cast<void **>(&a->base), &a->count, &a->cap);
}

// A record table: blocks of step records, reached by index through ptr (ptr[i] is record i;
// the pointer table's capacity equals cap). Records never move while the table grows.
struct RteTable {
  void **ptr = nullptr;
  int count = 0;
  int cap = 0;
  RteArray<void *> blocks;  // block starts, grown by 10
  int lastfirst = 0;        // index of the first record of the last block
};
template <class T>
struct RteRecTable : RteTable {
  T *at(int i) const { return static_cast<T *>(ptr[i]); }
};
// rte_tablenew: a new zero-filled record (index count - 1 afterwards).
void *rte_tablenew(RteTable *t, int recsize, int step);
// rte_tableshrink: closes the table at n records (n from the last block's first index to the
// count): the last block shrinks to the records used, the pointer table to n.
void rte_tableshrink(RteTable *t, int n, int recsize);
// rte_tablefree: releases every block and the pointer table; the table is empty.
void rte_tablefree(RteTable *t);

template <class T>
T *rte_tablenew(RteRecTable<T> *t, int step) {
  return static_cast<T *>(rte_tablenew(static_cast<RteTable *>(t), (int)sizeof(T), step));
}

// RteOwned: a block a call allocated for itself; freed by the unwind unless released.
struct RteOwned {
  void *p = nullptr;
  RteOwned() = default;
  explicit RteOwned(void *q) : p(q) {}
  RteOwned(const RteOwned &) = delete;
  RteOwned &operator=(const RteOwned &) = delete;
  ~RteOwned() {
    if (p) rte_free(p);
  }
  void *release() { return std::exchange(p, nullptr); }
};

// rte_clampint: v rounded towards zero and clamped to +-2^30 (cell numbers of coordinates that
// may lie far outside the matrix).
inline int rte_clampint(double v) {
  return v != v ? 0 : v < -1073741824.0 ? -1073741824 : v > 1073741824.0 ? 1073741824 : (int)v;
}

// RteTemp: a growable array a call uses for itself; released by its end or by the unwind.
template <class T>
struct RteTemp : RteArray<T> {
  RteTemp() = default;
  RteTemp(const RteTemp &) = delete;
  RteTemp &operator=(const RteTemp &) = delete;
  ~RteTemp() {
    if (this->base) rte_free(this->base);
  }
};

// ==== Node pool (grid/rte_pool.cpp) ==============================================================

struct RteNode;

// A node of an object bucket: the next node of the bucket, the next node of the same object,
// the field that points to this node, the object.
struct RteBucketLink {
  RteNode *next;
  RteNode *objnext;
  RteNode **back;
  int obj;
};

// The clearance handle of an indexed or tested object (clearance/rte_clrindex.cpp): its kind
// (RTE_CLR_*), index and row (segment of a segmented object, else -1), the net it belongs to
// (-1 none), the stamp of the last query that reported it and the next handle of that query's
// result list.
struct RteClrHandle {
  int kind, index, row, net;
  unsigned stamp;
  RteClrHandle *next;
};

// A node of a clearance tree: interval [low, high] (x in a primary tree, y in a secondary one),
// split (the highest high end of the left subtree, 0 without one), size of the subtree, the
// children, chain (a primary node's secondary root, or a secondary node's next duplicate) and
// the clearance handle it stands for.
struct RteClrNode {
  float low, high, split;
  int size;
  RteNode *left, *right, *chain;
  RteClrHandle *handle;
};

// A cell of a candidate list of the clearance check: the next cell, the candidate.
struct RteCandLink {
  RteNode *next;
  RteClrHandle *handle;
};

// One node of the pool: in use as a bucket link, a tree node, a clearance handle or a candidate
// cell, or free (index of the next free node of its page, -1 ends). page: the page's slot in the
// page table.
struct RteNode {
  union {
    RteBucketLink bucket;
    RteClrNode clr;
    RteClrHandle hnd;
    RteCandLink cand;
    int nextfree;
  };
  int page;
};

enum { RTE_PAGENODES = 200 };

// A page of 200 nodes; the pages with free nodes form a list by ascending free count.
struct RtePage {
  RteNode nodes[RTE_PAGENODES];
  int prev, next;  // page list, -1 none
  int nfree;
  int freehead;  // first free node, -1 none
  uint8_t used[RTE_PAGENODES];
};

struct RtePool {
  RteArray<RtePage *> pages;  // page table (grown by 100); a free slot is null
  int first = -1;             // head of the list of pages with free nodes
};

// rte_nodealloc: a node of the pool (contents undefined), from the fullest page that has one.
RteNode *rte_nodealloc();
// rte_nodefree: returns a node (fatal 1206 when it is not a node in use of a page of the pool).
void rte_nodefree(RteNode *node);

// ==== Routing matrix and cell code (grid/rte_matrix.cpp) =========================================
//
// Cell code (one byte per cell and routing layer; 0x40..0xBF occupied, the rest free):
//   0x00..0x3F free; bits 0..3 search scratch (outside a search: bit 0 corridor mark of a stored
//              path, bit 1 under a stored via), bit 4 freed by rip-up, bit 5 reserved by a search
//   0x40..0x4F terminal footprint: bit 0 router via (else pin or stored via), bit 1 start mark,
//              bit 2 reached, bit 3 target
//   0x50 blocked  0x51 outside the outline  0x52 footprint cell blocked for entry  0x53 shared
//   0x54..0x57 approach cell of a pin (bits 0..1 back-step code toward the pin)
//   0x58..0x5F off-grid copper of a net: bit 0 corridor, bit 1 start, bit 2 target
//   0x60..0x7F trace: bits 0..1 back-step code, bit 2 reached, bit 3 target, bit 4 start
//   0x80..0xBF copper area: low 6 bits the copper slot (63: the supply-plane nets)
//   0xC0..0xFF free cell reached by a search: bits 0..1 arrival code, 2..3 search data
// Back-step and arrival codes: 0 entered from y - 1, 1 from y + 1, 2 from x + 1, 3 from x - 1.
//
// Storage: per layer W column pointers; a column holds H bytes (cell y of column x). Columns
// n = x x L + layer are carved from blocks of at most 65536 bytes, floor(65536 / H) columns a
// block; the side grids (net-class bits, bit areas) use the same carving and block descriptors.

enum {
  RTE_FREE_MAX = 0x3F,
  RTE_FOOT = 0x40,
  RTE_BLOCKED = 0x50,
  RTE_OUTSIDE = 0x51,
  RTE_FOOTBLOCK = 0x52,
  RTE_SHARED = 0x53,
  RTE_APPROACH = 0x54,
  RTE_OFFGRID = 0x58,
  RTE_TRACE = 0x60,
  RTE_COPPER = 0x80,
  RTE_REACHED = 0xC0,
};

// The cell classes (RteCellClass): one 256-byte table each, built by rte_celltables.
enum {
  RTE_CLS_OCCUPIED,     // 0x40..0xBF
  RTE_CLS_OBSTACLE,     // occupied except 0x5A..0x5D, 0x68..0x77; plus 0x20..0x3F, 0xE0..0xFF
  RTE_CLS_HARD,         // footprints, 0x50..0x53, 0x58, 0x59, 0x5E, 0x5F, copper areas
  RTE_CLS_PINTRACE,     // footprints and traces
  RTE_CLS_MARKED,       // traces and router-via footprints; free codes with bit 4
  RTE_CLS_APPROACH,     // 0x54..0x57 and unmarked traces 0x60..0x67
  RTE_CLS_UNMARKEDPIN,  // 0x40, 0x41, 0x44, 0x45
  RTE_NCLS
};
extern uint8_t rte_cls[RTE_NCLS][256];

// rte_clearcode: a cell code after the mark clearing (a mask by the code's group of eight).
extern const uint8_t rte_clearmask[32];

// A block of the carving: the matrix block and the side-grid blocks beside it (null when the
// grid does not exist).
struct RteColBlock {
  uint8_t *mat, *netbits, *bitarea;
};

struct RteMatrix {
  int W = 0, H = 0, L = 0;  // columns, rows, layers
  uint8_t **cols[RTE_MAXLAYERS] = {};
  uint8_t **netbits[RTE_MAXLAYERS] = {};  // RteNetBits, when r_init asked for it
  uint8_t **bitarea[RTE_MAXLAYERS] = {};  // RteBitArea, when r_init asked for it
  RteColBlock *blocks = nullptr;
  int nblocks = 0;
  int perblock = 0;            // columns per block
  uint8_t **glarea = nullptr;  // RteGlobalArea (one layer), gridless modes 2..4
  uint8_t **glblocks = nullptr;
  int nglblocks = 0;
  int *bcount[RTE_MAXLAYERS] = {};  // RteBlockCount: occupied cells per 16 x 16 block
  int bcw = 0, bch = 0;             // ceil(W / 16), ceil(H / 16)
  uint8_t *dirty = nullptr;         // RteDirtyMap: one flag per 32 x 32 block
  RteNode **buckets = nullptr;      // object buckets, one list per 32 x 32 block
  int dw = 0, dh = 0;               // ceil(W / 32), ceil(H / 32)
  int colbase = 0, rowbase = 0;     // cells from the 1/10-inch line below the origin
  int active = 0;                   // the active cell rectangle is on
  int ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0;
};

// The geometry cache: the copy of the matrix size and layer column tables that the cell writer
// and the routing kernel work on. Made with the matrix, refreshed by rte_geomcache (the design
// data step of the parts state), emptied with the matrix.
struct RteGeomCache {
  int W = 0, H = 0, L = 0;
  uint8_t **cols[RTE_MAXLAYERS] = {};
};

// ==== Pad stacks, footprints, patterns, via types ===============================================

// A pad shape of a pad stack: points taken over from the polygon buffer (engine units, relative
// to the stack's origin), layer (-1 all), kind (3 pad copper, 0 pad area without copper).
struct RtePad {
  GeoPoint *pts;
  int n;
  int layer;
  uint8_t kind;
};

struct RtePadstack {
  double drill;       // engine units, -1.0 without drill
  double offx, offy;  // centre offset (0 without drill)
  int supplymask;     // bit i: connects to supply plane i; -1 until given
  int number;         // the host's number, 0 or more
  RteArray<RtePad> pads;
  const GeoPoint *shape[RTE_MAXLAYERS];  // pad copper per signal layer (points of a pad)
  int nshape[RTE_MAXLAYERS];
  int single;         // the one layer with shapes, -1 several, -2 none yet
  uint8_t alllayers;  // the pad copper was given for all layers at once
};

// A cell of a pattern: offset from the footprint's cell, layer offset, flags, entry value.
enum {
  RTE_PC_SIDE = 0x01,       // side cell of a narrow pad (not written for the object)
  RTE_PC_CORNER = 0x02,     // corner cell
  RTE_PC_STRAIGHTX = 0x04,  // straight pad side (distance gradient along x)
  RTE_PC_ALONGY = 0x08,     // with RTE_PC_STRAIGHTX or RTE_PC_ENTRY: along y instead of x
  RTE_PC_STRAIGHTY = 0x0C,  // straight pad side, gradient along y
  RTE_PC_ONPAD = 0x10,      // a via stands on a pad here
  RTE_PC_NOCOPPER = 0x20,   // pad area without copper (written blocked)
  RTE_PC_ENTRY = 0x40,      // entry offset in value (0x48: along y)
  // Added by rte_pinflags only (bit 15): an entry cell beside another object's footprint.
  RTE_PC_CROWDED = 0x8000,
};
static_assert(RTE_PC_STRAIGHTY == (RTE_PC_STRAIGHTX | RTE_PC_ALONGY));
struct RtePatternCell {
  int dx, dy;
  int value;
  uint8_t layer;
  uint8_t flags;
};

// A cell pattern, shared by all footprints with the same cells.
struct RtePattern {
  int keysum;
  RtePatternCell *cells;
  int count;
  int minx, miny, minl, maxx, maxy, maxl;
};

// A footprint: a pad stack placed at a sub-cell offset, angle and mirror, with its pattern.
struct RteFootprint {
  float dx, dy;  // offset of the stack's origin from its cell point (engine units)
  float angle;   // radians
  float margin;
  int mirror;  // mirror layer, -1 none
  int padstack;
  int pattern;
  uint8_t mode;  // 0 pin, 1 via, 2 via with diagonal correction
};

// A via type (one per via stack and grid phase).
struct RteViaType {
  double cx, cy;                  // via centre within its cell (phase + the stack's centre offset)
  int ccx, ccy;                   // the same in whole cells
  double px, py;                  // the phase: the stack's origin within its cell
  uint8_t layers[RTE_MAXLAYERS];  // 1 where the stack has pad copper
  uint8_t joined[RTE_MAXLAYERS];
  int padstack;
  int number;    // the via stack's number (-n - 1 for a further via stack n)
  int fp1, fp2;  // via footprint (mode 1) and diagonal footprint (mode 2)
  int mode;      // 2 first phase, 1 second phase
  int nlayers;
  uint8_t partial, shared, centred, supply;
  int supplymask;
  RteNode *clrnode;             // clearance handle (gridless modes), null otherwise
  float box[RTE_MAXLAYERS][4];  // pad copper box per layer (xmin, xmax, ymin, ymax) at the phase
};

// ==== Terminal objects (grid/rte_obj.cpp) ========================================================

enum {
  RTE_OBJ_VIA = 0,  // via laid by the router
  RTE_OBJ_PIN = 1,
  RTE_OBJ_STOREDVIA = 2,
  RTE_OBJ_TEMP = 0x40,  // kind bit: a temporary object
  RTE_OBJ_FREE = 127,
};

struct RteObj {
  float width;     // engine units
  RteNode *nodes;  // chain of its bucket nodes
  int part;        // -1 none
  int swap;        // swap record, -1 none
  int net;         // net index, -1 none
  int island, baseisland;
  int owner;  // owner route, -1 none
  int footprint;
  int next;      // next object of the net; in a free record the next free record
  int fanout;    // first fan-out option, -1 none
  int block;     // own design-rule block
  RteNode *clr;  // clearance index entry (gridless modes)
  int mark;
  int x, y;  // cell
  uint8_t layer;
  uint8_t kind;      // RTE_OBJ_*
  uint8_t allcells;  // all footprint cells count (also the side cells)
  uint8_t end;       // 1 unless a stored via
  uint8_t partout;   // some footprint cells lie outside the matrix
  uint8_t changed;   // set by the load-time island merges
};

// One entry of an object's cell list: the cell, the pattern cell index, layer, flags.
struct RteObjCell {
  int x, y;
  int cell;
  uint8_t layer, flags;
};

// ==== Rasterisation (grid/rte_raster.cpp, grid/rte_tiles.cpp)
// ======================================

// Write kinds of the rasterisation.
enum {
  RTE_W_KEEPOUT = 0,  // 0x50 unless copper area
  RTE_W_COPPER = 1,   // 0x80 + (value AND 0x3F)
  RTE_W_OUTLINE = 2,  // 0x51
  RTE_W_OFFGRID = 5,  // off-grid trace footprint (0x58, 0x53 where two meet)
  RTE_W_COLLECT = 6,  // free and approach cells into the tile list
  RTE_W_GLOBAL = 7,   // global-area grid
  RTE_W_BITAREA = 8,  // value ORed into the bit-area grid
  RTE_W_RULE = 16,    // value ORed into the net-class grid (16 and more)
};

// A record of the tile list (five ints): a 5 x 5 tile (mask, origin x, y, layer, -1; bit
// dx + 5 dy of the mask for cell (x + dx, y + dy)) or a via (via type, x, y, -1, object or -1).
struct RteTile {
  int mask;
  int x, y;
  int layer;
  int obj;
};

// Flags of a geometry point (RteGeoPt, RteRoute::geo) and of a via escape stub's point
// (RteStubPoint): the point type in the low 4 bits, the role in bits 4 to 6.
enum {
  RTE_GP_TYPE = 0x0F,   // mask of the point type: 0 a corner, 1 or 2 an arc's middle point
  RTE_GP_FIRST = 0x10,  // first point of a path (of a stub: a segment starts here)
  RTE_GP_LAST = 0x20,   // last point of a path (of a stub: a segment ends here)
  RTE_GP_OBJ = 0x40,    // a via or pad point: the layer field is its object (of a stub: via type)
  RTE_GP_ROLE = 0x70,   // mask of the role bits (first, last, object)
};
// A point of a via escape stub: relative position, flags (RTE_GP_*: RTE_GP_OBJ the via,
// RTE_GP_FIRST segment start, RTE_GP_LAST segment end), the via type (RTE_GP_OBJ) or the layer.
struct RteStubPoint {
  double x, y;
  int flags;
  int layer;
};
struct RteStub {
  double width;  // the standard trace width
  RteStubPoint *pts;
  RteStubPoint *chk;  // the checker's transformed copy (gridless modes)
  RteClrHandle *hnd;  // clearance handles, one per point (gridless modes)
  int n;
  int layer;
};

// A fan-out option of a pin: its stub and the cells (tiles) it occupies.
struct RteEscape {
  int next;  // next option of the pin, -1 ends
  int stub;
  int pin;
  RteTile *tiles;
  int ntiles;
  int user;  // route built from it, -1 none
  uint8_t active;
  uint8_t preferred;
};

// ==== Nets and supply records (design/rte_net.cpp) ===============================================

struct RteNet {
  float clearance;  // engine units
  float value2;
  float usedlen;
  int firstobj, firstroute, firsttrace, firstrect, firstcopper, firstsupplyarea, firstconn;
  int nconn;
  int number;     // the caller's net number
  int next;       // net list, descending number
  int supply;     // supply record, -1 none (record 0 counts as none)
  int islandctr;  // next island number
  int typemask;
  int vialimit;           // own via limit, -1 none
  int firstvia, lastvia;  // allowed via types
  int par5, block, group;
  uint8_t nosearchroutes, excluded, multi, supplyplane, work, stored, singlepin;
};

// Supply record kinds.
enum { RTE_SUP_COPPER = 0, RTE_SUP_PLANE = 1, RTE_SUP_AREA = 2, RTE_SUP_NONE = 3 };
struct RteSupply {
  int net;  // net index, -1 none
  int kind;
  int plane;  // copper slot, supply plane or net index by kind
};

// ==== Design data: outline, areas, parts and pins (design/) =====================================

// An area (area table): the points (engine units, origin offsets added; owned), its clearance
// handle (gridless modes), value (the copper-area or supply-area record, or -1), layer (-1
// all; the supply plane for type 4), type.
enum {
  RTE_AREA_KEEPOUT = 0,
  RTE_AREA_COPPER = 1,
  RTE_AREA_OUTLINE = 2,
  RTE_AREA_SUPPLY = 4,
  RTE_AREA_GLOBAL = 7,
  RTE_AREA_RULE = 16,
};
struct RteArea {
  GeoPoint *pts;
  int n;
  RteNode *clr;
  int value;
  int layer;
  uint8_t type;
};

// A copper-area record (per net list): the area's points, net, island, centre cell, layer,
// next record of the net; kind and plane bytes (0 r_plcjctcop, 1 r_plccopper: a plane-type
// area), changed switch of the island merges.
struct RteCopper {
  const GeoPoint *pts;
  int n;
  int net, island;
  int cx, cy;
  int layer;
  int next;
  uint8_t kind, plane, changed;
};

// A supply-area record (per net list, r_plcpowarea): points, the prepared edges, net (-1 none),
// island, supply plane, next record of the net, nesting (parent, first child, next sibling in
// the top or child list), cell box, done and changed bytes.
struct RteSupArea {
  const GeoPoint *pts;
  int n;
  GeoEdgeSet *edges;
  int net, island, plane, next;
  int parent, child, sibling;
  int x0, y0, x1, y1;
  uint8_t done, changed;
};

// A pin of a part's pin list; a pin key of the pin-key table.
struct RtePinRef {
  int pin, obj;
};
struct RtePinKey {
  int key, obj;
};

// A part (part table, sorted by number): pin list, placement and reference point (engine
// units, no origin offsets), angle (radians) and its quarter-turn class (-1 none), mirror layer
// (-1 none), number, group, swap group, fixed switch.
struct RtePart {
  RteArray<RtePinRef> pins;
  float x, y, rx, ry;
  float angle;
  int aclass;
  int mirror;
  int number, group, swapgroup;
  uint8_t fixed;
};

// A pin/gate swap record: pin object, the five swap values, four working slots (0 current,
// 2 saved), done byte.
struct RteSwap {
  int pin;
  int s[5];
  int slot[4];
  uint8_t done;
};

// ==== Connections ==============================================================================

// A connection: order word, priority, first and second terminal (objects; the second is -1 -
// supply record for a connection to the supply), net, next connection of the net, margin word;
// pass byte, bus member, second pass byte, done at start.
struct RteConn {
  int order, prio;
  int t1, t2;
  int net, next;
  int margin;
  uint8_t pass1, bus, pass2, donestart;
  uint8_t line;  // the host shows the connection's line
};

// ==== Existing paths and vias ====================================================================

// A point of the path point buffer: engine units with the origin offsets, its cell (filled when
// stored), point type.
struct RtePathPt {
  double x, y;
  int cx, cy;
  int type;
};
// A grid path (r_conpath form 0): cells with their turn bytes, net number, layer.
struct RteGridPt {
  int x, y;
  uint8_t turn;
};
struct RteGridPath {
  RteGridPt *pts;
  int n;
  int net;
  uint8_t layer;
};
// A grid via (r_convia form 0): cell, net number, via type.
struct RteGridVia {
  int x, y, net, viatype;
};
// An off-grid stored trace: width, points (engine units, types), clearance handles (one per
// point, gridless modes), connection argument, net, island and load-time island, next trace of
// the net, design-rule block, cell box, layer, work byte, changed switch.
struct RteGeoTrace {
  float width;
  GeoPoint *pts;
  RteClrHandle *hnd;
  int n;
  int conn, net, island, baseisland, next, block;
  int x0, y0, x1, y1;
  uint8_t layer, work, changed;
};
// A net rectangle: the band around an axis-parallel segment of an off-grid trace: centre line
// coordinate, start and end along the segment, trace and segment, next rectangle of the net,
// the band's cell box and the inner band's (all -1 when the band is 3 cells wide or less),
// layer, vertical switch.
struct RteNetRect {
  float centre, from, to;
  int trace, seg, next;
  int x0, y0, x1, y1;
  int ix0, iy0, ix1, iy1;
  uint8_t layer, vertical;
};

// ==== Route records ==============================================================================

// A geometry point of a route: position (engine units), layer (or the object of a via point),
// flags (RTE_GP_*): low 4 bits the point type, 0x10 first point of a path, 0x20 last point, 0x40
// a via or pad point (the layer field is its object).
struct RteGeoPt {
  float x, y;
  int layer;
  int flags;
};
// A grid point of a route (16 bytes): offset, column (or the object, rectangle or escape of a
// special point), row, layer, flags (RTE_RP_*: 0x01 via, 0x02 pin centre, 0x04 rectangle, 0x08
// offset point, 0x10 offset along y, 0x40 escape), corner class, spare.
struct RteRoutePoint {
  float off;
  int x, y;
  int8_t layer;
  uint8_t flags, corner, spare;
};
// Terminal kinds of a route (and of rte_ownernet).
enum {
  RTE_TK_OBJ = 0,
  RTE_TK_ROUTE = 1,
  RTE_TK_SUPPLY = 2,
  RTE_TK_TRACE = 3,
  RTE_TK_ESCAPE = 5,
  RTE_TK_OPEN = 64,
  RTE_TK_DETACHED = 127,
};
// Route flags.
enum { RTE_RT_NEW = 0x20, RTE_RT_DELETED = 0x40, RTE_RT_FREE = 127 };
struct RteRoute {
  RteGeoPt *geo;      // geometry (heap), ngeo points
  RteClrHandle *hnd;  // clearance handles, one per geometry point (gridless modes)
  int ngeo;
  RteRoutePoint *pts;  // grid points (heap)
  int npts;
  float width, widthclr, length;
  int cost, conn, net, island;
  int next;  // next route of the net; in a free slot the next free slot
  int pass1, pass2;
  int ta, tb;
  uint8_t ka, kb;
  int runr, termr;
  int seedx, seedy, spare;
  uint8_t flags, state, pb1, pb2, pb3;
  uint8_t stale, indexed;
};

// ==== Clearance objects and index (clearance/) ===================================================
//
// Every pad object, area, off-grid stored trace and routed trace segment of the gridless modes
// (parameter 36 above 0) is held as a box per signal layer in a grid of trees: per layer the
// matrix height is cut into 32 strips (bound i = i x H x cell / 32), a box enters every strip it
// touches, and each strip holds a two-level priority search tree (primary keyed by the box's x
// interval, each primary node carrying a secondary tree of the y intervals with that x
// interval; equal boxes chained on one secondary node). Tree invariants: low ends form a
// min-heap; every element of a node's left subtree has a high end <= the node's split (the
// highest high end there, 0 without a left child), every element of its right subtree >= it;
// the two subtrees of a node differ in size by at most one, a single child is a left one.

// Clearance object kinds (RteClrKind).
enum {
  RTE_CLR_PAD = 0,      // terminal object
  RTE_CLR_ROUTE = 1,    // segment of a routed path
  RTE_CLR_AREA = 2,     // area
  RTE_CLR_TRACE = 3,    // segment of an off-grid stored trace
  RTE_CLR_VIATYPE = 4,  // via type (tested only)
  RTE_CLR_STUB = 5,     // segment of a via escape stub (tested only)
  RTE_CLR_RECT = 6,     // rectangle probe
  RTE_CLR_SEG = 7,      // segment probe
};
enum { RTE_STRIPS = 32, RTE_CLRFIXED = 50 };

// The probe of the clearance check: rectangle x1..x2 x y1..y2 with corners rounded to hw
// (kind 6) or segment (x1, y1)-(x2, y2) of width 2 hw (kind 7), on layer; orient non-zero when
// it runs along y.
struct RteProbe {
  double x1, y1, x2, y2;
  int layer;
  double hw;
  int orient;
};

struct RteClrIndex {
  int W = 0, H = 0, L = 0;  // copies of the matrix size (rte_clrdims)
  RteNode *root[RTE_MAXLAYERS][RTE_STRIPS] = {};
  float box[RTE_MAXLAYERS][4] = {};  // object boxes: xmin, xmax, ymin, ymax per layer
  float q[4] = {};                   // query box: xmin, xmax, ymin, ymax
  unsigned stamp = 0;
  RteClrHandle *result = nullptr;
  RteNode *cand[RTE_MAXLAYERS] = {};  // candidate lists of the check
  // Outline of the tested object on the current layer: up to RTE_CLRFIXED points in the fixed
  // buffer, more from the heap (allocated set; rte_clroutlinefree releases it).
  GeoPoint fixed[RTE_CLRFIXED];
  GeoPoint *pts = nullptr;
  int n = 0;
  int allocated = 0;
  int layer = 0, kind = 0, index = 0, row = -1;  // current layer and tested object
  RteProbe probe{};
  RteClrHandle probehandle{};
};

// A tree element as the insertion and the take-out operations hand it on.
struct RtePstElem {
  float low, high;
  RteClrHandle *handle;
  RteNode *chain;
};

// ==== Routing kernel (kernel/)
// ====================================================================

// A cell rectangle of changed or marked cells; empty when x0 > x1.
struct RteCellBox {
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
};

// The kernel's switches, set by its callers for one walk or one search.
// A via placement of the running route: its cell and via type (a route point with flag 0x20
// holds its index until rte_rpfinish).
struct RteViaItem {
  int x, y, viatype;
  int layer = 0;  // the layer the way came from (the trace-back's lower layer)
};

struct RteKernel {
  RteCellBox searchbox, writebox;  // change boxes of the search and of the writers
  int escaping = -1;               // the via escape whose tile cells a walk visits, -1 none
  int reach = 0;                   // approach reach (cells)
  int apwrite = 0;                 // 1 writes approach codes, 0 erases them
  int runalongy = 0, rundec = 0;   // the walked run: along y; toward decreasing x or y
  int runr = 0, termr = 0;         // the radii of the approach walk
  int dir1 = 0, dir2 = 0;          // the search's direction switches (rte_writetraces)
  int corridor = 0;                // corridor width of the stored-path marks: 0, 1 or 2
  int neighbourcheck = 0;          // terminal marks skip cells beside traces and approach cells
  int targets = 0;                 // a target mark has been set for the running search
  int report = 0;                  // clearing reports freed cells: fill 0x10, freed box grown
  RteCellBox freedbox, markedbox;
  RteArray<RteViaItem> viaitems;
  RteArray<int> work;  // connection indexes for the passes
  int margin = 0;      // the margin value rte_setmargin stores
  // The via choice: per layer its class at the via's cell (1: the via has to reach it), and the
  // via types allowed to the running search (first .. last, -1 none).
  uint8_t layerclass[RTE_MAXLAYERS] = {};
  int viafirst = 0, vialast = -1;
  // Ring mode of the reached marks: reseeding around a ripped route with its run radius r1 and
  // terminal radius r2.
  int ring = 0, ringroute = -1, ringr1 = 0, ringr2 = 0;
  int ringpattern = -1;  // the probe pattern of the cell before (-1 none)
};

// ---- Path walks and approach cells (kernel/rte_walk.cpp) ----
typedef void (*RteSegVisit)(int x1, int y1, int x2, int y2, int layer);
typedef void (*RteObjVisit)(int obj);
typedef void (*RteCellVisit)(int x, int y, int layer);
enum {
  RTE_RP_VIA = 0x01,     // x: the router via object
  RTE_RP_PIN = 0x02,     // pin-centre point, x: the pin object (-1 next, -2 previous via)
  RTE_RP_RECT = 0x04,    // x: a stored-trace rectangle
  RTE_RP_OFFSET = 0x08,  // the offset moves the point along x (along y with 0x10)
  RTE_RP_OFFY = 0x10,
  RTE_RP_ITEM = 0x20,    // via point still holding a via item
  RTE_RP_ESCAPE = 0x40,  // x: a via escape
  RTE_RP_SPECIAL = 0x4F,
};
// The visitor sets of a route walk (rte_walkset): write (the runs become traces whose back-step
// codes lead along the route to its last point, escape cells off-grid copper), clear (traces,
// router vias and off-grid cells with the clearing fill), and the start, target and reached marks.
enum { RTE_WALK_WRITE, RTE_WALK_CLEAR, RTE_WALK_START, RTE_WALK_TARGET, RTE_WALK_REACHED };
// ---- Cell owners (kernel/rte_owner.cpp) ----
// The key of rte_routethrough that asks for no island.
inline constexpr int RTE_NOKEY = -2147483647 - 1;

// ==== Maze search (search/) ======================================================================

// A queue entry of the maze search. Windows: 5 x 5 bitmaps around the entry's cell on its
// layer, bit 5 i + j for the cell (x - 2 + j, y - 2 + i): A the marked-or-bit-4 class, B the
// pin-or-trace class. A seed with ripped-path link -2 carries the crossed cell's x in window A
// and y in window B.
struct RteQueueEntry {
  uint32_t wa, wb;
  int steps;            // steps from the start (with a length limit only)
  uint32_t parx, pary;  // via parity histories: bit set for a via shifted by half a cell
  int link;             // next entry of a bucket, the drain list or the free list (-1 ends)
  uint32_t classmask;   // net-class bits collected on the way
  int ripped;           // -1 none, -2 a seed to bind to its owner, else the last ripped route
  int viatype;          // the via type of the last via (-1 none)
  int conglevel, congacc;
  int x, y;
  int vx, vy;  // where the way last changed layer (or started)
  int8_t layer;
  int8_t arrival;  // 0 to y + 1, 1 to y - 1, 2 to x - 1, 3 to x + 1, 4 seed, 12..15 via
  uint8_t sense;   // bit 1 after a step to y - 1, bit 0 after a step to x - 1
  int8_t vias;
  int8_t straight;  // straight-run counter
  uint8_t flags;    // RTE_QE_*
};
enum {
  RTE_QE_RESERVE = 0x08,  // reserve the via footprint when popped
  RTE_QE_SEED = 0x10,
  RTE_QE_MARKONLY = 0x20,  // only marks the cell as crossed
  RTE_QE_VIA = 0x40,       // made by a layer change
  RTE_QE_TARGET = 0x80,    // an occupied cell: reaching it ends the search
};
enum { RTE_BUCKETS = 512, RTE_MAXOFFSET = 510, RTE_WAVES = 13 };

// The bucket ring: entries by index (grown by 512), a free list, 512 FIFO buckets; an entry
// pushed with cost offset d lands in bucket (current + d + 1) mod 512.
struct RteQueue {
  RteArray<RteQueueEntry> ent;
  int freehead = -1;
  int head[RTE_BUCKETS], tail[RTE_BUCKETS];
  int cur = 0;      // the bucket being drained
  int drain = -1;   // the list taken from it, -1 used up
  int count = 0;    // entries in the queue
  int wave = 0;     // 0..12, advanced with each bucket step
  int changes = 0;  // bucket steps since the search set-up
  RteQueue() {
    for (int i = 0; i < RTE_BUCKETS; ++i) head[i] = tail[i] = -1;
  }
};

// The settings of one search (rte_mazesetup) and what it leaves for the trace-back.
struct RteSearch {
  int net = -1, supply = -1;
  double clr = 0, width = 0, hw = 0;         // clearance + 0.01, trace width and its half
  float clrwidth = 0;                        // clearance + width, the rip-up test of the blockers
  int viagrow = 0;                           // via footprint growth, cells
  int classmask = 0, classnot = 0;           // the net's class bits and their complement
  unsigned laymask = 0;                      // allowed layers
  int wx0 = 0, wx1 = -1, wy0 = 0, wy1 = -1;  // the window
  int inner = 0, ix0 = 0, ix1 = -1, iy0 = 0, iy1 = -1;  // the excluded inner rectangle
  int chfwd = 0, chbwd = 0, ch2 = 0;                    // channel limits
  int ystep[RTE_MAXLAYERS] = {}, xstep[RTE_MAXLAYERS] = {};
  int viacost = 0, viagrid = 0, congstep = 0, lenlimit = 0;  // lenlimit 0: none
  uint8_t pass[256] = {}, block[256] = {};  // passable codes; margin-blocking codes
  int ripup = -1, swap1 = -1, swap2 = -1, swapcheck = 0, candidates = 0;
  int noxstep = 0, noystep = 0, straightonly = 0;
  int divided = 0, targetline = 0, planetarget = 0, planeend = 0;
  // The distance parameter that limits a way into a supply plane: 3 (the maximum supply
  // connection length), 7 (the maximum SMD fan-out length) during the SMD via pass.
  int planelen = 3;
  int margin = 0, channel = 0, maxvias = 0, flags = 0, waves = 1, windowmode = 0;
  int abortctr = 1;
  int cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;  // the connection's cell box (window modes 1, 2)
  int tx = 0, ty = 0;                      // target column and row of the target-line cost
  int startx = 0, starty = 0;              // the start point a terminal preparation hands over
  // The result: cell, parity histories, via count and ripped-path link of the final entry.
  int rx = 0, ry = 0, rl = 0, rvias = 0, rripped = -1;
  uint32_t rparx = 0, rpary = 0;
  int abort = 0;                   // the abort request (rte_pollabort)
  int writeback = 0, refresh = 0;  // the write-back and refresh requests
  RteQueueEntry cur{};             // the entry being expanded
};

// The via a check picked: its type, layers (bit n: layer n), the shift of its footprint cell
// (one cell lower in x, in y), whether its footprint is to be reserved when the entry is popped.
struct RteViaPick {
  int viatype = -1;
  unsigned layers = 0;
  int sx = 0, sy = 0, reserve = 0;
};

// ==== Emission (emit/)
// ============================================================================

// The point emitter's state: the pending point (engine units) with its type and continuation,
// the step that led to it, the merged switch (set after an arc point), the path's attributes.
struct RtePen {
  double px = 0, py = 0;
  double ex = 0, ey = 0;  // the point emitted last
  int type = 0, cont = 0, pending = 0;
  double lx = 0, ly = 0;
  int merged = 0;
  int mode = 0, layer = 0, disponly = 0, net = 0, owner = -1;
  double width = 0;
};

// ==== Route bookkeeping (rip/)
// ====================================================================

// ---- Rip-up inside the search (rip/rte_ripup.cpp) ----
// The rip-up switches of the connection router: the rip-up level its search runs at and whether
// the way found is only searched (a rip-up search: not traced back, not stored); the first
// rip-up pass of the run has been made; the swap terminals of the swap route's search (-1 none).
struct RteRip {
  int level = 0, searchonly = 0, firstpass = 0;
  int swap1 = -1, swap2 = -1;
};

// ==== Engine state (reset by r_init, freed by r_term) ===========================================

struct RteEngine {
  // Conversion and grid (r_init).
  double scale = 0;       // caller units -> engine units
  double inv = 0;         // engine units -> caller units
  double ratio = 1;       // automatic-grid ratio; the distance parameters' factor
  int gridcode = 0;       // 0..9
  int cell = 0;           // cell size, engine units
  double ox = 0, oy = 0;  // origin offsets
  double stepsize = 0;    // sub-grid step
  int subgrid = 0;        // sub-grid divisor, 0 none
  int viaox = 0, viaoy = 0;
  double stdclr = 0, stdwidth = 0, maxnetclr = 0;
  double halfpitch = 0;   // standard width / 2 + standard clearance
  double halfpitch2 = 0;  // the same, at least cell / 2 + 0.01
  int p31 = 1, p36 = 0;   // grid divisor and gridless mode as frozen by r_init
  int wbmode = 0;
  int netgrid = 0, bitgrid = 0;  // side grids asked for
  int nblocks = 1, blockson = 0, ngroups = 0;
  int layers = 0;
  int nsupply = 0;
  int supplynet[RTE_MAXSUPPLY] = {};  // net index of each supply plane
  int zeromargin = 0;                 // rte_widthcells answers 0

  RteMatrix m;
  RteGeomCache g;        // the kernel's copy of the matrix size and column tables
  double band[33] = {};  // band limits of the clearance trees
  int glgiven = 0;       // a global area was given

  RtePool pool;
  RteRecTable<RteObj> objs;
  int objfree = -1;  // free object records, chained through next
  RteRecTable<RteNet> nets;
  int nethead = -1;
  RteRecTable<RteSupply> supply;
  RteRecTable<RtePadstack> padstacks;
  RteRecTable<RteFootprint> footprints;
  RteRecTable<RtePattern> patterns;
  RteRecTable<RteViaType> viatypes;
  RteRecTable<RteEscape> escapes;
  RteArray<RteStub> stubs;
  RteArray<RteTile> tiles;
  RteArray<int> ints;
  RteArray<int> fanpending;         // pins queued for a fan-out by route deletions
  int padstub[RTE_MAXLAYERS] = {};  // the via-in-pad stub per layer, -1 none (rte_fanvia)
  RteArray<RteObjCell> objcells;

  // Design-rule tables (with the matrix): per block and layer the four columns, 1/4800 inch;
  // per layer the largest of each column; the block of each ordered pair of groups.
  double *drblk = nullptr;
  double drmax[RTE_MAXLAYERS][4] = {};
  int *drgrp = nullptr;
  int drmade = 0;

  // Outline (r_border): its box in caller units (xmin, ymin, xmax, ymax).
  double obox[4] = {};
  RteRecTable<RteArea> areas;
  RteRecTable<RteCopper> coppers;
  RteRecTable<RteSupArea> supareas;
  int suptop[RTE_MAXSUPPLY] = {-1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1};  // top lists of the nesting
  int nslots = 0;                                                // copper slots taken
  int *pswork = nullptr;                                         // a work word per pad stack
  int stdviaend = 0;             // the standard via types are 0 .. stdviaend - 1
  int further = 0;               // a further via stack has made via types
  int maxpatw = 0, maxpath = 0;  // largest via pattern width and height
  RteArray<RtePart> parts;
  RteRecTable<RteSwap> swaps;
  RteArray<RtePinKey> pinkeys;
  RteArray<RteConn> conns;
  RteArray<RtePathPt> pathbuf;
  RteArray<RteGridPath> gridpaths;
  RteArray<RteGridVia> gridvias;
  RteRecTable<RteGeoTrace> traces;
  RteRecTable<RteNetRect> rects;
  RteRecTable<RteRoute> routes;
  int routefree = -1;             // free route slots, chained through next
  RteArray<RteRoutePoint> rpbuf;  // the route point buffer a new route takes over
  int nstoredvias = 0;            // stored vias (r_conpartvia and router vias)
  int designobjs = 0;             // objects of the design data (stage 7)
  int passctr[3] = {};            // counters of the passes
  int refreshed = 0;              // a run call has refreshed the display since r_init
  RteRip rip;
  RteClrIndex clr;
  RteKernel k;
  RteQueue q;
  RteSearch s;
  RtePen pen;
  RteArray<RteGeoPt> geobuild;  // the geometry build list of the emission

  RteProgress prog;
  long distevals = 0;  // exact distance evaluations of the rasterisation (statistics)
  long pops = 0;       // entries the maze search popped (statistics)
  int failmemo = 1;    // failed searches are kept and not run again over unchanged cells
  long failskips = 0;  // searches not run for that (statistics)
};
extern RteEngine rte_en;

// rte_ingrid: 1 when the cell lies in the matrix; rte_gridcode: its code on the layer (the
// geometry cache); rte_fppattern: the pattern of a footprint.
inline bool rte_ingrid(int x, int y) {
  return x >= 0 && x < rte_en.g.W && y >= 0 && y < rte_en.g.H;
}
inline int rte_gridcode(int x, int y, int layer) { return rte_en.g.cols[layer][x][y]; }
inline const RtePattern &rte_fppattern(int fp) {
  return *rte_en.patterns.at(rte_en.footprints.at(fp)->pattern);
}

// rte_reset: the engine state as at program start (nothing allocated).
void rte_reset();
// rte_teardown: frees every engine table and the matrix; then as rte_reset.
void rte_teardown();
// rte_mazememofree: frees what the maze search keeps of the cells between its steps.
void rte_mazememofree();
// rte_testreset: tests and the replayer: the whole engine as at program start (engine data,
// interface state, log closed, hooks cleared, parameters pending, trkerr.log not yet written).
void rte_testreset();
