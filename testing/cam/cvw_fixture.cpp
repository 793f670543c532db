// Test fixture of the CAM view data library.
#include "cvw_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cvw_apt.h"
#include "cvw_drill.h"
#include "cvw_gerber.h"
#include "cvw_host.h"
#include "cvw_settings.h"
#include "ddb.h"

namespace cvwfx {

namespace {

// Read by the ulint22 callback at each call, so the value given to the last reset() applies until
// the next one.
int g_quiet = 0;

// Each entry starts with a two-character tag, such as "E:" for an error, which lasterror() matches
// and strips.
void rec(const char *kind, const char *text) { log().push_back(std::string(kind) + text); }

std::string fmt(const char *f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// The type is added only when nonzero, so a plain vertex prints "1.000,2.000" and a
// counter-clockwise arc centre "1.000,2.000,1".
std::string pt(const GeoPoint &p) {
  std::string s = fmt("%.3f", p.x) + "," + fmt("%.3f", p.y);
  if (p.type) s += "," + std::to_string((int)p.type);
  return s;
}

}  // namespace

// One list for the whole process: entries survive from test to test until reset() clears them.
std::vector<std::string> &log() {
  static std::vector<std::string> l;
  return l;
}

// Searches backwards, so the newest error wins. An empty result means no error was logged, or one
// with empty text.
std::string lasterror() {
  for (auto it = log().rbegin(); it != log().rend(); ++it)
    if (it->rfind("E:", 0) == 0) return it->substr(2);
  return "";
}

// Installs callbacks that log instead of showing anything, then puts the library state back to its
// defaults. Call it before loading data.
void reset(int quiet) {
  g_quiet = quiet;
  CvwHost h{};
  h.error = [](const char *t) { rec("E:", t); };
  h.status = [](const char *t) { rec("S:", t); };
  h.nomem = [] { rec("N:", cvw_msg(CVW_MSG_NOMEM)); };
  h.oomstate = [] { return 0; };
  h.ulint22 = [] { return g_quiet; };
  h.dberror = [] { rec("D:", std::to_string(ddb_error.code).c_str()); };
  h.fitview = [] { rec("F:", ""); };
  h.redraw = [] { rec("R:", ""); };
  h.note = [](const char *t) { rec("W:", t); };
  cvw_sethost(h);
  cvw_msgreset();
  cvw_camdefaults(0);
  cvw_gerberreset();
  // Cleared last, so that nothing the calls above report through the new host stays in the log.
  log().clear();
}

// Registers the layers under the same name the read then uses; a failed registration returns -1
// before any text is parsed. A negative flashlayer puts the flashes on linelayer.
int gerber(const std::string &text, int linelayer, int flashlayer) {
  if (cvw_gerberregister(linelayer, flashlayer < 0 ? linelayer : flashlayer, "mem.gbr") != 0)
    return -1;
  cvw_model.loadedclass = CMP_APTCLASS;
  return cvw_gerberreadmem(text.data(), text.size(), "mem.gbr");
}

int drill(const std::string &text, int excellon, int dclass) {
  // The loader takes dclass before excellon, the reverse of this function's parameters. Both are
  // ints, so a swap would compile unnoticed.
  return cvw_drillloadmem(text.data(), text.size(), dclass, excellon);
}

std::string dumpgerber() {
  std::string out;
  for (int d = 0; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    std::string n = "D" + std::to_string(d);
    if (r.type != CVW_APT_UNDEF)
      out += n + " def " + std::to_string(r.type) + " " + fmt("%.3f", r.xsize) + " " +
             fmt("%.3f", r.ysize) + " shape " + std::to_string(r.shapecount) + "\n";
    // Lines and flashes are listed even for a D-code whose aperture is undefined.
    for (int l = 0; l < r.lines.count; l++) {
      out += n + " L " + std::to_string(r.linepoints[l]) + ":";
      // The stored count can be negative: its sign is printed, but its absolute value is the
      // number of points. A count of -3 gives "L -3:" and three points.
      for (int p = 0; p < std::abs(r.linepoints[l]); p++) out += " " + pt(r.lines[l].pts[p]);
      out += "\n";
    }
    for (int f = 0; f < r.flashes.count; f++)
      out += n + " F " + fmt("%.3f", r.flashes[f].x) + "," + fmt("%.3f", r.flashes[f].y) + "\n";
  }
  return out;
}

std::string dumpdrill() {
  std::string out;
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tl = *cvw_model.tools[t];
    // Only the diameter is converted to millimetres; hole and path coordinates are printed in the
    // model's own units.
    out +=
        "T" + std::to_string(tl.number) + " d=" + fmt("%.3f", tl.diameter * CVW_TOMM) + " holes:";
    for (int h = 0; h < tl.holes.count; h++)
      out += " " + fmt("%.3f", tl.holes[h].x) + "," + fmt("%.3f", tl.holes[h].y) + "/" +
             std::to_string(tl.holes[h].dclass);
    out += "\n";
    for (int p = 0; p < tl.paths.count; p++) {
      out += "  path G" + std::to_string(tl.pathcomp[p]) + ":";
      for (int i = 0; i < tl.pathpoints[p]; i++) out += " " + pt(tl.paths[p].pts[i]);
      out += "\n";
    }
  }
  return out;
}

std::string writegerber(int layer) {
  char *buf = nullptr;
  size_t len = 0;
  std::FILE *f = open_memstream(&buf, &len);
  if (!f) return "";
  int r = cvw_gerberstream(f, layer);
  // The stream must be closed before buf and len are used, as open_memstream only settles them on
  // a flush or close. The buffer then belongs to the caller, hence the free.
  std::fclose(f);
  std::string s(buf, len);
  std::free(buf);
  return r == 0 ? s : "<write failed>";
}

namespace {

struct Gen {
  std::mt19937 &rng;
  double unit;  // plotunit
  long range;   // coordinates within +-range file units
  std::string text = {};
  char b[200] = {};

  long rnd(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); }
  double in(long n) const { return (double)n / unit; }
  // Always passes two values; a format with a single %ld ignores the second, so callers give 0
  // there.
  void put(const char *f, long a, long c) {
    std::snprintf(b, sizeof b, f, a, c);
    text += b;
  }
};

// Whether the quarter-circle sign search picks the centre s + (i, j) for the arc s -> e.
bool quadrantok(double sx, double sy, double ex, double ey, double i, double j, double unit) {
  // The order of the sign pairs matters, because the first centre that fits is taken. It fits when
  // the arc spans at most about 90 degrees (dot not negative) and both radii agree within 2 file
  // units. From (0,0) to (-100,100) with i = -100, j = 0 the first pair gives centre (-100,0), dot
  // 0 and equal radii, so it is accepted.
  const double pairs[4][2] = {{-std::fabs(i), std::fabs(j)},
                              {std::fabs(i), std::fabs(j)},
                              {-std::fabs(i), -std::fabs(j)},
                              {std::fabs(i), -std::fabs(j)}};
  for (const auto &p : pairs) {
    double cx = sx + p[0], cy = sy + p[1], vx = cx - ex, vy = cy - ey;
    double dot = p[0] * vx + p[1] * vy;
    double dl = std::fabs(geo_hypot(p[0], p[1]) - geo_hypot(vx, vy));
    if (dot > -0.01 && dl <= 2 / unit) return p[0] == i && p[1] == j;
  }
  return false;
}

}  // namespace

// Builds the Gerber text and, in step with it, the draws a reader should produce from it. Anything
// skipped must be left out of both.
GenGerber gengerber(std::mt19937 &rng, int count, int fmtidx, int arcmode, bool regions,
                    bool roundlines) {
  const CvwFormat &f = cvw_formats[fmtidx];
  bool metric = fmtidx >= 4;
  // Indices 0 to 3 are inch formats and 4 to 7 metric ones, each with 3 to 6 decimals: index 5
  // gives 4 decimals and the format code 34.
  int dec = metric ? fmtidx - 1 : fmtidx + 3;
  // Coordinates within +-2 inch or +-50 mm; single-quadrant arcs in the 3.6 format within +-5 mm,
  // where the stored single-precision points stay within the 2 file units that the quadrant
  // search of the reader allows (a file unit is then 0.00004 internal units).
  long span = metric ? (fmtidx == 7 && arcmode ? 5 : 50) : 2;
  Gen g{rng, f.plotunit, (long)std::pow(10, dec) * span};
  GenGerber out;
  g.text = "G04 generated*\n%FSLAX" + std::to_string(metric ? 30 + dec : 20 + dec) + "Y" +
           std::to_string(metric ? 30 + dec : 20 + dec) + "*%\n" +
           (metric ? "%MOMM*%\n" : "%MOIN*%\n");
  const char *apts[3] = {"%%ADD%ldC,%.4f*%%\n", "%%ADD%ldR,%.4fX0.0300*%%\n",
                         "%%ADD%ldO,%.4fX0.0200*%%\n"};
  for (int d = 10; d < 13; d++) {
    std::snprintf(g.b, sizeof g.b, apts[d - 10], (long)d, metric ? 0.25 : 0.01);
    g.text += g.b;
  }
  g.text += arcmode ? "G74*\n" : "G75*\n";
  long x = 0, y = 0;
  auto draw = [&](int dcode) -> Draw & {
    out.draws.push_back(Draw{dcode, {}});
    return out.draws.back();
  };
  for (int k = 0; k < count; k++) {
    int kind = (int)g.rnd(0, regions ? 3 : 2);
    int dcode = (int)g.rnd(10, 12);
    // The random D-code is drawn first and then overridden, so roundlines does not shift the
    // random sequence.
    if (roundlines && kind != 0) dcode = 10;
    if (kind != 3) g.put("G54D%ld*\n", dcode, 0);
    long sx = g.rnd(-g.range, g.range), sy = g.rnd(-g.range, g.range);
    if (kind == 0) {  // a flash
      g.put("X%ldY%ld", sx, sy);
      g.text += "D03*\n";
      draw(dcode).pts.push_back(GeoPoint{(float)g.in(sx), (float)g.in(sy), 0});
      continue;
    }
    if (kind == 3) g.text += "G36*\n";
    Draw &dr = draw(kind == 3 ? CVW_AREADCODE : dcode);
    g.put("X%ldY%ldD02*\n", sx, sy);
    x = sx, y = sy;
    double px = g.in(x), py = g.in(y);
    dr.pts.push_back(GeoPoint{(float)px, (float)py, 0});
    int segs = (int)g.rnd(1, 4);
    for (int s = 0; s < segs; s++) {
      // A line moves at most one step per axis: a range of 2000 gives a step of 101 and arc radii
      // from 27 to 101.
      long step = g.range / 20 + 1;
      if (g.rnd(0, 2) == 0) {  // an arc
        long r = g.rnd(step / 4 + 2, step);
        double a0 = g.rnd(0, 359) * M_PI / 180;
        double sweep = (arcmode ? g.rnd(10, 80) : g.rnd(10, 300)) * M_PI / 180;
        int ccw = (int)g.rnd(0, 1);
        // The current point lies at angle a0 on the circle. Centre and end are rounded to whole
        // file units, so the two radii can differ slightly.
        long cx = x - std::lround(r * std::cos(a0)), cy = y - std::lround(r * std::sin(a0));
        double a1 = a0 + (ccw ? sweep : -sweep);
        long ex = cx + std::lround(r * std::cos(a1)), ey = cy + std::lround(r * std::sin(a1));
        long ii = cx - x, jj = cy - y;
        // An end equal to the start would mean a full circle in G75 mode, so the arc is dropped
        // before any text is written.
        if (ex == x && ey == y) continue;
        if (arcmode &&
            !quadrantok(g.in(x), g.in(y), g.in(ex), g.in(ey), g.in(ii), g.in(jj), g.unit))
          continue;
        g.text += ccw ? "G03" : "G02";
        g.put("X%ldY%ld", ex, ey);
        // Single-quadrant mode writes unsigned offsets and leaves the signs to the reader, which
        // is why quadrantok() was asked first.
        g.put("I%ldJ%ld", arcmode ? std::labs(ii) : ii, arcmode ? std::labs(jj) : jj);
        g.text += "D01*\n";
        double ccx = px + g.in(ii), ccy = py + g.in(jj);
        // The centre goes between the start and end points, with type 1 for counter-clockwise and
        // 2 for clockwise.
        dr.pts.push_back(GeoPoint{(float)ccx, (float)ccy, (signed char)(ccw ? 1 : 2)});
        x = ex, y = ey;
      } else {
        long nx = x + g.rnd(-step, step), ny = y + g.rnd(-step, step);
        if (nx == x && ny == y) continue;
        g.put("G01X%ldY%ldD01*\n", nx, ny);
        x = nx, y = ny;
      }
      px = g.in(x), py = g.in(y);
      dr.pts.push_back(GeoPoint{(float)px, (float)py, 0});
    }
    if (kind == 3) g.text += "G37*\n";
    if (dr.pts.size() < 2) {  // nothing drawn: the reader keeps no polyline either
      out.draws.pop_back();
      if (kind == 3) continue;
    }
  }
  g.text += "M02*\n";
  out.text = g.text;
  return out;
}

// Coordinates are whole numbers without padding; TZ keeps trailing zeros, so leading ones may be
// missing. holes may be null when only the text is wanted.
std::string genexcellon(std::mt19937 &rng, int count, std::vector<GenHole> *holes, bool inch) {
  std::string t = inch ? "M48\nINCH,TZ\n" : "M48\nMETRIC,TZ\n";
  const double dias[4] = {0.3, 0.8, 1.0, 3.2};                        // millimetres
  const double unit = inch ? 10.416666666666666 : 2.645833333333333;  // file units per unit
  char b[100];
  for (int i = 0; i < 4; i++) {
    std::snprintf(b, sizeof b, "T%02dC%.4f\n", i + 1, inch ? dias[i] / 25.4 : dias[i]);
    t += b;
  }
  t += "%\nG90\nG05\n";
  std::uniform_int_distribution<long> pos(inch ? -20000 : -90000, inch ? 20000 : 90000);
  int tool = -1;
  for (int k = 0; k < count; k++) {
    // The first hole must select a tool, since tool is still -1 and would index dias out of range.
    // Later holes try a change about once in 21.
    if (k == 0 || std::uniform_int_distribution<int>(0, 20)(rng) == 0) {
      int nt = std::uniform_int_distribution<int>(0, 3)(rng);
      if (nt != tool) {
        tool = nt;
        std::snprintf(b, sizeof b, "T%02d\n", tool + 1);
        t += b;
      }
    }
    long x = pos(rng), y = pos(rng);
    std::snprintf(b, sizeof b, "X%ldY%ld\n", x, y);
    t += b;
    // The expected diameter is the unrounded one: in inch files 0.3 mm is written as 0.0118, which
    // reads back as 0.29972 mm.
    if (holes) holes->push_back(GenHole{dias[tool] * CVW_MM, x / unit, y / unit});
  }
  t += "M30\n";
  return t;
}

}  // namespace cvwfx
