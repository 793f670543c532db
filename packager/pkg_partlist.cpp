// The part list update after a packager run, the clean-up of part lists and logical
// definitions, and the removal of the layout's backannotation request (pkg_format.h).
#include <string>
#include <vector>

#include "pkg_format.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"

namespace {

// The physical pin now behind the symbol's logical pin named pin, or null.
const PkgPin *physpin(const PkgSymbol &s, int si, const std::string &pin) {
  // The way to the part pin takes two steps: the name gives the logical index l, and
  // s.pins[l].phys indexes the pins of s.part. Null covers both an unknown name and a logical pin
  // with no physical pin behind it. s.part must not be negative; update checks that before it
  // calls newlist.
  int l = pkg_findlogpin(si, pin);
  if (l < 0 || s.pins[size_t(l)].phys < 0) return nullptr;
  return &pkgtab.parts[size_t(s.part)].pins[size_t(s.pins[size_t(l)].phys)];
}

// A null pin counts as carrying nothing, so newlist keeps the old attribute records of a pin that
// physpin cannot resolve.
bool hasattr(const PkgPin *pin, const std::string &name) {
  if (!pin) return false;
  for (const PkgAttr &a : pin->attrs)
    if (a.name == name) return true;
  return false;
}

// The new records of symbol si from its old ones.
std::vector<PkgListRec> newlist(int si, const std::vector<PkgListRec> &old) {
  const PkgSymbol &s = pkgtab.symbols[size_t(si)];
  const PkgPart &part = pkgtab.parts[size_t(s.part)];
  std::vector<PkgListRec> out;
  // The first record of kind 1 moves to the front of the new list; further ones are dropped, since
  // the filter below does not accept that kind.
  for (const PkgListRec &r : old)
    if (r.kind == 1) {
      out.push_back(r);
      break;
    }
  size_t first = out.size();
  // A pin attribute the physical pin now carries is written anew below; a virtual part's pins
  // are not, so there the old record stays (it would be lost otherwise).
  for (const PkgListRec &r : old) {
    // The "$" records, "$spname" and "$ulname" describe the previous packaging and are dropped.
    // Example: if the physical pin behind A carries "x" but not "y", the old record {3, A, x} goes
    // and is written anew below, while {3, A, y} stays.
    bool keep =
        r.kind == 4 || (r.kind == 2 && r.a != "$" && r.a != "$spname" && r.a != "$ulname") ||
        (r.kind == 3 && r.b != "$" && (part.isvirtual || !hasattr(physpin(s, si, r.a), r.b)));
    if (!keep) continue;
    bool dup = false;
    // The search starts at first, so the kind 1 record is left out of the comparison. Of equal old
    // records the earliest stays, in its old place.
    for (size_t k = first; k < out.size() && !dup; ++k) dup = out[k] == r;
    if (!dup) out.push_back(r);
  }
  // A virtual part gets no new "$" records, and the old ones were filtered out above, so its list
  // then names no part.
  if (part.isvirtual) return out;
  out.push_back({2, 0, "$", part.name, ""});
  out.push_back({2, 0, "$ulname", part.macro, ""});
  for (const PkgLogPin &l : s.pins) {
    if (l.phys < 0) continue;
    const PkgPin &pin = part.pins[size_t(l.phys)];
    // The name "$" in b marks the pin assignment: logical pin A on physical pin 3 gives {3, 0,
    // "A", "$", "3"}.
    out.push_back({3, 0, l.name, "$", pin.name});
    for (const PkgAttr &a : pin.attrs)
      if (pkg_stripvariant(a.name) != "$llname") out.push_back({3, 0, l.name, a.name, a.value});
  }
  return out;
}

// Deletes the elements of class cls whose names keep() refuses.
template <class F>
int deleteunless(DdbHandle h, int cls, F keep) {
  // The names are collected before the first delete, so the class is not changed while it is being
  // listed.
  std::vector<std::string> all;
  if (pkg_classnames(h, cls, &all) != 0) return -1;
  for (const std::string &n : all)
    if (!keep(n) && ddb_elemdelete(h, cls, n.c_str()) != 0) return -1;
  return 0;
}

int update(DdbHandle h, const char *layout) {
  if (deleteunless(h, DDB_CLASS_DGRPARTLIST,
                   [](const std::string &n) { return pkg_findsymdata(n) >= 0; }) != 0)
    return -1;
  for (size_t i = 0; i < pkgtab.symbols.size(); ++i) {
    const PkgSymbol &s = pkgtab.symbols[i];
    if (s.part < 0 || (s.sheetkind != 1 && s.sheetkind != 2) || s.synth) continue;
    std::vector<PkgListRec> old;
    // Each symbol that gets here must already have a part list, because a failed read ends the
    // whole update. The write replaces the full list, so it may run only after the old records
    // were read completely.
    if (pkg_readpartlist(h, s.name, &old) != 0 ||
        pkg_writepartlist(h, s.name, newlist(int(i), old)) != 0)
      return -1;
  }
  if (pkgpar.cur.cleanup && deleteunless(h, DDB_CLASS_LOGICLIB, [](const std::string &n) {
                              return pkg_findused(n) >= 0;
                            }) != 0)
    return -1;
  // The request goes in the same change of the design file as the results, so it is still there
  // when the run is given up. Having no request is the normal case and not an error.
  if (ddb_elemdelete(h, DDB_CLASS_BAREQUEST, layout) != 0 && ddb_error.code != DDB_ERR_NOTFOUND)
    return -1;
  return 0;
}

}  // namespace

int pkg_readpartlist(DdbHandle h, const std::string &name, std::vector<PkgListRec> *out) {
  if (ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, name.c_str()) != 0) return -1;
  for (;;) {
    PkgListRec r;
    int bad = ddb_readint(h, &r.kind);
    if (bad == 0) {
      switch (r.kind) {
        // Kind 0 is the end mark, so a list without it ends in a read error and not in a short
        // result.
        case 0: return ddb_elemclose(h);
        case 1: bad = pkg_readname(h, &r.a, PKG_NAMELEN); break;
        case 2:
          bad = pkg_readname(h, &r.a, PKG_NAMELEN) | pkg_readname(h, &r.b, PKG_VALUELEN);
          break;
        case 3:
          bad = pkg_readname(h, &r.a, PKG_NAMELEN) | pkg_readname(h, &r.b, PKG_NAMELEN) |
                pkg_readname(h, &r.c, PKG_VALUELEN);
          break;
        case 4:
          bad = ddb_readint(h, &r.type) | pkg_readname(h, &r.a, PKG_NAMELEN) |
                pkg_readname(h, &r.b, PKG_NAMELEN) | pkg_readname(h, &r.c, PKG_NAMELEN);
          break;
        default: bad = ddb_damaged(h, name.c_str());
      }
    }
    if (bad) {
      // Closing the element may touch ddb_error, and the caller's message needs the error of the
      // failed read.
      DdbError saved = ddb_error;
      ddb_elemclose(h);
      ddb_error = saved;
      return -1;
    }
    out->push_back(std::move(r));
  }
}

int pkg_writepartlist(DdbHandle h, const std::string &name, const std::vector<PkgListRec> &recs) {
  if (ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, name.c_str(), 1) != 0) return -1;
  for (const PkgListRec &r : recs) {
    int bad = ddb_writeint(h, r.kind);
    switch (r.kind) {
      case 1: bad |= ddb_writestr(h, r.a.c_str(), PKG_NAMELEN); break;
      case 2:
        bad |=
            ddb_writestr(h, r.a.c_str(), PKG_NAMELEN) | ddb_writestr(h, r.b.c_str(), PKG_VALUELEN);
        break;
      case 3:
        bad |= ddb_writestr(h, r.a.c_str(), PKG_NAMELEN) |
               ddb_writestr(h, r.b.c_str(), PKG_NAMELEN) |
               ddb_writestr(h, r.c.c_str(), PKG_VALUELEN);
        break;
      default:
        bad |= ddb_writeint(h, r.type) | ddb_writestr(h, r.a.c_str(), PKG_NAMELEN) |
               ddb_writestr(h, r.b.c_str(), PKG_NAMELEN) |
               ddb_writestr(h, r.c.c_str(), PKG_NAMELEN);
        break;
    }
    if (bad) return -1;
  }
  // This is the end mark at which pkg_readpartlist stops.
  if (ddb_writeint(h, 0) != 0) return -1;
  return ddb_elemclose(h);
}

int pkg_writepartlists(DdbHandle h, const char *layout) {
  // update and its helpers return -1 silently; the database message for all of them is written
  // here, once.
  if (update(h, layout) != 0) {
    pkg_dberror();
    return -1;
  }
  return 0;
}
