// Files shared between processes: the lock of each open file (shared for readers, exclusive for
// a writer, one per file and process), the wait for another program with the idle routine, the
// rollback of a journal left by a crash, temporary names nobody can predict, and run logs that
// never follow a planted link.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "ddb_int.h"
#include "ddb_testutil.h"
#include "utl_log.h"

using namespace ddbtest;

namespace {

class DdbSafe : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    p_ = path("lib.ddb");
    DdbHandle h = ddb_open(p_.c_str(), 2);
    ASSERT_EQ(putelement(h, 100, "a", "first"), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  // A child process that opens the file in mode and holds it until killed. Returns its pid once
  // the file is open.
  pid_t holder(int mode) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      ddb_reset();
      DdbHandle h = ddb_open(p_.c_str(), mode);
      char c = h >= 0 ? 'y' : 'n';
      (void)!write(fds[1], &c, 1);
      pause();
      _exit(0);
    }
    char c = 0;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    close(fds[0]);
    close(fds[1]);
    return pid;
  }
  static void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::string p_;
};

// In a child forked while the parent has files open: forgets them without touching the
// parent's locks (the child shares the parent's open file descriptions, so unlocking them
// would unlock the parent), so that the child acts as another program.
void forgetparent() {
  for (DdbLock &l : ddbg.locks)
    if (l.fd >= 0) close(l.fd);
  for (DdbFile &f : ddbg.files) {
    if (f.fd >= 0) close(f.fd);
    if (f.jfd >= 0) close(f.jfd);
  }
  ddbg.~DdbGlobals();
  new (&ddbg) DdbGlobals();
}

int idlecalls = 0;
void countidle() { ++idlecalls; }

TEST_F(DdbSafe, ReadersShareWritersWaitThenGiveUp) {
  ddbg.lockwait = 300;  // milliseconds, instead of DDB_LOCKWAIT
  ddb_setidle(countidle);
  struct Case {
    const char *what;
    int held, wanted;
    bool opens;
  } cases[] = {{"two readers", 0, 0, true},
               {"writer while another program reads", 0, 1, false},
               {"reader while another program writes", 1, 0, false},
               {"two writers", 1, 1, false}};
  for (const Case &c : cases) {
    pid_t pid = holder(c.held);
    idlecalls = 0;
    time_t start = time(nullptr);
    DdbHandle h = ddb_open(p_.c_str(), c.wanted);
    if (c.opens) {
      EXPECT_GE(h, 0) << c.what;
      EXPECT_EQ(idlecalls, 0) << c.what;
      ddb_close(h);
    } else {
      EXPECT_EQ(h, -1) << c.what;
      EXPECT_EQ(ddb_error.code, DDB_ERR_LOCKED) << c.what;
      EXPECT_EQ(std::string(ddb_error.filename), p_) << c.what;
      EXPECT_GT(idlecalls, 3) << c.what;  // the window programs' idle routine ran meanwhile
      EXPECT_LE(time(nullptr) - start, 3) << c.what;
    }
    stop(pid);
  }
  // Once the other program has gone, the file opens at once.
  DdbHandle h = ddb_open(p_.c_str(), 1);
  EXPECT_GE(h, 0);
  ddb_close(h);
}

// Slots of one process on one file share its lock: a reader and a writer in the same program
// work side by side, and the last one to close lets other programs in.
TEST_F(DdbSafe, SlotsOfOneProcessShareTheLock) {
  ddbg.lockwait = 300;
  DdbHandle r = ddb_open(p_.c_str(), 0), w = ddb_open(p_.c_str(), 1);
  ASSERT_GE(r, 0);
  ASSERT_GE(w, 0);
  ASSERT_EQ(putelement(w, 100, "b", "second"), 0);
  std::string t;
  EXPECT_TRUE(getelement(r, 100, "b", &t));
  EXPECT_EQ(t, "second");
  ASSERT_EQ(ddb_close(w), 0);
  // Only the reader holds the file: another program may read, not write.
  pid_t pid = fork();
  if (pid == 0) {
    forgetparent();
    ddbg.lockwait = 300;
    DdbHandle a = ddb_open(p_.c_str(), 0);
    ddb_close(a);
    DdbHandle b = ddb_open(p_.c_str(), 1);
    _exit(a >= 0 && b < 0 && ddb_error.code == DDB_ERR_LOCKED ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(ddb_close(r), 0);
}

// A writer killed in the middle of a change leaves its journal; the next program, even one that
// only reads, puts the file back and deletes the journal.
TEST_F(DdbSafe, ReaderRollsBackTheJournalOfAKilledWriter) {
  const auto before = readfile(p_);
  pid_t pid = fork();
  if (pid == 0) {
    ddb_reset();
    DdbHandle h = ddb_open(p_.c_str(), 1);
    putelement(h, 100, "b", std::string(3000, 'x'));
    putelement(h, 100, "a", "changed");
    raise(SIGKILL);
  }
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(std::filesystem::exists(p_ + "-journal"));
  ASSERT_NE(readfile(p_), before);
  DdbHandle h = ddb_open(p_.c_str(), 0);
  ASSERT_GE(h, 0) << ddb_error.code;
  std::string t;
  EXPECT_TRUE(getelement(h, 100, "a", &t));
  EXPECT_EQ(t, "first");
  EXPECT_FALSE(getelement(h, 100, "b", &t));
  ddb_close(h);
  EXPECT_EQ(readfile(p_), before);
  EXPECT_FALSE(std::filesystem::exists(p_ + "-journal"));
}

// Names counted up from the time are planted in the temporary directory; a read-only open
// makes no temporary file at all, even when the directory cannot be written.
TEST_F(DdbSafe, TemporaryNamesCannotBeBlocked) {
  long now = static_cast<long>(time(nullptr));
  for (long k = 0; k < 401; ++k)
    writefile(tmpdir_ + "/&" + std::to_string((now + k) % 900000 + 100000) + ".tmp", {});
  ddb_reset();
  DdbHandle h = ddb_open(path("new.ddb").c_str(), 1);
  ASSERT_GE(h, 0) << ddb_error.code;
  ASSERT_EQ(putelement(h, 100, "big", std::string(20000, 's')), 0);  // spills to a temporary file
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(tmpcount(), 401);
  ddb_reset();
  setenv("VUXTMP", path("missing-dir").c_str(), 1);
  h = ddb_open(p_.c_str(), 0);
  EXPECT_GE(h, 0) << ddb_error.code;
  ddb_close(h);
}

TEST_F(DdbSafe, LogsAppendAndRefuseLinks) {
  std::string log = path("run.log"), victim = path("victim");
  for (const char *line : {"one\n", "two\n"}) {
    FILE *f = utl_logopen(log.c_str());
    ASSERT_NE(f, nullptr);
    fputs(line, f);
    fclose(f);
  }
  EXPECT_EQ(readfile(log), std::vector<unsigned char>({'o', 'n', 'e', '\n', 't', 'w', 'o', '\n'}));
  struct stat st;
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u);
  writefile(victim, {'k'});
  std::string link = path("link.log");
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  EXPECT_EQ(utl_logopen(link.c_str()), nullptr);
  EXPECT_EQ(readfile(victim), std::vector<unsigned char>{'k'});
}

}  // namespace
