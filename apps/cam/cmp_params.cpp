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

// The destination of each meaning of the shared record (ldm_sharedparams), in its order.
struct Row {
  int id;
  void *(*dest)();
};

template <typename T>
void *vp(T &v) {
  return static_cast<void *>(&v);
}

// The 53 items in their stored order.
const Row kRows[CMP_NPARAMS] = {
    {3000, [] { return vp(led_st().gridx); }},
    {3001, [] { return vp(led_st().gridy); }},
    {3002, [] { return vp(led_st().bgridx); }},
    {3003, [] { return vp(led_st().bgridy); }},
    {3004, [] { return vp(vis_snap.off); }},
    {3005, [] { return vp(led_st().anglefree); }},
    {3007, [] { return vp(cmp_shell().coordunit); }},
    {3008, [] { return vp(led_st().widthlimit); }},
    {3017, [] { return vp(g_airline); }},
    {3018, [] { return static_cast<void *>(g_coltab); }},
    {3027, [] { return vp(led_st().gridmode); }},
    {3032, [] { return vp(led_st().penwidth); }},
    {3035, [] { return vp(led_st().griddots); }},
    {3038, [] { return vp(led_st().gridlines); }},
    {3039, [] { return vp(led_st().mirror); }},
    {3136, [] { return vp(led_st().colortablemode); }},
    {3137, [] { return vp(led_st().airlinecolor); }},
    {3300, [] { return static_cast<void *>(cmp_par().plotfile); }},
    {3301, [] { return static_cast<void *>(cmp_par().gerberfile); }},
    {3302, [] { return static_cast<void *>(cmp_par().drillfile); }},
    {3303, [] { return static_cast<void *>(cmp_par().toolfile); }},
    {3304, [] { return static_cast<void *>(cmp_par().extrafile); }},
    {3305, [] { return vp(g_origin[0]); }},
    {3306, [] { return vp(g_origin[1]); }},
    {3307, [] { return vp(cmp_par().symtol); }},
    {3308, [] { return vp(led_st().power.heatmin); }},
    {3309, [] { return vp(led_st().power.isomin); }},
    {3310, [] { return vp(led_st().power.heattol); }},
    {3311, [] { return vp(led_st().power.isotol); }},
    {3312, [] { return vp(led_st().power.border); }},
    {3313, [] { return vp(led_st().power.splitiso); }},
    {3314, [] { return vp(cmp_par().alllayers); }},
    {3315, [] { return vp(cmp_par().outline); }},
    {3316, [] { return vp(cmp_shell().camrot); }},
    {3317, [] { return vp(cmp_shell().cammirror); }},
    {3318, [] { return vp(cmp_par().regmarks); }},
    {3319, [] { return vp(cmp_par().penwidth); }},
    {3320, [] { return vp(cmp_par().speed); }},
    {3321, [] { return vp(cmp_par().scale); }},
    {3322, [] { return vp(cmp_par().hpglfill); }},
    {3323, [] { return static_cast<void *>(cmp_par().apttable); }},
    {3324, [] { return vp(cmp_par().gerberfill); }},
    {3325, [] { return vp(cmp_par().arcmode); }},
    {3326, [] { return vp(cmp_par().format); }},
    {3327, [] { return vp(led_st().stdlinewidth); }},
    {3328, [] { return vp(cmp_par().drlaccuracy); }},
    {3329, [] { return vp(cmp_par().optimised); }},
    {3330, [] { return vp(cmp_par().extgerber); }},
    {3332, [] { return vp(cmp_par().genscale); }},
    {3333, [] { return vp(cmp_par().thermalbase); }},
    {3334, [] { return vp(cmp_par().dbl1); }},
    {3335, [] { return vp(cmp_par().colourmix); }},
    {3336, [] { return vp(cmp_par().usedtools); }},
};

}  // namespace

namespace {

// The checked settings as they were before a read of the record (cmp_paramcopy 1).
double g_before[CMP_NPARAMS];
bool g_snapped = false;
// The record's mark, written with every record (ldm_loadmarkedparams keeps it at a read).
int g_mark = LDM_PARMARK_VERSION;

// The value of an int or double row.
double valueof(int i) {
  const LdmSharedParam &m = ldm_sharedparams()[i];
  assert(m.type != LDM_PAR_STRING);
  void *d = kRows[i].dest();
  return m.type == LDM_PAR_INT ? *static_cast<int *>(d) : *static_cast<double *>(d);
}

bool checked(int i) {
  const LdmSharedParam &m = ldm_sharedparams()[i];
  return m.type != LDM_PAR_STRING && m.range != LDM_RANGE_ANY;
}

// A record without the mark was written when the layout editor kept settings of its own under
// some of these ids: a value outside a setting's range is not cam's and leaves the setting as
// it was before the read. A marked record is taken whole.
void checkread() {
  if (!g_snapped) return;
  g_snapped = false;
  if (led_st().parammark != 0) return;
  for (int i = 0; i < CMP_NPARAMS; i++) {
    const LdmSharedParam &m = ldm_sharedparams()[i];
    if (!checked(i) || ldm_paraminrange(m.range, valueof(i))) continue;
    if (m.type == LDM_PAR_INT)
      *static_cast<int *>(kRows[i].dest()) = static_cast<int>(g_before[i]);
    else
      *static_cast<double *>(kRows[i].dest()) = g_before[i];
  }
}

// The record's items (the User Language table), then the mark and the end when `marked`.
void buildtable(LdmParamDesc *table, bool marked) {
  static_assert(CMP_NPARAMS == LDM_NSHAREDPARAMS);
  for (int i = 0; i < CMP_NPARAMS; i++) {
    const LdmSharedParam &m = ldm_sharedparams()[i];
    assert(kRows[i].id == m.id);
    assert(m.type != LDM_PAR_STRING || m.maxlen <= CMP_FILEMAX);
    table[i] = LdmParamDesc{kRows[i].dest(), m.type, m.id, m.maxlen, m.length};
  }
  int n = CMP_NPARAMS;
  if (marked) table[n++] = LdmParamDesc{&g_mark, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0};
  table[n] = LdmParamDesc{nullptr, LDM_PAR_END, -1, 0, 0};
}

}  // namespace

const LdmParamDesc *cmp_paramtable() {
  static LdmParamDesc table[CMP_NPARAMS + 1];
  static bool built = false;
  if (!built) buildtable(table, false), built = true;
  return table;
}

const LdmParamDesc *cmp_recordtable() {
  static LdmParamDesc table[CMP_NPARAMS + 2];
  static bool built = false;
  if (!built) buildtable(table, true), built = true;
  return table;
}

void cmp_paramcopy(int tobuffers) {
  CmpShell &sh = cmp_shell();
  LedState &st = led_st();
  if (tobuffers) {
    for (int i = 0; i < CMP_NPARAMS; i++)
      if (checked(i)) g_before[i] = valueof(i);
    g_snapped = true;
    st.parammark = 0;  // a read through ldm_loadmarkedparams sets it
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
  led_st().paramtable = cmp_recordtable();
  led_shellops().paramstrings = cmp_paramcopy;
  ull_setparamtable(cmp_paramtable());
  cmp_ulinstall();
  cmp_aptwire();
  cmp_setcmdswire();
  cmp_aptload(1, "standard");
}
