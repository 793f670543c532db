// routix's save of the loaded layout on the fixture board: the date question (N keeps the file
// byte for byte, J writes), a missing element or file written without the question, and the
// elements written with the layout: its router settings (class 301), its parameter set (class 402:
// the shared record's meanings and mark; a set without the mark read with the older binding) and,
// when colours are stored with the element, its colour table (class 501).

#include <cstdio>

#include "ldm_airline.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_sharedslots.h"
#include "led_color.h"
#include "led_layparams.h"
#include "routix_routerfx.h"
#include "rtp_routix.h"
#include "tst_files.h"
#include "uli.h"

namespace {

using namespace rtxtest;

class Save : public Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    rtp_routixprofile();
    vis_boxshow = answerbox;
    g_answers.clear();
    led_st().modified = 1;
  }
};

// The loaded element's date no longer matches the stored one (another program saved it).
TEST_F(Save, DateQuestionGuardsAChangedElement) {
  struct Case {
    int answer, result, modified;
    bool unchanged;
  } cases[] = {{VIS_ANS_CANCEL, -1, 1, true}, {VIS_ANS_OK, 0, 0, false}};  // N, J
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    ldm_elem.year += 1;
    led_st().modified = 1;
    g_boxes.clear();
    g_answers = {c.answer};
    const std::string before = tst_readfile(file_);
    EXPECT_EQ(rtp_saveelem(), c.result) << msg();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?"),
              std::string::npos)
        << g_boxes[0];
    EXPECT_EQ(tst_readfile(file_) == before, c.unchanged);
    EXPECT_EQ(led_st().modified, c.modified);
  }
  // After the save the dates agree again: no question.
  g_boxes.clear();
  EXPECT_EQ(rtp_saveelem(), 0);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(msg(), "Layout 'board' in Datei '" + file_ + "' gespeichert.");
}

// With no element or no file to compare with, the layout is written without the question.
TEST_F(Save, MissingElementOrFileIsWrittenWithoutTheQuestion) {
  struct Case {
    const char *what;
    std::string file, name;
  } cases[] = {
      {"another element name", file_, "copy"},
      {"a new file", dir_.file("new.ddb"), "board"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_st().file = c.file;
    led_st().elemname = c.name;
    g_boxes.clear();
    EXPECT_EQ(rtp_saveelem(), 0) << msg();
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_TRUE(ldmls::exists(c.file, DDB_CLASS_LAYOUTPLAN, c.name));
    EXPECT_TRUE(ldmls::exists(c.file, DDB_CLASS_ROUTERPARAM, c.name)) << "router settings";
  }
}

TEST_F(Save, ColoursStoredWithTheElement) {
  struct Case {
    int mode;
    bool stored;
  } cases[] = {{0, false}, {1, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    led_st().elemname = c.mode ? "withcolours" : "bynames";
    led_st().colortablemode = c.mode;
    EXPECT_EQ(rtp_saveelem(), 0) << msg();
    EXPECT_EQ(ldmls::exists(file_, DDB_CLASS_LAYOUTCOLORS, led_st().elemname), c.stored);
  }
  led_st().colortablemode = 0;
}

// The layout settings of the parameter set, which routix keeps for the layout editor: written with
// the layout, read back by the next load.
TEST_F(Save, ParameterSetGoesWithTheLayout) {
  uli_init(16, led_undocommit);
  rtp_registerhost();
  led_layparamdefaults();
  *led_intparref(16) = 77;       // a setting of the module's own
  *led_intparref(21) = 5;        // one of the display state (the autosave interval)
  *led_dblparref(7) = 96.0;      // a length
  *led_strparref(5) = "drill9";  // a string
  EXPECT_EQ(rtp_saveelem(), 0) << msg();
  EXPECT_TRUE(ldmls::exists(file_, DDB_CLASS_PARAMSETUP, "board"));
  led_layparamdefaults();
  ASSERT_EQ(rtp_loadelem(file_.c_str(), 1, "board", DDB_CLASS_LAYOUTPLAN), 0) << msg();
  EXPECT_EQ(*led_intparref(16), 77);
  EXPECT_EQ(led_st().autosave, 5);
  EXPECT_EQ(*led_dblparref(7), 96.0);
  EXPECT_EQ(*led_strparref(5), "drill9");
  led_layparamdefaults();
  led_st().paramtable = nullptr;
}

// The record routix saves holds its settings under the meanings the CAM processor reads them by
// (the layout model's table of the shared record), with the mark.
TEST_F(Save, RecordHoldsTheSharedMeaningsWithTheMark) {
  uli_init(16, led_undocommit);
  rtp_registerhost();
  led_layparamdefaults();
  LedState &st = led_st();
  st.gridx = 48, st.bgridy = 192, st.widthlimit = 40, st.power.border = 7;
  st.gridmode = 32, st.mirror = 2, st.airlinecolor = 1, st.unit = 1;
  st.fillisolation = 3000, st.autosave = 17;  // routix's own, once under 3000 and 3137
  const int airline = ldm_getminconmode();
  ldm_setminconmode(3);
  std::snprintf(led_colors().curname, sizeof led_colors().curname, "%s", "boardcols");
  EXPECT_EQ(rtp_saveelem(), 0) << msg();
  // Read as the CAM processor reads it: by the shared meanings.
  ldmtest::SharedSlots shared;
  ASSERT_EQ(ldm_loadparams(file_.c_str(), "board", shared.table), 0);
  EXPECT_EQ(shared.mark, LDM_PARMARK_VERSION);
  const struct {
    int id;
    double value;
  } numbers[] = {{3000, 48}, {3003, 192}, {3008, 40}, {3312, 7}, {3027, 32},
                 {3039, 2},  {3137, 1},   {3007, 1},  {3017, 3}};
  for (const auto &n : numbers) EXPECT_EQ(shared.number(n.id), n.value) << n.id;
  EXPECT_STREQ(shared.text(3018), "boardcols");
  ldm_setminconmode(airline);
  led_layparamdefaults();
  led_st().paramtable = nullptr;
  led_st().legacytable = nullptr;
}

// A record written before the shared meanings (no mark: routix's own settings under shared
// ids) loads with the binding it was written with; the same records with the mark load by the
// shared meanings.
TEST_F(Save, RecordWithoutTheMarkLoadsWithTheOlderBinding) {
  uli_init(16, led_undocommit);
  rtp_registerhost();
  LedState &st = led_st();
  for (int marked : {0, 1}) {
    SCOPED_TRACE(marked);
    double iso = 12.5;       // fill isolation then, input grid x now
    int autosave = 1;        // autosave minutes then, airline colour now
    char pad[41] = "via40";  // drill padstack then, colour table name now
    int mark = LDM_PARMARK_VERSION;
    LdmParamDesc table[] = {
        {&iso, LDM_PAR_DOUBLE, 3000, 0, 1}, {&autosave, LDM_PAR_INT, 3137, 0, 0},
        {pad, LDM_PAR_STRING, 3018, 40, 0}, {&mark, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0},
        {nullptr, LDM_PAR_END, -1, 0, 0},
    };
    if (!marked) table[3] = table[4];
    ASSERT_EQ(ldm_storeparams(file_.c_str(), "board", table), 0);
    led_layparamdefaults();
    st.gridx = 96, st.fillisolation = 3, st.autosave = 0, st.airlinecolor = 0;
    *led_strparref(5) = "pad";
    st.modified = 0;
    ASSERT_EQ(rtp_loadelem(file_.c_str(), 1, "board", DDB_CLASS_LAYOUTPLAN), 0) << msg();
    EXPECT_EQ(st.parammark, marked ? LDM_PARMARK_VERSION : 0);
    EXPECT_EQ(st.fillisolation, marked ? 3 : 12.5);
    EXPECT_EQ(st.gridx, marked ? 12.5 : 96);
    EXPECT_EQ(st.autosave, marked ? 0 : 1);
    EXPECT_EQ(st.airlinecolor, marked ? 1 : 0);
    EXPECT_EQ(*led_strparref(5), marked ? "pad" : "via40");
  }
  led_layparamdefaults();
  led_st().paramtable = nullptr;
  led_st().legacytable = nullptr;
}

}  // namespace
