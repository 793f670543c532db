// Path expansion and data-file lookup under a controlled environment and temporary XDG folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_env.h"
#include "utl_path.h"
#include "utl_text.h"

namespace fs = std::filesystem;

namespace {

using vuxtest::Env;

// Checks path expansion and file lookup against a private folder tree, so results do not depend on
// the machine's own settings. SetUp builds root_ with only "prog" in it, points the home and data
// variables at known places, resets the path module and then sets the program directory. The user
// and common folders are missing at first, and tests create them midway to see the answers change.
// Because lookups are cached per file name and variable, tests use a new file name for each fresh
// question or call utl_pathreset.
class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep the folders of parallel runs and of different tests apart.
    root_ = fs::temp_directory_path() /
            ("utl_path_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an aborted run with the same id would change the lookup results.
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog");
    // These variables take precedence over the folder search or change settings, so a value from
    // the developer's shell would break the expectations.
    for (const char *v : {"VUX_PROGDIR", "VUX_ALTCONF", "VUXT_CFG", "VUX_LANG"}) env_.clear(v);
    env_.set("HOME", "/home/tester");
    env_.set("XDG_DATA_HOME", (root_ / "user").string());
    env_.set("XDG_DATA_DIRS", (root_ / "common").string() + ":/usr/share");
    utl_pathreset();
    // Must follow the reset, after which the program directory has to be given again, as the cache
    // test also does.
    utl_setprogdir((root_ / "prog").c_str());
  }
  void TearDown() override {
    utl_pathreset();
    fs::remove_all(root_);
  }
  std::string p(const std::string &rel) const { return (root_ / rel).string(); }
  // Creates the parent folders as well. The temporary stream is closed at the end of its
  // statement, so the file is on disk before the next lookup.
  void touch(const std::string &rel) {
    fs::create_directories(fs::path(p(rel)).parent_path());
    std::ofstream(p(rel)) << "x";
  }
  // Returns a copy of the path, so the local buffer may go. size must not exceed 200, as out has
  // one more byte for the terminator.
  std::string find(const char *file, int kind, const char *env = "VUXT_CFG", int size = 200) {
    char out[201];
    EXPECT_EQ(utl_findconfig(out, utl_progdir(), file, env, size, kind), 0);
    return out;
  }

  fs::path root_;
  Env env_;
};

using Expansion = PathTest;

TEST_F(Expansion, SeparatorsQuotesAndCommandLines) {
  struct {
    const char *in, *out;
  } cases[] =
      {
          {"lib\\parts\\r.ddb", "lib/parts/r.ddb"},
          {"prog -o a\\b", "prog -o a\\b"},           // a blank outside quotes: a command line
          {"\"my dir\\a.ddb\"", "\"my dir/a.ddb\""},  // blanks inside quotes do not count
          {"'my dir\\a.ddb'", "'my dir/a.ddb'"},
          {"~/x\\y", "/home/tester/x/y"},
          {"a~b", "a~b"},
      };
  for (auto &c : cases) EXPECT_STREQ(utl_expandpath(c.in), c.out) << c.in;
}

TEST_F(Expansion, PercentReferences) {
  env_.set("VUXT_DIR", "/data/dir");
  env_.set("VUXT_X", "xval");
  // The environment entry reads "VUXT_E=k=secret". A plain prefix compare with "VUXT_E=k" would
  // find it and deliver "secret"; the table expects the text to stay unchanged.
  env_.set("VUXT_E", "k=secret");
  env_.clear("VUXT_NOPE");
  // The closing "%" of an unset name may open a further reference; a name with "=" is none.
  struct {
    const char *in, *out;
  } cases[] = {
      {"%VUXT_DIR%/f", "/data/dir/f"},
      {"%VUXT_NOPE%/f", "%VUXT_NOPE%/f"},
      {"50%", "50%"},
      {"%VUXT_X", "%VUXT_X"},
      {"%VUXT_NOPE%VUXT_X%", "%VUXT_NOPExval"},
      {"%VUXT_E=k%", "%VUXT_E=k%"},
  };
  for (auto &c : cases) EXPECT_STREQ(utl_expandpath(c.in), c.out) << c.in;
}

TEST_F(Expansion, DollarVariablesTakeTheLongestSetPrefix) {
  env_.set("VUXT_DIR", "/data/dir");
  env_.set("VUXT_X", "xval");
  // With VUXT_XY unset, the longest set prefix of the name is VUXT_X, which leaves the Y as text.
  env_.clear("VUXT_XY");
  env_.set("VUXTUP", "/up");
  // The lower-case name has to be unset, or it would hide the fallback to VUXTUP.
  env_.clear("vuxtup");
  env_.clear("VUXT_NOPE");
  struct {
    const char *in, *out;
  } cases[] = {
      {"$VUXT_DIR/f", "/data/dir/f"},
      {"$VUXT_XY.ddb", "xvalY.ddb"},     // VUXT_X is set, the rest stays as text
      {"$vuxtup\\f", "/up/f"},           // lower case finds the upper-case variable
      {"$VUXT_NOPE/f", "$VUXT_NOPE/f"},  // no default-user environment on Linux
      {"$", "$"},
      {"a$$VUXT_X", "a$xval"},
      {"$extappl:.pdf", "$extappl:.pdf"},  // without the closing ":" a plain reference
  };
  for (auto &c : cases) EXPECT_STREQ(utl_expandpath(c.in), c.out) << c.in;
  std::string long_name = "$" + std::string(199, 'N');
  // Compares pointers, not texts: at 200 bytes the argument itself comes back. One byte less,
  // below, only the content is compared.
  EXPECT_EQ(utl_expandpath(long_name.c_str()), long_name.c_str());  // argument returned as is
  std::string shorter = "$" + std::string(198, 'N');
  EXPECT_STREQ(utl_expandpath(shorter.c_str()), shorter.c_str());
  const char *empty = "";
  EXPECT_EQ(utl_expandpath(empty), empty);
}

TEST_F(Expansion, ProjectMacrosFollowTheCallersTexts) {
  char file[201] = "/home/u/proj.v2/board.ddb";
  char elem[41] = "main";
  // The module refers to these buffers instead of copying them, so they must stay alive while
  // project macros are expanded.
  utl_setproject(file, elem);
  struct {
    const char *in, *out;
  } cases[] = {
      {"$projectfile.bak", "/home/u/proj.v2/board.bak"},
      {"$projectbase.lst", "board.lst"},
      {"$projectdir/out", "/home/u/proj.v2/out"},
      {"$projectplan", "main"},
      {"$extappl:.pdf:$projectdir\\$projectbase.pdf", "xdg-open /home/u/proj.v2\\board.pdf"},
  };
  for (auto &c : cases) EXPECT_STREQ(utl_expandpath(c.in), c.out) << c.in;
  utl_copypath(file, "/a.b/c");                        // later changes of the caller's text count
  EXPECT_STREQ(utl_expandpath("$projectfile"), "/a");  // cut at the last "." of the whole name
  utl_copypath(file, "board");
  // A name without any separator has no directory part.
  EXPECT_STREQ(utl_expandpath("$projectdir"), "");  // contributes nothing: the empty text
  utl_copypath(file, "/board.ddb");
  EXPECT_STREQ(utl_expandpath("$projectdir"), "");  // the only separator is the first character
  // The result ends in a blank so that a file name can be appended directly. An empty extension
  // gives null instead.
  EXPECT_STREQ(utl_extappl(".pdf"), "xdg-open ");
  EXPECT_EQ(utl_extappl(""), nullptr);
}

TEST_F(Expansion, ProjectSettings) {
  EXPECT_EQ(utl_prefaltconf, 0);
  env_.set("VUX_ALTCONF", "/etc/vux\\alt");
  // This call takes up VUX_ALTCONF, which also switches utl_prefaltconf from 0 to 1. Null project
  // texts are accepted and expand to nothing, so only the "|" remains below.
  utl_setproject(nullptr, nullptr);
  EXPECT_EQ(utl_prefaltconf, 1);
  EXPECT_STREQ(utl_expandpath("$projectplan|$projectfile"), "|");
  char out[201];
  EXPECT_STREQ(utl_altconfpath(out, "lyt.dat", 200), "/etc/vux/alt/lyt.dat");
  // The limit counts the whole path: "/etc/vux/" has 9 bytes, which leaves one for the file name.
  EXPECT_STREQ(utl_altconfpath(out, "lyt.dat", 10), "/etc/vux/a");
  utl_pathreset();
  // The variable is still set, but after a reset it has no effect until utl_setproject runs again.
  EXPECT_STREQ(utl_altconfpath(out, "lyt.dat", 200), "");
}

TEST_F(PathTest, ProgramDirectory) {
  utl_setprogdir("/opt/vux/\\");  // as argument 2 arrives from the module start
  // The slash and backslash at the end come out as a single slash.
  EXPECT_STREQ(utl_progdir(), "/opt/vux/");
  utl_setprogdir("C:\\vux");
  EXPECT_STREQ(utl_progdir(), "C:/vux/");
  utl_setprogdir(nullptr);
  std::string exe = utl_modulepath();
  // Null selects the folder of the running program; the + 1 keeps the final slash.
  EXPECT_EQ(utl_progdir(), exe.substr(0, exe.rfind('/') + 1));
}

using Lookup = PathTest;

TEST_F(Lookup, KindsChooseWhereAMissingFileGoes) {
  EXPECT_EQ(find("k0.dat", 0), p("prog/k0.dat"));
  // Kind 1 prefers the common folder but falls back to the program directory while that folder
  // does not exist. The next lookup needs another file name, since the cache would repeat this
  // answer.
  EXPECT_EQ(find("k1a.dat", 1), p("prog/k1a.dat"));  // no common VUX folder yet
  fs::create_directories(p("common/VUX"));
  EXPECT_EQ(find("k1b.dat", 1), p("common/VUX/k1b.dat"));
  // The first lookup created the per-user folder (mode 0700), so kind 2 takes it.
  EXPECT_EQ(find("k2.dat", 2), p("user/VUX/k2.dat"));
  struct stat st {};
  ASSERT_EQ(stat(p("user/VUX").c_str(), &st), 0);
  // The mask strips the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Lookup, KindTwoWithoutPerUserFolder) {
  env_.clear("XDG_DATA_HOME");
  // HOME has to go too, because without XDG_DATA_HOME the per-user folder is derived from it.
  env_.clear("HOME");
  EXPECT_EQ(find("k2a.dat", 2), p("prog/k2a.dat"));
  fs::create_directories(p("common/VUX"));
  EXPECT_EQ(find("k2b.dat", 2), p("common/VUX/k2b.dat"));
}

TEST_F(Lookup, ExistingFilesInSearchOrder) {
  touch("prog/a.dat");
  touch("common/VUX/a.dat");
  touch("common/VUX/b.dat");
  touch("user/VUX/b.dat");
  touch("prog/c.dat");
  fs::create_directories(p("common/VUX/d.dat"));  // a directory is not a readable file
  // The three pairs give the order: common before program here, user before common for b.dat, and
  // program last for c.dat.
  EXPECT_EQ(find("a.dat", 0), p("common/VUX/a.dat"));
  EXPECT_EQ(find("b.dat", 1), p("user/VUX/b.dat"));
  EXPECT_EQ(find("c.dat", 2), p("prog/c.dat"));
  // The directory of that name is passed over, and kind 0 then names the program directory even
  // though no such file exists there.
  EXPECT_EQ(find("d.dat", 0), p("prog/d.dat"));
}

TEST_F(Lookup, VariablesComeFirstAndAreNotChecked) {
  env_.set("VUXT_CFG", "/nowhere\\my.dat");
  touch("user/VUX/v.dat");
  // The variable wins over the existing user file and its target need not exist; only the
  // separators are converted.
  EXPECT_EQ(find("v.dat", 1), "/nowhere/my.dat");
  env_.set("VUX_PROGDIR", "/opt/pd");
  // Another variable name is needed here: VUXT_CFG is still set and would answer before
  // VUX_PROGDIR.
  EXPECT_EQ(find("w.dat", 1, "VUXT_OTHER"), "/opt/pd/w.dat");
  env_.set("VUX_LANG", "/l/lang.vdb");
  char out[201];
  EXPECT_EQ(utl_finddatafile(out, 200, UTL_DATA_LANG), 0);
  EXPECT_STREQ(out, "/l/lang.vdb");
}

TEST_F(Lookup, CacheKeepsTheFirstAnswerUntilReset) {
  EXPECT_EQ(find("cached.dat", 0), p("prog/cached.dat"));
  touch("user/VUX/cached.dat");
  env_.set("VUXT_CFG", "/changed.dat");
  EXPECT_EQ(find("cached.dat", 0), p("prog/cached.dat"));  // same file and variable: cached
  EXPECT_EQ(find("cached.dat", 0, "VUXT_CFG2"), p("user/VUX/cached.dat"));  // other variable
  // The size limits only the copy handed out, so a short request still gets its text from the
  // cached full path.
  EXPECT_EQ(find("cached.dat", 0, "VUXT_CFG", 12), p("prog/cached.dat").substr(0, 12));
  utl_pathreset();
  utl_setprogdir(p("prog").c_str());
  EXPECT_EQ(find("cached.dat", 0), "/changed.dat");
}

TEST_F(Lookup, DataDirectoryAndEnvPath) {
  char out[201];
  // The second argument selects common (0) or per-user (1). The result has no trailing slash.
  utl_datadir(out, 0);
  EXPECT_EQ(std::string(out), p("prog"));  // no common folder: the program directory
  utl_datadir(out, 1);
  EXPECT_EQ(std::string(out), p("user/VUX"));  // created by utl_mkuserdir
  fs::create_directories(p("common/VUX"));
  utl_datadir(out, 0);
  EXPECT_EQ(std::string(out), p("common/VUX"));
  env_.set("VUX_PROGDIR", "/opt/vux/");
  utl_datadir(out, 1);
  // VUX_PROGDIR overrides the per-user and common folders, although both exist by now.
  EXPECT_STREQ(out, "/opt/vux");

  EXPECT_EQ(std::string(utl_envpath(out, "/opt/vux/", "opknew.vdb", "VUXT_NEW", 200)),
            "/opt/vux/opknew.vdb");
  env_.set("VUXT_NEW", "d:\\x\\new.vdb");
  EXPECT_STREQ(utl_envpath(out, "/opt/vux/", "opknew.vdb", "VUXT_NEW", 200), "d:/x/new.vdb");
  EXPECT_STREQ(utl_envpath(out, "/opt/vux/", "opknew.vdb", "VUXT_NEW", 4), "d:/x");
}

// Uses its own environment instead of the fixture because only names are formed here.
TEST(Folders, XdgDefaults) {
  Env env;
  env.clear("XDG_DATA_HOME");
  env.set("HOME", "/home/t");
  env.clear("XDG_DATA_DIRS");
  EXPECT_STREQ(utl_userfolder(), "/home/t/.local/share/VUX");
  EXPECT_STREQ(utl_commonfolder(), "/usr/local/share/VUX");
  env.set("XDG_DATA_HOME", "relative/ignored");
  env.set("XDG_DATA_DIRS", "/opt/share/:/usr/share");
  // A relative XDG_DATA_HOME is ignored in favour of the default below HOME.
  EXPECT_STREQ(utl_userfolder(), "/home/t/.local/share/VUX");
  // Only the first entry of the list is used, and its trailing slash is not doubled.
  EXPECT_STREQ(utl_commonfolder(), "/opt/share/VUX");
}

}  // namespace
