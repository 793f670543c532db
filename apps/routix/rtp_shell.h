// The shell of the autorouter program routix: start-up and command line, the command loop, the
// dispatcher over the command id table, the post-command update, the view popup, the element
// files, the menus and the shell's own commands (undo and redo, airline popup, view popups).
//
// Command ids (LedCmdId): 0 the Undo/Redo entry of the menu bar; 1..9 pull-down n for the side
// menu; n x 100 + i entry i of pull-down n; 5000..5013 commands no pull-down lists; 9000..9054
// the standard ids of every editor; 10000 and above menu entries bound by User Language.
//
// Nesting: led_st().cmdlevel is 0 while idle and raised by one around each handler; while it is
// 1 or more only 5000 (at any depth) and, one level deep, the ids 1..199 are dispatched.
// led_st().cmdid is -1 while idle and holds the id of the running command otherwise.
//
// Command line (after utl_unquoteargs; argument 0 the program): 1 "*runcr*" or "trkdebug"
// (trk.log opened at once), 2 program directory, 3 design file, 4 element name ("*": default),
// 5 "PART" or a start form ("OPK", "OPK_QUIT", "OPK:name", "OPK_QUIT:name"); count 3..6.
#pragma once

#include <string>
#include <vector>

#include "led_cmdtab.h"

constexpr int RTP_PATHMAX = 200;     // design file, library, program directory
constexpr int RTP_NAMEMAX = 40;      // element names
constexpr int RTP_LOADMSGMAX = 440;  // text of the load message

// Process-wide shell state of routix beside the display state (led_st()).
struct RtpShell {
  char progdir[RTP_PATHMAX + 1] = "";
  char designfile[RTP_PATHMAX + 1] = "";  // the window library's design file buffer
  char elemname[RTP_NAMEMAX + 1] = "";    // its element name buffer
  char defelem[RTP_NAMEMAX + 1] = "*";    // default element name of the start data
  char deflib[RTP_PATHMAX + 1] = "";      // default library name of the setup
  std::string library;                    // library file name (command 800)
  std::string lytdat, trkparam, trkalt;   // located "lyt.dat", "trkparam.dat", alternative path
  int sidemenu = 9;                       // pull-down shown in the side menu area (1..9)
  int repeat = 0;                         // integer parameter 34: dispatch lastid again
  int lastid = -1;                        // id dispatched last by the loop
  int confirmswitch = 0;                  // integer parameter 1: ask before a switch saves
  int newnodes = 0;                       // new-nodes mark of rtp_drawnewnodes
  int colorchanged = 0;                   // the colour table changed since the load
  int elemdate[6] = {};                   // s, min, h, day, month, year of the loaded element
  std::string nextmod[3];                 // strings 11..13 for the next module switch
  std::string coltab2;                    // colour table name of 5012 and 5013 (never filled)
  unsigned classbits[4] = {};             // menu class bits of 100, 101, 102, 103
  int lastmodule = 0;                     // target of the last module switch (tests)
};
RtpShell &rtp_shell();

// ---- Start and command loop (rtp_main.cpp) -------------------------------------------------

// rtp_main: the main function of routix (vis_winmain's); never returns. Exit codes: 255 for a
// wrong call ("Ungueltiger Aufruf!\n" on standard output before any window), a message set or
// window library failure; 1 when the program of an "OPK_QUIT" form failed with a User Language
// error; 0 otherwise.
int rtp_main(int argc, char **argv);
// rtp_checkcall: 0 when argc lies in 3..6 and argv[1] is "*runcr*" or "trkdebug", else -1.
int rtp_checkcall(int argc, char **argv);
// rtp_startup: the start after the window library started (registrations, defaults, runtime,
// setup, start screen, names of the command line, colour table "standard"). 0 or -1.
int rtp_startup(int argc, char **argv);
// rtp_registerhost: routix's hooks in the editor host table and the runtime, its call-out
// record, profile and shell operations. Tests call it after their own uli_init.
void rtp_registerhost();
// rtp_defaults, rtp_routerdefaults, rtp_setdeflib: start values of the program.
int rtp_defaults();
void rtp_routerdefaults();
void rtp_setdeflib();
// rtp_firstpass: the command line's first pass (file, element, argument 5; each may be null).
// 0 enter the loop; 1 an "OPK_QUIT" form ran (*exitcode 0, or 1 when its program failed).
int rtp_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode);
// rtp_mainloop: the command loop; hasfile 1 runs the first pass. 0 when the end command was
// accepted, 1 when an "OPK_QUIT" form ended it (*exitcode as rtp_firstpass's).
int rtp_mainloop(int haselem, const char *file, const char *elem, const char *arg5, int *exitcode);
// rtp_looppass: one pass after the wait: the end request and the out-of-memory filter applied,
// dispatched ("Nicht implementiert!" for -1), queued keys run, queue emptied. 1 after an
// accepted end command.
int rtp_looppass(int id);
// rtp_finish: "_exit", the router engine stopped, clean-up, exit code. Never returns.
[[noreturn]] void rtp_finish(int code);

// ---- Dispatcher (rtp_dispatch.cpp) ---------------------------------------------------------

using RtpHandler = LedCmdHandler;
using RtpCmd = LedCmd;  // a row of the command id table (led_cmdtab.h)
// rtp_cmdtable: every id of routix's command table in ascending order.
const std::vector<RtpCmd> &rtp_cmdtable();
const RtpCmd *rtp_cmdfind(int id);
// rtp_sethandler: wires (null: unwires) the handler of a table id; the one replaced, null for an
// id the table does not hold.
RtpHandler rtp_sethandler(int id, RtpHandler fn);
// rtp_refused: the nesting rule: 1 when id may not run at command depth depth.
int rtp_refused(int id, int depth);
// rtp_dispatch: runs command id; frompgm 1 for User Language and command strings. 0 done, 1
// the end command was accepted, -1 refused or no handler.
int rtp_dispatch(int id, int frompgm);
// rtp_endcmd: the end command (900, 9036): 1 end, 0 stay, -1 refused for programs.
int rtp_endcmd(int frompgm);
// rtp_aftercmd: the post-command update; 0, or -1 after "Zu wenig Speicherplatz!".
int rtp_aftercmd();
// rtp_drawnewnodes: draws the nodes new at the current level when the new-nodes mark is set.
void rtp_drawnewnodes();
// rtp_viewpopup: popup 99; the view command of the entry runs one level deeper.
int rtp_viewpopup();

// ---- Shell commands (rtp_cmds.cpp) ---------------------------------------------------------

int rtp_undocmd();          // 9003
int rtp_redocmd();          // 9004
int rtp_undopopupcmd();     // 0
int rtp_minconcmd();        // 801
int rtp_soldersidecmd();    // 113
int rtp_airlinecolorcmd();  // 115
int rtp_findpartcmd();      // 112
int rtp_preflayercmd();     // 107: the colour table "layer_s<n>" of a chosen signal layer
// rtp_redrawtop: the work area redrawn as after the zoom overview (101) at top level (the
// command depth one lower and the command id 101 for the redraw, both restored).
void rtp_redrawtop();
// rtp_askgrid: the grid choice of the grid popups 104 (inch) and 136 (mm), "Anderes &Grid"
// through the X/Y grid dialog 1014 titled title or, with queued answers, the two prompts; the
// layout display's led_askgrid over routix's profile (rtp_routix.cpp). 0, or -1 unchanged.
int rtp_askgrid(const char *title, double *gridx, double *gridy);
// rtp_asksiglayer: popup 106: a layer line of the setup gives its layer; "Andere Signal&lage"
// asks "Lage (1..100) ? " until a number 1..100 comes (an empty answer cancels). 0 with the
// signal layer index 0..99 in *layer, or -1.
int rtp_asksiglayer(int *layer);
// rtp_netvisibility: the net and pin visibility modes 0..15 (popup 109's entries 10..25; even
// modes make visible, odd invisible): 0 and 1 nets by name or pattern (rtp_asknet), 2 and 3
// every net, 4 and 5 only the nets or pins of the solder or component side parts visible, 6 and
// 7 the nets of picked parts, 8 and 9 the nets of picked pins, 10 and 11 by attribute, 12 and 13
// single pins, 14 and 15 every pin. 0, or -1 when cancelled, failed or outside 0..15.
int rtp_netvisibility(int mode);
// rtp_asknet: a net by name or pattern (name: a buffer of LED_SEL_NAMELEN + 1 bytes, or null)
// among all (list mode 0), the visible (1) or the invisible nets (2). Modes 1 and 2 without a
// net of their kind: error box "Keine sichtbaren Netze vorhanden!" / "Keine unsichtbaren Netze
// vorhanden!" and -1. Without a queued answer rtp_netdialog decides; else "Netzname oder
// Namensmuster ? " (with name) or "Netzname ? " reads at most 40 bytes, paging the net list
// of the mode while the answer is "?", "<" or "?text". The answer, lower-cased (with name) or
// normalised as a name: empty "Ungueltiger Name!" (with name) or "Ungueltiger Name '%s'!" and
// -1; "-" 1 (the remembered net forgotten, name emptied); a net 0 (*net, its name in name); any
// other text 2 with it in name, or without name "Netz '%s' nicht gefunden!" and -1. The cancel
// answer gives -1.
int rtp_asknet(char *name, int *net, int listmode);
// rtp_netdialog: the net dialog 1017 of list mode 0, 1 or 2 (the layout display's net dialog in
// routix's look: no pick, load or save buttons; hidden nets of mode 0 listed as "%s (Routing
// deaktiviert/Unroutes unsichtbar)"; the second list of modes 1 and 2 as wide as ar real 0 and
// in columns with ar integer 4). The field starts with *net's name, in mode 0 else with the
// remembered net (led_st().remembernet, forgotten by every load). "Keine Netzvorgabe" (mode 0)
// and "Beenden" (modes 1, 2) forget it, empty name and give 1; a resize shows it again; Cancel
// -1. OK: mode 0 "-" as "Keine Netzvorgabe", modes 1 and 2 an empty field -1; else the text is
// taken as rtp_asknet's answer; a net chosen in mode 0 is remembered. Results as rtp_asknet.
int rtp_netdialog(int listmode, char *name, int *net);

// ---- Display settings dialog (rtp_dispdlg.cpp) ---------------------------------------------

// rtp_displaydialog: 5000, "Anzeigeeinstellungen" (key 1000): grid and angle release, input and
// background grid with their coupling (the front end's grid items) and display switches,
// coordinate display unit (a change shows the dialog again in it), wide-trace display limit,
// airline colour, solder side view, colour storage. OK checks the grids ("Ungueltiges
// Eingaberaster!", "Ungueltiges Hintergrundraster!") and the limit ("Ungueltige
// Breitendarstellung!"), each an error box and the dialog again, then takes every value over
// (a changed view positions the scroll bars; colour storage switched on marks the colour table
// changed; the coupling applied), redraws as after 101 and shows "Parameter gesetzt.". Cancel
// and queued answers change nothing. 0, or -1 after "Zu wenig Speicherplatz!".
int rtp_displaydialog();

// ---- Settings dialog (rtp_setdlg.cpp) ------------------------------------------------------

// rtp_settingsdialog: 5001, "Parametereinstellungen" (key 1002): library name ("Default" the
// setup's library, "Keine" none, "Browse" the file dialog), airline function and area flags,
// the net visibility buttons (layouts only; "Netz" ends the dialog after its mode, the others
// show it again), the autosave interval. OK takes the values over ("Ungueltiges Autosave
// Intervall!" for a negative one keeps the dialog): the library (".ddb" added when it has no
// extension), a changed interval restarts the autosave clock, a changed airline function or
// area flags recompute every net's airlines; "Parameter gesetzt.". Cancel and queued answers
// change nothing. 0, or the visibility mode's result, or -1 after "Zu wenig Speicherplatz!".
int rtp_settingsdialog();
void rtp_cmdswire();

// ---- Element files (rtp_elem.cpp) ----------------------------------------------------------

// rtp_loadelem: mode 1 loads (file, name, cls) of the command line; mode 0 asks (popup 127).
int rtp_loadelem(const char *file, int fromcmdline, const char *name, int cls);
// rtp_saveelem: 0 saved; -1 failed, refused (read only) or no element (after the message).
int rtp_saveelem();
// rtp_closeelem: 0 closed, -2 stayed (A), -1 the save failed.
int rtp_closeelem();
// rtp_modswitch: switches to the module of target id; -1 when nothing was started.
int rtp_modswitch(int id, int flag);
// rtp_toshell: returns to the main shell; -1 when it could not be started.
int rtp_toshell();
// rtp_unsaved: 1 while the loaded element has unsaved changes.
int rtp_unsaved();
void rtp_elemwire();

// ---- Menus (rtp_menus.cpp) -----------------------------------------------------------------

// rtp_menubar: every menu of routix defined, the title shown, the pointer-move callback set.
// 0, or -1 when the window library refused a menu.
int rtp_menubar();
// rtp_menuclass: the class bits of 100..103 registered; the enabling for elemclass (-1 none).
unsigned rtp_menuclass(int elemclass);
struct VisMenuDef;
// rtp_menudefs: the menus in the order of definition; *count their number.
const VisMenuDef *rtp_menudefs(int *count);

// ---- Messages (rtp_msg.cpp) ----------------------------------------------------------------

enum RtpMsgId {
  RTP_M_BADCALL,     // "Ungueltiger Aufruf!\n"
  RTP_M_NOTIMPL,     // "Nicht implementiert!"
  RTP_M_NOTSAVED,    // "%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ?"
  RTP_M_HISTPROMPT,  // "In Meldungshistorie blaettern (%d/%d)"
  RTP_M_READONLY,    // "%s '%s' ist nur zum Lesen geoeffnet!"
  RTP_M_MODULE,      // "VUX/AR"
  RTP_M_SAVEWARN,    // "WARNUNG: %s '%s' in '%s' %s"
  RTP_M_SAVECHG,     // "wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?"
  RTP_M_SAVED,       // "%s '%s' in Datei '%s' gespeichert."
  RTP_M_LOADED,      // "%s '%s' Datei '%s' geladen."
  RTP_M_CORNER1,     // "Bitte erste Ecke platzieren!"
  RTP_M_CORNER2,     // "Bitte zweite Ecke platzieren!"
  RTP_M_WINCORNER,   // "Bitte Fensterecke platzieren!"
  RTP_M_BADWINDOW,   // "Ungueltiges Fenster!"
  RTP_M_NOUNDO,      // "Keine weiteren Undo-Aktionen verfuegbar!"
  RTP_M_NOREDO,      // "Keine weiteren Redo-Aktionen verfuegbar!"
  RTP_M_UNDONN,      // the four undo forms
  RTP_M_UNDON0,
  RTP_M_UNDO0N,
  RTP_M_UNDO00,
  RTP_M_REDONN,  // the four redo forms
  RTP_M_REDON0,
  RTP_M_REDO0N,
  RTP_M_REDO00,
  RTP_M_XINCH,        // "X : %10.4f\""
  RTP_M_YINCH,        // "Y : %10.4f\""
  RTP_M_XMM,          // "X : %10.4fmm"
  RTP_M_YMM,          // "Y : %10.4fmm"
  RTP_M_PARTNAME,     // "Bauteilname ? "
  RTP_M_MODFAIL,      // "Aufruf des Programmmoduls fehlgeschlagen!"
  RTP_M_SETTITLE,     // "Parametereinstellungen"
  RTP_M_PARAMSET,     // "Parameter gesetzt."
  RTP_M_BADAUTOSAVE,  // "Ungueltiges Autosave Intervall!"
  RTP_M_NEWLIB,       // "Neue Bibliothek ? "
  RTP_M_NETASK,       // "Netzname ? "
  RTP_M_NETROUTDIS,   // "%s (Routing deaktiviert/Unroutes unsichtbar)"
  RTP_M_COUNT
};
const char *rtp_msg(int id);
// rtp_loadmsgs: merges the message set "atrkmsg" into the slots; 0 or -1.
int rtp_loadmsgs();
