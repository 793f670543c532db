// Installation of the layout editor's User Language functions and the helpers every handler
// shares: argument and result cells, the drawing cover test, the layer classes and the engine
// calls of the numbered placer and router parameters.
#include "lyt_ulfn.h"

#include <cmath>

#include "led_copy.h"
#include "led_geom.h"
#include "led_state.h"
#include "led_view.h"
#include "ul_tables.h"
#include "vis_popup.h"

namespace {

int refuseint(int, int) { return -1; }
double refusedbl(int, double) { return -1; }
int refusedist(int, double) { return -1; }
double refuseget(int) { return -1; }

LytUlEngine g_engine;

}  // namespace

void lyt_ulinstall() {
  uli_installfuncs(lyt_ulparfuncs, lyt_nulparfuncs);
  uli_installfuncs(lyt_ulstorefuncs, lyt_nulstorefuncs);
  uli_installfuncs(lyt_ulpickfuncs, lyt_nulpickfuncs);
  led_cmdhelpers().buildsnapgrid = led_buildsnapgrid;
}

// ---- Screen -------------------------------------------------------------------------------

bool lyt_ulcovered() { return led_ulcovered(); }

// ---- Layer classes ------------------------------------------------------------------------

int lyt_ullayerclass(int layer) {
  const int c = led_layerclass(layer);
  if (c != LED_LC_DOC) return c;
  // Documentary codes: 1024 + 16 n + side, n 0..99, side 0..2.
  const int off = layer - 1024;
  return off < 1600 && off % 16 <= 2 ? c : LED_LC_OTHER;
}

int lyt_ullayerbits(int layer) {
  switch (lyt_ullayerclass(layer)) {
    case LED_LC_SIGNAL: return LYT_ULB_SIGNAL | LYT_ULB_COPPER | LYT_ULB_KEEPOUT;
    case LED_LC_MULTI: return LYT_ULB_COPPER | LYT_ULB_KEEPOUT;
    case LED_LC_DOC: return LYT_ULB_DOC | LYT_ULB_KEEPOUT;
    case LED_LC_POWER: return LYT_ULB_POWER;
    default: return 0;
  }
}

// ---- Engine calls -------------------------------------------------------------------------

LytUlEngine &lyt_ulengine() {
  if (!g_engine.a_setpar) lyt_ulenginereset();
  return g_engine;
}

void lyt_ulenginereset() {
  g_engine = LytUlEngine{refuseint, refusedbl, refuseint, refusedist, refuseget};
}
