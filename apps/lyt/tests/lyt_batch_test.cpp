// The batch design rule check and the overlap scan (class refusal, completed and stopped runs,
// the question of the scan, the report at the end) and the import of library definitions
// (design file before library, the missing-element messages, the copy into the design file).
#include "lyt_batch.h"

#include <string>

#include "drc.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "lyt_filesfx.h"
#include "vis_names.h"

namespace {

using lyttest::inhistory;

int g_reports = 0;
int recreport() {
  ++g_reports;
  return 0;
}

class Batch : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    g_reports = 0;
    savedreport_ = lyt_batchreport();
    lyt_batchreport() = recreport;
    savedbatch_ = led_shellops().batchdrc;
    saved906_ = lyt_cmdfind(906)->fn;
    saved910_ = lyt_cmdfind(910)->fn;
    lyt_batchwire();
    vis_progress.cancel = 0;
  }
  void TearDown() override {
    lyt_sethandler(906, saved906_);
    lyt_sethandler(910, saved910_);
    led_shellops().batchdrc = savedbatch_;
    lyt_batchreport() = savedreport_;
    vis_progress.cancel = 0;
    FilesTest::TearDown();
  }
  LytReportFn savedreport_ = nullptr;
  int (*savedbatch_)() = nullptr;
  LytHandler saved906_ = nullptr, saved910_ = nullptr;
};

TEST_F(Batch, WiringPutsBothCommandsAndTheLoadRequestInPlace) {
  ASSERT_NE(lyt_cmdfind(906), nullptr);
  ASSERT_NE(lyt_cmdfind(910), nullptr);
  EXPECT_NE(lyt_cmdfind(906)->fn, nullptr);
  EXPECT_NE(lyt_cmdfind(910)->fn, nullptr);
  EXPECT_EQ(led_shellops().batchdrc, &led_batchdrc);
  EXPECT_STREQ(lyt_bmsgkey(LYT_B_ASKSCAN), "BATASKSCAN");
  EXPECT_STREQ(lyt_bmsg(LYT_B_ASKSCAN), "Suche nach ueberlappenden Bahnsegmenten starten ?");
  EXPECT_STREQ(lyt_bmsg(LYT_B_COUNT), "");
  EXPECT_STREQ(lyt_bmsg(-1), "");
}

// Only layouts and parts are checked: the others (and no element) are refused without a
// check, a report or a change of the check state.
TEST_F(Batch, OtherClassesAreRefused) {
  const int classes[] = {-1, 102, 103};
  for (int cls : classes) {
    SCOPED_TRACE(cls);
    vis_msgreset();
    led_st().elemclass = cls;
    led_st().drccomplete = 0;
    EXPECT_EQ(led_batchdrc(), -1);
    answer("j");
    EXPECT_EQ(led_overlapscan(), -1);
    vis_clriactqueue();
    EXPECT_EQ(g_reports, 0);
    EXPECT_EQ(led_st().drccomplete, 0);
    EXPECT_GT(vis_msgline.count, 0);  // the reason was shown
  }
}

// A completed check sets the complete state; a check stopped by the user keeps whatever state
// there was; "n" to "DRC abbrechen ?" lets the check go on to the end. The report follows
// every run, and the progress window is closed.
TEST_F(Batch, CompletedAndStoppedChecks) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  struct Case {
    const char *stop;  // answer to "DRC abbrechen ?" (null: not asked)
    int before;
    int result;
    int after;
  } cases[] = {{nullptr, 0, 0, 1}, {"j", 0, 1, 0}, {"j", 1, 1, 1}, {"n", 0, 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.stop ? c.stop : "-") + std::to_string(c.before));
    g_reports = 0;
    led_st().drccomplete = c.before;
    vis_clriactqueue();
    if (c.stop) {
      vis_progress.cancel = 1;
      answer(c.stop);
    }
    EXPECT_EQ(incommand(906, [] { return led_batchdrc(); }), c.result);
    EXPECT_EQ(led_st().drccomplete, c.after);
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(vis_progress.exists, 0);
  }
}

TEST_F(Batch, ShellHookAndDispatcherRunTheChecks) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  led_st().drccomplete = 0;
  EXPECT_EQ(led_shellops().batchdrc(), 0);
  EXPECT_EQ(led_st().drccomplete, 1);
  EXPECT_EQ(g_reports, 1);
  // Through the dispatcher as the menu entry runs it.
  led_st().drccomplete = 0;
  EXPECT_EQ(led_dispatch(906, 0), 0);
  EXPECT_EQ(led_st().drccomplete, 1);
  answer("j");
  EXPECT_EQ(led_dispatch(910, 0), 0);
  EXPECT_EQ(g_reports, 3);
  vis_progress.cancel = 1;
  answer("j");
  EXPECT_EQ(led_batchdrc(), 1);
  EXPECT_EQ(g_reports, 4);
}

// The scan runs only after OK; it ends with the report.
TEST_F(Batch, OverlapScanAsksFirst) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  struct Case {
    const char *answer;
    int result;
    int reports;
  } cases[] = {{"n", 1, 0}, {"j", 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    g_reports = 0;
    vis_clriactqueue();
    answer(c.answer);
    EXPECT_EQ(led_overlapscan(), c.result);
    EXPECT_EQ(g_reports, c.reports);
    EXPECT_EQ(vis_progress.exists, 0);
  }
}

// Overlapping segments of one layer are recorded by the scan (kind 10); the clean board has
// none.
TEST_F(Batch, OverlapScanFindsDuplicateSegments) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ldmfix::Toks t = ldmfix::via(true, 2000, 2000, 0, 0, 0, "via1", false, true, -1);
  t.add(ldmfix::line(17, 0, 10, -1, {{0, 2000, 2000}, {0, 2500, 2000}}));
  t.add(ldmfix::line(17, 0, 10, -1, {{0, 2100, 2000}, {0, 2400, 2000}}));
  ASSERT_EQ(ldmfix::write(file_, 100, "dup", ldmls::layout(ldmls::layoutbody("std"))), 0);
  ASSERT_EQ(ldmfix::write(file_, 150, "dup", t.add(ldmfix::end())), 0);
  ASSERT_EQ(ldmfix::write(file_, 160, "dup", ldmfix::drcparams(1, {})), 0);
  ASSERT_EQ(ldmfix::write(file_, 200, "dup", ldmls::netlist()), 0);
  struct Case {
    const char *name;
    bool found;
  } cases[] = {{"board", false}, {"dup", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(loadboard(c.name), 0);
    answer("j");
    EXPECT_EQ(led_overlapscan(), 0);
    EXPECT_EQ(drc_countkind(10, 0) > 0, c.found);
    ASSERT_EQ(incommand(9005, [] { return led_closeelem(); }), 0);
  }
}

// ---- Library definitions ---------------------------------------------------------------------

class Macro : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    lib_ = path("lib.ddb");
    ASSERT_EQ(writeboard(file_, "board"), 0);
    // The library: dip14 referring to a padstack nobody holds, dip16 complete with its
    // padstack and pad, dipbad referring to the missing padstack as well.
    ASSERT_EQ(ldmls::writelibrary(lib_), 0);
    ASSERT_EQ(ldmfix::write(lib_, 101, "dip14", part("viax")), 0);
    ASSERT_EQ(ldmfix::write(lib_, 101, "dip16", part("via1")), 0);
    ASSERT_EQ(ldmfix::write(lib_, 101, "dipbad", part("viax")), 0);
    ASSERT_EQ(loadboard(), 0);
    vis_msgreset();
  }
  static ldmfix::Toks part(const char *padstack) {
    ldmfix::Toks t = ldmfix::header(-500, -500, 500, 500);
    t.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, padstack, false, 102));
    t.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, padstack, false, 102));
    t.add(ldmfix::end());
    return t;
  }
  std::string lib_;
};

// The design file's definition wins over the library's (whose dip14 could not be loaded);
// one only the library holds comes from there, and can be copied into the design file.
TEST_F(Macro, DesignFileFirstThenLibrary) {
  int fromlib = -1;
  int a = led_loadmacro(101, "dip14", &fromlib, lib_.c_str());
  EXPECT_GE(a, 0);
  EXPECT_EQ(fromlib, 0);
  fromlib = -1;
  int b = led_loadmacro(101, "dip16", &fromlib, lib_.c_str());
  EXPECT_GE(b, 0);
  EXPECT_EQ(fromlib, 1);
  EXPECT_EQ(vis_msgline.count, 0);

  EXPECT_FALSE(ldmls::exists(file_, 101, "dip16"));
  EXPECT_EQ(led_copymacro(101, "dip16", lib_.c_str()), 0);
  EXPECT_TRUE(ldmls::exists(file_, 101, "dip16"));
  // Now the design file holds it.
  fromlib = -1;
  EXPECT_GE(led_loadmacro(101, "dip16", &fromlib, lib_.c_str()), 0);
  EXPECT_EQ(fromlib, 0);
}

TEST_F(Macro, FailuresShowTheirReason) {
  std::string missing =
      std::string(vis_classname(101)) + " 'nope' nicht in der Bibliothek '" + lib_ + "' vorhanden!";
  struct Case {
    const char *name;
    bool emptylib;
    std::string text;
  } cases[] = {
      {"nope", false, missing},
      {"nope", true, "Der Bibliotheksname ist nicht bekannt!"},
      {"dipbad", false, "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    vis_msgreset();
    int fromlib = 7;
    EXPECT_EQ(led_loadmacro(101, c.name, &fromlib, c.emptylib ? "" : lib_.c_str()), -1);
    EXPECT_EQ(fromlib, 7);
    EXPECT_TRUE(inhistory(c.text));
  }
}

TEST_F(Macro, FailedCopiesLeaveTheDesignFile) {
  struct Case {
    const char *name;
    std::string library;
  } cases[] = {{"nope", lib_}, {"dip16", path("none.ddb")}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.library + " " + c.name);
    vis_msgreset();
    EXPECT_EQ(led_copymacro(101, c.name, c.library.c_str()), -1);
    EXPECT_GT(vis_msgline.count, 0);
    EXPECT_FALSE(ldmls::exists(file_, 101, c.name));
  }
  // Both files were closed: a later copy works.
  EXPECT_EQ(led_copymacro(101, "dip16", lib_.c_str()), 0);
}

}  // namespace
