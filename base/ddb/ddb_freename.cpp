// Free element name search (see ddb_freename.h).
//
// Names are built by concatenating prefix, digits and suffix; the printf-style number format
// text ("%d", "%0nd") is kept only as the key of the continuation memory and for its length
// limit, so that a "%" in a pattern is an ordinary character.

#include "ddb_freename.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxPattern = 40;
constexpr int kMaxFormat = 31;  // a format of this many bytes takes no further character
constexpr int kMaxDigits = 9;   // "?" run of a counting search
constexpr long kMaxStar = 999999999;

// Process-wide continuation memory of the last successful counting search. Valid only while
// the open generation of the layer is unchanged (every ddb_open clears it).
struct FreeNameMemory {
  bool valid = false;
  int start = -1;
  std::string format;
  std::string file;
  int classa = 0, classb = 0;
  unsigned generation = 0;
  long number = 0;
};

FreeNameMemory g;

// A parsed pattern.
struct Pattern {
  std::string prefix, suffix;
  int digits = 0;      // 0 for "*", else the length of the "?" run
  std::string format;  // number format text (continuation key)
};

int argError() { return ddb_seterror(DDB_ERR_ARG); }

bool hasPlaceholder(const std::string &s) { return s.find_first_of("?*") != std::string::npos; }

// Appends the suffix to the format one byte at a time under the 31-byte rule.
bool appendSuffix(Pattern *p) {
  for (char c : p->suffix) {
    if (static_cast<int>(p->format.size()) >= kMaxFormat) return false;
    p->format += c;
  }
  return true;
}

// Parses pattern for a search with start number start; false (error 7) when it is refused.
bool parsePattern(const char *pattern, int start, Pattern *p) {
  size_t len = std::strlen(pattern);
  if (len > static_cast<size_t>(kMaxPattern)) return false;
  std::string s(pattern, len);
  size_t at = s.find_first_of("?*");
  if (at == std::string::npos) return false;
  p->prefix = s.substr(0, at);
  size_t end = at + 1;
  if (s[at] == '?') end = s.find_first_not_of('?', at);
  if (end == std::string::npos) end = len;
  p->suffix = s.substr(end);
  if (hasPlaceholder(p->suffix)) return false;
  if (s[at] == '*') {
    p->format = p->prefix + "%d";
    return appendSuffix(p);
  }
  p->digits = static_cast<int>(end - at);
  if (start < 0) return true;
  if (p->digits > kMaxDigits || static_cast<int>(p->prefix.size()) >= kMaxFormat) return false;
  char num[16];
  std::snprintf(num, sizeof num, "%%0%dd", p->digits);
  p->format = p->prefix + num;
  return appendSuffix(p);
}

std::string makeName(const Pattern &p, long number) {
  char num[16];
  std::snprintf(num, sizeof num, "%0*ld", p.digits, number);
  return p.prefix + num + p.suffix;
}

// 1 when name exists in class cls, 0 when it does not, -1 on a lookup error other than 128.
int existsIn(DdbHandle h, int cls, const std::string &name) {
  int saved = ddb_error.code;
  if (ddb_dirclass(h, cls) != 0) return -1;
  if (ddb_dirfind(h, name.c_str()) >= 0) return 1;
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
  ddb_error.code = saved;
  return 0;
}

// 1 when name exists in either class, 0 in neither, -1 on a lookup error.
int existsInEither(DdbHandle h, int classa, int classb, const std::string &name) {
  int r = existsIn(h, classa, name);
  return r != 0 ? r : existsIn(h, classb, name);
}

bool continues(int start, const Pattern &p, const std::string &file, int classa, int classb) {
  return g.valid && g.start == start && g.format == p.format && g.file == file &&
         g.classa == classa && g.classb == classb && g.generation == ddb_opengeneration();
}

int countingSearch(DdbHandle h, int classa, int classb, const Pattern &p, int start,
                   std::string *out) {
  std::string file = ddb_filename(h);
  long bound = kMaxStar;
  if (p.digits) {
    bound = 1;
    for (int i = 0; i < p.digits; ++i) bound *= 10;
    bound -= 1;
  }
  long n = start < 0 ? 1 : start;
  if (continues(start, p, file, classa, classb)) n = g.number + 1;
  std::string name;
  for (; n <= bound; ++n) {
    name = makeName(p, n);
    int r = existsInEither(h, classa, classb, name);
    if (r < 0) return -1;
    if (r == 0) {
      g = FreeNameMemory{true, start, p.format, file, classa, classb, ddb_opengeneration(), n};
      *out = name;
      return 0;
    }
  }
  return ddb_seterror(DDB_ERR_NOTFOUND, name.empty() ? nullptr : name.c_str(), file.c_str());
}

// Whether name is prefix, digits.size() decimal digits and suffix.
bool matches(const Pattern &p, const std::string &name) {
  if (name.size() != p.prefix.size() + p.digits + p.suffix.size()) return false;
  if (name.compare(0, p.prefix.size(), p.prefix) != 0) return false;
  if (name.compare(name.size() - p.suffix.size(), p.suffix.size(), p.suffix) != 0) return false;
  for (int i = 0; i < p.digits; ++i) {
    char c = name[p.prefix.size() + i];
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The name after a matching name: its number plus one with decimal carry within the run;
// false when the run is all nines.
bool increment(const Pattern &p, std::string *name) {
  for (int i = static_cast<int>(p.prefix.size()) + p.digits - 1;
       i >= static_cast<int>(p.prefix.size()); --i) {
    if ((*name)[i] != '9') {
      ++(*name)[i];
      return true;
    }
    (*name)[i] = '0';
  }
  return false;
}

// The candidate of one class: after the highest matching name, else the lowest n-digit name.
// 0, or -1 with the error set.
int classCandidate(DdbHandle h, int cls, const Pattern &p, const std::string &low,
                   const std::string &high, std::string *cand) {
  *cand = low;
  int saved = ddb_error.code;
  if (ddb_dirclass(h, cls) != 0) return -1;
  int r = ddb_dirfindle(h, high.c_str());
  while (r >= 0) {
    std::string name = ddb_dirfoundname();
    if (name < low) return 0;
    if (matches(p, name)) {
      *cand = name;
      if (!increment(p, cand)) return ddb_seterror(DDB_ERR_NOTFOUND, name.c_str(), ddb_filename(h));
      return 0;
    }
    r = ddb_dirprev(h, name.c_str());
  }
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
  ddb_error.code = saved;
  return 0;
}

int directorySearch(DdbHandle h, int classa, int classb, const Pattern &p, std::string *out) {
  std::string low = p.prefix + "1" + std::string(p.digits - 1, '0') + p.suffix;
  std::string high = p.prefix + std::string(p.digits, '9') + p.suffix;
  std::string ca, cb;
  if (classCandidate(h, classa, p, low, high, &ca) != 0) return -1;
  if (classCandidate(h, classb, p, low, high, &cb) != 0) return -1;
  *out = ca < cb ? cb : ca;
  int r = existsInEither(h, classa, classb, *out);
  if (r < 0) return -1;
  if (r > 0) return ddb_seterror(DDB_ERR_NOTFOUND, out->c_str(), ddb_filename(h));
  return 0;
}

int freeName(DdbHandle h, int classa, int classb, const char *pattern, char *out, int start) {
  if (ddb_elemstate(h) != DDB_ELEM_IDLE || !pattern || !out) return argError();
  Pattern p;
  if (!parsePattern(pattern, start, &p)) return argError();
  std::string name;
  int r = (p.digits && start < 0) ? directorySearch(h, classa, classb, p, &name)
                                  : countingSearch(h, classa, classb, p, start, &name);
  if (r != 0) return -1;
  if (name.size() > static_cast<size_t>(DDB_NAMELEN)) return argError();
  std::memcpy(out, name.c_str(), name.size() + 1);
  return 0;
}

}  // namespace

int ddb_freename(DdbHandle h, int classa, int classb, const char *pattern, char *out, int start) {
  int saved = ddb_error.code;
  try {
    if (freeName(h, classa, classb, pattern, out, start) != 0) return -1;
  } catch (const std::bad_alloc &) {
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  ddb_error.code = saved;
  return 0;
}

void ddb_freenamereset() { g = FreeNameMemory{}; }
