// The elements of a packager run for a layout name (pkg_format.h): readers of the previous
// assignment list and layout netlist, writers of the netlists, the assignment list and the
// markers.
#include "pkg_format.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "netconv.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "pkg_text.h"

namespace {

std::string lower(std::string s) {
  for (char &c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

// Closes h after a failure, with the failure's message. -1.
int failclose(DdbHandle h) {
  pkg_dberror();
  return pkg_closekeep(h);
}

// Puts e into the sorted table v: in place of entry at (a lookup's hit), else at the lookup's
// insertion point.
template <class T>
void put(std::vector<T> *v, int at, const T &e) {
  if (at >= 0)
    (*v)[size_t(at)] = e;
  else
    v->insert(v->begin() + pkgtab.lastpos, e);
}

// The plain name of a symbol of a numbered block: "[p<n>]" cut off.
std::string plainsymbol(const std::string &s) {
  if (s.compare(0, 2, "[p") != 0) return s;
  size_t i = 2;
  while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i;
  return i > 2 && i < s.size() && s[i] == ']' ? s.substr(i + 1) : s;
}

// Assignment list kind 1 after its kind.
int readassignment(DdbHandle h) {
  PkgOldAssign a;
  int n;
  if (pkg_readname(h, &a.symbol, PKG_NAMELEN) != 0 || pkg_readname(h, &a.part, PKG_NAMELEN) != 0 ||
      ddb_readint(h, &n) != 0)
    return -1;
  for (int i = 0; i < n; ++i) {
    std::string lpin, ppin;
    int part, pin;
    if (pkg_readname(h, &lpin, PKG_NAMELEN) != 0 || pkg_readname(h, &ppin, PKG_NAMELEN) != 0 ||
        ddb_readint(h, &part) != 0 || ddb_readint(h, &pin) != 0)
      return -1;
    a.pins.push_back({lpin, ppin});
  }
  a.symbol = lower(a.symbol);
  a.part = lower(a.part);
  put(&pkgtab.oldassign, pkg_findoldassign(a.symbol), a);
  return 0;
}

// Assignment list kind 2 after its kind: part, macro when it is there, part index.
int readpackage(DdbHandle h) {
  PkgOldPackage p;
  int index;
  if (pkg_readname(h, &p.part, PKG_NAMELEN) != 0) return -1;
  bool macro = ddb_elemformat(h) != 0;
  if (macro) {
    int type = ddb_peektype(h);
    if (type < 0) return -1;
    macro = type == DDB_TYPE_STRING;
  }
  if ((macro && pkg_readname(h, &p.macro, PKG_NAMELEN) != 0) || ddb_readint(h, &index) != 0)
    return -1;
  p.part = lower(p.part);
  put(&pkgtab.oldpackages, pkg_findoldpackage(p.part), p);
  return 0;
}

int readassignrecords(DdbHandle h) {
  for (;;) {
    int kind;
    if (ddb_readint(h, &kind) != 0) return -1;
    std::string skip;
    switch (kind) {
      case 0: return 0;
      case 1:
        if (readassignment(h) != 0) return -1;
        break;
      case 2:
        if (readpackage(h) != 0) return -1;
        break;
      case 3:
        for (int i = 0; i < 4; ++i)
          if (pkg_readname(h, &skip, PKG_NAMELEN) != 0) return -1;
        break;
      default: return ddb_damaged(h, ddb_elemname(h));
    }
  }
}

// ---- Writers -------------------------------------------------------------------------------

double width(double w) { return w > 0.01 ? w : 0.0; }

std::vector<NcvAttr> attrs(const std::vector<PkgAttr> &from) {
  std::vector<NcvAttr> out;
  for (const PkgAttr &a : from) out.push_back({a.name, a.value});
  return out;
}

// The nets of both netlists; *nc gets the number of the net "n.c." (-1 none).
std::vector<NcvNet> netmodel(int *nc) {
  int i = pkg_findnet("n.c.");
  *nc = i >= 0 ? pkgtab.nets[size_t(i)].number : -1;
  std::vector<NcvNet> out;
  for (const PkgNet &n : pkgtab.nets) {
    if (n.pincount <= 0 || n.name == "n.c.") continue;
    NcvNet m;
    m.name = n.name;
    m.number = n.number;
    m.priority = n.priority;
    m.mindist = n.mindist;
    for (const PkgNetAttr &a : n.attrs) m.attrs.push_back({a.name, a.value});
    out.push_back(std::move(m));
  }
  return out;
}

bool onnc(const PkgPin &pin, int nc) { return nc >= 0 && pin.net == nc; }

// The parts of the layout netlist; *skipped: a pin on "n.c." was left out.
std::vector<NcvPart> partmodel(int nc, int *skipped) {
  std::vector<NcvPart> out;
  for (size_t i = 0; i < pkgtab.parts.size(); ++i) {
    const PkgPart &p = pkgtab.parts[i];
    if (p.isvirtual || p.excluded) continue;
    NcvPart m;
    m.name = p.name;
    m.macro = p.macro;
    m.has1 = p.defid >= 0, m.int1 = p.defid;
    m.has2 = 1, m.int2 = int(i);
    if (p.alts.size() > 1) m.alts = p.alts;
    m.attrs = attrs(p.attrs);
    for (size_t j = 0; j < p.pins.size(); ++j) {
      const PkgPin &pin = p.pins[j];
      if (onnc(pin, nc)) {
        *skipped = 1;
        continue;
      }
      NcvPin q;
      q.name = pin.name;
      q.net = pin.net < 0 ? -1 : pin.net;
      q.hasswap = pin.swap[0] >= 0;
      std::copy(pin.swap, pin.swap + 5, q.ints5);
      q.haskey = 1, q.ints2[0] = int(i), q.ints2[1] = int(j);
      q.width = width(pin.rwidth);
      q.attrs = attrs(pin.attrs);
      bool llname = std::any_of(pin.attrs.begin(), pin.attrs.end(),
                                [](const PkgAttr &a) { return a.name == "$llname"; });
      if (!llname) q.attrs.push_back({"$llname", ""});
      m.pins.push_back(std::move(q));
    }
    out.push_back(std::move(m));
  }
  return out;
}

// The symbols of the logical layout netlist.
std::vector<NcvPart> symbolmodel(int nc) {
  std::vector<NcvPart> out;
  for (const PkgSymbol &s : pkgtab.symbols) {
    if (s.part < 0 || s.def < 0) continue;
    const PkgPart &p = pkgtab.parts[size_t(s.part)];
    if (p.isvirtual && !p.logical) continue;
    NcvPart m;
    m.name = s.name;
    m.macro = pkgtab.defs[size_t(s.def)].name;
    m.attrs = attrs(p.attrs);
    for (const PkgLogPin &l : s.pins) {
      if (l.phys < 0) continue;
      const PkgPin &pin = p.pins[size_t(l.phys)];
      if (onnc(pin, nc)) continue;
      NcvPin q;
      q.name = l.name;
      q.net = pin.net < 0 ? -1 : pin.net;
      q.width = width(pin.rwidth);
      q.attrs = attrs(pin.attrs);
      m.pins.push_back(std::move(q));
    }
    out.push_back(std::move(m));
  }
  return out;
}

// Deletes every element of class cls of h. 0 or -1.
int deleteall(DdbHandle h, int cls) {
  std::vector<std::string> names;
  for (int r = ddb_elemfirst(h, cls); r == 0; r = ddb_elemnext(h)) {
    char n[DDB_NAMELEN + 1];
    ddb_eleminfo(h, n);
    names.push_back(n);
    if (ddb_elemclose(h) != 0) return -1;
  }
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
  for (const std::string &n : names)
    if (ddb_elemdelete(h, cls, n.c_str()) != 0) return -1;
  return 0;
}

int writemarkers(DdbHandle h) {
  if (deleteall(h, DDB_CLASS_PARTMARKER) != 0) return -1;
  for (const PkgPart &p : pkgtab.parts) {
    // An unclaimed placeholder keeps its name marked: only the optimisation removes a name.
    if (p.isvirtual || (p.excluded && p.state != 2)) continue;
    if (ddb_elemcreate(h, DDB_CLASS_PARTMARKER, p.name.c_str(), 1) != 0 ||
        ddb_writeint(h, 0) != 0 || ddb_elemclose(h) != 0)
      return -1;
  }
  return 0;
}

int writenetlist(DdbHandle h, const char *name, int mode, int *skipped) {
  NcvNetlist nl;
  nl.mode = mode;
  nl.layout = name;
  int nc;
  nl.nets = netmodel(&nc);
  nl.parts = mode == NCV_MODE_LAYOUT ? partmodel(nc, skipped) : symbolmodel(nc);
  if (ncv_deleteconn(h) != 0 || ncv_writenetlist(h, name, nl) != 0) return -1;
  return 0;
}

// A name token; the record writers below go on after a failure and report it at their end (the
// change is then given up as a whole).
int wname(DdbHandle h, const std::string &v) { return ddb_writestr(h, v.c_str(), PKG_NAMELEN); }

int assignments(DdbHandle h) {
  int bad = 0;
  for (const PkgSymbol &s : pkgtab.symbols) {
    if (s.part < 0) continue;
    const PkgPart &p = pkgtab.parts[size_t(s.part)];
    if (p.isvirtual) continue;
    int n = int(std::count_if(s.pins.begin(), s.pins.end(),
                              [](const PkgLogPin &l) { return l.phys >= 0; }));
    bad |= ddb_writeint(h, 1) | wname(h, s.name) | wname(h, p.name) | ddb_writeint(h, n);
    for (const PkgLogPin &l : s.pins)
      if (l.phys >= 0)
        bad |= wname(h, l.name) | wname(h, p.pins[size_t(l.phys)].name) | ddb_writeint(h, s.part) |
               ddb_writeint(h, l.phys);
  }
  return bad;
}

int packages(DdbHandle h) {
  int bad = 0;
  for (size_t i = 0; i < pkgtab.parts.size(); ++i) {
    const PkgPart &p = pkgtab.parts[i];
    if (!p.isvirtual)
      bad |= ddb_writeint(h, 2) | wname(h, p.name) | wname(h, p.macro) | ddb_writeint(h, int(i));
  }
  return bad;
}

int netsources(DdbHandle h) {
  int bad = 0;
  for (const PkgNet &n : pkgtab.nets) {
    if (n.pincount <= 0) continue;
    for (const PkgNetAttr &a : n.attrs)
      if (!a.symbol.empty())
        bad |= ddb_writeint(h, 3) | wname(h, n.name) | wname(h, a.name) | wname(h, a.symbol) |
               wname(h, a.source);
  }
  return bad;
}

}  // namespace

// ---- Readers -------------------------------------------------------------------------------

int pkg_readassign(const char *design, const char *layout) {
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    pkg_dberror();
    return -1;
  }
  if (ddb_elemopen(h, DDB_CLASS_PHYSASSIGN, layout) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) return failclose(h);
    ddb_close(h);
    return 0;
  }
  if (readassignrecords(h) != 0 || ddb_elemclose(h) != 0) return failclose(h);
  if (ddb_close(h) != 0) {
    pkg_dberror();
    return -1;
  }
  for (const PkgOldAssign &a : pkgtab.oldassign)
    if (pkg_findsymdata(plainsymbol(a.symbol)) >= 0 && pkg_findpart(0, a.part) < 0 &&
        pkg_findpart(1, a.part) < 0)
      pkg_addplaceholder(a.part);
  return 0;
}

int pkg_readoldnet(const char *design, const char *layout) {
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    pkg_dberror();
    return -1;
  }
  NcvNetlist nl;
  if (ncv_readnetlist(h, layout, &nl, NCV_READ_STRICTPINS) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) return failclose(h);
    ddb_close(h);
    return 0;
  }
  if (ddb_close(h) != 0) {
    pkg_dberror();
    return -1;
  }
  for (const NcvNet &n : nl.nets) {
    PkgOldNet o;
    o.name = lower(n.name);
    if (pkg_findoldnet(o.name) >= 0) continue;
    int at = pkgtab.lastpos;
    if (n.number >= 0 && pkg_findreserved(n.number) < 0) {
      pkgtab.reserved.insert(pkgtab.reserved.begin() + pkgtab.lastpos, n.number);
      o.number = n.number;
    }
    pkgtab.oldnets.insert(pkgtab.oldnets.begin() + at, std::move(o));
  }
  for (const NcvPart &p : nl.parts) {
    PkgOldPart o;
    o.name = p.name;
    for (const NcvPin &pin : p.pins) o.pins.push_back({pin.name, pin.net});
    pkgtab.oldparts.push_back(std::move(o));
  }
  return 0;
}

// ---- Writers -------------------------------------------------------------------------------

int pkg_writelognet(DdbHandle h, const char *name) {
  int skipped = 0;
  if (writenetlist(h, name, NCV_MODE_LOGICAL, &skipped) != 0) {
    pkg_dberror();
    return -1;
  }
  return 0;
}

int pkg_writelaynet(DdbHandle h, const char *layout) {
  int skipped = 0;
  if (writenetlist(h, layout, NCV_MODE_LAYOUT, &skipped) != 0 || writemarkers(h) != 0) {
    pkg_dberror();
    return -1;
  }
  if (skipped) pkg_warning(pkg_text(PKG_T_NCPINS), 1, "", "");
  return 0;
}

int pkg_writeassign(DdbHandle h, const char *layout) {
  if (ddb_elemcreate(h, DDB_CLASS_PHYSASSIGN, layout, 1) != 0) {
    pkg_dberror();
    return -1;
  }
  int bad = assignments(h);
  bad |= packages(h);
  bad |= netsources(h);
  if (bad || ddb_writeint(h, 0) != 0 || ddb_elemclose(h) != 0) {
    pkg_dberror();
    return -1;
  }
  return 0;
}

int pkg_freepins(const char *base) {
  NcvNetlist nl;
  for (const PkgPart &p : pkgtab.parts) {
    if (p.isvirtual || p.excluded) continue;
    NcvPart m;
    m.name = p.name;
    m.macro = p.macro;
    for (const PkgPin &pin : p.pins) {
      NcvPin q;
      q.name = pin.name;
      q.net = pin.net;
      m.pins.push_back(std::move(q));
    }
    nl.parts.push_back(std::move(m));
  }
  for (const PkgNet &n : pkgtab.nets) {
    NcvNet m;
    m.name = n.name;
    m.number = n.number;
    m.pincount = n.pincount;
    nl.nets.push_back(std::move(m));
  }
  std::string file = std::string(base) + ".fre";
  if (ncv_writefree(file.c_str(), ncv_freetext(nl, NCV_FREE_JOINED)) != 0) {
    pkg_asciierror();
    return -1;
  }
  return 0;
}
