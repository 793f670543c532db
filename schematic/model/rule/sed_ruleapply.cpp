// Rules of schematic objects: the predicates read into the records, the nodes and the element.
#include <climits>
#include <cstdio>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_rule.h"
#include "sed_table.h"

static constexpr float kDashLen = 75.59055118110237f;       // 2 mm
static constexpr float kDashGap = 0.4f;                     // of the dash length
static constexpr double kNetAreaSize = 151.18110236220474;  // 4 mm

static bool nomem() { return ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM; }

// An integer predicate, def when missing or outside [min, max].
static int intval(int cls, int number, const char *predicate, int min, int max, int def) {
  int v = sed_ruleint(cls, number, predicate, min, max);
  return v < min ? def : v;
}

// A length predicate in metres within [-0.01, 1] as internal units; negative or missing: def.
static double lenval(int cls, int number, const char *predicate, double def) {
  double v = sed_ruledbl(cls, number, predicate, -0.01, 1);
  return v < 0 ? def : v * SED_UNITSPERMETRE;
}

// "rot_vis": 100 always; another value without either mirror bit gets both.
static unsigned char rotvis(int cls, int number) {
  int v = intval(cls, number, "rot_vis", 0, 100, SED_ALLVARIANTS);
  if (v != SED_ALLVARIANTS && !(v & 0x30)) v |= 0x30;
  return static_cast<unsigned char>(v);
}

// "plotwidth" in metres within [-1, 1] as internal units; missing: 0.
static float plotwidth(int cls, int number) {
  double v = sed_ruledbl(cls, number, "plotwidth", -1, 1);
  return v < -1 ? 0.0f : static_cast<float>(v * SED_UNITSPERMETRE);
}

static void polyvalues(SedPoly *p, int cls, int number) {
  p->rotvis = rotvis(cls, number);
  p->variant = intval(cls, number, "vardocvis", 0, 100, SED_ALLVARIANTS);
  p->dash = static_cast<unsigned char>(intval(cls, number, "poly_dash", 0, 3, 0) * 4);
  p->dashlen = static_cast<float>(lenval(cls, number, "poly_dashlen", kDashLen));
  double gap = sed_ruledbl(cls, number, "poly_dashspc", -0.5, 0.5);
  p->dashgap = gap < -0.5 ? kDashGap : static_cast<float>(gap);
  p->width = plotwidth(cls, number);
  const char *tag = p->type == SED_POLY_AREA ? sed_rulestr(cls, number, "tag_netarea") : nullptr;
  p->netarea = tag && *tag ? 1 : 0;
}

static void polydefaults(SedPoly *p) {
  p->rotvis = SED_ALLVARIANTS;
  p->variant = SED_ALLVARIANTS;
  p->netarea = 0;
  p->dash = 0;
  p->dashlen = kDashLen;
  p->dashgap = kDashGap;
  p->width = 0;
}

static void textvalues(SedText *t, int cls, int number) {
  t->rotvis = rotvis(cls, number);
  t->variant = intval(cls, number, "vardocvis", 0, 100, SED_ALLVARIANTS);
  t->tclass = intval(cls, number, "text_class", 0, INT_MAX, 0);
  t->width = plotwidth(cls, number);
}

static void textdefaults(SedText *t) {
  t->rotvis = SED_ALLVARIANTS;
  t->variant = SED_ALLVARIANTS;
  t->tclass = 0;
  t->width = 0;
}

static unsigned char pinflags(int index) {
  int move = intval(SED_ROBJ_MACRO, index, "pin_move", 0, 7, 0);
  int con = intval(SED_ROBJ_MACRO, index, "pin_con", 0, 1, 0);
  return static_cast<unsigned char>(move | (con ? 8 : 0));
}

// The listed macro objects: pin flags, polygon and text values (rule class 2).
static void applymacros() {
  for (int k = 0; k < sed_elem.nrulemacros; k++) {
    int i = sed_elem.rulemacros[k];
    SedObject *o = sed_obj(i);
    if (!o || !o->data) continue;
    switch (o->kind) {
      case SED_OBJ_MACRO: static_cast<SedMacro *>(o->data)->pinflags = pinflags(i); break;
      case SED_OBJ_NAMEDPLACE: static_cast<SedNamedPlace *>(o->data)->pinflags = pinflags(i); break;
      case SED_OBJ_POLY: polyvalues(static_cast<SedPoly *>(o->data), SED_ROBJ_MACRO, i); break;
      case SED_OBJ_TEXT: textvalues(static_cast<SedText *>(o->data), SED_ROBJ_MACRO, i); break;
      default: break;
    }
  }
  sed_elem.nrulemacros = 0;
}

// One node: its glued flag, the values of its polygon or text, its segments' glued bits.
static void applynode(SedNode *n) {
  SedObject *o = sed_obj(n->object);
  int kind = o && o->data ? o->kind : SED_OBJ_FREE;
  bool glued = n->rule >= 0 && kind != SED_OBJ_CONLINE &&
               sed_ruleint(SED_ROBJ_FIG, n->rule, "glued", 0, 1) == 1;
  n->flags =
      static_cast<unsigned char>(glued ? n->flags | SED_NODE_GLUED : n->flags & ~SED_NODE_GLUED);
  if (kind == SED_OBJ_POLY) {
    auto *p = static_cast<SedPoly *>(o->data);
    if (n->rule >= 0)
      polyvalues(p, SED_ROBJ_FIG, n->rule);
    else
      polydefaults(p);
  } else if (kind == SED_OBJ_TEXT) {
    auto *t = static_cast<SedText *>(o->data);
    if (n->rule >= 0)
      textvalues(t, SED_ROBJ_FIG, n->rule);
    else
      textdefaults(t);
  } else if (kind == SED_OBJ_CONLINE) {
    auto *l = static_cast<SedConLine *>(o->data);
    for (int i = 0; i < l->count; i++) {
      SedConSeg &s = l->segs[i];
      bool g = s.rule >= 0 && sed_ruleint(SED_ROBJ_SEG, s.rule, "glued", 0, 1) == 1;
      s.flags = static_cast<unsigned char>(g ? s.flags | SED_SEG_GLUED : s.flags & ~SED_SEG_GLUED);
    }
  }
}

// The element's values (rule class 0); a change of "conmode" or "pin_drc" discards every
// node's nets and asks for a rebuild.
static void applyelement() {
  SedElem &e = sed_elem;
  int conmode = e.conmode, pindrc = e.pindrc;
  e.hiddenclasses = intval(SED_ROBJ_ELEM, 0, "text_class_dis", 0, INT_MAX, 0);
  e.conmode = intval(SED_ROBJ_ELEM, 0, "conmode", 0, 1, 0);
  e.variant = intval(SED_ROBJ_ELEM, 0, "variant", 0, 100, 0);
  std::snprintf(e.varplotkey, sizeof e.varplotkey, "%s%d", "varplotdis_", e.variant);
  e.busfill = intval(SED_ROBJ_ELEM, 0, "bus_fill", 0, 1, 0);
  e.bustapmode = intval(SED_ROBJ_ELEM, 0, "bustap_mode", 0, 7, 3);
  e.pinmarkerplot = intval(SED_ROBJ_ELEM, 0, "pin_marker_plot", 0, 1, 0);
  e.symstart = intval(SED_ROBJ_ELEM, 0, "sym_start", 0, INT_MAX, -1);
  e.netareasize = lenval(SED_ROBJ_ELEM, 0, "netarea_namesize", kNetAreaSize);
  e.pindrc = intval(SED_ROBJ_ELEM, 0, "pin_drc", 0, 1, 0);
  if (e.conmode == conmode && e.pindrc == pindrc) return;
  for (SedNode *n = sed_fig.master; n; n = n->mnext) sed_nodenetsclear(n);
  e.netrebuild = 1;
}

int sed_applyrules(SedNode *node) {
  const int synced = sed_rulesetsync();
  if (synced < 0) return -1;
  if (synced > 0) node = nullptr;  // every object reads its values again
  int bits = sed_elem.rulechg;
  if (bits & SED_RCHG_MACRO) {
    applymacros();
    if (nomem()) return -1;
  }
  if (bits & (SED_RCHG_FIG | SED_RCHG_MACRO | SED_RCHG_SEG)) {
    // segment rules are applied with the nodes: a plan whose only rules are on segments still
    // gets their glued bits
    if (node) {
      applynode(node);
    } else {
      for (SedNode *n = sed_fig.master; n; n = n->mnext) applynode(n);
    }
    if (nomem()) return -1;
  }
  if (bits & SED_RCHG_ELEM) {
    applyelement();
    if (nomem()) return -1;
  }
  sed_elem.rulechg = 0;
  return 0;
}
