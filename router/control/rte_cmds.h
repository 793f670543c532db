// Router control: the routing commands, the router menu and the batch programs, one piece of
// code for every program that routes a layout (the program's router start differences are
// rte_startopts, rte_ctl.h; its batch differences rte_runopts). Each routing command starts or
// reuses the engine's copy of the layout (rte_startcheck), runs one engine call, whose result
// the engine writes back through the editor's hooks, and ends with the display on again
// (rte_displayend), also after a failing engine call (the router error shown) or a failing
// router start (its own message shown), so that results drawn before the failure and a redraw
// left pending are shown. Every command that routes, loads or deletes refuses with
// led_msgbadlevel unless a layout is loaded. Each returns 0 (the message says what happened).
#pragma once

#include <string>

// rte_cmdfull: "Vollrouter gestartet!", the full router (r_route).
int rte_cmdfull();
// rte_cmdcomplete: "Initialrouter alle Durchgaenge gestartet!", the complete initial run.
int rte_cmdcomplete();
// rte_optimizecmd: "Optimierer gestartet!", the optimiser in mode 0 manufacturing, 1 compact,
// 2 spread.
int rte_optimizecmd(int mode);
// rte_ripupcmd: "Rip-Up Router gestartet!" and the rip-up loop, or with single "Single Pass
// Rip-Up Router gestartet!" and one rip-up pass.
int rte_ripupcmd(int single);
// rte_cmdnet: "Routingnetz selektieren!", a net picked ("Selektiertes Element ist keinem Netz
// zugeordnet!" for an element without net), the router start in load mode 1 and the net routed
// in the mode (r_netroute: 0 initial pass, 1 complete initial run, 2 full router, 3, 4, 5
// optimiser manufacturing, compact, spread, 6 one rip-up pass, 7 rip-up of the first open
// connection).
int rte_cmdnet(int mode);
// rte_cmdpart: "Einen Pin des zu routenden Bauteiles selektieren!", a pin picked; its part
// without a connected pin: "Bauteil '%s' besitzt keine Verbindung(en)!". Each net of the part's
// pins is routed once in pin order (mode as rte_cmdnet's) until the user aborts.
int rte_cmdpart(int mode);
// rte_routepartnets: routes each net of netlist part `part`'s pins once, in pin order, with
// r_netroute in the mode, until the user aborts. 0, or -1 after the router error.
int rte_routepartnets(int part, int mode);
// rte_netdelcmd: router data must be loaded ("Der Autorouter ist nicht aktiv!"); "Netz fuer das
// Loeschen unfixierter Leiterbahnen selektieren!", a net picked and its unfixed routes deleted.
int rte_netdelcmd();
// rte_cmdplaceroute: the work area cleared, the full automatic placement, the post-command
// update, then the full router in load mode 0.
int rte_cmdplaceroute();

// rte_routermenu: the router menu (183) until "%Fertig", a cancel, a main-menu command picked
// meanwhile or a choice made from a queued interaction (the queue is then emptied). After a
// routing entry the undo step is named after the entry. 0.
int rte_routermenu();

// rte_controldialog ("Router Kontrollparameter"), rte_strategydialog ("Router
// Strategieparameter"): the engine's control and strategy parameters, each integer field with
// the engine's range; OK and "Defaults Speichern" set them in the dialog's order (a refused
// value: the router error and -1), the latter then asks to store them as defaults
// ("iniedit:'trkctrlset'", "iniedit:'trkstratset'"); "Parameter gesetzt.". 0 after applying,
// the dialog's result on cancel, -1 after a failure. They never ask for a reload. Like every
// settings dialog here they end at once with -1 and no message while a queued answer waits (no
// dialog can be shown).
int rte_controldialog();
int rte_strategydialog();

// rte_optionsdialog ("Router Optionsparameter"): the layout's router settings (layer count
// and assignment, via count, resolution and grid, standard width and clearance with their
// "Max." buttons, pin-via distance, supply and fan-out lengths, border distance, via grid, half
// grid, routing grid mode, ongrid, pin corners, pin entry), lengths in mm or mil. OK refuses a
// grid below width plus clearance and a layout layer named twice (error boxes, shown again),
// else hands the values to the engine and the settings, asking for a reload where the loaded
// data depend on them; "Parameter gesetzt.". 0 after applying, the result on cancel, -1 after
// a failure.
int rte_optionsdialog();
// rte_stdwidthclear: the standard width and clearance of grid code (RTE_UNIT): 0 14/11; 1, 6
// 12/11; 2 9.6/8.6; 3, 7 8/7; 4, 8 6/5; 5, 9 4.8/3.8; another code half the grid each.
void rte_stdwidthclear(int code, double grid, double *width, double *clear);

// rte_askparamelem: an element of class cls chosen among the router parameter files (main and
// alternative) into name (41 bytes). 0, or -1 when cancelled (a pending full redraw done).
int rte_askparamelem(int cls, char *name);
// rte_batchdialog: the batch table edited in the dialog "Programm-Setup", one row per step
// (its type's items: channel width and vias, runs with "+" and "-", a set name with "Browse", a
// visibility name); OK and "S&tart" store the rows ("Batch-Programm gespeichert.", the latter
// then runs them), "&Laden" and "&Speichern" read and write a batch program of the router
// parameter files (the table stays as they left it when the dialog is then cancelled). 0, the
// dialog's result on cancel, -1 after a lack of memory.
int rte_batchdialog();

// The router settings dialogs the menu offers (entries 5, 6, 7, 10); a null one answers "Nicht
// implementiert!".
struct RteDialogs {
  int (*options)() = rte_optionsdialog;
  int (*control)() = rte_controldialog;
  int (*strategy)() = rte_strategydialog;
  int (*batch)() = rte_batchdialog;
};
RteDialogs &rte_dialogs();

// Where the program shows a router settings dialog: the window library's placement key (-1
// none) and the client size in columns and rows (0: the dialog's own size). Set once at the
// program's start (routix: 1005 options, 1006 control, 1007 strategy, 1004 batch).
struct RteDlgPlace {
  int key = -1;
  double width = 0, height = 0;
};
struct RteDlgPlaces {
  RteDlgPlace options, control, strategy, batch;
  // The items' arrangement: 0 lyt's (rows 1.1 to 1.2 apart), 1 the compact one that fits
  // routix's sizes (rows one unit apart, narrower fields).
  int arrangement = 0;
};
RteDlgPlaces &rte_dlgplaces();
// rte_dialask: vis_dialask of the modal item list with the place's key and size (width by
// height where the place gives none); vis_dialask's result.
int rte_dialask(const RteDlgPlace &place, const char *title, int unit, double scale, double width,
                double height);

// What the batch runner differs in between the programs (set once at the program's start).
struct RteRunOpts {
  int netstatlist = 3;  // visibility list of "netstat:sl<n>:..." (rte_netstatcmd)
  // Every net made visible (the step "all"), with the program's airline update; 0, or -1 (the
  // run ends). Null: the visibility flags are set alone.
  int (*allnets)(int flag) = nullptr;
};
RteRunOpts &rte_runopts();

// rte_batchrun: the abort request cleared, the batch table's steps run in order (empty ones
// skipped): each routing step its status message, the router start (load mode 1 only for
// "Einlesen", which is refused with "Aenderung jetzt nicht mehr moeglich!" while router data
// are loaded) and its engine call (optimiser steps argument 1 times, stopping on an abort);
// "Laden Steuerung/Strategie" reads the set (empty name "standard") from the router parameter
// file holding it (a failure is silent); "Laden Netzsichtbarkeiten" makes every net visible
// ("all" or empty) or runs "netstat:sl<n>:'<file>':'<name>'" silently (a file or name that
// cannot be quoted: "Ungueltiger Name '%s'!"). A failing step or an abort ends the run; the
// display end follows. 0, or -1 when the run ended early.
int rte_batchrun();
// rte_batchload: a batch program (class 303) chosen from the router parameter files, read and
// run (a read failure shows the database error). rte_batchrun's result, or -1 when cancelled
// or not readable.
int rte_batchload();
// rte_batchlist: the batch table edited in list menu 52: a step chosen, its type asked as a
// letter ("Neuer Pass (E/V/I/S/C/R/O/L/P/-) ? ") and its arguments; "-" empties the step.
int rte_batchlist();
// rte_batchsteptext: the list line of step n (0..15) of the batch table; "" outside.
std::string rte_batchsteptext(int n);
