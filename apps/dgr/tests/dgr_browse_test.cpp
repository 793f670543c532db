// The net name browser and the macro browser on a loaded plan whose design file holds the
// netlists of two other plans: the merged list with its filters, the answers of OK, Cancel,
// a double click, "Makroliste" and the prompt taking over when dialogs are refused; the macro
// browser's lists, the kept label macro and a missing library; the label rename through the
// browser and the settings dialog's macro choice.
#include <cstdio>
#include <string>
#include <vector>

#include "dgr_basefx.h"
#include "lyv_dlgfx.h"
#include "plq_dialog.h"
#include "sch_fixture.h"
#include "sed_browse.h"
#include "sed_load.h"
#include "sed_netrange.h"
#include "sed_settings.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_symcmd.h"
#include "sed_table.h"
#include "vis_iact.h"

namespace {

using namespace lyvdlg;

// Plan p1 with the labels clk, data and vcc; the plans p2 and p3 known by their netlists: clk
// and the bus "d" with a signal on p2, "abc" and "zz" on p3.
constexpr const char *kDesign =
    "label vcc\n  mode 2\n  pin \"#\" 0 0\nend\n"
    "plan p1\n  header 0 0 1000 1000\n  label clk lab 100 100\n  label data lab 100 300\n"
    "  label vcc vcc 100 500\nend\n"
    "plan p2\n  header 0 0 100 100\nend\n";

class Browse : public DlgFixture<dgrbase::BaseTest> {
 protected:
  std::string file;
  void SetUp() override {
    DlgFixture::SetUp();
    file = design(kDesign);
    using schfix::Elem;
    ASSERT_EQ(schfix::write(file, {Elem{DDB_CLASS_LOGNETLIST, "p2",
                                        schfix::lognet({{"clk", 1}, {"d", 2}, {"d.1", 3}})},
                                   Elem{DDB_CLASS_LOGNETLIST, "p3",
                                        schfix::lognet({{"abc", 1}, {"data", 2}, {"zz", 3}})}}),
              0);
    ASSERT_EQ(sed_loadelem(file.c_str(), SED_CLASS_PLAN, "p1"), 0);
    sed_lastnetname()[0] = 0;
    vis_msgreset();
  }
  // The rows of the running dialog's list item at index.
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    int n = 0;
    VisDialItem *items = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i)
      if (items[i].flags == VIS_DK_ROW) out.push_back(items[i].label);
    return out;
  }
};

TEST(SheetFilter, Table) {
  const struct {
    const char *list, *name;
    int want;
  } cases[] = {
      {"p1,p2,p3", "p1", 2},
      {"p1,p2,p3", "p2", 1},
      {"p1,p2,p3", "p3", 1},
      {"p1,p2,p3", "p4", 0},
      {"p10,p2", "p1", 0},
      {"p1", "p10", 0},
      {"", "p1", 1},
      {"p1,p2", "", 1},          // nothing to filter by or with
      {"p1,p2,p3...", "p9", 1},  // a list cut at its limit
  };
  for (const auto &c : cases)
    EXPECT_EQ(sed_sheetfilter(c.list, c.name), c.want) << c.list << " / " << c.name;
}

TEST_F(Browse, RowsMergeOwnAndReferencedNames) {
  struct Case {
    const char *pattern, *sheet;
    std::vector<std::string> rows;
  } cases[] = {
      {"",
       "",
       {"ABC (extern: p3)", "CLK (global: p2)", "D (Bus extern: p2)", "DATA (global: p3)",
        "VCC (lokal)", "ZZ (extern: p3)"}},
      {"*a*", "", {"ABC (extern: p3)", "DATA (global: p3)"}},
      {"", "p2", {"CLK (extern: p2)", "D (Bus extern: p2)"}},
      {"", "p1", {"CLK (global: p2)", "DATA (global: p3)", "VCC (lokal)"}},
      {"c*", "p1", {"CLK (global: p2)"}},
      {"q*", "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + "/" + c.sheet);
    std::vector<std::string> names;
    EXPECT_EQ(sed_netbrowserrows(c.pattern, c.sheet, &names), c.rows);
    ASSERT_EQ(names.size(), c.rows.size());
  }
}

TEST_F(Browse, DialogAnswers) {
  char name[SED_LASTNETMAX + 1] = "clk";
  std::string title, field;
  std::vector<std::string> listed;
  // Preset in upper case, a pattern by OK with "*", then a double click and OK.
  check([&] {
    title = vis_dialquestion(0);
    field = it(at("Netzname :", 1)).text;
    settext("Netzname :", 1, "D*");
    ok();
  });
  check([&] {
    listed = rows();
    plq_dlgsynthrow(win(), idof(at("Netzname :", 2)), 1, 1, 0);
  });
  check([&] {
    field = it(at("Netzname :", 1)).text;
    ok();
  });
  EXPECT_EQ(sed_netbrowser(name), 0);
  EXPECT_EQ(title, "Netzname (clk) ? ");
  EXPECT_EQ(listed, (std::vector<std::string>{"D (Bus extern: p2)", "DATA (global: p3)"}));
  EXPECT_EQ(field, "DATA");
  EXPECT_STREQ(name, "data");
  EXPECT_STREQ(sed_lastnetname(), "data");

  // An empty field takes the last net name; a text that normalises to nothing is refused.
  check([] {
    settext("Netzname :", 1, "");
    ok();
  });
  name[0] = 0;
  EXPECT_EQ(sed_netbrowser(name), 0);
  EXPECT_STREQ(name, "data");
  check([] {
    settext("Netzname :", 1, " ");
    ok();
  });
  EXPECT_EQ(sed_netbrowser(name), -1);
  EXPECT_EQ(msgline(), "Ungueltiger Name ' '!");
  EXPECT_STREQ(name, "data");
  check([] { cancel(); });
  EXPECT_EQ(sed_netbrowser(name), -1);
}

TEST_F(Browse, SheetFilterAndPatternButton) {
  std::vector<std::string> listed, after;
  check([] { press("Blattfilter"); });
  check([] {  // the element selection of the plans: its one text field
    int n = 0;
    VisDialItem *items = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i)
      if ((items[i].flags & VIS_DK_KINDMASK) == VIS_DK_TEXT) {
        plq_dlgsettext(win(), idof(i), "p2");
        break;
      }
    ok();
  });
  check([&] {
    listed = rows();
    settext("Netzname :", 1, "");
    press("&Muster");
  });
  check([&] {
    after = rows();
    cancel();
  });
  char name[SED_LASTNETMAX + 1] = "";
  EXPECT_EQ(sed_netbrowser(name), -1);
  EXPECT_EQ(listed, (std::vector<std::string>{"CLK (extern: p2)", "D (Bus extern: p2)"}));
  EXPECT_EQ(after, listed);  // an empty pattern leaves the sheet filter
}

TEST_F(Browse, MacroListAnswersForTheBrowser) {
  sed_shellops().libfile = [] { return ""; };
  std::vector<std::string> macros;
  check([] { press("Makroliste"); });
  check([&] {
    macros = rows();
    settext("Makroname :", 1, "Vcc");
    ok();
  });
  char name[SED_LASTNETMAX + 1] = "";
  EXPECT_EQ(sed_netbrowser(name), 0);
  EXPECT_EQ(macros, (std::vector<std::string>{"LAB", "VCC"}));
  EXPECT_STREQ(name, "vcc");
}

TEST_F(Browse, PromptWhenDialogsAreRefused) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "Net7 x", 0, 0, 0), 0);
  char name[SED_LASTNETMAX + 1] = "";
  EXPECT_EQ(sed_netbrowser(name), 0);
  EXPECT_STREQ(name, "net7");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Browse, MacroBrowserListsAndAnswers) {
  // The library: a second design file with a label and a marker.
  const std::string lib = design("label gnd\n  mode 2\n  pin \"#\" 0 0\nend\n", "lib.ddb");
  sed_shellops().labelmacro = [] { return "kept"; };
  struct Case {
    const char *library, *in;
    int upper;
    const char *typed;  // null: OK on the field as preset
    int result;
    const char *field, *out;
    std::vector<std::string> rows;
  } cases[] = {
      {lib.c_str(), "", 1, nullptr, 0, "KEPT", "kept", {"LAB", "VCC", "GND", "LAB"}},
      {lib.c_str(), "Lab", 1, "", 0, "LAB", "kept", {"LAB", "VCC", "GND", "LAB"}},
      {lib.c_str(), "Lab", 0, "", -1, "Lab", "Lab", {"lab", "vcc", "gnd", "lab"}},
      {"missing.ddb", "vcc", 0, nullptr, 0, "vcc", "vcc", {"lab", "vcc"}},
      {"", "x", 0, "?", -1, "x", "x", {"lab", "vcc"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.library);
    std::string field;
    std::vector<std::string> listed;
    const Case *cp = &c;
    check([&, cp] {
      field = it(at("Makroname :", 1)).text;
      listed = rows();
      if (cp->typed) settext("Makroname :", 1, cp->typed);
      ok();
    });
    char name[SED_MACRONAMEMAX + 1];
    std::snprintf(name, sizeof name, "%s", c.in);
    EXPECT_EQ(sed_askmacro(c.library, "Labelmakro", name, SED_CLASS_LABEL, c.upper), c.result)
        << msgline();
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(listed, c.rows);
    EXPECT_STREQ(name, c.out);
  }
  // A damaged design file is the database error; Cancel changes nothing.
  const std::string bad = path("bad.ddb");
  FILE *f = std::fopen(bad.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("not a design file", f);
  std::fclose(f);
  char name[SED_MACRONAMEMAX + 1] = "lab";
  EXPECT_EQ(sed_askmacro(bad.c_str(), "Labelmakro", name, SED_CLASS_LABEL, 0), -1);
  EXPECT_NE(msgline(), "");
  check([] { cancel(); });
  EXPECT_EQ(sed_askmacro("", "Labelmakro", name, SED_CLASS_LABEL, 0), -1);
  EXPECT_STREQ(name, "lab");
}

}  // namespace
