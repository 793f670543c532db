// Value prompts of the window programs: a length, an angle, a real number and an X/Y grid, each
// as a parameter dialog or, when a queued User Language answer keeps the dialog from being
// shown, in the text input box that takes the queued answer. They are the display library's
// prompts (led_ask.h) run with the program's profile (LedProfile of led_state.h), which holds
// what differs between the programs:
//
//   program          angle  length  X/Y grid  real  real refused up to
//   layout editor    1018   1019    1024      1020  1e-20
//   routix           1010   1011    1014      1020  0.01
//
// (the keys under which the window library keeps each dialog's place and size). Units: lengths
// in internal units of 1/960 inch, typed in the coordinate display unit (mm, or inch; a trailing
// "mm" or double quote switches); angles in radians, normalised into [0, 2 pi).
#pragma once

// Flags of rtp_asklength (the display library's LED_ASK_NEG, LED_ASK_TEXT, LED_ASK_STR).
enum {
  RTP_ASK_NEG = 1,   // negative values allowed
  RTP_ASK_TEXT = 2,  // always the text input box; the answer "@" gives 1
  RTP_ASK_STR = 4,   // the prompt format takes the current value as text ("%s")
};

// rtp_asklength: a length (in/out) with the prompt format filled with the current value in mm.
// 0 taken; -1 cancelled or invalid ("Ungueltiger numerischer Wert!"); 1 for "@" with
// RTP_ASK_TEXT. A negative dialog value without RTP_ASK_NEG is taken as 0.
int rtp_asklength(double *value, const char *format, int flags);
// rtp_askangle: an angle (in/out, radians) with the prompt or dialog title: degrees, or radians
// with a trailing "r". 0 taken, -1 cancelled or invalid.
int rtp_askangle(double *angle, const char *prompt);
// rtp_askreal: a real number (in/out) with the prompt format filled with the current value; a
// leading "-" is taken. A magnitude up to the program's minimum is refused. 0 or -1.
int rtp_askreal(double *value, const char *format);
// rtp_gridxydialog: the X/Y grid dialog (title; either grid may be null and is then not shown;
// "Y=X OK" takes the X value for both). 0 taken; -1 cancelled or when no dialog can be shown.
int rtp_gridxydialog(const char *title, double *gridx, double *gridy);
