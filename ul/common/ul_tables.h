// Tables shared by the User Language compiler and every interpreter: the 714 system functions,
// the 78 index types with their members, the 60 opcodes of the stack machine, and the alias
// tables of old names. A number is the position in its table; compiled programs store these
// numbers, so positions never change and every module links this one copy.
//
// Value types (results, parameters, members): 0 void (results) or any type (parameters), 1 int,
// 2 double, 3 char, 4 string, 5 index.
//
// Caller and interpreter masks: 0x0001..0x0080 and 0x0100..0x2000 are module bits (0x0004 ixm,
// 0x0008 cam, 0x0010 routix, 0x0040 lyt, 0x0080 dgr, 0x1000 artscope, 0x2000 Kinevo); 0xFFFF
// every module.
#pragma once

#include <cstdint>

// Value range of constant arguments. Which bounds apply is given by OpkParam.flags: 1 value >= low,
// 2 value > low, 4 value <= high, 8 value < high (int bounds for int parameters, double bounds for
// double parameters). chars: allowed characters of a char parameter (empty: the int bounds).
struct OpkRange {
  int ilow, ihigh;
  double dlow, dhigh;
  const char *chars;
  const char *slow, *shigh;
};

// One parameter of a system function.
//   type:  0 any, 1 int, 2 double, 3 char, 4 string, 5 index
//   mode:  0 by value, 1 by reference (the function may change the argument; the caller writes
//          it back into a variable argument), -1 a user function (callback; type is the
//          function's required result type)
//   flags: range flags (see OpkRange) for types 1..4; the index type number for type 5
//   range: bounds, or null
struct OpkParam {
  int type;
  int mode;
  int flags;
  const OpkRange *range;
};

// One system function. A reserved number has the empty name, caller mask 0 and no parameters.
struct OpkSysFunc {
  int callermask;  // modules whose interpreters offer the function
  int rtype;       // result type (0 void)
  int nparams;     // entries of params
  int varargs;     // 1: further arguments of any type may follow
  int ridxtype;    // index type of an index result, else -1
  const char *name;
  const OpkParam *params;
};

// One member of an index type. A member with the empty name is a child list (type 5, idxtype the
// type of its elements), reached only by a forall loop with an of-part.
struct OpkIdxMember {
  int type;     // 1..5
  int idxtype;  // index type of an index member, else -1
  const char *name;
};

// One index type; its members are sorted by name (byte order) and numbered by that position.
struct OpkIdxType {
  int mask;  // interpreter mask
  int nmembers;
  const char *name;
  const OpkIdxMember *members;
};

// Argument kinds of code items (OpkCodeItem.kind; OpkOpcode.argkind).
enum OpkArgKind {
  OPK_ARG_NONE = 0,       // opcode item
  OPK_ARG_INT = 1,        // int literal
  OPK_ARG_CHAR = 2,       // character code
  OPK_ARG_DOUBLE = 3,     // number of a double constant of the program
  OPK_ARG_STRING = 4,     // number of a string constant of the program
  OPK_ARG_GLOBAL = 5,     // number of a global variable
  OPK_ARG_LOCAL = 6,      // local n is n+1, parameter n is -(n+1); 0 is never valid
  OPK_ARG_INDEXTYPE = 7,  // index type number
  OPK_ARG_MEMBER = 8,     // index member number
  OPK_ARG_SYSFUNC = 9,    // system function number 0..713
  OPK_ARG_USERFUNC = 10,  // user function number of the program
  OPK_ARG_ADDRESS = 11,   // code address of an opcode item
  OPK_ARG_LIBREF = 12,    // stored programs only: the next value/kind pair refers into a library
};

// One opcode. pops: values that must be on the run-time stack; change: net change of the stack
// depth by the fixed part (pop n changes it by a further -n, push n by +n; swap n and xchg n need
// n values).
struct OpkOpcode {
  int pops;
  int change;
  int argkind;
  const char *mnemonic;
};

// Opcode numbers (alphabetical order of the mnemonics).
enum OpkOpcodeNum {
  OPK_OPC_ADD = 0,
  OPK_OPC_ADDSTR = 1,
  OPK_OPC_AND = 2,
  OPK_OPC_BNOT = 3,
  OPK_OPC_CALLS = 4,
  OPK_OPC_CALLU = 5,
  OPK_OPC_CAST = 6,
  OPK_OPC_CASTOIV = 7,
  OPK_OPC_CMPEQ = 8,
  OPK_OPC_CMPGE = 9,
  OPK_OPC_CMPGT = 10,
  OPK_OPC_CMPLE = 11,
  OPK_OPC_CMPLT = 12,
  OPK_OPC_CMPNE = 13,
  OPK_OPC_DECR = 14,
  OPK_OPC_DIV = 15,
  OPK_OPC_DIVR = 16,
  OPK_OPC_GETARY = 17,
  OPK_OPC_GETIDX = 18,
  OPK_OPC_GETIDXOF = 19,
  OPK_OPC_HLT = 20,
  OPK_OPC_INCR = 21,
  OPK_OPC_JUMP = 22,
  OPK_OPC_JUMPEQ = 23,
  OPK_OPC_JUMPNZ = 24,
  OPK_OPC_JUMPZ = 25,
  OPK_OPC_LOADAS = 26,
  OPK_OPC_LOADAV = 27,
  OPK_OPC_LOADCHR = 28,
  OPK_OPC_LOADDBL = 29,
  OPK_OPC_LOADINT = 30,
  OPK_OPC_LOADIV = 31,
  OPK_OPC_LOADOIV = 32,
  OPK_OPC_LOADS = 33,
  OPK_OPC_LOADSD = 34,
  OPK_OPC_LOADSTR = 35,
  OPK_OPC_LOADUREF = 36,
  OPK_OPC_LOADV = 37,
  OPK_OPC_LOADVD = 38,
  OPK_OPC_MUL = 39,
  OPK_OPC_NEG = 40,
  OPK_OPC_NOP = 41,
  OPK_OPC_NOT = 42,
  OPK_OPC_OR = 43,
  OPK_OPC_POP = 44,
  OPK_OPC_POPT = 45,
  OPK_OPC_PUSH = 46,
  OPK_OPC_RET = 47,
  OPK_OPC_SHL = 48,
  OPK_OPC_SHR = 49,
  OPK_OPC_STOP = 50,
  OPK_OPC_STOREAS = 51,
  OPK_OPC_STOREAV = 52,
  OPK_OPC_STORES = 53,
  OPK_OPC_STOREV = 54,
  OPK_OPC_SUB = 55,
  OPK_OPC_SWAP = 56,
  OPK_OPC_XCHG = 57,
  OPK_OPC_XCHGT = 58,
  OPK_OPC_XOR = 59,

};

enum { OPK_NSYSFUNC = 714, OPK_NIDXTYPE = 78, OPK_NOPCODE = 60 };

extern const OpkSysFunc opk_sysfuncs[OPK_NSYSFUNC];
extern const OpkIdxType opk_idxtypes[OPK_NIDXTYPE];
extern const OpkOpcode opk_opcodes[OPK_NOPCODE];

// Alias of an old name: system function and index type aliases use oldname/newname; member
// aliases also name the index type (typename) whose member is meant.
struct OpkAlias {
  const char *type_name;  // member aliases only, else null
  const char *oldname;
  const char *newname;
};
enum { OPK_NSYSALIAS = 10, OPK_NIDXALIAS = 1, OPK_NMEMBERALIAS = 1 };
extern const OpkAlias opk_sysaliases[OPK_NSYSALIAS];
extern const OpkAlias opk_idxaliases[OPK_NIDXALIAS];
extern const OpkAlias opk_memberaliases[OPK_NMEMBERALIAS];

// Lookups compare names exactly (case matters); each returns the number or -1.
int opk_findsysfunc(const char *name);   // reserved numbers are never found
int opk_findsysalias(const char *name);  // alias entry
int opk_findidxtype(const char *name);
int opk_findidxalias(const char *name);  // alias entry
const char *opk_idxaliastarget(int alias);
// opk_findidxmember: member number of name in index type idxtype, with its type and index type
// in *mtype and *midx (either may be null); -1 for an unknown member or a type outside the table.
// The empty name finds the first child list.
int opk_findidxmember(int idxtype, const char *name, int *mtype, int *midx);
// opk_findmemberalias: alias entry for member name of index type idxtype, or -1.
int opk_findmemberalias(int idxtype, const char *name);

// ul_dbltoint: the int reading of a double, the same in the compiler's constant views and the
// interpreter's cells: truncation toward zero in 64 bits (values beyond that range saturate,
// NaN reads 0), of which the low 32 bits are kept.
inline int ul_dbltoint(double r) {
  long long t = r != r ? 0 : r >= 9.2e18 ? INT64_MAX : r <= -9.2e18 ? INT64_MIN : (long long)r;
  return static_cast<int>(static_cast<unsigned>(t));
}
