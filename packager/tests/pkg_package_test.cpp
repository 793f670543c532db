// The packaging on small fixture designs: logical netlists and part lists written token by
// token, definitions compiled from source into the library, part macros and part infos written
// through the file layer; each design is packaged in-process by a whole run and compared with
// a golden file (tests/golden/pack_<case>.txt; VUX_UPDATE_GOLDEN=1 rewrites them) holding the
// run's message lines and the token dumps of the layout netlists (200), the assignment list
// (201) and the part name markers (250).
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "llc_lib.h"
#include "ncv_dump.h"
#include "pkg_design.h"
#include "pkg_fixture.h"
#include "pkg_gen.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

using namespace pkgtest;

struct Case {
  const char *name;
  std::function<void(const std::string &design, const std::string &lib)> build;
  int result;
  int unnamed = 0, update = 0, report = 0, cleanup = 0;  // the run's parameters
  std::vector<int> more = {};                            // classes dumped besides 200, 201 and 250
};

// Three gates of one part: alternative 0, then the first free one, then the preset's; the
// supply nets are made once for the part.
void gates(const std::string &d, const std::string &l) {
  defs(l, kGates);
  macro(l, "dil14", kDil14);
  std::vector<Attr> u1 = {{"$rpname", "u1"}};
  plan(d, "top", {net("a", 1), net("b", 2), net("y", 3), net("z", 4)},
       {{"g1", "7400", {{"a", 1}, {"b", 2}, {"y", 3}}, u1},
        {"g2", "7400", {{"a", 3}, {"b", 3}, {"y", 4}}, u1},
        {"g3", "7400", {{"a", 4}, {"b", 1}, {"y", 2}}, {{"$rpname", "u1"}, {"$gp", "12"}}}});
}

// A gate preset naming no pin of any alternative.
void badpreset(const std::string &d, const std::string &l) {
  defs(l, kGates);
  macro(l, "dil14", kDil14);
  plan(d, "top", {net("a", 1)},
       {{"g1", "7400", {{"a", 1}}, {{"$rpname", "u1"}}},
        {"g2", "7400", {{"a", 1}}, {{"$rpname", "u1"}, {"$gp", "99"}}}});
}

// Two gate symbols without names share one automatic part named like the first; a third
// opens a second part.
void autoparts(const std::string &d, const std::string &l) {
  defs(l,
       "part dual : so8 {\n  pin (i, o);\n  xlat (i, o) to (1, 2) or (3, 4);\n"
       "  net gnd : (5);\n}\n");
  macro(l, "so8", {"1", "2", "3", "4", "5"});
  plan(d, "top", {net("n1", 1), net("n2", 2)},
       {{"x1", "dual", {{"i", 1}, {"o", 2}}},
        {"x2", "dual", {{"i", 2}, {"o", 1}}},
        {"x3", "dual", {{"i", 1}, {"o", 2}}}});
}

// Pins of a macro not in name order and pins from a part info are found by exact name.
void pinorder(const std::string &d, const std::string &l) {
  defs(l,
       "part res : r0805 {\n  pin (1, 2);\n}\n"
       "part led : led3 {\n  pin (a, k);\n}\n");
  macro(l, "r0805", {"2", "1"});
  partinfo(l, "led3", {"k", "a", "x"});
  plan(d, "top", {net("vin", 1), net("mid", 2), net("gnd", 3)},
       {{"r1", "res", {{"1", 1}, {"2", 2}}}, {"d1", "led", {{"a", 2}, {"k", 3}}}});
}

// A definition missing everywhere and a macro missing: counted errors, nothing written.
void missing(const std::string &d, const std::string &l) {
  defs(l, "part res : r0805 {\n  pin (1, 2);\n}\n");
  plan(d, "top", {net("a", 1)},
       {{"r1", "res", {{"1", 1}, {"2", 1}}}, {"q1", "nosuch", {{"b", 1}}}});
}

// A single net "vin" on two plans and a net of two names on one local number.
void twoplans(const std::string &d, const std::string &l) {
  defs(l, "part res : r0805 {\n  pin (1, 2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "p1", {net("vin", 1), net("@1", 2), net("out", 2)},
       {{"r1", "res", {{"1", 1}, {"2", 2}}}});
  plan(d, "p2", {net("vin", 7), net("gnd", 8)}, {{"r2", "res", {{"1", 7}, {"2", 8}}}});
}

// A numbered block called twice and a block that calls itself.
void blocks(const std::string &d, const std::string &l) {
  defs(l,
       "part res : r0805 {\n  pin (1, 2);\n}\n"
       "part filt : virtual {\n  pin (i, o);\n  call filt;\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "top", {net("in", 1), net("mid", 2), net("out", 3)},
       {{"f1", "filt", {{"i", 1}, {"o", 2}}}, {"f2", "filt", {{"i", 2}, {"o", 3}}}});
  plan(d, "fplan", {net("?i", 1), net("?o", 2)}, {{"r", "res", {{"1", 1}, {"2", 2}}}}, 0, "filt");
}

void recursive(const std::string &d, const std::string &l) {
  defs(l,
       "part res : r0805 {\n  pin (1, 2);\n}\n"
       "part loop : virtual {\n  pin (i);\n  call loop;\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "top", {net("in", 1)}, {{"b1", "loop", {{"i", 1}}}});
  plan(d, "lplan", {net("?i", 1)},
       {{"r", "res", {{"1", 1}, {"2", 1}}}, {"inner", "loop", {{"i", 1}}}}, 0, "loop");
}

// Optional parts: a chain removed in two passes; a driver collision and a net of inputs only.
void optimize(const std::string &d, const std::string &l) {
  defs(l,
       "part buf : so2 {\n  pin (i, o);\n  newattr \"$pintype\" = \"in\" to (i);\n"
       "  newattr \"$pintype\" = \"OUT\" to (o);\n  newattr \"$optimize\" = \"yes\";\n}\n"
       "part src : so1 {\n  pin (o);\n  newattr \"$pintype\" = \"out\" to (o);\n}\n"
       "part sink : so1 {\n  pin (o);\n  newattr \"$pintype\" = \"in\" to (o);\n}\n"
       "part odd : so1 {\n  pin (o);\n  newattr \"$pintype\" = \"output\" to (o);\n}\n");
  macro(l, "so2", {"i", "o"});
  macro(l, "so1", {"o"});
  plan(d, "top", {net("n0", 1), net("n1", 2), net("n2", 3), net("n5", 4)},
       {{"s1", "src", {{"o", 1}}},
        {"s2", "src", {{"o", 1}}},
        {"b0", "buf", {{"i", 1}, {"o", 2}}},
        {"b1", "buf", {{"i", 2}, {"o", 3}}},
        {"k1", "sink", {{"o", 4}}},
        {"k2", "sink", {{"o", 4}}},
        {"x1", "odd", {{"o", 4}}}});
}

// Net types from pin attributes ("!" wins without a warning), "$netname" joining two nets,
// widths onto the pins, test points (mode 1: no single-pin nets, "$tpcnt" 3, never "n.c.").
void netattrs(const std::string &d, const std::string &l) {
  defs(l,
       "part res : r0805 {\n  pin (1, 2);\n  netattr routwidth \"0.3mm\" : (1);\n"
       "  netattr \"$tpcnt\" \"3\" : (2);\n}\n"
       "part reg : so1 {\n  pin (o);\n  netattr \"$netname\" \"VDD\" : (o);\n}\n"
       "part tp : tp1 {\n  pin (p);\n}\n");
  macro(l, "r0805", {"1", "2"});
  macro(l, "so1", {"o"});
  macro(l, "tp1", {"p"});
  plan(d, "top", {net("a", 1), net("b", 2), net("c", 3), net("n.c.", 4), net("single", 5)},
       {{"r1", "res", {{"1", 1, {{"$nettype", "power"}}}, {"2", 2}}},
        {"r2", "res", {{"1", 1, {{"$nettype", "signal"}}}, {"2", 3, {{"$nettype", "!hot"}}}}},
        {"r3", "res", {{"1", 3, {{"$nettype", "cold"}}}, {"2", 4}}},
        {"r4", "res", {{"1", 5}, {"2", 2}}},
        {"u1", "reg", {{"o", 2}}},
        {"u2", "reg", {{"o", 3}}}});
}

// Fixed and internal nets of two symbols of one part are made once; swap data met twice with
// equal values; "?id?" numbered in order; "!unique!" keeps two values apart.
void fixednets(const std::string &d, const std::string &l) {
  defs(l,
       "part pair : so6 {\n  pin (a, b);\n  xlat (a, b) to (1, 2) or (3, 4);\n"
       "  net internal : (5, 6);\n  net gnd : (7);\n  newattr \"$tag\" = \"?id?\";\n}\n"
       "part cap : c0603 {\n  pin (1, 2);\n  newattr \"$volt\" = \"!unique!\";\n}\n");
  macro(l, "so6", {"1", "2", "3", "4", "5", "6", "7"});
  macro(l, "c0603", {"1", "2"});
  plan(d, "top", {net("x", 1), net("y", 2)},
       {{"p1", "pair", {{"a", 1}, {"b", 2}}, {{"$rpname", "u1"}}},
        {"p2", "pair", {{"a", 2}, {"b", 1}}, {{"$rpname", "u1"}}},
        {"c1", "cap", {{"1", 1}, {"2", 2}}, {{"$volt", "16v"}}},
        {"c2", "cap", {{"1", 1}, {"2", 2}}, {{"$volt", "50v"}}}});
}

// A virtual part built of two gates of another definition.
void architecture(const std::string &d, const std::string &l) {
  defs(l,
       "part 7404 : dil14 {\n  pin (a, y);\n"
       "  xlat ((a, 1, 3, 5, 9, 11, 13), (y, 2, 4, 6, 8, 10, 12));\n"
       "  net vcc : (14);\n  net gnd : (7);\n}\n"
       "part inv2 : virtual {\n  pin (i, o);\n  architecture {\n"
       "    part 7404 (a : i, y : net mid);\n    part 7404 (a : net mid, y : o);\n  }\n}\n");
  macro(l, "dil14", kDil14);
  plan(d, "top", {net("in", 1), net("out", 2)}, {{"v1", "inv2", {{"i", 1}, {"o", 2}}}});
}

// Bus pins: the members of a symbol's bus pin meet the bus net's members.
void bus(const std::string &d, const std::string &l) {
  defs(l,
       "part drv : so4 {\n  pin (d.0, d.1);\n  bus (d);\n}\n"
       "part rcv : so4 {\n  pin (q.0, q.1);\n  bus (q);\n}\n");
  macro(l, "so4", {"d.0", "d.1", "q.0", "q.1"});
  plan(d, "top", {net("data", 1), net("data.1", 2)},
       {{"u1", "drv", {{"d", 1}}}, {"u2", "rcv", {{"q", 1}, {"q.1", 2}}}});
}

// Unnamed nets named from their first pin ("_s_" for a single pin in mode 2).
void unnamed(const std::string &d, const std::string &l) {
  defs(l, "part res : r0805 {\n  pin (1, 2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "top", {net("@1", 1), net("@2", 2), net("named", 3)},
       {{"r1", "res", {{"1", 1}, {"2", 2}}}, {"r2", "res", {{"1", 1}, {"2", 3}}}});
}

// Update mode: the library's newer definition wins over the design's copy (off: the copy).
void update(const std::string &d, const std::string &l) {
  defs(d, "part res : r1206 {\n  pin (1, 2);\n}\n");
  defs(l, "part res : r0805 {\n  pin (1, 2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  macro(l, "r1206", {"1", "2"});
  plan(d, "top", {net("a", 1), net("b", 2)}, {{"r1", "res", {{"1", 1}, {"2", 2}}}});
}

// Clean-up: the design's copy of a definition no symbol uses and the part list of a symbol on no
// plan go; the used definition and the run's part lists stay.
void cleanup(const std::string &d, const std::string &l) {
  defs(d, "part old : r0805 {\n  pin (1, 2);\n}\n");
  defs(l, "part res : r0805 {\n  pin (1, 2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "top", {net("a", 1), net("b", 2)}, {{"r1", "res", {{"1", 1}, {"2", 2}}}});
  ASSERT_TRUE(partlist(d, "gone", {{1, "top"}}));
}

// Swap data met twice with different values: a main part and its sub part both give swap
// data for pin 2 of their common part (in different gates).
void swapdiffer(const std::string &d, const std::string &l) {
  defs(l,
       "part m : mainpart so4 {\n  pin (1, 2);\n  swap (1, 2);\n}\n"
       "part s : subpart m {\n  pin (2, 3);\n  swap ((2, 3));\n}\n");
  macro(l, "so4", {"1", "2", "3", "4"});
  plan(d, "top", {net("a", 1), net("b", 2), net("c", 3)},
       {{"x1", "m", {{"1", 1}, {"2", 2}}, {{"$rpname", "u1"}}},
        {"x2", "s", {{"2", 2}, {"3", 3}}, {{"$rpname", "u1"}}}});
}

// A "$rpname" naming a part of another definition: reported, then packaged automatically;
// "$pagename" of a part used on two plans; a pin attribute from the netlist on a pin the symbol
// lacks.
void rpname(const std::string &d, const std::string &l) {
  defs(l,
       "part res : r0805 {\n  pin (1, 2);\n}\n"
       "part cap : c0603 {\n  pin (1, 2);\n}\n"
       "part dual : so4 {\n  pin (a);\n  xlat (a) to (1) or (2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  macro(l, "c0603", {"1", "2"});
  macro(l, "so4", {"1", "2"});
  plan(d, "p1", {net("a", 1), net("b", 2)},
       {{"r1", "res", {{"1", 1}, {"2", 2}}},
        {"c1", "cap", {{"1", 1}, {"2", 2}}, {{"$rpname", "r1"}}},
        {"g1", "dual", {{"a", 1}}, {{"$rpname", "u9"}}}});
  plan(d, "p2", {net("a", 1)}, {{"g2", "dual", {{"a", 1}}, {{"$rpname", "u9"}}}});
}

// The ignore-missing-pins mode adds a pin the macro lacks, with warnings.
void missingpins(const std::string &d, const std::string &l) {
  defs(l, "part res : r0805 {\n  pin (1, 2, 3);\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "top", {net("a", 1), net("b", 2)}, {{"r1", "res", {{"1", 1}, {"2", 2}, {"3", 2}}}});
}

// A single block called twice.
void singletwice(const std::string &d, const std::string &l) {
  defs(l,
       "part res : r0805 {\n  pin (1, 2);\n}\n"
       "part one : virtual {\n  pin (i);\n  call one;\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "top", {net("in", 1)}, {{"s1", "one", {{"i", 1}}}, {"s2", "one", {{"i", 1}}}});
  plan(d, "oplan", {net("?i", 1)}, {{"r", "res", {{"1", 1}, {"2", 1}}}}, 2, "one");
}

// A symbol macro written after its plan was saved: warned once per macro and plan, the advice
// once per run.
void macrodate(const std::string &d, const std::string &l) {
  defs(l, "part res : r0805 {\n  pin (1, 2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  plan(d, "top", {net("a", 1)}, {{"r1", "res", {{"1", 1}, {"2", 1}}}});
  // The unchanged macro is written before the plan (never later, whatever the clock does).
  ASSERT_TRUE(put(d, DDB_CLASS_DGRSYMBOL, "oldsym", [](DdbHandle h) { ints(h, {0}); }));
  ASSERT_TRUE(put(d, DDB_CLASS_DGRPLAN, "top", [](DdbHandle h) {
    ddb_addref(h, DDB_CLASS_DGRSYMBOL, "ressym");
    ddb_addref(h, DDB_CLASS_DGRSYMBOL, "oldsym");
    ints(h, {0});
  }));
  // Element dates count in seconds.
  usleep(1100000);
  ASSERT_TRUE(put(d, DDB_CLASS_DGRSYMBOL, "ressym", [](DdbHandle h) { ints(h, {0}); }));
}

// Two pin groups the layout exchanged (the previous assignment list) are exchanged again by
// the swap data.
void groupswap(const std::string &d, const std::string &l) {
  defs(l, "part sw : so4 {\n  pin (a, b, c, d);\n  swap ((a, b), (c, d));\n}\n");
  macro(l, "so4", {"a", "b", "c", "d"});
  plan(d, "top", {net("n1", 1), net("n2", 2), net("n3", 3), net("n4", 4)},
       {{"s1", "sw", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}}});
  ASSERT_TRUE(put(d, DDB_CLASS_PHYSASSIGN, "board", [](DdbHandle h) {
    ints(h, {1}), str(h, "s1"), str(h, "s1"), ints(h, {4});
    const char *pairs[][2] = {{"a", "c"}, {"b", "d"}, {"c", "a"}, {"d", "b"}};
    for (auto &p : pairs) str(h, p[0]), str(h, p[1]), ints(h, {0, 0});
    ints(h, {2}), str(h, "s1"), str(h, "so4"), ints(h, {0, 0});
  }));
}

// Tag links of a tag symbol's part list: its part's attributes into a symbol's list (1), its
// pin's attributes onto another symbol's pin (2), its attributes onto a named net (3) and onto
// the net at another symbol's pin (4).
void taglinks(const std::string &d, const std::string &l) {
  defs(l,
       "part tag : virtual {\n  pin (p);\n}\n"
       "part res : r0805 {\n  pin (1, 2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  ASSERT_TRUE(
      lognet(d, "top",
             {net("vcc", 1), net("sig", 2), sym("t1", "tag", {{"p", -1}}),
              sym("r1", "res", {{"1", 1}, {"2", 2}}), sym("r2", "res", {{"1", 1}, {"2", 2}})}));
  ASSERT_TRUE(partlist(d, "t1",
                       {{1, "top"},
                        {2, "$nettype", "power"},
                        {3, "p", "$mark", "blue"},
                        {4, "vcc", "", "", 3},
                        {4, "r1", "2", "", 4},
                        {4, "r1", "1", "p", 2},
                        {4, "r2", "", "", 1}}));
  ASSERT_TRUE(partlist(d, "r1", {{1, "top"}}));
  ASSERT_TRUE(partlist(d, "r2", {{1, "top"}}));
}

// Variants: two symbols of a variant group on one part, each its own variant ("$noplc" with
// the variant suffix).
void variants(const std::string &d, const std::string &l) {
  defs(l, "part res : r0805 {\n  pin (1, 2);\n}\n");
  macro(l, "r0805", {"1", "2"});
  const std::string v1 = "$noplc\00301\003", v2 = "$noplc\00302\003";
  plan(d, "top", {net("a", 1), net("b", 2)},
       {{"r1a", "res", {{"1", 1}, {"2", 2}}, {{"$vgrp", "r1"}, {v1, ""}, {"$tol", "1%"}}},
        {"r1b", "res", {{"1", 1}, {"2", 2}}, {{"$vgrp", "r1"}, {v2, ""}, {"$tol", "1%"}}}});
}

const Case kCases[] = {
    {"gates", gates, 0},
    {"badpreset", badpreset, -1},
    {"autoparts", autoparts, 0},
    {"pinorder", pinorder, 0},
    {"missing", missing, -1},
    {"twoplans", twoplans, 0},
    {"blocks", blocks, 0},
    {"recursive", recursive, -1},
    {"optimize", optimize, 0},
    {"netattrs", netattrs, 0},
    {"fixednets", fixednets, 0},
    {"architecture", architecture, 0},
    {"bus", bus, 0},
    {"unnamed1", unnamed, 0, 1},
    {"unnamed2", unnamed, 0, 2},
    {"update0", update, 0, 0, 0, 0, 0, {DDB_CLASS_LOGICLIB}},
    {"update1", update, 0, 0, 1, 0, 0, {DDB_CLASS_LOGICLIB}},
    {"cleanup", cleanup, 0, 0, 0, 0, 1, {DDB_CLASS_LOGICLIB, DDB_CLASS_DGRPARTLIST}},
    {"swapdiffer", swapdiffer, -1},
    {"rpname", rpname, 0},
    {"missingpins0", missingpins, -1, 0, 0, 0},
    {"missingpins1", missingpins, 0, 0, 0, PKG_REPORT_IGNOREPINS},
    {"singletwice", singletwice, -1},
    {"macrodate", macrodate, 0},
    {"groupswap", groupswap, 0},
    {"taglinks", taglinks, 0},
    {"variants", variants, 0},
};

// The case's design and library built and the run's parameters set; the test point definition
// of the run ("" none), its mode into *tpmode.
const char *setup(const Case &c, const std::string &d, const std::string &l, int *tpmode) {
  c.build(d, l);
  *tpmode = std::string(c.name) == "netattrs";
  pkgpar.cur.unnamed = c.unnamed;
  pkgpar.cur.update = c.update;
  pkgpar.cur.report = c.report;
  pkgpar.cur.cleanup = c.cleanup;
  return *tpmode ? "tp" : "";
}

class Package : public PkgTest {};

// Both paths of the tables (fast with indexes, plain) give the goldens.
TEST_F(Package, FixtureDesignsGiveTheGoldenElementsAndMessages) {
  const std::vector<int> classes = {DDB_CLASS_PHYSNETLIST, DDB_CLASS_PHYSASSIGN,
                                    DDB_CLASS_PARTMARKER};
  for (int fast : {1, 0})
    for (const Case &c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (fast ? " fast" : " plain"));
      pkg_fast = fast;
      pkg_hostreset();
      pkg_runreset();
      pkg_tabreset();
      std::string d = file(std::string(c.name) + ".ddb"), l = file(std::string(c.name) + "lib.ddb");
      int tpmode;
      const char *tpdef = setup(c, d, l, &tpmode);
      EXPECT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "tp_", tpdef, tpmode), c.result);
      std::vector<int> dumped = classes;
      dumped.insert(dumped.end(), c.more.begin(), c.more.end());
      std::string got = textlines() + "----\n" + ncvtest::dumpfile(d, dumped);
      tst_expectgoldentext("packager/tests/golden/pack_" + std::string(c.name) + ".txt", got);
    }
  pkg_fast = 1;
}

// A run that fails leaves the design file byte for byte as it was, although it copied
// definitions and macros into it before it failed: every failing fixture; a library whose part
// macro is damaged (the definition is copied first, then the macro cannot be read); a design
// file that the file layer's check rejects is refused before anything is read into the run,
// with the message that names the recovery.
TEST_F(Package, AFailedRunLeavesTheDesignFileAsItWas) {
  const std::string nochange = "Abbruch ohne Veraenderung der Datenbank.";
  for (const Case &c : kCases) {
    if (c.result == 0) continue;
    SCOPED_TRACE(c.name);
    pkg_hostreset();
    pkg_runreset();
    std::string d = file(std::string("f") + c.name + ".ddb"),
                l = file(std::string("f") + c.name + "lib.ddb");
    int tpmode;
    const char *tpdef = setup(c, d, l, &tpmode);
    const std::string before = tst_readfile(d);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "tp_", tpdef, tpmode), -1);
    EXPECT_EQ(tst_readfile(d), before);
    EXPECT_NE(textlines().find(nochange), std::string::npos) << textlines();
  }
  pkgpar.cur = PkgSettings{};
  struct Damage {
    const char *name;
    std::function<void(const std::string &d, const std::string &l)> apply;
    const char *line;  // a line the run writes
  };
  const Damage damages[] = {
      {"macro",
       [](const std::string &, const std::string &l) {
         ASSERT_TRUE(put(l, DDB_CLASS_LAYOUTPART, "dil14", [](DdbHandle h) { str(h, "x"); }));
       },
       nochange.c_str()},
      {"structure",
       [](const std::string &d, const std::string &) {
         // The free list's head (header offset 20) far beyond the file's blocks.
         std::string b = tst_readfile(d);
         b[20] = 0x7F, b[21] = 0x7F, b[22] = 0, b[23] = 0;
         ASSERT_EQ(tst_writefile(d, b), 0);
       },
       "-recover"},
  };
  for (const Damage &x : damages) {
    SCOPED_TRACE(x.name);
    pkg_hostreset();
    pkg_runreset();
    std::string d = file(std::string("d") + x.name + ".ddb");
    std::string l = file(std::string("d") + x.name + "lib.ddb");
    gates(d, l);
    x.apply(d, l);
    const std::string before = tst_readfile(d), lib = tst_readfile(l);
    EXPECT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "", "", 0), -1);
    EXPECT_EQ(tst_readfile(d), before);
    EXPECT_EQ(tst_readfile(l), lib);
    EXPECT_NE(textlines().find(x.line), std::string::npos) << textlines();
  }
  // Intact, the same run copies the definition and succeeds.
  pkg_hostreset();
  pkg_runreset();
  std::string d = file("intact.ddb"), l = file("intactlib.ddb");
  gates(d, l);
  ASSERT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "", "", 0), 0) << textlines();
  DdbHandle h = ddb_open(d.c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(ddb_elemopen(h, DDB_CLASS_LOGICLIB, "7400"), 0);
  ddb_close(h);
}

}  // namespace

namespace {

// A second run on the first run's output (its assignment list and layout netlist read back)
// keeps every net number and writes the same elements.
TEST_F(Package, SecondRunKeepsNumbersAndElements) {
  const std::vector<int> classes = {DDB_CLASS_PHYSNETLIST, DDB_CLASS_PHYSASSIGN,
                                    DDB_CLASS_PARTMARKER};
  for (const Case &c : kCases) {
    if (c.result != 0) continue;
    SCOPED_TRACE(c.name);
    std::string d = file(std::string(c.name) + ".ddb"), l = file(std::string(c.name) + "lib.ddb");
    int tpmode;
    const char *tpdef = setup(c, d, l, &tpmode);
    std::string first;
    for (int run = 0; run < 2; ++run) {
      pkg_hostreset();
      pkg_runreset();
      pkg_tabreset();
      ASSERT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "tp_", tpdef, tpmode), 0) << textlines();
      std::string got = ncvtest::dumpfile(d, classes);
      if (run == 0)
        first = got;
      else
        EXPECT_EQ(got, first);
    }
  }
}

}  // namespace

namespace {

// A gate swap the layout made (the assignment list rewritten by the backannotation) stays in
// the next run: each gate takes the alternative its previous assignment names.
TEST_F(Package, GateSwapInThePreviousAssignmentListIsKept) {
  std::string d = file("swap.ddb"), l = file("swaplib.ddb");
  gates(d, l);
  ASSERT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "", "", 0), 0) << textlines();
  // g1 and g2 exchanged: g1 on the pins of alternative 1, g2 on those of alternative 0.
  struct Pair {
    const char *sym;
    std::vector<std::pair<const char *, int>> pins;
  };
  const std::vector<Pair> swapped = {{"g1", {{"a", 4}, {"b", 5}, {"y", 6}}},
                                     {"g2", {{"a", 1}, {"b", 2}, {"y", 3}}},
                                     {"g3", {{"a", 12}, {"b", 13}, {"y", 11}}}};
  ASSERT_TRUE(put(d, DDB_CLASS_PHYSASSIGN, "board", [&](DdbHandle h) {
    for (const Pair &p : swapped) {
      ints(h, {1}), str(h, p.sym), str(h, "u1"), ints(h, {int(p.pins.size())});
      for (const auto &[lp, pp] : p.pins)
        str(h, lp), str(h, std::to_string(pp)), ints(h, {0, pp - 1});
    }
    ints(h, {2}), str(h, "u1"), str(h, "dil14"), ints(h, {0, 0});
  }));
  DdbHandle h = ddb_open(d.c_str(), 0);
  ASSERT_GE(h, 0);
  std::string want = ncvtest::dumpelem(h, DDB_CLASS_PHYSASSIGN, "board");
  ddb_close(h);
  pkg_hostreset();
  pkg_runreset();
  pkg_tabreset();
  ASSERT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "", "", 0), 0) << textlines();
  h = ddb_open(d.c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(ncvtest::dumpelem(h, DDB_CLASS_PHYSASSIGN, "board"), want);
  ddb_close(h);
}

}  // namespace

namespace {

// What the converters and a connection list program write packages without errors: the
// blinker through wiremorph (definitions from source), the indicator through qmorph (its own
// definitions, pins from part infos), a con_write program's plan.
TEST_F(Package, ConverterNetlistsPackageWithoutErrors) {
  ASSERT_TRUE(tst_needprogram("wiremorph") && tst_needprogram("qmorph") && tst_needprogram("opk") &&
              tst_needprogram("ulrun"));
  const char *src = std::getenv("VUX_SOURCE_DIR");
  std::string root = src ? src : ".", dir = dir_.path();
  tst_writefile(file("blinker.net"), tst_readfile(root + "/demo/blinker.net"));
  TstRun r = tst_runprogram(dir, "wiremorph", {"blinker"});
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char *f : {"pstxprt.dat", "pstxnet.dat"})
    tst_writefile(file(std::string("valid/") + f), tst_readfile(root + "/demo/valid/" + f));
  r = tst_runprogram(dir + "/valid", "qmorph", {"../indicator"});
  ASSERT_EQ(r.code, 0) << r.out;
  r = tst_runprogram(dir, "opk",
                     {root + "/packager/tests/ul/connet.opk", "-cp", "connet", "-ulp", "prog.vdb"});
  ASSERT_EQ(r.code, 0) << r.out;
  r = tst_runprogram(dir, "ulrun", {"prog.vdb", "connet"});
  ASSERT_EQ(r.code, 0) << r.out;
  std::string lib = file("lib.ddb");
  defs(lib,
       "part ne555 : rll2 {\n  pin (1, 2, 3, 4, 5, 6, 7, 8);\n}\n"
       "part res : rll1 {\n  pin (1, 2);\n}\n"
       "part cap : rll3 {\n  pin (1, 2);\n}\n"
       "part led : rll3 {\n  pin (1, 2);\n}\n"
       "part con2 : rll4 {\n  pin (1, 2);\n}\n"
       "part 7400 : dil14 {\n  pin (a, b, y);\n  xlat (a, b, y) to (1, 2, 3) or (4, 5, 6);\n}\n");
  macro(lib, "rll2", {"1", "2", "3", "4", "5", "6", "7", "8"});
  macro(lib, "rll1", {"1", "2"});
  macro(lib, "rll3", {"1", "2"});
  macro(lib, "rll4", {"1", "2"});
  macro(lib, "dil14", kDil14);
  partinfo(lib, "hdr2", {"1", "2"});
  partinfo(lib, "r0805", {"1", "2"});
  partinfo(lib, "led3", {"1", "2", "3"});
  for (const char *design : {"blinker.ddb", "indicator.ddb", "board.ddb"}) {
    SCOPED_TRACE(design);
    pkg_hostreset();
    pkg_runreset();
    pkg_tabreset();
    std::string d = file(design);
    EXPECT_EQ(pkg_run(d.c_str(), lib.c_str(), "", "board", "", "", 0), 0) << textlines();
    EXPECT_EQ(pkgrun.errors, 0) << textlines();
  }
}

}  // namespace

namespace {

// Generated designs of several seeds: the run succeeds and a second run on its output keeps
// every net number and writes the same elements.
TEST_F(Package, GeneratedDesignsRunTwiceAlike) {
  const std::vector<int> classes = {DDB_CLASS_PHYSNETLIST, DDB_CLASS_PHYSASSIGN,
                                    DDB_CLASS_PARTMARKER};
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::string d = file("gen" + std::to_string(seed) + ".ddb");
    std::string l = file("genlib" + std::to_string(seed) + ".ddb");
    ASSERT_EQ(pkggen::generate(d, l, seed, 300), 0);
    std::string first;
    for (int run = 0; run < 2; ++run) {
      pkg_hostreset();
      pkg_runreset();
      pkg_tabreset();
      ASSERT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "", "", 0), 0) << textlines();
      std::string got = ncvtest::dumpfile(d, classes);
      if (run == 0)
        first = got;
      else
        EXPECT_EQ(got, first);
    }
  }
}

}  // namespace

namespace {

// The plain and the fast path of the tables give the same elements, messages, error table and
// free-pin report on generated designs of several seeds and each naming mode of unnamed nets
// (one with test points), first run and second run on its output.
TEST_F(Package, PlainAndFastPathsAgreeOnGeneratedDesigns) {
  const std::vector<int> classes = {DDB_CLASS_PHYSNETLIST, DDB_CLASS_PHYSASSIGN,
                                    DDB_CLASS_PARTMARKER, DDB_CLASS_LOGICLIB};
  ASSERT_EQ(mkdir(file("fast").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(file("plain").c_str(), 0700), 0);
  for (unsigned seed : {4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    pkgpar.cur.unnamed = int(seed % 3);
    std::string out[2];
    for (int fast : {1, 0}) {
      pkg_fast = fast;
      std::string dir = file(fast ? "fast" : "plain");
      std::string d = dir + "/gen.ddb", l = dir + "/genlib.ddb";
      ASSERT_EQ(pkggen::generate(d, l, seed, 200), 0);
      for (int run = 0; run < 2; ++run) {
        pkg_hostreset();
        pkg_runreset();
        pkg_tabreset();
        // Test points on every net for one seed.
        const char *tpdef = seed == 5 ? pkggen::kTestPoint : "";
        ASSERT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "tp_", tpdef, 0), 0) << textlines();
        out[fast] += textlines() + "----\n" + ncvtest::dumpfile(d, classes) + "----\n" +
                     tst_readfile(dir + "/gen.fre") + "----\n" +
                     tst_readfile(dir + "/gen_pack.err");
      }
    }
    EXPECT_FALSE(out[1].empty());
    EXPECT_EQ(out[1], out[0]);
  }
  pkg_fast = 1;
  pkgpar.cur.unnamed = 0;
}

}  // namespace
