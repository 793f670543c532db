// Layer colours, patterns and names, the colour table load with and without the preference for
// the alternative configuration, the drawing helpers on the recorded drawing calls, the helpers
// of the highlight table and the one-line messages.
#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_tokens.h"
#include "led_color.h"
#include "led_state.h"
#include "lyv_askfx.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "rtp_layer.h"
#include "utl_path.h"
#include "vis_menu.h"
#include "vis_msgline.h"

namespace {

using lyvask::msgline;
using lyvtest::LyvTest;

constexpr int kDoc = 1024;  // first documentary layer code

class Layer : public LyvTest {};

TEST_F(Layer, ColoursAndPatternsOfTheCodes) {
  led_setlaycolor(3, ~6);  // hidden, colour 6 kept
  led_setlaypattern(3, 2);
  led_setlaycolor(LDM_LAYER_POWER + 2, 9);
  led_setlaypattern(LDM_LAYER_POWER + 2, 3 + 16 * 4);
  struct Case {
    int layer, colour, pattern;
  } cases[] = {
      {LDM_LAYER_NONE, 0, 1},   // no layer: no colour
      {kDoc + 16 * 100, 0, 1},  // documentary row 100 is outside the table
      {500, 0, 1},              // between the signal and the power layers
      {3, ~6, 2},               // invisible: negative
      {LDM_LAYER_POWER + 2, 9, 3 + 16 * 4},
      {1, lyvtest::kSig1, 1},
      {-41, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(rtp_laycolor(c.layer), c.colour);
    EXPECT_EQ(rtp_layfillmode(c.layer), c.pattern);
  }
  // Layer -5 stands for the top signal layer while its own colour is 0, else colours it.
  ldm_elem.state.T = 1;
  EXPECT_EQ(rtp_laycolor(-5), lyvtest::kSig1);
  led_setlaycolor(-5, 13);
  EXPECT_EQ(rtp_laycolor(1), 13);
  EXPECT_EQ(rtp_laycolor(2), lyvtest::kSig2);
}

TEST_F(Layer, NamesOfTheCodes) {
  ldm_resetsetup();
  std::snprintf(ldm_setup.doc[0].name, sizeof ldm_setup.doc[0].name, "%s", "&Bestueckung");
  ldm_setup.doc[2].name[0] = 0;
  struct Case {
    int layer;
    const char *name;
  } cases[] = {
      {kDoc + 16 * 2 + 1, "Dokumentarlage 3 Seite 2"},
      {kDoc + 16 * 2 + 2, "Dokumentarlage 3 Beide Seiten"},
      {kDoc + 0, "Bestueckung Seite 1"},
      {770, "Power 3"},
      {0, "Lage 1"},
      {-1, "Alle Lagen"},
      {-2, "Umrandung"},
      {-6, "Innenlagen"},
      {-3, ""},
      {-9, ""},
  };
  for (const Case &c : cases) EXPECT_STREQ(rtp_layername(c.layer), c.name) << c.layer;
}

void writetab(const std::string &file, const std::string &name, int colour0) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ldmtok::Toks t;
  t.i(1).i(1).i(colour0).i(0);
  ASSERT_EQ(ldmtok::writeelem(h, DDB_CLASS_LAYOUTCOLORS, name, t), 0);
  ASSERT_EQ(ddb_close(h), 0);
}

TEST_F(Layer, ColourTableChoiceWithAndWithoutThePreference) {
  // The layout "board" keeps its colours in its design file; the alternative configuration's
  // "lyt.dat" holds a table of the same name.
  std::string alt = path("alt"), design = path("board.ddb");
  std::filesystem::create_directories(alt);
  setenv("VUX_LYTLIB", path("lyt.dat").c_str(), 1);
  setenv("VUX_ALTCONF", alt.c_str(), 1);
  utl_pathreset();
  utl_setproject(nullptr, nullptr);
  writetab(path("lyt.dat"), "standard", 11);
  writetab(alt + "/lyt.dat", "board", 32);
  writetab(design, "board", 31);
  LedState &s = led_st();
  s.colortablemode = 1;
  s.file = design, s.elemname = "board";
  struct Case {
    int altconfall, libfirst, colour;
  } cases[] = {
      {0, 0, 31},
      {0, 1, 31},  // the layout editor: the design file's table
      {1, 0, 31},
      {1, 1, 32},  // the preference passed for the element's table too
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.altconfall) + " " + std::to_string(c.libfirst));
    s.profile.altconfall = c.altconfall;
    s.libfirst = c.libfirst;
    ASSERT_EQ(rtp_loadcoltab("standard"), 0) << ddb_error.code;
    EXPECT_EQ(led_getlaycolor(0), c.colour);
  }
  // Without colours kept with the element the named table of "lyt.dat" answers.
  s.colortablemode = 0;
  ASSERT_EQ(rtp_loadcoltab("standard"), 0);
  EXPECT_EQ(led_getlaycolor(0), 11);
  unsetenv("VUX_ALTCONF");
  utl_setproject(nullptr, nullptr);
}

TEST_F(Layer, PolygonEdgesAsLinesAndArcs) {
  // A square with its right edge replaced by an arc: corner, arc centre (clockwise), corner.
  const GeoPoint pts[] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 2}, {100, 100, 0}, {0, 100, 0}};
  for (int unclipped : {0, 1}) {
    SCOPED_TRACE(unclipped);
    auto r = rec([&] { rtp_drawpolyedges(pts, 5, unclipped, 7, 3); });
    std::string line = unclipped ? "drawlineu" : "drawline",
                arc = unclipped ? "drawarcu" : "drawarc";
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].op, line);
    EXPECT_EQ(r[1].op, arc);
    EXPECT_EQ(r[2].op, line);
    EXPECT_EQ(r[3].op, line);
    // The closing edge ends at the first point; colour and mode passed on.
    const std::vector<double> close = {0, 100, 0, 0, 7, 3};
    EXPECT_EQ(r[3].args, close);
  }
}

TEST_F(Layer, SampleKindsDrawTheirShapes) {
  struct Case {
    int kind, corners;
    std::vector<std::string> ops;
  } cases[] = {
      {-1, 0, {"drawrect"}},
      {0, 0, {"drawrect"}},
      {1, 0, {"drawrect"}},
      {2, 0, {"drawline", "drawline", "drawline", "drawline"}},
      {2, 1, {"drawpoly", "drawpoly", "drawpoly", "drawpoly"}},
      {5, 0, {"drawpoly"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.corners));
    led_st().profile.samplecorners = c.corners;
    auto r = rec([&] { rtp_drawsample(c.kind, 9, 0, 0, 300, 90); });
    std::vector<std::string> ops;
    for (const VisRecord &x : r) ops.push_back(x.op);
    EXPECT_EQ(ops, c.ops);
    if (c.kind >= 3) {
      Poly p = poly(r[0]);
      EXPECT_EQ(p.mode, 3 + 16 * (c.kind - 3));
      EXPECT_EQ(p.rop, 2);
    }
    if (c.corners) {
      // Open polylines of three points, legs a third of the width and of the height.
      for (const VisRecord &x : r) {
        Poly p = poly(x);
        EXPECT_EQ(p.mode, 2);
        EXPECT_EQ(p.rop, 0);
        EXPECT_EQ(p.n, 3);
        EXPECT_DOUBLE_EQ(p.x1 - p.x0, 100);
        EXPECT_DOUBLE_EQ(p.y1 - p.y0, 30);
      }
    }
  }
  EXPECT_TRUE(rec([] { rtp_drawsample(1, 0, 0, 0, 300, 90); }).empty());  // colour 0
}

TEST_F(Layer, HighlightTableHelpers) {
  for (int net : {7, 3, 5}) ASSERT_EQ(led_addhighl(0, net, 1), 0);
  EXPECT_EQ(rtp_highlfind(5), 1);
  EXPECT_EQ(rtp_highlfind(4), -1);
  led_removehighl(3, 0, 1);
  EXPECT_EQ(rtp_compactlist(), 2);
  EXPECT_EQ(rtp_highlfind(7), 1);
  // Every entry without requests: the table is freed.
  led_removehighl(5, 0, 1);
  led_removehighl(7, 0, 1);
  EXPECT_EQ(rtp_compactlist(), 0);
  EXPECT_EQ(led_highl().items, nullptr);
}

TEST_F(Layer, MessagesAndStubs) {
  rtp_msgnofont();
  EXPECT_EQ(msgline(), "Der Zeichen Font kann nicht geladen werden!");
  rtp_msgoutside();
  EXPECT_EQ(msgline(), "Position ausserhalb der Elementgrenzen!");
  lyvinput::definemenus(false);
  rtp_showerrcount(3);
  VisMenu *m = vis_findmenu(51);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->entries.size(), 3u);
  EXPECT_STREQ(m->entries[0]->text(), "Fehler : 3");
  EXPECT_STREQ(m->entries[1]->text(), "");
  EXPECT_EQ(rtp_noclassslot(), -1);
  EXPECT_EQ(rtp_nopreview(), -1);
}

}  // namespace
