// Logical netlists read back and normalised (see sch_netnorm.h).
#include "sch_netnorm.h"

#include <algorithm>
#include <cstdio>

namespace {

// Reads a logical netlist element token by token into maps keyed by part, pin and net number, then
// turns the maps into a form that two netlists can be compared in. Net numbers serve only to join
// pins with names and are gone from the result, so differently numbered designs compare equal.
// Text is folded to lower case, ASCII letters only, and nets are sorted. The text and diff
// functions both work on the same one-line rendering of parts and nets.
std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Token reading that remembers the first failure.
struct Reader {
  // Borrowed: the caller opens and closes the element.
  DdbHandle h;
  bool ok = true;
  int i() {
    // After the first failure no more tokens are read and each call gives 0, which also ends the
    // record and item loops.
    int v = 0;
    if (ok && ddb_readint(h, &v) != 0) ok = false;
    return ok ? v : 0;
  }
  std::string s() {
    char buf[256] = "";
    if (ok && ddb_readstr(h, buf, 255) != 0) ok = false;
    return ok ? buf : "";
  }
  // Attribute items up to the closing 0; false on an unknown item.
  bool items() {
    // Each item is code 3 followed by two strings, which are read only to move past them. A failed
    // read gives code 0, so the final ok tells a real end from a truncated one.
    for (int code = i(); ok && code != 0; code = i()) {
      if (code != 3) return false;
      s();
      s();
    }
    return ok;
  }
};

int fail(std::string *err, const std::string &plan, const char *what) {
  *err = "netlist " + plan + ": " + what;
  return -1;
}

}  // namespace

// Leaves *out empty on failure, since the maps are handed over only after the whole element has
// been read.
int sch_readnetlist(DdbHandle h, const std::string &plan, SchNetlist *out, std::string *err) {
  *out = SchNetlist();
  if (ddb_elemopen(h, DDB_CLASS_LOGNETLIST, plan.c_str()) != 0)
    return fail(err, plan, "no such element");
  Reader r{h};
  std::map<std::string, std::string> parts;
  std::map<std::pair<std::string, std::string>, int> pins;
  std::map<int, std::set<std::string>> names;
  const char *damage = nullptr;
  r.i();  // format
  for (int rec = r.i(); r.ok && rec != 0 && !damage; rec = r.i()) {
    if (rec == 4) {
      r.s();
      r.i();
    } else if (rec == 1) {
      std::string name = lower(r.s());
      int number = r.i();
      if (r.i() != 0) damage = "bad net record";
      // The number may occur in several net records; their names gather in one set. Names starting
      // with '@' are dropped, so such a net counts as unnamed.
      if (!name.empty() && name[0] != '@') names[number].insert(name);
    } else if (rec == 2) {
      std::string part = lower(r.s());
      std::string macro = lower(r.s());
      int count = r.i();
      if (!r.items() || count < 0) damage = "bad symbol record";
      // Symbols whose name starts with '#' add neither part nor pins, but their pin records must
      // still be read to reach the next record.
      bool generated = !part.empty() && part[0] == '#';
      if (!generated) parts[part] = macro;
      for (int k = 0; k < count && r.ok && !damage; k++) {
        std::string pin = lower(r.s());
        int number = r.i();
        if (!r.items()) damage = "bad pin record";
        // A negative number means the pin is on no net. A pin listed twice keeps the last number.
        if (!generated && number >= 0) pins[{part, pin}] = number;
      }
    } else if (rec == 5) {
      parts[lower(r.s())] = "";
    } else {
      damage = "unknown record";
    }
  }
  ddb_elemclose(h);
  // Tested before damage, because a stream ending inside an item list also makes items() return
  // false and would otherwise be reported as a bad record.
  if (!r.ok) return fail(err, plan, "truncated");
  if (damage) return fail(err, plan, damage);
  *out = sch_makenetlist(parts, pins, names);
  return 0;
}

// When the file cannot be opened, *out is left as it was.
int sch_readnetlistfile(const std::string &file, const std::string &plan, SchNetlist *out,
                        std::string *err) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) {
    *err = file + ": cannot open, error " + std::to_string(ddb_error.code);
    return -1;
  }
  int rc = sch_readnetlist(h, plan, out, err);
  ddb_close(h);
  return rc;
}

SchNetlist sch_makenetlist(const std::map<std::string, std::string> &parts,
                           const std::map<std::pair<std::string, std::string>, int> &pins,
                           const std::map<int, std::set<std::string>> &names) {
  SchNetlist n;
  for (const auto &[part, macro] : parts) n.parts[lower(part)] = lower(macro);
  std::map<int, SchNet> bykey;
  for (const auto &[pin, key] : pins)
    bykey[key].pins.insert(lower(pin.first) + "." + lower(pin.second));
  for (const auto &[key, set] : names)
    for (const std::string &name : set)
      if (!name.empty() && name[0] != '@') bykey[key].names.insert(lower(name));
  for (auto &[key, net] : bykey) {
    // Drops names without pins and unnamed single pins: key 7 with only "r1.1" goes, but stays if
    // it is named "vcc".
    if (net.pins.empty() || (net.names.empty() && net.pins.size() == 1)) continue;
    n.nets.push_back(net);
  }
  std::sort(n.nets.begin(), n.nets.end());
  return n;
}

SchNetlist sch_netlistonename(const SchNetlist &n) {
  SchNetlist one = n;
  for (SchNet &net : one.nets)
    if (net.names.size() > 1) net.names = {*net.names.begin()};
  // Cutting a net's names to the alphabetically first can change its place in the order, so the
  // nets are sorted again.
  std::sort(one.nets.begin(), one.nets.end());
  return one;
}

namespace {

std::string netline(const SchNet &net) {
  std::string s = "net";
  if (net.names.empty()) s += " -";
  for (const std::string &name : net.names) s += " " + name;
  s += ":";
  for (const std::string &pin : net.pins) s += " " + pin;
  return s + "\n";
}

std::vector<std::string> lines(const SchNetlist &n) {
  std::vector<std::string> out;
  for (const auto &[part, macro] : n.parts)
    out.push_back("part " + part + " " + (macro.empty() ? "-" : macro) + "\n");
  for (const SchNet &net : n.nets) out.push_back(netline(net));
  return out;
}

}  // namespace

std::string sch_netlisttext(const SchNetlist &n) {
  std::string s;
  for (const std::string &l : lines(n)) s += l;
  return s;
}

std::string sch_netlistdiff(const SchNetlist &a, const SchNetlist &b) {
  std::vector<std::string> la = lines(a), lb = lines(b);
  // set_difference needs sorted input, and lines() puts parts before nets. Repeated lines are
  // counted: two in a and one in b leave one "- " line. Equal netlists give an empty string.
  std::sort(la.begin(), la.end());
  std::sort(lb.begin(), lb.end());
  std::vector<std::string> onlya, onlyb;
  std::set_difference(la.begin(), la.end(), lb.begin(), lb.end(), std::back_inserter(onlya));
  std::set_difference(lb.begin(), lb.end(), la.begin(), la.end(), std::back_inserter(onlyb));
  std::string s;
  for (const std::string &l : onlya) s += "- " + l;
  for (const std::string &l : onlyb) s += "+ " + l;
  return s;
}
