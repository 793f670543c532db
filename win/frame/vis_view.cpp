// View transform, scroll bars, grids and input snapping of the work area.
#include "vis_view.h"

#include <algorithm>
#include <cmath>

#include "utl_num.h"
#include "vis_display.h"
#include "vis_frame.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_popup.h"
#include "vis_record.h"
#include "vis_svc.h"

// Converts between the world plane and work area pixels, and draws and snaps with that conversion.
// Changes of scale or workspace limits end in vis_setscrollbars, which derives the visible window
// from the centre and then the bars, so the functions that draw or test visibility rely on it
// having run. The explicit grid lists are searched by findin, which leaves the insertion index in
// the shared vis_snap.lastins; adding, snapping and range lookup read it straight after a failed
// search, before another one replaces it.
VisView vis_view;
VisSnap vis_snap;
VisTextScroll vis_textscroll;

namespace {

constexpr double kListEps = 0.01;
constexpr int kRange = VIS_SCROLLRANGE;

int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Pixels beyond the work area are kept within +-2^30, so that the mirror's arithmetic stays in
// int (the coordinate may come from a file).
int pixel(double v) { return utl_toint(std::clamp(v, -1073741824.0, 1073741824.0)); }

// Column of x without clamping to the work area (mirror mode 2 applied).
int rawcol(double x) {
  // May lie outside the work area, so callers test or clamp it. In mirror mode 2 with a width of
  // 800, column 0 becomes 799.
  int c = pixel((x - vis_view.xmin) * vis_view.ppux + 0.5);
  return vis_view.mirror == 2 ? vis_view.vieww - c - 1 : c;
}

int rawrow(double y) {
  int r = pixel((y - vis_view.ymin) * vis_view.ppuy + 0.5);
  return vis_view.mirror == 1 ? vis_view.viewh - r - 1 : r;
}

// Page and position of one scroll bar axis (before clamping and inversion).
void scrollaxis(double c, double vmin, double vmax, double wmin, double wmax, int *page, int *pos) {
  double s = wmax - wmin, w = vmax - vmin;
  double e = std::min(vmax, wmax) - std::max(vmin, wmin);
  // With workspace 0..1000 and 200..450 visible around 325, the page is 0.25 * 30000 = 7500 and
  // the position (325 - 125) * 22500 / 750 = 6000. If the whole workspace is visible, or
  // practically none of it, the page fills the bar.
  if (std::fabs(s) > 0.01 && e > 0.01 && s > e) {
    *page = std::max(1, utl_toint(e / s * kRange));
    *pos = utl_toint((c - wmin - 0.5 * w) * (VIS_SCROLLRANGE - *page) / (s - w));
  } else {
    *page = VIS_SCROLLRANGE;
    *pos = 0;
  }
  *pos = clampi(*pos, 0, VIS_SCROLLRANGE - *page);
}

// Binary search that takes an entry within kListEps as a match. In {10, 20, 30}, 25 ends with lo =
// 2, the place where it would be inserted. A hit leaves lastins at its former value, so it may be
// read only after -1.
int findin(const std::vector<double> &list, double v) {
  int lo = 0, hi = int(list.size()) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (std::fabs(v - list[size_t(mid)]) <= kListEps) return mid;
    if (list[size_t(mid)] < v)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  vis_snap.lastins = lo;
  return -1;
}

int addto(std::vector<double> &list, double v) {
  // A value already in the list counts as success and is not added twice. A miss sets the lastins
  // used below, which keeps the list sorted.
  if (findin(list, v) >= 0) return 0;
  try {
    // Grows by 100 entries at a time, so that a long run of additions seldom reallocates.
    if (list.size() == list.capacity()) list.reserve(list.size() + 100);
    list.insert(list.begin() + vis_snap.lastins, v);
  } catch (...) {
    return -1;
  }
  return 0;
}

double snapaxis(double v, int lock, double lockval, double grid, std::vector<double> &list) {
  // A lock wins over everything else, even when snapping is off.
  if (lock) return lockval;
  // A step of 0 returns the value as it is, before the explicit list is looked at.
  if (vis_snap.off || vis_snap.suspended || grid == 0) return v;
  double g = std::floor(v / grid + 0.5) * grid;
  if (vis_snap.gridmode == 0 || list.empty()) return g;
  // Picks the list neighbours on both sides of v. With grid 10 and list {12, 27}, 13 has the
  // candidates 10, 12 and 27 at distances 3, 1 and 14 and snaps to 12. Below the first entry b is
  // 0; above the last one both neighbours are the same entry. A list entry wins a tie with the
  // regular grid.
  int b = findin(list, v);
  if (b < 0) b = vis_snap.lastins > 0 ? vis_snap.lastins - 1 : 0;
  double l = list[size_t(b)];
  double h = size_t(b) + 1 < list.size() ? list[size_t(b) + 1] : l;
  double dg = std::fabs(g - v), dl = std::fabs(l - v), dh = std::fabs(h - v);
  if (dg < dl) return dg < dh ? g : h;
  return dl < dh ? l : h;
}

// First and last grid coordinate of one axis; false when the spacing is not drawable.
void gridrange(double o, double d, double vmin, double vmax, double *s, double *e) {
  // Brings the origin into one step from 0. With origin 3, step 10 and a window of 25..60 the
  // range is 13..73; the extra step makes it start at or before the window's edge.
  double off = o - d * std::floor(o / d);
  *s = d * std::floor(vmin / d - 1) + off;
  *e = d * std::ceil(vmax / d + 1) + off;
}

// Refuses grids finer than a pixel. With a positive scale this also refuses steps of zero or less,
// with which gridrange would divide by zero or the drawing loops would not end.
bool gridok(double dx, double dy) { return !(dx <= 1 / vis_view.ppux || dy < 1 / vis_view.ppuy); }

}  // namespace

// A point outside lands on the nearest edge column, so the result does not tell whether the point
// is visible.
int vis_worldtocol(double x) { return clampi(rawcol(x), 0, vis_view.vieww - 1); }

int vis_worldtorow(double y) { return clampi(rawrow(y), 0, vis_view.viewh - 1); }

// Undoes the mirroring and takes client coordinates, whereas vis_worldtocol and vis_worldtorow
// count from the work area's corner. A round trip must add left and bottom, as vis_setmousepos
// does.
void vis_pixtoworld(int c, int r, double *x, double *y) {
  int a = c - vis_view.left, b = r - vis_view.bottom;
  if (vis_view.mirror == 1) b = vis_view.bottom + vis_view.viewh - r - 1;
  if (vis_view.mirror == 2) a = vis_view.left + vis_view.vieww - c - 1;
  *x = a / vis_view.ppux + vis_view.xmin;
  *y = b / vis_view.ppuy + vis_view.ymin;
}

int vis_inview(double x, double y) {
  return vis_view.xmin <= x && x <= vis_view.xmax && vis_view.ymin <= y && y <= vis_view.ymax;
}

void vis_setscrollbars(double cx, double cy) {
  VisView &v = vis_view;
  VisTextScroll &t = vis_textscroll;
  double xmin, ymin, xmax, ymax, wx0, wy0, wx1, wy1;
  // Here the centre is in columns and lines of text, and the view's own centre and window are left
  // alone, so the drawing returns to its old place afterwards.
  if (t.shown && t.textmode && vis_getframestyle() == 2) {
    t.xmin = cx - 0.5 * t.cols;
    t.xmax = t.xmin + t.cols;
    t.ymin = cy - 0.5 * t.rows;
    t.ymax = t.ymin + t.rows;
    xmin = t.xmin, ymin = t.ymin, xmax = t.xmax, ymax = t.ymax;
    wx0 = 0, wy0 = 0, wx1 = t.longest, wy1 = t.lines;
  } else {
    v.cx = cx;
    v.cy = cy;
    // 800 pixels at 2 pixels per unit show 400 units, so the window starts 200 left of the centre.
    // The pixels per unit must be set before, as they divide here.
    v.xmin = cx - v.vieww / (2 * v.ppux);
    v.ymin = cy - v.viewh / (2 * v.ppuy);
    v.xmax = v.xmin + v.vieww / v.ppux;
    v.ymax = v.ymin + v.viewh / v.ppuy;
    xmin = v.xmin, ymin = v.ymin, xmax = v.xmax, ymax = v.ymax;
    wx0 = v.wsxmin, wy0 = v.wsymin, wx1 = v.wsxmax, wy1 = v.wsymax;
  }
  scrollaxis(cx, xmin, xmax, wx0, wx1, &v.hpage, &v.hpos);
  scrollaxis(cy, ymin, ymax, wy0, wy1, &v.vpage, &v.vpos);
  // World y grows upward while the bar counts from the top: page 7500 and position 6000 become
  // 16500.
  v.vpos = VIS_SCROLLRANGE - v.vpage - v.vpos;
  vis_mirrormode = v.mirror;
  vis_input.hbar.page = v.hpage;
  vis_input.vbar.page = v.vpage;
  vis_setscrollpos(v.hpos, v.vpos);
  vis_framesyncbars();
}

void vis_setwslimits(double xmin, double ymin, double xmax, double ymax) {
  vis_view.wsxmin = xmin, vis_view.wsymin = ymin, vis_view.wsxmax = xmax, vis_view.wsymax = ymax;
  vis_setscrollbars(vis_view.cx, vis_view.cy);
}

// The centre is kept, so zooming grows or shrinks the window around the middle of the view.
void vis_setscale(double zoom) {
  vis_view.zoom = zoom;
  vis_view.ppux = zoom * vis_view.truex;
  vis_view.ppuy = zoom * vis_view.truey;
  vis_setscrollbars(vis_view.cx, vis_view.cy);
}

void vis_setunitsmm(double u) {
  if (u > 1e-20) vis_view.unitsmm = u;
}

// Returns its argument even when it is out of range and the stored state stays unchanged.
int vis_setviewstate(int s) {
  if (s >= 0 && s <= 3) vis_view.state = s;
  return s;
}

void vis_clearscreen() {
  VisRecScope rec_("clearscreen", {});
  vis_textwinbufend();
  vis_selworkarea();
  vis_fillpixrect(-1, -1, vis_view.vieww, vis_view.viewh, 0, 0);
  // The fill wiped a shown crosshair from the screen, so it is marked to be drawn again.
  if (vis_snap.crosshair == 1) vis_snap.crosshair = 2;
  vis_choiceclr();
  vis_popclose();
  // From here on vis_textwinredraw does nothing, so old text does not come back over the cleared
  // area.
  vis_textscroll.shown = 0;
}

void vis_fillrect(double x1, double y1, double x2, double y2, int color, int mode) {
  VisRecScope rec_("fillrect", {x1, y1, x2, y2, double(color), double(mode)});
  const VisView &v = vis_view;
  // Must come before the clamping: a rectangle wholly off one side would otherwise collapse onto
  // the edge and show as a strip one pixel wide.
  if ((x1 < v.xmin && x2 < v.xmin) || (x1 > v.xmax && x2 > v.xmax)) return;
  if ((y1 < v.ymin && y2 < v.ymin) || (y1 > v.ymax && y2 > v.ymax)) return;
  int c1 = vis_worldtocol(x1), c2 = vis_worldtocol(x2);
  int r1 = vis_worldtorow(y1), r2 = vis_worldtorow(y2);
  vis_selworkarea();
  // The corners may come in either order, and mirroring swaps them as well.
  vis_fillpixrect(std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2), color,
                  mode);
}

void vis_drawgrid(double x0, double y0, double dx, double dy, int lines, int color, int mode) {
  VisRecScope rec_("drawgrid", {x0, y0, dx, dy, double(lines), double(color), double(mode)});
  if (!gridok(dx, dy)) return;
  double xs, xe, ys, ye;
  gridrange(x0, dx, vis_view.xmin, vis_view.xmax, &xs, &xe);
  gridrange(y0, dy, vis_view.ymin, vis_view.ymax, &ys, &ye);
  vis_selworkarea();
  if (lines) {
    int top = rawrow(vis_view.ymax), bottom = vis_view.mirror == 1 ? vis_view.viewh - 1 : 0;
    // The half step absorbs the rounding that repeated addition builds up, so the last line is not
    // lost.
    for (double x = xs; x <= xe + dx / 2; x += dx) {
      int c = rawcol(x);
      vis_fillpixrect(c, bottom, c, top, color, mode);
    }
    for (double y = ys; y <= ye + dy / 2; y += dy) {
      int r = rawrow(y);
      vis_fillpixrect(0, r, vis_view.vieww, r, color, mode);
    }
    return;
  }
  // The number of steps from xs to xe plus one, the most columns the loop below is expected to
  // collect.
  long cap = long(std::ceil((xe - xs) / dx)) + 1;
  if (cap <= 1) return;
  std::vector<int> cols;
  try {
    cols.reserve(size_t(cap));
  } catch (...) {
    return;
  }
  for (double x = xs; x <= xe + dx / 2; x += dx) {
    int c = rawcol(x);
    if (c < 0 || c > vis_view.vieww - 1) continue;
    // Stays within the reserved size, so the push_back, which runs outside the try, never has to
    // allocate.
    if (long(cols.size()) >= cap) return;
    cols.push_back(c);
  }
  for (double y = ys; y <= ye + dy / 2; y += dy) {
    int r = rawrow(y);
    if (r < 0 || r > vis_view.viewh - 1) continue;
    // The columns were worked out once and serve every row; equal corners make a rectangle of a
    // single pixel.
    for (int c : cols) vis_fillpixrect(c, r, c, r, color, mode);
  }
  vis_pathflush();
}

namespace {
// Short ticks from the bottom and the top edge inward. vis_pixline takes both columns first, then
// both rows.
void colmarks(int c, int color, int mode) {
  vis_pixline(c, c, 0, 1, color, mode);
  vis_pixline(c, c, vis_view.viewh - 1, vis_view.viewh - 2, color, mode);
}
void rowmarks(int r, int color, int mode) {
  vis_pixline(0, 1, r, r, color, mode);
  vis_pixline(vis_view.vieww - 1, vis_view.vieww - 2, r, r, color, mode);
}
// Index range [first, last] of the list entries between lo and hi.
void listrange(const std::vector<double> &list, double lo, double hi, int *first, int *last) {
  // Each lastins is read before the next search overwrites it. In {10, 20, 30} the limits 15 and
  // 25 give 1..2, so one entry beyond hi can be included and callers test the pixel again. An
  // empty list gives 0..-1, and the loops do not run.
  int a = findin(list, lo);
  if (a < 0) a = vis_snap.lastins;
  int b = findin(list, hi);
  if (b < 0) b = vis_snap.lastins;
  *first = a;
  *last = std::min(b, int(list.size()) - 1);
}
}  // namespace

void vis_drawgridlist(double x0, double y0, double dx, double dy, int color, int mode) {
  VisRecScope rec_("drawgridlist", {x0, y0, dx, dy, double(color), double(mode)});
  if (!gridok(dx, dy)) return;
  double xs, xe, ys, ye;
  gridrange(x0, dx, vis_view.xmin, vis_view.xmax, &xs, &xe);
  gridrange(y0, dy, vis_view.ymin, vis_view.ymax, &ys, &ye);
  vis_selworkarea();
  for (double x = xs; x <= xe + dx / 2; x += dx) {
    int c = rawcol(x);
    if (c >= 0 && c <= vis_view.vieww - 1) colmarks(c, color, mode);
  }
  for (double y = ys; y <= ye + dy / 2; y += dy) {
    int r = rawrow(y);
    if (r >= 0 && r <= vis_view.viewh - 1) rowmarks(r, color, mode);
  }
  // Without the explicit grid only the regular marks are drawn; the lists may still hold entries.
  if (vis_snap.gridmode == 0) return;
  int a, b;
  listrange(vis_snap.xlist, vis_view.xmin, vis_view.xmax, &a, &b);
  for (int i = a; i <= b; ++i) {
    int c = rawcol(vis_snap.xlist[size_t(i)]);
    if (c >= 0 && c <= vis_view.vieww - 1) colmarks(c, color, mode);
  }
  listrange(vis_snap.ylist, vis_view.ymin, vis_view.ymax, &a, &b);
  for (int i = a; i <= b; ++i) {
    int r = rawrow(vis_snap.ylist[size_t(i)]);
    if (r >= 0 && r <= vis_view.viewh - 1) rowmarks(r, color, mode);
  }
}

void vis_setcrosspos(double x, double y) {
  // A point out of view leaves the former crosshair position in place.
  if (vis_frameform.style != 0 || !vis_inview(x, y)) return;
  vis_snap.crossx = vis_worldtocol(x);
  vis_snap.crossrow = vis_worldtorow(y);
}

int vis_setmousepos(double x, double y) {
  if (!vis_inview(x, y)) return 0;
  vis_snap.ptrcol = vis_worldtocol(x);
  vis_snap.ptrrow = vis_worldtorow(y);
  return vis_setpointer(vis_view.left + vis_snap.ptrcol, vis_view.bottom + vis_snap.ptrrow);
}

int vis_gridadd(double x, double y) {
  if (vis_snap.gridmode >= 2 && !vis_inview(x, y)) return 0;
  // The axes are kept apart, so the grid is a mesh: after adding (10, 20) and (30, 40), a point
  // can also snap to (10, 40). The lists can differ in length, since repeated values are dropped
  // on each axis.
  if (addto(vis_snap.xlist, x) < 0) return -1;
  if (addto(vis_snap.ylist, y) < 0) return -1;
  return 0;
}

void vis_gridclr() {
  // Swapping with a temporary gives the memory back, which clear() would not do.
  std::vector<double>().swap(vis_snap.xlist);
  std::vector<double>().swap(vis_snap.ylist);
}

int vis_gridfindx(double x) { return findin(vis_snap.xlist, x); }
int vis_gridfindy(double y) { return findin(vis_snap.ylist, y); }

double vis_snapx(double x) {
  return snapaxis(x, vis_snap.xlock, vis_snap.xlockval, vis_snap.gridx, vis_snap.xlist);
}
double vis_snapy(double y) {
  return snapaxis(y, vis_snap.ylock, vis_snap.ylockval, vis_snap.gridy, vis_snap.ylist);
}

void vis_viewinputreset() {
  VisSnap &s = vis_snap;
  // The pointer's row is counted from the top, so it is turned around: with a height of 600, row 0
  // becomes 599. The work area's offset is taken off after that.
  int col = vis_input.ptrx, row = vis_main.drawh - vis_input.ptry - 1;
  s.ptrcol = col - vis_view.left;
  s.ptrrow = row - vis_view.bottom;
  s.gridx = s.gridy = 0;
  // Snapping starts switched off; setting a step alone has no effect until this is cleared.
  s.off = 1;
  s.suspended = s.xlock = s.ylock = 0;
  s.xlist.clear();
  s.ylist.clear();
  s.gridmode = 0;
  s.crosshair = 0;
  s.useiactmouse = 0;
  s.lastbuttons = 0;
  s.dragthreshold = 5;
}

void vis_viewreset() {
  vis_view = VisView{};
  vis_view.unitsmm = 37.795275590551185;
  vis_snap = VisSnap{};
  vis_textscroll = VisTextScroll{};
}

namespace {
struct ViewInit {
  // The only view value that does not start at zero: 960 units per inch / 25.4. vis_viewreset sets
  // it again, because its assignment wipes the whole struct.
  ViewInit() { vis_view.unitsmm = 37.795275590551185; }
} viewinit;
}  // namespace
