// Schematic display: the process-global state that the display and the editing cycle share: the
// display settings, the highlight mask, the drawing freeze flag, the pending zoom event, the
// boundary-in-view flag, and the editor services table that dgr fills (harmless defaults here).
//
// Element-class masks: bit n stands for the element class 800 + n (0 plan, 1 symbol, 2 marker,
// 3 label) at the top of the walk's placement stack. Lengths are internal units (1/960 inch).
// Not reentrant; one editor per process.
#pragma once

#include <string>
#include <vector>

#include "sed_types.h"

// Display settings (the schematic integer parameter numbers in brackets).
struct SedDisplaySettings {
  int pickdisplay = 0;   // [0] pick points: 0 off, 1 or 2 on, 3 filled markers in XOR
  int errordisplay = 0;  // [38] open ends: 0 highlighted, 1 dashed or patterned
  int lineplot = 0;      // [19] 1: hairlines drawn with the plot pen width
  int focus = 0;         // 1: only highlighted or coloured items are drawn
  int tagdisplay = 15;   // [55] 0 hides tag symbols and tag links
  int conmask = 15;      // [45] connections
  int busmask = 15;      // [46] bus connections
  int textmask = 15;     // [47] standard texts
  int commentmask = 15;  // [48] comment texts
  int boundmask = 15;    // [54] symbol boundaries
  // Polygon types 0..5 and (index 6) net and part areas: [50] type 0, [49] type 1, [52] type 4,
  // [51] type 5, [53] areas; types 2 and 3 have no parameter.
  int polymask[7] = {15, 15, 15, 15, 15, 15, 15};
  int jcthighlight = 0;  // [43] > 0: junction markers follow bit 2 of the highlight mask
  // View values the drawing reads (set by the view commands).
  double gridx = 0, gridy = 0;  // background grid steps; <= 1e-20 none
  int gridlines = 0;            // background grid drawn as lines (else dots)
  int gridcouple = 0;           // grid coupling state (sed_setgridmode)
  double penwidth = 0;          // plot pen width (real parameter 2)
};

// The view state of the display.
struct SedViewState {
  int hlmask = 0;        // node flag bits that count as highlighted
  int freeze = 0;        // 0 drawing; 1 frozen by a dialog; 2 frozen with a redraw pending
  int zoompending = 0;   // the next redraw runs the "_zoom" event program first
  int drawn = 0;         // the work area was drawn since start (never cleared)
  int borderinview = 0;  // the element boundary lies strictly inside the visible window
  int libfirst = 0;      // element-file choice: look in the library file first
  int displist = -1;     // display list size, read once (-1 not yet)
  int fastnet = -1;      // VUX_DGRFDRAW set (1) or not (0), read once (-1 not yet)
};

// Editor services, filled by dgr; tests put fakes in. Defaults: runevent runs the event program
// through the User Language call-out; the checks answer 0 (no junction, no hidden tap), the
// junction marker -1 (none), netupdate 0, infotext nothing, the polygon direction 0, library
// file and label macro "", no attribute names, a refused attribute change, no tag update, no undo
// step begun, nothing erased.
struct SedShellOps {
  int (*runevent)(int code);  // event program: 16388 "_zoom", 16387 "_save", 16396 "_savd",
                              // 16395 "_exit"
  int (*netupdate)();         // post-command connectivity update
  void (*menubar)();          // rebuilds the main menu
  int (*junctioncheck)(int x, int y);          // connection units: 0 or 1, else abort the walk
  int (*bustapcheck)(SedNode *node, int tap);  // 0 or 1, else abort the walk
  int (*junctionmacro)();                      // object of the junction marker, negative none
  // The element information at the pointer into out (size bytes); alt 1 the alternative
  // information (the connections there) of info display 2, 0 the full one.
  int (*infotext)(double x, double y, int alt, char *out, int size);
  int (*polydir)();          // polygon editing direction: 0 forward, 1 reversed, other values other
  const char *(*libfile)();  // the editor's symbol library file, "" none
  const char *(*labelmacro)();  // the label macro kept for new labels, "" none
  // What the attribute dialog needs of the editor: the attribute names of the macro chain from
  // object first (sorted, no variant forms) collected, their count, and the list; a variant value
  // set (the removal value removes it; 1 changed with *out the new node, 0 nothing to do, -1 lack
  // of memory); the pending tag updates run (0, or -1 after the message); the command's undo
  // step begun; a node erased from the display.
  int (*attrnames)(int first);
  const std::vector<std::string> &(*attrnamelist)();
  int (*setattr)(SedNode *node, const char *name, const char *value, SedNode **out);
  int (*evaltags)();
  void (*cmdbegin)();
  void (*erasenode)(SedNode *node);
};

// Bus tap and junction event codes of the call-out.
enum {
  SED_EV_SAVE = 16387,
  SED_EV_ZOOM = 16388,
  SED_EV_EXIT = 16395,
  SED_EV_SAVD = 16396,
};

SedDisplaySettings &sed_disp();
SedViewState &sed_view();
SedShellOps &sed_shellops();

// sed_resethlmask: highlight mask 0.
void sed_resethlmask();
// sed_setfreeze: the freeze flag (0 or 1 from commands); answers the value it had.
int sed_setfreeze(int value);
// sed_displistsize: the display list size, read once from VUX_DISPLIST (the layout display's
// rule: unset, not a positive int: 2000).
int sed_displistsize();
// sed_fastnetmode: 1 when VUX_DGRFDRAW is set (read once), else 0.
int sed_fastnetmode();
// sed_statereset: settings, view state and services to their start values (tests, program start).
void sed_statereset();
