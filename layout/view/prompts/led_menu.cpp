// Menu input of the layout editor and the power layer texts of the layer menus.
//
// One round of the menu input waits once (vis_getcommand for the main menu, vis_askmenu for a
// popup) and then looks at how the wait ended, in this order: a posted input (dropped, the
// wait repeats), no key (a view popup request runs the view popup and repeats when allowed,
// else the answer is final), a key (its program runs, then the wait repeats).
#include "led_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ldm_net.h"
#include "ldm_table.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_state.h"
#include "led_view.h"
#include "uli.h"
#include "vis_cmd.h"
#include "vis_getcmd.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menulabel.h"
#include "vis_names.h"
#include "vis_svc.h"

namespace {

constexpr int MAINMENU = 50;
constexpr int UNDOENTRY = 9003, REDOENTRY = 9004;  // command ids of the Undo and Redo entries
constexpr int MENUPROGBASE = 10000;                // popup answers of menu-bound programs
constexpr int VIEWPOPUPBUTTON = 4;                 // middle button: view popup request

// The plain text (no marks, no mnemonic "&", at most LED_UNDONAME_MAX bytes) of a menu label.
std::string plaintext(const char *label) {
  if (!label) return "";
  char buf[LED_UNDONAME_MAX + 1];
  vis_plainmenutext(buf, label, LED_UNDONAME_MAX);
  return buf;
}

// The label of the entry that the last command wait picked: the text the wait kept (a cascaded
// sub-entry's own text), else the text of the entry with that command id; null for none.
const char *pickedlabel(int id) {
  if (!vis_pickpath.entrytext.empty()) return vis_pickpath.entrytext.c_str();
  if (id <= 0) return nullptr;
  return vis_findmenucmd(id, nullptr);
}

// One wait at the main menu: files the pending name, names the Undo and Redo entries, waits
// and takes the picked entry's text as the pending name. Negative answers give def.
int mainwait(int def) {
  const LedShellOps &ops = led_shellops();
  if (ops.storename)
    ops.storename();
  else
    led_storependingname(ldm_tab.newlevel);
  std::string undo, redo;
  int undoon, redoon;
  if (ops.menutexts)
    ops.menutexts(&undo, &undoon, &redo, &redoon);
  else
    led_undomenutexts(&undo, &undoon, &redo, &redoon);
  vis_menusettext(UNDOENTRY, undo.c_str(), undoon);
  vis_menusettext(REDOENTRY, redo.c_str(), redoon);
  int id = vis_getcommand(3);  // keys and posted inputs end the wait
  const char *label = vis_cmdin.lastkey == -1 ? pickedlabel(id) : nullptr;
  if (ops.setpending)
    ops.setpending(plaintext(label).c_str());
  else
    led_st().undo.pending = plaintext(label);
  return id < 0 ? def : id;
}

// One wait at a popup menu. Negative answers give def, which stays preselected.
int popupwait(int menu, int def) {
  int v = vis_askmenu(menu, 1);  // a key ends the question
  if (v < 0) v = def;
  vis_setmenudefault(menu, v);
  return v;
}

// The key's name as menu labels show it ("" when it has none): the key text of an empty label.
std::string keyname(int key) { return vis_menukeytext("", key); }

// A key ended the wait: the program bound to it runs as a new command.
void runkey(int menu, int key) {
  LedState &s = led_st();
  s.newcmd = 1;
  uli_setundopending(1);
  if (uli_keyruns(key)) {
    if (menu == MAINMENU) {
      std::string name = keyname(key);
      char buf[LED_UNDONAME_MAX + 1] = "";
      if (!name.empty()) std::snprintf(buf, sizeof buf, led_msg(LED_M_KEYSTEP), name.c_str());
      if (led_shellops().setpending)
        led_shellops().setpending(buf);
      else
        s.undo.pending = buf;
    }
    led_shellops().runulprog(1, key, nullptr);
    if (s.textscreen) led_redraw();
  }
  uli_setundopending(0);
  s.newcmd = 0;
}

}  // namespace

int led_menuinput(int menu, int def, int allowpopup) {
  if (menu != MAINMENU) vis_setmenudefault(menu, def);
  int answer;
  for (;;) {
    // Only input posted during this wait counts: a code left from an earlier wait would drop
    // every answer.
    vis_svc.posted = -1;
    vis_svc.postedflag = 0;
    answer = menu == MAINMENU ? mainwait(def) : popupwait(menu, def);
    if (vis_svc.posted != -1) {
      // Input posted for another wait: dropped, so that the next round waits again.
      vis_svc.posted = -1;
      continue;
    }
    int key = vis_cmdin.lastkey;
    if (key == -1) {
      if (!(vis_cmdin.buttons & VIEWPOPUPBUTTON) || !allowpopup) break;
      if (menu == MAINMENU) led_showfile();
      led_shellops().viewpopup();
      continue;
    }
    runkey(menu, key);
  }
  if (menu == MAINMENU || answer < MENUPROGBASE) return answer;
  if (uli_menubound(answer)) {
    led_shellops().runulprog(3, answer, nullptr);
    if (led_st().textscreen) led_redraw();
  }
  return LED_MENU_AGAIN;
}

int led_powermenutext(int menu, int entry, int index, int shortform, char *text) {
  if (index < 0 || index >= LDM_POWERLAYERS) return -1;
  int net = ldm_elem.state.pownet[index];
  const char *name = net >= 0 && net < ldm_net.nnets ? ldm_net.nets[net].NAME : nullptr;
  char buf[LED_POWERTEXTMAX];
  if (name && shortform)
    std::snprintf(buf, sizeof buf, led_msg(LED_M_PWRSHORTNET), index + 1, name);
  else if (name)
    std::snprintf(buf, sizeof buf, led_msg(LED_M_PWRNET), index + 1, name);
  else if (shortform)
    std::snprintf(buf, sizeof buf, "%s", led_msg(index == 0 ? LED_M_PWRSHORT1 : LED_M_PWRSHORT2));
  else
    std::snprintf(buf, sizeof buf, led_msg(LED_M_PWRNONE), index + 1);
  vis_setmenutext(menu, entry, buf);
  if (text) std::snprintf(text, LED_POWERTEXTMAX, "%s", buf);
  return 0;
}
