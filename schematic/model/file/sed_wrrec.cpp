// The record writer of schematic elements: header records and the records of one object with
// its text positions, bus taps, macro references and rule records.
#include <vector>

#include "ldm_rule.h"
#include "ldm_stream.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_file.h"
#include "sed_rule.h"
#include "sed_table.h"

namespace {

bool ok() { return ldm_iostate() == LDM_IO_OK; }

// A byte field: the sign-extended byte.
void wrbyte(unsigned char v) { ldm_wrint(static_cast<signed char>(v)); }

void wrcode(int code, int fixed) { ldm_wrint(code | (fixed ? SED_FIXED_BIT : 0)); }

// The reference token of a macro: entered into the reference table at its first use.
void wrmacroref(int macro) {
  auto *m = static_cast<SedMacro *>(sed_objrec(macro, SED_OBJ_MACRO));
  if (!m) return;
  if (m->refidx < 0) m->refidx = ldm_addref(m->cls, m->name);
  ldm_wrrefidx(m->refidx);
}

// The text positions on an object's chain up to its macro.
void wrtextposlist(int object, int fixed) {
  SedObject *o = sed_obj(object);
  for (int i = o->first, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *a = sed_obj(i);
    if (!a || !a->data || a->kind == SED_OBJ_MACRO) break;
    if (a->kind == SED_OBJ_TEXTPOS) {
      auto *t = static_cast<SedTextPos *>(a->data);
      wrcode(SED_OBJ_TEXTPOS, fixed);
      wrbyte(t->key);
      if (t->key == 1) ldm_wrname(t->name);
      ldm_wrdouble(t->x);
      ldm_wrdouble(t->y);
      ldm_wrdouble(t->angle);
      ldm_wrdouble(t->size);
      wrbyte(t->mirror);
    }
    i = a->next;
  }
}

// The fields placements and named placements share, from x to the mirror byte.
template <class T>
void wrplacefields(const T *p) {
  ldm_wrdouble(p->x);
  ldm_wrdouble(p->y);
  ldm_wrdouble(p->angle);
  ldm_wrint(p->selmatch);
  ldm_wrint(p->selector);
  wrbyte(p->mirror);
}

void wrplacement(int object, const SedObject *o, int fixed) {
  int macro = sed_objmacro(object);
  if (macro < 0) return;
  wrtextposlist(object, fixed);
  if (o->kind == SED_OBJ_PLACE) {
    wrcode(SED_OBJ_PLACE, fixed);
    wrplacefields(static_cast<SedPlace *>(o->data));
  } else {
    auto *p = static_cast<SedNamedPlace *>(o->data);
    wrcode(SED_OBJ_NAMEDPLACE, fixed);
    ldm_wrname(p->name);
    ldm_wrint(p->tagtype);
    wrplacefields(p);
  }
  wrmacroref(macro);
}

void wrpoly(const SedPoly *p, int fixed) {
  if (p->type == 16 || p->type == SED_POLY_SELECT) return;
  wrcode(SED_OBJ_POLY, fixed);
  ldm_wrint(p->count);
  ldm_wrint(p->subtype);
  wrbyte(p->type);
  for (int k = 0; k < p->count; k++) {
    wrbyte(static_cast<unsigned char>(p->points[k].type));
    ldm_wrdouble(p->points[k].x);
    ldm_wrdouble(p->points[k].y);
  }
}

void wrtext(const SedText *t, int fixed) {
  wrcode(SED_OBJ_TEXT, fixed);
  ldm_wrtext(t->text);
  ldm_wrdouble(t->x);
  ldm_wrdouble(t->y);
  ldm_wrdouble(t->angle);
  ldm_wrdouble(t->size);
  ldm_wrint(t->reserved);
  ldm_wrint((t->mirror & 1) | t->mode << 1);
}

// The rule slot of a segment: its rule record, or 0 without rules and when the rule system
// cannot give them (the error kept), so that the record stays whole.
void wrslot(int rule) {
  const char **names = nullptr;
  int count = 0;
  if (rule >= 0 && rul_getrulenames(SED_ROBJ_SEG, rule, &names, &count) == 0) {
    rul_free(names);
    ldm_wrrules(rule, SED_ROBJ_SEG);
    return;
  }
  if (rule >= 0 && rul_errcode() != RUL_ERR_NOOBJ) ldm_saverulerr();
  rul_seterror(0, 0, nullptr);
  ldm_wrint(0);
}

// A connection line: its bus taps (each with its macro), then the record; in group mode only the
// group's segments (their taps counted among them), and nothing without one.
void wrconline(const SedObject *o, int fixed, int groupmode) {
  auto *l = static_cast<SedConLine *>(o->data);
  std::vector<int> index(l->count, -1);  // segment -> written segment
  int written = 0;
  bool rules = false;
  for (int k = 0; k < l->count; k++) {
    if (groupmode && !(l->segs[k].flags & SED_SEG_GROUP)) continue;
    index[k] = written++;
    rules = rules || l->segs[k].rule >= 0;
  }
  if (written == 0) return;
  for (int i = o->first, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    auto *b = static_cast<SedBusTap *>(sed_objrec(i, SED_OBJ_BUSTAP));
    if (!b) break;
    int macro = sed_obj(i)->first;
    bool onseg = b->seg >= 0 && b->seg < l->count && index[b->seg] >= 0;
    if (sed_objrec(macro, SED_OBJ_MACRO) && (!groupmode || onseg)) {
      wrcode(SED_OBJ_BUSTAP, fixed);
      ldm_wrname(b->name);
      ldm_wrdouble(b->angle);
      ldm_wrint(b->pos);
      ldm_wrint(onseg ? index[b->seg] : b->seg);
      ldm_wrint(b->selector);
      wrbyte(b->mirror);
      wrmacroref(macro);
    }
    i = sed_obj(i)->next;
  }
  wrcode(SED_OBJ_CONLINE, fixed);
  ldm_wrint(rules ? -written : written);
  ldm_wrint(l->fixed);
  wrbyte(l->orient);
  for (int k = 0; k < l->count; k++) {
    if (index[k] < 0) continue;
    const SedConSeg &s = l->segs[k];
    ldm_wrint(s.start);
    ldm_wrint(s.end);
    wrbyte(s.bus);
    if (rules) wrslot(s.rule);
  }
}

void wrheader(int groupmode) {
  ldm_wrrules(0, SED_ROBJ_ELEM);
  const SedElem &e = sed_elem;
  if (e.cls == SED_CLASS_PLAN) {
    if (groupmode) ldm_wrint(SED_REC_GROUPMARK);
    ldm_wrint(SED_REC_FONT);
    ldm_wrname(e.font[0] ? e.font : "standard");
    ldm_wrint(SED_REC_BLOCK);
    ldm_wrname(e.hdr.blockname);
    ldm_wrint(e.hdr.blockkind);
  } else if (e.cls == SED_CLASS_SYMBOL || e.cls == SED_CLASS_LABEL) {
    ldm_wrint(SED_REC_MACROMODE);
    ldm_wrint(e.hdr.macromode);
  }
}

}  // namespace

void sed_resetmacrorefs() {
  for (int i = 0; i < sed_objcount(); i++)
    if (auto *m = static_cast<SedMacro *>(sed_objrec(i, SED_OBJ_MACRO))) m->refidx = -1;
}

int sed_writerec(int fixed, int groupmode, int ruleobj, DdbHandle h, int object) {
  (void)h;
  if (object < 0) {
    wrheader(groupmode);
    return ok() ? 0 : -1;
  }
  SedObject *o = sed_obj(object);
  if (!o || !o->data) return 0;
  switch (o->kind) {
    case SED_OBJ_PLACE:
    case SED_OBJ_NAMEDPLACE: wrplacement(object, o, fixed); break;
    case SED_OBJ_MARKERREF: {
      int macro = sed_objmacro(object);
      if (macro < 0) break;
      wrcode(SED_OBJ_MARKERREF, fixed);
      wrbyte(static_cast<SedMarkerRef *>(o->data)->role);
      wrmacroref(macro);
      break;
    }
    case SED_OBJ_POLY: wrpoly(static_cast<SedPoly *>(o->data), fixed); break;
    case SED_OBJ_TEXT: wrtext(static_cast<SedText *>(o->data), fixed); break;
    case SED_OBJ_CONLINE: wrconline(o, fixed, groupmode); break;
    case SED_OBJ_NAMEPAT:
      wrcode(SED_OBJ_NAMEPAT, fixed);
      ldm_wrname(static_cast<SedNamePat *>(o->data)->name);
      break;
    default: break;
  }
  if (ruleobj >= 0) ldm_wrrules(ruleobj, SED_ROBJ_FIG);
  return ok() ? 0 : -1;
}
