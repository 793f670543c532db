// routix's router settings dialogs (750, 5003..5006) driven by a dialog script: each command
// opens its dialog, Cancel leaves the engine as it was, OK of the control dialog sets the
// engine's parameter from its field.
#include <gtest/gtest.h>

#include <string>

#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "rte_api.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rtp_runs.h"
#include "rtp_shell.h"
#include "vis_dlg.h"
#include "vis_msgline.h"

namespace {

using namespace lyvask;

class RouterDlg : public AskDlg {
 protected:
  void SetUp() override {
    AskDlg::SetUp();
    rtp_runswire();
    vis_clrmsg();
  }
  void TearDown() override {
    rte_initdefaults();
    AskDlg::TearDown();
  }
  // Notes the title of the dialog being shown.
  static void notetitle(std::string *title) {
    check([title] {
      ++g_opened;
      unsigned flags = 0;
      plq_dlginfo(win(), title, &flags);
    });
  }
};

TEST_F(RouterDlg, EachCommandOpensItsDialogAndCancelChangesNothing) {
  struct Case {
    int id;
    const char *title;
  } cases[] = {
      {750, "Router Strategieparameter"}, {5003, "Router Optionsparameter"},
      {5004, "Router Kontrollparameter"}, {5005, "Router Strategieparameter"},
      {5006, "Programm-Setup"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    g_opened = 0;
    const int before = r_setpar(10, -1);
    std::string title;
    notetitle(&title);
    click(VIS_DLG_IDCANCEL);
    EXPECT_EQ(rtp_dispatch(c.id, 0), 0);  // the command ran; a cancelled dialog is no failure
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(r_setpar(10, -1), before);
    EXPECT_TRUE(g_dlgscript.empty());
  }
}

TEST_F(RouterDlg, ControlDialogOkSetsTheEngine) {
  const std::string label = "Max. Rip-Up Tiefe (" + std::to_string(r_setpar(10, -2)) + ".." +
                            std::to_string(r_setpar(10, -3)) + ") :";
  const int want = r_setpar(10, -1) == 5 ? 6 : 5;
  const std::string value = std::to_string(want);  // the script reads it when the dialog shows
  field(label.c_str(), value.c_str());
  click(VIS_DLG_IDOK);
  EXPECT_EQ(rtp_dispatch(5004, 0), 0);
  EXPECT_EQ(r_setpar(10, -1), want);
  EXPECT_EQ(msgline(), "Parameter gesetzt.");
}

// While a program's answer waits no dialog can be shown: each command ends at once without a
// message, the engine as it was and the answer left for the next question.
TEST_F(RouterDlg, QueuedAnswerShowsNoDialog) {
  for (int id : {750, 5003, 5004, 5005, 5006}) {
    SCOPED_TRACE(id);
    vis_clrmsg();
    answer("5");
    const int before = r_setpar(10, -1);
    EXPECT_EQ(rtp_dispatch(id, 0), 0);
    EXPECT_EQ(msgline(), "");
    EXPECT_EQ(r_setpar(10, -1), before);
    EXPECT_EQ(vis_iactcount(), 1);
    vis_clriactqueue();
  }
}

// With routix's defaults the dialogs keep their place under routix's identifiers, in routix's
// sizes, and every item lies inside the dialog.
TEST_F(RouterDlg, RoutixIdentifiersAndSizes) {
  rtp_runsdefaults();
  struct Case {
    int id, key;
    double width, height;
  } cases[] = {{5003, 1005, 73.2, 19.2},
               {5004, 1006, 49.7, 15.4},
               {5005, 1007, 77.7, 10.8},
               {750, 1007, 77.7, 10.8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    check([&c] {
      int n = 0;
      const VisDialItem *it = vis_dialitems(0, &n);
      for (int i = 0; it && i < n; ++i) {
        EXPECT_LE(it[i].x + it[i].w, c.width) << i << " " << it[i].label;
        EXPECT_LE(it[i].y + it[i].h, c.height) << i << " " << it[i].label;
        EXPECT_LE(it[i].y + 1, c.height) << i << " " << it[i].label;
      }
    });
    click(VIS_DLG_IDCANCEL);
    EXPECT_EQ(rtp_dispatch(c.id, 0), 0);
    EXPECT_TRUE(g_dlgscript.empty());
    double w = 0, h = 0;
    ASSERT_EQ(vis_dialgetpos(c.key, &w, &h), 0);
    // Stored in whole pixels; wider where the columns gave way to the texts of the real font.
    EXPECT_GE(w, c.width - 0.5);
    EXPECT_NEAR(h, c.height, 0.5);
  }
  rte_dlgplaces() = RteDlgPlaces{};
}

}  // namespace
