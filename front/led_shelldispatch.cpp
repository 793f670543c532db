// The dispatcher, display popup and loop pass the window programs share (led_shelldispatch.h).
#include "led_shelldispatch.h"

#include "ldm_rule.h"
#include "led_cmdtab.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_params.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_shellcmd.h"
#include "uli.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"

// Commands nest through cmdlevel and cmdid, which a handler shares with the commands started
// inside it. A handler at level 1 that starts another command raises the level to 2 and back to 1,
// so the inner call skips the update, and the outer call runs it once on reaching 0.
int led_cmddispatch(int id, int frompgm, const LedDispatch &d) {
  LedState &st = led_st();
  // A refusal returns before the id or level is touched, so nothing needs restoring.
  if (led_cmdrefused(id, st.cmdlevel)) return -1;
  if (frompgm && !vis_outofmem && st.cmdlevel <= 0) d.aftercmd();
  int saved = st.cmdid;
  st.cmdid = id;
  int result = 0;
  // An unbound id from 10000 up falls through to the handler lookup. The two program branches
  // leave the level alone, so a command that such a program calls from level 0 counts as outermost
  // and gets its own updates.
  if (id >= 10000 && uli_menubound(id)) {
    rtp_runulprog(3, id, nullptr);
  } else if (id == 9002) {
    rtp_runulprog(4, 0, nullptr);
  } else {
    st.cmdlevel++;
    if (id == d.endids[0] || id == d.endids[1])
      result = d.endcmd(frompgm);
    else if (d.run(id) != 0)
      result = d.nohandler;
    st.cmdlevel--;
  }
  st.cmdid = saved;
  // Memory is tested again because the command itself may have used it up.
  if (!vis_outofmem && st.cmdlevel <= 0) d.aftercmd();
  return result;
}

int led_viewpopupdispatch(int menu, int base, int nview, const LedDispatch &d) {
  int entry = led_menuinput(menu, -1, 0);
  LedState &s = led_st();
  int saved = s.cmdid;
  ++s.cmdlevel;
  // The popup was answered at the caller's level; only the chosen command counts as nested. With
  // base 200 and nview 5, entry 2 runs id 202 and entry 5 runs nothing.
  s.cmdid = base + entry;
  if (entry >= 0 && entry < nview) {
    if (d.run(base + entry) != 0) vis_errmsg(d.notimpl());
  } else if (entry != nview && entry != LED_MENU_CANCEL && entry != LED_MENU_AGAIN) {
    vis_errmsg(d.notimpl());
  }
  s.cmdid = saved;
  --s.cmdlevel;
  if (!vis_outofmem && s.cmdlevel <= 0) d.aftercmd();
  return 0;
}

int led_looppass(int id, int *repeat, int *lastid, const LedDispatch &d) {
  // A reference, so that clearing the request reaches the program's own variable. It is cleared
  // before the end command runs; otherwise a declined end would be asked again on every pass.
  int &close = d.closereq ? *d.closereq : led_st().closemark;
  if (close) {
    close = 0;
    id = d.endids[1];
  }
  if (vis_outofmem && id != d.endids[0] && id != d.endids[1]) return 0;
  uli_setundopending(1);
  *repeat = 0;
  *lastid = id;
  // Result 1 ends the loop, so a record's nohandler must be neither 0 nor 1 for the message to
  // appear.
  int r = led_cmddispatch(id, 0, d);
  if (r == 1) return 1;
  if (r != 0) vis_errmsg(d.notimpl());
  if (d.onekey)
    led_runqueuedkey();
  else
    led_runqueuedkeys();
  uli_setundopending(0);
  vis_clriactqueue();
  return 0;
}

int led_aftercmd(const LedAfterCmd &a) {
  LedState &st = led_st();
  if (vis_open.redrawreq) {
    if (st.elemclass < 0)
      led_startscreen();
    else
      a.redraw();
  }
  if (st.loadmark) return 0;  // the "_load" program of a load runs
  // A negative result is a memory failure and 1 a changed connectivity; otherwise the limits and
  // minimum connections stay as they are.
  int changed = ldm_connect(1, 0, a.progress);
  if (changed < 0) {
    vis_errnomem();
    return -1;
  }
  if (changed == 1 && a.connected) a.connected();
  if (st.elemclass < 0) st.modified = 0;
  if (changed == 1) {
    vis_setwslimits(st.wslx, st.wsly, st.wsux, st.wsuy);
    if (ldm_updmincon(a.airline) != 0) {
      vis_errnomem();
      return -1;
    }
    a.updated();
  }
  // Reached with unchanged connectivity too, so a rule error is reported after commands that
  // changed no connections.
  if (ldm_restrulerr() != 0) led_ruleerror();
  return 0;
}

int led_cmduserfunc(int, int, int) { return rtp_runulprogouter(0, -1, nullptr); }

int led_cmdcmdline(int, int mode, int) { return led_cmdline(mode); }

int led_cmdfocus(int, int target, int) { return vis_setfocus(target); }

int led_cmdinpgrid(int, int, int) { return led_inpgriddialog(); }

int led_cmdbackgrid(int, int, int) { return led_backgrid(); }

int led_cmdzoomfactor(int, int, int) {
  led_zoomfactor();
  return 0;
}

void led_cmdwireview(LedCmdHandler (*set)(int id, LedCmdHandler fn)) {
  // The comma expressions drop what the view calls return and give the dispatcher the 0 of a
  // handled command.
  led_cmdwires(set, {
                        {100, [](int, int, int) { return led_cmdredraw(), 0; }},
                        {101, [](int, int, int) { return rtp_zoomall(0), 0; }},
                        {102, [](int, int, int) { return led_zoomprev(), 0; }},
                        {103, [](int, int, int) { return led_zoomout(), 0; }},
                        {9038, [](int, int mode, int) { return rtp_help(mode); }},
                        {9039, [](int, int mode, int) { return rtp_help(mode); }},
                        {9045, [](int, int, int) { return led_loadparams(); }},
                        {9046, [](int, int, int) { return led_saveparams(); }},
                        {9051, led_cmdbackgrid},
                        {9054, led_cmdzoomfactor},
                    });
}

void led_loopstart() {
  LedState &st = led_st();
  st.cmdlevel = 0;
  st.cmdid = -1;
  // Cleared before the start program runs, so a close request made during that program is still
  // there for the first pass.
  st.closemark = 0;
  rtp_runulprog(2, 0, nullptr);
  vis_clriactqueue();
}

int led_loopwait(int repeat, int lastid, int (*choice)(int menu, int def, int allowpopup)) {
  if (vis_outofmem) return vis_getcommand(2);
  int id = repeat ? lastid : choice(50, -1, 1);
  vis_clrmsg();
  return id;
}
