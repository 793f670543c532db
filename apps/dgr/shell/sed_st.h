// The editor state of dgr: one process-global store for the shell state of the command loop, the
// view and input settings of the view commands, and the numbered editor parameters that User
// Language reads and sets (integer 0..55, double 0..7, string 0..14), which the settings dialog
// and the parameter sets edit too.
//
// Storage: a parameter that the display reads lives in the display's own state (schematic/view:
// sed_disp(), sed_editopts(), sed_shell()); every other parameter lives here. sed_ipar, sed_dpar
// and sed_spar give the storage of a number wherever it lives, so callers never care. Kept
// elsewhere too: the command depth, the current command id, the modified flag, the input and
// background grids and their coupling are the display state's (led_st(): cmdlevel, cmdid,
// modified, gridx/y, bgridx/y, gridmode, gridlines), because the front end's shared commands
// work on it, and the dispatcher keeps sed_shell().cmdlevel and cmdid equal to them; the
// highlight focus and the polygon masks of types 2 and 3 are sed_disp()'s (focus, polymask);
// the autosave interval (integer 20) is led_st().autosave, which the front end's command sets.
//
// Units: lengths in internal units (1/960 inch), angles in radians; double 6 (text size) in units
// of 0.1 inch. Start values: sed_streset gives zeros and the field initialisers below; the
// editor's defaults are set by sed_libconfig (base/) at start. Not reentrant; one editor per
// process.
#pragma once

#include <string>

constexpr int SED_PATHMAX = 200;     // design file, library file, program directory
constexpr int SED_NAMEMAX = 40;      // element names
constexpr int SED_DATPATHMAX = 240;  // path of dgr.dat
constexpr int SED_LOADMSGMAX = 440;  // load message text

constexpr int SED_NINTPAR = 56;  // integer parameters 0..55
constexpr int SED_NDBLPAR = 8;   // double parameters 0..7
constexpr int SED_NSTRPAR = 15;  // string parameters 0..14

// Integer parameter numbers named by the shell and the view commands.
enum SedIntPar {
  SED_IP_PICKDISP = 0,      // pick point display 0..3 (display state)
  SED_IP_ROUTING = 1,       // router mode * 4 + signal routing
  SED_IP_KEEPTEXT = 2,      // keep text positions when a symbol or label is replaced
  SED_IP_LASTKIND = 3,      // kind of the last placed macro, -1 none
  SED_IP_NETJOIN = 4,       // net update request 0..2
  SED_IP_PICKMODE = 5,      // 0 best pick, 1 element choice
  SED_IP_GENCOLOR = 6,      // generic output colour mode (14 is the same value; plot parameters)
  SED_IP_MSGMASK = 7,       // suppression bits for User Language runs
  SED_IP_ASKNAME = 8,       // symbol placement asks the name
  SED_IP_INFODISP = 9,      // info display while picking 0/1
  SED_IP_INFOSTATE = 10,    // info state of the waiting pick 0..2 (display state)
  SED_IP_REPLACING = 11,    // the next placement replaces the picked element (reset by it)
  SED_IP_GENSCALE = 13,     // generic output scaling 0 fixed, 1 fit to sheet
  SED_IP_GENCOLOR2 = 14,    // same value as 6
  SED_IP_HPGLFILL = 15,     // HP-GL fill mode 0..2
  SED_IP_POLYCLOSE = 16,    // closing of polygons whose ends meet: 1 always
  SED_IP_ANTENNA = 17,      // group antenna optimisation
  SED_IP_UNITS = 18,        // display units 0 mm, 1 inch (display state)
  SED_IP_LINEPLOT = 19,     // line plot preview (display state)
  SED_IP_AUTOSAVE = 20,     // autosave interval in minutes, 0 off
  SED_IP_AUTOCORNER = 21,   // automatic connection corners
  SED_IP_ANGLEDIR = 22,     // corner direction of connection input 0..3
  SED_IP_STDMIRROR = 23,    // standard mirroring of placed symbols
  SED_IP_DRAGDISP = 24,     // drag display of moved groups 0..2
  SED_IP_CLIPTEXT = 25,     // new texts start from the clipboard (reset by the text input)
  SED_IP_ROUTEMARGIN = 26,  // search margin of the connection router, grid steps
  SED_IP_TAPCON = 27,       // a single bus tap continues with a new connection
  SED_IP_MARKERPICK = 28,   // markers can be picked
  SED_IP_SEGMOVE = 29,      // segment move mode 0..6 (display state)
  SED_IP_ANGLEREL = 30,     // angle release of the group placement 0 manual, 1 automatic
  SED_IP_TEXTSTYLE = 31,    // text style: mirror, alignment, centring bits
  SED_IP_TEXTKIND = 32,     // text defaults kind (+16: no rotation)
  SED_IP_PLACEBITS = 33,    // placement bits (2: $noplc attributes of variants)
  SED_IP_NAMELEN = 34,      // longest name shown by the net name browser
  SED_IP_JUMPFINISH = 35,   // a jump to a point finishes the polygon input
  SED_IP_UNROUTES = 36,     // unroutes on group moves
  SED_IP_DBLSEL = 37,       // double selection finishes
  SED_IP_ERRDISP = 38,      // error display 0 highlight, 1 pattern (display state)
  SED_IP_TAGMODE = 40,      // tag mode of the loaded symbol or label (read only)
  SED_IP_CONSPLIT = 41,     // split mode of connections 0..2 (display state)
  SED_IP_SYMSPLIT = 42,     // split mode of symbols 0..2 (display state)
  SED_IP_JUNCMARKED = 43,   // junction check: marked junctions found
  SED_IP_CONMASK = 45,      // 45..55: element class masks and symbol drawing (display state)
  SED_IP_TAGDISP = 55,
};

// Double parameter numbers.
enum SedDblPar {
  SED_DP_PLOTSCALE = 0,
  SED_DP_PLOTSPEED = 1,
  SED_DP_PENWIDTH = 2,  // display state (the plot pen width drawn by the line plot preview)
  SED_DP_GROUPX = 3,
  SED_DP_JUMPWIDTH = 3,  // the same slot: width of the line a jump of type 9 draws
  SED_DP_GROUPY = 4,
  SED_DP_STDANGLE = 5,  // standard angle of new symbols and labels, radians
  SED_DP_TEXTSIZE = 6,  // 0.1-inch units
  SED_DP_TEXTANGLE = 7,
};

// String parameter numbers.
enum SedStrPar {
  SED_SP_LASTMACRO = 0,
  SED_SP_LASTNAME = 1,
  SED_SP_LASTLABEL = 2,
  SED_SP_LASTBUSTAP = 3,
  SED_SP_TEXT = 4,
  SED_SP_LASTFILE = 7,
  SED_SP_HLCONTEXT = 11,  // net highlight context of the plan
  SED_SP_BACKUPDIR = 14,  // backup directory (display state: sed_shell().backupdir)
};

// The loaded element itself (class 800..803 or -1, name, file, modified flag) is the data model's
// sed_elem; the buffers below are what the window library's dialogs and the path macros read.
struct SedEditorState {
  // ---- Shell state of the command loop --------------------------------------------------
  int cmdrunning = 0;  // 1 while the loop's own dispatch runs
  int endrequest = 0;  // the main window was asked to close: the loop runs 9036
  int repeat = 0;      // general integer 34 written non-zero: the loop runs the last id again
  int lastid = -1;     // id the loop dispatched last
  int sidemenu = 2;    // pull-down 1..10 shown in the side menu area
  // Buffers the window library and the path macros read (NUL-terminated, bounded).
  char designfile[SED_PATHMAX + 1] = "";  // current design file
  char elemname[SED_NAMEMAX + 1] = "";    // current element
  char libfile[SED_PATHMAX + 1] = "";     // default symbol library file
  char loglibfile[SED_PATHMAX + 1] = "";  // default logical library file (packager setup)
  char pkgsetup[SED_PATHMAX + 1] = "";    // packager setup name of the setup file
  char progdir[SED_PATHMAX + 1] = "";     // argument 2 of the command line
  unsigned classbits[4] = {};             // menu class bits of 800..803 (sed_libconfig)
  std::string coltabname;  // palette name field read by 5012 and 5013 (nothing sets it)
  int pointmode = 0;       // waiting point input: 0 none, 1 one point, 2 a polygon's points

  // ---- View and input settings -----------------------------------------------------------
  int gridfree = 0;                     // point input not snapped to the input grid
  int anglefree = 0;                    // connection and line input not held to 90 degrees
  double picktol = 113.38582677165356;  // pick tolerance at scale 1 (3 mm)
  int editanchored = 0;                 // anchored elements may be edited (group operations)
  int itemcolors[16] = {};              // colour table slots of the 16 display items

  // ---- Start configuration, name parameters and the load back end (base/) ------------------
  char dgrdat[SED_DATPATHMAX + 1] = "";   // located dgr.dat
  char libdir[SED_PATHMAX + 1] = "";      // directory part of the expanded default library
  char pinmacro[SED_NAMEMAX + 1] = "";    // pin marker macro ("pin")
  char labelmacro[SED_NAMEMAX + 1] = "";  // standard label macro ("standard")
  char tapmacro[SED_NAMEMAX + 1] = "";    // bus tap label macro ("bustap")
  char portmacro[SED_NAMEMAX + 1] = "";   // port label macro ("port")
  int hlmode = 0;                         // highlight display mode of the view commands (0 off)
  int backupwritten = 0;                  // a backup copy of the loaded element was written
  int zoommode = 0;                       // zoom mode of the zoom to the whole element after a load
  // Common User Language parameters (vux_getintpar / vux_getstrpar numbers in brackets).
  int boundmode = 0;    // [0] element boundaries: 0 fixed
  int savequery = 0;    // [1] ask before a changed element is saved on leaving
  int loadmsgmode = 0;  // [31] message after the next load: 0 standard, 1 status, 2 error
  int suppress = 0;     // [22] no follow-up questions and boxes of placements and groups
  int cancelled = 0;    // [35] set to 1 when a command is abandoned (sed_abortcmd)
  int noredraw = 0;     // [2] redraw suppression: programs change the element without drawing
  // Object of the element that dgr_delelem deleted while the element replacement switch
  // (integer 11) was on, for the next dgr_storelabel; -1 none.
  int repldeleted = -1;
  std::string loadmsg;     // [9] its text (at most SED_LOADMSGMAX bytes)
  std::string nextmod[3];  // [11..13] strings for the next module

  // ---- Numbered parameters kept here (see sed_ipar for those the display keeps) ------------
  int ipar[SED_NINTPAR] = {};
  double dpar[SED_NDBLPAR] = {};
  std::string spar[SED_NSTRPAR];
};
SedEditorState &sed_st();

// sed_streset: the editor state to its start values (zeros and the initialisers above), the
// display's parameter fields included (tests, program start before sed_libconfig).
void sed_streset();

// sed_intparref, sed_dblparref, sed_strparref: the storage of parameter n, wherever it lives;
// null outside the table.
int *sed_intparref(int n);
double *sed_dblparref(int n);
std::string *sed_strparref(int n);
// sed_ipar, sed_dpar, sed_spar: the storage of a parameter number that exists (asserted).
int &sed_ipar(int n);
double &sed_dpar(int n);
std::string &sed_spar(int n);
