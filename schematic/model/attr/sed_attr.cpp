// Attribute names and values: interning, lookups with variants, the rule system's attribute
// callback, and the copies of a placement's attachments onto its new version.
#include "sed_attr.h"

#include <cstdlib>
#include <cstring>

#include "ldm_text.h"
#include "sed_attrint.h"
#include "sed_elem.h"
#include "sed_tag.h"
#include "sed_walk.h"
#include "utl_mem.h"
#include "utl_text.h"

// ---- Names ----------------------------------------------------------------------------------

int sed_findattrname(const char *name) {
  // The step limit ends the walk after at most one step more than there are objects, so a chain
  // whose links run in a ring gives -1 instead of looping forever.
  for (int i = sed_tab.attrhead, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    auto *a = static_cast<SedAttrName *>(sed_objrec(i, SED_OBJ_ATTRNAME));
    if (!a) break;
    if (std::strcmp(a->name, name) == 0) return i;
    i = a->next;
  }
  return -1;
}

// Returns the index of the one shared record for this name and puts a new one at the head of the
// list if there is none. Sharing lets other code compare attribute names by index. Gives -1 when
// memory or an object cannot be had.
int sed_attrname(const char *name) {
  int found = sed_findattrname(name);
  if (found >= 0) return found;
  auto *a = static_cast<SedAttrName *>(utl_malloc(sizeof(SedAttrName)));
  if (!a) return -1;
  std::memset(a, 0, sizeof *a);
  a->prev = -1;
  a->next = sed_tab.attrhead;
  utl_copyname(a->name, name);
  int i = sed_objnew(a, SED_OBJ_ATTRNAME);
  if (i < 0) {
    utl_free(a);
    return -1;
  }
  // The name list itself holds no reference: the count goes from the 1 set by sed_objnew to 0, and
  // each text or attribute value that links to the name adds its own.
  sed_obj(i)->refcount = 0;
  if (auto *h = static_cast<SedAttrName *>(sed_objrec(sed_tab.attrhead, SED_OBJ_ATTRNAME)))
    h->prev = i;
  sed_tab.attrhead = i;
  return i;
}

// Only a text that starts with '$' and has no link yet is linked. Leaving linked texts alone keeps
// a repeated call from counting the same reference twice. Having nothing to link is a success (0).
int sed_textattrlink(int object) {
  auto *t = static_cast<SedText *>(sed_objrec(object, SED_OBJ_TEXT));
  SedObject *o = sed_obj(object);
  if (!t || t->text[0] != '$' || o->first >= 0) return 0;
  int name = sed_attrname(t->text);
  if (name < 0) return -1;
  o->first = name;
  sed_obj(name)->refcount++;
  return 0;
}

const char *sed_attrvalname(int value) {
  auto *a = static_cast<SedAttrName *>(
      sed_objrec(sed_obj(value) ? sed_obj(value)->first : -1, SED_OBJ_ATTRNAME));
  return a ? a->name : "";
}

// ---- Lookups --------------------------------------------------------------------------------

int sed_placepin(int place, const char *pin) {
  SedObject *o = sed_obj(place);
  if (!o || !o->data) return -1;
  for (int i = o->first, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *r = sed_obj(i);
    if (!r || !r->data) break;
    if (r->kind == SED_OBJ_NAMEDPLACE &&
        std::strcmp(static_cast<SedNamedPlace *>(r->data)->name, pin) == 0)
      return i;
    i = r->next;
  }
  return -1;
}

// With a variant active (v > 0) the variant's own value wins wherever it stands in the chain: a
// plain match is only remembered and the walk goes on. Without a variant the first plain match
// ends the walk, and on failure *value is left as it was.
int sed_getattr(int place, const char *name, const char **value) {
  SedObject *p = sed_obj(place);
  if (!p || !p->data) return -1;
  const int v = sed_elem.variant;
  char vname[SED_NAMELEN + 1] = "";
  if (v > 0) {
    *value = nullptr;
    utl_copyname(vname, ldm_variantname(name, v));
  }
  int rc = -1;
  sed_forattach(p->first, [&](int i, SedObject *o) {
    if (o->kind != SED_OBJ_ATTRVAL) return true;
    auto *val = static_cast<SedAttrVal *>(o->data);
    // A pin other than -1 marks a value that belongs to one pin; those are left to sed_getpinattr.
    if (val->pin != -1 || !sed_objrec(o->first, SED_OBJ_ATTRNAME)) return true;
    const char *n = sed_attrvalname(i);
    if (std::strcmp(n, name) == 0) {
      *value = val->value;
      if (v <= 0) {
        rc = 0;
        return false;
      }
    } else if (v > 0 && std::strcmp(n, vname) == 0) {
      *value = val->value;
      rc = 0;
      return false;
    }
    return true;
  });
  // No value for the variant was found, but a plain one was remembered: that one is the answer.
  if (rc != 0 && v > 0 && *value) rc = 0;
  return rc;
}

// The pin name is first resolved to its object index, since values refer to their pin by index.
// Unlike sed_getattr, this lookup takes no account of the variant.
int sed_getpinattr(int place, const char *pin, const char *name, const char **value) {
  int p = sed_placepin(place, pin);
  if (p < 0) return -1;
  int rc = -1;
  sed_forattach(sed_obj(place)->first, [&](int i, SedObject *o) {
    if (o->kind != SED_OBJ_ATTRVAL || static_cast<SedAttrVal *>(o->data)->pin != p ||
        std::strcmp(sed_attrvalname(i), name) != 0)
      return true;
    *value = static_cast<SedAttrVal *>(o->data)->value;
    rc = 0;
    return false;
  });
  return rc;
}

// Only a type outside 0..2 gives -1. A wrong class, an unknown rule number or a missing attribute
// also returns 0 with the outputs untouched, so the caller has to preset them to notice a missing
// value.
int sed_attrvalcb(int cls, int num, const char *name, int type, int *ival, double *dval,
                  const char **sval) {
  if (type < 0 || type > 2) return -1;
  if (cls != 1 || sed_elem.cls != SED_CLASS_PLAN) return 0;
  SedNode *n = sed_fig.head;
  while (n && n->rule != num) n = n->next;
  const char *value = nullptr;
  if (!n || !sed_objrec(n->object, SED_OBJ_NAMEDPLACE) || sed_getattr(n->object, name, &value) != 0)
    return 0;
  switch (type) {
    case 0: *ival = std::atoi(value); break;
    case 1: *dval = utl_atofsi(value); break;
    default: *sval = value; break;
  }
  return 0;
}

// Finds the value named "$" that is tied to the pin being handled on top of the transformation
// stack; nullptr outside a marker or without such a value. The name is interned here if need be,
// after which comparing indices replaces comparing strings.
const char *sed_pinattrval() {
  const SedXform *t = sed_xformtop();
  if (!t || t->cls != SED_CLASS_MARKER || !sed_objrec(t->pinplace, SED_OBJ_NAMEDPLACE))
    return nullptr;
  int dollar = sed_attrname("$");
  if (dollar < 0) return nullptr;
  const char *found = nullptr;
  sed_forattach(t->parentattach, [&](int, SedObject *o) {
    if (o->kind == SED_OBJ_ATTRVAL && o->first == dollar &&
        static_cast<SedAttrVal *>(o->data)->pin == t->pinplace) {
      found = static_cast<SedAttrVal *>(o->data)->value;
      return false;
    }
    return true;
  });
  return found;
}

// ---- Copies ---------------------------------------------------------------------------------

namespace {

// Where the copies go: the link that the next copy takes, starting at the head of the chain.
struct Inserter {
  // Address of the link to fill, either the chain's head or the next field of the last copy.
  // Moving it on after each put keeps the source's order: A then B put before an existing T gives
  // A, B, T.
  int *link;
  // Links object i (reference count 1 from sed_objnew) in front of what *link points at.
  void put(int i) {
    SedObject *o = sed_obj(i);
    o->next = *link;
    *link = i;
    link = &o->next;
  }
};

// A registered copy of an attribute value or text position; -1 on lack of memory.
int copyrecord(SedObject *src) {
  // Any kind but an attribute value is sized as a text position, so callers may pass only these
  // two kinds.
  int size = src->kind == SED_OBJ_ATTRVAL ? sizeof(SedAttrVal) : sizeof(SedTextPos);
  void *rec = sed_recdup(src->data, 1, size, size);
  int i = rec ? sed_objnew(rec, src->kind) : -1;
  if (i < 0) {
    utl_free(rec);
    return -1;
  }
  if (src->kind == SED_OBJ_ATTRVAL) {
    sed_obj(i)->first = src->first;
    // The copy shares the name record of its source and therefore needs a reference of its own.
    if (SedObject *name = sed_obj(src->first)) name->refcount++;
  }
  return i;
}

// Unlinks the text positions and attribute values from the chain at *link.
void unlinkattrs(int *link) {
  // Working on the address of the link removes the head and inner objects alike. After a removal
  // the address stays put, because it already leads to the next object to test; it moves on only
  // past an object that is kept.
  for (int steps = 0; *link >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(*link);
    if (!o || !o->data || o->kind == SED_OBJ_MACRO) return;
    if (o->kind == SED_OBJ_TEXTPOS || o->kind == SED_OBJ_ATTRVAL) {
      *link = o->next;
      o->next = -1;
      o->refcount--;
    } else {
      link = &o->next;
    }
  }
}

}  // namespace

// Puts copies of src's attribute values, and of its text positions if textpos is set, in front of
// what dst already holds. When a copy fails the result is -1 and the copies made so far stay
// linked.
int sed_copyplcattrs(int dst, int src, int textpos) {
  SedObject *d = sed_obj(dst), *s = sed_obj(src);
  if (dst < 0 || src < 0 || !d || !s) return 0;
  Inserter in{&d->first};
  int rc = 0;
  sed_forattach(s->first, [&](int, SedObject *o) {
    if (o->kind != SED_OBJ_ATTRVAL && !(textpos && o->kind == SED_OBJ_TEXTPOS)) return true;
    int c = copyrecord(o);
    if (c < 0) {
      rc = -1;
      return false;
    }
    in.put(c);
    return true;
  });
  return rc;
}

// Replaces the node's own text positions and attribute values by copies of src's and adds copies
// of src's tags, while tags already on the node stay. A negative skipname or skippin leaves
// nothing out, and tags that name oldtarget get newtarget instead.
int sed_attachtextpos(SedNode *node, int src, int skipname, int skippin, int textpos, int key,
                      const char *name, const char *oldtarget, const char *newtarget) {
  SedObject *d = node ? sed_obj(node->object) : nullptr;
  SedObject *s = sed_obj(src);
  if (!d || !d->data || !s || !s->data) return 0;
  unlinkattrs(&d->first);
  Inserter in{&d->first};
  int rc = 0;
  sed_forattach(s->first, [&](int, SedObject *o) {
    // -2 stands for an object left out on purpose, which lets the walk go on; -1 is a failed copy
    // and ends it.
    int c = -2;
    if (o->kind == SED_OBJ_TEXTPOS && textpos) {
      auto *tp = static_cast<SedTextPos *>(o->data);
      // Key 0 leaves out each text position with key 0 whatever its name, another key only the one
      // whose name matches too, and -1 none. With key 3 and name "a", an entry (3, "b") is still
      // copied.
      bool skip = key != -1 && tp->key == key && (key == 0 || std::strcmp(tp->name, name) == 0);
      if (!skip) c = copyrecord(o);
    } else if (o->kind == SED_OBJ_ATTRVAL) {
      if (skipname < 0 || o->first != skipname) c = copyrecord(o);
    } else if (o->kind == SED_OBJ_TAG) {
      auto *tag = static_cast<SedTag *>(o->data);
      if (skippin < 0 || o->first != skippin) {
        bool renamed = oldtarget && std::strcmp(tag->name, oldtarget) == 0;
        c = sed_tagnew(o->first, tag->type, renamed ? newtarget : tag->name, tag->value, node);
      }
    }
    if (c == -1) {
      rc = -1;
      return false;
    }
    if (c >= 0) in.put(c);
    return true;
  });
  return rc;
}
