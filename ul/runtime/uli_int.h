// Private declarations shared by the interpreter's source files.
#pragma once

// Private to vux_ulruntime: built only in its folder (VUX_OWN_vux_ulruntime, cmake/vux.cmake).
#ifndef VUX_OWN_vux_ulruntime
#error "uli_int.h is private to vux_ulruntime: include its public header"
#endif
#include <cstdio>
#include <string>
#include <vector>

#include "uli.h"
#include "uli_host.h"
#include "uli_test.h"

// One code item: kind 0 = opcode (value 0..59), kinds 1..11 = the argument of the opcode before.
struct UliInstr {
  int32_t value;
  uint8_t kind;
  // For a load opcode: which fused sequence the opcodes after it form (uli_fusehints; 0 none).
  // The interpreter still checks the values; the hint only saves it the look at the code.
  uint8_t hint = 0;
  // Dispatch index of an opcode item (uli_fusehints): the opcode, or for a load with a hint the
  // interpreter's label for that load and sequence, or the label of the statement form that
  // starts at the item (UliStmt).
  uint8_t disp = 0;
};

// Statement forms decoded at load time (uli_fusehints): a condition with its jump, an
// assignment or an element assignment whose operands are ints read without side effects. The
// interpreter runs one when every value it reads is an int and nothing can fail on the way;
// else the opcodes run as they stand. The argument item of a statement's first opcode holds
// the statement's number in UliProgram::stmts (hint: low byte, disp: high byte).
struct UliTerm {
  uint8_t kind = 0;    // ULI_TVAR: variable v + delta; ULI_TCONST: v; ULI_TELEM: a[v + delta]
  uint8_t local = 0;   // v is a local (frame base + v), else a global
  uint8_t alocal = 0;  // a is a local
  int8_t delta = 0;    // -1, 0, 1
  int32_t v = 0;
  int32_t a = 0;
};
enum { ULI_TVAR = 1, ULI_TCONST, ULI_TELEM };
// An operand: one term, or two with the opcode add, sub or mul between them (op; -1 none).
struct UliOperand {
  UliTerm t1, t2;
  int op = -1;
};
enum { ULI_STEST = 1, ULI_SCMP, ULI_SSTORE, ULI_SESTORE, ULI_SFOR };
struct UliStmt {
  // ULI_STEST: a + jumpz / jumpnz; ULI_SCMP: a + b (+ xchgt) + comparison + jumpz / jumpnz;
  // ULI_SSTORE: a + stores / storev dst; ULI_SESTORE: sub + a + loadint 1 + storeas / storeav
  // dst + popt (sub in b.t1); ULI_SFOR: the step of a for loop, dst++ or dst-- (fordelta), or
  // dst = dst + step or dst - step (stepsub), and the jump to its condition, which is an
  // ULI_SCMP of dst (a) and a limit of variables and constants (b).
  uint8_t kind = 0;
  int8_t fordelta = 0;
  uint8_t fallback = 0;  // dispatch index of the first opcode run alone
  uint8_t jnz = 0;       // the jump is a jumpnz
  uint8_t dlocal = 0;    // dst is a local
  uint8_t takes = 0;     // ULI_SCMP: bit 0, 1, 2: the jump is taken when a < b, a == b, a > b
  uint8_t locals = 0;    // some variable is a local
  // The smallest local variable number or 0, whichever is less (a frame base plus lowloc at
  // or above 0 means that the frame exists and that no local lies below the stack bottom), and
  // the largest local variable number.
  int32_t lowloc = 0, maxloc = 0;
  int32_t maxglob = -1;  // largest global variable number, -1 none
  int32_t dst = 0;       // variable or array variable
  int32_t target = 0;    // jump target
  int32_t next = 0;      // code position after the statement
  // Where target and next lead: the jumps there, and a constant that a jumpz / jumpnz tests
  // (the value of && and ||), are followed at once (tjump and njump opcodes more) when the step
  // budget allows it.
  int32_t tfinal = 0, nfinal = 0;
  uint8_t tjump = 0, njump = 0;
  uint32_t steps = 0;  // opcodes of the statement after the first (step budget)
  int32_t spmax = 0;   // largest stack depth at which the pushes of its opcodes fit
  UliOperand a, b;
  UliTerm step;  // ULI_SFOR by a variable or constant (ULI_TVAR, ULI_TCONST); kind 0: fordelta
  uint8_t stepsub = 0;  // the step is subtracted
};

// Calls and returns decoded at load time (uli_fusehints), run as one step under the same
// conditions as the statement forms (ints only, variables below the stack top, the pushes fit,
// the step budget covers the opcodes; else the first opcode runs alone). A call: loads / loadv
// / loadint of 1 to ULI_FMAXITEMS arguments (+ xchgt after two) + callu. A return: an
// expression of up to ULI_FMAXITEMS items, a term followed by pairs of a term and add, sub,
// mul, div or divr (postfix, left to right: (a * 31 + b) % k), + ret. The argument item of the
// first opcode holds the form's number in UliProgram::cforms (hint: low byte, disp: high byte).
constexpr int ULI_FMAXITEMS = 8;
struct UliCallForm {
  uint8_t ret = 0;                 // 1: an expression + ret; 0: arguments + callu
  uint8_t swap = 0;                // a call: xchgt after its two arguments
  uint8_t n = 0;                   // items
  uint8_t fallback = 0;            // dispatch index of the first opcode run alone
  uint8_t locals = 0;              // some variable is a local
  uint8_t pushed = 0;              // the arguments of a call: the cells it leaves on the stack
  int32_t lowloc = 0, maxloc = 0;  // as in UliStmt
  int32_t maxglob = -1;            // largest global variable number, -1 none
  int32_t func = 0;                // a call: the function's start (code position)
  int32_t next = 0;                // a call: its return position (after the callu)
  uint32_t steps = 0;              // opcodes after the first (step budget)
  int32_t spmax = 0;               // largest stack depth at which the pushes fit
  // Terms (ULI_TVAR, delta 0, or ULI_TCONST); kind 0: the binary opcode v on the two values
  // before it.
  UliTerm items[ULI_FMAXITEMS];
};

// Expression statements decoded at load time (uli_fusehints) where no statement form above
// applies: an expression in postfix items (variables, constants, elements of any number of
// subscripts, members of index types, arithmetic, comparisons, bit operations, casts between
// int and double, calls of the string comparisons strcmp, namestrcmp and numstrcmp) that ends
// in a store into a variable or an element, or in a jumpz / jumpnz. Its values are ints,
// doubles or strings (a string only compared, tested or stored). The interpreter runs it as
// one step when every value read has one of those types, every element exists, no divisor is
// zero, every variable lies below the stack top, the pushes of its opcodes fit and the step
// budget covers them; nothing is written before the end, so otherwise the opcodes run one by
// one from the start (UliXStmt::fallback). The argument item of the first opcode holds the
// statement's number in UliProgram::xstmts (UliProgram::xpos at the first opcode's position: a
// statement may start at an opcode without an argument item).
struct UliXItem {
  uint8_t op = 0;  // ULI_X* (uli_exec.cpp)
  uint8_t n = 0;   // an element: its subscripts; a binary opcode's leaf operand: its item code
  int32_t v = 0;   // variable or array variable, int constant, real or string constant number
};
constexpr int ULI_XMAXITEMS = 96, ULI_XMAXDEPTH = 16, ULI_XMAXMEMBERS = 8, ULI_XGIVEUP = 16;
struct UliXStmt {
  uint8_t end = 0;                 // ULI_XSTORE ... ULI_XPUSH (uli_fuse.h)
  uint8_t fallback = 0;            // dispatch index of the first opcode run alone
  uint8_t jnz = 0;                 // a test: the jump is a jumpnz
  uint8_t dlocal = 0;              // the stored variable or array is a local
  uint8_t n = 0;                   // an element store: its subscripts
  uint8_t locals = 0;              // some variable is a local
  uint8_t pushed = 0;              // the cells its items leave on the stack (arguments)
  uint8_t nstk = 0;                // the cells it pops that were on the stack before it
  uint8_t tjump = 0, njump = 0;    // as in UliStmt
  int32_t lowloc = 0, maxloc = 0;  // as in UliStmt
  int32_t maxglob = -1;
  int32_t dst = 0, target = 0, next = 0, tfinal = 0, nfinal = 0;
  uint32_t steps = 0;
  int32_t spmax = 0;
  uint32_t first = 0;  // its first item in UliProgram::xitems (the last: ULI_XEND)
  // Its typed form (uli_qstmt.cpp): the first instruction in UliProgram::qins, -1 none; qstate
  // 0: not tried yet (the next run records the types it meets), 1: made, 2: not to be made;
  // misses: runs the typed form refused since it was made; made: how often it was made.
  int32_t qfirst = -1;
  uint8_t qstate = 0, misses = 0, made = 0;
  // Runs in a row that its items refused (the opcodes ran); at ULI_XGIVEUP its first opcode
  // dispatches to its fallback from then on.
  uint8_t fails = 0;
  // The statements where its typed form goes on: after it (0) and at its jump's target (1),
  // each once looked up (null before); the run whose stack depth and frame base it was last
  // found to fit (uli_qrun).
  UliXStmt *succ[2] = {nullptr, nullptr};
  // Where it can start, as the least stack depth, frame base and depth above the frame base
  // (INT32_MIN: no bound): every variable lies below the values it takes from the stack, every
  // local in a frame that exists (uli_qrun; the items check the same from the fields above).
  int32_t gneed = 0, lneed = INT32_MIN, dneed = INT32_MIN;
  uint64_t epoch = 0;  // the count of uli_qrun whose depth and base it was found to fit last
};

// One instruction of the typed form of an expression statement (uli_qstmt.cpp): its operation,
// the register it writes and the registers or fields it reads, an int (an immediate, a variable
// number or a relation's mask) and a double, a text or up to eight register numbers.
struct UliQIns {
  uint8_t op = 0, d = 0, a = 0, b = 0;
  int32_t x = 0;
  union {
    double k;
    const char *s;
    uint8_t r[8];
    int64_t y = 0;
  };
};

struct UliFuncDesc {
  int nparams;
  int nlocals;  // second count, stored
  int start;    // merged code position of the first item
  int end;      // merged code position of the last item, stored
  uint8_t rtype;
};

struct UliModule {
  uint32_t checksum;
  int globals, functions, strings, reals, code;  // offsets into the merged tables
  char name[41];
};

// Grammar tables (loaded with the program; see uli_fsyn.cpp).
struct UliSynEntry {
  int symbol, action, func;
};
struct UliSynFunc {
  int func;  // merged user function number
  int arg;
};
struct UliGrammar {
  std::vector<std::vector<UliSynEntry>> states;
  std::vector<std::pair<int, int>> rules;  // states to pop, left-hand symbol
  std::vector<UliSynFunc> funcs;
  std::vector<std::string> keywords, operators;
  std::string singles;
  std::vector<std::pair<std::string, std::string>> comments;
};

// Internal cell type of a stack variable slot that a moving load (loadsd, loadvd) emptied. It
// never leaves the stack slot: a copy of it is the template cell (int 0), the element opcodes
// take it as void, uli_param and uli_stackcell give null for it.
enum { ULI_EMPTY = 8 };
// Internal cell type of an array element that was never set (the slots an array grows by
// beyond the element written). It never leaves the element array: uli_elem gives null for it,
// the element opcodes see a missing element.
enum { ULI_UNSET = 9 };
constexpr int ULI_MAXSUB = 1048575;  // largest subscript

// uli_arraygrow: makes c an array of at least i + 1 elements (a void cell becomes an empty
// array); new elements are unset. The element block is allocated with room to spare (half again
// as many), so that an array filled element by element is not reallocated at every element.
// Pointers into the elements are invalid afterwards. 0, or -1 with error -1.
int uli_arraygrow(UliCell *c, int i);

// Operand stack: the cells themselves, positions 0 .. depth - 1 (globals at the bottom). The cell
// array is reserved at its full size (ULI_STACKMAX cells of address space, pages committed as
// they are touched) by the first push and never moves, so a cell pointer taken from the stack
// (uli_param) stays valid while the cell is on the stack, also across the pushes of a callback.
// Stack cells have slab -1 and own their text or element array like any other cell.
struct UliStack {
  UliCell *cells = nullptr;
  int depth = 0;
  UliStack() = default;
  UliStack(const UliStack &) = delete;
  UliStack &operator=(const UliStack &) = delete;
  ~UliStack();  // frees the cells left on the stack and the array
};
constexpr int ULI_STACKMAX = 0xFFFE0;  // cells
constexpr int ULI_FRAMEMAX = 0xFFFF0;  // call frames

struct UliProgram {
  UliGrammar *grammar = nullptr;
  std::vector<UliInstr> code;
  std::vector<UliStmt> stmts;       // statement forms (uli_fusehints)
  std::vector<UliCallForm> cforms;  // call and return forms (uli_fusehints)
  std::vector<UliXStmt> xstmts;     // expression statements (uli_fusehints)
  std::vector<UliXItem> xitems;     // their items
  std::vector<UliQIns> qins;        // their typed forms
  std::vector<int32_t> xpos;        // the expression statement at each code position, -1 none
  std::vector<double> reals;
  std::vector<std::string> strings;
  std::vector<UliFuncDesc> functions;
  UliStack stack;
  std::vector<int> frames;  // saved stack depth of each call frame (its return-position cell)
  std::vector<UliModule> modules;
  std::vector<int> libmap;
  int libcount = 0;
  int version = 0;
  int hdr1 = 0, hdr2 = 0;
  int access = 0xFFFF;
  int globalcount = 0;
  int pc = 0;
  int callnest = 0;  // depth of uli_callfunc nesting
  bool loaded = false;
  bool single = false;  // every opcode runs alone (uli_singleops when it was loaded)
  std::string name;
};

// Marks the load opcodes of the checked code with the fused sequence they start (uli_exec.cpp).
void uli_fusehints(UliProgram *p);
// uli_singleops (uli_test.h), read by uli_fusehints, turns off the fused sequences, statement
// forms and call forms of the programs loaded while it is set.

// Error helper: records a corrupt program element (error 4); one place for a breakpoint.
int uli_corrupt();

// Cell helpers for the interpreter loop.
int uli_stackreserve(UliProgram *p);                   // 0, or -1 with error -1
int uli_cellassign(UliCell *dst, const UliCell *src);  // deep copy into dst (keeps dst->slab)

// Inline forms for the runtime's own system functions: the argument n (uli_param), the text of
// a cell (uli_cellstr) and an int written over a cell (uli_setint).
inline UliCell *uli_arg(UliProgram *p, int n) {
  const int d = p->stack.depth;
  if (n < 1 || n > d) return nullptr;
  UliCell *c = &p->stack.cells[d - n];
  return c->type == ULI_EMPTY ? nullptr : c;
}
inline const char *uli_text(const UliCell *c) {
  return c && (c->type == ULI_STR || c->type == ULI_CHAR) && c->ptr
             ? static_cast<const char *>(c->ptr)
             : "";
}
// uli_blankcell: c becomes a cell of the type with every image 0, outside the slabs (nothing it
// held is freed: it is new).
inline void uli_blankcell(UliCell *c, uint8_t type) {
  c->real = 0;
  c->ptr = nullptr;
  c->ival = 0;
  c->chr = 0;
  c->type = type;
  c->slab = -1;
}
// uli_unsetcells: the new array elements [from, to) become unset elements.
inline void uli_unsetcells(UliCell *from, UliCell *to) {
  for (UliCell *e = from; e < to; e++) uli_blankcell(e, ULI_UNSET);
}

inline void uli_putint(UliCell *c, int v) {
  if (c->ptr) [[unlikely]]
    uli_cellclear(c);
  c->real = v;
  c->ival = v;
  c->chr = static_cast<int8_t>(v);
  c->type = ULI_INT;
}

// Texts of string and char cells: a heap block of a reference count followed by the bytes and
// their NUL; the cell's pointer points at the bytes, so readers take it as a C string. Cells
// that hold the same value may share one text (uli_textshare: a copy of a string value costs
// neither an allocation nor a copy of its bytes); a text is written in place only by a cell that
// holds it alone (uli_textown copies a shared one first). The one-character texts of char cells
// are shared constants that are never freed.
char *uli_textalloc(size_t n);  // room for n bytes and a NUL, held once; null: error -1
char *uli_textdup(const char *s, size_t n);  // a text of the n bytes at s; null with error -1
char *uli_strdup(const char *s);             // a text copy of s (null: empty); null with error -1
void *uli_textshare(void *t);                // one holder more; t
void uli_textfree(void *t);                  // one holder less (the last frees it); null ignored
// uli_textalone: held by one cell only (never a char constant); a writer in place asks this (or
// calls uli_textown or uli_textgrow) before every write, which forgets the text's known length,
// and tells it afterwards with uli_textsetlen.
bool uli_textalone(const void *t);
// uli_textlen: the length of the text of the string or char cell c (0 for none): the kept one, or
// measured once (and kept) after a writer did not tell it.
size_t uli_textlen(const UliCell *c);
// uli_textsetlen: the text t (held alone, just written) is n bytes long: t[n] is its NUL and no
// NUL comes before it.
void uli_textsetlen(char *t, size_t n);
size_t uli_textroom(const void *t);  // bytes a text held alone can take before its NUL
// uli_textgrow: a text held alone (or null) with room for n bytes and the NUL, its bytes kept;
// null on failure (t unchanged, no error set).
char *uli_textgrow(char *t, size_t n);
// uli_textown: the text of the string or char cell c, held by c alone (a shared one is copied
// first); null (no text) for a cell without one, and with error -1 when the copy fails.
char *uli_textown(UliCell *c);
const char *uli_chartext(int ch);  // the shared text of the char ch (ch & 0xFF, not 0)
// Makes the cell a string that holds text (a text block, moved; an empty one is freed).
void uli_setstrown(UliCell *c, char *text);
// uli_cellshare: as uli_cellassign, but a string or char value (also inside an array) shares
// its text instead of copying it. 0 or -1 (error -1: an element block could not be copied).
int uli_cellshare(UliCell *dst, const UliCell *src);

// Files (uli_ffile.cpp).
struct UliFile {
  UliProgram *owner;
  FILE *fp;
  char name[201];
  int mode;         // 1 read, 2 write/append/update
  int created = 0;  // the open made the file (there was none of the name)
  int failed = 0;   // a write to it failed: a file the open made goes again with its close
};
// uli_fileclose: closes the stream of f and frees the handle; a file that its open made and
// whose writes or close failed is removed (a failed output leaves no file). 0, or -1 when the
// close failed.
int uli_fileclose(UliFile &f);
enum { ULI_NFILES = 10 };
extern UliFile uli_files[ULI_NFILES];
extern int uli_fileerrmode;
int uli_filecheck(int handle, UliProgram *p, int mode);
int uli_fileerror(int code, const char *name);
// Compressed output (uli_flzw.cpp): writes text through the compressor when it is on. 0 or -1.
bool uli_compon();
int uli_compwrite(FILE *fp, const char *text, size_t n);
void uli_compreset();

// The handler table of the system functions (uli_systab.cpp; null before uli_init): the
// interpreter's calls read it directly; everything else goes through uli_gethandler.
extern UliHandler uli_systable[];

// Register a group of functions (uli_systab.cpp lists every group).
extern const UliFuncGroup uli_grp_str, uli_grp_math, uli_grp_file, uli_grp_proc, uli_grp_fmt,
    uli_grp_conv, uli_grp_syn, uli_grp_sql, uli_grp_ddb, uli_grp_lzw, uli_grp_sort, uli_grp_con;
// The string comparisons among the system functions (strcmp, namestrcmp, numstrcmp): name,
// handler and the comparison it makes of the two texts (argument 1 against argument 2; the
// handler's result is the sign of it). Expression statements compare in place while the
// function's entry of the handler table is this handler.
struct UliStrCmp {
  const char *name;
  UliHandler fn;
  int (*cmp)(const char *, const char *);
};
constexpr int ULI_NSTRCMP = 3;
extern const UliStrCmp uli_strcmps[ULI_NSTRCMP];
// uli_conreset: frees the connection list of the connection-list functions (uli_fcon.cpp).
void uli_conreset();

// uli_callnames: counts the names and, with a user function f (>= 0), calls it with each name:
// its answer 1 goes on, 0 ends the walk (the name counted), another answer gives 1. -1 when a
// call failed (the program stops).
int uli_callnames(UliProgram *p, int f, const std::vector<std::string> &names, int *count);

// Shared helpers.
void uli_lower(std::string &s);
int uli_parse_libpath(std::string &out);
void uli_filesreset();
void uli_synreset();
