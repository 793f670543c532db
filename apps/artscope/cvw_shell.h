// The shell of the CAM view artscope: start-up on "*rungb*", the command loop, the dispatcher
// over the command id table, the post-command update, the display popup, the end question, the
// return to the main shell and the module switches, the menus and the message slots.
//
// artscope keeps no element that could be modified: it asks no save question. Photoplot and
// drill data live in the data library (cvw_model.h); while any dataset is loaded the display
// state's element class (led_st().elemclass) is 500, else -1, and the menu class follows it.
//
// Command ids: 0..3 the main menu entries (side menus 1..4); n x 100 + i entry i of side menu n
// (1..4); 5000..5013 commands no menu lists; 9000..9054 the standard ids; 10000 and above menu
// entries bound by User Language.
//
// Nesting: the command depth is led_st().cmdlevel (0 while the loop waits), the running id
// led_st().cmdid (-1 while none runs; 200 or 204 during the start-up read, 101 for the "_load"
// event program). While a command runs only 5000 (at any depth) and, one level deep, the ids
// 1..199 are dispatched.
//
// Command line (after utl_unquoteargs; argument 0 the program): 1 "*rungb*", 2 program
// directory, 3 data file (also the design file passed on at a module switch), 4 keyword
// ("GERBER", "EXCELLON") or program name, 5 "OPK" or "OPK_QUIT"; count 3..6.
#pragma once

#include <string>
#include <vector>

#include "led_cmdtab.h"

constexpr int CVW_PATHMAX = 200;  // program directory, design file
constexpr int CVW_NAMEMAX = 40;   // element names
constexpr int CVW_DATACLASS = 500;

// Process-wide shell state of artscope beside the display state (led_st()).
struct CvwShell {
  char progdir[CVW_PATHMAX + 1] = "";
  char designfile[CVW_PATHMAX + 1] = "";  // cvw_designfile: passed on at a module switch
  char elemname[CVW_NAMEMAX + 1] = "";    // the window library's element name buffer
  std::string lytdat;                     // located "lyt.dat"
  int sidemenu = 2;                       // cvw_sidemenu: 1 display .. 4 miscellaneous
  int repeat = 0;                         // integer parameter 34: dispatch lastid again
  int lastid = -1;                        // id dispatched last by the loop
  std::string nextargs[3];                // cvw_nextargs: strings 11..13 for the next module
  unsigned classbits[4] = {};             // menu class bit of 500 (cvw_dataentrymask)
  int lastmodule = 0;                     // target of the last module switch (tests)
};
CvwShell &cvw_shell();

// ---- Start and command loop (cvw_main.cpp) -------------------------------------------------

// cvw_main: the main function of artscope (vis_winmain's); never returns. Exit codes: 255 for a
// wrong call ("Ungueltiger Aufruf!\n" on standard output before any window), a message set or
// window library failure; 1 when the program of "OPK_QUIT" failed with a User Language error;
// 0 otherwise.
int cvw_main(int argc, char **argv);
// cvw_idlehook: the idle routine of every wait loop (the display library's).
int cvw_idlehook();
// cvw_checkcall: 0 when argc lies in 3..6 and argv[1] is exactly "*rungb*", else -1.
int cvw_checkcall(int argc, char **argv);
// cvw_startup: the start after the window library started (registrations, setup, view and CAM
// defaults, runtime, colour and aperture table "standard"). 0 or -1.
int cvw_startup(int argc, char **argv);
// cvw_registerhost: artscope's hooks in the editor host table, the runtime, the data library's
// host table and the call-out record. Tests call it after their own uli_init.
void cvw_registerhost();
// cvw_firstpass: the command line's first pass (data file, keyword, optional keyword; each may be
// null). 0 enter the loop; 1 "OPK_QUIT" ran (*exitcode 0, or 1 when its program failed).
int cvw_firstpass(const char *file, const char *keyword, const char *opt, int *exitcode);
// cvw_mainloop: the command loop; cmdline 1 runs the first pass. 0 when the end command was
// accepted, 1 when "OPK_QUIT" ended it (*exitcode as cvw_firstpass's).
int cvw_mainloop(int cmdline, const char *file, const char *keyword, const char *opt,
                 int *exitcode);
// cvw_looppass: one pass after the wait: the close request and the out-of-memory filter applied,
// dispatched ("Nicht implementiert!" for 255 and -1), queued keys run, queue emptied. 1 after an
// accepted end command.
int cvw_looppass(int id);
// cvw_finish: "_exit", clean-up, exit code. Never returns.
[[noreturn]] void cvw_finish(int code);
// cvw_undocommit: the undo hook of the runtime (the pending change becomes the newest state).
void cvw_undocommit();
// cvw_syncdata: the element class and the menu class follow the data state (500 while any
// dataset is loaded, else -1).
void cvw_syncdata();

// ---- Dispatcher (cvw_dispatch.cpp) ---------------------------------------------------------

using CvwHandler = LedCmdHandler;
using CvwCmd = LedCmd;  // a row of the command id table (led_cmdtab.h)
// cvw_cmdtable: every id of artscope's command table in ascending order.
const std::vector<CvwCmd> &cvw_cmdtable();
const CvwCmd *cvw_cmdfind(int id);
// cvw_sethandler: wires (null: unwires) the handler of a table id; the one replaced, null for an
// id the table does not hold.
CvwHandler cvw_sethandler(int id, CvwHandler fn);
// cvw_refused: the nesting rule: 1 when id may not run at command depth depth.
int cvw_refused(int id, int depth);
// cvw_dispatch: runs command id; frompgm 1 for User Language. 0 done, 1 the end command was
// accepted (from the loop), 255 no handler (400 and 9036 from a program), -1 refused.
int cvw_dispatch(int id, int frompgm);
// cvw_endcmd: the end command (400, 9036) from the loop: 1 end, 0 stay ("Nein" to
// "Programm beenden ?", asked only while data are loaded and memory lasts).
int cvw_endcmd();
// cvw_setworkspace: the post-command update: the data state synchronised, the workspace limits
// set to the data box, a redraw when the work area was overdrawn. 0.
int cvw_setworkspace();
// cvw_menuchoice: the answer of menu with entry def preselected: a command id for the main menu
// (50), else an entry, 9000 cancelled or 9001 (a bound program ran: ask again). Key programs run
// meanwhile; allowpopup lets the display popup run while waiting.
int cvw_menuchoice(int menu, int def, int allowpopup);
// cvw_viewpopup: the display popup (99); the display command of the entry runs one level
// deeper. 0.
int cvw_viewpopup();

// ---- Layout generation (cvw_mklayout.cpp) --------------------------------------------------

// cvw_mklayout: command 207: mode popup 121, the dataset layer check, the via D-code
// (placement), design file and layout name, the overwrite question, the generation; on success
// the file becomes the design file passed on at the next module switch. 0.
int cvw_mklayout(int id, int arg1, int arg2);

// ---- Commands (cvw_cmds.cpp) ---------------------------------------------------------------

// cvw_switchmodule: switches to the module of target id (9006..9010, 9012, 9013, 9020); -1 when
// nothing was started (artscope goes on).
int cvw_switchmodule(int id);
// cvw_mainshell: 401, 9021: back to the main shell; 0 stayed ("Nein"), -1 could not start.
int cvw_mainshell();
// cvw_classpopup: the class popup 115 of the file contents listing: 100, 101, 102, 103, 200,
// 501, 500, or -1.
int cvw_classpopup();
void cvw_cmdswire();

// ---- Menus (cvw_menus.cpp) -----------------------------------------------------------------

// cvw_menubar (cvw_buildmenus): every menu of artscope defined, the info panel shown, the
// pointer-move callback set. 0, or -1 when the window library refused a menu.
int cvw_menubar();
struct VisMenuDef;
// cvw_menudefs: the menus in the order of definition; *count their number.
const VisMenuDef *cvw_menudefs(int *count);

// ---- Messages (cvw_shellmsg.cpp) -----------------------------------------------------------

enum CvwShellMsg {
  CVW_M_BADCALL,       // "Ungueltiger Aufruf!\n"
  CVW_M_NOTIMPL,       // "Nicht implementiert!"
  CVW_M_HISTPROMPT,    // "In Meldungshistorie blaettern (%d/%d)"
  CVW_M_MODULE,        // "VUX/CV"
  CVW_M_QUIT,          // "Programm beenden ?"
  CVW_M_QUITSHELL,     // "Programm beenden und ins Hauptmenu wechseln ?"
  CVW_M_MODFAIL,       // "Aufruf des Programmmoduls fehlgeschlagen!"
  CVW_M_INFO1,         // the maker's notice in line 1 of the info panel
  CVW_M_VIAPROMPT,     // "Via D-Code Nummer (10-999) ? "
  CVW_M_XOFFSET,       // "X-Offset (%s mm) ? "
  CVW_M_YOFFSET,       // "Y-Offset (%s mm) ? "
  CVW_M_PLOTLEN,       // "Laenge einer Plottereinheit (%smm) ? "
  CVW_M_THERMISO,      // "Breite der Waermefallenisolation (%smm) ? "
  CVW_M_BADNUM,        // "Ungueltiger numerischer Wert!"
  CVW_M_LAYER,         // "Lage waehlen!"
  CVW_M_LAYLINES,      // "Lage fuer liniengezogene Strukturen waehlen!"
  CVW_M_LAYFLASH,      // "Lage fuer geblitzte Strukturen waehlen!"
  CVW_M_OUTLAYER,      // "Ausgabelage waehlen!"
  CVW_M_GBNAME,        // "Gerber Datei Name ? "
  CVW_M_WRITEFAIL,     // "Schreiben der ASCII-Datei '%s' fehlgeschlagen!"
  CVW_M_GBWRITTEN,     // "Gerberdaten nach '%s' geschrieben."
  CVW_M_APTNAME,       // "Gerber Blendentabelle Name ? "
  CVW_M_DRILLFMT,      // "Bohrdatenformat waehlen!"
  CVW_M_EXCKIND,       // "Excellon Ausgabetyp waehlen!"
  CVW_M_DRILLNAME,     // "Bohrdaten Datei Name ? "
  CVW_M_NODRILL,       // "Keine Bohrdaten geladen!"
  CVW_M_OUTFAIL,       // "Ausgabedatei '%s' Dateischreibfehler!"
  CVW_M_ROUTWRITTEN,   // "Fraesdaten nach '%s' geschrieben."
  CVW_M_DRILLWRITTEN,  // "Bohrdaten nach '%s' geschrieben."
  CVW_M_TOOLNAME,      // "Werkzeugtabelle Datei Name ? "
  CVW_M_TOOLWRITTEN,   // "Bohrwerkzeugdatei '%s' geschrieben."
  CVW_M_BADOUTNAME,    // "Ungueltiger Ausgabedateiname '%s'!"
  CVW_M_SIGPROMPT,     // "Signallage (1..100/(A)lle) ? "
  CVW_M_POWPROMPT,     // "Versorgungslage (1..12) ? "
  CVW_M_DRILLCLASS,    // "Neue Bohrungsklasse (-,A..Z) (%c) ? "
  CVW_M_BADCLASS,      // "Ungueltige Bohrungsklassenbezeichnung '%c'!"
  CVW_M_GRIDX,         // "X-Richtung Raster (mm/\") ? "
  CVW_M_GRIDY,         // "Y-Richtung Raster (mm/\") ? "
  CVW_M_DSHEAD,        // "Line Flash   X-Offs.   Y-Offs. Sp. Datei"
  CVW_M_DSPICK,        // "Datensatz waehlen!"
  CVW_M_DSDELASK,      // "Datensatz aus dem Speicher loeschen ?"
  CVW_M_CLEARASK,      // "Alle geladenen Daten aus dem Speicher loeschen ?"
  CVW_M_MOVEFROM,      // "Startpunkt der Verschiebung waehlen!"
  CVW_M_MOVETO,        // "Endpunkt der Verschiebung waehlen!"
  CVW_M_MODEPROMPT,    // "Connectivity Modus waehlen!"
  CVW_M_BADLINELAY,    // "Ungueltige Lage fuer liniengezogene Strukturen!"
  CVW_M_BADFLASHLAY,   // "Ungueltige Lage fuer geblitzte Strukturen!"
  CVW_M_OVERWRITE,     // "%s '%s' existiert bereits! Ueberschreiben (J/N) ?"
  CVW_M_LAYWRITTEN,    // "Layout '%s' Datei '%s' geschrieben."
  CVW_M_COUNT
};
const char *cvw_shellmsg(int id);
// cvw_loadmsgs: merges the message set "artsmsg" into the shell's and the data library's
// slots; 0 or -1.
int cvw_loadmsgs();
