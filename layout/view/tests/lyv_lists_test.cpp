// Status texts, the rule check progress with its abort question, the newest element of a class
// and the settings keys of layer codes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_tok.h"
#include "ldm_fixture.h"
#include "led_lists.h"
#include "led_msg.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "vis_dberr.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_popup.h"
#include "vis_prompt.h"

namespace {

using lyvtest::LyvTest;

// The message history, oldest first.
std::vector<std::string> history() {
  std::vector<std::string> out;
  const VisMsgLine &m = vis_msgline;
  for (int k = m.count - 1; k >= 0; --k)
    out.push_back(m.hist[(m.newest - k + VIS_MSGHIST) % VIS_MSGHIST]);
  return out;
}

class Lists : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vis_progress.winon = 0;  // progress reports go to the message line
    vis_progress.cancel = 0;
    vis_clriactqueue();
    vis_msgreset();
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_progress.winon = 1;
    vis_progress.cancel = 0;
    LyvTest::TearDown();
  }
  // Nets "gnd" (number 3) and "vcc" (number 7) in the netlist tables.
  void nets() { ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"gnd", 3}, {"vcc", 7}}, {}), 0); }
  // Runs a check of total items with the error count of each call; the history it leaves.
  static std::vector<std::string> run(int total, const std::vector<int> &errors) {
    vis_msgreset();
    for (int i = 0; i <= total; ++i)
      EXPECT_EQ(led_drcprogress(i, total, errors[i], nullptr), 0) << i;
    return history();
  }
};

TEST_F(Lists, TraceStatusAndNetNames) {
  nets();
  ldm_elem.state.T = 3;  // top signal layer: layer 4
  struct Case {
    int net, layer;
    double width;
    const char *want;
  } cases[] = {
      {3, 0, 37.795275590551185, "Netzname : gnd, Lage 1 aktuelle Breite 1.000mm. Weiter"},
      {LED_NET_SHORT, 1, 9.6,
       "Netzname : -- Kurzschluss --, Lage 2 aktuelle Breite 0.254mm. Weiter"},
      {-1, LDM_LAYER_TOP, 0, "Netzname : -, Lage 4 aktuelle Breite 0.000mm. Weiter"},
      {5, 99, 1, "Netzname : -, Lage 100 aktuelle Breite 0.026mm. Weiter"},
  };
  for (const Case &c : cases) {
    led_tracestatus("Weiter", c.net, c.layer, c.width);
    EXPECT_STREQ(vis_msgline.text, c.want) << c.net;
  }
  // A long caller text stays bounded.
  std::string longtext(1000, 'x');
  std::string t = led_tracestatustext(longtext.c_str(), 7, 0, 1);
  EXPECT_EQ(t.rfind("Netzname : vcc, Lage 1", 0), 0u);
  EXPECT_LE(t.size(), size_t(LED_MSGMAX));

  struct Named {
    int net;
    const char *want;
  } named[] = {{7, "Netzname : vcc"},
               {LED_NET_SHORT, "Netzname : -- Kurzschluss --"},
               {-1, "Netzname : -- Kurzschluss --"},
               {5, "Netzname : -"}};
  for (const Named &n : named) {
    led_shownetname("Netzname : %s", n.net);
    EXPECT_STREQ(vis_msgline.text, n.want) << n.net;
  }
}

TEST_F(Lists, CheckProgressEveryFiftyItemsAndOnChangedErrors) {
  std::vector<int> none(121, 0);
  EXPECT_EQ(run(120, none),
            (std::vector<std::string>{
                "Design Rule Check : 0%. 0 Fehler.", "Design Rule Check : 42%. 0 Fehler.",
                "Design Rule Check : 84%. 0 Fehler.", "Design Rule Check : 100%. 0 Fehler."}));
  EXPECT_EQ(led_st().progressbusy, 0);
  // Errors found at items 7 and 60: reports there too; the next run starts afresh.
  std::vector<int> errs(121, 0);
  for (int i = 7; i <= 120; ++i) errs[i] = i < 60 ? 1 : 2;
  EXPECT_EQ(run(120, errs),
            (std::vector<std::string>{
                "Design Rule Check : 0%. 0 Fehler.", "Design Rule Check : 5%. 1 Fehler.",
                "Design Rule Check : 42%. 1 Fehler.", "Design Rule Check : 50%. 2 Fehler.",
                "Design Rule Check : 84%. 2 Fehler.", "Design Rule Check : 100%. 2 Fehler."}));
  EXPECT_EQ(run(120, none).size(), 4u);
  // Total 0 reports nothing, even with errors.
  EXPECT_TRUE(run(0, {5}).empty());
  // An unfinished run keeps the busy mark.
  EXPECT_EQ(led_drcprogress(1, 120, 0, nullptr), 0);
  EXPECT_EQ(led_st().progressbusy, 1);
}

TEST_F(Lists, CheckProgressPumpsAndDrawsTheCheckedItems) {
  int before = led_pumpcount();
  EXPECT_EQ(led_pollcb(), 0);
  EXPECT_EQ(led_drcprogress(0, 10, 0, nullptr), 0);
  EXPECT_EQ(led_pumpcount(), before + 2);
  LdmNode *n = place(ldmitem::line(1, 40, {{100, 100}, {1000, 100}}));
  auto r = rec([&] { led_drcprogress(1, 10, 0, n); });
  EXPECT_EQ(count(r, "clearscreen"), 1);
  EXPECT_GE(count(r, "drawpoly"), 1);
  r = rec([&] { led_drcprogress(2, 10, 0, n); });
  EXPECT_EQ(count(r, "clearscreen"), 0);
  EXPECT_GE(count(r, "drawpoly"), 1);
}

TEST_F(Lists, AbortQuestionFromKeyOrCancelButton) {
  struct Case {
    const char *name;
    bool key, cancel;
    const char *answer;
    int want;
  } cases[] = {
      {"key, yes", true, false, "j", 1},           {"key, no", true, false, "n", 0},
      {"cancel button, yes", false, true, "j", 1}, {"cancel button, no", false, true, "n", 0},
      {"nothing pending", false, false, "j", 0},
  };
  for (const Case &c : cases) {
    vis_clriactqueue();
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, c.answer, 0, 0, 0), 0);
    if (c.key) {
      plq_synthkey('x', 1, 0, 0);
      plq_synthkey('x', 0, 0, 0);
    }
    vis_progress.cancel = c.cancel;
    EXPECT_EQ(led_drcprogress(3, 10, 0, nullptr), c.want) << c.name;
    EXPECT_EQ(vis_progress.cancel, 0) << c.name;
    // The question took the queued answer; without a question it stays queued.
    EXPECT_EQ(vis_iactcount(), c.key || c.cancel ? 0 : 1) << c.name;
    // The key was read and discarded.
    EXPECT_EQ(vis_kbhit(), 0) << c.name;
  }
}

// Element header of the current format with the given date (second, minute, hour, day, month,
// year), no references, one int as content.
std::vector<unsigned char> dated(int cls, const char *name, std::vector<int> date) {
  std::vector<unsigned char> out;
  unsigned char b[5];
  auto putint = [&](int v) { out.insert(out.end(), b, b + ddb_encint(b, v)); };
  putint(-1);
  putint(DDB_VERSION);
  putint(cls);
  out.push_back(DDB_TOK_STRING);
  out.insert(out.end(), name, name + std::strlen(name) + 1);
  for (int d : date) putint(d);
  putint(-1);
  putint(0);
  return out;
}

// Old format: no date.
std::vector<unsigned char> undated(int cls, const char *name) {
  std::vector<unsigned char> out;
  unsigned char b[5];
  out.insert(out.end(), b, b + ddb_encint(b, cls));
  out.insert(out.end(), name, name + std::strlen(name) + 1);
  out.insert(out.end(), b, b + ddb_encint(b, -1));
  out.push_back(0);
  return out;
}

int putraw(DdbHandle h, int cls, const char *name, const std::vector<unsigned char> &payload) {
  if (ddb_datacreate(h) != 0 || ddb_dataputbuf(h, payload.data(), payload.size()) != 0) return -1;
  int addr = ddb_dataclose(h);
  if (addr < 0 || ddb_dirclass(h, cls) != 0) return -1;
  return ddb_dirinsert(h, name, addr);
}

TEST_F(Lists, NewestElement) {
  std::string f = path("dates.ddb");
  DdbHandle h = ddb_open(f.c_str(), 1);
  ASSERT_GE(h, 0);
  // Class 100: "b" and "c" share the latest date (b first by name); "a" and "d" are older.
  ASSERT_EQ(putraw(h, 100, "a", dated(100, "a", {59, 59, 23, 31, 12, 2019})), 0);
  ASSERT_EQ(putraw(h, 100, "b", dated(100, "b", {0, 0, 0, 1, 1, 2020})), 0);
  ASSERT_EQ(putraw(h, 100, "c", dated(100, "c", {0, 0, 0, 1, 1, 2020})), 0);
  ASSERT_EQ(putraw(h, 100, "d", dated(100, "d", {0, 0, 0, 31, 12, 2019})), 0);
  // Class 101: an element without date counts as 0 and loses to any dated one; alone it wins.
  ASSERT_EQ(putraw(h, 101, "old", undated(101, "old")), 0);
  ASSERT_EQ(putraw(h, 101, "x", dated(101, "x", {1, 0, 0, 1, 1, 1990})), 0);
  ASSERT_EQ(putraw(h, 102, "only", undated(102, "only")), 0);
  ASSERT_EQ(ddb_close(h), 0);

  struct Case {
    int cls;
    const char *want;
  } cases[] = {{100, "b"}, {101, "x"}, {102, "only"}, {103, ""}};
  for (const Case &c : cases) {
    std::string name = "stale";
    EXPECT_EQ(led_newestelem(f.c_str(), c.cls, &name), 0) << c.cls;
    EXPECT_EQ(name, c.want) << c.cls;
  }
  // A missing file: the database error, -1, no name.
  vis_msgreset();
  std::string name = "stale";
  std::string missing = path("missing.ddb");
  EXPECT_EQ(led_newestelem(missing.c_str(), 100, &name), -1);
  EXPECT_EQ(name, "");
  EXPECT_EQ(vis_msgline.count, 1);
}

TEST_F(Lists, LayerKeys) {
  struct Case {
    int layer;
    const char *want;
  } cases[] = {
      {0, "layer_s1"},
      {99, "layer_s100"},
      {769, "layer_s770"},
      {1023, "layer_s1024"},
      {1024, "layer_d1_1"},
      {1024 + 1, "layer_d1_2"},
      {1024 + 32 + 2, "layer_d3_a"},
      {1024 + 16 * 99 + 2, "layer_d100_a"},
      {1024 + 3, "layer_def"},
      {-1, "layer_all"},
      {-5, "layer_def"},
      {-40, "layer_def"},
  };
  for (const Case &c : cases) {
    std::string key = "x";
    led_layerkey(c.layer, &key);
    EXPECT_EQ(key, c.want) << c.layer;
  }
}

// A compact form of list cells: "row,col:text" with "=answer" for clickable ones.
std::vector<std::string> cells(const std::vector<LedListCell> &cs) {
  std::vector<std::string> out;
  for (const LedListCell &c : cs)
    out.push_back(std::to_string(c.row) + "," + std::to_string(c.col) + ":" + c.text +
                  (c.click ? "=" + c.answer : ""));
  return out;
}

class NameLists : public Lists {
 protected:
  // Parts a1 a2 a3 ic1 .. ic9 r1 r2 (ic2 placed, ic3 selected, ic4 placed and selected); nets
  // clk (airlines visible), gnd (invisible), vcc (partly visible).
  void SetUp() override {
    Lists::SetUp();
    std::vector<ldmfix::FPart> parts;
    for (const char *n : {"a1", "a2", "a3", "ic1", "ic2", "ic3", "ic4", "ic5", "ic6", "ic7", "ic8",
                          "ic9", "r1", "r2"})
      parts.push_back({n, "pkg"});
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"clk", 1}, {"gnd", 2}, {"vcc", 3}}, parts), 0);
    ASSERT_EQ(ldm_net.nparts, 14);
    for (int k = 0; k < ldm_net.nparts; ++k) ldm_net.parts[k].USED = 0;
    ldm_net.parts[ldm_findpart("ic2")].USED = 1;
    ldm_net.parts[ldm_findpart("ic3")].USED = 2;
    ldm_net.parts[ldm_findpart("ic4")].USED = 3;
    ldm_net.nets[ldm_findnet("clk")].VIS = 1;
    ldm_net.nets[ldm_findnet("gnd")].VIS = 0;
    ldm_net.nets[ldm_findnet("vcc")].VIS = 2;
  }
  // List windows of 8 rows by 40 columns: 4 entry rows of 2 entries.
  static constexpr int kRows = 8, kCols = 40;
};

TEST_F(NameLists, PartListPagesFromAPrefix) {
  EXPECT_EQ(cells(led_partlistcells("IC1", 0, 1, 0, kRows, kCols)),
            (std::vector<std::string>{
                "0,0:Bauteile in Netzliste : ", "2,0: < IC1 >=ic1", "2,18: ( IC2 )=ic2",
                "3,0: : IC3=ic3", "3,18: [ IC4 ]=ic4", "4,0: < IC5 >=ic5", "4,18: < IC6 >=ic6",
                "5,0: < IC7 >=ic7", "5,18: < IC8 >=ic8", "7,0:> ", "7,2:(Weiter)=?",
                "7,12:(Zurueck)=<", "7,22:(Unplatz.)=", "7,32:(Abbruch)=\3"}));
  // The next page ends the list: "(Weiter)" is plain; unplaced parts not offered.
  EXPECT_EQ(cells(led_partlistcells("", 1, 0, 0, kRows, kCols)),
            (std::vector<std::string>{"0,0:Bauteile in Netzliste : ", "2,0: < IC9 >=ic9",
                                      "2,18: < R1 >=r1", "3,0: < R2 >=r2", "3,18: - Ende -",
                                      "7,0:> ", "7,2:(Weiter)", "7,12:(Zurueck)=<",
                                      "7,22:(Unplatz.)", "7,32:(Abbruch)=\3"}));
  struct Step {
    int paging;
    const char *first;  // first entry's answer
    bool back;          // "(Zurueck)" clickable
  } steps[] = {
      {2, "ic1", true},                    // back by the last page and the largest page
      {0, "ic1", true},                    // the same page again
      {1, "ic9", true}, {1, "a1", false},  // after the end: the first page, "(Zurueck)" plain
      {2, "a1", false},                    // clamped at the start
  };
  for (const Step &s : steps) {
    auto cs = led_partlistcells(nullptr, s.paging, 0, 0, kRows, kCols);
    ASSERT_GE(cs.size(), 2u);
    EXPECT_EQ(cs[1].answer, s.first) << s.paging;
    bool back = false;
    for (const LedListCell &c : cs)
      if (c.text == "(Zurueck)") back = c.click;
    EXPECT_EQ(back, s.back) << s.paging;
  }
}

TEST_F(NameLists, PartListKinds) {
  EXPECT_EQ(
      cells(led_partlistcells("", 0, 0, 1, kRows, kCols)),
      (std::vector<std::string>{"0,0:Selektierte Bauteile in Netzliste : ", "2,0: : IC3=ic3",
                                "2,18: [ IC4 ]=ic4", "3,0: - Ende -", "7,0:> ", "7,2:(Weiter)",
                                "7,12:(Zurueck)", "7,22:(Unplatz.)", "7,32:(Abbruch)=\3"}));
  // Unselected parts from the prefix ic3: starts at ic5, skips ic3 and ic4; a1 is before it.
  auto cs = led_partlistcells("ic3", 0, 0, 2, kRows, kCols);
  EXPECT_EQ(cs[0].text, "Unselektierte Bauteile in Netzliste : ");
  EXPECT_EQ(cs[1].answer, "ic5");
  EXPECT_EQ(cs[2].answer, "ic6");
}

TEST_F(NameLists, NetListKinds) {
  struct Case {
    int kind;
    std::vector<std::string> want;
  } cases[] = {
      {0,
       {"0,0:Netzliste : ", "2,0: CLK=clk", "2,18: GND=gnd", "3,0: VCC=vcc", "3,18: - Ende -",
        "7,0:> ", "7,2:(Weiter)", "7,12:(Zurueck)", "7,22:(None)=-", "7,32:(Abbruch)=\3"}},
      {1,
       {"0,0:Sichtbare Netze : ", "2,0: CLK=clk", "2,18: VCC=vcc", "3,0: - Ende -", "7,0:> ",
        "7,2:(Weiter)", "7,12:(Zurueck)", "7,22:(None)", "7,32:(Abbruch)=\3"}},
      {2,
       {"0,0:Unsichtbare Netze : ", "2,0: GND=gnd", "2,18: VCC=vcc", "3,0: - Ende -", "7,0:> ",
        "7,2:(Weiter)", "7,12:(Zurueck)", "7,22:(None)", "7,32:(Abbruch)=\3"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(cells(led_netlistcells("", 0, c.kind, kRows, kCols)), c.want) << c.kind;
  // A prefix: the first net not below it.
  EXPECT_EQ(led_netlistcells("G", 0, 0, kRows, kCols)[1].answer, "gnd");
}

// A window tall enough for entry rows while it lives: the popup area's size decides the page.
// Drawing takes the new client size at once (else it would keep the scene's size until the
// next full redraw, and the page would depend on the tests run before).
struct BigWindow {
  int w = vis_main.clientw, h = vis_main.clienth;
  BigWindow() { resize(1000, 800); }
  ~BigWindow() { resize(w, h); }
  static void resize(int cw, int ch) {
    EXPECT_TRUE(vistest::resizewindow(cw, ch));
    vis_main.draww = vis_main.clientw;
    vis_main.drawh = vis_main.clienth;
    vis_relayout();
  }
};

TEST_F(NameLists, WindowsAnswerClicks) {
  BigWindow big;
  ASSERT_EQ(led_partlistwin("ic1", 0, 1, 0), 0);
  EXPECT_GE(vis_pop.rows0, 5);
  std::vector<std::string> want;
  LedState::ListPage keep = led_st().partpage;
  for (const LedListCell &c : led_partlistcells("", 0, 1, 0, vis_pop.rows0, vis_pop.cols0))
    if (c.click) want.push_back(c.answer);
  led_st().partpage = keep;
  std::vector<std::string> answers;
  for (const VisChoice &c : vis_pop.work) answers.push_back(c.result);
  EXPECT_NE(std::find(answers.begin(), answers.end(), "ic1"), answers.end());
  EXPECT_EQ(answers, want);
  ASSERT_EQ(led_netlistwin("", 0, 0), 0);
  answers.clear();
  for (const VisChoice &c : vis_pop.work) answers.push_back(c.result);
  EXPECT_NE(std::find(answers.begin(), answers.end(), "vcc"), answers.end());
  EXPECT_NE(std::find(answers.begin(), answers.end(), "-"), answers.end());
}

// The idle routine clicks the choice of the popup area whose answer is g_click, once, while
// g_pending is set.
std::string g_click;
bool g_pending = false;
int clickidle() {
  if (!g_pending) return 0;
  g_pending = false;
  for (const VisChoice &c : vis_pop.work) {
    if (c.result != g_click) continue;
    const VisPopArea &a = vis_pop.area[0];
    int x = a.left + (c.x1 + c.x2) / 2, y = vis_main.drawh - 1 - (a.bottom + (c.y1 + c.y2) / 2);
    plq_synthmouse(1, 1, x, y, PLQ_MK_LBUTTON, 0);
    plq_synthmouse(2, 1, x, y, 0, 0);
    return 0;
  }
  std::string all;
  for (const VisChoice &c : vis_pop.work) all += c.result + ",";
  ADD_FAILURE() << "no choice " << g_click << " among " << all << " rows " << vis_pop.rows0;
  plq_synthkey(PLQ_KEY_ESCAPE, 1, 0, 0);  // end the wait
  return 0;
}

TEST_F(NameLists, ClickedEntriesAnswerAtThePrompt) {
  BigWindow big;
  struct Idle {  // the clicking idle routine while the test runs
    int (*saved)() = vis_entry.idlefn;
    Idle() { vis_entry.idlefn = clickidle; }
    ~Idle() { vis_entry.idlefn = saved; }
  } idle;
  struct Case {
    const char *name;
    bool parts;
    const char *prefix;
    int unplaced;
    const char *click;
  } cases[] = {
      {"part entry", true, "ic1", 1, "ic3"},
      {"placed part entry", true, "ic1", 0, "ic2"},
      {"previous page", true, "ic1", 1, "<"},
      {"unplaced parts: the empty answer", true, "a1", 1, ""},
      {"cancel", true, "", 0, "\3"},
      {"net entry", false, "", 0, "vcc"},
      {"no net", false, "", 0, "-"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(
        c.parts ? led_partlistwin(c.prefix, 0, c.unplaced, 0) : led_netlistwin(c.prefix, 0, 0), 0);
    g_click = c.click;
    g_pending = true;
    vis_clickedanswer = 0;
    char got[41] = "x";
    vis_readtext("Name ? ", got, 40);
    EXPECT_STREQ(got, c.click);
    EXPECT_EQ(vis_clickedanswer, 1);
    EXPECT_FALSE(g_pending);
  }
}

}  // namespace
