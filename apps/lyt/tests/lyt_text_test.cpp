// Texts on a loaded fixture board (workspace 0..5000 x 0..4000, origin (0, 0); the text "T" at
// (100, 100) on documentary layer 1 side 1): new texts placed through the dispatcher with queued
// pointer, menu and text answers (angles, sizes, mirroring with the mirror-layer modes, styles,
// the measured "#" text, the workspace question, aborting), changing and deleting texts, each
// with undo and redo, and the font choice.
#include "lyt_text.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "ldm_items.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_names.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_dispsw.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_poly.h"
#include "vis_menu.h"
#include "vis_svc.h"

namespace {

using lyttest::boxes;

constexpr double PI = 3.141592653589793;
constexpr double MM = 37.795275590551185;     // internal units per mm
constexpr int DOC3 = LDM_LAYER_DOC + 16 * 2;  // documentary layer 3, side 1
constexpr int kWhite = 15;

class Text : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(writeboard(file_, "board"), 0);
    ASSERT_EQ(loadboard(), 0);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_registerhost();
    led_shellops().runulprog = lyttest::recprog;
    ASSERT_EQ(led_aftercmd(), 0);
    for (int l : {int(LDM_LAYER_DOC), LDM_LAYER_DOC + 1, DOC3, DOC3 + 1, 0, 1})
      led_showlayer(l, kWhite, 0);
    lyt_textmode() = 0;
    lyt_laydefmode() = 2;
    lyt_polyst().lastlayer = DOC3;
    *lyt_dblparref(11) = 1.0;
    *lyt_dblparref(17) = 0;
    *lyt_intparref(19) = 0;
    lyt_strparref(2)->clear();
    led_st().dynlimits = 0;
    vis_msgreset();
  }
  void TearDown() override {
    lyt_laydefmode() = 0;
    vis_menureset();
    FilesTest::TearDown();
  }
  // The live text node with string s, or null.
  static LdmNode *textnode(const std::string &s) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP == LDM_ITEM_TEXT && s == static_cast<const LdmText *>(e->data)->STR) return n;
    }
    return nullptr;
  }
  static const LdmText *text(const std::string &s) {
    LdmNode *n = textnode(s);
    return n ? static_cast<const LdmText *>(ldm_entry(n->POOL)->data) : nullptr;
  }
  // Macro-table entries holding a text with string s, placed or not.
  static int entries(const std::string &s) {
    int count = 0;
    for (int i = 0; i < ldm_entrycount(); ++i) {
      const LdmEntry *e = ldm_entry(i);
      count += e && e->data && e->TYP == LDM_ITEM_TEXT &&
               s == static_cast<const LdmText *>(e->data)->STR;
    }
    return count;
  }
  static std::string msg() { return vis_msgline.text; }
};

TEST_F(Text, NewTextAtAPointWithUndoAndRedo) {
  answer("hello");
  mouse(2000, 1500);
  run(600);
  const LdmText *t = text("hello");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->X, 2000);
  EXPECT_EQ(t->Y, 1500);
  EXPECT_EQ(t->SIZE, 1.0f);
  EXPECT_EQ(t->ANGLE, 0);
  EXPECT_EQ(t->LAYER, DOC3);
  EXPECT_EQ(t->MODE, ldm_setup.doc[2].mode & 15);
  EXPECT_EQ(t->VAR, 100);
  EXPECT_EQ(led_st().undo.pending, "Neuer Text 'hello'");
  EXPECT_EQ(*lyt_strparref(2), "hello");
  EXPECT_EQ(lyt_polyst().lastlayer, DOC3);
  run(9003);
  EXPECT_EQ(text("hello"), nullptr);
  run(9004);
  ASSERT_NE(text("hello"), nullptr);
  EXPECT_EQ(text("hello")->X, 2000);
}

// A text paste takes the clipboard's text without the question, once.
TEST_F(Text, PastedTextTakesTheClipboard) {
  if (vis_setclipboard("pasted") != 0) GTEST_SKIP() << "no clipboard";
  lyt_textpaste() = 1;
  mouse(2000, 1500);
  run(600);
  ASSERT_NE(text("pasted"), nullptr);
  EXPECT_EQ(lyt_textpaste(), 0);
  answer("typed");
  mouse(2200, 1500);
  run(600);
  EXPECT_NE(text("typed"), nullptr);
}

TEST_F(Text, PlacementMenuChoices) {
  const int top = ldm_elem.state.T;  // the top layer code of the fixture's layer model
  struct Case {
    const char *name;
    const char *text;
    int layer, mlmode;
    std::function<void()> queue;  // after the text answer
    bool placed;                  // placed at (2000, 1500), else at the origin
    double angle, size;
    int mirror, outlayer, style;
    const char *message = nullptr;  // last message, null: not checked
  } cases[] = {
      {"right from 0 is 270", "r", DOC3, 0, [] { menu(5); }, true, 3 * PI / 2, 1, 0, DOC3, 0},
      {"left twice is 180", "l", DOC3, 0, [] { menu(4), menu(4); }, true, PI, 1, 0, DOC3, 0},
      {"angle input", "a", DOC3, 0, [] { menu(6), answer("30"); }, true, PI / 6, 1, 0, DOC3, 0},
      {"mirror, mode 0 keeps the layer", "m0", DOC3, 0, [] { menu(9); }, true, 0, 1, 1, DOC3, 0},
      {"mirror, mode 1 turns the side", "m1", DOC3, 1, [] { menu(9); }, true, 0, 1, 1, DOC3 + 1, 0},
      {"mirror back, mode 1", "m1b", DOC3 + 1, 1, [] { menu(9), menu(8); }, true, 0, 1, 0, DOC3 + 1,
       0},
      {"mode 1 leaves signal layers", "s1", 0, 1, [] { menu(9); }, true, 0, 1, 1, 0, 0},
      {"mode 2 mirrors layer 0 to top", "s2", 0, 2, [] { menu(9); }, true, 0, 1, 1, LDM_LAYER_TOP,
       0},
      {"mode 2 mirrors top layer 1", "s3", top, 2, [] { menu(9); }, true, 0, 1, 1, 0, 0},
      {"centred width then right", "c", DOC3, 0, [] { menu(12), menu(14); }, true, 0, 1, 0, DOC3,
       0x800},
      {"centred height and width", "h", DOC3, 0, [] { menu(13), menu(12); }, true, 0, 1, 0, DOC3,
       0x600},
      {"left-aligned clears", "lc", DOC3, 0, [] { menu(13), menu(14), menu(11); }, true, 0, 1, 0,
       DOC3, 0},
      {"size 5 mm", "z", DOC3, 0, [] { menu(7), answer("5"); }, true, 0, 5 * MM / 96, 0, DOC3, 0},
      {"size 0 for a plain text", "p0", DOC3, 0, [] { menu(7), answer("0"); }, true, 0, 1, 0, DOC3,
       0, "Ungueltiger numerischer Wert!"},
      {"size 0 for a $ text", "$v", DOC3, 0, [] { menu(7), answer("0"); }, false, 0, 0, 0, DOC3, 0},
      {"layer change", "lay", DOC3, 0, [] { menu(10), popup(0); }, true, 0, 1, 0,
       ldm_setup.sig[0].code, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_msgreset();
    lyt_polyst().lastlayer = c.layer;
    *lyt_intparref(19) = c.mlmode;
    *lyt_dblparref(17) = 0;
    *lyt_dblparref(11) = 1.0;
    lyt_textmode() = 0;
    answer(c.text);
    c.queue();
    if (c.placed) mouse(2000, 1500);
    run(600);
    const LdmText *t = text(c.text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->X, c.placed ? 2000 : 0);
    EXPECT_EQ(t->Y, c.placed ? 1500 : 0);
    EXPECT_NEAR(t->ANGLE, c.angle, 1e-6);
    EXPECT_NEAR(t->SIZE, c.size, 1e-6);
    EXPECT_EQ(t->MIRROR, c.mirror);
    EXPECT_EQ(t->LAYER, c.outlayer);
    EXPECT_EQ(t->MODE & 0xFC0, c.style);
    // The choices became the defaults of the next text.
    EXPECT_NEAR(*lyt_dblparref(17), c.angle, 1e-6);
    EXPECT_NEAR(*lyt_dblparref(11), c.size == 0 ? 1.0 : c.size, 1e-6);
    EXPECT_EQ(lyt_textmode(), c.mirror | c.style);
    EXPECT_EQ(lyt_polyst().lastlayer, c.outlayer);
    if (c.message) {
      EXPECT_TRUE(lyttest::inhistory(c.message));
    }
  }
}

TEST_F(Text, MeasuredTextWorkspaceQuestionAndAbort) {
  // "#": the distance of two picked points becomes the text.
  answer("#");
  mouse(1000, 1000);
  mouse(1000 + 10 * MM, 1000);
  mouse(2000, 1500);
  run(600);
  EXPECT_NE(text(" 10.0mm"), nullptr);
  // A text whose box leaves the workspace asks; no goes on, yes switches the limits on.
  answer("edge");
  mouse(4990, 3990);
  answer("n");
  mouse(2500, 2500);
  run(600);
  ASSERT_NE(text("edge"), nullptr);
  EXPECT_EQ(text("edge")->X, 2500);
  EXPECT_EQ(led_st().dynlimits, 0);
  answer("edge2");
  mouse(4990, 3990);
  answer("j");
  run(600);
  ASSERT_NE(text("edge2"), nullptr);
  EXPECT_EQ(text("edge2")->X, 4990);
  EXPECT_EQ(led_st().dynlimits, 1);
  // An aborted text leaves no entry behind.
  answer("gone");
  menu(4);
  menu(15);  // "%&Abbruch"
  run(600);
  EXPECT_EQ(entries("gone"), 0);
  EXPECT_EQ(led_st().ul35, 1);
  // A cancelled text question leaves everything as it was (the aborted text stays the last).
  const int count = ldm_entrycount();
  answer("\x03");
  run(600);
  EXPECT_EQ(*lyt_strparref(2), "gone");
  EXPECT_EQ(ldm_entrycount(), count);
}

TEST_F(Text, ChangeAndDeleteWithUndoAndRedo) {
  LdmNode *old = textnode("T");
  ASSERT_NE(old, nullptr);
  const LdmText before = *text("T");
  mouse(130, 140);
  answer("U");
  run(603);
  ASSERT_EQ(text("T"), nullptr);
  const LdmText *u = text("U");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->X, before.X);
  EXPECT_EQ(u->Y, before.Y);
  EXPECT_EQ(u->LAYER, before.LAYER);
  EXPECT_EQ(u->MODE, before.MODE);
  EXPECT_EQ(u->SIZE, before.SIZE);
  run(9003);
  EXPECT_NE(text("T"), nullptr);
  EXPECT_EQ(text("U"), nullptr);
  run(9004);
  EXPECT_EQ(text("T"), nullptr);
  ASSERT_NE(text("U"), nullptr);
  // Delete.
  mouse(130, 140);
  run(604);
  EXPECT_EQ(text("U"), nullptr);
  EXPECT_EQ(msg(), std::string("Text 'U' ") + led_layername(before.LAYER) + " geloescht.");
  EXPECT_EQ(led_st().undo.pending, "Text loeschen 'U'");
  run(9003);
  EXPECT_NE(text("U"), nullptr);
  run(9004);
  EXPECT_EQ(text("U"), nullptr);
  run(9003);
  // Anchored texts are refused.
  textnode("U")->flags |= LDM_NODE_GLUED;
  for (int id : {603, 604}) {
    SCOPED_TRACE(id);
    vis_msgreset();
    mouse(130, 140);
    run(id);
    EXPECT_EQ(msg(), "Element ist verankert!");
    EXPECT_NE(text("U"), nullptr);
  }
}

TEST_F(Text, FontChoice) {
  const std::string fonts = path("lyt.fnt");
  ASSERT_EQ(ldmfix::write(fonts, DDB_CLASS_FONT, "mine", ldmfix::fontelem(ldmfix::samplefont())),
            0);
  setenv("VUX_FONTLIB", fonts.c_str(), 1);
  struct Case {
    const char *answer;
    const char *font;     // element font afterwards
    const char *message;  // null: none shown
  } cases[] = {
      {"\x03", "std", nullptr},
      {"", "std", "Ungueltiger Name ''!"},
      {"* x", "std", "Ungueltiger Name '* x'!"},
      {"Mine extra", "mine", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_msgreset();
    answer(c.answer);
    run(606);
    EXPECT_STREQ(ldm_elem.font, c.font);
    if (c.message) {
      EXPECT_EQ(msg(), c.message);
    }
    if (!c.message) {
      EXPECT_EQ(msg(), "");
    }
  }
  EXPECT_STREQ(ldm_fontname(), "mine");
  // A font the files do not hold: the database error, the element's font stays.
  answer("none");
  run(606);
  EXPECT_STREQ(ldm_elem.font, "mine");
  EXPECT_NE(msg(), "");
  unsetenv("VUX_FONTLIB");
}

}  // namespace
