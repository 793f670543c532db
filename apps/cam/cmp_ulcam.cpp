// The cam_ functions of User Language (system functions 217 to 241, module bit 8): the
// manufacturing settings read and changed by programs. Lengths cross in metres. A failed check
// answers -1 (cam_plotgerber 1) and changes nothing; a void function leaves its outputs as they
// were when an argument is missing.
#include <cmath>
#include <string>

#include "cmp_aptable.h"
#include "cmp_layersel.h"
#include "cmp_params.h"
#include "cmp_shell.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_state.h"
#include "led_view.h"
#include "ul_tables.h"
#include "uli.h"
#include "uli_host.h"

namespace {

// Getters multiply stored lengths by M and argl multiplies by CMP_TOUNITS. Plain numbers such as
// the HPGL scale and speed or double parameter 2 must pass through neither factor.
constexpr double M = 1 / CMP_TOUNITS;  // internal units -> metres
constexpr double kMaxUnits = 1e30;     // largest length a setting takes
constexpr double kLenTol = 0.01;       // units: lengths of double parameter 0 that agree
constexpr double kMinStep = 0.00002;   // units: the smallest Gerber step
constexpr double kStepTol = 0.01;      // on 1 / step
// Compared with 1 / step, the step in internal units; the index is the format code stored in
// CmpParams. Codes 0 to 3 rise by a factor of ten each, and so do 4 to 7.
constexpr double kFormats[8] = {1.0416666666666667, 10.416666666666666, 104.16666666666667,
                                1041.6666666666667, 26.458333333333332, 264.5833333333333,
                                2645.833333333333,  26458.33333333333};

// Arguments (1 = first): false when the cell is missing.
bool argi(UliProgram *p, int n, int *v) {
  const UliCell *c = uli_param(p, n);
  if (!c) return false;
  *v = uli_cellint(c);
  return true;
}
// The value is stored before the test, so after false *v may hold NaN or infinity and must not be
// used.
bool argd(UliProgram *p, int n, double *v) {
  const UliCell *c = uli_param(p, n);
  if (!c) return false;
  *v = uli_celldbl(c);
  return std::isfinite(*v);
}
// A length argument in metres into internal units.
bool argl(UliProgram *p, int n, double *v) {
  if (!argd(p, n, v)) return false;
  *v *= CMP_TOUNITS;
  // A huge finite argument can overflow to infinity in the multiplication; this comparison refuses
  // that as well.
  return std::fabs(*v) <= kMaxUnits;
}
// Lets the getters without a result check all their output cells before the first write, so a
// short call never leaves half of them filled.
bool hasargs(UliProgram *p, int count) {
  for (int n = 1; n <= count; n++)
    if (!uli_param(p, n)) return false;
  return true;
}
void refi(UliProgram *p, int n, int v) {
  if (UliCell *c = uli_param(p, n)) uli_setint(c, v);
}
void refd(UliProgram *p, int n, double v) {
  if (UliCell *c = uli_param(p, n)) uli_setdbl(c, v);
}
// Unlike the numeric writers this one can fail, for lack of memory. Callers write their string
// first and stop on nonzero, so the numeric outputs are then still untouched.
int refs(UliProgram *p, int n, const char *text) {
  UliCell *c = uli_param(p, n);
  if (c && uli_setstr(c, text) != 0) return uli_fail(ULI_ERR_NOMEM);
  return 0;
}
// The program sees v through res, while the 0 after the comma is the handler's own status. An
// answer of -1 is therefore still a handler that ran normally.
int resi(UliCell *res, int v) { return uli_setint(res, v), 0; }
int resd(UliCell *res, double v) { return uli_setdbl(res, v), 0; }
// Both bounds are inclusive and given in millimetres, while units is already converted; NaN fails
// both comparisons and counts as out of range.
bool inmm(double units, double lo, double hi) {
  return units >= lo * CMP_MM && units <= hi * CMP_MM;
}
bool flag(int v) { return v == 0 || v == 1; }

// ---- Parameter numbers ----------------------------------------------------------------------

// The storage of integer parameter n; null for a number without storage (0, 3, 14 read from
// where they act).
int *intstore(int n) {
  CmpParams &p = cmp_par();
  LedState &st = led_st();
  switch (n) {
    case 1: return &p.thermalbase;
    case 2: return &st.optbits;
    case 4:
    case 5:
    case 6:
    case 10:
    case 12: return &p.held[n];
    case 7: return &p.genscale;
    case 8: return &st.colortablemode;
    case 9: return &st.airlinecolor;
    case 11: return &p.colourmix;
    case 13: return &p.usedtools;
    case 14:
    case 17: return &st.penwidth;
    default: return nullptr;
  }
}

// 217: the layer menu of the plot layers; -16383 and -16382 passed in ask with pen numbers.
int h_askplotlayer(UliProgram *p, UliCell *res) {
  int layer;
  if (!argi(p, 1, &layer)) return resi(res, -1);
  // The two special values choose the mode but still go into the menu call as the starting layer;
  // any other value gives mode 0.
  int mode = layer == -16383 ? 1 : layer == -16382 ? 2 : 0;
  int r = cmp_askplotlayer(&layer, mode);
  // The argument is overwritten after a successful choice; otherwise the program keeps the layer
  // it passed in.
  if (r == 0) refi(p, 1, layer);
  return resi(res, r);
}

int h_getdblpar(UliProgram *p, UliCell *res) {
  int n;
  if (!argi(p, 1, &n) || !uli_param(p, 2) || (n != 1 && n != 2)) return resi(res, -1);
  // Number 1 is a length and crosses in metres, number 2 is a plain value and crosses as it is.
  // Number 0, the length list of h_setdblpar, can't be read here.
  refd(p, 2, n == 1 ? cmp_par().dbl1 * M : cmp_par().dbl2);
  return resi(res, 0);
}

int h_getdrlaccuracy(UliProgram *, UliCell *res) { return resd(res, cmp_par().drlaccuracy * M); }

// The values come from two places: rotation, mirroring and origin from the shell, the others from
// the parameters. h_setgenpltparam takes the same eight in the same order.
int h_getgenpltparam(UliProgram *p, UliCell *) {
  const CmpParams &c = cmp_par();
  const CmpShell &sh = cmp_shell();
  if (!hasargs(p, 8)) return 0;
  refi(p, 1, c.alllayers);
  refi(p, 2, c.outline);
  refi(p, 3, sh.camrot);
  refi(p, 4, sh.cammirror);
  refi(p, 5, c.regmarks);
  refd(p, 6, c.symtol * M);
  refd(p, 7, sh.camx * M);
  refd(p, 8, sh.camy * M);
  return 0;
}

int h_getgenpltybase(UliProgram *, UliCell *res) { return resd(res, cmp_shell().camy * M); }

int h_getgerberapt(UliProgram *p, UliCell *res) {
  int i;
  // The index counts from 1 to CMP_APTMAX and is tested before the table is touched; index 1 reads
  // row 0.
  if (!argi(p, 1, &i) || !hasargs(p, 6) || i < 1 || i > CMP_APTMAX) return resi(res, -1);
  const CmpAperture &e = cmp_apttable()[i - 1];
  refi(p, 2, e.dcode);
  refi(p, 3, e.type);
  refi(p, 4, e.mode);
  refd(p, 5, e.xsize * M);
  refd(p, 6, e.ysize * M);
  return resi(res, 0);
}

int h_getgerberparam(UliProgram *p, UliCell *) {
  const CmpParams &c = cmp_par();
  if (!hasargs(p, 7)) return 0;
  if (refs(p, 1, c.gerberfile) != 0) return -1;
  refd(p, 2, led_st().stdlinewidth * M);
  refi(p, 3, c.format);
  refi(p, 4, c.optimised);
  refi(p, 5, c.gerberfill);
  refi(p, 6, c.arcmode);
  refi(p, 7, c.extgerber);
  return 0;
}

int h_gethpglparam(UliProgram *p, UliCell *) {
  const CmpParams &c = cmp_par();
  if (!hasargs(p, 5)) return 0;
  if (refs(p, 1, c.plotfile) != 0) return -1;
  refd(p, 2, c.scale);
  refd(p, 3, c.speed);
  refd(p, 4, c.penwidth * M);
  refi(p, 5, c.hpglfill);
  return 0;
}

int h_getintpar(UliProgram *p, UliCell *res) {
  int n;
  if (!argi(p, 1, &n) || !uli_param(p, 2)) return resi(res, -1);
  int v;
  // Numbers 0 and 3 have no entry in intstore: their values come from the layer colour and the
  // loaded element's state, and h_setintpar refuses both.
  if (n == 0) {
    v = led_laycolor(-5);
  } else if (n == 3) {
    v = ldm_elem.state.mirror;
  } else if (n == 17 || !intstore(n)) {
    return resi(res, -1);
  } else {
    v = *intstore(n);
  }
  refi(p, 2, v);
  return resi(res, 0);
}

int h_getplotlaycode(UliProgram *p, UliCell *res) {
  int l;
  if (!argi(p, 1, &l)) return resi(res, -1);
  return resi(res, cmp_getlaycode(l));
}

int h_getpowpltparam(UliProgram *p, UliCell *) {
  const LedPowerSet &w = led_st().power;
  if (!hasargs(p, 6)) return 0;
  // The order is the argument order of h_setpowpltparam; a change in one must be made in the
  // other, or values read and set back would swap places.
  const double v[6] = {w.heatmin, w.isomin, w.heattol, w.isotol, w.border, w.splitiso};
  for (int i = 0; i < 6; i++) refd(p, i + 1, v[i] * M);
  return 0;
}

// Serves both the reading and the writing string function: the answer is -1 for any number, and
// the arguments are not looked at.
int h_nostrpar(UliProgram *, UliCell *res) { return resi(res, -1); }

int h_getwidedraw(UliProgram *, UliCell *res) { return resd(res, led_st().widthlimit * M); }

// The clear flag of the plot functions: every error marker cleared first (as 608).
void clearflag(int clear) {
  if (clear) cmp_clearerrors();
}

// Arguments are all read and checked before the first setting changes. An empty file name asks for
// the settings alone, so it needs no loaded element and answers 0.
int h_plotgerber(UliProgram *p, UliCell *res) {
  int layer, opt, fill, arc, ext, clear;
  double width, step;
  const char *file = nullptr;
  const UliCell *fc = uli_param(p, 2);
  if (fc) file = uli_cellstr(fc);
  if (!argi(p, 1, &layer) || !file || !argl(p, 3, &width) || !argl(p, 4, &step) ||
      !argi(p, 5, &opt) || !argi(p, 6, &fill) || !argi(p, 7, &arc) || !argi(p, 8, &ext) ||
      !argi(p, 9, &clear) || !inmm(width, 0.01, 10) || !(step >= kMinStep) || !flag(opt) ||
      fill < 0 || fill > 2 || !flag(arc) || ext < 0 || ext > 2 || !flag(clear) ||
      (file[0] && led_st().elemclass < 0))
    return resi(res, 1);
  std::string name = file;
  clearflag(clear);
  CmpParams &c = cmp_par();
  cmp_setstdlinewidth(width);
  c.optimised = opt;
  c.gerberfill = fill;
  c.arcmode = arc;
  c.extgerber = ext;
  // The step is at least kMinStep here, so the division can't meet zero. A step of 0.0001 inch is
  // 0.096 units, 1 / 0.096 = 10.41667, which selects format 1; a step near no entry leaves the
  // format as it was.
  const double inv = 1 / step;
  for (int code = 0; code < 8; code++)
    if (std::fabs(inv - kFormats[code]) <= kStepTol) c.format = code;
  if (name.empty()) return resi(res, 0);
  cmp_powcheck(layer);
  return resi(res, 1);
}

// Scale and speed are plain numbers read with argd, while the pen width goes through argl and must
// lie between 0.01 and 10 mm. As in h_plotgerber, an empty name stores the settings without
// needing an element.
int h_plothpgl(UliProgram *p, UliCell *res) {
  int layer, pen, fill, clear;
  double scale, speed, width;
  const UliCell *fc = uli_param(p, 3);
  const char *file = fc ? uli_cellstr(fc) : nullptr;
  if (!argi(p, 1, &layer) || !argi(p, 2, &pen) || !file || !argd(p, 4, &scale) ||
      !argd(p, 5, &speed) || !argl(p, 6, &width) || !argi(p, 7, &fill) || !argi(p, 8, &clear) ||
      pen < 1 || pen > 99 || scale < 0.1 || scale > 100 || speed < -1 || speed > 99 ||
      !inmm(width, 0.01, 10) || !flag(fill) || !flag(clear) || (file[0] && led_st().elemclass < 0))
    return resi(res, -1);
  std::string name = file;
  clearflag(clear);
  CmpParams &c = cmp_par();
  c.penwidth = width;
  c.speed = speed;
  c.scale = scale;
  c.hpglfill = fill;
  // The settings are already stored at this point, so a negative cmp_powcheck answers -1 with the
  // new width, speed, scale and fill kept.
  if (!name.empty() && cmp_powcheck(layer) < 0) return resi(res, -1);
  return resi(res, 0);
}

int h_selectgenericprinter(UliProgram *p, UliCell *) {
  if (!hasargs(p, 2)) return 0;
  refd(p, 1, 0);
  refd(p, 2, 0);
  return 0;
}

// The value is read unconverted because its meaning depends on n: 0 and 1 are lengths and are
// converted and limited in their own cases, 2 is stored as it comes.
int h_setdblpar(UliProgram *p, UliCell *res) {
  int n;
  double v;
  if (!argi(p, 1, &n) || !argd(p, 2, &v)) return resi(res, -1);
  CmpParams &c = cmp_par();
  switch (n) {
    case 0: {
      // Zero is the command to empty the list, so it can never be an entry of it.
      if (v == 0) {
        c.lengths.clear();
        return resi(res, 0);
      }
      double u = v * CMP_TOUNITS;
      if (!(std::fabs(u) <= kMaxUnits)) return resi(res, -1);
      // A length within 0.01 units (about 0.00026 mm) of an entry counts as present. The search
      // comes before the size test, so repeating a known length succeeds even when the list is
      // full.
      for (double l : c.lengths)
        if (std::fabs(l - u) <= kLenTol) return resi(res, 0);
      if (int(c.lengths.size()) >= CMP_MAXLENGTHS) return resi(res, -1);
      c.lengths.push_back(u);
      return resi(res, 0);
    }
    case 1: {
      double u = v * CMP_TOUNITS;
      if (!(std::fabs(u) <= kMaxUnits)) return resi(res, -1);
      c.dbl1 = u;
      return resi(res, 0);
    }
    case 2: c.dbl2 = v; return resi(res, 0);
    default: return resi(res, -1);
  }
}

int h_setdrlaccuracy(UliProgram *p, UliCell *res) {
  double v;
  if (!argl(p, 1, &v) || !inmm(v, 0, 10)) return resi(res, -1);
  cmp_par().drlaccuracy = v;
  return resi(res, 0);
}

int h_setgenpltparam(UliProgram *p, UliCell *res) {
  int all, outline, rot, mirror, marks;
  double tol, x, y;
  if (!argi(p, 1, &all) || !argi(p, 2, &outline) || !argi(p, 3, &rot) || !argi(p, 4, &mirror) ||
      !argi(p, 5, &marks) || !argl(p, 6, &tol) || !argl(p, 7, &x) || !argl(p, 8, &y) ||
      !flag(all) || !flag(outline) || !flag(rot) || mirror < 0 || mirror > 5 || !flag(marks) ||
      !inmm(tol, 0, 10))
    return resi(res, -1);
  CmpParams &c = cmp_par();
  CmpShell &sh = cmp_shell();
  // The two calls bracket the change: the first runs with the old origin, rotation and mirroring
  // in place, the second with the new ones. Keep the assignments between them.
  cmp_drawcamorigin(1);
  c.alllayers = all;
  c.outline = outline;
  sh.camrot = rot;
  sh.cammirror = mirror;
  c.regmarks = marks;
  c.symtol = tol;
  sh.camx = x;
  sh.camy = y;
  cmp_drawcamorigin(2);
  return resi(res, 0);
}

int h_setgerberapt(UliProgram *p, UliCell *res) {
  int i, dcode, type, mode;
  double x, y;
  if (!argi(p, 1, &i) || !argi(p, 2, &dcode) || !argi(p, 3, &type) || !argi(p, 4, &mode) ||
      !argl(p, 5, &x) || !argl(p, 6, &y) || i < 1 || i > CMP_APTMAX || type < 0 || type > 4 ||
      mode < 0 || mode > 2 || x < 0 || y < 0)
    return resi(res, -1);
  // Types 1 to 4 need both sizes within the aperture limits. Type 0 skips that test and is stored
  // with sizes 0, whatever non-negative sizes were passed.
  bool sized = type >= 1 && type <= 4;
  if (sized &&
      !(x >= CMP_APTMINSIZE && x <= CMP_APTMAXSIZE && y >= CMP_APTMINSIZE && y <= CMP_APTMAXSIZE))
    return resi(res, -1);
  CmpAperture e{sized ? x : 0, sized ? y : 0, dcode, static_cast<unsigned char>(type),
                static_cast<unsigned char>(mode)};
  // Works on the local copy, so the table row is replaced in one assignment after cmp_aptvalidate
  // has seen the entry.
  cmp_aptvalidate(&e);
  cmp_apttable()[i - 1] = e;
  return resi(res, 0);
}

int h_setintpar(UliProgram *p, UliCell *res) {
  int n, v;
  if (!argi(p, 1, &n) || !argi(p, 2, &v)) return resi(res, -1);
  // Each number listed must have a case in intstore, because the pointer it returns is used below
  // without a null test.
  static const int kWritable[] = {1, 2, 7, 8, 9, 10, 11, 12, 13, 17};
  bool ok = false;
  for (int w : kWritable) ok = ok || w == n;
  if (!ok) return resi(res, -1);
  // The other numbers are switches and are reduced to 0 or 1, so 5 is stored as 1; 2 and 12 keep
  // the full integer.
  if (n != 2 && n != 12) v = v != 0;
  *intstore(n) = v;
  // Number 1 needs this call besides the stored value; the other numbers take effect through their
  // field alone.
  if (n == 1) cmp_setthermalbase(v);
  return resi(res, 0);
}

int h_setplotlaycode(UliProgram *p, UliCell *) {
  int l, code;
  if (!argi(p, 1, &l) || !argi(p, 2, &code)) return 0;
  // Codes 0 and -1, and anything beyond 99 or below -100, are ignored silently, as this function
  // has no result to report them with.
  if ((code >= 1 && code <= 99) || (code >= -100 && code <= -2)) cmp_setlaycode(l, code);
  return 0;
}

// The six values are collected locally first, so a bad last one leaves the first five settings
// unchanged. The border, index 4, may reach 20 mm, the others 10 mm.
int h_setpowpltparam(UliProgram *p, UliCell *res) {
  double v[6];
  for (int i = 0; i < 6; i++)
    if (!argl(p, i + 1, &v[i]) || !inmm(v[i], 0, i == 4 ? 20 : 10)) return resi(res, -1);
  LedPowerSet &w = led_st().power;
  w.heatmin = v[0];
  w.isomin = v[1];
  w.heattol = v[2];
  w.isotol = v[3];
  w.border = v[4];
  w.splitiso = v[5];
  return resi(res, 0);
}

int h_setwidedraw(UliProgram *p, UliCell *res) {
  double v;
  if (!argl(p, 1, &v) || !(v > 0)) return resi(res, -1);
  LedState &st = led_st();
  // Both limits move together, as in cmp_griddialog. The refresh is left out when no element is
  // loaded.
  st.widthlimit = st.minwide = v;
  if (st.elemclass >= 0) led_refresh();
  return resi(res, 0);
}

struct Fn {
  const char *name;
  UliHandler fn;
};
const Fn kFuncs[] = {
    {"cam_askplotlayer", h_askplotlayer},
    {"cam_getdblpar", h_getdblpar},
    {"cam_getdrlaccuracy", h_getdrlaccuracy},
    {"cam_getgenpltparam", h_getgenpltparam},
    {"cam_getgenpltybase", h_getgenpltybase},
    {"cam_getgerberapt", h_getgerberapt},
    {"cam_getgerberparam", h_getgerberparam},
    {"cam_gethpglparam", h_gethpglparam},
    {"cam_getintpar", h_getintpar},
    {"cam_getplotlaycode", h_getplotlaycode},
    {"cam_getpowpltparam", h_getpowpltparam},
    {"cam_getstrpar", h_nostrpar},
    {"cam_getwidedraw", h_getwidedraw},
    {"cam_plotgerber", h_plotgerber},
    {"cam_plothpgl", h_plothpgl},
    {"cam_selectgenericprinter", h_selectgenericprinter},
    {"cam_setdblpar", h_setdblpar},
    {"cam_setdrlaccuracy", h_setdrlaccuracy},
    {"cam_setgenpltparam", h_setgenpltparam},
    {"cam_setgerberapt", h_setgerberapt},
    {"cam_setintpar", h_setintpar},
    {"cam_setplotlaycode", h_setplotlaycode},
    {"cam_setpowpltparam", h_setpowpltparam},
    {"cam_setstrpar", h_nostrpar},
    {"cam_setwidedraw", h_setwidedraw},
};

}  // namespace

// Handlers are bound by name, so the table's order doesn't matter. A name that isn't found, or
// whose caller mask lacks this module's bit, is skipped without an error.
void cmp_ulinstall() {
  const int bit = uli_modulebit();
  for (const Fn &f : kFuncs) {
    const int k = opk_findsysfunc(f.name);
    if (k >= 0 && (opk_sysfuncs[k].callermask & bit)) uli_sethandler(k, f.fn);
  }
}
