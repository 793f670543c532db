// Drill data readers: Excellon (drill and rout data), Sieb & Meyer, tool tables; tool numbering.
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "cvw_drill.h"
#include "cvw_host.h"
#include "cvw_input.h"
#include "cvw_model.h"
#include "cvw_notes.h"
#include "cvw_settings.h"
#include "utl_path.h"

namespace {

// Repeats that would add more holes than this in one file are treated as a failed allocation.
constexpr long long kRepeatMax = 1000000;
constexpr double kSmUnit = 0.37795275590551186;  // internal units per 0.01 mm

// A tool defined before the file's first unit word: its file number and diameter as written.
struct EarlyTool {
  int number;
  double diameter;
};

// Reader state, set at the start of every load.
struct DrillReader {
  CvwInput in;
  double x = 0, y = 0;    // current position
  double dx = 0, dy = 0;  // repeat step
  double radius = 0;      // arc radius (A)
  long long repeat = 0;
  long long repeated = 0;      // holes added by the repeats of this file
  int pending = 0;             // a coordinate word was read and not yet stored
  int motion = 85;             // last G number
  int comp = 40;               // cutter compensation G40..G42
  int filetool = 0;            // current file tool number (complemented for router tools)
  int undefined = 1;           // the file tool number is not in the numbering
  int routfile = 0;            // a "CP" word was read
  int curtool = -1;            // index into the tools
  int btool = -1, bpath = -1;  // the path being built (-1: none started in this file)
  int dclass = 0;
  int statedint = -1, stateddec = -1;  // number format of ";FILE_FORMAT=i:d" (-1: none)
  int unitword = 0;                    // the last unit word of the file: 0 none, 1 inch, 2 metric
  int unitdigits = 0;                  // the digits of the last metric unit word (METRIC 5, M71 6)
  double unitstep = 0;                 // file units per internal unit of that word
  // Tools defined before the file's first unit word, in the unit of the settings: the file
  // number and the diameter as written. The first unit word defines them again in its unit
  // when nothing has been stored yet (the tools made for them are dropped first).
  CvwArray<EarlyTool> early;
  int toolsbefore = 0, toolmaxbefore = 0;  // the tools at the start of the file
  int stored = 0;                          // a hole or a path was stored from this file
  int zeroset = 0;                         // G93 on this line: its position is the zero
  int notes = 0;                           // CvwNote bits of the file (cvw_notes.h)
  double zx = 0, zy = 0;                   // the zero (file position, internal units)
  int smheader = 0;  // Sieb & Meyer: inside a drill data header ("M48" up to the "%" line)
  CvwTally tally;    // statements: lines holding a word of the format
};

DrillReader g_r;

int shown(int n) { return n < 0 ? ~n : n; }

int clampint(long long v) {
  return v > 2000000000LL ? 2000000000 : (v < -2000000000LL ? -2000000000 : (int)v);
}

int addhole() {
  if (g_r.curtool < 0) {
    cvw_error(CVW_MSG_NOTOOL, shown(g_r.filetool));
    return -1;
  }
  CvwTool &t = *cvw_model.tools[g_r.curtool];
  if (t.holes.push(CvwHole{(float)g_r.x, (float)g_r.y, g_r.dclass}, 2) < 0) return cvw_nomem();
  g_r.stored = 1;
  return 0;
}

int pathpoint(double x, double y, int type) {
  CvwTool &t = *cvw_model.tools[g_r.btool];
  if (cvw_addpoint(t.paths[g_r.bpath], t.pathpoints[g_r.bpath], x, y, type) != 0)
    return cvw_nomem();
  return 0;
}

int newpath(int comp) {
  if (g_r.curtool < 0) return addhole();  // reports the missing tool
  CvwTool &t = *cvw_model.tools[g_r.curtool];
  if (t.paths.count != t.pathpoints.count || t.paths.count != t.pathcomp.count) return -1;
  int i = t.paths.push(CvwLine{nullptr, 0}, 100);
  if (i < 0) return cvw_nomem();
  if (t.pathpoints.push(0, 100) < 0) {
    t.paths.count--;
    return cvw_nomem();
  }
  if (t.pathcomp.push(comp, 100) < 0) {
    t.paths.count--, t.pathpoints.count--;
    return cvw_nomem();
  }
  g_r.btool = g_r.curtool, g_r.bpath = i;
  g_r.stored = 1;
  return 0;
}

// G02/G03 from the path's last point to the position with the current radius.
int arcto(int g) {
  CvwTool &t = *cvw_model.tools[g_r.btool];
  int n = t.pathpoints[g_r.bpath];
  if (n < 1) return 0;
  const GeoPoint &p0 = t.paths[g_r.bpath].pts[n - 1];
  int type = g == 2 ? GEO_PT_CW : GEO_PT_CCW;
  if (cvw_set.mirror == 1 || cvw_set.mirror == 2) type = type == GEO_PT_CW ? GEO_PT_CCW : GEO_PT_CW;
  double dx = g_r.x - p0.x, dy = g_r.y - p0.y, d = geo_hypot(dx, dy);
  if (std::fabs(d) <= 0.01) return 0;
  double q = g_r.radius * g_r.radius - d * d / 4;
  double t2 = q < 0 ? 0 : std::sqrt(q) / d;
  double mx = p0.x + dx / 2, my = p0.y + dy / 2;
  double cx = type == GEO_PT_CCW ? mx - t2 * dy : mx + t2 * dy;
  double cy = type == GEO_PT_CCW ? my + t2 * dx : my - t2 * dx;
  if (pathpoint(cx, cy, type) != 0) return -1;
  return pathpoint(g_r.x, g_r.y, GEO_PT_CORNER);
}

// Stores the current position according to the motion mode.
int drillpos() {
  DrillReader &r = g_r;
  int res = 0;
  switch (r.motion) {
    case 0:
      res = newpath(40);
      if (res == 0 && r.btool >= 0) res = pathpoint(r.x, r.y, GEO_PT_CORNER);
      break;
    case 1:
      if (r.btool >= 0) res = pathpoint(r.x, r.y, GEO_PT_CORNER);
      break;
    case 2:
    case 3:
      if (r.btool >= 0) res = arcto(r.motion);
      break;
    case 32: {
      res = newpath(r.comp);
      const double a = r.radius;
      const double pts[5][3] = {
          {r.x - a, r.y, 0}, {r.x, r.y, 1}, {r.x + a, r.y, 0}, {r.x, r.y, 1}, {r.x - a, r.y, 0}};
      for (int i = 0; i < 5 && res == 0 && r.btool >= 0; i++)
        res = pathpoint(pts[i][0], pts[i][1], (int)pts[i][2]);
      break;
    }
    default: res = addhole();
  }
  return res;
}

// Stores a pending position: the tool check, then the repeat, else a hole (holeonly) or the
// position by the motion mode.
int storepending(bool holeonly) {
  DrillReader &r = g_r;
  if (r.zeroset) {  // no hole: later absolute positions are taken from this one
    r.zx = r.x - cvw_set.readoffx, r.zy = r.y - cvw_set.readoffy;
    r.zeroset = 0, r.pending = 0;
    return 0;
  }
  if (r.undefined) {
    cvw_error(CVW_MSG_NOTOOL, shown(r.filetool));
    return -1;
  }
  int res = 0;
  if (r.repeat != 0) {
    if (r.repeat < 0 || r.repeat > kRepeatMax - r.repeated) return cvw_nomem();
    r.repeated += r.repeat;
    // Room for all of them at once: growing two holes at a time would copy the array per hole.
    if (r.curtool >= 0 && cvw_model.tools[r.curtool]->holes.reserve((int)r.repeat) < 0)
      return cvw_nomem();
    for (long long k = 0; k < r.repeat && res == 0; k++) {
      r.x += r.dx, r.y += r.dy;
      res = addhole();
    }
    r.repeat = 0, r.dx = r.dy = 0;
  } else {
    res = holeonly ? addhole() : drillpos();
  }
  r.pending = 0;
  return res;
}

int lineends(bool excellon) {
  DrillReader &r = g_r;
  while (r.in.cur == '\n') {
    r.tally.end();
    if (++r.in.line % 100 == 0) cvw_linecount(r.in.line);
    r.in.next();
  }
  if (!r.pending) return 0;
  if (excellon) return storepending(false);
  r.pending = 0;
  return addhole();
}

void skipline() {
  while (g_r.in.cur != '\n' && g_r.in.cur != CVW_EOF) g_r.in.next();
}

// X (axis 0) or Y (axis 1) of Excellon data.
int excoord(int axis) {
  DrillReader &r = g_r;
  if (axis == 0 && r.pending && storepending(true) != 0) return -1;
  long long n;
  if (cvw_scanint(r.in, cvw_set.drldigits, &n) != 0) return -1;
  if (cvw_set.mirror & (axis == 0 ? 2 : 1)) n = -n;
  double v = cvw_drlfromfile((double)n);
  double &pos = axis == 0 ? r.x : r.y;
  if (r.repeat != 0) {
    double far = pos + (double)r.repeat * v;
    if (!cvw_inrange(v) || !cvw_inrange(far)) return r.tally.damage();
    (axis == 0 ? r.dx : r.dy) = v;
    axis == 0 ? cvw_boundsaddx(far) : cvw_boundsaddy(far);
  } else {
    bool incr = cvw_set.coordmode != 0 || cvw_model.drlincr;
    const double zero = r.zeroset ? 0 : (axis == 0 ? r.zx : r.zy);
    double p = v + (incr ? pos : (axis == 0 ? cvw_set.readoffx : cvw_set.readoffy) - zero);
    if (!cvw_inrange(p)) return r.tally.damage();
    pos = p;
    axis == 0 ? cvw_boundsaddx(pos) : cvw_boundsaddy(pos);
  }
  r.pending = 1;
  return 0;
}

void selecttool(int n) {
  DrillReader &r = g_r;
  r.filetool = n;
  r.undefined = 1;
  for (int i = 0; i < cvw_model.toolmap.count; i++)
    if (cvw_model.toolmap[i].number == n) {
      r.curtool = cvw_model.toolmap[i].tool;
      r.undefined = 0;
      return;
    }
}

int tword() {
  DrillReader &r = g_r;
  long long n;
  if (cvw_scanint(r.in, 0, &n) != 0) return -1;
  if (!r.in.filled) {
    if (r.in.cur == 'Z') {
      cvw_set.drlzeromode = 0, cvw_set.drldigits = 0;
      r.in.next();
    }
    return 0;
  }
  selecttool(r.routfile ? ~clampint(n) : clampint(n));
  for (int word : {'F', 'S'})
    if (r.in.cur == word && cvw_scanint(r.in, 0, &n) != 0) return -1;
  return 0;
}

int define(double d) {
  double unit = cvw_set.drlinch ? CVW_INCH : CVW_MM;
  if (!cvw_sizeok(d * unit)) return g_r.tally.damage();
  if (cvw_toolcheck(g_r.filetool, d * unit) != 0) return -1;
  g_r.undefined = 0;
  if (g_r.unitword == 0 && g_r.early.push(EarlyTool{g_r.filetool, d}, 8) < 0) return cvw_nomem();
  return 0;
}

// The file's first unit word: the tools defined before it, in the unit of the settings, are
// defined again in the word's unit (the unit in force for the file), as long as no hole or path
// used them. 0 or -1.
int redefine() {
  DrillReader &r = g_r;
  if (r.stored || r.early.count == 0) {
    r.early.release();
    return 0;
  }
  CvwModel &m = cvw_model;
  while (m.tools.count > r.toolsbefore) {
    CvwTool *made = m.tools[m.tools.count - 1];
    m.tools.count--;
    delete made;
  }
  m.toolmax = r.toolmaxbefore;
  cvw_toolmapclear();
  const int current = r.filetool;
  int res = 0;
  for (int i = 0; i < r.early.count && res == 0; i++) {
    r.filetool = r.early[i].number;
    res = define(r.early[i].diameter);
  }
  r.early.release();
  if (res != 0) return -1;
  r.curtool = -1;
  selecttool(current);
  return 0;
}

int cword() {
  DrillReader &r = g_r;
  double d;
  long long n;
  if (cvw_scanreal(r.in, &d) != 0) return -1;
  if (r.in.filled) return define(d);
  if (r.in.cur != 'P') return 0;
  r.in.next();
  if (r.in.cur != ',') return 0;
  if (cvw_scanint(r.in, 0, &n) != 0) return -1;
  if (r.in.cur != ',') return 0;
  if (cvw_scanreal(r.in, &d) != 0) return -1;
  r.routfile = 1;
  r.filetool = ~clampint(n);
  return define(d);
}

// The unit words: METRIC (0.01 mm, 5 digits filled), M71 (0.001 mm, 6 digits: the 3.3 format),
// INCH and M72 (the Gerber format's inch). A number format the file stated (before or after the
// word) gives the unit's step and digits. 0, or -1 when the tools defined before the file's
// first unit word fail to be defined again in it.
int metric(int digits, double step) {
  const bool first = g_r.unitword == 0;
  g_r.unitword = 2, g_r.unitdigits = digits, g_r.unitstep = step;
  cvw_set.drlplotunit = step;
  cvw_set.drlinch = 0;
  cvw_set.drldigits = cvw_set.drlzeromode == 1 ? digits : 0;
  if (g_r.stateddec >= 0) {
    cvw_set.drlplotunit = cvw_decplotunit(1, g_r.stateddec);
    if (cvw_set.drlzeromode == 1) cvw_set.drldigits = g_r.statedint + g_r.stateddec;
  }
  return first ? redefine() : 0;
}

int inch() {
  const bool first = g_r.unitword == 0;
  g_r.unitword = 1;
  cvw_set.drlplotunit = cvw_set.plotunit;
  cvw_set.drlinch = 1;
  int f = cvw_set.fmtindex;
  cvw_set.drldigits = cvw_set.drlzeromode == 1 && f >= 0 && f <= 3 ? 5 + f : 0;
  if (g_r.stateddec >= 0) {
    cvw_set.drlplotunit = cvw_decplotunit(0, g_r.stateddec);
    if (cvw_set.drlzeromode == 1) cvw_set.drldigits = g_r.statedint + g_r.stateddec;
  }
  return first ? redefine() : 0;
}

constexpr double kMetricStep = 2.645833333333333;  // METRIC: 0.01 mm
constexpr double kM71Step = 26.458333333333332;    // M71: 0.001 mm

// A comment line (";" read): ";FILE_FORMAT=i:d" states the number format (i integer and d
// decimal digits, each 1..8) of the unit word read last and of those that follow; any other
// comment is skipped.
void comment() {
  DrillReader &r = g_r;
  std::string text;
  for (r.in.next(); r.in.cur != '\n' && r.in.cur != CVW_EOF; r.in.next())
    if (text.size() < 40) text += (char)r.in.cur;
  const std::string key = "FILE_FORMAT=";
  auto digit = [&](size_t at) { return at < text.size() ? text[at] - '0' : -1; };
  int i = digit(key.size()), d = digit(key.size() + 2);
  if (text.compare(0, key.size(), key) == 0 && i >= 1 && i <= 8 && d >= 1 && d <= 8 &&
      text[key.size() + 1] == ':' && (digit(key.size() + 3) < 0 || digit(key.size() + 3) > 9)) {
    r.statedint = i, r.stateddec = d;
    if (r.unitword == 1) inch();
    if (r.unitword == 2) metric(r.unitdigits, r.unitstep);
  }
}

// The letters of a word after its first one, read from the current character.
std::string letters() {
  std::string w;
  while (g_r.in.cur >= 'A' && g_r.in.cur <= 'Z' && w.size() < 8) {
    w += (char)g_r.in.cur;
    g_r.in.next();
  }
  return w;
}

int mword() {
  DrillReader &r = g_r;
  r.in.next();
  if (r.in.cur == 'E') {
    return letters() == "ETRIC" ? metric(5, kMetricStep) : 0;
  }
  long long n;
  if (cvw_scanintat(r.in, 0, &n) != 0) return -1;
  if (!r.in.filled) return 0;
  if (n == 15 && r.btool >= 0) {
    int &c = cvw_model.tools[r.btool]->pathcomp[r.bpath];
    if (c == 40) c = r.comp;
  } else if (n == 47) {
    skipline();
  } else if (n == 71) {
    return metric(6, kM71Step);
  } else if (n == 72) {
    return inch();
  }
  return 0;
}

int gword() {
  DrillReader &r = g_r;
  long long n;
  if (cvw_scanint(r.in, 0, &n) != 0) return -1;
  if (n == 93) {  // zero set: the line's position becomes the zero, the motion mode stays
    r.zeroset = 1;
    return 0;
  }
  r.motion = clampint(n);
  if (n >= 40 && n <= 42) r.comp = (int)n;
  if (n == 90) cvw_model.drlincr = 0;
  if (n == 91) cvw_model.drlincr = 1;
  return 0;
}

// One item of Excellon data: 0 go on, 1 end of the file, -1 after a reported error. A dispatch
// over the first character of a word.
int excellon() {
  DrillReader &r = g_r;
  long long n;
  const int c = r.in.cur;
  if (c > 0 && c < 128 && std::strchr(";%/FVXYTCGMILAR", c)) r.tally.word = 1;
  r.tally.see(c);
  switch (c) {
    case '\n': return lineends(true);
    case ';': comment(); return 0;
    case '%':
    case '/':
    case 'F':
    case 'V': skipline(); return 0;
    case 'X': return excoord(0);
    case 'Y': return excoord(1);
    case 'T': return tword();
    case 'C': return cword();
    case 'G': return gword();
    case 'M': return mword();
    case 'I': r.in.next(); return letters() == "NCH" ? inch() : 0;
    case 'L':
      r.in.next();
      if (r.in.cur == 'Z') {
        cvw_set.drlzeromode = 1;
        cvw_set.drldigits = cvw_set.drlinch ? 6 : 5;
        r.in.next();
      }
      return 0;
    case 'A':
      if (cvw_scanint(r.in, cvw_set.drldigits, &n) != 0) return -1;
      r.radius = cvw_drlfromfile((double)n);
      if (!cvw_sizeok(std::fabs(r.radius))) return r.tally.damage();
      return 0;
    case 'R':
      if (cvw_scanint(r.in, 0, &n) != 0) return -1;
      if (r.in.filled) r.repeat = n;
      return 0;
    case CVW_EOF: r.tally.end(); return 1;
    default: r.in.next(); return 0;
  }
}

// One item of Sieb & Meyer data. A drill data header ("M48" up to a line "%", as the writer
// puts before the data: unit, format and tool diameters for other readers) is skipped; the
// tools are the tool table's.
int siebmeyer() {
  DrillReader &r = g_r;
  long long n;
  const int c = r.in.cur;
  if (c == 'M' || c == 'T' || c == 'X' || c == 'Y') r.tally.word = 1;
  r.tally.see(c);
  if (r.smheader && c != '\n' && c != CVW_EOF) {
    if (c == '%') r.smheader = 0;
    skipline();
    return 0;
  }
  switch (c) {
    case '\n': return lineends(false);
    case 'M':
      if (cvw_scanint(r.in, 0, &n) != 0) return -1;
      if (r.in.filled && n == 48) r.smheader = 1;
      return 0;
    case 'T':
      if (cvw_scanint(r.in, 0, &n) != 0) return -1;
      selecttool(clampint(n));
      if (r.undefined) {
        cvw_error(CVW_MSG_NOTOOL, clampint(n));
        return -1;
      }
      return 0;
    case 'X':
    case 'Y': {
      int axis = r.in.cur == 'X' ? 0 : 1;
      if (cvw_scanint(r.in, 0, &n) != 0) return -1;
      if (cvw_set.mirror & (axis == 0 ? 2 : 1)) n = -n;
      const double v = (double)n * kSmUnit + (axis == 0 ? cvw_set.readoffx : cvw_set.readoffy);
      if (!cvw_inrange(v)) return r.tally.damage();
      if (axis == 0) {
        r.x = v;
        cvw_boundsaddx(r.x);
      } else {
        r.y = v;
        cvw_boundsaddy(r.y);
      }
      r.pending = 1;
      return 0;
    }
    case CVW_EOF: r.tally.end(); return 1;
    default: r.in.next(); return 0;
  }
}

// Appends the start entries of a new drill dataset to every tool and registers it.
int registerdrill(const char *filename, int dclass) {
  CvwArray<CvwTool *> &tools = cvw_model.tools;
  int done = 0;
  for (; done < tools.count; done++) {
    CvwTool &t = *tools[done];
    if (t.holestart.push(t.holes.count, 2) < 0) break;
    if (t.pathstart.push(t.paths.count, 2) < 0) {
      t.holestart.count--;
      break;
    }
  }
  bool ok = done == tools.count;
  if (!ok) cvw_nomem();
  if (ok && cvw_datasetnew(dclass, 0, cvw_model.drillcount, 1, cvw_set.readoffx, cvw_set.readoffy,
                           cvw_set.mirror, filename) == 0) {
    cvw_model.drillcount++;
    return 0;
  }
  for (int i = 0; i < done; i++) {
    CvwTool &t = *tools[i];
    t.holestart.erase(t.holestart.count - 1, 1);
    t.pathstart.erase(t.pathstart.count - 1, 1);
  }
  return -1;
}

// Steps 2 to 8 of a drill load on the opened input; the reader's result.
int drillread(const char *filename, int dclass, int excellon) {
  if (cvw_host().showlayer) cvw_host().showlayer(-7, 15);
  cvw_boundsstart();
  if (registerdrill(filename, dclass) != 0) return -2;
  DrillReader &r = g_r;
  r.x = cvw_set.readoffx, r.y = cvw_set.readoffy;
  r.pending = 0, r.undefined = 1, r.dx = r.dy = 0, r.routfile = 0, r.dclass = dclass;
  r.motion = 85, r.repeat = r.repeated = 0, r.comp = 40, r.filetool = 0, r.curtool = -1;
  r.btool = r.bpath = -1, r.radius = 0, r.statedint = r.stateddec = -1;
  r.unitword = r.unitdigits = r.smheader = 0;
  r.unitstep = 0;
  r.early.release();
  r.toolsbefore = cvw_model.tools.count, r.toolmaxbefore = cvw_model.toolmax;
  r.stored = r.zeroset = r.notes = 0, r.zx = r.zy = 0;
  r.tally = {};
  cvw_linecountstart();
  r.in.next();
  if (excellon) {
    const double u = cvw_set.drlplotunit;
    bool metricunit = false;
    for (int f = 4; f < 8; f++)
      metricunit = metricunit || std::fabs(u - cvw_formats[f].plotunit) <= 0.01;
    cvw_set.drlinch = metricunit ? 0 : 1;
    cvw_toolmapclear();
  }
  int res;
  while ((res = excellon ? ::excellon() : siebmeyer()) == 0) {
  }
  if (res == -1) r.tally.end();  // the line an error ended counts as read
  // Damaged, or ended (at the end or at an error) without a statement: not drill data.
  if (r.tally.damaged || (res != -2 && r.tally.statements == 0)) return -3;
  r.notes = excellon && r.unitword == 0 ? CVW_NOTE_DRLUNIT : 0;
  return res;
}

void finish(int res, const char *name) {
  if (res == 1) cvw_status(g_r.routfile ? CVW_MSG_ROUTREAD : CVW_MSG_DRILLREAD, name);
  cvw_notesend(1, g_r.notes, name);
  cvw_afterload();
  if (cvw_model.tools.count) cvw_model.loadedclass = CMP_APTCLASS;
}

bool nonumbering(int excellon) {
  if (excellon || cvw_model.toolmap.count) return false;
  cvw_error(CVW_MSG_NOTOOLTAB);
  return true;
}

int readtoolstream() {
  DrillReader &r = g_r;
  int lines = 0;
  while (lines < 2 && r.in.next() != CVW_EOF)
    if (r.in.cur == '\n') lines++;
  if (lines < 2) return 0;
  for (;;) {
    long long n;
    double d;
    if (cvw_scanint(r.in, 0, &n) != 0) return -1;
    if (n < 1) return 1;
    if (cvw_scanreal(r.in, &d) != 0) return -1;
    if (cvw_toolcheck(clampint(n), d * CVW_MM) != 0) return -1;
  }
}

}  // namespace

double cvw_drlfromfile(double n) { return n / cvw_set.drlplotunit; }

int cvw_toolcheck(int n, double d) {
  CvwModel &m = cvw_model;
  for (int i = 0; i < m.toolmap.count; i++) {
    if (m.toolmap[i].number != n) continue;
    g_r.curtool = m.toolmap[i].tool;
    if (std::fabs(m.tools[g_r.curtool]->diameter - d) > 0.01) {
      cvw_error(CVW_MSG_TOOLCONF, shown(n));
      return -1;
    }
    return 0;
  }
  int found = -1;
  for (int t = 0; t < m.tools.count && found < 0; t++)
    if (m.tools[t]->number == n && std::fabs(m.tools[t]->diameter - d) <= 0.01) found = t;
  for (int t = 0; t < m.tools.count && found < 0; t++)
    if (std::fabs(m.tools[t]->diameter - d) <= 0.01) found = t;
  if (found < 0) {
    bool taken = false;
    for (int t = 0; t < m.tools.count; t++) taken = taken || m.tools[t]->number == n;
    CvwTool *tool = new (std::nothrow) CvwTool;
    if (!tool) return cvw_nomem();
    tool->number = taken ? m.toolmax + 1 : n;
    tool->diameter = d;
    bool ok = true;
    for (int j = 0; j < m.drillcount && ok; j++)
      ok = tool->holestart.push(0, 2) >= 0 && tool->pathstart.push(0, 2) >= 0;
    if (!ok || m.tools.push(tool, 2) < 0) {
      delete tool;
      return cvw_nomem();
    }
    if (tool->number > m.toolmax) m.toolmax = tool->number;
    found = m.tools.count - 1;
  }
  if (m.toolmap.push(CvwToolRef{n, found}, 2) < 0) return cvw_nomem();
  g_r.curtool = found;
  return 0;
}

int cvw_drillload(const char *filename, int dclass, int excellon) {
  if (nonumbering(excellon)) return -1;
  std::string name = utl_expandpath(filename);
  if (cvw_inopen(g_r.in, name.c_str()) != 0) {
    cvw_error(CVW_MSG_NOFILE, name.c_str());
    return -1;
  }
  int res = drillread(filename, dclass, excellon);
  if (cvw_inclose(g_r.in) != 0 || res == -3) {
    if (res != -2) cvw_error(CVW_MSG_READERR, name.c_str());
    res = res == -2 ? -2 : -1;
  }
  if (res == -2) return -1;
  finish(res, name.c_str());
  return res;
}

int cvw_drillloadmem(const void *data, size_t size, int dclass, int excellon) {
  if (nonumbering(excellon)) return -1;
  cvw_inmem(g_r.in, data, size);
  int res = drillread("<mem>", dclass, excellon);
  if (res == -2) return -1;
  if (res == -3) {
    cvw_error(CVW_MSG_READERR, "<mem>");
    res = -1;
  }
  finish(res, "<mem>");
  return res;
}

int cvw_readtools(const char *filename) {
  cvw_toolmapclear();
  std::string name = utl_expandpath(filename);
  if (cvw_inopen(g_r.in, name.c_str()) != 0) {
    cvw_error(CVW_MSG_NOFILE, name.c_str());
    return -1;
  }
  int res = readtoolstream();
  if (cvw_inclose(g_r.in) != 0 && res == 1) {
    cvw_error(CVW_MSG_READERR, name.c_str());
    return -1;
  }
  if (res == 1) cvw_status(CVW_MSG_TOOLSREAD, name.c_str());
  return res < 0 ? -1 : 0;
}

int cvw_readtoolsmem(const void *data, size_t size) {
  cvw_toolmapclear();
  cvw_inmem(g_r.in, data, size);
  return readtoolstream() < 0 ? -1 : 0;
}
