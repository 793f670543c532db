// Router control: the editor's router state, the end of router mode, the layout-load step of
// the router settings and the commands that load and save a control/strategy set.
#pragma once

#include "rte_param.h"
#include "rte_start.h"

// The editor's router state (process-global). Router mode is led_st().routermode: set by the
// router start, cleared when router mode ends.
struct RteCtlState {
  int started = 0;        // r_init succeeded; cleared when router mode ends
  int loaded = 0;         // the engine holds the layout (router mode)
  int reload = 0;         // a setting the loaded data depend on changed: transfer again
  int writing = 0;        // results are being written back (rte_drawbegin(1) .. rte_drawend)
  int stepopen = 0;       // the running command's write-back has opened its undo step
  char errname[41] = "";  // the object the router's error messages name
  int netfield = 0;       // length of the longest net name of the transfer (status line)
};
RteCtlState &rte_ctl();

// The editor's length unit in inch, as the router and the placer take it (1/960 inch).
inline constexpr double RTE_UNITINCH = 0.0010416666666666667;

// rte_initdefaults: the router control defaults of the editor start: settings start values,
// default layer table for 2 layers, empty batch table, router state cleared (router mode off).
void rte_initdefaults();

// rte_routererror: the engine's last error with the error object shown (led_routererror). 0.
int rte_routererror();

// rte_startcheck: makes the engine hold the loaded layout. Reuse: with the data loaded and no
// reload needed, the engine's pin/gate swaps are made permanent and every net with placed pins
// gets its routing exclusion renewed. Otherwise the layout is transferred afresh: the refusals
// (no layout, no netlist, no standard via, more than 8 net types, no board outline, unsuitable
// padstacks or parts, unplaced netlist parts or parts of another type not to be routed) end
// with their message and the engine ended; a shorted layout warns once. Load mode 0 hands over
// only fixed free routing (the router routes the rest anew), 1 all of it (then evaluated). On
// success the menu class is the router's (300) and router mode is on. 0, or -1 after a message.
// The program's differences (rte_startopts) apply.
int rte_startcheck(int loadmode);
// What a program's router start differs in (the defaults are the layout editor's).
struct RteStartOpts {
  int loadmode = 0;                   // 0 or 1 as rte_startcheck's
  int maxnettypes = RTE_MAXNETTYPES;  // more net types refuse the run
  int forcecommit = 0;                // 1: a new undo level is asked for before the commit
  int routermenu = 1;                 // 1: router menu class, search display, router mode on
};
// rte_startrouter: the router start with the given differences.
int rte_startrouter(const RteStartOpts &o);
// rte_startopts: the differences of the running program's router start, which every routing
// command, the batch runner and rte_startcheck use (its loadmode is ignored); set once at the
// program's start, the layout editor's by default.
RteStartOpts &rte_startopts();

// rte_routerstop: ends router mode. When the engine is started and its last error is not a lack
// of memory, r_term: its failure shows the router error and returns -1; success clears engine
// started, data loaded and the net field length. After a lack of memory the engine is left
// alone. Then router mode ends and the menu class goes back to the loaded element's. 0.
int rte_routerstop();
// rte_loadparams: after a layout was loaded: the default layer table for its layer count (top
// signal layer + 1 from a top layer code of 2, else the inner-layer limit; when 2..16), its
// class 301 element read (failure: database error message, -1) and handed to the engine
// (failure: router error message, -1). 0.
int rte_loadparams();

// rte_wireshellops: the router and placer operations of the shell (led_shellops: routerstop,
// loadrouterparams, saverouterparams, readctrlset, placerterm) bound to the router control.
void rte_wireshellops();

// rte_displayend: the common end of a routing command: the display on again; a pending redraw
// rebuilds the view and clears the message line.
void rte_displayend();
// rte_cmdload: "&Einlesen Bahnen": refused while router data are loaded ("Aenderung jetzt nicht
// mehr moeglich!"); else "Lader gestartet!", the router start in load mode 1 (every trace and
// via evaluated), the display on and a pending redraw done (the message line stays).
void rte_cmdload();
// rte_cmdleave: "Routermo&dus verlassen": ends router mode; "Der Autoroutermodus wurde
// verlassen." unless a queued interaction with a non-zero value waits (the router menu then
// shows it when it is left). 1 when the message was left for the menu, else 0.
int rte_cmdleave();

// rte_cmdloadset: asks for a control/strategy set ("standard" offered first) among the router
// parameter files and the layout's file and loads it: "Routerparameter '%s' geladen.".
void rte_cmdloadset();
// rte_cmdsaveset: asks for a name and a file and saves the current set there ("Routerparameter
// unter '%s' gespeichert."); "standard" into a router parameter file is refused with a box.
void rte_cmdsaveset();
