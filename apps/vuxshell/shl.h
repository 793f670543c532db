// Main shell vuxshell: the window with the menu of the modules present. It starts the module the
// user picks with that module's start token, the program directory and the project file it was
// given itself, and ends 500 ms later (the end timer of the module start).
//
// Command line: vuxshell *runsh* <program directory> [<project file>]
// Exit codes: 0 at the end (after a start, the end command or a closed window); 255 for a wrong
// call ("Ungueltiger Aufruf!\n" on standard output), a damaged message set or a failing window
// library start.
//
// Command ids of the loop: 0 .. count - 1 start module row i; count ("Programm&ende") and 9036
// end, and so does a negative id (no main menu to wait on); 9000 (cancelled popup) is ignored;
// any other id answers "Nicht implementiert!".
#pragma once

inline constexpr int SHL_MAXMODULES = 10;
inline constexpr int SHL_NAMELEN = 40;   // menu text, program word, start token: bytes
inline constexpr int SHL_PATHLEN = 200;  // program directory, project file: bytes
inline constexpr int SHL_MENUTITLE = 51, SHL_MENUMODULES = 50;

// One row of the module list.
struct ShlModule {
  char menutext[SHL_NAMELEN + 1];
  char word[SHL_NAMELEN + 1];  // base name of the program file in the program directory
  char token[SHL_NAMELEN + 1];
};

// Process-wide state of the shell.
struct ShlState {
  ShlModule modules[SHL_MAXMODULES];
  int count;
  char progdir[SHL_PATHLEN + 1];   // argument 2 as given (after normalisation)
  char projfile[SHL_PATHLEN + 1];  // argument 3, or empty
  // Test support: called instead of ending the process (must not return to the caller's path;
  // a test throws from it). Null: utl_exit.
  void (*exitfn)(int code);
};
extern ShlState shl;

// The shell's texts ("shellmsg").
enum ShlText {
  SHL_MODULEID,    // "VUX/SHELL"
  SHL_INVCALL,     // "Ungueltiger Aufruf!\n"
  SHL_MAINEND,     // "Programm&ende"
  SHL_MAINHEAD,    // "Hauptmenue": heading line of the title menu
  SHL_MAINPROD,    // "Plenorix %s " (version text)
  SHL_MAINNOTICE,  // "Copyright (C) %s Wendmar. Alle Rechte vorbehalten." (build year)
  SHL_MODDGR,
  SHL_MODLYT,
  SHL_MODPACK,
  SHL_MODCV,
  SHL_MODIXM,
  SHL_MODSIM,
  SHL_MODSETUP,
  SHL_NOSTART,  // "Programm '%s' kann nicht gestartet werden!" (program path)
  SHL_NOTIMPL,  // "Nicht implementiert!"
  SHL_TEXTCOUNT
};
const char *shl_text(int index);
// shl_loadtexts: the built-in texts, then the message set "shellmsg". 0, or -1 (damaged set).
int shl_loadtexts();

// shl_main: the program's main (vis_winmain): shl_start, the command loop, the end with 0.
// Never returns.
int shl_main(int argc, char **argv);
// shl_start: everything before the command loop: arguments (a wrong call ends with 255), texts,
// window library, main window, emblem, module list. Returns 0 (or ends the process).
int shl_start(int argc, char **argv);
// shl_waitevent: the idle routine: waits for a message, redraws after a size change or paint
// request, ends with 0 on the main window's close request. Returns 0.
int shl_waitevent();

// shl_modulelist: fills the module list from the programs present in the program directory.
void shl_modulelist();
// shl_addmodule: appends a row (texts cut to 40 bytes); nothing when 10 rows exist.
void shl_addmodule(const char *menutext, const char *word, const char *token);
// shl_exists: 1 when the program directory (utl_progdir, which always ends in "/") holds a
// readable file named word, else 0.
int shl_exists(const char *word);
// shl_menus: the title menu (51) and the module menu (50), then the main menu. 0 or -1.
int shl_menus();
// shl_drawlogo: sets the view and draws the emblem into the work area.
void shl_drawlogo();
// shl_redraw: lays the frame out again and draws the emblem.
void shl_redraw();
// shl_menuloop: the command loop; returns when the user ends the program.
void shl_menuloop();
// shl_command: runs command id of the loop: 1 when it ends the loop, else 0.
int shl_command(int id);
// shl_startmodule: starts module row. 0 after a start (the end timer runs), -1 when the program
// could not be started (message shown, the shell goes on).
int shl_startmodule(int row);

// shl_reset: tests: empty state, built-in texts.
void shl_reset();
