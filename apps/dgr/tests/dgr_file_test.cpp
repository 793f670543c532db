// dgr's element file commands and its parameter sets: save under the own name and over another
// element with the backup, the read-only refusal and the date question, close with the
// unsaved-changes question, the element comment, drops, the class parameter set written, read
// back by the parameter load and by the element load, and the motion dialog's keep path.
#include <cstring>
#include <string>

#include "ddb.h"
#include "dgr_basefx.h"
#include "led_filecontents.h"
#include "lyt_textlist.h"
#include "sch_fixture.h"
#include "sed_basehooks.h"
#include "sed_elemcmd.h"
#include "sed_filecmd.h"
#include "sed_load.h"
#include "sed_newload.h"
#include "sed_settings.h"
#include "sed_shell.h"
#include "sed_store.h"
#include "tst_files.h"
#include "vis_iact.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_prompt.h"

using namespace dgrbase;

namespace {

const char *kPlans =
    "plan p1\n  header 0 0 500 300\n  label a lab 0 0\n  wire 0 0 50 0\nend\n"
    "plan p2\n  header 0 0 500 300\n  label b lab 0 40\n  wire 0 40 50 40\nend\n";

void text(const char *answer) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, answer, 0, 0, 0); }
void menu(int entry) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 16); }

bool stored(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return false;
  bool found = ddb_elemopen(h, cls, name) == 0;
  ddb_close(h);
  return found;
}

std::string comment(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  char c[LYT_COMMENTMAX + 1] = "?";
  if (h >= 0) {
    if (lyt_readcomment(h, cls, name, c) != 0) std::strcpy(c, "error");
    ddb_close(h);
  }
  return c;
}

class File : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    f = design(kPlans);
    sed_settingswire();
    ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
    calls().clear();
    schvtest::boxes().clear();
  }
  void TearDown() override {
    sed_storeparams(nullptr);
    BaseTest::TearDown();
  }
  std::string bak() const { return path("d.bak"); }
  std::string f;
};

TEST_F(File, SaveUnderTheOwnNameWritesNoBackup) {
  sed_elem.modified = 1;
  EXPECT_EQ(sed_saveelem(0), 0);
  EXPECT_EQ(sed_elem.modified, 0);
  EXPECT_EQ(msgline(), std::string(vis_classname(800)) + " 'p1' in Datei '" + f + "' gespeichert.");
  EXPECT_FALSE(stored(bak(), 800, "p1"));
  // The plan's parameter set goes with it.
  EXPECT_TRUE(stored(f, DDB_CLASS_PARAMSETUP, "[plan]"));
}

TEST_F(File, SaveOverAnotherElementBacksItUpFirst) {
  // p2 saved once, so that its logical netlist exists too.
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
  ASSERT_EQ(sed_saveelem(0), 0);
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  text(f.c_str());
  text("p2");
  EXPECT_EQ(sed_saveelem(1), 0);
  // The old p2 (with its label "b") is in the backup; the file's p2 is now p1's copy.
  ASSERT_TRUE(stored(bak(), 800, "p2"));
  EXPECT_TRUE(stored(bak(), 901, "p2"));
  EXPECT_FALSE(stored(bak(), 800, "p1"));
  EXPECT_EQ(msgline(), std::string(vis_classname(800)) + " 'p2' in Datei '" + f + "' gespeichert.");
  // Into another file: the plan's parameter set goes with it.
  const std::string other = path("other.ddb");
  text(other.c_str());
  text("p1");
  EXPECT_EQ(sed_saveelem(1), 0);
  EXPECT_TRUE(stored(other, 800, "p1"));
  EXPECT_TRUE(stored(other, DDB_CLASS_PARAMSETUP, "[plan]"));
  // A cancelled target question saves nothing.
  text("\x03");
  EXPECT_EQ(sed_saveelem(1), 0);
}

TEST_F(File, RefusalsAnswerMinusOneAndWriteNothing) {
  const std::string before = tst_readfile(f);
  sed_elem.modified = 1;
  sed_shell().readonly = 1;
  EXPECT_EQ(sed_saveelem(0), -1);
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(schvtest::boxes()[0].find("ist nur zum Lesen geoeffnet!"), std::string::npos);
  sed_shell().readonly = 0;
  // The element changed on disk since the load: N keeps file and modified flag.
  sed_elem.year = 1999;
  text("n");
  EXPECT_EQ(sed_saveelem(0), -1);
  EXPECT_EQ(sed_elem.modified, 1);
  EXPECT_EQ(tst_readfile(f), before);
  // Without an element: refused with the level message, answer 0.
  sed_elem.cls = -1;
  EXPECT_EQ(sed_saveelem(0), 0);
  EXPECT_EQ(tst_readfile(f), before);
}

TEST_F(File, CloseAsksForUnsavedChanges) {
  sed_elem.modified = 1;
  text("a");  // abort: nothing happens
  EXPECT_EQ(sed_closecmd(), 0);
  EXPECT_EQ(sed_elem.cls, 800);
  text("n");  // no: closed without saving
  sed_shell().readonly = 1;
  EXPECT_EQ(sed_closecmd(), 0);
  EXPECT_EQ(sed_elem.cls, -1);
  EXPECT_EQ(sed_elem.modified, 0);
  EXPECT_EQ(sed_shell().readonly, 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"event 16386"}));
}

TEST_F(File, CommentRoundTripAndAbort) {
  // The loaded plan from the project ("Plan aus Projekt", entry 4): its comment kept in memory.
  menu(4);
  text("p1");
  text("erste Seite");
  EXPECT_EQ(sed_comment(), 0);
  EXPECT_EQ(comment(f, 800, "p1"), "erste Seite");
  EXPECT_STREQ(sed_elem.comment, "erste Seite");
  // Another plan of the file is read from its comment element; the abort answer changes nothing.
  menu(4);
  text("p2");
  text("zweite");
  EXPECT_EQ(sed_comment(), 0);
  EXPECT_EQ(comment(f, 800, "p2"), "zweite");
  menu(4);
  text("p2");
  text("\x03");
  EXPECT_EQ(sed_comment(), 0);
  EXPECT_EQ(comment(f, 800, "p2"), "zweite");
  EXPECT_STREQ(sed_elem.comment, "erste Seite");
}

TEST_F(File, DropsOfOtherNamesAndDuringACommandAreIgnored) {
  for (const char *name : {"x.txt", "a.db", ".dd", ""}) {
    sed_ondrop(name);
    EXPECT_EQ(sed_elem.cls, 800) << name;
  }
  sed_shell().cmdlevel = 1;
  sed_ondrop(f.c_str());
  sed_shell().cmdlevel = 0;
  EXPECT_EQ(sed_elem.cls, 800);
  EXPECT_TRUE(calls().empty());
}

TEST_F(File, DeleteRefusesAReferencedMarkerAndTakesAPlansCompanions) {
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
  ASSERT_EQ(sed_saveelem(0), 0);  // p2 with its logical netlist and parameter set
  ASSERT_TRUE(stored(f, 901, "p2"));
  ASSERT_TRUE(stored(f, DDB_CLASS_PARAMSETUP, "[plan]"));
  const std::string before = tst_readfile(f);
  // The marker "pin" is used by the symbol "res": refused, naming it; nothing changes.
  menu(4);
  text(f.c_str());
  text("pin");
  EXPECT_EQ(sed_deletecmd(), -1);
  EXPECT_NE(msgline().find("'pin' wird von "), std::string::npos) << msgline();
  EXPECT_EQ(tst_readfile(f), before);
  // Not confirmed: nothing changes.
  menu(0);
  text(f.c_str());
  text("p2");
  text("n");
  EXPECT_EQ(sed_deletecmd(), 0);
  EXPECT_EQ(tst_readfile(f), before);
  // The plan goes with its logical netlist into the backup and out of the file.
  menu(0);
  text(f.c_str());
  text("p2");
  text("j");
  EXPECT_EQ(sed_deletecmd(), 0);
  EXPECT_EQ(msgline(), std::string(vis_classname(800)) + " 'p2' in Datei '" + f + "' geloescht.");
  EXPECT_FALSE(stored(f, 800, "p2"));
  EXPECT_FALSE(stored(f, 901, "p2"));
  EXPECT_TRUE(stored(f, 800, "p1"));
  EXPECT_TRUE(stored(bak(), 800, "p2"));
  EXPECT_TRUE(stored(bak(), 901, "p2"));
  // A logical netlist whose plan exists is refused.
  menu(6);
  text(f.c_str());
  text("p1");
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  ASSERT_EQ(sed_saveelem(0), 0);
  const std::string saved = tst_readfile(f);
  EXPECT_EQ(sed_deletecmd(), -1);
  EXPECT_EQ(tst_readfile(f), saved);
}

TEST_F(File, ReplaceFromAnotherFileBacksTheOldElementUp) {
  const std::string src =
      design("plan p2\n  header 0 0 900 900\n  label c lab 0 0\n  wire 0 0 90 0\nend\n", "src.ddb");
  ASSERT_EQ(sed_loadelem(src.c_str(), 800, "p2"), 0);
  const double width = sed_elem.hdr.x2;
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
  ASSERT_NE(sed_elem.hdr.x2, width);
  // The same file as source: refused.
  menu(0);
  text(f.c_str());
  text("p2");
  text(f.c_str());
  EXPECT_EQ(sed_replacecmd(), -1);
  EXPECT_EQ(msgline(), "Quell- und Zieldateiname sind identisch!");
  menu(0);
  text(f.c_str());
  text("p2");
  text(src.c_str());
  text("j");
  EXPECT_EQ(sed_replacecmd(), 0);
  EXPECT_EQ(msgline(), std::string(vis_classname(800)) + " 'p2' in Datei '" + f +
                           "' mit allen Referenzen ersetzt.");
  EXPECT_TRUE(stored(bak(), 800, "p2"));
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
  EXPECT_EQ(sed_elem.hdr.x2, width);
}

TEST_F(File, LoadAsksAndKeepsTheElementOnAbort) {
  menu(0);
  text(f.c_str());
  text("p2");
  sed_shell().readonly = 1;
  EXPECT_EQ(sed_loadcmd(), 0);
  EXPECT_STREQ(sed_elem.name, "p2");
  EXPECT_EQ(sed_shell().readonly, 0);  // a load clears the read-only flag
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"sql cache read on;", "event 16386", "sql cache off;"}));
  // A modified element and the answer A: nothing is loaded.
  sed_elem.modified = 1;
  menu(0);
  text(f.c_str());
  text("p1");
  text("a");
  EXPECT_EQ(sed_loadcmd(), 0);
  EXPECT_STREQ(sed_elem.name, "p2");
  // A missing element keeps the loaded one.
  sed_elem.modified = 0;
  menu(0);
  text(f.c_str());
  text("nosuch");
  EXPECT_EQ(sed_loadcmd(), -1);
  EXPECT_STREQ(sed_elem.name, "p2");
}

TEST_F(File, NewPlanAndMarker) {
  // An existing name is refused.
  menu(0);
  text(f.c_str());
  text("p2");
  EXPECT_EQ(sed_newcmd(), -1);
  EXPECT_EQ(msgline(),
            std::string(vis_classname(800)) + " 'p2' in Datei '" + f + "' existiert bereits!");
  // A plan of the first sheet format, written at once; "_new" and "_load" run.
  calls().clear();
  menu(0);
  text(f.c_str());
  text("p9");
  menu(0);
  EXPECT_EQ(sed_newcmd(), 0);
  EXPECT_STREQ(sed_elem.name, "p9");
  EXPECT_TRUE(stored(f, 800, "p9"));
  EXPECT_EQ(calls(), (std::vector<std::string>{"event 16386"}));  // "_new" kept by the queue
  // A marker from the length prompts (dialogs kept closed by the queued answers): 0 refused.
  menu(3);
  text(f.c_str());
  text("m1");
  text("0");
  text("3");
  EXPECT_EQ(sed_newcmd(), 0);
  EXPECT_FALSE(stored(f, 802, "m1"));
  menu(3);
  text(f.c_str());
  text("m1");
  text("5");
  text("3");
  EXPECT_EQ(sed_newcmd(), 0);
  EXPECT_TRUE(stored(f, 802, "m1"));
  EXPECT_EQ(sed_elem.cls, 802);
  EXPECT_NEAR(sed_elem.hdr.x2 - sed_elem.hdr.x1, 5 * 37.795275590551185, 1e-6);
  // A marker saved in place stores its class parameter set.
  EXPECT_FALSE(stored(f, DDB_CLASS_PARAMSETUP, "[marker]"));
  EXPECT_EQ(sed_saveelem(0), 0);
  EXPECT_TRUE(stored(f, DDB_CLASS_PARAMSETUP, "[marker]"));
}

// All plans of the file from a library that lacks the symbol: the report lists the copied
// elements first, then the missing one; the loaded plan is read again.
TEST_F(File, UpdateLibraryReportsCopiedBeforeMissing) {
  const std::string withpart = "plan p3\n  header 0 0 500 300\n  part r1 res 100 100\nend\n";
  design(std::string(kPlans) + withpart);
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  std::vector<schfix::Elem> lib;
  std::string err;
  ASSERT_EQ(sch_readfixdesc("font standard\nmarker pin\n  header -2 -2 2 2\nend\n"
                            "label lab\n  mode 2\n  pin \"#\" 0 0\nend\n",
                            &lib, &err),
            0)
      << err;
  const std::string libfile = path("lib.ddb");
  ASSERT_EQ(schfix::write(libfile, lib), 0);
  // The same file as source: refused.
  menu(13);
  text(f.c_str());
  text(f.c_str());
  EXPECT_EQ(sed_updatelib(), -1);
  EXPECT_EQ(msgline(), "Quell- und Zieldateiname sind identisch!");
  calls().clear();
  menu(13);
  text(f.c_str());
  text(libfile.c_str());
  // The listing's text output is recorded instead of waiting for keys; a page question is
  // answered A.
  static std::string s_out;
  s_out.clear();
  LytTextSink keep = lyt_textsink();
  lyt_textsink() = [](const char *t) { s_out += t; };
  text("a");
  EXPECT_EQ(sed_updatelib(), 0);
  lyt_textsink() = keep;
  vis_clriactqueue();
  EXPECT_NE(msgline().find(" von " + std::string(vis_classname(800)) + " '-alle-'/'" + f +
                           "' referenzierte Bibliotheksteile ersetzt."),
            std::string::npos)
      << msgline();
  EXPECT_STREQ(sed_elem.name, "p1");
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"sql cache read on;", "event 16386", "sql cache off;"}));
  // The records: the copied label and marker (markers after labels) before the missing symbol.
  const LedUpdateTexts t = {"%s %s %s", "%s", "C", "%d", "%d %d", "M"};
  const std::vector<std::string> lines = led_updatelines(t, 800, "-alle-", "t", "s");
  auto at = [&lines](const std::string &l) {
    for (size_t i = 0; i < lines.size(); i++)
      if (lines[i] == l) return int(i);
    return -1;
  };
  const int lab = at(std::string(vis_classname(803)) + " lab");
  const int pin = at(std::string(vis_classname(802)) + " pin");
  const int res = at(std::string(vis_classname(801)) + " res");
  EXPECT_GE(lab, 0);
  EXPECT_GT(pin, lab);
  EXPECT_GT(res, pin);
  EXPECT_GT(res, at("M"));
  vis_nameclr();
}

TEST_F(File, ParameterSetSavedAndLoadedBack) {
  SedEditorState &s = sed_st();
  std::strcpy(s.labelmacro, "mylab");
  sed_ipar(21) = 1;
  sed_dpar(6) = 3.5;
  led_st().gridx = 10;
  s.anglefree = 1;
  ASSERT_EQ(sed_paramsave(), 0);
  EXPECT_EQ(msgline(), "Parameter gespeichert.");
  std::strcpy(s.labelmacro, "other");
  sed_ipar(21) = 0;
  sed_dpar(6) = 1;
  led_st().gridx = 20;
  s.anglefree = 0;
  text(f.c_str());
  ASSERT_EQ(sed_paramload(), 0);
  EXPECT_EQ(msgline(), "Parameter aus '" + f + "' geladen.");
  EXPECT_STREQ(s.labelmacro, "mylab");
  EXPECT_EQ(sed_ipar(21), 1);
  EXPECT_EQ(sed_dpar(6), 3.5);
  EXPECT_EQ(led_st().gridx, 10);
  EXPECT_EQ(s.anglefree, 1);
  // The element load reads the set of its class as well.
  sed_ipar(21) = 0;
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
  EXPECT_EQ(sed_ipar(21), 1);
  // A file without a set: the macro names go back to their defaults, the rest stays.
  const std::string other = design("", "o.ddb");
  text(other.c_str());
  ASSERT_EQ(sed_paramload(), 0);
  EXPECT_STREQ(s.labelmacro, "standard");
  EXPECT_EQ(sed_ipar(21), 1);
  // Without an element both commands are refused.
  sed_elem.cls = -1;
  EXPECT_EQ(sed_paramsave(), -1);
  EXPECT_EQ(sed_paramload(), -1);
}

TEST_F(File, MotionDialogKeptClosedByAQueuedAnswer) {
  sed_ipar(24) = 2;
  sed_ipar(30) = 1;
  text("x");
  EXPECT_LT(sed_motiondialog(), 0);
  EXPECT_EQ(sed_ipar(24), 2);
  EXPECT_EQ(sed_ipar(30), 1);
}

}  // namespace
