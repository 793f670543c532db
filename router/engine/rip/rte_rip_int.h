// Router engine, rip/: private declarations of route bookkeeping: fan-outs, path deletion, rip-up
// and pin/gate swaps. The common types, the engine state and the frame: rte_int.h.
#pragma once

#include "rte_int.h"

// ---- Rasterisation (grid/rte_raster.cpp, grid/rte_tiles.cpp) ----

// ---- Fan-out options (rip/rte_fanopts.cpp) ----
// rte_gridfan: the grid-array generator for one part (a regular array of one SMD pad stack,
// every quadrant holding an interior pin): escape stubs along the diagonals away from the array
// centre for the pins parameter 47 admits (1 interior, 2 all), neighbours alternating between
// via types of rising layer count; supply pins first where the via reaches their plane. Fatal
// 1245.
void rte_gridfan(int part);

// rte_fanvia: per layer the via-in-pad stub of the partial first-phase via type of fewest
// layers (then the smaller span, then the later). rte_padfan: a pin without options, a
// drill-less pad on one layer, offered that layer's stub.
void rte_fanvia();

void rte_padfan(int pin);

// rte_fanpath: offers the stub at the part pin (fatal 1218 otherwise): dropped when a point
// fails the clearance check (gridless modes) or a via has no footprint or does not fit; else
// its tiles are collected (the via pad cells turned shared) and the option appended to the
// pin's list, preferred when a via reaches a supply plane of the pin's net.
void rte_fanpath(int pin, int stub);

// rte_fanset: switches the option on (vias placed, free cells reserved 0x58) or off (vias out,
// the reservations freed). 1 done or already so; 0 refused (in use, or no longer fitting).
int rte_fanset(int option, int on);

// rte_escapeheld: 1 when the reserved cell (x, y) on the layer is held by something else than
// the via escape except: a tile cell of another option that is on, or a stored trace's net
// rectangle (the cell then stays when the escape lets it go).
int rte_escapeheld(int x, int y, int layer, int except);

// rte_fanon: the first option of the pin (preferred ones only when asked) that switches on,
// added to the active list (rte_intlistadd); -1 none. rte_fanoff: every option of the active
// list off, the list emptied. rte_fannet: the options of the net's pins of either terminal's
// island (all islands with all) at least width - 0.01 wide switched on.
int rte_fanon(int pin, int preferred);

void rte_fanoff();

void rte_fannet(int conn, int all, double width);

// rte_escapeusers: the options of the route's via-escape points record it as their user.
void rte_escapeusers(int route);

// ---- Route bookkeeping (rip/) ----

// rte_pathdelete: deletes a live route (fatal 1154 otherwise): out of the clearance index, off the
// host's display and the net's used length; the net's copper in its island back to the load-time
// islands; approach cells erased and cells cleared (markfreed: with the freed fill); its fan-out
// options released (fatal 1248); new routes freed at once; the routed count lowered unless terminal
// B is open. With keepopen a route with an open terminal B stays (answer 1).
int rte_pathdelete(int r, int markfreed, int keepopen);

// rte_pathrestore: undoes the deletion of a route still kept (fatal 1155 otherwise).
void rte_pathrestore(int r);

// rte_netsrefresh: re-enters the stored-trace rectangles, routes and approach cells of the nets
// with the changed mark and clears it.
void rte_netsrefresh();

// rte_prunedangling: deletes the routes without island of multi-connection nets that end on a
// detached terminal or a deleted route, sweep after sweep until none is left.
void rte_prunedangling();

// rte_tidy: pruning, the refresh of changed nets, the islands of new routes.
void rte_tidy();

// rte_conrip: rips the routes of a done connection (fatal 1061 for an open one).
void rte_conrip(int c);

// rte_staterestore: back to the state of the last rte_purge (the swaps made since undone).
void rte_staterestore();

// rte_swaptest: whether pins a and b can be swapped (parts not fixed, one swap group, s1 set,
// equal s2, s5 set across parts): a pin swap within a gate (1), else a gate swap by gate class
// (s1) or by gate (s4) pairing the gates' pins (their number); 0 when they cannot (or a pin's
// record is done). With doit the pairs are exchanged (rte_pinswap, undo passed on); the tables
// are tidied after a swap found.
int rte_swaptest(int a, int b, int doit, int undo);

// rte_pinswap: exchanges two pins (fatal 1180, 1181 without swap record): the routes ending on
// them deleted (their islands' done connections get the margin value; open ends kept unless
// undoing), current slots, connection ends, nets and islands exchanged; the swap counter up
// (down when undoing).
void rte_pinswap(int a, int b, int undo);

// rte_swapsundo: every swap since the save swapped back (fatal 1182, 1183).
void rte_swapsundo();

// rte_ripclear: every live route's candidate state cleared (unless protected), its ripped-route
// link reset.
void rte_ripclear();

// rte_blocker: 1 with the route owning a blocking trace, approach or router-via cell that may
// be ripped (as wide as the search's margin and clearance); a narrower one is marked for the
// display (and with approach set collected as a kind 3 candidate); 0 otherwise. Fatal 1030 for
// an owner that is no route, 1031 for a deleted one.
int rte_blocker(int x, int y, int layer, int approach, int *route);

// rte_ripmark: the route becomes a candidate of the kind (its level, via type, blocking cell and
// the ripped-route link given) unless it is protected or already one, or of the searched net,
// or (swap terminals set) none of its pins can be swapped with them.
void rte_ripmark(int route, int kind, int viatype, int x, int y, int layer, int link);

// rte_pathends: 1 when a pin terminal of the route can be swapped with a swap terminal of the
// running search (the swap route's candidates).
int rte_pathends(int r);

// rte_ripblocked: the search's step to (x, y, layer) is blocked: its route collected (kind 1).
void rte_ripblocked(int x, int y, int layer, int approach, int link);

// rte_seedripcell: a seed of the ripped route at the cell (nothing outside the matrix).
void rte_seedripcell(int x, int y, int layer, int route);

// rte_pathmark: mode 0 marks the route's cells reached; mode 1 reseeds around them (ring mode).
void rte_pathmark(int route, int mode);

// rte_ripnext: rips the best candidate (higher level, then smaller via type or cost; fatal 1029
// without one), reseeds it, takes it out of the clearance index, lowers the running level.
void rte_ripnext();

// rte_ripsearch: the rip-up search of an open connection (fatal 1121 for a done one): tries + 1
// searches at the rip-up level, each protecting the routes the way before it ripped; the last
// deletes them. 1 when the last search found a way.
int rte_ripsearch(int conn, int maxvias, int level, int depth, int tries, int window);

// rte_swapsearch: the swap route of an open connection (fatal 1184 for a done one): tries + 1
// searches at rip-up level 1 with the connection's two ends as swap terminals (only routes
// ending on a pin swappable with one of them are candidates), each earlier one protecting the
// route its way ripped; the last carries out the swap (rte_swaproutecommit). 1 when the last
// search found a way.
int rte_swapsearch(int conn, int maxvias, int depth, int tries, int window);

// rte_swaproutecommit: the swap a swap route's way needs: the connection's first end, then its
// second (a supply end skipped), tried against the ripped route's pin terminals A and B with
// rte_swaptest (done, no undo); the first swap made ends it, none is fatal 1185.
void rte_swaproutecommit(int route, int conn);

// rte_fanout: the fan-out of an SMD pin (a pin of a net neither excluded, supply-plane nor
// single-pin, not yet joined to copper of its island): after a status report, unless direct
// only, a search from the pin with one via whose first layer change ends it; the way becomes a
// route from the pin with an open terminal B and the net multi-connection. Fatal 1264..1267.
// 1 when a route was stored.
int rte_fanout(int obj, int channel, int flags, int window, int direct);

// rte_fanoutqueue: queues the pin for rte_fanoutpending, which fans out every queued pin
// (direct only) and empties the queue.
void rte_fanoutqueue(int obj);

void rte_fanoutpending();

// rte_netseeds: the net route's seeds of the entry (windows A AND B given): beside a wall of
// three trace or via cells the cell two away; else, with a positive margin m, the free cell
// mirrored across a trace, router via or approach cell at distance m + 1. Each costs parameter
// 16 and is bound to the crossed cell's route when popped.
void rte_netseeds(const RteQueueEntry &c, uint32_t ab);

// rte_netsearch: the net route of an open connection (fatal 1135 for a done one): one search
// without rip-up level that may cross one trace of another net; that net's route is deleted
// (its done connections at margin 1), the tables tidied. 1 when a route was deleted.
int rte_netsearch(int conn, int maxvias, int window);
