// Command history: adding past 50, repeat with the current position, program entries handed
// out once, browsing with save and append.
#include "vis_cmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vis_dberr.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_svc.h"
#include "vis_ulpar.h"

namespace {

// The history is one global object, so it is emptied before and after each test; ids and positions
// checked below can then be counted from zero.
struct CmdHist : ::testing::Test {
  void SetUp() override { vis_cmdhistreset(); }
  void TearDown() override { vis_cmdhistreset(); }
  // Lists the recorded ids from the oldest, at index 0, to the newest.
  static std::vector<int> ids() {
    std::vector<int> v;
    for (int i = 0; i < vis_cmdhist.count; ++i) v.push_back(vis_cmdhist.ent[i].id);
    return v;
  }
};

TEST_F(CmdHist, RepeatRunsTheNewestThenWraps) {
  EXPECT_EQ(vis_cmdrepeat(nullptr), VIS_CMD_NOREPEAT);
  ASSERT_EQ(vis_cmdhistadd(103, 0, nullptr, nullptr), 0);
  ASSERT_EQ(vis_cmdhistadd(7, 1, nullptr, nullptr), 0);
  int tree;
  EXPECT_EQ(vis_cmdrepeat(&tree), 7);
  EXPECT_EQ(tree, 1);
  EXPECT_EQ(vis_cmdrepeat(&tree), 7);  // past the newest: back to the wrap position
  EXPECT_EQ(tree, 1);
  // A menu item identifier becomes a command id by dropping the sign and subtracting 100: -203
  // gives 103 and -4902 gives 4802. A small negative number such as -3 comes back unchanged.
  EXPECT_EQ(vis_cmdpickid(-203), 103);
  EXPECT_EQ(vis_cmdpickid(-4902), 4802);
  EXPECT_EQ(vis_cmdpickid(-3), -3);
}

// With room for 50 entries, the 51st add pushes out id 1, so index 0 holds id 2. vis_getcmdbuf
// counts the other way, from the newest: 0 is id 51, 49 is id 2, and 50 is past the oldest and
// fails.
TEST_F(CmdHist, FiftyFirstCommandDropsTheOldest) {
  for (int i = 1; i <= 51; ++i) ASSERT_EQ(vis_cmdhistadd(i, 0, nullptr, nullptr), 0);
  EXPECT_EQ(vis_cmdhist.count, VIS_HISTMAX);
  EXPECT_EQ(vis_cmdhist.ent[0].id, 2);
  EXPECT_EQ(vis_cmdhist.cur, VIS_HISTMAX - 1);
  int id;
  EXPECT_EQ(vis_getcmdbuf(0, &id, nullptr, nullptr), 0);
  EXPECT_EQ(id, 51);
  EXPECT_EQ(vis_getcmdbuf(49, &id, nullptr, nullptr), 0);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(vis_getcmdbuf(50, &id, nullptr, nullptr), -1);
}

// Reading an entry with vis_getcmdbuf only copies its texts. The key text becomes available to
// vis_takemenuprog when vis_cmdrepeat runs the entry, and taking it uses it up, so a second take
// gives null.
TEST_F(CmdHist, ProgramEntryKeyTextIsHandedOutOnce) {
  ASSERT_EQ(vis_storecmdbuf(":k112", "F1"), 0);
  char key[201], text[201];
  int id;
  ASSERT_EQ(vis_getcmdbuf(0, &id, key, text), 0);
  EXPECT_EQ(id, VIS_CMD_PROGRAM);
  EXPECT_STREQ(key, ":k112");
  EXPECT_STREQ(text, "F1");
  EXPECT_EQ(vis_takemenuprog(), nullptr);
  EXPECT_EQ(vis_cmdrepeat(nullptr), VIS_CMD_PROGRAM);
  EXPECT_STREQ(vis_takemenuprog(), ":k112");
  EXPECT_EQ(vis_takemenuprog(), nullptr);
}

TEST_F(CmdHist, BrowseMovesSavesAndAppends) {
  for (int i = 1; i <= 5; ++i) vis_cmdhistadd(i, 0, nullptr, nullptr);
  EXPECT_EQ(vis_cmdhistbrowse(-1), 0);  // not waiting for a command: nothing
  EXPECT_EQ(vis_cmdhist.cur, 4);
  vis_cmdhist.waiting = 1;
  vis_cmdhistbrowse(0);  // start browsing
  EXPECT_EQ(vis_cmdrepeat(nullptr), VIS_CMD_NOREPEAT);
  // The two steps move the position from index 4 to index 2, which is id 3, and end the state in
  // which there is nothing to repeat.
  vis_cmdhistbrowse(-1);
  vis_cmdhistbrowse(-1);
  EXPECT_EQ(vis_cmdhist.browse, 0);
  EXPECT_EQ(vis_cmdrepeat(nullptr), 3);
  EXPECT_EQ(vis_cmdrepeat(nullptr), 4);
  EXPECT_EQ(vis_cmdrepeat(nullptr), 5);
  EXPECT_EQ(vis_cmdrepeat(nullptr), 3);  // wraps to the browse position
  // Ten steps over five entries check that the position stops at either end instead of wrapping or
  // leaving the list.
  for (int i = 0; i < 10; ++i) vis_cmdhistbrowse(-1);
  EXPECT_EQ(vis_cmdhist.cur, 0);
  for (int i = 0; i < 10; ++i) vis_cmdhistbrowse(1);
  EXPECT_EQ(vis_cmdhist.cur, 4);
  vis_cmdhistbrowse(-1);
  vis_cmdhistbrowse(2);  // saves 4 and 5
  EXPECT_EQ(vis_cmdhist.saved, 2);
  // Appending puts the position on the first appended entry, index 5 (id 4), so repeating replays
  // the saved run from its start.
  vis_cmdhistbrowse(3);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 4, 5}));
  EXPECT_EQ(vis_cmdhist.cur, 5);
  // These 45 adds on top of 7 entries overfill the history, yet the saved 4 and 5 survive.
  // Appending them again puts them at indexes 48 and 49.
  for (int i = 10; i < 55; ++i) vis_cmdhistadd(i, 0, nullptr, nullptr);
  vis_cmdhistbrowse(3);  // a full history drops its oldest entries
  EXPECT_EQ(vis_cmdhist.count, VIS_HISTMAX);
  EXPECT_EQ(vis_cmdhist.ent[48].id, 4);
  EXPECT_EQ(vis_cmdhist.ent[49].id, 5);
  EXPECT_EQ(vis_cmdhist.cur, 48);
}

}  // namespace

namespace {

// The interaction queue, the menus and vis_cmdin are global; a record left queued would be taken
// as the next test's first pick.
struct ListIact : ::testing::Test {
  void SetUp() override {
    vis_menureset();
    vis_clriactqueue();
    vis_cmdin = VisCmdInput{};
  }
  void TearDown() override {
    vis_menureset();
    vis_clriactqueue();
  }
  // A failed ASSERT in this helper returns from the helper only; the calling test goes on.
  static void pick(int value, int key, int state) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, value, key, state), 0);
  }
};

TEST_F(ListIact, QueuedPicksByRowAndById) {
  vis_menudefbegin(0);
  VisMenu *main = vis_defmenu(1, 1);
  vis_menuadd(1, "Datei", VIS_ALWAYSBIT);
  vis_menuadd(2, "Ende", VIS_ALWAYSBIT);
  VisMenu *sel = vis_defselmenu(2, 100, 1);
  vis_menuadd(3, "Laden", VIS_ALWAYSBIT);
  vis_menudefend();
  EXPECT_EQ(vis_listiact(0, main, 0, 9, 4, 1, 0, sel, 3), -1);  // nothing queued
  struct Case {
    int byid, value, current, result, buttons, lastkey;
    int key, state;
  } cases[] = {
      {1, 2, 4, 2, 1, -1, 0, 0},       // id of the main menu: left button, no key
      {1, 103, 4, 103, 2, -1, 0, 32},  // id in the selection menu, right button stored
      {1, 555, 4, 4, 1, -1, 0, 0},     // unknown id: the current row
      {1, 555, -1, 0, 1, -1, 0, 0},    // ... or the first row
      {0, 7, 4, 7, 1, -1, 0, 0},       // a row
      {0, 12, 4, 4, 1, -1, 0, 0},      // a row outside 0 .. 9
  };
  // Each call takes the one record just queued, so the cases don't affect each other.
  for (const Case &c : cases) {
    pick(c.value, c.key, c.state);
    EXPECT_EQ(vis_listiact(0, main, 0, 9, c.current, c.byid, 0, sel, 3), c.result) << c.value;
    EXPECT_EQ(vis_cmdin.buttons, c.buttons) << c.value;
    EXPECT_EQ(vis_cmdin.lastkey, c.lastkey) << c.value;
  }
  // flags bit 0: the stored key comes with it; a first mouse record with a key is a key.
  pick(1, 65, 0);
  // The pick itself still counts, but since a key comes with it, no button is reported: 0 instead
  // of the 1 seen in the cases above.
  EXPECT_EQ(vis_listiact(1, main, 0, 9, 0, 1, 0, sel, 3), 1);
  EXPECT_EQ(vis_cmdin.lastkey, 65);
  EXPECT_EQ(vis_cmdin.buttons, 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 27, 0x80), 0);
  EXPECT_EQ(vis_listiact(1, main, 0, 9, 0, 1, 0, sel, 3), 0);
  EXPECT_EQ(vis_cmdin.lastkey, 27);
  // A record of another kind empties the queue.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
  pick(1, 0, 0);
  // The text record is first in the queue, so the valid pick behind it is thrown away too and the
  // result is -1.
  EXPECT_EQ(vis_listiact(0, main, 0, 9, 0, 1, 0, sel, 3), -1);
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace

namespace {

// Builds a main menu whose entry 2 opens selection menu 100, where entry 4 has one sub-entry.
// Command 104 therefore reads "Datei -> Laden"; the "&" and "?-" marks don't show in titles.
struct Title : ::testing::Test {
  void SetUp() override {
    vis_menureset();
    vis_cmdhistreset();
    vis_cmdin = VisCmdInput{};
    vis_cmdtitle.progtitle = "Layout Editor";
    vis_cmdtitle.filename = nullptr;
    vis_frameform.style = 1;  // menu bar
    vis_menudefbegin(0);
    vis_defmenu(1, 1);
    vis_menuadd(2, "&Datei", VIS_ALWAYSBIT);
    vis_menuadd(5, "Ende", VIS_ALWAYSBIT);
    vis_defselmenu(3, 100, 2);
    vis_menuadd(4, "&Laden", VIS_ALWAYSBIT);
    vis_menuadd(0, "?-Bibliothek", VIS_ALWAYSBIT);
    vis_endmainmenu();
  }
  void TearDown() override {
    vis_frameform.style = 0;
    vis_menureset();
    vis_cmdhistreset();
    vis_cmdtitle = VisCmdTitle{};
  }
};

TEST_F(Title, TitlesOfTheCommandLoop) {
  vis_settitle(1);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor");
  vis_cmdtitle.filename = "/d/board.ddb";
  vis_settitle(0);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor /d/board.ddb");
  vis_cmdtitle.filename = nullptr;
  // This is the raw item identifier, not converted by vis_cmdpickid. It names no command, so the
  // title stays plain.
  ASSERT_EQ(vis_cmdhistadd(-204, 0, nullptr, nullptr), 0);  // an invalid (negative) id
  vis_settitle(1);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor");
  vis_cmdhistadd(vis_cmdpickid(vis_menucmdid(100, 4)), 0, nullptr, nullptr);  // 104
  vis_settitle(1);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor - RM:Datei -> Laden");
  vis_settitle(0);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor - [Datei -> Laden]");
  // vis_settitle isn't called here: adding this entry with 1 as the second argument already sets
  // the title.
  vis_cmdhistadd(vis_menus.subtable[0]->id, 1, nullptr, nullptr);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor - [Datei -> Laden -> Bibliothek]");
  vis_cmdhistadd(5, 0, nullptr, nullptr);
  vis_frameform.style = 3;  // buttons swapped
  vis_settitle(1);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor - LM:Ende");
  vis_frameform.style = 1;
  vis_storecmdbuf("prog.opk", "Mein Programm");
  vis_settitle(1);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor - RM:Mein Programm");
  // While input is posted, mode 0 leaves the title as it was, here still the text set by mode 1.
  vis_svc.posted = 3;
  vis_settitle(0);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor - RM:Mein Programm");
  vis_svc.posted = -1;
  // With nothing posted, this last key makes mode 0 show [OPK] in place of the newest history
  // entry.
  vis_cmdin.lastkey = 0x4001;
  vis_settitle(0);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor - [OPK]");
  vis_cmdin.lastkey = -1;
  vis_frameform.style = 0;  // classic: mode 1 is the plain title
  vis_settitle(1);
  EXPECT_EQ(vis_cmdtitle.text, "Layout Editor");
  vis_cmdtitle.progtitle = "A program title that is longer than forty bytes";
  vis_settitle(1);
  EXPECT_EQ(vis_cmdtitle.text, "A program title that is longer than fort");
}

}  // namespace

namespace {

// The rows run in order and build on each other: 16 and -1 are refused for parameter 12, which
// must still hold the 15 of the row before. Parameters 11, 37 and 42 store any nonzero value tried
// here as 1, while 26 and 52 keep the number itself.
TEST(LibraryParams, NumbersRangesAndTheirState) {
  static const struct {
    int number, value, rc, stored;
  } kCases[] = {
      {11, 5, 0, 1},    {11, 0, 0, 0},   {12, 15, 0, 15}, {12, 16, -1, 15},
      {12, -1, -1, 15}, {26, -7, 0, -7}, {37, 2, 0, 1},   {52, 0, 0, 0},
      {52, 9, 0, 9},    {52, -1, 0, -1}, {42, 0, 0, 0},   {42, 3, 0, 1},
  };
  for (const auto &c : kCases) {
    EXPECT_EQ(vis_setintpar(c.number, c.value), c.rc) << c.number << " " << c.value;
    // No row stores -99, so a read that reports success without writing v is noticed.
    int v = -99;
    EXPECT_EQ(vis_getintpar(c.number, &v), 0);
    EXPECT_EQ(v, c.stored) << c.number << " " << c.value;
  }
  EXPECT_EQ(vis_fatalbox, 1);
  EXPECT_EQ(vis_cmdloop.inputopts, 15);
  // A refused parameter number must leave the caller's variable alone, so v still has to be 3
  // after both calls.
  int v = 3;
  EXPECT_EQ(vis_getintpar(13, &v), -1);  // not the library's
  EXPECT_EQ(vis_setintpar(13, 1), -1);
  EXPECT_EQ(v, 3);
  // Parameters outlive the test, so these are put back for the tests that run later in the same
  // process.
  vis_setintpar(11, 0);
  vis_setintpar(12, 0);
  vis_setintpar(26, 0);
  vis_setintpar(37, 0);
  vis_setintpar(42, 1);  // the progress window is on by default
}

}  // namespace
