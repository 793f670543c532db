// The settings commands and dialogs of cam: the single-setting commands (popups, lengths, file
// names, the CAM origin pick) and the dialogs of the control plot (5001), Gerber (5002) and drill
// (5003) settings. Lengths in internal units (1/960 inch).
#pragma once

// cmp_setcmdswire: wires the single-setting commands (110..114, 200..204, 211, 214, 300,
// 307..311, 400..402, 500..513) and the dialogs.
void cmp_setcmdswire();
// cmp_formatentry: the entry of popup 'q' for a Gerber format code 0..7 and optimised flag:
// code + 4 optimised, 4 more for the metric codes.
int cmp_formatentry(int format, int optimised);
// cmp_formatchoice: entry 0..7 code entry mod 4, optimised entry / 4; 8..11 code entry - 4 not
// optimised; 12..15 code entry - 8 optimised; other entries change nothing.
void cmp_formatchoice(int entry, int *format, int *optimised);
// cmp_setorigin: 510: "Neuen Nullpunkt setzen!" and a point from the CAM origin with the jump
// popup; it becomes the CAM origin (marker erased and drawn again). Without an element
// led_msgbadlevel. 0, or -1 aborted or refused.
int cmp_setorigin();
// cmp_setgridmode: the grid lock mode setter of the vux_setgridmode hook: 0 independent; 1..4
// input grid = background grid x 0.25, 0.5, 1, 2 (no redraw); 16, 32, 48, 64 background grid =
// input grid x the same factors, redrawn unless the text screen covers the work area; other
// values change nothing.
void cmp_setgridmode(int mode);
// cmp_plotdialog (5001), cmp_gerberdialog (5002), cmp_drilldialog (5003): the output settings
// dialogs. 0 after OK or "Defaults Speichern" (the values stored, "Parameter gesetzt!"); -1
// after Cancel, when no dialog can be shown or memory ran out ("Zu wenig Speicherplatz!").
int cmp_plotdialog();
int cmp_gerberdialog();
int cmp_drilldialog();
