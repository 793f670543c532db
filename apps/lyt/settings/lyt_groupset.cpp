// Group editing settings, the library name command and the closing steps of the settings
// dialogs of lyt.
#include "lyt_groupset.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_types.h"
#include "led_layerask.h"
#include "led_names.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_menus.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

struct GrpMsg {
  const char *key;
  const char *text;
};
constexpr GrpMsg kMsgs[LYT_GRP_M_COUNT] = {
    {"GRPTITLE", "Gruppenbearbeitung Parameter"},
    {"GRPAIRLINE", "A&irlineanzeige"},
    {"GRPOUTLINE", "Um&randungslage"},
    {"GRPOFF", "&aus"},
    {"GRPON", "&ein"},
    {"GRPMANUAL", "&Manuell"},
    {"GRPAUTO", "&Automatisch"},
    {"GRPALL", "&Alles"},
    {"GRPVISIBLE", "&Nur sichtbar"},
    {"GRPNOLAYER", "---"},
    {"GRPBROWSE", "Browse"},
    {"GRPLIBASK", "Bibliothek ('%s') ? "},
    {"GRPNOLIB", "Es wird keine Bibliothek benutzt."},
};

// Layout integer parameters of the group values.
constexpr int kParMoveDisp = 32, kParAirline = 136, kParAngle = 38;

constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per mm
constexpr int kLabelMax = 120;            // bytes of a label built from a menu text

// Items of the modal list; null when the index lies outside it.
VisDialItem *item(int index) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && index >= 0 && index < n ? &it[index] : nullptr;
}

int add(unsigned flags, int aux, int action, int ival, double x, double y, double w, double h,
        const char *label) {
  return vis_dialadd(flags, aux, action, ival, 0, 0, 0, nullptr, 0, x, y, w, h, label);
}
// A label built from a menu text: the plain text and " :". Menu text slots are formats (a
// prefix "%" doubled): the first plain form leaves one "%", which the item's label loses.
int menulabel(const char *menutext, double x, double y) {
  char plain[kLabelMax + 1], l[kLabelMax + 1];
  vis_plainmenutext(plain, menutext ? menutext : "", kLabelMax);
  // snprintf cuts a longer label at its length; an output error leaves none.
  if (std::snprintf(l, sizeof l, "%s :", plain) < 0) l[0] = '\0';
  return add(VIS_DK_LABEL, 0, 0, 0, x, y, 0, 0, l);
}
// A radio group of two: the first button carries the group value.
int radiopair(int value, double x1, double x2, double y, int msg1, int msg2) {
  int i = add(VIS_DK_RADIO, 0, 0, value, x1, y, 0, 0, lyt_grpmsg(msg1));
  if (i < 0 || add(VIS_DK_RADIONEXT, 1, 0, 0, x2, y, 0, 0, lyt_grpmsg(msg2)) < 0) return -1;
  return i;
}

const LytGroupLayout kDialogLayout = {0, 1, 0, 14, 30, 15, 23, 36, 7, LYT_GRP_ACTBROWSE};

}  // namespace

const char *lyt_grpmsg(int id) { return id >= 0 && id < LYT_GRP_M_COUNT ? kMsgs[id].text : ""; }

const LytGroupLayout &lyt_grplayout() { return kDialogLayout; }

const char *lyt_layerlabel(int layer) {
  if (layer == LED_NOLAYER_OUTLINE) return lyt_grpmsg(LYT_GRP_M_NOLAYER);
  const char *name = led_layername(layer);
  return name && name[0] ? name : lyt_grpmsg(LYT_GRP_M_NOLAYER);
}

// ---- Group values ------------------------------------------------------------------------

void lyt_groupsetopen(LytGroupSet *g) {
  assert(g);
  *g = LytGroupSet{};
  g->movedisp = lyt_ipar(kParMoveDisp);
  g->airline = lyt_ipar(kParAirline);
  g->anglerel = lyt_ipar(kParAngle);
  g->elemsnap = led_st().groupscope;
  g->outline = led_st().outlinelayer;
}

int lyt_groupsetadd(LytGroupSet *g, const LytGroupLayout &lay) {
  assert(g);
  const double r0 = lay.row0, r1 = r0 + lay.rowstep, r2 = r1 + lay.rowstep;
  const double r3 = r2 + lay.rowstep, r4 = r3 + lay.rowstep;
  if (menulabel(lyt_menutext("PD711"), lay.labelx, r0) < 0) return -1;
  g->icombo = add(VIS_DK_COMBO, 0, 0, g->movedisp, lay.combox, r0, lay.combow, 4, nullptr);
  if (g->icombo < 0) return -1;
  for (int e = 0; e < 4; e++) {
    char key[16];
    std::snprintf(key, sizeof key, "MN134E%d", e);
    if (add(VIS_DK_COMBOENTRY, 0, 0, e, 0, 0, 0, 0, lyt_menutext(key)) < 0) return -1;
  }
  if (menulabel(lyt_grpmsg(LYT_GRP_M_AIRLINE), lay.labelx, r1) < 0) return -1;
  g->iairline = radiopair(g->airline, lay.radio1x, lay.radio2x, r1, LYT_GRP_M_OFF, LYT_GRP_M_ON);
  if (g->iairline < 0 || menulabel(lyt_menutext("PD712"), lay.labelx, r2) < 0) return -1;
  g->iangle =
      radiopair(g->anglerel, lay.radio1x, lay.radio2x, r2, LYT_GRP_M_MANUAL, LYT_GRP_M_AUTO);
  if (g->iangle < 0 || menulabel(lyt_menutext("PD713"), lay.labelx, r3) < 0) return -1;
  g->isnap = radiopair(g->elemsnap, lay.radio1x, lay.radio2x, r3, LYT_GRP_M_ALL, LYT_GRP_M_VISIBLE);
  if (g->isnap < 0 || menulabel(lyt_grpmsg(LYT_GRP_M_OUTLINE), lay.labelx, r4) < 0) return -1;
  // The layer label stays as wide as the space up to the button: the name changes in place.
  g->ilayer = add(VIS_DK_LABEL, 0, 0, 0, lay.radio1x, r4, lay.browsex - lay.radio1x - 1, 0,
                  lyt_layerlabel(g->outline));
  if (g->ilayer < 0) return -1;
  g->ibrowse = add(VIS_DK_BUTTON, 0, lay.browseaction, 0, lay.browsex, r4, lay.browsew, 0,
                   lyt_grpmsg(LYT_GRP_M_BROWSE));
  return g->ibrowse < 0 ? -1 : 0;
}

int lyt_groupsetbrowse(LytGroupSet *g) {
  assert(g);
  int layer = LED_NOLAYER_OUTLINE;
  if (led_askdoclayer(&layer, 0) != 0) layer = LED_NOLAYER_OUTLINE;
  g->outline = layer;
  if (VisDialItem *it = item(g->ilayer))
    std::snprintf(it->label, sizeof it->label, "%s", lyt_layerlabel(layer));
  return 0;
}

void lyt_groupsettake(LytGroupSet *g) {
  assert(g);
  if (const VisDialItem *it = item(g->icombo)) g->movedisp = it->ival;
  if (const VisDialItem *it = item(g->iairline)) g->airline = it->ival;
  if (const VisDialItem *it = item(g->iangle)) g->anglerel = it->ival;
  if (const VisDialItem *it = item(g->isnap)) g->elemsnap = it->ival;
}

void lyt_groupsetstore(const LytGroupSet *g) {
  assert(g);
  lyt_ipar(kParMoveDisp) = g->movedisp;
  lyt_ipar(kParAirline) = g->airline;
  lyt_ipar(kParAngle) = g->anglerel;
  led_st().groupscope = g->elemsnap;
  led_st().outlinelayer = g->outline;
}

// ---- Settings dialog frame ---------------------------------------------------------------

int lyt_setbuttons(double line, double row, int action) {
  constexpr double kMargin = 1.2;  // columns left free at the right edge
  if (line >= 0 && add(VIS_DK_HLINE | VIS_DF_RIGHTREL, 0, 0, 0, 0, line, kMargin, 0, nullptr) < 0)
    return -1;
  if (add(VIS_DK_OK, 0, 0, 0, 0, row, 0, 0, nullptr) < 0) return -1;
  if (add(VIS_DK_CANCEL, 0, 0, 0, 5, row, 0, 0, nullptr) < 0) return -1;
  // A right-relative button's column counts from the right edge to its left side.
  const char *label = lyt_dswmsg(LYT_DSW_SAVEDEF);
  double x = vis_textcols(0, label) + kMargin;
  return vis_dialadd(VIS_DK_BUTTON | VIS_DF_RIGHTREL, 0, action, 0, 0, 0, 0,
                     lyt_dswmsg(LYT_DSW_SAVEDEFTIP), 0, x, row, 0, 0, label) < 0
             ? -1
             : 0;
}

int lyt_setdone(int save, const char *set) {
  if (save) lyt_inidefaults(set);
  vis_statmsg(lyt_dswmsg(LYT_DSW_PARAMSET));
  return 0;
}

// ---- Commands ----------------------------------------------------------------------------

int led_grpsettings() {
  if (vis_dialclr() != 0) return -1;
  LytGroupSet g;
  lyt_groupsetopen(&g);
  const LytGroupLayout &lay = lyt_grplayout();
  if (lyt_groupsetadd(&g, lay) != 0 || lyt_setbuttons(5.2, 5.6, LYT_GRP_ACTSAVE) != 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  int r;
  for (;;) {
    vis_dialkey = LYT_GRP_DLGKEY;
    r = vis_dialask(lyt_grpmsg(LYT_GRP_M_TITLE), 0, kMm, LYT_GRP_DLGW, LYT_GRP_DLGH);
    if (r != LYT_GRP_ACTBROWSE) break;
    lyt_groupsetbrowse(&g);
  }
  if (r != 0 && r != LYT_GRP_ACTSAVE) {  // cancelled (or an unknown action)
    vis_dialclr();
    return r;
  }
  lyt_groupsettake(&g);
  vis_dialclr();
  lyt_groupsetstore(&g);
  return lyt_setdone(r == LYT_GRP_ACTSAVE, LYT_GRP_INISET);
}

int led_libname() {
  return rtp_librarycmd(&lyt_set().library, ldm_setup.library, lyt_grpmsg(LYT_GRP_M_LIBASK),
                        lyt_grpmsg(LYT_GRP_M_NOLIB));
}

void lyt_groupsetwire() {
  lyt_sethandler(5016, [](int, int, int) { return led_grpsettings(); });
  lyt_sethandler(800, [](int, int, int) { return led_libname(); });
}
