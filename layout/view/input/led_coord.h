// Typed coordinate input of the layout editor: the coordinate dialog (cartesian and polar page,
// mm or mil), the relative and absolute jumps of the point input with their message-line form,
// and the User Language hooks of the coordinate and length questions.
//
// Units: internal units of 1/960 inch (37.795275590551185 per millimetre); User Language
// values are metres (LED_UNITS_PER_METRE units per metre). Angles are radians.
//
// Element limits: the workspace box of the editor state (wslx, wsly .. wsux, wsuy). Relative
// input accepts only points strictly inside it, absolute input points on it as well. A point
// outside asks "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?"; "yes" switches the
// dynamic element limits on (led_st().dynlimits), after which nothing is asked any more. A
// program whose profile refuses such points (LedProfile limitask 0) shows "Position ausserhalb
// der Elementgrenzen!" instead: in an error box from the dialog, which is then shown again, on
// the message line from the prompts, which then give -1.
//
// Program differences (LedProfile): the dialog keys (dlgcoord, dlgpolarrel, dlgpolarabs; the
// layout editor's are the LED_DLG_* below) and the dialog form of the jumps (coorddialog).
//
// Forms: the dialog form runs unless the window library refuses to clear the modal dialog list
// (vis_dialclr fails while a queued User Language answer waits); then the values are asked on
// the message line with led_askdist / led_askangle. The answer "@" to the X question chooses
// polar coordinates (radius and angle). The caller's modal dialog list is set aside meanwhile
// and restored afterwards.
#pragma once

// Flags of led_coorddialog.
constexpr int LED_CD_REL = 1;   // relative input (else absolute)
constexpr int LED_CD_LOOP = 2;  // the button "Schleife" is offered

// Dialog numbers under which the window library remembers the dialog placements (the layout
// editor's profile values).
constexpr int LED_DLG_COORD = 1021;     // cartesian page (unless the caller set another key)
constexpr int LED_DLG_POLARREL = 1022;  // polar page of the relative input
constexpr int LED_DLG_POLARABS = 1027;  // polar page of the absolute input

// led_coorddialog: the coordinate dialog "Sprung relativ" / "Sprung absolut". ref: the point the
// offsets start from (relative) or the initial field values, relative to the element origin
// (absolute). The point goes to *x, *y (either may be null). 0 a point, 1 a point and "Schleife"
// (flag LED_CD_LOOP), -1 cancelled or failed (lack of memory reported). The caller clears the
// modal dialog list before (vis_dialclr).
int led_coorddialog(double *x, double *y, double refx, double refy, int flags);

// led_coordabs / led_coordrel: the jumps of the point input. Absolute coordinates are taken
// relative to the element origin (the initial values are the offsets of (x, y) from it),
// relative ones relative to (x, y). loop: offer "Schleife" in the dialog. On success the current
// point (vis_pointer) and the crosshair are set to the new point, and the layout is redrawn when
// it lies outside the visible window. 0 point set and input finished, 1 point set and the input
// goes on, -1 cancelled (also "no" to the limits question of the message-line form).
int led_coordabs(double x, double y, int loop);
int led_coordrel(double x, double y, int loop);

// led_askcoord: User Language coordinate input (host hook of askcoord): mode 0 absolute, 1
// relative; *x, *y in metres (in: the reference point; out: the entered point). The result of
// led_coordabs / led_coordrel; the values stay unchanged unless it is 0 or 1.
int led_askcoord(double *x, double *y, int mode);

// led_askdistmetres: User Language length question (host hook of askdist): *value in metres in
// and out, the prompt (null: empty) and the led_askdist flags (0..15). The result of led_askdist;
// the value changes only when it is 0. The prompt is used as led_askdist's format only through
// led_promptformat.
int led_askdistmetres(double *value, const char *prompt, int flags);

// led_promptformat: a program's prompt made safe as a printf format for one argument: a real
// (strarg 0: one conversion of "feEgG") or a string (strarg 1: one "s"), with optional flags
// "-+ #0", a width and a precision of at most two digits each. The first such conversion stays;
// every other "%" is doubled so that it prints as itself ("%%" stays as it is). Output at most
// cap - 1 bytes (cut at a whole character sequence, never inside an escape); returns its length.
int led_promptformat(const char *prompt, int strarg, char *out, int cap);
