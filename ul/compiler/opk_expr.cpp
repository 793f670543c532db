// Expressions: the expression stack, loads and stores of operands, type checks, constant folding
// and the emission of the operators. Variables are loaded lazily: an operand naming a variable
// emits nothing until its value is needed.
//
// Run-time stack shapes produced here (top rightmost):
//   element operand with n pending subscripts:  [s1 .. sn]            (loaded: [s1 .. sn, v])
//   two-operand operator:                       [left, right] -> [result]
//   identities that drop an operand only drop one that is not yet on the run-time stack, so
//   every expression leaves exactly its own values there.
#include <climits>
#include <cstring>

#include "opk_actions.h"
#include "opk_stmt.h"

namespace {

// The expression stack belongs to the unit being compiled, so opk_g.unit must be set before any
// routine here runs. It mirrors at compile time what the emitted code does to the run-time stack.
std::vector<OpkOperand> &S() { return opk_g.unit->exstack; }
OpkUnit &U() { return *opk_g.unit; }
int line() { return opk_curline(); }

// Giving type and state the same code is what makes opk_isconst accept the operand. Folding later
// reads ival and dval without asking which one was set, so opk_castvalue has to run on each new
// constant.
OpkOperand intconst(int v) {
  OpkOperand op;
  op.type = op.state = OPK_T_INT;
  op.ival = v;
  opk_castvalue(&op);
  return op;
}

OpkOperand dblconst(double v) {
  OpkOperand op;
  op.type = op.state = OPK_T_DOUBLE;
  op.dval = v;
  opk_castvalue(&op);
  return op;
}

// Stands for a value the emitted code has left on the run-time stack. Number -1 separates it from
// the element copy made by p_loadleft, which keeps its variable's number; p_assign tells the two
// apart by this.
OpkOperand computed(int type) {
  OpkOperand op;
  op.type = type;
  op.state = OPK_S_VALUE;
  op.number = -1;
  return op;
}

// Type of an arithmetic result: double when either operand is a double, else int.
int numtype(const OpkOperand &l, const OpkOperand &r) {
  return l.type == OPK_T_DOUBLE || r.type == OPK_T_DOUBLE ? OPK_T_DOUBLE : OPK_T_INT;
}
// A char or index operand gives an int here, so negating or incrementing a char variable yields an
// int result.
int numtype1(const OpkOperand &op) { return op.type == OPK_T_DOUBLE ? OPK_T_DOUBLE : OPK_T_INT; }

std::string textof(const OpkOperand &op) { return op.hastext ? op.text : std::string(); }

// Each type reads its own field, and the double is compared exactly: a factor of 1.00000001 is
// still multiplied. String and index constants do not count as one.
bool isone(const OpkOperand &op) {
  if (!opk_isconst(op)) return false;
  if (op.type == OPK_T_DOUBLE) return op.dval == 1.0;
  if (op.type == OPK_T_CHAR) return op.cval == 1;
  return op.type == OPK_T_INT && op.ival == 1;
}

// There is no char case, so a char constant of -1 goes through the ordinary operator instead of
// the shortcut.
bool isminusone(const OpkOperand &op) {
  if (!opk_isconst(op)) return false;
  if (op.type == OPK_T_DOUBLE) return op.dval == -1.0;
  return op.type == OPK_T_INT && op.ival == -1;
}

// An operand whose value (or subscripts) is already on the run-time stack: an identity may not
// drop it without leaving that value behind.
bool onstack(const OpkOperand &op) { return op.state == OPK_S_VALUE || op.subs > 0; }

// A zero constant that makes the other operand irrelevant, when that operand can be dropped.
bool zeroover(const OpkOperand &zero, const OpkOperand &other) {
  // In "0 * a" the plain variable a has emitted nothing and can be dropped. In "0 * f(x)" the
  // call's result already lies on the run-time stack, so the multiplication must be emitted to
  // consume it.
  return opk_iszero(zero) && !onstack(other);
}

// A one-dimensional char array counts as a string (char, dims 1 becomes string, dims 0). A string
// that was subscripted once has dims -1 and counts as a char.
void normalise(OpkOperand *op) {
  if (op->type == OPK_T_CHAR && op->dims > 0) {
    op->type = OPK_T_STRING;
    op->dims--;
  } else if (op->type == OPK_T_STRING && op->dims == -1) {
    op->type = OPK_T_CHAR;
    op->dims = 0;
  }
}

// Unlike normalise, this keeps a char array apart from a string, so opk_chkassign still sees dims
// 1 against dims 0 and reports the pair.
void normalise2(OpkOperand *op) {
  if (op->type == OPK_T_STRING && op->dims == -1) {
    op->type = OPK_T_CHAR;
    op->dims = 0;
  }
}

// Type checks and casts wait for pass 2, because in pass 1 a called function or its parameters may
// not be known yet.
bool codepass() { return opk_g.pass == 2; }

// opk_chkint / opk_chknum: scalar int, double or char (and index for chknum).
int chktype(OpkOperand *op, const char *optext, bool num) {
  // The operators ignore the -1: after the report they still fold or emit, so both stacks keep the
  // shape that the following actions expect. Since the operand is normalised first, a subscripted
  // string passes as a char.
  if (!codepass()) return 0;
  normalise(op);
  int t = op->type;
  if (op->dims == 0 &&
      (t == OPK_T_INT || t == OPK_T_DOUBLE || t == OPK_T_CHAR || (num && t == OPK_T_INDEX))) {
    return 0;
  }
  opk_error(opk_msg(OPK_M_ERRINVOPTYPE), line(), optext);
  return -1;
}

int chkint(OpkOperand *op, const char *optext) { return chktype(op, optext, false); }
int chknum(OpkOperand *op, const char *optext) { return chktype(op, optext, true); }

// Number of a double or string constant: added in the definitions pass, looked up otherwise.
int dblnumber(double v) {
  // Pass 2 looks up what pass 1 added, so both passes must meet the same constants. A constant
  // that is missing gives number 0 and emission goes on.
  int k = opk_g.pass == 1 ? opk_adddbl(v) : opk_finddbl(v);
  return k < 0 ? 0 : k;
}

int strnumber(const std::string &t) {
  int k = opk_g.pass == 1 ? opk_addstr(t) : opk_findstr(t);
  return k < 0 ? 0 : k;
}

// Argument value of a local variable or parameter operand.
int localarg(const OpkOperand &op) {
  // The sign tells the two kinds apart, and the added 1 keeps 0 out of use: local 0 becomes 1 and
  // local 2 becomes 3, while parameter 0 becomes -1 and parameter 2 becomes -3.
  return op.state == OPK_S_LOCAL ? op.number + 1 : -(op.number + 1);
}

// Element load of a variable operand with its n pending subscripts: [s, n] -> [s, element].
int emitelemload(const OpkOperand &op) {
  // The opcode's argument is taken by the variable, so the number of subscripts travels on the
  // run-time stack. The subscripts themselves stay there below the element.
  if (opk_emit(OPK_OPC_LOADINT, op.subs) < 0) return -1;
  if (op.state == OPK_S_GLOBAL) return opk_emit(OPK_OPC_LOADAV, op.number);
  return opk_emit(OPK_OPC_LOADAS, localarg(op));
}

// Removes the n subscripts below a loaded element.
int dropsubs(int n) {
  // With n = 2, [s1, s2, v] becomes [v, s2, s1] by exchanging the top with the third cell, and
  // popping two cells leaves [v].
  if (opk_emitxchg(n + 1) < 0) return -1;
  return opk_emitpop(n);
}

// Marks a local as set; in the definitions pass a first read before any store warns.
void markread(const OpkOperand &op) {
  if (opk_g.curfunc < 0 || op.number < 0) return;
  std::vector<OpkVar> &loc = U().funcs[opk_g.curfunc].locals;
  if (op.number >= (int)loc.size()) return;
  OpkVar &v = loc[op.number];
  if (!v.init && opk_g.pass == 1 && opk_emitting()) {
    opk_warning(1, opk_msg(OPK_M_WRNVARNOINIT), 4, line(), v.name.c_str(), "");
  }
  // Set after the warning as well, so that one variable is reported once and not at each further
  // read.
  v.init = 1;
}

void markset(const OpkOperand &op) {
  // A store into a parameter makes it a by-reference parameter even inside code whose emission
  // is suppressed (unreachable code when optimising): callers copy it back either way, so the
  // program means the same with and without optimisation.
  if (op.state == OPK_S_PARAM && opk_g.curfunc >= 0 && op.number >= 0 &&
      op.number < (int)U().funcs[opk_g.curfunc].params.size() && !opk_in.dirmode) {
    U().funcs[opk_g.curfunc].params[op.number].assigned = 1;
    return;
  }
  // Globals and locals count as set by emitted code alone. A store in dropped code would otherwise
  // silence the warning that markread gives for a later read.
  if (!opk_emitting()) return;
  if (op.state == OPK_S_GLOBAL && op.number >= 0 && op.number < (int)U().globals.size()) {
    U().globals[op.number].init = 1;
  } else if (op.state == OPK_S_LOCAL && opk_g.curfunc >= 0 && op.number >= 0 &&
             op.number < (int)U().funcs[opk_g.curfunc].locals.size()) {
    U().funcs[opk_g.curfunc].locals[op.number].init = 1;
  }
}

// opk_loadkeep with drop: an operand with pending subscripts becomes its computed element.
int loadkeep(OpkOperand *op) {
  if (op->subs <= 0) return 0;
  return opk_deref1(op, 1);
}

// Loads both operands of a two-operand operator: left below right.
int loadpair(OpkOperand *l, OpkOperand *r, bool commutative) {
  // A subscripted right operand is loaded first because its subscripts are on top of the run-time
  // stack; loading the left one before it would bury them. loadkeep leaves plain variables and
  // constants alone, so these can still follow in the right order.
  if (loadkeep(r) < 0) return -1;
  bool lcomputed = l->state == OPK_S_VALUE || l->subs > 0;
  bool rcomputed = r->state == OPK_S_VALUE;
  if (opk_deref1(l, 1) < 0 || opk_deref1(r, 1) < 0) return -1;
  // In "a - b[i]" the element is on the stack before a is loaded, giving [b[i], a]; the exchange
  // restores left below right. If neither operand was computed, or just the left one was, the
  // order is already correct.
  if (!commutative && rcomputed && !lcomputed) return opk_emit(OPK_OPC_XCHGT, 0);
  return 0;
}

// Result of an emitted operator.
int emitop(OpkOperand *l, OpkOperand *r, bool commutative, int opcode, int type) {
  // The result replaces *l, because p_binop pops the right operand afterwards and the left slot is
  // the one that survives.
  if (loadpair(l, r, commutative) < 0 || opk_emit(opcode, 0) < 0) return -1;
  *l = computed(type);
  return 0;
}

// Loads one operand and applies the opcodes (0 ends the list); the result is computed.
int emitunary(OpkOperand *dst, OpkOperand src, int type, int op1, int op2 = -1) {
  // src is a copy on purpose: callers pass the same operand as source and destination, and the
  // load may change its state and subscripts before dst is overwritten.
  if (opk_deref1(&src, 1) < 0) return -1;
  if (opk_emit(op1, 0) < 0) return -1;
  if (op2 >= 0 && opk_emit(op2, 0) < 0) return -1;
  *dst = computed(type);
  return 0;
}

// At least one side has to be a string. Two chars are added as numbers: 'a' + 'b' is 97 + 98 =
// 195, not a text.
bool isstringadd(const OpkOperand &l, const OpkOperand &r) {
  if (l.dims || r.dims) return false;
  bool ls = l.type == OPK_T_STRING, rs = r.type == OPK_T_STRING;
  return (ls && (rs || r.type == OPK_T_CHAR)) || (rs && l.type == OPK_T_CHAR);
}

// Integer constant folding with the run time's wrap-around. A zero divisor is reported before
// folding; it reaches here only from an operand already refused by its type check (a real
// divisor read as an int, "5 % 0.5"): the dividend stays the result, as after the report.
int foldint(OpkBinOp o, int a, int b) {
  // Signed overflow is undefined in C++, so the sums and products are formed unsigned: INT_MAX + 1
  // folds to INT_MIN.
  unsigned ua = (unsigned)a, ub = (unsigned)b;
  switch (o) {
    case OPK_OP_ADD: return (int)(ua + ub);
    case OPK_OP_SUB: return (int)(ua - ub);
    case OPK_OP_MUL: return (int)(ua * ub);
    // INT_MIN / -1 does not fit an int and could trap the compiler itself, so its wrapped result
    // is given directly.
    case OPK_OP_DIV: return b == 0 ? a : a == INT_MIN && b == -1 ? INT_MIN : a / b;
    // A remainder by -1 is 0 for every dividend; answering without dividing avoids the undefined
    // INT_MIN % -1.
    default: return b == 0 ? a : b == -1 ? 0 : a % b;
  }
}

// Constant comparison; opcode one of the compare opcodes.
int compareconst(int opcode, const OpkOperand &l, const OpkOperand &r) {
  int c;
  if (l.type == OPK_T_STRING && (r.type == OPK_T_STRING || r.type == OPK_T_CHAR)) {
    // Text against text, a char on the right counting as its one-character text.
    c = strcmp(textof(l).c_str(), textof(r).c_str());
    c = c < 0 ? -1 : c > 0;
  } else if (r.type == OPK_T_STRING) {
    // A string on the right of anything else (a char included) is the greater one, and never
    // equal: as the interpreter compares the same cells at run time.
    return opcode == OPK_OPC_CMPNE || opcode == OPK_OPC_CMPLT || opcode == OPK_OPC_CMPLE;
  } else if (l.type != OPK_T_DOUBLE && r.type != OPK_T_DOUBLE) {
    // Chars and indexes take part through ival, which opk_castvalue is expected to have filled.
    c = l.ival < r.ival ? -1 : l.ival > r.ival;
  } else {
    // The tolerance is relative to the left value. For a = 1000000 it is 0.1, so b = 1000000.05 is
    // equal; for a = 0 it is 0 and the comparison is exact.
    double a = l.dval, b = r.dval, t = (a < 0 ? -a : a) * 1e-7;
    bool eq = a - t <= b && b <= a + t, ge = a + t >= b, gt = a - t > b;
    switch (opcode) {
      case OPK_OPC_CMPEQ: return eq;
      case OPK_OPC_CMPNE: return !eq;
      case OPK_OPC_CMPGE: return ge;
      case OPK_OPC_CMPGT: return gt;
      // Less is the opposite of greater-or-equal, and less-or-equal the opposite of greater.
      // Values within the tolerance are therefore equal, "<=" and ">=", but neither "<" nor ">".
      case OPK_OPC_CMPLT: return !ge;
      default: return !gt;
    }
  }
  switch (opcode) {
    case OPK_OPC_CMPEQ: return c == 0;
    case OPK_OPC_CMPNE: return c != 0;
    case OPK_OPC_CMPLT: return c < 0;
    case OPK_OPC_CMPLE: return c <= 0;
    case OPK_OPC_CMPGT: return c > 0;
    default: return c >= 0;
  }
}

// The operator's value is the index, so the texts must keep the order of OpkBinOp. The table in
// opcompare depends on the same order, with "==" at 3 up to ">=" at 8.
const char *optext(OpkBinOp o) {
  static const char *const t[] = {"|",  "^",  "&",  "==", "!=", "<", "<=", ">",
                                  ">=", "<<", ">>", "+",  "-",  "*", "/",  "%"};
  return t[o];
}

// ---- the operators -------------------------------------------------------------------------

int opbits(OpkBinOp o, OpkOperand *l, OpkOperand *r) {
  chkint(l, optext(o));
  chkint(r, optext(o));
  if (opk_isconst(*l) && opk_isconst(*r)) {
    // Folding works on the int readings, so a double constant takes part with its ival.
    int v = o == OPK_OP_OR    ? (l->ival | r->ival)
            : o == OPK_OP_XOR ? (l->ival ^ r->ival)
                              : (l->ival & r->ival);
    *l = intconst(v);
    return 0;
  }
  // Neither operand has subscripts when this holds, so nothing has been emitted for them and the
  // shortcuts below may drop both.
  bool same = opk_samevar(*l, *r);
  if (o == OPK_OP_AND) {
    // Zero decides "&" whatever the other side is, but a value already on the run-time stack still
    // has to be consumed by the emitted operator.
    if (zeroover(*l, *r) || zeroover(*r, *l)) {
      *l = intconst(0);
      return 0;
    }
    if (same) return 0;
  } else {
    // A constant emits nothing until it is loaded, so a left zero can be forgotten and the right
    // operand taken over wherever its value lies.
    if (opk_iszero(*l)) {
      *l = *r;
      return 0;
    }
    if (opk_iszero(*r) || (same && o == OPK_OP_OR)) return 0;
    if (same) {
      *l = intconst(0);
      return 0;
    }
  }
  int opcode = o == OPK_OP_OR ? OPK_OPC_OR : o == OPK_OP_XOR ? OPK_OPC_XOR : OPK_OPC_AND;
  return emitop(l, r, true, opcode, OPK_T_INT);
}

int opshift(OpkBinOp o, OpkOperand *l, OpkOperand *r) {
  chkint(l, optext(o));
  chkint(r, optext(o));
  if (opk_isconst(*l) && opk_isconst(*r)) {
    if (l->type == OPK_T_DOUBLE) return 0;  // the double keeps its value
    // The left value is shifted as unsigned because moving bits into the sign is not defined for
    // signed ints everywhere. The count uses its low five bits: 1 << 33 is 1 << 1, that is 2.
    unsigned v = (unsigned)(l->type == OPK_T_CHAR ? l->cval : l->ival), s = r->ival & 31;
    int res = o == OPK_OP_SHL ? (int)(v << s) : (int)v >> s;
    int type = l->type;
    *l = intconst(res);
    // The result keeps the left operand's type, so a char is cut back to 8 bits: 65 << 1 is 130,
    // which is stored as -126.
    if (type == OPK_T_CHAR) {
      l->type = l->state = OPK_T_CHAR;
      l->cval = (signed char)(res & 0xFF);
      opk_castvalue(l);
    }
    return 0;
  }
  // Shifting by 0 leaves the left operand, and shifting 0 leaves 0 as long as the count can be
  // dropped. In both cases *l already is the result.
  if (opk_iszero(*r) || zeroover(*l, *r)) return 0;
  int type = l->type;
  return emitop(l, r, false, o == OPK_OP_SHL ? OPK_OPC_SHL : OPK_OPC_SHR, type);
}

int opmul(OpkOperand *l, OpkOperand *r) {
  chknum(l, "*");
  chknum(r, "*");
  if (opk_isconst(*l) && opk_isconst(*r)) {
    *l = numtype(*l, *r) == OPK_T_DOUBLE ? dblconst(l->dval * r->dval)
                                         : intconst(foldint(OPK_OP_MUL, l->ival, r->ival));
    return 0;
  }
  // The product becomes the int constant 0 even when the other operand is a double.
  if (zeroover(*l, *r) || zeroover(*r, *l)) {
    *l = intconst(0);
    return 0;
  }
  // The other operand is handed on as it is, so it keeps its own type and a plain variable stays
  // unloaded.
  if (isone(*l)) {
    *l = *r;
    return 0;
  }
  if (isone(*r)) return 0;
  // Negating needs one load and one opcode, where the product would also load the constant.
  if (isminusone(*l)) return emitunary(l, *r, numtype1(*r), OPK_OPC_NEG);
  if (isminusone(*r)) return emitunary(l, *l, numtype1(*l), OPK_OPC_NEG);
  return emitop(l, r, true, OPK_OPC_MUL, numtype(*l, *r));
}

// "/" and "%". Same-variable operands are not folded: the variable may hold 0.
int opdiv(bool mod, OpkOperand *l, OpkOperand *r) {
  const char *text = mod ? "%" : "/";
  if (mod) {
    chkint(l, text);
    chkint(r, text);
  } else {
    chknum(l, text);
    chknum(r, text);
  }
  // "%" divides the operands' int readings: a real constant below 1 is a zero divisor too.
  if (opk_iszero(*r) || (mod && opk_isconst(*r) && r->ival == 0)) {
    opk_error(opk_msg(OPK_M_ERRDIVZERO), line(), "");
    return 0;  // the dividend stays the result
  }
  if (opk_isconst(*l) && opk_isconst(*r)) {
    if (!mod && numtype(*l, *r) == OPK_T_DOUBLE) {
      *l = dblconst(l->dval / r->dval);
    } else {
      *l = intconst(foldint(mod ? OPK_OP_MOD : OPK_OP_DIV, l->ival, r->ival));
    }
    return 0;
  }
  if (zeroover(*l, *r)) {
    *l = intconst(0);
    return 0;
  }
  if (mod) {
    // Dividing by 1 or -1 leaves no remainder, but the dividend may be dropped just when it is not
    // yet on the run-time stack; otherwise DIVR is emitted to consume it.
    if ((isone(*r) || isminusone(*r)) && !onstack(*l)) {
      *l = intconst(0);
      return 0;
    }
    return emitop(l, r, false, OPK_OPC_DIVR, OPK_T_INT);
  }
  if (isone(*r)) return 0;
  if (isminusone(*r)) return emitunary(l, *l, numtype1(*l), OPK_OPC_NEG);
  return emitop(l, r, false, OPK_OPC_DIV, numtype(*l, *r));
}

int opaddstr(OpkOperand *l, OpkOperand *r) {
  if (opk_isconst(*l) && opk_isconst(*r)) {
    // The left text grows in place: a sum of n constants costs its length, not n times it.
    std::string t = l->hastext ? std::move(l->text) : std::string();
    if (r->hastext) t += r->text;
    *l = OpkOperand();
    l->type = l->state = OPK_T_STRING;
    // The flag follows the content, so "" + "" is stored without text, as opk_iszero and textof
    // expect of an empty string.
    l->hastext = !t.empty();
    l->text = std::move(t);
    opk_castvalue(l);
    return 0;
  }
  // Empty text adds nothing, nor does a zero char, so the other operand is handed on unconverted;
  // a char stays a char.
  if (opk_iszero(*r)) return 0;
  if (opk_iszero(*l)) {
    *l = *r;
    return 0;
  }
  return emitop(l, r, false, OPK_OPC_ADDSTR, OPK_T_STRING);
}

int opadd(OpkOperand *l, OpkOperand *r) {
  // Strings must branch off before chknum, which refuses them.
  if (isstringadd(*l, *r)) return opaddstr(l, r);
  chknum(l, "+");
  chknum(r, "+");
  if (opk_isconst(*l) && opk_isconst(*r)) {
    *l = numtype(*l, *r) == OPK_T_DOUBLE ? dblconst(l->dval + r->dval)
                                         : intconst(foldint(OPK_OP_ADD, l->ival, r->ival));
    return 0;
  }
  if (opk_iszero(*l)) {
    *l = *r;
    return 0;
  }
  if (opk_iszero(*r)) return 0;
  // The shortcuts for 1 and -1 replace a constant load and an addition by one opcode. They stand
  // after the zero cases and the folding, so the other operand is not a constant here.
  if (isone(*l)) return emitunary(l, *r, numtype1(*r), OPK_OPC_INCR);
  if (isone(*r)) return emitunary(l, *l, numtype1(*l), OPK_OPC_INCR);
  if (isminusone(*l)) return emitunary(l, *r, numtype1(*r), OPK_OPC_DECR);
  if (isminusone(*r)) return emitunary(l, *l, numtype1(*l), OPK_OPC_DECR);
  return emitop(l, r, true, OPK_OPC_ADD, numtype(*l, *r));
}

int opsub(OpkOperand *l, OpkOperand *r) {
  chknum(l, "-");
  chknum(r, "-");
  if (opk_isconst(*l) && opk_isconst(*r)) {
    *l = numtype(*l, *r) == OPK_T_DOUBLE ? dblconst(l->dval - r->dval)
                                         : intconst(foldint(OPK_OP_SUB, l->ival, r->ival));
    return 0;
  }
  if (opk_iszero(*l)) return emitunary(l, *r, numtype1(*r), OPK_OPC_NEG);
  if (opk_iszero(*r)) return 0;
  // 1 - x is computed as -x + 1: for x = 5 that is -5, then -4. The mirrored case -1 - x ends with
  // a decrement instead: -5, then -6.
  if (isone(*l)) return emitunary(l, *r, numtype1(*r), OPK_OPC_NEG, OPK_OPC_INCR);
  if (isone(*r)) return emitunary(l, *l, numtype1(*l), OPK_OPC_DECR);
  if (isminusone(*l)) return emitunary(l, *r, numtype1(*r), OPK_OPC_NEG, OPK_OPC_DECR);
  if (isminusone(*r)) return emitunary(l, *l, numtype1(*l), OPK_OPC_INCR);
  // This holds for two plain readings of one variable; opk_samevar refuses subscripted operands,
  // since a[i] and a[j] may differ.
  if (opk_samevar(*l, *r)) {
    *l = intconst(0);
    return 0;
  }
  return emitop(l, r, false, OPK_OPC_SUB, numtype(*l, *r));
}

int opcompare(OpkBinOp o, OpkOperand *l, OpkOperand *r) {
  static const int opcodes[] = {0,
                                0,
                                0,
                                OPK_OPC_CMPEQ,
                                OPK_OPC_CMPNE,
                                OPK_OPC_CMPLT,
                                OPK_OPC_CMPLE,
                                OPK_OPC_CMPGT,
                                OPK_OPC_CMPGE};
  int opcode = opcodes[o];
  // Equality may be tested with the operands in either order, which saves the exchange in
  // loadpair; the ordering operators need left below right.
  bool commutative = o == OPK_OP_EQ || o == OPK_OP_NE;
  opk_chkcompare(l, r, optext(o), 0);
  // A variable compared with itself gives 1 for "==", ">=" and "<=" and 0 for the rest, without
  // loading it.
  if (opk_samevar(*l, *r)) {
    *l = intconst(opcode == OPK_OPC_CMPEQ || opcode == OPK_OPC_CMPGE || opcode == OPK_OPC_CMPLE);
    return 0;
  }
  if (opk_isconst(*l) && opk_isconst(*r)) {
    *l = intconst(compareconst(opcode, *l, *r));
    return 0;
  }
  return emitop(l, r, commutative, opcode, OPK_T_INT);
}

// ---- "||" and "&&" ---------------------------------------------------------------------------

// The left operand (or the right one, when pending jumps exist) of "||" (jumpnz) or "&&"
// (jumpz): a constant that decides the result jumps unconditionally.
int logicoperand(OpkOperand *op, bool isor) {
  const char *word = isor ? "||" : "&&";
  int pending = isor ? 19 : 21;
  opk_chklogic(op, word);
  if (opk_isconst(*op)) {
    opk_constwarn(word);
    // Zero cannot decide "||" and nonzero cannot decide "&&", so nothing is emitted for them. "1
    // || x" and "0 && x" are decided and fall through to the unconditional jump.
    if (opk_iszero(*op) == isor) return 0;  // the other operand decides
    return opk_emitjump(pending, 1, OPK_OPC_JUMP);
  }
  if (opk_deref1(op, 1) < 0) return -1;
  return opk_emitjump(pending, 0, isor ? OPK_OPC_JUMPNZ : OPK_OPC_JUMPZ);
}

int logicend(bool isor) {
  int marker = isor ? 18 : 20, pending = isor ? 19 : 21;
  OpkOperand *r = opk_exstktop(0);
  if (!r) return 0;
  // The marker was pushed by p_exprlevel for the current expression. Pending jumps below it belong
  // to an enclosing expression, such as the one around a call's argument, and must stay untouched.
  int base = opk_labelfind(marker);
  if (opk_labelabove(pending, base) < 0) {
    // The left operand was a constant that leaves the result to the right one (0 of "||",
    // nonzero of "&&"): the right operand's value is the result as it is, not its truth value.
    opk_chklogic(r, isor ? "||" : "&&");
    return 0;
  }
  if (logicoperand(r, isor) < 0) return -1;
  // Reachability is read before the pending jumps are resolved. In "a || 1" the constant on the
  // right jumps unconditionally, so the end is not reached and the result is the constant 1.
  bool live = opk_emitting();
  *r = live ? computed(OPK_T_INT) : intconst(isor ? 1 : 0);
  if (opk_emit(OPK_OPC_LOADINT, isor ? 0 : 1) < 0) return -1;
  // The jump starts at codecount and skips itself and the load behind it, two cells each, hence +
  // 4. For "||", falling through gives 0 and the resolved jumps land on the load of 1; "&&" has
  // the values reversed.
  if (opk_emit(OPK_OPC_JUMP, U().codecount + 4) < 0) return -1;
  if (isor) {
    opk_orresolve();
  } else {
    opk_andresolve();
  }
  // A decided result is the constant above; its value is not pushed here as well.
  if (!live) return 0;
  return opk_emit(OPK_OPC_LOADINT, isor ? 1 : 0);
}

// ---- calls -----------------------------------------------------------------------------------

OpkArgFrame argpop() {
  OpkArgFrame f;
  if (!opk_g.argframes.empty()) {
    f = opk_g.argframes.back();
    opk_g.argframes.pop_back();
  }
  return f;
}

// Loads an argument; the operand keeps its state and subscripts for the write-back.
int loadarg(OpkOperand *op) {
  // The copy loses its subscripts in the load while the original still names variable and element.
  // They are gone from the run-time stack as well, which is why refparam has to emit their code
  // again.
  OpkOperand ld = *op;
  return opk_deref1(&ld, 1);
}

// opk_chkrange: -1 when a constant argument lies outside the parameter's range.
int chkrange(const OpkOperand &op, const OpkParam &p) {
  // For type 5 the flags are no bounds: sysarg hands them on as the ival of the target. Arguments
  // computed at run time cannot be judged here.
  if (!codepass() || !opk_isconst(op) || p.type == 5 || !p.flags || !p.range) return 0;
  const OpkRange &r = *p.range;
  // Bit 1 is an inclusive lower bound, 2 a strict lower one, 4 an inclusive upper and 8 a strict
  // upper one; several may be set together.
  int f = p.flags;
  switch (p.type) {
    case 1: {
      long v = op.ival;
      if (((f & 1) && v < r.ilow) || ((f & 2) && v <= r.ilow) || ((f & 4) && v > r.ihigh) ||
          ((f & 8) && v >= r.ihigh)) {
        return -1;
      }
      return 0;
    }
    case 2: {
      // The tolerance of 1e-7 of the value widens the inclusive bounds (so that acos(1) and
      // acos(-1) are accepted); strict bounds compare exactly.
      double v = op.dval, t = (v < 0 ? -v : v) * 1e-7;
      if (((f & 1) && v + t < r.dlow) || ((f & 2) && v <= r.dlow) || ((f & 4) && v - t > r.dhigh) ||
          ((f & 8) && v >= r.dhigh)) {
        return -1;
      }
      return 0;
    }
    case 3:
      // With a character set the bits change meaning: 1 demands a member of the set and 2 forbids
      // one. The zero char counts as a member.
      if (r.chars && r.chars[0]) {
        bool member = op.cval == 0 || strchr(r.chars, (char)op.cval) != nullptr;
        if (((f & 1) && !member) || ((f & 2) && member)) return -1;
        return 0;
      }
      if (((f & 1) && op.cval < r.ilow) || ((f & 2) && op.cval <= r.ilow) ||
          ((f & 4) && op.cval > r.ihigh) || ((f & 8) && op.cval >= r.ihigh)) {
        return -1;
      }
      return 0;
    case 4: {
      std::string t = textof(op);
      if (((f & 1) && strcmp(t.c_str(), r.slow) < 0) ||
          ((f & 2) && strcmp(t.c_str(), r.slow) <= 0) ||
          ((f & 4) && strcmp(t.c_str(), r.shigh) > 0) ||
          ((f & 8) && strcmp(t.c_str(), r.shigh) >= 0)) {
        return -1;
      }
      return 0;
    }
    default: return 0;
  }
}

// Describes the receiving side of an assignment for the type checks. num lands in ival, where
// assignable looks for the struct or index type number.
OpkOperand target(int type, int num, int dims) {
  OpkOperand t;
  t.type = type;
  t.state = OPK_S_VALUE;
  t.ival = num;
  t.dims = dims;
  return t;
}

int sysarg(OpkArgFrame &f, OpkOperand *op) {
  // The load and the count come before the early returns, so surplus arguments are on the run-time
  // stack too and syscall finds exactly f.count cells to reverse and pop.
  if (loadarg(op) < 0) return -1;
  int k = ++f.count;
  if (f.callee < 0) return 0;
  const OpkSysFunc &sf = opk_sysfuncs[f.callee];
  if (k > sf.nparams) return 0;
  const OpkParam &p = sf.params[k - 1];
  // A function passed as an argument is loaded as a reference; what must suit the parameter is its
  // return type. No cast follows, since that would convert the reference itself.
  if (op->state == OPK_S_FUNC && op->type == OPK_T_FUNC) {
    if (codepass() && op->number >= 0) {
      OpkOperand res = target(U().funcs[op->number].rtype, U().funcs[op->number].rnum,
                              U().funcs[op->number].rdims);
      OpkOperand t = target(p.type, p.type == 5 ? p.flags : -1, 0);
      opk_chkassign(&t, &res, opk_msg(OPK_M_ERRFCTPARTYP), sf.name);
    }
  } else if (p.type != 0) {
    OpkOperand t = target(p.type, p.type == 5 ? p.flags : -1, 0);
    if (codepass()) opk_chkassign(&t, op, opk_msg(OPK_M_ERRFCTPARTYP), sf.name);
    if (opk_convert(t, *op) < 0) return -1;
    if (chkrange(*op, p) < 0) opk_error(opk_msg(OPK_M_ERRFCTPARRNG), line(), sf.name);
  }
  // Mode 1 marks parameters whose value is written back after the call. An argument that is no
  // variable has no place to receive it, so that result is lost.
  if (p.mode == 1 && !opk_isvar(*op)) {
    std::string num = std::to_string(k);
    opk_warning(2, opk_msg(OPK_M_WRNFCTPARSCON), 2, line(), sf.name, num.c_str());
  }
  return 0;
}

int userarg(OpkArgFrame &f, OpkOperand *op) {
  if (loadarg(op) < 0) return -1;
  int k = ++f.count;
  if (f.callee < 0) return 0;
  OpkFunc &fn = U().funcs[f.callee];
  // Surplus arguments stay loaded but unchecked; usercall warns about them and writeback pops
  // them.
  if (k > (int)fn.params.size()) return 0;
  const OpkFuncParam &p = fn.params[k - 1];
  OpkOperand t = target(p.type, p.num, p.dims);
  if (codepass()) opk_chkassign(&t, op, opk_msg(OPK_M_ERRFCTPARTYP), fn.name.c_str());
  if (opk_convert(t, *op) < 0) return -1;
  // markset sets assigned when the function's body stores into the parameter. A constant or
  // computed argument cannot take the changed value.
  if (p.assigned && !opk_isvar(*op)) {
    opk_warning(2, opk_msg(OPK_M_WRNFCTPARCON), 2, line(), fn.name.c_str(), p.name.c_str());
  }
  return 0;
}

// Writes the value on top of the run-time stack back into a by-reference argument.
int refparam(int ptype, OpkOperand *arg) {
  // The returned value has the parameter's type and must be turned into the variable's before the
  // store. A type 0 parameter with an array argument is stored without a cast.
  if (ptype != arg->type && !(ptype == 0 && arg->dims != 0)) {
    if (opk_emit(OPK_OPC_CAST, arg->type) < 0) return -1;
  }
  int m = arg->subs;
  if (codepass() && m > 0 && arg->subcodestart >= 0) {
    // The subscripts' code again, for the store. In unreachable code that the optimiser does
    // not emit there is none, and nothing is emitted now either.
    int s = arg->subcodestart, e = arg->subcodeend;
    if (opk_emitting()) {
      if (e < s || e >= U().codecount) {
        opk_error(opk_msg(OPK_M_ERRINTERN), -1, "refparam");
        return -1;
      }
      for (int k = s; k <= e; k++) {
        // The item is copied before emission, since emitting appends to the same code vector and
        // may move it.
        OpkCodeItem it = U().code[k];
        if (opk_emititem(it.value, it.kind) < 0) return -1;
      }
    }
    // The value lies below the repeated subscripts, but a store wants it on top. Reversing the top
    // m cells and then m + 1 does that: for m = 2, [v, s1, s2] becomes [v, s2, s1] and then [s1,
    // s2, v].
    if (opk_emitswap(m) < 0 || opk_emitswap(m + 1) < 0) return -1;
    if (opk_store(arg) < 0) return -1;
    return opk_emitpop(m);
  }
  // Plain variables end here. So do subscripted ones in the definitions pass, where no subscript
  // code was recorded; the call still lets markset note the store.
  return opk_store(arg);
}

// The arguments of a call are the top n operands; first argument lowest.
OpkOperand *argop(int n, int a) { return opk_exstktop(n - 1 - a); }

// Write-back of by-reference arguments after a call; j counts the values above the next
// argument to write back. writeback(a) tells whether argument a is written back.
template <typename WB>
int writeback(int n, int j, int width, int rtype, WB wb) {
  // The arguments were reversed before the call, so they lie last to first with the result on top.
  // Walking from the last argument down matches the order in which they surface once the whole
  // block is reversed.
  bool any = false;
  for (int a = n - 1; a >= 0; a--) {
    int ptype;
    OpkOperand *arg = argop(n, a);
    if (!arg || !wb(a, *arg, &ptype)) {
      j++;
      continue;
    }
    // Done once, before the first write-back: for two arguments, [a2, a1, r] becomes [r, a1, a2].
    // If a1 alone is by reference, a2 is popped, a1 is stored and r remains.
    if (!any && opk_emitswap(width + 1) < 0) return -1;
    any = true;
    if (opk_emitpop(j) < 0) return -1;
    j = 0;
    if (refparam(ptype, arg) < 0) return -1;
  }
  // Without a write-back a single exchange puts the result lowest, and one pop removes the rest. A
  // void call leaves a cell as well, which the extra 1 removes.
  if (!any && rtype != OPK_T_VOID && opk_emitxchg(width + 1) < 0) return -1;
  return opk_emitpop(j + (rtype == OPK_T_VOID ? 1 : 0));
}

void popargs(int n) {
  for (int k = 0; k < n; k++) opk_exstkpop();
}

int syscall(int f, int n) {
  const OpkSysFunc &sf = opk_sysfuncs[f];
  if (n < sf.nparams) {
    opk_error(opk_msg(OPK_M_ERRFCTPARUNF), line(), sf.name);
  } else if (n > sf.nparams && !sf.varargs) {
    opk_warning(2, opk_msg(OPK_M_WRNFCTPAROVF), 1, line(), sf.name, "");
  }
  // Reversing puts the first argument on top, whatever their number.
  if (opk_emitswap(n) < 0 || opk_emit(OPK_OPC_CALLS, f) < 0) return -1;
  int rc = writeback(n, 0, n, sf.rtype, [&](int a, const OpkOperand &arg, int *ptype) {
    if (a >= sf.nparams || sf.params[a].mode != 1 || !opk_isvar(arg)) return false;
    *ptype = sf.params[a].type;
    return true;
  });
  if (rc < 0) return -1;
  popargs(n);
  OpkOperand r = computed(sf.rtype);
  if (sf.rtype == OPK_T_INDEX) r.ival = sf.ridxtype;
  return opk_exstkpush(r);
}

int usercall(int n, int f) {
  // Either p_callbegin has reported the unknown name, or this is pass 1 and the function may be
  // defined further down. The int result lets the enclosing expression go on.
  if (f < 0) {
    popargs(n);
    return opk_exstkpush(computed(OPK_T_INT));
  }
  const OpkFunc &fn = U().funcs[f];
  int p = (int)fn.params.size(), c = 0;
  if (n < p) {
    opk_error(opk_msg(OPK_M_ERRFCTPARUNF), line(), fn.name.c_str());
    // Missing arguments are made up by pushed cells so that the call finds p of them: with n = 1
    // and p = 3, c is 2. They surface above the real arguments, so writeback starts with j = c.
    c = p - n;
  } else if (n > p) {
    opk_warning(2, opk_msg(OPK_M_WRNFCTPAROVF), 1, line(), fn.name.c_str(), "");
  }
  if (opk_emitpush(c) < 0 || opk_emitswap(n + c) < 0 || opk_emit(OPK_OPC_CALLU, f) < 0) {
    return -1;
  }
  int rc = writeback(n, c, n + c, fn.rtype, [&](int a, const OpkOperand &arg, int *ptype) {
    if (a >= p || !U().funcs[f].params[a].assigned || !opk_isvar(arg)) return false;
    // Writing back would change a loop variable behind the loop's back, so it is the same error as
    // a direct assignment in p_assign.
    if (codepass() && opk_isloopvar(arg)) {
      opk_error(opk_msg(OPK_M_ERRINVIDXASS), line(), "");
    }
    *ptype = U().funcs[f].params[a].type;
    return true;
  });
  if (rc < 0) return -1;
  popargs(n);
  const OpkFunc &fr = U().funcs[f];
  OpkOperand r = computed(fr.rtype);
  r.dims = fr.rdims;
  // ival carries the index or struct type number, which a following member access or assignment
  // check needs.
  if (fr.rtype == OPK_T_INDEX || fr.rtype == OPK_T_STRUCT) r.ival = fr.rnum;
  return opk_exstkpush(r);
}

// ---- subscripts and members ----------------------------------------------------------------

int arrayindex(OpkOperand *idx, OpkOperand *arr) {
  // A string without dimensions can be subscripted once, giving a char; anything else needs a
  // dimension left.
  bool indexable = (arr->type == OPK_T_STRING && arr->dims == 0) || arr->dims > 0;
  if (!indexable || arr->state == OPK_S_FUNC) {
    if (opk_g.pass != 1) opk_error(opk_msg(OPK_M_ERRNOTANARY), line(), "");
    if (opk_deref1(idx, 1) < 0) return -1;
    *arr = computed(arr->type);
    return 0;
  }
  normalise2(idx);
  if (codepass() && (idx->dims != 0 || (idx->type != OPK_T_INT && idx->type != OPK_T_CHAR))) {
    opk_error(opk_msg(OPK_M_ERRINVARYIDX), line(), "");
  }
  if (opk_isconst(*arr)) {
    std::string t = textof(*arr);
    if (t.empty()) {
      opk_error(opk_msg(OPK_M_ERRRNGARYIDX), line(), "");
      return 0;
    }
    if (opk_isconst(*idx)) {
      // Constant text with a constant subscript is folded, and the bounds are strict: "abc" allows
      // 0 to 2. After the error the text itself stays as the operand.
      if (idx->ival < 0 || idx->ival >= (int)t.size()) {
        opk_error(opk_msg(OPK_M_ERRRNGARYIDX), line(), "");
        return 0;
      }
      *arr = OpkOperand();
      arr->type = arr->state = OPK_T_CHAR;
      arr->cval = (signed char)t[idx->ival];
      return 0;
    }
    return emitop(arr, idx, false, OPK_OPC_GETARY, OPK_T_CHAR);
  }
  // An array value already on the run-time stack has no variable to return to, so its element is
  // fetched at once.
  if (arr->state == OPK_S_VALUE) {
    OpkOperand a = *arr;
    if (emitop(arr, idx, false, OPK_OPC_GETARY, a.type) < 0) return -1;
    arr->dims = a.dims - 1;
    arr->ival = a.ival;
    // The value was a string, not an array of strings, so the element is a char.
    if (a.dims == 0) {
      arr->type = OPK_T_CHAR;
      arr->dims = 0;
    }
    return 0;
  }
  // For a variable just the subscript is loaded. The element waits in subs, so that further
  // subscripts can follow and the same operand can serve as the target of a store.
  if (opk_deref1(idx, 1) < 0) return -1;
  // Moves the end of the recorded range to the last cell emitted so far. refparam repeats the code
  // from subcodestart to here.
  if (codepass()) arr->subcodeend = U().codecount - 1;
  arr->subs++;
  // A string goes from 0 to -1 here, the mark that normalise turns into a char.
  arr->dims--;
  return 0;
}

int structmember(OpkOperand *op, const std::string &name) {
  if (op->dims != 0 || op->ival < 0 || op->ival >= (int)U().structs.size()) {
    if (opk_g.pass != 1) opk_error(opk_msg(OPK_M_ERRSTRUCTACC), line(), name.c_str());
    *op = computed(OPK_T_INT);
    return 0;
  }
  int m = opk_findmember(op->ival, name);
  if (m < 0) {
    if (opk_g.pass != 1) opk_error(opk_msg(OPK_M_ERRUNDEFSVAR), line(), name.c_str());
    *op = computed(OPK_T_INT);
    return 0;
  }
  if (codepass() && op->subcodestart < 0) op->subcodestart = U().codecount;
  // A member is a subscript with a constant number, so struct and array accesses mix freely: if b
  // is member 1, x.b[2] gets the subscripts 1 and 2 and subs = 2.
  if (opk_emit(OPK_OPC_LOADINT, m) < 0) return -1;
  if (codepass()) op->subcodeend = U().codecount - 1;
  const OpkMember &mem = U().structs[op->ival].members[m];
  op->type = mem.type;
  op->dims = mem.dims;
  op->ival = mem.num;
  op->subs++;
  return 0;
}

int indexmember(OpkOperand *op, const std::string &name) {
  if (op->dims != 0 || op->ival < 0 || op->ival >= OPK_NIDXTYPE) {
    if (opk_g.pass != 1) opk_error(opk_msg(OPK_M_ERRSTRUCTACC), line(), name.c_str());
    *op = computed(OPK_T_INT);
    return 0;
  }
  OpkOperand of;
  // An index that belongs to such a loop needs the enclosing object too. Its value and type go
  // onto the stack first, below those of the index itself.
  bool hasof = opk_forallof(*op, &of);
  if (hasof) {
    if (opk_deref1(&of, 1) < 0 || opk_emit(OPK_OPC_LOADINT, of.ival) < 0) return -1;
  }
  // Saved because op is overwritten with the result before the function ends, and the member
  // lookup needs the index type.
  int type = op->ival;
  if (opk_deref1(op, 1) < 0 || opk_emit(OPK_OPC_LOADINT, type) < 0) return -1;
  std::string mname = name;
  int alias = opk_findmemberalias(type, name.c_str());
  if (alias >= 0) mname = opk_memberaliases[alias].newname;
  int mtype = OPK_T_INT, midx = -1;
  int m = opk_findidxmember(type, mname.c_str(), &mtype, &midx);
  if (m < 0 || mname.empty()) {
    if (opk_g.pass != 1) opk_error(opk_msg(OPK_M_ERRUNDEFIVAR), line(), name.c_str());
    // The load is still emitted, with member -1, so that it consumes the cells pushed above.
    m = -1;
    mtype = OPK_T_INT;
    midx = -1;
  }
  if (opk_emit(hasof ? OPK_OPC_LOADOIV : OPK_OPC_LOADIV, m) < 0) return -1;
  *op = computed(mtype);
  if (mtype == OPK_T_INDEX) op->ival = midx;
  return 0;
}

int unary(int which) {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return 0;
  static const char *const text[] = {"-", "!", "~"};
  if (which == 2) {
    chkint(op, text[which]);
  } else {
    chknum(op, text[which]);
  }
  // The int constant is negated in unsigned arithmetic, so that -INT_MIN wraps to INT_MIN instead
  // of overflowing.
  if (opk_isconst(*op)) {
    if (which == 0) {
      *op =
          op->type == OPK_T_DOUBLE ? dblconst(-op->dval) : intconst((int)(0u - (unsigned)op->ival));
    } else if (which == 1) {
      *op = intconst(opk_iszero(*op));
    } else {
      *op = intconst(~op->ival);
    }
    return 0;
  }
  static const int opcodes[] = {OPK_OPC_NEG, OPK_OPC_NOT, OPK_OPC_BNOT};
  return emitunary(op, *op, which == 0 ? numtype1(*op) : OPK_T_INT, opcodes[which]);
}

int incdec(bool incr, int postfix) {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return 0;
  chkint(op, incr ? "++" : "--");
  if (opk_isconst(*op)) {
    *op = op->type == OPK_T_DOUBLE ? dblconst(op->dval + (incr ? 1 : -1))
                                   : intconst(foldint(OPK_OP_ADD, op->ival, incr ? 1 : -1));
    return 0;
  }
  if (op->state != OPK_S_VALUE) opk_g.sideeffect = 1;
  // The subscripts are kept below the loaded element, because the store that follows needs them
  // again.
  if (opk_deref1(op, 0) < 0) return -1;
  if (opk_emit(incr ? OPK_OPC_INCR : OPK_OPC_DECR, 0) < 0) return -1;
  // The opcode works on a number, so the result for a char variable is cut back to a char before
  // it is stored.
  if (op->type == OPK_T_CHAR && op->dims == 0 && opk_emit(OPK_OPC_CAST, OPK_T_CHAR) < 0) {
    return -1;
  }
  if (opk_store(op) < 0) return -1;
  if (!postfix || !opk_isvar(*op)) return 0;
  // The old value is recovered by undoing the step: for i = 5, 6 is stored, loaded again and
  // decremented to 5. The prefix form needs none of this, as its result is the variable itself.
  int type = numtype1(*op);
  if (opk_deref1(op, 1) < 0) return -1;
  if (opk_emit(incr ? OPK_OPC_DECR : OPK_OPC_INCR, 0) < 0) return -1;
  *op = computed(type);
  return 0;
}

}  // namespace

// ---- shared operand routines -------------------------------------------------------------------

bool opk_isconst(const OpkOperand &op) { return op.state >= OPK_T_INT && op.state <= OPK_T_INDEX; }

bool opk_isvar(const OpkOperand &op) {
  return op.state == OPK_S_GLOBAL || op.state == OPK_S_LOCAL || op.state == OPK_S_PARAM;
}

// An operand that is not a constant is not zero here, even if it would be at run time. Empty text
// counts as zero.
bool opk_iszero(const OpkOperand &op) {
  if (!opk_isconst(op)) return false;
  switch (op.type) {
    case OPK_T_DOUBLE: return op.dval == 0;
    case OPK_T_CHAR: return op.cval == 0;
    case OPK_T_STRING: return !op.hastext || op.text.empty();
    default: return op.ival == 0;
  }
}

// Subscripted operands do not match, since equal subscript values cannot be proved here. Constants
// and computed values lie outside the range of states.
bool opk_samevar(const OpkOperand &a, const OpkOperand &b) {
  return a.state >= OPK_S_FUNC && a.state <= OPK_S_PARAM && a.state == b.state &&
         a.number == b.number && a.dims == b.dims && a.subs == 0 && b.subs == 0;
}

// Uses the run-time style tolerance, so two double constants that differ by less than 1e-7 of the
// left one are equal.
int opk_constequal(const OpkOperand &l, const OpkOperand &r) {
  return compareconst(OPK_OPC_CMPEQ, l, r);
}

void opk_constwarn(const char *word) {
  opk_warning(2, opk_msg(OPK_M_WRNCONSTEXPR), 2, line(), word, "");
}

// Growing the vector may move it, so pointers obtained from opk_exstktop must not be used after a
// push.
int opk_exstkpush(const OpkOperand &op) {
  if (opk_tablefull(S().size()) < 0) return -1;
  S().push_back(op);
  opk_castvalue(&S().back());
  return 0;
}

void opk_exstkpop() {
  if (!S().empty()) S().pop_back();
}

// Depth 0 is the top. A stack that is too short is an internal error ending in a null pointer,
// which the callers test before they go on. The pointer stays good while later operands are
// popped.
OpkOperand *opk_exstktop(int depth) {
  if ((int)S().size() <= depth) {
    opk_fatal(opk_msg(OPK_M_ERRINTERN), -1, depth ? "opk_exstkget2" : "opk_exstkget1");
    return nullptr;
  }
  return &S()[S().size() - 1 - depth];
}

// Brings the operand's value onto the run-time stack. Constants and plain variables keep their
// state, so a second call would load them again; callers that are done replace the operand with
// computed().
int opk_deref1(OpkOperand *op, int drop) {
  switch (op->state) {
    case OPK_T_INT: return opk_emit(OPK_OPC_LOADINT, op->ival);
    case OPK_T_CHAR: return opk_emit(OPK_OPC_LOADCHR, op->cval);
    // The constant's number is sought for emitted code alone, so constants in dropped code do not
    // enter the table.
    case OPK_T_DOUBLE: return opk_emit(OPK_OPC_LOADDBL, opk_emitting() ? dblnumber(op->dval) : 0);
    case OPK_T_STRING:
      return opk_emit(OPK_OPC_LOADSTR, opk_emitting() ? strnumber(textof(*op)) : 0);
    case OPK_T_INDEX: return opk_emit(OPK_OPC_LOADINT, -1);
    case OPK_S_FUNC:
      if (op->number < 0) return opk_emit(OPK_OPC_LOADINT, -1);
      return opk_emit(OPK_OPC_LOADUREF, op->number);
    case OPK_S_GLOBAL:
    case OPK_S_LOCAL:
    case OPK_S_PARAM: break;
    case OPK_S_VALUE: return 0;
    default: opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_deref1"); return -1;
  }
  if (op->state == OPK_S_LOCAL) markread(*op);
  // The operand goes on naming the variable, as assignments and write-backs need it.
  if (op->subs == 0) {
    if (op->state == OPK_S_GLOBAL) return opk_emit(OPK_OPC_LOADV, op->number);
    return opk_emit(OPK_OPC_LOADS, localarg(*op));
  }
  if (emitelemload(*op) < 0) return -1;
  // With drop 0 the stack holds [s1 .. sn, v] and the operand is unchanged, ready for opk_store
  // after the value has been modified.
  if (!drop) return 0;
  if (dropsubs(op->subs) < 0) return -1;
  op->subs = 0;
  op->state = OPK_S_VALUE;
  return 0;
}

// Expects the value on top of the run-time stack with the operand's subscripts directly below.
// Operands that are no variable are passed over without an error, so callers that care must check
// first.
int opk_store(OpkOperand *op) {
  if (!opk_isvar(*op)) return 0;
  markset(*op);
  if (op->subs == 0) {
    if (op->state == OPK_S_GLOBAL) return opk_emit(OPK_OPC_STOREV, op->number);
    return opk_emit(OPK_OPC_STORES, localarg(*op));
  }
  // The store uses up the value and this count but leaves the subscripts: refparam pops them
  // itself, and p_exprend pops op->subs cells.
  if (opk_emit(OPK_OPC_LOADINT, op->subs) < 0) return -1;
  if (op->state == OPK_S_GLOBAL) return opk_emit(OPK_OPC_STOREAV, op->number);
  return opk_emit(OPK_OPC_STOREAS, localarg(*op));
}

// Unlike the arithmetic checks this accepts a string as a truth value, but no index.
int opk_chklogic(OpkOperand *op, const char *text) {
  if (!codepass()) return 0;
  normalise(op);
  int t = op->type;
  if (op->dims == 0 &&
      (t == OPK_T_INT || t == OPK_T_DOUBLE || t == OPK_T_CHAR || t == OPK_T_STRING)) {
    return 0;
  }
  opk_error(opk_msg(OPK_M_ERRINVEXPR), line(), text);
  return -1;
}

int opk_chkcompare(OpkOperand *l, OpkOperand *r, const char *text, int allowarrays) {
  if (!codepass()) return 0;
  normalise(l);
  normalise(r);
  bool ok = l->dims == r->dims;
  if (ok && !allowarrays) {
    ok = l->dims == 0 && l->type != OPK_T_STRUCT && r->type != OPK_T_STRUCT;
  }
  if (ok) ok = l->type != OPK_T_FUNC && r->type != OPK_T_FUNC;
  // Two indexes or two structs are comparable just when they carry the same type number.
  if (ok && l->type == r->type && (l->type == OPK_T_INDEX || l->type == OPK_T_STRUCT)) {
    ok = l->ival == r->ival;
  }
  // Numeric types mix freely, while a string goes with a string or a char alone.
  if (ok && l->type != r->type) {
    bool ls = l->type == OPK_T_STRING, rs = r->type == OPK_T_STRING;
    if (ls || rs) ok = (ls && r->type == OPK_T_CHAR) || (rs && l->type == OPK_T_CHAR);
    if (l->type == OPK_T_STRUCT || r->type == OPK_T_STRUCT) ok = false;
  }
  if (ok) return 0;
  opk_error(opk_msg(OPK_M_ERRINVOPSTYPE), line(), text);
  return -1;
}

namespace {

// Compatibility of a source type with a target type (no struct recursion here).
bool assignable(const OpkOperand &t, const OpkOperand &s);

// Structs are compared by their layout, member by member, and the names play no part. The depth
// limit ends the descent when structs contain each other in a circle.
int structcompat(int a, int b, int depth) {
  const std::vector<OpkStruct> &st = U().structs;
  if (a < 0 || b < 0 || a >= (int)st.size() || b >= (int)st.size()) return -1;
  if (a == b) return 0;
  if (st[a].members.size() != st[b].members.size() || depth > 32) return -1;
  for (size_t k = 0; k < st[a].members.size(); k++) {
    OpkOperand ma = target(st[a].members[k].type, st[a].members[k].num, st[a].members[k].dims);
    OpkOperand mb = target(st[b].members[k].type, st[b].members[k].num, st[b].members[k].dims);
    normalise2(&ma);
    normalise2(&mb);
    if (ma.dims != mb.dims) return -1;
    if (ma.type == OPK_T_STRUCT || mb.type == OPK_T_STRUCT) {
      // A member of the struct's own type would lead straight back here, so it is refused at once.
      if (ma.type != mb.type || ma.ival == a || mb.ival == b) return -1;
      if (structcompat(ma.ival, mb.ival, depth + 1) < 0) return -1;
    } else if (!assignable(ma, mb)) {
      return -1;
    }
  }
  return 0;
}

// structcompat calls this for members that are no structs, so the two functions cannot recurse
// through each other.
bool assignable(const OpkOperand &t, const OpkOperand &s) {
  switch (t.type) {
    case OPK_T_VOID: return s.type != OPK_T_VOID;
    case OPK_T_STRING: return s.type == OPK_T_STRING || s.type == OPK_T_CHAR;
    case OPK_T_INDEX: return s.type == OPK_T_INDEX && s.ival == t.ival;
    case OPK_T_STRUCT: return s.type == OPK_T_STRUCT && structcompat(t.ival, s.ival, 0) == 0;
    case OPK_T_INT:
    case OPK_T_DOUBLE:
    case OPK_T_CHAR:
      // Strings and indexes are accepted for numeric targets, the conversion being left to the
      // cast that opk_convert emits.
      return s.type == OPK_T_INT || s.type == OPK_T_DOUBLE || s.type == OPK_T_CHAR ||
             s.type == OPK_T_STRING || s.type == OPK_T_INDEX || s.dims == -1;
    default: return false;
  }
}

}  // namespace

// Returns 0 even after a report, so that callers still emit the conversion and the store. The
// message comes from the caller, which knows whether a variable, parameter or argument is meant.
int opk_chkassign(OpkOperand *t, OpkOperand *s, const char *fmt, const char *name) {
  normalise2(t);
  normalise2(s);
  if (t->dims != s->dims || !assignable(*t, *s)) opk_error(fmt, line(), name);
  return 0;
}

int opk_convert(const OpkOperand &t, const OpkOperand &v) {
  if (!codepass()) return 0;
  // The value must already be on top of the run-time stack, since the cast works on that cell.
  if (t.type != v.type) return opk_emit(OPK_OPC_CAST, t.type);
  OpkOperand of;
  // An index of the right type may still be bound to an enclosing object; that object's value and
  // type are pushed so that the cast can resolve the index against it.
  if (t.type == OPK_T_INDEX && opk_forallof(v, &of)) {
    if (opk_deref1(&of, 1) < 0 || opk_emit(OPK_OPC_LOADINT, of.ival) < 0) return -1;
    return opk_emit(OPK_OPC_CASTOIV, v.ival);
  }
  return 0;
}

int opk_loaddefault(int type, int dims) {
  // Arrays, structs and void have no constant to load, so one cell is pushed for them.
  if (dims != 0 || type == OPK_T_STRUCT || type == OPK_T_VOID) return opk_emitpush(1);
  OpkOperand op;
  op.type = op.state = type;
  if (type == OPK_T_INDEX) op.ival = -1;
  opk_castvalue(&op);
  return opk_deref1(&op, 1);
}

int opk_initprepare(const std::string &name) {
  OpkOperand op;
  if (opk_varread(name, &op) < 0) return -1;
  return opk_exstkpush(op);
}

// ---- expression actions -----------------------------------------------------------------------

int p_varvalue() {
  if (opk_g.skip) return 0;
  OpkOperand op;
  if (opk_varread(opk_g.curname, &op) < 0) return -1;
  if (op.state == 0) op = intconst(0);  // a macro without value, reported by the read
  // Doing this in pass 1 keeps markread from warning about a variable that a callee fills. For a
  // parameter it also sets assigned, so a parameter passed on to a function is in turn written
  // back by its own callers.
  if (opk_g.pass == 1 && opk_g.usercall && opk_isvar(op) && op.type != OPK_T_INDEX) {
    markset(op);  // the callee may change it by reference
  }
  return opk_exstkpush(op);
}

int p_number() {
  if (opk_g.skip) return 0;
  return opk_exstkpush(opk_g.numtype == OPK_T_DOUBLE ? dblconst(opk_g.numdbl)
                                                     : intconst(opk_g.numint));
}

int p_charconst() {
  if (opk_g.skip) return 0;
  OpkOperand op;
  op.type = op.state = OPK_T_CHAR;
  // Codes above 127 become negative: 200 is kept as -56.
  op.cval = (signed char)opk_g.charval;
  return opk_exstkpush(op);
}

int p_string() {
  if (opk_g.skip) return 0;
  OpkOperand op;
  op.type = op.state = OPK_T_STRING;
  op.text = opk_g.strtext;
  op.hastext = !op.text.empty();
  return opk_exstkpush(op);
}

// Both operands stay on the expression stack while the operator works on them. The result goes
// into the left slot, and the right one is popped even if emission failed.
int p_binop(OpkBinOp o) {
  if (opk_g.skip) return 0;
  OpkOperand *r = opk_exstktop(0), *l = opk_exstktop(1);
  if (!r || !l) return -1;
  int rc;
  switch (o) {
    case OPK_OP_OR:
    case OPK_OP_XOR:
    case OPK_OP_AND: rc = opbits(o, l, r); break;
    case OPK_OP_SHL:
    case OPK_OP_SHR: rc = opshift(o, l, r); break;
    case OPK_OP_ADD: rc = opadd(l, r); break;
    case OPK_OP_SUB: rc = opsub(l, r); break;
    case OPK_OP_MUL: rc = opmul(l, r); break;
    case OPK_OP_DIV: rc = opdiv(false, l, r); break;
    case OPK_OP_MOD: rc = opdiv(true, l, r); break;
    default: rc = opcompare(o, l, r); break;
  }
  opk_castvalue(l);
  opk_exstkpop();
  return rc;
}

int p_neg() { return unary(0); }
int p_not() { return unary(1); }
int p_bitnot() { return unary(2); }
int p_incr(int postfix) { return incdec(true, postfix); }
int p_decr(int postfix) { return incdec(false, postfix); }

// With flag set, a subscripted left operand becomes its value now, before code for the right
// operand can cover its subscripts. Without it, the target stays and its current value is pushed
// as a second operand, for a place that is both read and stored.
int p_loadleft(int flag) {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return -1;
  if (op->subs <= 0 || !opk_isvar(*op)) {
    return flag ? 0 : opk_exstkpush(*op);
  }
  if (emitelemload(*op) < 0) return -1;
  if (flag) {
    if (dropsubs(op->subs) < 0) return -1;
    op->subs = 0;
    op->state = OPK_S_VALUE;
    return 0;
  }
  // The original keeps its subscripts for the later store; the copy stands for the element loaded
  // above them.
  OpkOperand copy = *op;
  copy.subs = 0;
  copy.state = OPK_S_VALUE;
  return opk_exstkpush(copy);
}

int p_assign() {
  if (opk_g.skip) return 0;
  opk_g.sideeffect = 1;
  OpkOperand *v = opk_exstktop(0), *t = opk_exstktop(1);
  if (!v || !t) return -1;
  // The target was prepared first, so its subscripts already lie below this value, as opk_store
  // expects.
  if (opk_deref1(v, 1) < 0) return -1;
  if (codepass() && opk_isloopvar(*t)) opk_error(opk_msg(OPK_M_ERRINVIDXASS), line(), "");
  if (codepass()) {
    if (!opk_isvar(*t)) {
      // A computed value without a variable number is the result of an error already reported.
      if (t->state != OPK_S_VALUE || t->number >= 0) {
        opk_error(opk_msg(OPK_M_ERRINVASSIGN), line(), "");
      }
    } else {
      std::string name;
      if (t->state == OPK_S_GLOBAL && t->number < (int)U().globals.size()) {
        name = U().globals[t->number].name;
      } else if (opk_g.curfunc >= 0 && t->state == OPK_S_LOCAL) {
        name = U().funcs[opk_g.curfunc].locals[t->number].name;
      } else if (opk_g.curfunc >= 0) {
        name = U().funcs[opk_g.curfunc].params[t->number].name;
      }
      OpkMsgId msg = t->state == OPK_S_PARAM ? OPK_M_ERRINVPARASS : OPK_M_ERRINVVARASS;
      opk_chkassign(t, v, opk_msg(msg), name.c_str());
    }
  }
  if (opk_convert(*t, *v) < 0 || opk_store(t) < 0) return -1;
  // The target remains as the result of the assignment. In "a = b = 3" the value given to a is
  // read back from b, after b's conversion.
  opk_exstkpop();
  return 0;
}

int p_orleft() {
  if (opk_g.skip) return 0;
  OpkOperand *l = opk_exstktop(0);
  if (!l) return -1;
  int rc = logicoperand(l, true);
  // The operand goes either way: its value was used up by the conditional jump, or it was a
  // constant that loaded nothing.
  opk_exstkpop();
  return rc;
}

int p_andleft() {
  if (opk_g.skip) return 0;
  OpkOperand *l = opk_exstktop(0);
  if (!l) return -1;
  int rc = logicoperand(l, false);
  opk_exstkpop();
  return rc;
}

int p_or() { return opk_g.skip ? 0 : logicend(true); }
int p_and() { return opk_g.skip ? 0 : logicend(false); }

int p_condbegin() {
  if (opk_g.skip) return 0;
  OpkOperand *c = opk_exstktop(0);
  if (!c) return -1;
  opk_chklogic(c, "?:");
  if (!opk_isconst(*c)) {
    // Loading a copy leaves the condition's own state on the expression stack, where p_condfalse
    // asks whether it was a constant.
    OpkOperand ld = *c;
    if (opk_deref1(&ld, 1) < 0) return -1;
    return opk_emitjump(25, 0, OPK_OPC_JUMPZ);
  }
  opk_constwarn("?:");
  // No jump is needed for a true constant, but p_condtrue and p_condfalse expect a label of this
  // kind, so an entry is pushed all the same.
  if (!opk_iszero(*c)) return opk_labelpush(25, -1, 0);
  return opk_emitjump(25, 1, OPK_OPC_JUMP);
}

int p_condtrue() {
  if (opk_g.skip) return 0;
  OpkOperand *t = opk_exstktop(0);
  if (!t) return -1;
  // The operand itself stays unloaded in its state, so that p_condfalse can still choose a
  // constant branch as the result.
  OpkOperand ld = *t;
  if (opk_deref1(&ld, 1) < 0) return -1;
  return opk_elsejump(25, "p_condtrue");
}

int p_condfalse() {
  if (opk_g.skip) return 0;
  if (S().size() < 3) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_condfalse");
    return -1;
  }
  // Reachability is taken both before and after the jump over the false branch is resolved: one
  // live branch is enough for a value to be on the run-time stack.
  bool live = opk_emitting();
  OpkOperand *f = opk_exstktop(0), *t = opk_exstktop(1), *c = opk_exstktop(2);
  OpkOperand ld = *f;
  if (opk_deref1(&ld, 1) < 0) return -1;
  if (opk_reljmplab(25) < 0) return -1;
  live = live || opk_emitting();
  opk_chkcompare(t, f, "?:", 1);
  // Every branch value that was emitted is on the run-time stack: the result is that value,
  // even when both branches name the same variable or the condition is a constant.
  OpkOperand res;
  // Nothing was emitted for either branch, so the chosen operand itself can be the result, for
  // instance a constant that folds further.
  if (opk_isconst(*c) && !live) {
    res = opk_iszero(*c) ? *f : *t;
  } else {
    // The result takes its type from the true branch, unless the condition is the constant zero.
    const OpkOperand &chosen = opk_isconst(*c) && opk_iszero(*c) ? *f : *t;
    res = computed(chosen.type);
    res.dims = chosen.dims;
    res.ival = chosen.ival;
  }
  *c = res;
  opk_exstkpop();
  opk_exstkpop();
  return 0;
}

int p_exprlevel(int flag) {
  if (opk_g.skip) return 0;
  if (flag) {
    // Opens a level with one marker for "||" and one for "&&". logicend finds the innermost
    // marker, so jumps inside a call's argument are resolved there and not mixed with those around
    // the call.
    opk_g.exprlevel++;
    if (opk_labelpush(18, U().codecount, 0) < 0) return -1;
    return opk_labelpush(20, U().codecount, 0);
  }
  opk_g.exprlevel--;
  // The markers are removed in reverse order of pushing. The second is looked up after the first
  // is gone, so its index is valid.
  int k20 = opk_labelfind(20);
  if (k20 >= 0) opk_labelpop(k20);
  int k18 = opk_labelfind(18);
  if (k18 >= 0) opk_labelpop(k18);
  if (k20 < 0 || k18 < 0) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_exprlevel");
    return -1;
  }
  return 0;
}

int p_callbegin() {
  if (opk_g.skip) return 0;
  opk_checknotmacro(opk_g.curname);
  const std::string &name = opk_g.curname;
  OpkArgFrame f;
  // An alias is first replaced by its current name. System functions are searched before the
  // program's own, so they win when both have the name.
  int alias = opk_findsysalias(name.c_str());
  int sys = opk_findsysfunc(alias >= 0 ? opk_sysaliases[alias].newname : name.c_str());
  if (sys >= 0) {
    f.sys = 1;
    f.callee = sys;
  } else {
    f.callee = opk_findfunc(name, 0);
    if (f.callee < 0) f.callee = opk_findfunc(name, 1);
    if (f.callee < 0 && opk_g.pass != 1) {
      opk_error(opk_msg(OPK_M_ERRUNKNFCT), line(), name.c_str());
    }
  }
  // p_exprlevel(1) below raises the level to this value. p_exprend recognises the end of an
  // argument by the match, while expressions nested deeper do not match.
  f.level = opk_g.exprlevel + 1;
  if (opk_tablefull(opk_g.argframes.size()) < 0) return -1;
  opk_g.argframes.push_back(f);
  if (!f.sys && f.callee >= 0) opk_g.usercall = 1;
  return p_exprlevel(1);
}

int p_call() {
  if (opk_g.skip) return 0;
  // The level has to be closed before the call is emitted, so that the result belongs to the
  // enclosing expression.
  if (p_exprlevel(0) < 0) return -1;
  opk_g.sideeffect = 1;
  opk_g.usercall = 0;
  OpkArgFrame f = argpop();
  if (f.sys) return syscall(f.callee, f.count);
  return usercall(f.count, f.callee);
}

int p_subscriptbegin() {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return -1;
  // Recorded at the first subscript and then left alone, so the range for a[i][j] covers the code
  // of both.
  if (codepass() && op->subcodestart < 0) op->subcodestart = U().codecount;
  return 0;
}

int p_subscript() {
  if (opk_g.skip) return 0;
  OpkOperand *idx = opk_exstktop(0), *arr = opk_exstktop(1);
  if (!idx || !arr) return -1;
  int rc = arrayindex(idx, arr);
  opk_castvalue(arr);
  opk_exstkpop();
  return rc;
}

int p_member() {
  if (opk_g.skip) return 0;
  opk_checknotmacro(opk_g.curname);
  OpkOperand *op = opk_exstktop(0);
  if (!op) return -1;
  if (op->type == OPK_T_STRUCT) return structmember(op, opk_g.curname);
  if (op->type == OPK_T_INDEX) return indexmember(op, opk_g.curname);
  if (opk_g.pass != 1) opk_error(opk_msg(OPK_M_ERRSTRUCTACC), line(), opk_g.curname.c_str());
  *op = computed(OPK_T_INT);
  return 0;
}

// Element operand of a brace initialiser for member m of a struct target (a computed value past
// the last member).
static void structelement(const OpkOperand &t, OpkOperand *e, int m) {
  const std::vector<OpkMember> &mem = U().structs[t.ival].members;
  if (m >= (int)mem.size()) {
    *e = computed(OPK_T_INT);
    return;
  }
  e->type = mem[m].type;
  e->dims = mem[m].dims;
  e->ival = mem[m].num;
}

static bool isstructtarget(const OpkOperand &t) {
  return t.type == OPK_T_STRUCT && t.dims == 0 && t.ival >= 0 && t.ival < (int)U().structs.size();
}

int p_initbegin() {
  if (opk_g.skip) return 0;
  OpkOperand *t = opk_exstktop(0);
  if (!t) return -1;
  // The 0 is the run-time subscript of the first element. The label keeps the member number for
  // the compiler, since the members of a struct differ in type.
  if (opk_emit(OPK_OPC_LOADINT, 0) < 0 || opk_labelpush(24, 0, 0) < 0) return -1;
  // The element operand is the target with one more subscript, so nested braces add one counter
  // each on the run-time stack.
  OpkOperand e = *t;
  e.subs++;
  if (isstructtarget(*t)) {
    structelement(*t, &e, 0);
  } else {
    e.dims--;
  }
  return opk_exstkpush(e);
}

int p_initidxup() {
  if (opk_g.skip) return 0;
  if (opk_emit(OPK_OPC_INCR, 0) < 0) return -1;
  OpkOperand *e = opk_exstktop(0), *t = opk_exstktop(1);
  if (!e || !t) return -1;
  // The elements of an array share one type, so advancing the run-time counter is enough; a struct
  // also needs the type of its next member.
  if (!isstructtarget(*t)) return 0;
  int k = opk_labelfind(24);
  if (k < 0) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_initidxup");
    return -1;
  }
  structelement(*t, e, ++opk_g.labels[k].pos);
  return 0;
}

int p_initdimdown() {
  if (opk_g.skip) return 0;
  // Removes the run-time counter of this brace level, followed by the element operand and the
  // label that p_initbegin pushed.
  if (opk_emit(OPK_OPC_POPT, 0) < 0) return -1;
  opk_exstkpop();
  int k = opk_labelfind(24);
  if (k < 0) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_initdimdown");
    return -1;
  }
  opk_labelpop(k);
  return 0;
}

int p_exprend() {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return -1;
  // An argument stays on the expression stack after its load: the call still needs it for the
  // write-back, and popargs removes it then.
  if (!opk_g.argframes.empty() && opk_g.argframes.back().level == opk_g.exprlevel) {
    OpkArgFrame &f = opk_g.argframes.back();
    return f.sys ? sysarg(f, op) : userarg(f, op);
  }
  // A statement must leave the run-time stack as it found it. After "a[i] = 3" one subscript is
  // left and popped; after an unused call result the value is; a void call leaves nothing.
  int n = op->subs + (op->state == OPK_S_VALUE && op->type != OPK_T_VOID ? 1 : 0);
  if (opk_emitpop(n) < 0) return -1;
  if (!opk_g.sideeffect && op->type != OPK_T_VOID) {
    opk_warning(2, opk_msg(OPK_M_WRNNOSIDEEF), 2, line(), "", "");
  }
  // Cleared for the next statement; otherwise one assignment would silence the warning for those
  // that follow.
  opk_g.sideeffect = 0;
  opk_exstkpop();
  return 0;
}
