// The four drawing callbacks of the object walk: placed macros, connection segments and junction
// points, polygons, texts.
#include <cmath>
#include <cstring>
#include <vector>

#include "geo_outline.h"
#include "led_prim.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_rule.h"
#include "sed_state.h"
#include "sed_tag.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

// Turns what the object walk finds into drawing calls. The callbacks share this context: a draw
// entry fills it before the walk, the macro callback refines it with the variant state, the
// rotation bits and the tag link result, and the polygon and text callbacks read those values for
// the graphics that follow. Connections, polygons and texts are first filtered by display masks
// and focus, then given a colour, and finally drawn with colour, width and clipping lent to the
// context. The callbacks put the lent values back afterwards, because the next item relies on
// them.
SedDrawCtx sed_dc;

namespace {

constexpr double kDash = 75.59055118110237;  // 2 mm
constexpr double kDashRatio = 0.4;
constexpr double kBusHalf = 37.795275590551185;  // half the width of a bus bar
constexpr double kTextMin = 7.559055118110237;   // smallest text drawn as strokes
constexpr int kOpenEndFill = 147;                // pattern of open ends in error display 1

// A class outside 0..30 gives 0, which meets no display mask, so the item stays hidden. Class 3
// gives 8.
int classbit() {
  int c = sed_scanclass();
  return c >= 0 && c < 31 ? 1 << c : 0;
}

// The item may show under highlight focus.
bool focusok() { return !sed_disp().focus || sed_dc.highlighted; }

// Both the rotation and the mirror bit must be present. One quarter turn, not mirrored, has the
// bits 2 and 32: a rotvis of 34 shows the item, while 18 shows it only when mirrored.
bool rotvisible(int rotvis) {
  return rotvis == SED_ALLVARIANTS || ((rotvis & sed_dc.rotbit) && (rotvis & sed_dc.mirbit));
}

bool inview(double x, double y) {
  return x >= vis_view.xmin && x <= vis_view.xmax && y >= vis_view.ymin && y <= vis_view.ymax;
}

// The variant state of rule object number (class cls): -1 when its variant rule says "not
// plotted", else 0; -2 when the query failed hard.
int variantstate(int cls, int number) {
  // A negative number means there is no rule object to ask, and the item counts as plotted.
  if (number < 0) return 0;
  int v = 0;
  int r = sed_ruleask(cls, number, sed_elem.varplotkey, 0, 1, 0, &v);
  if (r < 0) return -2;
  return r == 1 && v == 1 ? -1 : 0;
}

// Colour and marking of an item on a net: the net's colour code (direct colour, palette colour,
// or a fill pattern), its highlight, its open end. Answers whether the item is marked.
struct Marking {
  bool hl = false, dash = false, marked = false;
  int pattern = 0;  // fill mode from a pattern code, 0 none
};

// Changes *colour only for a direct or palette colour; the caller applies highlight, pattern and
// dashes from the result. A null pointer, a negative net number or a net without a record gives an
// unmarked result.
Marking netmarking(const int *net, int *colour, bool openend) {
  Marking m;
  SedNet *nr = net && *net >= 0 ? sed_netrec(*net) : nullptr;
  if (!nr) return m;
  int code = nr->color;
  // The colour code wins over the net's highlight, which is looked at only when no case before it
  // applies. Code 0x0F008000 gives the colour 0xF0020, code 5 the palette colour 5, and code 608
  // the fill mode 19 with the item's own colour kept.
  if (code & 0x8000) {
    *colour = (((code >> 16) & 0xFFF) << 8) | 0x20;
    m.marked = true;
  } else if (code >= 1 && code <= 15) {
    *colour = code;
    m.marked = true;
  } else if (code >= 16) {
    m.pattern = code >> 5;
    m.marked = true;
  } else if (nr->highlight) {
    m.hl = m.marked = true;
  }
  // Runs after the colour choice, so an open end also shows on a net that has its own colour.
  // Buses are left out.
  if (openend && nr->openend && !nr->bus) {
    if (sed_disp().errordisplay == 0)
      m.hl = true;
    else
      m.dash = true;
    m.marked = true;
  }
  return m;
}

bool netmarked(const int *net) {
  SedNet *nr = net && *net >= 0 ? sed_netrec(*net) : nullptr;
  return nr && nr->redraw;
}

// The polygon's pick markers: arc centres, and a direction marker at every corner pointing to
// its neighbour in the editing direction (the last corner a plain marker).
void polypickmarks(const GeoPoint *p, int n, bool open) {
  // Collects the indices of the corners only, so neighbours are counted from corner to corner
  // while the point beside a corner can still be looked up as an arc centre.
  std::vector<int> corners;
  for (int i = 0; i < n; ++i) {
    if (p[i].type != GEO_PT_CORNER)
      sed_drawpickmark(p[i].x, p[i].y);
    else
      corners.push_back(i);
  }
  int nc = static_cast<int>(corners.size());
  if (nc == 0) return;
  int dir = sed_shellops().polydir();
  bool fwd = dir == 0;
  // Without wrapping, the last corner in the editing direction has no neighbour, and nb becomes
  // -1.
  bool wrap = sed_disp().pickdisplay == 3 && !open;
  double m = sed_dc.markersize;
  for (int c = 0; c < nc; ++c) {
    int nb;
    if (fwd)
      nb = c + 1 < nc ? c + 1 : (wrap ? 0 : -1);
    else if (dir == 1)
      nb = c > 0 ? c - 1 : (wrap ? nc - 1 : -1);
    else
      nb = c > 0 ? c - 1 : nc - 1;  // any other direction: always the previous, first to last
    const GeoPoint &a = p[corners[c]];
    if (nb < 0) {
      // o is the corner where the editing direction starts. If an open line ends where it began,
      // the plain marker is left out, because that spot has its marker already.
      const GeoPoint &o = p[corners[fwd ? 0 : nc - 1]];
      bool same = std::fabs(o.x - a.x) <= 0.01 && std::fabs(o.y - a.y) <= 0.01;
      if (!open || !same) sed_drawpickmark(a.x, a.y);
      continue;
    }
    // Direction towards the neighbour (an arc edge: its tangent at the corner).
    const GeoPoint &b = p[corners[nb]];
    double dx = b.x - a.x, dy = b.y - a.y;
    int mid = fwd ? corners[c] + 1 : corners[c] - 1;
    if (mid >= 0 && mid < n && p[mid].type != GEO_PT_CORNER) {
      // The tangent is the radius turned by a quarter. Going backwards along the polygon reverses
      // the arc's sense, hence the comparison with fwd. A corner right of the centre, radius (1,
      // 0), on a counterclockwise arc gives the direction (0, 1).
      double rx = a.x - p[mid].x, ry = a.y - p[mid].y;
      bool ccw = (p[mid].type == GEO_PT_CCW) == fwd;
      dx = ccw ? -ry : ry;
      dy = ccw ? rx : -rx;
    }
    double len = std::hypot(dx, dy);
    // Coinciding corners give no direction, and the division below needs a length above zero.
    if (len <= 1e-20) {
      sed_drawpickmark(a.x, a.y);
      continue;
    }
    double ux = dx / len, uy = dy / len;
    int mode = sed_disp().pickdisplay == 3 ? 3 : sed_dc.mode;
    // The tip lies two marker sizes ahead and the base points one size to either side. The third
    // point is an arc centre at the corner itself, which rounds the base into a half circle behind
    // it.
    VisPoint tri[4] = {{float(a.x + 2 * m * ux), float(a.y + 2 * m * uy), 0},
                       {float(a.x + m * uy), float(a.y - m * ux), 0},
                       {float(a.x), float(a.y), GEO_PT_CW},
                       {float(a.x - m * uy), float(a.y + m * ux), 0}};
    vis_drawpoly(tri, 4, sed_disp().pickdisplay == 3 ? 1 : 0, sed_dc.pickcolor, mode);
    if (sed_disp().pickdisplay == 3) {
      // The edge's middle gets a filled diamond in XOR (the layout display's marker).
      int keep = led_dc.pickmode;
      led_dc.pickmode = 3;
      led_drawmidmark((a.x + b.x) / 2, (a.y + b.y) / 2, m * ux, m * uy, sed_dc.pickcolor);
      led_dc.pickmode = keep;
    }
  }
}

// Width of graphic lines and texts: the plot width (0: the pen width; negative: a multiple of
// the pen width) with a positive plot width or line plot preview, else 0.
double plotwidth(double width) {
  // The line plot setting matters only for zero and negative widths; a positive width is returned
  // either way.
  const SedDisplaySettings &d = sed_disp();
  if (!(width > 0) && !d.lineplot) return 0;
  if (width == 0) return d.penwidth;
  if (width < 0) return -width * d.penwidth * 0.02645833333333333;
  return width;
}

// The strokes take colour, width and clipping from sed_dc, so these must be set before sed_vectext
// is called.
int strokecb(double x1, double y1, double x2, double y2) {
  sed_drawline(x1, y1, x2, y2);
  return 0;
}

// An input's preview (polygon type 16): the closed outline, except that the segment after a
// point of type byte 16 stays open; the pieces between such points are drawn as open lines.
void previewoutline(const GeoPoint *p, int n, bool unclipped, int colour, int mode) {
  // The last mark serves as the starting point below, so that a piece running over the end of the
  // array is not cut in two.
  int last = -1;
  for (int i = 0; i < n; ++i)
    if (p[i].type == 16) last = i;
  if (last < 0) {
    led_drawoutline(p, n, unclipped, colour, mode);
    return;
  }
  // From the point after the last mark round to it: each piece ends at a mark; an arc centre
  // that would start a piece (its arc cut open) is left out.
  std::vector<VisPoint> piece;
  auto flush = [&] {
    // Two marks in a row leave a piece of one point, which draws nothing.
    if (piece.size() >= 2) {
      if (unclipped)
        vis_drawpolyu(piece.data(), int(piece.size()), 2, colour, mode);
      else
        vis_drawpoly(piece.data(), int(piece.size()), 2, colour, mode);
    }
    piece.clear();
  };
  // With n = 4 and the last mark at index 1, the points are visited in the order 2, 3, 0, 1.
  for (int k = 1; k <= n; ++k) {
    const GeoPoint &q = p[(last + k) % n];
    const bool mark = q.type == 16;
    if (piece.empty() && q.type != GEO_PT_CORNER && !mark) continue;
    // The mark's type byte is replaced by 0, so the point is drawn as an ordinary corner.
    piece.push_back(VisPoint{q.x, q.y, mark ? 0 : q.type});
    if (mark) flush();
  }
  flush();
}

}  // namespace

// Prepares the context for the macro's contents and draws what belongs to the placement itself:
// symbol frame, tag link and pick marker. Answers 0 for a macro that is left out, -1 after a
// failed query, and otherwise 1, 2 or the answer of the box test.
int sed_drawmacrocb(SedMacro *macro, int, int inside, const char *name, int *pinnet, int *) {
  SedDrawCtx &c = sed_dc;
  const SedDisplaySettings &d = sed_disp();
  // The fast net redraw looks only at the pins of the marked nets.
  if (c.fastnet && macro->cls == SED_CLASS_MARKER && !netmarked(pinnet)) return 0;
  if (macro->cls == SED_CLASS_SYMBOL) {
    if (macro->mode && d.tagdisplay == 0) return 0;
    // A symbol that is not plotted keeps -1; its tag mode must not replace that state.
    if (c.state != -1) c.state = macro->mode;
    int ac = sed_scanangclass();
    double x, y, a;
    int mir, sel;
    sed_scantop(&x, &y, &a, &mir, &sel);
    c.rotbit = ac < 0 ? 1 : 1 << ac;
    c.mirbit = mir ? 16 : 32;
  } else if (macro->cls == SED_CLASS_MARKER) {
    // Reset at every marker, since sed_drawpolycb blanks a contact area on this flag and must not
    // see the link of the pin before.
    c.taglinkdrawn = 0;
  } else if (macro->cls == SED_CLASS_LABEL && c.conobj >= 0 && sed_scanbustapidx() >= 0) {
    // Each bus tap sets the state anew in both directions, so a tap that is not plotted does not
    // pass its -1 on to the next one.
    int r = sed_shellops().bustapcheck(c.node, sed_scanbustapidx());
    if (r == 1)
      c.state = -1;
    else if (r == 0)
      c.state = 0;
    else
      return -1;
  }
  int result = 1;
  if (!inside) {
    result = sed_xformrectvis(macro->x1, macro->y1, macro->x2, macro->y2);
    if (result == 0) {
      if (c.state > 0 && macro->cls != SED_CLASS_SYMBOL) return 0;
      result = 2;
    }
  }
  int cb = classbit();
  if (name && macro->cls == SED_CLASS_SYMBOL && c.state <= 0 && (d.boundmask & cb) &&
      sed_getcolor(SED_COLOR_SYMBOUND) && focusok()) {
    // The corners are transformed one by one, so that the frame turns and mirrors with the symbol.
    double xs[4] = {macro->x1, macro->x2, macro->x2, macro->x1};
    double ys[4] = {macro->y1, macro->y1, macro->y2, macro->y2};
    VisPoint v[4];
    for (int k = 0; k < 4; ++k) {
      double px, py;
      sed_xformpt(xs[k], ys[k], &px, &py);
      v[k] = VisPoint{static_cast<float>(px), static_cast<float>(py), 0};
    }
    vis_setdash(kDash, kDashRatio);
    vis_drawpoly(v, 4, 4, sed_getcolor(SED_COLOR_SYMBOUND) | (c.highlighted ? c.hlcolor : 0),
                 c.mode);
  }
  if (macro->cls == SED_CLASS_MARKER) {
    int type = -1, found = 0;
    double px = 0, py = 0, tx = 0, ty = 0;
    if (sed_scantaglink(&type, &found, &px, &py, &tx, &ty, 0) != 0) return -1;
    if (type > 0) {
      if (found) {
        // Noted even when the line itself is hidden or out of view, so the look of the contact
        // area does not depend on the tag display.
        c.taglinkdrawn = 1;
        int col = sed_getcolor(SED_COLOR_TAGLINK);
        bool a = inview(px, py), b = inview(tx, ty);
        if (!c.fastnet && col && d.tagdisplay && focusok() && (a || b)) {
          int keepc = c.color, keepu = c.unclipped;
          double keepw = c.width;
          c.color = col | (c.highlighted ? c.hlcolor : 0);
          // A line between two points inside the window stays inside it, so clipping can be left
          // out when both ends are in view.
          c.unclipped = a && b;
          c.width = 0;
          sed_drawdashline(px, py, tx, ty);
          c.color = keepc, c.unclipped = keepu, c.width = keepw;
        }
      } else {
        c.needsredraw = 1;
      }
    }
  }
  // One marker per macro, at the top placement; labels are exempt from pickdone, so each label
  // gets its own.
  if (d.pickdisplay && c.pickcolor && focusok() && (!c.pickdone || macro->cls == SED_CLASS_LABEL) &&
      sed_scandepth() <= 1) {
    double x, y, a;
    int mir, sel;
    sed_scantop(&x, &y, &a, &mir, &sel);
    sed_drawpickmark(x, y);
    c.pickdone = 1;
  }
  return result;
}

int sed_drawconcb(SedConLine *line, int seg, int kind, int x1, int y1, int x2, int y2, int bus,
                  int inside, int *net) {
  SedDrawCtx &c = sed_dc;
  const SedDisplaySettings &d = sed_disp();
  if (kind == 1) {
    if (c.fastnet) return 0;
    int r = sed_shellops().junctioncheck(x1, y1);
    if (r != 0 && r != 1) return -1;
    if (c.jctmacro < 0) return 0;
    // The walk below runs the macro callback on the same context and overwrites state and rotation
    // bits among others, so the whole context is saved and put back, on failure as well.
    SedDrawCtx keep = c;
    c.state = r == 1 ? -1 : 0;
    c.highlighted = d.jcthighlight > 0 && (sed_view().hlmask & 4);
    // Suppresses the pick marker that the junction macro would otherwise get as a placed macro.
    c.pickdone = 1;
    int rc = sed_walkindex(c.jctmacro, x1 * SED_CONUNIT, y1 * SED_CONUNIT, 0, inside,
                           sed_drawmacrocb, nullptr, sed_drawpolycb, sed_drawtextcb);
    c = keep;
    return rc != 0 ? -1 : 0;
  }
  int cb = classbit();
  if (!((bus ? d.busmask : d.conmask) & cb)) return 0;
  const SedConSeg &s = line->segs[seg];
  int state = variantstate(SED_ROBJ_SEG, s.rule);
  if (state == -2) return -1;
  if (c.netredraw && !netmarked(net)) return 0;
  int colour = sed_getcolor(state == -1 ? SED_COLOR_PLOTINVIS : SED_COLOR_CONN);
  // An end with flags 0 counts as open; netmarking then still asks whether the net itself has an
  // open end.
  bool open = s.sflags == 0 || s.eflags == 0;
  Marking m = netmarking(net, &colour, open);
  // Node flags that meet the highlight mask highlight the segment whatever its net says.
  if (sed_walk.flags & sed_view().hlmask) m.hl = m.marked = true;
  if (m.hl) colour |= c.hlcolor;
  // Must follow the highlight: painting out needs plain 0, without highlight bits left in it.
  if (c.netredraw && c.mode == 0) colour = 0;
  if (d.focus && !m.marked) return 0;
  double wx1 = x1 * SED_CONUNIT, wy1 = y1 * SED_CONUNIT;
  double wx2 = x2 * SED_CONUNIT, wy2 = y2 * SED_CONUNIT;
  int keepc = c.color, keepf = c.fill, keepu = c.unclipped;
  double keepw = c.width;
  c.color = colour;
  c.unclipped = inside;
  if (m.pattern) c.fill = m.pattern;
  if (bus) {
    // The bar reaches half its width beyond the ends as well. A bus from (0, 0) to (100, 0) gives
    // a box from about (-37.8, -37.8) to (137.8, 37.8).
    double w = kBusHalf;
    double ax = std::fmin(wx1, wx2) - w, ay = std::fmin(wy1, wy2) - w;
    double bx = std::fmax(wx1, wx2) + w, by = std::fmax(wy1, wy2) + w;
    if (sed_elem.busfill) {
      vis_drawrect(ax, ay, bx, by, c.fill, colour, c.mode);
    } else {
      if (c.mode == 0) vis_drawline(wx1, wy1, wx2, wy2, colour, 1);
      if (d.lineplot) {
        // In line plot preview the frame has the pen's width, so its edges are drawn as four
        // separate lines.
        c.width = d.penwidth;
        sed_drawline(ax, ay, bx, ay);
        sed_drawline(bx, ay, bx, by);
        sed_drawline(bx, by, ax, by);
        sed_drawline(ax, by, ax, ay);
      } else {
        vis_drawrect(ax, ay, bx, by, 0, colour, c.mode);
      }
    }
  } else {
    c.width = d.lineplot ? d.penwidth : 0;
    if (m.dash)
      sed_drawdashline(wx1, wy1, wx2, wy2);
    else
      sed_drawline(wx1, wy1, wx2, wy2);
  }
  c.color = keepc, c.fill = keepf, c.unclipped = keepu, c.width = keepw;
  if (d.pickdisplay && c.conobj >= 0 && c.mode != 1 && c.pickcolor) {
    sed_drawpickmark(wx1, wy1);
    sed_drawpickmark(wx2, wy2);
  }
  return 0;
}

// Order matters here: masks and net filter first, then the basic colour, then net marking and
// highlight, and only then the checks for focus and for a contact area with nothing to show.
int sed_drawpolycb(SedPoly *poly, const GeoPoint *pts, int inside, int *net, int cls, int) {
  SedDrawCtx &c = sed_dc;
  const SedDisplaySettings &d = sed_disp();
  if (c.fastnet && cls != SED_CLASS_MARKER) return 0;
  int type = poly->type;
  // Net areas use mask 6 in place of their type's own. Types above 6, such as the preview type 16,
  // have no mask and pass.
  int idx = poly->netarea ? 6 : type;
  if (idx <= 6 && !(d.polymask[idx] & classbit())) return 0;
  if (!rotvisible(poly->rotvis)) return 0;
  if (c.netredraw) {
    // Graphics without a net are skipped while painting out and drawn again in mode 2, which
    // restores them where a painted-out neighbour touched them.
    if (net && *net >= 0) {
      if (!netmarked(net)) return 0;
    } else if (c.mode != 2) {
      return 0;
    }
  }
  const int elem = sed_elem.cls;
  const bool inv = c.state == -1;
  bool contact = false;
  int colour;
  if ((cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL) && elem == SED_CLASS_PLAN) {
    colour = sed_getcolor(inv           ? SED_COLOR_PLOTINVIS
                          : c.state > 0 ? SED_COLOR_TAGSYM
                                        : SED_COLOR_SYMBOL);
  } else if (cls == SED_CLASS_MARKER && elem != SED_CLASS_MARKER) {
    if (type == SED_POLY_CONTACT) {
      contact = true;
      colour = sed_getcolor(inv ? SED_COLOR_PLOTINVIS : SED_COLOR_CONTACT);
      SedNet *nr = net && *net >= 0 ? sed_netrec(*net) : nullptr;
      // In a plan, a contact area loses its colour when its net is flagged this way or a tag link
      // was found. It is not dropped yet, as net colour, open end or highlight may still give it
      // one.
      if (elem == SED_CLASS_PLAN && ((nr && (nr->visited || nr->owner == -2)) || c.taglinkdrawn))
        colour = 0;
    } else {
      colour = sed_getcolor(inv ? SED_COLOR_PLOTINVIS : SED_COLOR_MARKER);
    }
  } else {
    int e = type == 2   ? SED_COLOR_POLY2
            : type == 3 ? SED_COLOR_POLY3
            : type == 4 ? SED_COLOR_CONTACT
                        : SED_COLOR_DOC;
    colour = sed_getcolor(inv ? SED_COLOR_PLOTINVIS : e);
  }
  if (colour == 0 && !contact) return 0;
  int fill = 1;
  Marking m = netmarking(net, &colour, true);
  if (m.pattern) fill = m.pattern;
  if (m.dash) {
    fill = kOpenEndFill;
    // The contact area may have been blanked above, so its colour is merged back in; otherwise the
    // open-end pattern could be drawn in colour 0.
    if (contact) colour |= sed_getcolor(inv ? SED_COLOR_PLOTINVIS : SED_COLOR_CONTACT);
    m.hl = false;
  }
  if (m.hl) colour |= c.nethlcolor;
  if (c.highlighted) {
    colour |= c.hlcolor;
    m.marked = true;
  }
  if (c.netredraw && c.mode == 0) colour = 0;
  if (d.focus && !m.marked) return 0;
  // Mode 2 merges colour bits, so a solid fill in colour 0 would add nothing. In mode 0 the area
  // goes on and paints over the old picture.
  if (contact && colour == 0 && c.mode == 2 && fill == 1) return 0;
  const int n = poly->count;
  // Only a polygon that is itself the node gets markers, not one inside a placed macro.
  bool pickpoly = d.pickdisplay && c.objkind == SED_OBJ_POLY && sed_scandepth() == 0;
  bool open = type == SED_POLY_LINE || type == SED_POLY_DOTLINE;
  // Erasing takes the markers away before the polygon; in the other modes they are drawn after it,
  // on top.
  if (pickpoly && c.mode == 1) polypickmarks(pts, n, open);
  std::vector<VisPoint> v(n);
  for (int i = 0; i < n; ++i) v[i] = VisPoint{pts[i].x, pts[i].y, pts[i].type};
  auto draw = [&](int mode) {
    if (inside)
      vis_drawpolyu(v.data(), n, mode, colour, c.mode);
    else
      vis_drawpoly(v.data(), n, mode, colour, c.mode);
  };
  int keepc = c.color, keepf = c.fill, keepu = c.unclipped;
  double keepw = c.width;
  c.color = colour, c.fill = fill, c.unclipped = inside;
  if (type == SED_POLY_LINE) {
    double w = plotwidth(poly->width);
    // Line plot preview sends even a zero width through sed_dashwide; otherwise thin lines use the
    // window library's own dashes.
    if (w > 0.01 || d.lineplot) {
      c.width = w;
      // Without dashes (dash length 0) the line is drawn solid.
      sed_dashwide(pts, n, poly->dash ? poly->dashlen : 0, poly->dashgap, 2 | poly->dash);
    } else {
      vis_setdash(poly->dashlen, poly->dashgap);
      draw(2 | poly->dash);
    }
  } else if (type == SED_POLY_AREA || type == SED_POLY_CONTACT) {
    if (poly->netarea) {
      vis_setdash(kDash, kDashRatio);
      draw(4);
      // The net area's name comes from the node's rule and is written with hairline strokes at the
      // first point; a null or empty name writes nothing.
      const char *name = sed_rulestr(SED_ROBJ_FIG, c.rule, "tag_netarea");
      if (name && name[0] && n > 0) {
        c.width = 0;
        sed_vectext(pts[0].x, pts[0].y, 0, 0, sed_elem.netareasize * 0.010416666666666666, 0, name,
                    strokecb);
      }
    } else {
      // In XOR mode polygon mode 0 replaces the fill, net pattern included.
      draw(c.mode == 3 ? 0 : fill);
    }
  } else if (type == 2 || type == 3 || type == SED_POLY_SELECT) {
    draw(0);
  } else if (type == SED_POLY_DOTLINE) {
    if (d.lineplot) {
      c.width = d.penwidth;
      sed_dashwide(pts, n, kDash, kDashRatio, 2 | 4);
    } else {
      vis_setdash(kDash, kDashRatio);
      draw(2 | 4);
    }
  } else if (type == 16) {
    previewoutline(pts, n, inside, colour, c.mode);
  }
  c.color = keepc, c.fill = keepf, c.unclipped = keepu, c.width = keepw;
  if (pickpoly && c.mode != 1) polypickmarks(pts, n, open);
  return 0;
}

int sed_drawtextcb(SedText *text, double x, double y, double angle, int mirror, double size,
                   const char *shown, int inside, int cls, int variant) {
  SedDrawCtx &c = sed_dc;
  const SedDisplaySettings &d = sed_disp();
  if (cls == SED_CLASS_MARKER && std::strcmp(shown, "#") == 0) return 0;
  if (c.fastnet && cls != SED_CLASS_MARKER) return 0;
  bool comment = text->mode & 1;
  if (!((comment ? d.commentmask : d.textmask) & classbit())) return 0;
  if (!rotvisible(text->rotvis)) return 0;
  const int elem = sed_elem.cls;
  int e;
  // The first match wins: not plotted comes before comment, and comment before the class of the
  // macro.
  if (c.state == -1)
    e = SED_COLOR_PLOTINVIS;
  else if (comment)
    e = variant ? SED_COLOR_VARATTR : SED_COLOR_COMMENT;
  else if ((cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL) && elem == SED_CLASS_PLAN)
    e = variant ? SED_COLOR_VARATTR : c.state > 0 ? SED_COLOR_TAGSYM : SED_COLOR_SYMBOL;
  else if (cls == SED_CLASS_MARKER && elem != SED_CLASS_MARKER)
    e = SED_COLOR_MARKER;
  else
    e = SED_COLOR_DOC;
  int colour = sed_getcolor(e);
  // Checked before the highlight is merged in, so a hidden entry stays hidden even on a
  // highlighted item.
  if (colour == 0) return 0;
  if (d.focus && !c.highlighted) return 0;
  if (c.highlighted) colour |= c.hlcolor;
  // The sign of the size is ignored for the limits and the marker offset, but sed_textbox and
  // sed_vectext receive it unchanged.
  double as = std::fabs(size);
  if (as <= 0.01) return 0;
  int keepc = c.color, keepu = c.unclipped;
  double keepw = c.width;
  c.color = colour, c.unclipped = inside;
  c.width = plotwidth(text->width);
  // At zoom 1 the limit is a size of about 0.079: a text of size 0.05 gives 4.8 and is drawn as a
  // box, one of size 0.1 gives 9.6 and is drawn as strokes.
  if (as * vis_view.zoom * 96 < kTextMin) {
    double x1, y1, x2, y2;
    if (sed_textbox(x, y, angle, mirror, text->mode & 0x1F, size, -1, shown, &x1, &y1, &x2, &y2) ==
        0) {
      if (inside)
        vis_drawrect(x1, y1, x2, y2, 0, colour, c.mode);
      else
        vis_drawrect(x1, y1, x2, y2, 0, colour, c.mode);
    }
  } else {
    sed_vectext(x, y, angle, mirror, size, text->mode, shown, strokecb);
  }
  c.color = keepc, c.unclipped = keepu, c.width = keepw;
  if (d.pickdisplay && c.objkind == SED_OBJ_TEXT && sed_scandepth() == 0 && c.pickcolor) {
    double along = 0, across = 0;
    double len = sed_textlen(shown);
    // Moves the marker from the text's origin according to its mode bits. For length 10, size 1
    // and angle 0, bit 0x20 shifts it by 320 along the text and bit 0x80 by 640; bit 0x40 adds 48
    // across, to the other side when mirrored. The shift is then turned by the text's angle.
    if (text->mode & 0x20)
      along = len * as * 32;
    else if (text->mode & 0x80)
      along = len * as * 64;
    if (text->mode & 0x40) across = 48 * as * (mirror ? -1 : 1);
    double cs = std::cos(angle), sn = std::sin(angle);
    sed_drawpickmark(x + along * cs - across * sn, y + along * sn + across * cs);
  }
  return 0;
}
