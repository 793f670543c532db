// The interactive polygon engines over a picked polygon: move and copy of a whole polygon held at
// a corner, and the segment move and step insertion.
#include "sed_polymove.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ldm_table.h"
#include "led_menu.h"
#include "sed_abort.h"
#include "sed_ask.h"
#include "sed_attrchg.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_polyedit.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_table.h"
#include "utl_mem.h"
#include "vis_getcmd.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr char kInvalid[] = "Das definierte Polygon ist ungueltig!";
constexpr char kArc[] = "Eine Ecke veraendert einen Kreisbogen!";
constexpr int kOptPointer = 8;  // input option: the pointer goes to the picked element

}  // namespace

int sed_anchored(const SedNode *node) {
  if ((node->flags & SED_NODE_GLUED) && !sed_st().editanchored) {
    vis_errmsg("Element ist verankert!");
    return 1;
  }
  return 0;
}

void sed_ptrwarp(double x, double y) {
  if (!(vis_cmdloop.inputopts & kOptPointer)) return;
  vis_pointer.x = x, vis_pointer.y = y;
  vis_setmousepos(x, y);
}

int sed_polymove(int move) {
  if (sed_elem.cls < 0) return sed_refuse();
  vis_prompt(move ? "Zu bewegendes Polygon an einem Eckpunkt selektieren!"
                  : "Zu kopierendes Polygon an einem Eckpunkt selektieren!");
  SedNode *node = nullptr;
  const int corner = sed_pickpolypt(&node, 1, -1);
  if (corner < 0 || !node) return -1;
  if (move && sed_anchored(node)) return -1;
  const auto *src = static_cast<const SedPoly *>(sed_objrec(node->object, SED_OBJ_POLY));
  if (!src || corner >= src->count) return -1;
  sed_cmdbegin();
  const char *measure = node->rule >= 0 ? sed_rulestr(SED_ROBJ_FIG, node->rule, "measureid") : "";
  if (measure && measure[0])
    vis_msgbox(2, "WARNUNG: Diese Grafik ist Bestandteil einer Bemassung!", "");
  if (!move && src->type == SED_POLY_HEAD) {
    vis_errmsg("Es darf nur eine Umrandung geben!");
    return -1;
  }
  const double cx = src->points[corner].x, cy = src->points[corner].y;
  std::vector<GeoPoint> rel(src->points, src->points + src->count);
  for (GeoPoint &p : rel) {
    p.x = static_cast<float>(p.x - cx);
    p.y = static_cast<float>(p.y - cy);
  }
  const int o = sed_polyrowcopy(src, rel.data(), static_cast<int>(rel.size()));
  if (o < 0) {
    vis_errnomem();
    return sed_abortcmd(), -1;
  }
  if (move) {
    sed_erasenode(node);
    sed_noderetire(node);
  }
  sed_ptrwarp(cx, cy);
  vis_promptf("%s. Neue Polygonposition setzen!", sed_polytypename(src->type));
  if (sed_getpoint(o, cx, cy, cx, cy) != 0) {
    sed_obj(o)->refcount = 0;
    sed_objgc();
    sed_abortcmd();
    return -1;
  }
  auto *p = static_cast<SedPoly *>(sed_objrec(o, SED_OBJ_POLY));
  for (int i = 0; i < p->count; i++) {
    p->points[i].x = static_cast<float>(p->points[i].x + vis_pointer.x);
    p->points[i].y = static_cast<float>(p->points[i].y + vis_pointer.y);
  }
  if (!sed_polyrowstand(o, node, false)) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

namespace {

// Entries of popups 147 (segment move) and 101 (insertion).
enum { P_DONE = 0, P_AGAIN = 1, P_REL = 2, P_ABS = 3, P_ORIGIN = 4 };
enum { P147_ALONE = 5, P147_WITH = 6, P147_ADAPT = 7, P147_ABORT = 8, P101_ABORT = 5 };

const char *modetext(int mode) {
  switch (mode) {
    case SED_SEGMOVE_NEIGHBOURS: return "&Mit Nachbarn bewegen";
    case SED_SEGMOVE_ADAPT: return "&Nachbarn anpassen";
    default: return "%&Ohne Nachbarn bewegen";
  }
}

// The far point of the edge next to point end of the band's segment, in direction dir (-1
// before, 1 after), into (*fx, *fy); an arc edge gives its centre too and answers its sense
// (1, 2), a straight edge 0. Without an edge there the far point is the end itself.
int edgeaux(const std::vector<GeoPoint> &p, bool closed, int end, int dir, double *fx, double *fy,
            double *cx, double *cy) {
  const int n = static_cast<int>(p.size());
  auto at = [&](int k) { return closed ? ((k % n) + n) % n : (k >= 0 && k < n ? k : -1); };
  *fx = *cx = p[end].x, *fy = *cy = p[end].y;
  const int k = at(end + dir);
  if (k < 0) return 0;
  if (p[k].type == GEO_PT_CORNER) {
    *fx = *cx = p[k].x, *fy = *cy = p[k].y;
    return 0;
  }
  const int f = at(end + 2 * dir);
  if (f < 0) return 0;
  *fx = p[f].x, *fy = p[f].y, *cx = p[k].x, *cy = p[k].y;
  return p[k].type;
}

// The band of the moved segment from point i: the segment with its neighbour edges (a move), or
// the step joined to the segment's old line (an insertion), in the polygon's colour.
SedInputRec segband(const std::vector<GeoPoint> &p, bool closed, int i, bool insert, int type) {
  const int n = static_cast<int>(p.size()), j = (i + 1) % n;
  SedInputRec b;
  b.sx = p[i].x, b.sy = p[i].y, b.bx = p[j].x, b.by = p[j].y;
  b.cola = sed_polycolour(type);
  if (!insert) {
    b.arc1 = edgeaux(p, closed, i, -1, &b.px, &b.py, &b.pcx, &b.pcy);
    b.arc2 = edgeaux(p, closed, j, 1, &b.nx, &b.ny, &b.ncx, &b.ncy);
  }
  return b;
}

// The point of the segment move with the band: 0 with the pointer, -1 cancelled (the caller
// aborts).
int segpoint(bool insert, const char *name, const SedInputRec &band) {
  const double sx = band.sx, sy = band.sy;
  for (;;) {
    int &par = sed_ipar(SED_IP_SEGMOVE);
    const int mode = (par & 3) > 2 ? 0 : par & 3;
    if (insert)
      vis_promptf("%s. Neue Polygonsegmentposition setzen!", name);
    else
      vis_promptf("%s. Neue Polygonsegmentposition setzen (%s)!", name, modetext(mode));
    if (sed_placeband(insert ? SED_RB_SEGSTEP : SED_RB_SEGMOVE, band, SED_FREECODE) == 0) return 0;
    int m;
    do m = led_menuinput(insert ? 101 : 147, 1, 0);
    while (m == LED_MENU_AGAIN);
    if (m == LED_MENU_CANCEL || m == (insert ? P101_ABORT : P147_ABORT)) return -1;
    if (m == P_AGAIN) continue;
    if (m == P_REL || m == P_ABS) {
      if ((m == P_REL ? sed_jumprel(sx, sy, 0) : sed_jumpabs(sx, sy, 0)) == 0) return 0;
      continue;
    }
    if (m == P_ORIGIN) {
      vis_pointer.x = sed_elem.hdr.ox, vis_pointer.y = sed_elem.hdr.oy;
      return 0;
    }
    if (!insert && m >= P147_ALONE && m <= P147_ADAPT) {
      par = (par & 4) | (m - P147_ALONE);  // the mode changes, bit value 4 stays
      continue;
    }
    return 0;  // no choice and other entries apply at the pointer
  }
}

}  // namespace

int sed_polysegmove(SedNode *node, int seg, int insert, double f1, double f2) {
  sed_cmdbegin();
  const auto *src = static_cast<const SedPoly *>(sed_objrec(node->object, SED_OBJ_POLY));
  if (!src || src->count < 2) return 0;
  const int type = src->type;
  const char *name = sed_polytypename(type);
  int closed = sed_polyopen(type) ? 0 : 1;
  std::vector<GeoPoint> pts(src->points, src->points + src->count);
  int n = static_cast<int>(pts.size());
  if (seg < 0 || seg >= n || (!closed && seg >= n - 1)) return 0;
  // A line whose ends coincide, edited at its first or last segment, may stay closed: it is
  // edited as a ring and gets its first point again at the end.
  const bool keptclosed = sed_keepclosed(type, pts.data(), n, seg == 0 || seg == n - 2, insert);
  if (keptclosed) {
    pts.pop_back();
    --n;
    closed = 1;
  }
  if (pts[seg].type || pts[(seg + 1) % n].type) {
    vis_errmsg(kArc);
    return -1;
  }
  int moved = seg;
  if (insert) {
    if (sed_seginsert(&pts, closed, seg, f1, f2) != 0) return -1;
    moved = seg + 2;
  }
  // The polygon stands as a preview (type 16, an open line without its closing segment) while
  // the band moves the segment.
  std::vector<GeoPoint> shown = pts;
  if (!closed) sed_ptlistclose(shown.data(), static_cast<int>(shown.size()), 1, 0);
  SedNode *preview =
      sed_storepoly(shown.data(), static_cast<int>(shown.size()), SED_POLY_PREVIEW, 0);
  if (!preview) {
    vis_errnomem();
    return sed_abortcmd(), -1;
  }
  sed_erasenode(node);
  sed_noderetire(node);
  sed_drawnode(preview, 2);
  const int got = segpoint(insert != 0, name, segband(pts, closed != 0, moved, insert != 0, type));
  sed_erasenode(preview);
  sed_noderetire(preview);
  if (got != 0) return sed_abortcmd(), -1;
  const int par = sed_ipar(SED_IP_SEGMOVE);
  const int mode = insert || (par & 3) > 2 ? 0 : par & 3;
  const int r = sed_segmove(&pts, closed, moved, mode, insert ? 0 : (par & 4) != 0, vis_pointer.x,
                            vis_pointer.y);
  if (keptclosed) pts.push_back(pts.front());
  std::vector<GeoPoint> out;
  const int f = r == 0 ? sed_polyfinish(type, pts.data(), static_cast<int>(pts.size()), &out) : r;
  if (f == -2) {
    vis_errnomem();
    return sed_abortcmd(), -1;
  }
  if (f != 0) {
    vis_errmsg(r == -1 ? kArc : kInvalid);
    return sed_abortcmd(), -1;
  }
  const int o = sed_polyrowcopy(src, out.data(), static_cast<int>(out.size()));
  if (o < 0) {
    vis_errnomem();
    return sed_abortcmd(), -1;
  }
  if (!sed_polyrowstand(o, node, false)) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

int sed_segmovecmd() {
  vis_prompt("Zu bewegendes Polygonsegment selektieren!");
  SedNode *node = nullptr;
  const int seg = sed_pickpolypt(&node, sed_ipar(SED_IP_PICKDISP) == 3 ? 2 : 0, -1);
  if (seg < 0 || !node || sed_anchored(node)) return -1;
  return sed_polysegmove(node, seg, 0, 0, 0);
}

int sed_seginsertcmd() {
  vis_prompt("Polygonsegment fuer die Einfuegung selektieren!");
  SedNode *node = nullptr;
  const int seg = sed_pickpolypt(&node, 0, -1);
  if (seg < 0 || !node || sed_anchored(node)) return -1;
  const double px = vis_pointer.x, py = vis_pointer.y;
  const auto *p = static_cast<const SedPoly *>(sed_objrec(node->object, SED_OBJ_POLY));
  if (!p || seg >= p->count) return -1;
  const GeoPoint a = p->points[seg], b = p->points[(seg + 1) % p->count];
  if (a.type || b.type) {
    vis_errmsg(kArc);
    return -1;
  }
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l2 = dx * dx + dy * dy;
  if (l2 <= 1e-20) return 0;
  const double t1 = ((py - a.y) * dy + (px - a.x) * dx) / l2;
  vis_statmsgf("%s. Zweite Einfuegeposition fuer neues Segment setzen!", sed_polytypename(p->type));
  double t2 = 0;
  if (sed_getsegpos(a.x, a.y, b.x, b.y, &t2) != 0) return -1;
  if (std::fabs(t2 - t1) <= 1e-20) return 0;
  return sed_polysegmove(node, seg, 1, t1 < t2 ? t1 : t2, t1 < t2 ? t2 : t1);
}
