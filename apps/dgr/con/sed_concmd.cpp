// Connection and bus commands (400, 401, 403..413).
#include "sed_concmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "led_menu.h"
#include "sed_abort.h"
#include "sed_ask.h"
#include "sed_bustapeng.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_net.h"
#include "sed_netupd.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_pintest.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_shell.h"
#include "sed_split.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double kSame = 0.01;  // points closer than this in both coordinates are one
constexpr const char *kGlued = "Element ist verankert!";
constexpr const char *kNoPick = "Kein Pickelement gefunden!";
constexpr const char *kNoPath = "Verbindung ist nicht mit drei Segmenten moeglich!";
constexpr const char *kNewName = "Neue &Verbindung";

// Entries of popup 136.
enum {
  E_DONE = 0,
  E_GOON = 1,
  E_JUMPREL = 2,
  E_JUMPABS = 3,
  E_TARGET = 4,
  E_ROUTE = 5,
  E_CORNERSOFF = 6,
  E_CORNERSON = 7,
  E_ABORT = 8,
};

struct Pt {
  int x = 0, y = 0;
};

// The start of every command: plans only, base variant only.
bool allowed() {
  if (sed_elem.cls != SED_CLASS_PLAN) return sed_refuse(), false;
  return sed_chkbasevariant() == 0;
}

const SedConLine *lineof(const SedNode *n) {
  return n ? static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE)) : nullptr;
}

// The net table index of segment seg of the node, -1 when unknown.
int segnet(SedNode *node, int seg) {
  const int *nets = sed_nodenets(node);
  if (!nets || node->netcount <= 0) return -1;
  const int idx = node->netcount > 1 ? (seg < node->netcount ? nets[seg] : -1) : nets[0];
  return idx >= 0 && idx < sed_netcount() ? idx : -1;
}

// The names of the net of segment seg ("-unbenannt-" without names or net).
void netnames(SedNode *node, int seg, char *out, int size) {
  const int idx = segnet(node, seg);
  const SedNet *net = idx >= 0 ? sed_netrec(idx) : nullptr;
  sed_netnames(out, size, "%s", net ? net->number : -1, 0);
}

bool gluedfixed(const SedConSeg &s) { return (s.flags & SED_SEG_GLUED) && !sed_st().editanchored; }

// Removes segment seg (a glued one only while anchored elements may be edited): 0, 1 glued
// (nothing changed, "Element ist verankert!" shown), -1 failure.
int removeseg(SedNode *node, int seg, int tidy) {
  const SedConLine *l = lineof(node);
  if (!l || seg < 0 || seg >= l->count) return -1;
  if (gluedfixed(l->segs[seg])) return vis_errmsg(kGlued), 1;
  if (l->segs[seg].flags & SED_SEG_GLUED) return sed_conlinecut(node, seg, 0, sed_conredraw);
  return sed_delconseg(node, seg, tidy, 0, sed_conredraw);
}

// While a point is awaited, the info display (when on) shows the connection information;
// it is reset after the point.
struct InfoWait {
  InfoWait() { sed_ipar(SED_IP_INFOSTATE) = sed_ipar(SED_IP_INFODISP) ? 2 : 0; }
  ~InfoWait() { sed_ipar(SED_IP_INFOSTATE) = 0; }
  InfoWait(const InfoWait &) = delete;
  InfoWait &operator=(const InfoWait &) = delete;
};

// One point with a band of kind from (sx, sy) (shape: previous and next point, or null).
int readpoint(int kind, double sx, double sy, const double *shape, int ccode) {
  InfoWait info;
  return sed_placepoint(kind, sx, sy, sx, sy, shape, ccode);
}

int oncon(double v) { return sed_tocon(v); }
double toworld(int c) { return c * SED_CONUNIT; }
// A point on a bus: on a bus segment, or in the contact area of a bus pin.
bool onbus(double x, double y) {
  const int cx = oncon(x), cy = oncon(y);
  for (int orient : {0, 1}) {
    SedNode *n = nullptr;
    int seg = -1;
    if (sed_consegat(cx, cy, orient, &n, &seg) == 0) continue;
    const SedConLine *l = lineof(n);
    if (l && seg >= 0 && seg < l->count && l->segs[seg].bus) return true;
  }
  return sed_pointonbus(x, y) == 1;
}

// Adds the segment (a, b) with the rules of rule and the bus byte; *out its line (null for an
// empty segment). false after the memory message.
bool addseg(Pt a, Pt b, int rule, int bus, SedNode **out) {
  *out = nullptr;
  if (a.x == b.x && a.y == b.y) return true;
  return sed_addconseg(a.x, a.y, b.x, b.y, rule, bus, out, sed_conredraw) == 0;
}

// The taps of segment seg of the old line between a and b onto the new line (null: none).
bool copytaps(SedNode *to, SedNode *from, int seg, Pt a, Pt b) {
  if (!to || !from) return true;
  return sed_copytapsrange(to, from, seg, a.x, a.y, b.x, b.y, 0) == 0;
}

int nomem() {
  vis_errnomem();
  return -1;
}

// Segments were added, moved or removed: the next net update rebuilds the nets and checks for
// joined named nets.
void changed() {
  sed_elem.netrebuild = 1;
  sed_ipar(SED_IP_NETJOIN) = 1;
}

// ---- New connection ---------------------------------------------------------------------------

// The junction marker reference exists or is loaded now. false when it is missing.
bool junctionready() {
  if (sed_junctionmacro() >= 0) return true;
  sed_undocommit();
  if (SedNode *stale = sed_junctionnode()) {
    sed_erasenode(stale);
    sed_nodedelete(stale);
  }
  char name[SED_NAMELEN + 1] = "";
  if (uli_vargetstr("DEFJCTMAC_DGR", name, SED_NAMELEN) != 0) name[0] = 0;
  name[SED_NAMELEN] = 0;
  if (name[0] && vis_inputname(name) <= 0) name[0] = 0;
  if (!name[0]) utl_copyname(name, "junction");
  int fromlib = 0;
  const int macro = sed_macroload(SED_CLASS_MARKER, name, &fromlib);
  if (macro == -2) vis_errmsgf("Verbindungspunkt-Marker '%s' nicht in Bibliothek!", name);
  if (macro < 0 || sed_addjunctionref(name) != 0) return false;
  sed_redraw();
  return true;
}

// The first queued interaction is a pointer input with the keep flag.
bool keepflag() {
  int kind = -1, use = 0, value = 0;
  return vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, &value, nullptr, nullptr) == 0 &&
         kind == VIS_IACT_MOUSE && (value & 1);
}

struct NewCon {
  int ownbus;
  int bus;
  bool once;
  bool started = false;
  double lx = 0, ly = 0;  // last point
  bool target = false;
  double tx = 0, ty = 0;
  bool hadpoint = false;
  double px = 0, py = 0;  // previous entered point (double selection)

  const char *what() const { return bus ? "Busverbindung" : "Verbindung"; }

  enum Next { GOON, FINISH, END, FAIL };

  // Step 6 and 7: the point taken.
  Next take(double x, double y) {
    if (onbus(x, y)) bus = 1;
    if (!started) {
      sed_cmdbegin();
      started = true;
      lx = x, ly = y;
      return GOON;
    }
    const Pt p{oncon(x), oncon(y)}, l{oncon(lx), oncon(ly)};
    int rc;
    if (sed_ipar(SED_IP_AUTOCORNER)) {
      const Pt c = sed_editopts().cornerorient == 0 ? Pt{p.x, l.y} : Pt{l.x, p.y};
      rc = sed_conaddsplit(p.x, p.y, c.x, c.y, bus);
      if (rc == 0) rc = sed_conaddsplit(c.x, c.y, l.x, l.y, bus);
    } else {
      rc = sed_conaddsplit(p.x, p.y, l.x, l.y, bus);
    }
    if (rc != 0) return FAIL;
    changed();
    lx = x, ly = y;
    const int ends = sed_pointconnects(x, y);
    if (ends < 0) return FAIL;
    if (ends == 1) {
      if (sed_netupdate() < 0) return FAIL;
      if (once) return FINISH;
      started = false;
      bus = ownbus;
    }
    if (target && std::fabs(x - tx) <= kSame && std::fabs(y - ty) <= kSame) return FINISH;
    return GOON;
  }

  // Step 5: the double selection, then the point.
  Next entered(double x, double y) {
    if (sed_ipar(SED_IP_DBLSEL) && hadpoint && std::fabs(x - px) <= kSame &&
        std::fabs(y - py) <= kSame)
      return FINISH;
    hadpoint = true, px = x, py = y;
    return take(x, y);
  }

  Next popup() {
    int m;
    do m = led_menuinput(136, 1, 0);
    while (m == LED_MENU_AGAIN);
    switch (m) {
      case E_DONE: return FINISH;
      case E_GOON: return GOON;
      case E_JUMPREL:
      case E_JUMPABS: {
        const int r = m == E_JUMPREL ? sed_jumprel(lx, ly, 0) : sed_jumpabs(lx, ly, 0);
        if (r != 0) return GOON;
        const double x = vis_pointer.x, y = vis_pointer.y;
        if (std::fabs(x - lx) > kSame && std::fabs(y - ly) > kSame) return GOON;
        return take(x, y);
      }
      case E_TARGET: {
        vis_promptf("%s Endpunkt setzen!", what());
        const double shape[4] = {lx, ly, lx, ly};
        const int r = readpoint(SED_RB_LINE, lx, ly, shape, SED_FREECODE);
        if (r != 0) return entered(vis_pointer.x, vis_pointer.y);
        target = true, tx = vis_pointer.x, ty = vis_pointer.y;
        return GOON;
      }
      case E_ROUTE: {
        if (!target) {
          vis_errmsg("Das Verbindungsziel ist noch nicht markiert!");
          return GOON;
        }
        if (onbus(tx, ty)) bus = 1;
        const int r = sed_routecon(lx, ly, tx, ty, bus, -1);
        if (r < 0) return FAIL;
        if (r == 1) {
          vis_errmsg(kNoPath);
          return GOON;
        }
        changed();
        return FINISH;
      }
      case E_CORNERSOFF:
      case E_CORNERSON: sed_ipar(SED_IP_AUTOCORNER) = m == E_CORNERSON; return GOON;
      default: sed_abortcmd(); return END;
    }
  }

  int run() {
    for (;;) {
      if (started)
        vis_promptf("%sseckpunkt(e) setzen!", what());
      else
        vis_promptf("%s Startpunkt setzen!", what());
      const double shape[4] = {lx, ly, tx, ty};
      const int r = readpoint(started ? SED_RB_LINE : SED_RB_NONE11, lx, ly,
                              target ? shape : nullptr, sed_st().anglefree ? SED_FREECODE : 1);
      Next n;
      if (r == 0) {
        n = entered(vis_pointer.x, vis_pointer.y);
      } else if (!started) {
        n = FINISH;
      } else {
        n = popup();
      }
      if (n == FAIL) return -1;
      if (n == END) return -1;
      if (n == FINISH) break;
    }
    sed_setundoname(kNewName);
    vis_clrmsg();
    return 0;
  }
};

// ---- Segment edits ----------------------------------------------------------------------------

// The picked segment with its ends, rules and bytes.
struct Picked {
  SedNode *node = nullptr;
  int seg = -1, end = 0;
  SedConSeg s{};
  int orient = 0;
  Pt a, b;  // start and end point
  char names[SED_TEXTLEN + 1] = "";
};

// Prompt and pick; glued segments refused when refuseglued. false when the command ends.
bool pickseg(const char *prompt, int endmode, bool refuseglued, Picked *p) {
  vis_prompt(prompt);
  int r;
  {
    InfoWait info;
    r = sed_pickconsegwait(&p->node, &p->seg, endmode, 0, -1);
  }
  const SedConLine *l = r >= 0 ? lineof(p->node) : nullptr;
  if (!l || p->seg < 0 || p->seg >= l->count) return false;
  p->end = r;
  p->s = l->segs[p->seg];
  p->orient = l->orient;
  sed_consegends(p->node, p->seg, &p->a.x, &p->a.y, &p->b.x, &p->b.y);
  if (segnet(p->node, p->seg) < 0) {
    // Nets not known since the last change: brought up to date first.
    sed_elem.netrebuild = 1;
    if (sed_netupdate() < 0) return false;
  }
  netnames(p->node, p->seg, p->names, sizeof p->names);
  if (refuseglued && gluedfixed(p->s)) {
    vis_errmsg(kGlued);
    return false;
  }
  return true;
}

// A neighbour removed at one end of a moved or split segment.
struct Neighbour {
  SedNode *node = nullptr;
  int seg = -1;
  Pt far;
};

// When exactly one other segment ends at pt with a clear end flag there (and collinear only
// with the given orientation, -1 any), it is removed and noted. false on failure.
bool takeneighbour(Pt pt, int orient, Neighbour *nb) {
  SedNode *n = nullptr;
  int seg = -1;
  if (sed_conatpoint(pt.x, pt.y, 1, &n, &seg) != 1 || !n) return true;
  const SedConLine *l = lineof(n);
  if (!l || seg < 0 || seg >= l->count || (orient >= 0 && l->orient != orient)) return true;
  Pt a, b;
  sed_consegends(n, seg, &a.x, &a.y, &b.x, &b.y);
  const bool atstart = a.x == pt.x && a.y == pt.y, atend = b.x == pt.x && b.y == pt.y;
  const SedConSeg &s = l->segs[seg];
  if (!(atstart || atend) || ((atstart ? s.sflags : s.eflags) & SED_PT_PIN) || gluedfixed(s))
    return true;
  const int r = removeseg(n, seg, 1);
  if (r != 0) return false;
  nb->node = n, nb->seg = seg, nb->far = atstart ? b : a;
  return true;
}

// The point on the line of orientation orient with fixed coordinate at, level with p.
Pt project(Pt p, int orient, int at) { return orient ? Pt{at, p.y} : Pt{p.x, at}; }

int movecorner(Picked &p) {
  const Pt corner = p.end ? p.b : p.a, other = p.end ? p.a : p.b;
  vis_promptf("Netz '%s'. Neue Verbindungseckpunktposition setzen!", p.names);
  if (readpoint(SED_RB_LINE, toworld(other.x), toworld(other.y), nullptr, 1) != 0)
    return sed_abortcmd(), -1;
  Pt n{oncon(vis_pointer.x), oncon(vis_pointer.y)};
  // A corner off both axes keeps the segment's direction.
  if (n.x != other.x && n.y != other.y) n = p.orient ? Pt{other.x, n.y} : Pt{n.x, other.y};
  const int bus = p.s.bus || onbus(vis_pointer.x, vis_pointer.y);
  SedNode *out = nullptr;
  if (!addseg(other, n, p.s.rule, bus, &out) || !copytaps(out, p.node, p.seg, other, n))
    return nomem();
  if (sed_bustapfollow(corner.x, corner.y, n.x, n.y, p.orient, 0) < 0) return nomem();
  changed();
  return 0;
}

}  // namespace

int sed_segdraginput(int mode, int orient, int ax, int ay, int bx, int by) {
  InfoWait info;
  for (;;) {
    SedInputRec rec;
    rec.mode = SED_RB_NONE11;
    rec.orient = orient;
    rec.ax = ax, rec.ay = ay, rec.cbx = bx, rec.cby = by;
    double x = 0, y = 0;
    const int r =
        sed_inputloop(mode == 2 ? sed_rubbercorner : sed_rubberseg, &rec, 1, 0, 0, 0, 0, 0, &x, &y);
    if (r <= 1) return r;
    sed_afterpass(r);
  }
}

int sed_bustapfollow(int ox, int oy, int nx, int ny, int orient, int mode) {
  return sed_bustapedit(ox, oy, nx, ny, orient, mode, nullptr);
}

int sed_setbustapmode(int mode) {
  if (mode < 0 || mode > 7) return -1;
  return sed_setruleint(SED_ROBJ_ELEM, 0, nullptr, "bustap_mode", mode, 3);
}

int sed_newcon(int bus, int fresh, double x, double y) {
  if (!allowed()) return -1;
  if (!junctionready()) return -1;
  NewCon c{bus, bus, !fresh || keepflag()};
  if (!fresh) {
    sed_cmdbegin();
    c.started = true;
    c.lx = x, c.ly = y;
    if (onbus(x, y)) c.bus = 1;
  }
  return c.run();
}

int sed_p2pcon() {
  if (!allowed()) return -1;
  vis_prompt("Startpunkt fuer die Punkt-zu-Punkt-Verbindung setzen!");
  if (readpoint(SED_RB_NONE11, vis_pointer.x, vis_pointer.y, nullptr, SED_FREECODE) != 0)
    return vis_clrmsg(), -1;
  const double sx = vis_pointer.x, sy = vis_pointer.y;
  vis_prompt("Verbindung Endpunkt setzen!");
  if (readpoint(SED_RB_LINE, sx, sy, nullptr, SED_FREECODE) != 0) return vis_clrmsg(), -1;
  const double ex = vis_pointer.x, ey = vis_pointer.y;
  sed_cmdbegin();
  const int r = sed_routecon(sx, sy, ex, ey, onbus(sx, sy) || onbus(ex, ey), -1);
  if (r < 0) return -1;
  if (r == 1) vis_errmsg(kNoPath);
  changed();
  vis_clrmsg();
  return 0;
}

int sed_movesegment(int corner) {
  if (!allowed()) return -1;
  Picked p;
  if (!pickseg(corner ? "Verbindungseckpunkt selektieren!" : "Verschiebungssegment selektieren!",
               corner, true, &p))
    return -1;
  sed_cmdbegin();
  if (removeseg(p.node, p.seg, 1) != 0) return -1;
  const Pt picked = p.end ? p.b : p.a;
  if (corner && sed_conatpoint(picked.x, picked.y, 1, nullptr, nullptr) == 0) return movecorner(p);
  // The neighbours at both ends, removed where they only continue this segment.
  Pt ends[2] = {p.a, p.b};
  const unsigned char flags[2] = {p.s.sflags, p.s.eflags};
  Neighbour nb[2];
  for (int e = 0; e < 2; ++e) {
    if (!takeneighbour(ends[e], -1, &nb[e])) return nomem();
    if (nb[e].node) ends[e] = nb[e].far;
  }
  vis_promptf(corner ? "Netz '%s'. Neue Verbindungseckpunktposition setzen!"
                     : "Netz '%s'. Neue Verbindungssegmentposition setzen!",
              p.names);
  if (sed_segdraginput(1, p.orient, ends[0].x, ends[0].y, ends[1].x, ends[1].y) != 0)
    return sed_abortcmd(), -1;
  const int bus = p.s.bus || onbus(vis_pointer.x, vis_pointer.y);
  const int at = p.orient ? oncon(vis_pointer.x) : oncon(vis_pointer.y);
  const Pt n0 = project(ends[0], p.orient, at), n1 = project(ends[1], p.orient, at);
  SedNode *out = nullptr;
  if (!addseg(n0, n1, p.s.rule, bus, &out) || !copytaps(out, p.node, p.seg, n0, n1)) return nomem();
  const Pt news[2] = {n0, n1};
  for (int e = 0; e < 2; ++e) {
    const int moved = sed_bustapfollow(ends[e].x, ends[e].y, news[e].x, news[e].y, p.orient, 0);
    if (moved < 0) return nomem();
    if (moved == 1) continue;
    const bool follows = (sed_editopts().segmovemode & 4) || bus;
    if (follows && !nb[e].node && !(flags[e] & SED_PT_PIN) &&
        sed_conatpoint(ends[e].x, ends[e].y, 1, nullptr, nullptr) == 0)
      continue;
    SedNode *link = nullptr;
    if (!addseg(news[e], ends[e], p.s.rule, bus, &link)) return nomem();
    if (nb[e].node && !copytaps(link, nb[e].node, nb[e].seg, news[e], ends[e])) return nomem();
  }
  changed();
  return 0;
}

int sed_splitsegment() {
  if (!allowed()) return -1;
  Picked p;
  if (!pickseg("Zu teilendes Segment selektieren!", 0, true, &p)) return -1;
  sed_cmdbegin();
  if (removeseg(p.node, p.seg, 1) != 0) return -1;
  const Pt at{oncon(vis_pointer.x), oncon(vis_pointer.y)};
  const int da = std::abs(p.a.x - at.x) + std::abs(p.a.y - at.y);
  const int db = std::abs(p.b.x - at.x) + std::abs(p.b.y - at.y);
  const Pt fixed = da <= db ? p.b : p.a;
  const Pt mend = da <= db ? p.a : p.b;
  Pt moving = mend;
  Neighbour nb;
  if (!takeneighbour(mend, p.orient, &nb)) return nomem();
  if (nb.node) moving = nb.far;
  vis_promptf("Netz '%s'. Neue Verbindungssegmentposition setzen!", p.names);
  if (sed_segdraginput(2, p.orient, fixed.x, fixed.y, moving.x, moving.y) != 0)
    return sed_abortcmd(), -1;
  const Pt d{oncon(vis_pointer.x), oncon(vis_pointer.y)};
  // The step: along the old line to the drag point's level, across, along the new line.
  const Pt k1 = p.orient ? Pt{fixed.x, d.y} : Pt{d.x, fixed.y};
  const Pt k2 = p.orient ? Pt{d.x, moving.y} : Pt{moving.x, d.y};
  SedNode *old = nullptr, *cross = nullptr, *fresh = nullptr;
  if (!addseg(fixed, k1, p.s.rule, p.s.bus, &old) || !copytaps(old, p.node, p.seg, fixed, k1) ||
      !addseg(k1, d, p.s.rule, p.s.bus, &cross) || !addseg(d, k2, p.s.rule, p.s.bus, &fresh) ||
      !copytaps(fresh, p.node, p.seg, d, k2))
    return nomem();
  const int moved = sed_bustapfollow(moving.x, moving.y, k2.x, k2.y, p.orient, 0);
  if (moved < 0) return nomem();
  if (moved == 0) {
    SedNode *link = nullptr;
    if (!addseg(k2, moving, p.s.rule, p.s.bus, &link) ||
        (nb.node && !copytaps(link, nb.node, nb.seg, k2, moving)))
      return nomem();
  }
  changed();
  return 0;
}

int sed_delsegment() {
  if (!allowed()) return -1;
  Picked p;
  if (!pickseg("Zu loeschendes Segment selektieren!", 0, false, &p)) return -1;
  sed_cmdbegin();
  const int r = removeseg(p.node, p.seg, 1);
  if (r != 0) return r < 0 ? nomem() : -1;
  for (const Pt &e : {p.a, p.b})
    if (sed_bustapfollow(e.x, e.y, e.x, e.y, p.orient, 1) < 0) return nomem();
  changed();
  vis_statmsgf("Netz '%s' Segment geloescht.", p.names);
  return 0;
}

int sed_delcon() {
  if (!allowed()) return -1;
  Picked p;
  if (!pickseg("Zu loeschende Verbindung selektieren!", 0, false, &p)) return -1;
  sed_cmdbegin();
  const int r = removeseg(p.node, p.seg, 1);
  if (r != 0) return r < 0 ? nomem() : -1;
  for (Pt pt : {p.a, p.b}) {
    // Follow the connection while exactly one segment ends here with a clear end flag.
    int orient = p.orient;
    for (int guard = 0; guard < 1 << 20; ++guard) {
      SedNode *n = nullptr;
      int seg = -1;
      if (sed_conatpoint(pt.x, pt.y, 1, &n, &seg) != 1 || !n) break;
      const SedConLine *l = lineof(n);
      Pt a, b;
      if (!l || sed_consegends(n, seg, &a.x, &a.y, &b.x, &b.y) < 0) break;
      const bool atstart = a.x == pt.x && a.y == pt.y, atend = b.x == pt.x && b.y == pt.y;
      const SedConSeg &s = l->segs[seg];
      if (!(atstart || atend) || ((atstart ? s.sflags : s.eflags) & SED_PT_PIN) || gluedfixed(s))
        break;
      orient = l->orient;
      if (removeseg(n, seg, 1) != 0) return nomem();
      pt = atstart ? b : a;
    }
    if (sed_bustapfollow(pt.x, pt.y, pt.x, pt.y, orient, 1) < 0) return nomem();
  }
  changed();
  sed_undonamefmt("%Verbindung &loeschen", p.names);
  vis_statmsgf("Netz '%s' Verbindung geloescht.", p.names);
  return 0;
}

int sed_delnet() {
  if (!allowed()) return -1;
  Picked p;
  if (!pickseg("Zu loeschendes Netz selektieren!", 0, false, &p)) return -1;
  // Every segment's net must be known: the nets are brought up to date when a line lacks them.
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (lineof(n) && !sed_nodenets(n)) {
      sed_elem.netrebuild = 1;
      if (sed_netupdate() < 0) return -1;
      break;
    }
  const int net = segnet(p.node, p.seg);
  // The segments of the net, line by line; a glued one refuses the whole net first.
  struct Line {
    int orient, fixed;
    std::vector<int> segs;
  };
  std::vector<Line> lines;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    const SedConLine *l = lineof(n);
    if (!l) continue;
    Line ln{l->orient, l->fixed, {}};
    for (int i = 0; i < l->count; ++i) {
      const bool member = net >= 0 ? segnet(n, i) == net : (n == p.node && i == p.seg);
      if (!member) continue;
      if (gluedfixed(l->segs[i])) return vis_errmsg(kGlued), -1;
      ln.segs.push_back(i);
    }
    if (!ln.segs.empty()) lines.push_back(std::move(ln));
  }
  sed_cmdbegin();
  for (const Line &ln : lines)
    for (auto it = ln.segs.rbegin(); it != ln.segs.rend(); ++it) {
      SedNode *n = sed_conlinefind(ln.orient, ln.fixed);
      if (!n || removeseg(n, *it, 0) != 0) return nomem();
    }
  changed();
  sed_undonamefmt("&Netz loeschen", p.names);
  vis_statmsgf("Netz '%s' geloescht.", p.names);
  return 0;
}

int sed_defbus() {
  if (!allowed()) return -1;
  Picked p;
  if (!pickseg("Verbindung fuer die Busdefinition selektieren!", 0, false, &p)) return -1;
  sed_cmdbegin();
  if (sed_setsegbus(p.node, p.seg, p.s.bus ? 0 : 1, sed_conredraw) != 0) return nomem();
  changed();
  return 0;
}

namespace {

// The bus tap commands' point: false when the wait was cancelled (message line cleared) or no
// bus tap lies there ("Kein Pickelement gefunden!").
bool tappoint(const char *prompt) {
  vis_prompt(prompt);
  int r;
  {
    InfoWait info;
    r = sed_waitpoint(1);
  }
  if (r != 0) return vis_clrmsg(), false;
  SedNode *node = nullptr;
  if (sed_pickat(vis_pointer.x, vis_pointer.y, SED_PK_BUSTAP, 0, -1, sed_picktol(), &node, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr) != 1)
    return vis_errmsg(kNoPick), false;
  return true;
}

int tapedit(int del) {
  if (!allowed()) return -1;
  if (!tappoint(del ? "Zu loeschenden Bustap selektieren!" : "Zu bewegenden Bustap selektieren!"))
    return -1;
  const int r = sed_movebustap(vis_pointer.x, vis_pointer.y, del);
  if (r == 0) return vis_errmsg(kNoPick), -1;
  if (r < 0) return -1;
  changed();
  if (!del) vis_clrmsg();
  return 0;
}

}  // namespace

int sed_movebustapcmd() { return tapedit(0); }
int sed_delbustap() { return tapedit(1); }

int sed_renamebustapcmd() {
  if (!allowed()) return -1;
  if (!tappoint("Umzubenennenden Bustap selektieren!")) return -1;
  return sed_renamebustap(vis_pointer.x, vis_pointer.y) < 0 ? -1 : 0;
}

void sed_concmdwire() {
  sed_sethandler(400, [](int, int, int) { return sed_newcon(0, 1, 0, 0); });
  sed_sethandler(413, [](int, int, int) { return sed_newcon(1, 1, 0, 0); });
  sed_sethandler(401, [](int, int, int) { return sed_defbus(); });
  sed_sethandler(403, [](int, int, int) { return sed_movebustapcmd(); });
  sed_sethandler(404, [](int, int, int) { return sed_delbustap(); });
  sed_sethandler(405, [](int, int, int) { return sed_renamebustapcmd(); });
  sed_sethandler(406, [](int, int, int) { return sed_movesegment(0); });
  sed_sethandler(407, [](int, int, int) { return sed_splitsegment(); });
  sed_sethandler(408, [](int, int, int) { return sed_delsegment(); });
  sed_sethandler(409, [](int, int, int) { return sed_delcon(); });
  sed_sethandler(410, [](int, int, int) { return sed_delnet(); });
  sed_sethandler(411, [](int, int, int) { return sed_p2pcon(); });
  sed_sethandler(412, [](int, int, int) { return sed_movesegment(1); });
  sed_edops().newconnection = [](int bus, int nostart, double x, double y) {
    return sed_newcon(bus, nostart, x, y);
  };
}
