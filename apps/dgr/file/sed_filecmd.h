// dgr's element file commands. Results: 0 done or cancelled; -1 refused or failed, after the
// message.
//
// Elements overwritten by a save under a name are first copied into the backup file beside the
// design file (led_backupelem: ".ddb" removed, ".bak" appended; a plan with its logical
// netlist).
#pragma once

// sed_askelemclass: the element choice of popup menu (SED_MENU_ELEMCLASS, or SED_MENU_ALLPLANS
// with its two entries for all plans): the class (800 plan, 801 symbol, 803 label, 802 marker)
// into *cls and the mode bits into *bits (1 the loaded design file, 4 the newest element of the
// class, 8 all plans). -1 when cancelled.
constexpr int SED_MENU_ELEMCLASS = 118, SED_MENU_ALLPLANS = 142;
int sed_askelemclass(int *cls, int *bits, int menu);

// sed_askelemfile: the design file of an element choice: the loaded one for bit 1 (when there is
// one), else asked with vis_askddbfname's flags. sed_askelemname: the element name: the newest of
// the class for bit 4 (when the file has one), else asked, with the loaded name as default in the
// loaded file. 0, or -1 when cancelled.
int sed_askelemfile(int bits, char *file, int flags);
int sed_askelemname(int bits, const char *file, int cls, char *name);

// sed_saveelem (201, 202): mode 0 saves the loaded element under its name into its file (the
// autosave clock restarts); mode 1 asks the target file and name first (a cancel answers 0)
// and, for another existing element, copies it (and a plan's logical netlist) into the target's
// backup file. Without an element "Befehl ohne geladenes Element nicht erlaubt!" and 0. A
// read-only element or a date question not answered J answer -1 with nothing written. A plan's
// parameter set goes with every save; the other classes store theirs on a save in place. "%s '%s'
// in Datei '%s' gespeichert." after a save.
int sed_saveelem(int mode);

// sed_unsavedask: the unsaved-changes question of a modified element ("%s '%s' nicht gesichert!
// Speichern nach '%s' (J/N/A) ? "): 0 go on (saved, or N), -1 stop (A, or the save failed).
int sed_unsavedask();

// sed_closecmd (9005): the unsaved-changes question, then the element is closed: read-only flag
// and highlight mask cleared, undo names cleared, net update, modified flag and name buffers
// cleared, full redraw, "_load" at lowered depth, the menu class of no element.
int sed_closecmd();

// sed_comment (210): element choice, file and name; the comment (the loaded element's own, else
// its comment element) offered in "Elementkommentar ? " (200 bytes); the abort answer changes
// nothing; the answer is written as the comment element and kept for the loaded element.
int sed_comment();

// sed_colorload (108, 208): mode 0 asks the table name of dgr.dat ("Farbpalette '%s'
// geladen.", redraw); mode 1 loads name silently. sed_colorsave (209): asks the name and stores
// the table ("Farbpalette unter '%s' gespeichert."). A failure shows the database error.
int sed_colorload(int mode, const char *name);
int sed_colorsave();

// sed_ondrop: a dropped design file (".ddb" in any case, at least 4 characters) replaces the
// loaded element and runs the start event program; ignored while a command runs.
void sed_ondrop(const char *file);

// sed_filewire: the handlers of 108, 200, 201, 202, 203, 204, 205, 207, 208, 209, 210, 9005, 9038,
// 9039, the save and colour services of the shell and the drop callback.
void sed_filewire();
