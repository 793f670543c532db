// Natural order, wildcards with number ranges, numbered names, sorted comma lists and growing
// heap texts.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// Backtracking matcher with a table of failed (pattern, name) positions, so that a pattern of
// many "*" stays polynomial.
class WildMatcher {
 public:
  WildMatcher(const char *name, const char *pat, bool icase)
      : name_(name),
        pat_(pat),
        icase_(icase),
        nlen_(std::strlen(name)),
        failed_((std::strlen(pat) + 1) * (nlen_ + 1), 0) {}

  bool match(size_t pi, size_t ni) {
    char &seen = failed_[pi * (nlen_ + 1) + ni];
    if (seen) return false;
    if (step(pi, ni)) return true;
    seen = 1;
    return false;
  }

 private:
  bool step(size_t pi, size_t ni) {
    char pc = pat_[pi];
    if (pc == '\0') return ni == nlen_;
    if (pc == '*') {
      for (size_t k = ni; k <= nlen_; ++k)
        if (match(pi + 1, k)) return true;
      return false;
    }
    long long lo, hi;
    if (size_t len = parse_range(pat_ + pi, &lo, &hi)) {
      size_t run = digit_run(name_ + ni);
      if (run == 0) return false;
      long long v = run_value(name_ + ni, run);
      return v >= lo && v <= hi && match(pi + len, ni + run);
    }
    if (ni == nlen_) return false;
    char nc = name_[ni];
    bool same = pc == '?' || pc == nc || (icase_ && lower(pc) == lower(nc));
    return same && match(pi + 1, ni + 1);
  }

  const char *name_;
  const char *pat_;
  bool icase_;
  size_t nlen_;
  std::vector<char> failed_;
};

int wild(const char *name, const char *pattern, bool icase) {
  WildMatcher m(name, pattern, icase);
  return m.match(0, 0) ? 1 : 0;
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
  if (s.empty())
    s = n;
  else if (pos >= s.size())
    s += "," + std::string(n);
  else
    s.insert(pos, std::string(n) + ",");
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
