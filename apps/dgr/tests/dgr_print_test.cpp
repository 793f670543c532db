// The printer output (909) inside the editor: three sheets of a design file written from a
// fixture description, loaded, saved and answered through the editor's own load, save and
// unsaved-changes question; device name, page choice and the question's answer queued as a
// program queues them; the PDF files checked with pdfinfo, the status texts on the message line.
#include <filesystem>
#include <string>

#include "dgr_basefx.h"
#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_cmd.h"
#include "sed_load.h"
#include "sed_plot.h"
#include "sed_plotwire.h"
#include "sed_undoring.h"
#include "tst_pdf.h"
#include "vis_iact.h"

using namespace dgrbase;

namespace {

const char *kSheets =
    "plan plan1\n  header 0 0 500 300\n  label a lab 0 0\n  wire 0 0 50 0\nend\n"
    "plan plan2\n  header 0 0 500 300\n  label b lab 0 40\n  wire 0 40 50 40\nend\n"
    "plan plan3\n  header 0 0 500 300\n  label c lab 0 0\n  wire 0 0 80 0\nend\n";

class Print : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    sed_plotdefaults();
    sed_plotwire();
    ASSERT_EQ(sed_undoalloc(), 0);
    ddb = design(kSheets, "sheets.ddb");
    ASSERT_EQ(sed_loadelem(ddb.c_str(), 800, "plan1"), 0);
  }
  void TearDown() override {
    sed_outhost() = SedOutHost{};
    BaseTest::TearDown();
  }
  // The program's answers in the order the command reads them, then the command.
  int print(std::initializer_list<const char *> answers) {
    for (const char *a : answers) EXPECT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a, 0, 0, 0), 0);
    vis_msgline.text[0] = 0;
    int rc = sed_dispatch(909, 1);
    EXPECT_EQ(vis_iactcount(), 0) << "every answer taken";
    return rc;
  }
  static std::string pages(const std::string &pdf) {
    std::string info = tst_pdfinfo(pdf);
    size_t at = info.find("Pages:");
    return at == std::string::npos ? "none" : info.substr(at + 6, info.find('\n', at) - at - 6);
  }
  std::string plan1() { return schfix::dump(ddb, 800, "plan1"); }
  // A change of the loaded plan that a save makes visible in the file.
  static void modify() {
    sch::node(sch::poly(SED_POLY_LINE, {{0, 0, 0}, {100, 100, 0}}));
    sed_elem.modified = 1;
  }
  std::string ddb;
};

TEST_F(Print, SheetsOfTheDesignByDeviceNameAndPageChoice) {
  const std::string all = path("all.pdf"), one = path("one.pdf");
  print({all.c_str(), "all"});
  EXPECT_EQ(msgline(), "Generic/Windows Drucker Ausgabe beendet.");
  EXPECT_EQ(pages(all), "           3");
  EXPECT_NE(tst_pdfinfo(all).find("Title:           VUX Output\n"), std::string::npos);
  EXPECT_STREQ(sed_elem.name, "plan3") << "the last sheet printed stays loaded";
  print({one.c_str(), ""});
  EXPECT_EQ(msgline(), "Generic/Windows Drucker Ausgabe beendet.");
  EXPECT_EQ(pages(one), "           1");
  EXPECT_STREQ(sed_elem.name, "plan3");
  // Fit to the sheet: the adjusted scale, here the A4 page's width over the plan's.
  sed_plotparam().genscale = 1;
  print({one.c_str(), ""});
  EXPECT_EQ(msgline().rfind("Achtung: Drucker Massstab angepasst (1:", 0), 0u) << msgline();
  sed_plotparam().genscale = 0;
  const std::string nodir = path("nodir/x.pdf");
  print({nodir.c_str(), "all"});
  EXPECT_EQ(msgline(), "Plotauftrag konnte nicht ausgefuehrt werden!");
  EXPECT_FALSE(std::filesystem::exists(path("nodir")));
}

// Three sheets, the loaded one modified: J saves it before printing, N prints and leaves the
// file alone, A prints nothing; one sheet alone is printed without the question.
TEST_F(Print, UnsavedChangesQuestion) {
  const std::string pdf = path("q.pdf");
  const std::string before = plan1();
  modify();
  print({pdf.c_str(), "all", "A"});
  EXPECT_EQ(msgline(), "Druckausgabe abgebrochen!");
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(plan1(), before);
  EXPECT_STREQ(sed_elem.name, "plan1");
  EXPECT_EQ(sed_elem.modified, 1);

  print({pdf.c_str(), "all", "N"});
  EXPECT_EQ(msgline(), "Generic/Windows Drucker Ausgabe beendet.");
  EXPECT_EQ(pages(pdf), "           3");
  EXPECT_EQ(plan1(), before) << "N saves nothing";

  ASSERT_EQ(sed_loadelem(ddb.c_str(), 800, "plan1"), 0);
  modify();
  std::filesystem::remove(pdf);
  print({pdf.c_str(), "all", "J"});
  EXPECT_EQ(msgline(), "Generic/Windows Drucker Ausgabe beendet.");
  EXPECT_EQ(pages(pdf), "           3");
  const std::string saved = plan1();
  EXPECT_NE(saved, before) << "J saved the plan first";
  ASSERT_EQ(sed_loadelem(ddb.c_str(), 800, "plan1"), 0);
  EXPECT_EQ(sed_elem.modified, 0);

  // A design of one sheet: no question (nothing queued for it).
  const std::string single = design(
      "plan only\n  header 0 0 500 300\n  label a lab 0 0\n  wire 0 0 50 0\nend\n", "one.ddb");
  ASSERT_EQ(sed_loadelem(single.c_str(), 800, "only"), 0);
  modify();
  std::filesystem::remove(pdf);
  print({pdf.c_str(), "all"});
  EXPECT_EQ(msgline(), "Generic/Windows Drucker Ausgabe beendet.");
  EXPECT_EQ(pages(pdf), "           1");
}

}  // namespace
