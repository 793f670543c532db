// SQL functions (sqlinit, sqlcmd with a row function, sqlerr) and program information
// (programid, stackcount, arylength). Each value of a result reaches the program's row function
// as eight arguments: text, int, real, not-null flag, data type, table, column, running number.
#include <cstring>

#include "sql.h"
#include "uli_int.h"

namespace {

struct SqlState {
  bool busy = false;
  UliProgram *prog = nullptr;
  int func = -1;
  bool failed = false;
};
SqlState Q;

const char *sarg(UliProgram *p, int n) { return uli_cellstr(uli_param(p, n)); }

int f_sqlinit(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1);
  UliCell *mode = uli_param(p, 2);
  uli_setint(res, -1);
  if (!*file || !mode || Q.busy) return 0;
  uli_setint(res, sqe_open(file, mode->ival));
  return 0;
}

// Row bridge: hands one result value to the program's row function.
int rowbridge(const char *text, int ival, double rval, int notnull, int type, const char *table,
              const char *column, int number) {
  UliCell c[8];
  for (auto &x : c) {
    uli_celltemplate(&x);
    x.slab = -1;
  }
  uli_setstr(&c[0], text);
  uli_setint(&c[1], ival);
  uli_setdbl(&c[2], rval);
  uli_setint(&c[3], notnull);
  uli_setint(&c[4], type);
  uli_setstr(&c[5], table);
  uli_setstr(&c[6], column);
  uli_setint(&c[7], number);
  UliCell *args[8];
  for (int i = 0; i < 8; i++) args[i] = &c[i];
  int r = 0;
  if (uli_callback(Q.prog, Q.func, args, 8, &r) < 0) {
    Q.failed = true;
    r = 1;
  }
  for (auto &x : c) uli_setint(&x, 0);  // frees the texts
  return r;
}

int f_sqlcmd(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1), *cmd = sarg(p, 2);
  uli_setint(res, -1);
  if (!*file || !*cmd) {
    sqe_errstate().code = !*file ? SQL_E_NOFILE : SQL_E_NOSTATEMENT;
    sqe_errstate().item[0] = 0;
    return 0;
  }
  if (Q.busy) return 0;
  int f = uli_checkfuncref(p, uli_param(p, 3), ULI_INT, 8);
  if (f == -2) return -1;
  SqlState saved = Q;
  Q = {true, p, f, false};
  int rc = sqe_exec(file, cmd, f >= 0 ? rowbridge : nullptr);
  bool failed = Q.failed;
  Q = saved;
  if (failed) return -1;  // the row function's runtime error stops the program
  uli_setint(res, rc);
  return 0;
}

int f_sqlerr(UliProgram *p, UliCell *) {
  if (UliCell *c = uli_param(p, 1)) uli_setint(c, sqe_errstate().code);
  if (UliCell *t = uli_param(p, 2)) return uli_setstr(t, sqe_errstate().item);
  return 0;
}

int f_programid(UliProgram *p, UliCell *res) { return uli_setstr(res, uli_progname(p)); }

int f_stackcount(UliProgram *p, UliCell *res) { return uli_setint(res, uli_depth(p)), 0; }

int f_arylength(UliProgram *p, UliCell *res) {
  UliCell *c = uli_param(p, 1);
  int n = 0;
  if (c && c->type == ULI_ARRAY)
    n = c->ival;
  else if (c && c->type == ULI_STR)
    n = static_cast<int>(std::strlen(uli_cellstr(c)));
  uli_setint(res, n);
  return 0;
}

const UliFuncDef defs[] = {
    {"sqlinit", f_sqlinit},     {"sqlcmd", f_sqlcmd},         {"sqlerr", f_sqlerr},
    {"programid", f_programid}, {"stackcount", f_stackcount}, {"arylength", f_arylength},
};

}  // namespace

const UliFuncGroup uli_grp_sql = {defs, sizeof defs / sizeof defs[0]};
