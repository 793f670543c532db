// Group editing settings of the layout editor and the library name: the items of the group
// values (moving display, airline display while moving, angle release, element snap, outline
// layer) as one piece that the dialog "Gruppenbearbeitung Parameter" and the group tab of the
// global settings dialog add at their own rows and columns; the dialog itself (command 5016);
// the library name command (800); and the closing steps that every settings dialog of lyt
// shares (the button row, "Defaults Speichern" and "Parameter gesetzt.").
//
// Settings (layout integer parameters): 32 moving display 0..3, 136 airline display while
// moving 0/1, 38 angle release 0/1, 47 element snap 0/1 (led_st().groupscope), 115 outline layer
// (led_st().outlinelayer: a documentary layer code, LED_NOLAYER_OUTLINE none). The library name
// is lyt_set().library (at most LYT_PATHMAX bytes, empty: no library).
//
// Dialog protocol of the piece: lyt_groupsetopen reads the settings, lyt_groupsetadd appends
// the items to the modal item list, the dialog runs (vis_dialask); its Browse action is
// lyt_groupsetbrowse, which changes the items in place for the next showing; after OK
// lyt_groupsettake reads the items back and lyt_groupsetstore writes the settings.
#pragma once

#include "rtp_shellcmd.h"

// Dialog number and size (columns, rows) of "Gruppenbearbeitung Parameter".
constexpr int LYT_GRP_DLGKEY = 1025;
constexpr double LYT_GRP_DLGW = 45.7, LYT_GRP_DLGH = 7.2;
// Action codes of the dialog: "Defaults Speichern", "Browse".
constexpr int LYT_GRP_ACTSAVE = 1, LYT_GRP_ACTBROWSE = 2;
// Set name of the group values for iniedit.
constexpr char LYT_GRP_INISET[] = "lytgrpset";

// Message slots (keys GRP*).
enum LytGrpMsgId {
  LYT_GRP_M_TITLE,    // GRPTITLE "Gruppenbearbeitung Parameter"
  LYT_GRP_M_AIRLINE,  // GRPAIRLINE "A&irlineanzeige"
  LYT_GRP_M_OUTLINE,  // GRPOUTLINE "Um&randungslage"
  LYT_GRP_M_OFF,      // GRPOFF "&aus"
  LYT_GRP_M_ON,       // GRPON "&ein"
  LYT_GRP_M_MANUAL,   // GRPMANUAL "&Manuell"
  LYT_GRP_M_AUTO,     // GRPAUTO "&Automatisch"
  LYT_GRP_M_ALL,      // GRPALL "&Alles"
  LYT_GRP_M_VISIBLE,  // GRPVISIBLE "&Nur sichtbar"
  LYT_GRP_M_NOLAYER,  // GRPNOLAYER "---"
  LYT_GRP_M_BROWSE,   // GRPBROWSE "Browse"
  LYT_GRP_M_LIBASK,   // GRPLIBASK "Bibliothek ('%s') ? "
  LYT_GRP_M_NOLIB,    // GRPNOLIB "Es wird keine Bibliothek benutzt."
  LYT_GRP_M_COUNT
};
// lyt_grpmsg: the text of a slot ("" outside the slots).
const char *lyt_grpmsg(int id);

// The group values while a dialog edits them, and the indexes of their items in the modal
// item list (-1 before lyt_groupsetadd).
struct LytGroupSet {
  int movedisp = 2, airline = 1, anglerel = 0, elemsnap = 0;
  int outline = 0;  // layer code of the outline layer
  int icombo = -1, iairline = -1, iangle = -1, isnap = -1, ilayer = -1, ibrowse = -1;
};

// Where the items go: rows (the first row and the step to the next), the label column, the
// drop-down's column and width, the two radio button columns (the layer label stands at the
// first), the Browse button's column and width and its action code.
struct LytGroupLayout {
  double row0, rowstep;
  double labelx, combox, combow;
  double radio1x, radio2x;
  double browsex, browsew;
  int browseaction;
};
// The layout of the dialog "Gruppenbearbeitung Parameter".
const LytGroupLayout &lyt_grplayout();

// lyt_groupsetopen: the values from the settings.
void lyt_groupsetopen(LytGroupSet *g);
// lyt_groupsetadd: appends the items (labels, drop-down with its four entries, three radio
// groups, layer label, Browse) to the modal item list at the layout's places and notes their
// indexes. 0, or -1 when an item could not be added (the list is then incomplete).
int lyt_groupsetadd(LytGroupSet *g, const LytGroupLayout &lay);
// lyt_groupsetbrowse: the Browse action: asks a documentary layer and side (led_askdoclayer);
// a cancel makes the outline layer none. The layer label item shows the new name ("---" for
// none). Returns 0.
int lyt_groupsetbrowse(LytGroupSet *g);
// lyt_groupsettake: the values of the items (after a dialog showing) into g.
void lyt_groupsettake(LytGroupSet *g);
// lyt_groupsetstore: writes the four switches and the outline layer into the settings.
void lyt_groupsetstore(const LytGroupSet *g);
// lyt_layerlabel: the text a layer label shows for a layer code: its display name, "---" for
// none.
const char *lyt_layerlabel(int layer);

// ---- Settings dialog frame ---------------------------------------------------------------

// lyt_setbuttons: the bottom of a settings dialog: a separator line at row `line` (omitted when
// negative) over the width less 1.2, OK at column 0 and Cancel at column 5 of row `row`, and
// "Defaults Speichern" (action code `action`, with its tooltip) ending 1.2 columns before the
// right edge. 0, or -1 when an item could not be added.
int lyt_setbuttons(double line, double row, int action);
// lyt_setdone: the end of a settings dialog after OK or "Defaults Speichern": for save non-zero
// the defaults question (lyt_inidefaults: on yes "iniedit:'<set>'" is handed on); then
// "Parameter gesetzt." on the message line. 0 (vis_statmsg has no result).
int lyt_setdone(int save, const char *set);

// ---- Commands --------------------------------------------------------------------------

// led_grpsettings: command 5016, the dialog "Gruppenbearbeitung Parameter" (number 1025).
// Cancel changes nothing; OK and "Defaults Speichern" store the values (lyt_setdone). Results:
// that of lyt_setdone, the negative dialog result, -1 when the dialog list cannot be cleared
// (prompt form) or built ("Zu wenig Speicherplatz!").
int led_grpsettings();

// led_libname: command 800. Asks "Bibliothek ('%s') ? " with the current name shortened to at
// most 20 characters (lyt_libshort) and the full name (at most 196 bytes) as the edit text.
// "-" (or "." without a setup library) clears the library name ("Es wird keine Bibliothek
// benutzt."); "." takes the setup's default library name; another name is cleaned as a file
// name, gets ".ddb" when it has no extension and becomes the library name when the design file
// opens read-only. 0 changed or cleared; -1 cancelled, empty, invalid ("Ungueltiger Name
// '%s'!") or not openable (the database error shown): the name stays.
int led_libname();
// lyt_libanswer, lyt_libshort and the library command are the front end's (rtp_shellcmd.h).

// lyt_groupsetwire: wires commands 5016 and 800 into the dispatcher's table.
void lyt_groupsetwire();
