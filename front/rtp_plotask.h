// The control plot prompts that the schematic editor's plot menu and the CAM processor share:
// the pen width and the plotter speed. Units: lengths in internal units of 1/960 inch; speeds in
// cm/s, -1 the plotter's maximum.
#pragma once

constexpr double RTP_PENMIN = 0.37795275590551186;  // 0.01 mm
constexpr double RTP_PENMAX = 377.9527559055118;    // 10 mm

// rtp_askpenwidth: "Plotter Stiftbreite (%smm) ? " with the current width; an answer outside
// 0.01 .. 10 mm shows "Ungueltiger numerischer Wert!". 0 stored, -1 cancelled or refused.
int rtp_askpenwidth(double *width);
// rtp_askplotspeed: "Plotter Geschwindigkeit (cm/s,S) ? " while the speed is the maximum (below
// 0), else "Plotter Geschwindigkeit (%4.1fcm/s,S) ? "; "S" (either case) stores -1, a number
// 0 .. 99 itself; anything else, an empty or a cancelled answer shows "Ungueltiger numerischer
// Wert!". 0 stored, -1 else.
int rtp_askplotspeed(double *speed);
// rtp_parsereal: a whole real number (trailing blanks allowed); false for anything else.
bool rtp_parsereal(const char *s, double *v);
