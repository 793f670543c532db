// Stand-ins of the drawing half: colours by item and boxes for nodes and objects.
#include "sed_drawstub.h"

#include "sed_table.h"
#include "vis_world.h"

int sed_getcolor(int item) { return item >= 0 && item <= 15 ? item : 0; }

void sed_drawnode(SedNode *node, int mode) {
  if (!node || !node->boxok) return;
  // The node's box is in connection units, so its bounds are scaled before drawing.
  double u = SED_CONUNIT;
  vis_drawrect(node->box[0] * u, node->box[1] * u, node->box[2] * u, node->box[3] * u, 0, 7, mode);
}

void sed_drawobject(int object, double x, double y, int mode, int outline) {
  auto *m = static_cast<SedMacro *>(sed_objrec(object, SED_OBJ_MACRO));
  // An object that is not itself a macro is drawn by the one sed_objmacro gives.
  if (!m) m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(object), SED_OBJ_MACRO));
  if (!m) return;
  // Subtracting ox and oy puts the macro's origin at (x, y): x 10, x1 2, ox 5 gives 7.
  vis_drawrect(x + m->x1 - m->ox, y + m->y1 - m->oy, x + m->x2 - m->ox, y + m->y2 - m->oy,
               outline ? 0 : 1, 15, mode);
}
