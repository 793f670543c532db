// Area fill, heat-trap and hatch settings of lyt and the dialog "Flaechenfuellen Parameter".
#include "lyt_fillset.h"

#include <cassert>
#include <cstdio>

#include "ldm_types.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_groupset.h"
#include "vis_dlg.h"
#include "vis_mbox.h"

namespace {

struct FillMsg {
  const char *key;
  const char *text;
};
// The position of a row is its slot number, so the rows must keep the order of LytFillMsgId. A
// missing row would still compile, shift the texts after the gap and leave a null text in the last
// slot. The texts of one drop-down must stay adjacent, because Builder::combo counts up from the
// first.
constexpr FillMsg kMsgs[LYT_FILL_M_COUNT] = {
    {"FILTITLE", "Flaechenfuellen Parameter"},
    {"FILFILL", "Flaechenfuellen"},
    {"FILISO", "Isolationsabstand :"},
    {"FILMIN", "Min. Strukturgroesse :"},
    {"FILCUT", "Bahnenaussparung :"},
    {"FILCUT0", "&Rund Bahnen+Kreise"},
    {"FILCUT1", "Oktagon &Bahnen"},
    {"FILCUT2", "Oktagon &Kreise"},
    {"FILCUT3", "&Oktagon Bahnen+Kreise"},
    {"FILISL", "Inseln :"},
    {"FILISL0", "bilden"},
    {"FILISL1", "loeschen"},
    {"FILISL2", "selektieren"},
    {"FILINNER0", "Innenfuellbereiche &fuellen"},
    {"FILINNER1", "Innenfuellbereiche &aussparen"},
    {"FILINNER2", "I. fuellen, &Sperre ohne Dist."},
    {"FILINNER3", "I. aussparen, Sperre &o. Dist."},
    {"FILACUTE", "Spitze Winkel :"},
    {"FILACUTE0", "flach"},
    {"FILACUTE1", "rund"},
    {"FILHEAT", "Waermefallen"},
    {"FILAREAS", "Flaechen"},
    {"FILTRACES", "Bahnen"},
    {"FILCONN", "Anschluss :"},
    {"FILCONN0", "&Direktanschluss"},
    {"FILCONN1", "&Waermefallen Pins && Vias"},
    {"FILCONN2", "Waermefallen &Pins"},
    {"FILCONN3", "Waermefallen &Vias"},
    {"FILNONEIGH", "kein Anschluss zu Nachbarpins"},
    {"FILWIDTH", "Leiterbreite :"},
    {"FILDASHES", "--------"},
    {"FILHATCH", "Schraffur"},
    {"FILHDIST", "Schraffurabstand :"},
    {"FILHWIDTH", "Schraffurbreite :"},
    {"FILHMODE", "Modus :"},
    {"FILHMODE0", "&Linienschraffur"},
    {"FILHMODE1", "&Gitterschraffur"},
    {"FILHMODE2", "L&inienschraffur Bahnen"},
    {"FILHMODE3", "Gi&tterschraffur Bahnen"},
    {"FILHANGLE", "Schraffurwinkel :"},
};

constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per mm
// These codes serve both as the values of the unit radio buttons and as the unit argument of
// vis_dialask, so the two uses must agree.
constexpr int kUnitMm = 0, kUnitMil = 2;  // unit codes of the length fields

// Heat-trap mode bits.
constexpr int kConnMask = 3, kNoNeighbour = 4, kAsTraces = 8;

// Item kinds of the length fields and the hatch angle field (degrees, 2 decimals).
constexpr unsigned kLength = VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN;
// Without VIS_DF_LENGTH, since the angle must not be treated as a length when the unit is mm or
// mil.
constexpr unsigned kDegrees = VIS_DK_REAL | VIS_DF_CHECKMIN;

// Layout integer and double parameters of the settings.
enum { kParMode = 24, kParCut = 25, kParIsl = 26, kParInner = 27, kParAcute = 29, kParHMode = 30 };
enum { kParIso = 3, kParMin = 4, kParWidth = 5, kParHIso = 6, kParHDist = 7, kParHWidth = 8 };
constexpr int kParHAngle = 9;

// Looks the item up in the current modal list on each call. An index of -1, as before
// lyt_fillsetadd, or one past the end gives null, and the callers then leave the value concerned
// as it was.
VisDialItem *item(int index) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && index >= 0 && index < n ? &it[index] : nullptr;
}

// Appends items; the first failure is remembered and makes every later append a no-op.
struct Builder {
  // Lets a long run of appends go unchecked: the caller tests ok once at the end. Items appended
  // before a failure stay in the list, so the caller has to clear it.
  bool ok = true;
  int add(unsigned flags, int aux, int action, int ival, double rval, double x, double y, double w,
          double h, const char *label) {
    if (!ok) return -1;
    int i = vis_dialadd(flags, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, h, label);
    ok = i >= 0;
    return i;
  }
  int label(int msg, double x, double y) {
    return add(VIS_DK_LABEL, 0, 0, 0, 0, x, y, 0, 0, lyt_fillmsg(msg));
  }
  // A real field with decimals (minimum 0 through the flags).
  int field(unsigned flags, int decimals, double value, double x, double y, double w) {
    // The decimals go in the action argument, so a field built here has no action code of its own.
    return add(flags, 0, decimals, 0, value, x, y, w, 0, nullptr);
  }
  // A drop-down with the entries of n consecutive slots (values 0..n-1), each with action.
  int combo(int value, int first, int n, int action, double x, double y, double w) {
    // The head item carries the selected value and, in the height argument, the number of entries;
    // its entries must follow it directly. With first LYT_FILL_M_ISL0 and n 3 the entries get the
    // values 0, 1, 2 and the texts "bilden", "loeschen", "selektieren". The head's index comes
    // back even when an entry fails, so only ok tells whether the drop-down is complete.
    int i = add(VIS_DK_COMBO, 0, 0, value, 0, x, y, w, n, nullptr);
    for (int e = 0; e < n; e++)
      add(VIS_DK_COMBOENTRY, 0, action, e, 0, 0, 0, 0, 0, lyt_fillmsg(first + e));
    return i;
  }
};

// Shows or hides an item: its own kind, or the hidden kind (values stay in the item).
void show(int index, unsigned kind, bool shown) {
  // The flags are replaced as a whole, so kind must hold the full set the item was created with.
  if (VisDialItem *it = item(index)) it->flags = shown ? kind : VIS_DK_SKIP;
}
// A length field, or the "--------" label in its place.
void lengthorlabel(int index, bool field) {
  VisDialItem *it = item(index);
  if (!it) return;
  it->flags = field ? kLength : VIS_DK_LABEL;
  // The label is emptied when the field returns, otherwise the dashes would stay in the item. The
  // number in rval is not touched either way.
  std::snprintf(it->label, sizeof it->label, "%s", field ? "" : lyt_fillmsg(LYT_FILL_M_DASHES));
}

// The values are positional, in the field order of LytFillLayout. Fill items take rows 0 to 6 from
// column 0, heat-trap items rows 0 to 4 from column 40, and hatch items rows 7.8 to 11.8 below the
// fill items.
const LytFillLayout kDialogLayout = {
    0,
    0,
    19,
    0,
    40,
    57,
    66,
    {7.8, 0, 0},
    {8.8, 0, 19},
    {9.8, 0, 19},
    {10.8, 0, 19},
    {11.8, 0, 19},
    10,
    18,
    19,
    LYT_FILL_ACTKIND,
};

}  // namespace

const char *lyt_fillmsg(int id) { return id >= 0 && id < LYT_FILL_M_COUNT ? kMsgs[id].text : ""; }

const LytFillLayout &lyt_filllayout() { return kDialogLayout; }

void lyt_fillsetopen(LytFillSet *f) {
  assert(f);
  *f = LytFillSet{};
  f->heatmode = lyt_ipar(kParMode);
  f->cutout = lyt_ipar(kParCut);
  f->islands = lyt_ipar(kParIsl);
  f->inner = lyt_ipar(kParInner);
  f->acute = lyt_ipar(kParAcute);
  f->hatchmode = lyt_ipar(kParHMode);
  f->filliso = lyt_dpar(kParIso);
  f->minstruct = lyt_dpar(kParMin);
  f->heatwidth = lyt_dpar(kParWidth);
  f->heatiso = lyt_dpar(kParHIso);
  f->hatchdist = lyt_dpar(kParHDist);
  f->hatchwidth = lyt_dpar(kParHWidth);
  f->hatchangle = lyt_dpar(kParHAngle);
}

// Appends through one Builder and checks it once at the end. After -1 some indexes may be -1 and
// the list is incomplete; clearing it is left to the caller.
int lyt_fillsetadd(LytFillSet *f, const LytFillLayout &lay) {
  assert(f);
  Builder b;
  // Left block: fill distances and handling.
  const double l = lay.lrow;
  b.label(LYT_FILL_M_FILL, lay.lx, l);
  b.label(LYT_FILL_M_ISO, lay.lx, l + 1);
  f->iiso = b.field(kLength, 5, f->filliso, lay.lctl, l + 1, lay.lenw);
  b.label(LYT_FILL_M_MIN, lay.lx, l + 2);
  f->imin = b.field(kLength, 5, f->minstruct, lay.lctl, l + 2, lay.lenw);
  b.label(LYT_FILL_M_CUT, lay.lx, l + 3);
  f->icut = b.combo(f->cutout, LYT_FILL_M_CUT0, 4, 0, lay.lctl, l + 3, lay.combow);
  b.label(LYT_FILL_M_ISL, lay.lx, l + 4);
  f->iisl = b.combo(f->islands, LYT_FILL_M_ISL0, 3, 0, lay.lctl, l + 4, lay.combow);
  f->iinner = b.combo(f->inner, LYT_FILL_M_INNER0, 4, 0, lay.lctl, l + 5, lay.combow);
  b.label(LYT_FILL_M_ACUTE, lay.lx, l + 6);
  f->iacute = b.combo(f->acute, LYT_FILL_M_ACUTE0, 2, 0, lay.lctl, l + 6, lay.combow);

  // Heat-trap block.
  const double h = lay.hrow;
  // The mode is split over three controls. For example 13 = 8 + 4 + 1 gives connection kind 1, a
  // set check box and the radio value 1 ("Bahnen").
  const int conn = f->heatmode & kConnMask;
  b.label(LYT_FILL_M_HEAT, lay.hx, h);
  // The first button holds the value of the whole group, so lyt_fillsettake reads only iradio;
  // iradio2 is kept just for showing and hiding.
  f->iradio = b.add(VIS_DK_RADIO, 0, 0, (f->heatmode & kAsTraces) ? 1 : 0, 0, lay.hctl, h, 0, 0,
                    lyt_fillmsg(LYT_FILL_M_AREAS));
  f->iradio2 =
      b.add(VIS_DK_RADIONEXT, 1, 0, 0, 0, lay.radio2x, h, 0, 0, lyt_fillmsg(LYT_FILL_M_TRACES));
  b.label(LYT_FILL_M_CONN, lay.hx, h + 1);
  // The entries carry the layout's action code, so that a new choice can end the showing and let
  // the dialog call lyt_fillsetupdate.
  f->iconn = b.combo(conn, LYT_FILL_M_CONN0, 4, lay.kindaction, lay.hctl, h + 1, lay.connw);
  f->icheck = b.add(VIS_DK_CHECKTEXT, 0, 0, (f->heatmode & kNoNeighbour) ? 1 : 0, 0, lay.hctl,
                    h + 2, 0, 0, lyt_fillmsg(LYT_FILL_M_NONEIGH));
  b.label(LYT_FILL_M_WIDTH, lay.hx, h + 3);
  // Both heat-trap lengths start as real fields even for connection kind 0; the update at the end
  // turns them into dashes where needed.
  f->iwidth = b.field(kLength, 5, f->heatwidth, lay.hctl, h + 3, lay.lenw);
  b.label(LYT_FILL_M_ISO, lay.hx, h + 4);
  f->iheatiso = b.field(kLength, 5, f->heatiso, lay.hctl, h + 4, lay.lenw);

  // Hatch block.
  b.label(LYT_FILL_M_HATCH, lay.hatch.labelx, lay.hatch.row);
  b.label(LYT_FILL_M_HDIST, lay.hdist.labelx, lay.hdist.row);
  f->ihdist = b.field(kLength, 5, f->hatchdist, lay.hdist.ctlx, lay.hdist.row, lay.lenw);
  b.label(LYT_FILL_M_HWIDTH, lay.hwidth.labelx, lay.hwidth.row);
  f->ihwidth = b.field(kLength, 5, f->hatchwidth, lay.hwidth.ctlx, lay.hwidth.row, lay.lenw);
  b.label(LYT_FILL_M_HMODE, lay.hmode.labelx, lay.hmode.row);
  f->ihmode =
      b.combo(f->hatchmode, LYT_FILL_M_HMODE0, 4, 0, lay.hmode.ctlx, lay.hmode.row, lay.combow);
  b.label(LYT_FILL_M_HANGLE, lay.hangle.labelx, lay.hangle.row);
  // The setting is in radians, the field in degrees: 0.785398 shows as 45.00.
  f->ihangle = b.field(kDegrees, 2, f->hatchangle * LYT_FILL_DEGPERRAD, lay.hangle.ctlx,
                       lay.hangle.row, lay.lenw);
  if (!b.ok) return -1;
  // Has to come last, as it needs the indexes of all heat-trap items.
  lyt_fillsetupdate(f);
  return 0;
}

void lyt_fillsetupdate(LytFillSet *f) {
  assert(f);
  const VisDialItem *conn = item(f->iconn);
  // The drop-down's present value counts, not heatmode, which stays at the old mode until
  // lyt_fillsettake. For kind 3 the radio buttons and both lengths are shown, but the check box is
  // hidden.
  const int c = conn ? conn->ival & kConnMask : f->heatmode & kConnMask;
  show(f->iradio, VIS_DK_RADIO, c != 0);
  show(f->iradio2, VIS_DK_RADIONEXT, c != 0);
  show(f->icheck, VIS_DK_CHECKTEXT, c == 1 || c == 2);
  lengthorlabel(f->iwidth, c != 0);
  lengthorlabel(f->iheatiso, c != 0);
}

// Must run while the item list still exists, before vis_dialclr; afterwards the lookups could not
// deliver the edited values. It reads values without looking at the item kinds, so hidden items
// count too.
void lyt_fillsettake(LytFillSet *f) {
  assert(f);
  auto ival = [](int i, int *v) {
    if (const VisDialItem *it = item(i)) *v = it->ival;
  };
  auto rval = [](int i, double *v) {
    if (const VisDialItem *it = item(i)) *v = it->rval;
  };
  // Starting from the old bits keeps each part of the mode whose item cannot be found.
  int conn = f->heatmode & kConnMask;
  int check = (f->heatmode & kNoNeighbour) ? 1 : 0, traces = (f->heatmode & kAsTraces) ? 1 : 0;
  ival(f->iconn, &conn);
  ival(f->icheck, &check);
  ival(f->iradio, &traces);
  // Rebuilds the mode from its three parts: kind 2 with the check box set and "Flaechen" gives 4 +
  // 0 + 2 = 6. Bits above 8 are not carried over.
  f->heatmode = (check ? kNoNeighbour : 0) | (traces ? kAsTraces : 0) | (conn & kConnMask);
  ival(f->icut, &f->cutout);
  ival(f->iisl, &f->islands);
  ival(f->iinner, &f->inner);
  ival(f->iacute, &f->acute);
  ival(f->ihmode, &f->hatchmode);
  rval(f->iiso, &f->filliso);
  rval(f->imin, &f->minstruct);
  rval(f->iwidth, &f->heatwidth);
  rval(f->iheatiso, &f->heatiso);
  rval(f->ihdist, &f->hatchdist);
  rval(f->ihwidth, &f->hatchwidth);
  // Converted separately because the field holds degrees: 90 becomes about 1.5708.
  if (const VisDialItem *it = item(f->ihangle)) f->hatchangle = it->rval * LYT_FILL_RADPERDEG;
}

// Copies the values without range checks. Until this call the edits exist only in f and the items,
// which is why a cancelled dialog leaves the settings alone.
void lyt_fillsetstore(const LytFillSet *f) {
  assert(f);
  lyt_ipar(kParMode) = f->heatmode;
  lyt_dpar(kParWidth) = f->heatwidth;
  lyt_dpar(kParHIso) = f->heatiso;
  lyt_dpar(kParIso) = f->filliso;
  lyt_dpar(kParMin) = f->minstruct;
  lyt_ipar(kParCut) = f->cutout;
  lyt_ipar(kParIsl) = f->islands;
  lyt_ipar(kParInner) = f->inner;
  lyt_ipar(kParAcute) = f->acute;
  lyt_dpar(kParHDist) = f->hatchdist;
  lyt_dpar(kParHWidth) = f->hatchwidth;
  lyt_ipar(kParHMode) = f->hatchmode;
  lyt_dpar(kParHAngle) = f->hatchangle;
}

int led_filldialog() {
  // The modal list is shared, and leftovers of another dialog would be shown along with the new
  // items.
  if (vis_dialclr() != 0) return -1;
  LytFillSet f;
  lyt_fillsetopen(&f);
  // Only a local choice for this dialog: switching the radio later does not write back to
  // led_st().
  int unit = led_st().unit ? kUnitMil : kUnitMm;
  // The dialog's own items: separator lines, the unit radio, the button row.
  Builder b;
  // lyt_fillsetadd uses a Builder of its own, so its result is kept apart from b.ok and both are
  // tested below.
  bool ok = lyt_fillsetadd(&f, lyt_filllayout()) == 0;
  // The vertical line at 38.5 parts the blocks at columns 0 and 40; the horizontal one at 7.4
  // parts rows 0 to 6 from the hatch items and unit radio starting at 7.8.
  b.add(VIS_DK_VLINE, 0, 0, 0, 0, 38.5, 0, 0, 13, nullptr);
  b.add(VIS_DK_HLINE | VIS_DF_RIGHTREL, 0, 0, 0, 0, 0, 7.4, 1.2, 0, nullptr);
  b.add(VIS_DK_LABEL, 0, 0, 0, 0, 40, 7.8, 0, 0, lyt_fmsg(LYT_F_UNITS));
  // The buttons stand for the unit codes 0 and 2, not 0 and 1, so the group value can be used as
  // unit directly.
  int iunit =
      b.add(VIS_DK_RADIO, kUnitMm, LYT_FILL_ACTUNIT, unit, 0, 57, 7.8, 0, 0, lyt_fmsg(LYT_F_MM));
  b.add(VIS_DK_RADIONEXT, kUnitMil, LYT_FILL_ACTUNIT, 0, 0, 63, 7.8, 0, 0, lyt_fmsg(LYT_F_MIL));
  // The button row is appended only if everything before it succeeded. A partly built list is
  // cleared before the error is reported.
  if (!ok || !b.ok || lyt_setbuttons(13, 13.4, LYT_FILL_ACTSAVE) != 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  int r;
  // Unit and connection kind actions change the items or the unit and show the same list again, so
  // entries made so far are kept. Any other result leaves the loop.
  for (;;) {
    vis_dialkey = LYT_FILL_DLGKEY;
    r = vis_dialask(lyt_fillmsg(LYT_FILL_M_TITLE), unit, kMm, LYT_FILL_DLGW, LYT_FILL_DLGH);
    if (r == LYT_FILL_ACTUNIT) {
      // The new unit takes effect with the next vis_dialask; the stored lengths stay in internal
      // units.
      if (const VisDialItem *it = item(iunit)) unit = it->ival == kUnitMil ? kUnitMil : kUnitMm;
    } else if (r == LYT_FILL_ACTKIND) {
      lyt_fillsetupdate(&f);
    } else {
      break;
    }
  }
  if (r != 0 && r != LYT_FILL_ACTSAVE) {  // cancelled (or an unknown action)
    vis_dialclr();
    return r;
  }
  // The order matters: read the items, clear the list, then write the settings, and only then let
  // lyt_setdone offer to save them as defaults.
  lyt_fillsettake(&f);
  vis_dialclr();
  lyt_fillsetstore(&f);
  return lyt_setdone(r == LYT_FILL_ACTSAVE, LYT_FILL_INISET);
}

void lyt_fillsetwire() {
  // The handler's three arguments are ignored; the command's result is that of the dialog.
  lyt_sethandler(5008, [](int, int, int) { return led_filldialog(); });
}
