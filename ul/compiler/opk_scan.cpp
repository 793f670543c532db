// Scanner of User Language sources: one token per call, its text in opk_g.tok; number and
// character constant conversion.
//
// Token codes: 0 end of the outermost file, 1 a character in no list, 2 identifier, 3 number,
// 4 character constant, 5 string constant, 6 line end (line-end switch on), 7 end of an included
// file; keywords 8..67, two-character operators 68..85, one-character operators 86..110 (tables
// below, in code order). Texts are at most 80 characters (status 129 beyond).
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "opk_int.h"

namespace {

const char *const keywords[] = {
    "void", "bnf", "include", "define", "undef", "ifdef", "ifndef", "if", "else", "endif",
    "pragma", "ULCALLERNUL", "ULCALLERSTD", "ULCALLERCAP", "ULCALLERLAY", "ULCALLERICD",
    "ULCALLERSIM", "ULCALLERVUX", "ULCALLERDGR", "ULCALLERLYT", "ULCALLERAR", "ULCALLERCAM",
    "ULCALLERIXM", "ULCALLERCP", "ULCALLERCR", "ULCALLERCV", "ULCALLERKEV", "ULCALLERCON",
    "ULCALLEREDT", "ULCALLERNOUNDO", "typedef", "static", "int", "double", "char", "string",
    "index", "struct", "type", "break", "continue", "switch", "case", "default", "for", "while",
    "do", "forall", "of", "where", "return", "EOF", "UNKNOWN", "IDENT", "NUMBER", "SQSTR",
    "DQSTR", "EOLN", "EOFINC", "COMMENT"};
const char *const ops2[] = {"|=", "^=", "&=", "+=", "-=", "*=", "/=", "%=", "||",
                            "&&", "==", "!=", "<=", ">=", "<<", ">>", "++", "--"};
const char ops1[] = ";#{},()=[]:?|^&<>+-*/%!~.";
// Comment delimiters: up to two characters each; an empty first character means none.
const char blockstart[3] = "/*", blockend[3] = "*/", linestart[3] = "//";

static_assert(sizeof keywords / sizeof *keywords == OPK_TK_OP2_0 - OPK_TK_KEYWORD0);
static_assert(sizeof ops2 / sizeof *ops2 == OPK_TK_OP1_0 - OPK_TK_OP2_0);
static_assert(sizeof ops1 - 1 == 111 - OPK_TK_OP1_0);

int len;  // length of the token text

int fail(int status) {
  opk_in.status = status;
  return -1;
}

// Appends a character to the token text; -1 (status 129) when it would exceed 80 characters.
int add(int c) {
  if (len >= OPK_TOKLEN) return fail(OPK_ST_TOKLEN);
  opk_g.tok[len++] = (char)c;
  opk_g.tok[len] = 0;
  return 0;
}

bool isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isdigitc(int c) { return c >= '0' && c <= '9'; }

int identifier() {
  for (;;) {
    int c = opk_readchar();
    if (!isletter(c) && !isdigitc(c)) break;
    if (add(c) < 0) return -1;
  }
  opk_unreadchar();
  for (int k = 0; k < OPK_TK_OP2_0 - OPK_TK_KEYWORD0; k++) {
    if (strcmp(opk_g.tok, keywords[k]) == 0) return OPK_TK_KEYWORD0 + k;
  }
  return OPK_TK_IDENT;
}

// Number: letters, digits and "." in upper case; while only digits and points were seen an "E"
// opens an exponent, directly after which one sign is taken.
int number() {
  bool plain = true, exponent = false;
  for (;;) {
    int c = opk_readchar();
    if (exponent && (c == '+' || c == '-')) {
      exponent = false;
      if (add(c) < 0) return -1;
      continue;
    }
    exponent = false;
    if (!isletter(c) && !isdigitc(c) && c != '.') break;
    c = toupper(c);
    if (plain && c == 'E') exponent = true;
    if (isletter(c)) plain = false;
    if (add(c) < 0) return -1;
  }
  opk_unreadchar();
  return OPK_TK_NUMBER;
}

// Quoted constant up to the closing quote that no odd run of backslashes precedes; control
// characters inside are dropped.
int quoted(int quote) {
  for (;;) {
    int c = opk_readchar();
    if (c == -2) return fail(OPK_ST_EOF);
    if (c == quote && opk_quoteends(opk_g.tok, len)) break;
    if (c < ' ' || c == 127) continue;
    if (add(c) < 0) return -1;
  }
  return quote == '"' ? OPK_TK_STRING : OPK_TK_CHAR;
}

// Skips a line comment up to (not including) the line feed.
void linecomment() {
  int c;
  while ((c = opk_readchar()) != '\n' && c != -2) {
  }
  if (c == '\n') opk_unreadchar();
}

// Skips a block comment; -1 (status 131) at the end of the file.
int blockcomment() {
  int prev = -1;
  for (;;) {
    int c = opk_readchar();
    if (c == -2) return fail(OPK_ST_EOF);
    if (blockend[1] == 0 ? c == blockend[0] : (prev == blockend[0] && c == blockend[1])) return 0;
    prev = c;
  }
}

// Operator or comment starting with c. Returns a token code, -1, or -3 after a comment.
int operatortoken(int c) {
  int d = opk_readchar();
  if (linestart[0] && c == linestart[0] && (linestart[1] == 0 || d == linestart[1])) {
    if (linestart[1] == 0) opk_unreadchar();
    linecomment();
    return -3;
  }
  if (blockstart[0] && c == blockstart[0] && (blockstart[1] == 0 || d == blockstart[1])) {
    if (blockstart[1] == 0) opk_unreadchar();
    return blockcomment() < 0 ? -1 : -3;
  }
  for (int k = 0; k < OPK_TK_OP1_0 - OPK_TK_OP2_0; k++) {
    if (c == ops2[k][0] && d == ops2[k][1]) {
      add(c);
      add(d);
      return OPK_TK_OP2_0 + k;
    }
  }
  opk_unreadchar();
  add(c);
  const char *p = c ? strchr(ops1, c) : nullptr;
  return p ? OPK_TK_OP1_0 + (int)(p - ops1) : OPK_TK_BAD;
}

}  // namespace

const char *opk_keyword(int k) { return keywords[k]; }

int opk_scan() {
  for (;;) {
    len = 0;
    opk_g.tok[0] = 0;
    int c = opk_readchar();
    if (c == -2) return opk_in.depth <= 1 ? OPK_TK_EOF : OPK_TK_EOFINC;
    if (c == '\n' && opk_in.dirmode) {
      strcpy(opk_g.tok, "\\n");
      return OPK_TK_EOLN;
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
    int t = operatortoken(c);
    if (t != -3) return t;
  }
}

int opk_number(const char *text, int *type, int *ival, double *dval) {
  if (strlen(text) > OPK_NAMELEN) return -1;
  std::string s;
  for (const char *p = text; *p; p++) {
    if (*p != ' ') s += (char)tolower((unsigned char)*p);
  }
  *type = OPK_T_INT;
  *ival = 0;
  *dval = 0;
  if (s.size() >= 2 && s[0] == '0' && s.find_first_not_of("01234567", 1) == std::string::npos) {
    unsigned v = 0;
    for (size_t k = 1; k < s.size(); k++) v = v * 8 + (unsigned)(s[k] - '0');
    *ival = (int)v;
    *dval = *ival;
    return 0;
  }
  if (s.size() >= 3 && s[0] == '0' && s[1] == 'x' &&
      s.find_first_not_of("0123456789abcdef", 2) == std::string::npos) {
    unsigned v = 0;
    for (size_t k = 2; k < s.size(); k++) v = v * 16 + (unsigned)(isdigitc(s[k]) ? s[k] - '0' : s[k] - 'a' + 10);
    *ival = (int)v;
    *dval = *ival;
    return 0;
  }
  int points = 0, exps = 0, digits = 0;
  for (size_t k = 0; k < s.size(); k++) {
    char c = s[k];
    if (isdigitc(c)) {
      if (!exps) digits++;
    } else if (c == '.' && !exps && points == 0) {
      points++;
    } else if (c == 'e' && exps == 0) {
      exps++;
    } else if ((c == '+' || c == '-') && k > 0 && s[k - 1] == 'e') {
    } else {
      return -2;
    }
  }
  if (digits == 0) return -2;
  if (points || exps) {
    *type = OPK_T_DOUBLE;
    *dval = strtod(s.c_str(), nullptr);
    *ival = 0;
  } else {
    *ival = (int)strtol(s.c_str(), nullptr, 10);
    *dval = *ival;
  }
  return 0;
}

int opk_charconst(const char *text, int *c) {
  size_t n = strlen(text);
  if (n == 0) {
    *c = 0;
    return 0;
  }
  if (n == 1) {
    *c = (unsigned char)text[0];
    return 0;
  }
  if (text[0] != '\\') return -1;
  if (n == 2) {
    const char *from = "'\\bfnrt", *to = "'\\\b\f\n\r\t";
    const char *p = strchr(from, text[1]);
    if (p && *p) {
      *c = (unsigned char)to[p - from];
      return 0;
    }
  }
  if (n <= 4) {
    int v = 0;
    for (size_t k = 1; k < n; k++) {
      if (text[k] < '0' || text[k] > '7') return -1;
      v = v * 8 + (text[k] - '0');
    }
    *c = v % 256;
    return 0;
  }
  return -1;
}
