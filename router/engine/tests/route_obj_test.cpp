// Terminal objects: footprint cells, net chains, buckets, the object at a cell, removal, cell
// lists and pad outlines.
#include <cmath>

#include "route_fx.h"

namespace {

class RouteObj : public RouteTest {
 protected:
  void SetUp() override {
    RouteTest::SetUp();
    restart();
  }
  // A fresh engine (cell 120) with a 40 x 40 matrix on 2 layers and net 5.
  void restart() {
    rte_testreset();
    ASSERT_EQ(rt_start(1, 2), 0);
    ASSERT_EQ(rt_matrix(40, 40), 0);
    ASSERT_EQ(rt_frame([&] { net_ = rte_netmake(5); }), 0);
  }
  // Places an object; its index, or -1 when the call unwound.
  int add(int x, int y, int kind, int fp, int layer = 0, int shared = 0) {
    int obj = -1;
    rt_frame([&] { obj = rte_objadd(x, y, layer, net_, 1, kind, fp, -1, 0, shared, 12, 0); });
    return obj;
  }
  int code(int x, int y, int layer = 0) { return rte_cell(rte_en.m, layer, x, y); }
  int net_ = -1;
};

TEST_F(RouteObj, PadCellCodes) {
  struct Case {
    int before, special, after;  // after -1: internal error 1091
  } cases[] = {
      {0x00, 0, 0x40}, {0x15, 0, 0x40}, {0xC3, 0, 0x40}, {0x55, 0, 0x40}, {0x5B, 0, 0x40},
      {0x40, 0, 0x53}, {0x44, 0, 0x53}, {0x52, 0, 0x53}, {0x40, 1, 0x53}, {0x50, 0, 0x50},
      {0x51, 0, 0x51}, {0x53, 0, 0x53}, {0x93, 0, 0x93}, {0x00, 1, 0x52}, {0x93, 1, 0x52},
      {0x41, 0, -1},   {0x62, 0, -1},   {0x7F, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.before << " special " << c.special);
    rte_cell(rte_en.m, 1, 7, 7) = (uint8_t)c.before;
    int r = rt_frame([&] { rte_padcell(7, 7, 1, c.special); });
    if (c.after < 0) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(rt_number(), 1091);
      restart();
      continue;
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(code(7, 7, 1), c.after);
  }
}

TEST_F(RouteObj, PinAcrossTheMatrixEdge) {
  int fp = rt_footprint(rt_cells(1));
  int pin = add(0, 5, RTE_OBJ_PIN, fp);
  ASSERT_GE(pin, 0);
  const RteObj &o = *rte_en.objs.at(pin);
  EXPECT_EQ(o.partout, 1);
  for (int y = 4; y <= 6; ++y)
    for (int x = 0; x <= 1; ++x) EXPECT_EQ(code(x, y), 0x40);
  EXPECT_EQ(rte_en.m.bcount[0][0], 6);
  int n;
  rte_objcelllist(pin, &n);
  EXPECT_EQ(n, 6);  // only the cells inside
  EXPECT_EQ(rte_objat(0, 5, 0), pin);
  EXPECT_EQ(rte_en.nets.at(net_)->firstobj, pin);
  EXPECT_FLOAT_EQ(rte_objx(pin), 0);
  EXPECT_FLOAT_EQ(rte_objy(pin), 600);

  // A via there is an internal error, raised without write-back.
  fakehost().calls.clear();
  EXPECT_EQ(add(39, 20, RTE_OBJ_STOREDVIA, fp), -1);
  EXPECT_EQ(rt_number(), 1090);
  EXPECT_TRUE(fakehost().calls.empty());
}

TEST_F(RouteObj, OverlappingFootprintsAndTheNewestFound) {
  int fp = rt_footprint(rt_cells(1));
  int a = add(10, 10, RTE_OBJ_PIN, fp), b = add(12, 10, RTE_OBJ_PIN, fp);
  ASSERT_GE(b, 0);
  EXPECT_EQ(code(11, 10), 0x53);  // shared by both
  EXPECT_EQ(code(13, 10), 0x40);
  EXPECT_EQ(rte_objat(11, 10, 0), b);
  EXPECT_EQ(rte_objat(9, 10, 0), a);
  EXPECT_EQ(rte_objat(11, 10, 1), -1);
  // A temporary object is not found; a removed one neither.
  rte_en.objs.at(b)->kind |= RTE_OBJ_TEMP;
  EXPECT_EQ(rte_objat(11, 10, 0), a);
  rte_en.objs.at(b)->kind = RTE_OBJ_PIN;
  ASSERT_EQ(rt_frame([&] { rte_objremove(b); }), 0);
  EXPECT_EQ(rte_objat(11, 10, 0), a);
  EXPECT_EQ(rte_objat(13, 10, 0), -1);
  EXPECT_EQ(code(13, 10), 0x40);  // the cells stay
  EXPECT_EQ(rte_en.nets.at(net_)->firstobj, a);
  EXPECT_EQ(rte_en.objs.at(a)->next, -1);
  // The freed record serves the next object.
  EXPECT_EQ(add(30, 30, RTE_OBJ_PIN, fp), b);
}

TEST_F(RouteObj, ObjectsAcrossBucketBlocks) {
  // A 5 x 5 footprint at (31, 31) meets four 32 x 32 blocks; it is found from each.
  int fp = rt_footprint(rt_cells(2));
  int big = add(31, 31, RTE_OBJ_PIN, fp);
  for (int x : {29, 33})
    for (int y : {29, 33}) EXPECT_EQ(rte_objat(x, y, 0), big) << x << "," << y;
  int n = 0;
  for (RteNode *k = rte_en.objs.at(big)->nodes; k; k = k->bucket.objnext) ++n;
  EXPECT_EQ(n, 4);
  ASSERT_EQ(rt_frame([&] { rte_objremove(big); }), 0);
  for (int i = 0; i < rte_en.m.dw * rte_en.m.dh; ++i) EXPECT_EQ(rte_en.m.buckets[i], nullptr);
}

TEST_F(RouteObj, RouterViaCells) {
  std::vector<RtePatternCell> cells = rt_cells(0, 2);
  cells[1].flags = RTE_PC_ONPAD;  // layer 1 may stand on a pad
  int fp = rt_footprint(cells);
  const int before[] = {0x00, 0xC1, 0x65, 0x5A};
  for (int c : before) {
    rte_cell(rte_en.m, 0, 5, 5) = (uint8_t)c;
    rte_cell(rte_en.m, 1, 5, 5) = 0;
    int v = add(5, 5, RTE_OBJ_VIA, fp);
    ASSERT_GE(v, 0) << c;
    EXPECT_EQ(code(5, 5), 0x41);
    EXPECT_EQ(rte_en.objs.at(v)->baseisland, 0);
    ASSERT_EQ(rt_frame([&] { rte_objremove(v); }), 0);
  }
  rte_cell(rte_en.m, 0, 6, 6) = 0;
  rte_cell(rte_en.m, 1, 6, 6) = RTE_SHARED;
  EXPECT_GE(add(6, 6, RTE_OBJ_VIA, fp, 0, 1), 0);  // on a shared pad cell when allowed
  EXPECT_EQ(code(6, 6, 1), RTE_SHARED);
  rte_cell(rte_en.m, 0, 8, 8) = 0;
  rte_cell(rte_en.m, 1, 8, 8) = RTE_SHARED;
  EXPECT_EQ(add(8, 8, RTE_OBJ_VIA, fp), -1);  // not without the shared switch
  EXPECT_EQ(rt_number(), 1092);
}

TEST_F(RouteObj, SideCellsAndRemark) {
  std::vector<RtePatternCell> cells = rt_cells(1);
  for (RtePatternCell &c : cells)
    if (c.dx == 1) c.flags = RTE_PC_SIDE;
  int pin = add(20, 20, RTE_OBJ_PIN, rt_footprint(cells));
  EXPECT_EQ(code(21, 20), 0);
  int n;
  rte_objcelllist(pin, &n);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(rte_objat(21, 20, 0), -1);
  ASSERT_EQ(rt_frame([&] { rte_objremark(pin); }), 0);
  EXPECT_EQ(code(21, 20), 0x40);
  EXPECT_EQ(code(20, 20), 0x53);  // written again over itself: shared
  rte_objcelllist(pin, &n);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(rte_objat(21, 20, 0), pin);
}

TEST_F(RouteObj, SpecialModeForPins) {
  std::vector<RtePatternCell> cells = rt_cells(1);
  for (RtePatternCell &c : cells)
    if (c.dx != 0 && c.dy != 0) c.flags = RTE_PC_CORNER;
  cells[4].flags = RTE_PC_NOCOPPER;  // the centre: a pad area without copper
  int fp = rt_footprint(cells);
  struct Case {
    int p30, wide;
    int corner;  // code of a corner cell
  } cases[] = {{0, 0, 0x40}, {0, 1, 0x52}, {1, 0, 0x52}, {2, 1, 0x40}};
  int x = 3;
  for (const Case &c : cases) {
    ASSERT_EQ(r_setpar(30, c.p30), 0);
    ASSERT_EQ(
        rt_frame([&] { rte_objadd(x, 30, 0, net_, 1, RTE_OBJ_PIN, fp, -1, c.wide, 0, 12, 0); }), 0);
    EXPECT_EQ(code(x - 1, 29), c.corner) << c.p30 << c.wide;
    EXPECT_EQ(code(x, 30), 0x52);  // a cell without copper is always entry-blocked
    EXPECT_EQ(code(x + 1, 30), 0x40);
    x += 4;
  }
}

TEST_F(RouteObj, RemovalErrors) {
  int fp = rt_footprint(rt_cells(0));
  int a = add(5, 5, RTE_OBJ_PIN, fp);
  ASSERT_EQ(rt_frame([&] { rte_objremove(a); }), 0);
  EXPECT_EQ(rt_frame([&] { rte_objremove(a); }), -1);
  EXPECT_EQ(rt_number(), 1157);

  restart();
  fp = rt_footprint(rt_cells(0));
  int none = -1;
  ASSERT_EQ(rt_frame([&] { none = rte_objadd(5, 5, 0, -1, 0, 1, fp, -1, 0, 0, 12, 0); }), 0);
  EXPECT_EQ(rte_en.objs.at(none)->next, -1);
  EXPECT_EQ(rt_frame([&] { rte_objremove(none); }), -1);
  EXPECT_EQ(rt_number(), 1158);

  restart();
  fp = rt_footprint(rt_cells(0));
  a = add(5, 5, RTE_OBJ_PIN, fp);
  rte_en.nets.at(net_)->firstobj = -1;  // the chain lost it
  EXPECT_EQ(rt_frame([&] { rte_objremove(a); }), -1);
  EXPECT_EQ(rt_number(), 1159);

  restart();
  fp = rt_footprint(rt_cells(0));
  a = add(5, 5, RTE_OBJ_PIN, fp);
  ASSERT_EQ(rt_frame([&] { rte_objremove(a); }), 0);
  rte_en.objs.at(a)->kind = RTE_OBJ_PIN;  // a record on the free list that is not free
  EXPECT_EQ(add(9, 9, RTE_OBJ_PIN, fp), -1);
  EXPECT_EQ(rt_number(), 1160);
}

TEST_F(RouteObj, ViaLeavesItsFanOutOption) {
  int fp = rt_footprint(rt_cells(0));
  int v = add(5, 5, RTE_OBJ_VIA, fp);
  ASSERT_EQ(rt_frame([&] {
              RteEscape *e = rte_tablenew(&rte_en.escapes, 100);
              e->tiles = static_cast<RteTile *>(rte_malloc(2 * sizeof(RteTile)));
              e->tiles[0] = RteTile{0x1F, 4, 4, 0, -1};
              e->tiles[1] = RteTile{0, 5, 5, -1, v};
              e->ntiles = 2;
              e->active = 1;
            }),
            0);
  rte_en.objs.at(v)->fanout = 0;
  ASSERT_EQ(rt_frame([&] { rte_objremove(v); }), 0);
  const RteEscape &e = *rte_en.escapes.at(0);
  EXPECT_EQ(e.tiles[1].obj, -1);
  EXPECT_EQ(e.tiles[0].mask, 0x1F);
  EXPECT_EQ(e.active, 0);
}

TEST_F(RouteObj, PadOutlines) {
  // A pad stack with a 40 x 20 rectangle on layer 0 and nothing on layer 1.
  GeoPoint *rect = nullptr;
  ASSERT_EQ(rt_frame([&] {
              RtePadstack *ps = rte_tablenew(&rte_en.padstacks, 100);
              rect = static_cast<GeoPoint *>(rte_malloc(4 * sizeof(GeoPoint)));
              const GeoPoint r[] = {{-20, -10, 0}, {20, -10, 0}, {20, 10, 0}, {-20, 10, 0}};
              std::copy(r, r + 4, rect);
              RtePad *pad = rte_push(&ps->pads, 4);
              *pad = RtePad{rect, 4, 0, 3};
              ps->shape[0] = rect;
              ps->nshape[0] = 4;
            }),
            0);
  struct Case {
    float angle;
    int mirror;
    float dx, dy;  // extents of the outline around the position
  } cases[] = {{0, -1, 20, 10}, {(float)(M_PI / 2), -1, 10, 20}, {0, 1, 20, 10}};
  for (const Case &c : cases) {
    int fp = rt_footprint(rt_cells(0), 7, -3, 0, c.angle, c.mirror);
    int pin = add(10, 12, RTE_OBJ_PIN, fp);
    GeoPoint *out[RTE_MAXLAYERS];
    int n[RTE_MAXLAYERS];
    ASSERT_EQ(rt_frame([&] { rte_objpolys(pin, out, n); }), 0);
    EXPECT_EQ(n[0], 4);
    EXPECT_EQ(n[1], 0);
    EXPECT_EQ(out[1], nullptr);
    float cx = 7 + 10 * 120, cy = -3 + 12 * 120;
    for (int i = 0; i < n[0]; ++i) {
      EXPECT_FLOAT_EQ(std::fabs(out[0][i].x - cx), c.dx);
      EXPECT_FLOAT_EQ(std::fabs(out[0][i].y - cy), c.dy);
    }
    ASSERT_EQ(rt_frame([&] { rte_objpolysfree(out, n); }), 0);
    EXPECT_EQ(out[0], nullptr);
  }
  // Memory running out while the outlines are made leaves nothing behind.
  int pin = add(20, 20, RTE_OBJ_PIN, rt_footprint(rt_cells(0), 0, 0, 0));
  GeoPoint *out[RTE_MAXLAYERS];
  int n[RTE_MAXLAYERS];
  rte_failalloc(1);
  EXPECT_EQ(rt_frame([&] { rte_objpolys(pin, out, n); }), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_NOMEM);
  EXPECT_EQ(out[0], nullptr);
}

}  // namespace
