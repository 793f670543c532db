// The backannotation's read phase (sed_batab.h): the assignment list into the tables, the layout
// netlist applied to them.
#include <algorithm>
#include <map>
#include <new>
#include <utility>

#include "netconv.h"
#include "pkg_format.h"
#include "pkg_run.h"
#include "sed_batab.h"

SedBaTables sed_ba;

namespace {

int g_plain = 0;

// Closes h after a failure, keeping its error. -1.
int failclose(DdbHandle h) {
  sed_badberror();
  return pkg_closekeep(h);
}

bool beforeattr(const SedBaNetAttr &e, const std::pair<std::string, std::string> &key) {
  return e.net != key.first ? e.net < key.first : e.attr < key.second;
}

// Kind 3 at its sorted place; a pair already there is reported and left out.
void addnetattr(const PkgAssignRec &r) {
  auto key = std::make_pair(r.a, r.b);
  auto &v = sed_ba.netattrs;
  auto at = std::lower_bound(v.begin(), v.end(), key, beforeattr);
  if (at != v.end() && at->net == r.a && at->attr == r.b) {
    sed_baerror("Fragliches Netz : '%s'", r.a);
    sed_baerror("Attribut '%s' ist doppelt definiert", r.b);
    return;
  }
  SedBaNetAttr e;
  e.net = r.a, e.attr = r.b, e.symbol = r.c, e.source = r.d;
  v.insert(at, std::move(e));
}

void takerecord(PkgAssignRec &r) {
  if (r.kind == 1) {
    SedBaPart p;
    p.symbol = r.a;
    p.lpart = r.b;
    p.writable = r.a.empty() || r.a[0] != '[';
    for (PkgAssignPin &q : r.pins) {
      SedBaPin pin;
      pin.lpin = std::move(q.lpin);
      pin.ppin = std::move(q.ppin);
      pin.part = q.part, pin.pin = q.pin;
      p.pins.push_back(std::move(pin));
    }
    sed_ba.parts.push_back(std::move(p));
  } else if (r.kind == 2) {
    SedBaName n;
    n.index = r.index;
    n.name = n.prev = r.a;
    n.macro = r.b;
    sed_ba.names.push_back(std::move(n));
  } else if (r.kind == 3) {
    addnetattr(r);
  }
}

// ---- Applying the layout netlist ------------------------------------------------------------

// A logical pin of the tables: part and pin position.
struct PinRef {
  size_t part, pin;
};

class Apply {
 public:
  Apply() {
    for (size_t i = 0; i < sed_ba.names.size(); ++i) byindex_.emplace(sed_ba.names[i].index, i);
    if (g_plain) return;
    for (size_t i = 0; i < sed_ba.parts.size(); ++i)
      for (size_t j = 0; j < sed_ba.parts[i].pins.size(); ++j) {
        const SedBaPin &p = sed_ba.parts[i].pins[j];
        bykey_[{p.part, p.pin}].push_back({i, j});
      }
  }

  // The nets' attribute values (a value changed twice is reported and left as it was).
  void nets(const std::vector<NcvNet> &nets) {
    auto &v = sed_ba.netattrs;
    for (const NcvNet &n : nets)
      for (const NcvAttr &a : n.sequence) {
        auto key = std::make_pair(n.name, a.name);
        auto at = std::lower_bound(v.begin(), v.end(), key, beforeattr);
        if (at == v.end() || at->net != n.name || at->attr != a.name) continue;
        if (at->changed) {
          sed_baerror("Fragliches Netz : '%s'", n.name);
          sed_baerror("Das Attribut '%s' wurde zweimal veraendert", a.name);
          continue;
        }
        at->value = a.value;
        at->changed = 1;
      }
  }

  // One layout part: its part indexes, its pins' keys and attributes. 0, or -1 after a name
  // entry, a logical pin or a symbol met twice.
  int part(const NcvPart &part) {
    SedBaName *matched = nullptr;
    for (int index : part.indexes) {
      SedBaName *e = name(index);
      if (!e) continue;
      if (e->changed) {
        sed_baerror("Das Bauteil '%s' wurde zweimal veraendert", e->prev);
        return -1;
      }
      e->name = part.name;
      e->macro = part.macro;
      e->changed = 1;
      matched = e;
    }
    for (const NcvPin &pin : part.pins) {
      SedBaPin *target = nullptr;
      for (const NcvPinSub &sub : pin.subs) {
        if (sub.kind == 3) {
          if (key(part, pin, sub.ints[0], sub.ints[1], &target) != 0) return -1;
        } else if (sub.kind == 4 && target) {
          attr(target, sub.attr);
        }
      }
    }
    if (part.pins.empty() && matched)
      for (SedBaPart &p : sed_ba.parts)
        if (!p.changed && p.lpart == matched->prev) take(&p, part);
    return 0;
  }

 private:
  // The first name entry of the part index, or null.
  SedBaName *name(int index) {
    auto it = index < 0 ? byindex_.end() : byindex_.find(index);
    return it == byindex_.end() ? nullptr : &sed_ba.names[it->second];
  }

  static void take(SedBaPart *p, const NcvPart &part) {
    p->lpart = part.name;
    p->macro = part.macro;
    p->changed = 1;
  }

  // One logical pin that the layout pin's key names. 0 or -1.
  static int update(const NcvPart &part, const NcvPin &pin, SedBaPart *p, SedBaPin *q) {
    if (q->changed) {
      sed_baerror("Fragliches Bauteil : '%s'", p->symbol);
      sed_baerror("Der Pin '%s' wurde zweimal veraendert", q->lpin);
      return -1;
    }
    if (p->changed && p->lpart != part.name) {
      sed_baerror("Ungleiche Namen fuer das Bauteil '%s'", p->symbol);
      sed_baerror("Layoutbauteil 1: '%s'", p->lpart);
      sed_baerror("Layoutbauteil 2: '%s'", part.name);
      sed_baerror("Pin: '%s'", pin.name);
      return -1;
    }
    if (!p->changed) take(p, part);
    q->changed = 1;
    q->ppin = pin.name;
    return 0;
  }

  // Every logical pin with the key (a, b), in table order; *target: the last one (null: none).
  int key(const NcvPart &part, const NcvPin &pin, int a, int b, SedBaPin **target) {
    *target = nullptr;
    if (a < 0 || b < 0) return 0;
    if (g_plain) {
      for (SedBaPart &p : sed_ba.parts)
        for (SedBaPin &q : p.pins) {
          if (q.part != a || q.pin != b) continue;
          if (update(part, pin, &p, &q) != 0) return -1;
          *target = &q;
        }
      return 0;
    }
    auto it = bykey_.find({a, b});
    if (it == bykey_.end()) return 0;
    for (const PinRef &r : it->second) {
      SedBaPart &p = sed_ba.parts[r.part];
      SedBaPin &q = p.pins[r.pin];
      if (update(part, pin, &p, &q) != 0) return -1;
      *target = &q;
    }
    return 0;
  }

  // A pin attribute of the layout for the logical pin target.
  static void attr(SedBaPin *target, const NcvAttr &a) {
    if (a.name == "$llname") return;
    for (SedBaAttr &old : target->attrs)
      if (old.name == a.name) {
        if (!a.value.empty()) old.value = a.value;
        return;
      }
    target->attrs.push_back({a.name, a.value});
  }

  std::map<int, size_t> byindex_;  // part index -> its first name entry
  std::map<std::pair<int, int>, std::vector<PinRef>> bykey_;
};

int readassign(DdbHandle h) {
  for (;;) {
    PkgAssignRec r;
    if (pkg_readassignrec(h, &r) != 0) return -1;
    if (r.kind == 0) return 0;
    takerecord(r);
  }
}

int apply(const char *design, const char *layout) {
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    sed_badberror();
    return -1;
  }
  NcvNetlist nl;
  int read = ncv_readnetlist(h, layout, &nl, NCV_READ_DATED | NCV_READ_ORDERED);
  pkg_closekeep(h);
  const DdbError failure = ddb_error;
  if (read == NCV_READ_REFUSED) {
    sed_baerror("Backannotation nicht moeglich mit diesen Daten");
    return -1;
  }
  // What was read before a failure is applied first: its findings come before the failure's.
  Apply run;
  run.nets(nl.nets);
  for (const NcvPart &p : nl.parts)
    if (run.part(p) != 0) return -1;
  if (read == NCV_READ_MISPLACED) sed_baerror("Ungueltiges Netzlistenformat");
  if (read == -1) {
    ddb_error = failure;
    sed_badberror();
  }
  return read == 0 ? 0 : -1;
}

}  // namespace

void sed_baclear() { sed_ba = SedBaTables(); }

void sed_basetplain(int on) { g_plain = on; }

int sed_backannoread(const char *design, const char *layout) {
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    sed_badberror();
    return -1;
  }
  if (ddb_elemopen(h, DDB_CLASS_PHYSASSIGN, layout) != 0) {
    if (ddb_error.code == DDB_ERR_NOTFOUND) {
      DdbError saved = ddb_error;
      sed_baerror("Netzliste '%s' wurde so nicht mit dem Packager erstellt", layout);
      ddb_error = saved;
    }
    return failclose(h);
  }
  try {
    if (readassign(h) != 0) {
      DdbError saved = ddb_error;
      ddb_elemclose(h);
      ddb_error = saved;
      return failclose(h);
    }
  } catch (const std::bad_alloc &) {
    ddb_seterror(DDB_ERR_NOMEM);
    return failclose(h);
  }
  if (ddb_elemclose(h) != 0) return failclose(h);
  if (ddb_close(h) != 0) {
    sed_badberror();
    return -1;
  }
  return 0;
}

int sed_backannoapply(const char *design, const char *layout) {
  try {
    return apply(design, layout);
  } catch (const std::bad_alloc &) {
    ddb_seterror(DDB_ERR_NOMEM);
    sed_badberror();
    return -1;
  }
}
