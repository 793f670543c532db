// Menus of lyt: the definition pass over the menu tables, the text slots, the class enabling
// and the view popup.
#include "lyt_menus.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "la_msg.h"
#include "led_ask.h"
#include "led_info.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_menurows.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_svc.h"

namespace {

constexpr int CLASSES[] = {100, 101, 102, 103, LYT_CLASS_ROUTER};  // registration order
constexpr int NCLASSES = int(std::size(CLASSES));
constexpr int VIEWFIRST = 100;  // command id of view popup entry 0

// ---- The table -----------------------------------------------------------------------------

// The menus of the display library: the value popups and the point input popups.
int definespecial(int type) {
  return type == LYT_ASKMENUS ? led_defineaskmenus() : led_definepointmenus();
}

const VisMenuTable &table() {
  static const VisMenuTable t = [] {
    VisMenuTable v{};
    v.defs = lyt_menudefs(&v.ndefs);
    v.formats = lyt_statusformats(&v.nformats);
    v.msgset = "lytmsg";
    v.classes = CLASSES;
    v.nclasses = NCLASSES;
    v.additem = led_menulayeritem;
    v.special = definespecial;
    return v;
  }();
  return t;
}

// lyt's table in the window library (the first use of the menus sets it).
void usetable() {
  static const bool set = (vis_menutabset(&table()), true);
  (void)set;
}

// Status panel lines 0 and 1: the formats with the program version and the build year.
void statuslines() {
  static const int kinds[] = {0, 2};  // utl_versiontext: version, build year
  for (int i = 0; vis_menutabformat(i) && i < int(std::size(kinds)); ++i) {
    char line[LA_TEXTSIZE + 16];
    std::snprintf(line, sizeof line, "%s", utl_versiontext(vis_menutabformat(i), kinds[i]));
    vis_setmenutext(LYT_MENU_STATUS, i, line);
  }
  vis_setmenutext(LYT_MENU_STATUS, 2, "");
}

// ---- View popup ----------------------------------------------------------------------------

// Entries whose view command's result the view popup passes back.
bool passesresult(int entry) {
  static const int entries[] = {2, 3, 5, 12, 13, 15, 17, 22, 23};
  return std::find(std::begin(entries), std::end(entries), entry) != std::end(entries);
}

// Runs the view command of entry; its result.
int runview(int entry) {
  if (entry == LYT_VIEWCANCEL || entry == LED_MENU_CANCEL || entry == LED_MENU_AGAIN) return 0;
  const LytCmd *cmd =
      entry >= 0 && entry < LYT_VIEWCANCEL ? lyt_cmdfind(VIEWFIRST + entry) : nullptr;
  if (!cmd || !cmd->fn) {
    vis_errmsg(lyt_msg(LYT_M_NOTIMPL));
    return 0;
  }
  int r = cmd->fn(cmd->id, cmd->arg1, cmd->arg2);
  return passesresult(entry) ? r : 0;
}

}  // namespace

const char *lyt_menutext(const char *key) {
  usetable();
  return vis_menutabtext(key);
}

int lyt_menuloadmsgs() {
  usetable();
  return vis_menutabloadmsgs();
}

void lyt_menumsgreset() {
  usetable();
  vis_menutabmsgreset();
}

void led_menuclasses(unsigned *bits) {
  usetable();
  vis_menutabclasses(bits);
}

unsigned led_menuclass(int elemclass, int routermode) {
  return vis_setmenuclass(routermode ? LYT_CLASS_ROUTER : elemclass);
}

int led_buildmenus() {
  usetable();
  return vis_menutabbuild();
}

int led_definemenus() {
  lyt_menuloadmsgs();
  vis_menudefbegin(0);
  int r = vis_menutabdefine(LYT_MENU_STATUS);
  if (r == 0) r = vis_menutabdefine(LYT_MENU_BAR);
  if (r == 0) r = led_menulist();
  if (r == 0) r = led_buildmenus();
  if (vis_endmainmenu() < 0 || r < 0) return -1;
  vis_menufitcols();  // every entry of the side list whole
  statuslines();
  vis_showmenu(LYT_MENU_STATUS);
  vis_setmovecall(led_statuscoords);
  vis_sethovercall(led_statuscb);
  return 0;
}

int led_viewpopup() {
  int entry = led_menuinput(LYT_MENU_VIEW, -1, 0);
  LedState &s = led_st();
  int saved = s.cmdid;
  ++s.cmdlevel;
  s.cmdid = entry + VIEWFIRST;
  int r = runview(entry);
  --s.cmdlevel;
  s.cmdid = saved;
  if (!vis_outofmem && s.cmdlevel <= 0 && led_shellops().aftercmd) led_shellops().aftercmd();
  return r;
}

void lyt_menuhooks() {
  led_shellops().menubar = [] { led_definemenus(); };
  led_shellops().viewpopup = [] { led_viewpopup(); };
}
