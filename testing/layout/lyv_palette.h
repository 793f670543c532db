// The layer colours of the display's test programs (the harnesses of the display library and of
// the editor run without a colour table file): every layer kind visible in its own palette
// colour. Their golden pictures depend on these codes. And the harnesses' answer to a size or
// paint change of their window.
#pragma once

#include "ldm_layer.h"
#include "led_color.h"
#include "led_state.h"
#include "led_view.h"

namespace lyvtest {

inline void harnesspalette() {
  const int sig[] = {0, 2, 4, 3, 6, 10, 11, 13};
  for (int l = 1; l < 100; ++l) led_setlaycolor(l, sig[l % 8] ? sig[l % 8] : 1);
  led_setlaycolor(-1, 5);
  led_setlaycolor(LDM_LAYER_OUTLINE, 7);
  led_setlaycolor(LDM_LAYER_AIRLINES, 14);
  led_setlaycolor(LDM_LAYER_WORK, 7);
  led_setlaycolor(LDM_LAYER_ORIGIN, 15);
  led_setlaycolor(LDM_LAYER_DRCERR, 12);
  led_setlaycolor(LDM_LAYER_HIGHLIGHT, 8);
  led_setlaycolor(-7, 9);
  for (int n = 0; n < 100; ++n)
    for (int side = 0; side < 3; ++side) led_setlaycolor(1024 + 16 * n + side, 6);
}

// A pending size or paint change of a harness's window: the view refreshed (zoomed anew while
// an element is loaded).
inline void harnessresized() {
  if (led_st().elemclass != -1) led_st().zoompending = 1;
  led_viewrefresh();
}

}  // namespace lyvtest
