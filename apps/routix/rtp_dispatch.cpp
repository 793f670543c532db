// The command loop of routix and its dispatcher over the command id table.
//
// The table holds every id routix knows, in ascending order, with the handler's name and
// arguments as data. Rows whose handler is null answer -1, which the loop shows as "Nicht
// implementiert!": the router and placer commands until the router control wires them, and the
// entries without a handler (516, 804). rtp_sethandler wires the rows.
#include <algorithm>
#include <cassert>
#include <utility>

#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_cmdtab.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_shelldispatch.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_view.h"
#include "rtp_callout.h"
#include "rtp_display.h"
#include "rtp_helpers.h"
#include "rtp_router.h"
#include "rtp_shell.h"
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

// ---- Handlers the dispatcher owns -----------------------------------------------------------

int cmd_pulldown(int, int n, int) {
  assert(n >= 1 && n <= 9);
  rtp_shell().sidemenu = n;
  return 0;
}

// The rows: id, handler with its arguments, arg1, arg2, wired handler. The router and placer
// rows stay null until the router control wires them.
std::vector<RtpCmd> &table() {
  static std::vector<RtpCmd> rows = [] {
    // The rows with the handler's name, made from rtp_dispatch.cmdtab.
    std::vector<RtpCmd> r = {
#include "rtp_dispatch.inc"
    };
    for (int n = 1; n <= 9; n++) r.push_back({n, "pull-down n", n, 0, cmd_pulldown});
    // Placement (200..214), router runs (300..305), interactive routing (400..402), router
    // options (500..515; 516 has no handler), control (600..611) and strategy (700..714).
    auto range = [&r](int from, int to, const char *name) {
      for (int id = from; id <= to; id++) r.push_back({id, name, 0, 0, nullptr});
    };
    range(200, 214, "placer command");
    range(300, 305, "router run");
    range(400, 402, "interactive routing");
    range(500, 515, "router option");
    range(600, 611, "router control");
    range(700, 714, "router strategy");
    led_cmdswitchrows(r, "rtp_modswitch(id)", {9006, 9007, 9008, 9009, 9010, 9013, 9014, 9020});
    return led_cmdsorted(std::move(r));
  }();
  return rows;
}

// The progress callback of the connectivity update: window messages only.
int connpump(int, int, int, LdmNode *) { return rtp_genconnpump(); }

// The handler of id's row: 0, or -1 when the row has none or the table does not hold id.
int runhandler(int id) { return led_cmdrun(table(), id); }
const char *notimpl() { return rtp_msg(RTP_M_NOTIMPL); }

// The dispatcher's record: the end commands 900 and 9036, an id without a handler answers -1,
// the close request is the main window's (led_st().closemark, set by the idle routine).
const LedDispatch &dispatchrec() {
  static const LedDispatch d = {{900, 9036}, rtp_endcmd, runhandler, rtp_aftercmd,
                                -1,          notimpl,    nullptr,    0};
  return d;
}

}  // namespace

RtpShell &rtp_shell() {
  static RtpShell s;
  return s;
}

const std::vector<RtpCmd> &rtp_cmdtable() { return table(); }

const RtpCmd *rtp_cmdfind(int id) { return led_cmdfind(table(), id); }

RtpHandler rtp_sethandler(int id, RtpHandler fn) { return led_cmdset(table(), id, fn); }

int rtp_refused(int id, int depth) { return led_cmdrefused(id, depth); }

int rtp_unsaved() {
  const LedState &st = led_st();
  return st.elemclass >= 0 && (st.modified || ldm_getmodified()) ? 1 : 0;
}

int rtp_endcmd(int frompgm) {
  if (frompgm) return -1;
  if (vis_outofmem) return 1;
  return led_asksave(rtp_msg(RTP_M_NOTSAVED), rtp_unsaved, rtp_saveelem) == 0;
}

int rtp_dispatch(int id, int frompgm) { return led_cmddispatch(id, frompgm, dispatchrec()); }

void rtp_drawnewnodes() {
  RtpShell &sh = rtp_shell();
  if (!sh.newnodes) return;
  vis_pathopen();
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_itemalive(n) && !ldm_itemaliveprev(n)) rtp_drawnode(n, 2);
  vis_pathclose();
  sh.newnodes = 0;
}

int rtp_aftercmd() {
  static const LedAfterCmd a = {[] { rtp_redraw(); }, connpump,
                                [](int head, int code) { rtp_airlinecb(head, code); },
                                [] { rtp_paramchanged() = 1; }, rtp_drawnewnodes};
  return led_aftercmd(a);
}

int rtp_viewpopup() { return led_viewpopupdispatch(99, 100, 16, dispatchrec()); }

// ---- Command loop ---------------------------------------------------------------------------

int rtp_looppass(int id) {
  RtpShell &sh = rtp_shell();
  return led_looppass(id, &sh.repeat, &sh.lastid, dispatchrec());
}

int rtp_mainloop(int haselem, const char *file, const char *elem, const char *arg5, int *exitcode) {
  LedState &st = led_st();
  RtpShell &sh = rtp_shell();
  if (exitcode) *exitcode = 0;
  rtp_menubar();
  vis_setmenudefault(50, 903);
  sh.sidemenu = 9;
  sh.confirmswitch = 0;
  st.readonly = 0;
  st.suppressed = 0;
  vis_showmenu(sh.sidemenu);
  led_loopstart();
  bool first = true;
  for (;;) {
    if (vis_outofmem) sh.sidemenu = 9;
    vis_snap.off = 0;  // grid-free input (integer parameter 0) serves one command
    vis_showmenu(sh.sidemenu);
    if (first) {
      first = false;
      if (haselem && rtp_firstpass(file, elem, arg5, exitcode) == 1) return 1;
    }
    if (rtp_looppass(led_loopwait(sh.repeat, sh.lastid, led_menuinput)) == 1) return 0;
  }
}
