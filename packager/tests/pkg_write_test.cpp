// The write phase of a run is one change of the design file: a write failure injected at every
// write in turn, an unwritable free-pin report and a process killed at every write leave the
// design file as it was (or, once the change completed, as the run wrote it), whole.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_check.h"
#include "ddb_hooks.h"
#include "ncv_dump.h"
#include "pkg_boards.h"
#include "tst_files.h"

namespace {

using namespace pkgtest;

const std::vector<int> kClasses = {
    DDB_CLASS_PHYSNETLIST, DDB_CLASS_PHYSASSIGN, DDB_CLASS_PARTMARKER, DDB_CLASS_DGRPARTLIST,
    DDB_CLASS_LOGICLIB,    DDB_CLASS_BAREQUEST,  DDB_CLASS_LAYOUTCONN};

// What the packaging leaves: the format tables, then arm() (the fault to inject).
std::function<void()> g_arm;
int package(const char *, const char *, const char *, const char *, const char *, int) {
  formattables();
  if (g_arm) g_arm();
  return 0;
}

class WritePhase : public PkgTest {
 protected:
  void SetUp() override {
    PkgTest::SetUp();
    formatdesign(file("board.ddb"));
    pkg_setpackage(package);
    pkgpar.cur.cleanup = 1;
    before_ = tst_readfile(file("board.ddb"));
    // The elements a complete run leaves, without their dates.
    g_arm = nullptr;
    ASSERT_EQ(pkg_run("board", "lib", "", "board", "", "", 0), 0);
    written_ = ncvtest::dumpfile(file("board.ddb"), kClasses);
    ASSERT_NE(written_, ncvtest::dumpfile(file("copy.ddb"), kClasses));
    tst_writefile(file("board.ddb"), before_);
    unlink(file("board.fre").c_str());
  }
  void TearDown() override {
    g_arm = nullptr;
    ddb_setfaults(0, 0);
    ddb_setkill(0);
    PkgTest::TearDown();
  }
  // The design file is whole, without journal, and either as before or as written.
  void expectoneset(bool *changed, const std::string &what) {
    ddb_reset();
    DdbHandle h = ddb_open(file("board.ddb").c_str(), 0);  // rolls back what a crash cut off
    ASSERT_GE(h, 0) << what;
    ddb_close(h);
    char report[2048];
    EXPECT_EQ(ddb_check(file("board.ddb").c_str(), 0, report, sizeof report), 0) << what << "\n"
                                                                                 << report;
    EXPECT_FALSE(std::filesystem::exists(file("board.ddb-journal"))) << what;
    *changed = tst_readfile(file("board.ddb")) != before_;
    if (*changed) {
      EXPECT_EQ(ncvtest::dumpfile(file("board.ddb"), kClasses), written_) << what;
    }
  }
  std::string before_, written_;
};

TEST_F(WritePhase, FailedWriteAtEveryWriteLeavesTheDesign) {
  int failed = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    tst_writefile(file("board.ddb"), before_);
    g_arm = [n] { ddb_setfaults(0, n); };
    pkg_hostreset();
    int r = pkg_run("board", "lib", "", "board", "", "", 0);
    bool fired = ddb_faultsfired() > 0;
    ddb_setfaults(0, 0);
    bool changed = false;
    expectoneset(&changed, "write " + std::to_string(n));
    if (r != 0) {
      ++failed;
      EXPECT_FALSE(changed);
      std::string text = textlines();
      EXPECT_NE(text.find("Schreibfehler, die Datenbank ist evtl. gestoert!"), std::string::npos)
          << text;
    }
    if (!fired) {
      EXPECT_EQ(r, 0);
      EXPECT_TRUE(changed);
      break;
    }
    ASSERT_LT(n, 2000) << "the faults never stopped firing";
  }
  EXPECT_GT(failed, 0);
}

// A name longer than its field fails the writer that meets it (after the writers before it had
// changed the file): nothing of the change stays.
TEST_F(WritePhase, NameTooLongForItsFieldLeavesTheDesign) {
  g_arm = [] { pkgtab.nets[size_t(pkg_findnet("clk"))].attrs[0].source = std::string(41, 's'); };
  EXPECT_EQ(pkg_run("board", "lib", "", "board", "", "", 0), -1);
  EXPECT_EQ(tst_readfile(file("board.ddb")), before_);
  std::string text = textlines();
  EXPECT_NE(text.find("FEHLER: Allgemeiner Datenbankfehler!\n"
                      "Schreibfehler, die Datenbank ist evtl. gestoert!\n"),
            std::string::npos)
      << text;
}

TEST_F(WritePhase, UnwritableFreePinReportLeavesTheDesign) {
  ASSERT_EQ(mkdir(file("board.fre").c_str(), 0700), 0);
  EXPECT_EQ(pkg_run("board", "lib", "", "board", "", "", 0), -1);
  EXPECT_EQ(tst_readfile(file("board.ddb")), before_);
  std::string text = textlines();
  EXPECT_NE(text.find("FEHLER: ASCII-Datei Schreibfehler!\n"
                      "Schreibfehler, die Freipindatei ist fehlerhaft!\n"),
            std::string::npos)
      << text;
  rmdir(file("board.fre").c_str());
}

TEST_F(WritePhase, ProcessKilledAtEveryWriteLeavesOneSet) {
  int old = 0, complete = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    tst_writefile(file("board.ddb"), before_);
    ddb_reset();
    pid_t pid = fork();
    if (pid == 0) {
      ddb_setsync(0);  // a killed process leaves its writes in the page cache all the same
      g_arm = [n] { ddb_setkill(n); };
      _exit(pkg_run("board", "lib", "", "board", "", "", 0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    bool killed = WIFSIGNALED(status);
    bool changed = false;
    expectoneset(&changed, "kill " + std::to_string(n));
    (changed ? complete : old)++;
    if (!killed) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_TRUE(changed);
      break;
    }
    ASSERT_LT(n, 2000) << "the process was killed at every write";
  }
  EXPECT_GT(old, 0);
}

}  // namespace
