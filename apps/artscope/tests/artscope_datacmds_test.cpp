// artscope's commands over the data library with queued picks and typed answers: the typed
// layer and drill class answers as tables, the layer choice, the Gerber load and output (a
// design database name refused before anything is written), drill data load and output in both
// kinds, tool tables out and in, the aperture file, the hole sort.
#include <gtest/gtest.h>

#include <filesystem>

#include "artscope_fx.h"
#include "cvw_apt.h"
#include "cvw_datacmds.h"
#include "cvw_datasets.h"
#include "cvw_drill.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "ddb.h"
#include "ldm_layer.h"
#include "lyt_textlist.h"
#include "lyv_askfx.h"
#include "lyv_dlgfx.h"
#include "tst_files.h"
#include "vis_dlg.h"
#include "vis_frame.h"
#include "vis_record.h"

namespace {

using artfx::answer;
using artfx::pick;

class DataCmds : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    ASSERT_EQ(cvw_camdefaults(0), 0);
    ASSERT_EQ(cvw_menubar(), 0);
    nsig = ldm_setup.nsig;
  }
  void TearDown() override {
    cvw_camdefaults(0);
    ArtTest::TearDown();
  }
  std::string path(const char *name) { return dir.file(name); }
  void load(const char *name, const char *text, int layerentry) {
    tst_writefile(path(name), text);
    pick(layerentry);
    answer(path(name).c_str());
    ASSERT_EQ(cvw_dispatch(200, 0), 0);
  }
  // An empty design database under a name without ".ddb".
  std::string designfile(const char *name) {
    DdbHandle h = ddb_open(path(name).c_str(), 2);
    EXPECT_GE(h, 0);
    if (h >= 0) ddb_close(h);
    return path(name);
  }
  int nsig = 0;
  TstDir dir{"artdata"};
};

TEST(ArtscopeAnswers, TypedLayersAndDrillClasses) {
  struct Sig {
    const char *text;
    int r, code;
  } sigs[] = {{"1", 0, 0},     {"100", 0, 99}, {"0", -2, 0}, {"101", -2, 0},
              {"b", 0, -5},    {"A", 0, -1},   {"m", 0, -6}, {"", -1, 0},
              {"\x03", -1, 0}, {"ab", -2, 0},  {"x", -2, 0}};
  for (const Sig &s : sigs) {
    int code = 0;
    EXPECT_EQ(cvw_parsesiglayer(s.text, &code), s.r) << s.text;
    if (s.r == 0) {
      EXPECT_EQ(code, s.code) << s.text;
    }
  }
  struct Pow {
    const char *text;
    int r, code;
  } pows[] = {{"1", 0, 768}, {"12", 0, 779}, {"0", -2, 0}, {"13", -2, 0}, {"", -1, 0}};
  for (const Pow &p : pows) {
    int code = 0;
    EXPECT_EQ(cvw_parsepowlayer(p.text, &code), p.r) << p.text;
    if (p.r == 0) {
      EXPECT_EQ(code, p.code) << p.text;
    }
  }
  struct Cls {
    const char *text;
    int r, dclass;
  } classes[] = {{"-", 0, 0}, {"a", 0, 1}, {"Z", 0, 26}, {"", -1, 0}, {"1", -2, 0}, {"AB", -2, 0}};
  for (const Cls &c : classes) {
    int d = -1;
    EXPECT_EQ(cvw_parsedrillclass(c.text, &d), c.r) << c.text;
    if (c.r == 0) {
      EXPECT_EQ(d, c.dclass) << c.text;
    }
  }
}

// The drill class dialog "Bohrungsklasse": all classes or only those of loaded drill datasets
// offered, the preset, the entry chosen, Cancel, and nothing to offer.
TEST_F(DataCmds, DrillClassDialog) {
  const char drl[] = "M48\nT1C0.032\n%\nT1\nX0Y0\nM30\n";
  struct Case {
    std::vector<int> loaded;  // classes of the drill datasets loaded
    int usedonly, start;
    int row;  // entry chosen, -1 Cancel
    std::vector<std::string> entries;
    int preset, r, dclass;
  } cases[] = {
      {{}, 0, 3, 0, {}, 3, 0, 0},
      {{}, 0, 0, 26, {}, 0, 0, 26},
      {{}, 0, 4, -1, {}, 4, -1, 4},
      {{0, 2}, 1, 5, 1, {"- (Default)", "B"}, 0, 0, 2},
      {{2, 26}, 1, 26, 0, {"B", "Z"}, 26, 0, 2},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(cvw_camdefaults(0), 0);
    for (int k : c.loaded) ASSERT_EQ(cvw_drillloadmem(drl, sizeof drl - 1, k, 1), 1);
    std::vector<std::string> entries;
    int preset = -1;
    lyvask::g_dlgscript.clear();
    auto saved = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    lyvask::check([&] {
      int n = 0;
      VisDialItem *it = vis_dialitems(0, &n);
      const int combo = lyvask::itemof("Bohrungsklasse :") + 1;
      ASSERT_GT(combo, 0);
      preset = it[combo].ival;
      for (int i = combo + 1; i < n; i++)
        if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_COMBOENTRY) entries.push_back(it[i].label);
      if (c.row >= 0) plq_dlgsynthcombo(lyvask::win(), lyvask::idof(combo), c.row);
    });
    lyvask::click(c.row >= 0 ? VIS_DLG_IDOK : VIS_DLG_IDCANCEL);
    int d = c.start;
    EXPECT_EQ(cvw_askdrillclass(&d, c.usedonly), c.r) << c.start;
    vis_entry.idlefn = saved;
    vis_dlgreset();
    EXPECT_TRUE(lyvask::g_dlgscript.empty());
    EXPECT_EQ(d, c.dclass) << c.start;
    EXPECT_EQ(preset, c.preset) << c.start;
    if (!c.usedonly) {
      ASSERT_EQ(entries.size(), 27u);
      EXPECT_EQ(entries[0], "- (Default)");
      EXPECT_EQ(entries[26], "Z");
    } else {
      EXPECT_EQ(entries, c.entries);
    }
  }
  // Only used classes asked for while no drill data are loaded: nothing to offer, no dialog.
  ASSERT_EQ(cvw_camdefaults(0), 0);
  lyvask::g_dlgscript.clear();
  int d = 1;
  EXPECT_EQ(cvw_askdrillclass(&d, 1), -1);
  EXPECT_EQ(d, 1);
}

TEST_F(DataCmds, LayerChoice) {
  struct Case {
    int entry;  // after the named signal layers
    std::vector<const char *> answers;
    int r, layer;
  } cases[] = {
      {0, {}, 0, 768},
      {1, {}, 0, 769},
      {2, {"0", "101", "b"}, 0, -5},
      {3, {"13", "2"}, 0, 769},
      {4, {}, 0, -1},
      {5, {}, 0, -6},
      {7, {}, 0, -2},
      {8, {}, -1, 0},
      {2, {""}, -1, 0},
      // The documentary layer choice: layer n on side 1, 2 or both.
      {6, {"d2s1"}, 0, 1024 + 16},
      {6, {"D3SA"}, 0, 1024 + 32 + 2},
      {6, {"d100s2"}, 0, 1024 + 1585},
      {6, {"d101s1"}, -1, 0},
      {6, {"d2s3"}, -1, 0},
      {6, {""}, -1, 0},
  };
  for (const Case &c : cases) {
    pick(nsig + c.entry);
    for (const char *a : c.answers) answer(a);
    int layer = 12345;
    EXPECT_EQ(cvw_asklayer(&layer), c.r) << c.entry;
    if (c.r == 0) {
      EXPECT_EQ(layer, c.layer) << c.entry;
    }
  }
}

TEST_F(DataCmds, GerberLoadAndOutput) {
  load("in.gbr", "%ADD10C,0.010*%\nG54D10*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D03*\nM02*\n",
       nsig + 0);
  ASSERT_EQ(cvw_model.gerbercount, 1);
  EXPECT_EQ(cvw_model.datasets[0]->linelayer, 768);
  EXPECT_EQ(cvw_model.datasets[0]->flashlayer, 768);
  EXPECT_EQ(led_st().elemclass, 500);  // the post-command update took the data state
  // A cancelled layer choice loads nothing.
  pick(nsig + 8);
  EXPECT_EQ(cvw_dispatch(200, 0), 0);
  EXPECT_EQ(cvw_model.gerbercount, 1);
  // Output of layer 768. A ".ddb" name in any case is refused by the name prompt; a design
  // database of another name by the output check, before anything runs or is written.
  for (const char *bad : {"out.ddb", "OUT.DDB"}) {
    pick(nsig + 0);
    answer(path(bad).c_str());
    EXPECT_EQ(cvw_dispatch(201, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(path(bad)));
  }
  std::string design = designfile("board.gbr");
  std::string before = tst_readfile(design);
  pick(nsig + 0);
  answer(design.c_str());
  EXPECT_EQ(cvw_dispatch(201, 0), 0);
  EXPECT_EQ(msg(), "Ungueltiger Ausgabedateiname '" + design + "'!");
  EXPECT_EQ(tst_readfile(design), before);
  pick(nsig + 0);
  answer(path("out.gbr").c_str());
  EXPECT_EQ(cvw_dispatch(201, 0), 0);
  EXPECT_EQ(msg(), "Gerberdaten nach '" + path("out.gbr") + "' geschrieben.");
  EXPECT_NE(tst_readfile(path("out.gbr")).find("D03*"), std::string::npos);
  EXPECT_STREQ(cvw_savefile(), path("out.gbr").c_str());
  EXPECT_STREQ(cvw_savename(), "gerber");
}

// A load draws once: the fit after the read; the request of the layer it showed is answered by
// that redraw, not by another one in the post-command update.
TEST_F(DataCmds, ALoadRedrawsOnce) {
  vis_recordstart();
  load("in.gbr", "%ADD10C,0.010*%\nG54D10*\nX0Y0D02*\nX1000Y0D01*\nM02*\n", nsig + 0);
  vis_recordstop();
  ASSERT_EQ(cvw_model.gerbercount, 1);
  int redraws = 0;
  for (const VisRecord &r : vis_records()) redraws += r.op == "drawgroupbegin";
  EXPECT_EQ(redraws, 1);
}

TEST_F(DataCmds, DrillDataAndToolTables) {
  // Sieb & Meyer without tools reads nothing.
  tst_writefile(path("in.drl"), "M48\nT1C0.8\n%\nT1\nX1000Y1000\nX2000Y1000\nM30\n");
  answer(path("in.drl").c_str());
  answer("-");
  pick(0);
  EXPECT_EQ(cvw_dispatch(204, 0), 0);
  EXPECT_EQ(msg(), "Werkzeugtabelle nicht geladen!");
  EXPECT_EQ(cvw_model.drillcount, 0);
  // Output without tools.
  EXPECT_EQ(cvw_dispatch(205, 0), 0);
  EXPECT_EQ(msg(), "Keine Bohrdaten geladen!");
  // Excellon of class A.
  answer(path("in.drl").c_str());
  answer("a");
  pick(1);
  EXPECT_EQ(cvw_dispatch(204, 0), 0);
  ASSERT_EQ(cvw_model.drillcount, 1);
  EXPECT_EQ(cvw_model.datasets[0]->linelayer, 1);
  EXPECT_EQ(cvw_dispatch(405, 0), 0);
  EXPECT_EQ(msg(), "Bohrungen sortiert.");
  // Output: a class without a dataset is refused; a design database name too; then Excellon
  // drill data of class A.
  answer(path("out.drl").c_str());
  answer("b");
  EXPECT_EQ(cvw_dispatch(205, 0), 0);
  EXPECT_EQ(msg(), "Ungueltige Bohrungsklassenbezeichnung 'b'!");
  std::string design = designfile("board.drl");
  answer(design.c_str());
  EXPECT_EQ(cvw_dispatch(205, 0), 0);
  EXPECT_EQ(msg(), "Ungueltiger Ausgabedateiname '" + design + "'!");
  answer(design.c_str());
  EXPECT_EQ(cvw_dispatch(210, 0), 0);
  EXPECT_EQ(msg(), "Ungueltiger Ausgabedateiname '" + design + "'!");
  answer(path("out.drl").c_str());
  answer("A");
  pick(1);
  pick(0);
  EXPECT_EQ(cvw_dispatch(205, 0), 0);
  EXPECT_EQ(msg(), "Bohrdaten nach '" + path("out.drl") + "' geschrieben.");
  EXPECT_STREQ(cvw_savename(), "drill_a");
  EXPECT_NE(tst_readfile(path("out.drl")).find("X"), std::string::npos);
  // Tool table out and in.
  answer(path("tools.txt").c_str());
  EXPECT_EQ(cvw_dispatch(210, 0), 0);
  EXPECT_EQ(msg(), "Bohrwerkzeugdatei '" + path("tools.txt") + "' geschrieben.");
  answer(path("tools.txt").c_str());
  EXPECT_EQ(cvw_dispatch(206, 0), 0);
  EXPECT_EQ(msg(), "Bohrwerkzeugdatei '" + path("tools.txt") + "' gelesen.");
}

TEST_F(DataCmds, DatasetListDeleteAndClear) {
  load("a.gbr", "G54D10*\nX0Y0D02*\nX1000Y0D01*\nM02*\n", nsig + 0);
  // One dataset: "&Datensatz" asks to clear all; "Nein" keeps it.
  pick(1);
  artfx::g_answers = {VIS_ANS_CANCEL};
  EXPECT_EQ(cvw_dispatch(208, 0), 0);
  ASSERT_EQ(artfx::g_boxes.size(), 1u);
  EXPECT_EQ(artfx::g_boxes[0], "Alle geladenen Daten aus dem Speicher loeschen ?");
  EXPECT_EQ(cvw_model.datasets.count, 1);
  load("b.gbr", "G54D10*\nX0Y0D02*\nX0Y1000D01*\nM02*\n", nsig + 1);
  load("a_file_name_of_24_chars.gbr", "G54D10*\nX5Y5D03*\nM02*\n", nsig + 1);
  cvw_datasetmove(1, 37.795275590551185, 0);
  EXPECT_EQ(cvw_datasetline(1).substr(0, 30), " 769   769    1.00mm    0.00mm");
  EXPECT_EQ(cvw_datasetline(1).substr(30, 5), "  -  ");
  // A name of 24 characters or more: "..." and its last 20.
  std::string line = cvw_datasetline(2);
  EXPECT_EQ(line.substr(line.size() - 23), "...name_of_24_chars.gbr");
  // The list: invalid answers, a cancel, then dataset 1 deleted after the question.
  struct Pick {
    const char *answer;
    int r, index;
    const char *msg;
  } picks[] = {{"4", -1, 0, "Ungueltiger numerischer Wert!"},
               {"x", -1, 0, "Ungueltiger numerischer Wert!"},
               {"", -1, 0, ""},
               {"2", 0, 1, ""}};
  for (const Pick &p : picks) {
    vis_clrmsg();
    answer(p.answer);
    int k = -1;
    EXPECT_EQ(cvw_datasetpick(&k), p.r) << p.answer;
    if (p.r == 0) {
      EXPECT_EQ(k, p.index);
    }
    EXPECT_EQ(msg(), p.msg) << p.answer;
  }
  artfx::g_boxes.clear();
  pick(1);
  answer("1");
  artfx::g_answers = {VIS_ANS_OK};
  EXPECT_EQ(cvw_dispatch(208, 0), 0);
  ASSERT_EQ(artfx::g_boxes.size(), 1u);
  EXPECT_EQ(artfx::g_boxes[0], "Datensatz aus dem Speicher loeschen ?");
  ASSERT_EQ(cvw_model.datasets.count, 2);
  EXPECT_EQ(cvw_model.datasets[0]->index, 0);
  EXPECT_EQ(cvw_model.datasets[1]->index, 1);
  EXPECT_EQ(led_st().elemclass, 500);
  // 209: the second dataset moved by the difference of two points.
  const double x1 = cvw_model.datasets[1]->xoffset;
  answer("2");
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 100, 100, nullptr, 0, 0, artfx::LEFT), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 148, 76, nullptr, 0, 0, artfx::LEFT), 0);
  EXPECT_EQ(cvw_dispatch(209, 0), 0);
  EXPECT_NEAR(cvw_model.datasets[1]->xoffset - x1, 48, 1e-3);
  EXPECT_NEAR(cvw_model.datasets[1]->yoffset, -24, 1e-3);
  // 9005 clears everything and the read offset.
  cvw_set.readoffx = 5;
  artfx::g_answers = {VIS_ANS_OK};
  EXPECT_EQ(cvw_dispatch(9005, 0), 0);
  EXPECT_EQ(cvw_model.datasets.count, 0);
  EXPECT_EQ(cvw_set.readoffx, 0);
  EXPECT_EQ(led_st().elemclass, -1);
}

TEST_F(DataCmds, ApertureFileMissing) {
  answer(path("none.apt").c_str());
  EXPECT_EQ(cvw_dispatch(211, 0), 0);
  EXPECT_EQ(msg(), "Eingabedatei '" + path("none.apt") + "' nicht gefunden!");
}

}  // namespace

namespace {

// 402 in its dialog (with the drill tools) and 405: the holes of every tool within each dataset
// in the nearest-next order from the origin.
TEST_F(DataCmds, ReportDialogAndHoleSort) {
  load("in.gbr", "%ADD10C,0.010*%\nG54D10*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D03*\nM02*\n",
       nsig + 0);
  const char drl[] = "M48\nT1C0.032\n%\nT1\nX3000Y0\nX0Y0\nX2000Y0\nX1000Y0\nM30\n";
  ASSERT_EQ(cvw_drillloadmem(drl, sizeof drl - 1, 0, 1), 1);
  // The report dialog: its text holds the D-code and the drill part; OK closes it.
  std::string shown;
  auto saved = vis_entry.idlefn;
  lyvask::g_dlgscript.clear();
  vis_entry.idlefn = lyvask::dlgidle;
  lyvask::check([&] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; it && i < n; i++)
      if (it[i].text) shown += it[i].text;
    plq_dlgsynthkey(lyvask::win(), 0, PLQ_KEY_RETURN, 0);
  });
  EXPECT_EQ(cvw_dispatch(402, 0), 0);
  vis_entry.idlefn = saved;
  vis_dlgreset();
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_NE(shown.find("D10"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Bohrdaten :"), std::string::npos) << shown;
  // What the drill read assumed (no unit word) closes the report.
  EXPECT_NE(shown.find("Datei '<mem>': Bohrdaten ohne Einheit, angenommen: 2.3 Zoll."),
            std::string::npos)
      << shown;
  // The hole sort: from the origin the nearest next hole each time.
  EXPECT_EQ(cvw_dispatch(405, 0), 0);
  EXPECT_EQ(msg(), "Bohrungen sortiert.");
  const CvwTool &t = *cvw_model.tools[0];
  ASSERT_EQ(t.holes.count, 4);
  const float want[] = {0, 960, 1920, 2880};
  for (int i = 0; i < 4; i++) EXPECT_EQ(t.holes[i].x, want[i]) << i;
}

// 402 on the text screen (a queued answer asks for it): headless the D-code lines go to the text
// screen and to standard output at once, without page questions or the closing wait; the queued
// key meant for that wait is taken.
TEST_F(DataCmds, ReportOnTheTextScreenHeadless) {
  load("in.gbr", "%ADD10C,0.010*%\n%LPC*%\nG54D10*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D03*\nM02*\n",
       nsig + 0);
  static std::string screen;
  screen.clear();
  const LytTextSink saved = lyt_textsink();
  lyt_textsink() = [](const char *text) { screen += text; };
  vis_clriactqueue();
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cvw_dispatch(402, 0), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  lyt_textsink() = saved;
  EXPECT_EQ(out, screen);
  // The heading on a line of its own; the D-code lines below it two to a row, 35 characters
  // apart.
  const size_t eol = screen.find('\n');
  ASSERT_NE(eol, std::string::npos);
  EXPECT_EQ(screen.substr(0, eol),
            "Gerber Blendentabelle '" + std::string(cvw_model.aptname) + "' benutzte D-Codes :");
  const std::string row = screen.substr(eol + 1, screen.find('\n', eol + 1) - eol - 1);
  EXPECT_EQ(row.rfind("D10 ", 0), 0u) << row;
  ASSERT_GT(row.size(), 35u) << row;
  EXPECT_EQ(row.substr(35), "    Geblitzt               : 1") << row;
  EXPECT_EQ(screen.find("Bohrdaten"), std::string::npos) << screen;
  // What the read left out, below the columns on a line of its own, the file as given.
  const std::string note =
      "\nDatei '" + path("in.gbr") + "': Loeschende Polaritaet (%LPC) ausgelassen!\n";
  ASSERT_GE(screen.size(), note.size());
  EXPECT_EQ(screen.substr(screen.size() - note.size()), note) << screen;
  EXPECT_EQ(vis_iactcount(), 0);
}

// 303 without a dialog (queued answers): the editor on the text screen asks the entry by its
// number, then type, size, mode and D-code; the D-code's draw record follows the entry and the
// record of the D-code it held before loses its aperture; a number outside 1..900 is refused.
TEST_F(DataCmds, ApertureEditorOnTheTextScreen) {
  static std::string screen;
  screen.clear();
  const LytTextSink saved = lyt_textsink();
  lyt_textsink() = [](const char *text) { screen += text; };
  for (const char *a : {"901", "1", "r", "0.5", "f", "15", ""}) answer(a);
  // A screen of 25 rows of 80 characters: two columns of 22 entries.
  const int rows = vis_layout.workrows, cols = vis_layout.workcols;
  vis_layout.workrows = 25, vis_layout.workcols = 80;
  EXPECT_EQ(cvw_dispatch(303, 0), 0);
  EXPECT_EQ(msg(), "");
  const CmpAperture &e = cvw_model.apttable[0];
  EXPECT_EQ(e.dcode, 15);
  EXPECT_EQ(e.type, CMP_APT_ROUND);
  EXPECT_EQ(e.mode, 1);
  EXPECT_NEAR(e.xsize, 0.5 * CVW_MM, 1e-9);
  EXPECT_EQ(e.ysize, e.xsize);
  EXPECT_EQ(cvw_model.dcodes[15].type, CMP_APT_ROUND);
  EXPECT_NEAR(cvw_model.dcodes[15].xsize, 0.5 * CVW_MM, 1e-9);
  EXPECT_EQ(cvw_model.dcodes[15].shapecount, 4);
  // The same entry as a rectangle of D-code 16: record 15 loses its aperture.
  for (const char *a : {"1", "a", "1", "2", "l", "16", ""}) answer(a);
  EXPECT_EQ(cvw_dispatch(303, 0), 0);
  // Too small a screen for one entry.
  vis_layout.workcols = 30;
  answer("1");
  EXPECT_EQ(cvw_dispatch(303, 0), 0);
  EXPECT_EQ(msg(), "Window zu klein!");
  vis_clriactqueue();
  vis_layout.workrows = rows, vis_layout.workcols = cols;
  lyt_textsink() = saved;
  EXPECT_EQ(cvw_model.apttable[0].dcode, 16);
  EXPECT_EQ(cvw_model.apttable[0].type, CMP_APT_RECT);
  EXPECT_NEAR(cvw_model.apttable[0].ysize, 2 * CVW_MM, 1e-9);
  EXPECT_EQ(cvw_model.apttable[0].mode, 2);
  EXPECT_EQ(cvw_model.dcodes[15].type, 0);
  EXPECT_EQ(cvw_model.dcodes[15].shapecount, 0);
  EXPECT_EQ(cvw_model.dcodes[16].type, CMP_APT_RECT);
  EXPECT_NE(screen.find("Blenden ( Nummer : D-Code Typ Groesse Modus ) :"), std::string::npos);
  EXPECT_NE(screen.find("   1:D 15 rund "), std::string::npos) << screen;
}

// 303 with a dialog: pages of 30 entries, the checks of a page, the sort, the store.
class AptDialog : public lyvdlg::DlgFixture<DataCmds> {
 protected:
  // Item of entry n (1-based) on the shown page: 0 the D-code, 1 the type, 2 x, 3 y, 4 the mode.
  static int item(int n, int what) {
    char label[16];
    std::snprintf(label, sizeof label, "%5d :", n);
    static const int kOffset[5] = {2, 3, 9, 10, 11};
    return lyvdlg::at(label, kOffset[what]);
  }
  static void set(int n, const char *dcode, int type, const char *x) {
    plq_dlgsettext(lyvdlg::win(), lyvdlg::idof(item(n, 0)), dcode);
    plq_dlgsynthcombo(lyvdlg::win(), lyvdlg::idof(item(n, 1)), type);
    plq_dlgsettext(lyvdlg::win(), lyvdlg::idof(item(n, 2)), x);
  }
};

// The dialog fits a 1024 x 768 screen with room for a title bar and a panel, its controls
// inside, apart and as wide as their texts.
TEST_F(AptDialog, FitsTheScreenWithoutOverlaps) {
  std::vector<std::string> faults;
  lyvdlg::check([&] {
    faults = lyvdlg::layoutfaults(1024, 768 - 64);
    lyvdlg::cancel();
  });
  EXPECT_EQ(cvw_dispatch(303, 0), 0);
  EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(AptDialog, ChecksStoresPagesAndSorts) {
  // D-code 12 twice: both indexes named, the dialog shown again with what was typed.
  std::string shownd;
  lyvdlg::check([] {
    set(1, "12", 1, "0.5");
    set(2, "12", 2, "0.4");
    lyvdlg::ok();
  });
  lyvdlg::check([&] {
    shownd = std::to_string(lyvdlg::it(item(2, 0)).ival);
    set(2, "14", 2, "0");  // a square without size
    lyvdlg::ok();
  });
  lyvdlg::check([] {
    set(2, "14", 2, "0.4");
    set(3, "11", 4, "1");
    plq_dlgsettext(lyvdlg::win(), lyvdlg::idof(item(3, 3)), "2");
    lyvdlg::press("D-Code");
  });
  int order[3] = {0, 0, 0};
  bool prevoff = false, nextoff = false;
  lyvdlg::check([&] {
    for (int n = 1; n <= 3; n++) order[n - 1] = lyvdlg::it(item(n, 0)).ival;
    prevoff = lyvdlg::disabled("Vorherige");
    lyvdlg::press("Weitere");
  });
  std::string page2;
  lyvdlg::check([&] {
    page2 = lyvdlg::itemof("   31 :") >= 0 ? "31" : "";
    nextoff = !lyvdlg::disabled("Weitere");
    lyvdlg::ok();
  });
  EXPECT_EQ(cvw_dispatch(303, 0), 0);
  EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Index 2 : D-Code 12 doppelt definiert (bei Index 1)!");
  EXPECT_EQ(shown()[1], "Index 2 : ungueltige Blendengroesse definiert!");
  EXPECT_EQ(shownd, "12");
  EXPECT_EQ(order[0], 11);
  EXPECT_EQ(order[1], 12);
  EXPECT_EQ(order[2], 14);
  EXPECT_TRUE(prevoff);
  EXPECT_TRUE(nextoff);
  EXPECT_EQ(page2, "31");
  const CmpAperture *t = cvw_model.apttable;
  EXPECT_EQ(t[0].type, CMP_APT_RECT);
  EXPECT_NEAR(t[0].ysize, 2 * CVW_MM, 1e-9);
  EXPECT_EQ(t[2].dcode, 14);
  EXPECT_EQ(t[2].ysize, t[2].xsize);
  EXPECT_EQ(t[3].dcode, -1);
  EXPECT_EQ(cvw_model.dcodes[12].type, CMP_APT_ROUND);
  EXPECT_NEAR(cvw_model.dcodes[14].xsize, 0.4 * CVW_MM, 1e-9);
}

// Cancel leaves the table as it was.
TEST_F(AptDialog, CancelKeepsTheTable) {
  lyvdlg::check([] {
    set(1, "12", 1, "0.5");
    lyvdlg::cancel();
  });
  EXPECT_EQ(cvw_dispatch(303, 0), 0);
  EXPECT_TRUE(lyvdlg::g_dlgscript.empty());
  EXPECT_EQ(cvw_model.apttable[0].dcode, -1);
  EXPECT_EQ(cvw_model.dcodes[12].type, -1);
}

}  // namespace
