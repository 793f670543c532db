// Code item emission and the resolution of pending jumps on the jump-label stack.
#include "opk_stmt.h"

namespace {

OpkUnit &U() { return *opk_g.unit; }

// Patches every entry of kind pending above the innermost entry of kind scope to target and
// removes them; the scope entry itself is removed when drop is set.
void resolveabove(int scope, int pending, int target, bool drop) {
  int base = opk_labelfind(scope);
  for (int k; (k = opk_labelabove(pending, base)) >= 0;) {
    // With a negative target the entries are still removed, but their jumps keep the operand -1
    // that opk_emitjump gave them.
    if (target >= 0) opk_labelpatch(opk_g.labels[k].pos, target);
    opk_labelpop(k);
  }
  if (drop && base >= 0) opk_labelpop(base);
}

}  // namespace

bool opk_emitting() { return !opk_g.suppress && !opk_in.dirmode; }

// Items are stored in pass 2 only; otherwise codecount alone advances, and the OPK_CODEMAX limit
// applies just the same.
int opk_emititem(int value, int kind) {
  if (!opk_emitting()) return 0;
  OpkUnit &u = U();
  if (u.codecount >= OPK_CODEMAX) {
    opk_fatal(opk_msg(OPK_M_ERRLISTOVFL), -1, "");
    return -1;
  }
  if (opk_g.pass == 2) {
    // Grows to the next multiple of 128: codecount 128 with a full vector of 128 gives 256.
    if (u.codecount >= (int)u.code.size()) u.code.resize(u.codecount / 128 * 128 + 128);
    OpkCodeItem &it = u.code[u.codecount];
    it = OpkCodeItem();
    it.value = value;
    it.kind = kind;
    it.area = opk_g.areaidx;
    it.line = opk_curline();
  }
  u.codecount++;
  return 0;
}

int opk_emit(int opcode, int arg) {
  if (opk_emititem(opcode, 0) < 0) return -1;
  int kind = opk_opcodes[opcode].argkind;
  return kind ? opk_emititem(arg, kind) : 0;
}

int opk_emitpush(int n) { return n > 0 ? opk_emit(OPK_OPC_PUSH, n) : 0; }

int opk_emitpop(int n) {
  if (n <= 0) return 0;
  return n == 1 ? opk_emit(OPK_OPC_POPT, 0) : opk_emit(OPK_OPC_POP, n);
}

int opk_emitswap(int n) {
  if (n < 2) return 0;
  return n == 2 ? opk_emit(OPK_OPC_XCHGT, 0) : opk_emit(OPK_OPC_SWAP, n);
}

int opk_emitxchg(int n) {
  if (n < 2) return 0;
  return n == 2 ? opk_emit(OPK_OPC_XCHGT, 0) : opk_emit(OPK_OPC_XCHG, n);
}

// The entry records the operand's slot, not the opcode's: at codecount 40 the opcode goes to 40
// and the entry holds 41.
int opk_emitjump(int kind, int flag, int opcode) {
  // The label is pushed first: its flag may suppress the jump itself.
  if (opk_labelpush(kind, U().codecount + 1, flag) < 0) return -1;
  if (!opk_emitting()) {
    // No operand exists to patch, and opk_labelpatch ignores position -1. Together with flag 0 it
    // also tells opk_elsejump that the condition is constant.
    opk_g.labels.back().pos = -1;
    return 0;
  }
  return opk_emit(opcode, -1);
}

void opk_labelpatch(int pos, int target) {
  if (opk_g.pass != 2 || !opk_emitting() || pos < 0 || target < 0) return;
  if (pos >= U().codecount) return;
  OpkCodeItem &it = U().code[pos];
  // The kind test keeps a stale position from overwriting an opcode or another kind of operand.
  if (it.kind == OPK_ARG_ADDRESS) it.value = target;
}

int opk_reljmplab(int kind) {
  int k = opk_labelfind(kind);
  if (k < 0) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "reljmplab");
    return -1;
  }
  int pos = opk_g.labels[k].pos;
  opk_labelpop(k);
  opk_labelpatch(pos, U().codecount);
  return 0;
}

// Ends the first branch. The jump over the second branch must be emitted before the pending one is
// resolved: at codecount 50 the JUMP takes 50 and 51, the old jump is patched to 52, and the new
// entry of the same kind holds 51. With optimization on, a constant condition needs no such jump,
// and the new entry gets position -1.
int opk_elsejump(int kind, const char *where) {
  int k = opk_labelfind(kind);
  if (k < 0) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, where);
    return -1;
  }
  OpkLabel e = opk_g.labels[k];
  bool trueconst = e.pos == -1 && !e.flag;
  bool constant = trueconst || e.flag;
  int pos = -1;
  if (!(opk_g.optlevel > 0 && constant) && opk_emitting()) {
    pos = U().codecount + 1;
    if (opk_emit(OPK_OPC_JUMP, -1) < 0) return -1;
  }
  if (opk_reljmplab(kind) < 0) return -1;
  return opk_labelpush(kind, pos, trueconst ? 1 : 0);
}

void opk_breakresolve() { resolveabove(16, 17, U().codecount, true); }

void opk_continueresolve(int target) { resolveabove(14, 15, target, true); }

// The scope entry stays on the stack, so further entries can be pushed and resolved above it.
void opk_caseresolve(int kind) { resolveabove(9, kind, U().codecount, false); }

void opk_orresolve() { resolveabove(18, 19, U().codecount, false); }

void opk_andresolve() { resolveabove(20, 21, U().codecount, false); }
