// routix's asking load (903, popup 127) on the fixture board with queued answers: every entry of
// the popup with its file and name questions (the current design file, the default layout name),
// the save question of a modified element (J saves, N drops, A keeps the element), a cancelled
// popup, and the close (9005); the load results with their messages and the packager question in
// both modes, the running command the "_load" program sees, and a module switch to a program the
// program directory does not hold.

#include <unistd.h>

#include <ctime>

#include "routix_routerfx.h"
#include "rtp_routix.h"
#include "tst_files.h"
#include "ule.h"

namespace {

using namespace rtxtest;

void pick(int entry) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
}
void text(const std::string &t) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t.c_str(), 0, 0, 0), 0);
}

class Load : public Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    rtp_routixprofile();
    rtp_elemwire();
    ASSERT_EQ(rtp_menubar(), 0);
    vis_boxshow = answerbox;
    g_answers.clear();
    std::snprintf(rtp_shell().defelem, sizeof rtp_shell().defelem, "%s", "board");
    // A second layout in the file, "other".
    led_st().elemname = "other";
    ASSERT_EQ(rtp_saveelem(), 0) << msg();
    ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
  }
};

TEST_F(Load, EveryEntryOfTheLoadPopup) {
  struct Case {
    const char *what;
    int entry;
    std::vector<std::string> answers;  // file and name, as the entry asks them
    int cls;
    const char *name;
    int result;  // 1: the fixture's part has no font ("not clean", but loaded)
  } cases[] = {
      {"layout: file and name", 0, {file_, "other"}, DDB_CLASS_LAYOUTPLAN, "other", 0},
      {"part: file and name", 1, {file_, "dip14"}, DDB_CLASS_LAYOUTPART, "dip14", 1},
      {"default layout: file only", 2, {file_}, DDB_CLASS_LAYOUTPLAN, "board", 0},
      {"project default layout: nothing asked", 3, {}, DDB_CLASS_LAYOUTPLAN, "board", 0},
      {"layout from the project: name only", 4, {"other"}, DDB_CLASS_LAYOUTPLAN, "other", 0},
      {"part from the project: name only", 5, {"dip14"}, DDB_CLASS_LAYOUTPART, "dip14", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
    pick(c.entry);
    for (const std::string &a : c.answers) text(a);
    EXPECT_EQ(rtp_loadelem(nullptr, 0, nullptr, DDB_CLASS_LAYOUTPLAN), c.result) << msg();
    if (c.result == 1) {
      EXPECT_EQ(msg(), "Der Zeichen Font kann nicht geladen werden!");
    }
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(led_st().elemclass, c.cls);
    EXPECT_EQ(led_st().elemname, c.name);
    EXPECT_EQ(std::string(rtp_shell().elemname), c.name);
  }
}

TEST_F(Load, SaveQuestionOfAModifiedElement) {
  struct Case {
    const char *what;
    int answer;
    const char *name;  // loaded afterwards
    bool saved;
    int result;
  } cases[] = {
      {"J saves, then loads", VIS_ANS_YES, "other", true, 0},
      {"N loads without saving", VIS_ANS_NO, "other", false, 0},
      {"A keeps the element", VIS_ANS_CANCEL, "board", false, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
    led_st().modified = 1;
    const std::string before = tst_readfile(file_);
    g_boxes.clear();
    g_answers = {c.answer};
    pick(4);
    text("other");
    EXPECT_EQ(rtp_loadelem(nullptr, 0, nullptr, DDB_CLASS_LAYOUTPLAN), c.result);
    vis_clriactqueue();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("'board' nicht gesichert! Speichern nach"), std::string::npos);
    EXPECT_EQ(led_st().elemname, c.name);
    EXPECT_EQ(tst_readfile(file_) != before, c.saved);
  }
}

TEST_F(Load, CancelledPopupAndClose) {
  pick(-1);
  EXPECT_EQ(rtp_loadelem(nullptr, 0, nullptr, DDB_CLASS_LAYOUTPLAN), -1);
  EXPECT_EQ(led_st().elemname, "board");
  EXPECT_EQ(rtp_closeelem(), 0);
  EXPECT_EQ(led_st().elemclass, -1);
  EXPECT_EQ(std::string(rtp_shell().elemname), "");
}

// Waits for the next second of the clock (element dates have one-second resolution).
void nextsecond() {
  const std::time_t t = std::time(nullptr);
  while (std::time(nullptr) == t) usleep(5000);
}

// A layout of the load test's library in the fixture's file with its traces, rules and netlist.
void writelayout(const std::string &f, const std::string &name, const ldmtok::Toks &body,
                 const ldmtok::Toks &net = ldmls::netlist()) {
  ASSERT_EQ(ldmfix::write(f, 100, name, ldmls::layout(body)), 0);
  ASSERT_EQ(ldmfix::write(f, 150, name, ldmls::traces()), 0);
  ASSERT_EQ(ldmfix::write(f, 160, name, ldmfix::drcparams(1, {})), 0);
  ASSERT_EQ(ldmfix::write(f, 200, name, net), 0);
}

// Results 2 (a part's package missing) and 3 (a connected pin missing) load the layout with
// their message and no "geladen." message; a "n" to the packager question (a logical netlist
// newer than the layout's assignment list) loads nothing and keeps the loaded element. Both by
// the command line's load and by the popup.
TEST_F(Load, ResultsAndThePackagerQuestionInBothModes) {
  writelayout(file_, "noparts", ldmls::layoutbody("std", "nomacro"));
  writelayout(file_, "nopins", ldmls::layoutbody("std"), ldmls::netlist("9"));
  writelayout(file_, "pack", ldmls::layoutbody("std"));
  ASSERT_EQ(ldmfix::write(file_, 201, "pack", ldmfix::runlog()), 0);
  nextsecond();
  ASSERT_EQ(ldmfix::write(file_, 901, "sheet1", ldmfix::runlog()), 0);
  struct Case {
    const char *name;
    std::vector<std::string> answers;  // the packager question's
    int result;
    const char *message;  // null: the loaded element's message
    const char *loaded;
  } cases[] = {
      {"noparts", {}, 2, "Einzelne Teile fehlen im Bild (sind nicht ladbar)!", "noparts"},
      {"nopins", {}, 3, "Einige angeschlossene Pins fehlen!", "nopins"},
      {"pack", {"n"}, -1, nullptr, "board"},
      {"pack", {"j"}, 0, nullptr, "pack"},
  };
  for (int fromcmdline = 0; fromcmdline < 2; fromcmdline++) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fromcmdline ? " command line" : " popup"));
      ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
      vis_clrmsg();
      if (!fromcmdline) {
        pick(4);
        text(c.name);
      }
      for (const std::string &a : c.answers) text(a);
      EXPECT_EQ(rtp_loadelem(file_.c_str(), fromcmdline, c.name, DDB_CLASS_LAYOUTPLAN), c.result);
      EXPECT_EQ(vis_iactcount(), 0);
      EXPECT_EQ(led_st().elemname, c.loaded);
      EXPECT_EQ(std::string(rtp_shell().elemname), c.loaded);
      EXPECT_EQ(led_st().elemclass, DDB_CLASS_LAYOUTPLAN);
      if (c.message) {
        EXPECT_EQ(msg(), c.message);
      } else if (c.result == 0) {
        EXPECT_EQ(msg(), "Layout '" + std::string(c.loaded) + "' Datei '" + file_ + "' geladen.");
      }
    }
  }
}

// The command line's first pass by its fifth argument: a layout, "PART", the "OPK" forms (the
// program notes the element it finds) and any other word (a layout).
TEST_F(Load, CommandLineForms) {
  ASSERT_TRUE(tst_needprogram("opk"));
  const std::string log = dir_.file("form.log");
  ASSERT_EQ(
      eventprogram(dir_, "rtx_form", log, "\"%d %s\\n\", vux_planddbclass(), vux_planename()"), "");
  ule_install();
  rtp_registerhost();
  struct Case {
    const char *elem, *arg5;
    int result;
    int cls;
    const char *loaded, *ran;  // ran: the program's line, null when it did not run
  } cases[] = {
      {"other", nullptr, 0, 100, "other", nullptr},
      {"dip14", "PART", 0, 101, "dip14", nullptr},
      {"other", "OPK:rtx_form", 0, 100, "other", "100 other"},
      {"other", "OPK_QUIT:rtx_form", 1, 100, "other", "100 other"},
      {"rtx_form", "OPK", 0, 100, "board", "100 board"},  // nothing loaded
      {"rtx_form", "OPK_QUIT", 1, 100, "board", "100 board"},
      {"other", "anything", 0, 100, "other", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.elem) + " " + (c.arg5 ? c.arg5 : "-"));
    ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
    std::filesystem::remove(log);
    int code = -1;
    EXPECT_EQ(rtp_firstpass(file_.c_str(), c.elem, c.arg5, &code), c.result);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(led_st().elemclass, c.cls);
    EXPECT_EQ(led_st().elemname, c.loaded);
    EXPECT_EQ(filelines(log), c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>{});
    EXPECT_EQ(led_st().cmdid, -1);
    EXPECT_EQ(led_st().cmdlevel, 0);
  }
}

// Every load and the close run the "_load" program under the view command 101 (the load's zoom
// to the whole element; the close sets it itself), whatever command runs: the command line's
// load (200), the close (9005), the load command (903); the command id comes back afterwards.
TEST_F(Load, LoadEventSeesTheRunningCommand) {
  ASSERT_TRUE(tst_needprogram("opk"));
  const std::string log = dir_.file("load.log");
  ASSERT_EQ(eventprogram(dir_, "ar_load", log, "\"%d\\n\", vux_getactmenu()"), "");
  ule_install();  // the editor functions the program calls
  rtp_registerhost();
  int code = -1;
  EXPECT_EQ(rtp_firstpass(file_.c_str(), "board", nullptr, &code), 0);
  EXPECT_EQ(rtp_dispatch(9005, 0), 0);
  EXPECT_EQ(led_st().elemclass, -1);
  pick(4);
  text("board");
  EXPECT_EQ(rtp_dispatch(903, 0), 0);
  EXPECT_EQ(led_st().elemname, "board");
  EXPECT_EQ(filelines(log), (std::vector<std::string>{"101", "101", "101"}));
  EXPECT_EQ(led_st().cmdid, -1);
}

// A switch to a module the program directory does not hold: "Aufruf des Programmmoduls
// fehlgeschlagen!", routix stays with its element, no "_exit" ran, the next-module strings are
// cleared; before it the save question (with the confirmation flag) and the colour table step.
TEST_F(Load, ModuleSwitchToAMissingModule) {
  ASSERT_TRUE(tst_needprogram("opk"));
  const std::string log = dir_.file("exit.log");
  ASSERT_EQ(eventprogram(dir_, "ar_exit", log, "\"exit\\n\""), "");
  rtp_registerhost();
  const std::string progdir = utl_progdir();
  utl_setprogdir(dir_.path().c_str());
  struct Case {
    const char *what;
    int modified, confirm, answer;
    int colorstored, colorchanged;
    bool saved, colortable, tried;
  } cases[] = {
      {"colours stored and changed: written", 0, 0, 0, 1, 1, false, true, true},
      {"colours stored, unchanged", 0, 0, 0, 1, 0, false, false, true},
      {"colours changed, not stored", 0, 0, 0, 0, 1, false, false, true},
      {"modified: saved at once", 1, 0, 0, 0, 0, true, false, true},
      {"asked, J", 1, 1, VIS_ANS_YES, 0, 0, true, false, true},
      {"asked, N", 1, 1, VIS_ANS_NO, 0, 0, false, false, true},
      {"asked, A: stays", 1, 1, VIS_ANS_CANCEL, 1, 1, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file_);
    ASSERT_EQ(writeboard(file_), 0);  // a fresh file without colour table
    ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
    const std::string before = tst_readfile(file_);
    RtpShell &sh = rtp_shell();
    led_st().modified = c.modified;
    led_st().colortablemode = c.colorstored;
    sh.colorchanged = c.colorchanged;
    sh.confirmswitch = c.confirm;
    sh.nextmod[0] = "other.ddb";
    g_boxes.clear();
    g_answers = {c.answer};
    vis_clrmsg();
    EXPECT_EQ(rtp_dispatch(9010, 0), 0);
    EXPECT_EQ(g_boxes.size(), c.confirm ? 1u : 0u);
    EXPECT_EQ(msg(), c.tried ? "Aufruf des Programmmoduls fehlgeschlagen!" : "");
    EXPECT_EQ(led_st().elemname, "board");
    EXPECT_EQ(ldmls::exists(file_, 501, "board"), c.colortable || (c.saved && c.colorstored));
    EXPECT_EQ(rtp_unsaved() == 0, c.saved || !c.modified);
    if (!c.saved && !c.colortable) {
      EXPECT_EQ(tst_readfile(file_), before);
    }
    EXPECT_EQ(sh.nextmod[0], "");
    EXPECT_FALSE(std::filesystem::exists(log));
  }
  rtp_shell().confirmswitch = 0;
  led_st().colortablemode = 0;
  utl_setprogdir(progdir.c_str());
}

}  // namespace
