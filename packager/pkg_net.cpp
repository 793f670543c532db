// Nets of the packaging (pkg_pack.h): creation with stable numbers, local and bus names, pins
// connected, numbers joined, net attributes, the naming passes, widths on pins and the
// optimisation with its direction checks.
#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "pkg_lognet.h"
#include "pkg_pack.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "utl_text.h"

namespace {

// The next net number that no previous layout netlist name reserves.
int nextnumber() {
  while (pkg_findreserved(pkgpk.netcount) >= 0) ++pkgpk.netcount;
  // The counter is left one past the number handed out: with netcount 5 and the numbers 5 and 6
  // reserved, 7 is returned and 8 is tried next.
  return pkgpk.netcount++;
}

// A new generated name "@<n>" that no net holds.
std::string genname() {
  for (;;) {
    std::string n = "@" + std::to_string(++pkgpk.gencount);
    // gencount has already moved on, so a name found taken is not tried again by a later call.
    if (pkg_findnet(n) < 0) return n;
  }
}

// Ranks a net as the representative of its number in naming. A plain name gives 5, a bus 6, a bus
// member 4; a name with '[' gives 3 and a generated one with '@' 1, with the same plus or minus
// one. A given name thus wins over a generated one, and a bus over its equals.
int rank(const PkgNet &n) {
  int r = n.name[0] == '[' ? 3 : n.name[0] == '@' ? 1 : 5;
  if (n.bus) ++r;
  if (n.name.find('.') != std::string::npos) --r;
  return r;
}

// The pointer leads into the attribute list of n and is void once an entry is added there.
const PkgNetAttr *netattr(const PkgNet &n, const char *name) {
  for (const PkgNetAttr &a : n.attrs)
    if (a.name == name) return &a;
  return nullptr;
}

// Per number the index of its net with the most pins (the first of them in name order), for
// passes that do not change pin counts.
std::unordered_map<int, int> fullestmap() {
  std::unordered_map<int, int> m;
  for (size_t i = 0; i < pkgtab.nets.size(); ++i) {
    auto [it, fresh] = m.emplace(pkgtab.nets[i].number, int(i));
    // The strict comparison keeps the earlier net when counts are equal. The map holds indexes, so
    // it must be dropped once a net is inserted.
    if (!fresh && pkgtab.nets[i].pincount > pkgtab.nets[size_t(it->second)].pincount)
      it->second = int(i);
  }
  return m;
}

// Index of the net with the number that has the most pins (the first of them); -1 none.
int fullestnet(int number) {
  // Same choice as fullestmap, but searched afresh at each call, for callers that change pin
  // counts or ask for a single number.
  int best = -1;
  for (size_t i = 0; i < pkgtab.nets.size(); ++i)
    if (pkgtab.nets[i].number == number &&
        (best < 0 || pkgtab.nets[i].pincount > pkgtab.nets[size_t(best)].pincount))
      best = int(i);
  return best;
}

}  // namespace

// Returns the index of the net, creating it if needed. An insertion shifts the nets behind it, so
// indexes, references and iterators taken before the call must be looked up again by name; callers
// here keep names for that reason.
int pkg_netadd(const std::string &name) {
  std::string n = name.empty() ? genname() : name;
  int i = pkg_findnet(n);
  if (i >= 0) return i;
  // Taken right after the failed lookup, before pkg_findoldnet runs another search.
  i = pkgtab.lastpos;
  PkgNet net;
  net.name = n;
  // A net known from the previous layout by its lower case name gets its old number back, which
  // keeps numbers stable between runs; the others take the next number that is not reserved.
  int old = pkg_findoldnet(pkg_lower(n));
  net.number = old >= 0 && pkgtab.oldnets[size_t(old)].number >= 0
                   ? pkgtab.oldnets[size_t(old)].number
                   : nextnumber();
  pkgtab.nets.insert(pkgtab.nets.begin() + i, std::move(net));
  // A generated name is no original name, so such a net gets no "$orgname". Merge is on because
  // naming later collects the original names of joined nets as a list.
  if (n[0] != '@') pkg_setnetattr(i, "$orgname", n, "", "", 1);
  return i;
}

int pkg_netbyname(const std::string &name, int global) {
  // A name with '@' is local unless global is set. On first use it is tied to a newly generated
  // net name in localat, and later uses find the same net. If "@3" was tied to "@17", then "@3.d0"
  // becomes the bus "@17" and the member "@17.d0".
  auto mapped = [&](const std::string &n) -> std::string {
    if (global || n.empty() || n[0] != '@') return n;
    auto it = pkgpk.localat.find(n);
    if (it != pkgpk.localat.end()) return it->second;
    std::string g = pkgtab.nets[size_t(pkg_netadd(""))].name;
    pkgpk.localat[n] = g;
    return g;
  };
  size_t dot = name.find('.');
  if (dot == std::string::npos) return pkg_netadd(mapped(name));
  std::string bus = mapped(name.substr(0, dot));
  int b = pkg_netadd(bus);
  // The name before the first dot is created as a net of its own and marked as bus. This is done
  // before the length check, so the bus exists even when its member is refused with -1.
  pkgtab.nets[size_t(b)].bus = 1;
  std::string member = bus + name.substr(dot);
  if (member.size() > size_t(PKG_NAMELEN)) return -1;
  return pkg_netadd(member);
}

// Puts the net on the physical pin behind a logical pin. A free pin takes the number; a pin that
// already has it is left alone; a pin of a virtual part or a fixed one joins the two numbers;
// otherwise the conflict is reported and the pin keeps its net. The result is 0 in each case, so
// the messages are the only sign of a conflict.
int pkg_connect(int symbol, int logpin, int net) {
  PkgSymbol &s = pkgtab.symbols[size_t(symbol)];
  // A logical pin without a physical one, or a symbol not yet assigned to a part, has nothing to
  // connect.
  int phys = s.pins[size_t(logpin)].phys;
  if (phys < 0 || s.part < 0) return 0;
  PkgPart &p = pkgtab.parts[size_t(s.part)];
  PkgPin &pin = p.pins[size_t(phys)];
  PkgNet &n = pkgtab.nets[size_t(net)];
  if (pin.net < 0) {
    pkg_setpinnet(s.part, phys, n.number);
    // Pins of virtual parts do not count unless the part is logical. The count decides later which
    // net represents a number and which nets are checked.
    if (!p.isvirtual || p.logical) ++n.pincount;
    return 0;
  }
  if (pin.net == n.number) return 0;
  if (p.isvirtual || pin.fixed) {
    pkg_joinnums(pin.net, n.number);
    return 0;
  }
  bool vgrp = std::any_of(p.attrs.begin(), p.attrs.end(),
                          [](const PkgAttr &a) { return a.name == "$vgrp"; });
  // pkg_msg passes this part on with each line. Only the first line is counted, so one conflict
  // adds one error.
  pkgpk.part = p.name;
  pkg_msg(1, 1, pkg_format(pkg_text(vgrp ? PKG_T_QVARPART : PKG_T_QPART), p.name.c_str()));
  pkg_qsymbol(1, 0, s.name);
  pkg_msg(1, 0, pkg_format(pkg_text(vgrp ? PKG_T_VARPOL : PKG_T_PINMULTIUSE), pin.name.c_str()));
  return 0;
}

int pkg_connectnum(const std::string &symbol, const std::string &pin, int number, int bynet) {
  int si = pkg_findsymbol(symbol);
  if (si < 0) {
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NOTDEFINED), symbol.c_str()));
    return 0;
  }
  int li = pkg_findlogpin(si, pin);
  if (li < 0) {
    const PkgSymbol &s = pkgtab.symbols[size_t(si)];
    // A symbol flagged multi may lack the pin without a message.
    if (s.multi) return 0;
    pkg_qsymbol(1, 1, s.name);
    pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_NOASSIGN), pin.c_str()));
    if (s.part >= 0)
      pkg_msg(1, 0,
              pkg_format(pkg_text(PKG_T_NOPINMACRO), pin.c_str(),
                         pkgtab.parts[size_t(s.part)].macro.c_str()));
    return 0;
  }
  // A negative number means that the pin has no net. The test comes after the symbol and pin
  // lookups so that unknown names are still reported.
  if (number < 0) return 0;
  // The nets with the local number (in name order, from the sheet's index) or the net number.
  std::vector<std::string> matching;
  // Names are copied instead of indexes because pkg_netadd below may insert nets and shift them.
  // The local index holds the names of one sheet; bynet searches the whole table by final number.
  if (!bynet) {
    auto it = pkgpk.bylocal.find(number);
    if (it != pkgpk.bylocal.end()) matching.assign(it->second.begin(), it->second.end());
  } else {
    for (const PkgNet &n : pkgtab.nets)
      if (n.number == number) matching.push_back(n.name);
  }
  int first = matching.empty() ? -1 : pkg_findnet(matching[0]);
  if (first < 0) {
    pkg_qsymbol(1, 1, symbol);
    pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_BADNETNUM), pin.c_str()));
    return 0;
  }
  if (pkgtab.symbols[size_t(si)].pins[size_t(li)].bus) {
    // The bus nets with the number; the member pins that follow the bus pin in name order.
    const std::vector<std::string> &buses = matching;
    std::string head = pin + ".";
    for (const std::string &b : buses) {
      pkgtab.nets[size_t(pkg_findnet(b))].bus = 1;
      // The members are the pins right behind the bus pin whose names begin with it and a dot, so
      // the pin list must be in name order. With pin "d" and net "b", pin "d.0" is connected to
      // "b.0": the part cut from the member name keeps its dot.
      for (size_t k = size_t(li) + 1; k < pkgtab.symbols[size_t(si)].pins.size(); ++k) {
        std::string member = pkgtab.symbols[size_t(si)].pins[k].name;
        if (member.compare(0, head.size(), head) != 0) break;
        std::string nn = b + member.substr(pin.size());
        if (nn.size() > size_t(PKG_NAMELEN)) {
          pkg_qsymbol(1, 0, symbol);
          pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_BUSLONG), member.c_str()));
          // The name is cut after the error and still connected, so the remaining members are
          // handled in the same run.
          nn.resize(PKG_NAMELEN);
        }
        int ni = pkg_netadd(nn);
        pkg_connect(si, int(k), ni);
      }
    }
    // The bus pin may have a physical pin of its own; that one goes to the first bus net in name
    // order.
    if (pkgtab.symbols[size_t(si)].pins[size_t(li)].phys >= 0) {
      int f = pkg_findnet(buses[0]);
      pkg_connect(si, li, f);
    }
    return 0;
  }
  pkg_connect(si, li, first);
  return 0;
}

// Gives all nets, pins and kind 2 arch entries of one number the other number. Normally a stays;
// if b is reserved by the previous layout, b stays instead. With a = 7 and b = 3 reserved, every 7
// becomes 3. Callers must therefore read the surviving number from a net and not assume it is a.
void pkg_joinnums(int a, int b) {
  if (a == b) return;
  if (pkg_findreserved(b) >= 0) std::swap(a, b);
  for (PkgNet &n : pkgtab.nets)
    if (n.number == b) n.number = a;
  if (pkg_fast) {
    // The pins are changed through the list of b first; pkg_movepins then hands that list over to
    // a. The other order would leave nothing under b to walk.
    for (const PkgPinRef &r : pkg_pinsofnet(b))
      pkgtab.parts[size_t(r.part)].pins[size_t(r.pin)].net = a;
    pkg_movepins(b, a);
  } else {
    for (PkgPart &p : pkgtab.parts)
      for (PkgPin &pin : p.pins)
        if (pin.net == b) pin.net = a;
  }
  // These entries store the net by number as well and would otherwise point to a number that no
  // net holds.
  for (PkgArch &r : pkgpk.arch)
    if (r.kind == 2 && r.net == b) r.net = a;
}

void pkg_joinnets(int i, int j) {
  pkg_joinnums(pkgtab.nets[size_t(i)].number, pkgtab.nets[size_t(j)].number);
}

void pkg_setlocal(int net, int local) {
  PkgNet &n = pkgtab.nets[size_t(net)];
  // A net keeps its first local number; a second, different one is an error and does not replace
  // it.
  if (n.local >= 0 && n.local != local) {
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_MULTINUM), n.name.c_str()));
    return;
  }
  std::set<std::string> &names = pkgpk.bylocal[local];
  // Nets with one local number are one net. Each name was joined when it entered the set, so a
  // single join with any other member reaches them all.
  for (const std::string &other : names)
    if (other != n.name) {
      pkg_joinnets(pkg_findnet(other), net);
      break;
    }
  pkgtab.nets[size_t(net)].local = local;
  names.insert(pkgtab.nets[size_t(net)].name);
}

// Both halves go together: a leftover number on a net would raise the error in pkg_setlocal, and a
// leftover index entry would join unrelated nets of another sheet.
void pkg_clearlocals() {
  for (PkgNet &n : pkgtab.nets) n.local = -1;
  pkgpk.bylocal.clear();
}

// Adds an attribute to a net or settles it against the one already there. A new name is appended;
// "$nettype" has rules of its own; an empty value yields to a filled one; with merge the values
// form a list. Any other difference is reported and the new value still replaces the old, so the
// order of calls matters.
int pkg_setnetattr(int net, const std::string &name, const std::string &value,
                   const std::string &symbol, const std::string &source, int merge) {
  PkgNet &n = pkgtab.nets[size_t(net)];
  if (name == "$drcblk" && !value.empty() && std::atoi(value.c_str()) < 0) {
    pkg_qsymbol(1, 1, symbol);
    pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_DRCNEG), n.name.c_str()));
    return 0;
  }
  PkgNetAttr *old = nullptr;
  for (PkgNetAttr &a : n.attrs)
    if (a.name == name) old = &a;
  if (!old) {
    n.attrs.push_back({symbol, source, name, value});
    return 0;
  }
  if (name == "$nettype") {
    if (value.empty()) return 0;
    // A leading '!' gives a type precedence. Old "a" with new "!b" gives "!b"; old "!b" with new
    // "a" stays; "a" with "b" gives "mixed", and "!a" with "!b" gives "!mixed". pkg_netpasses
    // removes the mark at the end.
    bool nb = value[0] == '!', ob = !old->value.empty() && old->value[0] == '!';
    if (old->value.empty() || (nb && !ob)) {
      *old = {symbol, source, name, value};
      return 0;
    }
    if (ob && !nb) return 0;
    if (old->value == value) return 0;
    std::string plain = ob ? old->value.substr(1) : old->value;
    // A type already mixed stays so without a further warning.
    if (plain == "mixed") return 0;
    pkg_msg(0, 1,
            pkg_format(pkg_text(PKG_T_NETTYPEMIX), n.name.c_str(), old->value.c_str(),
                       value.c_str(), symbol.c_str()));
    old->value = nb ? "!mixed" : "mixed";
    return 0;
  }
  if (value.empty() || old->value.empty() || value == old->value) {
    if (old->value.empty()) *old = {symbol, source, name, value};
    return 0;
  }
  if (merge) {
    old->value = pkg_mergelist(old->value, value);
    return 0;
  }
  if (name == "$drcblk") {
    pkg_qsymbol(1, 1, symbol);
    pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_DRCDIFF), n.name.c_str()));
  } else if (name == "$netname") {
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NETNAMECONF), old->value.c_str(), value.c_str()));
  } else {
    // For a symbol whose name begins with "#N" the message shows the symbol of the old value in
    // its place.
    const std::string &shown = symbol.compare(0, 2, "#N") == 0 ? old->symbol : symbol;
    pkg_msg(0, 1,
            pkg_format(pkg_text(PKG_T_NETATTRDIFF), n.name.c_str(), name.c_str(),
                       old->value.c_str(), value.c_str(), shown.c_str(), old->symbol.c_str()));
  }
  *old = {symbol, source, name, value};
  return 0;
}

namespace {

// The representative to takes over the pin count of from and the larger of its widths,
// distance and priority; from keeps none of them.
void absorb(PkgNet *to, PkgNet *from) {
  // Moved, not copied: after the pass one net per number carries the pins, and passes that test
  // pincount > 0 meet each number once.
  to->pincount += from->pincount;
  from->pincount = 0;
  to->mindist = std::max(to->mindist, from->mindist);
  to->rwidth = std::max(to->rwidth, from->rwidth);
  to->swidth = std::max(to->swidth, from->swidth);
  to->priority = std::max(to->priority, from->priority);
  from->mindist = from->rwidth = from->swidth = 0;
  from->priority = 0;
}

// One naming pass (bus pass: over bus nets only).
void naming(int buspass) {
  // Numbers already handled. The other nets of such a number have been absorbed and must not be
  // grouped again.
  std::set<int> done;
  // The pass's nets by number, each list in name order; kept up to date through the joins.
  std::unordered_map<int, std::vector<std::string>> members;
  for (const PkgNet &n : pkgtab.nets)
    if (!buspass || n.bus) members[n.number].push_back(n.name);
  std::string at;  // name of the net visited last: the walk goes on after it
  for (;;) {
    // The walk goes on by name and not by index, because pkg_netbyname may insert nets, which
    // would void an iterator or skip an entry.
    auto it = std::upper_bound(pkgtab.nets.begin(), pkgtab.nets.end(), at,
                               [](const std::string &k, const PkgNet &n) { return k < n.name; });
    if (it == pkgtab.nets.end()) break;
    at = it->name;
    if (buspass && !it->bus) continue;
    int number = it->number;
    if (done.count(number)) continue;
    std::vector<int> group;
    for (const std::string &m : members[number]) group.push_back(pkg_findnet(m));
    // The highest rank wins; with equal ranks the first in name order stays.
    int rep = group[0];
    for (int g : group)
      if (rank(pkgtab.nets[size_t(g)]) > rank(pkgtab.nets[size_t(rep)])) rep = g;
    PkgNet &r = pkgtab.nets[size_t(rep)];
    for (int g : group)
      if (g != rep) absorb(&r, &pkgtab.nets[size_t(g)]);
    // "$netname" of any member names the net.
    std::string netname;
    // Names are compared in lower case. Members that disagree raise an error for each change, and
    // the last value is used.
    for (int g : group) {
      const PkgNetAttr *a = netattr(pkgtab.nets[size_t(g)], "$netname");
      if (!a || a->value.empty()) continue;
      std::string v = pkg_lower(a->value);
      if (!netname.empty() && v != netname)
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NETNAMECONF), netname.c_str(), v.c_str()));
      netname = v;
    }
    // From here on names replace the indexes in group, which the next call may shift.
    std::vector<std::string> names;
    for (int g : group) names.push_back(pkgtab.nets[size_t(g)].name);
    std::string repname = pkgtab.nets[size_t(rep)].name;
    if (!netname.empty() && netname != repname) {
      int local = pkgtab.nets[size_t(rep)].local;
      // Global is set, so a "$netname" is taken literally even if it begins with '@'. A result of
      // -1, from a member name that is too long, leaves the representative as it was.
      int ni = pkg_netbyname(netname, 1);
      if (ni >= 0) {
        if (pkgtab.nets[size_t(ni)].local < 0) pkgtab.nets[size_t(ni)].local = local;
        int rp = pkg_findnet(repname);
        PkgNet &from = pkgtab.nets[size_t(rp)];
        PkgNet &to = pkgtab.nets[size_t(ni)];
        // The named net may already stand for other nets. Their pins are gathered on it first,
        // then those of the present group, so that the joined number has one net with the whole
        // count.
        if (to.number != from.number) {
          // The named net's own group joins; its counts go to the new representative.
          int othernum = to.number;
          for (PkgNet &x : pkgtab.nets)
            if (x.number == othernum && x.name != to.name) {
              to.pincount += x.pincount;
              x.pincount = 0;
            }
        }
        absorb(&to, &from);
        int tn = to.number, fn = from.number;
        pkg_joinnums(tn, fn);
        if (tn != fn) {
          // pkg_joinnums may keep either number, so the survivor is read from the net. The names
          // of the lost number move to it and are sorted again, since a tie in rank is settled by
          // name order.
          int kept = pkgtab.nets[size_t(pkg_findnet(netname))].number, gone = kept == tn ? fn : tn;
          std::vector<std::string> &k = members[kept];
          for (std::string &m : members[gone]) k.push_back(std::move(m));
          members.erase(gone);
          std::sort(k.begin(), k.end());
        }
        // A net just created by pkg_netbyname was not there when members was built. In the bus
        // pass it is entered only if it is a bus.
        if (!buspass || pkgtab.nets[size_t(pkg_findnet(netname))].bus) {
          std::vector<std::string> &k = members[pkgtab.nets[size_t(pkg_findnet(netname))].number];
          if (std::find(k.begin(), k.end(), netname) == k.end()) {
            k.push_back(netname);
            std::sort(k.begin(), k.end());
          }
        }
        repname = netname;
        names.push_back(netname);
      }
    }
    int rp = pkg_findnet(repname);
    // The attributes of the other nets go to the representative under the rules of pkg_setnetattr;
    // only "$orgname" is merged, so that it lists the original names.
    for (const std::string &nm : names) {
      if (nm == repname) continue;
      std::vector<PkgNetAttr> attrs = pkgtab.nets[size_t(pkg_findnet(nm))].attrs;
      for (const PkgNetAttr &a : attrs)
        pkg_setnetattr(rp, a.name, a.value, a.symbol, a.source, a.name == "$orgname");
    }
    done.insert(pkgtab.nets[size_t(rp)].number);
  }
}

// Bus joins: bus nets with one number have their members joined pairwise.
void busjoins() {
  // Repeated until nothing changes, since a member join can give further bus nets a common number.
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < pkgtab.nets.size(); ++i) {
      if (!pkgtab.nets[i].bus) continue;
      for (size_t j = i + 1; j < pkgtab.nets.size(); ++j) {
        if (!pkgtab.nets[j].bus || pkgtab.nets[j].number != pkgtab.nets[i].number) continue;
        std::string a = pkgtab.nets[i].name + ".", b = pkgtab.nets[j].name + ".";
        for (size_t k = 0; k < pkgtab.nets.size(); ++k) {
          const std::string &m = pkgtab.nets[k].name;
          if (m.compare(0, a.size(), a) != 0) continue;
          // Joins only members present on both sides: if "a" and "b" share a number, "a.0" is
          // joined with "b.0", while an "a.5" without a "b.5" stays alone.
          int o = pkg_findnet(b + m.substr(a.size()));
          if (o >= 0 && pkgtab.nets[size_t(o)].number != pkgtab.nets[k].number) {
            pkg_joinnets(int(k), o);
            again = true;
          }
        }
      }
    }
  }
}

// Pin attributes "$nettype" and "$drcblk" onto the pins' nets.
void pinattrsonnets() {
  // One map serves the whole loop, as pkg_setnetattr neither inserts nets nor changes pin counts.
  std::unordered_map<int, int> fullest = fullestmap();
  for (const PkgPart &p : pkgtab.parts)
    for (const PkgPin &pin : p.pins) {
      if (pin.net < 0) continue;
      for (const PkgAttr &a : pin.attrs) {
        if (a.name != "$nettype" && a.name != "$drcblk") continue;
        auto it = fullest.find(pin.net);
        if (it != fullest.end()) pkg_setnetattr(it->second, a.name, a.value, p.name, a.name, 0);
      }
    }
}

// Bus attributes onto the members.
void busattrs() {
  for (size_t i = 0; i < pkgtab.nets.size(); ++i) {
    if (!pkgtab.nets[i].bus || pkgtab.nets[i].name.size() > 39) continue;
    std::string head = pkgtab.nets[i].name + ".";
    for (size_t k = i + 1; k < pkgtab.nets.size(); ++k) {
      PkgNet &m = pkgtab.nets[k];
      if (m.name.compare(0, head.size(), head) != 0) break;
      const PkgNet &b = pkgtab.nets[i];
      // A member keeps a larger value of its own; the bus only raises it.
      m.mindist = std::max(m.mindist, b.mindist);
      m.rwidth = std::max(m.rwidth, b.rwidth);
      m.swidth = std::max(m.swidth, b.swidth);
      m.priority = std::max(m.priority, b.priority);
      std::vector<PkgNetAttr> attrs = b.attrs;
      // These two belong to the bus itself. A copied "$netname" would make the next naming pass
      // give every member the name of the bus.
      for (const PkgNetAttr &a : attrs)
        if (a.name != "$orgname" && a.name != "$netname")
          pkg_setnetattr(int(k), a.name, a.value, a.symbol, a.source, 0);
    }
  }
}

// Unnamed nets named from their first pin.
void unnamednets(int mode) {
  // Collected first, because the loop below inserts nets. After naming only the representative of
  // a number has pins, so each unnamed net is listed once.
  std::vector<std::string> todo;
  for (const PkgNet &n : pkgtab.nets)
    if (n.name[0] == '@' && n.pincount > 0 && !netattr(n, "$notest")) todo.push_back(n.name);
  for (const std::string &name : todo) {
    int ni = pkg_findnet(name);
    int number = pkgtab.nets[size_t(ni)].number;
    const PkgPart *fp = nullptr;
    const PkgPin *fpin = nullptr;
    int count = 0;
    if (pkg_fast) {
      // The parts are sorted here: the first pin in part order, and whether there is another.
      for (const PkgPinRef &r : pkg_pinsofnet(number)) {
        const PkgPart &p = pkgtab.parts[size_t(r.part)];
        if (p.isvirtual || p.excluded) continue;
        if (!fp) fp = &p, fpin = &p.pins[size_t(r.pin)];
        // Two pins are enough: the name needs the first one and the question whether it is the
        // only one.
        if (++count > 1) break;
      }
    } else {
      for (const PkgPart &p : pkgtab.parts) {
        if (p.isvirtual || p.excluded) continue;
        for (const PkgPin &pin : p.pins)
          if (pin.net == number) {
            if (!fp) fp = &p, fpin = &pin;
            ++count;
          }
        // Outside mode 2 the number of pins does not matter, so the first part with the net ends
        // the search.
        if (fp && (mode != 2 || count > 1)) break;
      }
    }
    if (!fp) continue;
    // Pin "2" of part "r1" gives "_r1_2", or "_s_r1_2" in mode 2 if it is the only pin on the net.
    std::string nn =
        std::string(mode == 2 && count == 1 ? "_s_" : "_") + fp->name + "_" + fpin->name;
    if (nn.size() > size_t(PKG_NAMELEN)) {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NETNAMELONG), fp->name.c_str(), fpin->name.c_str()));
      nn.resize(PKG_NAMELEN);
    }
    // The generated name stays when the derived one is taken; joining would connect two separate
    // nets.
    if (pkg_findnet(nn) >= 0) {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NETCOLL), nn.c_str()));
      continue;
    }
    int local = pkgtab.nets[size_t(ni)].local;
    int k = pkg_netadd(nn);
    pkgtab.nets[size_t(k)].local = local;
    // Looked up again, as the insertion may have shifted ni. Only the numbers are joined here; the
    // naming pass that follows moves the pins to the new name, which outranks one with '@'.
    pkg_joinnets(pkg_findnet(name), k);
  }
}

}  // namespace

int pkg_netpasses(int unnamed) {
  // The order matters. Members of joined buses must share numbers, and pin attributes must sit on
  // the nets, before any naming; the bus pass then gathers attributes on one bus net, busattrs
  // hands them to the members, and the last pass settles all nets.
  busjoins();
  pinattrsonnets();
  naming(1);
  busattrs();
  naming(0);
  if (unnamed == 1 || unnamed == 2) {
    unnamednets(unnamed);
    naming(0);
  }
  // The '!' is needed until the last merge. Now that no pass follows it is removed, so "!mixed"
  // ends as "mixed".
  for (PkgNet &n : pkgtab.nets) {
    if (n.pincount <= 0) continue;
    for (PkgNetAttr &a : n.attrs)
      if (a.name == "$nettype" && !a.value.empty() && a.value[0] == '!') a.value.erase(0, 1);
  }
  return 0;
}

// Gives pins without a width the width of their net; 0.01 and less counts as none. A supply pin
// prefers swidth if the net has one, other pins take rwidth. Both branches give the same result:
// of several nets with one number, the first in name order that yields a width decides.
void pkg_pinwidths() {
  if (pkg_fast) {
    // Per number its nets with a width in name order; each pin takes them in that order.
    std::unordered_map<int, std::vector<int>> widths;
    for (size_t i = 0; i < pkgtab.nets.size(); ++i)
      if (pkgtab.nets[i].rwidth > 0.01 || pkgtab.nets[i].swidth > 0.01)
        widths[pkgtab.nets[i].number].push_back(int(i));
    if (widths.empty()) return;
    for (PkgPart &p : pkgtab.parts)
      for (PkgPin &pin : p.pins) {
        auto it = pin.net < 0 ? widths.end() : widths.find(pin.net);
        if (it == widths.end()) continue;
        for (int i : it->second) {
          const PkgNet &n = pkgtab.nets[size_t(i)];
          // A pin that has a width, its own or from an earlier net, is not changed.
          if (pin.rwidth > 0.01) break;
          pin.rwidth = pin.supply && n.swidth > 0.01 ? n.swidth : n.rwidth;
        }
      }
    return;
  }
  for (const PkgNet &n : pkgtab.nets) {
    if (n.rwidth <= 0.01 && n.swidth <= 0.01) continue;
    for (PkgPart &p : pkgtab.parts)
      for (PkgPin &pin : p.pins) {
        if (pin.net != n.number || pin.rwidth > 0.01) continue;
        pin.rwidth = pin.supply && n.swidth > 0.01 ? n.swidth : n.rwidth;
      }
  }
}

// Counts the pin types on each net, drops optimisable parts whose outputs feed nothing, then warns
// about nets whose pin directions do not fit. types[k] holds the number of pins of type k + 1,
// counted on the net with the most pins for the number.
int pkg_optimize() {
  auto netof = [](int number) { return fullestnet(number); };
  for (PkgNet &n : pkgtab.nets) std::fill(n.types, n.types + 5, 0);
  std::unordered_map<int, int> fullest = fullestmap();
  for (const PkgPart &p : pkgtab.parts) {
    if (p.excluded) continue;
    for (const PkgPin &pin : p.pins)
      if (pin.net >= 0 && pin.type > 0) {
        auto it = fullest.find(pin.net);
        if (it != fullest.end()) ++pkgtab.nets[size_t(it->second)].types[pin.type - 1];
      }
  }
  bool any = std::any_of(pkgtab.parts.begin(), pkgtab.parts.end(),
                         [](const PkgPart &p) { return !p.excluded && p.optimisable; });
  if (any) {
    pkg_outline(pkg_format(pkg_text(PKG_T_OPTSTART), int(pkgtab.parts.size())).c_str());
    int removed = 0;
    // Dropping a part takes its pins off their nets and may leave the part before it without a
    // receiver. If "a" drives only an input of "b" and "b" is dropped, "a" goes too, in the same
    // pass or the next.
    for (bool again = true; again;) {
      again = false;
      for (PkgPart &p : pkgtab.parts) {
        if (p.excluded || !p.optimisable) continue;
        bool driver = false, analog = false, drives = false;
        for (const PkgPin &pin : p.pins) {
          if (pin.type == 2 || pin.type == 3 || pin.type == 4) driver = true;
          if (pin.type == 4) analog = true;
          if ((pin.type == 2 || pin.type == 3) && pin.net >= 0) {
            int n = netof(pin.net);
            const int *t = pkgtab.nets[size_t(n)].types;
            if (t[0] || t[2] || t[3]) drives = true;
          }
        }
        // A part is kept if it has no pin of type 2, 3 or 4, if it has one of type 4, or if a net
        // on its type 2 or 3 pins counts a pin of type 1, 3 or 4.
        if (!driver || analog || drives) continue;
        p.excluded = 1;
        ++removed;
        again = true;
        for (const PkgPin &pin : p.pins) {
          if (pin.net < 0) continue;
          PkgNet &n = pkgtab.nets[size_t(netof(pin.net))];
          // Pins of virtual parts may never have been counted, so the count is stopped at 0.
          if (n.pincount > 0) --n.pincount;
          if (pin.type > 0 && n.types[pin.type - 1] > 0) --n.types[pin.type - 1];
        }
      }
    }
    pkg_outline(pkg_format(pkg_text(PKG_T_OPTEND), removed).c_str());
  }
  // Direction checks.
  auto pinlist = [](const PkgNet &n, int type) {
    for (const PkgPart &p : pkgtab.parts) {
      if (p.excluded) continue;
      for (const PkgPin &pin : p.pins) {
        if (pin.net != n.number || pin.type != type) continue;
        pkgpk.part = p.name;
        pkg_msg(0, 1,
                pkg_format(pkg_text(PKG_T_QLAYPIN), p.name.c_str(), pin.name.c_str(),
                           pkg_text(PKG_T_TYPE0 + type)));
        for (const PkgSymbol &s : pkgtab.symbols) {
          // The logical pins behind the layout pin are listed too, so the message leads back to
          // the schematic symbols.
          if (s.part < 0 || pkgtab.parts[size_t(s.part)].name != p.name) continue;
          for (const PkgLogPin &l : s.pins)
            if (l.phys >= 0 && p.pins[size_t(l.phys)].name == pin.name)
              pkg_msg(0, 0, pkg_format(pkg_text(PKG_T_QLAYSYM), s.name.c_str(), l.name.c_str()));
        }
      }
    }
    // Cleared so that later messages are not attributed to the last part listed.
    pkgpk.part.clear();
  };
  for (const PkgNet &n : pkgtab.nets) {
    if (n.pincount <= 0) continue;
    const int *t = n.types;
    // Counts of 3, 0, 0, 0, 0 mean inputs without a driver. Counts of 2, 1, 1, 0, 0 are a
    // collision: one type 2 pin tolerates no type 3 or 5 beside it, nor a second type 2.
    if (t[0] && !t[1] && !t[2] && !t[4]) {
      pkg_msg(0, 1, pkg_format(pkg_text(PKG_T_ONLYIN), n.name.c_str()));
      pinlist(n, 1);
    } else if (t[1] > 1 || (t[1] == 1 && (t[2] || t[4]))) {
      pkg_msg(0, 1, pkg_format(pkg_text(PKG_T_DRVCOLL), n.name.c_str()));
      pinlist(n, 2);
      pinlist(n, 3);
      pinlist(n, 5);
    }
  }
  return 0;
}

// ---- Tag links -----------------------------------------------------------------------------

void pkg_taglinks(int type, const std::string &first, const std::string &second,
                  const std::string &plan, const std::string &prefix) {
  if (pkg_findtaglink(type, first, second, plan) < 0) return;
  auto copied = [](const std::string &name) {
    // The variant suffix is removed before the comparison. The names listed describe the linking
    // symbol itself and must not pass to the target.
    std::string n = pkg_stripvariant(name);
    return n != "$llname" && n != "$blkname" && n != "$blkrname" && n != "$pagename" &&
           n != "$orgname" && n != "$sym";
  };
  // The target pin of types 2 and 4: the physical pin behind the second name of the symbol
  // prefix + first name; part and pin index, or -1.
  auto target = [&](int *part) {
    int si = pkg_findsymbol(prefix + first);
    if (si < 0) return -1;
    int li = pkg_findlogpin(si, second);
    *part = pkgtab.symbols[size_t(si)].part;
    return li >= 0 && *part >= 0 ? pkgtab.symbols[size_t(si)].pins[size_t(li)].phys : -1;
  };
  for (int i = pkg_findtaglink(type, first, second, plan);
       i < int(pkgtab.taglinks.size()) && i >= 0; ++i) {
    // Links with the same key lie side by side, so the walk ends at the first different one.
    const PkgTagLink t = pkgtab.taglinks[size_t(i)];
    if (t.type != type || t.first != first || t.second != second || t.plan != plan) break;
    std::string linking = prefix + t.symbol;
    if (linking.size() > size_t(PKG_NAMELEN)) continue;
    int ls = pkg_findsymbol(linking);
    // A link takes effect only if its symbol already has a part; otherwise there is nothing to
    // copy yet.
    if (ls < 0 || pkgtab.symbols[size_t(ls)].part < 0) continue;
    int pp = pkgtab.symbols[size_t(ls)].part;
    int pin = t.pin.empty() ? -1 : pkg_findpin(pp, t.pin);
    if (pin < 0 && !t.pin.empty() && (pkgpar.cur.report & PKG_REPORT_IGNOREPINS))
      pin = pkg_addpin(pp, t.pin);
    // Copies, because the target may be the very part or pin that is read here, and setting
    // attributes could change its list during the loop.
    const std::vector<PkgAttr> pattrs = pkgtab.parts[size_t(pp)].attrs;
    const std::vector<PkgAttr> pinattrs =
        pin >= 0 ? pkgtab.parts[size_t(pp)].pins[size_t(pin)].attrs : std::vector<PkgAttr>{};
    switch (type) {
      case 1:
        // Part attributes first, then those of the linking pin, so the pin's value wins for a name
        // found in both.
        for (const PkgAttr &a : pattrs)
          if (copied(a.name)) pkg_setsymattr(a.name.c_str(), a.value.c_str());
        for (const PkgAttr &a : pinattrs)
          if (copied(a.name)) pkg_setsymattr(a.name.c_str(), a.value.c_str());
        break;
      case 2: {
        int tp, k = target(&tp);
        if (k < 0) break;
        for (const PkgAttr &a : pinattrs) {
          if (!copied(a.name)) continue;
          std::string v = a.value;
          // A pin value beginning with '$' stands for the part attribute of the same name; if the
          // part has none, the text is kept as it is.
          if (!v.empty() && v[0] == '$')
            for (const PkgAttr &x : pattrs)
              if (x.name == a.name) v = x.value;
          pkg_setpinattr(tp, k, a.name, v, 0);
        }
        break;
      }
      case 3:
      case 4: {
        int ni = -1;
        if (type == 3) {
          ni = pkg_findnet(first);
        } else {
          // For type 4 the pin leads only to a number; the attributes go to the net with the most
          // pins under it.
          int tp, k = target(&tp);
          int number = k >= 0 ? pkgtab.parts[size_t(tp)].pins[size_t(k)].net : -1;
          if (number >= 0) ni = fullestnet(number);
        }
        if (ni < 0) break;
        for (const PkgAttr &a : pattrs)
          if (copied(a.name)) pkg_setnetattr(ni, a.name, a.value, t.symbol, a.name, 0);
        // A type 4 link with a pin also passes on the widths, distance and priority of the net at
        // that pin, by the larger value.
        int from = pin >= 0 ? pkgtab.parts[size_t(pp)].pins[size_t(pin)].net : -1;
        int fn = type == 4 && from >= 0 ? fullestnet(from) : -1;
        if (fn >= 0) {
          PkgNet &n = pkgtab.nets[size_t(ni)];
          const PkgNet &f = pkgtab.nets[size_t(fn)];
          n.mindist = std::max(n.mindist, f.mindist);
          n.rwidth = std::max(n.rwidth, f.rwidth);
          n.swidth = std::max(n.swidth, f.swidth);
          n.priority = std::max(n.priority, f.priority);
        }
        break;
      }
      default: break;
    }
  }
}

// ---- Shared helpers ------------------------------------------------------------------------

void pkg_msg(int error, int counted, const std::string &text) {
  // Wraps the text in the error or warning line and adds the current symbol and part from pkgrun
  // and pkgpk, so callers set those beforehand. Counted is 0 for lines that belong to a message
  // already counted.
  std::string line = pkg_format(pkg_text(error ? PKG_T_ERRLINE : PKG_T_WARNLINE), text.c_str());
  if (error)
    pkg_errorline(line.c_str(), counted, pkgrun.symbol, pkgpk.part.c_str());
  else
    pkg_warnline(line.c_str(), counted, pkgrun.symbol, pkgpk.part.c_str());
}

void pkg_qsymbol(int error, int counted, const std::string &symbol) {
  pkg_msg(error, counted, pkg_format(pkg_text(PKG_T_QSYMBOL), symbol.c_str()));
}

void pkg_qpart(int error, int counted, const std::string &part) {
  pkg_msg(error, counted, pkg_format(pkg_text(PKG_T_QPART), part.c_str()));
}

// Changes only A to Z; other bytes, accented letters included, stay as they are whatever the
// locale.
std::string pkg_lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Works on a copy of at most PKG_VALUELEN bytes. A value without a word gives an empty string; a
// longer word is cut to max.
std::string pkg_word(const std::string &value, int max) {
  char buf[PKG_VALUELEN + 1];
  utl_strncpy(buf, value.c_str(), PKG_VALUELEN);
  if (!utl_firstword(buf)) return "";
  std::string w = buf;
  if (w.size() > size_t(max)) w.resize(size_t(max));
  return w;
}

std::string pkg_mergelist(const std::string &old, const std::string &value) {
  char buf[PKG_VALUELEN + 1];
  utl_strncpy(buf, old.c_str(), PKG_VALUELEN);
  size_t b = 0;
  // The condition includes value.size() so that the last item is taken; b then passes the end.
  // "a,,b" yields "a", an empty item that is skipped, and "b".
  while (b <= value.size()) {
    size_t e = value.find(',', b);
    if (e == std::string::npos) e = value.size();
    std::string item = value.substr(b, e - b);
    if (!item.empty()) utl_listinsert(buf, item.c_str(), PKG_NAMELEN);
    b = e + 1;
  }
  return buf;
}
