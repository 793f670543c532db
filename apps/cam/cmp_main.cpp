// Start-up of cam: the call check, the start of the window library and the runtime with the
// registrations of the program's hooks, the view and display start values, the command line's
// first pass and the end of the process.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "ldm_airline.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_rule.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_hooks.h"
#include "led_hostpars.h"
#include "led_idle.h"
#include "led_input.h"
#include "led_load.h"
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
#include "uli_felem.h"
#include "ull.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

constexpr double kMm = 37.795275590551185;  // internal units per millimetre
constexpr int kFileMax = 240;               // bytes of a located data file

// ---- Editor host table: cam's share of the User Language parameters -------------------------

int hostmodified() { return led_st().elemclass >= 0 && led_st().modified ? 1 : 0; }
void hostsetmodified(int on) { led_st().modified = on; }

// The parameters are those routix keeps alike (led_hostpars.h).
constexpr auto kIntPars = led_switchintpars<cmp_shell>(hostmodified, hostsetmodified);
constexpr auto kStrPars = led_switchstrpars<cmp_shell>(CMP_LOADMSGMAX, CMP_PATHMAX, CMP_NAMEMAX);

void hostmenureset() { cmp_menubar(); }
int hostinpoint(double x, double y, double *ox, double *oy, int mode) {
  return rtp_ulinpoint(x, y, ox, oy, mode);
}
// cam keeps no undo step names: a name set is dropped, a name asked for is none.
void hostsetundoname(const char *) {}
int hostundoname(int, int, char *, int) { return -1; }

const char *progdir() { return cmp_shell().progdir; }

}  // namespace

void cmp_undocommit() { led_undocommitas(0); }

void cmp_registerhost() {
  led_hostbase({.dispatch = cmp_dispatch,
                .runulprog = rtp_runulprog,
                .redraw = led_redraw,
                .intpars = kIntPars,
                .strpars = kStrPars});
  led_hostlayview();
  ule_hostadd({.setgridmode = cmp_setgridmode,
               .loadelem = cmp_ulloadelem,
               .modified = hostmodified,
               .setmodified = hostsetmodified,
               .inpoint = hostinpoint,
               .undocommit = cmp_undocommit,
               .setundoname = hostsetundoname,
               .rebuildmenus = hostmenureset,
               .undoname = hostundoname});

  LedProfile &prof = led_st().profile;
  prof = LedProfile{};
  prof.menugridinch = 'i';
  prof.menugridmm = 'w';
  prof.progressparts = 0;
  prof.fontfailbang = 1;  // the front end's form of the font message
  // The coordinate jumps: cam's dialog keys; a point outside the work area is refused.
  prof.dlgcoord = 1014;
  prof.dlgpolarrel = 1015;
  prof.dlgpolarabs = 1017;
  prof.limitask = 0;
  // Once the header is read the CAM origin goes to the work area's lower-left corner, then to the
  // origin of the parameter record, so that the redraws of the load draw its marker there.
  prof.loadreset = cmp_loadorigin;
  RtpProgram p = rtp_defaultprogram();
  p.prefix = "cam";
  p.helpstem = "hlkcam";
  p.aftercmd = cmp_aftercmd;
  p.progdir = progdir;
  rtp_setprogram(p);
  LedShellOps &ops = led_shellops();
  ops.aftercmd = cmp_aftercmd;
  ops.runulprog = rtp_runulprog;
  ops.viewpopup = [] { cmp_subdispatch(); };
  ops.menubar = [] { cmp_menubar(); };
  ops.zoomall = led_zoomall;
  ops.loadcolors = led_loadcolors;
  ops.autosavecheck = [] {};  // cam has no autosave
  ops.drawmarks = cmp_drawmarks;
  cmp_cmdswire();
}

int cmp_checkcall(int argc, char **argv) {
  if (argc < 3 || argc > 6) return -1;
  return std::strcmp(argv[1], "*runcam*") == 0 ? 0 : -1;
}

void cmp_defaultcolors() {
  // Layer code and palette colour of the layers shown at start; every other layer 0.
  static const int kShown[][2] = {
      {0, 4},  {1, 2},   {2, 5},  {3, 3},  {1024, 3}, {1025, 1}, {1026, 3}, {-1, 6},
      {-2, 9}, {-4, 13}, {-6, 6}, {-8, 1}, {-9, 15},  {-10, 7},  {-11, 7},
  };
  led_colorreset();
  for (const auto &l : kShown) led_setlaycolor(l[0], l[1]);
}

int cmp_viewdefaults() {
  CmpShell &sh = cmp_shell();
  LedState &st = led_st();
  char path[kFileMax + 1];
  if (utl_findconfig(path, utl_progdir(), UTL_DATA_LYTLIB.file, UTL_DATA_LYTLIB.env, kFileMax,
                     UTL_DATA_LYTLIB.kind) < 0) {
    vis_errnomem();
    return -1;
  }
  sh.lytdat = path;
  st.gridx = st.gridy = st.bgridx = st.bgridy = 48;  // 0.05 inch
  st.gridmode = 0;
  vis_snap.off = 0;
  st.anglefree = 0;
  st.widthlimit = 1.5 * kMm;
  st.minwide = st.widthlimit;  // cam's thermal arcs follow the one width display threshold
  cmp_defaultcolors();
  for (int i = 0; i < 3; i++) *ldm_drcdistance(i) = 0.3 * kMm;
  st.pickaperture = 3 * kMm;
  sh.coltab2.clear();
  for (std::string &s : sh.nextmod) s.clear();
  sh.repeat = 0;
  sh.errcount = -1;
  st.colortablemode = 0;
  st.airlinecolor = 0;
  st.autosave = 0;
  for (int i = 0; i < 4; i++) sh.classbits[i] = vis_getclassbit(100 + i);
  return 0;
}

int cmp_startup(int argc, char **argv) {
  CmpShell &sh = cmp_shell();
  led_startwindow(sh.designfile, sh.elemname, cmp_msg(CMP_M_MODULE), &led_st().modified,
                  cmp_msg(CMP_M_HISTPROMPT));
  ldm_loadsetup();
  std::snprintf(sh.defelem, sizeof sh.defelem, "%s",
                ldm_setup.element[0] ? ldm_setup.element : "*");
  std::snprintf(sh.deflib, sizeof sh.deflib, "%s", ldm_setup.library);
  if (ldm_clearall() != 0) vis_errnomem();
  ldm_setloadsave(0);  // cam only reads layouts: a load never writes the design file
  ldm_ruleinit();
  ldm_mincondefaults();
  cmp_viewdefaults();
  led_initview();
  led_startscreen();
  if (led_undoalloc(ldm_setup.undodepth) != 0) vis_errnomem();
  uli_init(8, cmp_undocommit);
  ule_install();
  ull_install();
  cmp_registerhost();
  cmp_paraminstall();
  if (argc >= 4) utl_copypath(sh.designfile, argv[3]);
  if (argc >= 5) utl_copyname(sh.elemname, argv[4]);
  led_loadcolors(1, "standard");
  return 0;
}

int cmp_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode) {
  return led_startlayout(
      file, elem, arg5, exitcode, cmp_shell().defelem,
      [](const char *file, int cls, const char *name) { cmp_loadelem(file, cls, 1, name); });
}

void cmp_finish(int code) { led_progfinish(code); }

int cmp_idlehook() { return led_idle(); }

int cmp_main(int argc, char **argv) {
  CmpShell &sh = cmp_shell();
  static const LedProgRun run = {
      .checkcall = cmp_checkcall,
      .badcall = [] { return cmp_msg(CMP_M_BADCALL); },
      .progdir = sh.progdir,
      .loadmsgs = [] { return led_loadmsgs() < 0 || cmp_loadmsgs() < 0 ? -1 : 0; },
      .visfile = sh.designfile,
      .visname = sh.defelem,
      .vislib = sh.deflib,
      .startup = cmp_startup,
      .mainloop = cmp_mainloop,
      .finish = cmp_finish,
      .call = {"CAM", "*runcam*", "ddbfile", "element | * | program", "PART | " LED_CALL_OPKFORMS},
  };
  led_progmain(run, argc, argv);
}
