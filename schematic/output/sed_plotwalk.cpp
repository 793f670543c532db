// The plot traversal: walks the figure list of the loaded element, decides what is plotted in
// which pass and hands the shapes to the writer of the output type.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "geo_outline.h"
#include "ldm_rule.h"
#include "sed_colors.h"
#include "sed_elem.h"
#include "sed_msg.h"
#include "sed_plot.h"
#include "sed_plotbmp.h"
#include "sed_plotdev.h"
#include "sed_plotwr.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "vis_mbox.h"

namespace {

constexpr double kDash = 75.59055118110237;  // 2 mm
constexpr double kDashRatio = 0.4;
constexpr double kBusHalf = 37.795275590551185;  // a bus bar reaches 1 mm beyond its segment
constexpr double kNegWidth = 0.02645833333333333;

// What the callbacks of one traversal share, since they are given no context of their own.
// sed_plotwalk resets it, plotnode sets the part belonging to a figure, and polycb, textcb and
// concb set colour and figwidth just before they draw.
struct PlotState {
  int type = 0;
  FILE *file = nullptr;
  double stdwidth = 0;
  double figwidth = 0;  // width of the primitive being plotted, 0 thin
  int pass = 0;
  int state = 0;  // 0 normal, -1 disabled in the variant, > 0 a symbol's suppression byte
  // Orientation of the symbol being walked, one bit for the angle class and one for mirrored (16)
  // or not (32); the defaults mean class 0, not mirrored.
  int rotbit = 1, mirbit = 32;
  int marker = 0;  // marker graphics plotted
  double ox = 0, oy = 0;
  // Macro drawn at junctions; negative draws none.
  int jctmacro = -1;
  // Object index while a connection is walked, else -1; macrocb looks at bus taps only when it is
  // set.
  int conobj = -1;
  SedNode *node = nullptr;
  int colour = 0;
  int failed = 0;  // a writer failed (message shown)
};
PlotState ps;
// Kept outside PlotState so that it survives the reset at the start of a traversal. While set, it
// receives the shapes in place of the writers.
SedPlotRecFn recorder = nullptr;

int hosti(int (*fn)(), int neutral) { return fn ? fn() : neutral; }

// A writer result: 0 passes; -1 the write failure, others lack of memory (message once).
int result(int r) {
  // Once a failure has been reported, later ones still return -1 but show nothing.
  if (r == 0 || ps.failed) return r == 0 ? 0 : -1;
  ps.failed = 1;
  if (r == -1)
    sed_msgasciifail();
  else
    vis_errnomem();
  return -1;
}

// Other output types, and the device without colour, draw with code 0 and get no second pass.
bool colourmode() { return ps.type == SED_OUT_DEV && sed_plotparam().gencolor; }

// The display colour of an entry with white and black exchanged.
int devcolour(int entry) {
  int c = sed_getcolor(entry);
  return c == 0 ? 15 : c == 15 ? 0 : c;
}

// Both bits have to be present: code 33 (1 + 32) shows in class 0 not mirrored, and is hidden once
// the symbol is mirrored, as 33 & 16 is 0.
bool rotvisible(int code) {
  return code == SED_ALLVARIANTS || ((code & ps.rotbit) && (code & ps.mirbit));
}

// The hard failure of a rule query ends the traversal; otherwise the rule counts as unset.
int variantstate(int cls, int number, int *state) {
  *state = 0;
  // A negative number means that no rule is attached, so no query is made and the state is normal.
  if (number < 0) return 0;
  int v = 0;
  int r = sed_ruleask(cls, number, sed_elem.varplotkey, 0, 1, 0, &v);
  if (r < 0 && ldm_rules.kept && ldm_rules.code == 1) return -1;
  *state = r == 1 && v == 1 ? -1 : 0;
  return 0;
}

// ---- Writers ----------------------------------------------------------------------------------

int writepoly(const GeoPoint *p, int n, int mode, double width);

// A wide line: each segment's outline filled (HP-GL "wide" and the page), a stroked path of the
// width (PostScript), or the pen's own line (HP-GL otherwise).
int writewide(const GeoPoint *p, int n, bool closed, double width) {
  if ((ps.type == SED_OUT_HPGL && sed_plotparam().hpglfill == 2) || ps.type == SED_OUT_BMP) {
    GeoWork work;
    // A closed list has one segment more, the one back to its first point.
    int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
      const GeoPoint *out = nullptr;
      int no = 0;
      geo_segoutline(&work, p, n, i, width, &out, &no);
      // Fewer than three points enclose no area.
      if (no < 3) continue;
      std::vector<GeoPoint> o(out, out + no);
      // Mode 1 matters here: for the page, writepoly sends lines back to writewide, while a filled
      // outline goes straight to the fill, which ends the recursion.
      if (int r = writepoly(o.data(), no, 1, 0)) return r;
    }
    return 0;
  }
  if (ps.type == SED_OUT_PS) return sed_pspoly(ps.file, p, n, closed ? 0 : 2, width);
  if (ps.type == SED_OUT_DEV) return sed_devpoly(p, n, closed ? 0 : 2, width);
  return writepoly(p, n, closed ? 0 : 2, 0);
}

// Thin lines, outlines and filled areas.
int writepoly(const GeoPoint *p, int n, int mode, double) {
  // The width argument is not used; thin lines take the standard width. On the page even these
  // become filled bands, through writewide.
  switch (ps.type) {
    case SED_OUT_HPGL:
      // With hpglfill 0 a filled area is written as its outline.
      return sed_hpglpoly(ps.file, p, n, mode == 1 && sed_plotparam().hpglfill == 0 ? 0 : mode);
    case SED_OUT_PS: return sed_pspoly(ps.file, p, n, mode, ps.stdwidth);
    case SED_OUT_BMP:
      if (mode == 1) return sed_bmpfill(p, n);
      return writewide(p, n, mode == 0, ps.stdwidth);
    case SED_OUT_DEV: return sed_devpoly(p, n, mode, ps.stdwidth);
    default: return 0;
  }
}

// A shape of the traversal in element coordinates: shifted by the origin, then recorded or
// written. width > 0.01 makes a wide line (mode 0 closed, 2 open) of that width.
int shape(const GeoPoint *p, int n, int mode, double width) {
  if (ps.failed) return -1;
  try {
    // Works on a copy, as the caller's points are shared with the walk. Arc centres are shifted
    // along with the corners.
    std::vector<GeoPoint> s(p, p + n);
    for (GeoPoint &g : s) g.x = float(g.x - ps.ox), g.y = float(g.y - ps.oy);
    int r;
    if (ps.type == SED_OUT_DEV) sed_devcolour(colourmode() ? ps.colour : 0);
    if (recorder)
      r = recorder(s.data(), n, mode, width, colourmode() ? ps.colour : 0);
    else if (width > 0.01)
      r = writewide(s.data(), n, mode == 0, width);
    else
      r = writepoly(s.data(), n, mode, 0);
    return result(r);
  } catch (const std::bad_alloc &) {
    // Running out of memory, here or in a writer, becomes an ordinary result with its message
    // instead of leaving the walk as an exception.
    return result(-2);
  }
}

// Line and arc entries with the figure width.
int lineentry(double x1, double y1, double x2, double y2) {
  // Called back by geo_dashpoly for each dash. No width can be passed that way, so it comes from
  // ps.figwidth, which has to be set beforehand; up to 0.01 the line is thin.
  GeoPoint p[2] = {{float(x1), float(y1), GEO_PT_CORNER}, {float(x2), float(y2), GEO_PT_CORNER}};
  return shape(p, 2, 2, ps.figwidth > 0.01 ? ps.figwidth : 0) != 0 ? 2 : 0;
}

int arcentry(double x1, double y1, double x2, double y2, double cx, double cy, int cw) {
  // The list holds start, centre and end, and the type of the centre carries the sense of the arc.
  GeoPoint p[3] = {{float(x1), float(y1), GEO_PT_CORNER},
                   {float(cx), float(cy), static_cast<signed char>(cw ? GEO_PT_CW : GEO_PT_CCW)},
                   {float(x2), float(y2), GEO_PT_CORNER}};
  return shape(p, 3, 2, ps.figwidth > 0.01 ? ps.figwidth : 0) != 0 ? 2 : 0;
}

int strokecb(double x1, double y1, double x2, double y2) {
  return lineentry(x1, y1, x2, y2) != 0 ? 1 : 0;
}

// A negative width counts in multiples of the standard width: -75.59 gives 75.59 * 0.026458 = 2,
// so twice ps.stdwidth.
double convwidth(double w) { return w < 0 ? -w * ps.stdwidth * kNegWidth : w; }

// Pass 0 takes everything but state -1, pass 1 takes state -1 alone. With a single pass the
// disabled parts are therefore left out.
bool passmatch(int state) { return (state == -1) == (ps.pass == 1); }

// ---- Walk callbacks
// ------------------------------------------------------------------------------

int macrocb(SedMacro *macro, int, int, const char *, int *, int *) {
  if (macro->cls == SED_CLASS_SYMBOL) {
    // A figure disabled as a whole stays disabled; otherwise the symbol's own byte takes over for
    // the shapes that follow.
    if (ps.state != -1) ps.state = macro->mode;
    int ac = sed_scanangclass();
    double x, y, a;
    int mir, sel;
    sed_scantop(&x, &y, &a, &mir, &sel);
    // Angle class 2 sets bit 4; a negative class is treated as class 0.
    ps.rotbit = ac < 0 ? 1 : 1 << ac;
    ps.mirbit = mir ? 16 : 32;
  } else if (macro->cls == SED_CLASS_LABEL) {
    // A label at a bus tap of a connection goes by the host's answer: 1 disabled, 0 normal,
    // anything else ends the walk.
    if (ps.conobj >= 0 && sed_scanbustapidx() >= 0) {
      auto fn = sed_outhost().bustapcheck;
      int r = fn ? fn(ps.node, sed_scanbustapidx()) : 0;
      if (r == 1)
        ps.state = -1;
      else if (r == 0)
        ps.state = 0;
      else
        return -1;
    } else if (ps.state != -1) {
      // A label does not inherit the suppression byte of a symbol walked before it.
      ps.state = 0;
    }
  }
  // A suppression byte above 0 counts as normal here; polycb and textcb apply it to the single
  // shapes.
  return passmatch(ps.state == -1 ? -1 : 0) ? 1 : 0;
}

int polycb(SedPoly *poly, const GeoPoint *pts, int, int *, int cls, int);
int textcb(SedText *text, double x, double y, double angle, int mirror, double size,
           const char *shown, int, int cls, int);

// Handles a junction (kind 1) or one segment of a connection. Coordinates arrive in connection
// units and are scaled by SED_CONUNIT before they reach shape.
int concb(SedConLine *line, int seg, int kind, int x1, int y1, int x2, int y2, int bus, int,
          int *) {
  if (kind == 1) {
    auto fn = sed_outhost().junctioncheck;
    int r = fn ? fn(x1, y1) : 0;
    if (r != 0 && r != 1) return -1;
    if (ps.jctmacro < 0) return 0;
    // The nested walk runs through the same polycb and textcb, which overwrite colour and width,
    // so the whole state is saved and put back. Only the failure flag is carried over, or an error
    // already reported would be reported again.
    PlotState keep = ps;
    ps.state = r == 1 ? -1 : 0;
    // Lets marker graphics through the test in polycb, even when pin markers are not plotted.
    ps.marker = 1;
    int rc = sed_walkindex(ps.jctmacro, x1 * SED_CONUNIT, y1 * SED_CONUNIT, 0, 1, nullptr, nullptr,
                           polycb, textcb);
    int failed = ps.failed;
    ps = keep;
    ps.failed = failed;
    return rc != 0 ? -1 : 0;
  }
  int state;
  // Each segment has a rule of its own, so one connection can be split between the two passes.
  if (variantstate(SED_ROBJ_SEG, line->segs[seg].rule, &state) != 0) return -1;
  if (!passmatch(state)) return 0;
  ps.colour = devcolour(ps.pass ? SED_COLOR_VARATTR : SED_COLOR_CONN);
  double ax = x1 * SED_CONUNIT, ay = y1 * SED_CONUNIT, bx = x2 * SED_CONUNIT, by = y2 * SED_CONUNIT;
  if (!bus) {
    ps.figwidth = 0;
    return lineentry(ax, ay, bx, by) != 0 ? -1 : 0;
  }
  // The bar is a rectangle around the segment: from (0, 0) to (1000, 0) it spans -37.8 to 1037.8
  // in x and -37.8 to 37.8 in y. Minimum and maximum are taken because the ends may come in either
  // order.
  double d = kBusHalf;
  float lx = float(std::fmin(ax, bx) - d), ly = float(std::fmin(ay, by) - d);
  float hx = float(std::fmax(ax, bx) + d), hy = float(std::fmax(ay, by) + d);
  GeoPoint p[4] = {{lx, ly, 0}, {hx, ly, 0}, {hx, hy, 0}, {lx, hy, 0}};
  return shape(p, 4, hosti(sed_outhost().busfill, sed_elem.busfill) ? 1 : 0, 0) != 0 ? -1 : 0;
}

int polycb(SedPoly *poly, const GeoPoint *pts, int, int *, int cls, int) {
  const int elem = sed_elem.cls;
  if (elem == SED_CLASS_PLAN) {
    // On a plan, marker graphics need the marker switch and a state without suppression byte.
    if (cls == SED_CLASS_MARKER && !(ps.marker && (ps.state == 0 || ps.state == -1))) return 0;
    if (cls == SED_CLASS_SYMBOL && ps.state > 0) return 0;
  }
  if (!passmatch(ps.state == -1 ? -1 : 0) || !rotvisible(poly->rotvis)) return 0;
  int entry = SED_COLOR_DOC;
  // The second pass overrides the colour of every class, which sets the disabled parts apart.
  if (ps.pass)
    entry = SED_COLOR_VARATTR;
  else if (elem == SED_CLASS_PLAN && (cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL))
    entry = SED_COLOR_SYMBOL;
  else if (cls == SED_CLASS_MARKER && elem != SED_CLASS_MARKER)
    entry = SED_COLOR_MARKER;
  ps.colour = devcolour(entry);
  const int n = poly->count;
  double w = convwidth(poly->width);
  int rc = 0;
  switch (poly->type) {
    case SED_POLY_LINE:
      if (poly->dash) {
        // Set before geo_dashpoly, whose callbacks read it; the undashed case below hands its
        // width to shape directly.
        ps.figwidth = w;
        rc =
            geo_dashpoly(pts, n, poly->dashlen, poly->dashgap, 2 | poly->dash, lineentry, arcentry);
      } else {
        rc = shape(pts, n, 2, std::fabs(w) > 0.01 ? std::fabs(w) : 0);
      }
      break;
    case SED_POLY_AREA:
      if (poly->netarea) {
        ps.figwidth = w;
        rc = geo_dashpoly(pts, n, kDash, kDashRatio, 12, lineentry, arcentry);
        // The name is written at the first point of the area, and only after the outline has
        // succeeded.
        const char *name =
            rc == 0 && ps.node ? sed_rulestr(SED_ROBJ_FIG, ps.node->rule, "tag_netarea") : nullptr;
        if (name && name[0] && n > 0) {
          // Otherwise the strokes of the name would take the width of the outline.
          ps.figwidth = 0;
          rc = sed_vectext(pts[0].x, pts[0].y, 0, 0, sed_elem.netareasize * 0.010416666666666666, 0,
                           name, strokecb);
        }
      } else {
        rc = shape(pts, n, 1, 0);
      }
      break;
    case SED_POLY_DOTLINE:
      ps.figwidth = w;
      rc = geo_dashpoly(pts, n, kDash, kDashRatio, 6, lineentry, arcentry);
      break;
    default: break;
  }
  return rc != 0 || ps.failed ? -1 : 0;
}

int textcb(SedText *text, double x, double y, double angle, int mirror, double size,
           const char *shown, int, int cls, int variant) {
  // Bit 1 of the mode suppresses the text, and a size up to 0.01 leaves nothing to draw.
  if (text->mode & 1 || std::fabs(size) <= 0.01) return 0;
  const int elem = sed_elem.cls;
  if (elem == SED_CLASS_PLAN && (cls == SED_CLASS_SYMBOL || cls == SED_CLASS_MARKER) &&
      ps.state > 0)
    return 0;
  if (cls == SED_CLASS_MARKER && std::strcmp(shown, "#") == 0) return 0;
  if (!passmatch(ps.state == -1 ? -1 : 0) || !rotvisible(text->rotvis)) return 0;
  int entry = SED_COLOR_DOC;
  if (ps.pass)
    entry = SED_COLOR_VARATTR;
  else if (elem == SED_CLASS_PLAN && (cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL))
    entry = variant ? SED_COLOR_VARATTR : SED_COLOR_SYMBOL;
  else if (cls == SED_CLASS_MARKER && elem != SED_CLASS_MARKER)
    entry = SED_COLOR_MARKER;
  ps.colour = devcolour(entry);
  // sed_vectext breaks the text into strokes that come back through strokecb, so the width has to
  // be in place before the call.
  ps.figwidth = convwidth(text->width);
  if (ps.figwidth < 0) ps.figwidth = 0;
  int rc = sed_vectext(x, y, angle, mirror, size, text->mode, shown, strokecb);
  return rc != 0 || ps.failed ? -1 : 0;
}

int plotnode(SedNode *node) {
  int state;
  if (variantstate(SED_ROBJ_FIG, node->rule, &state) != 0) {
    vis_errnomem();
    return -1;
  }
  const SedObject *o = sed_obj(node->object);
  int kind = o && o->data ? o->kind : -1;
  // A connection is walked in both passes whatever its own state, as concb decides segment by
  // segment.
  if (!passmatch(state) && kind != SED_OBJ_CONLINE) return 0;
  ps.state = state;
  ps.node = node;
  // Set back for each figure, or the orientation of the last symbol would decide what shows in the
  // next figure.
  ps.rotbit = 1, ps.mirbit = 32;
  ps.conobj = kind == SED_OBJ_CONLINE ? node->object : -1;
  ps.figwidth = 0;
  int rc = sed_walkobject(node, 0, 0, 0, 1, macrocb, concb, polycb, textcb);
  // A failure that no writer has reported is taken as lack of memory, and the flag keeps it to one
  // message.
  if (rc != 0 && !ps.failed) {
    vis_errnomem();
    ps.failed = 1;
  }
  return rc != 0 ? -1 : 0;
}

}  // namespace

// Null returns the shapes to the writers.
void sed_plotsetrecorder(SedPlotRecFn fn) { recorder = fn; }

int sed_plotwalk(int type, void *file, double stdwidth) {
  ps = PlotState{};
  ps.type = type;
  ps.file = static_cast<FILE *>(file);
  ps.stdwidth = stdwidth;
  ps.marker = sed_elem.pinmarkerplot ? 1 : 0;
  ps.jctmacro = hosti(sed_outhost().junctionmacro, -1);
  ps.ox = sed_elem.hdr.ox, ps.oy = sed_elem.hdr.oy;
  SedPlotWrState &w = sed_plotwr;
  w.stdwidth = stdwidth;
  // The second pass draws the disabled parts over the finished first pass. It takes place only in
  // colour, and only when their display colour is not 0.
  int passes = colourmode() && sed_getcolor(SED_COLOR_VARATTR) != 0 ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    ps.pass = pass;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (plotnode(n) != 0) {
        ps.pass = 0;
        return -1;
      }
  }
  ps.pass = 0;
  return 0;
}
