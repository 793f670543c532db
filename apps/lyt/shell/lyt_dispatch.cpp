// The command loop of lyt and its dispatcher over the command id table.
//
// The table holds every id the editor knows, in ascending order, with the handler's name and
// arguments as data. Rows whose handler is null belong to commands not wired yet: dispatching
// them answers -1, which the loop shows as "Nicht implementiert!". lyt_sethandler wires them.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "ldm_table.h"
#include "led_cmdtab.h"
#include "led_color.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_msg.h"
#include "uli.h"
#include "vis_dberr.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

// The post-command update and the program runs go through the display library's service table,
// which the start-up fills with the shell's own functions.
void aftercmd() {
  if (led_shellops().aftercmd) led_shellops().aftercmd();
}

int runprog(int type, int code) {
  if (led_shellops().runulprog) return led_shellops().runulprog(type, code, nullptr);
  return -1;
}

// ---- Handlers the shell owns ----------------------------------------------------------------

int cmd_pulldown(int, int n, int) {
  assert(n >= 1 && n <= 9);
  lyt_loop().sidemenu = n;
  return 0;
}
int cmd_end(int, int, int) { return 0; }  // run by the dispatcher itself (lyt_endcmd)
int cmd_paste(int, int, int) { return lyt_paste(); }
int cmd_zoomall(int, int overview, int) {
  led_zoomall(overview);
  return 0;
}
int cmd_loadcolors(int, int, int) { return led_loadcolors(0, nullptr); }
int cmd_load(int, int, int) { return led_cmdload(0, nullptr, nullptr, 100); }
int cmd_save(int, int mode, int) { return led_saveelem(mode); }
int cmd_new(int, int, int) { return led_newelem(0, nullptr, nullptr); }
int cmd_help(int, int mode, int) { return led_help(mode); }
// 907: the program chosen in the selection dialog, run as if no command ran.
int cmd_userfunc(int, int type, int code) {
  LedState &st = led_st();
  st.cmdlevel--;
  int r = runprog(type, code);
  st.cmdlevel++;
  return r;
}
// 5012: the second colour table name becomes the current colour table name (string 8).
int cmd_coltab2copy(int, int, int) {
  if (std::string *name = lyt_strparref(8)) *name = lyt_loop().coltab2.substr(0, 60);
  return 0;
}
// 5013: loads the colour table of the second colour table name.
int cmd_coltab2load(int, int, int) {
  if (led_loadcoltab(lyt_loop().coltab2.c_str()) != 0) return vis_ddberrmsg();
  return 0;
}

// The shell rows 9000..9054 (led_cmdshellrows): the names and handlers of our own.
const LedShellRows kShellRows = {.histprog = "led_runulprog(4, 0, none)",
                                 .undo = "led_cmdundo",
                                 .redo = "led_cmdredo",
                                 .close = "led_closeelem",
                                 .modswitch = "led_startmodule(%d, 0)",
                                 .modules = {9006, 9007, 9008, 9009, 9012, 9013, 9014, 9020},
                                 .mainmenu = "led_mainmenu",
                                 .help = "led_help(%d)",
                                 .helpfn = cmd_help,
                                 .groupsave = "led_groupsave(%d)",
                                 .pastefn = cmd_paste,
                                 .loadparams = "led_loadparams"};

// The rows of our own, with their entry texts: made from lyt_dispatch.cmdtab.
std::vector<LytCmd> ownrows() {
  return {
#include "lyt_dispatch.inc"

  };
}

std::vector<LytCmd> &table() {
  static std::vector<LytCmd> rows = led_cmdentrysorted(kShellRows, ownrows());
  return rows;
}

// The refusal of the nesting rule: inside a command only the display settings (5005), paste
// (9044) and, directly inside the outermost command, the view and side-menu ids 1..199.
bool refused(int id, int depth) { return led_cmdrefused(id, depth, {5005, 9044}) != 0; }

}  // namespace

LytLoop &lyt_loop() {
  static LytLoop l;
  return l;
}

const std::vector<LytCmd> &lyt_cmdtable() { return table(); }

const LytCmd *lyt_cmdfind(int id) { return led_cmdfind(table(), id); }

LytHandler lyt_sethandler(int id, LytHandler fn) { return led_cmdset(table(), id, fn); }

// ---- End and paste --------------------------------------------------------------------------

int lyt_endcmd(int frompgm) {
  if (frompgm) return -1;
  if (vis_outofmem) return 1;
  return led_asksave(lyt_msg(LYT_M_NOTSAVED), lyt_unsaved, [] { return led_saveelem(0); }) == 0;
}

int lyt_paste() {
  LedState &st = led_st();
  char *clip = vis_getclipboard();
  bool text = clip && *clip;
  std::free(clip);
  if (text) {
    if (st.cmdlevel > 1) return led_pastecoords(st.cmdid);
    int saved = st.cmdid;
    st.cmdlevel--;
    st.cmdid = 9002;
    int r = uli_runcmdstring(uli_proglibpath(), "lyttext:s14", 1, nullptr);
    st.cmdlevel++;
    st.cmdid = saved;
    return r;
  }
  if (st.cmdlevel == 1) {
    const LytCmd *grp = lyt_cmdfind(706);  // group load, mode 1: from the group clipboard
    if (grp && grp->fn) return grp->fn(9044, 1, 0);
  }
  return 0;
}

// ---- Dispatcher -----------------------------------------------------------------------------

int led_dispatch(int id, int frompgm) {
  LedState &st = led_st();
  if (refused(id, st.cmdlevel)) return -1;
  if (frompgm && !vis_outofmem && st.cmdlevel <= 0) aftercmd();
  // A program's commands follow each other without the main menu's wait, which files the name
  // of the step the previous command built: filed here before the next one (undo and redo
  // included).
  if (frompgm && st.cmdlevel <= 0) led_storependingname(ldm_tab.newlevel);
  int saved = st.cmdid;
  st.cmdid = id;
  int result = 0;
  if (id >= 10000 && uli_menubound(id)) {
    runprog(3, id);
  } else if (id == 9002) {
    runprog(4, 0);
  } else {
    st.cmdlevel++;
    if (id == 900 || id == 9036) {
      result = lyt_endcmd(frompgm);
    } else {
      const LytCmd *c = lyt_cmdfind(id);
      if (c && c->fn)
        c->fn(id, c->arg1, c->arg2);
      else
        result = -1;
    }
    st.cmdlevel--;
  }
  st.cmdid = saved;
  if (!vis_outofmem && st.cmdlevel <= 0) aftercmd();
  return result;
}

// ---- Command loop ---------------------------------------------------------------------------

int lyt_runqueuedkeys() { return led_runqueuedkeys(); }

int lyt_looppass(int id) {
  LedState &st = led_st();
  LytLoop &l = lyt_loop();
  if (st.closemark) {
    st.closemark = 0;
    id = 9036;
  } else if (vis_outofmem && id != 900 && id != 9036) {
    return 0;
  }
  l.mainmenucmd = 1;
  l.ulcmd = 1;
  uli_setundopending(1);
  l.repeat = 0;
  l.lastid = id;
  int r = led_dispatch(id, 0);
  if (r == 1) return 1;
  if (r != 0) vis_errmsg(lyt_msg(LYT_M_NOTIMPL));
  l.mainmenucmd = 0;
  lyt_runqueuedkeys();
  l.ulcmd = 0;
  uli_setundopending(0);
  vis_clriactqueue();
  return 0;
}

int led_mainloop(int mode, const char *file, const char *elem, const char *arg5, int *exitcode) {
  LedState &st = led_st();
  LytLoop &l = lyt_loop();
  if (exitcode) *exitcode = 0;
  if (led_shellops().menubar) led_shellops().menubar();
  st.cmdlevel = 0;
  st.cmdid = -1;
  st.closemark = 0;
  l.mainmenucmd = 0;
  l.ulcmd = 0;
  l.sidemenu = 2;
  vis_setmenudefault(50, 200);
  vis_showmenu(l.sidemenu);
  led_runstartprog();
  bool first = true;
  for (;;) {
    if (vis_outofmem) l.sidemenu = 9;
    vis_showmenu(l.sidemenu);
    if (first) {
      first = false;
      if ((mode & LYT_START_ELEM) && led_firstpass(file, elem, arg5, exitcode) == 1) return 1;
    }
    int id;
    if (vis_outofmem) {
      id = vis_getcommand(2);
    } else if (l.repeat) {
      id = l.lastid;
      vis_clrmsg();
    } else {
      id = led_menuinput(50, -1, 1);
      vis_clrmsg();
    }
    if (lyt_looppass(id) == 1) return 0;
  }
}
