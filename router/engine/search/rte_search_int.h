// Router engine, search/: private declarations of the maze search: its queue, the set-up, the
// search itself, the trace-back and the connection router. The common types, the engine state and
// the frame: rte_int.h.
#pragma once

#include "rte_int.h"

// ---- Maze search (search/) ----

// ---- The bucket ring (search/rte_queue.cpp) ----
// rte_pqpush: a fresh entry (link -1; other fields to be filled at once) at the tail of bucket
// (current + d + 1) mod 512; a cost offset above 510 counts as 510 (it would wrap round the ring
// and pop before cheaper entries). The pointer is valid until the next push.
RteQueueEntry *rte_pqpush(int d);

// rte_pqpop: the entry at the head of the drain list (advancing first when it is used up); the
// entry is free again when the call returns, so the caller copies it at once. Fatal 1033 for an
// empty queue, 1034 when no bucket holds an entry although the count is positive.
const RteQueueEntry *rte_pqpop();

// rte_pqadvance: takes the next non-empty bucket as the drain list, the wave counter (mod 13)
// and the bucket steps advanced by each bucket passed.
void rte_pqadvance();

// rte_pqreset: empties the queue (entries stay allocated).
void rte_pqreset();

// rte_pqfree: releases the queue's entries (r_term).
void rte_pqfree();

// ---- Search settings and via checks (search/rte_setup.cpp, search/rte_viacheck.cpp) ----
// The arguments of one maze search (rte_mazesetup, rte_maze): the engine net; the supply
// record whose plane ends the search (-1 none); the channel limit; the via limit; the rip-up
// level; the RteMazeFlag bits; nowaves 1: no wave counting; the margin in cells; the window mode
// (0 the matrix, 1 and 2 the connection's box grown); the swap terminals (-1 none); the
// clearance and the width, engine units.
struct RteMazeArgs {
  int net = -1, supply = -1, channel = 0, maxvias = 0, ripup = 0, flags = 0, nowaves = 0;
  int margin = 0, windowmode = 0, swap1 = -1, swap2 = -1;
  double clr = 0, width = 0;
};
// rte_mazesetup: the settings of a search (rte_en.s) for the net and the supply target (-1
// none): the margin (one more on the divided grid outside the gridless modes), the net's via
// limit capping max vias, the clearance (+ 0.01) and width, the via footprint growth, the
// window (the matrix less max(margin + 1, 2) cells, the active rectangle, in window modes 1 and
// 2 the connection's box rte_en.s.cx0.. grown), the passable and margin-blocking codes, the
// channel limits, the step, via and congestion costs, the via grid step (parameter 12: 1/10 or
// 1/20 inch), the length limit; the wave counter and bucket steps 0, the first pop polls.
void rte_mazesetup(const RteMazeArgs &a);

// rte_pollabort: the idle poll; its answers 1, 2, 3 set the abort, write-back and refresh
// requests of rte_en.s.
void rte_pollabort();

// rte_viacheck: 1 when a via can stand at the cell of the running search: on the via grid, of
// the first via type of the allowed range (reversed as parameters 50 and 55 say) that reaches
// the layer and fits (footprint inside the matrix, no obstacle, no bit-area "no vias", the grown
// cells too, its clearance cells or the geometric check); a via type of half a cell's phase
// stands one cell lower as the arrival and sense bits say. The footprint (parameter 50 of 2 or
// more: the via cell on each layer, reserve set) gets the search's reserved bit; the cell's
// search mark notes the via.
int rte_viacheck(int x, int y, int layer, int arrival, int sense, int under32, RteViaPick *pick);

// rte_viareserve: the reserved bit into the free and reached cells within half the largest via
// pattern plus one cell around the cell, on every layer of the via type.
void rte_viareserve(int viatype, int x, int y);

// rte_viaarea: 1 when a via of the type at the cell joins a supply plane of the search's net
// (fatal 1268 for a negative via type).
int rte_viaarea(int x, int y, int viatype);

// rte_findblock: the first margin-blocking cell of the search within its margin m of the new
// cell (x, y): for a planar step in direction dir (0 y + 1, 1 y - 1, 2 x - 1, 3 x + 1) the line
// of 2m + 1 cells across it m cells beyond, for a layer change (-1) the square of side 2m + 1.
// 1 with the cell.
int rte_findblock(int x, int y, int layer, int dir, int *bx, int *by);

// rte_halfstep: the step switches of the divided grid at the cell (no x steps beside a trace or
// approach above or below, or an unmarked pin there with one beside it; no y steps likewise).
void rte_halfstep(int x, int y, int layer);

// rte_offgridcheck: the rectangle probe of a planar step from (x, y) to (nx, ny): 1 free (as it
// lies, or lengthened by half a cell at both ends, or a quarter cell aside), 2 free toward one
// side only, 0 blocked; 0 too where rte_segshift finds no room for the trace's segment, but for
// a step onto or off a footprint cell of the way's own pad (rte_ownpad), laid as the pad's
// entry.
int rte_offgridcheck(int x, int y, int nx, int ny, int layer);

// rte_ownpad: the object of net whose footprint cell on the layer the cell is; -1 for none.
int rte_ownpad(int x, int y, int layer, int net);

// ---- The maze search (search/rte_maze.cpp) ----
// Cost and marking flags of the maze search (rte_maze) and the trace-back (rte_traceback).
enum RteMazeFlag : int {
  RTE_MZ_DIRECTION = 0x0001,   // direction cost
  RTE_MZ_HUGGING = 0x0002,     // hugging cost
  RTE_MZ_BEND = 0x0004,        // bend cost
  RTE_MZ_TARGETLINE = 0x0008,  // target-line cost
  RTE_MZ_GAP = 0x0010,         // gap cost
  RTE_MZ_FREED = 0x0020,       // freed-cell cost
  RTE_MZ_CONGESTION = 0x0040,  // congestion cost
  RTE_MZ_LAYERBIT2 = 0x0080,   // layer cost (attribute bit 2)
  RTE_MZ_LAYERBIT3 = 0x0100,   // layer cost (attribute bit 3)
  RTE_MZ_STAIRCASE = 0x0200,   // the trace-back cuts corners into staircases
  RTE_MZ_EQUALWAVE = 0x0400,   // equal-wave marking, straight-run reset at seeds
  RTE_MZ_OFFGRID = 0x0800,     // off-grid cell cost
  RTE_MZ_COARSE = 0x1000,      // coarse-grid cost
  RTE_MZ_NETCLASS = 0x2000,    // net-class cost
};
// The flag sets of the passes: a connection (0x38D3), a bus member (0x0909), and any connection
// routed with a positive margin (0x0485).
constexpr int RTE_MZ_ROUTE = RTE_MZ_DIRECTION | RTE_MZ_HUGGING | RTE_MZ_GAP | RTE_MZ_CONGESTION |
                             RTE_MZ_LAYERBIT2 | RTE_MZ_OFFGRID | RTE_MZ_COARSE | RTE_MZ_NETCLASS;
constexpr int RTE_MZ_ROUTEBUS =
    RTE_MZ_DIRECTION | RTE_MZ_TARGETLINE | RTE_MZ_LAYERBIT3 | RTE_MZ_OFFGRID;
constexpr int RTE_MZ_MARGIN = RTE_MZ_DIRECTION | RTE_MZ_BEND | RTE_MZ_LAYERBIT2 | RTE_MZ_EQUALWAVE;
static_assert(RTE_MZ_ROUTE == 0x38D3 && RTE_MZ_ROUTEBUS == 0x0909 && RTE_MZ_MARGIN == 0x0485);
// The first try of the rip-up pass at a blocked connection (0x3873, bus members too), a pin's
// fan-out and the way of a connection to a supply plane through one (0x0C84), the evaluation
// pass (0x0804, bus members 0x0805).
constexpr int RTE_MZ_RIPFIRST = RTE_MZ_DIRECTION | RTE_MZ_HUGGING | RTE_MZ_GAP | RTE_MZ_FREED |
                                RTE_MZ_CONGESTION | RTE_MZ_OFFGRID | RTE_MZ_COARSE |
                                RTE_MZ_NETCLASS;
constexpr int RTE_MZ_FANOUT = RTE_MZ_BEND | RTE_MZ_LAYERBIT2 | RTE_MZ_EQUALWAVE | RTE_MZ_OFFGRID;
constexpr int RTE_MZ_EVAL = RTE_MZ_BEND | RTE_MZ_OFFGRID;
constexpr int RTE_MZ_EVALBUS = RTE_MZ_EVAL | RTE_MZ_DIRECTION;
static_assert(RTE_MZ_RIPFIRST == 0x3873 && RTE_MZ_FANOUT == 0x0C84 && RTE_MZ_EVAL == 0x0804 &&
              RTE_MZ_EVALBUS == 0x0805);
// The optimiser's sets: mode 0 by parameter 1 (0: 0x3C84, 1: with the direction cost 0x3C85,
// 2: with staircases instead of equal waves 0x3A84; bus members 0x3D05), mode 1 the passes' sets
// (RTE_MZ_ROUTE, RTE_MZ_ROUTEBUS), mode 2 0x3885 (bus members 0x3909).
constexpr int RTE_MZ_OPT0 = RTE_MZ_BEND | RTE_MZ_LAYERBIT2 | RTE_MZ_EQUALWAVE | RTE_MZ_OFFGRID |
                            RTE_MZ_COARSE | RTE_MZ_NETCLASS;
constexpr int RTE_MZ_OPT0DIR = RTE_MZ_OPT0 | RTE_MZ_DIRECTION;
constexpr int RTE_MZ_OPT0STAIR = (RTE_MZ_OPT0 & ~RTE_MZ_EQUALWAVE) | RTE_MZ_STAIRCASE;
constexpr int RTE_MZ_OPT0BUS = RTE_MZ_DIRECTION | RTE_MZ_BEND | RTE_MZ_LAYERBIT3 |
                               RTE_MZ_EQUALWAVE | RTE_MZ_OFFGRID | RTE_MZ_COARSE | RTE_MZ_NETCLASS;
constexpr int RTE_MZ_OPT2 = RTE_MZ_DIRECTION | RTE_MZ_BEND | RTE_MZ_LAYERBIT2 | RTE_MZ_OFFGRID |
                            RTE_MZ_COARSE | RTE_MZ_NETCLASS;
constexpr int RTE_MZ_OPT2BUS = RTE_MZ_DIRECTION | RTE_MZ_TARGETLINE | RTE_MZ_LAYERBIT3 |
                               RTE_MZ_OFFGRID | RTE_MZ_COARSE | RTE_MZ_NETCLASS;
static_assert(RTE_MZ_OPT0 == 0x3C84 && RTE_MZ_OPT0DIR == 0x3C85 && RTE_MZ_OPT0STAIR == 0x3A84 &&
              RTE_MZ_OPT0BUS == 0x3D05 && RTE_MZ_OPT2 == 0x3885 && RTE_MZ_OPT2BUS == 0x3909);
// rte_maze: the search of one connection from the seeds in the queue to the target-marked
// cells (the caller has emptied the queue, cleared the marks, pushed the seeds and marked the
// targets). flags: RteMazeFlag bits. The arrival code of the
// target cell, with the result cell, parity histories, via count and ripped link in rte_en.s
// (and its plane-end switch); -1 when nothing was found or the host asked to abort (the first
// pop polls it).
int rte_maze(const RteMazeArgs &a);

// ---- Path buffer refinements (search/rte_bufrun.cpp) ----
// rte_bufrun: appends the straight run to (x2, y2) to the route point buffer (fatal 1210 unless
// the ends differ in one coordinate): with RTE_BR_WHOLE (0x04) only its end when one off-grid
// shift frees the whole run (rte_segshift); otherwise step by step, a point at each cell where
// the shift changes (with the shift before it) and the end with the last (fatal 1211 for a step
// without answer); a step onto or off a footprint cell of the way's own pad where no shift has
// room is the pad's entry: of the shift onto the pad's axis along it (within half a cell), none
// and the middle of the free part, the first whose copper up to the pin's line keeps the
// clearance, else the last.
void rte_bufrun(int x1, int y1, int x2, int y2, int layer, int net, int flags, double clearance,
                double width);
// Flags of rte_bufrun.
enum { RTE_BR_WHOLE = 0x04 };  // first offer the whole run to one off-grid shift

// rte_viachoice: the via type for a layer change at cell (x, y) from the layer: the layers'
// classes (1 reached with a via noted, 2 start-marked trace or off-grid copper) into
// rte_en.k.layerclass; for each other layer of a class, the allowed via types reaching both
// layers, with no other class-1 layer, passing the via chain, whose footprint at the shifted
// cell is free or marked copper and whose clearance holds: the one of the higher priority (the
// first grid phase, mode 2, before the second), then of fewer footprint cells (first found on
// ties; with a single allowed via type the first layer that fits).
// -1 none; *outlayer the layer it reaches.
int rte_viachoice(int from, int *outlayer, int fanout, int xshift, int yshift, int net,
                  double clearance, int y, int x);

// rte_stairfree: the number of steps of a one-cell staircase from the start cell toward the end
// cell (steps alternating between step 2 and step 1, step 2 first) until it reaches the end's
// column (step 1 along x) or row; -1 when a cell on the way is occupied (on the divided grid
// also the cells beside it), the geometric check of a step fails (gridless modes 2 and up), a
// foreign net class entered is left, or the ends share a row or column.
int rte_stairfree(int sx, int sy, int ex, int ey, int s1x, int s1y, int s2x, int s2y, int layer,
                  int net, double clearance, double width);

// rte_clearbufrun: clears the trace cells of the box spanned by two buffer points on the
// second's layer.
void rte_clearbufrun(int a, int b);

// rte_cutcorner: replaces the L-shaped corner at buffer points k, k + 1, k + 2 (plain, one
// layer, no offset at the corner and after it) by a one-cell staircase when one fits: from
// point k's cell (the next when it has an offset) toward the corner over traces, footprints and
// reached cells while three or more cells are left, the first trace cell whose staircase to
// point k + 2 is free (rte_stairfree) starts it; the legs' cells it replaces are cleared, its
// cells written as traces and inserted as points, its end takes the corner's place; a point
// that then equals its neighbour goes.
void rte_cutcorner(int k, int net, double clearance, double width);

// rte_viastraighten: for every via placed by the trace-back (a point of flag 0x20 alone, x its
// via item), on each side: when the last leg reaches the via's band of rows (columns: two when
// the pad has height, else its own) one cell short or beyond, and the run along the band to the
// via is free (rte_freerun), the corner moves onto the band and the entry runs straight into
// the via; a corner that then lies on the point before it goes (that point too where the run
// continues over a cell that is no target trace and no copper area).
void rte_viastraighten(int net, double clearance, double width);

// ---- The trace-back (search/rte_traceback.cpp) ----
// rte_traceback: the way the search found (rte_en.s: end cell, via count and parity histories;
// the arrival code, planeend: it ended at a via into a supply plane) into the route point
// buffer from the end to the start and into the matrix as trace cells. The marks are walked
// back to a start-marked cell; each layer change takes its via (rte_viachoice at the recorded
// shifts, the first 32 vias only, else the four shift combinations; fatal 1169 for none) into
// the via items (parameter 2 of them at most, fatal 1040) and its via mark is cleared. The end
// cell gives its object's points (a copper area: the point moved onto the area beside the way;
// a net rectangle's stored-trace point, an off-centre pin's pin-centre point, a route's offset
// points in the gridless modes) before the end point, the start cell likewise after the start
// point; corners become points (in gridless modes 2 and up with their off-grid shifts,
// rte_bufrun); a via gives the point where the way enters its footprint, a pin-centre point -1
// when its centre lies off that cell, the via point (flag 0x20, x its item), and where the way
// leaves the footprint a pin-centre point -2 and the exit point (a way that leaves the footprint
// on its layer before the change and comes back enters it where it comes back, the way round it
// written as traces and corners). Flag 0x0200 cuts the corners
// (rte_cutcorner); the via approaches are straightened. Fatal 1039 for a negative arrival,
// 1041 and 1047 for a walk leaving the matrix, 1042 and 1045 for a cell without search mark,
// 1043 for a copper-area end reached by a via, 1046 for a layer change outside the next via.
void rte_traceback(int arrival, int planeend, int net, int flags, double clearance, double width);

// ---- Routing one connection (search/rte_routecon.cpp) ----
// rte_seedgroup: seeds from one island of the net for a trace of the width: its routes (unless
// the net keeps routes out of the search), stored-trace rectangles and terminals wide enough
// (with a width of at most the standard one also every stored via and every unowned router via
// with a fan-out option). The seeds in the queue.
int rte_seedgroup(int net, int island, double width);

// rte_routecon: routes the open connection (fatal 1020 for a done one): trace width by the
// seeding mode (0 the narrower end, 1 the first, 2 the second object's), the net's clearance,
// margins; the net's approach cells erased; mode 0 seeds the start island chosen by parameter 43
// (a connection to the supply: its pin's island, the plane-joined copper as target) and marks
// the other as target; modes 1 and 2 (multi-connection nets) seed the first or second object's
// island with every other island as target (fatal 1021 for another mode); with a corridor (a
// net number, -1 none) the search keeps to that net's corridor cells without wave numbers. A
// way found is traced back and stored as a route between the owners of its two ends, whose
// islands it joins (fatal 1022..1027, 1111), straightened and drawn. 1 when a route was stored.
int rte_routecon(int conn, int channel, int maxvias, int flags, int depth, int corridor,
                 int windowmode, int direct, int mode);

// rte_routeretry: rte_routecon after a status report, a connection to the supply first within 50
// cells of its pin, a connection of a net of more than parameter 57 connections first in the two
// ends' box grown by 50 cells (then the whole matrix; in mode 0 only); a failure without vias
// and with a channel is tried once more on the channel's other side.
int rte_routeretry(int conn, int channel, int maxvias, int flags, int depth, int windowmode,
                   int mode, int direct);

// rte_routecorridor: the connection routed inside its net's corridor (channel 0, depth -1,
// window 2 with parameter 46), a supply connection first near its pin.
int rte_routecorridor(int conn, int maxvias, int flags, int mode);

// ---- Failed searches kept (search/rte_failmemo.cpp) ----
// A connection's search that failed fails again while nothing it reads changed: its arguments,
// the settings, its net's terminals, islands and routes, and the cells of the 32 x 32 blocks it
// marked and of the blocks around them. Per connection its last failures (one per key) are kept:
// the key (a hash of all but the cells), the blocks, and a hash of their cells on every layer
// outside a search.
// rte_failkey: the key of a search of the connection with the arguments (the settings, the
// rip-up state, the active rectangle, the pass kind and the net's state hashed with them).
uint64_t rte_failkey(int conn, const int *args, int nargs);

// rte_failknown: 1 when the connection's last failure had the key and its blocks' cells are as
// they were then (the search would fail again).
int rte_failknown(int conn, uint64_t key);

// rte_failmark: a failed search of the connection with the key: its blocks from the dirty map
// (before the marks are cleared). rte_failseal: the blocks' cells after they are (the failure
// counts from then on). rte_failforget: the connection's failures dropped (it was routed).
void rte_failmark(int conn, uint64_t key);

void rte_failseal(int conn, uint64_t key);

void rte_failforget(int conn);

// rte_failclear: every failure dropped (each run call starts without); rte_failfree: the
// memory released too (with the engine).
void rte_failclear();

void rte_failfree();

// ---- Seeds and search marks (search/rte_seeds.cpp) ----
// rte_showcell: the search display hook (when set) with the cell's caller position, half a cell
// and the colour.
void rte_showcell(int x, int y, int colour);

// rte_seedcell: pushes a seed at the cell: cost offset rte_padentrycost with the pin switch and
// no route, else 0; arrival 4, straight-run counter 3 with the pin switch, flags 0x10 with a
// route (the pending terminal, -1 none); shows it with layer + 3 L.
void rte_seedcell(int x, int y, int layer, int pin, int route);

// rte_prepterminal: empties the queue, resets the marked box, sets the object's start marks and
// hands its cell to the search as the start point.
void rte_prepterminal(int obj);

// Start marks (the marked box grown, the blocks flagged; each marked cell becomes a seed):
// rte_markrunstart: unmarked traces 0x60..0x63 of the box get bit 4; rte_markterminalstart: the
// object's plain footprint cells (as rte_markterminaltarget) get bit 1, seeds with the pin
// switch; rte_rectmarkstart: the 0x58, 0x59 cells of a net rectangle's boxes (clipped to the
// active rectangle) get bit 1.
void rte_markrunstart(int x0, int y0, int x1, int y1, int layer);

void rte_rectmarkstart(int rect);

// Reached marks: without ring mode the traces 0x60..0x67 of the box get bit 2 and the router-via
// cells 0x41 of the object become 0x45 (shown with layer + 2 L). In ring mode (rte_en.k.ring,
// reseeding around a ripped route with its radii) the run's cells and the object's cells give
// seeds around them (shown with layer + L).
void rte_markrunreached(int x0, int y0, int x1, int y1, int layer);

void rte_markterminalreached(int obj);
