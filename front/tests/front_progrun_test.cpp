// The run of the five window programs (led_progrun) headless, each as a child process on the
// offscreen platform with its data files inside the case's folder, running the compiled programs
// of tests/ul (FRONT_RUN_PROGDB):
//   - the exit code of a batch run ("OPK_QUIT:NAME"): 0 when all worked; 1 with a line on
//     standard error naming the file or the program when the design file is missing, empty or no
//     design file, the program is missing (or the program database), the program fails, or the
//     save inside the run fails (read-only folder), the design file left byte for byte;
//   - questions nobody can answer (popup menu, file dialog, name dialog, the load command, the
//     command loop after an "OPK" run): each takes its cancel answer at once with the line
//     "module: question (Abbrechen)", and the run ends with 1 within 5 seconds of a run that asks
//     nothing.
//   - a wrong call prints the refusal and the program's usage line, and ends with 255.
// Fixtures: the layout "board" of the layout functions' console host (ullay -w) with its font,
// and a plan "plan1" written by the schematic model's test tool (sedtool make).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

namespace fs = std::filesystem;
using tstchild::Child;

// One window program: its start token, the element the fixture holds, the command that loads
// (asking what), the command that saves the loaded element (0: it saves none).
struct Prog {
  const char *name;
  const char *token;
  const char *elem;  // null: the program takes no element name (artscope: a keyword follows)
  int load;
  int save;
  bool plan;  // works on the plan fixture, else on the layout fixture
};
const Prog kProgs[] = {
    {"lyt", "*runlyt*", "board", 200, 201, false},
    {"routix", "*runcr*", "board", 903, 904, false},
    {"dgr", "*rundgr*", "plan1", 200, 201, true},
    {"cam", "*runcam*", "board", 603, 0, false},
    {"artscope", "*rungb*", nullptr, 200, 0, false},
};

const char kPlanDesc[] =
    "font standard\n"
    "marker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
    "symbol res\n  header -2 -2 22 2\n  pattern R?\n  pin 1 0 0\n  pin 2 20 0\n"
    "  poly 0 0 0 20 0\nend\n"
    "plan plan1\nend\n";

struct ChildRun {
  Child child;
  double seconds = 0;
};

class ProgRun : public ::testing::Test {
 protected:
  static TstDir *fix;
  static std::string setupfailure;

  static void SetUpTestSuite() {
    fix = new TstDir("progrunfix");
    TstRun w = tst_runprogram(fix->path(), "ullay", {"-w", fix->file("layout.ddb")});
    if (w.code != 0) return void(setupfailure = "layout fixture: " + w.out);
    if (tst_writefile(fix->file("plan.desc"), kPlanDesc) != 0)
      return void(setupfailure = "no plan description");
    w = tst_runprogram(fix->path(), "sedtool",
                       {"make", fix->file("plan.desc"), fix->file("plan.ddb")});
    if (w.code != 0) return void(setupfailure = "plan fixture: " + w.out);
  }
  static void TearDownTestSuite() {
    delete fix;
    fix = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(setupfailure, "");
    for (const Prog &p : kProgs) ASSERT_TRUE(tst_needprogram(p.name));
  }

  // A fresh case folder for p: its fixture as design.ddb, the font, the program database.
  std::string casedir(const Prog &p, const std::string &name) {
    std::string d = dir.file(std::string(p.name) + "-" + name);
    fs::create_directories(d);
    fs::copy_file(fix->file(p.plan ? "plan.ddb" : "layout.ddb"), d + "/design.ddb");
    fs::copy_file(fix->file("lyt.fnt"), d + "/lyt.fnt");
    fs::copy_file(FRONT_RUN_PROGDB, d + "/prog.vdb");
    return d;
  }

  // p on design file `file` of folder d, running prog: "OPK_QUIT:prog" after the element (quit),
  // else prog named in the element's place with "OPK" (the command loop follows). extra
  // replaces entries of the environment; the child runs in cwd (empty: d).
  ChildRun run(const Prog &p, const std::string &d, const std::string &file,
               const std::string &prog, bool quit = true,
               const std::vector<std::string> &extra = {}, const std::string &cwd = "") {
    std::string bin = tst_programpath(p.name);
    bin.resize(bin.size() - std::string(p.name).size());
    std::vector<std::string> args = {p.token, bin, file};
    if (!quit) {
      args.push_back(prog);
      args.push_back("OPK");
    } else {
      if (p.elem) args.push_back(p.elem);
      args.push_back("OPK_QUIT:" + prog);
    }
    std::vector<std::string> env = tstchild::childenv(d, p.plan ? ".no-rules.vdb" : "design.ddb");
    env.push_back("VUX_PCOLLIB=" + d + "/vuxp.col");
    for (const std::string &e : extra) {
      const std::string name = e.substr(0, e.find('=') + 1);
      bool replaced = false;
      for (std::string &have : env)
        if (have.compare(0, name.size(), name) == 0) have = e, replaced = true;
      if (!replaced) env.push_back(e);
    }
    auto t0 = std::chrono::steady_clock::now();
    ChildRun r;
    r.child = tstchild::spawnin(cwd.empty() ? d : cwd, tst_programpath(p.name), args, env, 60);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
  }

  TstDir dir{"progrun"};
};

TstDir *ProgRun::fix = nullptr;
std::string ProgRun::setupfailure;

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST_F(ProgRun, BatchRunExitCodes) {
  struct Case {
    const char *name;
    const char *file;     // the design file named on the command line
    const char *content;  // written into it first (null: the fixture stays)
    const char *prog;
    const char *env;  // an environment entry (null: none)
    int code;
    const char *line;  // standard error holds it ("%f": the design file's name, "": none asked)
  };
  const Case cases[] = {
      {"valid design, program works", "design.ddb", nullptr, "run_ok", nullptr, 0, ""},
      {"missing design file", "nosuch.ddb", nullptr, "run_ok", nullptr, 1, "nosuch.ddb"},
      {"empty design file", "empty.ddb", "", "run_ok", nullptr, 1, "empty.ddb"},
      {"text file as design file", "text.ddb", "kein Design\n", "run_ok", nullptr, 1, "text.ddb"},
      {"missing program", "design.ddb", nullptr, "nosuchprog", nullptr, 1, "UL("},
      {"missing program database", "design.ddb", nullptr, "run_ok", "VUX_OPKLIB=nosuch.vdb", 1,
       "UL("},
      {"failing program", "design.ddb", nullptr, "run_fail", nullptr, 1, "UL("},
  };
  for (const Prog &p : kProgs) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(p.name) + ": " + c.name);
      std::string d = casedir(p, c.name[0] == 'v' ? "ok" : c.file + std::string("-") + c.prog);
      if (c.content) {
        ASSERT_EQ(tst_writefile(d + "/" + c.file, c.content), 0);
      }
      std::vector<std::string> extra;
      if (c.env) extra.push_back(c.env);
      ChildRun r = run(p, d, c.file, c.prog, true, extra);
      EXPECT_EQ(r.child.code, c.code) << r.child.out;
      if (*c.line) {
        EXPECT_TRUE(has(r.child.out, c.line)) << r.child.out;
      }
      // A file that is no design stays as it was; a missing one is not made.
      if (c.content) {
        EXPECT_TRUE(tst_readfile(d + "/" + c.file) == c.content);
      }
      if (!c.content && std::string(c.file) != "design.ddb") {
        EXPECT_FALSE(fs::exists(d + "/" + c.file)) << "a refused run made " << c.file;
      }
    }
  }
}

// A call the program refuses (wrong count, another program's token) prints the refusal, then
// one line with the call form: the program, its token, the program directory and the start
// forms with the User Language program; the process ends with 255 before any window.
TEST_F(ProgRun, WrongCallShowsTheCallForm) {
  for (const Prog &p : kProgs) {
    SCOPED_TRACE(p.name);
    std::string upper = p.name;
    for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{p.token}, std::vector<std::string>{"*runnone*", "x/"}}) {
      Child c = tstchild::spawnin(dir.path(), tst_programpath(p.name), args,
                                  tstchild::childenv(dir.path(), ".no-rules.vdb"), 30);
      EXPECT_EQ(c.code, 255) << c.out;
      const std::string usage = "Ungueltiger Aufruf!\nAufruf: " + upper + " " + p.token;
      EXPECT_EQ(c.out.compare(0, usage.size(), usage), 0) << c.out;
      for (const char *part : {" progdir [", "OPK_QUIT:program", "OPK_QUIT"})
        EXPECT_TRUE(has(c.out, part)) << part << "\n" << c.out;
      EXPECT_EQ(std::count(c.out.begin(), c.out.end(), '\n'), 2) << c.out;
    }
  }
}

// Runs the system tool path (mount, umount) with args; true when it ended with 0.
bool systool(const std::string &dir, const char *path, const std::vector<std::string> &args) {
  return tstchild::spawnin(dir, path, args, {}, 30).code == 0;
}

// A save that fails inside the run fails it, with the file's name on standard error, and leaves
// the design file as it was: in a read-only folder and on a full disk. As root (whom the
// permission bits do not stop) the folder is a small tmpfs mounted for the case, remounted
// read-only or filled up; otherwise the read-only folder is made by its permission bits and the
// full disk is left out.
TEST_F(ProgRun, FailedSaveEndsWithOne) {
  const bool root = geteuid() == 0;
  for (const char *kind : {"read-only folder", "full disk"}) {
    if (!root && kind[0] == 'f') {
      std::printf("full disk: skipped, a tmpfs needs root\n");
      continue;
    }
    for (const Prog &p : kProgs) {
      if (!p.save) continue;
      SCOPED_TRACE(std::string(p.name) + ": " + kind);
      const std::string prog = "run_save" + std::to_string(p.save);
      // The same save where it can write succeeds and changes the file.
      std::string ok = casedir(p, std::string("save-") + (kind[0] == 'r' ? "ro" : "full"));
      std::string before = tst_readfile(ok + "/design.ddb");
      ChildRun r = run(p, ok, "design.ddb", prog);
      ASSERT_EQ(r.child.code, 0) << r.child.out;
      EXPECT_TRUE(tst_readfile(ok + "/design.ddb") != before) << "the save wrote nothing";
      // The data the run writes besides the design go elsewhere: only the design's folder is
      // read-only or full.
      std::string data = dir.file(std::string(p.name) + "-data");
      fs::create_directories(data);
      const std::vector<std::string> extra = {
          "VUXTMP=" + data, "VUX_WINLIB=" + data + "/vuxwin.dat", "XDG_RUNTIME_DIR=" + data,
          "XDG_DATA_HOME=" + data + "/home", "VUX_OPKNEW=" + data + "/opknew.vdb"};
      std::string d = dir.file(std::string(p.name) + "-" + (kind[0] == 'r' ? "ro" : "full"));
      fs::create_directories(d);
      if (root) {
        ASSERT_TRUE(
            systool(dir.path(), "/bin/mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", d}));
      }
      for (const char *f : {"lyt.fnt", "prog.vdb"}) fs::copy_file(ok + "/" + f, d + "/" + f);
      // The fixture as it was before the save above.
      fs::copy_file(fix->file(p.plan ? "plan.ddb" : "layout.ddb"), d + "/design.ddb");
      if (kind[0] == 'f') {
        std::FILE *f = std::fopen((d + "/filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::vector<char> block(4096, 0);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
               std::fflush(f) == 0) {
        }
        std::fclose(f);
      } else if (root) {
        ASSERT_TRUE(systool(dir.path(), "/bin/mount", {"-o", "remount,ro", d}));
      } else {
        ASSERT_EQ(chmod(d.c_str(), 0555), 0);
      }
      before = tst_readfile(d + "/design.ddb");
      std::vector<std::string> entries;
      for (const auto &e : fs::directory_iterator(d)) entries.push_back(e.path().filename());
      r = run(p, d, d + "/design.ddb", prog, true, extra, data);
      EXPECT_EQ(r.child.code, 1) << r.child.out;
      EXPECT_TRUE(has(r.child.out, "design.ddb")) << r.child.out;
      EXPECT_TRUE(tst_readfile(d + "/design.ddb") == before) << "the design file changed";
      std::vector<std::string> after;
      for (const auto &e : fs::directory_iterator(d)) after.push_back(e.path().filename());
      std::sort(entries.begin(), entries.end());
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, entries) << "a failed run left a file";
      if (root) {
        EXPECT_TRUE(systool(dir.path(), "/bin/umount", {d}));
      } else {
        chmod(d.c_str(), 0755);
      }
    }
  }
}

// Questions nobody can answer take their cancel answer at once, say so on standard error, and
// the run ends with 1 within 5 seconds of one that asks nothing.
TEST_F(ProgRun, UnansweredQuestionsEndTheRunWithOne) {
  for (const Prog &p : kProgs) {
    SCOPED_TRACE(p.name);
    std::string d = casedir(p, "ask");
    ChildRun base = run(p, d, "design.ddb", "run_ok");
    ASSERT_EQ(base.child.code, 0) << base.child.out;
    struct Case {
      std::string prog;
      bool quit;
      const char *asked;  // standard error holds it with " (Abbrechen)"
    };
    const std::vector<Case> cases = {
        {"ask_popup", true, "eins | zwei"},
        {"ask_file", true, "Dateiname ?"},
        {"ask_name", true, "Name ?"},
        // The load command's popup of what to load, its last row "Abbruch".
        {"ask_load" + std::to_string(p.load), true, " | Abbruch"},
        // The command loop after an "OPK" run, with nothing left to run: its menu, untitled.
        {"run_ok", false, ": "},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(c.prog + (c.quit ? " OPK_QUIT" : " OPK"));
      ChildRun r = run(p, d, "design.ddb", c.prog, c.quit);
      EXPECT_EQ(r.child.code, 1) << r.child.out;
      EXPECT_LT(r.seconds, base.seconds + 5) << r.child.out;
      EXPECT_TRUE(has(r.child.out, std::string(c.asked) + " (Abbrechen)")) << r.child.out;
    }
  }
}

}  // namespace
