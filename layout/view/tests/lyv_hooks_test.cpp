// User Language host hooks: colour and pattern codes, grid coupling, the change guard, the
// post-command update, units, workspace, the text screen and the save for a program.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_elem.h"
#include "ldm_scan.h"
#include "led_color.h"
#include "led_hooks.h"
#include "led_msg.h"
#include "led_view.h"
#include "lyv_board.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

constexpr double kMm = 0.001;  // metres

class Hooks : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    s_calls.clear();
    s_afterrc = 0;
    led_shellops().aftercmd = [] {
      s_calls.push_back("aftercmd");
      return s_afterrc;
    };
  }
  static inline std::vector<std::string> s_calls;
  static inline int s_afterrc = 0;
};

TEST_F(Hooks, ColourAndPatternCodes) {
  struct Case {
    int value;
    int colour;  // led_getlaycolor afterwards (negative: hidden)
    int pattern;
  };
  const Case cases[] = {
      {-1, ~0, 1},                           // hidden with colour 0
      {(3 << 20) | (5 << 24) | 7, 7, 83},    // style 3 + 16 x 5
      {5, 5, 1},                             // mode 0: solid
      {(1 << 20) | 6, 6, 0},                 // mode 1: outline
      {(2 << 20) | 9, 9, 2},                 // mode 2
      {~((1 << 20) | 4), ~4, 0},             // hidden colour 4, outline
      {(3 << 20) | (31 << 24) | 3, 3, 499},  // the largest pattern number
      {(3 << 20) | (1 << 22) | 2, 2, 3},     // bits 22 and 23 carry nothing
  };
  for (const Case &c : cases) {
    EXPECT_EQ(led_setcolorpat(2, c.value), 0) << c.value;
    EXPECT_EQ(led_getlaycolor(2), c.colour) << c.value;
    EXPECT_EQ(led_getlaypattern(2), c.pattern) << c.value;
  }
  led_setcolorpat(2, -1);
  EXPECT_EQ(led_laycolor(2), 0);
  EXPECT_EQ(led_setcolorpat(99999, 3), -1);  // a code outside the tables
}

TEST_F(Hooks, GridCoupling) {
  struct Case {
    int word;
    bool background;   // led_setbackgrid (else led_setinpgrid) with 2 mm
    double inp, back;  // grids afterwards (mm), from input 0.5 mm and background 3 mm
    int wordafter;
    int result;  // led_setbackgrid's
  };
  const Case cases[] = {
      {0x02, true, 1, 2, 0x02, 1},   {0x01, true, 0.5, 2, 0x01, 0},  {0x03, true, 2, 2, 0x03, 2},
      {0x04, true, 4, 2, 0x04, 3},   {0x00, true, 0.5, 2, 0x00, -1}, {0x30, true, 0.5, 2, 0x00, -1},
      {0x35, true, 0.5, 2, 0x05, 4}, {0x32, true, 1, 2, 0x32, 1},    {0x10, false, 2, 0.5, 0x10, 0},
      {0x20, false, 2, 1, 0x20, 0},  {0x40, false, 2, 4, 0x40, 0},   {0x03, false, 2, 3, 0x00, 0},
      {0x53, false, 2, 3, 0x50, 0},  {0x23, false, 2, 1, 0x23, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.word << (c.background ? " back" : " inp"));
    LedState &s = led_st();
    s.gridx = s.gridy = 0.5 * kMm * LED_UNITS_PER_METRE;
    s.bgridx = s.bgridy = 3 * kMm * LED_UNITS_PER_METRE;
    s.gridmode = c.word;
    s.viewredraw = 0;
    if (c.background)
      EXPECT_EQ(led_setbackgrid(2 * kMm, 2 * kMm), c.result);
    else
      led_setinpgrid(2 * kMm, 2 * kMm);
    double x, y;
    led_getinpgrid(&x, &y);
    EXPECT_NEAR(x / kMm, c.inp, 1e-9);
    EXPECT_NEAR(y / kMm, c.inp, 1e-9);
    led_getbackgrid(&x, &y);
    EXPECT_NEAR(x / kMm, c.back, 1e-9);
    EXPECT_EQ(led_getgridmode(), c.wordafter);
    EXPECT_EQ(s.viewredraw, 1);
  }
}

TEST_F(Hooks, ChangeGuardAndPostProcess) {
  struct Case {
    int level, cmd;
    int may;
  };
  const Case cases[] = {
      {0, 0, 0},   {-1, 300, 0}, {1, 150, 0},  {1, 100, 0},  {1, 199, 0},
      {1, 99, -1}, {1, 200, -1}, {1, 301, -1}, {2, 150, -1},
  };
  for (const Case &c : cases) {
    led_st().cmdlevel = c.level;
    led_st().cmdid = c.cmd;
    EXPECT_EQ(led_ulmaychange(), c.may) << c.level << " " << c.cmd;
  }
  led_st().cmdlevel = 0;
  EXPECT_EQ(led_postprocess(), 0);
  s_afterrc = 4;
  EXPECT_EQ(led_postprocess(), -1);
  EXPECT_EQ(s_calls.size(), 2u);
  led_st().cmdlevel = 1;
  EXPECT_EQ(led_postprocess(), -1);
  EXPECT_EQ(s_calls.size(), 2u);  // not run while a command runs
}

TEST_F(Hooks, UnitsWorkspaceAndParameters) {
  EXPECT_DOUBLE_EQ(led_metreperunit() * led_unitspermetre(), 1.0);
  double ux, uy;
  led_metrestounits(0.001, -0.0254, &ux, &uy);
  EXPECT_NEAR(ux, 37.79527559055118, 1e-9);
  EXPECT_NEAR(uy, -960, 1e-9);
  LdmState &st = ldm_elem.state;
  st.MLX = -960, st.MLY = 0, st.MUX = 9600, st.MUY = 4800, st.MNX = 96, st.MNY = -192;
  EXPECT_NEAR(led_wslx(), -0.0254, 1e-12);
  EXPECT_NEAR(led_wsly(), 0, 1e-12);
  EXPECT_NEAR(led_wsux(), 0.254, 1e-12);
  EXPECT_NEAR(led_wsuy(), 0.127, 1e-12);
  EXPECT_NEAR(led_wsnx(), 0.00254, 1e-12);
  EXPECT_NEAR(led_wsny(), -0.00508, 1e-12);
  // Double parameters 3, 4, 5 in metres, kept in units.
  EXPECT_EQ(led_dblpar3set(0.0254), 0);
  EXPECT_NEAR(led_st().rubberwidth, 960, 1e-9);
  EXPECT_NEAR(led_dblpar3get(), 0.0254, 1e-12);
  EXPECT_EQ(led_dblpar4set(-1), 0);
  EXPECT_EQ(led_dblpar5set(0.5), 0);
  EXPECT_NEAR(led_dblpar4get(), -1, 1e-12);
  EXPECT_NEAR(led_dblpar5get(), 0.5, 1e-12);
  EXPECT_NEAR(led_st().rubberdy, 0.5 * LED_UNITS_PER_METRE, 1e-9);
  // Integer parameter 9: the scan filter flag.
  led_intpar9set(1);
  EXPECT_EQ(ldm_getscanfilter(), 1);
  EXPECT_EQ(led_intpar9get(), 1);
  led_intpar9set(0);
  EXPECT_EQ(led_intpar9get(), 0);
  // Menus rebuilt through the shell.
  static int menus = 0;
  led_shellops().menubar = [] { ++menus; };
  led_rebuildmenus();
  EXPECT_EQ(menus, 1);
}

TEST_F(Hooks, TextOutputOpensTheTextScreen) {
  ASSERT_EQ(led_st().textscreen, 0);
  vis_setviewstate(0);
  vis_svc.textrow = 3, vis_svc.textcol = 7;
  led_textout("ab");
  EXPECT_EQ(led_st().textscreen, 1);
  EXPECT_EQ(vis_view.state, 2);
  EXPECT_EQ(vis_svc.textrow, 0);  // cleared on opening
  EXPECT_EQ(vis_svc.textcol, 2);
  led_textout("c\n");  // already open: goes on where it was
  EXPECT_EQ(vis_svc.textrow, 1);
  EXPECT_EQ(vis_svc.textcol, 0);
  // The next full redraw closes it.
  led_redraw();
  EXPECT_EQ(led_st().textscreen, 0);
  led_opentextscreen();
  EXPECT_EQ(led_st().textscreen, 1);
  EXPECT_EQ(vis_view.state, 2);
  led_redraw();
}

// A layout "board" loaded from and saved into board.ddb.
class Save : public Hooks {
 protected:
  void SetUp() override {
    Hooks::SetUp();
    file_ = path("board.ddb");
    std::snprintf(ldm_elem.file, sizeof ldm_elem.file, "%s", file_.c_str());
    std::snprintf(ldm_elem.name, sizeof ldm_elem.name, "board");
    place(line(1, 10, {{10, 10}, {20, 10}}));
    ASSERT_EQ(ldm_saveelem(file_.c_str(), "board", 0, 0, 0), 0);
    led_shellops().runulprog = [](int kind, int code, const char *) {
      s_calls.push_back("event " + std::to_string(kind) + " " + std::to_string(code) + " level " +
                        std::to_string(led_st().cmdlevel) + " stored " +
                        std::to_string(ldm_elemexists(s_file.c_str(), 100, "copy")));
      return 0;
    };
    s_file = file_;
    vis_msgline.text[0] = 0;
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_outofmem = 0;
    Hooks::TearDown();
  }
  // The stored element's date as one text.
  std::string stored(int cls, const char *name) {
    DdbHandle h = ddb_open(file_.c_str(), 0);
    if (h < 0) return "nofile";
    if (ddb_elemopen(h, cls, name) != 0) {
      ddb_close(h);
      return "none";
    }
    int d[6];
    ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
    int size = ddb_elemsize(h);
    ddb_elemclose(h);
    ddb_close(h);
    std::string t;
    for (int v : d) t += std::to_string(v) + ".";
    return t + " " + std::to_string(size);
  }
  std::string file_;
  static inline std::string s_file;
};

TEST_F(Save, RefusedDuringACommandAndAfterLackOfMemory) {
  led_st().cmdlevel = 1;
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "copy"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  led_st().cmdlevel = 0;
  vis_outofmem = 1;
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "copy"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOMEM);
  EXPECT_TRUE(s_calls.empty());
  EXPECT_EQ(stored(100, "copy"), "none");
}

TEST_F(Save, ReadOnlyFileIsNotWritten) {
  std::string before = stored(100, "board");
  led_st().readonly = 1;
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "board"), 0);
  EXPECT_STREQ(vis_msgline.text, "Layout 'board' ist nur zum Lesen geoeffnet!");
  EXPECT_EQ(s_calls, std::vector<std::string>{"aftercmd"});
  EXPECT_EQ(stored(100, "board"), before);
}

TEST_F(Save, ChangedDateAsksBeforeOverwriting) {
  std::string before = stored(100, "board");
  ldm_elem.year = 1999;  // the stored element is newer than the loaded one
  ldm_setmodified(1);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0), 0);
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "board"), 0);
  EXPECT_EQ(s_calls, std::vector<std::string>{"aftercmd"});
  EXPECT_EQ(stored(100, "board"), before);
  EXPECT_EQ(ldm_getmodified(), 1);
  // "j" saves: the modified flag is cleared and the element takes the stored date.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0), 0);
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "board"), 0);
  EXPECT_EQ(ldm_getmodified(), 0);
  EXPECT_NE(ldm_elem.year, 1999);
  EXPECT_EQ(led_st().savefile, file_);
  EXPECT_EQ(led_st().savename, "board");
  // Same date: no question (an empty queue would answer with the default button).
  s_calls.clear();
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "board"), 0);
  EXPECT_EQ(s_calls.size(), 3u);
}

TEST_F(Save, AnotherNameCopiesTheAssignmentListAndRunsTheEvents) {
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_PHYSASSIGN, "board", ldmfix::comment("run")), 0);
  led_st().cmdlevel = 0;
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "copy"), 0);
  EXPECT_NE(stored(DDB_CLASS_PHYSASSIGN, "copy"), "none");
  EXPECT_NE(stored(100, "copy"), "none");
  // "_save" before the element is written, with the nesting lowered; "_savd" after.
  EXPECT_EQ(s_calls, (std::vector<std::string>{"aftercmd", "event 1 16387 level -1 stored 0",
                                               "event 1 16396 level 0 stored 1"}));
  EXPECT_EQ(led_st().savename, "copy");
  // No colour table with the element in colour table name mode.
  EXPECT_EQ(stored(DDB_CLASS_LAYOUTCOLORS, "board"), "none");
  EXPECT_EQ(stored(DDB_CLASS_LAYOUTCOLORS, "copy"), "none");
}

TEST_F(Save, WithoutAssignmentListAnotherNameStillSaves) {
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "copy"), 0);
  EXPECT_NE(stored(100, "copy"), "none");
  EXPECT_EQ(stored(DDB_CLASS_PHYSASSIGN, "copy"), "none");
}

TEST_F(Save, ColourTableWithTheElement) {
  led_st().colortablemode = 1;
  led_setlaycolor(3, 11);
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "board"), 0);
  EXPECT_NE(stored(DDB_CLASS_LAYOUTCOLORS, "board"), "none");
  led_setlaycolor(3, 1);
  ASSERT_EQ(led_readcoltab("", 1, 100, file_.c_str(), "board"), 0);
  EXPECT_EQ(led_getlaycolor(3), 11);
}

TEST_F(Save, CompanionsAndFailures) {
  // The router parameters go with the save target; their failure is reported.
  static std::string target;
  led_shellops().saverouterparams = [](const char *f, const char *e) {
    target = std::string(f) + ":" + e;
    return ddb_seterror(DDB_ERR_ACCESS);
  };
  EXPECT_EQ(led_ulsaveelem(file_.c_str(), "copy"), -1);
  EXPECT_EQ(target, file_ + ":copy");
  EXPECT_STRNE(vis_msgline.text, "");
  EXPECT_EQ(s_calls.back().substr(0, 13), "event 1 16387");  // no "_savd"
  // A file that cannot be written.
  s_calls.clear();
  vis_msgline.text[0] = 0;
  std::string bad = path("missing/dir/x.ddb");
  EXPECT_EQ(led_ulsaveelem(bad.c_str(), "board"), -1);
  EXPECT_STRNE(vis_msgline.text, "");
  EXPECT_EQ(s_calls.size(), 2u);  // update and "_save"
}

}  // namespace
