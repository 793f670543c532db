// Description scanner of the console tools: one token per call from the current input file,
// driven by the tool's keyword, operator and comment tables (opk_lex.h gives the token texts;
// the tools' comments are block comments).
#include <cstring>

#include "ctl_desc.h"
#include "opk_input.h"
#include "opk_lex.h"

CtlScanState ctl_scanstate;

static_assert(+CTL_TK_ERROR == +OPK_LEX_ERROR && +CTL_TK_CHAR == +OPK_LEX_CHAR &&
              +CTL_TK_CHARCONST == +OPK_LEX_CHARCONST && +CTL_TK_STRING == +OPK_LEX_STRING &&
              +CTL_TK_EOFINC == +OPK_LEX_EOFINC && +CTL_TK_KEYWORD0 == +OPK_LEX_KEYWORD0);

namespace {

int count(const char *const *list) {
  int n = 0;
  while (list != nullptr && list[n] != nullptr) n++;
  return n;
}

}  // namespace

void ctl_setscanner(const CtlScanConfig *cfg) {
  CtlScanState &s = ctl_scanstate;
  s.cfg = cfg;
  s.nkeywords = count(cfg->keywords);
  s.nops2 = count(cfg->ops2);
  s.nops1 = static_cast<int>(std::strlen(cfg->ops1));
}

int ctl_scan() {
  CtlScanState &s = ctl_scanstate;
  const OpkLexTables tables = {s.cfg->keywords, s.cfg->ops2, s.cfg->ops1, s.cfg->comstart,
                               s.cfg->comend,   "",          CTL_TOKLEN};
  int t = opk_lex(tables, s.tok);
  s.nul = opk_lexdropnul();
  s.len = static_cast<int>(std::strlen(s.tok));
  if (t == CTL_TK_ERROR) s.tok[0] = 0;
  return t;
}
