// Back netlist: the written tokens against golden files, the net name widths, a layout without
// pins, the connectivity caches of the target file, the backup of a replaced netlist with its
// assignment list, failed writes that keep the older netlist, and the command's prompts.
#include "lyt_backnet.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lyt_filesfx.h"
#include "vis_names.h"

namespace {

using ldmtok::Toks;

// The golden token dump tests/golden/<name> (one token a line, as ldmfix::dump writes it).
std::string golden(const std::string &name) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/apps/lyt/tests/golden/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Layout records: layers, power layers, defaults, font and the outline.
Toks basebody() {
  Toks t;
  t.add(ldmfix::layers(2));
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
  t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 40000)));
  return t;
}

class Backnet : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    wired.push_back(908);
    saved.push_back(lyt_sethandler(908, nullptr));
    lyt_backnetwire();
  }
  // Loads layout name (a missing font is reported but loads).
  void load(const std::string &name) {
    int r = loadboard(name);
    ASSERT_TRUE(r == 0 || r == 1) << r;
    ASSERT_EQ(led_st().elemclass, 100);
  }
  // A layout `name` with n dip14 parts "u1".."un" 1000 units apart (pins 600 apart, unjoined)
  // and, with join, a path on layer 0 joining the two pins of u1; extra records after the parts.
  int writeparts(const std::string &name, int n, bool join, const Toks &extra = Toks{}) {
    if (ldmls::writelibrary(file_) != 0) return -1;
    Toks body = basebody();
    for (int k = 1; k <= n; k++)
      body.add(ldmfix::part(true, "u" + std::to_string(k), 1000.0 * k, 1000, 0, 0, 0, "dip14"));
    body.add(extra);
    if (ldmfix::write(file_, 100, name, ldmls::layout(body)) != 0) return -1;
    Toks tr;
    if (join) tr.add(ldmfix::line(17, 0, 10, -1, {{0, 700, 1000}, {0, 1300, 1000}}));
    if (ldmfix::write(file_, 150, name, tr.add(ldmfix::end())) != 0) return -1;
    if (ldmfix::write(file_, 160, name, ldmfix::drcparams(1, {})) != 0) return -1;
    return ldmfix::write(file_, 200, name, ldmfix::netlist(true, {}, {}));
  }
  std::string tokens(const std::string &f, const std::string &name, int cls = 200) {
    return ldmfix::dump(ldmfix::readtokens(f, cls, name));
  }
  // The net names of the written netlist, in order.
  std::vector<std::string> netnames(const std::string &name) {
    Toks t = ldmfix::readtokens(file_, 200, name);
    std::vector<std::string> out;
    for (size_t k = 4; k + 1 < t.v.size() && t.v[k].kind == ldmtok::Tok::INT && t.v[k].i == 1;
         k += 4)
      out.push_back(t.v[k + 1].s);
    return out;
  }
};

// The fixture board: two unjoined pins of u1 give two nets; the via and path join no pin.
TEST_F(Backnet, BoardTokensEqualGolden) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  ASSERT_EQ(led_writebacknet(file_.c_str(), "back"), 0);
  EXPECT_EQ(tokens(file_, "back"), golden("lyt_backnet_board.txt"));
  EXPECT_EQ(ldmls::check(file_), "");
}

// Joined pins share one net; parts follow the item list order (names ascending).
TEST_F(Backnet, JoinedPinsTokensEqualGolden) {
  ASSERT_EQ(writeparts("two", 2, true), 0);
  load("two");
  ASSERT_EQ(led_writebacknet(file_.c_str(), "two"), 0);
  EXPECT_EQ(tokens(file_, "two"), golden("lyt_backnet_joined.txt"));
}

// Net names carry as many digits as the count of used groups.
TEST_F(Backnet, NetNameWidth) {
  struct Case {
    int parts;
    bool join;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {1, true, {"@1"}},
      {5, true, {"@1", "@2", "@3", "@4", "@5", "@6", "@7", "@8", "@9"}},
      {5, false, {"@01", "@02", "@03", "@04", "@05", "@06", "@07", "@08", "@09", "@10"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.parts * 10 + c.join);
    ldm_discard();
    led_statereset();
    std::remove(file_.c_str());
    ASSERT_EQ(writeparts("w", c.parts, c.join), 0);
    load("w");
    ASSERT_EQ(led_writebacknet(file_.c_str(), "w"), 0);
    EXPECT_EQ(netnames("w"), c.names);
  }
}

// Without pins: header and end marker only; a part whose definition has no named references
// is skipped.
TEST_F(Backnet, LayoutWithoutPins) {
  Toks logo = ldmfix::header(-100, -100, 100, 100);
  logo.add(ldmfix::text("A", 0, 0, 0, 1.0, 1024 + 2, 0x20)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(file_, 101, "logo", logo), 0);
  ASSERT_EQ(writeparts("np", 0, false, ldmfix::part(true, "g1", 500, 500, 0, 0, 0, "logo")), 0);
  load("np");
  ASSERT_EQ(led_writebacknet(file_.c_str(), "np"), 0);
  EXPECT_EQ(tokens(file_, "np"), "i 3\ni 6\ni 2\ns np\ni 0\n");
}

// Every connectivity cache of the target file goes; the replaced netlist and its assignment
// list are in the backup file.
TEST_F(Backnet, CachesDeletedAndOldNetlistBackedUp) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  Toks assign;
  assign.i(7).s("assigned").i(0);
  ASSERT_EQ(ldmfix::write(file_, 201, "board", assign), 0);
  for (const char *n : {"board", "other"}) ASSERT_EQ(ldmfix::write(file_, 151, n, Toks{}.i(1)), 0);
  const std::string oldnet = tokens(file_, "board");
  ASSERT_EQ(led_writebacknet(file_.c_str(), "board"), 0);
  EXPECT_FALSE(ldmls::exists(file_, 151, "board"));
  EXPECT_FALSE(ldmls::exists(file_, 151, "other"));
  EXPECT_EQ(tokens(file_, "board"), golden("lyt_backnet_board.txt").replace(14, 4, "board"));
  const std::string bak = led_backupname(file_.c_str(), 0);
  EXPECT_EQ(tokens(bak, "board"), oldnet);
  EXPECT_EQ(tokens(bak, "board", 201), "i 7\ns assigned\ni 0\n");
}

// A failed write returns -1 with the database error and leaves the older netlist.
TEST_F(Backnet, FailedWriteKeepsOldNetlist) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  const std::string oldnet = tokens(file_, "board");
  ASSERT_FALSE(oldnet.empty());
  ddb_error.code = 0;
  const std::string toolong(41, 'b');  // names hold at most 40 bytes
  EXPECT_EQ(led_writebacknet(file_.c_str(), toolong.c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(tokens(file_, "board"), oldnet);
  EXPECT_EQ(ldmls::check(file_), "");
}

// The command: prompts answered from the queue, the saved message, refusal and cancel.
TEST_F(Backnet, Command) {
  EXPECT_EQ(led_cmdbacknet(), -1);  // nothing loaded
  EXPECT_NE(std::string(vis_msgline.text), "");
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  // Cancelled prompts (the abort text) write nothing.
  const std::vector<std::vector<std::string>> cancels = {{"\x03"}, {file_, "\x03"}};
  for (const auto &answers : cancels) {
    for (const std::string &a : answers) answer(a.c_str());
    EXPECT_EQ(led_dispatch(908, 0), 0);
    EXPECT_FALSE(ldmls::exists(file_, 200, "viacmd"));
    vis_clriactqueue();
  }
  answer(file_.c_str());
  answer("viacmd");
  EXPECT_EQ(led_dispatch(908, 0), 0);
  EXPECT_TRUE(ldmls::exists(file_, 200, "viacmd"));
  const std::string msg =
      std::string(vis_classname(200)) + " 'viacmd' in Datei '" + file_ + "' gespeichert.";
  EXPECT_STREQ(vis_msgline.text, msg.c_str());
  EXPECT_STREQ(lyt_bnlkey(LYT_BNL_SAVED), "BNLSAVED");
  EXPECT_STREQ(lyt_bnlmsg(LYT_BNL_COUNT), "");
}

}  // namespace
