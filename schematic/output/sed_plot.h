// Schematic plot outputs: the plot parameters every output shares, the plot commands of dgr's
// menu 9, the traversal of the loaded element that turns its figures into strokes, wide lines,
// filled or hatched areas, dashes and vector text, and its writers (HP-GL, PostScript, the
// 150-dpi page bitmap of the PCL laser job; sed_plotwr.h, sed_plotbmp.h).
//
// Units: internal units of 1/960 inch unless stated; speeds in cm/s. The parameters are one
// process-wide record; dgr's numbered parameters (doubles 0 to 2, integers 6, 13, 14, 15) are
// views of its fields. The library never links the editor: what it needs of dgr comes through
// the host table (sed_outhost()), which dgr fills at start and tests fill with fakes.
#pragma once

#include <string>
#include <vector>

#include "geo_point.h"
#include "sed_types.h"

inline constexpr int SED_PLOTCHANLEN = 200;
inline constexpr double SED_PENMIN = 0.37795275590551186;  // 0.01 mm
inline constexpr double SED_PENMAX = 377.9527559055118;    // 10 mm
inline constexpr double SED_PENDEF = 11.338582677165356;   // 0.3 mm

// Output types of the traversal.
enum { SED_OUT_HPGL = 0, SED_OUT_PS = 1, SED_OUT_BMP = 2, SED_OUT_DEV = 3 };

struct SedPlotParam {
  char channel[SED_PLOTCHANLEN + 1] = "";  // output file of the file outputs; empty: ask
  double &penwidth;                        // pen / standard width; the display's preview field
  double speed = -1;                       // negative: the plotter's own speed
  double scale = 1;                        // 0.1 .. 100
  int hpglfill = 1;                        // 0 off, 1 on, 2 wide
  int rotation = 0;                        // 0 none, 1 by 90 degrees, 2 when wider than high
  int gencolor = 0;                        // generic output: 0 black and white, 1 colour
  int genscale = 0;                        // generic output: 0 fixed, 1 fit to the sheet
  double win[4] = {0, 0, 0, 0};            // plot window x0, y0, x1, y1
  std::string lastfile;                    // expanded name of the last HP-GL or PostScript file
};
SedPlotParam &sed_plotparam();

// sed_plotdefaults: the start values of every parameter (the pen width 0.3 mm included).
void sed_plotdefaults();
// sed_plotrotated: whether points pass through the plot rotation (rotation 1, or 2 with a
// window wider than high).
int sed_plotrotated();

// What the outputs need of the editor; null entries answer the neutral value (0, -1 for the
// junction macro) or do nothing.
struct SedOutHost {
  int (*refuse)();                             // refuses a command without a loaded element; -1
  void (*setmodified)();                       // marks the loaded element modified
  void (*redraw)();                            // redraws the work area
  int (*runcmd)(const char *cmd);              // runs a User Language command string; 0 or -1
  int (*lengthunit)();                         // 0 mm, 1 inch
  int (*lineplot)();                           // 1: the display previews the plot pen width
  int (*busfill)();                            // 1: bus bars are filled
  int (*junctioncheck)(int x, int y);          // connection units: 0 or 1, else abort
  int (*bustapcheck)(SedNode *node, int tap);  // 0 or 1, else abort
  int (*junctionmacro)();                      // object of the junction marker, negative none
  // The printer's needs: the names of all elements of the loaded element's class in its design
  // file in natural order (the sorted name list); 0, or -1 lack of memory.
  int (*sheetlist)(std::vector<std::string> *names);
  // A print load of a sheet of that class and file (no backannotation question); 0 loaded.
  int (*printload)(const char *name);
  // The unsaved-changes question ("%s '%s' nicht gesichert! ..."): 0 go on (saved, or N), -1
  // stop (A, or the save failed).
  int (*savequestion)();
  // A corner of a window: the point input (the second with a rectangle band from (ax, ay));
  // 0 with the point in (x, y), -1 cancelled.
  int (*corner)(int second, double ax, double ay, double *x, double *y);
};
SedOutHost &sed_outhost();

// ---- Traversal -------------------------------------------------------------------------------

// sed_plotwalk: plots every node of the figure list through the writer of the output type
// (HP-GL and PostScript to file, the page bitmap, the drawing device), the caller having
// prepared the writer. stdwidth: the standard line width in plan units. 0, or -1 after the
// message (write failure, lack of memory, a failing check).
int sed_plotwalk(int type, void *file, double stdwidth);

// A recorder of the traversal's output instead of the writers (tests): the point list in
// plotted coordinates (origin shifted), the polygon mode (0 closed, 1 filled, 2 open), the line
// width the writer is handed and the colour of the drawing device (0 outside colour mode).
// Answers like a writer: 0, -1 write failure, other values lack of memory.
typedef int (*SedPlotRecFn)(const GeoPoint *pts, int n, int mode, double width, int colour);
void sed_plotsetrecorder(SedPlotRecFn fn);

// ---- Commands (dgr's menu 9 and the plot dialog; 0, or -1 refused or failed) ---------------

int sed_askplotfile();
int sed_askpenwidth();
int sed_askplotspeed();
int sed_askplotscale();
int sed_askhpglfill();
int sed_askplotrot();
int sed_askgencolor();
int sed_plothpgl();
int sed_plotps();
int sed_plotlaser();
// sed_plotprinter (909) and sed_plotclip (910): the printer and the clipboard outputs
// (sed_print.h).
int sed_plotprinter();
int sed_plotclip();
// sed_plotoutname: the checks of a file output's name: empty (after asking when the channel is
// empty) "Ungueltiger Name!", a design database name (".ddb" in any case, or an existing file
// that is a design database) "Ungueltiger Ausgabedateiname!". 0 with the expanded name in out
// (SED_PLOTCHANLEN + 1 bytes), -1 else.
int sed_plotoutname(char *out);
// sed_plotisddb: 1 when name ends in ".ddb" (any case) or names an existing design database.
int sed_plotisddb(const char *name);
