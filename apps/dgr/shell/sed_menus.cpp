// Menus of dgr: the definition pass over the menu tables, the class enabling and the view popup.
#include "sed_menus.h"

#include <cstdio>
#include <iterator>

#include "la_msg.h"
#include "led_info.h"
#include "led_menu.h"
#include "led_state.h"
#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_shell.h"
#include "sed_shmsg.h"
#include "sed_state.h"
#include "sed_tip.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_svc.h"

namespace {

constexpr int kClasses[] = {800, 801, 802, 803};  // registration order
constexpr int kViewFirst = 100;                   // command id of view popup entry 0

// The lambda fills the table on the first call only; later calls return the same static object, so
// the pointer handed to vis_menutabset stays valid until the process ends.
const VisMenuTable &table() {
  static const VisMenuTable t = [] {
    VisMenuTable v{};
    v.defs = sed_menudefs(&v.ndefs);
    v.formats = sed_statusformats(&v.nformats);
    v.msgset = "dgrmsg";
    v.classes = kClasses;
    v.nclasses = static_cast<int>(std::size(kClasses));
    return v;
  }();
  return t;
}

// The static initializer makes the registration run once, however often this is called. Functions
// that read the menu table call it first, so none of them depends on an earlier start-up step.
void usetable() {
  static const bool set = (vis_menutabset(&table()), true);
  (void)set;
}

// Status panel lines 0 and 1: the program version and the banner; line 2 empty.
void statuslines() {
  static const int kinds[] = {0, 2};  // utl_versiontext kinds
  // Stops early when the table has no format for line i, which leaves that status line untouched.
  for (int i = 0; i < static_cast<int>(std::size(kinds)) && vis_menutabformat(i); ++i) {
    char line[LA_TEXTSIZE + 16];
    std::snprintf(line, sizeof line, "%s", utl_versiontext(vis_menutabformat(i), kinds[i]));
    vis_setmenutext(SED_MENU_STATUS, i, line);
  }
  vis_setmenutext(SED_MENU_STATUS, 2, "");
}

// The work area's tooltip: the element under the pointer.
int hovertip(char *buf, int size, double x, double y, int area) {
  sed_hovertip(buf, size, x, y, area);
  return 0;
}

int runview(int entry) {
  if (entry < 0 || entry >= SED_VIEWNOCHANGE) return 0;  // no change, cancel, 9000, 9001
  // Popup entry 3, for example, runs the command with id 103.
  const SedCmd *cmd = sed_cmdfind(kViewFirst + entry);
  if (!cmd || !cmd->fn) {
    vis_errmsg(sed_shmsg(SED_SH_NOTIMPL));
    return 0;
  }
  return cmd->fn(cmd->id, cmd->arg1, cmd->arg2);
}

}  // namespace

const char *sed_menutext(const char *key) {
  usetable();
  return vis_menutabtext(key);
}

int sed_menuloadmsgs() {
  usetable();
  return vis_menutabloadmsgs();
}

void sed_menumsgreset() {
  usetable();
  vis_menutabmsgreset();
}

void sed_menuclassbits(unsigned bits[4]) {
  usetable();
  vis_menutabclasses(bits);
}

unsigned sed_menuclass(int elemclass) { return vis_setmenuclass(elemclass); }

int sed_buildmenus() {
  usetable();
  return vis_menutabbuild();
}

int sed_menubar() {
  sed_menuloadmsgs();
  vis_menudefbegin(0);
  int r = vis_menutabdefine(SED_MENU_STATUS);
  if (r == 0) r = vis_menutabdefine(SED_MENU_BAR);
  if (r == 0) r = led_menulist();
  if (r == 0) r = sed_buildmenus();
  // vis_endmainmenu stands first in the condition so that the definition begun above is closed
  // even when a step failed and r is negative.
  if (vis_endmainmenu() < 0 || r < 0) return -1;
  vis_menufitcols();
  statuslines();
  vis_showmenu(SED_MENU_STATUS);
  vis_setmovecall(led_statuscoords);
  vis_sethovercall(hovertip);
  sed_menuclass(sed_elem.cls);
  return 0;
}

// The choice is read before the command level rises. Level and command id are then kept equal in
// both state records while the command runs, and the previous id is put back afterwards.
int sed_viewpopup() {
  int entry = led_menuinput(SED_MENU_VIEW, -1, 0);
  LedState &s = led_st();
  const int saved = s.cmdid;
  s.cmdlevel++, sed_shell().cmdlevel = s.cmdlevel;
  s.cmdid = entry + kViewFirst, sed_shell().cmdid = s.cmdid;
  int r = runview(entry);
  s.cmdlevel--, sed_shell().cmdlevel = s.cmdlevel;
  s.cmdid = saved, sed_shell().cmdid = saved;
  // Only the outermost command updates the nets: called at level 0, the level is back at 0 here
  // and the hook runs; called from a command at level 1, it is skipped.
  if (!vis_outofmem && s.cmdlevel <= 0 && sed_shellops().netupdate) sed_shellops().netupdate();
  return r;
}
