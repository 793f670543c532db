// Private interface of the User Language compiler: the unit being compiled with its symbol
// tables, the run state, and the routines the compiler's files share.
//
// Work list: opk_g.units is kept sorted by (kind, name) in byte order; kinds:
//   0 library linked dynamically ("-dll")     5 element name of a compiled library ("-cl")
//   1 library linked into the program ("-lib") 6 source name as written (replaced before phases)
//   2 program source file                      7 program element to delete ("-dp")
//   3 library source file ("-cl")              8 library element to delete ("-dl")
//   4 element name of a compiled program       9 global definitions ("-I", "-D"; empty name)
//
// Types of User Language values (all tables): 0 void (results only), 1 int, 2 double, 3 char,
// 4 string, 5 index (with an index type number), 6 struct (with a struct number), 7 function
// reference. Arrays have a dimension count and no sizes. A char declared with dimensions is kept
// as a string with one dimension less (globals, parameters, locals, typedefs, results; struct
// members keep the char form).
//
// Operand states (OpkOperand.state): 1..5 constant of that type (5: the empty index), 7 user
// function reference (NULL too), 8 global variable, 9 local variable, 10 parameter, 11 value
// computed on the run-time stack. States 7..11 are non-constant.
//
// Passes: pass 1 defines (types, structs, globals, functions with parameters and locals, macros,
// constants) and counts code; pass 2 finds everything by lookup and generates code. Definitions
// happen in pass 1 only, so table indexes are final after pass 1.
#pragma once

// Private to vux_opk: built only in its folder (VUX_OWN_vux_opk, cmake/vux.cmake).
#ifndef VUX_OWN_vux_opk
#error "opk_int.h is private to vux_opk: include its public header"
#endif

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "opk.h"
#include "opk_input.h"
#include "opk_msg.h"

enum {
  OPK_NAMELEN = 40,         // identifiers, element names, input file names
  OPK_TOKLEN = 80,          // token text
  OPK_PATHLEN = 200,        // include names, listing directory
  OPK_DBNAMELEN = 240,      // program and library database file names
  OPK_TABLEMAX = 0x100000,  // no table grows to this many entries
  OPK_STRUCTNEST = 19,      // open struct definitions at most
  OPK_CALLER_NOPRAGMA = 0x20000,
  OPK_CALLER_NOUNDO = 0x10000,
  OPK_FORMATVERSION = 56,
};

// Unit kinds.
enum {
  OPK_U_DLL = 0,
  OPK_U_LIB = 1,
  OPK_U_PROGSRC = 2,
  OPK_U_LIBSRC = 3,
  OPK_U_PROGNAME = 4,
  OPK_U_LIBNAME = 5,
  OPK_U_SRCARG = 6,
  OPK_U_DELPROG = 7,
  OPK_U_DELLIB = 8,
  OPK_U_GLOBAL = 9,
};

// Value types and operand states.
enum {
  OPK_T_VOID = 0,
  OPK_T_INT = 1,
  OPK_T_DOUBLE = 2,
  OPK_T_CHAR = 3,
  OPK_T_STRING = 4,
  OPK_T_INDEX = 5,
  OPK_T_STRUCT = 6,
  OPK_T_FUNC = 7,
  OPK_S_FUNC = 7,
  OPK_S_GLOBAL = 8,
  OPK_S_LOCAL = 9,
  OPK_S_PARAM = 10,
  OPK_S_VALUE = 11,
};

// Kinds returned by opk_findvar.
enum { OPK_V_NONE = 1, OPK_V_FUNC = 7, OPK_V_GLOBAL = 8, OPK_V_LOCAL = 9, OPK_V_PARAM = 10 };

// One entry of the expression stack; also the head of every variable record.
struct OpkOperand {
  double dval = 0;        // double constant; kept for int, char and index constants too
  std::string text;       // string constant (char constant: its one character)
  bool hastext = false;   // false: no text (also the char 0 and the empty string)
  int dims = 0;           // array dimensions still to be indexed
  int subs = 0;           // pending subscripts on the run-time stack
  int subcodestart = -1;  // code range that computed the pending subscripts
  int subcodeend = -1;
  int number = 0;  // variable / parameter / user function number
  int ival = 0;    // int constant; index type or struct number; function number
  int cval = 0;    // char constant (signed byte)
  int type = OPK_T_INT;
  int state = OPK_T_INT;
};

struct OpkCodeItem {
  int value = 0;     // opcode number, or the argument value
  int kind = 0;      // 0 opcode, else the argument kind of the opcode before it
  int area = 0;      // code area that produced the item
  int line = 0;      // source line; -1 for library items
  int jumprefs = 0;  // code-address arguments pointing here
  int stored = 0;    // value as stored (items loaded from a library)
  int libnum = -1;   // linked library the item refers into (-1 own)
};

struct OpkVar {      // a global (state 8) or a local (state 9)
  OpkOperand op;     // type, dims, ival (index type / struct number), state, number
  int init = 0;      // a store into it was generated
  int isstatic = 0;  // globals only
  int defined = 0;   // locals only
  int area = 0;
  std::string name;
};

struct OpkFuncParam {
  int num = -1;  // index type or struct number
  int type = OPK_T_INT;
  int dims = 0;
  int declared = 0;
  int assigned = 0;  // code stores into it (arguments pass by reference)
  std::string name;
};

struct OpkTypedef {
  int type = OPK_T_INT;
  int num = -1;
  int dims = 0;
  std::string name;
};

struct OpkFunc {
  std::vector<OpkFuncParam> params;  // in parameter-list order
  std::vector<OpkVar> locals;        // sorted by name; one table for all blocks
  std::vector<OpkTypedef> ltypes;    // sorted by name
  int area = 0;
  int isstatic = 0;
  int rtype = OPK_T_INT;
  int rnum = -1;
  int rdims = 0;
  int defined = 0;  // body complete
  int codestart = 0;
  int codeend = 0;
  std::string name;
};

struct OpkMember {
  int type = OPK_T_INT;
  int num = -1;
  int dims = 0;
  std::string name;
};

struct OpkStruct {
  std::vector<OpkMember> members;  // declaration order
  int number = 0;
  int area = 0;
  std::string name;
};

struct OpkMacro {
  OpkOperand op;  // its constant value; state 0 = no value
  int defined = 0;
  int index = 0;
  std::string name;
};

struct OpkConstDbl {
  int area = 0;
  double value = 0;
};

struct OpkConstStr {
  int area = 0;
  std::string text;  // as written in the source
};

// Bases of a library's tables in the unit it is linked into (OpkArea.bases).
enum {
  OPK_B_FUNC = 0,
  OPK_B_GLOBAL = 1,
  OPK_B_STRUCT = 2,
  OPK_B_CODE = 3,
  OPK_B_STR = 4,
  OPK_B_DBL = 5
};

struct OpkArea {  // code area: a source file, a linked library, or an include directory
  int kind = 0;   // 0..3 as the unit kinds, 9 include directory
  std::string name;
  int libnum = -1;  // filled by the library link and the store
  long checksum = 0;
  int bases[8] = {};
};

// Jump-label stack entry (conditional directives use kind 26).
struct OpkLabel {
  int kind = 0;
  int pos = 0;
  int flag = 0;
};

enum {
  OPK_L_PPCOND = 26,
  OPK_L_KINDS = 32,  // kinds are below this
};

// Index of the jump-label stack by kind, so that finding the innermost entry of a kind and the
// pending entries above a scope costs the entries of that kind, not the whole stack (a switch
// of 100,000 case groups holds 100,000 pending breaks).
// Invariants: bykind[k] holds, ascending, exactly the indices i of opk_g.labels with kind k;
// flagged holds, ascending, the indices of flagged entries of other kinds than OPK_L_PPCOND.
struct OpkLabelIndex {
  std::vector<int> bykind[OPK_L_KINDS];
  std::vector<int> flagged;
};

// Argument frame of a call being compiled.
struct OpkArgFrame {
  int callee = -1;
  int count = 0;
  int level = 0;
  int sys = 0;
};

struct OpkUnit {
  int kind = 0;
  std::string name;
  std::vector<OpkCodeItem> code;
  int codecount = 0;  // items counted (pass 1) or stored (pass 2)
  int libcode = 0;    // items that came from linked libraries
  std::vector<OpkArea> areas;
  std::vector<OpkVar> globals;       // sorted by (static flag, name)
  std::vector<OpkFunc> funcs;        // sorted by (static flag, name)
  std::vector<OpkStruct> structs;    // definition order
  std::vector<OpkConstDbl> dbls;     // sorted by value
  std::vector<OpkConstStr> strs;     // sorted by text
  std::vector<OpkTypedef> typedefs;  // sorted by name
  std::vector<OpkMacro> macros;      // sorted by name
  std::vector<OpkOperand> exstack;
  int firstarea = 0;  // code areas below belong to linked libraries
  int firststruct = 0;
  int libglobals = 0;  // leading library blocks of the sorted tables
  int libfuncs = 0;
  int libdbls = 0;
  int libstrs = 0;
  int callermask = OPK_CALLER_NOPRAGMA;
  int accessmask = 0;
  int version = 0;
  int compiled = 0;
  int loaded = 0;
  int hasbnf = 0;
  // Library units: the check value stored with the element and its optimisation level.
  uint32_t checksum = 0;
  int optlevel = 0;
  // Compiled units: ends of the dynamically linked libraries' part of the tables (that part is
  // not stored with the element).
  int dyncode = 0, dynglobals = 0, dynfuncs = 0, dynstructs = 0;
  std::string mainfile;  // main source file name (40 characters)
};

// Process-wide run state of the compiler.
struct OpkState {
  // driver
  FILE *log = nullptr;
  int quiet = 0;  // no output at all (in-process checks of the front end)
  int optlevel = -1, errmode = -1, wrnlevel = -1, lstlevel = -1, wildcards = -1, incwarn = 0;
  std::string progdb, libdb, lstdir, progdir;
  int nlib = 0, ndll = 0, ncp = 0, ncl = 0, ndp = 0, ndl = 0, nsrc = 0;
  int cpgiven = 0, clgiven = 0, ulpgiven = 0, ullgiven = 0, ldgiven = 0;
  int errors = 0, warnings = 0, srcerror = 0, fatal = 0;
  std::vector<OpkUnit *> units;
  // parse
  OpkUnit *unit = nullptr;  // unit being compiled
  int pass = 0;
  char tok[OPK_TOKLEN + 2] = {};      // token text of the scanner
  char prevtok[OPK_TOKLEN + 2] = {};  // token text before the last token read
  int stopped = 0;                    // an action ended the parse
  int steps = 0;                      // parser steps since the last token was read
  int eos = 0;                        // end of source reached
  int blocklevel = 0;
  int skip = 0;      // conditional directive skips text
  int suppress = 0;  // code emission suppressed
  std::string curname;
  int storeclass = 0;
  int curtype = OPK_T_INT, curnum = -1, basedims = 0, decldims = 0;
  std::vector<int> structstack;  // open struct definitions (struct numbers)
  int sideeffect = 0, usercall = 0, exprlevel = 0;
  int curfunc = -1;   // function being compiled
  int paramlist = 0;  // in a function's parameter part
  int incdepth = 0;
  std::vector<std::string> incnames;  // include-name stack
  std::string curfile;                // current input file name (40 characters)
  int areaidx = -1;                   // current code area
  int curmacro = -1;
  std::vector<OpkLabel> labels;  // jump-label stack (opk_label.cpp; others read, patch pos)
  OpkLabelIndex labelidx;        // its index by kind (opk_label.cpp only)
  std::vector<OpkArgFrame> argframes;
  // number and char token results
  int numtype = OPK_T_INT, numint = 0, charval = 0;
  double numdbl = 0;
  std::string strtext;
};

extern OpkState opk_g;

// ---- opk_driver.cpp -----------------------------------------------------------------------
int opk_gcprog(int kind, const std::string &name);
// opk_defaultelem: the element name of a source stored without a name: its lower-case base name.
std::string opk_defaultelem(const std::string &src);
void opk_freeunit(std::vector<OpkUnit *> &list, int index);
int opk_wildmatch(const char *name, const char *pattern, int ignorecase);
int opk_haswild(const char *text);
int opk_getopt(const char *arg, const char *opt);
void *opk_alloc(size_t size);
// opk_tablefull: 0 when a table of count entries may take one more, else "Listen-Ueberlauf"
// (fatal) and -1.
int opk_tablefull(size_t count);
void opk_resetstate();
const char *opk_expandname(const char *name);

// ---- opk_scan.cpp: scanner, numbers, characters ---------------------------------------------
enum {
  OPK_TK_EOF = 0,
  OPK_TK_BAD = 1,
  OPK_TK_IDENT = 2,
  OPK_TK_NUMBER = 3,
  OPK_TK_CHAR = 4,
  OPK_TK_STRING = 5,
  OPK_TK_EOLN = 6,
  OPK_TK_EOFINC = 7,
  OPK_TK_KEYWORD0 = 8,
  OPK_TK_OP2_0 = 68,
  OPK_TK_OP1_0 = 86,
};
int opk_scan();
int opk_number(const char *text, int *type, int *ival, double *dval);
int opk_charconst(const char *text, int *c);
const char *opk_keyword(int k);

// ---- opk_prep.cpp: preprocessor, include names, pragma -------------------------------------
int opk_incpush(const char *name);
int opk_incpop();
int opk_ppdefineglobals();  // defines the "-D" macros in the current unit
int opk_ppcheckopen();      // reports a conditional still open at the end

// ---- opk_parse.cpp: parse driver -----------------------------------------------------------
int opk_parse(const char *filename);
void opk_parseerror(const char *filename);
int opk_progread(OpkUnit *unit);
void opk_resetparse();
void opk_declreset();
int opk_curline();

// ---- opk_symtab.cpp: tables, lookups, definitions --------------------------------------------
int opk_findglobal(const std::string &name, int isstatic, int *ins = nullptr);
int opk_findfunc(const std::string &name, int isstatic, int *ins = nullptr);
int opk_finddbl(double value, int *ins = nullptr);
int opk_findstr(const std::string &text, int *ins = nullptr);
int opk_findtypedef(const std::string &name, int *ins = nullptr);
int opk_findlocaltype(const std::string &name, int func, int *ins = nullptr);
int opk_findmacro(const std::string &name, int *ins = nullptr);
int opk_findlocal(int func, const std::string &name, int *ins = nullptr);
int opk_findstruct(const std::string &name);
int opk_findmember(int st, const std::string &name);
int opk_findparam(int func, const std::string &name);
int opk_findvar(const std::string &name, int *kind);
int opk_varread(const std::string &name, OpkOperand *op);
int opk_checknotmacro(const std::string &name);
int opk_deftypedef(const std::string &name, int type, int num, int dims);
int opk_deflocaltype(const std::string &name, int type, int num, int dims);
int opk_defstruct(const std::string &name);
int opk_defmember(int st, const std::string &name, int type, int num, int dims);
int opk_defglobal(const std::string &name, int type, int num, int dims, int isstatic);
int opk_deflocal(const std::string &name, int type, int num, int dims);
int opk_defparam(const std::string &name, int type, int num, int dims);
int opk_defmacro(const std::string &name, int flag);
int opk_addfunc(const std::string &name, int isstatic);
int opk_adddbl(double value);
int opk_addstr(const std::string &text);
int opk_newcodearea(OpkUnit *unit, const std::string &name, int kind);
void opk_castvalue(OpkOperand *op);

// ---- opk_label.cpp: jump-label stack -------------------------------------------------------
int opk_labelpush(int kind, int pos, int flag);
int opk_labelfind(int kind);
void opk_labelpop(int index);
// opk_labelabove: the index of the topmost entry of kind above index base, or -1.
int opk_labelabove(int kind, int base);
// opk_labelcount: the entries of kind above index base.
int opk_labelcount(int kind, int base);
// opk_labelclear: empties the stack.
void opk_labelclear();

// ---- system function and index type tables (ul/common) -------------------------------------
#include "ul_tables.h"

// ---- back end (code generation, store, link, listing) ----------------------------------------
// Called by the driver in this order for each compiled unit; each returns 0 or -1.
int opk_libload(const std::string &dbfile, OpkUnit *unit);
int opk_liblink(OpkUnit *unit);
int opk_optimize(OpkUnit *unit);
int opk_accessmask(OpkUnit *unit);
int opk_proglist(const std::string &file, int level, OpkUnit *unit);
int opk_checkprog(OpkUnit *unit);
int opk_progstore(const std::string &dbfile, const std::string &elem, OpkUnit *unit);
int opk_progdelete(const std::string &dbfile, int elemclass, const std::string &name, int wild);
// opk_decodestring: a string constant in source form with its escape sequences decoded.
std::string opk_decodestring(const std::string &src);
