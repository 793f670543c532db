// Text output window: control characters, paging with a key wait, new pages of line output,
// the scroll-back store of the menu-bar frame style and its scroll positions.
#include "vis_textwin.h"

#include <string>
#include <vector>

#include "vis_display.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_mainwin.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

struct TextWin : ::testing::Test {
  void SetUp() override {
    vistest::openwindow();
    vis_openwin();
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_textwinend();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_textwinend();
    vis_textwinbufend();
    if (vis_frameform.style) {
      vis_frameform.style = 0;
      vis_uicolors();
      vis_relayout();
    }
  }
  static int rows() {
    int r, c;
    vis_textwinsize(&r, &c);
    return r;
  }
};

TEST_F(TextWin, ControlCharacters) {
  struct Case {
    const char *text;
    int col;
  } cases[] = {
      {"12345\t", 8},
      {"12345678\t", 16},
      {"abc\rx", 1},
      {"ab\b\b\b", 0},
      {"a\x01"
       "b",
       2},
  };
  for (const Case &c : cases) {
    vis_textwinend();
    vis_textout(c.text);
    EXPECT_EQ(vis_svc.textcol, c.col) << c.text;
    EXPECT_EQ(vis_svc.textrow, 0) << c.text;
  }
  vis_textwinend();
  vis_textout("Liste\n\tEintrag 1\n\tEintrag 2\n");
  EXPECT_EQ(vis_svc.textrow, 3);
  vistest::expectgolden("vis_textwin");
}

TEST_F(TextWin, PagingWaitsForAKeyLineOutputDoesNot) {
  int r = rows();
  ASSERT_GT(r, 2);
  // The line end of the R-th line waits for a key (taken from the queue) and starts a new page.
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0);
  std::string page;
  for (int i = 0; i < r; ++i) page += "Zeile\n";
  vis_textout(page.c_str());
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(vis_svc.textrow, 0);
  vis_textout("weiter");
  EXPECT_EQ(vis_svc.textrow, 0);
  EXPECT_EQ(vis_svc.textcol, 6);

  // vis_textwinline starts the new page without waiting.
  vis_textwinend();
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0);
  for (int i = 0; i < r; ++i) vis_textwinline("Zeile");
  EXPECT_EQ(vis_svc.textrow, r);
  vis_textwinline("neue Seite");
  EXPECT_EQ(vis_svc.textrow, 1);
  EXPECT_EQ(vis_iactcount(), 1);
}

TEST_F(TextWin, ScrollBackStore) {
  // Classic frame style: nothing is stored.
  vis_textoutline("eins");
  EXPECT_TRUE(vis_textstore.lines.empty());
  vis_frameform.style = 1;
  vis_uicolors();
  vis_relayout();
  vis_textwinend();
  int r = rows();
  for (int i = 0; i < r; ++i) vis_textoutline(("Zeile " + std::to_string(i)).c_str());
  EXPECT_EQ(int(vis_textstore.lines.size()), r);
  // A full screen: the store is kept and its last line is shown again in row 0.
  vis_textoutline("die laengste Zeile von allen");
  EXPECT_EQ(int(vis_textstore.lines.size()), r + 1);
  EXPECT_EQ(vis_svc.textrow, 2);
  EXPECT_EQ(vis_textstore.longest, 28);
  // vis_textwinline empties the store when it starts a new page.
  vis_textwinend();
  EXPECT_TRUE(vis_textstore.lines.empty());
  EXPECT_EQ(vis_textstore.longest, 0);
}

TEST(TextScroll, CentreOfAScrollPosition) {
  EXPECT_DOUBLE_EQ(vis_textscrollcentre(100, 20, 0, 30000), 50);
  EXPECT_DOUBLE_EQ(vis_textscrollcentre(100, 20, 0, 6000), 10);
  EXPECT_DOUBLE_EQ(vis_textscrollcentre(100, 20, 24000, 6000), 90);
  EXPECT_DOUBLE_EQ(vis_textscrollcentre(100, 20, 12000, 6000), 50);
}

}  // namespace

// A resize draws the frame anew (the work area cleared); the text screen comes back as it was
// written: grown and back at the old size the window shows the very picture again.
TEST_F(TextWin, KeptOverAResize) {
  vis_textwinend();
  vis_textout("Liste\n\tEintrag 1\n\tEintrag 2\n");
  const std::vector<uint32_t> before = vistest::frame();
  for (int grow : {40, 0}) {
    ASSERT_TRUE(vistest::resizewindow(VIS_SCENE_W + grow, VIS_SCENE_H + grow));
    vis_main.draww = vis_main.clientw;
    vis_main.drawh = vis_main.clienth;
    vis_relayout();
  }
  EXPECT_EQ(vistest::frame(), before);
  vis_main.redraw = 0;
}
