// The run's readers of the logical netlists and part lists: sheets in name order with their
// block headers, symbols with and without macro, attribute records, damaged netlists, the part
// lists with their tag links, the groups; the netlists that the converters and the
// connection-list functions of User Language write, and every golden netlist and part list of the
// schematic model's fixture plans.
#include "pkg_lognet.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "pkg_fixture.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using namespace pkgtest;

// Turns the global tables into one line of text per test, in stored order, so a single comparison
// checks content and order together.
class LogNet : public PkgTest {
 protected:
  std::string sheets() {
    std::string s;
    // Kind and subsheet flag are printed without a separator: "21" is kind 2 with the flag set,
    // and "10" is kind 1 without it, which a plan without block header gets.
    for (const PkgSheet &x : pkgtab.sheets)
      s += x.plan + "/" + x.block + "/" + std::to_string(x.kind) + std::to_string(x.subsheet) + " ";
    return s;
  }
  std::string symbols() {
    std::string s;
    // A symbol without macro shows nothing before the "@", as in "t1(@top)".
    for (const PkgSymData &d : pkgtab.symdata) s += d.name + "(" + d.macro + "@" + d.plan + ") ";
    return s;
  }
};

TEST_F(LogNet, NetlistsInNameOrderWithBlocksAndSymbols) {
  std::string f = file("d.ddb");
  ASSERT_TRUE(lognet(f, "top",
                     {net("gnd", 1), sym("r1", "res", {{"1", 1, {{"$x", "y"}}}}, {{"v", "1k"}}),
                      nomacro("t1"), sym("shared", "res")}));
  // "shared" is also a symbol of "top", there with macro res. "blk" is written second but read
  // first, so the entry with cap must survive, and the duplicate counts as no error.
  ASSERT_TRUE(
      lognet(f, "blk", {sym("c1", "cap", {{"1", 0}, {"2", -1}}), sym("shared", "cap")}, 0, "amp"));
  ASSERT_TRUE(lognet(f, "single", {}, 2, "filt"));
  ASSERT_EQ(pkg_readlognet(f.c_str()), 0);
  EXPECT_EQ(sheets(), "blk/amp/01 single/filt/21 top//10 ");
  // The first plan in name order keeps a symbol both name.
  EXPECT_EQ(symbols(), "c1(cap@blk) r1(res@top) shared(cap@blk) t1(@top) ");
  EXPECT_EQ(pkgrun.errors, 0);
  // A design without logical netlists reads too.
  pkg_tabreset();
  // The file needs some element to exist at all; a layout plan gives a readable database without a
  // logical netlist.
  ASSERT_TRUE(put(file("e.ddb"), DDB_CLASS_LAYOUTPLAN, "x", [](DdbHandle h) { ints(h, {0}); }));
  EXPECT_EQ(pkg_readlognet(file("e.ddb").c_str()), 0);
  EXPECT_EQ(sheets(), "");
}

TEST_F(LogNet, DamagedNetlistsStopTheRun) {
  struct Case {
    const char *name;
    std::function<void(DdbHandle)> tokens;
    const char *line;
  };
  const Case cases[] = {
      {"format",
       [](DdbHandle h) {
         // The netlists that do read begin with format number 3; 2 is refused before a record is
         // looked at.
         ints(h, {2, 0});
       },
       "Ungueltiges logisches Netzlistenformat"},
      {"record kind",
       [](DdbHandle h) {
         ints(h, {3, 7, 0});
       },
       "Ungueltiges logisches Netzlistenformat"},
      {"net record",
       [](DdbHandle h) {
         // After the local number 1 the net's own list begins, which 0 would end at once. The 1
         // there is no kind the reader accepts for a net.
         ints(h, {3, 1}), str(h, "n"), ints(h, {1, 1, 0});
       },
       "Die Datenbankstruktur ist beschaedigt ("},
      {"attribute kind",
       [](DdbHandle h) {
         // A symbol with no pins, then an attribute of kind 4, which the reader does not know. The
         // rest of the element is well formed, so only the kind can cause the error.
         ints(h, {3, 2}), str(h, "s"), str(h, "m"), ints(h, {0, 4}), str(h, "a"), str(h, "v"),
             ints(h, {0, 0});
       },
       "Die Datenbankstruktur ist beschaedigt ("},
      {"token type",
       [](DdbHandle h) {
         // The net's name should follow the record kind 1, but an integer does. The message names
         // the element, here "p".
         ints(h, {3, 1, 5});
       },
       "Der Dateiaufbau ist fehlerhaft (p)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pkg_hostreset();
    pkg_tabreset();
    std::string f = file(std::string(c.name) + ".ddb");
    // The case names double as file names, so their blanks become underscores. This comes before
    // the write, the read and the expected message, which all use the changed path.
    for (auto &ch : f)
      if (ch == ' ') ch = '_';
    ASSERT_TRUE(put(f, DDB_CLASS_LOGNETLIST, "p", c.tokens));
    EXPECT_EQ(pkg_readlognet(f.c_str()), -1);
    std::string want = std::string("FEHLER: ") + c.line;
    // Only the damaged-structure message names the file, cut to 40 characters.
    if (want.back() == '(') want += f.substr(0, 40) + ")";
    EXPECT_EQ(textlines(), want + "!\n");
  }
}

TEST_F(LogNet, PartListsTagLinksAndGroups) {
  std::string f = file("d.ddb");
  ASSERT_TRUE(
      lognet(f, "p1", {sym("a", "m"), sym("b", "m"), sym("c", "m"), sym("d", "m"), sym("e", "m")}));
  // The group key is the first word in lower case, so "U1 rest" puts this symbol into group "u1".
  ASSERT_TRUE(partlist(f, "a",
                       {{2, "$rpname", "U1 rest"},
                        {2, "$", "old"},
                        {3, "1", "$llname", "x"},
                        {3, "1", "$pintype", "in"},
                        {2, "v", "1"}}));
  // The order in the list decides, not a rank among the names: "$rbname" stands first, so b joins
  // "u1" although its "$rpname" says "other".
  ASSERT_TRUE(partlist(f, "b", {{2, "$rbname", "u1"}, {2, "$rpname", "other"}}));
  // The blank "$vgrp" gives no key, so c forms a group under its own name. One tag link stands
  // before the plan record and one after it, to show that a link takes the plan read last, or
  // none.
  ASSERT_TRUE(partlist(f, "c",
                       {{2, "$vgrp", "  "},
                        {4, "sym", "x", "1", 1},
                        {1, "p1"},
                        {4, "net", "gnd", "2", 3},
                        {2, "$llname", "keep?"}}));
  ASSERT_TRUE(partlist(f, "d", {{2, "$vgrp", "u1"}}));
  ASSERT_TRUE(partlist(f, "e", {}));
  ASSERT_EQ(pkg_readlognet(f.c_str()), 0);
  // The part lists are looked up for the symbols the netlists gave, so pkg_readlognet has to run
  // first.
  ASSERT_EQ(pkg_readsymdata(f.c_str()), 0);
  const PkgSymData &a = pkgtab.symdata[size_t(pkg_findsymdata("a"))];
  ASSERT_EQ(a.attrs.size(), 2u);  // "$" left out
  EXPECT_EQ(a.attrs[1].value, "1");
  ASSERT_EQ(a.pinattrs.size(), 1u);  // "$llname" left out
  EXPECT_EQ(a.pinattrs[0].name, "$pintype");
  const PkgSymData &c = pkgtab.symdata[size_t(pkg_findsymdata("c"))];
  EXPECT_EQ(c.tag, 1);
  EXPECT_EQ(c.attrs.size(), 1u);
  // Tag links sorted by type, names and plan, each with the plan read before it.
  ASSERT_EQ(pkgtab.taglinks.size(), 2u);
  EXPECT_EQ(pkgtab.taglinks[0].plan, "");
  EXPECT_EQ(pkgtab.taglinks[1].type, 3);
  EXPECT_EQ(pkgtab.taglinks[1].plan, "p1");
  EXPECT_EQ(pkgtab.taglinks[1].symbol, "c");
  // The result is the position in the sorted table: the link of type 3 follows the one of type 1.
  EXPECT_EQ(pkg_findtaglink(3, "net", "gnd", "p1"), 1);
  // Groups: the first of "$rpname", "$rbname", "$vgrp" (first word, lower case), else the name;
  // a chain from the last symbol in name order.
  std::string groups;
  for (const PkgGroup &g : pkgtab.groups) {
    groups += g.key + ":";
    // The head is an index into symdata, groupnext leads to the next member and a negative index
    // ends the chain. Symbols a, b and d give "dba".
    for (int i = g.head; i >= 0; i = pkgtab.symdata[size_t(i)].groupnext)
      groups += pkgtab.symdata[size_t(i)].name;
    groups += " ";
  }
  EXPECT_EQ(groups, "c:c e:e u1:dba ");
  char v[PKG_VALUELEN + 1];
  // The first member in chain order that has the attribute decides: d has no "$rpname", then b
  // gives "other", and a is not reached.
  EXPECT_EQ(pkg_groupattr("u1", "$rpname", v, PKG_NAMELEN), 0);
  EXPECT_STREQ(v, "other");  // b comes before a in the chain
  EXPECT_EQ(pkg_groupattr("u1", "$vgrp", v, PKG_NAMELEN), 0);
  EXPECT_STREQ(v, "u1");
  // A blank value counts as no value, with the same result as a group that does not exist.
  EXPECT_EQ(pkg_groupattr("c", "$vgrp", v, PKG_NAMELEN), -1);  // blank
  EXPECT_EQ(pkg_groupattr("zz", "$vgrp", v, PKG_NAMELEN), -1);
}

TEST_F(LogNet, MissingPartListStopsTheRun) {
  std::string f = file("d.ddb");
  // The netlist names x1 but no part list is written for it. Reading the netlist still succeeds;
  // the gap shows only in pkg_readsymdata.
  ASSERT_TRUE(lognet(f, "p2", {sym("x1", "m")}));
  ASSERT_EQ(pkg_readlognet(f.c_str()), 0);
  EXPECT_EQ(pkg_readsymdata(f.c_str()), -1);
  EXPECT_EQ(textlines(), "FEHLER: Attributdaten zu Symbol 'x1' Blatt 'p2' nicht gefunden!\n");
  EXPECT_EQ(pkgrun.errors, 1);
  // The run also keeps the name of the symbol of its first error.
  EXPECT_STREQ(pkgrun.firstsym, "x1");
}

TEST_F(LogNet, CurrentSymbolLists) {
  char v[PKG_VALUELEN + 1];
  // On the still empty list the lookup gives -1. Below, 0 means found in full and 1 means found
  // but cut to the given length.
  EXPECT_EQ(pkg_symattr("$x", v, PKG_NAMELEN), -1);
  pkg_setsymattr("$x", "1");
  pkg_setsymattr("$y", std::string(60, 'y').c_str());
  // Setting a name again replaces its value and adds no second entry.
  pkg_setsymattr("$x", "2");
  EXPECT_EQ(pkg_symattr("$x", v, PKG_NAMELEN), 0);
  EXPECT_STREQ(v, "2");
  // The length does not count the closing zero: 5 gives five characters of the sixty, so the
  // buffer needs room for six.
  EXPECT_EQ(pkg_symattr("$y", v, 5), 1);
  EXPECT_STREQ(v, "yyyyy");
  pkg_setsympinattr("1", "$n", "a");
  pkg_setsympinattr("2", "$n", "b");
  // Pin and name together are the key: this replaces the entry of pin 1 in its place and leaves
  // that of pin 2, so two entries remain.
  pkg_setsympinattr("1", "$n", "c");
  ASSERT_EQ(pkgtab.curpinattrs.size(), 2u);
  EXPECT_EQ(pkgtab.curpinattrs[0].value, "c");
}

// What the converters and the connection-list functions write reads cleanly.
TEST(LogNetSources, ConvertersAndConnectionListsReadCleanly) {
  ASSERT_TRUE(tst_needprogram("wiremorph") && tst_needprogram("qmorph") && tst_needprogram("opk") &&
              tst_needprogram("ulrun"));
  TstDir dir("pkgsrc.");
  // Without the variable the sources are looked for from the current folder.
  const char *src = std::getenv("VUX_SOURCE_DIR");
  std::string root = src ? src : ".";
  // The inputs are copied because the converters run in the temporary folder, which keeps their
  // output out of the source tree.
  tst_writefile(dir.file("blinker.net"), tst_readfile(root + "/demo/blinker.net"));
  TstRun r = tst_runprogram(dir.path(), "wiremorph", {"blinker"});
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char *f : {"pstxprt.dat", "pstxnet.dat"})
    tst_writefile(dir.file(std::string("valid/") + f), tst_readfile(root + "/demo/valid/" + f));
  // This converter runs inside "valid", where its two inputs lie; "../indicator" puts the result
  // beside the other designs, where the cases below look for it.
  r = tst_runprogram(dir.path() + "/valid", "qmorph", {"../indicator"});
  ASSERT_EQ(r.code, 0) << r.out;
  // First the User Language source is compiled into prog.vdb, then ulrun executes it from there;
  // board.ddb must exist after that for the third case.
  r = tst_runprogram(dir.path(), "opk",
                     {root + "/packager/tests/ul/connet.opk", "-cp", "connet", "-ulp", "prog.vdb"});
  ASSERT_EQ(r.code, 0) << r.out;
  r = tst_runprogram(dir.path(), "ulrun", {"prog.vdb", "connet"});
  ASSERT_EQ(r.code, 0) << r.out;
  struct Case {
    const char *file;
    const char *plans;
    // 0 means that the count is not checked, only that there are symbols.
    size_t symbols;
  };
  const Case cases[] = {
      {"blinker.ddb", "netlist", 7}, {"indicator.ddb", "valid", 0}, {"board.ddb", "plan1", 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // This test has no fixture, so it clears the global messages, tables and error count itself
    // before each design.
    pkg_hostreset();
    pkg_tabreset();
    pkgrun.errors = 0;
    std::string f = dir.file(c.file);
    ASSERT_EQ(pkg_readlognet(f.c_str()), 0);
    ASSERT_EQ(pkg_readsymdata(f.c_str()), 0);
    EXPECT_EQ(pkgrun.errors, 0);
    std::string plans;
    for (const PkgSheet &s : pkgtab.sheets) plans += s.plan;
    // The plan names are joined without a separator, so a second sheet in a design would fail the
    // comparison too.
    EXPECT_EQ(plans, c.plans);
    if (c.symbols) {
      EXPECT_EQ(pkgtab.symdata.size(), c.symbols);
    }
    EXPECT_FALSE(pkgtab.symdata.empty());
    // As many groups as symbols means that no two symbols share a part in these designs.
    EXPECT_EQ(pkgtab.groups.size(), pkgtab.symdata.size());
  }
}

std::string lower(std::string s) {
  // The cast matters for characters above 127: where char is signed they are negative, and tolower
  // is undefined for such values.
  for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every netlist the schematic model writes for its fixture plans reads: its sheet, a symbol for
// every part list entry of the plan (and "#", the symbol without a valid name, the only one
// without an entry), the part and "$" pin attributes and the tag links of those entries.
TEST_F(LogNet, EveryGoldenNetlistOfTheSchematicModelReads) {
  // the schematic model's listing: "==== plan" sections of "== 901" and "== 850 name" elements
  std::vector<TstListedElem> golden = tst_readlisting("schematic/model/tests/golden/netlists.txt");
  // Guards against an empty or cut listing, with which the loop would check little or nothing.
  ASSERT_GE(golden.size(), 8u);
  std::set<std::string> seen;
  // The loop has no step of its own: the inner loop moves k past all elements of one section, and
  // each section becomes one design file. It relies on the elements of a plan standing together in
  // the listing.
  for (size_t k = 0; k < golden.size();) {
    const std::string plan = golden[k].section;
    SCOPED_TRACE(plan);
    std::string f = file(plan + ".ddb");
    // Names are compared in lower case on both sides, so a difference in case between netlist and
    // part list does not count.
    std::set<std::string> entries;
    bool hasnet = false;
    for (; k < golden.size() && golden[k].section == plan; k++) {
      const TstListedElem &e = golden[k];
      ASSERT_TRUE(put(f, e.cls, e.name, [&](DdbHandle h) {
        for (const auto &[kind, text] : e.toks)
          if (kind == 'I')
            ints(h, {std::stoi(text)});
          else
            str(h, text);
      }));
      if (e.cls == DDB_CLASS_DGRPARTLIST) entries.insert(lower(e.name));
      hasnet = hasnet || e.cls == DDB_CLASS_LOGNETLIST;
    }
    // A section without a logical netlist has nothing to read here. k already stands on the next
    // section, so skipping is enough.
    if (!hasnet) continue;
    seen.insert(plan);
    pkg_tabreset();
    pkg_hostreset();
    pkg_runreset();
    ASSERT_EQ(pkg_readlognet(f.c_str()), 0) << textlines();
    EXPECT_EQ(pkgrun.errors, 0);
    ASSERT_EQ(pkgtab.sheets.size(), 1u);
    EXPECT_EQ(lower(pkgtab.sheets[0].plan), lower(plan));
    std::set<std::string> symbols;
    for (const PkgSymData &d : pkgtab.symdata) symbols.insert(lower(d.name));
    // "#" has no part list entry, so it must leave the set before the comparison; the erase also
    // tells whether it was there.
    const bool hash = symbols.erase("#") > 0;
    EXPECT_EQ(symbols, entries);
    int rc = pkg_readsymdata(f.c_str());
    if (hash) {
      // For a plan with "#" the failed read is the expected result, and the message must name that
      // symbol. The checks after it apply to successful reads only.
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(textlines(), "FEHLER: Attributdaten zu Symbol '#' Blatt '" + lower(plan) +
                                 "' nicht gefunden!\n");
      continue;
    }
    ASSERT_EQ(rc, 0) << textlines();
    EXPECT_EQ(pkgrun.errors, 0);
  }
  // The plans are listed by name so that one that disappears from the listing, or loses its
  // netlist, is noticed.
  EXPECT_EQ(seen, (std::set<std::string>{"empty", "sub", "virt", "logo", "hash", "labels", "areas",
                                         "tags", "bus"}));
  // the tag plan's entries as the model wrote them
  std::string f = file("tags.ddb");
  // The tables still hold the last plan of the loop, so they are cleared and the file that the
  // loop wrote for "tags" is read again.
  pkg_tabreset();
  ASSERT_EQ(pkg_readlognet(f.c_str()), 0);
  ASSERT_EQ(pkg_readsymdata(f.c_str()), 0);
  const int r6 = pkg_findsymdata("R6");
  ASSERT_GE(r6, 0);
  std::string attrs;
  for (const PkgAttr &a : pkgtab.symdata[size_t(r6)].attrs) attrs += a.name + "=" + a.value + " ";
  for (const PkgPinAttr &a : pkgtab.symdata[size_t(r6)].pinattrs)
    attrs += a.pin + "/" + a.name + "=" + a.value + " ";
  EXPECT_EQ(attrs, "$val=10k note=x 1/$pv=p ");
  std::string links;
  for (const PkgTagLink &t : pkgtab.taglinks)
    links += std::to_string(t.type) + ":" + t.first + ">" + t.second + "." + t.pin + "@" + t.plan +
             "(" + t.symbol + ") ";
  // Each link reads type:first>second.pin@plan(symbol). The last, "4:p>R6.2@tags(T3)", is the only
  // one with a pin. Links of one type are ordered by their names, so both "#" links come before
  // "n".
  EXPECT_EQ(links,
            "1:s>R6.@tags(T3) 3:#>GND.@tags(#LAB/GNDtags) 3:#>VCC.@tags(#LAB/VCCtags) "
            "3:n>VCC.@tags(T3) 4:p>R6.2@tags(T3) ");
}

}  // namespace
