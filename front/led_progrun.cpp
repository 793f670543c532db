// The run of a window program over its table, the start forms that run a program, and the end
// of an unattended run (see led_progrun.h).
#include "led_progrun.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ldm_types.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_hooks.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "rtp_callout.h"
#include "rtp_shellcmd.h"
#include "ule.h"
#include "uli.h"
#include "uli_felem.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_noanswer.h"
#include "vis_open.h"
#include "vis_svc.h"

namespace {

const LedProgRun *g_prog = nullptr;
LedHostBase g_host;

int hostdispatch(int cmd) { return g_host.dispatch(cmd, 1); }
void rtdispatch(int cmd, int) { g_host.dispatch(cmd, 1); }
int hostrunevent(int code) { return g_host.runulprog(1, code, nullptr); }
void hostredraw() { g_host.redraw(); }
int stelemclass() { return led_st().elemclass; }
const char *stelemname() { return led_st().elemname.c_str(); }
const char *stelemfile() { return led_st().file.c_str(); }
int stcurcmd() { return led_st().cmdid > 0 ? led_st().cmdid : 0; }

// The command loop waits with nothing left to run and nobody to answer: the program ends as its
// end command would, with 1. A wait inside a running command or User Language program (one is
// loaded while it runs) only answers as cancelled.
void noanswerend() {
  if (!g_prog || (g_prog->depth && g_prog->depth() > 0) || uli_progcount() > 0) return;
  g_prog->finish(1);
}

// The exit code of a batch run: 1 when its program failed, or a file could not be written or a
// question found nobody to answer it since mark.
int runcode(int failed, int mark) { return failed || led_runmark() != mark ? 1 : 0; }

}  // namespace

const LedProgRun *led_progtable() { return g_prog; }

std::string led_usageline(const LedCallForm &c) {
  return std::string("Aufruf: ") + c.name + " " + c.token + " progdir [" + c.file + " [" +
         c.element + " [" + c.cls + "]]]\n";
}

void led_hostbase(const LedHostBase &b) {
  g_host = b;
  if (!g_host.elemclass) g_host.elemclass = stelemclass;
  if (!g_host.elemname) g_host.elemname = stelemname;
  if (!g_host.elemfile) g_host.elemfile = stelemfile;
  UleHost &h = ule_host;
  h.intpars = b.intpars.empty() ? nullptr : b.intpars.data();
  h.nintpars = int(b.intpars.size());
  h.strpars = b.strpars.empty() ? nullptr : b.strpars.data();
  h.nstrpars = int(b.strpars.size());
  h.dispatch = hostdispatch;
  h.runulprog = b.runulprog;
  h.runevent = hostrunevent;
  h.redraw = hostredraw;
  h.elemclass = g_host.elemclass;
  h.elemname = g_host.elemname;
  h.elemfile = g_host.elemfile;
  h.curcmd = stcurcmd;
  h.textout = led_textout;
  h.opentextscreen = led_opentextscreen;
  h.metrestounits = led_metrestounits;
  h.getbackgrid = led_getbackgrid;
  h.getinpgrid = led_getinpgrid;
  h.setbackgrid = led_setbackgrid;
  h.setinpgrid = led_setinpgrid;
  uli_host.dispatch = rtdispatch;
  uli_host.elemclass = g_host.elemclass;
  uli_host.iactappend = vis_storeiact;
}

void led_progfinish(int code) {
  rtp_runulprog(1, RTP_EV_EXIT, nullptr);
  if (led_shellops().routerstop) led_shellops().routerstop();
  rtp_shutdown();
  utl_exit(code);
}

void led_hostlayview() {
  ule_hostadd({.textscreenon = [] { return led_st().textscreen; },
               .loadcoltab = led_loadcoltab,
               .getgridmode = led_getgridmode,
               .wslx = led_wslx,
               .wsly = led_wsly,
               .wsux = led_wsux,
               .wsuy = led_wsuy,
               .wsnx = led_wsnx,
               .wsny = led_wsny,
               .ulmaychange = led_ulmaychange,
               .askdistmetres = led_askdistmetres});
  uli_elemhost.classname = vis_classnamechk;
  uli_elemhost.commentset = led_commentset;
  uli_elemhost.textout = led_textout;
}

void led_hostlayundo() {
  ule_hostadd({.ulsaveelem = led_ulsaveelem,
               .postprocess = led_postprocess,
               .savename = [] { return led_st().savename.c_str(); },
               .savefile = [] { return led_st().savefile.c_str(); },
               .undocommit = led_undocommit,
               .setundoname = led_setundoname,
               .undonamefmt = led_undonamefmt,
               .undoname = led_undoname});
}

int led_cmddepth() { return led_st().cmdlevel; }

void led_progmain(const LedProgRun &p, int argc, char **argv) {
  argc = utl_unquoteargs(argc, argv);
  if (p.checkcall(argc, argv) < 0) {
    std::fputs(p.badcall(), stdout);
    std::fputs(led_usageline(p.call).c_str(), stdout);
    std::fflush(stdout);
    utl_exit(-1);
  }
  g_prog = &p;
  if (p.installcrash) p.installcrash();
  std::snprintf(p.progdir.data(), p.progdir.size(), "%s", argv[2]);
  utl_setprogdir(p.progdir.data());
  if (p.loadmsgs() < 0) utl_exit(-1);
  if (vis_init(p.visfile, p.visname, p.vislib) < 0) utl_exit(-1);
  if (p.startup(argc, argv) < 0) utl_exit(-1);
  vis_noanswerend = noanswerend;
  int exitcode = 0;
  int quit = p.mainloop(argc >= 5, argc > 3 ? argv[3] : nullptr, argc > 4 ? argv[4] : nullptr,
                        argc > 5 ? argv[5] : nullptr, &exitcode);
  if (quit == 1 && p.quitfinish) p.quitfinish(exitcode);
  p.finish(exitcode);
  utl_exit(exitcode);  // finish never returns
}

void led_startwindow(const char *designfile, const char *elemname, const char *module, int *unsaved,
                     const char *histtitle) {
  constexpr double kDashLength = 2 * LDM_UNITS_PER_MM;
  constexpr double kDashRatio = 0.4;
  vis_dialslot = 1;  // the modeless slot for the dialog callback
  vis_setdialcall([](int event, int flag, int item, int value, const char *text) {
    led_ondialog(event, flag, item, value, text);
  });
  vis_dialslot = 0;
  utl_setproject(designfile, elemname);
  vis_setdash(kDashLength, kDashRatio);
  vis_setmoduleid(module);
  vis_setunsavedref(unsaved);
  vis_openwin();
  vis_sethisttitle(histtitle);
}

int led_runmark() { return vis_dberrors + vis_noanswers + vis_fileerrors; }

int led_startopk(int quit, const char *prog, int *exitcode) {
  const int mark = led_runmark();
  const int failed = led_runstartform(prog);
  if (!quit) return 0;
  if (exitcode) *exitcode = runcode(failed, mark);
  return 1;
}

int led_startloaded(int quit, int loaded, const char *prog, int *exitcode) {
  if (!loaded && quit) {
    // A batch run whose element did not load ends with 1: its program would work on nothing.
    // The message of the failure goes to standard error, unless it is the database error
    // message a headless run wrote there already.
    const std::string dberr = vis_ddberrtext();
    std::string text = vis_msgline.text[0] ? std::string(vis_msgline.text) : dberr;
    if (!(vis_unattended && text == dberr)) {
      std::fprintf(stderr, "%s\n", text.c_str());
      std::fflush(stderr);
    }
    if (exitcode) *exitcode = 1;
    return 1;
  }
  return led_startopk(quit, prog, exitcode);
}

int led_startlayout(const char *file, const char *elem, const char *arg5, int *exitcode,
                    const char *defelem,
                    void (*load)(const char *file, int cls, const char *name)) {
  int cls = 100;
  const char *prog = nullptr;
  int kind = led_startkind(arg5, 0, &cls, &prog);
  if (exitcode) *exitcode = 0;
  if (kind == LED_START_OPK || kind == LED_START_OPKQUIT)
    return led_startopk(kind == LED_START_OPKQUIT, elem, exitcode);
  std::string name = led_startname(elem, defelem, file);
  // A design file name with ":" as second character stays as it is: no drive letters here.
  LedState &st = led_st();
  st.cmdlevel = 1;
  st.cmdid = 200;
  load(file ? file : "", cls, name.c_str());
  st.cmdlevel = 0;
  st.cmdid = -1;
  if (cls == 100 && (kind == LED_START_LOADOPK || kind == LED_START_LOADQUIT))
    return led_startloaded(kind == LED_START_LOADQUIT, st.elemclass == cls, prog, exitcode);
  return 0;
}
