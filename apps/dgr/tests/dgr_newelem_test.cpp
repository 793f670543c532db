// "Neues Element" (203) for plans, symbols, labels and markers through their size dialogs, as a
// user answers them (lyv_dlgfx.h's script: presets, typed sizes, the origin, Cancel, a refused
// size), each dialog laid out without overlaps inside its window; class, file and name come from
// queued answers. The element is created, written and loaded.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dgr_basefx.h"
#include "lyv_dlgfx.h"
#include "sed_elem.h"
#include "sed_newload.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_names.h"

namespace {

using namespace lyvdlg;

constexpr double MM = 37.795275590551185;

class NewElem : public DlgFixture<dgrbase::BaseTest> {
 protected:
  void SetUp() override {
    DlgFixture::SetUp();
    f = design("");
  }
  // Class entry e of the element class popup, the file and the name: the questions before the
  // size, with the keep flag (the last one taken leaves the queue empty for the dialog).
  void choose(int e, const char *name) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 16), 0);
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, f.c_str(), 0, 0, 0), 0);
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, name, 0, 0, 0), 0);
  }
  bool stored(int cls, const char *name) const {
    DdbHandle h = ddb_open(f.c_str(), 0);
    if (h < 0) return false;
    const bool found = ddb_elemopen(h, cls, name) == 0;
    if (found) ddb_elemclose(h);
    ddb_close(h);
    return found;
  }
  // The loaded element's box in mm: "x1,y1 x2,y2".
  static std::string box() {
    const SedHeader &h = sed_elem.hdr;
    char b[80];
    std::snprintf(b, sizeof b, "%g,%g %g,%g", h.x1 / MM, h.y1 / MM, h.x2 / MM, h.y2 / MM);
    return b;
  }
  std::string f;
};

TEST_F(NewElem, SymbolLabelAndMarkerThroughTheirSizeDialogs) {
  struct Case {
    int entry;  // of the element class popup
    const char *name;
    std::function<void()> answer;
    int cls;
    const char *box;
  } cases[] = {
      // A preset with the centre as origin.
      {1, "led", [] { press("mittig"), press("15 mm x 10 mm"); }, 801, "-7.5,-5 7.5,5"},
      // Typed sizes from the lower left corner.
      {1, "box", [] { settext("X:", 1, "40"), settext("Y:", 1, "25"), ok(); }, 801, "0,0 40,25"},
      {2, "vcc", [] { press("15 mm x 10 mm"); }, 803, "0,0 15,10"},
      // The marker's dialog opens on the centre.
      {3, "dot", [] { settext("X:", 1, "4"), settext("Y:", 1, "2"), ok(); }, 802, "-2,-1 2,1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.entry, c.name);
    std::vector<std::string> faults{"not shown"};
    check([&] {
      faults = layoutfaults(1024, 768 - 64);
      c.answer();
    });
    EXPECT_EQ(sed_newcmd(), 0) << vis_msgline.text;
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(sed_elem.cls, c.cls);
    EXPECT_STREQ(sed_elem.name, c.name);
    EXPECT_EQ(box(), c.box);
    EXPECT_TRUE(stored(c.cls, c.name));
    EXPECT_EQ(std::string(vis_msgline.text),
              std::string(vis_classname(c.cls)) + " '" + c.name + "' Datei '" + f + "' geladen.");
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

// A plan of a size of its own: "Andere Groesse" of the sheet popup opens "Elementgroesse", whose
// typed width and height and origin make the plan's box; a width left at 0 is refused with the
// dialog again, Cancel creates nothing.
TEST_F(NewElem, PlanThroughTheSheetSizeDialog) {
  struct Case {
    const char *name;
    std::function<void()> answer;
    const char *box;  // "" when nothing is created
    std::vector<std::string> boxes;
  } cases[] = {
      {"wide", [] { settext("X:", 1, "500"), settext("Y:", 1, "250"), ok(); }, "0,0 500,250", {}},
      {"mid",
       [] { settext("X:", 1, "300"), settext("Y:", 1, "100"), press("mittig"), ok(); },
       "-150,-50 150,50",
       {}},
      {"zero",
       [] {
         settext("X:", 1, "0"), settext("Y:", 1, "100"), ok();
         then([] { settext("X:", 1, "120"), ok(); });
       },
       "0,0 120,100",
       {"Ungueltige Elementgroesse angegeben!"}},
      {"none", [] { cancel(); }, "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    shown().clear();
    choose(0, c.name);
    // "Andere Groesse" (entry 14) of the sheet popup, taken: the dialog follows.
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 14, 0, 16), 0);
    std::vector<std::string> faults{"not shown"};
    std::string title;
    check([&] {
      faults = layoutfaults(1024, 768 - 64);
      unsigned flags = 0;
      plq_dlginfo(win(), &title, &flags);
      c.answer();
    });
    EXPECT_EQ(sed_newcmd(), 0) << vis_msgline.text;
    EXPECT_EQ(title, "Elementgroesse");
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(shown(), c.boxes);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(stored(SED_CLASS_PLAN, c.name), c.box[0] != 0);
    if (!c.box[0]) continue;
    EXPECT_EQ(sed_elem.cls, SED_CLASS_PLAN);
    EXPECT_STREQ(sed_elem.name, c.name);
    EXPECT_EQ(box(), c.box);
  }
}

// A symbol size left at 0 is refused and the dialog comes again; Cancel then creates nothing and
// keeps the loaded element.
TEST_F(NewElem, RefusedSizeAndCancel) {
  choose(2, "vcc");
  check([] { press("15 mm x 10 mm"); });
  ASSERT_EQ(sed_newcmd(), 0);
  choose(1, "bad");
  check([] { settext("X:", 1, "20"), ok(); });
  check([] { cancel(); });
  EXPECT_EQ(sed_newcmd(), 0);
  EXPECT_EQ(shown(), std::vector<std::string>{"Ungueltige Symbolgroesse angegeben!"});
  EXPECT_FALSE(stored(801, "bad"));
  EXPECT_EQ(sed_elem.cls, 803);
  EXPECT_STREQ(sed_elem.name, "vcc");
  // An existing name is refused before the size is asked.
  choose(2, "vcc");
  EXPECT_EQ(sed_newcmd(), -1);
  EXPECT_EQ(std::string(vis_msgline.text),
            std::string(vis_classname(803)) + " 'vcc' in Datei '" + f + "' existiert bereits!");
}

}  // namespace
