// Symbol tables of the unit being compiled: lookups and definitions of globals, functions,
// parameters, locals, typedefs, structs and members, macros, constants and code areas.
//
// Sorted tables (globals and functions by static flag and name; typedefs, macros and locals by
// name; doubles by value; texts by byte order) are searched by bisection. Globals, functions and
// constants begin with a block of entries taken from linked libraries (opk_liblink), which is
// scanned linearly and in which static entries are never found. Insertions renumber the own
// indexes of the entries behind the insertion place (globals, locals, macros).
#include <algorithm>
#include <cstring>

#include "opk_int.h"

namespace {

OpkUnit &U() { return *opk_g.unit; }

// Bisection over [lo, hi) of v by a three-way comparison of an entry with the key; returns the
// index found or -1, with the insertion place in *ins.
template <class T, class Cmp>
int bisect(const std::vector<T> &v, int lo, int hi, Cmp cmp, int *ins) {
  // The range is half open and the comparison is entry against key, so a negative result moves
  // right. With entries a, c, e and key d: mid 1 gives c, lo becomes 2; mid 2 gives e, hi becomes
  // 2; the search ends with -1 and insertion place 2, between c and e.
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = cmp(v[mid]);
    if (c == 0) {
      if (ins) *ins = mid;
      return mid;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (ins) *ins = lo;
  return -1;
}

// The order must be the same one used when inserting, since bisection relies on it. Texts compare
// byte by byte, without regard to locale or case.
int cmpname(const std::string &a, const std::string &b) {
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

// Char with dimensions is kept as a string with one dimension less.
void normalise(int *type, int *dims) {
  // A char with 2 dimensions becomes a string with 1; a plain char stays as it is. The caller's
  // values are changed in place, so this has to run before they are copied into a table entry.
  if (*type == OPK_T_CHAR && *dims > 0) {
    *type = OPK_T_STRING;
    (*dims)--;
  }
}

// Keeps op.number equal to the entry's index. It starts at the new entry itself, which has no
// number yet. Operands copied out of the table earlier keep their old number.
void renumber(std::vector<OpkVar> &v, size_t from) {
  for (size_t k = from; k < v.size(); k++) v[k].op.number = (int)k;
}

template <class T>
int grow(const std::vector<T> &v) {
  // Callers test this before they insert; a negative result means the table is left unchanged.
  return opk_tablefull(v.size());
}

}  // namespace

int opk_findglobal(const std::string &name, int isstatic, int *ins) {
  OpkUnit &u = U();
  int lib = std::min(u.libglobals, (int)u.globals.size());
  // A hit in the library block returns without writing *ins, so the insertion place may be used
  // only when the result is -1.
  if (!isstatic) {
    for (int k = 0; k < lib; k++) {
      if (!u.globals[k].isstatic && u.globals[k].name == name) return k;
    }
  }
  return bisect(
      u.globals, lib, (int)u.globals.size(),
      [&](const OpkVar &g) {
        // The static flag sorts before the name: the non-static entries form the first run of the
        // own block and the static ones the second. A lookup therefore finds only entries with the
        // flag it asks for, and callers that accept either search twice.
        if (g.isstatic != isstatic) return g.isstatic < isstatic ? -1 : 1;
        return cmpname(g.name, name);
      },
      ins);
}

int opk_findfunc(const std::string &name, int isstatic, int *ins) {
  OpkUnit &u = U();
  int lib = std::min(u.libfuncs, (int)u.funcs.size());
  if (!isstatic) {
    for (int k = 0; k < lib; k++) {
      if (!u.funcs[k].isstatic && u.funcs[k].name == name) return k;
    }
  }
  // Same order as for globals. The search starts behind the library block, so an insertion place
  // never falls inside that block.
  return bisect(
      u.funcs, lib, (int)u.funcs.size(),
      [&](const OpkFunc &f) {
        if (f.isstatic != isstatic) return f.isstatic < isstatic ? -1 : 1;
        return cmpname(f.name, name);
      },
      ins);
}

int opk_finddbl(double value, int *ins) {
  OpkUnit &u = U();
  int lib = std::min(u.libdbls, (int)u.dbls.size());
  for (int k = 0; k < lib; k++) {
    // Constants match by exact equality, without a tolerance.
    if (u.dbls[k].value == value) return k;
  }
  return bisect(
      u.dbls, lib, (int)u.dbls.size(),
      [&](const OpkConstDbl &d) { return d.value < value    ? -1
                                         : d.value == value ? 0
                                                            : 1; }, ins);
}

int opk_findstr(const std::string &text, int *ins) {
  OpkUnit &u = U();
  int lib = std::min(u.libstrs, (int)u.strs.size());
  for (int k = 0; k < lib; k++) {
    if (u.strs[k].text == text) return k;
  }
  return bisect(
      u.strs, lib, (int)u.strs.size(), [&](const OpkConstStr &s) { return cmpname(s.text, text); },
      ins);
}

int opk_findtypedef(const std::string &name, int *ins) {
  return bisect(
      U().typedefs, 0, (int)U().typedefs.size(),
      [&](const OpkTypedef &t) { return cmpname(t.name, name); }, ins);
}

int opk_findlocaltype(const std::string &name, int func, int *ins) {
  // Outside a function there is no table to search, and *ins stays unset.
  if (func < 0) return -1;
  const std::vector<OpkTypedef> &v = U().funcs[func].ltypes;
  return bisect(
      v, 0, (int)v.size(), [&](const OpkTypedef &t) { return cmpname(t.name, name); }, ins);
}

int opk_findmacro(const std::string &name, int *ins) {
  return bisect(
      U().macros, 0, (int)U().macros.size(),
      [&](const OpkMacro &m) { return cmpname(m.name, name); }, ins);
}

int opk_findlocal(int func, const std::string &name, int *ins) {
  if (func < 0) return -1;
  const std::vector<OpkVar> &v = U().funcs[func].locals;
  return bisect(
      v, 0, (int)v.size(), [&](const OpkVar &l) { return cmpname(l.name, name); }, ins);
}

int opk_findstruct(const std::string &name) {
  // Structs are kept in order of definition, not sorted, so the search is linear. Entries before
  // firststruct are not found by name, though their indexes stay valid.
  for (size_t k = U().firststruct; k < U().structs.size(); k++) {
    if (U().structs[k].name == name) return (int)k;
  }
  return -1;
}

int opk_findmember(int st, const std::string &name) {
  // A struct number out of range simply finds nothing, so callers can pass the result of a failed
  // lookup.
  if (st < 0 || st >= (int)U().structs.size()) return -1;
  const std::vector<OpkMember> &m = U().structs[st].members;
  for (size_t k = 0; k < m.size(); k++) {
    if (m[k].name == name) return (int)k;
  }
  return -1;
}

// The result is the position in the parameter list, which opk_varread uses as the operand's
// number.
int opk_findparam(int func, const std::string &name) {
  if (func < 0) return -1;
  const std::vector<OpkFuncParam> &p = U().funcs[func].params;
  for (size_t k = 0; k < p.size(); k++) {
    if (p[k].name == name) return (int)k;
  }
  return -1;
}

// Resolves a name from the innermost scope outwards: locals (only inside a block of the current
// function), parameters, globals, functions, with non-static before static in the last two. Sets
// *kind on each path and returns the index in the table of that kind, or -1.
int opk_findvar(const std::string &name, int *kind) {
  int f = opk_g.curfunc;
  int k;
  if (f >= 0 && opk_g.blocklevel > 0 && (k = opk_findlocal(f, name)) >= 0) {
    *kind = OPK_V_LOCAL;
    return k;
  }
  if ((k = opk_findparam(f, name)) >= 0) {
    *kind = OPK_V_PARAM;
    return k;
  }
  if ((k = opk_findglobal(name, 0)) >= 0 || (k = opk_findglobal(name, 1)) >= 0) {
    *kind = OPK_V_GLOBAL;
    return k;
  }
  if ((k = opk_findfunc(name, 0)) >= 0 || (k = opk_findfunc(name, 1)) >= 0) {
    *kind = OPK_V_FUNC;
    return k;
  }
  *kind = name == "NULL" ? OPK_V_FUNC : OPK_V_NONE;
  // NULL counts as a function with index -1 and so raises no error. For other unknown names pass 1
  // stays silent, and the error comes in a later pass.
  if (*kind == OPK_V_NONE && opk_g.pass != 1) {
    opk_error(opk_msg(OPK_M_ERRUNDEFVAR), opk_curline(), name.c_str());
  }
  return -1;
}

// Builds the operand for a name. A defined macro hides a variable or function of the same name. An
// unknown name still gives 0 and a harmless value operand, so that the caller can go on after the
// error.
int opk_varread(const std::string &name, OpkOperand *op) {
  int m = opk_findmacro(name);
  if (m >= 0 && U().macros[m].defined) {
    *op = U().macros[m].op;
    // State 0 marks a macro that was defined without a value; it cannot be read as an operand, but
    // compilation continues.
    if (op->state == 0) opk_error(opk_msg(OPK_M_ERRMACROACC), opk_curline(), name.c_str());
    return 0;
  }
  int kind;
  int k = opk_findvar(name, &kind);
  *op = OpkOperand();
  switch (kind) {
    case OPK_V_LOCAL:
    case OPK_V_GLOBAL:
      *op = kind == OPK_V_LOCAL ? U().funcs[opk_g.curfunc].locals[k].op : U().globals[k].op;
      // The table entry describes the bare variable, so the copy starts without subscripts and
      // without a subscript code range.
      op->subs = 0;
      op->subcodestart = op->subcodeend = -1;
      return 0;
    case OPK_V_PARAM: {
      const OpkFuncParam &p = U().funcs[opk_g.curfunc].params[k];
      op->state = OPK_S_PARAM;
      op->type = p.type;
      op->dims = p.dims;
      // The number of the index or struct type matters only for those two types. Parameters store
      // -1 for the others, which becomes 0 here as it is for variables.
      op->ival = p.type == OPK_T_INDEX || p.type == OPK_T_STRUCT ? p.num : 0;
      op->number = k;
      return 0;
    }
    case OPK_V_FUNC:
      op->type = OPK_T_FUNC;
      op->state = OPK_S_FUNC;
      // For NULL, k is -1, which tells it apart from a real function index.
      op->ival = op->number = k;
      op->dval = k;
      return 0;
    case OPK_V_NONE:
      op->state = OPK_S_VALUE;
      op->number = -1;
      return 0;
    default: opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_varread"); return -1;
  }
}

int opk_checknotmacro(const std::string &name) {
  int m = opk_findmacro(name);
  // An entry whose defined flag is 0 stays in the table but does not block its name.
  if (m >= 0 && U().macros[m].defined) {
    opk_error(opk_msg(OPK_M_ERRIDISMACRO), opk_curline(), name.c_str());
    return -1;
  }
  return 0;
}

// Shared by global and local typedefs. A duplicate is reported and keeps the first definition, yet
// returns 0 so that compilation goes on; -1 is left for a full table. An insertion shifts the
// entries behind it, so typedef indexes should not be kept across a definition.
static int deftype(std::vector<OpkTypedef> &v, const std::string &name, int type, int num,
                   int dims) {
  int ins;
  if (bisect(
          v, 0, (int)v.size(), [&](const OpkTypedef &t) { return cmpname(t.name, name); }, &ins) >=
      0) {
    opk_error(opk_msg(OPK_M_ERRREDEFTYP), opk_curline(), name.c_str());
    return 0;
  }
  if (grow(v) < 0) return -1;
  normalise(&type, &dims);
  OpkTypedef t;
  t.type = type;
  t.num = num;
  t.dims = dims;
  t.name = name;
  v.insert(v.begin() + ins, t);
  return 0;
}

int opk_deftypedef(const std::string &name, int type, int num, int dims) {
  return deftype(U().typedefs, name, type, num, dims);
}

int opk_deflocaltype(const std::string &name, int type, int num, int dims) {
  // Needs a current function: curfunc is used as an index without a check.
  return deftype(U().funcs[opk_g.curfunc].ltypes, name, type, num, dims);
}

int opk_defstruct(const std::string &name) {
  if (opk_findstruct(name) >= 0) {
    opk_error(opk_msg(OPK_M_ERRREDEFSTRU), opk_curline(), name.c_str());
    // -2 separates a duplicate name from a full table (-1). Both are negative, so opk_defmember
    // ignores the members that follow if it is given this result.
    return -2;
  }
  if (grow(U().structs) < 0) return -1;
  OpkStruct s;
  // The number is the index the struct is about to get: with 3 structs in the table the new one is
  // 3. Appending never moves earlier structs, so their numbers stay valid.
  s.number = (int)U().structs.size();
  s.area = opk_g.areaidx;
  s.name = name;
  U().structs.push_back(s);
  return s.number;
}

int opk_defmember(int st, const std::string &name, int type, int num, int dims) {
  // Members of a struct that could not be defined are skipped without another error. Any other st
  // must be a valid index, since it is used directly below.
  if (st < 0) return 0;
  if (opk_findmember(st, name) >= 0) {
    opk_error(opk_msg(OPK_M_ERRREDEFSVAR), opk_curline(), name.c_str());
    return 0;
  }
  std::vector<OpkMember> &m = U().structs[st].members;
  if (grow(m) < 0) return -1;
  OpkMember x;
  x.type = type;
  x.num = num;
  x.dims = dims;
  x.name = name;
  m.push_back(x);
  return 0;
}

// Builds a table entry but leaves op.number open; the caller inserts the entry and then calls
// renumber.
static OpkVar makevar(const std::string &name, int type, int num, int dims, int state) {
  normalise(&type, &dims);
  OpkVar v;
  v.op.type = type;
  v.op.state = state;
  v.op.dims = dims;
  v.op.ival = type == OPK_T_INDEX || type == OPK_T_STRUCT ? num : 0;
  v.area = opk_g.areaidx;
  v.name = name;
  return v;
}

int opk_defglobal(const std::string &name, int type, int num, int dims, int isstatic) {
  // Both flags are checked, so a name cannot be static and non-static at once. Non-static library
  // globals count as well.
  if (opk_findglobal(name, 0) >= 0 || opk_findglobal(name, 1) >= 0) {
    opk_error(opk_msg(OPK_M_ERRREDEFVAR), opk_curline(), name.c_str());
    return 0;
  }
  int ins;
  // The name is known to be absent here, so this second search is made only for the insertion
  // place under the wanted flag.
  opk_findglobal(name, isstatic, &ins);
  if (grow(U().globals) < 0) return -1;
  OpkVar v = makevar(name, type, num, dims, OPK_S_GLOBAL);
  v.isstatic = isstatic;
  U().globals.insert(U().globals.begin() + ins, v);
  renumber(U().globals, ins);
  return 0;
}

// Adds a local to the current function, which must exist. One sorted table serves all blocks of
// the function, so numbers follow the names, not the order of declaration: after z (0), defining a
// gives a 0 and moves z to 1. Numbers are final only when the last local is in.
int opk_deflocal(const std::string &name, int type, int num, int dims) {
  OpkFunc &f = U().funcs[opk_g.curfunc];
  int ins;
  bool exists = opk_findparam(opk_g.curfunc, name) >= 0;
  if (opk_findlocal(opk_g.curfunc, name, &ins) >= 0) exists = true;
  if (exists) {
    // Once the function is marked as defined, a repeated declaration is accepted silently and the
    // existing entry is kept.
    if (!f.defined) opk_error(opk_msg(OPK_M_ERRREDEFVAR), opk_curline(), name.c_str());
    return 0;
  }
  if (grow(f.locals) < 0) return -1;
  OpkVar v = makevar(name, type, num, dims, OPK_S_LOCAL);
  v.defined = 1;
  f.locals.insert(f.locals.begin() + ins, v);
  renumber(f.locals, ins);
  return 0;
}

// Gives a type to a parameter whose name is already in the function's list; the declared flag
// catches a second declaration.
int opk_defparam(const std::string &name, int type, int num, int dims) {
  OpkFunc &f = U().funcs[opk_g.curfunc];
  int k = opk_findparam(opk_g.curfunc, name);
  if (k < 0) {
    // After the error the name is added anyway, so that later uses of it are found.
    opk_error(opk_msg(OPK_M_ERRUNDEFPAR), opk_curline(), name.c_str());
    if (grow(f.params) < 0) return -1;
    OpkFuncParam p;
    p.name = name;
    f.params.push_back(p);
    k = (int)f.params.size() - 1;
  } else if (f.params[k].declared) {
    if (!f.defined) opk_error(opk_msg(OPK_M_ERRREDECPAR), opk_curline(), name.c_str());
    return 0;
  }
  normalise(&type, &dims);
  // The reference is taken only now because push_back above may move the vector's elements.
  OpkFuncParam &p = f.params[k];
  p.type = type;
  p.dims = dims;
  p.num = type == OPK_T_INDEX || type == OPK_T_STRUCT ? num : -1;
  p.declared = 1;
  return 0;
}

// Enters a macro name and makes it the current macro. A non-zero flag marks it defined with an
// empty operand of state 0; with flag 0 a new name is entered as undefined, and an existing entry
// keeps its operand and state.
int opk_defmacro(const std::string &name, int flag) {
  int ins;
  int k = opk_findmacro(name, &ins);
  if (k < 0) {
    if (grow(U().macros) < 0) return -1;
    OpkMacro m;
    m.op.state = 0;
    m.name = name;
    U().macros.insert(U().macros.begin() + ins, m);
    // Macros carry their own index field, so the entries from the insertion place on are
    // renumbered here rather than by renumber.
    for (size_t i = ins; i < U().macros.size(); i++) U().macros[i].index = (int)i;
    k = ins;
    U().macros[k].defined = flag;
  } else {
    OpkMacro &m = U().macros[k];
    if (m.defined) opk_warning(1, opk_msg(OPK_M_WRNMACROREDEF), 4, opk_curline(), name.c_str(), "");
    if (flag) {
      m.op = OpkOperand();
      m.op.state = 0;
      m.defined = 1;
    }
  }
  // This is a position in the sorted table, so it holds only until another macro is inserted.
  opk_g.curmacro = k;
  return 0;
}

int opk_addfunc(const std::string &name, int isstatic) {
  // A function already known under either flag is returned as it is, even when isstatic differs
  // from its flag.
  int k = opk_findfunc(name, 0);
  if (k < 0) k = opk_findfunc(name, 1);
  if (k >= 0) return k;
  int ins;
  opk_findfunc(name, isstatic, &ins);
  if (grow(U().funcs) < 0) return -1;
  OpkFunc f;
  f.isstatic = isstatic;
  f.area = opk_g.areaidx;
  f.name = name;
  // Functions behind this place move up by one and no stored index is adjusted here, so an index
  // obtained earlier may now name another function.
  U().funcs.insert(U().funcs.begin() + ins, f);
  return ins;
}

// Returns the index of the constant, adding it only when neither the library block nor the own
// block has it. With own values 1.0 and 3.0 and no library block, adding 2.0 returns 1 and moves
// 3.0 from 1 to 2, so indexes settle only when no more constants are added.
int opk_adddbl(double value) {
  int ins;
  int k = opk_finddbl(value, &ins);
  if (k >= 0) return k;
  if (grow(U().dbls) < 0) return -1;
  OpkConstDbl d;
  d.area = opk_g.areaidx;
  d.value = value;
  U().dbls.insert(U().dbls.begin() + ins, d);
  return ins;
}

int opk_addstr(const std::string &text) {
  int ins;
  int k = opk_findstr(text, &ins);
  if (k >= 0) return k;
  if (grow(U().strs) < 0) return -1;
  OpkConstStr s;
  // The area recorded is that of the first use; later uses of the same text return the entry above
  // without changing it.
  s.area = opk_g.areaidx;
  s.text = text;
  U().strs.insert(U().strs.begin() + ins, s);
  return ins;
}

int opk_newcodearea(OpkUnit *unit, const std::string &name, int kind) {
  if ((kind < 0 || kind > 3) && kind != OPK_U_GLOBAL) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_newcodearea");
    return -1;
  }
  // Pass 2 creates nothing: it steps through the areas recorded before and ignores name and kind.
  // The calls must therefore come in the same order and number as when the areas were added. With
  // 3 areas, a call while areaidx is 2 is an internal error.
  if (opk_g.pass == 2) {
    if (opk_g.areaidx + 1 >= (int)unit->areas.size()) {
      opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_newcodearea");
      return -1;
    }
    opk_g.areaidx++;
    return 0;
  }
  if (opk_tablefull(unit->areas.size()) < 0) return -1;
  OpkArea a;
  a.kind = kind;
  a.name = name;
  unit->areas.push_back(a);
  opk_g.areaidx = (int)unit->areas.size() - 1;
  return 0;
}

// Brings the value fields of a constant in line with op->type. The field belonging to that type is
// the source (dval, cval, text, otherwise ival) and must be set beforehand; the others are derived
// from it or cleared.
void opk_castvalue(OpkOperand *op) {
  // Constants have their type code as state, so this range test relies on the order of the type
  // codes from int to index. Variables and computed values pass through unchanged.
  if (op->state < OPK_T_INT || op->state > OPK_T_INDEX) {
    if (op->state == 0 && op->type == OPK_T_VOID) {
      op->ival = op->cval = 0;
      op->dval = 0;
      op->hastext = false;
      op->text.clear();
    }
    return;
  }
  op->state = op->type;
  switch (op->type) {
    case OPK_T_DOUBLE:
      op->ival = ul_dbltoint(op->dval);
      // Only the low 8 bits are kept, read as signed: 300 gives 44 and 200 gives -56.
      op->cval = (signed char)(op->ival & 0xFF);
      op->hastext = false;
      op->text.clear();
      break;
    case OPK_T_CHAR:
      op->ival = op->cval;
      op->dval = op->cval;
      // Char 0 has no text, while any other char becomes a text of length 1.
      op->hastext = op->cval != 0;
      op->text = op->cval ? std::string(1, (char)op->cval) : std::string();
      break;
    case OPK_T_STRING:
      // The text stays untouched; a string has no numeric value, so those fields are zeroed.
      op->ival = op->cval = 0;
      op->dval = 0;
      break;
    default:
      op->cval = (signed char)(op->ival & 0xFF);
      op->dval = op->ival;
      op->hastext = false;
      op->text.clear();
      break;
  }
}
