// The graphic and text commands that change a picked figure at once, driven by queued clicks on
// the pick fixture plan: their messages, refusals and undo names.
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sed_abort.h"
#include "sed_graphcmd.h"
#include "sed_st.h"
#include "sed_undoring.h"
#include "vis_msgline.h"

using namespace dgrtest;

namespace {

void click(double x, double y) { placeclick(mm(x), mm(y)); }

GeoPoint pt(double x, double y, int type = 0) {
  return {float(mm(x)), float(mm(y)), static_cast<signed char>(type)};
}

class GraphCmd : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({101});
    led_st().dynlimits = 1;
  }
  void TearDown() override {
    EXPECT_EQ(vis_iactcount(), 0);
    PlaceInput::TearDown();
  }
  static SedNode *polygon(int type, const std::vector<GeoPoint> &pts) {
    return sch::node(sch::poly(type, pts));
  }
  static bool live(const SedNode *n) { return sed_nodevisible(n) == 1; }
};

TEST_F(GraphCmd, CornerAndPolygonDeletes) {
  SedNode *area = polygon(SED_POLY_AREA, {pt(300, 330), pt(310, 330), pt(310, 340)});
  SedNode *fixed = polygon(SED_POLY_LINE, {pt(340, 330), pt(350, 330)});
  fixed->flags |= SED_NODE_GLUED;
  struct Case {
    const char *what;
    double x, y;
    int (*cmd)();
    int rc;
    const char *msg;
  } cases[] = {
      {"a corner of a three-point area", 310, 330, sed_delcorner, 0, "Grafikflaeche geloescht."},
      {"an anchored polygon", 345, 330, sed_delpoly, -1, "Element ist verankert!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_msgline.text[0] = 0;
    click(c.x, c.y);
    EXPECT_EQ(c.cmd(), c.rc);
    EXPECT_STREQ(vis_msgline.text, c.msg);
  }
  EXPECT_FALSE(live(area));
  EXPECT_TRUE(live(fixed));
}

TEST_F(GraphCmd, TextDeleteNamesItsStep) {
  const int t = sch::text("note", mm(300), mm(360));
  static_cast<SedText *>(sed_objrec(t, SED_OBJ_TEXT))->mode = 1;
  SedNode *n = sch::node(t);
  click(300.5, 360.5);
  EXPECT_EQ(sed_deltext(), 0);
  EXPECT_STREQ(vis_msgline.text, "Kommentartext 'note' geloescht.");
  EXPECT_STREQ(sed_undopending(), "Text loeschen 'note'");
  EXPECT_FALSE(live(n));
}

TEST_F(GraphCmd, BoundaryCorners) {
  // The lower left corner right of and above the upper right one is refused; one only to the
  // right is taken (and the boundary grows around the elements).
  click(500, 500);
  EXPECT_EQ(sed_setboundary(0), -1);
  EXPECT_STREQ(vis_msgline.text, "Der definierte Arbeitsbereich ist ungueltig!");
  click(500, 50);
  EXPECT_EQ(sed_setboundary(0), 0);
  EXPECT_LE(sed_elem.hdr.x1, mm(100));  // R1 at (100, 100) lies inside
  EXPECT_DOUBLE_EQ(sed_elem.hdr.y1, mm(50));
}

}  // namespace
