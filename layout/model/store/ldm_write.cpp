// Element stream: the record writer and the macro definitions that references name.
#include <cstring>

#include "drc_hidden.h"
#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "utl_mem.h"
#include "utl_text.h"

// Turns the loaded element's tables into the token stream. ldm_wrrecord writes the element-level
// records, the hidden error texts or one placed item; ldm_wrtrace writes the vias and paths that a
// layout keeps in its traces element. Both start with ldm_iobegin, so the static writers test no
// errors and the sticky state is returned at the end. References go through wrmacroref, which
// caches a reference-table index in the macro definition, so ldm_resetrefidx has to run before
// each element. No header and no closing 0 record is written here.
int ldm_findmacro(int cls, const char *name) {
  int found = ldm_indexfind(LDM_ITEM_MACRO, cls, name);
  if (found >= 0) return found;
  // Runs only when the index answered -2 (cannot tell). After -1 the macro is known to be missing,
  // and the loop is skipped.
  for (int i = 0; found == -2 && i < ldm_entrycount(); i++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e->data || e->TYP != LDM_ITEM_MACRO) continue;
    const auto *m = static_cast<const LdmMacro *>(e->data);
    if (m->CLASS == cls && std::strcmp(m->NAME, name) == 0) return i;
  }
  auto *m = static_cast<LdmMacro *>(ldm_allocrec(1, sizeof(LdmMacro), 1));
  if (!m) return -1;
  // -1 means not yet in the reference table; a zeroed field would pass for table index 0.
  m->refidx = -1;
  m->CLASS = cls;
  utl_copyname(m->NAME, name);
  int i = ldm_newentry(m, LDM_ITEM_MACRO);
  // Without an entry nothing else owns the record, so it is freed here.
  if (i < 0) {
    utl_free(m);
    return -1;
  }
  ldm_entry(i)->REFCNT = 0;
  // Indexed only now, when class, name and entry are all in place for the lookup.
  ldm_indexadd(LDM_ITEM_MACRO, i);
  return i;
}

void ldm_resetrefidx() {
  for (int i = 0; i < ldm_entrycount(); i++) {
    const LdmEntry *e = ldm_entry(i);
    if (e->data && e->TYP == LDM_ITEM_MACRO) static_cast<LdmMacro *>(e->data)->refidx = -1;
  }
}

// The macro definition of entry index, null when it is none.
static LdmMacro *macroof(int index) {
  const LdmEntry *e = ldm_entry(index);
  return e && e->data && e->TYP == LDM_ITEM_MACRO ? static_cast<LdmMacro *>(e->data) : nullptr;
}

// Writes a ref to the macro definition, entering it in the reference table on first use.
static void wrmacroref(LdmMacro *m) {
  // The table index is kept for later refs to the same macro. A failed ldm_addref leaves -1, so
  // the next ref tries again.
  if (m->refidx < 0) m->refidx = ldm_addref(m->CLASS, m->NAME);
  ldm_wrrefidx(m->refidx);
}

// The fixed bit shares the code's int: a fixed path is 17 | 0x40 = 81.
static void wrcode(int code, int fixed) { ldm_wrint(fixed ? code | LDM_REC_FIXED : code); }

static void wrpoints(const LdmPoint *p, int n) {
  for (int i = 0; i < n; i++) {
    ldm_wrint(p[i].type);
    ldm_wrdouble(p[i].x);
    ldm_wrdouble(p[i].y);
  }
}

// ---- Element-level records ----------------------------------------------------------------

static void wrlayers() {
  const LdmState &s = ldm_elem.state;
  ldm_wrint(LDM_REC_LAYERS);
  // The mirror state travels in the sign as a bitwise complement, not a negation, so that layer
  // value 0 can carry it too: 3 becomes -4, 0 becomes -1, and 100 becomes -101 in the other
  // branch.
  if (s.T == s.L) {
    ldm_wrint(s.mirror ? ~s.T : s.T);
  } else {
    ldm_wrint(s.mirror ? -101 : 100);
    ldm_wrint(s.L - s.B - 1);
  }
}

static void wrpowlayers() {
  int k = 0;
  while (k < LDM_STACKPOS && ldm_elem.stack[k] != LDM_LAYER_NONE) k++;
  ldm_wrint(LDM_REC_POWLAYERS);
  // The complement announces that a stack count and its rule records follow the names: 12 without
  // a stack, -13 with one. It must agree with the early return below.
  ldm_wrint(k > 0 ? ~LDM_POWERLAYERS : LDM_POWERLAYERS);
  for (int i = 0; i < LDM_POWERLAYERS; i++) {
    int net = ldm_elem.state.pownet[i];
    // Every slot gets a name, empty when it has no valid net, because the reader expects a fixed
    // number of them.
    ldm_wrname(net >= 0 && net < ldm_net.nnets ? ldm_net.nets[net].NAME : "");
  }
  if (k == 0) return;
  ldm_wrint(k);
  for (int i = 0; i < k; i++) ldm_wrrules(i, LDM_ROBJ_LAYER);
}

// The macros of the netlist parts and the via padstacks of the nets, as references only.
static void wrnetlistrefs() {
  // The returned index is dropped and no token is written: the names only enter the reference
  // table, so a macro that no placed item uses is still referenced by the layout.
  for (int i = 0; i < ldm_net.nparts; i++)
    if (LdmMacro *m = macroof(ldm_net.parts[i].MACRO)) ldm_addref(DDB_CLASS_LAYOUTPART, m->NAME);
  for (int i = 0; i < ldm_net.nnets; i++)
    if (LdmMacro *m = macroof(ldm_net.nets[i].viastk))
      ldm_addref(DDB_CLASS_LAYOUTPADSTACK, m->NAME);
}

static void wrelement(int whole) {
  ldm_wrrules(0, LDM_ROBJ_PLAN);
  if (ldm_elem.cls != DDB_CLASS_LAYOUTPLAN) return;
  wrlayers();
  wrpowlayers();
  ldm_wrint(LDM_REC_DRCDEFAULTS);
  // 0 says that no values follow, since the parameters are kept in class 160.
  ldm_wrint(0);
  ldm_wrint(LDM_REC_FONT);
  ldm_wrname(ldm_elem.font);
  if (whole) wrnetlistrefs();
}

static void wrhidden() {
  for (int i = 0; i < drc_hidden.count; i++) {
    ldm_wrint(LDM_REC_TEXT);
    ldm_wrtext(drc_hidden.ids[i]->text);
    ldm_wrdouble(0);
    ldm_wrdouble(0);
    ldm_wrdouble(0);
    ldm_wrdouble(LDM_HIDDENSIZE);
    ldm_wrint(LDM_LAYER_DRCERR);
    // Flag bit 5 alone. Without it the reader would take the identifier for an old text and
    // upper-case it.
    ldm_wrint(32);
  }
}

// ---- Item records -------------------------------------------------------------------------

static void wrvia(const LdmVia *v, int fixed, bool traces) {
  // The short code leaves out both fields and the reader sets them to 0, so it fits only when both
  // are 0. The ref is left to the caller, which must write it directly after this record.
  bool shortform = v->LAYOFF == 0 && v->MIRROR == 0;
  wrcode(shortform ? LDM_REC_UREFSHORT : LDM_REC_UREF, fixed);
  ldm_wrdouble(v->X);
  ldm_wrdouble(v->Y);
  ldm_wrdouble(v->ANGLE);
  if (!shortform) {
    ldm_wrint(v->LAYOFF);
    ldm_wrint(v->MIRROR);
  }
  if (traces) ldm_wrint(v->TREE);
}

static void wrreftext(const LdmRefText *t) {
  ldm_wrint(LDM_REC_REFTEXT);
  ldm_wrint(t->MODE);
  if (t->MODE == 1 || t->MODE == 2) {
    ldm_wrname(t->STR);
    ldm_wrint(t->LAYER);
  }
  ldm_wrdouble(t->X);
  ldm_wrdouble(t->Y);
  ldm_wrdouble(t->ANGLE);
  ldm_wrdouble(t->SIZE);
  ldm_wrint(t->MIRROR);
}

// A part reference: its moved texts, the record and the ref. false when it has no macro.
static bool wrnref(int index, int fixed) {
  LdmMacro *m = macroof(ldm_ownerpart(index));
  // Tested before the first moved text goes out: texts without their reference would be chained to
  // whatever record came next.
  if (!m) return false;
  const LdmEntry *e = ldm_entry(index);
  // The REF list starts with the moved texts and ends in the macro, so the first entry of another
  // type stops the walk. The step limit ends it if the list loops.
  for (int i = e->REF, steps = 0; steps <= ldm_entrycount(); steps++) {
    const LdmEntry *t = ldm_entry(i);
    if (!t || t->TYP != LDM_ITEM_REFTEXT || !t->data) break;
    wrreftext(static_cast<const LdmRefText *>(t->data));
    i = t->NXT;
  }
  const auto *r = static_cast<const LdmRef *>(e->data);
  bool shortform = r->LAYOFF == 0 && r->MIRROR == 0;
  wrcode(shortform ? LDM_REC_NREFSHORT : LDM_REC_NREF, fixed);
  ldm_wrname(r->NAME);
  ldm_wrdouble(r->X);
  ldm_wrdouble(r->Y);
  ldm_wrdouble(r->ANGLE);
  if (!shortform) {
    ldm_wrint(r->LAYOFF);
    ldm_wrint(r->MIRROR);
  }
  wrmacroref(m);
  return true;
}

static void wrline(const LdmLine *l, int code, int fixed) {
  wrcode(code, fixed);
  ldm_wrint(l->PN);
  ldm_wrint(l->LAYER);
  ldm_wrdouble(l->WIDTH);
  ldm_wrint(l->TREE);
  wrpoints(l->P, l->PN);
}

static void wrpolyrec(const LdmPoly *p, int code, int fixed) {
  wrcode(code, fixed);
  ldm_wrint(p->PN);
  ldm_wrint(p->LAYER);
  // Unsigned, so that a negative TYP cannot spread its sign into the flag bits. Kind 4 with MVIS
  // 0x11 gives 0x1104.
  int kind = static_cast<unsigned char>(p->TYP);
  ldm_wrint(kind | ((p->MVIS & 0x13) << 8));
  if (kind == 4 || kind == 7 || kind == 9) {
    // The net is stored by name, not by its tree number; an area without a net gets an empty name.
    int net = ldm_findnetnum(p->TREE);
    ldm_wrname(net >= 0 ? ldm_net.nets[net].NAME : "");
  }
  wrpoints(p->P, p->PN);
}

// A polygon; a hatch area first writes the polygons and paths of its REF chain.
static bool wrpoly(int index, int fixed) {
  const LdmEntry *e = ldm_entry(index);
  const auto *p = static_cast<const LdmPoly *>(e->data);
  // These two kinds are not saved; false also keeps ldm_wrrecord from adding a rule record.
  if (p->TYP == 0 || p->TYP == LDM_POLY_SELECT) return false;
  if (p->TYP == LDM_POLY_HATCH) {
    // The members must precede their hatch area, because the reader gives chained records to the
    // next owner. They are written unfixed; only the area carries the fixed bit.
    for (int i = e->REF, steps = 0; steps <= ldm_entrycount(); steps++) {
      const LdmEntry *c = ldm_entry(i);
      if (!c || !c->data) break;
      if (c->TYP == LDM_ITEM_POLY)
        wrpolyrec(static_cast<const LdmPoly *>(c->data), LDM_REC_POLYABS, 0);
      else if (c->TYP == LDM_ITEM_LINE)
        wrline(static_cast<const LdmLine *>(c->data), LDM_REC_LINEABS, 0);
      else
        break;
      i = c->NXT;
    }
  }
  wrpolyrec(p, LDM_REC_POLY, fixed);
  return true;
}

static void wrtextrec(const LdmText *t, int fixed) {
  wrcode(LDM_REC_TEXT, fixed);
  ldm_wrtext(t->STR);
  ldm_wrdouble(t->X);
  ldm_wrdouble(t->Y);
  ldm_wrdouble(t->ANGLE);
  ldm_wrdouble(t->SIZE);
  ldm_wrint(t->LAYER);
  // MODE bits 0-3 move up by one to make room for MIRROR, bits 6-11 stay in place, and bits 4 and
  // 5 are dropped. MODE 0x43 with MIRROR 1 gives 1 | 6 | 0x40 | 0x20 = 0x67.
  ldm_wrint(t->MIRROR | ((t->MODE & 0xf) << 1) | (t->MODE & 0xfc0) | 0x20);
}

static void wrdrill(const LdmDrill *d, int fixed) {
  wrcode(LDM_REC_DRILL, fixed);
  ldm_wrdouble(d->X);
  ldm_wrdouble(d->Y);
  ldm_wrdouble(d->RAD);
  ldm_wrint(d->CLASS);
}

// Writes the placed item of entry index; false when nothing was written.
static bool writem(int index, int fixed) {
  const LdmEntry *e = ldm_entry(index);
  if (!e || !e->data) return false;
  // In a layout, vias and paths are refused here because ldm_wrtrace writes them into the traces
  // element; parts and padstacks keep them among their own records.
  bool layout = ldm_elem.cls == DDB_CLASS_LAYOUTPLAN;
  switch (e->TYP) {
    case LDM_ITEM_VIADEF: {
      LdmMacro *m = macroof(e->REF);
      if (!m) return false;
      wrcode(LDM_REC_VIADEF, fixed);
      ldm_wrint(static_cast<const LdmViaDef *>(e->data)->TYP);
      wrmacroref(m);
      return true;
    }
    case LDM_ITEM_UREF: {
      LdmMacro *m = macroof(e->REF);
      if (layout || !m) return false;
      wrvia(static_cast<const LdmVia *>(e->data), fixed, false);
      wrmacroref(m);
      return true;
    }
    case LDM_ITEM_NREF: return wrnref(index, fixed);
    case LDM_ITEM_POLY: return wrpoly(index, fixed);
    case LDM_ITEM_LINE:
      if (layout) return false;
      wrline(static_cast<const LdmLine *>(e->data), LDM_REC_LINE, fixed);
      return true;
    case LDM_ITEM_TEXT: wrtextrec(static_cast<const LdmText *>(e->data), fixed); return true;
    case LDM_ITEM_DRILL: wrdrill(static_cast<const LdmDrill *>(e->data), fixed); return true;
    default: return false;
  }
}

int ldm_wrrecord(int what, DdbHandle h, int fixed, int ruleobj, int wholelayout) {
  ldm_iobegin(h);
  if (what == -1)
    wrelement(wholelayout);
  else if (what == -2)
    wrhidden();
  else if (writem(what, fixed) && ruleobj >= 0)
    ldm_wrrules(ruleobj, -1);
  return ldm_iostate();
}

int ldm_wrtrace(DdbHandle h, int fixed, int ruleobj, int entry) {
  ldm_iobegin(h);
  const LdmEntry *e = ldm_entry(entry);
  // Entries that cannot go into the traces element count as success with nothing written.
  if (!e || !e->data) return 0;
  if (e->TYP == LDM_ITEM_UREF) {
    LdmMacro *m = macroof(e->REF);
    if (!m) return 0;
    wrvia(static_cast<const LdmVia *>(e->data), fixed, true);
    wrmacroref(m);
  } else if (e->TYP == LDM_ITEM_LINE) {
    wrline(static_cast<const LdmLine *>(e->data), LDM_REC_LINE, fixed);
  } else {
    return 0;
  }
  if (ruleobj >= 0) ldm_wrrules(ruleobj, -1);
  return ldm_iostate();
}
