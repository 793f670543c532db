// An independent check of the packager on the demo board: fremdin converts the board
// (demo/board.cdi) with its own layout netlist, linkport converts the board's connection list
// (demo/board.con), and wiremorph converts the blinker's logical netlist (demo/blinker.net)
// into a copy of fremdin's design file, which partmap_harness packages headless for layout
// "board" with the demo library (demo/parts.def compiled into the setup's library). The three
// layout netlists are equal as sets of pin sets (net names and numbers are not compared: the
// packager names the unnamed nets itself), with the same parts, macros and pin names and the
// same pins on no net, which each free-pin report lists alike. lyt then loads layout "board"
// headless with the packager's netlist and a compiled program lists its parts and nets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ddb.h"
#include "netconv.h"
#include "pkg_demoboard.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

std::string lower(std::string s) {
  for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A layout netlist as sets: nets of two or more pins (each the set of "part.pin"), parts with
// their macro and pin names, and the pins on no net.
struct PinSets {
  std::set<std::set<std::string>> nets;
  std::set<std::string> parts, free;
};

PinSets pinsets(const std::string &file) {
  PinSets s;
  DdbHandle h = ddb_open(file.c_str(), 0);
  EXPECT_GE(h, 0) << file;
  if (h < 0) return s;
  NcvNetlist nl;
  EXPECT_EQ(ncv_readnetlist(h, "board", &nl), 0) << file;
  ddb_close(h);
  std::map<int, std::set<std::string>> bynumber;
  for (const NcvPart &p : nl.parts) {
    std::vector<std::string> pins;
    for (const NcvPin &pin : p.pins) {
      std::string name = lower(p.name + "." + pin.name);
      pins.push_back(lower(pin.name));
      if (pin.net < 0)
        s.free.insert(name);
      else
        bynumber[pin.net].insert(name);
    }
    std::sort(pins.begin(), pins.end());
    std::string text = lower(p.name) + " : " + lower(p.macro) + " :";
    for (const std::string &pin : pins) text += " " + pin;
    s.parts.insert(text);
  }
  for (const auto &[number, pins] : bynumber)
    if (pins.size() >= 2) s.nets.insert(pins);
  return s;
}

// The free-pin report's list of parts with their free pins (up to its second "****" line).
std::string freelist(const std::string &fre) {
  size_t first = fre.find("****");
  size_t second = first == std::string::npos ? first : fre.find("****", first + 4);
  return second == std::string::npos ? "" : fre.substr(first, second - first);
}

TEST(BoardCheck, ConvertersAndPackagerAgreeOnTheDemoBoard) {
  for (const char *p :
       {"cfgbake", "fremdin", "linkport", "wiremorph", "defmake", "partmap_harness"})
    ASSERT_TRUE(tst_needprogram(p));
  const std::string root = pkgtest::demoroot();
  TstDir dir("pkgboard.");
  const std::string work = dir.path(), pack = work + "/pack";
  const std::vector<std::string> env = {"VUX_CFGBAKE=" + work + "/cfgbake.dat",
                                        "QT_QPA_PLATFORM=offscreen"};
  ASSERT_NO_FATAL_FAILURE(pkgtest::demoboard(work, env));
  ASSERT_EQ(tst_writefile(work + "/linkport/board.con", tst_readfile(root + "board.con")), 0);
  TstRun r = tst_runprogram(work, "linkport", {"linkport/board", "board.ddb"}, env);
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_EQ(tst_writefile(pack + "/board.ddb", tst_readfile(work + "/board.ddb")), 0);
  ASSERT_NO_FATAL_FAILURE(pkgtest::packable(pack, env));
  std::string bin = tst_programpath("partmap_harness");
  bin.erase(bin.rfind('/') + 1);
  r = tst_runprogram(pack, "partmap_harness", {"*runpacka*", bin, "board.ddb"}, env);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string ok = "Es wurden keine Fehler festgestellt.";
  EXPECT_NE(tst_readfile(pack + "/vux.log").find(ok), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Layout Elementname ............: 'board'"), std::string::npos) << r.out;

  const PinSets byfremdin = pinsets(work + "/board.ddb");
  const PinSets bylinkport = pinsets(work + "/linkport/board.ddb");
  const PinSets bypackager = pinsets(pack + "/board.ddb");
  EXPECT_EQ(byfremdin.nets.size(), 6u);
  EXPECT_EQ(byfremdin.parts.size(), 7u);
  EXPECT_EQ(byfremdin.free, std::set<std::string>{"u1.5"});
  for (const PinSets *other : {&bylinkport, &bypackager}) {
    EXPECT_EQ(other->nets, byfremdin.nets);
    EXPECT_EQ(other->parts, byfremdin.parts);
    EXPECT_EQ(other->free, byfremdin.free);
  }
  const std::string frelist = freelist(tst_readfile(work + "/board.fre"));
  EXPECT_NE(frelist.find("u1 : rll2 :\n  5\n"), std::string::npos) << frelist;
  EXPECT_EQ(freelist(tst_readfile(work + "/linkport/board.fre")), frelist);
  EXPECT_EQ(freelist(tst_readfile(pack + "/board.fre")), frelist);

  // lyt with the new netlist: the demo summary program lists its parts and nets with their pins.
  r = tst_runprogram(pack, "opk",
                     {root + "ul/lytsummary.opk", "-cp", "lytsummary", "-ulp", "lytdemo.vdb"}, env);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> lytenv = env;
  lytenv.push_back("VUX_OPKLIB=" + pack + "/lytdemo.vdb");
  // The sanitizer build: the system font library keeps a cache block for the process's life,
  // which the leak check would report as ours.
  ASSERT_EQ(tst_writefile(work + "/lsan.supp", "leak:libfontconfig.so\n"), 0);
  lytenv.push_back("LSAN_OPTIONS=suppressions=" + work + "/lsan.supp");
  r = tst_runprogram(pack, "lyt", {"*runlyt*", bin, "board.ddb", "board", "OPK_QUIT:lytsummary"},
                     lytenv);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string summary = tst_readfile(pack + "/board-summary.txt");
  std::string want = "Netzliste: 7 Bauteile, 6 Netze\n";
  for (const char *p : {"c1", "d1", "j1", "r1", "r2", "r3", "u1"})
    want += "  " + std::string(p) + "\n";
  EXPECT_NE(summary.find(want), std::string::npos) << summary;
  DdbHandle h = ddb_open((pack + "/board.ddb").c_str(), 0);
  ASSERT_GE(h, 0);
  NcvNetlist nl;
  ASSERT_EQ(ncv_readnetlist(h, "board", &nl), 0);
  ddb_close(h);
  ASSERT_EQ(nl.nets.size(), 6u);
  for (const NcvNet &n : nl.nets) {
    int pins = 0;
    for (const NcvPart &p : nl.parts)
      for (const NcvPin &pin : p.pins) pins += pin.net == n.number;
    std::string line = "  Netz " + n.name + ": " + std::to_string(pins) + " Pins\n";
    EXPECT_NE(summary.find(line), std::string::npos) << line << summary;
  }
}

}  // namespace
