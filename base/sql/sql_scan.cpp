// SQL engine: scanner and the literal quoting helper.
//
// Tokens, after skipped white space, control characters and /* comments */ (an unterminated
// comment runs to the end of the text):
//   identifier  a letter or "_", then letters, digits and "_"; spelled exactly like a keyword
//               it is that keyword
//   number      a digit, then letters, digits and "." (letters turned to upper case); a sign
//               right after the "E" of a decimal mantissa belongs to the number ("1.5e-3")
//   text        in single or double quotes, up to the next quote of that kind that is neither
//               preceded by a backslash (both are kept) nor doubled (a doubled quote is one
//               quote character); control characters inside are dropped; the end of the
//               statement ends the text
//   operators   "<>" ">=" "<=" and ( ) ; , = > < + - * / % .
// The kept text of a token may hold 200 bytes; a longer token stops the statement.
#include <cassert>
#include <cstring>

#include "sql_int.h"

const char *const sqe_keywords[34] = {
    "create", "table",  "drop",   "index",       "cache",  "write", "on",     "read", "off",
    "insert", "into",   "values", "quickinsert", "delete", "from",  "select", "help", "integer",
    "float",  "string", "date",   "boolean",     "where",  "OR",    "AND",    "NOT",  "LIKE",
    "NEXTTO", "PREVTO", "UPPER",  "LOWER",       "NULL",   "TRUE",  "FALSE"};
const char sqe_onechar[14] = "();,=><+-*/%.";

static bool isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
static bool isdigit_(int c) { return c >= '0' && c <= '9'; }
static bool isblank_(int c) { return c <= ' ' || c == 0x7F; }

static int peekc(const SqlStmt *st, size_t ahead = 0) {
  return st->pos + ahead < st->len ? static_cast<uint8_t>(st->src[st->pos + ahead]) : 0;
}

// skipspace: white space, control characters and comments.
static void skipspace(SqlStmt *st) {
  for (;;) {
    int c = peekc(st);
    if (c && isblank_(c)) {
      ++st->pos;
    } else if (c == '/' && peekc(st, 1) == '*') {
      const char *end = nullptr;
      for (size_t i = st->pos + 2; i + 1 < st->len; ++i)
        if (st->src[i] == '*' && st->src[i + 1] == '/') {
          end = st->src + i;
          break;
        }
      st->pos = end ? static_cast<size_t>(end - st->src) + 2 : st->len;
    } else {
      return;
    }
  }
}

static int word(SqlStmt *st) {
  size_t start = st->pos;
  while (isletter(peekc(st)) || isdigit_(peekc(st))) ++st->pos;
  st->tok.assign(st->src + start, st->pos - start);
  const char *w = st->tok.c_str();  // not empty: a word starts with a letter
  // Keywords by their first byte: the keyword numbers + 1 of each first byte, 0-ended (at most
  // four keywords share one).
  struct ByFirst {
    unsigned char k[128][6] = {};
    ByFirst() {
      for (int i = 0; i < 34; ++i) {
        unsigned char *at = k[static_cast<unsigned char>(sqe_keywords[i][0])];
        while (*at) ++at;
        *at = static_cast<unsigned char>(i + 1);
      }
    }
  };
  static const ByFirst byfirst;
  for (const unsigned char *at = byfirst.k[static_cast<unsigned char>(w[0]) & 127]; *at; ++at)
    if (std::strcmp(sqe_keywords[*at - 1], w) == 0) return SQL_TKEYWORD + *at - 1;
  return SQL_TIDENT;
}

// number: digits, letters and "."; a sign after the "E" of a mantissa of digits and at most
// one "." continues the number when a digit follows.
static int number(SqlStmt *st) {
  bool mantissa = true;  // the text so far is digits with at most one "."
  int dots = 0;
  for (;;) {
    int c = peekc(st);
    if (!isdigit_(c) && !isletter(c) && c != '.') return SQL_TNUMBER;
    if (c == '.' && ++dots > 1) mantissa = false;
    if (isletter(c)) {
      int sign = peekc(st, 1);
      if ((c == 'e' || c == 'E') && mantissa && (sign == '+' || sign == '-') &&
          isdigit_(peekc(st, 2))) {
        st->tok += 'E';
        st->tok += static_cast<char>(sign);
        st->pos += 2;
        mantissa = false;
        continue;
      }
      mantissa = false;
    }
    st->tok += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    ++st->pos;
  }
}

static int text(SqlStmt *st) {
  int q = st->src[st->pos++];
  int prev = q;  // raw character before the current one inside the literal
  for (;;) {
    int c = peekc(st);
    if (!c) break;  // the end of the statement ends the text
    ++st->pos;
    if (c == q && prev != '\\') {
      if (peekc(st) != q) break;
      ++st->pos;  // doubled quote
    }
    prev = c;
    if (c < ' ' || c == 0x7F) continue;
    st->tok += static_cast<char>(c);
  }
  return q == '\'' ? SQL_TSQUOTE : SQL_TDQUOTE;
}

int sqe_scan(SqlStmt *st) {
  st->tok.clear();
  skipspace(st);
  int c = peekc(st);
  int kind;
  if (!c) {
    kind = SQL_TEND;
  } else if (isletter(c)) {
    kind = word(st);
  } else if (isdigit_(c)) {
    kind = number(st);
  } else if (c == '\'' || c == '"') {
    kind = text(st);
  } else {
    static const char *const two[3] = {"<>", ">=", "<="};
    for (int k = 0; k < 3; ++k)
      if (c == two[k][0] && peekc(st, 1) == two[k][1]) {
        st->tok.assign(two[k], 2);
        st->pos += 2;
        return SQL_TTWOCHAR + k;
      }
    ++st->pos;
    st->tok.assign(1, static_cast<char>(c));
    const char *at = std::strchr(sqe_onechar, c);
    return at ? SQL_TONECHAR + static_cast<int>(at - sqe_onechar) : SQL_TBAD;
  }
  return st->tok.size() > SQL_TOKENMAX ? SQL_TLONG : kind;
}

int sqe_stmtkey(const char *text, size_t len, std::string *key, std::vector<std::string> *lits,
                size_t *nlits) {
  assert(text[len] == '\0');
  // Byte classes: 1 letter or "_", 2 digit, 3 quote, 4 white space, control or operator, 5 "/",
  // 0 no token.
  struct Classes {
    unsigned char c[256] = {};
    Classes() {
      for (int b = 0; b < 256; ++b)
        c[b] = isletter(b)                                         ? 1
               : isdigit_(b)                                       ? 2
               : b == '\'' || b == '"'                             ? 3
               : b == '/'                                          ? 5
               : isblank_(b) || (b && std::strchr(sqe_onechar, b)) ? 4
                                                                   : 0;
    }
  };
  static const Classes cls;
  static SqlStmt sc;  // the scanner's state, for the literals (one statement at a time)
  key->clear();
  *nlits = 0;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text), *end = p + len;
  while (p < end && isblank_(*p)) ++p;
  const unsigned char *first = p;
  while (cls.c[*p] == 1 || cls.c[*p] == 2) ++p;
  size_t nfirst = static_cast<size_t>(p - first);
  auto is = [&](const char *w) {
    return nfirst == std::strlen(w) && std::memcmp(first, w, nfirst) == 0;
  };
  if (!is("select") && !is("insert") && !is("quickinsert")) return -1;
  // The bytes between the literals go into the key as they stand (white space too: texts that
  // differ in it have keys of their own). A literal becomes a byte that stands for no token
  // outside one (0x80 a number, 0x81 a text), so two texts of one key scan to the same tokens
  // but for the literals' texts.
  const unsigned char *run = first;  // start of the bytes not yet in the key
  while (p < end) {
    switch (cls.c[*p]) {
      case 1: {
        const unsigned char *start = p;
        while (cls.c[*p] == 1 || cls.c[*p] == 2) ++p;
        if (static_cast<size_t>(p - start) > SQL_TOKENMAX) return -1;
        break;
      }
      case 2:
      case 3: {
        key->append(reinterpret_cast<const char *>(run), static_cast<size_t>(p - run));
        // The literal token's text is from .. to - 1; the next byte is after.
        const unsigned char *from = p, *to = nullptr, *after = nullptr;
        if (cls.c[*p] == 2) {
          // Digits, with at most one "." and digits after it, that no letter, digit or "."
          // follows are the whole number token.
          const unsigned char *e = p;
          while (isdigit_(*e)) ++e;
          if (*e == '.')
            for (++e; isdigit_(*e);) ++e;
          if (cls.c[*e] != 1 && *e != '.') to = after = e;
        } else {
          // A text without "\\", control characters or a doubled quote is the bytes between
          // its quotes.
          const unsigned char q = *p, *e = p + 1;
          while (e < end && *e != q && *e != '\\' && *e >= ' ' && *e != 0x7F) ++e;
          if (e < end && *e == q && e[1] != q) from = p + 1, to = e, after = e + 1;
        }
        if (to) {
          if (static_cast<size_t>(to - from) > SQL_TOKENMAX) return -1;
          key->push_back(cls.c[*p] == 2 ? '\x80' : '\x81');
          if (*nlits == lits->size()) lits->emplace_back();
          (*lits)[(*nlits)++].assign(reinterpret_cast<const char *>(from),
                                     static_cast<size_t>(to - from));
          p = run = after;
          break;
        }
        sc.src = text;
        sc.len = len;
        sc.pos = static_cast<size_t>(p - reinterpret_cast<const unsigned char *>(text));
        int kind = sqe_scan(&sc);
        if (kind == SQL_TLONG) return -1;
        key->push_back(kind == SQL_TNUMBER ? '\x80' : '\x81');
        if (*nlits == lits->size()) lits->emplace_back();
        (*lits)[(*nlits)++].assign(sc.tok);
        p = run = reinterpret_cast<const unsigned char *>(text) + sc.pos;
        break;
      }
      case 4: ++p; break;
      case 5:
        if (p[1] == '*') return -1;  // a comment: rare in a statement a program repeats
        ++p;
        break;
      default: return -1;  // no token: the parser reports it
    }
  }
  key->append(reinterpret_cast<const char *>(run), static_cast<size_t>(p - run));
  return 0;
}

int sqe_quote(char *out, int size, const char *value) {
  std::string lit = "'";
  for (const char *p = value; *p; ++p) {
    int c = static_cast<uint8_t>(*p);
    if (c < ' ' || c == 0x7F) continue;  // a literal drops them anyway
    if (c == '\'' && lit.back() != '\\') lit += '\'';
    lit += static_cast<char>(c);
  }
  if (size > 0) *out = '\0';
  if (lit.size() > 1 && lit.back() == '\\') return -1;
  lit += '\'';
  if (lit.size() + 1 > static_cast<size_t>(size < 0 ? 0 : size)) return -1;
  std::memcpy(out, lit.c_str(), lit.size() + 1);
  return static_cast<int>(lit.size());
}
