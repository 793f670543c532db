// Gerber reader: parameter blocks (MO, FS, AM, AD) and aperture macros.
#include <cmath>
#include <cstring>

#include "cvw_apt.h"
#include "cvw_gerberint.h"
#include "cvw_host.h"
#include "cvw_model.h"
#include "cvw_notes.h"
#include "cvw_settings.h"

namespace {

// Turns one parameter block into changes of the shared settings, the model's macro list and its
// D-code records. cvw_gerberparam reads the two code letters and dispatches with the second still
// current; a handler reads as far as it needs, and the caller then skips to the closing "%".
// Handlers return 0 both for a block they applied and for one they ignored, nonzero for a failure
// that ends the reading. File order matters: a macro must be stored before the aperture that names
// it, and an aperture is scaled by the unit in force when it is read.
constexpr int kNameMax = 40;
constexpr double kPi = 3.14159265358979323846;

CvwInput &in() { return cvw_gb.in; }

// Evaluated at each definition, so apertures read before a %MOMM are taken in inches and keep that
// size.
double unit() { return cvw_set.gbmetric ? CVW_MM : CVW_INCH; }

// Skips up to (not over) the next stop character or "%".
void skipto(int stop) {
  while (in().cur != stop && in().cur != '%' && in().cur != CVW_EOF) in().next();
}

// Reads a name from the current character up to one of the stop characters (or "%"); false
// when it is longer than 40 characters.
bool readname(char *name, const char *stops) {
  int n = 0;
  // strchr also matches the terminator of stops, so a zero byte in the input ends the name too.
  while (in().cur != CVW_EOF && in().cur != '%' && !std::strchr(stops, in().cur)) {
    if (n == kNameMax) return false;
    name[n++] = (char)in().cur;
    in().next();
  }
  name[n] = 0;
  return true;
}

// Converts the current format, so MO and FS may come in either order: FS 2.4 in inches gives
// plotunit 10.4167 and fmtindex 1, and MOMM makes them 264.583 and 5, the values fs() picks itself
// when metric is already set. The early return keeps a repeated MOMM from scaling twice.
void momm() {
  if (cvw_set.gbmetric == 1) return;
  cvw_set.plotunit *= 25.4;
  if (cvw_set.fmtindex < 4) cvw_set.fmtindex += 4;
  cvw_set.gbmetric = 1;
}

int fs() {
  in().next();
  int z = in().cur;
  if (z == 'L' || z == 'D' || z == 'T') {
    cvw_set.zeromode = z == 'T' ? 1 : 0;
    in().next();
  } else if (z == 'A' || z == 'I') {  // the zero letter left out, as older exports write it
    cvw_set.zeromode = 0;
    cvw_gb.notes |= CVW_NOTE_FSZERO;
  } else {
    return 0;
  }
  if (in().cur == 'A')
    cvw_set.coordmode = 0;
  else if (in().cur == 'I')
    cvw_set.coordmode = cvw_set.coordmode == 1 ? 1 : 2;
  else
    return 0;
  if (!cvw_gb.arcstated) cvw_gb.arcmode = 1;
  in().next();
  long long n;
  // Optional N and G words are read just to step over them.
  for (int word : {'N', 'G'})
    if (in().cur == word && cvw_scanint(in(), 0, &n) != 0) return -1;
  if (in().cur != 'X') return 0;
  if (cvw_scanint(in(), 0, &n) != 0) return -1;
  // The tens digit is the number of integer places, the units digit the decimals. The X format
  // serves both axes; the Y word is left to the caller's skip.
  if (n < 22 || n > 56 || n % 10 < 2 || n % 10 > 6) return 0;  // 22..26, 32..36, .., 52..56
  int a = (int)(n / 10), b = (int)(n % 10);
  static const double kInch[5] = {0.10416666666666667, 1.0416666666666667, 10.416666666666666,
                                  104.16666666666667, 1041.6666666666667};
  static const double kMetric[5] = {2.6458333333333335, 26.458333333333332, 264.5833333333333,
                                    2645.8333333333335, 26458.333333333332};
  cvw_set.plotunit = (cvw_set.gbmetric ? kMetric : kInch)[b - 2];
  // Indexes 0..3 are inch formats with 3..6 decimals, 4..7 the metric ones; two decimals give 8 in
  // either unit, which momm() therefore leaves alone.
  cvw_set.fmtindex = b == 2 ? 8 : b - 3 + (cvw_set.gbmetric ? 4 : 0);
  // With trailing zeros omitted a number must be filled to its full width, 6 digits for 2.4; 0
  // turns the filling off.
  cvw_set.gbdigits = cvw_set.zeromode == 1 ? a + b : 0;
  cvw_set.extgerber = 1;
  return 0;
}

// The pointer goes into the macro array, so it is to be used before another macro is pushed.
CvwMacro *findmacro(const char *name) {
  for (int i = 0; i < cvw_model.macros.count; i++)
    if (std::strcmp(cvw_model.macros[i].name, name) == 0) return &cvw_model.macros[i];
  return nullptr;
}

// One modifier after its separator: "$n", a number, or a number "X" "$n".
int modifier(CvwMacro &m, int k) {
  double v;
  long long n;
  if (cvw_scanreal(in(), &v) != 0) return -1;
  int ref = 0;
  if (in().cur == '$') {
    // A bare "$n" is stored as factor 1, so macroaperture can treat both forms alike: "1.5X$1"
    // keeps 1.5 in values and 0 in vars, and a parameter of 0.02 later gives 0.03.
    v = 1, ref = 1;
  } else if (in().cur == 'X' || in().cur == 'x') {
    in().next();
    ref = in().cur == '$';
  }
  m.values[k] = v;
  if (ref) {
    if (cvw_scanint(in(), 0, &n) != 0) return -1;
    // Parameters are counted from 0 here; -1 marks a modifier that takes none.
    m.vars[k] = n >= 1 && n <= 1000000 ? (int)(n - 1) : -1;
  }
  return 0;
}

int macrodef(const char *name) {
  // The first definition of a name wins; a later one is skipped without a failure.
  if (findmacro(name)) return 0;
  long long code;
  // Passes over leading comment primitives (code 0) to the first one that draws; a body of
  // comments alone stores nothing.
  for (;;) {
    if (cvw_scanint(in(), 0, &code) != 0) return -1;
    if (code != 0) break;
    skipto('*');
    if (in().cur != '*') return 0;
  }
  int nmod = code == 1 ? 4 : (code == 20 ? 7 : 6);
  if (code != 1 && code != 5 && code != 7 && code != 20 && code != 21 && code != 22) {
    cvw_gb.notes |= CVW_NOTE_MACROPRIM;
    return 0;
  }
  CvwMacro m{};
  m.prim = (int)code, m.nmod = nmod;
  // Zero would mean the first parameter, so the cleared record needs -1 in every slot.
  for (int &v : m.vars) v = -1;
  std::strcpy(m.name, name);
  for (int k = 0; k < nmod && in().cur == ','; k++) {
    if (modifier(m, k) != 0) return -1;
    skipto(k < nmod - 1 ? ',' : '*');
  }
  if (cvw_model.macros.push(m, 5) < 0) return cvw_nomem();
  // Set only once the macro is stored; it makes cvw_gerberparam watch the remaining body for
  // further primitives.
  cvw_gb.macrorest = 1;
  return 0;
}

int am() {
  char name[kNameMax + 1];
  in().next();
  if (!readname(name, "*") || in().cur != '*') return 0;
  return macrodef(name);
}

// Replaces type, sizes and outline only; lines and flashes already collected under the D-code stay
// and take the new aperture.
void define(int d, int type, double xs, double ys) {
  CvwDcode &r = cvw_model.dcodes[d];
  r.type = type, r.xsize = xs, r.ysize = ys;
  r.shapecount = cvw_aptshape(r.shape, 0, 0, type, xs, ys);
}

// A macro aperture: parameters 0..n separated by "," or "X"; fewer define nothing.
int macroaperture(int d, const CvwMacro &m) {
  // A working copy, since one macro can serve several apertures with different parameters.
  double vals[7];
  int maxvar = -1;
  for (int k = 0; k < 7; k++) vals[k] = m.values[k], maxvar = std::max(maxvar, m.vars[k]);
  for (int p = 0; p <= maxvar; p++) {
    if (in().cur != ',' && in().cur != 'X') return 0;
    double v;
    if (cvw_scanreal(in(), &v) != 0) return -1;
    if (!in().filled) return 0;
    // One parameter may feed several modifiers, so all of them are checked for each p.
    for (int k = 0; k < m.nmod; k++)
      if (m.vars[k] == p) vals[k] *= v;
  }
  CvwDcode &r = cvw_model.dcodes[d];
  double u = unit();
  // Checked before the record is touched, so a value out of range leaves the earlier aperture
  // intact.
  for (int k = 0; k < m.nmod; k++)
    if (!cvw_inrange(vals[k] * u)) return cvw_gb.tally.damage();
  if (m.prim == 7) {
    // The record keeps the mean of outer and inner diameter, and half their difference goes to
    // thermiso: 0.08 and 0.06 give size 0.07 and ring width 0.01, times the unit. Both thermal
    // settings are global, so the last thermal read decides them for all.
    define(d, CMP_APT_THERMAL, (vals[2] + vals[3]) / 2 * u, (vals[2] + vals[3]) / 2 * u);
    cvw_set.thermiso = (vals[2] - vals[3]) / 2 * u;
    cvw_set.thermangle = std::fabs(vals[5]) < 0.01 ? 0 : 1;
  } else {
    GeoPoint shape[CVW_SHAPEMAX];
    int n = cvw_gerbermacro(shape, vals, m.prim, u);
    if (n > 0) {
      static GeoWork work;
      if (geo_polybox(&work, shape, n) != 0) return -1;
      r.xsize = work.box.xmax - work.box.xmin;
      r.ysize = work.box.ymax - work.box.ymin;
    }
    std::memcpy(r.shape, shape, sizeof(GeoPoint) * n);
    r.shapecount = n;
    r.type = CVW_APT_MACRO;
  }
  cvw_set.extgerber = 1;
  return 0;
}

int ad() {
  in().next();
  if (in().cur != 'D') return 0;
  long long d;
  if (cvw_scanint(in(), 0, &d) != 0) return -1;
  // Numbers below 10 are operations or the area record and can't be defined as apertures.
  if (d < 10 || d > 999) return 0;
  char name[kNameMax + 1];
  if (!readname(name, ",*")) return 0;
  double u = unit(), x, y;
  if (std::strcmp(name, "C") == 0) {
    if (cvw_scanreal(in(), &x) != 0) return -1;
    if (!cvw_sizeok(x * u)) return cvw_gb.tally.damage();
    define((int)d, CMP_APT_ROUND, x * u, x * u);
    if (in().cur == 'X') cvw_gb.notes |= CVW_NOTE_APTHOLE;
    return 0;
  }
  if (std::strcmp(name, "R") == 0 || std::strcmp(name, "O") == 0) {
    if (cvw_scanreal(in(), &x) != 0) return -1;
    if (in().cur != 'X') return 0;
    if (cvw_scanreal(in(), &y) != 0) return -1;
    if (!cvw_sizeok(x * u) || !cvw_sizeok(y * u)) return cvw_gb.tally.damage();
    // Sides within a hundredth of an internal unit count as equal, turning a rectangle into a
    // square and an oblong into a round.
    bool same = std::fabs(x * u - y * u) <= 0.01;
    int type = name[0] == 'R' ? (same ? (int)CMP_APT_SQUARE : (int)CMP_APT_RECT)
                              : (same ? (int)CMP_APT_ROUND : (int)CVW_APT_OBLONG);
    define((int)d, type, x * u, y * u);
    cvw_set.extgerber = 1;
    // A third "X" number would be a hole: noted, not drawn.
    if (in().cur == 'X') cvw_gb.notes |= CVW_NOTE_APTHOLE;
    return 0;
  }
  const CvwMacro *m = findmacro(name);
  // An unknown name defines nothing, and the D-code keeps what it had.
  return m ? macroaperture((int)d, *m) : 0;
}

// %SR: the copies in X and Y; more than one of either is left out (one copy is read).
int sr() {
  // An axis not named counts as one copy, so a plain "%SR*%", which ends a repeat, raises no note.
  long long n, copies[2] = {1, 1};
  in().next();
  while (in().cur == 'X' || in().cur == 'Y') {
    int axis = in().cur == 'X' ? 0 : 1;
    if (cvw_scanint(in(), 0, &n) != 0) return -1;
    copies[axis] = n;
  }
  if (copies[0] > 1 || copies[1] > 1) cvw_gb.notes |= CVW_NOTE_STEPREPEAT;
  return 0;
}

// The letters of a parameter after its code (at most 3): %IPNEG, %LPC.
bool letters(const char *want) {
  in().next();
  for (; *want; want++, in().next())
    if (in().cur != *want) return false;
  return true;
}

}  // namespace

int cvw_gerbermacro(GeoPoint *shape, const double *v, int prim, double u) {
  auto put = [&](int i, double x, double y, int type) {
    shape[i] = GeoPoint{(float)(x * u), (float)(y * u), (signed char)type};
  };
  switch (prim) {
    // Two half circles: an arc's centre stands between its start and end corner, and the last arc
    // closes to point 0. Diameter 2 at the origin gives corners (0,1) and (0,-1).
    case 1:
      put(0, v[2], v[3] + v[1] / 2, GEO_PT_CORNER);
      put(1, v[2], v[3], GEO_PT_CCW);
      put(2, v[2], v[3] - v[1] / 2, GEO_PT_CORNER);
      put(3, v[2], v[3], GEO_PT_CCW);
      return 4;
    case 5: {
      // More vertices than an outline holds: no outline (the sizes stay as they were).
      if (!(v[1] > 2) || v[1] >= CVW_SHAPEMAX + 1) return 0;
      int n = (int)v[1];
      for (int i = 0; i < n; i++) {
        // Vertices are evenly spaced from the rotation angle: 4 of them with 45 degrees lie at 45,
        // 135, 225 and 315.
        double a = (v[5] + i * 360.0 / n) * kPi / 180;
        put(i, v[2] + v[4] / 2 * std::cos(a), v[3] + v[4] / 2 * std::sin(a), GEO_PT_CORNER);
      }
      return n;
    }
    case 21:
    case 22: {
      double w = v[1], h = v[2], a = v[5] * kPi / 180, c = std::cos(a), s = std::sin(a);
      // Corners relative to the rotation point: the centre (21) or the lower-left corner (22).
      const double c21[4][2] = {{w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2}, {w / 2, -h / 2}};
      const double c22[4][2] = {{w, h}, {0, h}, {0, 0}, {w, 0}};
      const double(*k)[2] = prim == 21 ? c21 : c22;
      for (int i = 0; i < 4; i++)
        put(i, v[3] + k[i][0] * c - k[i][1] * s, v[4] + k[i][0] * s + k[i][1] * c, GEO_PT_CORNER);
      return 4;
    }
    // Primitive 20 is stored by macrodef but lands here, so its aperture has no outline and keeps
    // its earlier sizes.
    default: return 0;
  }
}

int cvw_gerberparam() {
  in().next();
  if (in().cur == '%') {  // an empty block
    in().next();
    return 0;
  }
  int c1 = in().cur;
  in().next();
  int c2 = in().cur;
  // A parameter code of two letters, and only Gerber text up to the closing "%".
  bool text = c1 >= 'A' && c1 <= 'Z' && c2 >= 'A' && c2 <= 'Z';
  int res = 0;
  // Other units need no action, as readopen starts each file in inches.
  if (c1 == 'M' && c2 == 'O') {
    in().next();
    if (in().cur == 'M') {
      in().next();
      if (in().cur == 'M') momm();
    }
  } else if (c1 == 'F' && c2 == 'S') {
    res = fs();
  } else if (c1 == 'A' && c2 == 'M') {
    res = am();
  } else if (c1 == 'A' && c2 == 'D') {
    res = ad();
  } else if (c1 == 'S' && c2 == 'R') {
    res = sr();
  } else if (c1 == 'I' && c2 == 'P' && letters("NEG")) {
    cvw_gb.notes |= CVW_NOTE_IMAGENEG;
  } else if (c1 == 'L' && c2 == 'P' && letters("C")) {
    cvw_gb.notes |= CVW_NOTE_CLEARPOL;
  }
  if (res != 0) return -1;
  // The rest of the block; after a stored macro's first primitive, a further one (a block of
  // the body that begins with a code other than the comment's 0) is left out.
  bool blockstart = false;
  for (; in().cur != '%' && in().cur != CVW_EOF; in().next()) {
    const int c = in().cur;
    if (!cvw_istext(c)) text = false;
    if (!cvw_gb.macrorest) continue;
    if (c == '*') {
      blockstart = true;
    } else if (blockstart && c >= '0' && c <= '9') {
      // Only the first digit after a "*" is a primitive code; clearing blockstart keeps the digits
      // of modifiers and comment text from being taken for one.
      if (c != '0') cvw_gb.notes |= CVW_NOTE_MACROPRIM;
      blockstart = false;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      blockstart = false;
    }
  }
  cvw_gb.macrorest = 0;
  // A block cut off by the end of the file isn't counted as a statement.
  if (text && in().cur == '%') cvw_gb.tally.statements++;
  in().next();
  return 0;
}
