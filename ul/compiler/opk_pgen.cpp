// Parser generator for program-defined grammars (not built yet).

#include "opk_int.h"
#include "opk_actions.h"

// Grammar sections need the parser generator: a program with one is refused, not stored
// without its parser.
int p_bnf(OpkBnfPoint point, int) {
  if (opk_g.skip || point != OPK_BNF_START) return 0;
  opk_error(opk_msg(OPK_M_ERRINTERN), opk_curline(), "opk_bnfstore");
  return 0;
}
