// The bus tap command 402: tap name ranges, the numbers they give, taps placed on the pick
// fixture's bus by queued interactions, the candidates of the name dialog (the labels and symbol
// pins on the bus) and the dialog itself after the bus pick.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "lyv_dlgfx.h"
#include "sch_fixdesc.h"
#include "sed_abort.h"
#include "sed_bustapcmd.h"
#include "sed_bustapeng.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_net.h"
#include "sed_st.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_dlg.h"
#include "vis_msgline.h"
#include "vis_record.h"

using namespace dgrtest;

namespace {

std::string numbers(const char *text) {
  SedTapRange r;
  if (sed_taprange(text, &r) != 0) return "-";
  int out[16];
  const int n = sed_tapcount(r, out, 16);
  std::string s;
  char name[SED_NAMELEN + 1];
  for (int k = 0; k < n && k < 16; ++k) {
    sed_tapname(name, r, out[k]);
    s += std::string(name) + " ";
  }
  if (n > 16) s += "... " + std::to_string(n);
  return s + (r.spaced ? "+" : "");
}

TEST(TapRange, Table) {
  const struct {
    const char *text, *want;
  } cases[] = {
      {"d(0-3)", "d0 d1 d2 d3 "},
      {"d(3-0)", "d3 d2 d1 d0 "},
      {"d(0-6,2)", "d0 d2 d4 d6 "},
      {"d(0-5,2)", "d0 d2 d4 "},
      {"d(6-0,2)", "d6 d4 d2 d0 "},
      {"d(0-6,0)", "-"},  // step 0: malformed
      {"a(1-2)b", "a1b a2b "},
      {"d(0-3+)", "d0 d1 d2 d3 +"},
      {"d(0-255+)", "d0 d1 d2 d3 d4 d5 d6 d7 d8 d9 d10 d11 d12 d13 d14 d15 ... 256+"},
      {"clk", "clk "},
      {"d(0-x)", "-"},
      {"d(12345-1)", "-"},  // numbers of at most 4 digits
      {"d(0-3", "-"},
      {"", "-"},
      {"d(0-9999)", "d0 d1 d2 d3 d4 d5 d6 d7 d8 d9 d10 d11 d12 d13 d14 d15 ... 10000"},
  };
  for (const auto &c : cases) EXPECT_EQ(numbers(c.text), c.want) << c.text;
  // Names are cut to 40 bytes.
  SedTapRange r;
  ASSERT_EQ(sed_taprange((std::string(39, 'b') + "(10-11)").c_str(), &r), 0);
  char name[SED_NAMELEN + 1];
  sed_tapname(name, r, 10);
  EXPECT_EQ(std::string(name), std::string(39, 'b') + "1");
  EXPECT_EQ(sed_taprange((std::string(41, 'b') + "(1-2)").c_str(), &r), -1);
}

class TapCmd : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({110});
    led_st().dynlimits = 1;
    taplabelfile("bustap");
    utl_copyname(sed_st().tapmacro, "bustap");
  }
};

TEST_F(TapCmd, RangeWithClickedPositions) {
  placetext("d(0-2)");           // asked at once: queued answers keep dialogs closed
  placeclick(mm(110), mm(150));  // the bus
  for (int x : {95, 105, 115}) placeclick(mm(x), mm(150));
  ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
  EXPECT_EQ(bustaps(), "d2@1150 d1@1050 d0@950 D0@1000 D1@1020 ");
  EXPECT_EQ(sed_ipar(SED_IP_NETJOIN), 1);
}

TEST_F(TapCmd, EqualSpacingEndsOutsideTheRun) {
  // Two clicked taps 10 mm apart; the others follow until one would leave the run (1300).
  placetext("d(0-255+)");
  placeclick(mm(110), mm(150));
  placeclick(mm(100), mm(150));
  placeclick(mm(110), mm(150));
  ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
  EXPECT_EQ(bustaps(), "d3@1300 d2@1200 d1@1100 d0@1000 D0@1000 D1@1020 ");
  EXPECT_STREQ(vis_msgline.text, "Positionen fuer 'd4'-'d255' ausserhalb des Busses!");
}

TEST_F(TapCmd, MalformedRangeEndsBeforeThePick) {
  placetext("d(0-6,0)");
  EXPECT_EQ(sed_bustap(), -1);
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger Name!");
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(bustaps(), "D0@1000 D1@1020 ");
}

// The prompt of the bus pick names the range or the tap typed before it, or asks for the bus
// alone when "?" left the name to the pick.
TEST_F(TapCmd, PickPromptNamesTheRangeOrTheTap) {
  const struct {
    const char *typed, *prompt;
  } cases[] = {
      {"d(0-2)", "Bus fuer die Anzapfungen 'd0'-'d2' selektieren!"},
      {"e(3-1)x", "Bus fuer die Anzapfungen 'e3x'-'e1x' selektieren!"},
      {"clk", "Bus fuer die Anzapfung 'clk' selektieren!"},
      {"?", "Bus fuer die Anzapfung selektieren!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    placetext(c.typed);
    std::string seen;
    // While the pick waits: the prompt, then the plain connection, which ends the command.
    lyvtest::play({[&seen] {
      seen = vis_msgline.text;
      placeclick(mm(110), mm(100));
    }});
    EXPECT_EQ(sed_bustap(), -1);
    EXPECT_EQ(seen, c.prompt);
    EXPECT_STREQ(vis_msgline.text, "Diese Verbindung ist kein Bus!");
  }
}

// While the place is chosen, the tap's preview stays on the bus line within its run, tied to
// the pointer by a line; the tap goes where the preview showed it.
TEST_F(TapCmd, PreviewRunsAlongTheBus) {
  const struct {
    const char *what, *name;
    double x, y;       // the click, mm
    const char *taps;  // the bus's taps after it
  } cases[] = {
      {"above the bus", "ta", 105, 160, "ta@1050 D0@1000 D1@1020 "},
      {"below it, beyond the run's end", "tb", 140, 145, "tb@1300 ta@1050 D0@1000 D1@1020 "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    placetext(c.name);
    placeclick(mm(110), mm(150));     // the bus
    placeclick(mm(c.x), mm(c.y), 0);  // the pointer moved there: the preview is drawn
    placeclick(mm(c.x), mm(c.y));     // and the place taken
    vis_recordstart();
    const int r = sed_bustap();
    vis_recordstop();
    ASSERT_EQ(r, 0) << vis_msgline.text;
    EXPECT_EQ(bustaps(), c.taps);
    // The band from the tap's place on the bus (y 150 mm, x within the run) to the pointer.
    const double want[4] = {mm(std::min(c.x, 130.0)), mm(150), mm(c.x), mm(c.y)};
    bool band = false;
    for (const VisRecord &v : vis_records()) {
      if (v.op != "drawline" || v.args.size() < 4) continue;
      bool same = true;
      for (size_t i = 0; i < 4; ++i) same = same && std::fabs(v.args[i] - want[i]) < 1e-6;
      band = band || same;
    }
    EXPECT_TRUE(band);
  }
}

TEST_F(TapCmd, PlainConnectionIsNoBus) {
  placetext("clk");
  placeclick(mm(110), mm(100));  // the plain connection at y 100 mm
  EXPECT_EQ(sed_bustap(), -1);
  EXPECT_STREQ(vis_msgline.text, "Diese Verbindung ist kein Bus!");
}

}  // namespace

namespace {

TEST_F(TapCmd, StartOnAPinBindsTheTapAndRoutesIt) {
  placetext("?");                // the name left to the pick
  placeclick(mm(95), mm(100));   // pin 1 of R1: no connection there
  placeclick(mm(110), mm(150));  // then the bus
  ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
  // The tap takes the pin's name and its place along the bus; the routing engine joins them,
  // or says that no route of three segments exists (the straight line runs along R1's body and
  // into the new tap's label here).
  EXPECT_EQ(bustaps(), "1@950 D0@1000 D1@1020 ");
  EXPECT_TRUE(sed_conatpoint(950, 1200, 1, nullptr, nullptr) == 1 ||
              std::string(vis_msgline.text) == "Verbindung ist nicht mit drei Segmenten moeglich!")
      << vis_msgline.text;
}

TEST_F(TapCmd, StartOnATextTakesItsFirstWord) {
  placetext("?");
  placeclick(mm(201), mm(250));  // the text "hello"
  placeclick(mm(110), mm(150));
  placeclick(mm(120), mm(150));
  ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
  EXPECT_EQ(bustaps(), "hello@1200 D0@1000 D1@1020 ");
  EXPECT_EQ(sed_spar(SED_SP_LASTBUSTAP), "hello");
}

TEST_F(TapCmd, NothingPickedEndsTheCommand) {
  placetext("?");
  placeclick(mm(380), mm(20));
  EXPECT_EQ(sed_bustap(), -1);
  EXPECT_STREQ(vis_msgline.text, "Kein Pickelement gefunden!");
}

}  // namespace

namespace {

TEST_F(TapCmd, NameCombinationOverFortyBytesIsSkipped) {
  // The bus's generated name "@1xxxx" (6 bytes), a separator and the 34 bytes of the second name:
  // one too many; the 33 bytes of the first fit.
  schvtest::boxes().clear();
  placetext((std::string(32, 'x') + "(9-10)").c_str());
  placeclick(mm(110), mm(150));
  placeclick(mm(100), mm(150));
  ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(schvtest::boxes()[0].find("Bustap '" + std::string(32, 'x') + "10' 1 Zeichen zu lang!"),
            std::string::npos)
      << schvtest::boxes()[0];
  EXPECT_EQ(bustaps(), std::string(32, 'x') + "9@1000 D0@1000 D1@1020 ");
}

}  // namespace

namespace {

// Integer parameter 27: a single tap continues with a new connection from its pin, the tap's
// step closed first; a range does not.
TEST_F(TapCmd, SingleTapContinuesWithAConnection) {
  static std::vector<std::pair<double, double>> s_starts;
  s_starts.clear();
  sed_edops().newconnection = [](int, int, double x, double y) {
    s_starts.emplace_back(x, y);
    return 0;
  };
  sed_ipar(SED_IP_TAPCON) = 1;
  struct Case {
    const char *name;
    size_t starts;
  } cases[] = {{"clk", 1}, {"d(0-1)", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    s_starts.clear();
    placetext(c.name);
    placeclick(mm(110), mm(150));
    placeclick(mm(120), mm(150));
    placeclick(mm(125), mm(150));
    ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
    vis_clriactqueue();
    ASSERT_EQ(s_starts.size(), c.starts);
    if (c.starts) {
      EXPECT_NEAR(s_starts[0].first, mm(120), 1e-3);
      // At the label's pin, 2 mm off the bus on the side of the tap's mirror.
      EXPECT_NEAR(std::fabs(s_starts[0].second - mm(150)), mm(2), 1e-3);
      EXPECT_EQ(sed_undocommit(), 0) << "the tap's step was closed";
    }
  }
  sed_edops().newconnection = nullptr;
  sed_ipar(SED_IP_TAPCON) = 0;
}

}  // namespace

namespace {

using namespace lyvdlg;

// The fixture's bus (90..130 mm at y 150 mm) with a label "busl" at its left end and the symbol
// R2 whose pin 1 meets its right end; the bus taps D0 and D1 on it.
class TapNames : public lyvdlg::DlgFixture<TapCmd> {
 protected:
  void SetUp() override {
    DlgFixture::SetUp();
    sch::node(sch::named("busl", lab_, mm(90), mm(150)));
    sch::node(sch::named("R2", res_, mm(135), mm(150)));
    for (SedNode *n = sed_fig.head; n; n = n->next) n->boxok = 0;
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netbuild(nullptr), 0);
  }
  // The rows of the open dialog's list.
  static std::vector<std::string> listrows() {
    std::vector<std::string> rows;
    int n = 0;
    const VisDialItem *items = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i)
      if (items[i].flags == VIS_DK_ROW) rows.push_back(items[i].label);
    return rows;
  }
  // The net number of the bus.
  int busnumber() const {
    const int *nets = sed_nodenets(bus_);
    return nets && nets[0] >= 0 ? sed_netrec(nets[0])->number : -1;
  }
};

// The candidates: the label on the bus net and R2's pin on it, not the bus's own taps; the
// label is the default answer.
TEST_F(TapNames, CandidatesAreTheLabelsAndSymbolPinsOnTheBus) {
  std::vector<std::string> cands;
  std::string answer;
  ASSERT_EQ(sed_bustapnames(busnumber(), &cands, &answer), 0);
  EXPECT_EQ(cands, (std::vector<std::string>{" Bussymbolpin: R2 1", "busl"}));
  EXPECT_EQ(answer, "busl");
  // A net nothing is on.
  ASSERT_EQ(sed_bustapnames(-5, &cands, &answer), 0);
  EXPECT_TRUE(cands.empty());
  EXPECT_EQ(answer, "");
}

// The bus picked first ("?" typed at once): the name dialog lists the candidates with the
// default answer; a symbol pin row gives its pin's name, and the tap is placed with it.
TEST_F(TapNames, NameDialogAfterTheBusPick) {
  placetext("?");
  placeclick(mm(110), mm(150));
  std::vector<std::string> rows;
  std::string field, title;
  check([&] {
    rows = listrows();
    field = it(at("Netzname (Bereich) :", 1)).text;
    settext("Netzname (Bereich) :", 1, " BUSSYMBOLPIN: R2 1");
    placeclick(mm(120), mm(150));  // the tap's place, read after the dialog
    ok();
  });
  ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
  EXPECT_EQ(rows, (std::vector<std::string>{" BUSSYMBOLPIN: R2 1", "BUSL (lokal)"}));
  EXPECT_EQ(field, "busl");
  EXPECT_EQ(bustaps(), "1@1200 D0@1000 D1@1020 ");
  EXPECT_EQ(vis_iactcount(), 0);
}

// Renaming a tap (405) asks the same dialog with the old name as default; a range is no name for
// one tap.
TEST_F(TapNames, RenameAsksTheNameDialogWithTheOldName) {
  taplabelfile("tap");  // the fixture's taps' label
  std::vector<std::string> rows;
  std::string field;
  check([&] {
    rows = listrows();
    field = it(at("Netzname (Bereich) :", 1)).text;
    settext("Netzname (Bereich) :", 1, "d9");
    ok();
  });
  ASSERT_EQ(sed_renamebustap(mm(100), mm(150)), 1) << vis_msgline.text;
  EXPECT_EQ(rows, (std::vector<std::string>{" BUSSYMBOLPIN: R2 1", "BUSL (lokal)"}));
  EXPECT_EQ(field, "D0");
  EXPECT_STREQ(vis_msgline.text, "Bustap 'D0' nach 'd9' umbenannt.");
  EXPECT_EQ(bustaps(), "d9@1000 D1@1020 ");
  placetext("e(1-2)");
  EXPECT_EQ(sed_renamebustap(mm(102), mm(150)), 0);
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger Name 'e'!");
  EXPECT_EQ(bustaps(), "d9@1000 D1@1020 ");
}

// With queued answers the name question after the bus pick is the prompt; a range is placed at
// the clicked places; "?" again is no name.
TEST_F(TapNames, PromptAfterTheBusPickWithQueuedAnswers) {
  placetext("?");
  placeclick(mm(110), mm(150));
  placetext("q(1-2)");
  placeclick(mm(115), mm(150));
  placeclick(mm(125), mm(150));
  ASSERT_EQ(sed_bustap(), 0) << vis_msgline.text;
  EXPECT_EQ(bustaps(), "q2@1250 q1@1150 D0@1000 D1@1020 ");
  vis_clriactqueue();
  placetext("?");
  placeclick(mm(110), mm(150));
  placetext("?");
  EXPECT_EQ(sed_bustap(), -1);
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger Name '?'!");
}

}  // namespace
