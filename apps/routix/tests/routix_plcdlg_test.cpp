// routix's placement parameter dialog (5002) driven by a dialog script on the router fixture
// board with the real placer: OK hands every value to the placer in the dialog's order and
// stores the contour layer and offset, a unit change shows the dialog again with the typed
// values, Cancel and a queued answer change nothing.
#include <fstream>
#include <string>
#include <vector>

#include "ldm_layer.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "routix_routerfx.h"
#include "rte_plc.h"
#include "rtp_placer.h"
#include "vis_dlg.h"
#include "vis_entry.h"

namespace {

using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::win;
constexpr double MM = 37.795275590551185;

// Index of the item whose label reads text without its "%" and "&" marks, -1 when none.
int labelled(const std::string &text) {
  auto plain = [](std::string s) {
    std::string out;
    for (char c : s)
      if (c != '&' && c != '%') out += c;
    return out;
  };
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if (plain(it[i].label) == plain(text)) return i;
  return -1;
}

// The placer's setter calls of a call log in order, as "d<index>" and "p<index>" (reads left
// out).
std::vector<std::string> setters(const std::string &log) {
  std::ifstream in(log);
  std::vector<std::string> out;
  std::string line;
  double dist = 0;
  while (std::getline(in, line)) {
    if (line.rfind("dist=", 0) == 0) dist = std::stod(line.substr(5));
    if (line.rfind("status=a_setdist(", 0) == 0 && dist != -1)
      out.push_back("d" + line.substr(17, line.find(',') - 17));
    if (line.rfind("status=a_setpar(", 0) == 0) {
      const size_t comma = line.find(',');
      const int v = std::stoi(line.substr(comma + 1));
      if (v >= 0) out.push_back("p" + line.substr(16, comma - 16));
    }
  }
  return out;
}

class PlcDialog : public rtxtest::Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    rtp_placerwire();
    saved_ = ldm_setup;
    for (int d = 0; d < LDM_DOCLAYERS; ++d) ldm_setup.doc[d].name[0] = 0, ldm_setup.order[d] = d;
    std::snprintf(ldm_setup.doc[7].name, sizeof ldm_setup.doc[7].name, "Kontur");
    g_dlgscript.clear();
    idle_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    led_st().unit = 0;
  }
  void TearDown() override {
    vis_entry.idlefn = idle_;
    vis_dlgreset();
    g_dlgscript.clear();
    ldm_setup = saved_;
    rtp_plcst() = RtpPlacerState{};
    Router::TearDown();
  }
  // Script steps on the item after a label (offset 1: its field; radio rows: 1 and 2).
  static void type(const char *label, const char *text) {
    g_dlgscript.push_back([label, text] {
      ASSERT_GE(labelled(label), 0) << label;
      plq_dlgsettext(win(), idof(labelled(label) + 1), text);
    });
  }
  static void combo(const char *label, int row) {
    g_dlgscript.push_back([label, row] {
      ASSERT_GE(labelled(label), 0) << label;
      plq_dlgsynthcombo(win(), idof(labelled(label) + 1), row);
    });
  }
  static void radio(const char *label, int which) {
    g_dlgscript.push_back([label, which] {
      ASSERT_GE(labelled(label), 0) << label;
      plq_dlgsynthclick(win(), idof(labelled(label) + 1 + which));
    });
  }
  static std::string text(const char *label) {
    return plq_dlggettext(win(), idof(labelled(label) + 1));
  }

 private:
  LdmSetup saved_;
  int (*idle_)() = nullptr;
};

TEST_F(PlcDialog, OkSetsThePlacerInTheDialogOrder) {
  ASSERT_EQ(a_setpar(1, 0), 0);
  ASSERT_EQ(a_setpar(2, 0), 0);
  g_dlgscript.push_back([] {
    std::string title;
    unsigned flags = 0;
    plq_dlginfo(win(), &title, &flags);
    EXPECT_EQ(title, "Autoplacement Parameter");
    const char *labels[] = {"Bauteilpinfaktor [0.0,1.0] :",
                            "Segmentpassung [0.0,1.0] :",
                            "Spiegelungsmodus :",
                            "Rotationsmodus :",
                            "Bauteilexpansion :",
                            "Einheiten :",
                            "Pin/Gate Swap :",
                            "Bauteiltausch :",
                            "Bauteilkonturlage :",
                            "Konturoffset :",
                            "Keine (d.h. Elementgrenzen)",
                            "Alle Polygone",
                            "Kontur"};
    for (const char *l : labels) EXPECT_GE(labelled(l), 0) << l;
    const std::string retry = "Retrydurchgaenge (" + std::to_string(a_setpar(6, -2)) + ".." +
                              std::to_string(a_setpar(6, -3)) + ") :";
    EXPECT_GE(labelled(retry), 0) << retry;
    EXPECT_EQ(labelled("SMD-Rotationsmodus :"), -1);  // lyt's row only
    EXPECT_EQ(labelled("Defaults Speichern"), -1);
  });
  type("Bauteilpinfaktor [0.0,1.0] :", "0.5");
  type("Segmentpassung [0.0,1.0] :", "0.25");
  combo("Spiegelungsmodus :", 2);
  combo("Rotationsmodus :", 4);
  type("Bauteilexpansion :", "1");
  g_dlgscript.push_back([] {
    const int l = labelled("Retrydurchgaenge (" + std::to_string(a_setpar(6, -2)) + ".." +
                           std::to_string(a_setpar(6, -3)) + ") :");
    plq_dlgsettext(win(), idof(l + 1), "3");
    const int o = labelled("Optimierungszahl (" + std::to_string(a_setpar(0, -2)) + ".." +
                           std::to_string(a_setpar(0, -3)) + ") :");
    plq_dlgsettext(win(), idof(o + 1), "5");
  });
  radio("Pin/Gate Swap :", 1);
  radio("Bauteiltausch :", 1);
  combo("Bauteilkonturlage :", 2);  // the documentary layer 7
  type("Konturoffset :", "0.5");
  g_dlgscript.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });

  const std::string log = dir_.file("plc.log");
  ASSERT_EQ(rte_aopenlog(1, log.c_str()), 0);
  EXPECT_EQ(rtp_dispatch(5002, 0), 0);
  rte_aopenlog(0, nullptr);
  EXPECT_TRUE(g_dlgscript.empty());
  EXPECT_EQ(setters(log),
            (std::vector<std::string>{"d3", "d4", "p4", "p5", "d2", "p6", "p0", "p2", "p1"}));
  auto dist = [](int i) {
    double v = -1;
    a_setdist(i, &v);
    return v;
  };
  EXPECT_NEAR(dist(3), 0.5, 1e-9);
  EXPECT_NEAR(dist(4), 0.25, 1e-9);
  EXPECT_NEAR(dist(2), MM, 1e-6);
  EXPECT_EQ(a_setpar(4, -1), 2);
  EXPECT_EQ(a_setpar(5, -1), 4);
  EXPECT_EQ(a_setpar(6, -1), 3);
  EXPECT_EQ(a_setpar(0, -1), 5);
  EXPECT_EQ(a_setpar(2, -1), 1);
  EXPECT_EQ(a_setpar(1, -1), 1);
  EXPECT_EQ(rtp_plcst().contourlayer, 7);
  EXPECT_NEAR(rtp_plcst().contouroffset, 0.5 * MM, 1e-6);
  EXPECT_EQ(msg(), "Parameter gesetzt.");
}

// "mil" shows the dialog again in mil with the values typed so far; Cancel then leaves the
// placer and the contour settings as they were.
TEST_F(PlcDialog, UnitChangeShowsItAgainAndCancelChangesNothing) {
  double e = MM;  // 1 mm
  ASSERT_EQ(a_setdist(2, &e), 0);
  double pf = 0.1;
  ASSERT_EQ(a_setdist(3, &pf), 0);
  int runs = 0;
  g_dlgscript.push_back([&runs] {
    ++runs;
    EXPECT_EQ(std::stod(text("Bauteilexpansion :")), 1);
  });
  type("Bauteilpinfaktor [0.0,1.0] :", "0.75");
  radio("Einheiten :", 1);
  // Steps of the second showing wait for its window.
  g_dlgscript.push_back([&runs] {
    ++runs;
    EXPECT_NEAR(std::stod(text("Bauteilexpansion :")), 39.3701, 1e-3);
    EXPECT_NEAR(std::stod(text("Bauteilpinfaktor [0.0,1.0] :")), 0.75, 1e-9);
  });
  g_dlgscript.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
  EXPECT_EQ(rtp_plcdialog(), 0);
  EXPECT_EQ(runs, 2);
  double now = -1;
  a_setdist(3, &now);
  EXPECT_NEAR(now, 0.1, 1e-9);
  EXPECT_EQ(rtp_plcst().contourlayer, -2);
  EXPECT_EQ(msg(), "");
}

// With an answer of a program queued no dialog can be shown: nothing changes and the answer
// stays for the next question.
TEST_F(PlcDialog, QueuedAnswerShowsNoDialog) {
  lyvask::answer("0.5");
  double before = -1;
  a_setdist(3, &before);
  EXPECT_EQ(rtp_plcdialog(), 0);
  double now = -1;
  a_setdist(3, &now);
  EXPECT_EQ(now, before);
  EXPECT_EQ(vis_iactcount(), 1);
  vis_clriactqueue();
}

}  // namespace
