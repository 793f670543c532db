// Rule system: compiled design rules, their attachment to design objects and rule queries.
//
// Design rules are written in the rule language and compiled (rul_compile) into three elements
// of a design database file under the rule's name:
//   class 1400 (DDB_CLASS_RULE)        compiled rule: RUL_VERSION, records, 0
//   class 1402 (DDB_CLASS_RULESOURCE)  source text: 1, length n, text (n bytes), 0
//   class 9592 (DDB_CLASS_RULECOMMENT) comment: 1, text (at most 200 bytes), 0
//
// Records of class 1400 (int opcode, then operands; see RulOpcode):
//   subject:    1 name, then (2 name number type)*, then statements
//   statement:  definition | for statement
//   definition: 3 name, alternative+, 5     alternative: 4 (9 | expr (17 expr)*)
//   for:        6 condition 7 statement* 8
//   condition:  27 name (28 number | expr 29)* 18 | 37 | 58 | (35|36|38) expr 18
//               | condition 34 | condition condition (32|33)
//   expression: 20 int | 21 float | 22 string | 23 number | expr (46|51|56|59)
//               | expr 52 type | expr 57 type | expr expr (39..45|47..50|53..55|19)
// Int operands are integer tokens, double operands 4-byte float tokens, strings string tokens
// of at most RUL_STRMAX bytes (names RUL_NAMEMAX). Variable numbers are the compiler's numbers
// of one run; the loader maps them to its own variables.
//
// Run time: rul_attach gives objects (class, number) rule names, rul_loadrules loads the
// compiled rules those names denote, rul_query asks a predicate of a subject over the rules of
// a few objects by a backtracking search. All state is process-global and single-threaded.
// Every function returns 0 (or a non-negative result) on success and -1 on failure with the
// rule error (rul_errcode, rul_errnum, rul_errname) set.
#pragma once

#include <cstddef>

#include "ddb.h"  // DDB_CLASS_RULE, DDB_CLASS_RULESOURCE, DDB_CLASS_RULECOMMENT

#define RUL_VERSION 15
#define RUL_NAMEMAX 40      // rule, subject, predicate and variable names (bytes)
#define RUL_STRMAX 250      // string constants in elements and inline values (bytes)
#define RUL_TOKMAX 200      // one token of the rule language (bytes)
#define RUL_COMMENTMAX 200  // rule comment (bytes)

// Value types. RUL_TYPE_LOGIC marks condition nodes at run time; never in an element.
enum RulType { RUL_TYPE_INT = 0, RUL_TYPE_DOUBLE = 1, RUL_TYPE_STRING = 2, RUL_TYPE_LOGIC = 6 };

// Opcodes of the compiled rule element (numbers 10..15, 30, 31 unused).
enum RulOpcode {
  RUL_OP_END = 0,       // end of the element
  RUL_OP_SUBJ = 1,      // string subject name
  RUL_OP_VDEF = 2,      // string name, int variable number, int type
  RUL_OP_PRDEF = 3,     // string predicate name: starts a definition
  RUL_OP_PRDAT = 4,     // next alternative of the definition
  RUL_OP_PREND = 5,     // ends the definition
  RUL_OP_PRFOR = 6,     // starts a for statement; its condition follows
  RUL_OP_PRBLK = 7,     // ends the condition; the body follows
  RUL_OP_PRBEND = 8,    // ends the body
  RUL_OP_FACT = 9,      // plain fact instead of a value tuple
  RUL_OP_NOP = 16,      // ignored
  RUL_OP_SEP = 17,      // separates two values of a tuple
  RUL_OP_FNCEND = 18,   // ends a query or a min, max or true condition
  RUL_OP_SWAP = 19,     // exchanges the two topmost operands
  RUL_OP_INTVAL = 20,   // int constant
  RUL_OP_DBLVAL = 21,   // double constant (stored as 4-byte float)
  RUL_OP_STRVAL = 22,   // string constant
  RUL_OP_VARREF = 23,   // int variable number: value of a variable
  RUL_OP_PRIHEAD = 24,  // run time: head of one alternative
  RUL_OP_PRICOND = 25,  // run time: link to the condition of an enclosing for statement
  RUL_OP_PRIDATA = 26,  // run time: one value of an alternative
  RUL_OP_PQUERY = 27,   // string predicate name: starts a query
  RUL_OP_PQSET = 28,    // int variable number: argument that binds the variable
  RUL_OP_PQEXPR = 29,   // the preceding expression is an argument that must match
  RUL_OP_LOR = 32,
  RUL_OP_LAND = 33,
  RUL_OP_LNOT = 34,
  RUL_OP_LMIN = 35,
  RUL_OP_LMAX = 36,
  RUL_OP_LCUT = 37,
  RUL_OP_LEXPR = 38,
  RUL_OP_ASSIGN = 39,  // never written by the compiler; cannot be evaluated
  RUL_OP_CMPEQ = 40,
  RUL_OP_CMPNE = 41,
  RUL_OP_CMPGT = 42,
  RUL_OP_CMPGE = 43,
  RUL_OP_BOR = 44,
  RUL_OP_BAND = 45,
  RUL_OP_BNOT = 46,
  RUL_OP_ADD = 47,
  RUL_OP_SUB = 48,
  RUL_OP_MUL = 49,
  RUL_OP_DIV = 50,
  RUL_OP_CHGSGN = 51,
  RUL_OP_CAST = 52,  // int type
  RUL_OP_MOD = 53,
  RUL_OP_AMIN = 54,
  RUL_OP_AMAX = 55,
  RUL_OP_ONOT = 56,
  RUL_OP_ATTR = 57,  // int type
  RUL_OP_MMP = 58,
  RUL_OP_ABS = 59,
};

// Rule error codes; detail number with 2 and 135, detail name with 134, 138 and 139.
#define RUL_ERR_NOMEM 1
#define RUL_ERR_INTERNAL 2
#define RUL_ERR_PARAM 3
#define RUL_ERR_CREATE 128
#define RUL_ERR_ACCESS 129
#define RUL_ERR_NODDB 130
#define RUL_ERR_STRUCT 131
#define RUL_ERR_NOFILE 132
#define RUL_ERR_FILE 133
#define RUL_ERR_MISSING 134
#define RUL_ERR_FORMAT 135
#define RUL_ERR_NOOBJ 136
#define RUL_ERR_DUPOBJ 137
#define RUL_ERR_VARTYPE 138
#define RUL_ERR_VERSION 139
#define RUL_ERR_ATTR 140

// Query argument kinds; a list of arguments ends with a record of kind RUL_ARG_END.
enum RulArgKind {
  RUL_ARG_END = 0,
  RUL_ARG_INT = 1,
  RUL_ARG_DOUBLE = 2,
  RUL_ARG_STRING = 3,  // inputs
  RUL_ARG_OUTINT = 4,
  RUL_ARG_OUTDOUBLE = 5,
  RUL_ARG_OUTSTRING = 6,  // outputs
};

// One query argument. Inputs carry their value (sval for strings); outputs receive it: an int
// output also its value as double, a double output ival 0, a string output a newly allocated
// copy (free with rul_free) or null when the query had no solution.
struct RulQueryArg {
  int kind;
  int ival;
  double dval;
  char *sval;
};

// Attribute callback of an attachment: (object class, object number, attribute name, type 0
// int / 1 double / 2 string, int result, double result, string result). Returns 0, non-zero for
// failure. A string result stays the callback's; the rule system copies it (null: empty).
typedef int (*RulAttrFunc)(int cls, int num, const char *name, int type, int *ival, double *dval,
                           const char **sval);

// Output routine of the compiler: receives every text it prints (banner, error lines, summary).
typedef void (*RulPrintFunc)(const char *text);

// Error state: code (0 none), detail number, detail name (at most 40 bytes).
int rul_errcode(void);
int rul_errnum(void);
const char *rul_errname(void);
// Sets the whole error state: code (0 clears it), detail number and detail name (null: empty;
// at most 40 bytes kept). Callers that keep an error aside put it back with it.
void rul_seterror(int code, int num, const char *name);

// Initialises the tables once: 0, or -1 with RUL_ERR_PARAM when already initialised.
int rul_init(void);
// Frees all rule data and initialises the tables again; the system stays initialised.
int rul_reset(void);
// Frees all rule data; the system is not initialised afterwards.
int rul_term(void);

// Loads every attached rule name that is not loaded yet, from the design file; a rule the design
// file lacks is first copied (class 1400 and 1402) from the rule library into the design file.
// The library is opened only for such rules. -1 with RUL_ERR_MISSING and the first missing name
// when rules are in neither file (the others are loaded all the same).
int rul_loadrules(const char *libpath, const char *designpath);
// Loads the class 1400 element of rule name record rulenum from the open design file handle.
int rul_loadrule(int rulenum, int handle);
// Loads inline assignment text ":subject:predicate=v1,v2,...;" as one alternative of rule rulenum.
int rul_loadinline(const char *text, int rulenum);
// Parses the head of an inline assignment into subject and predicate (buffers of 41 bytes) and
// leaves the parse position after "=": 0, or -1 with RUL_ERR_PARAM.
int rul_parsesubject(const char *text, char *subject, char *predicate);
// Reads the next inline value: returns RUL_OP_INTVAL, RUL_OP_DBLVAL or RUL_OP_STRVAL (string
// into an internal buffer of at most 250 bytes, valid until the next call), RUL_OP_PREND at ";"
// or the end, -1 with RUL_ERR_PARAM otherwise.
int rul_parsevalue(int *ival, double *dval, const char **sval);

// Attaches count rule names to object (cls, num); num -1 asks for a new object number (the slot).
int rul_attach(int cls, int num, const char *const *names, int count, RulAttrFunc cb, int *slot);
// Attaches the rule set and callback of object (scls, snum) (scls -1: snum is a slot).
int rul_copyattach(int cls, int num, int scls, int snum, int *slot);
// Removes the object's attachment (cls -1: num is a slot).
int rul_detach(int cls, int num);
// Names attached to the object, plain names first, then inline texts, each in natural order.
// *names receives an array the caller frees with rul_free (null: only the count).
int rul_getrulenames(int cls, int num, const char ***names, int *count);
// 0 when both objects carry the same rule names, 1 otherwise.
int rul_samerules(int cls1, int num1, int cls2, int num2);
// Asks predicate (subject, predicate) over the rules of the objects. mode 1 keeps the largest
// value of each output over all solutions, mode 0 the smallest. *nsol receives the count.
int rul_query(const int *classes, const int *numbers, int count, const char *subject,
              const char *predicate, RulQueryArg *args, int mode, int *nsol);
// Frees memory handed out by the rule system (name arrays, string outputs).
void rul_free(void *p);

// Compiles a rule source file (or, when srcfile is null or empty, the source text) into the
// design database file ddbfile; writes a listing when lstfile is not empty. Every text goes to
// print (null: nothing printed). 0 on success, -1 on failure.
// rul_cerrfile: while print receives an error line of rul_compile, the file it concerns when that
// is not the source: the rule library, for its design database errors; else "".
const char *rul_cerrfile();
int rul_compile(const char *ddbfile, const char *srcfile, const char *srctext, const char *lstfile,
                RulPrintFunc print);
// Loads the compiler's message set "kanoncmsg" once per process: 0 or -1.
int rul_loadmsg(void);
// Texts of the compiler's message table by key ("MSGRSTART0", ...); null for an unknown key.
const char *rul_msgtext(const char *key);
// 0 when ch is not the quote; otherwise non-zero unless the len bytes of text so far end in an
// odd number of backslashes (the quote is escaped).
int rul_quoteends(int len, int quote, const char *text, int ch);
