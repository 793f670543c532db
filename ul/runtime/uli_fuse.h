// The fused forms of the User Language interpreter: the marks that the load-time decoder
// (uli_fuse.cpp, uli_fusehints) leaves in a program's code items and the vocabulary of the forms
// it decodes, which the dispatch loop (uli_exec.cpp) runs. Private to these two files.
#pragma once
#include <malloc.h>

#include <array>
#include <cassert>
#include <cstdint>

#include "../common/ul_tables.h"
#include "uli_int.h"

// The hot helpers and handlers of the dispatch loop are inlined into it. Under a sanitizer the
// compiler decides for itself: forced into the one long loop function, the instrumented code of
// every handler copy made that function take the optimiser several minutes.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define ULI_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ULI_SANITIZED 1
#endif
#ifdef ULI_SANITIZED
#define ULI_HOT inline
#else
#define ULI_HOT [[gnu::always_inline]] inline
#endif

// The int comparison of opcode op on x and y; false in *isrel for an opcode that is none.
ULI_HOT bool oprel(int op, int x, int y, bool *isrel) {
  *isrel = true;
  switch (op) {
    case OPK_OPC_CMPLT: return x < y;
    case OPK_OPC_CMPLE: return x <= y;
    case OPK_OPC_CMPEQ: return x == y;
    case OPK_OPC_CMPNE: return x != y;
    case OPK_OPC_CMPGE: return x >= y;
    case OPK_OPC_CMPGT: return x > y;
    default: *isrel = false; return false;
  }
}

// Fused sequences that start at a load (loads, loadv), marked by uli_fusehints from the code
// alone; the handler checks the values.
enum : uint8_t {
  HL_NONE,
  HL_POSTINCR,    // v + incr + store v + load v + decr + popt (or decr, then incr)
  HL_INCDEC,      // v + incr / decr
  HL_ELEMREAD,    // v + loadint 1 + loada + xchgt + popt
  HL_TOPBIN,      // v + binary opcode (the left operand on the stack)
  HL_TOPXCMP,     // v + xchgt + comparison
  HL_TWOXCHG,     // v + load w + xchgt
  HL_LOADBIN,     // v + load w / loadint k + binary opcode
  HL_MOVEINCR,    // loadsd / loadvd v + incr / decr + store v
  HL_ELEMREADPM,  // v + incr / decr + loadint 1 + loada + xchgt + popt (the operand a[v + 1])
  HL_ELEMSTOREK,  // v + loadint k + loadint 1 + storea + popt (a[v] = k as a statement)
  HL_APPEND,      // v + loadstr / loadchr / load w + addstr + store v (v = v + text)
  HL_ELEMSTOREV,  // v + loadint 1 + storea + popt (a[subscript on the stack] = v)
  HL_FORALL,      // v + getidx t + xchgt + store v + jumpz (the next element of a forall loop)
  HL_LAST = HL_FORALL,
};
// Fused sequences that start at a loadstr.
enum : uint8_t {
  HS_ASSIGN = 1,  // loadstr k + store v (v = "text")
};
// Fused sequences that start at a loadint.
enum : uint8_t {
  HI_ELEMLOAD = 1,  // loadint 1 + loada + xchgt + popt
  HI_ELEMSTORE,     // loadint 1 + storea + popt
  HI_CONSTBIN,      // loadint k + binary opcode
};

// The hints of loads and loadv that the loop has a label for.
// clang-format off
#define ULI_LOADHINTS(X) \
  X(HL_POSTINCR) X(HL_INCDEC) X(HL_ELEMREAD) X(HL_TOPBIN) X(HL_TOPXCMP) X(HL_TWOXCHG) \
  X(HL_LOADBIN) X(HL_ELEMREADPM) X(HL_ELEMSTOREK) X(HL_APPEND) X(HL_ELEMSTOREV) X(HL_FORALL)
// clang-format on
// Dispatch indexes (UliInstr::disp): the opcode for an item without hint, else the label of
// the hinted load. loads and loadv with hint h: D_LOADS + h, D_LOADV + h; loadsd, loadvd with
// HL_MOVEINCR: D_LOADSD, D_LOADVD; loadint with hint h: D_LOADINT + h; loadstr with HS_ASSIGN:
// D_LOADSTR.
// Items that start a statement form (UliStmt) of kind k: D_STMT + (k - 1) * STMTCOPIES + the
// statement's number modulo STMTCOPIES. Each kind has STMTCOPIES labels, so that the statements
// of a loop end in different dispatch jumps, each of which the branch predictor learns apart
// (one jump for every condition would be predicted far worse).
constexpr int STMTCOPIES = 8;
// Statements that name locals only and whose operands have one of the shapes below (those of
// the inner loops of sorting, sieving and counting) start at D_SHAPE + the shape's number
// instead: one label per shape (copies of these labels, like those of the kinds, made the
// interpreter's source take minutes longer to compile under the sanitizers). The shape of an
// operand is the kind of its first term plus 4 times that of its second (0: one term); an
// element store's second operand is its subscript. Entries: number, kind, shape of the first
// operand, shape of the second.
constexpr int osh(int k1, int k2 = 0) { return k1 | k2 << 2; }
// clang-format off
#define ULI_SHAPES(X) \
  X(0, SCMP, osh(ULI_TVAR), osh(ULI_TVAR)) \
  X(1, SCMP, osh(ULI_TVAR), osh(ULI_TCONST)) \
  X(2, SCMP, osh(ULI_TVAR, ULI_TVAR), osh(ULI_TVAR)) \
  X(3, SCMP, osh(ULI_TELEM), osh(ULI_TELEM)) \
  X(4, STEST, osh(ULI_TELEM), 0) \
  X(5, SSTORE, osh(ULI_TELEM), 0) \
  X(6, SSTORE, osh(ULI_TVAR, ULI_TVAR), 0) \
  X(7, SESTORE, osh(ULI_TVAR), osh(ULI_TVAR)) \
  X(8, SESTORE, osh(ULI_TELEM), osh(ULI_TVAR)) \
  X(9, SESTORE, osh(ULI_TCONST), osh(ULI_TVAR)) \
  X(10, SFOR, osh(ULI_TVAR), osh(ULI_TVAR)) \
  X(11, SFOR, osh(ULI_TVAR), osh(ULI_TCONST)) \
  X(12, SFOR, osh(ULI_TVAR), osh(ULI_TVAR, ULI_TVAR))
// clang-format on
struct ShapeDesc {
  int kind, sa, sb;
};
inline constexpr ShapeDesc shapes[] = {
#define ULI_SHAPEDESC(I, K, A, B) {ULI_##K, A, B},
    ULI_SHAPES(ULI_SHAPEDESC)
#undef ULI_SHAPEDESC
};
constexpr int NSHAPES = std::size(shapes);
constexpr int D_LOADS = OPK_NOPCODE, D_LOADV = D_LOADS + HL_LAST + 1,
              D_LOADSD = D_LOADV + HL_LAST + 1, D_LOADVD = D_LOADSD + 1, D_LOADINT = D_LOADVD + 1,
              D_LOADSTR = D_LOADINT + HI_CONSTBIN + 1, D_STMT = D_LOADSTR + 1,
              D_SHAPE = D_STMT + ULI_SFOR * STMTCOPIES, D_CALLF = D_SHAPE + NSHAPES,
              D_RETF = D_CALLF + 1, D_XSTMT = D_RETF + 1, D_QSTMT = D_XSTMT + STMTCOPIES,
              D_END = D_QSTMT + STMTCOPIES;
static_assert(D_END <= 256, "dispatch indexes are bytes");

// Opcode classes of the fused sequences: comparisons, and the binary opcodes that intop
// computes (the comparisons, add, sub, mul, div, divr).
enum : uint8_t { OC_CMP = 1, OC_BIN = 2 };
constexpr std::array<uint8_t, OPK_NOPCODE> opclasses() {
  std::array<uint8_t, OPK_NOPCODE> t{};
  for (int op :
       {OPK_OPC_CMPLT, OPK_OPC_CMPLE, OPK_OPC_CMPEQ, OPK_OPC_CMPNE, OPK_OPC_CMPGE, OPK_OPC_CMPGT})
    t[op] = OC_CMP | OC_BIN;
  for (int op : {OPK_OPC_ADD, OPK_OPC_SUB, OPK_OPC_MUL, OPK_OPC_DIV, OPK_OPC_DIVR}) t[op] = OC_BIN;
  return t;
}
inline constexpr std::array<uint8_t, OPK_NOPCODE> opclass = opclasses();
ULI_HOT bool iscmp(int op) {
  return static_cast<unsigned>(op) < OPK_NOPCODE && (opclass[op] & OC_CMP);
}
ULI_HOT bool isbinop(int op) {
  return static_cast<unsigned>(op) < OPK_NOPCODE && (opclass[op] & OC_BIN);
}

// Expression statements (UliXStmt). Items: the leaves (variables, constants); elements, whose
// subscripts are the values below (ULI_XLELEM, ULI_XGELEM) or the leaf items right after it
// (ULI_XLELEMV, ULI_XGELEMV; int variables or constants); the binary opcodes, whose right
// operand is the value below or, in their leaf forms (+ ULI_XLEAF), the leaf that UliXItem::n
// (its item code) and v give; the unary ones and the exchanges; a call of a string comparison
// (ULI_XSTRCMP: system function v, uli_strcmps[n]) on the two values on top; a value that was on
// the stack before the statement (ULI_XSTK: the v-th cell below its start, an int or a double,
// popped by it); a char constant (ULI_XCHR: its int image v); the end of the items.
enum : uint8_t {
  ULI_XLVAR = 1,
  ULI_XGVAR,
  ULI_XINT,
  ULI_XDBL,
  ULI_XSTR,
  ULI_XLELEM,
  ULI_XGELEM,
  ULI_XLELEMV,
  ULI_XGELEMV,
  ULI_XADD,
  ULI_XSUB,
  ULI_XMUL,
  ULI_XDIV,
  ULI_XREM,
  ULI_XAND,
  ULI_XOR,
  ULI_XXOR,
  ULI_XSHL,
  ULI_XSHR,
  ULI_XLT,
  ULI_XLE,
  ULI_XEQ,
  ULI_XNE,
  ULI_XGE,
  ULI_XGT,
  ULI_XNEG,
  ULI_XINCR,
  ULI_XDECR,
  ULI_XNOT,
  ULI_XBNOT,
  ULI_XTODBL,
  ULI_XTOINT,
  ULI_XSWAP,
  ULI_XMEMBER,
  ULI_XSWAPN,
  ULI_XSTRCMP,
  ULI_XSTK,
  ULI_XCHR,
  ULI_XEND,
  ULI_XLEAF = ULI_XEND + 1 - ULI_XADD,  // binary opcode X with a leaf operand: X + ULI_XLEAF
  ULI_XNOPS = ULI_XGT + ULI_XLEAF + 1,
};
// Ends: a store into a variable, a store into an element, a conditional jump, or the values
// left on the stack for the call of a system function that follows (its arguments).
enum : uint8_t { ULI_XSTORE = 1, ULI_XESTORE, ULI_XTEST, ULI_XPUSH };
// The item of each opcode that is one alone (binary and unary opcodes, xchgt), 0 for the others.
constexpr std::array<uint8_t, OPK_NOPCODE> xops() {
  std::array<uint8_t, OPK_NOPCODE> t{};
  const std::pair<int, uint8_t> map[] = {
      {OPK_OPC_ADD, ULI_XADD},    {OPK_OPC_SUB, ULI_XSUB},  {OPK_OPC_MUL, ULI_XMUL},
      {OPK_OPC_DIV, ULI_XDIV},    {OPK_OPC_DIVR, ULI_XREM}, {OPK_OPC_AND, ULI_XAND},
      {OPK_OPC_OR, ULI_XOR},      {OPK_OPC_XOR, ULI_XXOR},  {OPK_OPC_SHL, ULI_XSHL},
      {OPK_OPC_SHR, ULI_XSHR},    {OPK_OPC_CMPLT, ULI_XLT}, {OPK_OPC_CMPLE, ULI_XLE},
      {OPK_OPC_CMPEQ, ULI_XEQ},   {OPK_OPC_CMPNE, ULI_XNE}, {OPK_OPC_CMPGE, ULI_XGE},
      {OPK_OPC_CMPGT, ULI_XGT},   {OPK_OPC_NEG, ULI_XNEG},  {OPK_OPC_INCR, ULI_XINCR},
      {OPK_OPC_DECR, ULI_XDECR},  {OPK_OPC_NOT, ULI_XNOT},  {OPK_OPC_BNOT, ULI_XBNOT},
      {OPK_OPC_XCHGT, ULI_XSWAP},
  };
  for (auto [op, x] : map) t[op] = x;
  return t;
}
inline constexpr std::array<uint8_t, OPK_NOPCODE> xopof = xops();

// The relations of the comparison opcodes.
enum Rel { LT, LE, EQ, NE, GE, GT };

// Cell helpers of the loop and the expression statements.

// uli_moveinto: moves the images and what src owns into dst (whose own content is freed; dst
// keeps its slab).
ULI_HOT void uli_moveinto(UliCell *dst, UliCell *src) {
  if (dst->ptr) uli_cellclear(dst);
  dst->real = src->real;
  dst->ptr = src->ptr;
  dst->ival = src->ival;
  dst->chr = src->chr;
  dst->type = src->type;
  src->ptr = nullptr;
}

// uli_estorepc: the position of the store opcode of element store statement s (its last opcode
// but the pop of its subscripts).
inline int32_t uli_estorepc(const UliProgram *p, const UliXStmt &s) {
  return s.next - (p->code[s.next - 1].kind == 0 ? 3 : 4);
}
ULI_HOT void uli_putdbl(UliCell *c, double r) {
  if (c->ptr) uli_cellclear(c);
  c->real = r;
  c->type = ULI_DBL;
  c->ival = ul_dbltoint(r);
  c->chr = static_cast<int8_t>(c->ival & 0xFF);
}

// The element at subscript i of the array cell var when it exists already (the common case of
// the element opcodes), else null and the full walk decides. An array has at most 1048576
// elements, so a subscript below its element count is in range.
ULI_HOT UliCell *uli_direct(const UliCell *var, int i) {
  if (var->type != ULI_ARRAY || static_cast<uint32_t>(i) >= static_cast<uint32_t>(var->ival))
    return nullptr;
  UliCell *el = &static_cast<UliCell *>(var->ptr)[i];
  return el->type == ULI_UNSET ? nullptr : el;
}

// Whether an element store can write element i of the array cell var without an allocation:
// an existing or unset element, or a new one past the end within the element block.
ULI_HOT bool uli_storefits(const UliCell *var, int32_t i) {
  if (var->type != ULI_ARRAY || i < 0) return false;
  return i < var->ival || (i <= ULI_MAXSUB && malloc_usable_size(var->ptr) >=
                                                  sizeof(UliCell) * (static_cast<size_t>(i) + 1));
}

// The element i of the array cell var that an element store writes, which storefits allowed.
ULI_HOT UliCell *uli_fittingslot(UliCell *var, int32_t i) {
  assert(uli_storefits(var, i));
  auto *el = static_cast<UliCell *>(var->ptr);
  if (i >= var->ival) {  // within the block: the new elements are set unset, nothing moves
    uli_unsetcells(el + var->ival, el + i + 1);
    var->ival = i + 1;
  }
  return &el[i];
}

// The element i of the array cell var that an element store writes (see storefits); null when
// it does not fit.
ULI_HOT UliCell *uli_storeslot(UliCell *var, int32_t i) {
  return uli_storefits(var, i) ? uli_fittingslot(var, i) : nullptr;
}

// uli_storepath: the element that an element store of the n subscripts subs into the variable
// cell var writes where the direct way (uli_direct, uli_storefits) fails: the arrays on the way
// grown and the missing levels made as the store opcodes make them. Null when the opcodes must
// decide (a level that is neither an array nor void, a subscript out of range: nothing changed),
// and with *failed when memory ran out (error -1 set, the levels before made as the opcodes
// leave them).
inline UliCell *uli_storepath(UliCell *var, const int32_t *subs, int n, bool *failed) {
  *failed = false;
  // The checks first, on the levels that exist, so that nothing changes before a refusal.
  const UliCell *t = var;
  for (int k = 0; k < n; k++) {
    if (subs[k] < 0 || subs[k] > ULI_MAXSUB) return nullptr;
    if (!t) continue;  // a level made here: void
    if (t->type != ULI_ARRAY && t->type != ULI_VOID) return nullptr;
    t = t->type == ULI_ARRAY ? uli_direct(t, subs[k]) : nullptr;
  }
  UliCell *c = var;
  for (int k = 0; k < n; k++) {
    if ((c->type == ULI_VOID || subs[k] >= c->ival) && uli_arraygrow(c, subs[k]) < 0) {
      *failed = true;
      return nullptr;
    }
    c = &static_cast<UliCell *>(c->ptr)[subs[k]];
    if (k + 1 < n && c->type == ULI_UNSET) {
      c->real = 0;
      c->ival = 0;
      c->chr = 0;
      c->type = ULI_VOID;
    }
  }
  return c;
}

// The counter after an expression statement and the opcodes it ran after the first; pc -1 when
// the opcodes must run one by one.
// err 1: the program stops with the error set at pc (an element store that could not grow its
// array), steps the opcodes it ran after the first up to that one.
struct XRes {
  int32_t pc;
  uint32_t steps;
  uint8_t err = 0;
};

// A value of an expression statement: an int, a double or a string (a text of a cell, shared
// when stored; or a string constant, copied when stored).
// XT_CHR: a char, its int image in i (it computes as an int; a char stays one where it is
// stored).
enum : uint8_t { XT_INT = 1, XT_DBL = 2, XT_STR = 4, XT_CSTR = 8, XT_CHR = 16 };
constexpr uint8_t XT_TEXT = XT_STR | XT_CSTR, XT_INTS = XT_INT | XT_CHR;
struct XVal {
  union {
    int32_t i;      // XT_INT, XT_CHR
    double d;       // XT_DBL
    const char *s;  // XT_STR, XT_CSTR (null: empty)
  };
  uint8_t t;
};

// The text a string constant v takes when stored over the cell c (null when c is no cell yet):
// c's own block when c holds its text alone and the block fits (and is not much larger), else a
// new one (the bytes are copied by uli_xput). Null for no text, and with *fail when memory runs out
// (no error set: the opcodes then report it where they run out).
char *uli_xtextfor(const UliCell *c, const XVal &v, bool *fail);
// Writes the value v over the cell c as the opcodes' store would leave it: a string shares its
// text; a string constant is copied into text, which uli_xtextfor gave for c.
void uli_xput(UliCell *c, const XVal &v, char *text);

// uli_runx: runs expression statement s at stack depth sp with the frame base fb and the step
// budget (opcodes that may still run). A function of its own (not inline): the loop's registers
// are passed by value, so they stay in machine registers. Direct threaded over the items (each
// item's code jumps to the next one's).
XRes uli_runx(const UliProgram *p, const UliXStmt &s, UliCell *cells, int sp, int fb,
              uint64_t budget);
// uli_runxrec: as uli_runx, and rec[i] (one entry per item of s) receives the type (XT_*) of the
// value that item i read from a variable, an element, a member or a leaf operand; 0 for the
// other items and for a member read through a cell.
XRes uli_runxrec(const UliProgram *p, const UliXStmt &s, UliCell *cells, int sp, int fb,
                 uint64_t budget, uint8_t *rec);

// The operations of the typed instructions (UliQIns::op), of their translation and their run.
// clang-format off
#define ULI_QOPS(X) \
  X(LVI) X(LVD) X(LVS) X(LVC) X(LVX) X(LKI) X(LKD) X(LKS) X(LSI) X(LSD) \
  X(LE1I) X(LE1D) X(LE1S) X(LE1C) X(LE2I) X(LE2D) X(LE2S) X(LE2C) X(LENI) X(LEND) X(LENS) \
  X(LENC) X(LE1VI) X(LE1VD) X(LE1VS) X(LE1VC) X(LM) \
  X(ADDII) X(SUBII) X(MULII) X(DIVII) X(REMII) X(ANDII) X(ORII) X(XORII) X(SHLII) X(SHRII) \
  X(ADDKI) X(SUBKI) X(MULKI) X(DIVKI) X(REMKI) X(ANDKI) X(ORKI) X(XORKI) X(SHLKI) X(SHRKI) \
  X(ADDIV) X(SUBIV) X(MULIV) X(DIVIV) X(REMIV) X(ANDIV) X(ORIV) X(XORIV) X(SHLIV) X(SHRIV) \
  X(ADDDD) X(SUBDD) X(MULDD) X(DIVDD) X(ADDKD) X(SUBKD) X(MULKD) X(DIVKD) \
  X(ADDDV) X(SUBDV) X(MULDV) X(DIVDV) \
  X(CMPII) X(CMPKI) X(CMPDD) X(CMPKD) X(CMPSS) X(CMPIV) X(CMPDV) X(CMPSV) \
  X(NEGI) X(NEGD) X(INCI) X(DECI) X(INCD) X(DECD) X(NOTI) X(NOTD) X(NOTS) X(BNOTI) X(ITOD) \
  X(DTOI) X(STRCMP) \
  X(STVI) X(STVD) X(STVS) X(STVCH) X(STVC) X(STEI) X(STED) X(STES) \
  X(INCVI) X(INCVD) \
  X(TESTI) X(TESTD) X(TESTS) X(BRII) X(BRKI) X(BRDD) X(BRKD) X(BRSS) X(BRIV) X(BRDV) X(BRSV) \
  X(BRVKI) X(BRVKD) X(BRVVI) X(BRVVD) X(BRK) \
  X(PUI) X(PUD) X(PUS) X(PUCH) X(PUVI) X(PUVD) X(PUVS) X(PUEND)
// clang-format on

enum : uint8_t {
#define ULI_QENUM(N) Q_##N,
  ULI_QOPS(ULI_QENUM)
#undef ULI_QENUM
      Q_COUNT
};

// Typed forms of the expression statements (uli_qstmt.cpp). uli_qfirst: makes the typed form of
// s from the types that its first run met (rec, as uli_runxrec leaves it): s->qfirst, s->qstate.
// uli_qmiss: counts a run that the typed form refused; after a few it is dropped (and made again
// from the types of a later run). uli_qrun: runs the typed form of s (s->qfirst >= 0) at stack
// depth sp, frame base fb, with the step budget after the dispatch of its first opcode (limited:
// the budget counts), and goes on with every statement after it that has a typed form (and the
// opcodes between them that it runs itself, calls of system functions among them); pc -1 when s
// itself did not run (nothing changed), else the counter, the depth and the budget where the run
// stopped.
// err 1: the program stops with the error set at pc (see XRes).
struct QRes {
  int32_t pc;
  int32_t sp;
  uint64_t budget;
  uint8_t err = 0;
};
void uli_qfirst(UliProgram *p, UliXStmt *s, const uint8_t *rec);
void uli_qmiss(UliXStmt *s);
QRes uli_qrun(UliProgram *p, UliXStmt *s, UliCell *cells, int sp, int fb, uint64_t budget,
              bool limited);
// uli_qrunlimited: uli_qrun with the step budget counted (uli_qrunlim.cpp).
QRes uli_qrunlimited(UliProgram *p, UliXStmt *s, UliCell *cells, int sp, int fb, uint64_t budget);
// The step budget for fuzzing and tests: -1 unlimited, else the number of opcodes that may still
// run before the program stops with an internal error (uli_exec.cpp).
extern long uli_stepbudget;
// uli_opcalls: the calls opcode at p->pc (with the opcodes after it that it takes along), as the
// dispatch loop runs it; 0, or -1 to stop the program (uli_exec.cpp).
int uli_opcalls(UliProgram *p);
