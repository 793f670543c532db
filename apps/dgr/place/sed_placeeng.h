// The interactive placement engines: a symbol, label or pin put in place with the pointer
// (turned, mirrored, its macro exchanged on the way), and a bus tap put on a bus run.
//
// Both work inside the undo step of the command that started them; a cancel takes the whole
// command back (sed_abortcmd). Coordinates in internal units, connection positions in connection
// units (0.1 mm).
#pragma once

#include "sed_types.h"

// The popup entries of the placement (popups 104, 122, 123, 132) that every one shares.
enum {
  SED_PLC_DONE = 0,
  SED_PLC_NEXT = 1,
  SED_PLC_JUMPREL = 2,
  SED_PLC_JUMPABS = 3,
  SED_PLC_LEFT = 4,
  SED_PLC_RIGHT = 5,
  SED_PLC_ANGLE = 6,
  SED_PLC_MIRROFF = 7,
  SED_PLC_MIRRON = 8,
};

// A placement request. The placement is built named (kind 3, name at most 40 bytes) or plain
// (kind 2); moved is the object whose attribute values (and, with the attribute text positions
// flag, text positions) the new one takes over (-1 for a new placement).
struct SedPlaceReq {
  int macro = -1;
  int moved = -1;
  int named = 0;
  char name[SED_NAMELEN + 1] = "";
  const char *prompt = "";
  double x = 0, y = 0;  // start point of the rubber band
  double angle = 0;     // radians
  int mirror = 0;
  int selmatch = 0, selector = 0;
  int tagfn = 0;        // tag pin function 0..6
  int plan = 0;         // offer signal routing (popup 122)
  int macrochange = 0;  // offer "Makro aendern" (popup 132)
  int routing = 0;      // out: signal routing on (1) or off (0) at the end, with plan set
  int fromlib = 0;      // out: the macro was exchanged for one copied from the library
};

// sed_placesymbol: follows the pointer until a click (or "&Fertig", or a given jump) accepts the
// placement; popups by kind: 122 with plan set, 123 for a named pin in a tag symbol, 132 with
// macrochange, else 104. Turns left and right by quarters ("Winkel %d Grad." shown before the
// prompt), an angle typed, mirror off and on; a placement outside fixed element limits asks
// "Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?" (yes switches to dynamic limits,
// no places again). The accepted placement gets the last input point and its node. Null when
// cancelled (the command taken back by sed_abortcmd), out of memory, or when copying an
// exchanged library macro failed.
SedNode *sed_placesymbol(SedPlaceReq *req);

// sed_busspan: the run of the bus line through segment seg: the contiguous segments before and
// after it ([*start, *end] in connection units; *first, *last their indices).
void sed_busspan(const SedConLine *line, int seg, int *start, int *end, int *first, int *last);

// sed_bustapmirror: the mirror of the next bus tap (persists between commands).
int &sed_bustapmirror();

// sed_placebustap: a bus tap named name with the label macro *macro on the run of line through
// segment seg: at *pos when given (no interaction), else where the user clicks along the bus
// (popup 110: done, next, mirror, macro change, cancel). The position is clamped into the run;
// the tap's segment is the run's segment that holds it. The new bus tap object (not yet linked),
// *pos the position, *fromlib 1 when the macro was exchanged for one of the library (copied
// into the design file). -1 when cancelled (sed_abortcmd ran) or failed.
int sed_placebustap(const char *name, int *macro, const SedConLine *line, int seg, int given,
                    int *pos, int *fromlib);
