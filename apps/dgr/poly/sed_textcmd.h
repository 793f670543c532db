// The text placement engine of the schematic editor and the text commands: new (600), move and
// copy (601, 602), edit (603). Units: positions internal units, angles radians, sizes in units
// of 0.1 inch (shown in mm as size x 2.54).
#pragma once

#include "sed_types.h"

// Style byte bits of a text (SedText::mode).
enum {
  SED_TS_COMMENT = 1,  // comment text, else standard text
  SED_TS_FRAME1 = 2,
  SED_TS_FRAME2 = 4,
  SED_TS_OPENFRAME = 8,
  SED_TS_NOROT = 16,
  SED_TS_CENTREW = 32,  // centred in width (clears right-aligned)
  SED_TS_CENTREH = 64,
  SED_TS_RIGHT = 128,  // right-aligned (clears centred in width)
};

// What sed_placetext places: format takes "Kommentar" or "Standard", the text and the size in
// mm; property is carried into the record's selector; (bx, by) the band's second point;
// shortpopup shows popup 128 (no style entries) instead of 103.
struct SedTextReq {
  const char *text = "";
  const char *format = "%stext '%s' %smm platzieren!";
  int property = 0;
  double x = 0, y = 0, angle = 0, size = 1, width = 0;  // width: plot width
  int mirror = 0, style = 0;
  double bx = 0, by = 0;
  int shortpopup = 0;
  int tclass = 0;
};

// sed_placetext: the text under the pointer until a click or "&Fertig" places it (turns, mirror,
// size and style from popup 103 on the way; a size of 0, for a "$" text only, places it at once
// at the start; with fixed element limits a text beyond the boundary asks for dynamic limits).
// The new node at the texts' insert position, drawn; null when cancelled (the command taken
// back with sed_abortcmd) or out of memory. The angle, size, mirror and style chosen and the
// text become the defaults of the next new text (double parameters 7 and 6, integer parameter
// 31, string parameter 4).
SedNode *sed_placetext(const SedTextReq &req);
// sed_textstyle: the style byte after popup 103's entry e (10 "%Stan&dardtext" 0, 11
// "&Kommentartext" 1, 12 to 18 the style bits, centred in width and right-aligned excluding
// each other); other entries leave it.
int sed_textstyle(int style, int e);

// sed_newtext (600), sed_movetext (601 move 1, 602 move 0), sed_edittext (603): 0, or -1 when
// the command ends without a change.
int sed_newtext();
int sed_movetext(int move);
int sed_edittext();
