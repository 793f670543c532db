// Display switches of the layout editor: the single display settings chosen from small popups
// (commands 114 to 125 but 121), the width display limit and the DRC error text height asked as
// lengths, the interactive colour palette and the storing of colour tables (class 501); and the
// pieces every settings dialog of the editor ends with.
//
// The switches are the same editor settings that the settings dialogs edit; each popup shows
// the current value preselected (entry number = value), shows itself again while a bound
// program ran instead of a choice, and takes an entry inside the setting's range. The last
// entry "%&Abbruch" and a cancel change nothing.
//
//   id   popup  setting (storage)                              range  redraw after the choice
//   114  158    DRC error display (led_st().errordisp)          0..1   when it changed
//   115  161    layer default mode (lyt_laydefmode)             0..2   never
//   116  166    pick point display (layout integer 0)           0..2   when it changed
//   117  171    automatic info (layout integer 3)               0..1   never
//   118  172    line plot preview (layout integer 17)           0..1   when it changed
//   119  175    DRC distance display (layout integer 18, low    0..4   always
//               three bits; the bits above are kept)
//   120  178    solder side view (layout integer 15)            0..2   when it changed (see
//                                                                      lyt_setsolderview)
//   122  179    angle direction (layout integer 23)             0..3   never
//   123  187    colour storage (layout integer 128)             0..1   never
//   124  188    airline colour (layout integer 129)             0..1   when it changed
//   125  189    airline clipping (layout integer 130)           0..1   when it changed
//
// Units: lengths in internal units of 1/960 inch (37.795275590551185 per millimetre); the DRC
// error text height is kept as a length divided by 96 (layout double 12, units of 0.1 inch).
//
// Results: 0 done (also cancelled or unchanged), -1 failed (message shown) or refused.
#pragma once

#include "led_zoom.h"

// Messages of the switches and of the end of the settings dialogs (keys DSW*).
enum LytDswMsgId {
  LYT_DSW_TEXTASK,     // DSWTEXTASK "DRC-Distanzverletzung Texthoehe (%smm) ? "
  LYT_DSW_INIASK,      // DSWINIASK "Einstellungen als Default in vux.ini speichern ?"
  LYT_DSW_INICMD,      // DSWINICMD "iniedit:'%s'"
  LYT_DSW_PARAMSET,    // DSWPARAMSET "Parameter gesetzt."
  LYT_DSW_SAVEDEF,     // DSWSAVEDEF "Defaults Speichern"
  LYT_DSW_SAVEDEFTIP,  // DSWSAVEDEFTIP "Diese Einstellungen als Default in vux.ini eintragen"
  LYT_DSW_COUNT
};
// lyt_dswmsg: the text of a slot ("" outside the slots).
const char *lyt_dswmsg(int id);

// lyt_laydefmode: the layer default mode ("Lagendefaultm&odus"): 0 no default (ask), 1 the
// preferred layer, 2 the last layer used; which layer the commands that create traces, areas
// and texts offer first. Process-wide, 0 at start.
int &lyt_laydefmode();

// lyt_dispswitch: the popup switch of command id (114..120, 122..125, table above). -1 for
// another id.
int lyt_dispswitch(int id);

// lyt_setsolderview: solder side view 0 component side, 1 mirrored about the X axis (rows
// flipped), 2 about the Y axis (columns flipped). When view differs from the current one: the
// editor's and the window library's view mirroring take it, the default part mirroring (layout
// integer 20) becomes 1 for a mirrored view and 0 otherwise, the scroll bars are set to the view
// centre again and a full redraw is requested (with an element loaded); nothing is drawn.
// 1 when it changed, else 0.
int lyt_setsolderview(int view);

// led_widedrawlimit (command 110) and led_savecolors (command 209 and the panel's "sa") are the
// front end's (led_zoom.h).
// led_drctextheight: command 121: "DRC-Distanzverletzung Texthoehe (%smm) ? " with the stored
// height times 96; the answer is stored divided by 96, then redraw.
int led_drctextheight();
// led_colorpalette: command 108: the used-layer scan when the colour panel asks for it, then
// the colour table panel and the colour and pattern palette of the chosen layer in turn until
// either ends; the panel is closed and the layout redrawn.
int led_colorpalette();

// lyt_inidefaults: the question "Einstellungen als Default in vux.ini speichern ?" of
// "Defaults Speichern"; on yes the command string "iniedit:'<set>'" goes to the command-string
// interpreter with the ignore-missing flag. 1 when it was handed on, else 0.
int lyt_inidefaults(const char *set);

// lyt_dispswwire: wires 108, 110, 114..125 and 209 into the dispatcher's table and the
// colour table store into the display library's shell operations.
void lyt_dispswwire();
