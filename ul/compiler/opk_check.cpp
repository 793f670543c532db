// Code checks and the interpreter access mask.
//
// opk_accessmask: with no caller pragma in the source, the modules that offer every system
// function, index type and index member that the live code uses (the start-up code and the
// functions that it reaches, in the stored code and in the numbered dynamically linked
// libraries); otherwise the pragma mask. The no-undo flag is kept.
//
// opk_checkprog: the consistency of the stored code (opcodes, argument kinds and values,
// function addresses, the stack depth along every path) and three program faults: a division by
// a constant zero, an endless loop and an endless recursion.
#include <algorithm>

#include "opk_opt.h"
#include "opk_pgen.h"

const char *const opk_txtbadaddr = "Ungueltiges Address-Argument";

namespace {

const char *const kTxtIncompat = "Inkompatible Index-/Funktions-Referenz(en)";
const char *const kTxtBadStart = "Ungueltige Start-Addresse fuer Funktion";
const char *const kTxtBadEnd = "Ungueltige End-Addresse fuer Funktion";
const char *const kTxtNoOpcode = "Kein OPCODE";
const char *const kTxtBadOpcode = "Ungueltiger OPCODE";
const char *const kTxtNotInFunc = "Kommando nicht innerhalb einer Funktion";
const char *const kTxtNoArg = "Argument fehlt";
const char *const kTxtBadArgKind = "Ungueltiger Argument-Typ";
const char *const kTxtUnknownKind = "Unbekannter OPCODE-Typ";
const char *const kTxtUnderflow = "Stack Unterlauf";
const char *const kTxtOverflow = "Stack Ueberlauf";
const char *const kTxtEndless = "Endlos-Schleife";
const char *const kTxtRecursion = "Funktion '%s' - rekursiver Aufruf";

enum { STACKMAX = 1048576, MEMBERLIMIT = 1024 };

bool isexit(const OpkCodeItem &it) {
  return it.kind == 0 &&
         (it.value == OPK_OPC_HLT || it.value == OPK_OPC_RET || it.value == OPK_OPC_STOP);
}

// Reports with the source name of the item's code area and its source line.
struct Reporter {
  const OpkUnit &u;
  std::string saved = opk_g.curfile;
  explicit Reporter(const OpkUnit &unit) : u(unit) {}
  ~Reporter() { opk_g.curfile = saved; }
  void at(const char *fmt, const OpkCodeItem &it, const char *arg = "") {
    opk_g.curfile = it.area >= 0 && it.area < (int)u.areas.size()
                        ? u.areas[it.area].name.substr(0, OPK_NAMELEN)
                        : "";
    opk_error(fmt, it.line, arg);
  }
  // Consistency messages: the position in the stored code where the line would stand.
  bool fatalpos(const char *fmt, int pos) {
    opk_g.curfile = "";
    opk_fatal(fmt, pos, "");
    return false;
  }
};

struct Checker {
  const OpkUnit &u;
  int n, stored;
  std::vector<int> owner;
  Reporter rep;
  explicit Checker(const OpkUnit &unit)
      : u(unit), n(unit.codecount), stored(unit.dyncode), owner(opk_owners(unit)), rep(unit) {}

  int pos(int k) const { return k - stored; }

  bool functions() {
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      const OpkFunc &F = u.funcs[f];
      if (F.codestart < stored || F.codestart >= n)
        return rep.fatalpos(kTxtBadStart, pos(F.codestart));
      if (F.codeend < F.codestart || F.codeend >= n)
        return rep.fatalpos(kTxtBadEnd, pos(F.codestart));
    }
    return true;
  }

  bool argvalue(int k, int kind, int v, int func, int lastint) {
    const OpkCodeItem *c = u.code.data();
    switch (kind) {
      case OPK_ARG_DOUBLE: return v >= 0 && v < (int)u.dbls.size();
      case OPK_ARG_STRING: return v >= 0 && v < (int)u.strs.size();
      case OPK_ARG_GLOBAL: return v >= 0 && v < (int)u.globals.size();
      case OPK_ARG_INDEXTYPE: return v >= 0 && v < OPK_NIDXTYPE;
      case OPK_ARG_SYSFUNC: return v >= 0 && v < OPK_NSYSFUNC;
      case OPK_ARG_USERFUNC: return v >= 0 && v < (int)u.funcs.size();
      case OPK_ARG_ADDRESS: return v >= stored && v < n && c[v].kind == 0;
      case OPK_ARG_LOCAL:
        if (func < 0) return true;
        return v != 0 && v >= -(int)u.funcs[func].params.size() &&
               v <= (int)u.funcs[func].locals.size();
      case OPK_ARG_MEMBER:
        if (v < 0 || v >= MEMBERLIMIT) return false;
        if (lastint >= 0 && lastint < OPK_NIDXTYPE) return v < opk_idxtypes[lastint].nmembers;
        return true;
    }
    (void)k;
    return true;
  }

  // Opcodes and arguments along the stored code.
  bool walk() {
    const OpkCodeItem *c = u.code.data();
    int lastint = -1;
    for (int k = stored; k < n;) {
      const OpkCodeItem &it = c[k];
      if (it.kind != 0) return rep.fatalpos(kTxtNoOpcode, pos(k));
      if (it.value < 0 || it.value >= OPK_NOPCODE) return rep.fatalpos(kTxtBadOpcode, pos(k));
      const OpkOpcode &op = opk_opcodes[it.value];
      int f = owner[k];
      static const int infunc[] = {OPK_OPC_GETIDX, OPK_OPC_GETIDXOF, OPK_OPC_JUMPEQ,
                                   OPK_OPC_LOADAS, OPK_OPC_LOADS,    OPK_OPC_RET,
                                   OPK_OPC_STOP,   OPK_OPC_STOREAS,  OPK_OPC_STORES};
      bool needfunc = std::find(std::begin(infunc), std::end(infunc), it.value) != std::end(infunc);
      int len = op.argkind ? 2 : 1;
      if (needfunc && (f < 0 || (len == 2 && (k + 1 >= n || owner[k + 1] != f)))) {
        return rep.fatalpos(kTxtNotInFunc, pos(k));
      }
      if (op.argkind) {
        if (k + 1 >= n || c[k + 1].kind == 0) return rep.fatalpos(kTxtNoArg, pos(k + 1));
        const OpkCodeItem &a = c[k + 1];
        if (a.kind > OPK_ARG_ADDRESS || op.argkind > OPK_ARG_ADDRESS)
          return rep.fatalpos(kTxtUnknownKind, pos(k + 1));
        if (a.kind != op.argkind) return rep.fatalpos(kTxtBadArgKind, pos(k + 1));
        if (!argvalue(k + 1, a.kind, a.value, f, lastint))
          return rep.fatalpos(opk_txtbadaddr, pos(k + 1));
        if (a.kind == OPK_ARG_INT) lastint = a.value;
      }
      k += len;
    }
    return true;
  }

  // Stack depth along every path from the start of the stored code and from each function's
  // first instruction (depth 0 above the frame): an instruction needs its operands. Each
  // instruction is checked with the depth of the first path that reaches it. (A walk straight
  // down the code would take a return inside a switch as a second pop of the switch value.)
  bool depths() {
    const OpkCodeItem *c = u.code.data();
    std::vector<long> at(n, -1);
    std::vector<int> work;
    auto reach = [&](int k, long d) {
      if (k >= stored && k < n && at[k] < 0) {
        at[k] = d;
        work.push_back(k);
      }
    };
    for (size_t f = u.funcs.size(); f-- > (size_t)u.dynfuncs;) reach(u.funcs[f].codestart, 0);
    reach(stored, 0);
    bool ok = true;
    while (!work.empty()) {
      int k = work.back();
      work.pop_back();
      long depth = at[k];
      int opc = c[k].value;
      const OpkOpcode &op = opk_opcodes[opc];
      int n1 = op.argkind ? c[k + 1].value : 0;
      if (depth < op.pops) return rep.fatalpos(kTxtUnderflow, pos(k));
      depth += op.change;
      if (opc == OPK_OPC_POP) depth -= n1;
      if (opc == OPK_OPC_PUSH) depth += n1;
      if ((opc == OPK_OPC_XCHG || opc == OPK_OPC_SWAP) && depth < n1) {
        return rep.fatalpos(kTxtUnderflow, pos(k));
      }
      if (depth < 0) return rep.fatalpos(kTxtUnderflow, pos(k));
      if (depth >= STACKMAX) {
        if (ok) {
          opk_g.curfile = "";
          opk_error(kTxtOverflow, pos(k), "");
        }
        ok = false;
        continue;
      }
      if (op.argkind == OPK_ARG_ADDRESS) reach(n1, depth);
      bool stops =
          opc == OPK_OPC_JUMP || opc == OPK_OPC_RET || opc == OPK_OPC_STOP || opc == OPK_OPC_HLT;
      if (!stops) reach(k + (op.argkind ? 2 : 1), depth);
    }
    return ok;
  }

  // Divisions by a constant zero.
  int divzero() {
    const OpkCodeItem *c = u.code.data();
    int found = 0, prev = -1;
    for (int k = stored; k < n; k += c[k].kind == 0 && opk_opcodes[c[k].value].argkind ? 2 : 1) {
      int op = c[k].value;
      if ((op == OPK_OPC_DIV || op == OPK_OPC_DIVR) && k >= stored + 2 && c[k].jumprefs == 0 &&
          prev >= 0) {
        int pop = c[prev].value, v = c[prev + 1].value;
        bool zero = (pop == OPK_OPC_LOADINT && v == 0) ||
                    (pop == OPK_OPC_LOADCHR && (int8_t)v == 0) ||
                    (pop == OPK_OPC_LOADDBL && v >= 0 && v < (int)u.dbls.size() &&
                     (float)u.dbls[v].value == 0.0f);
        if (zero) {
          rep.at(opk_msg(OPK_M_ERRDIVZERO), c[k]);
          found++;
        }
      }
      prev = k;
    }
    return found;
  }

  // Endless loops: a jump back over code that nothing leaves; else a function without an exit.
  int endless() {
    const OpkCodeItem *c = u.code.data();
    auto len = [&](int k) { return c[k].kind == 0 && opk_opcodes[c[k].value].argkind ? 2 : 1; };
    // Scans [from, to): no exit instruction, no address past limit, none below low.
    auto quiet = [&](int from, int to, int limit, int low, int *minaddr) {
      for (int k = from; k < to; k++) {
        const OpkCodeItem &it = c[k];
        if (isexit(it)) return false;
        if (it.kind == OPK_ARG_ADDRESS) {
          if (it.value >= limit || it.value < low) return false;
          if (minaddr) *minaddr = std::min(*minaddr, it.value);
        }
      }
      return true;
    };
    int found = 0;
    for (int i = stored; i < n; i += len(i)) {
      if (c[i].kind != 0 || c[i].value != OPK_OPC_JUMP) continue;
      int j = c[i + 1].value;
      if (j > i || j < stored) continue;
      int a = j;
      if (!quiet(j, i, i + 2, -1, &a)) continue;
      if (!quiet(a, j, i + 2, a, nullptr)) continue;
      rep.at(kTxtEndless, c[i]);
      found++;
    }
    if (found) return found;
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      const OpkFunc &F = u.funcs[f];
      bool exits = false;
      for (int k = F.codestart; k <= F.codeend && !exits; k++) exits = isexit(c[k]);
      if (!exits) {
        rep.at(kTxtEndless, c[F.codeend]);
        found++;
      }
    }
    return found;
  }

  // Calls of a function from its own code that nothing can avoid.
  int recursion() {
    const OpkCodeItem *c = u.code.data();
    int found = 0;
    for (int k = stored; k + 1 < n; k++) {
      if (c[k].kind != 0 || c[k].value != OPK_OPC_CALLU || c[k + 1].kind != OPK_ARG_USERFUNC)
        continue;
      int f = c[k + 1].value;
      if (f < 0 || f >= (int)u.funcs.size()) continue;
      const OpkFunc &F = u.funcs[f];
      if (k < F.codestart || k > F.codeend) continue;
      bool report = k == F.codestart;
      if (!report) {
        report = true;
        for (int q = F.codestart; q < k && report; q++) report = !isexit(c[q]);
        for (int q = k + 2; q <= F.codeend && report; q++) report = c[q].jumprefs == 0;
      }
      if (report) {
        rep.at(kTxtRecursion, c[k], F.name.c_str());
        found++;
      }
      k++;
    }
    return found;
  }
};

}  // namespace

int opk_itemlen(const OpkUnit &unit, int index) {
  const OpkCodeItem &it = unit.code[index];
  return it.kind == 0 && it.value >= 0 && it.value < OPK_NOPCODE && opk_opcodes[it.value].argkind
             ? 2
             : 1;
}

std::vector<int> opk_owners(const OpkUnit &unit) {
  std::vector<int> owner(std::max(unit.codecount, 0), -1);
  for (size_t f = 0; f < unit.funcs.size(); f++) {
    const OpkFunc &F = unit.funcs[f];
    for (int k = std::max(F.codestart, 0); k <= F.codeend && k < unit.codecount; k++)
      owner[k] = (int)f;
  }
  return owner;
}

std::vector<char> opk_funcrefs(const OpkUnit &unit) {
  int nf = (int)unit.funcs.size(), n = std::min(unit.codecount, (int)unit.code.size());
  std::vector<char> ref(nf, 0);
  std::vector<int> owner = opk_owners(unit), work;
  auto mark = [&](int f) {
    if (f >= 0 && f < nf && !ref[f]) {
      ref[f] = 1;
      work.push_back(f);
    }
  };
  for (int f = 0; f < nf; f++) {
    const OpkFunc &F = unit.funcs[f];
    if ((unit.kind != OPK_U_PROGSRC && !F.isstatic) ||
        (unit.hasbnf && opk_bnfisaction(&unit, F.name)))
      mark(f);
  }
  for (int k = 0; k < n; k++) {
    if (owner[k] < 0 && unit.code[k].kind == OPK_ARG_USERFUNC) mark(unit.code[k].value);
  }
  while (!work.empty()) {
    const OpkFunc &F = unit.funcs[work.back()];
    work.pop_back();
    for (int k = std::max(F.codestart, 0); k <= F.codeend && k < n; k++) {
      if (unit.code[k].kind == OPK_ARG_USERFUNC) mark(unit.code[k].value);
    }
  }
  return ref;
}

int opk_accessmask(OpkUnit *unit) {
  int pragma = unit->callermask;
  if (!(pragma & OPK_CALLER_NOPRAGMA)) {
    unit->accessmask = pragma;
    return 0;
  }
  std::vector<char> ref = opk_funcrefs(*unit);
  std::vector<int> owner = opk_owners(*unit);
  int n = std::min(unit->codecount, (int)unit->code.size());
  int mask = 0xFFFF, lastint = -1;
  for (int k = 0; k < n; k++) {
    const OpkCodeItem &it = unit->code[k];
    bool counted = k >= unit->dyncode;
    if (!counted && it.area >= 0 && it.area < (int)unit->areas.size()) {
      const OpkArea &a = unit->areas[it.area];
      counted = a.kind == OPK_U_DLL && a.libnum >= 0;
    }
    bool live = owner[k] < 0 || ref[owner[k]];
    if (!counted || !live) {
      lastint = -1;
      continue;
    }
    if (it.kind == OPK_ARG_SYSFUNC && it.value >= 0 && it.value < OPK_NSYSFUNC) {
      mask &= opk_sysfuncs[it.value].callermask;
    } else if (it.kind == OPK_ARG_INDEXTYPE && it.value >= 0 && it.value < OPK_NIDXTYPE) {
      mask &= opk_idxtypes[it.value].mask;
    } else if (it.kind == OPK_ARG_MEMBER && lastint >= 0 && lastint < OPK_NIDXTYPE &&
               it.value >= 0 && it.value < opk_idxtypes[lastint].nmembers) {
      mask &= opk_idxtypes[lastint].mask;
    }
    if (it.kind == OPK_ARG_INT) lastint = it.value;
  }
  unit->accessmask = mask | (pragma & OPK_CALLER_NOUNDO);
  return 0;
}

int opk_checkprog(OpkUnit *unit) {
  if (unit->kind == OPK_U_PROGSRC && (unit->accessmask & 0xFFFF) == 0) {
    opk_error(kTxtIncompat, -1, "");
    return -1;
  }
  // Jump references of the stored code (a code address outside the code is refused below).
  for (int k = 0; k < unit->codecount; k++) unit->code[k].jumprefs = 0;
  for (int k = unit->dyncode; k < unit->codecount; k++) {
    const OpkCodeItem &it = unit->code[k];
    if (it.kind == OPK_ARG_ADDRESS && it.value >= 0 && it.value < unit->codecount)
      unit->code[it.value].jumprefs++;
  }
  Checker ck(*unit);
  if (!ck.functions() || !ck.walk() || !ck.depths()) return -1;
  int found = ck.divzero();
  if (!found) found = ck.endless();
  if (!found) found = ck.recursion();
  return found ? -1 : 0;
}
