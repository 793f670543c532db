// The start configuration and the parameter commands: every default after sed_libconfig, the
// library name, the block name, tag mode, coordinate unit, split modes and macro name commands,
// and the sheet size choice.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dgr_basefx.h"
#include "led_menu.h"
#include "sed_junction.h"
#include "sed_libcfg.h"
#include "sed_load.h"
#include "sed_modmenu.h"
#include "sed_plot.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

using namespace dgrbase;

namespace {

// A popup answer as a click (button state 1 in bits 4..6).
void menu(int entry) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 16); }
void text(const char *answer) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, answer, 0, 0, 0); }

class Config : public BaseTest {};

TEST_F(Config, EveryDefaultAfterLibconfig) {
  // Everything set to something else first.
  for (int n = 0; n < SED_NINTPAR; n++) sed_ipar(n) = 77;
  for (int n = 0; n < SED_NDBLPAR; n++) sed_dpar(n) = 7.5;
  for (int n = 0; n < SED_NSTRPAR; n++) sed_spar(n) = "x";
  sed_st().picktol = 1;
  sed_st().savequery = 1;
  sed_st().nextmod[1] = "y";
  sed_st().gridfree = 1;
  sed_fig.levels = 7;
  sed_libconfig();
  EXPECT_EQ(vis_outofmem, 0);
  EXPECT_NE(std::string(sed_st().dgrdat).find("dgr.dat"), std::string::npos);
  const int ints[SED_NINTPAR] = {0, 1, 0, -1, 0,  0,  0,   0,  1,  1,  0,  0,  0,  0,
                                 0, 0, 2, 1,  0,  0,  0,   0,  0,  0,  0,  0,  10, 1,
                                 1, 0, 0, 0,  0,  3,  200, 0,  0,  0,  0,  0,  0,  0,
                                 0, 0, 0, 15, 15, 15, 15,  15, 15, 15, 15, 15, 15, 15};
  for (int n = 0; n < SED_NINTPAR; n++) EXPECT_EQ(sed_ipar(n), ints[n]) << "int " << n;
  const double dbls[SED_NDBLPAR] = {0, 0, 0, 0, 0, 0, 1.5748031496062993, 0};
  for (int n = 0; n < SED_NDBLPAR; n++) EXPECT_EQ(sed_dpar(n), dbls[n]) << "double " << n;
  for (int n = 0; n < SED_NSTRPAR; n++) EXPECT_EQ(sed_spar(n), "") << "string " << n;
  EXPECT_EQ(sed_disp().polymask[2], 15);
  EXPECT_EQ(sed_disp().polymask[3], 15);
  EXPECT_EQ(led_st().gridx, 37.795275590551185);
  EXPECT_EQ(led_st().gridy, 37.795275590551185);
  EXPECT_EQ(led_st().bgridx, 37.795275590551185);
  EXPECT_EQ(sed_disp().gridx, 37.795275590551185);
  EXPECT_EQ(sed_st().gridfree, 0);
  EXPECT_EQ(sed_st().picktol, 113.38582677165356);
  const int colours[16] = {3, 6, 2, 4, 1, 1, 9, 8, 7, 7, 15, 5, 0, 0, 9, 9};
  for (int i = 0; i < 16; i++) EXPECT_EQ(sed_st().itemcolors[i], colours[i]) << i;
  EXPECT_EQ(sed_st().savequery, 0);
  EXPECT_EQ(sed_st().boundmode, 0);
  for (const std::string &m : sed_st().nextmod) EXPECT_EQ(m, "");
  EXPECT_STREQ(sed_st().pinmacro, "pin");
  EXPECT_STREQ(sed_st().labelmacro, "standard");
  EXPECT_STREQ(sed_st().tapmacro, "bustap");
  EXPECT_STREQ(sed_st().portmacro, "port");
  // The undo-name history: the setup's depth plus one empty names.
  EXPECT_EQ(sed_fig.n, 7);
  for (int i = 0; i <= 7; i++) EXPECT_STREQ(sed_undoslot(i), "") << i;
  EXPECT_STREQ(sed_undopending(), "");
  sed_fig.levels = sed_fig.n = SED_DEFLEVELS;
  sed_undoalloc();
}

TEST_F(Config, LibraryName) {
  struct Case {
    const char *setup, *file;
  };
  const Case cases[] = {
      {"/lib/parts", "/lib/parts.ddb"},
      {"/lib/parts.old", "/lib/parts.old"},
      {"/lib/parts.DDB  ", "/lib/parts.DDB"},
      {"", "unchanged"},
  };
  for (const Case &c : cases) {
    std::strcpy(sed_st().libfile, "unchanged");
    std::strcpy(sed_setup.library, c.setup);
    sed_libname();
    EXPECT_STREQ(sed_st().libfile, c.file) << c.setup;
    if (c.setup[0]) {
      EXPECT_STREQ(sed_st().libdir, "/lib/") << c.setup;
    }
  }
  sed_setup.library[0] = 0;
}

class Cmd : public BaseTest {
 protected:
  void load(const char *desc, int cls, const char *name) {
    ASSERT_EQ(sed_loadelem(design(desc).c_str(), cls, name), 0);
  }
};

const char *kPlan = "plan p1\n  header 0 0 500 300\n  label a lab 0 0\n  wire 0 0 50 0\nend\n";

TEST_F(Cmd, BlockName) {
  load(kPlan, 800, "p1");
  struct Case {
    std::vector<int> menus;
    std::vector<const char *> texts;
    int kind;
    const char *name;
  };
  const Case cases[] = {
      {{1}, {"Blk One"}, 0, "blk"},  // first word, lower case
      {{2}, {""}, 0, "blk"},         // empty: no change
      {{2}, {"single"}, 2, "single"},
      {{1}, {"-"}, 1, ""},  // "-" in the sub-block branch: base
                            // block
      {{2}, {"x"}, 2, "x"},
      {{0}, {}, 1, ""},
      {{3}, {}, 1, ""},  // cancel
  };
  for (const Case &c : cases) {
    for (int m : c.menus) menu(m);
    for (const char *t : c.texts) text(t);
    sed_cmdblockname();
    EXPECT_EQ(sed_elem.hdr.blockkind, c.kind) << c.name;
    EXPECT_STREQ(sed_elem.hdr.blockname, c.name);
    vis_clriactqueue();
  }
  // Refused on a symbol.
  load("symbol s1\n  header 0 0 10 10\n  pin 1 0 0\nend\n", 801, "s1");
  EXPECT_EQ(sed_cmdblockname(), -1);
  EXPECT_EQ(msgline(), "Befehl auf Symbolebene nicht erlaubt!");
}

TEST_F(Cmd, TagModeOnSymbolsAndLabels) {
  load("symbol s1\n  header 0 0 10 10\n  pin 1 0 0\nend\n", 801, "s1");
  for (int entry : {1, 2, 0}) {
    menu(entry);
    EXPECT_EQ(sed_cmdtagmode(), 0);
    EXPECT_EQ(sed_elem.hdr.macromode, entry);
  }
  menu(3);
  EXPECT_EQ(sed_cmdtagmode(), 3);
  EXPECT_EQ(sed_elem.hdr.macromode, 0);
  // A label never gets tag mode 1: its entry 1 is the net attribute label (2).
  load("label l1\n  header 0 0 10 10\n  pin \"#\" 0 0\nend\n", 803, "l1");
  for (int entry : {1, 0, 2}) {
    menu(entry);
    sed_cmdtagmode();
    EXPECT_NE(sed_elem.hdr.macromode, 1) << entry;
  }
  menu(1);
  sed_cmdtagmode();
  EXPECT_EQ(sed_elem.hdr.macromode, 2);
}

// The plot menu's three popup commands (fill mode 111, rotation 112, colour mode 137) show
// their popup again while the menu input reports that a menu-bound program ran (an answer of
// the program range); an entry of the mode's range is stored, the abort entry and others change
// nothing.
TEST_F(Cmd, PlotPopupsShowAgainAndTakeTheirRange) {
  load(kPlan, 800, "p1");
  struct Case {
    int (*cmd)();
    int SedPlotParam::*field;
    std::vector<int> answers;
    int want;
  } cases[] = {
      {sed_askhpglfill, &SedPlotParam::hpglfill, {kProgEntry, kProgEntry, 2}, 2},
      {sed_askhpglfill, &SedPlotParam::hpglfill, {3}, -1},
      {sed_askplotrot, &SedPlotParam::rotation, {kProgEntry, 1}, 1},
      {sed_askplotrot, &SedPlotParam::rotation, {3}, -1},
      {sed_askgencolor, &SedPlotParam::gencolor, {kProgEntry, 1}, 1},
      {sed_askgencolor, &SedPlotParam::gencolor, {2}, -1},
  };
  for (const Case &c : cases) {
    sed_plotdefaults();
    const int before = sed_plotparam().*c.field;
    for (int a : c.answers) menu(a);
    EXPECT_EQ(c.cmd(), 0);
    EXPECT_EQ(sed_plotparam().*c.field, c.want < 0 ? before : c.want) << c.answers.back();
    // Every queued answer was taken: the popup came again after each program answer.
    EXPECT_EQ(vis_iactcount(), 0) << c.answers.back();
    vis_clriactqueue();
  }
  sed_plotdefaults();
}

TEST_F(Cmd, UnitSplitModesAndMacroNames) {
  load(kPlan, 800, "p1");
  menu(1);
  EXPECT_EQ(sed_cmdcoordunit(), 0);
  EXPECT_EQ(sed_ipar(SED_IP_UNITS), 1);
  menu(2);
  EXPECT_EQ(sed_cmdcoordunit(), 2);  // cancel keeps the unit
  EXPECT_EQ(sed_ipar(SED_IP_UNITS), 1);
  menu(2);
  sed_cmdconsplit();
  menu(1);
  sed_cmdsymsplit();
  EXPECT_EQ(sed_editopts().consplit, 2);
  EXPECT_EQ(sed_editopts().symsplit, 1);
  menu(3);
  sed_cmdconsplit();
  EXPECT_EQ(sed_editopts().consplit, 2);

  // Label macro names: a name that exists in neither file warns and stays; "lab" is there.
  struct Case {
    int (*cmd)();
    char *param;
  };
  const Case cases[] = {{sed_cmdlabelmacro, sed_st().labelmacro},
                        {sed_cmdtapmacro, sed_st().tapmacro},
                        {sed_cmdportmacro, sed_st().portmacro}};
  for (const Case &c : cases) {
    schvtest::boxes().clear();
    text("LAB");
    EXPECT_EQ(c.cmd(), 0);
    EXPECT_STREQ(c.param, "lab");
    EXPECT_TRUE(schvtest::boxes().empty());
    text("nolabel");
    EXPECT_EQ(c.cmd(), 0);
    EXPECT_STREQ(c.param, "nolabel");
    ASSERT_EQ(schvtest::boxes().size(), 1u);
    EXPECT_NE(schvtest::boxes()[0].find("'nolabel' nicht in der Bibliothek"), std::string::npos);
    text("");
    EXPECT_EQ(c.cmd(), 0);
    EXPECT_STREQ(c.param, "nolabel");  // empty answer: unchanged
  }
  EXPECT_EQ(sed_cmdpinmacro(), -1);  // only on symbols and labels

  // The pin marker: one only in the library gives no warning.
  std::vector<schfix::Elem> lib;
  std::string err;
  ASSERT_EQ(
      sch_readfixdesc("marker libpin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n", &lib, &err),
      0);
  ASSERT_EQ(schfix::write(path("lib.ddb"), lib), 0);
  std::strcpy(sed_st().libfile, path("lib.ddb").c_str());
  load("symbol s1\n  header 0 0 10 10\n  pin 1 0 0\nend\n", 801, "s1");
  schvtest::boxes().clear();
  text("libpin");
  EXPECT_EQ(sed_cmdpinmacro(), 0);
  EXPECT_STREQ(sed_st().pinmacro, "libpin");
  EXPECT_TRUE(schvtest::boxes().empty());
}

TEST_F(Cmd, SheetSizes) {
  constexpr double kMm = 37.795275590551185;
  const double sizes[14][2] = {{841, 1189},    {1189, 841},   {594, 841},     {841, 594},
                               {420, 594},     {594, 420},    {297, 420},     {420, 297},
                               {210, 297},     {297, 210},    {215.9, 279.4}, {279.4, 215.9},
                               {279.4, 431.8}, {431.8, 279.4}};
  for (int e = 0; e < 14; e++) {
    double w = 0, h = 0;
    int o = 5;
    menu(e);
    ASSERT_EQ(sed_asksheetsize(&w, &h, &o), 0) << e;
    EXPECT_EQ(w, sizes[e][0] * kMm) << e;
    EXPECT_EQ(h, sizes[e][1] * kMm) << e;
    EXPECT_EQ(o, 0);
  }
  double w = 0, h = 0;
  int o = 0;
  menu(9);
  ASSERT_EQ(sed_asksheetsize(&w, &h, &o), 0);
  EXPECT_EQ(w, 11225.196850393702);
  EXPECT_EQ(h, 7937.007874015749);
  // The prompt form (queued answers keep the dialog away): width, height, origin lower left.
  menu(14);
  text("100");
  text("2\"");
  ASSERT_EQ(sed_asksheetsize(&w, &h, &o), 0);
  EXPECT_NEAR(w, 100 * kMm, 1e-9);
  EXPECT_NEAR(h, 2 * 960.0, 1e-9);
  EXPECT_EQ(o, 0);
  // Cancelled: the cancel entry, a cancelled prompt.
  menu(15);
  EXPECT_EQ(sed_asksheetsize(&w, &h, &o), -1);
  menu(14);
  text("");
  EXPECT_EQ(sed_asksheetsize(&w, &h, &o), -1);
}

}  // namespace

namespace {

TEST_F(Cmd, JunctionMarkerReference) {
  // "jct" lives only in the library: the command loads it, refers to it and copies it into the
  // design file; "pin" is in the design file.
  std::vector<schfix::Elem> lib;
  std::string err;
  ASSERT_EQ(
      sch_readfixdesc("marker jct\n  header -1 -1 1 1\n  poly 1 -1 -1 1 -1 1 1\nend\n", &lib, &err),
      0)
      << err;
  ASSERT_EQ(schfix::write(path("lib.ddb"), lib), 0);
  std::strcpy(sed_st().libfile, path("lib.ddb").c_str());
  load(kPlan, 800, "p1");
  EXPECT_EQ(sed_junctionmacro(), -1);
  text("JCT");
  EXPECT_EQ(sed_cmdjunction(), 0);
  EXPECT_EQ(msgline(), "Verbindungspunkt Marker auf 'jct' gesetzt.");
  int m = sed_junctionmacro();
  ASSERT_GE(m, 0);
  const SedMacro *macro = static_cast<const SedMacro *>(sed_objrec(m, SED_OBJ_MACRO));
  ASSERT_NE(macro, nullptr);
  EXPECT_STREQ(macro->name, "jct");
  EXPECT_EQ(macro->cls, SED_CLASS_MARKER);
  DdbHandle h = ddb_open(sed_elem.file, 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(ddb_elemopen(h, SED_CLASS_MARKER, "jct"), 0);
  ddb_close(h);
  // Replaced: the old reference goes, one junction reference stays.
  text("pin");
  EXPECT_EQ(sed_cmdjunction(), 0);
  macro = static_cast<const SedMacro *>(sed_objrec(sed_junctionmacro(), SED_OBJ_MACRO));
  ASSERT_NE(macro, nullptr);
  EXPECT_STREQ(macro->name, "pin");
  int refs = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    refs += sed_obj(n->object)->kind == SED_OBJ_MARKERREF;
  EXPECT_EQ(refs, 1);
  // A marker that neither file holds, and a cancelled prompt: -1 and 0, the reference stays.
  text("nosuch");
  EXPECT_EQ(sed_cmdjunction(), -1);
  text("");
  EXPECT_EQ(sed_cmdjunction(), 0);
  macro = static_cast<const SedMacro *>(sed_objrec(sed_junctionmacro(), SED_OBJ_MACRO));
  ASSERT_NE(macro, nullptr);
  EXPECT_STREQ(macro->name, "pin");
}

}  // namespace
