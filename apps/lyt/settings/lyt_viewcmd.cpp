// View commands of the layout editor (ids 100, 102..107, 111..113; the zoom factor 9054 is a
// shell row of the front end, led_cmdshellrows) and the zoom to a rectangle of the display
// library's shell operations.
#include "lyt_viewcmd.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "ddb.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_info.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_lists.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_rubber.h"
#include "led_select.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "vis_dberr.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

// Message slots: key and text.
struct ViewMsg {
  const char *key;
  const char *text;
};
constexpr ViewMsg kMsgs[LYT_VC_M_COUNT] = {
    {"VCFIRST", "Bitte erste Ecke platzieren!"},
    {"VCSECOND", "Bitte zweite Ecke platzieren!"},
    {"VCCORNER", "Bitte Fensterecke platzieren!"},
    {"VCBADWIN", "Ungueltiges Fenster!"},
    {"VCNOPART", "Es ist kein Bauteil '%s' platziert!"},
    {"VCQUERY", "Element(e) zur Abfrage selektieren!"},
};

constexpr int kGridDialog = 9050;              // input grid dialog
constexpr int kBackGridDialog = 9051;          // background grid dialog
constexpr int kPartNameMax = LED_SEL_NAMELEN;  // bytes of a part name answer

// The "_zoom" event program.
void zoomevent() { led_shellops().runulprog(1, LYT_EV_ZOOM, nullptr); }

// The answer of a popup with def preselected, shown again while a bound program ran instead.
int popup(int menu, int def) {
  int e;
  do e = led_menuinput(menu, def, 0);
  while (e == LED_MENU_AGAIN);
  return e;
}

// Runs the command of a table id from inside this command (the dispatcher's nesting rule would
// refuse it); "Nicht implementiert!" when it has no handler.
void runtableid(int id) {
  const LytCmd *c = lyt_cmdfind(id);
  if (!c || !c->fn) {
    vis_errmsg(lyt_msg(LYT_M_NOTIMPL));
    return;
  }
  c->fn(id, c->arg1, c->arg2);
}

// ---- Handlers -------------------------------------------------------------------------------

struct ViewCmd {
  int id;
  void (*fn)();
};
constexpr ViewCmd kCmds[] = {
    {100, led_cmdredraw},    {102, led_zoomprev},      {103, led_zoomout},   {104, led_zoomwindow},
    {105, led_windowcentre}, {106, led_gridanglemenu}, {107, led_preflayer}, {111, led_findpart},
    {112, led_queryelem},    {113, led_pickmodemenu},
};

int handler(int id, int, int) {
  for (const ViewCmd &c : kCmds)
    if (c.id == id) {
      c.fn();
      return 0;
    }
  assert(!"view command id not in the table");
  return -1;
}

}  // namespace

const char *lyt_viewmsg(int id) { return id >= 0 && id < LYT_VC_M_COUNT ? kMsgs[id].text : ""; }

void led_windowcentre() {
  if (!led_zoomloaded()) return;
  if (led_inputpoint(LED_RK_NONE, vis_pointer.x, vis_pointer.y, vis_pointer.x, vis_pointer.y) != 0)
    return;  // "%&Abbruch" or cancelled: the message line is cleared
  led_viewsnap();
  led_viewcenter(vis_pointer.x, vis_pointer.y);
}

void led_findpart() {
  const int cls = led_st().elemclass;
  if (cls != DDB_CLASS_LAYOUTPLAN && cls != DDB_CLASS_LAYOUTPART) {
    led_msgbadlevel();
    return;
  }
  char name[kPartNameMax + 1] = "";
  if (led_askpartname(name, nullptr, nullptr, nullptr, 0, LED_PART_ANY, 0) != 0 || !name[0]) return;
  LdmNode *node = nullptr;
  if (ldm_findnamedref(name, &node) != 1 || !node) {
    vis_errmsgf(lyt_viewmsg(LYT_VC_M_NOPART), name);
    return;
  }
  const LdmEntry *e = ldm_entry(node->POOL);
  if (!e || !e->data || e->TYP != LDM_ITEM_NREF) {
    vis_errname();
    return;
  }
  const auto *ref = static_cast<const LdmRef *>(e->data);
  led_viewcenter(ref->X, ref->Y);
}

int lyt_querymenu() {
  int menu = led_querytext(vis_pointer.x, vis_pointer.y);
  if (menu >= LYT_MENU_QUERY + 1 && menu <= LYT_MENU_QUERY + 6)
    led_elemquery(menu);
  else
    menu = LYT_MENU_QUERY;
  vis_showmenu(menu);
  return menu;
}

void led_queryelem() {
  if (!led_zoomloaded()) return;
  LedState &s = led_st();
  vis_prompt(lyt_viewmsg(LYT_VC_M_QUERY));
  int shown = -1;
  for (;;) {
    // The info display of the wait follows the automatic info; the pick button switch picks the
    // window library's button mode.
    s.infowait = s.infodisplay ? 1 : 0;
    const int role = vis_input.dblrole;
    vis_input.dblrole = s.ul40 != 0 ? 1 : 2;
    const int r = led_waitpoint(0, 0);
    vis_input.dblrole = role;
    s.infowait = 0;
    if (r != LED_IN_POINT) break;
    shown = lyt_querymenu();
  }
  if (shown >= 0) vis_closemenu(shown);
  vis_clrmsg();
}

void led_preflayer() {
  LedState &s = led_st();
  if (led_asklayerdoc(&s.picklayer) != 0) return;
  if (s.pickmode == 1) s.pickmode = 0;
  std::string key;
  led_layerkey(s.picklayer, &key);
  if (led_loadcoltab(key.c_str()) == 0) {
    vis_statmsgf(led_msg(LED_M_COLLOADED), led_colors().curname);
    led_redraw();
    return;
  }
  if (ddb_error.code != DDB_ERR_NOTFOUND) {
    vis_ddberrmsg();
    return;
  }
  led_showlayer(s.picklayer, 2, 1);
  zoomevent();
}

void led_pickmodemenu() {
  LedState &s = led_st();
  const int e = popup(LYT_POP_PICKMODE, s.pickmode);
  if (e < 0 || e > 2 || e == s.pickmode) return;
  s.pickmode = e;
  zoomevent();
}

int lyt_gridangleentry() {
  const LedState &s = led_st();
  const int grid = vis_snap.off ? 1 : 0;
  if (s.octagonal) return grid ? 5 : 4;
  return (s.anglefree ? 1 : 0) + 2 * grid;
}

void led_gridanglemenu() {
  // Switches of entries 0..5: grid released, angle released, octagonal on.
  struct Row {
    int grid, angle, oct;
  };
  constexpr Row kRows[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}};
  constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);
  LedState &s = led_st();
  for (;;) {
    const int e = popup(LYT_POP_GRIDANGLE, lyt_gridangleentry());
    if (e >= 0 && e < kRowCount) {
      vis_snap.off = kRows[e].grid;
      s.anglefree = kRows[e].angle;
      s.octagonal = kRows[e].oct ? (s.octagonal ? s.octagonal : 1) : 0;
      zoomevent();
      return;
    }
    if (e != kRowCount && e != kRowCount + 1) return;  // "%Fertig", cancel, other codes
    runtableid(e == kRowCount ? kGridDialog : kBackGridDialog);
  }
}

void lyt_viewcmdwire() {
  for (const ViewCmd &c : kCmds) lyt_sethandler(c.id, handler);
  led_shellops().zoomrect = led_zoomrect;
}
