// Interactive trace drawing: the point loop over the work buffer, its popup menu, the automatic
// bend, the store with the join, append and conflict handling, and the preview items.
#include "lyt_tracedraw.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "drc.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_geom.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_layparams.h"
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
#include "lyt_dispsw.h"
#include "lyt_poly.h"
#include "lyt_settabs1.h"
#include "lyt_trace.h"
#include "lyt_via.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_view.h"

namespace {

// Tolerance in internal units, about 0.26 micrometres. The work buffer keeps coordinates as float
// while input and geometry are double, so a point read back must never be compared for exact
// equality.
constexpr double kTol = 0.01;
constexpr int kMenu = 111;          // popup of trace drawing
constexpr int kConflictMenu = 190;  // conflict mode question
constexpr int kPartnerColour = 4720;
constexpr char kNoViaForChange[] = "Kein Via fuer diesen Lagenwechsel, benutze Standardvia!";
constexpr char kArcStartMissing[] = "Kreisbogen Startpunkt fehlt!";
constexpr char kAskPoint[] = "Bahnpunkt(e)/Via(s) setzen!";
constexpr char kAskCentre[] = "Bahnbogenmittelpunkt setzen!";
constexpr char kAskArcEnd[] = "Bahnbogenendpunkt setzen!";

// Actions of the menu after mapping (line + 1 - n from "Andere Signal&lage" on).
enum {
  A_DONE = 0,
  A_BACK = 1,
  A_DONENEW = 2,
  A_LAYER = 3,
  A_OTHERLAYER = 4,
  A_TOP = 5,
  A_DIRECTION = 6,
  A_ANGLEDIR = 7,
  A_NARROW = 8,
  A_WIDE = 9,
  A_WIDTH = 10,
  A_JUMPREL = 11,
  A_JUMPABS = 12,
  A_ARCLEFT = 13,
  A_ARCRIGHT = 14,
  A_DEFVIA = 15,
  A_PAIRSIDE = 16,
  A_CONTINUE = 17,
  A_ABORT = 18,
};

// The node is in the live list.
bool islive(const LdmNode *n) {
  // Only addresses are compared and n is not dereferenced, so the caller may ask about a pointer
  // whose node was deleted meanwhile. conflicts() depends on this, because it deletes nodes while
  // walking lists it collected earlier.
  for (const LdmNode *q = ldm_tab.livehead; q; q = q->next)
    if (q == n) return true;
  return false;
}
bool at(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kTol && std::fabs(ay - by) <= kTol;
}
int ipar(int n) {
  // A parameter without storage reads as 0, which the callers here treat as switched off.
  const int *p = lyt_intparref(n);
  return p ? *p : 0;
}

// The preview items (the work buffer stored as temporary traces and vias).
struct Preview {
  // The points are copies, not references into the work buffer. The preview is removed by drawing
  // exactly the same pieces a second time, and by then the buffer may have changed or been freed.
  std::vector<std::vector<LedTracePoint>>
      pieces;    // the lists drawn (split at the left-out segment)
  int net = -1;  // net table index they were drawn for
  // False also while pieces are collected but not drawn. Erasing must then skip the second
  // drawing, or it would put them on the screen instead of removing them.
  bool shown = false;
};
Preview g_preview;

// State of one drawing run.
struct Run {
  int net = -1, netref = -16384;
  int layer = 0;
  double width = 0;
  // New points go in before pts[ins]. Drawing forwards continues from pts[ins - 1] and ins moves
  // on after each point; drawing backwards continues from pts[ins] and ins stays, so that each new
  // point lands in front of the last one.
  int ins = 0;  // insertion index
  int dir = 0;  // 0 forwards, 1 backwards
  // The value is stored as the type of the centre record. A record with a type other than 0 is
  // therefore an arc centre, and its two neighbours in the buffer are the start and end of the
  // arc.
  int arc = 0;  // 0, or the sense of the arc whose centre is asked next
  int pairside = -1;
  int partner = -1;  // partner net index, -1 none
  double pairdist = 0;
  // Waits for the next place where the trace changes its layer. The input loop clears it as soon
  // as shownvia() reports that such a place was reached.
  int pending = -1;  // pending via definition
  int defvia = -1;   // default via padstack
  int layerchosen = 0, widthchosen = 0;
  int shownlayer = -16384, shownstores = 0, showncolour = 0;
  int highlighted = 0;
  int fixed = 0;
  int keepvias = 0;
  double lastx = 0, lasty = 0;
  int haslast = 0;
};

LedTraceWork &work() { return led_tracework(); }

// Highlight of the net and its pair partner.
void highlight(Run &r) {
  // Calling this again while the highlight is on does nothing. r.net holds a net number, whereas
  // the highlight and pair functions take a table index, hence the lookup here and in
  // unhighlight().
  if (r.highlighted || r.net < 0) return;
  const int idx = ldm_findnetnum(r.net);
  if (idx < 0) return;
  led_addhighl(0, idx, 1);
  r.highlighted = 1;
  double dist = 0;
  int positive = 0, cache = 0;
  r.partner = led_pairinfo(idx, &dist, nullptr, &positive, &cache);
  r.pairdist = dist;
  if (r.partner >= 0) {
    if (r.pairside < 0) r.pairside = 0;
    if (led_findhighl(r.partner, nullptr, nullptr, 0) < 0)
      led_addhighl(kPartnerColour, r.partner, 1);
    else
      r.partner = -1 - r.partner;  // has a highlight of its own: not ours to remove
  }
}
void unhighlight(Run &r) {
  if (!r.highlighted) return;
  const int idx = ldm_findnetnum(r.net);
  if (idx >= 0) led_removehighl(idx, 0, 1);
  // A negative partner is skipped: there is either none, or highlight() found it already
  // highlighted and stored it as -1 - index. The colour code names which highlight to take away.
  if (r.partner >= 0) led_removehighl(r.partner, kPartnerColour, 1);
  r.partner = -1;
  r.highlighted = 0;
}

// The net's trace width on the layer from the rules, 0 when none.
double rulewidth(int net) {
  const int idx = ldm_findnetnum(net);
  const double w = drc_mindist(6, idx);
  return w > 1e-20 ? w : 0;
}

// The default via lookup of the start; -1 none found or defined, -2 memory.
int findstdvia(int net) {
  // Three attempts, each made only if the one before gave -1: the existing definitions, the
  // definition named by DEFVIA_LYT (or "via"), and finally the user's choice in led_defvias(). The
  // memory error -2 is returned at once from any of them.
  int v = led_viaforwidth(-1, -1, net, led_st().stdwidth);
  if (v != -1) return v;
  char name[41] = "";
  if (uli_vargetstr("DEFVIA_LYT", name, 40) != 0 || !name[0])
    std::snprintf(name, sizeof name, "via");
  name[40] = 0;
  if (vis_inputname(name) <= 0) name[0] = 0;
  int found = 0;
  led_viadefnode(0, &found);
  if (!found && name[0]) {
    led_undocommit();
    led_addviadef(name, -1);
    v = led_viaforwidth(-1, -1, net, led_st().stdwidth);
    if (v != -1) return v;
  }
  int kind = -1, use = 0, value = 0, state = 0;
  double x = 0, y = 0;
  // The event queue is emptied before the via dialog so that waiting input does not operate it. A
  // waiting mouse event with bit 0 of its value set is remembered and put back afterwards, so the
  // drawing loop can still use it as a point.
  const bool keep = vis_peekiact(&kind, &use, &x, &y, nullptr, &value, nullptr, &state) == 0 &&
                    kind == VIS_IACT_MOUSE && (value & 1);
  vis_clriactqueue();
  led_defvias();
  v = led_viaforwidth(-1, -1, net, led_st().stdwidth);
  if (keep) vis_storeiact(VIS_IACT_MOUSE, 3, x, y, nullptr, 3, 0, state);
  return v;
}

// The default via is missing: message, buffer emptied, edit aborted.
int novia() {
  led_msgnostdvia();
  LedTraceWork &w = work();
  led_tpfree(&w.pts, &w.count);
  led_abortedit();
  return -1;
}

// Layers equal with the top-layer code -5 read as the top layer.
bool samelayer(int a, int b) { return lyt_samelayer(a, b); }

// The via shown at the insertion point (pass step 3); *used: the pending via was used up.
int shownvia(Run &r, bool *used) {
  LedTraceWork &w = work();
  *used = false;
  const bool before = r.ins > 0, after = r.ins < w.count;
  // With no point on one side, or the same layer on both sides, there is no layer change to serve,
  // so the pending via is only shown and stays pending.
  if (!before || !after || samelayer(w.pts[r.ins - 1].layer, w.pts[r.ins].layer)) return r.pending;
  const int la = w.pts[r.ins - 1].layer, lb = w.pts[r.ins].layer;
  int v = -1;
  if (led_st().viakeep) {
    // At a layer change the candidates are tried in this order: the pending via, the via already
    // in the buffer, the one matching net and width, the default via. The first two need viakeep
    // and must reach both layers. *used becomes true whichever wins, so the pending via is dropped
    // even if it did not fit.
    if (r.pending >= 0 && led_pstkonlayers(r.pending, lyt_realtop(la), lyt_realtop(lb)) == 1)
      v = r.pending;
    else if (w.pts[r.ins].viadef >= 0 &&
             led_pstkonlayers(w.pts[r.ins].viadef, lyt_realtop(la), lyt_realtop(lb)) == 1)
      v = w.pts[r.ins].viadef;
  }
  if (v < 0) {
    v = led_viaforwidth(la, lb, r.net, r.width);
    if (v < 0) v = r.defvia;
  }
  *used = true;
  return v;
}

// Inserts one record at index pos. 0, -1 memory.
int insertpt(int pos, const LedTracePoint &p) {
  LedTraceWork &w = work();
  // led_tpinsert gets the address of the array pointer and may change it, so p must not refer to
  // an element of the buffer. The callers here pass local records.
  if (led_tpinsert(&w.pts, &w.count, &w.capacity, pos, 1) != 0) {
    vis_errnomem();
    return -1;
  }
  w.pts[pos] = p;
  return 0;
}

// The via rule of the buffer at a stored point: it keeps its via only at a layer change.
void viarule(int pos) {
  LedTraceWork &w = work();
  LedTracePoint *p = w.pts;
  // A via belongs to the later of the two records between which the layer changes. Example: a
  // point stored on layer 0 between neighbours on layers 0 and 3 loses its own via, while the
  // neighbour on layer 3 keeps the one it has.
  if (pos > 0 && samelayer(p[pos - 1].layer, p[pos].layer))
    p[pos].viadef = -1, p[pos].vianode = nullptr;
  if (pos + 1 < w.count && samelayer(p[pos + 1].layer, p[pos].layer))
    p[pos + 1].viadef = -1, p[pos + 1].vianode = nullptr;
}

// The automatic bend between neighbour (x1, y1) and the new point (x2, y2); false when the two
// lie on an axis or a diagonal.
bool bendpoint(double x1, double y1, double x2, double y2, int angledir, double *bx, double *by) {
  const double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
  // Example: from (0, 0) to (100, 40) the distances are 100 and 40, so a bend is needed. To (100,
  // 0) or (100, 100) the straight segment already runs along an axis or a diagonal.
  if (dx <= kTol || dy <= kTol || std::fabs(dx - dy) <= kTol) return false;
  double ax = 0, ay = 0;
  led_corner45(x1, y1, x2, y2, angledir, bx, by, &ax, &ay);
  return true;
}

// Inserts the automatic bend against the neighbour before (side 0) or at (side 1) the
// insertion index. 0, -1 memory.
int autobend(Run &r, int side, double x, double y) {
  LedTraceWork &w = work();
  const int ni = side == 0 ? r.ins - 1 : r.ins;
  // No bend is made against a missing neighbour or an arc centre, since a centre is not a point on
  // the trace.
  if (ni < 0 || ni >= w.count || w.pts[ni].type != 0) return 0;
  // Taken by value, because the insertion below may move the buffer and a reference would then be
  // left dangling.
  const LedTracePoint nb = w.pts[ni];
  double bx = 0, by = 0;
  if (!bendpoint(nb.x, nb.y, x, y, led_autoangledir(), &bx, &by)) return 0;
  LedTracePoint b{};
  b.x = float(bx), b.y = float(by);
  b.width = side == 0 ? float(r.width) : nb.width;
  b.layer = nb.layer;
  b.flags = nb.flags;
  b.tmpl = nb.tmpl;
  const int pos = side == 0 ? r.ins : r.ins;
  if (insertpt(pos, b) != 0) return -1;
  // Before the index, the bend must precede the new point, so the index steps over it. At the
  // index it must follow the new point, so the index stays. With points A, B and ins 1, bends on
  // both sides and then storept() give A, bend, new point, bend, B.
  if (side == 0) ++r.ins;
  // The point before the bend loses its via; the one after it when on the current layer.
  if (pos > 0) w.pts[pos - 1].viadef = -1, w.pts[pos - 1].vianode = nullptr;
  if (pos + 1 < w.count && samelayer(w.pts[pos + 1].layer, r.layer))
    w.pts[pos + 1].viadef = -1, w.pts[pos + 1].vianode = nullptr;
  return 0;
}

// Stores the point (x, y) at the insertion index (pass step 9 without the bend). 0, -1 memory.
int storept(Run &r, double x, double y) {
  LedTraceWork &w = work();
  LedTracePoint p{};
  p.x = float(x), p.y = float(y);
  p.width = float(r.width);
  p.layer = r.layer;
  // The new point first copies the via of the neighbour ahead, and viarule() then decides which of
  // the two keeps it. Example, forwards between layer 0 and a via point on layer 3: a new point on
  // layer 3 takes the via over and the old one loses it; a new point on layer 0 loses its copy.
  if (r.dir == 0 && r.ins < w.count) {
    p.viadef = w.pts[r.ins].viadef, p.vianode = w.pts[r.ins].vianode;
  } else if (r.dir == 1 && r.ins > 0) {
    p.viadef = w.pts[r.ins - 1].viadef, p.vianode = w.pts[r.ins - 1].vianode;
  }
  p.type = static_cast<signed char>(r.arc);
  if (w.count == 0) {
    p.flags = static_cast<signed char>(r.fixed);
  } else {
    // Flags and template come from a neighbour so that the run stays uniform. Only the first point
    // of an empty buffer takes the fixed state from the caller.
    const LedTracePoint &src = w.pts[r.ins > 0 ? r.ins - 1 : 0];
    p.flags = src.flags, p.tmpl = src.tmpl;
  }
  if (insertpt(r.ins, p) != 0) return -1;
  // Must run before the index advances, as r.ins still names the record just stored.
  viarule(r.ins);
  r.arc = 0;
  if (r.dir == 0) ++r.ins;
  return 0;
}

// Removes coincident interior points (index 1 .. count - 3); their vias pass on.
void mergecoincident(Run &r) {
  LedTraceWork &w = work();
  // The first and last records are never compared, so the ends of the trace survive; with four
  // points only the pair 1 and 2 is tested. The earlier record of a pair goes, so the later one's
  // layer and width remain. After a deletion i stays, which lets three or more equal points
  // collapse into one.
  for (int i = 1; i <= w.count - 3;) {
    LedTracePoint &p = w.pts[i], &q = w.pts[i + 1];
    if (p.type == 0 && q.type == 0 && at(p.x, p.y, q.x, q.y)) {
      if (q.viadef < 0) q.viadef = p.viadef, q.vianode = p.vianode;
      led_tpdelete(&w.pts, &w.count, i, 1);
      if (r.ins > i) --r.ins;
      continue;
    }
    ++i;
  }
}

// A layer made visible for drawing: its old colour is noted (and an earlier one given back).
void restorelayer(Run &r) {
  // The old colour comes back only if fewer than two points were stored since the layer was shown.
  // After two, the layer presumably carries new copper and stays visible.
  if (r.shownlayer != -16384 && r.shownstores < 2) led_setlaycolor(r.shownlayer, r.showncolour);
  r.shownlayer = -16384;
}
void showlayer(Run &r, int layer) {
  const int code = lyt_realtop(layer);
  const int colour = led_getlaycolor(code);
  if (colour >= 0) return;
  // There is room for one noted layer only, so the earlier one must be settled before its entry is
  // overwritten.
  restorelayer(r);
  r.shownlayer = code, r.showncolour = colour, r.shownstores = 0;
  led_showlayer(code, 1, 1);
}

// Layer or width change (pass step 8). repeat: repeat points as the step says.
int changelayerwidth(Run &r, int layer, double width, bool layerchange) {
  LedTraceWork &w = work();
  const int oldlayer = r.layer;
  const double oldwidth = r.width;
  if (layerchange) {
    r.layer = layer;
    // The width rule of the net applies on a layer change until the user picks a width from the
    // menu. From then on the chosen width is kept across layers.
    if (!r.widthchosen && r.net >= 0) {
      const double rw = rulewidth(r.net);
      if (rw > 1e-20) r.width = rw;
    }
    showlayer(r, layer);
  } else {
    r.width = width;
  }
  if (w.count > 0) r.arc = 0;
  if (r.dir == 0 && r.ins >= 2) {
    // With two or more points before the index, the last stored point itself takes the new layer
    // and width. The layer change then lies between it and its predecessor, without an extra
    // record.
    w.pts[r.ins - 1].layer = r.layer, w.pts[r.ins - 1].width = float(r.width);
  } else if (w.count == 1 && r.ins == 1 && layerchange &&
             (led_copperatpoint(r.layer, w.pts[0].x, w.pts[0].y) == 1 ||
              led_findvia(w.pts[0].x, w.pts[0].y, lyt_realtop(r.layer), -16384, 0, nullptr) == 1)) {
    // The single start point lies on copper of the new layer or on a via there, so the trace can
    // simply start on that layer. Returning here also avoids the warning about a missing via.
    w.pts[0].layer = r.layer, w.pts[0].width = float(r.width);
    return 0;
  } else if (layerchange && r.ins == w.count && w.count > 0) {
    LedTracePoint p = w.pts[w.count - 1];
    p.layer = r.layer, p.width = float(r.width), p.type = 0, p.viadef = -1, p.vianode = nullptr;
    // A lone start point S gets two copies D on the new layer. Once the next point P is stored the
    // buffer is S, D, D, P, and mergecoincident() reduces it to S, D, P: the start on the old
    // layer, then the change on the spot.
    const int times = w.count == 1 ? 2 : 1;
    for (int k = 0; k < times; ++k) {
      if (insertpt(w.count, p) != 0) return -1;
      ++r.ins;
    }
  } else if (layerchange && r.ins == 0 && r.dir == 1 && w.count > 0) {
    // The mirror case for drawing backwards from the first point. The index stays 0, so the next
    // point P gives P, D, D, S and merging leaves P, D, S.
    LedTracePoint p = w.pts[0];
    p.layer = r.layer, p.width = float(r.width), p.type = 0, p.viadef = -1, p.vianode = nullptr;
    for (int k = 0; k < 2; ++k)
      if (insertpt(0, p) != 0) return -1;
  }
  if (layerchange && !samelayer(oldlayer, r.layer) && w.count > 0) {
    // This is only a check: the definition found is not written to the buffer. The mean of the old
    // and new widths is looked up, for example 10 for a change from 8 to 12.
    const int v = led_viaforwidth(oldlayer, r.layer, r.net, (oldwidth + r.width) / 2);
    if (v == -2) {
      vis_errnomem();
      return -1;
    }
    if (v < 0) vis_msgbox(VIS_BOX_ERROR, kNoViaForChange, "");
  }
  if (r.keepvias && r.ins == w.count && w.count > 0 && r.pending >= 0 &&
      w.pts[w.count - 1].viadef < 0) {
    w.pts[w.count - 1].viadef = r.pending;
    r.pending = -1;
  }
  return 0;
}

// The first point: pick of a connectable element under it.
int startpick(Run &r) {
  LedState &s = led_st();
  // With start snapping, the search uses the raw pointer position and the normal pick tolerance,
  // and the pointer then moves to the point found. Without it, the element must lie under the
  // pointer within 0.01 units.
  const int snap = ipar(LED_IP_STARTSNAP);
  double tol = 0.01, px = vis_pointer.x, py = vis_pointer.y;
  if (snap) {
    tol = led_picktol();
    px = s.rawx, py = s.rawy;
  }
  LdmNode *node = nullptr;
  double ox = 0, oy = 0, pinwidth = -1;
  int layer = -1, net = -1, level = -16384;
  const int hit =
      led_picknearest(px, py, r.layerchosen ? lyt_realtop(r.layer) : -1, LED_PICK_CONNECT, 1, -1,
                      tol, &node, &ox, &oy, nullptr, nullptr, nullptr, nullptr, nullptr, &layer,
                      &net, &level, &pinwidth, nullptr, nullptr, nullptr);
  if (hit < 0) {
    vis_errnomem();
    return -1;
  }
  if (hit == 0 || !node) {
    // Nothing under the pointer is no error; the trace is then drawn without a net.
    r.net = -1;
    return 0;
  }
  if (snap) vis_pointer.x = ox, vis_pointer.y = oy;
  // If the pick gave no net, it is derived from the item's level through the tree table: first
  // from an item with exactly one level, then from the level the pick returned. The range tests
  // are needed because both can lie outside the table.
  if (net < 0 && node->LEVN == 1 && node->levlist[0] >= 0 && node->levlist[0] < ldm_net.ntrees)
    net = ldm_net.treemap[node->levlist[0]];
  if (net < 0 && level >= 0 && level < ldm_net.ntrees) net = ldm_net.treemap[level];
  r.net = net;
  // Only signal layers and LDM_LAYER_TOP are taken over from the picked element; any other layer
  // code leaves the current layer as it is.
  if ((layer >= 0 && layer < LDM_LAYER_SIGNALS) || layer == LDM_LAYER_TOP)
    if (!(r.layer == LDM_LAYER_TOP && layer == ldm_elem.state.T)) r.layer = layer;
  const double before = r.width;
  // The picked pin's width has priority, then the net's width rule, then the width valid before
  // the pick.
  r.width = pinwidth;
  if (r.width <= 1e-20) {
    const double rw = net >= 0 ? rulewidth(net) : 0;
    r.width = rw > 1e-20 ? rw : before;
  }
  highlight(r);
  return 0;
}

// Preview without the segment being drawn.
int rebuildpreview(Run &r) {
  LedTraceWork &w = work();
  int skip = -1;
  // When inserting inside a run, the segment between the two neighbours is left out, as the rubber
  // band shows its replacement.
  if (r.ins > 0 && r.ins < w.count) skip = r.ins - 1;
  int kind = -1, use = 0, value = 0, state = 0;
  // If an event with bit 0 of its value set is already waiting, the pieces are built but not
  // drawn, because the next pass would remove them at once. Bit 32 of the state overrules this.
  const bool nodraw =
      vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, &value, nullptr, &state) == 0 &&
      (value & 1) && !(state & 32);
  return led_tracepreview(r.net, 1, 1, skip, 0, 0, nodraw ? 1 : 0, 0);
}

// The conflict handling of the stored items (end step 7). 0, -1 on failure.
int conflicts(Run &r) {
  int mode = ipar(LED_IP_CONFLICT);
  // Any value outside the known range means asking the user; 0 leaves all conflicts in place.
  if (mode < -1 || mode > 3) mode = -1;
  if (mode == 0) return 0;
  const int ncreated = led_createdcount();
  const LedCreated *created = led_createdlist();
  drc_setconflictlist(1);
  ldm_tab.conflicts = nullptr;
  int lvl = -1;
  // Finds the tree index of the traced net. Without one, lvl stays -1 and the check below is
  // called with a different mode argument.
  for (int t = 0; t < ldm_net.ntrees; ++t)
    if (ldm_net.treemap[t] == r.net) lvl = t;
  for (int i = 0; i < ncreated; ++i) {
    LdmNode *n = created[i].node;
    if (!n || !islive(n)) continue;
    drc_checkelem(n->POOL, 0, 0, 0, lvl, lvl >= 0 ? 1 : 2, 0, led_st().keepoutmask, n);
  }
  drc_setconflictlist(0);
  // The conflicting items of exactly one real net, not anchored, traces and vias.
  std::vector<LdmNode *> list;
  for (LdmNode *c = ldm_tab.conflicts; c; c = c->nextconf) {
    if (!islive(c) || lyt_anchored(c)) continue;
    const LdmEntry *e = ldm_entry(c->POOL);
    if (!e || (e->TYP != LDM_ITEM_LINE && e->TYP != LDM_ITEM_UREF)) continue;
    if (c->LEVN != 1 || c->levlist[0] < 0 || c->levlist[0] >= ldm_net.ntrees ||
        ldm_net.treemap[c->levlist[0]] < 0)
      continue;
    // New items can conflict with each other and must not be removed by their own check. The
    // result is gathered in a separate list first, because the deletions further down change the
    // element's own lists.
    bool own = false;
    for (int i = 0; i < ncreated; ++i) own = own || created[i].node == c;
    bool dup = false;
    for (LdmNode *o : list) dup = dup || o == c;
    if (!own && !dup) list.push_back(c);
  }
  ldm_tab.conflicts = nullptr;
  if (list.empty()) return 0;
  if (mode == -1) {
    const int c = led_menuinput(kConflictMenu, -1, 0);
    mode = c >= 0 && c <= 3 ? c : 0;
    if (mode == 0) return 0;
  }
  for (LdmNode *c : list) {
    if (!islive(c)) continue;
    // Traces are cut in modes 2 and 3. Vias, and traces in mode 1, are deleted whole.
    if (ldm_entry(c->POOL)->TYP == LDM_ITEM_LINE && mode >= 2) {
      // Cut against each new trace that it meets, in list order; the kept pieces are the
      // input of the next cut.
      std::vector<LdmNode *> pieces{c};
      for (int i = 0; i < ncreated; ++i) {
        LdmNode *nw = created[i].node;
        if (!nw || !islive(nw) || ldm_entry(nw->POOL)->TYP != LDM_ITEM_LINE) continue;
        std::vector<LdmNode *> next;
        for (LdmNode *p : pieces) {
          // The kept pieces are recognised by their place: nodes that follow the old tail of the
          // live list were added by this cut. The tail must therefore be read before each call.
          LdmNode *last = ldm_tab.livetail;
          if (led_trimconflict(p, nw, ldm_findnetnum(r.net), mode == 3 ? 1 : 0) != 0) return -1;
          for (LdmNode *q = last ? last->next : nullptr; q; q = q->next) next.push_back(q);
          // An intermediate piece is replaced by its own remains and can go at once. The original
          // c is left alone here, since it is erased and deleted once after the loop in every
          // mode.
          if (p != c) {
            led_erasenode(p);
            ldm_delitem(p);
          }
        }
        pieces.swap(next);
      }
      for (LdmNode *p : pieces)
        if (p != c) led_drawnode(p, 0);
    }
    led_erasenode(c);
    ldm_delitem(c);
  }
  return 0;
}

}  // namespace

int led_autoangledir() {
  // Any nonzero setting is reduced to 1, so callers can pass the result on as a direction flag.
  const int *p = lyt_intparref(5);
  return p && *p ? 1 : 0;
}

LedTraceOffsets &led_traceoffsets() {
  // Lives as long as the program, so offsets recorded while one trace is drawn are still there for
  // a later call with replay set.
  static LedTraceOffsets o;
  return o;
}

int led_cmdnewtrace(int fixed) {
  if (ldm_elem.cls != 100 && ldm_elem.cls != 101) return led_msgbadlevel();
  LedState &s = led_st();
  for (;;) {
    // Each trace gets its own undo step, so these two lines belong inside the loop. With "done and
    // new", several traces drawn in a row can be undone one by one.
    s.modifiedsaved = s.modified;
    led_undocommit();
    LdmNode *const tail = ldm_tab.livetail;
    int more = 0;
    const int r = led_drawtrace(-1, 0, -1, -16384, -1, 0, fixed ? 1 : 0, 0, &more);
    if (r != 0) return 0;
    // New nodes are appended to the live list, so an unchanged tail means nothing was stored. The
    // undo step then gets no name and the follow-up work is skipped.
    if (ldm_tab.livetail != tail) {
      led_shellops().aftercmd();
      led_setundoname(fixed ? "Neue fix. Leiterbahn" : "Neue &Leiterbahn");
    }
    if (!more) return 0;
  }
}

void lyt_tracedrawwire() {
  lyt_sethandler(400, [](int, int, int) { return led_cmdnewtrace(0); });
  lyt_sethandler(419, [](int, int, int) { return led_cmdnewtrace(1); });
}

int led_tracepreview(int net, int erase, int build, int index, int a, int b, int keep,
                     int keepdraw) {
  (void)a, (void)b;
  Preview &p = g_preview;
  const int netidx = ldm_findnetnum(net);
  // The exclusive-or feedback: drawing the same pieces again removes them.
  auto drawpieces = [&]() {
    int rc = 0;
    // Pieces with a single point have no segment and are skipped. They arise when the left-out
    // segment is the first or last of the run.
    for (const std::vector<LedTracePoint> &piece : p.pieces)
      if (piece.size() >= 2 && led_drawtracelist(piece.data(), int(piece.size()), p.net, 3, 0) != 0)
        rc = -1;
    return rc;
  };
  if (erase) {
    // Erasing has to come before building, as it needs the old pieces. With keepdraw they are
    // forgotten without touching the screen.
    if (p.shown && !keepdraw) drawpieces();
    p.pieces.clear();
    p.shown = false;
  }
  if (!build) return 0;
  LedTraceWork &w = work();
  if (w.count < 2) return 0;
  p.net = netidx;
  try {
    // Leaves out the segment from point index to index + 1. Example: with five points and index 1,
    // the pieces are points 0 to 1 and points 2 to 4.
    if (index >= 0 && index < w.count - 1) {
      p.pieces.emplace_back(w.pts, w.pts + index + 1);
      p.pieces.emplace_back(w.pts + index + 1, w.pts + w.count);
    } else {
      p.pieces.emplace_back(w.pts, w.pts + w.count);
    }
  } catch (...) {
    p.pieces.clear();
    vis_errnomem();
    return -1;
  }
  if (keep) return 0;
  p.shown = true;
  return drawpieces();
}

int led_drawtrace(int startidx, double width, int net, int netref, int via, int neighbour,
                  int fixed, int replay, int *more) {
  // A negative startidx empties the work buffer and begins a new trace; otherwise the buffer
  // already holds a run, which is continued at that index. Each turn of the loop refreshes the
  // preview, gets one point from the replay list, a repeated jump or the user, adds the bend and
  // stores the point. Returns 0 when the trace was stored or the buffer was left empty, -1 on
  // abort or failure.
  LedState &s = led_st();
  LedTraceWork &w = work();
  LedTraceOffsets &off = led_traceoffsets();
  if (more) *more = 0;
  Run r;
  r.net = net, r.netref = netref, r.fixed = fixed;
  // Start step 1: the default via.
  r.defvia = findstdvia(net);
  if (r.defvia == -2) {
    vis_errnomem();
    return -1;
  }
  if (r.defvia < 0) return novia();
  // Step 2: via keeping.
  const int netidx = ldm_findnetnum(net);
  // Vias are kept by the general setting or because the net lies on a plane. Only then is the via
  // handed in by the caller used.
  r.keepvias = s.viakeep == 1 || (netidx >= 0 && led_netonplane(netidx));
  r.pending = r.keepvias ? via : -1;
  // Step 3: layer and width.
  if (startidx < 0) {
    led_tpfree(&w.pts, &w.count);
    w.capacity = 0;
    r.layer = lyt_laydefmode() == 2 ? lyt_polyst().lastlayer : s.picklayer;
    // Neither source is sure to give a layer that can carry a trace, so anything but a signal
    // layer or LDM_LAYER_TOP falls back to layer 0.
    if (!((r.layer >= 0 && r.layer < LDM_LAYER_SIGNALS) || r.layer == LDM_LAYER_TOP)) r.layer = 0;
    r.width = s.stdwidth;
    r.ins = 0;
    // A negative count switches the recording of offsets off. It is on only when an existing run
    // is edited, where the base is the pointer position at the start.
    off.count = -1;
  } else {
    r.ins = startidx > w.count ? w.count : startidx;
    // At the end of the run there is no point at the index, so the last one supplies layer and
    // width. An empty buffer gives -1 and the defaults are used instead.
    const int k = r.ins < w.count ? r.ins : w.count - 1;
    if (k >= 0) {
      r.layer = w.pts[k].layer;
      r.width = width > 0 ? width : w.pts[k].width;
    } else {
      r.layer = s.picklayer, r.width = width > 0 ? width : s.stdwidth;
    }
    if (net >= 0) {
      led_tracestatus("", ldm_findnetnum(net), r.layer, r.width);
      highlight(r);
    }
    if (!replay) {
      off.count = 0;
      off.basex = vis_pointer.x, off.basey = vis_pointer.y;
    }
  }
  // Step 4: direction; the neighbour choice sets the angle direction.
  r.dir = (w.count > 0 && startidx == 0) ? 1 : 0;
  if (startidx >= 0) {
    int ad = 0;
    if (startidx == 0)
      ad = 1;
    else if (neighbour && r.ins < w.count && r.ins > 0) {
      const LedTracePoint &a = w.pts[r.ins], &b = w.pts[r.ins - 1];
      // The direction becomes 1 when the pointer is nearer to the point at the index than to the
      // one before it.
      ad = std::hypot(a.x - vis_pointer.x, a.y - vis_pointer.y) <
                   std::hypot(b.x - vis_pointer.x, b.y - vis_pointer.y)
               ? 1
               : 0;
    }
    if (int *p = lyt_intparref(5)) *p = ad;
  }
  if (s.angledir == 3)
    if (int *p = lyt_intparref(5)) *p = r.dir;
  int replayidx = 0;
  bool abort = false, done = false, jumprepeat = false;
  int jumpkind = 0;
  // The input loop.
  while (!done && !abort) {
    if (rebuildpreview(r) != 0) return -1;
    bool used = false;
    const int vshow = shownvia(r, &used);
    if (used) r.pending = -1;
    // Neighbours for the band.
    const int before = r.ins - 1;
    // The last point set is an arc centre, so the next one completes the arc. This selects the
    // prompt and also suppresses the automatic bend.
    const bool arcend = (r.dir == 0 && before >= 0 && w.pts[before].type != 0) ||
                        (r.dir == 1 && r.ins < w.count && w.pts[r.ins].type != 0);
    const char *text = r.arc ? kAskCentre : arcend ? kAskArcEnd : kAskPoint;
    double px = 0, py = 0;
    bool gotpoint = false, frommenu = false, raw = false;
    if (replay) {
      // Replay ends after the last recorded offset. A list that overflowed has a negative count
      // and replays nothing.
      if (replayidx >= off.count || off.count < 0) {
        done = true;
        break;
      }
      // The base is not set during replay, so the caller must have placed it before the call.
      px = off.basex + off.dx[replayidx], py = off.basey + off.dy[replayidx];
      ++replayidx;
      vis_pointer.x = px, vis_pointer.y = py;
      gotpoint = true;
      raw = true;
    } else if (jumprepeat) {
      const int a = jumpkind == A_JUMPREL ? led_coordrel(r.lastx, r.lasty, 1)
                                          : led_coordabs(r.lastx, r.lasty, 1);
      if (a < 0)
        jumprepeat = false;
      else {
        // A result of 1 asks for a further jump from the last stored point; a negative one returns
        // to normal input.
        jumprepeat = a == 1;
        px = vis_pointer.x, py = vis_pointer.y;
        gotpoint = true;
        raw = true;
      }
      if (!gotpoint) continue;
    } else {
      led_tracestatus(text, netidx >= 0 ? netidx : ldm_findnetnum(r.net), r.layer, r.width);
      double ax = vis_pointer.x, ay = vis_pointer.y;
      int kind = LED_RK_NONE;
      if (r.dir == 0 && before >= 0) ax = w.pts[before].x, ay = w.pts[before].y, kind = LED_RK_LINE;
      if (r.dir == 1 && r.ins < w.count)
        ax = w.pts[r.ins].x, ay = w.pts[r.ins].y, kind = LED_RK_LINE;
      const double len = led_tracelength(w.pts, w.count, -1, 0, netidx);
      const int in = led_inputtracept(
          kind, ax, ay, nullptr, 0, vshow, r.layer, r.width, ax, ay, nullptr, 0, -1, r.layer,
          r.width, -16384, 0, drc_mindist(0, netidx), netidx, w.count > 0 ? 1 : 0, r.layer, len,
          r.ins, r.pairdist, r.pairside < 0 ? 0 : r.pairside, r.layer, nullptr);
      if (in == LED_IN_POINT) {
        px = vis_pointer.x, py = vis_pointer.y;
        gotpoint = true;
      } else {
        // The popup menu of trace drawing.
        const int n = ldm_setup.nsig < 0 ? 0 : ldm_setup.nsig > 12 ? 12 : ldm_setup.nsig;
        char num[64], line[96];
        const int mil = s.unit == 1;
        // Converts units of 1/960 inch: 1000 / 960 for mil, 25.4 / 960 for mm. A width of 12 is
        // shown as 12.5 mil or 0.3175 mm.
        const double f = mil ? 1.0416666666666667 : 0.02645833333333333;
        vis_numstring(num, 3, s.stdwidth * f);
        std::snprintf(line, sizeof line, "%%%%&Schmal Standard %s %s", num, mil ? "mil" : "mm");
        vis_setmenutext(kMenu, n + 7, line);
        vis_numstring(num, 3, lyt_widewidth() * f);
        std::snprintf(line, sizeof line, "Br&eit Standard %s %s", num, mil ? "mil" : "mm");
        vis_setmenutext(kMenu, n + 8, line);
        const int c = led_menuinput(kMenu, -1, 0);
        if (c == LED_MENU_CANCEL) {
          abort = true;
          break;
        }
        if (c == LED_MENU_AGAIN || c < 0 || c > 99) continue;
        int action = c, newlayer = -16384;
        if (c >= 3 && c <= n + 2)
          action = A_LAYER, newlayer = ldm_setup.sig[c - 3].code;
        else if (c >= n + 3)
          action = c + 1 - n;
        switch (action) {
          case A_DONE: done = true; break;
          case A_DONENEW:
            done = true;
            if (more) *more = 1;
            break;
          case A_BACK: {
            // Going back first withdraws a requested arc, then removes points one at a time, and
            // on an empty buffer leaves the command without storing anything.
            if (r.arc) {
              r.arc = 0;
              break;
            }
            if (w.count == 0) {
              led_tracepreview(r.net, 1, 0, -1, 0, 0, 0, 0);
              unhighlight(r);
              restorelayer(r);
              return 0;
            }
            const int k = r.dir == 0 ? r.ins - 1 : r.ins;
            if (k < 0 || k >= w.count) break;
            led_tpdelete(&w.pts, &w.count, k, 1);
            if (w.count == 0) w.capacity = 0;
            if (r.dir == 0) --r.ins;
            if (w.count == 0) {
              unhighlight(r);
              // The net came from the first point. Forgetting it lets the next point, which finds
              // the buffer empty, pick its element anew.
              r.net = -1;
            } else {
              const int j =
                  r.dir == 0 ? (r.ins > 0 ? r.ins - 1 : 0) : (r.ins < w.count ? r.ins : 0);
              // Drawing goes on with the values of the point that is now last; a width of 0 or a
              // layer of -1 does not replace the current one.
              if (w.pts[j].width > 0) r.width = w.pts[j].width;
              if (w.pts[j].layer != -1) r.layer = w.pts[j].layer;
            }
            break;
          }
          case A_LAYER:
          case A_TOP:
          case A_OTHERLAYER: {
            if (action == A_TOP) newlayer = LDM_LAYER_TOP;
            if (action == A_OTHERLAYER) {
              int l = -1;
              if (led_laypanel(&l) != 0 || l < 0) break;
              newlayer = l;
            }
            // From now on startpick() searches on this layer only.
            r.layerchosen = 1;
            if (changelayerwidth(r, newlayer, r.width, true) != 0) return -1;
            break;
          }
          case A_DIRECTION:
            if (r.dir == 1 && r.ins < w.count) {
              r.dir = 0;
              // In a new trace the index moves so that the last set point stays the anchor: with
              // three points and ins 3, turning backwards gives ins 2, and pts[2] is the anchor
              // both times. In an existing run the index stays and the anchor changes to the other
              // neighbour.
              if (startidx < 0) ++r.ins;
            } else if (r.dir == 0 && r.ins > 0) {
              r.dir = 1;
              if (startidx < 0) --r.ins;
            }
            if (s.angledir == 3)
              if (int *p = lyt_intparref(5)) *p = r.dir;
            r.pending = -1;
            break;
          case A_ANGLEDIR:
            if (int *p = lyt_intparref(5)) *p = *p ? 0 : 1;
            break;
          case A_NARROW:
          case A_WIDE:
          case A_WIDTH: {
            double nw = action == A_NARROW ? s.stdwidth
                        : action == A_WIDE ? lyt_widewidth()
                                           : r.width;
            if (action == A_WIDTH && led_asktracewidth(&nw) != 0) break;
            r.widthchosen = 1;
            if (changelayerwidth(r, r.layer, nw, false) != 0) return -1;
            break;
          }
          case A_JUMPREL:
          case A_JUMPABS: {
            double bx = 0, by = 0;
            if (r.dir == 0 && before >= 0)
              bx = w.pts[before].x, by = w.pts[before].y;
            else if (r.dir == 1 && r.ins < w.count)
              bx = w.pts[r.ins].x, by = w.pts[r.ins].y;
            else
              bx = s.originx, by = s.originy;
            r.lastx = bx, r.lasty = by;
            const int a = action == A_JUMPREL ? led_coordrel(bx, by, 1) : led_coordabs(bx, by, 1);
            if (a < 0) break;
            jumprepeat = a == 1, jumpkind = action;
            px = vis_pointer.x, py = vis_pointer.y;
            gotpoint = true, frommenu = true;
            break;
          }
          case A_ARCLEFT:
          case A_ARCRIGHT: {
            const int k = r.dir == 0 ? before : r.ins;
            if (k < 0 || k >= w.count || w.pts[k].type != 0 ||
                !samelayer(w.pts[k].layer, r.layer)) {
              vis_msgbox(VIS_BOX_WARNING, kArcStartMissing, "");
              break;
            }
            const bool left = action == A_ARCLEFT;
            // The sense is stored for the buffer order. Drawing backwards reverses that order, so
            // a left arc is 1 forwards but 2 backwards, and a right arc the opposite.
            r.arc = (left == (r.dir == 0)) ? 1 : 2;
            break;
          }
          case A_DEFVIA:
            led_defvias();
            r.defvia = led_viaforwidth(-1, -1, r.net, s.stdwidth);
            if (r.defvia < 0) {
              led_tracepreview(r.net, 1, 0, -1, 0, 0, 0, 0);
              unhighlight(r);
              return novia();
            }
            break;
          case A_PAIRSIDE:
            if (r.partner != -1 && r.pairside >= 0) r.pairside = (r.pairside + 1) % 3;
            break;
          case A_CONTINUE: break;
          case A_ABORT: abort = true; break;
          default: break;
        }
        if (!gotpoint) continue;
      }
    }
    if (abort || done) break;
    // A point came back (pass step 5).
    (void)frommenu;
    if (w.count == 0) {
      if (startpick(r) != 0) return -1;
      // startpick() may have moved the pointer to the element's connection point, so the
      // coordinates are read again.
      px = vis_pointer.x, py = vis_pointer.y;
    }
    if (r.arc && r.ins > 0 && at(px, py, w.pts[r.ins - 1].x, w.pts[r.ins - 1].y)) {
      // A centre on the arc's start would give radius 0, so the arc request is dropped and input
      // goes on.
      r.arc = 0;
      continue;
    }
    if (r.dir == 0 && before >= 0 && w.pts[before].type != 0 && before >= 1) {
      const LedTracePoint &c = w.pts[before], &st = w.pts[before - 1];
      // The end point is moved onto the circle around the centre through the start point, because
      // the user rarely hits the radius exactly. The start is the record on the far side of the
      // centre.
      led_circlepoint(st.x, st.y, px, py, c.x, c.y, &px, &py);
    } else if (r.dir == 1 && r.ins + 1 < w.count && w.pts[r.ins].type != 0) {
      const LedTracePoint &c = w.pts[r.ins], &en = w.pts[r.ins + 1];
      led_circlepoint(en.x, en.y, px, py, c.x, c.y, &px, &py);
    }
    if (ipar(LED_IP_TWICEENDS) && r.haslast && at(px, py, r.lastx, r.lasty)) {
      done = true;
      break;
    }
    // Pass step 9: the automatic bend, then the point.
    if ((s.octagonal & 1) && !s.anglefree && !r.arc && !arcend && !raw && !vis_snap.suspended &&
        !jumprepeat) {
      // In one-step mode this is the only point, so it needs bends towards both neighbours.
      // Otherwise only the side it is drawn from gets one, as the other side is still open.
      if (ipar(LED_IP_ONESTEP)) {
        if (r.ins > 0 && autobend(r, 0, px, py) != 0) return -1;
        if (r.ins < w.count && autobend(r, 1, px, py) != 0) return -1;
      } else if (r.dir == 0 ? r.ins > 0 : r.ins < w.count) {
        if (autobend(r, r.dir, px, py) != 0) return -1;
      }
    }
    if (storept(r, px, py) != 0) return -1;
    r.lastx = px, r.lasty = py, r.haslast = 1;
    if (r.shownlayer != -16384) ++r.shownstores;
    // Step 10: the offset list.
    if (!replay && off.count >= 0) {
      // The list holds 20 offsets. A longer input makes it unusable as a whole, since a partial
      // replay would give a different trace.
      if (off.count >= 20)
        off.count = -1;
      else {
        off.dx[off.count] = px - off.basex, off.dy[off.count] = py - off.basey;
        ++off.count;
      }
    }
    mergecoincident(r);
    if (ipar(LED_IP_ONESTEP)) done = true;
  }
  // Abort.
  if (abort) {
    led_tracepreview(r.net, 1, 0, -1, 0, 0, 0, 0);
    led_tpfree(&w.pts, &w.count);
    w.capacity = 0;
    unhighlight(r);
    led_abortedit();
    restorelayer(r);
    return -1;
  }
  // End and store.
  vis_msgblank();
  led_tracepreview(r.net, 1, 0, -1, 0, 0, 0, 0);
  // A via still pending at the end goes to the last point drawn, unless that point already has
  // one.
  if (r.keepvias && r.pending >= 0 && w.count > 0) {
    const int k = r.ins > 0 ? r.ins - 1 : 0;
    if (w.pts[k].viadef < 0) w.pts[k].viadef = r.pending;
  }
  if (startidx < 0 && w.count >= 2) {
    const int jm = ipar(LED_IP_JOINMODE);
    if ((jm == 1 || jm == 2) && led_jointrace() != 0) return -1;
  }
  // Elements of class 101 have their own append parameter, separate from the one used otherwise.
  const int am = ipar(ldm_elem.cls == 101 ? 133 : 132);
  if ((am == 1 || am == 2) && w.count >= 2 && led_appendtrace(am == 2) != 0) return -1;
  unhighlight(r);
  restorelayer(r);
  if (w.count > 0) {
    led_simplifytrace(&w.pts, &w.count, ldm_findnetnum(r.net));
    led_createdfree();
    // Read before the store, which is given the addresses of the buffer pointer and count and may
    // change both.
    const int layer = w.pts[0].layer;
    if (led_storetrace(&w.pts, &w.count, r.net, 0, 0, nullptr, -1, 0, 0, 0,
                       LED_STORE_NODES | LED_STORE_LIST) != 0) {
      led_createdfree();
      led_abortedit();
      return -1;
    }
    // Works on the list of items created by the store above, so it must run before that list is
    // freed.
    const int cr = conflicts(r);
    led_createdfree();
    if (cr != 0) return -1;
    lyt_polyst().lastlayer = layer;
    // The command level and id are changed only while the user program runs, and both are put back
    // afterwards for the command still in progress.
    s.cmdlevel--;
    const int saved = s.cmdid;
    s.cmdid = 101;
    led_shellops().runulprog(1, LYT_EV_TRC, nullptr);
    s.cmdid = saved;
    s.cmdlevel++;
  }
  led_tpfree(&w.pts, &w.count);
  w.capacity = 0;
  led_drawgrids();
  return 0;
}
