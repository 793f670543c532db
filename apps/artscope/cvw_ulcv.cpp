// The cv_ functions of User Language (cvw_ulcv.h). A refused call answers -1 and changes nothing.
#include "cvw_ulcv.h"

#include <cmath>

#include "cvw_model.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "led_state.h"
#include "ul_tables.h"
#include "uli.h"
#include "uli_host.h"
#include "vis_open.h"

namespace {

// Handlers check that a program's arguments are present and in range, then read or write cvw_set,
// the D-code records or the dataset list. Getters of parameters pass the value back through
// argument 2 and keep the result for success or refusal. Lengths are multiplied by kPerMetre on
// the way in and divided by it on the way out. cvw_ulinstall binds the handlers by name and puts
// idxnext and idxmember in front of the index hooks set before, which g_general keeps for the
// other types.
constexpr double kPerMetre = 37795.27559055118;  // internal units per metre
// In metres 0.00001 and 0.01, so an isolation of 0.01 mm to 10 mm.
constexpr double kThermIsoMin = 0.3779527559055118, kThermIsoMax = 377.9527559055118;

// The settings of integer parameters 0 and 2..12 and how a value is stored: 1 any non-zero
// value stores 1, 2 stored unchanged, 3 a range (lo..hi, or -1 for viadcode), others ignored.
struct IntPar {
  // A pointer to member lets getter and setter share one table; it is null for a number without a
  // stored setting.
  int CvwSettings::*field;
  int kind, lo, hi;
};
constexpr int FLAG = 1, ANY = 2, RANGE = 3;
// The index is the parameter number. Entry 1 has a null field, so both handlers must branch off
// before using it. The setter looks at lo and hi only for RANGE.
const IntPar kIntPars[13] = {
    {&CvwSettings::gblayermode, FLAG, 0, 1},  {nullptr, 0, 0, 0},
    {&CvwSettings::colormode, ANY, 0, 0},     {&CvwSettings::drawmode, ANY, 0, 0},
    {&CvwSettings::viadcode, RANGE, 10, 999}, {&CvwSettings::thermangle, FLAG, 0, 1},
    {&CvwSettings::optimize, FLAG, 0, 1},     {&CvwSettings::arcmode, FLAG, 0, 1},
    {&CvwSettings::mirror, RANGE, 0, 3},      {&CvwSettings::zeromode, FLAG, 0, 1},
    {&CvwSettings::extgerber, FLAG, 0, 1},    {&CvwSettings::coordmode, RANGE, 0, 2},
    {&CvwSettings::doclayermode, FLAG, 0, 1},
};

// Arguments count from 1. Handlers call this before reading any of them, so a short call is
// refused before anything changes.
bool argsok(UliProgram *p, int n) {
  for (int i = 1; i <= n; i++)
    if (!uli_has(p, i)) return false;
  return true;
}

void viewchanged() { vis_open.redrawreq = 1; }

// 1 when a loaded Gerber dataset draws or flashes on layer.
int layerused(int layer) {
  for (int i = 0; i < cvw_model.datasets.count; i++) {
    const CvwDataset *d = cvw_model.datasets[i];
    // The kind test matters because a drill dataset keeps its drill class in linelayer: class A is
    // stored as 1 and would otherwise count as layer 1.
    if (d->kind == 0 && (d->linelayer == layer || d->flashlayer == layer)) return 1;
  }
  return 0;
}

int h_getintpar(UliProgram *p, UliCell *res) {
  if (!argsok(p, 2)) return uli_resint(res, -1);
  int n = uli_aint(p, 1);
  if (n < 0 || n > 12) return uli_resint(res, -1);
  // Argument 2 is both input and output here: the layer number goes in and is overwritten with 1
  // or 0.
  if (n == 1)
    uli_refint(p, 2, layerused(uli_aint(p, 2)));
  else
    uli_refint(p, 2, cvw_set.*kIntPars[n].field);
  return uli_resint(res, 0);
}

int h_setintpar(UliProgram *p, UliCell *res) {
  if (!argsok(p, 2)) return uli_resint(res, -1);
  int n = uli_aint(p, 1), v = uli_aint(p, 2);
  if (n < 0 || n > 12 || n == 1) return uli_resint(res, -1);
  const IntPar &k = kIntPars[n];
  if (k.kind == FLAG)
    cvw_set.*k.field = v != 0;
  else if (k.kind == ANY || (v >= k.lo && v <= k.hi) || (n == 4 && v == -1))
    cvw_set.*k.field = v;
  // Only the colour and drawing modes ask for a redraw, even when the value stored is the one
  // already set.
  if (n == 2 || n == 3) viewchanged();
  // A value outside a range also ends here: mirror 4 stores nothing and the call still answers 0.
  return uli_resint(res, 0);
}

int h_getdblpar(UliProgram *p, UliCell *res) {
  if (!argsok(p, 2)) return uli_resint(res, -1);
  double v;
  switch (uli_aint(p, 1)) {
    case 0: v = cvw_set.readoffx / kPerMetre; break;
    case 1: v = cvw_set.readoffy / kPerMetre; break;
    case 2: v = cvw_set.thermiso / kPerMetre; break;
    case 3: v = cvw_set.widthlimit / kPerMetre; break;
    // The length of one file unit in metres. With 1000 file units per inch (960 internal units)
    // plotunit is 1.0417, and the answer is 0.0000254.
    case 4: v = 1 / (kPerMetre * cvw_set.plotunit); break;
    default: return uli_resint(res, -1);
  }
  uli_refdbl(p, 2, v);
  return uli_resint(res, 0);
}

int h_setdblpar(UliProgram *p, UliCell *res) {
  if (!argsok(p, 2)) return uli_resint(res, -1);
  const double v = uli_adbl(p, 2);
  // Must come before the range tests: a NaN makes both comparisons of case 2 false and would be
  // stored.
  if (!std::isfinite(v)) return uli_resint(res, -1);
  const double u = v * kPerMetre;
  switch (uli_aint(p, 1)) {
    case 0: cvw_set.readoffx = u; break;
    case 1: cvw_set.readoffy = u; break;
    case 2:
      // The slack of 1e-9 lets a limit typed exactly pass although the multiplication may round it
      // just outside.
      if (u < kThermIsoMin - 1e-9 || u > kThermIsoMax + 1e-9) return uli_resint(res, -1);
      cvw_set.thermiso = u;
      break;
    case 3:
      if (!(u > 0)) return uli_resint(res, -1);
      // The display holds the limit too, and cvw_viewsync copies it from there into cvw_set. Set
      // only in cvw_set, the value would be lost at the next sync.
      cvw_set.widthlimit = led_st().widthlimit = u;
      break;
    case 4:
      // The length of one file unit: plotunit (file units per internal unit) is its inverse in
      // internal units, the getter's inverse.
      if (!(u > 0)) return uli_resint(res, -1);
      cvw_set.plotunit = 1 / u;
      break;
    default: return uli_resint(res, -1);
  }
  return uli_resint(res, 0);
}

// Serves both getter and setter: no number names a string parameter, so the arguments are not
// looked at.
int h_nostrpar(UliProgram *, UliCell *res) { return uli_resint(res, -1); }

// The record of a D-code 9..999 and its column 0..2, or null.
CvwDcode *record(int dcode, int column) {
  // The D-code is the array index itself, without an offset. The column does not affect the
  // address; checking it here lets the callers treat whatever is neither 0 nor 1 as the border.
  if (dcode < 9 || dcode > 999 || column < 0 || column > 2 || !cvw_model.dcodes) return nullptr;
  return &cvw_model.dcodes[dcode];
}

// Refusal is 0 and not -1, because negative codes mean hidden colours: colour 0 hidden with fill 1
// is -1.
int h_aptgetcolor(UliProgram *p, UliCell *res) {
  if (!argsok(p, 2)) return uli_resint(res, 0);
  int column = uli_aint(p, 2);
  const CvwDcode *r = record(uli_aint(p, 1), column);
  if (!r) return uli_resint(res, 0);
  if (column == 2) return uli_resint(res, r->bordercolor);
  return uli_resint(res, column == 0 ? cvw_aptcolorget(r->linecolor, r->linefill)
                                     : cvw_aptcolorget(r->flashcolor, r->flashfill));
}

int h_aptsetcolor(UliProgram *p, UliCell *res) {
  if (!argsok(p, 3)) return uli_resint(res, -1);
  int column = uli_aint(p, 2);
  CvwDcode *r = record(uli_aint(p, 1), column);
  if (!r) return uli_resint(res, -1);
  int colour, fill;
  // The code is split before the column is looked at; for the border the fill is dropped, as its
  // record has none.
  cvw_aptcolorset(uli_aint(p, 3), &colour, &fill);
  if (column == 0)
    r->linecolor = colour, r->linefill = fill;
  else if (column == 1)
    r->flashcolor = colour, r->flashfill = fill;
  else
    r->bordercolor = colour;
  viewchanged();
  return uli_resint(res, 0);
}

int h_deldataset(UliProgram *p, UliCell *res) {
  if (!argsok(p, 1)) return uli_resint(res, -1);
  int k = uli_aint(p, 1);
  if (k < 0 || k >= cvw_model.datasets.count) return uli_resint(res, -1);
  cvw_datasetdelete(k);
  return uli_resint(res, 0);
}

int h_movedataset(UliProgram *p, UliCell *res) {
  if (!argsok(p, 4)) return uli_resint(res, -1);
  int k = uli_aint(p, 1), flag = uli_aint(p, 2);
  double dx = uli_adbl(p, 3) * kPerMetre, dy = uli_adbl(p, 4) * kPerMetre;
  // The distances are tested after scaling, so a finite argument that overflows in the
  // multiplication is refused as well.
  if (k < 0 || k >= cvw_model.datasets.count || (flag != 0 && flag != 1) || !std::isfinite(dx) ||
      !std::isfinite(dy))
    return uli_resint(res, -1);
  cvw_datasetmove(k, dx, dy);
  return uli_resint(res, 0);
}

// ---- Index type CV_DATASET (7); CV_DRILL .. CV_TOOL (8..14) have no elements ------------------

constexpr int kDatasetType = 7, kLastCvType = 14;
UliIdxHooks g_general;  // the layout environment's hooks for every other type

// Steps through the list: a negative idx starts it and -1 in *out ends it. With two datasets the
// sequence is 0, 1, -1; for types 8 to 14 it is -1 at once.
int idxnext(int type, int idx, int *out) {
  if (type < kDatasetType || type > kLastCvType) return g_general.getidx(type, idx, out);
  const int next = idx < 0 ? 0 : idx + 1;
  *out = type == kDatasetType && next < cvw_model.datasets.count ? next : -1;
  return 0;
}

int idxmember(int type, int idx, int member, UliCell *out) {
  if (type < kDatasetType || type > kLastCvType) return g_general.loadiv(type, idx, member, out);
  // An index outside the list leaves *out as it was and still answers 0, as does an unknown member
  // below.
  if (type != kDatasetType || idx < 0 || idx >= cvw_model.datasets.count) return 0;
  const CvwDataset &d = *cvw_model.datasets[idx];
  // The member numbers follow the alphabetical order of the field names, FLAYER 0 to YOFF 7, and
  // must stay in step with it.
  switch (member) {
    case 0: uli_setint(out, d.flashlayer); break;
    case 1: uli_setint(out, d.index); break;
    case 2: uli_setint(out, d.linelayer); break;
    case 3: uli_setint(out, d.mirror); break;
    case 4: return uli_resstr(out, d.filename ? d.filename : "");
    case 5: uli_setint(out, d.kind); break;
    case 6: uli_setdbl(out, d.xoffset / kPerMetre); break;
    case 7: uli_setdbl(out, d.yoffset / kPerMetre); break;
    default: break;
  }
  return 0;
}

struct Fn {
  const char *name;
  UliHandler fn;
};
const Fn kFuncs[] = {
    {"cv_aptgetcolor", h_aptgetcolor}, {"cv_aptsetcolor", h_aptsetcolor},
    {"cv_deldataset", h_deldataset},   {"cv_getdblpar", h_getdblpar},
    {"cv_getintpar", h_getintpar},     {"cv_getstrpar", h_nostrpar},
    {"cv_movedataset", h_movedataset}, {"cv_setdblpar", h_setdblpar},
    {"cv_setintpar", h_setintpar},     {"cv_setstrpar", h_nostrpar},
};

}  // namespace

// Colour 4 with fill 2 gives 0x200004; hidden (-5) it gives ~0x200004. The complement has to be
// undone first, since a negative number already has the high bits set and the fill would vanish in
// them. The largest hatch, 0x1f3 << 20, stays below the sign bit.
int cvw_aptcolorget(int colour, int fill) {
  const bool hidden = colour < 0;
  int c = hidden ? ~colour : colour;
  if (fill == 0)
    c |= 0x100000;
  else if (fill == 2)
    c |= 0x200000;
  else if ((fill & 3) == 3)
    c |= ((fill & 0x1f0) | 3) << 20;
  return hidden ? ~c : c;
}

// The fill is read from bit 4 up, while cvw_aptcolorget puts it at bit 20. 0x24 gives colour 4 and
// fill 2, ~0x24 gives colour -5 and fill 2, and 0x134 gives colour 4 and hatch 0x13.
void cvw_aptcolorset(int code, int *colour, int *fill) {
  const int b = code < 0 ? ~code : code;
  *colour = code < 0 ? ~(b & 15) : b & 15;
  switch ((b >> 4) & 3) {
    case 0: *fill = 1; break;
    case 1: *fill = 0; break;
    case 2: *fill = 2; break;
    default: *fill = ((b >> 4) & 0x1f0) | 3; break;
  }
}

void cvw_ulinstall() {
  // The dataset index over the layout environment's hooks (installed before).
  g_general = uli_idxhooks;
  // The old hooks must be saved before this point, and the function run once: otherwise g_general
  // would hold idxnext itself and its forwarding would never end.
  uli_idxhooks.getidx = idxnext;
  uli_idxhooks.loadiv = idxmember;
  const int bit = uli_modulebit();
  for (const Fn &f : kFuncs) {
    const int k = opk_findsysfunc(f.name);
    // A name the runtime does not know, or one not open to this program's module bit, is passed
    // over silently.
    if (k >= 0 && (opk_sysfuncs[k].callermask & bit)) uli_sethandler(k, f.fn);
  }
}
