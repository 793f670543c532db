// cam's manufacturing settings: start values, the parameter record table of the loaded element's
// class and the copies around its reads and writes, the CAM origin at a load.
#include "cmp_params.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cmp_apt.h"
#include "cmp_aptable.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "ldm_airline.h"
#include "ldm_layer.h"
#include "led_color.h"
#include "led_state.h"
#include "ull.h"
#include "utl_path.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_view.h"

namespace {

char g_camdat[CMP_FILEMAX + 41] = "";

// Record values without a setting of their own form: the airline mode (a setter in the data
// model), the colour table name (the display's element table name after a read, the current
// table before a write) and the CAM origin (kept apart during a load).
int g_airline = 7;
char g_coltab[LED_COLTABNAME + 1] = "";
double g_origin[2] = {0, 0};
bool g_loading = false;
double g_pending[2] = {NAN, NAN};

}  // namespace

CmpParams &cmp_par() {
  static CmpParams p;
  return p;
}

const char *cmp_camdat() { return g_camdat; }

int cmp_defaults() {
  if (utl_finddatafile(g_camdat, sizeof g_camdat - 1, UTL_DATA_CAMLIB) < 0) {
    g_camdat[0] = 0;
    vis_errnomem();
    return -1;
  }
  CmpShell &sh = cmp_shell();
  LedState &st = led_st();
  sh.coordunit = st.unit = ull_setup.defusrunit;
  CmpParams &p = cmp_par();
  p = CmpParams{};
  p.penwidth = 0.3 * CMP_MM;
  p.drlaccuracy = 0.1 * CMP_MM;
  p.symtol = 0.15 * CMP_MM;
  p.dbl1 = 0.05 * CMP_MM;
  p.held[4] = -1;
  for (int &c : p.laysig) c = -1;
  for (int &c : p.laypow) c = -1;
  for (int &c : p.laydoc) c = -1;
  for (int &c : p.layspec) c = -1;
  st.power.heatmin = st.power.isomin = 0.4 * CMP_MM;
  st.power.heattol = st.power.isotol = 0.5 * CMP_MM;
  st.power.border = 2.1 * CMP_MM;
  st.power.splitiso = 0.3 * CMP_MM;
  cmp_setstdlinewidth(0.3 * CMP_MM);
  cmp_setthermalbase(p.thermalbase);
  sh.camrot = sh.cammirror = 0;
  st.penwidth = 0;
  st.optbits = 0;
  cmp_aptreset();
  cmp_aptname()[0] = 0;
  return 0;
}

// ---- Parameter record ----------------------------------------------------------------------

namespace {

enum Kind { PI, PL, PD, PS };  // int, length, plain double, text
// The values a setting takes from a record: any; 0 or 1; 0..2; 0..5; 0..7; a grid lock mode
// (0..4, 16, 32, 48, 64); a length of at least 0; above 0.
enum Check { ANY, BIT, UPTO2, UPTO5, UPTO7, LOCKMODE, NONNEG, POSITIVE };
struct Row {
  int id;
  Kind kind;
  void *(*dest)();
  int len;
  Check check = ANY;
};

template <typename T>
void *vp(T &v) {
  return static_cast<void *>(&v);
}

// The 53 items in their stored order.
const Row kRows[CMP_NPARAMS] = {
    {3000, PL, [] { return vp(led_st().gridx); }, 0, NONNEG},
    {3001, PL, [] { return vp(led_st().gridy); }, 0, NONNEG},
    {3002, PL, [] { return vp(led_st().bgridx); }, 0, NONNEG},
    {3003, PL, [] { return vp(led_st().bgridy); }, 0, NONNEG},
    {3004, PI, [] { return vp(vis_snap.off); }, 0, BIT},
    {3005, PI, [] { return vp(led_st().anglefree); }, 0, BIT},
    {3007, PI, [] { return vp(cmp_shell().coordunit); }, 0, BIT},
    {3008, PL, [] { return vp(led_st().widthlimit); }, 0, POSITIVE},
    {3017, PI, [] { return vp(g_airline); }, 0},
    {3018, PS, [] { return static_cast<void *>(g_coltab); }, CMP_TABNAMEMAX},
    {3027, PI, [] { return vp(led_st().gridmode); }, 0, LOCKMODE},
    {3032, PI, [] { return vp(led_st().penwidth); }, 0, BIT},
    {3035, PI, [] { return vp(led_st().griddots); }, 0, BIT},
    {3038, PI, [] { return vp(led_st().gridlines); }, 0, BIT},
    {3039, PI, [] { return vp(led_st().mirror); }, 0, UPTO2},
    {3136, PI, [] { return vp(led_st().colortablemode); }, 0, BIT},
    {3137, PI, [] { return vp(led_st().airlinecolor); }, 0, BIT},
    {3300, PS, [] { return static_cast<void *>(cmp_par().plotfile); }, CMP_FILEMAX},
    {3301, PS, [] { return static_cast<void *>(cmp_par().gerberfile); }, CMP_FILEMAX},
    {3302, PS, [] { return static_cast<void *>(cmp_par().drillfile); }, CMP_FILEMAX},
    {3303, PS, [] { return static_cast<void *>(cmp_par().toolfile); }, CMP_FILEMAX},
    {3304, PS, [] { return static_cast<void *>(cmp_par().extrafile); }, CMP_FILEMAX},
    {3305, PL, [] { return vp(g_origin[0]); }, 0},
    {3306, PL, [] { return vp(g_origin[1]); }, 0},
    {3307, PL, [] { return vp(cmp_par().symtol); }, 0},
    {3308, PL, [] { return vp(led_st().power.heatmin); }, 0},
    {3309, PL, [] { return vp(led_st().power.isomin); }, 0},
    {3310, PL, [] { return vp(led_st().power.heattol); }, 0},
    {3311, PL, [] { return vp(led_st().power.isotol); }, 0},
    {3312, PL, [] { return vp(led_st().power.border); }, 0},
    {3313, PL, [] { return vp(led_st().power.splitiso); }, 0},
    {3314, PI, [] { return vp(cmp_par().alllayers); }, 0, BIT},
    {3315, PI, [] { return vp(cmp_par().outline); }, 0, BIT},
    {3316, PI, [] { return vp(cmp_shell().camrot); }, 0, BIT},
    {3317, PI, [] { return vp(cmp_shell().cammirror); }, 0, UPTO5},
    {3318, PI, [] { return vp(cmp_par().regmarks); }, 0, BIT},
    {3319, PL, [] { return vp(cmp_par().penwidth); }, 0},
    {3320, PD, [] { return vp(cmp_par().speed); }, 0},
    {3321, PD, [] { return vp(cmp_par().scale); }, 0},
    {3322, PI, [] { return vp(cmp_par().hpglfill); }, 0, BIT},
    {3323, PS, [] { return static_cast<void *>(cmp_par().apttable); }, CMP_TABNAMEMAX},
    {3324, PI, [] { return vp(cmp_par().gerberfill); }, 0, UPTO2},
    {3325, PI, [] { return vp(cmp_par().arcmode); }, 0, BIT},
    {3326, PI, [] { return vp(cmp_par().format); }, 0, UPTO7},
    {3327, PL, [] { return vp(led_st().stdlinewidth); }, 0},
    {3328, PL, [] { return vp(cmp_par().drlaccuracy); }, 0},
    {3329, PI, [] { return vp(cmp_par().optimised); }, 0, BIT},
    {3330, PI, [] { return vp(cmp_par().extgerber); }, 0, UPTO2},
    {3332, PI, [] { return vp(cmp_par().genscale); }, 0, BIT},
    {3333, PI, [] { return vp(cmp_par().thermalbase); }, 0, BIT},
    {3334, PL, [] { return vp(cmp_par().dbl1); }, 0},
    {3335, PI, [] { return vp(cmp_par().colourmix); }, 0, BIT},
    {3336, PI, [] { return vp(cmp_par().usedtools); }, 0, BIT},
};

}  // namespace

namespace {

// The checked settings as they were before a read of the record (cmp_paramcopy 1).
double g_before[CMP_NPARAMS];
bool g_snapped = false;

// The value of an int or double row.
double valueof(const Row &r) {
  assert(r.kind != PS);
  void *d = r.dest();
  return r.kind == PI ? *static_cast<int *>(d) : *static_cast<double *>(d);
}

bool valid(Check c, double v) {
  switch (c) {
    case ANY: return true;
    case BIT: return v == 0 || v == 1;
    case UPTO2: return v >= 0 && v <= 2;
    case UPTO5: return v >= 0 && v <= 5;
    case UPTO7: return v >= 0 && v <= 7;
    case LOCKMODE: return (v >= 0 && v <= 4) || v == 16 || v == 32 || v == 48 || v == 64;
    case NONNEG: return v >= 0;
    case POSITIVE: return v > 0;
  }
  return true;
}

// The record is shared with the layout editor, whose parameter table keeps settings of its own
// under some of these ids: a value outside a setting's range is not cam's and leaves the setting
// as it was before the read.
void checkread() {
  if (!g_snapped) return;
  g_snapped = false;
  for (int i = 0; i < CMP_NPARAMS; i++) {
    const Row &r = kRows[i];
    if (r.check == ANY || valid(r.check, valueof(r))) continue;
    if (r.kind == PI)
      *static_cast<int *>(r.dest()) = static_cast<int>(g_before[i]);
    else
      *static_cast<double *>(r.dest()) = g_before[i];
  }
}

}  // namespace

const LdmParamDesc *cmp_paramtable() {
  static LdmParamDesc table[CMP_NPARAMS + 1];
  static bool built = false;
  if (!built) {
    for (int i = 0; i < CMP_NPARAMS; i++) {
      const Row &r = kRows[i];
      LdmParamDesc &d = table[i];
      d.id = r.id;
      d.dest = r.dest();
      d.maxlen = r.len;
      d.user = r.kind == PL;
      d.type = r.kind == PI ? LDM_PAR_INT : r.kind == PS ? LDM_PAR_STRING : LDM_PAR_DOUBLE;
    }
    table[CMP_NPARAMS] = LdmParamDesc{nullptr, LDM_PAR_END, -1, 0, 0};
    built = true;
  }
  return table;
}

void cmp_paramcopy(int tobuffers) {
  CmpShell &sh = cmp_shell();
  LedState &st = led_st();
  if (tobuffers) {
    for (int i = 0; i < CMP_NPARAMS; i++)
      if (kRows[i].check != ANY) g_before[i] = valueof(kRows[i]);
    g_snapped = true;
    g_airline = ldm_getminconmode();
    std::snprintf(g_coltab, sizeof g_coltab, "%s", led_colors().curname);
    std::snprintf(cmp_par().apttable, sizeof cmp_par().apttable, "%s", cmp_aptname());
    if (g_loading) {
      g_origin[0] = g_origin[1] = NAN;  // a record without an origin leaves the marks
    } else {
      g_origin[0] = sh.camx;
      g_origin[1] = sh.camy;
    }
    return;
  }
  checkread();
  ldm_setminconmode(g_airline);
  std::snprintf(led_colors().elemname, sizeof led_colors().elemname, "%s", g_coltab);
  st.unit = sh.coordunit = sh.coordunit == 1;
  st.minwide = st.widthlimit;
  st.thermalwidth = st.stdlinewidth;
  cmp_setthermalbase(cmp_par().thermalbase);
  if (g_loading) {
    g_pending[0] = g_origin[0];
    g_pending[1] = g_origin[1];
  } else {
    cmp_drawcamorigin(1);
    sh.camx = g_origin[0];
    sh.camy = g_origin[1];
    cmp_drawcamorigin(2);
  }
  // A record that names another aperture table than the one in memory loads it silently.
  const char *name = cmp_par().apttable;
  if (name[0] && std::strcmp(name, cmp_aptname()) != 0) cmp_aptload(1, name);
}

void cmp_loadbegin() {
  g_loading = true;
  g_pending[0] = g_pending[1] = NAN;
}

void cmp_loadorigin() {
  CmpShell &sh = cmp_shell();
  sh.camx = led_st().wslx;
  sh.camy = led_st().wsly;
  if (g_loading && !std::isnan(g_pending[0]) && !std::isnan(g_pending[1])) {
    sh.camx = g_pending[0];
    sh.camy = g_pending[1];
  }
}

void cmp_loadend() { g_loading = false; }

void cmp_paraminstall() {
  cmp_defaults();
  led_st().paramtable = cmp_paramtable();
  led_shellops().paramstrings = cmp_paramcopy;
  ull_setparamtable(cmp_paramtable());
  cmp_ulinstall();
  cmp_aptwire();
  cmp_setcmdswire();
  cmp_aptload(1, "standard");
}
