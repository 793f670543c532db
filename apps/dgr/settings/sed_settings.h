// dgr's settings: the parameter table of the class parameter sets (class 402 elements "[plan]",
// "[symbol]", "[marker]" and "[label]"), the parameter set commands and the motion display
// dialog.
//
// Parameter ids: 4000 + n for integer parameter n, 4100 + n for double parameter n, 4200..4204
// the library name and the four default macro names, 4300..4307 the grids (input X, Y,
// background X, Y in internal units of 1/960 inch, coupling word, grid as lines, grid release,
// angle release). Values are the editor's own (sed_ipar, sed_dpar, sed_st(), led_st()), bound in
// place: reading a set changes the settings directly.
//
// Results of the commands: 0 done or cancelled; -1 refused (no element) or failed, after the
// message.
#pragma once

struct LdmParamDesc;

// sed_paramtable: the table, ended by an entry of type LDM_PAR_END.
const LdmParamDesc *sed_paramtable();

// sed_paramload (9045): asks a design file, sets the default macro names back and reads the set
// of the loaded element's class from it: "Parameter aus '%s' geladen." or the database error.
int sed_paramload();
// sed_paramsave (9046): writes the set of the loaded element's class into its design file:
// "Parameter gespeichert." or the database error.
int sed_paramsave();

// sed_motiondialog (5016): the group motion display (integer 24) and the angle release of group
// moves (integer 30) in the dialog "Gruppenbearbeitung Parameter"; "Defaults Speichern" applies
// and offers "iniedit:'dgrgrpset'". -1 at once when the first queued interaction keeps the
// dialog closed, and after Cancel.
int sed_motiondialog();

// sed_inputoptions (5000): the input options dialog "Anzeigeeinstellungen": grid and angle
// release, automatic corners, angle direction, input and background grid with their coupling
// (sed_grid.h), coordinate unit, pick mode, pick point, info and error display, line plot
// preview. An "Anderes &Grid" with X or Y not above 1e-20 shows "Ungueltiges Eingaberaster!"
// (or "Ungueltiges Hintergrundraster!") and the dialog again. OK stores every value and
// redraws; "Defaults Speichern" stores and offers "iniedit:'dgrviewset'". -1 at once when the
// first queued interaction keeps the dialog closed, and after Cancel (nothing changed).
int sed_inputoptions();

// sed_settings (5001): the settings dialog "Parametereinstellungen" (dialog 1004) with the pages
// "Allgemein", "Symbole/Labels", "Verbindungen", "Grafik", "Texte", "Ansicht/Edit", "Raster"
// (the grid items of sed_grid.h), "Gruppe" and "Plot"; the items marked for plans only on a
// plan, the pin symbol only on symbols and labels. Buttons and list entries with an action
// code run it and show the dialog again. OK (and "Defaults Speichern", which then offers
// "iniedit:'dgrsetall'") refuses a negative autosave interval ("Ungueltiges Autosave
// Intervall!") and a font that does not load ("Der Zeichen Font kann nicht geladen werden!")
// with the dialog again; else it stores the values in the dialog's order, marks the element
// modified, replaces the junction marker when its name changed, warns about macro names in
// neither file (sed_chkinlib) and shows "Parameter gesetzt.". The bus tap mode is kept as
// plan rule "bustap_mode" with 3 as the default both ways (the reader's default). 0 after OK;
// -1 after Cancel, the keep flag, or a failure ("Zu wenig Speicherplatz!").
int sed_settings();
// sed_plotdialog (5002): "Plotparametereinstellungen", the rows of the page "Plot" with OK,
// Cancel and "Defaults Speichern" ("iniedit:'dgrplotset'"); a design database name as channel
// is refused (rtp_outnamecheck) with the dialog again. The element is marked modified when the
// pen width or the scale changed by more than 0.01, or the rotation, colour or scaling mode;
// the element is redrawn when the line plot preview shows a changed pen width. 0 after OK, -1
// after Cancel or the keep flag.
int sed_plotdialog();
// sed_settingstab: the page shown last (first page at start).
int &sed_settingstab();

// sed_settingswire: the handlers of 5000, 5001, 5002, 5016, 9045 and 9046; the table for the load
// back end, the element store and the front end's parameter commands.
void sed_settingswire();
