// Connection engines of the schematic editor: routing a new connection with at most three
// axis-parallel segments around foreign nets and elements (sed_routecon with its obstacle test
// sed_segobstacle), the follow-up of the connections of a moved symbol, label, bus tap or group
// (sed_confollow, sed_dragcon, the drag records of sed_condetach), the group delete and the bus
// tap edits (sed_groupdelete, sed_bustapedit, sed_cutsegtotaps, sed_copytapsrange,
// sed_bustapcheck).
//
// Units: world coordinates are internal units (1/960 inch, doubles); everything else is in
// connection units (0.1 mm, ints). A world coordinate v becomes floor(v * SED_UNITCON + 0.5).
//
// The engines change the plan only through the model's segment store and node operations and
// commit nothing: their changes belong to the undo step of the calling command. The scratch state
// of one sed_routecon or sed_confollow call (pin and drag tables, route end box, current segment
// and its cost) is one process-global record, freed on every exit; the plan rule "conmode" is
// restored on every path. Not reentrant.
#pragma once

#include "geo_point.h"
#include "sed_types.h"

// A drag record: one connection end of a moved element, taken off the plan before the move.
struct SedConDrag {
  int newx, newy;     // new pin position
  int oldx, oldy;     // old pin position
  int box[4];         // the moved element's box at its new place, widened by the route margin
  int farx, fary;     // far end of the removed pin segment (where a cut-back segment ends)
  int ancx, ancy;     // anchor: where the new route starts
  int orient;         // line of the removed segment: 0 horizontal, 1 vertical
  SedNode *node;      // the removed segment's line (the old version, kept for undo)
  int seg;            // and its index there
  int zerolen;        // 1 when the old pin position equals the anchor
  SedNode *nextnode;  // the removed continuation, or null
  int nextseg;        // its index, -1 none
  int net;            // net of the pin, -1 none
  char tap[SED_NAMELEN + 1];  // name of the bus tap at the anchor, "" none
  unsigned char bus;          // bus byte of the removed segment
  int rule;                   // rule object of the removed segment, -1 none
};

// ---- Routing ------------------------------------------------------------------------------

// sed_routecon: a new connection from (x1, y1) to (x2, y2) (world coordinates) with at most three
// segments of bus byte bus, each with a copy of the rules of segment rule object rulesrc (-1
// none). Tries the four variants (the first valid one only under route mode, integer parameter 1
// bit 4) and keeps the cheapest valid candidate; a stub whose free end started or ended the
// route and that the route ran back over is removed. 0 routed (also for two points on one
// connection point), 1 no route (plan unchanged), -1 after "Zu wenig Speicherplatz!".
int sed_routecon(double x1, double y1, double x2, double y2, int bus, int rulesrc);
// sed_segobstacle: whether an element blocks the candidate segment (x1, y1)-(x2, y2) of the route
// between the end points the running route set: 0 free (*cost, when given, grows by its length
// and the penalties of the element areas it crosses), 1 blocked, -1 a walk failure. extra: an
// object walked besides the figure list (-1 none); drag: the drag record whose foreign anchors
// block (-1 none); symcheck: look into named placements too.
int sed_segobstacle(int x1, int y1, int x2, int y2, int extra, int drag, int symcheck,
                    double *cost);
// sed_boxpenalty: adds 5 per connection unit of the current segment that runs inside the box
// (its extent across the segment inclusive) to the current cost; boxes beside the segment add
// nothing.
void sed_boxpenalty(int xmax, int xmin, int ymin, int ymax);
// sed_routeend: sets the route end points the obstacle test reads (tests, callers that run the
// obstacle test alone).
void sed_routeend(int x1, int y1, int x2, int y2);

// ---- Follow-up of moved elements ------------------------------------------------------------

// sed_confollow: the connections of the element object oldidx (its old place, label filter
// oldfilter) follow it to object newidx (-1 none; label filter newfilter): the segments ending at
// its pins are taken off the plan and rerouted (sed_dragcon), then the connection point list of
// a group move is routed by (dx, dy). reroute 0 draws open-connection markers instead. The
// unrouted connections are reported ("%d Verbindungen nicht nachgezogen (siehe Punktlinien)!").
// 0, or -1 on failure.
int sed_confollow(int reroute, int newidx, int newfilter, int oldidx, int oldfilter,
                  int firstpinonly, double dx, double dy, double angle);
// sed_dragcon: reroutes drag record k of the running follow-up from its anchor to the new pin
// position (moved element object movedidx, turned by angle). 0 routed, 1 replaced by an
// open-connection marker, -1 failure.
int sed_dragcon(int reroute, int k, int movedidx, double angle);
// sed_condetach: takes segment seg of the line node, whose end `end` (0 start, 1 end) lies at the
// pin of pin table entry pin, off the plan with its free continuation and records a drag record.
// Its zero-length flag (0 or 1), or -1 on failure.
int sed_condetach(SedNode *node, int seg, int end, int pin);
// sed_pindetachcb: polygon callback of the old-place walk: detaches every segment ending in the
// contact area of the pin the walk stands at. 0 or -1.
int sed_pindetachcb(SedPoly *poly, const GeoPoint *points, int inside, int *net, int cls,
                    int bustap);
// sed_groupconpoints: the connection point list becomes the points where the selected group's
// connections meet the rest of the plan. 0 or -1.
int sed_groupconpoints();
// sed_pinconpoints: the connection point list becomes the pins of the node (pin name, or null
// for all) that touch other elements' pins directly without a connection (only while "conmode"
// is on). 0 or -1.
int sed_pinconpoints(SedNode *node, const char *pin);
// sed_refollow: empties the connection point list and runs sed_confollow with rerouting, first
// pin only and no displacement. 0 or -1.
int sed_refollow(int newidx, int newfilter, int oldidx, int oldfilter);

// The scratch tables of the running follow-up (tests read them between the steps).
struct SedConPin {
  int x, y;    // new pin position
  int box[4];  // the element's box at its new place, widened by the route margin
  int net;     // net of the pin, -1 none
};
struct SedFollowState {
  SedConPin *pins = nullptr;
  int npins = 0, cappins = 0;
  SedConDrag *drags = nullptr;
  int ndrags = 0, capdrags = 0;
  int pinindex = 0;      // pin of the old-place walk
  int firstpinonly = 0;  // only the first pin is collected and detached
  int box[4] = {};       // box of the element met last by the pin collector
  int newfilter = -1, oldfilter = -1;
};
SedFollowState &sed_followstate();
// sed_followfree: empties the pin and drag tables.
void sed_followfree();

// Walk callbacks of the follow-up (macro callbacks: 0 skip, 1 or 2 enter, -1 stop).
int sed_rtpincollect(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                     int *busnet);
int sed_rtpincount(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                   int *busnet);
int sed_grppinpoints(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                     int *busnet);
int sed_extpinpoints(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                     int *busnet);
// sed_rtsegend: connection callback: notes the first segment with an end inside or on the
// current contact area (sed_segendhit). sed_openpinpoints: polygon callback of sed_pinconpoints.
int sed_rtsegend(SedConLine *line, int seg, int kind, int x1, int y1, int x2, int y2, int bus,
                 int inside, int *net);
int sed_openpinpoints(SedPoly *poly, const GeoPoint *points, int inside, int *net, int cls,
                      int bustap);

// ---- Group delete and bus taps ---------------------------------------------------------------

// sed_groupdelete: deletes the selected group, keeping anchored members and fixed segments unless
// anchored elements may be edited; with msg reports the count. The number deleted, -1 when memory
// ran out (what was deleted stays deleted).
int sed_groupdelete(int msg);
// When set, the group delete walks the chain from its head again after every deleted segment
// and asks for taps at both ends of every deleted segment: the plain path whose result its one
// walk (taps asked for only near the lines that carry them) must equal (tests compare the two;
// 0 otherwise).
extern int sed_groupdeleteplain;
// sed_bustapedit: mode 0 moves the bus tap at (x, y) along its line by the distance to (tx, ty)
// (not on a line of orientation orient; only along touching segments), mode 1 deletes it; name
// (or null) chooses among taps there. Needs "bustap_mode" bit 1 (mode 0) or 2 (mode 1). 1 done, 0
// nothing done, -1 failure.
int sed_bustapedit(int x, int y, int tx, int ty, int orient, int mode, const char *name);
// sed_cutsegtotaps: deletes segment seg of the node's line, keeping the part that carries its bus
// taps: 0 deleted whole, 1 left alone or cut back (*x, *y moved to the kept end), -1 failure.
int sed_cutsegtotaps(SedNode *node, int seg, int *x, int *y);
// sed_copytapsrange: copies the taps of segment seg of the old line between the two points onto
// the new line; with follow their connections follow (sed_refollow). 0 or -1.
int sed_copytapsrange(SedNode *newnode, SedNode *oldnode, int seg, int x1, int y1, int x2, int y2,
                      int follow);
// sed_bustapcheck: 1 when the bus tap object tap of the line node is hidden in the current
// variant (also for invalid arguments), 0 shown, -1 on a rule system memory failure.
int sed_bustapcheck(SedNode *node, int tap);
