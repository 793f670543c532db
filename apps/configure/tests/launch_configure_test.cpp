// The configuration tool: argument counts, the merge of programs and libraries into the program
// database (same names replaced, referenced elements along), a source without programs, a
// damaged source, and copies failing at the N-th read or write: a failed merge ends with 1 and
// leaves both files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cft.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "launch_stubdir.h"
#include "test_env.h"
#include "utl_path.h"

namespace {

namespace fs = std::filesystem;
using launchtest::TempDir;

// An element of a test file: class, name, one text, optional reference (class, name).
struct Elem {
  Elem(int c, std::string n, std::string t, int rc = 0, std::string rn = "")
      : cls(c), name(std::move(n)), text(std::move(t)), refcls(rc), refname(std::move(rn)) {}
  int cls;
  std::string name, text;
  int refcls;
  std::string refname;
};

void writefile(const std::string &path, const std::vector<Elem> &elems) {
  DdbHandle h = ddb_open(path.c_str(), 1);
  ASSERT_GE(h, 0) << path;
  for (const Elem &e : elems) {
    ASSERT_EQ(ddb_elemcreate(h, e.cls, e.name.c_str(), 1), 0);
    ASSERT_EQ(ddb_writestr(h, e.text.c_str(), 200), 0);
    if (e.refcls) {
      ASSERT_EQ(ddb_writeref(h, e.refcls, e.refname.c_str()), 0);
    }
    ASSERT_EQ(ddb_elemclose(h), 0);
  }
  ASSERT_EQ(ddb_close(h), 0);
}

// "class/name" -> text of every element of the classes 100, 1200, 1201; {"!": reason} when the
// file cannot be read.
std::map<std::string, std::string> contents(const std::string &path) {
  std::map<std::string, std::string> out;
  DdbHandle h = ddb_open(path.c_str(), 0);
  if (h < 0) return {{"!", "open failed " + std::to_string(ddb_error.code)}};
  for (int cls : {100, CFT_CLS_PROG, CFT_CLS_LIB}) {
    for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
      char text[201] = "";
      ddb_readstr(h, text, 200);
      out[std::to_string(cls) + "/" + ddb_elemname(h)] = text;
      ddb_elemclose(h);
    }
  }
  ddb_close(h);
  return out;
}

std::string bytesof(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A program directory holding opknew.vdb and opkprog.vdb, found through the data-file lookup
// with empty data folders and no file variables.
class Configure : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data.dir() + "user");
    env.set("XDG_DATA_HOME", data.dir() + "user");
    env.set("XDG_DATA_DIRS", data.dir() + "common");
    for (const char *v : {"VUX_PROGDIR", "VUX_OPKNEW", "VUX_OPKLIB"}) env.clear(v);
    utl_pathreset();
    ddb_reset();
  }
  void TearDown() override {
    ddb_setfaults(0, 0);
    ddb_reset();
    utl_pathreset();
  }
  int run(int argc) {
    std::string a0 = prog.dir() + "configure", a1 = prog.dir(), a2 = "extra", a3 = "more";
    char *argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    utl_pathreset();
    return cft_run(argc, argv);
  }
  std::string newfile() const { return prog.dir() + "opknew.vdb"; }
  std::string libfile() const { return prog.dir() + "opkprog.vdb"; }
  void standardfiles() {
    writefile(libfile(), {{CFT_CLS_PROG, "a", "old a"},
                          {CFT_CLS_PROG, "keep", "old keep"},
                          {CFT_CLS_LIB, "l", "old l"}});
    writefile(newfile(), {{CFT_CLS_PROG, "a", "new a"},
                          {CFT_CLS_PROG, "b", "new b", CFT_CLS_LIB, "l"},
                          {CFT_CLS_LIB, "l", "new l"},
                          {CFT_CLS_LIB, "m", "new m", 100, "layout"},
                          {100, "layout", "plan"},
                          {100, "other", "not moved"}});
  }
  TempDir prog, data;
  vuxtest::Env env;
};

const std::map<std::string, std::string> kMerged = {
    {"1200/a", "new a"}, {"1200/b", "new b"}, {"1200/keep", "old keep"},
    {"1201/l", "new l"}, {"1201/m", "new m"}, {"100/layout", "plan"}};

TEST_F(Configure, ProgramAndLibrariesOfTheSameNameAreReplaced) {
  standardfiles();
  for (int argc : {2, 3}) {
    SCOPED_TRACE(argc);
    if (argc == 3) standardfiles();
    EXPECT_EQ(run(argc), 0);
    EXPECT_EQ(contents(libfile()), kMerged);
    EXPECT_FALSE(fs::exists(newfile()));
  }
}

TEST_F(Configure, OtherArgumentCountsTouchNothing) {
  standardfiles();
  std::string before = bytesof(libfile()), src = bytesof(newfile());
  for (int argc : {1, 4}) {
    SCOPED_TRACE(argc);
    EXPECT_EQ(run(argc), 0);
    EXPECT_EQ(bytesof(libfile()), before);
    EXPECT_EQ(bytesof(newfile()), src);
  }
}

TEST_F(Configure, MissingTargetIsCreated) {
  writefile(newfile(), {{CFT_CLS_PROG, "p", "text"}});
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(contents(libfile()), (std::map<std::string, std::string>{{"1200/p", "text"}}));
  EXPECT_FALSE(fs::exists(newfile()));
}

TEST_F(Configure, NothingToMergeEndsWithZero) {
  writefile(libfile(), {{CFT_CLS_PROG, "a", "old a"}});
  std::string before = bytesof(libfile());
  EXPECT_EQ(run(2), 0);  // no opknew.vdb
  EXPECT_EQ(bytesof(libfile()), before);
  // A source without programs or libraries is deleted; the target keeps its elements.
  writefile(newfile(), {{100, "layout", "plan"}});
  EXPECT_EQ(run(2), 0);
  EXPECT_FALSE(fs::exists(newfile()));
  EXPECT_EQ(contents(libfile()), (std::map<std::string, std::string>{{"1200/a", "old a"}}));
}

TEST_F(Configure, DamagedSourceFailsAndStays) {
  writefile(libfile(), {{CFT_CLS_PROG, "a", "old a"}});
  std::string lib = bytesof(libfile());
  std::ofstream(newfile(), std::ios::binary) << "this is no design database file";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(2), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "FEHLER : " + newfile() + ": Datei ist keine Datenbank!\n");
  EXPECT_EQ(bytesof(newfile()), "this is no design database file");
  EXPECT_EQ(bytesof(libfile()), lib);
  // Without a program database none is made.
  fs::remove(libfile());
  EXPECT_EQ(run(2), 1);
  EXPECT_FALSE(fs::exists(libfile()));
}

TEST_F(Configure, EmptySourceIsNothingToMerge) {
  writefile(libfile(), {{CFT_CLS_PROG, "a", "old a"}});
  std::string lib = bytesof(libfile());
  std::ofstream(newfile(), std::ios::binary).flush();
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(bytesof(libfile()), lib);
  EXPECT_TRUE(fs::exists(newfile()));
}

TEST_F(Configure, VariablesNameTheFiles) {
  std::string n = data.dir() + "n.vdb", l = data.dir() + "l.vdb";
  writefile(n, {{CFT_CLS_LIB, "x", "lib x"}});
  env.set("VUX_OPKNEW", n);
  env.set("VUX_OPKLIB", l);
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(contents(l), (std::map<std::string, std::string>{{"1201/x", "lib x"}}));
  EXPECT_FALSE(fs::exists(n));
  // A target that cannot be opened or created: the merge fails and the source stays.
  writefile(n, {{CFT_CLS_LIB, "y", "lib y"}});
  std::string src = bytesof(n);
  env.set("VUX_OPKLIB", data.dir() + "no/such/dir/opkprog.vdb");
  EXPECT_EQ(run(2), 1);
  EXPECT_EQ(bytesof(n), src);
}

// Fails the N-th read, or the N-th write, for N = 1, 2, ... until no fault fires, with the
// program database there and without it: every failed run exits with 1 and leaves opknew.vdb
// and opkprog.vdb byte for byte as they were (a missing opkprog.vdb is not made), so that a
// later run can merge; never half a merge.
TEST_F(Configure, MergeFailingAtTheNthReadOrWriteChangesNothing) {
  for (bool reads : {true, false}) {
    for (bool target : {true, false}) {
      SCOPED_TRACE(std::string(reads ? "reads" : "writes") + (target ? "" : ", no target"));
      int failed = 0;
      for (long n = 1; n < 2000; ++n) {
        SCOPED_TRACE(n);
        fs::remove(libfile());
        standardfiles();
        if (!target) fs::remove(libfile());
        ddb_reset();
        std::string src = bytesof(newfile()), lib = bytesof(libfile());
        reads ? ddb_setfaults(n, 0) : ddb_setfaults(0, n);
        ::testing::internal::CaptureStderr();
        int rc = run(2);
        std::string said = ::testing::internal::GetCapturedStderr();
        bool fired = ddb_faultsfired() > 0;
        ddb_setfaults(0, 0);
        ddb_reset();
        if (!fired) {
          EXPECT_EQ(rc, 0);
          auto merged = kMerged;
          if (!target) merged.erase("1200/keep");
          EXPECT_EQ(contents(libfile()), merged);
          break;
        }
        ++failed;
        ASSERT_EQ(rc, 1);
        EXPECT_TRUE(said == "FEHLER : " + newfile() + ": Datenbank Schreib-/Lesefehler!\n" ||
                    said == "FEHLER : " + libfile() + ": Datenbank Schreib-/Lesefehler!\n")
            << said;
        EXPECT_EQ(bytesof(newfile()), src);
        EXPECT_EQ(fs::exists(libfile()), target);
        EXPECT_EQ(bytesof(libfile()), lib);
      }
      EXPECT_GT(failed, 0);
    }
  }
}

TEST(ConfigureProgram, ArgumentCountsAsAProcess) {
  std::string exe = launchtest::buildprogram("configure");
  TempDir d;
  std::ofstream(d.dir() + "opknew.vdb", std::ios::binary) << "damaged";
  struct Case {
    launchtest::Args args;
    int code;
  };
  const Case cases[] = {
      {{exe}, 0},                     // no arguments
      {{exe, d.dir(), "x", "y"}, 0},  // three arguments
      {{exe, d.dir()}, 1},            // a merge that fails
  };
  for (const Case &c : cases) {
    launchtest::RunResult r = launchtest::runprogram(
        c.args, {"VUX_OPKNEW=" + d.dir() + "opknew.vdb", "VUX_OPKLIB=" + d.dir() + "opkprog.vdb"});
    EXPECT_EQ(r.code, c.code) << c.args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(d.dir() + "opkprog.vdb"));
  }
}

}  // namespace
