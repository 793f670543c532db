// The size of a new symbol, label or marker (see sed_asksize.h).
#include "sed_asksize.h"

#include <cstdio>
#include <cstring>

#include "rtp_ask.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

constexpr double kMm = 37.795275590551185;
constexpr double kZero = 1e-20;

struct Preset {
  char letter;
  int w, h;  // mm
};
// The dialog's places (columns, rows): the X field, the Y label and field (both fields fieldw
// wide) on the first row; "Nullpunkt :" on row 1.8, the two origin buttons at (radio1, radioy)
// and (radio2, radio2y); the presets two a row below them, then OK and Cancel.
struct SizeLayout {
  double xfield, ylabel, yfield, fieldw, radioy, radio1, radio2, radio2y;
};
struct SizeAsk {
  const Preset *presets;
  int count;
  const char *prompt;  // the preset letter prompt, null: the two lengths at once
  const char *title, *error;
  int key;        // placement key of the dialog, 0 none
  int origin;     // the origin button preselected
  double width;   // dialog columns
  double height;  // dialog rows, 0: from the preset rows
  SizeLayout at;
};

constexpr SizeLayout kWide{3, 16, 18, 11, 1.8, 12, 26, 1.8};
constexpr SizeLayout kNarrow{3, 11, 13, 7, 3, 1, 1, 4.2};  // the origin buttons one a row
constexpr Preset kSymbol[] = {{'c', 50, 90}, {'l', 30, 30}, {'g', 15, 15}, {'d', 15, 10}};
constexpr Preset kLabel[] = {{'s', 15, 10}};
constexpr SizeAsk kSymbolAsk{kSymbol,
                             4,
                             "Blatt (C)omplex/(L)ogik/(G)ate/(D)iskret/(M)an. ? ",
                             "Symbolgroesse",
                             "Ungueltige Symbolgroesse angegeben!",
                             1013,
                             0,
                             36,
                             0,
                             kWide};
constexpr SizeAsk kLabelAsk{kLabel,
                            1,
                            "Blatt (S)tandard/(M)anuell ? ",
                            "Labelgroesse",
                            "Ungueltige Labelgroesse angegeben!",
                            1014,
                            0,
                            36,
                            0,
                            kWide};
constexpr SizeAsk kMarkerAsk{
    nullptr, 0,    nullptr, "Elementgroesse", "Ungueltige Elementgroesse angegeben!", 0,
    1,       21.2, 7,       kNarrow};

// Width and height on the message line; both must exceed 1e-20. 0, or -1.
int asklengths(const SizeAsk &a, double *w, double *h, int *origin) {
  double nw = 0, nh = 0;
  if (rtp_asklength(&nw, "Elementbreite (mm/\") ? ", RTP_ASK_TEXT) != 0 ||
      rtp_asklength(&nh, "Elementhoehe (mm/\") ? ", RTP_ASK_TEXT) != 0)
    return -1;
  if (nw <= kZero || nh <= kZero) {
    vis_msgbox(2, a.error, "");
    return -1;
  }
  *w = nw, *h = nh, *origin = 0;
  return 0;
}

int prompt(const SizeAsk &a, double *w, double *h, int *origin) {
  if (!a.prompt) return asklengths(a, w, h, origin);
  char answer[3] = "";
  vis_readtext(a.prompt, answer, 2);
  if (!answer[0] || answer[0] == VIS_CANCELCHAR) return -1;
  if (vis_inputname(answer) <= 0 || answer[1]) {
    vis_errname();
    return -1;
  }
  for (int i = 0; i < a.count; ++i)
    if (answer[0] == a.presets[i].letter) {
      *w = a.presets[i].w * kMm, *h = a.presets[i].h * kMm, *origin = 0;
      return 0;
    }
  if (answer[0] != 'm') {
    vis_errname();
    return -1;
  }
  return asklengths(a, w, h, origin);
}

int dialog(const SizeAsk &a, double *w, double *h, int *origin) {
  constexpr int kFirstPreset = 1;  // action code of preset i: 1 + i
  double fw = 0, fh = 0;
  int org = a.origin;
  const SizeLayout &at = a.at;
  for (;;) {
    auto add = [](unsigned kind, int aux, int action, int ival, double rval, double x, double y,
                  double wd, const char *label) {
      return vis_dialadd(kind, aux, action, ival, 0, 1e9, rval, nullptr, 0, x, y, wd, 0, label);
    };
    int ix = -1, iy = -1, iorg = -1;
    bool ok =
        add(VIS_DK_LABEL, 0, 0, 0, 0, 1, 0.5, 0, "X:") >= 0 &&
        (ix = add(VIS_DK_REAL | VIS_DF_LENGTH, 0, 2, 0, fw, at.xfield, 0.5, at.fieldw, nullptr)) >=
            0 &&
        add(VIS_DK_LABEL, 0, 0, 0, 0, at.ylabel, 0.5, 0, "Y:") >= 0 &&
        (iy = add(VIS_DK_REAL | VIS_DF_LENGTH, 0, 2, 0, fh, at.yfield, 0.5, at.fieldw, nullptr)) >=
            0 &&
        add(VIS_DK_LABEL, 0, 0, 0, 0, 1, 1.8, 0, "Nullpunkt :") >= 0 &&
        (iorg = add(VIS_DK_RADIO, 0, 0, org, 0, at.radio1, at.radioy, 0, "links unten")) >= 0 &&
        add(VIS_DK_RADIONEXT, 1, 0, 0, 0, at.radio2, at.radio2y, 0, "mittig") >= 0;
    for (int i = 0; ok && i < a.count; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%d mm x %d mm", a.presets[i].w, a.presets[i].h);
      ok = add(VIS_DK_BUTTON, 0, kFirstPreset + i, 0, 0, 1 + 17 * (i % 2),
               at.radio2y + 1.4 + 1.4 * (i / 2), 0, text) >= 0;
    }
    const double buttons = at.radio2y + 1.6 + 1.4 * ((a.count + 1) / 2);
    ok = ok && add(VIS_DK_OK, 0, 0, 0, 0, 1, buttons, 0, nullptr) >= 0 &&
         add(VIS_DK_CANCEL, 0, 0, 0, 0, 9, buttons, 0, nullptr) >= 0;
    if (!ok) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    if (a.key) vis_dialkey = a.key;
    const int r = vis_dialask(a.title, 0, kMm, a.width, a.height > 0 ? a.height : buttons + 1.4);
    int n = 0;
    const VisDialItem *it = vis_dialitems(0, &n);
    if (it && iorg < n) fw = it[ix].rval, fh = it[iy].rval, org = it[iorg].ival;
    vis_dialclr();
    if (r >= kFirstPreset && r < kFirstPreset + a.count) {
      const Preset &p = a.presets[r - kFirstPreset];
      *w = p.w * kMm, *h = p.h * kMm, *origin = org;
      return 0;
    }
    if (r == -2) continue;  // resized: built again with the values typed so far
    if (r != 0) return -1;
    if (fw > kZero && fh > kZero) {
      *w = fw, *h = fh, *origin = org;
      return 0;
    }
    vis_msgbox(2, a.error, "");
  }
}

int asksize(const SizeAsk &a, double *w, double *h, int *origin) {
  return vis_dialclr() == 0 ? dialog(a, w, h, origin) : prompt(a, w, h, origin);
}

}  // namespace

int sed_asksymsize(double *width, double *height, int *origin) {
  return asksize(kSymbolAsk, width, height, origin);
}

int sed_asklabelsize(double *width, double *height, int *origin) {
  return asksize(kLabelAsk, width, height, origin);
}

int sed_askmarkersize(double *width, double *height, int *origin) {
  return asksize(kMarkerAsk, width, height, origin);
}
