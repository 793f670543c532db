// The packager's shell: refused calls as processes; in-process under the offscreen platform the
// run modes and the names taken at start, the menus against a listing of their tables, the
// commands of the parameter menu with answers and cancels, the key waits of the automatic run,
// the ends, the module starts recorded by stub programs, and the return to the main shell.
#include "pkg_shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfb_setup.h"
#include "launch_stubdir.h"
#include "ncv_dump.h"
#include "pkg_fixture.h"
#include "pkg_text.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_cmd.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_script.h"
#include "vis_testenv.h"

namespace {

using launchtest::Args;

using ShellEnd = vistest::ProgramEnd;
using vistest::LeaveLoop;
using vistest::recordtimer;
using vistest::throwend;
// These are references into the log shared through vistest, so setting g_timers to 0 in a test
// resets the log's own count.
int &g_timerms = vistest::timerlog().ms, &g_timers = vistest::timerlog().count;

// Both helpers only put an input into the queue. It is taken when a menu or prompt asks, so the
// order of the calls must match the order of the questions.
void pick(int id) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, 0); }
void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }

// The packaging of the tests' runs: g_fill, then failure when errors were counted.
std::function<void()> g_fill;
// Stands in for the real packaging and ignores its arguments. The result follows the error count
// in pkgrun: a g_fill that calls pkg_error with a count of 1 makes it return -1, while warnings
// alone leave it at 0.
int package(const char *, const char *, const char *, const char *, const char *, int) {
  if (g_fill) g_fill();
  return pkgrun.errors ? -1 : 0;
}

// Runs the shell inside the test process. The shell's state is global, so it is reset both before
// and after a test, and an end of the program arrives as a ShellEnd exception instead of ending
// the test process.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldcwd_ = cwd;
    ASSERT_EQ(chdir(work_.dir().c_str()), 0);
    // The setup file is looked up through this variable, so the path reset follows the change;
    // TearDown does the same after removing it. The file itself does not exist until a test stores
    // one.
    setenv("VUX_CFGBAKE", (work_.dir() + "cfgbake.dat").c_str(), 1);
    utl_pathreset();
    // With throwend the end of the program unwinds to start() or run(), which turn it into a
    // return value. Code calling pkg_command directly has to catch ShellEnd itself.
    pkgsh.exitfn = throwend;
    pkgsh.host = nullptr;
    pkg_shellreset();
    pkg_hostreset();
    pkg_setpackage(package);
    g_fill = nullptr;
    vistest::startscript(pkg_waitevent);
    vis_frameform.style = 0;
    // Inputs left over from an earlier test would answer this test's first prompts.
    vis_clriactqueue();
    vis_abortcount = 0;
  }
  void TearDown() override {
    vistest::endscript();
    pkgsh.host = nullptr;
    pkg_shellreset();
    pkg_hostreset();
    ddb_reset();
    unsetenv("VUX_CFGBAKE");
    utl_pathreset();
    // Empty when getcwd failed in SetUp, as TearDown runs even after a fatal failure there. The
    // old directory is restored before work_, the current one until now, is destroyed with the
    // fixture.
    if (!oldcwd_.empty()) {
      EXPECT_EQ(chdir(oldcwd_.c_str()), 0);
    }
  }
  // pkg_start with the arguments after the program name. The exit code, or 0 when it returned.
  int start(const Args &args) {
    std::vector<std::string> store = {prog_.dir() + "partmap"};
    store.insert(store.end(), args.begin(), args.end());
    // The strings are copied to a member so that they outlive this call, up to the next start().
    // The pointers are taken in a second loop, because push_back may move the strings and leave
    // earlier pointers dangling.
    argv_.clear();
    for (std::string &s : store) argv_.push_back(s);
    std::vector<char *> argv;
    for (std::string &s : argv_) argv.push_back(s.data());
    argv.push_back(nullptr);
    try {
      pkg_start(int(store.size()), argv.data());
      return 0;
    } catch (const ShellEnd &e) {
      return e.code;
    }
  }
  // Starts and runs the menu loop with queued picks and the idle script: 0 when the loop
  // returned, the exit code of an end, -1 when a script step left the loop.
  int run(const Args &args, const std::function<void()> &queue,
          std::vector<std::function<void()>> script) {
    // Inputs are queued only once pkg_start has returned, so they are there for the menu loop. A
    // nonzero end at start, such as 255, skips the queue and the script.
    int code = start(args);
    if (code) return code;
    if (queue) queue();
    vistest::playscript(std::move(script));
    try {
      pkg_menuloop();
      return 0;
    } catch (const ShellEnd &e) {
      return e.code;
    } catch (const LeaveLoop &) {
      return -1;
    }
  }
  // A design file with a logical netlist and a part list, so that a run gets to packaging.
  std::string design(const std::string &name = "board.ddb") {
    // Each call makes a complete design file in the work directory and returns its full path; the
    // tests mostly use the bare name, which works because that directory is current.
    std::string f = work_.dir() + name;
    pkgtest::lognet(f, "plan1", {pkgtest::sym("r1", "res")});
    pkgtest::partlist(f, "r1", {{1, "plan1"}});
    return f;
  }
  // Holds the argument strings of the latest start().
  std::vector<std::string> argv_;
  // prog_ plays the program directory, where module stubs and the "ixm" file are put; work_ is the
  // current directory with designs, setup file and log.
  launchtest::TempDir prog_, work_;
  std::string oldcwd_;
};

TEST(ShellProgram, RefusedCallsEndWith255BeforeAnyWindow) {
  std::string exe = launchtest::buildprogram("partmap");
  launchtest::TempDir d;
  // The cases cover a missing program directory, one argument too many, upper case, missing stars
  // and another module's token.
  const Args cases[] = {
      {exe, "*runpack*"},           {exe, "*runpack*", d.dir(), "a.ddb", "lay", "extra"},
      {exe, "*RUNPACKA*", d.dir()}, {exe, "runpack", d.dir(), "a.ddb"},
      {exe, "*runlyt*", d.dir()},   {exe, "*runpack", d.dir()},
  };
  for (const Args &c : cases) {
    launchtest::RunResult r = launchtest::runprogram(c, {"QT_QPA_PLATFORM=offscreen"}, d.dir());
    EXPECT_EQ(r.code, 255) << c.size() << " " << c[1];
    EXPECT_EQ(r.out, "Ungueltiger Aufruf!\n");
    EXPECT_FALSE(std::filesystem::exists(d.dir() + "vux.log"));  // no window, no log
  }
}

TEST_F(Shell, RefusedCallsInProcess) {
  const Args cases[] = {{"*runpack*"},
                        {"*runpack*", "P", "a.ddb", "lay", "extra"},
                        {"*RUNPACKA*", "P"},
                        {"runpacka", "P", "a.ddb"}};
  for (const Args &c : cases) {
    SCOPED_TRACE(c[0] + " " + std::to_string(c.size()));
    // A refused call may leave state behind, so the next case starts from a reset shell.
    pkg_shellreset();
    EXPECT_EQ(start(c), 255);
    EXPECT_FALSE(std::filesystem::exists(work_.dir() + "vux.log"));
  }
}

// The token selects the mode: *runpack* 0, *runpacka* 1, *runpacks* 2, *runpackg* 3, *runpackc* 4.
// The fourth argument is the layout name in modes 0 and 1, but not in mode 2, where the set's name
// stays.
TEST_F(Shell, RunModesAndTheNamesTakenAtStart) {
  // The setup's library holds nothing; the design "d" a parameter set with a layout name.
  std::string d = design("d.ddb");
  PkgSettings p{};
  utl_copypath(p.library, "mylib.ddb");
  utl_copyname(p.layout, "fromset");
  // PKG_PAR_LAYOUT brings the layout name into the stored set; the mode 2 case below depends on
  // finding "fromset" there.
  ASSERT_EQ(pkg_writeparams(d.c_str(), nullptr, &p, PKG_PAR_LAYOUT), 0);
  struct Case {
    const char *name;
    Args args;
    const char *setuplayout;  // null: no setup
    int mode;
    const char *layout, *design, *library;
  };
  // Expected names show the conversions: "Main Board" is lower-cased and cut at the blank to
  // "main", whereas a name made from the design "/x/My Board" keeps both words as "my_board". A
  // design without an extension gets ".ddb", "other.x" stays, and the library loses its ".ddb".
  const Case cases[] = {
      {"argument 4 in mode 0",
       {"*runpack*", "D", "d", "Main Board"},
       nullptr,
       0,
       "main",
       "d.ddb",
       "mylib"},
      {"argument 4 in mode 1",
       {"*runpacka*", "D", "d.ddb", "x"},
       nullptr,
       1,
       "x",
       "d.ddb",
       "mylib"},
      {"mode 2 takes the set's name",
       {"*runpacks*", "D", "d", "plan1"},
       nullptr,
       2,
       "fromset",
       "d.ddb",
       "mylib"},
      // The setup's library comes with the run (the defaults at start hold none).
      {"setup default", {"*runpackg*", "D", "other.x"}, "setlay", 3, "setlay", "other.x", ""},
      {"setup star: the design's name",
       {"*runpackc*", "D", "/x/My Board"},
       "*",
       4,
       "my_board",
       "/x/My Board.ddb",
       ""},
      {"no setup", {"*runpack*", "D", "new"}, nullptr, 0, "new", "new.ddb", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The setup file would otherwise carry over between cases: the last one expects no setup but
    // follows two that store one.
    unlink((work_.dir() + "cfgbake.dat").c_str());
    if (c.setuplayout) {
      CfbPackSetup s;
      cfb_packdefaults(&s);
      utl_copypath(s.library, "stdlib.ddb");
      utl_copyname(s.element, c.setuplayout);
      ASSERT_EQ(cfb_storepack((work_.dir() + "cfgbake.dat").c_str(), &s), 0);
    }
    pkg_shellreset();
    Args args = c.args;
    // Replaces the "D" of the table with the real program directory, which is not known when the
    // table is written.
    args[1] = prog_.dir();
    ASSERT_EQ(start(args), 0);
    EXPECT_EQ(pkgrun.runmode, c.mode);
    EXPECT_STREQ(pkgpar.cur.layout, c.layout);
    EXPECT_STREQ(pkgrun.design, c.design);
    // typed keeps the argument as it was given, "d" where design holds "d.ddb".
    EXPECT_STREQ(pkgrun.typed, args[2].c_str());
    EXPECT_STREQ(pkgpar.cur.library, c.library);
    EXPECT_EQ(std::string(utl_progdir()), prog_.dir());
  }
}

// The menus as 14 lines of tables: number, type, then per entry its number, command id and
// text (a line without text as "-").
std::string listing(const std::vector<int> &numbers) {
  std::string s;
  for (int n : numbers) {
    // A missing menu becomes a line of the listing, so the comparison shows which number is absent
    // instead of crashing on a null pointer.
    VisMenu *m = vis_findmenu(n);
    if (!m) {
      s += "menu " + std::to_string(n) + " missing\n";
      continue;
    }
    s += "menu " + std::to_string(n) + " type " + std::to_string(m->type) + "\n";
    for (auto &e : m->entries) {
      const char *t = e->text();
      s += "  " + std::to_string(e->number) + " " + std::to_string(vis_cmdpickid(e->id)) + " " +
           (t ? std::string(t) : "-") + "\n";
    }
  }
  return s;
}

// Builds the expected listing. With ixm an extra entry 4 moves the two behind it: "&Parameter"
// goes from 4 to 5 and "Programm&ende" from 5 to 6.
std::string want(int ixm) {
  std::string s =
      "menu 50 type 1\n  0 0 &Start\n  1 1 Haupt&menu\n  2 2 S&chaltplan\n  3 3 &Layout\n";
  int e = 4;
  if (ixm) s += "  4 4 &IC-Design\n", e = 5;
  s += "  " + std::to_string(e) + " " + std::to_string(e) + " &Parameter\n";
  s += "  " + std::to_string(e + 1) + " " + std::to_string(e + 1) + " Programm&ende\n";
  s += "menu 51 type 0\n  0 0 Packager V7.8     \n  1 1 Schaltplan -> Layout\n  2 2 -\n";
  s += "menu 52 type 3\n";
  for (int i = 0; i < 48; ++i) s += "  " + std::to_string(i) + " " + std::to_string(i) + " -\n";
  const char *par[] = {"&Design Dateiname",
                       "&Bibliotheksname",
                       "&Layoutelementname",
                       "Al&ternativbibliothek",
                       "%&Alle Parameter",
                       "%&Updatemodus",
                       "&Cleanupmodus",
                       "%&Fehlerbehandlung",
                       "Fehler&report",
                       "%Test&punktnamensprefix",
                       "Testpunkte l&ogische Bibliothek",
                       "Testpunkt&modus",
                       "Testpunktbearbeitung ruec&ksetzen",
                       "%Block&nummerierung",
                       "%Unbenannte Net&ze",
                       "%Lad&en Parameter",
                       "Spe&ichern Parameter",
                       "Loes&chen Parameter"};
  // The parameter menu has the same number as its entry in menu 50, so it moves with e. Its
  // entries carry command ids 100 to 117, the ones the Commands tests call, so inserting an entry
  // shifts the ids after it.
  s += "menu " + std::to_string(e) + " type 100\n";
  for (int i = 0; i < 18; ++i)
    s += "  " + std::to_string(i) + " " + std::to_string(100 + i) + " " + par[i] + "\n";
  const std::vector<std::vector<const char *>> lists = {
      {"&Standard", "&Fehlpins ignorieren", "%&Abbruch"},
      {"&Kein Update", "&Definitionsupdate", "%&Abbruch"},
      {"&Alle Netze", "&Keine Single-Pin-Netze", "%&Abbruch"},
      {"&Sub-Bloecke getrennt", "&Alle Bloecke gemeinsam", "%&Abbruch"},
      {"Pins $net-Wechsel ignorieren", "Pins $net-Wechsel anzeigen", "%&Abbruch"},
      {"@&Nummer", "_&Bauteilname_Pinname", "_&s_Bauteilname_Pinnname", "%&Abbruch"},
      {"&Kein Cleanup", "&Definitionscleanup", "%&Abbruch"}};
  // The choice lists are menus 100 to 106. These are menu numbers and separate from the command
  // ids 100 to 117. An entry's position is the value the command stores, and the last entry of
  // each list cancels.
  for (size_t l = 0; l < lists.size(); ++l) {
    s += "menu " + std::to_string(100 + l) + " type 2\n";
    for (size_t i = 0; i < lists[l].size(); ++i)
      s += "  " + std::to_string(i) + " " + std::to_string(i) + " " + lists[l][i] + "\n";
  }
  return s;
}

TEST_F(Shell, MenusWithAndWithoutIcDesign) {
  // The file "ixm" in the program directory decides about the extra entry. It is not removed
  // again, so the round without it has to come first.
  for (int ixm : {0, 1}) {
    SCOPED_TRACE(ixm);
    if (ixm) prog_.touch("ixm");
    pkg_shellreset();
    ASSERT_EQ(start({"*runpack*", prog_.dir(), "board.ddb"}), 0);
    EXPECT_EQ(pkgsh.ixm, ixm);
    ASSERT_EQ(pkg_menus(), 0);
    // Position of "&Parameter" in menu 50, and at the same time the number of the parameter menu.
    int sel = ixm ? 5 : 4;
    EXPECT_EQ(listing({50, 51, 52, sel, 100, 101, 102, 103, 104, 105, 106}), want(ixm));
    // "&Parameter" and "Programm&ende" reach commands 5 and 6 in both: the end asks first.
    auto queue = [sel] {
      pick(sel + 1);
      answer("n");
      pick(sel);
      pick(sel + 1);
      answer("j");
    };
    EXPECT_EQ(run({"*runpack*", prog_.dir(), "board.ddb"}, queue, {}), 0);
    // A result of 0 alone would not prove the denial: had the first end gone through, three inputs
    // would still be queued.
    EXPECT_EQ(vis_iactcount(), 0);  // the first end was denied, the second confirmed
  }
}

// The parameter commands: queued answers, cancels, and the parameter set of the design that
// each change stores.
class Commands : public Shell {
 protected:
  // Prepares three designs: board.ddb without a parameter set, other.ddb with one, and x.ddb to be
  // named as a library. The setup's library stdlib holds the element "tp1", and its layout "*"
  // makes the layout follow the design's name, so the tests begin with "board".
  void SetUp() override {
    Shell::SetUp();
    board_ = design();
    std::string other = design("other.ddb");
    PkgSettings p{};
    utl_copypath(p.library, "olib.ddb");
    utl_copyname(p.layout, "ol");
    ASSERT_EQ(pkg_writeparams(other.c_str(), nullptr, &p, PKG_PAR_LAYOUT), 0);
    design("x.ddb");
    CfbPackSetup s;
    cfb_packdefaults(&s);
    utl_copypath(s.library, (work_.dir() + "stdlib").c_str());
    utl_copyname(s.element, "*");
    ASSERT_EQ(cfb_storepack((work_.dir() + "cfgbake.dat").c_str(), &s), 0);
    pkgtest::put(work_.dir() + "stdlib.ddb", DDB_CLASS_LOGICLIB, "tp1",
                 [](DdbHandle h) { pkgtest::ints(h, {0}); });
    // The setup file must be written before this call, because the library and layout in force
    // come from it at start.
    ASSERT_EQ(start({"*runpack*", prog_.dir(), "board"}), 0);
    ASSERT_EQ(pkg_menus(), 0);
  }
  // The design's stored parameter set as its values.
  std::string stored() {
    // Reads the set back from the file of the current design, not from pkgpar, so it proves that a
    // command stored its change. The order is library, alternative library, layout, prefix and
    // definition, then three digits: "x||third|||012" would mean test point mode 0, block
    // numbering 1, unnamed nets 2.
    PkgSettings s{};
    if (pkg_readparams(pkgrun.design, nullptr, &s, PKG_PAR_LAYOUT) != 0) return "error";
    return std::string(s.library) + "|" + s.altlib + "|" + s.layout + "|" + s.tpprefix + "|" +
           s.tpdef + "|" + std::to_string(s.tpmode) + std::to_string(s.blocknum) +
           std::to_string(s.unnamed);
  }
  // Answers go in before the command, which takes them as it asks. The message line is cleared
  // first so that a text found afterwards comes from this command, and an answer left in the queue
  // means that an expected prompt did not appear.
  void command(int id, std::vector<std::function<void()>> queue) {
    for (auto &q : queue) q();
    vis_clrmsg();
    pkg_command(id);
    EXPECT_EQ(vis_iactcount(), 0) << "command " << id << " left answers";
  }
  std::string board_;
};

// Returns a function so that the answer is queued inside command() and not while the argument list
// is being built. Only the pointer is captured, which is enough for string literals.
std::function<void()> text(const char *t) {
  return [t] { answer(t); };
}
std::function<void()> choose(int entry) {
  return [entry] { pick(entry); };
}
// Aborts the input instead of queueing an answer. At text prompts the tests cancel with the text
// "\x03" instead.
std::function<void()> cancel() {
  return [] { vis_abortinput(); };
}

TEST_F(Commands, DesignLibrariesAndLayout) {
  // A reference to the live settings, so each check sees the state after the latest command.
  const PkgSettings &c = pkgpar.cur;
  const std::string stdlib = work_.dir() + "stdlib";
  // 100: another design reads its parameter set; a file that does not open is a cancel.
  command(100, {text("nothere.ddb")});
  EXPECT_STREQ(pkgrun.design, "board.ddb");
  // Library and layout now come from the set stored in other.ddb, and further changes go into that
  // file.
  command(100, {text("other")});
  EXPECT_STREQ(pkgrun.design, "other.ddb");
  EXPECT_STREQ(c.library, "olib.ddb");
  EXPECT_STREQ(c.layout, "ol");
  // 101 and 103: "-" none, "." the setup's, a file its name without ".ddb"; each stores.
  command(101, {text("-")});
  EXPECT_STREQ(c.library, "");
  // Both libraries are empty here, so the layout "ol" stands alone between the separators.
  EXPECT_EQ(stored(), "||ol|||000");
  command(101, {text(".")});
  EXPECT_EQ(std::string(c.library), stdlib);
  command(103, {text("x")});
  EXPECT_STREQ(c.altlib, "x");
  command(103, {text("-")});
  EXPECT_STREQ(c.altlib, "");
  // 102: a layout element of the design.
  command(102, {text("Second")});
  // The name typed as "Second" is lower-cased before it is taken and stored.
  EXPECT_STREQ(c.layout, "second");
  EXPECT_EQ(stored(), stdlib + "||second|||000");
  command(102, {text("\x03")});
  EXPECT_STREQ(c.layout, "second");
  // 104: design, library, layout; a cancelled library stores what was taken and ends.
  command(104, {text("board"), text("x"), text("third")});
  EXPECT_STREQ(pkgrun.design, "board.ddb");
  EXPECT_EQ(stored(), "x||third|||000");
  command(104, {text("other"), text("\x03")});
  EXPECT_STREQ(pkgrun.design, "other.ddb");
  // The cancel leaves what other.ddb held from the steps above: the setup's library from "." and
  // the layout "second". Nothing of board's "x" or "third" may appear.
  EXPECT_EQ(stored(), stdlib + "||second|||000");
}

TEST_F(Commands, ModesThroughTheChoiceLists) {
  PkgSettings &c = pkgpar.cur;
  struct Case {
    int id;
    std::function<void()> answer;
    int *value;
    int want;
  };
  // The rows work on one state and depend on their order. Commands 107 and 108 each control one
  // bit of report: 107 sets 1, 108 adds 2 to give 3, and 107 with entry 0 leaves 2. Entry 2 of
  // command 105 and entry 3 of command 114 are the cancel entries, so the value before them stays.
  const Case cases[] = {
      {105, choose(1), &c.update, 1},   {105, choose(2), &c.update, 1},
      {105, cancel(), &c.update, 1},    {105, choose(0), &c.update, 0},
      {106, choose(1), &c.cleanup, 1},  {107, choose(1), &c.report, 1},
      {108, choose(1), &c.report, 3},   {107, choose(0), &c.report, 2},
      {108, choose(2), &c.report, 2},   {111, choose(1), &c.tpmode, 1},
      {113, choose(1), &c.blocknum, 1}, {114, choose(2), &c.unnamed, 2},
      {114, choose(3), &c.unnamed, 2},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.id);
    command(k.id, {k.answer});
    EXPECT_EQ(*k.value, k.want);
  }
  // 111, 113 and 114 store the design's set; the global modes never go with it.
  // (the test point mode goes with a test point definition only)
  EXPECT_EQ(stored(), std::string(c.library) + "||board|||012");
  PkgSettings s{};
  // 7 is a marker: if the design's set carried the update mode, reading it would overwrite the
  // value.
  s.update = 7;
  ASSERT_EQ(pkg_readparams(pkgrun.design, nullptr, &s, PKG_PAR_LAYOUT), 0);
  EXPECT_EQ(s.update, 7);
}

TEST_F(Commands, TestPoints) {
  PkgSettings &c = pkgpar.cur;
  // Leading blanks are skipped, the name ends at the next blank and is lower-cased: "  TP_X more"
  // gives "tp_x". A cancel keeps the prefix, while "t*p" empties it.
  command(109, {text("  TP_X more")});
  EXPECT_STREQ(c.tpprefix, "tp_x");
  command(109, {text("\x03")});
  EXPECT_STREQ(c.tpprefix, "tp_x");
  command(109, {text("t*p")});
  EXPECT_STREQ(c.tpprefix, "");
  // 110: the element of the library (the setup's when none is set); "-" switches them off.
  c.library[0] = 0;
  command(110, {text("TP1")});
  EXPECT_STREQ(c.tpdef, "tp1");
  EXPECT_EQ(std::string(c.library), work_.dir() + "stdlib");
  EXPECT_STREQ(vis_msgline.text, "");
  command(110, {text("-")});
  EXPECT_STREQ(c.tpdef, "");
  command(111, {choose(1)});
  // Definition and prefix are written straight into the settings, so that command 112 has all
  // three values to clear.
  utl_copyname(c.tpdef, "tp1");
  utl_copyname(c.tpprefix, "p");
  command(112, {});
  EXPECT_EQ(c.tpmode + c.tpdef[0] + c.tpprefix[0], 0);
  EXPECT_EQ(stored(), std::string(c.library) + "||board|||000");
}

TEST_F(Commands, ParameterSetsOfTheSetupLibrary) {
  PkgSettings &c = pkgpar.cur;
  // The update mode is saved on purpose: unlike a design's set, a named set in the setup's library
  // carries it.
  c.update = 1;
  utl_copyname(c.tpprefix, "sv");
  command(116, {text("Set1")});
  EXPECT_STREQ(vis_msgline.text, "Parameterdatensatz 'set1' gespeichert.");
  // Both values are changed after saving, so finding them again shows that loading restored them.
  c.update = 0;
  c.tpprefix[0] = 0;
  command(115, {text("set1")});
  EXPECT_STREQ(vis_msgline.text, "Parameterdatensatz 'set1' geladen.");
  EXPECT_EQ(c.update, 1);
  EXPECT_STREQ(c.tpprefix, "sv");
  EXPECT_EQ(stored(), std::string(c.library) + "||board|sv||000");  // then the design's set
  command(115, {text("nope")});
  EXPECT_STREQ(vis_msgline.text,
               ("Element 'nope' in '" + work_.dir() + "stdlib.ddb' nicht gefunden!").c_str());
  // Deleting asks for confirmation. After "n" the library still holds the set, after "j" the dump
  // is empty.
  command(117, {text("set1"), text("n")});
  EXPECT_NE(ncvtest::dumpfile(work_.dir() + "stdlib.ddb", {DDB_CLASS_PACKPARAM}), "");
  command(117, {text("set1"), text("j")});
  EXPECT_STREQ(vis_msgline.text, "Parameterdatensatz 'set1' geloescht.");
  EXPECT_EQ(ncvtest::dumpfile(work_.dir() + "stdlib.ddb", {DDB_CLASS_PACKPARAM}), "");
  // The set is gone by now: the message names the missing element, and both answers must still be
  // used up.
  command(117, {text("set1"), text("j")});
  EXPECT_STREQ(vis_msgline.text,
               ("Element 'set1' in '" + work_.dir() + "stdlib.ddb' nicht gefunden!").c_str());
  command(999, {});
  EXPECT_STREQ(vis_msgline.text, "Nicht implementiert!");
}

// The automatic run of modes 1 to 4: the key wait after errors or warnings (always in mode 1),
// the end or the module started afterwards, a failed run staying in the menu.
TEST_F(Shell, AutomaticRunKeyWaitsAndWhatFollows) {
  // No stub for ixm, so the start of the module in the mode 4 case fails.
  prog_.stubs({"dgr", "lyt"});
  struct Case {
    const char *name;
    const char *token;
    std::function<void()> fill;
    int keywaits;
    const char *module;  // started afterwards, "" none
    int code;            // the end: exit code, or -1 left in the menu
  };
  auto warn = [] { pkg_warning("w", 1, "", ""); };
  auto uncounted = [] { pkg_warning("w", 0, "", ""); };
  auto error = [] { pkg_error("e", 1, "", ""); };
  // A counted warning causes a key wait in mode 3, an uncounted one does not in mode 2, and mode 1
  // waits even after a clean run. With an error the packaging returns -1: there is no key wait and
  // no module, and the shell stays in the menu.
  const Case cases[] = {
      {"mode 1 clean", "*runpacka*", [] {}, 1, "", 0},
      {"mode 1 warnings", "*runpacka*", warn, 1, "", 0},
      {"mode 2 clean", "*runpacks*", [] {}, 0, "dgr", -1},
      {"mode 2 uncounted warning", "*runpacks*", uncounted, 0, "dgr", -1},
      {"mode 3 warning", "*runpackg*", warn, 1, "lyt", -1},
      {"mode 3 error", "*runpackg*", error, 0, "", -1},
      {"mode 4 without ixm", "*runpackc*", [] {}, 0, "", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pkg_shellreset();
    pkg_setpackage(package);
    pkg_hostreset();
    // The recording host is set after the resets. Key waits then end up in pkg_hostlog, where they
    // are counted below, and need no real key.
    pkgsh.host = &pkg_recordhost();
    utl_startreset();
    utl_settimerstart(recordtimer);
    g_timers = 0;
    // Captures the current case by reference, so it is valid for this round only. The part and the
    // net are there before the case adds its warning or error.
    g_fill = [&] {
      pkgtest::addpart("r1", "r0805", {{"1", 0}});
      pkgtest::addnet("a", 0, 1);
      c.fill();
    };
    design();
    PkgSettings p{};
    utl_copypath(p.library, "lib");
    ASSERT_EQ(pkg_writeparams("board.ddb", nullptr, &p, 0), 0);
    std::string msg;
    // The script step runs when the menu loop becomes idle. It copies the message and leaves the
    // loop, so -1 means that the shell reached the menu, while mode 1 ends with 0 before that.
    int code = run({c.token, prog_.dir(), "board", "plan7"}, nullptr, {[&] {
                     msg = vis_msgline.text;
                     throw LeaveLoop{};
                   }});
    EXPECT_EQ(code, c.code);
    int keys = 0;
    for (const std::string &l : pkg_hostlog) keys += l == "key Weiter mit beliebiger Taste.";
    EXPECT_EQ(keys, c.keywaits);
    // A successful module start arms one timer, which recordtimer only logs. A failed start must
    // not arm it.
    EXPECT_EQ(g_timers, *c.module ? 1 : 0);
    if (*c.module) {
      // The stub runs as its own process and writes its arguments to a file, so the test waits for
      // them. Removing the file afterwards keeps a later case with the same module from reading
      // old arguments.
      Args got = launchtest::waitargs(prog_.dir() + c.module);
      ASSERT_GE(got.size(), 4u);
      EXPECT_EQ(got[3], "board.ddb");
      std::filesystem::remove(prog_.dir() + c.module + ".args");
    }
    // These two checks are chosen by the case's name, so renaming a case in the table silently
    // drops its check.
    if (std::string(c.name) == "mode 3 error") {
      EXPECT_EQ(msg, "Abbruch ohne Veraenderung der Datenbank.");
    }
    if (std::string(c.name) == "mode 4 without ixm") {
      EXPECT_EQ(msg, "Programm '" + prog_.dir() + "ixm' kann nicht gestartet werden!");
    }
  }
}

TEST_F(Shell, ModuleStartsAndTheirArguments) {
  prog_.stubs({"dgr", "lyt", "ixm", "vuxshell"});
  struct Case {
    const char *name;
    Args args;
    std::function<void()> before;
    int id;
    std::string module;
    Args handed;
  };
  const std::string d = "board.ddb";
  // The handed arguments follow the program directory. dgr gets the plan in mode 2, but a recorded
  // failing sheet and symbol take its place; lyt and ixm get the layout, which is "board" when
  // none was given. The main shell gets the design as typed, without ".ddb".
  const Case cases[] = {
      {"dgr from the menu", {"*runpack*", "P", "board"}, [] {}, 2, "dgr", {d}},
      {"dgr with the plan of mode 2",
       {"*runpacks*", "P", "board", "plan7"},
       [] {},
       2,
       "dgr",
       {d, "plan7"}},
      {"dgr with the first failed sheet and symbol",
       {"*runpacks*", "P", "board", "plan7"},
       [] {
         utl_copyname(pkgrun.firstsheet, "sheet3");
         utl_copyname(pkgrun.firstsym, "u5");
       },
       2,
       "dgr",
       {d, "sheet3", "u5"}},
      {"lyt with the layout", {"*runpack*", "P", "board", "main"}, [] {}, 3, "lyt", {d, "main"}},
      {"ixm", {"*runpack*", "P", "board"}, [] {}, 4, "ixm", {d, "board"}},
      {"without design file", {"*runpack*", "P"}, [] {}, 3, "lyt", {}},
      {"the main shell", {"*runpack*", "P", "board"}, [] {}, 1, "vuxshell", {"board"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pkg_shellreset();
    utl_startreset();
    utl_settimerstart(recordtimer);
    g_timers = 0;
    Args args = c.args;
    args[1] = prog_.dir();
    ASSERT_EQ(start(args), 0);
    // Runs after start(), which prepares pkgrun, so the sheet and symbol are set on the state that
    // the command will use.
    c.before();
    if (c.module == "vuxshell") {
      // The 1 tells the caller to leave the menu; the main shell itself is started by the separate
      // call that follows. The other modules are started within pkg_command, which returns 0.
      EXPECT_EQ(pkg_command(c.id), 1);  // back to the main shell
      EXPECT_EQ(pkg_tomainshell(), 0);
    } else {
      EXPECT_EQ(pkg_command(c.id), 0);
    }
    EXPECT_EQ(g_timers, 1);
    EXPECT_EQ(g_timerms, 500);
    std::string token = c.module == "dgr"   ? "*rundgr*"
                        : c.module == "lyt" ? "*runlyt*"
                        : c.module == "ixm" ? "*runixm*"
                                            : "*runsh*";
    // The program directory is handed on with a backslash appended, even though it already ends in
    // a slash.
    Args want = {prog_.dir() + c.module, token, prog_.dir() + "\\"};
    want.insert(want.end(), c.handed.begin(), c.handed.end());
    EXPECT_EQ(launchtest::waitargs(prog_.dir() + c.module), want);
    std::filesystem::remove(prog_.dir() + c.module + ".args");
  }
}

// Both ids ask first: "n" returns 0 and the shell goes on, "j" ends it through exitfn. Returning
// after "j" would be an error, hence the explicit failure behind the call.
TEST_F(Shell, EndsByCommandCloseRequestAndConfirmation) {
  for (int id : {6, int(PKG_CMD_QUIT)}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(start({"*runpack*", prog_.dir(), "board"}), 0);
    answer("n");
    EXPECT_EQ(pkg_command(id), 0);
    answer("j");
    try {
      pkg_command(id);
      ADD_FAILURE() << "no end";
    } catch (const ShellEnd &e) {
      EXPECT_EQ(e.code, 0);
    }
  }
  // The window's close request, confirmed.
  EXPECT_EQ(run({"*runpack*", prog_.dir(), "board"}, {}, {[] {
                  // The answer is queued before the close request so that it is already waiting
                  // when the confirmation is asked.
                  answer("j");
                  plq_synthclose();
                }}),
            0);
  EXPECT_EQ(g_timers, 0);
}

}  // namespace
