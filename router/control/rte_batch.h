// Router control: the pieces of the batch runner.
#pragma once

#include <string>

#include "rte_param.h"

// One batch step type: its text in the batch list and in the batch dialog, its letter in the
// batch list (0 none), the integer arguments it takes (0..2) and whether it takes a name.
struct RteStepKind {
  int type;
  const char *listtext;
  const char *dialogtext;
  char letter;
  int nints;
  int named;
};
// rte_stepkind: the kind of type 0..11, else null.
const RteStepKind *rte_stepkind(int type);
// rte_steptype: the type of a batch list letter (e, v, i, s, c, r, o, l, p; any case); -1 for
// "-" and any other character.
int rte_steptype(char letter);
// rte_batchline: line n (1..16) of the batch list for step s: "%2d : %s" with the step's list
// text, "%2d : %s(%d)" for types 3, 6, 9, 10 with argument 1, "%2d : %s(%d,%d)" for type 2; a
// type outside 0..11 shows "---".
std::string rte_batchline(int n, const RteBatchStep &s);

// rte_quotearg: text as a quoted argument of a User Language command string: in single quotes,
// each "'" written as "\'" (the command-string reader's escape). -1 for a text ending in "\",
// which the reader would take as an escaped closing quote; else 0.
int rte_quotearg(const char *text, std::string *out);
// rte_netstatcmd: the command string of a batch program's net visibility step,
// "netstat:sl<list>:'<file>':'<name>'" with both quoted by rte_quotearg; list is the program's
// visibility list of the netstat program (lyt 3, routix 0). -1 when one cannot be
// quoted (the run then ends with "Ungueltiger Name '%s'!"); else 0.
int rte_netstatcmd(int list, const char *file, const char *name, std::string *out);
