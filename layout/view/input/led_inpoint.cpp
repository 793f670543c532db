// Point input with the right-button menus 103 and 139, the position along a segment and the
// User Language point input hooks.
#include <cmath>
#include <cstring>

#include "ddb.h"
#include "geo_point.h"
#include "geo_poly.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_coord.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_nearconn.h"
#include "led_rubber.h"
#include "led_state.h"
#include "led_view.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr double kUnitsPerMetre = 37795.27559055118;
constexpr double kMetresPerUnit = 0.000026458333333333334;

// Entries of the point input menu 103 and of the polygon input menu 139.
enum { M103_DONE = 0, M103_REL = 2, M103_ABS = 3, M103_ORIGIN = 4, M103_ABORT = 5 };
enum {
  M139_DONE = 0,
  M139_REL = 2,
  M139_ABS = 3,
  M139_LEFT = 4,
  M139_RIGHT = 5,
  M139_ANGLE = 6,
  M139_MIRROR = 7,
  M139_LAYER = 8,
  M139_CENTROID = 9,
  M139_PICKPOINT = 10,
  M139_ABORT = 11,
};

GeoPointList *g_inpointlist = nullptr;
GeoWork g_work;

// The answer of a popup, shown again while a bound program ran instead.
int askpopup(int menu) {
  int e;
  do e = led_menuinput(menu, 1, 0);
  while (e == LED_MENU_AGAIN);
  return e;
}

// The typed jump of the menus, relative to or absolute from (x, y): 0 point set and the input
// finished, 1 point set and the input goes on, -1 cancelled.
int jump(bool rel, double x, double y, int loop) {
  return rel ? led_coordrel(x, y, loop) : led_coordabs(x, y, loop);
}

void setcurrent(double x, double y) {
  vis_pointer.x = x, vis_pointer.y = y;
  vis_setcrosspos(x, y);
}

// The hanging polygon's points moved by (-dx, -dy); the pick and start points by (dx, dy).
void shiftpoly(LdmPoly *p, double dx, double dy, double *pickx, double *picky, double *startx,
               double *starty) {
  for (int i = 0; i < p->PN; ++i) {
    p->P[i].x = static_cast<float>(p->P[i].x - dx);
    p->P[i].y = static_cast<float>(p->P[i].y - dy);
  }
  *pickx += dx, *picky += dy;
  *startx += dx, *starty += dy;
}

void centroid(LdmPoly *p, double *pickx, double *picky, double *startx, double *starty) {
  int n = p->PN;
  if (n <= 0) return;
  if (p->TYP == LDM_POLY_DOCLINE && n > 1 && std::fabs(p->P[n - 1].x - p->P[0].x) <= 0.01 &&
      std::fabs(p->P[n - 1].y - p->P[0].y) <= 0.01)
    --n;
  double sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) sx += p->P[i].x, sy += p->P[i].y;
  shiftpoly(p, sx / n, sy / n, pickx, picky, startx, starty);
}

void rotatequarter(LdmPoly *p, int left) {
  for (int i = 0; i < p->PN; ++i) {
    float x = p->P[i].x, y = p->P[i].y;
    p->P[i].x = left ? -y : y;
    p->P[i].y = left ? x : -x;
  }
}

// Every point (x, y) turned by angle a (radians) about the pick point.
void rotate(LdmPoly *p, double a) {
  double c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < p->PN; ++i) {
    double x = p->P[i].x, y = p->P[i].y;
    p->P[i].x = static_cast<float>(x * c - y * s);
    p->P[i].y = static_cast<float>(y * c + x * s);
  }
}

// The typed rotation angle ("Drehwinkel"); nothing changes when the question is cancelled.
void rotatetyped(LdmPoly *p) {
  double a = 0;
  if (led_askangle(&a, led_msg(LED_M_CDROTATE)) == 0) rotate(p, a);
}

// Colour a hidden layer gets when a layer change makes it visible without a stored colour.
constexpr int SHOWCOLOUR = 7;

// The layer change of a hanging polygon by its kind; the chosen layer is made visible.
void changelayer(LdmPoly *p) {
  int layer = p->LAYER, r = -1;
  switch (p->TYP) {
    case LDM_POLY_COPPER:
      // In a pad element the layer is asked only when the layer setup switches it on.
      if (led_st().elemclass == DDB_CLASS_LAYOUTPAD && !ldm_setup.padlayer) return;
      r = led_asklayer(&layer);
      break;
    case LDM_POLY_POWER: r = led_asklayer(&layer); break;
    case LDM_POLY_KEEPOUT:
    case LDM_POLY_FILL: r = led_asklayerdoc(&layer); break;
    case LDM_POLY_DOCLINE:
    case LDM_POLY_DOCAREA: r = led_askdoclayer(&layer, 0); break;
    case LDM_POLY_SPLITPOWER: r = led_askpowlayer(&layer); break;
    default: return;
  }
  if (r != 0) return;
  p->LAYER = layer;
  led_showlayer(layer, SHOWCOLOUR, 1);
}

void mirror(LdmPoly *p) {
  for (int i = 0, j = p->PN - 1; i < j; ++i, --j) std::swap(p->P[i], p->P[j]);
  for (int i = 0; i < p->PN; ++i) p->P[i].y = -p->P[i].y;
}

// Band kind of the User Language point input types 1 .. 13 (14 and others: none).
int typekind(int type) {
  static const int kKinds[] = {LED_RK_RECT,     LED_RK_LINE,   LED_RK_RADIUS,  LED_RK_RULER,
                               LED_RK_ZOOMRECT, LED_RK_SQUARE, LED_RK_SQUAREC, LED_RK_RECTC,
                               LED_RK_NONE,     LED_RK_NONE,   LED_RK_CENTRE,  LED_RK_DIRLINE,
                               LED_RK_ZOOMRECTC};
  return type >= 1 && type <= 13 ? kKinds[type - 1] : LED_RK_NONE;
}

// The internal point list as a temporary polygon entry (type 9 line, 10 closed area). The
// entry index, or -1 (fewer than 2 points, a failed check, lack of memory after the report).
int pointlistpoly(int type) {
  const GeoPointList *src = g_inpointlist;
  if (!src || src->count < 2) return -1;
  GeoPointList &l = g_work.list;
  geo_clearpoly(&l);
  for (int i = 0; i < src->count; ++i)
    if (geo_addpoint(&l, src->points[i].x, src->points[i].y, src->points[i].type) == -2) {
      vis_errnomem();
      return -1;
    }
  int rc = type == 9 ? geo_cleanpoly(&l) : geo_closepoly(&g_work);
  if (rc != 0 || l.count < 2) {
    if (rc == -2) vis_errnomem();
    geo_clearpoly(&l);
    return -1;
  }
  auto *p = static_cast<LdmPoly *>(ldm_allocrec(l.count, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (!p) {
    geo_clearpoly(&l);
    vis_errnomem();
    return -1;
  }
  p->WIDTH = type == 9 ? static_cast<float>(led_st().rubberwidth) : 0.0f;
  p->DASHLEN = 75.59055f;
  p->DASHSPC = 0.4f;
  p->LAYER = LDM_LAYER_NONE;
  p->TREE = -1;
  p->TYP = type == 9 ? LDM_POLY_DOCLINE : LDM_POLY_KEEPOUT;
  p->SUBTYP = 0, p->MVIS = 0;
  p->VAR = 100;
  p->PN = l.count;
  for (int i = 0; i < l.count; ++i) p->P[i] = l.points[i];
  geo_clearpoly(&l);
  int e = ldm_newentry(p, LDM_ITEM_POLY);
  if (e < 0) {
    utl_free(p);
    vis_errnomem();
  }
  return e;
}

// Start point of the User Language point input in internal units, clamped into the workspace
// unless the dynamic limits are set.
void startpoint(double x, double y, double *sx, double *sy) {
  const LedState &s = led_st();
  *sx = x * kUnitsPerMetre, *sy = y * kUnitsPerMetre;
  if (s.dynlimits) return;
  *sx = std::fmin(std::fmax(*sx, s.wslx), s.wsux);
  *sy = std::fmin(std::fmax(*sy, s.wsly), s.wsuy);
}

void release(int entry) {
  if (entry >= 0 && ldm_entry(entry)) ldm_entry(entry)->REFCNT = 0;
}

}  // namespace

void led_setinpointlist(GeoPointList *list) { g_inpointlist = list; }
GeoPointList *led_inpointlist() { return g_inpointlist; }

int led_definepointmenus() {
  if (!vis_defmenu(103, 2)) return -1;
  for (int e = 0; e < 6; ++e)
    if (!vis_menuaddalways(e, led_msg(LED_M_INMENU103 + e))) return -1;
  if (!vis_defmenu(139, 2)) return -1;
  for (int e = 0; e < 12; ++e)
    if (!vis_menuaddalways(e, led_msg(LED_M_INMENU139 + e))) return -1;
  return 0;
}

int led_inputpoint(int kind, double pickx, double picky, double startx, double starty) {
  LedState &s = led_st();
  LdmEntry *e = kind >= 0 ? ldm_entry(kind) : nullptr;
  LdmPoly *poly = e && e->TYP == LDM_ITEM_POLY ? static_cast<LdmPoly *>(e->data) : nullptr;
  s.inputside = 0;
  for (;;) {
    int layer1 = (kind == LED_RK_RULER || kind == LED_RK_CENTRE || kind == LED_RK_LINE)
                     ? LDM_LAYER_WORK
                     : (poly ? LDM_LAYER_ORIGIN : LDM_LAYER_NONE);
    int r = led_inputpolypt(kind, poly ? 1 : 0, startx, starty, nullptr, 0, layer1, 0, 0, nullptr,
                            0, LDM_LAYER_NONE, nullptr);
    if (r == LED_IN_POINT) break;
    int m = askpopup(poly ? 139 : 103);
    if (!poly) {
      if (m == M103_DONE) break;
      if (m == M103_ORIGIN) {
        setcurrent(s.originx, s.originy);
        break;
      }
      if (m == M103_ABORT || m == LED_MENU_CANCEL) {
        vis_clrmsg();
        return -1;
      }
      if ((m == M103_REL || m == M103_ABS) && jump(m == M103_REL, pickx, picky, 1) == 0) break;
      continue;  // "&Weiter", a jump that goes on or was cancelled
    }
    switch (m) {
      case M139_DONE: vis_clrmsg(); return 0;
      case M139_REL:
      case M139_ABS:
        if (jump(m == M139_REL, pickx, picky, 1) == 0) {
          vis_clrmsg();
          return 0;
        }
        break;
      case M139_ABORT:
      case LED_MENU_CANCEL: vis_clrmsg(); return -1;
      case M139_LEFT:
      case M139_RIGHT: rotatequarter(poly, m == M139_LEFT); break;
      case M139_ANGLE: rotatetyped(poly); break;
      case M139_MIRROR: mirror(poly); break;
      case M139_LAYER: changelayer(poly); break;
      case M139_CENTROID: centroid(poly, &pickx, &picky, &startx, &starty); break;
      case M139_PICKPOINT:
        if (led_inputpolypt(LED_RK_LINE, 0, startx, starty, nullptr, 0, LDM_LAYER_ORIGIN, 0, 0,
                            nullptr, 0, LDM_LAYER_NONE, nullptr) == LED_IN_POINT)
          shiftpoly(poly, vis_pointer.x - pickx, vis_pointer.y - picky, &pickx, &picky, &startx,
                    &starty);
        break;
      default: break;  // "&Weiter"
    }
  }
  vis_clrmsg();
  return 0;
}

int led_inputsegpos(double ax, double ay, double bx, double by, int layer, int /*unused*/,
                    double *t) {
  LedState &s = led_st();
  double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  if (len <= 1e-20) return -1;
  s.inputside = 0;
  s.tracemove = 0;
  led_nearconnreset();
  for (;;) {
    bool again = false;
    int r = led_inputpolypt(LED_RK_PERP, 0, ax, ay, nullptr, 0, layer, bx, by, nullptr, 0, layer,
                            nullptr);
    if (r != LED_IN_POINT) {
      int m = askpopup(103);
      if (m == M103_ABORT || m == LED_MENU_CANCEL) {
        vis_clrmsg();
        return -1;
      }
      if (m == M103_ORIGIN)
        setcurrent(s.originx, s.originy);
      else if (m == M103_REL || m == M103_ABS)
        again = jump(m == M103_REL, ax, ay, 0) != 0;
      else if (m != M103_DONE)
        again = true;
    }
    double p = ((vis_pointer.x - ax) * dx + (vis_pointer.y - ay) * dy) / len;
    if (again || p < 0 || p > len) continue;
    vis_clrmsg();
    *t = p / len;
    return 0;
  }
}

int led_inpoint(double x, double y, double *ox, double *oy, int type) {
  LedState &s = led_st();
  double sx, sy;
  startpoint(x, y, &sx, &sy);
  int entry = -1, r;
  int anglefree = s.anglefree;
  if (type == 9 || type == 10) {
    entry = pointlistpoly(type);
    if (entry < 0) {
      s.rubberwidth = 0;
      return -1;
    }
    s.anglefree = 1;
  }
  if (type == 14) {
    s.rubberwidth = 0;
    r = led_waitpoint(1, 0) == LED_IN_POINT ? 0 : -1;
  } else {
    int side = s.inputside, bend = s.bendtoggle;
    r = led_inputpoint(entry >= 0 ? entry : typekind(type), sx, sy, sx, sy);
    s.inputside = side, s.bendtoggle = bend;
  }
  s.rubberwidth = 0;
  if (entry >= 0) {
    s.anglefree = anglefree;
    release(entry);
  }
  vis_clrmsg();
  if (r != 0) return -1;
  *ox = vis_pointer.x * kMetresPerUnit;
  *oy = vis_pointer.y * kMetresPerUnit;
  return 0;
}

int led_inpointmenu(double x, double y, double *ox, double *oy, int type, LedInpointFunc fn,
                    void *ctx) {
  LedState &s = led_st();
  double sx, sy;
  startpoint(x, y, &sx, &sy);
  int entry = -1;
  int anglefree = s.anglefree;
  int kind = typekind(type);
  auto finish = [&](int rc) {
    s.anglefree = anglefree;
    release(entry);
    s.rubberwidth = 0;
    vis_clrmsg();
    if (rc == 0) *ox = vis_pointer.x * kMetresPerUnit, *oy = vis_pointer.y * kMetresPerUnit;
    return rc;
  };
  if (type == 9 || type == 10) {
    entry = pointlistpoly(type);
    if (entry < 0) return finish(-1);
    s.anglefree = 1;
    kind = entry;
  }
  s.inputside = 0;
  for (;;) {
    int layer1 = (kind == LED_RK_RULER || kind == LED_RK_CENTRE || kind == LED_RK_LINE)
                     ? LDM_LAYER_WORK
                     : LDM_LAYER_NONE;
    int r = led_inputpolypt(kind, 0, sx, sy, nullptr, 0, layer1, 0, 0, nullptr, 0, LDM_LAYER_NONE,
                            nullptr);
    if (r == LED_IN_POINT) return finish(0);
    double mx = vis_pointer.x * kMetresPerUnit, my = vis_pointer.y * kMetresPerUnit;
    int a = fn ? fn(&mx, &my, ctx) : -1;
    if (a == -1 || a == LED_MENU_CANCEL) return finish(-1);
    if (a == 0 || a == 1 || a == 2 || a == LED_MENU_AGAIN)
      setcurrent(mx * kUnitsPerMetre, my * kUnitsPerMetre);
    if (a == 0) return finish(0);
    if (a == 2 && entry >= 0) {
      release(entry);
      entry = pointlistpoly(type);
      if (entry < 0) return finish(-1);
      kind = entry;
    }
  }
}
