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

#include "opk_pgen.h"

OpkBnfTables opk_bnf;

int opk_bnfstore(DdbHandle, const OpkUnit *) { return 0; }

void opk_bnfdrop(OpkUnit *unit) { unit->hasbnf = 0; }

int opk_bnfisaction(const OpkUnit *unit, const std::string &name) {
  if (!unit->hasbnf) return 0;
  for (const OpkBnfAction &a : opk_bnf.actions) {
    if (a.name == name) return 1;
  }
  return 0;
}
