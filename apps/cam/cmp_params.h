// The manufacturing settings of cam: control plot (HP-GL), Gerber, drill, power layer and general
// plot parameters, the numbered integer and double parameters of User Language, the plot layer
// codes, the power-layer selection check and the CAM origin corner rule; the parameter record
// (class 402) of the loaded element's class that carries 53 of them; the cam_ functions of User
// Language.
//
// Units: lengths in internal units (1/960 inch; 37.795275590551185 per mm), in User Language
// metres (37795.27559055118 units each). Settings the display reads live in led_st() (standard
// line width, power layer distances, line plot preview, grids, colour storage mode); the CAM
// origin, rotation and mirror mode in cmp_shell(); every other one in cmp_par().
#pragma once

#include <vector>

struct LdmParamDesc;

constexpr int CMP_FILEMAX = 200;  // output file names
constexpr int CMP_TABNAMEMAX = 40;
constexpr int CMP_NPARAMS = 53;     // items of the parameter record
constexpr int CMP_MAXLENGTHS = 20;  // double parameter 0: distinct lengths
constexpr double CMP_MM = 37.795275590551185;
constexpr double CMP_TOUNITS = 37795.27559055118;  // metres -> internal units

struct CmpParams {
  // Control plot (HP-GL).
  char plotfile[CMP_FILEMAX + 1] = "";
  double penwidth = 0;  // internal units
  double speed = -1;    // -1 .. 99
  double scale = 1;     // 0.1 .. 100
  int hpglfill = 1;     // 0, 1
  // Gerber (the standard line width is led_st().stdlinewidth).
  char gerberfile[CMP_FILEMAX + 1] = "";
  int format = 0;                          // 0..3 inch 2.3 .. 2.6, 4..7 metric 3.3 .. 3.6
  int optimised = 0;                       // 0, 1
  int gerberfill = 1;                      // 0 line fill, 1 multi-aperture fill, 2 G36/G37
  int arcmode = 0;                         // 0 circle interpolation, 1 Gerber circle commands
  int extgerber = 0;                       // 0 none, 1 fixed, 2 dynamic
  char apttable[CMP_TABNAMEMAX + 1] = "";  // aperture table named in the record
  // Drill.
  char drillfile[CMP_FILEMAX + 1] = "";
  char toolfile[CMP_FILEMAX + 1] = "";
  double drlaccuracy = 0;  // drill tool tolerance, 0 .. 10 mm
  // General plot (origin, rotation and mirror mode are cmp_shell()'s).
  int alllayers = 1;  // 0 each layer separately, 1 together
  int outline = 1;    // 0 none, 1 plot the outline
  int regmarks = 1;
  double symtol = 0;                     // symbol tolerance, 0 .. 10 mm
  int thermalbase = 1;                   // 0: 0 degrees, 1: 45 degrees
  char extrafile[CMP_FILEMAX + 1] = "";  // a further output file name (id 3304)
  // Numbered integer parameters held here (the others live where they act).
  int genscale = 0;   // 7
  int held[13] = {};  // 4, 5, 6, 10, 12 (index = number)
  int colourmix = 0;  // 11
  int usedtools = 1;  // 13
  // Numbered double parameters.
  std::vector<double> lengths;  // 0: at most 20 distinct lengths
  double dbl1 = 0;              // 1: a length
  double dbl2 = 0;              // 2: a number
  // Plot layer codes: signal 0..99, power 768..779, documentary 1024 + 16 n + side (index
  // 3 n + side), special -1..-40 (index -1 - code). A pen 1..99, or below 0 not plotted.
  int laysig[100], laypow[12], laydoc[300], layspec[40];
};
CmpParams &cmp_par();

// cmp_defaults: cam.dat located (VUX_CAMLIB; failure: "Zu wenig Speicherplatz!", -1), the
// coordinate unit from the setup, every parameter to its start value, all plot layer codes -1,
// the file and table names empty, the aperture table reset. 0 or -1.
int cmp_defaults();
// cmp_camdat: the located cam.dat ("" before cmp_defaults).
const char *cmp_camdat();
// cmp_paraminstall: the start values (cmp_defaults), the parameter record table and its copy
// hook in the display state, the cam_ User Language functions and the aperture table
// "standard"; called once at start after the runtime.
void cmp_paraminstall();
// cmp_paramtable: the 53 items of the parameter record (id, type, length flag in `user`),
// ended by LDM_PAR_END.
const LdmParamDesc *cmp_paramtable();
// cmp_recordtable: cmp_paramtable's items and the shared record's mark (the table of the
// record's reads and writes).
const LdmParamDesc *cmp_recordtable();
// cmp_paramcopy: the record's buffers from the settings (tobuffers 1, before a write) or the
// settings from the buffers (0, after a read): strings, airline mode, the values the display
// keeps twice.
void cmp_paramcopy(int tobuffers);
// cmp_loadbegin, cmp_loadorigin: around a load: the origin found in the record is kept apart;
// at the header the origin goes to the work area's lower-left corner, then to the stored one.
void cmp_loadbegin();
void cmp_loadorigin();
void cmp_loadend();
// cmp_ulinstall: the cam_ functions installed for module bit 8 (cmp_ulcam.cpp).
void cmp_ulinstall();

// ---- Plot layer codes and power layers (cmp_powlayer.cpp) ----------------------------------

// cmp_laycoderef: the plot code of a layer code; null outside the four tables.
int *cmp_laycoderef(int layer);
// cmp_getlaycode: the plot code, -1 outside the tables.
int cmp_getlaycode(int layer);
// cmp_setlaycode: 0, or -1 outside the tables.
int cmp_setlaycode(int layer, int value);
// cmp_laycoderefresh: every plot code from the display colours: colour c > 0 gives pen
// ((c + 15) mod 8) + 1, 0 or below -1.
void cmp_laycoderefresh();
// cmp_powcheck: 1 a power layer selected, 0 none, -1 refused (error message shown): -98 takes
// the power layers whose plot code is 0 or more (more than one refused), 768..779 that layer;
// the selected layer must have a net.
int cmp_powcheck(int layer);
// cmp_cornerrule: an origin at the work area's lower-left or upper-left corner (within 0.01)
// goes to the upper-left corner when exactly one of "mirror mode 1, 2 or 4" and "rotation 90"
// holds, else to the lower-left; the marker is erased and drawn again. Elsewhere it stays.
void cmp_cornerrule();
