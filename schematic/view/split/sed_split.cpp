// Splitting connection lines at the pins of symbols.
#include "sed_split.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "led_msg.h"
#include "sed_colors.h"
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "sed_shell.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "vis_mbox.h"

namespace {

// The segment under test: orientation (1 vertical: x fixed), fixed coordinate, bounds.
struct Cut {
  int orient = 0, fixed = 0, lo = 0, hi = 0;
  int conmode = 0;         // which pins count (splitting under a placed symbol)
  int mode = 0;            // connection split mode (adding)
  int pins = 0;            // pins of the walked symbol
  int inside[2] = {0, 0};  // split mode 1: the first two pins strictly inside
  int ninside = 0;
  int failed = 0;  // an insertion ran out of memory
  SedNode *placed = nullptr;
  int seg = -1, bus = 0;  // the segment found
};
Cut g_cut;

// The redraw callback of the connection store.
void redraw(SedNode *node, int mode) { sed_drawnode(node, mode); }

int conunit(double v) { return sed_conint(std::floor(v * SED_UNITCON + 0.5)); }

// The position of the pin at the top of the walk along the segment's axis, when it lies on the
// segment's line; false otherwise.
bool pinonline(int *along) {
  double x, y, angle;
  int mirror, selector;
  sed_scantop(&x, &y, &angle, &mirror, &selector);
  int px = conunit(x), py = conunit(y);
  if ((g_cut.orient ? px : py) != g_cut.fixed) return false;
  *along = g_cut.orient ? py : px;
  return true;
}

// Placed symbol under a segment: every pin on the line by "conmode".
int underpin(SedMacro *macro, int, int, const char *, int *, int *) {
  if (macro->cls != SED_CLASS_MARKER) return 2;
  int a;
  if (pinonline(&a)) {
    bool in = g_cut.conmode == 0   ? a > g_cut.lo && a < g_cut.hi
              : g_cut.conmode == 1 ? a >= g_cut.lo && a <= g_cut.hi
                                   : false;
    if (in && sed_intlistadd(a) != 0) {
      g_cut.failed = 1;
      return -1;
    }
  }
  return 0;
}

// Connection callback: the first segment under the placed node with an even number of pins.
int underseg(SedConLine *, int seg, int kind, int x1, int y1, int x2, int y2, int bus, int, int *) {
  if (kind != 0 || sed_intlistcount() > 0) return 0;
  const int *b = g_cut.placed->box;
  if (std::max(x1, x2) < b[0] || std::min(x1, x2) > b[2] || std::max(y1, y2) < b[1] ||
      std::min(y1, y2) > b[3])
    return 0;
  g_cut.orient = x1 == x2 ? 1 : 0;
  g_cut.fixed = g_cut.orient ? x1 : y1;
  g_cut.lo = g_cut.orient ? std::min(y1, y2) : std::min(x1, x2);
  g_cut.hi = g_cut.orient ? std::max(y1, y2) : std::max(x1, x2);
  if (sed_walkobject(g_cut.placed, 0, 0, 0, 0, underpin, nullptr, nullptr, nullptr) != 0) {
    sed_intlistfree();
    return -1;
  }
  int n = sed_intlistcount();
  if (n > 0 && n % 2 == 0) {
    g_cut.seg = seg;
    g_cut.bus = bus;
    return 1;  // found: ends the walk
  }
  sed_intlistfree();
  return 0;
}

// Adding across symbols: counts the pins and notes those strictly inside on the line.
int acrosspin(SedMacro *macro, int, int, const char *, int *, int *) {
  if (macro->cls != SED_CLASS_MARKER) return 2;
  g_cut.pins++;
  int a;
  if (pinonline(&a) && a > g_cut.lo && a < g_cut.hi) {
    if (g_cut.mode == 2) {
      if (sed_intlistadd(a) != 0) {
        g_cut.failed = 1;
        return -1;
      }
    } else if (g_cut.ninside < 2) {
      g_cut.inside[g_cut.ninside++] = a;
    }
  }
  return 0;
}

// The end points of the piece [a, b] along the cut's line.
int addpiece(int a, int b, int bus) {
  SedNode *out = nullptr;
  if (g_cut.orient) return sed_addconseg(g_cut.fixed, a, g_cut.fixed, b, -1, bus, &out, redraw);
  return sed_addconseg(a, g_cut.fixed, b, g_cut.fixed, -1, bus, &out, redraw);
}

// Adds the pieces from lo to the first split point, second to third, ..., last to hi; an odd
// count makes the last split point start the final piece as well.
int addpieces(int lo, int hi, int bus) {
  std::vector<int> pts;
  pts.push_back(lo);
  const int *list = sed_intlist();
  int n = sed_intlistcount();
  for (int i = 0; i < n; i++) pts.push_back(list[i]);
  if (n % 2) pts.push_back(list[n - 1]);
  pts.push_back(hi);
  for (size_t i = 0; i + 1 < pts.size(); i += 2)
    if (addpiece(pts[i], pts[i + 1], bus) != 0) return -1;
  return 0;
}

bool overlap(const int *a, const int *b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

}  // namespace

int sed_splitunderplace(SedNode *placed) {
  if (!placed || !placed->boxok) return 0;
  for (;;) {
    g_cut = Cut();
    g_cut.placed = placed;
    g_cut.conmode = sed_elem.conmode;
    sed_intlistfree();
    SedNode *found = nullptr;
    for (SedNode *n = sed_fig.head; n && !found; n = n->next) {
      SedObject *o = sed_obj(n->object);
      if (!o || o->kind != SED_OBJ_CONLINE || !n->boxok || !overlap(n->box, placed->box)) continue;
      int rc = sed_walkobject(n, 0, 0, 0, 0, nullptr, underseg, nullptr, nullptr);
      if (g_cut.seg >= 0) {
        found = n;
      } else if (rc != 0) {
        sed_intlistfree();
        return -1;
      }
    }
    if (!found) return 0;
    int rc = sed_delconseg(found, g_cut.seg, 0, 0, redraw);
    if (rc == 1) {
      led_msgfixed();
      sed_intlistfree();
      return 0;
    }
    if (rc != 0 || addpieces(g_cut.lo, g_cut.hi, g_cut.bus) != 0) {
      sed_intlistfree();
      return -1;
    }
    sed_intlistfree();
  }
}

int sed_conaddsplit(int x1, int y1, int x2, int y2, int bus) {
  g_cut = Cut();
  g_cut.orient = x1 == x2 ? 1 : 0;
  g_cut.fixed = g_cut.orient ? x1 : y1;
  g_cut.lo = g_cut.orient ? std::min(y1, y2) : std::min(x1, x2);
  g_cut.hi = g_cut.orient ? std::max(y1, y2) : std::max(x1, x2);
  g_cut.mode = sed_editopts().consplit;
  sed_intlistfree();
  if (g_cut.mode == 1 || g_cut.mode == 2) {
    const int seg[4] = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      SedObject *o = sed_obj(n->object);
      if (!o || o->kind != SED_OBJ_NAMEDPLACE || !n->boxok || !overlap(n->box, seg)) continue;
      g_cut.pins = 0;
      g_cut.ninside = 0;
      sed_walkobject(n, 0, 0, 0, 0, acrosspin, nullptr, nullptr, nullptr);
      if (g_cut.failed) break;
      if (g_cut.mode == 1 && g_cut.pins == 2 && g_cut.ninside == 2 &&
          (sed_intlistadd(g_cut.inside[0]) != 0 || sed_intlistadd(g_cut.inside[1]) != 0)) {
        g_cut.failed = 1;
        break;
      }
    }
  }
  int rc = g_cut.failed ? -1 : addpieces(g_cut.lo, g_cut.hi, bus);
  sed_intlistfree();
  if (rc != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}
