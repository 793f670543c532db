// The pick engine: placements, pins, bus taps, polygons and texts by the object walk
// (sed_pickat), connection segments by their lines (sed_pickconseg).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geo_edge.h"
#include "led_pick.h"
#include "sed_colors.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_pick.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_text.h"
#include "sed_walk.h"

namespace {

// 960 internal units per inch divided by 25.4 mm gives 37.795.
constexpr double kWide = 37.795275590551185;  // 1 mm: buses are picked this much farther away

// The running pick.
struct Ctx {
  // State of one walk. sed_pickat sets it up, macrocb notes levels, pins and taps in it, and
  // polycb and textcb read those notes.
  double px = 0, py = 0, tol = 0;
  int type = 0;
  int single = 1;
  SedNode *node = nullptr;  // node being walked
  double best = 0;          // best distance
  // Bits of the current level that textcb compares with a text's rotvis: 1 stands for angle class
  // 0, 32 for not mirrored.
  int rotmask = 1, mirmask = 32;
  // Pin noted by the macro test for the primitive test (types 5 and 7).
  char pin[SED_NAMELEN + 1] = "";
  const char *pinmacro = nullptr;
  double pinx = 0, piny = 0;
  int pinnet = SED_NET_UNSET;
  int pinok = 0;                            // a marker level was met (types 5 and 7)
  int taptap = -1, tapnet = SED_NET_UNSET;  // the tapped net met at the tap label's pin
  // Tells a real lack of memory from a hit that slot() dropped, since both give a null record.
  int nomem = 0;
};
// Global because the walk callbacks receive no context argument; this is one reason why a pick
// must not start inside another.
Ctx g;
GeoWork g_work;

int classbit() {
  int c = sed_scanclass();
  // The class of the level being scanned as a bit: class 3 gives 8. Classes outside 0 to 30 give 0
  // and so pass no mask.
  return c >= 0 && c < 31 ? 1 << c : 0;
}

bool nested() { return sed_scandepth() > 1; }

// The point-to-rectangle distance, negative inside (the distance to the nearest edge).
double rectdist(double x, double y, double x1, double y1, double x2, double y2) {
  double dx = std::max({x1 - x, 0.0, x - x2}), dy = std::max({y1 - y, 0.0, y - y2});
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  // For the rectangle (0, 0) to (10, 4), the point (13, 8) is 3 and 4 away and gives 5 above,
  // while (2, 1) lies inside and gives -1 here.
  return -std::min({x - x1, x2 - x, y - y1, y2 - y});
}

// The pick point in the frame of a level at (x, y) turned by angle (angle class ac), mirrored,
// with origin (ox, oy).
void toframe(double x, double y, double angle, int ac, int mirror, double ox, double oy, double *fx,
             double *fy) {
  // Undoes the placement in reverse order: first the shift, then the turn, then the mirror, and
  // last the origin is added.
  double dx = g.px - x, dy = g.py - y, tx, ty;
  // Quarter turns are done by swapping and negating, so they stay exact. With class 1, a point 5
  // above the placement (dx 0, dy 5) becomes (5, 0).
  switch (ac) {
    case 0: tx = dx, ty = dy; break;
    case 1: tx = dy, ty = -dx; break;
    case 2: tx = -dx, ty = -dy; break;
    case 3: tx = -dy, ty = dx; break;
    default: {
      double c = std::cos(angle), s = std::sin(angle);
      tx = c * dx + s * dy, ty = -s * dx + c * dy;
    }
  }
  // The mirror negates y and must follow the back turn, because the placement mirrors before it
  // turns.
  if (mirror) ty = -ty;
  *fx = tx + ox, *fy = ty + oy;
}

// Signed distance of the pick point from a closed outline, negative inside whatever the sense;
// 0 with *d, 1 too few points, -1 lack of memory.
int outlinedist(const GeoPoint *pts, int n, double *d) {
  int r = geo_preppoly(&g_work, pts, n);
  if (r == -2) return -1;
  if (r != 0) return 1;
  double v = geo_pointpolydist(&g_work, g.px, g.py);
  geo_freeedges(&g_work);
  // Twice the signed area; its sign gives the sense of the outline. The square (0,0), (1,0),
  // (1,1), (0,1) gives 2, and the same points in reverse give -2, which flips the distance.
  double area = 0;
  for (int i = 0; i < n; i++) {
    const GeoPoint &a = pts[i], &b = pts[(i + 1) % n];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  *d = area < 0 ? -v : v;
  return 0;
}

// In single mode this record exists before any hit, so callers must also test its node.
SedPickCand *first() {
  SedPickList &l = sed_picklist();
  return l.count > 0 ? l.cand[0] : nullptr;
}

// The null test matters: without a preferred pick prefnode is null too and must match nothing.
bool preferred(const SedNode *n) { return n && n == sed_pickst().prefnode; }

// The slot a hit goes to: in single mode the first entry, in collect mode a new one unless the
// list knows the node (and tap); null when the hit is dropped (g.nomem on lack of memory).
SedPickCand *slot(int tap) {
  if (g.single) return first();
  // In collect mode the first hit on a node stays, and later hits on it are dropped even if they
  // are nearer.
  if (sed_pickknown(g.node, tap)) return nullptr;
  int i = sed_pickadd();
  if (i < 0) {
    g.nomem = 1;
    return nullptr;
  }
  return sed_picklist().cand[i];
}

// Single mode, primitive and text hits: the candidate replaces the best when the best holds no
// node, it is on the preferred node, or its absolute distance is at most the best's.
bool beatsplain(double d) {
  if (!g.single) return true;
  const SedPickCand *b = first();
  if (!b || !b->node || preferred(g.node)) return true;
  // Absolute values make closeness to the outline count: -2 replaces -5. On a tie the later hit
  // wins.
  return std::fabs(d) <= std::fabs(b->dist);
}

// Single mode, body and name-text hits: the box rule.
bool beatsbox(double d, const double *box) {
  // In collect mode every hit passes here; duplicates are sorted out later in slot().
  if (!g.single) return true;
  const SedPickCand *b = first();
  if (!b || !b->node || preferred(g.node)) return true;
  const double *bb = b->box;
  // A box within the best one's box wins whatever its distance, so a small symbol inside a large
  // one can be picked. Equal boxes also pass here, so the later one wins.
  if (box[0] >= bb[0] && box[1] >= bb[1] && box[2] <= bb[2] && box[3] <= bb[3]) return true;
  if (d > g.best) return false;
  // The reverse case: a box that encloses the best one does not replace it, even when it is
  // nearer.
  if (bb[0] >= box[0] && bb[1] >= box[1] && bb[2] <= box[2] && bb[3] <= box[3]) return false;
  return true;
}

// Stores an accepted hit. The whole record is reset first so that nothing from a beaten candidate
// remains; callers must therefore fill in box, position and names after this call.
SedPickCand *take(double d, int tap) {
  SedPickCand *c = slot(tap);
  if (!c) return nullptr;
  *c = SedPickCand{};
  c->x = sed_elem.hdr.ox, c->y = sed_elem.hdr.oy;
  c->node = g.node;
  c->dist = d;
  c->tap = tap;
  c->end = 0;
  // Fills in the net if the tap's marker was met before this hit; the opposite order is handled in
  // macrocb.
  if (tap >= 0 && tap == g.taptap) c->netitem = g.tapnet;
  if (g.single) g.best = d;
  return c;
}

// ---- Walk callbacks -------------------------------------------------------------------------

int macrocb(SedMacro *m, int index, int, const char *name, int *pinnet, int *) {
  (void)index;
  const SedXform *t = sed_xformtop();
  if (!t) return 2;
  // Only the outermost level stands for the picked node itself; deeper levels belong to its
  // contents.
  bool top = !nested();
  int T = g.type;
  bool plan = sed_elem.cls == SED_CLASS_PLAN;
  // Rotation and mirror masks of the texts of a placed symbol or label.
  if (T == SED_PK_NAMETEXT || T == SED_PK_TEXTBUF || T == SED_PK_TEXT) {
    if (m->cls == SED_CLASS_SYMBOL || m->cls == SED_CLASS_LABEL ||
        (!plan && m->cls == SED_CLASS_MARKER)) {
      // Class 3 gives bit 8, and an angle that is no quarter turn is treated like class 0. textcb
      // wants a common bit for the turn and another for the mirror.
      g.rotmask = t->angclass < 0 ? 1 : 1 << t->angclass;
      g.mirmask = t->mirror ? 16 : 32;
    }
  }
  switch (T) {
    case SED_PK_PIN:
    case SED_PK_ANYPIN:
      if (top) {
        // Cleared for each placement, so a contact area cannot take over the pin of an earlier
        // one.
        g.pin[0] = 0, g.pinmacro = nullptr, g.pinx = g.piny = 0, g.pinnet = SED_NET_UNSET;
        g.pinok = 0;
        if (T == SED_PK_PIN && m->cls != SED_CLASS_SYMBOL) return 0;
      }
      // The pin is only noted here; the hit is decided in polycb when a contact area of this level
      // is tested.
      if (m->cls == SED_CLASS_MARKER) {
        g.pinok = 1;
        g.pinx = t->x, g.piny = t->y;
        g.pinnet = pinnet ? *pinnet : SED_NET_UNSET;
        g.pinmacro = m->name;
        // A marker placed directly in the element has no pin name, so the name stays empty.
        std::snprintf(g.pin, sizeof g.pin, "%s", (!top && name) ? name : "");
      }
      return 2;
    case SED_PK_NAMED:
    case SED_PK_UNNAMED:
    case SED_PK_SYMBOL:
    case SED_PK_LABEL: {
      if (!top) return 0;
      if ((T == SED_PK_SYMBOL && m->cls != SED_CLASS_SYMBOL) ||
          (T == SED_PK_LABEL && m->cls != SED_CLASS_LABEL))
        return 0;
      if (T == SED_PK_NAMED && plan && m->cls != SED_CLASS_SYMBOL && m->cls != SED_CLASS_LABEL)
        return 0;
      double fx, fy;
      // In the macro's own frame its body is an upright rectangle, so turned placements need no
      // special test.
      toframe(t->x, t->y, t->angle, t->angclass, t->mirror, t->ox, t->oy, &fx, &fy);
      double tol = g.tol;
      if (fx >= m->x1 - tol && fx <= m->x2 + tol && fy >= m->y1 - tol && fy <= m->y2 + tol) {
        double d = rectdist(fx, fy, m->x1, m->y1, m->x2, m->y2);
        // Depth inside is scaled by the mean side length so that large and small bodies compare
        // fairly: 15 deep in a 100 by 50 body gives -15 / 75 = -0.2. The 0.01 prevents a division
        // by zero.
        if (d < 0) d /= std::max(0.01, (double(m->x2 - m->x1) + (m->y2 - m->y1)) / 2);
        double box[4];
        if (sed_xformbox(t->x, t->y, t->angle, t->mirror, t->ox, t->oy, m->x1, m->y1, m->x2, m->y2,
                         &box[0], &box[1], &box[2], &box[3]) != 0)
          return -1;
        // The test above lets corners through: with tolerance 5, a point 4 off in both directions
        // is 5.66 away and fails here.
        if (d < tol && beatsbox(d, box)) {
          SedPickCand *c = take(d, -1);
          if (g.nomem) return -1;
          if (c) {
            std::copy(box, box + 4, c->box);
            c->x = t->x, c->y = t->y, c->angle = t->angle, c->mode = t->mirror;
          }
        }
      }
      // Unnamed placements are picked by their body alone; the others go on, because textcb also
      // accepts their "$" texts.
      return T == SED_PK_UNNAMED ? 0 : 2;
    }
    case SED_PK_BUSTAP: {
      int tap = sed_scanbustapidx();
      if (m->cls == SED_CLASS_LABEL && tap >= 0 && sed_getcolor(8) != 0) {
        // A tap label is measured to its placement point, not to its body.
        double d = std::hypot(g.px - t->x, g.py - t->y);
        if (d <= g.tol && (!g.single || d <= g.best || preferred(g.node))) {
          SedPickCand *c = take(d, tap);
          if (g.nomem) return -1;
          if (c) {
            c->x = t->x, c->y = t->y, c->angle = t->angle, c->mode = t->mirror;
            double bx = t->x, by = t->y;
            // The box shrinks to a point, so by the box rule a text of this label that encloses
            // the point does not replace the hit.
            c->box[0] = c->box[2] = bx, c->box[1] = c->box[3] = by;
          }
        }
      } else if (m->cls == SED_CLASS_MARKER && tap >= 0 && pinnet) {
        // The tap label's pin carries the tapped net.
        g.taptap = tap, g.tapnet = *pinnet;
        SedPickList &l = sed_picklist();
        for (int i = 0; i < l.count; i++)
          if (l.cand[i]->node == g.node && l.cand[i]->tap == tap &&
              l.cand[i]->netitem == SED_NET_UNSET)
            l.cand[i]->netitem = *pinnet;
      }
      return 2;
    }
    case SED_PK_NAMETEXT:
      // In a plan, name texts count only at the outermost level, not those of macros nested
      // deeper.
      if (!top && plan) return 0;
      return 2;
    default: return 2;
  }
}

int polycb(SedPoly *p, const GeoPoint *pts, int, int *, int, int bustap) {
  int T = g.type;
  int type = p->type;
  if (type == SED_POLY_SELECT || type == 16) return 0;
  // The same mask rule as in sed_pickpolyat, but with the class of the scanned level instead of
  // that of the element.
  int idx = p->netarea ? 6 : type;
  if (idx <= 6 && !(sed_disp().polymask[idx] & classbit())) return 0;
  int n = p->count;
  double d;
  if (T == SED_PK_POLY || (T == SED_PK_BUSTAP && bustap >= 0)) {
    if (T == SED_PK_BUSTAP && sed_getcolor(8) == 0) return 0;
    // Areas and contacts are hit anywhere inside, where the distance is negative; other types are
    // hit only near their lines.
    if (type == SED_POLY_AREA || type == SED_POLY_CONTACT) {
      int r = outlinedist(pts, n, &d);
      if (r < 0) return g.nomem = 1, -1;
      if (r > 0 || d > g.tol) return 0;
    } else {
      // Half the line width is added to the reach, so a wide line can be picked at its edge: width
      // 20 and tolerance 5 reach 15.
      double half = p->width > 0 ? p->width / 2 : 0;
      int closed = type != SED_POLY_LINE && type != SED_POLY_DOTLINE;
      int s = led_nearestsegat(pts, n, closed, g.px, g.py, g.tol + half, 0, &d);
      if (s == -2) return g.nomem = 1, -1;
      if (s < 0) return 0;
    }
    // Must come before take(), which overwrites the best record in single mode.
    if (!beatsplain(d)) return 0;
    SedPickCand *c = take(d, T == SED_PK_BUSTAP ? bustap : -1);
    if (g.nomem) return -1;
    if (c) c->object = sed_scancuridx();
    return 0;
  }
  if (T == SED_PK_PIN || T == SED_PK_ANYPIN) {
    // A contact area counts only once a marker level was met in this placement.
    if (type != SED_POLY_CONTACT || !g.pinok) return 0;
    int r = outlinedist(pts, n, &d);
    if (r < 0) return g.nomem = 1, -1;
    if (r > 0 || d > g.tol || !beatsplain(d)) return 0;
    SedPickCand *c = take(d, -1);
    if (g.nomem) return -1;
    if (c) {
      // The position is that of the pin's placement, not the point hit on the contact area.
      c->x = g.pinx, c->y = g.piny;
      c->netitem = g.pinnet;
      std::snprintf(c->pinname, sizeof c->pinname, "%s", g.pin);
      c->pinmacro = g.pinmacro;
      c->object = sed_scancuridx();
    }
  }
  return 0;
}

int textcb(SedText *text, double x, double y, double angle, int mirror, double size,
           const char *shown, int, int, int) {
  int T = g.type;
  // These types accept only texts whose stored form begins with "$".
  bool dollar = T == SED_PK_NAMED || T == SED_PK_BUSTAP || T == SED_PK_NAMETEXT ||
                T == SED_PK_SYMBOL || T == SED_PK_LABEL;
  bool all = T == SED_PK_TEXT || T == SED_PK_TEXTBUF;
  if (!dollar && !all) return 0;
  if (!shown || !shown[0] || !text->text[0]) return 0;
  if (dollar && text->text[0] != '$') return 0;
  // A text can be limited to certain turns and mirror states of its symbol; it is skipped when
  // either group has no common bit.
  if (text->rotvis != SED_ALLVARIANTS &&
      !((text->rotvis & g.rotmask) && (text->rotvis & g.mirmask)))
    return 0;
  const SedDisplaySettings &ds = sed_disp();
  if (!(((text->mode & 1) ? ds.commentmask : ds.textmask) & classbit())) return 0;
  if (T == SED_PK_BUSTAP && sed_getcolor(8) == 0) return 0;
  // Distance in the text's own frame.
  double fx, fy, x0, y0, x1, y1;
  int ac = sed_quarterclass(angle);
  double keepx = g.px, keepy = g.py;
  // The point is turned back into the text's frame, so the box below can be computed at the origin
  // with angle 0.
  toframe(x, y, angle, ac, 0, 0, 0, &fx, &fy);
  g.px = keepx, g.py = keepy;
  if (sed_textbox(0, 0, 0, mirror, text->mode, size, text->width, shown, &x0, &y0, &x1, &y1) != 0)
    return -1;
  double d = rectdist(fx, fy, x0, y0, x1, y1);
  if (dollar && T != SED_PK_NAMETEXT) {
    if (d < 0) d /= std::max(0.01, ((x1 - x0) + (y1 - y0)) / 2);
    if (d >= g.tol) return 0;
    // Ranks the text one tolerance behind a body: with tolerance 5, a text 2 away counts as 7. The
    // box rule can still let it win.
    if (T != SED_PK_BUSTAP) d += g.tol;
    double box[4];
    if (sed_textbox(x, y, angle, mirror, text->mode, size, text->width, shown, &box[0], &box[1],
                    &box[2], &box[3]) != 0)
      return -1;
    if (!beatsbox(d, box)) return 0;
    SedPickCand *c = take(d, T == SED_PK_BUSTAP ? sed_scanbustapidx() : -1);
    if (g.nomem) return -1;
    // The hit stands for the placement, so text, size and angle keep their fresh values.
    if (c) std::copy(box, box + 4, c->box);
    return 0;
  }
  if (d > g.tol || !beatsplain(d)) return 0;
  SedPickCand *c = take(d, -1);
  if (g.nomem) return -1;
  if (!c) return 0;
  c->x = x, c->y = y, c->angle = angle, c->size = size;
  // Name texts report their whole mode byte, other texts just the mirror flag.
  c->mode = T == SED_PK_NAMETEXT ? text->mode : mirror;
  c->tflags = text->mode;
  c->textptr = text->text;
  c->object = sed_scancuridx();
  std::snprintf(c->text, sizeof c->text, "%s", shown);
  // Overwritten by each accepted hit, so in single mode it ends up with the text of the best one.
  if (T == SED_PK_TEXTBUF)
    std::snprintf(sed_pickst().textbuf, sizeof sed_pickst().textbuf, "%s", shown);
  return 0;
}

// Skips nodes whose kind cannot give a hit, which saves walking them. Polygons and texts may sit
// in objects of different kinds, so the default lets all pass.
bool kindfits(int type, int kind) {
  switch (type) {
    case SED_PK_NAMED:
    case SED_PK_PIN:
    case SED_PK_NAMETEXT:
    case SED_PK_ANYPIN:
    case SED_PK_SYMBOL:
    case SED_PK_LABEL: return kind == SED_OBJ_NAMEDPLACE;
    case SED_PK_UNNAMED: return kind == SED_OBJ_PLACE;
    case SED_PK_BUSTAP: return kind == SED_OBJ_CONLINE;
    default: return true;
  }
}

bool filterok(int filter, int flags) {
  if (filter == 0) return (flags & SED_NODE_GROUP) != 0;
  if (filter == 1) return (flags & SED_NODE_GROUP) == 0;
  return true;
}

}  // namespace

int sed_pickat(double x, double y, int type, int listmode, int filter, double tol, SedNode **node,
               double *ox, double *oy, double *angle, int *mode, double *size, int *tflags,
               int *tap, int *seg, int *netitem, const char **pinname, const char **pinmacro,
               const char **text) {
  SedPickState &st = sed_pickst();
  g = Ctx{};
  g.px = x, g.py = y, g.tol = tol, g.type = type;
  st.type = type;
  // List modes 2, 3 and 4 collect; mode 0 does so only in element choice mode.
  g.single = listmode == 1 || ((listmode == 0) && !sed_pickmulti());
  // The search box is rounded outwards by at least half a connection unit: a scaled value of 10.2
  // gives 9 as lower and 11 as upper limit, so rounding cannot reject a node at the edge.
  int lo[2] = {sed_conint(std::floor((x - tol) * SED_UNITCON - 0.5)),
               sed_conint(std::floor((y - tol) * SED_UNITCON - 0.5))};
  int hi[2] = {sed_conint(std::ceil((x + tol) * SED_UNITCON + 0.5)),
               sed_conint(std::ceil((y + tol) * SED_UNITCON + 0.5))};
  if (listmode != 3 && listmode != 4) sed_pickfree();
  if (g.single && listmode != 4 && sed_pickadd() < 0) return -1;
  g.best = tol;
  int known = type >= 0 && type <= 10;
  // one node: 0, or -1 when its walk failed
  auto look = [&](SedNode *n) {
    SedObject *o = sed_obj(n->object);
    if (!o || !o->data || !filterok(filter, n->flags) || !kindfits(type, o->kind)) return 0;
    // A node is rejected by its box only when boxok says that the box is valid; otherwise it is
    // walked.
    if (n->boxok &&
        !(hi[0] >= n->box[0] && hi[1] >= n->box[1] && n->box[2] >= lo[0] && n->box[3] >= lo[1])) {
      ++st.rejected;
      return 0;
    }
    if (!known) return 0;
    ++st.walked;
    g.node = n;
    // These notes belong to one node and would otherwise carry over to the next.
    g.rotmask = 1, g.mirmask = 32;
    g.taptap = -1;
    return sed_walkobject(n, 0, 0, 0, 0, macrocb, nullptr, polycb, textcb) != 0 ? -1 : 0;
  };
  if (st.within) {
    for (SedNode *n : *st.within)
      if (look(n) != 0) return -1;
  } else {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (look(n) != 0) return -1;
  }
  SedPickCand *f = first();
  bool hit = f && f->node;
  // Leaves before the preferred pick is cleared, so a later pick can still use it.
  if (listmode == 4) return hit ? 1 : 0;
  if (listmode == 2 || listmode == 3) {
    sed_picksetpref(nullptr, -1);
    return 0;
  }
  // The choice comes before the clearing, since the chooser looks at the preferred node.
  int i = hit ? sed_pickchoose() : -1;
  sed_picksetpref(nullptr, -1);
  if (i < 0) return 0;
  const SedPickCand &c = *sed_picklist().cand[i];
  if (node) *node = c.node;
  if (ox) *ox = c.x;
  if (oy) *oy = c.y;
  if (angle) *angle = c.angle;
  if (mode) *mode = c.mode;
  if (size) *size = c.size;
  if (tflags) *tflags = c.tflags;
  if (tap) *tap = c.tap;
  if (seg) *seg = c.seg;
  if (netitem) *netitem = c.netitem;
  // Pin name and text point into the candidate record, so callers must copy them if they need them
  // after the list is freed.
  if (pinname) *pinname = c.pinname;
  if (pinmacro) *pinmacro = c.pinmacro;
  if (text) *text = c.text;
  return 1;
}

int sed_pickconseg(double x, double y, int endmode, int listmode, int filter, double tol) {
  SedPickState &st = sed_pickst();
  st.type = -1;
  // Modes 0 and 3 keep one best segment and mode 4 collects; the others depend on element choice
  // mode.
  bool single = listmode == 0 || listmode == 3 || (listmode != 4 && !sed_pickmulti());
  if (listmode != 3 && listmode != 4) sed_pickfree();
  // Mode 3 may start with an empty list and then needs its first record here.
  if (single && sed_picklist().count == 0 && sed_pickadd() < 0) return -1;
  int cx = sed_conint(std::floor(x * SED_UNITCON + 0.5));
  int cy = sed_conint(std::floor(y * SED_UNITCON + 0.5));
  int nlo[2] = {sed_conint(std::floor((x - tol) * SED_UNITCON)),
                sed_conint(std::floor((y - tol) * SED_UNITCON))};
  int nhi[2] = {sed_conint(std::ceil((x + tol) * SED_UNITCON)),
                sed_conint(std::ceil((y + tol) * SED_UNITCON))};
  // Wider limits for buses. They apply across the line only; along it buses use the narrow limits
  // too.
  int wlo[2] = {sed_conint(std::floor((x - tol - kWide) * SED_UNITCON)),
                sed_conint(std::floor((y - tol - kWide) * SED_UNITCON))};
  int whi[2] = {sed_conint(std::ceil((x + tol + kWide) * SED_UNITCON)),
                sed_conint(std::ceil((y + tol + kWide) * SED_UNITCON))};
  int clsbit = sed_elem.cls >= 800 && sed_elem.cls < 831 ? 1 << (sed_elem.cls - 800) : 0;
  const SedDisplaySettings &ds = sed_disp();
  double bestscore = 0;
  if (single && sed_picklist().cand[0]->seg >= 0)
    bestscore = sed_picklist().cand[0]->dist / SED_CONUNIT;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    if (!l) continue;
    // With orient set, the fixed coordinate is x (index 0) and the segments run along y; otherwise
    // it is the other way round.
    int across = l->orient ? 0 : 1;  // index of the fixed coordinate
    // Tested with the wide limits because the line may hold buses; ordinary connections get the
    // narrow test in the loop.
    if (l->fixed < wlo[across] || l->fixed > whi[across]) continue;
    double q = std::fabs(double(l->fixed) - (l->orient ? cx : cy));
    double p = l->orient ? cy : cx;
    int along = 1 - across;
    const int *nets = sed_nodenets(n);
    for (int i = 0; i < l->count; i++) {
      const SedConSeg &s = l->segs[i];
      if (!((s.bus ? ds.busmask : ds.conmask) & clsbit)) continue;
      if (!s.bus && (l->fixed < nlo[across] || l->fixed > nhi[across])) continue;
      if (!filterok(filter, s.flags)) continue;
      double dist;
      int end = 0;
      if (endmode == 0) {
        if (s.start > nhi[along] || s.end < nlo[along]) continue;
        // Anywhere along the body is equally good, so only the distance across decides.
        dist = 0;
      } else if (s.start >= nlo[along] && s.start <= nhi[along]) {
        // A point beyond the end costs four times as much: with start 10, p = 12 gives 2 but p = 8
        // gives 8. Where two segments meet, the one under the point wins.
        dist = p >= s.start ? p - s.start : 4 * (s.start - p);
      } else if (s.end >= nlo[along] && s.end <= nhi[along]) {
        end = 1;
        dist = s.end >= p ? s.end - p : 4 * (p - s.end);
      } else {
        continue;
      }
      // With end mode 1 the distance across counts double: 2 along and 3 across give 8.
      double score = dist + (endmode == 1 ? 2.0 * q : q);
      SedPickCand *c;
      if (single) {
        c = sed_picklist().cand[0];
        // An equal score does not replace, so the earlier segment stays. The preferred segment is
        // taken whatever its score.
        bool take = c->seg < 0 || (n == st.prefnode && i == st.prefseg) || score < bestscore;
        if (!take) continue;
      } else {
        int k = sed_pickadd();
        if (k < 0) return -1;
        c = sed_picklist().cand[k];
      }
      bestscore = score;
      c->node = n;
      c->seg = i;
      c->end = end;
      // The net array may be absent or shorter than the segment list, so the index is checked
      // against netcount.
      c->netitem = nets && i < n->netcount ? nets[i] : SED_NET_UNSET;
      c->dist = score * SED_CONUNIT;
    }
  }
  SedPickCand *f = first();
  return f && f->seg >= 0 ? 1 : 0;
}
