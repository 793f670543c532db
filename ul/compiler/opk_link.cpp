// Library load and link.
//
// opk_libload reads a library element (class 1201, layout in opk_backend.cpp) into its library
// unit once per run: code items, constants, functions with parameters and locals, globals and
// structs keep the values as stored (code addresses, variable, function and struct numbers
// counted from the library's own first entry). The libraries it links dynamically join the
// work list and become code areas of the library unit with the check values recorded for them.
//
// opk_liblink appends every loaded library to the tables of the unit being compiled, dynamically
// linked ones first, each library after the libraries it links dynamically. The unit's copies
// are rebased: each area records where its functions, globals, structs, code items, strings and
// doubles begin (OpkArea.bases, indexes OPK_B_*). A dynamically linked library contributes no
// constants: its code is never stored with the program.
#include <cstring>

#include "ddb.h"
#include "opk_int.h"

namespace {

enum { CLS_LIBRARY = 1201, STRMAX = 1025, LIBNAMEMAX = 41, VERSMIN = 50, VERSMAX = 56 };

// Token reader that keeps the first failure.
struct Reader {
  DdbHandle h;
  bool failed = false;
  int i() {
    int v = 0;
    if (!failed && ddb_readint(h, &v) < 0) failed = true;
    return v;
  }
  int32_t l() {
    int32_t v = 0;
    if (!failed && ddb_readlong(h, &v) < 0) failed = true;
    return v;
  }
  double d() {
    double v = 0;
    if (!failed && ddb_readdbl(h, &v) < 0) failed = true;
    return v;
  }
  std::string s(int max) {
    std::string buf(max + 1, '\0');
    if (!failed && ddb_readstr(h, buf.data(), max) < 0) failed = true;
    return failed ? std::string() : std::string(buf.c_str());
  }
};
// Block begin and end tokens are passed over by the token readers.

// Sum of a stored number and a base; wraps instead of overflowing for damaged elements (whose
// out-of-range references the store refuses).
int rebased(int stored, int base) { return (int)((unsigned)stored + (unsigned)base); }

int internal(const char *where) {
  opk_fatal(opk_msg(OPK_M_ERRINTERN), -1, where);
  return -1;
}

// Tables grow while they are read, so that a damaged count cannot claim memory that the element
// does not fill.
bool badcount(int n) { return n < 0 || n >= OPK_TABLEMAX; }

// Struct type numbers are stored counted from the library's first struct, -1 for other types.
int typenum(int type, int stored) {
  return type == OPK_T_STRUCT || type == OPK_T_INDEX ? stored : -1;
}

// Name, type and type number of a parameter, local or struct member.
void typed(Reader &r, std::string *name, int *type, int *num) {
  *name = r.s(STRMAX);
  *type = r.i();
  *num = typenum(*type, r.i());
}

// Code items: value and kind; a library-number marker (kind 12) precedes a global or user
// function of a library that the library links dynamically.
int loadcmdl(Reader &r, OpkUnit *u, int count) {
  u->code.clear();
  int nlibs = (int)u->areas.size();
  for (int k = 0; k < count && !r.failed; k++) {
    OpkCodeItem &it = u->code.emplace_back();
    it.value = r.i();
    it.kind = r.i();
    if (!r.failed && it.kind == OPK_ARG_LIBREF) {
      if (it.value < 0 || it.value >= nlibs) return internal("loadcmdl");
      it.libnum = it.value;
      it.value = r.i();
      it.kind = r.i();
      if (!r.failed && it.kind != OPK_ARG_GLOBAL && it.kind != OPK_ARG_USERFUNC) {
        return internal("loadcmdl");
      }
    }
    it.stored = it.value;
    it.line = -1;
  }
  return 0;
}

// Declarations block: strings in source form, functions with parameters and locals, globals,
// structs.
void loaddecls(Reader &r, OpkUnit *u, int nstr, int nfunc, int nglob, int nstruct) {
  u->strs.clear();
  for (int k = 0; k < nstr && !r.failed; k++) u->strs.emplace_back().text = r.s(STRMAX);
  u->funcs.clear();
  for (int k = 0; k < nfunc && !r.failed; k++) {
    OpkFunc &f = u->funcs.emplace_back();
    f.rtype = r.i();
    int np = r.i(), nl = r.i();
    f.codestart = r.i();
    f.codeend = r.i();
    f.name = r.s(STRMAX);
    f.isstatic = r.i();
    f.rnum = typenum(f.rtype, r.i());
    f.rdims = r.i();
    if (r.failed || badcount(np) || badcount(nl)) {
      r.failed = true;
      return;
    }
    f.defined = 1;
    for (int j = 0; j < np && !r.failed; j++) {
      OpkFuncParam &p = f.params.emplace_back();
      typed(r, &p.name, &p.type, &p.num);
      p.dims = r.i();
      p.assigned = r.i();
      p.declared = 1;
    }
    for (int j = 0; j < nl && !r.failed; j++) {
      OpkVar &v = f.locals.emplace_back();
      typed(r, &v.name, &v.op.type, &v.op.ival);
      v.op.number = r.i();
      v.op.dims = r.i();
      v.op.state = OPK_S_LOCAL;
      v.defined = 1;
    }
  }
  u->globals.clear();
  for (int k = 0; k < nglob && !r.failed; k++) {
    OpkVar &v = u->globals.emplace_back();
    v.name = r.s(STRMAX);
    v.isstatic = r.i();
    v.op.type = r.i();
    v.op.ival = typenum(v.op.type, r.i());
    v.op.number = r.i();
    v.op.dims = r.i();
    v.op.state = OPK_S_GLOBAL;
    v.init = 1;
  }
  u->structs.clear();
  for (int k = 0; k < nstruct && !r.failed; k++) {
    OpkStruct &st = u->structs.emplace_back();
    st.name = r.s(STRMAX);
    st.number = r.i();
    int nm = r.i();
    if (r.failed || badcount(nm)) {
      r.failed = true;
      return;
    }
    for (int j = 0; j < nm && !r.failed; j++) {
      OpkMember &m = st.members.emplace_back();
      typed(r, &m.name, &m.type, &m.num);
      m.dims = r.i();
    }
  }
}

// Reads the element; 0, -1 after a reported error, -2 after a token that could not be read.
int readlib(Reader &r, OpkUnit *u) {
  int version = r.i();
  if (r.failed) return -2;
  if (version < VERSMIN || version > VERSMAX) {
    opk_error(opk_msg(OPK_M_ERRLIBVERS), -1, u->name.c_str());
    return -1;
  }
  r.i();
  r.i();
  if (!r.failed && ddb_sumbegin(r.h) < 0) r.failed = true;
  u->accessmask = r.i();
  int ncode = r.i(), ndbl = r.i(), nstr = r.i(), nglob = r.i(), nfunc = r.i();
  int nstruct = r.i(), nlibs = r.i();
  if (r.failed) return -2;
  for (int n : {ncode, ndbl, nstr, nglob, nfunc, nstruct, nlibs}) {
    if (badcount(n)) return internal("opk_libload");
  }
  for (int k = 0; k < nlibs; k++) {
    int cls;
    char ref[DDB_NAMELEN + 1];
    if (!r.failed && ddb_readref(r.h, &cls, ref) < 0) r.failed = true;
    std::string name = r.s(STRMAX);
    uint32_t sum = (uint32_t)r.l();
    if (r.failed) return -2;
    if (opk_gcprog(OPK_U_DLL, name) < 0) return -1;
    OpkArea a;
    a.kind = OPK_U_DLL;
    a.name = name;
    a.checksum = sum;
    a.libnum = k;
    u->areas.push_back(a);
  }
  if (loadcmdl(r, u, ncode) < 0) return -1;
  u->codecount = ncode;
  u->dbls.clear();
  for (int k = 0; k < ndbl && !r.failed; k++) u->dbls.emplace_back().value = r.d();
  for (int k = 0; k < nstr && !r.failed; k++) r.s(STRMAX);  // decoded; the source form follows
  for (int k = 0; k < nfunc * 5 && !r.failed; k++) r.i();   // repeated by the declarations
  loaddecls(r, u, nstr, nfunc, nglob, nstruct);
  if (r.failed) return -2;
  if (r.i() != 0 && !r.failed) return internal("loadbnf");
  u->optlevel = r.i();
  uint32_t sum = 0;
  if (!r.failed && ddb_sumend(r.h, &sum) < 0) r.failed = true;
  u->checksum = (uint32_t)r.l();
  if (r.failed) return -2;
  if (u->optlevel == 0) {
    opk_warning(0, opk_msg(OPK_M_WRNLIBNOOPT), 1, -1, u->name.c_str(), "");
  }
  return 0;
}

OpkUnit *findlib(const std::string &name) {
  for (OpkUnit *w : opk_g.units) {
    if (w->kind == OPK_U_DLL && w->name == name) return w;
  }
  return nullptr;
}

// A function or global that is not static and whose name a non-static entry of the table has
// already: reports msg and returns true.
template <class T>
bool clash(const std::vector<T> &table, const T &x, OpkMsgId msg) {
  if (x.isstatic) return false;
  for (const T &e : table) {
    if (!e.isstatic && e.name == x.name) {
      opk_error(opk_msg(msg), -1, x.name.c_str());
      return true;
    }
  }
  return false;
}

}  // namespace

int opk_libload(const std::string &dbfile, OpkUnit *unit) {
  if (unit->loaded) return internal("opk_libload");
  DdbHandle h = ddb_open(dbfile.c_str(), 0);
  if (h < 0) {
    opk_ddberror(ddb_error.code, dbfile.c_str(), unit->name.c_str());
    return -1;
  }
  if (ddb_elemopen(h, CLS_LIBRARY, unit->name.c_str()) < 0) {
    int code = ddb_error.code;
    ddb_close(h);
    if (code == DDB_ERR_NOTFOUND) {
      opk_error(opk_msg(OPK_M_WRNLIBNFOUND), -1, unit->name.c_str());
    } else {
      opk_ddberror(code, dbfile.c_str(), unit->name.c_str());
    }
    return -1;
  }
  Reader r{h};
  // opk_gcprog may insert into the work list: the caller's unit pointer stays valid.
  int rc = readlib(r, unit);
  int code = ddb_error.code;
  if (rc == 0 && ddb_elemclose(h) < 0) {
    rc = -2;
    code = ddb_error.code;
  }
  ddb_close(h);
  if (rc == -2) {
    opk_ddberror(code, dbfile.c_str(), unit->name.c_str());
    return -1;
  }
  if (rc < 0) return -1;
  if (unit->kind == OPK_U_DLL) {
    unit->dbls.clear();
    unit->strs.clear();
  }
  unit->loaded = 1;
  return 0;
}

namespace {

// checkedlibs: the libraries of the work list whose dynamically linked libraries still carry the
// check values they recorded (error OPK_M_ERRLIBVERS naming the library otherwise). 0 or -1.
int checkedlibs(const OpkUnit *unit, std::vector<OpkUnit *> *libs) {
  for (OpkUnit *w : opk_g.units) {
    if (w == unit || (w->kind != OPK_U_DLL && w->kind != OPK_U_LIB)) continue;
    if (!w->loaded) return internal("opk_liblink");
    bool ok = true;
    for (const OpkArea &a : w->areas) {
      OpkUnit *dep = findlib(a.name);
      if (!dep) return internal("opk_liblink");
      if (dep->checksum != (uint32_t)a.checksum) ok = false;
    }
    if (!ok) {
      opk_error(opk_msg(OPK_M_ERRLIBVERS), -1, w->name.c_str());
      return -1;
    }
    libs->push_back(w);
  }
  return 0;
}

// linkorder: dynamically linked libraries, then statically linked ones; each after the
// libraries it links dynamically. 0 or -1 (a cycle: internal error).
int linkorder(const std::vector<OpkUnit *> &libs, std::vector<OpkUnit *> *order) {
  std::vector<char> placed(libs.size(), 0);
  auto ready = [&](const OpkUnit &lib) {
    for (const OpkArea &a : lib.areas) {
      bool found = false;
      for (const OpkUnit *o : *order) found = found || (o->kind == OPK_U_DLL && o->name == a.name);
      if (!found) return false;
    }
    return true;
  };
  for (int kind : {OPK_U_DLL, OPK_U_LIB}) {
    for (;;) {
      bool any = false, left = false;
      for (size_t k = 0; k < libs.size(); k++) {
        if (placed[k] || libs[k]->kind != kind) continue;
        if (!ready(*libs[k])) {
          left = true;
          continue;
        }
        placed[k] = 1;
        order->push_back(libs[k]);
        any = true;
      }
      if (!left) break;
      if (!any) return internal("opk_liblink");
    }
  }
  return 0;
}

// newarea: the area of library L (number n in the link order) with the unit's current table
// sizes as its bases; appended to the unit's areas.
OpkArea &newarea(OpkUnit *unit, const OpkUnit &L, int n) {
  OpkArea a;
  a.kind = L.kind;
  a.name = L.name;
  a.libnum = L.kind == OPK_U_DLL ? n : -1;
  a.checksum = L.checksum;
  a.bases[OPK_B_FUNC] = (int)unit->funcs.size();
  a.bases[OPK_B_GLOBAL] = (int)unit->globals.size();
  a.bases[OPK_B_STRUCT] = (int)unit->structs.size();
  a.bases[OPK_B_CODE] = (int)unit->code.size();
  a.bases[OPK_B_STR] = (int)unit->strs.size();
  a.bases[OPK_B_DBL] = (int)unit->dbls.size();
  unit->areas.push_back(a);
  return unit->areas.back();
}

// copydecls: the constants (statically linked libraries only), functions, globals and structs
// of L into the unit, renumbered by the bases of area ai. 0, or -1 when a function or global
// name is defined twice.
int copydecls(OpkUnit *unit, const OpkUnit &L, int ai) {
  const int *b = unit->areas[ai].bases;
  auto rebase = [&](int type, int num) {
    return type == OPK_T_STRUCT && num >= 0 ? rebased(num, b[OPK_B_STRUCT]) : num;
  };
  if (L.kind != OPK_U_DLL) {
    for (OpkConstDbl d : L.dbls) {
      d.area = ai;
      unit->dbls.push_back(d);
    }
    for (OpkConstStr s : L.strs) {
      s.area = ai;
      unit->strs.push_back(s);
    }
  }
  for (OpkFunc f : L.funcs) {
    if (clash(unit->funcs, f, OPK_M_ERRREDEFFCT)) return -1;
    f.codestart = rebased(f.codestart, b[OPK_B_CODE]);
    f.codeend = rebased(f.codeend, b[OPK_B_CODE]);
    f.rnum = rebase(f.rtype, f.rnum);
    for (OpkFuncParam &p : f.params) p.num = rebase(p.type, p.num);
    for (OpkVar &v : f.locals) v.op.ival = rebase(v.op.type, v.op.ival);
    f.area = ai;
    unit->funcs.push_back(f);
  }
  for (OpkVar v : L.globals) {
    if (clash(unit->globals, v, OPK_M_ERRREDEFVAR)) return -1;
    v.op.number = rebased(v.op.number, b[OPK_B_GLOBAL]);
    v.op.ival = rebase(v.op.type, v.op.ival);
    v.area = ai;
    unit->globals.push_back(v);
  }
  for (OpkStruct st : L.structs) {
    st.number = rebased(st.number, b[OPK_B_STRUCT]);
    for (OpkMember &m : st.members) m.num = rebase(m.type, m.num);
    st.area = ai;
    unit->structs.push_back(st);
  }
  return 0;
}

// copycode: the code items of L into the unit; the value of each item is its stored value
// rebased on the area ai, or on the area of the dynamically linked library the item names.
// 0 or -1 (that library not placed: internal error).
int copycode(OpkUnit *unit, const OpkUnit &L, int ai) {
  const int *b = unit->areas[ai].bases;
  for (OpkCodeItem it : L.code) {
    it.area = ai;
    it.line = -1;
    const int *base = b;
    if (it.libnum >= 0) {
      base = nullptr;
      for (const OpkArea &o : unit->areas) {
        if (o.kind == OPK_U_DLL && o.name == L.areas[it.libnum].name) base = o.bases;
      }
      if (!base) return internal("opk_liblink");
    }
    switch (it.kind) {
      case OPK_ARG_DOUBLE: it.value = rebased(it.stored, b[OPK_B_DBL]); break;
      case OPK_ARG_STRING: it.value = rebased(it.stored, b[OPK_B_STR]); break;
      case OPK_ARG_GLOBAL: it.value = rebased(it.stored, base[OPK_B_GLOBAL]); break;
      case OPK_ARG_USERFUNC: it.value = rebased(it.stored, base[OPK_B_FUNC]); break;
      case OPK_ARG_ADDRESS: it.value = rebased(it.stored, b[OPK_B_CODE]); break;
      default: it.value = it.stored; break;
    }
    it.libnum = -1;
    unit->code.push_back(it);
  }
  return 0;
}

void cleartables(OpkUnit *unit) {
  unit->areas.clear();
  unit->code.clear();
  unit->funcs.clear();
  unit->globals.clear();
  unit->structs.clear();
  unit->dbls.clear();
  unit->strs.clear();
}

// markdynends, marklibends: where the linked libraries' part of each table ends (the dynamically
// linked libraries' part after the last of them, the whole libraries' part at the end).
void markdynends(OpkUnit *unit) {
  unit->dyncode = (int)unit->code.size();
  unit->dynglobals = (int)unit->globals.size();
  unit->dynfuncs = (int)unit->funcs.size();
  unit->dynstructs = (int)unit->structs.size();
}

void marklibends(OpkUnit *unit) {
  unit->libcode = unit->codecount = (int)unit->code.size();
  unit->firstarea = (int)unit->areas.size();
  unit->firststruct = (int)unit->structs.size();
  unit->libglobals = (int)unit->globals.size();
  unit->libfuncs = (int)unit->funcs.size();
  unit->libdbls = (int)unit->dbls.size();
  unit->libstrs = (int)unit->strs.size();
}

}  // namespace

int opk_liblink(OpkUnit *unit) {
  std::vector<OpkUnit *> libs, order;
  if (checkedlibs(unit, &libs) < 0 || linkorder(libs, &order) < 0) return -1;
  cleartables(unit);
  for (size_t n = 0; n < order.size(); n++) {
    const OpkUnit &L = *order[n];
    newarea(unit, L, (int)n);
    int ai = (int)unit->areas.size() - 1;
    if (copydecls(unit, L, ai) < 0 || copycode(unit, L, ai) < 0) return -1;
    if (L.kind == OPK_U_DLL) markdynends(unit);
  }
  marklibends(unit);
  return 0;
}
