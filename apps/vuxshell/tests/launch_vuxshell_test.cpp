// The main shell: refused calls as a process; in-process under the offscreen platform the module
// list by the programs present, the menus, module starts by a queued menu pick and by a menu-bar
// click (recorded by stub modules), the end timer, a failed start, the ends of the loop and the
// emblem (zoom and a golden picture of the frame buffer).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "launch_stubdir.h"
#include "plq_menu.h"
#include "plq_window.h"
#include "shl.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_cmd.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_script.h"
#include "vis_testenv.h"
#include "vis_view.h"

namespace {

using launchtest::Args;
using launchtest::TempDir;

using ShellEnd = vistest::ProgramEnd;
using vistest::LeaveLoop;
using vistest::leavewhen;
using vistest::recordtimer;
using vistest::throwend;
int &g_timerms = vistest::timerlog().ms, &g_timers = vistest::timerlog().count;

void pick(int id) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, 0); }

std::string goldenpath(const std::string &name) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/apps/vuxshell/tests/golden/" + name + ".png";
}

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    shl.exitfn = throwend;
    shl_reset();
    vistest::startscript(shl_waitevent);
    vis_frameform.style = 0;
  }
  void TearDown() override { vistest::endscript(); }
  // Starts the shell with the arguments after the program name (frame style 1: menu bar),
  // queues menu picks and runs the command loop with the idle script. Returns 0 when the loop
  // returned (the shell then ends with 0), the exit code the shell ended with, or -1 when a
  // script step left the loop.
  int run(const Args &args, const std::vector<int> &picks,
          std::vector<std::function<void()>> script, int style = 0) {
    std::vector<std::string> store = {prog.dir() + "vuxshell"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    try {
      shl_start(int(store.size()), argv.data());
      if (style) {
        vis_frameform.style = style;
        vis_uicolors();
        vis_relayout();
        vis_pumpmessages();
      }
      for (int id : picks) pick(id);
      vistest::playscript(std::move(script));
      shl_menuloop();
      return 0;
    } catch (const ShellEnd &e) {
      return e.code;
    } catch (const LeaveLoop &) {
      return -1;
    }
  }
  Args wordsoflist() const {
    Args w;
    for (int i = 0; i < shl.count; ++i) w.push_back(shl.modules[i].word);
    return w;
  }
  TempDir prog;
};

TEST_F(Shell, ModuleListFollowsTheProgramsPresent) {
  struct Case {
    const char *name;
    Args present;
    Args words;
  };
  const Case cases[] = {
      {"none", {}, {"dgr", "lyt", "partmap", "artscope"}},
      {"ixm and vuxsim", {"ixm", "vuxsim"}, {"dgr", "lyt", "ixm", "vuxsim", "partmap", "artscope"}},
      {"vuxconf first",
       {"vuxconf", "vuxsetup.bin", "vuxsetup"},
       {"dgr", "lyt", "partmap", "artscope", "vuxconf"}},
      {"then vuxsetup.bin",
       {"vuxsetup.bin", "vuxsetup"},
       {"dgr", "lyt", "partmap", "artscope", "vuxsetup.bin"}},
      {"then vuxsetup", {"vuxsetup"}, {"dgr", "lyt", "partmap", "artscope", "vuxsetup"}},
      {"all",
       {"ixm", "vuxsim", "vuxconf"},
       {"dgr", "lyt", "ixm", "vuxsim", "partmap", "artscope", "vuxconf"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    for (const std::string &f : c.present) d.touch(f);
    utl_setprogdir(d.dir().c_str());
    shl_modulelist();
    EXPECT_EQ(wordsoflist(), c.words);
    // Tokens and texts go with the words.
    for (int i = 0; i < shl.count; ++i) {
      std::string w = shl.modules[i].word;
      if (w == "vuxconf" || w.rfind("vuxsetup", 0) == 0) {
        EXPECT_STREQ(shl.modules[i].token, "*runvs*");
        EXPECT_STREQ(shl.modules[i].menutext, "Se&tup");
      }
    }
  }
  // The row limit.
  for (int i = 0; i < 12; ++i) shl_addmodule("x", "y", "z");
  EXPECT_EQ(shl.count, SHL_MAXMODULES);
}

TEST_F(Shell, TitleAndModuleMenus) {
  prog.touch("ixm");
  utl_setprogdir(prog.dir().c_str());
  shl_modulelist();
  ASSERT_EQ(shl_menus(), 0);
  const char *want50[] = {"&Schaltplan", "&Layout",   "&IC-Design",
                          "&Packager",   "&CAM-View", "Programm&ende"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(vis_getmenutext(SHL_MENUMODULES, i), want50[i]) << i;
  EXPECT_STREQ(vis_getmenutext(SHL_MENUTITLE, 0), "Hauptmenue");
  EXPECT_STREQ(vis_getmenutext(SHL_MENUTITLE, 1), "Plenorix V7.8 ");
  EXPECT_STREQ(vis_getmenutext(SHL_MENUTITLE, 2),
               "Copyright (C) 2013 Wendmar. Alle Rechte vorbehalten.");
}

TEST_F(Shell, QueuedPickStartsTheModuleWithAndWithoutProjectFile) {
  prog.stubs({"lyt", "dgr"});
  struct Case {
    Args args;
    int id;
    std::string module;
    Args handed;
  };
  const Case cases[] = {
      {{"*runsh*", prog.dir()}, 1, "lyt", {}},
      {{"*runsh*", prog.dir(), "/designs/my board.ddb"}, 0, "dgr", {"/designs/my board.ddb"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.module);
    utl_startreset();
    utl_settimerstart(recordtimer);
    g_timers = 0;
    int code = run(c.args, {c.id}, {[] { throw LeaveLoop{}; }});
    EXPECT_EQ(code, -1);  // only the end timer ends the shell now
    EXPECT_EQ(g_timers, 1);
    EXPECT_EQ(g_timerms, 500);
    std::string token = c.module == "lyt" ? "*runlyt*" : "*rundgr*";
    Args want = {prog.dir() + c.module, token, prog.dir() + "\\"};
    want.insert(want.end(), c.handed.begin(), c.handed.end());
    EXPECT_EQ(launchtest::waitargs(prog.dir() + c.module), want);
  }
  EXPECT_EQ(std::string(utl_cmdline()), "\"" + prog.dir() + "dgr\" \"*rundgr*\" \"" + prog.dir() +
                                            "\\\" \"/designs/my board.ddb\"");
}

TEST_F(Shell, MenuBarClickStartsTheModule) {
  prog.stubs({"artscope"});
  int code =
      run({"*runsh*", prog.dir()}, {},
          {[] { ASSERT_EQ(plq_menutriggerid(3), 0); }, leavewhen([] { return g_timers > 0; })}, 1);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(launchtest::waitargs(prog.dir() + "artscope"),
            (Args{prog.dir() + "artscope", "*rungb*", prog.dir() + "\\"}));
  EXPECT_EQ(g_timers, 1);
}

TEST_F(Shell, FailedStartKeepsTheShellRunning) {
  // lyt is listed without an existence test; the directory holds no program at all.
  std::string msg;
  int code = run({"*runsh*", prog.dir()}, {1}, {[&] {
                   msg = vis_msgline.text;
                   throw LeaveLoop{};
                 }});
  EXPECT_EQ(code, -1);
  EXPECT_EQ(msg, "Programm '" + prog.dir() + "lyt' kann nicht gestartet werden!");
  EXPECT_EQ(g_timers, 0);
  // The shell still takes commands: "Programm&ende" (row 4 of four modules) ends it.
  EXPECT_EQ(run({"*runsh*", prog.dir()}, {4}, {}), 0);
}

TEST_F(Shell, CommandIds) {
  utl_setprogdir(prog.dir().c_str());
  shl_modulelist();  // four rows: "Programm&ende" is id 4
  struct Case {
    int id, ends;
    const char *msg;
  };
  const Case cases[] = {
      {9000, 0, ""},  // a cancelled popup
      {5003, 0, "Nicht implementiert!"},
      {9001 + 1, 0, "Nicht implementiert!"},
      {4, 1, ""},
      {9036, 1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    vis_clrmsg();
    EXPECT_EQ(shl_command(c.id), c.ends);
    EXPECT_STREQ(vis_msgline.text, c.msg);
  }
}

TEST_F(Shell, LoopEndsOnEndEntryAndCloseRequest) {
  // A menu-bar pick of an id without meaning answers on the message line.
  std::string msg;
  int code = run({"*runsh*", prog.dir()}, {},
                 {[] { plq_postmessage(PLQ_WM_COMMAND, 5003, 0); },
                  leavewhen([&] { return (msg = vis_msgline.text) != ""; })},
                 1);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(msg, "Nicht implementiert!");
  // "Programm&ende" returns from the loop (the shell then ends with 0); closing the main window
  // ends the shell with 0 at once.
  EXPECT_EQ(run({"*runsh*", prog.dir()}, {4}, {}), 0);
  EXPECT_EQ(run({"*runsh*", prog.dir()}, {}, {[] { plq_synthclose(); }}), 0);
  EXPECT_EQ(g_timers, 0);
}

TEST_F(Shell, EmblemFillsNineTenthsOfTheShorterSide) {
  ASSERT_EQ(run({"*runsh*", prog.dir()}, {}, {[] { throw LeaveLoop{}; }}), -1);
  // At zoom 1 the visible window holds vieww / truex by viewh / truey units.
  double w = vis_view.vieww / vis_view.truex, h = vis_view.viewh / vis_view.truey;
  EXPECT_NEAR(vis_view.zoom, std::min(w, h) * 0.9 / 14, 1e-9);
  EXPECT_NEAR(vis_view.cx, 7, 1e-9);
  EXPECT_NEAR(vis_view.cy, 7, 1e-9);
  // The frame with the side menu and the emblem.
  int fw, fh;
  const uint32_t *px = vis_framebuffer(&fw, &fh);
  ASSERT_NE(px, nullptr);
  std::string gold = goldenpath("shell_frame");
  const char *upd = std::getenv("VUX_UPDATE_GOLDEN");
  if (upd && std::string(upd) == "1") {
    ASSERT_EQ(plq_savepng(gold.c_str(), px, fw, fh), 0);
    return;
  }
  std::vector<uint32_t> want;
  int gw, gh;
  ASSERT_EQ(plq_loadpng(gold.c_str(), &want, &gw, &gh), 0) << gold;
  ASSERT_EQ(gw, fw);
  ASSERT_EQ(gh, fh);
  int diff = 0;
  for (size_t i = 0; i < want.size(); ++i) diff += (want[i] & 0xFFFFFFu) != (px[i] & 0xFFFFFFu);
  if (diff)
    plq_savepng((std::filesystem::temp_directory_path() / "shell_frame.actual.png").c_str(), px, fw,
                fh);
  EXPECT_EQ(diff, 0) << "differing pixels; drawn picture in the temporary directory";
}

TEST(ShellProgram, RefusedCallsEndWith255) {
  std::string exe = launchtest::buildprogram("vuxshell");
  TempDir d;
  const Args cases[] = {
      {exe},
      {exe, "*runsh*"},
      {exe, "*runsh*", d.dir(), "a.ddb", "extra"},
      {exe, "*runlyt*", d.dir()},
      {exe, "*RUNSH*", d.dir(), "a.ddb"},
  };
  for (const Args &c : cases) {
    launchtest::RunResult r = launchtest::runprogram(c, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.code, 255) << c.size();
    EXPECT_EQ(r.out, "Ungueltiger Aufruf!\n");
  }
}

}  // namespace
