// Expression evaluator: hand-written scanner and a recursive-descent parser that behaves as the
// LR automaton of the grammar in vis_expr.h. It reads a token only when a rule needs to look at
// it (states whose only action is a reduction read none), so the token left in vis_eval after a
// failure is the one at which the automaton stops. The state stack is counted as one state per
// grammar symbol that a pending rule holds, plus the start state. The reductions that one token
// triggers are bounded by that stack, so no separate count of parser steps per token is kept.
#include "vis_expr.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

VisEvalState vis_eval;

void vis_evalreset() { std::memset(&vis_eval, 0, sizeof vis_eval); }

namespace {

const char *const kKeywords[] = {"abs", "sin", "cos", "tan", "sqrt", "log", "exp", "pi"};
const char kOperators[] = "+-*/%^()";

struct Scanner {
  const char *s;
  int len;
  int pos = -1;  // index of the last character read

  int get() { return ++pos < len ? static_cast<unsigned char>(s[pos]) : -1; }
  void unget() { --pos; }
};

bool namechar(int c) { return c >= 0 && (std::isalnum(c) || c == '_'); }

// Token text into vis_eval.token; false when it is longer than the limit.
bool settext(const std::string &t) {
  size_t n = std::min<size_t>(t.size(), VIS_EVAL_TOKLEN);
  std::memcpy(vis_eval.token, t.data(), n);
  vis_eval.token[n] = 0;
  return t.size() <= VIS_EVAL_TOKLEN;
}

// Skips a comment after "/*"; false at the end of the text inside it.
bool skipcomment(Scanner &sc) {
  int prev = 0, c;
  while ((c = sc.get()) >= 0) {
    if (prev == '*' && c == '/') return true;
    prev = c;
  }
  return false;
}

// A quoted string after its opening quote q; false at the end of the text inside it.
bool readstring(Scanner &sc, int q, std::string &t) {
  int backslashes = 0, c;
  while ((c = sc.get()) >= 0) {
    if (c == q && backslashes % 2 == 0) return true;
    backslashes = c == '\\' ? backslashes + 1 : 0;
    if (c >= 0x20 && c != 0x7F) t.push_back(char(c));
  }
  return false;
}

void readnumber(Scanner &sc, int c, std::string &t) {
  bool seenletter = false;
  for (;;) {
    t.push_back(char(c));
    if (!seenletter && std::isalpha(c)) {
      seenletter = true;
      if (c == 'e' || c == 'E') {
        int n = sc.get();
        if (n == '+' || n == '-') {
          t.push_back(char(n));
        } else if (n >= 0) {
          sc.unget();
        }
      }
    }
    c = sc.get();
    if (c < 0 || !(std::isalnum(c) || c == '.')) break;
  }
  if (c >= 0) sc.unget();
}

// Reads the next token into vis_eval; returns its kind.
int scan(Scanner &sc) {
  int c;
  for (;;) {
    do c = sc.get();
    while ((c >= 0 && c <= ' ') || c == 0x7F);  // blanks and control characters
    if (c == '/') {
      int n = sc.get();
      if (n == '*') {
        vis_eval.tokpos = sc.pos - 1;
        if (!skipcomment(sc)) {
          settext("/*");
          return vis_eval.tokkind = VIS_TK_BAD;
        }
        continue;
      }
      if (n >= 0) sc.unget();
    }
    break;
  }
  vis_eval.tokpos = c < 0 ? sc.len : sc.pos;
  std::string t;
  int kind;
  if (c < 0) {
    kind = VIS_TK_END;
  } else if (std::isalpha(c) || c == '_') {
    for (; namechar(c); c = sc.get()) t.push_back(char(c));
    if (c >= 0) sc.unget();
    kind = VIS_TK_NAME;
    for (int k = 0; k < 8; ++k)
      if (t == kKeywords[k]) kind = VIS_TK_ABS + k;
  } else if (std::isdigit(c) || c == '.') {
    readnumber(sc, c, t);
    kind = VIS_TK_NUMBER;
  } else if (c == '\'' || c == '"') {
    kind = readstring(sc, c, t) ? (c == '\'' ? VIS_TK_SQUOTE : VIS_TK_DQUOTE) : VIS_TK_BAD;
  } else {
    t.push_back(char(c));
    const char *op = std::strchr(kOperators, c);
    kind = op ? VIS_TK_PLUS + int(op - kOperators) : VIS_TK_BAD;
  }
  if (!settext(t)) kind = VIS_TK_BAD;
  return vis_eval.tokkind = kind;
}

struct Parser {
  Scanner sc;
  int la = -1;     // token read but not yet shifted, -1 none
  int states = 1;  // parser state stack: the start state plus one per pending symbol
  bool ok = true;

  int peek() {
    if (la < 0) la = scan(sc);
    return la;
  }
  // One more state on the state stack; false beyond its limit.
  bool grow() {
    if (++states > VIS_EVAL_STATES) ok = false;
    return ok;
  }
  bool shift() {
    la = -1;
    return grow();
  }
  bool expect(int kind) { return ok && (peek() == kind ? shift() : (ok = false)); }
  // Replaces n symbols by the rule's left side.
  void reduce(int n) { states -= n - 1; }

  bool push(double v) {
    if (vis_eval.depth >= VIS_EVAL_STACK) return ok = false;
    vis_eval.stack[vis_eval.depth++] = v;
    return true;
  }
  double pop() { return vis_eval.depth > 0 ? vis_eval.stack[--vis_eval.depth] : 0.0; }

  bool expr();
  bool term();
  bool power();
  bool unary();
  bool function(int kind);
  bool binary(int op);
};

bool Parser::binary(int op) {
  double b = pop(), a = pop();
  switch (op) {
    case VIS_TK_PLUS: return push(a + b);
    case VIS_TK_MINUS: return push(a - b);
    case VIS_TK_MUL: return push(a * b);
    case VIS_TK_DIV: return b == 0 ? (ok = false) : push(a / b);
    case VIS_TK_MOD: return b == 0 ? (ok = false) : push(std::fmod(a, b));
    default: return push(std::pow(a, b));
  }
}

bool Parser::expr() {
  if (!term()) return false;
  while (ok && (peek() == VIS_TK_PLUS || peek() == VIS_TK_MINUS)) {
    int op = la;
    if (!shift() || !term()) return false;  // operator, then T above E
    reduce(3);
    if (!binary(op)) return false;
  }
  return ok;
}

bool Parser::term() {
  if (!power()) return false;
  while (ok && (peek() == VIS_TK_MUL || peek() == VIS_TK_DIV || peek() == VIS_TK_MOD)) {
    int op = la;
    if (!shift() || !power()) return false;
    reduce(3);
    if (!binary(op)) return false;
  }
  return ok;
}

bool Parser::power() {
  if (!unary()) return false;
  while (ok && peek() == VIS_TK_POW) {
    if (!shift() || !unary()) return false;
    reduce(3);
    if (!binary(VIS_TK_POW)) return false;
  }
  return ok;
}

// "(" E ")" after a function keyword, then the function's action.
bool Parser::function(int kind) {
  if (!expect(VIS_TK_LPAR) || !expr() || !expect(VIS_TK_RPAR)) return false;
  reduce(4);
  double a = pop();
  switch (kind) {
    case VIS_TK_ABS: return push(std::fabs(a));
    case VIS_TK_SIN: return push(std::sin(a));
    case VIS_TK_COS: return push(std::cos(a));
    case VIS_TK_TAN: return push(std::tan(a));
    case VIS_TK_SQRT: return a < 0 ? (ok = false) : push(std::sqrt(a));
    case VIS_TK_LOG: return push(std::log(a));
    default: return push(std::exp(a));
  }
}

bool Parser::unary() {
  int t = peek();
  switch (t) {
    case VIS_TK_MINUS:
    case VIS_TK_PLUS:
      if (!shift() || !unary()) return false;
      reduce(2);
      if (t == VIS_TK_MINUS) return push(-pop());
      return true;
    case VIS_TK_PI:
      if (!shift()) return false;
      reduce(1);
      return push(3.141592653589793);
    case VIS_TK_NUMBER: {
      double v;
      if (vis_evalnumber(vis_eval.token, &v) < 0) return ok = false;
      if (!shift()) return false;
      reduce(1);
      return push(v);
    }
    case VIS_TK_LPAR:
      if (!shift() || !expr() || !expect(VIS_TK_RPAR)) return false;
      reduce(3);
      return true;
    default:
      if (t >= VIS_TK_ABS && t < VIS_TK_PI) return shift() && function(t);
      return ok = false;
  }
}

}  // namespace

int vis_evalnumber(const char *text, double *value) {
  std::string t = text;
  size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
  t = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  if (t.size() > 80) return -1;
  enum { INT, FRAC, EXP, EXPSIGN, EXPDIGITS } st = INT;
  bool mantissa = false;
  for (char &ch : t) {
    ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      if (st == INT || st == FRAC)
        mantissa = true;
      else
        st = EXPDIGITS;
    } else if (ch == '.' && st == INT) {
      st = FRAC;
    } else if (ch == 'e' && (st == INT || st == FRAC)) {
      st = EXP;
    } else if ((ch == '+' || ch == '-') && st == EXP) {
      st = EXPSIGN;
    } else {
      return -1;
    }
  }
  if (!mantissa) return -1;
  // The longest prefix that is a decimal number ("1e" is 1); from_chars ignores the locale.
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument && t[0] == '.') {
    t.insert(t.begin(), '0');
    r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  }
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is no valid number.
    size_t epos = t.find('e');
    if (epos == std::string::npos || t.find('-', epos) == std::string::npos) return -1;
    v = 0;
  } else if (r.ec != std::errc()) {
    return -1;
  }
  *value = v;
  return 0;
}

int vis_evalexpr(const char *text) {
  Parser p{Scanner{text ? text : "", text ? int(std::strlen(text)) : 0}};
  vis_eval.token[0] = 0;
  vis_eval.tokkind = VIS_TK_END;
  vis_eval.tokpos = 0;
  if (!p.expr() || p.peek() != VIS_TK_END) return -1;
  return 0;
}
