/* SQL engine: statement grammar (GNU Bison, LALR(1)). Exactly one statement, then the end of
 * the text. The statement runs while it is parsed: the actions open the database and the
 * tables, resolve names and build the row buffer and the where-tree as the tokens arrive; the
 * statement's work (sqe_run) is done once the end of the text has been read, so that nothing is
 * written for a text that turns out to be malformed.
 *
 * Binding, loose to tight: OR, AND, NOT, comparison, "+" "-", "*" "/" "%". A number followed by
 * "/" begins a date (day/month/year), so a literal number cannot be divided. A where-clause holds
 * at most 11 pending conditions (open parentheses and ORs whose right side is still open) and at
 * most 11 pending arithmetic operators; more stops the statement (parser status 7). */

%require "3.2"
%define api.pure full
%define api.prefix {sqe_yy}
%define api.token.prefix {TK_}
%parse-param {SqlStmt *st}
%lex-param {SqlStmt *st}

%code top {
/* Parser stack limit: more states stop the statement with parser status 2. The stack starts
 * at its limit, so it never moves to the heap: an allocation failure that unwinds the parser
 * leaves nothing behind. */
#define YYMAXDEPTH 2000
#define YYINITDEPTH 2000
}

%code requires {
#include <string>
struct SqlStmt;
struct SqlExpr;
struct SqlCond;
}

%code {
#include "ddb.h"
#include "sql_int.h"

static int sqe_yylex(SQE_YYSTYPE *lval, SqlStmt *st);
static void sqe_yyerror(SqlStmt *st, const char *msg);

/* A failing action stops the statement; the reason is in sqe_g.fail, or in ddb_error when a
 * call of the file layer failed. */
#define ACT(call)                      \
  do {                                 \
    if ((call) < 0) {                  \
      st->pstatus = SQL_PSACTION;      \
      YYABORT;                         \
    }                                  \
  } while (0)
/* A tree node that would nest too deep stops the statement. */
#define NODE(dst, call)                \
  do {                                 \
    dst = (call);                      \
    if (!dst) {                        \
      st->pstatus = SQL_PSNEST;        \
      YYABORT;                         \
    }                                  \
  } while (0)
#define PENDING(counter)                                              \
  do {                                                                \
    if (++st->counter > SQL_STACKMAX ||                               \
        st->orpend + st->parens > SQL_STACKMAX) {                     \
      st->pstatus = SQL_PSNEST;                                       \
      YYABORT;                                                        \
    }                                                                 \
  } while (0)
}

%union {
  const std::string *s;
  SqlExpr *e;
  SqlCond *c;
  int i;
}

%token <s> IDENT NUMBER TEXT
%token CREATE TABLE DROP INDEX CACHE WRITE ON READ OFF INSERT INTO VALUES QUICKINSERT DELETE
%token FROM SELECT HELP INTEGER FLOAT STRING DATE BOOLEAN WHERE OR AND NOT LIKE NEXTTO PREVTO
%token UPPER LOWER NULL TRUE FALSE NE GE LE END

%type <e> literal expr term factor colref
%type <c> cond andcond notcond
%type <i> coltype cmpop

/* A number followed by "/" is the start of a date. */
%precedence NUMBER_ALONE
%precedence '/'

%%

input: statement END { ACT(sqe_run(st)); } ;

statement: create | drop | index | cache | insert | delete | select | help ;

create:
  CREATE TABLE { st->kind = SQL_KCREATE; ACT(sqe_act_open(st, 1)); }
  IDENT '(' { ACT(sqe_act_createtable(st, *$4)); } coldefs ')' ';' ;
coldefs: coldef | coldefs ',' coldef ;
coldef: IDENT coltype { ACT(sqe_act_createcol(st, *$1, $2)); } ;
coltype:
  INTEGER { $$ = SQL_INTEGER; }
| FLOAT { $$ = SQL_FLOAT; }
| STRING { $$ = SQL_STRING; }
| DATE { $$ = SQL_DATE; }
| BOOLEAN { $$ = SQL_BOOLEAN; } ;

drop: DROP TABLE { st->kind = SQL_KDROP; ACT(sqe_act_open(st, 1)); } table ';' ;
index: INDEX TABLE { st->kind = SQL_KINDEX; ACT(sqe_act_open(st, 1)); } table ';' ;
table: IDENT { ACT(sqe_act_table(st, *$1)); } ;

cache:
  CACHE WRITE ON { st->kind = SQL_KCACHEWRITE; ACT(sqe_act_open(st, 1)); } ';'
| CACHE READ ON { st->kind = SQL_KCACHEREAD; ACT(sqe_act_open(st, 0)); } ';'
| CACHE OFF ';' { st->kind = SQL_KCACHEOFF; } ;

insert: insword INTO { ACT(sqe_act_open(st, 1)); } table VALUES '(' values ')' ';' ;
insword: INSERT { st->kind = SQL_KINSERT; } | QUICKINSERT { st->kind = SQL_KQUICK; } ;
values: ivalue | values ',' ivalue ;
ivalue:
  %empty { ACT(sqe_act_ivalue(st, nullptr)); }
| literal { ACT(sqe_act_ivalue(st, $1)); } ;

delete: DELETE FROM { st->kind = SQL_KDELETE; ACT(sqe_act_open(st, 1)); } fromlist where ';' ;

select:
  SELECT { st->kind = SQL_KSELECT; ACT(sqe_act_open(st, 0)); }
  selcols FROM fromlist { ACT(sqe_act_selresolve(st)); } where ';' ;
selcols: %empty | collist ;
collist: selcol | collist ',' selcol ;
selcol:
  IDENT { sqe_act_selcol(st, nullptr, *$1); }
| IDENT '.' IDENT { sqe_act_selcol(st, $1, *$3); } ;
fromlist:
  IDENT { ACT(sqe_act_from(st, *$1)); }
| fromlist ',' IDENT { ACT(sqe_act_from(st, *$3)); } ;

help: HELP { st->kind = SQL_KHELPALL; ACT(sqe_act_open(st, 0)); } helptail ';' ;
helptail: %empty | IDENT { st->kind = SQL_KHELP; ACT(sqe_act_table(st, *$1)); } ;

where:
  %empty
| WHERE { ACT(sqe_act_wherestart(st)); } cond { st->where = $3; } ;

cond:
  andcond
| andcond OR { PENDING(orpend); } cond { --st->orpend; NODE($$, sqe_mkbool(st, SQL_COR, $1, $4)); } ;
andcond:
  notcond
| andcond AND notcond { NODE($$, sqe_mkbool(st, SQL_CAND, $1, $3)); } ;
notcond:
  expr cmpop expr { NODE($$, sqe_mkcmp(st, $2 & 0xFF, $2 >> 8, $1, $3)); }
| NOT notcond { NODE($$, sqe_mkbool(st, SQL_CNOT, $2, nullptr)); }
| '(' cond ')' { $$ = $2; } ;
cmpop:
  '=' { $$ = SQL_OPEQ; }
| NE { $$ = SQL_OPNE; }
| '>' { $$ = SQL_OPGT; }
| GE { $$ = SQL_OPGE; }
| '<' { $$ = SQL_OPGT | 0x100; }
| LE { $$ = SQL_OPGE | 0x100; }
| LIKE { $$ = SQL_OPLIKE; }
| NEXTTO { $$ = SQL_OPNEXT; }
| PREVTO { $$ = SQL_OPPREV; } ;

expr:
  term
| expr '+' { PENDING(oppend); } term { --st->oppend; NODE($$, sqe_mkarith(st, SQL_XADD, $1, $4)); }
| expr '-' { PENDING(oppend); } term { --st->oppend; NODE($$, sqe_mkarith(st, SQL_XSUB, $1, $4)); } ;
term:
  factor
| term '*' { PENDING(oppend); } factor { --st->oppend; NODE($$, sqe_mkarith(st, SQL_XMUL, $1, $4)); }
| term '/' { PENDING(oppend); } factor { --st->oppend; NODE($$, sqe_mkarith(st, SQL_XDIV, $1, $4)); }
| term '%' { PENDING(oppend); } factor { --st->oppend; NODE($$, sqe_mkarith(st, SQL_XMOD, $1, $4)); } ;
factor:
  literal
| colref
| '(' expr ')' { $$ = $2; }
| UPPER '(' expr ')' { NODE($$, sqe_mkarith(st, SQL_XUPPER, $3, nullptr)); }
| LOWER '(' expr ')' { NODE($$, sqe_mkarith(st, SQL_XLOWER, $3, nullptr)); } ;
colref:
  IDENT { $$ = sqe_mkref(st, nullptr, *$1); }
| IDENT '.' IDENT { $$ = sqe_mkref(st, $1, *$3); } ;

literal:
  NUMBER %prec NUMBER_ALONE { $$ = sqe_mklit(st, SQL_LNUM, $1); }
| '-' NUMBER { $$ = sqe_mklit(st, SQL_LNEG, $2); }
| NUMBER '/' NUMBER '/' NUMBER { $$ = sqe_mklit(st, SQL_LDATE, $1, $3, $5); }
| TEXT { $$ = sqe_mklit(st, SQL_LTEXT, $1); }
| TRUE { $$ = sqe_mkvalue(st, sqe_bool(1)); }
| FALSE { $$ = sqe_mkvalue(st, sqe_bool(0)); }
| NULL { $$ = sqe_mkvalue(st, SqlValue()); } ;

%%

/* Parser token of each scanner token kind from SQL_TKEYWORD on. */
static const int keytoken[34] = {
    TK_CREATE, TK_TABLE,  TK_DROP,    TK_INDEX,  TK_CACHE,   TK_WRITE,  TK_ON,
    TK_READ,   TK_OFF,    TK_INSERT,  TK_INTO,   TK_VALUES,  TK_QUICKINSERT,
    TK_DELETE, TK_FROM,   TK_SELECT,  TK_HELP,   TK_INTEGER, TK_FLOAT,  TK_STRING,
    TK_DATE,   TK_BOOLEAN, TK_WHERE,  TK_OR,     TK_AND,     TK_NOT,    TK_LIKE,
    TK_NEXTTO, TK_PREVTO, TK_UPPER,   TK_LOWER,  TK_NULL,    TK_TRUE,   TK_FALSE};

static int sqe_yylex(SQE_YYSTYPE *lval, SqlStmt *st) {
  if (st->ended) return TK_YYEOF;
  int kind = sqe_scan(st);
  switch (kind) {
    case SQL_TEND:
      st->ended = true;
      return TK_END;
    case SQL_TLONG:
      st->pstatus = SQL_PSLONG;
      return TK_SQE_YYerror;
    case SQL_TBAD:
      return TK_SQE_YYUNDEF;
    case SQL_TIDENT:
    case SQL_TNUMBER:
    case SQL_TSQUOTE:
    case SQL_TDQUOTE:
      st->texts.push_back(std::make_unique<std::string>(st->tok));
      lval->s = st->texts.back().get();
      if (kind != SQL_TIDENT) st->lits.push_back(lval->s);
      return kind == SQL_TIDENT ? TK_IDENT : kind == SQL_TNUMBER ? TK_NUMBER : TK_TEXT;
    default:
      break;
  }
  if (kind < SQL_TTWOCHAR) {
    if (kind == SQL_TKEYWORD + 22) st->inwhere = 1;  /* "where" */
    return keytoken[kind - SQL_TKEYWORD];
  }
  if (kind < SQL_TONECHAR) {
    static const int two[3] = {TK_NE, TK_GE, TK_LE};
    return two[kind - SQL_TTWOCHAR];
  }
  int c = sqe_onechar[kind - SQL_TONECHAR];
  if (st->inwhere && c == '(' && ++st->parens + st->orpend > SQL_STACKMAX) {
    st->pstatus = SQL_PSNEST;
    return TK_SQE_YYerror;
  }
  if (st->inwhere && c == ')' && st->parens > 0) --st->parens;
  return c;
}

static void sqe_yyerror(SqlStmt *st, const char *) {
  if (st->pstatus != SQL_PSOK) return;
  st->pstatus = SQL_PSSYNTAX;
  sqe_g.item = st->tok;
}

int sqe_parse(SqlStmt *st) {
  /* Room for the token texts and values of a usual statement at once (no regrowth). */
  st->texts.reserve(16);
  st->exprs.reserve(8);
  int r = sqe_yyparse(st);
  if (r == 2) st->pstatus = SQL_PSSTACK;
  else if (r != 0 && st->pstatus == SQL_PSOK) st->pstatus = SQL_PSSYNTAX;
  return r;
}
