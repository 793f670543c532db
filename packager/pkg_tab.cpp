// The tables of a packager run and their lookups (pkg_tab.h).
#include "pkg_tab.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <tuple>

// Holds the run's one shared set of tables and the functions that find, insert, sort and index
// their entries. A lookup that misses writes the insertion point to the shared pkgtab.lastpos, so
// an insertion has to use it before another lookup overwrites it. With pkg_fast set, symbol data,
// symbols and parts are appended and found by hash until pkg_tabsort orders them and renumbers the
// symbols' part indexes; otherwise they are inserted in place and found by binary search. The
// remaining tables take the same route in both modes. Further indexes, from net number to pins and
// from definition to parts with room, are filled on demand and corrected as parts and pins change.
PkgTables pkgtab;
// Read at each call, so it must not be cleared while a table is still in creation order: the
// binary search relies on sorted entries.
int pkg_fast = 1;

namespace {

// Binary search of key in v (sorted by keyof): the index, or -1 with the insertion point in
// pkgtab.lastpos.
template <class T, class K, class F>
int search(const std::vector<T> &v, const K &key, F keyof) {
  auto it = std::lower_bound(v.begin(), v.end(), key,
                             [&](const T &e, const K &k) { return keyof(e) < k; });
  int pos = int(it - v.begin());
  // Equality is derived from the less-than operator alone: lower_bound has ruled out a smaller
  // element, so one that is not greater matches. A hit leaves lastpos as it was.
  if (it != v.end() && !(key < keyof(*it))) return pos;
  pkgtab.lastpos = pos;
  return -1;
}

// Fast path lookup in the hash index of table v by keyof: the index, or -1 with the table's
// size as insertion point. Every key of these tables is unique, so an index smaller than its
// table missed entries put in without the insertion functions (a test's tables): it is rebuilt.
template <class T, class F>
int hashed(std::unordered_map<std::string, int> *ix, const std::vector<T> &v,
           const std::string &key, F keyof) {
  // Sizes are all that is compared, so this depends on unique keys: three entries sharing two
  // names would give an index of two and a rebuild at every lookup.
  if (ix->size() != v.size()) {
    ix->clear();
    for (size_t i = 0; i < v.size(); ++i) ix->emplace(keyof(v[i]), int(i));
  }
  auto it = ix->find(key);
  if (it != ix->end()) return it->second;
  pkgtab.lastpos = int(v.size());
  return -1;
}

// The leading digit keeps a virtual and a real part of the same name apart in one map: "1U5" and
// "0U5".
std::string partkey(int isvirtual, const std::string &name) {
  return (isvirtual ? "1" : "0") + name;
}

// The fast path's indexes of part pi (its name, its definition's room candidates).
void indexpart(int pi) {
  const PkgPart &p = pkgtab.parts[size_t(pi)];
  pkgtab.partix[partkey(p.isvirtual, p.name)] = pi;
  // Virtual parts and placeholders can be found by name but are not offered as places to package a
  // symbol.
  if (p.isvirtual || p.state == 2) return;
  pkgtab.partsbydef[p.defid][p.name] = pi;
  // INT_MIN is the smallest possible second key, so the walk starts at the first candidate list of
  // this definition. Lists already built were copied earlier and would miss the new part
  // otherwise.
  for (auto it = pkgtab.roomcand.lower_bound({p.defid, INT_MIN});
       it != pkgtab.roomcand.end() && it->first.first == p.defid; ++it)
    it->second[p.name] = pi;
}

// Sorts v by key, returning old index -> new index.
template <class T, class K>
std::vector<int> sortby(std::vector<T> *v, K key) {
  std::vector<int> order(v->size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // Indexes are sorted instead of elements, so the keys may refer to names inside elements that
  // stay put until the order is known.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return key((*v)[size_t(a)]) < key((*v)[size_t(b)]); });
  std::vector<T> sorted;
  sorted.reserve(v->size());
  std::vector<int> moved(v->size());
  for (size_t i = 0; i < order.size(); ++i) {
    // Keys C, A, B give order {1, 2, 0} and therefore moved {2, 0, 1}: the old entry 0 is now at
    // 2.
    moved[size_t(order[i])] = int(i);
    sorted.push_back(std::move((*v)[size_t(order[i])]));
  }
  *v = std::move(sorted);
  return moved;
}

// A table sorted by name (fast path): sorted when *unsorted, its index rebuilt.
template <class T>
void sortnamed(std::vector<T> *v, std::unordered_map<std::string, int> *ix, int *unsorted) {
  if (!*unsorted) return;
  // The mapping is dropped here, so indexes into the table taken before the sort, such as
  // groupnext in the symbol data, are not corrected.
  sortby(v, [](const T &e) -> const std::string & { return e.name; });
  ix->clear();
  for (size_t i = 0; i < v->size(); ++i) (*ix)[(*v)[i].name] = int(i);
  *unsorted = 0;
}

// e inserted at pos of the table sorted by name (plain path), or appended and indexed (fast
// path); its index.
template <class T>
int insertnamed(std::vector<T> *v, std::unordered_map<std::string, int> *ix, int *unsorted, int pos,
                T e) {
  if (!pkg_fast) {
    v->insert(v->begin() + pos, std::move(e));
    return pos;
  }
  (*ix)[e.name] = int(v->size());
  // The name had to be indexed before this move, which leaves e.name unspecified.
  v->push_back(std::move(e));
  *unsorted = 1;
  return int(v->size()) - 1;
}

}  // namespace

// Fill counters such as oldpartsindexed return to 0 together with their maps. References and
// indexes obtained earlier become invalid.
void pkg_tabreset() { pkgtab = PkgTables{}; }

void pkg_tabsort() {
  if (!pkg_fast) return;
  sortnamed(&pkgtab.symdata, &pkgtab.symdataix, &pkgtab.symdataunsorted);
  sortnamed(&pkgtab.symbols, &pkgtab.symbolix, &pkgtab.symbolsunsorted);
  if (pkgtab.partsunsorted) {
    // The flag compares first, so real parts come before virtual ones, each group by name.
    std::vector<int> moved = sortby(&pkgtab.parts, [](const PkgPart &p) {
      return std::tuple<int, const std::string &>(p.isvirtual != 0, p.name);
    });
    for (PkgSymbol &s : pkgtab.symbols)
      if (s.part >= 0) s.part = moved[size_t(s.part)];
    // These maps hold old part indexes. indexpart refills the first two; candidate lists are
    // rebuilt on demand, so parts already found full are offered again.
    pkgtab.partix.clear();
    pkgtab.partsbydef.clear();
    pkgtab.roomcand.clear();
    for (size_t i = 0; i < pkgtab.parts.size(); ++i) indexpart(int(i));
    // The pin references also carry part indexes; the next pkg_pinsofnet collects them anew.
    pkgtab.pinsbynet.clear();
    pkgtab.pinsbynetok = 0;
    pkgtab.partsunsorted = 0;
  }
}

int pkg_insertsymdata(int pos, PkgSymData d) {
  return insertnamed(&pkgtab.symdata, &pkgtab.symdataix, &pkgtab.symdataunsorted, pos,
                     std::move(d));
}

int pkg_insertsymbol(int pos, PkgSymbol s) {
  return insertnamed(&pkgtab.symbols, &pkgtab.symbolix, &pkgtab.symbolsunsorted, pos, std::move(s));
}

int pkg_insertpart(int pos, PkgPart p) {
  if (!pkg_fast) {
    pkgtab.parts.insert(pkgtab.parts.begin() + pos, std::move(p));
    // With pos 2, a symbol on part 2 moves to 3, while one on part 1 or without a part (-1) stays.
    for (PkgSymbol &s : pkgtab.symbols)
      if (s.part >= pos) ++s.part;
    return pos;
  }
  // Appending leaves existing part indexes valid until pkg_tabsort, so no symbol needs correcting.
  pkgtab.parts.push_back(std::move(p));
  int pi = int(pkgtab.parts.size()) - 1;
  indexpart(pi);
  pkgtab.partsunsorted = 1;
  return pi;
}

// The entry keeps its position, so in the plain path p must have the same virtual flag and name or
// the table loses its order. Indexing again enters a former placeholder among its definition's
// parts.
void pkg_replacepart(int pi, PkgPart p) {
  pkgtab.parts[size_t(pi)] = std::move(p);
  if (pkg_fast) indexpart(pi);
}

void pkg_setpinnet(int part, int pin, int number) {
  pkgtab.parts[size_t(part)].pins[size_t(pin)].net = number;
  // The entry under the pin's former number is left behind for pkg_pinsofnet to drop. Before the
  // index is built nothing needs noting, as building scans every pin.
  if (pkg_fast && pkgtab.pinsbynetok && number >= 0)
    pkgtab.pinsbynet[number].push_back({part, pin});
}

std::vector<PkgPinRef> pkg_pinsofnet(int number) {
  if (!pkgtab.pinsbynetok) {
    pkgtab.pinsbynet.clear();
    for (size_t i = 0; i < pkgtab.parts.size(); ++i)
      for (size_t k = 0; k < pkgtab.parts[i].pins.size(); ++k)
        if (pkgtab.parts[i].pins[k].net >= 0)
          pkgtab.pinsbynet[pkgtab.parts[i].pins[k].net].push_back({int(i), int(k)});
    pkgtab.pinsbynetok = 1;
  }
  auto it = pkgtab.pinsbynet.find(number);
  if (it == pkgtab.pinsbynet.end()) return {};
  std::vector<PkgPinRef> &v = it->second;
  auto less = [](const PkgPinRef &a, const PkgPinRef &b) {
    return a.part != b.part ? a.part < b.part : a.pin < b.pin;
  };
  auto same = [](const PkgPinRef &a, const PkgPinRef &b) {
    return a.part == b.part && a.pin == b.pin;
  };
  // Drops pins that have since moved to another number, from the stored list too, so they are not
  // checked again.
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const PkgPinRef &r) {
                           return pkgtab.parts[size_t(r.part)].pins[size_t(r.pin)].net != number;
                         }),
          v.end());
  std::sort(v.begin(), v.end(), less);
  // A pin set to net 5, then 7, then 5 again is listed twice under 5. Sorting has made such
  // duplicates adjacent, as unique requires.
  v.erase(std::unique(v.begin(), v.end(), same), v.end());
  // The caller gets a copy, so it may call pkg_setpinnet while walking the result.
  return v;
}

// Moves references without touching the pins: their net must already be to when pkg_pinsofnet(to)
// next runs, or it discards them.
void pkg_movepins(int from, int to) {
  auto it = pkgtab.pinsbynet.find(from);
  if (it == pkgtab.pinsbynet.end()) return;
  // Taken out first because the access to the entry of to below may insert and so invalidate the
  // iterator.
  std::vector<PkgPinRef> moved = std::move(it->second);
  pkgtab.pinsbynet.erase(it);
  std::vector<PkgPinRef> &v = pkgtab.pinsbynet[to];
  v.insert(v.end(), moved.begin(), moved.end());
}

// The list is copied from the definition's parts at the first request for this pair and then
// maintained separately. The reference is to the live list, so a walk must step past a part before
// pkg_roomfull erases it.
const std::map<std::string, int> &pkg_roomcandidates(int id, int key) {
  auto [it, fresh] = pkgtab.roomcand.try_emplace({id, key});
  if (fresh) {
    auto d = pkgtab.partsbydef.find(id);
    if (d != pkgtab.partsbydef.end()) it->second = d->second;
  }
  return it->second;
}

void pkg_roomfull(int id, int key, int part) {
  auto it = pkgtab.roomcand.find({id, key});
  if (it != pkgtab.roomcand.end()) it->second.erase(pkgtab.parts[size_t(part)].name);
}

// The part returns to the lists of every key of its definition, since a changed pin use can alter
// the answer for each of them.
void pkg_roomtouched(int part) {
  if (!pkg_fast || part < 0) return;
  const PkgPart &p = pkgtab.parts[size_t(part)];
  if (p.isvirtual || p.state == 2) return;
  for (auto it = pkgtab.roomcand.lower_bound({p.defid, INT_MIN});
       it != pkgtab.roomcand.end() && it->first.first == p.defid; ++it)
    it->second[p.name] = part;
}

int pkg_findsymdata(const std::string &name) {
  if (pkg_fast)
    return hashed(&pkgtab.symdataix, pkgtab.symdata, name,
                  [](const PkgSymData &d) { return d.name; });
  return search(pkgtab.symdata, name,
                [](const PkgSymData &d) -> const std::string & { return d.name; });
}

int pkg_findgroup(const std::string &key) {
  return search(pkgtab.groups, key, [](const PkgGroup &g) -> const std::string & { return g.key; });
}

int pkg_findtaglink(int type, const std::string &first, const std::string &second,
                    const std::string &plan) {
  // Ties compare field by field, with plan deciding last, and hold references, so no string is
  // copied.
  auto key = std::tie(type, first, second, plan);
  return search(pkgtab.taglinks, key,
                [](const PkgTagLink &t) { return std::tie(t.type, t.first, t.second, t.plan); });
}

int pkg_findsymbol(const std::string &name) {
  if (pkg_fast)
    return hashed(&pkgtab.symbolix, pkgtab.symbols, name,
                  [](const PkgSymbol &s) { return s.name; });
  return search(pkgtab.symbols, name,
                [](const PkgSymbol &s) -> const std::string & { return s.name; });
}

// Needs a valid symbol index. A miss overwrites the lastpos of an earlier pkg_findsymbol miss.
int pkg_findlogpin(int symbol, const std::string &name) {
  return search(pkgtab.symbols[size_t(symbol)].pins, name,
                [](const PkgLogPin &p) -> const std::string & { return p.name; });
}

int pkg_findnet(const std::string &name) {
  return search(pkgtab.nets, name, [](const PkgNet &n) -> const std::string & { return n.name; });
}

int pkg_findpart(int isvirtual, const std::string &name) {
  if (pkg_fast)
    return hashed(&pkgtab.partix, pkgtab.parts, partkey(isvirtual != 0, name),
                  [](const PkgPart &p) { return partkey(p.isvirtual != 0, p.name); });
  using Key = std::tuple<int, const std::string &>;
  // The flag is reduced to 0 or 1 as in the sort key, so any nonzero value finds the virtual
  // parts.
  Key key(isvirtual != 0, name);
  return search(pkgtab.parts, key, [](const PkgPart &p) { return Key(p.isvirtual != 0, p.name); });
}

namespace {

// Enters the pins appended since the last lookup (the first of a name stays) and looks name up.
template <class P>
int indexed(PkgPinIndex &ix, const std::vector<P> &pins, const std::string &name) {
  // emplace ignores a name already present: pins A, B, A leave A at 0. Work resumes at ix.indexed,
  // so each pin is entered once.
  for (; ix.indexed < pins.size(); ++ix.indexed)
    ix.byname.emplace(pins[ix.indexed].name, int(ix.indexed));
  auto it = ix.byname.find(name);
  return it == ix.byname.end() ? -1 : it->second;
}

}  // namespace

int pkg_findpin(int part, const std::string &name) {
  PkgPart &p = pkgtab.parts[size_t(part)];
  return indexed(p.pinindex, p.pins, name);
}

int pkg_findoldpin(int oldpart, const std::string &name) {
  PkgOldPart &p = pkgtab.oldparts[size_t(oldpart)];
  return indexed(p.pinindex, p.pins, name);
}

int pkg_findused(const std::string &name) {
  return search(pkgtab.useddefs, name,
                [](const std::string &s) -> const std::string & { return s; });
}

int pkg_findoldassign(const std::string &symbol) {
  return search(pkgtab.oldassign, symbol,
                [](const PkgOldAssign &a) -> const std::string & { return a.symbol; });
}

int pkg_findoldpackage(const std::string &part) {
  return search(pkgtab.oldpackages, part,
                [](const PkgOldPackage &p) -> const std::string & { return p.part; });
}

int pkg_findoldnet(const std::string &name) {
  return search(pkgtab.oldnets, name,
                [](const PkgOldNet &n) -> const std::string & { return n.name; });
}

int pkg_findreserved(int number) {
  return search(pkgtab.reserved, number, [](int n) { return n; });
}

int pkg_findoldpart(const std::string &name) {
  // Catches up with parts appended since the last call; for a repeated name the first index stays.
  for (; pkgtab.oldpartsindexed < pkgtab.oldparts.size(); ++pkgtab.oldpartsindexed)
    pkgtab.oldpartindex.emplace(pkgtab.oldparts[pkgtab.oldpartsindexed].name,
                                int(pkgtab.oldpartsindexed));
  auto it = pkgtab.oldpartindex.find(name);
  return it == pkgtab.oldpartindex.end() ? -1 : it->second;
}

void pkg_addused(const std::string &name) {
  if (pkg_findused(name) < 0)
    pkgtab.useddefs.insert(pkgtab.useddefs.begin() + pkgtab.lastpos, name);
}

int pkg_addplaceholder(const std::string &name) {
  int i = pkg_findpart(0, name);
  if (i >= 0) return i;
  PkgPart p;
  p.state = 2;
  p.name = name;
  // lastpos still belongs to the miss above, as no lookup came between. State 2 keeps the part out
  // of the candidate lists.
  return pkg_insertpart(pkgtab.lastpos, std::move(p));
}

char *pkg_trim(char *text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
  size_t b = 0;
  while (text[b] == ' ') ++b;
  // For "  ab  " the tail cut leaves n = 4 and b = 2, so 3 bytes move, including the terminating
  // zero. The ranges may overlap, hence memmove.
  if (b) std::memmove(text, text + b, n - b + 1);
  return text;
}

std::string pkg_trim(const std::string &text) {
  size_t b = text.find_first_not_of(' ');
  // A text that is empty or all blanks has no first position to compute a length from.
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

std::string pkg_stripvariant(const std::string &name) {
  size_t n = name.size();
  // "AB", byte 3, "12", byte 3 has n = 6 and becomes "AB". Requiring n > 4 means the result is not
  // empty, and the casts keep negative char values from isdigit.
  if (n > 4 && name[n - 1] == 3 && name[n - 4] == 3 && std::isdigit((unsigned char)name[n - 2]) &&
      std::isdigit((unsigned char)name[n - 3]))
    return name.substr(0, n - 4);
  return name;
}

int pkg_variantnumber(const std::string &name) {
  size_t n = name.size();
  if (pkg_stripvariant(name).size() == n) return 0;
  // For the suffix digits "12" this gives 1 * 10 + 2 = 12. A suffix "00" yields 0, the same as no
  // suffix.
  return (name[n - 3] - '0') * 10 + (name[n - 2] - '0');
}
