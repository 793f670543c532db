// The connection and bus commands driven by queued interactions on the pick fixture plan: new
// connections with their corners, ends, targets and popup entries, segment and corner moves,
// splits, the three deletes, bus definition, the bus tap commands and the cancels, which leave
// the plan and its modified flag as before.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sch_fixdesc.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_concmd.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_junction.h"
#include "sed_net.h"
#include "sed_netupd.h"
#include "sed_placecmd.h"
#include "sed_rule.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_undoring.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_msgline.h"

using namespace dgrtest;

namespace {

class ConCmd : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({136});
    led_st().dynlimits = 1;
    designfile(true);
    utl_copyname(sed_st().tapmacro, "bustap");
    sed_ipar(SED_IP_AUTOCORNER) = 1;
    led_st().gridx = led_st().gridy = MM;
    sed_ipar(26) = 10;
  }
  // The nets brought up to date, as the dispatcher does after each command.
  static void nets() {
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netbuild(nullptr), 0);
  }
  // The design file of the plan: a pin marker, the bus tap labels, the elements of extra and
  // (with junction) the junction marker; nets built.
  void designfile(bool junction, const std::string &extra = "") {
    std::vector<schfix::Elem> elems;
    std::string err;
    std::string desc =
        "font standard\nmarker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
        "label bustap\n  pin \"#\" 20 0\nend\nlabel tap\n  pin \"#\" 0 0\nend\n" +
        extra;
    if (junction)
      desc += "marker junction\n  header -1 -1 1 1\n  poly 1 -1 -1 1 -1 1 1 -1 1\nend\n";
    ASSERT_EQ(sch_readfixdesc(desc, &elems, &err), 0) << err;
    const std::string f = path(junction ? "con.ddb" : "nojct.ddb");
    ASSERT_EQ(schfix::write(f, elems), 0);
    utl_copypath(sed_elem.file, f.c_str());
    sed_elem.netrebuild = 1;
    ASSERT_EQ(sed_netbuild(nullptr), 1);
  }
  // Adds a plain segment (connection units) and rebuilds the nets.
  static void seg(int x1, int y1, int x2, int y2, int bus = 0) {
    SedNode *out = nullptr;
    ASSERT_EQ(sed_addconseg(x1, y1, x2, y2, -1, bus, &out, nullptr), 0);
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netbuild(nullptr), 0);
  }
  // Every segment as "h y:a-b" or "v x:a-b" (with " bus"), then the taps "name@pos", sorted.
  static std::string plan() {
    std::vector<std::string> v;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      if (!l) continue;
      for (int i = 0; i < l->count; ++i)
        v.push_back(std::string(l->orient ? "v " : "h ") + std::to_string(l->fixed) + ":" +
                    std::to_string(l->segs[i].start) + "-" + std::to_string(l->segs[i].end) +
                    (l->segs[i].bus ? " bus" : ""));
      for (int t = sed_obj(n->object)->first; t >= 0; t = sed_obj(t)->next)
        if (auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP)))
          v.push_back(std::string("tap ") + tap->name + "@" + std::to_string(tap->pos));
    }
    std::sort(v.begin(), v.end());
    std::string s;
    for (const auto &e : v) s += e + "\n";
    return s;
  }
  // The taps of plan().
  static std::string taps() {
    std::istringstream in(plan());
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("tap ", 0) == 0) out += line + "\n";
    return out;
  }
  // The segments of plan() that were not there in before, and those gone: "+x" and "-x" lines.
  static std::string diff(const std::string &before) {
    auto split = [](const std::string &s) {
      std::vector<std::string> v;
      size_t p = 0;
      for (size_t q; (q = s.find('\n', p)) != std::string::npos; p = q + 1)
        v.push_back(s.substr(p, q - p));
      return v;
    };
    const auto a = split(before), b = split(plan());
    std::string out;
    for (const auto &x : a)
      if (std::find(b.begin(), b.end(), x) == b.end()) out += "-" + x + "\n";
    for (const auto &x : b)
      if (std::find(a.begin(), a.end(), x) == a.end()) out += "+" + x + "\n";
    return out;
  }
  static std::string msg() { return vis_msgline.text; }
};

// ---- New connection ------------------------------------------------------------------------

TEST_F(ConCmd, NewConnectionCornersByTheCornerFlag) {
  const struct {
    int autocorner, orient;
    const char *added;
  } cases[] = {
      // corner at (point x, last y): horizontal leg first
      {1, 0, "+h 500:500-600\n+v 600:500-700\n"},
      // corner at (last x, point y): vertical leg first
      {1, 1, "+h 700:500-600\n+v 500:500-700\n"},
      // no corners: the input holds the point to the larger leg
      {0, 0, "+v 500:500-700\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.added);
    const std::string before = plan();
    sed_ipar(SED_IP_AUTOCORNER) = c.autocorner;
    sed_editopts().cornerorient = c.orient;
    placeclick(mm(50), mm(50));
    placeclick(mm(60), mm(70));
    placeentry(0);  // "&Fertig"
    ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
    EXPECT_EQ(diff(before), c.added);
    EXPECT_STREQ(sed_undopending(), "Neue Verbindung");
    EXPECT_EQ(sed_ipar(SED_IP_NETJOIN), 1);
    EXPECT_EQ(sed_elem.modified, 1);
    ASSERT_EQ(sed_undo(), 0);
    EXPECT_EQ(plan(), before);
  }
  // The junction marker was loaded once, at the head of the figure list.
  EXPECT_GE(sed_junctionmacro(), 0);
}

TEST_F(ConCmd, MissingJunctionMarkerDrawsNothing) {
  designfile(false);
  const std::string before = plan();
  placeclick(mm(50), mm(50));
  placeclick(mm(60), mm(50));
  EXPECT_EQ(sed_newcon(0, 1, 0, 0), -1);
  EXPECT_EQ(msg(), "Verbindungspunkt-Marker 'junction' nicht in Bibliothek!");
  EXPECT_EQ(plan(), before);
  EXPECT_LT(sed_junctionmacro(), 0);
}

TEST_F(ConCmd, JunctionMarkerNamedByTheGlobalVariable) {
  const struct {
    const char *var, *msg;
    int rc;
  } cases[] = {
      {"nosuch", "Verbindungspunkt-Marker 'nosuch' nicht in Bibliothek!", -1},
      {"Dot", "", 0},  // the name normalised
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.var);
    designfile(false, "marker dot\n  header -1 -1 1 1\n  poly 1 -1 -1 1 -1 1 1\nend\n");
    UliCell *cell = uli_cellalloc();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(uli_setstr(cell, c.var), 0);
    ASSERT_EQ(uli_varsetcell("DEFJCTMAC_DGR", cell), 0);
    uli_cellfree(&cell);
    placeclick(mm(50), mm(50));
    placeclick(mm(60), mm(50));
    placeentry(0);
    EXPECT_EQ(sed_newcon(0, 1, 0, 0), c.rc) << msg();
    uli_vardelete("DEFJCTMAC_DGR");
    if (c.rc < 0) {
      EXPECT_EQ(msg(), c.msg);
      EXPECT_LT(sed_junctionmacro(), 0);
      vis_clriactqueue();
      continue;
    }
    const auto *m = static_cast<const SedMacro *>(sed_objrec(sed_junctionmacro(), SED_OBJ_MACRO));
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "dot");
  }
}

TEST_F(ConCmd, EndOnAConnectionOrPinStartsTheNextOne) {
  const struct {
    double x;
    const char *added;
  } cases[] = {
      // onto the connection from R1's pin 2 (split there)
      {115,
       "-h 1000:1050-1200\n+h 1000:1050-1150\n+h 1000:1150-1200\n+h 800:1500-1600\n"
       "+v 1150:800-1000\n"},
      // onto R1's pin 1
      {95, "+h 800:1500-1600\n+v 950:800-1000\n"},
  };
  sed_ipar(SED_IP_AUTOCORNER) = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    const std::string before = plan();
    placeclick(mm(c.x), mm(80));
    placeclick(mm(c.x), mm(100));  // this connection ends here
    placeclick(mm(150), mm(80));   // a new start, not joined to the last point
    placeclick(mm(160), mm(80));
    placeentry(0);
    ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
    EXPECT_EQ(diff(before), c.added);
    // Two connections, two steps.
    ASSERT_EQ(sed_undo(), 0);
    ASSERT_EQ(sed_undo(), 0);
    EXPECT_EQ(plan(), before);
  }
}

TEST_F(ConCmd, OnceOnlyRunsEndAtTheFirstConnectedPoint) {
  // A start point given (a placement's follow-up): one connection, the rest of the queue stays.
  const std::string before = plan();
  sed_ipar(SED_IP_AUTOCORNER) = 0;
  placeclick(mm(115), mm(100));
  placeclick(mm(150), mm(80));
  ASSERT_EQ(sed_newcon(0, 0, mm(115), mm(80)), 0) << msg();
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_EQ(diff(before),
            "-h 1000:1050-1200\n+h 1000:1050-1150\n+h 1000:1150-1200\n+v 1150:800-1000\n");
  // The keep flag of the first queued point (the pointer stays where it is, within a pixel)
  // does the same for a fresh start.
  vis_clriactqueue();
  const std::string mid = plan();
  vis_pointer.x = mm(118), vis_pointer.y = mm(80);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 1, 0, 0x10), 0);
  placeclick(mm(118), mm(100));
  placeclick(mm(170), mm(80));
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(vis_iactcount(), 1);
  const std::string d = diff(mid);
  EXPECT_EQ(d.find("+v ", d.find("+v ") + 1), std::string::npos) << d;
  EXPECT_NE(d.find("-1000\n"), std::string::npos) << d;
}

TEST_F(ConCmd, PlacementFollowUpStartsTheNewConnection) {
  // The automatic connection of a placed pin reaches the command through the editor's table.
  sed_concmdwire();
  const std::string before = plan();
  placeclick(mm(115), mm(100));
  ASSERT_EQ(sed_startconnection(mm(115), mm(80)), 0) << msg();
  EXPECT_EQ(diff(before),
            "-h 1000:1050-1200\n+h 1000:1050-1150\n+h 1000:1150-1200\n+v 1150:800-1000\n");
  sed_edops().newconnection = nullptr;
}

TEST_F(ConCmd, DoubleSelectionFinishes) {
  const std::string before = plan();
  sed_ipar(37) = 1;
  placeclick(mm(50), mm(50));
  placeclick(mm(60), mm(50));
  placeclick(mm(60), mm(50));  // the same point again: done
  placeclick(mm(70), mm(50));  // left in the queue
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(diff(before), "+h 500:500-600\n");
  EXPECT_EQ(vis_iactcount(), 1);
}

TEST_F(ConCmd, StartOnABusDrawsABusConnection) {
  const std::string before = plan();
  placeclick(mm(120), mm(150));  // the bus
  placeclick(mm(120), mm(170));
  placeentry(0);
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(diff(before),
            "-h 1500:900-1300 bus\n+h 1500:1200-1300 bus\n+h 1500:900-1200 bus\n"
            "+v 1200:1500-1700 bus\n");
}

TEST_F(ConCmd, RouteToTheMarkedTarget) {
  const std::string before = plan();
  placeclick(mm(50), mm(50));
  placeentry(5);  // "Zu Ziel &routen" without a target
  placeentry(4);  // "%&Zielmarkierung"
  placeclick(mm(80), mm(70));
  placeentry(5);
  placeentry(0);
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(vis_iactcount(), 2);
  EXPECT_EQ(diff(before), "+h 700:500-800\n+v 500:500-700\n");
  EXPECT_STREQ(sed_undopending(), "Neue Verbindung");
}

TEST_F(ConCmd, PopupSwitchesTheCornersAndJumpsStayAxisParallel) {
  const std::string before = plan();
  placeclick(mm(50), mm(50));
  placeentry(6);  // corners off: the setting itself
  EXPECT_EQ(sed_ipar(SED_IP_AUTOCORNER), 1);
  placeentry(1);  // "&Weiter"
  placeclick(mm(50), mm(60));
  placeentry(0);
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(sed_ipar(SED_IP_AUTOCORNER), 0);
  EXPECT_EQ(diff(before), "+v 500:500-600\n");
  placeclick(mm(50), mm(50));
  placeentry(7);
  placeentry(0);
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(sed_ipar(SED_IP_AUTOCORNER), 1);
}

TEST_F(ConCmd, JumpsOffBothAxesAreIgnored) {
  const std::string before = plan();
  placeclick(mm(50), mm(50));
  placeentry(2);  // "%Sprung relati&v" by (10, 10) mm: diagonal, not taken
  placetext("10");
  placetext("10");
  placeentry(2);  // by (10, 0) mm
  placetext("10");
  placetext("0");
  placeentry(0);
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(diff(before), "+h 500:500-600\n");
  EXPECT_EQ(vis_iactcount(), 0);
}

// ---- Cancels ---------------------------------------------------------------------------------

TEST_F(ConCmd, EveryCancelRestoresThePlanAndTheModifiedFlag) {
  seg(2000, 2000, 2400, 2000);
  const struct {
    const char *name;
    std::function<void()> queue;
    std::function<int()> run;
  } cases[] = {
      {"new connection",
       [] {
         placeclick(mm(50), mm(50));
         placeclick(mm(60), mm(70));
         placeentry(8);
       },
       [] { return sed_newcon(0, 1, 0, 0); }},
      {"move segment",
       [] {
         placeclick(mm(220), mm(200));
         placeclick(0, 0, 0x20);
       },
       [] { return sed_movesegment(0); }},
      {"move free corner",
       [] {
         placeclick(mm(200), mm(200));
         placeclick(0, 0, 0x20);
       },
       [] { return sed_movesegment(1); }},
      {"split segment",
       [] {
         placeclick(mm(230), mm(200));
         placeclick(0, 0, 0x20);
       },
       [] { return sed_splitsegment(); }},
      {"point to point",
       [] {
         placeclick(mm(50), mm(50));
         placeclick(0, 0, 0x20);
       },
       [] { return sed_p2pcon(); }},
  };
  for (int modified : {0, 1})
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.name) + " modified " + std::to_string(modified));
      sed_elem.modified = modified;
      const std::string before = plan();
      c.queue();
      EXPECT_EQ(c.run(), -1) << msg();
      EXPECT_EQ(plan(), before);
      EXPECT_EQ(sed_elem.modified, modified);
      vis_clriactqueue();
    }
}

// ---- Segment edits -------------------------------------------------------------------------

TEST_F(ConCmd, MoveSegmentAdaptsItsNeighbours) {
  // A U: the bottom moved up; both legs are cut back to it.
  seg(2000, 2200, 2000, 2000);
  seg(2000, 2000, 2400, 2000);
  seg(2400, 2000, 2400, 2200);
  const std::string before = plan();
  placeclick(mm(220), mm(200));
  placeclick(mm(220), mm(210));
  ASSERT_EQ(sed_movesegment(0), 0) << msg();
  EXPECT_EQ(diff(before),
            "-h 2000:2000-2400\n-v 2000:2000-2200\n-v 2400:2000-2200\n"
            "+h 2100:2000-2400\n+v 2000:2100-2200\n+v 2400:2100-2200\n");
  EXPECT_EQ(sed_ipar(SED_IP_NETJOIN), 1);
}

TEST_F(ConCmd, MovedFreeEndsFollowBySegmentMoveMode) {
  const struct {
    int mode;
    const char *changed;
  } cases[] = {
      {0, "-h 2000:2000-2400\n+h 2100:2000-2400\n+v 2000:2000-2100\n+v 2400:2000-2100\n"},
      {4, "-h 2000:2000-2400\n+h 2100:2000-2400\n"},
  };
  seg(2000, 2000, 2400, 2000);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    sed_editopts().segmovemode = c.mode;
    const std::string before = plan();
    placeclick(mm(220), mm(200));
    placeclick(mm(220), mm(210));
    ASSERT_EQ(sed_movesegment(0), 0) << msg();
    EXPECT_EQ(diff(before), c.changed);
    ASSERT_EQ(sed_undo(), 0);
    ASSERT_EQ(plan(), before);
  }
}

TEST_F(ConCmd, MoveCorner) {
  // An L: its free corner moves along its line; the corner at the bend drags the segment.
  seg(3000, 2000, 3200, 2000);
  seg(3200, 2000, 3200, 2200);
  std::string before = plan();
  placeclick(mm(300), mm(200));
  placeclick(mm(290), mm(200));
  ASSERT_EQ(sed_movesegment(1), 0) << msg();
  EXPECT_EQ(diff(before), "-h 2000:3000-3200\n+h 2000:2900-3200\n");
  before = plan();
  placeclick(mm(320), mm(219));  // near the free end of the vertical leg: a free corner too
  placeclick(mm(320), mm(230));
  ASSERT_EQ(sed_movesegment(1), 0) << msg();
  EXPECT_EQ(diff(before), "-v 3200:2000-2200\n+v 3200:2000-2300\n");
}

TEST_F(ConCmd, SplitBuildsAStep) {
  seg(1000, 4000, 1400, 4000);
  const std::string before = plan();
  placeclick(mm(135), mm(400));  // nearer the end at 1400: that end moves
  placeclick(mm(120), mm(420));
  ASSERT_EQ(sed_splitsegment(), 0) << msg();
  EXPECT_EQ(diff(before),
            "-h 4000:1000-1400\n+h 4000:1000-1200\n+h 4200:1200-1400\n"
            "+v 1200:4000-4200\n+v 1400:4000-4200\n");
}

TEST_F(ConCmd, SplitPiecesKeepTheirTaps) {
  // The bus from 900 to 1300 with taps at 1000 and 1020, split near its end at 1300 and dragged
  // to x 101 mm: the piece on the old line keeps D0, the piece on the new line takes D1.
  const std::string before = plan();
  placeclick(mm(125), mm(150));
  placeclick(mm(101), mm(160));
  ASSERT_EQ(sed_splitsegment(), 0) << msg();
  EXPECT_EQ(diff(before),
            "-h 1500:900-1300 bus\n+h 1500:900-1010 bus\n+h 1600:1010-1300 bus\n"
            "+v 1010:1500-1600 bus\n+v 1300:1500-1600 bus\n");
  SedNode *upper = sed_conlinefind(0, 1600), *lower = sed_conlinefind(0, 1500);
  ASSERT_TRUE(upper && lower);
  auto tapson = [](SedNode *n) {
    std::string t;
    for (int a = sed_obj(n->object)->first; a >= 0; a = sed_obj(a)->next)
      if (auto *tap = static_cast<SedBusTap *>(sed_objrec(a, SED_OBJ_BUSTAP))) t += tap->name;
    return t;
  };
  EXPECT_EQ(tapson(lower), "D0");
  EXPECT_EQ(tapson(upper), "D1");
}

TEST_F(ConCmd, NewConnectionSplitsAtPinsMovesDoNot) {
  // Split mode 1: a connection drawn through R1 (pins at 95 and 105 mm) onto the connection at
  // 110 mm leaves out the body between the pins.
  auto body = [] { return sed_consegat(1000, 1000, 0, nullptr, nullptr); };
  sed_editopts().consplit = 1;
  sed_ipar(SED_IP_AUTOCORNER) = 0;
  const std::string before = plan();
  placeclick(mm(90), mm(100));
  placeclick(mm(110), mm(100));
  ASSERT_EQ(sed_newcon(0, 0, mm(90), mm(100)), 0) << msg();
  EXPECT_NE(diff(before).find("+h 1000:900-950\n"), std::string::npos) << diff(before);
  EXPECT_EQ(body(), 0);
  // Moved onto the pins' line, a segment stays whole.
  seg(900, 1100, 1100, 1100);
  sed_editopts().segmovemode = 4;
  placeclick(mm(100), mm(110));
  placeclick(mm(100), mm(100));
  ASSERT_EQ(sed_movesegment(0), 0) << msg();
  EXPECT_NE(body(), 0) << plan();
}

TEST_F(ConCmd, RouteWithoutPathGoesOn) {
  led_st().gridx = led_st().gridy = 0.03;  // no grid step to search along: no path
  const std::string before = plan();
  placeclick(mm(50), mm(50));
  placeentry(4);
  placeclick(mm(80), mm(70));
  placeentry(5);
  placeclick(mm(60), mm(50));  // the command goes on drawing
  placeentry(0);
  ASSERT_EQ(sed_newcon(0, 1, 0, 0), 0) << msg();
  EXPECT_EQ(diff(before), "+h 500:500-600\n");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(ConCmd, Deletes) {
  // A T: a stub from the middle of a line; a tail hangs on its far end.
  seg(5000, 1000, 5400, 1000);
  seg(5200, 1000, 5200, 1200);
  seg(5200, 1200, 5300, 1200);
  std::string before = plan();
  // Delete connection from the tail: follows back to the branch point and stops.
  placeclick(mm(528), mm(120));
  ASSERT_EQ(sed_delcon(), 0) << msg();
  EXPECT_EQ(diff(before),
            "-h 1000:5000-5200\n-h 1000:5200-5400\n-h 1200:5200-5300\n"
            "-v 5200:1000-1200\n+h 1000:5000-5400\n");
  EXPECT_EQ(msg(), "Netz '-unbenannt-' Verbindung geloescht.");
  EXPECT_STREQ(sed_undopending(), "Verbindung loeschen '-unbenannt-'");
  // Delete segment: just the one.
  before = plan();
  placeclick(mm(110), mm(100));
  ASSERT_EQ(sed_delsegment(), 0) << msg();
  EXPECT_EQ(diff(before), "-h 1000:1050-1200\n");
  EXPECT_EQ(msg(), "Netz '-unbenannt-' Segment geloescht.");
}

TEST_F(ConCmd, DeletedConnectionsTakeTheirBusTapsAsTheModeSays) {
  // A connection from D0's place on the bus (100, 150) mm down to (100, 170) mm.
  const struct {
    int mode;
    bool wholecon;
    const char *taps;
  } cases[] = {
      {3, false, "tap D1@1020\n"},
      {3, true, "tap D1@1020\n"},
      {1, false, "tap D0@1000\ntap D1@1020\n"},
      {1, true, "tap D0@1000\ntap D1@1020\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.wholecon ? " connection" : " segment"));
    sed_elem.bustapmode = c.mode;
    seg(1000, 1500, 1000, 1700);
    placeclick(mm(100), mm(160));
    ASSERT_EQ(c.wholecon ? sed_delcon() : sed_delsegment(), 0) << msg();
    EXPECT_EQ(taps(), c.taps) << plan();
    EXPECT_EQ(sed_conlinefind(1, 1000), nullptr);
    ASSERT_EQ(sed_undo(), 0);
  }
}

TEST_F(ConCmd, DeleteNetRemovesAllOrNothing) {
  seg(6000, 1000, 6400, 1000);
  seg(6200, 1000, 6200, 1200);
  seg(7000, 1000, 7400, 1000);  // another net
  const std::string before = plan();
  // One glued segment of the net: refused, nothing changes.
  SedNode *n = sed_conlinefind(1, 6200);
  ASSERT_NE(n, nullptr);
  static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE))->segs[0].flags |= SED_SEG_GLUED;
  sed_elem.modified = 0;
  placeclick(mm(610), mm(100));
  EXPECT_EQ(sed_delnet(), -1);
  EXPECT_EQ(msg(), "Element ist verankert!");
  EXPECT_EQ(plan(), before);
  EXPECT_EQ(sed_elem.modified, 0);
  // Allowed to edit anchored elements: the whole net goes, the other stays.
  sed_st().editanchored = 1;
  placeclick(mm(610), mm(100));
  ASSERT_EQ(sed_delnet(), 0) << msg();
  EXPECT_EQ(diff(before), "-h 1000:6000-6200\n-h 1000:6200-6400\n-v 6200:1000-1200\n");
  EXPECT_STREQ(sed_undopending(), "Netz loeschen '-unbenannt-'");
}

TEST_F(ConCmd, DefineBusBothWays) {
  seg(6000, 1000, 6400, 1000);
  seg(6200, 1000, 6200, 1200);
  const std::string before = plan();
  placeclick(mm(610), mm(100));
  ASSERT_EQ(sed_defbus(), 0) << msg();
  nets();
  EXPECT_EQ(diff(before),
            "-h 1000:6000-6200\n-h 1000:6200-6400\n-v 6200:1000-1200\n"
            "+h 1000:6000-6200 bus\n+h 1000:6200-6400 bus\n"
            "+v 6200:1000-1200 bus\n");
  placeclick(mm(620), mm(110));
  ASSERT_EQ(sed_defbus(), 0) << msg();
  EXPECT_EQ(plan(), before);
}

TEST_F(ConCmd, RefusedOutsidePlansAndOffTheBaseVariant) {
  sed_elem.cls = SED_CLASS_SYMBOL;
  for (auto fn : {+[] { return sed_newcon(0, 1, 0, 0); }, +[] { return sed_delnet(); },
                  +[] { return sed_movebustapcmd(); }}) {
    EXPECT_EQ(fn(), -1);
    EXPECT_EQ(msg(), "Befehl auf Symbolebene nicht erlaubt!");
  }
}

// ---- Bus taps --------------------------------------------------------------------------------

TEST_F(ConCmd, BusTapCommands) {
  // Nothing there.
  placeclick(mm(380), mm(20));
  EXPECT_EQ(sed_delbustap(), -1);
  EXPECT_EQ(msg(), "Kein Pickelement gefunden!");
  // Delete D1.
  placeclick(mm(102), mm(150));
  ASSERT_EQ(sed_delbustap(), 0) << msg();
  EXPECT_EQ(taps(), "tap D0@1000\n");
  EXPECT_EQ(msg(), "Bustap 'D1' geloescht.");
  // Rename D0.
  placeclick(mm(100), mm(150));
  placetext("clk");
  ASSERT_EQ(sed_renamebustapcmd(), 0) << msg();
  EXPECT_EQ(vis_iactcount(), 0) << msg();
  EXPECT_EQ(taps(), "tap clk@1000\n");
  // Move it along the bus.
  placeclick(mm(100), mm(150));
  placeclick(mm(120), mm(150));
  ASSERT_EQ(sed_movebustapcmd(), 0) << msg();
  EXPECT_EQ(taps(), "tap clk@1200\n");
  EXPECT_EQ(sed_ipar(SED_IP_NETJOIN), 1);
}

TEST_F(ConCmd, BusTapModeRuleIsWrittenUnlessThree) {
  // Each mode written as plan "m<mode>", then read back.
  for (int mode : {7, 0, 3, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(sed_setbustapmode(mode), 0);
    EXPECT_EQ(sed_elem.bustapmode, mode);
    EXPECT_EQ(sed_ruleintobj(SED_ROBJ_ELEM, 0, "bustap_mode", 0, 7), mode == 3 ? -1 : mode);
    ASSERT_EQ(sed_writeelem(sed_elem.file, ("m" + std::to_string(mode)).c_str(), 0, 0, 0), 0);
  }
  EXPECT_EQ(sed_setbustapmode(8), -1);
  const std::string file = sed_elem.file;
  for (int mode : {7, 0, 3, 1}) {
    SCOPED_TRACE(mode);
    ASSERT_GE(
        sed_readelem(file.c_str(), 800, ("m" + std::to_string(mode)).c_str(), 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(sed_elem.bustapmode, mode);
  }
}

}  // namespace
