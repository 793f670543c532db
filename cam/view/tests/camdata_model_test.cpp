// The loaded data: polylines, the box, the per-dataset start lists, and the dataset operations
// (delete, move, clear).
#include <gtest/gtest.h>

#include <string>

#include "cvw_fixture.h"
#include "cvw_settings.h"

namespace {

// Every draw record holds gerbercount start entries and every tool drillcount.
void expectstartlists() {
  for (int d = 0; d < CVW_DCODES; d++) {
    ASSERT_EQ(cvw_model.dcodes[d].linestart.count, cvw_model.gerbercount) << d;
    ASSERT_EQ(cvw_model.dcodes[d].flashstart.count, cvw_model.gerbercount) << d;
  }
  for (int t = 0; t < cvw_model.tools.count; t++) {
    ASSERT_EQ(cvw_model.tools[t]->holestart.count, cvw_model.drillcount);
    ASSERT_EQ(cvw_model.tools[t]->pathstart.count, cvw_model.drillcount);
  }
}

TEST(Model, EqualPointsAreStoredOnce) {
  cvwfx::reset();
  cvwfx::gerber("X0Y0D02*X0Y0D01*X100Y0D01*X100Y0D01*X100Y0D01*X0Y0D01*");
  EXPECT_EQ(cvwfx::dumpgerber(), "D10 L 3: 0.000,0.000 96.000,0.000 0.000,0.000\n");
}

TEST(Model, TheFirstFileStartsWithABoxOfFiveMillimetres) {
  cvwfx::reset();
  cvwfx::gerber("X0Y0D03*");
  const double m = CVW_MARGIN;
  EXPECT_EQ(cvw_model.bounds.xmin, -m);
  EXPECT_EQ(cvw_model.bounds.xmax, m);
  EXPECT_EQ(cvw_model.bounds.ymin, -m);
  EXPECT_EQ(cvw_model.bounds.ymax, m);
  cvwfx::gerber("X10000Y-5000D03*");
  EXPECT_EQ(cvw_model.bounds.xmin, -m);
  EXPECT_DOUBLE_EQ(cvw_model.bounds.xmax, 9600 + m);
  EXPECT_DOUBLE_EQ(cvw_model.bounds.ymin, -4800 - m);
  // A later file does not reset the box of the data already loaded.
  cvwfx::gerber("X1Y1D03*");
  EXPECT_DOUBLE_EQ(cvw_model.bounds.xmax, 9600 + m);
}

TEST(Model, StartListsFollowTheGerberCount) {
  cvwfx::reset();
  for (int i = 0; i < 3; i++) cvwfx::gerber("G54D11*X1Y1D03*");
  cvwfx::drill("T1C0.032\n%\nT1\nX1Y1\n");
  cvwfx::drill("T2C0.040\n%\nT2\nX1Y1\n");
  EXPECT_EQ(cvw_model.gerbercount, 3);
  EXPECT_EQ(cvw_model.drillcount, 2);
  expectstartlists();
  EXPECT_EQ(cvw_model.dcodes[500].linestart[2], 0);
  EXPECT_EQ(cvw_model.dcodes[11].flashstart[2], 2);
}

// Three Gerber datasets with a polyline and a flash each, and one drill dataset between them.
void threefiles() {
  cvwfx::reset();
  cvwfx::gerber("X0Y0D02*X100Y0D01*X1Y1D03*", 1);
  cvwfx::drill("T1C0.032\n%\nT1\nX5Y5\nG00X0Y0\nG01X10Y0\n", 1, 2);
  cvwfx::gerber("X0Y0D02*X200Y0D01*X2Y2D03*", 2);
  cvwfx::gerber("X0Y0D02*X300Y0D01*X3Y3D03*", 3);
}

TEST(Datasets, DeletingTheFirstOfThreeKeepsTheOthers) {
  threefiles();
  cvw_datasetdelete(0);
  ASSERT_EQ(cvw_model.datasets.count, 3);
  EXPECT_EQ(cvw_model.gerbercount, 2);
  EXPECT_EQ(cvw_model.datasets[0]->kind, 1);
  EXPECT_EQ(cvw_model.datasets[0]->index, 0);
  EXPECT_EQ(cvw_model.datasets[1]->index, 0);
  EXPECT_EQ(cvw_model.datasets[2]->index, 1);
  EXPECT_EQ(cvwfx::dumpgerber(),
            "D10 L 2: 0.000,0.000 192.000,0.000\nD10 L 2: 0.000,0.000 288.000,0.000\n"
            "D10 F 1.920,1.920\nD10 F 2.880,2.880\n");
  expectstartlists();
  EXPECT_EQ(cvw_model.dcodes[10].linestart[1], 1);
}

TEST(Datasets, DeletingADrillDatasetLeavesTheGerberIndexes) {
  threefiles();
  cvw_datasetdelete(1);
  EXPECT_EQ(cvw_model.drillcount, 0);
  EXPECT_EQ(cvw_model.gerbercount, 3);
  for (int k = 0; k < 3; k++) EXPECT_EQ(cvw_model.datasets[k]->index, k);
  EXPECT_EQ(cvw_model.tools[0]->holes.count, 0);
  EXPECT_EQ(cvw_model.tools[0]->paths.count, 0);
  expectstartlists();
  EXPECT_EQ(cvw_model.dcodes[10].lines.count, 3);
}

TEST(Datasets, MoveAndBack) {
  threefiles();
  std::string gerber = cvwfx::dumpgerber(), drill = cvwfx::dumpdrill();
  CvwBounds box = cvw_model.bounds;
  cvw_datasetmove(2, 0, 0);
  cvw_datasetmove(2, 1e-21, -1e-21);
  EXPECT_EQ(cvw_model.datasets[2]->xoffset, 0);
  EXPECT_EQ(cvwfx::dumpgerber(), gerber);
  cvw_datasetmove(2, 1000, 0);
  cvw_datasetmove(1, 0, -1000);
  EXPECT_EQ(cvw_model.datasets[2]->xoffset, 1000);
  EXPECT_EQ(cvw_model.datasets[1]->yoffset, -1000);
  EXPECT_EQ(cvw_model.dcodes[10].flashes[1].x, 1001.92f);
  EXPECT_EQ(cvw_model.tools[0]->paths[0].pts[1].y, -1000.0f);
  cvw_datasetmove(2, -1000, 0);
  cvw_datasetmove(1, 0, 1000);
  EXPECT_EQ(cvwfx::dumpgerber(), gerber);
  EXPECT_EQ(cvwfx::dumpdrill(), drill);
  EXPECT_EQ(cvw_model.datasets[2]->xoffset, 0);
  EXPECT_DOUBLE_EQ(cvw_model.bounds.xmax, 1192 + CVW_MARGIN);
  EXPECT_DOUBLE_EQ(cvw_model.bounds.ymin, -1000 - CVW_MARGIN);
  EXPECT_EQ(cvw_model.bounds.xmin, box.xmin);
}

TEST(Datasets, ClearingAllEmptiesEverythingButTheDefinitions) {
  threefiles();
  cvwfx::gerber("%ADD20C,0.01*%%AMC1*1,1,$1,0,0*%");
  cvw_set.readoffx = 5;
  cvw_clearall();
  EXPECT_EQ(cvw_model.datasets.count, 0);
  EXPECT_EQ(cvw_model.gerbercount + cvw_model.drillcount, 0);
  EXPECT_EQ(cvw_model.tools.count + cvw_model.toolmap.count + cvw_model.macros.count, 0);
  EXPECT_EQ(cvw_model.toolmax, 0);
  EXPECT_EQ(cvw_set.readoffx, 0);
  EXPECT_EQ(cvw_model.loadedclass, -1);
  EXPECT_EQ(cvwfx::dumpgerber(), "D20 def 1 9.600 9.600 shape 4\n");
  expectstartlists();
  // Loading starts afresh.
  cvwfx::gerber("X1Y1D03*");
  EXPECT_EQ(cvw_model.datasets[0]->index, 0);
  expectstartlists();
}

}  // namespace
