// The printer output on the drawing device: the plot factors (fixed and fit to the sheet, each
// axis, rotated), the window from two corners, the page order of the dialog's answers
// (plain, collated copies, selection) as recorded page sequences, the device name and page
// choice of a program, the save question, skipped sheets and failing jobs; the PDF files are
// written by the platform's print layer.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plq_print.h"
#include "schv_fx.h"
#include "sed_plot.h"
#include "sed_plotdev.h"
#include "sed_print.h"
#include "tst_files.h"
#include "tst_pdf.h"
#include "vis_iact.h"
#include "vis_input.h"

namespace {

constexpr double kMm = 37.795275590551185;

struct Fake {
  std::vector<std::string> sheets;
  std::vector<std::string> pages;  // sheet of every page printed
  std::string failing;             // a sheet that does not load
  int saveanswer = 0;              // the save question's answer
  int asked = 0;
  std::vector<std::pair<double, double>> corners;
  PlqPrintJob dialog;  // the print dialog's answer
  int cancel = 0;
  int pagew = 0, pageh = 0;  // the printer's page of the last page printed
};
Fake *g_fake = nullptr;

int sheetlist(std::vector<std::string> *names) {
  *names = g_fake->sheets;
  return 0;
}
int printload(const char *name) {
  if (g_fake->failing == name) return -1;
  snprintf(sed_elem.name, sizeof sed_elem.name, "%s", name);
  sed_elem.modified = 0;
  return 0;
}
int savequestion() {
  ++g_fake->asked;
  return g_fake->saveanswer;
}
int corner(int, double, double, double *x, double *y) {
  if (g_fake->corners.empty()) return -1;
  *x = g_fake->corners.front().first, *y = g_fake->corners.front().second;
  g_fake->corners.erase(g_fake->corners.begin());
  return 0;
}
void pagefn(const char *sheet) {
  g_fake->pages.push_back(sheet);
  g_fake->pagew = sed_dev().width, g_fake->pageh = sed_dev().height;
}
int dialog(int, int, int, PlqPrintJob *job) {
  const char *file = job->file;
  *job = g_fake->dialog;
  if (!job->file) job->file = file;
  return g_fake->cancel ? -1 : 0;
}

class PrintTest : public schvtest::SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    sed_plotdefaults();
    g_fake = &fake;
    SedOutHost &h = sed_outhost();
    h = SedOutHost{};
    h.sheetlist = sheetlist;
    h.printload = printload;
    h.savequestion = savequestion;
    h.corner = corner;
    sed_printsetpagefn(pagefn);
    plq_printsetdialog(dialog);
    sed_elem.cls = SED_CLASS_PLAN;
    sed_elem.hdr = SedHeader{0, 0, 100 * kMm, 50 * kMm, 0, 0, 1, "", 0};
    snprintf(sed_elem.name, sizeof sed_elem.name, "b");
    fake.sheets = {"a", "b", "c"};
    pdf = path("out.pdf");
    fake.dialog.file = pdf.c_str();
  }
  void TearDown() override {
    sed_printsetpagefn(nullptr);
    plq_printsetdialog(nullptr);
    sed_outhost() = SedOutHost{};
    sed_devclose();
    g_fake = nullptr;
    SchvTest::TearDown();
  }
  static void queue(const char *text) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0), 0);
  }
  // Pages of the PDF file: its page objects.
  static int pdfpages(const std::string &file) {
    std::string s = tst_readfile(file);
    int n = 0;
    for (size_t p = 0; (p = s.find("/Type /Page", p)) != std::string::npos; p += 11)
      if (s.compare(p, 12, "/Type /Pages") != 0) ++n;
    return n;
  }
  static std::string join(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &x : v) s += x;
    return s;
  }
  Fake fake;
  std::string pdf;
};

// A printer device of 1000 x 2000 pixels at 96 dots per inch (0.1 pixels per unit).
void printer() {
  SedPenColor pens[SED_NPENS];
  sed_pendefaults(pens, 1);
  sed_devprinter(1000, 2000, 96, 96, pens);
}

TEST_F(PrintTest, FactorsFixedAndFitToTheSheet) {
  struct Case {
    const char *name;
    int genscale, rotation;
    double w, h;    // window extents
    double fx, fy;  // factors wanted
    int adjusted;
    double scale;
  } cases[] = {
      {"fixed", 0, 0, 5000, 3000, 0.25, 0.25, 0, 1},
      {"fit on x", 1, 0, 20000, 1000, 1000 / 20000.01, 1000 / 20000.01, 1, 1000 / 20000.01 / 0.1},
      {"fit on y", 1, 0, 1000, 40000, 2000 / 40000.01, 2000 / 40000.01, 1, 2000 / 40000.01 / 0.1},
      {"fit rotated: extents exchanged", 1, 1, 1000, 20000, 1000 / 20000.01, 1000 / 20000.01, 1,
       1000 / 20000.01 / 0.1},
      {"fit at ratio 1", 1, 0, 9999.99, 1000, 0.1, 0.1, 1, 1},
  };
  for (const Case &c : cases) {
    printer();
    SedPlotParam &p = sed_plotparam();
    p.genscale = c.genscale, p.rotation = c.rotation, p.scale = c.genscale ? 1 : 2.5;
    p.win[0] = 0, p.win[1] = 0, p.win[2] = c.w, p.win[3] = c.h;
    ASSERT_EQ(sed_printwindow(0), 0) << c.name;
    EXPECT_NEAR(sed_dev().fx, c.fx, 1e-12) << c.name;
    EXPECT_NEAR(sed_dev().fy, c.fy, 1e-12) << c.name;
    EXPECT_EQ(sed_dev().adjusted, c.adjusted) << c.name;
    if (c.adjusted) {
      EXPECT_NEAR(sed_dev().scale, c.scale, 1e-9) << c.name;
    }
  }
}

TEST_F(PrintTest, WindowFromTwoCorners) {
  printer();
  fake.corners = {{100, 900}, {500, 300}};
  ASSERT_EQ(sed_printwindow(1), 0);
  const SedPlotParam &p = sed_plotparam();
  EXPECT_EQ(p.win[0], 100);
  EXPECT_EQ(p.win[1], 300);
  EXPECT_EQ(p.win[2], 500);
  EXPECT_EQ(p.win[3], 900);
  for (auto second : {std::make_pair(100.0, 50.0), std::make_pair(30.0, 900.0)}) {
    fake.corners = {{100, 900}, second};
    vis_msgline.text[0] = 0;
    EXPECT_EQ(sed_printwindow(1), -1);
    EXPECT_EQ(msgline(), "Ungueltiges Fenster!");
  }
  fake.corners = {{100, 900}};
  EXPECT_EQ(sed_printwindow(1), -1) << "the second corner cancelled";
}

TEST_F(PrintTest, PageOrderOfTheDialogsAnswer) {
  struct Case {
    const char *name;
    int from, to, copies, order;
    const char *pages;
  } cases[] = {
      {"plain", 1, 3, 2, SED_PRINT_PLAIN, "aabbcc"},
      {"collated copies", 2, 3, 2, SED_PRINT_COLLATE, "bcbc"},
      {"selection", 1, 3, 3, SED_PRINT_SELECTION, "bbb"},
      {"one page", 3, 3, 1, SED_PRINT_PLAIN, "c"},
  };
  for (const Case &c : cases) {
    fake.pages.clear();
    snprintf(sed_elem.name, sizeof sed_elem.name, "b");
    fake.dialog.from = c.from, fake.dialog.to = c.to, fake.dialog.copies = c.copies;
    fake.dialog.order = c.order;
    fake.corners = {{10, 10}, {2000, 1000}};
    ASSERT_EQ(sed_plotprinter(), 0) << c.name << " " << msgline();
    EXPECT_EQ(join(fake.pages), c.pages) << c.name;
    EXPECT_EQ(pdfpages(pdf), int(std::string(c.pages).size())) << c.name;
    EXPECT_EQ(msgline(), "Generic/Windows Drucker Ausgabe beendet.") << c.name;
    if (c.order == SED_PRINT_SELECTION) {
      EXPECT_EQ(sed_plotparam().win[2], 100 * kMm) << "the window restored";
    }
  }
  fake.cancel = 1;
  fake.pages.clear();
  EXPECT_EQ(sed_plotprinter(), -1);
  EXPECT_EQ(msgline(), "Druckausgabe abgebrochen!");
  EXPECT_TRUE(fake.pages.empty());
}

// A program's device name and page choice: the current page alone, or every sheet with "all";
// the PDF file is named "VUX Output".
TEST_F(PrintTest, DeviceNameAndPageChoiceOfAProgram) {
  std::string file = path("named.PDF");
  queue(file.c_str());
  queue("");
  ASSERT_EQ(sed_plotprinter(), 0) << msgline();
  EXPECT_EQ(join(fake.pages), "b");
  EXPECT_EQ(pdfpages(file), 1);
  fake.pages.clear();
  queue(file.c_str());
  queue("all");
  ASSERT_EQ(sed_plotprinter(), 0) << msgline();
  EXPECT_EQ(join(fake.pages), "abc");
  EXPECT_EQ(pdfpages(file), 3);
  EXPECT_EQ(std::string(sed_elem.name), "c") << "the last sheet printed stays loaded";
  std::string info = tst_pdfinfo(file);
  EXPECT_NE(info.find("Title:           VUX Output\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
}

TEST_F(PrintTest, SaveQuestionSkippedSheetsAndFailures) {
  std::string file = path("q.pdf");
  // Three sheets, modified: the question; A (or a failed save) stops before anything printed.
  sed_elem.modified = 1;
  fake.saveanswer = -1;
  queue(file.c_str());
  queue("all");
  EXPECT_EQ(sed_plotprinter(), -1);
  EXPECT_EQ(fake.asked, 1);
  EXPECT_EQ(msgline(), "Druckausgabe abgebrochen!");
  EXPECT_TRUE(fake.pages.empty());
  EXPECT_TRUE(tst_readfile(file).empty());
  // J (saved): the sheets are printed.
  fake.saveanswer = 0;
  queue(file.c_str());
  queue("all");
  EXPECT_EQ(sed_plotprinter(), 0);
  EXPECT_EQ(fake.asked, 2);
  EXPECT_EQ(join(fake.pages), "abc");
  EXPECT_STREQ(sed_elem.name, "c");
  sed_elem.modified = 1;
  // One sheet: no question even when modified.
  fake.sheets = {"c"};
  fake.asked = 0;
  queue(file.c_str());
  queue("all");
  EXPECT_EQ(sed_plotprinter(), 0);
  EXPECT_EQ(fake.asked, 0);
  // A sheet that fails to load is skipped.
  fake.sheets = {"a", "b", "c"};
  fake.failing = "a";
  fake.pages.clear();
  sed_elem.modified = 0;
  queue(file.c_str());
  queue("all");
  EXPECT_EQ(sed_plotprinter(), 0);
  EXPECT_EQ(join(fake.pages), "bc");
  EXPECT_EQ(pdfpages(file), 2);
  // A file in a missing folder, and a printer queue that does not exist.
  for (std::string dev : {path("missing/x.pdf"), std::string("no-such-printer-queue")}) {
    queue(dev.c_str());
    queue("all");
    EXPECT_EQ(sed_plotprinter(), -1) << dev;
    EXPECT_EQ(msgline(), "Plotauftrag konnte nicht ausgefuehrt werden!") << dev;
  }
  // A waiting key asks "Druckvorgang abbrechen ?"; OK stops before the page: incomplete.
  fake.pages.clear();
  schvtest::boxes().clear();
  vis_input.key = 'x';
  queue(file.c_str());
  queue("all");
  EXPECT_EQ(sed_plotprinter(), -1);
  EXPECT_TRUE(fake.pages.empty());
  EXPECT_EQ(vis_input.key, 0) << "the key is read";
  EXPECT_EQ(msgline(), "Generic/Windows Drucker Ausgabe unvollstaendig beendet.");
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(schvtest::boxes()[0].find("Druckvorgang abbrechen ?"), std::string::npos);
  // Fit to the sheet always reports the adjusted scale.
  sed_plotparam().genscale = 1;
  fake.failing.clear();
  queue(file.c_str());
  queue("");
  EXPECT_EQ(sed_plotprinter(), 0);
  EXPECT_EQ(msgline().rfind("Achtung: Drucker Massstab angepasst (1:", 0), 0u) << msgline();
}

// The PDF page rendered by pdftoppm (300 dpi, no antialiasing) against the bitmap back end's
// drawing of the same sheet on a page of the same size: the inked pixels agree but for the band
// of a pixel along the edges, where the two rasterisers round differently (below 4 percent).
TEST_F(PrintTest, PdfPageMatchesTheBitmapBackEnd) {
  auto c = [](double x, double y) { return GeoPoint{float(x * kMm), float(y * kMm), 0}; };
  sch::node(sch::poly(SED_POLY_AREA, {c(5, 5), c(40, 5), c(40, 25), c(5, 25)}));
  sch::node(sch::poly(
      SED_POLY_AREA,
      {c(50, 5), c(70, 5), GeoPoint{float(60 * kMm), float(5 * kMm), GEO_PT_CCW}, c(50, 5)}));
  sch::node(sch::poly(SED_POLY_LINE, {c(5, 40), c(95, 45), c(60, 48)}));
  fake.sheets = {"b"};
  std::string file = path("page.pdf");
  queue(file.c_str());
  queue("");
  ASSERT_EQ(sed_plotprinter(), 0) << msgline();
  TstGrey g = tst_pdfpage(file, 1);
  // A4 at 300 dots per inch; the page's points round to a pixel more or less in pdftoppm.
  ASSERT_NEAR(fake.pagew, 2480, 1);
  ASSERT_NEAR(fake.pageh, 3508, 1);
  ASSERT_NEAR(g.w, fake.pagew, 1);
  ASSERT_NEAR(g.h, fake.pageh, 1);
  ASSERT_EQ(sed_devbitmap(fake.pagew, fake.pageh, 0, 0, 15, sed_printpens(1)), 0);
  sed_dev().fx = sed_dev().fy = 300 * 0.0010416666666666667;
  sed_devwindow(0, 0, 100 * kMm, 50 * kMm, 0, 0, 0);
  ASSERT_EQ(sed_plotwalk(SED_OUT_DEV, nullptr, sed_plotparam().penwidth), 0);
  long ink = 0, differ = 0;
  for (int y = 0; y < std::min(g.h, fake.pageh); ++y)
    for (int x = 0; x < std::min(g.w, fake.pagew); ++x) {
      bool pdf = static_cast<unsigned char>(g.px[size_t(y) * size_t(g.w) + size_t(x)]) < 128;
      bool bmp = sed_devpixel(x, y) == 0;
      ink += bmp;
      differ += pdf != bmp;
    }
  sed_devclose();
  EXPECT_GT(ink, 100000);
  EXPECT_LT(differ, ink / 25) << "pixels differing: " << differ << " of " << ink;
}

}  // namespace
