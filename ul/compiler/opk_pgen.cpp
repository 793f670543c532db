// Parser generator for program-defined grammars: the actions of the grammar section (p_bnf) fill
// the production, terminal, action and comment tables in the definitions pass and check the
// action functions in the code pass; the section's end numbers the terminals and builds the
// parser/scanner state machine.
//
// Construction: state 0 holds the items (start production, alternative, 0, no action). States
// are processed in creation order; processing one runs `handlesymbol` on its kernel items and
// then on position 0 of every alternative of each production its items lead into (the closure),
// with the action pending for that production. A symbol's action therefore runs one step later:
// on the next terminal transition after the symbol, or with the reduction when the symbol ends
// its alternative. Every state has at most one reduction (a second one is the reduce/reduce
// conflict); transitions win over the reduction. A state without one refers to the shared error
// reduction. New states equal to an earlier one (same kernel items in the same order) are
// merged into it.
#include "opk_pgen.h"

#include <map>

#include "opk_actions.h"

OpkBnfTables opk_bnf;

namespace {

// State of the section being read: the production, alternative and symbol being defined, the
// placeholders handed out, the comment clause, and the action being read (its function's
// number in the code pass, -1 undefined).
struct Section {
  int curprod = -1;
  int curform = -1;
  int cursym = -1;       // symbol of the alternative that the next action belongs to
  int placeholders = 0;  // the next placeholder is -2 - placeholders
  std::string delimstart = "/*", delimend = "*/";
  int aftercomma = 0;
  std::string actname;
  int actarg = 0;  // an argument was given
  int actvalue = -1;
  int actfunc = -1;
};
Section S;

const char *prevtok() { return opk_g.prevtok; }

// Calls fn on every symbol of every alternative.
template <class Fn>
void eachsymbol(Fn fn) {
  for (OpkBnfProd &p : opk_bnf.prods) {
    for (auto &form : p.forms) {
      for (OpkBnfSym &s : form) fn(s);
    }
  }
}

int line() { return opk_curline(); }

int fail(const char *fmt, const char *arg) {
  opk_error(fmt, line(), arg);
  return -1;
}

int fatal(const char *where) {
  opk_fatal(opk_msg(OPK_M_ERRINTERN), line(), where);
  return -1;
}

bool isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

void reset() {
  opk_bnf = OpkBnfTables{};
  S = Section{};
}

int findname(const std::string &name) {
  for (size_t k = 0; k < opk_bnf.names.size(); k++) {
    if (opk_bnf.names[k].name == name) return (int)k;
  }
  return -1;
}

int allocnewform() {
  if (S.curprod < 0) return fatal("allocnewform");
  opk_bnf.prods[S.curprod].forms.emplace_back();
  S.curform = (int)opk_bnf.prods[S.curprod].forms.size() - 1;
  S.cursym = -1;
  return 0;
}

int allocnewsym(const OpkBnfSym &sym) {
  if (S.curprod < 0 || S.curform < 0) return fatal("allocnewsym");
  std::vector<OpkBnfSym> &form = opk_bnf.prods[S.curprod].forms[S.curform];
  form.push_back(sym);
  S.cursym = (int)form.size() - 1;
  return 0;
}

OpkBnfSym *currentsym() {
  if (S.curprod < 0 || S.curform < 0 || S.cursym < 0) return nullptr;
  return &opk_bnf.prods[S.curprod].forms[S.curform][S.cursym];
}

// ---- definitions pass ---------------------------------------------------------------------

int sectionstart() {
  OpkUnit *u = opk_g.unit;
  if (u->kind == OPK_U_LIBSRC) opk_error(opk_msg(OPK_M_ERRBNFLIB), line(), "");
  if (u->hasbnf) opk_error(opk_msg(OPK_M_ERRBNFTWICE), line(), "");
  reset();
  return 0;
}

int delimiter() {
  std::string text = prevtok();
  if (text.empty() || text.size() > OPK_BNF_DELIMLEN || isletter(text[0])) {
    return fail(opk_msg(OPK_M_ERRBNFDELIM), text.c_str());
  }
  if (S.aftercomma) {
    S.delimend = text;
  } else {
    S.delimstart = text;
    S.delimend.clear();
  }
  return 0;
}

int commentend() {
  S.aftercomma = 0;
  for (const auto &c : opk_bnf.comments) {
    if (c.first == S.delimstart) return fail(opk_msg(OPK_M_ERRBNFDELIM2), S.delimstart.c_str());
  }
  opk_bnf.comments.emplace_back(S.delimstart, S.delimend);
  return 0;
}

int production() {
  std::string name = prevtok();
  int k = findname(name);
  int p = (int)opk_bnf.prods.size();
  if (k >= 0 && opk_bnf.names[k].value >= 0) return fail(opk_msg(OPK_M_ERRBNFPROD2), name.c_str());
  if (opk_tablefull(opk_bnf.prods.size()) < 0) return -1;
  if (k >= 0) {
    int placeholder = opk_bnf.names[k].value;
    eachsymbol([&](OpkBnfSym &s) {
      if (s.nonterminal && s.value == placeholder) s.value = p;
    });
    opk_bnf.names[k].value = p;
  } else {
    opk_bnf.names.push_back({name, p});
  }
  opk_bnf.prods.emplace_back().name = name;
  S.curprod = p;
  return allocnewform();
}

int nonterminal() {
  std::string name = prevtok();
  int k = findname(name);
  OpkBnfSym sym;
  sym.nonterminal = 1;
  if (k >= 0) {
    sym.value = opk_bnf.names[k].value;
  } else {
    if (opk_tablefull(opk_bnf.names.size()) < 0) return -1;
    sym.value = -2 - S.placeholders++;
    opk_bnf.names.push_back({name, sym.value});
  }
  return allocnewsym(sym);
}

int terminal() {
  std::string text = prevtok();
  int cls;
  if (text.empty() || text.size() > OPK_BNF_TEXTLEN) {
    return fail(opk_msg(OPK_M_ERRBNFTERM), text.c_str());
  } else if (isletter(text[0])) {
    cls = OPK_BNF_TKEYWORD;
  } else if (text.size() == 2) {
    cls = OPK_BNF_TOP2;
  } else if (text.size() == 1) {
    cls = OPK_BNF_TOP1;
  } else {
    return fail(opk_msg(OPK_M_ERRBNFTERM), text.c_str());
  }
  OpkBnfSym sym;
  for (const OpkBnfTerm &t : opk_bnf.terms) {
    if (t.text == text) {
      sym.value = t.number;
      sym.tclass = t.tclass;
      return allocnewsym(sym);
    }
  }
  if (opk_tablefull(opk_bnf.terms.size()) < 0) return -1;
  int *count = cls == OPK_BNF_TKEYWORD ? &opk_bnf.nkeywords
               : cls == OPK_BNF_TOP2   ? &opk_bnf.nops2
                                       : &opk_bnf.nops1;
  opk_bnf.terms.push_back({text, cls, *count});
  sym.value = (*count)++;
  sym.tclass = cls;
  return allocnewsym(sym);
}

int tokenclass(int cls) {
  OpkBnfSym sym;
  sym.value = cls;
  sym.tclass = OPK_BNF_TCLASS;
  return allocnewsym(sym);
}

// The action's function name is the previous token in both passes; the argument is -1 until an
// argument follows.
int actionname() {
  std::string name = prevtok();
  S.actarg = 0;
  if (opk_g.pass == 1) {
    if (opk_findsysfunc(name.c_str()) >= 0 || opk_findsysalias(name.c_str()) >= 0) {
      opk_error(opk_msg(OPK_M_ERRREDEFSFCT), line(), name.c_str());
    }
    if (name.size() > OPK_BNF_FUNCLEN) return fail(opk_msg(OPK_M_ERRIDLEN), name.c_str());
    S.actname = name;
    S.actvalue = -1;
    return 0;
  }
  int f = opk_findfunc(name, 0);
  if (f < 0) f = opk_findfunc(name, 1);
  S.actfunc = f;
  if (f < 0) {
    opk_error(opk_msg(OPK_M_ERRUNDEFFCT), line(), name.c_str());
    return 0;
  }
  const OpkFunc &fn = opk_g.unit->funcs[f];
  if (fn.rtype != OPK_T_INT || fn.rdims != 0)
    opk_error(opk_msg(OPK_M_ERRBNFNOTINT), line(), name.c_str());
  return 0;
}

int actionarg() {
  S.actarg = 1;
  if (opk_g.pass == 1) {
    int type = OPK_T_INT, ival = 0;
    double dval = 0;
    if (opk_number(prevtok(), &type, &ival, &dval) < 0) type = OPK_T_INT, ival = 0;
    if (type == OPK_T_DOUBLE) ival = dval > -2147483648.0 && dval < 2147483648.0 ? (int)dval : 0;
    S.actvalue = ival;
    return 0;
  }
  if (S.actfunc < 0) return 0;
  const OpkFunc &fn = opk_g.unit->funcs[S.actfunc];
  if (fn.params.empty()) {
    opk_error(opk_msg(OPK_M_WRNFCTPAROVF), line(), fn.name.c_str());
  } else if (fn.params[0].type != OPK_T_INT || fn.params[0].dims != 0) {
    opk_error(opk_msg(OPK_M_ERRFCTPARTYP), line(), fn.name.c_str());
  }
  return 0;
}

// storefunc: enters the action (name, argument) once and gives its number to the current symbol.
int actionend() {
  if (opk_g.pass != 1) {
    if (S.actfunc >= 0 && !S.actarg && !opk_g.unit->funcs[S.actfunc].params.empty()) {
      opk_error(opk_msg(OPK_M_ERRFCTPARUNF), line(), opk_g.unit->funcs[S.actfunc].name.c_str());
    }
    return 0;
  }
  OpkBnfSym *sym = currentsym();
  if (!sym) return fatal("storefunc");
  OpkBnfAction a{S.actname, S.actarg ? S.actvalue : -1};
  for (size_t k = 0; k < opk_bnf.actions.size(); k++) {
    if (opk_bnf.actions[k].name == a.name && opk_bnf.actions[k].arg == a.arg) {
      sym->action = (int)k + 1;
      return 0;
    }
  }
  if (opk_tablefull(opk_bnf.actions.size()) < 0) return -1;
  opk_bnf.actions.push_back(a);
  sym->action = (int)opk_bnf.actions.size();
  return 0;
}

// ---- construction ---------------------------------------------------------------------------

struct Builder {
  int T = 0;
  int errorred = -1;  // the shared error reduction
  bool failed = false;

  int newstate() {
    if (opk_bnf.states.size() >= OPK_BNF_MAXSTATES) {
      opk_fatal(opk_msg(OPK_M_ERRLISTOVFL), -1, "");
      failed = true;
      return -1;
    }
    opk_bnf.states.emplace_back();
    return (int)opk_bnf.states.size() - 1;
  }

  // The transition of state st on symbol, created with action when it does not exist.
  int transition(int st, int symbol, int action) {
    std::vector<OpkBnfTrans> &tr = opk_bnf.states[st].trans;
    size_t k = 0;
    while (k < tr.size() && tr[k].symbol < symbol) k++;
    if (k < tr.size() && tr[k].symbol == symbol) return tr[k].target;
    int target = newstate();
    if (target < 0) return -1;
    opk_bnf.states[st].trans.insert(opk_bnf.states[st].trans.begin() + (long)k,
                                    OpkBnfTrans{symbol, target, action});
    return target;
  }

  void handlesymbol(int st, const OpkBnfItem it) {
    OpkBnfProd &p = opk_bnf.prods[it.prod];
    const std::vector<OpkBnfSym> &form = p.forms[it.alt];
    if (it.pos < (int)form.size()) {
      const OpkBnfSym &s = form[it.pos];
      int symbol = s.nonterminal ? T + s.value : s.value;
      int target = transition(st, symbol, s.nonterminal ? 0 : it.action);
      if (target < 0) return;
      opk_bnf.states[target].kernel.push_back({it.prod, it.alt, it.pos + 1, s.action});
      if (!s.nonterminal) return;
      OpkBnfProd &q = opk_bnf.prods[s.value];
      if (q.closure == 0) {
        q.closure = 1;
        q.pending = it.action;
      } else if (q.pending != it.action) {
        opk_error(opk_msg(OPK_M_ERRINTERN), line(), "handlesymbol");
        failed = true;
      }
      return;
    }
    OpkBnfState &state = opk_bnf.states[st];
    if (state.reduce >= 0) {
      opk_error(opk_msg(OPK_M_ERRBNFCONFL), line(), p.name.c_str());
      failed = true;
      return;
    }
    opk_bnf.reductions.push_back({(int)form.size(), it.prod == 0 ? -1 : it.prod});
    state.reduce = (int)opk_bnf.reductions.size() - 1;
    state.redact = it.action;
  }

  void process(int st) {
    for (OpkBnfProd &p : opk_bnf.prods) p.closure = 0;
    // State 0's kernel is the start production's closure already (every action pending in
    // state 0 is 0): a start production that names itself first is not taken a second time,
    // which would repeat its items and report a conflict of each with itself.
    if (st == 0) {
      opk_bnf.prods[0].closure = 2;
      opk_bnf.prods[0].pending = 0;
    }
    for (size_t k = 0; k < opk_bnf.states[st].kernel.size() && !failed; k++) {
      handlesymbol(st, opk_bnf.states[st].kernel[k]);
    }
    for (size_t p = 0; p < opk_bnf.prods.size() && !failed; p++) {
      if (opk_bnf.prods[p].closure != 1) continue;
      for (size_t a = 0; a < opk_bnf.prods[p].forms.size() && !failed; a++) {
        handlesymbol(st, {(int)p, (int)a, 0, opk_bnf.prods[p].pending});
      }
      opk_bnf.prods[p].closure = 2;
      p = (size_t)-1;  // again from the first production still to do
    }
    if (failed || opk_bnf.states[st].reduce >= 0) return;
    if (errorred < 0) {
      opk_bnf.reductions.push_back({0, -2});
      errorred = (int)opk_bnf.reductions.size() - 1;
    }
    opk_bnf.states[st].reduce = errorred;
    opk_bnf.states[st].redact = 0;
  }

  static std::vector<int> key(const OpkBnfState &s) {
    std::vector<int> k;
    k.reserve(s.kernel.size() * 4);
    for (const OpkBnfItem &it : s.kernel) {
      k.insert(k.end(), {it.prod, it.alt, it.pos, it.action});
    }
    return k;
  }

  static void redirect(OpkBnfState &s, int from, int to) {
    for (OpkBnfTrans &t : s.trans) {
      if (t.target == from) t.target = to;
    }
  }

  // Merges the states created while processing st into equal earlier ones.
  void merge(int st, int firstnew, std::map<std::vector<int>, int> &seen) {
    std::vector<OpkBnfState> &S = opk_bnf.states;
    int j = firstnew;
    while (j < (int)S.size()) {
      auto found = seen.find(key(S[j]));
      if (found == seen.end()) {
        seen.emplace(key(S[j]), j);
        j++;
        continue;
      }
      redirect(S[st], j, found->second);
      int last = (int)S.size() - 1;
      if (j != last) {
        S[j] = std::move(S[last]);
        redirect(S[st], last, j);
      }
      S.pop_back();
    }
  }

  int build() {
    T = opk_bnf.nterminals;
    opk_bnf.states.clear();
    opk_bnf.reductions.clear();
    int s0 = newstate();
    if (s0 < 0) return -1;
    for (size_t a = 0; a < opk_bnf.prods[0].forms.size(); a++) {
      opk_bnf.states[0].kernel.push_back({0, (int)a, 0, 0});
    }
    std::map<std::vector<int>, int> seen;
    seen.emplace(key(opk_bnf.states[0]), 0);
    for (size_t st = 0; st < opk_bnf.states.size() && !failed; st++) {
      int firstnew = (int)opk_bnf.states.size();
      process((int)st);
      if (!failed) merge((int)st, firstnew, seen);
    }
    return failed ? -1 : 0;
  }
};

int sectionend() {
  for (const OpkBnfName &n : opk_bnf.names) {
    if (n.value < 0) return fail(opk_msg(OPK_M_ERRBNFUNDEF), n.name.c_str());
  }
  int base[4] = {0, OPK_BNF_NCLASS, OPK_BNF_NCLASS + opk_bnf.nkeywords,
                 OPK_BNF_NCLASS + opk_bnf.nkeywords + opk_bnf.nops2};
  for (OpkBnfTerm &t : opk_bnf.terms) t.number += base[t.tclass];
  eachsymbol([&](OpkBnfSym &s) {
    if (!s.nonterminal) s.value += base[s.tclass];
  });
  opk_bnf.nterminals = OPK_BNF_NCLASS + (int)opk_bnf.terms.size();
  if (opk_bnf.prods.empty()) {
    opk_warning(1, opk_msg(OPK_M_WRNBNFNOPROD), 1, line(), "", "");
    return -1;
  }
  Builder b;
  if (b.build() < 0) return -1;
  eachsymbol([&](OpkBnfSym &s) {
    if (s.nonterminal) opk_bnf.prods[s.value].used = 1;
  });
  for (size_t p = 1; p < opk_bnf.prods.size(); p++) {
    if (!opk_bnf.prods[p].used)
      opk_warning(1, opk_msg(OPK_M_WRNBNFUNUSED), 1, line(), opk_bnf.prods[p].name.c_str(), "");
  }
  opk_g.unit->hasbnf = opk_g.unit->kind != OPK_U_LIBSRC;
  return 0;
}

}  // namespace

int p_bnf(OpkBnfPoint point, int arg) {
  if (opk_g.skip) return 0;
  // The code pass checks the action functions only.
  bool action = point == OPK_BNF_ACTNAME || point == OPK_BNF_ACTARG || point == OPK_BNF_ACTEND;
  if (opk_g.pass != 1 && !action) return 0;
  switch (point) {
    case OPK_BNF_START: return sectionstart();
    case OPK_BNF_END: return sectionend();
    case OPK_BNF_DELIM: return delimiter();
    case OPK_BNF_NOSECOND: return 0;
    case OPK_BNF_COMMA: S.aftercomma = 1; return 0;
    case OPK_BNF_COMMENTEND: return commentend();
    case OPK_BNF_PRODUCTION: return production();
    case OPK_BNF_ALTERNATIVE: return allocnewform();
    case OPK_BNF_NONTERMINAL: return nonterminal();
    case OPK_BNF_TERMINAL: return terminal();
    case OPK_BNF_CLASS: return tokenclass(arg);
    case OPK_BNF_ACTNAME: return actionname();
    case OPK_BNF_ACTARG: return actionarg();
    case OPK_BNF_ACTEND: return actionend();
  }
  return 0;
}

void opk_bnfdrop(OpkUnit *unit) { unit->hasbnf = 0; }

int opk_bnfisaction(const OpkUnit *unit, const std::string &name) {
  if (!unit->hasbnf) return 0;
  for (const OpkBnfAction &a : opk_bnf.actions) {
    if (a.name == name) return 1;
  }
  return 0;
}
