// The CAM values and the dialog "CAM Einstellungen".
#include "lyt_camset.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "ldm_types.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_groupset.h"
#include "vis_dlg.h"
#include "vis_mbox.h"

namespace {

constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per millimetre
constexpr int kFirstLenPar = 27;          // layout double of length 0
constexpr int kToolsPar = 141;            // layout integer: drill output of used tools only
constexpr int kAnglePar = 108;            // layout integer: thermal base angle
constexpr int kPreviewPar = 17;           // layout integer: line plot preview
constexpr double kChangeTol = 0.01;       // a length changed by more than this (units)

// Texts of the values (the lengths' and the angle's are menu texts: shown plain with " :").
struct MsgSlot {
  const char *key;
  const char *text;
};
enum {
  M_TITLE,
  M_GERBER,
  M_DRILL,
  M_POWER,
  M_TOOLS,
  M_LEN0,  // M_LEN0 + k: length k
  M_ANGLE = M_LEN0 + LYT_CAM_NLEN,
  M_ANGLE0,
  M_ANGLE45,
  M_UNITS,
  M_MM,
  M_MIL,
  M_COUNT
};
constexpr MsgSlot kMsgs[M_COUNT] = {
    {"CAMTITLE", "CAM Einstellungen"},
    {"CAMGERBER", "Gerberausgabe"},
    {"CAMDRILL", "Bohrdatenausgabe"},
    {"CAMPOWER", "Versorgungslagen"},
    {"CAMTOOLS", "Nur benutzte Werkzeuge ausgeben"},
    {"CAMLINEW", "Standard-L&inienbreite"},
    {"CAMHEATMIN", "%V-&WF-Min.-Abstand"},
    {"CAMISOMIN", "V-&IS-Min.-Abstand"},
    {"CAMHEATTOL", "V-WF-&Toleranz"},
    {"CAMISOTOL", "V-IS-T&oleranz"},
    {"CAMBORDER", "&V-Lagen-Umrandung"},
    {"CAMSPLITISO", "V-&Lagen-Isolation"},
    {"CAMANGLE", "%V-WF-&Basiswinkel"},
    {"CAMANGLE0", "&0"},
    {"CAMANGLE45", "&45 Grad"},
    {"CAMUNITS", "Einheiten :"},
    {"CAMMM", "mm"},
    {"CAMMIL", "mil"},
};
const char *msg(int id) { return kMsgs[id].text; }

// Range of each length (internal units).
struct Range {
  double min, max;
};
constexpr Range kRanges[LYT_CAM_NLEN] = {
    {0.01 * kMm, 10 * kMm}, {0, 10 * kMm}, {0, 10 * kMm}, {0, 10 * kMm},
    {0, 10 * kMm},          {0, 20 * kMm}, {0, 10 * kMm},
};

// ---- Dialog 1005 --------------------------------------------------------------------------

constexpr int kDialog = 1005;
constexpr double kWidth = 34.7, kHeight = 17;
enum { kUnitMm = 0, kUnitMil = 2 };
enum { kActUnit = 1, kActDefaults = 2 };
constexpr char kIniSet[] = "lytplotset";

constexpr LytCamPlace kDialogPlaces[LYT_CAMP_COUNT] = {
    {0, 0, 0, 0},     {2.6, 0, 0, 0},   {5.2, 0, 0, 0},   {3.6, 0, 0, 0},
    {1, 0, 18, 0},    {6.2, 0, 18, 0},  {8.2, 0, 18, 0},  {9.2, 0, 18, 0},
    {10.2, 0, 18, 0}, {11.2, 0, 18, 0}, {12.2, 0, 18, 0}, {7.2, 0, 18, 22},
};

// Appends one item; false when memory ran out.
bool add(unsigned kind, int aux, int action, int ival, double x, double y, double w,
         const char *label) {
  return vis_dialadd(kind, aux, action, ival, 0, 0, 0, nullptr, 0, x, y, w, 0, label) >= 0;
}
// A separator line at row y over the dialog's width less the margin of the button row.
bool hline(double y) { return add(VIS_DK_HLINE | VIS_DF_RIGHTREL, 0, 0, 0, 0, y, 1.2, nullptr); }

// The frame of dialog 1005 around the values: the separators above the second and third
// section, the unit radios (their index in *unititem) and the button row between two lines.
bool addframe(int unit, int *unititem) {
  bool ok = hline(2.2) && hline(4.8) && add(VIS_DK_LABEL, 0, 0, 0, 0, 13.8, 0, msg(M_UNITS));
  *unititem = vis_dialadd(VIS_DK_RADIO, kUnitMm, kActUnit, unit, 0, 0, 0, nullptr, 0, 19, 13.8, 0,
                          0, msg(M_MM));
  return ok && *unititem >= 0 &&
         add(VIS_DK_RADIONEXT, kUnitMil, kActUnit, 0, 27, 13.8, 0, msg(M_MIL)) &&
         lyt_setbuttons(15, 15.4, kActDefaults) == 0 && hline(16.6);
}

int cmd5011(int, int, int) { return led_camsettings(); }

}  // namespace

void lyt_camopen(LytCamSet *c) {
  assert(c);
  *c = LytCamSet{};
  for (int k = 0; k < LYT_CAM_NLEN; ++k) c->len[k] = *lyt_dblparref(kFirstLenPar + k);
  c->usedtools = *lyt_intparref(kToolsPar) != 0;
  c->heat45 = *lyt_intparref(kAnglePar) != 0;
}

int lyt_camadd(LytCamSet *c, const LytCamPlace *places) {
  assert(c && places);
  const int sections[3] = {M_GERBER, M_DRILL, M_POWER};
  for (int i = 0; i < 3; ++i)
    if (!add(VIS_DK_LABEL, 0, 0, 0, places[LYT_CAMP_GERBER + i].label,
             places[LYT_CAMP_GERBER + i].row, 0, msg(sections[i])))
      return -1;
  const LytCamPlace &t = places[LYT_CAMP_TOOLS];
  c->toolitem = vis_dialadd(VIS_DK_CHECKTEXT, 0, 0, c->usedtools, 0, 0, 0, nullptr, 0, t.label,
                            t.row, 0, 0, msg(M_TOOLS));
  if (c->toolitem < 0) return -1;
  char label[VIS_DLG_LABELLEN + 1];
  for (int k = 0; k < LYT_CAM_NLEN; ++k) {
    const LytCamPlace &p = places[LYT_CAMP_LEN0 + k];
    std::snprintf(label, sizeof label, "%s :", msg(M_LEN0 + k));
    if (!add(VIS_DK_LABEL, 0, 0, 0, p.label, p.row, 0, label)) return -1;
    c->lenitem[k] = vis_dialadd(VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX, 0,
                                5, 0, kRanges[k].min, kRanges[k].max, c->len[k], nullptr, 0, p.ctrl,
                                p.row, LYT_CAM_FIELDW, 0, nullptr);
    if (c->lenitem[k] < 0) return -1;
  }
  const LytCamPlace &a = places[LYT_CAMP_ANGLE];
  std::snprintf(label, sizeof label, "%s :", msg(M_ANGLE));
  if (!add(VIS_DK_LABEL, 0, 0, 0, a.label, a.row, 0, label)) return -1;
  c->angleitem = vis_dialadd(VIS_DK_RADIO, 0, 0, c->heat45, 0, 0, 0, nullptr, 0, a.ctrl, a.row, 0,
                             0, msg(M_ANGLE0));
  if (c->angleitem < 0) return -1;
  return add(VIS_DK_RADIONEXT, 1, 0, 0, a.ctrl2, a.row, 0, msg(M_ANGLE45)) ? 0 : -1;
}

void lyt_camtake(LytCamSet *c, const VisDialItem *items, int count) {
  assert(c && items);
  (void)count;  // the item bounds are asserted only
  for (int k = 0; k < LYT_CAM_NLEN; ++k) {
    assert(c->lenitem[k] >= 0 && c->lenitem[k] < count);
    c->len[k] = items[c->lenitem[k]].rval;
  }
  assert(c->toolitem >= 0 && c->toolitem < count && c->angleitem >= 0 && c->angleitem < count);
  c->usedtools = items[c->toolitem].ival != 0;
  c->heat45 = items[c->angleitem].ival != 0;
}

int lyt_camcheck(const LytCamSet &c) {
  for (int k = 0; k < LYT_CAM_NLEN; ++k)
    if (!(c.len[k] >= kRanges[k].min && c.len[k] <= kRanges[k].max)) return k;
  return -1;
}

int lyt_camstore(const LytCamSet &c) {
  bool changed = (*lyt_intparref(kAnglePar) != 0) != (c.heat45 != 0);
  for (int k = 0; k < LYT_CAM_NLEN; ++k) {
    double &v = *lyt_dblparref(kFirstLenPar + k);
    changed = changed || std::fabs(v - c.len[k]) > kChangeTol;
    v = c.len[k];
  }
  *lyt_intparref(kToolsPar) = c.usedtools;
  *lyt_intparref(kAnglePar) = c.heat45;
  return changed && *lyt_intparref(kPreviewPar) != 0 ? 1 : 0;
}

int led_camsettings() {
  LytCamSet c;
  lyt_camopen(&c);
  int unit = led_st().unit == 1 ? kUnitMil : kUnitMm;
  int r;
  for (;;) {
    if (vis_dialclr() != 0) return -1;
    int unititem = -1;
    if (lyt_camadd(&c, kDialogPlaces) != 0 || !addframe(unit, &unititem)) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kDialog;
    r = vis_dialask(msg(M_TITLE), unit, kMm, kWidth, kHeight);
    int count = 0;
    const VisDialItem *items = vis_dialitems(0, &count);
    if (r == -1 || !items || unititem >= count) {
      vis_dialclr();
      return 0;  // cancelled: nothing changes
    }
    if (r >= 0) {
      lyt_camtake(&c, items, count);
      unit = items[unititem].ival;
    }
    vis_dialclr();
    if (r == 0 || r == kActDefaults) break;
    // The unit changed (or the dialog was resized): shown again with the values kept.
  }
  lyt_camstore(c);
  if (*lyt_intparref(kPreviewPar)) led_redraw();
  return lyt_setdone(r == kActDefaults, kIniSet);
}

void lyt_camwire() { lyt_sethandler(5011, cmd5011); }
