// Macro preview of the selection dialogs: a symbol, label, marker or plan drawn into the
// dialog's bitmap area with the preview callbacks (polygons, connections, texts).
#include <cmath>
#include <cstring>
#include <vector>

#include "led_preview.h"
#include "led_prim.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_rule.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "vis_mbox.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_world.h"

namespace {

// As 2 mm is 75.59 units, this is 0.2 mm. prevtext() compares it with size * zoom * 96: at zoom
// 0.01 a size of 7.8 gives 7.49 and becomes a box, a size of 8 gives 7.68 and is drawn as strokes.
constexpr double kTextMin = 7.559055118110237;
// 1 mm, added on each side of a bus by prevcon().
constexpr double kBusHalf = 37.795275590551185;
constexpr double kMinSize = 0.01;

// State the walk callbacks share during one preview. sed_elempreview() resets it and sets class
// and zoom before the walk starts; prevtext() sets the colour again for each text it draws.
struct Preview {
  double zoom = 1;  // columns per unit
  int cls = 0;      // previewed class
  int colour = 0;   // colour of the strokes of a text
} g_pv;

// Points of the previewed macro drawn into the area in a fill mode (colour 0: nothing).
void draw(const GeoPoint *p, int n, int style, int colour) {
  if (colour != 0) led_previewpoly(p, n, style, colour, g_pv.zoom);
}

void line(double x1, double y1, double x2, double y2, int style, int colour) {
  GeoPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
  draw(p, 2, style, colour);
}

// Shown in all variants, or with both bit 0 and bit 5 set: a mask of 33 passes.
bool rotvisible(int rotvis) { return rotvis == SED_ALLVARIANTS || ((rotvis & 1) && (rotvis & 32)); }

// sed_vectext() hands over end points only, so the colour comes from g_pv, where prevtext() must
// have put it just before.
int stroke(double x1, double y1, double x2, double y2) {
  line(x1, y1, x2, y2, 2, g_pv.colour);
  return 0;
}

// Polygon callback of the walk. The colour depends on the class that owns the polygon as well as
// on the previewed class, so the same marker looks different alone, in a symbol and in a plan. A
// hidden polygon returns 0 just like a drawn one.
int prevpoly(SedPoly *poly, const GeoPoint *pts, int, int *, int cls, int) {
  if (!rotvisible(poly->rotvis)) return 0;
  const int type = poly->type;
  int e;
  // Inside a plan the whole symbol or label takes one colour, whatever the polygon type.
  if ((cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL) && g_pv.cls == SED_CLASS_PLAN) {
    e = SED_COLOR_SYMBOL;
  } else if (cls == SED_CLASS_MARKER && g_pv.cls != SED_CLASS_MARKER) {
    // A plan preview leaves out the contact areas of its markers; a symbol preview shows them in
    // the contact colour.
    if (type == SED_POLY_CONTACT && g_pv.cls == SED_CLASS_PLAN) return 0;
    e = type == SED_POLY_CONTACT ? SED_COLOR_CONTACT : SED_COLOR_MARKER;
  } else {
    e = type == 2   ? SED_COLOR_POLY2
        : type == 3 ? SED_COLOR_POLY3
        : type == 4 ? SED_COLOR_CONTACT
                    : SED_COLOR_DOC;
  }
  int colour = sed_getcolor(e);
  int n = poly->count;
  switch (type) {
    case SED_POLY_LINE: draw(pts, n, 2 | poly->dash, colour); break;
    case SED_POLY_DOTLINE: draw(pts, n, 2 | 4, colour); break;
    case SED_POLY_AREA:
    case SED_POLY_CONTACT: draw(pts, n, poly->netarea ? 4 : 1, colour); break;
    default: draw(pts, n, 0, colour); break;
  }
  return 0;
}

// Connection callback: scales the integer connection units to drawing units and skips segments
// whose kind is not 0.
int prevcon(SedConLine *, int, int kind, int x1, int y1, int x2, int y2, int bus, int, int *) {
  if (kind != 0) return 0;
  int colour = sed_getcolor(SED_COLOR_CONN);
  double ax = x1 * SED_CONUNIT, ay = y1 * SED_CONUNIT, bx = x2 * SED_CONUNIT, by = y2 * SED_CONUNIT;
  if (!bus) {
    line(ax, ay, bx, by, 2, colour);
    return 0;
  }
  double w = kBusHalf;
  // A bus becomes a box around both ends, grown by kBusHalf. The min and max make it independent
  // of the direction: from (100,50) to (0,50) it spans x -37.8 to 137.8 and y 12.2 to 87.8.
  GeoPoint r[4] = {{float(std::fmin(ax, bx) - w), float(std::fmin(ay, by) - w), 0},
                   {float(std::fmax(ax, bx) + w), float(std::fmin(ay, by) - w), 0},
                   {float(std::fmax(ax, bx) + w), float(std::fmax(ay, by) + w), 0},
                   {float(std::fmin(ax, bx) - w), float(std::fmax(ay, by) + w), 0}};
  draw(r, 4, 0, colour);
  return 0;
}

// Text callback. The comment bit decides the colour first, then the owning class; variant matters
// only for comments and for symbol or label texts inside a plan.
int prevtext(SedText *text, double x, double y, double angle, int mirror, double size,
             const char *shown, int, int cls, int variant) {
  if (cls == SED_CLASS_MARKER && std::strcmp(shown, "#") == 0) return 0;
  if (!rotvisible(text->rotvis)) return 0;
  bool comment = text->mode & 1;
  int e;
  if (comment)
    e = variant ? SED_COLOR_VARATTR : SED_COLOR_COMMENT;
  else if ((cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL) && g_pv.cls == SED_CLASS_PLAN)
    e = variant ? SED_COLOR_VARATTR : SED_COLOR_SYMBOL;
  else if (cls == SED_CLASS_MARKER && g_pv.cls != SED_CLASS_MARKER)
    e = SED_COLOR_MARKER;
  else
    e = SED_COLOR_DOC;
  g_pv.colour = sed_getcolor(e);
  // The size may be negative: its amount is used for the limits, while the signed value goes on to
  // the text functions.
  double as = std::fabs(size);
  if (g_pv.colour == 0 || as <= 0.01) return 0;
  // Text too small to read is replaced by its bounding box, which saves the strokes. If no box can
  // be computed, nothing is drawn and the walk still gets 0.
  if (as * g_pv.zoom * 96 < kTextMin) {
    double x1, y1, x2, y2;
    if (sed_textbox(x, y, angle, mirror, text->mode & 0x1F, size, -1, shown, &x1, &y1, &x2, &y2) ==
        0) {
      GeoPoint b[4] = {{float(x1), float(y1), 0},
                       {float(x2), float(y1), 0},
                       {float(x2), float(y2), 0},
                       {float(x1), float(y2), 0}};
      draw(b, 4, 0, g_pv.colour);
    }
    return 0;
  }
  sed_vectext(x, y, angle, mirror, size, text->mode, shown, stroke);
  return 0;
}

}  // namespace

// Returns 0 for a drawn preview or an empty name, and -1 if the macro can't be loaded, its extent
// or the area is too small, or memory runs out.
int sed_elempreview(int area, int cls, double width, double height, const char *file,
                    const char *name) {
  // The previous area is kept so that both exits can restore it.
  const int savedarea = led_previewarea(area, width, height);
  if (!name || !*name) {
    vis_popsetarea(savedarea);
    return 0;
  }
  // Loading and cleaning up may touch the flag of the open element, so it is saved here and put
  // back as the last step.
  const int modified = sed_elem.modified;
  int obj = sed_loadmacro(file ? file : "", cls, name, 0);
  SedObject *o = obj >= 0 ? sed_obj(obj) : nullptr;
  // The reference holds the macro during rules and walk. It must be dropped before sed_objgc()
  // below, or the macro would still count as used.
  if (o) o->refcount++;
  int r = -1;
  auto *m = o ? static_cast<SedMacro *>(sed_objrec(obj, SED_OBJ_MACRO)) : nullptr;
  if (m && sed_applyrules(nullptr) != 0) {
    vis_errnomem();
    // Skips the drawing but still runs the cleanup at the end.
    m = nullptr;
  }
  if (m) {
    // The walk places the macro at 0,0, so its box is taken relative to its origin: x1 = 300 with
    // ox = 100 gives 200.
    double x0 = m->x1 - m->ox, y0 = m->y1 - m->oy, x1 = m->x2 - m->ox, y1 = m->y2 - m->oy;
    // An empty box or area gives no usable zoom; r then stays -1.
    if (x1 - x0 > kMinSize && y1 - y0 > kMinSize && width > kMinSize && height > kMinSize) {
      g_pv = Preview{};
      g_pv.cls = cls;
      g_pv.zoom = led_previewfit(x0, y0, x1, y1, width, height);
      r = sed_walkindex(obj, 0, 0, 0, 0, nullptr, prevcon, prevpoly, prevtext) == 0 ? 0 : -1;
      if (r != 0) vis_errnomem();
    }
  }
  vis_popsetarea(savedarea);
  if (o) o->refcount--;
  sed_objgc();
  sed_shellops().netupdate();
  sed_elem.modified = modified;
  return r;
}

// Callback form of the preview: the four info texts are emptied where given, and the result of
// sed_elempreview() is dropped.
void sed_macropreview(int, int area, double width, double height, int, int, int cls,
                      const char *file, const char *name, char *info1, char *info2, char *info3,
                      char *info4) {
  for (char *i : {info1, info2, info3, info4})
    if (i) i[0] = 0;
  sed_elempreview(area, cls, width, height, file, name);
}
