// The settings dialog of routix (5001) driven by a dialog script: a negative autosave interval
// refused with its box while the dialog stays, the values taken over on OK (library with ".ddb",
// interval, "Parameter gesetzt."), "Keine" and "Default" for the library, the net visibility
// buttons enabled for a layout only and answering through the visibility modes, Cancel, and no
// dialog while a User Language answer is queued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ldm_airline.h"
#include "ldm_layer.h"
#include "led_state.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "rtp_shell.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

using namespace lyvask;

std::vector<std::string> g_boxes;
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return VIS_ANS_OK;
}

// Index of the first item of the kind, -1 when none.
int firstof(unsigned kind) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if ((it[i].flags & VIS_DK_KINDMASK) == kind) return i;
  return -1;
}
// Types into the first item of the kind.
void typein(unsigned kind, const char *text) {
  check([kind, text] {
    ++g_opened;
    ASSERT_GE(firstof(kind), 0);
    plq_dlgsettext(win(), idof(firstof(kind)), text);
  });
}
// Notes whether the button with the label is disabled.
void noteenabled(const char *label, int *disabled) {
  check([label, disabled] {
    int i = itemof(label);
    ASSERT_GE(i, 0) << label;
    int n = 0;
    *disabled = (vis_dialitems(0, &n)[i].flags & VIS_DF_DISABLED) ? 1 : 0;
  });
}

class SetDlg : public AskDlg {
 protected:
  void SetUp() override {
    AskDlg::SetUp();
    rtp_cmdswire();
    vis_boxshow = fakebox;
    g_boxes.clear();
    rtp_shell().library = "old.ddb";
    led_st().autosave = 0;
    led_st().elemclass = -1;
    vis_clrmsg();
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    led_st().elemclass = -1;
    AskDlg::TearDown();
  }
};

TEST_F(SetDlg, NegativeAutosaveIsRefusedThenOkTakesTheValues) {
  typein(VIS_DK_INT, "-1");
  click(VIS_DLG_IDOK);
  typein(VIS_DK_TEXT, "mylib");
  typein(VIS_DK_INT, "5");
  click(VIS_DLG_IDOK);
  EXPECT_EQ(rtp_settingsdialog(), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Ungueltiges Autosave Intervall!");
  EXPECT_EQ(rtp_shell().library, "mylib.ddb");
  EXPECT_EQ(led_st().autosave, 5);
  EXPECT_EQ(std::string(vis_msgline.text), "Parameter gesetzt.");
}

// A new airline function and area flags are stored together; the airlines are recomputed.
TEST_F(SetDlg, AirlineFunctionAndAreaFlags) {
  const int mode = ldm_getminconmode(), flags = ldm_getminconflags();
  ldm_setminconmode(1);
  ldm_setminconflags(0);
  check([] {
    plq_dlgsynthcombo(win(), idof(firstof(VIS_DK_COMBO)), 4);
    plq_dlgsynthclick(win(), idof(itemof("Potential")));
  });
  click(VIS_DLG_IDOK);
  EXPECT_EQ(rtp_settingsdialog(), 0);
  EXPECT_EQ(ldm_getminconmode(), 4);
  EXPECT_EQ(ldm_getminconflags(), 2);
  EXPECT_EQ(std::string(vis_msgline.text), "Parameter gesetzt.");
  ldm_setminconmode(mode);
  ldm_setminconflags(flags);
}

TEST_F(SetDlg, LibraryButtonsAndCancel) {
  struct Case {
    const char *button, *setup;
    std::string library;
  } cases[] = {
      {"Keine", "", ""},
      {"Default", "teile", "teile.ddb"},
      {"Default", "teile.lib", "teile.lib"},
  };
  const LdmSetup keep = ldm_setup;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    rtp_shell().library = "old.ddb";
    std::snprintf(ldm_setup.library, sizeof ldm_setup.library, "%s", c.setup);
    clicklabel(c.button);
    click(VIS_DLG_IDOK);
    EXPECT_EQ(rtp_settingsdialog(), 0);
    EXPECT_EQ(rtp_shell().library, c.library);
  }
  ldm_setup = keep;
  // Cancel keeps everything.
  typein(VIS_DK_TEXT, "other");
  click(VIS_DLG_IDCANCEL);
  vis_clrmsg();
  EXPECT_EQ(rtp_settingsdialog(), 0);
  EXPECT_EQ(rtp_shell().library, "teile.lib");
  EXPECT_EQ(std::string(vis_msgline.text), "");
}

TEST_F(SetDlg, VisibilityButtonsForLayoutsOnly) {
  int disabled = -1;
  noteenabled("Alle Netze", &disabled);
  click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(rtp_settingsdialog(), 0);
  EXPECT_EQ(disabled, 1);
  // With a layout "Alle Netze" runs its mode and the dialog comes again; "Netz" ends it.
  led_st().elemclass = 100;
  noteenabled("Alle Netze", &disabled);
  clicklabel("Alle Netze");
  check([] { ++g_opened; });
  clicklabel("Netz");
  EXPECT_EQ(rtp_settingsdialog(), 0);  // "Netz" found no invisible net to choose
  EXPECT_EQ(disabled, 0);
  EXPECT_EQ(g_opened, 1);  // shown again after "Alle Netze"
}

TEST_F(SetDlg, QueuedAnswerShowsNoDialog) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
  int shown = 0;
  check([&shown] { ++shown; });
  EXPECT_EQ(rtp_dispatch(5001, 0), 0);  // the command 5001 runs the dialog
  EXPECT_EQ(shown, 0);
  vis_clriactqueue();
  EXPECT_EQ(rtp_shell().library, "old.ddb");
}

}  // namespace
