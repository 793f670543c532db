// Start-up of dgr: the call check, the start of the window library and the runtime with the
// registrations of the editor's hooks, the command line's first pass, the end of the process,
// and the crash frame's hooks.
//
// Command line (after the window library's split and utl_unquoteargs; argument 0 the program):
//   1 "*rundgr*" (exact)   2 program directory   3 design file   4 element name ("*": keep) or
//   the program of the "OPK" forms   5 class keyword or start program; count 3..6.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "ddb.h"
#include "ldm_rule.h"
#include "led_hooks.h"
#include "led_msg.h"
#include "led_progrun.h"
#include "led_shellcmd.h"
#include "led_state.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "sed_basewire.h"
#include "sed_bustapcmd.h"
#include "sed_cmd.h"
#include "sed_colors.h"
#include "sed_concmd.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_filecmd.h"
#include "sed_graphcmd.h"
#include "sed_group.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_menus.h"
#include "sed_placecmd.h"
#include "sed_plotwire.h"
#include "sed_settings.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_shmsg.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_store.h"
#include "sed_symcmd.h"
#include "sed_table.h"
#include "sed_ul.h"
#include "sed_undoring.h"
#include "sed_viewcmd.h"
#include "ule.h"
#include "uli.h"
#include "ulsch.h"
#include "utl_clip.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

constexpr int kModuleBit = 128;  // dgr's module bit of the User Language runtime

SedEditorOps g_ops;

// ---- Call-out record and display services -----------------------------------------------

int progafter() { return sed_shellops().netupdate ? sed_shellops().netupdate() : 0; }
int progerr(const char *prog) {
  char text[512];
  uli_errtext(prog ? prog : "", text, static_cast<int>(sizeof text) - 1);
  vis_errmsg(text);
  return 0;
}
int progdepth() { return led_st().cmdlevel; }
int progoom() { return vis_outofmem; }
int progflush() { return 0; }
const char *progdir() { return sed_st().progdir; }

const RtpProgram kProgram = {"dgr",     "hlkdgr", progafter, progerr,
                             progdepth, progoom,  progflush, progdir};

int runevent(int code) { return sed_runulprog(1, code, nullptr); }
int runprog(int kind, int code, const char *name) { return sed_runulprog(kind, code, name); }

// The shared view commands redraw through the layout display's entry: the schematic's redraw,
// with a zoom event they asked for.
int redrawhook() {
  if (led_st().zoompending) {
    led_st().zoompending = 0;
    sed_view().zoompending = 1;
  }
  return sed_redraw();
}

// Undo naming of the main menu wait: dgr's step name ring.
void storename() { sed_storependingname(); }
void menutexts(std::string *undo, int *undoon, std::string *redo, int *redoon) {
  *undo = "Undo";
  *redo = "Redo";
  *undoon = sed_elem.cls >= 0 && sed_fig.cur > 0;
  *redoon = sed_elem.cls >= 0 && sed_fig.cur < sed_fig.n;
}
void setpending(const char *name) { sed_setundoname(name); }
void autosavecheck() {
  LedState &s = led_st();
  if (s.autosave <= 0 || sed_elem.cls < 0 || !sed_elem.modified) return;
  long long now = static_cast<long long>(std::time(nullptr));
  if (s.autosavetime == 0) {
    s.autosavetime = now;
    return;
  }
  if (now - s.autosavetime < static_cast<long long>(s.autosave) * 60) return;
  s.autosavetime = now;
  sed_autosave();
}

// ---- User Language host ------------------------------------------------------------------

int hostmodified() { return sed_elem.modified; }
void hostsetmodified(int on) { sed_elem.modified = on != 0; }
int par34get() { return sed_st().repeat; }
void par34set(int v) { sed_st().repeat = v != 0; }
int par2get() { return sed_st().noredraw; }
void par2set(int v) { sed_st().noredraw = v; }
int par22get() { return sed_st().suppress; }
void par22set(int v) { sed_st().suppress = v; }
int par35get() { return sed_st().cancelled; }
void par35set(int v) { sed_st().cancelled = v; }

const UleIntPar kIntPars[] = {
    {2, par2get, par2set, ULE_PAR_ANY, 0, 0},                 // programs change without drawing
    {21, hostmodified, hostsetmodified, ULE_PAR_BOOL, 0, 1},  // loaded element modified
    {22, par22get, par22set, ULE_PAR_ANY, 0, 0},   // no follow-ups of placements and groups
    {34, par34get, par34set, ULE_PAR_BOOL, 0, 1},  // repeat the last command
    {35, par35get, par35set, ULE_PAR_ANY, 0, 0},   // a command was abandoned
};

int hostelemclass() { return sed_elem.cls; }
const char *hostelemname() { return sed_elem.name; }
const char *hostelemfile() { return sed_elem.file; }
const char *hostsavename() { return sed_shell().savename.c_str(); }
const char *hostsavefile() { return sed_shell().savefile.c_str(); }
void hostrefresh() { sed_refresh(); }
void hostundocommit() { sed_undocommit(); }

// ---- Point input of programs ---------------------------------------------------------------

// askcoord: mode 0 the absolute jump, 1 the relative one (metres in and out).
int hostaskcoord(double *x, double *y, int mode) { return sed_askcoord(x, y, mode == 0); }

// vux_inpointmenu: the runtime's callback works in internal units, the editor's loop hands the
// cursor in metres; the adapter converts both ways.
using HostPointFn = int (*)(double *ux, double *uy);
int pointadapter(double *mx, double *my, void *ctx) {
  HostPointFn fn = *static_cast<HostPointFn *>(ctx);
  double ux = *mx / LED_METRES_PER_UNIT, uy = *my / LED_METRES_PER_UNIT;
  const int r = fn(&ux, &uy);
  *mx = ux * LED_METRES_PER_UNIT, *my = uy * LED_METRES_PER_UNIT;
  return r;
}
int hostinpointmenu(double x0, double y0, double *x, double *y, int mode, HostPointFn fn) {
  return sed_ulinpointmenu(x0, y0, x, y, mode, fn ? pointadapter : nullptr, &fn);
}
void undohook() { sed_undocommit(); }
// A program's load goes through the load back end when the editor has one; it is refused while
// a command runs (the back end checks the depth).
int hostloadelem(const char *file, int cls, const char *name) {
  if (sed_edops().loadelem) return sed_edops().loadelem(file, cls, name) >= 0 ? 0 : -1;
  return sed_loadminimal(1, file, name, cls) == 0 ? 0 : -1;
}
int hostsaveelem(const char *file, const char *name) {
  return sed_storeelem(file, name) == 0 ? 0 : -1;
}

// ---- Crash frame ---------------------------------------------------------------------------

int crashmodified() { return sed_elem.cls >= 0 && sed_elem.modified; }
const char *crashtarget() {
  static char bak[201];
  sed_backupname(sed_elem.file, bak);
  return bak;
}
void crashcancel() {
  if (g_ops.abortcmd) g_ops.abortcmd();
}
// The element goes into the backup file, never over the design file: the model may be damaged.
int crashsave() { return sed_writeelem(crashtarget(), sed_elem.name, 0, 0, 0) == 0 ? 0 : -1; }

}  // namespace

SedEditorOps &sed_edops() { return g_ops; }

const RtpProgram &sed_program() { return kProgram; }

int sed_runulprog(int kind, int code, const char *name) {
  return rtp_runulprogas(kProgram, kind, code, name);
}

void sed_runstartevent() {
  sed_runulprog(2, 0, nullptr);
  vis_clriactqueue();
}

void sed_syncdisplay() {
  LedState &st = led_st();
  st.elemclass = sed_elem.cls;
  st.elemname = sed_elem.name;
  st.file = sed_elem.file;
  st.modified = sed_elem.modified;
  const SedHeader &h = sed_elem.hdr;
  st.wslx = h.x1, st.wsly = h.y1, st.wsux = h.x2, st.wsuy = h.y2;
  st.originx = h.ox, st.originy = h.oy;
  sed_shell().readonly = st.readonly;
  // The schematic display draws the background grid from its own copy.
  SedDisplaySettings &d = sed_disp();
  d.gridx = st.bgridx, d.gridy = st.bgridy;
  d.gridlines = st.gridlines;
  d.gridcouple = st.gridmode;
  sed_menuclass(sed_elem.cls);
}

void sed_profile() {
  LedProfile &p = led_st().profile;
  p.dlgangle = 1015, p.dlglength = 1016, p.dlggrid = 1019;
}

void sed_setorigin(double x, double y) {
  sed_undocommit();
  sed_elem.hdr.ox = x;
  sed_elem.hdr.oy = y;
  sed_elem.modified = 1;
  sed_syncdisplay();
  sed_redraw();
}

int sed_loadminimal(int, const char *file, const char *name, int cls) {
  int r = sed_readelem(file, cls, name, 0, 0, 0, 0, 0, 0);
  if (r < 0) {
    vis_ddberrmsg();
    sed_syncdisplay();
    return -1;
  }
  sed_undoalloc();
  SedEditorState &s = sed_st();
  utl_copypath(s.designfile, file);
  utl_copyname(s.elemname, name);
  led_viewstate().prevzoom = 0;
  sed_syncdisplay();
  if (sed_shellops().netupdate) sed_shellops().netupdate();
  led_zoomall(0);
  return 0;
}

int sed_saveminimal(int mode) {
  if (mode != 0 || sed_elem.cls < 0) return -1;
  if (sed_storeelem(sed_elem.file, sed_elem.name) != 0) return -1;
  sed_elem.modified = 0;
  sed_syncdisplay();
  return 0;
}

void sed_registerhost() {
  led_hostbase({.dispatch = sed_dispatch,
                .runulprog = runprog,
                .redraw = sed_redraw,
                .intpars = kIntPars,
                .elemclass = hostelemclass,
                .elemname = hostelemname,
                .elemfile = hostelemfile});
  // The drawing's own element and files, its work area from the element header, point input.
  ule_hostadd({.refresh = hostrefresh,
               .getgridmode = led_getgridmode,
               .setgridmode = led_setgridmode,
               .loadelem = hostloadelem,
               .ulsaveelem = hostsaveelem,
               .savename = hostsavename,
               .savefile = hostsavefile,
               .modified = hostmodified,
               .setmodified = hostsetmodified,
               .wslx = [] { return sed_elem.hdr.x1 * LED_METRES_PER_UNIT; },
               .wsly = [] { return sed_elem.hdr.y1 * LED_METRES_PER_UNIT; },
               .wsux = [] { return sed_elem.hdr.x2 * LED_METRES_PER_UNIT; },
               .wsuy = [] { return sed_elem.hdr.y2 * LED_METRES_PER_UNIT; },
               .wsnx = [] { return sed_elem.hdr.ox * LED_METRES_PER_UNIT; },
               .wsny = [] { return sed_elem.hdr.oy * LED_METRES_PER_UNIT; },
               .inpoint = sed_ulinpoint,
               .ulmaychange = led_ulmaychange,
               .undocommit = hostundocommit,
               .setundoname = sed_setundoname,
               .undonamefmt = sed_undonamefmt,
               .askcoord = hostaskcoord,
               .inpointmenu = hostinpointmenu});
  ule_install();
  sed_ulinstall();
  ulsch_install();

  rtp_setprogram(kProgram);
  sed_profile();
  LedShellOps &ops = led_shellops();
  ops.runulprog = runprog;
  ops.aftercmd = progafter;
  ops.redraw = redrawhook;
  ops.storename = storename;
  ops.menutexts = menutexts;
  ops.setpending = setpending;
  ops.autosavecheck = autosavecheck;
  ops.setorigin = sed_setorigin;
  sed_shellops().runevent = runevent;
  sed_shellops().menubar = [] { sed_menubar(); };
  sed_shellops().libfile = []() -> const char * { return sed_st().libfile; };
  sed_shellops().labelmacro = []() -> const char * { return sed_st().labelmacro; };
  ops.viewpopup = [] { sed_viewpopup(); };
  ops.menubar = [] { sed_menubar(); };
  led_setcrashhooks(LedCrashHooks{crashmodified, crashtarget, crashcancel, crashsave});
  sed_viewwire();
  sed_basewire();
  sed_settingswire();
  sed_filewire();
  sed_plotwire();
  sed_placewire();
  sed_graphwire();
  sed_bustapwire();
  sed_concmdwire();
  sed_grpwire();
  sed_symwire();
}

void sed_installcrash() {
  led_setcrashhooks(LedCrashHooks{crashmodified, crashtarget, crashcancel, crashsave});
  led_installcrash();
}

int sed_checkcall(int argc, char **argv) {
  if (argc < 3 || argc > 6) return -1;
  return std::strcmp(argv[1], "*rundgr*") == 0 ? 0 : -1;
}

int sed_startkind(const char *arg5, int *cls, const char **prog) {
  *cls = 800;
  if (prog) *prog = nullptr;
  if (!arg5) return SED_START_LOAD;
  if (std::strcmp(arg5, "SYMBOL") == 0) *cls = 801;
  if (std::strcmp(arg5, "MARKER") == 0) *cls = 802;
  if (std::strcmp(arg5, "LABEL") == 0) *cls = 803;
  if (*cls != 800) return SED_START_LOAD;
  if (std::strcmp(arg5, "OPK") == 0) return SED_START_OPK;
  if (std::strcmp(arg5, "OPK_QUIT") == 0) return SED_START_OPKQUIT;
  if (arg5[0] >= 'a' && arg5[0] <= 'z') {
    if (prog) *prog = arg5;
    return SED_START_LOADSYM;
  }
  if (std::strncmp(arg5, "OPK:", 4) == 0) {
    if (prog) *prog = arg5 + 4;
    return SED_START_LOADOPK;
  }
  if (std::strncmp(arg5, "OPK_QUIT:", 9) == 0) {
    if (prog) *prog = arg5 + 9;
    return SED_START_LOADQUIT;
  }
  return SED_START_LOAD;
}

int sed_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode) {
  int cls = 800;
  const char *prog = nullptr;
  int kind = sed_startkind(arg5, &cls, &prog);
  if (exitcode) *exitcode = 0;
  // The programs of the start forms run through the call-out (led_shellops().runulprog, dgr's).
  if (kind == SED_START_OPK || kind == SED_START_OPKQUIT)
    return led_startopk(kind == SED_START_OPKQUIT, elem, exitcode);
  // A design file name with ":" as second character stays as it is: no drive letters here.
  SedEditorState &s = sed_st();
  if (elem && std::strcmp(elem, "*") != 0) utl_copyname(s.elemname, elem);
  LedState &st = led_st();
  const int savedlevel = st.cmdlevel;
  st.cmdlevel = savedlevel + 1, sed_shell().cmdlevel = st.cmdlevel;
  st.cmdid = 200, sed_shell().cmdid = 200;
  if (g_ops.loadback)
    g_ops.loadback(1, file ? file : "", s.elemname, cls);
  else
    sed_loadminimal(1, file ? file : "", s.elemname, cls);
  st.cmdlevel = savedlevel, sed_shell().cmdlevel = savedlevel;
  st.cmdid = -1, sed_shell().cmdid = -1;
  if (cls != 800 || !arg5) return 0;
  // A batch run whose plan did not load ends with 1 (led_startloaded).
  if (kind == SED_START_LOADSYM) {
    if (g_ops.findsym) g_ops.findsym(prog);
  } else if (kind == SED_START_LOADOPK || kind == SED_START_LOADQUIT) {
    return led_startloaded(kind == SED_START_LOADQUIT, sed_elem.cls == cls, prog, exitcode);
  }
  return 0;
}

void sed_finish(int code) {
  sed_runulprog(1, SED_EV_EXIT, nullptr);
  // The element and its tables leave memory before the process does.
  sed_closeelem();
  sed_undofree();
  sed_modelreset();
  sed_exitcleanup();
  utl_exit(code);
}

int sed_startup(int argc, char **argv) {
  SedEditorState &s = sed_st();
  led_startwindow(s.designfile, s.elemname, sed_shmsg(SED_SH_MODULE), &sed_elem.modified,
                  sed_shmsg(SED_SH_HISTPROMPT));
  utl_clipcleanup();
  sed_setupload();
  ldm_ruleinit();  // the rules of the elements; a failure stays kept: the rule functions report it
  if (sed_resetelem() != 0) vis_errnomem();
  uli_init(kModuleBit, undohook);
  // The registration fills the editor operations; the defaults come after it.
  sed_registerhost();
  if (g_ops.libconfig) g_ops.libconfig();
  if (g_ops.plotdefaults) g_ops.plotdefaults();
  if (g_ops.initview) g_ops.initview();
  led_startscreen();
  if (g_ops.libname) g_ops.libname();
  if (argc >= 4) utl_copypath(s.designfile, argv[3]);
  if (argc >= 5 && std::strcmp(argv[4], "*") != 0) utl_copyname(s.elemname, argv[4]);
  if (g_ops.colorload)
    g_ops.colorload(1, "standard");
  else
    sed_loadcolors("standard");
  return 0;
}

int sed_main(int argc, char **argv) {
  SedEditorState &s = sed_st();
  static const LedProgRun run = {
      .checkcall = sed_checkcall,
      .badcall = [] { return sed_shmsg(SED_SH_BADCALL); },
      .installcrash = sed_installcrash,
      .progdir = s.progdir,
      .loadmsgs = sed_shloadmsgs,
      .visfile = s.designfile,
      .visname = s.libfile,
      .vislib = s.pkgsetup,
      .startup = sed_startup,
      .mainloop = sed_mainloop,
      .finish = sed_finish,
      .depth = [] { return sed_shell().cmdlevel; },
      .call = {"DGR", "*rundgr*", "ddbfile", "element | * | program",
               "SYMBOL | MARKER | LABEL | symbolname | " LED_CALL_OPKFORMS},
  };
  led_progmain(run, argc, argv);
}
