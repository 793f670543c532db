// Part list entries: writing the entries of placed symbols, labels and collected tag constructs,
// reading attribute values and tag links back, the collected entries and the renaming pairs.
#include "sed_partlist.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ddb_freename.h"
#include "ldm_stream.h"
#include "sed_attr.h"
#include "sed_attrint.h"
#include "sed_elem.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "utl_mem.h"
#include "utl_text.h"

namespace {

// The netlist writer empties this list once its net records are out and then appends to it during
// its walks, so the entries outlive that write and stay until the next one or until
// sed_freepartinfo.
std::vector<SedPartInfo> infos;
std::vector<std::pair<std::string, std::string>> renames;  // sorted by old name

bool ok() { return ldm_iostate() == LDM_IO_OK; }

const char *placename(int object) {
  auto *p = static_cast<SedNamedPlace *>(sed_objrec(object, SED_OBJ_NAMEDPLACE));
  return p ? p->name : nullptr;
}

// The name of a net attribute label's entry: "#LAB/" + label + plan, cut to 40 bytes.
void labelentry(char *out, const char *label, const char *plan) {
  // Built the same way as the label symbol in the netlist writer, so for one plan both names
  // agree: label CLK on plan P1 gives "#LAB/CLKP1" in each.
  std::string s = std::string("#LAB/") + label + plan;
  utl_copyname(out, s.c_str());
}

// Closes an element written on h; -1 with the error of the first failure.
int finish(DdbHandle h) {
  if (!ok()) return -1;
  return ddb_elemclose(h) == 0 ? 0 : -1;
}

}  // namespace

int sed_writepartattrs(int object, DdbHandle h) {
  (void)h;
  SedObject *o = sed_obj(object);
  if (!o) return 0;
  sed_forattach(o->first, [&](int i, SedObject *a) {
    if (a->kind == SED_OBJ_ATTRVAL) {
      auto *v = static_cast<SedAttrVal *>(a->data);
      // The value holds its pin as an object index, which means nothing outside the loaded
      // element. The entry stores the pin's name instead, and readentry turns it back into an
      // index with sed_placepin.
      const char *pin = placename(v->pin);
      if (v->pin == -1) {
        ldm_wrint(2);
      } else if (pin) {
        ldm_wrint(3);
        ldm_wrname(pin);
      } else {
        // The value names a pin that is no named placement. Nothing of its record has been written
        // yet, so leaving here keeps the stream whole, and true lets the iteration go on.
        return true;
      }
      ldm_wrname(sed_attrvalname(i));
      ldm_wrtext(v->value);
    } else if (a->kind == SED_OBJ_TAG) {
      auto *t = static_cast<SedTag *>(a->data);
      const char *pin = placename(a->first);
      // Tested before the leading 4 is written, because a record begun without a pin name would
      // shift everything the reader takes after it.
      if (!pin) return true;
      ldm_wrint(4);
      ldm_wrint(t->type);
      ldm_wrname(pin);
      ldm_wrname(t->name);
      ldm_wrname(t->value);
    }
    return true;
  });
  // The writes above are not checked one by one; the stream state tells at the end whether one of
  // them failed.
  return ok() ? 0 : -1;
}

int sed_writepartsym(DdbHandle h, SedNode *node, const char *plan) {
  auto *p = static_cast<SedNamedPlace *>(sed_objrec(node->object, SED_OBJ_NAMEDPLACE));
  auto *m =
      p ? static_cast<SedMacro *>(sed_objrec(sed_objmacro(node->object), SED_OBJ_MACRO)) : nullptr;
  if (!m) return 0;
  if (m->cls == SED_CLASS_SYMBOL) {
    if (!std::strcmp(p->name, "#")) return 0;
    if (ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, p->name, 1) != 0) return -1;
    ldm_iobegin(h);
    ldm_wrint(1);
    ldm_wrname(plan);
    // The result can be ignored because finish tests the same stream state before it closes the
    // element.
    sed_writepartattrs(node->object, h);
    ldm_wrint(2);
    ldm_wrname("$llname");
    ldm_wrtext(m->name);
    ldm_wrint(0);
    return finish(h);
  }
  // Labels of one name on one plan share an entry name, so each of them creates the same element
  // again with the same contents.
  if (m->cls == SED_CLASS_LABEL && m->mode == 2) {
    char name[SED_NAMELEN + 1];
    labelentry(name, p->name, plan);
    if (ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, name, 1) != 0) return -1;
    ldm_iobegin(h);
    ldm_wrint(1);
    ldm_wrname(plan);
    ldm_wrint(4);
    ldm_wrint(3);
    ldm_wrname("#");
    ldm_wrname(p->name);
    ldm_wrname("");
    ldm_wrint(0);
    return finish(h);
  }
  return 0;
}

int sed_writepartsyms(DdbHandle h, int groupmode, const char *plan) {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (groupmode && !(n->flags & SED_NODE_GROUP)) continue;
    if (sed_writepartsym(h, n, plan) != 0) return -1;
  }
  return 0;
}

int sed_writepartinfo(DdbHandle h, SedNode *node, int kind, const char *name, const char *first,
                      const char *second, const char *third, const char *plan) {
  if (ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, name, 1) != 0) return -1;
  ldm_iobegin(h);
  ldm_wrint(1);
  ldm_wrname(plan);
  // Entries collected for net and part area tags carry a null node and so have no attachments to
  // write.
  if (node) sed_writepartattrs(node->object, h);
  ldm_wrint(4);
  ldm_wrint(kind);
  ldm_wrname(first);
  ldm_wrname(second);
  ldm_wrname(third);
  ldm_wrint(0);
  return finish(h);
}

int sed_newpartinfo(DdbHandle h, const char *part, const char *plan) {
  if (ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, part, 1) != 0) return -1;
  ldm_iobegin(h);
  ldm_wrint(1);
  ldm_wrname(plan);
  ldm_wrint(0);
  return finish(h);
}

int sed_freepartname(DdbHandle h, const char *pattern, char *out, int start) {
  const size_t at = std::strcspn(pattern, "?*");  // where the number stands in a found name
  for (;;) {
    if (ddb_freename(h, DDB_CLASS_DGRPARTLIST, 250, pattern, out, start) != 0) return -1;
    if (!sed_findsymbol(out, nullptr)) return 0;
    // Placed without an entry: count on from the number after it.
    long long n = 0;
    // Reads the number out of the found name: with the wildcard at index 1 and "R12" already
    // placed, n becomes 12 and the next search starts at 13. The start index is held within the
    // name's length, and the value stops at INT_MAX instead of overflowing.
    for (const char *c = out + std::min(at, std::strlen(out)); *c >= '0' && *c <= '9'; ++c)
      n = std::min(n * 10 + (*c - '0'), static_cast<long long>(INT_MAX));
    // Ensures that start grows on each round, so the loop ends. A found name without digits at
    // that place gives 0, which is refused when start is above 0, and INT_MAX has no successor.
    if (n >= INT_MAX || n < start) return ddb_seterror(DDB_ERR_NOTFOUND, out);
    start = static_cast<int>(n + 1);
  }
}

int sed_readpartplan(DdbHandle h, const char *part, char *plan) {
  if (ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, part) != 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  int tag = 0;
  int rc = ddb_readint(h, &tag);
  // From here on rc carries the first failure past the remaining reads, so that the element opened
  // above is closed on each path.
  if (rc == 0 && tag != 1) rc = ddb_damaged(h, part);
  if (rc == 0) rc = ddb_readstr(h, plan, SED_NAMELEN);
  ddb_elemclose(h);
  return rc == 0 ? 1 : -1;
}

namespace {

// Links a new object behind *link (the insertion point moves behind it).
void put(int **link, int i) {
  // With a chain H and link at its head, putting A and then B gives A, B, H: new objects keep
  // their order and stand before the old ones.
  SedObject *o = sed_obj(i);
  o->next = **link;
  **link = i;
  *link = &o->next;
}

// A value of the attribute on pin (-1 the part); -1 on lack of memory.
int newvalue(const char *name, const char *value, int pin) {
  int an = sed_attrname(name);
  if (an < 0) return -1;
  auto *v = static_cast<SedAttrVal *>(utl_malloc(sizeof(SedAttrVal)));
  if (!v) return -1;
  std::memset(v, 0, sizeof *v);
  v->pin = pin;
  utl_copytext(v->value, value);
  int i = sed_objnew(v, SED_OBJ_ATTRVAL);
  // Until sed_objnew succeeds the value belongs to this function and must be freed here;
  // afterwards the object holds it.
  if (i < 0) {
    utl_free(v);
    return -1;
  }
  sed_obj(i)->first = an;
  // Raised only once the value object exists, so a failed creation leaves the count of the
  // attribute name unchanged.
  sed_obj(an)->refcount++;
  return i;
}

// The records of one entry open on h, onto the placement of node.
int readentry(DdbHandle h, SedNode *node) {
  SedObject *place = sed_obj(node->object);
  int *link = &place->first;
  char plan[SED_NAMELEN + 1], pin[SED_NAMELEN + 1], name[SED_NAMELEN + 1];
  char value[SED_TEXTLEN + 1];
  for (;;) {
    int tag = 0;
    if (ddb_readint(h, &tag) != 0) return -1;
    switch (tag) {
      case 0: return 0;
      case 1:
        // Read only to move past it; the plan name is not used here.
        if (ddb_readstr(h, plan, SED_NAMELEN) != 0) return -1;
        break;
      case 2: {
        if (ddb_readstr(h, name, SED_NAMELEN) != 0 || ddb_readstr(h, value, SED_TEXTLEN) != 0)
          return -1;
        // The test follows both reads, so the ignored record is still consumed and the next tag is
        // read from the right place.
        if (!std::strcmp(name, "$llname")) break;
        int v = newvalue(name, value, -1);
        if (v < 0) return ddb_seterror(DDB_ERR_NOMEM);
        put(&link, v);
        break;
      }
      case 3: {
        if (ddb_readstr(h, pin, SED_NAMELEN) != 0 || ddb_readstr(h, name, SED_NAMELEN) != 0 ||
            ddb_readstr(h, value, SED_TEXTLEN) != 0)
          return -1;
        int p = sed_placepin(node->object, pin);
        // A pin that the placement does not have drops the record in the same way as a name
        // without "$", without an error.
        if (name[0] != '$' || p < 0) break;
        int v = newvalue(name, value, p);
        if (v < 0) return ddb_seterror(DDB_ERR_NOMEM);
        put(&link, v);
        break;
      }
      case 4: {
        // The head is remembered to tell whether sed_rdtagrec linked anything. With A, B read so
        // far and H the old chain, a new tag T gives T, A, B, H; unlinking T and putting it at
        // link gives A, B, T, H.
        int head = place->first;
        if (sed_rdtagrec(h, node) != 0) return -1;
        if (place->first != head) {  // the tag went to the head: it moves to its file position
          int t = place->first;
          place->first = sed_obj(t)->next;
          put(&link, t);
        }
        break;
      }
      // The length of an unknown record is not known, so it cannot be skipped and reading stops.
      default: {
        char elem[SED_NAMELEN + 1] = "";
        ddb_eleminfo(h, elem);
        return ddb_damaged(h, elem);
      }
    }
  }
}

}  // namespace

int sed_readpartsyms(DdbHandle h, int merged) {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (merged && !(n->flags & SED_NODE_MARK1)) continue;
    auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
    auto *m =
        p ? static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO)) : nullptr;
    if (!m || m->cls != SED_CLASS_SYMBOL) continue;
    if (ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, p->name) != 0) {
      // A placed symbol without an entry is normal and keeps the attachments it has.
      if (ddb_error.code == DDB_ERR_NOTFOUND) continue;
      return -1;
    }
    int rc = readentry(h, n);
    // readentry returns from the middle of a record on failure, so the close is done here for both
    // outcomes, before rc is tested.
    ddb_elemclose(h);
    if (rc != 0) return -1;
  }
  return 0;
}

// ---- Collected entries and renaming pairs ---------------------------------------------------

int sed_partinfocount() { return static_cast<int>(infos.size()); }
// The pointer leads into the vector and holds only until the next sed_addpartinfo or
// sed_freepartinfo.
const SedPartInfo *sed_partinfo(int k) {
  return k >= 0 && k < sed_partinfocount() ? &infos[k] : nullptr;
}
// Swapping with an empty vector also gives the storage back, which clear would not do.
void sed_freepartinfo() { std::vector<SedPartInfo>().swap(infos); }
void sed_addpartinfo(const SedPartInfo &info) { infos.push_back(info); }

const char *sed_findrename(const char *old) {
  auto it = std::lower_bound(renames.begin(), renames.end(), old,
                             [](const auto &e, const char *k) { return e.first < k; });
  // The search yields the first pair not below old, which may be a larger name, hence the test for
  // equality. The returned text belongs to the list and must not be kept across a change to it.
  return it != renames.end() && it->first == old ? it->second.c_str() : nullptr;
}

int sed_addrename(const char *old, const char *name) {
  try {
    auto it = std::lower_bound(renames.begin(), renames.end(), old,
                               [](const auto &e, const char *k) { return e.first < k; });
    // Inserting at the lower bound keeps the order that sed_findrename relies on. A repeated old
    // name goes before its earlier pair, so after (A, B) and (A, C) a search for A finds C.
    renames.insert(it, {old, name});
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

void sed_freerenames() { std::vector<std::pair<std::string, std::string>>().swap(renames); }
