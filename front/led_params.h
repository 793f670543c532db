// Settings commands that the window programs share with the layout editor: the parameter set
// (class 402) of the loaded element's class loaded from and saved to a design file, the element
// origin, the coordinate display unit, the autosave interval and the input and background grid
// commands.
//
// Parameter sets: a descriptor table (LdmParamDesc, ended by type LDM_PAR_END) binds each
// parameter id to a setting of the program; strings kept in the program's own buffers are
// copied into the table's buffers before a write (strings(1)) and back after a read
// (strings(0)). A layout's set is named like the layout; parts, padstacks and pads use
// "[part]", "[padstack]" and "[pad]". The program's table and string copy are led_st().paramtable
// and led_shellops().paramstrings.
//
// Results: 0 done, also when an input was cancelled; -1 refused (no element, after
// led_msgbadlevel) or failed (after its message). Units: internal units of 1/960 inch.
#pragma once

struct LdmParamDesc;

// led_readparamset: reads the parameter set of class cls (named name for a layout) from file into
// the settings of table t, strings included. Ids the set lacks keep their values; a set that
// cannot be read leaves every setting as it was. 0 (also for a missing set), or -1 with
// ddb_error. A set without the shared record's mark is read with table legacy instead when
// that is not null (ldm_loadmarkedparams); the mark read goes to led_st().parammark.
int led_readparamset(const LdmParamDesc *t, const LdmParamDesc *legacy,
                     void (*strings)(int tobuffers), const char *file, int cls, const char *name);
// led_writeparamset: writes the settings of table t as the parameter set of the loaded element's
// class into its file. 0, or -1 with ddb_error.
int led_writeparamset(const LdmParamDesc *t, void (*strings)(int tobuffers));

// led_loadparamswith: asks an existing design file and, for a layout, the set name among its
// class 402 elements (the layout's name offered when it is the loaded element's file), reads it
// into table t (legacy: as in led_readparamset); "Parameter '%s'/'%s' geladen." or "Parameter
// aus '%s' geladen."; a read failure shows the database error. led_loadparams: the same with
// the program's tables.
int led_loadparamswith(const LdmParamDesc *t, const LdmParamDesc *legacy,
                       void (*strings)(int tobuffers));
int led_loadparams();
// led_saveparamswith: led_writeparamset; "Parameter gespeichert." or the database error.
// led_saveparams: the same with the program's table.
int led_saveparamswith(const LdmParamDesc *t, void (*strings)(int tobuffers));
int led_saveparams();

// led_setorigin: "Neuen Nullpunkt setzen!" and a point becomes the element origin (the point
// input keeps it inside the workspace unless the dynamic element limits are on); undoable. With
// led_shellops().setorigin the input starts at led_st().originx/y and the point goes there.
int led_setorigin();
// led_coorddisp: the unit popup menu ("&mm", "&Inch", "%&Abbruch"; the current unit preselected):
// entry 0 shows coordinates in mm, 1 in inch.
int led_coorddisp(int menu);
// led_autosaveint: "Autosave Intervall (%d min.) ? ": an empty or cancelled answer keeps the
// interval, "-" switches autosave off, a number of at most 4 digits (0 off) becomes the interval
// and restarts the autosave clock; anything else (a longer number too) is refused with
// "Ungueltiger numerischer Wert!".
int led_autosaveint();

// led_inpgriddialog: the input grid from the grid popups (led_askgrid, title "Eingaberaster"); a
// background grid coupled to it follows, a coupling of the input grid to the background grid
// ends; a grid of two non-zero values is no longer released; the window library snaps to it;
// full redraw.
int led_inpgriddialog();
// led_backgrid: the background grid from the grid popups ("Hintergrundraster"); an input grid
// coupled to it follows, a coupling of the background grid ends; full redraw.
int led_backgrid();
// led_gridsnapsync: the snapping grid of the window library takes the input grid.
void led_gridsnapsync();
