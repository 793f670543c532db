// The numbered settings of the layout programs and the parameter table of the parameter sets
// (class 402) over them, which every program that loads and saves layouts reads and writes.
//
// Numbers: integers 0..141, doubles 0..33 (lengths in internal units of 1/960 inch), strings
// 0..10, as the layout parameter functions number them. The settings the display reads are
// fields of the display state (led_st()); the others live in one LedLayParams (this module's own
// unless the program binds its own). One process-wide state; led_layparamdefaults sets its start
// values.
//
// Tables: the User Language table holds 103 entries and the end entry (type LDM_PAR_END) in
// their stored order, each bound to a setting of its type (the user field is the length flag); a
// few lengths of the set have no number and are kept here. An id of the layout's shared record
// (ldm_sharedparams) holds the setting it means there. The stored set's table (the record
// table) holds the entries of the settings the layout programs keep, the shared record's mark
// and the programs' own block (3401..3419: settings that sets written before the shared
// meanings kept under shared ids); a set without the mark reads with the legacy table, the
// binding it was written with. String entries, the colour table name and the airline mode are
// buffers of their own: led_layparamstrings(1) copies the settings into them before a read or
// store, (0) back after a read.
#pragma once

#include <string>

struct LdmParamDesc;

constexpr int LED_NINTPAR = 142;
constexpr int LED_NDBLPAR = 34;
constexpr int LED_NSTRPAR = 11;
constexpr int LED_NPARAMS = 103;

// Numbers of the integer settings the editor's code reads by name (User Language integer
// parameters; the number is the value).
enum LedIntPar {
  LED_IP_SNAPGRID = 7,     // snap points of the window library: 0 off, 1 placed, 2 and 3 visible
  LED_IP_KEEPOUTMASK = 9,  // keepout mask of the design rule checks
  LED_IP_STARTSNAP = 14,   // start point snap of the trace drawing
  LED_IP_ONESTEP = 109,    // the trace drawing ends after the first point or jump
  LED_IP_TWICEENDS = 114,  // a point given twice at the same place ends the trace drawing
  LED_IP_JOINMODE = 116,   // join of a new trace: 0 off, 1 merged, 2 merged after the question
  LED_IP_SNAPPATHS = 117,  // class bits of the traces that give snap points
  LED_IP_SNAPTEXTS = 118,  // class bits of the texts that give snap points; 118 + kind: polygons
  LED_IP_CONFLICT = 131,   // conflict mode of the trace drawing, -1 .. 3
};

// Storage of the numbered settings the display state does not hold.
struct LedLayParams {
  int ipar[LED_NINTPAR] = {};
  double dpar[LED_NDBLPAR] = {};
  std::string spar[LED_NSTRPAR];
};
// led_layparambind: the storage the settings live in from now on (null: this module's own); a
// program that keeps them in its own settings binds them once before their first use.
void led_layparambind(LedLayParams *store);

// led_intparref, led_dblparref, led_strparref: the storage of setting n; null outside the range.
int *led_intparref(int n);
double *led_dblparref(int n);
std::string *led_strparref(int n);
// led_layparamdefaults: every numbered setting 0, 0.0 or empty, then the start values; the
// lengths without a number 0.
void led_layparamdefaults();
// led_findlytdata: the layout editor's data file (UTL_DATA_LYTLIB, "lyt.dat") and the router's
// parameter file (UTL_DATA_TRKLIB, "trkparam.dat") as the configuration lookup finds them from
// the program directory (at most 240 bytes each), into *lytlib and *trklib. 0, or -1 after
// "Zu wenig Speicherplatz!" when a lookup fails (*trklib then unchanged).
int led_findlytdata(std::string *lytlib, std::string *trklib);
// led_layparamtable: the User Language table (static storage).
const LdmParamDesc *led_layparamtable();
// led_layrecordtable: the table of the stored parameter set.
const LdmParamDesc *led_layrecordtable();
// led_laylegacytable: the table of a set without the shared record's mark.
const LdmParamDesc *led_laylegacytable();
// led_layparamstrings: tobuffers 1 copies the string settings (library path 3, drill padstack 5,
// last text 2), the current colour table name and the airline mode into the tables' buffers; 0
// copies the strings back, and after a read of a set with the mark (led_st().parammark) also the
// colour table name as the element's, the airline mode, the unit as 0 or 1 and the snap grid.
void led_layparamstrings(int tobuffers);
