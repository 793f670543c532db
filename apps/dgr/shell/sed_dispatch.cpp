// The command loop of dgr and its dispatcher over the command id table.
//
// The table holds every id of the editor in ascending order, with the handler's name and
// arguments as data. Rows whose handler is null belong to commands not wired yet: dispatching
// them answers -1, which the loop shows as "Nicht implementiert!". sed_sethandler wires them.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>

#include "led_cmdtab.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_params.h"
#include "led_shellcmd.h"
#include "led_state.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_paste.h"
#include "rtp_shellcmd.h"
#include "sed_cmd.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_shmsg.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_undoring.h"
#include "uli.h"
#include "utl_text.h"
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

constexpr int kMainMenu = 50;
constexpr int kGenScalePopup = 141;  // "&Feste Skalierung", "Auf Blattgroesse &skalieren"

// The net update of the data model (0 when nothing is wired).
int netupdate() { return sed_shellops().netupdate ? sed_shellops().netupdate() : 0; }

// The command depth and id live in the display state; the schematic display reads its copy.
void setdepth(int level, int id) {
  LedState &st = led_st();
  st.cmdlevel = level;
  st.cmdid = id;
  sed_shell().cmdlevel = level;
  sed_shell().cmdid = id;
}

// ---- Handlers the shell owns ----------------------------------------------------------------

int cmd_pulldown(int, int n, int) {
  assert(n >= 1 && n <= 10);
  sed_st().sidemenu = n;
  return 0;
}
int cmd_end(int, int, int) { return 0; }  // run by the dispatcher itself (sed_endcmd)
int cmd_redraw(int, int, int) { return sed_redraw(); }
int cmd_zoomall(int, int, int) {
  if (!led_zoomloaded()) return -1;
  led_zoomall(0);
  return 0;
}
int cmd_zoomprev(int, int, int) {
  led_zoomprev();
  return 0;
}
int cmd_zoomout(int, int, int) {
  led_zoomout();
  return 0;
}
int cmd_autosave(int, int, int) { return led_autosaveint(); }
int cmd_stdangle(int, int, int) {
  return led_stdangle(&sed_dpar(SED_DP_STDANGLE), &sed_ipar(SED_IP_STDMIRROR));
}
int cmd_font(int, int, int) {
  if (sed_elem.cls < 0) {
    sed_syncdisplay();
    led_msgbadlevel();
    return -1;
  }
  const int r = led_selectfont(sed_shmsg(SED_SH_FONTASK), sed_elem.font, sizeof sed_elem.font);
  sed_syncdisplay();
  return r;
}
int cmd_paste(int, int, int) { return sed_paste(); }
int cmd_undo(int, int, int) { return sed_undo(); }
int cmd_redo(int, int, int) { return sed_redo(); }
// 1003: the program chosen by name, run as a top-level command.
int cmd_userfunc(int, int, int) {
  LedState &st = led_st();
  setdepth(st.cmdlevel - 1, st.cmdid);
  int r = sed_runulprog(0, -1, nullptr);
  setdepth(st.cmdlevel + 1, st.cmdid);
  return r;
}
// 5012: the name in the palette name field becomes the current colour table name.
int cmd_coltabname(int, int, int) {
  sed_setcoltabname(sed_st().coltabname.c_str());
  return 0;
}
// 800: the library file, over the setup's default library.
int cmd_library(int, int, int) {
  SedEditorState &s = sed_st();
  std::string lib = s.libfile;
  const int r = rtp_librarycmd(&lib, sed_setup.library[0] ? sed_setup.library : nullptr,
                               "Bibliothek ('%s') ? ", "Es wird keine Bibliothek benutzt.");
  utl_copypath(s.libfile, lib.c_str());
  return r;
}
int cmd_origin(int, int, int) { return led_setorigin(); }
// 912: the generic output scaling from popup 141.
int cmd_genscale(int, int, int) {
  return rtp_colorstoragecmd(kGenScalePopup, &sed_ipar(SED_IP_GENSCALE));
}
// 5013: loads the colour table named in the palette name field.
int cmd_coltabload(int, int, int) {
  if (sed_loadcolors(sed_st().coltabname.c_str()) != 0) return vis_ddberrmsg();
  return 0;
}

// The shell rows 9000..9054 (led_cmdshellrows): the names and handlers of our own.
const LedShellRows kShellRows = {.histprog = "sed_runulprog(4)",
                                 .undo = "sed_undo",
                                 .redo = "sed_redo",
                                 .undofn = cmd_undo,
                                 .redofn = cmd_redo,
                                 .close = "sed_closecmd",
                                 .modswitch = "sed_modswitch(%d)",
                                 .modules = {9007, 9008, 9009, 9010, 9012, 9013, 9014, 9020, 9041},
                                 .mainmenu = "sed_shellswitch",
                                 .help = "sed_help(%d)",
                                 .groupsave = "sed_groupsave(%d)",
                                 .pastefn = cmd_paste,
                                 .loadparams = "sed_paramload"};

// The rows of our own, with their entry texts: made from sed_dispatch.cmdtab.
std::vector<SedCmd> ownrows() {
  return {
#include "sed_dispatch.inc"

  };
}

std::vector<SedCmd> &table() {
  static std::vector<SedCmd> rows = led_cmdentrysorted(kShellRows, ownrows());
  return rows;
}

// The nesting rule: inside a command only the input options (5000), paste (9044) and, directly
// inside the outermost command, the ids 1..199.
bool refused(int id, int depth) { return led_cmdrefused(id, depth, {5000, 9044}) != 0; }

}  // namespace

const std::vector<SedCmd> &sed_cmdtable() { return table(); }

const SedCmd *sed_cmdfind(int id) { return led_cmdfind(table(), id); }

SedHandler sed_sethandler(int id, SedHandler fn) { return led_cmdset(table(), id, fn); }

// ---- End and paste --------------------------------------------------------------------------

int sed_endcmd(int frompgm) {
  if (frompgm) return -1;
  if (!sed_elem.modified || vis_outofmem) return 1;
  int a = vis_msgboxverifyquitf(sed_shmsg(SED_SH_NOTSAVED), "", vis_classname(sed_elem.cls),
                                sed_elem.name, sed_elem.file);
  if (a == 0) return 1;  // N: end without saving
  if (a == 1) {          // J: end only when saved
    SedEditorOps &ops = sed_edops();
    int r = ops.saveelem ? ops.saveelem(0) : sed_saveminimal(0);
    return r == 0 ? 1 : 0;
  }
  return 0;  // A: stay
}

int sed_paste() {
  LedState &st = led_st();
  char *clip = vis_getclipboard();
  bool text = clip && *clip;
  std::free(clip);
  if (text) {
    if (st.cmdlevel > 1) return sed_pastecoords();
    int savedid = st.cmdid;
    setdepth(st.cmdlevel - 1, 9002);
    int r = uli_runcmdstring(uli_proglibpath(), "dgrtext:s15", 1, nullptr);
    setdepth(st.cmdlevel + 1, savedid);
    return r;
  }
  if (st.cmdlevel <= 1) {
    const SedCmd *grp = sed_cmdfind(706);  // group load, mode 1: from the group clipboard
    if (grp && grp->fn) return grp->fn(9044, 1, 0);
  }
  return 0;
}

int sed_pastearcentry(int marker, void *) { return marker + 4; }

int sed_pastecoords() {
  const int mode = sed_st().pointmode;
  if (mode != 1 && mode != 2) return 0;
  char *clip = vis_getclipboard();
  if (!clip) return 0;
  std::vector<RtpPasteAct> acts = rtp_pastescan(clip, mode, sed_pastearcentry, nullptr);
  std::free(clip);
  const double ox = sed_elem.hdr.ox, oy = sed_elem.hdr.oy;
  for (const RtpPasteAct &a : acts) {
    const bool point = a.kind == 0 && a.value == 2;
    if (vis_storeiact(a.kind, 1, point ? ox + a.x : 0.0, point ? oy + a.y : 0.0, nullptr, a.value,
                      0, a.flags) < 0) {
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}

// ---- Dispatcher -----------------------------------------------------------------------------

int sed_dispatch(int id, int frompgm) {
  LedState &st = led_st();
  if (refused(id, st.cmdlevel)) return -1;
  if (frompgm && !vis_outofmem && st.cmdlevel <= 0 && netupdate() == 1 && !(id >= 1 && id <= 199))
    sed_undocommit();
  int saved = st.cmdid;
  setdepth(st.cmdlevel, id);
  int result = 0;
  if (id >= 10000 && uli_menubound(id)) {
    sed_runulprog(3, id, nullptr);
  } else if (id == 9002) {
    sed_runulprog(4, 0, nullptr);
  } else {
    setdepth(st.cmdlevel + 1, id);
    if (id == 1000 || id == 9036) {
      result = sed_endcmd(frompgm);
    } else {
      const SedCmd *c = sed_cmdfind(id);
      if (c && c->fn)
        c->fn(id, c->arg1, c->arg2);
      else
        result = -1;
    }
    setdepth(st.cmdlevel - 1, id);
  }
  setdepth(st.cmdlevel, saved);
  if (!vis_outofmem && st.cmdlevel <= 0) netupdate();
  sed_syncdisplay();
  return result;
}

// ---- Command loop ---------------------------------------------------------------------------

int sed_runqueuedkey() {
  int kind = -1, use = 0, value = 0, key = 0, state = 0;
  double x = 0, y = 0;
  if (vis_peekiact(&kind, &use, &x, &y, nullptr, &value, &key, &state) < 0) return 0;
  if (kind != 0 || key <= 0 || !uli_keyruns(key)) return 0;
  vis_useiactmouse();
  vis_getinput();
  sed_runulprog(1, key, nullptr);
  if (vis_open.redrawreq) sed_redraw();
  return 1;
}

int sed_looppass(int id) {
  LedState &st = led_st();
  SedEditorState &s = sed_st();
  if (st.closemark || s.endrequest) {
    st.closemark = 0;
    s.endrequest = 0;
    id = 9036;
  } else if (vis_outofmem && id != 1000 && id != 9036) {
    return 0;
  }
  s.cmdrunning = 1;
  s.repeat = 0;
  s.lastid = id;
  uli_setundopending(1);
  int r = sed_dispatch(id, 0);
  if (r == 1) return 1;
  if (r != 0) vis_errmsg(sed_shmsg(SED_SH_NOTIMPL));
  s.cmdrunning = 0;
  sed_runqueuedkey();
  uli_setundopending(0);
  vis_clriactqueue();
  return 0;
}

int sed_mainloop(int elemgiven, const char *file, const char *elem, const char *arg5,
                 int *exitcode) {
  SedEditorState &s = sed_st();
  if (exitcode) *exitcode = 0;
  if (sed_shellops().menubar) sed_shellops().menubar();
  setdepth(0, -1);
  s.cmdrunning = 0;
  s.endrequest = 0;
  led_st().closemark = 0;
  s.sidemenu = 2;
  vis_setmenudefault(kMainMenu, 200);
  vis_showmenu(s.sidemenu);
  sed_runstartevent();
  bool first = true;
  for (;;) {
    if (vis_outofmem) s.sidemenu = 10;
    vis_showmenu(s.sidemenu);
    if (first) {
      first = false;
      if (elemgiven && sed_firstpass(file, elem, arg5, exitcode) == 1) return 1;
    }
    int id;
    if (vis_outofmem) {
      id = vis_getcommand(2);
    } else if (s.repeat) {
      id = s.lastid;
      vis_clrmsg();
    } else {
      id = led_menuinput(kMainMenu, -1, 1);
      vis_clrmsg();
    }
    if (sed_looppass(id) == 1) return 0;
  }
}
