// Matrix placement and the placement of one part at a pose, on a loaded fixture board: u1
// placed at (1000, 1000); a1 .. a5 (package dip14) and x1 (package "libpart", found only in
// the library file) selected and not placed; workspace 0..5000 x 0..4000.
//
// The matrix command runs through the dispatcher with queued answers (popup entries, pointer
// clicks), which is also the form without dialog boxes: the step and end points are read with
// the generic point input. The form with dialog boxes runs with nothing queued at the step
// input: a synthesized right button, popup 173 and the dimensions dialog played by the idle
// routine.
#include "lyt_matrix.h"

#include <cmath>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "lyv_askfx.h"
#include "lyv_inputfx.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_menu.h"

namespace {

constexpr double PI = 3.141592653589793;

class Matrix : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(writeboard(file_), 0);
    ASSERT_EQ(writelib(path("lib.ddb")), 0);
    ASSERT_GE(loadboard(), 0);
    ASSERT_EQ(led_st().elemclass, 100);
    led_shellops().aftercmd = led_aftercmd;
    ASSERT_EQ(led_aftercmd(), 0);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    lyt_matrixwire();
    *lyt_dblparref(2) = 0;
    *lyt_intparref(20) = 0;
    led_st().anglefree = 1;  // the points as clicked, without the octagonal constraint
    lyt_set().library = path("lib.ddb");
    vis_msgreset();
  }
  void TearDown() override {
    ddb_setfaults(0, 0);
    vis_menureset();
    FilesTest::TearDown();
  }
  static int writeboard(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    if (ldmfix::write(f, 100, "board", ldmls::layout(ldmls::layoutbody("std"))) != 0) return -1;
    if (ldmfix::write(f, 150, "board", ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    const std::vector<ldmfix::FPin> pins = {{"1", 1}, {"2", 2}};
    std::vector<ldmfix::FPart> parts;
    for (const char *n : {"a1", "a2", "a3", "a4", "a5", "u1"})
      parts.push_back({n, "dip14", -1, -1, {}, {}, pins});
    parts.push_back({"x1", "libpart", -1, -1, {}, {}, pins});
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  // The library file: "libpart", a copy of dip14 that the design file does not hold.
  static int writelib(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    ldmtok::Toks t = ldmfix::header(-500, -500, 500, 500);
    t.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
    t.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102)).add(ldmfix::end());
    return ldmfix::write(f, 101, "libpart", t);
  }
  static void mouse(double x, double y) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
  }
  static void menu(int e) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
  }
  // The placements of a part: "x,y" per live placement of that name.
  static std::vector<std::string> where(const char *name) {
    std::vector<std::string> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e || e->TYP != LDM_ITEM_NREF ||
          std::string(static_cast<LdmRef *>(e->data)->NAME) != name)
        continue;
      const auto *r = static_cast<const LdmRef *>(e->data);
      out.push_back(std::to_string(int(r->X)) + "," + std::to_string(int(r->Y)));
    }
    return out;
  }
  static const LdmRef *ref(const char *name) {
    LdmNode *n = nullptr;
    if (ldm_findnamedref(name, &n) != 1) return nullptr;
    return static_cast<const LdmRef *>(ldm_entry(n->POOL)->data);
  }
  // Where a1 .. a5 are: "x,y" or "-" each.
  static std::vector<std::string> parts() {
    std::vector<std::string> out;
    for (const char *n : {"a1", "a2", "a3", "a4", "a5"}) {
      std::vector<std::string> w = where(n);
      out.push_back(w.empty() ? "-" : w.size() == 1 ? w[0] : "twice");
    }
    return out;
  }
  static int part(const char *name) { return ldm_findpart(name); }
  static std::string msg() { return vis_msgline.text; }
  // Runs command 313 as the loop does; the queue must be used up.
  static void run() {
    ASSERT_EQ(led_dispatch(313, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
  }
};

// ---- One part at a pose -------------------------------------------------------------------

TEST_F(Matrix, PlacePartPlacesReplacesAndRemoves) {
  struct Case {
    const char *what;
    const char *name;
    double x, y, angle;
    int mirror;
    std::vector<std::string> want;
  } cases[] = {
      {"placed", "a1", 2000, 2500, PI / 2, 1, {"2000,2500"}},
      {"placed again elsewhere", "a1", 3000, 2600, 0, 0, {"3000,2600"}},
      {"a placed part from the board moved", "u1", 1500, 1200, PI, 0, {"1500,1200"}},
      {"removed", "a1", 0, 0, 0, -1, {}},
      {"removing an unplaced part", "a2", 0, 0, 0, -1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int mac = ldm_net.parts[part(c.name)].MACRO;
    const int refs = ldm_entry(mac)->REFCNT;
    EXPECT_EQ(led_plcplace(part(c.name), c.x, c.y, c.angle, c.mirror), 0);
    EXPECT_EQ(where(c.name), c.want);
    if (c.want.empty()) continue;
    EXPECT_EQ(ref(c.name)->ANGLE, float(c.angle));
    EXPECT_EQ(ref(c.name)->MIRROR, c.mirror);
    EXPECT_EQ(ref(c.name)->LAYOFF, 0);
    LdmNode *n = nullptr;
    ASSERT_EQ(ldm_findnamedref(c.name, &n), 1);
    EXPECT_EQ(ldm_ownerpart(n->POOL), mac);
    EXPECT_GT(ldm_entry(mac)->REFCNT, refs - 1);
  }
}

TEST_F(Matrix, PlacePartUndoAndRedo) {
  led_undocommit();
  ASSERT_EQ(led_plcplace(part("u1"), 2000, 3000, 0, 0), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(where("u1"), std::vector<std::string>{"2000,3000"});
  led_undo();
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(where("u1"), std::vector<std::string>{"1000,1000"});
  led_redo();
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(where("u1"), std::vector<std::string>{"2000,3000"});
}

TEST_F(Matrix, PlacePartFailuresKeepTheOldPlacement) {
  // No such part.
  EXPECT_EQ(led_plcplace(ldm_net.nparts, 100, 100, 0, 0), -1);
  EXPECT_EQ(msg(), "Ungueltiger numerischer Wert!");
  // The library definition cannot be copied: nothing placed, nothing in the design file.
  ddb_setfaults(0, 1);
  EXPECT_EQ(led_plcplace(part("x1"), 1000, 3000, 0, 0), -1);
  ddb_setfaults(0, 0);
  EXPECT_EQ(msg().rfind("Dateizugriff fehlgeschlagen", 0), 0u) << msg();
  EXPECT_EQ(where("x1"), std::vector<std::string>{});
  EXPECT_FALSE(ldmls::exists(file_, 101, "libpart"));
  // Copied, placed.
  EXPECT_EQ(led_plcplace(part("x1"), 1000, 3000, 0, 0), 0);
  EXPECT_EQ(where("x1"), std::vector<std::string>{"1000,3000"});
  EXPECT_TRUE(ldmls::exists(file_, 101, "libpart"));
  // The design file lost the definition: the new placement fails on its copy and the old one
  // stays where it was.
  DdbHandle h = ddb_open(file_.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemdelete(h, 101, "libpart"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  ddb_setfaults(0, 1);
  EXPECT_EQ(led_plcplace(part("x1"), 2000, 3000, 0, 0), -1);
  ddb_setfaults(0, 0);
  EXPECT_EQ(where("x1"), std::vector<std::string>{"1000,3000"});
  // A package that neither file holds: the load's message, the old placement kept.
  lyt_set().library = "";
  EXPECT_EQ(led_plcplace(part("x1"), 2000, 3000, 0, 0), -1);
  EXPECT_EQ(msg(), "Der Bibliotheksname ist nicht bekannt!");
  EXPECT_EQ(where("x1"), std::vector<std::string>{"1000,3000"});
}

// ---- Matrix placement ---------------------------------------------------------------------

TEST_F(Matrix, DefineAndPlaceColumnByColumn) {
  struct Case {
    const char *what;
    double ox, oy, sx, sy, ex, ey;
    int shown, nx, ny;
    double stepx, stepy;
    std::vector<std::string> want;  // a1 .. a5
  } cases[] = {
      {"five parts into 2 by 2: four placed column by column",
       1000,
       2000,
       1500,
       2600,
       1500,
       2600,
       1,
       2,
       2,
       500,
       600,
       {"1000,2000", "1000,2600", "1500,2000", "1500,2600", "-"}},
      {"end left of and below the origin: negative steps",
       3000,
       3000,
       2500,
       2500,
       2000,
       2000,
       1,
       3,
       3,
       -500,
       -500,
       {"3000,3000", "3000,2500", "3000,2000", "2500,3000", "2500,2500"}},
      {"end short of the next point: one column, the rows by floor",
       1000,
       2000,
       1500,
       2300,
       1400,
       3000,
       1,
       1,
       4,
       500,
       300,
       {"1000,2000", "1000,2300", "1000,2600", "1000,2900", "-"}},
      {"points on a millimetre grid: the end point counts",
       3779.527559055118,
       3023.6220472440946,
       3401.5748031496064,
       2645.669291338583,
       3023.6220472440946,
       3023.6220472440946,
       1,
       3,
       1,
       -377.9527559055118,
       377.9527559055118,
       {"3779,3023", "3401,3023", "3023,3023", "-", "-"}},
      {"step point on the origin's vertical: no matrix",
       1000,
       2000,
       1000,
       2600,
       1500,
       2600,
       0,
       1,
       1,
       0,
       600,
       {"-", "-", "-", "-", "-"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(loadboard(), 0);
    ASSERT_EQ(led_st().elemclass, 100);
    menu(0);  // "Matrix &definieren"
    mouse(c.ox, c.oy);
    mouse(c.sx, c.sy);
    if (c.shown) mouse(c.ex, c.ey);
    menu(1);  // "Matrix &platzieren"
    menu(3);  // "%Fertig"
    run();
    const LedPlaceMatrix &m = led_st().matrix;
    EXPECT_EQ(m.shown, c.shown);
    EXPECT_EQ(m.ox, c.ox);
    EXPECT_EQ(m.oy, c.oy);
    EXPECT_EQ(m.nx, c.nx);
    EXPECT_EQ(m.ny, c.ny);
    EXPECT_NEAR(m.stepx, c.stepx, 1e-9);
    EXPECT_NEAR(m.stepy, c.stepy, 1e-9);
    EXPECT_EQ(parts(), c.want);
    EXPECT_EQ(where("u1"), std::vector<std::string>{"1000,1000"});  // placed: left alone
  }
}

TEST_F(Matrix, PlacementsAreOneUndoStepAndSkipUnselectedParts) {
  ldm_net.parts[part("a2")].USED &= ~2;  // not selected
  led_st().matrix = LedPlaceMatrix{1, 2, 1, 400, 400, 500, 500};
  menu(1);
  menu(3);
  run();
  const std::vector<std::string> placed = {"500,500", "-", "900,500", "-", "-"};
  EXPECT_EQ(parts(), placed);
  // Placed parts are skipped by a second run: the next ones fill the matrix.
  menu(1);
  menu(3);
  run();
  EXPECT_EQ(parts(), (std::vector<std::string>{"500,500", "-", "900,500", "500,500", "900,500"}));
  led_undo();
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(parts(), placed);
  led_undo();
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(parts(), std::vector<std::string>(5, "-"));
  led_redo();
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(parts(), placed);
}

// With dialog boxes (nothing queued when the step input starts): the step point input is
// cancelled by the right button, popup 173 chooses "%&Eingabe Dimensionen" and the dimensions
// dialog completes the matrix. The idle routine plays the dialog script while a dialog is open
// and the pointer script otherwise.
int dialogorpointer() {
  if (vis_dialwindow(0)) return lyvask::dlgidle();
  return lyvtest::scriptidle();
}

TEST_F(Matrix, DimensionsDialogFromTheStepInput) {
  led_st().unit = 0;
  lyvask::g_dlgscript.clear();
  lyvask::field("X-Plaetze :", "3");
  lyvask::field("Y-Plaetze :", "2");
  lyvask::field("X-Schrittweite :", "2");
  lyvask::field("Y-Schrittweite :", "1,5");
  lyvask::click(VIS_DLG_IDOK);
  lyvtest::play({[] {
    // The right button of the pointer, then popup 173 answered "%&Eingabe Dimensionen".
    lyvinput::clickat(1500, 2000, 2);
    vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 4, 0, 0x10);
  }});
  struct Idle {
    decltype(vis_entry.idlefn) saved = vis_entry.idlefn;
    Idle() { vis_entry.idlefn = dialogorpointer; }
    ~Idle() { vis_entry.idlefn = saved; }
  } idle;
  mouse(1000, 2000);  // the origin
  EXPECT_EQ(incommand(313, [] { return led_matrixdefine(); }), 0);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  const LedPlaceMatrix &m = led_st().matrix;
  EXPECT_EQ(m.shown, 1);
  EXPECT_EQ(m.ox, 1000);
  EXPECT_EQ(m.oy, 2000);
  EXPECT_EQ(m.nx, 3);
  EXPECT_EQ(m.ny, 2);
  EXPECT_NEAR(m.stepx, 2 * 37.795275590551185, 1e-9);
  EXPECT_NEAR(m.stepy, 1.5 * 37.795275590551185, 1e-9);
}

TEST_F(Matrix, AFailingPlacementEndsTheCommand) {
  // Only a1 and x1 selected; x1's library definition cannot be copied into the design file.
  for (const char *n : {"a2", "a3", "a4", "a5"}) ldm_net.parts[part(n)].USED &= ~2;
  led_st().matrix = LedPlaceMatrix{1, 2, 2, 400, 400, 500, 500};
  menu(1);
  menu(3);
  ddb_setfaults(0, 1);
  EXPECT_EQ(led_dispatch(313, 0), 0);
  ddb_setfaults(0, 0);
  EXPECT_EQ(vis_iactcount(), 1);  // "%Fertig" was not read: the command ended
  vis_clriactqueue();
  EXPECT_EQ(where("a1"), std::vector<std::string>{"500,500"});
  EXPECT_EQ(where("x1"), std::vector<std::string>{});
  EXPECT_EQ(msg().rfind("Dateizugriff fehlgeschlagen", 0), 0u) << msg();
  // Once the copy succeeds, x1 is placed; every run starts at the matrix's first point.
  menu(1);
  menu(3);
  run();
  EXPECT_EQ(where("x1"), std::vector<std::string>{"500,500"});
  EXPECT_TRUE(ldmls::exists(file_, 101, "libpart"));
}

TEST_F(Matrix, RemoveLoadAndOtherClasses) {
  led_st().matrix = LedPlaceMatrix{1, 2, 2, 400, 400, 500, 500};
  menu(2);  // "Matrix &entfernen"
  menu(1);  // nothing to place
  menu(3);
  run();
  EXPECT_EQ(led_st().matrix.shown, 0);
  EXPECT_EQ(parts(), std::vector<std::string>(5, "-"));
  // A load removes the matrix.
  led_st().matrix.shown = 1;
  ASSERT_GE(loadboard(), 0);
  ASSERT_EQ(led_st().elemclass, 100);
  EXPECT_EQ(led_st().matrix.shown, 0);
  // A part definition refuses the command.
  ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), "dip14", 101); }), 0);
  menu(0);
  EXPECT_EQ(led_dispatch(313, 0), 0);
  EXPECT_EQ(vis_iactcount(), 1);  // the popup was not shown
  EXPECT_NE(msg().find("Bauteil"), std::string::npos) << msg();
}

}  // namespace
