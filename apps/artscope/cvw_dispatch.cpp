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
    const CvwCmd named[] = {
        {100, "cvw_redraw"},
        {101, "cvw_fitview"},
        {102, "cvw_prevviewcmd"},
        {103, "cvw_zoomout"},
        {104, "cvw_zoomwindow"},
        {105, "cvw_centrecmd"},
        {106, "grid and angle lock (popup 122)"},
        {107, "cvw_palettecmd"},
        {108, "cvw_coltabcmd(0)"},
        {109, "colour assignment (popup 108)"},
        {110, "drawing mode (popup 109)"},
        {111, "led_widedrawlimit"},
        {200, "cvw_gerberload"},
        {201, "cvw_gerberout"},
        {202, "cvw_aptloadcmd"},
        {203, "cvw_aptsave"},
        {204, "cvw_drillloadcmd"},
        {205, "cvw_drillout"},
        {206, "cvw_toolsload"},
        {207, "cvw_mklayout"},
        {208, "delete command"},
        {209, "move a dataset"},
        {210, "cvw_toolsout"},
        {211, "cvw_aptfile"},
        {300, "read offset"},
        {301, "via D-code"},
        {302, "coordinate format"},
        {303, "aperture editing"},
        {304, "display units (popup 112)"},
        {305, "arc mode (popup 114)"},
        {306, "mirror mode (popup 116)"},
        {307, "zero mode (popup 118)"},
        {308, "extended Gerber (popup 123)"},
        {309, "optimisation (popup 124)"},
        {310, "coordinate mode (popup 126)"},
        {311, "Gerber layer mode (popup 128)"},
        {312, "documentary layer mode (popup 129)"},
        {313, "cvw_thermisoset"},
        {314, "thermal base angle (popup 130)"},
        {400, "end", 0, 0, led_cmdnothing},
        {401, "cvw_mainshell"},
        {402, "cvw_aptreport"},
        {403, "file contents (class popup 115)"},
        {404, "rtp_runulprog(0) at the caller's nesting", 0, 0, led_cmduserfunc},
        {405, "cvw_sortholes"},
        {5000, "cvw_viewdialog"},
        {5001, "cvw_paramdialog"},
        {5012, "pending colour table name becomes current"},
        {5013, "colour table of the pending name"},
        {9005, "clear all data after the question"},
        {9021, "cvw_mainshell"},
        {9038, "help at its contents"},
        {9039, "context help", 1},
        {9050, "input grid choice"},
        {9051, "background grid choice"},
        {9054, "cvw_zoomfactor"},
    };
    r.insert(r.end(), std::begin(named), std::end(named));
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
