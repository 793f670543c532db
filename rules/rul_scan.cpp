// Scanner of the rule language.
//
// Tokens: identifiers (letter or "_", then letters, digits, "_"; the lower-case keywords are
// matched exactly), numbers (a digit, then letters, digits, "." and a sign right after "e"/"E"),
// strings in single or double quotes (a quote preceded by an odd number of backslashes does not
// end them; control characters inside are dropped), the two-character operators and the
// one-character operators; anything else is RUL_TK_BAD. Blanks, control characters and
// comments "/* ... */" (not nested) separate tokens. A token text of more than RUL_TOKMAX bytes
// and the end of input inside a string or comment stop the scan.
#include <cstring>

#include "rul_comp.h"

static const char *const rul_keywords[] = {
    "rule", "subject", "int", "double", "string", "const", "for",   "or",    "and",  "min",
    "max",  "true",    "not", "cut",    "mmp",    "abs",   "iattr", "dattr", "sattr"};
static const char *const rul_ops2[] = {":=", ">=", "==", "<=", "!="};
static const char rul_ops1[] = "{};,=()?|&><+-*/%~!";

int rul_quoteends(int len, int quote, const char *text, int ch) {
  if (ch != quote) return 0;
  int n = 0;
  while (n < len && text[len - 1 - n] == '\\') n++;
  return n % 2 == 0;
}

// Next input character or -1 at the end; counts lines.
static int getch() {
  if (rul_c.pos >= rul_c.src.size()) return -1;
  int c = static_cast<unsigned char>(rul_c.src[rul_c.pos++]);
  if (c == '\n') rul_c.line++;
  return c;
}

static int peekch(size_t ahead = 0) {
  size_t p = rul_c.pos + ahead;
  return p < rul_c.src.size() ? static_cast<unsigned char>(rul_c.src[p]) : -1;
}

static bool isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool isdigitc(int c) { return c >= '0' && c <= '9'; }

static void tokentoolong() {
  rul_cerror("MSGRPERRITLEN");
  throw RulStop();
}

static void addchar(std::string &t, int c) {
  if (t.size() >= RUL_TOKMAX) tokentoolong();
  t.push_back(static_cast<char>(c));
}

// Skips blanks, control characters and comments.
static void skipspace() {
  for (;;) {
    int c = peekch();
    if (c >= 0 && (c <= ' ' || c == 0x7f)) {
      getch();
    } else if (c == '/' && peekch(1) == '*') {
      getch();
      getch();
      for (;;) {
        int d = getch();
        if (d < 0) {
          rul_cerror("MSGRPERROTHER");
          throw RulStop();
        }
        if (d == '*' && peekch() == '/') {
          getch();
          break;
        }
      }
    } else {
      return;
    }
  }
}

static void scanword(RulToken &t) {
  while (isletter(peekch()) || isdigitc(peekch()) || peekch() == '_') addchar(t.text, getch());
  t.code = RUL_TK_IDENT;
  for (size_t k = 0; k < sizeof rul_keywords / sizeof rul_keywords[0]; k++)
    if (t.text == rul_keywords[k]) t.code = RUL_TK_RULE + static_cast<int>(k);
}

static void scannumber(RulToken &t) {
  for (;;) {
    int c = peekch();
    if (isletter(c) || isdigitc(c) || c == '.') {
      addchar(t.text, getch());
    } else if ((c == '+' || c == '-') && !t.text.empty() &&
               (t.text.back() == 'e' || t.text.back() == 'E')) {
      addchar(t.text, getch());
    } else {
      break;
    }
  }
  t.code = RUL_TK_NUMBER;
}

static void scanstring(RulToken &t, int quote) {
  getch();
  for (;;) {
    int c = getch();
    if (c < 0) {
      rul_cerror("MSGRPERROTHER");
      throw RulStop();
    }
    if (rul_quoteends(static_cast<int>(t.text.size()), quote, t.text.c_str(), c)) break;
    if (c < ' ' || c == 0x7f) continue;
    addchar(t.text, c);
  }
  t.code = quote == '\'' ? RUL_TK_SQSTR : RUL_TK_DQSTR;
}

static void scanoperator(RulToken &t) {
  int c = getch();
  int d = peekch();
  for (size_t k = 0; k < sizeof rul_ops2 / sizeof rul_ops2[0]; k++) {
    if (c == rul_ops2[k][0] && d == rul_ops2[k][1]) {
      getch();
      t.text = rul_ops2[k];
      t.code = RUL_TK_ASSIGN + static_cast<int>(k);
      return;
    }
  }
  t.text = std::string(1, static_cast<char>(c));
  const char *p = c > 0 ? std::strchr(rul_ops1, c) : nullptr;
  t.code = p ? RUL_TK_LBRACE + static_cast<int>(p - rul_ops1) : RUL_TK_BAD;
}

void rul_scan(void) {
  RulToken t;
  skipspace();
  int c = peekch();
  if (c < 0) {
    t.code = RUL_TK_EOF;
  } else if (isletter(c) || c == '_') {
    scanword(t);
  } else if (isdigitc(c)) {
    scannumber(t);
  } else if (c == '\'' || c == '"') {
    scanstring(t, c);
  } else {
    scanoperator(t);
  }
  t.end = static_cast<long>(rul_c.pos);
  rul_c.tok = std::move(t);
}
