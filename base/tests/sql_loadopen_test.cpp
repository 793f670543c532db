// SQL engine, the open that creates a database (sqe_open in mode 1 on a missing file): the new
// file is written whole under no name and takes its name complete. It is byte for byte the file
// that the creation by name writes, with the same permissions; nothing of it can be seen before
// it is complete, no journal or other file is left beside it, and a writer killed at any write
// or sync of it, or a failing write, leaves either no file or the complete database. A name
// taken meanwhile by another file keeps that file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "ddb_check.h"
#include "ddb_int.h"
#include "ddb_testutil.h"
#include "sql_fixture.h"

namespace {

class SqlLoadOpen : public SqlTest {
 protected:
  // Whether the test's folder can hold unnamed files (else sqe_open creates by name, and the
  // tests of the unnamed creation do not apply).
  bool unnamedok() const {
    int fd = open(dir.c_str(), O_RDWR | O_TMPFILE, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
  }
  // The names in the test's folder.
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (auto &e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename());
    return out;
  }
  // The database as the creation by name writes it (file created, ids entered, closed).
  std::vector<unsigned char> byname(const std::string &file) {
    int h = ddb_blkcreate(file.c_str());
    EXPECT_GE(h, 0);
    EXPECT_EQ(sqe_initdb(h), 0);
    EXPECT_EQ(ddb_blkclose(h), 0);
    return ddbtest::readfile(file);
  }
  // A complete, sound database: opens as one, passes the layer's check, takes a table.
  void complete(const std::string &file, const std::string &what) {
    char report[1024];
    EXPECT_EQ(ddb_check(file.c_str(), 0, report, sizeof report), 0) << what << report;
    EXPECT_EQ(sqe_open(file.c_str(), 0), 1) << what;
    EXPECT_EQ(run("create table t (k integer);", nullptr, file), 0) << what << " code " << code();
  }
};

TEST_F(SqlLoadOpen, NewDatabaseIsTheFileTheCreationByNameWrites) {
  // The fixture created db by sqe_open already; the same again by name, under two umasks.
  for (mode_t mask : {022, 077}) {
    mode_t old = umask(mask);
    std::string mine = dir + "/mine" + std::to_string(mask) + ".ddb";
    std::string named = dir + "/named" + std::to_string(mask) + ".ddb";
    EXPECT_EQ(sqe_open(mine.c_str(), 1), 0);
    auto want = byname(named);
    umask(old);
    EXPECT_EQ(ddbtest::readfile(mine), want) << mask;
    EXPECT_EQ(ddbtest::readfile(db), want);
    struct stat a, b;  // filled by stat
    ASSERT_EQ(stat(mine.c_str(), &a), 0);
    ASSERT_EQ(stat(named.c_str(), &b), 0);
    EXPECT_EQ(a.st_mode, b.st_mode) << mask;
  }
  EXPECT_EQ(names(), (std::set<std::string>{"design.ddb", "mine18.ddb", "named18.ddb", "mine63.ddb",
                                            "named63.ddb"}));
}

// Before its close the new file has no name; an open of the name meanwhile finds none. The
// close links it, and it is a sound database without anything beside it.
TEST_F(SqlLoadOpen, NewFileTakesItsNameOnlyWhenComplete) {
  if (!unnamedok()) GTEST_SKIP() << "the folder cannot hold unnamed files";
  std::string file = dir + "/new.ddb";
  int h = ddbi_blkcreatenew(file.c_str());
  ASSERT_GE(h, 0);
  ASSERT_EQ(sqe_initdb(h), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ddb_blkopen(file.c_str(), 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_EQ(ddb_blkflush(h), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_EQ(ddb_blkclose(h), 0);
  EXPECT_EQ(names(), (std::set<std::string>{"design.ddb", "new.ddb"}));
  complete(file, "closed");
}

// Another program's file that takes the name before the close stays as it is (error 2 at the
// close, the new file goes). Through sqe_open: a database found there is opened (1), an empty
// file is made the database (0), anything else is refused as before.
TEST_F(SqlLoadOpen, NameTakenMeanwhileKeepsTheOtherFile) {
  if (!unnamedok()) GTEST_SKIP() << "the folder cannot hold unnamed files";
  std::string file = dir + "/taken.ddb";
  int h = ddbi_blkcreatenew(file.c_str());
  ASSERT_GE(h, 0);
  ASSERT_EQ(sqe_initdb(h), 0);
  ddbtest::writefile(file, {'x', 'y'});
  EXPECT_EQ(ddb_blkclose(h), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_CREATE);
  EXPECT_EQ(ddbtest::readfile(file), (std::vector<unsigned char>{'x', 'y'}));
  for (int s = 0; s < DDB_MAXFILES; ++s) EXPECT_EQ(ddb_blkfilename(s), nullptr);

  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;  // the file there before sqe_open
    int result, code;
  };
  std::string other = dir + "/other.ddb";
  ASSERT_EQ(sqe_open(other.c_str(), 1), 0);
  const std::vector<Case> cases = {
      {"database", ddbtest::readfile(other), 1, SQL_OK},
      {"empty", {}, 0, SQL_OK},
      {"junk", std::vector<unsigned char>(600, 'x'), -1, SQL_E_NOTDDB},
  };
  for (const Case &c : cases) {
    ddbtest::writefile(file, c.bytes);
    EXPECT_EQ(sqe_open(file.c_str(), 1), c.result) << c.what;
    EXPECT_EQ(code(), c.code) << c.what;
    if (c.result >= 0) complete(file, c.what);
    if (c.result < 0) {
      EXPECT_EQ(ddbtest::readfile(file), c.bytes) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << c.what;
  }
}

// A name that is no file: a folder, a symbolic link to nothing, to a folder or to a database.
// The open that would create a database there refuses (the link to a database opens it); no
// file is made beside it or behind a link, no descriptor and no file slot stay behind.
TEST_F(SqlLoadOpen, NameThatIsNoFile) {
  auto fds = [] {
    int n = 0;
    for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  std::filesystem::create_directory(dir + "/folder");
  std::filesystem::create_symlink(dir + "/nowhere.ddb", dir + "/dangling.ddb");
  std::filesystem::create_symlink(dir + "/folder", dir + "/tofolder.ddb");
  std::filesystem::create_symlink(db, dir + "/todb.ddb");
  struct Case {
    const char *name;
    int result, code;
  } cases[] = {
      {"folder", -1, SQL_E_CREATE},
      {"dangling.ddb", -1, SQL_E_CREATE},
      {"tofolder.ddb", -1, SQL_E_CREATE},
      {"todb.ddb", 1, SQL_OK},
  };
  const auto before = names();
  const auto dbbytes = ddbtest::readfile(db);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int open0 = fds();
    std::string file = dir + "/" + c.name;
    EXPECT_EQ(sqe_open(file.c_str(), 1), c.result);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(fds(), open0);
    for (int s = 0; s < DDB_MAXFILES; ++s) EXPECT_EQ(ddb_blkfilename(s), nullptr);
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/folder"));
    EXPECT_EQ(ddbtest::readfile(db), dbbytes);
  }
}

// A writer killed at each write or sync of the creation (then the first write failing instead)
// leaves no file, or the complete database; never a part of one, a journal or a temporary file.
TEST_F(SqlLoadOpen, CrashOrFailureLeavesNoFileOrTheWholeDatabase) {
  if (!unnamedok()) GTEST_SKIP() << "the folder cannot hold unnamed files";
  std::string file = dir + "/crash.ddb";
  bool ended = false;
  int complete_after = 0;
  for (long k = 1; k <= 20 && !ended && !HasFailure(); ++k) {
    std::filesystem::remove(file);
    ddb_reset();
    sqe_reset();
    pid_t pid = fork();
    if (pid == 0) {
      ddb_setkill(k);
      _exit(sqe_open(file.c_str(), 1) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ended = WIFEXITED(status);
    std::string what = "killed at " + std::to_string(k);
    if (ended) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << what;
    }
    EXPECT_EQ(names().count("crash.ddb-journal"), 0u) << what;
    EXPECT_LE(names().size(), 2u) << what;  // design.ddb and at most crash.ddb
    if (std::filesystem::exists(file)) {
      complete(file, what);
      ++complete_after;
    } else {
      // Nothing there: the next open creates it.
      EXPECT_EQ(sqe_open(file.c_str(), 1), 0) << what;
      std::filesystem::remove(file);
    }
  }
  EXPECT_TRUE(ended);
  // Killed at the folder's sync (the last crash point) the file is complete already.
  EXPECT_GE(complete_after, 2);

  for (long n = 1; n <= 6; ++n) {
    std::string what = "write " + std::to_string(n) + " fails";
    std::filesystem::remove(file);
    ddb_reset();
    sqe_reset();
    ddb_setfaults(0, n);
    int r = sqe_open(file.c_str(), 1);
    ddb_setfaults(0, 0);
    if (r < 0) {
      EXPECT_EQ(code(), SQL_E_ACCESS) << what;
    }
    for (int s = 0; s < DDB_MAXFILES; ++s) EXPECT_EQ(ddb_blkfilename(s), nullptr) << what;
    EXPECT_EQ(names().count("crash.ddb-journal"), 0u) << what;
    if (r == 0 || std::filesystem::exists(file)) complete(file, what);
  }
}

}  // namespace
