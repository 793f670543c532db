// Loading, saving and closing the element routix works on, the module switch and the return to
// the main shell.
//
// Names: design file at most RTP_PATHMAX bytes, element name at most RTP_NAMEMAX bytes; the
// display state (led_st().file / elemname) and the shell's buffers (rtp_shell()) are kept equal.
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_hooks.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "rtp_callout.h"
#include "rtp_display.h"
#include "rtp_helpers.h"
#include "rtp_shell.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

// Runs an event program with the command depth lowered by one.
void runevent(int code) { rtp_runulprogouter(1, code, nullptr); }

// The shell's copies of the loaded element's names.
void takebuffers() {
  const LedState &st = led_st();
  RtpShell &sh = rtp_shell();
  std::snprintf(sh.designfile, sizeof sh.designfile, "%s", st.file.c_str());
  std::snprintf(sh.elemname, sizeof sh.elemname, "%s", st.elemname.c_str());
}

// The save question with J/N/A: 0 go on, else stay.
int asksave() { return led_asksave(rtp_msg(RTP_M_NOTSAVED), rtp_unsaved, rtp_saveelem); }

// The save before a module switch or the return to the shell: asked with the confirmation
// flag, else done. 0 go on, -1 stay. *saved 1 when it saved.
int saveforleave(int *saved) {
  *saved = 0;
  if (!rtp_unsaved()) return 0;
  if (rtp_shell().confirmswitch) {
    int a = vis_msgboxverifyquitf(rtp_msg(RTP_M_NOTSAVED), "", vis_classname(led_st().elemclass),
                                  led_st().elemname.c_str(), led_st().file.c_str());
    if (a == 0) return 0;
    if (a != 1) return -1;
  }
  if (rtp_saveelem() != 0) return -1;
  *saved = 1;
  return 0;
}

// The file and name of the asking load. 0, or -1 when cancelled.
int askload(int *cls, char *f, char *n) {
  LedState &st = led_st();
  int mode = 0;
  *cls = rtp_askloadclass(&mode);
  if (*cls < 0) return -1;
  int suppressed = st.suppressed;
  st.suppressed = 1;
  struct Restore {
    int prev;
    ~Restore() {
      int skipped = led_st().suppressed == 2;
      led_st().suppressed = prev;
      if (skipped) rtp_redraw();
    }
  } restore{suppressed};
  std::snprintf(f, RTP_PATHMAX + 1, "%s", st.file.c_str());
  if (!((mode & 1) && !st.file.empty()) && vis_askddbfile(f, 1) != 0) return -1;
  const char *def = rtp_shell().defelem;
  n[0] = 0;
  if (*cls == DDB_CLASS_LAYOUTPLAN && (mode & 2) && def[0]) {
    std::snprintf(n, RTP_NAMEMAX + 1, "%s",
                  std::strcmp(def, "*") == 0 ? utl_elemnamefromfile(f) : def);
  } else if (vis_askelemname(n, f, *cls) != 0 || !n[0]) {
    return -1;
  }
  return asksave() == 0 ? 0 : -1;
}

// The handlers of the command table.
int cmdload(int, int, int) { return rtp_loadelem(nullptr, 0, nullptr, 100); }
int cmdsave(int, int, int) { return rtp_saveelem(); }
int cmdclose(int, int, int) { return rtp_closeelem(); }
int cmdmodule(int, int target, int) { return rtp_modswitch(target, 0); }
int cmdshell(int, int, int) { return rtp_toshell(); }

// Module start hooks: the class parameter record stored and "_exit" after the program was found
// startable; the router engine stopped and the clean-up before the start; the failure message.
void prepare() {
  led_storeclassparams();
  rtp_runulprog(1, RTP_EV_EXIT, nullptr);
}
void cleanup() {
  if (led_shellops().routerstop) led_shellops().routerstop();
  rtp_shutdown();
}
void fail() { vis_errmsg(rtp_msg(RTP_M_MODFAIL)); }

}  // namespace

int rtp_loadelem(const char *file, int fromcmdline, const char *name, int cls) {
  LedState &st = led_st();
  char f[RTP_PATHMAX + 1], n[RTP_NAMEMAX + 1];
  if (fromcmdline) {
    std::snprintf(f, sizeof f, "%s", file ? file : "");
    std::snprintf(n, sizeof n, "%s", name ? name : "");
    vis_inputfname(f);
    vis_inputname(n);
  } else if (askload(&cls, f, n) != 0) {
    return -1;
  }
  // The display library's load refuses while a command runs (the guard of programs' loads);
  // this command is the running one.
  int level = st.cmdlevel;
  st.cmdlevel = 0;
  int r = led_loadelem(f, cls, n);
  st.cmdlevel = level;
  if (st.elemclass >= 0) takebuffers();
  if (r >= 0 || st.elemclass < 0) rtp_shell().colorchanged = 0;  // a refused load keeps it
  return r;
}

// What a save stores beside the element: the parameter set, the colour table with the element
// (colour table mode 1), the router parameters of a layout. 0, or -1 with ddb_error.
static int savecompanions(const char *f, const char *n) {
  const LedState &st = led_st();
  if (st.paramtable && ldm_storeelemparams(st.paramtable) != 0) return -1;
  if (st.colortablemode == 1 && led_savecoltab("", f, n, 1) != 0) return -1;
  if (st.elemclass == DDB_CLASS_LAYOUTPLAN && led_shellops().saverouterparams &&
      led_shellops().saverouterparams(f, n) != 0)
    return -1;
  return 0;
}

int rtp_saveelem() {
  LedState &st = led_st();
  if (st.elemclass < 0) {
    led_msgbadlevel();
    return -1;
  }
  const int cls = st.elemclass;
  const std::string f = st.file, n = st.elemname;
  if (st.readonly) {
    vis_msgboxf(2, rtp_msg(RTP_M_READONLY), "", vis_classname(cls), n.c_str());
    return -1;  // refused: an end, close, load or switch that asked must not take it as saved
  }
  led_autosavereset();
  // A missing element or file is written without the date question: routix has no save-as.
  int differs = led_storeddiffers(f.c_str(), cls, n.c_str());
  if (differs < 0 && ddb_error.code != DDB_ERR_NOTFOUND && ddb_error.code != DDB_ERR_NOFILE) {
    vis_ddberrmsg();
    return -1;
  }
  if (differs == 1 && vis_msgboxverifyf(rtp_msg(RTP_M_SAVEWARN), "", vis_classname(cls), n.c_str(),
                                        f.c_str(), rtp_msg(RTP_M_SAVECHG)) != 1)
    return -1;
  st.savefile = f, st.savename = n;
  runevent(RTP_EV_SAVE);
  if (st.paramtable && led_shellops().paramstrings) led_shellops().paramstrings(1);
  if (led_savechange(f.c_str(), n.c_str(), savecompanions) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  st.modified = st.modifiedsaved = 0;
  rtp_runulprog(1, RTP_EV_SAVD, nullptr);
  char text[600];
  std::snprintf(text, sizeof text, rtp_msg(RTP_M_SAVED), vis_classname(cls), n.c_str(), f.c_str());
  vis_statmsg(text);
  return 0;
}

int rtp_closeelem() {
  LedState &st = led_st();
  int a = asksave();
  if (a == 1) return -2;  // A: the question's answer (-1) minus one
  if (a != 0) return a;
  led_clearhighl(1);
  ldm_unload();
  st.elemclass = -1;
  st.elemname.clear();
  led_clearundonames();
  rtp_aftercmd();
  st.modified = st.modifiedsaved = 0;
  int cmdid = st.cmdid;
  st.cmdid = 101;
  rtp_redraw();
  takebuffers();
  runevent(RTP_EV_LOAD);
  vis_setmenuclass(-1);
  st.cmdid = cmdid;
  vis_msgblank();
  return 0;
}

int rtp_modswitch(int id, int flag) {
  const LedModule *m = led_findmodule(id);
  if (!m || (id == 9012 && flag == 0)) return -1;
  RtpShell &sh = rtp_shell();
  struct ClearNext {  // the strings serve one attempt
    ~ClearNext() {
      for (std::string &s : rtp_shell().nextmod) s.clear();
    }
  } clear;
  const LedState &st = led_st();
  int saved = 0;
  if (saveforleave(&saved) != 0) return -1;
  if (!saved && st.elemclass >= 0 && st.colortablemode == 1 && sh.colorchanged &&
      led_savecoltab("", st.file.c_str(), st.elemname.c_str(), 1) != 0)
    vis_ddberrmsg();  // the switch goes on
  std::string args[5];
  int n = led_moduleargs(*m, sh.nextmod, st.file, st.elemclass, st.elemname, args);
  const char *argv[6];
  for (int i = 0; i < n; i++) argv[i] = args[i].c_str();
  argv[n] = nullptr;
  sh.lastmodule = id;
  return led_runmodulehooks(m->module, argv, LedModuleHooks{prepare, cleanup, fail});
}

int rtp_toshell() {
  int saved = 0;
  if (saveforleave(&saved) != 0) return -1;
  // The class parameters are stored before the shell is checked; no "_exit" on this way.
  return led_exittoshellhooks(nullptr, LedModuleHooks{led_storeclassparams, cleanup, fail}, 0);
}

void rtp_elemwire() {
  rtp_sethandler(903, cmdload);
  rtp_sethandler(904, cmdsave);
  rtp_sethandler(9005, cmdclose);
  rtp_sethandler(901, cmdshell);
  rtp_sethandler(9021, cmdshell);
  for (int id : {902, 9006, 9007, 9008, 9009, 9010, 9013, 9014, 9020})
    rtp_sethandler(id, cmdmodule);
}
