// routix's net and pin visibility on the router fixture board (nets n1: u1.1-u2.1, n2:
// u1.2-u2.2; pins 1 and 2 of a part at -300 and +300 in x of its origin) with queued answers:
// nets by name and pattern, the nets of picked pins, single pins picked or named (the program
// switch set), and the refusal when no net of the wanted kind is there; routix's net dialog
// played by a dialog script.
#include <algorithm>
#include <string>
#include <vector>

#include "ldm_net.h"
#include "ldm_text.h"
#include "led_select.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "routix_routerfx.h"
#include "rtp_ar.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_entry.h"
#include "vis_menu.h"

namespace {

class NetVis : public rtxtest::Router {
 protected:
  // The popups of the selections: 137 attribute kind (parts, pins, nets, cancel), 140 pin mode
  // (pin nets, single pins, and an entry standing for a cancelled choice).
  void SetUp() override {
    Router::SetUp();
    vis_openwin();
    vis_menudefbegin(0);
    vis_defmenu(137, 2);
    for (int e = 0; e < 4; ++e) vis_menuaddalways(e, "Eintrag");
    vis_defmenu(140, 2);
    for (int e = 0; e < 3; ++e) vis_menuaddalways(e, "Eintrag");
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  void TearDown() override {
    vis_menureset();
    rtp_arst() = RtpArState{};
    Router::TearDown();
  }
  static void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }
  static void endpicks() { vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 0, 0x20); }
  static void choose(int entry) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10); }
  // Each pin's VIS byte: u1.1, u1.2, u2.1, u2.2.
  static std::string pins() {
    std::string s;
    for (const char *part : {"u1", "u2"})
      for (const char *pin : {"1", "2"}) s += pinvis(part, pin) ? '1' : '0';
    return s;
  }
  static void showall() {
    ASSERT_EQ(rtp_netvisibility(2), 0);
    ASSERT_EQ(rtp_netvisibility(14), 0);
    led_st().modified = 0;
  }
  // Each net's VIS byte, n1 then n2, e.g. "10".
  static std::string nets() {
    std::string s;
    for (const char *n : {"n1", "n2"}) s += ldm_net.nets[ldm_findnet(n)].VIS ? '1' : '0';
    return s;
  }
  static int pinvis(const char *part, const char *pin) {
    const int p = ldm_findpart(part);
    return ldm_net.parts[p].pins[ldm_findpartpin(p, pin)].VIS;
  }
};

TEST_F(NetVis, NetsByNameAndPattern) {
  // With every net visible, "Netz sichtbar" has nothing to offer and changes nothing.
  rtxtest::g_boxes.clear();
  EXPECT_EQ(rtp_netvisibility(0), 0);
  ASSERT_EQ(rtxtest::g_boxes.size(), 1u);
  EXPECT_EQ(rtxtest::g_boxes[0], "Keine unsichtbaren Netze vorhanden!");
  EXPECT_EQ(nets(), "11");
  // A trailing asterisk takes every matching net at once; the loop ends with none left.
  answer("n*");
  EXPECT_EQ(rtp_netvisibility(1), 0);
  EXPECT_EQ(nets(), "00");
  // A plain name, then "-" ends the loop.
  answer("n1");
  answer("-");
  EXPECT_EQ(rtp_netvisibility(0), 0);
  EXPECT_EQ(nets(), "10");
  EXPECT_EQ(vis_iactcount(), 0);
}

// The prompt form (answers queued): with a buffer the answer is lower-cased and a name that is
// no net comes back as a pattern; without one it is taken as a name and must be a net.
TEST_F(NetVis, NetChoicePromptForms) {
  struct Case {
    const char *answer;
    bool buffer;
    int result;
    const char *out, *msg;
  } cases[] = {
      {"N1", true, 0, "n1", ""},
      {"X*", true, 2, "x*", ""},
      {"-", true, 1, "", ""},
      {"\x03", true, -1, "old", ""},
      {"n2", false, 0, "", ""},
      {"zz", false, -1, "", "Netz 'zz' nicht gefunden!"},
      {"   ", false, -1, "", "Ungueltiger Name '   '!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clrmsg();
    led_st().remembernet = "n1";
    answer(c.answer);
    char name[LED_SEL_NAMELEN + 1] = "old";
    int net = -1;
    EXPECT_EQ(rtp_asknet(c.buffer ? name : nullptr, &net, 0), c.result);
    if (c.buffer) {
      EXPECT_STREQ(name, c.out);
    }
    if (c.result == 0) {
      EXPECT_EQ(net, ldm_findnet(c.buffer ? c.out : c.answer));
    }
    EXPECT_EQ(msg(), c.msg);
    // Only the dialog remembers a chosen net; "-" forgets it.
    EXPECT_EQ(led_st().remembernet, std::string(c.result == 1 ? "" : "n1"));
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

TEST_F(NetVis, NetsOfPickedPins) {
  click(700, 1600);  // u2.1: n1
  endpicks();
  EXPECT_EQ(rtp_netvisibility(9), 0);
  EXPECT_EQ(nets(), "01");
  click(700, 1000);  // u1.1: n1 again
  endpicks();
  EXPECT_EQ(rtp_netvisibility(8), 0);
  EXPECT_EQ(nets(), "11");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(NetVis, SinglePinsPickedOrNamedMarkTheLayoutModified) {
  led_st().modified = 0;
  click(1300, 1000);  // u1.2
  endpicks();
  EXPECT_EQ(rtp_netvisibility(13), 0);
  EXPECT_EQ(pinvis("u1", "2"), 0);
  EXPECT_EQ(pinvis("u1", "1"), 1);
  EXPECT_EQ(led_st().modified, 1);
  // With the program switch set the pins are named; a pair that names no pin is skipped.
  rtp_arst().netvisswitch = 1;
  for (const char *a : {"u1", "2", "u9", "1", "u2", "1", ""}) answer(a);
  EXPECT_EQ(rtp_netvisibility(13), 0);
  EXPECT_EQ(pinvis("u2", "1"), 0);
  for (const char *a : {"u1", "2", ""}) answer(a);
  EXPECT_EQ(rtp_netvisibility(12), 0);
  EXPECT_EQ(pinvis("u1", "2"), 1);
  EXPECT_EQ(vis_iactcount(), 0);
}

// Modes 4 and 5 on a board of through-hole parts: every part lies on both sides, so pin nets
// leave every net invisible and single pins leave every pin visible; a cancelled choice of
// popup 140 changes nothing.
TEST_F(NetVis, BoardSideOfThroughHoleParts) {
  struct Case {
    int mode, pinmode;  // pinmode -1: popup 140 cancelled
    int result;
    const char *nets, *pins;
    int modified;
  };
  const Case cases[] = {
      {4, 0, 0, "00", "1111", 0},
      {5, 0, 0, "00", "1111", 0},
      {4, 1, 0, "11", "1111", 1},
      {5, -1, -1, "11", "1111", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.pinmode);
    showall();
    if (c.pinmode >= 0)
      choose(c.pinmode);
    else
      choose(2);  // the entry after the choices: cancelled
    EXPECT_EQ(rtp_netvisibility(c.mode), c.result);
    EXPECT_EQ(nets(), c.nets);
    EXPECT_EQ(pins(), c.pins);
    EXPECT_EQ(led_st().modified, c.modified);
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

// Modes 6 and 7: the nets of every pin of the picked parts, until the pick ends.
TEST_F(NetVis, NetsOfPickedParts) {
  showall();
  click(700, 1600);  // u2
  endpicks();
  EXPECT_EQ(rtp_netvisibility(7), 0);
  EXPECT_EQ(nets(), "00");
  EXPECT_EQ(pins(), "1111");
  click(1300, 1000);  // u1
  endpicks();
  EXPECT_EQ(rtp_netvisibility(6), 0);
  EXPECT_EQ(nets(), "11");
  EXPECT_EQ(led_st().modified, 0);
  EXPECT_EQ(vis_iactcount(), 0);
}

// Modes 10 and 11: attribute kind (popup 137), name, value pattern, then for part and pin
// attributes the pin mode (popup 140).
TEST_F(NetVis, AttributeValuesChooseNetsOrPins) {
  ASSERT_EQ(ldm_addnetattr(ldm_findnet("n2"), "class", "power"), 0);
  ASSERT_EQ(ldm_addpartattr(ldm_findpart("u2"), "kind", "ic2"), 0);
  const int u1 = ldm_findpart("u1");
  ASSERT_EQ(ldm_addpinattr(u1, ldm_findpartpin(u1, "2"), "sig", "x7"), 0);
  struct Case {
    const char *name;
    int mode, kind, pinmode;
    const char *attr, *value, *nets, *pins;
    int modified;
  };
  const Case cases[] = {
      {"net pattern", 11, 2, -1, "class", "pow*", "10", "1111", 0},
      {"no match", 11, 2, -1, "class", "gnd", "11", "1111", 0},
      {"part nets by range", 11, 0, 0, "kind", "ic#1-3#", "00", "1111", 0},
      {"part pins", 11, 0, 1, "kind", "ic2", "11", "1100", 1},
      {"pin's net", 11, 1, 0, "sig", "x*", "10", "1111", 0},
      {"single pin", 11, 1, 1, "sig", "x7", "11", "1011", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    showall();
    choose(c.kind);
    answer(c.attr);
    answer(c.value);
    if (c.pinmode >= 0) choose(c.pinmode);
    EXPECT_EQ(rtp_netvisibility(c.mode), 0);
    EXPECT_EQ(nets(), c.nets);
    EXPECT_EQ(pins(), c.pins);
    EXPECT_EQ(led_st().modified, c.modified);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  // Shown again: net attributes make the matching nets visible.
  ASSERT_EQ(rtp_netvisibility(3), 0);
  choose(2);
  answer("class");
  answer("?ower");
  EXPECT_EQ(rtp_netvisibility(10), 0);
  EXPECT_EQ(nets(), "01");
}

// ---- The net dialog
// ------------------------------------------------------------------------------

using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::itemof;
using lyvask::win;

class NetDialog : public NetVis {
 protected:
  void SetUp() override {
    NetVis::SetUp();
    g_dlgscript.clear();
    saved_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    led_st().remembernet.clear();
  }
  void TearDown() override {
    vis_entry.idlefn = saved_;
    vis_dlgreset();
    g_dlgscript.clear();
    NetVis::TearDown();
  }
  static int kindat(unsigned kind, int which = 0) {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; it && i < n; ++i)
      if ((it[i].flags & VIS_DK_KINDMASK) == kind && which-- == 0) return i;
    return -1;
  }
  // The rows of list k.
  static std::vector<std::string> rows(int k) {
    std::vector<std::string> out;
    int n = 0, l = kindat(VIS_DK_LIST, k);
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = l + 1; l >= 0 && i < n && (it[i].flags & VIS_DK_KINDMASK) == VIS_DK_ROW; ++i)
      out.push_back(it[i].label);
    return out;
  }
  static std::string fieldtext() { return plq_dlggettext(win(), idof(kindat(VIS_DK_TEXT))); }
  // Script steps: check what the dialog shows, type into the name field, press a button.
  static void check(std::function<void()> f) { g_dlgscript.push_back(std::move(f)); }
  static void type(const char *text) {
    g_dlgscript.push_back([text] { plq_dlgsettext(win(), idof(kindat(VIS_DK_TEXT)), text); });
  }
  static void press(const char *label) {
    g_dlgscript.push_back([label] {
      ASSERT_GE(itemof(label), 0) << label;
      plq_dlgsynthclick(win(), idof(itemof(label)));
    });
  }
  static void ok() {
    g_dlgscript.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  }
  void hide(const char *net) { ldm_net.nets[ldm_findnet(net)].VIS = 0; }

 private:
  int (*saved_)() = nullptr;
};

// Mode 0: every net listed, the hidden one marked as not routed; a chosen net is remembered as
// the next field text; "Keine Netzvorgabe" and "-" forget it; a name that is no net is refused.
TEST_F(NetDialog, ModeZeroRemembersTheNet) {
  hide("n2");
  check([] {
    EXPECT_EQ(rows(0),
              (std::vector<std::string>{"n1", "n2 (Routing deaktiviert/Unroutes unsichtbar)"}));
    EXPECT_EQ(kindat(VIS_DK_LIST, 1), -1);
    EXPECT_EQ(fieldtext(), "");
    EXPECT_GE(itemof("Keine Netzvorgabe"), 0);
    EXPECT_GE(kindat(VIS_DK_CANCEL), 0);
    for (const char *absent : {"Netzpick", "Laden", "Speichern", "Beenden"})
      EXPECT_EQ(itemof(absent), -1) << absent;
  });
  type("N2");
  ok();
  int net = -1;
  EXPECT_EQ(rtp_asknet(nullptr, &net, 0), 0);
  EXPECT_EQ(net, ldm_findnet("n2"));
  EXPECT_EQ(led_st().remembernet, "n2");

  struct Case {
    const char *name;
    const char *typed;  // null: "Keine Netzvorgabe" pressed
    int result;
    const char *remembered, *msg;
  } cases[] = {
      {"no net button", nullptr, 1, "", ""},
      {"minus", "-", 1, "", ""},
      {"no such net", "zz", -1, "n2", "Netz 'zz' nicht gefunden!"},
      {"empty", "", -1, "n2", "Ungueltiger Name ''!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    led_st().remembernet = "n2";
    vis_clrmsg();
    check([] { EXPECT_EQ(fieldtext(), "n2"); });
    if (c.typed) {
      type(c.typed);
      ok();
    } else {
      press("Keine Netzvorgabe");
    }
    net = -1;
    EXPECT_EQ(rtp_asknet(nullptr, &net, 0), c.result);
    EXPECT_EQ(led_st().remembernet, c.remembered);
    EXPECT_EQ(msg(), c.msg);
    EXPECT_TRUE(g_dlgscript.empty());
  }
}

// Modes 1 and 2: the nets of the mode, then the others beside them; "Beenden" ends the choice
// (1), an empty field cancels, a pattern is handed back lower-cased; a given net starts the field.
TEST_F(NetDialog, ModesOneAndTwo) {
  hide("n2");
  rtp_arst().listsize = 1e9;  // a program's width out of reason: the display's own is kept
  struct Case {
    const char *name;
    int mode;
    std::vector<std::string> first, second;
    const char *typed;  // null: "Beenden"
    int result;
    const char *out;
  } cases[] = {
      {"visible: pattern", 1, {"n1"}, {"n2"}, "N*", 2, "n*"},
      {"invisible: a net", 2, {"n2"}, {"n1"}, "n2", 0, "n2"},
      {"invisible: end", 2, {"n2"}, {"n1"}, nullptr, 1, ""},
      {"visible: empty", 1, {"n1"}, {"n2"}, "", -1, "old"},
      {"visible: minus", 1, {"n1"}, {"n2"}, "-", 1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    check([&c] {
      EXPECT_EQ(rows(0), c.first);
      EXPECT_EQ(rows(1), c.second);
      EXPECT_GE(kindat(VIS_DK_VLINE), 0);
      int n = 0;
      const VisDialItem *it = vis_dialitems(0, &n);
      ASSERT_GE(kindat(VIS_DK_LIST, 1), 0);
      // The net list width, or the second list's heading where that is wider.
      const char *head = c.mode == 1 ? "Unsichtbare Netze : " : "Sichtbare Netze : ";
      EXPECT_EQ(it[kindat(VIS_DK_LIST, 1)].w,
                std::max(led_st().netlistwidth, vis_dlglabelneed(head)));
      EXPECT_EQ(fieldtext(), "n1");
      EXPECT_EQ(kindat(VIS_DK_CANCEL), -1);
      EXPECT_GE(itemof("Beenden"), 0);
      for (const char *absent : {"Netzpick", "Laden", "Speichern", "Keine Netzvorgabe"})
        EXPECT_EQ(itemof(absent), -1) << absent;
    });
    if (c.typed) {
      type(c.typed);
      ok();
    } else {
      press("Beenden");
    }
    char name[LED_SEL_NAMELEN + 1] = "old";
    int net = ldm_findnet("n1");
    EXPECT_EQ(rtp_asknet(name, &net, c.mode), c.result);
    EXPECT_STREQ(name, c.out);
    EXPECT_EQ(led_st().remembernet, "");  // only mode 0 remembers
    EXPECT_TRUE(g_dlgscript.empty());
  }
}

// "Netz sichtbar" through the dialog: a pattern with a trailing asterisk takes every hidden net
// at once, and the loop ends with none left to offer.
TEST_F(NetDialog, PatternMakesEveryMatchingNetVisible) {
  hide("n1");
  hide("n2");
  type("n*");
  ok();
  EXPECT_EQ(rtp_netvisibility(0), 0);
  EXPECT_EQ(nets(), "11");
  EXPECT_TRUE(g_dlgscript.empty());
  EXPECT_TRUE(rtxtest::g_boxes.empty());
}

}  // namespace
