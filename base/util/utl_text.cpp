// Bounded copies, case, path and file-name parts, numbers with units, dates and version texts.
#include "utl_text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The process-wide result buffers (200 bytes plus terminator each).
struct TextState {
  char basename[UTL_PATHLEN + 1];
  char datetext[64];
  char modulepath[UTL_PATHLEN + 1];
};
TextState g;

bool is_sep(char c) { return c == '/' || c == '\\' || c == ':' || c == ']'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there, fall
// below 0x20 and count as a control character.
bool is_ctrl(char c) { return (unsigned char)c < 0x20 || c == 0x7f; }
// Works on ASCII letters only and ignores the locale, so the bytes of a UTF-8 character pass
// unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Position of the last separator of s, or -1.
int last_sep(const char *s) {
  // Starting at -1 lets callers use the result plus 1 as the start of the file part, which is then
  // 0 when there is no separator.
  int pos = -1;
  for (int i = 0; s[i]; ++i)
    if (is_sep(s[i])) pos = i;
  return pos;
}

// Ends with suffix, ignoring ASCII case.
bool ends_with_i(const std::string &s, const char *suffix) {
  size_t n = std::strlen(suffix);
  // Keeps s.size() - n below from wrapping around when s is shorter than the suffix.
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (lower(s[s.size() - n + i]) != lower(suffix[i])) return false;
  return true;
}

// Length of a micro sign at the end of s[0..end): 0xB5, 0xE8 or their UTF-8 forms; else 0.
size_t micro_len_before(const std::string &s, size_t end) {
  // The two-byte forms go first, because C2 B5 ends in B5 and would otherwise be reported with
  // length 1.
  if (end >= 2) {
    std::string two = s.substr(end - 2, 2);
    if (two == "\xC2\xB5" || two == "\xC3\xA8") return 2;
  }
  if (end >= 1 && (s[end - 1] == '\xB5' || s[end - 1] == '\xE8')) return 1;
  return 0;
}

// A text with a control character, "?" or "*" is no usable name.
bool is_bad_name_char(char c) { return is_ctrl(c) || c == '?' || c == '*'; }
bool has_bad_name_char(const char *s) {
  for (; *s; ++s)
    if (is_bad_name_char(*s)) return true;
  return false;
}

}  // namespace

char *utl_strncpy(char *dst, const char *src, int n) {
  if (n < 0) n = 0;
  // strnlen reads at most n bytes, so src needs no terminator within them; a null src counts as
  // empty.
  size_t len = src ? strnlen(src, (size_t)n) : 0;
  std::memcpy(dst, src ? src : "", len);
  // Fills positions len to n inclusive: "ab" with n = 5 gets 4 zero bytes at 2 to 5. The full n +
  // 1 bytes of dst are therefore written even for a short text.
  std::memset(dst + len, 0, (size_t)n - len + 1);
  return dst;
}

char *utl_strncat(char *dst, const char *src, int n) {
  size_t len = strnlen(dst, (size_t)std::max(n, 0));
  // A text that already fills the limit takes nothing more and is cut at n; a negative n is
  // treated as 0 and empties dst.
  if (n < 0 || len >= (size_t)n) {
    dst[std::max(n, 0)] = '\0';
    return dst;
  }
  // Only the remaining room is used: "abc" with n = 5 takes 2 more bytes.
  size_t add = src ? strnlen(src, (size_t)n - len) : 0;
  std::memcpy(dst + len, src, add);
  dst[len + add] = '\0';
  return dst;
}

char *utl_copyname(char *dst, const char *src) { return utl_strncpy(dst, src, UTL_NAMELEN); }
char *utl_copymsg(char *dst, const char *src) { return utl_strncpy(dst, src, UTL_MSGLEN); }
char *utl_copypath(char *dst, const char *src) { return utl_strncpy(dst, src, UTL_PATHLEN); }
char *utl_copytext(char *dst, const char *src) { return utl_strncpy(dst, src, UTL_PATHLEN); }

char *utl_strlower(char *s) {
  for (char *p = s; *p; ++p) *p = lower(*p);
  return s;
}

char *utl_strupper(char *s) {
  for (char *p = s; *p; ++p) *p = upper(*p);
  return s;
}

int utl_stricmp(const char *a, const char *b) {
  for (;; ++a, ++b) {
    // The terminator takes part as byte 0, so "ab" against "abc" compares 0 with 'c' and gives -1.
    unsigned char ca = (unsigned char)lower(*a), cb = (unsigned char)lower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

const char *utl_wintext(const char *s) { return s; }

int utl_dirpart(char *path) {
  int pos = last_sep(path);
  // Covers both cases: with pos = -1 this writes at index 0 and empties the path.
  path[pos + 1] = '\0';
  return pos < 0 ? -1 : 0;
}

const char *utl_filepart(const char *path) { return path + last_sep(path) + 1; }
char *utl_filepart(char *path) { return path + last_sep(path) + 1; }

char *utl_backslash(char *path) {
  for (char *p = path; *p; ++p)
    if (*p == '\\') *p = '/';
  return path;
}

const char *utl_modulepath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no terminator, hence the byte held back above; a failure returns -1 and gives an
  // empty text.
  buf[n < 0 ? 0 : n] = '\0';
  return utl_copypath(g.modulepath, buf);
}

const char *utl_basename(const char *path) {
  utl_copypath(g.basename, utl_filepart(path));
  // The directory is already gone, so a dot in it cannot be taken for the extension: "/a.b/c"
  // gives "c". Only the last dot cuts, so "x.tar.gz" gives "x.tar".
  if (char *dot = std::strrchr(g.basename, '.')) *dot = '\0';
  return g.basename;
}

const char *utl_elemnamefromfile(const char *path) {
  utl_basename(path);
  // The cut comes after the extension is removed, so all 40 bytes are available to the bare name.
  g.basename[UTL_NAMELEN] = '\0';
  return utl_namenorm(g.basename);
}

const char *utl_stripext(const char *path) {
  utl_copypath(g.basename, path);
  // The last dot may lie in a directory: "/a.b/c" becomes "/a".
  if (char *dot = std::strrchr(g.basename, '.')) *dot = '\0';
  return g.basename;
}

int utl_findext(char *name, const char *ext) {
  // The blanks are stripped from the caller's text even when the result is -1.
  int len = (int)std::strlen(name);
  while (len > 0 && name[len - 1] == ' ') name[--len] = '\0';
  for (int i = len - 1; i >= 0; --i) {
    if (is_sep(name[i])) return -1;
    // Only the last dot is tried: "x.tar.gz" with ".tar" gives -1.
    if (name[i] == '.') return (!ext || utl_stricmp(name + i, ext) == 0) ? i : -1;
  }
  return -1;
}

int utl_cutext(char *name, const char *ext) {
  int pos = utl_findext(name, ext);
  if (pos >= 0) name[pos] = '\0';
  return pos;
}

int utl_cutanyext(char *name) { return utl_cutext(name, nullptr); }

char *utl_setext(char *name, const char *ext, int mode) {
  bool append;
  // For "board.ddb" and ".plt", mode 1 gives "board.ddb.plt", mode 2 "board.plt", and another mode
  // leaves "board.ddb". Each mode goes through utl_findext, so trailing blanks are gone before
  // anything is appended.
  if (mode == 1) {
    append = utl_findext(name, ext) < 0;
  } else if (mode == 2) {
    utl_cutanyext(name);
    append = true;
  } else {
    append = utl_findext(name, nullptr) < 0;
  }
  if (append) utl_strncat(name, ext, UTL_PATHLEN);
  return name;
}

char *utl_cleanname(char *name) {
  if (has_bad_name_char(name)) {
    name[0] = '\0';
    return name;
  }
  int len = (int)std::strlen(name);
  while (len > 0 && name[len - 1] == ' ') name[--len] = '\0';
  for (int i = len - 1; i >= 0; --i) {
    // Since ":" does not stop the scan, "a.b:c" is cut to "a", while utl_findext finds no
    // extension in it.
    if (name[i] == '/' || name[i] == '\\' || name[i] == ']') break;
    if (name[i] == '.') {
      name[i] = '\0';
      break;
    }
  }
  return name;
}

char *utl_firstword(char *text) {
  if (has_bad_name_char(text)) {
    text[0] = '\0';
    return nullptr;
  }
  char *start = text;
  while (*start == ' ') ++start;
  // A text of blanks alone gives n = 0 and returns an empty text, not null; null is kept for the
  // rejected characters.
  size_t n = std::strcspn(start, " ");
  // Source and target overlap when blanks were skipped, so memcpy would not do.
  std::memmove(text, start, n);
  text[n] = '\0';
  return utl_strlower(text);
}

char *utl_namenorm(char *name) {
  for (char *p = name; *p; ++p) *p = (*p == ' ' || is_bad_name_char(*p)) ? '_' : lower(*p);
  return name;
}

char *utl_helpfile(char *out, const char *dir, const char *module, int size) {
  utl_strncpy(out, dir, size);
  utl_strncat(out, module, size);
  return utl_strncat(out, "78.hlp", size);
}

double utl_atofsi(const char *text) {
  const char *p = text;
  while (is_blank(*p)) ++p;
  std::string num;
  // Collecting the characters first keeps out forms strtod would also accept, such as hexadecimal,
  // "inf" or "nan". An exponent may precede the suffix: "1e3k" is 1e6.
  for (; *p && num.size() < 199; ++p) {
    char c = *p;
    if (c == ',') c = '.';
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'))
      break;
    num += c;
  }
  double value = std::strtod(num.c_str(), nullptr);
  while (is_blank(*p)) ++p;
  // Only the first character after the number decides, and its case matters: "5 pF" is 5e-12, "2M"
  // is 2e6 and "2m" 0.002.
  switch (*p) {
    case 'T': return value * 1e12;
    case 'G': return value * 1e9;
    case 'M': return value * 1e6;
    case 'K':
    case 'k': return value * 1e3;
    case 'd': return value * 0.1;
    case 'c': return value * 0.01;
    case 'm': return value * 1e-3;
    case 'u':
    case '\xB5':
    case '\xE8': return value * 1e-6;
    case 'n': return value * 1e-9;
    case 'p': return value * 1e-12;
    case 'f': return value * 1e-15;
    default: break;
  }
  // These forms take two bytes and cannot be case labels. p[1] is read only after p[0] matched, so
  // never beyond the terminator.
  if ((p[0] == '\xC2' && p[1] == '\xB5') || (p[0] == '\xC3' && p[1] == '\xA8')) return value * 1e-6;
  return value;
}

double utl_atoflen(const char *text, double factor) {
  const char *p = text;
  while (is_blank(*p)) ++p;
  std::string s(p);
  std::replace(s.begin(), s.end(), ',', '.');
  // strtod stops at the unit by itself; the unit is then looked for at the end of the text, which
  // is why trailing blanks go next.
  double value = std::strtod(s.c_str(), nullptr);
  while (!s.empty() && is_blank(s.back())) s.pop_back();
  double unit = 1.0;
  if (ends_with_i(s, "inch") || ends_with_i(s, "\"") || ends_with_i(s, "'")) {
    unit = 25.4;
  } else if (ends_with_i(s, "mil")) {
    unit = 0.0254;
  } else if (ends_with_i(s, "m")) {
    // end is the index of the final "m", so the character before it tells micrometres from the
    // rest: "12um" has end = 3 and 'u' at 2, giving 0.012 with factor 1. "12mm" keeps unit 1.
    size_t end = s.size() - 1;
    if ((end >= 1 && lower(s[end - 1]) == 'u') || micro_len_before(s, end) > 0) unit = 0.001;
  }
  return value * unit * factor;
}

const char *utl_datetext(int day, int month, int year, int hour, int minute, int second) {
  std::snprintf(g.datetext, sizeof g.datetext, "%02d.%02d.%04d / %02d:%02d:%02d", day, month, year,
                hour, minute, second);
  return g.datetext;
}

void utl_localtime(int *second, int *minute, int *hour, int *day, int *month, int *year) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  if (second) *second = tm.tm_sec;
  if (minute) *minute = tm.tm_min;
  if (hour) *hour = tm.tm_hour;
  if (day) *day = tm.tm_mday;
  // struct tm counts months from 0 and years from 1900, so 113 becomes 2013.
  if (month) *month = tm.tm_mon + 1;
  if (year) *year = tm.tm_year + 1900;
}

int utl_cmpdatetime(int s1, int mi1, int h1, int d1, int mo1, int y1, int s2, int mi2, int h2,
                    int d2, int mo2, int y2) {
  // The arguments come seconds first; the arrays turn them round so that the first difference,
  // from the year down, decides.
  const int a[] = {y1, mo1, d1, h1, mi1, s1}, b[] = {y2, mo2, d2, h2, mi2, s2};
  for (int i = 0; i < 6; ++i)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  return 0;
}

// The "%s" of the format is replaced textually; no other "%" of the format is interpreted, so a
// format from outside cannot read arguments that are not there.
const char *utl_versiontext(const char *fmt, int kind) {
  const char *value = kind == 0 ? "V7.8" : (kind == 1 || kind == 2) ? "2013" : "";
  // Working on a copy allows fmt to be an earlier result in the base-name buffer, which is
  // overwritten only at the end.
  std::string f(fmt);
  size_t pos = f.find("%s");
  // Without "%s" the value goes to the end: "Cam " with kind 0 gives "Cam V7.8".
  if (pos == std::string::npos)
    pos = f.size();
  else
    f.erase(pos, 2);
  // The marker is already erased from f here, so the sum is the exact result length. The returned
  // fmt still holds its "%s".
  if (f.size() + std::strlen(value) > UTL_PATHLEN) return fmt;
  f.insert(pos, value);
  return utl_copypath(g.basename, f.c_str());
}

int utl_versionnumber(int kind) {
  switch (kind) {
    case 0: return 49;
    case 1:
    case 2: return 1;
    case 3: return 2013;
    default: return -1;
  }
}
