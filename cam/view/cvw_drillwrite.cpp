// Drill data writers (Excellon drill and rout data, Sieb & Meyer, tool tables) and the hole sort.
#include <cmath>
#include <cstdio>
#include <string>

#include "cvw_drill.h"
#include "cvw_host.h"
#include "cvw_model.h"
#include "cvw_out.h"
#include "cvw_settings.h"
#include "utl_outfile.h"
#include "utl_path.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Out : CvwOut {
  void xy(double x, double y, const char *end) { put("X%ldY%ld%s", len(x), len(y), end); }
  // Closes the file, which takes its name only when it is whole: 0, or -1 when a write or the
  // close failed (then no file of the name is made or changed).
  int close() {
    int r = ok && !std::ferror(f) ? 0 : -1;
    if (utl_outclose(f, r == 0) != 0) r = -1;
    return r;
  }
};

int toolnumber(const CvwTool &t) { return t.number < 0 ? -t.number - 1 : t.number; }

// Calls each(s, e) for the ranges of the drill datasets of class dclass in list start.
template <class F>
void classranges(const CvwArray<int> &start, int count, int dclass, F each) {
  const CvwArray<CvwDataset *> &ds = cvw_model.datasets;
  for (int k = 0; k < ds.count; k++) {
    if (ds[k]->kind != 1 || ds[k]->linelayer != dclass) continue;
    int j = ds[k]->index;
    each(start[j], j + 1 < start.count ? start[j + 1] : count);
  }
}

bool create(Out &o, const char *filename) {
  std::string name = utl_expandpath(filename);
  o.f = utl_outopen(name.c_str());
  return o.f != nullptr;
}

// The unit of drill and rout data: the unit of drlplotunit, stated once in the header (the
// unit line "INCH,TZ" or "METRIC,TZ,000.000", then the number format as the comment
// ";FILE_FORMAT=i:d"), and the unit of the tool diameters too. A drlplotunit that is no decimal
// step of an inch or a millimetre (a free length) is written as inches of 6 decimals, whole
// millimetres as 0.1 mm (a unit line "METRIC,TZ,000." reads as inches to some readers), the
// holes on the steps of drlplotunit.
CvwFileUnit drlunit() {
  static constexpr int kLo[2] = {0, 1};
  return cvw_fileunit(cvw_set.drlplotunit, kLo, 8);
}

// Sieb & Meyer coordinates: 0.01 mm (the nearest step, a negative one too), stated in the header
// as drill data of format 3:2 metric.
constexpr CvwFileUnit kSmUnit = {{1, 2}, 2.645833333333333, 2.645833333333333};

// "M48", "FMAT,2", "VER,1", the line of o's unit and the format comment. The comment follows the
// unit line: readers that take the format from the unit line (metric) or from the comment (inch)
// find the last statement of the two to be the file's format.
void headstart(Out &o) {
  const CvwDecUnit &u = o.unit.dec;
  o.put("M48\nFMAT,2\nVER,1\n");
  if (!u.metric) {
    o.put("INCH,TZ\n");
  } else {
    o.put("METRIC,TZ,000.");
    for (int i = 0; i < u.decimals; i++) o.put("0");
    o.put("\n");
  }
  o.put(";FILE_FORMAT=%d:%d\n", u.metric ? 3 : 2, u.decimals);
}

// A tool diameter in the file's unit: millimetres to 0.001, inches to 0.000001.
void toolsize(Out &o, double d) {
  const int metric = o.unit.dec.metric;
  o.put(metric ? "%.3f\n" : "%.6f\n", d * cvw_sizeunit(metric));
}

// The end of the header of drill and rout data.
constexpr const char *kHeaderEnd = "ICI,OFF\n%\nG90\n";

// The body of drill or rout data: for every tool with items (holes or paths), the items of the
// drill datasets of class dclass, the first of them after a line "T%d"; item writes one.
template <class Count, class Item>
void toolbodies(Out &o, int dclass, Count count, Item item) {
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tl = *cvw_model.tools[t];
    const CvwArray<int> *start;
    int n = count(tl, &start);
    if (!n) continue;
    bool first = true;
    classranges(*start, n, dclass, [&](int s, int e) {
      for (int i = s; i < e; i++, first = false) {
        if (first) o.put("T%d\n", toolnumber(tl));
        item(tl, i);
      }
    });
  }
}

int holecount(const CvwTool &t, const CvwArray<int> **start) {
  *start = &t.holestart;
  return t.holes.count;
}

int pathcount(const CvwTool &t, const CvwArray<int> **start) {
  *start = &t.pathstart;
  return t.paths.count;
}

// Drill data in unit: the unit and format lines, "T%dC<diameter>" for every tool with holes, the
// header end, then per tool with holes of class dclass its "T%d" on a line of its own and
// "X%ldY%ld" per hole, "M30".
void drilldata(Out &o, const CvwFileUnit &unit, int dclass) {
  const CvwArray<CvwTool *> &tools = cvw_model.tools;
  o.unit = unit;
  headstart(o);
  for (int t = 0; t < tools.count; t++)
    if (tools[t]->holes.count) {
      o.put("T%dC", toolnumber(*tools[t]));
      toolsize(o, tools[t]->diameter);
    }
  o.put(kHeaderEnd);
  toolbodies(o, dclass, holecount,
             [&](const CvwTool &tl, int h) { o.xy(tl.holes[h].x, tl.holes[h].y, "\n"); });
  o.put("M30\n");
}

// The five-point circle of a G32: centre and radius, or false.
bool circle(const GeoPoint *p, int n, double *cx, double *cy, double *r) {
  if (n != 5 || std::fabs(p[0].x - p[4].x) > 0.01) return false;
  int centres = 0, first = -1;
  for (int i = 0; i < 4; i++)
    if (p[i].type != GEO_PT_CORNER) centres++, first = first < 0 ? i : first;
  if (centres != 2) return false;
  for (int i = 0; i < 4; i++) {
    if (p[i].type == GEO_PT_CORNER) continue;
    const GeoPoint &q = p[(i + 2) % 4];
    if (q.type != p[i].type || std::fabs(q.x - p[i].x) > 0.01 || std::fabs(q.y - p[i].y) > 0.01)
      return false;
  }
  const GeoPoint &a = p[first], &b = p[(first + 2) % 4];
  *cx = ((double)a.x + b.x) / 2, *cy = ((double)a.y + b.y) / 2;
  double x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
  for (int i = 1; i < 4; i++) {
    x0 = std::fmin(x0, p[i].x), y0 = std::fmin(y0, p[i].y);
    x1 = std::fmax(x1, p[i].x), y1 = std::fmax(y1, p[i].y);
  }
  double d0 = (*cx - x0) * (*cx - x0) + (*cy - y0) * (*cy - y0);
  double d1 = (*cx - x1) * (*cx - x1) + (*cy - y1) * (*cy - y1);
  if (std::fabs(d0 - d1) > 0.01) return false;
  *r = std::sqrt(d0);
  return true;
}

// One arc of a rout path: centre c between start s and end e.
void routarc(Out &o, const GeoPoint &s, const GeoPoint &c, const GeoPoint &e) {
  const char *g = c.type == GEO_PT_CCW ? "3" : "2";
  double ex = e.x - c.x, ey = e.y - c.y, sx = s.x - c.x, sy = s.y - c.y;
  double r = std::sqrt(ex * ex + ey * ey);
  long rr = o.len(r);
  double a = std::atan2(ey, ex) - std::atan2(sy, sx);
  if (a > kPi) a -= 2 * kPi;
  if (a < -kPi) a += 2 * kPi;
  o.put("G0%s", g);
  if (a == 0) {
    o.xy(c.x - ex, c.y - ey, "");
    o.put("A%ld\nG0%s", rr, g);
  } else if ((c.type == GEO_PT_CCW && a < 0 && std::fabs(kPi + a) > 0.01) ||
             (c.type == GEO_PT_CW && a > 0 && std::fabs(a - kPi) > 0.01)) {
    double mx = sx + ex, my = sy + ey, ml = std::sqrt(mx * mx + my * my);
    if (ml > 0) {
      o.xy(c.x - r * mx / ml, c.y - r * my / ml, "");
      o.put("A%ld\nG0%s", rr, g);
    }
  }
  o.xy(e.x, e.y, "");
  o.put("A%ld\n", rr);
}

void routpath(Out &o, const GeoPoint *p, int n, int g) {
  double cx, cy, r;
  if (circle(p, n, &cx, &cy, &r)) {
    o.put("G%d\nG32", g);
    o.xy(cx, cy, "");
    o.put("A%ld\n", o.len(r));
    return;
  }
  o.put("G00");
  o.xy(p[0].x, p[0].y, "\n");
  o.put("G%d\nM15\n", g);
  for (int i = 1; i < n; i++) {
    if (p[i].type == GEO_PT_CORNER) {
      o.put("G01");
      o.xy(p[i].x, p[i].y, "\n");
    } else if (i + 1 < n) {
      routarc(o, p[i - 1], p[i], p[i + 1]);
      i++;
    }
  }
  o.put("M16\n");
}

}  // namespace

int cvw_writerout(const char *filename, int dclass) {
  Out o;
  if (!create(o, filename)) return -1;
  const CvwArray<CvwTool *> &tools = cvw_model.tools;
  o.unit = drlunit();
  headstart(o);
  for (int t = 0; t < tools.count; t++)
    if (tools[t]->paths.count) {
      o.put("T%d\nCP,%d,", toolnumber(*tools[t]), toolnumber(*tools[t]));
      toolsize(o, tools[t]->diameter);
    }
  o.put(kHeaderEnd);
  toolbodies(o, dclass, pathcount, [&](const CvwTool &tl, int p) {
    if (tl.pathpoints[p] > 0) routpath(o, tl.paths[p].pts, tl.pathpoints[p], tl.pathcomp[p]);
  });
  o.put("G40\nM30\n");
  return o.close();
}

int cvw_writeexcellon(const char *filename, int dclass, int format, int rout) {
  if (rout) return cvw_writerout(filename, dclass);
  Out o;
  if (!create(o, filename)) return -1;
  // Sieb & Meyer data stand behind the header of drill data in 0.01 mm (format 3:2 metric, the
  // loaded tools' diameters), so that a drill data reader finds the unit, the format and the
  // tools; its "%" line is the one the data start with.
  drilldata(o, format == 1 ? drlunit() : kSmUnit, dclass);
  return o.close();
}

int cvw_writetools(const char *filename) {
  Out o;
  if (!create(o, filename)) return -1;
  o.put("/* Bohrer(Nummer) Bohrdurchmesser(mm) */\n\n");
  for (int t = 0; t < cvw_model.tools.count; t++)
    o.put("%3d %5.2f\n", toolnumber(*cvw_model.tools[t]), cvw_model.tools[t]->diameter * CVW_TOMM);
  o.put("\n");
  return o.close();
}

void cvw_sortrange(CvwHole *holes, int s, int e) {
  float cx = 0, cy = 0, sx = 0, sy = 0;
  for (int i = s; i < e - 1; i++) {
    int best = i;
    float bd = std::fabs(holes[i].x - cx) + std::fabs(holes[i].y - cy);
    float bt = std::fabs((holes[i].x - cx) - sx) + std::fabs((holes[i].y - cy) - sy);
    for (int k = i + 1; k < e; k++) {
      float dk = std::fabs(holes[k].x - cx) + std::fabs(holes[k].y - cy);
      if (dk + 0.01f < bd) {
        best = k, bd = dk;
        bt = std::fabs((holes[k].x - cx) - sx) + std::fabs((holes[k].y - cy) - sy);
      } else if (std::fabs(dk - bd) <= 0.01f) {
        float tk = std::fabs((holes[k].x - cx) - sx) + std::fabs((holes[k].y - cy) - sy);
        if (tk < bt) best = k, bd = dk, bt = tk;
      }
    }
    CvwHole h = holes[best];
    holes[best] = holes[i];
    holes[i] = h;
    sx = h.x - cx, sy = h.y - cy;
    cx = h.x, cy = h.y;
  }
}

void cvw_sortholes() {
  const CvwArray<CvwDataset *> &ds = cvw_model.datasets;
  for (int t = 0; t < cvw_model.tools.count; t++) {
    CvwTool &tl = *cvw_model.tools[t];
    for (int k = 0; k < ds.count; k++) {
      if (ds[k]->kind != 1) continue;
      int j = ds[k]->index;
      int s = tl.holestart[j],
          e = j + 1 < tl.holestart.count ? tl.holestart[j + 1] : tl.holes.count;
      cvw_sortrange(tl.holes.data, s, e);
    }
  }
  cvw_status(CVW_MSG_SORTED);
}
