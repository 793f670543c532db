// Plot layer codes, the power-layer selection check of the plot functions and the CAM origin
// corner rule.
#include <cmath>

#include "cmp_params.h"
#include "cmp_shell.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_state.h"
#include "vis_msgline.h"

namespace {

constexpr int kPowerFirst = 768, kPowerCount = 12;
constexpr int kDocFirst = 1024, kDocLast = 2623;
constexpr int kAllPower = -98;  // the power layers chosen by their plot codes
constexpr double kCornerTol = 0.01;

}  // namespace

// Maps a layer number to the slot that holds its plot code, or null when the number falls in none
// of the four ranges. Documentary layers come in groups of 16 numbers of which just the first
// three are used, packed three to a group: layer 1041 is 17 above 1024, so group 1, side 1, slot 1
// * 3 + 1 = 4. Special layers count downwards, -1 being slot 0 and -40 slot 39.
int *cmp_laycoderef(int layer) {
  CmpParams &p = cmp_par();
  if (layer >= 0 && layer <= 99) return &p.laysig[layer];
  if (layer >= kPowerFirst && layer < kPowerFirst + kPowerCount)
    return &p.laypow[layer - kPowerFirst];
  if (layer >= kDocFirst && layer <= kDocLast && (layer & 15) <= 2)
    return &p.laydoc[(layer - kDocFirst) / 16 * 3 + (layer & 15)];
  if (layer >= -40 && layer <= -1) return &p.layspec[-1 - layer];
  return nullptr;
}

int cmp_getlaycode(int layer) {
  const int *c = cmp_laycoderef(layer);
  return c ? *c : -1;
}

int cmp_setlaycode(int layer, int value) {
  int *c = cmp_laycoderef(layer);
  if (!c) return -1;
  *c = value;
  return 0;
}

// Derives the plot codes anew from the layer colours, overwriting what was set by hand. Colours
// above 0 fold onto pens 1 to 8, so colour 8 gives pen 8 and colour 9 pen 1 again; other colours
// give -1, which cmp_powcheck counts as not plotted.
void cmp_laycoderefresh() {
  auto pen = [](int layer) {
    int c = led_laycolor(layer);
    cmp_setlaycode(layer, c > 0 ? (c + 15) % 8 + 1 : -1);
  };
  for (int l = 0; l <= 99; l++) pen(l);
  for (int l = 0; l < kPowerCount; l++) pen(kPowerFirst + l);
  for (int n = 0; n < 100; n++)
    for (int side = 0; side <= 2; side++) pen(kDocFirst + 16 * n + side);
  for (int l = -1; l >= -40; l--) pen(l);
}

// Returns 0 when no power layer is involved, 1 when exactly one is and it has a net, and -1 after
// an error message.
int cmp_powcheck(int layer) {
  int sel = -1;
  if (layer == kAllPower) {
    int found = 0;
    for (int i = 0; i < kPowerCount; i++)
      if (cmp_par().laypow[i] >= 0) sel = i, found++;
    if (found > 1) {
      vis_errmsg(cmp_msg(CMP_M_POWMULTI));
      return -1;
    }
  } else if (layer >= kPowerFirst && layer < kPowerFirst + kPowerCount) {
    sel = layer - kPowerFirst;
  }
  if (sel < 0) return 0;
  if (ldm_elem.state.pownet[sel] < 0) {
    vis_errmsg(cmp_msg(CMP_M_POWNONET));
    return -1;
  }
  return 1;
}

void cmp_cornerrule() {
  CmpShell &sh = cmp_shell();
  const LedState &st = led_st();
  if (std::fabs(sh.camx - st.wslx) > kCornerTol) return;
  bool lower = std::fabs(sh.camy - st.wsly) <= kCornerTol;
  bool upper = std::fabs(sh.camy - st.wsuy) <= kCornerTol;
  if (!lower && !upper) return;
  bool mirrored = sh.cammirror == 1 || sh.cammirror == 2 || sh.cammirror == 4;
  bool rotated = sh.camrot == 1;
  cmp_drawcamorigin(1);
  sh.camx = st.wslx;
  // Mirroring and rotation cancel each other: either one alone puts the origin at the upper left,
  // both or neither at the lower left.
  sh.camy = mirrored != rotated ? st.wsuy : st.wsly;
  cmp_drawcamorigin(2);
}
