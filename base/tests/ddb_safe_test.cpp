// Files shared between processes: the lock of each open file (shared for readers, exclusive for
// a writer, one per file and process), the wait for another program with the idle routine, the
// rollback of a journal left by a crash, temporary names nobody can predict, and run logs that
// never follow a planted link.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "ddb_check.h"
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

// A program that has the file open for reading opens it for writing too: its shared lock gives
// way to an exclusive one, and another program that was waiting to write may get the file
// first. What that program wrote is what the program reads afterwards (the reader's header,
// directory and cached blocks are those of the file as it is now), whether its writable open
// then gets the file or gives up waiting for it.
pid_t upgradeholder = -1;  // the other reader, stopped at the first wait
int upgradeseen = -1;      // the pipe on which the other writer tells that it holds the file
void upgradeidle() {
  if (upgradeholder < 0) return;
  kill(upgradeholder, SIGKILL);
  waitpid(upgradeholder, nullptr, 0);
  upgradeholder = -1;
  char c = 0;
  (void)!read(upgradeseen, &c, 1);
}

TEST_F(DdbSafe, AnotherProgramWritesWhileTheLockGoesExclusive) {
  // The file as the other program leaves it: "a" rewritten longer (the file grows), "z" added.
  std::string next = path("next.ddb");
  writefile(next, readfile(p_));
  DdbHandle n = ddb_open(next.c_str(), 1);
  ASSERT_EQ(putelement(n, 100, "a", std::string(3000, 'n')), 0);
  ASSERT_EQ(putelement(n, 100, "z", "new"), 0);
  ASSERT_EQ(ddb_close(n), 0);
  const auto image = readfile(next);
  const auto first = readfile(p_);
  ASSERT_GT(image.size(), first.size());
  struct Case {
    const char *what;
    long lockwait, hold;  // ms: this program's wait, the other's hold after it got the file
    bool opens;
  } cases[] = {{"the writable open gets the file", 5000, 0, true},
               {"the writable open gives up", 400, 500, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ddb_reset();
    writefile(p_, first);
    DdbHandle r = ddb_open(p_.c_str(), 0);
    ASSERT_GE(r, 0);
    std::string t;
    ASSERT_TRUE(getelement(r, 100, "a", &t));
    ASSERT_EQ(t, "first");
    upgradeholder = holder(0);
    int seen[2];
    ASSERT_EQ(pipe(seen), 0);
    pid_t writer = fork();
    if (pid_t(0) == writer) {
      // Waits in the kernel for the whole file (so it gets it as soon as the readers let go),
      // then puts the new content in place.
      forgetparent();
      int fd = open(p_.c_str(), O_RDWR | O_CLOEXEC);
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      if (fd < 0 || fcntl(fd, F_OFD_SETLKW, &fl) != 0) _exit(2);
      (void)!write(seen[1], "y", 1);
      bool ok = pwrite(fd, image.data(), image.size(), 0) == static_cast<ssize_t>(image.size());
      usleep(static_cast<useconds_t>(c.hold * 1000));
      _exit(ok && close(fd) == 0 ? 0 : 2);
    }
    upgradeseen = seen[0];
    ddbg.lockwait = c.lockwait;
    ddb_setidle(upgradeidle);
    DdbHandle w = ddb_open(p_.c_str(), 1);
    ddb_setidle(nullptr);
    if (c.opens) {
      ASSERT_GE(w, 0) << ddb_error.code;
    } else {
      EXPECT_EQ(w, -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_LOCKED);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    close(seen[0]);
    close(seen[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(readfile(p_), image);
    for (DdbHandle h : {r, w}) {
      if (h < 0) continue;
      SCOPED_TRACE(h == r ? "reader" : "writer");
      EXPECT_TRUE(getelement(h, 100, "a", &t)) << ddb_error.code;
      EXPECT_TRUE(t == std::string(3000, 'n')) << t.substr(0, 40);
      EXPECT_TRUE(getelement(h, 100, "z", &t)) << ddb_error.code;
      EXPECT_EQ(t, "new");
    }
    if (c.opens) {
      ASSERT_EQ(putelement(w, 100, "b", "mine"), 0);
      EXPECT_TRUE(getelement(r, 100, "b", &t));
      ASSERT_EQ(ddb_close(w), 0);
    } else {
      // The reader holds the file again: another program may read it, not write it.
      pid_t other = fork();
      if (other == 0) {
        forgetparent();
        ddbg.lockwait = 100;
        DdbHandle a = ddb_open(p_.c_str(), 0);
        ddb_close(a);
        DdbHandle b = ddb_open(p_.c_str(), 1);
        _exit(a >= 0 && b < 0 && ddb_error.code == DDB_ERR_LOCKED ? 0 : 1);
      }
      waitpid(other, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(ddb_close(r), 0);
    char report[1024];
    EXPECT_EQ(ddb_check(p_.c_str(), 0, report, sizeof report), 0) << report;
  }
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

TEST_F(DdbSafe, LogsAppendOrStartAnewAndRefuseLinks) {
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
  EXPECT_EQ(utl_logcreate(link.c_str()), nullptr);
  EXPECT_EQ(readfile(victim), std::vector<unsigned char>{'k'});
  // A log written anew (the router's call log and dumps) loses the old lines.
  FILE *f = utl_logcreate(log.c_str());
  ASSERT_NE(f, nullptr);
  fputs("new\n", f);
  fclose(f);
  EXPECT_EQ(readfile(log), std::vector<unsigned char>({'n', 'e', 'w', '\n'}));
}

// A write that fails while an element is closed, at every write in turn: the close of the file
// then releases its descriptor and its lock whatever it reports, so another program opens the
// file at once; the journal left behind is rolled back by that opener, and the file holds the
// elements before the failing change.
TEST_F(DdbSafe, FailedCloseReleasesTheLockAndTheDescriptor) {
  auto openfds = [] {
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it)
      ++n;
    return n;
  };
  const int fds = openfds();
  bool fired = true;
  for (long n = 1; fired && n < 200; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " failing");
    DdbHandle h = ddb_open(p_.c_str(), 1);
    ASSERT_GE(h, 0);
    ddb_setfaults(0, n);
    int rc = putelement(h, 100, "b", std::string(3000, 'x'));
    rc = ddb_close(h) < 0 || rc < 0 ? -1 : 0;
    fired = ddbg.faults.injected > 0;
    ddb_setfaults(0, 0);
    EXPECT_EQ(rc, fired ? -1 : 0);
    if (fired) {
      EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
    }
    for (int s = 0; s < DDB_MAXFILES; ++s) EXPECT_EQ(ddb_blkfilename(s), nullptr);
    for (const DdbLock &l : ddbg.locks) EXPECT_EQ(l.fd, -1);
    EXPECT_EQ(openfds(), fds);
    // Another program gets the file at once and finds the old or the new content.
    pid_t pid = fork();
    if (pid == 0) {
      forgetparent();
      ddbg.lockwait = 0;
      DdbHandle o = ddb_open(p_.c_str(), 1);
      std::string t;
      bool old = o >= 0 && !getelement(o, 100, "b", &t);
      bool got = o >= 0 && getelement(o, 100, "b", &t) && t == std::string(3000, 'x');
      _exit(o >= 0 && ddb_close(o) == 0 && (fired ? old : got) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(p_ + "-journal"));
    char report[1024];
    EXPECT_EQ(ddb_check(p_.c_str(), 0, report, sizeof report), 0) << report;
    DdbHandle d = ddb_open(p_.c_str(), 1);  // the next round starts without "b"
    ddb_elemdelete(d, 100, "b");
    ddb_close(d);
  }
  EXPECT_FALSE(fired);  // every write of the change was tried
}

// Programs that create the same missing file at the same moment: one of them creates it, the
// others open what it wrote; every element that a program wrote and closed without an error is
// in the file afterwards.
TEST_F(DdbSafe, SimultaneousCreatorsLoseNothing) {
  const int kWriters = 6;
  std::string file = path("new.ddb");
  for (int round = 0; round < 10 && !HasFailure(); ++round) {
    std::filesystem::remove(file);
    std::vector<int> codes = ddbtest::startedtogether(kWriters, [&](int w) {
      forgetparent();
      DdbHandle h = ddb_open(file.c_str(), 1);
      bool ok = h >= 0 && putelement(h, 100, "w" + std::to_string(w), "text") == 0;
      return ok && ddb_close(h) == 0 ? 0 : 1;
    });
    std::vector<int> ok;
    for (int c : codes) ok.push_back(c == 0);
    char report[1024];
    EXPECT_EQ(ddb_check(file.c_str(), 0, report, sizeof report), 0) << report;
    DdbHandle h = ddb_open(file.c_str(), 0);
    ASSERT_GE(h, 0);
    for (int w = 0; w < kWriters; ++w) {
      std::string t;
      EXPECT_TRUE(ok[w]) << round << " " << w;  // none of them had to give up
      if (ok[w]) {
        EXPECT_TRUE(getelement(h, 100, "w" + std::to_string(w), &t)) << round << " " << w;
      }
    }
    ddb_close(h);
  }
}

}  // namespace
