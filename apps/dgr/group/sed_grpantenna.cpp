// The antenna optimisation of a group move: the stubs of cut connections pulled back.
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_group.h"
#include "sed_st.h"
#include "sed_table.h"
#include "vis_mbox.h"

namespace {

void redraw(SedNode *node, int mode) { sed_drawnode(node, mode); }

// The one segment ending at (x, y) that may be changed: its node, index and far end; false
// when none, more, or an anchored one.
bool stubat(int x, int y, SedNode **node, int *seg, int *fx, int *fy) {
  if (sed_conatpoint(x, y, 0, node, seg) != 1 || !*node) return false;
  auto *l = static_cast<SedConLine *>(sed_objrec((*node)->object, SED_OBJ_CONLINE));
  if (!l || *seg < 0 || *seg >= l->count) return false;
  if ((l->segs[*seg].flags & SED_SEG_GLUED) && !sed_st().editanchored) return false;
  int x1, y1, x2, y2;
  if (sed_consegends(*node, *seg, &x1, &y1, &x2, &y2) != 0) return false;
  const bool atstart = x1 == x && y1 == y;
  if (!atstart && !(x2 == x && y2 == y)) return false;  // the point lies inside the segment
  *fx = atstart ? x2 : x1, *fy = atstart ? y2 : y1;
  return true;
}

int nomem() {
  vis_errnomem();
  return -1;
}

}  // namespace

int sed_antennaopt(int dx, int dy) {
  if (dx == 0 && dy == 0) return 0;
  SedConPtList &list = sed_conpts();
  const int mode = sed_ipar(SED_IP_ANTENNA);
  if (dx != 0 && dy != 0 && mode == 0) return 0;
  for (int i = 0; i < list.count; ++i) {
    SedConPt &e = list.pts[i];
    for (int guard = 0; guard < 100000; ++guard) {
      SedNode *n = nullptr;
      int seg = -1, fx = 0, fy = 0;
      if (!stubat(e.x, e.y, &n, &seg, &fx, &fy)) break;
      auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      const SedConSeg s = l->segs[seg];
      if (dx != 0 && dy != 0) {
        const int r = sed_delconseg(n, seg, 1, 0, redraw);
        if (r == 1) break;
        if (r != 0) return nomem();
        e.state = 1;
        e.dx += e.x - fx, e.dy += e.y - fy;
        e.x = fx, e.y = fy;
        if (mode == 1) break;
        continue;
      }
      // Axis-parallel: only a stub along the move's axis whose end here is not locked.
      if (l->orient != (dy != 0 ? 1 : 0)) break;
      const int along = l->orient ? e.y : e.x;
      if (((along == s.start) ? s.sflags : s.eflags) & SED_PT_PIN) break;
      const int mx = e.x + dx, my = e.y + dy;
      const int moved = l->orient ? my : mx, far = l->orient ? fy : fx;
      const bool passes = (far - moved) * (far - along) <= 0;
      const int r = sed_delconseg(n, seg, 1, 0, redraw);
      if (r == 1) break;
      if (r != 0) return nomem();
      if (passes) {
        if (moved == far) {
          e.state = 2;
        } else {
          e.state = 1;
          e.dx += e.x - fx, e.dy += e.y - fy;
          e.x = fx, e.y = fy;
        }
      } else {
        SedNode *out = nullptr;
        if (sed_addconseg(mx, my, fx, fy, s.rule, s.bus, &out, redraw) != 0) return nomem();
        e.state = 2;
      }
      break;
    }
  }
  return 0;
}
