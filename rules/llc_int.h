// Logical library compiler: state and routines shared by its scanner, grammar, semantic actions,
// element writer and driver.
//
// A run compiles every definition into an in-memory list of element operations (write an
// element as a token list, delete an element); only when the whole run ends without an error is
// the design file opened for writing and the list applied. A failed run leaves the file as it
// was.
#pragma once

// Private to vux_rules: built only in its folder (VUX_OWN_vux_rules, cmake/vux.cmake).
#ifndef VUX_OWN_vux_rules
#error "llc_int.h is private to vux_rules: include its public header"
#endif

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "llc_lib.h"

enum {
  LLC_NAMELEN = 40,   // part, class, package, pin, net and attribute names
  LLC_TEXTLEN = 200,  // values and token texts
};

// Parser error codes of a failed parse.
enum {
  LLC_PERR_CLOSE = 1,
  LLC_PERR_STACK = 2,
  LLC_PERR_NOFILE = 128,
  LLC_PERR_TOKLEN = 129,
  LLC_PERR_SYNTAX = 130,
  LLC_PERR_EOF = 131,
  LLC_PERR_REPORTED = 256,
};

// One token of an element's content.
struct LlcTok {
  enum Kind { INT, STR, BEGIN, END } kind;
  int32_t value;
  std::string text;
  int maxlen;  // string limit when written
};

// One operation on the design file, applied when the run ends without errors.
struct LlcOp {
  bool remove;  // delete the element (a missing one is no error), else write it
  std::string name;
  std::vector<LlcTok> toks;
};

// Pin table record. Swap data: element >= 0 means the pin has swap data.
struct LlcPin {
  std::string name;
  int element = -1, statement = -1, subgroup = -1, block = -1, position = -1;
  int xlat = -1, alt = -1, xpos = -1;
  int net = -1;
  int powwidth = -1, routwidth = -1, mindist = -1, priority = -1;  // value pool indexes
  int liststate = 0;  // 0 not a symbol pin, 1 pin statement, 2 implied (bus, xlat name)
  bool bus = false;
};

struct LlcNet {
  int key;  // -1 named net, else number of the internal net
  std::string name;
};

struct LlcPinAttr {
  int name;  // value pool index
  std::string value;
  std::vector<int> pins;
};

struct LlcNetAttr {
  int pin, value;  // pool indexes
  std::string name;
};

struct LlcLogName {
  int xlat, pos;
  std::string name;
};

struct LlcXlat {
  int npos = 0;  // positions (length of the logical list / number of tuples)
  int nalt = 0;  // alternatives
};

struct LlcArch {
  int tag;
  std::string name;
};

// Statement context of the pins of a pin list.
enum LlcCtx {
  LLC_CTX_BUS,
  LLC_CTX_PIN,
  LLC_CTX_NET,
  LLC_CTX_POWWIDTH,
  LLC_CTX_ROUTWIDTH,
  LLC_CTX_MINDIST,
  LLC_CTX_PRIORITY,
  LLC_CTX_NETATTR,
  LLC_CTX_ATTR,
  LLC_CTX_SWAP,
  LLC_CTX_XLATNAME,
  LLC_CTX_XLATPIN,
  LLC_CTX_TUPLE,
};

// Definition state, reset when a part name has been read.
struct LlcDef {
  std::string part, cls, package, comment;
  bool isvirtual = false, logical = false, subpart = false, deflt = false, mainpart = false;
  bool pinsdecl = false, busdecl = false;
  std::vector<std::string> packages;
  std::vector<LlcPin> pins;
  std::vector<LlcNet> nets;
  std::vector<std::string> pool;
  std::vector<std::pair<int, std::string>> attrs;
  std::vector<LlcPinAttr> pinattrs;
  std::vector<LlcNetAttr> netattrs;
  std::vector<LlcLogName> lognames;
  std::vector<LlcXlat> xlats;
  std::vector<std::string> calls;
  std::vector<LlcArch> arch;
  // lookups of the tables above
  std::map<std::pair<int, std::string>, int> netattrindex;  // (pin, attribute) -> netattrs
  std::set<std::pair<int, int>> pinattrseen;                // (attribute name, pin)
  std::map<std::string, int> lognameindex;                  // name -> lognames
  std::map<std::string, int> poolindex;                     // text -> pool
  std::set<int> attrseen;                                   // pool index of each attrs name
  int nswap = 0, ninternal = 0, nfreeattr = 1;
  // statement in progress
  LlcCtx ctx = LLC_CTX_PIN;
  int curnet = -1, curvalue = -1, curattr = -1;
  std::string curattrname, curattrbase, curvaluetext;
  int sw_block = -1, sw_element = 0, sw_position = 0, sw_sub = -1;
  bool sw_internal = false, sw_inner = false;
  int xl_pos = 0, xl_alt = 0, xl_first = -1, xl_count = 0, xl_tuple = 0;
};

// Run state (process-wide, reset at the start of every run).
struct LlcState {
  LlcPrintFunc print = nullptr;
  int line = 1;
  int msgstate = 0;  // 0 nothing, 1 an error, 2 only warnings
  int perr = 0;      // parser error code of a failed parse
  bool autoclass = false, attrlower = false;
  // scanner
  FILE *fp = nullptr;
  const char *src = nullptr;
  size_t srcpos = 0;
  int pushback = -2;  // pushed-back character, -2 none
  bool sawend = false, done = false;
  std::string toktext;            // text of the last token read
  std::vector<std::string> vals;  // token texts of the parse (semantic values index them)
  LlcDef def;
  std::vector<LlcOp> ops;
};
extern LlcState llc_state;

// Messages: print through the callback. llc_error sets the message state to 1 and the parser
// error to 256; llc_warning sets the message state to 2 when it is 0. arg is cut to 200 bytes.
void llc_error(const char *key, const char *arg = "", const char *arg2 = "");
void llc_warning(const char *key, const char *arg = "", const char *arg2 = "");
void llc_out(const char *text);
// llc_ddbmessage: the current ddb_error as an error line (line 0 when the run is writing).
void llc_ddbmessage();
const char *llc_msg(const char *key);

// The keywords of the language (codes 8..39 of the scanner, in this order).
inline constexpr int LLC_NKEYWORDS = 32;
extern const char *const llc_keywords[LLC_NKEYWORDS];

// Scanner: next token code (Bison codes) and its text in llc_state.toktext; -1 ends the parse
// with llc_state.perr set.
int llc_scan();
// llc_parse: parses the opened source; 0 or -1 (llc_state.perr).
int llc_parse();

// Semantic actions (llc_sem.cpp). Those returning int give -1 when the run is aborted (an
// aborting error was reported).
int llc_checkname(std::string &name, bool lower);
int llc_startpart(const std::string &name);
int llc_setclass(const std::string &name);
void llc_setkind(int kind);  // LLC_REC_VIRTUAL, LLC_REC_LOGICAL, LLC_REC_MAINPART
int llc_addpackage(const std::string &name, bool deflt);
int llc_setsubpart(const std::string &name);
int llc_delete(const std::string &name);
void llc_context(LlcCtx ctx);
int llc_netstart(const std::string *name);  // null: internal net
int llc_pinitem(const std::string &start, const std::string *end, const std::string *step);
int llc_piece(std::string &acc, const std::string &piece);
int llc_attrhead(const std::string &name, const std::string *index, const std::string &value);
void llc_partattr();
int llc_netattrstart(int which, const std::string *name, const std::string &value);
void llc_netattrend();
void llc_comment(const std::string &text);
void llc_call(const std::string &name);
int llc_archpart(const std::string &name);
int llc_archentry(int tag, const std::string &name);
void llc_archend();
void llc_swapstart(bool internal);
void llc_swapblockbegin();
void llc_swapblockend();
void llc_swapgroupbegin();
void llc_swapgroupend();
void llc_swapinnerbegin();
void llc_swapinnerend();
int llc_swapsingle(const std::string &pin);
void llc_swapend();
void llc_xlatstart();
void llc_xlatlist(int alt);  // -1 the logical names, else the alternative
void llc_xlatcheck();
int llc_xlattuplename(const std::string &pin);
void llc_xlattupleend();
int llc_enddef();  // end of a definition: checks, element built into the operation list
void llc_resetdef();

// Element building (llc_write.cpp).
void llc_builddef(const LlcDef &d);
// llc_writeops: opens the design file and applies the collected operations. 0 or -1.
int llc_writeops(const char *ddbfile);
