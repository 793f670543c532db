// Value prompts and the background grid command of the CAM programs (the CAM processor and the
// CAM view), over the front end's prompts with the CAM programs' arguments.
//
// Units: lengths in internal units of 1/960 inch (1 mm = 37.795275590551185 units); angles in
// radians, normalised into [0, 2 pi).
#pragma once

// cmp_asklength: a length (in/out) with the prompt format filled with the current value in mm;
// flags RTP_ASK_NEG (1) negative values allowed, RTP_ASK_TEXT (2) text input only, the answer
// "@" giving 1, RTP_ASK_STR (4) the format takes the value as text. 0 taken; -1 cancelled or
// invalid ("Ungueltiger numerischer Wert!"); 1 for "@" with flag 2.
int cmp_asklength(double *value, const char *format, int flags);
// cmp_askangle: an angle (in/out, radians) with the prompt: degrees, or radians with a
// trailing "r"; a leading "-" taken. 0 taken, -1 cancelled or invalid.
int cmp_askangle(double *angle, const char *prompt);
// cmp_bgridcmd: the background grid question ("Hintergrundraster") through the grid choice
// routine choose, starting from *gridx, *gridy; when chosen both are stored and redraw runs
// (may be null). 1 changed, 0 not.
int cmp_bgridcmd(int (*choose)(const char *title, double *gridx, double *gridy), double *gridx,
                 double *gridy, void (*redraw)());
