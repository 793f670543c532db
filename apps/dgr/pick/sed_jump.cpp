// Coordinate jumps, the point input with its popup and the User Language point hooks.
#include "sed_jump.h"

#include <cmath>
#include <utility>

#include "geo_point.h"
#include "ldm_table.h"
#include "led_coord.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_state.h"
#include "led_view.h"
#include "rtp_ask.h"
#include "sed_elem.h"
#include "sed_input.h"
#include "sed_pickmsg.h"
#include "sed_st.h"
#include "sed_table.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr double kUnitsPerMetre = 37795.27559055118;
constexpr double kMetresPerUnit = 0.000026458333333333334;

// Keys of the coordinate dialogs (placement and help): cartesian unless the caller set one,
// absolute polar, relative polar.
constexpr int kKeyCart = 1017, kKeyPolarAbs = 1022, kKeyPolarRel = 1018;

// Popup 101 and 131 entries.
enum { P_DONE = 0, P_GOON = 1, P_REL = 2, P_ABS = 3, P101_ORIGIN = 4, P101_ABORT = 5 };
enum { P131_LEFT = 4, P131_RIGHT = 5, P131_ANGLE = 6, P131_MIRROR = 7, P131_ABORT = 8 };

// v outside [lo, hi]; onisout: a value on the boundary counts as outside.
bool outside(double v, double lo, double hi, bool onisout) {
  return onisout ? (v <= lo || v >= hi) : (v < lo || v > hi);
}

// The boundary test of a jump: true when the value may be taken (inside, or the user switched
// dynamic boundaries on).
bool boundok(bool out) {
  if (led_st().dynlimits || !out) return true;
  if (!vis_msgboxverify(sed_pickmsg(SED_PM_JOUT), "")) return false;
  led_st().dynlimits = 1;
  return true;
}

void setcursor(double x, double y) {
  vis_pointer.x = x, vis_pointer.y = y;
  vis_setcrosspos(x, y);
  if (x < vis_view.xmin || x > vis_view.xmax || y < vis_view.ymin || y > vis_view.ymax)
    led_viewcenter(x, y);
}

// The message-line form of a jump: from the origin (absolute) or from (x, y) (relative). 0 with
// the cursor point set, -1.
int linejump(bool rel, double x, double y) {
  const SedHeader &h = sed_elem.hdr;
  double bx = rel ? x : h.ox, by = rel ? y : h.oy;
  double vx = 0;
  int r = rtp_asklength(&vx, sed_pickmsg(rel ? SED_PM_JRELX : SED_PM_JABSX),
                        RTP_ASK_NEG | RTP_ASK_TEXT);
  if (r < 0) return -1;
  double px, py;
  if (r == 1) {
    double radius = 0, angle = 0;
    if (rtp_asklength(&radius, sed_pickmsg(rel ? SED_PM_JRELR : SED_PM_JABSR), RTP_ASK_TEXT) != 0)
      return -1;
    if (rtp_askangle(&angle, sed_pickmsg(rel ? SED_PM_JRELA : SED_PM_JABSA)) != 0) return -1;
    if (rel && radius == 0) {
      if (sed_angleendpoint(&px, &py, x, y, angle) != 0) return -1;
    } else {
      px = bx + radius * std::cos(angle), py = by + radius * std::sin(angle);
    }
    if (!boundok(outside(px, h.x1, h.x2, rel) || outside(py, h.y1, h.y2, rel))) return -1;
  } else {
    px = bx + vx;
    if (!boundok(outside(px, h.x1, h.x2, rel))) return -1;
    double vy = 0;
    if (rtp_asklength(&vy, sed_pickmsg(rel ? SED_PM_JRELY : SED_PM_JABSY), RTP_ASK_NEG) != 0)
      return -1;
    py = by + vy;
    if (!boundok(outside(py, h.y1, h.y2, rel))) return -1;
  }
  setcursor(px, py);
  return 0;
}

// The editor's text of the coordinate dialog's texts.
const char *dialogtext(int id) {
  static constexpr int kText[LED_CDT_COUNT] = {
      SED_PM_CDREL,     SED_PM_CDABS,     SED_PM_CDXREL, SED_PM_CDYREL,    SED_PM_CDX,
      SED_PM_CDY,       SED_PM_CDPOLAR,   SED_PM_CDLOOP, SED_PM_CDRADIUS,  SED_PM_CDANGLE,
      SED_PM_CDXCENTRE, SED_PM_CDYCENTRE, SED_PM_CDPICK, SED_PM_CDPICKASK, SED_PM_JOUT};
  return id >= 0 && id < LED_CDT_COUNT ? sed_pickmsg(kText[id]) : nullptr;
}

int pickcentre() { return sed_waitpoint(1); }

// The coordinate dialog in the display unit (integer parameter 18: 1 inch, else mm) over the
// element's origin and boundary.
int coorddialog(double *ox, double *oy, double x, double y, int flags) {
  const SedHeader &h = sed_elem.hdr;
  LedCoordDlg d;
  d.keycart = kKeyCart, d.keypolarrel = kKeyPolarRel, d.keypolarabs = kKeyPolarAbs;
  d.radios = 0;
  d.unit = sed_ipar(SED_IP_UNITS) == 1 ? 1 : 0;  // the window library's codes: 1 inch, 0 mm
  d.decimals = 4;
  d.originx = h.ox, d.originy = h.oy;
  d.lx = h.x1, d.ly = h.y1, d.ux = h.x2, d.uy = h.y2;
  d.rayorigin = 1;
  d.pick = pickcentre;
  d.angleend = sed_angleendpoint;
  d.text = dialogtext;
  return led_coordform(d, ox, oy, x, y, flags);
}

// A jump: the coordinate dialog (the caller's item list set aside meanwhile) when the window
// library can open one, else the message line.
int jump(bool rel, double x, double y, int loop) {
  const SedHeader &h = sed_elem.hdr;
  const double keepx = vis_pointer.x, keepy = vis_pointer.y;  // the dialog's run may move it
  double px = 0, py = 0;
  int flags = (rel ? LED_CD_REL : 0) | (loop ? LED_CD_LOOP : 0);
  int r = rel ? led_coordrun(coorddialog, &px, &py, x, y, flags)
              : led_coordrun(coorddialog, &px, &py, x - h.ox, y - h.oy, flags);
  if (r == -2) return linejump(rel, x, y);
  if (r < 0) {
    vis_pointer.x = keepx, vis_pointer.y = keepy;
    return -1;
  }
  setcursor(px, py);
  return r;
}

// The popup answer, shown again while a bound program ran instead.
int askpopup(int menu) {
  int e;
  do e = led_menuinput(menu, 1, 0);
  while (e == LED_MENU_AGAIN);
  return e;
}

// Turns of a polygon's own points about their origin.
void turnpoly(SedPoly *p, double c, double s) {
  for (int i = 0; i < p->count; i++) {
    double x = p->points[i].x, y = p->points[i].y;
    p->points[i].x = static_cast<float>(x * c - y * s);
    p->points[i].y = static_cast<float>(y * c + x * s);
  }
}
void quarter(SedPoly *p, bool left) {
  for (int i = 0; i < p->count; i++) {
    float x = p->points[i].x, y = p->points[i].y;
    p->points[i].x = left ? -y : y;
    p->points[i].y = left ? x : -x;
  }
}
void mirrorpoly(SedPoly *p) {
  for (int i = 0, j = p->count - 1; i < j; i++, j--) std::swap(p->points[i], p->points[j]);
  for (int i = 0; i < p->count; i++) p->points[i].y = -p->points[i].y;
}

int bandcode(int kind) { return kind == -1 || kind == -12 ? 8 : SED_FREECODE; }

// A temporary polygon of the internal point list (types 9 and 10), -1 when the list holds
// fewer than two points or memory runs out (reported).
int templist(int type) {
  const GeoPointList *l = led_inpointlist();
  if (!l || l->count < 2) return -1;
  auto *p = static_cast<SedPoly *>(ldm_allocrec(l->count, sizeof(SedPoly), sizeof(GeoPoint)));
  if (!p) {
    vis_errnomem();
    return -1;
  }
  p->type = type == 9 ? SED_POLY_LINE : 2;
  p->width = type == 9 ? static_cast<float>(sed_dpar(SED_DP_JUMPWIDTH)) : 0;
  p->dashlen = 75.5905532836914f;
  p->dashgap = 0.4f;
  p->rotvis = p->variant = SED_ALLVARIANTS;
  p->count = l->count;
  for (int i = 0; i < l->count; i++) p->points[i] = l->points[i];
  int o = sed_objnew(p, SED_OBJ_POLY);
  if (o < 0) {
    vis_errnomem();
    return -1;
  }
  sed_obj(o)->refcount = 0;  // left to the object clean-up
  return o;
}

// The band kind of a User Language input type; 0 with *kind, -1 refused.
int typekind(int type, int *kind) {
  static const int kKinds[14] = {0, -2, -1, -10, -12, -13, -14, -15, -16, 0, 0, -3, -17, -18};
  if (type == 9 || type == 10) {
    *kind = templist(type);
    return *kind < 0 ? -1 : 0;
  }
  *kind = type >= 1 && type <= 13 ? kKinds[type] : SED_FREECODE;
  return 0;
}

// The start point of a User Language input in internal units, clamped without dynamic
// boundaries.
void startpoint(double x, double y, double *sx, double *sy) {
  *sx = x * kUnitsPerMetre, *sy = y * kUnitsPerMetre;
  if (!led_st().dynlimits) {
    const SedHeader &h = sed_elem.hdr;
    *sx = std::fmin(std::fmax(*sx, h.x1), h.x2);
    *sy = std::fmin(std::fmax(*sy, h.y1), h.y2);
  }
}

}  // namespace

int sed_jumpabs(double x, double y, int loop) { return jump(false, x, y, loop); }
int sed_jumprel(double x, double y, int loop) { return jump(true, x, y, loop); }

int sed_askcoord(double *x, double *y, int absolute) {
  double px = *x * kUnitsPerMetre, py = *y * kUnitsPerMetre;
  int r = absolute ? sed_jumpabs(px, py, 0) : sed_jumprel(px, py, 0);
  *x = vis_pointer.x * kMetresPerUnit, *y = vis_pointer.y * kMetresPerUnit;
  return r;
}

int sed_getpoint(int kind, double jx, double jy, double ax, double ay) {
  auto *poly = kind >= 0 ? static_cast<SedPoly *>(sed_objrec(kind, SED_OBJ_POLY)) : nullptr;
  for (;;) {
    if (sed_placepoint(kind, ax, ay, ax, ay, nullptr, bandcode(kind)) == 0) break;
    int m = askpopup(poly ? 131 : 101);
    if (m == LED_MENU_CANCEL ||
        m == (poly ? static_cast<int>(P131_ABORT) : static_cast<int>(P101_ABORT))) {
      vis_statmsg("");
      return -1;
    }
    if (m == P_DONE) break;
    if (m == P_REL || m == P_ABS) {
      if ((m == P_REL ? sed_jumprel(jx, jy, 0) : sed_jumpabs(jx, jy, 0)) == 0) break;
      continue;
    }
    if (!poly) {
      if (m == P101_ORIGIN) {
        setcursor(sed_elem.hdr.ox, sed_elem.hdr.oy);
        break;
      }
      continue;
    }
    if (m == P131_LEFT || m == P131_RIGHT) quarter(poly, m == P131_LEFT);
    if (m == P131_MIRROR) mirrorpoly(poly);
    if (m == P131_ANGLE) {
      double a = 0;
      if (rtp_askangle(&a, sed_pickmsg(SED_PM_TURNQ)) == 0)
        turnpoly(poly, std::cos(a), std::sin(a));
    }
  }
  vis_statmsg("");
  return 0;
}

int sed_ulinpoint(double x, double y, double *ox, double *oy, int type) {
  double sx, sy;
  startpoint(x, y, &sx, &sy);
  int r;
  if (type == 14) {
    vis_pointer.x = sx, vis_pointer.y = sy;
    r = sed_waitpoint(1) == 0 ? 0 : -1;
  } else {
    int kind;
    if (typekind(type, &kind) != 0) {
      sed_dpar(SED_DP_JUMPWIDTH) = 0;
      return -1;
    }
    SedInputState &in = sed_inputst();
    int keep = in.anglefree;
    if (kind >= 0) in.anglefree = 1;
    r = sed_getpoint(kind, sx, sy, sx, sy);
    in.anglefree = keep;
  }
  sed_dpar(SED_DP_JUMPWIDTH) = 0;
  if (r != 0) return -1;
  *ox = vis_pointer.x * kMetresPerUnit, *oy = vis_pointer.y * kMetresPerUnit;
  return 0;
}

int sed_ulinpointmenu(double x, double y, double *ox, double *oy, int type, SedInpointFn fn,
                      void *ctx) {
  if (type < 1 || type > 13) return -1;
  double sx, sy;
  startpoint(x, y, &sx, &sy);
  int kind;
  if (typekind(type, &kind) != 0) {
    sed_dpar(SED_DP_JUMPWIDTH) = 0;
    return -1;
  }
  SedInputState &in = sed_inputst();
  int keep = in.anglefree;
  if (kind >= 0) in.anglefree = 1;
  int code = kind == -12 || kind == -3 || kind == -1 ? 8 : SED_FREECODE;
  int result = -1;
  for (;;) {
    if (sed_placepoint(kind, sx, sy, sx, sy, nullptr, code) == 0) {
      result = 0;
      break;
    }
    double mx = vis_pointer.x * kMetresPerUnit, my = vis_pointer.y * kMetresPerUnit;
    int a = fn ? fn(&mx, &my, ctx) : -1;
    if (a == -1 || a == 9000) break;
    if (a == 0 || a == 1 || a == 2 || a == 9001)
      setcursor(mx / kMetresPerUnit, my / kMetresPerUnit);
    if (a == 0) {
      result = 0;
      break;
    }
    if (a == 2 && (type == 9 || type == 10)) {
      int k = templist(type);
      if (k < 0) break;
      kind = k;
    }
  }
  in.anglefree = keep;
  sed_dpar(SED_DP_JUMPWIDTH) = 0;
  if (result != 0) return -1;
  *ox = vis_pointer.x * kMetresPerUnit, *oy = vis_pointer.y * kMetresPerUnit;
  return 0;
}

int sed_getsegpos(double sx, double sy, double ex, double ey, double *frac) {
  double dx = ex - sx, dy = ey - sy, l = std::hypot(dx, dy);
  if (l <= 1e-20) return -1;
  for (;;) {
    if (sed_placepoint(SED_RB_PERP, sx, sy, ex, ey, nullptr, SED_FREECODE) != 0) {
      int m = askpopup(101);
      if (m == LED_MENU_CANCEL || m == P101_ABORT) {
        vis_statmsg("");
        return -1;
      }
      if (m == P101_ORIGIN) {
        setcursor(sed_elem.hdr.ox, sed_elem.hdr.oy);
      } else if (m == P_REL || m == P_ABS) {
        if ((m == P_REL ? sed_jumprel(sx, sy, 0) : sed_jumpabs(sx, sy, 0)) != 0) continue;
      } else if (m != P_DONE) {
        continue;  // "&Weiter"
      }
    }
    double along = ((vis_pointer.x - sx) * dx + (vis_pointer.y - sy) * dy) / l;
    if (along < 0 || along > l) continue;
    vis_statmsg("");
    *frac = along / l;
    return 0;
  }
}
