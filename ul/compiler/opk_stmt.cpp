// Statements: function framing and returns, if/else, switch, while, do, for, forall, break,
// continue, expression statements and the program's end code.
//
// Run-time stack: a switch keeps its value on the stack from its head to its closing brace,
// where popt drops it. Every other statement leaves the stack as it found it. A jump that leaves
// switches early (continue, return) first drops their values; the code after such a jump gets
// the same number of values pushed back (never executed: nothing jumps there) so that the depth
// of the code that follows, walked in order, stays that of its position.
#include "opk_stmt.h"

#include <string>

#include "opk_actions.h"

namespace {

OpkUnit &U() { return *opk_g.unit; }
int line() { return opk_curline(); }

// One active forall loop: the loop variable and the of-variable (state 0: none).
struct ForallEntry {
  OpkOperand var;
  OpkOperand of;
};
std::vector<ForallEntry> forall;

bool sameoperand(const OpkOperand &a, const OpkOperand &b) {
  return a.state == b.state && a.number == b.number;
}

int internal(const char *where) {
  opk_error(opk_msg(OPK_M_ERRINTERN), -1, where);
  return -1;
}

// Pops the operand of a condition or value the statement is done with.
int popop(int rc) {
  opk_exstkpop();
  return rc;
}

// Condition of if, while and for-while: a constant decides at compile time; a zero constant
// jumps unconditionally with the flag set, a non-zero one jumps nowhere.
int condjump(int kind, const char *word) {
  OpkOperand *c = opk_exstktop(0);
  if (!c) return -1;
  opk_chklogic(c, word);
  int rc;
  if (opk_isconst(*c)) {
    opk_constwarn(word);
    rc = opk_iszero(*c) ? opk_emitjump(kind, 1, OPK_OPC_JUMP) : opk_labelpush(kind, -1, 0);
  } else {
    rc = opk_deref1(c, 1);
    if (rc == 0) rc = opk_emitjump(kind, 0, OPK_OPC_JUMPZ);
  }
  return popop(rc);
}

int labelpos(int kind, const char *where, int *pos) {
  int k = opk_labelfind(kind);
  if (k < 0) return internal(where);
  *pos = opk_g.labels[k].pos;
  opk_labelpop(k);
  return 0;
}

// Switch values on the run-time stack above the label entry at index base.
int switchesabove(int base) { return opk_labelcount(9, base); }

// Default return of a function with a result: its default value and ret, with the error for
// arrays and structs or the default-value warning.
int defaultreturn(const OpkFunc &f) {
  if (f.rtype == OPK_T_VOID) return opk_emit(OPK_OPC_STOP, 0);
  bool live = opk_emitting();
  if (opk_loaddefault(f.rtype, f.rdims) < 0 || opk_emit(OPK_OPC_RET, 0) < 0) return -1;
  if (live && opk_g.pass == 2) {
    if (f.rdims != 0 || f.rtype == OPK_T_STRUCT) {
      opk_error(opk_msg(OPK_M_ERRMISRETVAL), line(), f.name.c_str());
    } else {
      opk_warning(2, opk_msg(OPK_M_WRNFCTRETVAL), 2, line(), f.name.c_str(), "");
    }
  }
  return 0;
}

// Before a return inside switches: the returned value (when any) stays on top, the switch
// values below it are dropped.
int dropswitches(int n, bool value) {
  for (int k = 0; k < n; k++) {
    if (value && opk_emit(OPK_OPC_XCHGT, 0) < 0) return -1;
    if (opk_emit(OPK_OPC_POPT, 0) < 0) return -1;
  }
  return 0;
}

// Emits the code end of a jump out of n switches (see the file comment).
int rebalance(int n) { return opk_emitpush(n); }

bool endswithreturn(const OpkFunc &f) {
  const OpkUnit &u = U();
  int n = u.codecount;
  if (n <= 0 || n > (int)u.code.size()) return false;
  for (int k = f.codestart; k < n; k++) {
    if (u.code[k].kind == OPK_ARG_ADDRESS && u.code[k].value == n) return false;
  }
  // The last item must be an opcode item (not an argument that happens to hold the value).
  for (int k = n - 1; k >= f.codestart; k--) {
    if (u.code[k].kind != 0) continue;
    if (k != n - 1) return false;
    return u.code[k].value == OPK_OPC_RET || u.code[k].value == OPK_OPC_STOP;
  }
  return false;
}

// An index variable without dimensions named by the current name, or -1 after the error.
int indexvar(OpkOperand *op) {
  if (opk_varread(opk_g.curname, op) < 0) return -1;
  if (opk_isvar(*op) && op->type == OPK_T_INDEX && op->dims == 0) return 0;
  if (opk_g.pass == 2) opk_error(opk_msg(OPK_M_ERRNOTANIDX), line(), opk_g.curname.c_str());
  return 1;
}

}  // namespace

void opk_resetcode() { forall.clear(); }

int opk_forallof(const OpkOperand &op, OpkOperand *of) {
  for (int k = (int)forall.size() - 1; k >= 0; k--) {
    if (!sameoperand(forall[k].var, op) || !opk_isvar(op)) continue;
    if (forall[k].of.state == 0) return 0;
    *of = forall[k].of;
    return 1;
  }
  return 0;
}

bool opk_isloopvar(const OpkOperand &op) {
  if (op.type != OPK_T_INDEX || !opk_isvar(op)) return false;
  for (const ForallEntry &e : forall) {
    if (sameoperand(e.var, op)) return true;
  }
  return false;
}

// ---- functions ---------------------------------------------------------------------------------

int opk_fctcodebegin() {
  opk_g.suppress = 0;
  return opk_emitjump(23, 0, OPK_OPC_JUMP);
}

int opk_fctcodeframe() {
  if (opk_g.pass != 2 || opk_g.curfunc < 0) return 0;
  return opk_emitpush((int)U().funcs[opk_g.curfunc].locals.size());
}

int opk_fctcodeend() {
  if (opk_g.curfunc < 0) return 0;
  OpkFunc &f = U().funcs[opk_g.curfunc];
  if (opk_g.pass == 2 && opk_emitting() && endswithreturn(f)) opk_g.suppress = 1;
  if (defaultreturn(f) < 0) return -1;
  f.codeend = U().codecount - 1;
  opk_g.suppress = 0;
  return opk_reljmplab(23);
}

int p_return() {
  if (opk_g.skip || opk_g.curfunc < 0) return 0;
  const OpkFunc &f = U().funcs[opk_g.curfunc];
  int n = switchesabove(-1);
  bool value = f.rtype != OPK_T_VOID;
  if (!value && dropswitches(n, false) < 0) return -1;
  if (value) {
    if (opk_loaddefault(f.rtype, f.rdims) < 0 || dropswitches(n, true) < 0) return -1;
    if (opk_emit(OPK_OPC_RET, 0) < 0) return -1;
    if (opk_emitting() && opk_g.pass == 2) {
      if (f.rdims != 0 || f.rtype == OPK_T_STRUCT) {
        opk_error(opk_msg(OPK_M_ERRMISRETVAL), line(), f.name.c_str());
      } else {
        opk_warning(2, opk_msg(OPK_M_WRNFCTRETVAL), 2, line(), f.name.c_str(), "");
      }
    }
  } else if (opk_emit(OPK_OPC_STOP, 0) < 0) {
    return -1;
  }
  return rebalance(n);
}

int p_returnexpr() {
  if (opk_g.skip) return 0;
  OpkOperand *v = opk_exstktop(0);
  if (!v) return -1;
  if (opk_g.curfunc < 0) return popop(0);
  const OpkFunc &f = U().funcs[opk_g.curfunc];
  int n = switchesabove(-1);
  if (f.rtype == OPK_T_VOID) {
    opk_error(opk_msg(OPK_M_ERRVOIDRET), line(), f.name.c_str());
    if (dropswitches(n, false) < 0 || opk_emit(OPK_OPC_STOP, 0) < 0) return popop(-1);
    return popop(rebalance(n));
  }
  if (opk_deref1(v, 1) < 0) return popop(-1);
  OpkOperand t;
  t.type = f.rtype;
  t.ival = f.rnum;
  t.dims = f.rdims;
  t.state = OPK_S_VALUE;
  if (opk_g.pass == 2) opk_chkassign(&t, v, opk_msg(OPK_M_ERRINVFCTE), f.name.c_str());
  if (opk_convert(t, *v) < 0 || dropswitches(n, true) < 0 || opk_emit(OPK_OPC_RET, 0) < 0) {
    return popop(-1);
  }
  return popop(rebalance(n));
}

// ---- if ----------------------------------------------------------------------------------------

int p_ifcond() { return opk_g.skip ? 0 : condjump(1, "if"); }

int p_ifelse() { return opk_g.skip ? 0 : opk_elsejump(1, "p_ifelse"); }

int p_ifend() { return opk_g.skip ? 0 : opk_reljmplab(1); }

// ---- switch ------------------------------------------------------------------------------------

int p_switchbegin() {
  if (opk_g.skip) return 0;
  OpkOperand *v = opk_exstktop(0);
  if (!v) return -1;
  OpkOperand ld = *v;
  if (opk_deref1(&ld, 1) < 0) return -1;
  if (v->subs > 0) *v = ld;
  if (opk_labelpush(9, U().codecount, 0) < 0) return -1;
  return opk_labelpush(16, U().codecount, 0);
}

int p_case() {
  if (opk_g.skip) return 0;
  OpkOperand *c = opk_exstktop(0), *s = opk_exstktop(1);
  if (!c || !s) return -1;
  opk_chkcompare(s, c, "case", 0);
  int rc = 0;
  if (opk_samevar(*s, *c)) {
    opk_constwarn("case");
    rc = opk_emitjump(10, 0, OPK_OPC_JUMP);
  } else if (!opk_isconst(*s) || !opk_isconst(*c)) {
    rc = opk_deref1(c, 1);
    if (rc == 0) rc = opk_emitjump(10, 0, OPK_OPC_JUMPEQ);
  } else {
    opk_constwarn("case");
    if (opk_constequal(*s, *c)) rc = opk_emitjump(10, 0, OPK_OPC_JUMP);
  }
  return popop(rc);
}

int p_default() { return opk_g.skip ? 0 : opk_emitjump(10, 0, OPK_OPC_JUMP); }

int p_casebody() {
  if (opk_g.skip) return 0;
  if (opk_emitjump(11, 0, OPK_OPC_JUMP) < 0) return -1;
  opk_caseresolve(10);
  return 0;
}

int p_casegroupend() {
  if (opk_g.skip) return 0;
  int k = opk_labelfind(17);
  bool broke =
      k > opk_labelfind(9) && opk_g.labels[k].pos >= 0 && opk_g.labels[k].pos == U().codecount - 1;
  if (!broke && opk_emitjump(10, 0, OPK_OPC_JUMP) < 0) return -1;
  opk_caseresolve(11);
  return 0;
}

int p_switch() {
  if (opk_g.skip) return 0;
  opk_breakresolve();
  opk_caseresolve(10);
  opk_caseresolve(11);
  int pos;
  if (labelpos(9, "p_switch", &pos) < 0) return -1;
  return popop(opk_emit(OPK_OPC_POPT, 0));
}

// ---- loops -------------------------------------------------------------------------------------

static int pushscopes(int top) {
  int at = U().codecount;
  if (opk_labelpush(top, at, 0) < 0 || opk_labelpush(14, at, 0) < 0) return -1;
  return opk_labelpush(16, at, 0);
}

int p_whilebegin() { return opk_g.skip ? 0 : pushscopes(6); }

int p_whilecond() { return opk_g.skip ? 0 : condjump(7, "while"); }

int p_whileend() {
  if (opk_g.skip) return 0;
  int top;
  if (labelpos(6, "p_whileend", &top) < 0 || opk_emit(OPK_OPC_JUMP, top) < 0) return -1;
  opk_continueresolve(-1);
  opk_breakresolve();
  return opk_reljmplab(7);
}

int p_dobegin() { return opk_g.skip ? 0 : pushscopes(8); }

int p_docond() {
  if (opk_g.skip) return 0;
  opk_continueresolve(U().codecount);
  return 0;
}

int p_doend() {
  if (opk_g.skip) return 0;
  OpkOperand *c = opk_exstktop(0);
  if (!c) return -1;
  opk_chklogic(c, "do-while");
  int k = opk_labelfind(8);
  if (k < 0) return popop(internal("p_doend"));
  int top = opk_g.labels[k].pos, rc = 0;
  if (opk_isconst(*c)) {
    opk_constwarn("do-while");
    if (!opk_iszero(*c)) rc = opk_emit(OPK_OPC_JUMP, top);
  } else {
    rc = opk_deref1(c, 1);
    if (rc == 0) rc = opk_emit(OPK_OPC_JUMPNZ, top);
  }
  opk_labelpop(opk_labelfind(8));
  opk_breakresolve();
  return popop(rc);
}

int p_forinitend() { return opk_g.skip ? 0 : opk_labelpush(2, U().codecount, 0); }

static int forhead() {
  if (opk_emitjump(5, 0, OPK_OPC_JUMP) < 0) return -1;
  return pushscopes(4);
}

int p_forcond() {
  if (opk_g.skip) return 0;
  if (condjump(3, "for-while") < 0) return -1;
  return forhead();
}

int p_fornocond() {
  if (opk_g.skip) return 0;
  if (opk_labelpush(3, -1, 0) < 0) return -1;
  return forhead();
}

int p_forinc() {
  if (opk_g.skip) return 0;
  int cond;
  if (labelpos(2, "p_forinc", &cond) < 0 || opk_emit(OPK_OPC_JUMP, cond) < 0) return -1;
  return opk_reljmplab(5);
}

int p_forend() {
  if (opk_g.skip) return 0;
  int step;
  if (labelpos(4, "p_forend", &step) < 0 || opk_emit(OPK_OPC_JUMP, step) < 0) return -1;
  opk_continueresolve(-1);
  opk_breakresolve();
  return opk_reljmplab(3);
}

// ---- forall ------------------------------------------------------------------------------------

int p_forallbegin() { return 0; }

int p_forall() {
  if (opk_g.skip) return 0;
  OpkOperand v;
  int rc = indexvar(&v);
  if (rc < 0) return -1;
  if ((int)forall.size() >= OPK_FORALLMAX) return internal("p_forall");
  if (opk_emit(OPK_OPC_LOADINT, -1) < 0 || opk_store(&v) < 0) return -1;
  int at = U().codecount;
  if (opk_labelpush(12, at, 0) < 0 || opk_labelpush(14, at, 0) < 0) return -1;
  OpkOperand ld = v;
  if (opk_deref1(&ld, 1) < 0) return -1;
  ForallEntry e;
  e.var = v;
  e.of.state = 0;
  forall.push_back(e);
  return 0;
}

int p_forallofindex() {
  if (opk_g.skip) return 0;
  if (forall.empty()) return internal("p_forallofindex");
  OpkOperand o;
  int rc = indexvar(&o);
  if (rc < 0) return -1;
  if (rc > 0) return 0;
  // The of-variable may itself be the loop variable of an enclosing loop with an of-part.
  OpkOperand ld = o;
  if (opk_deref1(&ld, 1) < 0 || opk_convert(o, o) < 0) return -1;
  forall.back().of = o;
  return opk_emit(OPK_OPC_LOADINT, o.ival);
}

int p_forallstep() {
  if (opk_g.skip || forall.empty()) return 0;
  const ForallEntry &e = forall.back();
  if (e.of.state != 0 && e.of.ival >= 0 && e.of.ival < OPK_NIDXTYPE) {
    const OpkIdxType &t = opk_idxtypes[e.of.ival];
    bool child = false;
    for (int m = 0; m < t.nmembers; m++) {
      if (t.members[m].name[0] == '\0' && t.members[m].idxtype == e.var.ival) child = true;
    }
    if (!child && opk_g.pass == 2) opk_error(opk_msg(OPK_M_ERRNOTANOIDX), line(), t.name);
    if (opk_emit(OPK_OPC_GETIDXOF, e.var.ival) < 0) return -1;
  } else if (opk_emit(OPK_OPC_GETIDX, e.var.ival) < 0) {
    return -1;
  }
  OpkOperand v = e.var;
  if (opk_emit(OPK_OPC_XCHGT, 0) < 0 || opk_store(&v) < 0) return -1;
  return opk_emitjump(13, 0, OPK_OPC_JUMPZ);
}

int p_forallwhere() {
  if (opk_g.skip) return 0;
  OpkOperand *c = opk_exstktop(0);
  if (!c) return -1;
  opk_chklogic(c, "where");
  int k = opk_labelfind(12);
  if (k < 0) return popop(internal("p_forallwhere"));
  int top = opk_g.labels[k].pos, rc = 0;
  if (opk_isconst(*c)) {
    opk_constwarn("where");
    if (opk_iszero(*c)) rc = opk_emit(OPK_OPC_JUMP, top);
  } else {
    rc = opk_deref1(c, 1);
    if (rc == 0) rc = opk_emit(OPK_OPC_JUMPZ, top);
  }
  return popop(rc);
}

int p_forallbody() { return opk_g.skip ? 0 : opk_labelpush(16, U().codecount, 0); }

int p_forallend() {
  if (opk_g.skip) return 0;
  opk_continueresolve(-1);
  int top;
  if (labelpos(12, "p_forallend", &top) < 0 || opk_emit(OPK_OPC_JUMP, top) < 0) return -1;
  if (opk_reljmplab(13) < 0) return -1;
  opk_breakresolve();
  if (!forall.empty()) forall.pop_back();
  return 0;
}

// ---- break, continue, end --------------------------------------------------------------------

int p_break() {
  if (opk_g.skip) return 0;
  if (opk_labelfind(16) < 0) {
    opk_error(opk_msg(OPK_M_ERRBREAKPLC), line(), "");
    return 0;
  }
  return opk_emitjump(17, 0, OPK_OPC_JUMP);
}

int p_continue() {
  if (opk_g.skip) return 0;
  int k = opk_labelfind(14);
  if (k < 0) {
    opk_error(opk_msg(OPK_M_ERRCONTPLC), line(), "");
    return 0;
  }
  int n = switchesabove(k), target = opk_g.labels[k].pos;
  if (opk_emitpop(n) < 0) return -1;
  if (opk_labelpush(15, opk_emitting() ? U().codecount + 1 : -1, 0) < 0) return -1;
  if (opk_emit(OPK_OPC_JUMP, target) < 0) return -1;
  return rebalance(n);
}

int p_end() {
  opk_g.eos = 1;
  if (opk_g.skip) return opk_ppcheckopen();
  opk_g.suppress = 0;
  if (U().kind == OPK_U_LIBSRC) {
    if (opk_emit(OPK_OPC_NOP, 0) < 0) return -1;
  } else {
    int f = opk_findfunc("main", 0);
    if (f < 0) f = opk_findfunc("main", 1);
    if (f >= 0) {
      int n = (int)U().funcs[f].params.size();
      if (opk_emitpush(n) < 0 || opk_emit(OPK_OPC_CALLU, f) < 0 || opk_emitpop(n + 1) < 0) {
        return -1;
      }
    }
    if (opk_emit(OPK_OPC_HLT, 0) < 0) return -1;
  }
  return opk_ppcheckopen();
}
