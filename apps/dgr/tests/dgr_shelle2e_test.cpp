// The main shell's dgr entry end to end: the shell (in process, offscreen) starts build/bin/dgr
// by a queued menu pick with a project file; dgr's start program goes back to the main shell
// (command 9021), which here is the recording module stub.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launch_stubdir.h"
#include "ldm_fixture.h"
#include "sch_design.h"
#include "sch_fixture.h"
#include "shl.h"
#include "tst_files.h"
#include "utl_start.h"
#include "vis_iact.h"
#include "vis_script.h"
#include "vis_testenv.h"

namespace {

using launchtest::Args;

TEST(DgrShellE2e, ShellEntryStartsDgrWhoseStartProgramReturnsToTheShell) {
  launchtest::TempDir prog;
  const std::string d = prog.dir();
  // dgr of the build under the program directory the shell hands on; the shell is the stub.
  std::error_code ec;
  std::filesystem::create_symlink(launchtest::buildprogram("dgr"), d + "dgr", ec);
  ASSERT_FALSE(ec) << ec.message();
  prog.stubs({"vuxshell"});
  const std::string design = d + "project.ddb";
  ASSERT_EQ(schfix::write(design, schdesign::design()), 0);
  ASSERT_EQ(ldmfix::write(d + "lyt.fnt", 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
            0);
  std::filesystem::copy_file(DGR_E2E_SHELLDB, d + "prog.vdb");

  vistest::openwindow();
  // What dgr inherits: its program database with the start program, the font, no language file;
  // the offscreen platform and the data folders of the window test environment.
  const std::vector<std::pair<const char *, std::string>> env = {
      {"VUX_OPKLIB", d + "prog.vdb"},
      {"VUX_OPKNEW", d + "opknew.vdb"},
      {"VUX_FONTLIB", d + "lyt.fnt"},
      {"VUX_LANG", d + ".no-language.vdb"},
      {"VUXTMP", d},
      {"QT_QPA_PLATFORM", "offscreen"}};
  for (const auto &e : env) setenv(e.first, e.second.c_str(), 1);
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(d.c_str()), 0);

  shl.exitfn = vistest::throwend;
  shl_reset();
  vistest::startscript(shl_waitevent);
  utl_startreset();
  utl_settimerstart(vistest::recordtimer);
  std::string argv0 = d + "vuxshell", token = "*runsh*", dir = d, file = design;
  char *argv[] = {argv0.data(), token.data(), dir.data(), file.data(), nullptr};
  int left = 0;
  try {
    shl_start(4, argv);
    vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 0, 0, 0);  // the first module: dgr
    vistest::playscript({[] { throw vistest::LeaveLoop{}; }});
    shl_menuloop();
  } catch (const vistest::LeaveLoop &) {
    left = 1;
  } catch (const vistest::ProgramEnd &) {
    left = 2;
  }
  vistest::endscript();
  EXPECT_EQ(left, 1);  // the shell waits for its end timer after the start

  // dgr, with nothing loaded, hands the shell back the project file it was started with.
  EXPECT_EQ(launchtest::waitargs(d + "vuxshell", 60000),
            (Args{d + "vuxshell", "*runsh*", d + "\\", design}));
  // The start program ran before anything was loaded.
  EXPECT_EQ(tst_readfile(d + "dgr_st.out"), "file \n");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  for (const auto &e : env) unsetenv(e.first);
}

}  // namespace
