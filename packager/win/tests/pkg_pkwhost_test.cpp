// The packager's host table over the window library, under the offscreen platform: text window
// lines, the message line, the questions with queued answers, the information box, the key
// wait, the element choice and the database error text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddb.h"
#include "pkw.h"
#include "tst_files.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_testenv.h"
#include "vis_textwin.h"

namespace {

// Filled by recordbox and emptied in SetUp; a list still empty after a question shows that the
// queue answered it without a box.
std::vector<std::string> g_boxes;
// Takes the place of the real box display: it notes "title|text" and returns the first permitted
// answer, so no test blocks on a box.
int recordbox(const VisBoxReq *r) {
  g_boxes.push_back(std::string(r->title) + "|" + r->text);
  return r->answers[0];
}

class PkwHost : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_clriactqueue();
    vis_abortcount = 0;
    g_boxes.clear();
    saved_ = vis_boxshow;
    vis_boxshow = recordbox;
  }
  void TearDown() override {
    // The box function, the queue, the text window and the frame style are process-wide, so each
    // is put back; colours and layout follow the style and are computed last.
    vis_boxshow = saved_;
    vis_clriactqueue();
    vis_textwinend();
    vis_frameform.style = 0;
    vis_uicolors();
    vis_relayout();
  }
  int (*saved_)(const VisBoxReq *) = nullptr;
  const PkgHost &h = pkw_host();
};

// Queues one text answer, which the next question takes instead of asking.
void answer(const char *t) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0); }

TEST_F(PkwHost, TextWindowAndMessageLine) {
  vis_frameform.style = 1;  // the menu-bar frame style keeps the lines for scrolling back
  vis_uicolors();
  vis_relayout();
  vis_pumpmessages();
  h.textclear();
  h.textline("eins");
  h.textline("zwei");
  EXPECT_EQ(vis_textstore.lines, (std::vector<std::string>{"eins", "zwei"}));
  h.textclear();
  EXPECT_TRUE(vis_textstore.lines.empty());
  h.message("Status", 0);
  EXPECT_STREQ(vis_msgline.text, "Status");
  EXPECT_EQ(vis_msgline.highlight, 0);
  h.message("Fehler", 1);
  EXPECT_STREQ(vis_msgline.text, "Fehler");
  EXPECT_NE(vis_msgline.highlight, 0);
}

TEST_F(PkwHost, QuestionsBoxesAndWaits) {
  struct Case {
    const char *answer;
    int yesno, ync;
  };
  // Each question uses up one queued answer, so it is queued twice per case. "a" gives 0 from
  // yesno, which has no cancel result, and -1 from yesnocancel.
  for (const Case &c : {Case{"j", 1, 1}, Case{"n", 0, 0}, Case{"a", 0, -1}}) {
    SCOPED_TRACE(c.answer);
    answer(c.answer);
    EXPECT_EQ(h.yesno("Frage?", ""), c.yesno);
    answer(c.answer);
    EXPECT_EQ(h.yesnocancel("Frage?", ""), c.ync);
  }
  // None of the six questions above opened a box.
  EXPECT_TRUE(g_boxes.empty());
  h.info("Hinweis");
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Info|Hinweis"}));
  vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 'x', 0);
  EXPECT_EQ(h.keywait("Weiter mit beliebiger Taste.") & 0xFF, 'x');
  EXPECT_STREQ(vis_msgline.text, "Weiter mit beliebiger Taste.");
}

TEST_F(PkwHost, ElementChoiceAndDatabaseErrorText) {
  TstDir dir("pkwhost.");
  char name[PKG_HOSTNAMELEN + 1] = "old";
  answer("Board2");
  EXPECT_EQ(h.elemchoice(name, dir.file("d.ddb").c_str(), DDB_CLASS_LAYOUTPLAN), 0);
  // The typed "Board2" comes back in lower case.
  EXPECT_STREQ(name, "board2");
  answer("\x03");
  EXPECT_EQ(h.elemchoice(name, dir.file("d.ddb").c_str(), DDB_CLASS_LAYOUTPLAN), -1);
  ddb_seterror(DDB_ERR_NOTFOUND, "u1", "/x/d.ddb");
  EXPECT_EQ(h.dberrtext(), "Element 'u1' in '/x/d.ddb' nicht gefunden!");
}

}  // namespace
