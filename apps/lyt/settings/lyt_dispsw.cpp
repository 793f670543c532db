// Display switches, the two length prompts, the colour palette and the storing of colour
// tables; the question of "Defaults Speichern" shared by the settings dialogs.
#include "lyt_dispsw.h"

#include <cassert>
#include <cstdio>

#include "ddb.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "led_menu.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_view.h"

namespace {

struct MsgSlot {
  const char *key;
  const char *text;
};
constexpr MsgSlot kMsgs[LYT_DSW_COUNT] = {
    {"DSWTEXTASK", "DRC-Distanzverletzung Texthoehe (%smm) ? "},
    {"DSWINIASK", "Einstellungen als Default in vux.ini speichern ?"},
    {"DSWINICMD", "iniedit:'%s'"},
    {"DSWPARAMSET", "Parameter gesetzt."},
    {"DSWSAVEDEF", "Defaults Speichern"},
    {"DSWSAVEDEFTIP", "Diese Einstellungen als Default in vux.ini eintragen"},
};

constexpr double kTextUnit = 96.0;  // the DRC error text height is kept in units of 0.1 inch
constexpr int kDistBits = 7;        // the DRC distance display's value bits (higher bits: modes)

// When a popup switch redraws.
enum Redraw { NEVER, CHANGED, ALWAYS };

// One popup switch: command id, popup, highest value, redraw rule, the setting.
struct Switch {
  int id, popup, max;
  Redraw redraw;
  int &(*value)();
};

int &intpar(int n) {
  int *p = lyt_intparref(n);
  assert(p);
  return *p;
}

constexpr Switch kSwitches[] = {
    {114, 158, 1, CHANGED, []() -> int & { return led_st().errordisp; }},
    {115, 161, 2, NEVER, lyt_laydefmode},
    {116, 166, 2, CHANGED, []() -> int & { return intpar(0); }},
    {117, 171, 1, NEVER, []() -> int & { return intpar(3); }},
    {118, 172, 1, CHANGED, []() -> int & { return intpar(17); }},
    {119, 175, 4, ALWAYS, []() -> int & { return intpar(18); }},
    {120, 178, 2, CHANGED, []() -> int & { return intpar(15); }},
    {122, 179, 3, NEVER, []() -> int & { return intpar(23); }},
    {123, 187, 1, NEVER, []() -> int & { return intpar(128); }},
    {124, 188, 1, CHANGED, []() -> int & { return intpar(129); }},
    {125, 189, 1, CHANGED, []() -> int & { return intpar(130); }},
};

const Switch *findswitch(int id) {
  for (const Switch &s : kSwitches)
    if (s.id == id) return &s;
  return nullptr;
}

int cmdswitch(int id, int, int) { return lyt_dispswitch(id); }
int cmdwidth(int, int, int) { return led_widedrawlimit(); }
int cmdtext(int, int, int) { return led_drctextheight(); }
int cmdpalette(int, int, int) { return led_colorpalette(); }
int cmdsave(int, int, int) { return led_savecolors(); }

}  // namespace

const char *lyt_dswmsg(int id) { return id >= 0 && id < LYT_DSW_COUNT ? kMsgs[id].text : ""; }

int &lyt_laydefmode() {
  static int mode = 0;
  return mode;
}

int lyt_setsolderview(int view) {
  assert(view >= 0 && view <= 2);
  LedState &st = led_st();
  if (view == st.mirror) return 0;
  st.mirror = view;
  vis_view.mirror = view;
  intpar(20) = view != 0;  // parts placed from now on are mirrored on a mirrored view
  vis_setscrollbars(st.viewx, st.viewy);
  if (st.elemclass != -1) st.zoompending = 1;
  return 1;
}

int lyt_dispswitch(int id) {
  const Switch *sw = findswitch(id);
  if (!sw) return -1;
  int &setting = sw->value();
  // The DRC distance display keeps mode bits above its value (set while editing runs).
  const int mask = id == 119 ? kDistBits : ~0;
  const int old = setting & mask;
  int e = LED_MENU_AGAIN;
  while (e == LED_MENU_AGAIN) e = led_menuinput(sw->popup, old, 0);
  if (e < 0 || e > sw->max) return 0;  // "%&Abbruch" or cancelled
  if (id == 120) {
    if (lyt_setsolderview(e)) led_redraw();
    return 0;
  }
  setting = (setting & ~mask) | e;
  // Colours kept with the element from now on: they differ from what the element holds.
  if (id == 123 && old == 0 && e == 1) lyt_set().colorchanged = 1;
  if (sw->redraw == ALWAYS || (sw->redraw == CHANGED && e != old)) led_redraw();
  return 0;
}

int led_drctextheight() {
  double *stored = lyt_dblparref(12);
  assert(stored);
  double height = *stored * kTextUnit;
  if (led_askdist(&height, lyt_dswmsg(LYT_DSW_TEXTASK), LED_ASK_STR) != 0) return 0;
  *stored = height * (1.0 / kTextUnit);
  led_redraw();
  return 0;
}

int led_colorpalette() {
  int r = led_colorpanelstart();
  for (int layer = 0; r == 0;) {
    if (led_colorpanel(&layer) != 0) break;
    r = led_laypalette(layer, 0);
  }
  vis_poprestore();  // the palette ended while the panel was shown
  led_redraw();
  return 0;
}

int lyt_inidefaults(const char *set) {
  assert(set);
  if (vis_msgboxverify(lyt_dswmsg(LYT_DSW_INIASK), "") != 1) return 0;
  char cmd[128];
  std::snprintf(cmd, sizeof cmd, lyt_dswmsg(LYT_DSW_INICMD), set);
  uli_runcmdstring(uli_proglibpath(), cmd, 1, nullptr);
  return 1;
}

void lyt_dispswwire() {
  for (const Switch &s : kSwitches) lyt_sethandler(s.id, cmdswitch);
  lyt_sethandler(108, cmdpalette);
  lyt_sethandler(110, cmdwidth);
  lyt_sethandler(121, cmdtext);
  lyt_sethandler(209, cmdsave);
  led_shellops().savecolors = led_savecolors;
}
