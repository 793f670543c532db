// Polygon input and the commands built on it.
#include "sed_polyinput.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "geo_circle.h"
#include "geo_polyin.h"
#include "ldm_table.h"
#include "led_menu.h"
#include "sed_abort.h"
#include "sed_ask.h"
#include "sed_attrchg.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_netupd.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_polyedit.h"
#include "sed_polymove.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double kTol = 0.01;

// Popup 102 entries and their popup 148 counterparts (-1: none there).
enum {
  E_DONE,
  E_BACK,
  E_DONENEW,
  E_REL,
  E_ABS,
  E_ARCLEFT,
  E_ARCRIGHT,
  E_DIRECTION,
  E_SIDE,
  E_SYMX,
  E_SYMY,
  E_SYMXY,
  E_SYMROT,
  E_AGAIN,
  E_ABORT,
  E_PICKPOLY,
  E_CROSSING,
  E_NONE,
};
int from148(int m) {
  static const int k[] = {E_DONE,     E_BACK,     E_DONENEW,  E_REL,   E_ABS,  E_ARCLEFT,
                          E_ARCRIGHT, E_PICKPOLY, E_CROSSING, E_AGAIN, E_ABORT};
  return m >= 0 && m <= 10 ? k[m] : E_NONE;
}

int g_crossing = 0;
int g_backward = 0;  // direction of the running input (the display's direction hook)
int inputdir() { return g_backward; }

bool centre(const GeoPoint &p) { return p.type == GEO_PT_CCW || p.type == GEO_PT_CW; }

enum class End { None, Finish, Abort };

struct Input {
  int type = 0;
  std::vector<GeoPoint> pts;
  int pos = 0;        // input position: new points go in before it
  bool back = false;  // backward input
  int arc = 0;        // announced arc: its centre's type
  bool keptclosed = false;
  bool hadclick = false;
  double clickx = 0, clicky = 0;
  int side = 0;
  int *repeat = nullptr;

  int n() const { return static_cast<int>(pts.size()); }
  bool closed() const { return keptclosed || !sed_polyopen(type); }
  // The neighbours of the input position: the point before it and the point at it (a closed
  // outline wraps round); -1 none.
  int before() const {
    if (pos > 0) return pos - 1;
    return closed() && n() > 1 ? n() - 1 : -1;
  }
  int at() const {
    if (pos < n()) return pos;
    return closed() && n() > 1 ? 0 : -1;
  }
  // The side at the start: 0 without points; the input direction with pick side mode 3; else
  // the first leg runs from the neighbour nearer to the pointer.
  void startside() {
    const int b = before(), a = at();
    if (n() == 0)
      side = 0;
    else if (sed_ipar(SED_IP_ANGLEDIR) == 3)
      side = back;
    else if (a >= 0 && b >= 0 && a != b)
      side = std::hypot(vis_pointer.x - pts[a].x, vis_pointer.y - pts[a].y) <
                     std::hypot(vis_pointer.x - pts[b].x, vis_pointer.y - pts[b].y)
                 ? 1
                 : 0;
    else
      side = 0;
  }
  // The reference point: the last point entered (before the input position going forward, at
  // it going backward); -1 none.
  int ref() const {
    if (back) return pos < n() ? pos : -1;
    return pos > 0 ? pos - 1 : -1;
  }
  const char *name() const { return sed_polytypename(type); }

  void prompt() {
    const int r = ref();
    if (arc && r >= 0)
      vis_promptf("%s. Polygonbogenmittelpunkt setzen!", name());
    else if (r >= 0 && centre(pts[r]))
      vis_promptf("%s. Polygonbogenendpunkt setzen!", name());
    else
      vis_promptf("%s. Polygonpunkt(e) setzen!", name());
  }

  // The point (x, y) into the polygon: onto the circle of an arc it ends or starts.
  void add(double x, double y) {
    if (!arc) {
      const int r = ref();
      const int r2 = r < 0 ? -1 : back ? (r + 1 < n() ? r + 1 : -1) : r - 1;
      if (r >= 0 && r2 >= 0 && centre(pts[r]) && !centre(pts[r2]))
        led_circlepoint(pts[r2].x, pts[r2].y, x, y, pts[r].x, pts[r].y, &x, &y);
      // The point at the input position's other side starts an arc: onto its circle.
      const int o = back ? (pos > 0 ? pos - 1 : -1) : (pos < n() ? pos : -1);
      const int o2 = o < 0 ? -1 : back ? o - 1 : (o + 1 < n() ? o + 1 : -1);
      if (o >= 0 && o2 >= 0 && centre(pts[o]) && !centre(pts[o2]))
        led_circlepoint(pts[o2].x, pts[o2].y, x, y, pts[o].x, pts[o].y, &x, &y);
    }
    pts.insert(pts.begin() + pos, GeoPoint{static_cast<float>(x), static_cast<float>(y),
                                           static_cast<signed char>(arc)});
    if (!back) ++pos;
    arc = 0;
  }

  bool announce(int left) {
    const int r = ref();
    if (r < 0 || centre(pts[r])) {
      vis_msgbox(1, "Kreisbogen Startpunkt fehlt!", "");
      return false;
    }
    arc = (left != 0) != back ? GEO_PT_CCW : GEO_PT_CW;
    return true;
  }

  void withdraw() {
    if (arc) {
      arc = 0;
      return;
    }
    const int r = ref();
    if (r < 0) return;
    pts.erase(pts.begin() + r);
    if (!back) --pos;
    if (pos > n()) pos = n();
  }

  End symmetry(int which) {
    if (pts.empty()) return End::Abort;
    vis_prompt(which == E_SYMROT ? "Ursprung fuer Drehsymmetrie selektieren!"
                                 : "Ursprung fuer Spiegelachse(n) selektieren!");
    if (sed_waitpoint(1) != 0) return End::None;
    static const int kSym[] = {GEO_SYM_X, GEO_SYM_Y, GEO_SYM_XY, GEO_SYM_ROT};
    std::vector<GeoPoint> out;
    const int r =
        geo_symmetric(pts.data(), n(), kSym[which - E_SYMX], vis_pointer.x, vis_pointer.y, 0, &out);
    if (r == -2) {
      vis_errnomem();
      return End::Abort;
    }
    if (r != 0) return End::None;
    pts.swap(out);
    pos = n();
    return End::Finish;
  }

  End pickpoly() {
    vis_prompt("Polygon selektieren!");
    // Picked by its nearest segment: a click anywhere on the outline, an arc included, takes it.
    SedNode *node = nullptr;
    if (sed_pickpolypt(&node, 0, -1) < 0 || !node) return End::None;
    const auto *p = static_cast<const SedPoly *>(sed_objrec(node->object, SED_OBJ_POLY));
    if (!p) return End::None;
    pts.assign(p->points, p->points + p->count);
    pos = n();
    return End::Finish;
  }

  // The preview: the points entered as a polygon of type 16 in the figure list. The point
  // before the input position (the last corner up to it) carries the type byte 16: the display
  // leaves its segment open for the band's legs; an open line's closing point is marked too.
  SedNode *preview = nullptr;
  std::vector<GeoPoint> shown;
  int shownpos = -1;
  bool showpreview() {
    auto same = [&] {
      if (shownpos != pos || shown.size() != pts.size()) return false;
      for (size_t i = 0; i < pts.size(); ++i)
        if (shown[i].x != pts[i].x || shown[i].y != pts[i].y || shown[i].type != pts[i].type)
          return false;
      return true;
    };
    if (preview && same()) return true;
    shown = pts, shownpos = pos;
    if (pts.empty()) {
      droppreview();
      return true;
    }
    std::vector<GeoPoint> q = pts;
    if (!closed()) sed_ptlistclose(q.data(), n(), 1, 0);
    for (int g = before(); g >= 0; --g)
      if (q[g].type == GEO_PT_CORNER || q[g].type == SED_PT_CLOSE) {
        q[g].type = SED_PT_CLOSE;
        break;
      }
    if (!preview) {
      preview = sed_storepoly(q.data(), n(), SED_POLY_PREVIEW, 0);
      if (!preview) return false;
      sed_drawnode(preview, 2);
      return true;
    }
    // The preview's object is new in this undo step: its record changes in place.
    SedObject *ob = sed_obj(preview->object);
    sed_erasenode(preview);
    void *d = ldm_reallocrec(ob->data, n(), sizeof(SedPoly), sizeof(GeoPoint));
    if (!d) return false;
    ob->data = d;
    auto *rec = static_cast<SedPoly *>(d);
    rec->count = n();
    for (int i = 0; i < n(); ++i) rec->points[i] = q[i];
    preview->boxok = 0;
    sed_drawnode(preview, 2);
    return true;
  }
  void droppreview() {
    if (!preview) return;
    sed_erasenode(preview);
    sed_noderetire(preview);
    preview = nullptr;
  }

  // The rubber band of the pass: an announced arc's circle, an arc ended about its centre, else
  // the two legs to the neighbours of the input position, the side's neighbour first. The
  // band's kind is returned.
  int band(SedInputRec *b) const {
    const int colour = sed_polycolour(type);
    b->cola = colour;
    const int r = ref();
    const int r2 = r < 0 ? -1 : back ? (r + 1 < n() ? r + 1 : -1) : r - 1;
    if (arc && r >= 0) {
      b->sx = b->bx = pts[r].x, b->sy = b->by = pts[r].y;
      b->arc1 = back ? 3 - arc : arc;
      return SED_RB_CENTRE;
    }
    if (r >= 0 && r2 >= 0 && centre(pts[r]) && !centre(pts[r2])) {
      b->sx = pts[r2].x, b->sy = pts[r2].y, b->bx = pts[r].x, b->by = pts[r].y;
      return (pts[r].type == GEO_PT_CCW) != back ? SED_RB_ARC : SED_RB_ARCREV;
    }
    int first = side ? at() : before(), second = side ? before() : at();
    if (first < 0) std::swap(first, second);
    if (first < 0) {
      b->cola = SED_NOCOLOR;
      b->sx = b->bx = vis_pointer.x, b->sy = b->by = vis_pointer.y;
      return SED_RB_NONE11;
    }
    b->sx = b->bx = pts[first].x, b->sy = b->by = pts[first].y;
    if (second >= 0 && second != first) {
      b->bx = pts[second].x, b->by = pts[second].y;
      b->colb = colour;
    }
    return SED_RB_LINE;
  }

  // One pass: a point, or the popup's action.
  End pass() {
    if (!showpreview()) {
      vis_errnomem();
      return End::Abort;
    }
    prompt();
    const int r = ref();
    SedInputRec b;
    const int kind = band(&b);
    sed_inputst().corner = side;
    g_backward = back ? 1 : 0;
    if (sed_placeband(kind, b, SED_FREECODE) == 0) {
      const double x = vis_pointer.x, y = vis_pointer.y;
      if (sed_ipar(SED_IP_DBLSEL) && hadclick && std::fabs(x - clickx) <= kTol &&
          std::fabs(y - clicky) <= kTol)
        return End::Finish;
      hadclick = true, clickx = x, clicky = y;
      add(x, y);
      return sed_ipar(SED_IP_JUMPFINISH) ? End::Finish : End::None;
    }
    const bool select = type == SED_POLY_SELECT && pts.empty();
    int m;
    do m = led_menuinput(select ? 148 : 102, 1, 0);
    while (m == LED_MENU_AGAIN);
    const int e = m == LED_MENU_CANCEL ? E_ABORT : select ? from148(m) : m;
    hadclick = false;
    switch (e) {
      case E_DONE: return End::Finish;
      case E_BACK:
        if (pts.empty() && !arc) return End::Finish;
        withdraw();
        return End::None;
      case E_DONENEW:
        if (repeat) *repeat = 1;
        return End::Finish;
      case E_REL:
      case E_ABS: {
        const double jx = r >= 0 ? pts[r].x : sed_elem.hdr.ox;
        const double jy = r >= 0 ? pts[r].y : sed_elem.hdr.oy;
        if ((e == E_REL ? sed_jumprel(jx, jy, 0) : sed_jumpabs(jx, jy, 0)) == 0) {
          add(vis_pointer.x, vis_pointer.y);
          if (sed_ipar(SED_IP_JUMPFINISH)) return End::Finish;
        }
        return End::None;
      }
      case E_ARCLEFT:
      case E_ARCRIGHT: announce(e == E_ARCLEFT); return End::None;
      case E_DIRECTION:
        if (!back && pos > 0) {
          back = true, --pos;
        } else if (back && pos < n()) {
          back = false, ++pos;
        }
        if (sed_ipar(SED_IP_ANGLEDIR) == 3) side = back;
        return End::None;
      case E_SIDE: side = !side; return End::None;
      case E_SYMX:
      case E_SYMY:
      case E_SYMXY:
      case E_SYMROT: return symmetry(e);
      case E_PICKPOLY: return pickpoly();
      case E_CROSSING: g_crossing = 1; return End::None;
      case E_ABORT: return End::Abort;
      default: return End::None;
    }
  }
};

// The stored form of the input: 0 with *out; -1 refused (shown; the caller cancels), -2 memory.
int finish(Input &in, std::vector<GeoPoint> *out) {
  const bool open = sed_polyopen(in.type) && !in.keptclosed;
  int r = geo_inputpoints(in.pts.data(), in.n(), open, out);
  if (r == 0 && out->size() < 2) return 1;
  if (r == 0 && sed_polyopen(in.type)) {
    if (in.keptclosed) out->push_back(out->front());
    return 0;
  }
  if (r == 0) r = sed_polyfinish(in.type, out->data(), static_cast<int>(out->size()), out);
  if (r == -2) return -2;
  if (r != 0 && in.type != SED_POLY_SELECT &&
      vis_msgboxverify("Ungueltiges Polygon als Grafiklinie platzieren ?", "") == 1) {
    in.type = SED_POLY_LINE;
    return finish(in, out);
  }
  if (r != 0) vis_errmsg("Das definierte Polygon ist ungueltig!");
  return r;
}

}  // namespace

int &sed_polycrossing() { return g_crossing; }

SedNode *sed_polyinput(int type, const GeoPoint *points, int count, int index, int edit,
                       int *repeat) {
  Input in;
  in.type = type;
  in.repeat = repeat;
  if (repeat) *repeat = 0;
  try {
    in.pts.assign(points, points + count);
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return nullptr;
  }
  // An edited end of a line whose ends coincide may keep it closed.
  if (edit && sed_keepclosed(type, points, count, index == 0 || index == count - 1, false)) {
    in.pts.pop_back();
    index = 0;
    in.keptclosed = true;
  }
  if (edit && index >= 0 && index < in.n()) {
    in.pts.erase(in.pts.begin() + index);
    in.pos = index;
  } else if (in.n() > 0) {
    in.pos = index >= in.n() - 1 ? 0 : index + 1;
  }
  in.back = in.n() > 0 && in.pos == 0 && !edit;
  if (edit && in.pos == 0 && in.n() > 0 && !in.keptclosed) in.back = true;
  in.startside();
  // The display shows the input's direction; the point input's corner choice is the side.
  SedShellOps &ops = sed_shellops();
  int (*const keepdir)() = ops.polydir;
  const int keepcorner = sed_inputst().corner;
  ops.polydir = inputdir;
  End end = End::None;
  while (end == End::None) end = in.pass();
  in.droppreview();
  ops.polydir = keepdir;
  sed_inputst().corner = keepcorner;
  vis_clrmsg();
  if (end == End::Abort) {
    sed_abortcmd();
    return nullptr;
  }
  std::vector<GeoPoint> out;
  const int r = finish(in, &out);
  if (r == 1) return nullptr;  // fewer than two points: nothing
  if (r != 0) {
    if (r == -2) vis_errnomem();
    sed_abortcmd();
    return nullptr;
  }
  SedNode *node = sed_storepoly(out.data(), static_cast<int>(out.size()), in.type, 0);
  if (!node) {
    vis_errnomem();
    sed_abortcmd();
    return nullptr;
  }
  sed_drawnode(node, 2);
  return node;
}

int sed_newpoly(int type) {
  if (sed_elem.cls < 0 || (type == SED_POLY_CONTACT && sed_elem.cls != SED_CLASS_MARKER))
    return sed_refuse();
  static const struct {
    int type;
    const char *name;
  } kNames[] = {{SED_POLY_LINE, "Neue Grafik&linie"},
                {SED_POLY_DOTLINE, "Neue Punk&tlinie"},
                {SED_POLY_AREA, "Neue Grafik&flaeche"},
                {SED_POLY_CONTACT, "Neuer Ko&ntaktbereich"}};
  const char *undoname = "";
  for (const auto &k : kNames)
    if (k.type == type) undoname = k.name;
  int repeat = 0;
  do {
    sed_cmdbegin();
    sed_polyinput(type, nullptr, 0, 0, 0, &repeat);
    if (repeat) {
      const int r = sed_netupdate();
      if (r < 0) return r;
    }
    sed_setundoname(undoname);
    sed_storependingname();
  } while (repeat);
  return 0;
}

int sed_polycorner(int mode) {
  if (sed_elem.cls < 0) return sed_refuse();
  for (;;) {
    vis_prompt(mode ? "Polygonecke zum Bewegen selektieren!"
                    : "Polygonsegment fuer die Eckeneinfuegung selektieren!");
    SedNode *node = nullptr;
    const int index = sed_pickpolypt(&node, mode ? 1 : 0, -1);
    if (index < 0 || !node) return -1;
    if (sed_anchored(node)) return -1;
    const auto *p = static_cast<const SedPoly *>(sed_objrec(node->object, SED_OBJ_POLY));
    if (!p) return -1;
    sed_cmdbegin();
    const std::vector<GeoPoint> pts(p->points, p->points + p->count);
    const int type = p->type;
    sed_erasenode(node);
    sed_noderetire(node);
    int repeat = 0;
    SedNode *n =
        sed_polyinput(type, pts.data(), static_cast<int>(pts.size()), index, mode, &repeat);
    if (!n) return -1;
    if (sed_copyrules(n, node) != 0) {
      vis_errnomem();
      return -1;
    }
    if (n->rule >= 0) sed_drawnode(n, 2);
    if (!repeat) return 0;
    const int r = sed_netupdate();
    if (r < 0) return r;
  }
}
