// The guard of the waits in a headless run (vis_noanswer.h): with vis_unattended set, every wait
// for an answer that no queued interaction gives takes its cancel answer at once, without one
// pass of the idle routine, writes "module: question (Abbrechen)" to standard error and counts
// it; the command wait calls the program's end. A queued answer still decides first, silently.
#include "vis_noanswer.h"

#include <string>

#include "plq_mbox.h"
#include "vis_cmd.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_filedlg.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_testenv.h"

namespace {

int g_idlepasses = 0;
int countidle() { return ++g_idlepasses, 0; }
int g_ends = 0;
int g_before = 0;  // vis_noanswers before the case
void countend() { ++g_ends; }

struct NoAnswer : ::testing::Test {
  void SetUp() override {
    vistest::openwindow();
    vistest::freshmenus();
    vis_menudefbegin(0);
    vis_defmenu(0, 0);
    vis_menuaddalways(0, "Status");
    vis_defmenu(1, 1);
    vis_menuaddalways(0, "Laden");
    vis_menuaddalways(1, ",Ende");
    vis_defmenu(5, 2);
    vis_menuaddalways(0, "Ja");
    vis_menuaddalways(1, "Nein");
    ASSERT_EQ(vis_endmainmenu(), 0);
    vis_showmenu(1);
    plq_headlesstitle("VUX/TEST");
    vis_unattended = 1;
    vis_entry.idlefn = countidle;
    vis_emptyreads = 0;
    g_idlepasses = 0;
    g_ends = 0;
  }
  void TearDown() override {
    vis_unattended = 0;
    vis_noanswerend = nullptr;
    vis_entry.idlefn = nullptr;
    plq_headlesstitle(nullptr);
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_menureset();
    vis_menudispreset();
  }
};

TEST_F(NoAnswer, EveryWaitTakesItsCancelAnswerAtOnceAndSaysSo) {
  struct Case {
    const char *what;
    int (*wait)();
    int result;
    const char *line;  // what standard error receives
  } cases[] = {
      {"key wait",
       [] {
         vis_statmsg("Weiter mit beliebiger Taste.");
         return vis_waitkey(0);
       },
       0, "VUX/TEST: Weiter mit beliebiger Taste. (Abbrechen)\n"},
      {"key read",
       [] {
         vis_statmsg("Taste ?");
         return vis_getchr();
       },
       27, "VUX/TEST: Taste ? (Abbrechen)\n"},
      {"text input",
       [] {
         char answer[41] = "x";
         vis_readtext("Name ? ", answer, 40);
         return int(answer[0]);
       },
       VIS_CANCELCHAR, "VUX/TEST: Name ?  (Abbrechen)\n"},
      {"text dialog",
       [] {
         char text[41] = "alt";
         vis_readedittext("Kommentar ? ", text, 40);
         return int(text[0]);
       },
       VIS_CANCELCHAR, "VUX/TEST: Kommentar ?  (Abbrechen)\n"},
      // A single read of the pointer stays a read; the loop reading again waits: cancelled.
      {"pointer read loop",
       [] {
         vis_statmsg("Punkt ?");
         if (vis_getinput() == VIS_INPUT_CANCEL || vis_noanswers != g_before) return -1;
         return vis_getinput();
       },
       VIS_INPUT_CANCEL, "VUX/TEST: Punkt ? (Abbrechen)\n"},
      {"list menu", [] { return vis_askmenu(5, 0); }, VIS_CMD_CANCEL,
       "VUX/TEST: Ja | Nein (Abbrechen)\n"},
      {"file dialog",
       [] {
         char path[VIS_FNAMELEN + 1] = "";
         return vis_askfilename(path, ".txt", "Ausgabedatei ?");
       },
       -1, "VUX/TEST: Ausgabedatei ? (Abbrechen)\n"},
      {"name dialog",
       [] {
         char name[41] = "";
         return vis_askname(name, 40, "Bauteilname ?");
       },
       -1, "VUX/TEST: Bauteilname ? (Abbrechen)\n"},
      {"parameter dialog",
       [] {
         vis_dialclr();
         vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
         vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 5, 0, 0, 0, nullptr);
         int r = vis_dialask("Einstellungen", 0, 1.0, 20, 4);
         vis_dialclr();
         return r;
       },
       -1, "VUX/TEST: Einstellungen (Abbrechen)\n"},
      {"command wait",
       [] {
         vis_statmsg("");
         return vis_getcommand(3);
       },
       -1, "VUX/TEST:  (Abbrechen)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_abortcount = 0;
    const int before = vis_noanswers, passes = g_idlepasses;
    g_before = before;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.wait(), c.result);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Dialogs pump once before they give up, the pointer loop's first read is a read; nothing
    // else waits a pass.
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    EXPECT_EQ(vis_noanswers, before + 1);
    if (std::string(c.what).find("dialog") == std::string::npos &&
        std::string(c.what).find("pointer") == std::string::npos) {
      EXPECT_EQ(g_idlepasses, passes) << "a wait pass ran";
    }
  }
}

TEST_F(NoAnswer, TheCommandWaitEndsTheProgramAndAQueuedAnswerStillDecides) {
  vis_noanswerend = countend;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(vis_getcommand(3), -1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("(Abbrechen)"), std::string::npos);
  EXPECT_EQ(g_ends, 1);
  // A queued pick answers the wait as before: no line, no end.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 1, 0, 0), 0);
  const int before = vis_noanswers;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(vis_askmenu(5, 0), 1);  // entry "Nein"
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(vis_noanswers, before);
  EXPECT_EQ(g_ends, 1);
  // Not headless (the tests' own waits): the guard stays out of the way.
  vis_unattended = 0;
  EXPECT_EQ(vis_noanswer("Frage"), 0);
  EXPECT_EQ(g_ends, 1);
}

}  // namespace
