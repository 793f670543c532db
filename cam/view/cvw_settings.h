// Settings of the CAM view: coordinate formats and units of Gerber and drill data, zero,
// coordinate, arc and mirror modes, layer modes, thermal relief, read offset, via D-code and the
// view fields, with their start values and the table of the standard coordinate formats.
//
// Lengths are internal units of 1/960 inch. plotunit and drlplotunit are file units per internal
// unit (1000/960 for the 2.3 inch format). The readers change some fields from what a file
// declares; the settings dialog and the toggles live in the program.
#pragma once

struct CvwSettings {
  double plotunit;     // Gerber file units per internal unit
  double drlplotunit;  // drill file units per internal unit
  int fmtindex;        // 0..3 = 2.3..2.6 inch, 4..7 = 3.3..3.6 metric, 8 other
  int zeromode;        // 0 leading zeros omitted ("Trailing Zeros"), 1 trailing zeros omitted
  int gbdigits;        // total digits of a Gerber number filled up on the right; 0: none
  int drlzeromode;     // zero mode of drill data
  int drlinch;         // drill unit: 1 inch, 0 metric
  int drldigits;       // digits of a drill number filled up on the right; 0: none
  int gbmetric;        // 1 while the Gerber file being read declared millimetres
  int coordmode;       // 0 absolute, 1 incremental, 2 incremental without reset
  int arcmode;         // 0 arbitrary arcs, 1 at most quarter circles
  int extgerber;       // 1 extended Gerber (parameters in the file)
  int optimize;        // 1 optimised output
  int mirror;          // 0 off, 1 at the X axis, 2 at the Y axis, 3 at the origin
  int gblayermode;     // 0 flashes and lines on one layer, 1 separate layers
  int doclayermode;    // 0 flashes as documentary lines, 1 as documentary areas
  int thermangle;      // thermal relief base angle: 0 = 0 degrees, 1 = 45 degrees
  double thermiso;     // thermal relief isolation width
  int viadcode;        // D-code treated as via, -1 none
  double readoffx;     // read offset added to every coordinate read
  double readoffy;
  int dispunits;              // coordinate display: 0 mm, 1 inch
  double widthlimit;          // lines narrower than this are drawn thin
  int colormode;              // 0 colours by D-code, 1 by layer
  int drawmode;               // 0 filled, 1 outline
  double inpgridx, inpgridy;  // input grid (0: none)
  double bgridx, bgridy;      // background grid (0: none)
  int linegrid;               // background grid as lines (1) or dots (0)
  int gridfree;               // 1 while input is not snapped to the grid
  int anglefree;              // 1 while input angles are free
  char coltabname[41];        // loaded layout colour table
  char pendcoltab[41];        // colour table name pending for the colour commands
};

extern CvwSettings cvw_set;

// One standard coordinate format (index = fmtindex).
struct CvwFormat {
  const char *menutext;  // menu entry
  const char *dialtext;  // entry of the dialog's drop-down list
  double plotunit;       // file units per internal unit (0: as entered)
  double unitsper;       // internal units per file unit (0: as entered)
  int digits;            // total digits when trailing zeros are omitted
};
inline constexpr int CVW_FORMATS = 9;
extern const CvwFormat cvw_formats[CVW_FORMATS];

// Millimetres and inches in internal units.
inline constexpr double CVW_MM = 37.795275590551185;     // internal units per millimetre
inline constexpr double CVW_INCH = 960.0;                // internal units per inch
inline constexpr double CVW_TOMM = 0.02645833333333333;  // millimetres per internal unit
// cvw_sizeunit: millimetres (metric 1) or inches (0) per internal unit, the writers' unit of
// aperture and tool sizes.
inline constexpr double cvw_sizeunit(int metric) { return metric ? CVW_TOMM : 1 / CVW_INCH; }

// cvw_setdefaults: every field to its start value; dispunits as given (the layout setup's unit).
void cvw_setdefaults(int dispunits);
// cvw_fmtfind: the standard format (0..7) whose plotunit lies within 0.01 of u, else 8.
int cvw_fmtfind(double u);

// A file unit of decimal steps: file units per internal unit u is 10^decimals steps of an inch or
// of a millimetre (2.3 inch: 10^3 per inch; 0.01 mm: 10^2 per mm).
struct CvwDecUnit {
  int metric;    // 1 millimetres, 0 inches
  int decimals;  // 0..8; -1 when u is no decimal step of either unit
};
// cvw_decunit: the decimal unit of u (within 1e-6 relative), metric tried after inch.
CvwDecUnit cvw_decunit(double u);
// cvw_decplotunit: file units per internal unit of 10^decimals steps of a mm or an inch.
double cvw_decplotunit(int metric, int decimals);
// cvw_tofileunits: internal units v as an integer of a file of perunit file units per internal
// unit, floor(perunit * v + 0.5); values beyond the range of a file number (damaged input)
// saturated at +-4e18, 0 for a value not a number.
long cvw_tofileunits(double perunit, double v);

// The unit a writer writes and states for the chosen file units per internal unit: the chosen
// unit itself when it is a decimal step of lo[metric] to hi decimals; a coarser decimal step as
// the same system's step of lo decimals, a finer one as that of hi (a reader knows no other);
// a unit of no decimal step (one entered as a free length) as inches of 6 decimals. The
// coordinates are rounded to the chosen unit's steps first, so that they lie where the chosen
// unit puts them, then written in the stated unit.
struct CvwFileUnit {
  CvwDecUnit dec;  // the unit stated and written
  double perunit;  // file units of dec per internal unit
  double grid;     // the chosen file units per internal unit
};
CvwFileUnit cvw_fileunit(double chosen, const int lo[2], int hi);
// cvw_tofile: internal units v as an integer of file unit fu (rounded to fu.grid first; exactly
// cvw_tofileunits(fu.perunit, v) when the chosen unit is the stated one).
long cvw_tofile(const CvwFileUnit &fu, double v);
