// Group editing settings and the library name: the dialog "Gruppenbearbeitung Parameter" driven
// by the dialog script (what it shows, OK, Cancel, Browse with a chosen and a cancelled layer,
// "Defaults Speichern" handing its set name to the recording program iniedit), its picture, the
// library name answers "-", "." and names of existing and missing files, and the shown form of
// long names; both commands through the dispatcher.
#include "lyt_groupset.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "ldm_layer.h"
#include "led_layerask.h"
#include "led_names.h"
#include "lyt_setfx.h"
#include "utl_text.h"
#include "vis_iact.h"

namespace {

using lyvask::check;
using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::win;

constexpr int kNone = LED_NOLAYER_OUTLINE;
constexpr int kDoc2Side1 = 1024 + 16;  // documentary layer 2, side 1

// Fixture for command 5016, the settings dialog, and command 800, the library name. The setup is
// reset before and after each test, because the library tests write a name into ldm_setup that
// later tests must not inherit.
class GroupSet : public lyttest::SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    lyt_groupsetwire();
    ldm_resetsetup();
    // Position k holds documentary layer k, so that the typed answer "d2s1" leads to kDoc2Side1.
    for (int k = 0; k < LDM_DOCLAYERS; ++k) ldm_setup.order[k] = k;
  }
  void TearDown() override {
    ldm_resetsetup();
    SetTest::TearDown();
  }
  // Returns a reference, so that the tests can both read and assign an integer parameter through
  // it.
  static int &ipar(int n) { return *lyt_intparref(n); }
  // The settings as "movedisp airline angle snap outline".
  static std::string values() {
    // The field order must match the strings in the case table: "2 1 0 0 -16384" means parameter
    // 32 is 2, parameter 136 is 1, parameter 38 and the group scope are 0 and no outline layer is
    // set.
    return std::to_string(ipar(32)) + " " + std::to_string(ipar(136)) + " " +
           std::to_string(ipar(38)) + " " + std::to_string(led_st().groupscope) + " " +
           std::to_string(led_st().outlinelayer);
  }
};

// Each case queues its dialog steps with check(); they run later, in order, inside run(5016). A
// cancel must leave the starting values alone, even after Browse has already changed the label in
// the open dialog.
TEST_F(GroupSet, DialogShowsTheSettingsAndStoresOnlyOnOkOrSave) {
  struct Case {
    const char *name;
    int browse;          // 0 no Browse, 1 Browse answered "d2s1", 2 Browse cancelled
    int end;             // VIS_DLG_IDOK, VIS_DLG_IDCANCEL or 0 "Defaults Speichern"
    int box;             // answer of the defaults question (0: none asked)
    const char *values;  // settings afterwards
    int labeldoc;        // the outline label shows the layer's name at the last showing
    int result, iniruns;
  };
  const std::string doc = lyt_layerlabel(kDoc2Side1);
  // The answer to the defaults question does not decide about the settings: with VIS_ANS_CANCEL
  // they are still stored and the command returns 0, but iniedit is not started.
  const Case cases[] = {
      {"ok", 0, VIS_DLG_IDOK, 0, "0 0 1 1 -16384", 0, 0, 0},
      {"cancel", 0, VIS_DLG_IDCANCEL, 0, "2 1 0 0 -16384", 0, -1, 0},
      {"browse and ok", 1, VIS_DLG_IDOK, 0, "0 0 1 1 1040", 1, 0, 0},
      {"browse and cancel", 1, VIS_DLG_IDCANCEL, 0, "2 1 0 0 -16384", 1, -1, 0},
      {"browse cancelled", 2, VIS_DLG_IDOK, 0, "0 0 1 1 -16384", 0, 0, 0},
      {"defaults: yes", 0, 0, VIS_ANS_OK, "0 0 1 1 -16384", 0, 0, 1},
      {"defaults: no", 0, 0, VIS_ANS_CANCEL, "0 0 1 1 -16384", 0, 0, 0},
  };
  installiniedit();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The steps below change each of these four values, so "0 0 1 1" proves that all four were
    // stored and "2 1 0 0" that none was.
    ipar(32) = 2, ipar(136) = 1, ipar(38) = 0, led_st().groupscope = 0;
    // A cancelled Browse followed by OK ends without an outline layer. That case therefore starts
    // with a layer set; starting from kNone it would show no difference.
    led_st().outlinelayer = c.browse == 2 ? kDoc2Side1 : kNone;
    vis_statmsg("");
    shown().clear();
    if (c.box) answers().push_back(c.box);
    // The run counter goes on over the cases, so only the difference to this value belongs to the
    // current case.
    const int runs = iniruns();
    const std::string opened = c.browse == 2 ? doc : "---";
    // Capturing by reference works here because run(5016) executes the step within the same pass
    // of the loop.
    check([&] {
      // The opening values; then every switch changed.
      int n;
      VisDialItem *it = vis_dialitems(0, &n);
      ASSERT_TRUE(it);
      // dlgitem gives the index of the label. Its controls follow it in the item list, so + 1 is
      // the first and + 2 the second.
      const int move = dlgitem("Bewegtdarstellung :") + 1;
      EXPECT_EQ(it[move].ival, 2);
      EXPECT_STREQ(it[move + 1].label, "Bewegtbild aus");
      EXPECT_EQ(it[dlgitem("Airlineanzeige :") + 1].ival, 1);
      EXPECT_EQ(it[dlgitem("Winkelfreigabe :") + 1].ival, 0);
      EXPECT_EQ(it[dlgitem("Umrandungslage :") + 1].label, opened);
      plq_dlgsynthcombo(win(), idof(move), 0);
      plq_dlgsynthclick(win(), idof(dlgitem("Airlineanzeige :") + 1));
      plq_dlgsynthclick(win(), idof(dlgitem("Winkelfreigabe :") + 2));
      plq_dlgsynthclick(win(), idof(dlgitem("Elementfang :") + 2));
    });
    if (c.browse) {
      const char *answer = c.browse == 1 ? "d2s1" : "";
      // The pointer is captured by value: the variable answer ends with this block, before
      // run(5016) executes the step.
      check([answer] {
        queuetext(answer);
        plq_dlgsynthclick(win(), idof(dlgitem("Browse")));
      });
    }
    check([&] {
      int n;
      VisDialItem *it = vis_dialitems(0, &n);
      ASSERT_TRUE(it);
      EXPECT_EQ(it[dlgitem("Umrandungslage :") + 1].label, c.labeldoc ? doc : std::string("---"));
      // "Defaults Speichern" has no standard button id, so end is 0 for it and the id is looked up
      // by the label.
      plq_dlgsynthclick(win(), c.end ? c.end : idof(dlgitem("Defaults Speichern")));
    });
    EXPECT_EQ(run(5016), c.result);
    EXPECT_EQ(values(), c.values);
    // A step left over would mean that the dialog closed earlier than the case expects.
    EXPECT_TRUE(g_dlgscript.empty());
    EXPECT_EQ(msgline(), c.result == 0 ? "Parameter gesetzt." : "");
    EXPECT_EQ(shown(), c.box ? std::vector<std::string>{"Einstellungen als Default in vux.ini "
                                                        "speichern ?"}
                             : std::vector<std::string>{});
    EXPECT_EQ(iniruns() - runs, c.iniruns);
    if (c.iniruns) {
      EXPECT_EQ(iniset(), "lytgrpset");
    }
  }
}

TEST_F(GroupSet, DialogPicture) {
  // The golden picture depends on these values and on the outline layer below; changing one of
  // them needs a new picture.
  ipar(32) = 2, ipar(136) = 1, ipar(38) = 0, led_st().groupscope = 1;  // "Bewegtbild ein"
  led_st().outlinelayer = kDoc2Side1;
  check([] {
    vistest::goldendir() = "apps/lyt/tests/golden";
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
    vistest::expectgoldenpixels("lyt_dlg1025", px.data(), w, h);
    // The dialog is closed with Cancel after the grab, hence the -1 expected from the call.
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(led_grpsettings(), -1);
}

// With a text answer waiting in the queue the call gives -1, and no dialog step has to be scripted
// for it.
TEST_F(GroupSet, PromptFormRefusesTheDialog) {
  queuetext("x");
  EXPECT_EQ(led_grpsettings(), -1);
  EXPECT_EQ(*lyt_intparref(32), 2);
}

// Up to 20 characters a name stays whole. The fourth name has 27: "..." and its last 17 characters
// make 20 again.
TEST(GroupSetShort, LibraryNameShownInTwentyCharacters) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"", ""},
      {"/lib/std.ddb", "/lib/std.ddb"},
      {"12345678901234567890", "12345678901234567890"},
      {"/abcdefgh/0123456/lib12.ddb", "...0123456/lib12.ddb"},
      {"/home/user/libs/a/b/std/layout.ddb", ".../b/std/layout.ddb"},
  };
  for (const Case &c : cases) {
    // 20 characters and the terminating zero.
    char out[21];
    lyt_libshort(c.name.c_str(), out);
    EXPECT_EQ(out, c.shown) << c.name;
  }
  // 25 characters: "..." and the last 17.
  char out[21];
  lyt_libshort("abcdefghijklmnopqrstuvwxy", out);
  EXPECT_STREQ(out, "...ijklmnopqrstuvwxy");
}

// "." stands for the setup's name, which may itself be empty or "-" and then means no library.
// ".ddb" is added only where the name has no extension, so "/lib/std.v2" keeps its own. Trailing
// blanks go and inner ones stay, but an answer of blanks alone is bad while an empty one means
// none.
TEST(GroupSetShort, LibraryAnswerKinds) {
  struct Case {
    const char *answer, *setupdef;
    int kind;
    const char *name;
  };
  const Case cases[] = {
      {"-", "/lib/std", LYT_LIB_NONE, ""},
      {"", "/lib/std", LYT_LIB_NONE, ""},
      {".", "", LYT_LIB_NONE, ""},
      {".", "-", LYT_LIB_NONE, ""},
      {".", "/lib/std", LYT_LIB_NAME, "/lib/std.ddb"},
      {"/lib/std.v2  ", "", LYT_LIB_NAME, "/lib/std.v2"},
      {"/lib/a b", "", LYT_LIB_NAME, "/lib/a b.ddb"},
      {"/lib/*.ddb", "", LYT_LIB_BAD, ""},
      {"/lib/a\tb", "", LYT_LIB_BAD, ""},
      {"   ", "", LYT_LIB_BAD, ""},
  };
  for (const Case &c : cases) {
    char out[LYT_PATHMAX + 1];
    EXPECT_EQ(lyt_libanswer(c.answer, c.setupdef, out), c.kind) << c.answer;
    EXPECT_STREQ(out, c.name) << c.answer;
  }
  // A name of 250 bytes is cut at 200 and keeps no extension to add.
  char out[LYT_PATHMAX + 1];
  EXPECT_EQ(lyt_libanswer(("/" + std::string(249, 'x')).c_str(), "", out), LYT_LIB_NAME);
  EXPECT_EQ(std::strlen(out), size_t(LYT_PATHMAX));
}

// The cases build on each other: each starts with the library the one before left. "Empty answer
// keeps the name" therefore needs lib from the case above it. In the command an empty answer keeps
// the current name, whereas lyt_libanswer alone reports LYT_LIB_NONE for it.
TEST_F(GroupSet, LibraryNameAnswers) {
  const std::string lib = path("lib.ddb"), other = path("other.ddb");
  ASSERT_EQ(writeddb(lib), 0);
  ASSERT_EQ(writeddb(path("def.ddb")), 0);
  const std::string def = path("def");  // the setup's name without extension
  struct Case {
    const char *name;
    std::string answer, setupdef;
    int result;
    std::string library, msg;
  };
  const Case cases[] = {
      {"none", "-", "", 0, "", "Es wird keine Bibliothek benutzt."},
      {"setup default empty", ".", "", 0, "", "Es wird keine Bibliothek benutzt."},
      {"setup default", ".", def, 0, def + ".ddb", ""},
      {"existing file", lib, "", 0, lib, ""},
      {"without extension", path("lib"), "", 0, lib, ""},
      {"empty answer keeps the name", "", "", 0, lib, ""},
      {"missing file", other, "", -1, lib, "Datei '" + other + "' nicht gefunden/leer!"},
      {"control character", "\x03", "", -1, lib, "Ungueltiger Name"},
  };
  // The first case needs a name to clear. This file is not written, which the case "missing file"
  // relies on.
  lyt_set().library = other;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = lyt_set().library;
    utl_strncpy(ldm_setup.library, c.setupdef.c_str(), LDM_TEXTLEN);
    vis_statmsg("");
    queuetext(c.answer.c_str());
    EXPECT_EQ(run(800), c.result);
    // A refused name must leave the previous library in place.
    EXPECT_EQ(lyt_set().library, c.result == 0 ? c.library : before);
    if (c.msg.empty())
      EXPECT_EQ(msgline(), "");
    else
      EXPECT_NE(msgline().find(c.msg), std::string::npos) << msgline();
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

}  // namespace
