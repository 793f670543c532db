// The group selection commands 701 and 702, the area test of 701 and the wiring of the group
// commands.
#include <memory>

#include "geo_edge.h"
#include "geo_poly.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "sed_askpop.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_group.h"
#include "sed_netupd.h"
#include "sed_pickcmd.h"
#include "sed_polyinput.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_text.h"
#include "sed_undoring.h"
#include "sed_viewcmd.h"
#include "sed_walk.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

namespace {

constexpr double kInside = 0.01;  // distance below which a point counts as inside

// A popup's answer, asked again after a key-bound program ran.
int ask(int menu, int def) {
  for (;;) {
    const int e = led_menuinput(menu, def, 0);
    if (e != LED_MENU_AGAIN) return e;
  }
}

// The prepared area and a second work for the overlap tests; both released on every path.
struct AreaWork {
  std::unique_ptr<GeoWork> in = std::make_unique<GeoWork>();
  std::unique_ptr<GeoWork> over = std::make_unique<GeoWork>();
  // The destructor body runs before the two unique_ptr members are destroyed, so the edges and
  // point lists are released while the works holding them still exist. That covers the early
  // returns of sed_grparea as well.
  ~AreaWork() {
    geo_freeedges(in.get());
    geo_freeedges(over.get());
    geo_clearpoly(&in->list);
    geo_clearpoly(&over->list);
  }
  // A distance of exactly kInside (0.01) counts as inside only with closed set. Polygon points are
  // tested closed; placement origins, text positions and connection ends are tested open.
  bool inside(double x, double y, bool closed) const {
    const double d = geo_pointpolydist(in.get(), x, y);
    return closed ? d <= kInside : d < kInside;
  }
  // 1 when the box overlaps the area (containment included), 0 not, -1 memory.
  int overlaps(const GeoPoint *area, int n, double x1, double y1, double x2, double y2) {
    const GeoPoint box[4] = {{static_cast<float>(x1), static_cast<float>(y1), 0},
                             {static_cast<float>(x2), static_cast<float>(y1), 0},
                             {static_cast<float>(x2), static_cast<float>(y2), 0},
                             {static_cast<float>(x1), static_cast<float>(y2), 0}};
    // Only -2 becomes the memory failure -1; every result other than 1 and -2 reads as no overlap.
    const int r = geo_polyoverlap(over.get(), area, n, box, 4);
    return r == -2 ? -1 : r == 1;
  }
};

// The default branch serves SED_GK_ALL and names its four object kinds, so any other kind in the
// figure list is passed over even when everything is selected.
bool kindmatch(int kind, int objkind) {
  switch (kind) {
    case SED_GK_SYMBOL: return objkind == SED_OBJ_NAMEDPLACE;
    case SED_GK_CON: return objkind == SED_OBJ_CONLINE;
    case SED_GK_GRAPHIC: return objkind == SED_OBJ_POLY;
    case SED_GK_TEXT: return objkind == SED_OBJ_TEXT;
    default:
      return objkind == SED_OBJ_NAMEDPLACE || objkind == SED_OBJ_CONLINE ||
             objkind == SED_OBJ_POLY || objkind == SED_OBJ_TEXT;
  }
}

// No loaded element: the refusal shown, false.
bool loaded() {
  if (sed_elem.cls >= 0) return true;
  sed_syncdisplay();
  led_msgbadlevel();
  return false;
}

// A kind not available in the loaded class: the refusal shown, false.
bool kindallowed(int kind) {
  // SED_GK_ALL passes in every class. A caller for which that value means connection runs has to
  // hand in SED_GK_CON instead, as sed_grpsingle does.
  if ((kind == SED_GK_SYMBOL && sed_elem.cls == SED_CLASS_MARKER) ||
      (kind == SED_GK_CON && sed_elem.cls != SED_CLASS_PLAN)) {
    sed_syncdisplay();
    led_msgbadlevel();
    return false;
  }
  return true;
}

// The selection area of command 701 from the polygon input (type 17, no points), marked as a
// running polygon input for its time; its points taken, its node erased and deleted.
int polyarea(int, std::vector<GeoPoint> *points, int *repeat, int *crossing) {
  SedEditorState &s = sed_st();
  const int pointmode = s.pointmode;
  s.pointmode = 2;
  // The crossing choice travels through sed_polycrossing() in both directions: the caller's value
  // is the preset, and what the user left there is read back after the input.
  sed_polycrossing() = *crossing;
  SedNode *n = sed_polyinput(SED_POLY_SELECT, nullptr, 0, 0, 0, repeat);
  s.pointmode = pointmode;
  *crossing = sed_polycrossing();
  const auto *g = n ? static_cast<SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY)) : nullptr;
  if (!g) return -1;
  // The points are copied before the node is deleted, because g points into that node's object.
  points->assign(g->points, g->points + g->count);
  sed_erasenode(n);
  sed_nodedelete(n);
  return 0;
}

SedGrpAreaInput g_areainput = polyarea;

// The command is a template argument, so each one gets its own function with the three-integer
// handler signature; the handler arguments are dropped.
template <int (*F)()>
int plain(int, int, int) {
  return F();
}
int setting(int id, int, int) { return sed_settingpopup(id); }

}  // namespace

SedGrpAreaInput &sed_grpareainput() { return g_areainput; }

int sed_grparea(const GeoPoint *area, int n, int kind, int mode, int crossing, SedNode **last,
                int *lastseg) {
  AreaWork w;
  // The area is prepared once here and serves all point tests of the pass. The overlap tests take
  // the raw points and work in w.over, which leaves this preparation untouched.
  if (geo_preppoly(w.in.get(), area, n) == -2) {
    vis_errnomem();
    return -1;
  }
  int count = 0;
  for (SedNode *node = sed_fig.head; node; node = node->next) {
    const SedObject *obj = sed_obj(node->object);
    if (!obj || !kindmatch(kind, obj->kind)) continue;
    bool taken = false;
    // Each pointer in this chain is null unless the object has the matching kind, so at most one
    // branch runs for a node.
    if (auto *p =
            static_cast<SedNamedPlace *>(obj->kind == SED_OBJ_NAMEDPLACE ? obj->data : nullptr)) {
      auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(node->object), SED_OBJ_MACRO));
      if (!m) continue;
      if (!crossing) {
        // Without crossing only the placement's origin decides: a symbol whose body reaches out of
        // the area is still taken when its origin lies inside.
        taken = w.inside(p->x, p->y, false);
      } else {
        double x1, y1, x2, y2;
        if (sed_xformbox(p->x, p->y, p->angle, p->mirror & 1, m->ox, m->oy, m->x1, m->y1, m->x2,
                         m->y2, &x1, &y1, &x2, &y2) != 0)
          continue;
        const int r = w.overlaps(area, n, x1, y1, x2, y2);
        if (r < 0) return vis_errnomem(), -1;
        taken = r == 1;
      }
    } else if (auto *g = static_cast<SedPoly *>(obj->kind == SED_OBJ_POLY ? obj->data : nullptr)) {
      // The count check matters for the test below: with no points, 0 inside would equal a count
      // of 0 and the empty polygon would be taken.
      if (g->type == SED_POLY_SELECT || g->count < 1) continue;
      int in = 0;
      for (int i = 0; i < g->count; ++i) in += w.inside(g->points[i].x, g->points[i].y, true);
      // Points are counted, not edges. With 3 of 4 points inside, the polygon is taken with
      // crossing and left alone without it.
      taken = crossing ? in > 0 : in == g->count;
    } else if (auto *t = static_cast<SedText *>(obj->kind == SED_OBJ_TEXT ? obj->data : nullptr)) {
      if (!crossing) {
        taken = w.inside(t->x, t->y, false);
      } else {
        double x1, y1, x2, y2;
        if (sed_textbox(t->x, t->y, t->angle, t->mirror, t->mode, t->size, t->width, t->text, &x1,
                        &y1, &x2, &y2) != 0)
          continue;
        const int r = w.overlaps(area, n, x1, y1, x2, y2);
        if (r < 0) return vis_errnomem(), -1;
        taken = r == 1;
      }
    } else if (auto *l =
                   static_cast<SedConLine *>(obj->kind == SED_OBJ_CONLINE ? obj->data : nullptr)) {
      for (int k = 0; k < l->count; ++k) {
        int x1, y1, x2, y2;
        if (sed_consegends(node, k, &x1, &y1, &x2, &y2) != 0) continue;
        // Connection ends are in connection units and the area in internal units, hence the
        // factor.
        const bool a = w.inside(x1 * SED_CONUNIT, y1 * SED_CONUNIT, false);
        const bool b = w.inside(x2 * SED_CONUNIT, y2 * SED_CONUNIT, false);
        // Segments are judged singly by their two ends, so one line can be partly marked and can
        // add several changes to the count.
        if (!(crossing ? a || b : a && b)) continue;
        if (sed_grpsegmark(k, mode, l, node, nullptr)) {
          ++count;
          *last = node;
          *lastseg = k;
        }
      }
      // sed_grpsegmark already keeps the node's mark in step with its segments, so connection
      // lines must not reach the node marking below.
      continue;
    }
    if (taken && sed_grpnodemark(node, mode, nullptr)) {
      ++count;
      *last = node;
      *lastseg = -1;
    }
  }
  return count;
}

int sed_grppoly() {
  if (!loaded()) return -1;
  const int kind = ask(113, 0);
  if (kind < 0 || kind > SED_GK_ALL) return 0;
  if (!kindallowed(kind)) return -1;
  int mode = 1;
  if (sed_askselmode(&mode, 1) != 0) return 0;
  // Put back when the command ends normally or the input is cancelled, so that selecting a group
  // does not leave the element marked as modified.
  const int modified = sed_elem.modified;
  sed_undocommit();
  // Declared outside the loop so that the choice made for one area is the preset for the next.
  int crossing = 0;
  for (int first = 1;; first = 0) {
    std::vector<GeoPoint> pts;
    int repeat = 0, r = -1;
    if (g_areainput) {
      const int dyn = led_st().dynlimits;
      // The changed limit setting holds for the first area's input only and is restored right
      // after it.
      if (first) led_st().dynlimits = 1;
      r = g_areainput(first, &pts, &repeat, &crossing);
      led_st().dynlimits = dyn;
    }
    // A cancelled input ends the command without a report line; the marks set by earlier areas
    // stay.
    if (r != 0 || pts.size() < 2) {
      sed_elem.modified = modified;
      return 0;
    }
    SedNode *last = nullptr;
    int lastseg = -1;
    const int count = sed_grparea(pts.data(), static_cast<int>(pts.size()), kind, mode, crossing,
                                  &last, &lastseg);
    if (count < 0) return -1;
    sed_netupdate();
    sed_redrawmarked(SED_NODE_GROUP);
    // count, last and lastseg start afresh for each area, so the report after the loop's final
    // pass speaks of the last area only.
    if (repeat) continue;
    sed_elem.modified = modified;
    sed_grpreport(last, lastseg, mode, count);
    return 0;
  }
}

int sed_grpsingle() {
  if (!loaded()) return -1;
  const int kind = ask(114, 0);
  if (kind < 0 || kind > SED_GK_ALL) return 0;
  // For this command SED_GK_ALL means connection runs, so it is refused outside a plan just like
  // single connections.
  if (!kindallowed(kind == SED_GK_ALL ? SED_GK_CON : kind)) return -1;
  int mode = 1;
  if (sed_askselmode(&mode, 1) != 0) return 0;
  // Rows follow SedGrpKind from symbols to texts, columns the modes 0 to 2. SED_GK_ALL has no row
  // and borrows the connection row.
  static const char *const kPrompts[4][3] = {
      {"Symbol(e) aus der Gruppe deselektieren!", "Symbol(e) in die Gruppe selektieren!",
       "Symbol(e) selektieren/deselektieren!"},
      {"Verbindung(en) aus der Gruppe deselektieren!", "Verbindung(en) in die Gruppe selektieren!",
       "Verbindung(en) selektieren/deselektieren!"},
      {"Polygon(e) aus der Gruppe deselektieren!", "Polygon(e) in die Gruppe selektieren!",
       "Polygon(e) selektieren/deselektieren!"},
      {"Text(e) aus der Gruppe deselektieren!", "Text(e) in die Gruppe selektieren!",
       "Text(e) selektieren/deselektieren!"},
  };
  const int filter = mode == 1 ? 1 : mode == 0 ? 0 : -1;
  int track = -1, count = 0, lastseg = -1;
  SedNode *last = nullptr;
  for (;;) {
    vis_prompt(kPrompts[kind == SED_GK_ALL ? SED_GK_CON : kind][mode]);
    SedNode *n = nullptr;
    int seg = -1, r = -1;
    switch (kind) {
      case SED_GK_SYMBOL: r = sed_pickplaced(&n, 1, filter); break;
      case SED_GK_GRAPHIC: r = sed_pickpolypt(&n, 0, filter); break;
      case SED_GK_TEXT: r = sed_picktext(&n, filter); break;
      default: r = sed_pickconsegwait(&n, &seg, 0, 0, filter); break;
    }
    // Ending the pick is the normal way out of the loop; the report still follows.
    if (r < 0 || !n) break;
    if (auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE))) {
      if (seg < 0) break;
      if (sed_grpsegmark(seg, mode, l, n, &track)) {
        last = n;
        lastseg = seg;
        ++count;
      }
      // The run is followed even when the picked segment itself did not change. If it changed
      // along with three more segments of the run, count grows by 4.
      if (kind == SED_GK_ALL) count += sed_grprun(n, seg, l->orient, mode, &track);
    } else if (sed_grpnodemark(n, mode, &track)) {
      last = n;
      lastseg = -1;
      ++count;
    }
    sed_redrawmarked(SED_NODE_GROUP);
  }
  // The report uses the direction the changes really had. Toggling that only set marks leaves
  // track at 2 and is reported as mode 1; toggling that did both leaves -2 and keeps mode 2.
  const int shown = track == -1 || track == -2 ? mode : track == 2 ? 1 : 0;
  sed_grpreport(last, lastseg, shown, count);
  return 0;
}

void sed_grpwire() {
  sed_sethandler(700, [](int, int, int) {
    sed_grpclear();
    sed_redraw();
    return 0;
  });
  sed_sethandler(701, plain<sed_grppoly>);
  sed_sethandler(702, plain<sed_grpsingle>);
  sed_sethandler(703, plain<sed_grpmovecmd>);
  sed_sethandler(704, plain<sed_grpcopycmd>);
  sed_sethandler(705, plain<sed_grpdelcmd>);
  // The source comes from the second handler argument, which lets one handler serve both the
  // design file (0) and the clipboard (1).
  sed_sethandler(706, [](int, int source, int) { return sed_grpload(source); });
  // The three ids share one handler and are not told apart by id: the second argument must carry
  // the target 0, 1 or 2 of sed_grpsave.
  for (int id : {707, 9042, 9043})
    sed_sethandler(id, [](int, int target, int) { return sed_grpsave(target); });
  sed_sethandler(708, plain<sed_grpmacro>);
  sed_sethandler(709, setting);
  sed_sethandler(710, setting);
}
