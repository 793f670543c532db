// The text driver of the object walk: what a text shows, where, and its alignment.
#include <cmath>
#include <cstring>

#include "ldm_text.h"
#include "sed_attrint.h"
#include "sed_elem.h"
#include "sed_names.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "utl_text.h"

namespace {

// What the attachments of the text's level give it.
struct Found {
  const SedTextPos *pos = nullptr;  // position record
  const char *value = nullptr;      // attribute value shown
  int variant = 0;                  // the value is a variant value
};

bool isname(const char *t) { return !std::strcmp(t, "$") || !std::strcmp(t, "@"); }
bool isoutername(const char *t) {
  return !std::strcmp(t, "$$") || !std::strcmp(t, "$@") || !std::strcmp(t, "@$") ||
         !std::strcmp(t, "@@");
}

// Steps through the attachments of level l: position records and values (last found wins); a
// variant value replaces the plain one; a pin level's value of the enclosing placement for the
// pin overrides both.
Found attachments(const SedXform &l, const char *t, bool nametext, int attrname) {
  Found f;
  const bool attrtext = t[0] == '$';
  const int v = sed_elem.variant;
  char vname[SED_NAMELEN + 1] = "";
  if (v > 0) utl_copyname(vname, ldm_variantname(t, v));
  const char *varvalue = nullptr;
  sed_forattach(l.firstattach, [&](int, SedObject *o) {
    if (o->kind == SED_OBJ_TEXTPOS) {
      auto *tp = static_cast<const SedTextPos *>(o->data);
      if ((nametext && tp->key == 0) || (attrtext && tp->key == 1 && !std::strcmp(tp->name, t)))
        f.pos = tp;
    } else if (o->kind == SED_OBJ_ATTRVAL && (nametext || attrname >= 0)) {
      auto *val = static_cast<const SedAttrVal *>(o->data);
      if (val->pin == -1 && attrname >= 0 && o->first == attrname) f.value = val->value;
      auto *name = static_cast<const SedAttrName *>(sed_objrec(o->first, SED_OBJ_ATTRNAME));
      if (v > 0 && name && !std::strcmp(name->name, vname)) varvalue = val->value;
    }
    return true;
  });
  if (varvalue) f.value = varvalue, f.variant = 1;
  if (attrtext && attrname >= 0 && l.pinplace >= 0)
    sed_forattach(l.parentattach, [&](int, SedObject *o) {
      auto *val = static_cast<const SedAttrVal *>(o->data);
      if (o->kind == SED_OBJ_ATTRVAL && o->first == attrname && val->pin == l.pinplace)
        f.value = val->value, f.variant = 0;
      return true;
    });
  return f;
}

// "$pageref" and "$pagecref": the plan or sheet list of the net reference entry named like the
// walk's top-level named placement, its index cached in the placement (-1 not looked up, -2
// absent); "" without one.
const char *pageref(bool sheets) {
  auto *p = static_cast<SedNamedPlace *>(sed_objrec(sed_walk.topnamed, SED_OBJ_NAMEDPLACE));
  if (!p) return "";
  const SedNetRef *r = p->netref >= 0 ? sed_netref(p->netref) : nullptr;
  if (p->netref == -1 || (p->netref >= 0 && (!r || std::strcmp(r->name, p->name) != 0))) {
    int i = sed_findnetref(p->name);
    p->netref = i >= 0 ? i : -2;
    r = sed_netref(i);
  }
  if (!r) return "";
  return sheets ? r->sheets : r->plans;
}

// Alignment offsets of mode along and across the text direction.
void align(int mode, const char *shown, double size, double angle, int mirror, double *x,
           double *y) {
  const int q = geo_angclass(angle);
  const double c = std::cos(angle), s = std::sin(angle);
  const int n = sed_textlen(shown);
  double d = 0;
  if (mode & 0x20)
    d = n * size * 32;
  else if (mode & 0x80)
    d = n * size * 64;
  if (d != 0) {
    switch (q) {
      case 0: *x -= d; break;
      case 1: *y -= d; break;
      case 2: *x += d; break;
      case 3: *y += d; break;
      default: *x -= d * c, *y -= d * s;
    }
  }
  if (mode & 0x40) {
    const double e = mirror ? -size * 48 : size * 48;
    switch (q) {
      case 0: *y -= e; break;
      case 1: *x += e; break;
      case 2: *y += e; break;
      case 3: *x -= e; break;
      default: *x += e * s, *y -= e * c;
    }
  }
}

}  // namespace

int sed_walktext(SedTextFn fn, SedText *text, int inside, int nested, int attrname, int rule,
                 int hidden) {
  const SedXform *level = nested ? sed_xformtop() : nullptr;
  if (!sed_walk.indexmode) {
    if (level && text->selmatch != level->selector) return 0;
    if ((text->tclass & hidden) || sed_walk.plotpass2) return 0;
    if (sed_elem.cls == SED_CLASS_PLAN && text->variant != SED_ALLVARIANTS &&
        text->variant != sed_elem.variant)
      return 0;
  }
  const char *t = text->text;
  const bool named = level && level->name;
  const bool nametext = named && isname(t), showname = nametext || (named && isoutername(t));
  Found f;
  if (level && (nametext || attrname >= 0 || t[0] == '$'))
    f = attachments(*level, t, nametext, attrname);
  const char *shown = t;
  if (f.value)
    shown = f.value;
  else if (level && !std::strcmp(t, "$pageref"))
    shown = pageref(false);
  else if (level && !std::strcmp(t, "$pagecref"))
    shown = pageref(true);
  else if (showname)
    shown = level->name;
  char *buf = sed_walk.text;
  utl_copytext(buf, shown);
  if (nametext || (showname && !f.value)) utl_strupper(buf);

  double x = f.pos ? f.pos->x : text->x, y = f.pos ? f.pos->y : text->y;
  double angle = f.pos ? f.pos->angle : text->angle, size = f.pos ? f.pos->size : text->size;
  int mirror = ((level ? level->mirror : 0) ^ (f.pos ? f.pos->mirror : text->mirror)) & 1;
  if (mirror) angle = -angle;
  if (level) {
    GeoPoint p{static_cast<float>(x), static_cast<float>(y), 0};
    const GeoPoint *q = nullptr;
    if (sed_xformpoints(&q, &p, 1) < 0) return -1;
    x = q->x, y = q->y;
    angle += level->angle;
  }
  if (text->mode & 0x10) angle = 0;
  const int cls = level ? level->cls : sed_elem.cls;
  if (sed_elem.cls == SED_CLASS_PLAN && buf[0] == '$') {
    char value[SED_TEXTLEN + 1];
    if (sed_textvar(buf, rule, value)) utl_copytext(buf, value);
  }
  align(text->mode, buf, size, angle, mirror, &x, &y);
  return fn(text, x, y, angle, mirror, size, buf, inside, cls, f.variant) != 0 ? -1 : 0;
}
