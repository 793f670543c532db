// Extents of objects, boxes of resizable macros and the element boundary.
#include "sed_extent.h"

#include "geo_point.h"
#include "ldm_box.h"
#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "utl_mem.h"

namespace {

// Measures what objects cover by walking them with callbacks that grow the shared ldm_scanbox.
// sed_extentsobj only adds to that box, so its callers reset it first and read it afterwards.
// Boxes of resizable macros are computed from the innermost outwards by sed_macroboxes, since
// extmacro uses the stored box of a placed macro. sed_growboundary therefore runs that step before
// it measures the nodes and widens the element boundary. The visibility state and the geometry
// work area are also shared by the whole file.
constexpr double kBusWidth = 75.59055118110237;    // 2 mm
constexpr double kLineWidth = 3.7795275590551185;  // one connection unit

// Visibility bits of the running extents walk and the node's rotation visibility (-1 none).
struct Vis {
  // The defaults stand for angle class 0 and accept either mirror bit (48 = 16 + 32), which
  // applies until the walk enters a symbol.
  int rotbit = 1, mirbits = 48, node = -1;
};
Vis vis;
GeoWork work;

bool visible(int own) {
  // A node value replaces the object's own one completely. Otherwise both a rotation bit and a
  // mirror bit must match: 0x21 shows an object only unmirrored at angle class 0.
  if (vis.node == SED_ALLVARIANTS || (vis.node == -1 && own == SED_ALLVARIANTS)) return true;
  int use = vis.node != -1 ? vis.node : own;
  return (use & vis.rotbit) && (use & vis.mirbits);
}

int extmacro(SedMacro *m, int, int, const char *, int *, int *) {
  const SedXform *t = sed_xformtop();
  if ((m->state & 1) && t) {
    double x1, y1, x2, y2;
    if (sed_xformbox(t->x, t->y, t->angle, t->mirror, m->ox, m->oy, m->x1, m->y1, m->x2, m->y2, &x1,
                     &y1, &x2, &y2) != 0)
      return -1;
    ldm_growbox(x1, y1, x2, y2);
  }
  if (sed_scantagpin()) {
    int type = 0, found = 0;
    double px, py, tx, ty;
    // Only a failure matters here; the type and the points returned are not used.
    if (sed_scantaglink(&type, &found, &px, &py, &tx, &ty, 0) != 0) return -1;
  }
  if (m->cls == SED_CLASS_SYMBOL && t) {
    // An angle that is no quarter turn is treated as class 0. Class 2 mirrored gives rotbit 4 and
    // mirbits 16.
    vis.rotbit = t->angclass < 0 ? 1 : 1 << t->angclass;
    vis.mirbits = t->mirror ? 16 : 32;
  }
  return 2;
}

int extcon(SedConLine *, int, int, int x1, int y1, int x2, int y2, int bus, int, int *) {
  // The ends may come in either order, so the smaller coordinate is picked per axis before the
  // half width is added, about 39.7 for a bus and 1.9 for a single line.
  const double half = ((bus ? kBusWidth : 0) + kLineWidth) / 2;
  const double ax = x1 * SED_CONUNIT, ay = y1 * SED_CONUNIT;
  const double bx = x2 * SED_CONUNIT, by = y2 * SED_CONUNIT;
  ldm_growbox((ax < bx ? ax : bx) - half, (ay < by ? ay : by) - half, (ax < bx ? bx : ax) + half,
              (ay < by ? by : ay) + half);
  return 0;
}

int extpoly(SedPoly *p, const GeoPoint *pts, int, int *, int, int) {
  // A polygon whose box cannot be formed is left out without stopping the walk.
  if (!visible(p->rotvis) || geo_polybox(&work, pts, p->count) != 0) return 0;
  const double w = p->width > 0 ? p->width / 2.0 : 0;
  ldm_growbox(work.box.xmin - w, work.box.ymin - w, work.box.xmax + w, work.box.ymax + w);
  return 0;
}

int exttext(SedText *t, double x, double y, double angle, int mirror, double size,
            const char *shown, int, int, int) {
  if (!visible(t->rotvis)) return 0;
  double x1, y1, x2, y2;
  // The mask drops the alignment bits 0x20, 0x40 and 0x80, because sed_walktext has already moved
  // x and y for them; keeping them would shift the box twice.
  if (sed_textbox(x, y, angle, mirror, t->mode & 0x1f, size, t->width, shown, &x1, &y1, &x2, &y2) !=
      0)
    return -1;
  ldm_growbox(x1, y1, x2, y2);
  return 0;
}

// A macro placed by object i (a placement or a bus tap) whose box is not computed yet.
bool pending(int i) {
  auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(i), SED_OBJ_MACRO));
  return m && !m->boxok;
}

}  // namespace

int sed_extentsobj(int object, int rule) {
  // Saved and put back on both ways out, so the settings of one walk do not leak into the next.
  Vis saved = vis;
  vis = Vis{};
  if (rule >= 0) {
    int v = 0;
    int found = sed_ruleask(SED_ROBJ_FIG, rule, "rot_vis", 0, 100, 0, &v);
    // Only lack of memory ends the call; after other rule errors the objects' own visibility
    // applies.
    if (found < 0 && ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM) {
      vis = saved;
      return -1;
    }
    // A value without mirror bits is meant for both sides: 5 becomes 0x35, angle classes 0 and 2,
    // mirrored or not.
    if (found > 0) vis.node = v != SED_ALLVARIANTS && !(v & 0x30) ? v | 0x30 : v;
  }
  int rc = sed_walkindex(object, 0, 0, 0, 0, extmacro, extcon, extpoly, exttext);
  vis = saved;
  return rc;
}

int sed_objbox(int object, double x, double y, double angle, int mirror, double *minx, double *miny,
               double *maxx, double *maxy) {
  ldm_resetbox();
  if (sed_extentsobj(object, -1) != 0) return -1;
  // Nothing was measured: the answer is 0 but the outputs stay as they were, so a caller must
  // preset them.
  if (!ldm_scanbox.set) return 0;
  const LdmScanBox &b = ldm_scanbox;
  const GeoPoint corners[4] = {{static_cast<float>(b.minx), static_cast<float>(b.miny), 0},
                               {static_cast<float>(b.maxx), static_cast<float>(b.miny), 0},
                               {static_cast<float>(b.maxx), static_cast<float>(b.maxy), 0},
                               {static_cast<float>(b.minx), static_cast<float>(b.maxy), 0}};
  const GeoPoint *out = nullptr;
  int rc = geo_transpoly(&work, &out, corners, 4, angle, mirror, 0);
  if (rc < 0) return -1;
  rc = geo_polybox(&work, out, 4);
  // The result may be the input array, the work buffer or a block of its own; only the last is
  // freed, and only after geo_polybox has read it.
  if (out != corners && out != work.transbuf) utl_free(const_cast<GeoPoint *>(out));
  if (rc != 0) return -1;
  *minx = work.box.xmin + x, *miny = work.box.ymin + y;
  *maxx = work.box.xmax + x, *maxy = work.box.ymax + y;
  return 0;
}

int sed_macroboxready(int object) {
  // The step count bounds the walk, so a list linked in a circle still ends.
  for (int i = object, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(i);
    if (!o) break;
    if (o->data) {
      if ((o->kind == SED_OBJ_PLACE || o->kind == SED_OBJ_NAMEDPLACE) && pending(i)) return 0;
      if (o->kind == SED_OBJ_CONLINE)
        for (int t = o->first, k = 0; t >= 0 && k <= sed_objcount(); k++) {
          SedObject *tap = sed_obj(t);
          if (!tap || !tap->data || tap->kind != SED_OBJ_BUSTAP) break;
          if (pending(t)) return 0;
          t = tap->next;
        }
    }
    i = o->next;
  }
  return 1;
}

int sed_macroboxes() {
  sed_objgc();
  // If A places B and B comes later in the table, the first pass finishes B, the second A, and a
  // third finds nothing and ends the loop. Macros that contain each other never become ready and
  // keep boxok at 0.
  for (bool progress = true; progress;) {
    progress = false;
    for (int i = 0; i < sed_objcount(); i++) {
      auto *m = static_cast<SedMacro *>(sed_objrec(i, SED_OBJ_MACRO));
      if (!m || m->boxok || !(m->state & 1) || !sed_macroboxready(sed_obj(i)->next)) continue;
      ldm_resetbox();
      if (sed_extentsobj(sed_obj(i)->next, -1) != 0) return -1;
      const LdmScanBox &b = ldm_scanbox;
      if (b.set) {
        if (b.minx < m->x1) m->x1 = static_cast<float>(b.minx);
        if (b.miny < m->y1) m->y1 = static_cast<float>(b.miny);
        if (b.maxx > m->x2) m->x2 = static_cast<float>(b.maxx);
        if (b.maxy > m->y2) m->y2 = static_cast<float>(b.maxy);
      }
      // Set for an empty macro too, which keeps its box as it is; otherwise macros placing it
      // would wait for ever.
      m->boxok = 1;
      progress = true;
    }
  }
  return 0;
}

int sed_growboundary() {
  if (sed_macroboxes() != 0) return -1;
  ldm_resetbox();
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (sed_extentsobj(n->object, n->rule) != 0) return -1;
  const LdmScanBox &b = ldm_scanbox;
  // An element without extents keeps its boundary. Otherwise each side only moves outwards: x1 = 0
  // becomes -50 for a minimum of -50, while x2 = 1000 stays for a maximum of 800.
  if (!b.set) return 0;
  SedHeader &h = sed_elem.hdr;
  if (b.minx < h.x1) h.x1 = b.minx;
  if (b.miny < h.y1) h.y1 = b.miny;
  if (b.maxx > h.x2) h.x2 = b.maxx;
  if (b.maxy > h.y2) h.y2 = b.maxy;
  return 0;
}
