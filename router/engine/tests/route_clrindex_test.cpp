// Clearance index: seeded random inserts, removals and queries against a brute-force list with
// the tree invariants checked after every step; duplicates, strip borders, touching boxes,
// re-entered objects and route segments by name.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "route_fx.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"

namespace {

struct Box {
  float x0, x1, y0, y1;
  int layer;  // -1 every layer
};

class RouteClrIndex : public RouteTest {
 protected:
  // An engine in gridless mode 1 on 4 layers with a W x H matrix (cell 120) and its index.
  void start(int W = 200, int H = 200, int layers = 4) {
    ASSERT_EQ(r_setpar(36, 1), 0);
    ASSERT_EQ(rt_start(1, layers), 0);
    ASSERT_EQ(rt_matrix(W, H), 0);
    ASSERT_EQ(rt_frame([] { rte_clrdims(); }), 0);
  }
  // A rectangular area record of the box; its index.
  int area(const Box &b) {
    int a = -1;
    rt_frame([&] {
      GeoPoint *p = static_cast<GeoPoint *>(rte_malloc(4 * sizeof(GeoPoint)));
      p[0] = {b.x0, b.y0, GEO_PT_CORNER}, p[1] = {b.x1, b.y0, GEO_PT_CORNER};
      p[2] = {b.x1, b.y1, GEO_PT_CORNER}, p[3] = {b.x0, b.y1, GEO_PT_CORNER};
      a = rte_areanew(p, 4, b.layer, RTE_AREA_KEEPOUT, -1);
    });
    return a;
  }
  // The handles a query of the box on the layer reports, as (kind, index, row) triples, with
  // the count of reports of each.
  std::multiset<std::tuple<int, int, int>> query(float x0, float x1, float y0, float y1,
                                                 int layer) {
    std::multiset<std::tuple<int, int, int>> out;
    rt_frame([&] {
      float *q = rte_en.clr.q;
      q[0] = x0, q[1] = x1, q[2] = y0, q[3] = y1;
      for (RteClrHandle *h = rte_clrquery(layer); h; h = h->next)
        out.insert({h->kind, h->index, h->row});
    });
    return out;
  }
};

// Checks one tree below n: sizes, heap order, split, balance; the elements' high ends into
// highs. The subtree's size.
int checktree(const RteNode *n, std::vector<float> *highs, bool secondary, int *handles) {
  if (!n) return 0;
  const RteClrNode &c = n->clr;
  EXPECT_LE(c.low, c.high);
  std::vector<float> lh, rh;
  int l = checktree(c.left, &lh, secondary, handles);
  int r = checktree(c.right, &rh, secondary, handles);
  EXPECT_EQ(c.size, l + r + 1);
  EXPECT_LE(std::abs(l - r), 1);
  if (!c.left) {
    EXPECT_EQ(c.right, nullptr) << "a single child is a left one";
  }
  for (const RteNode *ch : {c.left, c.right})
    if (ch) {
      EXPECT_LE(c.low, ch->clr.low);
    }
  if (c.left) {
    EXPECT_EQ(c.split, *std::max_element(lh.begin(), lh.end()));
    for (float h : rh) EXPECT_GE(h, c.split);
  }
  if (secondary) {
    for (const RteNode *d = n; d; d = d->clr.chain) ++*handles;
  } else {
    EXPECT_NE(c.chain, nullptr);
    std::vector<float> sh;
    checktree(c.chain, &sh, true, handles);
  }
  highs->push_back(c.high);
  highs->insert(highs->end(), lh.begin(), lh.end());
  highs->insert(highs->end(), rh.begin(), rh.end());
  return l + r + 1;
}

TEST_F(RouteClrIndex, RandomOperationsAgreeWithBruteForce) {
  start();
  const float top = (float)rte_en.band[32], width = 200.0f * rte_en.cell;
  for (unsigned seed : {1u, 7u, 42u}) {
    std::mt19937 rng(seed);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<Box> boxes;
    std::vector<int> ids;
    std::vector<bool> in;
    auto newbox = [&](int step) {
      Box b;
      int pick = (int)(rng() % 6);
      if (pick == 0 && !boxes.empty()) {
        b = boxes[rng() % boxes.size()];  // a duplicate
      } else if (pick == 1 && !boxes.empty()) {
        Box o = boxes[rng() % boxes.size()];  // touching on its right side
        b = {o.x1, o.x1 + uni(1, 300), o.y0, o.y1, o.layer};
      } else if (pick == 2) {
        int k = 1 + (int)(rng() % 31);  // across a strip border
        float y = (float)rte_en.band[k];
        b = {uni(0, width - 400), 0, y - uni(1, 200), y + uni(0, 200), 0};
        b.x1 = b.x0 + uni(1, 400);
      } else if (pick == 3) {
        float x = (float)step * 7;  // increasing low ends
        b = {x, x + 50, 1000, 1100, 0};
      } else {
        b.x0 = uni(0, width - 2000), b.x1 = b.x0 + uni(1, 2000);
        b.y0 = uni(0, top - 2000), b.y1 = b.y0 + uni(1, 2000);
      }
      if (pick >= 2 || boxes.empty()) b.layer = (int)(rng() % 5) - 1;
      boxes.push_back(b);
      ids.push_back(area(b));
      in.push_back(false);
    };
    for (int step = 0; step < 1500; ++step) {
      int op = (int)(rng() % 10);
      if (op < 5) {
        newbox(step);
        ASSERT_EQ(rt_frame([&] { rte_clrinsert(RTE_CLR_AREA, ids.back(), -1); }), 0);
        in.back() = true;
      } else if (op < 8) {
        std::vector<int> live;
        for (size_t i = 0; i < in.size(); ++i)
          if (in[i]) live.push_back((int)i);
        if (live.empty()) continue;
        int i = live[rng() % live.size()];
        int r = 1;
        ASSERT_EQ(rt_frame([&] { r = rte_clrremove(RTE_CLR_AREA, ids[i], -1); }), 0);
        EXPECT_EQ(r, 0);
        in[i] = false;
      } else {
        float x0 = uni(-500, width), y0 = uni(-500, top), x1 = x0 + uni(0, 4000),
              y1 = y0 + uni(0, 4000);
        int layer = (int)(rng() % 4);
        std::multiset<std::tuple<int, int, int>> want;
        for (size_t i = 0; i < boxes.size(); ++i) {
          const Box &b = boxes[i];
          if (in[i] && (b.layer == -1 || b.layer == layer) && b.x0 <= x1 && x0 <= b.x1 &&
              b.y0 <= y1 && y0 <= b.y1)
            want.insert({RTE_CLR_AREA, ids[i], -1});
        }
        ASSERT_EQ(query(x0, x1, y0, y1, layer), want) << "seed " << seed << " step " << step;
      }
      // Invariants of every tree; the number of handle entries of a layer and strip equals the
      // live boxes that touch the strip.
      for (int l = 0; l < 4; ++l)
        for (int k = 0; k < RTE_STRIPS; ++k) {
          int handles = 0, want = 0;
          std::vector<float> highs;
          checktree(rte_en.clr.root[l][k], &highs, false, &handles);
          for (size_t i = 0; i < boxes.size(); ++i)
            if (in[i] && (boxes[i].layer == -1 || boxes[i].layer == l) &&
                boxes[i].y0 <= rte_en.band[k + 1] && boxes[i].y1 >= rte_en.band[k])
              ++want;
          ASSERT_EQ(handles, want) << "seed " << seed << " step " << step;
        }
      if (HasFailure()) return;
    }
    // Removing everything empties every root.
    for (size_t i = 0; i < in.size(); ++i)
      if (in[i]) {
        ASSERT_EQ(rt_frame([&] { rte_clrremove(RTE_CLR_AREA, ids[i], -1); }), 0);
      }
    for (auto &layer : rte_en.clr.root)
      for (RteNode *root : layer) EXPECT_EQ(root, nullptr);
  }
}

TEST_F(RouteClrIndex, IncreasingInsertsStayBalanced) {
  start();
  std::vector<int> ids;
  for (int i = 0; i < 300; ++i)
    ids.push_back(area({(float)i * 10, (float)i * 10 + 5, 100, 200, 0}));
  for (int id : ids) ASSERT_EQ(rt_frame([&] { rte_clrinsert(RTE_CLR_AREA, id, -1); }), 0);
  const RteNode *root = rte_en.clr.root[0][0];
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->clr.size, 300);
  EXPECT_LE(std::abs(root->clr.left->clr.size - root->clr.right->clr.size), 1);
  EXPECT_EQ(query(0, 3000, 150, 150, 0).size(), 300u);
}

TEST_F(RouteClrIndex, DuplicatesBordersAndTouching) {
  start();
  float b8 = (float)rte_en.band[8];
  int a = area({1000, 2000, 100, 600, 1});            // in strip 0
  int b = area({1000, 2000, 100, 600, 1});            // the same box
  int c = area({3000, 3500, b8 - 100, b8 + 100, 1});  // across the border of strips 7 and 8
  for (int i : {a, b, c}) ASSERT_EQ(rt_frame([&] { rte_clrinsert(RTE_CLR_AREA, i, -1); }), 0);
  using T = std::multiset<std::tuple<int, int, int>>;
  // One secondary node carries both; the border box is reported once; touching counts.
  EXPECT_EQ(query(2000, 3000, 0, b8 + 1000, 1),
            (T{{RTE_CLR_AREA, a, -1}, {RTE_CLR_AREA, b, -1}, {RTE_CLR_AREA, c, -1}}));
  EXPECT_EQ(query(2000.5f, 2999, 0, b8 + 1000, 1), T{});
  EXPECT_EQ(query(0, 5000, 0, b8 + 1000, 0), T{});
  // Removing the box held in the node itself moves the chained one up.
  const RteNode *sec = rte_pstfind(rte_en.clr.root[1][0], 1000, 2000)->clr.chain;
  ASSERT_NE(sec->clr.chain, nullptr);
  int held = sec->clr.handle->index, chained = held == a ? b : a;
  int r = 1;
  ASSERT_EQ(rt_frame([&] { r = rte_clrremove(RTE_CLR_AREA, held, -1); }), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(sec->clr.handle->index, chained);
  EXPECT_EQ(sec->clr.chain, nullptr);
  EXPECT_EQ(query(1500, 1500, 300, 300, 1), (T{{RTE_CLR_AREA, chained, -1}}));
  // Removed again: not found. The last removal of each strip empties both levels.
  ASSERT_EQ(rt_frame([&] { r = rte_clrremove(RTE_CLR_AREA, held, -1); }), 0);
  EXPECT_EQ(r, -1);
  for (int i : {chained, c}) {
    ASSERT_EQ(rt_frame([&] { r = rte_clrremove(RTE_CLR_AREA, i, -1); }), 0);
    EXPECT_EQ(r, 0);
  }
  EXPECT_EQ(rte_en.clr.root[1][0], nullptr);
  EXPECT_EQ(rte_en.clr.root[1][7], nullptr);
  EXPECT_EQ(rte_en.clr.root[1][8], nullptr);
}

// A route of three points on layer 2 (net index net) with its handles.
int route3(int net) {
  int r = -1;
  rt_frame([&] {
    RteRoute *rt = rte_tablenew(&rte_en.routes, 10);
    r = rte_en.routes.count - 1;
    rt->geo = static_cast<RteGeoPt *>(rte_zalloc(3 * sizeof(RteGeoPt)));
    rt->hnd = static_cast<RteClrHandle *>(rte_zalloc(3 * sizeof(RteClrHandle)));
    rt->ngeo = 3;
    rt->geo[0] = {1000, 1000, 2, 0x10};
    rt->geo[1] = {2000, 1000, 2, 0};
    rt->geo[2] = {2000, 3000, 2, 0x20};
    rt->width = 60;
    rt->net = net;
  });
  return r;
}

TEST_F(RouteClrIndex, RouteSegmentsAndTheirLastPoint) {
  start();
  int r = route3(3);
  int net = -1, has = 0;
  ASSERT_EQ(rt_frame([&] { has = rte_clrbox(RTE_CLR_ROUTE, r, 0, &net); }), 0);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(net, 3);
  for (int l = 0; l < 4; ++l) {
    const float *b = rte_en.clr.box[l];
    if (l == 2) {
      EXPECT_EQ(std::vector<float>(b, b + 4), (std::vector<float>{970, 2030, 970, 1030}));
    } else {
      EXPECT_EQ(std::vector<float>(b, b + 4), (std::vector<float>{0, 0, 0, 0}));
    }
  }
  for (int row = 0; row < 3; ++row)
    ASSERT_EQ(rt_frame([&] { rte_clrinsert(RTE_CLR_ROUTE, r, row); }), 0);
  EXPECT_EQ(query(1990, 1995, 2000, 2000, 2).size(), 1u);
  EXPECT_EQ(query(1990, 1995, 2000, 2000, 1).size(), 0u);
  int res[3];
  for (int row = 0; row < 3; ++row)
    ASSERT_EQ(rt_frame([&] { res[row] = rte_clrremove(RTE_CLR_ROUTE, r, row); }), 0);
  EXPECT_EQ(std::vector<int>(res, res + 3), (std::vector<int>{0, 0, -1}));
}

TEST_F(RouteClrIndex, ReenteredPadReportedOnceWithItsNewNet) {
  start();
  int obj = -1;
  ASSERT_EQ(rt_frame([&] {
              RtePadstack *ps = rte_tablenew(&rte_en.padstacks, 10);
              GeoPoint *p = static_cast<GeoPoint *>(rte_malloc(4 * sizeof(GeoPoint)));
              p[0] = {-30, -30, 0}, p[1] = {30, -30, 0}, p[2] = {30, 30, 0}, p[3] = {-30, 30, 0};
              RtePad *pad = rte_push(&ps->pads, 4);
              *pad = RtePad{p, 4, -1, 3};
              for (int l = 0; l < 4; ++l) ps->shape[l] = p, ps->nshape[l] = 4;
              ps->alllayers = 1;
              int pat = rte_patternnew(rt_cells(0).data(), 1);
              int fp = rte_footprintnew(RteFootprint{0, 0, 0, 0, -1, 0, pat, 0});
              obj = rte_objadd(20, 20, 0, -1, 0, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0);
              rte_clrinsert(RTE_CLR_PAD, obj, -1);
            }),
            0);
  // The all-layers pad has one box on every layer.
  for (int l = 0; l < 4; ++l) {
    auto got = query(2400, 2400, 2400, 2400, l);
    ASSERT_EQ(got.size(), 1u) << l;
  }
  int net = -1;
  ASSERT_EQ(rt_frame([&] {
              net = rte_netmake(9);
              rte_en.objs.at(obj)->net = net;
              rte_clrinsert(RTE_CLR_PAD, obj, -1);
            }),
            0);
  ASSERT_EQ(query(2400, 2400, 2400, 2400, 0).size(), 1u);
  EXPECT_EQ(rte_en.clr.result->net, net);
  const RteNode *p = rte_en.clr.root[0][(int)(2400 / rte_en.band[1])];
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->clr.size, 1);
  EXPECT_EQ(p->clr.chain->clr.chain, nullptr);
}

TEST_F(RouteClrIndex, ObjectGeometry) {
  start();
  RteClrIndex &x = rte_en.clr;
  // A pad stack with a square on slot 0 only; a pin on base layer 1 of a part mirrored onto
  // layer 2: slot 0 lands on layer 1 + 2 - 0 = 3.
  int obj = -1;
  ASSERT_EQ(rt_frame([&] {
              RtePadstack *ps = rte_tablenew(&rte_en.padstacks, 10);
              GeoPoint *p = static_cast<GeoPoint *>(rte_malloc(4 * sizeof(GeoPoint)));
              p[0] = {-20, -10, 0}, p[1] = {20, -10, 0}, p[2] = {20, 10, 0}, p[3] = {-20, 10, 0};
              *rte_push(&ps->pads, 4) = RtePad{p, 4, 0, 3};
              ps->shape[0] = p, ps->nshape[0] = 4;
              int pat = rte_patternnew(rt_cells(0).data(), 1);
              int fp = rte_footprintnew(RteFootprint{0, 0, 0, 0, 2, 0, pat, 0});
              obj = rte_objadd(10, 10, 1, -1, 0, RTE_OBJ_PIN, fp, -1, 0, 0, 12, 0);
            }),
            0);
  int net = 0, has = 0;
  ASSERT_EQ(rt_frame([&] { has = rte_clrbox(RTE_CLR_PAD, obj, -1, &net); }), 0);
  EXPECT_EQ(has, 1);
  for (int l = 0; l < 4; ++l) {
    const float *b = x.box[l];
    if (l == 3) {
      // Mirrored (y negated): the same box here, moved to the cell point (1200, 1200).
      EXPECT_EQ(std::vector<float>(b, b + 4), (std::vector<float>{1180, 1220, 1190, 1210}));
    } else {
      EXPECT_EQ(b[0], b[1]) << "no box on layer " << l;
    }
  }
  // An area on every layer: a box on each, its outline on any current layer.
  int a = area({100, 300, 100, 200, -1});
  ASSERT_EQ(rt_frame([&] { has = rte_clrbox(RTE_CLR_AREA, a, -1, &net); }), 0);
  for (int l = 0; l < 4; ++l) EXPECT_EQ(x.box[l][1], 300.0f) << l;
  x.kind = RTE_CLR_AREA, x.index = a, x.row = -1, x.layer = 2;
  ASSERT_EQ(rt_frame([] { rte_clroutline(5, 0); }), 0);
  ASSERT_EQ(x.n, 4);
  EXPECT_EQ(x.pts[0].x, 105.0f) << "shifted by (5, 0)";
  EXPECT_EQ(x.allocated, 0);
  // A rectangle probe given with its corners swapped comes back in order.
  x.probe = RteProbe{500, 400, 100, 200, 1, 10, 0};
  ASSERT_EQ(rt_frame([&] { has = rte_clrbox(RTE_CLR_RECT, 0, -1, &net); }), 0);
  EXPECT_EQ(x.probe.x1, 100);
  EXPECT_EQ(x.probe.x2, 500);
  EXPECT_EQ(x.probe.y1, 200);
  EXPECT_EQ(x.probe.y2, 400);
  EXPECT_EQ(std::vector<float>(x.box[1], x.box[1] + 4), (std::vector<float>{100, 500, 200, 400}));
  EXPECT_EQ(x.box[0][0], x.box[0][1]);
  // Outlines of 50 points stay in the fixed buffer, 51 are allocated (and freed again).
  for (int n : {50, 51}) {
    int big = -1;
    ASSERT_EQ(rt_frame([&] {
                GeoPoint *p = static_cast<GeoPoint *>(rte_malloc(n * sizeof(GeoPoint)));
                for (int i = 0; i < n; ++i) {
                  double t = 2 * M_PI * i / n;
                  p[i] = {(float)(1000 + 100 * std::cos(t)), (float)(1000 + 100 * std::sin(t)), 0};
                }
                big = rte_areanew(p, n, 0, RTE_AREA_KEEPOUT, -1);
              }),
              0);
    x.kind = RTE_CLR_AREA, x.index = big, x.layer = 0;
    ASSERT_EQ(rt_frame([] { rte_clroutline(0, 0); }), 0);
    EXPECT_EQ(x.n, n);
    EXPECT_EQ(x.allocated, n > RTE_CLRFIXED ? 1 : 0) << n;
    EXPECT_EQ(x.pts == x.fixed, n <= RTE_CLRFIXED);
    ASSERT_EQ(rt_frame([] { rte_clroutlinefree(); }), 0);
    EXPECT_EQ(x.allocated, 0);
  }
}

}  // namespace
