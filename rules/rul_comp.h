// Private header of the rule compiler (scanner, parser with its checks, code generation,
// listing and element writer). The compiler keeps its tables in one process-global struct that
// every run resets.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "rul_rules.h"

// Scanner token codes.
enum RulTok {
  RUL_TK_EOF = 0,
  RUL_TK_BAD = 1,
  RUL_TK_IDENT = 2,
  RUL_TK_NUMBER = 3,
  RUL_TK_SQSTR = 4,
  RUL_TK_DQSTR = 5,
  // keywords 8..26 in the order of rul_keywords
  RUL_TK_RULE = 8,
  RUL_TK_SUBJECT,
  RUL_TK_INT,
  RUL_TK_DOUBLE,
  RUL_TK_STRING,
  RUL_TK_CONST,
  RUL_TK_FOR,
  RUL_TK_OR,
  RUL_TK_AND,
  RUL_TK_MIN,
  RUL_TK_MAX,
  RUL_TK_TRUE,
  RUL_TK_NOT,
  RUL_TK_CUT,
  RUL_TK_MMP,
  RUL_TK_ABS,
  RUL_TK_IATTR,
  RUL_TK_DATTR,
  RUL_TK_SATTR,
  // two-character operators 27..31
  RUL_TK_ASSIGN = 27,
  RUL_TK_GE,
  RUL_TK_EQ,
  RUL_TK_LE,
  RUL_TK_NE,
  // one-character operators 32..50, the characters of RUL_OPCHARS in order
  RUL_TK_LBRACE = 32,
  RUL_TK_RBRACE,
  RUL_TK_SEMI,
  RUL_TK_COMMA,
  RUL_TK_EQUAL,
  RUL_TK_LPAREN,
  RUL_TK_RPAREN,
  RUL_TK_QUERY,
  RUL_TK_BOR,
  RUL_TK_BAND,
  RUL_TK_GT,
  RUL_TK_LT,
  RUL_TK_PLUS,
  RUL_TK_MINUS,
  RUL_TK_MUL,
  RUL_TK_DIV,
  RUL_TK_MOD,
  RUL_TK_TILDE,
  RUL_TK_EXCL,
};

// Kinds of code items (also the type names of the listing).
enum RulItemKind {
  RUL_ITEM_INT = 0,
  RUL_ITEM_DOUBLE = 1,
  RUL_ITEM_STRING = 2,
  RUL_ITEM_OPCODE = 3,
  RUL_ITEM_ADDR = 4,
  RUL_ITEM_TYPECODE = 5,
};

// Compile-time value: state 0 constant, 1 variable reference (no code yet), 2 code emitted.
struct RulCompValue {
  double d = 0.0;
  int i = 0;
  std::string s;
  int type = RUL_TYPE_INT;
  int state = 0;
  int var = -1;  // index into RulComp::vars for state 1
};

struct RulCodeItem {
  int kind;
  int i;
  double d;
  std::string s;
  int rule, subject, line;
};

struct RulCRule {
  std::string name, comment;
  long start = 0, end = 0;  // byte range of its source text
};

struct RulCVar {
  std::string name;
  int rule, subject, number;
  int type;
  bool isconst;
  RulCompValue val;  // value of a constant
  int level = -1;    // query level at which it is bound, -1 unbound
  int nbind = 0;     // alternatives of that level that bound it
  int lastalt = 0;   // the last of them
  bool badmark = false;
};

struct RulToken {
  int code = RUL_TK_EOF;
  std::string text;
  long end = 0;  // position after the token
};

// Process-global state of one compiler run.
struct RulComp {
  RulPrintFunc print = nullptr;
  // input
  std::string src;
  size_t pos = 0;
  int line = 1;
  RulToken tok;
  bool failed = false;  // an error was reported
  // tables
  std::vector<RulCRule> rules;
  std::map<std::string, int> rulemap;
  std::vector<std::string> subjects;
  std::map<std::string, int> subjmap;
  std::vector<RulCVar> vars;
  std::map<std::tuple<int, int, std::string>, int> varmap;
  std::vector<RulCodeItem> items;
  std::map<std::pair<int, int>, std::vector<size_t>> itemindex;  // (rule, subject) -> items
  std::vector<RulCompValue> stack;  // value stack, at most RUL_VALSTACK entries
  int currule = -1, cursubj = -1;
  long lastend = 0;
  int level = 0;               // query level (for nesting)
  int altlevel = 0;            // level id whose alternatives are being counted
  int curalt = 1;              // the alternative of the "or" being parsed (1 = first)
  int nextlevel = 0;           // source of fresh level ids
  bool inconst = false;        // inside a const definition
  bool constreported = false;  // "Ausdruck darf nur Konstanten beinhalten" once per const
  int depth = 0;               // nesting of the parser
};

#define RUL_VALSTACK 50
#define RUL_MAXDEPTH 600

extern RulComp rul_c;

// Compiler message slots (texts by key, replaced from the message set).
const char *rul_msg(const char *key);
// Prints "Zeile %4d : FEHLER : %s!\n" with the current line and the message whose "%s" takes arg.
void rul_cerror(const char *key, const char *arg = "");
// Same with an explicit line number.
void rul_cerrorline(int line, const char *key, const char *arg);
// Prints a text through the output routine.
void rul_cprint(const std::string &text);
// Formats a message text: "%s" takes s, "%d"/"%4d" take n, "%%" is "%"; nothing else is read.
std::string rul_fmt(const char *fmt, const char *s, int n);

// Scanner: reads the next token into rul_c.tok; a scan error throws RulStop after reporting.
void rul_scan(void);
struct RulStop {};

// Parser: parses rul_c.src completely; stops (after reporting) at the first syntax error.
void rul_parse(void);

// Listing of the run into a file: 0 or -1.
int rul_writelisting(const char *path);
