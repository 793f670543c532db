// Gerber writer: one layer of the loaded data as standard or extended Gerber.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cvw_gerber.h"
#include "cvw_model.h"
#include "cvw_out.h"
#include "cvw_settings.h"
#include "utl_outfile.h"
#include "utl_path.h"

namespace {

using Out = CvwOut;

bool used(int d) {
  const CvwDcode &r = cvw_model.dcodes[d];
  return r.flashes.count + r.lines.count - r.originpoints != 0;
}

// A type the header defines an aperture of (thermal reliefs through a macro of their own).
bool definable(int type) {
  switch (type) {
    case CMP_APT_ROUND:
    case CMP_APT_SQUARE:
    case CMP_APT_RECT:
    case CVW_APT_MACRO:
    case CVW_APT_OBLONG:
    case CMP_APT_THERMAL: return true;
    default: return false;
  }
}

// A used D-code of a type the header defines (standard Gerber: its aperture table).
bool defined(int d) { return used(d) && definable(cvw_model.dcodes[d].type); }

// The range of Gerber dataset index i in a record's list.
void range(const CvwArray<int> &start, int count, int i, int *s, int *e) {
  *s = start[i];
  *e = i + 1 < start.count ? start[i + 1] : count;
}

// The unit of Gerber coordinates: plotunit's. Extended Gerber states it (format and unit once,
// then the apertures in it); a plotunit that is no step of 2 to 6 decimals of an inch or 3 to 6 of
// a millimetre (the formats readers take) is written as the nearest such unit, or as 2.6 inch for
// a free length, the coordinates on the steps of plotunit. Standard Gerber has its format in the
// aperture table, in plotunit.
CvwFileUnit gerberunit() {
  const double u = cvw_set.plotunit;
  static constexpr int kLo[2] = {2, 3};
  if (cvw_set.extgerber == 1) return cvw_fileunit(u, kLo, 6);
  return {cvw_decunit(u), u, u};
}

// The definition of aperture d, sizes in file units of k per internal unit.
void definition(Out &o, int d, double k) {
  const CvwDcode &r = cvw_model.dcodes[d];
  switch (r.type) {
    case CMP_APT_ROUND: o.put("%%ADD%dC,%.5f*%%\n", d, r.xsize * k); break;
    case CMP_APT_SQUARE:
    case CMP_APT_RECT:
    case CVW_APT_MACRO: o.put("%%ADD%dR,%.5fX%.5f*%%\n", d, r.xsize * k, r.ysize * k); break;
    case CVW_APT_OBLONG: o.put("%%ADD%dO,%.5fX%.5f*%%\n", d, r.xsize * k, r.ysize * k); break;
    case CMP_APT_THERMAL: o.put("%%ADD%dT%d*%%\n", d, d); break;
    default: break;
  }
}

// The header of extended Gerber: the comment, the coordinate format and the unit, then the
// thermal macros and the aperture definitions in that unit.
void header(Out &o) {
  const CvwSettings &s = cvw_set;
  o.put("G04 VUX CAM-View Output*\n");
  const CvwDecUnit &u = o.unit.dec;
  int ab = (u.metric ? 30 : 20) + u.decimals;
  o.put("%%FSLAX%dY%d*%%\n%s\n", ab, ab, u.metric ? "%MOMM*%" : "%MOIN*%");
  const double k = cvw_sizeunit(u.metric);  // file unit per internal unit
  for (int d = 10; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    if (used(d) && r.type == CMP_APT_THERMAL)
      o.put("%%AMT%d*7,0,0,%.5f,%.5f,%.5f,%d*%%\n", d, (r.xsize + s.thermiso) * k,
            (r.xsize - s.thermiso) * k, r.xsize * k / 3, s.thermangle == 1 ? 45 : 0);
  }
  int defs = 0;
  for (int d = 10; d < CVW_DCODES; d++)
    if (defined(d)) definition(o, d, k), defs++;
  // Readers take a file without any aperture for standard Gerber and warn: a file of areas alone
  // defines the lowest aperture of the data all the same (selected nowhere).
  for (int d = 10; d < CVW_DCODES && defs == 0; d++) {
    const int type = cvw_model.dcodes[d].type;
    if (type != CMP_APT_THERMAL && definable(type)) definition(o, d, k), defs++;
  }
}

void polyline(Out &o, const GeoPoint *p, int n, bool area) {
  const CvwSettings &s = cvw_set;
  if (area) o.put("G36*\n");
  long lx = o.len(p[0].x), ly = o.len(p[0].y);
  o.put("X%ldY%ldD02*\n", lx, ly);
  bool first = true;
  for (int i = 1; i < n; i++, first = false) {
    bool arc = p[i].type != GEO_PT_CORNER && i < n - 1;
    const GeoPoint &e = arc ? p[i + 1] : p[i];
    long x = o.len(e.x), y = o.len(e.y);
    if (arc) o.put("G0%d", p[i].type == GEO_PT_CCW ? 3 : 2);
    if (!(s.optimize == 1 && x == lx)) o.put("X%ld", x);
    if (!(s.optimize == 1 && y == ly)) o.put("Y%ld", y);
    if (arc) {
      long ii = o.len((double)p[i].x - p[i - 1].x);
      long jj = o.len((double)p[i].y - p[i - 1].y);
      if (s.arcmode == 1) ii = std::labs(ii), jj = std::labs(jj);
      o.put("I%ldJ%ld", ii, jj);
    }
    if (first || s.optimize == 0) o.put("D01");
    o.put(arc ? "*\nG01*\n" : "*\n");
    lx = x, ly = y;
    if (arc) i++;
  }
  if (area) o.put("G37*\n");
}

void body(Out &o, int d, int layer) {
  const CvwDcode &r = cvw_model.dcodes[d];
  if (d != CVW_AREADCODE) o.put("G54D%02d*\n", d);
  const CvwArray<CvwDataset *> &ds = cvw_model.datasets;
  int s, e;
  for (int k = 0; k < ds.count; k++) {
    if (ds[k]->kind != 0 || ds[k]->linelayer != layer) continue;
    range(r.linestart, r.lines.count, ds[k]->index, &s, &e);
    for (int l = s; l < e; l++)
      if (r.linepoints[l] >= 2) polyline(o, r.lines[l].pts, r.linepoints[l], d == CVW_AREADCODE);
  }
  bool first = true;
  long lx = 0, ly = 0;
  for (int k = 0; k < ds.count; k++) {
    if (ds[k]->kind != 0 || ds[k]->flashlayer != layer) continue;
    range(r.flashstart, r.flashes.count, ds[k]->index, &s, &e);
    for (int f = s; f < e; f++, first = false) {
      long x = o.len(r.flashes[f].x), y = o.len(r.flashes[f].y);
      if (first || !(cvw_set.optimize == 1 && x == lx)) o.put("X%ld", x);
      if (first || !(cvw_set.optimize == 1 && y == ly)) o.put("Y%ld", y);
      o.put("D03*\n");
      lx = x, ly = y;
    }
  }
}

}  // namespace

int cvw_gerberbody(std::FILE *f, int dcode, int layer) {
  Out o{f};
  o.unit = gerberunit();
  body(o, dcode, layer);
  return o.ok ? 0 : -1;
}

int cvw_gerberstream(std::FILE *f, int layer) {
  Out o{f};
  o.unit = gerberunit();
  if (cvw_set.extgerber == 1) header(o);
  // The move to the origin at the start and at the end selects D10 only when the file defines
  // it: a reader warns of a selected aperture the file does not define.
  const char *sel10 = defined(10) ? "G54D10*\n" : "";
  o.put("G01*\n%sX0Y0D02*\nG90*\n%s\n", sel10, cvw_set.arcmode == 1 ? "G74*" : "G75*");
  for (int d = 10; d < CVW_DCODES && o.ok; d++)
    if (used(d)) body(o, d, layer);
  if (cvw_model.dcodes[CVW_AREADCODE].lines.count) body(o, CVW_AREADCODE, layer);
  o.put("X0Y0D02*\n%sM02*\n", sel10);
  return o.ok && !std::ferror(f) ? 0 : -1;
}

int cvw_writegerber(const char *filename, int layer) {
  std::string name = utl_expandpath(filename);
  // The file takes its name only when it is whole: a failed write leaves the older file or none.
  std::FILE *f = utl_outopen(name.c_str());
  if (!f) return -1;
  int r = cvw_gerberstream(f, layer);
  if (utl_outclose(f, r == 0) != 0) r = -1;
  return r;
}
