// Start-up of lyt: the call check, the start of the window library and the runtime with the
// registrations of the editor's hooks, the editor defaults, the command line's first pass and
// the end of the process.
//
// Command line (after the window library's split and utl_unquoteargs; argument 0 the program):
//   1 "*runlyt*" (exact)   2 program directory   3 design file   4 element name ("*": default)
//   or the program of the "OPK" forms   5 class keyword or start program; count 3..6.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ldm_airline.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_hooks.h"
#include "led_input.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_progrun.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_airline.h"
#include "lyt_area.h"
#include "lyt_backnet.h"
#include "lyt_batch.h"
#include "lyt_camset.h"
#include "lyt_cmd.h"
#include "lyt_dispset.h"
#include "lyt_dispsw.h"
#include "lyt_drill.h"
#include "lyt_efiles.h"
#include "lyt_files.h"
#include "lyt_fillrun.h"
#include "lyt_fillset.h"
#include "lyt_groupedit.h"
#include "lyt_groupfile.h"
#include "lyt_groupsel.h"
#include "lyt_groupset.h"
#include "lyt_groupxf.h"
#include "lyt_matrix.h"
#include "lyt_menus.h"
#include "lyt_move.h"
#include "lyt_msg.h"
#include "lyt_params.h"
#include "lyt_partmove.h"
#include "lyt_partset.h"
#include "lyt_place.h"
#include "lyt_poly.h"
#include "lyt_polyedit.h"
#include "lyt_report.h"
#include "lyt_router.h"
#include "lyt_setdlg.h"
#include "lyt_swap.h"
#include "lyt_text.h"
#include "lyt_trace.h"
#include "lyt_tracecmd.h"
#include "lyt_tracedraw.h"
#include "lyt_ulfn.h"
#include "lyt_via.h"
#include "lyt_viewcmd.h"
#include "rte_ctl.h"
#include "ule.h"
#include "uli.h"
#include "uli_felem.h"
#include "ull.h"
#include "utl_clip.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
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

constexpr int LYT_LOADMSGMAX = 440;  // bytes of the message after the next load

// ---- Editor host table: the editor's share of the User Language parameters ----------------
//
// Every number of the editor parameters that neither the window library (vis_ulpar.h) nor the
// runtime answers, with the rule of its setter. Lengths are kept in internal units (length flag).

int hostmodified() { return lyt_unsaved(); }
void hostsetmodified(int on) { led_st().modified = on; }

// A number whose value the editor only stores and reports.
template <int N>
int optget() {
  return lyt_set().vuxint[N];
}
template <int N>
void optset(int v) {
  lyt_set().vuxint[N] = v;
}

// A number the display state answers itself (its fields: led_stget, led_stset).
template <int N>
int ledget() {
  int v = 0;
  led_getintpar(N, &v);
  return v;
}
template <int N>
void ledset(int v) {
  led_setintpar(N, v);
}
// Table rows of the three kinds: a stored option, a display state field, a display state number.
using S = LedState;
template <int N>
constexpr UleIntPar opt(int rule, int lo, int hi) {
  return {N, optget<N>, optset<N>, rule, lo, hi};
}
template <int S::*F>
constexpr UleIntPar field(int n, int rule, int lo, int hi) {
  return {n, led_stget<F>, rule == ULE_PAR_READONLY ? nullptr : led_stset<F>, rule, lo, hi};
}
template <int N>
constexpr UleIntPar led(int rule, int lo, int hi) {
  return {N, ledget<N>, ledset<N>, rule, lo, hi};
}

int par1get() { return lyt_set().modswitchask; }
void par1set(int v) { lyt_set().modswitchask = v; }
int par9get() { return ldm_scanset.filter; }
void par9set(int v) { ldm_setscanfilter(v); }
int par18get() { return ldm_elem.dropped; }
void par18set(int v) { ldm_elem.dropped = v; }
int par19get() { return ldm_getpointcheckoff(); }
void par19set(int v) { ldm_setpointcheckoff(v); }
int par27get() { return ldm_tab.depth; }
int par34get() { return lyt_loop().repeat; }
void par34set(int v) { lyt_loop().repeat = v; }
int par45get() { return ldm_tab.current; }
int par46get() { return lyt_dropping(); }
int par50get() {
  const int v = lyt_set().altconf;
  return v < 0 ? utl_altconfdir()[0] != 0 : v;
}
// Writing reloads the current colour table.
void par50set(int v) {
  lyt_set().altconf = v;
  led_loadcoltab(lyt_strparref(8)->c_str());
}

constexpr int kMax = INT_MAX;
constexpr int B = ULE_PAR_BOOL, A = ULE_PAR_ANY, G = ULE_PAR_RANGE, R = ULE_PAR_READONLY;
const UleIntPar kIntPars[] = {
    field<&S::dynlimits>(0, B, 0, 1),    // element boundary mode (dynamic limits)
    {1, par1get, par1set, B, 0, 1},      // ask before saving on a module switch
    field<&S::suppressed>(2, B, 0, 1),   // redraw hold (2: a redraw is owed)
    field<&S::formmode>(3, R, 0, 0),     // menu mode of the main window
    opt<5>(B, 0, 1),                     // progress display of the connectivity generation
    {9, par9get, par9set, B, 0, 1},      // element scan filter of the layout index functions
    field<&S::readonly>(13, B, 0, 1),    // skip the backup copy (read-only element)
    opt<14>(G, 1, kMax),                 // mouse wheel step
    field<&S::idispflags>(15, G, 0, 2),  // pick choice mode of the candidate menu
    {18, par18get, par18set, A, 0, 0},   // traces and areas not taken over by the load
    {19, par19get, par19set, B, 0, 1},   // point checking of the load off
    opt<20>(B, 0, 1),                    // scroll bar mode
    {21, hostmodified, hostsetmodified, B, 0, 1},  // loaded element modified
    led<22>(A, 0, 0),                              // quiet element handling
    field<&S::gridlines>(23, A, 0, 0),             // grid drawing style ("Linien")
    field<&S::mirror>(24, G, 0, 2),                // mirror mode of the view
    field<&S::griddots>(25, A, 0, 0),              // grid display ("Anzeige")
    {27, par27get, nullptr, R, 0, 0},              // undo levels
    opt<28>(A, 0, 0),                              // menu tree mode
    opt<29>(G, 1, kMax),                           // menu tree width
    opt<30>(B, 0, 1),                              // progress display running
    field<&S::loadmsgkind>(31, G, 0, 2),           // message after the next load
    opt<32>(B, 0, 1),                              // drill drawing flag
    opt<33>(A, 0, 0),                              // main window resize state
    {34, par34get, par34set, B, 0, 1},             // end after the command line's program
    led<35>(B, 0, 1),                              // pin swap abort flag
    opt<38>(B, 0, 1),                              // references in the element selection
    opt<39>(G, 0, 2),                              // pick preference
    led<40>(B, 0, 1),                              // pick option
    opt<44>(B, 0, 1),                              // main window input option
    {45, par45get, nullptr, R, 0, 0},              // undo level counter
    {46, par46get, nullptr, R, 0, 0},              // a dropped design file is being handled
    opt<47>(B, 0, 1),                              // main window option
    field<&S::cmdlevel>(48, R, 0, 0),              // command nesting depth
    {50, par50get, par50set, B, 0, 1},             // alternative configuration in use
    opt<51>(G, 0, 2),                              // naming mode of stored window placements
};

double dbl2get() { return led_st().zoom; }
int dbl2set(double v) {
  led_setzoom(v);
  led_showzoom();
  return 0;
}
double dbl3get() { return led_st().rubberwidth; }
int dbl3set(double v) { return v < 0 ? -1 : (led_st().rubberwidth = v, 0); }
double dbl4get() { return led_st().rubberdx; }
int dbl4set(double v) { return led_st().rubberdx = v, 0; }
double dbl5get() { return led_st().rubberdy; }
int dbl5set(double v) { return led_st().rubberdy = v, 0; }
// Alignment distances of text and part placement: -1 while off; setting one switches it on
// and the other off.
double align(double units) { return units < 0 ? -1 : units * ULI_TOMETRES; }
double dbl6get() { return align(lyt_set().alignx); }
int dbl6set(double v) {
  lyt_set().alignx = v * ULI_TOUNITS, lyt_set().aligny = -1;
  return 0;
}
double dbl7get() { return align(lyt_set().aligny); }
int dbl7set(double v) {
  lyt_set().aligny = v * ULI_TOUNITS, lyt_set().alignx = -1;
  return 0;
}
double dbl10get() {
  double v = 0;
  led_getdblpar(10, &v);
  return v;
}
int dbl10set(double v) { return led_setdblpar(10, v); }
const UleDblPar kDblPars[] = {
    {2, dbl2get, dbl2set, 0, ULE_PAR_RANGE, 0.01, HUGE_VAL},  // zoom scale
    {3, dbl3get, dbl3set, 1, ULE_PAR_ANY, 0, 0},              // rubber band width
    {4, dbl4get, dbl4set, 1, ULE_PAR_ANY, 0, 0},              // fixed rubber band direction x
    {5, dbl5get, dbl5set, 1, ULE_PAR_ANY, 0, 0},              // and y
    {6, dbl6get, dbl6set, 0, ULE_PAR_ANY, 0, 0},              // x alignment distance
    {7, dbl7get, dbl7set, 0, ULE_PAR_ANY, 0, 0},              // y alignment distance
    {10, dbl10get, dbl10set, 0, ULE_PAR_ANY, 0, 0},           // pick capture distance
};

const char *str0get() { return ldm_elem.comment; }
// A comment that differs from the present one marks the element modified.
int str0set(const char *t) {
  if (std::strcmp(ldm_elem.comment, t) == 0) return 0;
  std::snprintf(ldm_elem.comment, sizeof ldm_elem.comment, "%s", t);
  hostsetmodified(1);
  return 0;
}
const char *str1get() { return led_st().elemname.c_str(); }
int str1set(const char *t) {
  led_st().elemname = t;
  std::snprintf(lyt_buf().elemname, sizeof lyt_buf().elemname, "%s", t);
  return 0;
}
const char *str6get() { return lyt_strparref(8)->c_str(); }
const char *str9get() { return led_st().loadmsg.c_str(); }
int str9set(const char *t) {
  led_st().loadmsg = t;
  return 0;
}
const char *str11get() { return lyt_set().nextmod[0].c_str(); }
const char *str12get() { return lyt_set().nextmod[1].c_str(); }
const char *str13get() { return lyt_set().nextmod[2].c_str(); }
int str11set(const char *t) {
  lyt_set().nextmod[0] = t;
  return 0;
}
int str12set(const char *t) {
  lyt_set().nextmod[1] = t;
  return 0;
}
int str13set(const char *t) {
  lyt_set().nextmod[2] = t;
  return 0;
}
// Texts are cut to their limits before the setters see them.
const UleStrPar kStrPars[] = {
    {0, str0get, str0set, LYT_COMMENTMAX},  // comment of the loaded element
    {1, str1get, str1set, LYT_NAMEMAX},     // element name of the loaded element
    {6, str6get, nullptr, 60},              // colour table name, read only
    {9, str9get, str9set, LYT_LOADMSGMAX},  // message after the next load
    {11, str11get, str11set, LYT_PATHMAX},  // strings for the next module
    {12, str12get, str12set, LYT_NAMEMAX},
    {13, str13get, str13set, LYT_PATHMAX},
};

// Dropped files go to the module switch's handler (its answer is for tests).
void dropcall(const char *file) { led_ondropfile(file); }

}  // namespace

LytBuffers &lyt_buf() {
  static LytBuffers b;
  return b;
}

void lyt_registerhost() {
  // The running command's id (led_hostbase) is also the one inside the event programs that run
  // with the nesting lowered (the placement's "_plc" sees 101).
  led_hostbase({.dispatch = led_dispatch,
                .runulprog = led_runulprog,
                .redraw = led_redraw,
                .intpars = kIntPars,
                .strpars = kStrPars});
  led_hostlayview();
  led_hostlayundo();
  ule_hostadd({.dblpars = kDblPars,
               .ndblpars = static_cast<int>(sizeof kDblPars / sizeof kDblPars[0]),
               .refresh = led_refreshhook,
               .setcolorpat = led_setcolorpat,
               .getcolor = led_getcolor,
               .setgridmode = led_setgridmode,
               .loadfont = led_loadfont,
               .loadelem = led_loadelem,
               .modified = hostmodified,
               .setmodified = hostsetmodified,
               .inpoint = led_inpoint,
               .askcoord = led_askcoord,
               .rebuildmenus = led_rebuildmenus});

  rtp_setprogram(lyt_program());
  LedShellOps &ops = led_shellops();
  ops.aftercmd = led_aftercmd;
  ops.runulprog = led_runulprog;
  ops.zoomall = led_zoomall;
  ops.loadcolors = led_loadcolors;
  ops.paramstrings = lyt_paramstrings;
  // led_cmdhelpers(): the editing commands fill it; the shell has none of its helpers.
  lyt_fileswire();
  lyt_menuhooks();
  lyt_airlinewire();
  lyt_batchwire();
  lyt_backnetwire();
  lyt_fillcmdwire();
  lyt_partsetwire();
  lyt_placewire();
  lyt_reportwire();
  lyt_dispswwire();
  lyt_camwire();
  lyt_groupsetwire();
  lyt_fillsetwire();
  lyt_dispsetwire();
  lyt_areawire();
  lyt_polyeditwire();
  lyt_textwire();
  lyt_drillwire();
  lyt_swapwire();
  lyt_movewire();
  lyt_viawire();
  lyt_partmovewire();
  lyt_groupselwire();
  lyt_groupeditwire();
  lyt_matrixwire();
  lyt_setdlgwire();
  lyt_groupxfwire();
  lyt_groupfilewire();
  lyt_tracedrawwire();
  lyt_tracecmdwire();
  lyt_efileswire();
  lyt_paramswire();
  lyt_viewcmdwire();
  lyt_routerwire();

  ull_setparamtable(lyt_paramtable());
  led_st().paramtable = lyt_recordtable();
  led_st().legacytable = lyt_legacytable();
}

int lyt_checkcall(int argc, char **argv) {
  if (argc < 3 || argc > 6) return -1;
  return std::strcmp(argv[1], "*runlyt*") == 0 ? 0 : -1;
}

int lyt_startkind(const char *arg5, int *cls, const char **prog) {
  return led_startkind(arg5, LED_STARTPADS | LED_STARTPARTZOOM, cls, prog);
}

int led_firstpass(const char *file, const char *elem, const char *arg5, int *exitcode) {
  int cls = 100;
  const char *prog = nullptr;
  int kind = lyt_startkind(arg5, &cls, &prog);
  if (exitcode) *exitcode = 0;
  if (kind == LYT_START_OPK || kind == LYT_START_OPKQUIT)
    return led_startopk(kind == LYT_START_OPKQUIT, elem, exitcode);
  char name[LYT_NAMEMAX + 1];
  std::snprintf(name, sizeof name, "%s", led_startname(elem, lyt_buf().defelem, file).c_str());
  // A design file name with ":" as second character stays as it is: no drive letters here.
  std::string f = file ? file : "";
  LedState &st = led_st();
  st.cmdlevel = 1;
  st.cmdid = 200;
  // A file that does not read as a design file (foreign, damaged) is loaded too, so that the
  // load says why; only a missing file or element offers a new layout.
  if (ldm_elemexists(f.c_str(), cls, name) != 0) {
    led_cmdload(1, f.c_str(), name, cls);
  } else if (cls == 100 && vis_msgboxverifyf(lyt_msg(LYT_M_CREATELAY), "", name, f.c_str()) == 1) {
    st.cmdid = 203;
    led_newelem(1, f.c_str(), name);
  }
  st.cmdlevel = 0;
  st.cmdid = -1;
  if (cls != 100 || !arg5) return 0;
  // A batch run ("OPK_QUIT:") whose layout did not load (damaged, missing and not created) ends
  // with 1 (led_startloaded).
  if (kind == LYT_START_LOADPART) {
    led_findstartpart(prog);
  } else if (kind == LYT_START_LOADOPK || kind == LYT_START_LOADQUIT) {
    return led_startloaded(kind == LYT_START_LOADQUIT, st.elemclass == cls, prog, exitcode);
  }
  return 0;
}

int led_findstartpart(const char *name) {
  LdmNode *node = nullptr;
  if (!name || ldm_findnamedref(name, &node) != 1 || !node || ldm_ownerpart(node->POOL) < 0) {
    led_msgshow(LED_M_PARTMISSING, name ? name : "");
    return -1;
  }
  // Raster cells of 0.01 inch: 9.6 internal units.
  double x1 = node->RLX * 9.6, y1 = node->RLY * 9.6, x2 = node->RUX * 9.6, y2 = node->RUY * 9.6;
  double bw = x2 - x1, bh = y2 - y1;
  // The view before becomes the previous view ("Zoom a&lt").
  LytViewState &vs = lyt_viewstate();
  vs.prevx = led_st().viewx, vs.prevy = led_st().viewy, vs.prevzoom = vis_view.zoom;
  // The visible window's size in world units at zoom 1.
  double zoom = vis_view.zoom > 0 ? vis_view.zoom : 1.0;
  double ww = (vis_view.xmax - vis_view.xmin) * zoom, wh = (vis_view.ymax - vis_view.ymin) * zoom;
  double scale = 1.0;
  if (bw > 0 && bh > 0 && ww > 0 && wh > 0) scale = std::min(ww * 0.5 / bw, wh * 0.5 / bh);
  led_setzoom(scale);
  led_viewcenter((x1 + x2) / 2, (y1 + y2) / 2);
  vs.snapx = led_st().viewx, vs.snapy = led_st().viewy, vs.snapzoom = vis_view.zoom;
  led_showzoom();
  return 0;
}

void lyt_finish(int code) {
  led_runulprog(1, LYT_EV_EXIT, nullptr);
  led_leavemodule();
  utl_exit(code);
}

int lyt_startup(int argc, char **argv) {
  LytBuffers &b = lyt_buf();
  led_startwindow(b.designfile, b.elemname, lyt_msg(LYT_M_MODULE), &led_st().modified,
                  lyt_msg(LYT_M_HISTPROMPT));
  utl_clipcleanup();
  vis_setdropcall(dropcall);
  ldm_loadsetup();
  std::snprintf(b.defelem, sizeof b.defelem, "%s", ldm_setup.element[0] ? ldm_setup.element : "*");
  std::snprintf(b.deflib, sizeof b.deflib, "%s", ldm_setup.library);
  if (ldm_clearall() != 0) vis_errnomem();
  ldm_ruleinit();  // a failure stays kept: the rule functions report it
  ldm_mincondefaults();
  led_defaults();
  rte_initdefaults();
  led_initview();
  uli_init(0x40, led_undocommit);
  lyt_placerprobe();
  ule_install();
  ull_install();
  lyt_ulinstall();
  lyt_registerhost();
  led_startscreen();
  led_defaultlib();
  if (argc >= 4) utl_copypath(b.designfile, argv[3]);
  if (argc >= 5) utl_copyname(b.elemname, argv[4]);
  led_loadcolors(1, "standard");
  return 0;
}

int led_main(int argc, char **argv) {
  LytBuffers &b = lyt_buf();
  static const LedProgRun run = {
      .checkcall = lyt_checkcall,
      .badcall = [] { return lyt_msg(LYT_M_BADCALL); },
      .installcrash = lyt_installcrash,
      .progdir = b.progdir,
      .loadmsgs = [] { return led_loadmsgs() < 0 || lyt_loadmsgs() < 0 ? -1 : 0; },
      .visfile = b.designfile,
      .visname = b.defelem,
      .vislib = b.deflib,
      .startup = lyt_startup,
      .mainloop =
          [](int elemgiven, const char *file, const char *elem, const char *arg5, int *exitcode) {
            return led_mainloop(elemgiven ? LYT_START_ELEM : 0, file, elem, arg5, exitcode);
          },
      .finish = lyt_finish,
      .call = {"LYT", "*runlyt*", "ddbfile", "element | * | program",
               "PART | PADSTACK | PAD | partname | " LED_CALL_OPKFORMS},
  };
  led_progmain(run, argc, argv);
}
