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
  std::vector<std::vector<GeoPoint>> hatchpolys;  // hatch mode: polygons kept for hatching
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
// failure (the command shows the out-of-memory message).
int led_filldriver(LdmNode *areanode, const GeoPoint *area, int areacount, int layer, int dstlayer,
                   int dstkind, int net, int distmode, int hatchentry, int hatch, int ruleobj);

// ---- Decomposition and output polygons ---------------------------------------------------------

// led_fillbreaks: the breakpoint list of the obstacle list.
int led_fillbreaks();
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

// ---- Heat traps ----------------------------------------------------------------------------

// led_fillpadselect: the heat trap selection of an own-net polygon of kind `kind` found by the
// element scan: 0 connected directly (no obstacle), 1 selected for a heat trap; the scan state
// of the element scanner tells the padstack reference (named pin or via) and its rules.
int led_fillpadselect(int kind);
// led_heattraps: the heat trap pass of the run, after the output polygons.
int led_heattraps();
// led_heattrapspokes: spokes for one pad box.
int led_heattrapspokes(double x0, double y0, double x1, double y1, double width);

// ---- Hatch, removal, "fill_done" --------------------------------------------------------------

// led_hatchpolys: hatch lines (and with outline set the outline) of closed polygons.
int led_hatchpolys(int hatchentry, const std::vector<std::vector<GeoPoint>> &polys, double ox,
                   double oy, double angle, double spacing, double width, int layer, int outline,
                   int shrink);
// led_storerun: stores points first .. first + run - 1 (taken cyclically from a list of count
// points) as one line on layer with width; offsets apply to lines chained into the hatch entry.
int led_storerun(int hatchentry, const GeoPoint *points, int first, int count, int run, int layer,
                 double width, double offx, double offy);
// led_unfillarea: removes the generated fill of one area (selection 0) or of the area and the
// areas after it (1 all, 2 around x, y, 3 on layer); mark 1 sets "fill_done" 0.
int led_unfillarea(LdmNode *areanode, int layer, double x, double y, int selection, int mark);
// led_filldoneset: sets "fill_done" of a fill area on a copy (one undoable step).
int led_filldoneset(LdmNode *areanode, int value);
// led_fillgroupname: the node's "grpname" rule string, null without one.
const char *led_fillgroupname(LdmNode *node);

// ---- Commands -------------------------------------------------------------------------------

// led_fillmenu: popup 146 (long 1) or 147 (short 0) and its entries.
int led_fillmenu(int longmenu);
// led_fillcmd: types 0 single, 1 all, 2 around a point, 3 on a layer; 4 to 7 the hatch forms.
int led_fillcmd(int type);
// led_removefill: types 0 to 3 as led_fillcmd.
int led_removefill(int type);
// led_hatchcmd: types 0 to 3.
int led_hatchcmd(int type);
