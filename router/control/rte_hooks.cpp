// Router control: the items of the router's write-back (rte_hooks.h).
#include "rte_hooks.h"

#include <algorithm>
#include <vector>

#include "ldm_box.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_undo.h"
#include "vis_mbox.h"

namespace {

// Draws a new node, or notes that a redraw is pending.
void show(LdmNode *n) {
  RteDisplay &d = rte_display();
  if (d.on)
    led_drawnode(n, 2);
  else
    d.pending = 1;
}

int nomem() {
  vis_errnomem();
  return -1;
}

}  // namespace

RteDisplay &rte_display() {
  static RteDisplay d;
  return d;
}

int rte_addtrace(const GeoPoint *points, int layer, double width, int net, int count) {
  LdmNode *n = ldm_placerec(ldm_newline(points, count, width, layer, net), LDM_ITEM_LINE);
  if (!n) return nomem();
  ldm_nodebox(n);
  show(n);
  return 0;
}

int rte_addvia(double x, double y, int net, int padstack) {
  LdmVia *v = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), sizeof(LdmPoint)));
  if (!v) return nomem();
  v->X = static_cast<float>(x), v->Y = static_cast<float>(y), v->ANGLE = 0;
  v->TREE = net, v->LAYOFF = 0, v->MIRROR = 0;
  LdmNode *n = ldm_placerec(v, LDM_ITEM_UREF);
  if (!n) return nomem();
  ldm_entry(n->POOL)->REF = padstack;
  ldm_entry(padstack)->REFCNT++;
  ldm_nodebox(n);
  show(n);
  return 0;
}

void rte_deltraces() {
  std::vector<LdmNode *> gone;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || (e->TYP != LDM_ITEM_LINE && e->TYP != LDM_ITEM_UREF)) continue;
    if (n->flags & (LDM_NODE_FIXED | LDM_NODE_GLUED)) continue;
    gone.push_back(n);
  }
  for (LdmNode *n : gone) {
    if (rte_display().on)
      led_erasenode(n);
    else
      rte_display().pending = 1;
    ldm_delitem(n);
  }
}
