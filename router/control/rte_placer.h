// Router control: the placer bridge (the loaded layout handed to the placer, the placer's host
// hooks taking its results over) and the placement commands, menus, prompts and dialog.
//
// Placer part numbers: a netlist part has its index in the netlist part table; any other placed
// item has its macro-table entry index plus the number of netlist parts. Placer pin numbers are
// the pins' indexes in their netlist part's pin list. Lengths in internal units (1/960 inch).
#pragma once

// What the bridge needs of the program: the placement of one netlist part (led_plcplace's
// contract: mirror -1 only removes it; 0, or -1 after its message), the load of a part macro
// into the macro table (led_loadmacro's contract: the entry, or -1 after its message) and the
// current library name.
struct RtePlcHost {
  int (*place)(int part, double x, double y, double angle, int mirror) = nullptr;
  int (*loadmacro)(int cls, const char *name, int *fromlib, const char *library) = nullptr;
  const char *(*library)() = nullptr;
};
RtePlcHost &rte_plchost();

// The editor-side placer settings (process-global).
struct RtePlcSettings {
  int contourlayer = -2;     // -2 footprint boxes, -1 all polygons of the part, else a doc. layer
  double contouroffset = 0;  // added on every side of each footprint box
  int abort = 0;             // the user confirmed the placement abort
};
RtePlcSettings &rte_plcset();

// led_plcsidemask: side mask of a layer code: 0 gives 1, the top signal layer and -5 give 2,
// the other signal layers 1..99 and -6 give 4, -1 gives 7, every other code 0.
int led_plcsidemask(int layer);

// led_placerbridge: opens a placer job (a_init with 1/960 inch) and hands it the board outline
// (when the first placed item is one), the keep-out areas (subtype 0 or 8 and above) and texts
// on copper as areas, every placed part (fixed unless selected and neither fixed nor anchored)
// with its pins, then every selected unplaced netlist part with its footprint box and pins. 0,
// or -1 with the placer error kind set (1 scan failure, 131 macro not loadable, 132 part
// without macro, else the placer's own) and led_st().placererr filled.
int led_placerbridge();

// The placer's host hooks (bound by rte_plcbindhooks at the editor start).
int led_plcprogress(int kind, int total, int current, int passes, int pass);
int led_plcdraw(double x0, double y0, double x1, double y1, int mask, int mode);
int led_plcabort();
int led_plcbegin(int n);
int led_plcend();
int led_plcswap(int part1, int pin1, int part2, int pin2);
int led_plcstore(int part, double x, double y, double angle, int mirror, int fixed);
void rte_plcbindhooks();

// led_autoplace: automatic placement, mode 0 full (then swap optimisation), 1 cluster, 2 area
// (both from a start point asked first); unplaced parts are retried with half the expansion
// (rotation mode 4 alternates 0 and 90 degrees). One undo step. 0, or -1 after a message.
int led_autoplace(int mode);
// led_plcsingleopt, led_plcmultiopt: one swap pass, the configured number of swap passes.
int led_plcsingleopt();
int led_plcmultiopt();
// led_placemenu: the autoplacement menu (0 the long form with the parameter entries, else the
// short form with the settings dialog), repeated until "%Fertig", a cancel or a queued choice.
int led_placemenu(int shortform);
// rte_plcdialog: the "Autoplacement Parameter" dialog: the placer's weights, mirror and
// rotation modes, expansion, retries, optimisations, swaps and the contour layer and offset,
// lengths in mm or mil (the radio reopens the dialog in the other unit). OK and "Defaults
// Speichern" apply them in the dialog's order (a refusal: the placer's error and -1), the
// latter then asks to store them as defaults ("iniedit:'lytplcset'"); "Parameter gesetzt.".
// 0 after applying, the dialog's result on cancel.
int rte_plcdialog();
