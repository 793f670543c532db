// Element files of lyt and what follows every command: close of the loaded element, the
// post-command update with its two redraw passes, the undo and redo commands, the switch to
// the other program modules, dropped design files and the save after a memory access fault.
// Load, new element and save are declared with the shell's forms in lyt_cmd.h.
//
// Results follow the shell: 0 done (or nothing to do, or a dialog was cancelled), -1 failed or
// refused, unless a function says otherwise. All texts are bounded (LYT_FMSGMAX bytes).
#pragma once

#include <string>

#include "led_shellcmd.h"
#include "led_shellloop.h"

// ---- Messages of the element files, the update, undo and the module switch -------------------

enum LytFilesMsgId {
  LYT_F_EXISTS,     // "%s '%s' in Datei '%s' existiert bereits!"
  LYT_F_ASKWIDTH,   // "Elementbreite (mm/\") ? "
  LYT_F_ASKHEIGHT,  // "Elementhoehe (mm/\") ? "
  LYT_F_SIZETITLE,  // "Elementgroesse"
  LYT_F_SIZEX,      // "X :"
  LYT_F_SIZEY,      // "Y :"
  LYT_F_ORIGIN,     // "Nullpunkt :"
  LYT_F_LOWLEFT,    // "links unten"
  LYT_F_CENTRE,     // "mittig"
  LYT_F_BADSIZE,    // "Ungueltige Elementgroesse angegeben!"
  LYT_F_UNITS,      // "Einheiten :"
  LYT_F_MM,         // "mm"
  LYT_F_MIL,        // "mil"
  LYT_F_DRCOFF,     // "WARNUNG: DRC wurde deaktiviert!"
  LYT_F_SAVED,      // "%s '%s' in Datei '%s' gespeichert."
  LYT_F_ROUTEREND,  // "Die Aenderung hat den Autoroutermodus beendet!"
  LYT_F_PCONN,      // "Connectivity ..."
  LYT_F_PMINCON,    // "Mincon ..."
  LYT_F_PDRC,       // "DRC ..."
  LYT_F_NOUNDO,     // "Keine weiteren Undo-Aktionen verfuegbar!"
  LYT_F_NOREDO,     // "Keine weiteren Redo-Aktionen verfuegbar!"
  LYT_F_UNDONN,     // "Undo %s ausgefuehrt (%d/%d). Naechstes Undo: %s"
  LYT_F_UNDON,      // "Undo %s ausgefuehrt (%d/%d)."
  LYT_F_UNDOXN,     // "Undo ausgefuehrt (%d/%d). Naechstes Undo: %s"
  LYT_F_UNDOX,      // "Undo ausgefuehrt (%d/%d)."
  LYT_F_REDONN,     // "Redo %s ausgefuehrt (%d/%d). Naechstes Redo: %s"
  LYT_F_REDON,      // "Redo %s ausgefuehrt (%d/%d)."
  LYT_F_REDOXN,     // "Redo ausgefuehrt (%d/%d). Naechstes Redo: %s"
  LYT_F_REDOX,      // "Redo ausgefuehrt (%d/%d)."
  LYT_F_COUNT
};
constexpr int LYT_FMSGMAX = 600;  // bytes of one formatted message
// lyt_fmsg: the text of a slot (a printf format where it has conversions).
const char *lyt_fmsg(int id);

// ---- Element files (lyt_elem.cpp) ------------------------------------------------------------

// Default sizes of new elements (internal units) and their origin: 100 mm layout and 10 mm
// part from the lower left corner; 1 mm padstack and pad centred.
double lyt_newsize(int cls);
int lyt_neworigin(int cls);  // 0 lower left, 1 centre

// led_closeelem: closes the loaded element after the save question (command 9005, also used
// by a failed new element and a dropped file). 0 closed; the question's answer minus one (-2)
// when the user answered A; -1 when the asked save failed.
int led_closeelem();
// lyt_unsaved: 1 when an element is loaded and has changes that are not saved: changed settings
// (the editor's modified flag) or changed items (the data model's modified flag, set by the
// post-command update's connectivity run after every change of items), else 0.
int lyt_unsaved();
// lyt_clearunsaved: clears both modified flags (the element is given up without saving).
void lyt_clearunsaved();
// lyt_askmodsave: the save question "... nicht gesichert! Speichern nach ... (J/N/A) ?" for a
// modified element: 0 go on (saved, N, or not modified), 1 stay (A), -1 the save failed.
int lyt_askmodsave();
// lyt_cmdsaveas: command 202: save under a name asked for (led_saveelem(1)).
int lyt_cmdsaveas();

// ---- Post-command update (lyt_postcmd.cpp) ----------------------------------------------------

// The update's counters for the status panel and tests: connectivity runs, airline and check
// runs (only after a change), and the last error count shown.
struct LytUpdateStats {
  int connect = 0;   // connectivity generations
  int mincon = 0;    // airline recomputations
  int drc = 0;       // online check runs
  int errcount = 0;  // last "Fehler : %d" value
  int redraws = 0;   // full redraws for a redraw request
};
LytUpdateStats &lyt_updstats();
// Progress display of the update's steps ("Connectivity ...", "Mincon ...", "DRC ..."): off
// by default.
int &lyt_updprogress();
// led_drawnew: redraw pass 1: the items the last step created, when the data model flagged
// items that became visible.
void led_drawnew();
// led_drawdrcchanged: redraw pass 2: the visible items whose error state differs from the
// one kept before the check; the kept state becomes the current one. The number redrawn.
int led_drawdrcchanged();
// lyt_endroutermode: ends a running router mode after a change: status message when router
// messages go to the message line (bit 3 of the router message mode), else a warning box.
// 0 (also when no router mode runs).
int lyt_endroutermode();

// ---- Undo and redo (lyt_undocmd.cpp) ----------------------------------------------------------

// The undo levels as the commands count them: d steps can be undone, n is the highest level
// redo reaches (0 <= d <= n <= undo depth). A load, a new element and a close start at 0/0; a
// post-command update that found a change outside undo and redo adds a step (n = d).
struct LytUndoCount {
  int d = 0, n = 0;
  int stepping = 0;  // an undo or redo runs: its update adds no step
  int skipone = 0;   // the next change is the new element's first generation: no step
};
LytUndoCount &lyt_undocount();

int led_cmdundo();   // 9003
int led_cmdredo();   // 9004
int led_undomenu();  // 0: the Undo/Redo popup 122, again until "%&Ende" or cancel

// ---- Module switch, drops, crash save (lyt_switch.cpp) ----------------------------------------

// One row of the module table (the front end's).
using LytModule = LedModule;
// lyt_findmodule: the module of a command id (9006..9009, 9012..9014, 9020; 903, 904 and
// 5001..5004 map to theirs), or null.
const LytModule *lyt_findmodule(int id);
// lyt_moduleargs: the argument list after the module word: start token, "%pdir%", then the
// string parameters 11..13 up to the first empty one, or the design file (and, for a layout
// and a module that takes it, the element name). At most 5 entries.
int lyt_moduleargs(const LytModule &m, std::string *args);
// led_startmodule: starts the module of id and ends the editor; returns (-1) only when nothing
// was started. The string parameters 11..13 are emptied in every case.
int led_startmodule(int id, int);
// led_mainmenu: back to the main shell (ids 901, 9021); returns only when it did not go.
int led_mainmenu();
// led_ondropfile: a design file dropped on the main window. 0 opened, -1 ignored or stopped.
int led_ondropfile(const char *path);
// The crash frame is the front end's (led_oncrash, led_shellcmd.h); lyt_crashhooks registers
// lyt's hooks: the question names the backup file, the running edit is cancelled, the element is
// written there (never over the design file).
void lyt_crashhooks();
// lyt_installcrash: lyt's hooks and led_oncrash for SIGSEGV and SIGBUS.
void lyt_installcrash();
// lyt_crashsave: the crash handler's work without the exit (led_crashsave with lyt's hooks): 1
// the backup was written, 0 not modified or answered N, -1 the write failed.
int lyt_crashsave();
// Drop in progress: set while a dropped file is opened.
int &lyt_dropping();

// ---- Wiring ----------------------------------------------------------------------------------

// lyt_fileswire: the handlers of these commands in the command table (0, 202, 901, 903, 904,
// 5001..5004, 9003..9009, 9012..9014, 9020, 9021) and the shell services (post-command update).
void lyt_fileswire();
