// Parser generator for the grammar section of a program ("#" "bnf" "{" ... "}"): the tables that
// the section's actions (p_bnf) fill in the definitions pass, the parser/scanner state machine
// built at the section's end, and its store into the program element.
//
// Terminal numbers: the token classes 0 EOF, 1 UNKNOWN, 2 IDENT, 3 NUMBER, 4 SQSTR, 5 DQSTR,
// 6 EOLN, 7 EOFINC; then the keywords, the double-character operators and the single-character
// operators, each class in order of first appearance. T (nterminals) is 8 plus the number of
// terminal texts; production p is symbol T + p. Production 0 is the start production.
//
// The tables are process-wide and belong to the program unit whose hasbnf flag is set; the next
// grammar section resets them.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"
#include "opk_int.h"

enum {
  OPK_BNF_TEXTLEN = 80,  // production names and terminal texts
  OPK_BNF_FUNCLEN = 40,  // action function names
  OPK_BNF_DELIMLEN = 2,  // comment delimiters
  OPK_BNF_NCLASS = 8,    // token classes (terminals 0..7)
  OPK_BNF_MAXSINGLE = 1024,
  OPK_BNF_MAXSTATES = 65536,  // the interpreter loads no more
};

// Terminal classes.
enum { OPK_BNF_TCLASS = 0, OPK_BNF_TKEYWORD = 1, OPK_BNF_TOP2 = 2, OPK_BNF_TOP1 = 3 };

struct OpkBnfSym {
  int value = 0;   // terminal number, production number, or a negative placeholder
  int tclass = 0;  // terminals: OPK_BNF_TCLASS .. OPK_BNF_TOP1
  int action = 0;  // 1-based index into the action table, 0 none
  int nonterminal = 0;
};

struct OpkBnfProd {
  std::string name;
  std::vector<std::vector<OpkBnfSym>> forms;  // alternatives in order
  int closure = 0;  // 0 not marked, 1 to do, 2 done (while a state is processed)
  int pending = 0;  // the action its closure items carry
  int used = 0;     // some alternative names it
};

struct OpkBnfName {
  std::string name;
  int value = 0;  // production number, or a placeholder (-2, -3, ...)
};

struct OpkBnfTerm {
  std::string text;
  int tclass = 0;
  int number = 0;  // within its class, in order of first appearance
};

struct OpkBnfAction {
  std::string name;  // user function
  int arg = -1;      // -1: none
};

struct OpkBnfItem {
  int prod = 0, alt = 0, pos = 0, action = 0;
};

struct OpkBnfTrans {
  int symbol = 0;  // terminal number, or T + production
  int target = 0;  // state
  int action = 0;  // action number, 0 none
};

struct OpkBnfState {
  std::vector<OpkBnfItem> kernel;
  std::vector<OpkBnfTrans> trans;  // ascending symbol
  int reduce = -1;                 // index of the state's reduction
  int redact = 0;                  // action of the reduction
};

struct OpkBnfReduction {
  int length = 0;  // symbols of the reduced alternative
  int prod = 0;    // production; -1 the start production, -2 the error reduction
};

struct OpkBnfTables {
  std::vector<OpkBnfProd> prods;
  std::vector<OpkBnfName> names;
  std::vector<OpkBnfTerm> terms;
  std::vector<OpkBnfAction> actions;
  std::vector<std::pair<std::string, std::string>> comments;  // start, end ("" to line end)
  std::vector<OpkBnfState> states;
  std::vector<OpkBnfReduction> reductions;
  int nkeywords = 0, nops2 = 0, nops1 = 0;
  int nterminals = OPK_BNF_NCLASS;
};

extern OpkBnfTables opk_bnf;

// opk_bnfstore: writes the state machine of the unit's parser definition into the open program
// element (counts, states, reductions, actions, keywords, operators, comment delimiters); 0, or
// -1 after the internal error "opk_bnfstore" (more than 1024 single-character operators) or
// "bnfstore" (an action function the unit does not hold), or a failed token write (the caller
// reports the database error).
int opk_bnfstore(DdbHandle h, const OpkUnit *unit);

// opk_bnfdrop: the unit loses its parser definition (the optimiser's pass for a program that
// never parses with it).
void opk_bnfdrop(OpkUnit *unit);

// opk_bnfisaction: 1 when the unit's parser definition names the user function as an action.
int opk_bnfisaction(const OpkUnit *unit, const std::string &name);
