// Token actions and preprocessor directives: identifiers, number, character and string tokens;
// include, define, undef, if, ifdef, ifndef, else, endif and pragma; the include-name stack.
//
// Directives are productions of the grammar: "#" turns the line-end switch on as soon as the
// directive word is read, every directive action turns it off again, so a directive ends at its
// line end. Conditional directives keep entries of kind 26 on the jump-label stack:
//   pos -1 a conditional that was evaluated, pos 0 one met inside a skipped region;
//   flag   the skip state it chose.
// Skipped text is still scanned and parsed; the skip flag makes every other action do nothing.
#include <unistd.h>

#include <cstring>

#include "opk_actions.h"
#include "opk_stmt.h"

namespace {

// Caller masks of the pragma words in keyword order ("ULCALLERNOUNDO" last; it sets the no-undo
// bit only).
const int pragmamasks[] = {0x0000, 0xFFFF, 0x0880, 0x1458, 0x0207, 0x0100, 0x30FF, 0x0080, 0x0040,
                           0x0010, 0x0008, 0x0004, 0x0002, 0x0001, 0x1000, 0x2000, 0xDFFF, 0x00C4};

std::string cut(const std::string &s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

std::string trimmed(const char *text) {
  std::string s = text;
  size_t a = s.find_first_not_of(' ');
  size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The operand a constant directive expression left; it is popped.
bool popconstant(OpkOperand *op) {
  OpkUnit *u = opk_g.unit;
  if (u->exstack.empty()) return false;
  *op = u->exstack.back();
  u->exstack.pop_back();
  return op->state >= OPK_T_INT && op->state <= OPK_T_INDEX;
}

// Line of a directive whose action runs with its line end already read.
int dirline() { return opk_curline() - 1; }

bool readable(const std::string &path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

int opk_incpush(const char *name) {
  opk_g.incnames.push_back(cut(name, OPK_PATHLEN));
  opk_g.curfile = cut(name, OPK_NAMELEN);
  opk_g.incdepth++;
  return opk_newcodearea(opk_g.unit, name, opk_g.unit->kind);
}

int opk_incpop() {
  if (!opk_g.incnames.empty()) opk_g.incnames.pop_back();
  opk_g.incdepth = (int)opk_g.incnames.size();
  if (opk_g.incnames.empty()) {
    opk_g.curfile.clear();
    opk_g.areaidx = -1;
    return 0;
  }
  opk_g.curfile = cut(opk_g.incnames.back(), OPK_NAMELEN);
  return opk_newcodearea(opk_g.unit, opk_g.incnames.back(), opk_g.unit->kind);
}

int opk_ppdefineglobals() {
  int k = -1;
  for (size_t i = 0; i < opk_g.units.size(); i++) {
    if (opk_g.units[i]->kind == OPK_U_GLOBAL) k = (int)i;
  }
  if (k < 0 || opk_g.units[k] == opk_g.unit) return 0;
  for (const OpkMacro &m : opk_g.units[k]->macros) {
    if (opk_defmacro(m.name, 1) < 0) return -1;
  }
  return 0;
}

int opk_ppcheckopen() {
  if (opk_labelfind(OPK_L_PPCOND) >= 0) {
    opk_error(opk_msg(OPK_M_ERRINVPPIF), opk_curline(), "");
  }
  return 0;
}

int p_ident() {
  if (opk_g.skip) return 0;
  if (strlen(opk_g.prevtok) > OPK_NAMELEN) {
    opk_error(opk_msg(OPK_M_ERRIDLEN), opk_curline(), opk_g.prevtok);
    return -1;
  }
  opk_g.curname = trimmed(opk_g.prevtok);
  opk_g.decldims = 0;
  return 0;
}

int p_numtoken() {
  if (opk_g.skip) return 0;
  int rc = opk_number(opk_g.prevtok, &opk_g.numtype, &opk_g.numint, &opk_g.numdbl);
  if (rc == -1) opk_error(opk_msg(OPK_M_ERRNUMLEN), opk_curline(), opk_g.prevtok);
  if (rc == -2) opk_error(opk_msg(OPK_M_ERRNUMSYN), opk_curline(), opk_g.prevtok);
  return 0;
}

int p_chartoken() {
  if (opk_g.skip) return 0;
  if (opk_charconst(opk_g.prevtok, &opk_g.charval) < 0) {
    opk_g.charval = 0;
    opk_error(opk_msg(OPK_M_ERRCHRLEN), opk_curline(), opk_g.prevtok);
  }
  return 0;
}

int p_strtoken() {
  if (opk_g.skip) return 0;
  opk_g.strtext = opk_g.prevtok;
  return 0;
}

int p_dirmode(int flag) { return opk_setdirmode(flag); }

// #include "file": tried as written, then in each include directory of the global definitions.
int p_include() {
  opk_setdirmode(0);
  if (opk_g.skip) return 0;
  std::string name = opk_g.prevtok;
  if (name.size() > OPK_PATHLEN) {
    opk_error(opk_msg(OPK_M_ERRFNAMELEN), opk_curline(), name.c_str());
    return -1;
  }
  std::string path = name;
  if (!readable(opk_expandname(name.c_str()))) {
    for (OpkUnit *u : opk_g.units) {
      if (u->kind != OPK_U_GLOBAL) continue;
      for (const OpkArea &a : u->areas) {
        std::string dir = a.name;
        if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
        std::string cand = dir + name;
        if (cand.size() > OPK_PATHLEN) continue;
        if (readable(opk_expandname(cand.c_str()))) {
          path = cand;
          goto found;
        }
      }
    }
  }
found:
  if (opk_srcopen(path.c_str()) < 0) return -1;
  return opk_incpush(path.c_str());
}

int p_define(int flag) {
  if (flag) opk_setdirmode(0);
  if (opk_g.skip) return 0;
  return opk_defmacro(opk_g.curname, flag);
}

int p_defineexpr() {
  opk_setdirmode(0);
  if (opk_g.skip) return 0;
  OpkOperand op;
  bool constant = popconstant(&op);
  if (opk_g.curmacro < 0) return 0;
  OpkMacro &m = opk_g.unit->macros[opk_g.curmacro];
  if (constant) {
    m.op = op;
    m.defined = 1;
  } else {
    m.op = OpkOperand();
    m.op.state = 0;
    m.defined = 0;
    opk_error(opk_msg(OPK_M_ERRINVEXPR), dirline(), "#define");
  }
  return 0;
}

int p_undef() {
  opk_setdirmode(0);
  if (opk_g.skip) return 0;
  int k = opk_findmacro(opk_g.curname);
  if (k >= 0) opk_g.unit->macros[k].defined = 0;
  return 0;
}

// Pushes the conditional entry for a directive that chose skip state skip (evaluated) or met
// inside a skipped region.
static int pushcond(int evaluated, int skip) {
  if (!evaluated) return opk_labelpush(OPK_L_PPCOND, 0, 0);
  opk_g.skip = skip;
  return opk_labelpush(OPK_L_PPCOND, -1, skip);
}

int p_if() {
  opk_setdirmode(0);
  if (opk_g.skip) return pushcond(0, 0);
  OpkOperand op;
  int skip = 1;
  if (popconstant(&op)) {
    skip = opk_iszero(op);
  } else {
    opk_error(opk_msg(OPK_M_ERRINVEXPR), dirline(), "#if");
  }
  return pushcond(1, skip);
}

int p_ifdef(int flag) {
  opk_setdirmode(0);
  if (opk_g.skip) return pushcond(0, 0);
  int k = opk_findmacro(opk_g.curname);
  bool defined = k >= 0 && opk_g.unit->macros[k].defined;
  return pushcond(1, flag ? !defined : defined);
}

int p_else() {
  opk_setdirmode(0);
  int k = opk_labelfind(OPK_L_PPCOND);
  if (k < 0) {
    opk_error(opk_msg(OPK_M_ERRINVPPIF), dirline(), "");
    return 0;
  }
  OpkLabel &l = opk_g.labels[k];
  if (l.pos == -1) {
    l.flag = !l.flag;
    opk_g.skip = l.flag;
  }
  return 0;
}

int p_endif() {
  opk_setdirmode(0);
  int k = opk_labelfind(OPK_L_PPCOND);
  if (k < 0) {
    // Reported with the number of the line that follows the directive.
    opk_error(opk_msg(OPK_M_ERRINVPPIF), opk_curline(), "");
    return 0;
  }
  if (opk_g.labels[k].pos == -1) opk_g.skip = 0;
  opk_labelpop(k);
  return 0;
}

int p_pragma(int word) {
  opk_setdirmode(0);
  if (opk_g.skip) return 0;
  int &mask = opk_g.unit->callermask;
  if (word == 18) {
    mask |= OPK_CALLER_NOUNDO;
  } else {
    mask = (mask & OPK_CALLER_NOUNDO) | pragmamasks[word];
  }
  return 0;
}

int p_eofinc() { return opk_incpop(); }
