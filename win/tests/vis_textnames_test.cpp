// Text-mode name lists: pages of clickable names in the popup area with their fields, and the
// text-mode library part prompt answered from the interaction queue.
#include "vis_textnames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ddb.h"
#include "plq_window.h"
#include "utl_path.h"
#include "vis_entry.h"
#include "vis_filedlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_testenv.h"
#include "vis_world.h"

namespace {

const std::set<std::string> kFields = {"?", "<", "", "\x03", "+", ">"};

// The names offered as choices on the page shown.
std::vector<std::string> pagenames() {
  std::vector<std::string> names;
  for (const VisChoice &c : vis_pop.work)
    if (!kFields.count(c.result)) names.push_back(c.result);
  return names;
}

// The field answers offered as choices.
std::set<std::string> fieldanswers() {
  std::set<std::string> f;
  for (const VisChoice &c : vis_pop.work)
    if (kFields.count(c.result)) f.insert(c.result);
  return f;
}

void fill(int n) {
  vis_nameclr();
  for (int i = 0; i < n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%02d", i);
    ASSERT_GE(vis_nameadd(name, nullptr, nullptr, nullptr, 0), 0);
  }
}

class TextNames : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_relayout();  // the frame layout gives the popup area its character cells
    vis_clriactqueue();
    vis_textnamesreset();
    vis_choiceclr();
    vis_lib.designfile = nullptr;
    vis_lib.projectfile = nullptr;
  }
  void TearDown() override {
    vis_nameclr();
    vis_choiceclr();
    vis_popclose();
    vis_clriactqueue();
  }
};

TEST_F(TextNames, PagesShowEveryNameOnceAndWrapToTheFirst) {
  fill(30);
  ASSERT_EQ(vis_filelist("/lib", 0, 1, 0, 0, 0), 0);
  std::vector<std::string> first = pagenames(), all = first;
  ASSERT_FALSE(first.empty());
  ASSERT_LT(first.size(), 30u) << "the test needs more than one page";
  EXPECT_EQ(first.front(), "n00");
  EXPECT_TRUE(fieldanswers().count("?")) << "(Weiter) is clickable";
  EXPECT_FALSE(fieldanswers().count("<")) << "(Zurueck) is plain text on the first page";
  int pages = 1;
  while (all.size() < 30 && pages < 40) {
    ASSERT_EQ(vis_filelist("/lib", 0, 0, 0, 0, 0), 0);
    std::vector<std::string> page = pagenames();
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(fieldanswers().count("<"));
    EXPECT_TRUE(fieldanswers().count("?")) << "(Weiter) also on the last page";
    all.insert(all.end(), page.begin(), page.end());
    ++pages;
  }
  ASSERT_EQ(all.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(all[i], vis_namelist.entries[i]->name);
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(pagenames(), first) << "(Weiter) on the last page shows the first again";
}

TEST_F(TextNames, BackShowsThePageBefore) {
  fill(30);
  ASSERT_EQ(vis_filelist("/lib", 0, 1, 0, 0, 0), 0);
  std::vector<std::string> p1 = pagenames();
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 0, 0, 0), 0);
  std::vector<std::string> p2 = pagenames();
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(pagenames(), p2);
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(pagenames(), p1);
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(pagenames(), p1) << "back from the first page stays there";
}

TEST_F(TextNames, FieldsOfFileAndElementLists) {
  fill(1);
  struct Case {
    int cls, project, library;
    std::set<std::string> want;
  } cases[] = {
      {0, 0, 0, {"\x03", "+"}},
      {0, 1, 1, {"\x03", "+", "", ">"}},
      {101, 1, 1, {"\x03", ""}},
      {101, 0, 0, {"\x03"}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(vis_filelist("/lib/x.ddb", c.cls, 1, 0, c.project, c.library), 0);
    EXPECT_EQ(fieldanswers(), c.want) << c.cls << " " << c.project << c.library;
    EXPECT_EQ(pagenames(), std::vector<std::string>{"n00"});
  }
  EXPECT_EQ(vis_filelist("/lib/x.ddb", 77777, 1, 0, 0, 0), -1) << "class without display name";
}

// --- The library part prompt ---------------------------------------------------------------

void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }

void makelib(const std::string &path, const std::vector<std::string> &parts) {
  DdbHandle h = ddb_open(path.c_str(), 1);
  ASSERT_GE(h, 0) << path;
  for (const std::string &p : parts) {
    ASSERT_EQ(ddb_elemcreate(h, 101, p.c_str(), 0), 0);
    ASSERT_EQ(ddb_elemclose(h), 0);
  }
  ASSERT_EQ(ddb_close(h), 0);
}

class LibPartText : public TextNames {
 protected:
  void SetUp() override {
    TextNames::SetUp();
    libdir = vistest::tmpdir() + "/libs/";
    if (!std::filesystem::exists(libdir + "ttl.ddb")) {
      std::filesystem::create_directories(libdir);
      makelib(libdir + "ttl.ddb", {"7400", "7402"});
      for (int i = 0; i < 40; ++i) makelib(libdir + "lib" + std::to_string(i) + ".ddb", {"r"});
    }
    deflib = libdir + "lib0.ddb";
  }
  int ask(int startlist) {
    part[0] = 0;
    std::strcpy(libfile, "unset");
    return vis_asklibparttext(part, libfile, 101, libdir.c_str(), deflib.c_str(), "init", startlist,
                              nullptr);
  }
  std::string libdir, deflib;
  char part[VIS_LIBPARTLEN + 1], libfile[VIS_LIBFILELEN + 1];
};

TEST_F(LibPartText, LibraryAndPartTypedTogether) {
  answer("ttl/7400");
  ASSERT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "7400");
  EXPECT_EQ(std::string(libfile), libdir + "ttl.ddb");
  answer("ttl.ddb/7402");
  ASSERT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "7402");
  answer("nolib/7400");
  ASSERT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "nolib/7400") << "no such library: the whole text is the name";
  EXPECT_EQ(std::string(libfile), deflib);
}

// The lists of the prompt cover the plan in the popup area; once the prompt ends the work area
// shows again what it showed before (the "Dateiverzeichnis" panel does not stay over the plan),
// whichever way it ends. A popup opened before the prompt is its owner's to close.
TEST_F(LibPartText, TheListsGiveTheWorkAreaBackWhenThePromptEnds) {
  struct Case {
    const char *name;
    std::vector<const char *> answers;
    int result;
  } cases[] = {
      {"a name after the list", {"?", "x"}, 0},
      {"Return on an empty answer after the list", {"?", ""}, 0},
      {"cancelled after two pages", {"?", "?", "-"}, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vistest::openwindow();
    vis_selworkarea();
    vis_fillpixrect(0, 0, 40, 40, 14, 0);  // something of the plan under the lists
    const std::vector<uint32_t> before = vistest::frame();
    for (const char *a : c.answers) answer(a);
    EXPECT_EQ(ask(0), c.result);
    EXPECT_EQ(vis_pop.open, 0);
    EXPECT_TRUE(vistest::frame() == before);
  }
  vistest::openwindow();
  vis_popshow(0.1, 0.1, 0.5, 0.5);  // the program's own popup
  answer("?");
  answer("x");
  ASSERT_EQ(ask(0), 0);
  EXPECT_EQ(vis_pop.open, 1);
  vis_poprestore();
}

TEST_F(LibPartText, CancelAndMinusEndWithFailure) {
  answer("-");
  EXPECT_EQ(ask(0), -1);
  answer("\x03");
  EXPECT_EQ(ask(1), -1);
}

TEST_F(LibPartText, QuestionMarksPageThroughTheLibraries) {
  answer("?");
  answer("Part_A extra");
  ASSERT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "part_a") << "name form: lower case, first word";
  int onepage = vis_textnames.pos;
  ASSERT_GT(onepage, 0);
  answer("?");
  answer("?");
  answer("x");
  ASSERT_EQ(ask(0), 0);
  EXPECT_GT(vis_textnames.pos, onepage) << "the second ? shows the second page";
}

TEST_F(LibPartText, EmptyAnswers) {
  answer("");  // no list shown: counts as "?"
  answer("");  // typed while the file list is shown: the initial name
  ASSERT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "init");
  answer("");
  answer("");
  ASSERT_EQ(vis_asklibparttext(part, libfile, 101, libdir.c_str(), deflib.c_str(), "", 1, nullptr),
            -1);
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger Name!");
}

TEST_F(LibPartText, BackWithoutListIsAName) {
  answer("<");
  EXPECT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "<");
}

// --- Pages clicked with the pointer ---------------------------------------------------------

// The idle routine clicks one choice per page drawn: the script's next answer (a field's answer
// or a name; a name not on the page makes it click "(Weiter)" first); "#k" clicks the k-th name
// of the page.
std::deque<std::string> clicks;
std::vector<std::string> lastpage;
std::vector<std::vector<std::string>> pages;

void clickchoice(const VisChoice &c) {
  const VisPopArea &a = vis_pop.area[0];
  int x = a.left + (c.x1 + c.x2) / 2, y = vis_main.drawh - 1 - (a.bottom + (c.y1 + c.y2) / 2);
  plq_synthmouse(1, 1, x, y, PLQ_MK_LBUTTON, 0);
  plq_synthmouse(2, 1, x, y, 0, 0);
}

int clickidle() {
  if (clicks.empty() || vis_pop.work.empty()) return 0;
  std::vector<std::string> page = pagenames();
  if (page == lastpage && !page.empty()) return 0;
  lastpage = page;
  pages.push_back(page);
  std::string want = clicks.front();
  clicks.pop_front();
  if (want[0] == '#') want = page.at(size_t(std::stoi(want.substr(1))));
  for (const VisChoice &c : vis_pop.work)
    if (c.result == want) return clickchoice(c), 0;
  // Not on this page: "(Weiter)" and look again on the next one.
  for (const VisChoice &c : vis_pop.work)
    if (c.result == "?") return clicks.push_front(want), clickchoice(c), 0;
  ADD_FAILURE() << "no choice " << want;
  return 0;
}

const int kTick = 77;

class ClickedPages : public LibPartText {
 protected:
  void SetUp() override {
    LibPartText::SetUp();
    clicks.clear();
    lastpage.clear();
    pages.clear();
    vis_entry.idlefn = clickidle;
    plq_settimer(kTick, 20, 1);  // the program's ticking timer: waits wake up
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    EXPECT_TRUE(clicks.empty()) << "clicks left over";
    LibPartText::TearDown();
  }
};

TEST_F(ClickedPages, NextBackAndAName) {
  fill(30);
  ASSERT_EQ(vis_filelist("/lib", 0, 1, 0, 0, 0), 0);
  clicks = {"?", "?", "<", "#0"};
  char got[41];
  vis_readtext("Name ? ", got, 40);  // page 1: "(Weiter)"
  EXPECT_STREQ(got, "?");
  EXPECT_EQ(vis_clickedanswer, 1);
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 0, 0, 0), 0);
  vis_readtext("Name ? ", got, 40);  // page 2: "(Weiter)"
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 0, 0, 0), 0);
  vis_readtext("Name ? ", got, 40);  // page 3: "(Zurueck)"
  EXPECT_STREQ(got, "<");
  ASSERT_EQ(vis_filelist("/lib", 0, 0, 1, 0, 0), 0);
  vis_readtext("Name ? ", got, 40);  // page 2 again: its first name
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[3], pages[1]);
  EXPECT_EQ(std::string(got), pages[1][0]);
}

TEST_F(ClickedPages, LibraryThenPartByClicks) {
  // The library files at once; clicking ttl.ddb shows its parts; clicking 7402 answers.
  clicks = {"ttl.ddb", "7402"};
  ASSERT_EQ(ask(1), 0);
  EXPECT_STREQ(part, "7402");
  EXPECT_EQ(std::string(libfile), libdir + "ttl.ddb");
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[pages.size() - 2].front(), "7400") << "the parts of the library clicked";
  EXPECT_EQ(pages.back(), std::vector<std::string>{"7402"}) << "its second page";
}

TEST_F(ClickedPages, ProjectFieldListsTheDesignFile) {
  std::string design = vistest::tmpdir() + "/proj.ddb";
  makelib(design, {"r1"});
  vis_lib.designfile = design.c_str();
  clicks = {"", "r1"};
  ASSERT_EQ(ask(1), 0);
  EXPECT_STREQ(part, "r1");
  EXPECT_STREQ(libfile, "") << "the project";
  vis_lib.designfile = nullptr;
}

TEST_F(ClickedPages, AbortField) {
  clicks = {"\x03"};
  EXPECT_EQ(ask(1), -1);
}

}  // namespace
