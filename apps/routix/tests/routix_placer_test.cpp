// routix's placer side on the fixture board with the real placer: library macro loads from the
// design file and the library, part placement, the full placement of unplaced parts, the
// retries with a part expansion reduced to three quarters down to 0 on a board where the parts
// never fit, rotation mode 4 read back as 4, place and route, the placer error table.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "routix_routerfx.h"
#include "rte_plc.h"
#include "rtp_placer.h"
#include "vis_menu.h"

namespace {

using namespace rtxtest;

// The placed part of that name: its record, or null.
const LdmRef *placed(const char *name) {
  LdmNode *n = nullptr;
  if (ldm_findnamedref(name, &n) != 1) return nullptr;
  return static_cast<const LdmRef *>(ldm_entry(n->POOL)->data);
}

// The values the placer call log shows for real parameter index (reads excluded).
std::vector<double> distsset(const std::string &log, int index) {
  std::ifstream in(log);
  std::vector<double> v;
  std::string line;
  double last = 0;
  const std::string call = "status=a_setdist(" + std::to_string(index) + ",&dist);";
  while (std::getline(in, line)) {
    if (line.rfind("dist=", 0) == 0) last = std::stod(line.substr(5));
    if (line == call && last != -1) v.push_back(last);
  }
  return v;
}

class Placer : public Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    rtp_placerwire();
    double e = 0;
    a_setdist(2, &e);
    a_setpar(5, 0);
  }
  void TearDown() override {
    rtp_shell().library.clear();
    Router::TearDown();
  }
  void reload(double outline, bool withparts) {
    ldm_discard();
    ASSERT_EQ(writeboard(file_, outline, withparts), 0);
    ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
  }
};

TEST_F(Placer, MacroLoadsFromTheDesignFileAndTheLibrary) {
  const std::string lib = dir_.file("lib.ddb");
  ASSERT_EQ(ldmls::writelibrary(lib), 0);
  ASSERT_EQ(ldmfix::write(lib, 101, "lib14",
                          Toks().add(ldmfix::header(-100, -100, 100, 100)).add(ldmfix::end())),
            0);
  struct Case {
    const char *what, *name, *library;
    int ok, fromlib;
    std::string msg;
  } cases[] = {
      {"design file", "dip14", "", 1, 0, ""},
      {"library", "lib14", "lib.ddb", 1, 1, ""},
      {"no library name", "lib14", "", 0, 0, "Der Bibliotheksname ist nicht bekannt!"},
      {"not in the library", "none14", "lib.ddb", 0, 0,
       "Bauteil 'none14' nicht in der Bibliothek vorhanden!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rtp_shell().library = c.library[0] ? dir_.file(c.library) : "";
    vis_clrmsg();
    g_boxes.clear();
    int fromlib = -1;
    const int m = rtp_loadmacro(DDB_CLASS_LAYOUTPART, c.name, &fromlib);
    EXPECT_EQ(m >= 0, c.ok == 1);
    if (c.ok) {
      EXPECT_EQ(fromlib, c.fromlib);
    } else {
      EXPECT_EQ(msg() + (g_boxes.empty() ? "" : g_boxes[0]), c.msg);
    }
  }
}

TEST_F(Placer, PlacePartReplacesThePlacement) {
  ASSERT_EQ(rtp_placepart(ldm_findpart("u2"), 2500, 3000, M_PI / 2, 1), 0) << msg();
  const LdmRef *r = placed("u2");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->X, 2500);
  EXPECT_EQ(r->Y, 3000);
  EXPECT_FLOAT_EQ(r->ANGLE, float(M_PI / 2));
  EXPECT_EQ(r->MIRROR, 1);
  int u2 = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    u2 += e && e->TYP == LDM_ITEM_NREF && std::string(static_cast<LdmRef *>(e->data)->NAME) == "u2";
  }
  EXPECT_EQ(u2, 1);
  EXPECT_EQ(rtp_placepart(7, 0, 0, 0, 0), -1);
  EXPECT_EQ(msg(), "Ungueltiger numerischer Wert!");
}

TEST_F(Placer, FullPlacementPlacesTheUnplacedParts) {
  reload(4000, false);
  ASSERT_EQ(placed("u1"), nullptr);
  EXPECT_EQ(rtp_autoplacecmd(0), 0);
  EXPECT_NE(placed("u1"), nullptr);
  EXPECT_NE(placed("u2"), nullptr);
  EXPECT_EQ(msg(), "Es wurden keine Fehler festgestellt.");
}

TEST_F(Placer, RetriesReduceTheExpansionDownToZero) {
  reload(600, false);  // dip14 is 1000 wide: it never fits
  double e = 18.8976;  // 0.5 mm
  ASSERT_EQ(a_setdist(2, &e), 0);
  const std::string log = dir_.file("plc.log");
  ASSERT_EQ(rte_aopenlog(1, log.c_str()), 0);
  EXPECT_EQ(rtp_autoplacecmd(0), 0);
  rte_aopenlog(0, nullptr);
  const std::vector<double> set = distsset(log, 2);
  const std::vector<double> want = {14.1732, 10.6299, 7.9724, 5.9793, 0};
  ASSERT_EQ(set.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(set[k], want[k], 1e-3) << k;
  EXPECT_EQ(msg(), "2 Bauteile konnten nicht platziert werden!");
  double now = -1;
  a_setdist(2, &now);
  EXPECT_EQ(now, 0) << "the reduced expansion stays";
}

TEST_F(Placer, AlternatingRotationModeReadsBackAsFour) {
  reload(600, false);
  ASSERT_EQ(a_setpar(5, 4), 0);
  const std::string log = dir_.file("plc.log");
  ASSERT_EQ(rte_aopenlog(1, log.c_str()), 0);
  rtp_autoplacecmd(0);
  rte_aopenlog(0, nullptr);
  EXPECT_EQ(a_setpar(5, -1), 4);
  // The first attempt with mode 2, the retry with mode 3.
  std::ifstream in(log);
  std::string line, modes;
  while (std::getline(in, line))
    if (line.rfind("status=a_setpar(5,", 0) == 0 && line.find(",-1)") == std::string::npos)
      modes += line.substr(18, 1);
  EXPECT_EQ(modes.substr(0, 2), "23");
  EXPECT_EQ(modes.back(), '4');
}

TEST_F(Placer, PlaceAndRoutePlacesThenRoutes) {
  reload(4000, false);
  EXPECT_EQ(rtp_placeroutecmd(), 0);
  ASSERT_NE(placed("u1"), nullptr);
  EXPECT_FALSE(routing().tracenets.empty()) << msg();
}

TEST_F(Placer, ErrorMessagesByKind) {
  struct Case {
    int kind;
    std::string msg;
  } cases[] = {
      {RTE_PLCERR_ARG, "Die Options-Vorgaben widersprechen sich!"},
      {RTE_PLCERR_POLY, "Fehlerhafte Polygondaten!"},
      {RTE_PLCERR_HOST1, "Allgemeiner Placerfehler!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    vis_clrmsg();
    ASSERT_EQ(rte_plcsetkind(c.kind == RTE_PLCERR_HOST1 ? c.kind : 0), 0);
    if (c.kind != RTE_PLCERR_HOST1) {
      // Kinds the host cannot write come from the placer itself.
      a_term();
      if (c.kind == RTE_PLCERR_ARG) a_setpar(99, 0);
      if (c.kind == RTE_PLCERR_POLY) {
        a_init(1, 0);
        a_clrpoly();
        a_polypoint(0, 0, 0);
        a_border();
      }
    }
    rtp_placererror();
    EXPECT_EQ(msg(), c.msg);
    a_term();
  }
}

// The placer parameter commands with queued answers: the value read back from the placer and
// the message.
TEST_F(Placer, ParameterCommands) {
  ASSERT_EQ(rtp_menubar(), 0);
  auto text = [](const char *t) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0); };
  auto pick = [](int e) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10); };
  struct Case {
    int id;
    const char *answer;  // text answer, or null for the popup entry
    int entry;
    int real, index;  // real or integer parameter read back
    double want;
    std::string msg;
  } cases[] = {
      {205, "0.5", 0, 1, 3, 0.5, "Der neue Wert wurde akzeptiert."},
      {205, "1", 0, 1, 3, 1, "Der neue Wert wurde akzeptiert."},
      {205, "1.5", 0, 1, 3, 1, "Ungueltiger numerischer Wert!"},
      {205, "-0.1", 0, 1, 3, 1, "Ungueltiger numerischer Wert!"},
      {205, "abc", 0, 1, 3, 0, "Der neue Wert wurde akzeptiert."},
      {206, "0.25", 0, 1, 4, 0.25, "Der neue Wert wurde akzeptiert."},
      {210, "7", 0, 0, 6, 7, "Der neue Wert wurde akzeptiert."},
      {210, "11", 0, 0, 6, 7, "Ungueltiger numerischer Wert!"},
      {211, "3", 0, 0, 0, 3, "Der neue Wert wurde akzeptiert."},
      {207, nullptr, 2, 0, 4, 2, ""},
      {208, nullptr, 4, 0, 5, 4, ""},
      {212, nullptr, 2, 0, 1, 1, ""},  // both swaps: part swap on
      {212, nullptr, 3, 0, 2, 0, ""},  // no swaps: pin/gate swap off
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + (c.answer ? c.answer : "popup"));
    vis_clrmsg();
    if (c.answer)
      text(c.answer);
    else
      pick(c.entry);
    rtp_dispatch(c.id, 0);
    double v = -1;
    if (c.real)
      a_setdist(c.index, &v);
    else
      v = a_setpar(c.index, -1);
    EXPECT_NEAR(v, c.want, 1e-9);
    EXPECT_EQ(msg(), c.msg);
  }
  EXPECT_EQ(a_setpar(1, -1), 0) << "no swaps: part swap off too";
  vis_menureset();
}

// 213: popup 138 offers none, all polygons and the named documentary layers in the layer order;
// the chosen entry sets the contour layer, cancel keeps it.
TEST_F(Placer, ContourLayerPopup) {
  const LdmSetup saved = ldm_setup;
  for (int d = 0; d < LDM_DOCLAYERS; ++d) {
    ldm_setup.doc[d].name[0] = 0;
    ldm_setup.order[d] = LDM_DOCLAYERS - 1 - d;  // the highest layer first
  }
  std::snprintf(ldm_setup.doc[3].name, sizeof ldm_setup.doc[3].name, "Bestueckung");
  std::snprintf(ldm_setup.doc[7].name, sizeof ldm_setup.doc[7].name, "Kontur");
  ASSERT_EQ(rtp_menubar(), 0);
  EXPECT_STREQ(vis_getmenutext(138, 2), "Kontur");
  EXPECT_STREQ(vis_getmenutext(138, 3), "Bestueckung");
  struct Case {
    int entry, layer;
  } cases[] = {{2, 7}, {3, 3}, {4, 3}, {1, -1}, {0, -2}};  // 4: "Abbruch"
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.entry, 0, 0x10);
    EXPECT_EQ(rtp_dispatch(213, 0), 0);
    EXPECT_EQ(rtp_plcst().contourlayer, c.layer);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  vis_menureset();
  ldm_setup = saved;
}

}  // namespace
