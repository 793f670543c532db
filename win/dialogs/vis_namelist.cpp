// Name list of the selection dialogs.
#include "vis_namelist.h"

#include <cstdlib>
#include <cstring>

#include "utl_text.h"

// Keeps one process-wide list of names in the order given by the mode of vis_nameadd. A sorted add
// searches the array with the mode's comparator, counts or reports an equal entry, and otherwise
// makes room, copies the texts and inserts the new entry. The search needs an array already sorted
// in that order, so a list must be filled with one mode until vis_nameclr frees it.
VisNameList vis_namelist;

namespace {

const int kStep = 50;

const VisNameEntry *entry(const void *p) { return *static_cast<VisNameEntry *const *>(p); }

// Keys in descending order; an entry without key after one with a key.
int keycmp(const VisNameEntry *a, const VisNameEntry *b) {
  // Gives 0 when both keys are missing, -1 when only a has one and 1 when only b has one.
  if (!a->key || !b->key) return (a->key ? -1 : 0) + (b->key ? 1 : 0);
  int c = std::strcmp(b->key, a->key);
  return c < 0 ? -1 : c > 0;
}

int sign(int c) { return c < 0 ? -1 : c > 0; }

int (*comparator(int mode))(const void *, const void *) {
  switch (mode) {
    case 1:
    case 4: return vis_namecmp;
    case 2: return vis_namecmpnum;
    case 3: return vis_namecmpkey;
    default: return nullptr;
  }
}

char *copy(const char *text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char *p = static_cast<char *>(std::malloc(n));
  if (p) std::memcpy(p, text, n);
  return p;
}

void freeentry(VisNameEntry *e) {
  if (!e) return;
  // Works on a half-built entry too: calloc left its missing texts null, and free ignores null.
  std::free(e->name);
  std::free(e->comment);
  std::free(e->key);
  std::free(e->extra);
  std::free(e);
}

// Room for one more entry pointer and mark byte; false when memory runs out.
bool reserve() {
  VisNameList &l = vis_namelist;
  if (l.count >= l.cap) {
    // The old pointer is kept until realloc succeeds, and each capacity is updated with its own
    // array, so a failure leaves the list usable.
    void *p = std::realloc(l.entries, sizeof(VisNameEntry *) * size_t(l.cap + kStep));
    if (!p) return false;
    l.entries = static_cast<VisNameEntry **>(p);
    l.cap += kStep;
  }
  if (l.count >= l.markcap) {
    void *p = std::realloc(l.marks, size_t(l.markcap + kStep));
    if (!p) return false;
    l.marks = static_cast<unsigned char *>(p);
    l.markcap += kStep;
  }
  return true;
}

// A new entry with owned copies of the texts, or null when memory runs out.
VisNameEntry *newentry(const char *name, const char *comment, const char *key, const char *extra) {
  auto *e = static_cast<VisNameEntry *>(std::calloc(1, sizeof(VisNameEntry)));
  if (!e) return nullptr;
  e->name = copy(name ? name : "");
  e->comment = copy(comment);
  e->key = copy(key);
  e->extra = copy(extra);
  // copy also returns null for a null text, so only a null copy of a given text means that memory
  // ran out.
  if (!e->name || (comment && !e->comment) || (key && !e->key) || (extra && !e->extra)) {
    freeentry(e);
    return nullptr;
  }
  return e;
}

}  // namespace

int vis_namecmp(const void *a, const void *b) {
  int c = sign(std::strcmp(entry(a)->name, entry(b)->name));
  return c ? c : keycmp(entry(a), entry(b));
}

int vis_namecmpnum(const void *a, const void *b) {
  int c = sign(utl_strcmpnum(entry(a)->name, entry(b)->name));
  return c ? c : keycmp(entry(a), entry(b));
}

int vis_namecmpkey(const void *a, const void *b) {
  int c = keycmp(entry(a), entry(b));
  return c ? c : sign(utl_strcmpnum(entry(a)->name, entry(b)->name));
}

void vis_nameclr() {
  VisNameList &l = vis_namelist;
  for (int i = 0; i < l.count; ++i) freeentry(l.entries[i]);
  std::free(l.entries);
  std::free(l.marks);
  l = VisNameList{};
}

int vis_nameadd(const char *name, const char *comment, const char *key, const char *extra,
                int mode) {
  VisNameList &l = vis_namelist;
  // The probe borrows the caller's texts for comparison and is never stored or freed.
  VisNameEntry probe{const_cast<char *>(name ? name : ""), nullptr, const_cast<char *>(key),
                     nullptr, 0};
  VisNameEntry *pp = &probe;
  int pos = l.count;
  if (auto cmp = comparator(mode)) {
    // First entry not before the new one.
    int lo = 0, hi = l.count;
    // With a, c, e and a new d: c at mid 1 comes before d, so lo becomes 2; e at mid 2 does not,
    // so hi becomes 2 and d goes to index 2.
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (cmp(&l.entries[mid], &pp) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    pos = lo;
    if (pos < l.count && cmp(&l.entries[pos], &pp) == 0) {
      if (mode == 4) return l.entries[pos]->count;
      ++l.entries[pos]->count;
      return pos;
    }
  }
  if (!reserve()) return -1;
  VisNameEntry *e = newentry(name, comment, key, extra);
  if (!e) return -1;
  e->count = mode == 4 ? l.count : 1;
  std::memmove(l.entries + pos + 1, l.entries + pos,
               sizeof(VisNameEntry *) * size_t(l.count - pos));
  l.entries[pos] = e;
  // The mark bytes are not shifted with the entries, so marks belong to positions and are best set
  // once the list is complete.
  l.marks[l.count] = 0;
  ++l.count;
  return mode == 4 ? e->count : pos;
}
