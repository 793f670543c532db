// Parse driver of the console tools: runs a tool's generated parser over one description file
// and hands it the tokens of the shared scanner.
#include <cstring>

#include "ctl_desc.h"
#include "ctl_frame.h"
#include "opk_input.h"
#include "utl_path.h"

int ctl_lex() {
  CtlScanState &s = ctl_scanstate;
  std::memcpy(s.prevtok, s.tok, sizeof s.tok);
  s.prevline = s.tokline;
  s.prevnul = s.nul;
  ctl_state.line = s.prevline;
  if (s.failed) return CTL_TK_FAILED;
  if (s.ended) {
    s.tok[0] = 0;
    return CTL_TK_EOF;
  }
  int t = ctl_scan();
  s.tokline = opk_in.line;
  if (t == CTL_TK_EOFINC && opk_srcclose() < 0) t = CTL_TK_ERROR;
  if (t == CTL_TK_ERROR) {
    s.failed = 1;
    return CTL_TK_FAILED;
  }
  if (t == s.endtoken) s.ended = 1;
  return t;
}

void ctl_syntaxerror() {
  if (!ctl_scanstate.failed && opk_in.status != CTL_ST_STOP) opk_in.status = OPK_ST_SYNTAX;
}

void ctl_endafter() { ctl_scanstate.ended = 1; }

int ctl_stop() {
  opk_in.status = CTL_ST_STOP;
  return -1;
}

int ctl_status() { return opk_in.status; }

int ctl_parse(const char *file, const CtlLanguage *lang) {
  CtlScanState &s = ctl_scanstate;
  opk_srcreset();
  opk_setdirmode(0);
  opk_inputexpand = utl_expandpath;
  s = CtlScanState{};
  s.endtoken = lang->endtoken;
  ctl_setscanner(lang->scan);
  ctl_state.line = 0;
  opk_in.status = OPK_ST_OK;
  if (opk_srcopen(file) < 0) return -1;
  int rc = lang->parse();
  if (rc == 0 && opk_in.status == OPK_ST_OK) {
    rc = opk_srcclose();
    opk_srcreset();
    return rc < 0 ? -1 : 0;
  }
  if (rc == 2) opk_in.status = OPK_ST_STKFULL;
  // The line where reading stopped; an action that stopped the parse has reported already.
  if (opk_in.status != CTL_ST_STOP) ctl_state.line = s.failed ? opk_in.line : s.tokline;
  opk_srcreset();
  return -1;
}
