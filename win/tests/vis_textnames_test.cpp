// Text-mode name lists: pages of clickable names in the popup area with their fields, and the
// text-mode library part prompt answered from the interaction queue.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ddb.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_textnames.h"
#include "vis_testenv.h"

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
    return vis_asklibparttext(part, libfile, 101, libdir.c_str(), deflib.c_str(), "init",
                              startlist, nullptr);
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
  answer("");   // no list shown: counts as "?"
  answer("");   // typed while the file list is shown: the initial name
  ASSERT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "init");
  answer("");
  answer("");
  ASSERT_EQ(vis_asklibparttext(part, libfile, 101, libdir.c_str(), deflib.c_str(), "", 1,
                               nullptr),
            -1);
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger Name!");
}

TEST_F(LibPartText, BackWithoutListIsAName) {
  answer("<");
  EXPECT_EQ(ask(0), 0);
  EXPECT_STREQ(part, "<");
}

}  // namespace
