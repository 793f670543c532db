// The named net highlight list, the joined net pairs, the integer list and the name pattern
// check.
#include "sed_lists.h"

#include <cctype>
#include <cstring>

#include "sed_net.h"
#include "utl_mem.h"

int sed_msgmask = 0;

namespace {

// A sorted growable array of trivially copyable records on the C heap.
template <typename T>
struct SortedList {
  T *items = nullptr;
  int count = 0, cap = 0;

  // Makes room for one more entry (growing by step); false on lack of memory.
  bool reserve(int step) {
    if (count < cap) return true;
    auto *grown = static_cast<T *>(utl_realloc(items, sizeof(T) * size_t(cap + step)));
    if (!grown) return false;
    items = grown;
    cap += step;
    return true;
  }
  void insert(int at, const T &item) {
    std::memmove(items + at + 1, items + at, sizeof(T) * size_t(count - at));
    items[at] = item;
    count++;
  }
  void erase(int at) {
    std::memmove(items + at, items + at + 1, sizeof(T) * size_t(count - at - 1));
    if (--count == 0) clear();
  }
  void clear() {
    utl_free(items);
    items = nullptr;
    count = cap = 0;
  }
  // Binary search: the index of the first entry not below key under cmp (cmp(entry, key) < 0).
  template <typename K, typename C>
  int lower(const K &key, C cmp) const {
    int lo = 0, hi = count;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (cmp(items[mid], key) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
};

SortedList<SedHlNet> g_hl;
SortedList<SedNetPair> g_pairs;
SortedList<int> g_ints;

void copyname(char *dst, const char *src) {
  std::strncpy(dst, src ? src : "", SED_NAMELEN);
  dst[SED_NAMELEN] = 0;
}

void copyhlname(char *dst, const char *src) {
  std::strncpy(dst, src ? src : "", SED_HLNAMELEN);
  dst[SED_HLNAMELEN] = 0;
}

int hlcmp(const SedHlNet &e, const char *name) { return std::strcmp(e.name, name); }

// The index of the pair (a, b) in the list (a not above b), or -(insertion point) - 1.
int pairfind(const char *a, const char *b) {
  auto cmp = [](const SedNetPair &e, const SedNetPair &k) {
    int c = std::strcmp(e.first, k.first);
    return c ? c : std::strcmp(e.second, k.second);
  };
  SedNetPair key;
  copyname(key.first, a);
  copyname(key.second, b);
  int at = g_pairs.lower(key, cmp);
  if (at < g_pairs.count && cmp(g_pairs.items[at], key) == 0) return at;
  return -at - 1;
}

// Orders the two names (cut to 40 bytes) so that the smaller comes first.
void orderpair(const char *a, const char *b, char *lo, char *hi) {
  copyname(lo, a);
  copyname(hi, b);
  if (std::strcmp(lo, hi) > 0) {
    char t[SED_NAMELEN + 1];
    std::memcpy(t, lo, sizeof t);
    std::memcpy(lo, hi, sizeof t);
    std::memcpy(hi, t, sizeof t);
  }
}

}  // namespace

// ---- Named net highlight list ----------------------------------------------------------------

int sed_hlnetset(const char *name, int add, int a, int b) {
  char key[SED_HLNAMELEN + 1];
  copyhlname(key, name);
  int at = g_hl.lower(key, hlcmp);
  bool found = at < g_hl.count && std::strcmp(g_hl.items[at].name, key) == 0;
  if (add) {
    if (found) {
      if (b)
        g_hl.items[at].markb = b;
      else
        g_hl.items[at].marka = a;
      return 0;
    }
    if (!g_hl.reserve(20)) return -1;
    SedHlNet e{};
    std::memcpy(e.name, key, sizeof key);
    e.marka = a;
    e.markb = b;
    g_hl.insert(at, e);
    return 0;
  }
  if (!found) return 0;
  SedHlNet &e = g_hl.items[at];
  if (b && e.marka)
    e.markb = 0;
  else if (!b && e.markb)
    e.marka = 0;
  else
    g_hl.erase(at);
  return 0;
}

void sed_hlnetfree() { g_hl.clear(); }
int sed_hlnetcount() { return g_hl.count; }
const SedHlNet *sed_hlnetat(int i) { return i >= 0 && i < g_hl.count ? &g_hl.items[i] : nullptr; }

const SedHlNet *sed_hlnetfind(const char *name) {
  char key[SED_HLNAMELEN + 1];
  copyhlname(key, name);
  int at = g_hl.lower(key, hlcmp);
  return at < g_hl.count && std::strcmp(g_hl.items[at].name, key) == 0 ? &g_hl.items[at] : nullptr;
}

// ---- Joined net pairs ------------------------------------------------------------------------

int sed_netpairknown(const char *a, const char *b) {
  char lo[SED_NAMELEN + 1], hi[SED_NAMELEN + 1];
  orderpair(a, b, lo, hi);
  return pairfind(lo, hi) >= 0 ? 1 : 0;
}

int sed_netpairadd(const char *a, const char *b) {
  SedNetPair p;
  orderpair(a, b, p.first, p.second);
  int at = pairfind(p.first, p.second);
  if (at >= 0) return 0;
  if (!g_pairs.reserve(5)) return -1;
  g_pairs.insert(-at - 1, p);
  return 0;
}

void sed_netpairdel(int i) {
  if (i >= 0 && i < g_pairs.count) g_pairs.erase(i);
}

int sed_netpaircollect() {
  if (sed_msgmask & SED_MSGMASK_NOJOINWARN) return 0;
  const int n = sed_netnamecount();
  // Global, not generated names with their numbers; names sharing a number pair up. The table
  // is sorted by scope, then name, so every pair is met once from its first name.
  for (int i = 0; i < n; i++) {
    const SedNetName *x = sed_netnameat(i);
    if (!x || x->scope != -1 || x->name[0] == '@' || x->number < 0) continue;
    for (int j = i + 1; j < n; j++) {
      const SedNetName *y = sed_netnameat(j);
      if (!y || y->scope != -1 || y->name[0] == '@' || y->number != x->number) continue;
      if (std::strcmp(x->name, y->name) == 0) continue;
      if (sed_netpairadd(x->name, y->name) != 0) return -1;
    }
  }
  return 0;
}

void sed_freenetpairs() { g_pairs.clear(); }
int sed_netpaircount() { return g_pairs.count; }
const SedNetPair *sed_netpairat(int i) {
  return i >= 0 && i < g_pairs.count ? &g_pairs.items[i] : nullptr;
}

// ---- Integer list ----------------------------------------------------------------------------

int sed_intlistadd(int value) {
  int at = g_ints.lower(value, [](int e, int k) { return e < k ? -1 : e > k ? 1 : 0; });
  if (at < g_ints.count && g_ints.items[at] == value) return 0;
  if (!g_ints.reserve(10)) return -1;
  g_ints.insert(at, value);
  return 0;
}

void sed_intlistfree() { g_ints.clear(); }
int sed_intlistcount() { return g_ints.count; }
const int *sed_intlist() { return g_ints.items; }

// ---- Name patterns ---------------------------------------------------------------------------

int sed_checknamepat(char *pattern) {
  const char *s = pattern;
  while (*s == ' ') s++;
  char out[SED_NAMELEN + 1];
  int n = 0;
  bool valid = true;
  int stars = 0, runs = 0;
  bool inrun = false;
  for (; *s && *s != ' '; s++) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c < 0x20 || c == 0x7f || c == '$') valid = false;
    if (c == '?') {
      if (!inrun) runs++;
      inrun = true;
    } else {
      inrun = false;
    }
    if (c == '*') {
      if (stars || runs) valid = false;
      stars++;
    } else if (c == '?' && stars) {
      valid = false;
    }
    if (n < SED_NAMELEN) out[n++] = static_cast<char>(std::tolower(c));
  }
  // A control character after the first word spoils the pattern too.
  for (; *s; s++) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c < 0x20 || c == 0x7f || c == '$') valid = false;
  }
  out[n] = 0;
  if (runs > 1 || runs + stars != 1) valid = false;
  if (!valid) {
    pattern[0] = 0;
    return 0;
  }
  std::memcpy(pattern, out, size_t(n) + 1);
  return n;
}
