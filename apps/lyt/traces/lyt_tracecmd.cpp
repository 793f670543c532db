// Trace commands: corner and segment edits of a run, run and net deletion, fixing, widths,
// net highlighting and the standard widths.
#include "lyt_tracecmd.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "ddb.h"
#include "geo_point.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_lists.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_segmove.h"
#include "led_state.h"
#include "led_tracept.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_segedit.h"
#include "lyt_settabs1.h"
#include "lyt_trace.h"
#include "lyt_tracedraw.h"
#include "utl_mem.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr int kNoRef = -16384;  // no connection item for the drawing engine
// Passed to the pick as its type: the index that comes back counts segments for the first and
// points for the second, segment k running from point k to point k + 1.
constexpr int kPickSeg = 0, kPickCorner = 1;
constexpr int kNetDelPar = 16;       // layout integer parameter: question threshold of net delete
constexpr int kSegInsModePar = 139;  // layout integer parameter: first insert position at the pick

constexpr char kArc[] = "Eine Ecke veraendert einen Kreisbogen!";
constexpr char kPickCornerIns[] = "Bahnsegment fuer die Eckeneinfuegung selektieren!";
constexpr char kPickCornerMove[] = "Bahnecke zum Bewegen selektieren!";
constexpr char kPickCornerDel[] = "Bahnecke zum Loeschen selektieren!";
constexpr char kTraceDeleted[] = "Leiterbahn %s geloescht.";
constexpr char kCornerDeleted[] = "Leiterbahn %s Ecke geloescht.";
constexpr char kPickSplit[] = "Zu teilendes Bahnsegment am zu bewegenden Ende selektieren!";
constexpr char kPickSegIns[] = "Bahnsegment fuer die Einfuegung selektieren!";
constexpr char kSegInsFirst[] = "Erste Einfuegeposition fuer neues Bahnsegment setzen!";
constexpr char kSegInsSecond[] = "Zweite Einfuegeposition fuer neues Bahnsegment setzen!";
constexpr char kPickSegMove[] = "Bahnverschiebungssegment selektieren!";
constexpr char kUndoSegMove[] = "Se&gment bewegen";
constexpr char kPickSegDel[] = "Zu loeschendes Bahnsegment selektieren!";
constexpr char kSplitPos[] = "Position Bahnsegment selektieren!";
constexpr char kPickTraceDel[] = "Zu loeschende Bahn selektieren!";
constexpr char kUndoTraceDel[] = "&Bahn loeschen";
constexpr char kRunDeleted[] = "Leiterbahn geloescht.";
constexpr char kPickNetDel[] = "Zu loeschendes Netz selektieren!";
constexpr char kAskNetDel[] = "Netz '%s': %d Leiterbahn(en), %d Via(s) wirklich loeschen?";
constexpr char kKept[] = "%d verankerte(s) Bahnelement(e) nicht geloescht!";
constexpr char kUndoNetDel[] = "&Netz loeschen";
constexpr char kNetDeleted[] = "Netz '%s': %d Leiterbahn(en), %d Via(s) geloescht.";
constexpr char kPickFixTrace[] = "Zu fixierende Bahn(en) selektieren!";
constexpr char kPickFreeTrace[] = "Freizugebende Bahn(en) selektieren!";
constexpr char kPickFixNet[] = "Zu fixierendes Netz(e) selektieren!";
constexpr char kPickFreeNet[] = "Freizugebende Netz(e) selektieren!";
constexpr char kPickHlMode[] = "Highlightmodus selektieren!";
constexpr char kPickHlColour[] = "Highlightfarbe selektieren!";
constexpr char kPickHlNets[] = "Element(e) fuer das Netzhighlight/dehiglight selektieren!";

// Entries of popup 141.
enum { HL_MODE = 0, HL_COLOUR = 1, HL_RESET = 2, HL_FOCUS = 3 };
constexpr int kHlPopup = 141;

// Edits that work on a whole run accept a plan or a part. Net deletion and highlighting test for
// the plan alone, and deleting a single corner only needs some element to be loaded.
bool layoutorpart() {
  const int c = led_st().elemclass;
  return c == DDB_CLASS_LAYOUTPLAN || c == DDB_CLASS_LAYOUTPART;
}

// Notes the modified flag and opens the command's undo step.
void openstep() {
  // Commands call this after a successful pick and before their first change, so a cancelled pick
  // leaves no empty undo step behind.
  LedState &s = led_st();
  s.modifiedsaved = s.modified;
  led_undocommit();
}

// Runs the trace event program "_trc" with command id 101, one nesting level lower.
void runtrcevent() {
  // The command id and nesting level are changed only around the call and put back afterwards, so
  // the running command finds its own id again. Without the shell hook the event is skipped
  // silently.
  LedState &s = led_st();
  if (!led_shellops().runulprog) return;
  const int id = s.cmdid;
  s.cmdid = 101;
  s.cmdlevel--;
  led_shellops().runulprog(1, LYT_EV_TRC, nullptr);
  s.cmdlevel++;
  s.cmdid = id;
}

// The netlist name of net number net, "" when it has none.
std::string netname(int net) {
  const int idx = ldm_findnetnum(net);
  return idx >= 0 ? ldm_net.nets[idx].NAME : "";
}

// The single net of a placed item, -1 when it has none.
int nodenet(const LdmNode *n) { return n && n->TREE >= 0 ? n->TREE : -1; }

// Vias are told apart by the type of their pool entry, not by the node itself; an item without an
// entry counts as no via.
bool isvia(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && e->TYP == LDM_ITEM_UREF;
}

// Picks a trace for a change (anchored ones refused). Point or segment index, -1 nothing
// (or refused), -2 cancelled.
int picktrace(LdmNode **node, int type) {
  *node = nullptr;
  const int k = led_picktrace(node, type, -1);
  // Negative results pass through unchanged, so a caller can tell a cancelled pick (-2) from a
  // miss (-1). An index that comes without a node is turned into a miss.
  if (k < 0 || !*node) return k < 0 ? k : -1;
  if (!lyt_nodeline(*node)) return -1;
  if (lyt_anchored(*node)) {
    led_msgfixed();
    return -1;
  }
  return k;
}

// Collects the run through node into the work buffer with record pickseg marked. The buffer
// index of the marked record; -1 after the edit was aborted (nothing marked or no memory).
int collect(LdmNode *node, int pickseg) {
  // Collecting takes the run out of the layout, so from here on the work buffer holds its only
  // current copy. Each path after a successful collect has to store the buffer, hand it to an
  // engine call or abort the edit; otherwise the run is lost.
  LedTraceWork &w = led_tracework();
  int idx = -1;
  if (led_collectrun(&w.pts, &w.count, &w.capacity, node, pickseg, &idx) != 0 || idx < 0) {
    // The points are released before the abort, which brings the run back from the undo data
    // rather than from this buffer.
    led_tpfree(&w.pts, &w.count);
    led_abortedit();
    return -1;
  }
  return idx;
}

// Stores the work buffer with the run's tree; a failed store aborts the edit. 0 or -1.
int store(int tree, int viasfixed) {
  LedTraceWork &w = led_tracework();
  if (led_storetrace(&w.pts, &w.count, tree, 0, 0, nullptr, -1, 0, 0, viasfixed, LED_STORE_NODES) !=
      0) {
    led_tpfree(&w.pts, &w.count);
    led_abortedit();
    return -1;
  }
  led_tpfree(&w.pts, &w.count);
  return 0;
}

// A new trace entry with the points and line's width, layer and tree. -1 after vis_errnomem.
int newline(const LdmLine *l, const GeoPoint *pts, int n, double width) {
  // The record belongs to this function until the entry exists, so a failed entry frees it here.
  // On success the caller owns the entry's one reference and must pass it on, normally through
  // replacenode.
  auto *r = static_cast<LdmLine *>(ldm_allocrec(n, sizeof(LdmLine), sizeof(LdmPoint)));
  const int e = r ? ldm_newentry(r, LDM_ITEM_LINE) : -1;
  if (e < 0) {
    utl_free(r);
    vis_errnomem();
    return -1;
  }
  r->WIDTH = static_cast<float>(width);
  r->LAYER = l->LAYER;
  r->conmark = l->conmark;
  r->TREE = l->TREE;
  r->PN = n;
  std::copy(pts, pts + n, r->P);
  return e;
}

// Replaces the placed item old by a node of entry e (its one reference handed to the node)
// with old's flags and rules (flags changed by setflags / clearflags), drawn in mode. The new
// node, or null after vis_errnomem (old stays).
LdmNode *replacenode(LdmNode *old, int e, int setflags, int clearflags, int mode) {
  // The new node is made before the old one is touched, so running out of memory leaves the layout
  // as it was. Only the reference the caller handed over has to be given back then.
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) {
    ldm_dropentry(e);
    vis_errnomem();
    return nullptr;
  }
  // The attributes have to be copied while the old node still exists. A memory failure here is
  // reported, but the replacement goes on.
  if (led_copynodeattr(n, old) == -2) vis_errnomem();
  // Bits are set first and cleared second, so a bit given in both masks ends up cleared.
  n->flags = static_cast<decltype(n->flags)>((n->flags | setflags) & ~clearflags);
  led_erasenode(old);
  ldm_delnode(old);
  led_drawnode(n, mode);
  return n;
}

// The live placed traces and vias of tree net.
std::vector<LdmNode *> netitems(int net) {
  // The result is a snapshot, which lets callers delete or replace nodes while they walk it;
  // following the live list directly would break on the first removed node. A negative net yields
  // an empty list, so items without a net are never treated as one common net.
  std::vector<LdmNode *> out;
  if (net < 0) return out;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->TREE == net && (isvia(n) || lyt_nodeline(n))) out.push_back(n);
  return out;
}

// Picks a trace segment under the prompt, opens the undo step and collects the run: the picked
// segment's index in the work buffer, or -1 (nothing picked, or the edit aborted); *net the
// trace's net.
int pickcollect(const char *prompt, int *net) {
  // The order matters: pick, then undo step, then collect. The net is written only when the pick
  // succeeded, and it has to be read before the collect takes the node out of the layout.
  vis_prompt(prompt);
  LdmNode *node = nullptr;
  const int seg = picktrace(&node, kPickSeg);
  if (seg < 0) return -1;
  *net = nodenet(node);
  openstep();
  return collect(node, seg);
}

// ---- Corner edits ---------------------------------------------------------------------------

int cornerins() {
  if (!layoutorpart()) return led_msgbadlevel();
  int net = -1;
  const int i = pickcollect(kPickCornerIns, &net);
  if (i < 0) return 0;
  LedTraceWork &w = led_tracework();
  // A record carries the layer of the segment that starts at it. If the next record is on another
  // layer, the picked segment needs an end point of its own on its own layer, or the new corner
  // would fall into the layer change.
  if (i + 1 < w.count && !lyt_samelayer(w.pts[i].layer, w.pts[i + 1].layer)) {
    if (led_tpinsert(&w.pts, &w.count, &w.capacity, i + 1, 1) != 0) {
      vis_errnomem();
      led_abortedit();
      return -1;
    }
    // The insertion moved the old next record to i + 2. Its copy at i + 1 gets the segment's layer
    // and no via, so the via stays with the layer change. With layers 1, 1, 2 and i = 1 the buffer
    // becomes 1, 1, 1, 2, and drawing starts at index 2.
    w.pts[i + 1] = w.pts[i + 2];
    w.pts[i + 1].layer = w.pts[i].layer;
    w.pts[i + 1].viadef = -1, w.pts[i + 1].vianode = nullptr;
  }
  return led_drawtrace(i + 1, 0, net, kNoRef, -1, 0, w.pts[0].flags, 0, nullptr) < 0 ? -1 : 0;
}

// Takes the corner at index i out of the work buffer for the drawing engine. The insertion
// index, with *width and *via what the engine continues with.
int takecorner(int i, double *width, int *via) {
  LedTraceWork &w = led_tracework();
  LedTracePoint *p = w.pts;
  const int n = w.count;
  *width = 0, *via = -1;
  // The corner is followed by two closing via records: all three go and the engine continues at
  // the open end with that via. With n = 6 and i = 3, records 3 to 5 are deleted and the returned
  // 3 equals the new count.
  if (i == n - 3 && p[n - 2].viadef >= 0 && p[n - 1].viadef >= 0) {
    *via = p[n - 2].viadef;
    led_tpdelete(&w.pts, &w.count, i, 3);
    return i;
  }
  // The mirrored case at the start: the via record and the corner go together, and the engine
  // continues at index 0 with the via of the first record.
  if (i == 1 && p[0].viadef >= 0) {
    *via = p[0].viadef;
    led_tpdelete(&w.pts, &w.count, 0, 2);
    return 0;
  }
  // The plain case, without a layer change after the corner. Testing for the last record first
  // keeps the read of p[i + 1] inside the buffer, and it also guarantees that the code below this
  // block has a next record.
  if (i == n - 1 || lyt_samelayer(p[i].layer, p[i + 1].layer)) {
    *width = p[i].width, *via = p[i].viadef;
    // With via keeping on, a via between neighbours on different layers moves to the next record,
    // unless that one already has a via. The engine then gets -1, so the via is not placed twice.
    if (led_st().viakeep && *via >= 0 && i > 0 && i + 1 < n && p[i + 1].viadef < 0 &&
        !lyt_samelayer(p[i - 1].layer, p[i + 1].layer)) {
      p[i + 1].viadef = p[i].viadef, p[i + 1].vianode = p[i].vianode;
      *via = -1;
    }
    led_tpdelete(&w.pts, &w.count, i, 1);
    return i;
  }
  // A layer change at the corner: the next record takes its slot.
  const LedTracePoint c = p[i];
  // The layer is overwritten before the comparison below, which therefore compares the record
  // after next with the corner's layer. For layers 1, 1, 2, 2 and i = 1, record 2 becomes layer 1,
  // the via moves to record 3, and after the deletion the layers read 1, 1, 2.
  p[i + 1].layer = c.layer, p[i + 1].flags = c.flags, p[i + 1].width = c.width;
  if (c.viadef >= 0 && i + 2 < n && !lyt_samelayer(p[i + 2].layer, p[i + 1].layer))
    p[i + 2].viadef = c.viadef, p[i + 2].vianode = c.vianode;
  *width = c.width;
  led_tpdelete(&w.pts, &w.count, i, 1);
  return i;
}

// A missed, refused or cancelled pick ends the command normally. In repeat mode the loop goes on
// only while the post-command update returns 0.
int cornermove(int repeat) {
  if (!layoutorpart()) return led_msgbadlevel();
  for (;;) {
    vis_prompt(kPickCornerMove);
    LdmNode *node = nullptr;
    const int k = picktrace(&node, kPickCorner);
    if (k < 0) return 0;
    const int net = nodenet(node);
    openstep();
    const int i = collect(node, k);
    if (i < 0) return 0;
    LedTraceWork &w = led_tracework();
    LedTraceOffsets &o = led_traceoffsets();
    // The corner's old position has to be noted before takecorner removes its record. The flags
    // are read early for the same reason, since that call may delete record 0.
    o.basex = w.pts[i].x, o.basey = w.pts[i].y;
    const int flags = w.pts[0].flags;
    double width = 0;
    int via = -1;
    const int at = takecorner(i, &width, &via);
    if (led_drawtrace(at, width, net, kNoRef, via, 0, flags, 0, nullptr) < 0) return 0;
    if (!repeat || led_shellops().aftercmd() != 0) return 0;
  }
}

// Deletes corner k of the picked trace alone (not its run).
int cornerdel() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kPickCornerDel);
  LdmNode *node = nullptr;
  const int k = picktrace(&node, kPickCorner);
  if (k < 0) return 0;
  const LdmLine *l = lyt_nodeline(node);
  const int n = l->PN;
  if (k >= n) return 0;
  // The neighbours wrap around the ends: with 5 points, k = 0 is checked against points 4 and 1. A
  // neighbour that is not a plain corner belongs to an arc, whose shape would change, so the
  // deletion is refused.
  const int prev = k > 0 ? k - 1 : n - 1, next = k < n - 1 ? k + 1 : 0;
  if (l->P[prev].type != GEO_PT_CORNER || l->P[next].type != GEO_PT_CORNER) {
    vis_errmsg(kArc);
    return 0;
  }
  GeoPointList list;
  int r = 0;
  for (int i = 0; i < n && r == 0; ++i)
    if (i != k) r = geo_addpoint(&list, l->P[i].x, l->P[i].y, l->P[i].type);
  // Copying the points out lets the list be cleared once for all the outcomes below. If adding a
  // point failed, the copied range is empty and r decides what happens.
  std::vector<GeoPoint> pts(list.points, list.points + (r == 0 ? list.count : 0));
  geo_clearpoly(&list);
  // Held as a string because the status messages need it after the node, and the record l points
  // to, may be gone.
  const std::string layer = led_layername(l->LAYER);
  // A trace of two points that loses one has no segment left, so the whole item is deleted
  // instead.
  if (r == 0 && pts.size() < 2) {
    openstep();
    led_erasenode(node);
    ldm_delitem(node);
    led_drawgrids();
    vis_statmsgf(kTraceDeleted, layer.c_str());
    return 0;
  }
  if (r == -2) {
    vis_errnomem();
    return -1;
  }
  if (r != 0) return led_msgbadpoly();
  // The undo step opens only now, when the remaining points are known to form a valid trace; the
  // refusals above leave nothing to undo.
  openstep();
  const int e = newline(l, pts.data(), int(pts.size()), l->WIDTH);
  if (e < 0 || !replacenode(node, e, 0, 0, 2)) return -1;
  runtrcevent();
  vis_statmsgf(kCornerDeleted, layer.c_str());
  return 0;
}

// ---- Segment split ----------------------------------------------------------------------------

int segsplit() {
  if (!layoutorpart()) return led_msgbadlevel();
  vis_prompt(kPickSplit);
  LdmNode *node = nullptr;
  const int seg = picktrace(&node, kPickSeg);
  if (seg < 0) return 0;
  // The pick position, net, layer and width are saved before the collect, which takes the picked
  // trace out of the layout.
  const double px = vis_pointer.x, py = vis_pointer.y;
  const int net = nodenet(node);
  const LdmLine *l = lyt_nodeline(node);
  const int layer = l->LAYER;
  const double width = l->WIDTH;
  openstep();
  const int i = collect(node, seg);
  if (i < 0) return 0;
  const LedTraceWork &w = led_tracework();
  // The marked record needs a successor to form a segment. The run has already been taken out, so
  // even this quiet exit has to abort to bring it back.
  if (i + 1 >= w.count) {
    led_abortedit();
    return 0;
  }
  const LedTracePoint &a = w.pts[i], &b = w.pts[i + 1];
  // True when the pick lies nearer to the segment's start, so that end moves; a tie counts as the
  // end half. On a segment from (0,0) to (10,0), a pick at x = 3 gives 3 < 7 and therefore the
  // start half.
  const int starthalf = std::hypot(px - a.x, py - a.y) < std::hypot(px - b.x, py - b.y);
  led_tracestatus(kSplitPos, net, layer, width);
  if (led_splitseg(i, starthalf, net, kNoRef) != 0) return -1;
  runtrcevent();
  return 0;
}

// ---- Segment insert, move and delete ----------------------------------------------------------

// Segment insert: a bump of three new segments between two positions along the picked segment,
// shifted by the pointer's signed distance from its line.
int segins() {
  if (!layoutorpart()) return led_msgbadlevel();
  vis_prompt(kPickSegIns);
  LdmNode *node = nullptr;
  const int seg = picktrace(&node, kPickSeg);
  if (seg < 0) return 0;
  const LdmLine *l = lyt_nodeline(node);
  // Both end points are copied by value because they are still needed after the collect has
  // removed the trace.
  const GeoPoint a = l->P[seg], b = l->P[seg + 1];
  if (a.type != GEO_PT_CORNER || b.type != GEO_PT_CORNER) {
    vis_errmsg(kArc);
    return 0;
  }
  const int net = nodenet(node), layer = l->LAYER;
  const double width = l->WIDTH;
  double t1 = 0, t2 = 0;
  if (*lyt_intparref(kSegInsModePar) != 0) {
    // The first position is the pick point (on the input grid when one is set) projected onto
    // the segment's line.
    const double sx = b.x - a.x, sy = b.y - a.y, len2 = sx * sx + sy * sy;
    // A segment without length has no direction and would lead to a division by zero below.
    // Nothing is collected yet, so a plain return is enough.
    if (std::sqrt(len2) <= 1e-20) return 0;
    double px = vis_pointer.x, py = vis_pointer.y;
    if (vis_snap.gridx > 1e-20 && vis_snap.gridy > 1e-20) px = vis_snapx(px), py = vis_snapy(py);
    // The position is a fraction of the segment's length from a to b. For a = (0,0), b = (10,0)
    // and a pick at (3,2) it is 3 * 10 / 100 = 0.3. It is not clamped, so a point beyond an end
    // gives a value below 0 or above 1.
    t1 = ((px - a.x) * sx + (py - a.y) * sy) / len2;
  } else {
    vis_statmsg(kSegInsFirst);
    if (led_askalongseg(0, seg, a.x, a.y, b.x, b.y, layer, width, net, kNoRef, 0, &t1) != 0)
      return 0;
  }
  // The first position is asked for before this point, so cancelling it costs nothing. The second
  // is asked for with the run collected, so cancelling it has to abort the edit.
  openstep();
  const int i = collect(node, seg);
  if (i < 0) return 0;
  LedTraceWork &w = led_tracework();
  vis_statmsg(kSegInsSecond);
  if (i + 1 >= w.count ||
      led_askalongseg(0, i, a.x, a.y, b.x, b.y, layer, width, net, kNoRef, 0, &t2) != 0) {
    led_abortedit();
    return 0;
  }
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  // Equal positions would give a bump without width, and the collected run is put back.
  if (std::fabs(t1 - t2) <= 1e-20 || len <= 1e-20) {
    led_abortedit();
    return 0;
  }
  // The four points have to follow the direction of the segment, whichever position was set first.
  if (t1 > t2) std::swap(t1, t2);
  const double ux = dx / len, uy = dy / len;
  // The pointer's offset from a is projected onto the unit normal, giving a distance that is
  // positive to the left of a to b. With a = (0,0), b = (10,0), t1 = 0.3, t2 = 0.6 and the pointer
  // at (6,2), q is 2 and the new corners are (3,0), (3,2), (6,2) and (6,0).
  const double q = (vis_pointer.x - a.x) * -uy + (vis_pointer.y - a.y) * ux;
  const double ox = q * -uy, oy = q * ux;
  const double pts[4][2] = {{a.x + t1 * dx, a.y + t1 * dy},
                            {a.x + t1 * dx + ox, a.y + t1 * dy + oy},
                            {a.x + t2 * dx + ox, a.y + t2 * dy + oy},
                            {a.x + t2 * dx, a.y + t2 * dy}};
  // Taken as a copy because the insertion may move the buffer, which would leave a reference
  // dangling.
  const LedTracePoint from = w.pts[i];
  if (led_tpinsert(&w.pts, &w.count, &w.capacity, i + 1, 4) != 0) {
    vis_errnomem();
    led_abortedit();
    return -1;
  }
  for (int k = 0; k < 4; ++k) {
    LedTracePoint &p = w.pts[i + 1 + k];
    p = from;  // layer, width, source trace and flags of the segment
    p.x = float(pts[k][0]), p.y = float(pts[k][1]);
    // Each new record starts as a copy of the segment's first one, so a via there has to be
    // cleared or it would appear at all four new corners.
    p.viadef = -1, p.vianode = nullptr;
    p.type = GEO_PT_CORNER, p.mark = 0;
  }
  // Simplifying takes the index of the net in the netlist, while the store below takes the net
  // number itself.
  led_simplifytrace(&w.pts, &w.count, ldm_findnetnum(net));
  if (led_storetrace(&w.pts, &w.count, net, 0, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES) != 0) {
    led_abortedit();  // the collected run comes back
    return -1;
  }
  led_drawgrids();
  runtrcevent();
  return 0;
}

// Segment move (repeat: again after each move with the post-command update; bundle: the
// parallel segments along).
int segmove(int repeat, int bundle) {
  if (!layoutorpart()) return led_msgbadlevel();
  for (;;) {
    int net = -1;
    const int i = pickcollect(kPickSegMove, &net);
    if (i < 0) break;
    led_undonamefmt(kUndoSegMove, "");
    if (led_movetraceseg(i, net, kNoRef, 0, bundle, repeat) != 0) return -1;
    if (!repeat) break;
    // Here only a negative result stops the repetition, and it counts as a failure; corner move
    // ends on any value other than 0.
    if (led_shellops().aftercmd() < 0) return -1;
  }
  // The event runs once after the loop, not after each move.
  runtrcevent();
  return 0;
}

int segdel() {
  if (!layoutorpart()) return led_msgbadlevel();
  int net = -1;
  const int i = pickcollect(kPickSegDel, &net);
  if (i < 0) return 0;
  if (led_deltraceseg(i, net) != 0) return -1;
  runtrcevent();
  return 0;
}

// ---- Runs and nets ----------------------------------------------------------------------------

int tracedel() {
  if (!layoutorpart()) return led_msgbadlevel();
  vis_prompt(kPickTraceDel);
  LdmNode *node = nullptr;
  if (picktrace(&node, kPickSeg) < 0) return 0;
  // The name is looked up while the node still exists, for the undo text further down.
  const std::string name = netname(nodenet(node));
  openstep();
  LedTraceWork &w = led_tracework();
  int idx = -1;
  // No segment is marked, so the returned index has no use; the collect helper would take the
  // missing mark as an error and abort.
  const int r = led_collectrun(&w.pts, &w.count, &w.capacity, node, -1, &idx);
  // Freeing the collected points without storing them is the deletion itself.
  led_tpfree(&w.pts, &w.count);
  if (r != 0) {
    led_abortedit();
    return -1;
  }
  led_drawgrids();
  led_undonamefmt(kUndoTraceDel, name.c_str());
  vis_statmsg(kRunDeleted);
  return 0;
}

int netdel() {
  if (led_st().elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel();
  // In router mode the shell's own net deletion takes over completely, including its pick.
  if (led_st().routermode) return led_shellops().netdelcmd();
  vis_prompt(kPickNetDel);
  LdmNode *node = nullptr;
  // The pick goes past picktrace on purpose of the check below: an anchored trace may still name
  // the net, and anchored items are then skipped one by one.
  if (led_picktrace(&node, kPickSeg, -1) < 0 || !node || !lyt_nodeline(node)) return 0;
  const int net = nodenet(node);
  const std::vector<LdmNode *> items = netitems(net);
  int traces = 0, vias = 0;
  for (LdmNode *n : items) ++(isvia(n) ? vias : traces);
  const std::string name = netname(net);
  // Traces and vias count together. With a threshold of 10, 8 traces and 2 vias bring up the
  // question, while 7 and 2 do not. A parameter of 0 or less acts as 1, so any net with items is
  // asked about.
  if (traces + vias >= std::max(1, *lyt_intparref(kNetDelPar))) {
    const std::string q = vis_format(kAskNetDel, name.c_str(), traces, vias) + " (J/N) ?";
    // Only the first letter of the list, the yes, goes on; nothing has been changed before this
    // point.
    if (led_askletter(q.c_str(), "jn") != 0) return 0;
  }
  openstep();
  int kept = 0, dtraces = 0, dvias = 0;
  for (LdmNode *n : items) {
    if (lyt_anchored(n)) {
      ++kept;
      continue;
    }
    ++(isvia(n) ? dvias : dtraces);
    led_erasenode(n);
    ldm_delitem(n);
  }
  led_drawgrids();
  if (kept) vis_msgbox(VIS_BOX_ERROR, vis_format(kKept, kept).c_str(), "");
  led_undonamefmt(kUndoNetDel, name.c_str());
  vis_statmsgf(kNetDeleted, name.c_str(), dtraces, dvias);
  return 0;
}

// One pick of the fix command. 1 go on, 0 end, -1 failed.
int fixone(int fix, int netmode, bool *opened) {
  LdmNode *node = nullptr;
  // Picked without the anchor check of picktrace, because in net mode fixed items must stay
  // reachable so that they can be freed.
  const int k = led_picktrace(&node, kPickSeg, -1);
  if (k == -2) return 0;
  if (k < 0 || !node || !lyt_nodeline(node)) return 1;
  const int net = nodenet(node);
  if (netmode) {
    if (net < 0) return 1;
    // The flag belongs to the caller's loop, so all picks of one command share a single undo step,
    // opened at the first pick that changes something.
    if (!*opened) openstep(), *opened = true;
    for (LdmNode *n : netitems(net)) {
      // The new node shares the old one's pool entry. replacenode uses up one reference, while the
      // old node holds its own until it is deleted, so an extra one is added first.
      ldm_entry(n->POOL)->REFCNT++;
      if (!replacenode(n, n->POOL, fix ? LDM_NODE_FIXED : 0, fix ? 0 : LDM_NODE_FIXED, fix ? 2 : 0))
        return -1;
    }
    return 1;
  }
  if (lyt_anchored(node)) {
    led_msgfixed();
    return 1;
  }
  if (!*opened) openstep(), *opened = true;
  LedTraceWork &w = led_tracework();
  int idx = -1;
  if (led_collectrun(&w.pts, &w.count, &w.capacity, node, -1, &idx) != 0) {
    led_tpfree(&w.pts, &w.count);
    led_abortedit();
    return -1;
  }
  // Bit 0 of a record's flags carries the fixed state through the store; the other bits stay as
  // they are. The store is also told to treat the vias as fixed.
  for (int i = 0; i < w.count; ++i)
    w.pts[i].flags = static_cast<signed char>(fix ? w.pts[i].flags | 1 : w.pts[i].flags & ~1);
  return store(net, 1) == 0 ? 1 : -1;
}

int tracefix(int fix) {
  if (!layoutorpart()) return led_msgbadlevel();
  int mode = 0;
  if (led_asktracenet(&mode) != 0) return 0;
  // The rows stand for trace and net, the columns for freeing and fixing. Both values are reduced
  // to 0 or 1 before indexing.
  static const char *const prompts[2][2] = {{kPickFreeTrace, kPickFixTrace},
                                            {kPickFreeNet, kPickFixNet}};
  bool opened = false;
  int r;
  do {
    // The prompt is set again before each pick. A miss or refusal returns 1 and keeps the loop
    // going; only a cancelled pick or a failure ends it.
    vis_prompt(prompts[mode ? 1 : 0][fix ? 1 : 0]);
    r = fixone(fix, mode, &opened);
  } while (r > 0);
  return r < 0 ? -1 : 0;
}

// One pick of the width command. 1 go on, 0 end, -1 failed.
int widthone(double width, int netmode, bool *opened) {
  LdmNode *node = nullptr;
  const int k = picktrace(&node, kPickSeg);
  if (k == -2) return 0;
  if (k < 0) return 1;
  const int net = nodenet(node);
  if (!*opened) openstep(), *opened = true;
  if (netmode) {
    // Vias have no line record and are passed over, and anchored traces keep their width. Each
    // remaining trace gets an entry of its own, because the width is part of the record.
    for (LdmNode *n : netitems(net)) {
      const LdmLine *l = lyt_nodeline(n);
      if (!l || lyt_anchored(n)) continue;
      const int e = newline(l, l->P, l->PN, width);
      if (e < 0 || !replacenode(n, e, 0, 0, 2)) return -1;
    }
    led_drawgrids();
    return 1;
  }
  LedTraceWork &w = led_tracework();
  int idx = -1;
  if (led_collectrun(&w.pts, &w.count, &w.capacity, node, -1, &idx) != 0) {
    led_tpfree(&w.pts, &w.count);
    led_abortedit();
    return -1;
  }
  // Records with a width of 0 keep it; only those with a real width are changed.
  for (int i = 0; i < w.count; ++i)
    if (w.pts[i].width > 0) w.pts[i].width = static_cast<float>(width);
  return store(net, 0) == 0 ? 1 : -1;
}

int tracewidth() {
  if (!layoutorpart()) return led_msgbadlevel();
  int mode = 0;
  if (led_asktracenet(&mode) != 0) return 0;
  // The standard width is only the value offered at the start; the width entered here is not
  // written back to it.
  double width = led_st().stdwidth;
  if (led_asktracewidth(&width) != 0) return 0;
  bool opened = false;
  int r;
  do r = widthone(width, mode, &opened);
  while (r > 0);
  return r < 0 ? -1 : 0;
}

// ---- Highlight ----------------------------------------------------------------------------

// Reads the palette colour: the code, -1 ended (escape or a click outside the palette).
int askhlcolour() {
  vis_prompt(kPickHlColour);
  const VisView &v = vis_view;
  // An empty view would make the fractions below divide by zero, so it counts as ended.
  if (v.xmax - v.xmin <= 0 || v.ymax - v.ymin <= 0) return -1;
  int in;
  do {
    vis_useiactmouse();
    in = vis_getinput();
  } while (!(in & 0x70));
  // The click is used up here, so that the net pick that follows does not see it again.
  vis_cmdin.buttons = 0;
  led_redraw();
  if (in & 0x20) return -1;
  // The pointer becomes a fraction of the view, flipped when the view is mirrored. With xmin 100,
  // xmax 300 and the pointer at 150, fx is 0.25, or 0.75 when mirrored in x.
  double fx = (vis_pointer.x - v.xmin) / (v.xmax - v.xmin);
  double fy = (vis_pointer.y - v.ymin) / (v.ymax - v.ymin);
  if (v.mirror == 2) fx = 1 - fx;
  if (v.mirror == 1) fy = 1 - fy;
  const int code = lyt_highlcode(led_palettehit(fx, fy));
  if (code < 0) led_msgnopick();
  return code;
}

// Highlights or un-highlights net: colour -1 the highlight mode's toggle, else that colour.
void highlnet(int net, int colour) {
  int level = 0, old = 0;
  // An entry counts as highlighted only when its level is above 0; the level and old colour found
  // here are needed to remove exactly that entry.
  const bool had = led_findhighl(net, &level, &old, 0) >= 0 && level > 0;
  if (had) led_removehighl(net, old, level);
  led_compacthighl();
  // The old highlight is already gone, so adding nothing means switching off. With colour -1 a net
  // that was off gets colour 0. With a given colour, the same colour switches the net off and a
  // different one replaces the old.
  if (colour < 0 ? !had : !(had && old == colour)) led_addhighl(colour < 0 ? 0 : colour, net, 1);
}

int highlight() {
  LedState &s = led_st();
  if (s.elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel();
  vis_prompt(kPickHlMode);
  int c;
  do c = led_menuinput(kHlPopup, -1, 1);
  while (c == LED_MENU_AGAIN);
  // Stays -1 for the toggle mode, which highlnet tells apart from the palette codes, as those are
  // 0 or higher.
  int colour = -1;
  switch (c) {
    case HL_MODE: break;
    case HL_COLOUR:
      colour = askhlcolour();
      if (colour < 0) return 0;
      break;
    case HL_RESET:
      led_clearhighl(0);
      s.highlfocus = 0;
      led_redraw();
      return 0;
    case HL_FOCUS:
      s.highlfocus = !s.highlfocus;
      led_redraw();
      return 0;
    default: return 0;
  }
  vis_prompt(kPickHlNets);
  int picks = 0, net = -1;
  // A pick without a net counts and shows its name line, but highlights nothing.
  while (led_picknet(&net) == 0) {
    ++picks;
    led_shownetname(led_msg(LED_M_NETNAME), net);
    if (net >= 0) highlnet(net, colour);
    led_redraw();
  }
  // The redraw in the loop comes after the name was shown, so a single pick shows it once more at
  // the end.
  if (picks == 1 && vis_iactcount() == 0) led_shownetname(led_msg(LED_M_NETNAME), net);
  return 0;
}

int stdwidths() {
  if (!layoutorpart()) return led_msgbadlevel();
  int which = 0;
  if (led_askstdwidth(&which) != 0) return 0;
  // The reference points straight at the chosen setting, while the dialog works on a copy; a
  // cancelled entry therefore leaves the setting unchanged.
  double &w = which ? lyt_widewidth() : led_st().stdwidth;
  double v = w;
  if (led_asktracewidth(&v) == 0) w = v;
  return 0;
}

}  // namespace

// These outer names only forward to the functions in the unnamed namespace; the command handlers
// below go through them.
int led_cmdcornerins() { return cornerins(); }
int led_cmdcornermove(int repeat) { return cornermove(repeat); }
int led_cmdcornerdel() { return cornerdel(); }
int led_cmdsegsplit() { return segsplit(); }
int led_cmdsegins() { return segins(); }
int led_cmdsegmove(int repeat, int bundle) { return segmove(repeat, bundle); }
int led_cmdsegdel() { return segdel(); }
int led_cmdtracedel() { return tracedel(); }
int led_cmdnetdel() { return netdel(); }
int led_cmdtracefix(int fix) { return tracefix(fix); }
int led_cmdtracewidth() { return tracewidth(); }
int led_highlightcmd() { return highlight(); }
int led_stdwidths() { return stdwidths(); }

// Hits give codes of 0 or more in separate ranges: colours 0 to 15, patterns from 16 to 15984,
// direct values from 0x8000. Callers rely on -1 meaning no hit.
int lyt_highlcode(const LedPaletteHit &hit) {
  switch (hit.kind) {
    case LED_PAL_COLOUR: return std::clamp(hit.value, 0, 15);
    case LED_PAL_PATTERN: {
      // The first three values map one to one; from 3 on, 16 neighbouring values share a group.
      // Value 20 gives 65 / 16 = 4 and the code 512 * 4 - 1424 = 624. Groups above 34 are held at
      // 34, and negative values use the first code.
      const int i = hit.value < 3 ? hit.value : (hit.value + 45) / 16;
      static const int first[3] = {16, 48, 144};
      return i < 3 ? first[std::max(i, 0)] : 512 * std::min(i, 34) - 1424;
    }
    // The low eight bits are dropped and the rest moves up by eight: 0x12345 becomes 0x1230000,
    // and with the marker bit 0x1238000.
    case LED_PAL_DIRECT: return ((hit.value & 0xfff00) << 8) | 0x8000;
    default: return -1;
  }
}

// Several ids share one command and differ only in the arguments: 402 and 421 move a corner once
// or repeatedly, 404, 420 and 422 move a segment once, repeatedly or as a bundle, and 409 and 410
// fix or free. The handlers ignore their own three parameters.
void lyt_tracecmdwire() {
  lyt_sethandler(401, [](int, int, int) { return led_cmdcornerins(); });
  lyt_sethandler(402, [](int, int, int) { return led_cmdcornermove(0); });
  lyt_sethandler(421, [](int, int, int) { return led_cmdcornermove(1); });
  lyt_sethandler(403, [](int, int, int) { return led_cmdsegins(); });
  lyt_sethandler(404, [](int, int, int) { return led_cmdsegmove(0, 0); });
  lyt_sethandler(420, [](int, int, int) { return led_cmdsegmove(1, 0); });
  lyt_sethandler(422, [](int, int, int) { return led_cmdsegmove(0, 1); });
  lyt_sethandler(405, [](int, int, int) { return led_cmdsegsplit(); });
  lyt_sethandler(406, [](int, int, int) { return led_cmdsegdel(); });
  lyt_sethandler(407, [](int, int, int) { return led_cmdtracedel(); });
  lyt_sethandler(408, [](int, int, int) { return led_cmdnetdel(); });
  lyt_sethandler(409, [](int, int, int) { return led_cmdtracefix(1); });
  lyt_sethandler(410, [](int, int, int) { return led_cmdtracefix(0); });
  lyt_sethandler(411, [](int, int, int) { return led_cmdtracewidth(); });
  lyt_sethandler(412, [](int, int, int) { return led_highlightcmd(); });
  lyt_sethandler(418, [](int, int, int) { return led_cmdcornerdel(); });
  lyt_sethandler(810, [](int, int, int) { return led_stdwidths(); });
}
