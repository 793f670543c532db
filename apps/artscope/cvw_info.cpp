// The element information of artscope (cvw_draw.h): the first item hit at the pointer, in the
// order holes, flashes, polylines and optimised areas, G36/G37 areas.
#include <cmath>
#include <cstdio>

#include "cvw_draw.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "geo_edge.h"
#include "geo_outline.h"
#include "led_color.h"
#include "led_prim.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_svc.h"

namespace {

// Signed area of the corners (positive counterclockwise); arcs count by their ends.
double cornerarea(const GeoPoint *p, int n) {
  // Shoelace sum over the closed ring, the modulo joining the last corner to the first. The
  // products are formed in double because the coordinates are floats. A counterclockwise square of
  // side 10 gives +100, a clockwise one -100.
  double a = 0;
  for (int i = 0; i < n; i++) {
    const GeoPoint &u = p[i], &v = p[(i + 1) % n];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return a / 2;
}

// 1 when (x, y) lies inside or on the closed outline (either orientation).
bool inside(const GeoPoint *p, int n, double x, double y) {
  if (n < 3) return false;
  // Overwrites the shared work area, so an outline that was itself built there has to be copied
  // before it is passed in.
  GeoWork *work = led_primwork();
  // An outline that cannot be prepared counts as not hit.
  if (geo_preppoly(work, p, n) != 0) return false;
  double d = geo_pointpolydist(work, x, y);
  // A circle of two half arcs has no corner area: it is counterclockwise as the shapes are made.
  if (cornerarea(p, n) < 0) d = -d;
  return d <= 0;
}

std::string mm(double units, int decimals) {
  char t[64];
  vis_numstring(t, decimals, units * CVW_TOMM);
  return t;
}

// The dataset number (from 1, in the dataset list) of the dataset of kind and index.
int dsnumber(int kind, int index) {
  // The number counts Gerber and drill datasets together. In a list of Gerber, drill, Gerber, the
  // second Gerber dataset (kind 0, index 1) is number 3. 0 means not found.
  for (int i = 0; i < cvw_model.datasets.count; i++) {
    const CvwDataset *d = cvw_model.datasets[i];
    if (d->kind == kind && d->index == index) return i + 1;
  }
  return 0;
}
const CvwDataset *dataset(int kind, int index) {
  int k = dsnumber(kind, index);
  return k > 0 ? cvw_model.datasets[k - 1] : nullptr;
}

// The dataset index (among its kind) of item i of a per-dataset start list; 0 when none.
int owner(const CvwArray<int> &start, int i) {
  // The last start not above i wins, which passes over empty datasets: with starts {0, 5, 5}, item
  // 6 belongs to index 2, as index 1 has no items.
  int k = 0;
  for (int j = 0; j < start.count; j++)
    if (start[j] <= i) k = j;
  return k;
}

std::string sizetext(const CvwDcode &r) {
  switch (r.type) {
    case CMP_APT_ROUND:
    case CMP_APT_SQUARE:
    case CMP_APT_THERMAL:
    case 11: return mm(r.xsize, 3) + "mm";
    case CMP_APT_RECT:
    case CVW_APT_OBLONG:
    case CVW_APT_DIAMOND: return mm(r.xsize, 3) + "mm x " + mm(r.ysize, 3) + "mm";
    default: return "";
  }
}

// The colour of an item as the redraw takes it (0: not drawn).
int itemcolour(const CvwDcode &r, const CvwDataset *ds, bool flash) {
  // Follows the same rule as the drawing, so that lines and flashes with a switched-off colour are
  // not reported.
  if (cvw_set.colormode == 1 && ds) return cvw_laycolor(flash ? ds->flashlayer : ds->linelayer);
  int c = flash ? r.flashcolor : r.linecolor;
  return c < 0 ? 0 : c;
}

// 1 when (x, y) lies within the aperture outline of r placed at (fx, fy).
bool inflash(const CvwDcode &r, double fx, double fy, double x, double y) {
  // The box test is cheap and rejects most apertures before the outline is moved and prepared.
  // Thermals are tested by their stored shape as well, not by the arcs that are drawn.
  if (std::fabs(x - fx) > r.xsize / 2 || std::fabs(y - fy) > r.ysize / 2 || r.shapecount <= 0)
    return false;
  GeoPoint moved[CVW_SHAPEMAX];
  cvw_shapemove(moved, r.shapecount, r.shape, fx, fy);
  return inside(moved, r.shapecount, x, y);
}

bool online(const CvwDcode &r, const GeoPoint *p, int n, double x, double y) {
  if (n == 1) {
    // A single point at the origin is not drawn by the redraw, so it cannot be hit either.
    if (p[0].x == 0 && p[0].y == 0) return false;
    return inflash(r, p[0].x, p[0].y, x, y);
  }
  const double h = r.xsize / 2;
  GeoWork *work = led_primwork();
  for (int i = 0; i + 1 < n;) {
    const bool arc = p[i + 1].type != GEO_PT_CORNER;
    if (arc && i + 2 >= n) break;
    // Only straight segments are rejected by their box, widened by half the width. An arc can
    // bulge beyond the box of its ends and is tested by its outline.
    if (!arc && (x < std::fmin(p[i].x, p[i + 1].x) - h || x > std::fmax(p[i].x, p[i + 1].x) + h ||
                 y < std::fmin(p[i].y, p[i + 1].y) - h || y > std::fmax(p[i].y, p[i + 1].y) + h)) {
      i++;
      continue;
    }
    const GeoPoint *out = nullptr;
    int no = 0;
    geo_segoutline(work, p, n, i, r.xsize, &out, &no);
    if (no > 0) {
      // inside prepares its polygon in the same work area that geo_segoutline used, so the outline
      // is copied first.
      GeoPoint copy[GEO_OUTLINE_POINTS];
      for (int k = 0; k < no; k++) copy[k] = out[k];
      if (inside(copy, no, x, y)) return true;
    }
    // An arc takes up its centre and end, so the next segment starts two points further on.
    i += arc ? 2 : 1;
  }
  return false;
}

std::string holeinfo(double x, double y) {
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tool = *cvw_model.tools[t];
    const double r = tool.diameter / 2;
    for (int i = 0; i < tool.holes.count; i++) {
      const CvwHole &h = tool.holes[i];
      // The layer is checked per class, so holes of a hidden class are passed over and one below
      // them can still be found. The rim itself counts as a hit.
      if (cvw_laycolor(-12 - h.dclass) == 0 || std::hypot(x - h.x, y - h.y) > r) continue;
      // Drill datasets are kind 1. owner gives the index among them, which dsnumber turns into the
      // number in the whole list.
      const int ds = dsnumber(1, owner(tool.holestart, i));
      const std::string d = mm(tool.diameter, 5);
      if (h.dclass >= 1 && h.dclass <= 26)
        return vis_format("Bohrung %smm, Klasse '%c', Datensatz %d", d.c_str(), 'A' + h.dclass - 1,
                          ds);
      return vis_format("Bohrung %smm, Datensatz %d", d.c_str(), ds);
    }
  }
  return "";
}

// D-codes are searched in ascending order and each one's flashes in stored order, so among
// overlapping flashes the lowest D-code is reported.
std::string flashinfo(double x, double y) {
  for (int d = 10; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    for (int i = 0; i < r.flashes.count; i++) {
      const int gi = owner(r.flashstart, i);
      const CvwDataset *ds = dataset(0, gi);
      if (itemcolour(r, ds, true) == 0 || !inflash(r, r.flashes[i].x, r.flashes[i].y, x, y))
        continue;
      // If no dataset is found, the layer falls back to code 0, shown as "Lage 1", and the dataset
      // number is 0.
      return vis_format("D%d %s Flash, %s, Datensatz %d", d, sizetext(r).c_str(),
                        cvw_layername(ds ? ds->flashlayer : 0).c_str(), dsnumber(0, gi));
    }
  }
  return "";
}

std::string lineinfo(double x, double y) {
  for (int d = 10; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    for (int i = 0; i < r.lines.count; i++) {
      const int n = r.linepoints[i];
      if (n == 0) continue;
      const int gi = owner(r.linestart, i);
      const CvwDataset *ds = dataset(0, gi);
      if (itemcolour(r, ds, false) == 0) continue;
      const std::string layer = cvw_layername(ds ? ds->linelayer : 0);
      // A negative count is a closed area of -n points and is tested by its interior, without the
      // aperture. Its text therefore names no D-code or size.
      if (n < 0) {
        if (inside(r.lines[i].pts, -n, x, y))
          return vis_format("Optimierte Flaeche, %s, Datensatz %d", layer.c_str(), dsnumber(0, gi));
        continue;
      }
      if (online(r, r.lines[i].pts, n, x, y))
        return vis_format("D%d %s Line, %s, Datensatz %d", d, sizetext(r).c_str(), layer.c_str(),
                          dsnumber(0, gi));
    }
  }
  return "";
}

std::string areainfo(double x, double y) {
  // Areas lie in a record of their own, which the searches from D10 upwards do not cover.
  const CvwDcode &r = cvw_model.dcodes[CVW_AREADCODE];
  for (int i = 0; i < r.lines.count; i++) {
    const int n = r.linepoints[i];
    if (n == 0 || !inside(r.lines[i].pts, n < 0 ? -n : n, x, y)) continue;
    const int gi = owner(r.linestart, i);
    const CvwDataset *ds = dataset(0, gi);
    return vis_format("G36/G37-Flaeche, %s, Datensatz %d",
                      cvw_layername(ds ? ds->linelayer : 0).c_str(), dsnumber(0, gi));
  }
  return "";
}

}  // namespace

std::string cvw_infotext(double x, double y) {
  // The flash, line and area searches index dcodes without a test of their own, so this check has
  // to come before them.
  if (cvw_model.datasets.count == 0 || !cvw_model.dcodes) return "";
  // Each search runs only when those before it found nothing, so a small item such as a hole wins
  // over the area around it. Rout paths are not searched.
  std::string t = holeinfo(x, y);
  if (t.empty()) t = flashinfo(x, y);
  if (t.empty()) t = lineinfo(x, y);
  if (t.empty()) t = areainfo(x, y);
  return t;
}

int cvw_elementinfo(double x, double y) {
  const std::string t = cvw_infotext(x, y);
  // When nothing is hit the pointer text is not touched here.
  if (!t.empty()) vis_settextcursor(t.c_str());
  return 0;
}
