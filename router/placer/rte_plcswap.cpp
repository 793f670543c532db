// Swap optimisation: exchanges of the places of parts with equal packages and of the nets of
// interchangeable pins, gates and gate groups, each kept only when it strictly lowers the
// total estimated wire length (the sum of the nets' half perimeters over their placed pins).
//
// After a trial exchange only the boxes of the nets it touched (dirty) are recomputed; the
// total is always summed over every net in slot order, so it does not depend on the history of
// trials. Lengths in internal units (1/960 inch).
#include <algorithm>
#include <cmath>

#include "rte_plc_int.h"

namespace {

bool placed(const RtePlcPart &p) { return (p.state & PLC_PLACED) != 0; }

void grow(RtePlcNet &n, double x, double y) {
  if (!n.valid) {
    n.x0 = n.x1 = x;
    n.y0 = n.y1 = y;
    n.valid = 1;
    return;
  }
  n.x0 = std::min(n.x0, x), n.y0 = std::min(n.y0, y);
  n.x1 = std::max(n.x1, x), n.y1 = std::max(n.y1, y);
}

void grow_pin(int k) {
  PlcJob &j = plc_job();
  const RtePlcPin &q = j.pins[k];
  const RtePlcPart &p = j.parts[q.part];
  if (!placed(p)) return;
  double x, y;
  plc_pinpos(p, q, &x, &y);
  grow(j.nets[q.net], x, y);
}

// Marks net n dirty and lists it while a swap run keeps the list; full 1: its box must be
// recomputed from its pins, else it is kept up to date in place (see leave and join).
void mark_dirty(int n, int full = 1) {
  PlcJob &j = plc_job();
  RtePlcNet &net = j.nets[n];
  if (!net.dirty) {
    net.dirty = 1;
    if (!j.netindexed) return;
    j.dirtylist.push_back(n);
    j.fullbox[n] = 0;
  }
  if (j.netindexed && full) j.fullbox[n] = 1;
}

// Whether the boxes of the dirty nets are kept up to date in place while a swap run goes on.
bool in_place() { return plc_job().netindexed && !plc_ctx().plainswaps; }

// A pin at (x, y) leaves net n. The net's box stays exact when the pin lies strictly inside it
// (another pin holds every side); otherwise the box is recomputed later.
void leave(int n, double x, double y) {
  PlcJob &j = plc_job();
  const RtePlcNet &net = j.nets[n];
  bool inside = !(net.dirty && j.fullbox[n]) && net.valid && x > net.x0 && x < net.x1 &&
                y > net.y0 && y < net.y1;
  mark_dirty(n, inside ? 0 : 1);
}

// A pin at (x, y) joins net n: the box grows by it (exact, as min and max are).
void join(int n, double x, double y) {
  PlcJob &j = plc_job();
  mark_dirty(n, 0);
  if (!j.fullbox[n]) grow(j.nets[n], x, y);
}

// Every pin of part p on a net leaves (join 0) or joins (join 1) its net at the part's place.
void move_pins(const RtePlcPart &p, int joining) {
  PlcJob &j = plc_job();
  for (int q = p.firstpin; q >= 0; q = j.pins[q].next) {
    int n = j.pins[q].net;
    if (n < 0) continue;
    if (!in_place() || !placed(p)) {
      mark_dirty(n);
      continue;
    }
    double x, y;
    plc_pinpos(p, j.pins[q], &x, &y);
    if (joining)
      join(n, x, y);
    else
      leave(n, x, y);
  }
}

void exchange_places(RtePlcPart &a, RtePlcPart &b) {
  move_pins(a, 0);
  move_pins(b, 0);
  std::swap(a.x, b.x);
  std::swap(a.y, b.y);
  std::swap(a.angle, b.angle);
  std::swap(a.mirror, b.mirror);
  std::swap(a.cx, b.cx);
  std::swap(a.cy, b.cy);
  move_pins(a, 1);
  move_pins(b, 1);
}

// Exchanges the nets and current identities of pins a and b; both nets become dirty.
void swap_nets(int a, int b) {
  PlcJob &j = plc_job();
  RtePlcPin &pa = j.pins[a], &pb = j.pins[b];
  if (j.netindexed) {
    if (pa.net >= 0) j.netpins[j.netpos[a]] = b;
    if (pb.net >= 0) j.netpins[j.netpos[b]] = a;
    std::swap(j.netpos[a], j.netpos[b]);
  }
  const RtePlcPart &qa = j.parts[pa.part], &qb = j.parts[pb.part];
  if (in_place() && placed(qa) && placed(qb)) {
    double xa, ya, xb, yb;
    plc_pinpos(qa, pa, &xa, &ya);
    plc_pinpos(qb, pb, &xb, &yb);
    if (pa.net >= 0) leave(pa.net, xa, ya);
    if (pb.net >= 0) leave(pb.net, xb, yb);
    std::swap(pa.net, pb.net);
    std::swap(pa.cur, pb.cur);
    if (pa.net >= 0) join(pa.net, xa, ya);
    if (pb.net >= 0) join(pb.net, xb, yb);
    return;
  }
  std::swap(pa.net, pb.net);
  std::swap(pa.cur, pb.cur);
  if (pa.net >= 0) mark_dirty(pa.net);
  if (pb.net >= 0) mark_dirty(pb.net);
}

// The pins of each net (netpins from netstart[n] to netstart[n + 1]) and each pin's place in
// that list, kept while a swap run changes the nets of pins.
void index_nets() {
  PlcJob &j = plc_job();
  int nn = (int)j.nets.size(), np = (int)j.pins.size();
  j.netstart.assign(nn + 1, 0);
  j.netpins.assign(np, -1);
  j.netpos.assign(np, -1);
  for (const RtePlcPin &q : j.pins)
    if (q.net >= 0) ++j.netstart[q.net + 1];
  for (int n = 0; n < nn; ++n) j.netstart[n + 1] += j.netstart[n];
  PlcVec<int> fill(j.netstart.begin(), j.netstart.end() - 1);
  for (int k = 0; k < np; ++k) {
    int n = j.pins[k].net;
    if (n < 0) continue;
    j.netpos[k] = fill[n]++;
    j.netpins[j.netpos[k]] = k;
  }
  j.dirtylist.clear();
  j.dirtylist.reserve(nn);
  j.fullbox.assign(nn, 0);
  j.netindexed = 1;
}

struct NetIndexScope {
  NetIndexScope() { index_nets(); }
  ~NetIndexScope() {
    plc_job().netindexed = 0;
    plc_job().dirtylist.clear();
  }
};

double half_perimeter(const RtePlcNet &n) { return n.valid ? (n.x1 - n.x0) + (n.y1 - n.y0) : 0; }

// Recomputes the box of net n from its pins.
void rebox(int n) {
  PlcJob &j = plc_job();
  j.nets[n].valid = 0;
  for (int k = j.netstart[n]; k < j.netstart[n + 1]; ++k) grow_pin(j.netpins[k]);
}

// The total as plc_length sums it, over the current boxes; the half perimeters it summed are
// kept (lastlen) as those of the total *L when it is taken.
double sum_nets(PlcVec<double> *keep) {
  PlcJob &j = plc_job();
  double sum = 0;
  for (size_t n = 0; n < j.nets.size(); ++n) {
    double h = half_perimeter(j.nets[n]);
    if (keep) (*keep)[n] = h;
    if (j.nets[n].valid) sum += h;
  }
  return sum;
}

// After a trial exchange: 1 when the total that plc_length(1) would give is below *L (then *L
// becomes it), else 0, with every dirty net's box recomputed and no net dirty. The change of
// the dirty nets' half perimeters against those of *L decides at once when it exceeds the
// rounding error that the two sums in net order can hold (at most (nets - 1) units of the last
// place of each, relative); otherwise the total is summed as plc_length sums it. So the answer
// and *L are the plain ones bit for bit.
int shorter(double *L) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  if (c.plainswaps) {
    double d = plc_length(1);
    if (!(d < *L)) return 0;
    *L = d;
    return 1;
  }
  double delta = 0, mag = 0;
  bool changed = false;
  for (int n : j.dirtylist) {
    if (j.fullbox[n]) rebox(n);
    double h = half_perimeter(j.nets[n]);
    changed = changed || h != j.lastlen[n];
    delta += h - j.lastlen[n];
    mag += h + j.lastlen[n];
    j.nets[n].dirty = 0;
  }
  double terms = (double)(j.nets.size() + j.dirtylist.size() + 8);
  j.dirtylist.clear();
  // The same terms summed in the same order give the same total (an invalid net adds nothing,
  // a valid one of length 0 adds +0).
  if (!changed) return 0;
  const double u = 1.1102230246251565e-16;  // unit roundoff of double
  if (delta > 4 * u * terms * (*L + mag + std::fabs(delta))) return 0;
  PlcVec<double> &keep = j.trylen;
  double d = sum_nets(&keep);
  if (!(d < *L)) return 0;
  *L = d;
  std::swap(j.lastlen, j.trylen);
  return 1;
}

// The full total at the start of a pass, with the half perimeters of its nets kept.
double start_length() {
  PlcJob &j = plc_job();
  double L = plc_length(0);
  j.lastlen.assign(j.nets.size(), 0);
  j.trylen.assign(j.nets.size(), 0);
  sum_nets(&j.lastlen);
  j.dirtylist.clear();
  return L;
}

// The pins of each part equivalence code that a pin pass may exchange at all (part placed and
// not fixed, code and gate not negative), in slot order; -1 separates the groups.
void exchange_groups(PlcVec<int> *order, PlcVec<int> *groupof) {
  PlcJob &j = plc_job();
  int np = (int)j.pins.size();
  groupof->assign(np, -1);
  PlcVec<int> cand;
  for (int k = 0; k < np; ++k) {
    const RtePlcPin &q = j.pins[k];
    if (q.part < 0) continue;
    const RtePlcPart &p = j.parts[q.part];
    if (placed(p) && !p.fixed && p.equiv >= 0 && q.gate >= 0) cand.push_back(k);
  }
  std::stable_sort(cand.begin(), cand.end(), [&](int a, int b) {
    return j.parts[j.pins[a].part].equiv < j.parts[j.pins[b].part].equiv;
  });
  order->clear();
  int last = -1;
  for (size_t i = 0; i < cand.size(); ++i) {
    int code = j.parts[j.pins[cand[i]].part].equiv;
    if (i == 0 || code != last) order->push_back(-1);
    last = code;
    (*groupof)[cand[i]] = (int)order->size();
    order->push_back(cand[i]);
  }
}

int part_pass(int pass, int passes) {
  PlcJob &j = plc_job();
  int np = (int)j.parts.size();
  double L = start_length();
  for (int i = 0; i < np; ++i) {
    plc_progress(0, np, i, passes, pass);
    if (!placed(j.parts[i])) continue;
    if (plc_abort()) {
      plc_progress(0, np, np, passes, pass);
      return 1;
    }
    for (int k = 0; k < i; ++k) {
      RtePlcPart &a = j.parts[i], &b = j.parts[k];
      if (!placed(b) || a.package != b.package || a.fixed || b.fixed) continue;
      exchange_places(a, b);
      if (!shorter(&L)) exchange_places(a, b);
    }
  }
  plc_progress(0, np, np, passes, pass);
  return 0;
}

int pin_pass(int pass, int passes) {
  PlcContext &c = plc_ctx();
  PlcJob &j = plc_job();
  int n = (int)j.pins.size();
  double L = start_length();
  PlcVec<int> order, groupof;
  if (!c.plainswaps) exchange_groups(&order, &groupof);
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 0) plc_progress(1, n, i, passes, pass);
    int pi = j.pins[i].part;
    if (pi < 0 || !placed(j.parts[pi])) continue;
    if (plc_abort()) {
      plc_progress(1, n, n, passes, pass);
      return 1;
    }
    auto trial = [&](int k) {
      if (!plc_exchange(i, k) || shorter(&L)) return;
      if (!plc_exchange(i, k)) plc_fail(RTE_PLCERR_INTERNAL, 1009);
    };
    if (c.plainswaps) {
      for (int k = 0; k < i; ++k) {
        int pk = j.pins[k].part;
        if (pk >= 0 && placed(j.parts[pk])) trial(k);
      }
    } else if (groupof[i] >= 0) {
      // Pins outside the group of i exchange nothing with it.
      int at = groupof[i];
      while (order[at - 1] >= 0) --at;
      for (; order[at] != i; ++at) trial(order[at]);
    }
  }
  plc_progress(1, n, n, passes, pass);
  return 0;
}

// The pin of part slot part matching the given values (-1 none).
int find_pin(int part, int gate, int gpnum, int ggrpc, int gequc, bool bygate) {
  PlcJob &j = plc_job();
  for (int q = j.parts[part].firstpin; q >= 0; q = j.pins[q].next) {
    const RtePlcPin &p = j.pins[q];
    if ((!bygate || p.gate == gate) && p.gpnum == gpnum && p.ggrpc == ggrpc && p.gequc == gequc)
      return q;
  }
  return -1;
}

bool start_pins(int a, int b) { return (a == 0 && b == 0) || (a == -2 && b == -2); }

}  // namespace

double plc_length(int incremental) {
  PlcJob &j = plc_job();
  if (incremental && j.netindexed) {
    for (size_t n = 0; n < j.nets.size(); ++n)
      if (j.nets[n].dirty) rebox((int)n);
  } else {
    for (RtePlcNet &n : j.nets)
      if (!incremental || n.dirty) n.valid = 0;
    for (int k = 0; k < (int)j.pins.size(); ++k) {
      int n = j.pins[k].net;
      if (n >= 0 && (!incremental || j.nets[n].dirty)) grow_pin(k);
    }
  }
  double sum = 0;
  for (RtePlcNet &n : j.nets) {
    if (n.valid) sum += (n.x1 - n.x0) + (n.y1 - n.y0);
    n.dirty = 0;
  }
  j.dirtylist.clear();
  return sum;
}

int plc_exchange(int a, int b) {
  PlcJob &j = plc_job();
  const RtePlcPin &A = j.pins[a], &B = j.pins[b];
  if (A.part < 0) plc_fail(RTE_PLCERR_INTERNAL, 1005);
  if (B.part < 0) plc_fail(RTE_PLCERR_INTERNAL, 1006);
  int pa = A.part, pb = B.part;
  const RtePlcPart &PA = j.parts[pa], &PB = j.parts[pb];
  if (PA.fixed || PB.fixed || PA.equiv < 0 || PA.equiv != PB.equiv) return 0;
  if (A.gate < 0 || B.gate < 0 || A.gequc != B.gequc) return 0;
  bool same = pa == pb;
  if (!same && (A.gpnum < 0 || B.gpnum < 0)) return 0;
  // Pin exchange inside one gate.
  if (A.gate == B.gate && A.gequp >= 0 && A.gequp == B.gequp && A.ggrpc == B.ggrpc &&
      A.gpnum != B.gpnum && same && a != b) {
    swap_nets(a, b);
    return 1;
  }
  int agate = A.gate, bgate = B.gate, aggrpc = A.ggrpc, bggrpc = B.ggrpc, agequc = A.gequc;
  bool sameGateSamePart = agate == bgate && same;
  // Gate exchange.
  if (!sameGateSamePart && ((aggrpc < 0 && bggrpc < 0) || (aggrpc == bggrpc && same)) &&
      A.gequp >= 0 && B.gequp >= 0) {
    if (!start_pins(A.gpnum, B.gpnum)) return 0;
    for (int p = PA.firstpin; p >= 0; p = j.pins[p].next) {
      const RtePlcPin &P = j.pins[p];
      if (P.gate != agate || P.ggrpc != aggrpc || P.gequc != agequc) continue;
      int q = find_pin(pb, bgate, P.gpnum, aggrpc, agequc, true);
      if (q < 0) plc_fail(RTE_PLCERR_INTERNAL, 1007);
      swap_nets(p, q);
    }
    return 1;
  }
  // Gate-group exchange.
  if (aggrpc < 0 || bggrpc < 0 || (aggrpc == bggrpc && same) || !start_pins(A.gpnum, B.gpnum))
    return 0;
  for (int p = PA.firstpin; p >= 0; p = j.pins[p].next) {
    const RtePlcPin &P = j.pins[p];
    if (P.ggrpc != aggrpc || P.gequc != agequc) continue;
    int q = -1;
    for (int k = PB.firstpin; k >= 0 && q < 0; k = j.pins[k].next) {
      const RtePlcPin &Q = j.pins[k];
      if (Q.ggrpc == bggrpc && Q.gate == P.gate && Q.gpnum == P.gpnum && Q.gequc == agequc) q = k;
    }
    if (q < 0) plc_fail(RTE_PLCERR_INTERNAL, 1008);
    swap_nets(p, q);
  }
  return 1;
}

void rte_autoswap(int passes) {
  PlcContext &c = plc_ctx();
  {
    NetIndexScope index;
    for (int pass = 1; pass <= passes; ++pass) {
      if (c.ipar[1] && part_pass(pass, passes)) break;
      if (c.ipar[2] && pin_pass(pass, passes)) break;
    }
  }
  c.dpar[5] = plc_length(0);
}
