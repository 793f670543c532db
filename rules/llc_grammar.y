/* Logical library compiler: grammar of the definition language (GNU Bison, LALR(1)).
 *
 * A source is "defmake", commands, "end", "." (nothing after the "." is read), or exactly one
 * command followed by the end of the input. The actions run in llc_sem.cpp; an action that
 * reports an aborting error returns -1 and the parse stops (parser error 256, already
 * reported). Semantic values are indexes into llc_state.vals (token texts and built names).
 *
 * Where a double-quoted string stands (attribute names and values, net attribute values, the
 * comment) a single-quoted string is accepted as well, so that every stored value, one holding
 * a double quote included, can be written back as source. */

%require "3.2"
%define api.pure full
%define api.prefix {llc_yy}
%define api.token.prefix {TK_}
%define api.value.type {int}

%code top {
/* Parser stack limit: more states stop the run with parser error 2. */
#define YYMAXDEPTH 2000
}

%code {
#include <string>

#include "llc_int.h"

static int llc_yylex(int *lval);
static void llc_yyerror(const char *msg);

/* The text of semantic value i. */
#define V(i) (llc_state.vals[(i)])
/* A failing action stops the parse; it has reported its error (parser error 256). */
#define ACT(call)                          \
  do {                                     \
    if ((call) < 0) {                      \
      llc_state.perr = LLC_PERR_REPORTED;  \
      YYABORT;                             \
    }                                      \
  } while (0)
}

%token IDENT NUMBER SQSTR DQSTR
%token DEFMAKE END AUTOCLASS ATTRLOWERCASE DELETE PART CLASS SUBPART VIRTUAL LOGICAL MAINPART
%token DEFAULT BUS NET PIN NONE SWAP XLAT NETATTR PRIORITY MINDIST POWWIDTH ROUTWIDTH NEWATTR
%token COMMENT CALL ARCHITECTURE INTERNAL TO OR ON OFF

%%

source: DEFMAKE commands END '.' | command ;
commands: %empty | commands command ;
command:
  partdef
| DELETE PART name ';' { ACT(llc_delete(V($3))); }
| AUTOCLASS '=' switch ';' { llc_state.autoclass = $3; }
| ATTRLOWERCASE '=' switch ';' { llc_state.attrlower = $3; } ;
switch: ON { $$ = 1; } | OFF { $$ = 0; } ;
name: IDENT | NUMBER | SQSTR | DQSTR ;
value: DQSTR | SQSTR ;

partdef: PART name ':' { ACT(llc_startpart(V($2))); } classopt kind { ACT(llc_enddef()); } ;
classopt: %empty | CLASS name { ACT(llc_setclass(V($2))); } ;
kind:
  VIRTUAL { llc_setkind(LLC_REC_VIRTUAL); } vbody
| LOGICAL { llc_setkind(LLC_REC_LOGICAL); } vbody
| mainopt packages pbody
| SUBPART name { ACT(llc_setsubpart(V($2))); } pbody ;
mainopt: %empty | MAINPART { llc_setkind(LLC_REC_MAINPART); } ;
packages: pkglist | DEFAULT dpkglist ;
pkglist: name { ACT(llc_addpackage(V($1), false)); }
| pkglist ',' name { ACT(llc_addpackage(V($3), false)); } ;
dpkglist: name { ACT(llc_addpackage(V($1), true)); }
| dpkglist ',' name { ACT(llc_addpackage(V($3), true)); } ;

vbody: ';' | '{' vstmts '}' ;
vstmts: vstmt | vstmts vstmt ;
pbody: ';' | '{' pstmts '}' ;
pstmts: pstmt | pstmts pstmt ;
common: busst | netst | pinst | newattr | netattr | commentst ;
vstmt:
  common
| CALL name ';' { llc_call(V($2)); }
| ARCHITECTURE '{' instances '}' ;
pstmt:
  common
| PIN NONE ';' { llc_state.def.pinsdecl = true; }
| SWAP swapspec
| XLAT { llc_xlatstart(); } xlatspec ;

busst: BUS '(' { llc_context(LLC_CTX_BUS); } pinlist ')' ';' ;
pinst: PIN '(' { llc_context(LLC_CTX_PIN); } pinlist ')' ';' ;
netst:
  NET name ':' '(' { ACT(llc_netstart(&V($2))); } pinlist ')' ';'
| NET INTERNAL ':' '(' { ACT(llc_netstart(nullptr)); } pinlist ')' ';' ;
newattr: attrhead ';' { llc_partattr(); } | attrhead TO '(' pinlist ')' ';' ;
attrhead: NEWATTR value idxopt '=' value
  { ACT(llc_attrhead(V($2), $3 >= 0 ? &V($3) : nullptr, V($5))); } ;
idxopt: %empty { $$ = -1; } | ',' NUMBER { $$ = $2; } ;
netattr:
  NETATTR which value ':' '('
  { ACT(llc_netattrstart($2 < 0 ? -$2 - 1 : LLC_CTX_NETATTR, $2 < 0 ? nullptr : &V($2), V($3))); }
  pinlist ')' ';' { llc_netattrend(); } ;
which:
  PRIORITY { $$ = -1 - LLC_CTX_PRIORITY; }
| MINDIST { $$ = -1 - LLC_CTX_MINDIST; }
| POWWIDTH { $$ = -1 - LLC_CTX_POWWIDTH; }
| ROUTWIDTH { $$ = -1 - LLC_CTX_ROUTWIDTH; }
| DQSTR | SQSTR | IDENT ;
commentst: COMMENT '=' value ';' { llc_comment(V($3)); } ;

instances: instance | instances instance ;
instance: PART name '(' { ACT(llc_archpart(V($2))); } conns ')' ';' { llc_archend(); } ;
conns: conn | conns ',' conn ;
conn: pinname ':' { ACT(llc_archentry(LLC_ARCH_SUBPIN, V($1))); } target ;
target:
  pinname { ACT(llc_archentry(LLC_ARCH_PIN, V($1))); }
| NET name { ACT(llc_archentry(LLC_ARCH_NET, V($2))); }
| '&' name { ACT(llc_archentry(LLC_ARCH_REFNET, V($2))); }
| NET '&' name { ACT(llc_archentry(LLC_ARCH_REFNET, V($3))); } ;

swapspec: swapint '(' swapbody ')' ';' { llc_swapend(); } ;
swapint: %empty { llc_swapstart(false); } | INTERNAL { llc_swapstart(true); } ;
swapbody: elements | blocks ;
blocks: block | blocks ',' block ;
block: '[' { llc_swapblockbegin(); } elements ']' { llc_swapblockend(); } ;
elements: element | elements ',' element ;
element:
  pinname { ACT(llc_swapsingle(V($1))); }
| '(' { llc_swapgroupbegin(); } items ')' { llc_swapgroupend(); } ;
items: item | items ',' item ;
item:
  pinname { ACT(llc_pinitem(V($1), nullptr, nullptr)); }
| '(' { llc_swapinnerbegin(); } pinlist ')' { llc_swapinnerend(); } ;

xlatspec:
  '(' { llc_xlatlist(-1); } pinlist ')' TO '(' { llc_xlatlist(0); } pinlist ')'
  { llc_xlatcheck(); } orlist ';'
| '(' tuples ')' ';' ;
orlist: %empty | orlist OR '(' { llc_xlatlist(1); } pinlist ')' { llc_xlatcheck(); } ;
tuples: tuple | tuples ',' tuple ;
tuple: '(' pinname ',' { ACT(llc_xlattuplename(V($2))); } pinlist ')' { llc_xlattupleend(); } ;

pinlist: pinitem | pinlist ',' pinitem ;
pinitem:
  pinname { ACT(llc_pinitem(V($1), nullptr, nullptr)); }
| pinname '-' pinname { ACT(llc_pinitem(V($1), &V($3), nullptr)); }
| pinname '-' pinname ':' NUMBER { ACT(llc_pinitem(V($1), &V($3), &V($5))); } ;
pinname:
  pieces
| '/' pieces { V($2) = std::string("/") + V($2); if (V($2).size() > LLC_NAMELEN) V($2).resize(LLC_NAMELEN); $$ = $2; } ;
pieces:
  piece { $$ = (int)llc_state.vals.size(); llc_state.vals.emplace_back(); ACT(llc_piece(V($$), V($1))); }
| pieces piece { ACT(llc_piece(V($1), V($2))); $$ = $1; } ;
piece: IDENT | NUMBER | SQSTR | DQSTR | '.' ;

%%

/* Parser token of each scanner code: 0 end, 1 bad character, 2 identifier, 3 number,
 * 4 single-quoted, 5 double-quoted string, 8..39 keywords, 40..53 single characters. */
static const int llc_keytok[32] = {
    TK_DEFMAKE,  TK_END,      TK_AUTOCLASS, TK_ATTRLOWERCASE, TK_DELETE,   TK_PART,
    TK_CLASS,    TK_SUBPART,  TK_VIRTUAL,   TK_LOGICAL,       TK_MAINPART, TK_DEFAULT,
    TK_BUS,      TK_NET,      TK_PIN,       TK_NONE,          TK_SWAP,     TK_XLAT,
    TK_NETATTR,  TK_PRIORITY, TK_MINDIST,   TK_POWWIDTH,      TK_ROUTWIDTH, TK_NEWATTR,
    TK_COMMENT,  TK_CALL,     TK_ARCHITECTURE, TK_INTERNAL,   TK_TO,       TK_OR,
    TK_ON,       TK_OFF};
static const char llc_chartok[] = ".=;:,{}()[]&-/";

static int llc_yylex(int *lval) {
  int code = llc_scan();
  if (code < 0) return TK_LLC_YYerror;
  if (code == 0) return TK_YYEOF;
  if (code == 1) return TK_LLC_YYUNDEF;
  if (code >= 8 && code < 40) return llc_keytok[code - 8];
  *lval = (int)llc_state.vals.size();
  llc_state.vals.push_back(llc_state.toktext);
  if (code >= 40) return llc_chartok[code - 40];
  static const int texttok[4] = {TK_IDENT, TK_NUMBER, TK_SQSTR, TK_DQSTR};
  return texttok[code - 2];
}

static void llc_yyerror(const char *) {
  if (llc_state.perr == 0) llc_state.perr = LLC_PERR_SYNTAX;
}

int llc_parse() {
  llc_state.vals.clear();
  int r = llc_yyparse();
  if (r == 0) return 0;
  if (r == 2) llc_state.perr = LLC_PERR_STACK;
  else if (llc_state.perr == 0) llc_state.perr = LLC_PERR_SYNTAX;
  return -1;
}
