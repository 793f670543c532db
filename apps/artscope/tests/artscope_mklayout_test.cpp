// Command 207 with queued picks and typed answers: both modes into a new design file (which then
// becomes the design file passed on), the layer check before any question, the via D-code asked
// in placement mode, a cancel, and the overwrite question answered "Nein" (file and data
// unchanged) and "Ja".
#include <gtest/gtest.h>

#include <filesystem>

#include "artscope_fx.h"
#include "cvw_apt.h"
#include "cvw_layout.h"
#include "cvw_settings.h"
#include "ddb.h"
#include "tst_files.h"

namespace {

using artfx::answer;
using artfx::pick;

class MkLayout : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    ASSERT_EQ(cvw_camdefaults(0), 0);
    ASSERT_EQ(cvw_menubar(), 0);
    cvw_shell().designfile[0] = 0;
  }
  void TearDown() override {
    cvw_camdefaults(0);
    ArtTest::TearDown();
  }
  // One Gerber dataset on layer 0 flashing round D-code 12 and drawing two segments with 11.
  void data(int layer = 0) {
    for (int d : {11, 12}) {
      CvwDcode &r = cvw_model.dcodes[d];
      r.type = 1, r.xsize = r.ysize = d == 11 ? 8 : 40;
      r.shapecount = cvw_aptshape(r.shape, 0, 0, 1, r.xsize, r.ysize);
    }
    ASSERT_EQ(cvw_gerberregister(layer, layer, "top.gbr"), 0);
    cvw_model.dcodes[12].flashes.push(CvwFlash{100, 100}, 100);
    CvwDcode &r = cvw_model.dcodes[11];
    for (int k = 0; k < 2; k++) {
      int i = cvw_newline(r);
      cvw_addpoint(r.lines[i], r.linepoints[i], k * 100, 0, 0);
      cvw_addpoint(r.lines[i], r.linepoints[i], k * 100 + 100, 0, 0);
    }
    cvw_boundsadd(0, 0);
    cvw_boundsadd(200, 200);
    artfx::setdata(true);
  }
  int lines11() { return cvw_model.dcodes[11].linepoints[0] + cvw_model.dcodes[11].linepoints[1]; }
  TstDir dir_{"artmklay"};
  std::string file_ = dir_.file("gen.ddb");
};

TEST_F(MkLayout, ConnectivityModeWritesTheLayoutAndPassesTheFileOn) {
  data();
  pick(1);
  answer(file_.c_str());
  answer("gen");
  EXPECT_EQ(cvw_dispatch(207, 0), 0);
  EXPECT_EQ(msg(), "Layout 'gen' Datei '" + file_ + "' geschrieben.");
  EXPECT_STREQ(cvw_shell().designfile, file_.c_str());
  EXPECT_EQ(lines11(), 3);  // the two segments were joined in the loaded data
  DdbHandle h = ddb_open(file_.c_str(), 0);
  ASSERT_GE(h, 0);
  for (auto [cls, name] : {std::pair{100, "gen"}, {150, "gen"}, {103, "d012"}, {102, "d012l0"}}) {
    EXPECT_EQ(ddb_elemopen(h, cls, name), 0) << cls << name;
    ddb_elemclose(h);
  }
  ddb_close(h);
}

TEST_F(MkLayout, PlacementModeAsksTheViaDcode) {
  data();
  cvw_set.viadcode = -1;
  pick(0);
  answer("12");
  answer(file_.c_str());
  answer("gen");
  EXPECT_EQ(cvw_dispatch(207, 0), 0);
  EXPECT_EQ(cvw_set.viadcode, 12);
  EXPECT_EQ(msg(), "Layout 'gen' Datei '" + file_ + "' geschrieben.");
  EXPECT_EQ(lines11(), 4);  // placement mode leaves the draw lists
}

TEST_F(MkLayout, InvalidLayersAreRefusedBeforeAnyQuestion) {
  data(100);
  pick(1);
  EXPECT_EQ(cvw_dispatch(207, 0), 0);
  EXPECT_EQ(msg(), "Ungueltige Lage fuer liniengezogene Strukturen!");
  EXPECT_FALSE(std::filesystem::exists(file_));
  // The cancel entry ends the command.
  pick(2);
  EXPECT_EQ(cvw_dispatch(207, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(MkLayout, AFileThatCannotBeWrittenShowsTheDatabaseError) {
  data();
  std::string bad = dir_.file("no/such/gen.ddb");
  pick(1);
  answer(bad.c_str());
  answer("gen");
  EXPECT_EQ(cvw_dispatch(207, 0), 0);
  EXPECT_EQ(msg(), "Dateianlage '" + bad + "' fehlgeschlagen!");
  EXPECT_STREQ(cvw_shell().designfile, "");
}

TEST_F(MkLayout, OverwriteQuestion) {
  data();
  pick(1);
  answer(file_.c_str());
  answer("first");
  ASSERT_EQ(cvw_dispatch(207, 0), 0);
  std::string before = tst_readfile(file_);
  cvw_shell().designfile[0] = 0;
  // "Nein": nothing converted, nothing written.
  artfx::g_boxes.clear();
  artfx::g_answers = {VIS_ANS_CANCEL};
  pick(1);
  answer(file_.c_str());
  answer("second");
  EXPECT_EQ(cvw_dispatch(207, 0), 0);
  ASSERT_EQ(artfx::g_boxes.size(), 1u);
  EXPECT_EQ(artfx::g_boxes[0], "Pad 'd012' existiert bereits! Ueberschreiben (J/N) ?");
  EXPECT_EQ(tst_readfile(file_), before);
  EXPECT_STREQ(cvw_shell().designfile, "");
  // "Ja": written.
  artfx::g_answers = {VIS_ANS_OK};
  pick(1);
  answer(file_.c_str());
  answer("second");
  EXPECT_EQ(cvw_dispatch(207, 0), 0);
  EXPECT_EQ(msg(), "Layout 'second' Datei '" + file_ + "' geschrieben.");
}

}  // namespace
