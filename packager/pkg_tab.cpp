// The tables of a packager run and their lookups (pkg_tab.h).
#include "pkg_tab.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <tuple>

PkgTables pkgtab;

namespace {

// Binary search of key in v (sorted by keyof): the index, or -1 with the insertion point in
// pkgtab.lastpos.
template <class T, class K, class F>
int search(const std::vector<T> &v, const K &key, F keyof) {
  auto it = std::lower_bound(v.begin(), v.end(), key,
                             [&](const T &e, const K &k) { return keyof(e) < k; });
  int pos = int(it - v.begin());
  if (it != v.end() && !(key < keyof(*it))) return pos;
  pkgtab.lastpos = pos;
  return -1;
}

}  // namespace

void pkg_tabreset() { pkgtab = PkgTables{}; }

int pkg_findsymdata(const std::string &name) {
  return search(pkgtab.symdata, name,
                [](const PkgSymData &d) -> const std::string & { return d.name; });
}

int pkg_findgroup(const std::string &key) {
  return search(pkgtab.groups, key, [](const PkgGroup &g) -> const std::string & { return g.key; });
}

int pkg_findtaglink(int type, const std::string &first, const std::string &second,
                    const std::string &plan) {
  auto key = std::tie(type, first, second, plan);
  return search(pkgtab.taglinks, key,
                [](const PkgTagLink &t) { return std::tie(t.type, t.first, t.second, t.plan); });
}

int pkg_findsymbol(const std::string &name) {
  return search(pkgtab.symbols, name,
                [](const PkgSymbol &s) -> const std::string & { return s.name; });
}

int pkg_findlogpin(int symbol, const std::string &name) {
  return search(pkgtab.symbols[size_t(symbol)].pins, name,
                [](const PkgLogPin &p) -> const std::string & { return p.name; });
}

int pkg_findnet(const std::string &name) {
  return search(pkgtab.nets, name, [](const PkgNet &n) -> const std::string & { return n.name; });
}

int pkg_findpart(int isvirtual, const std::string &name) {
  using Key = std::tuple<int, const std::string &>;
  Key key(isvirtual != 0, name);
  return search(pkgtab.parts, key, [](const PkgPart &p) { return Key(p.isvirtual != 0, p.name); });
}

namespace {

// Enters the pins appended since the last lookup (the first of a name stays) and looks name up.
template <class P>
int indexed(PkgPinIndex &ix, const std::vector<P> &pins, const std::string &name) {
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
  i = pkgtab.lastpos;
  PkgPart p;
  p.state = 2;
  p.name = name;
  pkgtab.parts.insert(pkgtab.parts.begin() + i, std::move(p));
  return i;
}

char *pkg_trim(char *text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
  size_t b = 0;
  while (text[b] == ' ') ++b;
  if (b) std::memmove(text, text + b, n - b + 1);
  return text;
}

std::string pkg_trim(const std::string &text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

std::string pkg_stripvariant(const std::string &name) {
  size_t n = name.size();
  if (n > 4 && name[n - 1] == 3 && name[n - 4] == 3 && std::isdigit((unsigned char)name[n - 2]) &&
      std::isdigit((unsigned char)name[n - 3]))
    return name.substr(0, n - 4);
  return name;
}

int pkg_variantnumber(const std::string &name) {
  size_t n = name.size();
  if (pkg_stripvariant(name).size() == n) return 0;
  return (name[n - 3] - '0') * 10 + (name[n - 2] - '0');
}
