// Character set edits of strings (strdelchr, strscanprior) and the array sort (quicksort). The
// sort orders the element cells themselves, so every element keeps its type and value; the
// program's compare function receives copies of two elements (int result, two parameters).
#include <cstring>
#include <string>

#include "uli_int.h"
#include "utl_mem.h"

namespace {

// strdelchr(string &s, string set, int from, int to): removes the characters of the set from
// the 1-based range from..to (cut to the length).
int f_strdelchr(UliProgram *p, UliCell *) {
  UliCell *s = uli_param(p, 1);
  const char *set = uli_cellstr(uli_param(p, 2));
  int from = uli_cellint(uli_param(p, 3)), to = uli_cellint(uli_param(p, 4));
  if (!s || s->type != ULI_STR || !s->ptr || !*set) return 0;
  int len = static_cast<int>(uli_textlen(s));
  if (!len || from < 0 || from > len || to < 1) return 0;
  int a = from <= 1 ? 0 : from - 1, b = std::min(to, len) - 1;
  if (b < a) return 0;
  char *t = uli_textown(s);  // written in place: held alone
  if (!t) return -1;
  int w = a;
  for (int r = a; r < len; r++)
    if (r > b || !std::strchr(set, t[r])) t[w++] = t[r];
  t[w] = 0;
  uli_textsetlen(t, static_cast<size_t>(w));
  return 0;
}

// strscanprior(string s, string set, int start, [int mode]): 0-based index of the first
// character met from start backwards that is (mode missing or non-zero) or is not in the set.
int f_strscanprior(UliProgram *p, UliCell *res) {
  UliCell *a = uli_param(p, 1);
  const char *s = uli_cellstr(a), *set = uli_cellstr(uli_param(p, 2));
  int start = uli_cellint(uli_param(p, 3));
  UliCell *m = uli_param(p, 4);
  bool in = !m || m->type == ULI_VOID || m->ival != 0;
  int len = static_cast<int>(uli_textlen(a));
  if (!len || !*set || start < 1) return 0;
  for (int i = std::min(start, len) - 1; i >= 0; i--)
    if ((std::strchr(set, s[i]) != nullptr) == in) return uli_setint(res, i), 0;
  return 0;
}

struct SortCtx {
  UliProgram *prog;
  int func;
};
SortCtx sortctx;

int cmpcells(const void *a, const void *b) {
  const UliCell *args[2] = {static_cast<const UliCell *>(a), static_cast<const UliCell *>(b)};
  UliCell ca, cb;
  uli_celltemplate(&ca);
  uli_celltemplate(&cb);
  ca.slab = cb.slab = -1;
  // The compare function works on copies; elements never set compare as int 0.
  UliCell *pa = &ca, *pb = &cb;
  if (args[0]->type != ULI_UNSET) uli_cellcopy(args[0], &pa);
  if (args[1]->type != ULI_UNSET) uli_cellcopy(args[1], &pb);
  UliCell *cargs[2] = {pa, pb};
  int r = 0;
  int saved = uli_err.code;
  int rc = uli_callback(sortctx.prog, sortctx.func, cargs, 2, &r);
  uli_setint(pa, 0);
  uli_setint(pb, 0);
  if (rc < 0) {
    uli_err.code = saved;
    return -1;
  }
  return r;
}

// quicksort(array &a, int count, int compare)
int f_quicksort(UliProgram *p, UliCell *res) {
  UliCell *a = uli_param(p, 1);
  int count = uli_cellint(uli_param(p, 2));
  UliCell *ref = uli_param(p, 3);
  uli_setint(res, -1);
  int f = ref ? ref->ival : -1;
  if (!a || a->type != ULI_ARRAY || count < 0 || uli_progfuncresult(p, f) != ULI_INT ||
      uli_progfuncparams(p, f) != 2)
    return 0;
  if (count < 2) return uli_setint(res, 0), 0;
  if (count > a->ival) return 0;
  SortCtx saved = sortctx;
  sortctx = {p, f};
  utl_heapsort(a->ptr, count, sizeof(UliCell), cmpcells);
  sortctx = saved;
  uli_setint(res, 0);
  return 0;
}

const UliFuncDef defs[] = {
    {"strdelchr", f_strdelchr},
    {"strscanprior", f_strscanprior},
    {"quicksort", f_quicksort},
};

}  // namespace

const UliFuncGroup uli_grp_sort = {defs, sizeof defs / sizeof defs[0]};
