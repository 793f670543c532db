// The layer lists of the shared menu rows: entries named from the layer setup.
#include "led_menurows.h"

#include <cassert>
#include <cstdio>

#include "la_msg.h"
#include "ldm_layer.h"
#include "led_info.h"
#include "utl_text.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_svc.h"

namespace {

// A negative count gives an empty list, and a count above LDM_MENULINES ends the list there.
int clampcount(int n) { return n < 0 ? 0 : n > LDM_MENULINES ? LDM_MENULINES : n; }

// A number outside the range gives an empty name, so its entry is still added and later entries
// keep their numbers.
const char *docname(int d) { return d >= 0 && d < LDM_DOCLAYERS ? ldm_setup.doc[d].name : ""; }

}  // namespace

// The bound counts entry numbers, not layers: first 3 leaves entries 3..11, so at most 9 layers. A
// first above LED_DOCLIMLAST gives 0. It must not be negative, or layers would be too small.
int led_menudoclim(int first, int *layers) {
  int n = 0;
  for (int k = 0; k < LDM_DOCLAYERS && first + n <= LED_DOCLIMLAST; ++k) {
    int d = ldm_setup.order[k];
    // A skipped place uses no entry number, so the listed entries stay consecutive.
    if (d < 0 || d >= LDM_DOCLAYERS || !ldm_setup.doc[d].name[0]) continue;
    layers[n++] = d;
  }
  return n;
}

void led_usemenutable(const VisMenuTable &table) {
  static const VisMenuTable *used = nullptr;
  // Compares the address only: changed contents of the same table are not set again.
  if (used == &table) return;
  used = &table;
  vis_menutabset(&table);
}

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
    case LED_MI_DOCLIM: {
      int layers[LED_DOCLIMLAST + 1];
      // Taken before the loop because name() moves *e with every entry.
      const int n = led_menudoclim(*e, layers);
      for (int k = 0; k < n; ++k)
        if (name(ldm_setup.doc[layers[k]].name) < 0) return -1;
      return 0;
    }
    default: assert(!"menu item kind"); return -1;
  }
}

int led_menubarbuild(unsigned classbits[4], const char *line1) {
  vis_menutabloadmsgs();
  vis_menutabclasses(classbits);
  vis_menudefbegin(0);
  int r = vis_menutabdefine(51);
  if (r == 0) r = vis_menutabdefine(50);
  if (r == 0) r = led_menulist();
  if (r == 0) r = vis_menutabbuild();
  // vis_endmainmenu stands first so that the definition is ended even when a step before it
  // failed.
  if (vis_endmainmenu() < 0 || r < 0) return -1;
  vis_menufitcols();
  char line[LA_TEXTSIZE + 16];
  std::snprintf(line, sizeof line, "%s", utl_versiontext(vis_menutabformat(0), 0));
  vis_setmenutext(51, 0, line);
  vis_setmenutext(51, 1, line1);
  vis_setmenutext(51, 2, "");
  vis_showmenu(51);
  vis_setmovecall(led_statuscoords);
  return 0;
}
