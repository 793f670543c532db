// The test program sedtool and its pieces: the fixture description reader (every statement, the
// errors with their lines), make, load, save, nets and netcmp on the demo blinker against
// wiremorph's conversion of demo/blinker.net, the netlist normaliser's rules, the exit codes, and
// the fuzz seeds it writes being the stored corpus (VUX_UPDATE_GOLDEN=1 rewrites the corpus).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sch_fixdesc.h"
#include "sch_netnorm.h"
#include "sch_seeds.h"
#include "sch_testutil.h"
#include "tst_run.h"

namespace {

namespace fs = std::filesystem;
using schfix::Toks;

// Puts VUX_SOURCE_DIR in front of a path in the source tree, or the current directory when the
// variable is unset, so a run by hand must start at the top of the tree.
std::string source(const std::string &rel) {
  const char *root = std::getenv("VUX_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + rel;
}

// Binary mode keeps the comparison byte for byte. A file that cannot be opened gives an empty
// string and no error, so the caller notices it only through a failed comparison or search.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ToolTest : public sch::SchTest {
 protected:
  // Runs sedtool in the test's own directory, so a bare name such as bad.txt in the arguments is
  // the file that path("bad.txt") names here.
  TstRun run(const std::vector<std::string> &args) { return tst_runsplit(dir_, "sedtool", args); }
};

// The reader counts lines from 1. An element still open when the text ends is reported one past
// the last line: the two lines of plan a give "3: missing end of a".
TEST_F(ToolTest, DescriptionErrorsNameTheirLine) {
  struct Case {
    const char *text, *err;
  } cases[] = {
      {"plan a\n  part r1 res 0 0\n", "3: missing end of a"},
      {"plan a\nend\nsheet b\n", "3: unknown statement 'sheet'"},
      {"symbol s\n  pin 1 0\nend\n", "2: wrong number of words for pin"},
      {"symbol s\n  pin 1 0 x\nend\n", "2: bad number 'x'"},
      {"symbol s\n  pin 1 0 1e7\nend\n", "2: bad number '1e7'"},
      {"symbol s\n  pin 1 0 nan\nend\n", "2: bad number 'nan'"},
      {"plan p\n  wire 0 0 10 10\nend\n", "2: a segment is horizontal or vertical"},
      {"plan p\n  wire 0 0 0 0\nend\n", "2: empty segment"},
      {"plan p\n  wire 0 0 40000 0\nend\n", "2: bad integer '40000'"},
      {"plan p\n  wire 0 0 10 0\n  wire 20 0 5 0\nend\n", "3: overlapping segments"},
      {"plan p\n  text \"open 0 0\nend\n", "2: unclosed quote"},
      {"plan p\n  part \"\" res 0 0\nend\n", "2: bad name ''"},
      {"plan p\n  mode 3\nend\n", "2: bad integer '3'"},
      {"plan p\n  font standard\n  header 0 0 1 1\nend\n", "3: header must come first"},
      {"plan p\n  font standard\n  rules\nend\n", "3: rules must follow the header"},
      {"plan p\n  poly 0 1 2 3\nend\n", "2: poly TYPE X Y X Y..."},
      {"end\n", "1: unknown statement 'end'"},
      {"symbol s\n  pin 1 0 0 0 pin 7\nend\n", "2: bad integer '7'"},
      {"marker m\n  rules :pin_move=1\nend\n", "2: bad rule assignment ':pin_move=1'"},
      {"marker m\n  rules dgr_rules:pin_move\nend\n",
       "2: bad rule assignment 'dgr_rules:pin_move'"},
      {"marker m\n  rules dgr_rules:pin_move=x\nend\n", "2: bad integer 'x'"},
  };
  for (const Case &c : cases) {
    std::vector<schfix::Elem> elems;
    std::string err;
    EXPECT_EQ(sch_readfixdesc(c.text, &elems, &err), -1) << c.text;
    EXPECT_EQ(err, c.err) << c.text;
    EXPECT_TRUE(elems.empty());
  }
  // One character over the limit is enough for a refusal, and the message repeats the name uncut.
  std::string longname(SED_NAMELEN + 1, 'n');
  std::vector<schfix::Elem> elems;
  std::string err;
  EXPECT_EQ(sch_readfixdesc("plan " + longname + "\nend\n", &elems, &err), -1);
  EXPECT_EQ(err, "1: bad name '" + longname + "'");
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // sedtool opens it.
  std::ofstream(path("bad.txt")) << "plan p\n  wire 0 0 1 1\nend\n";
  TstRun r = run({"make", "bad.txt", "x.ddb"});
  EXPECT_EQ(r.code, 1);
  // The tool puts its own name and the file's in front of the reader's message, and a description
  // that fails must not leave an output file behind.
  EXPECT_EQ(r.err, "sedtool: bad.txt:2: a segment is horizontal or vertical\n");
  EXPECT_FALSE(fs::exists(path("x.ddb")));
}

// Inline integer rule assignments beside rule names, and a pin's tag type.
TEST_F(ToolTest, DescriptionRuleAssignmentsAndTagPins) {
  constexpr double U = SED_CONUNIT;
  std::vector<schfix::Elem> elems;
  std::string err;
  ASSERT_EQ(sch_readfixdesc("marker m\n  rules r1 dgr_rules:pin_move=1 s:p=-3\nend\n"
                            "symbol t\n  pin a 10 0 90 m 2\nend\n",
                            &elems, &err),
            0)
      << err;
  ASSERT_EQ(elems.size(), 2u);
  using namespace schfix;
  // Neither element has a header statement, so both get the default box from -10 to 10 units on
  // each axis.
  const Toks head = header(-10 * U, -10 * U, 10 * U, 10 * U);
  Toks marker, symbol;
  // The record keeps assignments and plain rule names in separate lists, so r1 comes second here
  // although the statement names it first.
  marker.add(head)
      .add(rules({{"dgr_rules", "pin_move", Toks().i(20).i(1)}, {"s", "p", Toks().i(20).i(-3)}},
                 {"r1"}))
      .i(0);
  // The pin's 90 degrees become pi/2 in the record. "m" is the marker it places, the 0 after it
  // the mirror and the last 2 the tag type.
  symbol.add(head).add(rules()).add(named("a", 10 * U, 0, M_PI / 2, 802, "m", 0, 2)).i(0);
  EXPECT_EQ(ldmtok::encode(elems[0].toks), ldmtok::encode(marker));
  EXPECT_EQ(ldmtok::encode(elems[1].toks), ldmtok::encode(symbol));
}

// Every statement gives the fixture builder's records, the header and empty rules put in front
// where missing, the wires of a row or column joined into one line record in order.
TEST_F(ToolTest, DescriptionStatementsAreTheBuildersRecords) {
  constexpr double U = SED_CONUNIT;
  std::vector<schfix::Elem> elems;
  std::string err;
  ASSERT_EQ(sch_readfixdesc(schseed::kDescription, &elems, &err), 0) << err;
  // The loop at the end indexes elems by the six entries of want, so the count has to hold before
  // it starts.
  ASSERT_EQ(elems.size(), 6u);
  using namespace schfix;
  const Toks font = schfix::font({{}, {{0, 0}, {0, 40}}});
  const double r = 2 * U;
  // Placements and texts are scaled by U, while connection lines keep plain integer units:
  // conline(0, 10, ...) is the row at y 10, with two segments meeting at x 30, and conline(1, 30,
  // ...) the column at x 30. The plan's comment is an element of its own, so "top" appears under
  // two classes.
  std::vector<Elem> want = {
      {400, "standard", font},
      {802, "pin",
       Toks()
           .add(header(-r, -r, r, r))
           .add(rules())
           .add(poly(4, {{0, -r, -r}, {0, r, -r}, {0, r, r}, {0, -r, r}}))
           .i(0)},
      {801, "res",
       Toks()
           .add(header(-10 * U, -10 * U, 10 * U, 10 * U))
           .add(rules())
           .add(macromode(0))
           .add(namepat("R?"))
           .add(named("1", 0, 0, 0, 802, "pin"))
           .add(named("2", 20 * U, 0, 0, 802, "pin"))
           .add(text("$", 2 * U, 2 * U))
           .add(text("$val x", 2 * U, -2 * U, M_PI / 2, 1.5, 2, 1))
           .add(poly(0, {{0, 0, 0}, {0, 20 * U, 0}}))
           .i(0)},
      {803, "lab",
       Toks()
           .add(header(-10 * U, -10 * U, 10 * U, 10 * U))
           .add(rules())
           .add(macromode(2))
           .add(named("#", 0, 0, 0, 802, "pin"))
           .add(text("$", 0, 3 * U))
           .i(0)},
      {800, "top",
       Toks()
           .add(header(0, 0, 500 * U, 300 * U))
           .add(rules())
           .add(fontrec("standard"))
           .add(block("blk", 0))
           .add(named("r1", 10 * U, 10 * U, 0, 801, "res"))
           .add(named("r2", 10 * U, 30 * U, M_PI, 801, "res", 1))
           .add(named("vcc", 10 * U, 10 * U, 0, 803, "lab"))
           .add(place(100 * U, 100 * U, M_PI / 2, 801, "res"))
           .add(markerref(0, "pin"))
           .add(textpos(0, "", 1 * U, 2 * U))
           .add(textpos(1, "$val", 5 * U, 6 * U))
           .add(groupmark())
           .add(conline(0, 10, {{10, 30}, {30, 50}}))
           .add(conline(0, 60, {{0, 40, 1}}))
           .add(conline(1, 30, {{10, 30}}))
           .i(0)},
      {8992, "top", comment("Top sheet")},
  };
  for (size_t k = 0; k < want.size(); k++) {
    SCOPED_TRACE(want[k].name);
    EXPECT_EQ(elems[k].cls, want[k].cls);
    EXPECT_EQ(elems[k].name, want[k].name);
    EXPECT_EQ(ldmtok::encode(elems[k].toks), ldmtok::encode(want[k].toks));
  }
}

// The demo blinker: made, loaded and saved through the model; its netlist equals wiremorph's of
// demo/blinker.net; a wire left out parts a net, and netcmp names the difference.
TEST_F(ToolTest, DemoBlinkerNetlistEqualsWiremorphs) {
  const std::string desc = source("schematic/model/tests/blinker.txt");
  fs::copy_file(source("demo/blinker.net"), path("blinker.net"));
  // wiremorph takes the name without its ending and leaves blinker.ddb in the test directory. Its
  // element "netlist" is the reference for both netcmp runs below.
  ASSERT_EQ(tst_runprogram(dir_, "wiremorph", {"blinker"}).code, 0);
  TstRun r = run({"make", desc, "s.ddb"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The plan passes through the model before its nets are asked for; the plan with the cut wire
  // takes the same steps in the same order.
  r = run({"save", "s.ddb", "800", "blinker"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = run({"load", "s.ddb", "800", "blinker"});
  // These 7 nets are the model's own count. The normalised listing below has 6, so the two numbers
  // are not expected to agree.
  EXPECT_EQ(r.out, "loaded 800 blinker: 36 nodes, 7 nets, 7 net names, 0 unnamed symbols\n");
  r = run({"nets", "s.ddb", "blinker"});
  EXPECT_EQ(r.out,
            "part c1 cap\npart d1 led\npart j1 con2\npart r1 res\npart r2 res\npart r3 res\n"
            "part u1 ne555\n"
            "net -: d1.1 r3.2\n"
            "net -: r3.1 u1.3\n"
            "net dis: r1.2 r2.1 u1.7\n"
            "net gnd: c1.2 d1.2 j1.2 u1.1\n"
            "net thr: c1.1 r2.2 u1.2 u1.6\n"
            "net vcc: j1.1 r1.1 u1.4 u1.8\n");
  r = run({"netcmp", "s.ddb", "blinker", "blinker.ddb", "netlist"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "equal: 7 parts, 6 nets\n");

  std::string text = slurp(desc);
  const std::string cut = "  wire 130 -20 150 -20\n";
  // The wire must match the description to the character. If blinker.txt changes, this stops the
  // test with a plain failure, where erase at npos would throw.
  ASSERT_NE(text.find(cut), std::string::npos);
  text.erase(text.find(cut), cut.size());
  std::ofstream(path("cut.txt")) << text;
  ASSERT_EQ(run({"make", "cut.txt", "c.ddb"}).code, 0);
  ASSERT_EQ(run({"save", "c.ddb", "800", "blinker"}).code, 0);
  // A difference gives exit code 1, with "-" for the first file's nets and "+" for the second's.
  // The cut leaves r2.1 alone on a net without name, which is not listed, so only the changed net
  // dis shows.
  r = run({"netcmp", "c.ddb", "blinker", "blinker.ddb", "netlist"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "- net dis: r1.2 u1.7\n+ net dis: r1.2 r2.1 u1.7\n");
}

// Exit code 2 stands for a wrong command line, 1 for a command that was understood but failed.
TEST_F(ToolTest, UsageAndErrors) {
  TstRun r = run({});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err,
            "usage: sedtool make DESC FILE | load FILE CLASS NAME | save FILE CLASS NAME "
            "[OUTNAME] | nets FILE PLAN | netcmp FILE PLAN FILE2 PLAN2 | --seeds DIR\n");
  // A class that load does not accept is wrong usage and is reported ahead of the missing file:
  // x.ddb does not exist here, yet the code is 2 and not 1.
  EXPECT_EQ(run({"load", "x.ddb", "400", "a"}).code, 2);
  r = run({"load", "missing.ddb", "800", "a"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "sedtool: missing.ddb: load failed, error 130\n");
  r = run({"nets", "missing.ddb", "a"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "sedtool: missing.ddb: cannot open, error 130\n");
  r = run({"make", "missing.txt", "x.ddb"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "sedtool: missing.txt: cannot read\n");
}

// Netlists read back: generated names and parts dropped, numbers ignored, an unconnected pin
// equal to an absent one and to a pin alone on a net without name, names in lower case; damage
// refused.
TEST_F(ToolTest, NormalisedNetlists) {
  using schfix::lognet;
  // Builds one symbol record: kind 2, name, macro and pin count, the attribute items closed by 0,
  // then for each pin its name, its net number and a closing 0. Net -1 marks an unconnected pin.
  auto sym = [](const std::string &name, const std::string &macro,
                const std::vector<std::pair<std::string, int>> &pins, const Toks &items = {}) {
    Toks t;
    t.i(2).s(name).s(macro).i(static_cast<int>(pins.size())).add(items).i(0);
    for (const auto &p : pins) t.s(p.first).i(p.second).i(0);
    return t;
  };
  // Stores the tokens as netlist p and returns the normalised text, or "error" with the reason
  // left in err, so that good and damaged input are both checked by one string comparison.
  auto read = [&](const Toks &toks, std::string *err) {
    EXPECT_EQ(schfix::write(path("n.ddb"), {{901, "p", toks}}), 0);
    SchNetlist n;
    if (sch_readnetlistfile(path("n.ddb"), "p", &n, err) != 0) return std::string("error");
    return sch_netlisttext(n);
  };
  std::string err;
  // the model's form: a label symbol, an attribute item, a generated net name, a virtual symbol
  Toks a = Toks()
               .add(sym("R1", "Res", {{"1", 4}, {"2", 9}, {"3", -1}}, Toks().i(3).s("$v").s("1k")))
               .add(sym("#LAB/VCCtop", "lab", {{"#", 4}}))
               .add(sym("U1", "ic", {{"1", 4}, {"2", 9}, {"3", 11}}))
               .i(5)
               .s("V1");
  // Net 4 is VCC and keeps r1.1 and u1.1 once the label's pin is dropped. Net 9 has a generated
  // name and prints as "-". Net 11 holds only u1.3 and has no name, so it goes, as does the
  // unconnected r1.3. V1 has no macro and shows "-" instead.
  const std::string want =
      "part r1 res\npart u1 ic\npart v1 -\nnet -: r1.2 u1.2\nnet vcc: r1.1 u1.1\n";
  EXPECT_EQ(read(lognet({{"VCC", 4}, {"@10009", 9}}, a, 3, 0, "blk"), &err), want);
  // another writer's form: other numbers, no pin 3 at all, no virtual symbol's record kind
  Toks b = Toks()
               .add(sym("u1", "IC", {{"2", 0}, {"1", 1}}))
               .add(sym("r1", "res", {{"1", 1}, {"2", 0}}))
               .i(5)
               .s("v1");
  // Net 0 is a real net here. It has no name record, so it prints as "-" just like the generated
  // name above, and the changed order of parts and pins makes no difference.
  EXPECT_EQ(read(lognet({{"vcc", 1}}, b), &err), want);
  // a named pin alone stays; a net of generated parts' pins alone goes
  Toks c = Toks().add(sym("R1", "res", {{"1", 2}})).add(sym("#B0", "tap", {{"#", 3}}));
  EXPECT_EQ(read(lognet({{"N", 2}, {"BUS", 3}}, c), &err), "part r1 res\nnet n: r1.1\n");
  // Each body breaks in one place. Record kind 9 is unknown, a count of 2 pins with only one
  // following is truncated, and a count of -1 is refused with the symbol record before a pin is
  // read.
  struct Bad {
    Toks toks;
    const char *err;
  } bad[] = {
      {Toks().i(3).i(9).i(0), "netlist p: unknown record"},
      {Toks().i(3).i(1).s("a").i(1).i(7).i(0), "netlist p: bad net record"},
      {Toks().i(3).i(2).s("r").s("m").i(1).i(4).i(0), "netlist p: bad symbol record"},
      {Toks().i(3).i(2).s("r").s("m").i(1).i(0).s("1").i(2).i(8).i(0), "netlist p: bad pin record"},
      {Toks().i(3).i(2).s("r").s("m").i(2).i(0).s("1").i(2).i(0), "netlist p: truncated"},
      {Toks().i(3).i(2).s("r").s("m").i(-1).i(0).i(0), "netlist p: bad symbol record"},
  };
  for (const Bad &k : bad) {
    EXPECT_EQ(read(k.toks, &err), "error");
    EXPECT_EQ(err, k.err);
  }
  SchNetlist none;
  // The file still exists from the last round and holds only p, so this is the error for a missing
  // element, not for a missing file.
  EXPECT_EQ(sch_readnetlistfile(path("n.ddb"), "q", &none, &err), -1);
  EXPECT_EQ(err, "netlist q: no such element");
}

TEST_F(ToolTest, SeedsAreTheStoredCorpus) {
  const std::string corpus = source("schematic/model/tests/corpus");
  // The corpus is rewritten before the comparison, so an update run compares the new files with
  // themselves and shows changes only as modified files in the source tree.
  if (std::getenv("VUX_UPDATE_GOLDEN")) {
    ASSERT_EQ(run({"--seeds", corpus}).code, 0);
  }
  ASSERT_EQ(run({"--seeds", path("seeds")}).code, 0);
  int files = 0;
  for (const auto &e : fs::recursive_directory_iterator(path("seeds"))) {
    if (!e.is_regular_file()) continue;
    files++;
    // The path below the seed directory is kept, so a seed in a subdirectory is compared with the
    // file in the same subdirectory of the corpus.
    std::string rel = fs::relative(e.path(), path("seeds")).string();
    EXPECT_EQ(slurp(e.path().string()), slurp(corpus + "/" + rel)) << rel;
  }
  // Ties the files found to the seed list: a seed that was not written, or two seeds sharing one
  // file name, would make the count too small.
  EXPECT_EQ(files, static_cast<int>(schseed::seeds().size()));
}

}  // namespace
