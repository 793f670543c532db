// Table-driven token scanner: see opk_lex.h for the token texts and codes.
#include "opk_lex.h"

#include <cstring>

#include "opk_input.h"

namespace {

int lexdropnul;  // the last token was a constant from which a NUL byte was dropped

// One scan of one token: tok is the caller's buffer of at least t.toklen + 1 bytes, and after each
// add it holds len characters and a terminating zero.
struct Lex {
  const OpkLexTables &t;
  char *tok;
  int len = 0;

  int fail(int status) {
    opk_in.status = status;
    return OPK_LEX_ERROR;
  }
  // Appends a character; -1 (status 129) when the text would exceed t.toklen bytes.
  int add(int c) {
    // With toklen 80 the 80th character still fits and its terminator lands in tok[80]; the 81st
    // fails.
    if (len >= t.toklen) return fail(OPK_ST_TOKLEN);
    tok[len++] = static_cast<char>(c);
    tok[len] = 0;
    return 0;
  }
  int identifier();
  int number();
  int quoted(int quote);
  int blockcomment();
  int other(int c);
  int scan();
};

bool isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isdigitc(int c) { return c >= '0' && c <= '9'; }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

int count(const char *const *list) {
  int n = 0;
  while (list != nullptr && list[n] != nullptr) n++;
  return n;
}

// The character after the identifier is pushed back.
int Lex::identifier() {
  for (;;) {
    int c = opk_readchar();
    if (!isletter(c) && !isdigitc(c)) break;
    if (add(c) < 0) return OPK_LEX_ERROR;
  }
  opk_unreadchar();
  // The position in the table is the token code, so the third keyword yields 8 + 2 = 10;
  // reordering the table changes the codes.
  for (int k = 0; t.keywords != nullptr && t.keywords[k] != nullptr; k++)
    if (std::strcmp(tok, t.keywords[k]) == 0) return OPK_LEX_KEYWORD0 + k;
  return OPK_LEX_IDENT;
}

int Lex::number() {
  bool plain = true, exponent = false;
  for (;;) {
    int c = opk_readchar();
    // Tested before the end-of-number check, which a sign would trigger. The flag lasts for one
    // character: "1e-5" becomes "1E-5", while "1E5-2" stops before the minus.
    if (exponent && (c == '+' || c == '-')) {
      exponent = false;
      if (add(c) < 0) return OPK_LEX_ERROR;
      continue;
    }
    exponent = false;
    if (!isletter(c) && !isdigitc(c) && c != '.') break;
    c = upper(c);
    if (plain && c == 'E') exponent = true;
    // The E itself ends the plain state too, so a second E opens no exponent; in "0x1E+2" the X
    // has already done so and the number is "0X1E".
    if (isletter(c)) plain = false;
    if (add(c) < 0) return OPK_LEX_ERROR;
  }
  opk_unreadchar();
  return OPK_LEX_NUMBER;
}

int Lex::quoted(int quote) {
  for (;;) {
    int c = opk_readchar();
    if (c == -2) return fail(OPK_ST_EOF);
    if (c == quote && opk_quoteends(tok, len)) break;
    if (c == 0) lexdropnul = 1;
    // Dropped line feeds still raise the line number, since opk_readchar counts them. Bytes from
    // 128 up arrive as positive values and are kept.
    if (c < ' ' || c == 127) continue;
    if (add(c) < 0) return OPK_LEX_ERROR;
  }
  return quote == '"' ? OPK_LEX_STRING : OPK_LEX_CHARCONST;
}

int Lex::blockcomment() {
  const char *end = t.blockend;
  int prev = -1;
  for (;;) {
    int c = opk_readchar();
    if (c == -2) return fail(OPK_ST_EOF);
    if (end[1] == 0 ? c == end[0] : (prev == end[0] && c == end[1])) return 0;
    prev = c;
  }
}

// Whether c (and d, for two-character delimiters) starts the comment delimiter start; a
// one-character delimiter pushes d back.
bool starts(const char *start, int c, int d) {
  if (start == nullptr || start[0] == 0 || c != static_cast<unsigned char>(start[0])) return false;
  if (start[1] != 0 && d != static_cast<unsigned char>(start[1])) return false;
  if (start[1] == 0) opk_unreadchar();
  return true;
}

// A comment, an operator or a lone character starting with c: a token code, -1, or -3 after a
// comment.
int Lex::other(int c) {
  int d = opk_readchar();
  if (starts(t.linestart, c, d)) {
    int e;
    while ((e = opk_readchar()) != '\n' && e != -2) {
    }
    // Given back so that scan can return it as a line-end token; the push-back also lowers the
    // line number, so rereading counts it once.
    if (e == '\n') opk_unreadchar();
    return -3;
  }
  if (starts(t.blockstart, c, d)) return blockcomment() < 0 ? OPK_LEX_ERROR : -3;
  int nkeywords = count(t.keywords);
  for (int k = 0; t.ops2 != nullptr && t.ops2[k] != nullptr; k++) {
    if (c == t.ops2[k][0] && d == t.ops2[k][1]) {
      add(c);
      add(d);
      return OPK_LEX_KEYWORD0 + nkeywords + k;
    }
  }
  opk_unreadchar();
  add(c);
  const char *p = c != 0 ? std::strchr(t.ops1, c) : nullptr;
  // With 3 keywords, 2 two-character operators and ops1 "+-", a minus gets 8 + 3 + 2 + 1 = 14.
  return p != nullptr ? OPK_LEX_KEYWORD0 + nkeywords + count(t.ops2) + static_cast<int>(p - t.ops1)
                      : OPK_LEX_CHAR;
}

int Lex::scan() {
  for (;;) {
    len = 0;
    tok[0] = 0;
    int c = opk_readchar();
    // The file is not closed here: the caller must call opk_srcclose to go on in the including
    // file.
    if (c == -2) return opk_in.depth <= 1 ? OPK_LEX_EOF : OPK_LEX_EOFINC;
    // Must precede the blank skipping below, which would swallow the line feed.
    if (c == '\n' && opk_in.dirmode) {
      std::strcpy(tok, "\\n");
      return OPK_LEX_EOLN;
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
    int r = other(c);
    if (r != -3) return r;
  }
}

}  // namespace

int opk_lex(const OpkLexTables &t, char *tok) {
  lexdropnul = 0;
  Lex l{t, tok};
  return l.scan();
}

int opk_lexdropnul() { return lexdropnul; }
