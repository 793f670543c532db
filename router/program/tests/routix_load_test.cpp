// routix's asking load (903, popup 127) on the fixture board with queued answers: every entry of
// the popup with its file and name questions (the current design file, the default layout name),
// the save question of a modified element (J saves, N drops, A keeps the element), a cancelled
// popup, and the close (9005).

#include "routix_routerfx.h"
#include "rtp_routix.h"
#include "tst_files.h"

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

}  // namespace
