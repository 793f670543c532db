// Display switches: every popup switch with its range, preselection and redraw rule (only on a
// change, always for "DRC Distanzanzeige"), the colour storage switch marking the colours as
// changed, the solder side view mirroring the view and the default part mirroring, the width
// display limit and the DRC error text height asked as lengths (2.4 mm round trip), colour
// tables stored and loaded back, and the colour palette setting a layer's colour; each command
// through the dispatcher's table.
#include "lyt_dispsw.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "led_colpanel.h"
#include "led_menu.h"
#include "lyt_menus.h"
#include "lyt_setfx.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"

namespace {

using lyvask::check;
using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::win;

constexpr double MM = 37.795275590551185;  // internal units per millimetre

class Switches : public lyttest::SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_dispswwire();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_menureset();
    SetTest::TearDown();
  }
  // Queues a popup pick of entry (as a program does).
  static void pick(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  // Runs command id and tells whether it redrew the work area.
  static bool redrew(int id) {
    auto r = rec([id] { run(id); });
    return count(r, "clearscreen") > 0;
  }
};

// The preselection of the popup being watched, noted by the program of a key pressed while it
// waits (the key is queued before the pick; the popup is then shown again for the pick).
int g_watched = 0, g_preset = -100;
int notepreset(int, int, const char *) {
  const VisMenu *m = vis_findmenu(g_watched);
  if (m && g_preset == -100) g_preset = m->lastpick;
  return 0;
}

TEST_F(Switches, PopupSwitchesTakeEntriesInRangeAndRedrawByTheirRule) {
  LedState &st = led_st();
  led_shellops().runulprog = notepreset;
  struct Case {
    const char *name;
    int id, popup;
    int *setting;
    int before, entry, after;
    bool redraw;
  };
  const Case cases[] = {
      {"error display changed", 114, 158, &st.errordisp, 0, 1, 1, true},
      {"error display kept", 114, 158, &st.errordisp, 1, 1, 1, false},
      {"error display cancelled", 114, 158, &st.errordisp, 0, 2, 0, false},
      {"layer default mode", 115, 161, &lyt_laydefmode(), 0, 2, 2, false},
      {"layer default mode cancelled", 115, 161, &lyt_laydefmode(), 1, 3, 1, false},
      {"pick points wide", 116, 166, lyt_intparref(0), 0, 2, 2, true},
      {"pick points filled kept on cancel", 116, 166, lyt_intparref(0), 3, 3, 3, false},
      {"info off", 117, 171, lyt_intparref(3), 1, 0, 0, false},
      {"plot preview on", 118, 172, lyt_intparref(17), 0, 1, 1, true},
      {"plot preview kept", 118, 172, lyt_intparref(17), 1, 1, 1, false},
      {"distance display kept: redraws", 119, 175, lyt_intparref(18), 2, 2, 2, true},
      {"distance display keeps its mode bit", 119, 175, lyt_intparref(18), 8 | 1, 4, 8 | 4, true},
      {"distance display cancelled", 119, 175, lyt_intparref(18), 2, 5, 2, false},
      {"angle direction", 122, 179, lyt_intparref(23), 0, 3, 3, false},
      {"airline colour", 124, 188, lyt_intparref(129), 1, 0, 0, true},
      {"airline colour kept", 124, 188, lyt_intparref(129), 0, 0, 0, false},
      {"airline clipping", 125, 189, lyt_intparref(130), 0, 1, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    *c.setting = c.before;
    vis_clriactqueue();
    g_watched = c.popup, g_preset = -100;
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 'x', 0), 0);
    pick(c.entry);
    EXPECT_EQ(redrew(c.id), c.redraw);
    EXPECT_EQ(*c.setting, c.after);
    EXPECT_EQ(vis_iactcount(), 0) << "the pick was taken";
    // The popup was shown with the current value preselected.
    EXPECT_EQ(g_preset, c.before & 7);
  }
}

TEST_F(Switches, ColourStorageWithTheElementMarksTheColoursChanged) {
  struct Case {
    int before, entry, after, changed;
  };
  const Case cases[] = {{0, 1, 1, 1}, {1, 1, 1, 0}, {1, 0, 0, 0}, {0, 2, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + "->" + std::to_string(c.entry));
    *lyt_intparref(128) = c.before;
    lyt_set().colorchanged = 0;
    pick(c.entry);
    EXPECT_FALSE(redrew(123));
    EXPECT_EQ(led_st().colortablemode, c.after);
    EXPECT_EQ(lyt_set().colorchanged, c.changed);
  }
}

TEST_F(Switches, SolderSideViewMirrorsTheViewAndTheDefaultMirroring) {
  LedState &st = led_st();
  struct Case {
    int entry;
    int view;  // mirroring afterwards
    bool rowsflipped, colsflipped;
    int defmirror;  // layout integer 20 afterwards
    bool redraw;
  };
  // One sequence: each step starts from the view the step before left.
  const Case steps[] = {
      {1, 1, true, false, 1, true},   // "Loetseitenansicht &X-Achse"
      {1, 1, true, false, 1, false},  // again: nothing changes
      {2, 2, false, true, 1, true},   // "Loetseitenansicht &Y-Achse"
      {3, 2, false, true, 1, false},  // "%&Abbruch"
      {0, 0, false, false, 0, true},  // back to "&Bestueckseitenansicht"
  };
  *lyt_intparref(20) = 0;
  for (const Case &c : steps) {
    SCOPED_TRACE(c.entry);
    // The scroll bars moved away from the view centre: a change sets them back.
    vis_setscrollbars(st.viewx + 500, st.viewy);
    lyttest::calls().clear();
    pick(c.entry);
    EXPECT_EQ(redrew(120), c.redraw);
    EXPECT_EQ(st.mirror, c.view);
    EXPECT_EQ(vis_view.mirror, c.view);
    EXPECT_EQ(*lyt_intparref(15), c.view);
    EXPECT_EQ(*lyt_intparref(20), c.defmirror);
    EXPECT_EQ(vis_worldtorow(vis_view.ymin) == vis_view.viewh - 1, c.rowsflipped);
    EXPECT_EQ(vis_worldtocol(vis_view.xmin) == vis_view.vieww - 1, c.colsflipped);
    // A change redraws in full: the zoom event program runs with the view at its centre.
    EXPECT_EQ(lyttest::ncalls("prog 1 16388"), c.redraw ? 1 : 0);
    if (c.redraw) {
      EXPECT_DOUBLE_EQ(vis_view.cx, st.viewx);
    }
  }
}

TEST_F(Switches, WidthLimitAndErrorTextHeightAskedAsLengths) {
  struct Case {
    const char *name;
    int id, inch;
    const char *answer;
    double value;  // the setting afterwards (units; the text height as stored)
    bool redraw;
    const char *msg;
  };
  const double kept = 1.5 * MM;
  const Case cases[] = {
      {"limit in mm", 110, 0, "0.5", 0.5 * MM, true, ""},
      {"limit in inch", 110, 1, "0.1", 96, true, ""},
      {"negative limit refused", 110, 0, "-1", kept, false, "Ungueltiger numerischer Wert!"},
      {"limit cancelled", 110, 0, "\x03", kept, false, ""},
      {"text height 2.4 mm", 121, 0, "2.4", 2.4 * MM / 96, true, ""},
      {"text height cancelled", 121, 0, "\x03", kept, false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    led_st().unit = c.inch;
    double &setting = c.id == 110 ? led_st().widthlimit : *lyt_dblparref(12);
    setting = kept;
    vis_statmsg("");
    queuetext(c.answer);
    EXPECT_EQ(redrew(c.id), c.redraw);
    EXPECT_NEAR(setting, c.value, 1e-9);
    EXPECT_EQ(msgline(), c.msg);
  }
  led_st().unit = 0;
}

TEST_F(Switches, ErrorTextHeightShowsTheStoredLengthAgain) {
  // 2.4 mm stored as 2.4 mm / 96; the dialog form shows 2.4 mm in its prompt and field.
  *lyt_dblparref(12) = 2.4 * MM / 96;
  led_st().unit = 0;
  std::string title, shownvalue;
  check([&] {
    title = vis_dialquestion(0);
    shownvalue = plq_dlggettext(win(), idof(0));
    plq_dlgsettext(win(), idof(0), "1.2");
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  EXPECT_TRUE(redrew(121));
  EXPECT_TRUE(g_dlgscript.empty());
  EXPECT_EQ(title, "DRC-Distanzverletzung Texthoehe (2.4mm) ? ");
  EXPECT_EQ(shownvalue, "2.4");
  EXPECT_NEAR(*lyt_dblparref(12), 1.2 * MM / 96, 1e-12);
}

class ColourTables : public Switches {
 protected:
  void SetUp() override {
    Switches::SetUp();
    lytdat_ = path("lyt.dat");
    setenv("VUX_LYTLIB", lytdat_.c_str(), 1);
    utl_pathreset();
    lyvtest::palette();
    utl_copyname(led_colors().curname, "green");
  }
  void TearDown() override {
    unsetenv("VUX_LYTLIB");
    utl_pathreset();
    Switches::TearDown();
  }
  std::string lytdat_;
};

TEST_F(ColourTables, StoredTablesLoadBack) {
  struct Case {
    const char *answer;
    const char *stored;  // the table name written, null: none
  };
  const Case cases[] = {
      {"mine", "mine"},
      {"green", "green"},  // the current table's name
      {"\x03", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove(lytdat_);
    lyvtest::palette();
    vis_statmsg("");
    queuetext(c.answer);
    run(209);
    if (c.stored)
      EXPECT_EQ(msgline(), "Farbpalette unter '" + std::string(c.stored) + "' gespeichert.");
    else
      EXPECT_EQ(msgline().find("gespeichert"), std::string::npos);
    // Other colours meanwhile; loading the stored table (command 109) brings them back.
    led_colorreset();
    if (!c.stored) {
      EXPECT_EQ(led_loadcolors(1, "mine"), -1);
      continue;
    }
    queuetext(c.stored);
    run(109);
    EXPECT_EQ(led_getlaycolor(1), lyvtest::kSig1);
    EXPECT_EQ(led_getlaycolor(2), lyvtest::kSig2);
    EXPECT_EQ(led_getlaycolor(LDM_LAYER_AIRLINES), lyvtest::kAir);
    EXPECT_STREQ(led_colors().curname, c.stored);
  }
}

TEST_F(ColourTables, StoreFailureShowsTheDatabaseError) {
  setenv("VUX_LYTLIB", path("missing/dir/lyt.dat").c_str(), 1);
  utl_pathreset();
  vis_statmsg("");
  queuetext("mine");
  run(209);
  EXPECT_NE(msgline(), "");
  EXPECT_EQ(msgline().find("gespeichert"), std::string::npos);
  EXPECT_EQ(led_getlaycolor(1), lyvtest::kSig1);
}

TEST_F(Switches, PaletteSetsTheColourOfTheChosenLayer) {
  // A palette click on colour 5 (found through the palette's own hit test).
  double fx = -1, fy = -1;
  for (int i = 0; i < 100 && fx < 0; ++i)
    for (int j = 0; j < 100 && fx < 0; ++j) {
      LedPaletteHit h = led_palettehit(i / 100.0, j / 100.0);
      if (h.kind == LED_PAL_COLOUR && h.value == 5) fx = i / 100.0, fy = j / 100.0;
    }
  ASSERT_GE(fx, 0);
  led_st().colscan = 2;  // the panel asks for a used-layer scan before it is shown
  led_st().used.sig[1] = 1;
  queuetext("2");  // signal layer 2 (code 1)
  ASSERT_EQ(
      vis_storeiact(VIS_IACT_MOUSE, 1, vis_view.xmin + fx * (vis_view.xmax - vis_view.xmin),
                    vis_view.ymin + fy * (vis_view.ymax - vis_view.ymin), nullptr, 0, 0, 0x10),
      0);
  queuetext("\x03");  // the panel shown again ends
  EXPECT_TRUE(redrew(108));
  EXPECT_EQ(led_getlaycolor(1), 5);
  EXPECT_EQ(led_st().used.sig[1], 0) << "the scan found no item on layer 2";
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace
