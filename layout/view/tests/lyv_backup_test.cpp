// Backup file names, element copies with their companions, the connectivity backup of a load,
// the backup of the loaded element and the autosave clock.
#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_elem.h"
#include "ldm_loadsave.h"
#include "led_idle.h"
#include "led_load.h"
#include "lyv_board.h"
#include "vis_msgline.h"

namespace {

using ldmtok::Toks;

long long g_now = 0;
long long fakeclock() { return g_now; }

class Backup : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    ddb_setsync(0);
    ldm_discard();
    led_statereset();
    led_st().autosaveclock = fakeclock;
    g_now = 1000;
    file_ = path("d.ddb");
  }
  void TearDown() override {
    ldm_discard();
    led_statereset();
    ddb_setsync(1);
    LyvTest::TearDown();
  }
  // The layout "board" with every companion, its netlist and assignment list, and the library.
  int writedesign() {
    if (ldmls::writelibrary(file_) != 0) return -1;
    if (ldmfix::write(file_, 100, "board", ldmls::layout(ldmls::layoutbody("std"))) != 0) return -1;
    if (ldmfix::write(file_, 150, "board", ldmls::traces()) != 0) return -1;
    if (ldmfix::write(file_, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    if (ldmfix::write(file_, 200, "board", ldmls::netlist()) != 0) return -1;
    for (int cls : {201, 300, 301, 402})
      if (ldmfix::write(file_, cls, "board", Toks().i(cls)) != 0) return -1;
    return 0;
  }
  bool has(const std::string &f, int cls, const std::string &name = "board") {
    return ldmls::exists(f, cls, name);
  }
  std::string file_;
};

TEST_F(Backup, BackupNames) {
  struct Case {
    const char *file, *dir;
    int usedir;
    std::string want;
  };
  std::string longname = "/p/" + std::string(250, 'a') + ".ddb";
  const Case cases[] = {
      {"/proj/board.ddb", "", 1, "/proj/board.bak"},
      {"/proj/board.ddb", "/bak", 1, "/bak/board.bak"},
      {"/proj/board.ddb", "/bak/", 1, "/bak/board.bak"},
      {"/proj/board.ddb", "/bak", 0, "/proj/board.bak"},
      {"/proj/Board X.DDB", "", 0, "/proj/Board X.bak"},
      {"/proj/board.xyz", "", 0, "/proj/board.xyz.bak"},
      {"board", "", 0, "board.bak"},
      {longname.c_str(), "", 0, longname.substr(0, 196) + ".bak"},
  };
  for (const Case &c : cases) {
    led_st().backupdir = c.dir;
    std::string got = led_backupname(c.file, c.usedir);
    EXPECT_EQ(got, c.want) << c.file << " " << c.dir;
    EXPECT_LE(got.size(), 200u);
  }
}

TEST_F(Backup, ElementCopyTakesItsCompanions) {
  ASSERT_EQ(writedesign(), 0);
  std::string bak = path("d.bak");
  ASSERT_EQ(ldmfix::write(bak, 151, "other", Toks().i(-1000)), 0);
  DdbHandle h = ddb_open(file_.c_str(), 0);
  ASSERT_GE(h, 0);
  led_backupelem(h, 100, file_.c_str(), "board");
  for (int cls : {100, 150, 160, 402, 301, 300}) EXPECT_TRUE(has(bak, cls)) << cls;
  EXPECT_TRUE(has(bak, 101, "dip14"));  // referenced library elements come along
  EXPECT_FALSE(has(bak, 151, "other"));
  EXPECT_FALSE(has(bak, 200));
  EXPECT_FALSE(has(bak, 201));
  led_backupelem(h, 200, file_.c_str(), "board");
  EXPECT_TRUE(has(bak, 200));
  EXPECT_TRUE(has(bak, 201));
  // A backup file that cannot be opened ends the step silently.
  led_backupelem(h, 100, path("nodir/x.ddb").c_str(), "board");
  ddb_close(h);
  EXPECT_EQ(ldmls::check(bak), "");
}

TEST_F(Backup, LoadWithoutConnectivityBacksTheLayoutUp) {
  ASSERT_EQ(writedesign(), 0);
  ASSERT_EQ(led_loadelem(file_.c_str(), 100, "board"), 0);
  std::string bak = path("d.bak");
  EXPECT_TRUE(has(bak, 100));
  EXPECT_TRUE(has(bak, 150));
  EXPECT_TRUE(has(file_, 151));  // the load wrote the cache
  // With the cache present the next load copies nothing.
  std::filesystem::remove(bak);
  ASSERT_EQ(led_loadelem(file_.c_str(), 100, "board"), 0);
  EXPECT_FALSE(std::filesystem::exists(bak));
}

TEST_F(Backup, AutosaveClock) {
  ASSERT_EQ(writedesign(), 0);
  LedState &s = led_st();
  s.autosave = 5;
  s.backupdir = path("bak");
  std::filesystem::create_directory(s.backupdir);
  ASSERT_EQ(led_loadelem(file_.c_str(), 100, "board"), 0);
  EXPECT_EQ(s.autosavetime, 1000);
  std::string bak = path("bak/d.bak");
  ldm_setmodified(1);
  g_now = 1299;
  led_idle();
  EXPECT_FALSE(std::filesystem::exists(bak));
  // Not while the connectivity is out of date or the element is unmodified.
  g_now = 1300;
  ldm_tab.itemschanged = 1;
  led_autosavecheck();
  EXPECT_FALSE(std::filesystem::exists(bak));
  ldm_tab.itemschanged = 0;
  ldm_setmodified(0);
  s.modified = 0;
  led_autosavecheck();
  EXPECT_FALSE(std::filesystem::exists(bak));
  // The first idle pass at 300 seconds writes it and restarts the clock.
  ldm_setmodified(1);
  led_idle();
  EXPECT_TRUE(has(bak, 100));
  EXPECT_EQ(s.autosavetime, 1300);
  EXPECT_EQ(ldm_getmodified(), 1);  // a backup is no save
  EXPECT_EQ(ldmls::check(bak), "");
  // Interval 0 stops the clock.
  s.autosave = 0;
  led_autosavereset();
  EXPECT_EQ(s.autosavetime, 0);
}

TEST_F(Backup, ReadOnlyElementIsNeverBackedUp) {
  ASSERT_EQ(writedesign(), 0);
  LedState &s = led_st();
  s.autosave = 1;
  ASSERT_EQ(led_loadelem(file_.c_str(), 100, "board"), 0);
  std::filesystem::remove(path("d.bak"));
  s.readonly = 1;
  ldm_setmodified(1);
  EXPECT_EQ(led_writebackup(), 0);
  g_now += 600;
  led_autosavecheck();
  EXPECT_FALSE(std::filesystem::exists(path("d.bak")));
  s.readonly = 0;
  EXPECT_EQ(led_writebackup(), 0);
  EXPECT_TRUE(has(path("d.bak"), 100));
}

TEST_F(Backup, FailingBackupShowsTheDatabaseError) {
  ASSERT_EQ(writedesign(), 0);
  ASSERT_EQ(led_loadelem(file_.c_str(), 100, "board"), 0);
  led_st().backupdir = path("missing/dir");
  vis_msgreset();
  EXPECT_EQ(led_writebackup(), -1);
  EXPECT_FALSE(std::string(vis_msgline.text).empty());
}

}  // namespace
