// The cap_ queries of elements by index (C_FIGURE: the object-table index of an element that has
// a live figure-list node; C_CONSEG: the running number of a segment over the figure list's
// connection lines in list order): the symbol of a name or the named placement created last, the
// element and the connection segment created last, the box test of an element and the tag data
// of a placed symbol.
#include <cmath>

#include "sed_elem.h"
#include "sed_table.h"
#include "sed_types.h"
#include "uli_idxcell.h"
#include "ulsch_int.h"

namespace {

constexpr double kConPerMetre = 9999.999999999998;  // metres -> 0.1 mm (the double below 10^4)
constexpr double kMaxCon = 1e9;                     // coordinates beyond every connection

// cap_nrefsearch (string name, index C_FIGURE &): the placed symbol of that name, with an empty
// name the named placement created last; 0, or -1 (and -1) when there is none.
int h_nrefsearch(UliProgram *p, UliCell *res) {
  const char *name = uli_astr(p, 1);
  SedNode *n = nullptr;
  if (!name[0])
    n = sed_fig.lastnamed;
  else if (sed_findsymbol(name, &n) != 1)
    n = nullptr;
  uli_refidx(p, 2, n ? n->object : -1);
  return uli_resint(res, n ? 0 : -1);
}

// cap_lastfigelem (index C_FIGURE &): the element created last since the load; 0 or -1 and -1.
int h_lastfigelem(UliProgram *p, UliCell *res) {
  const SedNode *n = sed_fig.lastfig;
  uli_refidx(p, 1, n ? n->object : -1);
  return uli_resint(res, n ? 0 : -1);
}

// cap_lastconseg (index C_CONSEG &): the running number of the segment created last, when the
// element created last is a connection line and a segment number was recorded.
int h_lastconseg(UliProgram *p, UliCell *res) {
  const SedNode *last = sed_fig.lastfig;
  int number = -1;
  if (last && sed_fig.lastseg >= 0 && sed_objrec(last->object, SED_OBJ_CONLINE)) {
    int before = 0;
    for (const SedNode *n = sed_fig.head; n && number < 0; n = n->next) {
      const auto *line = static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      if (!line) continue;
      if (n == last) number = sed_fig.lastseg < line->count ? before + sed_fig.lastseg : -1;
      before += line->count;
    }
  }
  uli_refidx(p, 1, number);
  return uli_resint(res, number >= 0 ? 0 : -1);
}

// cap_figboxtest (index C_FIGURE, double x1, y1, x2, y2): 1 when the element's box overlaps the
// rectangle (touching counts; an unset box overlaps), 0 when not; -1 for an element without a
// live node or a coordinate that is no finite number.
int h_figboxtest(UliProgram *p, UliCell *res) {
  const SedNode *n = ulsch_livenode(uli_aint(p, 1));
  double c[4];
  for (int k = 0; k < 4; k++) {
    const double m = uli_adbl(p, k + 2);
    if (!uli_has(p, k + 2) || !std::isfinite(m)) return uli_resint(res, -1);
    c[k] = std::fmax(-kMaxCon, std::fmin(kMaxCon, std::floor(m * kConPerMetre)));
  }
  if (!n) return uli_resint(res, -1);
  if (!n->boxok) return uli_resint(res, 1);
  return uli_resint(
      res, c[2] >= n->box[0] && n->box[2] >= c[0] && c[3] >= n->box[1] && n->box[3] >= c[1]);
}

// The n-th tag pin (from 0) of a symbol macro: its marker placements with a tag pin type, in the
// order of the macro's object chain; -1 when there are fewer. The walk is bounded by the table.
int tagpin(int macro, int n) {
  const SedObject *m = sed_obj(macro);
  int count = 0;
  for (int k = m ? m->next : -1, steps = sed_objcount(); k >= 0 && steps-- > 0;) {
    const SedObject *o = sed_obj(k);
    if (!o) break;
    const auto *pin = static_cast<const SedNamedPlace *>(sed_objrec(k, SED_OBJ_NAMEDPLACE));
    const auto *pm = static_cast<const SedMacro *>(sed_objrec(sed_objmacro(k), SED_OBJ_MACRO));
    if (pin && pin->tagtype != 0 && pm && pm->cls == SED_CLASS_MARKER && count++ == n) return k;
    k = o->next;
  }
  return -1;
}

// The tag data object of placement obj linked to pin: among the attachments up to the macro.
const SedTag *tagdata(int obj, int pin) {
  const SedObject *o = sed_obj(obj);
  for (int k = o ? o->first : -1, steps = sed_objcount(); k >= 0 && steps-- > 0;) {
    const SedObject *a = sed_obj(k);
    if (!a || a->kind == SED_OBJ_MACRO) break;
    if (a->kind == SED_OBJ_TAG && a->first == pin) return static_cast<const SedTag *>(a->data);
    k = a->next;
  }
  return nullptr;
}

// cap_gettagdata (index C_FIGURE, int n, int & tag pin type, string & pin name, string & data 1,
// string & data 2): plans only, for a named placement of a symbol; 0, or -1 (outputs unchanged)
// when the element does not qualify or the symbol has n tag pins or fewer.
int h_gettagdata(UliProgram *p, UliCell *res) {
  const SedNode *node = ulsch_livenode(uli_aint(p, 1));
  const int n = uli_aint(p, 2);
  if (sed_elem.cls != SED_CLASS_PLAN || !node || n < 0 || !uli_has(p, 6))
    return uli_resint(res, -1);
  const int macro = sed_objmacro(node->object);
  const auto *m = static_cast<const SedMacro *>(sed_objrec(macro, SED_OBJ_MACRO));
  if (!sed_objrec(node->object, SED_OBJ_NAMEDPLACE) || !m || m->cls != SED_CLASS_SYMBOL)
    return uli_resint(res, -1);
  const int pin = tagpin(macro, n);
  if (pin < 0) return uli_resint(res, -1);
  const auto *pp = static_cast<const SedNamedPlace *>(sed_objrec(pin, SED_OBJ_NAMEDPLACE));
  const SedTag *tag = tagdata(node->object, pin);
  uli_refint(p, 3, pp->tagtype);
  if (uli_refstr(p, 4, pp->name) == -2 || uli_refstr(p, 5, tag ? tag->name : "") == -2 ||
      uli_refstr(p, 6, tag && tag->value ? tag->value : "") == -2)
    return -1;
  return 0;
}

}  // namespace

SedNode *ulsch_livenode(int idx) {
  if (idx < 0) return nullptr;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (n->object == idx) return n;
  return nullptr;
}

const UliFuncDef ulsch_lastfuncs[] = {
    {"cap_gettagdata", h_gettagdata},   {"cap_nrefsearch", h_nrefsearch},
    {"cap_lastfigelem", h_lastfigelem}, {"cap_lastconseg", h_lastconseg},
    {"cap_figboxtest", h_figboxtest},
};
const int ulsch_nlastfuncs = static_cast<int>(sizeof ulsch_lastfuncs / sizeof ulsch_lastfuncs[0]);
