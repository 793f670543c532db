// Description scanner of the console tools: one token per call from the current input file,
// driven by the tool's keyword, operator and comment tables.
#include <cstring>

#include "ctl_desc.h"
#include "opk_input.h"

CtlScanState ctl_scanstate;

namespace {

int fail(int status) {
  opk_in.status = status;
  return CTL_TK_ERROR;
}

// Appends a character to the token text; -1 (status 129) when it would exceed 80 bytes.
int add(int c) {
  CtlScanState &s = ctl_scanstate;
  if (s.len >= CTL_TOKLEN) return fail(OPK_ST_TOKLEN);
  s.tok[s.len++] = static_cast<char>(c);
  s.tok[s.len] = 0;
  return 0;
}

bool isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isdigitc(int c) { return c >= '0' && c <= '9'; }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Identifier or keyword (exact comparison); the character after it is pushed back.
int identifier() {
  for (;;) {
    int c = opk_readchar();
    if (!isletter(c) && !isdigitc(c)) break;
    if (add(c) < 0) return CTL_TK_ERROR;
  }
  opk_unreadchar();
  const CtlScanState &s = ctl_scanstate;
  for (int k = 0; k < s.nkeywords; k++)
    if (std::strcmp(s.tok, s.cfg->keywords[k]) == 0) return CTL_TK_KEYWORD0 + k;
  return CTL_TK_IDENT;
}

// Number: letters, digits and "." in upper case. While only digits and points were seen an "E"
// opens an exponent, directly after which one sign is taken; any other letter closes the chance.
int number() {
  bool plain = true, exponent = false;
  for (;;) {
    int c = opk_readchar();
    if (exponent && (c == '+' || c == '-')) {
      exponent = false;
      if (add(c) < 0) return CTL_TK_ERROR;
      continue;
    }
    exponent = false;
    if (!isletter(c) && !isdigitc(c) && c != '.') break;
    c = upper(c);
    if (plain && c == 'E') exponent = true;
    if (isletter(c)) plain = false;
    if (add(c) < 0) return CTL_TK_ERROR;
  }
  opk_unreadchar();
  return CTL_TK_NUMBER;
}

// Quoted constant up to the quote of its kind that no odd run of backslashes precedes;
// backslashes stay, control characters are dropped.
int quoted(int quote) {
  CtlScanState &s = ctl_scanstate;
  for (;;) {
    int c = opk_readchar();
    if (c == -2) return fail(OPK_ST_EOF);
    if (c == quote && opk_quoteends(s.tok, s.len)) break;
    if (c < ' ' || c == 127) continue;
    if (add(c) < 0) return CTL_TK_ERROR;
  }
  return quote == '"' ? CTL_TK_STRING : CTL_TK_CHARCONST;
}

// Skips a comment after its start delimiter; -1 (status 131) at the end of the file.
int comment() {
  const char *end = ctl_scanstate.cfg->comend;
  int prev = -1;
  for (;;) {
    int c = opk_readchar();
    if (c == -2) return fail(OPK_ST_EOF);
    if (end[1] == 0 ? c == end[0] : (prev == end[0] && c == end[1])) return 0;
    prev = c;
  }
}

// A comment, an operator or a lone character starting with c. A token code, -1, or -3 after a
// comment.
int other(int c) {
  const CtlScanState &s = ctl_scanstate;
  const char *start = s.cfg->comstart;
  int d = opk_readchar();
  if (c == start[0] && (start[1] == 0 || d == start[1])) {
    if (start[1] == 0) opk_unreadchar();
    return comment() < 0 ? CTL_TK_ERROR : -3;
  }
  for (int k = 0; k < s.nops2; k++) {
    if (c == s.cfg->ops2[k][0] && d == s.cfg->ops2[k][1]) {
      add(c);
      add(d);
      return CTL_TK_KEYWORD0 + s.nkeywords + k;
    }
  }
  opk_unreadchar();
  add(c);
  const char *p = c != 0 ? std::strchr(s.cfg->ops1, c) : nullptr;
  return p != nullptr ? CTL_TK_KEYWORD0 + s.nkeywords + s.nops2 + static_cast<int>(p - s.cfg->ops1)
                      : CTL_TK_CHAR;
}

int count(const char *const *list) {
  int n = 0;
  while (list != nullptr && list[n] != nullptr) n++;
  return n;
}

}  // namespace

void ctl_setscanner(const CtlScanConfig *cfg) {
  CtlScanState &s = ctl_scanstate;
  s.cfg = cfg;
  s.nkeywords = count(cfg->keywords);
  s.nops2 = count(cfg->ops2);
  s.nops1 = static_cast<int>(std::strlen(cfg->ops1));
}

namespace {

int scanone() {
  CtlScanState &s = ctl_scanstate;
  for (;;) {
    s.len = 0;
    s.tok[0] = 0;
    int c = opk_readchar();
    if (c == -2) return opk_in.depth <= 1 ? CTL_TK_EOF : CTL_TK_EOFINC;
    if (c == '\n' && opk_in.dirmode) {
      std::strcpy(s.tok, "\\n");
      return CTL_TK_EOLN;
    }
    if (c <= ' ' || c == 127) continue;
    if (isletter(c)) {
      add(c);
      return identifier();
    }
    if (isdigitc(c)) {
      add(c);
      return number();
    }
    if (c == '\'' || c == '"') return quoted(c);
    int t = other(c);
    if (t != -3) return t;
  }
}

}  // namespace

int ctl_scan() {
  int t = scanone();
  if (t == CTL_TK_ERROR) ctl_scanstate.tok[0] = 0;
  return t;
}
