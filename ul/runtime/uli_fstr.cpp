// Character and string functions: classification, case, comparison, search, extraction, in-place
// edits of by-reference strings and file-name strings. Texts are single bytes; a string cell
// without text is the empty string.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "uli_int.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

const char *sarg(UliProgram *p, int n) { return uli_text(uli_arg(p, n)); }

// Result: a new string (error -1 when memory is short).
int sres(UliCell *res, const std::string &s) { return uli_setstr(res, s.c_str()); }

template <int (*F)(int)>
int f_class(UliProgram *p, UliCell *res) {
  UliCell *c = uli_arg(p, 1);
  if (c) uli_putint(res, F(static_cast<unsigned char>(c->chr)) ? 1 : 0);
  return 0;
}

template <int (*F)(int)>
int f_case(UliProgram *p, UliCell *res) {
  UliCell *c = uli_arg(p, 1);
  uli_setchr(res, c ? F(static_cast<unsigned char>(c->chr)) : 0);
  return 0;
}

// Comparison with the missing-text rules: a missing text is empty.
template <int (*F)(const char *, const char *)>
int f_cmp(UliProgram *p, UliCell *res) {
  UliCell *a = uli_arg(p, 1), *b = uli_arg(p, 2);
  const char *ta = uli_text(a), *tb = uli_text(b);
  if (!b) {
    uli_putint(res, *ta ? 1 : 0);
    return 0;
  }
  int r = F(ta, tb);
  uli_putint(res, r < 0 ? -1 : r > 0 ? 1 : 0);
  return 0;
}
int bytecmp(const char *a, const char *b) { return std::strcmp(a, b); }

int f_strlen(UliProgram *p, UliCell *res) {
  uli_putint(res, static_cast<int>(uli_textlen(uli_arg(p, 1))));
  return 0;
}

// Argument i of a call with nargs declared parameters (argument 1 lies on top of the stack).
UliCell *argn(UliProgram *p, int nargs, int i) {
  (void)nargs;
  return uli_arg(p, i);
}

int f_strspn(UliProgram *p, UliCell *res) {
  const char *s = uli_cellstr(argn(p, 2, 1)), *set = uli_cellstr(argn(p, 2, 2));
  uli_setint(res, *s && *set ? static_cast<int>(std::strspn(s, set)) : 0);
  return 0;
}

int f_strcspn(UliProgram *p, UliCell *res) {
  UliCell *a = argn(p, 2, 1);
  const char *s = uli_cellstr(a), *set = uli_cellstr(argn(p, 2, 2));
  uli_setint(res, static_cast<int>(*set ? std::strcspn(s, set) : uli_textlen(a)));
  return 0;
}

// strextract(s, from, to): the characters from..to of s (0-based, both cut to the length),
// backwards when from > to. The text is read where it lies; only the piece is copied.
int f_strextract(UliProgram *p, UliCell *res) {
  UliCell *a = argn(p, 3, 1);
  const char *s = uli_text(a);
  // The text's length is measured once and kept with it (pieces taken one after another out
  // of a long text cost no scan each); n is that length, cut to one past the larger position.
  int from = std::max(uli_cellint(argn(p, 3, 2)), 0), to = std::max(uli_cellint(argn(p, 3, 3)), 0);
  int n = static_cast<int>(std::min(uli_textlen(a), static_cast<size_t>(std::max(from, to)) + 1));
  from = std::min(from, n), to = std::min(to, n);
  if (!n) return sres(res, "");
  int lo = std::min(from, to), hi = std::min(std::max(from, to), n - 1);
  size_t len = lo <= hi ? static_cast<size_t>(hi - lo + 1) : 0;
  char *t = uli_textdup(s + lo, len);
  if (!t) return -1;
  if (from > to) std::reverse(t, t + len);
  uli_setstrown(res, t);
  return 0;
}

int f_strmatch(UliProgram *p, UliCell *res) {
  uli_setint(res, utl_wildmatch(uli_cellstr(argn(p, 2, 1)), uli_cellstr(argn(p, 2, 2))) ? 1 : 0);
  return 0;
}

// In-place edits of a by-reference string (argument 1 of nargs), on a text the argument holds
// alone (a text it shares is copied first): f(text, length) rewrites the bytes and keeps the
// length.
template <typename F>
int inplace(UliProgram *p, int nargs, F f) {
  UliCell *c = argn(p, nargs, 1);
  if (!c || c->type != ULI_STR || !c->ptr) return 0;
  const size_t n = uli_textlen(c);
  char *t = uli_textown(c);
  if (!t) return -1;
  f(t, n);
  uli_textsetlen(t, n);
  return 0;
}

// Case change of A-Z and a-z only: every other byte stays.
int f_strlower(UliProgram *p, UliCell *) {
  return inplace(p, 1, [](char *s, size_t) { utl_strlower(s); });
}
int f_strupper(UliProgram *p, UliCell *) {
  return inplace(p, 1, [](char *s, size_t) { utl_strupper(s); });
}
int f_strreverse(UliProgram *p, UliCell *) {
  return inplace(p, 1, [](char *s, size_t n) { std::reverse(s, s + n); });
}
int f_strset(UliProgram *p, UliCell *) {
  char c = static_cast<char>(uli_cellchr(argn(p, 2, 2)));
  return inplace(p, 2, [c](char *s, size_t n) {
    if (c) std::memset(s, c, n);
  });
}
int f_strnset(UliProgram *p, UliCell *) {
  char c = static_cast<char>(uli_cellchr(argn(p, 3, 2)));
  int k = uli_cellint(argn(p, 3, 3));
  return inplace(p, 3, [c, k](char *s, size_t n) {
    if (c && k > 0) std::memset(s, c, std::min(static_cast<size_t>(k), n));
  });
}

// strscannext(s, set, start, [mode]): 1-based position of the next character at or after
// start that is in the set (mode missing or non-zero) or not in it (mode 0).
// The search reads from start on only as far as the character it finds (the text's length is
// kept with it).
int f_strscannext(UliProgram *p, UliCell *res) {
  UliCell *a = uli_param(p, 1);
  const char *s = uli_cellstr(a), *set = uli_cellstr(uli_param(p, 2));
  int start = std::max(uli_cellint(uli_param(p, 3)), 1);
  UliCell *m = uli_param(p, 4);
  bool in = !m || m->type == ULI_VOID || m->ival != 0;
  const size_t n = uli_textlen(a);
  if (!n || !*set || static_cast<size_t>(start) > n) return 0;
  size_t i = static_cast<size_t>(start - 1);
  if (in && !set[1]) {
    const void *hit = std::memchr(s + i, set[0], n - i);
    i = hit ? static_cast<size_t>(static_cast<const char *>(hit) - s) : n;
  } else {
    while (i < n && (std::strchr(set, s[i]) != nullptr) != in) i++;
  }
  uli_setint(res, static_cast<int>(i + 1));
  return 0;
}

int f_strextractfilepath(UliProgram *p, UliCell *res) {
  char buf[201];
  utl_strncpy(buf, sarg(p, 1), 200);
  if (!*buf || utl_dirpart(buf) < 0) *buf = 0;
  return uli_setstr(res, buf);
}

int f_strgetpurefilename(UliProgram *p, UliCell *res) {
  return uli_setstr(res, utl_filepart(sarg(p, 1)));
}

int f_strgetvarfilename(UliProgram *p, UliCell *res) {
  return uli_setstr(res, utl_expandpath(sarg(p, 1)));
}

int setext(UliProgram *p, int nargs, int mode) {
  UliCell *c = argn(p, nargs, 1);
  if (!c) return 0;
  char buf[256];
  utl_strncpy(buf, uli_cellstr(c), 200);
  utl_setext(buf, uli_cellstr(argn(p, nargs, 2)), mode);
  buf[200] = 0;
  return uli_setstr(c, buf);
}
int f_catext(UliProgram *p, UliCell *) { return setext(p, 2, 2); }
int f_catextadv(UliProgram *p, UliCell *) {
  int m = uli_cellint(argn(p, 3, 3));
  return setext(p, 3, m < 0 || m > 2 ? 2 : m);
}

int f_listchk(UliProgram *p, UliCell *res) {
  UliCell *l = argn(p, 2, 1), *it = argn(p, 2, 2);
  uli_setint(res, l && it && l->ptr && it->ptr ? utl_listfind(uli_cellstr(l), uli_cellstr(it)) : 0);
  return 0;
}

int f_listadd(UliProgram *p, UliCell *) {
  UliCell *l = argn(p, 2, 1);
  const char *item = uli_cellstr(argn(p, 2, 2));
  if (!l || !*item) return 0;
  char buf[202];
  utl_strncpy(buf, uli_cellstr(l), 200);
  utl_listinsert(buf, item, 200);
  return uli_setstr(l, buf);
}

const UliFuncDef defs[] = {
    {"isalnum", f_class<isalnum>},
    {"isalpha", f_class<isalpha>},
    {"iscntrl", f_class<iscntrl>},
    {"isdigit", f_class<isdigit>},
    {"isgraph", f_class<isgraph>},
    {"islower", f_class<islower>},
    {"isprint", f_class<isprint>},
    {"ispunct", f_class<ispunct>},
    {"isspace", f_class<isspace>},
    {"isupper", f_class<isupper>},
    {"isxdigit", f_class<isxdigit>},
    {"tolower", f_case<tolower>},
    {"toupper", f_case<toupper>},
    {"strcmp", f_cmp<bytecmp>},
    {"namestrcmp", f_cmp<utl_stricmp>},
    {"numstrcmp", f_cmp<utl_strcmpnum>},
    {"strlen", f_strlen},
    {"strspn", f_strspn},
    {"strcspn", f_strcspn},
    {"strextract", f_strextract},
    {"strmatch", f_strmatch},
    {"strscannext", f_strscannext},
    {"strlower", f_strlower},
    {"strupper", f_strupper},
    {"strreverse", f_strreverse},
    {"strset", f_strset},
    {"strnset", f_strnset},
    {"strextractfilepath", f_strextractfilepath},
    {"strgetpurefilename", f_strgetpurefilename},
    {"strgetvarfilename", f_strgetvarfilename},
    {"catext", f_catext},
    {"catextadv", f_catextadv},
    {"zz0051_strlistitemchk", f_listchk},
    {"zz0051_strlistitemadd", f_listadd},
};

}  // namespace

const UliFuncGroup uli_grp_str = {defs, sizeof defs / sizeof defs[0]};

const UliStrCmp uli_strcmps[ULI_NSTRCMP] = {
    {"strcmp", f_cmp<bytecmp>, bytecmp},
    {"namestrcmp", f_cmp<utl_stricmp>, utl_stricmp},
    {"numstrcmp", f_cmp<utl_strcmpnum>, utl_strcmpnum},
};
