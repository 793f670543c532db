// Router control: what the router's write-back creates in and deletes from the layout.
#pragma once

#include "geo_point.h"

// The display state of the router's hooks (process-global).
struct RteDisplay {
  int on = 1;       // the router draws; toggled during a run
  int pending = 0;  // something was not drawn while the display was off
};
RteDisplay &rte_display();

// The path being reported by the engine: the first 50 points in a fixed buffer, further ones on
// the heap (the fixed buffer is used again after the path's end).
inline constexpr int RTE_PATHFIXED = 50;
struct RtePath {
  int net = 0, owner = -1, drawmode = 2, layer = -1, disponly = 0;
  int rlayer = -1;  // the router layer reported (-1, -2 connection lines)
  double width = 0;
  GeoPoint fixed[RTE_PATHFIXED];
  GeoPoint *heap = nullptr;
  int count = 0, cap = RTE_PATHFIXED;
  const GeoPoint *points() const { return heap ? heap : fixed; }
};
const RtePath &rte_path();

// The engine's host hooks of router mode, the editor's side (rte_ed*, bound by rte_bindhooks;
// the engine's own rte_pathbegin etc. call them). Each answers 0 to go on and
// -1 (after "Zu wenig Speicherplatz!") to make the engine abandon its call.
// rte_edstatusline: menu 300's entries 2 to 8 (each rewritten only when its value changed) and 11
// (the activity with the net), the message line's "Max. %d von %d Routes (Pins:%d,Vias:%d)";
// nothing while the display is off.
int rte_edstatusline(int total, int routed, int best, int pins, int vias, int deepest, int net,
                     int channel, int vialimit, int ripup, int swaps, int blocked);
// rte_edpathbegin, rte_edpathpoint, rte_edpathend: a reported path; while results are written, a
// path with a layout layer, at least two points and not display-only becomes a trace.
int rte_edpathbegin(int net, int owner, int mode, int layer, double width, int disponly, double x,
                    double y, int type);
int rte_edpathpoint(double x, double y, int type);
int rte_edpathend();
// rte_edpathdrawend: the path end of router mode: the path drawn while the display is on
// (rte_drawpath), then rte_edpathend.
int rte_edpathdrawend();
// rte_eddrawvia: a via outside parts with a known padstack key: drawn (or redraw pending) and,
// while results are written and not display-only, created.
int rte_eddrawvia(int net, int owner, int mode, int key, int disponly, double x, double y);
// rte_edswapnotify: while results are written, a pin swap record of two netlist parts' pins.
int rte_edswapnotify(int part1, int pin1, int part2, int pin2);
// rte_eddrawbegin: start of a redraw (0) or of the write-back (1). With the display on the work
// area is redrawn without traces and vias (led_redrawnotraces), else a redraw is left pending.
// The write-back sets result writing (rte_ctl().writing and led_st().routewriting), closes the
// pending undo step, regenerates the connectivity and removes the unfixed routing at the current
// level: the engine's report then adds its complete result. Nothing made before the router command
// is taken back; an earlier write-back's unfixed routing is replaced within the new step.
int rte_eddrawbegin(int store);
// rte_eddrawend: end of the write-back: post-command update (router mode kept), reload needed and
// result writing cleared, autosave clock restarted, backup copy written. 0 or -1.
int rte_eddrawend();
// The run state the idle poll's keys set (process-global; a router command clears abort).
struct RteRunState {
  int layercolour = 0;  // Ctrl-A: paths without a layout layer in the colour of code -4
  int stepmode = 0;     // Ctrl-C: the search display waits for a key after each search
  int search = 0;       // the search display: 0 none, 1 boxes, 2 points
  int abort = 0;        // the user confirmed "Autorouter abbrechen ?"
};
RteRunState &rte_runstate();
// rte_palette: the program's colour palette dialog that Ctrl-E opens (null: none).
extern int (*rte_palette)();
// rte_edidlepoll: the engine's idle and abort poll: pending window or scroll events refresh or
// re-centre the view (3); else a waiting key: 'b' display on/off (3 when switched on with a
// redraw pending), Ctrl-A layer colour switch, Ctrl-C step mode, Ctrl-D the routing matrix
// around the pointer (half window 30) into "trkmatrix.txt", Ctrl-E colour palette (3), Ctrl-G
// background grid (3), Ctrl-L work area cleared, Ctrl-O whole layout (3), Ctrl-P colour table
// from a file (3), Ctrl-W zoom window (3), '+' and '-' zoom in and out by 2 keeping the layout
// point under the pointer in place (3), "@" search display off when one is set, else points; any
// other key asks "Autorouter abbrechen ?" (yes: abort requested, 1). 0 to go on.
int rte_edidlepoll();
// rte_setsearchdisplay: the engine's search display hook: kind 1 boxes (rte_searchbox), 2 points
// (rte_searchpoint), else none; -1 takes the kind from the colour-table entry of signal layer 86.
void rte_setsearchdisplay(int kind);
// rte_searchbox, rte_searchpoint: one searched cell at (x, y) with half size half in the colour
// of signal layer index (0..99; nothing when its colour is 0): a filled square, a point. Any
// other index clears the work area, in step mode after "Weiter mit <Leertaste>." and a key
// (any key other than the space bar ends step mode). 0.
int rte_searchbox(double x, double y, double half, int index);
int rte_searchpoint(double x, double y, double half, int index);
// rte_edhooks: these hooks as one table (a program may replace some before binding it).
struct RteHostHooks;
void rte_edhooks(RteHostHooks *hooks);
// rte_bindhooks: hands these hooks to the engine (done at the editor's start).
void rte_bindhooks();
// rte_drawpath: draws the path being reported in the mode: two points or more as lines in the
// colour of its layout layer; without one in the colour of layer code -4 (with the layer colour
// switch on or router layer -1) or -9; nothing inside a part or while the colour is 0. One point
// without a layer is a cross of two lines RTE_CROSSHALF long in each direction around it.
inline constexpr double RTE_CROSSHALF = 25.8519685039370124;  // RTE_UNIT
void rte_drawpath(int mode);
// rte_resetstatus: the status line's next report rewrites every field.
void rte_resetstatus();

// rte_addtrace: a new trace of count points (RTE_UNIT) on the layout layer with the width and
// net (net reference none), placed at the current undo level; drawn when the display is on,
// else redraw pending. 0, or -1 after "Zu wenig Speicherplatz!".
int rte_addtrace(const GeoPoint *points, int layer, double width, int net, int count);
// rte_addvia: a new via of the padstack definition entry at (x, y) with the net, placed and
// drawn like a trace. 0, or -1 after "Zu wenig Speicherplatz!".
int rte_addvia(double x, double y, int net, int padstack);
// rte_deltraces: every placed trace and via that is neither fixed nor anchored is erased from
// the screen (or redraw pending) and deleted.
void rte_deltraces();
