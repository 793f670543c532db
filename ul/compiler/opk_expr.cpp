// Expression actions of the front end: operands for names and constants, operators folded at
// compile time when their operands are constants, assignments, "||", "&&", "?:", calls,
// subscripts, members and brace initialisers. The operand stack stays balanced for every
// production; values that are not constants become computed values (state 11). Code emission,
// type checks and call checks belong to the code generator, which takes these actions over.
#include <climits>
#include <cstring>

#include "opk_actions.h"
#include "opk_stmt.h"

namespace {

std::vector<OpkOperand> &S() { return opk_g.unit->exstack; }

bool isconst(const OpkOperand &op) { return op.state >= OPK_T_INT && op.state <= OPK_T_INDEX; }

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

OpkOperand computed(int type) {
  OpkOperand op;
  op.type = type;
  op.state = OPK_S_VALUE;
  op.number = -1;
  return op;
}

// Text of a string or char constant.
std::string textof(const OpkOperand &op) { return op.hastext ? op.text : std::string(); }

int compareconst(OpkBinOp o, const OpkOperand &l, const OpkOperand &r) {
  int c;
  if (l.type == OPK_T_STRING && (r.type == OPK_T_STRING || r.type == OPK_T_CHAR)) {
    c = strcmp(textof(l).c_str(), textof(r).c_str());
    c = c < 0 ? -1 : c > 0;
  } else if (r.type == OPK_T_STRING) {
    return o == OPK_OP_NE || o == OPK_OP_LT || o == OPK_OP_LE;
  } else if (l.type != OPK_T_DOUBLE && r.type != OPK_T_DOUBLE) {
    c = l.ival < r.ival ? -1 : l.ival > r.ival;
  } else {
    double a = l.dval, b = r.dval, t = (a < 0 ? -a : a) * 1e-7;
    bool eq = a - t <= b && b <= a + t, ge = a + t >= b, gt = a - t > b;
    switch (o) {
      case OPK_OP_EQ: return eq;
      case OPK_OP_NE: return !eq;
      case OPK_OP_GE: return ge;
      case OPK_OP_GT: return gt;
      case OPK_OP_LT: return !ge;
      default: return !gt;
    }
  }
  switch (o) {
    case OPK_OP_EQ: return c == 0;
    case OPK_OP_NE: return c != 0;
    case OPK_OP_LT: return c < 0;
    case OPK_OP_LE: return c <= 0;
    case OPK_OP_GT: return c > 0;
    default: return c >= 0;
  }
}

bool isstringadd(const OpkOperand &l, const OpkOperand &r) {
  if (l.dims || r.dims) return false;
  bool ls = l.type == OPK_T_STRING, rs = r.type == OPK_T_STRING;
  return (ls && (rs || r.type == OPK_T_CHAR)) || (rs && l.type == OPK_T_CHAR);
}

// Folds two constants; false when the operation is left to run time (a zero divisor).
bool fold(OpkBinOp o, const OpkOperand &l, const OpkOperand &r, OpkOperand *res) {
  bool dbl = l.type == OPK_T_DOUBLE || r.type == OPK_T_DOUBLE;
  long long a = l.ival, b = r.ival;
  switch (o) {
    case OPK_OP_OR: *res = intconst(l.ival | r.ival); return true;
    case OPK_OP_XOR: *res = intconst(l.ival ^ r.ival); return true;
    case OPK_OP_AND: *res = intconst(l.ival & r.ival); return true;
    case OPK_OP_SHL:
    case OPK_OP_SHR: {
      if (l.type == OPK_T_DOUBLE) {
        *res = l;
        return true;
      }
      unsigned v = (unsigned)(l.type == OPK_T_CHAR ? l.cval : l.ival), s = r.ival & 31;
      *res = intconst(o == OPK_OP_SHL ? (int)(v << s) : (int)v >> s);
      return true;
    }
    case OPK_OP_ADD:
      if (isstringadd(l, r)) {
        *res = l;
        res->type = res->state = OPK_T_STRING;
        res->text = textof(l) + textof(r);
        res->hastext = !res->text.empty();
        opk_castvalue(res);
        return true;
      }
      *res = dbl ? dblconst(l.dval + r.dval) : intconst((int)(unsigned)(a + b));
      return true;
    case OPK_OP_SUB:
      *res = dbl ? dblconst(l.dval - r.dval) : intconst((int)(unsigned)(a - b));
      return true;
    case OPK_OP_MUL:
      *res = dbl ? dblconst(l.dval * r.dval) : intconst((int)(unsigned long long)(a * b));
      return true;
    case OPK_OP_DIV:
      if (opk_iszero(r)) return false;
      if (dbl) {
        *res = dblconst(l.dval / r.dval);
      } else {
        *res = intconst(a == INT_MIN && b == -1 ? INT_MIN : (int)(a / b));
      }
      return true;
    case OPK_OP_MOD:
      if (opk_iszero(r)) return false;
      *res = intconst(b == -1 ? 0 : (int)(a % b));
      return true;
    default:
      *res = intconst(compareconst(o, l, r));
      return true;
  }
}

int resulttype(OpkBinOp o, const OpkOperand &l, const OpkOperand &r) {
  switch (o) {
    case OPK_OP_ADD:
      if (isstringadd(l, r)) return OPK_T_STRING;
      [[fallthrough]];
    case OPK_OP_SUB:
    case OPK_OP_MUL:
    case OPK_OP_DIV:
      return l.type == OPK_T_DOUBLE || r.type == OPK_T_DOUBLE ? OPK_T_DOUBLE : OPK_T_INT;
    case OPK_OP_SHL:
    case OPK_OP_SHR:
      return l.type;
    default:
      return OPK_T_INT;
  }
}

// Replaces the top operand by r.
void settop(const OpkOperand &r) {
  if (!S().empty()) S().back() = r;
}

// Pops the operand of a condition or of a finished expression.
int popone() {
  opk_exstkpop();
  return 0;
}

int innermost(int kind, int above) {
  for (int k = (int)opk_g.labels.size() - 1; k > above; k--) {
    if (opk_g.labels[k].kind == kind) return k;
  }
  return -1;
}

// "||" (marker 18, pending 19) and "&&" (marker 20, pending 21): the left operand decides
// whether a pending short-circuit jump exists.
int logicleft(int pending, bool shortcircuit_on_true) {
  if (opk_g.skip) return 0;
  OpkOperand *l = opk_exstktop(0);
  if (!l) return 0;
  if (!isconst(*l)) {
    opk_labelpush(pending, 0, 0);
  } else if (opk_iszero(*l) != shortcircuit_on_true) {
    opk_labelpush(pending, -1, 1);
  }
  return popone();
}

int logicend(int marker, int pending, bool shortcircuit_on_true) {
  if (opk_g.skip) return 0;
  int base = opk_labelfind(marker);
  if (innermost(pending, base) < 0) return 0;
  int constant = 1;
  for (int k = (int)opk_g.labels.size() - 1; k > base; k--) {
    if (opk_g.labels[k].kind != pending) continue;
    if (!opk_g.labels[k].flag) constant = 0;
    opk_labelpop(k);
  }
  OpkOperand *r = opk_exstktop(0);
  if (r && !isconst(*r)) constant = 0;
  settop(constant ? intconst(shortcircuit_on_true ? 1 : 0) : computed(OPK_T_INT));
  return 0;
}

}  // namespace

bool opk_iszero(const OpkOperand &op) {
  if (!isconst(op)) return false;
  switch (op.type) {
    case OPK_T_DOUBLE:
      return op.dval == 0;
    case OPK_T_CHAR:
      return op.cval == 0;
    case OPK_T_STRING:
      return !op.hastext || op.text.empty();
    default:
      return op.ival == 0;
  }
}

int opk_exstkpush(const OpkOperand &op) {
  if (opk_tablefull(S().size()) < 0) return -1;
  S().push_back(op);
  opk_castvalue(&S().back());
  return 0;
}

void opk_exstkpop() {
  if (!S().empty()) S().pop_back();
}

OpkOperand *opk_exstktop(int depth) {
  if ((int)S().size() <= depth) return nullptr;
  return &S()[S().size() - 1 - depth];
}

int opk_initprepare(const std::string &name) {
  OpkOperand op;
  if (opk_varread(name, &op) < 0) return -1;
  return opk_exstkpush(op);
}

int p_varvalue() {
  if (opk_g.skip) return 0;
  OpkOperand op;
  if (opk_varread(opk_g.curname, &op) < 0) return -1;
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

int p_binop(OpkBinOp o) {
  if (opk_g.skip) return 0;
  OpkOperand *r = opk_exstktop(0), *l = opk_exstktop(1);
  if (!r || !l) return 0;
  OpkOperand res;
  if (!(isconst(*l) && isconst(*r) && fold(o, *l, *r, &res))) res = computed(resulttype(o, *l, *r));
  opk_exstkpop();
  settop(res);
  return 0;
}

static int unaryop(int which) {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return 0;
  if (!isconst(*op)) {
    settop(computed(which == 0 && op->type == OPK_T_DOUBLE ? OPK_T_DOUBLE : OPK_T_INT));
  } else if (which == 0) {
    settop(op->type == OPK_T_DOUBLE ? dblconst(-op->dval) : intconst((int)(0u - (unsigned)op->ival)));
  } else if (which == 1) {
    settop(intconst(opk_iszero(*op)));
  } else {
    settop(intconst(~op->ival));
  }
  return 0;
}

int p_neg() { return unaryop(0); }
int p_not() { return unaryop(1); }
int p_bitnot() { return unaryop(2); }

static int incdec(int delta, int postfix) {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return 0;
  if (isconst(*op)) {
    settop(op->type == OPK_T_DOUBLE ? dblconst(op->dval + delta) : intconst(op->ival + delta));
    return 0;
  }
  if (op->state != OPK_S_VALUE) opk_g.sideeffect = 1;
  if (postfix) settop(computed(op->type == OPK_T_DOUBLE ? OPK_T_DOUBLE : OPK_T_INT));
  return 0;
}

int p_incr(int postfix) { return incdec(1, postfix); }
int p_decr(int postfix) { return incdec(-1, postfix); }

int p_loadleft(int flag) {
  if (opk_g.skip) return 0;
  OpkOperand *op = opk_exstktop(0);
  if (!op) return 0;
  if (flag) {
    if (op->subs > 0) settop(computed(op->type));
    return 0;
  }
  OpkOperand copy = op->subs > 0 ? computed(op->type) : *op;
  return opk_exstkpush(copy);
}

int p_assign() {
  if (opk_g.skip) return 0;
  opk_g.sideeffect = 1;
  return popone();
}

int p_orleft() { return logicleft(19, true); }
int p_or() { return logicend(18, 19, true); }
int p_andleft() { return logicleft(21, false); }
int p_and() { return logicend(20, 21, false); }

int p_condbegin() { return 0; }
int p_condtrue() { return 0; }

int p_condfalse() {
  if (opk_g.skip) return 0;
  if (S().size() < 3) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_condfalse");
    return 0;
  }
  OpkOperand f = *opk_exstktop(0), t = *opk_exstktop(1), c = *opk_exstktop(2);
  opk_exstkpop();
  opk_exstkpop();
  if (isconst(c)) {
    settop(opk_iszero(c) ? f : t);
  } else {
    OpkOperand r = computed(t.type);
    r.dims = t.dims;
    settop(r);
  }
  return 0;
}

int p_exprlevel(int flag) {
  if (opk_g.skip) return 0;
  if (flag) {
    opk_g.exprlevel++;
    if (opk_labelpush(18, 0, 0) < 0 || opk_labelpush(20, 0, 0) < 0) return -1;
    return 0;
  }
  opk_g.exprlevel--;
  int k = opk_labelfind(20);
  if (k >= 0) opk_labelpop(k);
  k = opk_labelfind(18);
  if (k >= 0) opk_labelpop(k);
  return 0;
}

int p_callbegin() {
  if (opk_g.skip) return 0;
  opk_checknotmacro(opk_g.curname);
  OpkArgFrame f;
  int sys = opk_findsysalias(opk_g.curname.c_str()) >= 0 ||
            opk_findsysfunc(opk_g.curname.c_str()) >= 0;
  f.sys = sys;
  f.callee = sys ? -1 : opk_findfunc(opk_g.curname, 0);
  if (!sys && f.callee < 0) f.callee = opk_findfunc(opk_g.curname, 1);
  f.level = opk_g.exprlevel + 1;
  opk_g.argframes.push_back(f);
  if (!sys && f.callee >= 0) opk_g.usercall = 1;
  return p_exprlevel(1);
}

int p_call() {
  if (opk_g.skip) return 0;
  p_exprlevel(0);
  opk_g.sideeffect = 1;
  opk_g.usercall = 0;
  OpkArgFrame f;
  if (!opk_g.argframes.empty()) {
    f = opk_g.argframes.back();
    opk_g.argframes.pop_back();
  }
  for (int k = 0; k < f.count; k++) opk_exstkpop();
  int type = OPK_T_INT;
  if (!f.sys && f.callee >= 0) type = opk_g.unit->funcs[f.callee].rtype;
  OpkOperand r = computed(type);
  return opk_exstkpush(r);
}

int p_subscriptbegin() { return 0; }

int p_subscript() {
  if (opk_g.skip) return 0;
  opk_exstkpop();
  OpkOperand *a = opk_exstktop(0);
  if (!a) return 0;
  OpkOperand r = computed(a->dims == 0 && a->type == OPK_T_STRING ? OPK_T_CHAR : a->type);
  r.dims = a->dims > 0 ? a->dims - 1 : 0;
  r.ival = a->ival;
  settop(r);
  return 0;
}

int p_member() {
  if (opk_g.skip) return 0;
  opk_checknotmacro(opk_g.curname);
  settop(computed(OPK_T_INT));
  return 0;
}

int p_initbegin() {
  if (opk_g.skip) return 0;
  OpkOperand *t = opk_exstktop(0);
  OpkOperand e = t ? *t : computed(OPK_T_INT);
  if (e.dims > 0) e.dims--;
  e.subs++;
  if (opk_labelpush(24, 0, 0) < 0) return -1;
  return opk_exstkpush(e);
}

int p_initidxup() { return 0; }

int p_initdimdown() {
  if (opk_g.skip) return 0;
  opk_exstkpop();
  int k = opk_labelfind(24);
  if (k < 0) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_initdimdown");
    return 0;
  }
  opk_labelpop(k);
  return 0;
}

int p_exprend() {
  if (opk_g.skip) return 0;
  if (!opk_g.argframes.empty() && opk_g.argframes.back().level == opk_g.exprlevel) {
    opk_g.argframes.back().count++;
    return 0;
  }
  opk_g.sideeffect = 0;
  return popone();
}

int p_bnf(OpkBnfPoint, int) { return 0; }
