// The schematic editor's services and shell state that the display library reads: a table of
// operations that dgr fills (harmless defaults here, fakes in tests), the shell's command state
// and the editor parameters the message, store, rubber band and split pieces read.
// Process-global; sed_shellreset returns all of it to the start state (tests).
#pragma once

#include <string>

// Event codes of the User Language event programs.
enum {
  SED_EV_SAVE = 16387,   // "_save"
  SED_EV_ZOOM = 16388,   // "_zoom"
  SED_EV_EXIT = 16395,   // "_exit"
  SED_EV_SAVED = 16396,  // "_savd"
};

struct SedShellOps {
  // runulprog: runs an event program (kind 1, event code) through the call-out; 0.
  int (*runulprog)(int kind, int event, const char *name);
  // netupdate: rebuilds the plan's connectivity; 1 changed, 0 unchanged, negative failure.
  int (*netupdate)();
  // menubar: rebuilds the menu bar.
  int (*menubar)();
  // infotext: shows the element information at (x, y) beside the pointer (alt: the alternative
  // information).
  void (*infotext)(double x, double y, int alt);
  // polydir: 1 while the polygon editing direction is forward.
  int (*polydir)();
};
SedShellOps &sed_shellops();

// The shell's command state and the save target that User Language reads.
struct SedShell {
  int cmdlevel = 0;       // command nesting depth (0: no command running)
  int cmdid = 0;          // id of the running command
  int readonly = 0;       // the loaded element's design file is open read-only
  int printrun = 0;       // a print run is in progress (bus tap name boxes suppressed)
  std::string savefile;   // target of the running save (User Language reads it)
  std::string savename;   //
  std::string backupdir;  // backup directory, empty for none
};
SedShell &sed_shell();

// Editor parameters read here (dgr's integer parameters and input settings).
struct SedEditOpts {
  int units = 0;         // display units: 0 mm, 1 inch (integer parameter 18)
  int infodisp = 0;      // info display: 0 off, 1 on, 2 alternative (integer parameter 10)
  int segmovemode = 0;   // segment move mode 0..6 (integer parameter 29)
  int consplit = 0;      // connection split mode 0..2 (integer parameter 41)
  int symsplit = 0;      // symbol split mode 0..2 (integer parameter 42)
  double cornerrad = 0;  // corner radius of rectangles and circle input, 0 none
  int cornerorient = 0;  // orthogonal input: 0 horizontal leg first
  int gridmarks = 1;     // cross marks at the band's start allowed
};
SedEditOpts &sed_editopts();

// sed_shellreset: defaults in the table, the shell state and the parameters.
void sed_shellreset();
