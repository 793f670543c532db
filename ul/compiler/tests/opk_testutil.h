// Test helpers of the compiler tests: a temporary working directory, source files in it, runs of
// build/bin/opk with captured standard output and exit code, and in-process runs of the front end.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opk_int.h"
#include "tst_ctlrun.h"
#include "tst_files.h"
#include "tst_run.h"
#include "utl_path.h"

namespace opktest {

namespace fs = std::filesystem;

// The banner every run prints first.
inline const std::string kBanner =
    "===================================\n"
    "WENDMAR USER LANGUAGE COMPILER V7.8\n"
    "===================================\n\n"
    "Copyright (C) 2013 Wendmar. Alle Rechte vorbehalten.\n";

inline const std::string kUsage =
    "Aufruf: OPK [-wcon|-wcoff] [[-S[ource]] srcfile...]\n"
    "            [-lib libname...] [-dll libname...]\n"
    "            [{-cp|-cl} [dstname...]]\n"
    "            [-I[nclude] includepath...]\n"
    "            [-D[efine] macroid...] [-O[0|1]]\n"
    "            [-e[0|1]] [-w[0|1|2|3|4]] [-t[0|1]]\n"
    "            [-l[0|1|2|3|4|5]]\n"
    "            [-dp prgname...] [-dl libname...]\n"
    "            [-log logfilename]\n"
    "            [-ulp prgdbfile] [-ull libdbfile] [-ld lstdir]\n"
    "            Ausgabe: -ulp, sonst opkprog.vdb (VUX_OPKLIB)\n";

inline std::string summary(int errors, int warnings) {
  std::string s = errors == 0   ? "\nKeine Fehler, "
                  : errors == 1 ? "\n1 Fehler, "
                                : "\n" + std::to_string(errors) + " Fehler, ";
  s += warnings == 0   ? "keine Warnungen.\n"
       : warnings == 1 ? "1 Warnung.\n"
                       : std::to_string(warnings) + " Warnungen.\n";
  s += errors ? "User Language Compiler-Lauf abgebrochen!\n"
              : "User Language Compiler-Lauf erfolgreich beendet.\n";
  return s;
}

inline std::string compiling(const std::string &src) {
  return "\nQuellcodedatei \"" + src + "\" wird kompiliert...\n";
}

// A fresh directory below the temporary directory, removed at the end, with source files in it.
class TempDir {
 public:
  const std::string &path() const { return dir_.path(); }
  void write(const std::string &name, const std::string &text) const {
    tst_writefile(dir_.file(name), text);
  }
  std::string read(const std::string &name) const { return tst_readfile(dir_.file(name)); }
  bool exists(const std::string &name) const { return fs::exists(dir_.file(name)); }

 private:
  TstDir dir_{"opktest"};
};

// The unit of that kind and name, created when absent.
inline OpkUnit *unit(int kind, const std::string &name) {
  int k = opk_gcprog(kind, name);
  return opk_g.units[k];
}

using RunResult = ctltest::RunResult;

// Runs build/bin/opk with args in dir (controlled environment, see tst_runprogram); standard
// output and exit code. A missing opk fails the test.
// (out: standard output, where opk prints its texts; standard error, which names a database
// the lookup chose, is not part of it.)
inline RunResult runopk(const std::string &dir, const std::vector<std::string> &args,
                        const std::vector<std::string> &env = {}) {
  TstRun r = tst_runsplit(dir, "opk", args, env);
  return {r.out, r.code, {}};
}

// Output of a run after the banner (the banner itself checked).
inline std::string afterbanner(const RunResult &r) {
  EXPECT_EQ(r.out.substr(0, kBanner.size()), kBanner);
  return r.out.size() >= kBanner.size() ? r.out.substr(kBanner.size()) : r.out;
}

// In-process front end: reads source file name (relative to the current directory) as a
// program unit in both passes with the given warning level; messages are captured.
struct FrontResult {
  std::string out;
  int rc = -1;
  int callermask = 0;
};

inline FrontResult front(const std::string &name, int wrnlevel = 4,
                         const std::vector<std::string> &defines = {}) {
  opk_resetstate();
  opk_g.wrnlevel = wrnlevel;
  opk_g.optlevel = 0;
  opk_inputexpand = utl_expandpath;
  if (!defines.empty()) {
    OpkUnit *g = opktest::unit(OPK_U_GLOBAL, "");
    opk_g.unit = g;
    for (const std::string &d : defines) opk_defmacro(d, 1);
    opk_g.unit = nullptr;
  }
  OpkUnit *u = opktest::unit(OPK_U_PROGSRC, name);
  testing::internal::CaptureStdout();
  FrontResult r;
  r.rc = opk_progread(u);
  fflush(stdout);
  r.out = testing::internal::GetCapturedStdout();
  r.callermask = u->callermask;
  return r;
}

// Fixture: a temporary directory that is the current directory during the test.
class InDir : public testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override {
    fs::current_path(old_);
    opk_resetstate();
  }
  FrontResult src(const std::string &text, int wrnlevel = 4) {
    dir_.write("t.opk", text);
    return front("t.opk", wrnlevel);
  }
  TempDir dir_;
  fs::path old_;
};

}  // namespace opktest
