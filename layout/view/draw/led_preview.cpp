// Element preview of the element selection dialogs.
//
// The previewed macro is loaded into the macro table (with a reference held while it is drawn),
// scanned once with the preview callbacks and the pin grid scan, and released again when
// nothing else refers to it. Drawing goes through led_drawpopuppoly into the bitmap area
// selected for the preview; every plan point is moved by the preview origin first.
#include "led_preview.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ddb.h"
#include "geo_outline.h"
#include "ldm_elem.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_prim.h"
#include "led_state.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_world.h"

namespace {

constexpr double kDash = 75.59055118110237;  // 2 mm dash length
constexpr double kDashRatio = 0.4;
constexpr double kDrillDetail = 3.7795275590551185;  // 0.1 mm on screen
constexpr double kTextDetail = 18.897637795275593;   // 0.5 mm on screen
constexpr double kMinSize = 0.01;                    // smallest box and area side
constexpr double kFill = 0.95;                       // share of the area the box fills
constexpr double kRadToMm = 0.05291666666666666;     // drill radius -> diameter in mm
constexpr double kRadToMil = 2.0833333333333335;     // drill radius -> diameter in mil
constexpr double kUnitToMm = 0.02645833333333333;
constexpr double kUnitToMil = 1.0416666666666667;

// State of one preview scan.
struct Preview {
  double zoom = 1;         // preview zoom: columns per unit
  double mindrill = -1;    // smallest drill radius met, -1 none
  int colour = 0;          // colour set by the layer filter
  double strokewidth = 0;  // stroke width of vectorised texts, 0 thin
  int strokecolour = 0;
  int strokestyle = 1;
  int cls = 0;  // previewed element class
} g_pv;

bool reaches(double size) { return size * g_pv.zoom >= led_st().widthlimit; }

// The element class of the scanned item is in the mask.
bool classbit(int mask) {
  int c = ldm_scanclass();
  return c >= 0 && c < 31 ? (mask >> c) & 1 : true;
}

// Plan points drawn into the preview area in a fill mode.
void draw(const GeoPoint *p, int n, int style, int colour) {
  led_previewpoly(p, n, style, colour, g_pv.zoom);
}

void line(double x1, double y1, double x2, double y2, int colour) {
  GeoPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
  draw(p, 2, 2, colour);
}

// A circle of radius r about (x, y) as two half arcs.
void circle(double x, double y, double r, int style, int colour) {
  GeoPoint p[5] = {{float(x + r), float(y), 0},
                   {float(x), float(y), GEO_PT_CCW},
                   {float(x - r), float(y), 0},
                   {float(x), float(y), GEO_PT_CCW},
                   {float(x + r), float(y), 0}};
  draw(p, 5, style, colour);
}

// Every segment of a point list as a width outline.
void segoutlines(const GeoPoint *p, int n, double width, int style, int colour, bool closed) {
  std::vector<GeoPoint> pts(p, p + n);
  if (closed && n > 1) pts.push_back(p[0]);
  int m = static_cast<int>(pts.size());
  for (int i = 0; i + 1 < m; ++i) {
    const GeoPoint *out = nullptr;
    int nout = 0;
    geo_segoutline(led_primwork(), pts.data(), m, i, width, &out, &nout);
    if (nout > 0) draw(out, nout, style, colour);
  }
}

int prevlayer(int layer) {
  int c = led_laycolor(layer);
  if (c == 0) return 0;
  g_pv.colour = c;
  return 1;
}

// A thin text (drill class letters) in a colour.
int thintext(const char *text, double x, double y, double height, int colour) {
  g_pv.strokewidth = 0;
  g_pv.strokecolour = colour;
  return ldm_vecttext(x, y, 0, 0, height / 96.0, 1, 0, 0, text, led_prevstrokeline);
}

// Draws macro entry into the selected area of w x h cells. 0, -1 (no box, area too small),
// -2 (the scan failed).
int drawmacro(int entry, double w, double h) {
  const LdmEntry *e = ldm_entry(entry);
  if (!e || !e->data || e->TYP != LDM_ITEM_MACRO) return -1;
  const LdmMacro *m = static_cast<const LdmMacro *>(e->data);
  // Scanned at (0, 0) the macro's items land relative to its origin.
  double x0 = m->MLX - m->MNX, y0 = m->MLY - m->MNY, x1 = m->MUX - m->MNX, y1 = m->MUY - m->MNY;
  if (!(x1 - x0 >= kMinSize && y1 - y0 >= kMinSize && w >= kMinSize && h >= kMinSize)) return -1;
  g_pv.zoom = led_previewfit(x0, y0, x1, y1, w, h);
  led_pingridreset(entry);
  led_dc.preview = 1;
  int r = ldm_scanentry(entry, 0, 0, 0, 0, 0, led_pingridscan, led_prevpoly, led_prevpath,
                        led_prevtext, led_prevdrill, prevlayer, nullptr);
  led_dc.preview = 0;
  return r == 0 ? 0 : -2;
}

// The info texts of a drawn part or padstack.
void infotexts(int cls, char *out1, char *out2) {
  char a[64], b[64];
  if ((cls == DDB_CLASS_LAYOUTPART || cls == DDB_CLASS_LAYOUTPADSTACK) && out1) {
    if (g_pv.mindrill < 0) {
      std::snprintf(out1, LED_PREVIEWINFO, "%s", led_msg(LED_M_PRVNODRILL));
    } else {
      vis_numstring(a, 3, g_pv.mindrill * kRadToMm);
      vis_numstring(b, 3, g_pv.mindrill * kRadToMil);
      std::snprintf(out1, LED_PREVIEWINFO, led_msg(LED_M_PRVDRILL), a, b);
    }
  }
  if (cls == DDB_CLASS_LAYOUTPART && out2) {
    double d = led_pingrid();
    if (d < 0) {
      std::snprintf(out2, LED_PREVIEWINFO, "%s", led_msg(LED_M_PRVNOGRID));
    } else {
      vis_numstring(a, 3, d * kUnitToMm);
      vis_numstring(b, 3, d * kUnitToMil);
      std::snprintf(out2, LED_PREVIEWINFO, led_msg(LED_M_PRVGRID), a, b);
    }
  }
}

}  // namespace

int led_previewarea(int area, double width, double height) {
  const int saved = vis_pop.cur;
  vis_popsetarea(area);
  VisPoint bg[4] = {
      {0, 0, 0}, {float(width), 0, 0}, {float(width), float(height), 0}, {0, float(height), 0}};
  vis_popdrawpoly(bg, 4, 1, 0, 0);
  return saved;
}

void led_previewpoly(const GeoPoint *p, int n, int style, int colour, double zoom) {
  if (n <= 0) return;
  std::vector<GeoPoint> q(p, p + n);
  for (GeoPoint &pt : q) {
    pt.x = static_cast<float>(pt.x + led_dc.popox);
    pt.y = static_cast<float>(pt.y + led_dc.popoy);
  }
  if (style & 0xC) vis_setpopdash(kDash * zoom, kDashRatio);
  led_drawpopuppoly(n, q.data(), style, colour);
}

double led_previewfit(double x0, double y0, double x1, double y1, double w, double h) {
  double cw = 1, ch = 1;
  vis_charsize(&cw, &ch);
  const double aspect = cw > 0 && ch > 0 ? ch / cw : 1;  // columns per row of equal length
  const double bw = x1 - x0, bh = y1 - y0;
  double s = h / bh;
  const double wide = bw * aspect * h / std::fabs(bh);  // box width in columns at scale s
  if (w < wide) s = s / wide * w;
  s *= kFill;
  led_dc.popsx = s * aspect;
  led_dc.popsy = -s;  // rows count from the top
  led_dc.popox = w / (2 * led_dc.popsx) - (x0 + x1) / 2;
  led_dc.popoy = -(y0 + y1) / 2 - h / (2 * s);
  return led_dc.popsx;
}

int led_elempreview(int area, int cls, double width, double height, const char *file,
                    const char *name, char *out1, char *out2, char *out3, char *out4) {
  for (char *o : {out1, out2, out3, out4})
    if (o) o[0] = 0;
  const int savedarea = led_previewarea(area, width, height);
  if (!name || !*name) {
    vis_popsetarea(savedarea);
    return 0;
  }
  LedState &s = led_st();
  const int modified = s.modified, model = ldm_getmodified(), changed = s.undo.nameschanged;
  g_pv = Preview{};
  g_pv.cls = cls;
  int entry = ldm_loadmacro(file ? file : "", cls, name, -1);
  LdmEntry *e = entry >= 0 ? ldm_entry(entry) : nullptr;
  if (e) e->REFCNT++;
  int r = e ? drawmacro(entry, width, height) : -1;
  if (r == -2) vis_errnomem();
  // Clean-up on every path.
  vis_popsetarea(savedarea);
  if (e) e->REFCNT--;
  ldm_freeunused();
  led_shellops().aftercmd();
  s.modified = modified;
  ldm_setmodified(model);
  s.undo.nameschanged = changed;
  if (r != 0) return -1;
  infotexts(cls, out1, out2);
  return 0;
}

void led_previewcall(int, int area, double width, double height, int, int, int cls,
                     const char *file, const char *name, char *info1, char *info2, char *info3,
                     char *info4) {
  led_elempreview(area, cls, width, height, file, name, info1, info2, info3, info4);
}

int led_prevpath(LdmLine *path, const GeoPoint *p, int layer, int, int *) {
  if (!classbit(led_st().pathclassmask)) return 0;
  const int n = path->PN, colour = g_pv.colour;
  if (layer != LDM_LAYER_AIRLINES && path->WIDTH > 0 && reaches(path->WIDTH))
    segoutlines(p, n, path->WIDTH, led_layfillmode(layer, 1), colour, false);
  else
    draw(p, n, 2, colour);
  return 0;
}

int led_prevpoly(LdmPoly *poly, const GeoPoint *p, int layer, int, int, int *level) {
  const LedState &s = led_st();
  const int kind = poly->TYP, n = poly->PN, colour = g_pv.colour;
  if (kind >= 1 && kind <= 9 && !classbit(s.polyclassmask[kind - 1])) return 0;
  const int style = led_layfillmode(layer, 1);
  switch (kind) {
    case LDM_POLY_COPPER:
    case LDM_POLY_POWER:
    case LDM_POLY_DOCAREA:
      draw(p, n, (kind == LDM_POLY_DOCAREA && layer < 1024) ? 12 : style, colour);
      break;
    case LDM_POLY_OUTLINE:
      if (s.penwidth && s.stdlinewidth > 0 && reaches(s.stdlinewidth))
        segoutlines(p, n, s.stdlinewidth, 1, colour, true);
      else
        draw(p, n, 0, colour);
      break;
    case LDM_POLY_DOCLINE: {
      double w = poly->WIDTH;
      if (w == 0 && s.penwidth) w = s.stdlinewidth;
      if (w > 0 && reaches(w))
        segoutlines(p, n, w, style == 0 ? 1 : style, colour, false);
      else
        draw(p, n, 2 | (((poly->MVIS >> 2) & 3) << 2), colour);
      break;
    }
    case LDM_POLY_FILL:
    case LDM_POLY_HATCH: draw(p, n, 4, colour); break;
    case LDM_POLY_SPLITPOWER: {
      double w = poly->WIDTH;
      if (w == 0 && s.penwidth) w = s.power.splitiso;
      bool hastree = level && *level >= 0;
      if (hastree && w > 0 && reaches(w))
        segoutlines(p, n, w, style, colour, true);
      else
        draw(p, n, hastree ? 0 : style, colour);
      break;
    }
    default: draw(p, n, 0, colour); break;  // kind 0, keepout and selection areas
  }
  return 0;
}

int led_prevtext(LdmText *text, double x, double y, double angle, int mirror, int, double size,
                 const char *shown, int) {
  const LedState &s = led_st();
  if (!classbit(s.textclassmask)) return 0;
  const double as = std::fabs(size);
  if (as <= 0.01) return 0;
  const int colour = g_pv.colour, mode = text ? text->MODE : 0;
  double ox, oy;
  if (ldm_scantextpos(&ox, &oy)) line(ox, oy, x, y, colour);
  if (as * 96 * g_pv.zoom < kTextDetail) {
    // Too small to read: the text's box only.
    GeoPoint moved[4];
    if (led_textoutline(text, size, shown, angle, mirror, x, y, moved) != 0) return -1;
    draw(moved, 4, 0, colour);
    return 0;
  }
  double w = text ? text->WIDTH : 0;
  if (w == 0 && s.penwidth) w = s.stdlinewidth;
  g_pv.strokewidth = w > 0 && reaches(w) ? w : 0;
  g_pv.strokecolour = colour;
  g_pv.strokestyle = 1;
  int r =
      ldm_vecttext(x, y, angle, mirror, size, (mode & 15) == 0, 0, mode, shown, led_prevstrokeline);
  g_pv.strokewidth = 0;
  return r == 0 ? 0 : -1;
}

int led_prevdrill(LdmDrill *drill, double x, double y, int, int, int *) {
  const double r = drill->RAD;
  if (g_pv.mindrill < 0 || r < g_pv.mindrill) g_pv.mindrill = r;
  int cls = drill->CLASS & 31;
  double mx, my, ma;
  int mirror = 0, layoff = 0;
  ldm_scanmacpos(&mx, &my, &ma, &mirror, &layoff);
  if ((drill->CLASS & 0x80) && mirror) cls = (drill->CLASS >> 8) & 31;
  if (cls > 26) cls = 26;
  const int layer = -12 - cls, colour = led_laycolor(layer);
  if (colour == 0) return 0;
  const int style = led_layfillmode(layer, 1);
  const bool detail = r * g_pv.zoom >= kDrillDetail;
  if (style == 1) {
    circle(x, y, r, 1, colour);
  } else {
    line(x - r, y, x + r, y, colour);
    line(x, y - r, x, y + r, colour);
    if (detail) circle(x, y, r, style, colour);
  }
  if (!detail || cls < 1) return 0;
  char letter[2] = {static_cast<char>('A' + cls - 1), 0};
  const double h = r / 2;
  if (thintext(letter, x, y, h, colour) != 0) return -1;
  if (g_pv.cls == DDB_CLASS_LAYOUTPADSTACK) {
    int c2 = (drill->CLASS & 0x80) ? (drill->CLASS >> 8) & 31 : cls;
    if (c2 >= 1 && c2 <= 26) {
      letter[0] = static_cast<char>('A' + c2 - 1);
      if (thintext(letter, x, y - h, h, colour) != 0) return -1;
    }
  }
  return 0;
}

int led_prevstrokeline(double x1, double y1, double x2, double y2) {
  GeoPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
  if (g_pv.strokewidth > 0)
    segoutlines(p, 2, g_pv.strokewidth, g_pv.strokestyle, g_pv.strokecolour, false);
  else
    draw(p, 2, 2, g_pv.strokecolour);
  return 0;
}

int led_prevstrokearc(double x1, double y1, double x2, double y2, double cx, double cy, int cw) {
  GeoPoint p[3] = {{float(x1), float(y1), 0},
                   {float(cx), float(cy), static_cast<signed char>(cw ? GEO_PT_CW : GEO_PT_CCW)},
                   {float(x2), float(y2), 0}};
  if (g_pv.strokewidth > 0)
    segoutlines(p, 3, g_pv.strokewidth, g_pv.strokestyle, g_pv.strokecolour, false);
  else
    draw(p, 3, 2, g_pv.strokecolour);
  return 0;
}
