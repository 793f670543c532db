// The step name ring and the undo commit of the schematic editor.
#include "sed_undoring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "led_undo.h"
#include "sed_elem.h"
#include "sed_table.h"
#include "vis_mbox.h"

namespace {

struct Slot {
  char name[SED_UNDONAME_MAX + 1];
};

// Before sed_undoalloc and after sed_undofree there are no slots: reading a name gives "" and
// storing one does nothing.
struct Ring {
  std::vector<Slot> slots;
  char pending[SED_UNDONAME_MAX + 1] = "";
  int refresh = 1;
};
Ring g_ring;

void setslot(int i, const char *text) {
  std::snprintf(g_ring.slots[size_t(i)].name, SED_UNDONAME_MAX + 1, "%s", text);
}

// The ring shift of a commit with depth d and k = d - n - 1.
void shiftnames(int d, int k) {
  // A ring that was not allocated for the present depth is left alone, which keeps the indices
  // below within the vector.
  if (int(g_ring.slots.size()) != d + 1) return;
  std::vector<Slot> &s = g_ring.slots;
  if (k < 0) {
    // With d = 3 at level 3, k is -1: slots 0 to 2 take slots 1 to 3. Ascending order reads each
    // source before it is overwritten.
    for (int j = 0; j < d; j++) {
      if (j - k > d)
        s[size_t(j)].name[0] = 0;
      else
        s[size_t(j)] = s[size_t(j - k)];
    }
    s[size_t(d)].name[0] = 0;
  } else if (k > 0) {
    // With d = 3 at level 1, k is 1: slot 2 takes slot 1, then slot 1 takes slot 0. Descending
    // order protects the sources.
    for (int i = d - 1; i >= 1; i--) {
      if (i - k < 0)
        s[size_t(i)].name[0] = 0;
      else
        s[size_t(i)] = s[size_t(i - k)];
    }
  }
}

// The header snapshots of each level moved as the ring.
void shiftsnapshots(int d, int k) {
  SedHeader *h = sed_elem.levels;
  if (!h) return;
  if (k < 0) {
    for (int j = 0; j < d; j++) h[j] = h[std::min(j - k, d)];
  } else if (k > 0 && d > 1) {
    for (int i = d - 1; i >= 1; i--) h[i] = h[std::max(i - k, 0)];
  }
  if (d > 0) h[d] = h[d - 1];
}

}  // namespace

int sed_undoalloc() {
  try {
    // The new slots are complete before the swap, so a lack of memory leaves the old ring and
    // pending name untouched. sed_fig.n must already hold the new depth.
    std::vector<Slot> slots(size_t(sed_fig.n + 1));
    for (Slot &s : slots) s.name[0] = 0;
    g_ring.slots.swap(slots);
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  g_ring.pending[0] = 0;
  g_ring.refresh = 1;
  return 0;
}

void sed_undofree() { g_ring = Ring(); }

void sed_setundoname(const char *name) { sed_undonamefmt(name, nullptr); }

void sed_undonamefmt(const char *name, const char *elemname) {
  led_undonameclean(g_ring.pending, name, elemname);
}

const char *sed_undopending() { return g_ring.pending; }

void sed_storependingname() {
  int cur = sed_fig.cur;
  if (cur >= 0 && cur < int(g_ring.slots.size())) setslot(cur, g_ring.pending);
}

const char *sed_undoslot(int i) {
  return i >= 0 && i < int(g_ring.slots.size()) ? g_ring.slots[size_t(i)].name : "";
}

void sed_undotakename(int i) {
  std::snprintf(g_ring.pending, sizeof g_ring.pending, "%s", sed_undoslot(i));
}

int sed_undocommit() {
  if (!sed_elem.changed && !sed_elem.commitpending) return 0;
  // k must be computed before sed_genshift, which moves the current level it depends on.
  const int d = sed_fig.n, k = d - sed_fig.cur - 1;
  g_ring.refresh = 1;
  shiftnames(d, k);
  sed_genshift();
  shiftsnapshots(d, k);
  sed_elem.undopos = d;
  sed_elem.undoprev = d > 0 ? d - 1 : 0;
  // With both flags cleared, a second commit without a change in between returns 0 and shifts
  // nothing.
  sed_elem.changed = 0;
  sed_elem.commitpending = 0;
  return 1;
}

int &sed_undomenurefresh() { return g_ring.refresh; }
