// Parse driver: runs the generated parser over one source file and its includes, turns scanner
// and parser statuses into messages, and compiles a source unit in two passes.
//
// Limits of one parse: the parser's state stack holds at most 2000 states (status 2 beyond);
// more than 100000 parser steps without reading a token end the parse; the first syntax error
// ends it (status 130; no recovery).
#include <cstring>

#include "opk_actions.h"
#include "opk_stmt.h"
#include "utl_text.h"

namespace {

int lexfailed;  // the scanner failed; its status stays

void copytext(char *dst, const char *src) { utl_strncpy(dst, src, OPK_TOKLEN); }

void freestacks() {
  opk_labelclear();
  opk_g.argframes.clear();
}

void definemacros(OpkUnit *unit) {
  OpkUnit *save = opk_g.unit;
  opk_g.unit = unit;
  opk_ppdefineglobals();
  opk_g.unit = save;
}

}  // namespace

// Scanner hook of the generated parser: one token; the text of the token before it stays in the
// previous-token text that the actions read. The end of an included file closes it first.
int opkyylex() {
  copytext(opk_g.prevtok, opk_g.tok);
  opk_g.steps = 0;
  if (lexfailed) return OPK_TK_BAD;
  int t = opk_scan();
  if (t == OPK_TK_EOFINC && opk_srcclose() < 0) t = -1;
  if (t < 0) {
    lexfailed = 1;
    return OPK_TK_BAD;
  }
  return t;
}

void opkyyerror(const char *) {
  if (!lexfailed && !opk_g.stopped) opk_in.status = OPK_ST_SYNTAX;
}

int opk_curline() { return opk_in.line; }

int opk_parse(const char *filename) {
  opk_srcreset();
  opk_setdirmode(0);
  opk_g.prevtok[0] = 0;
  opk_g.tok[0] = 0;
  opk_g.stopped = 0;
  opk_g.steps = 0;
  lexfailed = 0;
  if (opk_srcopen(filename) < 0) return -1;
  int rc = opkyyparse();
  if (rc == 0) return opk_srcclose() < 0 ? -1 : 0;
  if (rc == 2) opk_in.status = OPK_ST_STKFULL;
  opk_srcreset();
  return -1;
}

void opk_parseerror(const char *filename) {
  int line = opk_in.line;
  switch (opk_in.status) {
    case OPK_ST_OK: return;
    case OPK_ST_CLOSE:
    case OPK_ST_OPEN:
      if (opk_g.incdepth <= 1 && line == 0) {
        opk_error(opk_msg(OPK_M_ERRPRSNFILE), -1, filename);
      } else {
        opk_error(opk_msg(OPK_M_ERRPRSNFILE), line, opk_g.prevtok);
      }
      return;
    case OPK_ST_STKFULL: opk_error(opk_msg(OPK_M_ERRPRSSTK), line, opk_g.tok); return;
    case OPK_ST_TOKLEN: opk_error(opk_msg(OPK_M_ERRPRSITLEN), line, opk_g.tok); return;
    case OPK_ST_SYNTAX: opk_error(opk_msg(OPK_M_ERRPRSSYNTX), line, opk_g.tok); return;
    case OPK_ST_EOF: opk_error(opk_msg(OPK_M_ERRPRSUEOF), line, ""); return;
    case OPK_ST_TOOMANY: opk_error(opk_msg(OPK_M_ERRPRSTMF), line, ""); return;
    default: opk_error(opk_msg(OPK_M_ERRPRSOTHER), line, ""); return;
  }
}

void opk_resetparse() {
  opk_g.eos = 0;
  opk_g.blocklevel = 0;
  opk_g.skip = 0;
  opk_g.suppress = 0;
  opk_g.curname.clear();
  opk_g.storeclass = 0;
  opk_g.curtype = OPK_T_INT;
  opk_g.curnum = -1;
  opk_g.decldims = 0;
  opk_g.basedims = 0;
  opk_g.exprlevel = 0;
  opk_g.structstack.clear();
  opk_g.sideeffect = 0;
  opk_g.usercall = 0;
  opk_g.curfile.clear();
  opk_g.curfunc = -1;
  opk_g.incdepth = 0;
  opk_g.incnames.clear();
  opk_g.paramlist = 0;
  opk_g.curmacro = -1;
  opk_g.exprlevel = 0;
  opk_declreset();
  opk_resetcode();
}

// One pass over the source; 0 or -1 after the pass's errors were reported.
static int runpass(OpkUnit *unit, int pass) {
  opk_g.pass = pass;
  opk_resetparse();
  if (pass == 1) {
    opk_g.areaidx = -1;
  } else {
    opk_g.areaidx = unit->firstarea - 1;
    for (OpkMacro &m : unit->macros) m.defined = 0;
  }
  definemacros(unit);
  if (opk_incpush(unit->name.c_str()) < 0) return -1;
  if (pass == 1) unit->mainfile = opk_g.curfile;
  if (opk_parse(unit->name.c_str()) < 0) {
    if (pass == 1) unit->codecount = unit->libcode;
    opk_parseerror(unit->name.c_str());
    return -1;
  }
  if (opk_g.srcerror) {
    if (pass == 1) unit->codecount = unit->libcode;
    if (opk_g.eos && opk_g.blocklevel > 0) opk_error(opk_msg(OPK_M_ERRSYNBLKEND), -1, "");
    return -1;
  }
  return opk_incpop();
}

int opk_progread(OpkUnit *unit) {
  opk_in.status = OPK_ST_OK;
  opk_in.line = 0;
  opk_g.srcerror = 0;
  opk_g.unit = unit;
  if (unit->compiled) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_progread");
    return -1;
  }
  if (opk_liblink(unit) < 0) return -1;
  if (runpass(unit, 1) < 0) {
    freestacks();
    return -1;
  }
  int size = unit->codecount / 128 * 128 + 128;
  if (size >= OPK_TABLEMAX) {
    opk_fatal(opk_msg(OPK_M_ERRLISTOVFL), -1, "");
    freestacks();
    return -1;
  }
  unit->codecount = unit->libcode;
  unit->code.resize(std::max(size, unit->codecount));
  if (runpass(unit, 2) < 0) {
    freestacks();
    return -1;
  }
  unit->version = OPK_FORMATVERSION;
  unit->compiled = 1;
  freestacks();
  return 0;
}
