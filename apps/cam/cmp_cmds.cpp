// The commands of cam's shell: loading and closing the element, the module switch and the
// return to the main shell, the view and settings commands wired from the front end and the
// display library, the coordinate unit, the error marker clearing, the file contents with cam's
// file type popup, help, command line, focus and the pending colour table name commands.
#include <cstdio>
#include <cstring>
#include <string>

#include "cmp_params.h"
#include "cmp_shell.h"
#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_filecontents.h"
#include "led_lists.h"
#include "led_load.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_params.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_shellcmd.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_svc.h"

namespace {

constexpr int kClassPopup = 'r', kFileTypePopup = 's', kUnitPopup = 'p';

// Runs an event program at the caller's nesting.
void runevent(int code) { rtp_runulprogouter(1, code, nullptr); }

// The shell's copies of the loaded element's names.
void takebuffers() {
  const LedState &st = led_st();
  CmpShell &sh = cmp_shell();
  std::snprintf(sh.designfile, sizeof sh.designfile, "%s", st.file.c_str());
  std::snprintf(sh.elemname, sizeof sh.elemname, "%s", st.elemname.c_str());
}

// After a load: the shell's names and the CAM origin marker (the origin was set by the load
// notice), the error count shown again.
// After a load with result r: a refused load keeps the error count of the element on screen.
void loaded(int r) {
  const LedState &st = led_st();
  CmpShell &sh = cmp_shell();
  if (r >= 0 || st.elemclass < 0) sh.errcount = -1;
  if (st.elemclass < 0) return;
  takebuffers();
  cmp_drawcamorigin(2);
}

// The file, class and name of the asking load (popup 'r' with its option bits: 1 the current
// design file, 2 the default layout name, 4 the newest element). 0, or -1 when cancelled.
int askload(int *cls, char *f, char *n) {
  LedState &st = led_st();
  int bits = 0;
  *cls = led_askelemclassin(kClassPopup, &bits);
  if (*cls < 0) return -1;
  // While the dialogs run a redraw is only noted (suppressed 2) and done when the command ends
  // without loading.
  int suppressed = st.suppressed;
  st.suppressed = 1;
  struct Restore {
    int prev;
    bool loading = false;
    ~Restore() {
      int skipped = led_st().suppressed == 2;
      led_st().suppressed = prev;
      if (skipped && !loading) led_redraw();
    }
  } restore{suppressed};
  std::snprintf(f, CMP_PATHMAX + 1, "%s", st.file.c_str());
  if (!f[0]) std::snprintf(f, CMP_PATHMAX + 1, "%s", cmp_shell().designfile);
  if (!((bits & 1) && f[0]) && vis_askddbfile(f, 1) != 0) return -1;
  const char *def = cmp_shell().defelem;
  n[0] = 0;
  if (*cls == DDB_CLASS_LAYOUTPLAN && (bits & 2)) {
    std::snprintf(n, CMP_NAMEMAX + 1, "%s",
                  std::strcmp(def, "*") == 0 ? utl_elemnamefromfile(f) : def);
  } else if (bits & 4) {
    std::string newest;
    if (led_newestelem(f, *cls, &newest) != 0 || newest.empty()) return -1;
    std::snprintf(n, CMP_NAMEMAX + 1, "%s", newest.c_str());
  } else if (vis_askelemname(n, f, *cls) != 0 || !n[0]) {
    return -1;
  }
  if (st.modified && vis_confirm() != 1) return -1;
  restore.loading = true;
  return 0;
}

// Module start hooks: the class parameter record and the colours stored with the element
// written, "_exit" run, after the program was found startable; the clean-up before the start.
void prepare() {
  const LedState &st = led_st();
  led_storeclassparams();
  if (st.elemclass >= 0 && st.colortablemode == 1 &&
      led_savecoltab("", st.file.c_str(), st.elemname.c_str(), 1) != 0)
    vis_ddberrmsg();
  rtp_runulprog(1, RTP_EV_EXIT, nullptr);
}
void cleanup() { rtp_shutdown(); }
void fail() { vis_errmsg(cmp_msg(CMP_M_MODFAIL)); }

int cmd_load(int, int, int) { return cmp_loadelem(nullptr, 100, 0, nullptr); }
int cmd_close(int, int, int) { return cmp_closeelem(); }
int cmd_module(int, int target, int) { return cmp_modswitch(target); }
int cmd_shell(int, int, int) { return cmp_mainmenu(); }
int cmd_loadcolors(int, int, int) { return led_loadcolors(0, nullptr); }
// The width display threshold; cam's thermal arcs follow it too.
int cmd_widedraw(int, int, int) {
  int r = led_widedrawlimit();
  led_st().minwide = led_st().widthlimit;
  return r;
}
int cmd_contents(int, int, int) { return led_filecontents(); }
int cmd_coordunits(int, int, int) { return cmp_coordunits(); }
int cmd_clearerrors(int, int, int) { return cmp_clearerrors(); }
int cmd_loadparams(int, int, int) { return led_loadparams(); }
int cmd_saveparams(int, int, int) { return led_saveparams(); }
// 5012: the pending colour table name (nothing in cam sets it) becomes the current one; 5013
// loads the table of that name.
int cmd_coltab2copy(int, int, int) {
  led_st().colstatus = cmp_shell().coltab2.substr(0, 40);
  return 0;
}
int cmd_coltab2load(int, int, int) {
  if (led_loadcoltab(cmp_shell().coltab2.c_str()) != 0) return vis_ddberrmsg();
  return 0;
}

// The file of the contents listing that cam reads itself: colour tables from lyt.dat.
int contentsfile(int cls, char *file, int size) {
  if (cls == 501) return std::snprintf(file, size_t(size), "%s", cmp_shell().lytdat.c_str()), 1;
  return 0;
}

}  // namespace

int cmp_loadelem(const char *file, int cls, int fromcmdline, const char *name) {
  LedState &st = led_st();
  char f[CMP_PATHMAX + 1], n[CMP_NAMEMAX + 1];
  if (fromcmdline) {
    std::snprintf(f, sizeof f, "%s", file ? file : "");
    std::snprintf(n, sizeof n, "%s", name ? name : "");
    vis_inputfname(f);
    vis_inputname(n);
  } else if (askload(&cls, f, n) != 0) {
    return -1;
  }
  st.loadmsgkind = 0;
  // The display library's load refuses while a command runs (the guard of programs' loads);
  // this command is the running one.
  int level = st.cmdlevel;
  st.cmdlevel = 0;
  cmp_drawcamorigin(1);
  cmp_loadbegin();
  int r = led_loadelem(f, cls, n);
  cmp_loadend();
  st.cmdlevel = level;
  loaded(r);
  return r;
}

int cmp_ulloadelem(const char *file, int cls, const char *name) {
  if (cls < DDB_CLASS_LAYOUTPLAN || cls > DDB_CLASS_LAYOUTPAD) return -2;
  if (led_st().cmdlevel > 0) return -1;
  cmp_drawcamorigin(1);
  cmp_loadbegin();
  int r = led_loadelem(file, cls, name);
  cmp_loadend();
  loaded(r);
  return r < 0 ? -1 : 0;
}

int cmp_closeelem() {
  LedState &st = led_st();
  led_clearhighl(1);
  ldm_unload();
  st.elemclass = -1;
  st.elemname.clear();
  cmp_aftercmd();
  st.modified = st.modifiedsaved = 0;
  int cmdid = st.cmdid;
  st.cmdid = 101;
  led_redraw();
  takebuffers();
  runevent(RTP_EV_LOAD);
  vis_setmenuclass(-1);
  st.cmdid = cmdid;
  vis_msgblank();
  return 0;
}

int cmp_modswitch(int id) {
  const LedModule *m = led_findmodule(id);
  if (!m || id == 9013 || id == 9024) return -1;
  CmpShell &sh = cmp_shell();
  struct ClearNext {  // the strings serve one attempt
    ~ClearNext() {
      for (std::string &s : cmp_shell().nextmod) s.clear();
    }
  } clear;
  const LedState &st = led_st();
  std::string args[5];
  int n = led_moduleargs(*m, sh.nextmod, st.file, st.elemclass, st.elemname, args);
  const char *argv[6];
  for (int i = 0; i < n; i++) argv[i] = args[i].c_str();
  argv[n] = nullptr;
  sh.lastmodule = id;
  return led_runmodulehooks(m->module, argv, LedModuleHooks{prepare, cleanup, fail});
}

int cmp_mainmenu() {
  return led_exittoshellhooks(led_st().file.c_str(), LedModuleHooks{prepare, cleanup, fail}, 1);
}

int cmp_clearerrors() {
  led_clearhighl(0);
  led_redrawhighl();
  for (LdmNode *node = ldm_tab.livehead; node; node = node->next) node->flags &= ~LDM_NODE_EDIT;
  vis_statmsg(cmp_msg(CMP_M_CLEARED));
  return 0;
}

int cmp_coordunits() {
  CmpShell &sh = cmp_shell();
  int e = led_askpopup(kUnitPopup, sh.coordunit, 1);
  if (e == 0 || e == 1) {
    sh.coordunit = e;
    led_st().unit = e;
  }
  return 0;
}

int cmp_filetype() { return led_askclassin(kFileTypePopup); }

void cmp_cmdswire() {
  led_cmdwires(cmp_sethandler,
               {
                   {108, cmd_loadcolors},   {109, cmd_widedraw},   {601, cmd_shell},
                   {602, cmd_module},       {603, cmd_load},       {604, cmd_contents},
                   {606, led_cmdbackgrid},  {607, cmd_coordunits}, {608, cmd_clearerrors},
                   {609, cmd_loadparams},   {610, cmd_saveparams}, {5012, cmd_coltab2copy},
                   {5013, cmd_coltab2load}, {9005, cmd_close},     {9006, cmd_module},
                   {9007, cmd_module},      {9008, cmd_module},    {9009, cmd_module},
                   {9010, cmd_module},      {9012, cmd_module},    {9014, cmd_module},
                   {9020, cmd_module},      {9021, cmd_shell},
               });
  led_cmdwireview(cmp_sethandler);
  led_shellops().contentsclass = cmp_filetype;
  led_shellops().contentsfile = contentsfile;
}
