// The settings commands of artscope over CvwSettings (cvw_settings.h): toggles, read offset, via
// D-code, coordinate format, thermal isolation width, colour tables. Lengths in internal units.
#pragma once

// cvw_paramswire: the settings commands wired into the command table.
void cvw_paramswire();

// cvw_parsedcode: a typed D-code answer (first word, lower case): the number 10..999 (9..999
// with allow9); -1 empty or the abort answer; -2 anything else.
int cvw_parsedcode(const char *text, int allow9);
// cvw_askdcode: the D-code prompt with the current value (3 characters) as the answer to edit,
// asked again while the answer is invalid. 0 with *value stored, -1 cancelled (unchanged).
int cvw_askdcode(const char *prompt, int *value, int allow9);
// cvw_readoffset (300): "X-Offset (%s mm) ? " then "Y-Offset (%s mm) ? "; both answered replace
// readoffx and readoffy. 0.
int cvw_readoffset();
// cvw_formatcmd (302): popup 113; a standard format takes its plot unit, "Anderes &Format" asks
// "Laenge einer Plottereinheit (%smm) ? " (1 / plotunit) and takes 1 / answer; then plotunit,
// drlplotunit, fmtindex, the digits (leading zeros only), gbmetric 0 and drlinch 1. 0.
int cvw_formatcmd();
// cvw_thermisoset (313): "Breite der Waermefallenisolation (%smm) ? "; 0.01..10 mm taken with a
// redraw, other values "Ungueltiger numerischer Wert!". 0.
int cvw_thermisoset();
// cvw_coltabload: loads the layout colour table name ("" = "standard"; "standard" missing from
// lyt.dat keeps the colours and succeeds) and makes it coltabname. 0, or -1 with the database
// error set.
int cvw_coltabload(const char *name);
// cvw_coltabcmd: mode 0 (108) asks the name, loads it, reports "Farbpalette '%s' geladen." and
// redraws; mode 1 loads name silently. 0 or -1.
int cvw_coltabcmd(int mode, const char *name);
// cvw_paramdialog (5001): the dialog "Parametereinstellungen" over every setting, with the tab
// pages "Allgemein", "Ansicht" and "Raster" when the window library offers tab controls, else
// one page with "Allgemein". Accepting stores the values (the plot unit's format found within
// 0.01), "Defaults Speichern" also asks whether to keep them in vux.ini ("iniedit:'cvsetall'",
// one page "iniedit:'cvsetset'"); then the redraw and "Parameter gesetzt.". Nothing when no
// dialog can be opened (a queued answer). 0, or -1 after "Zu wenig Speicherplatz!".
int cvw_paramdialog();
// cvw_paramdialogas: the same in the tab layout (tabs 1) or the one-page layout (0).
int cvw_paramdialogas(int tabs);
