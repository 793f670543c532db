// Editor parameters by number: vux_getintpar, vux_setintpar, vux_getdblpar, vux_setdblpar,
// vux_getstrpar, vux_setstrpar. A number is asked, in this order, of the host's parameter table,
// the window library's share (vis_ulpar.h) and the runtime's own numbers below; a number nobody
// answers gives -1. Lengths cross in metres (host entries with the length flag keep internal
// units).
//
// The runtime's own numbers:
//   int 10  code of the last design database error          read only
//   int 17  tool bar button defined last; writing applies string 5 as its tooltip
//   int 49  number of points in the internal point list     read only
//   str 2, 3  element and file name of the last database error   read only
//   str 5   (write) tooltip text kept for integer 17
//   str 7   read: text of the last chosen menu entry; write: name of the pending undo step
//   str 8   element name that vux_askmenu appends to the undo step name (40 bytes)
//   str 14  file that fopen last opened for writing (200 bytes)
//   str 15  host name                                        read only
//   str 16  (write) tooltip of the next tool bar button
//   str 17, 18  program data directory, kinds 0 and 1         read only
//   str 19  alternative configuration directory (200 bytes)
#include <cstring>

#include "ddb.h"
#include "ule_int.h"
#include "utl_clip.h"
#include "utl_path.h"
#include "vis_popup.h"
#include "vis_ulpar.h"

namespace {

bool number_ok(int n) { return n >= 0; }

template <class T>
const T *findpar(const T *table, int n, int number) {
  for (int i = 0; table && i < n; i++)
    if (table[i].number == number) return &table[i];
  return nullptr;
}

// --- integer ---------------------------------------------------------------------------------

int owngetint(int number, int *v) {
  switch (number) {
    case 10: *v = ddb_error.code; return 0;
    case 17: *v = ule_st.lastbutton; return 0;
    case 49: *v = ule_st.points.count; return 0;
    default: return -1;
  }
}

int ownsetint(int number, int) {
  if (number != 17) return -1;
  // The value itself is not stored: the kept tooltip goes to the last defined button.
  if (ule_st.lastbutton >= 0 && !ule_st.tiptext.empty())
    vis_settooltip(ule_st.lastbutton, ule_st.tiptext.c_str());
  return 0;
}

int getint(int number, int *v) {
  if (const UleIntPar *e = findpar(ule_host.intpars, ule_host.nintpars, number)) {
    if (!e->get) return -1;
    *v = e->get();
    return 0;
  }
  if (vis_getintpar(number, v) == 0) return 0;
  return owngetint(number, v);
}

int setint(int number, int value) {
  if (const UleIntPar *e = findpar(ule_host.intpars, ule_host.nintpars, number)) {
    if (!e->set || e->rule == ULE_PAR_READONLY) return -1;
    if (e->rule == ULE_PAR_RANGE && (value < e->lo || value > e->hi)) return -1;
    e->set(e->rule == ULE_PAR_BOOL ? value != 0 : value);
    return 0;
  }
  if (vis_ulparowns(0, number)) return vis_setintpar(number, value);
  return ownsetint(number, value);
}

int f_getintpar(UliProgram *p, UliCell *res) {
  UliCell *out = uli_param(p, 2);
  if (!uli_has(p, 1) || !out) return uli_resint(res, -1);
  int v = 0;
  int rc = number_ok(uli_aint(p, 1)) ? getint(uli_aint(p, 1), &v) : -1;
  uli_setint(out, rc == 0 ? v : uli_cellint(out));
  return uli_resint(res, rc);
}

int f_setintpar(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 2)) return uli_resint(res, -1);
  return uli_resint(res, setint(uli_aint(p, 1), uli_aint(p, 2)));
}

// --- double ----------------------------------------------------------------------------------

int getdbl(int number, double *v) {
  if (const UleDblPar *e = findpar(ule_host.dblpars, ule_host.ndblpars, number)) {
    if (!e->get) return -1;
    double d = e->get();
    *v = e->length ? d * ULI_TOMETRES : d;
    return 0;
  }
  return vis_getdblpar(number, v);
}

int setdbl(int number, double value) {
  if (const UleDblPar *e = findpar(ule_host.dblpars, ule_host.ndblpars, number)) {
    if (!e->set || e->rule == ULE_PAR_READONLY) return -1;
    if (e->rule == ULE_PAR_RANGE && !(value > e->lo && value <= e->hi)) return -1;
    return e->set(e->length ? value * ULI_TOUNITS : value) < 0 ? -1 : 0;
  }
  return vis_setdblpar(number, value);
}

int f_getdblpar(UliProgram *p, UliCell *res) {
  UliCell *out = uli_param(p, 2);
  if (!uli_has(p, 1) || !out) return uli_resint(res, -1);
  double keep = uli_celldbl(out);
  uli_setdbl(out, keep);  // typed before the number is examined
  double v = 0;
  int rc = number_ok(uli_aint(p, 1)) ? getdbl(uli_aint(p, 1), &v) : -1;
  if (rc == 0) uli_setdbl(out, v);
  return uli_resint(res, rc);
}

int f_setdblpar(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 2)) return uli_resint(res, -1);
  return uli_resint(res, setdbl(uli_aint(p, 1), uli_adbl(p, 2)));
}

// --- string ----------------------------------------------------------------------------------

int owngetstr(int number, std::string *v) {
  char buf[256];
  switch (number) {
    case 2: *v = ddb_error.elemname; return 0;
    case 3: *v = ddb_error.filename; return 0;
    case 7: *v = ule_st.lastmenutext; return 0;
    case 8: *v = ule_st.undoelem; return 0;
    case 14: *v = uli_lastwritten; return 0;
    case 15:
      if (utl_hostname(buf, sizeof buf) < 0) return -1;
      *v = buf;
      return 0;
    case 17:
    case 18:
      utl_datadir(buf, number - 17);
      *v = buf;
      return 0;
    case 19: *v = ule_cut(utl_altconfdir(), 200); return 0;
    default: return -1;
  }
}

int ownsetstr(int number, const char *t) {
  switch (number) {
    case 5: ule_st.tiptext = t; return 0;
    case 7:
      if (!ule_host.setundoname) return -1;
      ule_host.setundoname(ule_cut(t, 200).c_str());
      return 0;
    case 8: ule_st.undoelem = ule_cut(t, 40); return 0;
    case 14: uli_lastwritten = ule_cut(t, 200); return 0;
    case 16: ule_st.nexttip = t; return 0;
    case 19: utl_setaltconfdir(ule_cut(t, 200).c_str()); return 0;
    default: return -1;
  }
}

int getstr(int number, std::string *v) {
  if (const UleStrPar *e = findpar(ule_host.strpars, ule_host.nstrpars, number)) {
    const char *t = e->get ? e->get() : nullptr;
    if (!t) return -1;
    *v = t;
    return 0;
  }
  if (vis_getstrpar(number, v) == 0) return 0;
  return owngetstr(number, v);
}

int setstr(int number, const char *t) {
  if (const UleStrPar *e = findpar(ule_host.strpars, ule_host.nstrpars, number)) {
    if (!e->set) return -1;
    std::string cut = ule_cut(t, e->limit > 0 ? size_t(e->limit) : std::string::npos);
    return e->set(cut.c_str()) < 0 ? -1 : 0;
  }
  if (vis_ulparowns(2, number)) return vis_setstrpar(number, t);
  return ownsetstr(number, t);
}

int f_getstrpar(UliProgram *p, UliCell *res) {
  UliCell *out = uli_param(p, 2);
  if (!uli_has(p, 1) || !out) return uli_resint(res, -1);
  std::string v;
  int rc = number_ok(uli_aint(p, 1)) ? getstr(uli_aint(p, 1), &v) : -1;
  if (rc == 0 && uli_resstr(out, v.c_str()) < 0) return -1;
  return uli_resint(res, rc);
}

int f_setstrpar(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  return uli_resint(res, setstr(uli_aint(p, 1), uli_astr(p, 2)));
}

const UliFuncDef kDefs[] = {
    {"vux_getintpar", f_getintpar}, {"vux_setintpar", f_setintpar}, {"vux_getdblpar", f_getdblpar},
    {"vux_setdblpar", f_setdblpar}, {"vux_getstrpar", f_getstrpar}, {"vux_setstrpar", f_setstrpar},
};

}  // namespace

int ule_getintpar(int number, int *value) { return number_ok(number) ? getint(number, value) : -1; }
int ule_setintpar(int number, int value) { return setint(number, value); }

const UliFuncGroup ule_grp_par = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
