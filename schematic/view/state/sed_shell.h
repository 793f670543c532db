// The schematic editor's command state and the editor parameters that the message, store, rubber
// band and split pieces read (dgr's shell and parameter functions set them). Process-global;
// sed_shellreset returns them to the start state (tests).
#pragma once

#include <string>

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
  int segmovemode = 0;   // segment move mode 0..6 (integer parameter 29): bits 0-1 0 without
                         // neighbours, 1 with neighbours, 2 neighbours adapted; bit 2 open ends
                         // follow
  int consplit = 0;      // connection split mode 0..2 (integer parameter 41)
  int symsplit = 0;      // symbol split mode 0..2 (integer parameter 42)
  double cornerrad = 0;  // corner radius of rectangles and circle input, 0 none
  int cornerorient = 0;  // orthogonal input: 0 horizontal leg first
  int gridmarks = 1;     // cross marks at the band's start allowed
};
SedEditOpts &sed_editopts();

// sed_shellreset: the shell state and the parameters at their start values.
void sed_shellreset();
