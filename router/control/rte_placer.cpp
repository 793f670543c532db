// Router control: the placer bridge and its host hooks (rte_placer.h).
#include "rte_placer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_state.h"
#include "rte_plc.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_view.h"
#include "vis_world.h"

RtePlcHost &rte_plchost() {
  static RtePlcHost h;
  return h;
}

RtePlcSettings &rte_plcset() {
  static RtePlcSettings s;
  return s;
}

namespace {

// What the bridge keeps between its callbacks.
struct Bridge {
  int part = 0;           // placer part number being defined
  int fixed = 0;          // the placed item being scanned is fixed or anchored
  int secondpass = 0;     // 0 placed items, 1 unplaced parts
  int takeover = 0;       // led_plcbegin .. led_plcend
  double ox = 0, oy = 0;  // origin of the current part's macro
  int mask = 0;           // side mask accumulator
};
Bridge g_b;

void setkind(int kind) { rte_plcsetkind(kind); }

// Fills the editor's placer error state from the placer's (the name and library as given).
int fail(const char *name = nullptr) {
  LedPlacerErrCode &e = led_st().placererr;
  e.code = 0, e.detail = 0;
  rte_plcerror(&e.code, &e.detail);
  e.name = name ? name : "";
  e.library = rte_plchost().library ? rte_plchost().library() : "";
  return -1;
}

// The layer of a placer side: -5 (top) is read as the top signal layer.
int readlayer(int layer) { return layer == -5 ? ldm_elem.state.T : layer; }

int entrytyp(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e ? e->TYP : -1;
}

// Passes the polygon buffer's points.
int passpoints(const GeoPoint *pts, int count, double dx, double dy) {
  if (a_clrpoly() != 0) return -1;
  for (int i = 0; i < count; ++i)
    if (a_polypoint(pts[i].x - dx, pts[i].y - dy, pts[i].type) != 0) return -1;
  return 0;
}

bool inmovablepart() { return ldm_scanpartidx() >= 0 && !g_b.fixed; }

// Keep-out areas of subtype 0 or 8 and above on a placer side.
int polycb(LdmPoly *poly, const GeoPoint *pts, int layer, int, int, int *) {
  if (poly->TYP != LDM_POLY_KEEPOUT) return 0;
  if (!(poly->SUBTYP == 0 || poly->SUBTYP >= 8)) return 0;
  if (!(layer >= 0 || layer == -1 || layer == -6 || layer == -5)) return 0;
  const int l = readlayer(layer);
  if (!g_b.secondpass) {
    if (l >= 1024 || inmovablepart()) return 0;
    if (passpoints(pts, poly->PN, 0, 0) != 0) return -1;
    return a_plcfarea(led_plcsidemask(l)) != 0 ? -1 : 0;
  }
  // A keep-out on a documentary layer of an unplaced part's macro: a part area, moved by the
  // macro origin the first pass left behind (the placer keeps part areas for completeness).
  if (layer < 1024) return 0;
  const int side = (layer - 1024) % 16;
  const int mask = side == 0 ? 1 : side == 1 ? 2 : side == 2 ? 7 : 0;
  if (!mask) return 0;
  if (passpoints(pts, poly->PN, g_b.ox, g_b.oy) != 0) return -1;
  return a_plcpartarea(g_b.part, mask) != 0 ? -1 : 0;
}

// Texts on a placer side become keep-out rectangles (first pass).
int textcb(LdmText *text, double x, double y, double angle, int mirror, int layer, double size,
           const char *shown, int) {
  if (g_b.secondpass || !shown || !shown[0] || inmovablepart()) return 0;
  if (!(layer >= 0 || layer == -1 || layer == -6 || layer == -5)) return 0;
  const int l = readlayer(layer);
  double x0, y0, x1, y1;
  if (ldm_textbox(0, 0, 0, 0, text->MODE, size, text->WIDTH, shown, &x0, &y0, &x1, &y1) != 0) {
    setkind(RTE_PLCERR_NOMEM);
    return -1;
  }
  const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
  const double c = std::cos(angle), s = std::sin(angle);
  if (a_clrpoly() != 0) return -1;
  for (int i = 0; i < 4; ++i) {
    const double px = mirror ? -cx[i] : cx[i], py = cy[i];
    if (a_polypoint(x + px * c - py * s, y + px * s + py * c, 0) != 0) return -1;
  }
  return a_plcfarea(led_plcsidemask(l)) != 0 ? -1 : 0;
}

// Collects the side mask of every item's layer and lets no item through.
int maskcb(int layer) {
  g_b.mask |= led_plcsidemask(readlayer(layer));
  return 0;
}

// The contour box (relative to the scanned macro's origin) of the polygons the contour layer
// lets through.
struct Contour {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int found = 0;
};
Contour g_contour;

int contourlay(int layer) {
  const int c = rte_plcset().contourlayer;
  return c == -1 || (layer >= 1024 && (layer - 1024) / 16 == c);
}

// Grows the contour box by the polygon's box (arcs included).
int contourcb(LdmPoly *poly, const GeoPoint *pts, int, int, int, int *) {
  static GeoWork work;
  if (geo_polybox(&work, pts, poly->PN) != 0) return 0;
  const GeoBox &p = work.box;
  Contour &b = g_contour;
  if (!b.found) b.x0 = p.xmin, b.x1 = p.xmax, b.y0 = p.ymin, b.y1 = p.ymax, b.found = 1;
  b.x0 = std::min(b.x0, p.xmin), b.x1 = std::max(b.x1, p.xmax);
  b.y0 = std::min(b.y0, p.ymin), b.y1 = std::max(b.y1, p.ymax);
  return 0;
}

// The side mask and footprint box of macro entry m relative to its origin; false on a scan
// failure (kind 1 set). The box is the contour box when the contour layer is set and gives one
// with width and height, else the macro's element box; grown by the contour offset.
struct Footprint {
  int bits = 7;
  double ox = 0, oy = 0, w = 0, h = 0;  // origin from the box's lower left corner, size
  double mx = 0, my = 0;                // the macro's origin
};
bool footprint(int m, const LdmPart *p, Footprint *f) {
  const LdmEntry *e = ldm_entry(m);
  auto *mac = static_cast<LdmMacro *>(e->data);
  if (!mac->boxdone && ldm_macroboxes() != 0) return setkind(RTE_PLCERR_NOMEM), false;
  setkind(RTE_PLCERR_NOMEM);
  g_b.mask = 0;
  if (ldm_scanentry(m, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, maskcb,
                    nullptr) != 0)
    return false;
  double bx0 = mac->MLX, by0 = mac->MLY, bx1 = mac->MUX, by1 = mac->MUY;
  if (rte_plcset().contourlayer != -2) {
    g_contour = Contour();
    if (ldm_scanentry(m, 0, 0, 0, 0, 0, nullptr, contourcb, nullptr, nullptr, nullptr, contourlay,
                      nullptr) != 0)
      return false;
    const Contour &c = g_contour;
    if (c.found && c.x1 > c.x0 && c.y1 > c.y0)
      bx0 = c.x0 + mac->MNX, by0 = c.y0 + mac->MNY, bx1 = c.x1 + mac->MNX, by1 = c.y1 + mac->MNY;
  }
  setkind(0);
  const double off = rte_plcset().contouroffset;
  const double x0 = bx0 - off, y0 = by0 - off, x1 = bx1 + off, y1 = by1 + off;
  f->mx = mac->MNX, f->my = mac->MNY;
  f->ox = mac->MNX - x0, f->oy = mac->MNY - y0;
  f->w = x1 - x0, f->h = y1 - y0;
  f->bits = g_b.mask ? g_b.mask : 7;
  if (p && p->side == LDM_SIDE_BOTTOM) f->bits |= 8;
  if (p && p->side == LDM_SIDE_TOP) f->bits |= 16;
  return true;
}

// The net a pin is passed with: its net when its airlines and its net are visible, else -1.
int pinnet(const LdmPin &pin) {
  if (!pin.VIS || pin.TREE < 0) return -1;
  const int i = ldm_findnetnum(pin.TREE);
  if (i < 0 || !ldm_net.nets[i].VIS) return -1;
  return pin.TREE;
}

// The pins of netlist part k with their offsets from the macro origin (mx, my).
int passpins(int k, double mx, double my) {
  const LdmPart &p = ldm_net.parts[k];
  for (int j = 0; j < p.PINN; ++j) {
    const LdmPin &pin = p.pins[j];
    double dx = 0, dy = 0;
    const LdmEntry *r = pin.NREF >= 0 ? ldm_entry(pin.NREF) : nullptr;
    if (r && r->TYP == LDM_ITEM_NREF && r->data) {
      auto *ref = static_cast<const LdmRef *>(r->data);
      dx = ref->X - mx, dy = ref->Y - my;
    }
    if (a_plcpin(j, k, dx, dy, pinnet(pin), pin.GATE, pin.GEQUC, pin.GEQUP, pin.GGRPC, pin.GPNUM) !=
        0)
      return -1;
  }
  return 0;
}

bool isselected(const LdmPart &p) { return (p.USED & 2) != 0; }

// A placed part reference (first pass).
int passplaced(LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  auto *ref = static_cast<const LdmRef *>(e->data);
  const int m = e->REF;
  const LdmEntry *me = ldm_entry(m);
  if (!me || me->TYP != LDM_ITEM_MACRO || !me->data) return 0;
  const int k = ldm_findpart(ref->NAME);
  const LdmPart *p = k >= 0 ? &ldm_net.parts[k] : nullptr;
  if (p && p->bound != m) ldm_bindpartpins(k);
  Footprint f;
  if (!footprint(m, p, &f)) return fail(ref->NAME);
  const int number = k >= 0 ? k : n->POOL + ldm_net.nparts;
  const int fixed = p && isselected(*p) ? g_b.fixed : 1;
  if (a_plcpart(number, m, ref->X, ref->Y, ref->ANGLE, ref->MIRROR ? 1 : 0, f.bits, 1, fixed,
                p ? p->PEQUC : -1, f.ox, f.oy, f.w, f.h) != 0)
    return fail(ref->NAME);
  if (k >= 0 && passpins(k, f.mx, f.my) != 0) return fail(ref->NAME);
  g_b.ox = f.mx, g_b.oy = f.my;
  return 0;
}

// An unplaced selected netlist part (second pass).
int passunplaced(int k) {
  const LdmPart &p = ldm_net.parts[k];
  const LdmEntry *me = ldm_entry(p.MACRO);
  if (!me || me->TYP != LDM_ITEM_MACRO || !me->data) {
    setkind(RTE_PLCERR_HOST2);
    return fail(p.NAME);
  }
  auto *mac = static_cast<const LdmMacro *>(me->data);
  const std::string name = mac->NAME;
  int m = p.MACRO;
  if (mac->COMP != 1) {
    const RtePlcHost &h = rte_plchost();
    const char *lib = h.library ? h.library() : "";
    m = h.loadmacro ? h.loadmacro(DDB_CLASS_LAYOUTPART, name.c_str(), nullptr, lib) : -1;
    if (m < 0) {
      setkind(RTE_PLCERR_HOST1);
      return fail(name.c_str());
    }
  }
  ldm_bindpartpins(k);
  Footprint f;
  if (!footprint(m, &p, &f)) return fail(p.NAME);
  if (a_plcpart(k, m, 0, 0, 0, 0, f.bits, 0, 0, p.PEQUC, f.ox, f.oy, f.w, f.h) != 0)
    return fail(p.NAME);
  if (passpins(k, f.mx, f.my) != 0) return fail(p.NAME);
  g_b.part = k;
  setkind(RTE_PLCERR_NOMEM);
  if (ldm_scanentry(m, 0, 0, 0, 0, 0, nullptr, polycb, nullptr, nullptr, nullptr, nullptr,
                    nullptr) != 0)
    return fail(p.NAME);
  setkind(0);
  return 0;
}

bool placed(const LdmPart &p) {
  LdmNode *n = nullptr;
  return ldm_findnamedref(p.NAME, &n) == 1;
}

}  // namespace

int led_plcsidemask(int layer) {
  if (layer == 0) return 1;
  if (layer == -5 || (layer == ldm_elem.state.T && layer > 0)) return 2;
  if ((layer >= 1 && layer <= 99) || layer == -6) return 4;
  if (layer == -1) return 7;
  return 0;
}

int led_placerbridge() {
  g_b = Bridge();
  led_st().placererr = LedPlacerErrCode();
  if (a_init(0.0010416666666666667, 1) != 0) return fail();
  // The board outline: the first placed item when it is one.
  LdmNode *first = ldm_tab.livehead;
  if (first && entrytyp(first) == LDM_ITEM_POLY) {
    auto *poly = static_cast<const LdmPoly *>(ldm_entry(first->POOL)->data);
    if (poly->TYP == LDM_POLY_OUTLINE) {
      if (passpoints(poly->P, poly->PN, 0, 0) != 0 || a_border() != 0) return fail();
    }
  }
  // First pass: every placed item.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    g_b.fixed = (n->flags & (LDM_NODE_FIXED | LDM_NODE_GLUED)) != 0;
    g_b.part = n->POOL + ldm_net.nparts;
    if (entrytyp(n) == LDM_ITEM_NREF && passplaced(n) != 0) return -1;
    if (n == first && entrytyp(n) == LDM_ITEM_POLY) continue;
    setkind(RTE_PLCERR_NOMEM);
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, polycb, nullptr, textcb, nullptr, nullptr,
                     nullptr) != 0)
      return fail();
    setkind(0);
  }
  // Second pass: the selected parts not placed.
  g_b.secondpass = 1;
  for (int k = 0; k < ldm_net.nparts; ++k) {
    const LdmPart &p = ldm_net.parts[k];
    if (!isselected(p) || placed(p)) continue;
    if (passunplaced(k) != 0) return -1;
  }
  return 0;
}

// ---- Host hooks ---------------------------------------------------------------------------

int led_plcprogress(int kind, int total, int current, int passes, int pass) {
  vis_statmsgf(kind == 0 ? "Pass : %d/%d Bauteile : %d/%d." : "Pass : %d/%d Swap-Pins : %d/%d.",
               pass, passes, current, total);
  return 0;
}

int led_plcdraw(double x0, double y0, double x1, double y1, int mask, int mode) {
  int layer;
  switch (mask & 3) {
    case 1: layer = 0; break;
    case 2: layer = ldm_elem.state.T; break;
    case 3: layer = -1; break;
    default: return 0;
  }
  const int c = led_laycolor(layer);
  if (c <= 0) return 0;
  vis_drawline(x0, y0, x1, y0, c, mode);
  vis_drawline(x1, y0, x1, y1, c, mode);
  vis_drawline(x1, y1, x0, y1, c, mode);
  vis_drawline(x0, y1, x0, y0, c, mode);
  return 0;
}

int led_plcabort() {
  if (!vis_kbhit()) return 0;
  vis_getchr();
  if (!vis_msgboxverify("Platzierungsoperation abbrechen ?", nullptr)) return 0;
  rte_plcset().abort = 1;
  return 1;
}

int led_plcbegin(int n) {
  g_b.takeover = n;
  return 0;
}

int led_plcend() {
  g_b.takeover = 0;
  return 0;
}

int led_plcswap(int part1, int pin1, int part2, int pin2) {
  if (!g_b.takeover || part1 < 0) return 0;
  if (part1 < ldm_net.nparts && part2 >= 0 && part2 < ldm_net.nparts && pin1 >= 0 && pin2 >= 0 &&
      led_addswaprec(part1, pin1, part2, pin2) != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

int led_plcstore(int part, double x, double y, double angle, int mirror, int fixed) {
  if (!g_b.takeover || part < 0 || part >= ldm_net.nparts || fixed) return 0;
  const RtePlcHost &h = rte_plchost();
  if (!h.place) return 0;
  return h.place(part, x, y, angle, mirror) != 0 ? -1 : 0;
}

void rte_plcbindhooks() {
  RtePlcHooks h{};
  h.progress = led_plcprogress;
  h.draw = led_plcdraw;
  h.abort = led_plcabort;
  h.begin = led_plcbegin;
  h.store = led_plcstore;
  h.swap = led_plcswap;
  h.end = led_plcend;
  rte_plcsethooks(&h);
}
