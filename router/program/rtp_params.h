// routix's single-value router parameter commands of the router options, control and strategy
// menus: the integer prompts of engine parameters (rtp_askintpar), the popup commands of one
// engine parameter (popups 202 to 218), the signal layer count (popup 200) and the distance
// prompts. Values that the layout keeps go to the router control's settings (rte_lp()); those
// that the loaded router data depend on set the reload mark (rtp_paramchanged).
#pragma once

// rtp_askintpar: asks engine integer parameter n with "%s : %d (%d..%d) ? " (label, current
// value, minimum, maximum) and sets it; parameter 2 also in the settings. An empty answer or a
// cancel changes nothing; an answer that is no number of at most four digits or lies outside
// the range gives "Ungueltiger numerischer Wert!". 0, or -1 after a message.
int rtp_askintpar(int n, const char *label);
// rtp_popupparcmd: the popup command of command id (505, 507..510, 515, 601, 602, 606..611,
// 700, 714): the engine's current value preselected, the choice set (reload mark first for the
// commands that set it; the half grid passes choice + 1; on-grid also parameter 24). 0, or -1
// when the id has no popup parameter or after the router error message.
int rtp_popupparcmd(int id);
// rtp_layercountcmd (500): popup 200; the chosen count 2..16 makes the default layer table.
int rtp_layercountcmd();
// rtp_distcmd: the distance prompt of command id 511..514 (pin-via distance only in a gridless
// routing grid mode); the value stored, reload mark set, handed to the engine. 0 or -1.
int rtp_distcmd(int id);
// rtp_paramswire: wires the commands above into the command table.
void rtp_paramswire();
