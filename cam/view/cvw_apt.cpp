// The CAM view's aperture table: reset, shapes, class 500 load and save, plain aperture files,
// listing, entry lines, the D-code report and the sort orders.
#include "cvw_apt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cvw_host.h"
#include "cvw_model.h"
#include "cvw_notes.h"
#include "cvw_settings.h"
#include "ddb_copy.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

constexpr char kStandard[] = "standard";
const char *const kTypeNames[5] = {"spez.", "rund ", "quad.", "ther.", "rech."};

bool isstandard(const char *name) { return std::strcmp(name, kStandard) == 0; }

// A number of a plain aperture file read from its column: blanks, sign, digits, "." digits.
double colnumber(const char *s, bool real) {
  while (*s == ' ' || *s == '\t') s++;
  char text[48];
  int n = 0;
  if (*s == '+' || *s == '-') text[n++] = *s++;
  bool dot = false;
  // A second point or an exponent ends the number, so "1e3" reads as 1; without digits the
  // conversion below gives 0.
  while ((*s >= '0' && *s <= '9') || (real && *s == '.' && !dot)) {
    dot = dot || *s == '.';
    text[n++] = *s++;
  }
  text[n] = 0;
  return real ? std::strtod(text, nullptr) : (double)std::strtol(text, nullptr, 10);
}

// One line of a plain aperture file (at most 39 characters used).
void aptfileline(const char *line) {
  // The y size starts at offset 16, so a shorter line lacks that column and is skipped. "10  1
  // 1.000    0.500" sets D10 to type 1 with 1 mm and 0.5 mm.
  if (std::strlen(line) < 17) return;
  double d = colnumber(line, false), t = colnumber(line + 4, false);
  if (d < 0 || d > 999) return;
  CvwDcode &r = cvw_model.dcodes[(int)d];
  r.type = t < -1000000 || t > 1000000 ? CVW_APT_UNDEF : (int)t;
  r.xsize = colnumber(line + 7, true) * CVW_MM;
  r.ysize = colnumber(line + 16, true) * CVW_MM;
  r.shapecount = cvw_aptshape(r.shape, 0, 0, r.type, r.xsize, r.ysize);
}

// Reads the lines of a plain aperture file through next (a character, or -1 at the end).
template <class Next>
void aptfilelines(Next next) {
  constexpr int kKept = 39;
  char line[kKept + 1];
  int n = 0, c;
  bool any = false;
  // any keeps the loop going for one more turn when the data end without a newline, so the last
  // line is still taken; after a final newline it is false and the loop simply ends.
  while ((c = next()) >= 0 || any) {
    if (c < 0 || c == '\n') {
      line[n] = 0;
      aptfileline(line);
      n = 0, any = false;
      if (c < 0) break;
      continue;
    }
    any = true;
    if (n < kKept) line[n++] = (char)c;
  }
}

}  // namespace

// Skips empty entries, whose D-code -1 would index outside the records. The shape is built around
// 0,0 from type and sizes, so it has to be rebuilt whenever one of them changes.
void cvw_aptrecord(const CmpAperture &e) {
  if (e.dcode < 10 || e.dcode > 999) return;
  CvwDcode &r = cvw_model.dcodes[e.dcode];
  r.type = e.type, r.xsize = e.xsize, r.ysize = e.ysize;
  r.shapecount = cvw_aptshape(r.shape, 0, 0, e.type, e.xsize, e.ysize);
}

// Resets only the aperture side of the D-code records; their lines and flashes stay. The table
// name falls back to the standard one, so a loader has to set its own name afterwards.
void cvw_aptreset() {
  cmp_aptclear(cvw_model.apttable);
  if (cvw_model.dcodes)
    for (int d = 0; d < CVW_DCODES; d++) {
      CvwDcode &r = cvw_model.dcodes[d];
      r.type = CVW_APT_UNDEF, r.xsize = r.ysize = 0, r.shapecount = 0;
    }
  std::strcpy(cvw_model.aptname, kStandard);
}

// Writes a closed contour of up to six points into s and returns their number, 0 for a type
// without a shape. A GEO_PT_CCW point is the centre of the arc between its neighbours, and a last
// one leads back to point 0. Round shapes use w alone.
int cvw_aptshape(GeoPoint *s, double x, double y, int type, double w, double h) {
  auto put = [&](int i, double px, double py, int t) {
    s[i] = GeoPoint{(float)px, (float)py, (signed char)t};
  };
  switch (type) {
    case CMP_APT_ROUND:
    case CMP_APT_THERMAL:
    case 11:
      put(0, x - w / 2, y, GEO_PT_CORNER);
      put(1, x, y, GEO_PT_CCW);
      put(2, x + w / 2, y, GEO_PT_CORNER);
      put(3, x, y, GEO_PT_CCW);
      return 4;
    case CMP_APT_SQUARE:
    case CMP_APT_RECT:
      if (type == CMP_APT_SQUARE) h = w;
      put(0, x - w / 2, y - h / 2, GEO_PT_CORNER);
      put(1, x + w / 2, y - h / 2, GEO_PT_CORNER);
      put(2, x + w / 2, y + h / 2, GEO_PT_CORNER);
      put(3, x - w / 2, y + h / 2, GEO_PT_CORNER);
      return 4;
    case CVW_APT_OBLONG:
      // a is the distance from the middle to the centre of each rounded end: w 40 and h 20 give
      // 10, and the ends have radius 10. Equal sides take the other branch with a = 0, which
      // yields a circle.
      if (w > h) {
        double a = (w - h) / 2;
        put(0, x - a, y - h / 2, GEO_PT_CORNER);
        put(1, x + a, y - h / 2, GEO_PT_CORNER);
        put(2, x + a, y, GEO_PT_CCW);
        put(3, x + a, y + h / 2, GEO_PT_CORNER);
        put(4, x - a, y + h / 2, GEO_PT_CORNER);
        put(5, x - a, y, GEO_PT_CCW);
      } else {
        double a = (h - w) / 2;
        put(0, x + w / 2, y - a, GEO_PT_CORNER);
        put(1, x + w / 2, y + a, GEO_PT_CORNER);
        put(2, x, y + a, GEO_PT_CCW);
        put(3, x - w / 2, y + a, GEO_PT_CORNER);
        put(4, x - w / 2, y - a, GEO_PT_CORNER);
        put(5, x, y - a, GEO_PT_CCW);
      }
      return 6;
    case CVW_APT_DIAMOND:
      put(0, x - w / 2, y, GEO_PT_CORNER);
      put(1, x, y - h / 2, GEO_PT_CORNER);
      put(2, x + w / 2, y, GEO_PT_CORNER);
      put(3, x, y + h / 2, GEO_PT_CORNER);
      return 4;
    default: return 0;
  }
}

int cvw_camdat(char *out) { return utl_finddatafile(out, 200, UTL_DATA_CAMLIB); }

// Reads into scratch and resets the model only after success, so a failed load leaves the current
// table in place. scratch is static, so calls must not overlap.
int cvw_aptload(int named, const char *name) {
  char camdat[201], alt[201];
  cvw_camdat(camdat);
  utl_altconfpath(alt, UTL_DATA_CAMLIB.file, 200);
  char elem[41];
  utl_copyname(elem, name);
  // A missing standard table is accepted when named is set: the call then returns 0 and changes
  // nothing.
  bool quiet = named && isstandard(elem);
  static CmpAperture scratch[CMP_APTMAX];
  int count = 0, fromlib = 0;
  int r = cmp_aptfetch(camdat, alt, elem, scratch, &count, &fromlib);
  if (r == -2) {
    cvw_error(CVW_MSG_APTOVER, count, CMP_APTMAX);
    return -1;
  }
  if (r == -3 && quiet) return 0;
  if (r < 0) return cvw_dberror();
  cvw_aptreset();
  utl_copyname(cvw_model.aptname, elem);
  for (int i = 0; i < CMP_APTMAX; i++) {
    cvw_model.apttable[i] = scratch[i];
    cvw_aptrecord(scratch[i]);
  }
  if (!named) {
    cvw_status(CVW_MSG_APTLOADED, cvw_model.aptname);
    if (!cvw_ulquiet() && cvw_host().redraw) cvw_host().redraw();
  }
  return 0;
}

// Stores apttable, not the D-code records, and leaves the name of the current table as it is.
int cvw_aptsave(const char *name) {
  char camdat[201], elem[41];
  cvw_camdat(camdat);
  utl_copyname(elem, name);
  if (cmp_aptstore(camdat, elem, cvw_model.apttable) != 0) return cvw_dberror();
  cvw_status(CVW_MSG_APTSAVED, elem);
  return 0;
}

// The file is opened before the reset, so a missing one leaves the current apertures in place. Its
// lines fill only the D-code records; apttable stays cleared.
int cvw_aptfile(const char *filename) {
  char name[4097];
  utl_strncpy(name, utl_expandpath(filename), sizeof name - 1);
  std::FILE *f = std::fopen(name, "rb");
  if (!f) {
    cvw_error(CVW_MSG_NOFILE, name);
    return -1;
  }
  cvw_aptreset();
  aptfilelines([f] { return std::getc(f); });
  std::fclose(f);
  cvw_status(CVW_MSG_APTFILE, name);
  if (cvw_host().redraw) cvw_host().redraw();
  return 0;
}

void cvw_aptfilemem(const char *data, size_t size) {
  cvw_aptreset();
  size_t i = 0;
  // The cast keeps a byte of 0xFF at 255, apart from the -1 that marks the end.
  aptfilelines([&] { return i < size ? (int)(unsigned char)data[i++] : -1; });
}

std::string cvw_aptlisting() {
  return cmp_aptlisting(cvw_model.apttable, cvw_msg(CVW_MSG_APTLISTHD));
}

std::string cvw_aptline(int index) {
  return cmp_aptline(cvw_model.apttable[index], index + 1, kTypeNames);
}

std::string cvw_aptreport(int withdrill) {
  std::string out;
  char line[200];
  // Some formats come from the message texts, so their placeholders must match the arguments given
  // here. A line is cut at 199 characters.
  auto add = [&](const char *fmt, auto... args) {
    std::snprintf(line, sizeof line, fmt, args...);
    out += line;
    out += '\n';
  };
  add(cvw_msg(CVW_MSG_REPORTHD), cvw_model.aptname);
  for (int d = 0; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    int lines = r.lines.count - r.originpoints;
    if (r.flashes.count + lines <= 0) continue;
    if (d == CVW_AREADCODE)
      add("%s", cvw_msg(CVW_MSG_REPAREA));
    else
      add("D%02d %5.3f mm %5.3f mm %s:", d, r.xsize * CVW_TOMM, r.ysize * CVW_TOMM,
          cvw_typename(r.type));
    if (r.flashes.count) add(cvw_msg(CVW_MSG_REPFLASH), r.flashes.count);
    if (lines) add(cvw_msg(CVW_MSG_REPLINES), lines);
    if (r.zerolines) add(cvw_msg(CVW_MSG_REPZERO), r.zerolines);
  }
  if (withdrill && cvw_model.tools.count) {
    out += '\n';
    add("%s", cvw_msg(CVW_MSG_REPDRILL));
    for (int t = 0; t < cvw_model.tools.count; t++) {
      const CvwTool &tl = *cvw_model.tools[t];
      // A negative number holds the complement of the tool number: -6 is printed as 5.
      int n = tl.number < 0 ? ~tl.number : tl.number;
      add("T%-2d %5.3f mm : %d", n, tl.diameter * CVW_TOMM, tl.holes.count);
    }
  }
  const std::string notes = withdrill ? cvw_notereport() : std::string();
  if (!notes.empty()) out += "\n" + notes;
  return out;
}

// The three comparators have the signature qsort expects. They pass withmode 0, so valid entries
// that differ only in mode are ordered by D-code.
int cvw_aptcmpdcode(const void *a, const void *b) {
  return cmp_aptcompare(*(const CmpAperture *)a, *(const CmpAperture *)b, 0, 0);
}
int cvw_aptcmptype(const void *a, const void *b) {
  return cmp_aptcompare(*(const CmpAperture *)a, *(const CmpAperture *)b, 1, 0);
}
int cvw_aptcmpsize(const void *a, const void *b) {
  return cmp_aptcompare(*(const CmpAperture *)a, *(const CmpAperture *)b, 2, 0);
}
