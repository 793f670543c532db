// partmap_harness as a child process, headless: the automatic run stopped by a pending
// backannotation request and by a lock row, each answered N (the design file unchanged,
// "vux.log" with the run header, exit 1), a wrong call, and the interactive start ended
// through "Programm&ende".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg_fixture.h"
#include "sql.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using namespace pkgtest;

// A design with a logical netlist, part list and a parameter set naming the library.
std::string makedesign(const TstDir &dir) {
  std::string f = dir.file("design.ddb");
  lognet(f, "plan1", {sym("r1", "res")});
  partlist(f, "r1", {{1, "plan1"}});
  // The set names a library but no layout, so the layout falls back to the design's own name,
  // which is why the header below shows 'design' twice.
  PkgSettings p{};
  utl_copypath(p.library, "lib");
  EXPECT_EQ(pkg_writeparams(f.c_str(), nullptr, &p, 0), 0);
  return f;
}

// The driver stops reading options at the first argument without "--", so N goes in ahead of the
// token. Design files are named relative to dir.
TstRun harness(const TstDir &dir, const std::vector<std::string> &args) {
  std::vector<std::string> all = {"--answer", "N"};
  all.insert(all.end(), args.begin(), args.end());
  return tst_runprogram(dir.path(), "partmap_harness", all, {"QT_QPA_PLATFORM=offscreen"});
}

// Names appear without their extension: the call passes "design.ddb" and the line reads 'design'.
const char kHeader[] =
    "\n=====================\nWENDMAR PACKAGER V7.8\n=====================\n\n\n"
    "Design Dateiname ..............: 'design'\n"
    "Bibliothek Dateiname ..........: 'lib'\n"
    "Layout Elementname ............: 'design'\n";

// The driver turns an end with 0 into 1 while autorun is -1, so the 1 expected here tells a
// stopped run from a completed one.
TEST(Harness, AutomaticRunStoppedByRequestOrLockAnsweredNo) {
  ASSERT_TRUE(tst_needprogram("partmap_harness"));
  const char *bin = std::getenv("VUX_BIN_DIR");
  std::string progdir = std::string(bin ? bin : "build/bin") + "/";
  struct Case {
    const char *name;
    void (*prepare)(const TstDir &dir);
    const char *lines;
  };
  const Case cases[] = {
      {"pending request",
       [](const TstDir &dir) {
         put(dir.file("design.ddb"), DDB_CLASS_BAREQUEST, "design", [](DdbHandle h) {
           ints(h, {1, 0});
         });
       },
       "\nNetzlistenaenderung in Layout 'design'/'design'!\n"
       "Packagerlauf trotzdem durchfuehren?\n"},
      {"lock row",
       [](const TstDir &dir) {
         // The lock database has the design's base name, and the message must quote the element
         // and user of the row inserted below.
         std::string db = dir.file("design.lck");
         ASSERT_GE(sqe_open(db.c_str(), 1), 0);
         ASSERT_EQ(sqe_exec(db.c_str(),
                            "create table lockinfo (class integer, ename string, username "
                            "string);",
                            nullptr),
                   0);
         ASSERT_EQ(
             sqe_exec(db.c_str(), "insert into lockinfo values (100, 'design', 'anna');", nullptr),
             0);
         sqe_reset();
       },
       "\nACHTUNG: Ziellayout 'design' ist von Benutzer 'anna' geladen. Bitte "
       "Layoutaenderungen JETZT VOR dem Bestaetigen speichern und Layout nach dem "
       "Packagerlauf erneut laden!\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TstDir dir("pkgharness.");
    std::string f = makedesign(dir);
    c.prepare(dir);
    // Read after prepare, because the request case writes its row into design.ddb itself.
    std::string before = tst_readfile(f);
    TstRun r = harness(dir, {"*runpacka*", progdir, "design.ddb"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(tst_readfile(f), before);
    // The log is compared as a whole, so any text logged after the question fails the test.
    // Standard output is only searched, since box lines are mixed in.
    EXPECT_EQ(tst_readfile(dir.file("vux.log")), std::string(kHeader) + c.lines);
    EXPECT_NE(r.out.find(std::string(kHeader) + c.lines), std::string::npos) << r.out;
    // The question has to arrive as a message box, because that is where the driver applies N.
    EXPECT_NE(r.out.find("box "), std::string::npos) << r.out;
  }
}

// Tokens are case-sensitive, so *RUNPACKA* is refused. *runpack* reaches the menu, where the
// driver's idle routine queues "j" and calls command 6; nothing is packaged and the log has no
// text.
TEST(Harness, WrongCallAndInteractiveEnd) {
  ASSERT_TRUE(tst_needprogram("partmap_harness"));
  TstDir dir("pkgharness.");
  TstRun r = harness(dir, {"*RUNPACKA*", dir.path() + "/", "design.ddb"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.out, "Ungueltiger Aufruf!\n");
  r = harness(dir, {"*runpack*", dir.path() + "/", "design.ddb"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(tst_readfile(dir.file("vux.log")), "");
}

}  // namespace
