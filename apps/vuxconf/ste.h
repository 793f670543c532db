// Setup editor vuxconf: shows the settings of the setup file cfgbake.dat in one dialog, lets the
// user change them and stores them back as the five setup elements (cfb_setup.h); exports them
// as a SETUP definition text that cfgbake compiles. No window library: the dialog is a platform
// dialog (plq_dialog.h) run in the editor's own loop.
//
// Command line: vuxconf                        (program directory: the executable's; no shell
//                                                started at the end)
//               vuxconf *runvs* <program directory> [<project file>]
//                                              (the main shell is started at the end with the
//                                               program directory and the project file)
// Exit codes: 0; 255 for a wrong call ("Ungueltiger Aufruf!\n"); -1 (255) for a damaged message
// set or a setup file that cannot be located.
//
// Values (SteValues): the setup elements as the readers give them; names keep their stored 40
// bytes, a text the user edits in the dialog is cut to 18 bytes. The layout library is one value
// (laysetup tag 7, dgrsetup tag 13, packsetup tag 7), the default element too (laysetup tag 8,
// packsetup tag 8). Documentary and signal layers count from 0.
#pragma once

#include <cstdint>
#include <string>

#include "cfb_setup.h"

struct SteValues {
  CfbLaySetup lay;  // documentary layers, layer menus, layout library, element, units, undo
  CfbDgrSetup dgr;  // schematic library and undo steps (laylibrary follows lay.library)
  CfbFrmSetup frm;  // project root, menu mode, colours, screen scales
  CfbWinSetup win;  // fonts
};
extern SteValues ste_values;

inline constexpr int STE_EDITLEN = 18;   // bytes of a name the user edits
inline constexpr int STE_ROWS = 6;       // rows of the documentary layer table
inline constexpr int STE_MAXFIRST = 94;  // last first-row index of the table

// Dialog state (process-wide while the dialog runs).
struct SteDialog {
  int dlg;         // platform dialog number, 0 when none
  int first;       // documentary layer shown in the table's first row, 0..94
  int modified;    // the user changed something
  int done;        // the loop ends
  int discard;     // the values are not stored
  int thumb;       // scroll thumb position 0..1000
  int unanswered;  // the last dialog was cancelled because nobody could answer it (headless)
  // Test support: called on every pass of the dialog's and the message boxes' loops.
  void (*passhook)();
};
extern SteDialog ste_dlg;

// ste_text: the text of key in the message set "vuxstmsg" (built-in German text until
// ste_loadtexts merged the set); "" for an unknown key.
const char *ste_text(const char *key);
int ste_loadtexts();

// ste_defaults: the editor's defaults (documentary layers, menus, colours, scales from
// VUX_SCRXSCALE / VUX_SCRYSCALE when set and above 0).
void ste_defaults();

// Readers and writers of the elements. Readers: 0 also when file or element is missing, -1 for
// a malformed element (ddb_error). Writers: 0 or -1 (ddb_error).
int ste_readdgr(const char *file);
int ste_readlay(const char *file);
int ste_readfrm(const char *file);
int ste_readwin(const char *file);
int ste_writedgr(const char *file);
int ste_writelay(const char *file);
int ste_writepack(const char *file);
int ste_writefrm(const char *file);
int ste_writewin(const char *file);

// ste_setuptext: the values as a SETUP definition text.
std::string ste_setuptext();
// ste_writesetup: writes ste_setuptext into file; a failure shows "Dateianlage fehlgeschlagen!"
// (create) or "Dateizugriff fehlgeschlagen!" (write). 0 or -1.
int ste_writesetup(const char *file);

// ste_dialog: builds and runs the dialog. 0 when the values are to be stored, -1 when they are
// discarded (or the dialog cannot be made, or nobody can answer it: headless, where it writes
// "title (Abbrechen)" to standard error and sets ste_dlg.unanswered).
int ste_dialog();
// ste_builddialog: creates the dialog with every control, hidden and not yet filled; its number,
// or -1.
int ste_builddialog();
// The dialog's steps (the dialog must exist): fill every control from the values, show the
// six table rows from ste_dlg.first, read the controls into the values, refresh the derived
// controls, scroll the table (code PLQ_SB_*, thumb position 0..1000).
void ste_filldialog();
void ste_showrows();
void ste_readdialog();
void ste_refresh();
void ste_vscroll(int code, int pos);
// ste_dlgproc: the dialog procedure.
int ste_dlgproc(int dlg, unsigned msg, uint64_t wparam, int64_t lparam);

// ste_browse: file dialog with the prompt (a leading "!" asks for a file to write) on name (201
// bytes); library 1: ".ddb" files, the chosen file is checked as a design database and its
// extension cut; 0: ".def" files. 0 when a name was chosen, -1 when cancelled.
int ste_browse(const char *prompt, char *name, int library);
// ste_ddberror: shows the message of the current database error code.
void ste_ddberror();
// ste_msgbox: a box with empty caption and OK; ste_asksave: "Parameter speichern?" with Yes (1),
// No (0) and Cancel (-1).
void ste_msgbox(const char *text);
int ste_asksave();

// ste_run: the editor's work for argv[0..argc-1]; returns the exit code (1 when the setup file
// does not read or the dialog could not be answered). ste_main: ste_run, then
// ends the process with it.
int ste_run(int argc, char **argv);
[[noreturn]] void ste_main(int argc, char **argv);

// ste_reset: tests: values, dialog state and texts to their start.
void ste_reset();
