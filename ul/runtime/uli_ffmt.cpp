// Formatted output: one formatter serves sprintf, fprintf and the hosts' printf. Each
// conversion is parsed here and rendered alone by snprintf with a spec that this code builds
// from the parsed parts and a value of the explicit C type the conversion wants (int, unsigned,
// double, text); the program's length letters are dropped, widths and precisions (from the
// format or from "*" arguments) are clamped to ULI_FMTMAX, and %n, %p, %F and unknown letters
// abandon the conversion (nothing is written and no argument is used).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "uli_int.h"

namespace {

constexpr int ULI_FMTMAX = 4096;  // largest width or precision (characters)

struct Spec {
  int phase = 0;  // 0 literal, 1 after %, 2 flags, 3 width, 4 precision, 5 length letter
  std::string flags;
  int width = -1, prec = -1;
  bool wstar = false, pstar = false;
  void reset() { *this = Spec{}; }
};

std::string build(const Spec &s, char conv) {
  std::string f = "%" + s.flags;
  if (s.width >= 0) f += std::to_string(std::min(s.width, ULI_FMTMAX));
  if (s.prec >= 0) f += "." + std::to_string(std::min(s.prec, ULI_FMTMAX));
  f += conv;
  return f;
}

template <typename T>
void render(std::string &out, const std::string &spec, T v) {
  char small[256];
  int n = std::snprintf(small, sizeof small, spec.c_str(), v);
  if (n < 0) return;
  if (n < static_cast<int>(sizeof small)) {
    out.append(small, n);
    return;
  }
  std::string big(n + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), v);
  out.append(big.data(), n);
}

// One run of the formatter over a format text: the conversion being parsed (s), the next
// argument (argi) and where the pending literal text starts (litstart).
struct Formatter {
  UliProgram *p;
  const char *fmt;
  std::string &out;
  int argi;
  Spec s;
  int options = 0;  // ULI_FMT_* bits
  size_t litstart = 0;

  // Drops the conversion being parsed; the literal text goes on after position i.
  void abandon(size_t i) {
    s.reset();
    litstart = i + 1;
  }

  // A flag character ('-' ' ' '#' '+') of the conversion at i; "-" after the "." makes a negative
  // precision (counted as none).
  void flag(char ch, size_t i) {
    if (ch == '-' && s.phase == 4) {
      if (s.prec > 0)
        abandon(i);
      else
        s.prec = -2;
      return;
    }
    if (s.phase > 2) return abandon(i);
    s.flags += ch;
    s.phase = 2;
  }

  // "*": width or precision from the next argument (a negative width means left-justified, a
  // negative precision none).
  void star(const UliCell *a, size_t i) {
    int v = uli_cellint(a);
    if (s.phase <= 2) {
      if (v < 0) s.flags += '-';
      s.width = v == INT32_MIN ? ULI_FMTMAX : std::abs(v);
      s.wstar = true;
      s.phase = 3;
      argi++;
    } else if (s.phase == 4 && s.prec < 0 && !s.pstar) {
      s.prec = v < 0 ? -1 : v;
      s.pstar = true;
      argi++;
    } else {
      abandon(i);
    }
  }

  // A digit: the "0" flag, or a digit of the width or the precision (clamped to ULI_FMTMAX).
  void digit(char ch, size_t i) {
    int d = ch - '0';
    if (s.phase <= 2 && ch == '0') {
      s.flags += '0';
      s.phase = 2;
    } else if (s.phase <= 2) {
      s.width = d;
      s.phase = 3;
    } else if (s.phase == 3 && !s.wstar) {
      s.width = std::min(s.width * 10 + d, ULI_FMTMAX);
    } else if (s.phase == 4 && !s.pstar) {
      s.prec = std::min(std::max(s.prec, 0) * 10 + d, ULI_FMTMAX);
    } else {
      abandon(i);
    }
  }

  // The conversion letter: renders the argument a and uses it up; n, p, F and unknown letters
  // make the conversion vanish (no argument used).
  void conversion(char ch, const UliCell *a, size_t i) {
    if (s.prec == -2) s.prec = -1;
    switch (ch) {
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': {
        double v = a ? a->real : 0.0;
        if (s.prec == 1 && std::fabs(v) < 0.1 && !(options & ULI_FMT_PLAINPREC1))
          v = std::fabs(v) < 0.05 ? 0.0 : std::copysign(0.1, v);
        render(out, build(s, ch), v);
        break;
      }
      case 'd':
      case 'i': render(out, build(s, ch), static_cast<int>(a ? a->ival : 0)); break;
      case 'o':
      case 'u':
      case 'x':
      case 'X': render(out, build(s, ch), static_cast<unsigned>(a ? a->ival : 0)); break;
      case 'c':
        render(out, build(s, ch), static_cast<int>(static_cast<unsigned char>(a ? a->chr : 0)));
        break;
      case 's': {
        const char *t = uli_cellstr(a);
        if (*t || s.width > 0) render(out, build(s, ch), t);
        break;
      }
      default: return abandon(i);
    }
    argi++;
    abandon(i);
  }

  // One character of the format at i.
  void step(char ch, size_t i) {
    if (s.phase == 0) {
      if (ch != '%') return;
      out.append(fmt + litstart, i - litstart);
      litstart = i;  // an unfinished conversion is kept as text
      s.reset();
      s.phase = 1;
      return;
    }
    const UliCell *a = uli_param(p, argi);
    switch (ch) {
      case '%': out += '%'; return abandon(i);
      case '-':
      case ' ':
      case '#':
      case '+': return flag(ch, i);
      case '.':
        if (s.phase > 3)
          abandon(i);
        else
          s.phase = 4;
        return;
      case '*': return star(a, i);
      case 'h':
      case 'l':
      case 'L':
        if (s.phase > 4)
          abandon(i);
        else
          s.phase = 5;
        return;
      default:
        if (ch >= '0' && ch <= '9') return digit(ch, i);
        return conversion(ch, a, i);
    }
  }
};

}  // namespace

int uli_format(UliProgram *p, const char *fmt, int first, std::string &out) {
  return uli_formatx(p, fmt, first, out, 0);
}

int uli_formatx(UliProgram *p, const char *fmt, int first, std::string &out, int options) {
  Formatter f{p, fmt, out, first, Spec{}, options, 0};
  const size_t n = std::strlen(fmt);
  try {
    for (size_t i = 0; i < n; i++) f.step(fmt[i], i);
    out.append(fmt + f.litstart, n - f.litstart);  // an unfinished conversion stays as text
  } catch (const std::bad_alloc &) {
    return uli_fail(ULI_ERR_NOMEM);
  }
  return 0;
}

namespace {

// sprintf(string &result, string format, ...): the length of the formatted text.
int f_sprintf(UliProgram *p, UliCell *res) {
  UliCell *dst = uli_param(p, 1);
  const char *fmt = uli_cellstr(uli_param(p, 2));
  std::string out;
  if (uli_format(p, fmt, 3, out) < 0) {
    if (dst) uli_setstr(dst, nullptr);
    return -1;
  }
  if (dst && uli_setstr(dst, out.c_str()) < 0) return -1;
  uli_setint(res, static_cast<int>(out.size()));
  return 0;
}

const UliFuncDef defs[] = {
    {"sprintf", f_sprintf},
};

}  // namespace

const UliFuncGroup uli_grp_fmt = {defs, sizeof defs / sizeof defs[0]};
