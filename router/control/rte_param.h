// Router control: the router settings a host editor keeps for the engine, in three kinds of
// design database elements and one process-global copy of each.
//
//   class 301 (DDB_CLASS_ROUTERPARAM)   the settings of one layout (RteLayoutParams), stored in
//                                       the layout's design file under the layout's name
//   class 302 (DDB_CLASS_ROUTERCONTROL) a named set of the engine's control and strategy
//                                       parameters; in trkparam.dat, its alternative copy or a
//                                       design file ("standard" in a router parameter file means
//                                       the engine's defaults and is never stored there)
//   class 303 (DDB_CLASS_ROUTERBATCH)   a batch program of up to 16 steps, in trkparam.dat
//
// Every element is a stream of tagged records of the element layer's tokens: integers, floats
// (IEEE single: a double is rounded to single precision when stored) and strings.
//
// Class 301, written in this order (lengths in RTE_UNIT):
//   1  int gridcode, float stdclear, float stdwidth; float gridvalue only when gridcode < 0
//   2  int viagrid
//   3  per layout signal layer 0..99 that has a router layer, ascending: int layout layer,
//      int direction; then int -1. A pair's router layer is its position in the list; pairs
//      after the 16th are read and ignored; a layout layer above 99 is a format error.
//   4  int maxvias, int ongrid, int pincorner
//   5  int halfgrid
//   6  int gridmode
//   7  float pinviadist, float maxsupplen, float maxfanout, float borderdist, int pinentry
//   0  end (the end of the data counts as the end record)
// Class 302: per member parameter (rte_setmembers) ascending: int 1, int index, int value; per
// member distance ascending: int 2, int index, float inch; then int 0.
// Class 303: per used step in table order: int type, then for type 2 int arg1, int arg2; for
// types 3, 6, 9, 10 int arg1; for types 7, 11 string name (at most 40 bytes); then int -1.
#pragma once

#include <array>
#include <string>

// The layout editor's length unit: 1/960 inch.
inline constexpr double RTE_UNIT = 1.0 / 960.0;
inline constexpr int RTE_LAYOUTLAYERS = 100;  // layout signal layers 0..99
inline constexpr int RTE_ROUTERLAYERS = 16;   // router layers 0..15
inline constexpr int RTE_BATCHSTEPS = 16;
inline constexpr int RTE_BATCHNAMELEN = 40;  // set or net visibility name of a batch step

// Which layout signal layers are routed, in which router layer, in which direction (the
// r_setlayat attribute: 0 blocked, 1 horizontal, 2 vertical, 3 all). -1 where not routed.
struct RteLayerMap {
  std::array<int, RTE_LAYOUTLAYERS> rlayer;  // router layer of a layout layer
  std::array<int, RTE_LAYOUTLAYERS> dir;     // direction of a layout layer
  std::array<int, RTE_ROUTERLAYERS> llayer;  // layout layer of a router layer
  int count = 0;                             // router layers in use; usable from 2
};

// The router settings of the loaded layout; lengths in RTE_UNIT. Start values are the engine's
// own defaults of the parameters they map to.
struct RteLayoutParams {
  int gridcode = 1;         // -2..9: routing grid code; -1 other grid, -2 other with offset
  double stdclear = 11;     // standard minimum distance
  double stdwidth = 12;     // standard trace width
  double gridvalue = 24;    // routing grid (the code's grid for codes 0..9)   distance 4
  int viagrid = 0;          // 0 gridless, 1 1/10 inch, 2 1/20 inch           parameter 12
  int maxvias = 20;         // vias per connection                            parameter 2
  int ongrid = 0;           // 0 no rule, 1 ongrid only, 2 no diagonals       parameters 23, 24
  int pincorner = 0;        // 0 pin corners free, 1 blocked                  parameter 30
  int halfgrid = 1;         // 1 standard 1:1, 2 half grid 1:2                parameter 31
  int gridmode = 0;         // 0 grid, 1 gridless pins/vias, 2..4 gridless    parameter 36
  double pinviadist = 0;    // pin-via minimum distance                       distance 8
  double maxsupplen = 192;  // longest supply connection                      distance 3
  double maxfanout = 96;    // longest SMD fan-out                            distance 7
  double borderdist = 40;   // distance to the board outline                  distance 0
  int pinentry = 3;         // pin entry correction 0..4                      parameter 54
  RteLayerMap layers;
};

// One step of a batch program: type -1 empty, 0..11 (see the batch runner).
struct RteBatchStep {
  int type = -1;
  int arg1 = 0;
  int arg2 = 0;
  char name[RTE_BATCHNAMELEN + 4] = "";  // set name (type 7) or net visibility name (type 11)
};

// The process-global settings of the editor.
RteLayoutParams &rte_lp();
std::array<RteBatchStep, RTE_BATCHSTEPS> &rte_batch();
// The main router parameter file (trkparam.dat through VUX_TRKLIB) and the alternative one
// (trkparam.dat in the alternative configuration directory; "" when none). Found at
// rte_initparams; a host or a test may replace them.
std::string &rte_trkmain();
std::string &rte_trkalt();

// The member parameters and distances of a class 302 set (engine indexes, ascending).
inline constexpr std::array<int, 42> RTE_SETPARS = {
    0,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 22, 25,
    26, 27, 32, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 50, 51, 55, 57};
inline constexpr std::array<int, 4> RTE_SETDISTS = {1, 2, 5, 6};
// rte_issetpar, rte_issetdist: 1 when the engine index is a member of a set.
int rte_issetpar(int index);
int rte_issetdist(int index);

// The name of the class 301 element of the main router parameter file that holds the settings
// the suite ships for a layout without settings of its own (the standard clearance raised to
// the layout's default check distance).
inline constexpr const char *RTE_SHIPPEDPARAMS = "standard";

// rte_initparams: start values of the settings, the default layer table for 2 layers, an empty
// batch table; the router parameter files located; then the shipped settings, the class 301
// element RTE_SHIPPEDPARAMS of the main router parameter file, where it holds one. Called once
// at editor start.
void rte_initparams();
// rte_gridvalue: the grid of code 0..9 in RTE_UNIT (48, 24, 19.2, 16, 12, 9.6, 24, 16, 12, 9.6);
// for any other code the current grid unchanged.
double rte_gridvalue(int code, double current);
// rte_gridname: the resolution list's entry of code -2..9 ("" for another code).
const char *rte_gridname(int code);
// rte_deflayermap: the default layer table for n (2..16) router layers into *m: layout layer i
// in router layer i, direction 1 for even and 2 for odd i; the other entries -1.
void rte_deflayermap(int n, RteLayerMap *m);
// rte_deflayers: the default layer table (rte_deflayermap) as the layout's, each layer's
// direction told to the engine (r_setlayat).
void rte_deflayers(int n);

// rte_saveparams: writes rte_lp() as the class 301 element name of file (opened read/write,
// created when missing; an older element replaced). 0, or -1 with the database error set.
int rte_saveparams(const char *file, const char *name);
// rte_readparams: reads the class 301 element into rte_lp(): 0, also when the file holds no
// such element (settings kept); -1 with the database error set (DDB_ERR_FORMAT naming class
// 301 for a tag above 7, a layout layer above 99 or a layer the engine refuses). What was read
// before a failure stays.
int rte_readparams(const char *file, const char *name);
// rte_readlayers: the layer list of an open class 301 element (after its tag 3). 0 or -1.
int rte_readlayers(int handle);
// rte_applyparams: hands rte_lp() to the engine (r_setpar 12, 2, 23, 24, 30, 54, 31, 36;
// r_setdist 4, 8, 3, 7, 0 in inch). -1 at the first refused value (the engine's error current).
int rte_applyparams();

// rte_readctrlset: reads the class 302 set name of file into the engine's parameters. "standard"
// in the main or the alternative router parameter file resets the members to the engine's
// defaults instead. A value the engine refuses leaves its own error and reading goes on. 0, or
// -1 with the database error set (DDB_ERR_DAMAGED for a tag other than 0, 1, 2).
int rte_readctrlset(const char *file, const char *name);
// rte_writectrlset: writes the members' current values as set name of file. 0 or -1.
int rte_writectrlset(const char *file, const char *name);
// rte_isparamfile: 1 when file is the main or the alternative router parameter file.
int rte_isparamfile(const char *file);

// rte_readbatch: reads the batch program name (a leading "!" prefers the alternative router
// parameter file, "?" the main one; otherwise the setting preferring the alternative
// configuration) into rte_batch(); the steps after the last one read become empty. 0, or -1
// with the database error set (DDB_ERR_DAMAGED for a tag outside -1..11 or a 17th step); the
// steps read before a failure stay.
int rte_readbatch(const char *name);
// rte_writebatch: writes rte_batch() as program name into the main router parameter file.
int rte_writebatch(const char *name);

// rte_paramtext: compiles the text form of router parameter file contents into file: every
// "set" becomes a class 302 element (the engine's defaults changed by its lines), every
// "batch" a class 303 element, every "layout" a class 301 element. 0, or -1 with a message "line N:
// ..." in *err (nothing more is written after a bad line; a database failure names the element
// and the file; a text without any of them is refused).
// The engine's parameters are left at their defaults, the batch table empty. Text form, one
// statement a line, "#" starts a comment:
//   set NAME              a control/strategy set follows (NAME not "standard")
//   par INDEX VALUE       a member parameter of the set and its value (engine range)
//   dist INDEX INCH       a member distance of the set in inch
//   batch NAME            a batch program follows
//   layout NAME           layout settings (class 301) follow: the start values of
//                         RteLayoutParams and the default layer table for 2 layers, changed by
//   clearance UNITS       the standard clearance (stdclear), 1/960 inch
//   width UNITS           the standard trace width (stdwidth), 1/960 inch
//   step LETTER [ARG...]  a step: e v i s c r o l p (as the batch list), spread, compact, vis;
//                         i takes channel width and via limit, s, o, spread and compact one
//                         integer, l and vis one name (at most 40 bytes)
int rte_paramtext(const char *text, const char *file, std::string *err);
