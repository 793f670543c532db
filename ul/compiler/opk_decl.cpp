// Declaration actions of the parser: storage class, type specifiers and type names, structs and
// members, typedefs, array declarators, blocks, variables, functions and parameters.
//
// The current type (opk_g.curtype, curnum, basedims) comes from a type specifier or typedef; the
// declarator dimensions (decldims) count the bracket pairs of the current declarator. Definitions
// are made in pass 1 only; pass 2 finds them. Block level 0 is the top level and a function's
// parameter part, so locals exist from level 1 on.
#include <cstdio>

#include "opk_actions.h"
#include "opk_stmt.h"

namespace {

OpkUnit &U() { return *opk_g.unit; }
int line() { return opk_curline(); }
// False in a function's parameter part, where the block level is still 0.
bool inbody() { return opk_g.curfunc >= 0 && opk_g.blocklevel > 0; }

// Indexes are rebuilt by counting, so both passes must meet the structs in the same order, and
// opk_declreset must clear the counter before pass 2.
int pass2struct;  // next struct met in pass 2 (structs are defined in the same order)

}  // namespace

int p_storeclass(int flag) {
  if (opk_g.skip) return 0;
  opk_g.storeclass = flag;
  return 0;
}

// Back to plain int without dimensions, so that nothing of this declaration carries over into the
// next one.
int p_declend() {
  if (opk_g.skip) return 0;
  opk_g.storeclass = 0;
  opk_g.curtype = OPK_T_INT;
  opk_g.curnum = -1;
  opk_g.decldims = 0;
  opk_g.basedims = 0;
  return 0;
}

// For index and struct types the name is taken from curname, which must be set before the call. An
// unknown name is reported, but curnum stays negative and 0 is returned, so parsing goes on.
int p_typespec(int type) {
  if (opk_g.skip) return 0;
  opk_g.curtype = type;
  opk_g.curnum = -1;
  opk_g.basedims = 0;
  if (type == OPK_T_INDEX) {
    opk_checknotmacro(opk_g.curname);
    std::string name = opk_g.curname;
    // An alias is replaced by its target before the lookup; the error message still shows the name
    // as written.
    int alias = opk_findidxalias(name.c_str());
    if (alias >= 0) name = opk_idxaliastarget(alias);
    opk_g.curnum = opk_findidxtype(name.c_str());
    if (opk_g.curnum < 0) opk_error(opk_msg(OPK_M_ERRUNDEFIDX), line(), opk_g.curname.c_str());
  } else if (type == OPK_T_STRUCT) {
    opk_checknotmacro(opk_g.curname);
    opk_g.curnum = opk_findstruct(opk_g.curname);
    if (opk_g.curnum < 0) opk_error(opk_msg(OPK_M_ERRUNDEFSTRU), line(), opk_g.curname.c_str());
  }
  return 0;
}

int p_typename() {
  if (opk_g.skip) return 0;
  const std::string &name = opk_g.curname;
  opk_checknotmacro(name);
  const OpkTypedef *t = nullptr;
  // The function's own types are searched first, so a local type hides a global typedef of the
  // same name.
  if (inbody()) {
    int k = opk_findlocaltype(name, opk_g.curfunc);
    if (k >= 0) t = &U().funcs[opk_g.curfunc].ltypes[k];
  }
  if (!t) {
    int k = opk_findtypedef(name);
    if (k >= 0) t = &U().typedefs[k];
  }
  if (!t) {
    opk_error(opk_msg(OPK_M_ERRUNDEFTYP), line(), name.c_str());
    opk_g.curtype = OPK_T_INT;
    opk_g.curnum = -1;
    opk_g.basedims = 0;
    return 0;
  }
  opk_g.curtype = t->type;
  opk_g.curnum = t->num;
  // The typedef's dimensions are kept apart from the declarator's and added at the definition: a
  // typedef with 1 dimension and a declarator with 2 bracket pairs make 3.
  opk_g.basedims = t->dims;
  return 0;
}

// Opens a struct and makes it the target of the following p_memberdef calls until p_memberend.
// Pass 2 defines nothing but must push too, because p_memberend pops in both passes.
int p_structdef(int anonymous) {
  if (opk_g.skip) return 0;
  if (opk_g.pass != 1) {
    opk_g.structstack.push_back(U().firststruct + pass2struct++);
    return 0;
  }
  std::string name = opk_g.curname;
  if (anonymous) {
    char buf[16];
    // The name is the next struct's number: with 7 structs in the table it is 00008.
    snprintf(buf, sizeof buf, "%05d", (int)U().structs.size() + 1);
    name = buf;
  } else {
    opk_checknotmacro(name);
  }
  int st = opk_defstruct(name);
  if (st == -1) return -1;
  if (opk_g.structstack.size() >= OPK_STRUCTNEST) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_structdef");
    return -1;
  }
  // A result below -1 does not stop the parse; -1 is pushed so that p_memberend still finds its
  // entry.
  opk_g.structstack.push_back(st < 0 ? -1 : st);
  return 0;
}

int p_memberdef() {
  if (opk_g.skip || opk_g.pass != 1 || opk_g.structstack.empty()) return 0;
  opk_checknotmacro(opk_g.curname);
  return opk_defmember(opk_g.structstack.back(), opk_g.curname, opk_g.curtype, opk_g.curnum,
                       opk_g.decldims + opk_g.basedims);
}

int p_memberend() {
  if (opk_g.skip || opk_g.structstack.empty()) return 0;
  // The closed struct becomes the current type, so declarators after the closing brace are
  // declared with it.
  opk_g.curtype = OPK_T_STRUCT;
  opk_g.curnum = opk_g.structstack.back();
  opk_g.basedims = 0;
  opk_g.structstack.pop_back();
  return 0;
}

int p_typedef() {
  if (opk_g.skip || opk_g.pass != 1) return 0;
  opk_checknotmacro(opk_g.curname);
  int dims = opk_g.decldims + opk_g.basedims;
  if (inbody()) {
    return opk_deflocaltype(opk_g.curname, opk_g.curtype, opk_g.curnum, dims);
  }
  return opk_deftypedef(opk_g.curname, opk_g.curtype, opk_g.curnum, dims);
}

int p_arraydim() {
  if (opk_g.skip) return 0;
  opk_g.decldims++;
  return 0;
}

int p_blockbegin() {
  if (opk_g.skip) return 0;
  opk_g.blocklevel++;
  return 0;
}

int p_blockend() {
  if (opk_g.skip) return 0;
  opk_g.blocklevel--;
  return 0;
}

// Appends a name to the current function's parameter list (not yet declared).
static int addparamname(const std::string &name) {
  OpkFunc &f = U().funcs[opk_g.curfunc];
  if (opk_findparam(opk_g.curfunc, name) >= 0) {
    // For a function that is already defined, p_fctdef has reported the redefinition, so its
    // repeated parameter names raise no further errors.
    if (!f.defined) opk_error(opk_msg(OPK_M_ERRREDEFPAR), line(), name.c_str());
    return 0;
  }
  if (opk_tablefull(f.params.size()) < 0) return -1;
  OpkFuncParam p;
  p.name = name;
  f.params.push_back(p);
  return 0;
}

// Pass 1 defines the name as a global outside functions, a parameter at block level 0, and a local
// deeper down. Pass 2 only warns about names that hide a global; by then the globals found in pass
// 1 are known, even those that follow the function in the source. The initializer is prepared in
// both passes.
int p_vardef(int init) {
  if (opk_g.skip) return 0;
  const std::string name = opk_g.curname;
  if (opk_checknotmacro(name) < 0) return 0;
  int dims = opk_g.decldims + opk_g.basedims;
  if (opk_g.pass == 1) {
    if (opk_g.curtype < OPK_T_INT || opk_g.curtype > OPK_T_STRUCT) {
      opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_vardef");
      opk_g.curtype = OPK_T_INT;
    }
    int rc;
    if (opk_g.curfunc < 0) {
      rc = opk_defglobal(name, opk_g.curtype, opk_g.curnum, dims, opk_g.storeclass);
    } else if (opk_g.blocklevel == 0) {
      // Inside the parameter list the name must be appended before it can be declared. After
      // p_paramend the declarations refer to names that p_paramname has already entered, so
      // nothing is appended.
      rc = opk_g.paramlist ? addparamname(name) : 0;
      if (rc == 0) rc = opk_defparam(name, opk_g.curtype, opk_g.curnum, dims);
    } else {
      rc = opk_deflocal(name, opk_g.curtype, opk_g.curnum, dims);
    }
    if (rc < 0) return -1;
  } else if (opk_g.curfunc >= 0 && (opk_findglobal(name, 0) >= 0 || opk_findglobal(name, 1) >= 0)) {
    const char *fn = U().funcs[opk_g.curfunc].name.c_str();
    opk_warning(2, opk_msg(opk_g.blocklevel > 0 ? OPK_M_WRNLNAMEGVAR : OPK_M_WRNPNAMEGVAR), 2,
                line(), fn, name.c_str());
  }
  return init ? opk_initprepare(name) : 0;
}

// Pass 1 enters the function and its return type; pass 2 looks it up by name and storage class and
// sets its code start. The current function must be set before opk_fctcodeframe runs at the end.
int p_fctdef() {
  if (opk_g.skip) return 0;
  if (opk_fctcodebegin() < 0) return -1;
  const std::string name = opk_g.curname;
  opk_checknotmacro(name);
  if (opk_findsysfunc(name.c_str()) >= 0 || opk_findsysalias(name.c_str()) >= 0) {
    opk_error(opk_msg(OPK_M_ERRREDEFSFCT), line(), name.c_str());
  }
  if (opk_g.pass != 1) {
    int k = opk_findfunc(name, opk_g.storeclass);
    if (k < 0) {
      opk_error(opk_msg(OPK_M_ERRUNDEFFCT), line(), name.c_str());
      return -1;
    }
    opk_g.curfunc = k;
    // Taken before opk_fctcodeframe, so that items emitted there count as part of the function.
    U().funcs[k].codestart = U().codecount;
  } else {
    int k = opk_addfunc(name, opk_g.storeclass);
    if (k < 0) return -1;
    OpkFunc &f = U().funcs[k];
    // Set even when a redefinition is reported below, so the parameters and body that follow still
    // have a function to belong to; the return type already stored is then left alone.
    opk_g.curfunc = k;
    if (f.defined || f.isstatic != opk_g.storeclass) {
      opk_error(opk_msg(OPK_M_ERRREDEFFCT), line(), name.c_str());
    } else {
      int type = opk_g.curtype, dims = opk_g.decldims + opk_g.basedims;
      if (type < OPK_T_VOID || type > OPK_T_STRUCT) {
        opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_fctdef");
        type = OPK_T_INT;
      }
      // A char array is returned as a string, which uses up one dimension: char with 2 dimensions
      // becomes string with 1.
      if (type == OPK_T_CHAR && dims > 0) {
        type = OPK_T_STRING;
        dims--;
      }
      if (type == OPK_T_VOID && dims > 0) {
        opk_error(opk_msg(OPK_M_ERRINTERN), -1, "p_fctdef");
        dims = 0;
      }
      f.rtype = type;
      f.rnum = type == OPK_T_INDEX || type == OPK_T_STRUCT ? opk_g.curnum : -1;
      f.rdims = dims;
    }
  }
  // From here on the return type must not leak into the parameters, so the type state is reset
  // while the parameter list is opened.
  opk_g.paramlist = 1;
  opk_g.storeclass = 0;
  opk_g.curtype = OPK_T_INT;
  opk_g.curnum = -1;
  opk_g.basedims = 0;
  opk_g.decldims = 0;
  return opk_fctcodeframe();
}

// Enters a bare name only; its type comes later from p_vardef or, failing that, from
// p_paramdefault.
int p_paramname() {
  if (opk_g.skip || opk_g.pass != 1 || opk_g.curfunc < 0) return 0;
  opk_checknotmacro(opk_g.curname);
  return addparamname(opk_g.curname);
}

int p_paramend() {
  if (opk_g.skip) return 0;
  opk_g.paramlist = 0;
  return 0;
}

// Parameters that were named but never declared become plain int. It has to run after the
// parameter declarations, since it marks the rest as declared.
int p_paramdefault() {
  if (opk_g.skip || opk_g.pass != 1 || opk_g.curfunc < 0) return 0;
  for (OpkFuncParam &p : U().funcs[opk_g.curfunc].params) {
    if (p.declared) continue;
    p.type = OPK_T_INT;
    p.dims = 0;
    p.num = -1;
    p.declared = 1;
  }
  return 0;
}

int p_fctend() {
  if (opk_g.skip) return 0;
  // Set only at the end of the body in pass 1; p_fctdef uses it to recognize a second definition.
  if (opk_g.curfunc >= 0 && opk_g.pass == 1) U().funcs[opk_g.curfunc].defined = 1;
  if (opk_fctcodeend() < 0) return -1;
  opk_g.curfunc = -1;
  return 0;
}

void opk_declreset() { pass2struct = 0; }
