// Gerber reader: block interpreter and operations. Parameters and macros: cvw_gerberparam.cpp.
#include <cmath>
#include <cstring>
#include <string>

#include "cvw_gerber.h"
#include "cvw_gerberint.h"
#include "cvw_host.h"
#include "cvw_model.h"
#include "cvw_notes.h"
#include "cvw_settings.h"
#include "utl_path.h"

CvwGerberReader cvw_gb;

namespace {

// Modal values carried from one file to the next.
struct Carried {
  int gnum = 0;      // last G word (G04 excepted)
  int savedap = 10;  // aperture saved by G36
  int lastop = 0;    // 2 after D02, 3 after D03, 0 after an aperture selection
} g_carried;

int clampint(long long v) {
  return v > 2000000000LL ? 2000000000 : (v < -2000000000LL ? -2000000000 : (int)v);
}

// Appends a point to the polyline being built (none: nothing).
int buildpoint(double x, double y, int type) {
  CvwGerberReader &r = cvw_gb;
  if (r.bline < 0) return 0;
  CvwDcode &rec = cvw_model.dcodes[r.bdc];
  if (cvw_addpoint(rec.lines[r.bline], rec.linepoints[r.bline], x, y, type) != 0)
    return cvw_nomem();
  return 0;
}

// The centre of a single-quadrant arc: the first sign pair of I and J for which the arc from
// the previous to the current point spans at most a quarter circle with equal radii.
void quadrantcentre(double *cx, double *cy) {
  CvwGerberReader &r = cvw_gb;
  const double i = r.ii, j = r.jj;
  const double pairs[4][2] = {{-i, j}, {i, j}, {-i, -j}, {i, -j}};
  for (const auto &pr : pairs) {
    *cx = r.px + pr[0], *cy = r.py + pr[1];
    double ex = *cx - r.cx, ey = *cy - r.cy;
    double dot = pr[0] * ex + pr[1] * ey;
    double dl = std::fabs(geo_hypot(pr[0], pr[1]) - geo_hypot(ex, ey));
    if (dot > -0.01 && dl <= 2 / cvw_set.plotunit) return;
  }
}

int arc() {
  CvwGerberReader &r = cvw_gb;
  int sense = g_carried.gnum == 3 ? GEO_PT_CCW : GEO_PT_CW;
  if (cvw_set.mirror == 1 || cvw_set.mirror == 2)
    sense = sense == GEO_PT_CCW ? GEO_PT_CW : GEO_PT_CCW;
  double cx = r.px + r.ii, cy = r.py + r.jj;
  if (r.arcmode == 1) {
    quadrantcentre(&cx, &cy);
  } else if (std::fabs(r.px - r.cx) <= 0.01 && std::fabs(r.py - r.cy) <= 0.01) {
    if (buildpoint(cx, cy, sense) != 0) return -1;
    if (buildpoint(r.px + 2 * r.ii, r.py + 2 * r.jj, GEO_PT_CORNER) != 0) return -1;
  }
  return buildpoint(cx, cy, sense);
}

// Executes operation d with the current aperture.
int exec(int d) {
  CvwGerberReader &r = cvw_gb;
  if (r.curap < 0 || r.curap >= CVW_DCODES) return 0;
  CvwDcode &rec = cvw_model.dcodes[r.curap];
  if (d == 1 && r.newpoly && g_carried.lastop != 3) {
    int li = cvw_newline(rec);
    if (li < 0) return cvw_nomem();
    r.bdc = r.curap, r.bline = li, r.newpoly = 0;
    if (buildpoint(r.px, r.py, GEO_PT_CORNER) != 0) return -1;
  }
  if (d == 1 && r.ijflag && arc() != 0) return -1;
  if (d == 1 && g_carried.lastop != 3 && buildpoint(r.cx, r.cy, GEO_PT_CORNER) != 0) return -1;
  if (d == 2) r.newpoly = 1, g_carried.lastop = 2;
  if (d == 3) {
    if (rec.flashes.push(CvwFlash{(float)r.cx, (float)r.cy}, 100) < 0) return cvw_nomem();
    g_carried.lastop = 3;
  }
  r.px = r.cx, r.py = r.cy;
  return 0;
}

void select(int d) {
  cvw_gb.curap = d;
  g_carried.lastop = 0;
  cvw_gb.newpoly = 1;
}

// A D01 with arc offsets and no coordinate in multi-quadrant mode: a full circle from the
// current point, which it leaves out as its end point.
bool fullcircle() {
  const CvwGerberReader &r = cvw_gb;
  return r.dnum == 1 && r.ijflag && r.arcmode == 0 && (r.ii != 0 || r.jj != 0);
}

int endblock() {
  CvwGerberReader &r = cvw_gb;
  if (r.dflag) {
    if (r.dnum >= 10) {
      select(r.dnum);
    } else if (r.cflag || r.dnum == 3 || fullcircle()) {
      return exec(r.dnum);
    } else if (r.gflag && g_carried.gnum == 54) {
      select(r.dnum);
    }
    return 0;
  }
  if (r.cflag) {
    if (r.dnum == 3) return 0;
    int res = exec(r.dnum);
    r.dnum = 1;
    return res;
  }
  if (r.gflag) {
    switch (g_carried.gnum) {
      case 36: g_carried.savedap = r.curap, r.curap = CVW_AREADCODE; break;
      case 37: r.curap = g_carried.savedap; break;
      default: break;
    }
  }
  return 0;
}

// A coordinate word (X axis 0, Y axis 1) or, with arc set, an arc offset (I, J): the number in
// internal units, negated under the mirror of its axis.
int word(int axis, bool arc) {
  CvwGerberReader &r = cvw_gb;
  long long n;
  r.tally.word = 1;
  if (cvw_scanint(r.in, cvw_set.gbdigits, &n) != 0) return -1;
  if (cvw_set.mirror & (axis == 0 ? 2 : 1)) n = -n;
  double v = cvw_fromgerber((double)n);
  if (arc) {
    if (!cvw_inrange(v)) return cvw_gb.tally.damage();
    (axis == 0 ? r.ii : r.jj) = v;
    r.ijflag = 1;
  } else if (axis == 0) {
    const double x = v + (cvw_set.coordmode ? r.cx : cvw_set.readoffx);
    if (!cvw_inrange(x)) return cvw_gb.tally.damage();
    r.cx = x;
    cvw_boundsaddx(r.cx);
    r.cflag = 1;
  } else {
    const double y = v + (cvw_set.coordmode ? r.cy : cvw_set.readoffy);
    if (!cvw_inrange(y)) return cvw_gb.tally.damage();
    r.cy = y;
    cvw_boundsaddy(r.cy);
    r.cflag = 1;
  }
  return 0;
}

int gword() {
  CvwGerberReader &r = cvw_gb;
  long long n;
  if (cvw_scanint(r.in, 0, &n) != 0) return -1;
  r.tally.word = 1;
  if (n == 4) {
    while (r.in.cur != '*' && r.in.cur != CVW_EOF) r.in.next();
    return r.in.cur == CVW_EOF ? 1 : 0;
  }
  g_carried.gnum = clampint(n);
  // The arc mode holds from its word on, also for the arc of its own block ("G75G03...D01*").
  if (n == 74 || n == 75) r.arcmode = cvw_set.arcmode = n == 74 ? 1 : 0, r.arcstated = 1;
  if (cvw_set.coordmode == 1) r.cx = cvw_set.readoffx, r.cy = cvw_set.readoffy;
  r.gflag = 1;
  return 0;
}

// Reads one block or parameter block and executes it: 0 go on, 1 end of file, -1 failure.
int block() {
  CvwGerberReader &r = cvw_gb;
  long long n;
  switch (r.in.cur) {
    case '\n':
      if (++r.in.line % 100 == 0) cvw_linecount(r.in.line);
      r.in.next();
      return 0;
    case '%': return cvw_gerberparam();
    case 'D':
      r.tally.word = 1;
      if (cvw_scanint(r.in, 0, &n) != 0) return -1;
      r.dflag = 1, r.dnum = clampint(n);
      return 0;
    case 'G': return gword();
    case 'X': return word(0, false);
    case 'Y': return word(1, false);
    case 'I': return word(0, true);
    case 'J': return word(1, true);
    case CVW_EOF: return 1;
    case '*': {
      r.tally.end();
      int res = endblock();
      r.dflag = r.gflag = r.cflag = r.ijflag = 0;
      r.ii = r.jj = 0;
      if (res != 0) return -1;
      r.in.next();
      return 0;
    }
    case 'M':
    case 'N': r.tally.word = 1, r.in.next(); return 0;
    default:
      r.tally.see(r.in.cur);
      r.in.next();
      return 0;
  }
}

int readopen() {
  CvwGerberReader &r = cvw_gb;
  cvw_boundsstart();
  r.cx = r.px = cvw_set.readoffx;
  r.cy = r.py = cvw_set.readoffy;
  r.dflag = r.gflag = r.cflag = r.ijflag = 0;
  r.ii = r.jj = 0;
  r.dnum = 0;
  cvw_set.gbmetric = 0;
  r.curap = 10;
  r.newpoly = 1;
  r.bdc = r.bline = -1;
  r.arcmode = cvw_set.arcmode, r.arcstated = 0;
  r.macrorest = r.notes = 0;
  r.tally = {};
  cvw_linecountstart();
  r.in.next();
  int res;
  while ((res = block()) == 0) {
  }
  if (res == -1) r.tally.end();  // the block an error ended counts as read
  // Damaged, or ended (at the end or at an error) without a statement: not Gerber data.
  if (r.tally.refused()) return -3;
  return res;
}

}  // namespace

double cvw_fromgerber(double n) { return n / cvw_set.plotunit; }

void cvw_gerberreset() { g_carried = Carried{}; }

int cvw_gerberread(const char *filename) {
  std::string name = utl_expandpath(filename);
  if (cvw_inopen(cvw_gb.in, name.c_str()) != 0) {
    cvw_error(CVW_MSG_NOFILE, name.c_str());
    return -1;
  }
  int res = readopen();
  const bool refused = res == -3;
  if (cvw_inclose(cvw_gb.in) != 0 || res == -3) {
    cvw_error(CVW_MSG_READERR, name.c_str());
    res = -1;
  } else if (res == 1) {
    cvw_status(CVW_MSG_GBREAD, name.c_str());
  }
  if (!refused) cvw_notesend(0, cvw_gb.notes, name.c_str());
  cvw_afterload();
  return res;
}

int cvw_gerberreadmem(const void *data, size_t size, const char *name) {
  cvw_inmem(cvw_gb.in, data, size);
  int res = readopen();
  if (res == -3) {
    cvw_error(CVW_MSG_READERR, name);
    res = -1;
  } else {
    if (res == 1) cvw_status(CVW_MSG_GBREAD, name);
    cvw_notesend(0, cvw_gb.notes, name);
  }
  cvw_afterload();
  return res;
}

int cvw_gerberopen(int flashlayer, const char *filename, int linelayer) {
  std::string name = utl_expandpath(filename);
  std::FILE *f = std::fopen(name.c_str(), "rb");
  if (!f) {
    cvw_error(CVW_MSG_NOFILE, name.c_str());
    return -1;
  }
  std::fclose(f);
  const CvwHost &h = cvw_host();
  if (h.showlayer) h.showlayer(linelayer, 0), h.showlayer(flashlayer, 0);
  if (cvw_gerberregister(linelayer, flashlayer, filename) != 0) return -1;
  cvw_model.loadedclass = CMP_APTCLASS;
  // A file without Gerber data or with a damaged item is reported as not readable.
  return cvw_gerberread(filename) == -1 && cvw_gb.tally.refused() ? -1 : 0;
}
