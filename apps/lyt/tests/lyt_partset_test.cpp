// The part set on a loaded board of four placed parts (r1 and r2 on the macros "ABC1" and
// "abd", c1 and c2 on "dip14"; block types and references on some of them; attributes on a
// part, a pin and a net): selection by name patterns of macros and circuit blocks, the macro
// dialog with its lists shown again after each OK, its text form, the confirmation of all
// parts, attributes, the part and block lists in dialog and text form against golden texts,
// the menu loop, and the refusal without a layout.
#include "lyt_partset.h"

#include <set>

#include "ldm_net.h"
#include "led_state.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyt_textlist.h"
#include "lyv_askfx.h"
#include "tst_files.h"
#include "vis_entry.h"
#include "vis_menu.h"

namespace {

using lyttest::boxes;

std::string g_out;  // the text screen output
void recout(const char *text) { g_out += text; }

class PartSet : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(write(file_), 0);
    ASSERT_EQ(loadboard(), 0);
    ASSERT_EQ(ldm_net.nparts, 4);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyvask::g_dlgscript.clear();
    savedidle_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    savedsink_ = lyt_textsink();
    lyt_textsink() = recout;
    g_out.clear();
    clearall();
  }
  void TearDown() override {
    lyt_textsink() = savedsink_;
    vis_entry.idlefn = savedidle_;
    lyvask::g_dlgscript.clear();
    vis_menureset();
    FilesTest::TearDown();
  }
  static int write(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    // The macros ABC1 and abd: copies of dip14.
    for (const char *m : {"ABC1", "abd"}) {
      ldmtok::Toks t = ldmfix::header(-500, -500, 500, 500);
      t.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
      t.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102));
      if (ldmfix::write(f, 101, m, t.add(ldmfix::end())) != 0) return -1;
    }
    const char *macros[4] = {"dip14", "dip14", "ABC1", "abd"};
    const char *names[4] = {"c1", "c2", "r1", "r2"};
    ldmtok::Toks body;
    body.add(ldmfix::layers(2));
    body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
    body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 8000)));
    for (int i = 0; i < 4; ++i)
      body.add(ldmfix::part(true, names[i], 1000 + 1500 * i, 1000, 0, 0, 0, macros[i]));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"gnd", 2, 0, 0, {{"class", "power"}}}};
    std::vector<ldmfix::FPart> parts = {
        {"c1", "dip14", -1, -1, {}, {{"$val", "10k"}}, {{"1", 1}, {"2", 1}}},
        {"c2", "dip14", -1, -1, {}, {{"$blkname", "io"}}, {{"1", 1, 0, {}, {}, {{"sig", "x7"}}}}},
        {"r1", "ABC1", -1, -1, {}, {{"$blkname", "pwr"}, {"$blkrname", "u1,u2"}}, {{"1", 2}}},
        {"r2",
         "abd",
         -1,
         -1,
         {},
         {{"$blkname", "pwr"}, {"$blkrname", "u3"}, {"kind", "ic2"}},
         {{"1", 1}}},
    };
    return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  static void clearall() {
    for (int k = 0; k < ldm_net.nparts; ++k) ldm_net.parts[k].USED &= ~2;
  }
  // The marked parts, e.g. "c1 r2".
  static std::string marked() {
    std::string s;
    for (int k = 0; k < ldm_net.nparts; ++k)
      if (ldm_net.parts[k].USED & 2) s += std::string(s.empty() ? "" : " ") + ldm_net.parts[k].NAME;
    return s;
  }
  // A text answer with the use flag: a question then takes the text form.
  static void useanswer(const char *text) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0x10), 0);
  }
  static void pick(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  // The rows of list number n (0 first) of the shown dialog.
  static std::vector<std::string> rows(int n) {
    int count = 0, lists = -1;
    VisDialItem *it = vis_dialitems(0, &count);
    std::vector<std::string> out;
    for (int i = 0; it && i < count; ++i) {
      unsigned kind = it[i].flags & VIS_DK_KINDMASK;
      if (kind == VIS_DK_LIST)
        ++lists;
      else if (kind == VIS_DK_ROW && lists == n)
        out.push_back(it[i].label);
      else if (kind != VIS_DK_ROW && lists == n)
        break;
    }
    return out;
  }
  int (*savedidle_)() = nullptr;
  LytTextSink savedsink_ = nullptr;
};

TEST_F(PartSet, PatternsOfMacrosBlocksAndReferences) {
  struct Case {
    int key;  // 0 macro, 1 block type, 2 block reference
    const char *pattern;
    const char *marked;
  };
  const Case cases[] = {
      {0, "ab*", "r1 r2"},                                         // macro names in any case
      {0, "dip1?", "c1 c2"}, {0, "x*", ""},       {1, "-", "c1"},  // a part without a block type
      {1, "PWR", "r1 r2"},   {2, "u2", "r1"},                      // one name of a reference list
      {2, "u1", "r1"},       {2, "u#3-4#", "r2"}, {2, "-", "c1 c2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    clearall();
    lyt_psetmatch(c.key, c.pattern, 1);
    EXPECT_EQ(marked(), c.marked);
    lyt_psetmatch(c.key, c.pattern, 0);  // cleared again by the same pattern
    EXPECT_EQ(marked(), "");
  }
}

TEST_F(PartSet, MacroDialogShowsAgainWithTheMovedParts) {
  using namespace lyvask;
  pick(0);  // "&Selektieren"
  check([] {
    EXPECT_EQ(rows(0), (std::vector<std::string>{"ABC1", "abd", "dip14"}));
    EXPECT_TRUE(rows(1).empty());   // unplaced, selected
    EXPECT_EQ(rows(4).size(), 4u);  // placed, unselected
  });
  field("Bibliotheksteilname :", "AB* ignored");
  click(VIS_DLG_IDOK);
  check([] {
    EXPECT_EQ(rows(0), (std::vector<std::string>{"dip14"}));
    ASSERT_EQ(rows(2).size(), 2u);  // placed, selected: r1 and r2
    EXPECT_EQ(rows(2)[0].substr(0, 3), "r1 ");
    EXPECT_NE(rows(2)[0].find("ABC1"), std::string::npos);
  });
  click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(led_setselmacro(), 0);
  EXPECT_EQ(marked(), "r1 r2");
  EXPECT_TRUE(g_dlgscript.empty());
  // Deselecting: the candidates are the marked parts; with none marked the box and the end.
  clearall();
  pick(1);  // "&Deselektieren"
  EXPECT_EQ(led_setselmacro(), 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Keine selektierten Bauteile vorhanden!"}));
}

TEST_F(PartSet, TextFormsListAndAskThePattern) {
  // Macro: the unmarked candidates listed, the first word of the answer lower-cased.
  pick(0);
  useanswer("AB* rest");
  useanswer("");
  EXPECT_EQ(led_setselmacro(), 0);
  EXPECT_EQ(marked(), "r1 r2");
  std::string head = "Datei : " + file_ + "  Plan : board  Bauteile : 4\n\n";
  EXPECT_EQ(g_out.substr(0, head.size()), head);
  EXPECT_NE(g_out.find(" : c1"), std::string::npos) << g_out;
  EXPECT_NE(g_out.find(" - Ende -\n"), std::string::npos);
  // Block reference: the marked parts listed whatever the mode; "-" finds those without one.
  g_out.clear();
  pick(0);
  useanswer("-");
  useanswer("\x03");
  EXPECT_EQ(led_setselblock(1), 0);
  EXPECT_EQ(marked(), "c1 c2 r1 r2");
  EXPECT_NE(g_out.find(" : r1"), std::string::npos) << g_out;
  EXPECT_NE(g_out.find(" : r2"), std::string::npos);
  EXPECT_GT(g_out.find(" : c1"), g_out.find(" - Ende -"));  // not in the first listing
}

TEST_F(PartSet, AllPartsAfterTheConfirmationAndByAttributes) {
  pick(0);
  EXPECT_EQ(led_setselall(), 0);
  EXPECT_EQ(marked(), "c1 c2 r1 r2");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Alle Bauteile selektieren ?"}));
  EXPECT_EQ(std::string(vis_msgline.text), "Alle Bauteile wurden selektiert.");
  struct Case {
    int kind;  // popup 169: 0 part, 1 pin, 2 net attributes
    const char *name, *value;
    const char *marked;
  };
  const Case cases[] = {
      {0, "kind", "ic#1-3#", "r2"},
      {1, "sig", "x*", "c2"},
      {2, "class", "pow*", "r1"},
      {2, "class", "gnd", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearall();
    pick(0);
    pick(c.kind);
    answer(c.name);
    answer(c.value);
    EXPECT_EQ(led_setselattr(), 0);
    EXPECT_EQ(marked(), c.marked);
  }
}

TEST_F(PartSet, ListsEqualTheGoldenTexts) {
  ldm_net.parts[ldm_findpart("c2")].USED |= 2;
  ldm_net.parts[ldm_findpart("r1")].USED &= ~1;  // shown as unplaced
  std::string got = "[part list]\n";
  for (const std::string &l : lyt_partlistlines()) got += l + "\n";
  for (int ref : {0, 1}) {
    got += ref ? "[block references]\n" : "[block types]\n";
    for (const std::string &l : lyt_blocklistlines(ref)) got += l + "\n";
  }
  for (int which : {0, 1, 2}) {
    g_out.clear();
    // Queued answers first: the text form; empty ones go on at each full page.
    for (int k = 0; k < 30; ++k) useanswer("");
    EXPECT_EQ(which == 0 ? led_partlist() : led_blocklist(which - 1), 0);
    vis_clriactqueue();
    got += "[text " + std::to_string(which) + "]\n" + g_out;
  }
  // The names of the design file are the test's own: a fixed placeholder in the golden text.
  for (size_t p; (p = got.find(file_)) != std::string::npos;) got.replace(p, file_.size(), "FILE");
  tst_expectgoldentext("apps/lyt/tests/golden/lyt_partset_lists.txt", got);
}

TEST_F(PartSet, PartListDialogShowsTheLinesAndAnEmptyTextWithoutParts) {
  using namespace lyvask;
  check([] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    std::string labels, text;
    for (int i = 0; i < n; ++i) {
      if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_LABEL) labels += std::string(it[i].label) + "|";
      if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TEXT && it[i].text) text = it[i].text;
    }
    EXPECT_NE(labels.find("Plan : board|Bauteile : 4|"), std::string::npos);
    EXPECT_EQ(text.substr(0, 35), "c1/dip14 platziert und deselektiert");
  });
  click(VIS_DLG_IDOK);
  EXPECT_EQ(led_partlist(), 0);
  EXPECT_TRUE(g_dlgscript.empty());
  // A layout without parts: an empty list.
  int saved = ldm_net.nparts;
  ldm_net.nparts = 0;
  EXPECT_TRUE(lyt_partlistlines().empty());
  EXPECT_TRUE(lyt_blocklistlines(0).empty());
  ldm_net.nparts = saved;
}

TEST_F(PartSet, MenuLoopAndRefusalWithoutALayout) {
  pick(0);      // "&Alles"
  pick(1);      // "&Deselektieren"
  answer("j");  // the confirmation
  pick(0);
  pick(0);  // "&Selektieren"
  answer("j");
  pick(9);  // "%Fertig"
  ldm_net.parts[0].USED |= 2;
  LytHandler old = lyt_sethandler(311, nullptr);
  lyt_partsetwire();
  EXPECT_EQ(led_dispatch(311, 0), 0);
  lyt_sethandler(311, old);
  EXPECT_EQ(marked(), "c1 c2 r1 r2");
  EXPECT_TRUE(lyttest::inhistory("Alle Bauteile wurden deselektiert."));
  EXPECT_EQ(vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            -1);
  led_st().elemclass = 101;  // a part element: refused
  for (int (*op)() : {led_partsetmenu, led_setselall, led_partlist}) EXPECT_EQ(op(), -1);
  led_st().elemclass = 100;
}

}  // namespace
