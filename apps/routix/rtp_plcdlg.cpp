// routix's placement parameter dialog (5002, rtp_plcdialog in rtp_placer.h).
//
// Layout (columns and rows of the parameter dialog, identifier 1003, client 44.7 x 14.2): one
// row a value from y 0 to 11, labels at x 0, fields at x 23, radio buttons at x 24 and x 32; a
// line at y 12.2 (43.5 wide) above OK (x 0) and Cancel (x 5) at y 12.6. Lengths are shown in mm
// or mil (unit code 0 or 2, 37.795275590551185 internal units per mm).
#include <cstdio>
#include <utility>
#include <vector>

#include "ldm_layer.h"
#include "ldm_types.h"
#include "led_state.h"
#include "rte_plc.h"
#include "rtp_placer.h"
#include "rtp_shell.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

constexpr int kKey = 1003;
constexpr double kWidth = 44.7, kHeight = 14.2;
constexpr double kFieldX = 23, kRadioX = 24, kRadio2X = 32;
constexpr int kUnitChanged = 1;  // dialog result of the unit radio buttons
constexpr int kMirrorMenu = 134, kRotMenu = 135;

// Placer engine parameters (a_setpar integers, a_setdist reals).
enum { P_PASSES = 0, P_PARTSWAP = 1, P_PINSWAP = 2, P_MIRROR = 4, P_ROT = 5, P_RETRY = 6 };
enum { D_EXPAND = 2, D_PINFACTOR = 3, D_SEGFIT = 4 };

// The entries of popups 134 and 135 as the menus define them (these texts when a menu is not
// defined).
const char *const kMirrorTexts[] = {"&Kein SMD-Spiegeln", "&SMD-Spiegeln", "2 &Pin-SMD-Spiegeln"};
const char *const kRotTexts[] = {"&0- 90 Grad Drehung", "0-270 Grad D&rehung", "0 Grad Drehung",
                                 "&90 Grad Drehung", "0 &Xor 90 Grad Drehung"};

// The dialog's values; lengths in internal units.
struct Values {
  double pinfactor, segfit, expand, offset;
  int mirror, rot, retry, passes, pinswap, partswap, contour, unit;
};

// The values of the engine and of the placement state; false after the placer's error.
bool current(Values *v) {
  double d[3] = {-1, -1, -1};
  const int di[3] = {D_PINFACTOR, D_SEGFIT, D_EXPAND};
  for (int i = 0; i < 3; ++i)
    if (a_setdist(di[i], &d[i]) != 0) return rtp_placererror(), false;
  int p[6];
  const int pi[6] = {P_MIRROR, P_ROT, P_RETRY, P_PASSES, P_PINSWAP, P_PARTSWAP};
  for (int i = 0; i < 6; ++i)
    if ((p[i] = a_setpar(pi[i], -1)) == -1) return rtp_placererror(), false;
  *v = Values{d[0],
              d[1],
              d[2],
              rtp_plcst().contouroffset,
              p[0],
              p[1],
              p[2],
              p[3],
              p[4],
              p[5],
              rtp_plcst().contourlayer,
              led_st().unit ? 2 : 0};
  return true;
}

// The documentary layers offered as contour layers: named ones of the setup's list, in order.
std::vector<int> doclayers() {
  std::vector<int> out;
  for (int k = 0; k < LDM_DOCLAYERS; ++k) {
    const int d = ldm_setup.order[k];
    if (d >= 0 && d < LDM_DOCLAYERS && ldm_setup.doc[d].name[0]) out.push_back(d);
  }
  return out;
}

// Item indexes of the values.
struct Items {
  int pinfactor, segfit, mirror, rot, expand, unit, retry, passes, pinswap, partswap, contour,
      offset;
};

// Appends items while none failed.
struct Adder {
  bool failed = false;
  int add(unsigned flags, int aux, int action, int ival, double rmin, double rmax, double rval,
          double x, double y, double w, const char *label) {
    if (failed) return -1;
    const int i =
        vis_dialadd(flags, aux, action, ival, rmin, rmax, rval, nullptr, 0, x, y, w, 0, label);
    failed = i < 0;
    return i;
  }
  void label(double y, const char *text) { add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, 0, y, 0, text); }
  int combo(double y, int value, int menu, const char *const *texts, int count) {
    const int i = add(VIS_DK_COMBO, 0, 0, value, 0, 0, 0, kFieldX, y, 20, nullptr);
    for (int e = 0; e < count; ++e) {
      const char *t = vis_getmenutext(menu, e);
      add(VIS_DK_COMBOENTRY, 0, 0, e, 0, 0, 0, 0, 0, 0, t && t[0] ? t : texts[e]);
    }
    return i;
  }
  int radio(double y, int value, int action, const char *a, int av, const char *b, int bv) {
    const int i = add(VIS_DK_RADIO, av, action, value, 0, 0, 0, kRadioX, y, 7, a);
    add(VIS_DK_RADIONEXT, bv, action, 0, 0, 0, 0, kRadio2X, y, 7, b);
    return i;
  }
  int ranged(double y, const char *name, int index, int value) {
    const int lo = a_setpar(index, -2), hi = a_setpar(index, -3);
    char text[VIS_DLG_LABELLEN + 1];
    std::snprintf(text, sizeof text, "%s (%d..%d) :", name, lo, hi);
    label(y, text);
    return add(VIS_DK_INT, lo, hi, value, 0, 0, 0, kFieldX, y, 4, nullptr);
  }
};

// The item list of the values; false when an item could not be added.
bool build(const Values &v, const std::vector<int> &layers, Items *ix) {
  Adder a;
  constexpr unsigned kWeight = VIS_DK_REAL | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX;
  constexpr unsigned kLength = VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN;
  a.label(0, "%Bauteilpinfa&ktor [0.0,1.0] :");
  ix->pinfactor = a.add(kWeight, 0, 5, 0, 0, 1, v.pinfactor, kFieldX, 0, 10, nullptr);
  a.label(1, "Segment&passung [0.0,1.0] :");
  ix->segfit = a.add(kWeight, 0, 5, 0, 0, 1, v.segfit, kFieldX, 1, 10, nullptr);
  a.label(2, "&Spiegelungsmodus :");
  ix->mirror = a.combo(2, v.mirror, kMirrorMenu, kMirrorTexts, 3);
  a.label(3, "&Rotationsmodus :");
  ix->rot = a.combo(3, v.rot, kRotMenu, kRotTexts, 5);
  a.label(4, "Bauteile&xpansion :");
  ix->expand = a.add(kLength, 0, 4, 0, 0, 0, v.expand, kFieldX, 4, 10, nullptr);
  a.label(5, "Einheiten :");
  ix->unit = a.radio(5, v.unit, kUnitChanged, "mm", 0, "mil", 2);
  ix->retry = a.ranged(6, "Retr&ydurchgaenge", P_RETRY, v.retry);
  ix->passes = a.ranged(7, "%&Optimierungszahl", P_PASSES, v.passes);
  a.label(8, "Pin/Gate Swap :");
  ix->pinswap = a.radio(8, v.pinswap, 0, "&Aus", 0, "&Ein", 1);
  a.label(9, "Bauteiltausch :");
  ix->partswap = a.radio(9, v.partswap, 0, "&Aus", 0, "&Ein", 1);
  a.label(10, "Bauteilkonturlage :");
  ix->contour = a.add(VIS_DK_COMBO, 0, 0, v.contour, 0, 0, 0, kFieldX, 10, 20, nullptr);
  a.add(VIS_DK_COMBOENTRY, 0, 0, -2, 0, 0, 0, 0, 0, 0, "Keine (d.h. Elementgrenzen)");
  a.add(VIS_DK_COMBOENTRY, 0, 0, -1, 0, 0, 0, 0, 0, 0, "Alle Polygone");
  for (int l : layers) a.add(VIS_DK_COMBOENTRY, 0, 0, l, 0, 0, 0, 0, 0, 0, ldm_setup.doc[l].name);
  a.label(11, "Konturoffset :");
  ix->offset = a.add(kLength, 0, 4, 0, 0, 0, v.offset, kFieldX, 11, 10, nullptr);
  a.add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, 0, 12.2, 43.5, nullptr);
  a.add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, 0, 12.6, 0, nullptr);
  a.add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, 5, 12.6, 0, nullptr);
  return !a.failed;
}

// The values the dialog's items hold now.
Values readback(Values v, const Items &ix) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  const std::pair<int, double *> reals[] = {{ix.pinfactor, &v.pinfactor},
                                            {ix.segfit, &v.segfit},
                                            {ix.expand, &v.expand},
                                            {ix.offset, &v.offset}};
  const std::pair<int, int *> ints[] = {{ix.mirror, &v.mirror},     {ix.rot, &v.rot},
                                        {ix.unit, &v.unit},         {ix.retry, &v.retry},
                                        {ix.passes, &v.passes},     {ix.pinswap, &v.pinswap},
                                        {ix.partswap, &v.partswap}, {ix.contour, &v.contour}};
  for (const auto &[i, to] : reals)
    if (i >= 0 && i < n) *to = it[i].rval;
  for (const auto &[i, to] : ints)
    if (i >= 0 && i < n) *to = it[i].ival;
  return v;
}

// The values to the engine in the dialog's order, then the contour settings; false after the
// placer's error (what was set before stays set).
bool apply(const Values &v) {
  struct Step {
    int dist, par;  // a real index (par -1) or an integer index (dist -1)
    double rval;
    int ival;
  };
  const Step steps[] = {
      {D_PINFACTOR, -1, v.pinfactor, 0}, {D_SEGFIT, -1, v.segfit, 0},
      {-1, P_MIRROR, 0, v.mirror},       {-1, P_ROT, 0, v.rot},
      {D_EXPAND, -1, v.expand, 0},       {-1, P_RETRY, 0, v.retry},
      {-1, P_PASSES, 0, v.passes},       {-1, P_PINSWAP, 0, v.pinswap},
      {-1, P_PARTSWAP, 0, v.partswap},
  };
  for (const Step &s : steps) {
    double d = s.rval;
    const int rc = s.par < 0 ? a_setdist(s.dist, &d) : a_setpar(s.par, s.ival);
    if (rc != 0) return rtp_placererror(), false;
  }
  rtp_plcst().contourlayer = v.contour;
  rtp_plcst().contouroffset = v.offset;
  return true;
}

}  // namespace

int rtp_plcdialog() {
  if (vis_dialclr() != 0) return 0;  // a queued answer waits: no dialog
  Values v{};
  if (!current(&v)) return -1;
  const std::vector<int> layers = doclayers();
  for (;;) {
    Items ix{};
    if (vis_dialclr() != 0) return 0;
    if (!build(v, layers, &ix)) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kKey;
    const int r = vis_dialask("Autoplacement Parameter", v.unit, LDM_UNITS_PER_MM, kWidth, kHeight);
    if (r != 0 && r != kUnitChanged) return 0;
    v = readback(v, ix);
    if (r == kUnitChanged) continue;
    if (!apply(v)) return -1;
    vis_statmsg(rtp_msg(RTP_M_PARAMSET));
    return 0;
  }
}
