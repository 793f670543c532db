// Engine memory: allocation checks, growable arrays, record tables, the node pool, the block
// counters, and a lack of memory at every allocation of a small workload.
#include <set>
#include <vector>

#include "route_fx.h"

namespace {

using RouteMem = RouteTest;

TEST_F(RouteMem, AllocationChecks) {
  ASSERT_EQ(rt_start(), 0);
  struct Case {
    void (*fn)();
    int number;
  } cases[] = {{[] { rte_malloc(0); }, 1240},
               {[] { rte_realloc(nullptr, 0); }, 1241},
               {[] { rte_free(nullptr); }, 1250}};
  for (const Case &c : cases) {
    rte_testreset();
    ASSERT_EQ(rt_start(), 0);
    EXPECT_EQ(rt_frame(c.fn), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_INTERNAL);
    EXPECT_EQ(rt_number(), c.number);
  }
}

TEST_F(RouteMem, ArrayGrowsByItsStep) {
  ASSERT_EQ(rt_start(), 0);
  RteArray<int> a;
  ASSERT_EQ(rt_frame([&] {
              for (int i = 0; i < 8; ++i) {
                *rte_push(&a, 8) = i;
                EXPECT_EQ(a.cap, 8);
              }
              *rte_push(&a, 8) = 8;  // the ninth grows it by the step
              EXPECT_EQ(a.cap, 16);
              rte_arrayresize(reinterpret_cast<void **>(&a.base), a.count, &a.cap, sizeof(int));
              EXPECT_EQ(a.cap, 9);
              for (int i = 0; i < 9; ++i) EXPECT_EQ(a.base[i], i);
              rte_arrayfree(&a);
            }),
            0);
  EXPECT_EQ(a.base, nullptr);
  EXPECT_EQ(a.count, 0);
}

TEST_F(RouteMem, RecordsNeverMoveWhileATableGrows) {
  ASSERT_EQ(rt_start(), 0);
  RteRecTable<RteNet> t;
  std::vector<RteNet *> seen;
  ASSERT_EQ(rt_frame([&] {
              for (int i = 0; i < 250; ++i) {
                RteNet *n = rte_tablenew(&t, 100);
                n->number = i;
                seen.push_back(n);
              }
            }),
            0);
  EXPECT_EQ(t.cap, 300);
  EXPECT_EQ(t.blocks.count, 3);
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(t.at(i), seen[i]);
    EXPECT_EQ(t.at(i)->number, i);
  }
  // Closed at its count: the last block shrinks to its 50 records, the contents stay.
  ASSERT_EQ(rt_frame([&] { rte_tableshrink(&t, 250, sizeof(RteNet)); }), 0);
  EXPECT_EQ(t.cap, 250);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(t.at(i)->number, i);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(t.at(i), seen[i]);
  // Growing again after the close adds a block; nothing moves.
  std::vector<RteNet *> now;
  for (int i = 0; i < 250; ++i) now.push_back(t.at(i));
  ASSERT_EQ(rt_frame([&] { rte_tablenew(&t, 100)->number = 250; }), 0);
  EXPECT_EQ(t.count, 251);
  EXPECT_EQ(t.cap, 350);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(t.at(i), now[i]);
  // A table closed at a block's end stays as it is; the next record starts a block.
  RteRecTable<RteNet> u;
  ASSERT_EQ(rt_frame([&] {
              for (int i = 0; i < 100; ++i) rte_tablenew(&u, 100);
              rte_tableshrink(&u, 100, sizeof(RteNet));
              EXPECT_EQ(u.blocks.count, 1);
              rte_tablenew(&u, 100);
              EXPECT_EQ(u.cap, 200);
              rte_tableshrink(&u, 101, sizeof(RteNet));
            }),
            0);
  EXPECT_EQ(u.cap, 101);
  EXPECT_EQ(u.blocks.count, 2);
  ASSERT_EQ(rt_frame([&] {
              rte_tablefree(&t);
              rte_tablefree(&u);
            }),
            0);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.ptr, nullptr);
}

TEST_F(RouteMem, NodePool) {
  ASSERT_EQ(rt_start(), 0);
  RtePool &p = rte_en.pool;
  std::vector<RteNode *> nodes;
  ASSERT_EQ(rt_frame([&] {
              for (int i = 0; i < 201; ++i) nodes.push_back(rte_nodealloc());
            }),
            0);
  // A full page leaves the list; the second page has 199 free nodes.
  ASSERT_EQ(p.pages.cap, 100);
  EXPECT_EQ(p.first, 1);
  EXPECT_EQ(p.pages.base[1]->nfree, 199);
  EXPECT_EQ(std::set<RteNode *>(nodes.begin(), nodes.end()).size(), 201u);
  // The fullest page gives the next node: one node back to page 0, which then has 1 free.
  ASSERT_EQ(rt_frame([&] { rte_nodefree(nodes[17]); }), 0);
  EXPECT_EQ(p.first, 0);
  EXPECT_EQ(p.pages.base[0]->next, 1);
  RteNode *again = nullptr;
  ASSERT_EQ(rt_frame([&] { again = rte_nodealloc(); }), 0);
  EXPECT_EQ(again, nodes[17]);
  EXPECT_EQ(p.first, 1);
  ASSERT_EQ(rt_frame([&] { rte_nodefree(nodes[200]); }), 0);
  EXPECT_EQ(p.pages.base[1], nullptr);  // its page had 200 free nodes: released
  EXPECT_NE(p.pages.base, nullptr);
  // Freeing a node twice, or a place that is no node, is internal error 1206.
  ASSERT_EQ(rt_frame([&] { rte_nodefree(nodes[5]); }), 0);
  EXPECT_EQ(rt_frame([&] { rte_nodefree(nodes[5]); }), -1);
  EXPECT_EQ(rt_number(), 1206);
  ASSERT_EQ(r_term(), 0);

  ASSERT_EQ(rt_start(), 0);
  nodes.clear();
  ASSERT_EQ(rt_frame([&] {
              for (int i = 0; i < 3; ++i) nodes.push_back(rte_nodealloc());
            }),
            0);
  RteNode *inside = reinterpret_cast<RteNode *>(reinterpret_cast<char *>(nodes[1]) + 8);
  inside->page = nodes[1]->page;
  EXPECT_EQ(rt_frame([&] { rte_nodefree(inside); }), -1);
  EXPECT_EQ(rt_number(), 1206);
  ASSERT_EQ(r_term(), 0);

  // The last node of the last page releases the page table too.
  ASSERT_EQ(rt_start(), 0);
  ASSERT_EQ(rt_frame([&] {
              RteNode *a = rte_nodealloc(), *b = rte_nodealloc();
              rte_nodefree(a);
              rte_nodefree(b);
            }),
            0);
  EXPECT_EQ(p.pages.base, nullptr);
  EXPECT_EQ(p.first, -1);
}

TEST_F(RouteMem, PagesWithFreeNodesAscending) {
  ASSERT_EQ(rt_start(), 0);
  std::vector<RteNode *> nodes;
  ASSERT_EQ(rt_frame([&] {
              for (int i = 0; i < 600; ++i) nodes.push_back(rte_nodealloc());
              // Pages 0, 1, 2 full; give back 5, 1 and 3 nodes.
              for (int i = 0; i < 5; ++i) rte_nodefree(nodes[i]);
              rte_nodefree(nodes[200]);
              for (int i = 400; i < 403; ++i) rte_nodefree(nodes[i]);
            }),
            0);
  std::vector<int> order, free;
  for (int s = rte_en.pool.first; s >= 0; s = rte_en.pool.pages.base[s]->next) {
    order.push_back(s);
    free.push_back(rte_en.pool.pages.base[s]->nfree);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(free, (std::vector<int>{1, 3, 5}));
}

TEST_F(RouteMem, BlockCounters) {
  ASSERT_EQ(rt_start(), 0);
  ASSERT_EQ(rt_matrix(40, 40), 0);
  RteMatrix &m = rte_en.m;
  ASSERT_EQ(rt_frame([] {
              rte_boxwrite(0, 0, 19, 19, 0, 1, RTE_BLOCKED);
              rte_cellwrite(3, 3, 0, RTE_OUTSIDE);  // occupied to occupied: no change
              rte_cellwrite(4, 4, 0, 0);            // occupied to free
              rte_cellwrite(30, 30, 1, 0x10);       // free to free
            }),
            0);
  EXPECT_EQ(m.bcount[0][0], 255);
  EXPECT_EQ(m.bcount[0][1], 4 * 16);  // block (1, 0): columns 16..19, rows 0..15
  EXPECT_EQ(m.bcount[1][0], 256);
  EXPECT_EQ(m.bcount[1][m.bcw + 1], 16);
  EXPECT_EQ(m.bcount[1][m.bcw * 2 + 1], 0);

  struct Case {
    int counter;  // the counter of block 0 on layer 0 beforehand
    int x, code;  // cell (x, 0) written with code; (4, 0) is free, (3, 0) occupied
    bool box;
    int number;
  } cases[] = {{256, 4, RTE_BLOCKED, false, 1094},
               {0, 3, 0, false, 1095},
               {256, 4, RTE_BLOCKED, true, 1125},
               {0, 3, 0, true, 1126}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.number);
    rte_testreset();
    ASSERT_EQ(rt_start(), 0);
    ASSERT_EQ(rt_matrix(40, 40), 0);
    rte_cell(rte_en.m, 0, 3, 0) = RTE_BLOCKED;
    rte_en.m.bcount[0][0] = c.counter;
    EXPECT_EQ(rt_frame([&] {
                if (c.box)
                  rte_boxwrite(c.x, 0, c.x, 0, 0, 0, c.code);
                else
                  rte_cellwrite(c.x, 0, 0, c.code);
              }),
              -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_INTERNAL);
    EXPECT_EQ(rt_number(), c.number);
  }
}

// A small workload that allocates through every kind of engine table.
int workload() {
  const int nets[] = {3, 5};
  if (r_init(RT_UNIT, 1, 8, 12, 2, 2, nets, 0, -2, 2, 2) != 0) return -1;
  for (int i = 0; i < 25; ++i)
    if (r_polypoint(i * 10, (i % 2) * 10, 0) != 0) return -1;
  return rt_frame([] {
    rte_matrixalloc(70, 70);
    std::vector<RtePatternCell> cells = rt_cells(1, 2);
    int fp = rte_footprintnew(
        RteFootprint{0, 0, 0, 0, -1, -1, rte_patternnew(cells.data(), (int)cells.size()), 0});
    int net = rte_netmake(8);
    for (int i = 0; i < 250; ++i)
      rte_objadd(1 + i % 60, 1 + i / 60 * 3, 0, net, 1, 1, fp, -1, 0, 0, 12, 0);
    for (int i = 0; i < 250; i += 3) rte_objremove(i);
    rte_objadd(65, 65, 0, net, 1, 1, fp, -1, 0, 0, 12, 0);
    int n;
    rte_objcelllist(1, &n);
    rte_offgridgeom(1, 10, 20, 0, 0);
    for (int i = 0; i < 40; ++i) rte_tileadd(i * 3, i, 0);
    for (int i = 0; i < 30; ++i) rte_intlistadd(i);
    GeoPoint sq[] = {{600, 600, 0}, {3000, 600, 0}, {3000, 3000, 0}, {600, 3000, 0}};
    rte_rasterpoly(sq, 4, -1, RTE_W_RULE, 4);
  });
}

TEST_F(RouteMem, LackOfMemoryAtEveryAllocation) {
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    rte_testreset();
    ASSERT_EQ(r_setpar(36, 2), 0);  // gridless: objects take clearance nodes, a global grid
    rte_failalloc(n);
    int r = workload();
    bool fired = rte_allocfired();
    rte_failalloc(0);
    if (!fired) {
      EXPECT_EQ(r, 0);
      break;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_NOMEM);
    EXPECT_EQ(r_term(), 0);  // frees what was made (LeakSanitizer checks at exit)
    EXPECT_EQ(rt_start(), 0);
    EXPECT_EQ(r_term(), 0);
  }
  EXPECT_GT(n, 30);
}

}  // namespace
