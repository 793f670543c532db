// Copper fill commands: the two fill menus with the questions of the fill and hatch settings,
// the fill command with its selections, priority passes and per-area rules, the clean-up of
// unconnected fill pieces (islands), the removal of a fill and the hatching of areas.
//
// Settings asked here (editor settings, lengths in internal units of 1/960 inch): integer 24
// heat-trap mode (bits 0-1 the connection kind the popup sets; bits 2-3 kept), 25 trace cut-out
// shape, 26 island mode, 27 inner fill area mode, 29 acute angle mode, 30 hatch mode; double 3
// isolation distance, 4 minimum structure size, 5 heat-trap trace width, 6 heat-trap
// isolation, 7 hatch distance, 8 hatch width, 9 hatch angle (radians).
//
// Per-area rules (item rules of the fill area): "fill_prio" 0..5 (above 5 counts as 5, unset
// as 0), "fill_done" 0/1, "fill_part"/"fill_pin" the pin whose net the area follows,
// "fill_dstlay" -6..2624, "fill_dsttyp" 1..9, "fill_distmode" 0/1. Subtype bit 1 always
// hatches the area, else bit 0 always fills it solid.
#include <cstdio>
#include <vector>

#include "ddb.h"
#include "geo_edge.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_area.h"
#include "lyt_cmd.h"
#include "lyt_fillrun.h"
#include "lyt_fillset.h"
#include "lyt_menus.h"
#include "utl_mem.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

int (*led_filldriverhook)(LdmNode *, const GeoPoint *, int, int, int, int, int, int, int, int,
                          int) = led_filldriver;

namespace {

// Prompts, questions and warnings.
constexpr char kPickFill[] = "Fuellbereich fuer das Fuellen waehlen!";
constexpr char kPickPoint[] = "Punkt im Fuellbereich waehlen!";
constexpr char kPickRemove[] = "Fuellbereich zum Loeschen waehlen!";
constexpr char kPickHatch[] = "Fuellbereich/Flaeche zum Schraffieren waehlen!";
constexpr char kAskIsol[] = "Kupfer Isolationsabstand (%smm) ? ";
constexpr char kAskMin[] = "Min. Strukturgroesse (%smm) ? ";
constexpr char kAskHtWidth[] = "Waermefallen Leiterbreite (%smm) ? ";
constexpr char kAskHtIsol[] = "Waermefallen Isolationsabstand (%smm) ? ";
constexpr char kAskHatchDist[] = "Schraffurabstand (%smm) ? ";
constexpr char kAskHatchWidth[] = "Schraffurbreite (%smm) ? ";
constexpr char kAskHatchAngle[] = "Schraffurwinkel (Deg./(R)ad.) ? ";
constexpr char kWarnUndel[] = "WARNUNG: Flaechen evtl. nicht automatisch loeschbar!";
constexpr char kWarnUndelN[] = "WARNUNG: %d Fuellbereiche evtl. nicht automatisch loeschbar!";
constexpr char kNoteDrc[] = "Fuellisolationsabstand durch groesseren DRC-Abstand ersetzt!";
constexpr char kNoteNet[] = "Fuellisolationsabstand durch groesseren Netzabstand ersetzt!";
constexpr char kWarnShorts[] = "WARNUNG: Kurzschluesse wieder entfernt (z.B. Lage %d)!";
constexpr char kConnProgress[] = "Connectivity ...";

// Menus.
constexpr int kLongMenu = 146, kShortMenu = 147;
constexpr int kLongDone = 24, kShortDone = 14;
constexpr int kThermalPopup = 145, kIslandPopup = 148, kCutPopup = 149, kHatchPopup = 150;
constexpr int kAcutePopup = 170, kInnerPopup = 176;

// Settings numbers.
enum {
  I_HEAT = 24,
  I_CUT = 25,
  I_ISLAND = 26,
  I_INNER = 27,
  I_ACUTE = 29,
  I_HATCH = 30,
  D_ISOL = 3,
  D_MIN = 4,
  D_HTWIDTH = 5,
  D_HTISOL = 6,
  D_HDIST = 7,
  D_HWIDTH = 8,
  D_HANGLE = 9,
};

constexpr double kMinHtWidth = 0.01;  // thermal widths at or below are refused (units)
constexpr int kMaxPrio = 5;
constexpr double kQuarter = 1.5707963267948966;  // 90 degrees in radians

// ---- Small helpers -------------------------------------------------------------------------

LdmPoly *polyof(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  return e && e->TYP == LDM_ITEM_POLY ? static_cast<LdmPoly *>(e->data) : nullptr;
}
bool isfillarea(const LdmNode *n) {
  const LdmPoly *p = polyof(n);
  return p && p->TYP == LDM_POLY_FILL;
}
int ruleint(const LdmNode *n, const char *pred, int min, int max) {
  return n->RULEOBJID < 0 ? min - 1 : ldm_ruleint(LDM_ROBJ_ITEM, n->RULEOBJID, pred, min, max);
}

// The area's fill priority: "fill_prio" limited to 0..5, 0 when unset.
int fillprio(const LdmNode *n) {
  const int v = ruleint(n, "fill_prio", 0, 1 << 30);
  return v < 0 ? 0 : v > kMaxPrio ? kMaxPrio : v;
}

bool layoutorpart() {
  const int c = led_st().elemclass;
  return c == DDB_CLASS_LAYOUTPLAN || c == DDB_CLASS_LAYOUTPART;
}

// The highest signal layer of the layer model (top layer T, or L - 1 with inner layers).
int highestsignal() {
  const LdmState &s = ldm_elem.state;
  return s.T > s.L - 1 ? s.T : s.L - 1;
}

// The layers an area on `layer` is filled on, in filling order.
std::vector<int> filllayers(int layer) {
  std::vector<int> out;
  if (layer == LDM_LAYER_ALL) {
    for (int l = highestsignal(); l >= 0; --l) out.push_back(l);
  } else if (layer == LDM_LAYER_INNER) {
    for (int l = ldm_elem.state.B + 1; l < ldm_elem.state.L; ++l) out.push_back(l);
  } else {
    out.push_back(layer);
  }
  return out;
}

// Whether an area on `layer` lies on the chosen layer (the top layer code counts as the top
// layer on either side).
bool onlayer(int layer, int chosen) {
  const int top = ldm_elem.state.T;
  return layer == chosen || (layer == LDM_LAYER_TOP && chosen == top) ||
         (chosen == LDM_LAYER_TOP && layer == top);
}

// Whether the point lies in the area (signed distance to the outline at most 0).
bool contains(const LdmPoly *p, double x, double y) {
  GeoWork w;
  if (geo_preppoly(&w, p->P, p->PN) != 0) return false;
  const bool in = geo_pointpolydist(&w, x, y) <= 0;
  geo_freeedges(&w);
  return in;
}

// Notes the modified flag and opens the command's undo step (the pending name of a step taken
// before in the same dispatch is filed first).
void openstep() {
  led_st().modifiedsaved = ldm_getmodified();
  led_storependingname(ldm_tab.newlevel);
  led_undocommit();
}

int aftercmd() { return led_shellops().aftercmd ? led_shellops().aftercmd() : 0; }

// A polygon record copied from p (null on lack of memory).
LdmPoly *duppoly(const LdmPoly *p) {
  return static_cast<LdmPoly *>(ldm_duprec(p, p->PN, sizeof(LdmPoly), sizeof(LdmPoint)));
}

// The placed item of entry e after `after` (a live node) in the live list, drawn. Null on lack
// of memory (entry released).
LdmNode *placeentry(int e, LdmNode *after) {
  LdmNode *n = ldm_newnode(after, e);
  if (!n) {
    ldm_dropentry(e);
    return nullptr;
  }
  led_drawnode(n, 2);
  return n;
}

// ---- Menus ---------------------------------------------------------------------------------

// Popup `menu` with *value preselected, shown again after a bound program ran; an answer in
// 0..count-1 is stored. 1 stored, 0 left.
int askchoice(int menu, int count, int *value) {
  int e = LED_MENU_AGAIN;
  while (e == LED_MENU_AGAIN) e = led_menuinput(menu, *value, 1);
  if (e < 0 || e >= count) return 0;
  *value = e;
  return 1;
}

// The thermal mode with its width and isolation questions (bits 2-3 of the setting kept).
void askthermal() {
  int mode = lyt_ipar(I_HEAT) & 3;
  if (!askchoice(kThermalPopup, 4, &mode)) return;
  lyt_ipar(I_HEAT) = (lyt_ipar(I_HEAT) & ~3) | mode;
  if (mode == 0) return;
  double w = lyt_dpar(D_HTWIDTH);
  if (led_askdist(&w, kAskHtWidth, LED_ASK_STR) == 0) {
    if (w > kMinHtWidth)
      lyt_dpar(D_HTWIDTH) = w;
    else
      vis_errnumval();
  }
  led_askdist(&lyt_dpar(D_HTISOL), kAskHtIsol, LED_ASK_STR);
}

// The fill (k 0..3), removal (4..7) and hatch (8..11) commands of both menus, in selection
// order single, all, around a point, on a layer.
void runcmd(int k) {
  if (k < 4)
    led_fillcmd(k);
  else if (k < 8)
    led_removefill(k - 4);
  else
    led_hatchcmd(k - 8);
}

void longentry(int e) {
  switch (e) {
    case 0: led_newfillarea(); break;
    case 1: led_askdist(&lyt_dpar(D_ISOL), kAskIsol, LED_ASK_STR); break;
    case 2: led_askdist(&lyt_dpar(D_MIN), kAskMin, LED_ASK_STR); break;
    case 3: askchoice(kCutPopup, 4, &lyt_ipar(I_CUT)); break;
    case 4: askchoice(kIslandPopup, 3, &lyt_ipar(I_ISLAND)); break;
    case 5: askthermal(); break;
    case 14: led_askdist(&lyt_dpar(D_HDIST), kAskHatchDist, LED_ASK_STR); break;
    case 15: led_askdist(&lyt_dpar(D_HWIDTH), kAskHatchWidth, LED_ASK_STR); break;
    case 16: askchoice(kHatchPopup, 4, &lyt_ipar(I_HATCH)); break;
    case 17: led_askangle(&lyt_dpar(D_HANGLE), kAskHatchAngle); break;
    case 22: askchoice(kAcutePopup, 2, &lyt_ipar(I_ACUTE)); break;
    case 23: askchoice(kInnerPopup, 4, &lyt_ipar(I_INNER)); break;
    default:
      if (e >= 6 && e <= 13) runcmd(e - 6);
      if (e >= 18 && e <= 21) runcmd(e - 10);
      break;
  }
}

void shortentry(int e) {
  if (e == 0) {
    led_newfillarea();
  } else if (e == 13) {
    led_filldialog();
  } else {
    runcmd(e - 1);
    // The entry's text slot is a format without conversions: "%%" stands for "%".
    char key[16], text[LED_UNDONAME_MAX + 1];
    std::snprintf(key, sizeof key, "MN147E%d", e);
    const char *f = lyt_menutext(key);
    size_t n = 0;
    for (; f && *f && n + 1 < sizeof text; ++f) {
      if (f[0] == '%' && f[1] == '%') ++f;
      text[n++] = *f;
    }
    text[n] = 0;
    led_setundoname(text);
  }
}

// ---- Fill command --------------------------------------------------------------------------

// The selection of one fill command.
struct FillSel {
  int type = 0;   // 0..3 single, all, around a point, on a layer
  int hatch = 0;  // hatch form
  LdmNode *single = nullptr;
  double x = 0, y = 0;  // around a point
  int layer = 0;        // on a layer
};

// The selection step; 0 with sel filled, -1 cancelled.
int selectareas(int type, FillSel *sel) {
  sel->type = type & 3;
  sel->hatch = type >= 4;
  switch (type) {
    case 0:
      vis_prompt(kPickFill);
      return led_pickfillarea(&sel->single, 1) == 0 && sel->single ? 0 : -1;
    case 4: return led_pickfillarea(&sel->single, 0) == 0 && sel->single ? 0 : -1;
    case 2:
    case 6:
      vis_prompt(kPickPoint);
      if (led_waitpoint(0, 0) != LED_IN_POINT) return -1;
      sel->x = vis_pointer.x, sel->y = vis_pointer.y;
      return 0;
    case 3:
    case 7:
      sel->layer = led_st().picklayer;
      if (led_asklayerdoc(&sel->layer) != 0) return -1;
      led_showlayer(sel->layer, 2, 1);
      return 0;
    default: return 0;
  }
}

// Whether the area takes part in the selection (besides its priority).
bool selected(const LdmNode *n, const FillSel &sel) {
  const LdmPoly *p = polyof(n);
  switch (sel.type) {
    case 2: return led_laycolor(p->LAYER) != 0 && contains(p, sel.x, sel.y);
    case 3: return onlayer(p->LAYER, sel.layer);
    default: return true;
  }
}

// A copy of the area with another net takes the area's place: the new entry keeps the entry's
// reference, the new item the old item's attributes; the old item is deleted. Null on lack of
// memory.
LdmNode *renet(LdmNode *old, int net) {
  LdmPoly *rec = duppoly(polyof(old));
  if (!rec) return nullptr;
  rec->TREE = net;
  const int e = ldm_newentry(rec, LDM_ITEM_POLY);
  if (e < 0) {
    utl_free(rec);
    return nullptr;
  }
  const int ref = ldm_entry(old->POOL)->REF;
  if (ref >= 0 && ldm_entry(ref)) {
    ldm_entry(e)->REF = ref;
    ldm_entry(ref)->REFCNT++;
  }
  LdmNode *n = ldm_newnode(old, e);
  if (!n) {
    ldm_dropentry(e);
    return nullptr;
  }
  if (led_copynodeattr(n, old) == -2) return nullptr;
  led_erasenode(old);
  ldm_delnode(old);
  led_drawnode(n, 2);
  return n;
}

// The net whose pin "fill_part"/"fill_pin" name, -1 when they name none.
int pinnet(const LdmNode *n) {
  if (n->RULEOBJID < 0) return -1;
  const char *part = ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "fill_part");
  if (!part) return -1;
  const int k = ldm_findpart(part);
  const char *pin = ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "fill_pin");
  if (k < 0 || !pin) return -1;
  const int i = ldm_findpartpin(k, pin);
  return i < 0 ? -1 : ldm_net.parts[k].pins[i].TREE;
}

// Outcome of one area.
enum { AREA_OK = 0, AREA_STOP = 1 };

// Fills one area of a pass: its old fill removed, its net, hatch entry, target layers, kind and
// distance mode, a driver run per layer, the hatch area placed, "fill_done" set. AREA_STOP after
// a failure (reported) or an abort (the command undone).
int fillarea(LdmNode *node, const FillSel &sel) {
  if (!selected(node, sel)) return AREA_OK;
  int hatch = sel.hatch;
  const LdmPoly *p = polyof(node);
  if (p->SUBTYP & 2)
    hatch = 1;
  else if (p->SUBTYP & 1)
    hatch = 0;
  // An old fill goes first.
  if (ruleint(node, "fill_done", 0, 1) == 1) {
    if (led_unfillarea(node, p->LAYER, 0, 0, 0, 0) != 0) return vis_errnomem(), AREA_STOP;
    if (aftercmd() != 0) return AREA_STOP;
  }
  // The net: the area's own, or that of the pin its rules name.
  int net = polyof(node)->TREE;
  const int pn = pinnet(node);
  if (pn >= 0 && pn != net) {
    node = renet(node, pn);
    if (!node) return vis_errnomem(), AREA_STOP;
    net = pn;
  }
  p = polyof(node);
  // The hatch entry that collects the hatch lines.
  int hatchentry = -1;
  if (hatch) {
    LdmPoly *rec = duppoly(p);
    if (rec) rec->TYP = LDM_POLY_HATCH, rec->SUBTYP = 0;
    hatchentry = rec ? ldm_newentry(rec, LDM_ITEM_POLY) : -1;
    if (hatchentry < 0) {
      utl_free(rec);
      return vis_errnomem(), AREA_STOP;
    }
  }
  const int dstrule = ruleint(node, "fill_dstlay", -6, 2624);
  const int kindrule = ruleint(node, "fill_dsttyp", 1, 9);
  const int distrule = ruleint(node, "fill_distmode", 0, 1);
  for (int layer : filllayers(p->LAYER)) {
    const int dst = dstrule >= -6 ? dstrule : layer;
    const bool doc = dst >= LDM_LAYER_DOC;
    const int kind = kindrule >= 1 ? kindrule
                     : doc         ? LDM_POLY_DOCAREA
                     : net >= 0    ? LDM_POLY_POWER
                                   : LDM_POLY_COPPER;
    const int distmode = distrule >= 0 ? distrule : doc ? 1 : 0;
    const int r = led_filldriverhook(node, p->P, p->PN, layer, dst, kind, net, distmode, hatchentry,
                                     hatch, node->RULEOBJID);
    if (r != 0 || led_fillrun().abort) {
      if (hatchentry >= 0) ldm_dropentry(hatchentry);
      if (r != 0) {
        vis_errnomem();
      } else {
        led_undo();
        led_redraw();
      }
      return AREA_STOP;
    }
  }
  if (hatchentry >= 0) {
    if (ldm_entry(hatchentry)->REF >= 0) {
      if (!placeentry(hatchentry, ldm_entrynode(hatchentry))) return vis_errnomem(), AREA_STOP;
    } else {
      ldm_dropentry(hatchentry);
    }
  }
  if (led_filldoneset(node, 1) != 0) return vis_errnomem(), AREA_STOP;
  return AREA_OK;
}

// The fill areas of a pass, from the end of the item list backwards.
std::vector<LdmNode *> passareas(int prio) {
  std::vector<LdmNode *> out;
  for (LdmNode *n = ldm_tab.livetail; n; n = n->prev)
    if (isfillarea(n) && (prio < 0 || fillprio(n) == prio)) out.push_back(n);
  return out;
}

// ---- Islands -------------------------------------------------------------------------------

// The trees of the node's connection points.
const int *points(const LdmNode *n) { return n->LEVN == 1 ? &n->levinline : n->levlist; }
int treenet(int t) { return t >= 0 && t < ldm_net.ntrees ? ldm_net.treemap[t] : -2; }

// A trace or power area is kept when all its points lie in one tree that carries a net.
// *shortlayer becomes its layer when it lies in no tree or in a tree of several nets.
bool keepitem(const LdmNode *n, int layer, int *shortlayer) {
  if (n->LEVN <= 0) {
    *shortlayer = layer;
    return false;
  }
  const int *t = points(n);
  bool keep = true;
  for (int k = 0; k < n->LEVN; ++k) {
    if (treenet(t[k]) == -1) *shortlayer = layer;
    if (t[k] != t[0] || treenet(t[k]) < 0) keep = false;
  }
  return keep;
}

// Rebuilds a hatch area with only the lines (one per connection point, in chain order) whose
// tree carries a net. 0, -1 lack of memory.
int rebuildhatch(LdmNode *n, int mode) {
  const LdmEntry *e = ldm_entry(n->POOL);
  std::vector<int> lines;
  for (int l = e->REF; l >= 0 && ldm_entry(l); l = ldm_entry(l)->NXT) lines.push_back(l);
  if (n->LEVN <= 0 || static_cast<int>(lines.size()) != n->LEVN) return 0;
  const int *t = points(n);
  std::vector<int> keep;
  for (int k = 0; k < n->LEVN; ++k)
    if (treenet(t[k]) >= 0) keep.push_back(lines[k]);
  if (keep.size() == lines.size()) return 0;
  if (mode == 2) {
    n->flags |= LDM_NODE_GROUP;
    return 0;
  }
  LdmPoly *rec = duppoly(static_cast<const LdmPoly *>(e->data));
  const int copy = rec ? ldm_newentry(rec, LDM_ITEM_POLY) : -1;
  if (copy < 0) return utl_free(rec), -1;
  int *link = &ldm_entry(copy)->REF;
  for (int l : keep) {
    const LdmEntry *src = ldm_entry(l);
    void *data = nullptr;
    if (src->TYP == LDM_ITEM_LINE) {
      const auto *r = static_cast<const LdmLine *>(src->data);
      data = ldm_duprec(r, r->PN, sizeof(LdmLine), sizeof(LdmPoint));
    } else if (src->TYP == LDM_ITEM_POLY) {
      data = duppoly(static_cast<const LdmPoly *>(src->data));
    }
    const int c = data ? ldm_newentry(data, src->TYP) : -1;
    if (c < 0) {
      utl_free(data);
      ldm_dropentry(copy);
      return -1;
    }
    *link = c;
    link = &ldm_entry(c)->NXT;
  }
  led_erasenode(n);
  if (keep.empty()) {
    ldm_dropentry(copy);
  } else if (!placeentry(copy, n)) {
    return -1;
  }
  ldm_delnode(n);
  return 0;
}

// Examines every item the command created (island mode 1 deletes, 2 selects the unconnected
// ones). *shortlayer: the layer of the last item in no tree or in a short, else unchanged.
int islands(int mode, int *shortlayer) {
  std::vector<LdmNode *> created;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (!ldm_itemaliveprev(n)) created.push_back(n);
  for (LdmNode *n : created) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data) continue;
    int layer;
    if (e->TYP == LDM_ITEM_LINE) {
      layer = static_cast<const LdmLine *>(e->data)->LAYER;
    } else if (e->TYP == LDM_ITEM_POLY) {
      const auto *p = static_cast<const LdmPoly *>(e->data);
      if (p->TYP == LDM_POLY_HATCH && p->TREE >= 0) {
        if (rebuildhatch(n, mode) != 0) return -1;
        continue;
      }
      if (p->TYP != LDM_POLY_POWER) continue;
      layer = p->LAYER;
    } else {
      continue;
    }
    if (keepitem(n, layer, shortlayer)) continue;
    if (mode == 2) {
      n->flags |= LDM_NODE_GROUP;
    } else {
      led_erasenode(n);
      ldm_delitem(n);
    }
  }
  return 0;
}

// The warnings of the command's counters.
void warnings(int shortlayer) {
  const LedFillTotals &t = led_filltotals();
  if (t.undeletable == 1) vis_msgbox(VIS_BOX_ERROR, kWarnUndel, nullptr);
  if (t.undeletable > 1) vis_msgboxf(VIS_BOX_ERROR, kWarnUndelN, nullptr, t.undeletable);
  if (t.note == 1) vis_msgbox(VIS_BOX_ERROR, kNoteDrc, nullptr);
  if (t.note > 1) vis_msgbox(VIS_BOX_ERROR, kNoteNet, nullptr);
  if (shortlayer >= 0) vis_msgboxf(VIS_BOX_ERROR, kWarnShorts, nullptr, shortlayer + 1);
}

// The priority passes over the selected areas. 0 done, 1 stopped.
int passes(const FillSel &sel) {
  if (sel.type == 0) return fillarea(sel.single, sel);
  for (int prio = kMaxPrio; prio >= 0; --prio)
    for (LdmNode *n : passareas(prio))
      if (ldm_itemalive(n) && fillarea(n, sel) != AREA_OK) return 1;
  return 0;
}

// The hatch command's single form on a picked copper, power or fill area.
int hatcharea(LdmNode *node) {
  const LdmPoly *p = polyof(node);
  if (!p) return 0;
  if (p->TYP != LDM_POLY_FILL && p->TYP != LDM_POLY_COPPER && p->TYP != LDM_POLY_POWER) return 0;
  if (p->TYP != LDM_POLY_FILL && (node->flags & LDM_NODE_GLUED)) return led_msgfixed(), 0;
  openstep();
  LdmPoly *rec = duppoly(p);
  if (rec) rec->TYP = LDM_POLY_HATCH, rec->SUBTYP = 0;
  const int e = rec ? ldm_newentry(rec, LDM_ITEM_POLY) : -1;
  if (e < 0) return utl_free(rec), vis_errnomem(), -1;
  const std::vector<std::vector<GeoPoint>> polys{std::vector<GeoPoint>(p->P, p->P + p->PN)};
  const double ox = ldm_elem.state.MNX, oy = ldm_elem.state.MNY;
  const double angle = lyt_dpar(D_HANGLE), dist = lyt_dpar(D_HDIST), width = lyt_dpar(D_HWIDTH);
  const bool grid = lyt_ipar(I_HATCH) & 1;
  for (int layer : filllayers(p->LAYER)) {
    if (led_hatchpolys(e, polys, ox, oy, angle, dist, width, layer, 0, 1) != 0 ||
        (grid &&
         led_hatchpolys(e, polys, ox, oy, angle + kQuarter, dist, width, layer, 0, 1) != 0)) {
      ldm_dropentry(e);
      return vis_errnomem(), -1;
    }
  }
  led_erasenode(node);
  if (!placeentry(e, node)) return vis_errnomem(), -1;
  ldm_delnode(node);
  led_drawgrids();
  return 0;
}

int run(int id, int, int) { return led_fillmenu(id == 5007 ? 1 : 0); }

}  // namespace

// ---- Commands ----------------------------------------------------------------------------

int led_fillmenu(int shortmenu) {
  const int menu = shortmenu ? kShortMenu : kLongMenu;
  const int done = shortmenu ? kShortDone : kLongDone;
  for (;;) {
    int e = LED_MENU_AGAIN;
    while (e == LED_MENU_AGAIN) e = led_menuinput(menu, -1, 1);
    if (e < 0 || e >= done) break;
    if (shortmenu) {
      shortentry(e);
      vis_progressterm();
    } else {
      longentry(e);
    }
    // A program drives the menu while interactions are queued.
    if (vis_iactcount() == 0) break;
    if (!vis_outofmem && aftercmd() != 0) break;
    if (shortmenu && vis_input.menucmd >= 0 && vis_input.treepick) break;
  }
  vis_clriactqueue();
  return 0;
}

int led_fillcmd(int type) {
  if (!layoutorpart()) return led_msgbadlevel();
  FillSel sel;
  if (selectareas(type, &sel) != 0) return 0;
  openstep();
  led_filltotals() = LedFillTotals{};
  led_fillrun().abort = 0;
  if (passes(sel) != 0) {
    vis_progressterm();
    ldm_freeunused();
    return 0;
  }
  vis_progressrep(kConnProgress, 2, 0, 40);
  if (aftercmd() != 0) return -1;
  int shortlayer = -1;
  const int mode = lyt_ipar(I_ISLAND);
  if ((mode == 1 || mode == 2) && led_st().elemclass == DDB_CLASS_LAYOUTPLAN) {
    if (islands(mode, &shortlayer) != 0) return vis_errnomem(), -1;
  }
  ldm_freeunused();
  vis_progressterm();
  led_redraw();
  warnings(shortlayer);
  return 0;
}

int led_removefill(int type) {
  if (!layoutorpart()) return led_msgbadlevel();
  LdmNode *start = ldm_tab.livehead;
  double x = 0, y = 0;
  int layer = 0;
  switch (type) {
    case 0:
      vis_prompt(kPickRemove);
      if (led_pickfillarea(&start, 1) != 0 || !start) return 0;
      layer = polyof(start)->LAYER;
      break;
    case 2:
      vis_prompt(kPickPoint);
      if (led_waitpoint(0, 0) != LED_IN_POINT) return 0;
      x = vis_pointer.x, y = vis_pointer.y;
      break;
    case 3:
      layer = led_st().picklayer;
      if (led_asklayerdoc(&layer) != 0) return 0;
      led_showlayer(layer, 2, 1);
      break;
    default: break;
  }
  if (!start) return 0;
  openstep();
  if (led_unfillarea(start, layer, x, y, type, 1) != 0) return vis_errnomem(), -1;
  led_drawgrids();
  return 0;
}

int led_hatchcmd(int type) {
  if (!layoutorpart()) return led_msgbadlevel();
  if (type == 0) {
    vis_prompt(kPickHatch);
    LdmNode *node = nullptr;
    if (led_pickarea(&node) == 0 && node) return hatcharea(node);
  }
  if (vis_outofmem) return 0;
  // The fill command in its hatch form, with the minimum structure size at half the hatch
  // width meanwhile.
  const double saved = lyt_dpar(D_MIN);
  lyt_dpar(D_MIN) = lyt_dpar(D_HWIDTH) / 2;
  const int r = led_fillcmd(type + 4);
  lyt_dpar(D_MIN) = saved;
  return r;
}

void lyt_fillcmdwire() {
  lyt_sethandler(506, run);
  lyt_sethandler(5007, run);
}
