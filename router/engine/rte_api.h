// Router engine: the flat call interface that its hosts (the layout editor, the autorouter
// program, the tests) drive.
//
// One engine per process; all of its state is process-global and not reentrant. Every call
// returns an int: 0 (or a value where a call says so) on success, -1 on failure with the error
// kind (and, for kind 5, the internal error number) left in the engine for rte_lasterror.
//
// Lengths cross the interface in the caller's unit, whose size in inch is the first argument of
// r_init (the layout editor passes 1/960 inch); distance parameters and design-rule values are
// given in inch. Inside the engine all lengths are 1/4800 inch times the automatic-grid ratio.
//
// Call states (the call-order check lets a call run only from its states; a call that passes
// over states runs the completion steps of the states it passes, each once per engine):
//   0 not started      2 outline, matrix    4 via stacks       6 connections
//   1 started (r_init) 3 pad stacks, pads   5 parts and areas  7 existing paths   8 ready
// After any error every call with a call-order check fails with kind 4 until r_term, which is
// the only way out of an error; an error met in state 0 sets its kind but leaves nothing
// pending, since r_term cannot clear it there.
//
// Frame of every call except the parameter calls: the statement is written to the call log when
// one is open (a failed write returns -1 with no kind set and nothing done); the recovery point
// is armed, so that an internal error, a lack of memory, an abort or a failing host hook ends
// the call with -1; the call-order check runs; then the call's work. A call that arms the
// recovery point, made from a host hook while another call runs, is refused with -1, nothing
// done or set; the parameter calls and rte_dumpmatrix stay callable from hooks.
//
// Outside input: a real argument that is NaN or infinite is a bad argument (kind 3); coordinates
// are compared with the matrix bounds as reals before they become cell indexes.
#pragma once

// Error kinds (RteError).
enum {
  RTE_ERR_NOMEM = 1,        // out of memory
  RTE_ERR_ORDER = 2,        // call out of order
  RTE_ERR_ARG = 3,          // argument out of range or inconsistent
  RTE_ERR_PENDING = 4,      // an earlier error is pending
  RTE_ERR_INTERNAL = 5,     // internal error, with its number (1000 .. 1330)
  RTE_ERR_ABORT = 7,        // aborted by the user or by a failing host hook
  RTE_ERR_POLY = 128,       // bad polygon data
  RTE_ERR_PSTWICE = 129,    // pad stack number given twice
  RTE_ERR_PSMISSING = 130,  // pad stack not found
  RTE_ERR_PADTWICE = 131,   // a second pad shape on one signal layer
  RTE_ERR_PINOUT = 132,     // pin outside the outline
  RTE_ERR_SLOTS = 133,      // more than 63 nets on copper areas
  RTE_ERR_NOPIN = 134,      // no pin with a key of the net
  RTE_ERR_PINNET = 135,     // pin already on another net
  RTE_ERR_PINCOPPER = 137,  // pin short-circuited with a copper area
  RTE_ERR_PINSHORT = 138,   // pin short-circuited with another pin
  RTE_ERR_VIASTACK = 139,   // pad stack unsuitable as via
  RTE_ERR_TRACEOUT = 140,   // trace outside the outline
  RTE_ERR_VIAOUT = 141,     // via outside the outline
  RTE_ERR_NETTWICE = 142,   // net stored twice
  RTE_ERR_NOSTDVIA = 143,   // no standard via fits
  RTE_ERR_PARTTWICE = 144,  // part number given twice
  RTE_ERR_NOPART = 145,     // part not found
  RTE_ERR_NOPARTPIN = 146,  // part pin not found
  RTE_ERR_SWAPTWICE = 147,  // pin/gate swap given twice
  RTE_ERR_NOCONN = 148,     // net (connection) not found
};

// Call states (RteState).
enum {
  RTE_STATE_NONE = 0,
  RTE_STATE_INIT = 1,
  RTE_STATE_BORDER = 2,
  RTE_STATE_PADS = 3,
  RTE_STATE_VIAS = 4,
  RTE_STATE_PARTS = 5,
  RTE_STATE_CONNS = 6,
  RTE_STATE_PATHS = 7,
  RTE_STATE_READY = 8,
};

// Progress of the passes (passkind: 0 none, 1 .. 6 the kind of the running pass; its number of
// npasses; connections tried in it and open at its start) and the counters of the status line.
struct RteProgress {
  int passkind = 0, passno = 0, npasses = 0, tried = 0, openatstart = 0;
  int total = 0, routed = 0, best = 0, pins = 0, vias = 0, deepest = -1, swaps = 0, blocked = 0;
};
// rte_progress: the engine's progress record, as the status line hook shows it beside its own
// figures; it lives as long as the process (r_init resets it).
const RteProgress *rte_progress();

// Test hooks.
// rte_paramreset: makes the defaults pending again (tests: a fresh program run).
void rte_paramreset();
// rte_failalloc: the n-th engine allocation from now fails as if memory ran out (0: none).
void rte_failalloc(long n);
// rte_setprogress: the engine's progress record becomes p (tests: the status line of a pass
// without routing one; RteProgress() resets it).
void rte_setprogress(const RteProgress &p);

// Host hooks: the host's functions that the engine calls by role. Lengths and coordinates are in
// caller units; a point type is 0 for a corner, 1 or 2 for an arc centre of either sense. Every
// hook answers 0 for success; any other answer (for the idle poll: any answer outside 0..3)
// ends the running call with kind 7. A null member does nothing and answers 0.
struct RteHostHooks {
  // Progress: connections in total, routed, most routed so far, pins, vias, deepest rip-up
  // level (-1 none), net number or a code (-3 refresh, -4 write-back), channel width or an
  // activity code (-1 none), via limit, rip-up level, pin/gate swaps, blocked connections.
  int (*statusline)(int total, int routed, int best, int pins, int vias, int deepest, int net,
                    int channel, int vialimit, int ripup, int swaps, int blocked);
  // Abort poll: 0 go on, 1 abort, 2 write back now, 3 refresh the display.
  int (*idlepoll)();
  // Start (store 1: the host stores what follows into its layout; 0: display only) and end of
  // a refresh or write-back.
  int (*drawbegin)(int store);
  int (*drawend)();
  // A path: its first point with its attributes (layer -1 or -2 for a connection line; owner -1
  // for routes and connection lines; mode 0 or 1; display-only 1 for paths the layout holds),
  // every further point, its end.
  int (*pathbegin)(int net, int owner, int mode, int layer, double width, int disponly, double x,
                   double y, int type);
  int (*pathpoint)(double x, double y, int type);
  int (*pathend)();
  // A via with the host's number of its pad stack.
  int (*drawvia)(int net, int owner, int mode, int padstack, int disponly, double x, double y);
  // A pin/gate swap: part and pin of the first and of the second pin.
  int (*swapnotify)(int part1, int pin1, int part2, int pin2);
  // A pin or via on a supply plane (net number of the plane's net or -1).
  int (*supplypin)(int net, int layer, int connected, double radius, double x, double y);
  // An outline (write-back mode 1): point count, mode, layer (-1 all), kind; its points; its end.
  int (*outlinebegin)(int count, int mode, int layer, int kind);
  int (*outlinepoint)(double x, double y, int arc);
  int (*outlineend)();
};

// rte_sethooks: binds the host's hooks (copied; null clears them all). Done once by the host.
void rte_sethooks(const RteHostHooks *hooks);

// The search display hook: one cell of a running search at (x, y) with half size half (caller
// units) in a colour index; a negative colour asks the host to flush its display. Its answer is
// treated like a hook's. r_init clears it; the host sets it afterwards (null: none).
typedef int (*RteSearchHook)(double x, double y, double half, int colour);
void rte_setsearchhook(RteSearchHook hook);

// rte_lasterror: the error kind of the last error (0 none) and, for kind 5, its internal error
// number, each when its pointer is not null. Returns 1 while an error is pending (every later
// call with a call-order check fails with kind 4 until r_term), else 0.
int rte_lasterror(int *kind, int *number);

// ---- Engine start and end, polygon buffer ---------------------------------------------------

// r_init: starts the engine (state 0 only; afterwards the state is 1 even when a check fails).
//   unit       size of one caller length unit in inch, above 1e-20
//   grid       routing grid code 0..9 (grids 240, 120, 96, 80, 60, 48, 120, 80, 60, 48 in 1/4800
//              inch), -1 the automatic grid (the code whose grid is nearest distance parameter 4),
//              -2 the automatic grid with the via offset of half a cell
//   clearance, width  standard minimum distance and trace width, caller units; their sum may
//              not exceed the grid (a sum above it by up to 0.01 engine units lowers the clearance)
//   layers     signal layers 2..16
//   nsupply, il  the net numbers (each 0 or more) of the supply planes 0 .. nsupply - 1 (0..16)
//   wbmode     write-back mode 0 or 1
//   sidegrids  -2..1: 1 the net-class grid, -1 the bit-area grid, -2 both, 0 none
//   blocks     design-rule blocks, 0 or more (0: one block, design-rule blocks off)
//   groups     net groups of the group combination table, 0 or more
// Kind 3 for an argument out of range or a real that is not finite; kind 2 outside state 0.
int r_init(double unit, int grid, double clearance, double width, int layers, int nsupply,
           const int *il, int wbmode, int sidegrids, int blocks, int groups);
// r_term: frees all engine data and clears the error; kind 2 in state 0 (nothing pending).
int r_term();
// r_clrpoly: empties the polygon buffer. Kind 2 in state 0 or with an error pending.
int r_clrpoly();
// r_polypoint: appends (x, y) of point type 0..2 to the polygon buffer (a point within 0.01
// engine units of the last one of the same type merges with it). Kind 2 as r_clrpoly; kind 3
// for a type outside 0..2 or a coordinate that is not finite; kind 128 for a point the polygon
// cannot take (an arc centre after an arc centre, a coordinate beyond the float range).
int r_polypoint(double x, double y, int type);

// ---- Parameters ---------------------------------------------------------------------------
// Integer and distance parameters and layer attributes live for the whole program run (r_init
// and r_term keep them); the first of these calls, or r_init, gives every one its default.
// They run without the frame: no recovery point, no call-order check; a failure sets kind 3
// (pending from state 1 on).

// Numbers of the integer parameters (r_setpar; rte_par.val inside the engine): the parameter
// number is the value; limits and defaults in frame/rte_param.cpp.
enum RteParNum : int {
  RTE_P_OPTPASSES = 0,      // optimiser passes of the full router
  RTE_P_OPTDIR = 1,         // optimiser direction mode: normal, preferred direction, diagonal
  RTE_P_MAXVIAS = 2,        // maximum number of vias
  RTE_P_VIACOST = 3,        // via cost
  RTE_P_PINCHANNEL = 4,     // pin channel cost
  RTE_P_PREFDIRCOST = 5,    // cost against the preferred direction
  RTE_P_DIRCHANGE = 6,      // direction change cost
  RTE_P_PACKING = 7,        // packing cost
  RTE_P_DENSITYBASE = 8,    // base of the dynamic density statistics
  RTE_P_RIPTREES = 9,       // maximum trees ripped up per rip-up
  RTE_P_RIPDEPTH = 10,      // maximum rip-up depth
  RTE_P_RIPREPEAT = 11,     // maximum rip-up repetitions
  RTE_P_VIAGRID = 12,       // via grid: gridless, 1/10 inch, 1/20 inch
  RTE_P_BUSBEND = 13,       // bus bend cost
  RTE_P_DIST1COST = 14,     // distance-1 cost
  RTE_P_DIST2COST = 15,     // distance-2 cost
  RTE_P_CROSSCOST = 16,     // crossing cost
  RTE_P_RIPCLEANUP = 17,    // rip-up cleanup: off, standard, net
  RTE_P_OPTCLEANUP = 18,    // optimiser cleanup: off, standard, net
  RTE_P_SINGLEPIN = 19,     // single-pin connections get a second point at an area centre
  RTE_P_PASSSAVE = 20,      // intermediate save after each pass
  RTE_P_MERGEPOINTS = 21,   // path point merging of the write-back
  RTE_P_CONNLINES = 22,     // connection lines per net
  RTE_P_ONGRID = 23,        // traces on grid: no rule, on-grid only, no diagonals
  RTE_P_ONGRIDRULE = 24,    // traces-on-grid rule in force
  RTE_P_LAYERCOST2 = 25,    // layer cost of layers with attribute bit 2
  RTE_P_LAYERCOST3 = 26,    // layer cost of layers with attribute bit 3
  RTE_P_WINDOWMARGIN = 27,  // search window margin, tenths of an inch
  RTE_P_OFFGRIDVIA = 28,    // off-grid vias without footprint growth
  RTE_P_STRICTPINS = 29,    // strict pin checks of r_storecon
  RTE_P_PINCORNERS = 30,    // pin corners: blocked for wide pins, blocked, free
  RTE_P_GRIDDIV = 31,       // grid divisor (frozen at r_init)
  RTE_P_OFFGRIDCOST = 32,   // off-grid routing cost
  RTE_P_BENDTARGET = 33,    // target-line switch of the bend cost
  RTE_P_SMDVIAFIRST = 34,   // SMD via pre-placement first
  RTE_P_PINSWAP = 35,       // pin/gate swap by the router
  RTE_P_GRIDLESS = 36,      // gridless mode (frozen at r_init)
  RTE_P_SWAPKEEP = 37,      // pin/gate swaps are not made permanent
  RTE_P_PREFGRIDBIT = 38,   // preferred grid bit
  RTE_P_PREFGRIDCOST = 39,  // cost against the preferred grid
  RTE_P_NETCLASSCOST = 40,  // net class cost
  RTE_P_OPTVIACOST = 41,    // via cost 20 before the optimiser passes of the full router
  RTE_P_RIPRAISE = 42,      // rip-up raises its limits above 99.5 percent routed
  RTE_P_STARTEND = 43,      // start end of a connection
  RTE_P_REVERSEORDER = 44,  // reverse connection order in the passes
  RTE_P_RIPCOLLECT = 45,    // rip-up may collect a blocking path
  RTE_P_WINDOWGROW = 46,    // search window growth in cells
  RTE_P_BGAFANOUT = 47,     // BGA fan-out: off, inner, all
  RTE_P_FANTERMMARK = 48,   // terminal mark switch of the fan-out offers
  RTE_P_OFFSETVIAS = 49,    // offset via types also below gridless mode 2
  RTE_P_VIAHANDLING = 50,   // via handling
  RTE_P_MICROVIA = 51,      // micro via in pin
  RTE_P_CHANNEL2 = 52,      // second channel limit
  RTE_P_RINGWINDOW = 53,    // ring window
  RTE_P_PINENTRYSUB = 54,   // pin entry correction: sub-grid 1 : 2^(n - 1)
  RTE_P_SUPPLYVIAS = 55,    // supply-layer vias
  RTE_P_VIACOLUMN = 56,     // via types measured with the trace-trace column next to vias
  RTE_P_LOCALWINDOW = 57,   // connection count above which a net's connections use a local window
};

// r_setpar: integer parameter 0..57. value -1 answers the current value, -2 the minimum, -3 the
// maximum, -4 the default; another value within minimum and maximum is stored (answer 0).
// Parameters 31 (grid divisor) and 36 (gridless mode) take effect at the next r_init.
int r_setpar(int index, int value);
// r_setlayat: attribute 0..63 of signal layer 0..15 (bits 0-1 direction: 0 blocked, 1
// horizontal, 2 vertical, 3 all; bits 2, 3 layer costs; bit 4 second channel limit; bit 5 out of
// the routing-layer mask); -1 answers the stored attribute.
int r_setlayat(int layer, int attribute);
// r_setdist: distance parameter 0..8 in inch (0 or more; a value above -1e-20 / 4800 counts as 0).
int r_setdist(int index, double inch);
// rte_getdist: *inch = distance 0..8, or for -1..-9 the default of distance -index - 1. Not logged.
int rte_getdist(int index, double *inch);
// r_setdrcblkdata: the four distances (inch) of design-rule block 0 .. blocks - 1 on signal
// layer 0..15: trace to trace, trace to pad, pad to pad, width (0 or less: the standard width).
// The columns are stored in order; a negative one fails with kind 3 and keeps those before it.
// Kind 2 while no design-rule table exists (before the outline, after r_term).
int r_setdrcblkdata(int block, int layer, double c0, double c1, double c2, double c3);
// r_setdrcgrpcomb: design-rule block -1 .. blocks - 1 of the ordered pair of net groups
// (0 .. groups - 1). Kind 2 while no design-rule table exists.
int r_setdrcgrpcomb(int group1, int group2, int block);

// ---- Log and dumps --------------------------------------------------------------------------

// rte_ropenlog: closes the call log, if open; with on 0 that is all (0); otherwise opens path
// for writing (truncated; a symbolic link in its place is refused): 0, or -1 with the log closed.
// The log holds one C statement per call ("status=r_init(...);"), array arguments assigned
// first to the arrays il, fpl, ipl and plj, so that it replays the calls as C source.
int rte_ropenlog(int on, const char *path);
// rte_dumpmatrix: writes the routing matrix around the cell of the caller point (x, y), half
// window half cells, into the file path (format: rte_int.h, matrix window). 0, or -1 when the
// file cannot be opened (or, with kind 3 left, a coordinate is not finite). Not logged; arms
// nothing, so a host hook may call it.
int rte_dumpmatrix(double x, double y, int half, const char *path);

// ---- Outline, pad stacks, via stacks, parts and pins -------------------------------------------
// The polygon buffer calls take the buffer over (it is left empty) after closing and testing it
// (kind 128 for bad polygon data). Lengths in caller units; layers are router layers 0 ..
// layers - 1, -1 all.

// r_border: the buffer as the board outline (its box at most 100 inch, else kind 128); builds
// the routing matrix. State 1 only.
int r_border();
// r_plcglarea: the buffer as a global area (gridless modes 2 and up; otherwise the call only
// tests the buffer, which keeps its points).
int r_plcglarea();
// r_padstack: a new pad stack of the number (0 or more, unique: kind 129) with its centre offset
// and drill diameter (a drill of 0 or less: none, offsets 0).
int r_padstack(int number, double xoffset, double yoffset, double drill);
// r_stdpad: a standard pad shape of half size (shape 1 square, 2 octagon) as pad copper.
// r_paddef: the buffer as pad copper, r_padfarea as a pad area without copper, on a layer.
// Kind 130 for an unknown pad stack; kind 131 for a second pad copper shape on a layer.
int r_stdpad(int number, int layer, int shape, double halfsize);
int r_paddef(int number, int layer);
int r_padfarea(int number, int layer);
// r_padstkpowinfo: the supply planes (bit i: plane i of r_init) a drilled pad stack connects
// to; only mask[0] is read (and logged).
int r_padstkpowinfo(int number, const long *mask);
// r_viastack: the pad stack becomes a via stack: a number 0 or more names a standard via stack,
// -n - 1 the further via stack of pad stack n. Kind 139 for a stack whose pads do not make a
// via (fewer than 2 layers, a degenerate or off-centre pad, a standard stack of a layer set
// given before, or after a further via stack).
int r_viastack(int number);
// r_plcpart: a placed part (number unique: kind 144), its placement and reference point, angle
// in radians, mirror layer (-1 none), fixed switch 0..1, swap group.
int r_plcpart(int number, int group, double x, double y, double refx, double refy, double angle,
              int mirror, int fixed, int swapgroup);
// r_plcpin: a pin of a part (part -1 none) at (x, y) on a layer, with its pad stack, pad layer
// (the mirror layer of its pads), width, mark switch and design-rule block. Runs without the
// call-order check in states 3 to 5 only (kind 2 otherwise), also with an error pending. Kind
// 132 for a pin outside the matrix or whose pads reach beyond the layers.
int r_plcpin(int key, int pin, int part, double x, double y, int layer, double angle, int padlayer,
             int padstack, double width, int mark, int block);
// r_setpingateswap: the swap values s1..s5 of a part's pin: kind 145 for an unknown part, 146
// for a pin number the part lacks, 147 for a pin given swap values before.
int r_setpingateswap(int pin, int part, int s1, int s2, int s3, int s4, int s5);

// ---- Areas -------------------------------------------------------------------------------

// The buffer as an area: r_plcjctcop a keep-out with copper of a net (-1 none), r_plccopper a
// copper area of a net (at most 63 nets own copper areas: kind 133), r_plcfarea a keep-out,
// r_plcbitarea a bit area (bits ORed into the bit-area grid), r_plcpowarea a supply area of
// supply plane 0 .. planes - 1 and a net (-1 none), r_plcrarea a rule area (class bits).
int r_plcjctcop(int layer, int net);
int r_plccopper(int layer, int net);
int r_plcfarea(int layer);
int r_plcbitarea(int layer, int bits);
int r_plcpowarea(int plane, int net);
int r_plcrarea(int layer, int bits);
// r_storecon: stores a net by number with its pins (by pin key) and parameters: reals 0 the
// clearance, 1 a second value (caller units); integers 0 net-type mask, 1 no search from the
// net's routes, 2 own via limit (-1 none), 3 excluded, 4 pad stack number of the further via
// stack whose via types the net uses (-1 the standard ones), 5, 6 design-rule block, 7
// design-rule group (defaults 0, 0, -1, 0, -1, -1, 0, 0). Kinds 134 (no pin of a key), 135
// (pin on another net), 137, 138 (pin short-circuited), 142 (net stored twice).
int r_storecon(int net, int priority, int nkeys, const int *keys, int nreals, const double *reals,
               int nints, const int *ints);
// r_chgconpar: index 3 sets the net's excluded switch to value != 0; index -1 changes nothing.
// connection must be -1; the real is not used.
int r_chgconpar(int net, int connection, double real, int index, int value);

// ---- Existing paths and vias
// ---------------------------------------------------------------------

// r_clrpath, r_pathpoint: the path point buffer (point type 0 corner, 1, 2 arc centre); a point
// equal to the last in type and within 0.01 is not appended.
int r_clrpath();
int r_pathpoint(double x, double y, int type);
// r_conpath: the buffer as a trace of the net: form 0 a grid path (kept for the evaluation; net
// -1 dropped), 1 an off-grid trace. Kind 140 for a trace outside the matrix.
int r_conpath(int net, int connection, int layer, double width, int form, int block);
// r_convia: a via of the net with the pad stack: form 0 a grid via of the net's via types (the
// stack's own, else the first spanning all layers; kind 143 when none), 1 a stored via. Kind
// 141 outside the matrix.
int r_convia(int net, int owner, double x, double y, int padstack, int form, int block);
// r_conpartvia: a stored via placed with an angle and mirror layer (kind 141 when its pads reach
// beyond the matrix).
int r_conpartvia(int net, int owner, double x, double y, double angle, int mirror, int padstack,
                 int block);

// ---- Run calls (state 8; from state 4 on, the completion steps of the states passed over run
// first). Each refreshes the host's display, runs its pass and writes the routing state back.
// r_iroute: one initial pass over all nets (channel and via limit 0 or more, else kind 3; the
// via limit at most parameter 2). r_croute: the complete initial run. r_netdelete: deletes the
// routes of the net (kind 148 for an unknown net number). r_redraw: the display refresh only.
// r_route: the full router (complete initial run, rip-up loop, a final initial pass). r_ruroute:
// the rip-up loop; rte_ruroutesingle: one rip-up pass.
// r_evalpaths: the connections of nets with stored grid paths routed inside their corridors,
// then the grid paths released (refreshes only when no run call has yet).
int r_evalpaths();
int r_route();
int r_ruroute();
// r_makeswapsperm: the pin/gate swaps the host was told of become permanent (no refresh, no
// write-back).
int r_makeswapsperm();
int rte_ruroutesingle();
int r_iroute(int channel, int vialimit);
int r_croute();
int r_netdelete(int net);
// r_svroute: the SMD via pass with the channel (0 or more, else kind 3): the open connections of
// supply-plane nets routed without vias, the SMD pins fanned out to a via.
int r_svroute(int channel);
// r_optimize: the optimiser over all nets in mode 0, 1 or 2 (another mode fails as an internal
// error) with via limit parameter 2.
int r_optimize(int mode);
// r_netroute: routes one net (kind 148 for an unknown net number, before any refresh) by mode:
// 0 an initial pass (channel 0, via limit parameter 2), 1 the complete initial run, 3, 4, 5 the
// optimiser in modes 0, 1, 2, 6 one rip-up pass, 7 the rip-up of its first open connection (the
// best routed count then the current one), any other the full router.
int r_netroute(int net, int mode);
int r_redraw();
