// Optimiser of the compiled code (optimisation level 1).
//
// opk_optimize rewrites a unit's code after the code pass: it removes unreferenced functions,
// parameters, locals, globals and struct definitions (with warnings), unreachable code and
// jumps to the next instruction, threads jumps, decides constant conditions and comparisons,
// folds constant operands, merges pushes and pops, propagates constant values of globals and
// locals, expands trivial functions, removes nops, turns a load that is stored back into a move,
// merges equal constants and numbers the dynamically linked libraries that the program uses.
// The dynamically linked libraries' code [0, dyncode) is never changed.
//
// Every pass starts on compact code with fresh reference counts (jump references of every item,
// loads of every global, local and parameter) and marks the items it removes; a removed item
// passes its jump references to the next item that stays, and the code is compacted at the end
// of the pass in one sweep (code addresses into a removed run point at the item after it). Each
// pass is linear in the code size (the constant-local pass in the size of each function times
// its locals). The passes repeat until one round changes nothing.
//
// Rewrites that would change what a program computes are not made: a pop after a push of empty
// values is merged, but a push is never merged into an earlier pop (the empty values would take
// the popped ones); a discarded element load (it creates missing array elements) and a discarded
// division (it may stop the program) stay; an operation with a neutral operand is dropped only
// when the other operand is a variable whose declared type the operation keeps; a constant
// comparison is folded only between constants of one type, as the interpreter compares them
// (doubles as stored, in 4-byte precision); globals of a library that other programs may store
// are not taken as constants; a dynamically linked library that the stored code names keeps
// its number.
#include "opk_opt.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "opk_pgen.h"

namespace {

const char *const kTxtBnfNref = "BNF ist nicht referenziert";
const char *const kTxtFctNref = "Funktion '%s' ist nicht referenziert";
const char *const kTxtLibFctNref = "Library-Funktion '%s' ist nicht referenziert";
const char *const kTxtParNref = "Funktion '%s', Parameter '%s' ist nicht referenziert";
const char *const kTxtLocNref = "Funktion '%s', lokale Variable '%s' ist nicht referenziert";
const char *const kTxtUnreach = "Statement wird nicht erreicht";
const char *const kTxtGlbNref = "Globale Variable '%s' ist nicht referenziert";
const char *const kTxtLibVarNref = "Library-Variable '%s' ist nicht referenziert";
const char *const kTxtDllNref = "Dynamic Link Library '%s' ist nicht referenziert";

enum {
  ADD = OPK_OPC_ADD,
  ADDSTR = OPK_OPC_ADDSTR,
  AND = OPK_OPC_AND,
  BNOT = OPK_OPC_BNOT,
  CALLS = OPK_OPC_CALLS,
  CALLU = OPK_OPC_CALLU,
  CAST = OPK_OPC_CAST,
  CMPEQ = OPK_OPC_CMPEQ,
  CMPGE = OPK_OPC_CMPGE,
  CMPGT = OPK_OPC_CMPGT,
  CMPLE = OPK_OPC_CMPLE,
  CMPLT = OPK_OPC_CMPLT,
  CMPNE = OPK_OPC_CMPNE,
  DECR = OPK_OPC_DECR,
  DIV = OPK_OPC_DIV,
  GETARY = OPK_OPC_GETARY,
  HLT = OPK_OPC_HLT,
  INCR = OPK_OPC_INCR,
  JUMP = OPK_OPC_JUMP,
  JUMPEQ = OPK_OPC_JUMPEQ,
  JUMPNZ = OPK_OPC_JUMPNZ,
  JUMPZ = OPK_OPC_JUMPZ,
  LOADAS = OPK_OPC_LOADAS,
  LOADAV = OPK_OPC_LOADAV,
  LOADCHR = OPK_OPC_LOADCHR,
  LOADDBL = OPK_OPC_LOADDBL,
  LOADINT = OPK_OPC_LOADINT,
  LOADIV = OPK_OPC_LOADIV,
  LOADS = OPK_OPC_LOADS,
  LOADSD = OPK_OPC_LOADSD,
  LOADSTR = OPK_OPC_LOADSTR,
  LOADUREF = OPK_OPC_LOADUREF,
  LOADV = OPK_OPC_LOADV,
  LOADVD = OPK_OPC_LOADVD,
  MUL = OPK_OPC_MUL,
  NEG = OPK_OPC_NEG,
  NOP = OPK_OPC_NOP,
  NOT = OPK_OPC_NOT,
  OR = OPK_OPC_OR,
  POP = OPK_OPC_POP,
  POPT = OPK_OPC_POPT,
  PUSH = OPK_OPC_PUSH,
  RET = OPK_OPC_RET,
  SHL = OPK_OPC_SHL,
  SHR = OPK_OPC_SHR,
  STOP = OPK_OPC_STOP,
  STOREAS = OPK_OPC_STOREAS,
  STOREAV = OPK_OPC_STOREAV,
  STORES = OPK_OPC_STORES,
  STOREV = OPK_OPC_STOREV,
  SUB = OPK_OPC_SUB,
  SWAP = OPK_OPC_SWAP,
  XCHG = OPK_OPC_XCHG,
  XCHGT = OPK_OPC_XCHGT,
  XOR = OPK_OPC_XOR,
};

int argkind(int op) { return op >= 0 && op < OPK_NOPCODE ? opk_opcodes[op].argkind : 0; }

bool oneof(int op, std::initializer_list<int> ops) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}
bool plainload(int op) { return oneof(op, {LOADCHR, LOADDBL, LOADINT, LOADS, LOADSTR, LOADV}); }
bool constload(int op) { return oneof(op, {LOADCHR, LOADDBL, LOADINT, LOADSTR}); }
bool exitop(int op) { return oneof(op, {HLT, RET, STOP}); }
bool unaryop(int op) { return oneof(op, {BNOT, DECR, INCR, NEG, NOT}); }
bool cmpop(int op) { return op >= CMPEQ && op <= CMPNE; }
// Two-operand operations without side effects (div and divr may stop the program).
bool binop(int op) {
  return cmpop(op) || oneof(op, {ADD, ADDSTR, AND, GETARY, MUL, OR, SHL, SHR, SUB, XOR});
}
bool condjump(int op) { return op == JUMPZ || op == JUMPNZ; }

struct Item {
  int value, kind;
};

// The optimiser's working state on one unit.
struct Opt {
  OpkUnit &u;
  std::vector<OpkCodeItem> &c;
  int n = 0;             // code items (c holds one more: a sentinel)
  int stored = 0;        // first stored item
  bool lib = false;      // library unit
  bool skiplib = true;   // statically linked code already optimised
  std::vector<int> nxt;  // removal marks: nxt[i] == i for an item that stays
  int ndead = 0;
  std::vector<int> grefs;
  std::vector<std::vector<int>> lrefs, prefs;
  std::vector<int> owner;
  std::vector<char> fstart;

  explicit Opt(OpkUnit &unit) : u(unit), c(unit.code) {
    n = std::min(unit.codecount, (int)unit.code.size());
    c.resize(n + 1);
    c[n] = OpkCodeItem();
    c[n].value = HLT;
    stored = std::clamp(unit.dyncode, 0, n);
    lib = unit.kind == OPK_U_LIBSRC;
    nxt.resize(n + 1);
    for (int i = 0; i <= n; i++) nxt[i] = i;
  }
  ~Opt() {
    c.resize(n);
    u.codecount = n;
  }

  // ---- items and instructions ----------------------------------------------------------------
  bool isdead(int i) const { return nxt[i] != i; }
  int alive(int i) {
    int r = i;
    while (nxt[r] != r) r = nxt[r];
    while (nxt[i] != r) {
      int t = nxt[i];
      nxt[i] = r;
      i = t;
    }
    return r;
  }
  bool isop(int k, int op) const { return k < n && c[k].kind == 0 && c[k].value == op; }
  int opof(int k) const { return c[k].kind == 0 ? c[k].value : -1; }
  bool hasarg(int k) const { return c[k].kind == 0 && argkind(c[k].value) != 0; }
  int argpos(int k) { return alive(k + 1); }
  int arg(int k) { return c[argpos(k)].value; }
  int lastslot(int k) { return hasarg(k) ? argpos(k) : k; }
  int after(int k) { return alive(lastslot(k) + 1); }
  bool target(int k) const { return c[k].jumprefs > 0; }

  // Removes item i: its jump references pass to the next item that stays; a code address
  // it holds no longer refers to its target.
  void kill(int i) {
    if (isdead(i) || i >= n) return;
    if (c[i].kind == OPK_ARG_ADDRESS && c[i].value >= 0 && c[i].value < n) {
      c[alive(c[i].value)].jumprefs--;
    }
    nxt[i] = i + 1;
    ndead++;
    int to = alive(i + 1);
    c[to].jumprefs += c[i].jumprefs;
    c[i].jumprefs = 0;
  }
  void killinstr(int k) {
    int last = lastslot(k);
    kill(k);
    if (last != k) kill(last);
  }

  // Replaces the instructions starting at starts (in code order, all staying items) by the
  // given items, written into their item slots; slots left over are removed. Refused (false)
  // when an inner instruction is a jump target, or when the whole run would go at the end of
  // the code while jumps lead into it. With new starts the positions of the new instructions.
  bool replace(std::initializer_list<int> starts, std::initializer_list<Item> items,
               std::vector<int> *newstarts = nullptr) {
    int slots[8] = {}, ns = 0;
    for (int s : starts) {
      slots[ns++] = s;
      if (hasarg(s)) slots[ns++] = argpos(s);
    }
    for (int k = 1; k < ns; k++) {
      if (c[slots[k]].kind == 0 && target(slots[k])) return false;
    }
    if ((int)items.size() > ns) return false;
    if (items.size() == 0 && target(slots[0]) && alive(slots[ns - 1] + 1) >= n) return false;
    for (int k = 0; k < ns; k++) {
      OpkCodeItem &it = c[slots[k]];
      if (it.kind == OPK_ARG_ADDRESS && it.value >= 0 && it.value < n)
        c[alive(it.value)].jumprefs--;
      it.kind = 0;
      it.value = NOP;
    }
    int k = 0;
    for (const Item &x : items) {
      OpkCodeItem &it = c[slots[k]];
      it.value = x.value;
      it.kind = x.kind;
      if (x.kind == OPK_ARG_ADDRESS && x.value >= 0 && x.value < n) c[alive(x.value)].jumprefs++;
      if (x.kind == 0 && newstarts) newstarts->push_back(slots[k]);
      k++;
    }
    for (; k < ns; k++) kill(slots[k]);
    return true;
  }

  // ---- bookkeeping --------------------------------------------------------------------------
  // The stored code is a sequence of instructions with arguments of their kinds and values
  // inside the tables, every function of the stored code owns whole instructions of it, apart
  // from the others, and no jump leads into or out of a function. Damaged code (from a damaged
  // library element) is left as it is, for the code checks to report.
  bool wellformed() const {
    int nf = (int)u.funcs.size();
    std::vector<char> starts(n + 1, 0);
    for (int k = stored; k < n;) {
      const OpkCodeItem &it = c[k];
      if (it.kind != 0 || it.value < 0 || it.value >= OPK_NOPCODE) return false;
      starts[k] = 1;
      int kind = argkind(it.value);
      if (kind) {
        if (k + 1 >= n || c[k + 1].kind != kind) return false;
        int v = c[k + 1].value;
        if ((kind == OPK_ARG_GLOBAL && (v < 0 || v >= (int)u.globals.size())) ||
            (kind == OPK_ARG_USERFUNC && (v < 0 || v >= nf)) ||
            (kind == OPK_ARG_DOUBLE && (v < 0 || v >= (int)u.dbls.size())) ||
            (kind == OPK_ARG_STRING && (v < 0 || v >= (int)u.strs.size())) ||
            (kind == OPK_ARG_ADDRESS && (v < stored || v >= n))) {
          return false;
        }
      }
      k += kind ? 2 : 1;
    }
    starts[n] = 1;
    for (int k = stored + 1; k < n; k++) {
      if (c[k].kind == OPK_ARG_ADDRESS && !starts[c[k].value]) return false;
    }
    std::vector<std::pair<int, int>> ranges;
    for (int f = u.dynfuncs; f < nf; f++) {
      const OpkFunc &F = u.funcs[f];
      if (F.codestart < stored || F.codeend < F.codestart || F.codeend >= n) return false;
      if (!starts[F.codestart] || !starts[F.codeend + 1]) return false;
      ranges.push_back({F.codestart, F.codeend});
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t k = 1; k < ranges.size(); k++) {
      if (ranges[k].first <= ranges[k - 1].second) return false;
    }
    // Jumps stay inside their function or the start-up code.
    std::vector<int> own = opk_owners(u);
    for (int k = stored + 1; k < n; k++) {
      if (c[k].kind == OPK_ARG_ADDRESS && own[k] != own[c[k].value]) return false;
    }
    // Locals and parameters inside their function.
    for (int f = u.dynfuncs; f < nf; f++) {
      const OpkFunc &F = u.funcs[f];
      for (int k = F.codestart + 1; k <= F.codeend; k++) {
        int v = c[k].value;
        if (c[k].kind == OPK_ARG_LOCAL &&
            (v == 0 || v > (int)F.locals.size() || -v > (int)F.params.size())) {
          return false;
        }
      }
    }
    return true;
  }

  void recount() {
    for (int i = 0; i <= n; i++) c[i].jumprefs = 0;
    owner.assign(n, -1);
    fstart.assign(n + 1, 0);
    for (size_t f = 0; f < u.funcs.size(); f++) {
      const OpkFunc &F = u.funcs[f];
      if (F.codestart >= 0 && F.codestart < n) fstart[F.codestart] = 1;
      for (int k = std::max(F.codestart, 0); k <= F.codeend && k < n; k++) owner[k] = (int)f;
    }
    grefs.assign(u.globals.size(), lib ? 1 : 0);
    lrefs.assign(u.funcs.size(), {});
    prefs.assign(u.funcs.size(), {});
    for (size_t f = 0; f < u.funcs.size(); f++) {
      lrefs[f].assign(u.funcs[f].locals.size(), 0);
      prefs[f].assign(u.funcs[f].params.size(), 0);
    }
    for (int i = 1; i < n; i++) {
      const OpkCodeItem &it = c[i];
      int op = c[i - 1].value;
      if (it.kind == OPK_ARG_ADDRESS) {
        if (it.value >= 0 && it.value < n && c[it.value].kind == 0) c[it.value].jumprefs++;
      } else if (it.kind == OPK_ARG_GLOBAL) {
        if (it.value >= 0 && it.value < (int)u.globals.size() && (op == LOADV || op == LOADAV)) {
          grefs[it.value]++;
        }
      } else if (it.kind == OPK_ARG_LOCAL && owner[i] >= 0) {
        int f = owner[i], v = it.value;
        if (v > 0 && v <= (int)lrefs[f].size()) {
          if (op == LOADS || op == LOADAS) lrefs[f][v - 1]++;
        } else if (v < 0 && -v <= (int)prefs[f].size()) {
          prefs[f][-v - 1]++;
        }
      }
    }
  }

  // Removes the marked items: code addresses, function addresses, the start of the own code and
  // the code bases of the statically linked libraries move with the items that stay.
  void compact() {
    if (ndead == 0) return;
    std::vector<int> np(n + 1);
    int m = 0;
    for (int i = 0; i <= n; i++) {
      np[i] = m;
      if (i < n && !isdead(i)) m++;
    }
    for (int i = 0; i < n; i++) {
      if (!isdead(i) && c[i].kind == OPK_ARG_ADDRESS && c[i].value >= 0 && c[i].value <= n) {
        c[i].value = np[c[i].value];
      }
    }
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      OpkFunc &F = u.funcs[f];
      if (F.codestart >= 0 && F.codestart <= n) F.codestart = np[F.codestart];
      if (F.codeend >= 0 && F.codeend < n) F.codeend = np[F.codeend + 1] - 1;
    }
    u.libcode = np[std::clamp(u.libcode, 0, n)];
    for (OpkArea &a : u.areas) {
      if (a.kind == OPK_U_LIB) a.bases[OPK_B_CODE] = np[std::clamp(a.bases[OPK_B_CODE], 0, n)];
    }
    int w = 0;
    for (int i = 0; i < n; i++) {
      if (!isdead(i)) c[w++] = c[i];
    }
    n = m;
    c.resize(n + 1);
    c[n] = OpkCodeItem();
    c[n].value = HLT;
    u.codecount = n;
    nxt.resize(n + 1);
    for (int i = 0; i <= n; i++) nxt[i] = i;
    ndead = 0;
  }

  // Reports a warning at line of code area area (line -2: the area's file name as prefix).
  void warn(const char *fmt, int level, int line, int area, const std::string &a1,
            const std::string &a2 = "") {
    std::string saved = opk_g.curfile;
    if (area >= 0 && area < (int)u.areas.size())
      opk_g.curfile = u.areas[area].name.substr(0, OPK_NAMELEN);
    opk_warning(0, fmt, level, line, a1.c_str(), a2.c_str());
    opk_g.curfile = saved;
  }
  bool ownarea(int area) const { return area >= u.firstarea; }
  int firstline(const OpkFunc &F) const {
    return F.codestart >= 0 && F.codestart < n ? c[F.codestart].line : -1;
  }

  // ---- peephole frame -----------------------------------------------------------------------
  // Walks the instructions from..n; rule sees the instructions so far (the current one last)
  // and rewrites the tail through rewrite(); rules are retried on the new tail.
  template <class Rule>
  int peephole(int from, Rule rule) {
    std::vector<int> hist;
    int changes = 0;
    int k = alive(from);
    while (k < n) {
      int next = after(k);
      hist.push_back(k);
      while (!hist.empty() && rule(hist)) changes++;
      k = next;
    }
    return changes;
  }
  // Replaces the last m instructions of hist by items.
  bool rewrite(std::vector<int> &hist, int m, std::initializer_list<Item> items) {
    if ((int)hist.size() < m) return false;
    std::vector<int> starts(hist.end() - m, hist.end()), ns;
    bool ok = false;
    switch (m) {
      case 1: ok = replace({starts[0]}, items, &ns); break;
      case 2: ok = replace({starts[0], starts[1]}, items, &ns); break;
      case 3: ok = replace({starts[0], starts[1], starts[2]}, items, &ns); break;
    }
    if (!ok) return false;
    hist.resize(hist.size() - m);
    hist.insert(hist.end(), ns.begin(), ns.end());
    return true;
  }
  static std::initializer_list<Item> none() { return {}; }

  // ---- constants ----------------------------------------------------------------------------
  // Zero value of a constant load (int 0, char 0, double 0.0 as stored, empty string).
  bool constzero(int op, int a) const {
    switch (op) {
      case LOADINT: return a == 0;
      case LOADCHR: return (int8_t)a == 0;
      case LOADDBL: return a >= 0 && a < (int)u.dbls.size() && (float)u.dbls[a].value == 0.0f;
      case LOADSTR:
        return a >= 0 && a < (int)u.strs.size() && opk_decodestring(u.strs[a].text).c_str()[0] == 0;
    }
    return false;
  }
  bool validconst(int op, int a) const {
    if (op == LOADDBL) return a >= 0 && a < (int)u.dbls.size();
    if (op == LOADSTR) return a >= 0 && a < (int)u.strs.size();
    return op == LOADINT || op == LOADCHR;
  }
  // Compares two constants of one type as the interpreter does: into *res the result of the
  // compare opcode cmp (CMPEQ .. CMPNE); false when the types differ.
  bool constrel(int op1, int a1, int op2, int a2, int cmp, int *res) const {
    if (op1 != op2 || !validconst(op1, a1) || !validconst(op2, a2)) return false;
    // Equal, greater or equal, greater; doubles within the interpreter's tolerance.
    bool eq, ge, gt;
    if (op1 == LOADDBL) {
      double x = (float)u.dbls[a1].value, y = (float)u.dbls[a2].value, t = std::abs(x * 1e-7);
      eq = x - t <= y && y <= x + t, ge = x + t >= y, gt = x - t > y;
    } else {
      int sign;
      if (op1 == LOADSTR) {
        std::string x = opk_decodestring(u.strs[a1].text), y = opk_decodestring(u.strs[a2].text);
        int d = strcmp(x.c_str(), y.c_str());
        sign = d < 0 ? -1 : d > 0;
      } else {
        int x = op1 == LOADCHR ? (int8_t)a1 : a1, y = op1 == LOADCHR ? (int8_t)a2 : a2;
        sign = x < y ? -1 : x > y;
      }
      eq = sign == 0, ge = sign >= 0, gt = sign > 0;
    }
    switch (cmp) {
      case CMPEQ: *res = eq; return true;
      case CMPNE: *res = !eq; return true;
      case CMPGE: *res = ge; return true;
      case CMPLT: *res = !ge; return true;
      case CMPGT: *res = gt; return true;
      case CMPLE: *res = !gt; return true;
    }
    return false;
  }
  // Declared scalar type of the variable a plain load at k reads, or -1.
  int vartype(int k) {
    int op = opof(k), a = arg(k);
    const OpkOperand *v = nullptr;
    int type = -1, dims = 0;
    if (op == LOADV && a >= 0 && a < (int)u.globals.size()) {
      v = &u.globals[a].op;
    } else if (op == LOADS && k < n && owner[k] >= 0) {
      OpkFunc &F = u.funcs[owner[k]];
      if (a > 0 && a <= (int)F.locals.size()) v = &F.locals[a - 1].op;
      if (a < 0 && -a <= (int)F.params.size()) {
        type = F.params[-a - 1].type;
        dims = F.params[-a - 1].dims;
      }
    }
    if (v) {
      type = v->type;
      dims = v->dims;
    }
    return dims == 0 ? type : -1;
  }

  // ---- removal of declarations ---------------------------------------------------------------
  // Removes the functions marked in gone (code and record); later numbers move down.
  void dropfuncs(const std::vector<char> &gone) {
    std::vector<int> map(u.funcs.size());
    int m = 0;
    for (size_t f = 0; f < u.funcs.size(); f++) map[f] = gone[f] ? -1 : m++;
    for (size_t f = 0; f < u.funcs.size(); f++) {
      if (!gone[f]) continue;
      const OpkFunc &F = u.funcs[f];
      for (int k = std::max(F.codestart, stored); k <= F.codeend && k < n; k++) kill(k);
    }
    for (int i = 0; i < n; i++) {
      OpkCodeItem &it = c[i];
      if (it.kind == OPK_ARG_USERFUNC && it.value >= 0 && it.value < (int)map.size() &&
          !isdead(i)) {
        it.value = map[it.value] >= 0 ? map[it.value] : it.value;
      }
    }
    std::vector<OpkFunc> kept;
    for (size_t f = 0; f < u.funcs.size(); f++) {
      if (!gone[f]) kept.push_back(std::move(u.funcs[f]));
    }
    u.funcs = std::move(kept);
  }

  // Removes the globals marked in gone: storev becomes popt, storeav pop 2, loadv push 1, loadav
  // goes; later numbers move down.
  void dropglobals(const std::vector<char> &gone) {
    std::vector<int> map(u.globals.size());
    int m = 0;
    for (size_t g = 0; g < u.globals.size(); g++) map[g] = gone[g] ? -1 : m++;
    for (int k = alive(stored); k < n;) {
      int next = after(k);
      if (hasarg(k) && argkind(c[k].value) == OPK_ARG_GLOBAL) {
        int a = arg(k);
        if (a >= 0 && a < (int)map.size()) {
          if (map[a] >= 0) {
            c[argpos(k)].value = map[a];
          } else {
            switch (c[k].value) {
              case STOREV: replace({k}, {{POPT, 0}}); break;
              case STOREAV: replace({k}, {{POP, 0}, {2, OPK_ARG_INT}}); break;
              case LOADAV: replace({k}, none()); break;
              default: replace({k}, {{PUSH, 0}, {1, OPK_ARG_INT}}); break;
            }
          }
        }
      }
      k = next;
    }
    std::vector<OpkVar> kept;
    for (size_t g = 0; g < u.globals.size(); g++) {
      if (gone[g]) continue;
      kept.push_back(std::move(u.globals[g]));
      kept.back().op.number = (int)kept.size() - 1;
    }
    u.globals = std::move(kept);
  }

  // Removes local l (0-based) of function f: stores becomes popt, storeas pop 2, loads push 1,
  // loadas goes; later locals move down and the function's leading push shrinks. Refused when
  // the function does not begin with the push of its locals.
  bool droplocal(int f, int l) {
    OpkFunc &F = u.funcs[f];
    int s = F.codestart, m = (int)F.locals.size();
    if (s < stored || s >= n || !isop(s, PUSH) || arg(s) != m) return false;
    int num = l + 1;
    for (int k = after(s); k < n && k <= F.codeend;) {
      int next = after(k);
      if (hasarg(k) && argkind(c[k].value) == OPK_ARG_LOCAL) {
        int a = arg(k);
        if (a == num) {
          switch (c[k].value) {
            case STORES: replace({k}, {{POPT, 0}}); break;
            case STOREAS: replace({k}, {{POP, 0}, {2, OPK_ARG_INT}}); break;
            case LOADAS: replace({k}, none()); break;
            default: replace({k}, {{PUSH, 0}, {1, OPK_ARG_INT}}); break;
          }
        } else if (a > num) {
          c[argpos(k)].value = a - 1;
        }
      }
      k = next;
    }
    F.locals.erase(F.locals.begin() + l);
    for (size_t k = 0; k < F.locals.size(); k++) F.locals[k].op.number = (int)k;
    if (m - 1 > 0) {
      c[argpos(s)].value = m - 1;
    } else {
      replace({s}, none());
    }
    return true;
  }

  // The opcode positions of the jumps to each item t: (*src)[(*start)[t] .. (*start)[t + 1]).
  void jumpsources(std::vector<int> *start, std::vector<int> *src) const {
    start->assign(n + 2, 0);
    for (int i = 1; i < n; i++) {
      if (c[i].kind == OPK_ARG_ADDRESS && c[i].value >= 0 && c[i].value < n)
        (*start)[c[i].value + 1]++;
    }
    for (int i = 0; i <= n; i++) (*start)[i + 1] += (*start)[i];
    src->resize((*start)[n + 1]);
    std::vector<int> fill(start->begin(), start->end() - 1);
    for (int i = 1; i < n; i++) {
      if (c[i].kind == OPK_ARG_ADDRESS && c[i].value >= 0 && c[i].value < n)
        (*src)[fill[c[i].value]++] = i - 1;
    }
  }

  // ---- passes -------------------------------------------------------------------------------
  int p01bnf() {
    if (!u.hasbnf) return 0;
    int f1 = opk_findsysfunc("synparsefile"), f2 = opk_findsysfunc("synparsestring");
    for (int i = 0; i < n; i++) {
      if (c[i].kind == OPK_ARG_SYSFUNC && (c[i].value == f1 || c[i].value == f2)) return 0;
    }
    warn(kTxtBnfNref, 1, -1, -1, "");
    opk_bnfdrop(&u);
    u.hasbnf = 0;
    return 1;
  }

  int p02funcs() {
    std::vector<char> ref = opk_funcrefs(u), gone(u.funcs.size(), 0);
    int changes = 0;
    for (int f = (int)u.funcs.size() - 1; f >= u.dynfuncs; f--) {
      if (ref[f]) continue;
      const OpkFunc &F = u.funcs[f];
      if (ownarea(F.area)) {
        warn(kTxtFctNref, 2, firstline(F), F.area, F.name);
      } else if (!F.isstatic) {
        warn(kTxtLibFctNref, 4, -1, F.area, F.name);
      }
      gone[f] = 1;
      changes++;
    }
    if (changes) dropfuncs(gone);
    return changes;
  }

  int p03params() {
    if (u.kind != OPK_U_PROGSRC) return 0;
    int changes = 0;
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      OpkFunc &F = u.funcs[f];
      if (!ownarea(F.area)) continue;
      // A parameter the code stores into is copied back into the caller's variable after the
      // call; dropping it would drop that copy, which restores the caller's variable even when
      // the store itself was dead code (the variable may be a global the callee changed).
      while (!F.params.empty() && prefs[f][F.params.size() - 1] == 0 && !F.params.back().assigned) {
        warn(kTxtParNref, 3, firstline(F), F.area, F.name, F.params.back().name);
        F.params.pop_back();
        changes++;
      }
    }
    return changes;
  }

  int p04locals() {
    int changes = 0;
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      OpkFunc &F = u.funcs[f];
      if (!ownarea(F.area)) continue;
      for (int l = (int)F.locals.size() - 1; l >= 0; l--) {
        if (lrefs[f][l] != 0) continue;
        std::string name = F.locals[l].name;
        if (!droplocal((int)f, l)) break;
        warn(kTxtLocNref, 3, firstline(F), F.area, F.name, name);
        changes++;
      }
    }
    return changes;
  }

  // Jumps to the next instruction.
  int p05jumpnext() {
    int changes = 0;
    for (int k = stored; k < n;) {
      int next = after(k);
      if (hasarg(k) && argkind(c[k].value) == OPK_ARG_ADDRESS && alive(arg(k)) == next) {
        bool ok = c[k].value == JUMP ? replace({k}, none()) : replace({k}, {{POPT, 0}});
        changes += ok;
      }
      k = next;
    }
    return changes;
  }

  // Jump threading; a ring of jumps that lead only to one another is left as it is.
  int p06thread() {
    std::vector<int> res(n, -1), path;
    auto isjump = [&](int t) { return t >= 0 && t < n && isop(t, JUMP) && t + 1 < n; };
    auto resolve = [&](int t) {
      path.clear();
      int x = t, r;
      for (;;) {
        if (res[x] >= 0) {
          r = res[x];
          break;
        }
        if (!isjump(x)) {
          r = x;
          break;
        }
        if (res[x] == -2) {  // a ring: its jumps stay, the way into it ends at x
          size_t at = std::find(path.begin(), path.end(), x) - path.begin();
          for (size_t k = at; k < path.size(); k++) res[path[k]] = path[k];
          path.resize(at);
          r = x;
          break;
        }
        res[x] = -2;
        path.push_back(x);
        x = c[x + 1].value;
        if (x < 0 || x >= n) {
          x = path.back();
          path.pop_back();
          res[x] = x;
          r = x;
          break;
        }
      }
      for (int p : path) res[p] = r;
      return r;
    };
    int changes = 0;
    for (int i = stored; i < n; i++) {
      OpkCodeItem &it = c[i];
      if (it.kind != OPK_ARG_ADDRESS || it.value < 0 || it.value >= n) continue;
      int r = resolve(it.value);
      if (r != it.value) {
        c[it.value].jumprefs--;
        c[r].jumprefs++;
        it.value = r;
        changes++;
      }
    }
    for (int k = stored; k < n;) {
      int next = after(k);
      if (isop(k, JUMP)) {
        int t = arg(k);
        if (t >= 0 && t < n && c[t].kind == 0 && exitop(c[t].value))
          changes += replace({k}, {{c[t].value, 0}});
      }
      k = next;
    }
    return changes;
  }

  // Unreachable code after jump, hlt, ret and stop.
  int p07unreach() {
    int changes = 0;
    for (int k = stored; k < n;) {
      int next = after(k);
      if (c[k].kind == 0 && (c[k].value == JUMP || exitop(c[k].value))) {
        int e = next;
        while (e < n && !target(e) && !fstart[e]) e = after(e);
        if (e > next) {
          // Reported only in statically linked code: in the own code a run is mostly what
          // constant conditions left behind.
          int first = opof(next);
          if (next < u.libcode && first != JUMP && first != NOP && !exitop(first)) {
            warn(kTxtUnreach, 2, -1, c[next].area, "");
          }
          for (int i = next; i < e; i++) kill(i);
          changes++;
        }
        next = e;
      }
      k = next;
    }
    return changes;
  }

  // Pops of one or n values, or -1.
  int popcount(int k) {
    if (isop(k, POPT)) return 1;
    if (isop(k, POP)) return arg(k) > 0 ? arg(k) : -1;
    return -1;
  }
  bool rewritepop(std::vector<int> &h, int m, int count) {
    if (count <= 0) return rewrite(h, m, none());
    if (count == 1) return rewrite(h, m, {{POPT, 0}});
    return rewrite(h, m, {{POP, 0}, {count, OPK_ARG_INT}});
  }
  bool rewritepush(std::vector<int> &h, int m, int count) {
    if (count <= 0) return rewrite(h, m, none());
    return rewrite(h, m, {{PUSH, 0}, {count, OPK_ARG_INT}});
  }

  // Discarded values.
  int p08discard() {
    return peephole(stored, [&](std::vector<int> &h) {
      int cur = h.back(), np = popcount(cur);
      if (np < 0 || target(cur) || h.size() < 2) return false;
      int p = h[h.size() - 2], op = opof(p);
      if (plainload(op)) return rewritepop(h, 2, np - 1);
      if (op == CAST || unaryop(op)) return rewritepop(h, 2, np);
      if (np == 1 && (op == LOADIV || binop(op))) return rewritepop(h, 2, 2);
      return false;
    });
  }

  // Pop merging.
  int p09pops() {
    return peephole(stored, [&](std::vector<int> &h) {
      int cur = h.back(), np = popcount(cur);
      if (np < 0 || target(cur) || h.size() < 2) return false;
      int p = h[h.size() - 2];
      int pp = popcount(p);
      if (pp > 0) return rewritepop(h, 2, pp + np);
      if (isop(p, PUSH) && !fstart[p] && arg(p) > 0) {
        int m = arg(p);
        if (np <= m) return rewritepush(h, 2, m - np);
        return rewritepop(h, 2, np - m);
      }
      return false;
    });
  }

  // Push merging (pushes of empty values only).
  int p10pushes() {
    return peephole(stored, [&](std::vector<int> &h) {
      int cur = h.back();
      if (!isop(cur, PUSH) || target(cur) || fstart[cur] || h.size() < 2) return false;
      int p = h[h.size() - 2];
      if (!isop(p, PUSH) || fstart[p] || arg(p) <= 0 || arg(cur) <= 0) return false;
      return rewritepush(h, 2, arg(p) + arg(cur));
    });
  }

  // Exchanges.
  int p11xchg() {
    return peephole(stored, [&](std::vector<int> &h) {
      int cur = h.back();
      if (isop(cur, POP) && arg(cur) == 1) return rewrite(h, 1, {{POPT, 0}});
      if ((isop(cur, XCHG) || isop(cur, SWAP)) && arg(cur) == 2) return rewrite(h, 1, {{XCHGT, 0}});
      int np = popcount(cur);
      if (np < 2 || target(cur) || h.size() < 2) return false;
      int p = h[h.size() - 2];
      if (isop(p, XCHGT) || ((isop(p, XCHG) || isop(p, SWAP)) && arg(p) <= np)) {
        return rewritepop(h, 2, np);
      }
      return false;
    });
  }

  // Exchanged loads.
  int p12exloads() {
    return peephole(stored, [&](std::vector<int> &h) {
      int cur = h.back();
      if (!isop(cur, XCHGT) || target(cur) || h.size() < 3) return false;
      int p1 = h[h.size() - 3], p2 = h[h.size() - 2];
      if (!plainload(opof(p1)) || !plainload(opof(p2)) || target(p2)) return false;
      OpkCodeItem a1 = c[argpos(p1)], a2 = c[argpos(p2)];
      return rewrite(
          h, 3, {{c[p2].value, 0}, {a2.value, a2.kind}, {c[p1].value, 0}, {a1.value, a1.kind}});
    });
  }

  int p13globals() {
    std::vector<char> gone(u.globals.size(), 0);
    int changes = 0;
    for (int g = (int)u.globals.size() - 1; g >= u.dynglobals; g--) {
      if (grefs[g] != 0) continue;
      const OpkVar &v = u.globals[g];
      if (ownarea(v.area)) {
        warn(kTxtGlbNref, 2, -2, v.area, v.name);
      } else if (!v.isstatic) {
        warn(kTxtLibVarNref, 4, -1, v.area, v.name);
      }
      gone[g] = 1;
      changes++;
    }
    if (changes) dropglobals(gone);
    return changes;
  }

  // Trivial functions: a constant or global load and ret, expanded at its calls.
  int p14trivial() {
    std::vector<Item> body(u.funcs.size(), Item{-1, 0});
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      const OpkFunc &F = u.funcs[f];
      int s = F.codestart;
      if (s < stored || F.codeend != s + 2 || F.codeend >= n || !isop(F.codeend, RET)) continue;
      int op = opof(s);
      if (oneof(op, {LOADCHR, LOADDBL, LOADINT, LOADSTR, LOADV}) && c[s + 1].kind == argkind(op)) {
        body[f] = {op, c[s + 1].value};
      }
    }
    int changes = 0;
    for (int k = stored; k < n;) {
      int next = after(k);
      if (isop(k, CALLU)) {
        int f = arg(k);
        if (f >= 0 && f < (int)body.size() && body[f].value >= 0) {
          changes += replace({k}, {{body[f].value, 0}, {body[f].kind, argkind(body[f].value)}});
        }
      }
      k = next;
    }
    return changes;
  }

  // Constant globals: the last store of a constant in the initialisation code, never stored
  // again, replaces the loads behind it.
  int p15constglobals() {
    int first = n;
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++)
      first = std::min(first, std::max(u.funcs[f].codestart, 0));
    int end = first, prev = -1;
    struct Last {
      int store = -1, load = -1;
    };
    int ng = (int)u.globals.size();
    std::vector<Last> last(ng);
    for (int k = 0; k < first; k = after(k)) {
      if (isop(k, CALLU) || isop(k, LOADUREF)) {
        end = k;
        break;
      }
      if (isop(k, STOREV) && arg(k) >= 0 && arg(k) < ng) last[arg(k)] = {k, prev};
      prev = k;
    }
    std::vector<char> later(ng, 0);
    for (int k = end; k < n; k = after(k)) {
      int op = opof(k);
      if ((op == STOREV || op == STOREAV || op == LOADAV || op == LOADVD) && arg(k) >= 0 &&
          arg(k) < ng)
        later[arg(k)] = 1;
    }
    std::vector<char> cand(ng, 0);
    int changes = 0;
    for (int g = u.dynglobals; g < ng; g++) {
      const Last &l = last[g];
      if (later[g] || l.store < 0 || l.load < 0 || !constload(opof(l.load)) || target(l.store))
        continue;
      if (lib && !u.globals[g].isstatic) continue;
      cand[g] = 1;
    }
    for (int k = alive(stored); k < n;) {
      int next = after(k);
      if (isop(k, LOADV)) {
        int g = arg(k);
        if (g >= 0 && g < ng && cand[g] && k > last[g].store) {
          const OpkCodeItem &ld = c[last[g].load], &la = c[argpos(last[g].load)];
          changes += replace({k}, {{ld.value, 0}, {la.value, la.kind}});
        }
      }
      k = next;
    }
    for (int g = u.dynglobals; g < ng; g++) {
      if (cand[g]) changes += replace({last[g].store}, {{POPT, 0}});
    }
    // Globals that no argument names any more.
    std::vector<char> named(ng, 0), gone(ng, 0);
    for (int i = 0; i < n; i++) {
      if (!isdead(i) && c[i].kind == OPK_ARG_GLOBAL && c[i].value >= 0 && c[i].value < ng)
        named[c[i].value] = 1;
    }
    bool any = false;
    for (int g = u.dynglobals; g < ng; g++) {
      if (cand[g] && !named[g]) gone[g] = 1, any = true;
    }
    if (any) dropglobals(gone);
    return changes;
  }

  // Constant locals.
  int p16constlocals() {
    std::vector<int> start, src;
    jumpsources(&start, &src);
    int changes = 0;
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      OpkFunc &F = u.funcs[f];
      if (!ownarea(F.area) && skiplib) continue;
      if (F.codestart < stored || F.codeend >= n) continue;
      int prev = -1;
      for (int s = F.codestart; s <= F.codeend; s = after(s)) {
        int p = prev;
        prev = s;
        if (!isop(s, STORES) || target(s) || p < 0 || !constload(opof(p))) continue;
        int l = arg(s);
        if (l <= 0) continue;
        Item op{c[p].value, 0}, a{arg(p), c[argpos(p)].kind};
        bool blocked = false;
        int pending = 0;
        for (int q = after(s); q <= F.codeend && !blocked;) {
          int qn = after(q);
          for (int j = start[q]; j < start[q + 1]; j++) {
            if (src[j] < s)
              blocked = true;
            else if (src[j] > q)
              pending++;
          }
          if (hasarg(q) && argkind(c[q].value) == OPK_ARG_ADDRESS) {
            int t = arg(q);
            if (t > s && t < q) pending--;
          }
          int qop = opof(q);
          if (oneof(qop, {STORES, STOREAS, LOADSD}) && arg(q) == l) break;
          if (qop == LOADS && arg(q) == l && !blocked && pending == 0) {
            c[q].value = op.value;
            c[argpos(q)].value = a.value;
            c[argpos(q)].kind = a.kind;
            changes++;
          }
          q = qn;
        }
      }
    }
    // Locals without loads are removed.
    recount();
    for (size_t f = u.dynfuncs; f < u.funcs.size(); f++) {
      OpkFunc &F = u.funcs[f];
      if (!ownarea(F.area) && skiplib) continue;
      for (int l = (int)F.locals.size() - 1; l >= 0; l--) {
        if (lrefs[f][l] == 0 && droplocal((int)f, l)) changes++;
      }
    }
    return changes;
  }

  // Conditional jumps.
  int p17cond() {
    return peephole(stored, [&](std::vector<int> &h) {
      int cur = h.back(), op = opof(cur);
      if (target(cur) || h.size() < 2) return false;
      int p = h[h.size() - 2], pop = opof(p);
      if (condjump(op)) {
        int x = arg(cur);
        if (pop == NOT)
          return rewrite(h, 2, {{op == JUMPZ ? JUMPNZ : JUMPZ, 0}, {x, OPK_ARG_ADDRESS}});
        if (constload(pop) && validconst(pop, arg(p))) {
          bool zero = constzero(pop, arg(p));
          if ((op == JUMPZ) == zero) return rewrite(h, 2, {{JUMP, 0}, {x, OPK_ARG_ADDRESS}});
          return rewrite(h, 2, none());
        }
        return false;
      }
      if (op == JUMP && constload(pop) && validconst(pop, arg(p))) {
        int t = arg(cur);
        if (t < 0 || t >= n || c[t].kind != 0 || !condjump(c[t].value)) return false;
        bool zero = constzero(pop, arg(p));
        int dest = (c[t].value == JUMPZ) == zero ? arg(t) : after(t);
        if (dest >= n || dest == t) return false;
        return rewrite(h, 2, {{JUMP, 0}, {dest, OPK_ARG_ADDRESS}});
      }
      if (op == JUMPEQ && h.size() >= 3 && !target(p)) {
        int p1 = h[h.size() - 3], p1op = opof(p1), x = arg(cur);
        if ((pop == LOADV || pop == LOADS) && p1op == pop && arg(p1) == arg(p)) {
          return rewrite(h, 2, {{JUMP, 0}, {x, OPK_ARG_ADDRESS}});
        }
        int eq;
        if (constload(pop) && constrel(p1op, arg(p1), pop, arg(p), CMPEQ, &eq)) {
          if (eq) return rewrite(h, 2, {{JUMP, 0}, {x, OPK_ARG_ADDRESS}});
          return rewrite(h, 2, none());
        }
      }
      return false;
    });
  }

  // Constant comparisons.
  int p18cmp() {
    return peephole(skiplib ? u.libcode : stored, [&](std::vector<int> &h) {
      int cur = h.back(), op = opof(cur);
      if (!cmpop(op) || target(cur) || h.size() < 3) return false;
      int p1 = h[h.size() - 3], p2 = h[h.size() - 2];
      if (target(p2)) return false;
      int o1 = opof(p1), o2 = opof(p2), res;
      if ((o1 == LOADV || o1 == LOADS) && o2 == o1 && arg(p1) == arg(p2)) {
        res = op == CMPEQ || op == CMPGE || op == CMPLE;
        return rewrite(h, 3, {{LOADINT, 0}, {res, OPK_ARG_INT}});
      }
      if (constload(o1) && constrel(o1, arg(p1), o2, arg(p2), op, &res)) {
        return rewrite(h, 3, {{LOADINT, 0}, {res, OPK_ARG_INT}});
      }
      return false;
    });
  }

  // Constant operands.
  int p19operands() {
    return peephole(skiplib ? u.libcode : stored, [&](std::vector<int> &h) {
      int cur = h.back(), op = opof(cur);
      if (target(cur) || h.size() < 2) return false;
      int p = h[h.size() - 2], pop = opof(p), v = pop >= 0 && hasarg(p) ? arg(p) : 0;
      if (pop == LOADINT && (op == INCR || op == DECR || op == NEG)) {
        uint32_t x = (uint32_t)v;
        x = op == INCR ? x + 1 : op == DECR ? x - 1 : 0u - x;
        return rewrite(h, 2, {{LOADINT, 0}, {(int)x, OPK_ARG_INT}});
      }
      if (op == NOT && constload(pop) && validconst(pop, v)) {
        return rewrite(h, 2, {{LOADINT, 0}, {constzero(pop, v) ? 1 : 0, OPK_ARG_INT}});
      }
      if (pop == LOADINT && (v == 1 || v == -1)) {
        if (op == ADD) return rewrite(h, 2, {{v == 1 ? INCR : DECR, 0}});
        if (op == SUB) return rewrite(h, 2, {{v == 1 ? DECR : INCR, 0}});
        if (v == -1 && (op == MUL || op == DIV)) return rewrite(h, 2, {{NEG, 0}});
      }
      // Neutral right operands, dropped when the left one is a variable whose type stays.
      if (h.size() < 3 || target(p) || !constload(pop)) return false;
      int t = plainload(opof(h[h.size() - 3])) ? vartype(h[h.size() - 3]) : -1;
      bool num = t == OPK_T_INT || t == OPK_T_DOUBLE;
      bool drop = false;
      if (pop == LOADINT && v == 0) {
        drop = ((op == ADD || op == SUB) && num) ||
               ((op == OR || op == XOR || op == SHL || op == SHR) && t == OPK_T_INT);
      } else if (pop == LOADINT && v == 1) {
        drop = (op == MUL || op == DIV) && num;
      } else if (pop == LOADSTR && op == ADDSTR) {
        drop = t == OPK_T_STRING && validconst(pop, v) && constzero(pop, v);
      }
      return drop && rewrite(h, 2, none());
    });
  }

  // Identical branches: a conditional jump over a branch equal to the code at its target.
  int p20branches() {
    std::vector<int> start, src;
    jumpsources(&start, &src);
    int changes = 0;
    for (int k = stored; k < n;) {
      int next = after(k);
      if (!condjump(opof(k)) || isdead(k)) {
        k = next;
        continue;
      }
      int ts = k + 2, cp = arg(k);
      if (cp <= ts || cp > n) {
        k = next;
        continue;
      }
      int last = -1, q = ts;
      while (q < cp) {
        last = q;
        q += hasarg(q) ? 2 : 1;
      }
      bool ok = q == cp && last >= 0;
      int len = 0;
      if (ok && isop(last, JUMP)) {
        len = last - ts;
        ok = c[last + 1].value == cp + len;
      } else if (ok && exitop(opof(last))) {
        len = cp - ts;
      } else {
        ok = false;
      }
      ok = ok && cp + len <= n;
      for (int t = ts; ok && t < cp; t++) {
        for (int j = start[t]; j < start[t + 1]; j++) ok = ok && src[j] >= ts && src[j] < cp;
      }
      for (int i = 0; ok && i < len; i++) {
        const OpkCodeItem &a = c[ts + i], &b = c[cp + i];
        if (a.kind != b.kind)
          ok = false;
        else if (a.kind == OPK_ARG_ADDRESS && a.value >= ts && a.value <= ts + len)
          ok = b.value == a.value - ts + cp;
        else
          ok = a.value == b.value;
      }
      if (ok && replace({k}, {{POPT, 0}})) {
        for (int i = ts; i < cp; i++) kill(i);
        changes++;
        next = cp;
      }
      k = next;
    }
    return changes;
  }

  int p21nops() {
    int changes = 0;
    for (int k = stored; k < n;) {
      int next = after(k);
      if (isop(k, NOP) && !(target(k) && next >= n)) {
        kill(k);
        changes++;
      }
      k = next;
    }
    return changes;
  }

  // ---- after the iterations -----------------------------------------------------------------
  // A load whose value is stored back into the same variable becomes a move.
  void moves() {
    std::unordered_map<int, int> gl, lo;  // variable -> position of its last load
    for (int k = stored; k < n; k = after(k)) {
      int op = opof(k);
      if (oneof(op, {CALLS, CALLU, JUMP, JUMPEQ, JUMPNZ, JUMPZ, RET, STOP, HLT, LOADVD, LOADSD}) ||
          fstart[k]) {
        gl.clear();
        lo.clear();
        if (op < 0 || !fstart[k]) continue;
      }
      int a = hasarg(k) ? arg(k) : 0;
      switch (op) {
        case LOADV: gl[a] = k; break;
        case LOADAV: gl.erase(a); break;
        case LOADS: lo[a] = k; break;
        case LOADAS: lo.erase(a); break;
        case STOREV:
        case STOREAV:
        case STORES:
        case STOREAS: {
          auto &m = op == STOREV || op == STOREAV ? gl : lo;
          auto it = m.find(a);
          if (it != m.end() && (op == STOREV || (op == STORES && a > 0))) {
            c[it->second].value = op == STOREV ? LOADVD : LOADSD;
          }
          gl.clear();
          lo.clear();
          break;
        }
      }
    }
  }

  // Equal constants merged, unused ones removed.
  void constants() {
    int nd = (int)u.dbls.size(), nstr = (int)u.strs.size();
    std::vector<int> dmap(nd), smap(nstr), dused(nd, 0), sused(nstr, 0);
    std::unordered_map<std::string, int> texts;
    for (int k = 0; k < nstr; k++) smap[k] = texts.emplace(u.strs[k].text, k).first->second;
    // Doubles merge when their bits are equal (0.0 and -0.0 stay apart).
    std::unordered_map<uint64_t, int> vals;
    for (int k = 0; k < nd; k++) {
      uint64_t bits;
      memcpy(&bits, &u.dbls[k].value, sizeof bits);
      dmap[k] = vals.emplace(bits, k).first->second;
    }
    for (int i = stored; i < n; i++) {
      OpkCodeItem &it = c[i];
      if (it.kind == OPK_ARG_DOUBLE && it.value >= 0 && it.value < nd)
        dused[it.value = dmap[it.value]] = 1;
      if (it.kind == OPK_ARG_STRING && it.value >= 0 && it.value < nstr)
        sused[it.value = smap[it.value]] = 1;
    }
    std::vector<int> dnew(nd), snew(nstr);
    std::vector<OpkConstDbl> dk;
    std::vector<OpkConstStr> sk;
    for (int k = 0; k < nd; k++) {
      dnew[k] = (int)dk.size();
      if (dused[k]) dk.push_back(u.dbls[k]);
    }
    for (int k = 0; k < nstr; k++) {
      snew[k] = (int)sk.size();
      if (sused[k]) sk.push_back(u.strs[k]);
    }
    for (int i = stored; i < n; i++) {
      OpkCodeItem &it = c[i];
      if (it.kind == OPK_ARG_DOUBLE && it.value >= 0 && it.value < nd) it.value = dnew[it.value];
      if (it.kind == OPK_ARG_STRING && it.value >= 0 && it.value < nstr) it.value = snew[it.value];
    }
    u.dbls = std::move(dk);
    u.strs = std::move(sk);
  }

  // Struct definitions that no declaration of the unit uses.
  void structs() {
    int ns = (int)u.structs.size();
    std::vector<char> used(ns, 0);
    auto use = [&](int type, int num) {
      if (type == OPK_T_STRUCT && num >= 0 && num < ns) used[num] = 1;
    };
    for (int k = 0; k < std::min(u.dynstructs, ns); k++) used[k] = 1;
    for (const OpkVar &v : u.globals) use(v.op.type, v.op.ival);
    for (const OpkFunc &f : u.funcs) {
      use(f.rtype, f.rnum);
      for (const OpkFuncParam &p : f.params) use(p.type, p.num);
      for (const OpkVar &v : f.locals) use(v.op.type, v.op.ival);
    }
    for (bool grown = true; grown;) {
      grown = false;
      for (int k = 0; k < ns; k++) {
        if (!used[k]) continue;
        for (const OpkMember &m : u.structs[k].members) {
          if (m.type == OPK_T_STRUCT && m.num >= 0 && m.num < ns && !used[m.num])
            used[m.num] = 1, grown = true;
        }
      }
    }
    std::vector<int> map(ns);
    std::vector<OpkStruct> kept;
    for (int k = 0; k < ns; k++) {
      map[k] = used[k] ? (int)kept.size() : -1;
      if (used[k]) kept.push_back(std::move(u.structs[k]));
    }
    if ((int)kept.size() == ns) {
      u.structs = std::move(kept);
      return;
    }
    auto re = [&](int type, int *num) {
      if (type == OPK_T_STRUCT && *num >= 0 && *num < ns) *num = map[*num];
    };
    for (OpkStruct &st : kept) {
      st.number = map[st.number >= 0 && st.number < ns ? st.number : 0];
      for (OpkMember &m : st.members) re(m.type, &m.num);
    }
    for (OpkVar &v : u.globals) re(v.op.type, &v.op.ival);
    for (OpkFunc &f : u.funcs) {
      re(f.rtype, &f.rnum);
      for (OpkFuncParam &p : f.params) re(p.type, &p.num);
      for (OpkVar &v : f.locals) re(v.op.type, &v.op.ival);
      for (OpkTypedef &t : f.ltypes) re(t.type, &t.num);
    }
    for (OpkTypedef &t : u.typedefs) re(t.type, &t.num);
    u.structs = std::move(kept);
  }

  // Numbers of the dynamically linked libraries: referenced ones always, the others only in a
  // library unit.
  int unrefdll() {
    int na = (int)u.areas.size();
    std::vector<char> ref(na, 0);
    auto areaof = [&](int b, int value) {
      int found = -1;
      for (int k = 0; k < na; k++) {
        if (u.areas[k].kind == OPK_U_DLL && u.areas[k].bases[b] <= value) found = k;
      }
      return found;
    };
    std::vector<char> fref = opk_funcrefs(u);
    for (int i = stored; i < n; i++) {
      const OpkCodeItem &it = c[i];
      if (it.kind == OPK_ARG_GLOBAL && it.value >= 0 && it.value < u.dynglobals) {
        int a = areaof(OPK_B_GLOBAL, it.value);
        if (a >= 0) ref[a] = 1;
      } else if (it.kind == OPK_ARG_USERFUNC && it.value >= 0 && it.value < u.dynfuncs) {
        int a = areaof(OPK_B_FUNC, it.value);
        if (a >= 0) ref[a] = 1;
      }
    }
    for (int f = 0; f < u.dynfuncs && f < (int)fref.size(); f++) {
      int a = areaof(OPK_B_FUNC, f);
      if (fref[f] && a >= 0) ref[a] = 1;
    }
    for (int g = 0; g < u.dynglobals && g < (int)grefs.size(); g++) {
      int a = areaof(OPK_B_GLOBAL, g);
      if (grefs[g] > 0 && a >= 0) ref[a] = 1;
    }
    // A library whose own start-up code calls a function.
    std::vector<int> own = opk_owners(u);
    for (int i = 0; i < u.dyncode && i < n; i++) {
      if (own[i] < 0 && c[i].kind == 0 && (c[i].value == CALLU || c[i].value == CALLS)) {
        int a = c[i].area;
        if (a >= 0 && a < na && u.areas[a].kind == OPK_U_DLL) ref[a] = 1;
      }
    }
    // Libraries that a referenced library links.
    for (bool grown = true; grown;) {
      grown = false;
      for (int k = na - 1; k >= 0; k--) {
        if (!ref[k] || u.areas[k].kind != OPK_U_DLL) continue;
        const OpkUnit *L = nullptr;
        for (const OpkUnit *w : opk_g.units) {
          if (w->kind == OPK_U_DLL && w->name == u.areas[k].name) L = w;
        }
        if (!L) continue;
        for (const OpkArea &dep : L->areas) {
          for (int j = 0; j < k; j++) {
            if (u.areas[j].kind == OPK_U_DLL && u.areas[j].name == dep.name && !ref[j])
              ref[j] = 1, grown = true;
          }
        }
      }
    }
    int num = 0;
    for (int k = 0; k < na; k++) {
      OpkArea &a = u.areas[k];
      if (a.kind != OPK_U_DLL) continue;
      if (!ref[k]) warn(kTxtDllNref, 4, -1, -1, a.name);
      a.libnum = ref[k] || lib ? num++ : -1;
    }
    return 0;
  }
};

// Statically linked libraries all compiled optimised.
bool staticoptimised(const OpkUnit &u) {
  for (const OpkArea &a : u.areas) {
    if (a.kind != OPK_U_LIB) continue;
    for (const OpkUnit *w : opk_g.units) {
      if (w->kind == OPK_U_LIB && w->name == a.name && w->optlevel == 0) return false;
    }
  }
  return true;
}

int internal(const char *where) {
  opk_fatal(opk_msg(OPK_M_ERRINTERN), -1, where);
  return -1;
}

}  // namespace

int opk_removecmdrng(OpkUnit *unit, int first, int last) {
  if (last < first) return 0;
  const char *name = first == last ? "opk_removecmd" : "opk_removecmdrng";
  if (first < unit->dyncode || first < 0 || last >= unit->codecount) return internal(name);
  Opt o(*unit);
  o.recount();
  for (int i = first; i <= last; i++) o.kill(i);
  o.compact();
  return 0;
}

int opk_removecmd(OpkUnit *unit, int index) {
  if (index < unit->dyncode || index < 0) return internal("opk_removecmd");
  return opk_removecmdrng(unit, index, index);
}

int opk_optimize(OpkUnit *unit) {
  Opt o(*unit);
  o.skiplib = staticoptimised(*unit);
  if (!o.wellformed()) return 0;
  using Pass = int (Opt::*)();
  struct Step {
    Pass pass;
    bool firstonly;
  };
  static const Step steps[] = {
      {&Opt::p01bnf, false},         {&Opt::p02funcs, true},     {&Opt::p03params, true},
      {&Opt::p04locals, true},       {&Opt::p05jumpnext, false}, {&Opt::p06thread, false},
      {&Opt::p07unreach, false},     {&Opt::p08discard, false},  {&Opt::p09pops, false},
      {&Opt::p10pushes, true},       {&Opt::p11xchg, false},     {&Opt::p12exloads, true},
      {&Opt::p13globals, false},     {&Opt::p14trivial, true},   {&Opt::p15constglobals, true},
      {&Opt::p16constlocals, false}, {&Opt::p17cond, false},     {&Opt::p18cmp, true},
      {&Opt::p19operands, false},    {&Opt::p20branches, true},  {&Opt::p21nops, true},
  };
  // Every change shrinks the code or replaces an instruction by a simpler one: the rounds end;
  // the bound only guards against a rewrite cycle.
  for (int round = 0; round < 10000; round++) {
    int changes = 0;
    for (const Step &s : steps) {
      if (s.firstonly && round > 0) continue;
      o.recount();
      changes += (o.*s.pass)();
      o.compact();
    }
    if (changes == 0) break;
  }
  o.recount();
  o.moves();
  o.constants();
  o.structs();
  return o.unrefdll();
}
