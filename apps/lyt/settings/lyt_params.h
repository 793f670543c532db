// Parameter sets and the element parameter commands of the layout editor: the parameter set
// (class 402) of the loaded element's class, the origin and the workspace corners, the top
// layer and the power layer nets, the area mirroring, the three default design rule distances,
// the coordinate display unit and the autosave interval.
//
// Element state and undo: origin, workspace box, top layer, power layer nets and mirroring live
// in the data model's element state record (ldm_elem.state; the editor keeps a copy of box and
// origin in led_st()). A command that changes them commits the pending undo step first
// (led_undocommit) and copies the changed record into the current undo slot afterwards
// (ldm_undosavestate), so that undo and redo restore them. Distances, display unit and
// autosave interval are not undoable.
//
// Top layer: T the chosen signal layer index (0..99), L the top layer code, B the inner-layer
// flag. Layer 2 (index 1) with n > 0 inner layers gives L = n + 2 and B = 1; every other choice
// gives L = T and B = 0.
//
// Parameter set names: a layout's set is named like the layout; parts, padstacks and pads use
// "[part]", "[padstack]" and "[pad]" (ldm_classword).
//
// Results: 0 done, also when an input was cancelled; -1 refused (no element or the wrong class,
// after led_msgbadlevel) or failed (after its message). Units: internal units of 1/960 inch.
#pragma once

#include "led_params.h"

// Message slots (keys PAR*).
enum LytParMsgId {
  LYT_PAR_M_LOWER,       // PARLOWER "Neue linke untere Elementgrenze setzen!"
  LYT_PAR_M_UPPER,       // PARUPPER "Neue rechte obere Elementgrenze setzen!"
  LYT_PAR_M_MOVEORIGIN,  // PARMOVEORIGIN "Nullpunkt verschieben ?"
  LYT_PAR_M_DISTTT,      // PARDISTTT "Mindestabstand Bahn/Bahn (%smm) ? "
  LYT_PAR_M_DISTTC,      // PARDISTTC "Mindestabstand Bahn/Kupfer (%smm) ? "
  LYT_PAR_M_DISTCC,      // PARDISTCC "Mindestabstand Kupfer/Kupfer (%smm) ? "
  LYT_PAR_M_COUNT
};
// lyt_parmsg: the text of a slot ("" outside the slots).
const char *lyt_parmsg(int id);

// Popups of the commands.
constexpr int LYT_PAR_COORDPOPUP = 126;   // "&mm", "&Inch", "%&Abbruch"
constexpr int LYT_PAR_POWERPOPUP = 129;   // 12 power layer entries, "&Ende"
constexpr int LYT_PAR_MIRRORPOPUP = 159;  // "&Spiegelung aktiv", "Spiegelung &inaktiv", abort

// lyt_readparams, lyt_writeparams: led_readparamset and led_writeparamset (led_params.h) with the
// shell's record table (lyt_recordtable) and its string buffers (lyt_paramstrings).
int lyt_readparams(const char *file, int cls, const char *name);
int lyt_writeparams();

// led_loadparams (command 9045, with the shell's table), led_saveparams (9046) and led_setorigin
// (801) are the front end's (led_params.h).
// led_setlowerbound, led_setupperbound: commands 803 and 802. A point taken with the dynamic
// element limits becomes the lower-left (upper-right) workspace corner; a point at or beyond the
// opposite corner in both coordinates is refused with "Der definierte Arbeitsbereich ist
// ungueltig!". The box then grows to hold every item. An origin left below the new lower-left
// corner asks "Nullpunkt verschieben ?": yes moves it onto the boundary, no widens the boundary
// back to it; an origin beyond the new upper-right corner moves onto it without a question.
int led_setlowerbound();
int led_setupperbound();
// led_settoplayer: command 804 (layouts). Popup 106 with the current top layer and inner layer
// count offered; the top layer code and flag as in the header comment; redraw as view command.
int led_settoplayer();
// led_setpowernets: command 805 (layouts). Popup 129 with the nets of the 12 power layers until
// "&Ende" or cancel; each chosen layer asks a net (led_asknet): a net or a picked net is taken,
// the answer "no net" clears it.
int led_setpowernets();
// led_setareamirror: command 813 (layouts). Popup 159; entry 0 mirroring active, 1 inactive.
int led_setareamirror();
// led_setdisttrace, led_setdisttracecopper, led_setdistcopper: commands 807 to 809. Ask the
// trace/trace, trace/copper or copper/copper default distance. A changed value clears the
// check-complete flag; any answer marks a loaded layout or part modified.
int led_setdisttrace();
int led_setdisttracecopper();
int led_setdistcopper();
// led_coorddisp (command 811, popup 126) and led_autosaveint (812) are the front end's
// (led_params.h).

// lyt_paramswire: wires 801 to 805, 807 to 809, 811 to 813, 9045 and 9046 into the dispatcher.
void lyt_paramswire();
