// Autoplacer call interface: one placer job per process, driven by flat a_* calls.
//
// A host opens a job (a_init), passes the board outline through the polygon buffer
// (a_clrpoly, a_polypoint, a_border), keep-out areas (a_plcfarea), parts with their footprint
// boxes (a_plcpart) and their pins with nets (a_plcpin), sets parameters (a_setpar, a_setdist),
// runs placement (a_autoplc) or swap optimisation (a_autoswap, a_multiswap) and ends the job
// (a_term). Results come back through the host hooks (RtePlcHooks) in the result take-over that
// ends every run call: one store per part in slot order, then the elementary pin exchanges.
//
// Units: lengths cross the interface in the caller's unit, whose size in inches a_init takes;
// inside, the placer computes in internal units of 1/960 inch. Angles are radians.
//
// Results: every a_* call returns 0 (or a value) on success and -1 on failure with the error
// kind readable through rte_plcerror. An error sets the error flag, which blocks every later
// call except a_term and the parameter calls (kind 4) until a_term. A call made from inside a
// host hook (other than a parameter read) is refused with -1; nothing is done or set.
//
// Call states (RtePlcState): 0 not initialised, 1 initialised, 2 outline given, 3 design data
// given, 4 a run has been made.
//
// Call log: rte_aopenlog writes every a_* call as a C statement, so that a job's log compiled
// against this library with a small harness (variables status, dist, noplc and the hooks)
// replays the job.
//
// Not thread-safe: all placer state is process-global.
#pragma once

// Error kinds (RtePlcError).
enum {
  RTE_PLCERR_NONE = 0,
  RTE_PLCERR_NOMEM = 1,      // out of memory (the host also writes it while it scans)
  RTE_PLCERR_ORDER = 2,      // call out of order
  RTE_PLCERR_ARG = 3,        // argument out of range (also NaN, infinity, beyond 1e9 units)
  RTE_PLCERR_PENDING = 4,    // the error flag of an earlier error is still set
  RTE_PLCERR_INTERNAL = 5,   // internal error; the detail (1000 to 1009) says where
  RTE_PLCERR_HOOK = 6,       // a host hook answered non-zero
  RTE_PLCERR_POLY = 128,     // bad polygon data
  RTE_PLCERR_NOPART = 129,   // a pin or part area names a part that was never defined
  RTE_PLCERR_DUPPART = 130,  // a part number was defined twice
  RTE_PLCERR_HOST1 = 131,    // written by the host: a part macro could not be loaded
  RTE_PLCERR_HOST2 = 132     // written by the host: a part has no macro
};

// Host hooks, called on the caller's thread inside the run calls. Each answers 0 to go on;
// any other answer raises kind 6 and abandons the run, except abort, whose 1 stops the current
// loop in order (the take-over still runs). A null member does nothing and answers 0.
struct RtePlcHooks {
  // kind 0 parts, 1 pins; placement and swap progress.
  int (*progress)(int kind, int total, int current, int passes, int pass);
  // An occupied rectangle (caller units) was added (mode 2) or released (mode 1).
  int (*draw)(double x0, double y0, double x1, double y1, int sidemask, int mode);
  // Asked between parts, clusters and pins; 1 aborts.
  int (*abort)();
  // Start of the result take-over (n is 1).
  int (*begin)(int n);
  // Once per part in slot order: caller part number, origin (caller units), angle, mirror
  // flag (-1 when the part is not placed), fixed flag.
  int (*store)(int part, double x, double y, double angle, int mirror, int fixed);
  // Once per elementary pin exchange (caller part and pin numbers); applied in order they turn
  // the host's nets into the placer's.
  int (*swap)(int part1, int pin1, int part2, int pin2);
  // End of the result take-over.
  int (*end)();
};

// rte_plcsethooks: binds the host hooks (copied); null unbinds them all. Kept across jobs.
void rte_plcsethooks(const RtePlcHooks *hooks);

// rte_plcerror: the error kind and detail (either pointer may be null); returns the error flag
// (1 while an error blocks the job, else 0).
int rte_plcerror(int *kind, int *detail);

// rte_plcsetkind: the host writes a kind of its own (0, 1 while it scans, 131, 132) for its
// messages; the error flag is not touched. 0, or -1 for another kind (nothing changed).
int rte_plcsetkind(int kind);

// rte_aopenlog: closes an open call log; with on != 0 then creates path for writing. 0, or -1
// when the file cannot be created (the log stays closed).
int rte_aopenlog(int on, const char *path);

// Job frame (states: allowed before; after).
int a_init(double unit, int flag);  // 0; 1. unit: inches per caller unit, above 1e-20
int a_term();                       // 1 or more; 0. Frees the job, clears the error

// Parameters, any state. a_setpar: index 0..7; value -1 answers the current value, -2 the
// minimum, -3 the maximum, any other value in range is stored (0). a_setdist: index 0..5;
// *value exactly -1.0 is replaced by the current value; otherwise stored (0).
int a_setpar(int index, int value);
int a_setdist(int index, double *value);

// Polygon buffer (state 1 or more). kind: 0 corner, 1 / 2 arc centre (counterclockwise,
// clockwise).
int a_clrpoly();
int a_polypoint(double x, double y, int kind);

// Board outline from the polygon buffer (state exactly 1; then 2).
int a_border();

// Design data (states 1 to 3; then 3). modebits: bits 0-2 side mask (1 layer 0, 2 top layer,
// 4 inner layers), bit 3 always mirrored, bit 4 never mirrored. state: bit 0 already placed.
// (ox, oy) distance of the origin from the left and bottom edge of the unrotated box.
int a_plcpart(int part, int package, double x, double y, double angle, int mirror, int modebits,
              int state, int fixed, int equiv, double ox, double oy, double width, double height);
int a_plcpin(int pin, int part, double dx, double dy, int net, int gate, int gequc, int gequp,
             int ggrpc, int gpnum);
int a_plcfarea(int mask);
int a_plcpartarea(int part, int mask);

// Runs (states 2 to 4; then 4), each followed by the result take-over. a_autoplc mode 0:
// cluster order from the mean of the outline's corners ((x, y) unused); mode 1: cluster order
// from (x, y); mode 2: largest part first with the area cost from (x, y); mode 3 or more:
// largest part first with the normal cost from (x, y). *unplaced (may be null) receives the
// number of parts that could not be placed.
int a_autoplc(int mode, double x, double y, int *unplaced);
int a_autoswap();
int a_multiswap();
