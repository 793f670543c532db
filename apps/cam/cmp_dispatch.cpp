// The command loop of cam and its dispatcher over the command id table.
//
// The table holds every id cam knows, in ascending order, with the handler's name and arguments
// as data. Rows whose handler is null answer 255, which the loop shows as "Nicht implementiert!":
// the settings, aperture and power-layer commands until they are wired, and for good the output
// entries (205..210, 212, 213, 302, 312, 403..406), undo and redo (9003, 9004), cam itself (9013),
// the partmap assignment switch (9024) and the clipboard (9042..9044). cmp_sethandler wires rows.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>

#include "cmp_shell.h"
#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_cmdtab.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_lists.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_shelldispatch.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_view.h"
#include "rtp_callout.h"
#include "uli.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

constexpr int kNoHandler = 255;
constexpr int kDisplayPopup = 'c';
constexpr int kErrorLayer = -10;

// ---- Handlers the dispatcher owns -----------------------------------------------------------

// 0..6: the main menu entries show side menu n + 1 (menus 1..6 are the pull-downs).
int cmd_mainmenu(int, int n, int) {
  assert(n >= 0 && n <= 6);
  vis_showmenu(n + 1);
  return 0;
}

std::vector<CmpCmd> &table() {
  static std::vector<CmpCmd> rows = [] {
    std::vector<CmpCmd> r;
    led_cmdmenurows(r, 6, cmd_mainmenu);
    // The rows with the handler's name, made from cmp_dispatch.cmdtab.
    const CmpCmd own[] = {
#include "cmp_dispatch.inc"
    };
    r.insert(r.end(), std::begin(own), std::end(own));
    for (int id = 500; id <= 513; id++) r.push_back({id, "plot parameter", 0, 0, nullptr});
    led_cmdswitchrows(r, "cmp_modswitch(id)", {9006, 9007, 9008, 9009, 9010, 9012, 9014, 9020});
    return led_cmdsorted(std::move(r));
  }();
  return rows;
}

// The progress callback of the connectivity update: window messages only.
int connpump(int, int, int, LdmNode *) { return led_pollcb(); }

// The handler of id's row: 0, or -1 when the row has none or the table does not hold id.
int runhandler(int id) { return led_cmdrun(table(), id); }
// The end commands (600, 9036) are not served for programs.
int endcmd(int frompgm) { return frompgm ? kNoHandler : cmp_endcmd(); }
const char *notimpl() { return cmp_msg(CMP_M_NOTIMPL); }

// The dispatcher's record: the close request of the display state, the first queued key only.
const LedDispatch &dispatchrec() {
  static const LedDispatch d = {{600, 9036}, endcmd,  runhandler, cmp_aftercmd,
                                kNoHandler,  notimpl, nullptr,    1};
  return d;
}

}  // namespace

CmpShell &cmp_shell() {
  static CmpShell s;
  return s;
}

const std::vector<CmpCmd> &cmp_cmdtable() { return table(); }

const CmpCmd *cmp_cmdfind(int id) { return led_cmdfind(table(), id); }

CmpHandler cmp_sethandler(int id, CmpHandler fn) { return led_cmdset(table(), id, fn); }

int cmp_refused(int id, int depth) { return led_cmdrefused(id, depth); }

int cmp_endcmd() {
  if (vis_outofmem || led_st().elemclass < 0) return 1;
  return vis_msgboxverify(cmp_msg(CMP_M_QUIT), "") == 1 ? 1 : 0;
}

int cmp_dispatch(int id, int frompgm) { return led_cmddispatch(id, frompgm, dispatchrec()); }

int cmp_errcount() {
  int n = 0;
  for (int t = 0; t < ldm_net.ntrees; ++t)
    if (ldm_net.treemap[t] == -1) ++n;
  return n;
}

int cmp_showerrors() {
  CmpShell &sh = cmp_shell();
  int count = cmp_errcount();
  led_showerrcount(count);
  int redraw = count != sh.errcount && sh.errcount >= 0 && led_laycolor(kErrorLayer) != 0;
  sh.errcount = count;
  if (redraw) led_redraw();
  return redraw;
}

int cmp_aftercmd() {
  static const LedAfterCmd a = {[] { led_redraw(); }, connpump,
                                [](int head, int code) { led_drawdefcb(head, code); }, nullptr,
                                [] { cmp_showerrors(); }};
  return led_aftercmd(a);
}

int cmp_subdispatch() { return led_viewpopupdispatch(kDisplayPopup, 100, 15, dispatchrec()); }

// ---- Command loop ---------------------------------------------------------------------------

int cmp_looppass(int id) {
  CmpShell &sh = cmp_shell();
  return led_looppass(id, &sh.repeat, &sh.lastid, dispatchrec());
}

int cmp_mainloop(int haselem, const char *file, const char *elem, const char *arg5, int *exitcode) {
  CmpShell &sh = cmp_shell();
  if (exitcode) *exitcode = 0;
  cmp_menubar();
  vis_setmenudefault(50, 603);
  vis_showmenu(6);
  led_loopstart();
  if (haselem && cmp_firstpass(file, elem, arg5, exitcode) == 1) return 1;
  for (;;)
    if (cmp_looppass(led_loopwait(sh.repeat, sh.lastid, cmp_menuchoice)) == 1) return 0;
}
