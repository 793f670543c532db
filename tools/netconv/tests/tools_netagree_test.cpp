// The layout netlists that fremdin and linkport write, read by the layout model's netlist
// reader and by vux_netconv's: both give the same nets (name, number, priority, minimum
// distance) and parts (name, macro, pins with net and width).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ctl_testddb.h"
#include "ctl_testrun.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "ncv_golden.h"
#include "netconv.h"

namespace {

using ctltest::readFile;
using ctltest::TempDir;
using ctltest::writeFile;

// A netlist as sorted text: nets by name, parts by name, pins by name.
std::string text(std::vector<NcvNet> nets, std::vector<NcvPart> parts) {
  // One generic lambda serves nets, parts and pins, since each has a name member.
  auto byname = [](const auto &a, const auto &b) { return a.name < b.name; };
  // The sort works on by-value copies, so the caller's order stays. Being stable, it keeps entries
  // of equal name in element order, which the comparison then still sees.
  std::stable_sort(nets.begin(), nets.end(), byname);
  std::stable_sort(parts.begin(), parts.end(), byname);
  std::string s;
  char buf[200];
  for (const NcvNet &n : nets) {
    // Distances are compared as text rounded to four decimals, so 11.25 appears as 11.2500.
    // snprintf cuts a line that would not fit into buf.
    std::snprintf(buf, sizeof buf, "net %s %d %d %.4f\n", n.name.c_str(), n.number, n.priority,
                  n.mindist);
    s += buf;
  }
  for (NcvPart &p : parts) {
    s += "part " + p.name + " " + p.macro + "\n";
    std::stable_sort(p.pins.begin(), p.pins.end(), byname);
    for (const NcvPin &pin : p.pins) {
      std::snprintf(buf, sizeof buf, "  %s %d %.4f\n", pin.name.c_str(), pin.net, pin.width);
      s += buf;
    }
  }
  return s;
}

std::string bynetconv(const std::string &file, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  NcvNetlist nl;
  // EXPECT rather than ASSERT, because the fatal macros need a function that returns void.
  EXPECT_EQ(ncv_readnetlist(h, name, &nl), 0);
  ddb_close(h);
  return text(nl.nets, nl.parts);
}

std::string bylayout(const std::string &file, const char *name) {
  // The layout reader fills the global ldm_net, so it is cleared first; otherwise the netlist of
  // an earlier call could mix into this one.
  ldm_resetdata();
  DdbHandle h = ddb_open(file.c_str(), 0);
  // Unlike ncv_readnetlist, this reader works on an element that is already open, so opening and
  // closing it is done here.
  EXPECT_EQ(ddb_elemopen(h, DDB_CLASS_PHYSNETLIST, name), 0);
  EXPECT_EQ(ldm_readnetlist(h), 0);
  ddb_elemclose(h);
  ddb_close(h);
  std::vector<NcvNet> nets;
  std::vector<NcvPart> parts;
  for (int i = 0; i < ldm_net.nnets; i++) {
    const LdmNet &n = ldm_net.nets[i];
    // The trailing 0 is the pin count, which text() does not print.
    nets.push_back({n.NAME, n.NUMBER, n.PRIOR, n.RDIST, 0});
  }
  for (int i = 0; i < ldm_net.nparts; i++) {
    const LdmPart &p = ldm_net.parts[i];
    NcvPart part;
    part.name = p.NAME;
    part.macro = static_cast<const LdmMacro *>(ldm_entry(p.MACRO)->data)->NAME;
    for (int j = 0; j < p.PINN; j++) {
      // Only name, net and width are carried over; the other pin fields keep their defaults and do
      // not enter the text.
      NcvPin pin;
      pin.name = p.pins[j].NAME;
      pin.net = p.pins[j].TREE;
      pin.width = p.pins[j].RWIDTH;
      part.pins.push_back(pin);
    }
    parts.push_back(std::move(part));
  }
  // By now the names are held in strings of nets and parts, so the model can be emptied before
  // they are formatted.
  ldm_resetdata();
  return text(nets, parts);
}

// Part macros with the pins named, at (0, 0), in the order given.
void writemacros(const std::string &file,
                 const std::vector<std::pair<const char *, std::vector<const char *>>> &macros) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  for (const auto &[name, pins] : macros) {
    ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_LAYOUTPART, name, 1), 0);
    // The workspace box and origin, which come before the first record.
    for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
    for (const char *p : pins) {
      // Code 3 opens a pin record: name, then x, y and angle (the three zeros), then the padstack
      // reference.
      ddb_writeint(h, 3);
      ddb_writestr(h, p, 40);
      for (int i = 0; i < 3; i++) ddb_writedbl(h, 0);
      ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "ps");
    }
    ddb_writeint(h, 0);
    ASSERT_EQ(ddb_elemclose(h), 0);
  }
  ASSERT_EQ(ddb_close(h), 0);
}

TEST(NetconvAgreement, FremdinAndLinkportNetlistsReadAlike) {
  TempDir dir;
  // The macros are put into b.ddb before the program runs on "b"; its netlist is read back from
  // that same file. The pins are deliberately listed out of name order.
  writemacros(dir.file("b.ddb"), {{"rll3", {"y", "x"}}, {"rll4", {"3", "1", "2"}}});
  writeFile(dir.file("b.cdi"), readFile(ncvtest::source("tools/fremdin/tests/fixtures/board.cdi")));
  ctltest::RunResult r = ctltest::runProgram(dir.path().string(), "fremdin", {"b"});
  ASSERT_EQ(r.code, 0) << r.out;
  std::string fromfremdin = bynetconv(dir.file("b.ddb"), "b");
  // Two readers that both return nothing would agree as well, so a known part has to be in the
  // text before the comparison counts.
  EXPECT_NE(fromfremdin.find("part u1 rgl7"), std::string::npos);
  EXPECT_EQ(bylayout(dir.file("b.ddb"), "b"), fromfremdin);

  // The layout library of linkport's lists.
  writemacros(dir.file("lib.ddb"),
              {{"dip8", {"8", "7", "6", "5", "4", "3", "2", "1"}}, {"r0805", {"1", "2"}}});
  // The runs share one directory: each form overwrites l.con, and its result is read from l.ddb
  // under the same element name, "board".
  for (const char *form : {"connect", "calay", "racal", "marconi"}) {
    writeFile(
        dir.file("l.con"),
        readFile(ncvtest::source(std::string("tools/linkport/tests/fixtures/") + form + ".con")));
    r = ctltest::runProgram(dir.path().string(), "linkport", {"l", "lib"});
    ASSERT_EQ(r.code, 0) << form << r.out;
    std::string fromlinkport = bynetconv(dir.file("l.ddb"), "board");
    EXPECT_EQ(bylayout(dir.file("l.ddb"), "board"), fromlinkport) << form;
  }
}

}  // namespace
