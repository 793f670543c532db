// Every program a user calls, at the edges of its input (CTest label "edges").
//
// Each program of the build's program folder that a user calls runs through one table of
// inputs: no arguments, "--help", a missing file, an empty file, a text file as its input, its
// file cut off (a design file cut at half its blocks must fail; a text cut short may still be a
// valid text), a read-only work folder, a full disk, and the valid input (the documented call,
// which must end with 0). A console program shows its usage for "--help" as for a wrong count of
// arguments. For every row the run must end within 30 s, without a signal or a sanitizer report;
// its exit code is non-zero exactly when the row fails, and then a line of its standard output
// or standard error names the file concerned; a failed run creates no file (only the run logs
// the programs keep, opk.log and vux.log); every file that was there stays byte-identical (the
// outputs of a valid run are new files); nothing changes in the program folder.
//
// How the edges are made:
//   - The program folder is a private one (hard links of the build's programs and copies of its
//     data files), read-only for the whole test: as root (CI) a read-only bind mount of itself,
//     otherwise its mode 0555. Programs that write a data file (opk, kanonc, cfgbake) then take
//     the per-user folder, which lies in the work folder.
//   - Read-only folder: the work folder is a tmpfs remounted read-only (root), else mode 0555.
//   - Full disk: the work folder is a tmpfs exactly as large as the pages of its input files,
//     so that every byte written beyond them fails with ENOSPC (a real full disk; RLIMIT_FSIZE
//     would fail only writes past a size, not the creation of small files). Without the right
//     to mount (not root) the row is skipped with a message.
//   - Temporary files go to a folder of their own (VUXTMP), as they would on a user's machine.
// The loader vux ends at once with 1 (its success code) after it started its module (the main
// shell with the file under test); the row waits for the shell to end at its first question.
// The configuration tool takes the work folder as its program folder, merges the file under
// test (opknew.vdb) into opkprog.vdb beside it, and has nothing to do (0) without arguments or
// without a new-programs file; a failed merge ends with 1 and changes neither file.
// Every program of the build's program folder a user calls must have rows (test EdgesTable).
// The window programs run headless (QT_QPA_PLATFORM=offscreen) with a User Language program
// "quit" that does nothing, in the form that loads the file under test first ("OPK_QUIT:quit");
// artscope's own form "<data file> <program> OPK_QUIT" reads no file itself (its program does),
// so its rows take the form that opens the design file too. The main shell and the setup
// editor only a user can drive: headless each of their runs ends with 1 at its first question,
// which standard error shows with its cancel answer ("... (Abbrechen)").
// The stock's layout is one lyt has loaded once: a layout without its connectivity cache is
// written back with the cache at its first load, with a backup copy of the layout beside it
// (board.bak), so that a later load finds the cache; loaded again it stays byte-identical.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tst_files.h"
#include "tst_run.h"

namespace {

namespace fs = std::filesystem;

enum Row { NOARGS, HELP, MISSING, EMPTY, TEXT, TRUNCATED, READONLY, FULLDISK, VALID, ROWS };
const char *const kRowNames[ROWS] = {"NoArguments", "Help",     "MissingFile",
                                     "EmptyFile",   "TextFile", "TruncatedFile",
                                     "ReadOnly",    "FullDisk", "Valid"};

// One program of the table.
struct Program {
  const char *name;
  bool window;                             // a window program (headless, OPK_QUIT)
  const char *file;                        // the file under test, in the work folder
  std::vector<const char *> companions{};  // further inputs from the stock, beside it
  // The call with the file under test named f (for "--help" and a missing file the name alone).
  std::function<std::vector<std::string>(const std::string &f, const std::string &progdir)> call;
  std::vector<const char *> outputs{};  // files a valid run makes in the work folder
  const char *env = nullptr;            // one more variable, "NAME=value" (value may use @W for
                                        // the work folder)
  bool fixedname = false;               // reads its file under a fixed name (qmorph)
  bool interactive = false;  // only a user drives it: headless every run ends with 1 at its
                             // first question, shown on standard error with "(Abbrechen)"
  std::vector<const char *> changed{};  // files there before that a valid run writes into
  std::vector<const char *> removed{};  // files there before that a valid run removes
  int okcode = 0;                       // the exit code of a run that worked
  int failcode = 0;                     // the exit code of a failed run (0: any but okcode)
  std::set<Row> succeeds{};             // rows that are no failure for it (nothing to do, or
                                        // the input is handed on): they end with okcode
  int modulecode = -1;        // it starts a module and ends at once: the exit code the module ends
                              // with (the row waits for it), -1 when it starts none
  const char *exe = nullptr;  // the program file when the rows are of another form of it (name
                              // then names the form)
  std::set<Row> rescue{};     // rows whose failed run still makes its outputs: what it saved of
                              // a damaged input (a recovery that lost elements)
};

// The program file of a table entry.
const char *exe(const Program &p) { return p.exe ? p.exe : p.name; }

// A design database file: cut off, it must fail (a text cut short may still be a valid one).
bool isdesignfile(const char *file) {
  const char *ext = std::strrchr(file, '.');
  if (!ext) return false;
  for (const char *e : {".ddb", ".vdb", ".dat", ".fnt"})
    if (std::strcmp(ext, e) == 0) return true;
  return false;
}

// Runs logs the programs keep in the current folder on every start (they are no output).
const std::set<std::string> kRunLogs = {"opk.log", "vux.log"};
// Files of the per-user folder that a window program writes at its end (its window places).
const std::set<std::string> kUserState = {".xdg-home/VUX/vuxwin.dat"};

std::string bindir() {
  const char *b = std::getenv("VUX_BIN_DIR");
  return b && *b ? b : "build/bin";
}
std::string sourcedir() {
  const char *s = std::getenv("VUX_SOURCE_DIR");
  return s && *s ? s : ".";
}

// ---- running a program ----------------------------------------------------------------------

struct Result {
  int code = -1;   // exit code, -1 when it did not exit
  int signal = 0;  // the signal that ended it
  bool timedout = false;
  bool leftover = false;     // it ended, but what it started had not ended by then
  std::vector<int> started;  // exit codes of the programs it started (128 + signal)
  std::string out, err;
};

// Runs prog with args in dir: the environment of a user's console (the test's, with the data
// file variables removed), the message sets' file missing (built-in texts), the per-user and
// common folders in dir, temporary files in tmp, headless windows. The run ends when the program
// and every program it started (in its process group; the test is their subreaper, see
// Environment) have ended; what is still there after 30 s is ended.
Result runin(const std::string &dir, const std::string &tmp, const std::string &prog,
             const std::vector<std::string> &args, const std::string &extraenv,
             const std::string &capture) {
  std::string outfile = capture + "/out", errfile = capture + "/err";
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int o = open(outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int n = open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || n < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(n, 0), dup2(o, 1), dup2(e, 2);
    for (const char *v : {"VUX_PROGDIR", "VUX_CFGBAKE", "VUX_OPKLIB", "VUX_OPKNEW", "VUX_RULELIB",
                          "VUX_LYTLIB", "VUX_TRKLIB", "VUX_FONTLIB", "VUX_DGRLIB", "VUX_CAMLIB",
                          "VUX_WINLIB", "VUX_CLIPB", "VUX_ALTCONF", "VUX_DCOLLIB", "VUX_PCOLLIB"})
      unsetenv(v);
    setenv("VUX_LANG", (tmp + "/.no-language.vdb").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/.xdg-home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir + "/.xdg-dirs").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    setenv("VUXTMP", tmp.c_str(), 1);
    // The window library's runtime folder (mode 0700), never a shared name in /tmp.
    std::string runtime = tmp + "/.runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!extraenv.empty()) {
      std::string e2 = extraenv;
      size_t at = e2.find("@W");
      if (at != std::string::npos) e2.replace(at, 2, dir);
      putenv(strdup(e2.c_str()));
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(prog.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  setpgid(pid, pid);  // (also in the child: the group exists before either waits for it)
  Result r;
  int status = 0;
  bool ended = false;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    int st = 0;
    pid_t w = waitpid(-pid, &st, WNOHANG);
    if (w == pid) {
      status = st, ended = true;
    } else if (w > 0) {
      r.started.push_back(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    } else if (w < 0) {
      break;  // nobody of the group is left
    } else if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
      (ended ? r.leftover : r.timedout) = true;
      kill(-pid, SIGKILL);
      for (pid_t k; (k = waitpid(-pid, &st, 0)) > 0 || (k < 0 && errno == EINTR);)
        if (k == pid) status = st;
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.out = tst_readfile(outfile);
  r.err = tst_readfile(errfile);
  return r;
}

// ---- files ------------------------------------------------------------------------------------

// The regular files below dir (relative names) with their bytes.
std::map<std::string, std::string> snapshot(const std::string &dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec))
      files[fs::relative(it->path(), dir).string()] = tst_readfile(it->path().string());
  }
  return files;
}

// The program folder's entries with their size and change time (it is read-only: nothing may
// change, and a snapshot of its bytes would read every program).
std::map<std::string, std::string> folderstate(const std::string &dir) {
  std::map<std::string, std::string> st;
  for (const auto &e : fs::directory_iterator(dir)) {
    struct stat s;
    if (lstat(e.path().c_str(), &s) == 0)
      st[e.path().filename().string()] = std::to_string(s.st_size) + "/" +
                                         std::to_string(s.st_mtim.tv_sec) + "." +
                                         std::to_string(s.st_mtim.tv_nsec);
  }
  return st;
}

bool copyfile(const std::string &from, const std::string &to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// ---- the shared set-up: program folder and stock of valid inputs --------------------------------

struct Shared {
  std::string progdir;  // private, read-only program folder (with a final "/")
  std::string stock;    // valid inputs made by the suite's own tools
  std::string failure;  // why the set-up failed ("" when it worked)
  bool mounted = false;
  bool canmount = false;
};
Shared *g_setup = nullptr;
TstDir *g_base = nullptr;

const char *const kDataFiles[] = {"cfgbake.dat",  "lyt.dat", "lyt.fnt",
                                  "trkparam.dat", "cam.dat", "dgr.dat"};

const std::vector<Program> &programs();

// Runs a set-up step in the stock folder; "" when it ended with 0.
std::string step(const std::string &prog, const std::vector<std::string> &args,
                 const std::string &env = "") {
  std::string cap = g_base->file("capture");
  Result r = runin(g_setup->stock, g_base->file("tmp"), bindir() + "/" + prog, args, env, cap);
  if (r.code == 0) return "";
  std::string call = prog;
  for (const std::string &a : args) call += " " + a;
  return call + " ended with " + std::to_string(r.code) + ":\n" + r.out + r.err;
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_base = new TstDir("vuxedges");
    g_setup = new Shared;
    Shared &s = *g_setup;
    for (const char *d : {"bin", "stock", "tmp", "capture"})
      fs::create_directories(g_base->file(d));
    s.progdir = g_base->file("bin") + "/";
    s.stock = g_base->file("stock");
    // A program that starts another and ends at once (the loader) leaves it to the test: the
    // test becomes its parent and sees it end.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) s.failure = "cannot become the subreaper";
    s.canmount = geteuid() == 0 && probemount();
    if (s.failure.empty()) s.failure = makeprogdir();
    if (s.failure.empty()) s.failure = makestock();
  }
  void TearDown() override {
    if (g_setup && g_setup->mounted) umount2(g_setup->progdir.c_str(), MNT_DETACH);
    chmod(g_base->file("bin").c_str(), 0755);
    delete g_setup;
    delete g_base;
  }

 private:
  // Whether a tmpfs can be mounted here (root in CI; a container may forbid it).
  static bool probemount() {
    std::string d = g_base->file("probe");
    fs::create_directories(d);
    bool ok = mount("tmpfs", d.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (ok) umount2(d.c_str(), MNT_DETACH);
    fs::remove(d);
    return ok;
  }

  // The private program folder: the programs of the table (hard links, else copies) and the
  // build's data files, then read-only.
  static std::string makeprogdir() {
    Shared &s = *g_setup;
    std::set<std::string> names = {"opk"};
    for (const Program &p : programs()) names.insert(exe(p));
    for (const std::string &n : names) {
      std::string from = bindir() + "/" + n, to = s.progdir + n;
      if (access(from.c_str(), X_OK) != 0) return "program " + n + " of the build is missing";
      if (link(from.c_str(), to.c_str()) != 0 && !copyfile(from, to)) return "cannot copy " + n;
      chmod(to.c_str(), 0755);
    }
    for (const char *d : kDataFiles) {
      std::string from = bindir() + "/" + d;
      if (access(from.c_str(), R_OK) == 0 && !copyfile(from, s.progdir + d))
        return std::string("cannot copy ") + d;
    }
    std::string dir = g_base->file("bin");
    if (s.canmount) {
      if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return "cannot make the program folder read-only";
      s.mounted = true;
    } else if (chmod(dir.c_str(), 0555) != 0) {
      return "cannot make the program folder read-only";
    }
    return "";
  }

  // The valid inputs, made from the demo's data by the suite's tools.
  static std::string makestock() {
    const std::string &st = g_setup->stock;
    struct {
      const char *from, *to;
    } copies[] = {{"demo/board.cdi", "board.cdi"},
                  {"demo/parts.def", "parts.def"},
                  {"demo/rules.rul", "rules.rul"},
                  {"demo/board.con", "board.con"},
                  {"demo/blinker.net", "blinker.net"},
                  {"demo/valid/pstxprt.dat", "pstxprt.dat"},
                  {"demo/valid/pstxnet.dat", "pstxnet.dat"},
                  {"demo/fonts/standard.fon", "standard.fon"},
                  {"demo/board.usf", "board.usf"},
                  {"demo/setup/cfgbake.def", "setup.def"},
                  {"demo/setup/lytdat.def", "lytdat.def"},
                  {"demo/setup/camdat.def", "camdat.def"},
                  {"demo/setup/trkparam.def", "trkparam.def"},
                  {"schematic/view/data/dgrdat.def", "dgrdat.def"}};
    for (const auto &c : copies)
      if (!copyfile(sourcedir() + "/" + c.from, st + "/" + c.to))
        return std::string("cannot copy ") + c.from;
    // The blinker as a plan description for sedtool: the schematic model's test fixture.
    if (!copyfile(sourcedir() + "/schematic/model/tests/blinker.txt", st + "/blinker.txt"))
      return "cannot copy schematic/model/tests/blinker.txt";
    tst_writefile(st + "/quit.opk", "void main()\n{\n}\n");
    // The console host's program writes a file; artscope's read the data file they were started
    // on (the form "<data file> <program> OPK_QUIT") as Gerber or drill data.
    tst_writefile(st + "/wr.opk",
                  "void main()\n{\n  int fd = fopen(\"wr.txt\", 1);\n"
                  "  fprintf(fd, \"geschrieben\\n\");\n  fclose(fd);\n}\n");
    tst_writefile(st + "/readgbr.opk",
                  "void main()\n{\n  vux_storemenuiact(1, 0, 1);\n"
                  "  vux_storetextiact(1, vux_planfname());\n  vux_callmenu(200);\n}\n");
    tst_writefile(st + "/readdrl.opk",
                  "void main()\n{\n  vux_storetextiact(1, vux_planfname());\n"
                  "  vux_storetextiact(1, \"-\");\n  vux_storemenuiact(1, 1, 1);\n"
                  "  vux_callmenu(204);\n}\n");
    tst_writefile(st + "/board.drl", "M48\nINCH\nT1C0.0300\n%\nT1\nX010000Y010000\nM30\n");
    tst_writefile(st + "/board.gbr",
                  "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0100*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nM02*\n");
    std::string cfg = "VUX_CFGBAKE=@W/cfgbake.dat";
    for (const std::string &r :
         {step("fremdin", {"board"}), step("defmake", {"parts.def", "lib.ddb"}),
          step("opk", {"quit.opk", "-cp", "quit", "-ulp", "quit.vdb"}),
          step("opk", {"wr.opk", "-cp", "wr", "-ulp", "wr.vdb"}),
          step("opk", {"readgbr.opk", "-cp", "readgbr", "-ulp", "readgbr.vdb"}),
          step("opk", {"readdrl.opk", "-cp", "readdrl", "-ulp", "readdrl.vdb"}),
          step("glyphin", {"standard.fon", "font.fnt"}),
          step("sedtool", {"make", "blinker.txt", "plan.ddb"}),
          step("sedtool", {"save", "plan.ddb", "800", "blinker"}),
          step("cfgbake", {"setup.def"}, cfg),
          step("lyt", {"*runlyt*", bindir() + "/", "board.ddb", "board", "OPK_QUIT:quit"},
               "VUX_OPKLIB=@W/quit.vdb")})
      if (!r.empty()) return r;
    // linkport takes the part macros of fremdin's board as its library; the packager's design
    // is the plan with its logical netlist (sedtool save) and the board's layout elements, its
    // layout library beside it (as the demo has).
    // configure's new programs (the program "quit") for a program database holding "other".
    if (!copyfile(st + "/board.ddb", st + "/parts.ddb") ||
        !copyfile(st + "/plan.ddb", st + "/pack.ddb") ||
        !copyfile(st + "/quit.vdb", st + "/opknew.vdb"))
      return "cannot copy the stock's design files";
    for (const std::string &r : {step("dupel", {"board.ddb", "pack.ddb", "-md", "-al"}),
                                 step("defmake", {"parts.def", "laylib.ddb"}),
                                 step("opk", {"quit.opk", "-cp", "other", "-ulp", "opkprog.vdb"})})
      if (!r.empty()) return r;
    for (const char *f : {"opk.log", "vux.log", "board.fre", "board.bak"}) fs::remove(st + "/" + f);
    return "";
  }
};

::testing::Environment *const g_env = ::testing::AddGlobalTestEnvironment(new Environment);

// ---- the table --------------------------------------------------------------------------------

using Args = std::vector<std::string>;

// The file under test's name without its extension (tools that take a project name).
std::string base(const std::string &f) {
  size_t dot = f.rfind('.');
  return dot == std::string::npos || dot == 0 ? f : f.substr(0, dot);
}

const std::vector<Program> &programs() {
  static const std::vector<Program> table = {
      // An empty source compiles into a program of a single halt instruction.
      {.name = "opk",
       .window = false,
       .file = "quit.opk",
       .call =
           [](const std::string &f, const std::string &) {
             return Args{f, "-cp", "quit", "-ulp", "out.vdb"};
           },
       .outputs = {"out.vdb"},
       .succeeds = {EMPTY}},
      {"defmake",
       false,
       "parts.def",
       {},
       [](const std::string &f, const std::string &) {
         return Args{f, "out.ddb"};
       },
       {"out.ddb"}},
      {"kanonc",
       false,
       "rules.rul",
       {},
       [](const std::string &f, const std::string &) {
         return Args{f, "-l"};
       },
       {"rules.lst", ".xdg-home/VUX/vrules.vdb"}},
      {"fremdin",
       false,
       "board.cdi",
       {},
       [](const std::string &f, const std::string &) { return Args{base(f)}; },
       {"board.ddb", "board.fre"}},
      {"linkport",
       false,
       "board.con",
       {"parts.ddb"},
       [](const std::string &f, const std::string &) {
         return Args{base(f), "parts.ddb"};
       },
       {"board.ddb", "board.fre"}},
      {"wiremorph",
       false,
       "blinker.net",
       {},
       [](const std::string &f, const std::string &) { return Args{base(f)}; },
       {"blinker.ddb"}},
      {"qmorph",
       false,
       "pstxprt.dat",
       {"pstxnet.dat"},
       [](const std::string &f, const std::string &) {
         return f == "pstxprt.dat" ? Args{"valid"} : Args{f};
       },
       {"valid.ddb"},
       nullptr,
       true},
      {"glyphin",
       false,
       "standard.fon",
       {},
       [](const std::string &f, const std::string &) {
         return Args{f, "out.fnt"};
       },
       {"out.fnt"}},
      {"glyphout",
       false,
       "font.fnt",
       {},
       [](const std::string &f, const std::string &) {
         return Args{"standard", f};
       },
       {"standard.fon"}},
      {"tabulo",
       false,
       "board.ddb",
       {"board.usf"},
       [](const std::string &f, const std::string &) {
         return Args{"board.usf", f, "board"};
       },
       {"board.lst"}},
      {"dupel",
       false,
       "board.ddb",
       {},
       [](const std::string &f, const std::string &) {
         return Args{f, "copy.ddb", "-ms", "-a"};
       },
       {"copy.ddb"}},
      {"cfgbake",
       false,
       "setup.def",
       {},
       [](const std::string &f, const std::string &) { return Args{f}; },
       {".xdg-home/VUX/cfgbake.dat"}},
      {"dumpel",
       false,
       "board.ddb",
       {},
       [](const std::string &f, const std::string &) { return Args{f}; },
       {}},
      {"vuxinfo",
       false,
       "board.ddb",
       {},
       [](const std::string &f, const std::string &) { return Args{f}; },
       {}},
      {"ldmtool",
       false,
       "board.ddb",
       {},
       [](const std::string &f, const std::string &) {
         return Args{f, "100", "board"};
       },
       {}},
      {"sedtool",
       false,
       "plan.ddb",
       {},
       [](const std::string &f, const std::string &) {
         return Args{"load", f, "800", "blinker"};
       },
       {}},
      {"lyt",
       true,
       "board.ddb",
       {"quit.vdb"},
       [](const std::string &f, const std::string &pd) {
         return Args{"*runlyt*", pd, f, "board", "OPK_QUIT:quit"};
       },
       {},
       "VUX_OPKLIB=@W/quit.vdb"},
      {"routix",
       true,
       "board.ddb",
       {"quit.vdb"},
       [](const std::string &f, const std::string &pd) {
         return Args{"*runcr*", pd, f, "board", "OPK_QUIT:quit"};
       },
       {},
       "VUX_OPKLIB=@W/quit.vdb"},
      {"cam",
       true,
       "board.ddb",
       {"quit.vdb"},
       [](const std::string &f, const std::string &pd) {
         return Args{"*runcam*", pd, f, "board", "OPK_QUIT:quit"};
       },
       {},
       "VUX_OPKLIB=@W/quit.vdb"},
      {"dgr",
       true,
       "plan.ddb",
       {"quit.vdb"},
       [](const std::string &f, const std::string &pd) {
         return Args{"*rundgr*", pd, f, "blinker", "OPK_QUIT:quit"};
       },
       {},
       "VUX_OPKLIB=@W/quit.vdb"},
      {"artscope",
       true,
       "board.ddb",
       {"quit.vdb"},
       [](const std::string &f, const std::string &pd) {
         return Args{"*rungb*", pd, f, "OPK_QUIT:quit"};
       },
       {},
       "VUX_OPKLIB=@W/quit.vdb"},
      // artscope in the form that reads a data file through its program (as Gerber, as drill
      // data).
      {.name = "artscope_gerber",
       .window = true,
       .file = "board.gbr",
       .companions = {"readgbr.vdb"},
       .call =
           [](const std::string &f, const std::string &pd) {
             return Args{"*rungb*", pd, f, "readgbr", "OPK_QUIT"};
           },
       .env = "VUX_OPKLIB=@W/readgbr.vdb",
       .exe = "artscope"},
      {.name = "artscope_drill",
       .window = true,
       .file = "board.drl",
       .companions = {"readdrl.vdb"},
       .call =
           [](const std::string &f, const std::string &pd) {
             return Args{"*rungb*", pd, f, "readdrl", "OPK_QUIT"};
           },
       .env = "VUX_OPKLIB=@W/readdrl.vdb",
       .exe = "artscope"},
      // The console host of the User Language: its program writes a file.
      {.name = "ulrun",
       .file = "wr.vdb",
       .call =
           [](const std::string &f, const std::string &) {
             return Args{f, "wr"};
           },
       .outputs = {"wr.txt"}},
      // The compilers of the build's data files, each writing the file its variable names.
      {.name = "lytdat",
       .file = "lytdat.def",
       .call = [](const std::string &f, const std::string &) { return Args{f}; },
       .outputs = {"lyt.dat"},
       .env = "VUX_LYTLIB=@W/lyt.dat"},
      {.name = "camdat",
       .file = "camdat.def",
       .call = [](const std::string &f, const std::string &) { return Args{f}; },
       .outputs = {"cam.dat"},
       .env = "VUX_CAMLIB=@W/cam.dat"},
      {.name = "dgrdat",
       .file = "dgrdat.def",
       .call = [](const std::string &f, const std::string &) { return Args{f}; },
       .outputs = {"dgr.dat"},
       .env = "VUX_DGRLIB=@W/dgr.dat"},
      {.name = "trkdat",
       .file = "trkparam.def",
       .call =
           [](const std::string &f, const std::string &) {
             return Args{f, "out.dat"};
           },
       .outputs = {"out.dat"}},
      // dupel's recovery of every readable element.
      {.name = "dupel_recover",
       .file = "board.ddb",
       .call =
           [](const std::string &f, const std::string &) {
             return Args{f, "copy.ddb", "-ms", "-recover"};
           },
       .outputs = {"copy.ddb"},
       .exe = "dupel",
       .rescue = {TRUNCATED}},
      {.name = "vuxshell",
       .window = true,
       .file = "board.ddb",
       .call =
           [](const std::string &f, const std::string &pd) {
             return Args{"*runsh*", pd, f};
           },
       .interactive = true},
      {.name = "vuxconf",
       .window = true,
       .file = "cfgbake.dat",
       .call =
           [](const std::string &f, const std::string &pd) {
             return Args{"*runvs*", pd, f};
           },
       .interactive = true},
      {.name = "partmap",
       .window = true,
       .file = "pack.ddb",
       .companions = {"laylib.ddb", "cfgbake.dat"},
       .call =
           [](const std::string &f, const std::string &pd) {
             return Args{"*runpacka*", pd, f};
           },
       .outputs = {"pack_pack.err", "pack.fre", "vux.log"},
       .env = "VUX_CFGBAKE=@W/cfgbake.dat",
       .changed = {"pack.ddb"}},
      // The loader hands its arguments to the main shell and ends at once with 1, its success
      // code, in every row; the shell ends at its first question (1).
      {.name = "vux",
       .window = false,
       .file = "board.ddb",
       .companions = {},
       .call = [](const std::string &f, const std::string &) { return Args{f}; },
       .okcode = 1,
       .succeeds = {NOARGS, HELP, MISSING, EMPTY, TEXT, TRUNCATED, READONLY, FULLDISK, VALID},
       .modulecode = 1},
      // The configuration tool takes the program folder ("./", the work folder) and finds
      // opknew.vdb and opkprog.vdb there; without arguments, with nothing to merge (no or an
      // empty opknew.vdb) and for "--help" (it shows its call) it has nothing to do.
      {.name = "configure",
       .window = false,
       .file = "opknew.vdb",
       .companions = {"opkprog.vdb"},
       .call = [](const std::string &f,
                  const std::string &) { return f == "--help" ? Args{f} : Args{"./"}; },
       .fixedname = true,
       .changed = {"opkprog.vdb"},
       .removed = {"opknew.vdb"},
       .failcode = 1,
       .succeeds = {NOARGS, HELP, MISSING, EMPTY}},
  };
  return table;
}

// ---- the check of one row ---------------------------------------------------------------------

struct Case {
  const Program *prog;
  Row row;
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.prog->name << " " << kRowNames[c.row]; }

std::string casename(const ::testing::TestParamInfo<Case> &info) {
  return std::string(info.param.prog->name) + "_" + kRowNames[info.param.row];
}

std::vector<Case> allcases() {
  std::vector<Case> cases;
  for (const Program &p : programs())
    for (int r = 0; r < ROWS; ++r) cases.push_back({&p, static_cast<Row>(r)});
  return cases;
}

class Edges : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_NE(g_setup, nullptr);
    ASSERT_EQ(g_setup->failure, "") << "the shared set-up failed";
  }
  // The work folder of the row: a plain folder, or a tmpfs (read-only or full) as root.
  std::string workfolder(Row row, const Program &p) {
    std::string dir = dir_.file("work");
    fs::create_directories(dir);
    if (row == READONLY || row == FULLDISK) {
      if (g_setup->canmount) {
        long pages = row == READONLY ? 1 : 0;
        for (const std::string &f : inputs(p, row))
          pages += (static_cast<long>(fs::file_size(g_setup->stock + "/" + f)) + 4095) / 4096;
        std::string opt = "size=" + std::to_string(pages * 4096);
        if (mount("tmpfs", dir.c_str(), "tmpfs", 0, opt.c_str()) != 0) {
          ADD_FAILURE() << "cannot mount a tmpfs on " << dir;
          return dir;
        }
        mounted_ = dir;
      }
    }
    return dir;
  }
  void TearDown() override {
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    chmod(dir_.file("work").c_str(), 0755);
  }
  // The files copied into the work folder for the row.
  static std::vector<std::string> inputs(const Program &p, Row row) {
    std::vector<std::string> in;
    if (row == NOARGS) return in;
    for (const char *c : p.companions) in.push_back(c);
    if (row == TRUNCATED || row == READONLY || row == FULLDISK || row == VALID)
      in.push_back(p.file);
    return in;
  }
  TstDir dir_{"vuxedge"};
  std::string mounted_;
};

TEST_P(Edges, Row) {
  const Program &p = *GetParam().prog;
  const Row row = GetParam().row;
  if (row == FULLDISK && !g_setup->canmount)
    GTEST_SKIP() << "no full disk: this test may not mount a small tmpfs (it needs root)";
  std::string work = workfolder(row, p);
  std::string tmp = dir_.file("tmp"), capture = dir_.file("capture");
  fs::create_directories(tmp);
  fs::create_directories(capture);
  for (const std::string &f : inputs(p, row))
    ASSERT_TRUE(copyfile(g_setup->stock + "/" + f, work + "/" + f)) << f;
  // The file under test and the call.
  // A missing file is "nosuch" with the file's extension; qmorph reads fixed names, so its
  // file under test is simply not there.
  std::string file = p.file;
  const char *ext = std::strrchr(p.file, '.');
  if (row == HELP) file = "--help";
  if (row == MISSING && !p.fixedname) file = std::string("nosuch") + (ext ? ext : "");
  if (row == EMPTY) tst_writefile(work + "/" + file, "");
  if (row == TEXT) tst_writefile(work + "/" + file, "Dies ist ein Brief, kein Entwurf.\nGruss\n");
  // Cut off: a design file at half its blocks (its header names blocks that are not there), a
  // text at half its bytes.
  if (row == TRUNCATED) {
    std::string path = work + "/" + file;
    auto size = fs::file_size(path);
    fs::resize_file(path, isdesignfile(p.file) ? size / 2 / 512 * 512 : size / 2);
  }
  Args args = row == NOARGS ? Args{} : p.call(file, g_setup->progdir);
  if (row == READONLY && g_setup->canmount)
    ASSERT_EQ(mount(nullptr, work.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  else if (row == READONLY)
    chmod(work.c_str(), 0555);
  auto before = snapshot(work);
  auto progbefore = folderstate(g_setup->progdir);
  Result r = runin(work, tmp, g_setup->progdir + exe(p), args, p.env ? p.env : "", capture);
  auto after = snapshot(work);
  std::string call = exe(p);
  for (const std::string &a : args) call += " " + a;
  SCOPED_TRACE(call + "\n--- standard output:\n" + r.out + "--- standard error:\n" + r.err);

  // Ends in time, without a signal or a sanitizer's report, and so does what it started.
  ASSERT_FALSE(r.timedout) << "did not end within 30 s";
  EXPECT_FALSE(r.leftover) << "a program it started did not end within 30 s";
  EXPECT_EQ(r.signal, 0);
  for (int c : r.started) EXPECT_LT(c, 128) << "a program it started ended by a signal";
  // (In the sanitizer build the symbolizer that its leak check starts is among them.)
  if (p.modulecode >= 0) {
    EXPECT_NE(std::find(r.started.begin(), r.started.end(), p.modulecode), r.started.end())
        << "the module it started did not end with " << p.modulecode;
  }
  for (const char *report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
    EXPECT_EQ(r.err.find(report), std::string::npos) << report;

  // Fails exactly when the row must fail.
  bool writes = !p.outputs.empty() || !p.changed.empty();
  bool mustfail = row == NOARGS || row == HELP || row == MISSING || row == EMPTY || row == TEXT ||
                  (row == TRUNCATED && isdesignfile(p.file)) ||
                  ((row == READONLY || row == FULLDISK) && writes) || p.interactive;
  mustfail = mustfail && !p.succeeds.count(row);
  // A text cut short may still be a valid one: either end is right, and each is checked below.
  const bool either = row == TRUNCATED && !mustfail && !p.succeeds.count(row);
  bool failed = r.code != p.okcode;
  if (either)
    ;
  else if (!mustfail)
    EXPECT_EQ(r.code, p.okcode);
  else if (p.failcode)
    EXPECT_EQ(r.code, p.failcode);
  else
    EXPECT_TRUE(failed) << "a failed run must end with an exit code other than " << p.okcode;
  // A console program shows its usage for "--help" (the loader hands every argument on).
  const std::string said = r.out + r.err;
  const bool usage =
      said.find("Aufruf") != std::string::npos || said.find("usage") != std::string::npos;
  if (row == HELP && !p.window && p.modulecode < 0)
    EXPECT_TRUE(usage) << "no usage shown for --help";

  // A failure names its file (a call without arguments shows the usage).
  if (failed) {
    std::vector<std::string> names = {file, base(file), p.file};
    for (const char *o : p.outputs) names.push_back(fs::path(o).filename().string());
    for (const char *c : p.companions) names.push_back(c);  // (an input it writes into)
    names.insert(names.end(), kRunLogs.begin(), kRunLogs.end());
    bool named = false;
    for (const std::string &n : names) named = named || said.find(n) != std::string::npos;
    // The usage names every argument: a call without arguments (and "--help") shows it.
    if (row == NOARGS) named = usage;
    if (row == HELP) named = named || usage;
    // A program only a user drives shows the question nobody answered.
    if (p.interactive) named = named || said.find(" (Abbrechen)") != std::string::npos;
    EXPECT_TRUE(named) << "no line names the file (or shows the usage)";
  }

  // No file made by a failed run; the outputs of a valid one are the declared ones.
  for (const auto &[name, bytes] : after) {
    if (before.count(name)) continue;
    if (kRunLogs.count(name) || kUserState.count(name)) continue;
    bool declared = false;
    for (const char *o : p.outputs) declared = declared || name == o;
    EXPECT_TRUE((!failed || p.rescue.count(row)) && declared) << "file made by the run: " << name;
  }
  // Every file that was there is byte-identical (a valid run of a program that writes its
  // results into existing files changes those, and one that consumes its input removes it).
  bool valid = row == VALID && !failed;
  auto among = [](const std::vector<const char *> &names, const std::string &name) {
    for (const char *n : names)
      if (name == n) return true;
    return false;
  };
  for (const auto &[name, bytes] : before) {
    auto it = after.find(name);
    if (valid && among(p.removed, name)) {
      EXPECT_EQ(it, after.end()) << "the valid run did not remove " << name;
      continue;
    }
    ASSERT_NE(it, after.end()) << "file removed by the run: " << name;
    if (valid && among(p.changed, name)) {
      EXPECT_FALSE(it->second == bytes) << "the valid run wrote nothing into " << name;
      continue;
    }
    EXPECT_TRUE(it->second == bytes) << "file changed by the run: " << name;
  }
  // The program folder is as it was.
  EXPECT_EQ(folderstate(g_setup->progdir), progbefore);
}

INSTANTIATE_TEST_SUITE_P(Programs, Edges, ::testing::ValuesIn(allcases()), casename);

// Programs of the build's program folder that no user calls: the tests' and benchmarks' drivers
// (every "*_harness" and "*_bench" too).
const std::set<std::string> kTestOnly = {
    "ullay",         "ulsch",  // User Language console hosts of the tests
    "route_replay",            // the router's call log replayer
    "schv_demoplan",           // the plan the demo draws, made directly
    "pngmark",                 // the demo's picture check
};

// Every program of the build's program folder that a user calls has its rows in the table, so
// that a new program cannot pass unchecked: the test names each one without rows.
TEST(EdgesTable, EveryProgramAUserCallsHasRows) {
  std::set<std::string> rows;
  for (const Program &p : programs()) rows.insert(exe(p));
  auto endswith = [](const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  std::string missing;
  int seen = 0;
  for (const auto &e : fs::directory_iterator(bindir())) {
    std::string name = e.path().filename().string();
    // Programs only: executable files without an extension (data files and the info tip's
    // shared library have one).
    if (!e.is_regular_file() || name.find('.') != std::string::npos ||
        access(e.path().c_str(), X_OK) != 0)
      continue;
    ++seen;
    if (rows.count(name) || kTestOnly.count(name) || endswith(name, "_harness") ||
        endswith(name, "_bench"))
      continue;
    missing += " " + name;
  }
  EXPECT_GT(seen, 0) << "no program in " << bindir();
  EXPECT_EQ(missing, "") << "programs of " << bindir() << " without rows in the edges table";
  // Every program of the table is one of the build.
  for (const std::string &n : rows)
    EXPECT_EQ(access((bindir() + "/" + n).c_str(), X_OK), 0) << n << " is no program of the build";
}

}  // namespace
