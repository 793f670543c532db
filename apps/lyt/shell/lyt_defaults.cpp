// The editor settings of lyt under the numbers of the layout parameter functions, their start
// values, the library setting, and the layout parameter table of the parameter sets.
//
// Settings that the display library reads live in the display state (led_st()); the numbers
// below give their storage there; the front end keeps the others (led_layparams.h).
#include <cassert>
#include <cstdio>
#include <cstring>

#include "ldm_layer.h"
#include "ldm_types.h"
#include "led_color.h"
#include "led_layparams.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_cmd.h"
#include "ull.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_names.h"

namespace {

constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per mm

}  // namespace

LytSettings &lyt_set() {
  static LytSettings s;
  static const bool bound = (led_layparambind(&s.par), true);
  (void)bound;
  return s;
}

// The front end's numbered settings (led_layparams.h), bound to lyt's settings (LytSettings::par)
// at their first use, so that a fresh LytSettings resets them too.
int *lyt_intparref(int n) { return lyt_set(), led_intparref(n); }

double *lyt_dblparref(int n) { return lyt_set(), led_dblparref(n); }

std::string *lyt_strparref(int n) { return lyt_set(), led_strparref(n); }

// ---- Start values -------------------------------------------------------------------------

int led_defaults() {
  LytSettings &s = lyt_set();
  LedState &st = led_st();
  if (led_findlytdata(&s.colorfile, &s.trkfile) < 0) return -1;
  s.trkname = UTL_DATA_TRKLIB.file;

  led_layparamdefaults();

  // The layer colours until a colour table is loaded.
  led_builtincolors();

  // Values without a number.
  st.pickaperture = LED_PICKAPERTURE_DEFAULT;
  st.stdwidth = LED_STDWIDTH_DEFAULT;
  st.drcdisable = 0;
  st.drccomplete = 0;
  st.octagonal = 1;           // octagonal bends for traces
  st.widthlimit = 1.5 * kMm;  // traces from 1.5 mm on drawn with their width
  s.routerstate = 0;
  s.colorchanged = 0;
  for (int &v : s.sigvisible) v = 1;
  for (int &v : s.specvisible) v = 1;
  lyt_loop().coltab2.clear();
  lyt_loop().repeat = 0;
  st.autosavetime = 0;

  const int classes[5] = {100, 101, 102, 103, 300};
  for (int i = 0; i < 5; i++) s.classbits[i] = vis_getclassbit(classes[i]);

  return led_undoalloc(ldm_setup.undodepth);
}

void led_defaultlib() {
  LytSettings &s = lyt_set();
  const char *lib = lyt_buf().deflib[0] ? lyt_buf().deflib : ldm_setup.library;
  if (lib[0]) {
    char name[LYT_PATHMAX + 1];
    std::snprintf(name, sizeof name, "%s", lib);
    // File-name form: cut at the first control character, "?" or "*".
    for (char *p = name; *p; p++) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c < 32 || c == '?' || c == '*') {
        *p = 0;
        break;
      }
    }
    utl_setext(name, ".ddb", 0);  // ".ddb" only for a name without extension
    s.library = name;
    char dir[LYT_PATHMAX + 1];
    std::snprintf(dir, sizeof dir, "%s", utl_expandpath(name));
    utl_dirpart(dir);
    s.librarydir = dir;
  }
  led_st().unit = ull_setup.defusrunit;
}

// ---- Parameter table of the parameter sets (class 402): the front end's -------------------

const LdmParamDesc *lyt_paramtable() { return lyt_set(), led_layparamtable(); }
const LdmParamDesc *lyt_recordtable() { return lyt_set(), led_layrecordtable(); }
const LdmParamDesc *lyt_legacytable() { return lyt_set(), led_laylegacytable(); }

void lyt_paramstrings(int tobuffers) {
  lyt_set();
  led_layparamstrings(tobuffers);
}

int &lyt_ipar(int n) {
  int *p = lyt_intparref(n);
  assert(p);
  return *p;
}

double &lyt_dpar(int n) {
  double *p = lyt_dblparref(n);
  assert(p);
  return *p;
}
