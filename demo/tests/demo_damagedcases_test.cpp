// Design files of the demo damaged in one place (tests/damaged/<case>/, one or a few bytes
// changed each), run headless through the program and demo program a user would run on them.
// What each must do:
//   backanno-param-plan      the design's parameter set "[plan]" is damaged (a float's type):
//                            the backannotation that dgr runs before the plan's load is given up:
//                            the design byte-identical, its request kept, vux.log and the exit
//                            code tell the failure;
//   route-damaged-unchanged  a token of the board damaged (its check rejects it): lyt and routix
//                            route and store, but write nothing into it, as their message says;
//   route-save-fails-writes  the name of the board's backannotation element damaged: the save
//                            (layout "routed" with its companions) writes nothing, in lyt and
//                            routix alike;
//   dgr-huge-float,          a box float of the marker "pin" far beyond the element's space, or no
//   dgr-nan-coordinate       number: refused at the load as damage, never drawn or converted;
//   dgr-huge-text            a text of size 3e9 inside that space: its dashed box is drawn as far
//                            as the window shows it, and the run ends as on the intact file;
//   cam-huge-arc             a float of the routed layout set to 3.4e38: refused at the load.
// Every run: no sanitizer report; a failed run ends with 1 and a line naming the file; the files
// that must not change are byte-identical; a failed run makes no file but its run logs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tst_files.h"
#include "tst_run.h"

namespace {

namespace fs = std::filesystem;

std::string sourcedir() {
  const char *s = std::getenv("VUX_SOURCE_DIR");
  return s && *s ? s : ".";
}

struct Case {
  const char *name;                     // the folder of tests/damaged/
  const char *program;                  // the window program
  const char *token;                    // its start token
  const char *file;                     // the design file it is started on
  const char *element;                  // and the element
  const char *demo;                     // the demo program run on it (demo/ul/<demo>.opk)
  int code;                             // the exit code
  std::vector<const char *> unchanged;  // design files that stay byte-identical
  const char *said;                     // a text of standard output or error ("" none)
  const char *result;                   // the first line of the demo's result file ("" none)
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// The file the demo program writes its results into.
std::string resultfile(const Case &c) {
  std::string d = c.demo;
  if (d == "dgrsummary") return "blinker-summary.txt";
  return d + ".txt";
}

const std::vector<Case> &cases() {
  static const std::vector<Case> table = {
      {"backanno-param-plan",
       "dgr",
       "*rundgr*",
       "plan.ddb",
       "blinker",
       "dgranno",
       1,
       {"board.ddb", "plan.ddb"},
       "Parameter '[plan]' in 'board.ddb'",
       "load -1"},
      {"route-damaged-unchanged",
       "lyt",
       "*runlyt*",
       "board.ddb",
       "board",
       "lytroute",
       1,
       {"board.ddb"},
       "'board.ddb', die Datei bleibt unveraendert!",
       ""},
      {"route-save-fails-writes",
       "lyt",
       "*runlyt*",
       "board.ddb",
       "board",
       "lytroute",
       1,
       {"board.ddb"},
       "'board.ddb', die Datei bleibt unveraendert!",
       ""},
      {"route-damaged-unchanged",
       "routix",
       "*runcr*",
       "board.ddb",
       "board",
       "rtxbatch",
       1,
       {"board.ddb"},
       "'board.ddb', die Datei bleibt unveraendert!",
       "batch 0"},
      {"route-save-fails-writes",
       "routix",
       "*runcr*",
       "board.ddb",
       "board",
       "rtxbatch",
       1,
       {"board.ddb"},
       "'board.ddb', die Datei bleibt unveraendert!",
       "batch 0"},
      {"dgr-huge-float",
       "dgr",
       "*rundgr*",
       "blinker-sch.ddb",
       "blinker",
       "dgrsummary",
       1,
       {"blinker-sch.ddb"},
       "Die Dateistruktur ist beschaedigt: 'blinker-sch.ddb'",
       ""},
      {"dgr-nan-coordinate",
       "dgr",
       "*rundgr*",
       "blinker-sch.ddb",
       "blinker",
       "dgrsummary",
       1,
       {"blinker-sch.ddb"},
       "Die Dateistruktur ist beschaedigt: 'blinker-sch.ddb'",
       ""},
      {"dgr-huge-text",
       "dgr",
       "*rundgr*",
       "blinker-sch.ddb",
       "blinker",
       "dgrsummary",
       0,
       {},
       "",
       "Plan 'blinker' in 'blinker-sch.ddb'"},
      {"cam-huge-arc",
       "cam",
       "*runcam*",
       "board.ddb",
       "routed",
       "camout",
       1,
       {"board.ddb"},
       "Die Dateistruktur ist beschaedigt: 'board.ddb'",
       ""},
  };
  return table;
}

std::string firstline(const std::string &text) { return text.substr(0, text.find('\n')); }

class DamagedDesign : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedDesign, BehavesAsOnASoundFileOrRefusesItUnchanged) {
  const Case &c = GetParam();
  for (const char *p : {c.program, "opk"})
    if (!tst_needprogram(p)) return;
  TstDir dir("vuxdamaged");
  const std::string work = dir.file("work"), runtime = dir.file("runtime");
  fs::create_directories(work);
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  const std::string db = dir.file("demo.vdb");
  TstRun opk = tst_runprogram(
      dir.path(), "opk", {sourcedir() + "/demo/ul/" + c.demo + ".opk", "-cp", c.demo, "-ulp", db});
  ASSERT_EQ(opk.code, 0) << opk.out;
  for (const auto &e : fs::directory_iterator(sourcedir() + "/demo/tests/damaged/" + c.name))
    fs::copy_file(e.path(), work + "/" + e.path().filename().string());
  std::set<std::string> before;
  for (const auto &e : fs::directory_iterator(work)) before.insert(e.path().filename().string());
  std::vector<std::string> bytes;
  for (const char *f : c.unchanged) bytes.push_back(tst_readfile(work + "/" + f));

  const std::string bin = fs::path(tst_programpath(c.program)).parent_path().string() + "/";
  TstRun r = tst_runsplit(work, c.program,
                          {c.token, bin, c.file, c.element, std::string("OPK_QUIT:") + c.demo},
                          {"QT_QPA_PLATFORM=offscreen", "VUX_OPKLIB=" + db,
                           "XDG_RUNTIME_DIR=" + runtime, "VUX_TRKLIB=" + bin + "trkparam.dat"});
  SCOPED_TRACE(std::string(c.program) + " on " + c.name + "\n--- standard output:\n" + r.out +
               "--- standard error:\n" + r.err);
  EXPECT_EQ(r.signal, 0);
  for (const char *report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
    EXPECT_EQ(r.err.find(report), std::string::npos) << report;
  EXPECT_EQ(r.code, c.code);
  if (*c.said) {
    EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << c.said;
  }
  for (size_t i = 0; i < c.unchanged.size(); ++i)
    EXPECT_TRUE(tst_readfile(work + "/" + c.unchanged[i]) == bytes[i])
        << c.unchanged[i] << " changed";
  if (*c.result) {
    EXPECT_EQ(firstline(tst_readfile(work + "/" + resultfile(c))), c.result);
  }
  if (c.code != 0) {
    // A failed run makes no file but the run logs and the demo program's result file.
    for (const auto &e : fs::directory_iterator(work)) {
      std::string n = e.path().filename().string();
      if (before.count(n) || n == "vux.log" || n == "opk.log" || n == resultfile(c) || n[0] == '.')
        continue;
      ADD_FAILURE() << "file made by the failed run: " << n;
    }
  }
  // The backannotation that was given up says so in its log (and keeps the layout's request,
  // which the unchanged design file holds).
  if (std::string(c.demo) == "dgranno") {
    std::string log = tst_readfile(work + "/vux.log");
    EXPECT_NE(log.find("Abbruch ohne Veraenderung der Datenbank."), std::string::npos) << log;
    EXPECT_EQ(log.find("Es wurden keine Fehler festgestellt."), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDesign, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &i) {
                           std::string n = std::string(i.param.name) + "_" + i.param.program;
                           for (char &ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
