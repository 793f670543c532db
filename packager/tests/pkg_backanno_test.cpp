// The backannotation's run on small fixture designs (assignment list, layout netlist and part
// lists written by hand, each case changing one thing) with the exact lines it writes after its
// banner, and what it leaves in the design file; the question before a plan is loaded.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cfb_setup.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "ncv_dump.h"
#include "netconv.h"
#include "pkg_fixture.h"
#include "pkg_format.h"
#include "pkg_gen.h"
#include "sed_backanno.h"
#include "sed_batab.h"
#include "tst_files.h"

namespace {

using namespace pkgtest;
using Lines = std::vector<std::string>;

// The design of a case: the records of the assignment list, the layout netlist, the part lists.
struct Fx {
  std::string layout = "board";
  std::vector<PkgAssignRec> assign;
  std::function<void(DdbHandle)> raw201;  // in place of assign
  bool old201 = false;                    // assign's kind 2 records in an old-format element
  NcvNetlist net;
  std::function<void(DdbHandle)> raw200;  // in place of net
  bool old200 = false;                    // an old-format element in place of net
  std::map<std::string, std::vector<PkgListRec>> lists;
};

PkgAssignRec symbol(const std::string &s, const std::string &part, std::vector<PkgAssignPin> pins) {
  PkgAssignRec r;
  r.kind = 1, r.a = s, r.b = part, r.pins = std::move(pins);
  return r;
}
PkgAssignRec package(const std::string &part, const std::string &macro, int index) {
  PkgAssignRec r;
  r.kind = 2, r.a = part, r.b = macro, r.index = index;
  return r;
}
PkgAssignRec netsource(const std::string &net, const std::string &attr, const std::string &sym,
                       const std::string &source) {
  PkgAssignRec r;
  r.kind = 3, r.a = net, r.b = attr, r.c = sym, r.d = source;
  return r;
}
NcvPin lpin(const std::string &name, int part, int pin, std::vector<NcvAttr> attrs = {}) {
  NcvPin p;
  p.name = name;
  p.net = 1;
  p.haskey = 1, p.ints2[0] = part, p.ints2[1] = pin;
  p.attrs = std::move(attrs);
  return p;
}
NcvPart lpart(const std::string &name, const std::string &macro, int index,
              std::vector<NcvPin> pins) {
  NcvPart p;
  p.name = name, p.macro = macro;
  p.has2 = 1, p.int2 = index;
  p.pins = std::move(pins);
  return p;
}

// Two resistors' worth: symbol r1 on layout part r1 (index 0), gate ic1a on u1 (index 1), the
// net attribute "$nettype" of net clk set by ic1a through "$t".
Fx base() {
  Fx f;
  f.assign = {symbol("r1", "r1", {{"1", "1", 0, 0}, {"2", "2", 0, 1}}),
              symbol("ic1a", "u1", {{"a", "1", 1, 0}, {"b", "2", 1, 1}, {"y", "3", 1, 2}}),
              package("r1", "r0805", 0), package("u1", "dil14", 1),
              netsource("clk", "$nettype", "ic1a", "$t")};
  f.net.mode = 1;
  f.net.layout = "board";
  NcvNet clk;
  clk.name = "clk", clk.number = 1, clk.attrs = {{"$nettype", "fast"}};
  f.net.nets = {clk};
  f.net.parts = {lpart("r1", "r0805", 0, {lpin("1", 0, 0, {{"$llname", ""}}), lpin("2", 0, 1)}),
                 lpart("u1", "dil14", 1, {lpin("1", 1, 0), lpin("2", 1, 1), lpin("3", 1, 2)})};
  f.lists["r1"] = {{1, 0, "top", "", ""}, {2, 0, "value", "1k", ""},
                   {2, 0, "$", "r1", ""}, {2, 0, "$ulname", "r0805", ""},
                   {3, 0, "1", "$", "1"}, {3, 0, "2", "$", "2"}};
  f.lists["ic1a"] = {{1, 0, "top", "", ""},    {2, 0, "$rpname", "u1", ""}, {2, 0, "$", "u1", ""},
                     {2, 0, "$t", "slow", ""}, {4, 1, "x", "y", "z"},       {3, 0, "a", "$", "1"},
                     {3, 0, "a", "$net", "n1"}};
  return f;
}

void writeassign(DdbHandle h, const Fx &f) {
  for (const PkgAssignRec &r : f.assign) pkg_writeassignrec(h, r);
  ints(h, {0});
}

void write(const std::string &d, const Fx &f) {
  if (f.old201) {
    // Kind 2 records only: the old format carries no token types.
    std::vector<std::vector<unsigned char>> content;
    for (const PkgAssignRec &r : f.assign)
      if (r.kind == 2)
        for (auto b : {oldint(2), oldstr(r.a), oldint(r.index)}) content.push_back(b);
    content.push_back(oldint(0));
    putold(d, DDB_CLASS_PHYSASSIGN, f.layout, content);
  } else if (f.raw201 || !f.assign.empty()) {
    ASSERT_TRUE(put(d, DDB_CLASS_PHYSASSIGN, f.layout, [&](DdbHandle h) {
      if (f.raw201)
        f.raw201(h);
      else
        writeassign(h, f);
    }));
  }
  if (f.old200) {
    putold(d, DDB_CLASS_PHYSNETLIST, f.layout, {oldint(3), oldint(0)});
  } else if (f.raw200) {
    ASSERT_TRUE(put(d, DDB_CLASS_PHYSNETLIST, f.layout, f.raw200));
  } else {
    DdbHandle h = ddb_open(d.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ncv_writenetlist(h, f.layout.c_str(), f.net), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  DdbHandle h = ddb_open(d.c_str(), 1);
  ASSERT_GE(h, 0);
  for (const auto &[name, recs] : f.lists) ASSERT_EQ(pkg_writepartlist(h, name, recs), 0);
  ASSERT_EQ(ddb_close(h), 0);
  ASSERT_TRUE(put(d, DDB_CLASS_BAREQUEST, f.layout, [](DdbHandle h) { ints(h, {0}); }));
}

// The part list of symbol as "kind a b c" records joined by "|"; "-" when there is none.
std::string list(const std::string &d, const std::string &symbol) {
  DdbHandle h = ddb_open(d.c_str(), 0);
  std::vector<PkgListRec> recs;
  int r = pkg_readpartlist(h, symbol, &recs);
  ddb_close(h);
  if (r != 0) return "-";
  std::string s;
  for (const PkgListRec &e : recs) {
    s += std::to_string(e.kind) + " ";
    if (e.kind == 4) s += std::to_string(e.type) + " ";
    s += e.a + (e.kind >= 2 ? " " + e.b : "") + (e.kind >= 3 ? " " + e.c : "") + "|";
  }
  return s;
}

// The text lines of the run after its banner and its two name lines.
Lines findings() {
  Lines out;
  int n = 0;
  for (const std::string &l : pkg_hostlog)
    if (l.compare(0, 5, "text ") == 0 && ++n > 9) out.push_back(l.substr(5));
  return out;
}

class Backanno : public PkgTest {
 protected:
  int run(const std::string &d, const std::string &layout) {
    char design[PKG_PATHLEN + 1], name[PKG_NAMELEN + 1];
    utl_copypath(design, d.c_str());
    utl_copyname(name, layout.c_str());
    return sed_backannorun(design, name);
  }
};

const char kOk[] = "Es wurden keine Fehler festgestellt.";
const char kNoChange[] = "Abbruch ohne Veraenderung der Datenbank.";
const char kWriteFail[] = "Schreibfehler, die Datenbank ist gestoert!";

struct Case {
  const char *name;
  std::function<void(Fx &)> edit;
  int result;
  Lines lines;
  std::function<void(const std::string &design)> check = nullptr;
};

void rawnet(DdbHandle h, bool partsfirst) {
  ints(h, {3, 6, 1}), str(h, "board");
  auto part = [h] {
    ints(h, {2}), str(h, "r1"), str(h, "r0805"), ints(h, {0, 2});
    ddb_blockbegin(h), ints(h, {0}), ddb_blockend(h), ints(h, {0});
  };
  auto net = [h] { ints(h, {1}), str(h, "clk"), ints(h, {1, 0}); };
  if (partsfirst)
    part(), net();
  else
    net(), part();
  ints(h, {0});
}

// The listing of design d.
std::string listing(const std::string &d) {
  return tst_readfile(d.substr(0, d.size() - 4) + ".ass");
}

const std::vector<Case> kCases = {
    {"unchanged",
     [](Fx &) {},
     0,
     {kOk},
     [](const std::string &d) {
       // Pin attributes come from the layout only; no "$rbname" where it had no value; the net
       // attribute replaces "$t" at the end.
       EXPECT_EQ(list(d, "r1"), "1 top|2 value 1k|2 $ r1|2 $ulname r0805|3 1 $ 1|3 2 $ 2|");
       EXPECT_EQ(list(d, "ic1a"),
                 "1 top|2 $rpname u1|4 1 x y z|2 $ u1|2 $ulname dil14|"
                 "3 a $ 1|3 b $ 2|3 y $ 3|2 $t fast|");
     }},
    {"layout name of 40 bytes cut to 36",
     [](Fx &f) { f.layout = std::string(36, 'l'); },
     0,
     {kOk},
     [](const std::string &d) {
       std::string want = "text Layout Elementname ......: '" + std::string(36, 'l') + "'";
       EXPECT_NE(std::find(pkg_hostlog.begin(), pkg_hostlog.end(), want), pkg_hostlog.end());
       EXPECT_NE(listing(d).find("BACKANNO " + std::string(36, 'l') + ";"), std::string::npos);
     }},
    {"pins of one symbol on two layout parts",
     [](Fx &f) {
       f.net.parts[1].pins.pop_back();
       f.net.parts.push_back(lpart("u2", "dil14", 2, {lpin("4", 1, 2)}));
     },
     -1,
     {"FEHLER : Ungleiche Namen fuer das Bauteil 'ic1a'!", "FEHLER : Layoutbauteil 1: 'u1'!",
      "FEHLER : Layoutbauteil 2: 'u2'!", "FEHLER : Pin: '4'!", kNoChange}},
    {"part without pins passes its new name through its name entry",
     [](Fx &f) { f.net.parts[0] = lpart("r9", "r1206", 0, {}); },
     0,
     {kOk},
     [](const std::string &d) {
       EXPECT_EQ(list(d, "r1"), "1 top|2 value 1k|2 $ r9|2 $ulname r1206|3 1 $ 1|3 2 $ 2|");
       EXPECT_NE(listing(d).find(" r9         = r1 ;\r\n"), std::string::npos) << listing(d);
     }},
    {"empty pin attribute keeps the value, $llname not carried back",
     [](Fx &f) {
       f.net.parts[0].pins[1].attrs = {{"tol", "5%"}, {"tol", ""}, {"$llname", "res"}};
     },
     0,
     {kOk},
     [](const std::string &d) {
       EXPECT_EQ(list(d, "r1"),
                 "1 top|2 value 1k|2 $ r1|2 $ulname r0805|3 1 $ 1|3 2 $ 2|3 2 tol 5%|");
     }},
    {"pin attributes go to the logical pin of the latest key before them",
     [](Fx &f) {
       f.assign.insert(f.assign.begin() + 1, symbol("r1b", "r1", {{"x", "9", 0, 5}}));
       f.lists["r1b"] = {{1, 0, "top", "", ""}};
       f.raw200 = [](DdbHandle h) {
         auto sub = [h](int tag, const std::function<void()> &fn) {
           ints(h, {tag}), ddb_blockbegin(h), fn(), ddb_blockend(h);
         };
         auto key = [&](int a, int b) { sub(3, [&] { ints(h, {a, b}); }); };
         auto attr = [&](const char *n, const char *v) { sub(4, [&] { str(h, n), str(h, v); }); };
         ints(h, {3, 6, 1}), str(h, "board");
         ints(h, {2}), str(h, "r1"), str(h, "r0805"), ints(h, {2});
         sub(2, [&] { ints(h, {0}); });
         ints(h, {0});
         str(h, "1"), ints(h, {1});
         key(0, 0), attr("tol", "1"), key(0, 5), attr("tol", "2"), key(-1, 0), attr("tol", "3");
         ints(h, {0});
         str(h, "2"), ints(h, {1}), key(0, 1), ints(h, {0});
         ints(h, {2}), str(h, "u1"), str(h, "dil14"), ints(h, {3});
         sub(2, [&] { ints(h, {1}); });
         ints(h, {0});
         for (int i = 0; i < 3; ++i)
           str(h, std::to_string(i + 1)), ints(h, {1}), key(1, i), ints(h, {0});
         ints(h, {0});
       };
     },
     0,
     {kOk},
     [](const std::string &d) {
       EXPECT_EQ(list(d, "r1"),
                 "1 top|2 value 1k|2 $ r1|2 $ulname r0805|3 1 $ 1|3 1 tol 1|3 2 $ 2|");
       EXPECT_EQ(list(d, "r1b"), "1 top|2 $ r1|2 $ulname r0805|3 x $ 1|3 x tol 2|");
     }},
    {"symbol of a numbered block listed, its part list not written",
     [](Fx &f) {
       f.assign.insert(f.assign.begin(), symbol("[p1]r5", "r1", {{"1", "1", 0, 0}}));
       f.assign[1].pins[0].part = 7;  // r1's pin 1 is no longer on the layout
     },
     0,
     {kOk},
     [](const std::string &d) {
       EXPECT_EQ(list(d, "[p1]r5"), "-");
       EXPECT_NE(listing(d).find(" [p1]r5     -> r1 :\r\n    1          -> 1 ;\r\n"),
                 std::string::npos)
           << listing(d);
     }},
    {"net attribute of a missing numbered block symbol skipped",
     [](Fx &f) { f.assign.push_back(netsource("clk", "$width", "[p1]x", "$w")); },
     0,
     {kOk},
     [](const std::string &d) { EXPECT_EQ(list(d, "[p1]x"), "-"); }},
    {"net attribute of another missing symbol fails",
     [](Fx &f) { f.assign.push_back(netsource("clk", "$width", "gone", "$w")); },
     -1,
     {"FEHLER : Schaltplanbauteil 'gone' nicht mehr vorhanden!", kWriteFail}},
    {"net attribute pair twice and changed twice",
     [](Fx &f) {
       f.assign.push_back(netsource("clk", "$nettype", "r1", "$u"));
       f.net.nets[0].attrs.push_back({"$nettype", "slow"});
     },
     0,
     {"FEHLER : Fragliches Netz : 'clk'!", "FEHLER : Attribut '$nettype' ist doppelt definiert!",
      "FEHLER : Fragliches Netz : 'clk'!",
      "FEHLER : Das Attribut '$nettype' wurde zweimal veraendert!", kOk},
     [](const std::string &d) {
       EXPECT_NE(list(d, "ic1a").find("|2 $t fast|"), std::string::npos);
     }},
    {"pin changed twice",
     [](Fx &f) { f.net.parts[0].pins[1].ints2[1] = 0; },
     -1,
     {"FEHLER : Fragliches Bauteil : 'r1'!", "FEHLER : Der Pin '1' wurde zweimal veraendert!",
      kNoChange}},
    {"part changed twice",
     [](Fx &f) { f.net.parts[1].int2 = 0; },
     -1,
     {"FEHLER : Das Bauteil 'r1' wurde zweimal veraendert!", kNoChange}},
    {"name in an error line cut to 20 bytes",
     [](Fx &f) {
       f.assign[2].a = "abcdefghijklmnopqrstuvwxyz";
       f.net.parts[1].int2 = 0;
     },
     -1,
     {"FEHLER : Das Bauteil 'abcdefghijklmnopqrst' wurde zweimal veraendert!", kNoChange}},
    {"missing assignment list",
     [](Fx &f) { f.assign.clear(); },
     -1,
     {"FEHLER : Netzliste 'board' wurde so nicht mit dem Packager erstellt!", "database error 128",
      kNoChange}},
    {"part record without macro",
     [](Fx &f) {
       f.raw201 = [f](DdbHandle h) {
         for (const PkgAssignRec &r : f.assign)
           if (r.kind == 2)
             ints(h, {2}), str(h, r.a), ints(h, {r.index});
           else
             pkg_writeassignrec(h, r);
         ints(h, {0});
       };
     },
     0,
     {kOk},
     [](const std::string &d) {
       // Matched by the layout, the names take the layout's macro.
       EXPECT_EQ(list(d, "r1"), "1 top|2 value 1k|2 $ r1|2 $ulname r0805|3 1 $ 1|3 2 $ 2|");
     }},
    {"assignment list of the old element format",
     [](Fx &f) {
       f.old201 = true;
       f.net.parts[0].name = "r7";
     },
     0,
     {kOk},
     [](const std::string &d) {
       EXPECT_NE(listing(d).find(" r7         = r1 ;"), std::string::npos) << listing(d);
     }},
    {"unknown assignment record kind",
     [](Fx &f) { f.raw201 = [](DdbHandle h) {
                   ints(h, {7, 0});
                 }; },
     -1,
     {"database error 6", kNoChange}},
    {"token of the wrong type",
     [](Fx &f) { f.raw201 = [](DdbHandle h) {
                   ints(h, {1, 5, 0});
                 }; },
     -1,
     {"database error 8", kNoChange},
     [](const std::string &) { EXPECT_EQ(ddb_error.elemclass, DDB_CLASS_PHYSASSIGN); }},
    {"layout netlist of the old element format",
     [](Fx &f) { f.old200 = true; },
     -1,
     {"FEHLER : Backannotation nicht moeglich mit diesen Daten!", kNoChange}},
    {"layout netlist without the leading 3",
     [](Fx &f) { f.raw200 = [](DdbHandle h) {
                   ints(h, {1}), str(h, "n"), ints(h, {1, 0});
                 }; },
     -1,
     {"FEHLER : Backannotation nicht moeglich mit diesen Daten!", kNoChange}},
    {"net record after the parts",
     [](Fx &f) { f.raw200 = [](DdbHandle h) { rawnet(h, true); }; },
     -1,
     {"FEHLER : Ungueltiges Netzlistenformat!", kNoChange}},
};

TEST_F(Backanno, CasesGiveTheirLinesAndParts) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    pkg_hostreset();
    Fx f = base();
    c.edit(f);
    std::string d = file("d.ddb");
    unlink(d.c_str());
    write(d, f);
    std::string before = tst_readfile(d);
    std::string layout = f.layout.size() == 36 ? f.layout + "xxxx" : f.layout;
    EXPECT_EQ(run(d, layout), c.result);
    EXPECT_EQ(findings(), c.lines);
    if (c.result != 0) {
      EXPECT_EQ(tst_readfile(d), before);
    }
    if (c.check) c.check(d);
  }
}

}  // namespace

namespace {

// The host's calls other than text lines.
Lines hostcalls() {
  Lines out;
  for (const std::string &l : pkg_hostlog)
    if (l.compare(0, 5, "text ") != 0 && l != "clear") out.push_back(l);
  return out;
}

struct Ask {
  const char *name;
  std::vector<std::string> requests;
  int query, printing;
  std::vector<int> answers;
  std::string choice;
  int result;
  std::string layout;  // the name handed out
  Lines calls;
  bool ran;  // the chosen request is gone
};

const char kQ1[] =
    "ync Netzlistenaenderung im Layout!|Backannotation fuer Layout 'a' durchfuehren?";
const char kQ2[] = "ync Netzlistenaenderung im Layout!|Backannotation durchfuehren?";

const std::vector<Ask> kAsks = {
    {"no request", {}, 0, 0, {}, "", 0, "", {}, false},
    {"one request, yes",
     {"a"},
     0,
     0,
     {1},
     "",
     0,
     "a",
     {kQ1, std::string("msg ") + kOk, "space", "redraw"},
     true},
    {"one request, no", {"a"}, 0, 0, {0}, "", 0, "a", {kQ1}, false},
    {"one request, cancel", {"a"}, 0, 0, {-1}, "", -1, "a", {kQ1}, false},
    {"query names the request", {"a"}, 1, 0, {}, "", 1, "a", {}, false},
    {"plans loaded for printing", {"a"}, 0, 1, {}, "", 0, "a", {}, false},
    {"two requests, none chosen",
     {"a", "b"},
     0,
     0,
     {1, -1},
     "",
     0,
     "a",
     {kQ2, "choose 202 @"},
     false},
    {"two requests, b chosen",
     {"a", "b"},
     0,
     0,
     {1, 0},
     "b",
     0,
     "b",
     {kQ2, "choose 202 @", std::string("msg ") + kOk, "space", "redraw"},
     true},
};

TEST_F(Backanno, QuestionBeforeAPlanLoad) {
  for (const Ask &c : kAsks) {
    SCOPED_TRACE(c.name);
    pkg_hostreset();
    std::string d = file("q.ddb");
    unlink(d.c_str());
    ASSERT_TRUE(put(d, DDB_CLASS_DGRPLAN, "top", [](DdbHandle h) { ints(h, {0}); }));
    for (const std::string &l : c.requests) {
      Fx f = base();
      f.layout = l;
      write(d, f);
    }
    pkg_hostanswers.assign(c.answers.begin(), c.answers.end());
    pkg_hostchoice = c.choice;
    pkg_hostprintload = c.printing;
    char layout[PKG_NAMELEN + 1] = "";
    EXPECT_EQ(sed_backanno(d.c_str(), layout, c.query), c.result);
    EXPECT_EQ(std::string(layout), c.layout);
    Lines want = c.calls;
    for (std::string &w : want)
      if (w == "choose 202 @") w = "choose 202 " + d;
    EXPECT_EQ(hostcalls(), want);
    for (const std::string &l : c.requests) {
      DdbHandle h = ddb_open(d.c_str(), 0);
      bool there = ddb_elemopen(h, DDB_CLASS_BAREQUEST, l.c_str()) == 0;
      ddb_close(h);
      EXPECT_EQ(there, !(c.ran && l == c.layout)) << l;
    }
  }
  // A missing file asks nothing and shows nothing.
  pkg_hostreset();
  char layout[PKG_NAMELEN + 1] = "";
  EXPECT_EQ(sed_backanno(file("none.ddb").c_str(), layout, 0), 0);
  EXPECT_EQ(hostcalls(), Lines{});
}

// A run before a plan's load (query 2) is one change of the design file with that load: it
// stays open, the verdict waiting, until the load tells whether the plan was read; a failed load
// gives it up (the file byte for byte as it was), a load that read the plan commits it. The load
// reads the file with the run's changes meanwhile. A design file that the file layer's check
// rejects is not written.
TEST_F(Backanno, RunBeforeALoadIsOneChangeWithTheLoad) {
  const std::string q =
      "ync Netzlistenaenderung im Layout!|Backannotation fuer Layout 'board' "
      "durchfuehren?";
  for (int ok : {0, 1}) {
    SCOPED_TRACE(ok);
    std::string d = file("l" + std::to_string(ok) + ".ddb");
    write(d, base());
    const std::string before = tst_readfile(d);
    pkg_hostreset();
    pkg_hostanswers = {1};
    char layout[PKG_NAMELEN + 1] = "";
    EXPECT_EQ(sed_backanno(d.c_str(), layout, 2), 0);
    EXPECT_EQ(hostcalls(), Lines{q});
    EXPECT_EQ(sed_backanno(d.c_str(), layout, 1), 0) << "the load sees the request done";
    EXPECT_EQ(sed_backannoend(ok), ok ? 0 : -1);
    if (ok)
      EXPECT_NE(tst_readfile(d), before);
    else
      EXPECT_EQ(tst_readfile(d), before);
    EXPECT_EQ(hostcalls(),
              (Lines{q, ok ? std::string("msg ") + kOk : std::string("err ") + kNoChange, "space",
                     "redraw"}));
    EXPECT_EQ(findings().back(), ok ? kOk : kNoChange);
  }
  EXPECT_EQ(sed_backannoend(1), 0) << "nothing open";
  // A damaged structure: the free list's head far beyond the file's blocks.
  std::string d = file("damaged.ddb");
  write(d, base());
  std::string bytes = tst_readfile(d);
  bytes[20] = 0x7F, bytes[21] = 0x7F, bytes[22] = 0, bytes[23] = 0;
  ASSERT_EQ(tst_writefile(d, bytes), 0);
  pkg_hostreset();
  EXPECT_EQ(run(d, "board"), -1);
  EXPECT_EQ(tst_readfile(d), bytes);
  EXPECT_EQ(findings(), (Lines{"database error 6", kNoChange}));  // the host's text of error 6
}

TEST_F(Backanno, FailedRunShowsTheCallersLine) {
  std::string d = file("f.ddb");
  Fx f = base();
  f.layout = "a";
  f.net.parts[1].int2 = 0;  // part changed twice
  write(d, f);
  pkg_hostanswers = {1};
  char layout[PKG_NAMELEN + 1] = "";
  EXPECT_EQ(sed_backanno(d.c_str(), layout, 0), 0);
  EXPECT_EQ(hostcalls(), (Lines{kQ1, std::string("err ") + kNoChange, "space", "redraw"}));
}

// Requests of two layouts: a run for a deletes only a's; the next question names b, and a
// packager-style reader of b's request still finds it.
TEST_F(Backanno, RunForOneLayoutLeavesTheOthersRequest) {
  std::string d = file("ab.ddb");
  for (const char *l : {"a", "b"}) {
    Fx f = base();
    f.layout = l;
    write(d, f);
  }
  EXPECT_EQ(run(d, "a"), 0);
  char layout[PKG_NAMELEN + 1] = "";
  EXPECT_EQ(sed_backanno(d.c_str(), layout, 1), 1);
  EXPECT_EQ(std::string(layout), "b");
  EXPECT_EQ(run(d, "b"), 0);
  EXPECT_EQ(sed_backanno(d.c_str(), layout, 1), 0);
}

// A write failure injected at every write of the write phase in turn, and a part list that is
// missing, leave the design file byte-identical.
TEST_F(Backanno, FailedWritePhaseLeavesTheFileAsItWas) {
  std::string d = file("w.ddb");
  Fx f = base();
  write(d, f);
  const std::string before = tst_readfile(d);
  int failed = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    tst_writefile(d, before);
    ddb_reset();
    pkg_hostreset();
    ddb_setfaults(0, n);
    int r = run(d, "board");
    bool fired = ddb_faultsfired() > 0;
    ddb_setfaults(0, 0);
    if (r != 0) {
      ++failed;
      EXPECT_EQ(tst_readfile(d), before);
      EXPECT_EQ(findings().back(), kWriteFail);
    }
    if (!fired) {
      EXPECT_EQ(r, 0);
      break;
    }
    ASSERT_LT(n, 500);
  }
  EXPECT_GT(failed, 0);
  // A part list gone since the packager run.
  tst_writefile(d, before);
  ddb_reset();
  pkg_hostreset();
  DdbHandle h = ddb_open(d.c_str(), 1);
  ASSERT_EQ(ddb_elemdelete(h, DDB_CLASS_DGRPARTLIST, "ic1a"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  const std::string without = tst_readfile(d);
  EXPECT_EQ(run(d, "board"), -1);
  EXPECT_EQ(findings(),
            (Lines{"FEHLER : Schaltplanbauteil 'ic1a' nicht mehr vorhanden!", kWriteFail}));
  EXPECT_EQ(tst_readfile(d), without);
}

}  // namespace

namespace {

// Generated designs packaged and edited as a layout editor would: the plain matching of every
// layout pin key against the whole table and the matching through the key map give the same
// lines, elements and listing.
TEST_F(Backanno, PlainAndMappedMatchingAgree) {
  const std::vector<int> classes = {DDB_CLASS_PHYSASSIGN, DDB_CLASS_PARTMARKER,
                                    DDB_CLASS_DGRPARTLIST, DDB_CLASS_BAREQUEST};
  for (unsigned seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    std::string d = file("gen.ddb"), l = file("genlib.ddb");
    ASSERT_EQ(pkggen::generate(d, l, seed, 200), 0);
    pkg_runreset();
    pkg_tabreset();
    ASSERT_EQ(pkg_run(d.c_str(), l.c_str(), "", "board", "", "", 0), 0) << textlines();
    ASSERT_EQ(pkggen::layoutedits(d, "board"), 0);
    const std::string edited = tst_readfile(d);
    std::string out[2];
    for (int plain = 0; plain < 2; ++plain) {
      tst_writefile(d, edited);
      pkg_hostreset();
      sed_basetplain(plain);
      EXPECT_EQ(run(d, "board"), 0);
      out[plain] = textlines() + ncvtest::dumpfile(d, classes) + tst_readfile(file("gen.ass"));
    }
    sed_basetplain(0);
    EXPECT_EQ(out[0], out[1]);
    // Renames were listed.
    EXPECT_EQ(out[0].find("PARTNAMECHG /* Liste der Namensaenderungen */\r\n\r\n"),
              std::string::npos);
  }
}

}  // namespace

namespace {

// Names left empty: the design file is the host's current one, the layout the setup's default
// ("*": the design file's name); a layout name holding "?" is refused before anything is read.
TEST_F(Backanno, EmptyNamesTakeTheCurrentDesignAndTheSetupsLayout) {
  struct Setup {
    const char *element, *layout;
  };
  for (const Setup &c : {Setup{"board", "board"}, Setup{"*", "cur"}}) {
    SCOPED_TRACE(c.element);
    Fx f = base();
    f.layout = c.layout;
    std::string d = file("cur.ddb");
    unlink(d.c_str());
    write(d, f);
    CfbPackSetup s;
    cfb_packdefaults(&s);
    utl_copyname(s.element, c.element);
    ASSERT_EQ(cfb_storepack(file("cfgbake.dat").c_str(), &s), 0);
    pkg_hostreset();
    pkg_hostdesign = "cur.ddb";
    char design[PKG_PATHLEN + 1] = "", layout[PKG_NAMELEN + 1] = "";
    EXPECT_EQ(sed_backannorun(design, layout), 0);
    EXPECT_EQ(std::string(design), "cur.ddb");
    EXPECT_EQ(std::string(layout), c.layout);
    Lines text;
    for (const std::string &l : pkg_hostlog)
      if (l.compare(0, 5, "text ") == 0) text.push_back(l.substr(5));
    ASSERT_GE(text.size(), 9u);
    EXPECT_EQ(text[7], "Design Dateiname ........: 'cur'");
    EXPECT_EQ(text[8], std::string("Layout Elementname ......: '") + c.layout + "'");
  }
  pkg_hostreset();
  char design[PKG_PATHLEN + 1] = "cur", layout[PKG_NAMELEN + 1] = "bo?rd";
  EXPECT_EQ(sed_backannorun(design, layout), -1);
  EXPECT_EQ(findings(), Lines{"Ein Dateiname enthaelt ungueltige Zeichen!"});
}

}  // namespace
