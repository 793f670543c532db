// routix's side of the router engine: the layout's transfer into the engine and the interactive
// router commands (route one net, route one part). The transfer, the commands and the hooks are
// the router control's (router/control) with routix's router start differences
// (rte_startopts): the undo step is always committed, at most 7 net types, no search display, no
// router menu class and no router mode.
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

// rtp_netroutecmd (400): a pin is picked; its net is routed in full. 0. Route one part (401) is
// the router control's rte_cmdpart in full-router mode.
int rtp_netroutecmd();

// rtp_routerdefaults: the router control's start values with routix's router start and batch
// differences, the editor's engine hooks (paths drawn as they arrive), the standard via lookup
// and the shell's router operations.
void rtp_routerdefaults();
// rtp_routerwire: wires the router commands into the command table.
void rtp_routerwire();
