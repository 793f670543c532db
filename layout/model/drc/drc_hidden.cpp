// The list of hidden design rule error identifiers.
#include "drc_hidden.h"

#include <cstring>

#include "drc.h"
#include "utl_mem.h"
#include "utl_text.h"

DrcHidden drc_hidden;

int drc_findhidden(const char *text) {
  int lo = 0, hi = drc_hidden.count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int cmp = std::strcmp(drc_hidden.ids[mid]->text, text);  // unsigned byte order
    if (cmp == 0) return mid;
    if (cmp < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  drc_hidden.lastpos = lo;
  return -1;
}

// Adds text to the list (nothing when present). 0, or -1 on lack of memory (list unchanged).
static int addhidden(const char *full) {
  char text[DRC_IDLEN + 1];  // the list holds at most 200 bytes of an identifier
  utl_strncpy(text, full, DRC_IDLEN);
  if (drc_findhidden(text) >= 0) return 0;
  int pos = drc_hidden.lastpos;
  auto *id = static_cast<DrcHiddenId *>(utl_malloc(sizeof(DrcHiddenId)));
  if (!id) return -1;
  id->used = 0;
  utl_strncpy(id->text, text, DRC_IDLEN);
  int count = drc_hidden.count;
  if (utl_arrayadd(&drc_hidden.ids, &drc_hidden.count, &drc_hidden.capacity, 20) < 0) {
    utl_free(id);
    return -1;
  }
  utl_memmove(drc_hidden.ids + pos + 1, drc_hidden.ids + pos,
              sizeof(DrcHiddenId *) * (count - pos));
  drc_hidden.ids[pos] = id;
  return 0;
}

int drc_hideerror(const char *text) {
  if (addhidden(text) < 0) return -1;
  drc_markallhidden();
  return 0;
}

void drc_showerror(const char *text) {
  int i = drc_findhidden(text);
  if (i < 0) {
    drc_markallhidden();
    return;
  }
  utl_free(drc_hidden.ids[i]);
  drc_hidden.count--;
  utl_memmove(drc_hidden.ids + i, drc_hidden.ids + i + 1,
              sizeof(DrcHiddenId *) * (drc_hidden.count - i));
  if (drc_hidden.count == 0) drc_freehidden();
  drc_markallhidden();
}

void drc_freehidden() {
  for (int i = 0; i < drc_hidden.count; i++) utl_free(drc_hidden.ids[i]);
  utl_free(drc_hidden.ids);
  drc_hidden = DrcHidden();
}
