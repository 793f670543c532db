// Scanner of User Language sources: one token per call, its text in opk_g.tok; number and
// character constant conversion.
//
// Token codes: 0 end of the outermost file, 1 a character in no list, 2 identifier, 3 number,
// 4 character constant, 5 string constant, 6 line end (line-end switch on), 7 end of an included
// file; keywords 8..67, two-character operators 68..85, one-character operators 86..110 (tables
// below, in code order). Texts are at most 80 characters (status 129 beyond). The scanning
// itself is opk_lex's, over these tables.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "opk_int.h"
#include "opk_lex.h"

namespace {

// Position decides the token code: entry k has code 8 + k, so "bnf" is 9. Inserting or moving an
// entry renumbers those behind it. The closing nullptr has no code.
const char *const keywords[] = {
    "void",        "bnf",         "include",     "define",      "undef",       "ifdef",
    "ifndef",      "if",          "else",        "endif",       "pragma",      "ULCALLERNUL",
    "ULCALLERSTD", "ULCALLERCAP", "ULCALLERLAY", "ULCALLERICD", "ULCALLERSIM", "ULCALLERVUX",
    "ULCALLERDGR", "ULCALLERLYT", "ULCALLERAR",  "ULCALLERCAM", "ULCALLERIXM", "ULCALLERCP",
    "ULCALLERCR",  "ULCALLERCV",  "ULCALLERKEV", "ULCALLERCON", "ULCALLEREDT", "ULCALLERNOUNDO",
    "typedef",     "static",      "int",         "double",      "char",        "string",
    "index",       "struct",      "type",        "break",       "continue",    "switch",
    "case",        "default",     "for",         "while",       "do",          "forall",
    "of",          "where",       "return",      "EOF",         "UNKNOWN",     "IDENT",
    "NUMBER",      "SQSTR",       "DQSTR",       "EOLN",        "EOFINC",      "COMMENT",
    nullptr};
const char *const ops2[] = {"|=", "^=", "&=", "+=", "-=", "*=", "/=", "%=", "||",   "&&",
                            "==", "!=", "<=", ">=", "<<", ">>", "++", "--", nullptr};
const char ops1[] = ";#{},()=[]:?|^&<>+-*/%!~.";

// The - 1 leaves out the closing nullptr, or the string's terminating zero for the last table.
// These checks catch an added or missing entry, but not two swapped ones.
static_assert(sizeof keywords / sizeof *keywords - 1 == OPK_TK_OP2_0 - OPK_TK_KEYWORD0);
static_assert(sizeof ops2 / sizeof *ops2 - 1 == OPK_TK_OP1_0 - OPK_TK_OP2_0);
static_assert(sizeof ops1 - 1 == 111 - OPK_TK_OP1_0);
static_assert(+OPK_TK_KEYWORD0 == +OPK_LEX_KEYWORD0 && +OPK_TK_BAD == +OPK_LEX_CHAR &&
              +OPK_TK_CHAR == +OPK_LEX_CHARCONST && +OPK_TK_EOFINC == +OPK_LEX_EOFINC);

const OpkLexTables tables = {keywords, ops2, ops1, "/*", "*/", "//", OPK_TOKLEN};

bool isdigitc(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// k is the position in the table, not the token code, and is not range-checked.
const char *opk_keyword(int k) { return keywords[k]; }

int opk_scan() { return opk_lex(tables, opk_g.tok); }

// Returns 0, -1 for a text that is too long (outputs untouched) or -2 for a malformed one (outputs
// zeroed, type int). Blanks count towards the length but are then dropped, so "1 000" reads as
// 1000.
int opk_number(const char *text, int *type, int *ival, double *dval) {
  if (strlen(text) > OPK_NAMELEN) return -1;
  std::string s;
  for (const char *p = text; *p; p++) {
    if (*p != ' ') s += (char)tolower((unsigned char)*p);
  }
  *type = OPK_T_INT;
  *ival = 0;
  *dval = 0;
  // Octal needs a second digit and no 8 or 9: "017" gives 15, while "0" and "08" fall through to
  // the decimal reading.
  if (s.size() >= 2 && s[0] == '0' && s.find_first_not_of("01234567", 1) == std::string::npos) {
    // Unsigned arithmetic lets 32-bit patterns through: 037777777777 becomes -1.
    unsigned v = 0;
    for (size_t k = 1; k < s.size(); k++) v = v * 8 + (unsigned)(s[k] - '0');
    *ival = (int)v;
    *dval = *ival;
    return 0;
  }
  // A bare "0x" is too short for this branch and fails below at the x.
  if (s.size() >= 3 && s[0] == '0' && s[1] == 'x' &&
      s.find_first_not_of("0123456789abcdef", 2) == std::string::npos) {
    unsigned v = 0;
    for (size_t k = 2; k < s.size(); k++)
      v = v * 16 + (unsigned)(isdigitc(s[k]) ? s[k] - '0' : s[k] - 'a' + 10);
    *ival = (int)v;
    *dval = *ival;
    return 0;
  }
  int points = 0, exps = 0, digits = 0;
  for (size_t k = 0; k < s.size(); k++) {
    char c = s[k];
    if (isdigitc(c)) {
      // Exponent digits don't count, so ".e5" is rejected while "5." passes.
      if (!exps) digits++;
    } else if (c == '.' && !exps && points == 0) {
      points++;
    } else if (c == 'e' && exps == 0) {
      // A sign is accepted only directly after the e; "-5" therefore returns -2.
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

// Leaves *c unchanged when it returns -1.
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
    // The two strings run in parallel: 'n' at position 4 picks the line feed. An unlisted
    // character falls through to the octal reading.
    const char *from = "'\\bfnrt", *to = "'\\\b\f\n\r\t";
    const char *p = strchr(from, text[1]);
    if (p && *p) {
      *c = (unsigned char)to[p - from];
      return 0;
    }
  }
  // One to three octal digits: "\101" gives 65, and "\777" gives 511 % 256 = 255.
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
