// Back end of the compiler: program and library element store and deletion.
// Optimiser: opk_opt.cpp; code checks and access mask: opk_check.cpp; parser generator:
// opk_pgen.cpp; library load and link: opk_link.cpp; listing: opk_list.cpp.
//
// Program element (class 1200) and library element (class 1201), token by token ("lib": library
// elements only):
//   int version (56); int 0, int 0 (reserved)
//   lib: check value starts
//   int access mask; int C code items; int D doubles; int S strings; int G globals;
//   int F functions
//   lib: block begin (body); int struct count
//   int L linked libraries; L times: reference (1201, name), string(41) name, long check value
//   C times: int value, int kind (a global or function of a linked library is preceded by
//     int library number, int 12)
//   D times: float (the double constants, stored with 4-byte precision)
//   block begin; S times string(1025) (escape sequences decoded); F times int return type,
//     int parameter count, int local count, int first address, int last address; block end
//   lib: declarations block (strings in source form, functions with parameters and locals,
//     globals, structs)
//   int BNF flag (1: the parser definition follows, see opk_bnfstore)
//   lib: int optimisation level; block end (body); check value ends; long check value
//   int 0
// Code addresses count from the first stored item; globals and functions from the element's own
// first global and function.
#include <cstring>

#include "ddb.h"
#include "ddb_output.h"
#include "opk_actions.h"
#include "opk_pgen.h"

namespace {

enum { CLS_PROGRAM = 1200, CLS_LIBRARY = 1201, STRMAX = 1025, LIBNAMEMAX = 41 };

// Token writer that keeps the first failure.
struct Writer {
  DdbHandle h;
  bool failed = false;
  bool reported = false;  // the failure was reported (not a database error)
  void i(int v) {
    if (!failed && ddb_writeint(h, v) < 0) failed = true;
  }
  void l(int v) {
    if (!failed && ddb_writelong(h, v) < 0) failed = true;
  }
  void d(double v) {
    if (!failed && ddb_writedbl(h, v) < 0) failed = true;
  }
  void s(const std::string &v, int max) {
    if (!failed && ddb_writestr(h, v.c_str(), max) < 0) failed = true;
  }
  void begin() {
    if (!failed && ddb_blockbegin(h) < 0) failed = true;
  }
  void end() {
    if (!failed && ddb_blockend(h) < 0) failed = true;
  }
};

int internal(const char *where) {
  opk_fatal(opk_msg(OPK_M_ERRINTERN), -1, where);
  return -1;
}

bool isoctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

// opk_decodestring: a string constant as written in the source with its escape sequences
// decoded: \" \\ \b \f \n \r \t and one to three octal digits; a backslash before anything else
// (or at the end) stays a backslash.
std::string opk_decodestring(const std::string &src) {
  std::string out;
  for (size_t k = 0; k < src.size(); k++) {
    char c = src[k];
    if (c != '\\' || k + 1 >= src.size()) {
      out += c;
      continue;
    }
    char n = src[k + 1];
    const char *from = "\"\\bfnrt", *to = "\"\\\b\f\n\r\t";
    const char *p = strchr(from, n);
    if (n && p) {
      out += to[p - from];
      k++;
    } else if (isoctal(n)) {
      int v = 0, digits = 0;
      while (digits < 3 && k + 1 < src.size() && isoctal(src[k + 1])) {
        v = v * 8 + (src[++k] - '0');
        digits++;
      }
      out += (char)v;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The dynamically linked library area that holds entry value of table b (OPK_B_GLOBAL or
// OPK_B_FUNC), or -1.
int dllarea(const OpkUnit &u, int b, int value) {
  int found = -1;
  for (size_t k = 0; k < u.areas.size(); k++) {
    const OpkArea &a = u.areas[k];
    if (a.kind == OPK_U_DLL && a.libnum >= 0 && a.bases[b] <= value) found = (int)k;
  }
  return found;
}

// Checks the code arguments that the element stores relative to its own tables: code addresses
// inside the stored code, globals and functions of the unit or of a numbered dynamically linked
// library.
int checkcode(const OpkUnit &u) {
  int n = u.codecount, nglob = (int)u.globals.size(), nfunc = (int)u.funcs.size();
  for (int k = u.dyncode; k < n; k++) {
    const OpkCodeItem &it = u.code[k];
    if (it.kind == OPK_ARG_ADDRESS) {
      if (it.value < u.dyncode || it.value >= n || u.code[it.value].kind != 0) {
        return internal("opk_progstore");
      }
    } else if ((it.kind == OPK_ARG_GLOBAL && (it.value < 0 || it.value >= nglob)) ||
               (it.kind == OPK_ARG_USERFUNC && (it.value < 0 || it.value >= nfunc))) {
      return internal("opk_progstore");
    } else if ((it.kind == OPK_ARG_GLOBAL && it.value < u.dynglobals &&
                dllarea(u, OPK_B_GLOBAL, it.value) < 0) ||
               (it.kind == OPK_ARG_USERFUNC && it.value < u.dynfuncs &&
                dllarea(u, OPK_B_FUNC, it.value) < 0)) {
      return internal("opk_progstore");
    }
  }
  return 0;
}

// One code item as stored: code addresses from the first stored item, globals and functions
// from the element's own first ones or, behind a library-number marker, from the first ones of
// the dynamically linked library that holds them.
void writeitem(Writer &w, const OpkUnit &u, const OpkCodeItem &it) {
  int value = it.value;
  if (it.kind == OPK_ARG_ADDRESS) {
    value -= u.dyncode;
  } else if (it.kind == OPK_ARG_GLOBAL || it.kind == OPK_ARG_USERFUNC) {
    int b = it.kind == OPK_ARG_GLOBAL ? OPK_B_GLOBAL : OPK_B_FUNC;
    int end = it.kind == OPK_ARG_GLOBAL ? u.dynglobals : u.dynfuncs;
    if (value < end) {
      const OpkArea &a = u.areas[dllarea(u, b, value)];
      w.i(a.libnum);
      w.i(OPK_ARG_LIBREF);
      value -= a.bases[b];
    } else {
      value -= end;
    }
  }
  w.i(value);
  w.i(it.kind);
}

int typenumber(const OpkUnit &u, int type, int num) {
  if (type == OPK_T_STRUCT) return num - u.dynstructs;
  return type == OPK_T_INDEX ? num : -1;
}

// Return type, parameter count, local count, first and last code address of a function.
void writefunc(Writer &w, const OpkUnit &u, const OpkFunc &f) {
  w.i(f.rtype);
  w.i((int)f.params.size());
  w.i((int)f.locals.size());
  w.i(f.codestart - u.dyncode);
  w.i(f.codeend - u.dyncode);
}

void writedecls(Writer &w, const OpkUnit &u) {
  w.begin();
  for (const OpkConstStr &s : u.strs) w.s(s.text, STRMAX);
  for (size_t k = u.dynfuncs; k < u.funcs.size(); k++) {
    const OpkFunc &f = u.funcs[k];
    writefunc(w, u, f);
    w.s(f.name, STRMAX);
    w.i(f.isstatic);
    w.i(typenumber(u, f.rtype, f.rnum));
    w.i(f.rdims);
    for (const OpkFuncParam &p : f.params) {
      w.s(p.name, STRMAX);
      w.i(p.type);
      w.i(typenumber(u, p.type, p.num));
      w.i(p.dims);
      w.i(p.assigned);
    }
    for (const OpkVar &v : f.locals) {
      w.s(v.name, STRMAX);
      w.i(v.op.type);
      w.i(typenumber(u, v.op.type, v.op.ival));
      w.i(v.op.number);
      w.i(v.op.dims);
    }
  }
  for (size_t k = u.dynglobals; k < u.globals.size(); k++) {
    const OpkVar &v = u.globals[k];
    w.s(v.name, STRMAX);
    w.i(v.isstatic);
    w.i(v.op.type);
    w.i(typenumber(u, v.op.type, v.op.ival));
    w.i(v.op.number - u.dynglobals);
    w.i(v.op.dims);
  }
  for (size_t k = u.dynstructs; k < u.structs.size(); k++) {
    const OpkStruct &st = u.structs[k];
    w.s(st.name, STRMAX);
    w.i(st.number - u.dynstructs);
    w.i((int)st.members.size());
    for (const OpkMember &m : st.members) {
      w.s(m.name, STRMAX);
      w.i(m.type);
      w.i(typenumber(u, m.type, m.num));
      w.i(m.dims);
    }
  }
  w.end();
}

void writeelement(Writer &w, const OpkUnit &u, bool lib) {
  w.i(OPK_FORMATVERSION);
  w.i(0);
  w.i(0);
  if (lib && !w.failed && ddb_sumbegin(w.h) < 0) w.failed = true;
  w.i(u.accessmask);
  w.i(u.codecount - u.dyncode);
  w.i((int)u.dbls.size());
  w.i((int)u.strs.size());
  w.i((int)u.globals.size() - u.dynglobals);
  w.i((int)u.funcs.size() - u.dynfuncs);
  if (lib) {
    w.begin();
    w.i((int)u.structs.size() - u.dynstructs);
  }
  int nlibs = 0;
  for (const OpkArea &a : u.areas) nlibs += a.kind == OPK_U_DLL && a.libnum >= 0;
  w.i(nlibs);
  for (const OpkArea &a : u.areas) {
    if (a.kind != OPK_U_DLL || a.libnum < 0) continue;
    if (!w.failed && ddb_writeref(w.h, CLS_LIBRARY, a.name.c_str()) < 0) w.failed = true;
    w.s(a.name, LIBNAMEMAX);
    w.l((int32_t)a.checksum);
  }
  for (int k = u.dyncode; k < u.codecount; k++) writeitem(w, u, u.code[k]);
  for (const OpkConstDbl &d : u.dbls) w.d(d.value);
  w.begin();
  for (const OpkConstStr &s : u.strs) w.s(opk_decodestring(s.text), STRMAX);
  for (size_t k = u.dynfuncs; k < u.funcs.size(); k++) writefunc(w, u, u.funcs[k]);
  w.end();
  if (lib) writedecls(w, u);
  if (!lib && u.hasbnf) {
    w.i(1);
    if (!w.failed && opk_bnfstore(w.h, &u) < 0) w.failed = w.reported = true;
  } else {
    w.i(0);
  }
  if (lib) {
    w.i(opk_g.optlevel > 0 ? opk_g.optlevel : 0);
    w.end();
    uint32_t sum = 0;
    if (!w.failed && ddb_sumend(w.h, &sum) < 0) w.failed = true;
    w.l((int32_t)sum);
  }
  w.i(0);
}

}  // namespace

// Parser/scanner state machine: int counts of states, reductions, actions, keywords,
// double-character operators, single-character operators and comment delimiter pairs; per
// state int n (transitions + 1) and n triples (symbol, target state, action), the last one
// (-1, complemented reduction number, action); per reduction int length and int symbol (T + p,
// -1 accept, -2 error); per action int library number (-1 the program), int function number
// and int argument; the keyword and double-character operator strings; one string of the
// single-character operators; per comment pair its start and end strings.
int opk_bnfstore(DdbHandle h, const OpkUnit *unit) {
  const OpkUnit &u = *unit;
  const OpkBnfTables &b = opk_bnf;
  if (b.nops1 > OPK_BNF_MAXSINGLE) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_bnfstore");
    return -1;
  }
  std::vector<int> libs, nums;
  for (const OpkBnfAction &a : b.actions) {
    // As calls find it: a non-static function, else a static one of the unit's own sources.
    int f = -1;
    for (int isstatic = 0; isstatic < 2 && f < 0; isstatic++) {
      for (size_t k = 0; k < u.funcs.size() && f < 0; k++) {
        const OpkFunc &fn = u.funcs[k];
        if (fn.isstatic != isstatic || fn.name != a.name) continue;
        bool lib = fn.area >= 0 && fn.area < (int)u.areas.size() &&
                   (u.areas[fn.area].kind == OPK_U_DLL || u.areas[fn.area].kind == OPK_U_LIB);
        if (!isstatic || !lib) f = (int)k;
      }
    }
    int area = f >= 0 && f < u.dynfuncs ? dllarea(u, OPK_B_FUNC, f) : -1;
    if (f < 0 || (f < u.dynfuncs && area < 0)) return internal("bnfstore");
    libs.push_back(area >= 0 ? u.areas[area].libnum : -1);
    nums.push_back(area >= 0 ? f - u.areas[area].bases[OPK_B_FUNC] : f - u.dynfuncs);
  }
  Writer w{h};
  std::vector<std::pair<std::string, std::string>> comments = b.comments;
  if (comments.empty()) comments.emplace_back("/*", "*/");
  for (int n : {(int)b.states.size(), (int)b.reductions.size(), (int)b.actions.size(), b.nkeywords,
                b.nops2, b.nops1, (int)comments.size()}) {
    w.i(n);
  }
  for (const OpkBnfState &st : b.states) {
    w.i((int)st.trans.size() + 1);
    for (const OpkBnfTrans &t : st.trans) {
      w.i(t.symbol);
      w.i(t.target);
      w.i(t.action);
    }
    w.i(-1);
    w.i(~st.reduce);
    w.i(st.redact);
  }
  for (const OpkBnfReduction &r : b.reductions) {
    w.i(r.length);
    w.i(r.prod < 0 ? r.prod : b.nterminals + r.prod);
  }
  for (size_t k = 0; k < b.actions.size(); k++) {
    w.i(libs[k]);
    w.i(nums[k]);
    w.i(b.actions[k].arg);
  }
  std::string singles;
  for (int cls : {OPK_BNF_TKEYWORD, OPK_BNF_TOP2}) {
    for (const OpkBnfTerm &t : b.terms) {
      if (t.tclass == cls) w.s(t.text, STRMAX);
    }
  }
  for (const OpkBnfTerm &t : b.terms) {
    if (t.tclass == OPK_BNF_TOP1) singles += t.text;
  }
  w.s(singles, STRMAX);
  for (const auto &c : comments) {
    w.s(c.first, STRMAX);
    w.s(c.second, STRMAX);
  }
  return w.failed ? -1 : 0;
}

int opk_progstore(const std::string &dbfile, const std::string &elem, OpkUnit *unit) {
  if (unit->kind != OPK_U_PROGSRC && unit->kind != OPK_U_LIBSRC) return internal("opk_progstore");
  bool lib = unit->kind == OPK_U_LIBSRC;
  if (checkcode(*unit) < 0) return -1;
  // A program database made by the store is kept only when the element is complete.
  DdbHandle h = ddb_open(dbfile.c_str(), DDB_OPEN_NEW);
  if (h < 0) {
    opk_ddberror(ddb_error.code, dbfile.c_str(), elem.c_str());
    return -1;
  }
  Writer w{h};
  if (ddb_elemcreate(h, lib ? CLS_LIBRARY : CLS_PROGRAM, elem.c_str(), 1) < 0) {
    w.failed = true;
  } else {
    writeelement(w, *unit, lib);
    if (!w.failed && ddb_elemclose(h) < 0) w.failed = true;
  }
  if (w.failed) {
    ddb_giveup(h);
    if (!w.reported) opk_ddberror(ddb_error.code, dbfile.c_str(), elem.c_str());
    return -1;
  }
  if (ddb_close(h) < 0) {
    opk_ddberror(ddb_error.code, dbfile.c_str(), elem.c_str());
    return -1;
  }
  opk_print(opk_msg(lib ? OPK_M_MSGLIBSTORED : OPK_M_MSGPRGSTORED), elem.c_str());
  return 0;
}

int opk_progdelete(const std::string &dbfile, int elemclass, const std::string &name, int wild) {
  bool lib = elemclass == CLS_LIBRARY;
  std::string n = name;
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".opk") == 0) n.resize(n.size() - 4);
  // A missing program database is not made by a deletion: nothing is deleted from it.
  DdbHandle h = ddb_open(dbfile.c_str(), DDB_OPEN_NEW);
  if (h < 0) {
    opk_ddberror(ddb_error.code, dbfile.c_str(), n.c_str());
    return -1;
  }
  int deleted = 0, rc = 0;
  if (wild && opk_haswild(n.c_str())) {
    // The names of the class in order, then the matching ones deleted.
    std::vector<std::string> names;
    int r = ddb_elemfirst(h, elemclass);
    while (r >= 0) {
      names.push_back(ddb_elemname(h));
      ddb_elemclose(h);
      r = ddb_elemnext(h);
    }
    if (ddb_error.code != DDB_ERR_NOTFOUND) {
      opk_ddberror(ddb_error.code, dbfile.c_str(), n.c_str());
      rc = -1;
    }
    for (size_t k = 0; rc == 0 && k < names.size(); k++) {
      if (!opk_wildmatch(names[k].c_str(), n.c_str(), 0)) continue;
      if (ddb_elemdelete(h, elemclass, names[k].c_str()) < 0) {
        opk_ddberror(ddb_error.code, dbfile.c_str(), names[k].c_str());
        rc = -1;
        break;
      }
      opk_print(opk_msg(lib ? OPK_M_MSGLIBDEL : OPK_M_MSGPRGDEL), names[k].c_str());
      deleted++;
    }
  } else if (ddb_elemdelete(h, elemclass, n.c_str()) == 0) {
    opk_print(opk_msg(lib ? OPK_M_MSGLIBDEL : OPK_M_MSGPRGDEL), n.c_str());
    deleted = 1;
  } else if (ddb_error.code != DDB_ERR_NOTFOUND) {
    opk_ddberror(ddb_error.code, dbfile.c_str(), n.c_str());
    rc = -1;
  }
  if (rc == 0 && deleted == 0) {
    opk_warning(0, opk_msg(lib ? OPK_M_WRNLIBNFOUND : OPK_M_WRNPRGNFOUND), 0, -1, n.c_str(), "");
  }
  if (rc != 0 || deleted == 0) ddb_abandon(h);
  ddb_close(h);
  return rc;
}
