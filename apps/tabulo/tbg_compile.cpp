// tabulo: the lexical form of the list description, the grammar's support routines and the
// compile run.
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "opk_input.h"
#include "tbg_int.h"
#include "utl_text.h"

TbgCompiler tbg_comp;

namespace {

// Keywords in token order (codes 8 to 46), compared exactly.
const char *const kKeywords[] = {
    "ENDSPEC",    "EXTENSION", "PRINT",        "PRINTFOR",    "SEPERATOR",
    "ELEMENTS",   "FOR",       "CLEARCOUNTER", "COUNTUP",     "ELSE",
    "IF",         "QUOTES",    "CR",           "TAB",         "MM",
    "INCH",       "UPPER",     "LOWER",        "ALL",         "ATTRIBUTES",
    "NETS",       "PARTS",     "PINS",         "ATTRIBNAME",  "ATTRIBVALUE",
    "NETNAME",    "PARTNAME",  "PINNAME",      "PROJECTNAME", "ATTRIBCOUNT",
    "COUNTVALUE", "FREEPINS",  "NETNUMBER",    "NETPINCOUNT", "PARTATTRIBCOUNT",
    "PINCOUNT",   "PRIORITY",  "PINWIDTH",     "MINDIST",     nullptr};
static_assert(sizeof kKeywords / sizeof *kKeywords == 40);
const char *const kOps2[] = {"==", ">=", "=>", "<=", "=<", "<>", "!=", nullptr};
const CtlScanConfig kScan = {kKeywords, kOps2, "=;(),{}:%$?<>-", "/*", "*/"};
constexpr int kEndspecToken = 8;

// Compiler status -> message slot; statuses marked carry the previous token as argument.
struct TbgStatusText {
  int status;
  int msg;
  bool witharg;
};
const TbgStatusText kStatusTexts[] = {
    {OPK_ST_CLOSE, TBG_LDRDERR, false},  {OPK_ST_STKFULL, TBG_LDCOMPLX, false},
    {TBG_ST_EXT, TBG_LDEXT, true},       {TBG_ST_RANGE, TBG_LDRANGE, true},
    {TBG_ST_FORMAT, TBG_LDFORMAT, true}, {TBG_ST_NOATTR, TBG_LDNOATTR, true},
    {OPK_ST_OPEN, TBG_LDNFILE, false},   {OPK_ST_TOKLEN, TBG_LDITLEN, false},
    {OPK_ST_SYNTAX, TBG_LDSYNTX, true},
};

// Range kinds in which each element type may stand (bit 1 << kind); 0: anywhere.
constexpr unsigned bit(int kind) { return 1u << kind; }
const unsigned kAllowed[] = {
    0,                                      // (unused)
    bit(TBG_RPARTS),                        // "$" name
    bit(TBG_RATTR) | bit(TBG_RATTRIBUTES),  // ATTRIBCOUNT
    bit(TBG_RATTR) | bit(TBG_RATTRIBUTES),  // ATTRIBNAME
    bit(TBG_RATTR) | bit(TBG_RATTRIBUTES),  // ATTRIBVALUE
    0,                                      // COUNTVALUE
    bit(TBG_RPARTS) | bit(TBG_RPINS),       // FREEPINS
    bit(TBG_RNETS) | bit(TBG_RPINS),        // MINDIST
    bit(TBG_RNETS) | bit(TBG_RPINS),        // NETNAME
    bit(TBG_RNETS) | bit(TBG_RPINS),        // NETNUMBER
    bit(TBG_RNETS) | bit(TBG_RPINS),        // NETPINCOUNT
    bit(TBG_RPARTS) | bit(TBG_RPINS),       // PARTATTRIBCOUNT
    bit(TBG_RPARTS) | bit(TBG_RPINS),       // PARTNAME
    bit(TBG_RPINS),                         // PINNAME
    bit(TBG_RPINS),                         // PINWIDTH
    bit(TBG_RPARTS) | bit(TBG_RPINS),       // PINCOUNT
    bit(TBG_RNETS) | bit(TBG_RPINS),        // PRIORITY
    0,                                      // PROJECTNAME
};

// A stopping error of an action: its message with the previous token as argument.
int stop(int status) {
  ctl_setarg(ctl_scanstate.prevtok);
  tbg_compileerror(status);
  return ctl_stop();
}

// Whether a range of kind may open inside the ranges of the stack.
bool nestingallowed(int kind, const std::vector<int> &stack) {
  switch (kind) {
    case TBG_RNETS:
    case TBG_RATTR: return stack.empty();
    case TBG_RPARTS: return stack.empty() || (stack.size() == 1 && stack[0] == TBG_RNETS);
    case TBG_RATTRIBUTES: return !stack.empty() && stack.back() == TBG_RPARTS;
    case TBG_RPINS:
      return !stack.empty() && (stack.back() == TBG_RNETS || stack.back() == TBG_RPARTS);
  }
  return false;
}

}  // namespace

// After "ENDSPEC" nothing is read.
const CtlLanguage tbg_language = {&kScan, tbgyyparse, kEndspecToken};

void tbg_compileerror(int status) {
  if (status == CTL_ST_STOP) return;
  for (const TbgStatusText &t : kStatusTexts)
    if (t.status == status) {
      if (t.witharg && status == OPK_ST_SYNTAX) ctl_setarg(ctl_scanstate.tok);
      ctl_lineerror(tbg_text(t.msg));
      return;
    }
  ctl_lineerror(tbg_text(TBG_LDOTHER));
}

// The output extension: the string as written; one holding a path separator could name a file
// outside the design file's folder and is refused.
int tbg_actext() {
  const char *s = ctl_scanstate.prevtok;
  if (std::strchr(s, '/') != nullptr || std::strchr(s, '\\') != nullptr) return stop(TBG_ST_EXT);
  tbg_comp.extension = s;
  return 0;
}

int tbg_actrange(int kind, int *out) {
  if (!nestingallowed(kind, tbg_comp.ranges)) return stop(TBG_ST_RANGE);
  tbg_comp.ranges.push_back(kind);
  *out = kind;
  return 0;
}

void tbg_poprange() {
  assert(!tbg_comp.ranges.empty());
  tbg_comp.ranges.pop_back();
}

int tbg_actelem(int type) {
  assert(type >= TBG_EATTR && type <= TBG_EPROJECTNAME);
  unsigned allowed = kAllowed[type];
  if (allowed == 0) return 0;
  for (int kind : tbg_comp.ranges)
    if (allowed & bit(kind)) return 0;
  return stop(TBG_ST_NOATTR);
}

// "$" followed by an identifier or number: at most 40 bytes, lower case.
int tbg_actattrname(const char **out) {
  char buf[CTL_TOKLEN + 1];
  utl_strncpy(buf, ctl_scanstate.prevtok, 40);
  utl_strlower(buf);
  tbg_comp.names.emplace_back(buf);
  *out = tbg_comp.names.back().c_str();
  return 0;
}

// Widths, precisions and integer constants: digits only, within an int.
int tbg_actinteger(int negative, int *out) {
  const char *s = ctl_scanstate.prevtok;
  if (*s == 0 || std::strspn(s, "0123456789") != std::strlen(s)) return stop(TBG_ST_FORMAT);
  errno = 0;
  long long v = std::strtoll(s, nullptr, 10);
  if (errno == ERANGE || v > INT_MAX) return stop(TBG_ST_FORMAT);
  *out = static_cast<int>(negative ? -v : v);
  return 0;
}

double tbg_actreal() { return std::strtod(ctl_scanstate.prevtok, nullptr); }

TbgStmt *tbg_newstmt(int kind) {
  tbg_comp.stmts.emplace_back();
  tbg_comp.stmts.back().kind = kind;
  return &tbg_comp.stmts.back();
}

TbgItem *tbg_newitem(int kind) {
  tbg_comp.items.emplace_back();
  tbg_comp.items.back().kind = kind;
  return &tbg_comp.items.back();
}

TbgItem *tbg_fixed(const char *text) {
  TbgItem *it = tbg_newitem(TBG_IFIXED);
  it->text = text;
  return it;
}

int tbg_compile(const char *file) {
  tbg_comp.stmts.clear();
  tbg_comp.items.clear();
  tbg_comp.names.clear();
  tbg_comp.ranges.clear();
  tbg_comp.extension.clear();
  tbg_comp.program = nullptr;
  ctl_state.line = 0;
  ctl_state.errflag = 0;
  try {
    ctl_setfile(file);
    if (ctl_parse(file, &tbg_language) != 0) {
      tbg_compileerror(ctl_status());
      return -1;
    }
  } catch (const std::bad_alloc &) {
    opk_srcreset();
    ctl_outofmem();
    return -1;
  }
  return ctl_state.errflag ? -1 : 0;
}
