// Nearest connections of the interactive feedback: the pin chains of the nets, the search for
// the nearest connection point of a net (pins, and trace corners while the corner search is on),
// the pin list of a moved element with its complement lines to the nearest connection points,
// and the single line of the point of a trace being drawn.
//
// Pin chains: for every net (index into the net table) a chain of its placed part pins with
// their plan positions; the head is the pin met last by led_buildpinchains, so a chain runs
// against the order of the scan. They stay until the next led_buildpinchains.
//
// Candidate state of one search (led_nearpoint): reference point, candidate count, the nearest
// point with its squared distance and candidate number, and the second-smallest squared
// distance. A candidate replaces the nearest only when it is strictly nearer (the old nearest
// distance then becomes the second); otherwise it may lower the second distance. So among
// equally near candidates the first one wins.
//
// Corner search flag (led_st().cornersearch): its start value comes from the running editing
// command; while the feedback runs each press of Ctrl alone toggles it once.
//
// Coordinates in internal units (1/960 inch); margins are distances in the same unit.
#pragma once

#include <vector>

#include "geo_point.h"
#include "ldm_types.h"

struct LdmMacro;
struct LdmLine;

// led_nearpointreset: starts a search about (x, y) with the excluded level (-16384 none).
void led_nearpointreset(double x, double y, int exclevel);
// led_nearpoint: offers one candidate point to the running search.
void led_nearpoint(double x, double y);
// The running search's result: candidate count, nearest point and number (-1 none), and the
// margin sqrt(second) - sqrt(nearest) (0 with fewer than two candidates).
int led_nearcount();
int led_nearresult(double *x, double *y, double *margin);

// led_scanpinchain: macro callback of the pin chain scan (textflag set): enters each netlist part
// once; chains each placed pin of a net to the net's chain with its plan position. 2 enter, 0
// skip (padstacks, a part met again); -1 on lack of memory.
int led_scanpinchain(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
                     int *level);
// led_buildpinchains: every chain emptied, then every placed part scanned (the parts lead the
// live list; the walk ends at the first node after them); with exclevel not -16384 pins on that
// level are left out; while a group is transformed (led_st().grouptransform) group members are
// left out. 0, or -1 (failed scan or lack of memory).
int led_buildpinchains(int exclevel);
// led_pinchain: the plan positions of the chain of net table index net, head first (tests).
std::vector<GeoPoint> led_pinchain(int net);

// led_netcorners: path callback of the corner search: every corner point (not arc centres) of a
// path of the searched net that is not on the excluded level is offered to led_nearpoint. The
// path's net is its own net number, or that of its level when it has none. 0.
int led_netcorners(LdmLine *path, const GeoPoint *points, int layer, int marker, int *level);

// led_nearconn: the nearest connection point of net table index net to (x, y): the pins of the
// net's chain, with the corner search flag also the corners of the net's traces (every live node
// scanned, group members left out during a group transform, level exclevel skipped). Outputs:
// the point, its candidate number, margin (second distance - nearest, 0 for fewer than two
// candidates) and the candidate count. A negative net or one outside the net table returns 0
// and leaves the outputs alone; -1 when a scan fails.
int led_nearconn(int net, double x, double y, int exclevel, double *nx, double *ny, int *number,
                 double *margin, int *count);

// LedConnPin: a pin of the moved element in the connection list.
struct LedConnPin {
  double offx = 0, offy = 0;  // plan position relative to the element's placement
  double tx = 0, ty = 0;      // last target point
  double px = 0, py = 0;      // pointer position of the pin at the last computation
  double qmargin = 0;         // a quarter of the squared margin of that computation
  int state = -1;             // -1 not computed yet, else the candidate count
  int target = -1;            // last target number
  int net = -1;               // net table index, -1 for a net without record
  int colour = 0;             // colour of the connection line
};
// led_connpins: the connection list of the running placement feedback.
std::vector<LedConnPin> &led_connpins();

// led_collectpin: macro callback of led_collectconn: a padstack with a part pin of a net (a net
// found in the table must have its airlines visible) appends a record with its plan position,
// net and colour (the net's highlight colour when it is highlighted with a level and a colour
// above 0, else the colour of the airline layer, or-ed with the highlight colour of layer -11
// when not 0). 2 for other macros, 0 after a padstack, -1 on lack of memory.
int led_collectpin(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
                   int *level);
// led_collectconn: the connection list of entry (scanned at the origin) and the pin chains
// rebuilt without an excluded level. 0, or -1 (failed scan; or failed rebuild after "Zu wenig
// Speicherplatz!").
int led_collectconn(int entry);
// led_nearconnlines: updates the nearest connections of the listed pins for the element placed
// at (x, y), at most limit computations per call unless restart (which also starts at pin 0);
// with draw set a changed target moves the complement line of the pin (mode 3).
void led_nearconnlines(double x, double y, int limit, int restart, int draw);
// led_nearconntrace: the nearest connection of the point (x, y) of the trace being drawn (net
// led_st().tracenet, level led_st().tracelevel excluded) into *p. Unless the corner search is
// on, the last result stands while it had one candidate or none, while the airlines are static
// or while the point is within half the margin of the last computation. With draw set a changed
// target moves the line (mode 3) in p's colour. Nothing while the layout has no nets.
void led_nearconntrace(LedConnPin *p, double x, double y, int draw);
// led_nearconnline: led_nearconntrace of the editor's one trace line in the colour, drawn.
void led_nearconnline(double x, double y, int colour);
// led_nearconnreset: forgets the line of led_nearconnline and the list of led_nearconnlines.
void led_nearconnreset();
// led_nearconnkeys: Ctrl alone pressed (not held since the last call) toggles the corner search
// flag; 1 when it toggled.
int led_nearconnkeys();
