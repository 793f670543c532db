// Drawing of placed items: the draw context, the scanner callbacks per item kind and the net,
// selection and short-circuit colouring.
#include "led_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ddb.h"
#include "drc.h"
#include "geo_outline.h"
#include "ldm_net.h"
#include "ldm_power.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_prim.h"
#include "led_state.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

// Lengths here are in units of 1/960 inch, about 37.795 to the millimetre. The constants marked
// "on screen" are compared with a length already multiplied by the zoom, the others are used in
// drawing units, except that kPickSize is divided by the zoom in setupnode.
constexpr double kDash = 75.59055118110237;          // 2 mm dash length
constexpr double kPickSize = 56.69291338582678;      // 1.5 mm
constexpr double kCrossHalf = 25.85196850393701;     // 0.684 mm
constexpr double kCrossNear = 7.559055118110237;     // 0.2 mm
constexpr double kDrillDetail = 3.7795275590551185;  // 0.1 mm on screen
constexpr double kTextDetail = 18.897637795275593;   // 0.5 mm on screen

// Scratch buffer shared by all calls of vpoints. The pointer that vpoints returns holds only until
// its next call, so drawpts passes it to the drawing call at once and nothing keeps it.
std::vector<VisPoint> g_vp;

const VisPoint *vpoints(const GeoPoint *p, int n) {
  g_vp.resize(n);
  for (int i = 0; i < n; ++i) g_vp[i] = VisPoint{p[i].x, p[i].y, p[i].type};
  return g_vp.data();
}

void drawpts(const GeoPoint *p, int n, int style, int colour) {
  // An empty outline is dropped here, which also keeps a negative count away from the resize in
  // vpoints.
  if (n <= 0) return;
  const VisPoint *v = vpoints(p, n);
  if (led_st().unclipped)
    vis_drawpolyu(v, n, style, colour, led_dc.mode);
  else
    vis_drawpoly(v, n, style, colour, led_dc.mode);
}

// Every segment of a path or polygon edge list as a width outline.
void segoutlines(const GeoPoint *p, int n, double width, int style, int colour, int closed) {
  GeoWork *w = led_primwork();
  std::vector<GeoPoint> pts(p, p + n);
  // A closed list gets its first point again at the end, so that the edge from the last point back
  // to the first is outlined as well. A single point has no such edge.
  if (closed && n > 1) pts.push_back(p[0]);
  int m = static_cast<int>(pts.size());
  // Each index is tried in turn, and one for which geo_segoutline gives no points is passed over.
  // The outline is drawn before the next call and is not freed here.
  for (int i = 0; i + 1 < m; ++i) {
    const GeoPoint *out = nullptr;
    int nout = 0;
    geo_segoutline(w, pts.data(), m, i, width, &out, &nout);
    if (nout > 0) drawpts(out, nout, style, colour);
  }
}

// Tells whether a width is large enough on screen to be worth an outline. With zoom 2 and a width
// limit of 10, a width of 5 passes and 4 does not. With a limit of 0 even width 0 passes, so
// callers also test for a width above 0.
bool reaches(double size) { return size * led_st().zoom >= led_st().widthlimit; }

// Net of a connectivity level (tree): -2 unknown, -1 several (a short).
int treenet(const int *level) {
  // Both negative results fail the net >= 0 tests of the callers, but only -1 from the tree map
  // switches on the short-circuit marks. A missing level, a level outside the tree table or a
  // missing map gives -2 and so no short mark.
  if (!level || *level < 0 || *level >= ldm_net.ntrees || !ldm_net.treemap) return -2;
  return ldm_net.treemap[*level];
}

// Colour and style of a netted item by selection, highlighted net and short circuit. Returns
// whether any mark applied (the highlight focus draws only marked items).
bool netmarks(int net, bool isshort, bool ispoly, int layer, int *colour, int *style) {
  // Colours are ORed together while styles replace each other, so the order of the steps decides
  // which style is seen. A highlight or short style of 1 means "keep the style the item has".
  bool marked = false;
  auto addhighl = [&] {
    *colour |= led_dc.highlcolor;
    if (led_dc.highlstyle != 1) *style = led_dc.highlstyle;
  };
  auto addshort = [&] {
    *colour |= led_dc.shortcolor;
    if (led_dc.shortstyle != 1) *style = led_dc.shortstyle;
    marked = true;
  };
  // Areas take the short mark first, so a selection or highlight style applied later wins over it.
  // Other items take it last, and only if no other mark applied or the highlight has no style of
  // its own.
  if (ispoly && isshort) addshort();
  bool other = false;
  if (led_dc.selected) {
    addhighl();
    marked = other = true;
  }
  if (net >= 0 && (!ispoly || layer < 1024)) {
    int lv = 0, hc = 0;
    int idx = led_findhighl(net, &lv, &hc, 0);
    // A listed net whose request count is 0 or less gets no mark here, so its items come out in
    // their ordinary colours.
    if (idx >= 0 && led_highl().items[idx].requests > 0) {
      if (lv != 0) addhighl();
      if (hc > 0) {
        // The value hc carries a colour or a style. With bit 0x8000 the upper bits move down by 8
        // and 0x20 is set: 0x01238000 gives 0x012320. A value below 16 is the colour itself, and a
        // larger one gives a style: 64 gives style 2. A colour set here replaces the highlight
        // bits ORed in just before.
        if (hc & 0x8000)
          *colour = ((hc & 0x0FFF0000) | 0x2000) >> 8;
        else if (hc < 16)
          *colour = hc;
        else
          *style = hc >> 5;
      }
      marked = other = true;
    }
  }
  if (!ispoly && isshort && (!other || led_dc.highlstyle == 1)) addshort();
  return marked;
}

int classbit(int mask) {
  // Items whose class lies outside 0..30 are shown whatever the mask says. With mask 5 (binary
  // 101) classes 0 and 2 are shown and class 1 is not.
  int c = ldm_scanclass();
  return c >= 0 && c < 31 ? (mask >> c) & 1 : 1;
}

}  // namespace

// ---- Strokes of vectorised texts and dashes -------------------------------------------------

int led_strokeline(double x1, double y1, double x2, double y2) {
  // Stroke callback for ldm_vecttext and geo_dashpoly. Width, colour, style and mode come from
  // led_dc, so the caller has to set them before it starts the text or the dashes. The result is 1
  // while led_dc.collecting is set and 0 otherwise.
  double w = led_dc.strokewidth;
  if (w > 0 && reaches(w)) {
    GeoPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
    segoutlines(p, 2, w, led_dc.strokestyle, led_dc.strokecolor, 0);
  } else {
    vis_drawline(x1, y1, x2, y2, led_dc.strokecolor, led_dc.mode);
  }
  return led_dc.collecting ? 1 : 0;
}

int led_strokearc(double x1, double y1, double x2, double y2, double cx, double cy, int cw) {
  double w = led_dc.strokewidth;
  if (w > 0 && reaches(w)) {
    // The arc is passed as three points with the centre in the middle, typed 2 for clockwise and 1
    // for the other direction. Segment index 0 then stands for the whole arc.
    GeoPoint p[3] = {{float(x1), float(y1), 0},
                     {float(cx), float(cy), static_cast<signed char>(cw ? 2 : 1)},
                     {float(x2), float(y2), 0}};
    const GeoPoint *out = nullptr;
    int nout = 0;
    geo_segoutline(led_primwork(), p, 3, 0, w, &out, &nout);
    if (nout > 0) drawpts(out, nout, led_dc.strokestyle, led_dc.strokecolor);
  } else {
    vis_drawarc(x1, y1, cx, cy, x2, y2, cw, led_dc.strokecolor, led_dc.mode);
  }
  return led_dc.collecting ? 1 : 0;
}

namespace {

// A thin text in the colour and mode given (markers, letters, labels).
int thintext(const char *text, double x, double y, double height, int colour, int mode) {
  // The strokes read led_dc, so the four fields are swapped for the duration of the text and put
  // back afterwards. Without that, a drill letter or a swap mark would change the colour, width or
  // mode of what the running scan draws next. Width 0 makes the strokes plain lines.
  int savedmode = led_dc.mode, savedcol = led_dc.strokecolor;
  double savedw = led_dc.strokewidth;
  int savedcoll = led_dc.collecting;
  led_dc.mode = mode;
  led_dc.strokewidth = 0;
  led_dc.collecting = 0;
  led_dc.strokecolor = colour;
  // The text size is expected as the height divided by 96, while this function takes the height in
  // drawing units.
  int r = ldm_vecttext(x, y, 0, 0, height / 96.0, 1, 0, 0, text, led_strokeline);
  led_dc.mode = savedmode;
  led_dc.strokecolor = savedcol;
  led_dc.strokewidth = savedw;
  led_dc.collecting = savedcoll;
  return r;
}

// ---- Scanner callbacks ------------------------------------------------------------------------

int laydrawfilter(int layer) {
  // In the highlight pass the negative layers other than -1 and -6, and layers from 1024 up, are
  // left out. For a layer that passes, the colour is left in led_dc.color, where the callbacks for
  // paths, polygons and texts pick it up. Colour 0 means the layer is hidden.
  if (led_dc.highlpass && ((layer < 0 && layer != -1 && layer != -6) || layer >= 1024)) return 0;
  int c = led_laycolor(layer);
  if (c == 0) return 0;
  led_dc.color = c;
  return 1;
}

void pickmarks(const GeoPoint *p, int n, int closed) {
  // The pick colour is restored after the call, so marking one item cannot change the colour of
  // later marks in the same node.
  int saved = led_dc.pickcolor;
  led_markpoints(p, n, closed);
  led_dc.pickcolor = saved;
}

int drawpath(LdmLine *path, const GeoPoint *p, int layer, int /*marker*/, int *level) {
  LedState &s = led_st();
  if (!classbit(s.pathclassmask)) return 0;
  bool airline = layer == LDM_LAYER_AIRLINES;
  // With airline colour mode 1, an airline takes the colour of the layer held in its conmark field
  // instead of the airline layer's, and is left out if that layer is hidden.
  if (airline && s.airlinecolor == 1) {
    int c = led_laycolor(path->conmark);
    if (c == 0) return 0;
    led_dc.color = c;
  }
  // A net number on the path itself goes before the one found through the connectivity level. The
  // short test below still looks at the level, so a path with its own net number can also be
  // marked as shorted.
  int net = path->TREE >= 0 ? path->TREE : treenet(level);
  int colour = led_dc.color, style = led_layfillmode(layer, led_dc.fixedstyle);
  bool isshort = treenet(level) == -1;
  bool marked = netmarks(net, isshort, false, layer, &colour, &style);
  if (s.highlfocus && !marked) return 0;
  int n = path->PN;
  if (airline && n == 2) {
    // Only the two end points are tested, so an airline that crosses the window with both ends
    // outside is left out too.
    if (s.airlineclip && !vis_inview(p[0].x, p[0].y) && !vis_inview(p[1].x, p[1].y)) return 0;
    // An airline whose ends lie within 0.2 mm of each other in x and y would hardly be visible. It
    // gets a cross about 1.37 mm wide at its first point in addition to the line.
    if (std::fabs(p[1].x - p[0].x) <= kCrossNear && std::fabs(p[1].y - p[0].y) <= kCrossNear) {
      vis_drawline(p[0].x - kCrossHalf, p[0].y, p[0].x + kCrossHalf, p[0].y, colour, led_dc.mode);
      vis_drawline(p[0].x, p[0].y - kCrossHalf, p[0].x, p[0].y + kCrossHalf, colour, led_dc.mode);
    }
  }
  // Points are marked only on items that belong directly to the line entry being drawn. Items
  // nested deeper than led_dc.depthoff are parts of something else and stay unmarked.
  bool picks = led_dc.entrytype == LDM_ITEM_LINE && led_dc.pickmode != 0 && !airline &&
               ldm_scandepth() <= led_dc.depthoff;
  // In mode 1 the point marks are drawn before the path, in the other modes after it. drawpoly
  // keeps the same order.
  if (picks && led_dc.mode == 1) pickmarks(p, n, 0);
  if (!airline && reaches(path->WIDTH) && path->WIDTH > 0)
    segoutlines(p, n, path->WIDTH, style, colour, 0);
  else
    drawpts(p, n, 2, colour);
  if (picks && led_dc.mode != 1) pickmarks(p, n, 0);
  // Display modes 1 and 3 take distance kind 0, modes 2 and 4 take kind 1 and raise it to the fill
  // isolation if it is smaller. Modes 1 and 2 draw with style 0, modes 3 and 4 with the clearance
  // pattern. The outline is as wide as the path plus the distance on both sides: width 10 and
  // distance 8 give 26.
  int cd = s.profile.reduced ? 0 : s.clearancedisp & 7;
  if (!airline && cd >= 1 && cd <= 4) {
    double d = drc_mindist((cd == 1 || cd == 3) ? 0 : 1, net);
    if ((cd == 2 || cd == 4) && d < s.fillisolation) d = s.fillisolation;
    if (d > 0 && reaches(d))
      segoutlines(p, n, 2 * d + path->WIDTH, cd <= 2 ? 0 : s.clearancepattern, colour, 0);
  }
  return 0;
}

// Violating temporary areas met so far in the node (edit width mode 4 and up): the first one
// is drawn plain, later ones dashed.
int g_areaviolations = 0;

// Edit width mode 4 and up: the offset outline of an area without a connectivity level entered
// as a temporary copper area without net on the area's layer and checked against the element;
// clean outlines in the area's colour, violating ones in white (black on an inverted display).
// 0, or -1 on lack of memory (the temporary entry is released in every case).
int checkedoutline(const GeoPoint *out, int nout, int layer, int colour) {
  auto *t = static_cast<LdmPoly *>(ldm_allocrec(nout, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (!t) return -1;
  t->DASHLEN = static_cast<float>(kDash);
  t->DASHSPC = 0.4f;
  t->LAYER = layer;
  t->TREE = -1;
  t->TYP = LDM_POLY_COPPER;
  t->VAR = 100;
  t->PN = nout;
  for (int i = 0; i < nout; ++i) t->P[i] = out[i];
  int e = ldm_newentry(t, LDM_ITEM_POLY);
  if (e < 0) return -1;
  int r = drc_checkelem(e, 0, 0, 0, -1, 2, 0, led_st().keepoutmask, nullptr);
  // The entry is dropped before the result is looked at, so a failed check does not leave the
  // temporary area in the layout.
  ldm_dropentry(e);
  if (r < 0) return -1;
  int style = 0;
  if (r > 0) {
    colour = vis_getinvcolor() ? 0 : 15;
    if (g_areaviolations++ > 0) {
      vis_setdash(kDash, 0.4);
      style = 4;
    }
  }
  drawpts(out, nout, style, colour);
  return 0;
}

// The clearance outline of a copper, power or documentary area. 0, or -1 on lack of memory.
int areaclearance(LdmPoly *poly, const GeoPoint *p, int layer, const int *level, int colour) {
  const LedState &s = led_st();
  if (s.profile.reduced) return 0;
  // The low three bits select the distance kind. Modes 1 and 3 use kind 1 for every area, modes 2
  // and 4 use kind 2 for areas with a level and kind 1 for the rest, and 5 to 7 show only areas
  // without a level. If the low bits are 0, bit 8 can still show areas without a level while the
  // edit width mode is above 2. With value 8 and edit width mode 3, an area with a level gets no
  // outline.
  int v = s.clearancedisp, low = v & 7;
  int editwide = ldm_elem.editwide;
  bool haslevel = level && *level >= 0;
  int kind = -1;
  if (low != 0) {
    if (low == 1 || low == 3)
      kind = 1;
    else if (low == 2 || low == 4)
      kind = haslevel ? 2 : 1;
    else if (!haslevel)
      kind = 1;
  } else if ((v & 8) && editwide > 2 && !haslevel) {
    kind = 1;
  }
  if (kind < 0) return 0;
  int net = poly->TREE;
  double d = drc_mindist(kind, net);
  if (kind == 2 && d < s.fillisolation) d = s.fillisolation;
  // The width limit holds only for areas with a connectivity level. An area without one shows its
  // clearance at any zoom.
  if (d <= 0 || (haslevel && !reaches(d))) return 0;
  GeoPoint *out = nullptr;
  int nout = 0;
  // The outline returned in out belongs to this function and is freed below, after either way of
  // drawing it. Result -2 is the lack of memory that must stop the scan, and any other failure
  // only leaves this outline out.
  int r = geo_offsetpoly(led_primwork(), &out, &nout, p, poly->PN, d, 1, 0);
  if (r == -2) return -1;
  if (r != 0) return 0;  // no offset outline for this shape
  int res = 0;
  if (editwide >= 4 && !haslevel)
    res = checkedoutline(out, nout, layer, colour);
  else
    drawpts(out, nout, low < 3 ? 0 : s.clearancepattern, colour);
  utl_free(out);
  return res;
}

// Net number named by the rule "viafillnet" of the via node being drawn, -1 none.
int g_viafillnet = -1;

int viafillnet(const LdmNode *node) {
  // The rule is looked up only for a node with a rule object whose pool entry is a via reference.
  // An unset rule, an empty name or a net that is not found gives -1, which drawpoly takes as no
  // net.
  if (!node || node->RULEOBJID < 0) return -1;
  const LdmEntry *e = ldm_entry(node->POOL);
  if (!e || e->TYP != LDM_ITEM_UREF) return -1;
  const char *name = ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, "viafillnet");
  if (!name || !name[0]) return -1;
  int idx = ldm_findnet(name);
  return idx >= 0 ? ldm_net.nets[idx].NUMBER : -1;
}

// With plot pen width display, a documentary polygon inside a padstack of the node is left out
// when the node's rule "pstk_ddflag<n>" of that padstack (n counted from 0 in the scan) is 1.
bool ddskipped(int layer) {
  // The padstack counter starts at -1 in setupnode and drawmacro raises it for each padstack met,
  // so the third padstack of a node asks for "pstk_ddflag2". Polygons met before the first
  // padstack, or at a lower depth than the node's own padstack items, are not affected.
  if (!led_st().penwidth || led_dc.ruleobj < 0 || layer < LDM_LAYER_DOC) return false;
  if (led_dc.padstacks < 0 || ldm_scandepth() < led_dc.depthoff) return false;
  char name[32];
  std::snprintf(name, sizeof name, "pstk_ddflag%d", led_dc.padstacks);
  return ldm_ruleint(LDM_ROBJ_ITEM, led_dc.ruleobj, name, 1, 1) == 1;
}

int drawpoly(LdmPoly *poly, const GeoPoint *p, int layer, int /*marker*/, int tree, int *level) {
  LedState &s = led_st();
  int kind = poly->TYP, n = poly->PN;
  // The masks are held per polygon type from index 0, so type 1 uses entry 0. Types outside 1..9
  // have no mask and are not filtered by class.
  if (kind >= 1 && kind <= 9 && !classbit(s.polyclassmask[kind - 1])) return 0;
  if (ddskipped(layer)) return 0;
  // A fill area uses its own net number only. Other polygons fall back to the net given by the
  // scan, and then to the net named by the via rule, so that copper inside such a via is
  // highlighted with that net.
  int net = kind == LDM_POLY_FILL ? poly->TREE : (poly->TREE >= 0 ? poly->TREE : tree);
  if (net < 0 && kind != LDM_POLY_FILL && g_viafillnet >= 0) net = g_viafillnet;
  int colour = led_dc.color, style = led_layfillmode(layer, led_dc.fixedstyle);
  bool marked = netmarks(net, treenet(level) == -1, true, layer, &colour, &style);
  if (s.highlfocus && !marked) return 0;
  bool picks = led_dc.entrytype == LDM_ITEM_POLY && led_dc.pickmode != 0 &&
               ldm_scandepth() <= led_dc.depthoff;
  if (picks && led_dc.mode == 1) pickmarks(p, n, 1);
  switch (kind) {
    case 0: led_drawoutline(p, n, s.unclipped, colour, led_dc.mode); break;
    case LDM_POLY_COPPER:
    case LDM_POLY_POWER:
    case LDM_POLY_DOCAREA:
      // The dash setting is shared drawing state, so each case that may draw with a pattern sets
      // it again and does not depend on what the previous item left.
      vis_setdash(kDash, 0.4);
      drawpts(p, n, (kind == LDM_POLY_DOCAREA && layer < 1024) ? 12 : style, colour);
      // Documentary areas on layers from 768 up have no clearance outline. A return of -1 makes
      // the scan fail, and led_drawnode then reports lack of memory.
      if ((layer < 768 || kind != LDM_POLY_DOCAREA) &&
          areaclearance(poly, p, layer, level, colour) != 0)
        return -1;
      break;
    case LDM_POLY_KEEPOUT:
    case LDM_POLY_SELECT: drawpts(p, n, 0, colour); break;
    case LDM_POLY_OUTLINE:
      if (s.penwidth && reaches(s.stdlinewidth) && s.stdlinewidth > 0)
        segoutlines(p, n, s.stdlinewidth, 1, colour, 1);
      else
        drawpts(p, n, 0, colour);
      // With pen width display the outline is drawn again in the colour of each visible power
      // layer, as wide as the power border if that is large enough on screen.
      if (s.penwidth && led_dc.powvis) {
        for (int i = 0; i < LDM_POWERLAYERS; ++i) {
          if (led_dc.powcolor[i] <= 0) continue;
          int pc = led_dc.powcolor[i] | (led_dc.selected ? led_dc.highlcolor : 0);
          if (s.power.border > 0 && reaches(s.power.border))
            segoutlines(p, n, s.power.border, 1, pc, 1);
          else
            drawpts(p, n, 0, pc);
        }
      }
      break;
    case LDM_POLY_DOCLINE: {
      double w = poly->WIDTH;
      if (w == 0 && s.penwidth) w = s.stdlinewidth;
      // MVIS holds two values: bits 0 and 1 are the side visibility used further down, bits 2 and
      // 3 the dash type. MVIS 6 gives dash type 1 and visibility 2.
      int dash = (poly->MVIS >> 2) & 3;
      int r = -1;
      if (w > 0 && reaches(w) && dash) {
        // Each dash as a width outline.
        int savedcol = led_dc.strokecolor, savedstyle = led_dc.strokestyle,
            savedcoll = led_dc.collecting;
        double savedw = led_dc.strokewidth;
        // geo_dashpoly hands each dash to the stroke callbacks, which read led_dc. The fields are
        // therefore set for this line and restored after it. Style 0 is replaced by 1 for these
        // outlines, as for the solid wide line below.
        led_dc.strokecolor = colour;
        led_dc.strokestyle = style == 0 ? 1 : style;
        led_dc.strokewidth = w;
        led_dc.collecting = 0;
        r = geo_dashpoly(p, n, poly->DASHLEN, poly->DASHSPC, 2 | (dash << 2), led_strokeline,
                         led_strokearc);
        led_dc.strokecolor = savedcol, led_dc.strokestyle = savedstyle;
        led_dc.strokewidth = savedw, led_dc.collecting = savedcoll;
      }
      // Dash settings that the kernel refuses (a dash length of at most 0.01, a ratio outside
      // -0.5..0.5, too many dashes on an edge) leave the line solid.
      if (r == 0) break;
      if (w > 0 && reaches(w)) {
        segoutlines(p, n, w, style == 0 ? 1 : style, colour, 0);
      } else {
        if (dash) vis_setdash(poly->DASHLEN, poly->DASHSPC);
        drawpts(p, n, 2 | (dash << 2), colour);
      }
      break;
    }
    case LDM_POLY_FILL:
    case LDM_POLY_HATCH:
      vis_setdash(kDash, 0.4);
      drawpts(p, n, 4, colour);
      break;
    case LDM_POLY_SPLITPOWER: {
      // A split power area with a connectivity level is drawn as its border only, and one without
      // a level with the layer's fill style. With pen width display, a width of 0 stands for the
      // general split isolation.
      double w = poly->WIDTH;
      if (w == 0 && s.penwidth) w = s.power.splitiso;
      bool hastree = level && *level >= 0;
      if (hastree && w > 0 && reaches(w))
        segoutlines(p, n, w, style, colour, 1);
      else if (hastree)
        drawpts(p, n, 0, colour);
      else
        drawpts(p, n, style, colour);
      break;
    }
    default: drawpts(p, n, 0, colour); break;
  }
  // Side visibility marks inside parts, padstacks and pads.
  int vis = poly->MVIS & 3;
  // The marks are left out when a whole layout is loaded and in mode 3. The pattern is 4 for
  // visibility 1 and 12 for visibility 2, plus 1 for areas and plus 2 for documentary lines.
  // Copper with visibility 2 thus gets 13, and a documentary line with visibility 1 gets 6.
  if (s.elemclass != DDB_CLASS_LAYOUTPLAN && led_dc.mode != 3 && kind >= 1 && kind <= 6 &&
      kind != LDM_POLY_OUTLINE && (vis == 1 || vis == 2)) {
    int st = vis == 1 ? 4 : 12;
    if (kind == LDM_POLY_COPPER || kind == LDM_POLY_POWER || kind == LDM_POLY_DOCAREA)
      st += 1;
    else if (kind == LDM_POLY_DOCLINE)
      st += 2;
    vis_setdash(kDash, 0.4);
    drawpts(p, n, st, colour | led_dc.highlcolor);
  }
  if (picks && led_dc.mode != 1) pickmarks(p, n, 1);
  return 0;
}

int drawtext(LdmText *text, double x, double y, double angle, int mirror, int /*layer*/,
             double size, const char *shown, int /*marker*/) {
  LedState &s = led_st();
  if (led_dc.highlpass) return 0;
  if (s.highlfocus && !led_dc.selected) return 0;
  if (!classbit(s.textclassmask)) return 0;
  int colour = led_dc.color | (led_dc.selected ? led_dc.highlcolor : 0);
  double as = std::fabs(size);
  bool pick = led_dc.entrytype == LDM_ITEM_TEXT && led_dc.pickmode != 0 &&
              ldm_scandepth() <= led_dc.depthoff;
  int mode = text ? text->MODE : 0;
  double ox, oy;
  if (as > 0.01 && ldm_scantextpos(&ox, &oy)) vis_drawline(ox, oy, x, y, colour, led_dc.mode);
  // A size is the text height divided by 96. At zoom 1, size 0.2 is 19.2 high and drawn as text,
  // while 0.19 is 18.24 and drawn as a box. The box case returns early, so such a text gets no
  // alignment mark.
  if (as > 0.01 && as * 96 * s.zoom < kTextDetail) {
    // Too small to read: the text's box only.
    GeoPoint moved[4];
    if (led_textoutline(text, size, shown, angle, mirror, x, y, moved) != 0) return -1;
    drawpts(moved, 4, 0, colour);
    return 0;
  }
  if (as > 0.01) {
    double w = text ? text->WIDTH : 0;
    if (w == 0 && s.penwidth) w = s.stdlinewidth;
    led_dc.strokewidth = (w > 0 && reaches(w)) ? w : 0;
    led_dc.strokecolor = colour;
    int kind = (mode & 15) ? vis_view.mirror : 0;
    int keep = (mode & 15) == 0;
    if (ldm_vecttext(x, y, angle, mirror, size, keep, kind, mode, shown, led_strokeline) != 0)
      return -1;
    // The stroke width is cleared so that it does not carry over into strokes drawn after this
    // text.
    led_dc.strokewidth = 0;
  }
  if (pick) {
    // The alignment point: along the text direction, then across it.
    double len = static_cast<double>(std::strlen(shown));
    // A character cell is 64 wide and 96 high for size 1. Bit 0x200 puts the point at half the
    // text length, 0x800 at its full length and 0x400 at half the height. Four characters of size
    // 1 are 256 long, so the point lies 128 or 256 along. Mirroring turns only the offset across
    // the text.
    double along = 0, across = 0;
    if (mode & 0x200)
      along = len * as * 32;
    else if (mode & 0x800)
      along = len * as * 64;
    if (mode & 0x400) across = as * 48;
    if (mirror) across = -across;
    double c = std::cos(angle), sn = std::sin(angle);
    // Quarter turns use exact values, so rounding in the sine and cosine does not shift the
    // marker.
    switch (geo_angclass(angle)) {
      case 0: c = 1, sn = 0; break;
      case 1: c = 0, sn = 1; break;
      case 2: c = -1, sn = 0; break;
      case 3: c = 0, sn = -1; break;
      default: break;
    }
    led_drawmarker(x + along * c - across * sn, y + along * sn + across * c, led_dc.mode,
                   led_dc.pickcolor);
  }
  return 0;
}

int drawdrill(LdmDrill *drill, double x, double y, int /*marker*/, int tree, int *level) {
  LedState &s = led_st();
  int cls = drill->CLASS & 31;
  double mx, my, ma;
  int mirror = 0, layoff = 0;
  ldm_scanmacpos(&mx, &my, &ma, &mirror, &layoff);
  // With bit 0x80 a drill has a second class in bits 8 to 12, which counts when it is seen
  // mirrored. Classes above 26 are treated as 26, so the layers run from -12 to -38: class 3 uses
  // layer -15 and shows the letter C.
  if ((drill->CLASS & 0x80) && mirror) cls = (drill->CLASS >> 8) & 31;
  if (cls > 26) cls = 26;
  int classlayer = -12 - cls;
  int classcol = led_laycolor(classlayer);
  int net = (level && *level >= 0) ? treenet(level) : tree;
  // The net's colour, style and highlight are kept apart from the drill's own colour, because they
  // are combined anew with the colour of every power layer and then with that of the drill class.
  int netcol = 0, highl = 0, netstyle = -1;
  bool marked = led_dc.selected;
  if (net >= 0) {
    int lv = 0, hc = 0;
    int idx = led_findhighl(net, &lv, &hc, 0);
    if (idx >= 0 && led_highl().items[idx].requests > 0) {
      marked = true;
      if (lv != 0) highl = led_dc.highlcolor;
      if (hc > 0) {
        if (hc & 0x8000)
          netcol = ((hc & 0x0FFF0000) | 0x2000) >> 8;
        else if (hc < 16)
          netcol = hc;
        else
          netstyle = hc >> 5;
      }
    }
  }
  if (s.highlfocus && !marked) return 0;
  double r = drill->RAD;
  for (int i = 0; i < LDM_POWERLAYERS; ++i) {
    // Hidden power layers are skipped, and so are those whose bit is set in the drill's powmask.
    if (led_dc.powcolor[i] <= 0 || ((drill->powmask >> i) & 1)) continue;
    int pc = (netcol ? netcol : led_dc.powcolor[i]) | highl;
    int *pl = nullptr;
    int pn = ldm_powlaynetat(x, y, i, 0.01, &pl);
    if (pn == -2) return -1;
    // The drill is isolated on this layer if no net is found there or it is a different one. This
    // is shown as a filled circle, which pen width display enlarges by the isolation minimum plus
    // half the tolerance. The branches below are for a drill connected to the layer.
    if (pn < 0 || pn != net) {
      double rr = r;
      if (s.penwidth) rr += s.power.isotol / 2 + s.power.isomin;
      vis_fillcircle(x + rr, y, x, y, pc, led_dc.mode);
    } else if ((drill->htmask >> i) & 1) {
      // The factor is 1/sqrt(2), so the ends of the diagonal cross lie on the drill circle. Layers
      // with their htmask bit set get this cross instead of a heat trap.
      double h = r * 0.707106781186547;
      vis_drawline(x - h, y - h, x + h, y + h, pc, led_dc.mode);
      vis_drawline(x - h, y + h, x + h, y - h, pc, led_dc.mode);
    } else if (s.penwidth) {
      // led_drawthermal is given no colour, so the layer's colour is put into led_dc.color for the
      // call and the old one restored.
      int saved = led_dc.color;
      led_dc.color = pc;
      led_drawthermal(x, y, s.power.heattol / 2 + s.power.heatmin + r, 1, s.unclipped);
      led_dc.color = saved;
    } else {
      vis_drawcircle(x + r, y, x, y, pc, led_dc.mode);
    }
  }
  // Hiding the drill class removes only the drill symbol and its letter. The power layer symbols
  // above are drawn by then.
  if (classcol == 0) return 0;
  int colour = (netcol ? netcol : classcol) | highl | (led_dc.selected ? led_dc.highlcolor : 0);
  int style = netstyle >= 0 ? netstyle : led_layfillmode(classlayer, 1);
  if (style == 1) {
    vis_fillcircle(x + r, y, x, y, colour, led_dc.mode);
  } else {
    vis_drawline(x - r, y, x + r, y, colour, led_dc.mode);
    vis_drawline(x, y - r, x, y + r, colour, led_dc.mode);
    if (r * s.zoom >= kDrillDetail) vis_drawcirclemode(x + r, y, x, y, style, colour, led_dc.mode);
  }
  if (r * s.zoom >= kDrillDetail && cls >= 1 && cls <= 26) {
    char letter[2] = {static_cast<char>('A' + cls - 1), 0};
    int view = vis_view.mirror;
    double h = r / 2;
    // The letter starts at the centre and is half the radius high. In a mirrored view the start
    // moves by one letter height along the mirrored axis.
    double lx = view == 2 ? x - h : x, ly = view == 1 ? y - h : y;
    if (thintext(letter, lx, ly, h, colour, led_dc.mode) != 0) return -1;
    if (s.elemclass == DDB_CLASS_LAYOUTPADSTACK) {
      // While a padstack is edited, a second letter shows the class for the mirrored case. A drill
      // without bit 0x80 has no separate one and shows the same letter twice.
      int c2 = (drill->CLASS & 0x80) ? (drill->CLASS >> 8) & 31 : cls;
      if (c2 >= 1 && c2 <= 26) {
        letter[0] = static_cast<char>('A' + c2 - 1);
        double x2 = view == 2 ? x - h : x, y2 = view == 1 ? y : y - h;
        if (view == 2) y2 = y - h;
        if (thintext(letter, x2, y2, h, colour, led_dc.mode) != 0) return -1;
      }
    }
  }
  return 0;
}

// ---- Pin swap marks -------------------------------------------------------------------------

int g_swappart = -1;  // netlist part of the part macro being scanned (pin swap display)

void swapmark(const LdmPin *p, int partidx) {
  LedState &s = led_st();
  int col = led_laycolor(LDM_LAYER_WORK);
  double x, y, a;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
  const double r = 11.338582677165356;  // 0.3 mm
  const LdmPart &q = ldm_net.parts[partidx];
  // Mode 1 marks each pin that has a gate and whose part has PEQUC set. The other modes compare
  // the pin with the reference pin chosen in the state, and show nothing if that choice is out of
  // range.
  if (s.pinswap == 1) {
    if (q.PEQUC >= 0 && p->GATE >= 0) vis_drawcircle(x + r, y, x, y, col, 3);
    return;
  }
  if (s.swappart < 0 || s.swappart >= ldm_net.nparts) return;
  const LdmPart &rp = ldm_net.parts[s.swappart];
  if (s.swappin < 0 || s.swappin >= rp.PINN) return;
  const LdmPin &sp = rp.pins[s.swappin];
  bool same = partidx == s.swappart;
  // The reference pin is recognised by its address, so p has to point into the pin table of the
  // net list and must not be a copy.
  if (same && p == &sp) {
    vis_fillrect(x - r, y - r, x + r, y + r, col, 3);
    return;
  }
  if (rp.PEQUC < 0 || rp.PEQUC != q.PEQUC || sp.GATE < 0 || p->GATE < 0 || sp.GEQUC != p->GEQUC)
    return;
  if (!same && (sp.GPNUM < 0 || p->GPNUM < 0)) return;
  // The tests run from the closest relation to the loosest, and the first match decides. A filled
  // circle with a letter marks a pin swap inside one gate, an open circle with a letter a gate or
  // alternative swap, and a filled circle without a letter another pin of the same gate. Changing
  // the order would change the marks.
  const char *letter = nullptr;
  int filled = 0;
  if (same && sp.GATE == p->GATE && sp.GEQUP >= 0 && sp.GEQUP == p->GEQUP && sp.GGRPC == p->GGRPC &&
      sp.GPNUM != p->GPNUM) {
    letter = led_msg(LED_M_SWAPPIN), filled = 1;
  } else if ((sp.GATE != p->GATE || !same) &&
             ((sp.GGRPC < 0 && p->GGRPC < 0) || (sp.GGRPC == p->GGRPC && same)) && sp.GEQUP >= 0 &&
             p->GEQUP >= 0) {
    letter = led_msg(LED_M_SWAPGATE);
  } else if (sp.GGRPC >= 0 && p->GGRPC >= 0 && (sp.GGRPC != p->GGRPC || !same)) {
    letter = led_msg(LED_M_SWAPALT);
  } else if ((sp.GGRPC < 0 || p->GGRPC < 0) && !same) {
    return;
  } else if (sp.GATE == p->GATE && sp.GEQUP >= 0 && (sp.GGRPC < 0 || sp.GGRPC == p->GGRPC)) {
    filled = 1;
  } else {
    return;
  }
  if (filled)
    vis_fillcircle(x + r, y, x, y, col, 3);
  else
    vis_drawcircle(x + r, y, x, y, col, 3);
  // The text is 22.68 high, twice the circle's radius, and one character is two thirds of that
  // wide, 15.12. Starting 7.56 to the left and one radius below centres the letter in the circle.
  if (letter) thintext(letter, x - 7.559055118110237, y - r, 0.2362204724409449 * 96, col, 3);
}

int drawmacro(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
              int * /*level*/) {
  LedState &s = led_st();
  bool padstack = macro->CLASS == DDB_CLASS_LAYOUTPADSTACK;
  // Padstacks are counted before any early return, so the numbers used by ddskipped do not depend
  // on which padstacks are drawn.
  if (padstack) led_dc.padstacks++;
  const LdmPin *pin = (padstack && refname && netrec) ? static_cast<LdmPin *>(netrec) : nullptr;
  if (led_dc.highlpass && padstack && refname) {
    bool take = false;
    if (pin && pin->TREE >= 0) {
      int idx = led_findhighl(pin->TREE, nullptr, nullptr, 0);
      if (idx >= 0) {
        const LedHighlight &h = led_highl().items[idx];
        // The highlight pass draws only pins of listed nets that need it: nets with no requests
        // left, nets in state 2 and, in mode 2, nets in any state but 0. The first kind is
        // included although netmarks ignores it, so those pins are drawn again without the
        // highlight.
        take = h.requests <= 0 || h.state == 2 || (led_dc.mode == 2 && h.state != 0);
      }
    }
    if (!take) return 0;
  }
  if (s.pinswap && led_laycolor(LDM_LAYER_WORK) > 0) {
    // The part is remembered when its macro is met and used for the padstacks scanned after it.
    // Its pins therefore rely on the part coming first in the scan.
    if (macro->CLASS == DDB_CLASS_LAYOUTPART)
      g_swappart = refname ? ldm_findpart(refname) : -1;
    else if (padstack && pin && g_swappart >= 0 && pin->NAME[0])
      swapmark(pin, g_swappart);
  }
  // The flag allows one origin marker per node. The outermost macro is met first, so the marker
  // shows the origin of the placed item and not that of a nested padstack.
  if (!led_dc.pickdrawn && led_dc.pickmode != 0 && led_laycolor(LDM_LAYER_ORIGIN) > 0 &&
      (!s.highlfocus || led_dc.selected)) {
    double x, y, a;
    int mirror, layoff;
    ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
    led_drawmarker(x, y, led_dc.mode, led_dc.pickcolor);
    led_dc.pickdrawn = 1;
  }
  if (marker) return 1;
  if (refname && index >= 0 && ldm_scanpoolidx() >= 0) {
    int ref = ldm_entry(ldm_scanpoolidx())->REF;
    if (ref >= 0 && ldm_entry(ref)->TYP == LDM_ITEM_REFTEXT) return 2;
  }
  const VisView &v = vis_view;
  ldm_setcheckwindow(v.xmin, v.xmax, v.ymin, v.ymax);
  return ldm_scantransform(macro->MLX, macro->MLY, macro->MUX, macro->MUY);
}

// Shared set-up of the context for a node.
void setupnode(LdmNode *node, int mode, int highlpass) {
  LedState &s = led_st();
  // Resets led_dc for one item and must run before each scan, since the callbacks get their
  // settings only from there. Without a node, the entry type and rule object become -1 and the
  // item counts as not selected.
  led_dc.mode = mode;
  led_colors().drawmode = mode;
  s.drawmode = mode;
  led_dc.highlpass = highlpass;
  led_dc.node = node;
  led_dc.selected = node && (node->flags & s.selmask) ? 1 : 0;
  led_dc.highlcolor = led_laycolor(LDM_LAYER_HIGHLIGHT);
  led_dc.highlstyle = led_layfillmode(LDM_LAYER_HIGHLIGHT, 1);
  led_dc.shortcolor = led_dc.highlcolor;
  led_dc.shortstyle = led_layfillmode(LDM_LAYER_DRCERR, 1);
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  led_dc.entrytype = e ? e->TYP : -1;
  led_dc.ruleobj = node ? node->RULEOBJID : -1;
  led_dc.padstacks = -1;
  led_dc.pickdrawn = 0;
  // The items of a via's padstack lie one frame deeper than the scan starts, those of a part's
  // padstacks two (the part reference and the pin reference each push a frame).
  led_dc.depthoff = ldm_scandepth() + (led_dc.entrytype == LDM_ITEM_NREF ? 2 : 1);
  // Dividing by the zoom keeps the mark the same size on screen. At zoom 2 it is about 28.3 units,
  // so mode 2 compares 56.7 with the width limit and mode 3 compares 2.83. A mode that falls short
  // is switched off for this node.
  led_dc.picksize = kPickSize / s.zoom;
  int pm = s.pickpoints;
  if (pm == 2 && !(2 * led_dc.picksize >= s.widthlimit)) pm = 0;
  if (pm == 3 && !(led_dc.picksize / 10 >= s.widthlimit)) pm = 0;
  led_dc.pickmode = pm;
  led_dc.pickcolor = led_laycolor(LDM_LAYER_ORIGIN);
  led_dc.fixedstyle = 1;
  // A glued node takes the anchored layer's fill style only if that layer is visible. If not, the
  // test for fixed nodes follows, and style 1 remains when neither applies.
  if (node && (node->flags & LDM_NODE_GLUED) && led_laycolor(LDM_LAYER_ANCHORED) > 0)
    led_dc.fixedstyle = led_layfillmode(LDM_LAYER_ANCHORED, 1);
  else if (node && (node->flags & LDM_NODE_FIXED))
    led_dc.fixedstyle = led_laycolor(LDM_LAYER_FIXED) > 0 ? led_layfillmode(LDM_LAYER_FIXED, 1) : 1;
  // This has to come before the scan, because scannode decides from it whether drills are drawn at
  // all and the callbacks read the power layer colours.
  led_scanpowvis();
  g_swappart = -1;
  g_areaviolations = 0;
  g_viafillnet = viafillnet(node);
}

int textflag() { return led_highl().count > 0 || led_dc.powvis; }

int scannode(LdmNode *node) {
  vis_pathopen();
  int r =
      ldm_scanelem(node, 0, 0, 0, led_st().wholeinview, textflag(), drawmacro, drawpoly, drawpath,
                   drawtext, led_dc.powdrillvis ? drawdrill : nullptr, laydrawfilter, nullptr);
  vis_pathclose();
  return r;
}

}  // namespace

void led_scanpowvis() {
  led_dc.powvis = 0;
  for (int i = 0; i < LDM_POWERLAYERS; ++i) {
    int c = led_laycolor(LDM_LAYER_POWER + i);
    // A hidden layer is stored as -1, so the drawing code can skip it with a single test for 0 or
    // less.
    led_dc.powcolor[i] = c > 0 ? c : -1;
    if (c > 0) led_dc.powvis = 1;
  }
  led_dc.powdrillvis = led_dc.powvis;
  // Drills must also be scanned when no power layer is visible but a drill class layer is. The
  // range -12 to -38 matches the classes 0 to 26 of drawdrill.
  if (!led_dc.powvis)
    for (int l = -12; l >= -38 && !led_dc.powdrillvis; --l)
      if (led_laycolor(l) > 0) led_dc.powdrillvis = 1;
}

int led_drawnode(LdmNode *node, int mode) {
  if (led_st().suppressed) return 0;
  setupnode(node, mode, 0);
  // Any result but 0 is reported as lack of memory, so a callback must not return an error for an
  // item it only wants to leave out.
  if (scannode(node) != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

int led_drawnodehighl(int mode, LdmNode *node) {
  if (led_st().suppressed) return 0;
  // Same scan as led_drawnode but with the highlight pass switched on: texts are left out,
  // laydrawfilter drops more layers and drawmacro skips pins of nets that need no redraw.
  setupnode(node, mode, 1);
  if (scannode(node) != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

int led_drawentry(int entry, int mode, int selected, int style, double dx, double dy) {
  int saved = led_dc.mode;
  setupnode(nullptr, mode, 0);
  // These settings come after setupnode, which would otherwise overwrite them with the defaults
  // for a missing node. The suppressed flag is not tested here; the two callbacks below do that.
  led_dc.selected = selected;
  led_dc.fixedstyle = style;
  led_dc.depthoff = ldm_scandepth() + 1;
  vis_pathopen();
  int r = ldm_scanentry(entry, dx, dy, 0, led_st().wholeinview, 0, drawmacro, drawpoly, drawpath,
                        drawtext, led_dc.powdrillvis ? drawdrill : nullptr, laydrawfilter, nullptr);
  vis_pathclose();
  led_dc.mode = saved;
  if (r != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

int led_drawdefat(int entry, int mode, double dx, double dy) {
  return led_drawentry(entry, mode, 0, 1, dx, dy);
}

void led_drawdefcb(int entry, int mode) {
  if (led_st().suppressed) return;
  led_drawdefat(entry, mode, 0, 0);
}

void led_drawentrycb(int entry, int mode, int selected, int style) {
  if (led_st().suppressed) return;
  led_drawentry(entry, mode, selected, style, 0, 0);
}

void led_drawnetairlines(int net, int mode) {
  if (net < 0 || net >= ldm_net.nnets) return;
  int head = ldm_net.nets[net].UNRPOOL;
  if (head >= 0) led_drawdefat(head, mode, 0, 0);
}

// ---- Overlays ---------------------------------------------------------------------------------

namespace {
// Grids with a step below this on screen are left out because they would be too dense. A 1 mm
// grid, about 37.8 units, is hidden at zoom 2 (75.6) and shown at zoom 4 (151.2).
constexpr double kGridMin = 113.38582677165356;  // 3 mm on screen
bool loaded() { return led_st().elemclass != -1; }
}  // namespace

void led_drawworkframe() {
  const LedState &s = led_st();
  int col = led_laycolor(LDM_LAYER_WORK);
  if (!loaded() || col == 0) return;
  // When grid lines are dense enough to matter on screen, the frame is drawn as four wide traces
  // so that it stands out from them. Horizontal edges use the width from the y scale and vertical
  // edges that from the x scale, because an edge's thickness lies across its direction.
  if (s.gridlines && s.gridx * s.zoom >= kGridMin && s.gridy * s.zoom >= kGridMin) {
    double wx = 3 / (s.zoom * vis_view.ppux / vis_view.zoom);
    double wy = 3 / (s.zoom * vis_view.ppuy / vis_view.zoom);
    int st = led_layfillmode(LDM_LAYER_WORK, 1);
    led_showtrace(s.wslx, s.wsly, s.wsux, s.wsly, wy, st, col, 0, 0, 0, LDM_LAYER_WORK);
    led_showtrace(s.wsux, s.wsly, s.wsux, s.wsuy, wx, st, col, 0, 0, 0, LDM_LAYER_WORK);
    led_showtrace(s.wsux, s.wsuy, s.wslx, s.wsuy, wy, st, col, 0, 0, 0, LDM_LAYER_WORK);
    led_showtrace(s.wslx, s.wsuy, s.wslx, s.wsly, wx, st, col, 0, 0, 0, LDM_LAYER_WORK);
  } else {
    vis_drawrect(s.wslx, s.wsly, s.wsux, s.wsuy, 0, col, 0);
  }
}

void led_draworigin() {
  const LedState &s = led_st();
  int col = led_laycolor(LDM_LAYER_ORIGIN);
  if (!loaded() || col == 0) return;
  const double h = 188.9763779527559;  // 5 mm
  vis_drawline(s.originx - h, s.originy, s.originx + h, s.originy, col, 0);
  vis_drawline(s.originx, s.originy - h, s.originx, s.originy + h, col, 0);
}

void led_drawgrids() {
  const LedState &s = led_st();
  if (!loaded()) return;
  int ocol = led_laycolor(LDM_LAYER_ORIGIN), wcol = led_laycolor(LDM_LAYER_WORK);
  // The tests against 1e-20 keep a zero or negative grid step from reaching the grid drawing
  // calls.
  bool input = s.gridx > 1e-20 && s.gridy > 1e-20 && s.gridx * s.zoom >= kGridMin &&
               s.gridy * s.zoom >= kGridMin;
  if (input && s.griddots && ocol != 0)
    vis_drawgrid(s.originx, s.originy, s.gridx, s.gridy, 0, ocol, 0);
  if (wcol == 0) return;
  if (s.bgridx * s.zoom >= kGridMin && s.bgridy * s.zoom >= kGridMin && s.bgridx > 1e-20 &&
      s.bgridy > 1e-20)
    vis_drawgrid(s.originx, s.originy, s.bgridx, s.bgridy, s.gridlines, wcol, 0);
  if (input) vis_drawgridlist(s.originx, s.originy, s.gridx, s.gridy, wcol, 0);
}

void led_drawplacematrix() {
  const LedState &s = led_st();
  const LedPlaceMatrix &m = s.matrix;
  int col = led_laycolor(LDM_LAYER_WORK);
  if (!loaded() || col == 0 || !m.shown || m.nx <= 0 || m.ny <= 0) return;
  // A row of nx positions has nx - 1 steps: 4 columns with step 10 end 30 units from the first.
  // The lines cross at the places themselves.
  double x2 = m.ox + m.stepx * (m.nx - 1), y2 = m.oy + m.stepy * (m.ny - 1);
  for (int i = 0; i < m.nx; ++i) {
    double x = m.ox + m.stepx * i;
    vis_drawline(x, m.oy, x, y2, col, 0);
  }
  for (int j = 0; j < m.ny; ++j) {
    double y = m.oy + m.stepy * j;
    vis_drawline(m.ox, y, x2, y, col, 0);
  }
}

void led_drawmirrorlabel() {
  int view = vis_view.mirror;
  if (view != 1 && view != 2) return;
  char text[256];
  vis_plainmenutext(text, led_msg(view == 1 ? LED_M_MIRRORX : LED_M_MIRRORY), 200);
  const VisView &v = vis_view;
  double vw = v.xmax - v.xmin, vh = v.ymax - v.ymin;
  double len = static_cast<double>(std::strlen(text));
  // The label is 5 percent of the window height unless it would then be too long. The second limit
  // makes the text exactly as wide as the window: 20 characters in a window of 400 by 1000 give
  // min(50, 30) = 30, and 20 * 30 * 2 / 3 = 400.
  double f = std::min(0.05 * vh, 1.5 * vw / len);
  double tw = len * f * 2.0 / 3.0;  // a character cell is 32 of 48 height units wide
  double x = (v.xmin + v.xmax) / 2 - tw / 2;
  // Both positions leave a quarter of the text height between the label and the edge of the
  // window.
  double y = view == 1 ? v.ymin + f * 0.25 : v.ymax - f * 1.25;
  thintext(text, x, y, f, 15, 0);
}

void led_drawdrcerror(int entry, int mode) {
  const LedState &s = led_st();
  // A negative entry draws nothing and only runs led_pump.
  if (entry < 0) {
    led_pump();
    return;
  }
  const LdmEntry *e = ldm_entry(entry);
  if (!e || e->TYP != LDM_ITEM_DRCERR || !e->data) return;
  const auto *er = static_cast<const DrcError *>(e->data);
  if (er->hidden && !s.showhidden) return;
  // With display mode 0 all errors share the error layer's colour. Otherwise an error takes the
  // colour of its own layer combined with the highlight colour.
  int col = s.errordisp == 0 ? led_laycolor(LDM_LAYER_DRCERR)
                             : led_laycolor(er->LAYER) | led_laycolor(LDM_LAYER_HIGHLIGHT);
  if (col == 0) return;
  double x1 = er->RLX, y1 = er->RLY, x2 = er->RUX, y2 = er->RUY, w = x2 - x1, h = y2 - y1;
  switch (er->kind & 0xFFFF) {
    case DRC_ERR_DOCDIST:
      vis_setdash(kDash, 0.4);
      vis_drawrect(x1, y1, x2, y2, 4, col, mode);
      break;
    case DRC_ERR_HEIGHT:
      vis_drawrect(x1, y1, x2, y2, 0, col, mode);
      vis_drawline(x1, y1, x2, y2, col, mode);
      vis_drawline(x1, y2, x2, y1, col, mode);
      break;
    case 4: vis_drawrect(x1, y1, x2, y2, 0, col, mode); break;
    case DRC_ERR_PARTSIDE: vis_drawrect(x1, y1, x2, y2, 387, col, mode); break;
    case DRC_ERR_FILLNOTE:
      vis_drawrect(x1, y1, x2, y2, 0, col, mode);
      vis_drawline(x1 + 0.1 * w, y1 + 0.6 * h, x1 + 0.55 * w, y1 + 0.6 * h, col, mode);
      vis_drawline(x1 + 0.55 * w, y1 + 0.6 * h, x1 + 0.45 * w, y1 + 0.4 * h, col, mode);
      vis_drawline(x1 + 0.45 * w, y1 + 0.4 * h, x2 - 0.1 * w, y1 + 0.4 * h, col, mode);
      break;
    case DRC_ERR_PARTTYPE:
      vis_setdash(18.897637795275593, 0.4);
      vis_drawrect(x1 - 0.1 * w, y1 - 0.1 * h, x2 + 0.1 * w, y2 + 0.1 * h, 8, col, mode);
      break;
    case DRC_ERR_DUPSEG: {
      // The text is as high as the checked distance, and its offsets of a third and a half centre
      // one character on the error box.
      double c = er->CHKDIST;
      thintext(led_msg(LED_M_ERRDUPSEG), (x1 + x2) / 2 - c / 3, (y1 + y2) / 2 - c / 2, c, col,
               mode);
      vis_drawrect(x1, y1, x2, y2, 0, col, mode);
      break;
    }
    default: {
      double th = s.disttextheight * 96;  // stored as the length divided by 96
      if (th != 0 && er->ERRDIST != 0) {
        char num[64], text[LA_TEXTSIZE + 64];
        if (s.unit == 1) {
          // With 960 units to the inch, a distance of 96 is shown as 100 mil here or as 2.54 mm in
          // the other branch.
          vis_numstring(num, 4, er->ERRDIST * 1.0416666666666667);
          std::snprintf(text, sizeof text, led_msg(LED_M_ERRDISTMIL), num);
        } else {
          vis_numstring(num, 4, er->ERRDIST * 0.02645833333333333);
          std::snprintf(text, sizeof text, led_msg(LED_M_ERRDISTMM), num);
        }
        // The label stands on the upper edge of the box, or below the lower edge in a mirrored
        // view. A text height or error distance of 0 leaves the box without a label.
        double ty = vis_view.mirror ? y1 - th : y2;
        thintext(text, x1, ty, th, col, mode);
      }
      vis_drawrect(x1, y1, x2, y2, 0, col, mode);
    }
  }
}

void led_drawdrcerrors() {
  // In display mode 1 the errors use their own layers' colours, so a hidden error layer does not
  // end the drawing there.
  if (led_st().errordisp != 1 && led_laycolor(LDM_LAYER_DRCERR) == 0) return;
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) led_drawdrcerror(e, 2);
}

int led_textoutline(const LdmText *text, double size, const char *shown, double angle, int mirror,
                    double x, double y, GeoPoint out[4]) {
  int mode = text ? text->MODE : 0;
  double x0, y0, x1, y1;
  // The box is computed at the origin without rotation and with the alignment bits 0x200, 0x400
  // and 0x800 removed, because x and y already give the start of the text. Turning and mirroring
  // then happen about that point before the box is moved to its place.
  ldm_textbox(0, 0, 0, 0, mode & ~0xE00, size, text ? text->WIDTH : 0, shown, &x0, &y0, &x1, &y1);
  GeoPoint box[4] = {{float(x0), float(y0), 0},
                     {float(x1), float(y0), 0},
                     {float(x1), float(y1), 0},
                     {float(x0), float(y1), 0}};
  const GeoPoint *turned = nullptr;
  int r = geo_transpoly(led_primwork(), &turned, box, 4, angle, mirror, 1);
  if (r < 0) return -1;
  for (int i = 0; i < 4; ++i) out[i] = GeoPoint{float(turned[i].x + x), float(turned[i].y + y), 0};
  // A result of 1 means the turned points were allocated for this call. They are freed only after
  // the loop above has copied them.
  if (r == 1) utl_free(const_cast<GeoPoint *>(turned));
  return 0;
}
