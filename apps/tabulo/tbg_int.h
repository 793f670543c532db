// tabulo, the list generator: private interface of its source files.
//
// A run: tbg_compile parses the list description (".usf"; grammar tbg_grammar.y, actions in
// tbg_compile.cpp) into a program tree; tbg_readnetlist reads the layout netlist (class 200,
// through the reader of schematic/netconv) into the model below; tbg_output runs the program over
// it into the output file (tbg_run.cpp). Nothing is written unless the description compiled and the
// netlist was read without error.
//
// Program tree: statements (TbgStmt) and print items (TbgItem) linked by their next pointers,
// owned by the compiler's arena (tbg_comp) until the next compile.
#pragma once

// Private to vux_tabulo: built only in its folder (VUX_OWN_vux_tabulo, cmake/vux.cmake).
#ifndef VUX_OWN_vux_tabulo
#error "tbg_int.h is private to vux_tabulo: include its public header"
#endif

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ctl_desc.h"
#include "ctl_frame.h"

// Slots of the message table (set "tabulomsg"), in the order of tbg_msgs.
enum TbgMsg {
  TBG_START0,
  TBG_START1,
  TBG_START2,
  TBG_START3,
  TBG_BADCALL,
  TBG_FNAMELEN,
  TBG_FNAMECHR,
  TBG_NOERRS,
  TBG_READSTOP,
  TBG_WRITEFAIL,
  TBG_PRTERR,
  TBG_OUTOFMEM,
  TBG_ASCWRERR,
  TBG_FERRNOKEY,
  TBG_LDRDERR,  // compiler statuses
  TBG_LDCOMPLX,
  TBG_LDEXT,
  TBG_LDRANGE,
  TBG_LDFORMAT,
  TBG_LDNOATTR,
  TBG_LDNFILE,
  TBG_LDITLEN,
  TBG_LDSYNTX,
  TBG_LDOTHER,
  TBG_MSGCOUNT
};

extern CtlText tbg_msgs[TBG_MSGCOUNT];
inline const char *tbg_text(int id) { return tbg_msgs[id].text; }

// Statement kinds, range kinds, item kinds, value classes and operators of the tree.
enum { TBG_CLEAR = 1, TBG_COUNTUP, TBG_FOR, TBG_IF, TBG_PRINT, TBG_PRINTFOR };
enum { TBG_RATTR = 1, TBG_RNETS, TBG_RPARTS, TBG_RATTRIBUTES, TBG_RPINS };
enum { TBG_IFIXED = 1, TBG_IELEM, TBG_IATTR };
enum { TBG_CREAL = 1, TBG_CINT, TBG_CTEXT };
enum { TBG_EQ = 1, TBG_PRESENT, TBG_GT, TBG_GE, TBG_LT, TBG_LE, TBG_NE };
// Element types (also their order in the element table).
enum {
  TBG_EATTR = 1,
  TBG_EATTRIBCOUNT,
  TBG_EATTRIBNAME,
  TBG_EATTRIBVALUE,
  TBG_ECOUNTVALUE,
  TBG_EFREEPINS,
  TBG_EMINDIST,
  TBG_ENETNAME,
  TBG_ENETNUMBER,
  TBG_ENETPINCOUNT,
  TBG_EPARTATTRIBCOUNT,
  TBG_EPARTNAME,
  TBG_EPINNAME,
  TBG_EPINWIDTH,
  TBG_EPINCOUNT,
  TBG_EPRIORITY,
  TBG_EPROJECTNAME,
};

// Compiler statuses besides the scanner's (ctl_desc.h).
enum { TBG_ST_EXT = 3, TBG_ST_RANGE = 4, TBG_ST_FORMAT = 5, TBG_ST_NOATTR = 6 };

inline constexpr double TBG_MMDIV = 37.795275590551185;  // internal units (1/960 inch) per mm
inline constexpr double TBG_INCHDIV = 960.0;

struct TbgItem {
  int kind = TBG_IFIXED;
  std::string text;  // fixed text, or the attribute name of an attribute element
  int elem = 0;      // element type
  int width = 0;     // 0: none; negative: left-aligned
  bool haswidth = false;
  int precision = -1;  // -1: none
  bool zerofill = false;
  int textcase = 0;   // 0 unchanged, 1 upper, 2 lower
  double unit = 1.0;  // divisor of real values
  TbgItem *next = nullptr;
};

struct TbgStmt {
  int kind = 0;
  int range = 0;
  TbgItem *items = nullptr;     // PRINT items, PRINTFOR element items
  TbgItem *sepitems = nullptr;  // PRINTFOR separator items
  TbgStmt *body = nullptr;      // FOR body, IF then-block
  TbgStmt *elsebody = nullptr;  // IF else-block
  // Condition of IF; the attribute name of an ALL "$" range is leftattr.
  int vclass = 0, op = 0, left = 0, right = 0;
  std::string leftattr, rightattr;
  int intconst = 0;
  double realconst = 0.0;
  std::string textconst;
  TbgStmt *next = nullptr;
};

// A list of statements or items while it is being built.
struct TbgStmtList {
  TbgStmt *head, *tail;
};
struct TbgItemList {
  TbgItem *head, *tail;
};

// Semantic value of the grammar.
struct TbgVal {
  TbgStmtList stmts;
  TbgItemList items;
  TbgStmt *stmt;
  const char *text;  // attribute names (arena strings)
  int n;             // element type, range kind, operator, integer, width
  int flag;          // a width was given
  int prec;          // precision of a real item, -1 none
  double d;          // real constant, unit divisor, zero-fill flag
};

// The compiler's state; reset by tbg_compile.
struct TbgCompiler {
  std::deque<TbgStmt> stmts;  // arena of the tree
  std::deque<TbgItem> items;
  std::deque<std::string> names;
  std::vector<int> ranges;  // kinds of the enclosing FOR / PRINTFOR ranges, outermost first
  std::string extension;    // output extension, at most 80 bytes
  TbgStmt *program = nullptr;
};
extern TbgCompiler tbg_comp;

// Grammar support (tbg_compile.cpp): 0, or -1 after a stopping error (printed, status 256).
int tbg_actext();
int tbg_actrange(int kind, int *out);
int tbg_actelem(int type);
int tbg_actattrname(const char **out);
int tbg_actinteger(int negative, int *out);
double tbg_actreal();
TbgStmt *tbg_newstmt(int kind);
TbgItem *tbg_newitem(int kind);
TbgItem *tbg_fixed(const char *text);
void tbg_poprange();
// tbg_compileerror: prints the message of a compiler status as a line error (nothing for 256).
void tbg_compileerror(int status);

extern const CtlLanguage tbg_language;
int tbgyyparse();

// tbg_compile: parses the description file into tbg_comp.program and tbg_comp.extension.
// 0, or -1 after the error was printed.
int tbg_compile(const char *file);

// --- the netlist in memory ---------------------------------------------------------------------

struct TbgNet {
  double mindist = 0.0;  // internal units
  int number = -1, priority = 0, pincount = 0;
  std::string name;
};
struct TbgAttr {
  std::string name, value;
};
struct TbgPin {
  std::string name;
  int net = -1;
  double width = 0.0;  // internal units
};
struct TbgPart {
  std::string name, macro;
  std::vector<TbgPin> pins;
  int freepins = 0;
  std::vector<TbgAttr> attrs;  // sorted by name (byte order), "$plname" among them
};
struct TbgAttrValue {
  std::string name, value;
  int count = 0;
};

struct TbgModel {
  std::vector<TbgNet> nets;  // netlist order
  std::vector<TbgPart> parts;
  std::vector<TbgAttrValue> values;             // order of first occurrence
  TbgNet emptynet;                              // number -1; counts pins bound to no net
  std::unordered_map<int, size_t> netbynumber;  // first net of each number
  std::map<std::pair<std::string, std::string>, size_t> valuebykey;
  // Pins by their net number, in the order of the walk over all parts: (part, pin) indices.
  std::unordered_map<int, std::vector<std::pair<size_t, size_t>>> pinsbynet;
  const TbgPin *lastpin = nullptr;  // the last pin of that walk
};
extern TbgModel tbg_model;

// tbg_readnetlist: reads the layout netlist named job of the design file into tbg_model. 0, or
// -1 with the database error (128 when there is none).
int tbg_readnetlist(const char *design, const char *job);
// tbg_buildmodel: the derived tables (net pin counts, distinct values, indexes) of tbg_model.
void tbg_buildmodel();

// --- the run -----------------------------------------------------------------------------------

struct TbgRun {
  const TbgNet *net;
  const TbgPart *part;
  const TbgPin *pin;
  const TbgAttrValue *value;
  int counter = 0;
  std::vector<int> ranges;  // kinds of the enclosing FOR statements, outermost first
  FILE *out = nullptr;
  std::string job;
  bool indexed = true;  // ALL PINS inside ALL NETS through the per-net index
};
extern TbgRun tbg_run;

// tbg_output: creates base + extension and runs the program into it. 0, or -1 after the error
// was printed (line 0).
int tbg_output(const char *base);
// tbg_exec: runs a statement list.
void tbg_exec(const TbgStmt *list);
// tbg_printitems: prints an item list into tbg_run.out.
void tbg_printitems(const TbgItem *items);
// tbg_compare: the condition of an IF statement.
bool tbg_compare(const TbgStmt *st);
// tbg_resetrun: the run state before a run (the empty net and empty part, pin and value
// current, counter 0).
void tbg_resetrun();

// tbg_main: the program; exit code 0 or -1.
int tbg_main(int argc, char **argv);
