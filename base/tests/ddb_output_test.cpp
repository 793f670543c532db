// Outputs that take their name only when complete: ddb_open's DDB_OPEN_NEW for design files
// and utl_outopen for other files. A run that fails (a failed write, a change given up) or
// dies leaves the old file or none; a complete one replaces it at once.

#include "ddb_output.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ddb_int.h"
#include "ddb_testutil.h"
#include "utl_outfile.h"

using namespace ddbtest;

namespace {

namespace fs = std::filesystem;

std::string readall(const std::string &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes element (cls, name) holding the integer v into the open handle h.
int writeone(DdbHandle h, int cls, const char *name, int v) {
  if (ddb_elemcreate(h, cls, name, 1) != 0 || ddb_writeint(h, v) != 0) return -1;
  return ddb_elemclose(h);
}

// The integer of element (cls, name) of file p, or -1.
int readone(const std::string &p, int cls, const char *name) {
  DdbHandle h = ddb_open(p.c_str(), 0);
  if (h < 0) return -1;
  int v = -1;
  if (ddb_elemopen(h, cls, name) != 0 || ddb_readint(h, &v) != 0) v = -1;
  ddb_close(h);
  return v;
}

using DdbOutput = DdbTest;

TEST_F(DdbOutput, NewFileTakesItsNameAtTheClose) {
  std::string p = path("new.ddb");
  DdbHandle h = ddb_open(p.c_str(), DDB_OPEN_NEW);
  ASSERT_GE(h, 0);
  ASSERT_EQ(writeone(h, 100, "a", 7), 0);
  EXPECT_FALSE(fs::exists(p)) << "visible before its close";
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(readone(p, 100, "a"), 7);
  EXPECT_FALSE(fs::exists(p + "-journal"));
}

TEST_F(DdbOutput, ChangeGivenUpLeavesNoNewFileAndTheOldOneAsItWas) {
  // A new file: nothing under the name.
  std::string p = path("new.ddb");
  DdbHandle h = ddb_open(p.c_str(), DDB_OPEN_NEW);
  ASSERT_GE(h, 0);
  ASSERT_EQ(writeone(h, 100, "a", 7), 0);
  ddb_abandon(h);
  ddb_close(h);
  EXPECT_FALSE(fs::exists(p));
  // An existing file: byte-identical.
  h = ddb_open(p.c_str(), DDB_OPEN_NEW);
  ASSERT_EQ(writeone(h, 100, "a", 7), 0);
  ASSERT_EQ(ddb_close(h), 0);
  std::string before = readall(p);
  h = ddb_open(p.c_str(), DDB_OPEN_NEW);
  ASSERT_EQ(writeone(h, 100, "b", 8), 0);
  ASSERT_EQ(writeone(h, 100, "a", 9), 0);
  ddb_abandon(h);
  ddb_close(h);
  EXPECT_EQ(readall(p), before);
}

TEST_F(DdbOutput, FailedWriteLeavesNoNewFile) {
  // Every write of the run fails in turn (the n-th), until the run goes through whole. A writer
  // gives its change up when an element fails (a failure in an element's temporary file leaves
  // the file untouched, and the elements before it would stay).
  std::string p = path("new.ddb");
  int failures = 0;
  for (long n = 1; n < 50; ++n) {
    ddb_reset();
    ddb_setfaults(0, n);
    DdbHandle h = ddb_open(p.c_str(), DDB_OPEN_NEW);
    int rc = h < 0 ? -1 : 0;
    for (int i = 0; rc == 0 && i < 40; ++i)
      rc = writeone(h, 100, ("e" + std::to_string(i)).c_str(), i);
    if (h >= 0 && rc != 0) {
      // Given up: the failure's reason stays for the message.
      const int code = ddb_error.code;
      EXPECT_EQ(ddb_giveup(h), -1);
      EXPECT_EQ(ddb_error.code, code) << "write " << n;
    } else if (h >= 0 && ddb_close(h) != 0) {
      rc = -1;
    }
    ddb_setfaults(0, 0);
    if (rc == 0) {
      EXPECT_EQ(readone(p, 100, "e39"), 39);
      break;
    }
    ++failures;
    EXPECT_FALSE(fs::exists(p)) << "write " << n;
  }
  EXPECT_GT(failures, 0);
}

TEST_F(DdbOutput, KilledWriterLeavesNoFile) {
  std::string p = path("new.ddb");
  pid_t pid = fork();
  if (pid == 0) {
    DdbHandle h = ddb_open(p.c_str(), DDB_OPEN_NEW);
    for (int i = 0; h >= 0 && i < 40; ++i) writeone(h, 100, ("e" + std::to_string(i)).c_str(), i);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(fs::exists(p));
}

TEST_F(DdbOutput, FileMadeMeanwhileByAnotherProgramWins) {
  // The other program's file, made beside and put under the name while this change runs.
  std::string p = path("new.ddb"), other = path("other.ddb");
  DdbHandle o = ddb_open(other.c_str(), 1);
  ASSERT_GE(o, 0);
  ASSERT_EQ(writeone(o, 100, "theirs", 2), 0);
  ASSERT_EQ(ddb_close(o), 0);
  DdbHandle h = ddb_open(p.c_str(), DDB_OPEN_NEW);
  ASSERT_GE(h, 0);
  ASSERT_EQ(writeone(h, 100, "mine", 1), 0);
  ASSERT_EQ(rename(other.c_str(), p.c_str()), 0);
  EXPECT_EQ(ddb_close(h), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_LOCKED);
  EXPECT_EQ(readone(p, 100, "theirs"), 2);
  EXPECT_EQ(readone(p, 100, "mine"), -1);
}

// ---- text outputs ------------------------------------------------------------------------------

TEST_F(DdbOutput, TextOutputReplacesTheOldFileOnlyWhenComplete) {
  std::string p = path("list.txt");
  { std::ofstream(p) << "old\n"; }
  FILE *f = utl_outopen(p.c_str());
  ASSERT_NE(f, nullptr);
  std::fputs("new\n", f);
  std::fflush(f);
  EXPECT_EQ(readall(p), "old\n") << "the old file stays until the new one is complete";
  ASSERT_EQ(utl_outclose(f, 1), 0);
  EXPECT_EQ(readall(p), "new\n");
  // Dropped: the old file stays.
  f = utl_outopen(p.c_str());
  ASSERT_NE(f, nullptr);
  std::fputs("half", f);
  EXPECT_EQ(utl_outclose(f, 0), 0);
  EXPECT_EQ(readall(p), "new\n");
  // Nothing else is left in the folder.
  int files = 0;
  for (const auto &e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// The file that replaces an older one keeps the older one's permissions: a private list stays
// private, a read-only one read-only for the others.
TEST_F(DdbOutput, TextOutputKeepsThePermissionsOfTheFileItReplaces) {
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
    std::string p = path("kept.txt");
    { std::ofstream(p) << "old\n"; }
    fs::permissions(p, mode);
    ASSERT_EQ(utl_writefile(p.c_str(), "new\n", 4), 0);
    EXPECT_EQ(readall(p), "new\n");
    EXPECT_EQ(fs::status(p).permissions(), mode);
    fs::remove(p);
  }
}

TEST_F(DdbOutput, TextOutputOfANewFileAndItsRefusals) {
  std::string p = path("new.txt");
  EXPECT_EQ(utl_writefile(p.c_str(), "abc", 3), 0);
  EXPECT_EQ(readall(p), "abc");
  // A folder is no output; a missing folder neither.
  EXPECT_EQ(utl_outopen(dir_.c_str()), nullptr);
  EXPECT_EQ(utl_outopen(path("nodir/x.txt").c_str()), nullptr);
  // A device is written as it is: a full one fails the write and stays the device it was (no
  // file is renamed over it, also as root, who may write into /dev).
  EXPECT_EQ(utl_writefile("/dev/null", "abc", 3), 0);
  struct stat st;
  if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {
    EXPECT_EQ(utl_writefile("/dev/full", "abc", 3), -1);
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full was replaced";
  }
  // A symbolic link keeps its place; the file it points to gets the text.
  std::string target = path("target.txt"), link = path("link.txt");
  { std::ofstream(target) << "old"; }
  fs::create_symlink(target, link);
  EXPECT_EQ(utl_writefile(link.c_str(), "new", 3), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readall(target), "new");
}

TEST_F(DdbOutput, KilledTextWriterLeavesTheOldFile) {
  std::string p = path("list.txt");
  { std::ofstream(p) << "old\n"; }
  pid_t pid = fork();
  if (pid == 0) {
    FILE *f = utl_outopen(p.c_str());
    if (f) std::fputs("new\n", f), std::fflush(f);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(readall(p), "old\n");
  int files = 0;
  for (const auto &e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace
