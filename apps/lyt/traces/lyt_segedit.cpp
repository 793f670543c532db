// Trace segment editing: the segment move with its neighbour modes, bundle and repeat memory,
// the split into a jog, the segment delete and the position along a segment.
#include "lyt_segedit.h"

#include <cmath>
#include <cstdio>

#include "drc.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_lists.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_rubber.h"
#include "led_rubtrace.h"
#include "led_segmove.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_trace.h"
#include "lyt_tracedraw.h"
#include "lyt_via.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

// Edits single segments of the trace held in the shared work list from led_tracework: it moves
// one, alone or with a bundle, splits one into a jog, deletes one, or asks for a position along
// one. The editing functions expect a filled list, change its records in memory, write it back
// through led_storetrace and release it with emptyall. led_segst holds the state of the running
// move and its bundle lists, and led_segrepeat remembers shift, layer and width for a repeated
// move. In these lists the record at a segment's start carries the segment's layer and width.
constexpr double kTol = 0.01;
constexpr int kMoveMenu = 116;
constexpr int kSplitMenu = 117;
constexpr int kPartnerColour = 4720;
constexpr char kMoveAsk[] = "Neue Bahnsegmentposition setzen (%s)!";
constexpr char kBundleEnd[] = "Ende des Segmentbuendels selektieren!";
// Neighbour modes in the order of the menu actions 8 to 12 and of the texts in modetext. The mask
// 11 (1 + 2 + 8) used below keeps these values and drops bit 4, a separate switch for ends that
// follow the move.
constexpr int kModes[5] = {0, 1, 2, 3, 8};

// Split menu entries.
enum { S_DONE = 0, S_CONTINUE, S_REL, S_ABS, S_HALF, S_PAIR, S_ABORT };

bool at(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kTol && std::fabs(ay - by) <= kTol;
}

LedTraceWork &work() { return led_tracework(); }

// Distance of point P from segment A-B.
double ptseg(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  // Projection of P as a fraction of A-B, clamped to the segment on the next line. For P (12, 4),
  // A (0, 0) and B (10, 0), t is 120 / 100 = 1.2, becomes 1, and the distance is hypot(2, 4),
  // about 4.47. A segment without length leaves t at 0, which gives the distance to A.
  double t = l2 > 1e-20 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}
// Distance of segments A-B and C-D: 0 when they cross, else the least end-to-segment distance.
double segseg(double ax, double ay, double bx, double by, double cx, double cy, double dx,
              double dy) {
  auto cross = [](double ox, double oy, double px, double py, double qx, double qy) {
    return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
  };
  const double d1 = cross(cx, cy, dx, dy, ax, ay), d2 = cross(cx, cy, dx, dy, bx, by);
  const double d3 = cross(ax, ay, bx, by, cx, cy), d4 = cross(ax, ay, bx, by, dx, dy);
  // Each segment must have the other's ends strictly on opposite sides. Touching or overlapping
  // segments fail this test but still come out as 0 below, apart from rounding, because an end of
  // one then lies on the other.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return 0;
  double m = ptseg(ax, ay, cx, cy, dx, dy);
  m = std::fmin(m, ptseg(bx, by, cx, cy, dx, dy));
  m = std::fmin(m, ptseg(cx, cy, ax, ay, bx, by));
  return std::fmin(m, ptseg(dx, dy, ax, ay, bx, by));
}

// Highlight of the net (number) and its pair partner; the partner index or -1.
struct Highl {
  int net = -1, partner = -1;
  double pairdist = 0;
  // -1 without a pair partner, otherwise 0 to 2, stepped round by nextside.
  int pairside = -1;
  void on(int netnum) {
    net = ldm_findnetnum(netnum);
    // An unknown net leaves both indexes at -1, so off has nothing to remove.
    if (net < 0) return;
    led_addhighl(0, net, 1);
    double d = 0;
    int pos = 0, cache = 0;
    const int p = led_pairinfo(net, &d, nullptr, &pos, &cache);
    pairdist = d;
    if (p >= 0) {
      pairside = 0;
      // A partner that is already highlighted is not recorded here, so off leaves that highlight
      // alone.
      if (led_findhighl(p, nullptr, nullptr, 0) < 0) {
        led_addhighl(kPartnerColour, p, 1);
        partner = p;
      }
    }
  }
  void off() {
    if (net >= 0) led_removehighl(net, 0, 1);
    if (partner >= 0) led_removehighl(partner, kPartnerColour, 1);
    // The reset makes a second call of off do nothing.
    net = partner = -1;
  }
  void nextside() {
    if (pairside >= 0) pairside = (pairside + 1) % 3;
  }
};

// The rule width of a net (number) on its layer, 0 when none above 1e-20.
double rulewidth(int net) {
  const double w = drc_mindist(6, ldm_findnetnum(net));
  return w > 1e-20 ? w : 0;
}

// An end of the run at (x, y) on layer is open: no pad, no via, fewer than two trace ends.
bool openend(double x, double y, int layer) {
  if (led_copperatpoint(layer, x, y) == 1) return false;
  if (led_findvia(x, y, -1, -1, 0, nullptr) != 0) return false;
  return led_findtraceend(x, y, layer, nullptr, nullptr) < 2;
}

// Releases the work list and the bundle lists. It does not end the edit: callers add led_abortedit
// or clear the active mark themselves.
void emptyall() {
  LedTraceWork &w = work();
  led_tpfree(&w.pts, &w.count);
  // Must go to 0 together with the list, or a later insert would count on room that was freed.
  w.capacity = 0;
  LedSegMoveState &ss = led_segst();
  for (int i = 0; i < ss.bundlecount; ++i) led_tpfree(&ss.bundle[i].pts, &ss.bundle[i].count);
  ss.bundlecount = 0;
}

// Writes a list back; -1 on failure.
int store(LedTracePoint **pts, int *count, int net) {
  // An empty list counts as success, with nothing to write.
  if (*count <= 0) return 0;
  return led_storetrace(pts, count, net, 0, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES);
}

// The neighbour points of segment seg for the band: before it and after it (x, y pairs).
void bandaux(const LedTracePoint *p, int n, int seg, double aux1[4], int *arc1, double aux2[4],
             int *arc2) {
  for (int k = 0; k < 4; ++k) aux1[k] = aux2[k] = 0;
  *arc1 = *arc2 = 0;
  // If the record before the segment is an arc record, it goes to the second pair and the corner
  // before it to the first. For seg 3 with an arc record at 2, aux1 holds record 1 and then record
  // 2. The side after the segment mirrors this with seg + 2 and seg + 3.
  int b = seg - 1;
  if (b >= 0 && p[b].type != 0 && b >= 1) {
    aux1[2] = p[b].x, aux1[3] = p[b].y, *arc1 = p[b].type;
    --b;
  }
  if (b >= 0)
    aux1[0] = p[b].x, aux1[1] = p[b].y;
  else
    aux1[0] = p[seg].x, aux1[1] = p[seg].y;
  int a = seg + 2;
  if (a < n && p[a].type != 0 && a + 1 < n) {
    aux2[2] = p[a].x, aux2[3] = p[a].y, *arc2 = p[a].type;
    ++a;
  }
  if (a < n)
    aux2[0] = p[a].x, aux2[1] = p[a].y;
  else
    aux2[0] = p[seg + 1].x, aux2[1] = p[seg + 1].y;
}

// The mode's text without its prefix characters.
void modetext(char *out, int size) {
  const int mode = led_st().segmovemode & 11;
  // Values missing from kModes fall back to entry 0. A segmovemode of 12 is masked to 8 and gives
  // entry 4.
  int k = 0;
  for (int i = 0; i < 5; ++i)
    if (kModes[i] == mode) k = i;
  static const char *const texts[5] = {"%&Ohne Nachbarn bewegen", "&Mit Nachbarn bewegen",
                                       "&Nachbarn anpassen", "O&hne Vias anpassen",
                                       "N&ur direkte Nachbarn anpassen"};
  char buf[96];
  vis_plainmenutext(buf, texts[k], sizeof buf - 1);
  std::snprintf(out, size_t(size), "%.60s", buf);
}

}  // namespace

LedSegRepeat &led_segrepeat() {
  // Lives as long as the program, so a repeat can use the values of an earlier call.
  static LedSegRepeat r;
  return r;
}

int led_selbundle(double x, double y, double ux, double uy, int layer) {
  vis_prompt(kBundleEnd);
  // Without an end point the bundle stays empty and the result is 0, so the caller goes on with
  // the picked segment alone.
  if (led_inputpoint(LED_RK_LINE, x, y, x, y) != 0) return 0;
  const double ex = vis_pointer.x, ey = vis_pointer.y;
  const double tol = led_picktol();
  LedSegMoveState &ss = led_segst();
  // After each hit the scan starts again at the head of the list instead of continuing from a node
  // that led_collectrun has just worked on. The loop ends only if a collected segment is not found
  // again on the live list.
  for (bool again = true; again;) {
    again = false;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmLine *l = lyt_nodeline(n);
      if (!l || lyt_anchored(n) || !lyt_samelayer(l->LAYER, layer) || l->PN < 2) continue;
      for (int k = 0; k + 1 < l->PN; ++k) {
        const GeoPoint &a = l->P[k], &b = l->P[k + 1];
        if (a.type != 0 || b.type != 0) continue;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len <= 1e-20) continue;
        const double dx = (b.x - a.x) / len, dy = (b.y - a.y) / len;
        // Both senses count, because traces may be drawn in either direction.
        const bool parallel = (std::fabs(dx - ux) <= kTol && std::fabs(dy - uy) <= kTol) ||
                              (std::fabs(dx + ux) <= kTol && std::fabs(dy + uy) <= kTol);
        if (!parallel) continue;
        // The line from the pick to the end point selects what it crosses or nearly touches. A
        // width of 20 and a tolerance of 3 accept centre lines up to 13 away.
        if (segseg(x, y, ex, ey, a.x, a.y, b.x, b.y) > l->WIDTH / 2 + tol) continue;
        const int rec = led_bundlenew();
        if (rec < 0) {
          vis_errnomem();
          return -1;
        }
        LedBundleTrace &bt = ss.bundle[rec];
        bt.seg = k;
        bt.width = l->WIDTH;
        bt.layer = l->LAYER;
        bt.elem = n;
        bt.net = n->TREE;
        int pick = -1;
        if (led_collectrun(&bt.pts, &bt.count, &bt.capacity, n, k, &pick) != 0) {
          vis_errnomem();
          return -1;
        }
        // The collected run has its own numbering, so the segment's index there replaces k when it
        // is reported.
        if (pick >= 0) bt.seg = pick;
        again = true;
        break;
      }
      if (again) break;
    }
  }
  return 0;
}

int led_movetraceseg(int seg, int net, int netref, int /*unused*/, int bundle, int repeat) {
  (void)netref;
  LedState &s = led_st();
  LedTraceWork &w = work();
  LedSegRepeat &rep = led_segrepeat();
  LedSegMoveState &ss = led_segst();
  // Segment seg needs record seg + 1, so count - 2 is the last valid number.
  if (seg < 0 || seg > w.count - 2) {
    led_abortedit();
    return -1;
  }
  // A doubled via record at the end.
  if (w.count >= 2 && seg >= w.count - 4) {
    const LedTracePoint &a = w.pts[w.count - 2], &b = w.pts[w.count - 1];
    // Drops the second of two coinciding end records with the same via and layer. With 5 records
    // and seg 2, record 4 goes and seg is then the last segment; the test seg < count - 2 ensures
    // that record seg + 1 survives.
    if (a.viadef >= 0 && a.viadef == b.viadef && a.layer == b.layer && at(a.x, a.y, b.x, b.y) &&
        seg < w.count - 2)
      led_tpdelete(&w.pts, &w.count, w.count - 1, 1);
  }
  int mode = s.segmovemode & 11;
  if (led_arcguard(seg, mode == 1 ? 1 : 0) != 0) return -1;
  int layer = w.pts[seg].layer;
  double width = w.pts[seg].width;
  const int netidx = ldm_findnetnum(net);
  Highl hl;
  if (!repeat) hl.on(net);
  // Segment direction, open ends, bundle.
  const double sx = w.pts[seg].x, sy = w.pts[seg].y;
  double ux = w.pts[seg + 1].x - sx, uy = w.pts[seg + 1].y - sy;
  const double len = std::hypot(ux, uy);
  if (len > 1e-20) ux /= len, uy /= len;
  const int bmode = bundle ? (s.bundlesel == 0 ? 1 : 2) : 0;
  ss.active = 1, ss.seg = seg, ss.net = netidx, ss.dirx = ux, ss.diry = uy;
  // Lists left from an earlier move are freed before the count is cleared, because the count is
  // what finds them.
  for (int i = 0; i < ss.bundlecount; ++i) led_tpfree(&ss.bundle[i].pts, &ss.bundle[i].count);
  ss.bundlecount = 0;
  ss.startfollows = ss.endfollows = 0;
  // Bit 4 lets an end of the run follow the move, but only if the segment is the first or last one
  // and that end is open. A single-segment run can have both ends follow.
  if (s.segmovemode & 4) {
    if (seg == 0) ss.startfollows = openend(w.pts[0].x, w.pts[0].y, w.pts[0].layer) ? 1 : 0;
    if (seg == w.count - 2)
      ss.endfollows =
          openend(w.pts[w.count - 1].x, w.pts[w.count - 1].y, w.pts[w.count - 2].layer) ? 1 : 0;
  }
  s.segstartside = !ss.startfollows, s.segendside = !ss.endfollows;
  // Kept because the bundle selection reads another point and changes the pointer, which is set
  // back to this position afterwards.
  const double pickx = s.rawx, picky = s.rawy;
  if (bmode == 2) {
    if (led_selbundle(pickx, picky, ux, uy, layer) != 0) {
      hl.off();
      emptyall();
      led_abortedit();
      return -1;
    }
    vis_pointer.x = pickx, vis_pointer.y = picky;
  }
  bool moved = false, widthset = false;
  double tx = sx, ty = sy;
  // The menu carries at most 12 signal layers, and the numbers of the entries behind them depend
  // on n.
  const int n = ldm_setup.nsig < 0 ? 0 : ldm_setup.nsig > 12 ? 12 : ldm_setup.nsig;
  if (!repeat) {
    for (bool asking = true; asking;) {
      char mt[64], prompt[128];
      modetext(mt, sizeof mt);
      std::snprintf(prompt, sizeof prompt, kMoveAsk, mt);
      vis_prompt(prompt);
      double aux1[4], aux2[4];
      int arc1 = 0, arc2 = 0;
      bandaux(w.pts, w.count, seg, aux1, &arc1, aux2, &arc2);
      const int in =
          led_inputtracept(LED_RK_SEGMOVE, w.pts[seg].x, w.pts[seg].y, aux1, arc1, -1, layer, width,
                           w.pts[seg + 1].x, w.pts[seg + 1].y, aux2, arc2, -1, layer, width, layer,
                           width, drc_mindist(0, netidx), netidx, 0, layer, 0, seg, hl.pairdist,
                           hl.pairside < 0 ? 0 : hl.pairside, layer, nullptr);
      if (in == LED_IN_POINT) {
        tx = vis_pointer.x, ty = vis_pointer.y;
        moved = true;
        break;
      }
      const int c = led_menuinput(kMoveMenu, -1, 0);
      if (c == LED_MENU_AGAIN) continue;
      int action = c, newlayer = -16384;
      // Entries 2 to n + 1 are the signal layers; the later ones are shifted to fixed action
      // numbers. With n = 4, entry 5 is sig[3], entry 6 becomes action 3 and entry 15 becomes
      // action 12.
      if (c >= 2 && c <= n + 1)
        action = 100, newlayer = ldm_setup.sig[c - 2].code;
      else if (c >= n + 2 && c <= 99)
        action = c + 1 - n;
      if (c == LED_MENU_CANCEL) action = 14;
      switch (action) {
        case 0:
          tx = vis_pointer.x, ty = vis_pointer.y;
          moved = true, asking = false;
          break;
        case 1: break;
        case 3: {
          int l = -1;
          // Leaving the panel without a layer asks again; a chosen layer goes on into the common
          // layer code.
          if (led_laypanel(&l) != 0 || l < 0) break;
          newlayer = l;
          [[fallthrough]];
        }
        case 100:
        case 4:
          if (action == 4) newlayer = LDM_LAYER_TOP;
          led_showlayer(lyt_realtop(newlayer), 1, 0);
          layer = newlayer;
          // A layer choice ends the dialogue with moved still false, so the segment keeps its
          // place and takes the other branch below.
          asking = false;
          break;
        case 5:
        case 6: {
          const int a = action == 5 ? led_coordrel(sx, sy, 0) : led_coordabs(sx, sy, 0);
          if (a == 0) {
            tx = vis_pointer.x, ty = vis_pointer.y;
            moved = true, asking = false;
          }
          break;
        }
        case 7: {
          double nw = width;
          if (led_asktracewidth(&nw) == 0) {
            width = nw, widthset = true;
            // A width typed here applies to the whole bundle, and the dialogue goes on.
            for (int i = 0; i < ss.bundlecount; ++i) ss.bundle[i].width = nw;
          }
          break;
        }
        case 8:
        case 9:
        case 10:
        case 11:
        case 12: {
          const int m = kModes[action - 8];
          // Replaces the neighbour mode but keeps bit 4. The next prompt shows the new mode.
          int v = (s.segmovemode & 4) | m;
          s.segmovemode = v;
          mode = m;
          break;
        }
        case 13: hl.nextside(); break;
        // Cancelling is a regular outcome, hence 0 and not -1.
        default:
          hl.off();
          emptyall();
          led_abortedit();
          ss.active = 0;
          return 0;
      }
    }
  } else {
    if (rep.layerset) layer = rep.layer;
    if (rep.widthset) width = rep.width, widthset = true;
    const double ox = rep.dx, oy = rep.dy;
    // A zero shift leaves moved false, so the repeat then applies just layer and width.
    if (std::fabs(ox) > 1e-20 || std::fabs(oy) > 1e-20) {
      // Where the segment's line meets the line through the pick position along the offset.
      const double den = ux * oy - uy * ox;
      double bx = sx, by = sy;
      // For a segment from (0, 0) along x, a shift of (0, 5) and a pick at (3, 1), den is 5 and t
      // is 15 / 5 = 3, so the base is (3, 0) and the target (3, 5). A shift parallel to the
      // segment has no such meeting point and starts from the segment's first record.
      if (std::fabs(den) > 1e-20) {
        const double t = ((pickx - sx) * oy - (picky - sy) * ox) / den;
        bx = sx + t * ux, by = sy + t * uy;
      }
      tx = bx + ox, ty = by + oy;
      const double gx = vis_snap.gridx, gy = vis_snap.gridy;
      // Rounds the target to the nearest grid point: with a step of 10, 13 becomes 10 and 17
      // becomes 20. Both steps must be positive, since they are divisors.
      if (!vis_snap.off && gx > 1e-20 && gy > 1e-20) {
        tx = std::floor(tx / gx + 0.5) * gx;
        ty = std::floor(ty / gy + 0.5) * gy;
      }
      moved = true;
    }
  }
  if (!repeat) hl.off();
  const double dx = tx - sx, dy = ty - sy;
  const int level = s.tracelevel;
  if (moved) {
    // A width of -1 stands for no width having been chosen.
    if (led_segmove(&w.pts, &w.count, &w.capacity, seg, level, tx, ty, dx, dy, layer,
                    widthset ? width : -1, 1) != 0) {
      emptyall();
      led_abortedit();
      return -1;
    }
    // Read back from the shared state after led_segmove instead of using dx and dy; the bundle
    // below takes the same values.
    if (!repeat) rep.dx = ss.shiftx, rep.dy = ss.shifty;
  } else {
    const bool changed = !lyt_samelayer(layer, w.pts[seg].layer);
    // A repeat must not overwrite the values it is replaying.
    if (!repeat) {
      rep.dx = rep.dy = 0;
      rep.layerset = changed ? 1 : 0, rep.layer = layer;
      rep.widthset = widthset ? 1 : 0, rep.width = width;
    }
    if (changed) {
      // Both ends lose their via reference when the segment changes its layer.
      for (int k : {seg, seg + 1}) w.pts[k].viadef = -1, w.pts[k].vianode = nullptr;
      // On a new layer the net's rule width replaces the old width, unless a width was chosen or
      // no rule gives one.
      if (!widthset && net >= 0) {
        const double rw = rulewidth(net);
        if (rw > 1e-20) width = rw;
      }
    }
    w.pts[seg].layer = layer;
    w.pts[seg].width = float(width);
    led_simplifytrace(&w.pts, &w.count, netidx);
  }
  if (store(&w.pts, &w.count, net) != 0) {
    emptyall();
    led_abortedit();
    return -1;
  }
  for (int i = 0; i < ss.bundlecount; ++i) {
    LedBundleTrace &bt = ss.bundle[i];
    if (bt.count < 2) continue;
    // Without a move the shift is 0, yet the call is still needed to give the bundle segment its
    // layer and width.
    const double bdx = moved ? ss.shiftx : 0, bdy = moved ? ss.shifty : 0;
    const LedTracePoint &b0 = bt.pts[bt.seg];
    if (led_segmove(&bt.pts, &bt.count, &bt.capacity, bt.seg, level, b0.x + bdx, b0.y + bdy, bdx,
                    bdy, layer, bt.width, 0) != 0 ||
        store(&bt.pts, &bt.count, bt.net) != 0) {
      emptyall();
      led_abortedit();
      return -1;
    }
  }
  emptyall();
  ss.active = 0;
  led_drawgrids();
  return 0;
}

int led_splitseg(int seg, int starthalf, int net, int netref) {
  (void)netref;
  LedTraceWork &w = work();
  if (led_arcguard(seg, 0) != 0) return -1;
  const int netidx = ldm_findnetnum(net);
  Highl hl;
  hl.on(net);
  if (led_tracepreview(net, 1, 1, seg, 0, 0, 0, 0) != 0) {
    hl.off();
    emptyall();
    led_abortedit();
    return -1;
  }
  bool start = starthalf != 0;
  for (bool asking = true; asking;) {
    const LedTracePoint &a = w.pts[seg], &b = w.pts[seg + 1];
    // The band is anchored at the fixed end.
    const double fx = start ? b.x : a.x, fy = start ? b.y : a.y;
    const double mx = start ? a.x : b.x, my = start ? a.y : b.y;
    led_st().splitfrac = start ? 0 : 1;
    const int in = led_inputtracept(LED_RK_SEGSTEP, fx, fy, nullptr, 0, -1, a.layer, a.width, mx,
                                    my, nullptr, 0, -1, a.layer, a.width, a.layer, a.width,
                                    drc_mindist(0, netidx), netidx, 0, a.layer, 0, seg, hl.pairdist,
                                    hl.pairside < 0 ? 0 : hl.pairside, a.layer, nullptr);
    // A picked point and the done entry both leave the loop with the pointer as the chosen
    // position.
    if (in == LED_IN_POINT) break;
    const int c = led_menuinput(kSplitMenu, -1, 0);
    switch (c) {
      case S_DONE: asking = false; break;
      case S_REL:
      case S_ABS:
        // A coordinate entry that fails or is given up asks again.
        if ((c == S_REL ? led_coordrel(mx, my, 0) : led_coordabs(mx, my, 0)) == 0) asking = false;
        break;
      case S_HALF: start = !start; break;
      case S_PAIR: hl.nextside(); break;
      case S_ABORT:
      case LED_MENU_CANCEL:
        led_tracepreview(net, 1, 0, -1, 0, 0, 0, 0);
        hl.off();
        emptyall();
        led_abortedit();
        return 0;
      default: break;
    }
  }
  led_tracepreview(net, 1, 0, -1, 0, 0, 0, 0);
  hl.off();
  const double px = vis_pointer.x, py = vis_pointer.y;
  // Taken out before the inserts, which shift the records and may move the list.
  const double sx = w.pts[seg].x, sy = w.pts[seg].y, ex = w.pts[seg + 1].x, ey = w.pts[seg + 1].y;
  double ux = ex - sx, uy = ey - sy;
  const double len = std::hypot(ux, uy);
  // A segment without length gives a zero normal, so the offset below is zero as well.
  if (len < 1e-20)
    ux = uy = 0;
  else
    ux /= len, uy /= len;
  const double nx = -uy, ny = ux;
  // Signed distance of the pointer from the segment's line; (ox, oy) is the matching offset. For a
  // segment (0, 0) to (10, 0) and the pointer at (4, 3), the normal is (0, 1), t is 3 and the
  // offset (0, 3).
  const double t = (px - sx) * nx + (py - sy) * ny;
  const double ox = t * nx, oy = t * ny;
  auto fail = [&] {
    vis_errnomem();
    emptyall();
    led_abortedit();
    return -1;
  };
  // At the start of the run no earlier segment links the shifted half to the old start point, so
  // an extra record is needed there.
  if (start && seg == 0) {
    // A copy of the first record stays at the old start with its via.
    if (led_tpinsert(&w.pts, &w.count, &w.capacity, 0, 1) != 0) return fail();
    w.pts[0] = w.pts[1];
    w.pts[1].viadef = -1, w.pts[1].vianode = nullptr;
    // The inserted record pushed the segment one place up.
    ++seg;
  } else if (!start && seg == w.count - 2) {
    // A copy of the last record without via stays at the old end.
    if (led_tpinsert(&w.pts, &w.count, &w.capacity, w.count, 1) != 0) return fail();
    w.pts[w.count - 1] = w.pts[w.count - 2];
    w.pts[w.count - 1].viadef = -1, w.pts[w.count - 1].vianode = nullptr;
  }
  if (led_tpinsert(&w.pts, &w.count, &w.capacity, seg + 1, 2) != 0) return fail();
  // A copy, not a reference, because it is written into the list twice. It hands the segment's
  // layer and width to the new pieces.
  LedTracePoint c = w.pts[seg];
  c.viadef = -1, c.vianode = nullptr, c.type = 0, c.mark = 0;
  w.pts[seg + 1] = c, w.pts[seg + 2] = c;
  // Taken after the last insert, since led_tpinsert can change the list's address.
  LedTracePoint *p = w.pts;
  if (start) {
    // In the example above the records become (0, 3), (4, 3), (4, 0) and (10, 0): first half
    // shifted, step at the pointer, second half unchanged.
    p[seg].x = float(sx + ox), p[seg].y = float(sy + oy);
    p[seg + 1].x = float(px), p[seg + 1].y = float(py);
    p[seg + 2].x = float(px - ox), p[seg + 2].y = float(py - oy);
  } else {
    // Here the example gives (0, 0), (4, 0), (4, 3) and (10, 3). The old end record now sits at
    // seg + 3 because of the two inserted ones.
    p[seg + 1].x = float(px - ox), p[seg + 1].y = float(py - oy);
    p[seg + 2].x = float(px), p[seg + 2].y = float(py);
    p[seg + 3].x = float(ex + ox), p[seg + 3].y = float(ey + oy);
  }
  led_simplifytrace(&w.pts, &w.count, netidx);
  if (store(&w.pts, &w.count, net) != 0) {
    emptyall();
    led_abortedit();
    return -1;
  }
  emptyall();
  led_drawgrids();
  return 0;
}

int led_deltraceseg(int seg, int net) {
  LedTraceWork &w = work();
  if (seg < 0 || seg > w.count - 2) {
    emptyall();
    led_abortedit();
    return -1;
  }
  // An arc lies between two corners with its own record in the middle, so either half stands for
  // the whole arc. With an arc record at 1, seg 0 and seg 1 both delete record 1 and leave seg 0,
  // now running from corner to corner.
  if (w.pts[seg + 1].type != 0) {
    led_tpdelete(&w.pts, &w.count, seg + 1, 1);
  } else if (w.pts[seg].type != 0) {
    led_tpdelete(&w.pts, &w.count, seg, 1);
    --seg;
  }
  // The segment is not cut out here: its number goes to led_storetrace, where store passes -1. The
  // viakeep setting chooses between 0 and 2 for the argument after it.
  if (w.count > 0 && seg >= 0 &&
      led_storetrace(&w.pts, &w.count, net, 0, 0, nullptr, seg, 1, led_st().viakeep ? 0 : 2, 0,
                     LED_STORE_NODES) != 0) {
    emptyall();
    led_abortedit();
    return -1;
  }
  emptyall();
  led_drawgrids();
  return 0;
}

int led_askalongseg(int preview, int seg, double x0, double y0, double x1, double y1, int layer,
                    double width, int net, int netref, double pairdist, double *pos) {
  (void)width, (void)netref, (void)pairdist;
  // Refused before anything is highlighted or freed, so there is nothing to undo.
  if (std::hypot(x1 - x0, y1 - y0) <= 1e-20) return -1;
  Highl hl;
  if (preview) {
    hl.on(net);
    if (led_tracepreview(net, 1, 1, seg, 0, 0, 0, 0) != 0) {
      emptyall();
      led_abortedit();
      hl.off();
      return -1;
    }
  }
  double t = 0;
  const int r = led_inputsegpos(x0, y0, x1, y1, layer, 0, &t);
  if (preview) {
    led_tracepreview(net, 1, 0, -1, 0, 0, 0, 0);
    hl.off();
  }
  if (r != 0) {
    // The work list is released only in preview mode. Without preview, and after a successful
    // answer, it stays with the caller.
    if (preview) emptyall();
    return -1;
  }
  // pos may be null and is written only on success.
  if (pos) *pos = t;
  return 0;
}
