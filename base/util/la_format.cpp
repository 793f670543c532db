// printf conversion check of replacement texts (see la_sameformat in la_msg.h).

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "la_msg.h"

namespace {

// One conversion of a format: the argument kinds it takes and its literal width and precision
// (-1 when not given literally).
struct Conversion {
  std::string args;  // one letter per argument: i (int for "*"), d, u, c, f, s, p
  long width = -1;
  long precision = -1;
};

constexpr long kDefaultPrecisionCap = 6;  // a replacement may add a precision up to this

long readNumber(const char *&p) {
  long v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < 100000) v = v * 10 + (*p - '0');
    ++p;
  }
  return v;
}

// Letter of the argument a conversion character takes with a length modifier; 0 for the
// conversions that are refused (%n writes memory, wide and positional forms, unknown ones).
char argumentKind(const std::string &length, char conv) {
  bool none = length.empty();
  switch (conv) {
    case 'd':
    case 'i': return 'd';
    case 'o':
    case 'u':
    case 'x':
    case 'X': return 'u';
    case 'c': return none ? 'c' : 0;
    case 's': return none ? 's' : 0;
    case 'p': return none ? 'p' : 0;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return (none || length == "l") ? 'f' : (length == "L" ? 'F' : 0);
    default: return 0;
  }
}

// Parses the conversion after a "%" at p (p points behind the "%"). false for a refused or
// malformed conversion.
bool parseConversion(const char *&p, Conversion *c) {
  while (*p && std::strchr("-+ #0'", *p)) ++p;
  if (*p == '*') {
    c->args += 'i';
    ++p;
  } else if (*p >= '0' && *p <= '9') {
    c->width = readNumber(p);
    if (*p == '$') return false;  // positional arguments
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      c->args += 'i';
      ++p;
    } else {
      c->precision = readNumber(p);
    }
  }
  std::string length;
  while (*p && std::strchr("hlLjztq", *p) && length.size() < 2) length += *p++;
  if (length == "q") length = "ll";
  char kind = argumentKind(length, *p);
  if (!kind) return false;
  if (kind == 'd' || kind == 'u') c->args += length;
  c->args += kind;
  ++p;
  return true;
}

// Splits a format into its conversions. false when one of them is refused or malformed.
bool conversions(const char *fmt, std::vector<Conversion> *out) {
  for (const char *p = fmt; *p;) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    Conversion c;
    if (!parseConversion(p, &c)) return false;
    out->push_back(c);
  }
  return true;
}

// A replacement conversion may not make the output longer than the built-in one allows: its
// literal width is at most the built-in width, and its precision at most the built-in
// precision (or a small one where the built-in text has none).
bool boundedLike(const Conversion &builtin, const Conversion &repl) {
  if (repl.width > builtin.width) return false;
  if (builtin.precision >= 0) return repl.precision >= 0 && repl.precision <= builtin.precision;
  return repl.precision <= kDefaultPrecisionCap;
}

}  // namespace

int la_sameformat(const char *builtin, const char *replacement) {
  try {
    std::vector<Conversion> a, b;
    if (!conversions(builtin, &a) || !conversions(replacement, &b)) return 0;
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].args != b[i].args || !boundedLike(a[i], b[i])) return 0;
    }
    return 1;
  } catch (const std::bad_alloc &) {
    return 0;
  }
}

char *la_plaintext(const char *format, char *out, int size) {
  if (size <= 0) return out;
  int n = 0;
  for (const char *p = format; *p && n + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == '%') ++p;
    out[n++] = *p;
  }
  out[n] = 0;
  return out;
}
