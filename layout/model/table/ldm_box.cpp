// Bounding boxes, macro boxes, the workspace and the raster index.
#include "ldm_box.h"

#include <cmath>

#include "geo_point.h"
#include "ldm_int.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"

// Finds the extent of entries, macros and the whole plan by running the scanner with callbacks
// that widen one shared scan box. A caller resets the box, scans one or more entries and reads the
// result before anything else scans. A nested macro contributes its stored box, so ldm_macroboxes
// has to finish the macros before ldm_planbox measures the placed nodes. Results widen the
// workspace or become wrapped raster intervals, which ldm_rastercmp compares as a coarse overlap
// test.
LdmScanBox ldm_scanbox;

void ldm_resetbox() { ldm_scanbox = LdmScanBox(); }

void ldm_growbox(double minx, double miny, double maxx, double maxy) {
  LdmScanBox &b = ldm_scanbox;
  // The first rectangle replaces the zeros of the empty box. Merging it instead would pull in the
  // origin: 10..20 would become 0..20.
  if (!b.set) {
    b.minx = minx, b.miny = miny, b.maxx = maxx, b.maxy = maxy;
    b.set = 1;
    return;
  }
  if (minx < b.minx) b.minx = minx;
  if (miny < b.miny) b.miny = miny;
  if (maxx > b.maxx) b.maxx = maxx;
  if (maxy > b.maxy) b.maxy = maxy;
}

// ---- Box callbacks ----------------------------------------------------------------------------

namespace {

// Shared work area of the geometry calls; its box holds only the latest result, so it is read
// right after each call.
GeoWork boxwork;

int macrobox(LdmMacro *m, int, int, const char *, void *, int *) {
  // The stored box is carried through the macro's current placement, so it must already contain
  // the macro's items. A macro without this bit adds nothing.
  if (m->COMP & 1) {
    double x, y, a, x0, y0, x1, y1;
    int mirror, layoff;
    ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
    ldm_transbox(x, y, a, mirror, layoff, m->MNX, m->MNY, m->MLX, m->MLY, m->MUX, m->MUY, &x0, &y0,
                 &x1, &y1);
    ldm_growbox(x0, y0, x1, y1);
  }
  return 2;
}

int pointsbox(const GeoPoint *pts, int n, double width) {
  if (n < 1 || geo_polybox(&boxwork, pts, n) != 0) return 0;
  // The points describe the centre line, so half the width is added on each side: 0..10 with width
  // 4 gives -2..12.
  const double h = width / 2;
  const GeoBox &b = boxwork.box;
  ldm_growbox(b.xmin - h, b.ymin - h, b.xmax + h, b.ymax + h);
  return 0;
}

int polybox(LdmPoly *p, const GeoPoint *pts, int, int, int, int *) {
  return pointsbox(pts, p->PN, p->WIDTH);
}

int pathbox(LdmLine *l, const GeoPoint *pts, int, int, int *) {
  return pointsbox(pts, l->PN, l->WIDTH);
}

int drillbox(LdmDrill *d, double x, double y, int, int, int *) {
  ldm_growbox(x - d->RAD, y - d->RAD, x + d->RAD, y + d->RAD);
  return 0;
}

int textbox(LdmText *t, double x, double y, double angle, int mirror, int, double size,
            const char *shown, int) {
  double x0, y0, x1, y1;
  ldm_textbox(x, y, angle, mirror, t->MODE & ~0xe00, size, t->WIDTH, shown, &x0, &y0, &x1, &y1);
  ldm_growbox(x0, y0, x1, y1);
  return 0;
}

bool inws(double x0, double y0, double x1, double y1) {
  const LdmState &s = ldm_elem.state;
  // Edges are inclusive: a box that just touches the workspace border is inside.
  return x0 >= s.MLX && y0 >= s.MLY && x1 <= s.MUX && y1 <= s.MUY;
}

}  // namespace

int ldm_entryscanbox(int index) {
  return ldm_scanentry(index, 0, 0, 0, 0, 0, macrobox, polybox, pathbox, textbox, drillbox, nullptr,
                       nullptr);
}

int ldm_entrybox(int index, double x, double y, double angle, int mirror, double *minx,
                 double *miny, double *maxx, double *maxy) {
  ldm_resetbox();
  if (ldm_entryscanbox(index) != 0) return -1;
  // Leaves before the outputs are written, so an entry without geometry does not report a box at
  // the origin.
  if (!ldm_scanbox.set) return 0;
  const LdmScanBox &b = ldm_scanbox;
  const GeoPoint c[4] = {{static_cast<float>(b.minx), static_cast<float>(b.miny), 0},
                         {static_cast<float>(b.maxx), static_cast<float>(b.miny), 0},
                         {static_cast<float>(b.maxx), static_cast<float>(b.maxy), 0},
                         {static_cast<float>(b.minx), static_cast<float>(b.maxy), 0}};
  const GeoPoint *t = nullptr;
  // Turns the four corners of the unplaced box, not the geometry itself, so the result can be
  // larger than the tight box. A hole of radius 5 turned by 45 degrees gets a box about 14.1 wide
  // instead of 10.
  if (geo_transpoly(&boxwork, &t, c, 4, angle, mirror, 1) < 0) return -1;
  GeoPoint moved[4];
  for (int i = 0; i < 4; i++)
    moved[i] = {static_cast<float>(t[i].x + x), static_cast<float>(t[i].y + y), 0};
  if (geo_polybox(&boxwork, moved, 4) != 0) return -1;
  *minx = boxwork.box.xmin, *miny = boxwork.box.ymin;
  *maxx = boxwork.box.xmax, *maxy = boxwork.box.ymax;
  return 1;
}

// Whether every macro that the items of macro m refer to has its box.
static bool depsdone(const LdmEntry *m) {
  // The macro's items hang on its NXT chain; the guard ends the walk if that chain loops.
  for (int i = m->NXT, guard = 0; i >= 0 && guard < (1 << 24); guard++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e) break;
    const LdmEntry *dep = ldm_entry(ldm_ownerpart(i));
    // A macro that refers to itself does not wait for itself, or it could never be finished.
    if (dep && dep->data && dep != m && !static_cast<const LdmMacro *>(dep->data)->boxdone)
      return false;
    i = e->NXT;
  }
  return true;
}

int ldm_macroboxes() {
  ldm_freeunused();
  // Passes repeat until one finishes no macro. With A using B and B using C, stored in that order,
  // C is done in pass 1, B in pass 2 and A in pass 3; pass 4 changes nothing and ends the loop.
  // Macros that wait on each other keep boxdone clear.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < ldm_entrycount(); i++) {
      const LdmEntry *e = ldm_entry(i);
      if (!e || !e->data || e->TYP != LDM_ITEM_MACRO) continue;
      LdmMacro *m = static_cast<LdmMacro *>(e->data);
      if (m->boxdone || !(m->COMP & 1) || !depsdone(e)) continue;
      ldm_resetbox();
      if (e->NXT >= 0 && ldm_entryscanbox(e->NXT) != 0) return -1;
      if (ldm_scanbox.set) {
        const LdmScanBox &b = ldm_scanbox;
        // Only widens, so the element's own workspace stays covered: a stored 0..100 with items at
        // -5..50 becomes -5..100.
        m->MLX = static_cast<float>(std::fmin(m->MLX, b.minx));
        m->MLY = static_cast<float>(std::fmin(m->MLY, b.miny));
        m->MUX = static_cast<float>(std::fmax(m->MUX, b.maxx));
        m->MUY = static_cast<float>(std::fmax(m->MUY, b.maxy));
      }
      // Set even when the macro has no geometry, since macros that refer to it wait for this flag.
      m->boxdone = 1;
      again = true;
    }
  }
  return 0;
}

void ldm_growworkspace() {
  const LdmScanBox &b = ldm_scanbox;
  // An empty scan box holds zeros, which would stretch the workspace to the origin.
  if (!b.set) return;
  LdmState &s = ldm_elem.state;
  if (b.minx < s.MLX) s.MLX = b.minx;
  if (b.miny < s.MLY) s.MLY = b.miny;
  if (b.maxx > s.MUX) s.MUX = b.maxx;
  if (b.maxy > s.MUY) s.MUY = b.maxy;
}

int ldm_planbox() {
  if (ldm_macroboxes() != 0) return -1;
  // Reset once before the loop, so the box becomes the union of all live nodes. It comes after
  // ldm_macroboxes, which uses the same scan box.
  ldm_resetbox();
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entryscanbox(n->POOL) != 0) return -1;
  ldm_growworkspace();
  return 0;
}

int ldm_nodebox(LdmNode *node) {
  ldm_resetbox();
  if (ldm_entryscanbox(node->POOL) != 0) return -1;
  // A node without geometry counts as success and its raster fields keep their values.
  if (!ldm_scanbox.set) return 0;
  const LdmScanBox &b = ldm_scanbox;
  ldm_rasterbox(b.minx, b.maxx, &node->RLX, &node->RUX);
  ldm_rasterbox(b.miny, b.maxy, &node->RLY, &node->RUY);
  node->raslayer = static_cast<int16_t>(ldm_itemlayer(node->POOL));
  ldm_growworkspace();
  return 0;
}

int ldm_macroinws(double x, double y, double angle, int mirror, int layoff, int index) {
  const LdmEntry *e = ldm_entry(index);
  if (!e || !e->data || e->TYP != LDM_ITEM_MACRO) return 0;
  const LdmMacro *m = static_cast<const LdmMacro *>(e->data);
  double x0, y0, x1, y1;
  // Judges by the stored box alone, so items outside it count only after ldm_macroboxes has
  // widened it.
  ldm_transbox(x, y, angle, mirror, layoff, m->MNX, m->MNY, m->MLX, m->MLY, m->MUX, m->MUY, &x0,
               &y0, &x1, &y1);
  return inws(x0, y0, x1, y1) ? 1 : 0;
}

int ldm_textinws(double x, double y, double angle, int mirror, int mode, double size, double width,
                 const char *text) {
  double x0, y0, x1, y1;
  ldm_textbox(x, y, angle, mirror, mode, size, width, text, &x0, &y0, &x1, &y1);
  return inws(x0, y0, x1, y1) ? 1 : 0;
}

int ldm_itemlayer(int index) {
  const LdmEntry *e = ldm_entry(index);
  if (!e || !e->data) return -1;
  switch (e->TYP) {
    case LDM_ITEM_POLY: return static_cast<const LdmPoly *>(e->data)->LAYER;
    case LDM_ITEM_LINE: return static_cast<const LdmLine *>(e->data)->LAYER;
    case LDM_ITEM_TEXT: return static_cast<const LdmText *>(e->data)->LAYER;
    default: return -1;
  }
}

// ---- Raster -----------------------------------------------------------------------------------

void ldm_rasterbox(double low, double high, int16_t *lowcell, int16_t *highcell) {
  *lowcell = 1, *highcell = 0;
  if (!std::isfinite(low) || !std::isfinite(high)) return;
  // The margin puts a coordinate on a cell border into both neighbouring cells: 96 / 9.6 = 10
  // gives low cell 9 and high cell 10, so touching items still overlap.
  const double L = std::floor(low / LDM_RASTERCELL - 0.01);
  const double H = std::floor(high / LDM_RASTERCELL + 0.01);
  // From 16384 cells on, the modulo would make a long interval look short: 0..16384 would become
  // (0, 0). The other two tests catch values so large that a double no longer tells neighbouring
  // cells apart.
  if (H - L >= LDM_RASTERCELLS || L + 1 == L || H + 1 == H) return;
  // Subtracting whole turns by floor keeps negative cells in 0..16383: cells -1..2 become (16383,
  // 2), a wrapped interval.
  const double n = LDM_RASTERCELLS;
  *lowcell = static_cast<int16_t>(L - n * std::floor(L / n));
  *highcell = static_cast<int16_t>(H - n * std::floor(H / n));
}

int ldm_rastercmp(int16_t a1, int16_t a2, int16_t b1, int16_t b2) {
  const bool wa = a1 > a2, wb = b1 > b2;
  // Wrapped intervals both contain cell 0, so they always overlap.
  if (wa && wb) return 1;
  // The wrapped one covers both ends of the axis, so the other meets it by reaching either part.
  // (16383, 2) meets (2, 4) but not (5, 9). The test is symmetric, so it does not matter which one
  // wraps.
  if (wa || wb) return (a2 >= b1 || b2 >= a1) ? 1 : 0;
  return (a2 < b1 || b2 < a1) ? 0 : 1;
}
