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
    const CmpCmd named[] = {
        {100, "cmp_redraw"},
        {101, "rtp_zoomall(0)"},
        {102, "led_zoomprev"},
        {103, "led_zoomout"},
        {104, "cmp_zoomwindow"},
        {105, "cmp_wincentre"},
        {106, "cmp_inputgrid"},
        {107, "cmp_palette"},
        {108, "cmp_loadcolors (asking)"},
        {109, "led_widedrawlimit"},
        {110, "line plot preview"},
        {111, "highlight focus"},
        {112, "solder side view"},
        {113, "colour storage mode"},
        {114, "airline colour mode"},
        {200, "sed_askplotfile"},
        {201, "sed_askpenwidth"},
        {202, "sed_askplotspeed"},
        {203, "control plot scale"},
        {204, "HP-GL fill mode"},
        {205, "no handler (HP-GL plot)"},
        {206, "no handler (PostScript)"},
        {207, "no handler (HP laser)"},
        {208, "no handler (DDB file)"},
        {209, "no handler (printer)"},
        {210, "no handler (clipboard)"},
        {211, "generic output scaling"},
        {212, "no handler (layer area statistics)"},
        {213, "no handler (monochrome bitmap)"},
        {214, "colour mixing mode"},
        {300, "Gerber output file"},
        {301, "aperture edit loop"},
        {302, "no handler (aperture output)"},
        {303, "cmp_aptload (asking)"},
        {304, "cmp_aptsave"},
        {305, "cmp_aptdelete"},
        {306, "cmp_aptdir"},
        {307, "Gerber format"},
        {308, "Gerber standard line width"},
        {309, "Gerber fill mode"},
        {310, "Gerber arc mode"},
        {311, "extended Gerber mode"},
        {312, "no handler (Gerber plot)"},
        {400, "drill data file"},
        {401, "tool table file"},
        {402, "drill tool tolerance"},
        {403, "no handler (drill tape)"},
        {404, "no handler (tool table)"},
        {405, "no handler (Excellon)"},
        {406, "no handler (insertion data)"},
    };
    r.insert(r.end(), std::begin(named), std::end(named));
    for (int id = 500; id <= 513; id++) r.push_back({id, "plot parameter", 0, 0, nullptr});
    const CmpCmd rest[] = {
        {600, "end", 0, 0, led_cmdnothing},
        {601, "cmp_mainmenu"},
        {602, "cmp_modswitch(9010)", 9010},
        {603, "cmp_loadelem (asking)"},
        {604, "file contents"},
        {605, "rtp_runulprog(0) at the caller's nesting", 0, 0, led_cmduserfunc},
        {606, "cmp_bggrid"},
        {607, "cmp_coordunits"},
        {608, "cmp_clearerrors"},
        {609, "led_loadparams"},
        {610, "led_saveparams"},
        {5000, "cmp_griddialog"},
        {5001, "control plot dialog"},
        {5002, "cmp_gerberdialog"},
        {5003, "cmp_drilldialog"},
        {5004, "cmp_setdialog"},
        {5012, "pending colour table name becomes current"},
        {5013, "cmp_loadcoltab(pending name)"},
        {9003, "no handler (undo)"},
        {9004, "no handler (redo)"},
        {9005, "cmp_closeelem"},
        {9013, "no handler (cam itself)"},
        {9021, "cmp_mainmenu"},
        {9024, "no handler (assignment switch)"},
        {9038, "cmp_help(0)"},
        {9039, "cmp_help(1)", 1},
        {9042, "no handler (clipboard)"},
        {9043, "no handler (clipboard)"},
        {9044, "no handler (clipboard)"},
        {9045, "led_loadparams"},
        {9046, "led_saveparams"},
        {9050, "cmp_inputgrid"},
        {9051, "cmp_bggrid"},
        {9054, "led_zoomfactor"},
    };
    r.insert(r.end(), std::begin(rest), std::end(rest));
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
