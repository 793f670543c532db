// The layout editor's User Language functions that pick, ask, read input and group state,
// select groups, highlight nets and generate test points.
//
// Element kind codes of the pick and group functions: 1 polygon, 2 trace, 3 part, 4 via, 5 text,
// 6 drill hole. Index arguments of type L_FIGURE are macro-table entry indexes of placed items
// (uli_figurenode answers the live node of one).
#include <cmath>
#include <cstdio>
#include <string>

#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "led_draw.h"
#include "led_hooks.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_pick.h"
#include "led_select.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_groupxf.h"
#include "lyt_testpts.h"
#include "lyt_ulfn.h"
#include "ull.h"
#include "vis_iact.h"
#include "vis_pointer.h"
#include "vis_popup.h"
#include "vis_prompt.h"

namespace {

// Lengths going out to a program are multiplied by this factor. Angles, the scale, layers and
// counts go out as they are, and lengths coming in pass through uli_tounits.
constexpr double M = ULI_TOMETRES;

// 0 is left free: kindof answers it for an item of no such kind, and h_groupselect skips those
// items.
enum { K_POLY = 1, K_TRACE = 2, K_PART = 3, K_VIA = 4, K_TEXT = 5, K_DRILL = 6 };

// Kind bits of lyt_pickanyelem.
enum {
  // The first six are 1 shifted by the kind code, so a via (4) is 0x10. The two corner bits are
  // the polygon and trace bits shifted by 7 more: 0x02 gives 0x100, 0x04 gives 0x200.
  PB_POLY = 0x02,
  PB_TRACE = 0x04,
  PB_PART = 0x08,
  PB_VIA = 0x10,
  PB_TEXT = 0x20,
  PB_DRILL = 0x40,
  PB_POLYCORNER = 0x100,
  PB_TRACECORNER = 0x200,
};

// Answers null for a null node, a missing entry and an entry without data alike, so callers test
// the one pointer and may then cast data according to TYP.
const LdmEntry *entryof(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  return e && e->data ? e : nullptr;
}

// The kind code of a placed item, 0 for other items.
int kindof(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  switch (e ? e->TYP : -1) {
    case LDM_ITEM_POLY: return K_POLY;
    case LDM_ITEM_LINE: return K_TRACE;
    case LDM_ITEM_NREF: return K_PART;
    case LDM_ITEM_UREF: return K_VIA;
    case LDM_ITEM_TEXT: return K_TEXT;
    case LDM_ITEM_DRILL: return K_DRILL;
    default: return 0;
  }
}

// The loaded element's bit in the class masks: class 100 gives bit 0, class 102 bit 2. The mask
// keeps the shift count within 0..31 for other class numbers too.
int elembit() { return 1 << ((ldm_elem.cls - 100) & 31); }

// ---- Picking --------------------------------------------------------------------------------

int h_setpickelem(UliProgram *p, UliCell *res) {
  int idx = 0;
  if (!uli_argint(p, 1, &idx)) return uli_resint(res, -1);
  LdmNode *n = uli_figurenode(idx);
  if (!n) return uli_resint(res, -1);
  // The preset stays in the editor state after this call. h_pickanyelem clears it when its own
  // pick succeeds.
  led_st().pickpreset = n;
  return uli_resint(res, 0);
}

// Lets the user pick one element of the given kind. The variable of argument 1 receives its
// macro-table index, or -1 for a failed pick and for an unknown kind, so no old index survives
// there.
int h_pickelem(UliProgram *p, UliCell *res) {
  int kind = 0;
  if (!uli_argint(p, 2, &kind) || !uli_param(p, 1)) return uli_resint(res, -1);
  // 7 is not a kind. An unknown kind asks nothing and leaves the text screen alone.
  const bool known = (kind >= 1 && kind <= 6) || (kind >= 8 && kind <= 10);
  LdmNode *n = nullptr;
  int r = -1;
  if (known) {
    led_closetextscreen();
    switch (kind) {
      case 1: r = led_pickpoly(&n, 0, -1); break;
      case 2: r = led_picktrace(&n, 0, -1); break;
      case 3: r = led_pickpart(&n, 1, -1); break;
      case 4: r = led_pickpart(&n, 0, -1); break;
      case 5: r = led_picktext(&n, -1); break;
      case 6: r = led_pickdrill(&n, -1); break;
      // The alternate filter: group members only.
      case 8: r = led_pickpoly(&n, 0, 0); break;
      case 9: r = led_picktrace(&n, 0, 0); break;
      // Only kind 10 gets here, because the test of known has kept the others out.
      default: r = led_pickfillarea(&n, 1); break;
    }
  }
  const bool ok = r >= 0 && n;
  uli_refint(p, 1, ok ? n->POOL : -1);
  return uli_resint(res, ok ? 0 : -1);
}

// The pick of lyt_pickanyelem over traces, polygons and their corners in pick modes 0 and 2:
// the ranked best hit in slot 0 of the candidate list.
struct Ranked {
  // The other fields count only once this is set. One Ranked serves all passes of a call, and pick
  // mode 1 fills it without consulting it.
  bool any = false;
  bool onpref = false;
  bool fill = false;
  double dist = 0;
};

// Files a hit: pick mode 1 a new candidate, else the ranking into slot 0. false on lack of
// memory.
// Drill holes (ranked false) have no layer: the nearer wins in pick modes 0 and 2.
bool filehit(Ranked &best, LdmNode *n, int index, double d, int layer, bool fill,
             bool ranked = true) {
  const LedState &s = led_st();
  LedPickList &l = led_picklist();
  // An unranked hit is never on the preferred layer, whatever layer value comes with it.
  const bool onpref = ranked && layer == s.picklayer;
  LedPickCand *c;
  if (s.pickmode == 1) {
    const int i = led_collectpicks();
    if (i < 0) return false;
    c = l.cand[i];
  } else {
    // Pick mode 2 drops a hit off the preferred layer. The answer is still true, because false is
    // reserved for lack of memory.
    if (s.pickmode == 2 && ranked && !onpref) return true;
    // Pick mode 0: a hit on the preferred layer beats one that is not; between equally placed
    // hits the nearer wins, on equal distance the later one unless the current is a fill area.
    if (best.any) {
      // With an off-layer hit held at distance 0.5, a preferred-layer hit at 2.0 replaces it. An
      // off-layer hit at 0.1 then loses to that one, since distance decides only between hits of
      // equal layer standing.
      const bool take =
          onpref != best.onpref ? onpref : d < best.dist || (d == best.dist && !best.fill);
      if (!take) return true;
    }
    // Makes slot 0 if the list is still empty. Later hits overwrite this slot, so the list does
    // not grow in pick modes 0 and 2.
    if (l.count < 1 && led_collectpicks() < 0) return false;
    c = l.cand[0];
    *c = LedPickCand{};
    c->x = vis_pointer.x, c->y = vis_pointer.y;
  }
  c->node = n, c->index = index, c->dist = d, c->layer = layer;
  best.any = true, best.onpref = onpref, best.fill = fill, best.dist = d;
  return true;
}

// The candidate count does not show a hit, because h_pickanyelem makes an empty slot 0 before the
// passes in pick modes 0 and 2. Only a candidate with a node is one.
bool anyhit() {
  const LedPickList &l = led_picklist();
  for (int i = 0; i < l.count; i++)
    if (l.cand[i]->node) return true;
  return false;
}

// Traces and polygons (and their corners) at (x, y): false on lack of memory.
bool scanlines(Ranked &best, double x, double y, bool traces, bool corners) {
  const LedState &s = led_st();
  // One walk tests either traces or polygons, and either segments or corners, as the two flags
  // say. Each hit goes to filehit, which does the ranking.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = entryof(n);
    if (!e) continue;
    double d = 0;
    int i = -1, layer = 0;
    bool fill = false;
    if (traces) {
      if (e->TYP != LDM_ITEM_LINE || !(s.pathclassmask & elembit())) continue;
      const auto *l = static_cast<const LdmLine *>(e->data);
      // An item on a layer of colour 0 cannot be picked. The polygon and drill tests keep the same
      // rule.
      if (led_laycolor(l->LAYER) == 0) continue;
      i = corners ? led_nearestcorner(l->P, l->PN, x, y, l->WIDTH / 2, &d)
                  : led_nearestseg(l->P, l->PN, 0, x, y, l->WIDTH / 2, 0, &d);
      layer = l->LAYER;
    } else {
      if (e->TYP != LDM_ITEM_POLY) continue;
      const auto *p = static_cast<const LdmPoly *>(e->data);
      const int t = p->TYP;
      // The range test must come first: kinds 1..9 index the masks 0..8, and another kind would
      // read outside them.
      if (t < 1 || t > 9 || !(s.polyclassmask[t - 1] & elembit())) continue;
      if (led_laycolor(p->LAYER) == 0) continue;
      // Only these two kinds pass half their width as tolerance, as traces do. The other polygons
      // pass 0.
      const double tol = t == LDM_POLY_DOCLINE || t == LDM_POLY_SPLITPOWER ? p->WIDTH / 2 : 0;
      i = corners ? led_nearestcorner(p->P, p->PN, x, y, tol, &d)
                  : led_nearestseg(p->P, p->PN, t != LDM_POLY_DOCLINE, x, y, tol, 0, &d);
      layer = p->LAYER;
      fill = t == LDM_POLY_FILL;
    }
    if (i >= 0 && !filehit(best, n, i, d, layer, fill)) return false;
  }
  return true;
}

bool scandrills(Ranked &best, double x, double y) {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = entryof(n);
    if (!e || e->TYP != LDM_ITEM_DRILL) continue;
    const auto *d = static_cast<const LdmDrill *>(e->data);
    // The drill class selects the colour entry: class 0 asks for -12, class 3 for -15. The mask
    // keeps the entry within -12..-43.
    if (led_laycolor(-12 - (d->CLASS & 31)) == 0 || !led_drillhit(d, x, y)) continue;
    // Ranked by the distance to the hole's centre. Being unranked by layer, a hole is also
    // accepted in pick mode 2.
    if (!filehit(best, n, -1, std::hypot(x - d->X, y - d->Y), LDM_LAYER_NONE, false, false))
      return false;
  }
  return true;
}

// led_picknearest of a kind at (x, y) into the candidate list (kept in pick mode 1, else fresh
// with one slot). false on lack of memory.
bool corepick(int kind, double x, double y) {
  // A true answer does not mean that something was found; the caller learns that from anyhit.
  // Starting a fresh list loses nothing in pick modes 0 and 2, because a pass runs there only
  // while there is no hit.
  const int mode = led_st().pickmode == 1 ? 3 : 2;
  return led_picknearest(x, y, -1, kind, mode, -1, led_picktol(), nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) >= 0;
}

// Waits for a point, runs the passes for the requested kinds at that point, and lets
// led_choosepick settle the element from the candidate list.
int h_pickanyelem(UliProgram *p, UliCell *res) {
  int kinds = 0;
  if (!uli_argint(p, 2, &kinds) || !uli_param(p, 1)) return uli_resint(res, -1);
  // Set ahead, so that each later return of 0 without a new result reports a failed pick to the
  // program.
  uli_resint(res, -1);
  LedState &s = led_st();
  LdmNode *const preset = s.pickpreset;
  led_closetextscreen();
  // Has to be asked before led_waitpoint, which may take the waiting input. The message is cleared
  // after a cancelled wait only if no input was queued.
  const bool queued =
      vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
  if (led_waitpoint(0, 0) != LED_IN_POINT) {
    if (!queued) vis_clrmsg();
    return 0;
  }
  const double x = vis_pointer.x, y = vis_pointer.y;
  const int mode = s.pickmode;
  led_freepicklist();
  // Pick modes 0 and 2 need slot 0 before the passes; pick mode 1 adds a slot for each hit.
  if (mode != 1 && led_collectpicks() < 0) return uli_nomem();
  Ranked best;
  bool ok = true;
  // In pick modes 0 and 2 the first pass with a hit ends the search, so the order of the lines
  // below is the precedence. With kinds 0x06, a trace under the point keeps polygons from being
  // tried. In pick mode 1 every requested pass adds its candidates. A lack of memory stops the
  // rest in either case.
  auto tried = [&](int bit) { return ok && (kinds & bit) && (mode == 1 || !anyhit()); };
  if (tried(PB_PART)) ok = corepick(mode == 1 ? LED_PICK_PART : LED_PICK_PARTONLY, x, y);
  if (tried(PB_TRACE)) ok = scanlines(best, x, y, true, false);
  if (tried(PB_POLY)) ok = scanlines(best, x, y, false, false);
  if (tried(PB_DRILL)) ok = scandrills(best, x, y);
  if (tried(PB_VIA)) ok = corepick(LED_PICK_VIA, x, y);
  if (tried(PB_TEXT)) ok = corepick(LED_PICK_TEXT, x, y);
  if (tried(PB_TRACECORNER)) ok = scanlines(best, x, y, true, true);
  if (tried(PB_POLYCORNER)) ok = scanlines(best, x, y, false, true);
  // Last resort of pick mode 0: attribute texts are tried only when parts were requested together
  // with another kind and nothing was hit. A request for parts alone does not get here.
  if (ok && mode == 0 && !anyhit() && (kinds & PB_PART) && (kinds & ~PB_PART))
    ok = corepick(LED_PICK_ATTRTEXT, x, y);
  // Put back before the memory check, so that a failed search also leaves the preset as it was.
  s.pickpreset = preset;
  if (!ok) return uli_nomem();
  const LedPickList &l = led_picklist();
  int chosen = -1;
  // Without this test the empty slot 0 of pick modes 0 and 2 would be offered for choice.
  if ((mode == 1 && l.count > 0) || anyhit()) chosen = led_choosepick(-1);
  LdmNode *n = chosen >= 0 && chosen < l.count ? l.cand[chosen]->node : nullptr;
  uli_refint(p, 1, n ? n->POOL : -1);
  if (!n) return 0;
  s.pickpreset = nullptr;
  return uli_resint(res, 0);
}

// ---- Asking ---------------------------------------------------------------------------------

int h_asklayer(UliProgram *p, UliCell *res) {
  int query = 0, layer = 0;
  // The variable's present value is read first and handed to the question as its starting layer,
  // so it must hold an integer even if the user is to choose freely.
  if (!uli_argint(p, 2, &query) || !uli_argint(p, 1, &layer)) return uli_resint(res, -1);
  int r;
  switch (query) {
    case 0: r = led_asklayerdoc(&layer); break;
    case 1: r = led_asksiglayer(&layer, nullptr); break;
    case 2: r = led_asklayer(&layer); break;
    case 3: r = led_askdoclayer(&layer, 1); break;
    case 4: r = led_asklayerpow(&layer); break;
    case 5:
      r = led_colorpanelstart();
      if (r == 0) {
        r = led_colorpanel(&layer);
        if (r == 0) vis_poprestore();  // a chosen layer leaves the panel open
      }
      break;
    case 6: r = led_askpowlayer(&layer); break;
    case 7: r = led_asklayerpowdoc(&layer); break;
    default: return uli_resint(res, -1);
  }
  // Any result other than 0 leaves the program's variable untouched.
  if (r == 0) uli_refint(p, 1, layer);
  return uli_resint(res, r);
}

// The old text of a string argument as the default of a name question (at most 40 bytes).
void olddefault(UliProgram *p, int n, char *out, size_t cap) {
  const char *old = "";
  // A missing or unreadable text gives an empty default instead of a refusal. The cut is at
  // LED_SEL_NAMELEN even when the caller's buffer is larger, as in h_asktreeidx.
  if (!uli_argstr(p, n, &old) || !old) old = "";
  std::snprintf(out, cap, "%.*s", LED_SEL_NAMELEN, old);
}

int h_askrefname(UliProgram *p, UliCell *res) {
  int mode = 0, placed = 0;
  if (!uli_argint(p, 3, &mode) || !uli_argint(p, 4, &placed) || !uli_param(p, 1) ||
      !uli_param(p, 2) || mode < 0 || mode > 2 || placed < 0 || placed > 1)
    return uli_resint(res, -1);
  char name[LED_SEL_NAMELEN + 1], notfound[LED_SEL_NAMELEN + 1] = "";
  olddefault(p, 1, name, sizeof name);
  int part = -1;
  const int r = led_askpartname(name, notfound, nullptr, &part, placed, mode, 1);
  // Result 0 returns the chosen name with its part index. Result 1 returns the name that was not
  // found, with index -1. Other results leave both variables alone.
  if (r == 0 || r == 1) {
    if (uli_refstr(p, 1, r == 1 ? notfound : name) == -2) return -1;
    uli_refint(p, 2, r == 0 ? part : -1);
  }
  return uli_resint(res, r);
}

int h_asktreeidx(UliProgram *p, UliCell *res) {
  int mode = 0, net = -1;
  if (!uli_argint(p, 3, &mode) || !uli_argint(p, 2, &net) || !uli_param(p, 1) || mode < 0 ||
      mode > 5)
    return uli_resint(res, -1);
  char name[LED_SEL_FIELDLEN + 1];
  olddefault(p, 1, name, sizeof name);
  // An index outside the net table means no default net: with 10 nets, 0..9 are kept and 10
  // becomes -1.
  if (net < 0 || net >= ldm_net.nnets) net = -1;
  const int r = led_asknet(name, &net, mode);
  if (r >= 0) {
    if (uli_refstr(p, 1, name) == -2) return -1;
    // Only results 0 and 3 carry a net. Other non-negative results still return the name, but with
    // -1 as the net.
    uli_refint(p, 2, r == 0 || r == 3 ? net : -1);
  }
  return uli_resint(res, r);
}

// ---- Input and group state ------------------------------------------------------------------

int h_getinputdata(UliProgram *p, UliCell *res) {
  const LedInputData &d = led_inputdata();
  // Kind -11 stands for no input data; the program's variables then stay unchanged.
  if (d.kind == -11) return uli_resint(res, -1);
  const double lengths[] = {d.x1, d.y1, d.width1};
  // The argument positions are fixed: 1..3 here, the layer at 4, then the second set at 5..8 in
  // the same order. A new value must not shift them, or existing programs would read the wrong
  // variables.
  for (int i = 0; i < 3; i++) uli_refdbl(p, 1 + i, lengths[i] * M);
  uli_refint(p, 4, d.layer1);
  const double second[] = {d.x2, d.y2, d.width2};
  for (int i = 0; i < 3; i++) uli_refdbl(p, 5 + i, second[i] * M);
  uli_refint(p, 8, d.layer2);
  uli_refint(p, 9, d.kind);
  uli_refint(p, 10, d.checklayer);
  for (int i = 0; i < 4; i++) uli_refdbl(p, 11 + i, d.aux[i] * M);
  uli_refint(p, 15, d.arc1);
  for (int i = 0; i < 4; i++) uli_refdbl(p, 16 + i, d.aux2[i] * M);
  uli_refint(p, 20, d.arc2);
  return uli_resint(res, 0);
}

int h_getgroupdata(UliProgram *p, UliCell *res) {
  const LedGroupXf &g = led_groupxf();
  // The values are given out only while a group transformation is running. Otherwise the variables
  // are left alone.
  if (!g.running) return uli_resint(res, -1);
  uli_refdbl(p, 1, g.cx * M);
  uli_refdbl(p, 2, g.cy * M);
  uli_refdbl(p, 3, g.angle);
  uli_refdbl(p, 4, g.scale);
  uli_refint(p, 5, g.mirror);
  uli_refdbl(p, 6, g.qx * M);
  uli_refdbl(p, 7, g.qy * M);
  uli_refint(p, 8, g.quadrant);
  uli_refint(p, 9, g.area);
  return uli_resint(res, 0);
}

// ---- Group selection ------------------------------------------------------------------------

// The layer of an item for the layer criteria: polygons, traces and texts their layer, vias in
// padstack definitions their layer field; LDM_LAYER_NONE for the others.
int layerof(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  if (!e) return LDM_LAYER_NONE;
  switch (e->TYP) {
    case LDM_ITEM_POLY: return static_cast<const LdmPoly *>(e->data)->LAYER;
    case LDM_ITEM_LINE: return static_cast<const LdmLine *>(e->data)->LAYER;
    case LDM_ITEM_TEXT: return static_cast<const LdmText *>(e->data)->LAYER;
    case LDM_ITEM_UREF:
      // In a padstack the via's LAYOFF field is taken as its layer; in other elements a via has
      // none.
      return ldm_elem.cls == DDB_CLASS_LAYOUTPADSTACK ? static_cast<const LdmVia *>(e->data)->LAYOFF
                                                      : LDM_LAYER_NONE;
    default: return LDM_LAYER_NONE;
  }
}

// The fill area's own net, -1 for other items.
int fillnet(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  if (!e || e->TYP != LDM_ITEM_POLY) return -1;
  const auto *p = static_cast<const LdmPoly *>(e->data);
  return p->TYP == LDM_POLY_FILL ? p->TREE : -1;
}
bool isfill(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e && e->TYP == LDM_ITEM_POLY &&
         static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_FILL;
}

// The net tree of an item (fill areas: the area's net).
int treeof(const LdmNode *n) { return isfill(n) ? fillnet(n) : n->TREE; }

// 1 when the item belongs to net number net, 0 not, -1 scan failure.
int onnet(LdmNode *n, int net) {
  // A fill area is judged by its own net number alone, without the scan of led_nodeonnet.
  if (isfill(n)) return fillnet(n) == net;
  const LdmEntry *e = entryof(n);
  // A via without a net of its own may name one by the rule "viafillnet". An empty or unknown name
  // falls through to the ordinary test. The entry is used unchecked, so the node must be a placed
  // item, which h_groupselect ensures.
  if (e->TYP == LDM_ITEM_UREF && static_cast<const LdmVia *>(e->data)->TREE < 0 &&
      n->RULEOBJID >= 0) {
    const char *name = ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "viafillnet");
    const int k = name && name[0] ? ldm_findnet(name) : -1;
    // ldm_findnet answers a table index, while the criterion carries a net number, hence the step
    // through NUMBER.
    if (k >= 0) return ldm_net.nets[k].NUMBER == net;
  }
  return led_nodeonnet(n, net);
}

// Whether the item matches criterion c with value v; -1 on a failed scan.
int matches(LdmNode *n, int c, int v) {
  const int kind = kindof(n);
  switch (c) {
    case 0:
      // Value 0 takes every kind. In layouts and parts a via also counts as a trace, so selecting
      // traces takes the vias along.
      return v == 0 || kind == v ||
             (kind == K_VIA && v == K_TRACE &&
              (ldm_elem.cls == DDB_CLASS_LAYOUTPLAN || ldm_elem.cls == DDB_CLASS_LAYOUTPART));
    case 1: return layerof(n) == v;
    case 2: return ((n->flags & LDM_NODE_FIXED) != 0) == (v != 0);
    case 3: {
      const int vis = led_nodevisible(n);
      return vis < 0 ? -1 : (vis != 0) == (v != 0);
    }
    // Items without a layer answer LDM_LAYER_NONE, so parts and drill holes match here for any
    // real layer v.
    case 4: return layerof(n) != v;
    case 5: return treeof(n) == v;
    case 6: return treeof(n) != v;
    case 7:
    case 8: {
      const int on = onnet(n, v);
      // The failure has to be passed on before the comparison; otherwise -1 would count as being
      // on the net.
      return on < 0 ? -1 : (on != 0) == (c == 7);
    }
    case 9: {
      const LdmEntry *e = entryof(n);
      return kind == K_POLY && static_cast<const LdmPoly *>(e->data)->TYP == v;
    }
    // This is criterion 10, as h_groupselect admits only 0..10.
    default: return ((n->flags & LDM_NODE_GLUED) != 0) == (v != 0);
  }
}

int h_groupselect(UliProgram *p, UliCell *res) {
  int c = 0, v = 0, mode = 0;
  if (!uli_argint(p, 1, &c) || !uli_argint(p, 2, &v) || !uli_argint(p, 3, &mode))
    return uli_resint(res, -1);
  if (c < 0 || c > 10 || mode < 0 || mode > 2 || (c == 0 && (v < 0 || v > 6)) ||
      ((c == 2 || c == 3) && v != 0 && v != 1) || led_ulmaychange() != 0 || led_st().elemclass < 0)
    return uli_resint(res, -1);
  const bool covered = lyt_ulcovered();
  int count = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (kindof(n) == 0) continue;
    const bool member = (n->flags & LDM_NODE_GROUP) != 0;
    // Mode 0 takes members out, mode 1 adds items, mode 2 toggles. If 10 items match and 3 of them
    // are members, the counts are 3, 7 and 10.
    if ((mode == 0 && !member) || (mode == 1 && member)) continue;
    const int m = matches(n, c, v);
    // Items handled before a failed scan keep their new group state.
    if (m < 0) return uli_nomem();
    if (!m) continue;
    count++;
    if (!member) {
      // New members are only flagged here; the redraw after the loop shows them together.
      n->flags |= LDM_NODE_GROUP;
      continue;
    }
    // Erased while the group flag is still set, then drawn again without it, so the order of these
    // three steps matters.
    if (!covered) led_erasenode(n);
    n->flags &= uint8_t(~LDM_NODE_GROUP);
    if (!covered) led_drawnode(n, 2);
  }
  if (mode != 0 && count > 0) {
    led_closetextscreen();
    // Asked afresh instead of using covered, because closing the text screen may have uncovered
    // the work area.
    if (!lyt_ulcovered()) led_redrawflagged(LDM_NODE_GROUP, nullptr);
  } else if (!covered) {
    led_drawgrids();
  }
  return uli_resint(res, count);
}

// ---- Highlight ------------------------------------------------------------------------------

int h_highlnet(UliProgram *p, UliCell *res) {
  int net = 0, mode = 0;
  if (!uli_argint(p, 1, &net) || !uli_argint(p, 2, &mode)) return uli_resint(res, -1);
  uli_resint(res, 0);
  // Values out of range are ignored with result 0; only unreadable arguments answer -1.
  if (net < -1 || mode < 0) return 0;
  LedState &s = led_st();
  // Net -1 sets the general highlight flag whatever the mode is. h_gethighlnet reads the same flag
  // for -1.
  if (net == -1) {
    s.highlfocus = 1;
    led_redraw();
    return 0;
  }
  led_closetextscreen();
  int level = 0, colour = 0;
  const bool had = led_findhighl(net, &level, &colour, 0) >= 0 && level > 0;
  // With negative modes already gone, this is true for every mode but 0, which removes the
  // highlight. A net that already has one is not added again.
  if ((mode & 1) || mode > 1) {
    if (!had && led_addhighl(0, net, 1) != 0) return uli_nomem();
  } else if (had) {
    led_removehighl(net, colour, level);
    led_compacthighl();
  }
  if (!lyt_ulcovered()) led_redraw();
  return 0;
}

int h_gethighlnet(UliProgram *p, UliCell *res) {
  int net = 0;
  // An unreadable or too small net number answers 0, the same as a net that is not highlighted.
  if (!uli_argint(p, 1, &net) || net < -1) return uli_resint(res, 0);
  if (net == -1) return uli_resint(res, led_st().highlfocus ? 1 : 0);
  int level = 0, colour = 0;
  if (led_findhighl(net, &level, &colour, 0) < 0 || level <= 0) return uli_resint(res, 0);
  // Level and colour are written only for a highlighted net, so a program must check the result
  // before using them.
  uli_refint(p, 2, level);
  uli_refint(p, 3, colour);
  return uli_resint(res, 1);
}

// ---- Test points ----------------------------------------------------------------------------

int h_gentestpoints(UliProgram *p, UliCell *res) {
  LytTestPtArgs a;
  double pitch = 0, probe = 0;
  int unused = 0;
  const char *pattern = "", *macro = "", *bottom = "", *side = "", *spare = "";
  const bool args =
      uli_argdbl(p, 1, &pitch) && uli_argint(p, 2, &a.nx) && uli_argint(p, 3, &a.ny) &&
      uli_argdbl(p, 4, &probe) && uli_argstr(p, 5, &pattern) && uli_argstr(p, 6, &macro) &&
      uli_argint(p, 7, &a.mode) && uli_argint(p, 8, &unused) && uli_argint(p, 9, &a.probelayer) &&
      uli_argstr(p, 10, &bottom) && uli_argstr(p, 11, &side) && uli_argstr(p, 12, &spare);
  if (!args || !uli_tounits(pitch, &a.pitch) || !uli_tounits(probe, &a.probe))
    return uli_resint(res, -1);
  a.pattern = pattern ? pattern : "";
  a.macro = std::string(macro ? macro : "").substr(0, 40);
  a.bottomfile = bottom ? bottom : "";
  a.probefile = side ? side : "";
  a.reserved = spare ? spare : "";
  const int r = lyt_gentestpoints(a, nullptr);
  // Only lack of memory stops the program; every other code of the generator becomes the result.
  if (r == LYT_TP_NOMEM) return uli_nomem();
  return uli_resint(res, r);
}

}  // namespace

// A handler can be reached from a program only through its row here. The count below follows the
// table by itself.
const LytUlFunc lyt_ulpickfuncs[] = {
    {"lyt_setpickelem", h_setpickelem},   {"lyt_pickelem", h_pickelem},
    {"lyt_pickanyelem", h_pickanyelem},   {"lyt_asklayer", h_asklayer},
    {"lyt_askrefname", h_askrefname},     {"lyt_asktreeidx", h_asktreeidx},
    {"lyt_getinputdata", h_getinputdata}, {"lyt_getgroupdata", h_getgroupdata},
    {"lyt_groupselect", h_groupselect},   {"lyt_highlnet", h_highlnet},
    {"lyt_gethighlnet", h_gethighlnet},   {"lyt_gentestpoints", h_gentestpoints},
};
const int lyt_nulpickfuncs = sizeof lyt_ulpickfuncs / sizeof lyt_ulpickfuncs[0];
