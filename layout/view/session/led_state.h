// Process-global state of the layout editor that the display library and the editor program
// share, and the two service tables through which the display library reaches the editor
// program and the engines without linking them.
//
// One loaded element per process, one editor per process, single-threaded: led_st() is the one
// instance. The editor program and its commands write it; the display reads it. Tests call
// led_statereset() for the start values below.
//
// Units: lengths are internal units of 1/960 inch (37.79527559055118 per millimetre) unless
// a field says metres; zoom is the on-screen magnification (on-screen size = world x zoom).
#pragma once

#include <string>
#include <vector>

struct LdmNode;

// LedUndoStep: the editor's undo step names. names has N + 1 slots (N the undo depth of the data
// model) of at most LED_UNDONAME_MAX bytes each; slot L names the step that turned level L - 1
// into level L; the next undo is named by slot current, the next redo by slot current + 1.
constexpr int LED_UNDONAME_MAX = 200;
struct LedUndoStep {
  std::vector<std::string> names;  // N + 1 slots, empty = unnamed
  std::string pending;             // name of the step the running command builds
  int nameschanged = 1;            // menu input stores the pending name when set
  int current = 0;                 // level being shown (data model state slot)
  int previous = 0;                // data model's previous state slot
};

// LedPlacerErrCode: the placer's error state after a failing call (code 0 = none).
struct LedPlacerErrCode {
  int code = 0;  // 1 memory, 2..6, 128..132, others
  int detail = 0;
  std::string name;     // error name text
  std::string library;  // library name
};

// LedRouterErrCode: the router's error state after a failing call (code 0 = none).
struct LedRouterErrCode {
  int code = 0;  // 1, 3..5, 7, 128..148, others
  int detail = 0;
  std::string name;  // part, pin, net or padstack name
};

// Placement matrix shown on the work area.
struct LedPlaceMatrix {
  int shown = 0;
  int nx = 0, ny = 0;           // counts
  double stepx = 0, stepy = 0;  // steps
  double ox = 0, oy = 0;        // origin
};

// Power layer settings of the CAM settings (internal units).
struct LedPowerSet {
  double heatmin = 0, isomin = 0;  // heat-trap and isolation minimum distance
  double heattol = 0, isotol = 0;  // their tolerances
  double border = 0;               // power layer border width
  double splitiso = 0;             // split isolation width
};

// LedProfile: what differs between the window programs that run the display, input and prompt
// routines of this library over their own process-global state (one program per process). The
// start values are the layout editor's; another program sets its own at start (after
// led_statereset).
struct LedProfile {
  // Keys under which the window library keeps the places of the prompt dialogs: angle, length,
  // real number, X/Y grid; the coordinate dialog's cartesian page (unless the caller set a key)
  // and its relative and absolute polar pages.
  int dlgangle = 1018, dlglength = 1019, dlgreal = 1020, dlggrid = 1024;
  int dlgcoord = 1021, dlgpolarrel = 1022, dlgpolarabs = 1027;
  int dlgcontents = 1002;  // the file contents listing
  double realmin = 1e-20;  // led_askreal refuses a value whose magnitude is at most this
  // A point outside the element limits: 1 asks whether to switch the dynamic limits on; 0
  // refuses it ("Position ausserhalb der Elementgrenzen!"; a click of the input loop is ignored).
  int limitask = 1;
  // The colour table's file choice takes the preference for the alternative configuration
  // (led_st().libfirst) also for a table kept with the element in its design file.
  int altconfall = 0;
  // Reduced display: no design rule error markers, no clearance pattern previews of traces and
  // areas, no height check of moved parts, no placement matrix.
  int reduced = 0;
  // Answers of the layer panels that name no layer: 0 (the layout editor's) the signal layer
  // panel's "+" on the last and "-" on the first layer stay there and the colour table panel
  // asks again after an unknown key; 1 both refused ("Ungueltige Lagenangabe!", -1).
  int strictpanels = 0;
  // The pattern sample of style 2 (led_drawpattern): 0 the lines at one and two thirds, 1 four
  // corner marks.
  int samplecorners = 0;
  // The message of a load whose font cannot be loaded: 0 the layout editor's form, 1 the front
  // end's (with "!", routix's).
  int fontfailbang = 0;
  // The popup menus of the millimetre and of the inch grids of led_askgrid.
  int menugridmm = 140;
  int menugridinch = 104;
  // What the load notice (led_connprogress with a negative count) resets besides the list
  // positions; null nothing.
  void (*loadreset)() = nullptr;
  // The load progress names the part being connected ("Connectivity Generierung : %d%% (%s).",
  // at every part); 0 reports only the percentage, at the 1st, 51st, ... item and the last.
  int progressparts = 1;
  // The dialog form of the typed jumps (led_coordabs, led_coordrel) with led_coorddialog's
  // arguments and results; null: led_coorddialog.
  int (*coorddialog)(double *x, double *y, double refx, double refy, int flags) = nullptr;
};

constexpr int LED_NOLAYER_OUTLINE = -0x4000;  // no layer for further board outlines
constexpr double LED_PICKAPERTURE_DEFAULT = 113.38582677165356;  // 3 mm
constexpr double LED_STDWIDTH_DEFAULT = 11.338582677165356;      // 0.3 mm

struct LedState {
  // Loaded element.
  int elemclass = -1;  // LedElemClass: -1 nothing loaded, else the element class (100 layout...)
  std::string file, elemname;
  int modified = 0, modifiedsaved = 0;  // modified flag and the copy saved at command start
  int readonly = 0;
  double originx = 0, originy = 0;                // element origin
  double wslx = 0, wsly = 0, wsux = 0, wsuy = 0;  // workspace box
  std::string deflayname = "*";                   // default layout name ("*": from file)
  int optbits = 0;                                // bit 0 skips the packager check
  int batchdrcafterload = 0;
  int outlinelayer = LED_NOLAYER_OUTLINE;

  // Commands.
  int cmdlevel = 0;  // command nesting level
  int cmdid = 0;     // current command id (LedCmdId)
  int undodepth = 20;
  int inputlevel = 0;  // raised while a key program runs during a point input
  int dynlimits = 0;
  LedUndoStep undo;
  int routermode = 0;    // router mode: the router holds the layout (menu class 300)
  int routewriting = 0;  // router results being written back: step names stay as they are
  int closemark = 0;     // close request turned into the end command

  // Work state.
  std::string backupdir;
  int autosave = 0;  // autosave interval in minutes, 0 or less off
  int quietload = 0;

  // View.
  double zoom = 1.0;
  double viewx = 0, viewy = 0;    // view centre
  int unit = 0;                   // coordinate display unit: 0 mm, 1 inch
  double gridx = 0, gridy = 0;    // input (snapping) grid
  double bgridx = 0, bgridy = 0;  // background (displayed) grid
  int gridmode = 0;               // grid coupling word (led_setgridmode)
  int gridlines = 0;              // background grid as lines (1) or dots (0)
  int griddots = 1;               // input grid dots shown
  LedPlaceMatrix matrix;
  double disttextheight = 0;  // DRC error text height: the length divided by 96 (0: no texts)
  int mirror = 0;             // 0 component side, 1 solder side x axis, 2 solder side y axis

  // Picking.
  int pickmode = 0;   // 0 preferred layer, 1 element choice, 2 preferred layer only
  int picklayer = 1;  // preferred pick layer, also the current layer
  double pickaperture = LED_PICKAPERTURE_DEFAULT;
  int pathclassmask = -1;  // element class mask of paths (parameter 117)
  int textclassmask = -1;  // of texts (118)
  int polyclassmask[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};  // polygon kinds 1..9 (119..127)
  int infodisplay = 0;                                          // "Infoanzeige"
  int infowait = 0;
  int formmode = 0;  // form mode flag (User Language integer 3, from the form layout of the setup)

  // Display.
  int tracemode = 0;        // trace display mode (below 3 trace only, 3 clearance, 4 checked)
  double clearance = 0;     // clearance of trace clearance outlines
  int parside = 0;          // parallel-trace side: 0 off, 1 left, 2 right
  double parspacing = 0;    // parallel-trace spacing
  double thermalwidth = 0;  // thermal line width
  int thermal45 = 0;        // thermal symbols turned by 45 degrees
  double minwide = 0;       // smallest on-screen width for wide lines (zoom x width)
  double markersize = 0;    // marker size m
  int diamond = 0;          // markers as diamonds
  int centrecolor = 0;      // colour of arc centre markers, 0 none
  int dirmode = 0;          // direction markers: 0 to next point, 1 from previous, 2 none
  int xorfill = 0;          // filled drawing allowed in exclusive-or mode
  int unclipped = 0;        // primitives draw with the unclipped variants
  double widthlimit = 0;    // width display limit (on-screen)
  int pickpoints = 0;       // 0 none, 1 pick points, 2 wide, 3 filled
  int penwidth = 0;         // plot pen width display
  int clearancedisp = 0;    // 0..4 (bit 8 added while interactive commands run)
  int clearancepattern = 147;
  int errordisp = 0;     // 0 error colour, 1 layer highlight
  int airlinecolor = 0;  // 0 colour of layer -4, 1 the airline's layer
  int airlineclip = 0;   // 1 skip airlines with both ends outside the view
  int highlfocus = 0;    // only selected and highlighted items are drawn
  int pinswap = 0;       // pin swap display 0, 1, 2
  int swappart = -1;     // netlist part of the first pin picked by the pin swap command, -1
  int swappin = -1;      // that pin's index in the part (display 2)
  int showhidden = 0;    // hidden design rule errors are drawn
  int classmask = -1;    // element class mask
  double stdlinewidth = 0;
  double fillisolation = 0;  // fill isolation distance of the copper fill settings
  int editwide = 0;          // edit width mode of the plan ("editwide")
  LedPowerSet power;
  int libfirst = 0;
  int colortablemode = 0;  // 0 colour table names, 1 colours with the element
  int drawmode = 2;        // draw mode of the item being drawn (0 paint, 1 erase, 2 draw, 3 xor)
  int selmask = 0;         // node flag bits drawn as selected (bit 1 while group items show)

  // Design rule check.
  int drcdisable = 0;
  int drccomplete = 0;
  double defdist[3] = {0, 0, 0};  // trace/trace, trace/copper, copper/copper
  int keepoutmask = 5;
  int selfexcl = 0;

  // Redraw state.
  int suppressed = 0;   // drawing suppressed; a redraw meanwhile sets 2
  int wholeinview = 0;  // element boundary strictly inside the visible window
  int zoompending = 0;
  int firstredraw = 0;  // first redraw that found an element done
  int displist = -1;    // display list size, -1 not read yet
  int textscreen = 0;   // text screen opened by User Language output
  int rubbershown = 0;  // rubber band shown mark of the input loops

  // The program's differences (led_statereset gives the layout editor's).
  LedProfile profile;

  // Lists, input flags and the remembered net.
  int listpos[4] = {0, 0, 0, 0};  // positions of the name lists (parts, nets, macros, spare)
  std::string remembernet;        // last net chosen (net selection)
  int inputside = 0;              // rubber band constrained from point 1 (0) or 2 (1)
  int bendtoggle = 0;
  int newcmd = 0;  // new-command flag for the interpreter's undo hook

  // Engines.
  LedPlacerErrCode placererr;
  LedRouterErrCode routererr;

  // The editor's share of the User Language parameters.
  int ul22 = 0;                       // suppress the design rule block warning after loading
  int ul35 = 0;                       // edit aborted
  int ul40 = 0;                       // pick button switch
  double rubberwidth = 0;             // double 3 (layout units)
  double rubberdx = 0, rubberdy = 0;  // double 4, 5: direction of rubber band mode -17

  // Display: menu input and element preview.

  // Element life cycle, backup and autosave.
  long long autosavetime = 0;              // clock seconds of the last backup or reset, 0 stopped
  long long (*autosaveclock)() = nullptr;  // seconds; null: the system clock (tests inject one)
  int loadmsgkind = 0;                     // pending load message: 0 none, 1 status, 2 error
  std::string loadmsg;                     // its text
  int loadmark = 0;      // set while the load event runs: the post-command update only redraws
  int overview = 0;      // overview setting of the zoom to the whole element after a load
  int progressbusy = 0;  // a load progress report of an unfinished run is shown
  // The editor's descriptor table of the class parameter record (class 402), ended by type -1;
  // null: none (nothing read or stored).
  const struct LdmParamDesc *paramtable = nullptr;
  // The table for a record without the shared record's mark (null: paramtable reads it too),
  // and the mark of the record read last (0: none).
  const struct LdmParamDesc *legacytable = nullptr;
  int parammark = 0;

  // Undo steps and host hooks.
  std::string savefile, savename;  // save target: file and name of the last User Language save
  int viewredraw = 0;  // grids changed by a program: the view wants a full redraw (shell clears)

  // Picking and info texts.
  LdmNode *pickpreset = nullptr;  // pick element preset: the next chooser returns its candidate
  int idispflags = 0;  // interaction display flags (User Language int 15; bit 1: no tooltip)

  // Input loop, point input and rubber bands.
  int anglefree = 0;          // "Winkel freigeben": no angle constraint
  int octagonal = 0;          // "Oktagonal :" bit 0 traces, bit 1 areas
  int angledir = 0;           // "Winkelrichtung :" 0 pick side, 1 grid, 2 shorter side, 3 edit
  int tracemove = 0;          // the drawn band depends on the raw pointer (segment move)
  double rawx = 0, rawy = 0;  // raw pointer position of the last read of the input loop
  int airlinedisp = 0;        // "Airlines An&zeige": 0 none, 1 static, 2 dynamic
  int partmovedrc = 0;        // "Bauteile Bewegt-DRC :" on
  int placecheck = 0;         // display flag: online check of the placed element
  int movedpartcheck = 0;     // display flag: height check of the moved part
  int groupop = 0;            // a group operation runs
  int grouptransform = 0;     // a group is rotated or moved: members leave the pin chains
  int cornersearch = 0;       // nearest connections offer trace corners too
  int ctrlmark = 0;           // Ctrl alone held since it last toggled the corner search
  int tracenet = -1;          // net table index of the trace being drawn (nearest line)
  int tracelevel = -16384;    // its connectivity level
  int segmovemode = 0;        // segment move mode (bits 0, 1 and 3 read by the band)
  int segstartside = 0;       // segment move state: the start side stays
  int segendside = 0;         // segment move state: the end side stays
  double splitfrac = 0;       // split fraction of the split band
  int bothbends = 0;          // octagonal bends on both bands, no dashed closing guide

  // Prompts, lists and panels.
  int drcerrors = 0;  // error count of the last rule check progress call
  // Page state of a name list window (part list, net list); a load resets it. Indexes are
  // netlist table indexes (name order).
  struct ListPage {
    int index = 0;      // start of the next page (after the last entry shown)
    int pagestart = 0;  // start of the page shown last
    int lastcount = 0;  // entries shown on it
    int largest = 0;    // most entries any page has shown
  };
  ListPage partpage, netpage;
  int laypanelfirst = 0;  // first signal layer code shown by the signal layer panel
  int docpanelfirst = 0;  // first listing slot shown by the documentary layer panel

  // Trace point list and trace feedback.
  int viakeep = 0;  // "Vias :" 0 "optimieren", 1 "beibehalten" (via points stay fixed)
  // -- segment moves.
  int segsplit = 0;   // "mit Split" (integer parameter 134): split axis-parallel moved segments
  int bundlesel = 0;  // "Buendelselektion :" 0 "&Kontinuierlich", 1 "&Erstes+letztes Segment"
  double stdwidth = LED_STDWIDTH_DEFAULT;  // first (narrow) standard trace width
  // -- evasion.
  // -- trace band.

  // Small value inputs, grid and matrix choice.
  int groupscope = 0;  // group selection scope (popup 182): 0 everything, 1 only visible items
  // Coordinate dialog and coordinate input.
  // Part information and element choosers.
  // Part and net selection.
  double netlistwidth = 13.0;  // width of the second net list (columns; editor double par. 10)
  int netlistcols = 0;         // second net list in columns (editor integer parameter 31)
  // Colour table panel, palette and power layers.
  int colpanelmode = 0;   // LedColorPanelMode: 0 signal layers, 1 documentary, 2 both
  int colpanelsig = 0;    // first signal layer code shown by the colour panel
  int colpaneldoc = 0;    // first documentary listing index shown by the colour panel
  int colscan = 0;        // layout editor integer parameter 11: 0 no scan, 1 scanned, 2 always
  std::string colstatus;  // layout editor string parameter 8: status text after a panel choice
  // LedUsedLayerMarks: layers in use, set by the used-layer scan (1 used): signal codes 0..99,
  // power 768..779, special entries -1 - code for -1..-40, documentary 3 n + side.
  struct UsedLayers {
    char sig[100] = {}, pow[12] = {}, spec[40] = {}, doc[300] = {};
  } used;
};

// led_st: the one editor state.
LedState &led_st();
// led_statereset: tests and program start: every field to its start value, the undo names to
// undodepth + 1 empty slots, the service tables to their defaults, the colour and pattern
// tables with the highlighted nets (led_colorreset) and the draw context to theirs.
void led_statereset();

// User Language parameters answered from the editor state, as the window library's:
//   int 22 design rule block warning off, 35 edit aborted, 40 pick button switch (any int);
//   double 3 rubber band width, 4 and 5 direction of rubber band mode -17 (layout units),
//   double 10 pick aperture in metres (stored as units; a value <= 0 is refused).
// led_getintpar / led_getdblpar: 0 and the value, -1 for a number that is not the editor's.
// led_setintpar / led_setdblpar: 0, or -1 (not the editor's or refused; value kept).
// led_ulparowns: 1 when the number is the editor's (kind 0 int, 1 double).
int led_getintpar(int number, int *value);
int led_setintpar(int number, int value);
int led_getdblpar(int number, double *value);
int led_setdblpar(int number, double value);
int led_ulparowns(int kind, int number);

// Shell and engine operations, filled by the editor program and the engines. Defaults are
// harmless: they do nothing and answer 0 (success) or, for the run of a program, -1.
struct LedShellOps {
  int (*aftercmd)();                                       // post-command update
  int (*runulprog)(int kind, int code, const char *name);  // kind 1 key/event, 3 menu id
  void (*viewpopup)();
  void (*zoomall)(int overview);
  void (*zoomrect)(double x1, double y1, double x2, double y2);
  int (*loadcolors)(int mode, const char *name);
  int (*savecolors)();
  int (*batchdrc)();
  void (*menubar)();
  void (*routerstop)();
  int (*loadrouterparams)();
  int (*saverouterparams)(const char *file, const char *elem);
  int (*readctrlset)(const char *file, const char *elem);
  void (*placerterm)();
  // The string settings of the parameter table live in the editor's own buffers: tobuffers 1
  // before the table is stored (settings into the buffers), 0 after it was loaded.
  void (*paramstrings)(int tobuffers);
  int (*netdelcmd)();  // the router's own net delete (rte_netdelcmd), run in router mode
  // File contents listing (led_filecontents): the program's class popup (class code or -1;
  // null: led_askclass), and the file of a class that the program reads from a file of its own
  // (1 with the name in file, size bytes; 0: the design file is asked; null: always asked).
  int (*contentsclass)();
  int (*contentsfile)(int cls, char *file, int size);
  // Another editor's undo step names at the main menu wait (null: the layout editor's ring):
  // storename files the pending name, menutexts names the Undo and Redo entries, setpending
  // takes the picked entry's plain text (or the key step's name) as the pending name.
  void (*storename)();
  void (*menutexts)(std::string *undo, int *undoon, std::string *redo, int *redoon);
  void (*setpending)(const char *name);
  // Another editor's autosave check of the idle routine (null: led_autosavecheck).
  void (*autosavecheck)();
  // Another editor's full redraw of its own element (null: the layout's), which led_redraw and
  // so the shared view commands run.
  int (*redraw)();
  // A program's own marks, drawn by led_redraw after the grids (null: none).
  void (*drawmarks)();
  // Another editor's element origin (null: the layout element's): led_setorigin starts its
  // point input at led_st().originx/y and hands the point here.
  void (*setorigin)(double x, double y);
};
LedShellOps &led_shellops();

// Command helpers of the editing commands. Defaults answer "none": nextname nonzero, viadefpstk
// -1, viaconnects 0, viaat 0, viafor -1, restampids 0, buildsnapgrid nothing.
struct LedCmdHelpers {
  int (*nextname)(std::string *dst, const char *name);
  int (*viadefpstk)(int slot);
  int (*viaconnects)(int viadef, int layer1, int layer2);
  int (*viaat)(double x, double y, int layer1, int layer2, int flag, LdmNode **outnode);
  int (*viafor)(int layer1, int layer2, int net, double width);
  int (*restampids)(LdmNode *node);
  void (*buildsnapgrid)();
};
LedCmdHelpers &led_cmdhelpers();

// led_pump: hands pending window messages to the window library at most every interval
// (monotonic clock; default 16 ms; 0 pumps on every call). Returns 1 when it pumped.
int led_pump();
void led_setpumpinterval(int ms);
int led_pumpcount();  // pumps done since the last reset (benchmarks, tests)
