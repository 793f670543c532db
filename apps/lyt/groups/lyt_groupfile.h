// Group files and the group clipboard of the layout editor: the group saved as an element of the
// loaded element's class into a design file (707) or as element "group" into the group clipboard
// file (copy 9043, cut 9042), and loaded back as the new group at a chosen place, turned,
// mirrored or scaled about the insertion point (load 706, paste from the group clipboard through
// 9044).
//
// A saved group holds the group members only, with the chosen origin as its origin; a layout
// group takes its traces (class 150) and design rule parameters (160) under the same name
// (ldm_saveelem in group mode). A group saved into another design file takes along the elements
// it refers to (library parts, padstacks, pads, fonts); a group loaded from another file brings
// them into the current design file. Loaded layout texts get fresh identifiers ("mtextid",
// "autokeepout", "measureid" become "<stamp>_<n>", led_groupnewids) so that they stay apart from
// the items they were copied from.
//
// Clipboard: utl_clipexchange put / get opens the exchange, which is ended (utl_clipclose) on
// every path after it, success or failure. The group clipboard file and every loaded group file
// are outside data: they are read by the model's element reader with its checks.
//
// Results of the commands: 0 done, cancelled or refused with a message; -1 after a message of
// a failure (database error, lack of memory). Coordinates in internal units (1/960 inch).
#pragma once

// ---- Messages (keys GFL*) ---------------------------------------------------------------------

enum LytGroupFileMsgId {
  LYT_GF_EMPTY,     // GFLEMPTY "Gruppe enthaelt keine Elemente!"
  LYT_GF_ORIGIN,    // GFLORIGIN "Nullpunkt fuer die Gruppenspeicherung setzen!"
  LYT_GF_ASKREPL,   // GFLASKREPL "Gruppe '%s' in Datei '%s' ersetzen ?"
  LYT_GF_SAVED,     // GFLSAVED "Gruppe '%s' in Datei '%s' gespeichert."
  LYT_GF_POSITION,  // GFLPOSITION "Position fuer die Gruppe setzen!"
  LYT_GF_LOADED,    // GFLLOADED "Gruppe '%s' aus Datei '%s' geladen."
  LYT_GF_COUNT
};
constexpr int LYT_GFMSGMAX = 500;  // bytes of one formatted message
// lyt_gfmsg: the text of a slot (a printf format where it has conversions); "" outside.
const char *lyt_gfmsg(int id);
// lyt_gfkey: the key of a slot ("GFLEMPTY"); "" outside the table.
const char *lyt_gfkey(int id);

// Save modes of led_groupsave.
enum { LYT_GSAVE_FILE = 0, LYT_GSAVE_COPY = 1, LYT_GSAVE_CUT = 2 };

// ---- Commands ----------------------------------------------------------------------------------

// led_groupsave: mode 0 into a file and element the user chooses (origin point, file with the
// target prompt, element name; an existing element only after "Gruppe '%s' in Datei '%s'
// ersetzen ?", its old version then copied into the target's ".bak" file when that can be
// opened); 1 into the group clipboard (origin: the element origin for commands started by the
// command loop and in quiet mode (User Language integer parameter 22), else the pointer snapped
// to the input grid); 2 as 1, then the group is deleted (led_groupdelete). An empty group shows
// "Gruppe enthaelt keine Elemente!" (not in quiet mode) and writes nothing.
int led_groupsave(int mode);

// led_groupload: fromclip 0 from a file and element the user chooses (reference point: the
// element origin), 1 from the group clipboard ("Keine passenden Daten in der Zwischenablage
// verfuegbar!" when it holds no group of the loaded element's class). The placement
// (led_grouprotate, "Position fuer die Gruppe setzen!") gives the insertion point and the
// transformation; then led_groupmerge.
int led_groupload(int fromclip);

// led_groupmerge: the load after the placement, with the transformation of led_groupxf() (its
// target point the insertion point): the old group dissolved, element (loaded class, name) of
// file merged as the new group with its origin at the target point; the result's message
// ("Gruppe '%s' aus Datei '%s' geladen.", or the font, missing parts or missing pins message);
// the elements it refers to copied into the current design file when file is another one (a
// failed copy aborts the pending step: no reference to a missing element stays; so does a
// damaged element that fails after some of its items were merged); turned,
// mirrored or scaled about the target point; for layouts fresh text identifiers and, for a part
// whose netlist part has another package that lists the loaded one as alternative, the netlist
// part changed to it with a package change record. file and name become the save target names
// and the event program "_grpl" runs. fromclip: the group clipboard exchange is ended once the
// references are copied. 0, or -1 after the message of a failure.
int led_groupmerge(const char *file, const char *name, int fromclip);

// lyt_groupfilewire: wires 706, 707, 9042 and 9043 (9044 pastes through 706's handler).
void lyt_groupfilewire();
