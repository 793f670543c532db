// Parser of the rule language with its scope and type checks, constant folding and code
// generation (recursive descent; one token of lookahead, two where "(" may open a cast).
//
//   source     = rule { rule }
//   rule       = "rule" name [ "," string ] "{" { subject } "}"
//   subject    = "subject" name "{" { declaration | statement } "}"
//   declaration= ("int"|"double"|"string") name { "," name } ";" | "const" name "=" expr ";"
//   statement  = name ";" | name ":=" value { "," value } ";" | "for" "(" cond ")" body
//   body       = statement | "{" statement { statement } "}"
//   value      = expr | "(" expr { "," expr } ")"
//   cond       = conj { "or" conj }          conj = factor { "and" factor }
//   factor     = name [ "(" arg { "," arg } ")" ] | "cut" | "mmp" | ("min"|"max"|"true") "("
//                expr ")" | "not" "(" cond ")"
//   arg        = expr | "?" name
//   expr       = binary levels "|", "&", comparisons, "+ -", "* / %" (left-associative) over
//                unary = ("-"|"~"|"!") unary | "(" type ")" unary | primary
//   primary    = name | number | "string" | "(" expr ")" | "abs" "(" expr ")"
//              | ("min"|"max") "(" expr { "," expr } ")" | ("iattr"|"dattr"|"sattr") "(" expr ")"
//
// Expression values live on a value stack of RulCompValue (at most 50); constants and variable
// references emit no code until an operation needs them ("materialising"), so that operations
// on constants fold. Query levels: every "for" opens the next level; "?" name binds a variable
// at the level; each alternative of an "or" must bind the same variables as the first.
#include <algorithm>
#include <cstring>

#include "rul_comp.h"
#include "rul_value.h"

RulComp rul_c;

namespace {

// ---- code items ----------------------------------------------------------------------------

void emit(int kind, int i = 0, double d = 0.0, const std::string &s = std::string()) {
  if (rul_c.inconst) return;
  rul_c.items.push_back(RulCodeItem{kind, i, d, s, rul_c.currule, rul_c.cursubj, rul_c.line});
}
void emitop(int op) { emit(RUL_ITEM_OPCODE, op); }
void emitname(int op, const std::string &name) {
  emitop(op);
  emit(RUL_ITEM_STRING, 0, 0.0, name);
}

// ---- tokens ---------------------------------------------------------------------------------

[[noreturn]] void syntaxerror() {
  rul_cerror("MSGRPERRSYNTX", rul_c.tok.text.c_str());
  throw RulStop();
}

void expect(int code) {
  if (rul_c.tok.code != code) syntaxerror();
  rul_scan();
}

// Code of the token after the current one.
int peektoken() {
  RulComp &c = rul_c;
  size_t pos = c.pos;
  int line = c.line;
  RulToken save = c.tok;
  rul_scan();
  int code = c.tok.code;
  c.pos = pos;
  c.line = line;
  c.tok = std::move(save);
  return code;
}

bool istype(int code) {
  return code == RUL_TK_INT || code == RUL_TK_DOUBLE || code == RUL_TK_STRING;
}

struct Nest {
  Nest() {
    if (++rul_c.depth > RUL_MAXDEPTH) {
      rul_cerror("MSGRPERRSTK");
      throw RulStop();
    }
  }
  ~Nest() { rul_c.depth--; }
};

// A name: identifier or single-quoted string; longer than 40 bytes is an error, otherwise
// leading and trailing blanks are cut and it is lowered.
std::string takename() {
  if (rul_c.tok.code != RUL_TK_IDENT && rul_c.tok.code != RUL_TK_SQSTR) syntaxerror();
  std::string t = rul_c.tok.text;
  if (t.size() > RUL_NAMEMAX) {
    rul_cerror("MSGRIDLENERR");
    t.resize(RUL_NAMEMAX);
  }
  size_t a = t.find_first_not_of(' ');
  t = a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
  for (char &ch : t)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  rul_scan();
  return t;
}

// ---- value stack ----------------------------------------------------------------------------

void push(const RulCompValue &v) {
  if (rul_c.stack.size() >= RUL_VALSTACK) {
    rul_cerror("MSGROUTOFMEM");
    throw RulStop();
  }
  rul_c.stack.push_back(v);
}

RulCompValue pop() {
  RulCompValue v = std::move(rul_c.stack.back());
  rul_c.stack.pop_back();
  return v;
}

RulCompValue constint(int v) { return rul_valint<RulCompValue>(v); }
RulCompValue constdbl(double v) { return rul_valdbl<RulCompValue>(v); }
RulCompValue conststr(const std::string &s) {
  RulCompValue r;
  r.type = RUL_TYPE_STRING;
  r.s = s;
  return r;
}
RulCompValue constzero(int type) {
  return type == RUL_TYPE_DOUBLE   ? constdbl(0.0)
         : type == RUL_TYPE_STRING ? conststr("")
                                   : constint(0);
}
RulCompValue incode(int type) {
  RulCompValue r;
  r.type = type;
  r.state = 2;
  return r;
}

// Emits the code of a value not yet in code.
void materialize(RulCompValue &v) {
  if (v.state == 2) return;
  if (rul_c.inconst) {
    if (!rul_c.constreported) rul_cerror("MSGRCOEXPRERR");
    rul_c.constreported = true;
  } else if (v.state == 1) {
    emitop(RUL_OP_VARREF);
    emit(RUL_ITEM_ADDR, rul_c.vars[v.var].number);
  } else if (v.type == RUL_TYPE_INT) {
    emitop(RUL_OP_INTVAL);
    emit(RUL_ITEM_INT, v.i);
  } else if (v.type == RUL_TYPE_DOUBLE) {
    emitop(RUL_OP_DBLVAL);
    emit(RUL_ITEM_DOUBLE, 0, v.d);
  } else {
    emitop(RUL_OP_STRVAL);
    emit(RUL_ITEM_STRING, 0, 0.0, v.s);
  }
  v.state = 2;
}

void emitcast(int type) {
  emitop(RUL_OP_CAST);
  emit(RUL_ITEM_TYPECODE, type);
}

// Converts a constant to type as the run time's cast does; false when the result would not fit
// a string constant (then the conversion is left to the run time).
bool foldcast(RulCompValue &v, int type) {
  if (v.type == type) return true;
  RulCompValue r = rul_valcast(
      v, type, [](const RulCompValue &x) { return x.s.c_str(); }, conststr);
  if (r.type == RUL_TYPE_STRING && r.s.size() > RUL_STRMAX) return false;
  v = r;
  return true;
}

RulNum tonum(const RulCompValue &v) { return rul_valnum(v); }
RulCompValue fromnum(const RulNum &n) { return rul_valfromnum<RulCompValue>(n); }

bool iscompare(int op) { return op >= RUL_OP_CMPEQ && op <= RUL_OP_CMPGE; }

// Folds a binary operation of two constants of the common type; false when not foldable.
bool foldbinary(int op, bool swapped, RulCompValue a, RulCompValue b, int common, RulCompValue *r) {
  if (!foldcast(a, common) || !foldcast(b, common)) return false;
  if (swapped) std::swap(a, b);
  if (common == RUL_TYPE_STRING) {
    if (op == RUL_OP_ADD) {
      if (a.s.size() + b.s.size() > RUL_STRMAX) return false;
      *r = conststr(a.s + b.s);
      return true;
    }
    int c = std::strcmp(a.s.c_str(), b.s.c_str());
    int v = op == RUL_OP_CMPEQ   ? c == 0
            : op == RUL_OP_CMPNE ? c != 0
            : op == RUL_OP_CMPGT ? c > 0
                                 : c >= 0;
    *r = constint(v);
    return true;
  }
  if ((op == RUL_OP_DIV || op == RUL_OP_MOD) && (common == RUL_TYPE_INT ? b.i == 0 : b.d == 0.0)) {
    rul_cerror("MSGRDIVZROERR");
    *r = constzero(common);
    return true;
  }
  RulNum n;
  if (rul_numbinary(op, tonum(a), tonum(b), &n) < 0) return false;
  *r = fromnum(n);
  return true;
}

// Emits a binary operation; swapped marks "<" and "<=" (compiled as swap and cmpgt/cmpge).
void genbinary(int op, bool swapped, RulCompValue &a, RulCompValue &b, int common) {
  bool noncomm = op == RUL_OP_SUB || op == RUL_OP_DIV || op == RUL_OP_MOD || iscompare(op);
  if (b.state == 2 && a.state != 2) {
    // b's code is already there: a comes on top of it
    materialize(a);
    if (a.type != common) emitcast(common);
    if (b.type != common) {
      emitop(RUL_OP_SWAP);
      emitcast(common);
      emitop(RUL_OP_SWAP);
    }
    if (noncomm) emitop(RUL_OP_SWAP);
  } else if (a.state == 2 && b.state == 2) {
    if (a.type != common) {
      emitop(RUL_OP_SWAP);
      emitcast(common);
      emitop(RUL_OP_SWAP);
    }
    if (b.type != common) emitcast(common);
  } else {
    materialize(a);
    if (a.type != common) emitcast(common);
    materialize(b);
    if (b.type != common) emitcast(common);
  }
  if (swapped) emitop(RUL_OP_SWAP);
  emitop(op);
}

// Binary operation on the two topmost values.
void applybinary(int op, bool swapped = false) {
  RulCompValue b = pop(), a = pop();
  int common = (a.type == RUL_TYPE_STRING || b.type == RUL_TYPE_STRING)   ? RUL_TYPE_STRING
               : (a.type == RUL_TYPE_DOUBLE || b.type == RUL_TYPE_DOUBLE) ? RUL_TYPE_DOUBLE
                                                                          : RUL_TYPE_INT;
  int rtype = iscompare(op) ? RUL_TYPE_INT : common;
  if (common == RUL_TYPE_STRING && op != RUL_OP_ADD && !iscompare(op)) {
    rul_cerror("MSGROPTYPEERR");
    push(incode(rtype));
    return;
  }
  RulCompValue r;
  if (a.state == 0 && b.state == 0 && foldbinary(op, swapped, a, b, common, &r)) {
    push(r);
    return;
  }
  genbinary(op, swapped, a, b, common);
  push(incode(rtype));
}

void applyunary(int op) {
  RulCompValue v = pop();
  if (v.type == RUL_TYPE_STRING) {
    rul_cerror("MSGROPTYPEERR");
    push(v);
    return;
  }
  if (v.state == 0) {
    RulNum n;
    rul_numunary(op, tonum(v), &n);
    push(fromnum(n));
    return;
  }
  materialize(v);
  emitop(op);
  push(incode(v.type));
}

void applycast(int type) {
  RulCompValue v = pop();
  if (v.state == 0 && foldcast(v, type)) {
    push(v);
    return;
  }
  materialize(v);
  emitcast(type);
  push(incode(type));
}

void applyattr(int type) {
  RulCompValue v = pop();
  if (v.type != RUL_TYPE_STRING) rul_cerror("MSGROPTYPEERR");
  materialize(v);
  emitop(RUL_OP_ATTR);
  emit(RUL_ITEM_TYPECODE, type);
  push(incode(type));
}

// ---- names and variables --------------------------------------------------------------------

int findvar(const std::string &name) {
  auto it = rul_c.varmap.find(std::make_tuple(rul_c.cursubj, rul_c.currule, name));
  return it == rul_c.varmap.end() ? -1 : it->second;
}

void declare(const std::string &name, int type, bool isconst, const RulCompValue &val) {
  if (findvar(name) >= 0) {
    rul_cerror("MSGRREDEFERR", name.c_str());
    return;
  }
  RulCVar v;
  v.name = name;
  v.rule = rul_c.currule;
  v.subject = rul_c.cursubj;
  v.number = static_cast<int>(rul_c.vars.size());
  v.type = type;
  v.isconst = isconst;
  v.val = val;
  rul_c.varmap[std::make_tuple(v.subject, v.rule, name)] = v.number;
  rul_c.vars.push_back(std::move(v));
}

// A name in an expression: a constant's value, or a reference to a bound variable.
void pushname(const std::string &name) {
  int k = findvar(name);
  if (k < 0) {
    rul_cerror("MSGRUNDEFERR", name.c_str());
    push(constint(0));
    return;
  }
  RulCVar &v = rul_c.vars[k];
  if (v.isconst) {
    push(v.val);
    return;
  }
  if (rul_c.inconst) {
    rul_cerror("MSGRIDNCOERR", name.c_str());
    push(constzero(v.type));
    return;
  }
  if (v.level < 0) rul_cerror("MSGRUNINSTERR", name.c_str());
  RulCompValue r;
  r.type = v.type;
  r.state = 1;
  r.var = k;
  push(r);
}

// Every variable bound at level must have been bound in expected alternatives.
void checkalternatives(int level, int expected) {
  for (RulCVar &v : rul_c.vars) {
    if (v.level == level && v.nbind != expected && !v.badmark) {
      rul_cerror("MSGRICINSTERR", v.name.c_str());
      v.badmark = true;
    }
  }
}

void releaselevel(int level) {
  for (RulCVar &v : rul_c.vars) {
    if (v.level == level) {
      v.level = -1;
      v.nbind = 0;
      v.badmark = false;
    }
  }
}

// "?" name: binds the variable at the current level and alternative.
int bindvar(const std::string &name) {
  int k = findvar(name);
  if (k < 0) {
    rul_cerror("MSGRUNDEFERR", name.c_str());
    return -1;
  }
  RulCVar &v = rul_c.vars[k];
  if (v.isconst) {
    rul_cerror("MSGRCOASSERR", name.c_str());
    return v.number;
  }
  int level = rul_c.altlevel;
  if (v.level >= 0 && (v.level != level || v.lastalt == rul_c.curalt)) {
    rul_cerror("MSGRREINSTERR", name.c_str());
  } else if (v.level < 0) {
    v.level = level;
    v.nbind = 1;
    v.lastalt = rul_c.curalt;
  } else {
    v.nbind++;
    v.lastalt = rul_c.curalt;
  }
  return v.number;
}

// ---- expressions ----------------------------------------------------------------------------

void parseexpr();

int precedence(int code) {
  switch (code) {
    case RUL_TK_BOR: return 1;
    case RUL_TK_BAND: return 2;
    case RUL_TK_GE:
    case RUL_TK_GT:
    case RUL_TK_EQ:
    case RUL_TK_LE:
    case RUL_TK_LT:
    case RUL_TK_NE: return 3;
    case RUL_TK_PLUS:
    case RUL_TK_MINUS: return 4;
    case RUL_TK_MUL:
    case RUL_TK_DIV:
    case RUL_TK_MOD: return 5;
    default: return 0;
  }
}

void applyoperator(int code) {
  switch (code) {
    case RUL_TK_BOR: applybinary(RUL_OP_BOR); break;
    case RUL_TK_BAND: applybinary(RUL_OP_BAND); break;
    case RUL_TK_GE: applybinary(RUL_OP_CMPGE); break;
    case RUL_TK_GT: applybinary(RUL_OP_CMPGT); break;
    case RUL_TK_EQ: applybinary(RUL_OP_CMPEQ); break;
    case RUL_TK_NE: applybinary(RUL_OP_CMPNE); break;
    case RUL_TK_LE: applybinary(RUL_OP_CMPGE, true); break;
    case RUL_TK_LT: applybinary(RUL_OP_CMPGT, true); break;
    case RUL_TK_PLUS: applybinary(RUL_OP_ADD); break;
    case RUL_TK_MINUS: applybinary(RUL_OP_SUB); break;
    case RUL_TK_MUL: applybinary(RUL_OP_MUL); break;
    case RUL_TK_DIV: applybinary(RUL_OP_DIV); break;
    default: applybinary(RUL_OP_MOD); break;
  }
}

void parseunary();

// Binary operators of precedence minp and above, the left operand already on the stack.
void binrest(int minp) {
  int p;
  while ((p = precedence(rul_c.tok.code)) >= minp && p > 0) {
    int code = rul_c.tok.code;
    rul_scan();
    parseunary();
    if (precedence(rul_c.tok.code) > p) binrest(p + 1);
    applyoperator(code);
  }
}

void parseexpr() {
  Nest n;
  parseunary();
  binrest(1);
}

// A number token: at most 40 bytes; digits with at most one "." and at least one digit, then an
// optional "e" with optional sign and digits. Double when it has "." or "e".
void pushnumber(std::string t) {
  for (char &ch : t)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (t.size() > 40) {
    rul_cerror("MSGRNUMLENERR");
    push(constint(0));
    return;
  }
  size_t k = 0;
  int digits = 0, dots = 0;
  for (; k < t.size() && t[k] != 'e'; k++) {
    if (t[k] == '.')
      dots++;
    else if (t[k] >= '0' && t[k] <= '9')
      digits++;
    else
      digits = -1000;
  }
  bool ok = digits > 0 && dots <= 1;
  bool isdbl = dots > 0 || k < t.size();
  if (k < t.size()) {
    size_t e = k + 1;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) e++;
    for (; e < t.size(); e++)
      if (t[e] < '0' || t[e] > '9') ok = false;
  }
  if (!ok) {
    rul_cerror("MSGRNUMSYNERR");
    push(constint(0));
  } else if (isdbl) {
    push(constdbl(rul_strtodbl(t.c_str())));
  } else {
    push(constint(rul_strtoint(t.c_str())));
  }
}

void parseminmax(int op) {
  rul_scan();
  expect(RUL_TK_LPAREN);
  parseexpr();
  if (rul_c.tok.code != RUL_TK_COMMA && rul_c.stack.back().type == RUL_TYPE_STRING)
    rul_cerror("MSGROPTYPEERR");  // a list of one: the operations below check the others
  while (rul_c.tok.code == RUL_TK_COMMA) {
    rul_scan();
    parseexpr();
    applybinary(op);
  }
  expect(RUL_TK_RPAREN);
}

void parseprimary() {
  int code = rul_c.tok.code;
  switch (code) {
    case RUL_TK_IDENT:
    case RUL_TK_SQSTR: pushname(takename()); return;
    case RUL_TK_NUMBER:
      pushnumber(rul_c.tok.text);
      rul_scan();
      return;
    case RUL_TK_DQSTR:
      push(conststr(rul_c.tok.text));
      rul_scan();
      return;
    case RUL_TK_LPAREN:
      rul_scan();
      parseexpr();
      expect(RUL_TK_RPAREN);
      return;
    case RUL_TK_ABS:
      rul_scan();
      expect(RUL_TK_LPAREN);
      parseexpr();
      expect(RUL_TK_RPAREN);
      applyunary(RUL_OP_ABS);
      return;
    case RUL_TK_MIN: parseminmax(RUL_OP_AMIN); return;
    case RUL_TK_MAX: parseminmax(RUL_OP_AMAX); return;
    case RUL_TK_IATTR:
    case RUL_TK_DATTR:
    case RUL_TK_SATTR:
      rul_scan();
      expect(RUL_TK_LPAREN);
      parseexpr();
      expect(RUL_TK_RPAREN);
      applyattr(code - RUL_TK_IATTR);
      return;
    default: syntaxerror();
  }
}

void parseunary() {
  Nest n;
  switch (rul_c.tok.code) {
    case RUL_TK_MINUS:
      rul_scan();
      parseunary();
      applyunary(RUL_OP_CHGSGN);
      return;
    case RUL_TK_TILDE:
      rul_scan();
      parseunary();
      applyunary(RUL_OP_BNOT);
      return;
    case RUL_TK_EXCL:
      rul_scan();
      parseunary();
      applyunary(RUL_OP_ONOT);
      return;
    case RUL_TK_LPAREN:
      if (istype(peektoken())) {
        rul_scan();
        int type = rul_c.tok.code - RUL_TK_INT;
        rul_scan();
        expect(RUL_TK_RPAREN);
        parseunary();
        applycast(type);
        return;
      }
      break;
    default: break;
  }
  parseprimary();
}

// An expression whose code is emitted now.
void exprcode() {
  parseexpr();
  RulCompValue v = pop();
  materialize(v);
}

// ---- conditions -----------------------------------------------------------------------------

int parsecondition(int level);

void parsequery() {
  std::string name = takename();
  emitname(RUL_OP_PQUERY, name);
  if (rul_c.tok.code == RUL_TK_LPAREN) {
    rul_scan();
    for (;;) {
      if (rul_c.tok.code == RUL_TK_QUERY) {
        rul_scan();
        int number = bindvar(takename());
        emitop(RUL_OP_PQSET);
        emit(RUL_ITEM_ADDR, number);
      } else {
        exprcode();
        emitop(RUL_OP_PQEXPR);
      }
      if (rul_c.tok.code != RUL_TK_COMMA) break;
      rul_scan();
    }
    expect(RUL_TK_RPAREN);
  }
  emitop(RUL_OP_FNCEND);
}

void parsefactor() {
  Nest n;
  int code = rul_c.tok.code;
  switch (code) {
    case RUL_TK_CUT:
      rul_scan();
      emitop(RUL_OP_LCUT);
      return;
    case RUL_TK_MMP:
      rul_scan();
      emitop(RUL_OP_MMP);
      return;
    case RUL_TK_MIN:
    case RUL_TK_MAX:
    case RUL_TK_TRUE:
      rul_scan();
      expect(RUL_TK_LPAREN);
      emitop(code == RUL_TK_MIN ? RUL_OP_LMIN : code == RUL_TK_MAX ? RUL_OP_LMAX : RUL_OP_LEXPR);
      exprcode();
      expect(RUL_TK_RPAREN);
      emitop(RUL_OP_FNCEND);
      return;
    case RUL_TK_NOT: {
      rul_scan();
      expect(RUL_TK_LPAREN);
      // bindings inside "not" hold only there: counted at a level of their own
      int level = 1000000 + rul_c.nextlevel++;
      parsecondition(level);
      releaselevel(level);
      expect(RUL_TK_RPAREN);
      emitop(RUL_OP_LNOT);
      return;
    }
    case RUL_TK_IDENT:
    case RUL_TK_SQSTR: parsequery(); return;
    default: syntaxerror();
  }
}

void parseconj() {
  parsefactor();
  while (rul_c.tok.code == RUL_TK_AND) {
    rul_scan();
    parsefactor();
    emitop(RUL_OP_LAND);
  }
}

// Parses a condition whose alternatives bind at level; returns the number of alternatives.
int parsecondition(int level) {
  int savelevel = rul_c.altlevel, savealt = rul_c.curalt;
  rul_c.altlevel = level;
  rul_c.curalt = 1;
  parseconj();
  while (rul_c.tok.code == RUL_TK_OR) {
    rul_scan();
    rul_c.curalt++;
    checkalternatives(level, rul_c.curalt - 1);
    parseconj();
    emitop(RUL_OP_LOR);
  }
  int n = rul_c.curalt;
  rul_c.altlevel = savelevel;
  rul_c.curalt = savealt;
  return n;
}

// ---- statements -----------------------------------------------------------------------------

void parsestatement();

void parsevalue() {
  if (rul_c.tok.code == RUL_TK_LPAREN && !istype(peektoken())) {
    Nest n;
    rul_scan();
    parseexpr();
    if (rul_c.tok.code == RUL_TK_COMMA) {
      RulCompValue v = pop();
      materialize(v);
      while (rul_c.tok.code == RUL_TK_COMMA) {
        rul_scan();
        emitop(RUL_OP_SEP);
        exprcode();
      }
      expect(RUL_TK_RPAREN);
      return;
    }
    expect(RUL_TK_RPAREN);
    binrest(1);  // "(" expr ")" may go on as an expression
    RulCompValue v = pop();
    materialize(v);
    return;
  }
  exprcode();
}

void parsefor() {
  Nest n;
  rul_scan();
  expect(RUL_TK_LPAREN);
  int level = ++rul_c.level;
  emitop(RUL_OP_PRFOR);
  int nalt = parsecondition(level);
  expect(RUL_TK_RPAREN);
  emitop(RUL_OP_PRBLK);
  checkalternatives(level, nalt);
  if (rul_c.tok.code == RUL_TK_LBRACE) {
    rul_scan();
    do {
      parsestatement();
    } while (rul_c.tok.code != RUL_TK_RBRACE);
    rul_scan();
  } else {
    parsestatement();
  }
  emitop(RUL_OP_PRBEND);
  releaselevel(level);
  rul_c.level--;
}

void parsestatement() {
  if (rul_c.tok.code == RUL_TK_FOR) {
    parsefor();
    return;
  }
  std::string name = takename();
  emitname(RUL_OP_PRDEF, name);
  if (rul_c.tok.code == RUL_TK_SEMI) {
    emitop(RUL_OP_PRDAT);
    emitop(RUL_OP_FACT);
    emitop(RUL_OP_PREND);
    rul_scan();
    return;
  }
  expect(RUL_TK_ASSIGN);
  for (;;) {
    emitop(RUL_OP_PRDAT);
    parsevalue();
    if (rul_c.tok.code != RUL_TK_COMMA) break;
    rul_scan();
  }
  emitop(RUL_OP_PREND);
  expect(RUL_TK_SEMI);
}

void parsedeclaration() {
  int type = rul_c.tok.code - RUL_TK_INT;
  rul_scan();
  for (;;) {
    declare(takename(), type, false, RulCompValue());
    if (rul_c.tok.code != RUL_TK_COMMA) break;
    rul_scan();
  }
  expect(RUL_TK_SEMI);
}

void parseconst() {
  rul_scan();
  std::string name = takename();
  expect(RUL_TK_EQUAL);
  rul_c.inconst = true;
  rul_c.constreported = false;
  parseexpr();
  RulCompValue v = pop();
  rul_c.inconst = false;
  if (v.state != 0) v = constzero(v.type);
  expect(RUL_TK_SEMI);
  declare(name, v.type, true, v);
}

void parsesubject() {
  rul_scan();
  std::string name = takename();
  auto it = rul_c.subjmap.find(name);
  if (it == rul_c.subjmap.end()) {
    it = rul_c.subjmap.emplace(name, static_cast<int>(rul_c.subjects.size())).first;
    rul_c.subjects.push_back(name);
  }
  rul_c.cursubj = it->second;
  expect(RUL_TK_LBRACE);
  while (rul_c.tok.code != RUL_TK_RBRACE) {
    int code = rul_c.tok.code;
    if (istype(code))
      parsedeclaration();
    else if (code == RUL_TK_CONST)
      parseconst();
    else
      parsestatement();
  }
  rul_scan();
  rul_c.cursubj = -1;
}

void parserule() {
  expect(RUL_TK_RULE);
  std::string name = takename();
  std::string comment;
  if (rul_c.tok.code == RUL_TK_COMMA) {
    rul_scan();
    if (rul_c.tok.code != RUL_TK_DQSTR && rul_c.tok.code != RUL_TK_SQSTR) syntaxerror();
    comment = rul_c.tok.text;
    if (comment.size() > RUL_COMMENTMAX) {
      rul_cerror("MSGRIDLENERR");
      comment.resize(RUL_COMMENTMAX);
    }
    rul_scan();
  }
  auto it = rul_c.rulemap.find(name);
  if (it == rul_c.rulemap.end()) {
    it = rul_c.rulemap.emplace(name, static_cast<int>(rul_c.rules.size())).first;
    rul_c.rules.push_back(RulCRule{name, "", 0, 0});
  }
  rul_c.currule = it->second;
  expect(RUL_TK_LBRACE);
  while (rul_c.tok.code == RUL_TK_SUBJECT) parsesubject();
  if (rul_c.tok.code != RUL_TK_RBRACE) syntaxerror();
  RulCRule &r = rul_c.rules[rul_c.currule];
  r.comment = comment;
  r.start = rul_c.lastend;
  r.end = rul_c.tok.end;
  rul_c.lastend = rul_c.tok.end;
  rul_scan();
  rul_c.currule = -1;
}

}  // namespace

void rul_parse(void) {
  rul_c.curalt = 1;
  rul_scan();
  do {
    parserule();
  } while (rul_c.tok.code != RUL_TK_EOF);
}
