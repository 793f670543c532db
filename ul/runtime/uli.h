// User Language interpreter: value cells, loaded programs, the interpreter loop, the system
// function table and the runner. Every program of the suite that carries an interpreter links
// this library, starts it with uli_init (its module bit) and fills the host hooks it needs.
//
// Results: 0 (or a pointer) on success, -1 (or null) on failure with the runtime error in
// uli_err.code (ULI_ERR), one of the UliErrCode values below.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Runtime error codes (uli_err.code); the editor's message for each is in uli_errtext.
enum UliErrCode {
  ULI_ERR_NONE = 0,
  ULI_ERR_DDB = 1,          // design database error (the file layer's code tells why)
  ULI_ERR_LOADED = 2,       // program already loaded
  ULI_ERR_NOPROG = 3,       // program or program database missing
  ULI_ERR_VERSION = 4,      // version, library or damaged element
  ULI_ERR_MODULE = 5,       // not allowed in this program
  ULI_ERR_UNDERFLOW = 6,    // stack underflow
  ULI_ERR_OVERFLOW = 7,     // stack overflow
  ULI_ERR_DIVZERO = 8,      // division by zero
  ULI_ERR_SYSFAIL = 9,      // system function failed without its own code
  ULI_ERR_OTHERMOD = 10,    // system function of another program
  ULI_ERR_NOTIMPL = 11,     // system function not implemented
  ULI_ERR_NOFUNC = 12,      // user function not found
  ULI_ERR_REFTYPE = 13,     // referenced function has the wrong result type
  ULI_ERR_REFPARAMS = 14,   // referenced function has too many parameters
  ULI_ERR_ARRAY = 15,       // array access to a non-array or a missing element
  ULI_ERR_SUBSCRIPT = 16,   // subscript out of range
  ULI_ERR_FILEACCESS = 17,  // file access error
  ULI_ERR_FILEREAD = 18,    // file read error
  ULI_ERR_FILEWRITE = 19,   // file write error
  ULI_ERR_NOMEM = -1,       // out of memory
  ULI_ERR_INTERNAL = -2,    // internal error: bad type, bad subscript count, damaged code
};

// Cell types.
enum {
  ULI_VOID = 0,
  ULI_INT = 1,
  ULI_DBL = 2,
  ULI_CHAR = 3,
  ULI_STR = 4,
  ULI_IDX = 5,
  ULI_ARRAY = 6,
  ULI_INT2 = 7,  // int of a second kind, behaves as ULI_INT
};

// One value. A numeric cell carries its value in all three images after normalisation; a char
// cell also holds a one-character text (none for char 0); a string cell's numeric images are 0.
// ptr: owned text (char *, heap, NUL-terminated) for string and char cells; for array cells the
// owned element cells themselves (UliCell[ival], heap, slab -1), read with uli_elem (an element
// never set is no value) and written with uli_elemset.
struct UliCell {
  double real;
  void *ptr;
  int32_t ival;
  int8_t chr;
  uint8_t type;
  int32_t slab;  // number of the slab holding the cell; -1 for cells outside the slabs
};

struct UliProgram;
struct UliGrammar;

// Handler of a system function: reads its arguments with uli_param (1 = first argument),
// leaves its result in *res (an int 0 cell on entry) and returns 0, or -1 to stop the program.
typedef int (*UliHandler)(UliProgram *prog, UliCell *res);

// ---- Argument, result and by-reference helpers of the hosts' handlers (uli_fargs.cpp) -------
// Every program that adds its own system functions (the editors' and the model libraries')
// reads and writes its cells with these. Argument n counts from 1.

// uli_argint, uli_argdbl, uli_argstr: argument n into *out; false when the cell is missing (the
// handler then answers its failure code). A string argument of another cell type reads as "".
bool uli_argint(UliProgram *p, int n, int *out);
bool uli_argdbl(UliProgram *p, int n, double *out);
bool uli_argstr(UliProgram *p, int n, const char **out);
// uli_aint, uli_adbl, uli_astr: the value of argument n, 0, 0.0 or "" when it is missing;
// uli_has: argument n is present.
int uli_aint(UliProgram *p, int n);
double uli_adbl(UliProgram *p, int n);
const char *uli_astr(UliProgram *p, int n);
bool uli_has(UliProgram *p, int n);
// uli_resint, uli_resdbl: the result cell takes v; 0 (the handler goes on).
int uli_resint(UliCell *res, int v);
int uli_resdbl(UliCell *res, double v);
// uli_resstr: the cell c (a result or a by-reference argument; null ignored) takes a copy of
// text. 0; -1 with error -1 when the copy cannot be made (the handler returns it and stops).
int uli_resstr(UliCell *c, const char *text);
// uli_refint, uli_refdbl, uli_refstr: write the by-reference argument n. 0; -1 when the cell is
// missing; uli_refstr -2 with error -1 when the copy cannot be made (the handler returns -1).
int uli_refint(UliProgram *p, int n, int v);
int uli_refdbl(UliProgram *p, int n, double v);
int uli_refstr(UliProgram *p, int n, const char *text);
// uli_nomem: error -1 (out of memory); returns -1, with which the handler stops the program.
int uli_nomem();
// Lengths cross in metres; the editors' internal unit is 1/960 inch.
constexpr double ULI_TOUNITS = 37795.27559055118;         // metres -> 1/960 inch
constexpr double ULI_TOMETRES = 0.000026458333333333334;  // 1/960 inch -> metres
constexpr double ULI_MAXUNITS = 1e30;  // largest magnitude a float record field takes
// uli_tounits: metres -> internal units into *out; false when the result is not finite or
// exceeds ULI_MAXUNITS, so that NaN, infinities and huge values never reach a record.
bool uli_tounits(double metres, double *out);

// ---- Numbered parameter functions (uli_fargs.cpp) ------------------------------------------
// The frames of the get and set functions of an editor's numbered parameters: argument 1 the
// number, argument 2 the value (a variable for the getters). The callbacks answer 0, or -1 for a
// number outside the table or a refused value. A getter's variable takes the value on 0 and is
// left alone otherwise; the result is 0, or -1 for a missing argument or the callback's -1.
// uli_pargetstr passes the variable's own text as given and stops the program (returns -1 with
// error -1) when the copy cannot be made.
int uli_pargetint(UliProgram *p, UliCell *res, int (*get)(int n, int *v));
int uli_parsetint(UliProgram *p, UliCell *res, int (*set)(int n, int v));
int uli_pargetdbl(UliProgram *p, UliCell *res, int (*get)(int n, double *v));
int uli_parsetdbl(UliProgram *p, UliCell *res, int (*set)(int n, double v));
int uli_pargetstr(UliProgram *p, UliCell *res,
                  int (*get)(int n, const char *given, std::string *v));
int uli_parsetstr(UliProgram *p, UliCell *res, int (*set)(int n, const char *text));

// Error state of the last run (ULI_ERR): code, the file name of a file error (detail, may be
// empty) and the code position at which the last run or callback stopped.
struct UliErr {
  int code;
  int pos;
  char detail[256];
};
extern UliErr uli_err;

// ---------------------------------------------------------------------------------------------
// Cells, operand stack, frames (uli_cell.cpp)

void *uli_alloc(size_t size);  // null with error -1
void *uli_realloc(void *p, size_t size);
UliCell *uli_cellalloc();  // a template cell (int 0, no pointer); null with error -1
void uli_cellfree(UliCell **slot);
int uli_cellnorm(UliCell *c);
int uli_cellcopy(const UliCell *src, UliCell **dst);
void uli_cellmove(UliCell **dst, UliCell **src);
void uli_celltemplate(UliCell *c);  // int 0, no pointer (keeps the slab number)
int uli_setstr(UliCell *c, const char *text);
// uli_elem: element i of the array cell a; null when a is no array, i lies outside its elements
// or the element was never set. The pointer stays valid until the array grows or is freed.
const UliCell *uli_elem(const UliCell *a, int i);
// uli_elemset: element i (0 .. 1048575) of a becomes a normalised deep copy of v (null: int 0);
// a void cell becomes an array, an array grows to i + 1 elements. 0; -1 with error -1 when memory
// runs out, error 15 when a is neither array nor void, error 16 for i outside the range.
int uli_elemset(UliCell *a, int i, const UliCell *v);
const char *uli_cellstr(const UliCell *c);  // text of a string or char cell, "" when none
// Allocation-failure injection for tests: the n-th allocation of cells from now on (1 = the next;
// a single cell, or the element block of an array growing or being copied) fails as if memory
// had run out; 0 switches it off.
void uli_cellfailat(long n);
// Slab statistics for tests: number of slab slots in use and free cells of slab i.
int uli_slabcount();
int uli_slabfree(int i);

// uli_pushval: pushes a normalised deep copy of c (null: an int 0 cell). 0; -2 with error 7
// when the stack holds its limit of cells already (the stack is unchanged); -1 with error -1 when
// memory runs out (nothing is pushed).
int uli_pushval(UliProgram *p, const UliCell *c);
int uli_pushmove(UliProgram *p, UliCell **slot);
int uli_pushint(UliProgram *p, int v);
void uli_pop(UliProgram *p);
void uli_popn(UliProgram *p, int n);
UliCell *uli_top(UliProgram *p);
int uli_stackcheck(UliProgram *p, int pos);
int uli_framebase(UliProgram *p);
int uli_framepush(UliProgram *p, int retpos);
void uli_framepop(UliProgram *p);
UliCell *uli_param(UliProgram *p, int n);
void uli_stackfree(UliProgram *p);
int uli_depth(const UliProgram *p);
UliCell *uli_stackcell(UliProgram *p, int pos);  // null outside the stack

// Named variables (process-wide, sorted by name in byte order).
int uli_varfind(const char *name);
int uli_vargetint(const char *name, int *out);
int uli_vargetdbl(const char *name, double *out);
int uli_vargetstr(const char *name, char *buf, int limit);
int uli_varsetint(const char *name, int v);
int uli_varsetdbl(const char *name, double v);
int uli_varsetcell(const char *name, const UliCell *c);  // -2 for an unstorable type
int uli_vargetcell(const char *name, UliCell *c);        // -2 when c has another type
int uli_vardelete(const char *name);
int uli_varcount();
const char *uli_varname(int i);  // by position, null outside
int uli_vartype(int i);
// uli_globalvarmember: member 0 (NAME, a string copy) or 1 (TYP) of the variable at position idx
// of the index type GLOBALVAR into out, which the caller has preset; out is left alone for an
// index outside the table. 0, or -1 with error -1 when the copy cannot be made.
int uli_globalvarmember(int idx, int member, UliCell *out);

// ---------------------------------------------------------------------------------------------
// Programs (uli_load.cpp)

int uli_load(const char *dbfile, const char *name);
int uli_unload(const char *name);
int uli_progfind(const char *name);
int uli_progcount();
UliProgram *uli_progget(const char *name);
// Loaded program facts for system functions and tests.
int uli_progaccess(const UliProgram *p);
int uli_progfunccount(const UliProgram *p);
int uli_progfuncresult(const UliProgram *p, int f);  // result type, -1 outside
int uli_progfuncparams(const UliProgram *p, int f);
const char *uli_progname(const UliProgram *p);
int uli_progcodecount(const UliProgram *p);
int uli_progpc(const UliProgram *p);
UliGrammar *uli_proggrammar(UliProgram *p);

// ---------------------------------------------------------------------------------------------
// Interpreter loop (uli_exec.cpp)

int uli_exec(const char *name);
// uli_callfunc: runs user function f of the running program on its stack (callbacks). The
// arguments must be on the stack; afterwards the result lies on top.
int uli_callfunc(UliProgram *p, int f);
// uli_checkfuncref: validates a function reference argument: -1 (no callback) when outside the
// function table; else f after checking result type (error 13) and parameter count (error 14);
// -2 for those errors (the caller returns -1).
int uli_checkfuncref(UliProgram *p, const UliCell *ref, int rtype, int maxparams);
// uli_callback: pushes nargs argument cells (args[0] = first argument, pushed last), calls f,
// reads the int result into *result (0 when missing), copies the argument cells as the
// function left them back into args (out-parameters) and pops nargs + 1 cells. 0 or -1.
int uli_callback(UliProgram *p, int f, UliCell **args, int nargs, int *result);

// ---------------------------------------------------------------------------------------------
// System function table (uli_systab.cpp)

// A group of system functions, one per source file: names of the shared table with handlers.
struct UliFuncDef {
  const char *name;
  UliHandler fn;
};
struct UliFuncGroup {
  const UliFuncDef *defs;
  int count;
};
// uli_sethandler: installs a handler for system function k (host-specific functions such as
// console output); returns the previous one.
UliHandler uli_sethandler(int k, UliHandler fn);
UliHandler uli_gethandler(int k);
// uli_installfuncs: installs the n handlers by the names of the shared table, each only for a
// slot that the module bit of uli_init may call (a host's own function groups). Answers the
// number of names the shared table does not know (0 for a sound group).
int uli_installfuncs(const UliFuncDef *defs, int n);
// uli_systabinit: fills the table from the groups for the module bit: functions of other
// modules get the not-available handler (error 10), unbuilt ones error 11. Called by uli_init.
void uli_systabinit(int modulebit);

// A member's value as loadivval hands it over, without a cell: type ULI_INT or ULI_IDX (i),
// ULI_DBL (d), ULI_STR (s: the host's own text, read-only, valid until the host's data changes;
// null for the empty string), or ULI_VOID when the member was not read.
struct UliIdxVal {
  double d;
  const char *s;
  int32_t i;
  uint8_t type;
};

// Index hooks of the index types (castoiv, getidx, getidxof, loadiv, loadoiv). Each returns 0,
// or -1 to stop the program; out -1 means no element. loadivval reads what loadiv reads as a
// plain value (the same type and value loadiv leaves in its cell), or answers 1 for a member it
// reads only into a cell (loadiv then reads it); a host may leave it null (every member through
// loadiv).
struct UliIdxHooks {
  int (*castoiv)(int ptype, int pidx, int type, int idx, int *out);
  int (*getidx)(int type, int idx, int *out);
  int (*getidxof)(int ptype, int pidx, int type, int idx, int *out);
  int (*loadiv)(int type, int idx, int member, UliCell *out);
  int (*loadoiv)(int ptype, int pidx, int type, int idx, int member, UliCell *out);
  int (*loadivval)(int type, int idx, int member, UliIdxVal *out) = nullptr;
};
extern UliIdxHooks uli_idxhooks;

// ---------------------------------------------------------------------------------------------
// Host hooks (filled by the program that carries the interpreter; console defaults)

struct UliHost {
  // Interaction queue append: kind, use flag, x, y, text (may be null), three ints. 0 or -1.
  int (*iactappend)(int kind, int use, double x, double y, const char *text, int i1, int i2,
                    int i3);
  // Editor dispatcher: runs menu command id with the nesting level.
  void (*dispatch)(int cmd, int nesting);
  int (*elemclass)();                    // class of the element being edited, -1 none
  void (*cursor)(double *x, double *y);  // current cursor position (world coordinates)
  // Program binding lookup: command id (>= 0) or key code; copies the bound text. 0 or -1.
  int (*binding)(int cmdid, int key, char *out, int limit);
  void (*idle)();  // idle routine while waiting for a started process
  int menuoffset;  // menu item offset of the window library
  // Clock for the time functions: seconds since 1970-01-01 00:00 UTC.
  int64_t (*now)();
  // Text output of the system functions that print messages (the logical library compiler of
  // con_compiledefmake): one finished piece of text, line ends included. Console: standard
  // output; an editor: its text screen.
  void (*textout)(const char *text);
};
extern UliHost uli_host;

// ---------------------------------------------------------------------------------------------
// Runner (uli_run.cpp)

int uli_init(int modulebit, void (*undohook)());
int uli_modulebit();
void uli_setundopending(int on);
const char *uli_proglibpath();
int uli_run(int *errpos, const char *name, const char *dbfile, int ignoremissing);
int uli_runcmdstring(const char *dbfile, const char *cmd, int ignoremissing, int *errpos);
int uli_runcmd(const char *dbfile, const char *cmd, int *errpos);
int uli_eventprogname(int cmdid, int code, const char *prefix, char *out, int start, int limit);
int uli_findeventprog(int cmdid, int code, int start, const char *modprefix, char *out, int limit);
int uli_keyruns(int code);
int uli_menubound(int cmdid);
// Follow-up command of ulsystem_exit (at most 200 characters).
void uli_setfollowup(const char *cmd);
// uli_errtext: the editor message of the current error for program name, "UL(%4d): %s!".
void uli_errtext(const char *progname, char *out, int limit);
// uli_mergenew: moves the programs and libraries of newfile into libfile (ddb_mergenew under
// DDB_MERGE_RENAME: without a readable libfile, newfile becomes it); the new file is removed only
// after every element was copied. 0, 1 when nothing was to install, -1 on failure.
int uli_mergenew(const char *newfile, const char *libfile);
// Process-wide reset for tests: programs, variables, files, slabs, hooks to console defaults.
void uli_reset();
