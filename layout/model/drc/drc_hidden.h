// Design rule check: the list of hidden error identifiers.
//
// An error hidden by the user is remembered by its identifier text (at most 200 bytes). The
// list is an array of pointers to DrcHiddenId, grown by 20, sorted ascending by unsigned byte
// comparison, without duplicates; freed when it becomes empty. It is saved with the layout as
// one text record per identifier on layer -10 and read back by the element reader (only from
// the main element).
#pragma once

inline constexpr int DRC_IDLEN = 200;

struct DrcHiddenId {
  int used;  // work flag of the batch check
  char text[DRC_IDLEN + 1];
};

struct DrcHidden {
  DrcHiddenId **ids = nullptr;
  int count = 0, capacity = 0;
  int lastpos = 0;  // insertion position of the last failed search
};
extern DrcHidden drc_hidden;

// drc_findhidden: index of text in the list, or -1 with the insertion position kept.
int drc_findhidden(const char *text);
// drc_hideerror: adds text, cut to 200 bytes (nothing when present), then renews the hidden flags
// of the error records (drc_markallhidden); -1 on lack of memory (list unchanged).
int drc_hideerror(const char *text);
// drc_showerror: removes text (nothing when absent), then renews the hidden flags.
void drc_showerror(const char *text);
// drc_freehidden: frees all entries and the array.
void drc_freehidden();
