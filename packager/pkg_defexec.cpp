// The definition interpreter (pkg_pack.h): one symbol packaged by running its logical
// definition's command records against its layout part.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "llc_lib.h"
#include "pkg_lognet.h"
#include "pkg_pack.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "utl_text.h"

namespace {

// Lengths are read in internal units per millimetre.
constexpr double kUnitsPerMm = 37.795275590551185;

// Per-pin net attribute record of the definition being run.
struct NetValues {
  // Zero stands for "not given": netvalue and applyvalues merge these numbers with std::max, so a
  // record that leaves one out can never lower a value set by another record.
  double mindist = 0, rwidth = 0, swidth = 0;
  int priority = 0;
  std::vector<PkgNetAttr> attrs;  // name, value, source text
};

// The run of one definition.
struct Exec {
  // Held by reference, so the caller's arguments must outlive the run; pkg_defexec creates and
  // finishes the Exec within its own call.
  const PkgExecArgs &a;
  DdbHandle h;
  int si = -1;  // the symbol
  // Keyed by logical pin name and filled by netvalue for parts that are not virtual. netattrs
  // applies the entries at the end, because the physical pin behind a logical one is not settled
  // while commands are still being read.
  std::map<std::string, NetValues> netvalues;
  // fixedexists means that an earlier symbol already ran this subpart's fixed nets on the part;
  // fixedran means that this definition contained at least one fixed net record. run reads the
  // first from the part's defmask and uses the second to update it.
  bool fixedexists = false, fixedran = false;
  // Numbers the synthesized subparts; it lives as long as the Exec, so two architecture records in
  // one definition do not produce the same name.
  int archcount = 0;

  // These accessors index the tables anew at each use, so the struct keeps no reference that could
  // dangle when a command adds symbols, pins or nets.
  PkgSymbol &sym() { return pkgtab.symbols[size_t(si)]; }
  PkgPart &part() { return pkgtab.parts[size_t(a.part)]; }
  PkgDef &def() { return pkgtab.defs[size_t(a.def)]; }

  int readname(std::string *s, int max = PKG_NAMELEN) { return pkg_readname(h, s, max); }
  int readint(int *v) { return ddb_readint(h, v); }
  // Appends to *out without clearing it, and treats a negative count as damage. The names follow
  // one another with no total length, so a caller has to read them all even when it will ignore
  // them; otherwise the next command code would be read from the wrong place.
  int readnames(int n, std::vector<std::string> *out) {
    if (n < 0) return ddb_damaged(h, ddb_elemname(h));
    for (int i = 0; i < n; ++i) {
      std::string s;
      if (readname(&s) != 0) return -1;
      out->push_back(std::move(s));
    }
    return 0;
  }
  // The format error of a command: database error 8 with the definition's file and name.
  int formaterror() {
    ddb_seterror(DDB_ERR_FORMAT, a.defname.c_str(),
                 def().file.empty() ? ddb_filename(h) : def().file.c_str());
    ddb_error.elemclass = DDB_CLASS_LOGICLIB;
    return -1;
  }
  // Variant attributes carry a four-character tail: \003, two digits, \003. Variant 7 turns
  // "$orgname" into "$orgname" plus \003 07 \003. partattrs cuts off exactly four characters to
  // get this tail back, so its length must not change.
  std::string suffixed(const std::string &name) {
    if (a.variant <= 0) return name;
    char buf[8];
    std::snprintf(buf, sizeof buf, "\003%02d\003", a.variant % 100);
    return name + buf;
  }
  // The value of symbol attribute name, marked used; false when missing.
  bool symvalue(const std::string &name, std::string *out) {
    for (PkgAttr &x : pkgtab.curattrs)
      if (x.name == name) {
        // The mark makes partattrs leave the attribute out when it copies the symbol's attributes
        // to the part: a value consumed by a "$" reference is not passed on a second time.
        x.used = 1;
        *out = x.value;
        return true;
      }
    return false;
  }
  // "?symid?" and "?partid?" forms of values; "?id?".
  std::string idvalue(const std::string &name, const std::string &value, bool *changed) {
    *changed = true;
    // With symbol "R1" the value "?symid?a" becomes "R1_a". A result longer than PKG_VALUELEN is
    // not cut; the value then stays as written and *changed ends up false.
    if (value.size() > 7 && value.compare(0, 7, "?symid?") == 0) {
      std::string v = a.symbol + "_" + value.substr(7);
      if (v.size() <= size_t(PKG_VALUELEN)) return v;
    }
    if (name.size() > 8 && name.compare(0, 8, "?partid?") == 0) {
      std::string v = part().name + "_" + name.substr(8);
      if (v.size() <= size_t(PKG_VALUELEN)) return v;
    }
    // Each use draws a new number from the run-wide counter, so two attributes with this value get
    // different ids.
    if (value == "?id?") return "id" + std::to_string(pkgrun.idcounter++);
    *changed = false;
    return value;
  }

  int pinlist(const std::vector<std::string> &names) {
    // A definition may list its pins once. A second list is reported and dropped, and the first
    // list stays in force.
    if (!sym().pins.empty()) {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_BADLOGPART), a.symbol.c_str()));
      return 0;
    }
    // Negative phys values are states: -1 is unassigned, -3 is unassigned on a variant symbol, and
    // -2, set by buspins, is a bus pin without a physical pin. Code that looks for open pins has
    // to test for both -1 and -3.
    for (const std::string &n : names) sym().pins.push_back({a.variant >= 0 ? -3 : -1, 0, n});
    std::stable_sort(sym().pins.begin(), sym().pins.end(),
                     [](const PkgLogPin &x, const PkgLogPin &y) { return x.name < y.name; });
    // A virtual part has no layout pins of its own, so they are created here from the logical ones
    // and mapped one to one. The part must still be empty; with pins already present, the list
    // ends in fatal error 1008.
    if (a.isvirtual) {
      if (!part().pins.empty()) {
        pkg_fatal(1008);
        return 0;
      }
      for (size_t i = 0; i < sym().pins.size(); ++i) {
        int k = pkg_addpin(a.part, sym().pins[i].name);
        sym().pins[i].phys = k;
      }
    }
    return 0;
  }

  // A physical pin of the part, or the missing-pin rule with the message slot (pin argument).
  int physpin(const std::string &name, int slot) {
    // The result is either a usable pin index, possibly supplied by pkg_missingpin, or negative,
    // in which case the callers pass over that pin and go on with the next.
    int k = pkg_findpin(a.part, name);
    if (k >= 0) return k;
    return pkg_missingpin(a.part, name, pkg_format(pkg_text(slot), name.c_str()));
  }

  int fixednet() {
    std::string name;
    int n;
    std::vector<std::string> pins;
    // The whole record is read before any decision, so the early returns below leave the element
    // positioned at the next command.
    if (readname(&name) != 0 || readint(&n) != 0 || readnames(n, &pins) != 0) return -1;
    fixedran = true;
    // A name starting with "$" refers to a symbol attribute that holds the real net name. When the
    // attribute is missing the net is reported and dropped, but the run goes on.
    if (!name.empty() && name[0] == '$') {
      std::string v;
      if (!symvalue(name, &v)) {
        pkg_qpart(1, 1, part().name);
        pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_FIXATTRNF), name.c_str()));
        return 0;
      }
      name = pkg_word(v);
      if (name.empty()) {
        pkg_qpart(1, 1, part().name);
        pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_FIXATTRBAD), name.c_str()));
        return 0;
      }
    }
    bool internal = name.empty();
    if (internal) ++part().internal;
    // An earlier symbol of the same part has already connected these nets; repeating the work
    // would count pins twice and generate further internal nets.
    if (fixedexists) return 0;
    int ni = internal ? pkg_netadd("") : pkg_netbyname(name, 0);
    if (ni < 0) return 0;
    // Pins store the net's number, not its index in pkgtab.nets, so both the comparison and
    // pkg_setpinnet below work with the number.
    int number = pkgtab.nets[size_t(ni)].number;
    for (const std::string &pn : pins) {
      int k = physpin(pn, PKG_T_FIXPINNF);
      if (k < 0) continue;
      PkgPin &pin = part().pins[size_t(k)];
      // Symbols with a variant above 0 share pins with others, so they neither check nor take
      // ownership. For the rest a pin belongs to one key, and a pin held by another key is
      // reported and skipped.
      if (a.variant <= 0) {
        if (pin.owner >= 0 && pin.owner != a.key) {
          pkg_qpart(1, 1, part().name);
          pkg_qsymbol(1, 0, a.symbol);
          pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_PINMULTIPART), pn.c_str()));
          continue;
        }
        pin.owner = a.key;
        pin.supply = 1;
      }
      if (internal) {
        pin.fixed = 1;
        // Pins of one unnamed net get the same running number, which tells the internal nets of a
        // part apart: the pins of its second internal net carry 2 when the counter started at 0.
        pin.fixednet = part().internal;
      }
      if (pin.net < 0) {
        pkg_setpinnet(a.part, k, number);
        if ((!part().isvirtual && a.variant <= 0) || part().logical)
          ++pkgtab.nets[size_t(pkg_findnet(pkgtab.nets[size_t(ni)].name))].pincount;
      } else if (pin.net != number) {
        // The pin already sits on a different net. The existing connection wins and the conflict
        // is reported; a pin already on this same net passes silently.
        pkg_qpart(1, 1, part().name);
        pkg_qsymbol(1, 0, a.symbol);
        pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_PINMULTIUSE), pn.c_str()));
      }
    }
    return 0;
  }

  int swapdata() {
    int n;
    if (readint(&n) != 0) return -1;
    if (n < 0) return ddb_damaged(h, ddb_elemname(h));
    for (int i = 0; i < n; ++i) {
      std::string name;
      int s[5];
      if (readname(&name) != 0) return -1;
      for (int &v : s)
        if (readint(&v) != 0) return -1;
      // With a gate preset the swap data is not applied, but the record has still been read in
      // full to keep the position in the element.
      if (!a.gp.empty()) continue;
      // In a grouped run the last field is stored mirrored below -1: 0 becomes -2 and 3 becomes
      // -5, while -1 stays "none". The norm lambda below undoes this, so grouped and ungrouped
      // records of the same pin compare equal.
      if (a.grouped && s[4] >= 0) s[4] = -s[4] - 2;
      if (s[1] >= 0) {
        PkgDef &d = def();
        PkgDef &m = d.mainpart >= 0 ? pkgtab.defs[size_t(d.mainpart)] : d;
        // The base is fixed the first time the definition supplies such a number and then kept, so
        // a later run of the same definition yields the same values. If the main part has used 0
        // and 1, highgate is 2; a subpart then gets base 2, its 0 becomes 2, and highgate rises to
        // 3.
        if (d.gatebase < 0) d.gatebase = m.highgate;
        s[1] += d.gatebase;
        m.highgate = std::max(m.highgate, s[1] + 1);
      }
      int k = physpin(name, PKG_T_SWAPPINNF);
      if (k < 0) continue;
      PkgPin &pin = part().pins[size_t(k)];
      // Five times -1 means that the pin has no swap data yet, so the first record fills it. Later
      // records must agree with the stored one; a difference is reported and the stored data
      // stays.
      bool none = std::all_of(pin.swap, pin.swap + 5, [](int v) { return v == -1; });
      if (none) {
        std::copy(s, s + 5, pin.swap);
        continue;
      }
      auto norm = [](int v) { return v < -1 ? -v - 2 : v; };
      bool same = pin.swap[0] == s[0] && pin.swap[1] == s[1] && pin.swap[2] == s[2] &&
                  pin.swap[3] == s[3] && norm(pin.swap[4]) == norm(s[4]);
      if (!same) pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_SWAPBAD), name.c_str()));
    }
    return 0;
  }

  // The symbol's previous assignment (none with a gate preset).
  const PkgOldAssign *previous() {
    // A preset decides the placement by itself, so the history is not consulted; xlat and restore
    // both rely on getting null here.
    if (!a.gp.empty()) return nullptr;
    int oa = pkg_findoldassign(pkg_lower(a.symbol));
    return oa >= 0 ? &pkgtab.oldassign[size_t(oa)] : nullptr;
  }

  int xlat() {
    int n, m;
    if (readint(&n) != 0 || readint(&m) != 0) return -1;
    // Counts beyond what an element can hold are damage (and would overflow n * m).
    if (n < 0 || m < 0 || (long long)n * m > 1000000) return ddb_damaged(h, ddb_elemname(h));
    std::vector<std::string> logical, phys;
    if (readnames(n, &logical) != 0) return -1;
    if (n > 0 && readnames(n * m, &phys) != 0) return -1;
    // Without pins or alternatives there is nothing to map; completemapping later tries the
    // logical pins by name.
    if (n == 0 || m == 0) return 0;
    // A variant symbol cannot choose among alternatives. The record is reported and ignored, which
    // leaves its pins to the lookup by name.
    if (a.variant >= 0 && m > 1) {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_VARXLAT), a.symbol.c_str()));
      return 0;
    }
    std::vector<int> li;
    for (const std::string &l : logical) {
      // Each logical pin must exist and still be open. One that is unknown, already mapped or a
      // bus pin rejects the whole record before any physical pin is touched.
      int x = pkg_findlogpin(si, l);
      if (x < 0 || (sym().pins[size_t(x)].phys != -1 && sym().pins[size_t(x)].phys != -3)) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_BADLOGPART), a.symbol.c_str()));
        return 0;
      }
      li.push_back(x);
    }
    // The physical pins of every alternative; a missing one blocks its alternative.
    std::vector<std::vector<int>> alt(size_t(m), std::vector<int>(size_t(n), -1));
    std::vector<bool> blocked(size_t(m), false);
    for (int g = 0; g < m; ++g)
      for (int p = 0; p < n; ++p) {
        // The physical names are stored alternative by alternative, n names each: with n = 2 the
        // second pin of alternative 2 (counted from 0) is at 2 * 2 + 1 = 5.
        const std::string &pn = phys[size_t(g * n + p)];
        int k = physpin(pn, PKG_T_XLATPINNF);
        alt[size_t(g)][size_t(p)] = k;
        if (k < 0) {
          blocked[size_t(g)] = true;
          continue;
        }
        if (a.variant > 0) continue;
        PkgPin &pin = part().pins[size_t(k)];
        if (pin.owner >= 0 && pin.owner != a.key) {
          pkg_qpart(1, 1, part().name);
          pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_PINMULTIPART), pn.c_str()));
        } else {
          pin.owner = a.key;
        }
      }
    // True until a symbol with this key has been through llnames, which sets mapped. At that point
    // no alternative is legitimately taken, so the used flags are cleared, and the old netlist is
    // not allowed to block a choice either.
    bool first = std::none_of(part().pins.begin(), part().pins.end(),
                              [&](const PkgPin &p) { return p.owner == a.key && p.mapped; });
    if (first)
      for (const std::vector<int> &g : alt)
        for (int k : g)
          if (k >= 0) part().pins[size_t(k)].used = 0;
    // The previous alternative: the first whose first pin the symbol's previous assignment
    // held. Without a preset or a previous assignment the previous layout netlist blocks the
    // pins connected there.
    const PkgOldAssign *prev = previous();
    // Example with alternatives {1,2} and {4,5}: if the symbol's old assignment contains physical
    // pin 4, prevalt becomes 1. Just the first pin of each alternative is compared.
    int prevalt = -1;
    if (prev)
      for (int g = 0; g < m && prevalt < 0; ++g)
        for (const auto &pp : prev->pins)
          if (pp.second == phys[size_t(g * n)]) {
            prevalt = g;
            break;
          }
    int old = a.gp.empty() && !prev ? pkg_findoldpart(part().name) : -1;
    auto isblocked = [&](int g) {
      // This test must come first: a blocked alternative may hold -1 for a missing pin, which the
      // loop below would use as an index.
      if (blocked[size_t(g)]) return true;
      for (int k : alt[size_t(g)]) {
        if (part().pins[size_t(k)].used) return true;
        if (old >= 0 && !first) {
          int op = pkg_findoldpin(old, part().pins[size_t(k)].name);
          if (op >= 0 && pkgtab.oldparts[size_t(old)].pins[size_t(op)].net >= 0) return true;
        }
      }
      return false;
    };
    int chosen = -1, from = 0;
    if (!a.gp.empty()) {
      // The preset names a physical pin, and mapping starts at its position in the alternative.
      // With {1,2} and {4,5} and preset "5", alternative 1 is chosen with from = 1: the second
      // logical pin goes to 5 and the first stays open for completemapping. A blocked alternative
      // is passed over and the search continues.
      for (int g = 0; g < m && chosen < 0; ++g)
        for (int p = 0; p < n; ++p)
          if (phys[size_t(g * n + p)] == a.gp) {
            if (!isblocked(g)) chosen = g, from = p;
            break;
          }
    } else {
      for (int g = 0; g < m && chosen < 0; ++g)
        if (!isblocked(g)) chosen = g;
    }
    // A free previous alternative replaces the first free one, which keeps a symbol where the
    // layout had it. This cannot override a preset, because previous() returns null then and
    // prevalt stays -1.
    if (prevalt >= 0 && !isblocked(prevalt)) chosen = prevalt, from = 0;
    if (chosen < 0) {
      if (!a.gp.empty()) pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_GPNF), a.gp.c_str()));
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NOTMAPPABLE), a.symbol.c_str()));
      return 0;
    }
    for (int p = from; p < n; ++p) {
      int k = alt[size_t(chosen)][size_t(p)];
      sym().pins[size_t(li[size_t(p)])].phys = k;
      // Marks the alternative as taken for later symbols of the part; symbols with a variant above
      // 0 share pins and leave the mark alone.
      if (a.variant <= 0) part().pins[size_t(k)].used = 1;
    }
    return 0;
  }

  int buspins() {
    int n;
    std::vector<std::string> names;
    if (readint(&n) != 0 || readnames(n, &names) != 0) return -1;
    for (const std::string &b : names) {
      int x = pkg_findlogpin(si, b);
      // The pin must be open. A virtual part is the exception, since pinlist has already mapped
      // its pins, and there an existing mapping is accepted and kept.
      bool unassigned =
          x >= 0 && (sym().pins[size_t(x)].phys == -1 || sym().pins[size_t(x)].phys == -3);
      if (!unassigned && !(x >= 0 && a.isvirtual)) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_BADLOGPART), a.symbol.c_str()));
        return 0;
      }
      sym().pins[size_t(x)].bus = 1;
      // -2 takes the pin out of the later steps: completemapping looks for -1 and -3, and llnames
      // skips negative values.
      if (!a.isvirtual) sym().pins[size_t(x)].phys = -2;
    }
    return 0;
  }

  // Net values of pins (10 to 13) and named net attributes (18).
  int netvalue(int code) {
    std::string pin, attr, value;
    if (readname(&pin) != 0) return -1;
    if (code == LLC_REC_NETATTR && readname(&attr) != 0) return -1;
    if (readname(&value, PKG_VALUELEN) != 0) return -1;
    // Keeps the text as it stood in the definition, before substitution; it is stored beside the
    // resolved value.
    std::string written = value;
    int li = pkg_findlogpin(si, pin);
    if (a.isvirtual && li < 0) {
      pkg_qsymbol(1, 1, a.symbol);
      pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_ASSIGNPINNF), pin.c_str()));
      return 0;
    }
    bool changed = false;
    if (code == LLC_REC_NETATTR) {
      bool sym = value.compare(0, 7, "?symid?") == 0;
      bool prt = value.compare(0, 8, "?partid?") == 0;
      // The length is checked before building the text: the prefix of 7 characters goes, the
      // symbol name and "_" come in. A result that would exceed PKG_VALUELEN leaves the value as
      // written.
      if (sym && a.symbol.size() + 1 + value.size() - 7 <= size_t(PKG_VALUELEN)) {
        value = a.symbol + "_" + value.substr(7);
        changed = true;
      } else if (prt && part().name.size() + 1 + value.size() - 8 <= size_t(PKG_VALUELEN)) {
        value = part().name + "_" + value.substr(8);
        changed = true;
      }
    }
    // Text produced by the substitution above is not looked up again, so a symbol name that
    // happens to start with "$" is not mistaken for an attribute reference.
    if (!changed && !value.empty() && value[0] == '$') {
      std::string v;
      if (!symvalue(value, &v)) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NETATTRMISS), pin.c_str()));
        return 0;
      }
      value = v;
    }
    NetValues nv;
    if (code == LLC_REC_PRIORITY) {
      // Text that does not start with a number gives 0 from atoi and is accepted as priority 0; a
      // negative value is what gets rejected.
      nv.priority = std::atoi(value.c_str());
      if (nv.priority < 0) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_BADPRIO), pin.c_str()));
        return 0;
      }
    } else if (code != LLC_REC_NETATTR) {
      double v = utl_atoflen(value.c_str(), kUnitsPerMm);
      int slot = code == LLC_REC_ROUTWIDTH ? PKG_T_BADRWIDTH
                 : code == LLC_REC_MINDIST ? PKG_T_BADMINDIST
                                           : PKG_T_BADSWIDTH;
      // Lengths of 0.01 internal units or less count as invalid, which also catches zero and
      // negative values.
      if (v <= 0.01) {
        pkg_msg(1, 1, pkg_format(pkg_text(slot), pin.c_str()));
        return 0;
      }
      (code == LLC_REC_ROUTWIDTH ? nv.rwidth
       : code == LLC_REC_MINDIST ? nv.mindist
                                 : nv.swidth) = v;
    } else {
      nv.attrs.push_back({a.symbol, written, attr, value});
    }
    // Several records may name the same pin. The largest number wins and the attributes add up:
    // widths of 10 and 15 give 15. Virtual parts skip this collection, because pinlist has already
    // mapped their pins and the values can be applied at once.
    if (!a.isvirtual) {
      NetValues &r = netvalues[pin];
      r.mindist = std::max(r.mindist, nv.mindist);
      r.rwidth = std::max(r.rwidth, nv.rwidth);
      r.swidth = std::max(r.swidth, nv.swidth);
      r.priority = std::max(r.priority, nv.priority);
      for (const PkgNetAttr &x : nv.attrs) r.attrs.push_back(x);
      return 0;
    }
    applyvalues(li, nv);
    return 0;
  }

  // A logical pin on a new generated net that takes the values.
  void applyvalues(int li, const NetValues &nv) {
    int ni = pkg_netadd("");
    // The name is carried across pkg_connect instead of the index, and the net is looked up again
    // by it before the values are merged in.
    std::string netname = pkgtab.nets[size_t(ni)].name;
    int phys = sym().pins[size_t(li)].phys;
    if (phys >= 0 && !a.isvirtual) part().pins[size_t(phys)].fixed = 1;
    pkg_connect(si, li, ni);
    ni = pkg_findnet(netname);
    PkgNet &n = pkgtab.nets[size_t(ni)];
    n.mindist = std::max(n.mindist, nv.mindist);
    n.rwidth = std::max(n.rwidth, nv.rwidth);
    n.swidth = std::max(n.swidth, nv.swidth);
    n.priority = std::max(n.priority, nv.priority);
    for (const PkgNetAttr &x : nv.attrs) pkg_setnetattr(ni, x.name, x.value, x.symbol, x.source, 0);
  }

  int partattr() {
    std::string name, value;
    if (readname(&name) != 0 || readname(&value, PKG_VALUELEN) != 0) return -1;
    bool changed;
    // A generated value is final: when changed is set, the "!unique!" test below is skipped.
    value = idvalue(name, value, &changed);
    if (!changed && value == "!unique!") {
      // Remembers just the name while the definition's list is open; run fills in the value at the
      // end of the first complete run and closes the list, so later symbols do not add the name
      // again.
      if (!def().uniquefixed) def().unique.push_back({name, "", 0});
      return 0;
    }
    return pkg_setpartattr(a.part, suffixed(name), value, nullptr);
  }

  int pinattr() {
    std::string name, value;
    int n;
    std::vector<std::string> pins;
    if (readname(&name) != 0 || readname(&value, PKG_VALUELEN) != 0 || readint(&n) != 0 ||
        readnames(n, &pins) != 0)
      return -1;
    bool changed;
    value = idvalue(name, value, &changed);
    // A pin that cannot be found or supplied is skipped, and the remaining pins still get the
    // attribute.
    for (const std::string &pn : pins) {
      int k = pkg_findpin(a.part, pn);
      if (k < 0)
        k = pkg_missingpin(a.part, pn,
                           pkg_format(pkg_text(PKG_T_PINATTRNF), pn.c_str(), name.c_str()));
      if (k < 0) continue;
      std::string v = value, sv;
      if (!changed && !v.empty() && v[0] == '$' && symvalue(v.substr(0), &sv)) v = sv;
      pkg_setpinattr(a.part, k, suffixed(name), v, 0);
    }
    return 0;
  }

  int altmacros() {
    int n;
    std::vector<std::string> names;
    if (readint(&n) != 0 || readnames(n, &names) != 0) return -1;
    // A list in brackets given with the symbol replaces the definition's own alternatives;
    // alternatives() reads it later.
    if (!a.macro.empty() && a.macro[0] == '[') return 0;
    for (const std::string &x : names) addalt(x);
    return 0;
  }
  void addalt(const std::string &x) {
    std::vector<std::string> &alts = part().alts;
    // Duplicates are dropped and the order of first appearance is kept.
    if (std::find(alts.begin(), alts.end(), x) == alts.end()) alts.push_back(x);
  }

  int blockcall() {
    std::string block;
    int n;
    if (readname(&block) != 0 || readint(&n) != 0) return -1;
    if (n < 0) return ddb_damaged(h, ddb_elemname(h));
    // The pairs are collected before pkg_blockcall is made, so a damaged record fails without
    // having started a call, and a refused call leaves the element at the next command.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < n; ++i) {
      std::string p, q;
      if (readname(&p) != 0 || readname(&q) != 0) return -1;
      pairs.push_back({p, q});
    }
    std::string prefix;
    int r = pkg_blockcall(block, part().name, &prefix);
    if (r < 0) return -1;
    if (r > 0) return 0;  // refused: the call makes no ports
    for (const auto &[pin, port] : pairs) {
      std::string name = prefix + port;
      // An overlong net name is reported in two messages, port and prefix, and then cut to
      // PKG_NAMELEN so that the port is still connected.
      if (name.size() > size_t(PKG_NAMELEN)) {
        pkg_qsymbol(1, 1, a.symbol);
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_PORTLONG), port.c_str()));
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_PORTLONG), prefix.c_str()));
        name.resize(PKG_NAMELEN);
      }
      int ni = pkg_netbyname(name, 0);
      if (ni < 0) continue;
      int number = pkgtab.nets[size_t(ni)].number;
      int k = physpin(pin, PKG_T_PORTPINNF);
      if (k < 0) continue;
      PkgPin &pp = part().pins[size_t(k)];
      // The rules match fixednet: a pin held by another key is skipped, and an existing connection
      // to a different net is reported and kept.
      if (pp.owner >= 0 && pp.owner != a.key) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_PINMULTIPART), pin.c_str()));
        continue;
      }
      pp.owner = a.key;
      pp.fixed = 1;
      if (pp.net < 0) {
        pkg_setpinnet(a.part, k, number);
        if (part().logical) ++pkgtab.nets[size_t(ni)].pincount;
      } else if (pp.net != number) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_PINMULTIUSE), pin.c_str()));
      }
    }
    return 0;
  }

  int architecture() {
    // The block markers around the entries are passed over by the token reader.
    int tag;
    if (readint(&tag) != 0) return -1;
    std::string cursub;
    // Reference names are valid within one architecture record. Clearing at the start also removes
    // what a record that ended in an error left behind.
    pkgpk.archlocal.clear();
    for (;;) {
      std::string name;
      switch (tag) {
        case LLC_ARCH_BLOCKEND: pkgpk.archlocal.clear(); return 0;
        case LLC_ARCH_PART: {
          if (readname(&name) != 0) return -1;
          // The second subpart of part "U3" is named "[aU3_2]". If that exceeds PKG_NAMELEN, the
          // part's own name is used after a message.
          std::string sub = "[a" + part().name + "_" + std::to_string(++archcount) + "]";
          if (sub.size() > size_t(PKG_NAMELEN)) {
            pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_SYNTHLONG), part().name.c_str()));
            sub = part().name;
          }
          // pkgpk.arch is a flat list whose order matters: a 0 entry opens a subpart with its
          // name, the 1 entry behind it gives the name read from the definition, and 2 entries
          // connect a subpart pin to a net number.
          pkgpk.arch.push_back({0, sub, -1});
          pkgpk.arch.push_back({1, name, -1});
          break;
        }
        case LLC_ARCH_PARTEND: break;
        case LLC_ARCH_SUBPIN:
          // Stays in force until the next such entry, so the pin and net entries that follow
          // connect to this subpart pin.
          if (readname(&cursub) != 0) return -1;
          break;
        case LLC_ARCH_PIN: {
          if (readname(&name) != 0) return -1;
          int k = physpin(name, PKG_T_PORTPINNF);
          if (k < 0) break;
          // A pin of the calling part that has no net yet gets a generated one, so that the
          // subpart pin has something to connect to.
          if (part().pins[size_t(k)].net < 0)
            pkg_setpinnet(a.part, k, pkgtab.nets[size_t(pkg_netadd(""))].number);
          part().pins[size_t(k)].fixed = 1;
          pkgpk.arch.push_back({2, cursub, part().pins[size_t(k)].net});
          break;
        }
        case LLC_ARCH_NET:
        case LLC_ARCH_REFNET: {
          if (readname(&name) != 0) return -1;
          int ni;
          if (tag == LLC_ARCH_REFNET) {
            // The first use of a reference name generates a net and stores that net's name; later
            // uses find the same net through it. Subparts are thus joined without the reference
            // name becoming a net name in the design.
            auto it = pkgpk.archlocal.find(name);
            if (it == pkgpk.archlocal.end()) {
              ni = pkg_netadd("");
              pkgpk.archlocal[name] = pkgtab.nets[size_t(ni)].name;
            } else {
              ni = pkg_findnet(it->second);
            }
          } else {
            ni = pkg_netbyname(name, 0);
          }
          if (ni >= 0) pkgpk.arch.push_back({2, cursub, pkgtab.nets[size_t(ni)].number});
          break;
        }
        default: return ddb_damaged(h, ddb_elemname(h));
      }
      if (readint(&tag) != 0) return -1;
    }
  }

  // Returns 0 to go on and -1 to give up the definition. Record types that make sense for just one
  // kind of part are format errors on the other. An unknown code also has to end the run, since
  // the amount of data behind it cannot be told.
  int command(int code, bool *end) {
    bool virt = a.isvirtual;
    std::vector<std::string> names;
    int n;
    switch (code) {
      case LLC_REC_END: *end = true; return 0;
      case LLC_REC_COMMENT: {
        std::string c;
        return readname(&c);
      }
      case LLC_REC_PINS:
        if (readint(&n) != 0 || readnames(n, &names) != 0) return -1;
        return pinlist(names);
      case LLC_REC_NOPINS:
        if (virt) return 0;
        // The logical pins take the names of the layout part's pins, so completemapping can pair
        // them by name unless another record maps them first.
        for (const PkgPin &p : part().pins) names.push_back(p.name);
        return pinlist(names);
      case LLC_REC_NET: return fixednet();
      case LLC_REC_SWAP: return virt ? formaterror() : swapdata();
      case LLC_REC_XLAT: return virt ? formaterror() : xlat();
      case LLC_REC_BUS: return buspins();
      case LLC_REC_ROUTWIDTH:
      case LLC_REC_MINDIST:
      case LLC_REC_PRIORITY:
      case LLC_REC_POWWIDTH:
      case LLC_REC_NETATTR: return netvalue(code);
      case LLC_REC_ATTR: return partattr();
      case LLC_REC_PINATTR: return pinattr();
      case LLC_REC_PHYSLIST: return virt ? formaterror() : altmacros();
      case LLC_REC_CALL: return virt ? blockcall() : formaterror();
      case LLC_REC_ARCH: return virt ? architecture() : formaterror();
      default: return formaterror();
    }
  }

  void completemapping() {
    for (PkgLogPin &l : sym().pins) {
      // Pins mapped by xlat or by a virtual part's pin list, and bus pins with -2, are left as
      // they are.
      if (l.phys != -1 && l.phys != -3) continue;
      int k = pkg_findpin(a.part, l.name);
      if (k < 0) {
        // With the layout macro missing, absent pins are expected and not reported one by one.
        if (part().macromissing) continue;
        // With this option set the message is sent with a zero first argument and the missing pin
        // is added to the part; without it the logical pin stays unmapped.
        int ignore = pkgpar.cur.report & PKG_REPORT_IGNOREPINS;
        pkg_qpart(!ignore, 1, part().name);
        pkg_qsymbol(!ignore, 0, a.symbol);
        pkg_msg(!ignore, 0, pkg_format(pkg_text(PKG_T_LOGPINNF), l.name.c_str()));
        if (!ignore) continue;
        std::string name = l.name;
        k = pkg_addpin(a.part, name);
      }
      sym().pins[size_t(&l - &sym().pins[0])].phys = k;
    }
  }

  // The previous assignment restored: a logical pin that left its previous physical pin
  // returns there through the swap data (pin, gate or group exchange among the symbol's own
  // logical pins).
  void restore() {
    const PkgOldAssign *prev = previous();
    // An exchange needs a second logical pin to trade places with.
    if (!prev || sym().pins.size() <= 1) return;
    for (const auto &[lname, bname] : prev->pins) {
      int li = pkg_findlogpin(si, lname);
      int pa = li >= 0 ? sym().pins[size_t(li)].phys : -1;
      int pb = pkg_findpin(a.part, bname);
      if (pa < 0 || pb < 0 || pa == pb) continue;
      const int *sa = part().pins[size_t(pa)].swap, *sb = part().pins[size_t(pb)].swap;
      // Both pins need swap data, and field 1, which swapdata offsets per definition, must agree;
      // otherwise no exchange between them is allowed.
      if (sa[0] < 0 || sb[0] < 0 || sa[1] != sb[1]) continue;
      auto on = [&](int pin) {
        for (size_t k = 0; k < sym().pins.size(); ++k)
          if (sym().pins[k].phys == pin) return int(k);
        return -1;
      };
      // Pin exchange: same gate, same swap class, different position. The logical pin now on the
      // old place takes this pin's place; if no logical pin of the symbol is there, nothing moves.
      if (sa[0] == sb[0] && sa[2] >= 0 && sa[2] == sb[2] && sa[3] == sb[3] && sa[4] != sb[4]) {
        int lb = on(pb);
        if (lb >= 0) std::swap(sym().pins[size_t(li)].phys, sym().pins[size_t(lb)].phys);
        continue;
      }
      bool gate = sa[0] != sb[0] && sa[2] >= 0 && sb[2] >= 0 &&
                  (sa[3] == sb[3] || (sa[3] < 0 && sb[3] < 0));
      bool group = !gate && sa[3] >= 0 && sb[3] >= 0 && sa[3] != sb[3];
      if (!gate && !group) continue;
      std::vector<int> copy;
      // Exchanges go into a copy while the searches read the unchanged mapping, so a failure
      // halfway leaves the symbol as it was. Example: A, B on pins 1, 2 and C, D on 4, 5, with A
      // formerly on 4. Exchanging the gates gives A 4, B 5, C 1, D 2.
      for (const PkgLogPin &l : sym().pins) copy.push_back(l.phys);
      bool made = false, ok = true;
      for (size_t k = 0; k < sym().pins.size() && ok; ++k) {
        int p = sym().pins[k].phys;
        if (p < 0) continue;
        const int *s = part().pins[size_t(p)].swap;
        bool match =
            gate ? s[0] == sa[0] && s[3] == sa[3] && s[1] == sa[1] : s[3] == sa[3] && s[1] == sa[1];
        if (!match) continue;
        int q = -1;
        for (size_t o = 0; o < sym().pins.size() && q < 0; ++o) {
          int t = sym().pins[o].phys;
          if (t < 0) continue;
          const int *w = part().pins[size_t(t)].swap;
          // The counterpart is the pin at the same position of the other gate or group; for a
          // group the gate number inside it must match as well.
          bool counter = gate ? w[0] == sb[0] && w[4] == s[4] && w[3] == s[3] && w[1] == s[1]
                              : w[3] == sb[3] && w[0] == s[0] && w[4] == s[4] && w[1] == s[1];
          if (counter) q = int(o);
        }
        if (q < 0) {
          // Before the first exchange a pin without a counterpart is passed over; after one has
          // been made, it is reported and the whole exchange is discarded.
          if (!made) continue;
          pkg_qsymbol(1, 1, a.symbol);
          pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_GATENF), sym().pins[k].name.c_str()));
          ok = false;
          break;
        }
        std::swap(copy[k], copy[size_t(q)]);
        made = true;
      }
      if (!ok) continue;
      for (size_t k = 0; k < copy.size(); ++k) sym().pins[k].phys = copy[k];
    }
  }

  void llnames() {
    for (const PkgLogPin &l : sym().pins) {
      if (l.phys < 0) continue;
      PkgPin &pin = part().pins[size_t(l.phys)];
      // The pin was claimed by a symbol with another key. It is reported and gets neither the name
      // nor a new owner.
      if (a.variant <= 0 && pin.owner >= 0 && pin.owner != a.key) {
        pkg_qpart(1, 1, part().name);
        pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_PINMULTIPART), pin.name.c_str()));
        continue;
      }
      pkg_setpinattr(a.part, l.phys, suffixed("$llname"), l.name, 0);
      if (a.variant <= 0) {
        part().pins[size_t(l.phys)].owner = a.key;
        // Later symbols with the same key see this mark in xlat, where it ends the "first" state
        // and makes used pins count as blocked.
        part().pins[size_t(l.phys)].mapped = 1;
      }
    }
  }

  void alternatives() {
    if (!a.macro.empty() && a.macro[0] == '[') {
      std::string cur, base;
      bool group = false;
      // Reads a list whose entries may carry a bracketed group of endings: "[R1,SO[8,14],Q]" gives
      // R1, SO8, SO14 and Q. Empty entries and those longer than PKG_NAMELEN are left out.
      for (size_t i = 1; i < a.macro.size(); ++i) {
        char c = a.macro[i];
        if (group) {
          if (c == ',' || c == ']') {
            std::string x = base + cur;
            if (x.size() <= size_t(PKG_NAMELEN) && !x.empty()) addalt(x);
            cur.clear();
            if (c == ']') group = false;
          } else {
            cur += c;
          }
          continue;
        }
        if (c == '[') {
          base = cur;
          cur.clear();
          group = true;
        } else if (c == ',' || c == ']') {
          if (!cur.empty() && cur.size() <= size_t(PKG_NAMELEN)) addalt(cur);
          cur.clear();
          // A closing bracket ends the list unless a comma follows it.
          if (c == ']' && (i + 1 >= a.macro.size() || a.macro[i + 1] != ',')) break;
        } else {
          cur += c;
        }
      }
    }
    if (part().alts.empty()) return;
    // A fixed name given with the symbol, that is one not starting with "[", excludes a choice:
    // the alternatives are cleared and a message says so.
    if (!a.plname.empty() && a.plname[0] != '[') {
      part().alts.clear();
      pkg_msg(0, 1, pkg_format(pkg_text(PKG_T_ALTOFF), part().name.c_str()));
      return;
    }
    // The macro used by the previous layout is taken over, provided it is still among the
    // alternatives; otherwise part().macro stays as it is.
    int op = pkg_findoldpackage(pkg_lower(part().name));
    if (op < 0) return;
    const std::string &m = pkgtab.oldpackages[size_t(op)].macro;
    if (std::find(part().alts.begin(), part().alts.end(), m) != part().alts.end()) part().macro = m;
  }

  void partattrs() {
    bool sub = def().mainpart >= 0;
    bool variantsym = a.variant >= 0;
    // Works on a copy, so the "used" marks seen here are those left by the commands; a mark set
    // further down no longer affects this loop.
    std::vector<PkgAttr> attrs = pkgtab.curattrs;
    // A plain "$noplc" of the part is the default of the "$noplc" names; a plain "$noplc" of the
    // symbol goes to the part's variant "$noplc" attributes it lacks.
    bool noted = false;
    std::string notedvalue;
    for (const PkgAttr &x : part().attrs)
      if (x.name == "$noplc") noted = true, notedvalue = x.value;
    if (!variantsym) {
      auto own = std::find_if(attrs.begin(), attrs.end(),
                              [](const PkgAttr &x) { return x.name == "$noplc"; });
      if (own != attrs.end()) {
        // The names are gathered first and set afterwards, because setting attributes can change
        // part().attrs while it is being walked.
        std::vector<std::string> lack;
        for (const PkgAttr &x : part().attrs)
          if (x.name != "$noplc" && pkg_stripvariant(x.name) == "$noplc" &&
              std::none_of(attrs.begin(), attrs.end(),
                           [&](const PkgAttr &y) { return y.name == x.name; }))
            lack.push_back(x.name);
        for (const std::string &n : lack) pkg_setpartattr(a.part, n, own->value, nullptr);
      }
    }
    for (const PkgAttr &x : attrs) {
      if (x.used) continue;
      if (sub && (x.name == "$rlname" || x.name == "$rlext")) continue;
      if (x.name == "$gp" || x.name == "$ulname") continue;
      bool noplc = pkg_stripvariant(x.name) == "$noplc";
      pkg_setpartattr(a.part, x.name, x.value,
                      !variantsym && noplc && noted ? &notedvalue : nullptr);
    }
    if (variantsym) {
      // Per "$noplc" variant of the symbol its logical library and variant part names.
      for (const PkgAttr &x : attrs) {
        if (x.name == "$noplc" || pkg_stripvariant(x.name) != "$noplc") continue;
        // The last four characters are the variant tail built by suffixed. For "$noplc" with the
        // tail of variant 07, "$llname" and "$vpname" are set with the same tail; "$vpname" holds
        // the symbol name if the value is empty, and is empty otherwise.
        std::string sfx = x.name.substr(x.name.size() - 4);
        pkg_setpartattr(a.part, "$llname" + sfx, a.llname, nullptr);
        pkg_setpartattr(a.part, "$vpname" + sfx, x.value.empty() ? a.symbol : "", nullptr);
      }
    }
    std::vector<PkgPinAttr> pinattrs = pkgtab.curpinattrs;
    for (const PkgPinAttr &x : pinattrs) {
      if (x.name == "$net" || x.name == "$sym" || x.name == "$blkname" || x.name == "$blkrname")
        continue;
      int li = pkg_findlogpin(si, x.pin);
      int k = li >= 0 ? sym().pins[size_t(li)].phys : -1;
      if (k < 0) {
        if (part().macromissing) continue;
        int ignore = pkgpar.cur.report & PKG_REPORT_IGNOREPINS;
        pkg_qpart(!ignore, 1, part().name);
        pkg_qsymbol(!ignore, 0, a.symbol);
        pkg_msg(!ignore, 0, pkg_format(pkg_text(PKG_T_PINATTRNF), x.pin.c_str(), x.name.c_str()));
        // A pin name unknown to the symbol gets a physical pin of its own under the ignore option.
        // A logical pin that exists but has no physical pin, such as a bus pin, is passed over.
        if (!ignore || li >= 0) continue;
        k = pkg_addpin(a.part, x.pin);
      }
      std::string v = x.value, sv;
      if (v.size() > 1 && v[0] == '$' && symvalue(v.substr(1), &sv)) v = sv;
      pkg_setpinattr(a.part, k, x.name, v, 1);
    }
    if (!sub && !variantsym) pkg_setpartattr(a.part, "$llname", a.llname, nullptr);
    if (a.kind != 1) {
      pkg_setpartattr(a.part, "$blkname", a.block, nullptr);
      pkg_setpartattr(a.part, "$blkrname", a.blockpart, nullptr);
      int sd = pkg_findsymdata(a.blockpart);
      // When the block part's full name has no data and it starts with "[p", the lookup is
      // repeated with the text behind the first "]".
      if (sd < 0 && a.blockpart.compare(0, 2, "[p") == 0) {
        size_t e = a.blockpart.find(']');
        if (e != std::string::npos) sd = pkg_findsymdata(a.blockpart.substr(e + 1));
      }
      if (sd >= 0) {
        std::vector<PkgAttr> battrs = pkgtab.symdata[size_t(sd)].attrs;
        for (const PkgAttr &x : battrs) pkg_setpartattr(a.part, x.name, x.value, nullptr);
      }
    }
    pkg_setpartattr(a.part, suffixed("$orgname"), a.plain, nullptr);
    for (const PkgLogPin &l : sym().pins) {
      if (l.phys < 0 || variantsym) continue;
      pkg_setpinattr(a.part, l.phys, "$sym", a.plain, 0);
      if (a.kind != 1) {
        pkg_setpinattr(a.part, l.phys, "$blkname", a.block, 0);
        pkg_setpinattr(a.part, l.phys, "$blkrname", a.blockpart, 0);
      }
    }
    pkg_setpartattr(a.part, suffixed("$pagename"), a.plan, nullptr);
  }

  void netattrs() {
    // The map runs in pin name order, so the generated nets are created in that order whatever the
    // order of the records.
    for (const auto &[pin, nv] : netvalues) {
      int li = pkg_findlogpin(si, pin);
      if (li < 0) {
        pkg_qsymbol(1, 1, a.symbol);
        pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_ASSIGNPINNF), pin.c_str()));
        continue;
      }
      applyvalues(li, nv);
    }
  }

  int run() {
    PkgSymbol s;
    s.name = a.symbol;
    s.part = a.part;
    s.def = a.def;
    s.variant = a.variant;
    s.sheetkind = a.kind;
    s.synth = a.synth;
    // The symbol is entered before the definition is read, because sym() and the logical pin
    // lookups of the commands work through this index.
    si = pkg_insertsymbol(pkgtab.lastpos, std::move(s));
    pkgpk.part = part().name;
    int r = pkg_opendefinition(a.defname);
    // Without a definition to run, the symbol stays in the table with no pins, and the caller is
    // not told of an error.
    if (r == 1) return 0;
    if (r < 0) return pkg_dberror(), -1;
    pkg_addused(a.defname);
    int sub = def().subpart;
    // defmask has one bit per subpart number, and the test for 32 guards the shift. Subpart 3
    // looks at bit 3.
    fixedexists = sub < 32 && (part().defmask >> sub & 1u);
    for (bool end = false; !end;) {
      int code;
      if (readint(&code) != 0 || command(code, &end) != 0) {
        // Closing the element may set ddb_error itself, so the original error is saved and put
        // back before it is reported.
        DdbError e = ddb_error;
        ddb_elemclose(h);
        ddb_error = e;
        pkg_dberror();
        return -1;
      }
    }
    if (ddb_elemclose(h) != 0) return pkg_dberror(), -1;
    // Set after the commands, so that fixed nets within this definition do not suppress one
    // another; the next symbol with this subpart then finds fixedexists true.
    if (fixedran && a.variant <= 0 && sub < 32) part().defmask |= 1u << sub;
    // Numbers from 32 up have no bit, so their fixed nets run again for each symbol; the message
    // points this out.
    if (sub >= 32 && fixedran) {
      pkg_qsymbol(0, 1, a.symbol);
      pkg_msg(0, 0, pkg_format(pkg_text(PKG_T_SUBINTERNAL), a.defname.c_str()));
    }
    // The order counts: completemapping fills the pins xlat left open, restore rearranges the full
    // mapping, llnames claims the final pins, partattrs skips the attributes consumed by the
    // commands, and netattrs connects nets to pins that no longer move.
    alternatives();
    completemapping();
    restore();
    for (size_t k = 0; k < sym().pins.size(); ++k) {
      std::string pin = sym().pins[k].name;
      pkg_taglinks(2, a.plain, pin, a.plan, a.prefix);
    }
    llnames();
    partattrs();
    netattrs();
    // The first symbol to complete the definition supplies the values of the "!unique!"
    // attributes; they then stay fixed for the rest.
    if (!def().uniquefixed) {
      for (PkgAttr &u : def().unique) {
        char v[PKG_VALUELEN + 1] = "";
        pkg_symattr(u.name.c_str(), v, PKG_VALUELEN);
        u.value = v;
      }
      def().uniquefixed = 1;
    }
    return 0;
  }
};

}  // namespace

int pkg_defexec(const PkgExecArgs &a) {
  // A repeated symbol name is reported and marked on the existing entry, and the definition is not
  // run again. The return of 0 lets the caller carry on with the other symbols.
  int si = pkg_findsymbol(a.symbol);
  if (si >= 0) {
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_SYMMULTI), a.symbol.c_str()));
    pkgtab.symbols[size_t(si)].multi = 1;
    return 0;
  }
  // Virtual parts create their pins from the symbol, which does not go together with several
  // variants sharing one part; the symbol is refused before it enters the table.
  if (a.isvirtual && a.variant >= 0) {
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_VIRTVARIANT), a.symbol.c_str()));
    return 0;
  }
  Exec e{a, pkgpk.hd, -1, {}, false, false, 0};
  return e.run();
}
