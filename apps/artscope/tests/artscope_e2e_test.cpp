// End-to-end runs of the program artscope as a child process (posix_spawn with an argument
// vector, offscreen platform, data files inside the case's folder): wrong calls, the "OPK_QUIT"
// form with the compiled programs of tests/ul (ARTSCOPE_E2E_PROGDB), a failing and a missing
// program, and module switches to a recording stub.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cmp_apt.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"
#include "tst_stored.h"

namespace {

using tstchild::Child;
using tstchild::spawnin;

class ArtscopeE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("artscope"));
    std::filesystem::copy_file(ARTSCOPE_E2E_PROGDB, dir.file("prog.vdb"));
    tst_writefile(dir.file("data.gbr"), "G54D10*\nX0Y0D02*\nX1000Y0D01*\nM02*\n");
  }

  // The program directory of the build (with its "/").
  static std::string bindir() {
    std::string bin = tst_programpath("artscope");
    return bin.substr(0, bin.size() - std::string("artscope").size());
  }
  // A program directory of the case with the build's data files and, with stub, a recording
  // stub "lyt"; without, no layout editor at all (a switch never starts the build's real lyt,
  // which would stay running headless).
  std::string stubdir(bool stub = true) {
    std::string pd = dir.path() + "/pd/";
    std::filesystem::create_directories(pd);
    for (const char *f : {"lyt.dat", "cam.dat", "lyt.fnt"})
      if (std::filesystem::exists(bindir() + f)) std::filesystem::copy_file(bindir() + f, pd + f);
    if (stub) {
      EXPECT_EQ(tst_writeargstub(pd + "lyt", dir.file("lyt.args")), 0);
    }
    return pd;
  }
  // artscope with the arguments after argument 0, in the case's folder.
  Child art(const std::vector<std::string> &args, const std::string &progdir = "") {
    std::string pd = progdir.empty() ? bindir() : progdir;
    std::vector<std::string> env = tstchild::childenv(dir.path(), "none.dat", pd);
    return spawnin(dir.path(), tst_programpath("artscope"), args, env, 60);
  }
  Child run(const std::string &prog, const std::string &progdir = "") {
    std::string pd = progdir.empty() ? bindir() : progdir;
    return art({"*rungb*", pd, "data.gbr", prog, "OPK_QUIT"}, progdir);
  }
  std::string output(const std::string &prog) { return tst_readfile(dir.file(prog + ".out")); }
  std::vector<std::string> stubargs() {
    for (int i = 0; i < 50 && !std::filesystem::exists(dir.file("lyt.args")); i++) usleep(100000);
    return tst_readlines(dir.file("lyt.args"));
  }

  TstDir dir{"arte2ecase"};
};

TEST_F(ArtscopeE2e, WrongCallsEndWith255BeforeAnyWindow) {
  const std::vector<std::vector<std::string>> calls = {
      {"*RUNGB*", "x/"},                                        // the token in upper case
      {"*runcam*", "x/"},                                       // another program's token
      {"*rungb*"},                                              // too few arguments
      {"*rungb*", "x/", "data.gbr", "p", "OPK_QUIT", "extra"},  // 7 arguments
  };
  for (const auto &args : calls) {
    Child c = art(args);
    EXPECT_EQ(c.code, 255) << args[0] << " " << args.size();
    EXPECT_NE(c.out.find("Ungueltiger Aufruf!"), std::string::npos) << c.out;
  }
}

TEST_F(ArtscopeE2e, ShellCommandsOfAProgram) {
  Child c = run("art_shell", stubdir(false));
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("art_shell"),
            "start: 0 class -1\n"
            "end from a program: 255 class -1\n"
            "close from a program: 255 class -1\n"
            "artscope itself: 255 class -1\n"
            "9041: 255 class -1\n"
            "side menu: 0 class -1\n"
            // The program directory holds no layout editor: artscope stays.
            "missing editor: 0 class -1\n");
}

TEST_F(ArtscopeE2e, OpkQuitLoadsNothingAndAFailingProgramEndsWithOne) {
  // Whatever argument 4 names, an "OPK_QUIT" run loads nothing.
  Child ok = run("art_nop");
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_EQ(output("art_nop"), "class -1\n");
  Child bad = run("art_fail");
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_NE(bad.out.find("Programm 'art_fail': Division durch Null!"), std::string::npos)
      << bad.out;
  Child file = run("art_filefail");
  EXPECT_EQ(file.code, 1) << file.out;
  EXPECT_NE(file.out.find("Programm 'art_filefail': Datei-Lese-Fehler"), std::string::npos)
      << file.out;
  EXPECT_NE(file.out.find("nosuchfile.txt')!"), std::string::npos) << file.out;
  // A missing program fails the batch run too, named on standard error.
  Child missing = run("art_nosuchprogram");
  EXPECT_EQ(missing.code, 1) << missing.out;
  EXPECT_NE(missing.out.find("UL("), std::string::npos) << missing.out;
}

TEST_F(ArtscopeE2e, ModuleSwitchPassesTheNextStringsOrTheDesignFile) {
  std::string pd = stubdir();
  Child c = run("art_switch", pd);
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("art_switch"), "switching\n");
  std::vector<std::string> args = stubargs();
  ASSERT_EQ(args.size(), 4u) << c.out;
  EXPECT_EQ(args[0], "*runlyt*");
  EXPECT_EQ(args[2], "next.ddb");
  EXPECT_EQ(args[3], "board");
  std::filesystem::remove(dir.file("lyt.args"));
  // Without strings the design file of the command line, and no element name.
  Child f = run("art_switchfile", pd);
  EXPECT_EQ(f.code, 0) << f.out;
  args = stubargs();
  ASSERT_EQ(args.size(), 3u) << f.out;
  EXPECT_EQ(args[0], "*runlyt*");
  EXPECT_EQ(args[2], "data.gbr");
}

// Every cv_ function and parameter row called by a program with a table of arguments: the lines
// equal tests/golden/art_cv.out.
TEST_F(ArtscopeE2e, CvFunctionsAnswerTheirTable) {
  Child c = run("art_cv");
  ASSERT_EQ(c.code, 0) << c.out;
  tst_expectgoldentext("apps/artscope/tests/golden/art_cv.out", output("art_cv"));
}

// A program loads Gerber and Excellon data through the menu commands with queued answers and
// writes Gerber, Excellon and tool table files, moves and deletes datasets: its lines equal
// tests/golden/art_load.out and the files written tests/golden/art_load_*.
// A load of an aperture table that the library does not hold keeps the table on screen: saved
// under a new name it is the table loaded before, and the library holds its elements and that
// one, nothing of the missing name.
TEST_F(ArtscopeE2e, AFailedApertureLoadKeepsTheTableOnScreen) {
  std::string pd = stubdir(false);
  const std::string camdat = pd + "cam.dat";
  auto before = tstchild::elements(camdat);
  ASSERT_TRUE(before.count({500, "standard"}));
  Child c = run("art_failload", pd);
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(output("art_failload"),
            "load standard: 0\n"
            "load nosuch: 0\n"
            "answers taken 1\n"
            "save: 0\n");
  before.insert({500, "kopie"});
  EXPECT_EQ(tstchild::elements(camdat), before);
  static CmpAperture standard[CMP_APTMAX], kopie[CMP_APTMAX];
  int count = 0, fromlib = 0;
  ASSERT_EQ(cmp_aptfetch(camdat.c_str(), "", "standard", standard, &count, &fromlib), 0);
  ASSERT_EQ(cmp_aptfetch(camdat.c_str(), "", "kopie", kopie, &count, &fromlib), 0);
  ASSERT_GE(standard[0].dcode, 10);
  for (int i = 0; i < CMP_APTMAX; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kopie[i].dcode, standard[i].dcode);
    EXPECT_EQ(kopie[i].type, standard[i].type);
    EXPECT_EQ(kopie[i].xsize, standard[i].xsize);
  }
}

// Headless, what a read assumed or left out goes to standard error, once, naming the file;
// a file without such forms says nothing of the kind.
TEST_F(ArtscopeE2e, WhatAReadLeavesOutIsSaidOnStandardError) {
  tst_writefile(dir.file("sr.gbr"),
                "%FSLAX23Y23*%\n%MOIN*%\n%ADD10C,0.010*%\n%SRX2Y2I1J1*%\nX0Y0D03*\n%SR*%\n"
                "%SRX2Y1I1J0*%\nX0Y0D03*\n%SR*%\nM02*\n");
  tst_writefile(dir.file("nounit.drl"), "M48\nT1C0.032\n%\nT1\nX100Y100\nM30\n");
  tst_writefile(dir.file("inch.drl"), "M48\nINCH,TZ\nT1C0.032\n%\nT1\nX100Y100\nM30\n");
  const struct {
    const char *file, *keyword, *said;
  } cases[] = {
      {"sr.gbr", "GERBER", "Datei 'sr.gbr': Step & Repeat (%SR) ausgelassen!"},
      {"nounit.drl", "EXCELLON",
       "Datei 'nounit.drl': Bohrdaten ohne Einheit, angenommen: 2.3 Zoll."},
      {"data.gbr", "GERBER", nullptr},
      {"inch.drl", "EXCELLON", nullptr},
  };
  for (const auto &c : cases) {
    Child r = art({"*rungb*", bindir(), c.file, c.keyword});
    EXPECT_EQ(r.code, 1) << r.out;  // headless, nothing left to run
    int lines = 0, notes = 0;
    for (size_t at = 0; at < r.out.size();) {
      size_t end = r.out.find('\n', at);
      if (end == std::string::npos) end = r.out.size();
      const std::string line = r.out.substr(at, end - at);
      lines += c.said && line == c.said;
      notes += line.rfind("Datei '", 0) == 0;
      at = end + 1;
    }
    EXPECT_EQ(lines, c.said ? 1 : 0) << c.file << "\n" << r.out;
    EXPECT_EQ(notes, c.said ? 1 : 0) << c.file << "\n" << r.out;
  }
}

TEST_F(ArtscopeE2e, LoadsAndWritesThroughTheMenuCommands) {
  std::string pd = stubdir();  // no setup file: no named signal layers
  tst_writefile(dir.file("data.gbr"),
                "%FSLAX23Y23*%\n%MOIN*%\n%ADD10C,0.010*%\n%ADD11R,0.060X0.040*%\nG54D10*\n"
                "X0Y0D02*\nX1000Y0D01*\nX1000Y500D01*\nG54D11*\nX2000Y2000D03*\nM02*\n");
  tst_writefile(dir.file("data.drl"),
                "M48\nINCH,TZ\nT1C0.032\nT2C0.040\n%\nT1\nX010000Y010000\nX020000Y010000\nT2\n"
                "X015000Y020000\nM30\n");
  Child c = run("art_load", pd);
  ASSERT_EQ(c.code, 0) << c.out;
  tst_expectgoldentext("apps/artscope/tests/golden/art_load.out", output("art_load"));
  for (const char *f : {"out.gbr", "out.drl", "out.tls", "moved.gbr"}) {
    std::string name = f;
    name[name.find('.')] = '_';
    tst_expectgoldentext("apps/artscope/tests/golden/art_load_" + name + ".txt",
                         tst_readfile(dir.file(f)));
  }
}

}  // namespace
