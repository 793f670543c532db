// Part and net selection: the part selection dialog (patterns, buttons, next free names,
// constructive parts, rebuild, information line, error boxes, picture), its paged prompt, the
// net selection dialog in every mode with the remembered net, the net prompt and pick, the
// bounded copies of long answers and the small name prompts.
#include <cctype>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "led_lists.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_select.h"
#include "led_state.h"
#include "lyv_pickboard.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "uli.h"
#include "vis_display.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_picture.h"
#include "vis_popup.h"
#include "vis_prompt.h"

namespace {

using namespace lyvpick;
using lyvtest::key;
using lyvtest::play;

constexpr char CANCEL[] = "\x03";

// ---- Dialog script ------------------------------------------------------------------------------

// Steps played while the modal dialog is open (one per idle call); outside a dialog the waits
// of the editor play lyvtest's script. A dialog left without steps is cancelled after 5 s.
std::deque<std::function<void()>> g_steps;
int g_shown = 0;  // dialog runs seen by the steps (counted by shown())
int g_runs = 0;   // modal dialog windows opened
int idle() {
  static uint32_t start = plq_ticks();
  static bool wasopen = false;
  const bool open = vis_dialwindow(0) != 0;
  g_runs += open && !wasopen;
  wasopen = open;
  if (open) {
    if (!g_steps.empty()) {
      std::function<void()> f = g_steps.front();
      g_steps.pop_front();
      f();
      start = plq_ticks();
    } else if (plq_ticks() - start > 5000) {
      plq_dlgsynthkey(vis_dialwindow(0), 0, PLQ_KEY_ESCAPE, 0);
    }
    return 0;
  }
  start = plq_ticks();
  return lyvtest::scriptidle();
}

int win() { return vis_dialwindow(0); }
VisDialItem *items(int *n) { return vis_dialitems(0, n); }
int idof(int item) {
  int n;
  VisDialItem *it = items(&n);
  return it && item >= 0 && item < n ? it[item].ctlid : 0;
}
// Index of the first item of this label (or of kind kind), -1 when none.
// The item showing label; a heading's line breaks read as the spaces they replace.
int itemof(const char *label) {
  int n;
  VisDialItem *it = items(&n);
  for (int i = 0; it && i < n; ++i) {
    std::string shown = it[i].label;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    if (shown == label) return i;
  }
  return -1;
}
int kindat(unsigned kind, int which = 0) {
  int n;
  VisDialItem *it = items(&n);
  for (int i = 0; it && i < n; ++i)
    if ((it[i].flags & VIS_DK_KINDMASK) == kind && which-- == 0) return i;
  return -1;
}
// The rows of list number k (in item order).
std::vector<std::string> rows(int k) {
  std::vector<std::string> out;
  int n, l = kindat(VIS_DK_LIST, k);
  VisDialItem *it = items(&n);
  for (int i = l + 1; l >= 0 && i < n && (it[i].flags & VIS_DK_KINDMASK) == VIS_DK_ROW; ++i)
    out.push_back(it[i].label);
  return out;
}
std::string fieldtext() { return plq_dlggettext(win(), idof(kindat(VIS_DK_TEXT))); }

// Script steps.
void shown() {
  g_steps.push_back([] { ++g_shown; });
}
void type(const std::string &text) {
  g_steps.push_back([text] { plq_dlgsettext(win(), idof(kindat(VIS_DK_TEXT)), text.c_str()); });
}
void press(const char *label) {
  std::string l = label;
  g_steps.push_back([l] {
    ASSERT_GE(itemof(l.c_str()), 0) << l;
    plq_dlgsynthclick(win(), idof(itemof(l.c_str())));
  });
}
void ok() {
  g_steps.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
}
void cancel() {
  g_steps.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
}
void row(int list, int r, int dbl) {
  g_steps.push_back(
      [list, r, dbl] { plq_dlgsynthrow(win(), idof(kindat(VIS_DK_LIST, list)), r, dbl, 0); });
}
void step(std::function<void()> f) { g_steps.push_back(std::move(f)); }
// The following steps wait for the next dialog window (a dialog shown again).
void waitrun(int run) {
  g_steps.push_front([run] {
    if (g_runs <= run) waitrun(run);
  });
}
void nextrun() {
  g_steps.push_back([] { waitrun(g_runs); });
}
// The following steps wait ms milliseconds (the dialog drawn meanwhile).
void waituntil(uint32_t end) {
  g_steps.push_front([end] {
    if (int32_t(plq_ticks() - end) < 0) waituntil(end);
  });
}
void pause(uint32_t ms) {
  g_steps.push_back([ms] { waituntil(plq_ticks() + ms); });
}

// Queues a text answer as a User Language program does.
void answer(const std::string &text) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text.c_str(), 0, 0, 0), 0);
}
std::string msgline() { return vis_msgline.text; }

// Boxes shown (texts).
std::vector<std::string> g_boxes;
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return VIS_ANS_OK;
}

// The next name of a numbered series as the editing commands make it: the last run of digits
// incremented with its width kept ("%s%0*d%s"); none without digits.
int nextname(std::string *dst, const char *name) {
  std::string s = name;
  size_t e = s.find_last_of("0123456789");
  if (e == std::string::npos) return 1;
  size_t b = e;
  while (b > 0 && std::isdigit(static_cast<unsigned char>(s[b - 1]))) --b;
  int width = int(e - b + 1);
  long v = std::stol(s.substr(b, e - b + 1)) + 1;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%0*ld%s", s.substr(0, b).c_str(), width, v,
                s.substr(e + 1).c_str());
  *dst = buf;
  return 0;
}

// ---- Board ------------------------------------------------------------------------------------

// Netlist parts c1 (2 pins), ic1 (2 plans, 1 pin), ic2 (placed, in the group), ic3 (circuit
// block), r1, r2 (placed, in the group); nets clk (airlines shown), gnd (hidden), vcc (shown).
// Constructive parts x5 and x7 (macro "logo"). Selected at start: ic1 and ic2.
class Select : public PickBoard {
 protected:
  void SetUp() override {
    PickBoard::SetUp();
    vis_entry.idlefn = idle;
    g_steps.clear();
    g_shown = 0;
    g_boxes.clear();
    vis_boxshow = fakebox;
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_clrmsg();
    led_cmdhelpers().nextname = nextname;
    led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
    vis_lib.dialwidth = 99.2, vis_lib.dialheight = 19.6;  // the standard dialog size
    std::vector<ldmfix::FPart> parts = {
        {"c1", "c0805", -1, -1, {}, {{"$val", "100n"}}, {{"1", 2}, {"2", 3}}},
        {"ic1",
         "so8",
         -1,
         -1,
         {"so8", "dip8"},
         {{"$llname", "7400"}, {"$pagename", "2"}},
         {{"1", 1}}},
        {"ic2", "so8"},
        {"ic3", "so8", -1, -1, {}, {{"$blkname", "amp"}}},
        {"r1", "r0603"},
        {"r2", "r0603"},
    };
    ASSERT_EQ(netlist(path("n.ddb"), {{"clk", 1}, {"gnd", 2}, {"vcc", 3}}, parts), 0);
    ldm_net.nets[ldm_findnet("clk")].VIS = 1;
    ldm_net.nets[ldm_findnet("gnd")].VIS = 0;
    ldm_net.nets[ldm_findnet("vcc")].VIS = 1;
    for (int k = 0; k < ldm_net.nparts; ++k) ldm_net.parts[k].USED = 0;
    ldm_net.parts[ldm_findpart("ic1")].USED = 2;
    ldm_net.parts[ldm_findpart("ic2")].USED = 3;
    ldm_net.parts[ldm_findpart("r2")].USED = 1;
    int logo = macro(DDB_CLASS_LAYOUTPART, "logo");
    put(ref("ic2", 0, 0, 0, 0, 0, macro(DDB_CLASS_LAYOUTPART, "so8")))->flags |= LDM_NODE_GROUP;
    put(ref("r2", 100, 0, 0, 0, 0, macro(DDB_CLASS_LAYOUTPART, "r0603")))->flags |= LDM_NODE_GROUP;
    put(ref("x5", 200, 0, 0, 0, 0, logo));
    put(ref("x7", 300, 0, 0, 0, 0, logo));
  }
  void TearDown() override {
    vis_dlgreset();
    g_steps.clear();
    vis_boxshow = nullptr;
    vis_dialslot = 0;
    vis_dialvariant = 0;
    PickBoard::TearDown();
  }
  static std::set<std::string> selectednames() {
    std::set<std::string> out;
    for (int k = 0; k < ldm_net.nparts; ++k)
      if (ldm_net.parts[k].USED & 2) out.insert(ldm_net.parts[k].NAME);
    return out;
  }
  static void selectonly(const std::set<std::string> &names) {
    for (int k = 0; k < ldm_net.nparts; ++k) {
      char &u = ldm_net.parts[k].USED;
      u = char(names.count(ldm_net.parts[k].NAME) ? u | 2 : u & ~2);
    }
  }
};

// ---- Part selection dialog --------------------------------------------------------------------

// First of the dialog tests: no dialog size is remembered yet.
TEST_F(Select, PartDialogPicture) {
  vis_dialvariant = 2;  // no size remembered from other tests: the standard size
  shown();
  pause(300);
  step([] {
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
    vistest::expectgoldenpixels("lyv_partselect", px.data(), w, h);
  });
  cancel();
  char name[LED_SEL_NAMELEN + 1] = "";
  EXPECT_EQ(led_partseldialog(name, nullptr, nullptr, nullptr, 1, 1), -1);
  EXPECT_EQ(g_shown, 1);
}

TEST_F(Select, PartDialogButtonsChangeFlagsAtOnceAndKeepThemAfterCancel) {
  using S = std::set<std::string>;
  struct Case {
    const char *name;
    int filter;
    const char *field, *button;  // button null: OK
    S start, want;
  } cases[] = {
      {"pattern select", 1, "r*", "Muster selektieren", {"ic1", "ic2"}, {"ic1", "ic2", "r1", "r2"}},
      {"pattern deselect", 1, "ic*", "Muster deselektieren", {"ic1", "ic2"}, {}},
      {"select all", 1, "", "Alle selektieren", {"ic1"}, {"c1", "ic1", "ic2", "ic3", "r1", "r2"}},
      {"deselect all", 0, "", "Alle deselektieren", {"ic1", "ic2"}, {}},
      {"group select", 2, "", "Gruppe selektieren", {"ic1"}, {"ic1", "ic2", "r2"}},
      {"group deselect", 1, "", "Gruppe deselektieren", {"ic1", "ic2", "r2"}, {"ic1"}},
      {"OK with a pattern while some are unselected selects",
       1,
       "c*",
       nullptr,
       {"ic1", "ic2"},
       {"c1", "ic1", "ic2"}},
      {"OK with a pattern when all are selected deselects the others",
       1,
       "*1",
       nullptr,
       {"c1", "ic1", "ic2", "ic3", "r1", "r2"},
       {"c1", "ic1", "r1"}},
      {"number range", 1, "ic#2-3#", "Muster selektieren", {}, {"ic2", "ic3"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    selectonly(c.start);
    g_shown = 0;
    shown();
    type(c.field);
    if (c.button)
      press(c.button);
    else
      ok();
    shown();
    step([&c] { EXPECT_EQ(fieldtext(), c.field); });  // the typed text stays
    cancel();
    char name[LED_SEL_NAMELEN + 1] = "";
    int index = -1;
    EXPECT_EQ(led_partseldialog(name, nullptr, nullptr, &index, 0, c.filter), -1);
    EXPECT_EQ(g_shown, 2);
    EXPECT_EQ(selectednames(), c.want);
    EXPECT_EQ(index, -1);
  }
}

TEST_F(Select, PartDialogListsAndRows) {
  // Group buttons only with patterns; next free name only without.
  struct Case {
    int filter;
    bool group, nextfree;
    const char *title;
  } cases[] = {{0, false, true, "!%Bauteilname :"}, {1, true, false, "!Bauteilname(nsmuster)"}};
  for (const Case &c : cases) {
    step([&c] {
      EXPECT_EQ(itemof("Gruppe selektieren") >= 0, c.group);
      EXPECT_EQ(itemof("Gruppe deselektieren") >= 0, c.group);
      EXPECT_EQ(itemof("Naechste freie Nummer zu Name") >= 0, c.nextfree);
      EXPECT_GE(itemof("Muster selektieren"), 0);
      EXPECT_GE(itemof("Alle deselektieren"), 0);
      // Lists: selected unplaced, selected placed, constructive, unselected unplaced, placed.
      EXPECT_EQ(rows(0), (std::vector<std::string>{"ic1  so8+  "}));
      EXPECT_EQ(rows(1), (std::vector<std::string>{"ic2  so8  "}));
      EXPECT_EQ(rows(2), (std::vector<std::string>{"x5   logo", "x7   logo"}));
      EXPECT_EQ(rows(3),
                (std::vector<std::string>{"c1   c0805 100n", "ic3  so8   amp/-", "r1   r0603  "}));
      EXPECT_EQ(rows(4), (std::vector<std::string>{"r2   r0603  "}));
      for (const char *l :
           {"Unplatziert, selektiert :", "Platziert, selektiert :", "Konstruktive :",
            "Unplatziert, unselektiert :", "Platziert, unselektiert :"})
        EXPECT_GE(itemof(l), 0) << l;
      EXPECT_EQ(kindat(VIS_DK_LIST, 5), -1);
    });
    cancel();
    char name[LED_SEL_NAMELEN + 1] = "";
    EXPECT_EQ(led_partseldialog(name, nullptr, nullptr, nullptr, 0, c.filter), -1);
    EXPECT_TRUE(g_steps.empty());
  }
}

TEST_F(Select, PartDialogOkLooksUpTheName) {
  struct Case {
    const char *name, *field;
    bool notfound, withindex;
    int result;
    const char *out, *nf, *msg;
    int index;
  } cases[] = {
      {"netlist part", "IC3", false, true, 0, "ic3", "", "", 3},
      {"no index wanted", "zz9", false, false, 0, "zz9", "", "", -1},
      {"not in the netlist, with buffer", "zz9", true, true, 1, "r1", "zz9", "", -1},
      {"not in the netlist", "zz9", false, true, -1, "r1", "",
       "Bauteil 'zz9' nicht in der Netzliste gefunden!", -1},
      {"empty", "", false, true, -1, "r1", "", "Ungueltiger Name!", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clrmsg();
    type(c.field);
    ok();
    char name[LED_SEL_NAMELEN + 1] = "r1", nf[LED_SEL_NAMELEN + 1] = "";
    int index = -1;
    EXPECT_EQ(led_partseldialog(name, c.notfound ? nf : nullptr, nullptr,
                                c.withindex ? &index : nullptr, 0, 0),
              c.result);
    EXPECT_STREQ(name, c.out);
    EXPECT_STREQ(nf, c.nf);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(index, c.index);
  }
}

TEST_F(Select, PartDialogNextFreeNames) {
  struct Case {
    const char *field, *want;
  } cases[] = {
      {"r", "r3"},     // "r0": r1 and r2 are netlist parts
      {"X6", "x8"},    // x7 is placed
      {"", "1"},       // "0" appended to the empty text
      {"ic2", "ic4"},  // ends in a digit: nothing appended
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    type(c.field);
    press("Naechste freie Nummer zu Name");
    char name[LED_SEL_NAMELEN + 1] = "", mac[LED_SEL_NAMELEN + 1] = "";
    EXPECT_EQ(led_partseldialog(name, nullptr, mac, nullptr, 0, 0), 0);
    EXPECT_STREQ(name, c.want);
    EXPECT_STREQ(mac, "");
  }
  // A constructive part taken from the third list: its macro, then the next free name.
  row(2, 0, 1);
  char name[LED_SEL_NAMELEN + 1] = "", mac[LED_SEL_NAMELEN + 1] = "";
  EXPECT_EQ(led_partseldialog(name, nullptr, mac, nullptr, 0, 0), 0);
  EXPECT_STREQ(name, "x6");
  EXPECT_STREQ(mac, "logo");
  // Without a macro buffer the third list confirms as OK does: not a netlist part.
  row(2, 1, 1);
  char nf[LED_SEL_NAMELEN + 1] = "";
  int index = -1;
  EXPECT_EQ(led_partseldialog(name, nf, nullptr, &index, 0, 0), 1);
  EXPECT_STREQ(nf, "x7");
  // A helper that gives no further name ends the search.
  led_cmdhelpers().nextname = [](std::string *, const char *) { return 1; };
  type("r");
  press("Naechste freie Nummer zu Name");
  EXPECT_EQ(led_partseldialog(name, nullptr, mac, nullptr, 0, 0), -1);
}

TEST_F(Select, PartDialogRebuildKeepsTheTextAndPresetTakesTheFirstSelectedUnplaced) {
  vis_dialvariant = 1;  // the resized size stays with this test
  shown();
  step([] { EXPECT_EQ(fieldtext(), "ic1"); });  // preset: selected and not placed
  type("ic3");
  step([] { plq_dlgsynthresize(win(), 900, 400); });
  nextrun();
  shown();
  step([] { EXPECT_EQ(fieldtext(), "ic3"); });
  cancel();
  char name[LED_SEL_NAMELEN + 1] = "r1";
  EXPECT_EQ(led_partseldialog(name, nullptr, nullptr, nullptr, 1, 1), -1);
  EXPECT_EQ(g_shown, 2);
  EXPECT_STREQ(name, "ic3");
}

TEST_F(Select, PartInformation) {
  struct Case {
    const char *name, *want;
  } cases[] = {
      {"c1", "c1, Gehaeuse c0805, Symbol -, Seite -, Wert 100n, Netze gnd / vcc"},
      {"IC1 x", "ic1, Gehaeuse so8, Symbol 7400, Seite 2, Wert -, Netz clk"},
      {"ic2", "ic2, Gehaeuse so8, Symbol -, Seite -, Wert -"},
      {"zz", "zz nicht in Netzliste"},
  };
  for (const Case &c : cases) EXPECT_EQ(led_partinfotext(c.name), c.want) << c.name;
  // In the dialog a chosen row shows its part in the information line.
  row(3, 0, 0);
  step([] {
    int info = -1, n;
    VisDialItem *it = items(&n);
    for (int i = 0; i < n && info < 0; ++i)
      if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_LABEL && it[i].y == 1.2) info = i;
    ASSERT_GE(info, 0);
    EXPECT_EQ(fieldtext(), "c1");
    EXPECT_EQ(plq_dlggettext(win(), idof(info)),
              "c1, Gehaeuse c0805, Symbol -, Seite -, Wert 100n, Netze gnd / vcc");
  });
  cancel();
  char name[LED_SEL_NAMELEN + 1] = "";
  EXPECT_EQ(led_partseldialog(name, nullptr, nullptr, nullptr, 0, 0), -1);
  EXPECT_TRUE(g_steps.empty());
}

TEST_F(Select, PartNameFiltersShowErrorBoxes) {
  char name[LED_SEL_NAMELEN + 1] = "";
  selectonly({});
  EXPECT_EQ(led_askpartname(name, nullptr, nullptr, nullptr, 0, 1, 1), -1);
  selectonly({"c1", "ic1", "ic2", "ic3", "r1", "r2"});
  EXPECT_EQ(led_askpartname(name, nullptr, nullptr, nullptr, 0, 2, 1), -1);
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Keine selektierten Bauteile vorhanden!",
                                               "Keine unselektierten Bauteile vorhanden!"}));
  EXPECT_EQ(g_shown, 0);
  // With a selected part filter 1 opens the dialog.
  shown();
  cancel();
  selectonly({"ic1"});
  EXPECT_EQ(led_askpartname(name, nullptr, nullptr, nullptr, 0, 1, 1), -1);
  EXPECT_EQ(g_shown, 1);
}

// ---- Part prompt --------------------------------------------------------------------------------

TEST_F(Select, PartPromptFromQueuedAnswers) {
  struct Case {
    const char *answer;
    bool notfound;
    int result;
    const char *out, *nf;
    int index;
  } cases[] = {
      {"IC3", false, 0, "ic3", "", 3},  {"zz 9", true, 1, "r1", "zz 9", -1},
      {"", false, 0, "", "", -1},       {CANCEL, false, -1, "r1", "", -1},
      {"ic*", false, -1, "r1", "", -1},  // no patterns on the message line
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    answer(c.answer);
    char name[LED_SEL_NAMELEN + 1] = "r1", nf[LED_SEL_NAMELEN + 1] = "";
    int index = -1;
    EXPECT_EQ(led_askpartname(name, c.notfound ? nf : nullptr, nullptr, &index, 0, 0, 1), c.result);
    EXPECT_STREQ(name, c.out);
    EXPECT_STREQ(nf, c.nf);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(g_shown, 0);
  }
  // A long answer stays within the buffers.
  std::string longname(100, 'q');
  answer(longname);
  char buf[LED_SEL_NAMELEN + 1 + 8];
  std::memset(buf, '#', sizeof buf);
  buf[0] = 0;
  int index = -1;
  EXPECT_EQ(led_askpartname(nullptr, buf, nullptr, &index, 0, 0, 1), 1);
  EXPECT_EQ(std::string(buf), std::string(LED_SEL_NAMELEN, 'q'));
  EXPECT_EQ(std::string(buf + LED_SEL_NAMELEN + 1, 7), std::string(7, '#'));
}

TEST_F(Select, PartNameWithoutNetlistPartsAsksForAPlacedName) {
  struct Case {
    const char *name;
    int elemclass, netlist;
    const char *answer;
    int result;
    const char *out, *msg;
  } cases[] = {
      {"netlist flag off", DDB_CLASS_LAYOUTPLAN, 0, "R5 x", 0, "r5", ""},
      {"a library part", DDB_CLASS_LAYOUTPART, 1, "Q1", 0, "q1", ""},
      {"empty answer", DDB_CLASS_LAYOUTPART, 1, "", 0, "", ""},
      {"no name", DDB_CLASS_LAYOUTPART, 1, "?", -1, "r1", "Ungueltiger Name '?'!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clrmsg();
    led_st().elemclass = c.elemclass;
    answer(c.answer);
    char name[LED_SEL_NAMELEN + 1] = "r1";
    int index = -1;
    EXPECT_EQ(led_askpartname(name, nullptr, nullptr, &index, 0, 0, c.netlist), c.result);
    EXPECT_STREQ(name, c.out);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(index, -1);
  }
}

// The first answer of the list window's entries (clickable texts) now shown.
std::string firstentry() {
  for (const VisChoice &c : vis_pop.work)
    if (!c.result.empty() && c.result != "?" && c.result != "<" && c.result != "-" &&
        c.result != CANCEL)
      return c.result;
  return "";
}

// The dialog cannot be used, so the message line asks; the tests size the main window for the
// list window's pages and the prompt's answer.
class SelectPrompt : public Select {
 protected:
  void SetUp() override {
    Select::SetUp();
    vis_dialslot = 10;
  }
  void TearDown() override {
    resize(320, 240);
    Select::TearDown();
  }
  // Resizes the main window and waits (at most 2 s) for its size message; 0 when the drawing
  // area has the new size.
  static int resize(int w, int h) {
    while (vis_backbuflevel() > 0) vis_backbuffer(0);  // drawing goes to the window again
    vistest::resizewindow(w, h);
    vis_repaint();  // the drawing area takes the client size
    vis_relayout();
    int dw = 0, dh = 0;
    vis_getdrawsize(&dw, &dh);
    return dw == w && dh == h ? 0 : -1;
  }
};

TEST_F(SelectPrompt, PartPromptPagesTheListWindow) {
  ASSERT_EQ(resize(400, 400), 0);  // list pages of four parts
  std::vector<std::string> firsts;
  auto note = [&firsts] { firsts.push_back(firstentry()); };
  auto typed = [](const char *s) {
    std::vector<std::function<void()>> out;
    for (const char *p = s; *p; ++p) out.push_back(key(*p));
    out.push_back(key(PLQ_KEY_RETURN));
    return out;
  };
  std::vector<std::function<void()>> steps = {note};
  for (const char *s : {"?", "<", "?ic2"}) {
    for (auto &f : typed(s)) steps.push_back(f);
    steps.push_back(note);
  }
  for (auto &f : typed("ic2")) steps.push_back(f);
  play(steps);
  char name[LED_SEL_NAMELEN + 1] = "";
  int index = -1;
  EXPECT_EQ(led_askpartname(name, nullptr, nullptr, &index, 0, 0, 1), 0);
  EXPECT_STREQ(name, "ic2");
  EXPECT_EQ(index, ldm_findpart("ic2"));
  // Pages of four: "?" the next page, "<" back, "?ic2" from ic2 on.
  EXPECT_EQ(firsts, (std::vector<std::string>{"c1", "r1", "c1", "ic2"}));
  EXPECT_FALSE(vis_pop.open);  // the popup is closed afterwards
}

// ---- Net selection ------------------------------------------------------------------------------

TEST_F(Select, NetDialogRemembersTheNetInModeZero) {
  led_st().remembernet.clear();
  char name[LED_SEL_NAMELEN + 1] = "";
  int net = -1;
  // Mode 0: rows name hidden airlines; "gnd" chosen becomes the default of the next dialog.
  step([] {
    EXPECT_EQ(fieldtext(), "");
    EXPECT_EQ(rows(0), (std::vector<std::string>{"clk", "gnd (Unroutes unsichtbar)", "vcc"}));
    EXPECT_GE(itemof("Keine Netzvorgabe"), 0);
    EXPECT_GE(itemof("Netzpick"), 0);
  });
  type("GND");
  ok();
  EXPECT_EQ(led_asknet(name, &net, LED_NETQ_ANY), 0);
  EXPECT_STREQ(name, "gnd");
  EXPECT_EQ(net, ldm_findnet("gnd"));
  EXPECT_EQ(led_st().remembernet, "gnd");
  // The next mode-0 dialog starts with it; "-" forgets it and answers no net.
  net = -1;
  step([] { EXPECT_EQ(fieldtext(), "gnd"); });
  type("-");
  ok();
  EXPECT_EQ(led_asknet(name, &net, LED_NETQ_ANY), 1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(led_st().remembernet, "");
  // "Keine Netzvorgabe" forgets it too; a passed net index starts the field.
  led_st().remembernet = "clk";
  net = ldm_findnet("vcc");
  step([] { EXPECT_EQ(fieldtext(), "vcc"); });
  std::snprintf(name, sizeof name, "old");
  press("Keine Netzvorgabe");
  EXPECT_EQ(led_asknet(name, &net, LED_NETQ_ANY), 1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(led_st().remembernet, "");
  EXPECT_TRUE(g_steps.empty());
}

TEST_F(Select, NetDialogRebuildKeepsTheText) {
  vis_dialvariant = 1;  // the resized size stays with this test
  g_shown = 0;
  shown();
  type("vcc");
  step([] { plq_dlgsynthresize(win(), 700, 500); });
  nextrun();
  shown();
  step([] { EXPECT_EQ(fieldtext(), "vcc"); });
  ok();
  char name[LED_SEL_NAMELEN + 1] = "";
  int net = -1;
  EXPECT_EQ(led_asknet(name, &net, LED_NETQ_NONONE), 0);
  EXPECT_EQ(g_shown, 2);
  EXPECT_STREQ(name, "vcc");
  EXPECT_EQ(net, ldm_findnet("vcc"));
  EXPECT_EQ(led_st().remembernet, "vcc");  // mode 3 remembers
}

TEST_F(Select, NetDialogModes) {
  led_st().remembernet = "clk";
  struct Case {
    const char *name;
    int mode;
    std::vector<std::vector<std::string>> lists;
    const char *field;  // text at the start
    bool nonet, loadsave;
    const char *typed;
    int result;
    const char *out;
  } cases[] = {
      {"mode 1: shown, then hidden nets",
       1,
       {{"clk", "vcc"}, {"gnd"}},
       "",
       false,
       true,
       "VCC",
       0,
       "vcc"},
      {"mode 2: hidden, then shown nets",
       2,
       {{"gnd"}, {"clk", "vcc"}},
       "",
       false,
       true,
       "gnd",
       0,
       "gnd"},
      {"mode 3: remembered, no no-net answer",
       3,
       {{"clk", "gnd", "vcc"}},
       "clk",
       false,
       false,
       "-",
       2,
       "-"},
      {"mode 5: patterns", 5, {{"clk", "gnd", "vcc"}}, "", false, false, "v*", 2, "v*"},
      {"mode 1: empty field", 1, {{"clk", "vcc"}, {"gnd"}}, "", false, true, "", -1, "old"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    step([&c] {
      for (size_t k = 0; k < c.lists.size(); ++k) EXPECT_EQ(rows(int(k)), c.lists[k]);
      EXPECT_EQ(kindat(VIS_DK_LIST, int(c.lists.size())), -1);
      EXPECT_EQ(fieldtext(), c.field);
      EXPECT_EQ(itemof("Keine Netzvorgabe") >= 0, c.nonet);
      EXPECT_EQ(itemof("Laden") >= 0, c.loadsave);
      EXPECT_EQ(itemof("Speichern") >= 0, c.loadsave);
      EXPECT_EQ(itemof("Beenden") >= 0, c.mode != 3);
    });
    type(c.typed);
    ok();
    char name[LED_SEL_NAMELEN + 1] = "old";
    int net = -1;
    EXPECT_EQ(led_asknet(name, &net, c.mode), c.result);
    EXPECT_STREQ(name, c.out);
    EXPECT_EQ(led_st().remembernet, "clk");  // only modes 0 and 3 remember a chosen net
    EXPECT_TRUE(g_steps.empty());
  }
  // Modes 1 and 2 need a net of their kind.
  for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = 1;
  int net = -1;
  EXPECT_EQ(led_asknet(nullptr, &net, 2), -1);
  for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = 0;
  EXPECT_EQ(led_asknet(nullptr, &net, 1), -1);
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Keine unsichtbaren Netze vorhanden!",
                                               "Keine sichtbaren Netze vorhanden!"}));
}

// What the User Language command strings did: the queued menu picks with the command nesting and
// id seen at the time.
struct Queued {
  int value, level, id;
  bool operator==(const Queued &o) const {
    return value == o.value && level == o.level && id == o.id;
  }
};
std::vector<Queued> g_queued;

TEST_F(Select, NetDialogLoadAndSaveRunTheCommandStrings) {
  UliHost saved = uli_host;
  uli_host.iactappend = [](int, int, double, double, const char *, int i1, int, int) {
    g_queued.push_back({i1, led_st().cmdlevel, led_st().cmdid});
    return 0;
  };
  g_queued.clear();
  led_st().cmdlevel = 2, led_st().cmdid = 57;
  press("Laden");
  int net = ldm_findnet("gnd");
  EXPECT_EQ(led_asknet(nullptr, &net, 1), 0);
  press("Speichern");
  EXPECT_EQ(led_asknet(nullptr, &net, 2), 0);
  uli_host = saved;
  EXPECT_EQ(net, ldm_findnet("gnd"));
  EXPECT_EQ(g_queued, (std::vector<Queued>{{0, 1, 101}, {10, 1, 101}, {0, 2, 57}, {11, 2, 57}}));
  EXPECT_EQ(led_st().cmdlevel, 2);
  EXPECT_EQ(led_st().cmdid, 57);
}

TEST_F(Select, NetPickInTheDialogAndInModeFour) {
  int tr = line(1, 10, {{1000, 0}, {1200, 0}});
  static_cast<LdmLine *>(ldm_entry(tr)->data)->TREE = 3;
  put(tr);
  int other = line(1, 10, {{1000, 500}, {1200, 500}});
  static_cast<LdmLine *>(ldm_entry(other)->data)->TREE = 9;  // not in the net table
  put(other);
  boxes();
  led_st().remembernet.clear();
  char name[LED_SEL_NAMELEN + 1] = "";
  int net = -1;
  // "Netzpick" in mode 1: the picked net, not remembered.
  step([] { qclick(1100, 0); });
  press("Netzpick");
  EXPECT_EQ(led_asknet(name, &net, 1), 3);
  EXPECT_STREQ(name, "vcc");
  EXPECT_EQ(net, ldm_findnet("vcc"));
  EXPECT_EQ(msgline(), "Netzname : vcc");
  EXPECT_EQ(led_st().remembernet, "");
  // Mode 4 picks without a dialog and remembers.
  struct Case {
    double x, y;
    int result;
    const char *msg, *remembered;
  } cases[] = {
      {1100, 0, 3, "Netzname : vcc", "vcc"},
      {1100, 500, -1, "Element ist nicht in der Netzliste definiert!", "vcc"},
      {2500, 2500, -1, "", "vcc"},  // nothing there: silent for a queued click
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.msg);
    vis_clrmsg();
    qclick(c.x, c.y);
    EXPECT_EQ(led_asknet(name, &net, LED_NETQ_PICK), c.result);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(led_st().remembernet, c.remembered);
  }
  EXPECT_EQ(g_shown, 0);
}

TEST_F(Select, NetPromptFromQueuedAnswers) {
  struct Case {
    const char *answer;
    int mode;
    bool buffer;
    int result;
    const char *out, *msg;
  } cases[] = {
      {"VCC", 0, true, 0, "vcc", ""},
      {"-", 0, true, 1, "", ""},
      {"-", 3, true, 2, "-", ""},
      {"zz", 0, true, 2, "zz", ""},
      {"A B", 5, true, 2, "a b", ""},  // lower-cased whole with a buffer
      {"zz", 0, false, -1, "old", "Netz 'zz' nicht in der Netzliste gefunden!"},
      {"", 0, true, -1, "old", "Ungueltiger Name!"},
      {CANCEL, 0, true, -1, "old", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clrmsg();
    answer(c.answer);
    char name[LED_SEL_NAMELEN + 1] = "old";
    int net = -1;
    EXPECT_EQ(led_asknet(c.buffer ? name : nullptr, &net, c.mode), c.result);
    EXPECT_STREQ(name, c.out);
    EXPECT_EQ(msgline(), c.msg);
  }
  EXPECT_EQ(g_shown, 0);
  // The net pick takes a queued name instead of waiting.
  int number = -1;
  answer("gnd");
  EXPECT_EQ(led_picknet(&number), 0);
  EXPECT_EQ(number, 2);
  answer("zz");
  EXPECT_EQ(led_picknet(&number), -1);
}

TEST_F(SelectPrompt, NetPromptPagesTheListWindow) {
  ASSERT_EQ(resize(640, 400), 0);  // room for the answer behind the long prompt
  std::vector<std::string> firsts;
  auto note = [&firsts] { firsts.push_back(firstentry()); };
  play({note, key('?'), key('v'), key(PLQ_KEY_RETURN), note, key('g'), key('n'), key('d'),
        key(PLQ_KEY_RETURN)});
  char name[LED_SEL_NAMELEN + 1] = "";
  int net = -1;
  EXPECT_EQ(led_asknet(name, &net, LED_NETQ_ANY), 0);
  EXPECT_STREQ(name, "gnd");
  EXPECT_EQ(firsts, (std::vector<std::string>{"clk", "vcc"}));
}

TEST_F(Select, LongNetAnswersStayInTheBuffer) {
  const std::string longname(100, 'n');
  const std::string cut(LED_SEL_NAMELEN, 'n');
  auto run = [](bool dialog, const std::string &text) {
    if (dialog) {
      type(text);
      ok();
    } else {
      answer(text);
    }
    char buf[LED_SEL_NAMELEN + 1 + 16];
    std::memset(buf, '#', sizeof buf);
    buf[0] = 0;
    int net = -1;
    EXPECT_EQ(led_asknet(buf, &net, LED_NETQ_ANY), 2);
    EXPECT_EQ(std::string(buf + LED_SEL_NAMELEN + 1, 15), std::string(15, '#'));
    return std::string(buf);
  };
  EXPECT_EQ(run(true, longname), cut);
  EXPECT_EQ(run(false, longname), cut);
  // Without a buffer the message names the bounded text.
  answer(longname);
  int net = -1;
  EXPECT_EQ(led_asknet(nullptr, &net, LED_NETQ_ANY), -1);
  EXPECT_EQ(msgline(), "Netz '" + cut + "' nicht in der Netzliste gefunden!");
}

// ---- Small name prompts -------------------------------------------------------------------------

TEST_F(Select, NameFirstWord) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"  Foo Bar", "foo"}, {"ABC", "abc"}, {"a\tb", ""},       {"abc def\t", ""}, {"", ""},
      {"   ", ""},          {"x\x7f", ""},  {"Ic1?*", "ic1?*"},
  };
  for (const Case &c : cases) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    led_namefirstword(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST_F(Select, LibraryPatternAndBlockNamePrompts) {
  struct Case {
    const char *answer;
    int result;
    const char *out, *msg;
  } cases[] = {
      {"  Lib* x", 0, "lib*", ""},
      {"", 0, "", ""},
      {CANCEL, 0, CANCEL, ""},
      {"   ", -1, "", "Ungueltiger Name!"},
      {"a\tb", -1, "", "Ungueltiger Name!"},
  };
  for (int kind = 0; kind < 3; ++kind)
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.answer) + " kind " + std::to_string(kind));
      vis_clrmsg();
      answer(c.answer);
      char buf[LED_SEL_NAMELEN + 1] = "old";
      int r = kind == 0 ? led_asklibpattern(buf) : led_askblockname(buf, kind - 1);
      EXPECT_EQ(r, c.result);
      EXPECT_STREQ(buf, c.out);
      EXPECT_EQ(msgline(), c.msg);
    }
  EXPECT_STREQ(led_msg(LED_M_ASKLIBPAT), "Bibliotheksteilname(nsmuster) ? ");
  EXPECT_STREQ(led_msg(LED_M_ASKBLKREF), "Schaltungsblockreferenz ? ");
  EXPECT_STREQ(led_msg(LED_M_ASKBLKNAME), "Schaltungsblockname ? ");
}

}  // namespace
