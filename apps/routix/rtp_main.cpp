// Start-up of routix: the call check, the start of the window library and the runtime with the
// registrations of the program's hooks, the start values, the command line's first pass and the
// end of the process.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ldm_airline.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_hooks.h"
#include "led_hostpars.h"
#include "led_layparams.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_progrun.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rte_api.h"
#include "rtp_ar.h"
#include "rtp_callout.h"
#include "rtp_display.h"
#include "rtp_helpers.h"
#include "rtp_input.h"
#include "rtp_panel.h"
#include "rtp_params.h"
#include "rtp_placer.h"
#include "rtp_router.h"
#include "rtp_routix.h"
#include "rtp_runs.h"
#include "rtp_shell.h"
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

// Brings the program from its command line to the main loop and down again. rtp_main hands a
// record of callbacks to led_progmain; the start-up callback loads the setup, clears the layout
// data, sets the defaults and then registers the hooks through which the shared editor code and
// User Language programs reach routix. All steps work on the two shared state objects rtp_shell()
// and led_st(), so their order matters: defaults that read the setup come after its loading, and
// values taken from the setup or the command line come after the defaults that would clear them.
constexpr double kMm = 37.795275590551185;  // internal units per millimetre

// ---- Editor host table: routix's share of the User Language parameters ----------------------

int hostmodified() { return rtp_unsaved(); }
void hostsetmodified(int on) { led_st().modified = on; }

int par0get() { return vis_snap.off; }
// Any non-zero value is stored as 1, so par0get gives back only 0 or 1 for values set here.
void par0set(int v) { vis_snap.off = v ? 1 : 0; }
int par1get() { return rtp_shell().confirmswitch; }
void par1set(int v) { rtp_shell().confirmswitch = v; }
constexpr int B = ULE_PAR_BOOL;
// routix's own integer parameters and those cam keeps alike (led_hostpars.h).
constexpr auto kIntPars = led_parsjoin(
    led_switchintpars<rtp_shell>(hostmodified, hostsetmodified),
    std::array<UleIntPar, 3>{{
        {0, par0get, par0set, B, 0, 1},  // grid-free input
        {1, par1get, par1set, B, 0, 1},  // ask before a switch saves
        {13, led_stget<&LedState::readonly>, led_stset<&LedState::readonly>, B, 0, 1},  // read only
    }});
constexpr auto kStrPars = led_switchstrpars<rtp_shell>(RTP_LOADMSGMAX, RTP_PATHMAX, RTP_NAMEMAX);

void hostmenureset() { rtp_menubar(); }
// A plain pass-through that gives the host table a function of the signature it expects; the
// result of rtp_ulinpoint goes back unchanged.
int hostinpoint(double x, double y, double *ox, double *oy, int mode) {
  return rtp_ulinpoint(x, y, ox, oy, mode);
}
// askcoord's mode: 0 the absolute jump, 1 the relative one.
int hostaskcoord(double *x, double *y, int mode) { return rtp_ulaskcoord(x, y, mode == 0); }

// The program record of the call-out: routix's post-command update and directory (the depth
// and out-of-memory state are the default's, the display state's).
const char *progdir() { return rtp_shell().progdir; }

}  // namespace

// Fills the host tables in layers: the base record with dispatcher and parameter tables, the
// shared layout view and undo hooks, then routix's own functions. The call-out program record, the
// parameter tables for load and save, the shell operations and the command handlers follow. It
// only stores functions and tables for later calls.
void rtp_registerhost() {
  led_hostbase({.dispatch = rtp_dispatch,
                .runulprog = rtp_runulprog,
                .redraw = rtp_redraw,
                .intpars = kIntPars,
                .strpars = kStrPars});
  led_hostlayview();
  led_hostlayundo();
  ule_hostadd({.getcolor = rtp_ulgetcolor,
               .loadelem = rtp_ulloadelem,
               .modified = hostmodified,
               .setmodified = hostsetmodified,
               .inpoint = hostinpoint,
               .askcoord = hostaskcoord,
               .rebuildmenus = hostmenureset});

  rtp_routixprofile();
  // The record starts as routix's default and only two members are replaced, so the others keep
  // their default behaviour. It is a copy, and the changes count only once rtp_setprogram gets it.
  RtpProgram p = rtp_routixprogram();
  p.aftercmd = rtp_aftercmd;
  p.progdir = progdir;
  rtp_setprogram(p);
  // The layout parameter set (class 402) goes with every load and save of an element.
  led_st().paramtable = led_layrecordtable();
  led_st().legacytable = led_laylegacytable();
  // A reference to the shared operations, so each assignment below takes effect at once without a
  // closing call.
  LedShellOps &ops = led_shellops();
  ops.paramstrings = led_layparamstrings;
  ops.aftercmd = rtp_aftercmd;
  ops.runulprog = rtp_runulprog;
  ops.viewpopup = [] { rtp_viewpopup(); };
  ops.menubar = [] { rtp_menubar(); };
  ops.zoomall = led_zoomall;
  ops.loadcolors = led_loadcolors;
  // Each wiring call connects one command group. rtp_paramswire, for example, enters the handlers
  // for the router parameter ids, such as 501 for the grid.
  rtp_cmdswire();
  rtp_elemwire();
  rtp_routerwire();
  rtp_paramswire();
  rtp_runswire();
  rtp_placerwire();
}

int rtp_checkcall(int argc, char **argv) {
  // argc includes the program name, so two to five arguments are accepted. The count is tested
  // first because argv[1] is read next.
  if (argc < 3 || argc > 6) return -1;
  return std::strcmp(argv[1], "*runcr*") == 0 || std::strcmp(argv[1], "trkdebug") == 0 ? 0 : -1;
}

// Sets the start values of the shell and editor state. It returns -1 as soon as the layout data
// files are not found, before any of the values further down are set; otherwise the result is that
// of the undo allocation.
int rtp_defaults() {
  RtpShell &sh = rtp_shell();
  LedState &st = led_st();
  led_layparamdefaults();  // the layout settings of the parameter set; routix's own follow
  if (led_findlytdata(&sh.lytdat, &sh.trkparam) < 0) return -1;
  char alt[RTP_PATHMAX + 1];
  sh.trkalt = utl_altconfpath(alt, UTL_DATA_TRKLIB.file, RTP_PATHMAX);
  // Lengths are internal units at 960 per inch, so 48 / 960 gives the 0.05 inch.
  st.gridx = st.gridy = st.bgridx = st.bgridy = 48;  // 0.05 inch
  st.gridmode = 0;
  vis_snap.off = 0;
  st.anglefree = 0;
  // Millimetre values are scaled by kMm: 1.5 mm becomes about 56.7 units.
  st.widthlimit = 1.5 * kMm;
  led_builtincolors();
  for (int i = 0; i < 3; i++) *ldm_drcdistance(i) = 0.3 * kMm;
  st.pickaperture = 3 * kMm;
  sh.library.clear();
  sh.coltab2.clear();
  for (std::string &s : sh.nextmod) s.clear();
  sh.repeat = 0;
  sh.colorchanged = 0;
  sh.newnodes = 0;
  st.colortablemode = 0;
  st.airlinecolor = 0;
  st.autosave = 0;
  // Index 0 to 3 holds the bits of the element classes 100 to 103, in that order.
  for (int i = 0; i < 4; i++) sh.classbits[i] = vis_getclassbit(100 + i);
  // The depth comes from the setup, which therefore has to be loaded before this function runs.
  return led_undoalloc(ldm_setup.undodepth);
}

// Turns the library name of the setup into the shell's current library, with the extension .ddb.
// An empty setup entry leaves sh.library as it is, which is empty after rtp_defaults.
void rtp_setdeflib() {
  RtpShell &sh = rtp_shell();
  if (ldm_setup.library[0]) {
    // The name is edited in a local buffer, so the setup keeps its text as it was loaded.
    char name[RTP_PATHMAX + 1];
    std::snprintf(name, sizeof name, "%s", ldm_setup.library);
    vis_inputfname(name);
    utl_setext(name, ".ddb", 1);
    sh.library = name;
  }
}

int rtp_startup(int argc, char **argv) {
  RtpShell &sh = rtp_shell();
  led_startwindow(sh.designfile, sh.elemname, rtp_msg(RTP_M_MODULE), &led_st().modified,
                  rtp_msg(RTP_M_HISTPROMPT));
  ldm_loadsetup();
  // An empty setup entry becomes "*" as default element; a text longer than the field is cut, and
  // the field stays terminated.
  std::snprintf(sh.defelem, sizeof sh.defelem, "%s",
                ldm_setup.element[0] ? ldm_setup.element : "*");
  std::snprintf(sh.deflib, sizeof sh.deflib, "%s", ldm_setup.library);
  if (ldm_clearall() != 0) vis_errnomem();
  ldm_ruleinit();
  ldm_mincondefaults();
  // Runs after ldm_loadsetup because the undo depth is read from the setup, and before
  // rtp_setdeflib because it clears sh.library.
  rtp_defaults();
  rtp_routerdefaults();
  led_initview();
  uli_init(16, led_undocommit);
  ule_install();
  ull_install();
  rtp_arinstall();
  rtp_registerhost();
  led_startscreen();
  rtp_setdeflib();
  if (argc >= 4) utl_copypath(sh.designfile, argv[3]);
  if (argc >= 5) utl_copyname(sh.elemname, argv[4]);
  led_loadcolors(1, "standard");
  return 0;
}

int rtp_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode) {
  return led_startlayout(
      file, elem, arg5, exitcode, rtp_shell().defelem,
      [](const char *file, int cls, const char *name) { rtp_loadelem(file, 1, name, cls); });
}

void rtp_finish(int code) { led_progfinish(code); }

int rtp_main(int argc, char **argv) {
  RtpShell &sh = rtp_shell();
  // The record is static and built on the first call only. In loadmsgs the shared messages come
  // first, and routix's own are not tried when those fail.
  static const LedProgRun run = {
      .checkcall = rtp_checkcall,
      .badcall = [] { return rtp_msg(RTP_M_BADCALL); },
      .progdir = sh.progdir,
      .loadmsgs = [] { return led_loadmsgs() < 0 || rtp_loadmsgs() < 0 ? -1 : 0; },
      .visfile = sh.designfile,
      .visname = sh.defelem,
      .vislib = sh.deflib,
      .startup =
          [](int argc, char **argv) {
            // The log is opened before rtp_startup, so it is already open while the start-up steps
            // run.
            if (std::strcmp(argv[1], "trkdebug") == 0) rte_ropenlog(1, "trk.log");
            return rtp_startup(argc, argv);
          },
      .mainloop = rtp_mainloop,
      .finish = rtp_finish,
      .call = {"ROUTIX", "*runcr* | trkdebug", "ddbfile", "element | * | program",
               "PART | " LED_CALL_OPKFORMS},
  };
  led_progmain(run, argc, argv);
}
