// Copper fill: the state of one run of the fill driver and the stages that share it.
//
// led_filldriver fills one fill area (LDM_POLY_FILL) on one layer with copper of the area's
// net in five stages: effective parameters; the boundary (the area's outline shrunk by S + 0.01)
// and the obstacles (foreign copper, keep-outs and texts on the layer, grown by their clearance)
// as closed polygons; breakpoints, strips and trapezoids of the region inside the boundary and
// outside every obstacle, chained into output polygons; heat traps to the pads of the own net;
// in hatch mode outline and hatch lines instead of solid polygons.
//
// Units: internal units (1/960 inch); one millimetre is 37.795275590551185 units, rule values
// (metres) are scaled by 37795.27559055118. 0.3779527559055118613 units (0.01 mm) is the
// safety margin; 0.01 units the tolerance of equal coordinates.
//
// The run state is process-global and valid for one led_filldriver call: every field is reset
// at its start and every list freed at its end, on abort and failure too (led_fillrunreset).
// Stage results: 0 done (also after an abort, with abort set), -1 failure (lack of memory or a
// failing geometry routine).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "geo_point.h"
#include "ldm_types.h"

// One closed outline of the run. Entry 0 of the obstacle list is always the boundary; its cell
// intervals are 0 and never used for pre-filtering.
struct FillObst {
  std::vector<GeoPoint> points;  // closed outline (corners and arc centres)
  int16_t xcell[2] = {0, 0};     // raster cell interval of the x range (low, high)
  int16_t ycell[2] = {0, 0};     // raster cell interval of the y range
  char boundary = 0;             // 1: the fill area's own (shrunk) outline
  char kind = 1;                 // 1 obstacle, 2 keep-out or fill area, 4 heat trap pad
};

// One crossing of a strip's middle line with an outline edge.
struct FillCross {
  double x;      // x on the strip's middle line
  int obstacle;  // index in the obstacle list; -1 when cancelled as a duplicate
  int edge;      // index of the edge's start point in that outline
};

// One trapezoid of the fill region between the strip's bottom y0 and top y1.
struct FillTrap {
  double y0, y1;
  double leftx0, rightx0;  // edges at y0
  double leftx1, rightx1;  // edges at y1
  float leftcx, leftcy;    // left arc centre when leftsense is 1 or 2
  char leftsense;          // 0 straight edge
  float rightcx, rightcy;
  char rightsense;
  int strip;  // strip index (between breakpoints strip and strip + 1)
  int alive;  // 1 until used in an output polygon or dropped
};

struct LedFillRun {
  // Call arguments.
  LdmNode *areanode = nullptr;     // the placed fill area (never its own obstacle)
  const GeoPoint *area = nullptr;  // the area's own outline, unchanged
  int areacount = 0;
  int layer = 0;        // layer being filled (signal 0..99, -5 top, documentary)
  int dstlayer = 0;     // layer of the result polygons and lines
  int dstkind = 0;      // polygon kind of the result (1..9)
  int net = -1;         // net of the area, -1 none
  int distmode = 0;     // 0 net and check distances count, 1 isolation only
  int hatchentry = -1;  // macro-table entry collecting hatch lines, -1 none
  int hatch = 0;        // 1 hatch mode
  int ruleobj = -1;     // rule object of the area, -1 none

  // Effective parameters.
  double isol = 0;     // D, isolation distance
  double minsize = 0;  // S, minimum structure size
  double grow = 0;     // E = D + S + 0.3779527559055118613
  double netdist = 0;  // the fill net's minimum distance (raised by "$fill_mindist")
  double htwidth = 0;  // heat trap spoke width
  double htisol = 0;   // H, heat trap isolation
  int connmode = 0;    // bits 0-1 heat trap choice, bit 2 neighbour pin probe, bit 3 traces
  int cutmode = 0;     // bit 0 octagons for traces, bit 1 octagons for round pads
  int acutemode = 0;   // 0 flat, 1 round corners of grown outlines
  double window[4] = {0, 0, 0, 0};  // scan window x0, y0, x1, y1 (area box grown by M)
  int16_t wxcell[2] = {0, 0};       // its raster cell intervals
  int16_t wycell[2] = {0, 0};

  // Outcome.
  int abort = 0;     // set when the user confirmed the abort question
  int note = 0;      // 0 none, 1 replaced by the check's distance, 2 by the net distance
  int forcedht = 0;  // an own-net polygon was forced to a heat trap
  int steps = 0;     // shared step counter of the abort poll

  // Lists of the run.
  std::vector<FillObst> obst;                     // entry 0 the boundary
  std::vector<double> breaks;                     // ascending, no two within 0.01
  std::vector<FillCross> cross;                   // crossings of the current strip
  std::deque<FillTrap> traps;                     // storage order: strips ascending, left to right
  std::vector<int> candidates;                    // obstacles that can meet the next 16 strips
  std::vector<char> inside;                       // strip sweep: inside flag per obstacle
  std::vector<std::vector<GeoPoint>> hatchpolys;  // hatch mode: polygons kept for hatching

  // Element scan state of the node being walked, kept by led_fillscanstart and the node
  // callback led_fillscanmacro (both in lyt_fillheat.cpp; the driver's obstacle scan and the
  // heat trap pass walk with them) and read by led_fillpadselect.
  LdmNode *scannode = nullptr;  // node being walked
  int scanvianet = -1;          // via fill net of the node ("viafillnet" of a via), -1 none
  int scanpstkcount = 0;        // padstack references entered in the node so far
  int scanpstkref = -1;         // entry of the padstack reference last entered (pin or via)
  int scanpinnamed = 0;         // 1: that reference is a named pin, 0: an unnamed via padstack
  int scanpart = -1;            // its netlist part and pin index, -1 none
  int scanpin = -1;
  int scanpstk = -1;       // its padstack macro entry
  int scanpstkdepth = -1;  // scan depth of its frame
  int scanpad = -1;        // pad macro entry (class 103) last entered, -1 none
  int scandepth = -1;      // scan depth of the pad reference last entered
};

// Counters of the fill command over all its driver runs (reset by the command).
struct LedFillTotals {
  int undeletable = 0;  // areas whose fill may not be removable automatically
  int note = 0;         // largest replaced-distance note of the runs (1 or 2), 0 none
};

// led_fillrun: the run state. led_fillruntotals: the command's counters.
LedFillRun &led_fillrun();
LedFillTotals &led_filltotals();
// led_fillrunreset: frees every list and resets every field of the run state.
void led_fillrunreset();

// led_fillpoll: the abort poll, called at every step of every loop of the run; every 16th step
// it pumps the window messages and, when a key waits or a break was requested, asks
// "Fuelloperation abbrechen ?" (vis_msgboxverify). 1 when the run is aborted (then and ever
// after in this run), else 0.
int led_fillpoll();

// ---- Driver, parameters and obstacles ---------------------------------------------------------

// led_filldriver: fills one area on one layer; see above. 0 done (abort flag possibly set), -1
// failure (the command shows the out-of-memory message). Every list is freed on return; the
// outcome fields (abort, note, forcedht) keep their values until the next call, and the note
// raises led_filltotals().note.
int led_filldriver(LdmNode *areanode, const GeoPoint *area, int areacount, int layer, int dstlayer,
                   int dstkind, int net, int distmode, int hatchentry, int hatch, int ruleobj);
// The driver's own stages, in this order after the call arguments are in the run state (tests
// run them one by one): led_fillparams the effective parameters, the progress text and the
// scan window; led_fillboundary the shrunk area outline as obstacle entry 0 (a shrink that
// fails records a rule check error of kind 8 and keeps the unshrunk outline);
// led_fillobstacles the grown obstacles of every placed node. 0, -1 failure; 0 with abort set.
int led_fillparams();
int led_fillboundary();
int led_fillobstacles();
// Test hook of the obstacle growing, null in normal runs: called before every grow of an
// outline with the step (LED_FILLGROW_*); a non-zero answer fails that grow as a geometric
// failure would.
enum {
  LED_FILLGROW_WHOLE = 0,   // the whole outline
  LED_FILLGROW_ARC = 1,     // one arc piece (start, centre, end) of the piecewise growing
  LED_FILLGROW_REST = 2,    // the rest without its convex arcs
  LED_FILLGROW_CHORDS = 3,  // the rest with its concave arcs turned into chords
  LED_FILLGROW_EAR = 4,     // one triangle cut off by ear cutting
};
extern int (*led_fillgrowhook)(int step);

// ---- Decomposition and output polygons ---------------------------------------------------------

// led_fillbreaks: the breakpoint list of the obstacle list.
int led_fillbreaks();
// led_fillsetplain: 1 makes led_fillbreaks walk every pair of outlines for their crossings (the
// plain walk), 0 (the default) only the pairs whose boxes meet, found by a sweep over the boxes;
// both add the same breakpoints in the same order.
void led_fillsetplain(int plain);
// led_fillstrips: every strip between consecutive breakpoints (candidate list rebuilt every 16
// strips, led_fillstrip on each).
int led_fillstrips();
// led_fillstrip: the trapezoids of the strip between y0 and y1.
int led_fillstrip(double y0, double y1, int strip);
// led_fillassemble: chains, checks and stores the trapezoids (hatch mode: outline runs and the
// polygons kept for led_hatchpolys).
int led_fillassemble(int hatchentry, int hatch);
// led_newpoly: stores a polygon as a placed element (width 0, dash length 75.59055, dash spacing
// 0.4, the given kind, net (-1 when negative) and flags; close adds the first point again at the
// end); a fill area of a net named "@..." gets "fill_part"/"fill_pin". The new node is drawn
// unless a popup or the program text output covers the work area. 0, -1 lack of memory.
int led_newpoly(const GeoPoint *points, int count, int layer, int kind, int net, int flags,
                int close);
// led_fillpartrules: a fill area node of a net whose name begins with "@" gets the rule strings
// "fill_part" and "fill_pin" of the first part pin on that net (parts in table order, pins in
// list order); other nets nothing. 0, -1 lack of memory.
int led_fillpartrules(LdmNode *node, int net);

// ---- Element scan of the run (obstacle scan and heat trap pass) ----------------------------

// led_fillscanstart: resets the scan state of the run for a walk of node and takes the via
// fill net: a via (LDM_ITEM_UREF) without net carrying the rule string "viafillnet" gets that
// net's number for this run. Call it before ldm_scanelem of every node.
void led_fillscanstart(LdmNode *node);
// led_fillscanlayer: the layer filter of the run (LdmScanLayerFn): element layer L matches the
// fill layer F when L = F, or L = -1 and F < 1024, or F = -5 and L is the top layer, or L = -6
// and F an inner layer.
int led_fillscanlayer(int layer);
// led_fillscanmacro: the node callback of the run (LdmScanMacroFn; walk with textflag 1):
// keeps the scan state above for padstacks (class 102) and pads (class 103), enters part
// references always and other references only when their box meets the scanner's check window
// (the driver sets it to the scan window, ldm_setcheckwindow).
int led_fillscanmacro(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
                      int *level);
// led_fillinpstk: 1 while the polygon being scanned lies under the padstack reference last
// entered, else 0.
int led_fillinpstk();
// led_fillpolynet: the net of a polygon of kind `kind` met by the scan: the pin's or via's net
// when the scanner hands one (tree >= 0), else the polygon's own net (polynet, -1 none), else
// (not for keep-outs) the via fill net of the node. -1 none.
int led_fillpolynet(int kind, int polynet, int tree);

// ---- Heat traps ----------------------------------------------------------------------------

// led_fillpadselect: the heat trap selection of an own-net polygon of kind `kind` found by the
// element scan: 0 connected directly (no obstacle), 1 selected for a heat trap; the scan state
// of the element scanner tells the padstack reference (named pin or via) and its rules. A
// selection that only "pad_ftdflag" 2 or "$pinheattrap" makes (not the connection mode) sets
// the run's forcedht.
int led_fillpadselect(int kind);
// led_heattraps: the heat trap pass of the run, after the output polygons: spokes for every
// selected copper pad of the fill net that overlaps the area. Sets the scanner's check window to
// the scan window. 0 (also after an abort), -1 lack of memory or a failing element scan.
int led_heattraps();
// led_heatsetplain: 1 makes every probe of the heat trap pass walk the whole obstacle list (the
// plain walk), 0 (the default) only the obstacles that an index over their raster boxes, built
// by led_heattraps, finds for the probe's cell; both store the same spokes.
void led_heatsetplain(int plain);
// led_heattrapspokes: spokes for one pad box (x0, y0)-(x1, y1) of spoke width `width` on the
// destination layer: polygons of the destination kind (led_newpoly), or with connection mode
// bit 3 fixed two-point traces carrying "trace_ht" = 1. 0, -1 lack of memory.
int led_heattrapspokes(double x0, double y0, double x1, double y1, double width);

// ---- Hatch, removal, "fill_done" --------------------------------------------------------------

// led_hatchpolys: hatch lines (and with outline set the outline) of closed polygons, at the
// angle (radians, brought into -pi/2..pi/2) every `spacing` from the origin (ox, oy), stored
// with led_storerun offset to the hatch entry's first point; shrink first shrinks the first
// polygon by width/2 (a failing shrink hatches nothing). A spacing below 0.01, a non-finite
// angle or more than a million lines hatch nothing. 0 (also after an abort of the running
// fill), -1 lack of memory.
int led_hatchpolys(int hatchentry, const std::vector<std::vector<GeoPoint>> &polys, double ox,
                   double oy, double angle, double spacing, double width, int layer, int outline,
                   int shrink);
// led_storerun: stores points first .. first + run - 1 (taken cyclically from a list of count
// points) as one line on layer with width: a path on a signal layer (nothing when it would
// start or end at an arc centre), a documentary line of width 0 on a documentary layer; nothing
// for two points within 0.01. With hatch mode 0 or 1 (editor integer parameter 30) and a hatch
// entry the line is chained in front of the hatch entry's REF chain, its points moved by (offx,
// offy); otherwise it is placed and drawn. 0, -1 lack of memory.
int led_storerun(int hatchentry, const GeoPoint *points, int first, int count, int run, int layer,
                 double width, double offx, double offy);
// led_unfillarea: removes the generated fill of one area (selection 0) or of the area and the
// areas after it (1 all, 2 around x, y, 3 on layer); mark 1 sets "fill_done" 0.
int led_unfillarea(LdmNode *areanode, int layer, double x, double y, int selection, int mark);
// led_filldoneset: sets "fill_done" of a fill area on a copy (one undoable step): the copy keeps
// the entry's REF, the node's flags, rules and place in the list; other items are left alone.
// 0, -1 lack of memory or a failing rule copy.
int led_filldoneset(LdmNode *areanode, int value);
// led_fillgroupname: the node's "grpname" rule string, null without one.
const char *led_fillgroupname(LdmNode *node);

// ---- Commands -------------------------------------------------------------------------------

// led_fillmenu: shortmenu 0 the long menu (popup 146, command 506), 1 the short menu (popup
// 147, command 5007), and its entries.
int led_fillmenu(int shortmenu);
// led_fillcmd: types 0 single, 1 all, 2 around a point, 3 on a layer; 4 to 7 the hatch forms.
int led_fillcmd(int type);
// led_removefill: types 0 to 3 as led_fillcmd.
int led_removefill(int type);
// led_hatchcmd: types 0 to 3.
int led_hatchcmd(int type);
// led_filldriverhook: the driver that led_fillcmd runs per area and layer (arguments as
// led_filldriver's); led_filldriver unless a test records the calls in its place.
extern int (*led_filldriverhook)(LdmNode *areanode, const GeoPoint *area, int areacount, int layer,
                                 int dstlayer, int dstkind, int net, int distmode, int hatchentry,
                                 int hatch, int ruleobj);
// lyt_fillcmdwire: wires commands 506 (led_fillmenu, popup 146) and 5007 (popup 147).
void lyt_fillcmdwire();
