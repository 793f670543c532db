// The fused forms of the User Language interpreter: the marks that the load-time decoder
// (uli_fuse.cpp, uli_fusehints) leaves in a program's code items and the vocabulary of the forms
// it decodes, which the dispatch loop (uli_exec.cpp) runs. Private to these two files.
#pragma once
#include <array>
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
              D_RETF = D_CALLF + 1, D_XSTMT = D_RETF + 1, D_END = D_XSTMT + STMTCOPIES;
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
// (ULI_XSTRCMP: system function v, uli_strcmps[n]) on the two values on top; the end of the
// items.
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
  ULI_XEND,
  ULI_XLEAF = ULI_XEND + 1 - ULI_XADD,  // binary opcode X with a leaf operand: X + ULI_XLEAF
  ULI_XNOPS = ULI_XGT + ULI_XLEAF + 1,
};
// Ends: a store into a variable, a store into an element, a conditional jump, or the values
// left on the stack for the call that follows (its arguments).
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
