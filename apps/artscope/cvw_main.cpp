// Start-up of artscope: the call check, the start of the window library and the runtime with
// the registrations of the program's hooks, the view and CAM defaults, the command line's first
// pass and the end of the process.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "cvw_apt.h"
#include "cvw_datacmds.h"
#include "cvw_datasets.h"
#include "cvw_draw.h"
#include "cvw_drill.h"
#include "cvw_gerber.h"
#include "cvw_host.h"
#include "cvw_model.h"
#include "cvw_palette.h"
#include "cvw_params.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "cvw_ulcv.h"
#include "cvw_view.h"
#include "ddb.h"
#include "ddb_check.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_hooks.h"
#include "led_idle.h"
#include "led_input.h"
#include "led_msg.h"
#include "led_progrun.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_input.h"
#include "rtp_shellcmd.h"
#include "ule.h"
#include "uli.h"
#include "ull.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

constexpr int kModuleBit = 0x1000;
constexpr int kFileMax = 240;  // bytes of a located data file

// ---- Host tables ----------------------------------------------------------------------------

int g_ulquiet = 0;  // User Language integer 22: loads neither fit the view nor redraw

int par22get() { return g_ulquiet; }
void par22set(int v) { g_ulquiet = v; }
int par34get() { return cvw_shell().repeat; }
void par34set(int v) { cvw_shell().repeat = v; }
int depthget() { return led_st().cmdlevel; }

constexpr int B = ULE_PAR_BOOL, R = ULE_PAR_READONLY;
const UleIntPar kIntPars[] = {
    {22, par22get, par22set, B, 0, 1},  // loads without fit and redraw
    {34, par34get, par34set, B, 0, 1},  // repeat request
    {48, depthget, nullptr, R, 0, 0},   // command depth
};

// Strings 11..13: the next module switch's.
std::string *nextmods() { return cvw_shell().nextargs; }
// Texts are cut to their limits before the setters see them.
const UleStrPar kStrPars[] = {
    {11, led_textget<nextmods, 0>, led_textset<nextmods, 0>, CVW_PATHMAX},
    {12, led_textget<nextmods, 1>, led_textset<nextmods, 1>, CVW_NAMEMAX},
    {13, led_textget<nextmods, 2>, led_textset<nextmods, 2>, CVW_PATHMAX},
};

const char *hostelemname() { return ""; }
// No element can be loaded or stored.
int hostloadelem(const char *, int, const char *) { return -2; }
int hoststoreelem(const char *, const char *) { return -1; }
const char *hostelemfile() { return cvw_shell().designfile; }
void hostmenureset() { cvw_menubar(); }
// The table's command, when wired (the view and display modules wire them).
void runwired(int id) {
  const CvwCmd *c = cvw_cmdfind(id);
  if (c && c->fn) c->fn(id, 0, 0);
}
void hostredraw() { runwired(100); }
int hostredrawview() {
  hostredraw();
  return 0;
}
void hostfitview() { runwired(101); }
// Colours of a program: the low 20 bits of the value kept (of its complement for a negative
// value, which stays negative); the view marked as changed.
int hostsetcolor(int layer, int value) {
  constexpr int kLow = 0xfffff;
  int c = value < 0 ? ~(~value & kLow) : value & kLow;
  if (led_setlaycolor(layer, c) != 0) return -1;
  vis_open.redrawreq = 1;
  return 0;
}
// askcoord: mode 0 the absolute, 1 the relative jump from the point (metres in and out).
int hostaskcoord(double *x, double *y, int mode) { return rtp_ulaskcoord(x, y, mode == 0); }
int hostgridmode() { return 0; }
void hostsetgridmode(int) {}
// The data library's messages on the message line.
void dataerror(const char *t) { vis_errmsg(t); }
void datastatus(const char *t) { vis_statmsg(t); }
void datanomem() { vis_errnomem(); }
int dataoom() { return vis_outofmem; }
int dataquiet() { return g_ulquiet; }
void datadberror() { vis_ddberrmsg(); }
// What a read assumed or left out of a file: on the message line, headless on standard error.
void datanote(const char *t) {
  vis_errmsg(t);
  if (vis_unattended) {
    std::fprintf(stderr, "%s\n", t);
    std::fflush(stderr);
  }
}

const char *progdir() { return cvw_shell().progdir; }

}  // namespace

void cvw_undocommit() { led_undocommitas(0); }

void cvw_syncdata() {
  int cls = cvw_model.loadedclass == CVW_DATACLASS ? CVW_DATACLASS : -1;
  if (led_st().elemclass != cls) {
    led_st().elemclass = cls;
    vis_setmenuclass(cls);
  }
}

void cvw_registerhost() {
  led_hostbase({.dispatch = cvw_dispatch,
                .runulprog = rtp_runulprog,
                .redraw = hostredrawview,
                .intpars = kIntPars,
                .strpars = kStrPars,
                .elemname = hostelemname,
                .elemfile = hostelemfile});
  // The CAM data library's messages and view hooks.
  CvwHost d{};
  d.error = dataerror;
  d.status = datastatus;
  d.nomem = datanomem;
  d.oomstate = dataoom;
  d.ulint22 = dataquiet;
  d.dberror = datadberror;
  d.fitview = hostfitview;
  d.redraw = hostredraw;
  d.showlayer = cvw_showlayer;
  d.note = datanote;
  cvw_sethost(d);
  // The data view's own colours, grid, element, files and coordinate question.
  ule_hostadd({.setcolorpat = hostsetcolor,
               .getcolor = led_getlaycolor,
               .loadcoltab = led_loadcoltab,
               .getgridmode = hostgridmode,
               .setgridmode = hostsetgridmode,
               .loadfont = led_loadfont,
               .loadelem = hostloadelem,
               .ulsaveelem = hoststoreelem,
               .savename = cvw_savename,
               .savefile = cvw_savefile,
               .undocommit = cvw_undocommit,
               .askcoord = hostaskcoord,
               .rebuildmenus = hostmenureset});

  RtpProgram p = rtp_defaultprogram();
  p.prefix = "cv";
  p.helpstem = "hlkcv";
  p.aftercmd = cvw_setworkspace;
  p.progdir = progdir;
  rtp_setprogram(p);
  LedShellOps &ops = led_shellops();
  ops.aftercmd = cvw_setworkspace;
  ops.runulprog = rtp_runulprog;
  ops.viewpopup = [] { cvw_viewpopup(); };
  ops.menubar = [] { cvw_menubar(); };
  ops.autosavecheck = [] {};  // artscope has no autosave
  cvw_cmdswire();
  cvw_paramswire();
  cvw_datacmdswire();
  cvw_viewwire();
  cvw_drawwire();
  cvw_datasetswire();
  cvw_palettewire();
  cvw_sethandler(207, cvw_mklayout);
}

int cvw_checkcall(int argc, char **argv) {
  if (argc < 3 || argc > 6) return -1;
  return std::strcmp(argv[1], "*rungb*") == 0 ? 0 : -1;
}

// The editor defaults: lyt.dat located, the view fields, the start colours (signal layers 0..3
// 4, 2, 5, 3; the first documentary layer's sides 3, 1, 3; special layers -1..-11 6, 9, 0, 13,
// 0, 6, 15, 1, 15, 7, 7; every other layer 0; patterns 1). 0, or -1 when lyt.dat was not found
// ("Zu wenig Speicherplatz!").
int cvw_lytdefaults() {
  CvwShell &sh = cvw_shell();
  char path[kFileMax + 1];
  if (utl_findconfig(path, utl_progdir(), UTL_DATA_LYTLIB.file, UTL_DATA_LYTLIB.env, kFileMax,
                     UTL_DATA_LYTLIB.kind) < 0) {
    vis_errnomem();
    return -1;
  }
  sh.lytdat = path;
  static const int kShown[][2] = {
      {0, 4},  {1, 2},   {2, 5},  {3, 3},   {1024, 3}, {1025, 1}, {1026, 3}, {-1, 6},
      {-2, 9}, {-4, 13}, {-6, 6}, {-7, 15}, {-8, 1},   {-9, 15},  {-10, 7},  {-11, 7},
  };
  led_colorreset();
  for (const auto &l : kShown) led_setlaycolor(l[0], l[1]);
  LedState &st = led_st();
  st.gridx = st.gridy = st.bgridx = st.bgridy = 48;  // 0.05 inch
  st.widthlimit = 1.5 * CVW_MM;
  sh.repeat = 0;
  for (std::string &s : sh.nextargs) s.clear();
  ldm_loadfont("standard");
  return 0;
}

int cvw_startup(int argc, char **argv) {
  CvwShell &sh = cvw_shell();
  if (argc >= 4) utl_copypath(sh.designfile, argv[3]);
  led_startwindow(sh.designfile, sh.elemname, cvw_shellmsg(CVW_M_MODULE), nullptr,
                  cvw_shellmsg(CVW_M_HISTPROMPT));
  ldm_loadsetup();
  if (ldm_clearall() != 0) vis_errnomem();
  cvw_lytdefaults();
  led_initview();
  if (led_undoalloc(ldm_setup.undodepth) != 0) vis_errnomem();
  uli_init(kModuleBit, cvw_undocommit);
  ule_install();
  ull_install();
  cvw_ulinstall();
  cvw_registerhost();
  cvw_camdefaults(ull_setup.defusrunit);
  led_st().unit = cvw_set.dispunits;
  cvw_coltabcmd(1, "standard");
  cvw_aptload(1, "standard");
  led_startscreen();
  return 0;
}

int cvw_firstpass(const char *file, const char *keyword, const char *opt, int *exitcode) {
  if (exitcode) *exitcode = 0;
  if (opt) {
    int quit = std::strcmp(opt, "OPK_QUIT") == 0;
    if (!quit && std::strcmp(opt, "OPK") != 0) return 0;
    return led_startopk(quit, keyword, exitcode);
  }
  // The forms of the other programs, "OPK:name" and "OPK_QUIT:name": the data file is the
  // design file the program works on; one that does not open as a design file, or whose
  // structure is damaged (a file cut off, say), fails the run.
  int quit = keyword && std::strncmp(keyword, "OPK_QUIT:", 9) == 0;
  if (quit || (keyword && std::strncmp(keyword, "OPK:", 4) == 0)) {
    int opened = 0;
    if (file && *file) {
      DdbHandle h = ddb_open(file, 0);
      if (h >= 0) {
        std::string path = ddb_filename(h);
        ddb_close(h);
        int problems = ddb_check(path.c_str(), DDB_CHECK_LEAKSOK | DDB_CHECK_NOFILL, nullptr, 0);
        if (problems > 0) ddb_seterror(DDB_ERR_DAMAGED, "", path.c_str());
        opened = problems == 0;
      }
      if (!opened) vis_ddberrmsg();
    }
    return led_startloaded(quit, opened, keyword + (quit ? 9 : 4), exitcode);
  }
  int gerber = keyword && std::strcmp(keyword, "GERBER") == 0;
  int excellon = keyword && std::strcmp(keyword, "EXCELLON") == 0;
  if (!gerber && !excellon) return 0;
  LedState &st = led_st();
  st.cmdlevel = 1;
  st.cmdid = gerber ? 200 : 204;
  if (gerber)
    cvw_loadgerber(0, file ? file : "", 0);
  else
    cvw_loaddrill(file ? file : "", 0, 1);
  st.cmdlevel = 0;
  st.cmdid = -1;
  cvw_setworkspace();
  return 0;
}

void cvw_finish(int code) { led_progfinish(code); }

int cvw_idlehook() { return led_idle(); }

int cvw_main(int argc, char **argv) {
  CvwShell &sh = cvw_shell();
  static const LedProgRun run = {
      .checkcall = cvw_checkcall,
      .badcall = [] { return cvw_shellmsg(CVW_M_BADCALL); },
      .progdir = sh.progdir,
      .loadmsgs = [] { return led_loadmsgs() < 0 || cvw_loadmsgs() < 0 ? -1 : 0; },
      .visfile = sh.designfile,
      .visname = sh.elemname,
      .startup = cvw_startup,
      .mainloop = cvw_mainloop,
      .finish = cvw_finish,
      // "OPK_QUIT": "_exit" and the end at once, the window left as it is.
      .quitfinish =
          [](int code) {
            rtp_runulprog(1, RTP_EV_EXIT, nullptr);
            utl_exit(code);
          },
      .call = {"ARTSCOPE", "*rungb*", "datafile",
               "GERBER | EXCELLON | OPK:program | OPK_QUIT:program | program", "OPK | OPK_QUIT"},
  };
  led_progmain(run, argc, argv);
}
