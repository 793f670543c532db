// The loaded photoplot and drill data of the CAM view: one process-wide model.
//
// Draw records: 1000 CvwDcode, indexed by the D-code number 0..999 (10..999 Gerber apertures,
// 9 the outlines of G36/G37 areas, 0..8 only in odd files and never drawn). Each record holds
// the polylines drawn and the positions flashed with its aperture, the aperture's definition and
// its display colours. Tools: CvwTool records with their holes and router paths. Datasets: one
// per loaded file; they partition every record's polylines and flashes (Gerber datasets) or every
// tool's holes and paths (drill datasets) through per-dataset start lists:
//   dataset of index i owns items start[i] .. start[i+1]-1 (the last one up to the item count);
//   every linestart/flashstart holds gerbercount entries, every holestart/pathstart drillcount.
//
// Units: internal units of 1/960 inch; points are floats, sizes and the box doubles.
// Polyline point counts: n > 0 a stroked path of n points, -n the closed outline of an optimised
// area (drawn filled), 0 an emptied slot.
// The model is never reentered; a failed allocation leaves what was appended before.
#pragma once

#include "cmp_apt.h"
#include "cvw_array.h"
#include "geo_point.h"

inline constexpr int CVW_DCODES = 1000;                  // draw records
inline constexpr int CVW_SHAPEMAX = 10;                  // points of an aperture outline
inline constexpr int CVW_AREADCODE = 9;                  // record of the G36/G37 areas
inline constexpr double CVW_MARGIN = 188.9763779527559;  // 5 mm around every coordinate
// The largest magnitude of a coordinate or a size read from a file: what the widest number format
// read holds, five integer digits of an inch (100,000 inch). A file item beyond it, or a value
// that is not finite, is damaged: the readers refuse it.
inline constexpr double CVW_COORDMAX = 96000000.0;
inline bool cvw_inrange(double v) { return v >= -CVW_COORDMAX && v <= CVW_COORDMAX; }
inline bool cvw_sizeok(double v) { return v >= 0 && v <= CVW_COORDMAX; }

// Aperture types of the draw records (0..4 as in the table).
enum {
  CVW_APT_UNDEF = -1,
  CVW_APT_OBLONG = 5,
  CVW_APT_HEXLONG = 6,
  CVW_APT_HEXSHORT = 7,
  CVW_APT_OCTAGON = 8,
  CVW_APT_DIAMOND = 9,
  CVW_APT_MACRO = 10,
};
// Display names of the types 0..10; cvw_typename gives "undef." outside.
const char *cvw_typename(int type);

// A polyline's own point array (its count is in linepoints / pathpoints).
struct CvwLine {
  GeoPoint *pts;
  int cap;
};
struct CvwFlash {
  float x, y;
};

struct CvwDcode {
  CvwArray<CvwLine> lines;     // grows by 100
  CvwArray<int> linepoints;    // parallel to lines; grows by 100
  CvwArray<int> linestart;     // per Gerber dataset; grows by 2
  CvwArray<CvwFlash> flashes;  // grows by 100
  CvwArray<int> flashstart;    // per Gerber dataset; grows by 2
  int bordercolor = 12;        // outline drawing mode
  int flashcolor = 7, flashfill = 1;
  int linecolor = 8, linefill = 1;
  int zerolines = 0;            // one-point polylines away from the origin (last redraw)
  int originpoints = 0;         // one-point polylines at the origin (last redraw)
  double xsize = 0, ysize = 0;  // aperture size; 0 while undefined
  GeoPoint shape[CVW_SHAPEMAX]{};
  int shapecount = 0;
  int type = CVW_APT_UNDEF;

  CvwDcode() = default;
  CvwDcode(const CvwDcode &) = delete;
  ~CvwDcode() { freelines(); }
  // freelines: frees every polyline's points and the polyline arrays.
  void freelines();
};

struct CvwDataset {
  int linelayer;            // layer of drawn structures; drill datasets: drill class 0..26
  int flashlayer;           // layer of flashed structures; 0 for drill datasets
  int index;                // position among the datasets of its kind
  int kind;                 // 0 Gerber, 1 drill or rout data
  double xoffset, yoffset;  // read offset at load time (moves add to it)
  int mirror;               // mirror mode at load time
  char *filename;           // as the user gave it; owned
  int notes;                // CvwNote bits: what the read assumed or left out (cvw_notes.h)
  char unitnote[32];        // CVW_NOTE_DRLUNIT: the unit the file was read in
};

struct CvwMacro {
  int prim;          // primitive code
  double values[7];  // modifier constants
  int nmod;          // modifiers: 4 (1), 6 (5, 7, 21, 22), 7 (20)
  int vars[7];       // parameter number (0-based) multiplying the constant, -1 none
  char name[41];
};

struct CvwHole {
  float x, y;
  int dclass;  // drill class 0 ("-") or 1..26 ("A".."Z")
};

struct CvwTool {
  int number;  // tool number; router tools ("CP") hold its complement ~n
  double diameter;
  CvwArray<CvwHole> holes;   // grows by 2
  CvwArray<int> holestart;   // per drill dataset; grows by 2
  CvwArray<CvwLine> paths;   // grows by 100
  CvwArray<int> pathpoints;  // parallel to paths
  CvwArray<int> pathcomp;    // 40, 41, 42
  CvwArray<int> pathstart;   // per drill dataset; grows by 2
  ~CvwTool();
};

struct CvwToolRef {
  int number;  // file tool number (complemented for router tools)
  int tool;    // index into tools
};

struct CvwBounds {
  double xmin, xmax, ymin, ymax;
};

struct CvwModel {
  CvwDcode *dcodes = nullptr;       // CVW_DCODES records, allocated once
  CvwArray<CvwDataset *> datasets;  // grows by 2
  int gerbercount = 0, drillcount = 0;
  CvwBounds bounds{};         // all coordinates widened by 5 mm
  CvwArray<CvwMacro> macros;  // grows by 5
  CmpAperture apttable[CMP_APTMAX];
  char aptname[41] = "standard";
  CvwArray<CvwTool *> tools;     // grows by 2
  CvwArray<CvwToolRef> toolmap;  // numbering of the file being read; grows by 2
  int toolmax = 0;               // highest tool number given out
  int drlincr = 0;               // 1 after G91 in drill data
  int loadedclass = -1;          // 500 while data are loaded, -1 none
  ~CvwModel();                   // frees what is loaded at the end of the process
};

extern CvwModel cvw_model;

// cvw_camdefaults: the start state of the data: settings to their start values (dispunits as
// given), counts 0, the 1000 draw records allocated (on the first call) and emptied, every
// dataset, macro and tool freed, the aperture table reset. 0, or -1 after the lack-of-memory
// message when the records cannot be allocated.
int cvw_camdefaults(int dispunits);
// cvw_modelfree: frees every record and array (end of the process, tests).
void cvw_modelfree();

// cvw_hasdata: 1 when a record holds a polyline or a flash or a tool holds a hole.
int cvw_hasdata();
// cvw_boundsstart: the box -5 mm..+5 mm on both axes when no data are loaded.
void cvw_boundsstart();
// cvw_boundsadd: widens the box to hold x +- 5 mm and y +- 5 mm (limits only move outwards).
void cvw_boundsadd(double x, double y);
void cvw_boundsaddx(double x);
void cvw_boundsaddy(double y);

// cvw_datasetnew: appends a dataset; 0, or -1 after the lack-of-memory message.
int cvw_datasetnew(int linelayer, int flashlayer, int index, int kind, double xoffset,
                   double yoffset, int mirror, const char *filename);
// cvw_gerberregister: registers a Gerber dataset: every record's linestart and flashstart get
// the current counts, gerbercount grows, the dataset is appended (current read offset and
// mirror). On failure the entries appended are removed again; -1 after the message.
int cvw_gerberregister(int linelayer, int flashlayer, const char *filename);

// cvw_newline: appends an empty polyline to record r; its index, or -1 (no message).
int cvw_newline(CvwDcode &r, int step = 100);
// cvw_addpoint: appends (x, y, type) to polyline li of the arrays unless it equals the last
// point exactly (as stored, in single precision). 0, or -1 when memory is short (no message).
int cvw_addpoint(CvwLine &line, int &count, double x, double y, int type);

// cvw_datasetdelete: removes dataset k (0..count-1) with all its data; the following datasets
// of its kind take the index one lower. The box is kept.
void cvw_datasetdelete(int k);
// cvw_datasetmove: moves dataset k by dx, dy (rounded to single precision); nothing when both
// are at most 1e-20 in magnitude. Every moved point widens the box.
void cvw_datasetmove(int k, double dx, double dy);
// cvw_clearall: frees every polyline, flash, dataset, macro and tool (aperture definitions and
// colours stay), empties the tool numbering, read offset 0, loaded class -1.
void cvw_clearall();

// cvw_toolsfree: frees every tool; toolmax 0. cvw_toolmapclear: empties the tool numbering.
void cvw_toolsfree();
void cvw_toolmapclear();
