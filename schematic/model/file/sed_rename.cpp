// The renaming pass after a merge into a plan: merged symbols whose names belong to another
// plan get new names from their name patterns, with their part list entries, attributes and the
// tag links that named them.
#include <cctype>
#include <cstring>
#include <vector>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_attrint.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_partlist.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "utl_mem.h"
#include "utl_text.h"

namespace {

// Gives merged symbols new names where the part list assigns their old ones to another plan or the
// reader has marked them. sed_renameparts first checks the part list and sets bit 0x80 of the
// mirror byte, then replaces each marked placement by a renamed copy, and last carries the new
// names into attributes and tag links. The old and new names are kept in a rename table that lives
// for one pass. SED_NODE_MARK1 tells the merged nodes from the rest and moves from an old node to
// its copy.
SedNamedPlace *symbolof(SedNode *n) {
  auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
  auto *m =
      p ? static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO)) : nullptr;
  return m && m->cls == SED_CLASS_SYMBOL ? p : nullptr;
}

// Gives a snapshot, so callers can add and retire nodes while they walk it.
std::vector<SedNode *> merged() {
  std::vector<SedNode *> out;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if ((n->flags & SED_NODE_MARK1) && symbolof(n)) out.push_back(n);
  return out;
}

// Step 1: parts without an entry get one; an entry of another plan marks the placement, unless
// the part moves out of the merged group element of the same file.
int checkentries(DdbHandle h, int samefile, const char *group) {
  for (SedNode *n : merged()) {
    SedNamedPlace *p = symbolof(n);
    // Already due for a new name, so the entry under the old one does not matter.
    if (p->mirror & 0x80) continue;
    char plan[SED_NAMELEN + 1] = "";
    // Negative is a failure, 0 means no entry, and otherwise plan holds the owning plan. For part
    // "ic5" merged into "p2": no entry makes one for "p2", an entry for "p2" changes nothing, an
    // entry for "p1" marks the placement.
    int rc = sed_readpartplan(h, p->name, plan);
    if (rc < 0) return -1;
    if (rc == 0) {
      if (sed_newpartinfo(h, p->name, sed_elem.name) != 0) return -1;
    } else if (std::strcmp(plan, sed_elem.name) != 0) {
      if (samefile && std::strcmp(plan, group) == 0) {
        if (sed_writepartsym(h, n, sed_elem.name) != 0) return -1;
      } else {
        p->mirror |= 0x80;
      }
    }
  }
  return 0;
}

bool hasdigit(const char *s) {
  for (; *s; s++)
    if (std::isdigit(static_cast<unsigned char>(*s))) return true;
  return false;
}

// Step 2 and 3 for one marked placement: a new name, its entry, the renamed copy.
int rename(DdbHandle h, SedNode *old) {
  SedNamedPlace *p = symbolof(old);
  // Cleared before the record is duplicated, so the copy does not carry the mark.
  p->mirror &= 0x7f;
  int macro = sed_objmacro(old->object);
  const char *pattern = "n????";
  sed_macronamepat(macro, &pattern);
  int start = sed_elem.symstart;
  const char *rp = nullptr;
  // A later member of a "$rpname" group, whose group name differs from its own, starts higher if
  // the pattern has no digit: symstart 100 and symstartul 200 give 300.
  if (sed_elem.symstartul >= 0 && !hasdigit(pattern) &&
      sed_getattr(old->object, "$rpname", &rp) == 0 && rp && std::strcmp(rp, p->name) != 0)
    start = sed_elem.symstartul + sed_elem.symstart;
  char name[SED_NAMELEN + 1] = "#";
  // Running out of names does not stop the merge: the symbol becomes "#", gets no part list entry
  // and is counted as unnamed.
  if (sed_freepartname(h, pattern, name, start) != 0) {
    std::strcpy(name, "#");
    sed_loadinfo.unnamed++;
  } else {
    sed_loadinfo.renamed++;
    if (sed_newpartinfo(h, name, sed_elem.name) != 0) return -1;
  }
  if (sed_addrename(p->name, name) != 0) return ddb_seterror(DDB_ERR_NOMEM);
  auto *copy = static_cast<SedNamedPlace *>(sed_recdup(p, 1, sizeof *p, sizeof *p));
  int obj = copy ? sed_objnew(copy, SED_OBJ_NAMEDPLACE) : -1;
  if (obj < 0) {
    utl_free(copy);
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  utl_copyname(copy->name, name);
  copy->netref = -1;
  sed_obj(obj)->first = macro;
  sed_obj(macro)->refcount++;
  SedNode *n = sed_nodenew(sed_insertpos(obj), obj);
  if (!n) {
    // Without a node nothing uses the object, so it is left with no references.
    sed_obj(obj)->refcount = 0;
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  // Takes over SED_NODE_MARK1 too, so that follow finds the copy among the merged nodes.
  n->flags = old->flags;
  if (sed_attachtextpos(n, old->object, sed_findattrname("$"), -1, 1, -1, "", nullptr, nullptr) !=
      0)
    return ddb_seterror(DDB_ERR_NOMEM);
  if (old->rule >= 0) {
    int slot = -1;
    if (rul_copyattach(SED_ROBJ_FIG, -1, SED_ROBJ_FIG, old->rule, &slot) == 0) {
      n->rule = slot;
      if (sed_rulepending(SED_ROBJ_FIG, 0) != 0 || sed_applyrules(n) != 0)
        return ddb_seterror(DDB_ERR_NOMEM);
    } else {
      ldm_saverulerr();
    }
  }
  // Must come after the copying above, which still reads the old node's object and rule.
  sed_noderetire(old);
  old->flags &= ~SED_NODE_MARK1;
  return sed_writepartsym(h, n, sed_elem.name);
}

// Sets the value of a part attribute of a merged placement (created when missing).
int setattr(int place, const char *name, const char *value) {
  int found = -1;
  sed_forattach(sed_obj(place)->first, [&](int i, SedObject *o) {
    // Pin -1 means the value belongs to the part itself; values of single pins are passed over.
    if (o->kind == SED_OBJ_ATTRVAL && static_cast<SedAttrVal *>(o->data)->pin == -1 &&
        !std::strcmp(sed_attrvalname(i), name))
      found = i;
    return found < 0;
  });
  if (found >= 0) {
    utl_copytext(static_cast<SedAttrVal *>(sed_obj(found)->data)->value, value);
    return 0;
  }
  int an = sed_attrname(name);
  auto *v = an >= 0 ? static_cast<SedAttrVal *>(utl_malloc(sizeof(SedAttrVal))) : nullptr;
  int i = v ? sed_objnew(v, SED_OBJ_ATTRVAL) : -1;
  if (i < 0) {
    utl_free(v);
    return -1;
  }
  v->pin = -1;
  utl_copytext(v->value, value);
  sed_obj(i)->first = an;
  sed_obj(an)->refcount++;
  // The new value goes in front, so the attachments already there stay linked behind it.
  sed_obj(i)->next = sed_obj(place)->first;
  sed_obj(place)->first = i;
  return 0;
}

// Step 4: "$rpname" groups follow their renamed member; tag links follow renamed targets.
int follow() {
  std::vector<SedNode *> nodes = merged();
  for (SedNode *n : nodes) {
    const char *rp = nullptr, *renamed = nullptr;
    if (sed_getattr(n->object, "$rpname", &rp) != 0 || !rp || !(renamed = sed_findrename(rp)))
      continue;
    // Only the member that gave the group its name passes. If "u1" became "u7", that is the node
    // now called "u7" whose "$rpname" is still "u1"; all merged members with "u1" then get "u7".
    if (std::strcmp(renamed, symbolof(n)->name) != 0) continue;
    // Copied because setattr may overwrite the very value rp points to, while the loop still
    // compares with the old name.
    char oldrp[SED_TEXTLEN + 1], newname[SED_NAMELEN + 1];
    utl_copytext(oldrp, rp);
    utl_copyname(newname, renamed);
    for (SedNode *m : nodes) {
      const char *v = nullptr;
      if (sed_getattr(m->object, "$rpname", &v) != 0 || !v || std::strcmp(v, oldrp) != 0) continue;
      if (setattr(m->object, "$rpname", newname) != 0 || setattr(m->object, "$", newname) != 0)
        return ddb_seterror(DDB_ERR_NOMEM);
    }
  }
  // Walks all merged nodes, not just symbols, since a tag can hang on any of them.
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (!(n->flags & SED_NODE_MARK1)) continue;
    sed_forattach(sed_obj(n->object)->first, [&](int, SedObject *o) {
      auto *t = static_cast<SedTag *>(o->kind == SED_OBJ_TAG ? o->data : nullptr);
      if (!t || (t->type != SED_TAG_SYMBOL && t->type != SED_TAG_PIN && t->type != SED_TAG_NETPIN))
        return true;
      if (const char *nn = sed_findrename(t->name)) utl_copyname(t->name, nn);
      return true;
    });
  }
  return 0;
}

}  // namespace

int sed_renameparts(DdbHandle h, int samefile, const char *group) {
  int rc = checkentries(h, samefile, group);
  if (rc == 0) {
    // Collected before the first rename, which clears marks and changes the node list.
    std::vector<SedNode *> marked;
    for (SedNode *n : merged())
      if (symbolof(n)->mirror & 0x80) marked.push_back(n);
    for (SedNode *n : marked)
      if ((rc = rename(h, n)) != 0) break;
  }
  if (rc == 0) rc = follow();
  // Runs after a failure too, so no old name reaches the next merge.
  sed_freerenames();
  return rc;
}
