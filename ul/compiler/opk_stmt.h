// Code side of the compiler: code item emission, jump labels, the expression stack and the
// operand routines that statements, expressions and declarations share.
//
// Code items: opk_emit appends an opcode item and, when the opcode's argument kind is not 0, one
// argument item. Nothing is appended while emission is suppressed (unreachable code with
// optimisation, or a directive's expression); in the definitions pass items are only counted.
//
// Jump-label kinds (OpkLabel.kind): 1 if/else jump, 2 for condition start, 3 for exit jump,
// 4 for step start, 5 for jump to the body, 6 while top, 7 while exit jump, 8 do top, 9 switch
// scope, 10 pending case jumps to statements, 11 pending jump to the next labels, 12 forall top,
// 13 forall exit jump, 14 continue scope, 15 pending continue, 16 break scope, 17 pending break,
// 18 "||" level marker, 19 pending "||" jump, 20 "&&" level marker, 21 pending "&&" jump,
// 23 jump over a function body, 24 brace initialiser counter, 25 pending "?:" jump, 26
// conditional directive. Positions of jumps are those of their address items; -1 when no jump
// was emitted.
#pragma once

#include "opk_int.h"

enum {
  OPK_CODEMAX = 1048448,  // items of one code list at most
  OPK_FORALLMAX = 19,     // nested forall loops at most
};

// ---- opk_code.cpp: emission and labels ------------------------------------------------------
int opk_emititem(int value, int kind);
int opk_emit(int opcode, int arg);
// Count forms: push n (n > 0), pop n (popt for 1), swap n and xchg n (xchgt for 2, nothing
// below 2).
int opk_emitpush(int n);
int opk_emitpop(int n);
int opk_emitswap(int n);
int opk_emitxchg(int n);
// opk_emitjump: emits opcode (a jump) with address -1 and pushes a label of the kind at its
// address item (-1 when the jump was suppressed). 0 or -1.
int opk_emitjump(int kind, int flag, int opcode);
void opk_labelpatch(int pos, int target);
int opk_reljmplab(int kind);
// opk_elsejump: at the start of the second branch of a condition whose label of the kind is
// open: emits the jump over that branch (left out when optimising a constant condition),
// resolves the condition's jump to here and opens the label of the jump. where names the
// routine in an internal error. 0 or -1.
int opk_elsejump(int kind, const char *where);
void opk_breakresolve();
void opk_continueresolve(int target);
void opk_caseresolve(int kind);
void opk_orresolve();
void opk_andresolve();
// opk_emitting: items are appended (not suppressed, not in a directive).
bool opk_emitting();

// ---- opk_expr.cpp: expression stack and operand routines ----------------------------------
int opk_exstkpush(const OpkOperand &op);
void opk_exstkpop();
OpkOperand *opk_exstktop(int depth);  // 0 top, 1 second; null when too few entries
bool opk_isconst(const OpkOperand &op);
bool opk_isvar(const OpkOperand &op);  // global, local or parameter
// opk_iszero: the operand is a constant zero (int 0, double 0.0, char 0, empty or no text).
bool opk_iszero(const OpkOperand &op);
int opk_deref1(OpkOperand *op, int drop);
int opk_store(OpkOperand *op);
int opk_chklogic(OpkOperand *op, const char *optext);
int opk_chkcompare(OpkOperand *l, OpkOperand *r, const char *optext, int allowarrays);
int opk_chkassign(OpkOperand *t, OpkOperand *s, const char *fmt, const char *name);
int opk_convert(const OpkOperand &target, const OpkOperand &value);
bool opk_samevar(const OpkOperand &a, const OpkOperand &b);
int opk_constequal(const OpkOperand &l, const OpkOperand &r);  // 1 equal, 0 not
// opk_loaddefault: loads the default value of a type (int 0, double 0.0, char 0, empty string,
// the empty index; an empty value for arrays and structs). 0 or -1.
int opk_loaddefault(int type, int dims);
// opk_constwarn: warning "Konstanter '%s'-Ausdruck" (code pass, level 2).
void opk_constwarn(const char *word);

// ---- opk_stmt.cpp: function framing, forall stack ----------------------------------------
int opk_fctcodebegin();
int opk_fctcodeframe();
int opk_fctcodeend();
// opk_initprepare: an initialiser follows the declarator of the variable name: pushes the
// variable as the assignment target. 0 or -1.
int opk_initprepare(const std::string &name);
// opk_forallof: when op is the loop variable of an active forall loop with an of-part, the
// of-variable (as an operand) in *of and 1; else 0.
int opk_forallof(const OpkOperand &op, OpkOperand *of);
// opk_isloopvar: op is the loop variable of an active forall loop.
bool opk_isloopvar(const OpkOperand &op);
void opk_resetcode();  // clears the forall stack (start of each pass)
