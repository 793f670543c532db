/*
 * Checks how plt_tmpdir picks the temporary directory from the environment and how plt_tmpcreate
 * makes files in it. EnvGuard sets or removes one variable for the length of a test. Its
 * destructor puts the earlier state back, also when an ASSERT ends the test early, because the
 * environment is shared by the whole process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "plt_posix.h"

namespace {

struct EnvGuard {
  std::string name;
  std::string old;
  // Keeps an unset variable apart from one set to an empty text, which are restored differently.
  bool had;
  EnvGuard(const char *n, const char *v) : name(n) {
    const char *o = std::getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (v)
      setenv(n, v, 1);
    else
      unsetenv(n);
  }
  ~EnvGuard() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

// Variables are added from lowest to highest rank, so each step shows the new one winning over
// those still set.
TEST(TmpFile, DirectoryFollowsVariableOrder) {
  EnvGuard a("VUXTMP", nullptr), b("TMP", nullptr), c("TEMP", nullptr), d("TMPDIR", nullptr);
  EXPECT_EQ(plt_tmpdir(), "/tmp");
  setenv("TMPDIR", "/var/tmp/", 1);
  EXPECT_EQ(plt_tmpdir(), "/var/tmp");
  setenv("TEMP", "/t3", 1);
  EXPECT_EQ(plt_tmpdir(), "/t3");
  setenv("TMP", "/t2", 1);
  EXPECT_EQ(plt_tmpdir(), "/t2");
  setenv("VUXTMP", "/t1", 1);
  EXPECT_EQ(plt_tmpdir(), "/t1");
  setenv("VUXTMP", "", 1);  // empty counts as not set
  EXPECT_EQ(plt_tmpdir(), "/t2");
}

TEST(TmpFile, CreatedExclusivelyWithMode0600) {
  auto dir = std::filesystem::temp_directory_path() / ("plt_tmp_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  EnvGuard a("VUXTMP", dir.c_str());
  std::string p1, p2;
  int fd1 = plt_tmpcreate("vx", &p1), fd2 = plt_tmpcreate("vx", &p2);
  ASSERT_GE(fd1, 0);
  ASSERT_GE(fd2, 0);
  EXPECT_NE(p1, p2);
  // rfind limited to position 0 makes this a prefix test.
  EXPECT_EQ(p1.rfind(dir.string() + "/vx", 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(p1.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  close(fd1);
  close(fd2);
  std::filesystem::remove_all(dir);
}

TEST(TmpFile, FailsInMissingDirectory) {
  EnvGuard a("VUXTMP", "/nonexistent/dir/for/sure");
  std::string p;
  EXPECT_EQ(plt_tmpcreate("vx", &p), -1);
}

}  // namespace
