// The command loop of artscope and its dispatcher over the command id table.
//
// The table holds every id artscope knows, in ascending order, with the handler's name and
// arguments as data. The handlers the dispatcher owns are set here; every other row gets its
// handler from its module's wiring at start (cvw_registerhost), so that after start no row is
// null. A row whose handler is null answers 255, which the loop shows as
// "Nicht implementiert!"; so do the ids the table does not hold (9014 artscope itself, 9041 and
// the rest).
#include <algorithm>
#include <cassert>
#include <utility>

#include "cvw_model.h"
#include "cvw_shell.h"
#include "cvw_view.h"
#include "led_cmdtab.h"
#include "led_menu.h"
#include "led_shelldispatch.h"
#include "led_state.h"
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
constexpr int kViewPopup = 99;
constexpr int kViewEntries = 12;  // display entries 0..11 of popup 99 (ids 100..111)

// ---- Handlers the dispatcher owns -----------------------------------------------------------

// 0..3: the main menu entries show side menu n + 1.
int cmd_mainmenu(int, int n, int) {
  assert(n >= 0 && n <= 3);
  cvw_shell().sidemenu = n + 1;
  vis_showmenu(n + 1);
  return 0;
}

std::vector<CvwCmd> &table() {
  static std::vector<CvwCmd> rows = [] {
    std::vector<CvwCmd> r;
    led_cmdmenurows(r, 3, cmd_mainmenu);
    // The rows with the handler's name, made from cvw_dispatch.cmdtab.
    const CvwCmd own[] = {
#include "cvw_dispatch.inc"
    };
    r.insert(r.end(), std::begin(own), std::end(own));
    led_cmdswitchrows(r, "cvw_switchmodule(id)", {9006, 9007, 9008, 9009, 9010, 9012, 9013, 9020});
    return led_cmdsorted(std::move(r));
  }();
  return rows;
}

// The handler of a table id: 0 when it ran, -1 when the id has none.
int runhandler(int id) { return led_cmdrun(table(), id); }
// 400 and 9036: a program gets 255, the loop the answer of the end question.
int endcmd(int frompgm) { return frompgm ? kNoHandler : cvw_endcmd(); }
const char *notimpl() { return cvw_shellmsg(CVW_M_NOTIMPL); }

const LedDispatch &dispatchrec() {
  static const LedDispatch d = {{400, 9036},      endcmd,     runhandler,
                                cvw_setworkspace, kNoHandler, notimpl};
  return d;
}

}  // namespace

CvwShell &cvw_shell() {
  static CvwShell s;
  return s;
}

const std::vector<CvwCmd> &cvw_cmdtable() { return table(); }

const CvwCmd *cvw_cmdfind(int id) { return led_cmdfind(table(), id); }

CvwHandler cvw_sethandler(int id, CvwHandler fn) { return led_cmdset(table(), id, fn); }

int cvw_refused(int id, int depth) { return led_cmdrefused(id, depth); }

int cvw_endcmd() {
  if (vis_outofmem || cvw_model.loadedclass != CVW_DATACLASS) return 1;
  return vis_msgboxverify(cvw_shellmsg(CVW_M_QUIT), "") == 1 ? 1 : 0;
}

int cvw_dispatch(int id, int frompgm) { return led_cmddispatch(id, frompgm, dispatchrec()); }

int cvw_setworkspace() {
  cvw_syncdata();
  cvw_viewsync();
  const CvwBounds &b = cvw_model.bounds;
  vis_setwslimits(b.xmin, b.ymin, b.xmax, b.ymax);
  if (vis_open.redrawreq) runhandler(100);
  return 0;
}

int cvw_menuchoice(int menu, int def, int allowpopup) {
  return led_menuinput(menu, def, allowpopup);
}

int cvw_viewpopup() { return led_viewpopupdispatch(kViewPopup, 100, kViewEntries, dispatchrec()); }

// ---- Command loop ---------------------------------------------------------------------------

int cvw_looppass(int id) {
  CvwShell &sh = cvw_shell();
  return led_looppass(id, &sh.repeat, &sh.lastid, dispatchrec());
}

int cvw_mainloop(int cmdline, const char *file, const char *keyword, const char *opt,
                 int *exitcode) {
  CvwShell &sh = cvw_shell();
  if (exitcode) *exitcode = 0;
  cvw_menubar();
  sh.sidemenu = 2;
  vis_setmenudefault(50, 200);
  vis_showmenu(sh.sidemenu);
  led_loopstart();
  bool first = true;
  for (;;) {
    vis_showmenu(vis_outofmem ? 4 : sh.sidemenu);
    if (first && cmdline && cvw_firstpass(file, keyword, opt, exitcode) == 1) return 1;
    first = false;
    if (cvw_looppass(led_loopwait(sh.repeat, sh.lastid, cvw_menuchoice)) == 1) return 0;
  }
}
