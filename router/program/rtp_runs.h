// routix's whole-board router runs: the full router, the complete initial run, the optimiser,
// the rip-up router and the loader of the router menu, and the batch programs: the batch list
// (text-mode editor of the batch table), the batch runner and the load and run of a stored
// batch program. Every run transfers the layout first (rtp_loadrouter) and ends with the
// display end of the router control (display on, a pending redraw done once).
#pragma once

#include <string>

// rtp_fullroutecmd (300): "Vollrouter gestartet!", transfer without evaluation, r_route.
int rtp_fullroutecmd();
// rtp_crouteincmd (305): "Initialrouter alle Durchgaenge gestartet!", r_croute.
int rtp_crouteincmd();
// rtp_optimizecmd (301 mode 0, 5007 mode 2, 5008 mode 1): "Optimierer gestartet!", r_optimize.
int rtp_optimizecmd(int mode);
// rtp_ripupcmd (5009 single 0, 5010 single 1): the rip-up router or its single-pass run.
int rtp_ripupcmd(int single);
// rtp_loadercmd (302): refused with "Aenderung jetzt nicht mehr moeglich!" while the engine
// holds the layout; else "Lader gestartet!" and the transfer with evaluation.
int rtp_loadercmd();

// rtp_batchrun (304): runs the batch table (rte_batch()) step by step: a layout must be loaded;
// each routing step shows its status message, transfers the layout (evaluation only for
// "Einlesen") and runs its engine call; "Laden Steuerung/Strategie" reads the named set from the
// router parameter file holding it; "Laden Netzsichtbarkeiten" makes every net visible ("all")
// or runs the command string "netstat:sl0:'<file>':'<name>'". A failure or a confirmed abort
// ends the run; the display end follows. 0, or -1 when the run ended early.
int rtp_batchrun();
// rtp_batchlist (303): the batch table in list popup 52 ("%2d : %s" lines, then "Keine
// &Aenderung"); a chosen step takes a letter of "Neuer Pass (E/V/I/S/C/R/O/L/P/-) ? " and its
// arguments (numbers 0..999) or set name. 0.
int rtp_batchlist();
// rtp_batchload (5011): a stored batch program (class 303 of the router parameter files) is
// chosen, read and run. 0, or -1 when cancelled or not readable (database error shown).
int rtp_batchload();

// rtp_batchsteptext: the list line of step n (0..15) of the batch table.
std::string rtp_batchsteptext(int n);

// rtp_setallnets: every net visible (1) or invisible (0); rtp_setallpins: every pin, marking the
// element modified. Both with the two-step airline update; 0, or -1 after "Zu wenig
// Speicherplatz!".
int rtp_setallnets(int flag);
int rtp_setallpins(int flag);

// rtp_runswire: wires 300..305, 907, 908, 5007..5011 into the command table.
void rtp_runswire();
