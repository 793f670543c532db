// Child runs of the window programs for the end-to-end tests: a program started with posix_spawn
// and an argument vector in a case's folder, its standard output and standard error collected
// in order; lyt and dgr themselves, `lyt "*runlyt*" <bin>/ FILE ELEMENT ARG5` on the offscreen
// platform with every data file (window placement, program database, font, rules, temporary
// files) inside the folder; and the fixture of a program's
// end-to-end cases on the layout "board" that ullay writes (`ProgE2e`).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tst_files.h"
#include "tst_run.h"

extern char **environ;

namespace tstchild {

struct Child {
  std::string out;  // standard output and standard error in order
  int code = -1;    // exit code, -1 when the child did not exit normally
};

// Runs program path with args in folder dir; the environment is the test's with every entry of
// env ("NAME=value") replacing the one of that name. Output goes through a file of the folder.
// With seconds above 0 a child still running after that long is killed (code -1).
inline Child spawnin(const std::string &dir, const std::string &path,
                     const std::vector<std::string> &args, const std::vector<std::string> &env,
                     int seconds = 0) {
  std::vector<std::string> envs = env;
  for (char **e = environ; *e; ++e) {
    std::string s = *e;
    std::string name = s.substr(0, s.find('='));
    bool replaced = name == "VUX_PROGDIR";
    for (const std::string &o : env)
      replaced = replaced || o.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) envs.push_back(s);
  }
  std::vector<char *> argv{const_cast<char *>(path.c_str())}, envp;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string &e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string outfile = dir + "/.child-output";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  Child c;
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    c.out = "cannot start " + path;
    return c;
  }
  int status = 0;
  if (seconds > 0) {
    // Polled every 50 ms.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 50) {
      if (waited >= seconds * 1000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(50000);
    }
  } else {
    waitpid(pid, &status, 0);
  }
  c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  c.out = tst_readfile(outfile);
  std::remove(outfile.c_str());
  return c;
}

// What a failed-load program reports on element 'board' of fixture.ddb (lyt's e2e_failload,
// routix's rtx_failload): an edit, the load of a missing layout (one queued answer taken), undo
// and redo, a second edit and the save; the board, its names and its undo steps stay.
inline std::string failloadtranscript() {
  const std::string board = " element 'board' file 'fixture.ddb' class 100";
  return "start: 0" + board + " notsaved 0\n" + "plan attach: 0" + board + " notsaved 1\n" +
         "load: 0" + board + " notsaved 1\n" + "answers taken 1\n" + "undo: 0" + board +
         " notsaved 1\n" + "redo: 0" + board + " notsaved 1\n" + "layer attach: 0" + board +
         " notsaved 1\n" + "save: 0" + board + " notsaved 0\n" + "plan rules 1 layer rules 1\n";
}

// The changes of a design file's elements from `before` to `after` that are not the saved
// element `saved`'s own (its companions of other classes): one line "lost CLASS NAME" or "new
// CLASS NAME" each; empty when there is none.
inline std::string otherchanges(const std::set<std::pair<int, std::string>> &before,
                                const std::set<std::pair<int, std::string>> &after,
                                const std::string &saved) {
  std::string out;
  for (const auto &e : before)
    if (!after.count(e)) out += "lost " + std::to_string(e.first) + " " + e.second + "\n";
  for (const auto &e : after)
    if (!before.count(e) && e.second != saved)
      out += "new " + std::to_string(e.first) + " " + e.second + "\n";
  return out;
}

// The environment of a window program run as a child in folder dir: offscreen, no language
// file, the data folders and temporary files inside dir, the program database dir/prog.vdb, the
// font dir/lyt.fnt, the rules of dir/<rulefile>; with progdir also VUX_PROGDIR.
inline std::vector<std::string> childenv(const std::string &dir, const std::string &rulefile,
                                         const std::string &progdir = "") {
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                  "VUX_LANG=" + dir + "/.no-language.vdb",
                                  "XDG_DATA_HOME=" + dir + "/.xdg-home",
                                  "XDG_DATA_DIRS=" + dir + "/.xdg-dirs",
                                  "XDG_RUNTIME_DIR=" + dir,
                                  "VUXTMP=" + dir,
                                  "VUX_WINLIB=" + dir + "/vuxwin.dat",
                                  "VUX_OPKLIB=" + dir + "/prog.vdb",
                                  "VUX_OPKNEW=" + dir + "/opknew.vdb",
                                  "VUX_FONTLIB=" + dir + "/lyt.fnt",
                                  "VUX_RULELIB=" + dir + "/" + rulefile};
  if (!progdir.empty()) env.push_back("VUX_PROGDIR=" + progdir);
  return env;
}

// lyt on design file `file` (relative to dir), element `elem`, argument 5 `arg5` (for example
// "OPK_QUIT:NAME"), in folder dir: the program database dir/prog.vdb, the font dir/lyt.fnt, the
// rules of dir/<rulefile>.
inline Child runlyt(const std::string &dir, const std::string &file, const std::string &elem,
                    const std::string &arg5, const std::string &rulefile, int seconds = 0) {
  std::string bin = tst_programpath("lyt");
  bin.resize(bin.size() - 3);  // the program directory, with its "/"
  return spawnin(dir, tst_programpath("lyt"), {"*runlyt*", bin, file, elem, arg5},
                 childenv(dir, rulefile), seconds);
}

// dgr the same way: design file `file` (relative to dir), element `elem`, argument 5 `arg5`, in
// folder dir with the program database dir/prog.vdb, the font dir/lyt.fnt and the pen colours
// dir/vuxp.col.
inline Child rundgr(const std::string &dir, const std::string &file, const std::string &elem,
                    const std::string &arg5, int seconds = 0) {
  std::string bin = tst_programpath("dgr");
  bin.resize(bin.size() - 3);
  std::vector<std::string> env = childenv(dir, ".no-rules.vdb");
  env.push_back("VUX_PCOLLIB=" + dir + "/vuxp.col");
  return spawnin(dir, tst_programpath("dgr"), {"*rundgr*", bin, file, elem, arg5}, env, seconds);
}

// The fixture of a window program's end-to-end cases, Self naming the program: Self::program()
// (its name, "cam"), Self::token() (argument 1, "*runcam*"), Self::progdb() (the compiled
// programs of its tests), Self::suitedir() and Self::casedir() (the prefixes of the suite's
// and the case's temporary folders). Once per suite ullay writes the layout "board" into
// fixture.ddb; each case's folder gets that file and the program database as prog.vdb.
template <class Self>
class ProgE2e : public ::testing::Test {
 protected:
  static inline TstDir *fixdir = nullptr;
  static inline std::string setupfailure;

  static void SetUpTestSuite() {
    fixdir = new TstDir(Self::suitedir());
    TstRun w = tst_runprogram(fixdir->path(), "ullay", {"-w", fixdir->file("fixture.ddb")});
    if (w.code != 0) setupfailure = "fixture: " + w.out;
  }
  static void TearDownTestSuite() {
    delete fixdir;
    fixdir = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(tst_needprogram(Self::program()));
    ASSERT_TRUE(tst_needprogram("dumpel"));
    ASSERT_EQ(setupfailure, "");
    namespace fs = std::filesystem;
    fs::copy_file(fixdir->file("fixture.ddb"), dir.file("fixture.ddb"));
    fs::copy_file(Self::progdb(), dir.file("prog.vdb"));
  }

  // The program directory of the build (with its "/").
  static std::string bindir() {
    const std::string program = Self::program();
    std::string bin = tst_programpath(program);
    return bin.substr(0, bin.size() - program.size());
  }
  // The program (or the one named) with the arguments after argument 0, in the case's folder;
  // the data files of the program directory progdir (the build's by default), the program
  // database of the folder, fixture.ddb as the rules, extraenv on top.
  Child start(const std::vector<std::string> &args, const std::string &progdir = "",
              const std::string &program = "", const std::vector<std::string> &extraenv = {}) {
    std::string pd = progdir.empty() ? bindir() : progdir;
    std::vector<std::string> env = childenv(dir.path(), "fixture.ddb", pd);
    env.insert(env.end(), extraenv.begin(), extraenv.end());
    return spawnin(dir.path(), tst_programpath(program.empty() ? Self::program() : program), args,
                   env, 60);
  }
  // The compiled program NAME run on fixture.ddb's layout "board" (`OPK_QUIT:NAME`); its output
  // file NAME.out.
  Child run(const std::string &prog, const std::string &progdir = "") {
    std::string pd = progdir.empty() ? bindir() : progdir;
    return start({Self::token(), pd, "fixture.ddb", "board", "OPK_QUIT:" + prog}, progdir);
  }
  std::string output(const std::string &prog) { return tst_readfile(dir.file(prog + ".out")); }

  TstDir dir{Self::casedir()};
};

}  // namespace tstchild
