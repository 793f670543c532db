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

// Loads the previous run's results into the old tables of pkgtab and turns the current tables into
// database elements. Netlists pass through an NcvNetlist model in both directions; the assignment
// list passes through PkgAssignRec, one record at a time. Sorted tables depend on pkgtab.lastpos,
// which a lookup leaves as its insertion point, so an insertion must use the position of its own
// lookup before another one overwrites it. The two readers open and close the design themselves,
// while the writers work on the caller's handle and leave a failed change to the caller.
std::string lower(std::string s) {
  // The cast matters for bytes above 127: where char is signed they are negative, and tolower is
  // undefined for negative values other than EOF.
  for (char &c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

// Closes h after a failure, with the failure's message. -1.
int failclose(DdbHandle h) {
  // Reported before the close, so that the message comes from the failed call and not from the
  // closing.
  pkg_dberror();
  return pkg_closekeep(h);
}

// Puts e into the sorted table v: in place of entry at (a lookup's hit), else at the lookup's
// insertion point.
template <class T>
void put(std::vector<T> *v, int at, const T &e) {
  // A hit overwrites the entry, so of two records with the same key the later one wins. On a miss,
  // the lookup that gave at must be the latest one made, and on this same table, or lastpos points
  // to a wrong place.
  if (at >= 0)
    (*v)[size_t(at)] = e;
  else
    v->insert(v->begin() + pkgtab.lastpos, e);
}

// The plain name of a symbol of a numbered block: "[p<n>]" cut off.
std::string plainsymbol(const std::string &s) {
  // "[p12]r5" gives "r5": i stops at 4, on the bracket. "[p]r5" has no digit and "[p12" no
  // bracket, so both come back whole. The test is for a small p; the caller passes lower-cased
  // symbols.
  if (s.compare(0, 2, "[p") != 0) return s;
  size_t i = 2;
  while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i;
  return i > 2 && i < s.size() && s[i] == ']' ? s.substr(i + 1) : s;
}

// Kind 3 fits neither branch and is dropped, yet it is read in full so that the next record starts
// at its kind. After -1 the entries stored so far stay in pkgtab.
int readassignrecords(DdbHandle h) {
  for (;;) {
    PkgAssignRec r;
    if (pkg_readassignrec(h, &r) != 0) return -1;
    if (r.kind == 0) return 0;
    if (r.kind == 1) {
      PkgOldAssign a;
      a.symbol = lower(r.a);
      a.part = lower(r.b);
      // Only the pin names are kept: the record's part and pin indices are positions in the part
      // table of the run that wrote them.
      for (const PkgAssignPin &p : r.pins) a.pins.push_back({p.lpin, p.ppin});
      put(&pkgtab.oldassign, pkg_findoldassign(a.symbol), a);
    } else if (r.kind == 2) {
      PkgOldPackage p;
      p.part = lower(r.a);
      // Unlike the part name, which is the lookup key, the macro keeps its case; it is empty when
      // the record has none.
      p.macro = r.b;
      put(&pkgtab.oldpackages, pkg_findoldpackage(p.part), p);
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
  // Pins refer to nets by number, so the net's number is handed out and not its position in the
  // table.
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

// Without the test of nc, a run that has no net "n.c." (nc -1) would take unconnected pins with
// net -1 for pins on it.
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
    // Definition id 0 is valid; only a negative one leaves the sub-record out.
    m.has1 = p.defid >= 0, m.int1 = p.defid;
    // The index counts the whole part table, left-out parts included: if part 1 of 0 to 2 is
    // virtual, the netlist holds 0 and 2. The assignment list uses the same numbering, so these
    // values must not be renumbered.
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
      // The first swap value alone decides whether the five count; they are copied in either case.
      q.hasswap = pin.swap[0] >= 0;
      std::copy(pin.swap, pin.swap + 5, q.ints5);
      // j also counts the pins left out above, so it equals the physical pin index in the
      // assignment list.
      q.haskey = 1, q.ints2[0] = int(i), q.ints2[1] = int(j);
      // A width of 0.01 or less becomes 0.0, while 0.25 stays 0.25.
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
    // Tested before the casts below, since a negative index would turn into a huge one.
    if (s.part < 0 || s.def < 0) continue;
    const PkgPart &p = pkgtab.parts[size_t(s.part)];
    // Excluded parts are not filtered here, unlike in the layout netlist.
    if (p.isvirtual && !p.logical) continue;
    NcvPart m;
    m.name = s.name;
    m.macro = pkgtab.defs[size_t(s.def)].name;
    // The attributes belong to the part, so symbols that share a part each carry the same set.
    m.attrs = attrs(p.attrs);
    for (const PkgLogPin &l : s.pins) {
      if (l.phys < 0) continue;
      // The name comes from the logical pin; net, width and attributes come from the physical pin
      // behind it.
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

int writemarkers(DdbHandle h) {
  // Clearing the class first also removes the markers of parts that have since disappeared.
  if (pkg_deleteall(h, DDB_CLASS_PARTMARKER) != 0) return -1;
  for (const PkgPart &p : pkgtab.parts) {
    // An unclaimed placeholder keeps its name marked: only the optimisation removes a name.
    if (p.isvirtual || (p.excluded && p.state != 2)) continue;
    if (pkg_writemarker(h, p.name.c_str()) != 0) return -1;
  }
  return 0;
}

int writenetlist(DdbHandle h, const char *name, int mode, int *skipped) {
  NcvNetlist nl;
  nl.mode = mode;
  nl.layout = name;
  int nc;
  // Has to run before the parts are built, because it sets nc, which both part models use to leave
  // pins out.
  nl.nets = netmodel(&nc);
  nl.parts = mode == NCV_MODE_LAYOUT ? partmodel(nc, skipped) : symbolmodel(nc);
  if (ncv_deleteconn(h) != 0 || ncv_writenetlist(h, name, nl) != 0) return -1;
  return 0;
}

// The records of the assignment list; a failure is reported at the end (the change is then
// given up as a whole).
int assignments(DdbHandle h) {
  int bad = 0;
  for (const PkgSymbol &s : pkgtab.symbols) {
    if (s.part < 0) continue;
    const PkgPart &p = pkgtab.parts[size_t(s.part)];
    if (p.isvirtual) continue;
    PkgAssignRec r;
    r.kind = 1, r.a = s.name, r.b = p.name;
    // Logical pins without a physical pin are left out. Pins on "n.c." stay in, unlike in the
    // netlists.
    for (const PkgLogPin &l : s.pins)
      if (l.phys >= 0) r.pins.push_back({l.name, p.pins[size_t(l.phys)].name, s.part, l.phys});
    bad |= pkg_writeassignrec(h, r);
  }
  return bad;
}

int packages(DdbHandle h) {
  int bad = 0;
  for (size_t i = 0; i < pkgtab.parts.size(); ++i) {
    const PkgPart &p = pkgtab.parts[i];
    if (p.isvirtual) continue;
    PkgAssignRec r;
    // The index is the position in the whole table, with the virtual parts counted although they
    // get no record.
    r.kind = 2, r.a = p.name, r.b = p.macro, r.index = int(i);
    bad |= pkg_writeassignrec(h, r);
  }
  return bad;
}

int netsources(DdbHandle h) {
  int bad = 0;
  for (const PkgNet &n : pkgtab.nets) {
    if (n.pincount <= 0) continue;
    for (const PkgNetAttr &a : n.attrs) {
      // An attribute that names no symbol has no source to record.
      if (a.symbol.empty()) continue;
      PkgAssignRec r;
      r.kind = 3, r.a = n.name, r.b = a.name, r.c = a.symbol, r.d = a.source;
      bad |= pkg_writeassignrec(h, r);
    }
  }
  return bad;
}

}  // namespace

// ---- Record formats ------------------------------------------------------------------------

int pkg_readassignrec(DdbHandle h, PkgAssignRec *r) {
  *r = PkgAssignRec();
  if (ddb_readint(h, &r->kind) != 0) return -1;
  switch (r->kind) {
    case 0: return 0;
    case 1: {
      int n;
      if (pkg_readname(h, &r->a, PKG_NAMELEN) != 0 || pkg_readname(h, &r->b, PKG_NAMELEN) != 0 ||
          ddb_readint(h, &n) != 0)
        return -1;
      // The count only bounds the loop: every pin is read before it is stored.
      for (int i = 0; i < n; ++i) {
        PkgAssignPin p;
        if (pkg_readname(h, &p.lpin, PKG_NAMELEN) != 0 ||
            pkg_readname(h, &p.ppin, PKG_NAMELEN) != 0 || ddb_readint(h, &p.part) != 0 ||
            ddb_readint(h, &p.pin) != 0)
          return -1;
        r->pins.push_back(std::move(p));
      }
      return 0;
    }
    case 2: {
      if (pkg_readname(h, &r->a, PKG_NAMELEN) != 0) return -1;
      // An element of format 0 is taken to have no macro, without looking at the token type.
      bool macro = ddb_elemformat(h) != 0;
      if (macro) {
        // Peeking leaves the token in place. After the part name, a string is read as the macro
        // and then the index; an integer is read as the index at once and b stays empty.
        int type = ddb_peektype(h);
        if (type < 0) return -1;
        macro = type == DDB_TYPE_STRING;
      }
      if ((macro && pkg_readname(h, &r->b, PKG_NAMELEN) != 0) || ddb_readint(h, &r->index) != 0)
        return -1;
      return 0;
    }
    case 3:
      if (pkg_readname(h, &r->a, PKG_NAMELEN) != 0 || pkg_readname(h, &r->b, PKG_NAMELEN) != 0 ||
          pkg_readname(h, &r->c, PKG_NAMELEN) != 0 || pkg_readname(h, &r->d, PKG_NAMELEN) != 0)
        return -1;
      return 0;
    // The length of an unknown record can't be known, so there is no way to skip it and go on.
    default: return ddb_damaged(h, ddb_elemname(h));
  }
}

int pkg_writeassignrec(DdbHandle h, const PkgAssignRec &r) {
  auto name = [h](const std::string &v) { return ddb_writestr(h, v.c_str(), PKG_NAMELEN); };
  int bad = ddb_writeint(h, r.kind);
  switch (r.kind) {
    case 1:
      bad |= name(r.a) | name(r.b) | ddb_writeint(h, int(r.pins.size()));
      for (const PkgAssignPin &p : r.pins)
        bad |= name(p.lpin) | name(p.ppin) | ddb_writeint(h, p.part) | ddb_writeint(h, p.pin);
      break;
    case 2: bad |= name(r.a) | name(r.b) | ddb_writeint(h, r.index); break;
    case 3: bad |= name(r.a) | name(r.b) | name(r.c) | name(r.d); break;
    default: break;
  }
  return bad ? -1 : 0;
}

int pkg_classnames(DdbHandle h, int cls, std::vector<std::string> *out) {
  for (int r = ddb_elemfirst(h, cls); r == 0; r = ddb_elemnext(h)) {
    char n[DDB_NAMELEN + 1];
    ddb_eleminfo(h, n);
    out->push_back(n);
    if (ddb_elemclose(h) != 0) return -1;
  }
  // The walk ends on a nonzero result even when all went well; only "not found" means that the
  // class is exhausted. Names are appended, so out keeps what it held before.
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

int pkg_deleteall(DdbHandle h, int cls) {
  // The names are collected first, so that nothing is deleted while the walk through the class is
  // under way.
  std::vector<std::string> names;
  if (pkg_classnames(h, cls, &names) != 0) return -1;
  for (const std::string &n : names)
    if (ddb_elemdelete(h, cls, n.c_str()) != 0) return -1;
  return 0;
}

int pkg_writemarker(DdbHandle h, const char *name) {
  if (ddb_elemcreate(h, DDB_CLASS_PARTMARKER, name, 1) != 0 || ddb_writeint(h, 0) != 0 ||
      ddb_elemclose(h) != 0)
    return -1;
  return 0;
}

// ---- Readers -------------------------------------------------------------------------------

int pkg_readassign(const char *design, const char *layout) {
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    pkg_dberror();
    return -1;
  }
  if (ddb_elemopen(h, DDB_CLASS_PHYSASSIGN, layout) != 0) {
    // A layout name without an earlier list is normal: the tables stay as they are and the result
    // is 0.
    if (ddb_error.code != DDB_ERR_NOTFOUND) return failclose(h);
    ddb_close(h);
    return 0;
  }
  if (readassignrecords(h) != 0 || ddb_elemclose(h) != 0) return failclose(h);
  if (ddb_close(h) != 0) {
    pkg_dberror();
    return -1;
  }
  // Goes over the finished table, where a symbol listed twice has only its last part. Symbol
  // "[p3]r7" is looked up as "r7". The symbols and parts of this run must already be loaded.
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
    // The first of several equal names stays, the opposite of put.
    if (pkg_findoldnet(o.name) >= 0) continue;
    // Saved because pkg_findreserved moves lastpos. With 5 from the net lookup and 2 from the
    // number lookup, the number goes in at 2 and the net at 5.
    int at = pkgtab.lastpos;
    // If an earlier name already holds the number, this net is still stored, but without taking
    // the number over.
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
  // Only there for the call: the logical model never sets it, so pins on "n.c." are dropped
  // without a warning.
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
  // One warning however many pins were left out, and only after everything was written.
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
  // The closing 0 is written only when every record went through.
  if (bad || ddb_writeint(h, 0) != 0 || ddb_elemclose(h) != 0) {
    pkg_dberror();
    return -1;
  }
  return 0;
}

int pkg_freepins(const char *base) {
  NcvNetlist nl;
  // This model is built apart from the netlists: pins on "n.c." and nets without pins stay in, and
  // the nets carry their pin count.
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
