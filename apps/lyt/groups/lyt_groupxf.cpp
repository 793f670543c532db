// Group transformations, group move and copy, the quick group settings, text move and copy,
// trace move and copy, the group time stamp and the fresh text identifiers.
#include "lyt_groupxf.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "geo_edge.h"
#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_rubber.h"
#include "led_stamp.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_groupsel.h"
#include "lyt_place.h"
#include "lyt_poly.h"
#include "lyt_text.h"
#include "lyt_trace.h"
#include "ule.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double kQuarterTol = 1e-9;  // radians: an angle this close to k pi/2 is a quarter turn

// Integer parameters of the group settings.
constexpr int kParMoveDisp = 32, kParAirline = 136, kParAngleRel = 38;
// Element classes where the trace commands run.
constexpr int kClassLayout = 100, kClassPart = 101, kClassPadstack = 102;
// Popup menus.
constexpr int kMenuPlace = 128, kMenuQuadrant = 137, kMenuMoveDisp = 134, kMenuAngleRel = 181;

// The system's texts of these commands.
enum Msg {
  // The values index kMsgs, whose texts stand in the same order. A new text needs its enum value
  // at the same position, before M_COUNT, which sizes the table.
  M_EMPTY,
  M_MOVESTART,
  M_MOVETARGET,
  M_MOVED,
  M_COPYSTART,
  M_COPYTARGET,
  M_QORIGIN,
  M_QPICK,
  M_SCALE,
  M_NOPARTREF,
  M_ROTPROMPT,
  M_TXTMOVEPICK,
  M_TXTCOPYPICK,
  M_TXTMULTI,
  M_TXTMEASURE,
  M_TXTPLACE,
  M_TXTUNDOMOVE,
  M_TXTUNDOCOPY,
  M_UNDONAMEFMT,
  M_TRCMOVEPICK,
  M_TRCMOVETARGET,
  M_TRCCOPYPICK,
  M_TRCCOPYTARGET,
  M_COUNT
};
constexpr const char *kMsgs[M_COUNT] = {
    "Die Gruppe enthaelt keine Elemente!",
    "Startposition fuer die Gruppenbewegung selektieren!",
    "Neue Position fuer die Gruppe setzen!",
    "%d Gruppenelement(e) bewegt!",
    "Startposition fuer die Gruppenkopie selektieren!",
    "Position fuer die Gruppenkopie setzen!",
    "Ursprung fuer Gruppenquadranten selektieren!",
    "Gruppe Quadrant selektieren!",
    "Skalierungsfaktor ? ",
    "Kein Bauteil am Gruppenreferenzpunkt. Bauteil selektieren!",
    "%s / %s",
    "Zu bewegenden Text selektieren!",
    "Zu kopierenden Text selektieren!",
    "WARNUNG: Text '%s' ist Bestandteil eines Mehrzeilentextes!",
    "WARNUNG: Text '%s' ist Bestandteil einer Bemassung!",
    "Neue Position fuer Text '%s' %s setzen!",
    "Text &bewegen",
    "Text &kopieren",
    "%s '%s'",
    "Zu bewegende Bahn selektieren!",
    "Neue Position fuer die Leiterbahn setzen!",
    "Zu kopierende Bahn selektieren!",
    "Kopieposition fuer die Leiterbahn setzen!",
};

// The prepared area filter (edges of the polygon in its own work).
std::unique_ptr<GeoWork> g_area;

// Normalises an angle into [0, 2 pi).
double norm2pi(double a) {
  // Whole turns are taken off with floor, which also works for negative angles: -pi/2 gives
  // floor(-0.25) = -1, so one turn is added and the result is 3 pi/2.
  a -= std::floor(a / (2 * PI)) * 2 * PI;
  if (a < 0) a += 2 * PI;
  // A tiny negative angle plus a full turn can round to exactly 2 pi; it becomes 0 to keep the
  // range half open.
  if (a >= 2 * PI) a = 0;
  return a;
}

bool flipsense() {
  const LedGroupXf &xf = led_groupxf();
  // A negative scale turns x around while y uses the absolute value, which is a mirroring of its
  // own. Together with the mirror switch the two cancel, so the sense flips when exactly one of
  // them is set.
  return (xf.mirror != 0) != (xf.scale < 0);
}

// Each caller runs this directly before led_undocommit, so the flag is noted as it was before the
// command's change.
void savemodified() { led_st().modifiedsaved = ldm_getmodified(); }

// Runs the traces event program with the nesting lowered and the command id 101.
void runtrcevent() {
  LedState &st = led_st();
  // The command id is shared state; it is kept and put back, and so is the nesting level, so that
  // the running command finds both as they were before the program ran.
  const int id = st.cmdid;
  st.cmdlevel--;
  st.cmdid = 101;
  led_shellops().runulprog(1, LYT_EV_TRC, nullptr);
  st.cmdid = id;
  st.cmdlevel++;
}

// ---- Re-creating one item -------------------------------------------------------------------

enum XfMode {
  XF_MOVE = 0,  // items left alone when nothing moves; via angles only in padstack elements
  XF_COPY = 1,  // every item copied; via angles always rotated; parts named "#"
};

// Transforms a point list in place: the number of points moved; arc senses adjusted; with
// reverse (polygons) the order reversed when the sense flips.
int xformpoints(LdmPoint *p, int n, bool reverse) {
  int moved = 0;
  for (int i = 0; i < n; ++i) {
    double x = p[i].x, y = p[i].y;
    // Points refused by the quadrant or area filter stay where they are, so an outline that is
    // partly inside the filter is stretched and not moved as a whole.
    if (led_xformpoint(&x, &y)) {
      ++moved;
      p[i].x = float(x), p[i].y = float(y);
    }
    p[i].type = static_cast<signed char>(led_xformarcsense(p[i].type));
  }
  // Mirroring turns the direction of an outline around; reversing the list brings the old
  // direction back, for example points 0 1 2 3 become 3 2 1 0. Paths pass false and keep their
  // start and end.
  if (moved && reverse && flipsense())
    for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(p[i], p[j]);
  return moved;
}

// Enters record c as a new entry of type; with ref (an entry, -1 none) it refers to ref, whose
// count is raised. The new index, or -2 when the table is full (c freed).
int newentry(void *c, int type, int ref) {
  // Takes over the record in both cases: it belongs to the table on success and is freed on
  // failure, so a caller must not touch or free it afterwards.
  const int idx = ldm_newentry(c, type);
  if (idx < 0) {
    std::free(c);
    return -2;
  }
  if (ref < 0) return idx;
  ldm_entry(idx)->REF = ref;
  // The new entry holds a use of the referred one. Without the raised count that entry could look
  // unused while it is still needed.
  if (LdmEntry *d = ldm_entry(ref)) d->REFCNT++;
  return idx;
}

// A transformed copy of the entry data of node as a new entry (REF set, the referred entries'
// counts raised); partname names a copied part (null: its own name). The new entry index; -1 for
// a type left alone, a board outline in copy mode, or (move mode) an item nothing of which
// moves; -2 lack of memory (nothing left behind).
int xformentry(LdmNode *node, int mode, const char *partname) {
  // The source node and its entry are only read. Deleting the source, and placing the new entry as
  // a node, is left to the caller.
  const LdmEntry *e = ldm_entry(node->POOL);
  if (!e || !e->data) return -1;
  const LedGroupXf &xf = led_groupxf();
  switch (e->TYP) {
    case LDM_ITEM_UREF: {
      const auto *v = static_cast<const LdmVia *>(e->data);
      double x = v->X, y = v->Y;
      // The order of the two conditions matters: the point has to be transformed in copy mode too,
      // so the call must come before the test of the mode.
      if (!led_xformpoint(&x, &y) && mode == XF_MOVE) return -1;
      auto *c = static_cast<LdmVia *>(ldm_duprec(v, 1, sizeof(LdmVia), sizeof(LdmVia)));
      if (!c) return -2;
      c->X = float(x), c->Y = float(y);
      if (mode == XF_COPY || led_st().elemclass == kClassPadstack)
        c->ANGLE = float(led_xformangle(v->ANGLE, 0, 0));
      else
        c->ANGLE = 0;
      return newentry(c, LDM_ITEM_UREF, e->REF);
    }
    case LDM_ITEM_NREF: {
      const auto *r = static_cast<const LdmRef *>(e->data);
      double x = r->X, y = r->Y;
      if (!led_xformpoint(&x, &y) && mode == XF_MOVE) return -1;
      // A part is copied through led_copyplacement instead of a plain record copy. Its entry index
      // is read before the temporary node is removed, and the position is then written into the
      // new entry.
      LdmNode *tmp = led_copyplacement(node, partname ? partname : r->NAME);
      if (!tmp) return -2;
      const int idx = tmp->POOL;  // the entry stays (a node holds no count of its own)
      ldm_killnode(tmp);
      auto *c = static_cast<LdmRef *>(ldm_entry(idx)->data);
      c->X = float(x), c->Y = float(y);
      c->ANGLE = float(led_xformangle(r->ANGLE, 0, 0));
      // The mirror state is switched relative to the source, so mirroring an already mirrored part
      // brings it back to the unmirrored state.
      if (xf.mirror) c->MIRROR = char(!r->MIRROR);
      return idx;
    }
    case LDM_ITEM_POLY: {
      const auto *p = static_cast<const LdmPoly *>(e->data);
      if (mode == XF_COPY && p->TYP == LDM_POLY_OUTLINE) return -1;
      auto *c = static_cast<LdmPoly *>(ldm_duprec(p, p->PN, sizeof(LdmPoly), sizeof(LdmPoint)));
      if (!c) return -2;
      // As with single points, the transformation runs in both modes. In move mode a polygon with
      // no moved point is dropped again, and the source stays untouched.
      if (!xformpoints(c->P, c->PN, true) && mode == XF_MOVE) {
        std::free(c);
        return -1;
      }
      c->LAYER = led_xformlayer(p->LAYER);
      c->SUBTYP = 0;
      int ref = -1;
      if (e->REF >= 0) {
        // A polygon can refer to a chain of paths, which must go through the same transformation.
        // The result is the new chain, -1 if the entry is no path chain, or -2 for lack of memory.
        ref = led_copytracechain(e->REF, xf.cx, xf.cy, xf.tx, xf.ty, xf.angle, xf.quarter, xf.scale,
                                 xf.mirror);
        if (ref == -2) {
          std::free(c);
          return -2;
        }
        if (ref == -1) {  // not a path chain: shared
          ref = e->REF;
          // The raised count stands for the polygon entered next. If entering it fails, the branch
          // below takes it back.
          ldm_entry(ref)->REFCNT++;
        }
      }
      const int idx = ldm_newentry(c, LDM_ITEM_POLY);
      if (idx < 0) {
        std::free(c);
        // Gives up the use of the shared entry or of the copied chain, then releases what nobody
        // uses any more, so a failed polygon leaves no chain behind.
        if (LdmEntry *d = ldm_entry(ref)) d->REFCNT--;
        ldm_freeunused();
        return -2;
      }
      ldm_entry(idx)->REF = ref;
      return idx;
    }
    case LDM_ITEM_LINE: {
      const auto *l = static_cast<const LdmLine *>(e->data);
      auto *c = static_cast<LdmLine *>(ldm_duprec(l, l->PN, sizeof(LdmLine), sizeof(LdmPoint)));
      if (!c) return -2;
      if (!xformpoints(c->P, c->PN, false) && mode == XF_MOVE) {
        std::free(c);
        return -1;
      }
      c->LAYER = led_xformlayer(l->LAYER);
      // The width follows the size of the scale without its sign: a width of 0.3 at scale -2
      // becomes 0.6.
      c->WIDTH = float(l->WIDTH * std::fabs(xf.scale));
      return newentry(c, LDM_ITEM_LINE, -1);
    }
    case LDM_ITEM_TEXT: {
      const auto *t = static_cast<const LdmText *>(e->data);
      double x = t->X, y = t->Y;
      if (!led_xformpoint(&x, &y) && mode == XF_MOVE) return -1;
      auto *c = static_cast<LdmText *>(ldm_duprec(t, 1, sizeof(LdmText), sizeof(LdmText)));
      if (!c) return -2;
      c->X = float(x), c->Y = float(y);
      // The angle rule needs the mirror state of the source text, which is why t is passed and not
      // the copy whose state is switched below.
      c->ANGLE = float(led_xformangle(t->ANGLE, 1, t->MIRROR));
      c->LAYER = led_xformlayer(t->LAYER);
      c->SIZE = float(t->SIZE * std::fabs(xf.scale));
      if (xf.mirror) c->MIRROR = char(!t->MIRROR);
      return newentry(c, LDM_ITEM_TEXT, e->REF);
    }
    case LDM_ITEM_DRILL: {
      const auto *d = static_cast<const LdmDrill *>(e->data);
      double x = d->X, y = d->Y;
      if (!led_xformpoint(&x, &y) && mode == XF_MOVE) return -1;
      auto *c = static_cast<LdmDrill *>(ldm_duprec(d, 1, sizeof(LdmDrill), sizeof(LdmDrill)));
      if (!c) return -2;
      c->X = float(x), c->Y = float(y);
      // Just the position changes; the other values of the drill record are taken over as they
      // are, whatever the scale.
      return newentry(c, LDM_ITEM_DRILL, -1);
    }
    default: return -1;
  }
}

// Places entry idx as a node after `after` (null: where the entry belongs) with the flags and
// rules of tmpl. The node, or null for lack of memory (node and entry released).
LdmNode *placeentry(int idx, LdmNode *after, const LdmNode *tmpl) {
  // Takes over the entry: when this fails, node and entry are already gone and the caller has
  // nothing to release.
  LdmNode *n = ldm_newnode(after ? after : ldm_entrynode(idx), idx);
  if (!n) {
    ldm_dropentry(idx);
    return nullptr;
  }
  if (led_copynodeattr(n, tmpl) == -2) {
    // The node refers to the entry, so the node goes first and the entry after it.
    ldm_killnode(n);
    ldm_dropentry(idx);
    return nullptr;
  }
  return n;
}

// A non-zero `all` also takes anchored items. Otherwise the anchor override decides through
// lyt_locked, which is how a group move reaches anchored members.
bool matches(const LdmNode *n, int all, int mask) {
  if (!(n->flags & mask)) return false;
  return all || !lyt_locked(n);
}

// Copies (XF_COPY) every live item meeting mask (anchored ones included); copies get the source
// flags without the group bit; with target selection the copy joins the group and, for a group
// copy (mask LDM_NODE_GROUP), the source leaves it. Trace copies (mask LDM_NODE_EDIT) follow their
// source in the list. 0, -1 lack of memory.
int copyitems(int mask, int *count) {
  LedGroupXf &xf = led_groupxf();
  int made = 0;
  // The tail is noted before the first copy. Copies entered behind it are not visited, so the loop
  // does not go on to copy its own results.
  LdmNode *last = ldm_tab.livetail;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n->flags & mask) {
      const bool isref = ldm_entry(n->POOL) && ldm_entry(n->POOL)->TYP == LDM_ITEM_NREF;
      const int idx = xformentry(n, XF_COPY, isref ? "#" : nullptr);
      // Lack of memory stops the loop, and copies already made stay in the element. The other
      // negative result, -1, just skips the item, as with a board outline.
      if (idx == -2) {
        vis_errnomem();
        if (count) *count = made;
        return -1;
      }
      if (idx >= 0) {
        LdmNode *c = placeentry(idx, mask == LDM_NODE_EDIT ? n : nullptr, n);
        if (!c) {
          vis_errnomem();
          if (count) *count = made;
          return -1;
        }
        // Copies start outside the group, even though their flags come from a member.
        c->flags = uint8_t(c->flags & ~LDM_NODE_GROUP);
        if (xf.targetsel) {
          // With target selection the membership passes from the source to its copy, so a
          // following group command works on the copies. For a trace copy the source keeps its
          // state.
          if (mask == LDM_NODE_GROUP) n->flags = uint8_t(n->flags & ~LDM_NODE_GROUP);
          c->flags |= LDM_NODE_GROUP;
        }
        ++made;
      }
    }
    if (n == last) break;
  }
  if (count) *count = made;
  return 0;
}

void finishchange() {
  // A failure here shows the memory message but does not keep the undo state from being saved.
  if (ldm_planbox() != 0) vis_errnomem();
  ldm_undosavestate();
}

}  // namespace

// ---- The transformation ---------------------------------------------------------------------

LedGroupXf &led_groupxf() {
  // The one transformation shared by all commands here. A command sets the reference point cx, cy,
  // led_grouprotate fills in the rest, and the led_xform functions read it for each item.
  static LedGroupXf xf;
  return xf;
}

void led_xformreset() {
  // The reference point cx, cy is deliberately not among the reset values: commands set it before
  // led_groupplace, which comes through here.
  LedGroupXf &xf = led_groupxf();
  xf.angle = 0, xf.quarter = 0, xf.cosa = 1, xf.sina = 0;
  xf.mirror = 0, xf.scale = 1, xf.quadrant = -1, xf.targetsel = 0;
  led_setareafilter(nullptr, 0);
}

int led_setareafilter(const GeoPoint *pts, int n) {
  LedGroupXf &xf = led_groupxf();
  // The old filter goes first, so after a failure there is no filter at all and not the previous
  // one.
  if (g_area) {
    geo_freeedges(g_area.get());
    g_area.reset();
  }
  xf.area = 0;
  // No points, or fewer than three, simply switch the filter off and count as success.
  if (!pts || n < 3) return 0;
  g_area.reset(new (std::nothrow) GeoWork);
  if (!g_area) return -1;
  const int r = geo_preppoly(g_area.get(), pts, n);
  if (r != 0) {
    geo_freeedges(g_area.get());
    g_area.reset();
    // Results are renumbered for the callers: -2 from geo_preppoly, lack of memory, becomes -1,
    // and other failures, a polygon that cannot be used, become -2.
    return r == -2 ? -1 : -2;
  }
  xf.area = 1;
  return 0;
}

void led_setrotation(double angle) {
  LedGroupXf &xf = led_groupxf();
  xf.angle = norm2pi(angle);
  const double q = xf.angle / (PI / 2);
  const double r = std::round(q);
  // The difference is counted in quarter turns and is multiplied back to radians before the
  // comparison. 1.5707963 is about 2.7e-8 away from pi/2 and so stays a free angle.
  if (std::fabs(q - r) * (PI / 2) <= kQuarterTol) {
    // The remainder is needed for angles just below a full turn: they round to 4 quarters and must
    // become 0. The angle is then set to the exact multiple.
    xf.quarter = int(r) % 4;
    xf.angle = xf.quarter * (PI / 2);
  } else {
    xf.quarter = -1;
  }
  xf.cosa = std::cos(xf.angle), xf.sina = std::sin(xf.angle);
}

int led_xformpoint(double *x, double *y) {
  assert(x && y);
  const LedGroupXf &xf = led_groupxf();
  // The filters look at the point before it is transformed. A refused point keeps its coordinates,
  // and the result 0 tells the caller that nothing moved.
  if (xf.quadrant >= 0) {
    // Both comparisons include the axis, so a point exactly on a dividing line belongs to the
    // quadrants on both sides.
    const bool right = *x >= xf.qx, left = *x <= xf.qx, up = *y >= xf.qy, down = *y <= xf.qy;
    // Numbered counter-clockwise from the upper right: 0 right up, 1 left up, 2 left down, 3 right
    // down.
    const bool in[4] = {right && up, left && up, left && down, right && down};
    if (!in[xf.quadrant & 3]) return 0;
  }
  // Points must lie strictly inside; a point on the border has distance 0 and is not transformed.
  if (xf.area && g_area && geo_pointpolydist(g_area.get(), *x, *y) >= 0) return 0;
  double rx, ry;
  // Turned around the reference point first, then scaled, then set to the target. Example without
  // turn and mirror: reference (10,10), target (100,50), scale -2, point (12,11): the offset (2,1)
  // becomes (-4,2) and the result is (96,52).
  geo_turnpoint(*x - xf.cx, *y - xf.cy, xf.mirror, xf.quarter, xf.sina, xf.cosa, &rx, &ry);
  *x = rx * xf.scale + xf.tx;
  *y = ry * std::fabs(xf.scale) + xf.ty;
  return 1;
}

double led_xformangle(double a, int istext, int textmirror) {
  const LedGroupXf &xf = led_groupxf();
  double r;
  // Example with a group turn of 90 degrees and mirroring: an item at 30 degrees gets 90 - 30 =
  // 60. An unmirrored text at 30 degrees gets 30 - 90, normalised to 300, while a mirrored text
  // gets 30 + 90 = 120.
  if (!istext)
    r = xf.angle + (xf.mirror ? -a : a);
  else
    r = a + (((xf.mirror != 0) != (textmirror != 0)) ? -xf.angle : xf.angle);
  return norm2pi(r);
}

int led_xformarcsense(int arctype) {
  // Point types other than the two arc senses pass through unchanged, so this can be called for
  // each point of a list.
  if ((arctype == GEO_PT_CCW || arctype == GEO_PT_CW) && flipsense())
    return arctype == GEO_PT_CCW ? GEO_PT_CW : GEO_PT_CCW;
  return arctype;
}

int led_xformlayer(int layer) {
  if (!led_groupxf().mirror) return layer;
  if (layer >= LDM_LAYER_DOC) {
    // Documentation layers are numbered in blocks of 16. Positions 0 and 1 of a block are the two
    // sides and change places, so LDM_LAYER_DOC + 32 becomes + 33; the other positions have no
    // counterpart and stay.
    const int side = (layer - LDM_LAYER_DOC) & 15;
    if (side == 0) return layer + 1;
    if (side == 1) return layer - 1;
    return layer;
  }
  const LdmState &s = ldm_elem.state;
  if (layer == 0) return LDM_LAYER_TOP;
  if (layer == LDM_LAYER_TOP) return 0;
  if (layer > 0 && layer <= s.T) return s.T - layer;
  if (layer > s.T && layer < s.L) return s.L - layer + 1;
  return layer;
}

// ---- Placement --------------------------------------------------------------------------------

namespace {

// The lock belongs to the host and its pointer may be null, so each use tests it first.
int *anglelock() { return ule_host.anglelock; }

// The quadrant entry of the placement menu: 0 go on, 1 finish at the input point.
int askquadrant() {
  LedGroupXf &xf = led_groupxf();
  vis_prompt(kMsgs[M_QORIGIN]);
  // Leaving the input here goes back to the placement loop with the quadrant choice unchanged.
  if (led_inputpoint(LED_RK_LINE, xf.cx, xf.cy, xf.cx, xf.cy) != 0) return 0;
  xf.qx = vis_pointer.x, xf.qy = vis_pointer.y;
  vis_prompt(kMsgs[M_QPICK]);
  const int e = led_askpopup(kMenuQuadrant, -1, 1);
  if (e >= 0 && e <= 3) {
    xf.quadrant = e;
    return 0;
  }
  // Closing the popup without a quadrant ends the placement: led_grouprotate then takes the point
  // just entered as the target.
  return 1;
}

// The part area entry: the box of the part at the reference point (or a picked one).
void partarea(double refx, double refy) {
  LdmNode *part = nullptr;
  double tol = led_st().pickaperture;
  if (led_picknearest(refx, refy, -1, LDM_ITEM_NREF, 0, -1, tol, &part, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr) != 0 ||
      !part) {
    vis_prompt(kMsgs[M_NOPARTREF]);
    if (led_pickpart(&part, 1, -1) != 0 || !part) return;
  }
  const LdmEntry *e = ldm_entry(part->POOL);
  if (!e || e->TYP != LDM_ITEM_NREF) return;
  const auto *r = static_cast<const LdmRef *>(e->data);
  double lx, ly, ux, uy;
  // Without a usable box the current filter stays as it is.
  if (ldm_entrybox(ldm_ownerpart(part->POOL), r->X, r->Y, r->ANGLE, r->MIRROR, &lx, &ly, &ux,
                   &uy) != 1)
    return;
  const GeoPoint box[4] = {{float(lx), float(ly), 0},
                           {float(ux), float(ly), 0},
                           {float(ux), float(uy), 0},
                           {float(lx), float(uy), 0}};
  // The filter needs the box as a closed run of corners. Just lack of memory is reported; a box
  // that cannot be prepared leaves the placement without a filter.
  if (led_setareafilter(box, 4) == -1) vis_errnomem();
}

// The area entry: a selection area drawn with the polygon engine becomes the filter.
void drawarea() {
  savemodified();
  led_undocommit();
  // Dropped before the drawing starts, so a cancelled drawing ends without a filter and leads to
  // the message at the end, not to the old area staying active.
  led_setareafilter(nullptr, 0);
  LedState &s = led_st();
  const int dyn = s.dynlimits;
  int cont = 0;
  lyt_pointmode() = 2;  // coordinate paste allowed while the area is drawn
  LdmNode *sel = led_drawpoly(LDM_POLY_SELECT, 0, LDM_LAYER_ORIGIN, -1, -1, nullptr, 0, 0, 0,
                              LED_PLQ_SELECT, nullptr, &cont);
  lyt_pointmode() = 0;
  s.dynlimits = dyn;
  if (sel) {
    const LdmEntry *e = ldm_entry(sel->POOL);
    if (e && e->TYP == LDM_ITEM_POLY) {
      const auto *p = static_cast<const LdmPoly *>(e->data);
      // The polygon serves as the source of the filter and is then removed from screen and
      // element, whether or not it could be used.
      led_setareafilter(p->P, p->PN);
    }
    led_erasenode(sel);
    ldm_delnode(sel);
  }
  if (!led_groupxf().area) vis_msgbox(VIS_BOX_INFO, led_msg(LED_M_BADPOLYDEF), "");
}

}  // namespace

int led_grouprotate(int dispentry, const char *prompt, double refx, double refy) {
  LedGroupXf &xf = led_groupxf();
  // Clears mirror, scale, quadrant and filter of the previous command, which would otherwise apply
  // to this one too.
  led_xformreset();
  xf.running = 1;
  int *lock = anglelock();
  const int lockwas = lock ? *lock : 0;
  // With relative angles chosen, the host's angle lock is lifted while the position is entered.
  // Turning in the menu lifts it as well; the noted value is put back after the loop.
  if (lock && *lyt_intparref(kParAngleRel) == 1) *lock = 0;
  int quarters = 0;
  const char *rottext = nullptr;
  double angle = 0;
  int result = -1;
  double fx = 0, fy = 0;
  for (;;) {
    std::string p = prompt ? prompt : "";
    if (rottext) {
      char buf[400];
      std::snprintf(buf, sizeof buf, kMsgs[M_ROTPROMPT], rottext, p.c_str());
      p = buf;
    }
    vis_prompt(p.c_str());
    int in;
    // The parameter chooses between the two input functions. They return the same codes, so the
    // handling below does not depend on which one ran.
    if (*lyt_intparref(kParAirline))
      in = led_inputplace(dispentry, 1, 0, refx, refy, -16384, nullptr);
    else
      in = led_inputpolypt(-9, 1, refx, refy, nullptr, 0, -16384, refx, refy, nullptr, 0, -16384,
                           nullptr);
    if (in == LED_IN_POINT) {
      fx = vis_pointer.x, fy = vis_pointer.y, result = 0;
      break;
    }
    // Input that did not end with a point opens the placement menu. Entries that just change a
    // setting leave done false, and the loop asks for the position again.
    const int e = led_askpopup(kMenuPlace, -1, 1);
    bool done = false;
    switch (e) {
      case 0: fx = vis_pointer.x, fy = vis_pointer.y, result = 0, done = true; break;
      case 1: break;
      case 2:
      case 3:
        if ((e == 2 ? led_coordrel(refx, refy, 0) : led_coordabs(refx, refy, 0)) == 0)
          fx = vis_pointer.x, fy = vis_pointer.y, result = 0, done = true;
        break;
      case 4:
      case 5:
        // Adding 3 is one quarter back without going negative: from 0 it gives 3, which is 270
        // degrees. The angle is set from the quarters, so a free angle entered before is replaced.
        quarters = (quarters + (e == 4 ? 1 : 3)) % 4;
        angle = quarters * (PI / 2);
        rottext = led_angletext(quarters);
        vis_statmsg(rottext);
        if (lock) *lock = 0;
        break;
      case 6: {
        double a = angle;
        if (led_askangle(&a, led_msg(LED_M_CDROTATE)) == 0) {
          angle = norm2pi(a);
          // The quarter count is brought in line with the free angle, so a later quarter turn
          // continues from there. The turn text is dropped because it names quarter turns only.
          quarters = led_angquadrant(angle);
          rottext = nullptr;
          if (lock) *lock = 0;
        }
        break;
      }
      case 7: xf.mirror = 0; break;
      case 8: xf.mirror = 1; break;
      case 9:
        if (askquadrant()) fx = xf.qx, fy = xf.qy, result = 0, done = true;
        break;
      case 10: drawarea(); break;
      case 11: xf.targetsel = 1; break;
      case 12: {
        double s = xf.scale;
        if (led_askreal(&s, kMsgs[M_SCALE]) == 0) xf.scale = s;
        break;
      }
      case 13: partarea(refx, refy); break;
      // Also reached when the popup is closed without a choice. The result is still -1 then, which
      // callers take as a cancel.
      default: done = true; break;  // 14 "%&Abbruch", escape
    }
    if (done) break;
  }
  if (lock) *lock = lockwas;
  if (result == 0) {
    xf.tx = fx, xf.ty = fy;
    // Quarter, sine and cosine are set here, after the loop, so led_xformpoint must not be relied
    // on for the chosen turn while the menu is still running.
    led_setrotation(angle);
  } else {
    // A cancelled placement must not leave a filter behind; after success led_grouptransform or
    // the copy command removes it.
    led_setareafilter(nullptr, 0);
  }
  xf.running = 0;
  return result;
}

int led_groupplace(const char *prompt, int all, int mask) {
  (void)all, (void)mask;  // the moving display shows no temporary references here
  const LedGroupXf &xf = led_groupxf();
  // The reference point must be set before the call; it serves as the start of the position
  // display.
  return led_grouprotate(-1, prompt, xf.cx, xf.cy);
}

int led_grouptransform(int all, int mask, int *count) {
  int made = 0, rc = 0;
  const int targetsel = led_groupxf().targetsel;
  // Together with the saved successor this limits the pass to items that existed at the start, so
  // a new item is not transformed a second time.
  LdmNode *last = ldm_tab.livetail;
  for (LdmNode *n = ldm_tab.livehead; n;) {
    // Taken before the replacement is placed and the source deleted. It steps over the
    // replacement, and n->next could no longer be read after the deletion.
    LdmNode *next = n->next;
    const bool stop = n == last;
    if (matches(n, all, mask)) {
      const int idx = xformentry(n, XF_MOVE, nullptr);
      if (idx == -2) {
        vis_errnomem();
        rc = -1;
        break;
      }
      if (idx >= 0) {
        // The replacement goes directly behind its source and takes over its flags and rules, so
        // the order of the items in the list stays.
        LdmNode *c = placeentry(idx, n, n);
        if (!c) {
          vis_errnomem();
          rc = -1;
          break;
        }
        if (targetsel) c->flags |= LDM_NODE_GROUP;
        // Deleted after the replacement stands, so an item is not lost when memory runs out.
        ldm_delnode(n);
        ++made;
      }
    }
    if (stop) break;
    n = next;
  }
  led_setareafilter(nullptr, 0);
  // Runs after a failure too: items moved up to then are a change of the element and belong into
  // the undo state.
  finishchange();
  if (count) *count = made;
  return rc;
}

// ---- Time stamp and identifiers -----------------------------------------------------------------

int led_groupnewids(LdmNode *node) {
  const char *stamp = led_groupstamp();
  // The stamp is set by led_groupcopy just for the time of copying, so outside a group copy the
  // identifiers stay as they are.
  if (!stamp[0] || !node || node->RULEOBJID < 0) return 0;
  static const char *const keys[] = {"mtextid", "autokeepout", "measureid"};
  for (const char *k : keys) {
    const char *v = ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, k);
    if (!v || !v[0]) continue;
    // Kept as an own string, so the old identifier stays readable however the following calls
    // treat the rule text.
    const std::string old = v;
    const int num = vis_nameadd(old.c_str(), nullptr, nullptr, nullptr, 4);
    if (num < 0) return -2;
    char id[64];
    // The new identifier joins the stamp and the number found for the old one: stamp "A" and
    // number 7 give "A_7".
    std::snprintf(id, sizeof id, "%s_%d", stamp, num);
    if (ldm_setrulestr(LDM_ROBJ_ITEM, node->RULEOBJID, node, k, id, "") != 0) return -2;
  }
  return 0;
}

// ---- Group move and copy
// -------------------------------------------------------------------------

int led_groupmove() {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel();
  const int c = led_groupcheck(0);
  if (c < 0) return 0;
  if (c == 0) {
    vis_errmsg(kMsgs[M_EMPTY]);
    return 0;
  }
  vis_prompt(kMsgs[M_MOVESTART]);
  if (led_inputpoint(LED_RK_NONE, s.originx, s.originy, s.originx, s.originy) != 0) return 0;
  LedGroupXf &xf = led_groupxf();
  // Set before led_groupplace, which resets the other values of the transformation but not this
  // point.
  xf.cx = vis_pointer.x, xf.cy = vis_pointer.y;
  if (led_groupplace(kMsgs[M_MOVETARGET], 0, LDM_NODE_GROUP) != 0) return 0;
  // Target selection is dropped for a move: the replacements take the flags of their sources and
  // so are members already.
  xf.targetsel = 0;
  savemodified();
  led_undocommit();
  int &ov = lyt_anchoroverride();
  const int was = ov;
  // Anchored members still in the group were kept by the user's answer and have to move too;
  // without the override, matches would skip them. The previous value is put back whether or not
  // the transformation succeeded.
  ov = 1;
  int n = 0;
  const int r = led_grouptransform(0, LDM_NODE_GROUP, &n);
  ov = was;
  led_redraw();
  char msg[120];
  std::snprintf(msg, sizeof msg, kMsgs[M_MOVED], n);
  vis_statmsg(msg);
  return r;
}

int led_groupcopy() {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel();
  // Asks just whether there is a member. The sources stay in place, so anchored ones need no
  // question.
  if (led_groupcheck(1) == 0) {
    vis_errmsg(kMsgs[M_EMPTY]);
    return 0;
  }
  vis_prompt(kMsgs[M_COPYSTART]);
  if (led_inputpoint(LED_RK_NONE, s.originx, s.originy, s.originx, s.originy) != 0) return 0;
  LedGroupXf &xf = led_groupxf();
  xf.cx = vis_pointer.x, xf.cy = vis_pointer.y;
  if (led_groupplace(kMsgs[M_COPYTARGET], 1, LDM_NODE_GROUP) != 0) return 0;
  savemodified();
  led_undocommit();
  // Must be set before the first copy and cleared after the last, since led_groupnewids does
  // nothing while the stamp is empty.
  led_grouptimestamp();
  int n = 0;
  const int r = copyitems(LDM_NODE_GROUP, &n);
  led_groupclearstamp();
  // copyitems leaves the filter and the undo state to its caller, unlike led_grouptransform, which
  // handles both itself.
  led_setareafilter(nullptr, 0);
  finishchange();
  led_redraw();
  return r;
}

// ---- Quick settings ----------------------------------------------------------------------------

int led_setmovedisp() {
  int &v = *lyt_intparref(kParMoveDisp);
  const int e = led_askpopup(kMenuMoveDisp, v, 1);
  // A closed popup gives a value outside the range and leaves the parameter as it was.
  if (e >= 0 && e <= 3) v = e;
  return 0;
}

int led_setanglerel() {
  int &v = *lyt_intparref(kParAngleRel);
  const int e = led_askpopup(kMenuAngleRel, v, 1);
  if (e == 0 || e == 1) v = e;
  return 0;
}

int led_setelemsnap() {
  led_askgroupscope();
  return 0;
}

int led_setoutlinelayer() {
  int layer = 0;
  // A cancelled layer question does not keep the former layer but sets the value for no outline
  // layer.
  if (led_askdoclayer(&layer, 1) != 0) layer = LED_NOLAYER_OUTLINE;
  led_st().outlinelayer = layer;
  return 0;
}

// ---- Text move and copy
// ---------------------------------------------------------------------------

int led_textmovecopy(int move) {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel();
  int kind = 0, use = 0;
  const int keep =
      vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0
          ? (use & 1)
          : 0;
  vis_prompt(kMsgs[move ? M_TXTMOVEPICK : M_TXTCOPYPICK]);
  LdmNode *node = nullptr;
  if (led_picktext(&node, -1) != 0 || !node) return 0;
  // An anchor stops the move, not the copy, because a copy leaves the picked text where it is.
  if (move && lyt_locked(node)) return led_msgfixed();
  const auto *t = static_cast<const LdmText *>(ldm_entry(node->POOL)->data);
  if (node->RULEOBJID >= 0) {
    const char *mt = ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, "mtextid");
    // These boxes inform and do not stop the command. The measurement text is looked up for copies
    // alone.
    if (mt && mt[0]) vis_msgbox(VIS_BOX_ERROR, vis_format(kMsgs[M_TXTMULTI], t->STR).c_str(), "");
    const char *ms = move ? nullptr : ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, "measureid");
    if (ms && ms[0]) vis_msgbox(VIS_BOX_ERROR, vis_format(kMsgs[M_TXTMEASURE], t->STR).c_str(), "");
  }
  savemodified();
  led_undocommit();
  char text[LDM_TEXTLEN + 1];
  // A move deletes the item before the new text is placed, and the text is needed again for the
  // undo name. The local copy does not depend on the old record.
  std::snprintf(text, sizeof text, "%s", t->STR);
  LedTextArgs a;
  a.text = text, a.prompt = kMsgs[M_TXTPLACE], a.layer = t->LAYER;
  a.x = t->X, a.y = t->Y, a.angle = t->ANGLE, a.size = t->SIZE;
  // Keeps bits 6 to 11 of the mode and drops the others: 0x1045 gives 0x040.
  a.mirror = t->MIRROR ? 1 : 0, a.style = t->MODE & 0xfc0;
  a.refx = t->X, a.refy = t->Y;
  a.mode = LYT_TP_FREE;
  a.old = node;
  if (move) {
    led_erasenode(node);
    ldm_delitem(node);
  }
  LdmNode *n = led_placetext(a);
  // The undo step gets its name when a text was really placed and no repeated use is pending.
  if (n && !keep) led_undonamefmt(kMsgs[move ? M_TXTUNDOMOVE : M_TXTUNDOCOPY], text);
  return 0;
}

// ---- Trace move and copy
// ----------------------------------------------------------------------------

namespace {

// One anchored item is enough to refuse the whole run, since moving the others alone would tear it
// apart.
bool anymarkedlocked() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if ((n->flags & LDM_NODE_EDIT) && lyt_locked(n)) return true;
  return false;
}

// Picks a trace and marks its run; the run point nearest to the pointer in *x, *y. 0 or -1.
int pickrun(const char *prompt, int checkanchor, double *x, double *y) {
  const int cls = led_st().elemclass;
  // Runs in layout and part elements; padstacks and other classes are refused with a message
  // before anything is asked.
  if (cls != kClassLayout && cls != kClassPart) {
    led_msgbadlevel();
    return -1;
  }
  vis_prompt(prompt);
  LdmNode *node = nullptr;
  if (led_picktrace(&node, 0, -1) < 0 || !node) return -1;
  if (led_markrun(node, 0, x, y) != 0) {
    led_clearmarks();
    return -1;
  }
  // On success the marks stay set, because the callers select by them, and each caller must clear
  // them on all its ways out. After a refusal they are cleared here.
  if (checkanchor && anymarkedlocked()) {
    led_clearmarks();
    led_msgfixed();
    return -1;
  }
  return 0;
}

}  // namespace

int led_cmdtracemove() {
  double x = 0, y = 0;
  if (pickrun(kMsgs[M_TRCMOVEPICK], 1, &x, &y) != 0) return 0;
  LedGroupXf &xf = led_groupxf();
  // The reference is the run's point nearest to the pointer, not the pointer itself, so that point
  // lands exactly on the target.
  xf.cx = x, xf.cy = y;
  if (led_groupplace(kMsgs[M_TRCMOVETARGET], 0, LDM_NODE_EDIT) != 0) {
    led_clearmarks();
    return 0;
  }
  savemodified();
  led_undocommit();
  int n = 0;
  // No override is needed, as pickrun has already refused runs with anchored items. The undo state
  // is saved inside the call.
  const int r = led_grouptransform(0, LDM_NODE_EDIT, &n);
  // The marks choose the items to transform, so they are cleared after it; the event program then
  // runs on unmarked items.
  led_clearmarks();
  runtrcevent();
  led_redraw();
  return r;
}

int led_cmdtracecopy() {
  double x = 0, y = 0;
  // The 0 leaves out the anchor check, because copying does not move the source run.
  if (pickrun(kMsgs[M_TRCCOPYPICK], 0, &x, &y) != 0) return 0;
  LedGroupXf &xf = led_groupxf();
  xf.cx = x, xf.cy = y;
  if (led_groupplace(kMsgs[M_TRCCOPYTARGET], 1, LDM_NODE_EDIT) != 0) {
    led_clearmarks();
    return 0;
  }
  savemodified();
  led_undocommit();
  int n = 0;
  const int r = copyitems(LDM_NODE_EDIT, &n);
  led_setareafilter(nullptr, 0);
  finishchange();
  // Also reached after a failed copy, so no work mark stays for a later command that selects by
  // LDM_NODE_EDIT.
  led_clearmarks();
  runtrcevent();
  led_redraw();
  return r;
}

// ---- Wiring
// -------------------------------------------------------------------------------------------

namespace {
// These wrappers fit the commands to the handler signature; the text pair differs just in the move
// switch passed on.
int h_tracemove(int, int, int) { return led_cmdtracemove(); }
int h_tracecopy(int, int, int) { return led_cmdtracecopy(); }
int h_textmove(int, int, int) { return led_textmovecopy(1); }
int h_textcopy(int, int, int) { return led_textmovecopy(0); }
int h_move(int, int, int) { return led_groupmove(); }
int h_copy(int, int, int) { return led_groupcopy(); }
int h_movedisp(int, int, int) { return led_setmovedisp(); }
int h_anglerel(int, int, int) { return led_setanglerel(); }
int h_elemsnap(int, int, int) { return led_setelemsnap(); }
int h_outline(int, int, int) { return led_setoutlinelayer(); }
}  // namespace

// Must have run before the commands can be called by number.
void lyt_groupxfwire() {
  lyt_sethandler(415, h_tracemove);
  lyt_sethandler(416, h_tracecopy);
  lyt_sethandler(601, h_textmove);
  lyt_sethandler(602, h_textcopy);
  lyt_sethandler(703, h_move);
  lyt_sethandler(704, h_copy);
  lyt_sethandler(711, h_movedisp);
  lyt_sethandler(712, h_anglerel);
  lyt_sethandler(713, h_elemsnap);
  lyt_sethandler(714, h_outline);
  // Enters the renaming of identifiers into the shared helper table, so code that copies items can
  // reach it without depending on this module.
  led_cmdhelpers().restampids = led_groupnewids;
}
