// Typed coordinate input: the coordinate dialog, the relative and absolute jumps with their
// message-line form, and the User Language coordinate and length hooks.
#include "led_coord.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "led_ask.h"
#include "led_hooks.h"
#include "led_input.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_dialstash.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr double UNITS_PER_MM = 37.795275590551185;
// Unit codes of the radio group "Einheiten :" (the dialog shows its length fields in them).
constexpr int UNIT_MM = 0, UNIT_MIL = 2;
// Results of a page besides OK (0) and Cancel (-1): the unit radio changed, the other page,
// "Schleife" (cartesian) or "Pick Mitte" (polar).
constexpr int ACT_UNIT = 1, ACT_PAGE = 2, ACT_EXTRA = 3;
// Size of the dialog client area in columns and rows; the cartesian page's rows.
constexpr double DLG_W = 21.2, CART_UNITROW = 3.6;
// Rows of the unit radios below the page button, of the buttons below the unit radios.
constexpr double UNITS_BELOW = 1.6, BUTTONS_BELOW = 1.4, DLG_BOTTOM = 1.6;

// The fields of both pages, kept while the pages change. Lengths in internal units.
struct Form {
  const LedCoordDlg *d = nullptr;
  int rel = 0, loop = 0;
  int unit = UNIT_MM;
  double refx = 0, refy = 0;  // reference point (relative) / origin (absolute)
  double fx = 0, fy = 0;      // cartesian fields: offsets, or coordinates from the origin
  double radius = 0, angle = 0;
  double cx = 0, cy = 0;  // centre fields of the absolute polar page (from the origin)
  const char *text(int id) const {
    static constexpr int kLayout[LED_CDT_COUNT] = {
        LED_M_CDTITLEREL, LED_M_CDTITLEABS, LED_M_CDXREL, LED_M_CDYREL,    LED_M_CDXABS,
        LED_M_CDYABS,     LED_M_CDPOLAR,    LED_M_CDLOOP, LED_M_CDRADIUS,  LED_M_CDANGLE,
        LED_M_CDXCENTRE,  LED_M_CDYCENTRE,  LED_M_CDPICK, LED_M_CDPICKASK, LED_M_CDOUTSIDE};
    assert(id >= 0 && id < LED_CDT_COUNT);
    const char *t = d->text ? d->text(id) : nullptr;
    return t ? t : led_msg(kLayout[id]);
  }
};

// Outside the element limits; strict: a point on a limit counts as outside.
bool outside(double v, double lo, double hi, bool strict) {
  return strict ? (v <= lo || v >= hi) : (v < lo || v > hi);
}
bool outsidebox(double x, double y, bool strict) {
  const LedState &s = led_st();
  return outside(x, s.wslx, s.wsux, strict) || outside(y, s.wsly, s.wsuy, strict);
}

// The limit question of the message-line form: true when the point may be taken (dynamic
// limits on, or switched on now). A program that refuses such points (LedProfile limitask 0)
// says so on the message line.
bool limitsagreed() {
  LedState &s = led_st();
  if (s.dynlimits) return true;
  if (!s.profile.limitask) {
    led_msgoutside();
    return false;
  }
  if (!vis_msgboxverify(led_msg(LED_M_CDOUTSIDE), "")) return false;
  s.dynlimits = 1;
  return true;
}
bool pointok(double x, double y, bool strict) {
  return led_st().dynlimits || !outsidebox(x, y, strict) || limitsagreed();
}

// The dialog's limit check of a point: true when it may be taken.
bool formpointok(const Form &f, double x, double y) {
  const LedCoordDlg &d = *f.d;
  LedState &s = led_st();
  const bool strict = f.rel != 0;
  if (d.limits == LED_CL_NONE || s.dynlimits) return true;
  if (!outside(x, d.lx, d.ux, strict) && !outside(y, d.ly, d.uy, strict)) return true;
  if (d.limits == LED_CL_REFUSE) {
    vis_msgbox(2, led_msg(LED_M_POSOUTSIDE), "");
    return false;
  }
  if (!vis_msgboxverify(f.text(LED_CDT_OUTSIDE), "")) return false;
  s.dynlimits = 1;
  return true;
}

// Appends items to the modal dialog list; remembers a failed append.
struct Items {
  bool ok = true;
  int add(unsigned flags, int aux, int action, int ival, double rval, double x, double y, double w,
          const char *label) {
    int i = vis_dialadd(flags, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, 0, label);
    if (i < 0) ok = false;
    return i;
  }
  int label(const char *text, double x, double y) {
    return add(VIS_DK_LABEL, 0, 0, 0, 0, x, y, 0, text);
  }
  // A real field of width 10 with decimals and option bits.
  int field(unsigned opts, int decimals, double value, double x, double y) {
    return add(VIS_DK_REAL | opts, 0, decimals, 0, value, x, y, 10, nullptr);
  }
  int button(const char *text, int action, double x, double y) {
    return add(VIS_DK_BUTTON, 0, action, 0, 0, x, y, 0, text);
  }
  void okcancel(double y) {
    add(VIS_DK_OK, 0, 0, 0, 0, 0, y, 0, nullptr);
    add(VIS_DK_CANCEL, 0, 0, 0, 0, 5, y, 0, nullptr);
  }
  // The rule, "Einheiten :" with the radios (the group's value is the unit) at row u, then the
  // rule and OK and Cancel below. The index of the first radio.
  int units(int unit, double u) {
    add(VIS_DK_HLINE | VIS_DF_RIGHTREL, 0, 0, 0, 0, 0, u - 0.4, 1.2, nullptr);
    label(led_msg(LED_M_ASKUNITS), 0, u);
    int r = add(VIS_DK_RADIO, UNIT_MM, ACT_UNIT, unit, 0, 9, u, 0, led_msg(LED_M_ASKMM));
    add(VIS_DK_RADIONEXT, UNIT_MIL, ACT_UNIT, 0, 0, 16, u, 0, led_msg(LED_M_ASKMIL));
    add(VIS_DK_HLINE | VIS_DF_RIGHTREL, 0, 0, 0, 0, 0, u + 1.0, 1.2, nullptr);
    okcancel(u + BUTTONS_BELOW);
    return r;
  }
};

// Runs the built list under key with the form's unit; the real values of the items at the
// indexes go to the targets, the unit radio's value to the form (unless cancelled). The list is
// freed afterwards. The dialog's result, -1 after a failed build (reported).
int run(Form &f, const Items &b, int key, double height, int radio,
        std::initializer_list<std::pair<int, double *>> fields) {
  if (!b.ok) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  vis_dialkey = key;
  int r = vis_dialask(f.text(f.rel ? LED_CDT_TITLEREL : LED_CDT_TITLEABS), f.unit, UNITS_PER_MM,
                      DLG_W, height);
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  if (r != -1 && it) {
    for (auto [i, target] : fields)
      if (i >= 0 && i < n) *target = it[i].rval;
    if (radio >= 0 && radio < n) f.unit = it[radio].ival == UNIT_MIL ? UNIT_MIL : UNIT_MM;
  }
  vis_dialclr();
  return r;
}

// Results of the polar page besides a point (0) and a cancel (-1).
constexpr int POLAR_BACK = 2;

// The polar page: 0 with the point in *px, *py, POLAR_BACK for the cartesian page, -1.
int polarpage(Form &f, double *px, double *py) {
  const LedCoordDlg &d = *f.d;
  // Rows of the unit radios (radio form) or of OK and Cancel.
  const double pagerow = f.rel ? 2 : 5.2, unitrow = pagerow + UNITS_BELOW;
  const double buttons = f.rel ? 2.4 : 5.4;
  for (;;) {
    Items b;
    b.label(f.text(LED_CDT_RADIUS), 0, 0);
    int ir = b.field(VIS_DF_LENGTH, d.decimals, f.radius, 8, 0);
    b.label(f.text(LED_CDT_ANGLE), 0, 1);
    int ia = b.field(VIS_DF_ANGLE, 2, f.angle, 8, 1);
    int icx = -1, icy = -1;
    if (!f.rel) {
      b.label(f.text(LED_CDT_XCENTRE), 0, 2);
      icx = b.field(VIS_DF_LENGTH, d.decimals, f.cx, 8, 2);
      b.label(f.text(LED_CDT_YCENTRE), 0, 3);
      icy = b.field(VIS_DF_LENGTH, d.decimals, f.cy, 8, 3);
      b.button(f.text(LED_CDT_PICK), ACT_EXTRA, 0, 4);
    }
    int radio = -1;
    double height = buttons + DLG_BOTTOM;
    if (d.radios) {
      b.button(led_msg(LED_M_CDCART), ACT_PAGE, 0, pagerow);
      radio = b.units(f.unit, unitrow);
      height = unitrow + BUTTONS_BELOW + DLG_BOTTOM;
    } else {
      b.okcancel(buttons);
    }
    int r = run(f, b, f.rel ? d.keypolarrel : d.keypolarabs, height, radio,
                {{ir, &f.radius}, {ia, &f.angle}, {icx, &f.cx}, {icy, &f.cy}});
    if (r == -2 || (d.radios && r == ACT_UNIT)) continue;
    if (r == ACT_PAGE && d.radios) return POLAR_BACK;
    if (r == ACT_EXTRA && !f.rel) {
      vis_prompt(f.text(LED_CDT_PICKASK));
      const bool picked = d.pick ? d.pick() == 0 : led_waitpoint(0, 0) == LED_IN_POINT;
      if (picked) f.cx = vis_pointer.x - d.originx, f.cy = vis_pointer.y - d.originy;
      vis_clrmsg();
      continue;
    }
    if (r != 0) return -1;
    double cx = f.rel ? f.refx : f.refx + f.cx, cy = f.rel ? f.refy : f.refy + f.cy, x, y;
    if (f.radius != 0) {
      x = cx + f.radius * std::cos(f.angle);
      y = cy + f.radius * std::sin(f.angle);
    } else {
      if (d.rayorigin) cx = f.refx, cy = f.refy;
      auto angleend = d.angleend ? d.angleend : led_askangleend;
      if (angleend(&x, &y, cx, cy, f.angle) != 0) return -1;
    }
    if (!formpointok(f, x, y)) continue;
    *px = x, *py = y;
    return 0;
  }
}

// Message-line form of the jumps: base point (reference point or origin), initial field values.
// 0 with the point, -1.
int askline(bool rel, double bx, double by, double ix, double iy, double *px, double *py) {
  const int first = rel ? LED_M_CDASKXREL : LED_M_CDASKXABS;  // X, Y, radius, angle follow
  double vx = ix;
  int r = led_askdist(&vx, led_msg(first), LED_ASK_NEG | LED_ASK_TEXT);
  if (r < 0) return -1;
  const LedState &s = led_st();
  double x, y;
  if (r == 1) {  // "@": polar coordinates
    double radius = 0, angle = 0;
    if (led_askdist(&radius, led_msg(first + 2), LED_ASK_NEG) != 0) return -1;
    if (led_askangle(&angle, led_msg(first + 3)) != 0) return -1;
    if (rel && radius == 0) {
      if (led_askangleend(&x, &y, bx, by, angle) != 0) return -1;
    } else {
      x = bx + radius * std::cos(angle);
      y = by + radius * std::sin(angle);
    }
    if (!pointok(x, y, rel)) return -1;
  } else {
    x = bx + vx;
    if (!s.dynlimits && outside(x, s.wslx, s.wsux, rel) && !limitsagreed()) return -1;
    double vy = iy;
    if (led_askdist(&vy, led_msg(first + 1), LED_ASK_NEG) != 0) return -1;
    y = by + vy;
    if (!s.dynlimits && outside(y, s.wsly, s.wsuy, rel) && !limitsagreed()) return -1;
  }
  *px = x, *py = y;
  return 0;
}

// The jump of the point input (relative from (x, y), or absolute).
int coordinput(bool rel, double x, double y, int loop) {
  const LedState &s = led_st();
  double bx = rel ? x : s.originx, by = rel ? y : s.originy;
  double ix = rel ? 0 : x - s.originx, iy = rel ? 0 : y - s.originy;
  double px = 0, py = 0;
  int flags = (rel ? LED_CD_REL : 0) | (loop ? LED_CD_LOOP : 0);
  auto dialog = s.profile.coorddialog ? s.profile.coorddialog : led_coorddialog;
  int r = led_coordrun(dialog, &px, &py, rel ? x : ix, rel ? y : iy, flags);
  if (r == -2) r = askline(rel, bx, by, ix, iy, &px, &py);
  if (r < 0) return -1;
  vis_pointer.x = px, vis_pointer.y = py;
  vis_setcrosspos(px, py);
  if (!vis_inview(px, py)) led_redraw();
  return r;
}

}  // namespace

int led_coordform(const LedCoordDlg &d, double *x, double *y, double refx, double refy, int flags) {
  Form f;
  f.d = &d;
  f.rel = flags & LED_CD_REL ? 1 : 0;
  f.loop = flags & LED_CD_LOOP ? 1 : 0;
  f.unit = d.radios ? (d.unit == UNIT_MIL ? UNIT_MIL : UNIT_MM) : d.unit;
  if (f.rel) {
    f.refx = refx, f.refy = refy;
  } else {
    f.refx = d.originx, f.refy = d.originy;
    f.fx = refx, f.fy = refy;
  }
  const int cartkey = vis_dialkey >= 0 ? vis_dialkey : d.keycart;
  const double fieldx = f.rel ? 8 : 3;
  // Rows of OK and Cancel ("Schleife" beside them) without the radios.
  constexpr double PLAIN_BUTTONS = 3.4, PLAIN_LOOPX = 11, LOOPX = 14;
  for (;;) {
    Items b;
    b.label(f.text(f.rel ? LED_CDT_XREL : LED_CDT_XABS), 0, 0);
    int ix = b.field(VIS_DF_LENGTH, d.decimals, f.fx, fieldx, 0);
    b.label(f.text(f.rel ? LED_CDT_YREL : LED_CDT_YABS), 0, 1);
    int iy = b.field(VIS_DF_LENGTH, d.decimals, f.fy, fieldx, 1);
    b.button(f.text(LED_CDT_POLAR), ACT_PAGE, 0, 2);
    int radio = -1;
    double buttons = PLAIN_BUTTONS;
    if (d.radios) {
      radio = b.units(f.unit, CART_UNITROW);
      buttons = CART_UNITROW + BUTTONS_BELOW;
    } else {
      b.okcancel(buttons);
    }
    if (f.loop) b.button(f.text(LED_CDT_LOOP), ACT_EXTRA, d.radios ? LOOPX : PLAIN_LOOPX, buttons);
    int r = run(f, b, cartkey, buttons + DLG_BOTTOM, radio, {{ix, &f.fx}, {iy, &f.fy}});
    if (r == -2 || (d.radios && r == ACT_UNIT)) continue;
    double px = 0, py = 0;
    int result;
    if (r == ACT_PAGE) {
      result = polarpage(f, &px, &py);
      if (result == POLAR_BACK) continue;
      if (result < 0) return -1;
    } else if (r == 0 || (r == ACT_EXTRA && f.loop)) {
      px = f.refx + f.fx, py = f.refy + f.fy;
      if (!formpointok(f, px, py)) continue;
      result = r == 0 ? 0 : 1;
    } else {
      return -1;
    }
    if (x) *x = px;
    if (y) *y = py;
    return result;
  }
}

LedCoordDlg led_coordprofile() {
  const LedState &s = led_st();
  LedCoordDlg d;
  d.keycart = s.profile.dlgcoord;
  d.keypolarrel = s.profile.dlgpolarrel;
  d.keypolarabs = s.profile.dlgpolarabs;
  d.unit = s.unit ? UNIT_MIL : UNIT_MM;
  d.originx = s.originx, d.originy = s.originy;
  d.lx = s.wslx, d.ly = s.wsly, d.ux = s.wsux, d.uy = s.wsuy;
  d.limits = s.profile.limitask ? LED_CL_ASK : LED_CL_REFUSE;
  return d;
}

int led_coorddialog(double *x, double *y, double refx, double refy, int flags) {
  return led_coordform(led_coordprofile(), x, y, refx, refy, flags);
}

int led_coordrun(int (*fn)(double *x, double *y, double refx, double refy, int flags), double *x,
                 double *y, double refx, double refy, int flags) {
  assert(fn);
  const int slot = vis_dialslot;
  vis_dialslot = 0;
  VisDialStash *saved = vis_dialstashout();
  if (!saved || vis_dialclr() != 0) {
    if (saved) vis_dialstashin(saved);
    vis_dialslot = slot;
    return -2;
  }
  int r = fn(x, y, refx, refy, flags);
  if (r != 0 && r != 1) r = -1;
  vis_dialclr();
  vis_dialstashin(saved);
  vis_dialslot = slot;
  return r;
}

int led_coordabs(double x, double y, int loop) { return coordinput(false, x, y, loop); }
int led_coordrel(double x, double y, int loop) { return coordinput(true, x, y, loop); }

int led_askcoord(double *x, double *y, int mode) {
  assert(x && y);
  double ux = *x * LED_UNITS_PER_METRE, uy = *y * LED_UNITS_PER_METRE;
  int r = mode == 0 ? led_coordabs(ux, uy, 0) : led_coordrel(ux, uy, 0);
  if (r < 0) return r;
  *x = vis_pointer.x * LED_METRES_PER_UNIT;
  *y = vis_pointer.y * LED_METRES_PER_UNIT;
  return r;
}

int led_askdistmetres(double *value, const char *prompt, int flags) {
  assert(value);
  flags &= LED_ASK_NEG | LED_ASK_TEXT | LED_ASK_STR | LED_ASK_ROUND;
  char format[LED_MSGMAX + 1];
  led_promptformat(prompt, flags & LED_ASK_STR, format, sizeof format);
  double v = *value * LED_UNITS_PER_METRE;
  int r = led_askdist(&v, format, flags);
  if (r == 0) *value = v * LED_METRES_PER_UNIT;
  return r;
}

int led_promptformat(const char *prompt, int strarg, char *out, int cap) {
  if (!out || cap <= 0) return 0;
  int n = 0;
  bool used = false;
  // Appends len bytes when they fit before the terminator.
  auto put = [&](const char *s, int len) {
    if (n + len > cap - 1) return false;
    std::memcpy(out + n, s, size_t(len));
    n += len;
    return true;
  };
  const char *p = prompt ? prompt : "";
  while (*p) {
    if (*p != '%') {
      if (!put(p, 1)) break;
      ++p;
      continue;
    }
    if (p[1] == '%') {
      if (!put(p, 2)) break;
      p += 2;
      continue;
    }
    // A conversion: flags, width and precision of at most two digits, the conversion letter.
    const char *q = p + 1;
    for (int k = 0; k < 5 && *q && std::strchr("-+ #0", *q); ++k) ++q;
    int width = 0, prec = 0;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q, ++width;
    bool valid = width <= 2;
    if (*q == '.') {
      ++q;
      while (std::isdigit(static_cast<unsigned char>(*q))) ++q, ++prec;
      valid = valid && prec <= 2;
    }
    valid = valid && !used && *q && std::strchr(strarg ? "s" : "feEgG", *q);
    if (valid) {
      if (!put(p, int(q - p) + 1)) break;
      used = true;
      p = q + 1;
    } else {
      if (!put("%%", 2)) break;
      ++p;
    }
  }
  out[n] = 0;
  return n;
}
