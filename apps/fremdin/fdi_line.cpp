// fremdin: line reading, line kinds and the fields of a data line.
#include "fdi_line.h"

#include <cctype>
#include <climits>
#include <cstring>

FdiLine fdi_line;

namespace {

// Keywords in the order of FdiKind from FDI_KW_REM.
const char *const kKeywords[] = {"REM", "EOD", "IFL", "PCB", "CPI", "ASS", "BOA", "LIB", "IDX",
                                 "COM", "REF", "REP", "CON", "ROU", "TEX", "COP", "COD", "DSU"};
static_assert(sizeof kKeywords / sizeof *kKeywords == FDI_KW_COUNT - FDI_KW_REM);

bool iscontrol(int c) { return c < 0x20 || c == 0x7F; }

// The keyword of a line that begins with "." and three letters, else FDI_DATA.
int keywordof(const std::string &text) {
  if (text.size() < 4 || text[0] != '.') return FDI_DATA;
  char word[4];
  for (int i = 0; i < 3; i++) {
    unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(i) + 1]);
    if (!std::isalpha(c)) return FDI_DATA;
    word[i] = static_cast<char>(std::toupper(c));
  }
  word[3] = 0;
  for (int k = 0; k < FDI_KW_COUNT - FDI_KW_REM; k++)
    if (std::strcmp(word, kKeywords[k]) == 0) return FDI_KW_REM + k;
  return FDI_DATA;
}

// A ".COD n" line: n right after the keyword, 0..7.
int checkcod() {
  fdi_line.pos = 4;
  long v = fdi_unsigned();
  if (v == FDI_NOVALUE) return fdi_fail(FDI_ST_SYNTAX);
  if (v > 7) return fdi_stop(FDI_BADCOD);
  fdi_model.cod = static_cast<int>(v);
  return 0;
}

}  // namespace

int fdi_fail(int status) {
  fdi_model.status = status;
  return -1;
}

int fdi_stop(int msg) {
  ctl_lineerror(fdi_text(msg));
  return fdi_fail(FDI_ST_STOP);
}

int fdi_readline() {
  std::string &t = fdi_line.text;
  t.clear();
  for (;;) {
    int c = std::getc(fdi_model.in);
    if (c == EOF) return 0;  // a line without its line end is not read
    if (c == '\n') break;
    if (iscontrol(c) || (c == ' ' && t.empty())) continue;
    if (t.size() >= FDI_LINELEN) {
      ctl_state.line++;
      return fdi_fail(FDI_ST_TOOLONG);
    }
    t += static_cast<char>(c);
  }
  ctl_state.line++;
  return 1;
}

int fdi_nextline() {
  if (fdi_line.again) {
    fdi_line.again = false;
    return fdi_line.kind;
  }
  for (;;) {
    int r = fdi_readline();
    if (r <= 0) return -1;
    if (fdi_line.text.empty()) continue;
    int kind = keywordof(fdi_line.text);
    if (kind == FDI_KW_REM || kind == FDI_KW_DSU) continue;
    if (kind == FDI_KW_COD) {
      if (checkcod() != 0) return -1;
      continue;
    }
    fdi_line.kind = kind;
    fdi_line.pos = 0;
    return kind;
  }
}

void fdi_unread() { fdi_line.again = true; }

std::string fdi_word() {
  const std::string &t = fdi_line.text;
  size_t &p = fdi_line.pos;
  while (p < t.size() && t[p] == ' ') p++;
  size_t start = p;
  while (p < t.size() && t[p] != ' ') p++;
  return t.substr(start, p - start);
}

namespace {

// Digits of w from start as a value; FDI_NOVALUE when empty, not digits or above INT_MAX.
long digits(const std::string &w, size_t start) {
  if (start >= w.size()) return FDI_NOVALUE;
  long v = 0;
  for (size_t i = start; i < w.size(); i++) {
    if (!std::isdigit(static_cast<unsigned char>(w[i]))) return FDI_NOVALUE;
    v = v * 10 + (w[i] - '0');
    if (v > INT_MAX) return FDI_NOVALUE;
  }
  return v;
}

}  // namespace

long fdi_tonumber(const std::string &w) { return digits(w, 0); }

long fdi_unsigned() { return digits(fdi_word(), 0); }

long fdi_signed() {
  std::string w = fdi_word();
  if (!w.empty() && w[0] == '-') {
    long v = digits(w, 1);
    return v == FDI_NOVALUE ? v : -v;
  }
  return digits(w, 0);
}

long fdi_lnumber() {
  const std::string &t = fdi_line.text;
  size_t &p = fdi_line.pos;
  while (p < t.size() && t[p] == ' ') p++;
  if (p >= t.size() || std::toupper(static_cast<unsigned char>(t[p])) != 'L') return FDI_NOVALUE;
  p++;
  return fdi_unsigned();
}
