// Messages: the message table, every fixed text, the tag prompts, the base variant and library
// checks, the load warning in mm and inch and the known net names popup.
#include <cstring>
#include <string>
#include <vector>

#include "sch_fixture.h"
#include "schv_fx.h"
#include "sed_file.h"
#include "sed_net.h"
#include "vis_names.h"
#include "vis_picture.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_svc.h"

using namespace schvtest;

namespace {

// Connection segments are given in connection units and placements in drawing units, so a point
// shared by both needs this factor.
constexpr double U = SED_CONUNIT;

class Msg : public SchvTest {
 protected:
  // The text cursor, the dropped polygon record, the nets and the name list are globals that
  // outlive a test. They are cleared here so that no case sees what an earlier one left behind,
  // and a test that ends early needs no cleanup of its own.
  void TearDown() override {
    vis_settextcursor(nullptr);
    sed_dropped = SedDropped{};
    sed_netclear();
    sed_netnamelistreset();
    SchvTest::TearDown();
  }
};

// Each function is called through a pointer and must both return 0 and leave exactly its text on
// the message line.
TEST_F(Msg, EveryFixedTextOnTheMessageLine) {
  struct Case {
    int (*show)();
    const char *text;
  };
  const Case cases[] = {
      {sed_msgasciifail, "Schreiben der ASCII-Datei fehlgeschlagen!"},
      {sed_msgprintabort, "Druckausgabe abgebrochen!"},
      {sed_msgplotinexact, "Der Plot ist ungenau oder unvollstaendig!"},
      {sed_msgnofont, "Der Zeichen Font kann nicht geladen werden!"},
      {sed_msgnoparts, "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"},
      {sed_msgbadarea, "Der definierte Arbeitsbereich ist ungueltig!"},
      {sed_msgbadpoly, "Das definierte Polygon ist ungueltig!"},
      {sed_msgtagfail, "Tag Zuweisung fehlgeschlagen!"},
      {sed_msgcallfail, "Aufruf des Programmmoduls fehlgeschlagen!"},
  };
  for (const Case &c : cases) {
    // Without clearing first, a function that shows nothing could pass on the text of an earlier
    // case.
    vis_clrmsg();
    EXPECT_EQ(c.show(), 0);
    EXPECT_EQ(msgline(), c.text);
  }
  EXPECT_EQ(sed_msgasciifailf("/tmp/x.plt"), 0);
  EXPECT_EQ(msgline(), "Schreiben der ASCII-Datei '/tmp/x.plt' fehlgeschlagen!");
  // Formatting is bounded: a file name beyond every buffer is cut, never overrun.
  std::string huge(5000, 'f');
  EXPECT_EQ(sed_msgasciifailf(huge.c_str()), 0);
  // The fixed beginning up to and including the quote is 27 characters, so 30 characters cover it
  // and the first three of the name. Where the rest is cut is left open.
  EXPECT_EQ(msgline().substr(0, 30), "Schreiben der ASCII-Datei 'fff");
}

TEST_F(Msg, TheTableIsTheSetDgrmsgSortedByKey) {
  std::vector<LaMsgEntry> t = sed_msgslots();
  // One entry more than there are messages: the last is a terminator, recognised by its null text.
  ASSERT_EQ(t.size(), size_t(SED_M_COUNT) + 1);
  EXPECT_EQ(t.back().text, nullptr);
  // The bound i + 1 < size keeps the terminator out of the comparison. Strictly less also rules
  // out duplicate keys.
  for (size_t i = 1; i + 1 < t.size(); i++) EXPECT_LT(std::strcmp(t[i - 1].key, t[i].key), 0);
  // A replaced text is used until the reset.
  for (LaMsgEntry &e : t)
    if (e.text && std::strcmp(e.key, "TAGFAIL") == 0) std::strcpy(e.text, "Tag failed!");
  // The vector is a copy, but its text pointers lead to the storage the messages are read from, so
  // the strcpy above takes effect here.
  sed_msgtagfail();
  EXPECT_EQ(msgline(), "Tag failed!");
  sed_msgreset();
  sed_msgtagfail();
  EXPECT_EQ(msgline(), "Tag Zuweisung fehlgeschlagen!");
}

TEST_F(Msg, TagPromptsOneToSix) {
  const char *want[] = {"Symbol zu Tag 'T1' selektieren!",
                        "Pin zu Tag 'T1' selektieren!",
                        "Netz zu 'T1' selektieren!",
                        "Netzpin zu 'T1' selektieren!",
                        "Netzbereichsflaeche zu 'T1' selektieren!",
                        "Bauteilbereichsflaeche zu 'T1' selektieren!"};
  // Types count from 1, hence want[type - 1]. Each prompt must appear twice: on the message line
  // and as the text picture.
  for (int type = 1; type <= 6; type++) {
    vis_clrmsg();
    sed_tagprompt("T1", type);
    EXPECT_EQ(msgline(), want[type - 1]);
    ASSERT_NE(vis_textpicturetext(), nullptr);
    EXPECT_STREQ(vis_textpicturetext(), want[type - 1]);
  }
  // Both places still hold the prompt of type 6. They are emptied so that the checks below prove
  // that 0 and 7, just outside the range, write to neither.
  vis_settextcursor(nullptr);
  vis_clrmsg();
  for (int type : {0, 7}) sed_tagprompt("T1", type);
  EXPECT_EQ(msgline(), "");
  EXPECT_EQ(vis_textpicturetext(), nullptr);
}

TEST_F(Msg, BaseVariantAndLibraryChecks) {
  sed_elem.variant = 0;
  // Input waiting in the queue, needed for the check after the refusal below.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
  EXPECT_EQ(sed_chkbasevariant(), 0);
  EXPECT_EQ(msgline(), "");
  sed_elem.variant = 2;
  EXPECT_EQ(sed_chkbasevariant(), -1);
  EXPECT_EQ(msgline(), "Diese Funktion ist nur in der Basisvariante erlaubt!");
  int kind;
  // A negative result means that nothing is queued: after the refusal the stored text is gone, so
  // it cannot reach a later function.
  EXPECT_LT(vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // The library check: the design file of the loaded element, then the library.
  std::string lib = path("lib.ddb");
  // Each name exists in one file only, so the two successful lookups below show that either place
  // is enough.
  ASSERT_EQ(schfix::write(file(), {{801, "own", schfix::header(0, 0, 1, 1)}}), 0);
  ASSERT_EQ(schfix::write(lib, {{801, "inlib", schfix::header(0, 0, 1, 1)}}), 0);
  sed_elem.cls = SED_CLASS_PLAN;
  std::strcpy(sed_elem.file, file().c_str());
  EXPECT_EQ(sed_chkinlib(801, "own", lib.c_str()), 1);
  EXPECT_EQ(sed_chkinlib(801, "inlib", lib.c_str()), 1);
  EXPECT_TRUE(boxes().empty());
  sed_elem.cls = -1;                      // without a loaded element only the library counts
  sed_chkinlib(801, "own", lib.c_str());  // answers what the box answers
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], std::string("Warnung: WARNUNG: ") + vis_classname(801) +
                            " 'own' nicht in der Bibliothek '" + lib + "' vorhanden!");
}

TEST_F(Msg, LoadWarningInMmAndInch) {
  sed_elem.cls = SED_CLASS_PLAN;
  std::strcpy(sed_elem.name, "top");
  sed_elem.hdr.ox = 96;
  sed_elem.hdr.oy = -96;
  int mac = sch::macro(SED_CLASS_SYMBOL, "res", 960, 0);
  sed_obj(mac)->refcount++;
  EXPECT_EQ(sed_msgbadpolys(42), 42);  // nothing dropped: no box, the value passed through
  EXPECT_TRUE(boxes().empty());
  struct Case {
    int units, cls;
    const char *name;
    const char *want;
  };
  // Class names are asked for at run time; $P and $S in the expected texts hold their places.
  const std::string plan = vis_classname(800), sym = vis_classname(801);
  const Case cases[] = {
      {0, 800, "top",
       "Achtung: 3 ungueltige Flaeche(n) nicht uebernommen, z.B. $P 'top': 2.54mm,5.08mm!"},
      {1, 800, "top",
       "Achtung: 3 ungueltige Flaeche(n) nicht uebernommen, z.B. $P 'top': 0.1000\",0.2000\"!"},
      {1, 801, "res",
       "Achtung: 3 ungueltige Flaeche(n) nicht uebernommen, z.B. $S 'res': -0.8000\",0.1000\"!"},
      {0, 801, "nomacro",
       "Achtung: 3 ungueltige Flaeche(n) nicht uebernommen, z.B. $S 'nomacro': 5.08mm,2.54mm!"},
  };
  for (const Case &c : cases) {
    boxes().clear();
    sed_editopts().units = c.units;
    sed_dropped.count = 3;
    sed_dropped.x = 192;
    sed_dropped.y = 96;
    sed_dropped.cls = c.cls;
    std::strcpy(sed_dropped.name, c.name);
    sed_msgbadpolys(0);
    std::string want = c.want;
    // Replaces the two characters of the marker, chosen by the class of the case.
    want.replace(want.find('$'), 2, c.cls == 800 ? plan : sym);
    ASSERT_EQ(boxes().size(), 1u) << c.name;
    EXPECT_EQ(boxes()[0], "Fataler Fehler: " + want);
  }
}

class NetPopup : public Msg {
 protected:
  void SetUp() override {
    Msg::SetUp();
    sed_elem.cls = SED_CLASS_PLAN;
    pin_ = pinmacro();
    lab_ = sch::macro(SED_CLASS_LABEL, "lab");
    // The label carries a pin, so placing it on a segment's end connects it and its placement name
    // becomes the net's name.
    sch::chain(lab_, {sch::named("#", pin_)});
    sed_obj(lab_)->refcount++;
  }
  // One net per name: a segment with the label at its end.
  void nets(const std::vector<std::string> &names) {
    // Each segment gets its own y, 20 units apart, so that the nets stay separate.
    int y = 0;
    for (const std::string &n : names) {
      SedNode *out = nullptr;
      ASSERT_EQ(sed_addconseg(0, y, 50, y, -1, 0, &out, nullptr), 0);
      sch::node(sch::named(n.c_str(), lab_, 0, y * U));
      y += 20;
    }
    SedNode *out = nullptr;
    ASSERT_EQ(sed_addconseg(0, y, 50, y, -1, 0, &out, nullptr), 0);  // a generated name
    // The nets are derived once, after all segments and labels are in place.
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netbuild(nullptr), 0);
  }
  // The page as "row,col text [answer]" (answer only for choices).
  static std::vector<std::string> page(int mode, const char *search = nullptr) {
    std::vector<std::string> out;
    // Six rows of 40 columns: the title in row 0, names in rows 2 to 4 and navigation in row 5.
    // Mode 0 lists the current page, 1 the next and 2 the previous one.
    for (const SedNlCell &c : sed_netnamecells(mode, search, 6, 40))
      out.push_back(std::to_string(c.row) + "," + std::to_string(c.col) + " " + c.text +
                    (c.click ? " [" + c.answer + "]" : ""));
    return out;
  }
  int pin_ = -1, lab_ = -1;
};

TEST_F(NetPopup, PagesSearchAndNavigation) {
  // Three rows of two columns hold six names, but the long name takes a whole row, leaving five on
  // the first page. The name starting with a question mark and the generated one are not listed.
  // Names are shown in capitals, while the answer keeps their spelling.
  nets({"a1", "a2", "b1", "b2", "c1", "c2", "d1", "?port", "a_name_longer_than_one_column"});
  // Entries without an answer cannot be chosen: there is no page before the first, and no previous
  // choice yet.
  const std::vector<std::string> nav = {"5,0 > ", "5,2 (Weiter) [(Weiter)]", "5,12 (Zurueck)",
                                        "5,22 (Alt)", "5,32 (Abbruch) [\x03]"};
  std::vector<std::string> first = {
      "0,0 Bekannte Netze (Plan) : ",
      "2,0  : A1 [a1]",
      "2,18  : A2 [a2]",
      "3,0  : A_NAME_LONGER_THAN_ONE_COLUMN [a_name_longer_than_one_column]",
      "4,0  : B1 [b1]",
      "4,18  : B2 [b2]"};
  first.insert(first.end(), nav.begin(), nav.end());
  EXPECT_EQ(page(0), first);
  std::vector<std::string> second = {"0,0 Bekannte Netze (Plan) : ",
                                     "2,0  : C1 [c1]",
                                     "2,18  : C2 [c2]",
                                     "3,0  : D1 [d1]",
                                     "3,18  - Ende -",
                                     "5,0 > ",
                                     "5,2 (Weiter) [(Weiter)]",
                                     "5,12 (Zurueck) [(Zurueck)]",
                                     "5,22 (Alt)",
                                     "5,32 (Abbruch) [\x03]"};
  EXPECT_EQ(page(1), second);
  EXPECT_EQ(page(2), first);
  EXPECT_EQ(page(1), second);
  EXPECT_EQ(page(1), first);  // after the end: from the beginning
  EXPECT_EQ(page(0), first);  // the current page again
  // A search text starts at the first name not below it; the previous choice is offered.
  sed_netnamelistchoice("a2");
  std::vector<std::string> found = page(0, "C");
  // Guards the indexes below, which count from both ends; the previous choice is the last entry
  // but one.
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[1], "2,0  : C1 [c1]");
  EXPECT_EQ(found[found.size() - 2], "5,22 (Alt) [(Alt)]");
  // The popup draws the same choices.
  sed_netnamelistreset();
  ASSERT_EQ(sed_netnamelist(0, nullptr), 0);
  std::vector<std::string> answers, want;
  for (const VisChoice &c : vis_pop.work) answers.push_back(c.result);
  // Both listings must start from the same state. The cells are computed for the popup's own size,
  // not for the 6 by 40 of page().
  sed_netnamelistreset();
  for (const SedNlCell &c : sed_netnamecells(0, nullptr, vis_pop.rows0, vis_pop.cols0))
    if (c.click) want.push_back(c.answer);
  EXPECT_EQ(answers, want);
  vis_poprestore();
}

TEST_F(NetPopup, APlanWithoutGlobalNames) {
  nets({});
  // The unlabelled segment still forms a net, yet the end mark takes the first slot and only the
  // cancel entry can be chosen.
  EXPECT_EQ(page(0), (std::vector<std::string>{"0,0 Bekannte Netze (Plan) : ", "2,0  - Ende -",
                                               "5,0 > ", "5,2 (Weiter)", "5,12 (Zurueck)",
                                               "5,22 (Alt)", "5,32 (Abbruch) [\x03]"}));
}

}  // namespace
