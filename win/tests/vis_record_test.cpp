// The drawing recorder: records of every world-drawing entry point with their arguments while
// on, nothing while off, nested calls recorded once, and the drawing itself unchanged.
#include "vis_record.h"

#include "vis_open.h"
#include "vis_svc.h"
#include "vis_testenv.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

// Every test starts from frame scene 0 at scale 1 with the scroll bars at 0, so the same world
// coordinates give the same drawing each time.
class Record : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_pumpmessages();
    vis_drawframescene(0);
    vis_view.truex = vis_view.truey = 1;
    vis_setscale(1);
    vis_setscrollbars(0, 0);
  }
  void TearDown() override {
    // Ends a recording that a failed ASSERT left running; the recorder is global, so it would
    // otherwise run on into the next test.
    vis_recordstop();
    vis_relayout();
  }
};

TEST_F(Record, EveryEntryPointRecordsItsArguments) {
  VisPoint tri[3] = {{0, 0, 0}, {10, 0, 0}, {5, 8, 0}};
  struct Case {
    const char *op;
    // The lambdas capture nothing, so they convert to plain function pointers; the triangle has to
    // come in as the parameter.
    void (*call)(VisPoint *);
    std::vector<double> args;
  };
  // Arguments are expected in call order except for the polygon: its colour and style values 0, 4,
  // 2 come first, then the count 3, then three numbers per point, 4 + 3 * 3 = 13 in all.
  const Case cases[] = {
      {"drawline", [](VisPoint *) { vis_drawline(1, 2, 3, 4, 5, 2); }, {1, 2, 3, 4, 5, 2}},
      {"drawlineu", [](VisPoint *) { vis_drawlineu(1, 2, 3, 4, 5, 3); }, {1, 2, 3, 4, 5, 3}},
      {"drawcircle", [](VisPoint *) { vis_drawcircle(5, 0, 0, 0, 7, 2); }, {5, 0, 0, 0, 7, 2}},
      {"fillcircle", [](VisPoint *) { vis_fillcircle(5, 0, 0, 0, 7, 1); }, {5, 0, 0, 0, 7, 1}},
      {"drawcirclemode",
       [](VisPoint *) { vis_drawcirclemode(5, 0, 0, 0, 4, 7, 2); },
       {5, 0, 0, 0, 4, 7, 2}},
      {"drawarc",
       [](VisPoint *) { vis_drawarc(5, 0, 0, 0, 0, 5, 1, 9, 0); },
       {5, 0, 0, 0, 0, 5, 1, 9, 0}},
      {"drawrect", [](VisPoint *) { vis_drawrect(0, 0, 9, 9, 1, 3, 2); }, {0, 0, 9, 9, 1, 3, 2}},
      {"drawpoly",
       [](VisPoint *p) { vis_drawpoly(p, 3, 0, 4, 2); },
       {0, 4, 2, 3, 0, 0, 0, 10, 0, 0, 5, 8, 0}},
      {"fillrect", [](VisPoint *) { vis_fillrect(0, 0, 4, 4, 6, 0); }, {0, 0, 4, 4, 6, 0}},
      {"drawgrid",
       [](VisPoint *) { vis_drawgrid(0, 0, 50, 50, 1, 2, 0); },
       {0, 0, 50, 50, 1, 2, 0}},
      {"clearscreen", [](VisPoint *) { vis_clearscreen(); }, {}},
      {"setdash", [](VisPoint *) { vis_setdash(75, 0.4); }, {75, 0.4}},
      {"pathopen", [](VisPoint *) { vis_pathopen(); }, {}},
      {"pathclose", [](VisPoint *) { vis_pathclose(); }, {}},
      {"drawgroupbegin", [](VisPoint *) { vis_drawgroupbegin(); }, {}},
      {"drawgrouppass", [](VisPoint *) { vis_drawgrouppass(3); }, {3}},
      {"drawgroupend", [](VisPoint *) { vis_drawgroupend(); }, {}},
  };
  for (const Case &c : cases) {
    // Starting again drops the records of the case before, which is why each case finds exactly
    // one.
    vis_recordstart();
    c.call(tri);
    vis_recordstop();
    ASSERT_EQ(vis_records().size(), 1u) << c.op;
    EXPECT_EQ(vis_records()[0].op, c.op);
    EXPECT_EQ(vis_records()[0].args, c.args) << c.op;
  }
}

TEST_F(Record, OffRecordsNothingAndNestedCallsCountOnce) {
  vis_recordstart();
  vis_recordstop();
  vis_drawline(0, 0, 10, 10, 2, 0);
  EXPECT_TRUE(vis_records().empty());
  // A rounded rectangle draws through the polygon core: one record.
  vis_recordstart();
  vis_drawroundrect(0, 0, 20, 10, 2, 0, 3, 0);
  vis_drawrect(0, 0, 5, 5, 0, 3, 0);
  vis_recordstop();
  ASSERT_EQ(vis_records().size(), 2u);
  EXPECT_EQ(vis_records()[0].op, "drawroundrect");
  EXPECT_EQ(vis_records()[1].op, "drawrect");
}

TEST_F(Record, RecordingStillDraws) {
  vistest::clear();
  vis_clearscreen();
  std::vector<uint32_t> before = vistest::frame();
  vis_drawrect(vis_view.xmin, vis_view.ymin, vis_view.xmax, vis_view.ymax, 1, 4, 0);
  std::vector<uint32_t> plain = vistest::frame();
  // Without this check a rectangle that draws nothing would make the final comparison pass.
  ASSERT_NE(plain, before);
  // The first rectangle must go before the second is drawn; left standing, it would hide a
  // recorder that swallows the drawing.
  vis_clearscreen();
  vis_recordstart();
  vis_drawrect(vis_view.xmin, vis_view.ymin, vis_view.xmax, vis_view.ymax, 1, 4, 0);
  vis_recordstop();
  EXPECT_EQ(vistest::frame(), plain);
}

}  // namespace
