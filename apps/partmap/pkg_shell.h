// The packager partmap's shell: start, menus, the commands of the main menu and the parameter
// menu, the automatic run of the run modes 1 to 4, the starts of the other modules, and the
// idle routine.
//
// Command line: partmap <token> <program directory> [<design file> [<layout or plan>]]
//   tokens (compared exactly): "*runpack*" interactive, "*runpacka*" package, wait for a key,
//   end; "*runpacks*" package, then the schematic editor with the first failed sheet (or the
//   plan of argument 4); "*runpackg*" package, then the layout editor; "*runpackc*" package,
//   then the IC design editor. ".ddb" is added to a design file name without extension.
// Exit codes: 0 at every end ("Programm&ende", the end of mode 1, 500 ms after a module start);
// 255 for a wrong call ("Ungueltiger Aufruf!\n" on standard output, before any window), a
// damaged message set or a failed window library.
//
// Menus (texts: pkg_text.h):
//   51  info list of three lines: "Packager %s     " (version), "Schaltplan -> Layout", empty
//   50  main menu: "&Start" 0, "Haupt&menu" 1, "S&chaltplan" 2, "&Layout" 3, "&IC-Design" 4
//       (only when the program directory holds ixm), "&Parameter" 5, "Programm&ende" 6; without
//       ixm the entries 4 and 5 report 5 and 6
//   52  the editors' list popup (led_menulist)
//   the parameter menu, a pull-down of "&Parameter" (selection menu of type 100 in the slot of
//       that entry): ids 100 .. 117
//   100 .. 106  choice lists (type 2) of the mode commands
#pragma once

#include "pkg_host.h"
#include "pkg_run.h"

enum {
  PKG_MENU_MAIN = 50,
  PKG_MENU_INFO = 51,
  PKG_LIST_ERRORS = 100,   // "&Standard", "&Fehlpins ignorieren"
  PKG_LIST_UPDATE = 101,   // "&Kein Update", "&Definitionsupdate"
  PKG_LIST_TESTPTS = 102,  // "&Alle Netze", "&Keine Single-Pin-Netze"
  PKG_LIST_BLOCKS = 103,   // "&Sub-Bloecke getrennt", "&Alle Bloecke gemeinsam"
  PKG_LIST_REPORT = 104,   // "Pins $net-Wechsel ignorieren", "Pins $net-Wechsel anzeigen"
  PKG_LIST_UNNAMED = 105,  // "@&Nummer", "_&Bauteilname_Pinname", "_&s_Bauteilname_Pinnname"
  PKG_LIST_CLEANUP = 106,  // "&Kein Cleanup", "&Definitionscleanup"
  PKG_CMD_CANCEL = 9000,   // a popup was cancelled
  PKG_CMD_AGAIN = 9001,    // repeat with nothing to repeat
  PKG_CMD_QUIT = 9036,
};

// Process-wide state of the shell (the names it shares with a run are in pkgrun).
struct PkgShell {
  int ixm = 0;      // the program directory holds the IC design editor
  int parmenu = 5;  // number and slot of the parameter menu (the entry of "&Parameter")
  int inmenu = 0;   // the menu loop waits for commands
  int autorun = 1;  // outcome of the automatic run: 0 done, -1 failed, 1 none
  // Tests and the test driver: called instead of ending the process (must not return), and the
  // host table the start installs instead of the window's (pkw_host).
  void (*exitfn)(int code) = nullptr;
  const PkgHost *host = nullptr;
};
extern PkgShell pkgsh;

// pkg_main: the program's main (vis_winmain). Returns 0 after starting the main shell (its end
// timer ends the process); every other end goes through pkg_exit.
int pkg_main(int argc, char **argv);
// pkg_start: pkg_main before the menu loop: arguments, texts, setup, window library, parameters,
// layout name, main window, run log, IC design. 0, or the process ends (255).
int pkg_start(int argc, char **argv);
// pkg_menuloop: defines the menus, runs the automatic run of modes 1 to 4, then serves the
// commands until "Haupt&menu" (returns) or an end.
void pkg_menuloop();
// pkg_menus: the menu definition (info list, main menu, list popup, parameter menu, choice
// lists), the main menu ended and shown. 0 or -1.
int pkg_menus();
// pkg_tomainshell: starts the main shell with the design file as typed and ends 500 ms later.
// 0, or -1 when it cannot be started (message shown; the menu loop goes on).
int pkg_tomainshell();
// pkg_command: runs command id of the menu loop (translated ids). 1 when it returns to the main
// shell, else 0.
int pkg_command(int id);
// pkg_choice: asks choice list list with current preselected until the choice is confirmed: the
// chosen entry, current when nothing was chosen, 9001 for a repeat.
int pkg_choice(int current, int list);
// Module starts: build the command line (token, "%pdir%", the design file with ".ddb", then the
// module's names), start it and end 500 ms later. 0 after the start, -1 when the program cannot
// be started ("Programm '%s' kann nicht gestartet werden!"; the shell goes on).
int pkg_startdgr();
int pkg_startlyt();
int pkg_startixm();
// pkg_waitevent: the idle routine: window messages, a pending size or paint change (the frame
// laid out again), scroll bar moves of the text window, the close request (ended after the
// quit confirmation).
int pkg_waitevent();
// pkg_exit: closes the run log and the window library's drawing, ends with code.
[[noreturn]] void pkg_exit(int code);

// pkg_shellreset: tests: the shell's state, the run's state and the parameters at their start.
void pkg_shellreset();
