// routix's whole-board router runs and batch programs: the router control's commands
// (router/control rte_cmds.h), which routix runs over its own router start (rtp_loadrouter's
// differences, rte_startopts) and with its batch differences (rte_runopts: visibility list 0 of
// the netstat program, every net made visible with the two-step airline update).
#pragma once

// rtp_setallnets: every net visible (1) or invisible (0); rtp_setallpins: every pin, marking the
// element modified. Both with the two-step airline update; 0, or -1 after "Zu wenig
// Speicherplatz!".
int rtp_setallnets(int flag);
int rtp_setallpins(int flag);

// rtp_runsdefaults: routix's batch differences (rte_runopts).
void rtp_runsdefaults();
// rtp_runswire: wires 300..305, 750, 907, 908, 5003..5011 into the command table: 300 full router,
// 301/5007/5008 optimiser in mode 0, 2, 1, 302 loader, 303 batch list, 304 batch run, 305
// complete initial run, 5009/5010 rip-up router and its single pass, 5011 load and run a stored
// batch program, 907/908 load and save a control/strategy set; the router control's settings
// dialogs: 5003 options, 5004 control, 750 and 5005 strategy, 5006 batch program.
void rtp_runswire();
