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
// layout editor's are the LED_DLG_* below) and the dialog form of the jumps (coorddialog). The
// dialog itself (led_coordform) is the one of every window program: its keys, texts, unit form,
// limits and point routines are its arguments.
//
// Forms: the dialog form runs unless the window library refuses to clear the modal dialog list
// (vis_dialclr fails while a queued User Language answer waits); then the values are asked on
// the message line with led_askdist / led_askangle. The answer "@" to the X question chooses
// polar coordinates (radius and angle). The caller's modal dialog list is set aside meanwhile
// and restored afterwards.
#pragma once

// Flags of led_coorddialog and led_coordform.
constexpr int LED_CD_REL = 1;   // relative input (else absolute)
constexpr int LED_CD_LOOP = 2;  // the button "Schleife" is offered

// Dialog numbers under which the window library remembers the dialog placements (the layout
// editor's profile values).
constexpr int LED_DLG_COORD = 1021;     // cartesian page (unless the caller set another key)
constexpr int LED_DLG_POLARREL = 1022;  // polar page of the relative input
constexpr int LED_DLG_POLARABS = 1027;  // polar page of the absolute input

// Texts of the coordinate dialog, taken from the calling program's message set.
enum LedCoordText : int {
  LED_CDT_TITLEREL,  // "Sprung relativ"
  LED_CDT_TITLEABS,  // "Sprung absolut"
  LED_CDT_XREL,      // "X-Offset :"
  LED_CDT_YREL,      // "Y-Offset :"
  LED_CDT_XABS,      // "X :"
  LED_CDT_YABS,      // "Y :"
  LED_CDT_POLAR,     // "Polarkoordinaten"
  LED_CDT_LOOP,      // "Schleife"
  LED_CDT_RADIUS,    // "Radius :"
  LED_CDT_ANGLE,     // "Winkel :"
  LED_CDT_XCENTRE,   // "X-Mitte :"
  LED_CDT_YCENTRE,   // "Y-Mitte :"
  LED_CDT_PICK,      // "Pick Mitte"
  LED_CDT_PICKASK,   // "Mittelpunkt fuer Polarkoordinaten selektieren!"
  LED_CDT_OUTSIDE,   // "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?"
  LED_CDT_COUNT
};

// How a point outside the element limits is met (while the dynamic limits, led_st().dynlimits,
// are off): the question LED_CDT_OUTSIDE ("yes" switches the dynamic limits on and takes the
// point, "no" shows the page again), the error box "Position ausserhalb der Elementgrenzen!" and
// the page again, or no check at all.
constexpr int LED_CL_ASK = 0, LED_CL_REFUSE = 1, LED_CL_NONE = 2;

// LedCoordDlg: what a program gives the coordinate dialog. Lengths in internal units.
struct LedCoordDlg {
  // Dialog numbers (placement and help) of the cartesian page (unless the caller set
  // vis_dialkey) and of the relative and absolute polar pages.
  int keycart = LED_DLG_COORD, keypolarrel = LED_DLG_POLARREL, keypolarabs = LED_DLG_POLARABS;
  // 1: both pages carry the radios "Einheiten :" "mm" / "mil" (a change shows the page again)
  // and the polar page the button "X/Y-Koordinaten" back to the cartesian one; unit starts the
  // radios (0 mm, 2 mil). 0: the fields stay in the window library's unit code unit (0 mm,
  // 1 inch) and the polar page ends the dialog.
  int radios = 1;
  int unit = 0;
  int decimals = 5;  // of the length fields
  double originx = 0, originy = 0;
  double lx = 0, ly = 0, ux = 0, uy = 0;  // the element limits
  int limits = LED_CL_ASK;
  // Radius 0 on the absolute polar page: the ray starts at the origin (1) or at the centre (0).
  int rayorigin = 0;
  // The centre pick of "Pick Mitte": 0 with a point in vis_pointer; null: led_waitpoint.
  int (*pick)() = nullptr;
  // The interactive end point along the angle from (cx, cy): 0 with the point; null:
  // led_askangleend.
  int (*angleend)(double *x, double *y, double cx, double cy, double angle) = nullptr;
  // The text of a LedCoordText; null, or a null answer: the layout display's message set.
  const char *(*text)(int id) = nullptr;
};

// led_coordform: the coordinate dialog "Sprung relativ" / "Sprung absolut" of d. ref: the point
// the offsets start from (relative) or the initial field values, relative to the origin
// (absolute). The point goes to *x, *y (either may be null). 0 a point, 1 a point and "Schleife"
// (flag LED_CD_LOOP), -1 cancelled or failed (lack of memory reported). The caller clears the
// modal dialog list before (vis_dialclr).
int led_coordform(const LedCoordDlg &d, double *x, double *y, double refx, double refy, int flags);

// led_coordprofile: the dialog of the display state's program: its profile's keys and limit
// rule, the element origin and limits, the display unit.
LedCoordDlg led_coordprofile();

// led_coorddialog: led_coordform of led_coordprofile().
int led_coorddialog(double *x, double *y, double refx, double refy, int flags);

// led_coordrun: a dialog form of the jumps run with the caller's modal dialog list (and its
// slot) set aside meanwhile and restored afterwards: fn's result (0, 1 or -1), or -2 when the
// window library refuses to clear the list (a queued User Language answer waits), the
// message-line form's turn.
int led_coordrun(int (*fn)(double *x, double *y, double refx, double refy, int flags), double *x,
                 double *y, double refx, double refy, int flags);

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
