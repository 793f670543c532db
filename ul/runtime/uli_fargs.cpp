// The argument, result and by-reference helpers of the hosts' system function handlers.
#include <cmath>

#include "uli.h"
#include "uli_idxcell.h"
#include "uli_int.h"

// Moves values between the argument cells of a program's function call and plain C++ variables for
// system function handlers. The readers fetch cell n through uli_param and convert it; those with
// an out pointer return false for a missing argument and leave the target unwritten. The result
// setters fill the result cell and return the handler status, while the uli_ref group writes back
// into an argument. The uli_par functions join these into whole handlers around a get or set
// callback, with argument 1 as the number and argument 2 as the value.
bool uli_argint(UliProgram *p, int n, int *out) {
  const UliCell *c = uli_param(p, n);
  if (!c) return false;
  *out = uli_cellint(c);
  return true;
}

bool uli_argdbl(UliProgram *p, int n, double *out) {
  const UliCell *c = uli_param(p, n);
  if (!c) return false;
  *out = uli_celldbl(c);
  return true;
}

bool uli_argstr(UliProgram *p, int n, const char **out) {
  const UliCell *c = uli_param(p, n);
  if (!c) return false;
  *out = uli_cellstr(c);
  return true;
}

// These short forms give no sign of a missing argument; where that matters, ask uli_has first or
// use the uli_arg form.
int uli_aint(UliProgram *p, int n) { return uli_cellint(uli_param(p, n)); }
double uli_adbl(UliProgram *p, int n) { return uli_celldbl(uli_param(p, n)); }
const char *uli_astr(UliProgram *p, int n) { return uli_cellstr(uli_param(p, n)); }
bool uli_has(UliProgram *p, int n) { return uli_param(p, n) != nullptr; }

int uli_resint(UliCell *res, int v) { return uli_setint(res, v), 0; }
int uli_resdbl(UliCell *res, double v) { return uli_setdbl(res, v), 0; }

int uli_resstr(UliCell *c, const char *text) {
  if (!c) return 0;
  return uli_setstr(c, text) < 0 ? uli_nomem() : 0;
}

int uli_refint(UliProgram *p, int n, int v) {
  UliCell *c = uli_param(p, n);
  if (!c) return -1;
  uli_setint(c, v);
  return 0;
}

int uli_refdbl(UliProgram *p, int n, double v) {
  UliCell *c = uli_param(p, n);
  if (!c) return -1;
  uli_setdbl(c, v);
  return 0;
}

// -1 means there is no such argument; -2 means the text could not be stored and uli_nomem has
// already raised the error.
int uli_refstr(UliProgram *p, int n, const char *text) {
  UliCell *c = uli_param(p, n);
  if (!c) return -1;
  if (uli_setstr(c, text) != 0) return uli_nomem(), -2;
  return 0;
}

int uli_nomem() { return uli_fail(ULI_ERR_NOMEM); }

bool uli_tounits(double metres, double *out) {
  const double v = metres * ULI_TOUNITS;
  if (!(std::fabs(v) <= ULI_MAXUNITS)) return false;  // also NaN
  *out = v;
  return true;
}

// Success leaves res untouched, so the value it held on entry is what the program sees. The
// callback runs only once both arguments are known to exist.
int uli_pargetint(UliProgram *p, UliCell *res, int (*get)(int n, int *v)) {
  int n, v;
  if (!uli_argint(p, 1, &n) || !uli_has(p, 2) || get(n, &v) != 0) return uli_resint(res, -1);
  uli_refint(p, 2, v);
  return 0;
}

int uli_parsetint(UliProgram *p, UliCell *res, int (*set)(int n, int v)) {
  int n, v;
  if (!uli_argint(p, 1, &n) || !uli_argint(p, 2, &v) || set(n, v) != 0) return uli_resint(res, -1);
  return 0;
}

int uli_pargetdbl(UliProgram *p, UliCell *res, int (*get)(int n, double *v)) {
  int n;
  double v;
  if (!uli_argint(p, 1, &n) || !uli_has(p, 2) || get(n, &v) != 0) return uli_resint(res, -1);
  uli_refdbl(p, 2, v);
  return 0;
}

int uli_parsetdbl(UliProgram *p, UliCell *res, int (*set)(int n, double v)) {
  int n;
  double v;
  if (!uli_argint(p, 1, &n) || !uli_argdbl(p, 2, &v) || set(n, v) != 0) return uli_resint(res, -1);
  return 0;
}

// Argument 2 works both ways: its current text goes to the callback as given, and the callback's
// answer then replaces it. Only a memory failure makes the handler itself return -1.
int uli_pargetstr(UliProgram *p, UliCell *res,
                  int (*get)(int n, const char *given, std::string *v)) {
  int n;
  const char *given;
  std::string text;
  if (!uli_argint(p, 1, &n) || !uli_argstr(p, 2, &given) || get(n, given, &text) != 0)
    return uli_resint(res, -1);
  return uli_refstr(p, 2, text.c_str()) == -2 ? -1 : 0;
}

int uli_parsetstr(UliProgram *p, UliCell *res, int (*set)(int n, const char *text)) {
  int n;
  const char *text;
  if (!uli_argint(p, 1, &n) || !uli_argstr(p, 2, &text) || set(n, text) != 0)
    return uli_resint(res, -1);
  return 0;
}

void uli_setidx(UliCell *c, int v) {
  uli_setint(c, v);
  // The type is changed after uli_setint, which stores a plain integer, and before uli_cellnorm,
  // which must see the final type.
  c->type = ULI_IDX;
  uli_cellnorm(c);
}

int uli_refidx(UliProgram *p, int n, int v) {
  UliCell *c = uli_param(p, n);
  if (!c) return -1;
  uli_setidx(c, v);
  return 0;
}

void uli_preset(UliCell *c, int type) {
  switch (type) {
    case ULI_DBL:
      // uli_setdbl(c, 0) without its conversion: the images of 0.0.
      if (c->ptr) uli_cellclear(c);
      c->real = 0;
      c->ival = 0;
      c->chr = 0;
      c->type = ULI_DBL;
      return;
    case ULI_STR: uli_setstr(c, ""); return;
    // An index starts at -1, not 0, since 0 could be a real index.
    case ULI_IDX: uli_setidx(c, -1); return;
    default: uli_putint(c, 0); return;
  }
}
