// Statement actions of the front end: they keep the expression stack balanced (each condition,
// switch value, case value and returned value is popped where its statement is done with it)
// and check the end of the source. Code generation for statements takes these actions over.
#include "opk_actions.h"
#include "opk_stmt.h"

namespace {

int pop() {
  if (!opk_g.skip) opk_exstkpop();
  return 0;
}

int none() { return 0; }

}  // namespace

int opk_fctcodebegin() { return 0; }
int opk_fctcodeframe() { return 0; }
int opk_fctcodeend() { return 0; }

int p_end() {
  opk_g.eos = 1;
  return opk_ppcheckopen();
}

int p_return() { return none(); }
int p_returnexpr() { return pop(); }
int p_ifcond() { return pop(); }
int p_ifelse() { return none(); }
int p_ifend() { return none(); }
int p_switchbegin() { return none(); }
int p_case() { return pop(); }
int p_default() { return none(); }
int p_casebody() { return none(); }
int p_casegroupend() { return none(); }
int p_switch() { return pop(); }
int p_whilebegin() { return none(); }
int p_whilecond() { return pop(); }
int p_whileend() { return none(); }
int p_dobegin() { return none(); }
int p_docond() { return none(); }
int p_doend() { return pop(); }
int p_forinitend() { return none(); }
int p_forcond() { return pop(); }
int p_fornocond() { return none(); }
int p_forinc() { return none(); }
int p_forend() { return none(); }
int p_forallbegin() { return none(); }
int p_forall() { return none(); }
int p_forallofindex() { return none(); }
int p_forallstep() { return none(); }
int p_forallwhere() { return pop(); }
int p_forallbody() { return none(); }
int p_forallend() { return none(); }
int p_break() { return none(); }
int p_continue() { return none(); }
