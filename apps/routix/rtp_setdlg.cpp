// The settings dialog of routix (5001): library file name, airline function and area flags, the
// net visibility buttons and the autosave interval.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ldm_airline.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_types.h"
#include "led_load.h"
#include "led_menurows.h"
#include "led_state.h"
#include "rtp_display.h"
#include "rtp_shell.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

constexpr int kKey = 1002;        // remembered place and size
constexpr double kHeight = 15.8;  // rows
constexpr int kLibMax = 200;      // bytes of the library name
enum { ACT_DEFAULT = 1, ACT_NONE = 2, ACT_BROWSE = 3, ACT_NETVIS = 7, ACT_NETINVIS = 8 };

// The net visibility buttons: label, column (0, 1 visible; 2, 3 invisible), row, answer code.
struct VisButton {
  const char *label;
  int col;
  double y;
  int code;
};
constexpr VisButton kVisButtons[] = {
    {"Netz", 1, 6.2, 7},        {"Netz", 3, 6.2, 8},           {"Alle Netze", 0, 7.2, 9},
    {"Alle Pins", 1, 7.2, 23},  {"Alle Netze", 2, 7.2, 10},    {"Alle Pins", 3, 7.2, 24},
    {"Loetseite", 0, 8.4, 11},  {"Bestueckseite", 1, 8.4, 12}, {"Bauteilnetze", 0, 9.6, 13},
    {"Attribut", 1, 9.6, 17},   {"Bauteilnetze", 2, 9.6, 14},  {"Attribut", 3, 9.6, 18},
    {"Pinnetz", 0, 10.8, 15},   {"Einzelpin", 1, 10.8, 21},    {"Pinnetz", 2, 10.8, 16},
    {"Einzelpin", 3, 10.8, 22},
};
// Columns of the layout: buttons 9.5 wide at 0, 11, 23 and 34, the separating line at 22;
// wider when a button's text needs more room in the dialog font (the columns move apart).
struct Layout {
  double w = 9.5;  // button width
  double x(int col) const {
    return col == 0 ? 0 : col == 1 ? w + 1.5 : col == 2 ? 2 * w + 4 : 3 * w + 5.5;
  }
  double vline() const { return 2 * w + 3; }
  double width() const { return 3 * w + 5.5 + w + 1.7; }  // of the dialog (45.2 at 9.5)
  double line() const { return width() - 1.7; }           // of the horizontal lines
};
Layout layout() {
  Layout l;
  for (const VisButton &k : kVisButtons) l.w = std::fmax(l.w, vis_dialtextlen(0, k.label) + 2);
  return l;
}

// The visibility mode of a button's code: 7..18 give 0..11, 21..24 give 12..15.
int modeof(int code) { return code <= 18 ? code - 7 : code - 9; }

// What the dialog shows and the user typed so far.
struct Values {
  std::string library;
  int mincon = 0, flags = 0, autosave = 0;
};

// Appends one item; false (and nothing more is added) after a failure.
struct Builder {
  bool ok = true;
  int add(unsigned flags, int aux, int action, int ival, const char *text, int textcap, double x,
          double y, double w, double h, const char *label) {
    if (!ok) return -1;
    int i = vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, textcap, x, y, w, h, label);
    if (i < 0) ok = false;
    return i;
  }
};

// Item indexes of the values in the running dialog.
struct Items {
  int library = -1, mincon = -1, copper = -1, potential = -1, autosave = -1;
};

// Builds the dialog of v; false after a failure (nothing left built).
bool build(const Values &v, const Layout &l, Items *it) {
  vis_dialclr();
  Builder b;
  const bool layout = led_st().elemclass == 100;
  b.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "&Bibliotheksname :");
  it->library =
      b.add(VIS_DK_TEXT, 0, 0, 0, v.library.c_str(), kLibMax, 0, 1, l.line() - 0.5, 0, nullptr);
  b.add(VIS_DK_BUTTON, 0, ACT_DEFAULT, 0, nullptr, 0, 0, 2.2, 8, 0, "Default");
  b.add(VIS_DK_BUTTON, 0, ACT_NONE, 0, nullptr, 0, 10, 2.2, 8, 0, "Keine");
  b.add(VIS_DK_BUTTON, 0, ACT_BROWSE, 0, nullptr, 0, 20, 2.2, 8, 0, "Browse");
  b.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, 3.6, l.line(), 0, nullptr);
  b.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 4, 0, 0, "&Mincon. Funktion :");
  it->mincon = b.add(VIS_DK_COMBO, 0, 0, v.mincon, nullptr, 0, l.x(2), 4, 20, 0, nullptr);
  const LedMenuRows rows = led_menumincon();
  for (int m = 0; m < LDM_MINCON_MODES && 1 + m < rows.count; ++m)
    b.add(VIS_DK_COMBOENTRY, 0, 0, m, nullptr, 0, 0, 0, 0, 0, rows.items[1 + m].text);
  b.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 5.2, 0, 0, "Flaechen:");
  it->copper = b.add(VIS_DK_CHECK, 0, 0, v.flags & 1, nullptr, 0, l.x(2), 5.2, 0, 0, "Kupfer");
  it->potential =
      b.add(VIS_DK_CHECK, 0, 0, (v.flags >> 1) & 1, nullptr, 0, l.x(3), 5.2, 0, 0, "Potential");
  b.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 6.2, 0, 0, "Sichtbar");
  b.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, l.x(2), 6.2, 0, 0, "Unsichtbar");
  for (const VisButton &k : kVisButtons)
    b.add(VIS_DK_BUTTON | (layout ? 0 : VIS_DF_DISABLED), 0, k.code, 0, nullptr, 0, l.x(k.col), k.y,
          l.w, 0, k.label);
  b.add(VIS_DK_VLINE, 0, 0, 0, nullptr, 0, l.vline(), 6.2, 0, 5.8, nullptr);
  b.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, 12, l.line(), 0, nullptr);
  b.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 12.6, 0, 0, "Autosave Intervall (min.) :");
  it->autosave = b.add(VIS_DK_INT, 0, 0, v.autosave, nullptr, 0, l.x(2), 12.6, 4, 0, nullptr);
  b.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, 13.8, l.line(), 0, nullptr);
  b.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, 14.2, 0, 0, nullptr);
  b.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 5, 14.2, 0, 0, nullptr);
  if (!b.ok) vis_dialclr();
  return b.ok;
}

// Takes the values the dialog holds into v.
void readback(const Items &ix, Values *v) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  if (!it || ix.autosave >= n) return;
  v->library = it[ix.library].text ? it[ix.library].text : "";
  v->mincon = it[ix.mincon].ival;
  v->flags = (it[ix.copper].ival ? 1 : 0) | (it[ix.potential].ival ? 2 : 0);
  v->autosave = it[ix.autosave].ival;
}

// name with ".ddb" appended when it has no extension (an empty name stays empty).
std::string withext(const std::string &name) {
  if (name.empty()) return name;
  char buf[kLibMax + 1];
  std::snprintf(buf, sizeof buf, "%s", name.c_str());
  utl_setext(buf, ".ddb", 0);
  return buf;
}

// Takes the confirmed values over.
void takeover(const Values &v) {
  LedState &st = led_st();
  rtp_shell().library = withext(v.library);
  if (v.autosave != st.autosave) {
    st.autosave = v.autosave;
    led_autosavereset();
  }
  if (v.mincon != ldm_getminconmode() || v.flags != ldm_getminconflags()) {
    ldm_setminconmode(v.mincon);
    ldm_setminconflags(v.flags);
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
    if (ldm_updmincon([](int head, int code) { rtp_airlinecb(head, code); }) != 0) {
      vis_errnomem();
      return;
    }
  }
  vis_statmsg(rtp_msg(RTP_M_PARAMSET));
}

}  // namespace

int rtp_settingsdialog() {
  if (vis_dialclr() != 0) return 0;  // queued answers: no dialog, no change
  Values v;
  v.library = rtp_shell().library;
  v.mincon = ldm_getminconmode();
  v.flags = ldm_getminconflags();
  v.autosave = led_st().autosave;
  const Layout l = layout();
  for (;;) {
    Items ix;
    if (!build(v, l, &ix)) {
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kKey;
    const int res = vis_dialask(rtp_msg(RTP_M_SETTITLE), 0, LDM_UNITS_PER_MM, l.width(), kHeight);
    if (res == -1) {
      vis_dialclr();
      return 0;
    }
    readback(ix, &v);
    vis_dialclr();
    if (res == ACT_DEFAULT) {
      v.library = withext(ldm_setup.library);
    } else if (res == ACT_NONE) {
      v.library.clear();
    } else if (res == ACT_BROWSE) {
      char f[VIS_FNAMELEN + 1];
      std::snprintf(f, sizeof f, "%s", utl_expandpath(v.library.c_str()));
      if (vis_askddbfname(f, 3, rtp_msg(RTP_M_NEWLIB)) == 0) v.library = f;
    } else if (res == ACT_NETVIS || res == ACT_NETINVIS) {
      return rtp_netvisibility(modeof(res));
    } else if ((res >= 9 && res <= 18) || (res >= 21 && res <= 24)) {
      rtp_netvisibility(modeof(res));
    } else if (res == 0) {
      if (v.autosave < 0) {
        vis_msgbox(2, rtp_msg(RTP_M_BADAUTOSAVE), "");
        continue;
      }
      takeover(v);
      return 0;
    } else if (res != -2) {
      return 0;  // -2: built again at the new size
    }
  }
}
