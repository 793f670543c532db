// Natural order, wildcards with number ranges, numbered names, sorted comma lists and growing
// heap texts.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "utl_mem.h"
#include "utl_text.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Value of the digit run s[0..n), saturated at LLONG_MAX / 10.
long long run_value(const char *s, size_t n) {
  long long v = 0;
  for (size_t i = 0; i < n; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > LLONG_MAX / 20) return LLONG_MAX / 10;
  }
  return v;
}

size_t digit_run(const char *s) {
  size_t n = 0;
  while (is_digit(s[n])) ++n;
  return n;
}

// A complete "#m-n#" form at p: its length in the pattern and the range, else 0.
size_t parse_range(const char *p, long long *lo, long long *hi) {
  if (*p != '#') return 0;
  size_t a = digit_run(p + 1);
  if (a == 0 || p[1 + a] != '-') return 0;
  size_t b = digit_run(p + 2 + a);
  if (b == 0 || p[2 + a + b] != '#') return 0;
  *lo = run_value(p + 1, a);
  *hi = run_value(p + 2 + a, b);
  return 3 + a + b;
}

// Wildcard match without recursion or tables: the segments between stars are matched left to
// right, each at its first position, and a mismatch moves only the last star's segment one byte
// on. That finds every match: a segment's tokens (a byte, "?", a range taking the whole digit run
// from where it starts) consume lengths that depend only on their start, so a later start never
// ends earlier, and the first match leaves the most room to the rest. Time O(name * pattern) at
// worst, memory constant, any lengths.
int wild(const char *name, const char *pat, bool icase) {
  size_t ni = 0, pi = 0, starpi = 0, starni = 0;
  bool star = false;
  const size_t nlen = std::strlen(name);
  for (;;) {
    const char pc = pat[pi];
    if (pc == '*') {
      star = true;
      starpi = ++pi;
      starni = ni;
      continue;
    }
    if (pc == '\0' && ni == nlen) return 1;
    size_t plen = 1, nstep = 0;
    long long lo, hi;
    if (pc == '\0') {
      // the pattern ended before the name: only a star can take more
    } else if (size_t len = parse_range(pat + pi, &lo, &hi)) {
      size_t run = digit_run(name + ni);
      long long v = run ? run_value(name + ni, run) : 0;
      if (run && v >= lo && v <= hi) {
        plen = len;
        nstep = run;
      }
    } else if (ni < nlen) {
      char nc = name[ni];
      if (pc == '?' || pc == nc || (icase && lower(pc) == lower(nc))) nstep = 1;
    }
    if (nstep) {
      pi += plen;
      ni += nstep;
      continue;
    }
    if (!star || starni >= nlen) return 0;
    pi = starpi;
    ni = ++starni;
  }
}

// Last run of digits of name: its start and length; false when there is none.
bool last_digit_run(const char *name, size_t *start, size_t *len) {
  size_t end = std::strlen(name);
  while (end > 0 && !is_digit(name[end - 1])) --end;
  if (end == 0) return false;
  size_t b = end;
  while (b > 0 && is_digit(name[b - 1])) --b;
  *start = b;
  *len = end - b;
  return true;
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Appends n bytes to the growing heap text *text; on failure frees it and leaves null.
int heap_append(char **text, const char *add, size_t n, const char *tail) {
  size_t old = *text ? std::strlen(*text) : 0, tl = std::strlen(tail);
  char *p = static_cast<char *>(utl_realloc(*text, old + n + tl + 1));
  if (!p) {
    utl_free(*text);
    *text = nullptr;
    return -1;
  }
  std::memcpy(p + old, add, n);
  std::memcpy(p + old + n, tail, tl + 1);
  *text = p;
  return 0;
}

}  // namespace

int utl_strcmpnum(const char *a, const char *b) {
  for (;;) {
    if (!*a || !*b) return (*a ? 1 : 0) - (*b ? 1 : 0);
    if (is_digit(*a) && is_digit(*b)) {
      size_t na = digit_run(a), nb = digit_run(b);
      if (na != nb) return na < nb ? -1 : 1;
      if (int c = std::memcmp(a, b, na)) return sign(c);
      a += na;
      b += nb;
      continue;
    }
    unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
    if (ca != cb) return ca < cb ? -1 : 1;
    ++a;
    ++b;
  }
}

int utl_wildmatch(const char *name, const char *pattern) { return wild(name, pattern, false); }

int utl_wildmatchi(const char *name, const char *pattern) { return wild(name, pattern, true); }

int utl_splitname(const char *name, int limit, char *prefix, int *number, int *width, char *suffix,
                  int *letter) {
  size_t start, len, nlen = std::strlen(name);
  if (last_digit_run(name, &start, &len)) {
    long long v = run_value(name + start, len);
    bool zero = name[start] == '0';
    if (v >= INT_MAX || (!zero && (long long)nlen >= (long long)limit - 10)) return -1;
    utl_strncpy(prefix, std::string(name, start).c_str(), limit);
    utl_strncpy(suffix, name + start + len, limit);
    *number = (int)v;
    *width = zero ? (int)len : 0;
    *letter = 0;
    return 0;
  }
  char last = nlen ? name[nlen - 1] : '\0';
  if (!((last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z'))) return -1;
  utl_strncpy(prefix, std::string(name, nlen - 1).c_str(), limit);
  suffix[0] = '\0';
  *number = (unsigned char)last;
  *width = 0;
  *letter = 1;
  return 0;
}

int utl_makename(char *out, int limit, const char *prefix, int number, int width,
                 const char *suffix, int letter) {
  std::string s(prefix);
  if (letter) {
    if ((int)s.size() >= limit) return -1;
    s += (char)number;
  } else {
    if ((long long)s.size() + (long long)std::strlen(suffix) + 10 > limit) return -1;
    char num[32];
    if (width)
      std::snprintf(num, sizeof num, "%0*d", width, number);
    else
      std::snprintf(num, sizeof num, "%d", number);
    s += num;
    s += suffix;
  }
  utl_strncpy(out, s.c_str(), limit);
  return 0;
}

int utl_nextname(char *out, const char *name) {
  size_t start, len, nlen = std::strlen(name);
  std::string next;
  if (last_digit_run(name, &start, &len)) {
    long long v = run_value(name + start, len);
    bool zero = name[start] == '0';
    const char *suffix = name + start + len;
    if (v >= INT_MAX || std::strlen(suffix) > UTL_NAMELEN || (!zero && nlen >= 30)) return -1;
    char num[32];
    if (zero)
      std::snprintf(num, sizeof num, "%0*lld", (int)len, v + 1);
    else
      std::snprintf(num, sizeof num, "%lld", v + 1);
    next = std::string(name, start) + num + suffix;
  } else {
    char last = nlen ? name[nlen - 1] : '\0';
    if (last < 'a' || last > 'y') return -1;
    next = std::string(name, nlen - 1) + (char)(last + 1);
  }
  if (next.size() > UTL_NAMELEN) return -1;
  std::memcpy(out, next.c_str(), next.size() + 1);
  return 0;
}

int utl_listinsert(char *list, const char *name, int size) {
  if (size > UTL_PATHLEN) size = UTL_PATHLEN;
  std::string_view n(name);
  if (n.empty()) return 0;
  std::string s(list);
  size_t pos = 0;
  if (!s.empty()) {
    for (;;) {
      size_t end = s.find(',', pos);
      std::string_view entry = std::string_view(s).substr(pos, end - pos);
      if (entry == n) return 0;
      if (entry > n) break;
      if (end == std::string::npos) {
        pos = s.size();
        break;
      }
      pos = end + 1;
    }
  }
  // The result is cut at size: no byte of name past that can be kept.
  std::string_view kept = n.substr(0, static_cast<size_t>(size) + 1);
  if (s.empty())
    s = kept;
  else if (pos >= s.size())
    s.append(",").append(kept);
  else
    s.insert(pos, std::string(kept) + ",");
  utl_strncpy(list, s.c_str(), size);
  return 0;
}

int utl_listfind(const char *list, const char *name) {
  std::string_view l(list, strnlen(list, UTL_PATHLEN + 1)), n(name);
  size_t pos = 0;
  for (int index = 0; pos <= l.size(); ++index) {
    size_t end = l.find(',', pos);
    std::string_view entry = l.substr(pos, end == std::string_view::npos ? l.npos : end - pos);
    if (entry == n) return index == 0 ? 2 : 1;
    if (entry > n || end == std::string_view::npos) return 0;
    pos = end + 1;
  }
  return 0;
}

int utl_stradd(char **text, const char *add) {
  if (!add || !*add) return 0;
  return heap_append(text, add, std::strlen(add), "");
}

int utl_lineadd(char **text, const char *line) {
  return heap_append(text, line ? line : "", line ? std::strlen(line) : 0, "\n");
}
