// The sheet size of a new element.
#include <cstdio>

#include "led_ask.h"
#include "led_menu.h"
#include "sed_modmenu.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// Lets the user pick the size and origin of a new sheet and returns them in internal units. A
// popup comes first: a standard entry is looked up in a millimetre table and scaled, while the
// free format goes to a dialog or to two questions on the message line. The outputs are written
// only when the choice is complete, so a cancel leaves them unchanged.
constexpr double kMm = 37.795275590551185;  // internal units per mm
constexpr int kMenuSheet = 127;
// Comes right after the last index of kSheets (13), so a size added to the table moves it, and
// popup 127 must keep the same order.
constexpr int kOther = 14;
constexpr int kHelpId = 1012;

// Width and height in mm of entries 0..13 of popup 127.
constexpr double kSheets[14][2] = {
    {841.0, 1189.0}, {1189.0, 841.0}, {594.0, 841.0}, {841.0, 594.0}, {420.0, 594.0},
    {594.0, 420.0},  {297.0, 420.0},  {420.0, 297.0}, {210.0, 297.0}, {297.0, 210.0},
    {215.9, 279.4},  {279.4, 215.9},  {279.4, 431.8}, {431.8, 279.4},
};

// The size dialog; 0 with the values, -1 cancelled.
int sizedialog(double *width, double *height, int *origin) {
  // The incoming *width and *height preset the fields, so the caller must set them beforehand.
  double w = *width, h = *height;
  int o = 0;
  for (;;) {
    vis_dialclr();
    int ok =
        vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 0.5, 0, 0, "X:") >= 0 &&
        vis_dialadd(VIS_DK_REAL | VIS_DF_LENGTH, 0, 5, 0, 0, 0, w, nullptr, 0, 6, 0.5, 20, 0,
                    nullptr) >= 0 &&
        vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 1.5, 0, 0, "Y:") >= 0 &&
        vis_dialadd(VIS_DK_REAL | VIS_DF_LENGTH, 0, 5, 0, 0, 0, h, nullptr, 0, 6, 1.5, 20, 0,
                    nullptr) >= 0 &&
        vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 2.5, 0, 0, "Nullpunkt :") >= 0 &&
        vis_dialadd(VIS_DK_RADIO, 0, 0, o, 0, 0, 0, nullptr, 0, 12, 2.5, 0, 0, "links unten") >=
            0 &&
        vis_dialadd(VIS_DK_RADIONEXT, 1, 0, 0, 0, 0, 0, nullptr, 0, 12, 3.5, 0, 0, "mittig") >= 0 &&
        vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 5, 0, 0, nullptr) >= 0 &&
        vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 20, 5, 0, 0, nullptr) >= 0;
    if (!ok) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kHelpId;
    int r = vis_dialask("Elementgroesse", 0, kMm, 32, 6.2);
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    // Item 5, the first radio button, is the highest index read below, hence at least six items.
    if (r != 0 || !it || n < 6) {
      vis_dialclr();
      if (r == -2) continue;
      return -1;
    }
    w = it[1].rval;
    h = it[3].rval;
    o = it[5].ival == 1 ? 1 : 0;
    vis_dialclr();
    // w, h and o already hold the entries, so after the message the dialog returns with the
    // refused values.
    if (w <= 1e-20 || h <= 1e-20) {
      vis_msgbox(2, "Ungueltige Elementgroesse angegeben!", "");
      continue;
    }
    *width = w;
    *height = h;
    *origin = o;
    return 0;
  }
}

// One length on the message line (mm, or inch with a trailing double quote), not negative.
int asklength(const char *stem, double *value) {
  char prompt[80];
  std::snprintf(prompt, sizeof prompt, "%s (mm/\") ? ", stem);
  for (;;) {
    char answer[64] = "";
    vis_readtext(prompt, answer, sizeof answer - 1);
    double v = 0;
    int rc = led_parsedist(answer, 0, 0, &v);
    // An empty answer cancels; an unreadable or negative one repeats the question.
    if (rc == LED_PD_EMPTY) return -1;
    if (rc == LED_PD_VALUE && v >= 0) {
      *value = v;
      return 0;
    }
    vis_errnumval();
  }
}

}  // namespace

int sed_asksheetsize(double *width, double *height, int *origin) {
  vis_prompt("Blattgroesse selektieren!");
  int entry;
  do entry = led_menuinput(kMenuSheet, 0, 0);
  while (entry == LED_MENU_AGAIN);
  vis_clrmsg();
  // Entry 8, for example, is 210 x 297 mm, about 7937 x 11225 units.
  if (entry >= 0 && entry < kOther) {
    *width = kSheets[entry][0] * kMm;
    *height = kSheets[entry][1] * kMm;
    *origin = 0;
    return 0;
  }
  if (entry != kOther) return -1;
  // The clear also serves as the test for dialogs: any result but 0 leads to the message line.
  if (vis_dialclr() == 0) return sizedialog(width, height, origin);
  double w = 0, h = 0;
  if (asklength("Elementbreite", &w) != 0 || asklength("Elementhoehe", &h) != 0) return -1;
  *width = w;
  *height = h;
  *origin = 0;
  return 0;
}
