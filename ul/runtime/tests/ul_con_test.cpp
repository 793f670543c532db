// Connection-list functions: the name rules of parts, pins and nets, the logical netlist and
// part list entries read back token by token, the logical library compiler on the demo source
// and on a text (messages on the host's text output), simple part definitions written and read
// back as source, and part attributes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "ddb.h"
#include "tst_files.h"
#include "ul_host.h"

namespace {

using U = UlCall;
using Tok = std::variant<int, std::string>;

std::string &screen() {
  static std::string s;
  return s;
}

class Con : public UlHost {
 protected:
  void SetUp() override {
    UlHost::SetUp();
    screen().clear();
    uli_host.textout = [](const char *t) { screen() += t; };
  }
};

// The tokens of element (cls, name) of file, read as the expected ones say (int or string); the
// element must end right after them. Failures are reported at the first differing token.
void expecttokens(const std::string &file, int cls, const char *name,
                  const std::vector<Tok> &want) {
  SCOPED_TRACE(std::string("element ") + name);
  DdbHandle h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemopen(h, cls, name), 0) << ddb_error.code;
  for (size_t i = 0; i < want.size(); i++) {
    if (const int *v = std::get_if<int>(&want[i])) {
      int got = 0;
      ASSERT_EQ(ddb_readint(h, &got), 0) << "token " << i;
      EXPECT_EQ(got, *v) << "token " << i;
    } else {
      char buf[256];
      ASSERT_EQ(ddb_readstr(h, buf, 255), 0) << "token " << i;
      EXPECT_EQ(std::string(buf), std::get<std::string>(want[i])) << "token " << i;
    }
  }
  int extra;
  EXPECT_LT(ddb_readint(h, &extra), 0);
  EXPECT_EQ(ddb_error.code, DDB_ERR_EOD);
  ddb_close(h);
}

bool exists(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return false;
  bool found = ddb_elemopen(h, cls, name) == 0;
  ddb_close(h);
  return found;
}

TEST_F(Con, NamesPartsAndPins) {
  U c;
  std::string n40(40, 'a'), n41(41, 'a');
  struct Case {
    const char *fn;
    std::vector<std::string> args;
    int want;
  } cases[] = {
      {"con_storepart", {"U1", "7400"}, 0},
      {"con_storepart", {"u1", "x"}, -2},  // names are lowered: the same part
      {"con_storepart", {"", "x"}, -1},
      {"con_storepart", {"r1", ""}, -1},
      {"con_storepart", {"a b", "x"}, -1},
      {"con_storepart", {"a\tb", "x"}, -1},
      {"con_storepart", {n41, "x"}, -1},
      {"con_storepart", {n40, "x"}, 0},
      {"con_storepin", {"u1", "1", "VCC"}, 0},
      {"con_storepin", {"u1", "1", "gnd"}, -3},  // a second net
      {"con_storepin", {"u1", "1", "vcc"}, -3},  // also the same net
      {"con_storepin", {"U1", "2", ""}, 0},      // a pin without a net ...
      {"con_storepin", {"u1", "2", "gnd"}, 0},   // ... takes one later
      {"con_storepin", {"u1", "2", "gnd"}, -3},
      {"con_storepin", {"nope", "1", "n"}, -2},
      {"con_storepin", {"u1", "", "n"}, -1},
      {"con_storepin", {"u1", "3", "bad net"}, -1},
      {"con_storepin", {"u1", n41, "n"}, -1},
  };
  for (const Case &k : cases) {
    std::vector<UliCell> args;
    for (const std::string &a : k.args) args.push_back(U::S(a.c_str()));
    ASSERT_EQ(c.call(k.fn, args), 0);
    EXPECT_EQ(c.ri(), k.want) << k.fn << " " << k.args[0] << " " << k.args[1];
  }
}

TEST_F(Con, WrittenNetlistAndPartEntries) {
  std::string file = dir.file("plan.ddb");
  U c;
  auto call = [&](const char *fn, std::vector<const char *> a) {
    std::vector<UliCell> args;
    for (const char *s : a) args.push_back(U::S(s));
    EXPECT_EQ(c.call(fn, args), 0);
    return c.ri();
  };
  ASSERT_EQ(call("con_storepart", {"U2", "7404"}), 0);
  ASSERT_EQ(call("con_storepart", {"u1", "7400"}), 0);
  ASSERT_EQ(call("con_storepart", {"r1", "r"}), 0);
  ASSERT_EQ(call("con_storepin", {"u1", "b", "vcc"}), 0);  // net 0
  ASSERT_EQ(call("con_storepin", {"u1", "a", "gnd"}), 0);  // net 1
  ASSERT_EQ(call("con_storepin", {"r1", "2", "GND"}), 0);
  ASSERT_EQ(call("con_storepin", {"r1", "1", ""}), 0);
  ASSERT_EQ(call("con_write", {file.c_str(), "Plan1"}), 0);
  // Nets in name order with the numbers of their first naming; parts and pins in name order.
  expecttokens(file, DDB_CLASS_LOGNETLIST, "plan1",
               {3,                                                //
                1, "gnd", 1,      0, 1, "vcc", 0,  0,             //
                2, "r1",  "r",    2, 0, "1",   -1, 0, "2", 1, 0,  //
                2, "u1",  "7400", 2, 0, "a",   1,  0, "b", 0, 0,  //
                2, "u2",  "7404", 0, 0,                           //
                0});
  for (const char *part : {"r1", "u1", "u2"})
    expecttokens(file, DDB_CLASS_DGRPARTLIST, part, {1, "plan1", 0});
  // The list is gone after writing: a second write has nothing to write.
  EXPECT_EQ(call("con_write", {file.c_str(), "plan2"}), -2);
  EXPECT_FALSE(exists(file, DDB_CLASS_LOGNETLIST, "plan2"));
  // Parts alone: pin count 0 and no nets. A part's entry loses the attributes it held.
  ASSERT_EQ(call("con_setddbpattrib", {file.c_str(), "u1", "plan1", "$value", "10k"}), 0);
  ASSERT_EQ(call("con_storepart", {"u1", "7400"}), 0);
  ASSERT_EQ(call("con_write", {file.c_str(), "plan1"}), 0);
  expecttokens(file, DDB_CLASS_LOGNETLIST, "plan1", {3, 2, "u1", "7400", 0, 0, 0});
  expecttokens(file, DDB_CLASS_DGRPARTLIST, "u1", {1, "plan1", 0});
  // Refused parameters clear the list all the same.
  ASSERT_EQ(call("con_storepart", {"u9", "x"}), 0);
  EXPECT_EQ(call("con_write", {file.c_str(), "bad plan"}), -1);
  EXPECT_EQ(call("con_write", {file.c_str(), "plan3"}), -2);
  ASSERT_EQ(call("con_storepart", {"u9", "x"}), 0);
  EXPECT_EQ(call("con_write", {"", "plan3"}), -1);
  EXPECT_EQ(call("con_storepin", {"u9", "1", ""}), -2);
  // A file that cannot be written.
  ASSERT_EQ(call("con_storepart", {"u9", "x"}), 0);
  EXPECT_EQ(call("con_write", {dir.file("no/such/dir.ddb").c_str(), "plan3"}), -3);
  // con_clear empties the list and restarts the net numbers.
  ASSERT_EQ(call("con_storepart", {"u9", "x"}), 0);
  ASSERT_EQ(call("con_storepin", {"u9", "1", "zz"}), 0);
  c.call("con_clear", {});
  ASSERT_EQ(call("con_storepart", {"u9", "x"}), 0);
  ASSERT_EQ(call("con_storepin", {"u9", "1", "yy"}), 0);
  ASSERT_EQ(call("con_write", {file.c_str(), "plan4"}), 0);
  expecttokens(file, DDB_CLASS_LOGNETLIST, "plan4",
               {3, 1, "yy", 0, 0, 2, "u9", "x", 1, 0, "1", 0, 0, 0});
}

TEST_F(Con, CompilerOnTheDemoLibraryAndOnAText) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  std::string lib = dir.file("lib.ddb"), def = std::string(src) + "/demo/parts.def";
  U c;
  ASSERT_EQ(c.call("con_compiledefmake", {U::S(lib.c_str()), U::S(def.c_str()), U::S("")}), 0);
  EXPECT_EQ(c.ri(), 0) << screen();
  EXPECT_NE(screen().find("Es wurden keine Fehler festgestellt."), std::string::npos) << screen();
  ASSERT_EQ(c.call("con_getlogpart", {U::S(lib.c_str()), U::S("7400"), U::I(72), U::S("alt")}), 0);
  EXPECT_EQ(c.ri(), 0);
  std::string text = uli_cellstr(c.arg(4));
  EXPECT_NE(text.find("7400"), std::string::npos) << text;
  EXPECT_NE(text.find("dil14"), std::string::npos) << text;
  // A source text; a faulty one leaves the library as it was.
  screen().clear();
  std::string lib2 = dir.file("lib2.ddb");
  ASSERT_EQ(c.call("con_compiledefmake", {U::S(lib2.c_str()), U::S(""),
                                          U::S("defmake\npart nd : so8 { pin (a); }\nend.\n")}),
            0);
  EXPECT_EQ(c.ri(), 0) << screen();
  EXPECT_TRUE(exists(lib2, DDB_CLASS_LOGICLIB, "nd"));
  EXPECT_NE(screen().find("Es wurden keine Fehler festgestellt."), std::string::npos) << screen();
  screen().clear();
  ASSERT_EQ(c.call("con_compiledefmake",
                   {U::S(lib2.c_str()), U::S(""), U::S("defmake part bad : { pin (; }")}),
            0);
  EXPECT_EQ(c.ri(), -1);
  EXPECT_NE(screen().find("Abbruch ohne Veraenderung der Datenbank."), std::string::npos)
      << screen();
  EXPECT_FALSE(exists(lib2, DDB_CLASS_LOGICLIB, "bad"));
  ASSERT_EQ(c.call("con_compiledefmake", {U::S(""), U::S(def.c_str()), U::S("")}), 0);
  EXPECT_EQ(c.ri(), -1);
}

// A string array cell of the texts (null: an int element).
UliCell strarray(std::vector<const char *> texts) {
  UliCell a;
  uli_celltemplate(&a);
  a.type = ULI_VOID;
  a.slab = -1;
  for (size_t i = 0; i < texts.size(); i++) {
    UliCell e;
    uli_celltemplate(&e);
    e.slab = -1;
    if (texts[i]) uli_setstr(&e, texts[i]);
    uli_elemset(&a, int(i), &e);
    uli_cellclear(&e);
  }
  return a;
}

TEST_F(Con, SimplePartDefinitionsWrittenAndReadBack) {
  std::string lib = dir.file("lib.ddb");
  U c;
  struct Case {
    const char *part;
    std::vector<const char *> macros;  // one text: a string argument; else an array
    int mode, want;
    std::vector<Tok> tokens;
  } cases[] = {
      {"Part1", {"DIL14"}, 1, 0, {7, "dil14", 6, 0}},
      {"part2", {"dil14"}, 0, 0, {1, "dil14", 6, 0}},
      {"part3", {""}, 0, 0, {9, 0}},
      {"part4", {"a", "", "B", "c"}, 0, 0, {1, "a", 6, 19, 3, "a", "b", "c", 0}},
      {"part5", {"", "so8"}, 1, 0, {7, "so8", 6, 0}},
      {"part6", {"a", nullptr}, 0, -1, {}},  // an element that is not a string
      {"part7", {"a", "b c"}, 0, -1, {}},    // an invalid name
      {"part8", {"bad name"}, 0, -1, {}},
      {"bad part", {"a"}, 0, -1, {}},
      {"part9", {"a"}, 2, -1, {}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.part);
    UliCell m = k.macros.size() == 1 ? U::S(k.macros[0]) : strarray(k.macros);
    ASSERT_EQ(c.call("con_deflogpart", {U::S(lib.c_str()), U::S(k.part), m, U::I(k.mode)}), 0);
    if (m.type == ULI_ARRAY) uli_cellclear(&m);
    EXPECT_EQ(c.ri(), k.want);
    std::string lower = k.part;
    for (char &ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (k.want == 0) expecttokens(lib, DDB_CLASS_LOGICLIB, lower.c_str(), k.tokens);
  }
  // Read back as source: what the printer makes of the definition written.
  ASSERT_EQ(c.call("con_getlogpart", {U::S(lib.c_str()), U::S("part1"), U::I(80), U::S("x")}), 0);
  EXPECT_EQ(c.ri(), 0);
  std::string text = uli_cellstr(c.arg(4));
  EXPECT_NE(text.find("part1"), std::string::npos) << text;
  EXPECT_NE(text.find("default dil14"), std::string::npos) << text;
  std::string notddb = dir.file("text.ddb");
  std::ofstream(notddb) << std::string(8192, 'x');  // longer than a file block
  struct Err {
    std::string file;
    const char *part;
    int width, want;
  } errs[] = {
      {lib, "nothing", 80, -3},
      {notddb, "part1", 80, -2},
      {dir.file("missing.ddb"), "part1", 80, -2},
      {lib, "", 80, -1},
      {lib, "part1", 0, -1},
      {"", "part1", 80, -1},
  };
  for (const Err &e : errs) {
    ASSERT_EQ(
        c.call("con_getlogpart", {U::S(e.file.c_str()), U::S(e.part), U::I(e.width), U::S("alt")}),
        0);
    EXPECT_EQ(c.ri(), e.want) << e.file << " " << e.part << " " << e.width;
    EXPECT_STREQ(uli_cellstr(c.arg(4)), "");  // emptied first
  }
}

TEST_F(Con, PartAttributes) {
  std::string file = dir.file("plan.ddb");
  U c;
  ASSERT_EQ(c.call("con_storepart", {U::S("u1"), U::S("7400")}), 0);
  ASSERT_EQ(c.call("con_write", {U::S(file.c_str()), U::S("plan1")}), 0);
  auto set = [&](const char *part, const char *attr, const char *value) {
    EXPECT_EQ(c.call("con_setddbpattrib",
                     {U::S(file.c_str()), U::S(part), U::S("plan1"), U::S(attr), U::S(value)}),
              0);
    return c.ri();
  };
  EXPECT_EQ(set("u1", "$value", "10k"), 0);
  EXPECT_EQ(set("u1", "$tol", "1%"), 0);
  EXPECT_EQ(set("u1", "", "x"), -1);
  EXPECT_EQ(set("", "$x", "x"), -1);
  struct Case {
    const char *attr;
    int want;
    const char *value, *attrafter;
  } cases[] = {
      {"$value", 1, "10k", "$value"}, {"$tol", 1, "1%", "$tol"},    {"$none", 0, "", "$none"},
      {"", 1, "plan1", ""},  // the plan name of the entry
      {"!", 1, "10k", "$value"},      {"!$value", 1, "1%", "$tol"}, {"!$tol", 0, "", "!$tol"},
  };
  for (const Case &k : cases) {
    ASSERT_EQ(c.call("con_getddbpattrib",
                     {U::S(file.c_str()), U::S("U1"), U::S("plan1"), U::S(k.attr), U::S("alt")}),
              0);
    EXPECT_EQ(c.ri(), k.want) << k.attr;
    EXPECT_STREQ(uli_cellstr(c.arg(5)), k.value) << k.attr;
    EXPECT_STREQ(uli_cellstr(c.arg(4)), k.attrafter) << k.attr;
  }
  ASSERT_EQ(c.call("con_getddbpattrib", {U::S(dir.file("missing.ddb").c_str()), U::S("u1"),
                                         U::S(""), U::S("$value"), U::S("alt")}),
            0);
  EXPECT_EQ(c.ri(), -1);
  EXPECT_STREQ(uli_cellstr(c.arg(5)), "");
  ASSERT_EQ(
      c.call("con_getddbpattrib", {U::S(""), U::S("u1"), U::S(""), U::S("$value"), U::S("alt")}),
      0);
  EXPECT_EQ(c.ri(), -1);
}

// Every part list entry the schematic model writes for its fixture plans (its golden listing)
// reads back through con_getddbpattrib: the plan name as the header, the part attributes in
// order by walking with "!" and each one by name, and the attributes of each pin by walking
// with the pin as part; tag links are no attributes.
TEST_F(Con, PartListEntriesOfTheSchematicModelReadBack) {
  std::vector<TstListedElem> golden = tst_readlisting("schematic/model/tests/golden/netlists.txt");
  int entries = 0;
  for (const TstListedElem &e : golden) {
    if (e.cls != DDB_CLASS_DGRPARTLIST) continue;
    SCOPED_TRACE(e.section + "/" + e.name);
    entries++;
    std::string file = dir.file((e.section + ".ddb").c_str());
    DdbHandle h = ddb_open(file.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, e.name.c_str(), 1), 0);
    for (const auto &[kind, text] : e.toks)
      if (kind == 'I')
        ddb_writeint(h, std::stoi(text));
      else
        ddb_writestr(h, text.c_str(), 200);
    ASSERT_EQ(ddb_elemclose(h), 0);
    ASSERT_EQ(ddb_close(h), 0);
    // the records: 1 plan; 2 name value; 3 pin name value; 4 type and three names; 0
    std::string plan;
    std::vector<std::string> pins;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> want;  // by pin
    for (size_t k = 0; k < e.toks.size();) {
      int rec = std::stoi(e.toks[k++].second);
      auto next = [&]() { return k < e.toks.size() ? e.toks[k++].second : std::string(); };
      if (rec == 1) {
        plan = next();
      } else if (rec == 2) {
        std::string name = next();
        want[""].emplace_back(name, next());
      } else if (rec == 3) {
        std::string pin = next(), name = next();
        if (!want.count(pin)) pins.push_back(pin);
        want[pin].emplace_back(name, next());
      } else if (rec == 4) {
        k += 4;
      } else {
        ASSERT_EQ(rec, 0);
        ASSERT_EQ(k, e.toks.size());
      }
    }
    U c;
    auto get = [&](const std::string &part, const std::string &attr) {
      EXPECT_EQ(c.call("con_getddbpattrib", {U::S(file.c_str()), U::S(e.name.c_str()),
                                             U::S(part.c_str()), U::S(attr.c_str()), U::S("")}),
                0);
      return c.ri();
    };
    ASSERT_EQ(get("", ""), 1);
    EXPECT_EQ(c.as(5), plan);
    pins.insert(pins.begin(), "");
    for (const std::string &pin : pins) {
      SCOPED_TRACE("pin " + pin);
      std::vector<std::pair<std::string, std::string>> got;
      std::string attr = "!";
      while (got.size() <= want[pin].size() && get(pin, attr) == 1) {
        got.emplace_back(c.as(4), c.as(5));
        attr = "!" + c.as(4);
      }
      EXPECT_EQ(got, want[pin]);
      for (const auto &[name, value] : want[pin]) {
        EXPECT_EQ(get(pin, name), 1) << name;
        EXPECT_EQ(c.as(5), value) << name;
      }
    }
  }
  EXPECT_GE(entries, 20);
}

}  // namespace
