// Router engine: nets stored with their pins (r_storecon), the connections made from them (one
// per pin pair of a two-pin net, a spanning tree for larger nets, one per pin to the supply of a
// supply net), their weights and order (stage step of state 7), and r_chgconpar.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

namespace {

const RteObj &obj(int i) { return *rte_en.objs.at(i); }

// 1 when object a's cell comes before b's (x, then y, then layer).
bool cellbefore(int a, int b) {
  const RteObj &p = obj(a), &q = obj(b);
  if (p.x != q.x) return p.x < q.x;
  if (p.y != q.y) return p.y < q.y;
  return p.layer < q.layer;
}

// A pin terminal takes its net and island (and enters the clearance index again).
void setterminal(int o, int net, int island) {
  RteObj &p = *rte_en.objs.at(o);
  p.net = net;
  // Both island fields start equal, so the island given at load time stays known when the current
  // one changes.
  p.island = p.baseisland = island;
  if (rte_en.p36 != 0) rte_clrinsert(RTE_CLR_PAD, o, -1);
}

// A negative t2 stands for the supply and is coded as -1 minus the supply record's index, so
// record 3 becomes -4; i2 is then ignored. A pin may come here several times in a spanning tree
// and must bring the same island each time. The object is not linked into the net here, because
// that must happen once per pin.
void makeconn(int prio, int t1, int i1, int t2, int i2, int net) {
  RteEngine &e = rte_en;
  // The terminal with the earlier cell becomes t1, and the islands swap along with it. Ends at
  // (5,2) and (3,9) are exchanged because 3 < 5. This fixed direction lets rte_conweight recognise
  // parallel connections by comparing their vectors.
  if (t2 >= 0 && cellbefore(t2, t1)) std::swap(t1, t2), std::swap(i1, i2);
  RteNet &n = *e.nets.at(net);
  RteConn *c = rte_push(&e.conns, 100);
  *c = RteConn{0, prio, t1, t2, net, n.firstconn, 0, 0, 0, 0, 0, 0};
  // New connections go to the head of the net's list; rte_stage7 rebuilds these lists after
  // sorting.
  n.firstconn = e.conns.count - 1;
  ++n.nconn;
  setterminal(t1, net, i1);
  if (t2 >= 0) setterminal(t2, net, i2);
}

// 1 when every footprint cell of the pin carries a code the test accepts.
template <class F>
bool allcells(int o, F &&test) {
  int n = 0;
  const RteObjCell *c = rte_objcelllist(o, &n);
  // A pin without cells counts as failing the test; otherwise an empty list would make it look
  // fully shared or fully on copper.
  if (n == 0) return false;
  for (int i = 0; i < n; ++i)
    if (!test(rte_cell(rte_en.m, c[i].layer, c[i].x, c[i].y))) return false;
  return true;
}

// A pin whose footprint is shared over all its cells: the equal pins near it are written again
// (their all-cells switch set) until a sweep writes none; kind 138 when it stays fully shared
// and parameter 29 is set.
void unshare(int o) {
  RteEngine &e = rte_en;
  auto shared = [](int code) { return code == RTE_SHARED; };
  // One cell that is not shared is enough to reach the pin, so nothing is done then, nor when the
  // pin has its switch set already.
  if (!allcells(o, shared) || obj(o).allcells) return;
  const RteObj &p = obj(o);
  const RteFootprint &fp = *e.footprints.at(p.footprint);
  // The search window starts 2 cells around the pin and grows with each pin written again. From x
  // = 10 it covers 8 to 12; an equal pin at 12 stretches it to 14, which brings in another at 14.
  int x0 = p.x - 2, x1 = p.x + 2, y0 = p.y - 2, y1 = p.y + 2;
  // Sweeps repeat because the window may have grown to take in pins that were passed earlier in
  // the table. The loop ends because a rewritten pin has its switch set and is skipped from then
  // on.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < e.objs.count; ++i) {
      RteObj &q = *e.objs.at(i);
      if (q.kind != RTE_OBJ_PIN || q.allcells) continue;
      const RteFootprint &f = *e.footprints.at(q.footprint);
      if (f.padstack != fp.padstack || q.layer != p.layer || f.mirror != fp.mirror ||
          std::fabs(f.angle - fp.angle) > 0.01)
        continue;
      if (q.x < x0 || q.x > x1 || q.y < y0 || q.y > y1) continue;
      rte_objremark(i);
      x0 = std::min(x0, q.x - 2), x1 = std::max(x1, q.x + 2);
      y0 = std::min(y0, q.y - 2), y1 = std::max(y1, q.y + 2);
      again = true;
    }
  }
  // The cells are read again here, so this judges the pin as it stands after the rewriting.
  if (rte_par.val[RTE_P_STRICTPINS] != 0 && allcells(o, shared)) rte_fail(RTE_ERR_PINSHORT);
}

// Kind 137 when every footprint cell of the pin is copper of a slot the supply kind forbids.
void coppertest(int o, int kind, int slot) {
  // The low six bits of a copper code hold the slot. The tests below reject a pin only if no
  // footprint cell escapes: for kind 0 with slot 5, a pin wholly on slot 7 fails, while one with a
  // single cell on slot 5 passes. Without a supply (kind -1) copper of whatever slot counts, and
  // kinds 1 and 2 accept slot 63.
  auto copper = [](int code) { return code >= RTE_COPPER && code <= 0xBF; };
  switch (kind) {
    case -1:
      if (allcells(o, copper)) rte_fail(RTE_ERR_PINCOPPER);
      break;
    case 0:
      if (allcells(o, [&](int c) { return copper(c) && (c & 0x3F) != slot; }))
        rte_fail(RTE_ERR_PINCOPPER);
      break;
    case 1:
    case 2:
      if (allcells(o, [&](int c) { return copper(c) && (c & 0x3F) != 63; }))
        rte_fail(RTE_ERR_PINCOPPER);
      break;
    default: rte_fatal(1216, -1, 0, 0, 1);
  }
}

// One pin of a net while its tree is built. Entries with the same group are already joined; group
// numbers start distinct.
struct TreeEntry {
  int x, y, layer, obj, group, width;
};

// The spanning tree of a net of three or more pins: the shortest links between groups, wider
// pins first.
void spanningtree(RteTemp<TreeEntry> &t, int prio, int net) {
  RteEngine &e = rte_en;
  RteNet &n = *e.nets.at(net);
  // A block of islands is reserved and the pin at sorted position k takes base + k, however many
  // links it gets. With the counter at 4 and three pins the islands are 4, 5 and 6, and the
  // counter moves to 7.
  int base = n.islandctr;
  n.islandctr += t.count;
  TreeEntry *v = t.base;
  int cnt = t.count;
  std::stable_sort(v, v + cnt, [](const TreeEntry &a, const TreeEntry &b) {
    if (a.width != b.width) return a.width > b.width;
    if (a.x != b.x) return a.x < b.x;
    return a.obj > b.obj;
  });
  // Each round adds one link and merges two groups, so cnt pins need cnt - 1 rounds.
  for (int round = 0; round < cnt - 1; ++round) {
    int bi = -1, bj = -1;
    long long bd = 0, bs = 0;
    for (int i = 0; i < cnt; ++i) {
      // The entries are sorted by falling width, so once a link from a wider pin is found, the
      // remaining narrower pins cannot beat it.
      if (bi >= 0 && v[bi].width > v[i].width) break;
      for (int j = i + 1; j < cnt; ++j) {
        long long dx = v[j].x - v[i].x, dy = v[j].y - v[i].y;
        if (bi >= 0 && dx > bd) break;
        if (v[i].group == v[j].group) continue;
        // The squared distance is compared in 64 bits. At equal distance the pair with the smaller
        // coordinate sum wins: (0,0)-(3,4) with sum 7 goes before (10,10)-(13,14) with sum 47,
        // both at distance 25.
        long long d = dx * dx + dy * dy, s = (long long)v[i].x + v[i].y + v[j].x + v[j].y;
        bool better = bi < 0 || v[i].width > v[bi].width ||
                      (v[i].width == v[bi].width && (d < bd || (d == bd && s < bs)));
        if (better) bi = i, bj = j, bd = d, bs = s;
      }
    }
    if (bi < 0) rte_fatal(1014, -1, 0, 0, 1);
    makeconn(prio, v[bi].obj, base + bi, v[bj].obj, base + bj, net);
    // Both group numbers are copied first, because the loop overwrites the group of v[bi] itself.
    int from = v[bi].group, to = v[bj].group;
    for (int k = 0; k < cnt; ++k)
      if (v[k].group == from) v[k].group = to;
  }
  for (int k = 1; k < cnt; ++k)
    if (v[k].group != v[0].group) rte_fatal(1015, -1, 0, 0, 1);
  // Linking waits until the tree is complete, since a pin with several links would otherwise enter
  // the net's object chain more than once.
  for (int k = 0; k < cnt; ++k) {
    RteObj &o = *e.objs.at(v[k].obj);
    o.net = net;
    rte_objlink(v[k].obj);
  }
}

}  // namespace

// Takes the pins by key, gives them their net and islands, and makes the connections. What is made
// depends on the net's supply record and on the number of pins found, which can exceed nkeys
// because several pins may share a key.
int r_storecon(int net, int priority, int nkeys, const int *keys, int nreals, const double *reals,
               int nints, const int *ints) {
  return rte_call(
      {RTE_STATE_CONNS, RTE_STATE_VIAS, 1},
      [&](RteLogLine &l) {
        // The pointers are tested here as well, so that logging does not depend on the argument
        // check in the work part.
        for (int i = 0; i < nkeys && keys; ++i) l.f("il[%d]=%d;\n", i, keys[i]);
        for (int i = 0; i < nreals && reals; ++i) l.f("fpl[%d]=%.16f;\n", i, reals[i]);
        for (int i = 0; i < nints && ints; ++i) l.f("ipl[%d]=%d;\n", i, ints[i]);
        l.f("status=r_storecon(%d,%d,%d,il,%d,fpl,%d,ipl);\n", net, priority, nkeys, nreals, nints);
      },
      [&] {
        RteEngine &e = rte_en;
        if (net < 0 || (nkeys > 0 && !keys) || (nreals > 0 && !reals) || (nints > 0 && !ints))
          rte_fail(RTE_ERR_ARG);
        double rv[2] = {0, 0};
        // Defaults for values the host leaves out; entries past the eighth are ignored, as are
        // reals past the second.
        int iv[8] = {0, 0, -1, 0, -1, -1, 0, 0};
        for (int i = 0; i < nreals && i < 2; ++i) rte_realarg(rv[i] = reals[i]);
        for (int i = 0; i < nints && i < 8; ++i) iv[i] = ints[i];
        int ni = rte_netmake(net);
        RteNet &n = *e.nets.at(ni);
        // The net may exist already, for instance through r_plccopper, so it is the stored switch
        // and not its existence that shows a second call.
        if (n.stored) rte_fail(RTE_ERR_NETTWICE);
        // The requested clearance is scaled and then raised to the standard one, so a request of 0
        // gives stdclr.
        double clr = std::max(rv[0] * e.scale, e.stdclr);
        e.maxnetclr = std::max(e.maxnetclr, clr);
        if (!(clr < (double)e.m.W * e.cell) || !(clr < (double)e.m.H * e.cell) || nkeys < 1)
          rte_fail(RTE_ERR_ARG);
        // A negative entry selects the standard via types, from 0 to stdviaend - 1. Otherwise the
        // types after them are searched for the number coded as -(n + 1): entry 2 looks for -3.
        // The adjacent types with that number form the net's range, so equal numbers must stand
        // together in the table.
        if (iv[4] < 0) {
          n.firstvia = 0, n.lastvia = e.stdviaend - 1;
        } else {
          int v = e.stdviaend;
          while (v < e.viatypes.count && e.viatypes.at(v)->number != -(iv[4] + 1)) ++v;
          if (v >= e.viatypes.count) rte_fail(RTE_ERR_ARG);
          int last = v;
          while (last + 1 < e.viatypes.count && e.viatypes.at(last + 1)->number == -(iv[4] + 1))
            ++last;
          n.firstvia = v, n.lastvia = last;
        }
        n.par5 = iv[5], n.block = iv[6], n.group = iv[7];
        int kind = n.supply > 0 ? e.supply.at(n.supply)->kind : -1;
        int slot = kind == 0 ? e.supply.at(n.supply)->plane : 63;
        RteTemp<TreeEntry> tree;
        // The first two pins are held back, and the tree list is filled only when a third turns
        // up; nets of one or two pins do not need it.
        int held[2] = {-1, -1}, npins = 0;
        auto totree = [&](int o) {
          const RteObj &p = obj(o);
          *rte_push(&tree, 16) =
              TreeEntry{p.x, p.y, p.layer, o, tree.count + 1, (int)std::floor(p.width)};
        };
        const RtePinKey *pk = e.pinkeys.base;
        int nk = e.pinkeys.count;
        // A key given twice would link its pins into the net twice (a cycle in the net's object
        // chain): refused as a pin already on a net.
        {
          std::vector<int> sorted(keys, keys + nkeys);
          std::sort(sorted.begin(), sorted.end());
          if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            rte_fail(RTE_ERR_PINNET);
        }
        for (int k = 0; k < nkeys; ++k) {
          // The binary search needs pinkeys sorted by key. It finds the first entry with the key,
          // and the loop below then takes the whole run of equal ones.
          const RtePinKey *at = std::lower_bound(
              pk, pk + nk, keys[k], [](const RtePinKey &a, int key) { return a.key < key; });
          if (at == pk + nk || at->key != keys[k]) rte_fail(RTE_ERR_NOPIN);
          for (; at < pk + nk && at->key == keys[k]; ++at) {
            int o = at->obj;
            if (obj(o).net >= 0) rte_fail(RTE_ERR_PINNET);
            // This comes before the copper test because it may rewrite cells that the test reads.
            unshare(o);
            coppertest(o, kind, slot);
            // On a net with a supply each pin gets an island and a connection of its own to the
            // supply, and no pin is connected to another.
            if (kind >= 0) {
              int island = n.islandctr++;
              makeconn(priority, o, island, -1 - n.supply, 0, ni);
              rte_objlink(o);
              continue;
            }
            if (npins < 2) {
              held[npins] = o;
            } else {
              if (npins == 2) totree(held[0]), totree(held[1]);
              totree(o);
            }
            ++npins;
          }
        }
        // Runs after the pin loop, so a key refused there leaves stored unset.
        auto switches = [&](int multi, int single) {
          n.clearance = (float)clr;
          n.value2 = (float)(rv[1] * e.scale);
          n.typemask = iv[0];
          n.nosearchroutes = (uint8_t)(iv[1] != 0);
          n.vialimit = iv[2];
          n.excluded = (uint8_t)(iv[3] != 0);
          n.multi = (uint8_t)multi;
          n.singlepin = (uint8_t)single;
          n.stored = 1;
        };
        if (kind >= 0) {
          switches(1, 0);
          n.supplyplane = kind == 1;
          return 0;
        }
        n.supplyplane = 0;
        if (npins >= 3) {
          switches(1, 0);
          spanningtree(tree, priority, ni);
        } else if (npins == 2) {
          switches(0, 0);
          int island = n.islandctr;
          n.islandctr += 2;
          makeconn(priority, held[0], island, held[1], island + 1, ni);
          rte_objlink(held[0]);
          rte_objlink(held[1]);
        } else {
          // One pin makes no connection, but it still gets its net, an island and its place in the
          // object chain. held[0] is filled here, since at least one key is required and an
          // unknown key fails.
          switches(n.multi, 1);
          setterminal(held[0], ni, n.islandctr++);
          rte_objlink(held[0]);
        }
        return 0;
      });
}

int r_chgconpar(int net, int connection, double real, int index, int value) {
  return rte_call(
      {RTE_STATE_READY, RTE_STATE_VIAS, 1},
      [&](RteLogLine &l) {
        l.f("status=r_chgconpar(%d,%d,%.16f,%d,%d);\n", net, connection, real, index, value);
      },
      [&] {
        int ni = net >= -1 ? rte_netfind(net) : -1;
        // Connection must be -1, so the change applies to the net as a whole. Index -1 is accepted
        // and changes nothing.
        if (ni < 0 || connection != -1 || (index != -1 && index != 3)) rte_fail(RTE_ERR_ARG);
        if (index == 3) rte_en.nets.at(ni)->excluded = (uint8_t)(value != 0);
        return 0;
      });
}

int rte_conmargin(int c) {
  const RteEngine &e = rte_en;
  const RteConn &cn = e.conns.base[c];
  double w = obj(cn.t1).width;
  if (cn.t2 >= 0) w = std::min(w, (double)obj(cn.t2).width);
  // The switch is global state that rte_widthcells depends on, so it is cleared for this one call
  // and then put back.
  int saved = rte_en.zeromargin;
  rte_en.zeromargin = 0;
  int m = rte_widthcells(w, e.nets.at(cn.net)->clearance);
  rte_en.zeromargin = saved;
  return m;
}

// The result orders the connections, lower first: bus members at -1 or less, supply connections 0,
// others 1 or more. It scans the whole connection table, so weighing them all takes time that
// grows with the square of their number.
int rte_conweight(int c) {
  const RteEngine &e = rte_en;
  const RteConn &cn = e.conns.base[c];
  if (cn.t2 < 0) return 0;
  int x1 = obj(cn.t1).x, y1 = obj(cn.t1).y, x2 = obj(cn.t2).x, y2 = obj(cn.t2).y;
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  int ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  int vx = obj(cn.t2).x - obj(cn.t1).x, vy = obj(cn.t2).y - obj(cn.t1).y;
  long near = 0;
  int netcount = 1, parallel = 1, kx = obj(cn.t2).x, ky = obj(cn.t2).y;
  for (int d = 0; d < e.conns.count; ++d) {
    if (d == c) continue;
    const RteConn &o = e.conns.base[d];
    bool isnear = false;
    for (int t : {o.t1, o.t2}) {
      if (t < 0) continue;
      const RteObj &p = obj(t);
      // One coordinate inside the box's range is enough, so a pin far above the box but in its
      // columns counts as near. Each other connection counts once, even with both ends near.
      isnear = isnear || (p.x >= x1 && p.x <= x2) || (p.y >= ymin && p.y <= ymax);
    }
    near += isnear;
    if (o.net != cn.net) continue;
    ++netcount;
    if (o.t2 < 0) rte_fatal(1018, -1, 0, 0, 1);
    int ox = obj(o.t2).x, oy = obj(o.t2).y;
    if (ox - obj(o.t1).x == vx && oy - obj(o.t1).y == vy) {
      ++parallel;
      // Keeps the largest second terminal, by x and then y, among the parallel connections. All
      // members of the bundle thus arrive at the same weight and sort next to each other.
      if (ox > kx || (ox == kx && oy > ky)) kx = ox, ky = oy;
    }
  }
  int W = e.m.W, H = e.m.H;
  // The share uses integer division: 2 parallel out of 20 give 10 and pass, 2 out of 21 give 9 and
  // do not.
  if (rte_par.val[RTE_P_BENDTARGET] != 0 && parallel >= 2 && parallel * 100 / netcount >= 10) {
    if (kx < 0 || ky < 0) rte_fatal(1019, -1, 0, 0, 1);
    // With W = 100 and the target at (7,3) this gives -1 - 700 - 3 = -704, so bundles further
    // along x sort earlier.
    return -1 - W * kx - ky;
  }
  long n = e.conns.count;
  // Extent and nearness are both in parts of 10000. A 30 by 20 box on a 300 by 200 matrix gives
  // 1000; 5 near connections out of 50 add 1000, and with the 1 the weight is 2001.
  return (int)((long)((ymax - ymin) + (x2 - x1)) * 10000 / (H + W) + 1 + near * 10000 / n);
}

int rte_concmp(const RteConn &a, const RteConn &b) {
  if (a.prio != b.prio) return a.prio > b.prio ? -1 : 1;
  if (a.margin != b.margin) return a.margin > b.margin ? -1 : 1;
  bool sa = a.t2 < 0, sb = b.t2 < 0;
  if (sa != sb) return sa ? -1 : 1;
  // Supply connections all weigh 0, so the mark of their pin decides instead, larger first, and
  // then its cell.
  if (sa) {
    int ma = obj(a.t1).mark, mb = obj(b.t1).mark;
    if (ma != mb) return ma > mb ? -1 : 1;
  } else if (a.order != b.order) {
    return a.order < b.order ? -1 : 1;
  }
  const RteObj &a1 = obj(a.t1), &b1 = obj(b.t1);
  auto cmp = [](int x, int y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (sa) {
    if (int r = cmp(a1.x, b1.x)) return r;
    if (int r = cmp(a1.y, b1.y)) return r;
    return cmp(a1.layer, b1.layer);
  }
  const RteObj &a2 = obj(a.t2), &b2 = obj(b.t2);
  int keys[8][2] = {{a1.x, b1.x},
                    {a2.x, b2.x},
                    {a1.y, b1.y},
                    {a2.y, b2.y},
                    {a1.layer, b1.layer},
                    {a2.layer, b2.layer},
                    {a2.y - a1.y, b2.y - b1.y},
                    {a2.layer - a1.layer, b2.layer - b1.layer}};
  for (auto &k : keys)
    if (int r = cmp(k[0], k[1])) return r;
  return 0;
}

void rte_stage7() {
  RteEngine &e = rte_en;
  if (e.conns.count > 0 && e.conns.count != e.conns.cap)
    rte_arrayresize(reinterpret_cast<void **>(&e.conns.base), e.conns.count, &e.conns.cap,
                    (int)sizeof(RteConn));
  rte_arrayfree(&e.pinkeys);
  int n = e.conns.count;
  RteConn *c = e.conns.base;
  {
    RteTemp<int> w;
    for (int i = 0; i < n; ++i) *rte_push(&w, 100) = rte_conweight(i);
    for (int i = 0; i < n; ++i) c[i].order = w.base[i], c[i].margin = rte_conmargin(i);
  }
  // Weight and margin must be stored in the records before this, because rte_concmp reads them.
  // The sort moves the records, so the connection indices held by the nets are stale until the
  // lists are rebuilt below.
  std::stable_sort(c, c + n,
                   [](const RteConn &a, const RteConn &b) { return rte_concmp(a, b) < 0; });
  for (int i = 0; i < e.nets.count; ++i) {
    e.nets.at(i)->firstconn = -1;
    e.nets.at(i)->nconn = 0;
  }
  // Holds the tail of each net's list, so connections are appended in sorted order. A net whose
  // connections land at 0, 2 and 5 gets the chain 0, 2, 5, -1.
  RteTemp<int> last;
  for (int i = 0; i < e.nets.count; ++i) *rte_push(&last, 100) = -1;
  for (int i = 0; i < n; ++i) {
    RteNet &nt = *e.nets.at(c[i].net);
    c[i].next = -1;
    if (last.base[c[i].net] < 0)
      nt.firstconn = i;
    else
      c[last.base[c[i].net]].next = i;
    last.base[c[i].net] = i;
    ++nt.nconn;
  }
  for (int i = 0; i < n; ++i) {
    // The sign of the weight is read before order is overwritten. From here on order no longer
    // holds the weight: it starts at W + H for bus members and at 0 for the rest, and margin
    // starts at 0.
    c[i].bus = c[i].order < 0;
    c[i].order = c[i].bus ? e.m.W + e.m.H : 0;
    c[i].margin = 0;
  }
  // Records how many objects exist at this point, which separates them from objects appended
  // later.
  e.designobjs = e.objs.count;
  e.passctr[0] = e.passctr[1] = e.passctr[2] = 0;
}
