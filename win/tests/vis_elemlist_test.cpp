// Element lists of the selection dialogs on a fixture design file: dates, comments and
// reference texts, patterns, missing files and damaged files; reference texts of single
// elements.
#include "vis_elemlist.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ddb.h"
#include "plq_dialog.h"
#include "vis_entry.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_prompt.h"
#include "vis_testenv.h"

namespace {

// The fixture (win/tests/fixtures/vis_elemlist.ddb), written by this test with
// VUX_UPDATE_FIXTURE=1:
//   parts (101)      c0603, r0805, unused; comment of r0805 "Widerstand 0805"
//   layouts (100)    board1 refers to c0603 and r0805, board2 to r0805
//   padstacks (102)  p1, referred to by part r0805 only
std::string fixturesource() {
  // Without VUX_SOURCE_DIR the path is relative to the current directory, so the tests then have
  // to run from the top of the source tree.
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/win/tests/fixtures/vis_elemlist.ddb";
}

// Creates, fills and closes one element. Each pair in refs is the class and the name of a referred
// element. References and text go in while the element is open, so the close comes last.
void element(DdbHandle h, int cls, const char *name, std::vector<std::pair<int, const char *>> refs,
             const char *text = nullptr) {
  ASSERT_EQ(ddb_elemcreate(h, cls, name, 1), 0);
  for (auto &r : refs) {
    ASSERT_GE(ddb_writeref(h, r.first, r.second), 0);
  }
  if (text) {
    ASSERT_EQ(ddb_writestr(h, text, 200), 0);
  }
  ASSERT_EQ(ddb_elemclose(h), 0);
}

// Builds the fixture from nothing: the old file is deleted first, so no element of an earlier run
// can remain and change the expected lists.
void writefixture(const std::string &file) {
  ddb_filedelete(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 2);
  ASSERT_GE(h, 0);
  element(h, 101, "c0603", {});
  element(h, 101, "r0805", {{102, "p1"}});
  element(h, 101, "unused", {});
  // The comment of a part is an element of its own, with the same name in class 101 + 8192 = 8293.
  // It must not show up as a fourth row when class 101 is listed.
  element(h, 101 + 8192, "r0805", {}, "Widerstand 0805");
  // One layout refers to c0603 and two refer to r0805, which gives both forms of the reference
  // text: "(board1)" and "(board1,...)".
  element(h, 100, "board1", {{101, "c0603"}, {101, "r0805"}});
  element(h, 100, "board2", {{101, "r0805"}});
  // References go by class and name: r0805 has already referred to p1 before p1 exists.
  element(h, 102, "p1", {});
  ASSERT_EQ(ddb_close(h), 0);
}

// Owned copy of one name list entry. The next vis_elemlist call replaces the global list, so the
// checks must not hold pointers into it.
struct Row {
  std::string name, extra;
  bool dated;
};

std::vector<Row> rows() {
  std::vector<Row> out;
  for (int i = 0; i < vis_namelist.count; ++i) {
    const VisNameEntry *e = vis_namelist.entries[i];
    // A null extra text becomes "<null>", which keeps it apart from an empty text and avoids
    // building a string from a null pointer.
    out.push_back(Row{e->name, e->extra ? e->extra : "<null>", e->comment && e->key});
  }
  return out;
}

// Gives each test a fresh copy of the fixture in the temporary directory and an empty name list,
// so that the file in the source tree is only written on request.
class ElemList : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    file = vistest::tmpdir() + "/elemlist.ddb";
    const char *upd = std::getenv("VUX_UPDATE_FIXTURE");
    // Runs before the copy, so a rewritten fixture is also the one tested. Only the exact value
    // "1" triggers it.
    if (upd && std::string(upd) == "1") writefixture(fixturesource());
    std::filesystem::copy_file(fixturesource(), file,
                               std::filesystem::copy_options::overwrite_existing);
    vis_nameclr();
  }
  std::string file;
};

TEST_F(ElemList, DatesCommentsAndReferences) {
  ASSERT_EQ(vis_elemlist(file.c_str(), 101, "", 1), 0);
  std::vector<Row> r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].name, "c0603");
  EXPECT_EQ(r[0].extra, "(board1)");  // one referring layout
  EXPECT_EQ(r[1].name, "r0805");
  EXPECT_EQ(r[1].extra, "Widerstand 0805 (board1,...)");  // two
  EXPECT_EQ(r[2].name, "unused");
  EXPECT_EQ(r[2].extra, "<null>");
  // The date text and the sort key describe the same moment.
  const VisNameEntry *e = vis_namelist.entries[0];
  ASSERT_TRUE(e->comment && e->key);
  std::string c = e->comment, k = e->key;
  ASSERT_EQ(c.size(), 23u);
  ASSERT_EQ(k.size(), 14u);
  // For example, key "20240131123045" belongs to the date text "(31.01.2024 / 12:30:45)": 14
  // digits against 23 characters, with year and day swapped around. The key has its largest unit
  // first, so plain text order is time order.
  EXPECT_EQ(c, "(" + k.substr(6, 2) + "." + k.substr(4, 2) + "." + k.substr(0, 4) + " / " +
                   k.substr(8, 2) + ":" + k.substr(10, 2) + ":" + k.substr(12, 2) + ")");
  // Without the reference flag only the comment.
  ASSERT_EQ(vis_elemlist(file.c_str(), 101, "", 0), 0);
  r = rows();
  EXPECT_EQ(r[0].extra, "<null>");
  EXPECT_EQ(r[1].extra, "Widerstand 0805");
  // A padstack referred to by one part.
  ASSERT_EQ(vis_elemlist(file.c_str(), 102, "", 1), 0);
  r = rows();
  // Three parts were listed before, so a size of 1 also shows that a call replaces the list and
  // does not append to it.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].extra, "(r0805)");
  // Classes from 4096 up carry no extra text.
  ASSERT_EQ(vis_elemlist(file.c_str(), 101 + 8192, "", 1), 0);
  r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].extra, "<null>");
}

// Reads the patterns against the three parts. "?0*" wants a 0 as second character, which drops
// "unused"; "r#800-900#" takes r0805 because 0805 counts as the number 805. A pattern without a
// match is a success with an empty list.
TEST_F(ElemList, Patterns) {
  struct Case {
    const char *pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"r*", {"r0805"}}, {"?0*", {"c0603", "r0805"}}, {"unused", {"unused"}},
      {"missing", {}},   {"r#800-900#", {"r0805"}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(vis_elemlist(file.c_str(), 101, c.pattern, 0), 0) << c.pattern;
    std::vector<std::string> names;
    for (const Row &r : rows()) names.push_back(r.name);
    EXPECT_EQ(names, c.names) << c.pattern;
  }
}

TEST_F(ElemList, MissingAndDamagedFiles) {
  // SetUp has emptied the list, so a count of 0 would prove nothing without this entry: the call
  // has to remove it even though the file is missing.
  vis_nameadd("stale", nullptr, nullptr, nullptr, 0);
  vis_clrmsg();
  std::string missing = vistest::tmpdir() + "/none.ddb";
  // A missing file counts as an empty one and returns 0; a file that exists but is no database
  // returns -1 below.
  EXPECT_EQ(vis_elemlist(missing.c_str(), 101, "", 1), 0);
  EXPECT_EQ(vis_namelist.count, 0);
  std::string bad = vistest::tmpdir() + "/bad.ddb";
  FILE *f = std::fopen(bad.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("this is no design database file at all, only text", f);
  std::fclose(f);
  EXPECT_EQ(vis_elemlist(bad.c_str(), 101, "", 1), -1);
  EXPECT_EQ(vis_namelist.count, 0);
}

TEST_F(ElemList, ReferenceTextOfOneElement) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  char out[100] = "";
  EXPECT_EQ(vis_elemrefs(out, h, "c0603", 101, sizeof out), 0);
  EXPECT_STREQ(out, "(board1)");
  // Emptied before each call, so the text compared can only come from that call.
  out[0] = 0;
  EXPECT_EQ(vis_dialrefs(out, h, "r0805", 101, 100, sizeof out), 0);
  EXPECT_STREQ(out, "(board1,...)");
  out[0] = 0;
  EXPECT_EQ(vis_elemrefs(out, h, "unused", 101, sizeof out), 0);
  EXPECT_STREQ(out, "");
  // "(board1)" and its zero byte fill the 9 bytes exactly; "(board1,...)" would need 13.
  char small[9] = "";  // no room for ",...)": the text stays
  EXPECT_EQ(vis_dialrefs(small, h, "r0805", 101, 100, sizeof small), 0);
  EXPECT_STREQ(small, "(board1)");
  ddb_close(h);
}

// The preview of the element selection dialogs: list selections reach the program's preview
// callback; a library pick shows that library's elements.
struct Preview {
  std::string file, name;
  int cls, area;
};
std::vector<Preview> previews;
// Stands in for the program's callback: it records each call and fills the first info line, so
// that the test can see whether that text reaches the dialog.
void previewcall(int, int area, double, double, int, int, int cls, const char *file,
                 const char *name, char *info1, char *, char *, char *) {
  previews.push_back(Preview{file, name, cls, area});
  std::snprintf(info1, VIS_INFOLEN, "Info %d", int(previews.size()));
}
// Actions for the time when vis_dialask is waiting and the test itself cannot go on; stepidle runs
// one per idle call.
std::deque<std::function<void()>> steps;
int stepidle() {
  if (!steps.empty()) {
    auto f = steps.front();
    // Removed before it runs, so an idle call made during the step cannot start it again.
    steps.pop_front();
    f();
  }
  return 0;
}

TEST_F(ElemList, SelectionPreview) {
  static char design[] = "/prj/board.ddb";
  vis_initreset();
  vis_lib.designfile = design;
  previews.clear();
  vis_dialclr();
  const unsigned list = VIS_DK_LIST | VIS_DF_REPORTSEL;
  // vis_dialadd gives the item's index, which is kept to find the control later. A row belongs to
  // the list added before it.
  int e = vis_dialadd(list, -1, 0, -1, 0, 0, 0, nullptr, 0, 0, 0, 12, 3, nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "c0603 (board1)");
  int p = vis_dialadd(list, -1, 0, -1, 0, 0, 0, nullptr, 0, 13, 0, 12, 3, nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Top");
  int l = vis_dialadd(list, -1, 0, -1, 0, 0, 0, nullptr, 0, 26, 0, 12, 3, nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "elemlist.ddb");
  int lab = vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 3.5, 20, 0, "Bibliothek");
  int info = vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 20, 3.5, 10, 0, "");
  vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 4.5, 0, 0, nullptr);
  VisSelDialog &d = vis_seldialog;
  d = VisSelDialog{};
  d.elemlist = e, d.projlist = p, d.liblist = l, d.liblabel = lab, d.info[0] = info;
  d.cls = 101;
  std::snprintf(d.file, sizeof d.file, "%s", "/lib/parts.ddb");
  // The picked row "elemlist.ddb" is appended to this directory, hence the closing slash. The
  // result is the copy made by SetUp.
  std::snprintf(d.libdir, sizeof d.libdir, "%s/", vistest::tmpdir().c_str());
  vis_setpreviewcall(previewcall, 1);
  vis_setdialcall(vis_selpreview);
  int win = 0;
  // Turns an item index into the control id. It is called only from the step, when the dialog is
  // open and the controls exist.
  auto id = [](int i) {
    int n;
    return vis_dialitems(0, &n)[i].ctlid;
  };
  std::string label, rows;
  // Captures locals by reference, which holds because the step runs inside vis_dialask. Whatever
  // is checked afterwards has to be read before the click on OK ends the dialog.
  steps.push_back([&] {
    win = vis_dialwindow(0);
    plq_dlgsynthrow(win, id(e), 0, 0, 0);
    plq_dlgsynthrow(win, id(p), 0, 0, 0);
    EXPECT_EQ(plq_dlgcursel(win, id(e)), -1);  // the other list lost its selection
    plq_dlgsynthrow(win, id(l), 0, 0, 0);
    label = plq_dlggettext(win, id(lab));
    for (int r = 0; r < plq_dlgrowcount(win, id(e)); ++r)
      rows += plq_dlgrowtext(win, id(e), r) + ";";
    EXPECT_EQ(plq_dlggettext(win, id(info)), "");  // info lines only with a pixmap area
    plq_dlgsynthclick(win, VIS_DLG_IDOK);
  });
  vis_entry.idlefn = stepidle;
  EXPECT_EQ(vis_dialask("Auswahl", 0, 1, 40, 5), 0);
  vis_entry.idlefn = nullptr;
  ASSERT_EQ(previews.size(), 3u);
  EXPECT_EQ(previews[0].file, "/lib/parts.ddb");
  EXPECT_EQ(previews[0].name, "c0603");  // the row in name form
  EXPECT_EQ(previews[0].cls, 101);
  EXPECT_EQ(previews[1].file, "/prj/board.ddb");
  EXPECT_EQ(previews[1].name, "top");
  // The library pick reaches the callback too, with an empty file name, and makes the third call.
  EXPECT_EQ(previews[2].file, "");
  EXPECT_EQ(label, "Bibliothek 'elemlist.ddb' :");
  EXPECT_EQ(rows, "c0603;r0805 Widerstand 0805;unused;");
  vis_setpreviewcall(nullptr, 0);
  vis_initreset();
}

}  // namespace
