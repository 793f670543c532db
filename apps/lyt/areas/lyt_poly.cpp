// Interactive polygon input: the working record as a live placed item, the input cycle with its
// prompts and rubber bands, the popup actions and the finish through the geometry kernel.
#include "lyt_poly.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "geo_polyin.h"
#include "ldm_net.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_geom.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_rubber.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr double kTol = 0.01;              // coinciding coordinates (internal units)
// The extra 1e-9 absorbs rounding in the subtraction: 1.01 - 1.0 comes out slightly above 0.01 in
// double arithmetic and would otherwise fail the comparison.
constexpr double kSameSpot = 0.01 + 1e-9;  // "same spot": a difference of 0.01 still counts
constexpr int kParDocClose = 12;           // 0 never, 1 always, 2 ask
constexpr int kParLastPoint = 109;         // the next point is the last one
constexpr int kParDoubleSel = 114;         // a point given twice finishes
constexpr int kPopPoints = 101, kPopLayer = 162, kPopSelect = 163;

// Entries of popup 101 (with points); 162 and 163 share 0..6.
enum {
  E_DONE,
  E_BACK,
  E_DONENEW,
  E_JUMPREL,
  E_JUMPABS,
  E_ARCLEFT,
  E_ARCRIGHT,
  E_DIR,
  E_ANGLEDIR,
  E_SYMX,
  E_SYMY,
  E_SYMXY,
  E_SYMROT,
  E_GOON,
  E_ABORT
};
// Numbering restarts at 7 because entries 0..6 are shared, so L_LAYER, S_PICK and E_DIR all have
// the value 7. A result from 7 upward has a meaning only together with the popup that returned it.
enum { L_LAYER = 7, L_GOON, L_ABORT };          // popup 162
enum { S_PICK = 7, S_CROSS, S_GOON, S_ABORT };  // popup 163

// Texts of the engine (byte for byte).
constexpr char kPromptArcCentre[] = "%s %s. Polygonbogenmittelpunkt setzen!";
// The net variants take three strings in the order kind, net name, layer, the plain ones only kind
// and layer. prompt() passes its arguments in exactly this order.
constexpr char kPromptArcCentreNet[] = "%s '%s' %s. Polygonbogenmittelpunkt setzen!";
constexpr char kPromptArcEnd[] = "%s %s. Polygonbogenendpunkt setzen!";
constexpr char kPromptArcEndNet[] = "%s '%s' %s. Polygonbogenendpunkt setzen!";
constexpr char kPromptPoint[] = "%s %s. Polygonpunkt(e) setzen!";
constexpr char kPromptPointNet[] = "%s '%s' %s. Polygonpunkt(e) setzen!";
constexpr char kNoArcStart[] = "Kreisbogen Startpunkt fehlt!";
constexpr char kKeepClosed[] = "Dokumentarlinie geschlossen halten ?";
constexpr char kAsDocLine[] = "Ungültiges Polygon als Dokumentarlinie platzieren ?";
constexpr char kPickPoly[] = "Polygon selektieren!";
constexpr char kMirrorOrigin[] = "Ursprung fuer Spiegelachse(n) selektieren!";
constexpr char kRotOrigin[] = "Ursprung fuer Drehsymmetrie selektieren!";

// Outlives a single run: the direction flag, the angle side, the last layer and the cross
// selection stay here between calls. finish() and abort() reset only the backward flag;
// lyt_polyreset() clears everything.
LytPolyState g_state;

// An arc is held as three successive points: start, centre, end. The centre's type gives the sense
// of rotation, so a centre is never a corner a line can start from.
bool iscentre(const GeoPoint &p) { return p.type == GEO_PT_CCW || p.type == GEO_PT_CW; }
// Compares each axis on its own, so the tolerance is a square around the point and not a circle.
bool same(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kTol && std::fabs(ay - by) <= kTol;
}

// Finish outcomes of the engine.
enum class End { None, Finish, Abort };

// One run of the engine. pts is the truth; the placed item's record mirrors it (with the display
// marks) after every change.
struct Engine {
  // Arguments.
  int kind = 0, flags = 0, layer = 0, net = -1, hlnet = -1, layerask = LED_PLQ_NONE;
  // When set, its node attributes are copied to the result, and finish() no longer offers the
  // conversion to a documentary line.
  LdmNode *olditem = nullptr;
  bool edit = false;    // an existing polygon is reworked
  bool fresh = false;   // a closed polygon that started without points
  // The moved corner is left out of pts; the user gives it again at pos, which is its old index.
  bool moving = false;  // corner move on an existing polygon
  // Working record.
  std::vector<GeoPoint> pts;
  // Index of the pool entry, not a pointer, since store() may move the record. -1 until create()
  // has succeeded.
  int entry = -1;
  LdmNode *node = nullptr;
  // State.
  int pos = 0;
  int arc = 0;   // pending arc: 0 none, else the centre's type
  int jump = 0;  // repeated jump: 0 none, 1 relative, 2 absolute
  // No segment joins the last point to the first, so next() and next2() do not wrap round while
  // this is set.
  bool open = false;
  // Tells whether clickx and clicky hold the previous pointer input. Coordinate jumps clear it, so
  // a click on a point reached by a jump is not taken as a double one.
  bool hadclick = false;
  double clickx = 0, clicky = 0;
  // Set once the user has accepted the documentary line, which limits the retry in finish() to
  // one.
  bool converted = false;
  int cont = 0;
  std::string info;  // the net's "$info" text

  int n() const { return static_cast<int>(pts.size()); }
  LedState &st() const { return led_st(); }
  // Returns a reference into g_state, so an assignment through back() or angdir() changes the
  // shared state even though the method is const.
  int &back() const { return g_state.backward; }
  int &angdir() const { return g_state.angledir; }
  // Both modes depend on the layer. An item must therefore be erased before layer changes, as
  // changelayer() and pickpoly() do.
  int drawmode() const { return layer == LDM_LAYER_ORIGIN ? 3 : 2; }
  int erasemode() const { return layer == LDM_LAYER_ORIGIN ? 3 : 1; }
  // Look the record up again after every store(): the reallocation may have moved it, and an older
  // pointer would dangle.
  LdmPoly *rec() const {
    LdmEntry *e = ldm_entry(entry);
    return e ? static_cast<LdmPoly *>(e->data) : nullptr;
  }

  // Neighbour indexes of the insertion position (-1 none).
  int prev() const { return n() == 0 ? -1 : pos > 0 ? pos - 1 : n() - 1; }
  // Wraps round even on an open line. With 5 points and pos 1, prev() is 0 and prev2() is 4.
  int prev2() const {
    int p = prev();
    return p < 0 || n() < 2 ? -1 : p > 0 ? p - 1 : n() - 1;
  }
  int next() const {
    if (pos < n()) return pos;
    return open || n() == 0 ? -1 : 0;
  }
  // Second point after the insertion position. With 4 points and pos 3, next() is 3 and next2() is
  // 0 on a closed polygon but -1 on an open line.
  int next2() const {
    int q = next();
    if (q < 0 || n() < 2) return -1;
    if (q + 1 < n()) return q + 1;
    return open ? -1 : 0;
  }

  // The index that carries the open line's mark: the last point, or the one before it when the
  // last point is an arc centre.
  int openmark() const {
    if (!open || n() == 0) return -1;
    int k = n() - 1;
    return iscentre(pts[k]) && k > 0 ? k - 1 : k;
  }

  // The record takes the points; gap (or -1) and the open line's mark carry type 16. false on
  // lack of memory (shown).
  bool store(int gap) {
    LdmEntry *e = ldm_entry(entry);
    // Room for at least one point is always requested, so the record stays valid while the polygon
    // is still empty.
    const int count = n() > 0 ? n() : 1;
    void *d = ldm_reallocrec(e->data, count, sizeof(LdmPoly), sizeof(LdmPoint));
    if (!d) {
      vis_errnomem();
      return false;
    }
    // Must follow the reallocation at once, because the old block may be gone. On failure above,
    // the entry keeps its old record.
    e->data = d;
    LdmPoly *p = static_cast<LdmPoly *>(d);
    p->PN = n();
    for (int i = 0; i < n(); ++i) p->P[i] = pts[i];
    // The marks overwrite types in the record only. pts keeps the true types, so an arc centre
    // under the gap is restored by the next store(-1).
    const int om = openmark();
    if (om >= 0) p->P[om].type = LED_PT_GAP;
    if (gap >= 0 && gap < n()) p->P[gap].type = LED_PT_GAP;
    return true;
  }
  bool redraw(int gap) {
    // The erase has to come before store(), while the record still describes what is on the
    // screen. The item is drawn again even when store() fails, so it does not vanish.
    led_drawnode(node, erasemode());
    bool ok = store(gap);
    led_drawnode(node, drawmode());
    return ok;
  }

  bool create();
  End cycle();
  End addpoint(double x, double y, bool frompointer);
  End menu();
  End finish();
  End abort();
  void prompt(const char *plain, const char *withnet);
  int input(bool *menu);
  bool jumpto(int kind, bool *gave);
  bool setarc(int left);
  void direction();
  void changelayer();
  End pickpoly();
  End symmetry(int entry);
  void removelast();
};

// Builds the live item the whole run works on. The record belongs to this method until
// ldm_newentry() accepts it, hence utl_free() on the first failure and ldm_dropentry() on the
// second.
bool Engine::create() {
  LdmPoly *p =
      static_cast<LdmPoly *>(ldm_allocrec(n() > 0 ? n() : 1, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (!p) return false;
  p->WIDTH = 0;
  p->DASHLEN = LDM_DASHLEN;
  p->DASHSPC = LDM_DASHSPC;
  p->LAYER = layer;
  p->TREE = net;
  p->TYP = 0;
  p->SUBTYP = 0;
  p->MVIS = 0;
  p->VAR = 100;
  p->PN = 0;
  entry = ldm_newentry(p, LDM_ITEM_POLY);
  if (entry < 0) {
    utl_free(p);
    return false;
  }
  node = ldm_newnode(layer == LDM_LAYER_OUTLINE ? nullptr : ldm_tab.livetail, entry);
  if (!node) {
    ldm_dropentry(entry);
    return false;
  }
  // The first stored version already carries the gap before the insertion position, matching what
  // cycle() shows during input.
  return store(prev());
}

void Engine::prompt(const char *plain, const char *withnet) {
  const char *kindname = led_polytypename(kind, 0);
  const char *layname = led_layername(layer);
  // A net number that is not in the net list gives a negative index and falls back to the prompt
  // without a net name.
  const int ni = net >= 0 ? ldm_findnetnum(net) : -1;
  if (ni >= 0)
    vis_promptf(withnet, kindname, ldm_net.nets[ni].NAME, layname);
  else
    vis_promptf(plain, kindname, layname);
}

// Step 3 of the cycle: one point input. 0 a point in the current point, 1 the menu request.
int Engine::input(bool *menu) {
  const int pv = prev(), pv2 = prev2(), nx = next(), nx2 = next2();
  const char *ptrtext = info.empty() ? nullptr : info.c_str();
  // Missing neighbours are passed as 0,0.
  auto xy = [&](int i, double *o) { o[0] = i >= 0 ? pts[i].x : 0, o[1] = i >= 0 ? pts[i].y : 0; };
  double aux1[4] = {0, 0, 0, 0}, aux2[4] = {0, 0, 0, 0};
  int r;
  st().inputside = angdir();
  // The rubber band hangs from the point given last: the one before pos when drawing forward, the
  // one after it when drawing backward.
  const int ref = back() ? nx : pv;
  if (arc && ref >= 0) {
    prompt(kPromptArcCentre, kPromptArcCentreNet);
    // 3 - arc exchanges the values 1 and 2. Drawn backward, the stored arc is traversed from its
    // end, so the band must turn the other way.
    const int sense = back() ? 3 - arc : arc;
    r = led_inputpolypt(LED_RK_CENTRE, 0, pts[ref].x, pts[ref].y, nullptr, sense, layer, 0, 0,
                        nullptr, 0, LDM_LAYER_NONE, ptrtext);
  } else if (pv >= 0 && pv2 >= 0 && iscentre(pts[pv]) && !back()) {
    prompt(kPromptArcEnd, kPromptArcEndNet);
    xy(nx, aux2), xy(nx2, aux2 + 2);
    const int kindarc = pts[pv].type == GEO_PT_CCW ? LED_RK_ARCCCW : LED_RK_ARCCW;
    r = led_inputpolypt(kindarc, 0, pts[pv2].x, pts[pv2].y, nullptr, 0, layer, pts[pv].x, pts[pv].y,
                        aux2, nx >= 0 && iscentre(pts[nx]) ? pts[nx].type : 0, LDM_LAYER_NONE,
                        ptrtext);
  } else if (back() && nx >= 0 && nx2 >= 0 && iscentre(pts[nx])) {
    prompt(kPromptArcEnd, kPromptArcEndNet);
    // Drawn backward the arc runs from the next-but-one point about the centre the other way.
    const int kindarc = pts[nx].type == GEO_PT_CCW ? LED_RK_ARCCW : LED_RK_ARCCCW;
    xy(pv, aux1), xy(pv2, aux1 + 2);
    r = led_inputpolypt(kindarc, 0, pts[nx2].x, pts[nx2].y, aux1, 0, layer, pts[nx].x, pts[nx].y,
                        nullptr, 0, LDM_LAYER_NONE, ptrtext);
  } else {
    prompt(kPromptPoint, kPromptPointNet);
    // A polygon begun from nothing uses its own band form as soon as it has a point; edited
    // polygons and documentary lines use the ordinary one.
    const int form = fresh && n() >= 1 ? LED_RK_LINEFREE : LED_RK_LINE;
    if (n() == 0) {
      r = led_inputpolypt(LED_RK_NONE, 0, 0, 0, nullptr, 0, LDM_LAYER_NONE, 0, 0, nullptr, 0,
                          LDM_LAYER_NONE, ptrtext);
    } else if (open && back() && pos == 0) {
      xy(nx2, aux1);
      r = led_inputpolypt(form, 0, pts[nx].x, pts[nx].y, aux1, 0, layer, 0, 0, nullptr, 0,
                          LDM_LAYER_NONE, ptrtext);
    } else {
      xy(pv2, aux1);
      // Two bands are drawn only when there are two different neighbours. With a single point in a
      // closed polygon, prev() and next() are both 0, and one band is enough.
      const bool two = nx >= 0 && nx != pv;
      if (two) xy(nx2, aux2);
      r = led_inputpolypt(form, 0, pts[pv].x, pts[pv].y, aux1, 0, layer, two ? pts[nx].x : 0,
                          two ? pts[nx].y : 0, aux2, 0, two ? layer : LDM_LAYER_NONE, ptrtext);
    }
  }
  *menu = r != LED_IN_POINT;
  return r;
}

// One round of the run: show the gap, get a point or a menu request, close the gap, then pass
// control to addpoint() or menu(). None asks led_drawpoly() for another round; Finish and Abort
// end the loop.
End Engine::cycle() {
  // 2. The gap before the insertion position.
  const int gap = prev();
  if (!redraw(gap)) return End::Abort;
  led_drawgrids();
  // 3.-5. The input (or the repeated jump).
  bool menureq = false, gave = false, frompointer = false;
  // Saved beforehand because jumpto() rewrites jump, and the code below still has to know how this
  // point was obtained.
  const bool jumped = jump != 0;
  double x = 0, y = 0;
  if (jumped) {
    jumpto(jump, &gave);
    x = vis_pointer.x, y = vis_pointer.y;
  } else {
    input(&menureq);
    vis_clrmsg();
    if (!menureq) {
      gave = true;
      // A point taken from the interaction queue (User Language, pasted coordinates) leaves the
      // read's queue flag set; only points of the real pointer get automatic corners.
      frompointer = vis_snap.useiactmouse == 0;
      x = vis_pointer.x, y = vis_pointer.y;
    }
  }
  // The gap is shown only during the input. Popup actions and insertions start from the complete
  // outline.
  if (!redraw(-1)) return End::Abort;
  if (menureq) return menu();
  if (!gave) return End::None;
  if (jumped) {
    hadclick = false;
    return addpoint(x, y, false);
  }
  // The second click ends the input without being inserted, so no duplicate point arises. It is
  // compared with the previous raw click, not with the position addpoint() may have computed from
  // it.
  if (*lyt_intparref(kParDoubleSel) && hadclick && std::fabs(x - clickx) <= kSameSpot &&
      std::fabs(y - clicky) <= kSameSpot)
    return End::Finish;
  hadclick = true, clickx = x, clicky = y;
  return addpoint(x, y, frompointer);
}

// Step 6: the point (with its automatic corners) goes into the polygon.
End Engine::addpoint(double x, double y, bool frompointer) {
  // With the last-point parameter set, the point is joined to both neighbours at once: automatic
  // corners are tried on both sides, and the run finishes after the insertion.
  const bool last = *lyt_intparref(kParLastPoint) != 0;
  const int pv = prev(), pv2 = prev2(), nx = next(), nx2 = next2();
  // When the neighbour is an arc centre, the new point is the arc's other end. Its position is
  // recomputed from the arc's start, the input and the centre before any corner is derived from
  // it.
  if (n() >= 2 && !arc) {
    if (pv >= 0 && pv2 >= 0 && iscentre(pts[pv]) && !iscentre(pts[pv2]))
      led_circlepoint(pts[pv2].x, pts[pv2].y, x, y, pts[pv].x, pts[pv].y, &x, &y);
    else if (nx >= 0 && nx2 >= 0 && iscentre(pts[nx]) && !iscentre(pts[nx2]))
      led_circlepoint(pts[nx2].x, pts[nx2].y, x, y, pts[nx].x, pts[nx].y, &x, &y);
  }
  const LedState &s = st();
  // Automatic corners need octagonal bit 2, a real pointer input and no free angle. A pending arc
  // rules them out too, because the point is then a centre and not the end of a segment.
  const bool octo = (s.octagonal & 2) && frompointer && !s.anglefree && !vis_snap.suspended && !arc;
  // The corner between neighbour i and the new point, when that segment needs one.
  auto corner = [&](int i, GeoPoint *c) {
    if (!octo || i < 0 || iscentre(pts[i])) return false;
    const double x1 = pts[i].x, y1 = pts[i].y;
    const double dx = std::fabs(x1 - x), dy = std::fabs(y1 - y);
    // Horizontal, vertical and 45 degree segments need no corner. From 0,0 a point at 10,10 passes
    // as it is, while 10,4 gets a corner in between.
    if (dx <= kTol || dy <= kTol || std::fabs(dx - dy) <= kTol) return false;
    double cx, cy, ax, ay;
    led_corner45(x1, y1, x, y, angdir(), &cx, &cy, &ax, &ay);
    *c = GeoPoint{static_cast<float>(cx), static_cast<float>(cy), GEO_PT_CORNER};
    return true;
  };
  std::vector<GeoPoint> add;
  GeoPoint c1{}, c2{};
  const bool before = (!back() || last) && corner(pv, &c1);
  // In a polygon started without points, the closing side is left alone, even when this is the
  // last point.
  const bool after = (back() || last) && !fresh && corner(nx, &c2);
  if (before) add.push_back(c1);
  add.push_back(
      GeoPoint{static_cast<float>(x), static_cast<float>(y), static_cast<signed char>(arc)});
  if (after) add.push_back(c2);
  try {
    // All indexes taken at the top refer to the list before this insertion and must not be used
    // after it.
    pts.insert(pts.begin() + pos, add.begin(), add.end());
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return End::Abort;
  }
  // Forward input steps over the new corner and the point, for example from 3 to 5, but not over a
  // corner added after the point. Backward input keeps pos, so the next point lands in front of
  // this one.
  if (!back()) pos += before ? 2 : 1;
  // The pending arc is used up: its sense is now the type of the stored centre, from which the
  // next cycle recognises that an arc end is due.
  arc = 0;
  if (!redraw(-1)) return End::Abort;
  return last ? End::Finish : End::None;
}

// A coordinate jump from the reference point; *gave when a point was taken. The jump repeats in
// the next cycle when the input asked for it.
bool Engine::jumpto(int kindjump, bool *gave) {
  *gave = false;
  // The jump is measured from the drawing origin unless there is a neighbour to start from.
  double rx = st().originx, ry = st().originy;
  const int ref = back() ? (pos < n() ? pos : -1) : prev();
  if (ref >= 0) rx = pts[ref].x, ry = pts[ref].y;
  // Tells the coordinate input whether this is the first jump of a series. menu() therefore clears
  // jump before it calls here.
  const int first = jump == 0 ? 1 : 0;
  const int r = kindjump == 1 ? led_coordrel(rx, ry, first) : led_coordabs(rx, ry, first);
  if (r < 0) {
    // A cancelled jump also ends the repetition, so the next cycle returns to pointer input.
    jump = 0;
    return true;
  }
  jump = r == 1 ? kindjump : 0;
  *gave = true;
  return true;
}

// "Bogen &links" (left 1) / "Bogen &rechts" (left 0); false when the reference is missing.
bool Engine::setarc(int left) {
  // An arc needs an ordinary corner as its start. In front of an open line's first point there is
  // none, although prev() would wrap to the last point.
  int ref = -1;
  if (!back())
    ref = open && pos == 0 ? -1 : prev();
  else
    ref = pos < n() ? pos : -1;
  if (ref < 0 || iscentre(pts[ref])) {
    vis_msgbox(1, kNoArcStart, "");
    return false;
  }
  // Stored arcs always run in list order. Left while drawing backward is therefore stored as
  // clockwise, left while drawing forward as counter-clockwise.
  const bool ccw = (left != 0) != (back() != 0);
  arc = ccw ? GEO_PT_CCW : GEO_PT_CW;
  return true;
}

// For a new polygon pos moves across the point given last, so that the band stays on it: with 4
// points, pos goes from 4 to 3, and both times point 3 is the reference. In an edit pos stays and
// the other neighbour becomes the reference.
void Engine::direction() {
  if (!back()) {
    if (!edit && pos < 1) return;
    back() = 1;
    if (!edit) --pos;
  } else {
    if (pos >= (edit ? n() + 1 : n())) return;
    back() = 0;
    if (!edit) ++pos;
  }
  // Angle mode 3 ties the side of the automatic corner to the drawing direction.
  if (st().angledir == 3) angdir() = back();
}

void Engine::removelast() {
  // Going back first withdraws a pending arc; a point is removed only on the next request.
  if (arc) {
    arc = 0;
    return;
  }
  if (!back()) {
    // Requires at least one point, which menu() checks. At pos 0 the point before the position is
    // the last of the list, and pos then stays at 0.
    const int k = pos > 0 ? pos - 1 : n() - 1;
    pts.erase(pts.begin() + k);
    if (pos > 0) --pos;
  } else if (pos < n()) {
    pts.erase(pts.begin() + pos);
  }
  if (pos > n()) pos = n();
  // Backward input survives only at the end of the list or in front of an open line's first point;
  // anywhere else it falls back to forward.
  if (back() && pos < n() - 1 && !(open && pos == 0)) back() = 0;
}

void Engine::changelayer() {
  int l = layer, r = -1;
  switch (layerask) {
    case LED_PLQ_LAYERDOC: r = led_asklayerdoc(&l); break;
    case LED_PLQ_SIGLAYER: r = led_asksiglayer(&l, nullptr); break;
    case LED_PLQ_LAYER: r = led_asklayer(&l); break;
    case LED_PLQ_DOCLAYER: r = led_askdoclayer(&l, 0); break;
    case LED_PLQ_LAYERPOW: r = led_asklayerpow(&l); break;
    case LED_PLQ_POWLAYER: r = led_askpowlayer(&l); break;
    default: return;
  }
  // A cancelled or failed query leaves layer, kind and display as they were.
  if (r != 0) return;
  // Here the kind follows the layer: copper or power polygons become split power on a power layer.
  // On the way back, the net decides between power and copper.
  if (layerask == LED_PLQ_LAYERPOW) {
    const bool power = l >= LDM_LAYER_POWER;
    if (power && (kind == LDM_POLY_COPPER || kind == LDM_POLY_POWER))
      kind = LDM_POLY_SPLITPOWER;
    else if (!power && kind == LDM_POLY_SPLITPOWER)
      kind = net >= 0 ? LDM_POLY_POWER : LDM_POLY_COPPER;
  }
  led_drawnode(node, erasemode());
  layer = l;
  if (LdmPoly *p = rec()) p->LAYER = l;
  led_showlayer(l, 2, 1);
  led_drawnode(node, drawmode());
}

End Engine::pickpoly() {
  vis_prompt(kPickPoly);
  LdmNode *picked = nullptr;
  const int r = led_pickpoly(&picked, 0, -1);
  vis_clrmsg();
  if (r < 0 || !picked) return End::None;
  const LdmEntry *e = ldm_entry(picked->POOL);
  if (!e || e->TYP != LDM_ITEM_POLY || !e->data) return End::None;
  const LdmPoly *src = static_cast<const LdmPoly *>(e->data);
  try {
    // Copies the points, so the picked polygon itself is not changed. This replaces the whole
    // working list, and the popup offers it only while that list is empty.
    pts.assign(src->P, src->P + src->PN);
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return End::Abort;
  }
  led_drawnode(node, erasemode());
  layer = src->LAYER;
  net = src->TREE;
  if (LdmPoly *p = rec()) p->LAYER = layer, p->TREE = net;
  open = false;
  if (!store(-1)) return End::Abort;
  return End::Finish;
}

// The symmetric completion of the points about an origin the user gives.
End Engine::symmetry(int which) {
  vis_prompt(which == E_SYMROT ? kRotOrigin : kMirrorOrigin);
  const double px = vis_pointer.x, py = vis_pointer.y;
  const int r = led_inputpoint(LED_RK_NONE, px, py, px, py);
  vis_clrmsg();
  if (r != 0) return End::None;
  const double ox = vis_pointer.x, oy = vis_pointer.y;
  // The order must match E_SYMX to E_SYMROT, because the menu entry minus E_SYMX is the index;
  // E_SYMXY gives 2.
  static const int kSym[] = {GEO_SYM_X, GEO_SYM_Y, GEO_SYM_XY, GEO_SYM_ROT};
  std::vector<GeoPoint> out;
  // The result goes to a separate list, so any failure other than lack of memory leaves the points
  // intact and the input goes on.
  const int rc = geo_symmetric(pts.data(), n(), kSym[which - E_SYMX], ox, oy, open, &out);
  if (rc == -2) {
    vis_errnomem();
    return End::Abort;
  }
  if (rc != 0) return End::None;
  led_drawnode(node, erasemode());
  pts.swap(out);
  pos = n();
  return redraw(-1) ? End::Finish : End::Abort;
}

// Step 7: the popup and its action.
End Engine::menu() {
  if (n() > 0) {
    switch (const int m = led_menuinput(kPopPoints, 0, 1)) {
      case E_DONE: return End::Finish;
      case E_DONENEW: cont = 1; return End::Finish;
      case E_BACK: removelast(); return redraw(-1) ? End::None : End::Abort;
      case E_JUMPREL:
      case E_JUMPABS: {
        bool gave = false;
        const int kindjump = m == E_JUMPREL ? 1 : 2;
        jump = 0;
        jumpto(kindjump, &gave);
        if (!gave) return End::None;
        hadclick = false;
        return addpoint(vis_pointer.x, vis_pointer.y, false);
      }
      case E_ARCLEFT:
      case E_ARCRIGHT: setarc(m == E_ARCLEFT); return End::None;
      case E_DIR: direction(); return End::None;
      case E_ANGLEDIR: angdir() = 1 - angdir(); return End::None;
      case E_SYMX:
      case E_SYMY:
      case E_SYMXY:
      case E_SYMROT: return symmetry(m);
      case E_ABORT:
      case LED_MENU_CANCEL: return End::Abort;
      default: return End::None;
    }
  }
  const int pop = layerask >= 0 ? kPopLayer : kPopSelect;
  const int m = led_menuinput(pop, 0, 1);
  switch (m) {
    case E_DONE: return End::Finish;
    case E_DONENEW: cont = 1; return End::Finish;
    // With no points there is nothing to remove: a pending arc is dropped, otherwise the run ends,
    // and finish() then deletes the empty item.
    case E_BACK: return arc ? (arc = 0, End::None) : End::Finish;
    case E_JUMPREL:
    case E_JUMPABS: {
      bool gave = false;
      jump = 0;
      jumpto(m == E_JUMPREL ? 1 : 2, &gave);
      if (!gave) return End::None;
      hadclick = false;
      return addpoint(vis_pointer.x, vis_pointer.y, false);
    }
    case E_ARCLEFT:
    case E_ARCRIGHT: setarc(m == E_ARCLEFT); return End::None;
    case LED_MENU_CANCEL: return End::Abort;
    default: break;
  }
  if (pop == kPopLayer) {
    if (m == L_LAYER) changelayer();
    return m == L_ABORT ? End::Abort : End::None;
  }
  if (m == S_PICK) return pickpoly();
  if (m == S_CROSS) g_state.crosssel = 1;
  return m == S_ABORT ? End::Abort : End::None;
}

// Clears the highlight, the backward flag and the one-time last-point parameter, so none of them
// affects the next input. Always returns Abort, so finish() can return its result directly.
End Engine::abort() {
  if (hlnet >= 0) led_removehighl(hlnet, 0, 1);
  back() = 0;
  *lyt_intparref(kParLastPoint) = 0;
  vis_clrmsg();
  led_abortedit();
  return End::Abort;
}

// Step 8: the finished polygon, or none.
End Engine::finish() {
  vis_clrmsg();
  if (hlnet >= 0) led_removehighl(hlnet, 0, 1);
  led_drawgrids();
  back() = 0;
  *lyt_intparref(kParLastPoint) = 0;
  // Fewer than two points make no polygon. The item is deleted, and None makes led_drawpoly()
  // return nullptr without an abort.
  if (n() < 2) {
    led_drawnode(node, erasemode());
    ldm_delitem(node);
    node = nullptr;
    return End::None;
  }
  // Runs at most twice: the second time only after the conversion to a documentary line, and a
  // second failure ends in abort().
  for (;;) {
    std::vector<GeoPoint> out;
    const int rc = lyt_polyclose(kind, open ? 1 : 0, pts.data(), n(), &out);
    if (rc == -2) {
      vis_errnomem();
      return abort();
    }
    if (rc != 0) {
      // Invalid: offered once as a documentary line.
      int l = layer;
      // The order matters: the user is asked only if a conversion is still possible, and for a
      // layer only after agreeing.
      if (converted || olditem || layer == LDM_LAYER_ORIGIN || !vis_msgboxverify(kAsDocLine, "") ||
          led_askdoclayer(&l, 0) != 0) {
        led_msgbadpoly();
        return abort();
      }
      converted = true;
      kind = LDM_POLY_DOCLINE;
      // Closed on purpose: lyt_polyclose() then appends the first point again, so the line keeps
      // the polygon's full outline.
      open = false;
      layer = l;
      led_showlayer(l, 2, 1);
      continue;
    }
    led_drawnode(node, erasemode());
    pts.swap(out);
    // The points now carry their final shape, and without this store() would put the open line's
    // gap mark on the last one.
    open = false;
    if (!store(-1)) return abort();
    // Fetched only after store(), which may have moved the record.
    LdmPoly *p = rec();
    p->LAYER = layer;
    p->TREE = net;
    p->TYP = static_cast<char>(kind);
    p->SUBTYP = 0;
    p->MVIS = static_cast<char>(flags);
    p->VAR = 100;
    if (olditem && led_copynodeattr(node, olditem) == -2) {
      vis_errnomem();
      return abort();
    }
    led_drawnode(node, drawmode());
    if (layer != LDM_LAYER_OUTLINE && layer != LDM_LAYER_ORIGIN) g_state.lastlayer = layer;
    return End::Finish;
  }
}

}  // namespace

// Returns 0 with the finished points in out, -2 on lack of memory, or another nonzero value for an
// invalid polygon; out is empty on any failure. Documentary lines only get their closing point,
// other kinds pass through the geometry kernel.
int lyt_polyclose(int kind, int open, const GeoPoint *points, int count,
                  std::vector<GeoPoint> *out) {
  GeoWork work;
  int rc = geo_inputpoints(points, count, kind == LDM_POLY_DOCLINE && open, out);
  try {
    if (rc == 0 && kind == LDM_POLY_DOCLINE) {
      if (out->size() < 2)
        rc = -1;
      else if (!open)
        out->push_back(out->front());
    } else if (rc == 0) {
      for (size_t i = 0; i < out->size() && rc == 0; ++i)
        rc = geo_addpoint(&work.list, (*out)[i].x, (*out)[i].y, (*out)[i].type);
      if (rc == 0) rc = geo_closepoly(&work);
      // Copied out here because the working list is released below.
      if (rc == 0) out->assign(work.list.points, work.list.points + work.list.count);
    }
  } catch (const std::bad_alloc &) {
    // An allocation failure in the vectors is reported with the same code as one in the kernel.
    rc = -2;
  }
  // Placed after the try block so that the work area is released on every path, including an
  // exception.
  geo_clearpoly(&work.list);
  geo_freeedges(&work);
  // A NaN or infinite coordinate makes the result invalid even if the kernel accepted it.
  for (size_t i = 0; rc == 0 && i < out->size(); ++i)
    if (!std::isfinite((*out)[i].x) || !std::isfinite((*out)[i].y)) rc = -1;
  if (rc != 0) out->clear();
  return rc;
}

LytPolyState &lyt_polyst() { return g_state; }
void lyt_polyreset() {
  g_state = LytPolyState{};
  led_st().inputside = 0;
}

// Runs one complete input. Without points a new polygon is drawn; otherwise movemode 1 moves
// corner index, and other values insert after it. Returns the placed node, or nullptr if nothing
// was finished.
LdmNode *led_drawpoly(int kind, int flags, int layer, int net, int hlnet, const GeoPoint *points,
                      int count, int index, int movemode, int layerask, LdmNode *olditem,
                      int *cont) {
  // Set first so that the early returns also leave a defined value.
  if (cont) *cont = 0;
  if (!points) count = 0;
  Engine e;
  e.kind = kind, e.flags = flags, e.layer = layer, e.net = net, e.hlnet = hlnet;
  e.layerask = layerask, e.olditem = olditem;
  e.edit = count > 0;
  e.moving = e.edit && movemode == 1;
  // 1. The layer and the highlighted net.
  led_showlayer(layer, 2, 1);
  if (hlnet >= 0) led_addhighl(0, hlnet, 1);
  // 2. A documentary line whose end corner is edited may stay closed.
  if (kind == LDM_POLY_DOCLINE) {
    e.open = true;
    if (e.moving && count > 2 && (index == 0 || index == count - 1) &&
        same(points[0].x, points[0].y, points[count - 1].x, points[count - 1].y)) {
      const int mode = *lyt_intparref(kParDocClose);
      if (mode == 1 || (mode == 2 && vis_msgboxverify(kKeepClosed, ""))) {
        e.open = false;
        // The repeated end point is dropped, since a closed list implies it. With 5 points and
        // index 4, count becomes 4 and index 0, which is the same corner.
        --count;
        if (index == count) index = 0;
      }
    }
  }
  // 3. The working points and the insertion position.
  try {
    for (int i = 0; i < count; ++i)
      if (!(e.moving && i == index)) {
        GeoPoint p = points[i];
        // The gap type is a display mark, not geometry, and must not enter the working points.
        if (p.type == LED_PT_GAP) p.type = GEO_PT_CORNER;
        e.pts.push_back(p);
      }
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return nullptr;
  }
  // A moved corner returns to its own index. An insertion goes behind corner index; behind the
  // last one it takes position 0, in front of the first point.
  if (e.moving)
    e.pos = index;
  else if (e.edit)
    e.pos = index == count - 1 ? 0 : index + 1;
  e.pos = e.pos < 0 ? 0 : e.pos > e.n() ? e.n() : e.pos;
  e.fresh = !e.edit && kind != LDM_POLY_DOCLINE;
  // 4. The net's information text.
  const int ni = net >= 0 ? ldm_findnetnum(net) : -1;
  const char *info = nullptr;
  if (ni >= 0 && ldm_netattrib(ni, "$info", &info) == 0 && info && info[0]) e.info = info;
  // 5. The live item.
  if (!e.create()) {
    vis_errnomem();
    if (hlnet >= 0) led_removehighl(hlnet, 0, 1);
    return nullptr;
  }
  led_drawnode(e.node, e.drawmode());
  // 6. Backward flag and angle direction.
  e.back() = e.n() > 0 && e.pos == 0 ? 1 : 0;
  if (led_st().angledir == 3) {
    e.angdir() = e.back();
  } else if (e.n() == 0) {
    e.angdir() = 0;
  } else if (e.moving) {
    e.angdir() = e.pos == 0 ? 1 : 0;
  } else if (e.pos == 0 && e.open) {
    e.angdir() = 1;
  } else {
    // Between two corners the side depends on the pointer: nearer to the following corner gives 1,
    // otherwise 0. Position n() wraps to corner 0, position 0 to the last corner.
    const int at = e.pos < e.n() ? e.pos : 0, before = e.pos > 0 ? e.pos - 1 : e.n() - 1;
    const double px = vis_pointer.x, py = vis_pointer.y;
    const double da = std::hypot(px - e.pts[at].x, py - e.pts[at].y);
    const double db = std::hypot(px - e.pts[before].x, py - e.pts[before].y);
    e.angdir() = da < db ? 1 : 0;
  }
  // The cycles.
  End end = End::None;
  while (end == End::None) end = e.cycle();
  // finish() calls abort() itself when it fails, so the cleanup below is only for a run aborted
  // during the cycles.
  if (end == End::Finish)
    end = e.finish();
  else if (end == End::Abort && e.node)
    e.abort();
  led_st().inputside = 0;
  if (cont) *cont = e.cont;
  return end == End::Finish ? e.node : nullptr;
}
