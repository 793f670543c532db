// The editor state and the storage map of the numbered parameters.
#include "sed_st.h"

#include <cassert>

#include "led_state.h"
#include "sed_lists.h"
#include "sed_plot.h"
#include "sed_shell.h"
#include "sed_state.h"

namespace {

// Callers outside this unit get here through sed_st() or the parameter lookups, which hand out
// addresses inside it.
SedEditorState g_st;

}  // namespace

SedEditorState &sed_st() { return g_st; }

// Each store is overwritten in place, so references taken earlier stay valid but read start values
// afterwards. Fields outside the three structs, such as the backup directory and the autosave
// interval, need their own line.
void sed_streset() {
  g_st = SedEditorState();
  sed_disp() = SedDisplaySettings();
  sed_editopts() = SedEditOpts();
  sed_shell().backupdir.clear();
  sed_msgmask = 0;
  led_st().autosave = 0;
}

// The switch comes before the array, so a number with its own case never uses its g_st.ipar slot;
// writing that slot directly would not reach readers who come through here.
int *sed_intparref(int n) {
  SedDisplaySettings &d = sed_disp();
  SedEditOpts &o = sed_editopts();
  switch (n) {
    case SED_IP_PICKDISP: return &d.pickdisplay;
    case SED_IP_MSGMASK: return &sed_msgmask;
    case SED_IP_INFOSTATE: return &o.infodisp;
    case SED_IP_AUTOSAVE: return &led_st().autosave;  // the front end's autosave command sets it
    case SED_IP_UNITS: return &o.units;
    case SED_IP_LINEPLOT: return &d.lineplot;
    case SED_IP_SEGMOVE: return &o.segmovemode;
    case SED_IP_ERRDISP: return &d.errordisplay;
    case SED_IP_CONSPLIT: return &o.consplit;
    case SED_IP_SYMSPLIT: return &o.symsplit;
    // The polygon numbers do not follow the mask index: 49 is polymask[1], 50 is polymask[0], and
    // 51 to 53 are 5, 4 and 6.
    case 45: return &d.conmask;
    case 46: return &d.busmask;
    case 47: return &d.textmask;
    case 48: return &d.commentmask;
    case 49: return &d.polymask[1];
    case 50: return &d.polymask[0];
    case 51: return &d.polymask[5];
    case 52: return &d.polymask[4];
    case 53: return &d.polymask[6];
    case 54: return &d.boundmask;
    case SED_IP_TAGDISP: return &d.tagdisplay;
    case SED_IP_GENCOLOR:
    case SED_IP_GENCOLOR2: return &sed_plotparam().gencolor;
    case SED_IP_GENSCALE: return &sed_plotparam().genscale;
    case SED_IP_HPGLFILL: return &sed_plotparam().hpglfill;
    default: break;
  }
  // For example 1 gives &g_st.ipar[1], while -1 and 56 give null.
  return n >= 0 && n < SED_NINTPAR ? &g_st.ipar[n] : nullptr;
}

double *sed_dblparref(int n) {
  if (n == SED_DP_PENWIDTH) return &sed_plotparam().penwidth;
  if (n == SED_DP_PLOTSCALE) return &sed_plotparam().scale;
  if (n == SED_DP_PLOTSPEED) return &sed_plotparam().speed;
  return n >= 0 && n < SED_NDBLPAR ? &g_st.dpar[n] : nullptr;
}

std::string *sed_strparref(int n) {
  if (n == SED_SP_BACKUPDIR) return &sed_shell().backupdir;
  return n >= 0 && n < SED_NSTRPAR ? &g_st.spar[n] : nullptr;
}

// The assert is gone in builds with NDEBUG, so a number that is not known to exist belongs with
// sed_intparref and a null check.
int &sed_ipar(int n) {
  int *p = sed_intparref(n);
  assert(p);
  return *p;
}

double &sed_dpar(int n) {
  double *p = sed_dblparref(n);
  assert(p);
  return *p;
}

std::string &sed_spar(int n) {
  std::string *p = sed_strparref(n);
  assert(p);
  return *p;
}
