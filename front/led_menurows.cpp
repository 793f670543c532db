// The layer lists of the shared menu rows: entries named from the layer setup.
#include "led_menurows.h"

#include <cassert>

#include "ldm_layer.h"

namespace {

int clampcount(int n) { return n < 0 ? 0 : n > LDM_MENULINES ? LDM_MENULINES : n; }

const char *docname(int d) { return d >= 0 && d < LDM_DOCLAYERS ? ldm_setup.doc[d].name : ""; }

}  // namespace

int led_menulayeritem(const VisMenuItem &it, int *e, unsigned mask) {
  auto name = [&](const char *text) { return vis_menutabaddname((*e)++, text, mask); };
  switch (it.kind) {
    case LED_MI_TOP: return name(ldm_setup.topname);
    case LED_MI_LINES:
      for (int i = 0; i < clampcount(ldm_setup.nsig); ++i)
        if (name(ldm_setup.sig[i].name) < 0) return -1;
      return 0;
    case LED_MI_DOCS:
      for (int j = 0; j < clampcount(ldm_setup.ndocmenu); ++j)
        if (name(docname(ldm_setup.docmenu[j])) < 0) return -1;
      return 0;
    case LED_MI_DOCLIM:
      for (int k = 0; k < LDM_DOCLAYERS && *e <= LED_DOCLIMLAST; ++k) {
        int d = ldm_setup.order[k];
        if (d < 0 || d >= LDM_DOCLAYERS || !ldm_setup.doc[d].name[0]) continue;
        if (name(ldm_setup.doc[d].name) < 0) return -1;
      }
      return 0;
    default: assert(!"menu item kind"); return -1;
  }
}
