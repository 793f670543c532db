// Menus of dgr: every defined menu against a listing written from their description
// (tests/golden/dgr_menus.txt); the enabling of the bar and pull-down entries for no element and
// each class; a message set slot replacing a text only; the view popup running a view command
// one level deeper with the command id restored.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dgr_shellfx.h"
#include "la_msg.h"
#include "ldm_fixture.h"
#include "sed_menus.h"
#include "utl_path.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menulisting.h"

namespace {

using dgrtest::ShellTest;

// Both sides of the main comparison take the same form: defined() turns the live menu table into
// text lines per menu and golden() reads such lines from the listing file, so equal vectors mean
// equal menus. The enabling test parses the golden lines again to work out which entries each
// element class should enable. Menus, message texts and queued input are state shared across
// tests, so the fixture resets them, and each test builds its menus with sed_menubar before it
// looks entries up.
constexpr int LEFT = 0x10;  // button state of a queued menu pick

std::string condword(unsigned mask) {
  return vistest::menucond(mask, {{800, "plan"}, {801, "symbol"}, {802, "marker"}, {803, "label"}});
}

std::string quoted(const char *text) { return vistest::menuquoted(text); }

using Listing = std::map<int, std::vector<std::string>>;  // menu -> "type", then its entries

// Entries are appended in the order the menu stores them, so a changed entry order counts as a
// difference, not just a changed text or id.
Listing defined() {
  Listing l;
  for (const auto &m : vis_menus.menus) {
    // Left out because its first line is version text; the listing test checks that panel
    // separately.
    if (m->number == SED_MENU_STATUS) continue;
    std::vector<std::string> &v = l[m->number];
    v.push_back("type " + std::to_string(m->type));
    for (const auto &e : m->entries)
      v.push_back(std::to_string(e->number) + " " + std::to_string(e->id) + " " +
                  condword(e->mask) + " " + quoted(e->text()));
  }
  return l;
}

// A file that cannot be opened yields an empty map, which the caller has to check for. Without
// VUX_SOURCE_DIR the path is taken from the current directory.
Listing golden() {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/apps/dgr/tests/golden/dgr_menus.txt");
  Listing l;
  int menu = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    int n, t;
    // Only a header converts both numbers. An entry line starts with its number, fails on the
    // literal "menu" and is stored unchanged under the last header.
    if (std::sscanf(line.c_str(), "menu %d type %d", &n, &t) == 2) {
      menu = n;
      l[menu].push_back("type " + std::to_string(t));
    } else {
      l[menu].push_back(line);
    }
  }
  return l;
}

// Null when either the menu or the entry is not defined. The entry stays owned by its menu, so the
// pointer must not be kept across a menu reset.
const VisMenuEntry *entry(int menu, int e) {
  VisMenu *m = vis_findmenu(menu);
  int i = m ? vis_findmenuentry(m, e) : -1;
  return i < 0 ? nullptr : m->entries[size_t(i)].get();
}

class DgrMenus : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    vistest::freshmenus();
    sed_menumsgreset();
  }
  // Queued picks are dropped first, so a test that ended early leaves none for the next one.
  void TearDown() override {
    vis_clriactqueue();
    vis_menureset();
    vis_menudispreset();
    sed_menumsgreset();
    ShellTest::TearDown();
  }
};

TEST_F(DgrMenus, DefinedMenusEqualTheListing) {
  ASSERT_EQ(sed_menubar(), 0);
  Listing want = golden(), got = defined();
  ASSERT_FALSE(want.empty()) << "listing file not found";
  for (const auto &m : want) {
    SCOPED_TRACE("menu " + std::to_string(m.first));
    // Stops before the lookup below, where operator[] would insert a missing menu into got and
    // distort the size comparison after the loop.
    ASSERT_TRUE(got.count(m.first));
    EXPECT_EQ(got[m.first], m.second);
  }
  // The loop walks only the listed menus; the equal count is what reveals a defined menu that the
  // listing lacks.
  EXPECT_EQ(got.size(), want.size());
  // The status panel: version line, banner, empty line.
  EXPECT_EQ(std::string(entry(SED_MENU_STATUS, 0)->text()).rfind("DGR ", 0), 0u);
  EXPECT_STREQ(entry(SED_MENU_STATUS, 2)->text(), "");
}

TEST_F(DgrMenus, BarAndPullDownEntriesEnabledAsTheirCondition) {
  ASSERT_EQ(sed_menubar(), 0);
  const Listing want = golden();
  struct State {
    const char *name;
    int cls;
  } states[] = {{"none", -1}, {"plan", 800}, {"symbol", 801}, {"marker", 802}, {"label", 803}};
  for (const State &s : states) {
    sed_menuclass(s.cls);
    // Runs through menus 1 to 10, then jumps straight to the bar, whose increment ends the loop.
    for (int menu = 1; menu <= SED_MENU_BAR; menu = menu == 10 ? SED_MENU_BAR : menu + 1) {
      // Index 0 holds the "type" line, so entries start at 1.
      for (size_t i = 1; i < want.at(menu).size(); ++i) {
        int e, id;
        char cond[64];
        // The width 63 leaves room for the terminator in cond; reading stops at the blank before
        // the quoted text.
        ASSERT_EQ(std::sscanf(want.at(menu)[i].c_str(), "%d %d %63s", &e, &id, cond), 3);
        // Commas on both sides make the search match whole words: "plan,symbol" becomes
        // ",plan,symbol,", in which ",symbol," is found. With no element (cls -1) only "always"
        // expects an enabled entry.
        std::string c = cond, list = "," + c + ",";
        bool expect =
            c == "always" || (c == "any" && s.cls >= 0) ||
            (s.cls >= 0 && list.find(std::string(",") + s.name + ",") != std::string::npos);
        EXPECT_EQ(vis_entryenabled(entry(menu, e)) != 0, expect)
            << s.name << " menu " << menu << " entry " << e;
      }
    }
  }
}

TEST_F(DgrMenus, MessageSetReplacesTextsOnly) {
  std::string file = vistest::tmpdir() + "/dgrlang.vdb";
  std::filesystem::remove(file);
  ldmtok::Toks set;
  const std::pair<const char *, const char *> records[] = {
      {"DM135E1", "&Choice"}, {"MB4", "&Wires"}, {"PD201", "&Save"}};
  // Each record is a 1, the key and the text; the 0 after the loop ends the set.
  for (const auto &r : records) set.i(1).s(r.first).s(r.second);
  set.i(0);
  ASSERT_EQ(ldmfix::write(file, LA_CLASS_MESSAGES, "dgrmsg", set), 0);
  la_setlangfile(file.c_str());
  utl_setprogdir("/");
  // The result is kept and checked only after the language file and program directory are reset,
  // because a failing ASSERT returns at once and would leave both set for later tests.
  int r = sed_menubar();
  la_reset();
  utl_setprogdir(nullptr);
  ASSERT_EQ(r, 0);
  EXPECT_STREQ(entry(SED_MENU_BAR, 4)->text(), "&Wires");
  EXPECT_EQ(condword(entry(SED_MENU_BAR, 4)->mask), "plan");
  EXPECT_STREQ(entry(2, 1)->text(), "&Save");
  EXPECT_EQ(entry(2, 1)->id, 201);
  EXPECT_EQ(condword(entry(2, 1)->mask), "any");
  EXPECT_STREQ(entry(135, 1)->text(), "&Choice");
  // No record names this entry, so it keeps its built-in text.
  EXPECT_STREQ(entry(135, 0)->text(), "&Best Pick");
}

TEST_F(DgrMenus, ViewPopupRunsTheViewCommandOneLevelDeeper) {
  ASSERT_EQ(sed_menubar(), 0);
  record(104);
  // Starting at level 1 makes the expected "@2" show the deeper level, and 400 differs from the
  // command run, so a missing restore would be noticed.
  led_st().cmdlevel = sed_shell().cmdlevel = 1;
  led_st().cmdid = 400;
  struct Case {
    int pick;
    std::vector<std::string> want;
    const char *msg;
  } cases[] = {
      {4, {"run 104@2 cmdid=104"}, ""},
      {22, {}, ""},                      // "%Keine &Aenderung"
      {16, {}, "Nicht implementiert!"},  // not wired yet
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pick);
    dgrtest::calls().clear();
    vis_msgreset();
    // Queued beforehand because the popup takes its pick from the interaction queue.
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.pick, 0, LEFT), 0);
    sed_viewpopup();
    EXPECT_EQ(dgrtest::calls(), c.want);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(led_st().cmdid, 400);
    EXPECT_EQ(led_st().cmdlevel, 1);
  }
}

}  // namespace
