// The redraw of artscope's loaded data and its drawing primitives (cvw_draw.h).
#include "cvw_draw.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "cvw_model.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "geo_outline.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_info.h"
#include "led_msg.h"
#include "led_prim.h"
#include "led_state.h"
#include "rtp_callout.h"
#include "vis_display.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_stroke.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

constexpr double kDash = 75.59055118110237;  // 2 mm
constexpr double kDashRatio = 0.4;
constexpr double kOriginArm = 188.9763779527559;  // 5 mm
constexpr double kOffsetArm = 94.48818897637796;  // 2.5 mm
constexpr double kGridMin = 113.38582677165356;   // smallest on-screen grid spacing
// Slightly below pi/6 (0.523599), so when cvw_thermalarcs succeeds each arc still has a half span
// of at least about 0.0001 rad.
constexpr double kThermMax = 0.5234987755982988;  // gap angle closing the arcs
constexpr double kLetterScale = 0.005208333333333333;
constexpr double kPi = 3.14159265358979323846;

constexpr int kAllLayers = -1, kOutlineLayer = -2, kDrillLayer = -7, kFrameLayer = -8;
constexpr int kOriginLayer = -9, kHighlight = -11, kFirstClass = -12;

// The values index both kWarnings and CvwDrawState::warned, so the order of the texts and the size
// of warned must follow this enum.
enum { kWarnUndef, kWarnThermal, kWarnZero };
const char *const kWarnings[] = {"Undefinierte Blende verwendet (siehe Report)!",
                                 "Linie mit Waermefallenblende!", "Linie mit Laenge null!"};

CvwDrawState g_state;

// Gives each message once per redraw: cvw_redraw clears the flags before drawing, and they stay
// set through all attribute group passes.
void warn(int which) {
  if (g_state.warned[which]) return;
  g_state.warned[which] = 1;
  vis_errmsg(kWarnings[which]);
}

// Converts into one shared static buffer whose capacity is kept between calls. The buffer is
// overwritten by the next call, so nothing may hold on to its points.
void poly(const GeoPoint *p, int n, int mode, int colour) {
  if (n <= 0 || colour == 0) return;
  static std::vector<VisPoint> v;  // reused: the redraw converts millions of polygons
  v.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) v[static_cast<size_t>(i)] = {p[i].x, p[i].y, p[i].type};
  vis_drawpoly(v.data(), n, mode, colour, 0);
}

// A box that only touches the window edge counts as visible.
bool boxvisible(double x1, double y1, double x2, double y2) {
  return x2 >= vis_view.xmin && x1 <= vis_view.xmax && y2 >= vis_view.ymin && y1 <= vis_view.ymax;
}

// True for types 0 to 5, 9 and 10. For other types lines and flashes are not drawn, and the filled
// drawing warns about them.
bool definedtype(int type) { return type >= 0 && type <= 10 && (type < 6 || type > 8); }

// The Gerber dataset of position gi among the Gerber datasets (null when missing).
const CvwDataset *gerberds(int gi) {
  for (int i = 0; i < cvw_model.datasets.count; i++) {
    const CvwDataset *d = cvw_model.datasets[i];
    if (d->kind == 0 && d->index == gi) return d;
  }
  return nullptr;
}

// Items [*from, *to) of Gerber dataset gi in a per-dataset start list of an item array of count.
void dsrange(const CvwArray<int> &start, int gi, int count, int *from, int *to) {
  *from = gi < start.count ? start[gi] : count;
  *to = gi + 1 < start.count ? start[gi + 1] : count;
}

// Colour and fill of an item of record r in dataset ds: the record's (line or flash) with
// colour assignment by D-code, the dataset layer's by layer. Negative colours count as 0.
void itemcolour(const CvwDcode &r, const CvwDataset *ds, bool flash, int *colour, int *fill) {
  // Layer colours need a dataset to name the layer. Data without one falls through to the record's
  // own colours even in layer mode.
  if (cvw_set.colormode == 1 && ds) {
    int layer = flash ? ds->flashlayer : ds->linelayer;
    *colour = cvw_laycolor(layer);
    *fill = led_getlaypattern(layer);
    return;
  }
  *colour = flash ? r.flashcolor : r.linecolor;
  *fill = flash ? r.flashfill : r.linefill;
  if (*colour < 0) *colour = 0;
}

// A width exactly at the limit counts as wide, the same boundary that cvw_drawthermal uses for its
// arcs.
bool thin(double width) { return width * led_st().zoom < cvw_set.widthlimit; }

// The segments of an open polyline: fn(i) for every segment start i (straight: i, i+1; arc: i,
// centre i+1, end i+2).
template <class Fn>
void segments(const GeoPoint *p, int n, Fn fn) {
  // The end of one segment is the start of the next, so an arc advances by 2 and a straight piece
  // by 1. With four points, corner, corner, centre, corner, fn gets 0 (straight) and 1 (arc), and
  // i = 3 ends the loop.
  for (int i = 0; i + 1 < n;) {
    if (p[i + 1].type != GEO_PT_CORNER) {
      // An arc whose end point is missing is dropped, so fn may read i + 2 whenever point i + 1 is
      // a centre.
      if (i + 2 >= n) return;
      fn(i);
      i += 2;
    } else {
      fn(i);
      i += 1;
    }
  }
}

// The polylines and flashes of a round aperture drawn filled go into one stroke batch of the
// window library (each pixel set once, the work bounded by the work area); set while one is open.
bool g_batch = false;

// Whether the polylines of record r drawn in mode go into a stroke batch: round apertures (and
// thermal ones, drawn as round) wide enough to be drawn as their outlines, filled.
bool batchable(const CvwDcode &r, int mode) {
  // Thin lines are kept out because a batch strokes at the full pen width, while roundline draws
  // them as plain polylines in mode 2.
  return mode == 1 && (r.type == CMP_APT_ROUND || r.type == CMP_APT_THERMAL) && !thin(r.xsize);
}

void strokeline(const GeoPoint *p, int n) {
  static std::vector<VisPoint> v;
  v.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) v[static_cast<size_t>(i)] = {p[i].x, p[i].y, p[i].type};
  vis_strokeline(v.data(), n);
}

// A polyline drawn with a round aperture of width w: thin, into the open stroke batch, or every
// segment's outline.
void roundline(const GeoPoint *p, int n, double w, int mode, int colour) {
  if (colour == 0) return;
  // Inside a batch w, mode and colour have no effect: pen width and colour were fixed by
  // vis_strokebegin in drawfilled.
  if (g_batch) {
    strokeline(p, n);
    return;
  }
  if (thin(w)) {
    poly(p, n, 2, colour);
    return;
  }
  // The outline is built with the shared work area, so each one is drawn at once, before the next
  // segment is computed.
  GeoWork *work = led_primwork();
  segments(p, n, [&](int i) {
    const GeoPoint *out = nullptr;
    int no = 0;
    geo_segoutline(work, p, n, i, w, &out, &no);
    if (no > 0) poly(out, no, mode, colour);
  });
}

void squareline(const GeoPoint *p, int n, double w, int mode, int colour) {
  if (colour == 0) return;
  if (thin(w)) {
    poly(p, n, 2, colour);
    return;
  }
  segments(p, n, [&](int i) {
    // For an arc, p[i + 1] is the centre, so its end is p[i + 2]. The arc is drawn as one straight
    // stroke from start to end.
    const GeoPoint &e = p[i + 1].type != GEO_PT_CORNER ? p[i + 2] : p[i + 1];
    cvw_drawsquareline(p[i].x, p[i].y, e.x, e.y, w, mode, colour);
  });
}

// The aperture outline of r at (x, y) as a polygon.
void outlineat(const CvwDcode &r, double x, double y, int mode, int colour) {
  if (r.shapecount <= 0 || colour == 0) return;
  GeoPoint moved[CVW_SHAPEMAX];
  cvw_shapemove(moved, r.shapecount, r.shape, x, y);
  poly(moved, r.shapecount, mode, colour);
}

// One polyline of record r (point count n) in colour and fill mode; outline 1 in outline mode
// (areas as outlines, thermal lines skipped, no warnings).
void drawline(CvwDcode &r, const CvwLine &l, int n, int colour, int mode, bool outline) {
  // The sign of n selects the kind of item: negative is a closed area of -n points, 1 a
  // zero-length line, larger values an open polyline. Outline mode leaves counters and warnings
  // alone because drawfilled has already handled the same items in this pass.
  if (n < 0) {
    poly(l.pts, -n, outline ? 0 : mode, colour);
    return;
  }
  if (n == 1) {
    // A single point exactly at (0, 0) is only counted in originpoints. It is neither marked nor
    // warned about.
    if (l.pts[0].x == 0 && l.pts[0].y == 0) {
      if (!outline) r.originpoints++;
      return;
    }
    // Counted before the colour test, so zero-length lines of a switched-off colour are included
    // in zerolines.
    if (!outline) r.zerolines++;
    if (colour == 0) return;
    if (!definedtype(r.type)) {
      if (!outline) warn(kWarnUndef);
      return;
    }
    if (!outline) warn(kWarnZero);
    // Marked with the full aperture outline in the highlight colour, whatever colour the record
    // has.
    outlineat(r, l.pts[0].x, l.pts[0].y, outline ? 0 : 1, cvw_laycolor(kHighlight));
    return;
  }
  if (colour == 0) return;
  switch (r.type) {
    case CMP_APT_ROUND: roundline(l.pts, n, r.xsize, mode, colour); break;
    case CMP_APT_SQUARE: squareline(l.pts, n, r.xsize, mode, colour); break;
    // Thermal lines appear as round lines in the highlight colour. In a batch that colour comes
    // from drawfilled's vis_strokebegin, since roundline then ignores the one passed here.
    case CMP_APT_THERMAL:
      if (outline) break;
      warn(kWarnThermal);
      roundline(l.pts, n, r.xsize, mode, cvw_laycolor(kHighlight));
      break;
    // Lines of this type are skipped without a warning.
    case CMP_APT_SPECIAL: break;
    default:
      if (!outline) warn(kWarnUndef);
      break;
  }
}

void drawflashes(const CvwDcode &r, int from, int to, int mode, int colour) {
  if (colour == 0) return;
  if (!definedtype(r.type)) {
    // An empty range must not warn, because drawfilled also calls this for datasets without
    // flashes of the D-code.
    if (from < to) warn(kWarnUndef);
    return;
  }
  // Filled round flashes need no polygon: the pen has the aperture's diameter and each flash is
  // one disc. The shapecount test keeps the rule of cvw_drawflash that an aperture without an
  // outline draws nothing.
  if (mode == 1 && r.type == CMP_APT_ROUND && r.shapecount > 0) {  // discs of one pen
    vis_strokebegin(r.xsize, colour, 0);
    for (int i = from; i < to; i++) vis_strokedisc(r.flashes[i].x, r.flashes[i].y);
    vis_strokeend();
    return;
  }
  for (int i = from; i < to; i++)
    cvw_drawflash(r.flashes[i].x, r.flashes[i].y, r.type, r.xsize, r.ysize, r.shape, r.shapecount,
                  mode, colour);
}

// The record's line and flash ranges of every Gerber dataset in order (at least once, without
// a dataset, for data read outside a registered dataset).
template <class Fn>
void perdataset(const CvwDcode &r, Fn fn) {
  int n = cvw_model.gerbercount > 0 ? cvw_model.gerbercount : 1;
  for (int gi = 0; gi < n; gi++) {
    int lf, lt, ff, ft;
    // With starts {0, 5} and 8 items, dataset 0 gets [0, 5), dataset 1 gets [5, 8), and a dataset
    // beyond the list gets the empty range [8, 8).
    dsrange(r.linestart, gi, r.lines.count, &lf, &lt);
    dsrange(r.flashstart, gi, r.flashes.count, &ff, &ft);
    // Without Gerber datasets an empty start list would give count to count, an empty range.
    // Starting at 0 makes the single pass cover the items.
    if (cvw_model.gerbercount == 0) lf = ff = 0;
    fn(gi, gerberds(gi), lf, lt, ff, ft);
  }
}

// Steps of the filled drawing: areas, then per D-code polylines and flashes.
void drawfilled() {
  // Areas come first so that lines and flashes lie over them, and within a D-code the flashes
  // follow the polylines. Higher D-codes are drawn over lower ones.
  CvwDcode *recs = cvw_model.dcodes;
  CvwDcode &areas = recs[CVW_AREADCODE];
  perdataset(areas, [&](int, const CvwDataset *ds, int lf, int lt, int, int) {
    int colour, fill;
    itemcolour(areas, ds, false, &colour, &fill);
    int mode = cvw_fillmode(fill);
    for (int i = lf; i < lt; i++) {
      // The sign of the point count makes no difference for areas: both forms are closed polygons
      // of |n| points, and 0 means nothing to draw.
      int n = areas.linepoints[i];
      if (n != 0) poly(areas.lines[i].pts, n < 0 ? -n : n, mode, colour);
    }
  });
  // Applies only with colour by layer and more than one Gerber dataset. The via D-code's flashes
  // then take the common colour of layer -1 instead of each dataset's layer colour.
  const bool byvia = cvw_set.colormode == 1 && cvw_model.gerbercount > 1;
  for (int d = 10; d < CVW_DCODES; d++) {
    CvwDcode &r = recs[d];
    // Reset before the empty-record test, and in every pass, so the counters hold the result of
    // one pass rather than the sum over the group passes.
    r.zerolines = r.originpoints = 0;
    if (r.lines.count == 0 && r.flashes.count == 0) continue;
    perdataset(r, [&](int, const CvwDataset *ds, int lf, int lt, int, int) {
      int colour, fill;
      itemcolour(r, ds, false, &colour, &fill);
      // cvw_fillmode may set the window library's dash, so it is called for each dataset before
      // that dataset's items are drawn.
      int mode = cvw_fillmode(fill);
      // Zero-length lines are marked over the batch's strokes.
      g_batch = lf < lt && colour != 0 && batchable(r, mode);
      // strokeline passes no colour, so the highlight colour of thermal lines has to be chosen
      // when the batch opens.
      if (g_batch)
        vis_strokebegin(r.xsize, r.type == CMP_APT_THERMAL ? cvw_laycolor(kHighlight) : colour, 0);
      for (int i = lf; i < lt; i++) {
        int n = r.linepoints[i];
        // Single points are held back while the batch is open and drawn by the second loop after
        // vis_strokeend. Without a batch they are drawn here in item order.
        if (n == 0 || (g_batch && n == 1)) continue;
        drawline(r, r.lines[i], n, colour, mode, false);
        led_pump();
      }
      if (g_batch) {
        vis_strokeend();
        // Cleared together with the end of the batch. Left set, roundline would send the next
        // D-code's lines to a batch that is already closed.
        g_batch = false;
        for (int i = lf; i < lt; i++)
          if (r.linepoints[i] == 1) drawline(r, r.lines[i], 1, colour, mode, false);
      }
    });
    if (byvia && d == cvw_set.viadcode) {
      int ff, ft;
      dsrange(r.flashstart, 0, r.flashes.count, &ff, &ft);
      // Only the first dataset's via flashes are drawn, from 0 to the start of the second dataset.
      // The continue then skips those of the other datasets, while polylines of this D-code were
      // already drawn above.
      drawflashes(r, 0, ft, cvw_fillmode(led_getlaypattern(kAllLayers)), cvw_laycolor(kAllLayers));
      continue;
    }
    perdataset(r, [&](int, const CvwDataset *ds, int, int, int ff, int ft) {
      int colour, fill;
      itemcolour(r, ds, true, &colour, &fill);
      drawflashes(r, ff, ft, cvw_fillmode(fill), colour);
    });
  }
}

// The outline mode: every item's outline in the outline colour.
void drawoutlines() {
  CvwDcode *recs = cvw_model.dcodes;
  const bool bylayer = cvw_set.colormode == 1;
  for (int d = CVW_AREADCODE; d < CVW_DCODES; d++) {
    CvwDcode &r = recs[d];
    // Records between the area record and D10 are passed over, so the same records are handled as
    // in drawfilled.
    if (d > CVW_AREADCODE && d < 10) continue;
    if (r.lines.count == 0 && r.flashes.count == 0) continue;
    // By D-code the record's border colour decides and a negative one counts as off. By layer all
    // outlines share the colour of layer -2.
    int colour = bylayer ? cvw_laycolor(kOutlineLayer) : (r.bordercolor < 0 ? 0 : r.bordercolor);
    if (colour == 0) continue;
    perdataset(r, [&](int, const CvwDataset *ds, int lf, int lt, int ff, int ft) {
      // The shared outline colour says nothing about a single layer, so items on a switched-off
      // layer are removed by emptying their range.
      if (bylayer && ds && cvw_laycolor(ds->linelayer) == 0) lt = lf;
      if (bylayer && ds && cvw_laycolor(ds->flashlayer) == 0) ft = ff;
      for (int i = lf; i < lt; i++) {
        int n = r.linepoints[i];
        if (n == 0) continue;
        if (d == CVW_AREADCODE)
          poly(r.lines[i].pts, n < 0 ? -n : n, 0, colour);
        else
          drawline(r, r.lines[i], n, colour, 0, true);
      }
      // Flash outlines are left out for areas, thermals and undefined types. Thermal flashes
      // appear only as the arcs of the filled drawing.
      if (d == CVW_AREADCODE || r.type == CMP_APT_THERMAL || !definedtype(r.type)) return;
      for (int i = ff; i < ft; i++) outlineat(r, r.flashes[i].x, r.flashes[i].y, 0, colour);
    });
  }
}

// The text is stroked through led_strokeline with the settings in led_dc, so colour, mode and
// width are saved, set for a thin stroke and put back afterwards. Returns the result of
// ldm_vecttext.
int classletter(double x, double y, double r, const char *text, int colour) {
  int saved = led_dc.strokecolor, savedmode = led_dc.mode;
  double savedw = led_dc.strokewidth;
  led_dc.strokecolor = colour, led_dc.mode = 2, led_dc.strokewidth = 0;
  int e = ldm_vecttext(x, y, 0, 0, r * kLetterScale, 1, 0, 0x600, text, led_strokeline);
  led_dc.strokecolor = saved, led_dc.mode = savedmode, led_dc.strokewidth = savedw;
  return e;
}

// The holes of one drill class of a tool: discs of the tool filled, or thin circles with a
// cross and the class letter; one stroke batch for the class.
void drawholes(const CvwTool &tool, int dclass) {
  // Each class has its own layer: class 3 ("C") uses -12 - 3 = -15 for both colour and pattern.
  const int layer = kFirstClass - dclass;
  const int colour = cvw_laycolor(layer);
  if (colour == 0) return;
  const double r = tool.diameter / 2;
  const bool filled = led_getlaypattern(layer) == 1;
  // Selects the class and the visible part in one test. Both loops use it, so a hole skipped as a
  // circle gets no letter either.
  auto visible = [&](const CvwHole &h) {
    return h.dclass == dclass && boxvisible(h.x - r, h.y - r, h.x + r, h.y + r);
  };
  // Discs take their size from the pen, so it has the tool diameter. Circles and crosses use width
  // 0.
  vis_strokebegin(filled ? tool.diameter : 0, colour, 0);
  for (int i = 0; i < tool.holes.count; i++) {
    const CvwHole &h = tool.holes[i];
    if (!visible(h)) continue;
    if (filled) {
      vis_strokedisc(h.x, h.y);
      continue;
    }
    vis_strokecircle(h.x, h.y, r);
    vis_strokesegment(h.x - r, h.y, h.x + r, h.y);
    vis_strokesegment(h.x, h.y - r, h.x, h.y + r);
  }
  vis_strokeend();
  // Letters are drawn after the batch has ended, because classletter uses its own stroke settings.
  // Class 0 and filled holes get none; class 3 gives 'A' + 3 - 1 = 'C'.
  if (filled || dclass < 1 || dclass > 26) return;
  const char letter[2] = {char('A' + dclass - 1), 0};
  for (int i = 0; i < tool.holes.count; i++)
    if (visible(tool.holes[i])) classletter(tool.holes[i].x, tool.holes[i].y, r, letter, colour);
}

void drawdrill() {
  const int routcolour = cvw_laycolor(kDrillLayer);
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tool = *cvw_model.tools[t];
    const double r = tool.diameter / 2;
    // Marks the classes 0 to 26 that occur, so drawholes, which scans all holes of the tool, runs
    // only for those. Holes with a class outside this range are not drawn.
    bool used[27] = {};
    for (int i = 0; i < tool.holes.count; i++)
      if (tool.holes[i].dclass >= 0 && tool.holes[i].dclass <= 26)
        used[tool.holes[i].dclass] = true;
    for (int c = 0; c <= 26; c++)
      if (used[c]) drawholes(tool, c);
    if (routcolour == 0 || tool.paths.count == 0) continue;
    vis_strokebegin(0, routcolour, 0);
    for (int i = 0; i < tool.paths.count; i++) {
      int n = tool.pathpoints[i];
      if (n <= 0) continue;
      const GeoPoint *p = tool.paths[i].pts;
      strokeline(p, n);
      // A circle of the tool's radius marks where the path starts, and the letter drawn by the
      // second loop sits at the same point.
      vis_strokecircle(p[0].x, p[0].y, r);
      led_pump();
    }
    vis_strokeend();
    for (int i = 0; i < tool.paths.count; i++) {
      int n = tool.pathpoints[i];
      if (n <= 0) continue;
      const GeoPoint *p = tool.paths[i].pts;
      // A path without an entry counts as 40. 41 gives "L", 42 gives "R" and every other value
      // "C".
      int comp = i < tool.pathcomp.count ? tool.pathcomp[i] : 40;
      const char *letter = comp == 41 ? "L" : comp == 42 ? "R" : "C";
      classletter(p[0].x, p[0].y, r, letter, routcolour);
    }
  }
}

// Runs once per attribute group pass and must draw the same way each time. Outlines lie over the
// filled items, and drill data over both.
void drawdata() {
  if (!cvw_model.dcodes) return;
  drawfilled();
  if (cvw_set.drawmode == 1) drawoutlines();
  drawdrill();
}

int cmd_redraw(int, int, int) { return cvw_redraw(); }

}  // namespace

CvwDrawState &cvw_draw() { return g_state; }

// Call it right before drawing with the result: selector 2 changes the window library's dash and
// returns mode 4. A pattern keeps only bits 4 to 8, so 0x5f gives 0x50 | 3 = 0x53.
int cvw_fillmode(int fill) {
  switch (fill & 3) {
    case 0: return 0;
    case 1: return 1;
    case 2: vis_setdash(kDash, kDashRatio); return 4;
    default: return (fill & 0x1f0) | 3;
  }
}

int cvw_laycolor(int layer) { return led_laycolor(layer); }

std::string cvw_layername(int layer) {
  char t[64] = "";
  if (layer >= LDM_LAYER_DOC) {
    // Documentary layers take 16 codes each, of which sides 0, 1 and 2 are used. Offset 18 gives n
    // = 1 and side 2, shown without a name as "Dokumentarlage 2 Beide Seiten".
    int n = (layer - LDM_LAYER_DOC) / 16, side = (layer - LDM_LAYER_DOC) % 16;
    if (n >= LDM_DOCLAYERS || side > 2) return "";
    // The name is cut to 40 characters, so with the longest suffix (13) the text still fits into
    // t.
    const char *name = ldm_setup.doc[n].name;
    if (name[0])
      side == 2 ? std::snprintf(t, sizeof t, "%.40s Beide Seiten", name)
                : std::snprintf(t, sizeof t, "%.40s Seite %d", name, side + 1);
    else
      side == 2 ? std::snprintf(t, sizeof t, "Dokumentarlage %d Beide Seiten", n + 1)
                : std::snprintf(t, sizeof t, "Dokumentarlage %d Seite %d", n + 1, side + 1);
  } else if (layer >= 0 && layer <= 767) {
    std::snprintf(t, sizeof t, "Lage %d", layer + 1);
  } else if (layer >= 768 && layer <= 779) {
    // Codes 768 to 779 become "Power 1" to "Power 12".
    std::snprintf(t, sizeof t, "Power %d", layer - 767);
  } else if (layer == -1) {
    return "Alle";
  } else if (layer == -2) {
    return "Umrandung";
  } else if (layer == -5) {
    return cvw_layername(ldm_elem.state.T);
  } else if (layer == -6) {
    return "Innenlagen";
  }
  return t;
}

// The sum is formed in double and rounded to float once. out needs room for count points.
void cvw_shapemove(GeoPoint *out, int count, const GeoPoint *shape, double x, double y) {
  for (int i = 0; i < count; i++)
    out[i] = {float(shape[i].x + x), float(shape[i].y + y), shape[i].type};
}

void cvw_drawflash(double x, double y, int type, double xsize, double ysize, const GeoPoint *shape,
                   int count, int mode, int colour) {
  if (colour == 0 || count <= 0) return;
  // Tested before the window check and without using the shape, since a thermal is built from its
  // radius and the thermal settings alone.
  if (type == CMP_APT_THERMAL) {
    cvw_drawthermal(x, y, xsize / 2, mode, colour);
    return;
  }
  if (!boxvisible(x - xsize / 2, y - ysize / 2, x + xsize / 2, y + ysize / 2)) return;
  GeoPoint moved[CVW_SHAPEMAX];
  if (count > CVW_SHAPEMAX) count = CVW_SHAPEMAX;
  cvw_shapemove(moved, count, shape, x, y);
  poly(moved, count, mode, colour);
}

void cvw_drawsquareline(double x1, double y1, double x2, double y2, double width, int mode,
                        int colour) {
  if (colour == 0) return;
  const double h = width / 2;
  if (std::fmax(x1, x2) + h < vis_view.xmin || std::fmin(x1, x2) - h > vis_view.xmax ||
      std::fmax(y1, y2) + h < vis_view.ymin || std::fmin(y1, y2) - h > vis_view.ymax)
    return;
  // sx and sy point from the first end away from the second. From (0, 0) to (100, 50) with width
  // 20 both are -10, giving (-10, -10), (-10, 10), (90, 60), (110, 60), (110, 40), (10, -10). For
  // horizontal and vertical strokes the hull becomes a rectangle.
  const double sx = x1 < x2 ? -h : h, sy = y1 < y2 ? -h : h;
  const GeoPoint p[6] = {
      {float(x1 + sx), float(y1 + sy), 0}, {float(x1 + sx), float(y1 - sy), 0},
      {float(x2 + sx), float(y2 - sy), 0}, {float(x2 - sx), float(y2 - sy), 0},
      {float(x2 - sx), float(y2 + sy), 0}, {float(x1 - sx), float(y1 + sy), 0},
  };
  poly(p, 6, mode, colour);
}

// The gap angle follows from the law of cosines for a chord of t / 2: cos u = 1 - t * t / (8 * r *
// r). With r = 100 and t = 40, c is 0.98 and u about 11.5 degrees, which leaves a half span of
// 18.5 degrees. On -1 neither centre nor half is written.
int cvw_thermalarcs(double r, double centre[4], double *half) {
  const double t = cvw_set.thermiso;
  // Written this way it also rejects a NaN radius, and it has to come before the division by r.
  if (!(r > 0)) return -1;
  const double c = 1 - t * t / (8 * r * r);
  // A gap wide compared with the radius puts c below the range of acos. Using pi instead makes the
  // next test report closed arcs.
  const double u = c <= -1 ? kPi : std::acos(c);
  if (u >= kThermMax) return -1;
  const double base = cvw_set.thermangle == 0 ? kPi / 4 : 0;
  for (int k = 0; k < 4; k++) centre[k] = base + k * kPi / 2;
  *half = kPi / 6 - u;
  return 0;
}

void cvw_drawthermal(double x, double y, double r, int mode, int colour) {
  double centre[4], half;
  // half is set only when cvw_thermalarcs returns 0, so this test must come before the loop.
  if (colour == 0 || cvw_thermalarcs(r, centre, &half) != 0) return;
  const double t = cvw_set.thermiso;
  const bool wide = t * led_st().zoom >= cvw_set.widthlimit;
  for (double a : centre) {
    const double xs = x + r * std::cos(a - half), ys = y + r * std::sin(a - half);
    const double xe = x + r * std::cos(a + half), ye = y + r * std::sin(a + half);
    if (!wide) {
      // Thin arcs ignore mode. The centre goes between start and end here, whereas geo_arcoutline
      // takes it after both.
      vis_drawarc(xs, ys, x, y, xe, ye, 0, colour, 0);
      continue;
    }
    const GeoPoint *out = nullptr;
    int n = 0;
    geo_arcoutline(led_primwork(), xs, ys, xe, ye, x, y, 0, t, &out, &n);
    poly(out, n, mode, colour);
  }
}

void cvw_drawframe() {
  const int colour = cvw_laycolor(kFrameLayer);
  if (colour == 0) return;
  const CvwBounds &b = cvw_model.bounds;
  vis_drawrect(b.xmin, b.ymin, b.xmax, b.ymax, 0, colour, 0);
}

void cvw_draworigin() {
  const int colour = cvw_laycolor(kOriginLayer);
  if (colour == 0) return;
  vis_drawline(-kOriginArm, 0, kOriginArm, 0, colour, 0);
  vis_drawline(0, -kOriginArm, 0, kOriginArm, colour, 0);
  // An offset of zero on both axes means there is no second cross. Otherwise its arms are 2.5 mm
  // towards negative and 5 mm towards positive values, which tells it from the symmetrical origin
  // cross.
  const double ox = cvw_set.readoffx, oy = cvw_set.readoffy;
  if (ox == 0 && oy == 0) return;
  vis_drawline(ox - kOffsetArm, oy, ox + kOriginArm, oy, colour, 0);
  vis_drawline(ox, oy - kOffsetArm, ox, oy + kOriginArm, colour, 0);
}

void cvw_drawbgrid() {
  const int colour = cvw_laycolor(kFrameLayer);
  const double gx = cvw_set.bgridx, gy = cvw_set.bgridy, z = led_st().zoom;
  // Both spacings must be above zero and reach 3 mm after zooming, so a 1 mm grid appears from a
  // zoom of about 3. If either axis is too dense the whole grid is left out.
  if (colour == 0 || !(gx > 1e-20 && gy > 1e-20) || gx * z < kGridMin || gy * z < kGridMin) return;
  vis_drawgrid(0, 0, gx, gy, cvw_set.linegrid == 1 ? 1 : 0, colour, 0);
}

// Order matters here: the zoom event runs first, then the start screen may end the redraw, then
// decorations are drawn, and the data last so that it lies over them. The path and group calls are
// opened and closed in nested pairs around the drawing.
int cvw_redraw() {
  LedState &s = led_st();
  if (g_state.viewchanged || s.zoompending) {
    // Cleared before the event program runs, so a redraw started from within it does not run the
    // event again.
    g_state.viewchanged = s.zoompending = 0;
    if (vis_view.state != 0) vis_clearscreen();
    led_shellops().runulprog(1, RTP_EV_ZOOM, nullptr);
  }
  // startleft stays set once data has been drawn, so removing the last dataset later leads to an
  // empty work area instead of the start screen.
  if (cvw_model.datasets.count == 0 && !g_state.startleft) {
    led_startscreen();
    return 0;
  }
  g_state.startleft = 1;
  // A full redraw answers every request for one made before it (a layer shown by a load asks
  // for one, which the load's fit has drawn: the post-command update must not draw it again).
  vis_open.redrawreq = 0;
  for (int &w : g_state.warned) w = 0;
  vis_clearscreen();
  vis_pathopen();
  cvw_drawbgrid();
  cvw_draworigin();
  cvw_drawframe();
  vis_drawgroupbegin();
  // With grouping active the data is drawn once for pass -1 and once more for each group. The
  // group count is read only after pass -1 has gone through the data.
  if (vis_group.active) {
    vis_drawgrouppass(-1);
    drawdata();
    const int groups = vis_group.count;
    for (int g = 0; g < groups; g++) {
      vis_drawgrouppass(g);
      drawdata();
    }
  } else {
    drawdata();
  }
  vis_drawgroupend();
  vis_pathclose();
  led_colors().dispchanged = 0;
  return 0;
}

// The status line is updated in either case and gets the inside flag, while items are searched
// only when the pointer is inside.
void cvw_ptrmove(double x, double y, int inside) {
  led_statuscoords(x, y, inside);
  if (inside) cvw_elementinfo(x, y);
}

// After this, command 100 and the layout display's redraw hook both end in cvw_redraw.
void cvw_drawwire() {
  cvw_sethandler(100, cmd_redraw);
  led_shellops().redraw = cvw_redraw;
  vis_setmovecall(cvw_ptrmove);
}
