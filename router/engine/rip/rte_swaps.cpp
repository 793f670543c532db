// Router engine: pin and gate swaps during routing. Swap values of a pin (RteSwap): s1 gate
// class, s2 swap level, s3 pin class within the gate, s4 gate, s5 the pin's place in its gate
// (index 0..4); a negative value is unset. Working slots: 0 the current pin of the swap position,
// 2 the saved one (rte_purge).
#include <utility>

#include "rte_clearance_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"

namespace {

const RteSwap &rec(int obj) { return *rte_en.swaps.at(rte_en.objs.at(obj)->swap); }

// The pin of the part whose swap record the predicate admits, -1 none.
template <class F>
int partpin(int part, F admit) {
  const RtePart &pt = rte_en.parts.base[part];
  for (int i = 0; i < pt.pins.count; ++i) {
    const int o = pt.pins.base[i].obj;
    if (rte_en.objs.at(o)->swap >= 0 && admit(rec(o))) return o;
  }
  return -1;
}

// Pairs each pin of part a that first admits with the pin of part b that second admits for it;
// with doit each pair exchanged at once. The number of pairs, 0 for a missing partner or a done
// record.
template <class F, class G>
int gates(int a, int b, F first, G second, int doit, int undo) {
  const RtePart &pa = rte_en.parts.base[a];
  int pairs = 0;
  for (int i = 0; i < pa.pins.count; ++i) {
    const int p = pa.pins.base[i].obj;
    if (rte_en.objs.at(p)->swap < 0 || !first(rec(p))) continue;
    const RteSwap &rp = rec(p);
    const int q = partpin(b, [&](const RteSwap &rq) { return second(rp, rq); });
    if (q < 0 || rp.done || rec(q).done) return 0;
    if (doit) rte_pinswap(p, q, undo);
    ++pairs;
  }
  return pairs;
}

}  // namespace

int rte_swaptest(int a, int b, int doit, int undo) {
  RteEngine &e = rte_en;
  const RteObj &A = *e.objs.at(a), &B = *e.objs.at(b);
  if (A.part < 0 || B.part < 0 || A.swap < 0 || B.swap < 0) return 0;
  const RtePart &pa = e.parts.base[A.part], &pb = e.parts.base[B.part];
  if (pa.fixed || pb.fixed || pa.swapgroup < 0 || pa.swapgroup != pb.swapgroup) return 0;
  const RteSwap sa = rec(a), sb = rec(b);
  const int *x = sa.s, *y = sb.s;
  const bool samepart = A.part == B.part;
  if (x[0] < 0 || y[0] < 0 || x[1] != y[1]) return 0;
  if (!samepart && (x[4] < 0 || y[4] < 0)) return 0;
  const int s2 = x[1];
  // A pin swap within a gate.
  if (a != b && samepart && x[0] == y[0] && x[2] >= 0 && x[2] == y[2] && x[3] == y[3] &&
      x[4] != y[4]) {
    if (sa.done || sb.done) return 0;
    if (doit) {
      rte_pinswap(a, b, undo);
      rte_tidy();
    }
    return 1;
  }
  int pairs = 0;
  if ((x[0] != y[0] || !samepart) && x[2] >= 0 && y[2] >= 0 &&
      ((x[3] < 0 && y[3] < 0) || (x[3] == y[3] && samepart))) {
    // A gate swap by gate class: the pins of a's gate against those of b's by place.
    pairs = gates(
        A.part, B.part,
        [&](const RteSwap &r) { return r.s[0] == x[0] && r.s[3] == x[3] && r.s[1] == s2; },
        [&](const RteSwap &rp, const RteSwap &rq) {
          return rq.s[0] == y[0] && rq.s[4] == rp.s[4] && rq.s[3] == x[3] && rq.s[1] == s2;
        },
        doit, undo);
  } else {
    // A gate swap by gate: the pins of gate s4 of a against those of b's gate.
    if (x[3] < 0 || y[3] < 0 || (x[3] == y[3] && samepart)) return 0;
    pairs = gates(
        A.part, B.part, [&](const RteSwap &r) { return r.s[3] == x[3] && r.s[1] == s2; },
        [&](const RteSwap &rp, const RteSwap &rq) {
          return rq.s[3] == y[3] && rq.s[0] == rp.s[0] && rq.s[4] == rp.s[4] && rq.s[1] == s2;
        },
        doit, undo);
  }
  // (Only a swap made is tidied after: the test alone runs inside the maze search too.)
  if (pairs > 0 && doit) rte_tidy();
  return pairs;
}

void rte_pinswap(int a, int b, int undo) {
  RteEngine &e = rte_en;
  RteObj &A = *e.objs.at(a), &B = *e.objs.at(b);
  if (A.swap < 0) rte_fatal(1180, A.x, A.y, A.layer, 1);
  if (B.swap < 0) rte_fatal(1181, B.x, B.y, B.layer, 1);
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = *e.routes.at(r);
    if (rt.flags == RTE_RT_FREE || (rt.flags & RTE_RT_DELETED)) continue;
    const bool ends = (rt.ka == RTE_TK_OBJ && (rt.ta == a || rt.ta == b)) ||
                      (rt.kb == RTE_TK_OBJ && (rt.tb == a || rt.tb == b));
    if (!ends) continue;
    rte_visitcons(rt.net, rt.island, rte_setmargin);
    rte_pathdelete(r, 0, !undo);
  }
  std::swap(e.swaps.at(A.swap)->slot[0], e.swaps.at(B.swap)->slot[0]);
  for (int c = 0; c < e.conns.count; ++c) {
    RteConn &cn = e.conns.base[c];
    for (int *t : {&cn.t1, &cn.t2})
      if (*t == a)
        *t = b;
      else if (*t == b)
        *t = a;
  }
  if (A.net != B.net) {
    // Each takes the other's place in the other net's object chain (a pin without net is in
    // none).
    auto place = [&](int net, int obj) {
      int *l = &e.nets.at(net)->firstobj;
      while (*l != obj) l = &e.objs.at(*l)->next;
      return l;
    };
    int *la = A.net >= 0 ? place(A.net, a) : nullptr, *lb = B.net >= 0 ? place(B.net, b) : nullptr;
    if (la) *la = b;
    if (lb) *lb = a;
    std::swap(A.next, B.next);
  }
  std::swap(A.net, B.net);
  std::swap(A.baseisland, B.baseisland);
  A.island = A.baseisland, B.island = B.baseisland;
  if (A.net != B.net && e.p36 > 0) {
    rte_clrinsert(RTE_CLR_PAD, a, 0);
    rte_clrinsert(RTE_CLR_PAD, b, 0);
  }
  e.prog.swaps += undo ? -1 : 1;
}

void rte_swapsundo() {
  RteEngine &e = rte_en;
  for (int i = 0; i < e.swaps.count; ++i) {
    const RteSwap &si = *e.swaps.at(i);
    if (si.slot[0] == si.slot[2]) continue;
    int j = 0;
    while (j < e.swaps.count && e.swaps.at(j)->slot[2] != si.slot[0]) ++j;
    if (j == e.swaps.count) rte_fatal(1182, -1, 0, 0, 1);
    if (!rte_swaptest(si.pin, e.swaps.at(j)->pin, 1, 1)) rte_fatal(1183, -1, 0, 0, 1);
  }
}
