// The shell of the CAM processor cam: start-up and command line, the command loop, the
// dispatcher over the command id table, the post-command update with the error count, the display
// popup, loading and closing, the module switch, the menus and the small commands.
//
// cam never changes the loaded element: it has no save, undo or redo command and no save
// question; the manufacturing settings live in the parameter record (class 402) of the loaded
// element's class, written at a module switch and by 610.
//
// Command ids (LedCmdId): 0..6 the main menu entries; n x 100 + i entry i of pull-down n (1..6);
// 5000..5013 commands no pull-down lists; 9000..9054 the standard ids; 10000 and above menu
// entries bound by User Language.
//
// Nesting: led_st().cmdlevel is 0 while idle and raised by one around each handler; while it is
// 1 or more only 5000 (at any depth) and, one level deep, the ids 1..199 are dispatched.
// led_st().cmdid is -1 while idle, 200 during the start-up load, else the running command's id.
//
// Command line (after utl_unquoteargs; argument 0 the program): 1 "*runcam*", 2 program
// directory, 3 design file, 4 element name ("*": default), 5 "PART" or a start form ("OPK",
// "OPK_QUIT", "OPK:name", "OPK_QUIT:name"); count 3..6.
#pragma once

#include <string>
#include <vector>

#include "led_cmdtab.h"

constexpr int CMP_PATHMAX = 200;     // design file, program directory
constexpr int CMP_NAMEMAX = 40;      // element names
constexpr int CMP_LOADMSGMAX = 440;  // text of the load message

// Process-wide shell state of cam beside the display state (led_st()).
struct CmpShell {
  char progdir[CMP_PATHMAX + 1] = "";
  char designfile[CMP_PATHMAX + 1] = "";  // the window library's design file buffer
  char elemname[CMP_NAMEMAX + 1] = "";    // its element name buffer
  char defelem[CMP_NAMEMAX + 1] = "*";    // default element name of the start data
  char deflib[CMP_PATHMAX + 1] = "";      // default library name of the setup
  std::string lytdat;                     // located "lyt.dat"
  int endreq = 0;                         // the main window was asked to close: loop gives 9036
  int repeat = 0;                         // integer parameter 34: dispatch lastid again
  int lastid = -1;                        // id dispatched last by the loop
  int errcount = -1;                      // the error count shown last (-1: none yet)
  int coordunit = 0;                      // coordinate display: 0 mm, 1 inch
  double camx = 0, camy = 0;              // CAM origin (internal units)
  int camrot = 0;                         // plot rotation: 0 none, 1 90 degrees
  int cammirror = 0;                      // mirror mode 0..5 (1, 2, 4 active mirrorings)
  std::string nextmod[3];                 // strings 11..13 for the next module switch
  std::string coltab2;                    // colour table name of 5012 and 5013 (never filled)
  unsigned classbits[4] = {};             // menu class bits of 100, 101, 102, 103
  int lastmodule = 0;                     // target of the last module switch (tests)
};
CmpShell &cmp_shell();

// ---- Start and command loop (cmp_main.cpp) -------------------------------------------------

// cmp_main: the main function of cam (vis_winmain's); never returns. Exit codes: 255 for a wrong
// call ("Ungueltiger Aufruf!\n" on standard output before any window), a message set or window
// library failure; 1 when the program of an "OPK_QUIT" form failed with a User Language error;
// 0 otherwise.
int cmp_main(int argc, char **argv);
// cmp_idlehook: the idle routine of every wait loop (the display library's).
int cmp_idlehook();
// cmp_checkcall: 0 when argc lies in 3..6 and argv[1] is "*runcam*", else -1.
int cmp_checkcall(int argc, char **argv);
// cmp_startup: the start after the window library started (registrations, setup, defaults,
// runtime, start screen, names of the command line, colour table "standard"). 0 or -1.
int cmp_startup(int argc, char **argv);
// cmp_registerhost: cam's hooks in the editor host table and the runtime, its call-out record
// and shell operations. Tests call it after their own uli_init.
void cmp_registerhost();
// cmp_viewdefaults: the view and display start values; 0, or -1 when lyt.dat was not found
// ("Zu wenig Speicherplatz!").
int cmp_viewdefaults();
// cmp_defaultcolors: the start colours before a colour table is loaded: signal layers 0..3 4, 2,
// 5, 3; the first documentary layer's sides 3, 1, 3; special layers -1 6, -2 9, -4 13, -6 6,
// -8 1, -9 15, -10 7, -11 7; every other layer 0; every pattern solid but -7 and the drill class
// layers -12..-38 (0).
void cmp_defaultcolors();
// cmp_firstpass: the command line's first pass (file, element, argument 5; each may be null).
// 0 enter the loop; 1 an "OPK_QUIT" form ran (*exitcode 0, or 1 when its program failed).
int cmp_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode);
// cmp_mainloop: the command loop; haselem 1 runs the first pass. 0 when the end command was
// accepted, 1 when an "OPK_QUIT" form ended it (*exitcode as cmp_firstpass's).
int cmp_mainloop(int haselem, const char *file, const char *elem, const char *arg5, int *exitcode);
// cmp_looppass: one pass after the wait: the end request and the out-of-memory filter applied,
// dispatched ("Nicht implementiert!" for 255 and -1), queued keys run, queue emptied. 1 after an
// accepted end command.
int cmp_looppass(int id);
// cmp_finish: "_exit", clean-up, exit code. Never returns.
[[noreturn]] void cmp_finish(int code);
// cmp_undocommit: the undo hook of the runtime: the pending change becomes the newest state of
// the undo ring; cam keeps no step names.
void cmp_undocommit();

// ---- Dispatcher (cmp_dispatch.cpp) ---------------------------------------------------------

using CmpHandler = LedCmdHandler;
using CmpCmd = LedCmd;  // a row of the command id table (led_cmdtab.h)
// cmp_cmdtable: every id of cam's command table in ascending order.
const std::vector<CmpCmd> &cmp_cmdtable();
const CmpCmd *cmp_cmdfind(int id);
// cmp_sethandler: wires (null: unwires) the handler of a table id; the one replaced, null for an
// id the table does not hold.
CmpHandler cmp_sethandler(int id, CmpHandler fn);
// cmp_refused: the nesting rule: 1 when id may not run at command depth depth.
int cmp_refused(int id, int depth);
// cmp_dispatch: runs command id; frompgm 1 for User Language. 0 done, 1 the end command was
// accepted (from the loop), 255 no handler (600 and 9036 from a program), -1 refused.
int cmp_dispatch(int id, int frompgm);
// cmp_endcmd: the end command (600, 9036) from the loop: 1 end, 0 stay.
int cmp_endcmd();
// cmp_aftercmd: the post-command update; 0, or -1 after "Zu wenig Speicherplatz!".
int cmp_aftercmd();
// cmp_errcount: the connectivity net table entries without a net (tree-to-net value -1).
int cmp_errcount();
// cmp_showerrors: the error count as "Fehler : %d" in the info panel (two empty lines below); a
// redraw when it differs from the count shown before (none after a load) and the error marker
// layer -10 is visible. 1 when it redrew.
int cmp_showerrors();
// cmp_subdispatch: the display popup 'c'; the display command of the entry runs one level deeper.
int cmp_subdispatch();

// ---- Commands and element files (cmp_cmds.cpp) ---------------------------------------------

// cmp_loadelem: mode fromcmdline 1 loads (file, name, cls) of the command line; 0 asks (popup
// 'r'). The display library's load result (0 loaded, negative failed or cancelled).
int cmp_loadelem(const char *file, int cls, int fromcmdline, const char *name);
// cmp_ulloadelem: the User Language load hook: -2 for a class outside 100..103, -1 during a
// command or on failure, 0 loaded.
int cmp_ulloadelem(const char *file, int cls, const char *name);
// cmp_closeelem: 9005; 0.
int cmp_closeelem();
// cmp_modswitch: switches to the module of target id; -1 when nothing was started.
int cmp_modswitch(int id);
// cmp_mainmenu: 601, 9021: back to the main shell; -1 when it could not be started.
int cmp_mainmenu();
// cmp_clearerrors: 608; 0.
int cmp_clearerrors();
// cmp_coordunits: 607; 0.
int cmp_coordunits();
// cmp_filetype: the file type choice of 604 (popup 's'): the class or -1.
int cmp_filetype();
void cmp_cmdswire();

// ---- cam's own marks (cmp_display.cpp) -------------------------------------------------------

// cmp_drawcamorigin: the CAM origin marker in the colour of special layer -9 (mode 2 draws, 1
// erases); nothing without an element or with that layer hidden.
void cmp_drawcamorigin(int mode);
// cmp_setstdlinewidth: the Gerber standard line width (internal units) of the line plot preview:
// documentary lines and texts without a width of their own and the board outline are drawn with
// it, and so are the arcs of cam's thermals (a trap of radius R gets no arcs once the width
// reaches about 1.04 R, the webs closing the gaps).
void cmp_setstdlinewidth(double w);
// cmp_setthermalbase: the thermal base angle of the preview: 0 the webs at 0, 90, 180 and 270
// degrees (the arcs centred at 45, 135, ...), 1 the webs turned by 45 degrees.
void cmp_setthermalbase(int base);
// cmp_drawmarks: the marks of every redraw (the display's drawmarks hook).
void cmp_drawmarks();

// ---- Value and choice helpers (cmp_prompts.cpp) -------------------------------------------

// cmp_parsenumber: a typed number (digits with at most one decimal point, a comma counting as
// one, no sign) within min..max: 0 and *value; -1 empty or cancelled; -2 anything else (value
// unchanged).
int cmp_parsenumber(const char *text, double min, double max, double *value);
// cmp_parsepen: a typed pen number 1..99 (1..16 with flag): 0 and *pen; -1 empty or cancelled;
// -2 anything else.
int cmp_parsepen(const char *text, int flag, int *pen);
// cmp_asknumber: the format filled with the current value, the value proposed with 5
// significant digits; 0 stored, -1 empty, cancelled, invalid or out of min..max (the caller
// shows "Ungueltiger numerischer Wert!").
int cmp_asknumber(double *value, const char *format, double min, double max);
// cmp_askpen: "Plotter Stiftnummer (1..99) ? " proposing *pen, asked again until the answer is a
// pen number (1..16 with flag); 0 stored, -1 empty or cancelled.
int cmp_askpen(int *pen, int flag);
// cmp_menuchoice: the answer of menu with entry def preselected: a command id for the main menu
// (50), else an entry, 9000 cancelled or 9001 (a bound program ran: ask again). Key programs run
// meanwhile; allowpopup lets the display popup run while waiting.
int cmp_menuchoice(int menu, int def, int allowpopup);

// ---- Menus (cmp_menus.cpp) -----------------------------------------------------------------

// cmp_menubar: every menu of cam defined, the info panel shown, the pointer-move callback set.
// 0, or -1 when the window library refused a menu.
int cmp_menubar();
// cmp_menuclass: the class bits of 100..103 registered; the enabling for elemclass (-1 none).
unsigned cmp_menuclass(int elemclass);
struct VisMenuDef;
// cmp_menudefs: the menus in the order of definition; *count their number.
const VisMenuDef *cmp_menudefs(int *count);

// ---- Messages (cmp_msg.cpp) ----------------------------------------------------------------

enum CmpMsgId {
  CMP_M_BADCALL,       // "Ungueltiger Aufruf!\n"
  CMP_M_NOTIMPL,       // "Nicht implementiert!"
  CMP_M_HISTPROMPT,    // "In Meldungshistorie blaettern (%d/%d)"
  CMP_M_MODULE,        // "VUX/CAM"
  CMP_M_QUIT,          // "Programm beenden ?"
  CMP_M_ERRCOUNT,      // "Fehler : %d"
  CMP_M_CLEARED,       // "Alle Fehlermarkierungen wurden geloescht."
  CMP_M_MODFAIL,       // "Aufruf des Programmmoduls fehlgeschlagen!"
  CMP_M_INFO2,         // the second line of the info panel
  CMP_M_PENPROMPT,     // "Plotter Stiftnummer (1..99) ? "
  CMP_M_POWMULTI,      // "Simultanplot mehrerer Versorgungslagen nicht moeglich!"
  CMP_M_POWNONET,      // "Selektierte Versorgungslage ist keinem Netz zugewiesen!"
  CMP_M_APTOVER,       // "Gerber Blendentabelle Ueberlauf (%d>%d)!"
  CMP_M_APTLOADED,     // "Gerber Blendentabelle '%s' geladen."
  CMP_M_APTSAVED,      // "Gerber Blendentabelle unter '%s' gespeichert."
  CMP_M_APTDELASK,     // "Gerber Blendentabelle '%s' loeschen ?"
  CMP_M_APTDELETED,    // "Gerber Blendentabelle '%s' geloescht."
  CMP_M_APTNAME,       // "Gerber Blendentabelle Name ? "
  CMP_M_APTDIRHEAD,    // "Vorhandene Blendentabellen :"
  CMP_M_APTDIRTITLE,   // "Blendentabellenverzeichnis"
  CMP_M_APTDIREND,     // " - Ende -"
  CMP_M_APTLISTHEAD,   // "/* Index D-Code Typ Dimension(en)(mm) Modus */"
  CMP_M_APTLISTTITLE,  // "Blendentabelle"
  CMP_M_APTEDITHEAD,   // "Blenden ( Nummer : D-Code Typ Groesse Modus ) :"
  CMP_M_WINSMALL,      // "Window zu klein!"
  CMP_M_APTINDEX,      // "Gerber Blende Index (1..%d,+,-) ? "
  CMP_M_APTTYPE,       // "Blende (r)und/(q)uad./(t)herm./(s)pez./(a)rea/(-) ? "
  CMP_M_APTXLEN,       // "Blende X-Kantenlaenge (%smm) ? "
  CMP_M_APTYLEN,       // "Blende Y-Kantenlaenge (%smm) ? "
  CMP_M_APTDIAM,       // "Blende Durchmesser/Kantenlaenge (%smm) ? "
  CMP_M_APTMODE,       // "Zeichenmodus (a)ll/(f)lash/(l)ine ? "
  CMP_M_APTDCODE,      // "Gerber D-Code Nummer (10-999) ? "
  CMP_M_APTDCODE2,     // "D-Code ungueltig/benutzt. D-Code (10-999) ? "
  CMP_M_COUNT
};
const char *cmp_msg(int id);
// cmp_loadmsgs: merges the message set "cammsg" into the slots; 0 or -1.
int cmp_loadmsgs();
