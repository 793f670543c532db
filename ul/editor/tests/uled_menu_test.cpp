// Menu functions: the popup of vux_askmenu with its bounds, preselection and undo naming, the
// class bits, vux_callmenu with the undo commit and the dispatcher, and the menu texts.
#include "uled_host.h"
#include "vis_menu.h"

namespace {

// Each test starts from an emptied menu table that holds only the popup's menu 52. The menu
// library keeps this table outside the fixture object, hence the reset before and after each test.
class Menu : public Uled {
 protected:
  void SetUp() override {
    Uled::SetUp();
    vis_menureset();
    vis_menudefbegin(0);
    vis_defmenu(52, 3);  // the editor's list menu of the popups
    // Entries 0 to 47 are placeholders that vux_askmenu fills with its own texts; a question with
    // "Links" and "Rechts" leaves "Rechts" readable as entry 1 of menu 52.
    for (int i = 0; i < 48; i++) vis_menuaddsep(i);
    vis_menudefend();
  }
  void TearDown() override {
    vis_menureset();
    Uled::TearDown();
  }
  // Answers the next menu question with entry n.
  static void pick(int n) {
    // The answer is queued before the question is asked, so no user input is needed. ASSERT_EQ
    // leaves just this helper on failure; the calling test goes on.
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, n, 0, 16), 0);
  }
};

TEST_F(Menu, AskMenuBoundsAndChoices) {
  C c;
  // No answer is queued for the two refused counts, 0 and 49, because both must fail before the
  // popup asks.
  EXPECT_EQ(c.ri("vux_askmenu", {C::I(0)}), -1);
  std::vector<UliCell> many = {C::I(49)};
  for (int i = 0; i < 49; i++) many.push_back(C::S("x"));
  EXPECT_EQ(c.ri("vux_askmenu", many), -1);
  pick(1);
  EXPECT_EQ(c.ri("vux_askmenu", {C::I(2), C::S("Links"), C::S("Rechts")}), 1);
  EXPECT_EQ(vis_getmenutext(52, 1), std::string("Rechts"));
  c.call("vux_getstrpar", {C::I(7), C::S("")});
  EXPECT_EQ(c.as(2), "Rechts");
  EXPECT_TRUE(ted().calls.empty());  // no undo naming asked for
}

TEST_F(Menu, UndoNamingFromTheChosenEntry) {
  C c;
  // The value -1 requests that the next question name the undo step after the chosen entry. It
  // holds for one question, so it is set again before each one.
  c.call("vux_defmenusel", {C::I(-1)});
  pick(1);
  EXPECT_EQ(c.ri("vux_askmenu", {C::I(2), C::S("Links"), C::S("Rechts")}), 1);
  EXPECT_EQ(ted().calls.back(), "undoname(Rechts)");
  c.call("vux_defmenusel", {C::I(-1)});
  c.call("vux_setstrpar", {C::I(8), C::S("U1")});
  pick(1);
  EXPECT_EQ(c.ri("vux_askmenu", {C::I(2), C::S("Links"), C::S("Rechts")}), 1);
  // String parameter 8 is appended in quotes, so entry "Rechts" with "U1" becomes Rechts 'U1'.
  EXPECT_EQ(ted().calls.back(), "undoname(Rechts 'U1')");
  // Flag and name are reset after every question, also one out of bounds.
  c.call("vux_defmenusel", {C::I(-1)});
  c.call("vux_setstrpar", {C::I(8), C::S("U2")});
  EXPECT_EQ(c.ri("vux_askmenu", {C::I(0)}), -1);
  c.call("vux_getstrpar", {C::I(8), C::S("x")});
  EXPECT_EQ(c.as(2), "");
  size_t n = ted().calls.size();
  pick(0);
  EXPECT_EQ(c.ri("vux_askmenu", {C::I(2), C::S("Links"), C::S("Rechts")}), 0);
  // The refused question used up the request, so this valid one must add no undoname call and the
  // count stays at n.
  EXPECT_EQ(ted().calls.size(), n);
}

TEST_F(Menu, ClassBits) {
  C c;
  for (int i = 0; i < 31; i++)
    EXPECT_EQ(unsigned(c.ri("vux_getclassbitfield", {C::I(900 + i)})), 1u << i);
  // Codes 900 to 930 give bits 0 to 30, while 999 gives bit 31. That bit makes the int result
  // negative, hence the comparison as unsigned.
  EXPECT_EQ(unsigned(c.ri("vux_getclassbitfield", {C::I(999)})), 0x80000000u);
  EXPECT_EQ(c.ri("vux_getclassbitfield", {C::I(900)}), 1);
}

TEST_F(Menu, CallMenuCommitsOrDispatches) {
  C c;
  EXPECT_EQ(c.ri("vux_callmenu", {C::I(9047)}), 0);
  // Comparing the whole list also shows that 9047 commits the undo step without reaching the
  // dispatcher.
  EXPECT_EQ(ted().calls, std::vector<std::string>{"undocommit()"});
  EXPECT_EQ(c.ri("vux_callmenu", {C::I(302)}), 7);
  EXPECT_EQ(ted().calls.back(), "dispatch(302)");
  EXPECT_EQ(c.ri("vux_callmenu", {}), -1);
  ted().textscreen = 1;
  c.call("vux_callmenu", {C::I(101)});
  // With the text screen up, the redraw must come one place before the last recorded call. Earlier
  // calls in this test already fill the list, so the index cannot wrap below zero.
  EXPECT_EQ(ted().calls[ted().calls.size() - 2], "refresh()");
  ted().cmd = 405;
  EXPECT_EQ(c.ri("vux_getactmenu", {}), 405);
}

TEST_F(Menu, TextsAndDefinitions) {
  C c;
  EXPECT_EQ(c.rs("vux_plainmenutext", {C::S("&&Kopieren")}), "&Kopieren");
  // The percent sign, the single ampersand and everything from the tab on are dropped; a doubled
  // ampersand, as above, yields one.
  EXPECT_EQ(c.rs("vux_plainmenutext", {C::S("%&Abbruch\tF3")}), "Abbruch");
  EXPECT_EQ(c.ri("vux_defkeytext", {C::S("")}), 0);
  EXPECT_EQ(c.ri("vux_defkeytext", {C::S("F1")}), -1);
  EXPECT_EQ(c.rs("vux_getmenutext", {C::I(-1), C::I(0)}), "");
  EXPECT_EQ(c.ri("vux_getmenubitfield", {C::I(52), C::I(-1)}), 0);
  EXPECT_EQ(c.ri("vux_defmenu", {C::I(-1), C::I(0)}), -1);
  EXPECT_EQ(c.ri("vux_defmenutext", {C::I(0), C::S(""), C::I(1)}), -1);
  // Entry 3 is one of the fixture's separators; its new bits, 5, are read back by the next check,
  // whereas entry -3 is refused.
  EXPECT_EQ(c.ri("vux_redefmenu", {C::I(52), C::I(3), C::S(""), C::I(10003), C::I(5)}), 0);
  EXPECT_EQ(c.ri("vux_getmenubitfield", {C::I(52), C::I(3)}), 5);
  EXPECT_EQ(c.ri("vux_redefmenu", {C::I(52), C::I(-3), C::S(""), C::I(1), C::I(5)}), -1);
  EXPECT_EQ(c.ri("vux_storecmdbuf", {C::I(-1), C::S("a"), C::S("b")}), -1);
  EXPECT_EQ(c.ri("vux_menuitemhelp", {C::I(0), C::S("")}), -1);
}

}  // namespace
