// lyt_bench section: trace commands on the synthetic board (its via definition made a standard
// via by the via choice figures before).
//   run store       a work buffer of 501 records (500 segments of 50 to 112 units in a zigzag
//                   left of the cells, the layer changing between 0 and 1 twenty times) stored as
//                   traces and vias (led_storetrace with nodes), the step aborted before each run
//   run collect     the stored run collected again from its first trace (led_collectrun: the
//                   joined-end searches over the whole board), the step aborted before each run
//   trace ends      the trace ends at the pins of a part collected (led_collecttraceends) and
//                   moved 48 units along x (led_movetraceends, trace-end mode 2), the step
//                   aborted before each run; the part is the last one still touching its traces
//                   after the matrix figures (none below scale 0.5: the figure is left out)
//   net delete      a ground stub on layer 0 added at pin A0 of every part (one undo step, with
//                   the connectivity update), then command 408 on one of them with the question
//                   answered "j" (dispatch, the deletion and the post-command update), undone
//                   before each run; the stubs are taken away again afterwards
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_segmove.h"
#include "led_tracept.h"
#include "led_undo.h"
#include "lyt_benchfx.h"
#include "lyt_cmd.h"
#include "lyt_partmove.h"
#include "lyt_trace.h"
#include "lyt_via.h"
#include "utl_mem.h"
#include "vis_iact.h"
#include "vis_msgline.h"

namespace {

using namespace lytbench;

constexpr int kSegments = 500, kChanges = 20;

// Counts of the live traces and vias.
void counts(int *traces, int *vias) {
  *traces = *vias = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e) continue;
    *traces += e->TYP == LDM_ITEM_LINE;
    *vias += e->TYP == LDM_ITEM_UREF;
  }
}

// The live trace whose first point is (x, y), null when none.
LdmNode *traceat(double x, double y) {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmLine *l = lyt_nodeline(n);
    if (l && l->PN > 0 && std::fabs(l->P[0].x - x) <= 0.01 && std::fabs(l->P[0].y - y) <= 0.01)
      return n;
  }
  return nullptr;
}

// A new placed trace on layer 0 of the synthetic width (8 units) through the points.
LdmNode *addtrace(const std::vector<GeoPoint> &pts) {
  auto *r =
      static_cast<LdmLine *>(ldm_allocrec(int(pts.size()), sizeof(LdmLine), sizeof(LdmPoint)));
  const int e = r ? ldm_newentry(r, LDM_ITEM_LINE) : -1;
  if (e < 0) fail("a new trace");
  r->WIDTH = 8, r->LAYER = 0, r->conmark = -16384, r->TREE = -1, r->PN = int(pts.size());
  for (size_t k = 0; k < pts.size(); ++k) r->P[k] = pts[k];
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) fail("a new trace node");
  return n;
}

// Opens an undo step of its own (as after a command's update).
void openstep() {
  ldm_tab.newlevel = 1;
  led_undocommit();
}

void runbench() {
  // The run: a zigzag left of the first column of cells.
  std::vector<LedTracePoint> recs(kSegments + 1);
  for (int k = 0; k <= kSegments; ++k) {
    LedTracePoint &p = recs[size_t(k)];
    p = LedTracePoint{};
    p.x = float(-300 + 100 * (k % 2)), p.y = float(50 * k);
    p.width = 8, p.viadef = -1, p.layer = 0;
  }
  for (int c = 0, layer = 0; c < kChanges; ++c) {
    layer = 1 - layer;
    for (int k = 12 + 25 * c; k <= kSegments; ++k) recs[size_t(k)].layer = layer;
  }
  LedTracePoint *buf = nullptr;
  int n = 0, cap = 0;
  int traces0 = 0, vias0 = 0, traces1 = 0, vias1 = 0;
  counts(&traces0, &vias0);
  bool open = false;
  auto fresh = [&] {
    if (open && led_abortedit() != 0) fail("aborting the run store");
    openstep();
    open = true;
    if (led_tpcopy(recs.data(), int(recs.size()), &buf, &n, &cap) != 0) fail("the run buffer");
  };
  median("store a 500-segment run with 20 vias", fresh, [&] {
    const int rc = incommand(400, [&] {
      return led_storetrace(&buf, &n, -1, 0, 0, nullptr, -1, 0, 0, 0, LED_STORE_NODES);
    });
    if (rc != 0) std::printf("  %s\n", vis_msgline.text);
    return rc == 0;
  });
  counts(&traces1, &vias1);
  std::printf("  %d traces, %d vias stored\n", traces1 - traces0, vias1 - vias0);
  // Collection from the first trace: the run stored in its own step, each collection aborted.
  int got = 0;
  bool collected = false;
  auto stored = [&] {
    if (collected && led_abortedit() != 0) fail("aborting the run collection");
    collected = false;
    openstep();
  };
  median("collect the run from its first trace", stored, [&] {
    LdmNode *first = traceat(recs[0].x, recs[0].y);
    if (!first) return false;
    int idx = -1;
    const int r = incommand(404, [&] { return led_collectrun(&buf, &n, &cap, first, -1, &idx); });
    collected = true;
    got = n;
    led_tpfree(&buf, &n);
    return r == 0;
  });
  std::printf("  %d records collected\n", got);
  if (collected && led_abortedit() != 0) fail("aborting the run collection");
  if (led_abortedit() != 0) fail("aborting the run store");
  led_tpfree(&buf, &n);
}

// A placed part with trace ends at its pins (the matrix placement before moved the first parts
// away from their traces), searched from the last one; null when none.
LdmNode *partwithends() {
  std::vector<LdmNode *> parts;
  for (LdmNode *k = ldm_tab.livehead; k; k = k->next) {
    const LdmEntry *e = ldm_entry(k->POOL);
    if (e && e->TYP == LDM_ITEM_NREF && e->data) parts.push_back(k);
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (led_collecttraceends(*it) != 0) fail("a trace-end collection");
    const bool found = !led_traceends().empty();
    led_traceends().clear();
    if (found) return *it;
  }
  return nullptr;
}

void traceendbench() {
  LdmNode *part = partwithends();
  if (!part) {
    std::printf("trace ends: no part with trace ends at this scale\n");
    return;
  }
  const auto *r = static_cast<const LdmRef *>(ldm_entry(part->POOL)->data);
  const double x = r->X, y = r->Y;
  *lyt_intparref(113) = 2;
  bool moved = false;
  size_t ends = 0;
  auto back = [&] {
    if (moved && led_abortedit() != 0) fail("aborting the trace-end move");
    moved = false;
    openstep();
  };
  median("trace ends of a 16-pin part: collect and move", back, [&] {
    return incommand(301, [&] {
             if (led_collecttraceends(part) != 0) return -1;
             ends = led_traceends().size();
             const int rc = led_movetraceends(0, x, y, x + 48, y);
             led_traceends().clear();
             moved = true;
             return rc;
           }) == 0;
  });
  std::printf("  %zu trace ends\n", ends);
  if (moved && led_abortedit() != 0) fail("aborting the trace-end move");
}

void netdelbench() {
  // Ground stubs at pin A0 (the part origin) of every part, in one step with the update.
  openstep();
  std::vector<GeoPoint> first;
  int stubs = 0;
  std::vector<LdmNode *> parts;
  for (LdmNode *k = ldm_tab.livehead; k; k = k->next) {
    const LdmEntry *e = ldm_entry(k->POOL);
    if (e && e->TYP == LDM_ITEM_NREF && e->data) parts.push_back(k);
  }
  for (LdmNode *k : parts) {
    const auto *r = static_cast<const LdmRef *>(ldm_entry(k->POOL)->data);
    const float x = r->X, y = r->Y;
    addtrace({{x, y, 0}, {x, y - 60, 0}, {x + 40, y - 60, 0}});
    if (!stubs++) first = {{x, y - 30, 0}};
  }
  ldm_elem.connpending = 1;
  if (lyt_looppass(9000) != 0) fail("the update after the ground stubs");
  int traces0 = 0, vias0 = 0;
  counts(&traces0, &vias0);
  bool deleted = false;
  auto restore = [&] {
    if (deleted && lyt_looppass(9003) != 0) fail("undo of the net delete");
    deleted = false;
    vis_clriactqueue();
    vis_storeiact(VIS_IACT_MOUSE, 1, first[0].x, first[0].y, nullptr, 0, 0, 0x10);
    vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0);
  };
  int gone = 0;
  median("net delete 408 of the ground stubs with update", restore, [&] {
    deleted = lyt_looppass(408) == 0;
    int t = 0, v = 0;
    counts(&t, &v);
    gone = traces0 - t;
    return deleted && gone > 0;
  });
  std::printf("  %d ground stubs added, %d traces deleted\n", stubs, gone);
  if (deleted && lyt_looppass(9003) != 0) fail("undo of the net delete");
  if (lyt_looppass(9003) != 0) fail("undo of the ground stubs");
  vis_clriactqueue();
}

}  // namespace

void lytbench::tracebench() {
  if (led_viaforwidth(-1, -1, -1, led_st().stdwidth) < 0) fail("the standard via of the section");
  runbench();
  traceendbench();
  netdelbench();
}
