// Editor state, element and view: version texts, element load and save checks, packager data of
// fixture files, grids, locks with their "_zoom" event, colours and the tool bar size.
#include <string>

#include "ddb.h"
#include "uled_host.h"
#include "vis_frame.h"
#include "vis_popup.h"

namespace {

using State = Uled;

// Event code of "_zoom" as the host's runevent hook receives it.
constexpr int kZoom = 16388;

TEST_F(State, VersionTexts) {
  C c;
  const char *want[] = {"V7.8", "2013", "2013", ".*", "/", "", ""};
  // The last round, i = 6, asks for number -1 instead, which must give an empty text like number
  // 5.
  for (int i = 0; i < 7; i++) EXPECT_EQ(c.rs("vux_swversion", {C::I(i == 6 ? -1 : i)}), want[i]);
  EXPECT_EQ(c.rs("vux_language", {}), "DE");
}

TEST_F(State, LoadAndSaveChecks) {
  C c;
  // Set before a call that will be refused, to show that a failed load clears it too.
  ted().quiet = 1;
  EXPECT_EQ(c.ri("vux_loadelem", {C::S(""), C::S("a"), C::I(100)}), -2);
  EXPECT_EQ(ted().quiet, 0);  // reset in every case
  // Class 101 needs an element name, and so does a call without a class; class 100 loads with an
  // empty name further down.
  EXPECT_EQ(c.ri("vux_loadelem", {C::S("f.ddb"), C::S(""), C::I(101)}), -2);
  EXPECT_EQ(c.ri("vux_loadelem", {C::S("f.ddb"), C::S("")}), -2);
  EXPECT_EQ(c.ri("vux_storeelem", {C::S("f.ddb"), C::S("a")}), 2);  // nothing loaded
  // The file name can be set this way just while no element is loaded. After the load the same
  // function answers 2 and elemfile stays "f.ddb".
  EXPECT_EQ(c.ri("vux_setplanfname", {C::S("g.ddb")}), 0);
  EXPECT_EQ(c.ri("vux_loadelem", {C::S("f.ddb"), C::S(""), C::I(100)}), 0);
  EXPECT_EQ(ted().calls.back(), "loadelem(f.ddb,100,)");
  EXPECT_EQ(c.ri("vux_setplanfname", {C::S("h.ddb")}), 2);
  EXPECT_EQ(ted().elemfile, "f.ddb");
  EXPECT_EQ(c.ri("vux_setplanfname", {C::S("")}), 1);
  // Both texts are one character over the longest accepted length, 200 for the file and 40 for the
  // element name.
  std::string longfile(201, 'f'), longname(41, 'n');
  EXPECT_EQ(c.ri("vux_storeelem", {C::S(longfile.c_str()), C::S("a")}), 1);
  EXPECT_EQ(c.ri("vux_storeelem", {C::S("f.ddb"), C::S(longname.c_str())}), 1);
  EXPECT_EQ(c.ri("vux_storeelem", {C::S("f.ddb"), C::S("b")}), 0);
  EXPECT_EQ(ted().calls.back(), "save(f.ddb,b)");
  EXPECT_EQ(c.ri("vux_planddbclass", {}), 100);
  EXPECT_EQ(c.rs("vux_planfname", {}), "f.ddb");
  EXPECT_DOUBLE_EQ(c.rd("vux_planwslx", {}), -0.01);
  EXPECT_DOUBLE_EQ(c.rd("vux_planwsny", {}), 0.0);  // hook left empty
  ted().modified = 1;
  EXPECT_EQ(c.ri("vux_plannotsaved", {}), 1);
  // The query on a modified element runs the postprocess hook, which is why that is the last call
  // recorded.
  EXPECT_EQ(ted().calls.back(), "postprocess()");
}

// Writes element "packpar" of class 903 with the given records into file.
void writepackpar(const std::string &file, const std::vector<std::pair<int, std::string>> &recs) {
  // The function returns void because the ASSERT macros need that. A failure in here does not stop
  // the calling test.
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, 903, "packpar", 1), 0);
  for (auto &r : recs) {
    ddb_writeint(h, r.first);
    // Records 1 and 2 carry a text after their number; any other number, such as the end mark 0,
    // is written alone.
    if (r.first == 1 || r.first == 2) ddb_writestr(h, r.second.c_str(), 1025);
  }
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
}

TEST_F(State, PackagerDataOfFixtureFiles) {
  C c;
  std::string good = dir + "/good.ddb", none = dir + "/none.ddb", longtext = dir + "/long.ddb";
  // The records stand in reverse order to show that the number, not the position, selects the
  // field. Reading past record 0 would replace "Pakete" with "after the end".
  writepackpar(good, {{2, "stdlib"}, {1, "Pakete"}, {0, ""}, {1, "after the end"}});
  writepackpar(longtext, {{1, std::string(201, 'x')}});
  // A valid database without the "packpar" element, as opposed to the missing file tested below.
  DdbHandle h = ddb_open(none.c_str(), 1);
  ASSERT_GE(h, 0);
  ddb_close(h);
  EXPECT_EQ(c.ri("vux_getpackdata", {C::S(good.c_str()), C::S("old"), C::S("old")}), 0);
  EXPECT_EQ(c.as(2), "Pakete");
  EXPECT_EQ(c.as(3), "stdlib");
  // A failure must also clear both reference arguments, so the "old" passed in may not survive.
  for (const std::string &f : {none, longtext, dir + "/missing.ddb"}) {
    EXPECT_EQ(c.ri("vux_getpackdata", {C::S(f.c_str()), C::S("old"), C::S("old")}), -1) << f;
    EXPECT_EQ(c.as(2), "");
    EXPECT_EQ(c.as(3), "");
  }
}

TEST_F(State, GridLockRaisesZoomOncePerChange) {
  C c;
  auto zooms = [] {
    int n = 0;
    // The comparison binds tighter than the assignment, so each matching call adds 1 to n.
    for (auto &s : ted().calls) n += s == "runevent(" + std::to_string(kZoom) + ")";
    return n;
  };
  EXPECT_EQ(c.ri("vux_getgridlock", {}), 1);
  EXPECT_EQ(c.ri("vux_setgridlock", {C::I(1)}), 0);  // no change
  EXPECT_EQ(zooms(), 0);
  EXPECT_EQ(c.ri("vux_setgridlock", {C::I(0)}), 0);
  // The host keeps the lock inverted: grid lock 0 is stored as free input 1.
  EXPECT_EQ(ted().freeinput, 1);
  EXPECT_EQ(zooms(), 1);
  EXPECT_EQ(c.ri("vux_setgridlock", {C::I(0)}), 0);
  EXPECT_EQ(zooms(), 1);
  // With quiet at 2 the lock still changes from 0 to 1, but no event is raised, so the count stays
  // at 1.
  ted().quiet = 2;
  EXPECT_EQ(c.ri("vux_setgridlock", {C::I(1)}), 0);
  EXPECT_EQ(zooms(), 1);
  EXPECT_EQ(c.ri("vux_setgridlock", {C::I(2)}), -1);
  EXPECT_EQ(c.ri("vux_setanglelock", {C::I(2)}), -1);
  EXPECT_EQ(c.ri("vux_setanglelock", {C::I(1)}), 0);
  EXPECT_EQ(c.ri("vux_getanglelock", {}), 1);
}

TEST_F(State, GridsColoursAndColourTables) {
  C c;
  EXPECT_EQ(c.ri("vux_setbackgrid", {C::D(-0.001), C::D(0)}), -1);
  EXPECT_EQ(c.ri("vux_setbackgrid", {C::D(0.002), C::D(0.001)}), 0);
  EXPECT_EQ(ted().calls.back(), "redraw()");
  c.call("vux_getbackgrid", {C::D(0), C::D(0)});
  EXPECT_DOUBLE_EQ(c.ad(1), 0.002);
  // A colour value of -1 is valid and is passed on to the host; leaving the value out is refused.
  EXPECT_EQ(c.ri("vux_setcolor", {C::I(3), C::I(-1)}), 0);
  EXPECT_EQ(ted().calls.back(), "setcolor(3,-1)");
  EXPECT_EQ(c.ri("vux_setcolor", {C::I(3)}), -1);
  EXPECT_EQ(c.ri("vux_getcolor", {C::I(3)}), 30);
  EXPECT_EQ(c.ri("vux_loadcoltab", {C::S("")}), -1);
  EXPECT_EQ(c.ri("vux_loadcoltab", {C::S("hell")}), 0);
  EXPECT_EQ(ted().calls.back(), "redraw()");
  // While the text screen is up, a new colour table raises the "_zoom" event in place of the plain
  // redraw.
  ted().textscreen = 1;
  EXPECT_EQ(c.ri("vux_loadcoltab", {C::S("hell")}), 0);
  EXPECT_EQ(ted().calls.back(), "runevent(16388)");
  ule_host.loadcoltab = nullptr;  // a hook left empty answers the failure
  EXPECT_EQ(c.ri("vux_loadcoltab", {C::S("hell")}), -1);
}

TEST_F(State, ToolBarSizeIsCapped) {
  C c;
  // The corners are inclusive, so 0 to 159 is 160 pixels. With cells of 8 x 16 that makes 20
  // columns and 15 rows.
  vis_layout.g.side = {0, 0, 159, 239};  // a menu area of 160 x 240 pixels
  vis_layout.in.cw = 8, vis_layout.in.ch = 16;
  EXPECT_EQ(c.ri("vux_settbsize", {C::D(10000), C::I(0)}), 0);
  c.call("vux_tbsize", {C::D(0), C::D(0)});
  EXPECT_DOUBLE_EQ(c.ad(1), 20);  // the menu area's width in columns
  EXPECT_DOUBLE_EQ(c.ad(2), 14);  // 15 rows less one
  // Placement 1 caps the other way round: 20 columns less one gives 19, and all 15 rows stay
  // available.
  EXPECT_EQ(c.ri("vux_settbsize", {C::D(10000), C::I(1)}), 0);
  c.call("vux_tbsize", {C::D(0), C::D(0)});
  EXPECT_DOUBLE_EQ(c.ad(1), 19);
  EXPECT_DOUBLE_EQ(c.ad(2), 15);
  EXPECT_EQ(c.ri("vux_settbsize", {C::D(1), C::I(4)}), -1);
  EXPECT_EQ(c.ri("vux_settbsize", {C::D(-1), C::I(0)}), -1);
  // The tool bar size lives in the window library and would otherwise carry over into later tests.
  vis_settbsize(0, 0);
}

}  // namespace
