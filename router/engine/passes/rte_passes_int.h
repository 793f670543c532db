// Router engine, passes/: private declarations of the routing passes and the run calls. The common
// types, the engine state and the frame: rte_int.h.
#pragma once

// ---- Passes (passes/) ----

// rte_conopen: 1 for an open connection of a net not excluded (of the net when net >= 0);
// rte_openleft: their number.
int rte_conopen(int c, int net);

int rte_openleft(int net);

// rte_passchannel: the channel width of pass 0..2 of the complete initial run.
int rte_passchannel(int pass);

// rte_passredraw: the write-back between passes when parameter 20 is set.
void rte_passredraw();

// rte_initpass: one initial pass over the open connections (net -1: all nets).
void rte_initpass(int net, int channel, int maxvias);

// rte_initall: the complete initial run (three passes with growing channel and via limit, then
// one without channel).
void rte_initall(int net);

// rte_delnetpaths: deletes every route of the net.
void rte_delnetpaths(int net);

// rte_ripupcon: the rip-up routing of one connection with the limits (rip-up level, depth,
// tries), depth first; the best state met is kept. 1 when something was tried.
int rte_ripupcon(int conn, int maxvias, int level, int maxdepth, int maxtries, int second, int all);

// rte_ripuppass: one rip-up pass over the open connections (of the net when net >= 0; only the
// first one unless all); saves the state. 1 when it routed more or was the run's first.
int rte_ripuppass(int net, int maxvias, int level, int depth, int tries, int second, int all);

// rte_ripup: the rip-up loop: mode 0 normal (limits raised once near completion with parameter
// 42), 1 single pass, 2 the first open connection only.
void rte_ripup(int net, int mode);

// rte_ripupraises: whether the rip-up loop in the mode raises its limits (parameter 42 set,
// mode 0, more than 99.5 % of the connections routed, not raised before in the call).
int rte_ripupraises(int mode, int routed, int total, int raised);

// rte_fullroute: the complete initial run, the rip-up loop, parameter 0 optimiser passes (with
// parameter 41 the via cost at least 20 for them, restored when the call leaves, also through
// the recovery point) and a final initial pass.
void rte_fullroute(int net);

// rte_smdvias: the SMD via pass: the open connections of supply-plane nets (through fan-out
// options, then routed without vias), the pins fanned out.
void rte_smdvias(int channel);

// rte_optcon: optimises one connection (mode 0..2, fatal 1138 otherwise): its route deleted,
// the net route and the net's open connections routed again; a worse result (fewer routed, or
// as many with more vias) goes back to the saved state. 1 when the result is better.
int rte_optcon(int conn, int maxvias, int mode);

// rte_optimize: the optimiser (net -1: all nets; mode 0..2, fatal 1137; 1167 for parameter 1
// outside 0..2 in mode 0): the pre-pass of rte_optcon calls (parameter 17, in mode 0 18), the
// main pass over the multi-connection nets (or the net), the final sweeps over all.
void rte_optimize(int net, int maxvias, int mode);

// rte_netfanouts: with parameter 34 every pin of the net fanned out directly.
void rte_netfanouts(int net);

// rte_evalpaths: the evaluation pass: the open connections of nets holding stored grid paths or
// vias routed inside their corridor (two sweeps with widths 1 and 2, or one with width 0 when
// parameter 24 is set; parameter 23 at 2 in the gridless modes for the pass).
void rte_evalpaths(int maxvias);

// rte_gridpathsfree: releases the stored grid paths and grid vias.
void rte_gridpathsfree();
