// Texts of the layout editor: the interactive text placement that drags a text with its angle,
// size, mirroring, layer and alignment (new texts, text moves and the part name and attribute
// moves use it), the replacement of a text by one with another string, and the commands
// "Neuer &Text" (600), "Text &aendern" (603), "Text &loeschen" (604) and "%&Font auswaehlen"
// (606).
//
// Text record (LdmText, an LDM_ITEM_TEXT entry) as the placement fills it:
//   X, Y    position (internal units, 1/960 inch)
//   ANGLE   radians
//   SIZE    units of 96 internal units (1.0 = 0.1 inch); negative: drawn with a connecting line
//   LAYER   layer code; VAR 100
//   MODE    bits 0-3 the layer's text side class (documentary layer: its setup value, the
//           selection layer -9: 1, else 0); bits 6-11 style (bit 9 centred width, bit 10 centred
//           height, bit 11 right-aligned; none of 9 and 11: left-aligned)
//   MIRROR  1 mirrored
//
// Text defaults (LytTextDefaults): the last text is layout string parameter 2, the size layout
// double parameter 11 (units of 0.1 inch), the angle layout double parameter 17 (radians), the
// mirror-layer mode layout integer parameter 19 (0 none, 1 mirroring moves a documentary text
// to the other side, 2 signal layers mirror too); mirroring and style bits are the text mode
// below.
#pragma once

#include <string>

#include "ldm_types.h"

// Text mode of new texts: bit 0 mirrored, bits 6-11 the style bits. 0 at start.
int &lyt_textmode();
// Paste flag: the next new text takes the clipboard's text (cleared by the new-text command).
int &lyt_textpaste();

// Placement modes of led_placetext.
enum {
  LYT_TP_PLAIN = 0,  // popup 108
  LYT_TP_FREE = 1,   // free text: popup 164 (layer change, alignment)
  LYT_TP_NAME = 2,   // name or attribute text: popup 167 (connecting line)
};

// Argument record of led_placetext.
struct LedTextArgs {
  const char *text = "";      // the string (at most LDM_TEXTLEN bytes are taken)
  const char *prompt = "";    // format with "%s" for the text and "%s" for the layer name
  int layer = 0;              // layer code; changed in place by a layer change or mirroring
  double x = 0, y = 0;        // start point (internal units)
  double angle = 0;           // radians
  double size = 1.0;          // units of 0.1 inch; negative starts with the connecting line on
  int mirror = 0;             // 0 or 1
  int style = 0;              // style bits (bits 6-11 are used)
  double refx = 0, refy = 0;  // second point of the point input (the owner's position)
  int mode = LYT_TP_FREE;     // LYT_TP_*; other values count as plain
  LdmNode *old = nullptr;     // item whose attributes go over to the new text, or null
};

// lyt_textprompt: the placement prompt: fmt with its first "%s" replaced by text, its second by
// layer and "%%" by "%"; further "%s" give nothing and any other "%" stays as it is, so a prompt
// built from names cannot act as a format. At most LYT_TEXTPROMPTMAX bytes.
constexpr int LYT_TEXTPROMPTMAX = 600;
std::string lyt_textprompt(const char *fmt, const char *text, const char *layer);

// led_placetext: drags the text until a point or "&Fertig" places it (menu choices: jumps,
// quarter turns, angle and size input, mirroring; by mode the layer and alignment or the
// connecting line). A point whose text box leaves the workspace asks for the dynamic element
// limits. The angle, size, mirroring and style chosen become the defaults of new texts; every
// placement remembers the text as the last text and its layer (unless the selection layer -9 or
// the outline layer -2) as the last used layer of the creating commands (lyt_polyst()).
// Returns the new placed node (its SIZE negative with the connecting line), or null when
// cancelled (the pending edit aborted, nothing left in the macro table) or out of memory
// ("Zu wenig Speicherplatz!").
LdmNode *led_placetext(LedTextArgs &a);

// lyt_textside: bits 0-3 of the mode of a text on layer: the documentary layer's setup value
// (LdmDocLayer::mode) for a documentary code 1024 + 16 n + side with n below LDM_DOCLAYERS and
// side below sides (16: every side), 1 on the selection layer -9, else 0.
int lyt_textside(int layer, int sides);

// led_replacetext: replaces text node by a copy with string str (position, layer, mode, flags and
// rule attachment kept): the old node erased and deleted, the new one drawn. 0, or -1 with
// "Zu wenig Speicherplatz!" (nothing changed).
int led_replacetext(LdmNode *node, const char *str);

// Commands. Each returns 0 (done, cancelled or refused with the reason shown) or -1 when memory
// ran out.
int led_cmdnewtext();  // 600
int led_changetext();  // 603
int led_deletetext();  // 604
// 606 is the front end's led_selectfont (led_shellcmd.h) over the layout's font name.

// lyt_textwire: wires 600, 603, 604 and 606 into the command table.
void lyt_textwire();
