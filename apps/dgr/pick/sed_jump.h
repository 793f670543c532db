// Point inputs with a popup, the coordinate jumps and the User Language point hooks of the
// schematic editor.
//
// Jumps: "Sprung absolut" to a point given relative to the element origin, "Sprung relativ" to a
// point given relative to a reference point, cartesian or polar. They ask in the window
// programs' coordinate dialog (led_coordform: lengths in the display unit, integer parameter 18,
// the editor's texts and dialog numbers 1017, 1018 and 1022; "Pick Mitte" takes the absolute
// centre from a point), or, when the window library cannot
// open a dialog (a queued answer waits), on the message line through the length and angle
// prompts (mm, or inch with a trailing double quote; "@" to the X prompt for polar input). A point
// outside the element boundary while dynamic boundaries are off is asked about
// ("Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?"): absolute jumps count only points
// beyond it, relative ones also points on it. Coordinates in internal units; User Language in
// metres.
#pragma once

// sed_jumpabs, sed_jumprel: 0 with the cursor point set, 1 set and a further jump asked for
// ("Schleife", offered in the dialog when loop is not 0), -1 cancelled (cursor point unchanged).
// (x, y): the reference point of the relative jump; the absolute dialog starts with its offsets
// from the origin.
int sed_jumpabs(double x, double y, int loop);
int sed_jumprel(double x, double y, int loop);

// sed_askcoord: the askcoord hook: (x, y) in metres in and out, the absolute or relative jump
// from that point; the jump's result.
int sed_askcoord(double *x, double *y, int absolute);
// sed_getpoint: one point with the band of kind (an object index or a band code) from (ax, ay);
// its popup (101, or 131 for a polygon object: turns and mirror of the polygon's points) offers
// the jumps from (jx, jy) and the origin. 0 with the cursor point, -1 cancelled.
int sed_getpoint(int kind, double jx, double jy, double ax, double ay);
// sed_getsegpos: a position on the straight segment from (sx, sy) to (ex, ey) with a
// perpendicular band and popup 101 (jumps from the start): 0 with the fraction 0..1 of the
// point's projection along the segment, asked again while it falls outside; -1 cancelled or a
// segment of length at most 1e-20.
int sed_getsegpos(double sx, double sy, double ex, double ey, double *frac);
// sed_ulinpoint: the vux_inpoint hook: metres; types 1..13 choose the band (9 and 10 the
// internal point list as an open line or a closed polygon, at least two points), 14 a plain
// point. 0 with the point, -1 cancelled or refused.
int sed_ulinpoint(double x, double y, double *ox, double *oy, int type);
// sed_ulinpointmenu: the vux_inpointmenu hook (types 1..13): a right click calls fn with the
// cursor (metres, may be moved): 0 take it and end, 1 or 9001 take it and go on, 2 take it,
// rebuild the polygon and go on, -1 or 9000 cancel, others go on.
typedef int (*SedInpointFn)(double *x, double *y, void *ctx);
int sed_ulinpointmenu(double x, double y, double *ox, double *oy, int type, SedInpointFn fn,
                      void *ctx);
