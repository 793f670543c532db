// Copy-on-change of placed symbols and texts, rule carry-over, tag evaluation, attribute names.
#include "sed_attrchg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_rule.h"
#include "ldm_text.h"
#include "led_msg.h"
#include "led_stamp.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_attrint.h"
#include "sed_autoname.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_namelist.h"

namespace {

// Changes placed symbols and texts by replacement: a new object and node are built, attachments
// and rules are carried over, and only then is the old node retired and the new one drawn. A
// failure before that point retires the new node and leaves the old one in place. Setting an
// attribute on a tag symbol marks its node and raises a pending flag; sed_evaltags later works off
// the marks, and each evaluation sets attributes on other symbols through the same replacement
// path. After sed_setattr or sed_settagpin returns 1, callers must go on with the node in *out,
// because the one they passed is retired.
int g_tagpending = 0;
std::vector<std::string> g_attrnames;

SedNamedPlace *placeof(const SedNode *n) {
  return static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
}

// The macro record of a placed symbol's node, null for anything else.
SedMacro *symbolmacro(const SedNode *n) {
  if (!n || !placeof(n)) return nullptr;
  auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
  return m && m->cls == SED_CLASS_SYMBOL ? m : nullptr;
}

bool istagsymbol(const SedNode *n) {
  const SedMacro *m = symbolmacro(n);
  return m && m->mode == 1;
}

// A value of attribute object attr on the placement's own attachments.
bool hasvalue(int place, int attr) {
  bool found = false;
  sed_forattach(sed_obj(place)->first, [&](int, SedObject *o) {
    if (o->kind == SED_OBJ_ATTRVAL && o->first == attr) found = true;
    return !found;
  });
  return found;
}

// Steps shared by every new version of a placed symbol: the record copied into a new object on
// the requested macro (renamed when asked), its node at the sorted place, the attachments carried
// over but the skipped ones. The new node, null on lack of memory (nothing left linked but
// garbage).
SedNode *newversion(SedNode *old, const SedPlaceCopy &c) {
  const SedNamedPlace *p = placeof(old);
  auto *copy = static_cast<SedNamedPlace *>(sed_recdup(p, 1, sizeof *p, sizeof *p));
  const int obj = copy ? sed_objnew(copy, SED_OBJ_NAMEDPLACE) : -1;
  if (obj < 0) {
    utl_free(copy);
    return nullptr;
  }
  // The record was copied whole, so the old placement's net reference has to be dropped here; the
  // new version starts without one.
  copy->netref = -1;
  if (c.name) utl_copyname(copy->name, c.name);
  const int macro = c.macro >= 0 ? c.macro : sed_objmacro(old->object);
  sed_obj(obj)->first = macro;
  // The new placement holds its own reference to the macro, even when it is the same macro the old
  // version uses.
  sed_obj(macro)->refcount++;
  SedNode *n = sed_nodenew(sed_insertpos(obj), obj);
  if (!n) {
    sed_obj(obj)->refcount = 0;
    return nullptr;
  }
  // The object's one reference is the node's now.
  if (sed_attachtextpos(n, old->object, c.skipattr, c.skippin, 1, c.key, c.keyname, c.oldtarget,
                        c.newtarget) != 0) {
    sed_noderetire(n);
    return nullptr;
  }
  return n;
}

// Shorthand for changes that keep the name: -1 for skipname or skippin leaves out no attachment,
// and a negative macro keeps the present one.
SedNode *newversion(SedNode *old, int skipname, int skippin, int macro) {
  SedPlaceCopy c;
  c.macro = macro, c.skipattr = skipname, c.skippin = skippin;
  return newversion(old, c);
}

// Retires old (erased first with bit 1 of draw) and draws n with bit 2. Also a glued figure
// is retired: its new version replaces it.
void replace(SedNode *old, SedNode *n, int draw) {
  if (draw & 1) sed_erasenode(old);
  sed_noderetire(old);
  if (draw & 2) sed_drawnode(n, 2);
}

}  // namespace

SedNode *sed_placeversion(SedNode *node, int macro) {
  return placeof(node) ? newversion(node, -1, -1, macro) : nullptr;
}

SedNode *sed_placecopy(SedNode *node, const SedPlaceCopy &copy) {
  return placeof(node) ? newversion(node, copy) : nullptr;
}

char *sed_copystamp() { return led_groupstamp(); }
int &sed_tagpending() { return g_tagpending; }

// Returns 1 with the new version in *out, 0 when nothing was changed, -1 on failure; *out is
// written only with 1. Unless base is set, an active variant redirects the write to the variant's
// own attribute name, and if that name equals the plain one nothing is written.
int sed_setattr(SedNode *node, const char *name, const char *value, SedNode **out, int base,
                int draw) {
  if (!symbolmacro(node) || !name || !value) return 0;
  const bool remove = std::strcmp(value, SED_ATTRREMOVE) == 0;
  const char *use = name;
  char vname[SED_NAMELEN + 1];
  if (!base && sed_elem.variant > 0) {
    const char *v = ldm_variantname(name, sed_elem.variant);
    if (std::strcmp(v, name) == 0) return 0;
    utl_copyname(vname, v);
    use = vname;
  }
  int attr = sed_findattrname(use);
  // Removing a value the placement does not have ends here, before sed_attrname is asked for a
  // name and before a needless new version is built.
  if (remove && (attr < 0 || !hasvalue(node->object, attr))) return 0;
  if (attr < 0 && (attr = sed_attrname(use)) < 0) return -1;
  // The old value of this attribute is skipped while the attachments are copied. For a removal
  // that is the whole change; otherwise the new value linked below takes its place, so the
  // placement never carries both.
  SedNode *n = newversion(node, attr, -1, sed_objmacro(node->object));
  if (!n) return -1;
  if (!remove) {
    auto *v = static_cast<SedAttrVal *>(utl_malloc(sizeof(SedAttrVal)));
    const int i = v ? sed_objnew(v, SED_OBJ_ATTRVAL) : -1;
    if (i < 0) {
      utl_free(v);
      sed_noderetire(n);
      return -1;
    }
    v->pin = -1;
    utl_copytext(v->value, value);
    SedObject *o = sed_obj(i), *po = sed_obj(n->object);
    o->first = attr;
    sed_obj(attr)->refcount++;
    o->next = po->first;
    po->first = i;
  }
  if (sed_copyrules(n, node) != 0) {
    sed_noderetire(n);
    return -1;
  }
  // This must follow sed_copyrules, which overwrites the new node's flags with those of the old
  // one and would wipe out the mark.
  if (istagsymbol(n)) {
    n->flags |= SED_NODE_MARK1;
    g_tagpending = 1;
  }
  replace(node, n, draw);
  *out = n;
  return 1;
}

// Replaces the tag on one pin of a symbol. Only pins with a tag type from 1 to 6 can take one;
// type 0 or 7, like an unknown pin, returns 0 with nothing changed. The pin is passed as the one
// to skip, so its former tag is not carried into the new version.
int sed_settagpin(SedNode *node, const char *pin, const char *s1, const char *s2, SedNode **out) {
  if (!symbolmacro(node) || !pin) return 0;
  const int p = sed_placepin(node->object, pin);
  const auto *pr = static_cast<const SedNamedPlace *>(sed_objrec(p, SED_OBJ_NAMEDPLACE));
  if (!pr || pr->tagtype < 1 || pr->tagtype > 6) return 0;
  SedNode *n = newversion(node, -1, p, sed_objmacro(node->object));
  const int tag = n ? sed_tagnew(p, pr->tagtype, s1 ? s1 : "", s2 ? s2 : "", n) : -1;
  if (tag < 0) {
    if (n) sed_noderetire(n);
    ddb_error.code = DDB_ERR_NOMEM;
    return -1;
  }
  SedObject *po = sed_obj(n->object);
  sed_obj(tag)->next = po->first;
  po->first = tag;
  if (sed_copyrules(n, node) != 0) {
    sed_noderetire(n);
    ddb_error.code = DDB_ERR_NOMEM;
    return -1;
  }
  replace(node, n, 3);
  *out = n;
  return 1;
}

// A node that is not a text is ignored with 0, the same result as a successful change, and a null
// text is stored as empty. Since the new node is not handed back, the caller's pointer refers to a
// retired node after a change.
int sed_settext(SedNode *node, const char *text) {
  const auto *t =
      node ? static_cast<const SedText *>(sed_objrec(node->object, SED_OBJ_TEXT)) : nullptr;
  if (!t) return 0;
  auto *copy = static_cast<SedText *>(sed_recdup(t, 1, sizeof *t, sizeof *t));
  const int obj = copy ? sed_objnew(copy, SED_OBJ_TEXT) : -1;
  SedNode *n = nullptr;
  if (obj >= 0) {
    utl_copytext(copy->text, text ? text : "");
    // A "$" text links to the attribute name of its new text.
    sed_obj(obj)->first = -1;
    if (sed_textattrlink(obj) == 0) n = sed_nodenew(sed_insertpos(obj), obj);
    if (!n) sed_obj(obj)->refcount = 0;  // garbage for the next collection
  } else {
    utl_free(copy);
  }
  if (!n || sed_copyrules(n, node) != 0) {
    if (n) sed_noderetire(n);
    vis_errnomem();
    return -1;
  }
  replace(node, n, 3);
  return 0;
}

// Gives dst the flags and a private copy of the rules of src, dropping first what dst had
// attached. Returns 0, -1 after a rule error that has been reported here, or -2 for the other
// failures. With a copy stamp set, the ids held in the rules are renumbered too.
int sed_copyrules(SedNode *dst, const SedNode *src) {
  dst->flags = src->flags;
  if (dst->rule >= 0) {
    rul_detach(SED_ROBJ_FIG, dst->rule);
    dst->rule = -1;
  }
  if (src->rule >= 0) {
    int slot = -1;
    if (rul_copyattach(SED_ROBJ_FIG, -1, SED_ROBJ_FIG, src->rule, &slot) != 0) {
      if (rul_errcode() == RUL_ERR_NOMEM) return -2;
      led_ruleerror();
      return -1;
    }
    dst->rule = slot;
    if (sed_copystamp()[0] && sed_renumberids(dst) != 0) return -2;
  }
  // Read before sed_rulepending is called for the new node. If figure rules were already waiting,
  // sed_applyrules gets null rather than just dst, so the earlier changes are not narrowed down to
  // this one node.
  const bool pending = sed_elem.rulechg & SED_RCHG_FIG;
  if (sed_rulepending(SED_ROBJ_FIG, 0) != 0) return -2;
  return sed_applyrules(pending ? nullptr : dst) != 0 ? -2 : 0;
}

// Rewrites the two id parameters as the copy stamp plus the number the name list returns for the
// old id: stamp "s" and number 3 give "s_3". Parameters that are absent or empty stay as they are.
int sed_renumberids(SedNode *node) {
  if (node->rule < 0) return 0;
  for (const char *param : {"mtextid", "measureid"}) {
    const char *v = sed_rulestr(SED_ROBJ_FIG, node->rule, param);
    if (!v || !v[0]) continue;
    const int k = vis_nameadd(v, nullptr, param, nullptr, 4);
    if (k < 0) return -2;
    char id[SED_TEXTLEN + 1];
    std::snprintf(id, sizeof id, "%s_%d", sed_copystamp(), k);
    if (sed_setrulestr(SED_ROBJ_FIG, node->rule, node, param, id, "") != 0) return -2;
  }
  return 0;
}

// ---- Tag evaluation -----------------------------------------------------------------------

namespace {

// The rule "pin_<pin>" of the tag symbol's rules for attribute attr: 1 with *value (rul_free),
// 0 no value, -1 failed.
int pinrule(const SedNode *tagnode, const char *pin, const char *attr, char **value) {
  char pred[SED_NAMELEN + 8];
  std::snprintf(pred, sizeof pred, "pin_%s", pin);
  RulQueryArg args[3] = {{RUL_ARG_STRING, 0, 0, const_cast<char *>(attr)},
                         {RUL_ARG_OUTSTRING, 0, 0, nullptr},
                         {RUL_ARG_END, 0, 0, nullptr}};
  int cls = SED_ROBJ_FIG, num = tagnode->rule, nsol = 0;
  if (rul_query(&cls, &num, 1, SED_RULESUBJECT, pred, args, 0, &nsol) != 0) {
    // A missing rule object counts as "no value"; the error state is reset so that it does not
    // pass for a failure later.
    if (rul_errcode() == RUL_ERR_NOOBJ) {
      rul_seterror(0, 0, nullptr);
      return 0;
    }
    return -1;
  }
  *value = args[1].sval;
  return nsol > 0 && *value ? 1 : 0;
}

// The user attribute names of a symbol's macro (its "$" texts), each once.
std::vector<std::string> macroattrs(int macro) {
  std::vector<std::string> names;
  const SedObject *m = sed_obj(macro);
  // The step limit ends the loop even if the chain of objects were to run in a circle.
  for (int i = m ? m->next : -1, steps = 0; i >= 0 && steps <= sed_objcount(); ++steps) {
    const SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    const auto *an = static_cast<const SedAttrName *>(sed_objrec(o->first, SED_OBJ_ATTRNAME));
    if (o->kind == SED_OBJ_TEXT && an && sed_isattrname(an->name) &&
        std::find(names.begin(), names.end(), an->name) == names.end())
      names.push_back(an->name);
    i = o->next;
  }
  return names;
}

int ruleerror() {
  if (rul_errcode() == RUL_ERR_NOMEM)
    vis_errnomem();
  else
    led_ruleerror();
  return -1;
}

}  // namespace

// Evaluates one tag symbol: for each symbol tag it finds the target symbol, asks the rules for a
// value for each of the target macro's attributes, and sets those that have one. Rules are
// attached on first use under a name built from the macro, so macro "abc" uses "tag_abc". If that
// rule set is missing, the symbol is detached again and counts as done.
int sed_evaltag(SedNode *node) {
  if (!istagsymbol(node)) return 0;
  if (node->rule < 0) {
    char set[SED_NAMELEN + 8];
    std::snprintf(set, sizeof set, "tag_%s", symbolmacro(node)->name);
    const char *names[1] = {set};
    int slot = -1;
    if (rul_attach(SED_ROBJ_FIG, -1, names, 1, sed_elem.attrcb, &slot) != 0) return ruleerror();
    node->rule = slot;
    if (ldm_loadrules(sed_elem.file, 0) != 0) {
      if (rul_errcode() != RUL_ERR_MISSING) return ruleerror();
      rul_seterror(0, 0, nullptr);
      rul_detach(SED_ROBJ_FIG, node->rule);
      node->rule = -1;
      node->flags |= SED_NODE_MARK2;
      return 0;
    }
  }
  // Set before any attribute is written: new versions copy their flags from the old node, so even
  // a symbol replaced during its own evaluation keeps the mark.
  node->flags |= SED_NODE_MARK2;
  // The symbol tags of symbol tag pins, gathered first: setting attributes changes the plan.
  struct Link {
    std::string pin, target;
  };
  std::vector<Link> links;
  sed_forattach(sed_obj(node->object)->first, [&](int, SedObject *o) {
    const auto *t = static_cast<const SedTag *>(o->kind == SED_OBJ_TAG ? o->data : nullptr);
    const auto *p =
        t ? static_cast<const SedNamedPlace *>(sed_objrec(o->first, SED_OBJ_NAMEDPLACE)) : nullptr;
    if (t && p && t->type == SED_TAG_SYMBOL && p->tagtype == SED_TAG_SYMBOL)
      links.push_back({p->name, t->name});
    return true;
  });
  // Targets are looked up by name for each link, because an earlier link may have replaced the
  // node.
  for (const Link &l : links) {
    SedNode *target = nullptr;
    if (!sed_findsymbol(l.target.c_str(), &target) || !symbolmacro(target)) continue;
    for (const std::string &attr : macroattrs(sed_objmacro(target->object))) {
      char *value = nullptr;
      const int rc = pinrule(node, l.pin.c_str(), attr.c_str(), &value);
      if (rc < 0) return ruleerror();
      if (rc == 0) continue;
      SedNode *n = nullptr;
      const int set = sed_setattr(target, attr.c_str(), value, &n, 0, 3);
      rul_free(value);
      if (set < 0) return vis_errnomem(), -1;
      // The next attribute must build on the new version; the former target is already retired.
      if (set == 1) target = n;
    }
  }
  node->flags &= ~SED_NODE_MARK1;
  return 0;
}

int sed_evaltags(int all) {
  if (sed_elem.cls != SED_CLASS_PLAN) return 0;
  if (all)
    for (SedNode *n = sed_fig.head; n; n = n->next) n->flags |= SED_NODE_MARK1;
  else if (!g_tagpending)
    return 0;
  // SED_NODE_MARK2 means "done in this run". Two tag symbols that set attributes on each other
  // would otherwise mark each other again and again; a new version inherits the mark and is passed
  // over.
  for (SedNode *n = sed_fig.head; n; n = n->next) n->flags &= ~SED_NODE_MARK2;
  for (;;) {
    // The search starts again at the head after each evaluation, since setting attributes retires
    // nodes and inserts others, and a saved position could be stale.
    SedNode *n = sed_fig.head;
    while (n && !((n->flags & SED_NODE_MARK1) && !(n->flags & SED_NODE_MARK2))) n = n->next;
    if (!n) break;
    if (sed_evaltag(n) != 0) return -1;
    n->flags |= SED_NODE_MARK2;
    n->flags &= ~SED_NODE_MARK1;
  }
  g_tagpending = 0;
  return 0;
}

// Rebuilds the shared name list from the object chain starting at first and returns its length,
// leaving out names that belong to a variant. The binary search keeps it sorted and free of
// duplicates: b, a, b yields a, b and returns 2.
int sed_attrnames(int first) {
  g_attrnames.clear();
  for (int i = first, steps = 0; i >= 0 && steps <= sed_objcount(); ++steps) {
    const SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    const auto *an = static_cast<const SedAttrName *>(sed_objrec(o->first, SED_OBJ_ATTRNAME));
    if (an && sed_isattrname(an->name) && ldm_namevariant(an->name) == 0) {
      auto at = std::lower_bound(g_attrnames.begin(), g_attrnames.end(), an->name);
      if (at == g_attrnames.end() || *at != an->name) g_attrnames.insert(at, an->name);
    }
    i = o->next;
  }
  return int(g_attrnames.size());
}

const std::vector<std::string> &sed_attrnamelist() { return g_attrnames; }
