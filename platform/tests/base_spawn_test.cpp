// Process start without a shell: exit codes, failures, running state and inherited descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "plt_spawn.h"

namespace {

std::string helper() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe(buf, n > 0 ? (size_t)n : 0);
  return exe.substr(0, exe.rfind('/') + 1) + "vux_argecho";
}

TEST(Spawn, ExitCodeOfTheStartedProgram) {
  setenv("VUX_ARGECHO_OUT", "/dev/null", 1);
  setenv("VUX_ARGECHO_CODE", "3", 1);
  pid_t pid = 0;
  ASSERT_EQ(plt_spawn({helper(), "a b"}, &pid), 0);
  int code = -1;
  EXPECT_EQ(plt_childstatus(pid, true, &code), 1);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(plt_childstatus(pid, true, &code), -1);  // already reaped
  unsetenv("VUX_ARGECHO_CODE");
  unsetenv("VUX_ARGECHO_OUT");
}

TEST(Spawn, MissingProgramIsAFailure) {
  pid_t pid = 0;
  EXPECT_EQ(plt_spawn({"/nonexistent/program"}, &pid), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(plt_spawn({"no-such-program-in-path-vux"}, &pid), -1);
  EXPECT_EQ(plt_spawn({}, &pid), -1);
}

TEST(Spawn, RunningStateAndSignalEnd) {
  pid_t pid = 0;
  ASSERT_EQ(plt_spawn({"sleep", "10"}, &pid), 0);  // found through PATH
  int code = -1;
  EXPECT_EQ(plt_childstatus(pid, false, &code), 0);
  kill(pid, SIGKILL);
  EXPECT_EQ(plt_childstatus(pid, true, &code), 1);
  EXPECT_EQ(code, 128 + SIGKILL);
}

// Programs nobody waits for are collected by later starts and reaps, never left as zombies.
TEST(Spawn, DetachedProgramsAreCollected) {
  ASSERT_EQ(plt_spawndetached({"true"}), 0);
  ASSERT_EQ(plt_spawndetached({"sleep", "0.2"}), 0);
  EXPECT_EQ(plt_spawndetached({"/nonexistent/program"}), -1);
  EXPECT_GE(plt_reapdetached(), 1);  // the sleeper still runs
  int running = 2;
  for (int i = 0; i < 500 && running != 0; ++i) {
    usleep(10000);
    running = plt_reapdetached();
  }
  EXPECT_EQ(running, 0);
  int status;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);  // no child of ours is left, ended or not
  EXPECT_EQ(errno, ECHILD);
}

TEST(Spawn, OnlyStandardDescriptorsAreInherited) {
  int fd = open("/dev/null", O_RDONLY);  // inheritable: no close-on-exec
  ASSERT_GE(fd, 0);
  ASSERT_EQ(dup2(fd, 57), 57);
  pid_t pid = 0;
  ASSERT_EQ(
      plt_spawn({"/bin/sh", "-c", "[ -e /proc/self/fd/57 ] && exit 1; [ -e /proc/self/fd/1 ]"},
                &pid),
      0);
  int code = -1;
  EXPECT_EQ(plt_childstatus(pid, true, &code), 1);
  EXPECT_EQ(code, 0);
  close(57);
  close(fd);
}

TEST(Spawn, SignalsStartAtTheirDefaults) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &old);  // the caller ignores SIGTERM; the new program must not
  pid_t pid = 0;
  int rc = plt_spawn({"/bin/sh", "-c", "kill -TERM $$; exit 0"}, &pid);
  sigaction(SIGTERM, &old, nullptr);
  ASSERT_EQ(rc, 0);
  int code = -1;
  EXPECT_EQ(plt_childstatus(pid, true, &code), 1);
  EXPECT_EQ(code, 128 + SIGTERM);
}

// The quiet option sends the program's standard error to /dev/null; without it the program
// writes into the caller's.
TEST(Spawn, QuietStandardError) {
  char path[] = "/tmp/vux_spawnerrXXXXXX";
  int file = mkstemp(path);
  ASSERT_GE(file, 0);
  unlink(path);
  int keep = dup(2);
  ASSERT_GE(keep, 0);
  for (unsigned options : {PLT_SPAWN_QUIETERR, 0u}) {
    SCOPED_TRACE(options);
    ASSERT_EQ(ftruncate(file, 0), 0);
    ASSERT_EQ(dup2(file, 2), 2);
    pid_t pid = 0;
    int rc = plt_spawn({"/bin/sh", "-c", "echo spoken >&2; exit 4"}, &pid, options);
    int code = -1;
    int st = rc == 0 ? plt_childstatus(pid, true, &code) : -1;
    dup2(keep, 2);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(lseek(file, 0, SEEK_END), options ? 0 : 7);
  }
  close(keep);
  close(file);
}

}  // namespace
