// The grid table and the grid popup (see sed_gridmenu.h).
#include "sed_gridmenu.h"

#include <cmath>

#include "led_menu.h"
#include "rtp_ask.h"
#include "vis_dlg.h"

namespace {

// Turns a pair of grid steps into a popup entry and a chosen entry back into steps, both through
// one table of lengths. The popup is asked first; its free entry leads on to the X/Y dialog or,
// with dialogs refused, to two message-line questions.
constexpr int kPopup = 107;
constexpr int kOther = 9, kNone = 10;  // popup entries; 1..8 the steps from 10 mm down
constexpr double kSame = 0.01;

constexpr double kRows[SED_GRIDTABLE] = {3.7795275590551185, 9.448818897637796, 18.897637795275593,
                                         37.795275590551185, 75.59055118110237, 94.48818897637796,
                                         188.9763779527559,  377.9527559055118, 0};

}  // namespace

// Popup entry e (1..8) is table row 8 - e.
int sed_gridpreset(double x, double y) {
  if (std::fabs(x - y) > kSame) return kOther;
  // Zero is caught here because the loop below stops at row 0 and does not reach row 8: entry 1
  // reads row 7 (10 mm), entry 8 row 0 (0.1 mm).
  if (std::fabs(x) <= kSame) return kNone;
  for (int e = 1; e <= 8; ++e)
    if (std::fabs(x - kRows[8 - e]) <= kSame) return e;
  return kOther;
}

double sed_gridrowvalue(int row) { return row >= 0 && row < SED_GRIDTABLE ? kRows[row] : -1; }

int sed_gridmenu(const char *name, double *x, double *y) {
  int e;
  do {
    e = led_menuinput(kPopup, sed_gridpreset(*x, *y), 0);
  } while (e == LED_MENU_AGAIN);
  if (e >= 1 && e <= 8) {
    *x = *y = kRows[8 - e];
    return 0;
  }
  if (e == kNone) {
    *x = *y = 0;
    return 0;
  }
  if (e != kOther) return -1;
  if (vis_dialclr() == 0) return rtp_gridxydialog(name, x, y);
  // The answers go into copies, so a cancel at the second question leaves both steps as they were.
  double nx = *x, ny = *y;
  if (rtp_asklength(&nx, "X-Richtung Raster (mm/\") ? ", RTP_ASK_TEXT) != 0 ||
      rtp_asklength(&ny, "Y-Richtung Raster (mm/\") ? ", RTP_ASK_TEXT) != 0)
    return -1;
  *x = nx, *y = ny;
  return 0;
}
