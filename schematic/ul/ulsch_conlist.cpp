// The connection list: a layout netlist (class 200) loaded into memory (cap_layconload), read
// through the index types CL_CNET, CL_CPART, CL_CPIN, CL_ATTRIBUTE and CL_ALTPLNAME and a few
// lookups. One list per interpreter, independent of the loaded schematic element.
//
// Indexes: nets and parts by their position in the netlist; pins by the global pin number (all
// parts in order, the pins of each part in order), also when reached through a net or a part;
// attributes and alternative plan names by their position under their net, part or pin.
// Lookups by name use sorted indexes beside the netlist's order, so that every net, part and pin
// is found whatever order the netlist lists them in (equal names: the first in list order).
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_guard.h"
#include "netconv.h"
#include "uli_host.h"
#include "uli_idxcell.h"
#include "ulsch_int.h"

namespace {

enum { T_ALTPLNAME = 1, T_ATTRIBUTE = 2, T_CNET = 3, T_CPART = 4, T_CPIN = 5 };

struct ConList {
  std::string file, layout;  // of the last successful load
  NcvNetlist nl;
  std::vector<int> netsbyname, partsbyname;  // positions sorted by name (stable)
  std::vector<std::vector<int>> pinsbyname;  // per part: pin positions sorted by name
  std::vector<int> pinpart, partbase;        // global pin -> part; part -> its first global pin
  std::map<int, int> firstnet;               // net number -> first net entry
  std::map<int, std::vector<int>> netpins;   // net number -> global pins, in global order
};

ConList cl;
UliIdxHooks next;  // the hooks of the other types

template <typename Key>
std::vector<int> sortedby(int n, Key key) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) v[static_cast<size_t>(i)] = i;
  std::stable_sort(v.begin(), v.end(), [&](int a, int b) { return key(a) < key(b); });
  return v;
}

// The first position whose name is name in a sorted index; -1 when none.
template <typename Key>
int find(const std::vector<int> &sorted, const std::string &name, Key key) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                             [&](int a, const std::string &n) { return key(a) < n; });
  return it != sorted.end() && key(*it) == name ? *it : -1;
}

void index(ConList *c) {
  const auto &nets = c->nl.nets;
  const auto &parts = c->nl.parts;
  c->netsbyname = sortedby(static_cast<int>(nets.size()), [&](int i) { return nets[i].name; });
  c->partsbyname = sortedby(static_cast<int>(parts.size()), [&](int i) { return parts[i].name; });
  for (size_t i = 0; i < nets.size(); i++) c->firstnet.emplace(nets[i].number, static_cast<int>(i));
  for (size_t p = 0; p < parts.size(); p++) {
    const auto &pins = parts[p].pins;
    c->partbase.push_back(static_cast<int>(c->pinpart.size()));
    c->pinsbyname.push_back(
        sortedby(static_cast<int>(pins.size()), [&](int i) { return pins[i].name; }));
    for (const NcvPin &pin : pins) {
      c->netpins[pin.net].push_back(static_cast<int>(c->pinpart.size()));
      c->pinpart.push_back(static_cast<int>(p));
    }
  }
}

const NcvNet *net(int i) {
  return i >= 0 && i < static_cast<int>(cl.nl.nets.size()) ? &cl.nl.nets[i] : nullptr;
}
const NcvPart *part(int i) {
  return i >= 0 && i < static_cast<int>(cl.nl.parts.size()) ? &cl.nl.parts[i] : nullptr;
}
const NcvPin *pin(int g) {
  if (g < 0 || g >= static_cast<int>(cl.pinpart.size())) return nullptr;
  const int p = cl.pinpart[g];
  return &cl.nl.parts[p].pins[g - cl.partbase[p]];
}
const std::vector<int> *netpins(int number) {
  auto it = cl.netpins.find(number);
  return it == cl.netpins.end() ? nullptr : &it->second;
}
int firstnet(int number) {
  auto it = cl.firstnet.find(number);
  return it == cl.firstnet.end() ? -1 : it->second;
}

// The attributes of a parent (CL_CNET, CL_CPART or CL_CPIN), null for another.
const std::vector<NcvAttr> *attrs(int ptype, int pidx) {
  if (ptype == T_CNET && net(pidx)) return &net(pidx)->attrs;
  if (ptype == T_CPART && part(pidx)) return &part(pidx)->attrs;
  if (ptype == T_CPIN && pin(pidx)) return &pin(pidx)->attrs;
  return nullptr;
}

// cap_layconload (string & design file, string & layout name).
int h_layconload(UliProgram *p, UliCell *r) {
  if (!uli_has(p, 1) || !uli_has(p, 2)) return uli_resint(r, -2);
  const std::string file = uli_astr(p, 1), layout = uli_astr(p, 2);
  if (file == "?" || layout == "?") {
    if (file == "?" && uli_refstr(p, 1, cl.file.c_str()) == -2) return -1;
    if (layout == "?" && uli_refstr(p, 2, cl.layout.c_str()) == -2) return -1;
    return uli_resint(r, 0);
  }
  const int rc = ulsch_layconload(file.c_str(), layout.c_str());
  if (rc == ULSCH_LOAD_NOMEM) return uli_nomem();
  return uli_resint(r, rc);
}

}  // namespace

int ulsch_layconload(const char *file, const char *layout) {
  if (!file[0] || !layout[0]) return -2;
  ConList fresh;
  DdbFileGuard f;
  f.h = ddb_open(file, 0);
  if (f.h < 0 || ncv_readnetlist(f.h, layout, &fresh.nl, NCV_READ_ONEALTS) != 0)
    return ddb_error.code == DDB_ERR_NOMEM ? ULSCH_LOAD_NOMEM : -1;
  for (NcvPart &pt : fresh.nl.parts) {
    NcvAttr pl{"$plname", pt.macro};
    auto it = std::find_if(pt.attrs.begin(), pt.attrs.end(),
                           [](const NcvAttr &a) { return a.name == "$plname"; });
    if (it != pt.attrs.end())
      *it = pl;
    else
      pt.attrs.push_back(pl);
  }
  index(&fresh);
  fresh.file = file, fresh.layout = layout;
  cl = std::move(fresh);
  return 0;
}

void ulsch_layconnames(std::string *file, std::string *layout) {
  *file = cl.file;
  *layout = cl.layout;
}

namespace {

// cap_findlayconpart (string part, index CL_CPART &).
int h_findlayconpart(UliProgram *p, UliCell *r) {
  const char *name = uli_astr(p, 1);
  if (!name[0]) return uli_resint(r, -1);
  const int i = find(cl.partsbyname, name, [](int k) { return cl.nl.parts[k].name; });
  uli_refidx(p, 2, i);
  return uli_resint(r, i >= 0 ? 0 : -1);
}

// cap_findlayconpartpin (string pin, index CL_CPART, index CL_CPIN &).
int h_findlayconpartpin(UliProgram *p, UliCell *r) {
  const char *name = uli_astr(p, 1);
  const int pt = uli_aint(p, 2);
  if (!name[0] || !part(pt)) return uli_resint(r, -1);
  const auto &pins = cl.nl.parts[pt].pins;
  const int k = find(cl.pinsbyname[pt], name, [&](int i) { return pins[i].name; });
  if (k < 0) return uli_resint(r, -1);
  uli_refidx(p, 3, cl.partbase[pt] + k);
  return uli_resint(r, 0);
}

// cap_findlaycontree (string net, index CL_CNET &).
int h_findlaycontree(UliProgram *p, UliCell *r) {
  const char *name = uli_astr(p, 1);
  if (!name[0]) return uli_resint(r, -1);
  const int i = find(cl.netsbyname, name, [](int k) { return cl.nl.nets[k].name; });
  uli_refidx(p, 2, i);
  return uli_resint(r, i >= 0 ? 0 : -1);
}

// cap_getlaytreeidx (int net number, index CL_CNET &).
int h_getlaytreeidx(UliProgram *p, UliCell *r) {
  const int i = firstnet(uli_aint(p, 1));
  uli_refidx(p, 2, i);
  return uli_resint(r, i >= 0 ? 0 : -1);
}

// ---- Index hooks ------------------------------------------------------------------------------

bool ours(int type) { return type >= T_ALTPLNAME && type <= T_CPIN; }

// The position after idx (first for idx < 0): a program's index past the last int names none.
int step(int idx, int first) { return idx < 0 ? first : idx < INT_MAX ? idx + 1 : INT_MAX; }

int getidx(int type, int idx, int *out) {
  if (!ours(type)) return next.getidx(type, idx, out);
  const int n = type == T_CNET    ? static_cast<int>(cl.nl.nets.size())
                : type == T_CPART ? static_cast<int>(cl.nl.parts.size())
                : type == T_CPIN  ? static_cast<int>(cl.pinpart.size())
                                  : 0;
  const int k = step(idx, 0);
  *out = k < n ? k : -1;
  return 0;
}

int getidxof(int ptype, int pidx, int type, int idx, int *out) {
  if (!ours(ptype)) return next.getidxof(ptype, pidx, type, idx, out);
  *out = -1;
  const int k = step(idx, 0);
  if (type == T_ATTRIBUTE) {
    const auto *a = attrs(ptype, pidx);
    if (a && k < static_cast<int>(a->size())) *out = k;
  } else if (type == T_ALTPLNAME && ptype == T_CPART && part(pidx)) {
    if (k < static_cast<int>(part(pidx)->alts.size())) *out = k;
  } else if (type == T_CPIN && ptype == T_CPART && part(pidx)) {
    // Children are global pin numbers.
    const int base = cl.partbase[pidx], n = static_cast<int>(part(pidx)->pins.size());
    const int g = step(idx, base);
    if (g >= base && g < base + n) *out = g;
  } else if (type == T_CPIN && ptype == T_CNET && net(pidx)) {
    if (const auto *v = netpins(net(pidx)->number)) {
      auto it = idx < 0 ? v->begin() : std::upper_bound(v->begin(), v->end(), idx);
      if (it != v->end()) *out = *it;
    }
  }
  return 0;
}

int castoiv(int ptype, int pidx, int type, int idx, int *out) {
  if (!ours(ptype)) return next.castoiv(ptype, pidx, type, idx, out);
  *out = idx;
  return 0;
}

int str(UliCell *c, const std::string &s) {
  uli_preset(c, ULI_STR);
  return uli_setstr(c, s.c_str()) < 0 ? -1 : 0;
}
int num(UliCell *c, int v) {
  uli_preset(c, ULI_INT);
  uli_setint(c, v);
  return 0;
}
int dbl(UliCell *c, double v) {
  uli_preset(c, ULI_DBL);
  uli_setdbl(c, v);
  return 0;
}
int idx(UliCell *c, int v) {
  uli_preset(c, ULI_IDX);
  uli_setidx(c, v);
  return 0;
}

// The type of each member (the compiler's member list; sub-lists read nothing).
int membertype(int type, int member) {
  static const int cnet[] = {0, 0, ULI_STR, ULI_INT, ULI_INT, ULI_INT, ULI_DBL};
  static const int cpart[] = {0, 0, 0, ULI_INT, ULI_STR, ULI_INT, ULI_INT, ULI_STR};
  static const int cpin[] = {0,       ULI_IDX, ULI_IDX, ULI_INT, ULI_INT, ULI_INT,
                             ULI_INT, ULI_INT, ULI_STR, ULI_DBL, ULI_INT};
  auto at = [member](const int *t, int n) { return member >= 0 && member < n ? t[member] : 0; };
  switch (type) {
    case T_ALTPLNAME: return member == 0 ? ULI_STR : 0;
    case T_ATTRIBUTE: return member == 0 || member == 1 ? ULI_STR : 0;
    case T_CNET: return at(cnet, 7);
    case T_CPART: return at(cpart, 8);
    case T_CPIN: return at(cpin, 11);
    default: return 0;
  }
}

int loadiv(int type, int i, int member, UliCell *out) {
  if (!ours(type)) return next.loadiv(type, i, member, out);
  const int t = membertype(type, member);
  if (t) uli_preset(out, t);
  if (type == T_CNET && net(i)) {
    const NcvNet &n = *net(i);
    const auto *pins = netpins(n.number);
    switch (member) {
      case 2: return str(out, n.name);
      case 3: return num(out, n.number);
      case 4: return num(out, pins ? static_cast<int>(pins->size()) : 0);
      case 5: return num(out, n.priority);
      case 6: return dbl(out, n.mindist * ULI_TOMETRES);
      default: return 0;
    }
  }
  if (type == T_CPART && part(i)) {
    const NcvPart &pt = *part(i);
    switch (member) {
      case 3:
        return num(out, static_cast<int>(std::count_if(pt.pins.begin(), pt.pins.end(),
                                                       [](const NcvPin &x) { return x.net < 0; })));
      case 4: return str(out, pt.name);
      case 5: return num(out, pt.int1);
      case 6: return num(out, static_cast<int>(pt.pins.size()));
      case 7: return str(out, pt.macro);
      default: return 0;
    }
  }
  if (type == T_CPIN && pin(i)) {
    const NcvPin &pn = *pin(i);
    switch (member) {
      case 1: return idx(out, pn.net < 0 ? -1 : firstnet(pn.net));
      case 2: return idx(out, cl.pinpart[i]);
      case 3:
      case 4:
      case 5:
      case 6:
      case 7: return num(out, pn.ints5[member - 3]);
      case 8: return str(out, pn.name);
      case 9: return dbl(out, pn.width * ULI_TOMETRES);
      case 10: return num(out, pn.net);
      default: return 0;
    }
  }
  return 0;
}

int loadoiv(int ptype, int pidx, int type, int i, int member, UliCell *out) {
  if (!ours(ptype)) return next.loadoiv(ptype, pidx, type, i, member, out);
  if (type == T_CPIN || type == T_CNET || type == T_CPART) return loadiv(type, i, member, out);
  const int t = membertype(type, member);
  if (t) uli_preset(out, t);
  if (type == T_ATTRIBUTE) {
    const auto *a = attrs(ptype, pidx);
    if (!a || i < 0 || i >= static_cast<int>(a->size()) || member < 0 || member > 1) return 0;
    return str(out, member == 0 ? (*a)[i].name : (*a)[i].value);
  }
  if (type == T_ALTPLNAME && ptype == T_CPART && part(pidx) && member == 0 && i >= 0 &&
      i < static_cast<int>(part(pidx)->alts.size()))
    return str(out, part(pidx)->alts[i]);
  return 0;
}

}  // namespace

void ulsch_conlistinstall() {
  next = uli_idxhooks;
  uli_idxhooks = {castoiv, getidx, getidxof, loadiv, loadoiv};
}

void ulsch_conlistreset() { cl = ConList{}; }

const UliFuncDef ulsch_conlistfuncs[] = {
    {"cap_layconload", h_layconload},
    {"cap_findlayconpart", h_findlayconpart},
    {"cap_findlayconpartpin", h_findlayconpartpin},
    {"cap_findlaycontree", h_findlaycontree},
    {"cap_getlaytreeidx", h_getlaytreeidx},
};
const int ulsch_nconlistfuncs =
    static_cast<int>(sizeof ulsch_conlistfuncs / sizeof ulsch_conlistfuncs[0]);
