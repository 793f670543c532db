// Selection dialogs: rows, patterns, sort orders, library file lists and "lib/part" answers, and
// the dialogs over a generated design file (500 parts, 50 layouts referring to them) driven by
// queued answers and by synthesized input from the idle routine.
#include "vis_seldlg.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ddb.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_open.h"
#include "vis_testenv.h"

// Declared outside the unnamed namespaces, since inside one the name would mean a different
// variable with internal linkage; onthecheckscreen copies it for its child process.
extern char **environ;

namespace {

std::string msg() { return vis_msgline.text; }
// Queues a text that the next question takes as its answer, so a test using it needs no script
// step.
void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }

std::vector<std::string> texts(const std::vector<VisSelRow> &rows) {
  std::vector<std::string> t;
  for (const VisSelRow &r : rows) t.push_back(r.text);
  return t;
}

// Reads the global name list in its present order, whereas texts() shows the rows built from it.
std::vector<std::string> names() {
  std::vector<std::string> n;
  for (int i = 0; i < vis_namelist.count; ++i) n.push_back(vis_namelist.entries[i]->name);
  return n;
}

// --- Logic without windows -------------------------------------------------------------------

class SelLogic : public ::testing::Test {
 protected:
  // The name list and the answer queue are global, so leftovers of another test would show up as
  // extra rows or answers.
  void SetUp() override {
    vistest::isolate();
    vis_nameclr();
    vis_clriactqueue();
  }
  void TearDown() override { vis_nameclr(); }
};

TEST_F(SelLogic, RowsCarryExtraTextDatesAndFollowThePattern) {
  vis_nameadd("p1", "(01.02.2020 / 10:00:00)", "20200201100000", "(l1)", 0);
  vis_nameadd("p10", nullptr, nullptr, nullptr, 0);
  vis_nameadd("q1", "(03.02.2020 / 10:00:00)", "20200203100000", nullptr, 0);
  // An empty and a null pattern both let every entry through. The second argument decides whether
  // the date text follows the extra text; an entry with neither, such as p10, shows its bare name.
  EXPECT_EQ(texts(vis_selrows("", 0)), (std::vector<std::string>{"p1 (l1)", "p10", "q1"}));
  EXPECT_EQ(texts(vis_selrows(nullptr, 1)),
            (std::vector<std::string>{"p1 (l1) (01.02.2020 / 10:00:00)", "p10",
                                      "q1 (03.02.2020 / 10:00:00)"}));
  std::vector<VisSelRow> rows = vis_selrows("p1*", 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].value, 1) << "a row's value is its entry index";
  // A range between # signs stands for a number, and the rest of the name must match as well:
  // "#5-20#" alone fits none of the three, while "p#5-20#" takes p10 but not p1, as 1 lies below
  // 5.
  EXPECT_EQ(texts(vis_selrows("#5-20#", 0)), std::vector<std::string>{});
  EXPECT_EQ(texts(vis_selrows("p#5-20#", 0)), std::vector<std::string>{"p10"});
}

TEST_F(SelLogic, SortOrders) {
  // The name a9 comes twice, once with a key and once without, to test how equal names are
  // ordered.
  struct Entry {
    const char *name, *key;
  } entries[] = {{"a10", "20200101000000"},
                 {"a9", nullptr},
                 {"b2", "20210101000000"},
                 {"a9", "20190101000000"},
                 {"c1", nullptr}};
  for (const Entry &e : entries) vis_nameadd(e.name, nullptr, e.key, nullptr, 0);
  // Natural order compares digits as numbers, so a9 precedes a10; order 1 puts a10 first because
  // '1' sorts before '9'. Newest goes by key: 2021, 2020, 2019, then the two entries without one.
  struct Case {
    int order;
    std::vector<std::string> want;
  } cases[] = {
      {VIS_SORT_NATURAL, {"a9", "a9", "a10", "b2", "c1"}},
      {1, {"a10", "a9", "a9", "b2", "c1"}},
      {VIS_SORT_NEWEST, {"b2", "a10", "a9", "a9", "c1"}},  // no date last
  };
  for (const Case &c : cases) {
    vis_selsort(c.order);
    EXPECT_EQ(names(), c.want) << c.order;
  }
  // The last case left the list sorted by date, so it is sorted by name again before the two a9
  // entries are compared.
  vis_selsort(VIS_SORT_NATURAL);
  EXPECT_STREQ(vis_namelist.entries[0]->key, "20190101000000") << "equal names: newer key first";
  EXPECT_EQ(vis_namelist.entries[1]->key, nullptr);
  // Only * and ? make a text a pattern here; a number range does not count as one, although
  // vis_selrows accepts it.
  EXPECT_EQ(vis_selispattern("ab*"), 1);
  EXPECT_EQ(vis_selispattern("a?"), 1);
  EXPECT_EQ(vis_selispattern("a#1-2#"), 0);
}

// Writes a design file holding empty elements of one class, closing each before the next is
// created. A failed ASSERT leaves just this function, so the caller goes on with whatever was
// written.
void makeddb(const std::string &path, int cls, const std::vector<std::string> &elems) {
  DdbHandle h = ddb_open(path.c_str(), 1);
  ASSERT_GE(h, 0) << path;
  for (const std::string &e : elems) {
    ASSERT_EQ(ddb_elemcreate(h, cls, e.c_str(), 1), 0);
    ASSERT_EQ(ddb_elemclose(h), 0);
  }
  ASSERT_EQ(ddb_close(h), 0);
}

// Builds the library directory at the first call and returns the same path afterwards. The path
// ends in a slash, so tests append file names directly.
std::string libdir() {
  static std::string d = [] {
    std::string dir = vistest::tmpdir() + "/sellib/";
    // Creates the library directory too, as the parent. A directory with a design file's extension
    // must not turn up in the file lists.
    std::filesystem::create_directories(dir + "folder.ddb");
    makeddb(dir + "ttl.ddb", 101, {"7400", "7402"});
    // The upper-case extension checks that a search for ".ddb" ignores case; the hidden file below
    // holds a 7400 that the search for "74*" must not report.
    makeddb(dir + "cmos.DDB", 101, {"4011"});
    makeddb(dir + ".hidden.ddb", 101, {"7400"});
    std::ofstream(dir + "notes.txt") << "x";
    std::ofstream(dir + "tool.exe") << "x";
    std::ofstream(dir + "broken.ddb") << "not a design file";
    return dir;
  }();
  return d;
}

TEST_F(SelLogic, LibraryFileLists) {
  std::string d = libdir();
  // Class -1 selects by extension alone, so broken.ddb is listed although it is no design file.
  ASSERT_EQ(vis_dirlist("", d.c_str(), ".ddb", -1), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"broken.ddb", "cmos.DDB", "ttl.ddb"}));
  ASSERT_EQ(vis_dirlist("", d.c_str(), "-", -1), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"notes.txt"}) << "refused extensions left out";
  // With a class given, the first argument is matched against the elements inside the files: "74*"
  // keeps ttl.ddb for its 7400 and 7402, and broken.ddb drops out.
  ASSERT_EQ(vis_dirlist("74*", d.c_str(), ".ddb", 101), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"ttl.ddb"});
  ASSERT_EQ(vis_dirlist("4011", d.c_str(), ".ddb", 101), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"cmos.DDB"});
  std::string empty = vistest::tmpdir() + "/emptylib";
  std::filesystem::create_directories(empty);
  std::ofstream(empty + "/readme.txt") << "x";
  EXPECT_EQ(vis_dirlist("", empty.c_str(), ".ddb", -1), 0) << "no design file: an empty list";
  EXPECT_EQ(vis_namelist.count, 0);
  // A directory without design files succeeds with an empty list, but one that does not exist
  // returns -1 and leaves a message.
  std::string missing = vistest::tmpdir() + "/nolib";
  EXPECT_EQ(vis_dirlist("", missing.c_str(), ".ddb", -1), -1);
  EXPECT_EQ(msg(), "Inhaltsverzeichnis '" + missing + "' Zugriff fehlgeschlagen!");
}

// The split returns 1 when it filled both outputs, 0 when the text is to be taken whole, and -1
// after a message. The value "old" in lib reveals an output written without a split.
TEST_F(SelLogic, LibraryAndPartAnswers) {
  std::string d = libdir();
  char lib[VIS_SELFILELEN + 1] = "old";
  std::string part;
  EXPECT_EQ(vis_libpartsplit("ttl/7400", d.c_str(), lib, &part), 1);
  EXPECT_EQ(std::string(lib), d + "ttl.ddb");
  EXPECT_EQ(part, "7400");
  std::strcpy(lib, "old");
  EXPECT_EQ(vis_libpartsplit("ttx/7400", d.c_str(), lib, &part), 0);
  EXPECT_STREQ(lib, "old");
  EXPECT_EQ(vis_libpartsplit("7400", d.c_str(), lib, &part), 0);
  EXPECT_EQ(vis_libpartsplit("/7400", d.c_str(), lib, &part), 0) << "a / at the start is no split";
  EXPECT_EQ(vis_libpartsplit("t*/7400", d.c_str(), lib, &part), -1);
  EXPECT_EQ(msg(), "Ungueltiger Name 't*'!");
  // The directory has 1 + 195 + 1 = 197 characters; "ttl.ddb" adds 7, and 204 exceeds the limit of
  // 200.
  std::string longdir = "/" + std::string(195, 'd') + "/";
  EXPECT_EQ(vis_libpartsplit("ttl/7400", longdir.c_str(), lib, &part), -1);
  EXPECT_EQ(msg(), "Der selektierte Dateiname ist laenger als 200 Zeichen!");
}

// --- The dialogs ------------------------------------------------------------------------------

// The design file: parts p1..p500 (class 101) and layouts l1..l50 (class 100); layout k refers
// to the parts pk and p(k+1), so p1 has one referrer, p2..p50 two and p52 on none.
std::string design() {
  // Built once per process and shared by all dialog tests, which therefore must not change it.
  // EXPECT is used because ASSERT cannot leave a lambda that returns a value.
  static std::string f = [] {
    std::string path = vistest::tmpdir() + "/board1.ddb";
    DdbHandle h = ddb_open(path.c_str(), 1);
    EXPECT_GE(h, 0);
    for (int i = 1; i <= 500; ++i) {
      EXPECT_EQ(ddb_elemcreate(h, 101, ("p" + std::to_string(i)).c_str(), 0), 0);
      EXPECT_EQ(ddb_elemclose(h), 0);
    }
    // The parts exist before any layout refers to them. The last layout, l50, writes p50 and p51,
    // which leaves p51 with a single referrer.
    for (int k = 1; k <= 50; ++k) {
      EXPECT_EQ(ddb_elemcreate(h, 100, ("l" + std::to_string(k)).c_str(), 0), 0);
      EXPECT_GE(ddb_writeref(h, 101, ("p" + std::to_string(k)).c_str()), 0);
      EXPECT_GE(ddb_writeref(h, 101, ("p" + std::to_string(k + 1)).c_str()), 0);
      EXPECT_EQ(ddb_elemclose(h), 0);
    }
    EXPECT_EQ(ddb_close(h), 0);
    return path;
  }();
  return f;
}

// One step per dialog: a step runs at the first idle call of a dialog window it has not seen.
std::deque<std::function<void()>> script;
// Tick count of the last step, or of the test's start; the time limit in scriptidle counts from
// here.
uint32_t idlestart = 0;
// Window of the dialog the last step ran in, so that further idle calls in the same dialog do not
// use up the next step.
int lastwin = -1;
int scriptidle() {
  int w = vis_dialwindow(0);
  if (!script.empty() && w && w != lastwin) {
    // The window is noted and the step taken off the queue before it runs, so an idle call
    // arriving during the step could not start it a second time.
    lastwin = w;
    std::function<void()> f = script.front();
    script.pop_front();
    f();
    idlestart = plq_ticks();
  } else if (plq_ticks() - idlestart > 5000 && vis_dialwindow(0)) {
    // After five seconds without a step the dialog gets Escape, so a test whose dialogs differ
    // from its script fails instead of hanging. The start time is not renewed, so each later idle
    // call sends Escape again until no dialog is left.
    plq_dlgsynthkey(vis_dialwindow(0), 0, PLQ_KEY_ESCAPE, 0);
  }
  return 0;
}

std::vector<std::string> boxes;
// Stands in for the message boxes: it keeps the text for the test and answers with the default
// button at once, so no box waits for a user.
int fakebox(const VisBoxReq *r) {
  boxes.push_back(r->text);
  return r->answers[r->defbutton];
}

int win() { return vis_dialwindow(0); }

// The items of the open modal dialog.
VisDialItem *items(int *n) { return vis_dialitems(0, n); }
// Control id of the first item of a kind (and label, when given).
int idof(unsigned kind, const char *label = nullptr, int nth = 0) {
  int n;
  VisDialItem *it = items(&n);
  // The count nth goes down only at items whose kind and label both match, so nth = 1 passes over
  // the first match and returns the second. A null label accepts any; without a match the result
  // is 0.
  for (int i = 0; i < n; ++i)
    if ((it[i].flags & VIS_DK_KINDMASK) == kind && (!label || !std::strcmp(it[i].label, label)) &&
        nth-- == 0)
      return it[i].ctlid;
  return 0;
}
// The row texts of the nth list.
std::vector<std::string> listrows(int nth = 0) {
  int n;
  VisDialItem *it = items(&n);
  std::vector<std::string> rows;
  int i = 0;
  for (; i < n; ++i)
    if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_LIST && nth-- == 0) break;
  // A list's rows follow it directly in the item array, and the first item of another kind ends
  // them. When no list was found, i already equals n and the result stays empty.
  for (++i; i < n && (it[i].flags & VIS_DK_KINDMASK) == VIS_DK_ROW; ++i)
    rows.push_back(it[i].label);
  return rows;
}

// The label must be given exactly as stored, with the & of its shortcut letter.
void click(const char *label) { plq_dlgsynthclick(win(), idof(VIS_DK_BUTTON, label)); }
// Replaces the name field's text by typing (Ctrl+A selects the old text first).
void typename_(const char *text) {
  plq_dlgsynthkey(win(), idof(VIS_DK_TEXT), 'a', 2);
  plq_dlgsynthtype(win(), idof(VIS_DK_TEXT), text);
}
void ok() { plq_dlgsynthclick(win(), VIS_DLG_IDOK); }
// The step runs later, inside the question's call, so locals it captures by reference must live
// until that call returns.
void step(std::function<void()> f) { script.push_back(std::move(f)); }

// Gives each dialog test the same settings, the shared design file and a scripted user: scriptidle
// plays the queued steps from the idle routine while the question under test blocks, and fakebox
// answers the message boxes.
class SelDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_relayout();  // character cells of the pixmap areas (previews)
    vis_initreset();
    vis_dlgreset();
    vis_clriactqueue();
    vis_selreset();
    // These settings are global and some tests or dialogs change them, so each is put back here.
    vis_lib.selsetting = VIS_SORT_NATURAL;
    vis_lib.listmode = 0;
    vis_lib.selsetting36 = 0;
    vis_lib.designfile = nullptr;
    vis_lib.elemname = nullptr;
    vis_lib.preview = nullptr;
    script.clear();
    boxes.clear();
    idlestart = plq_ticks();
    // A new dialog may get the window number of an earlier test's; with the old value kept, it
    // would count as already seen and its step would not run.
    lastwin = -1;
    vis_boxshow = fakebox;
    vis_entry.idlefn = scriptidle;
    file = design();
  }
  void TearDown() override {
    // A step left over means that fewer dialogs opened than the test expected.
    EXPECT_TRUE(script.empty()) << "steps left over";
    vis_entry.idlefn = nullptr;
    vis_boxshow = nullptr;
    vis_dlgreset();
    vis_nameclr();
  }
  // The design file's path; name below it receives the answers and keeps its value from one
  // question to the next within a test.
  std::string file;
  char name[VIS_SELNAMELEN + 1] = "";
};

TEST_F(SelDlg, QueuedAnswersOfElementDialogs) {
  // Static because vis_lib keeps the pointer after the test body has ended, until the next SetUp
  // clears it.
  static const char star[] = "*";
  vis_lib.elemname = star;
  // An empty answer takes the default, which for the element name "*" is the file name without
  // directory and extension.
  answer("");
  ASSERT_EQ(vis_askddbename(name, file.c_str(), 100, nullptr), 0);
  EXPECT_STREQ(name, "board1") << "the project default derived from the file name";
  // The name form is lower case and ends at the first blank, so "P7 extra" becomes p7.
  answer("P7 extra");
  ASSERT_EQ(vis_askddbename(name, file.c_str(), 101, nullptr), 0);
  EXPECT_STREQ(name, "p7");
  answer("a*");
  EXPECT_EQ(vis_askddbename(name, file.c_str(), 101, nullptr), -1);
  EXPECT_EQ(msg(), "Ungueltiger Name 'a*'!");
  std::string lib = libdir() + "ttl.ddb";
  // A leading ! asks for the library's element. With no buffer for the file, the mark stays in the
  // name to tell the caller where the element belongs.
  answer("!7400");
  ASSERT_EQ(
      vis_asklibelem(name, nullptr, file.c_str(), lib.c_str(), 101, nullptr, nullptr, nullptr, 0),
      0);
  EXPECT_STREQ(name, "!7400");
  char where[VIS_SELFILELEN + 1];
  // With a file buffer given, the origin is reported there instead.
  answer("?7400");
  ASSERT_EQ(
      vis_asklibelem(name, where, file.c_str(), lib.c_str(), 101, nullptr, nullptr, nullptr, 1), 0);
  EXPECT_EQ(std::string(where), lib) << "not in the project: the library holds it";
  // The project file is looked at before the library, so a name found there gives the project's
  // path.
  answer("P3");
  ASSERT_EQ(
      vis_asklibelem(name, where, file.c_str(), lib.c_str(), 101, nullptr, nullptr, nullptr, 1), 0);
  EXPECT_STREQ(name, "p3");
  EXPECT_EQ(std::string(where), file);
}

TEST_F(SelDlg, ElementRowsWithReferencesAndPatternRebuild) {
  // Bit 0 of this setting turns on the referring elements shown in brackets behind the names.
  vis_lib.selsetting36 = 1;
  std::vector<std::string> first, filtered;
  // A pattern confirmed with OK does not answer the question: the dialog comes up again with the
  // matching rows, which is what lets the second step run.
  step([&] {
    first = listrows();
    typename_("p1*");
    ok();
  });
  step([&] {
    filtered = listrows();
    // p42 is not among the rows left by "p1*"; a typed name is accepted all the same.
    typename_("p42");
    ok();
  });
  ASSERT_EQ(vis_askelemname(name, file.c_str(), 101), 0);
  EXPECT_STREQ(name, "p42");
  ASSERT_EQ(first.size(), 500u);
  EXPECT_EQ(first[0], "p1 (l1)");
  EXPECT_EQ(first[1], "p2 (l1,...)");
  EXPECT_EQ(first[9], "p10 (l10,...)") << "natural order; referrers in directory order";
  EXPECT_EQ(first[50], "p51 (l50)");
  EXPECT_EQ(first[51], "p52");
  // One name p1, ten from p10 to p19 and a hundred from p100 to p199 give 1 + 10 + 100 = 111.
  ASSERT_EQ(filtered.size(), 111u) << "p1, p10..p19, p100..p199";
  EXPECT_EQ(filtered[1], "p10 (l10,...)");
}

TEST_F(SelDlg, SortChoicesAndReferenceSwitch) {
  std::vector<std::vector<std::string>> seen;
  // Queues a step that first saves the rows shown and then works a control, so seen[i] holds the
  // list as it was before click i. The label and kind are captured by value because look() has
  // returned by the time the step runs.
  auto look = [&](const char *radio, unsigned kind) {
    step([&seen, radio, kind] {
      seen.push_back(listrows());
      plq_dlgsynthclick(win(), idof(kind, radio));
    });
  };
  look("&mit", VIS_DK_RADIONEXT);
  look("&sortiert", VIS_DK_RADIONEXT);
  step([&] {
    seen.push_back(listrows());
    // Changed while the dialog is open, the setting takes effect when the click builds the list
    // anew.
    vis_lib.selsetting = 0;  // "oh&ne" now sorts in byte order
    plq_dlgsynthclick(win(), idof(VIS_DK_RADIO, "oh&ne"));
  });
  look("Referenzen", VIS_DK_CHECK);
  step([&] {
    seen.push_back(listrows());
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(vis_askelemname(name, file.c_str(), 101), -1);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0][1], "p2") << "no dates, no references";
  EXPECT_EQ(seen[1][1].substr(0, 4), "p2 (") << "dates shown";
  // The date is that of the design file's creation during this run, so only its length can be
  // checked.
  EXPECT_EQ(seen[1][1].size(), std::string("p2 (01.01.2020 / 00:00:00)").size()) << seen[1][1];
  // Newest first (the file's elements may straddle a second), equal dates in natural order.
  auto key = [](const std::string &row) {
    // Puts the date's parts in the order year, month, day, time, so that plain string comparison
    // orders them: "05.03.2021 / 10:20:30)" gives "2021030510:20:30". This holds only for rows
    // without references, where the first bracket opens the date.
    std::string d = row.substr(row.find('(') + 1);  // "dd.mm.yyyy / hh:mm:ss)"
    return d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2) + d.substr(13, 8);
  };
  for (size_t i = 1; i < seen[2].size(); ++i)
    ASSERT_GE(key(seen[2][i - 1]), key(seen[2][i])) << seen[2][i - 1] << " / " << seen[2][i];
  // The first row must also carry the latest date found in the unsorted list, which the comparison
  // of neighbours alone would not show.
  EXPECT_EQ(key(seen[2][0]),
            key(*std::max_element(seen[1].begin(), seen[1].end(),
                                  [&](auto &a, auto &b) { return key(a) < key(b); })));
  EXPECT_EQ(seen[3][1], "p10") << "byte order";
  EXPECT_EQ(seen[4][1], "p10 (l10,...)") << "references switched on";
  EXPECT_EQ(vis_lib.selsetting36 & 1, 1) << "the check box writes the setting back";
}

TEST_F(SelDlg, ProjectButtonGivesTheDefault) {
  static const char star[] = "*";
  vis_lib.elemname = star;
  step([] { click("&Projekt"); });
  ASSERT_EQ(vis_askddbename(name, file.c_str(), 100, nullptr), 0);
  EXPECT_STREQ(name, "board1");
}

TEST_F(SelDlg, LibraryElementMarksTheListItCameFrom) {
  std::string lib = libdir() + "ttl.ddb";
  // List 0 holds the project's elements and list 1 the library's. Rows count from 0, and the 1
  // after the row makes it a double click, which answers at once: row 1 of ttl.ddb is 7402.
  step([] { plq_dlgsynthrow(win(), idof(VIS_DK_LIST, nullptr, 1), 1, 1, 0); });
  ASSERT_EQ(vis_asksymname(name, nullptr, file.c_str(), lib.c_str(), 101, 0), 0);
  EXPECT_STREQ(name, "!7402");
  step([] { plq_dlgsynthrow(win(), idof(VIS_DK_LIST, nullptr, 0), 2, 1, 0); });
  ASSERT_EQ(vis_asksymname(name, nullptr, file.c_str(), lib.c_str(), 101, 0), 0);
  EXPECT_STREQ(name, "?p3");
  char where[VIS_SELFILELEN + 1];
  // With a buffer for the file the name comes without a mark, and the buffer tells which list it
  // was taken from.
  step([] { plq_dlgsynthrow(win(), idof(VIS_DK_LIST, nullptr, 1), 0, 1, 0); });
  ASSERT_EQ(vis_asksymname(name, where, file.c_str(), lib.c_str(), 101, 0), 0);
  EXPECT_STREQ(name, "7400");
  EXPECT_EQ(std::string(where), lib);
}

TEST_F(SelDlg, LibraryPartTypedWithItsLibrary) {
  std::string d = libdir();
  char lib[VIS_SELFILELEN + 1];
  std::vector<std::string> libs;
  step([&] {
    // The third list, index 2, holds the libraries.
    libs = listrows(2);
    typename_("ttl/7400");
    ok();
  });
  ASSERT_EQ(vis_asklibpart(name, lib, 101, d.c_str(), "", "", 0, nullptr), 0);
  EXPECT_STREQ(name, "7400");
  EXPECT_EQ(std::string(lib), d + "ttl.ddb");
  EXPECT_EQ(libs, (std::vector<std::string>{"broken.ddb", "cmos.DDB", "ttl.ddb"}));
  // lib still holds the path from the first question, so the check below shows that a failed split
  // does not touch it.
  step([] {
    typename_("xx/7400");
    ok();
  });
  ASSERT_EQ(vis_asklibpart(name, lib, 101, d.c_str(), "", "", 0, nullptr), 0);
  EXPECT_STREQ(name, "xx/7400") << "no such library: the whole text";
  EXPECT_EQ(std::string(lib), d + "ttl.ddb") << "the library stays as it was";
}

TEST_F(SelDlg, LibraryPartSearchKeepsLibrariesWithMatches) {
  std::string d = libdir();
  char lib[VIS_SELFILELEN + 1];
  std::vector<std::string> libs;
  // The search treats the field as a pattern for parts and brings the dialog up again with just
  // the libraries that hold a match: "40*" fits 4011, found only in cmos.DDB.
  step([] {
    typename_("40*");
    click("&Suche");
  });
  step([&] {
    libs = listrows(2);
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(vis_asklibpart(name, lib, 101, d.c_str(), "", "", 0, nullptr), -1);
  EXPECT_EQ(libs, std::vector<std::string>{"cmos.DDB"});
}

TEST_F(SelDlg, UnreadableLibraryDirectoryShowsItsBox) {
  std::string d = vistest::tmpdir() + "/absent/";
  char lib[VIS_SELFILELEN + 1];
  // The dialog still opens after the box has been answered, so a step is needed to close it.
  step([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
  EXPECT_EQ(vis_asklibpart(name, lib, 101, d.c_str(), "", "", 0, nullptr), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Fehler beim Zugriff auf Bibliotheksverzeichnis '" + d +
                          "'! Hauptmenue Setup falsche Bibliotheksangabe?");
}

TEST_F(SelDlg, NameListDialog) {
  vis_nameclr();
  for (const char *n : {"alpha", "beta", "gamma"}) vis_nameadd(n, nullptr, nullptr, nullptr, 1);
  char out[20] = "";
  std::vector<std::string> rows;
  // "?a*" asks for an a as the second letter, which only gamma has; alpha has an l there and beta
  // an e.
  step([] {
    typename_("?a*");
    ok();
  });
  step([&] {
    rows = listrows();
    plq_dlgsynthrow(win(), idof(VIS_DK_LIST), 0, 1, 0);
  });
  // The capacity leaves out the terminating zero, hence 19 for a buffer of 20.
  ASSERT_EQ(vis_askname(out, 19, "!Wahl ? "), 0);
  EXPECT_STREQ(out, "gamma");
  EXPECT_EQ(rows, std::vector<std::string>{"gamma"});
  // Six characters of "Queued Text" fit, and the capital Q shows that this question does not
  // convert to name form.
  answer("Queued Text");
  ASSERT_EQ(vis_askname(out, 6, nullptr), 0);
  EXPECT_STREQ(out, "Queued") << "queued answers cut at the capacity, not normalised";
}

}  // namespace

namespace {

struct PreviewCall {
  int area, pixw, pixh, cls;
  double w, h;
  std::string file, name;
};
std::vector<PreviewCall> previews;
// Takes the place of the drawing routine: it notes each call's arguments, with a null file or name
// kept as an empty string, and fills only the first information line.
void recordpreview(int, int area, double w, double h, int pixw, int pixh, int cls, const char *file,
                   const char *name, char *info1, char *, char *, char *) {
  previews.push_back({area, pixw, pixh, cls, w, h, file ? file : "", name ? name : ""});
  std::snprintf(info1, VIS_INFOLEN, "info %s", name ? name : "");
}

TEST_F(SelDlg, PreviewFollowsTheSelectedRow) {
  previews.clear();
  vis_setpreviewcall(recordpreview, 2);
  step([] {
    // The 0 after the row makes it a single click: it selects p3 and leaves the dialog open, so
    // the step has to cancel it.
    plq_dlgsynthrow(win(), idof(VIS_DK_LIST), 2, 0, 0);
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(vis_askelemname(name, file.c_str(), 101), -1);
  // The first call comes when the dialog opens, the second from the click.
  ASSERT_GE(previews.size(), 2u);
  EXPECT_EQ(previews[0].area, 2);
  EXPECT_EQ(previews[0].file, file);
  EXPECT_EQ(previews[0].cls, 101);
  EXPECT_GT(previews[0].pixw, 0);
  EXPECT_GT(previews[0].w, 20.0);
  EXPECT_EQ(previews[1].name, "p3") << "the selected row's element";
  EXPECT_EQ(vis_lib.preview, nullptr) << "cleared on exit";
}

TEST_F(SelDlg, PreviewStaysInsideTheDialogOnTheScreen) {
  // Four information lines and the picture below them in the dialog's standard size, more rows
  // than the test's screen holds: the dialog takes the screen's size and the picture ends inside.
  previews.clear();
  vis_setpreviewcall(recordpreview, 4);
  std::vector<std::string> faults;
  // Measured while the dialog is open. Only reports of controls outside the dialog or of a dialog
  // larger than the screen are kept; other layout reports are not this test's concern.
  step([&faults] {
    int sw = 0, sh = 0, wmm = 0, hmm = 0;
    plq_screensize(&sw, &sh, &wmm, &hmm);
    for (const std::string &f : vis_dlglayoutfaults(sw, sh))
      if (f.find("outside") != std::string::npos || f.find("larger") != std::string::npos)
        faults.push_back(f);
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(vis_askelemname(name, file.c_str(), 101), -1);
  EXPECT_EQ(faults, std::vector<std::string>{});
  ASSERT_FALSE(previews.empty());
  // The picture's size is passed in character cells, so the screen is measured in columns and rows
  // as well.
  double cols = 0, rows = 0;
  vis_dlgscreencols(&cols, &rows);
  EXPECT_LT(previews[0].h, rows) << "the picture's rows";
  EXPECT_LT(previews[0].w, cols) << "the picture's columns";
}

TEST_F(SelDlg, QueuedAnswersTakeTheTextPromptOfLibraryParts) {
  std::string d = libdir();
  char lib[VIS_SELFILELEN + 1];
  // A queued answer is split at the slash just like a text typed into the dialog.
  answer("ttl/7402");
  ASSERT_EQ(vis_asklibpart(name, lib, 101, d.c_str(), "", "", 0, nullptr), 0);
  EXPECT_STREQ(name, "7402");
  EXPECT_EQ(std::string(lib), d + "ttl.ddb");
}

}  // namespace

namespace {

TEST_F(SelDlg, LibraryPartPreviewShowsTheLibrariesOfAClickedRow) {
  previews.clear();
  vis_setpreviewcall(recordpreview, 1);
  std::string d = libdir();
  char lib[VIS_SELFILELEN + 1];
  std::vector<std::string> parts;
  // The libraries stand in the order broken.ddb, cmos.DDB, ttl.ddb, so row 2 is ttl.ddb. The click
  // refills the part list within the same dialog, so its rows are read from the control in this
  // same step.
  step([&] {
    plq_dlgsynthrow(win(), idof(VIS_DK_LIST, nullptr, 2), 2, 0, 0);  // ttl.ddb
    int id = idof(VIS_DK_LIST, nullptr, 1);
    for (int r = 0; r < plq_dlgrowcount(win(), id); ++r)
      parts.push_back(plq_dlgrowtext(win(), id, r));
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(vis_asklibpart(name, lib, 101, d.c_str(), (d + "cmos.DDB").c_str(), "", 0, nullptr),
            -1);
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(previews[0].file, d + "cmos.DDB") << "the default library at first";
  EXPECT_EQ(previews[1].file, "") << "a library clicked: the preview is emptied";
  EXPECT_EQ(parts, (std::vector<std::string>{"7400", "7402"}));
  vis_setpreviewcall(nullptr, 0);
}

}  // namespace

namespace {

// --- The program name and its list -------------------------------------------------------------

// The User Language program file of the tests: programs prog1..prog30 (class 1200), more than
// one column of the list holds.
class ProgDlg : public SelDlg {
 protected:
  // The program file is written by the first test that needs it and found again by later ones.
  // Each change of VUX_OPKLIB is followed by utl_pathreset, here and in TearDown, so that paths
  // are worked out from the new value.
  void SetUp() override {
    SelDlg::SetUp();
    std::string db = vistest::tmpdir() + "/selprog.vdb";
    if (!std::filesystem::exists(db)) makeddb(db, 1200, progs());
    setenv("VUX_OPKLIB", db.c_str(), 1);
    utl_pathreset();
  }
  void TearDown() override {
    unsetenv("VUX_OPKLIB");
    utl_pathreset();
    SelDlg::TearDown();
  }
  // Serves both as the file's contents and as the rows expected in the list, so it must stay in
  // natural order.
  static std::vector<std::string> progs() {
    std::vector<std::string> p;
    for (int i = 1; i <= 30; ++i) p.push_back("prog" + std::to_string(i));
    return p;
  }
  char prog[VIS_SELFILELEN + 1] = "";
};

TEST_F(ProgDlg, NameTypedOrPickedFromTheList) {
  // Each case: the steps on the name dialog and, after "Liste", on the program list; the name
  // the user gets (empty: the question was cancelled, -1).
  struct Case {
    // The member list stays null where the name dialog alone settles the question.
    const char *what;
    std::function<void()> ask, list;
    const char *want;
  } cases[] = {
      {"typed, in name form",
       [] {
         typename_("Prog7 extra");
         ok();
       },
       nullptr, "prog7"},
      {"a row double-clicked in the list", [] { click("L&iste"); },
       [] { plq_dlgsynthrow(win(), idof(VIS_DK_LIST), 11, 1, 0); }, "prog12"},
      {"a row chosen, then OK", [] { click("L&iste"); },
       [] {
         plq_dlgsynthrow(win(), idof(VIS_DK_LIST), 29, 0, 0);
         ok();
       },
       "prog30"},
      {"the list's field typed", [] { click("L&iste"); },
       [] {
         typename_("Prog3");
         ok();
       },
       "prog3"},
      {"the list cancelled", [] { click("L&iste"); },
       [] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); }, ""},
      {"the name cancelled", [] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); }, nullptr, ""},
      {"an invalid name",
       [] {
         typename_("a*b");
         ok();
       },
       nullptr, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the name remembered by the case before; otherwise the check for an empty lastprog
    // after a cancelled question would find it.
    vis_selreset();
    std::strcpy(prog, "old");
    step(c.ask);
    if (c.list) step(c.list);
    const int r = vis_askprogname(prog);
    EXPECT_TRUE(script.empty());
    // A step left over would otherwise run in the next case's first dialog and upset that case
    // too.
    script.clear();
    if (!*c.want) {
      EXPECT_EQ(r, -1);
      EXPECT_STREQ(prog, "old") << "a question not answered leaves the name";
      EXPECT_STREQ(vis_sel.lastprog, "");
    } else {
      ASSERT_EQ(r, 0);
      EXPECT_STREQ(prog, c.want);
      EXPECT_STREQ(vis_sel.lastprog, c.want) << "remembered for the next question";
    }
  }
  // The invalid name is the last case in the table, so its message is the one still standing; a
  // case added behind it could replace the message.
  EXPECT_EQ(msg(), "Ungueltiger Name 'a*b'!");
}

TEST_F(ProgDlg, TheLastNameIsOfferedInBothDialogs) {
  std::string field, listfield;
  std::vector<std::string> rows;
  // Set directly, without a question before it, to test only that the remembered name is offered.
  std::strcpy(vis_sel.lastprog, "prog9");
  step([&] {
    field = plq_dlggettext(win(), idof(VIS_DK_TEXT));
    click("L&iste");
  });
  step([&] {
    listfield = plq_dlggettext(win(), idof(VIS_DK_TEXT));
    int id = idof(VIS_DK_LIST);
    for (int r = 0; r < plq_dlgrowcount(win(), id); ++r)
      rows.push_back(plq_dlgrowtext(win(), id, r));
    // OK with no row chosen takes the name offered in the list's field and ends both dialogs.
    ok();
  });
  ASSERT_EQ(vis_askprogname(prog), 0);
  EXPECT_STREQ(prog, "prog9");
  EXPECT_EQ(field, "prog9");
  EXPECT_EQ(listfield, "prog9");
  std::vector<std::string> natural = progs();  // prog1, prog2, ..., prog10: natural order
  EXPECT_EQ(rows, natural);
}

// Runs this test program again on the layout check's screen (1024 x 768 at 96 dpi, offscreen),
// with filter as its test filter; its output into out. The exit status, -1 when it did not end.
int onthecheckscreen(const char *filter, std::string *out) {
  const std::string json = vistest::tmpdir() + "/screen1024.json",
                    log = vistest::tmpdir() + "/screen1024.out";
  std::ofstream(json) << "{\"screens\": [{\"name\": \"check\", \"x\": 0, \"y\": 0, "
                         "\"width\": 1024, \"height\": 768, \"logicalDpi\": 96, "
                         "\"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
  // The child's own platform setting goes in first and the inherited one is left out, so the
  // variable is not present twice.
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen:configfile=" + json};
  for (char **e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16)) env.push_back(*e);
  std::vector<std::string> args = {"/proc/self/exe", std::string("--gtest_filter=") + filter};
  // The pointers are collected only after both string vectors are complete, since adding to a
  // vector can move its strings. Both arrays need a closing null pointer.
  std::vector<char *> argv, envp;
  for (std::string &a : args) argv.push_back(a.data());
  for (std::string &e : env) envp.push_back(e.data());
  argv.push_back(nullptr), envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Output goes to the log first and the error stream is then made a copy of it; in the other
  // order, errors would still go to the parent's output.
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  // code stays -1 when the program could not be started or waited for, or when a signal ended it.
  int code = -1, st = 0;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0 &&
      waitpid(pid, &st, 0) == pid && WIFEXITED(st))
    code = WEXITSTATUS(st);
  posix_spawn_file_actions_destroy(&fa);
  // Read only after the child has ended, so the log is complete.
  std::ifstream f(log);
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return code;
}

// The dialogs of this module as a user's screen of 1024 x 768 shows them (on another screen the
// test runs itself on one): no control outside the dialog or over another, every text and
// button whole (vis_dlglayoutfaults), also at the smallest size a user can make them.
TEST_F(ProgDlg, DialogsLaidOutWhole) {
  int sw = 0, sh = 0, wmm = 0, hmm = 0;
  plq_screensize(&sw, &sh, &wmm, &hmm);
  // On another screen the test hands over to a copy of itself and returns. The filter text must
  // follow when the fixture or test is renamed.
  if (sw != 1024 || sh != 768) {
    std::string out;
    EXPECT_EQ(onthecheckscreen("ProgDlg.DialogsLaidOutWhole", &out), 0) << out;
    // An exit status of 0 alone could also come from a filter that matched no test, so the output
    // must say that one test passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return;
  }
  std::string d = libdir(), lib = d + "ttl.ddb";
  char where[VIS_SELFILELEN + 1];
  // After the first look: cancel; open the program list; shrink the dialog; both.
  enum Then { kCancel, kList, kShrink, kListShrink };
  auto libelem = [&] {
    return vis_asklibelem(name, where, file.c_str(), lib.c_str(), 101, nullptr, nullptr, nullptr,
                          0);
  };
  auto libpart = [&] { return vis_asklibpart(name, where, 101, d.c_str(), "", "", 0, nullptr); };
  struct Case {
    const char *what, *local, *global;
    int preview;  // information lines of a preview, -1 none
    std::function<int()> ask;
    Then then;
  } cases[] = {
      {"library element, lists without headings", "", "", -1, libelem, kCancel},
      {"library element, lists with headings", "lokal", "global", -1, libelem, kCancel},
      {"library element, smallest", "lokal", "global", -1, libelem, kShrink},
      {"library part", "", "", -1, libpart, kCancel},
      {"library part, smallest", "", "", -1, libpart, kShrink},
      {"library part with preview", "", "", 2, libpart, kCancel},
      {"library part with preview, smallest", "", "", 1, libpart, kShrink},
      {"program name and list", "", "", -1, [&] { return vis_askprogname(prog); }, kList},
      {"program list, smallest", "", "", -1, [&] { return vis_askprogname(prog); }, kListShrink},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_dlgreset();
    std::strcpy(vis_lib.labellocal, c.local);
    std::strcpy(vis_lib.labelglobal, c.global);
    // The callback is set per case and removed at its end, so that a case with -1 shows no
    // preview.
    if (c.preview >= 0) vis_setpreviewcall(recordpreview, c.preview);
    std::vector<std::string> faults;
    // Collects the reports of every look in one list, which has to be empty after the question has
    // returned.
    auto look = [&faults] {
      for (const std::string &f : vis_dlglayoutfaults(1024, 768)) faults.push_back(f);
    };
    auto cancel = [] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); };
    const bool list = c.then == kList || c.then == kListShrink;
    // The script has one step for kCancel, two for kList and kShrink, and three for kListShrink.
    // After a resize the next step waits for a window number not seen before, so it runs when the
    // dialog has come up anew in its smallest size.
    step([&] {
      look();
      if (list)
        click("L&iste");
      else if (c.then == kShrink)
        plq_dlgsynthresize(win(), 1, 1);
      else
        cancel();
    });
    if (c.then == kListShrink) step([] { plq_dlgsynthresize(win(), 1, 1); });
    if (c.then != kCancel)
      step([&] {
        look();
        cancel();
      });
    // Every path through the script ends in a cancel, and cancelling the program list gives up the
    // name question too.
    EXPECT_EQ(c.ask(), -1);
    EXPECT_TRUE(script.empty());
    script.clear();
    EXPECT_EQ(faults, std::vector<std::string>{});
    vis_setpreviewcall(nullptr, 0);
  }
  // The two headings are not among the settings SetUp writes itself, so they are emptied here for
  // the tests that follow.
  vis_lib.labellocal[0] = vis_lib.labelglobal[0] = 0;
}

}  // namespace
