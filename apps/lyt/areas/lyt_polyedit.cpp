// Polygon editing commands: move and copy, corner and segment editing, expansion, deletion and
// mirror visibility.
#include "lyt_polyedit.h"

#include <cassert>
#include <cmath>
#include <new>
#include <string>

#include "ddb.h"
#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_rubber.h"
#include "led_segmove.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_poly.h"
#include "utl_mem.h"
#include "vis_getcmd.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr double kTol = 0.01;    // equal coordinates (internal units)
constexpr double kZero = 1e-20;  // a segment of no length

constexpr int kVisBits = 0x13;    // mirror visibility bits of LdmPoly::MVIS
constexpr int kOptPointer = 8;    // input option bit 3: the pointer jumps to the picked corner
constexpr int kShowColour = 7;    // colour a hidden documentary layer is shown in
constexpr int kModeMask = 11;     // neighbour mode bits of led_st().segmovemode
constexpr int kModeTextMax = 60;  // bytes of the neighbour mode text in the prompt
constexpr int kParPickDisp = 0;   // layout integer parameter: pick point display (3 filled)
constexpr int kParDocClose = 12;  // documentary line closing: 0 never, 1 always, 2 ask
constexpr int kParRound = 110;    // round corners of the last expansion

// led_pickpoly forms.
enum { kPickSeg = 0, kPickCorner = 1, kPickMiddle = 2 };

// Popups of the segment input: 103 for an insertion, 185 for a move.
constexpr int kMenuInsert = 103, kMenuMove = 185;
enum { kEDone = 0, kENext = 1, kERel = 2, kEAbs = 3, kEOrigin = 4, kEMode = 5 };
constexpr int kModes[] = {0, 1, 2, 3, 8};  // neighbour modes of popup 185 entries 5..9

// Messages.
constexpr char kPickMove[] = "Zu bewegendes Polygon an einem Eckpunkt selektieren!";
constexpr char kPickCopy[] = "Zu kopierendes Polygon an einem Eckpunkt selektieren!";
constexpr char kWarnMeasure[] = "WARNUNG: Grafik %s ist Bestandteil einer Bemassung!";
constexpr char kWarnKeepout[] = "WARNUNG: Grafik %s ist Bestandteil von Randsperrflaechen!";
constexpr char kPlace[] = "%s %s. Neue Polygonposition setzen!";
constexpr char kPlaceNet[] = "%s '%s' %s. Neue Polygonposition setzen!";
constexpr char kPickExpand[] = "Zu expandierendes Polygon selektieren!";
constexpr char kPickDelete[] = "Zu loeschendes Polygon selektieren!";
constexpr char kPickVis[] = "Polygon zur Aenderung der Sichtbarkeit selektieren!";
constexpr char kNoExpandKind[] = "Dieser Polygontyp kann nicht erweitert werden!";
constexpr char kAskExpand[] = "Expansionsdistanz (mm/\") ? ";
constexpr char kNoExpand[] = "Expansion nicht moeglich!";
constexpr char kDeleted[] = "%s %s geloescht.";
constexpr char kDeletedNet[] = "%s '%s' %s geloescht.";
constexpr char kDeletedPlain[] = "Polygon geloescht.";
constexpr char kPickCornerMove[] = "Polygonecke zum Bewegen selektieren!";
constexpr char kPickCornerIns[] = "Polygonsegment fuer die Eckeneinfuegung selektieren!";
constexpr char kPickCornerDel[] = "Polygonecke zum Loeschen selektieren!";
constexpr char kArc[] = "Eine Ecke veraendert einen Kreisbogen!";
constexpr char kCornerDeleted[] = "%s %s Ecke geloescht.";
constexpr char kCornerDeletedNet[] = "%s '%s' %s Ecke geloescht.";
constexpr char kPickSegMove[] = "Zu bewegendes Polygonsegment selektieren!";
constexpr char kPickSegIns[] = "Polygonsegment fuer die Einfuegung selektieren!";
constexpr char kSecondPos[] = "%s %s. Zweite Einfuegeposition fuer neues Segment setzen!";
constexpr char kKeepClosed[] = "Dokumentarlinie geschlossen halten ?";
constexpr char kSegIns[] = "%s %s. Neue Polygonsegmentposition setzen!";
constexpr char kSegInsNet[] = "%s '%s' %s. Neue Polygonsegmentposition setzen!";
constexpr char kSegMove[] = "%s %s. Neue Polygonsegmentposition setzen (%s)!";
constexpr char kSegMoveNet[] = "%s '%s' %s. Neue Polygonsegmentposition setzen (%s)!";

bool corner(const GeoPoint &p) { return p.type == GEO_PT_CORNER; }
bool same(const GeoPoint &a, const GeoPoint &b) {
  return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol;
}

// The polygon record of a placed item, or null.
LdmPoly *polyof(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  return e && e->TYP == LDM_ITEM_POLY && e->data ? static_cast<LdmPoly *>(e->data) : nullptr;
}

// The net number of a polygon: its own, else that of the item's single connection; -1 none.
int polynet(const LdmNode *n, const LdmPoly *p) {
  if (p->TREE >= 0) return p->TREE;
  const int i = led_pinnet(n);
  return i >= 0 ? ldm_net.nets[i].NUMBER : -1;
}
// The name of net number `net`, null when it has none.
const char *netname(int net) {
  const int i = ldm_findnetnum(net);
  return i >= 0 ? ldm_net.nets[i].NAME : nullptr;
}
// The "$info" text of net number `net`, null when there is none.
const char *netinfo(int net) {
  const int i = ldm_findnetnum(net);
  const char *v = nullptr;
  return i >= 0 && ldm_netattrib(i, "$info", &v) == 0 ? v : nullptr;
}

// A message of the form "<kind> <layer>..." or, with a net name, "<kind> '<net>' <layer>...";
// extra is the last argument of forms that take one.
std::string polymsg(const char *plain, const char *withnet, const LdmPoly *p, int net,
                    const char *extra = "") {
  const char *kind = led_polytypename(p->TYP, 0);
  const std::string layer = led_layername(p->LAYER);
  const char *name = netname(net);
  return name ? vis_format(withnet, kind, name, layer.c_str(), extra)
              : vis_format(plain, kind, layer.c_str(), extra);
}

// A new polygon record with the header of hdr and the points pts[0..n-1], with room for extra
// further points (zero, counted in PN); null on lack of memory.
LdmPoly *newrec(const LdmPoly *hdr, const GeoPoint *pts, int n, int extra = 0) {
  auto *r = static_cast<LdmPoly *>(ldm_allocrec(n + extra, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (!r) return nullptr;
  r->WIDTH = hdr->WIDTH, r->DASHLEN = hdr->DASHLEN, r->DASHSPC = hdr->DASHSPC;
  r->LAYER = hdr->LAYER, r->TREE = hdr->TREE;
  r->TYP = hdr->TYP, r->SUBTYP = hdr->SUBTYP, r->MVIS = hdr->MVIS;
  r->VAR = hdr->VAR;
  r->PN = n + extra;
  for (int i = 0; i < n; ++i) r->P[i] = pts[i];
  return r;
}

// The new entry refers to what the old one referred to (its count raised).
void keepref(int olde, int newe) {
  const int ref = ldm_entry(olde)->REF;
  if (ref < 0 || !ldm_entry(ref)) return;
  ldm_entry(newe)->REF = ref;
  ldm_entry(ref)->REFCNT++;
}

// A new polygon entry of rec (taken over; freed on failure). Entry or -1 after the report.
int newentry(LdmPoly *rec) {
  const int e = rec ? ldm_newentry(rec, LDM_ITEM_POLY) : -1;
  if (e < 0) {
    utl_free(rec);
    vis_errnomem();
  }
  return e;
}

// The placed item of entry e with the flags and rules of tmpl, drawn. Null on lack of memory
// (entry released, reported).
LdmNode *placeentry(int e, const LdmNode *tmpl) {
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) {
    ldm_dropentry(e);
    vis_errnomem();
    return nullptr;
  }
  if (led_copynodeattr(n, tmpl) == -2) vis_errnomem();
  led_drawnode(n, 2);
  led_drawgrids();
  return n;
}

// Replaces the placed polygon old by the record rec (taken over). The new item, or null after a
// reported failure (old then stays).
LdmNode *replacepoly(LdmNode *old, LdmPoly *rec) {
  const int e = newentry(rec);
  if (e < 0) return nullptr;
  keepref(old->POOL, e);
  led_erasenode(old);
  ldm_delitem(old);
  return placeentry(e, old);
}

// Notes the modified flag and opens the command's undo step.
void openstep() {
  LedState &s = led_st();
  s.modifiedsaved = s.modified;
  led_undocommit();
}

// A picked polygon for a change: the refusals of an anchored item. 1 may go on, 0 refused.
bool changeable(const LdmNode *n) {
  if (!(n->flags & LDM_NODE_GLUED)) return true;
  led_msgfixed();
  return false;
}

// Removes the polygon item and says so on the message line.
void deletepoly(LdmNode *node, const LdmPoly *p) {
  std::string text = p ? polymsg(kDeleted, kDeletedNet, p, p->TREE) : kDeletedPlain;
  led_erasenode(node);
  ldm_delitem(node);
  led_drawgrids();
  vis_statmsg(text.c_str());
}

// ---- Segment engine helpers ---------------------------------------------------------------

// The index of the first record of the engine's list for a closed polygon of n points whose
// segment starts at seg: a corner about half way round (neither end of the segment), else the
// segment's end point. Returned as the number of records before the segment's start.
int liststart(const std::vector<GeoPoint> &p, int seg) {
  const int n = static_cast<int>(p.size());
  for (int d = 0; d < n; ++d) {
    for (int sign : {1, -1}) {
      const int h = n / 2 + sign * d;
      if (h < 1 || h > n - 2) continue;
      if (corner(p[(seg - h + n) % n])) return h;
    }
  }
  return n - 1;
}

// Neighbour points of the band at one side of the moving segment: the far point of the
// neighbouring segment and, for an arc, its centre and sense. With none, the end itself.
void bandaux(const std::vector<GeoPoint> &p, bool closed, int end, int dir, double aux[4],
             int *arc) {
  const int n = static_cast<int>(p.size());
  auto at = [&](int k) -> int {
    if (closed) return ((k % n) + n) % n;
    return k >= 0 && k < n ? k : -1;
  };
  *arc = 0;
  aux[0] = aux[2] = p[end].x, aux[1] = aux[3] = p[end].y;
  const int k = at(end + dir);
  if (k < 0) return;
  if (corner(p[k])) {
    aux[0] = aux[2] = p[k].x, aux[1] = aux[3] = p[k].y;
    return;
  }
  const int f = at(end + 2 * dir);
  if (f < 0) return;
  aux[0] = p[f].x, aux[1] = p[f].y, aux[2] = p[k].x, aux[3] = p[k].y;
  *arc = p[k].type;
}

// The plain text of the current neighbour mode's entry of popup 185 into out (kModeTextMax + 1
// bytes); empty when the popup is not defined.
void modetext(char *out) {
  out[0] = 0;
  const int m = led_st().segmovemode & kModeMask;
  for (int e = 0; e < 5; ++e)
    if (kModes[e] == m) {
      const char *t = vis_getmenutext(kMenuMove, kEMode + e);
      if (t) vis_plainmenutext(out, t, kModeTextMax);
    }
}

// The polygon's points with an insertion's four points A, A, B, B at the fractions t1 and t2 of
// segment seg (none without insert). *dseg: the index of the segment that moves (A-B).
std::vector<GeoPoint> withinsert(const std::vector<GeoPoint> &p, int seg, int insert, double t1,
                                 double t2, int *dseg) {
  std::vector<GeoPoint> d = p;
  *dseg = seg;
  if (!insert) return d;
  const int n = static_cast<int>(p.size());
  const GeoPoint s = p[seg], e = p[(seg + 1) % n];
  const GeoPoint a{float(s.x + t1 * (e.x - s.x)), float(s.y + t1 * (e.y - s.y)), GEO_PT_CORNER};
  const GeoPoint b{float(s.x + t2 * (e.x - s.x)), float(s.y + t2 * (e.y - s.y)), GEO_PT_CORNER};
  d.insert(d.begin() + seg + 1, {a, a, b, b});
  *dseg = seg + 2;
  return d;
}

// The display marks of the drag record: the segments before, of and after the moving segment
// dseg are left to the band.
void markgaps(std::vector<GeoPoint> *d, bool closed, int dseg) {
  const int m = static_cast<int>(d->size());
  const int prev = dseg - 1 >= 0 ? dseg - 1 : (closed ? m - 1 : -1);
  for (int k : {prev, dseg, (dseg + 1) % m})
    if (k >= 0) (*d)[k].type = LED_PT_GAP;
}

// The final points through the kernel: repeated points dropped, a kept-closed documentary line
// closed again, other kinds closed and checked. 0 with the points, -1 invalid, -2 memory.
int finalpoints(const std::vector<GeoPoint> &raw, int kind, bool reclose,
                std::vector<GeoPoint> *out) {
  GeoWork w;
  int r = 0;
  for (const GeoPoint &q : raw)
    if ((r = geo_addpoint(&w.list, q.x, q.y, q.type)) != 0) break;
  if (r == 0 && reclose && w.list.count > 0)
    r = geo_addpoint(&w.list, w.list.points[0].x, w.list.points[0].y, GEO_PT_CORNER);
  if (r == 0) {
    if (kind != LDM_POLY_DOCLINE)
      r = geo_closepoly(&w);
    else if (w.list.count < 2)
      r = -1;
  }
  if (r == 0) out->assign(w.list.points, w.list.points + w.list.count);
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
  return r == -2 ? -2 : (r != 0 ? -1 : 0);
}

// The engine's list back as polygon points (see led_polysegmove).
// A closed outline comes back cut open: its end repeats its start unless a walk moved one of
// them (the two then join by a segment); it starts again at the marked point.
void takeback(const LedTracePoint *buf, int cnt, bool closed, std::vector<GeoPoint> *out) {
  int m = cnt, start = 0;
  if (closed && m > 1 && std::fabs(buf[0].x - buf[m - 1].x) <= kTol &&
      std::fabs(buf[0].y - buf[m - 1].y) <= kTol && buf[0].type == buf[m - 1].type)
    --m;
  for (int k = 0; closed && k < m; ++k)
    if (buf[k].mark) start = k;
  for (int k = 0; k < m; ++k) {
    const LedTracePoint &q = buf[(start + k) % m];
    out->push_back({q.x, q.y, q.type});
  }
}

// ---- Command handlers of the id table -------------------------------------------------------

// The boundary where a failed allocation of the commands' containers becomes the out-of-memory
// report.
template <class F>
int guarded(F f) {
  try {
    return f();
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
}
int cmdmove(int, int, int) {
  return guarded([] { return led_polymovecopy(1); });
}
int cmdcopy(int, int, int) {
  return guarded([] { return led_polymovecopy(0); });
}
int cmdexpand(int, int, int) { return guarded(led_polyexpand); }
int cmddelete(int, int, int) { return guarded(led_polydelete); }
int cmdinsertcorner(int, int, int) {
  return guarded([] { return led_polycorner(0); });
}
int cmdmovecorner(int, int, int) {
  return guarded([] { return led_polycorner(1); });
}
int cmdmoveseg(int, int, int) { return guarded(led_cmdmoveseg); }
int cmdinsertseg(int, int, int) { return guarded(led_cmdinsertseg); }
int cmddelcorner(int, int, int) { return guarded(led_delcorner); }
int cmdmirrorvis(int, int, int) { return guarded(led_polymirrorvis); }

}  // namespace

void lyt_polyeditwire() {
  lyt_sethandler(507, cmdmove);
  lyt_sethandler(508, cmdcopy);
  lyt_sethandler(509, cmdexpand);
  lyt_sethandler(510, cmddelete);
  lyt_sethandler(511, cmdinsertcorner);
  lyt_sethandler(512, cmdmovecorner);
  lyt_sethandler(513, cmdmoveseg);
  lyt_sethandler(514, cmdinsertseg);
  lyt_sethandler(515, cmddelcorner);
  lyt_sethandler(909, cmdmirrorvis);
}

// ---- Move and copy ------------------------------------------------------------------------

int led_polymovecopy(int move) {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel();
  vis_prompt(move ? kPickMove : kPickCopy);
  LdmNode *node = nullptr;
  const int k = led_pickpoly(&node, kPickCorner, -1);
  if (k < 0 || !node) return 0;
  const LdmPoly *p = polyof(node);
  if (!p || k >= p->PN) return 0;
  if (move && !changeable(node)) return -1;
  openstep();
  const std::string layer = led_layername(p->LAYER);
  const char *warn[] = {"measureid", kWarnMeasure, "autokeepout", kWarnKeepout};
  for (int w = 0; w < 4; w += 2) {
    const char *v = ldm_rulestr(LDM_ROBJ_ITEM, node->RULEOBJID, warn[w]);
    if (v && *v) vis_msgbox(VIS_BOX_ERROR, vis_format(warn[w + 1], layer.c_str()).c_str(), "");
  }
  // The copy; a copied board outline becomes a documentary line closed by a repeated point.
  const bool outline = !move && p->TYP == LDM_POLY_OUTLINE;
  int doclayer = 0;
  if (outline) {
    if (led_askdoclayer(&doclayer, 0) != 0) return 0;
    led_showlayer(doclayer, kShowColour, 1);
  }
  const double cx = p->P[k].x, cy = p->P[k].y;
  LdmPoly *rec = newrec(p, p->P, p->PN, outline ? 1 : 0);
  if (rec && outline) {
    rec->P[p->PN] = p->P[0];
    rec->TYP = LDM_POLY_DOCLINE;
    rec->LAYER = doclayer;
  }
  const int e = newentry(rec);
  if (e < 0) return -1;
  if (move) {
    led_erasenode(node);
    ldm_delitem(node);
  }
  for (int i = 0; i < rec->PN; ++i) {
    rec->P[i].x = float(rec->P[i].x - cx);
    rec->P[i].y = float(rec->P[i].y - cy);
  }
  if (vis_cmdloop.inputopts & kOptPointer) vis_setmousepos(cx, cy);
  // The drag at the corner; the angle constraint released meanwhile.
  const int net = polynet(node, p);
  if (net >= 0) led_addhighl(0, net, 1);
  led_drawgrids();
  const int anglefree = s.anglefree;
  s.anglefree = 1;
  s.angledir = 0;
  vis_prompt(polymsg(kPlace, kPlaceNet, rec, net).c_str());
  const int r = led_inputpoint(e, cx, cy, cx, cy);
  s.anglefree = anglefree;
  if (net >= 0) led_removehighl(net, 0, 1);
  if (r != 0) {
    ldm_entry(e)->REFCNT = 0;
    led_abortedit();
    ldm_freeunused();
    return 0;
  }
  rec = static_cast<LdmPoly *>(ldm_entry(e)->data);
  for (int i = 0; i < rec->PN; ++i) {
    rec->P[i].x = float(rec->P[i].x + vis_pointer.x);
    rec->P[i].y = float(rec->P[i].y + vis_pointer.y);
  }
  keepref(node->POOL, e);
  return placeentry(e, node) ? 0 : -1;
}

// ---- Expand, delete, mirror visibility ----------------------------------------------------

int led_polyoffset(const LdmPoly *p, double dist, int round, GeoPoint **out, int *nout) {
  *out = nullptr, *nout = 0;
  // The offset works on the polygon closed counterclockwise.
  GeoWork w;
  int r = 0;
  for (int i = 0; i < p->PN && r == 0; ++i)
    r = geo_addpoint(&w.list, p->P[i].x, p->P[i].y, p->P[i].type);
  if (r == 0) r = geo_closepoly(&w);
  // The offset builds its result in the work's list: the closed outline goes in as a copy.
  const std::vector<GeoPoint> closed(w.list.points, w.list.points + (r == 0 ? w.list.count : 0));
  geo_clearpoly(&w.list);
  if (r == 0) r = geo_offsetpoly(&w, out, nout, closed.data(), int(closed.size()), dist, round, 0);
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
  if (r != 0) {
    utl_free(*out);
    *out = nullptr, *nout = 0;
  }
  return r;
}

int led_polyexpand() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kPickExpand);
  LdmNode *node = nullptr;
  if (led_pickpoly(&node, kPickSeg, -1) < 0 || !node) return 0;
  const LdmPoly *p = polyof(node);
  if (!p) return 0;
  if (!changeable(node)) return -1;
  if (p->TYP == LDM_POLY_DOCLINE) {
    vis_errmsg(kNoExpandKind);
    return 0;
  }
  double dist = 0;
  const int a = led_askdist(&dist, kAskExpand, LED_ASK_NEG | LED_ASK_ROUND);
  if (a < 0) return 0;
  const int round = a == 1 ? 1 : 0;
  *lyt_intparref(kParRound) = round;
  openstep();
  GeoPoint *out = nullptr;
  int nout = 0;
  const int r = led_polyoffset(p, dist, round, &out, &nout);
  if (r == -1) {
    vis_errmsg(kNoExpand);
    return 0;
  }
  if (r != 0) {
    vis_errnomem();
    return -1;
  }
  LdmPoly *rec = newrec(p, out, nout);
  utl_free(out);
  return replacepoly(node, rec) ? 0 : -1;
}

int led_polydelete() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kPickDelete);
  LdmNode *node = nullptr;
  if (led_pickpoly(&node, kPickSeg, -1) < 0 || !node) return 0;
  if (!changeable(node)) return -1;
  openstep();
  deletepoly(node, polyof(node));
  return 0;
}

int led_polymirrorvis() {
  const int cls = led_st().elemclass;
  if (cls != DDB_CLASS_LAYOUTPART && cls != DDB_CLASS_LAYOUTPADSTACK && cls != DDB_CLASS_LAYOUTPAD)
    return led_msgbadlevel();
  vis_prompt(kPickVis);
  LdmNode *node = nullptr;
  if (led_pickpoly(&node, kPickSeg, -1) < 0 || !node) return 0;
  const LdmPoly *p = polyof(node);
  if (!p) return 0;
  if (!changeable(node)) return -1;
  int vis = p->MVIS & kVisBits;
  if (led_asktextmirror(&vis) != 0) return 0;
  openstep();
  LdmPoly *rec = newrec(p, p->P, p->PN);
  if (rec) rec->MVIS = char((p->MVIS & ~kVisBits) | vis);
  return replacepoly(node, rec) ? 0 : -1;
}

// ---- Corners ------------------------------------------------------------------------------

int led_polycorner(int move) {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel();
  for (;;) {
    vis_prompt(move ? kPickCornerMove : kPickCornerIns);
    LdmNode *node = nullptr;
    const int k = led_pickpoly(&node, move ? kPickCorner : kPickSeg, -1);
    if (k < 0 || !node) return 0;
    const LdmPoly *p = polyof(node);
    if (!p) return 0;
    if (!changeable(node)) return -1;
    openstep();
    const int hl = polynet(node, p);
    led_erasenode(node);
    ldm_delitem(node);
    int more = 0;
    const int mode = lyt_pointmode();
    lyt_pointmode() = 2;
    led_drawpoly(p->TYP, p->MVIS, p->LAYER, p->TREE, hl, p->P, p->PN, k, move, LED_PLQ_NONE, node,
                 &more);
    lyt_pointmode() = mode;
    if (!more) return 0;
    if (led_shellops().aftercmd() != 0) return 0;
  }
}

int led_delcorner() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kPickCornerDel);
  LdmNode *node = nullptr;
  const int k = led_pickpoly(&node, kPickCorner, -1);
  if (k < 0 || !node) return 0;
  const LdmPoly *p = polyof(node);
  if (!p || k >= p->PN) return 0;
  if (!changeable(node)) return -1;
  const int n = p->PN;
  const bool open = p->TYP == LDM_POLY_DOCLINE;
  const int prev = k > 0 ? k - 1 : (open ? -1 : n - 1);
  const int next = k < n - 1 ? k + 1 : (open ? -1 : 0);
  if ((prev >= 0 && !corner(p->P[prev])) || (next >= 0 && !corner(p->P[next]))) {
    vis_errmsg(kArc);
    return 0;
  }
  GeoWork w;
  int r = 0;
  for (int i = 0; i < n && r == 0; ++i)
    if (i != k) r = geo_addpoint(&w.list, p->P[i].x, p->P[i].y, p->P[i].type);
  const int left = w.list.count;
  if (r == 0 && (left < 2 || (left == 2 && !open))) {
    geo_clearpoly(&w.list);
    openstep();
    deletepoly(node, p);
    return 0;
  }
  if (r == 0 && !open) r = geo_closepoly(&w);
  std::vector<GeoPoint> pts(w.list.points, w.list.points + (r == 0 ? w.list.count : 0));
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
  if (r == -2) {
    vis_errnomem();
    return -1;
  }
  if (r != 0) return led_msgbadpoly();
  openstep();
  const std::string text = polymsg(kCornerDeleted, kCornerDeletedNet, p, p->TREE);
  if (!replacepoly(node, newrec(p, pts.data(), int(pts.size())))) return -1;
  vis_statmsg(text.c_str());
  return 0;
}

// ---- Segments -----------------------------------------------------------------------------

int led_cmdmoveseg() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kPickSegMove);
  LdmNode *node = nullptr;
  const int form = *lyt_intparref(kParPickDisp) == 3 ? kPickMiddle : kPickSeg;
  const int seg = led_pickpoly(&node, form, -1);
  if (seg < 0 || !node || !polyof(node)) return 0;
  if (!changeable(node)) return -1;
  return led_movepolyseg(node, seg, 0, 0, 0);
}

int led_cmdinsertseg() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kPickSegIns);
  LdmNode *node = nullptr;
  const int seg = led_pickpoly(&node, kPickSeg, -1);
  if (seg < 0 || !node) return 0;
  const LdmPoly *p = polyof(node);
  if (!p) return 0;
  if (!changeable(node)) return -1;
  const int n = p->PN;
  const bool open = p->TYP == LDM_POLY_DOCLINE;
  if (seg >= n || (open && seg >= n - 1)) return 0;
  const GeoPoint &s = p->P[seg], &e = p->P[(seg + 1) % n];
  if (!corner(s) || !corner(e)) {
    vis_errmsg(kArc);
    return 0;
  }
  const double dx = double(e.x) - s.x, dy = double(e.y) - s.y, len = std::hypot(dx, dy);
  if (len <= kZero) return 0;
  double t1 = ((vis_pointer.x - s.x) * dx + (vis_pointer.y - s.y) * dy) / (len * len);
  t1 = std::fmin(std::fmax(t1, 0.0), 1.0);
  const std::string layer = led_layername(p->LAYER);
  vis_prompt(vis_format(kSecondPos, led_polytypename(p->TYP, 0), layer.c_str()).c_str());
  double t2 = 0;
  if (led_inputsegpos(s.x, s.y, e.x, e.y, p->LAYER, 0, &t2) != 0) return 0;
  if (std::fabs(t1 - t2) <= kZero) return 0;
  if (t2 < t1) std::swap(t1, t2);
  return led_movepolyseg(node, seg, 1, t1, t2);
}

int led_polysegmove(const GeoPoint *pts, int n, int closed, int seg, int insert, double t1,
                    double t2, double dx, double dy, int mode, std::vector<GeoPoint> *out) {
  out->clear();
  if (!pts || n < 2 || seg < 0 || seg >= (closed ? n : n - 1)) return -1;
  std::vector<GeoPoint> p(pts, pts + n);
  if (insert) {
    // S, A, A, B, B, E: the inner A-B moves alone.
    int dseg = 0;
    p = withinsert(p, seg, 1, t1, t2, &dseg);
    seg = dseg;
    n = static_cast<int>(p.size());
    mode = 0;
  }
  // The engine's list: an open line as it is; a closed outline cut open at a corner about half
  // way round, that corner at both ends.
  int first = 0, lseg = seg, count = n;
  if (closed) {
    lseg = liststart(p, seg);
    assert(lseg >= 1 && lseg <= n - 1);  // the cut never falls on the segment's start
    first = (seg - lseg + n) % n;
    count = n + 1;
  }
  LedTracePoint *buf = nullptr;
  int cnt = 0, cap = 0;
  for (int k = 0; k < count; ++k) {
    if (led_tpadd(&buf, &cnt, &cap) < 0) {
      led_tpfree(&buf, &cnt);
      return -1;
    }
    const GeoPoint &q = p[(first + k) % n];
    buf[k].x = q.x, buf[k].y = q.y, buf[k].type = q.type;
  }
  // The polygon's first point is marked, so that a closed outline keeps its start.
  buf[(n - first) % n].mark = 1;
  // The trace engine's state for an outline: no split, no kept ends, no net; the open ends of
  // an open line follow by bit 2 of the mode, those of a cut closed outline always.
  LedSegMoveState &st = led_segst();
  LedState &s = led_st();
  const LedSegMoveState keep = st;
  const int keepmode = s.segmovemode, keepsplit = s.segsplit;
  const int follows = closed || (mode & 4) ? 1 : 0;
  st.keepends = 0, st.startfollows = st.endfollows = follows, st.net = -1;
  s.segmovemode = mode, s.segsplit = 0;
  const double ax = buf[lseg].x, ay = buf[lseg].y;
  const int r =
      led_segmove(&buf, &cnt, &cap, lseg, LDM_UNSET, ax + dx, ay + dy, dx, dy, LDM_UNSET, -1, 0);
  st.keepends = keep.keepends, st.startfollows = keep.startfollows;
  st.endfollows = keep.endfollows, st.net = keep.net;
  s.segmovemode = keepmode, s.segsplit = keepsplit;
  try {
    if (r == 0) takeback(buf, cnt, closed != 0, out);
  } catch (...) {
    led_tpfree(&buf, &cnt);
    throw;
  }
  led_tpfree(&buf, &cnt);
  return r;
}

int led_movepolyseg(LdmNode *item, int seg, int insert, double t1, double t2) {
  LedState &s = led_st();
  const LdmPoly *p = polyof(item);
  if (!p) return 0;
  openstep();
  const int net = polynet(item, p);
  const char *info = netinfo(net);
  int n = p->PN;
  if (n < 2) return 0;
  std::vector<GeoPoint> pts(p->P, p->P + n);
  // A documentary line whose ends meet is edited closed at its first or last segment.
  bool closed = p->TYP != LDM_POLY_DOCLINE, reclose = false;
  if (!closed && n > 2 && same(pts[0], pts[n - 1]) && (seg == 0 || seg == n - 2)) {
    const int setting = *lyt_intparref(kParDocClose);
    if (insert || setting == 1 || (setting == 2 && vis_msgboxverify(kKeepClosed, ""))) {
      pts.pop_back();
      --n;
      closed = reclose = true;
    }
  }
  if (seg < 0 || seg >= (closed ? n : n - 1)) return 0;
  // The segment's ends, and in all modes but "with neighbours" their neighbours, are corners.
  const int a = seg, b = (seg + 1) % n;
  const bool with = !insert && (s.segmovemode & kModeMask) == 1;
  const int prev = a > 0 ? a - 1 : (closed ? n - 1 : -1);
  const int next = b + 1 < n ? b + 1 : (closed ? (b + 1) % n : -1);
  if (!corner(pts[a]) || !corner(pts[b]) ||
      (!with && ((prev >= 0 && !corner(pts[prev])) || (next >= 0 && !corner(pts[next]))))) {
    vis_errmsg(kArc);
    return 0;
  }
  // The drag item: the polygon as an outline in progress (kind 0) with the band's gaps.
  int dseg = 0;
  const std::vector<GeoPoint> plain = withinsert(pts, seg, insert, t1, t2, &dseg);
  std::vector<GeoPoint> drag = plain;
  markgaps(&drag, closed, dseg);
  LdmPoly *rec = newrec(p, drag.data(), int(drag.size()));
  if (rec) rec->TYP = 0;
  const int e = newentry(rec);
  if (e < 0) return -1;
  keepref(item->POOL, e);
  led_erasenode(item);
  ldm_delitem(item);
  LdmNode *dn = ldm_newnode(ldm_entrynode(e), e);
  if (!dn) {
    ldm_entry(e)->REFCNT = 0;
    vis_errnomem();
    led_abortedit();
    ldm_freeunused();
    return -1;
  }
  if (net >= 0) led_addhighl(0, net, 1);
  led_drawnode(dn, 2);
  led_drawgrids();
  // The band: the moving segment A-B with the neighbours on both sides.
  const int m = static_cast<int>(plain.size());
  const double ax = plain[dseg].x, ay = plain[dseg].y;
  const double bx = plain[(dseg + 1) % m].x, by = plain[(dseg + 1) % m].y;
  double aux1[4], aux2[4];
  int arc1 = 0, arc2 = 0;
  bandaux(plain, closed, dseg, -1, aux1, &arc1);
  bandaux(plain, closed, (dseg + 1) % m, 1, aux2, &arc2);
  bool done = false, cancel = false;
  while (!done && !cancel) {
    char mt[kModeTextMax + 1];
    modetext(mt);
    vis_prompt(insert ? polymsg(kSegIns, kSegInsNet, p, net).c_str()
                      : polymsg(kSegMove, kSegMoveNet, p, net, mt).c_str());
    if (led_inputpolypt(LED_RK_SEGMOVE, 0, ax, ay, aux1, arc1, p->LAYER, bx, by, aux2, arc2,
                        LDM_LAYER_NONE, info) == LED_IN_POINT)
      break;
    const int c = led_menuinput(insert ? kMenuInsert : kMenuMove, -1, 0);
    if (c == LED_MENU_AGAIN || c == kENext) continue;
    switch (c) {
      case kEDone: done = true; break;
      case kERel:
      case kEAbs:
        done = (c == kERel ? led_coordrel(ax, ay, 0) : led_coordabs(ax, ay, 0)) >= 0;
        break;
      case kEOrigin:
        vis_pointer.x = s.originx, vis_pointer.y = s.originy;
        vis_setcrosspos(s.originx, s.originy);
        done = true;
        break;
      default:
        if (!insert && c >= kEMode && c < kEMode + 5)
          s.segmovemode = (s.segmovemode & ~kModeMask) | kModes[c - kEMode];
        else
          cancel = true;
        break;
    }
  }
  if (net >= 0) led_removehighl(net, 0, 1);
  if (cancel) {
    led_abortedit();
    return 0;
  }
  // The move: the rules of the neighbour mode on the unmarked points.
  std::vector<GeoPoint> raw, fin;
  const double dx = vis_pointer.x - pts[a].x, dy = vis_pointer.y - pts[a].y;
  int r = led_polysegmove(pts.data(), n, closed, seg, insert, t1, t2, dx, dy,
                          insert ? 0 : s.segmovemode, &raw);
  r = r == 0 ? finalpoints(raw, p->TYP, reclose, &fin) : -2;  // the segment was checked above
  if (r != 0) {
    if (r == -1)
      led_msgbadpoly();
    else
      vis_errnomem();
    led_abortedit();
    return r == -1 ? 0 : -1;
  }
  LdmPoly *result = newrec(p, fin.data(), int(fin.size()));
  if (!result) {
    vis_errnomem();
    led_abortedit();
    return -1;
  }
  led_erasenode(dn);
  LdmEntry *de = ldm_entry(e);
  utl_free(de->data);
  de->data = result;
  if (led_copynodeattr(dn, item) == -2) vis_errnomem();
  led_drawnode(dn, 2);
  led_drawgrids();
  return 0;
}

void led_polyendmark(GeoPoint *points, int count, int clear, int nomark) {
  if (!points || count <= 0) return;
  if (clear)
    for (int i = 0; i < count; ++i)
      if (points[i].type == LED_PT_GAP) points[i].type = GEO_PT_CORNER;
  if (nomark) return;
  int k = count - 1;
  if (!corner(points[k]) && points[k].type != LED_PT_GAP && k > 0) --k;
  points[k].type = LED_PT_GAP;
}
