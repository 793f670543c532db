// Main window creation, repaint and start-up resources.
//
// Every window program has exactly one main window (title "Wendmar Plenorix"), created by
// vis_createmainwin when the program opens its window: fonts (from the "winsetup" setup element
// when present, else the system's fixed and proportional fonts), the character cell, the
// dialog units (from the font metrics), the input settings from the environment (VUX_WHEELSTEP,
// VUX_POLYFLUSH, VUX_DMB), the display set-up, the screen scale in millimetres and the stored
// placement "$" + module name. The repaint bookkeeping turns damage into the redraw request that
// the idle update takes: 0 none, 1 the whole window, 2 only the message line strip or the side
// tree column, 3 only the tool bar's band.
#pragma once

#include <cstdint>

#include "vis_place.h"

// Values of the frame layout and the program services that the core reads. The frame layout
// keeps them up to date; the defaults describe a frame without tool bar, tree or scroll pad.
struct VisFrameInfo {
  int style;                  // frame style flag: 0 classic side list, 1 menu bar
  char modulename[64];        // module name text, e.g. "VUX Layout" (name from byte 4 on)
  int toolleft, toolright;    // tool bar's pixel columns
  int tooltop, toolbottom;    // tool bar's top and bottom rows (from the bottom); 0, 0 none
  int treewidth;              // side menu tree column width in pixels (0 none)
  int treeright;              // the tree is on the right (else the left)
  int padx, padrow, padhalf;  // scroll pad centre column, centre row (from the bottom), half side
  int cellh;                  // frame's character cell height
  int layout;                 // a frame layout pass is under way
  int toolchoice;             // tool bar choice (a left click hands the pending button here)
  double xscale = 1.0, yscale = 1.0;  // form setup's screen scale
  int setupfound;                     // the setup file was found when the setup was read
  int *unsaved;                       // the program's unsaved-changes flag (null: none registered)
};
extern VisFrameInfo vis_frame;

// Main window values (process-wide).
struct VisMainState {
  int created;                            // the main window exists
  int clientw, clienth;                   // from the last size message
  int draww, drawh;                       // the size drawing uses
  int originx, originy;                   // client origin on the screen (last move message)
  int scrorgx, scrorgy;                   // origin used to turn screen into client positions
  int minimized;                          // 1 minimized, 2 restored from minimized, 0 otherwise
  int pathdraw;                           // path-based output (never on this platform)
  int propfont, fixedfont, dlgfixedfont;  // platform font numbers
  int charw, charh, descent;              // text metrics (pixels)
  int cursor = 1;                         // pointer shape: 0 arrow, 1 wait, 2 help; starts at 1
  int inclient = 1;                       // the pointer is over the client area
  int wheelstep = 5;                      // VUX_WHEELSTEP (> 0) else 5
  int polyflush = 100;                    // VUX_POLYFLUSH (> 0) else 100
  int pressevent;                         // VUX_DMB equals "TRUE"
  double ux, uy, uy2;      // dialog units per character width, per row plus one, builder's
  double unitx, unity;     // pixel size of a dialog character unit
  int framew, frameh;      // pixels a dialog frame adds
  int dirty[4];            // dirty rectangle left, top, right, bottom (client pixels)
  int deferred;            // deferred repaint: 0 none, 1 after a paint, 2 after a size message
  uint32_t due;            // its due time (ticks)
  int redraw;              // redraw request 0..3
  int firstdone;           // the first non-zero request after the start was dropped
  int postponed;           // a request put aside while save-under slots are held
  int inrepaint, inclear;  // re-entry guards
  int showcmd;             // the program's show command
  int mmw, mmh;            // drawing size in millimetres
  VisPlacement mainplace;  // main placement record
  int mainplaceok;         // a stored placement was read and fitted
  // winsetup values
  int fontsize;  // 8..24, 0 = system fonts
  char fixedface[33], propface[33];
  int fixedweight = 400, propweight = 400;
};
extern VisMainState vis_main;

// vis_createmainwin: creates the main window and the drawing resources. Ends the process with
// "GRAPHIK FEHLER: Fenster konnte nicht geoeffnet werden!" and exit code 255 when the window
// cannot be made.
void vis_createmainwin();

// vis_loadwinsetupfile: defaults, then the "winsetup" element of the setup file cfgbake.dat when
// it can be read; any failure restores the defaults.
void vis_loadwinsetupfile();
// vis_loadwinsetup: reads the "winsetup" element of the file: 0, or -1 (absent, unreadable).
int vis_loadwinsetup(const char *file);
// vis_winsetupdefaults: size 0, both faces empty, both weights 400.
void vis_winsetupdefaults();

// vis_inputenv: the input settings from the environment: wheel step (VUX_WHEELSTEP > 0, else
// 5), polygon flush count (VUX_POLYFLUSH > 0, else 100), press-event mode (VUX_DMB equals
// "TRUE", case-sensitive).
void vis_inputenv();

// vis_getdialunits: pixel size of a dialog character unit in x and y.
void vis_getdialunits(double *x, double *y);

// vis_screenscale / vis_rescale: the drawing size in millimetres and stores the main placement.
// The screen scale is the form setup's; when the setup file was found, VUX_SCRXSCALE /
// VUX_SCRYSCALE take its place when set and > 0 (without a setup file they have no effect).
void vis_screenscale();
void vis_rescale();
// vis_getscreenmm: the drawing size in millimetres.
void vis_getscreenmm(int *w, int *h);

// vis_mainplacename: the main window's placement name into buf (41 bytes): "$" + module name
// from its fifth byte (when 5..35 bytes long) + instance number when positive, lower case, cut
// at the first blank.
void vis_mainplacename(char *buf);
// vis_loadmainplace, vis_savemainplace: read / store the main placement record. A record read
// is fitted into the available area of its screen; a larger one is cut to the area's size and
// opens maximized. mainplaceok tells whether one was read.
void vis_loadmainplace();
void vis_savemainplace();

// vis_repaint: the repaint that paint and size messages arrange.
void vis_repaint();
// vis_clearframe: clears the client area but the side tree column and redraws the frame.
int vis_clearframe();
// vis_takeredraw: handles pending messages and takes the redraw request (rules in the source);
// *request = 0 while minimized. Returns the request.
int vis_takeredraw(int *request);

// Frame services the core calls; the frame layout provides them (defaults do nothing).
void vis_redrawctrls();
// vis_movedialog: moves the open dialog of slot 0..9 (if any) to the placement (screen
// coordinates); the dialog engine provides it, the default does nothing.
void vis_movedialog(int slot, const VisPlacement &p);
// vis_storeiact: queues a User Language interaction (interaction queue); default: nothing.
int vis_storeiact(int kind, int flags, double x, double y, const char *text, int value, int key,
                  int state);

// vis_timertick: a window timer's message (id): timer 4 runs the pending module-start tick.
void vis_timertick(int id);

// vis_mainreset: tests: main window values back to their start.
void vis_mainreset();
