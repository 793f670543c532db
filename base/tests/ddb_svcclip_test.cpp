// Group clipboard exchange (record form, desktop clipboard through the platform interface, the
// group clipboard file between two processes, clean-up) and the directory scan.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>

#include "ddb_svc_fixture.h"
#include "plt_clipboard.h"
#include "tst_clip.h"
#include "utl_clip.h"
#include "utl_dirscan.h"

// Checks the group clipboard exchange and the directory scan inside the temporary directory of
// DdbSvcTest. A put or get asks utl_clipexchange for a file path, works on that file through the
// database layer, closes the database and then ends the exchange. The group itself travels in the
// file; once a test registers the in-memory clipboard, a small record there names the class, the
// element and the file. The exchange, the registered clipboard and the scan are process-wide
// state, so the fixtures end them before the directory is removed.
extern char **environ;

namespace ddbsvc {
namespace {

// The desktop clipboard in memory (tst_clip.h).
TstClip &g_clip = tst_clip();

class ClipTest : public DdbSvcTest {
 protected:
  void SetUp() override {
    // The base fixture runs first because path() needs its directory.
    DdbSvcTest::SetUp();
    // g_clip refers to one object shared by the tests, so contents, open counts and a refusal set
    // by an earlier test are wiped here.
    g_clip = TstClip{};
    clipfile_ = path("clip.dat");
    env_.set("VUX_CLIPB", clipfile_);
  }
  void TearDown() override {
    // Ends an exchange that a stopped test left open, before the directory with its file goes.
    utl_clipclose();
    // Puts the next test back into file-only mode, which the two-process test asserts at its
    // start.
    plt_clipregister(nullptr);
    utl_dirclose();
    DdbSvcTest::TearDown();
  }

  // Puts a group of class cls holding text, as a copying program does. 0 or the failing step.
  int putGroup(int cls, const std::string &text) {
    char p[UTL_CLIPPATHLEN + 1];
    // Direction 1 puts and direction 0, used by getGroup, gets; on success p receives the path to
    // open.
    if (utl_clipexchange(cls, 1, p) != 0) return 1;
    DdbHandle h = ddb_open(p, 2);
    if (h < 0) {
      // The exchange is already open here, so this way out has to end it too.
      utl_clipclose();
      return 2;
    }
    put(h, cls, UTL_CLIPGROUP, {}, text);
    ddb_close(h);
    utl_clipclose();
    return 0;
  }

  // Gets the group of class cls: its text, or the exchange result as "<n>".
  std::string getGroup(int cls) {
    char p[UTL_CLIPPATHLEN + 1];
    // A result of 1 means no group of this class, -1 a clipboard that cannot be opened.
    int r = utl_clipexchange(cls, 0, p);
    if (r != 0) return "<" + std::to_string(r) + ">";
    DdbHandle h = ddb_open(p, 0);
    std::string t = h >= 0 ? text(h, cls, UTL_CLIPGROUP) : "<unreadable>";
    ddb_close(h);
    utl_clipclose();
    return t;
  }

  // Runs the helper program that puts a group in a process of its own; its exit code.
  int runPutter(int cls, const char *text) {
    // The helper is built beside the test programs.
    std::string prog = fs::read_symlink("/proc/self/exe").parent_path() / "ddbsvc_clipput";
    std::string c = std::to_string(cls);
    char *argv[] = {prog.data(), c.data(), const_cast<char *>(text), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Descriptor 1 is redirected in the child alone, so the helper's output stays out of the
    // test's own.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Keeps its -1 when the spawn fails: the low seven bits are then 127, not 0, so WIFEXITED is
    // false and the method returns -1.
    int status = -1;
    // The helper inherits this process's environment, through which both sides find the same
    // clipboard file.
    if (posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string clipfile_;
};

TEST_F(ClipTest, RecordRoundTripAndLayout) {
  UtlClipInfo in{};
  in.cls = -123456;
  std::strcpy(in.name, "group");
  std::strcpy(in.path, "/home/u/.local/share/VUX/hostclipb.dat");
  uint8_t rec[UTL_CLIPRECSIZE];
  utl_clippack(&in, rec);
  // The class is stored as C0 1D FE FF, so checking the last byte also shows that the sign
  // survives.
  EXPECT_EQ(rec[0], 0xC0);  // -123456 little-endian
  EXPECT_EQ(rec[3], 0xFF);
  // Six bytes include the terminator. The name field starts at 4 and the path field at 45, leaving
  // 41 bytes for the name.
  EXPECT_EQ(std::memcmp(rec + 4, "group", 6), 0);
  EXPECT_EQ(std::memcmp(rec + 45, in.path, std::strlen(in.path) + 1), 0);
  UtlClipInfo out{};
  ASSERT_EQ(utl_clipunpack(rec, sizeof rec, &out), 0);
  EXPECT_EQ(out.cls, in.cls);
  EXPECT_STREQ(out.name, "group");
  EXPECT_STREQ(out.path, in.path);
}

TEST_F(ClipTest, MalformedRecordsAreRefused) {
  UtlClipInfo in{100, "group", "/tmp/x"};
  uint8_t good[UTL_CLIPRECSIZE];
  utl_clippack(&in, good);
  struct Case {
    const char *what;
    int from, to;  // bytes set to 'x' (not zero)
    size_t size;
  } cases[] = {
      {"name unterminated", 4, 45, UTL_CLIPRECSIZE},
      {"path unterminated", 45, 248, UTL_CLIPRECSIZE},
      {"short record", 0, 0, UTL_CLIPRECSIZE - 1},
      {"long record", 0, 0, UTL_CLIPRECSIZE + 1},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> rec(good, good + UTL_CLIPRECSIZE);
    // Cuts off the last byte or appends a zero one; those two cases have from equal to to, so the
    // size alone is wrong.
    rec.resize(c.size);
    for (int i = c.from; i < c.to; ++i) rec[i] = 'x';
    UtlClipInfo out{};
    EXPECT_EQ(utl_clipunpack(rec.data(), rec.size(), &out), -1) << c.what;
  }
  std::vector<uint8_t> empty(good, good + UTL_CLIPRECSIZE);
  // Byte 4 is the first of the name, so the name is properly terminated but empty.
  empty[4] = 0;
  UtlClipInfo out{};
  EXPECT_EQ(utl_clipunpack(empty.data(), empty.size(), &out), -1) << "empty name";
}

TEST_F(ClipTest, GroupBetweenTwoProcessesThroughTheFile) {
  ASSERT_EQ(plt_cliphave(), 0);
  ASSERT_EQ(runPutter(100, "Gruppe A"), 0);
  EXPECT_EQ(getGroup(100), "Gruppe A");
  EXPECT_EQ(getGroup(101), "<1>");           // another class
  ASSERT_EQ(runPutter(101, "Gruppe B"), 0);  // replaces the file
  EXPECT_EQ(getGroup(100), "<1>");
  EXPECT_EQ(getGroup(101), "Gruppe B");
  EXPECT_EQ(utl_clipcleanup(), 0);  // no desktop clipboard: the file stays
  EXPECT_EQ(getGroup(101), "Gruppe B");
  // A missing clipboard file counts as no group, not as a failure.
  std::filesystem::remove(clipfile_);
  EXPECT_EQ(getGroup(101), "<1>");
}

TEST_F(ClipTest, DesktopClipboardCarriesTheRecord) {
  plt_clipregister(tst_clipops());
  ASSERT_EQ(putGroup(801, "Symbolgruppe"), 0);
  ASSERT_EQ(g_clip.data.count(UTL_CLIPMIME), 1u);
  UtlClipInfo info{};
  const auto &rec = g_clip.data[UTL_CLIPMIME];
  ASSERT_EQ(utl_clipunpack(rec.data(), rec.size(), &info), 0);
  EXPECT_EQ(info.cls, 801);
  EXPECT_STREQ(info.name, "group");
  EXPECT_EQ(info.path, clipfile_);
  EXPECT_EQ(getGroup(801), "Symbolgruppe");
  EXPECT_EQ(getGroup(800), "<1>");
  // The open count has to balance even after the get for class 800, which found nothing.
  EXPECT_EQ(g_clip.opens, g_clip.closes);

  // An unavailable clipboard gives -1, distinct from the 1 of a clipboard without a fitting group.
  g_clip.refuseopen = true;
  char p[UTL_CLIPPATHLEN + 1];
  EXPECT_EQ(utl_clipexchange(801, 0, p), -1);
  EXPECT_EQ(utl_clipexchange(801, 1, p), -1);
  EXPECT_EQ(utl_clipcleanup(), -1);
}

TEST_F(ClipTest, RecordsNamingNoGroupAreNoGroup) {
  plt_clipregister(tst_clipops());
  // Leaves a good group of class 100 in the clipboard file, so the refusals below show that the
  // record decides and that file is no fallback.
  ASSERT_EQ(putGroup(100, "Gruppe"), 0);
  std::string nogroup = path("nogroup.ddb");
  DdbHandle h = ddb_open(nogroup.c_str(), 2);
  // The class is right and the database readable; the element name alone fails to match the
  // record's "group".
  put(h, 100, "other", {}, "x");
  ddb_close(h);
  std::ofstream(path("plain.txt")) << "not a design database";
  std::filesystem::create_directory(path("adir"));
  struct Case {
    const char *what;
    std::string file;
  } cases[] = {
      {"a directory", path("adir")},
      {"a missing file", path("missing.dat")},
      {"a file without the element", nogroup},
      {"a file that is no design database", path("plain.txt")},
  };
  for (const Case &c : cases) {
    UtlClipInfo info{100, "group", {}};
    std::strcpy(info.path, c.file.c_str());
    std::vector<uint8_t> rec(UTL_CLIPRECSIZE);
    utl_clippack(&info, rec.data());
    g_clip.data = {{UTL_CLIPMIME, rec}};
    EXPECT_EQ(getGroup(100), "<1>") << c.what;
  }
  std::vector<uint8_t> bad(UTL_CLIPRECSIZE, 'x');
  g_clip.data = {{UTL_CLIPMIME, bad}};
  EXPECT_EQ(getGroup(100), "<1>") << "unterminated fields";
  g_clip.data = {{"text/plain", {'h', 'i'}}};
  EXPECT_EQ(getGroup(100), "<1>") << "no record at all";
}

TEST_F(ClipTest, CleanupDeletesTheFileOnlyWhenTheRecordIsGone) {
  plt_clipregister(tst_clipops());
  ASSERT_EQ(putGroup(100, "Gruppe"), 0);
  // The record still names the file, so a later paste may need it and it has to stay.
  EXPECT_EQ(utl_clipcleanup(), 0);
  EXPECT_TRUE(std::filesystem::exists(clipfile_));
  g_clip.data = {{"text/plain", {'h', 'i'}}};  // another application took the clipboard
  EXPECT_EQ(utl_clipcleanup(), 0);
  EXPECT_FALSE(std::filesystem::exists(clipfile_));
}

TEST_F(ClipTest, ClipboardFileNameFromHostName) {
  env_.clear("VUX_CLIPB");
  env_.clear("VUX_PROGDIR");
  env_.set("XDG_DATA_HOME", dir_);
  // SetUp reset the paths before these variables changed, so they are reset again.
  utl_pathreset();
  char host[31];
  // The expected name depends on the machine: a host name that cannot be read or contains a slash
  // gives the fixed name instead.
  std::string name = utl_hostname(host, sizeof host) == 0 && !std::strchr(host, '/')
                         ? std::string(host).substr(0, 30) + "clipb.dat"
                         : "vuxclipb.dat";
  char p[UTL_CLIPPATHLEN + 1];
  ASSERT_EQ(utl_clipfile(p), 0);
  // 30 host characters and the 9 of "clipb.dat" make exactly 39, the longest name expected.
  EXPECT_EQ(std::string(p), dir_ + "/VUX/" + name.substr(0, 39));
  EXPECT_STREQ(utl_anyext(), ".*");
  EXPECT_STREQ(utl_pathsep(), "/");
  EXPECT_EQ(utl_isvaliddbl(1e300), 1);
}

// Directory scan.
class DirScanTest : public DdbSvcTest {
 protected:
  void SetUp() override {
    DdbSvcTest::SetUp();
    // Six files and two directories make eight entries; "ddb" has no dot and so must not match
    // ".ddb".
    for (const char *f : {"a.ddb", "B.DDB", "c.Ddb", "d.txt", ".hidden.ddb", "ddb"})
      std::ofstream(path(f)) << "x";
    std::filesystem::create_directory(path("sub.ddb"));
    std::filesystem::create_directory(path(".dot.ddb"));
  }
  void TearDown() override {
    utl_dirclose();
    DdbSvcTest::TearDown();
  }
  // Every name of a scan with the directory flag of each ("/" appended for 1).
  std::vector<std::string> scan(const std::string &d, const char *ending) {
    std::vector<std::string> out;
    const char *name = nullptr;
    if (utl_dirfirst(d.c_str(), ending, &name) != 0) return out;
    while (name) {
      // Start values that the call is not expected to return, so both outputs must really be
      // written.
      int isdir = -5, second = 0;
      EXPECT_EQ(utl_dirisdir(&isdir, &second), 0);
      EXPECT_EQ(second, -1);
      out.push_back(std::string(name) + (isdir ? "/" : ""));
      EXPECT_EQ(utl_dirnext(&name), 0);
    }
    return out;
  }
};

TEST_F(DirScanTest, EndingMatchesWithoutCase) {
  // The names come in byte order: the dot sorts before capitals and capitals before small letters.
  std::vector<std::string> expect = {".dot.ddb", ".hidden.ddb", "B.DDB",
                                     "a.ddb",    "c.Ddb",       "sub.ddb/"};
  EXPECT_EQ(scan(dir_, ".ddb"), expect);
  EXPECT_EQ(scan(dir_ + "/", ".DDB"), expect);
  EXPECT_EQ(scan(dir_, ".TXT"), std::vector<std::string>{"d.txt"});
  // An empty ending matches all eight entries; "." and ".." are not among them.
  EXPECT_EQ(scan(dir_, "").size(), 8u);
}

TEST_F(DirScanTest, FailuresAndEnd) {
  const char *name = "unset";
  // A scan without a match fails like one of a missing directory, and leaves no scan to continue.
  EXPECT_EQ(utl_dirfirst(dir_.c_str(), ".xyz", &name), -1);
  EXPECT_EQ(utl_dirnext(&name), -1);
  EXPECT_EQ(utl_dirfirst(path("missing").c_str(), "", &name), -1);
  std::string longdir = "/" + std::string(200, 'd');
  EXPECT_EQ(utl_dirfirst(longdir.c_str(), "", &name), -1);

  ASSERT_EQ(utl_dirfirst(dir_.c_str(), ".txt", &name), 0);
  EXPECT_STREQ(name, "d.txt");
  // The end is a null name with result 0, and it can be asked for again until the scan is closed.
  EXPECT_EQ(utl_dirnext(&name), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(utl_dirnext(&name), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(utl_dirclose(), 0);
  EXPECT_EQ(utl_dirnext(&name), -1);
  EXPECT_EQ(utl_dirisdir(nullptr, nullptr), -1);
}

TEST_F(DirScanTest, NewScanEndsTheOldOne) {
  const char *name = nullptr;
  ASSERT_EQ(utl_dirfirst(dir_.c_str(), ".ddb", &name), 0);
  // After "d.txt" comes the end, so none of the first scan's remaining names leaks into the
  // second.
  ASSERT_EQ(utl_dirfirst(dir_.c_str(), ".txt", &name), 0);
  EXPECT_STREQ(name, "d.txt");
  EXPECT_EQ(utl_dirnext(&name), 0);
  EXPECT_EQ(name, nullptr);
  // A failing new scan ends the old one as well.
  ASSERT_EQ(utl_dirfirst(dir_.c_str(), ".ddb", &name), 0);
  EXPECT_EQ(utl_dirfirst(dir_.c_str(), ".none", &name), -1);
  EXPECT_EQ(utl_dirnext(&name), -1);
}

}  // namespace
}  // namespace ddbsvc
