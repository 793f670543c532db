// routix's side of the router engine: the layout's transfer into the engine, the hooks through
// which the engine reports results, and the interactive router commands (route one net, route
// one part). The transfer and the hooks are the router control's (router/control) with routix's
// differences: the undo step is always committed, at most 7 net types, no search display, no
// router menu class and no router mode; reported paths are drawn as they arrive.
#pragma once

// The most net types a routix run takes.
inline constexpr int RTP_MAXNETTYPES = 7;

// rtp_paramchanged: the router reload mark (the router control's rte_ctl().reload): the layout or
// the router parameters changed since the last transfer.
int &rtp_paramchanged();

// rtp_loadrouter: makes the engine hold the loaded layout. With the layout loaded and no reload
// mark the engine is reused (swaps made permanent, routing-disabled flags renewed); otherwise
// the engine is stopped, the checks run (each refusal with its one message and the engine
// stopped) and the layout is transferred; evaluate 1 evaluates the existing routing against the
// connections. 0, or -1 after a refusal or failure (message shown).
int rtp_loadrouter(int evaluate);

// rtp_routepathend: the engine's path end: the path drawn while results are drawn (a one-point
// path without layer as a cross), else a redraw marked pending; while results are written (the
// engine's write-back frame) a path with a layer and two points or more becomes a trace. 0, or
// -1 after "Zu wenig Speicherplatz!".
int rtp_routepathend();

// rtp_netroutecmd (400), rtp_partroutecmd (401): a pin is picked; its net, or each net of its
// part once, is routed in full. 0.
int rtp_netroutecmd();
int rtp_partroutecmd();

// rtp_routerdefaults: the router control's start values, the engine hooks with routix's path
// end, the standard via lookup and the shell's router operations.
void rtp_routerdefaults();
// rtp_routerwire: wires the router commands into the command table.
void rtp_routerwire();
