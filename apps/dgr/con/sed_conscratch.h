// What the connection engines' files share: the scratch record of the running route or
// follow-up, the route search over the four variants and the helpers of both engines.
// Connection units throughout.
#pragma once

#include <vector>

#include "geo_point.h"
#include "sed_types.h"

// The obstacle test's view of the running route.
struct SedRouteScratch {
  int p1x = 0, p1y = 0, p2x = 0, p2y = 0;  // route end points
  int endbox[4] = {};                      // their box
  int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;  // current candidate segment
  int segbox[4] = {};                      // its box
  int symcheck = 0;                        // named placements are looked into
  double cost = 0;                         // cost of the current segment
  int blocked = 0, penalized = 0;          // the walk met a block / added a penalty
  GeoWork work;                            // geometry kernel scratch
  // While a search runs: the nodes with a box overlapping its search box, in chain order, or in
  // no particular order from the connectivity's cell index (which leaves out the connection lines
  // without taps; the obstacle test finds nothing in those). Every candidate segment lies inside
  // that box, so the obstacle test needs no other node; its answer and cost do not depend on the
  // order (a block is a block, the penalties add up).
  const std::vector<SedNode *> *near = nullptr;
  // Searches and end point tests that took their nodes from the connectivity's cell index.
  long indexed = 0;
};
SedRouteScratch &sed_routescratch();
// sed_routenearplain: set, the searches and the end points' symbol test walk the live chain
// even where the connectivity's cell index is current (tests compare both paths).
extern int sed_routenearplain;

// One search from P1 to P2 inside box (see sed_routesearch).
struct SedRouteSearch {
  int p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  int box[4] = {};
  int wide = 1;               // box height at most its width
  int middle = -1;            // route mode: forced middle orientation (1 vertical), -1 by shape
  int insym[2] = {0, 0};      // an end lies in a named placement's box
  int net1 = -1, net2 = -1;   // nets of the two ends
  int extra = -1, drag = -1;  // obstacle test arguments
  int oldpath = 0;            // the old path below is preferred
  int oldorient = 0, oldfixed = 0, oldlo = 0, oldhi = 0;
  // result: the corners A and B, the cost
  int found = 0;
  int ax = 0, ay = 0, bx = 0, by = 0;
  double cost = 0;
};
// sed_routesearch: the candidates of the four variants; 0 with the result, 1 none (or a grid step
// of at most 0.01), -1 failure.
int sed_routesearch(SedRouteSearch &q);
// sed_routeadd: adds P1-A, A-B, B-P2 (empty ones skipped); out[3] (may be null) the new line of
// each. 0, or -1 after "Zu wenig Speicherplatz!".
int sed_routeadd(const SedRouteSearch &q, int rulesrc, int bus, SedNode **out);
// sed_tocon: a world coordinate in connection units.
int sed_tocon(double v);
// sed_conredraw: the segment store's redraw callback (sed_drawnode).
void sed_conredraw(SedNode *node, int mode);
// sed_netsync: the nets brought up to date with "conmode" off (restored): the post-command update
// when they are those of the unchanged live chain in that mode (sed_netcurrent), else the
// partition flooded again where it changed (sed_netpartition; names and numbers follow in the
// calling command's update); -1 only when it ran out of memory.
int sed_netsync();
// sed_freeend: 1 when exactly one segment ends at the point, not fixed, and nothing else connects
// there (no pin, no passing segment); else 0.
int sed_freeend(int x, int y);
// sed_stubtidy: deletes the one non-fixed segment ending at (x, y) unless it reaches (ox, oy);
// busaware cuts a bus segment back to its taps. 0, or -1 after "Zu wenig Speicherplatz!".
int sed_stubtidy(int x, int y, int ox, int oy, int busaware);
// sed_pickbustap: the bus tap picked at (x, y) with the pick tolerance (the best one): 1 with
// its line node and tap object, 0 none, -1 failure.
int sed_pickbustap(int x, int y, SedNode **node, int *tap);
