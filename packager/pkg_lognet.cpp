// Logical netlist input and symbol attribute data (pkg_lognet.h).
#include "pkg_lognet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "ddb.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "utl_text.h"

namespace {

// The counted error of a malformed logical netlist.
void badformat() { pkg_error(pkg_text(PKG_T_BADLOGNET), 1, "", ""); }

// Registers a symbol named by the netlist of plan (the first registration wins).
void addsymbol(const std::string &name, const std::string &macro, const std::string &plan) {
  if (pkg_findsymdata(name) >= 0) return;
  PkgSymData d;
  d.name = name;
  d.macro = macro;
  d.plan = plan;
  // The failed pkg_findsymdata above leaves the insertion place in pkgtab.lastpos; another lookup
  // in between could overwrite it.
  pkg_insertsymdata(pkgtab.lastpos, std::move(d));
}

// Attribute records {kind, name, value} until 0; every other kind is damage. 0 or -1.
int skipattrs(DdbHandle h, int kind) {
  // The texts read here are dropped. They are read only to bring the element to its next record;
  // the attributes used for packaging come from the part lists (pkg_readsymdata).
  for (;;) {
    int k;
    std::string name, value;
    if (ddb_readint(h, &k) != 0) return -1;
    if (k == 0) return 0;
    if (k != kind) return ddb_damaged(h, ddb_elemname(h));
    if (pkg_readname(h, &name, PKG_NAMELEN) != 0 || pkg_readname(h, &value, PKG_VALUELEN) != 0)
      return -1;
  }
}

// A symbol record (kind 2) after its kind. 0 or -1 (database error).
int readsymbol(DdbHandle h, const std::string &plan) {
  std::string name, macro;
  int n;
  if (pkg_readname(h, &name, PKG_NAMELEN) != 0 || pkg_readname(h, &macro, PKG_NAMELEN) != 0)
    return -1;
  addsymbol(name, macro, plan);
  if (ddb_readint(h, &n) != 0 || skipattrs(h, 3) != 0) return -1;
  for (int i = 0; i < n; ++i) {
    std::string pin;
    int local;
    if (pkg_readname(h, &pin, PKG_NAMELEN) != 0 || ddb_readint(h, &local) != 0 ||
        skipattrs(h, 4) != 0)
      return -1;
  }
  return 0;
}

// The records of the open netlist element of plan. 0, -1 after a database error (*bad 0) or
// for a malformed netlist (*bad 1).
int readnetlist(DdbHandle h, const std::string &plan, int *bad) {
  *bad = 0;
  int format, kind;
  if (ddb_readint(h, &format) != 0) return -1;
  // The comma sets *bad before -1 is returned; pkg_readlognet uses it to choose between the format
  // message and the database one.
  if (format != 3) return *bad = 1, -1;
  if (ddb_readint(h, &kind) != 0) return -1;
  PkgSheet sheet;
  sheet.plan = plan;
  // The block header is recognised only as the first record. After it kind is loaded again with
  // the first true record, and a later kind 4 ends in the default branch as malformed.
  if (kind == 4) {
    if (pkg_readname(h, &sheet.block, PKG_NAMELEN) != 0 || ddb_readint(h, &sheet.kind) != 0 ||
        ddb_readint(h, &kind) != 0)
      return -1;
  }
  sheet.subsheet = sheet.kind != 1;
  pkgtab.sheets.push_back(sheet);
  while (kind != 0) {
    std::string name;
    int local, zero;
    switch (kind) {
      case 1:
        if (pkg_readname(h, &name, PKG_NAMELEN) != 0 || ddb_readint(h, &local) != 0 ||
            ddb_readint(h, &zero) != 0)
          return -1;
        // *bad stays 0 here, so damage inside a net record is reported as a database error, unlike
        // an unknown kind.
        if (zero != 0) return ddb_damaged(h, ddb_elemname(h));
        break;
      case 2:
        if (readsymbol(h, plan) != 0) return -1;
        break;
      case 5:
        if (pkg_readname(h, &name, PKG_NAMELEN) != 0) return -1;
        addsymbol(name, "", plan);
        break;
      default: return *bad = 1, -1;
    }
    if (ddb_readint(h, &kind) != 0) return -1;
  }
  return 0;
}

// The part list of symbol data d (open element of h) into the lists and the tag links.
int readpartlist(DdbHandle h, PkgSymData *d, std::vector<PkgAttr> *attrs,
                 std::vector<PkgPinAttr> *pinattrs) {
  // Lives outside the loop: a kind 1 record sets the plan for the tag links that follow it, until
  // the next kind 1.
  std::string plan;
  for (;;) {
    int kind;
    if (ddb_readint(h, &kind) != 0) return -1;
    PkgPinAttr a;
    PkgTagLink t;
    switch (kind) {
      case 0: return 0;
      case 1:
        if (pkg_readname(h, &plan, PKG_NAMELEN) != 0) return -1;
        break;
      case 2:
        if (pkg_readname(h, &a.name, PKG_NAMELEN) != 0 ||
            pkg_readname(h, &a.value, PKG_VALUELEN) != 0)
          return -1;
        if (a.name != "$" && a.name != "$llname") attrs->push_back({a.name, a.value, 0});
        break;
      case 3:
        if (pkg_readname(h, &a.pin, PKG_NAMELEN) != 0 ||
            pkg_readname(h, &a.name, PKG_NAMELEN) != 0 ||
            pkg_readname(h, &a.value, PKG_VALUELEN) != 0)
          return -1;
        if (a.name != "$" && a.name != "$llname") pinattrs->push_back(a);
        break;
      case 4: {
        if (ddb_readint(h, &t.type) != 0 || pkg_readname(h, &t.first, PKG_NAMELEN) != 0 ||
            pkg_readname(h, &t.second, PKG_NAMELEN) != 0 ||
            pkg_readname(h, &t.pin, PKG_NAMELEN) != 0)
          return -1;
        t.plan = plan;
        t.symbol = d->name;
        d->tag = 1;
        // key holds references into t, so the search must be finished before t is moved into the
        // list. upper_bound puts a link behind those with an equal key: equal links stay together
        // in reading order, as the walk in pkg_taglinks expects.
        auto key = std::tie(t.type, t.first, t.second, t.plan);
        auto at = std::upper_bound(pkgtab.taglinks.begin(), pkgtab.taglinks.end(), key,
                                   [](const auto &k, const PkgTagLink &e) {
                                     return k < std::tie(e.type, e.first, e.second, e.plan);
                                   });
        pkgtab.taglinks.insert(at, std::move(t));
        break;
      }
      default: return ddb_damaged(h, ddb_elemname(h));
    }
  }
}

// Chains the symbols of a group through groupnext, each new one put at the head. If symbols 2, 5
// and 9 share a key, head ends at 9 and the chain runs 9, 5, 2, -1. The links are indexes into
// symdata, so the table must not be reordered afterwards.
void buildgroups() {
  for (size_t i = 0; i < pkgtab.symdata.size(); ++i) {
    PkgSymData &d = pkgtab.symdata[i];
    d.groupkey = pkg_groupkey(int(i));
    int g = pkg_findgroup(d.groupkey);
    if (g < 0) {
      g = pkgtab.lastpos;
      pkgtab.groups.insert(pkgtab.groups.begin() + g, PkgGroup{d.groupkey, -1});
    }
    d.groupnext = pkgtab.groups[size_t(g)].head;
    pkgtab.groups[size_t(g)].head = int(i);
  }
}

}  // namespace

int pkg_readlognet(const char *design) {
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    pkg_dberror();
    return -1;
  }
  for (int r = ddb_elemfirst(h, DDB_CLASS_LOGNETLIST);; r = ddb_elemnext(h)) {
    if (r != 0 && ddb_error.code == DDB_ERR_NOTFOUND) break;  // the end of the class
    if (r != 0) {
      pkg_dberror();
      pkg_closekeep(h);
      return -1;
    }
    char plan[DDB_NAMELEN + 1];
    ddb_eleminfo(h, plan);
    int bad = 0;
    if (readnetlist(h, plan, &bad) != 0) {
      if (bad)
        badformat();
      else
        pkg_dberror();
      pkg_closekeep(h);
      return -1;
    }
    if (ddb_elemclose(h) != 0) {
      pkg_dberror();
      pkg_closekeep(h);
      return -1;
    }
  }
  if (ddb_close(h) != 0) {
    pkg_dberror();
    return -1;
  }
  pkg_tabsort();
  return 0;
}

int pkg_readsymdata(const char *design) {
  pkg_tabsort();  // the groups hold indexes into the symbol data
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    pkg_dberror();
    return -1;
  }
  // d stays valid through the loop because readpartlist adds to the tag links and its two local
  // lists, not to symdata.
  for (PkgSymData &d : pkgtab.symdata) {
    if (ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, d.name.c_str()) != 0) {
      if (ddb_error.code == DDB_ERR_NOTFOUND) {
        std::string line = pkg_format(pkg_text(PKG_T_NOSYMDATA), d.name.c_str(), d.plan.c_str());
        pkg_errorline(pkg_format(pkg_text(PKG_T_ERRLINE), line.c_str()).c_str(), 1, d.name.c_str(),
                      "");
      } else {
        pkg_dberror();
      }
      pkg_closekeep(h);
      return -1;
    }
    // Filled apart from d, because the part list is read even for a symbol that has its lists: its
    // tag links and the tag mark are still needed. The lists read here are then dropped.
    std::vector<PkgAttr> attrs;
    std::vector<PkgPinAttr> pinattrs;
    if (readpartlist(h, &d, &attrs, &pinattrs) != 0 || ddb_elemclose(h) != 0) {
      pkg_dberror();
      pkg_closekeep(h);
      return -1;
    }
    if (!d.haslists) {
      d.attrs = std::move(attrs);
      d.pinattrs = std::move(pinattrs);
      d.haslists = 1;
    }
  }
  if (ddb_close(h) != 0) {
    pkg_dberror();
    return -1;
  }
  // Must follow the loop: the keys are computed from the attribute lists.
  buildgroups();
  return 0;
}

// The result points into a static buffer or into the symbol's name, so it must be used or copied
// before the next call. Only the first of the three attributes counts: "$rpname" with the value
// "K1 left" gives "k1"; if that value is blank the symbol name is taken, even when a "$vgrp"
// follows.
const char *pkg_groupkey(int symdata) {
  static char key[PKG_VALUELEN + 1];
  const PkgSymData &d = pkgtab.symdata[size_t(symdata)];
  for (const PkgAttr &a : d.attrs) {
    if (a.name != "$rpname" && a.name != "$rbname" && a.name != "$vgrp") continue;
    utl_strncpy(key, a.value.c_str(), PKG_VALUELEN);
    utl_firstword(key);
    key[PKG_NAMELEN] = 0;
    if (key[0]) return key;
    break;
  }
  return d.name.c_str();
}

// On -1 out is left untouched. The index refers to curattrs as it stands at the call.
int pkg_symattr(const char *name, char *out, int len) {
  for (size_t i = 0; i < pkgtab.curattrs.size(); ++i)
    if (pkgtab.curattrs[i].name == name) {
      utl_strncpy(out, pkgtab.curattrs[i].value.c_str(), len);
      return int(i);
    }
  return -1;
}

int pkg_groupattr(const char *key, const char *name, char *out, int len) {
  int g = pkg_findgroup(key);
  if (g < 0) return -1;
  // The chain starts at the symbol with the highest index (see buildgroups), so that one is asked
  // first. A missing or blank attribute passes the question on to the next symbol; out is written
  // only on success.
  for (int i = pkgtab.groups[size_t(g)].head; i >= 0; i = pkgtab.symdata[size_t(i)].groupnext) {
    const std::vector<PkgAttr> &attrs = pkgtab.symdata[size_t(i)].attrs;
    auto a =
        std::find_if(attrs.begin(), attrs.end(), [&](const PkgAttr &x) { return x.name == name; });
    std::string v = a != attrs.end() ? pkg_trim(a->value) : "";
    if (v.empty()) continue;
    utl_strncpy(out, v.c_str(), len);
    return 0;
  }
  return -1;
}

// pkg_taglinks writes through here, so a linked attribute overwrites the symbol's own of that
// name, and of several links the last one wins.
void pkg_setsymattr(const char *name, const char *value) {
  for (PkgAttr &a : pkgtab.curattrs)
    if (a.name == name) {
      a.value = value;
      return;
    }
  pkgtab.curattrs.push_back({name, value, 0});
}

void pkg_setsympinattr(const char *pin, const char *name, const char *value) {
  for (PkgPinAttr &a : pkgtab.curpinattrs)
    if (a.pin == pin && a.name == name) {
      a.value = value;
      return;
    }
  pkgtab.curpinattrs.push_back({pin, name, value});
}
