// Message boxes and confirmations answered from the interaction queue and by synthesized button
// presses; the standard messages on the message line.
#include "vis_mbox.h"

#include <ostream>
#include <string>
#include <vector>

#include "plq_mbox.h"
#include "plq_window.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

// The box the platform was asked to show, and the button the fake user presses.
struct Shown {
  std::string text, title;
  int icon, buttons, defbutton, owner;
  std::vector<std::string> labels;
};
std::vector<Shown> shown;
int press = -1;  // index of the button pressed; -1 the default button

int fakebox(const VisBoxReq *r) {
  Shown s{r->text, r->title, r->icon, r->buttons, r->defbutton, r->owner, {}};
  for (int i = 0; i < r->count; ++i) s.labels.push_back(r->labels[i]);
  shown.push_back(s);
  return r->answers[press < 0 ? r->defbutton : press];
}

class Box : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_clriactqueue();
    shown.clear();
    press = -1;
    vis_boxshow = fakebox;
    vis_mboxdefault = -1;
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    vis_clriactqueue();
  }
  static void queuetext(const char *t) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
  }
};

TEST_F(Box, QuestionsTakeQueuedTextAnswers) {
  struct Case {
    const char *answer;
    int verify, quit;
  } cases[] = {{"J", 1, 1}, {"ja", 1, 1}, {"x", 0, -1}, {"n", 0, 0}, {"", 0, -1}};
  for (const Case &c : cases) {
    queuetext(c.answer);
    EXPECT_EQ(vis_msgboxverify("Loeschen?", nullptr), c.verify) << c.answer;
    queuetext(c.answer);
    EXPECT_EQ(vis_msgboxverifyquit("Sichern?", nullptr), c.quit) << c.answer;
  }
  queuetext("j");
  EXPECT_EQ(vis_confirmcmd("Alles loeschen (J/N) : "), 1);
  EXPECT_STREQ(vis_msgline.text, "Bestaetigt, wird durchgefuehrt!");
  queuetext("N");
  EXPECT_EQ(vis_confirmcmd("Alles loeschen (J/N) : "), 0);
  EXPECT_STREQ(vis_msgline.text, "Operation abgebrochen!");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Box, PlainBoxLeavesTextAnswersForTheQuestion) {
  queuetext("j");
  EXPECT_EQ(vis_msgbox(VIS_BOX_INFO, "Fertig.", nullptr), VIS_ANS_OK);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_EQ(vis_msgboxverify("Weiter?", nullptr), 1);
  EXPECT_EQ(shown.size(), 1u);
  // A queued key acknowledges a plain box without showing it.
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 13, 0), 0);
  EXPECT_EQ(vis_msgbox(VIS_BOX_WARNING, "Achtung", "T"), 1);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Box, KindsTitlesAndIcons) {
  struct Case {
    int kind;
    const char *title, *shown;
    int icon;
  } cases[] = {
      {VIS_BOX_INFO, nullptr, "Info", VIS_ICON_INFO},
      {VIS_BOX_WARNING, "", "Warnung", VIS_ICON_EXCLAMATION},
      {VIS_BOX_ERROR, "", "Fehler", VIS_ICON_QUESTION},
      {VIS_BOX_FATAL, nullptr, "Fataler Fehler", VIS_ICON_STOP},
      {VIS_BOX_FATAL, "Eigen", "Eigen", VIS_ICON_STOP},
      {7, nullptr, " ", VIS_ICON_NONE},
  };
  for (const Case &c : cases) {
    shown.clear();
    EXPECT_EQ(vis_msgbox(c.kind, "Text", c.title), VIS_ANS_OK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, c.shown);
    EXPECT_EQ(shown[0].icon, c.icon);
    EXPECT_EQ(shown[0].labels, std::vector<std::string>{"OK"});
  }
  vis_boxmodalopen = 1;
  vis_msgbox(VIS_BOX_INFO, "Text", nullptr);
  vis_boxmodalopen = 0;
  EXPECT_EQ(shown.back().owner, 1);
}

TEST_F(Box, ClickedAnswersAndDefaultButtons) {
  // verify: "Ja"/"Nein", "Nein" the default unless the message box default is 0 (one box only).
  EXPECT_EQ(vis_msgboxverify("Q", nullptr), 0);
  vis_mboxdefault = 0;
  EXPECT_EQ(vis_msgboxverify("Q", nullptr), 1);
  EXPECT_EQ(vis_msgboxverify("Q", nullptr), 0);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(shown[0].defbutton, 1);
  EXPECT_EQ(shown[1].defbutton, 0);
  EXPECT_EQ(shown[2].defbutton, 1);
  EXPECT_EQ(shown[0].title, " ");
  EXPECT_EQ(shown[0].icon, VIS_ICON_QUESTION);
  press = 0;
  EXPECT_EQ(vis_msgboxverify("Q", "Titel"), 1);
  // verifyquit: Yes 1, No 0, Cancel -1; default button by the message box default.
  struct Case {
    int def, pressed, result, defbutton;
  } cases[] = {{-1, 0, 1, 2}, {0, 1, 0, 0}, {1, 2, -1, 1}, {5, -1, -1, 2}};
  for (const Case &c : cases) {
    shown.clear();
    vis_mboxdefault = c.def;
    press = c.pressed;
    EXPECT_EQ(vis_msgboxverifyquit("Sichern?", nullptr), c.result);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].defbutton, c.defbutton);
    EXPECT_EQ(shown[0].labels, (std::vector<std::string>{"Ja", "Nein", "Abbrechen"}));
    EXPECT_EQ(vis_mboxdefault, -1);
  }
  // confirmation box: no icon, "Ja" the default.
  shown.clear();
  press = -1;
  EXPECT_EQ(vis_confirmcmd("Loeschen (J/N) : "), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Befehl freigeben ?");
  EXPECT_EQ(shown[0].icon, VIS_ICON_NONE);
  EXPECT_EQ(shown[0].defbutton, 0);
  press = 1;
  EXPECT_EQ(vis_confirmcmd("Loeschen (J/N) : "), 0);
  EXPECT_STREQ(vis_msgline.text, "Operation abgebrochen!");
}

TEST_F(Box, FormattedTextsAreNotCut) {
  std::string name(3000, 'x');
  vis_msgboxf(VIS_BOX_ERROR, "Datei '%s' fehlt", nullptr, name.c_str());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Datei '" + name + "' fehlt");
  press = 0;
  EXPECT_EQ(vis_msgboxverifyf("%d von %d", "T", 3, 4), 1);
  EXPECT_EQ(shown[1].text, "3 von 4");
  EXPECT_EQ(vis_msgboxverifyquitf("%s?", nullptr, "Ende"), 1);
  EXPECT_EQ(shown[2].text, "Ende?");
}

TEST_F(Box, StandardMessages) {
  vis_outofmem = 0;
  vis_errnomem();
  EXPECT_EQ(vis_outofmem, 1);
  EXPECT_STREQ(vis_msgline.text, "Zu wenig Speicherplatz!");
  vis_outofmem = 0;
  vis_errname();
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger Name!");
  vis_errnumval();
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger numerischer Wert!");
  vis_errdiraccess("/tmp/x");
  EXPECT_STREQ(vis_msgline.text, "Inhaltsverzeichnis '/tmp/x' Zugriff fehlgeschlagen!");
  EXPECT_EQ(vis_msgline.highlight, 1);
  std::string longname(500, 'd');
  vis_errdiraccess(longname.c_str());  // the message line keeps 200 bytes
  EXPECT_EQ(std::string(vis_msgline.text), ("Inhaltsverzeichnis '" + longname).substr(0, 200));
  vis_statmsg("Bereit\tjetzt");
  EXPECT_STREQ(vis_msgline.text, "Bereit jetzt");
  EXPECT_EQ(vis_msgline.highlight, 0);
  EXPECT_STREQ(vis_msgline.hist[vis_msgline.newest], "Bereit jetzt");
  vis_clrmsg();
  EXPECT_STREQ(vis_msgline.text, "");
}

TEST_F(Box, TakeAnswer) {
  char buf[8];
  EXPECT_EQ(vis_takeanswer(buf, 7), 0);
  queuetext("abcdefghij");
  EXPECT_EQ(vis_takeanswer(buf, 7), 1);
  EXPECT_STREQ(buf, "abcdefg");
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(vis_takeanswer(buf, 7), 1);
  EXPECT_STREQ(buf, "");
  // Without the use flag the request is consumed and the user answers.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 0, 0, 0, "j", 0, 0, 0), 0);
  EXPECT_EQ(vis_msgboxverify("Q", nullptr), 0);
  EXPECT_EQ(shown.size(), 1u);
  // A record of another kind empties the queue.
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 0, 0), 0);
  queuetext("j");
  EXPECT_EQ(vis_takeanswer(buf, 7), 0);
  EXPECT_EQ(vis_iactcount(), 0);
}

}  // namespace

namespace {

// The Qt message box in the library's modal loop: the idle routine (called on every pass)
// inspects the open box and presses a button.
struct QtSeen {
  std::string title, text;
  std::string window, heading, shown;  // what the Qt box shows
  int active = 0;                      // the box had the keyboard
  std::vector<std::string> labels;
  int icon = -1, defbutton = -1, passes = 0;
  VisBoxRect frame{}, button[3]{};  // screen rectangles while the box is open
};
QtSeen qtseen;
int qtpress = 0;    // button index, -1 Enter, -2 Escape
char qtletter = 0;  // when set: this letter key pressed instead (with Alt when qtalt)
int qtalt = 0;

int boxidle() {
  if (!plq_boxopened()) return 0;
  if (++qtseen.passes < 2) return 0;  // the loop keeps running until a button is pressed
  qtseen.title = plq_boxtitle();
  qtseen.text = plq_boxtext();
  qtseen.icon = plq_boxicon();
  qtseen.defbutton = plq_boxdefault();
  plq_boxshown(&qtseen.window, &qtseen.heading, &qtseen.shown);
  qtseen.active = plq_boxactive();
  qtseen.labels.clear();
  for (int i = 0; i < 3 && *plq_boxlabel(i); ++i) qtseen.labels.push_back(plq_boxlabel(i));
  VisBoxRect &f = qtseen.frame;
  plq_boxrect(-1, &f.left, &f.top, &f.right, &f.bottom);
  for (int i = 0; i < int(qtseen.labels.size()); ++i) {
    VisBoxRect &b = qtseen.button[i];
    plq_boxrect(i, &b.left, &b.top, &b.right, &b.bottom);
  }
  if (qtletter)
    plq_boxkey(qtletter, qtalt);
  else
    plq_boxpress(qtpress);
  return 0;
}

struct QtBox : ::testing::Test {
  void SetUp() override {
    vistest::openwindow();
    vis_clriactqueue();
    vis_boxshow = vis_qtboxshow;
    vis_entry.idlefn = boxidle;
    vis_mboxdefault = -1;
    plq_boxoffscreen(1);  // the idle routine answers the boxes
  }
  void TearDown() override {
    plq_boxoffscreen(0);
    vis_entry.idlefn = nullptr;
    vis_boxshow = nullptr;
  }
  int run(int (*box)(), int pressed) {
    qtseen = QtSeen{};
    qtpress = pressed;
    qtletter = 0;
    int r = box();
    EXPECT_EQ(plq_boxopened(), 0);
    EXPECT_GE(qtseen.passes, 2);
    return r;
  }
};

TEST_F(QtBox, ButtonsClickedInTheQtBox) {
  EXPECT_EQ(run([] { return vis_msgbox(VIS_BOX_ERROR, "Datei fehlt", ""); }, 0), VIS_ANS_OK);
  EXPECT_EQ(qtseen.title, "Fehler");
  EXPECT_EQ(qtseen.text, "Datei fehlt");
  EXPECT_EQ(qtseen.icon, VIS_ICON_QUESTION);
  EXPECT_EQ(qtseen.labels, std::vector<std::string>{"OK"});

  EXPECT_EQ(run([] { return vis_msgboxverify("Loeschen?", "T"); }, 0), 1);
  EXPECT_EQ(qtseen.labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(qtseen.defbutton, 1);
  EXPECT_EQ(run([] { return vis_msgboxverify("Loeschen?", "T"); }, 1), 0);
  // Enter takes the default button: "Nein", or "Ja" after the default was set to 0.
  EXPECT_EQ(run([] { return vis_msgboxverify("Loeschen?", "T"); }, -1), 0);
  vis_mboxdefault = 0;
  EXPECT_EQ(run([] { return vis_msgboxverify("Loeschen?", "T"); }, -1), 1);
  EXPECT_EQ(qtseen.defbutton, 0);

  struct Case {
    int pressed, result;
  } cases[] = {{0, 1}, {1, 0}, {2, -1}, {-2, -1}};
  for (const Case &c : cases) {
    EXPECT_EQ(run([] { return vis_msgboxverifyquit("Sichern?", nullptr); }, c.pressed), c.result)
        << c.pressed;
    EXPECT_EQ(qtseen.labels, (std::vector<std::string>{"Ja", "Nein", "Abbrechen"}));
    EXPECT_EQ(qtseen.defbutton, 2);
  }
  EXPECT_EQ(run([] { return vis_confirmcmd("Alles loeschen"); }, 0), 1);
  EXPECT_EQ(qtseen.title, "Befehl freigeben ?");
  EXPECT_EQ(qtseen.icon, VIS_ICON_NONE);
  EXPECT_EQ(qtseen.defbutton, 0);
  EXPECT_EQ(run([] { return vis_confirmcmd("Alles loeschen"); }, -2), 0);
}

// A box keeps the program's title on its window; its own title, the question or the kind of the
// message, heads its text inside it, where it is seen whole.
TEST_F(QtBox, TheQuestionInsideTheBoxUnderTheProgramsTitle) {
  vis_setmoduleid("VUX/PACKA");
  struct Case {
    const char *name;
    int (*box)();
    const char *heading, *text;
  } cases[] = {
      {"command confirmation", [] { return vis_confirmcmd("Bitte bestaetigen (J/N) : "); },
       "Befehl freigeben ?", "Bitte bestaetigen (J/N) : "},
      {"error box", [] { return vis_msgbox(VIS_BOX_ERROR, "Datei fehlt", ""); }, "Fehler",
       "Datei fehlt"},
      {"question without a title", [] { return vis_msgboxverifyquit("Sichern?", nullptr); }, "",
       "Sichern?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    run(c.box, -2);
    EXPECT_EQ(qtseen.window, "VUX/PACKA");
    EXPECT_EQ(qtseen.heading, c.heading);
    EXPECT_EQ(qtseen.shown, c.text);
    EXPECT_EQ(qtseen.active, 1);  // it takes the keyboard when it opens
  }
  vis_setmoduleid("");
}

// The questions' letters answer them: "Ja", "Nein", "Abbrechen" by j, n and a, in either case
// and with Alt.
TEST_F(QtBox, LetterKeysAnswerTheQuestion) {
  struct Case {
    char letter;
    int alt, result;
  } cases[] = {{'j', 0, 1}, {'J', 0, 1}, {'n', 0, 0}, {'N', 1, 0}, {'a', 0, -1}, {'a', 1, -1}};
  for (const Case &c : cases) {
    qtseen = QtSeen{};
    qtletter = c.letter, qtalt = c.alt;
    EXPECT_EQ(vis_msgboxverifyquit("Sichern?", nullptr), c.result) << c.letter << c.alt;
    EXPECT_EQ(plq_boxopened(), 0);
  }
  // A two-button question: j and n.
  qtseen = QtSeen{};
  qtletter = 'j', qtalt = 0;
  EXPECT_EQ(vis_msgboxverify("Loeschen?", "T"), 1);
  qtletter = 'n';
  EXPECT_EQ(vis_msgboxverify("Loeschen?", "T"), 0);
  qtletter = 0;
}

// On the offscreen platform nobody can answer a box: it is not opened, takes the answer that
// closing it gives (its last button's) at once and leaves its text on standard error; a queued
// answer still decides first and leaves the line with its own button.
int offscreenpasses = 0;
int countpasses() { return ++offscreenpasses, 0; }

TEST(OffscreenBox, TakesTheCancelAnswerAtOnceAndTellsStandardError) {
  vistest::openwindow();
  vis_clriactqueue();
  vis_boxshow = vis_qtboxshow;
  vis_entry.idlefn = countpasses;
  offscreenpasses = 0;
  struct Case {
    const char *what;
    int (*box)();
    int result;
    const char *err;
  } cases[] = {
      {"error box", [] { return vis_msgbox(VIS_BOX_ERROR, "Datei fehlt", ""); }, VIS_ANS_OK,
       "Fehler: Datei fehlt (OK)\n"},
      {"question", [] { return vis_msgboxverify("Loeschen?", "T"); }, 0, "T: Loeschen? (Nein)\n"},
      {"yes, no or cancel", [] { return vis_msgboxverifyquit("Sichern?", nullptr); }, -1,
       "Sichern? (Abbrechen)\n"},
      {"command confirmation", [] { return vis_confirmcmd("Alles loeschen"); }, 0,
       "Befehl freigeben ?: Alles loeschen (Nein)\n"},
  };
  for (const Case &c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.box(), c.result) << c.what;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err) << c.what;
    EXPECT_EQ(plq_boxopened(), 0) << c.what;
  }
  EXPECT_EQ(offscreenpasses, 0);  // no box waited
  // A queued answer leaves the same line with its own button.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, 13, 0), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(vis_msgboxverify("Loeschen?", "T"), 1);
  EXPECT_EQ(vis_msgboxverifyquit("Sichern?", nullptr), 0);
  EXPECT_EQ(vis_msgbox(VIS_BOX_INFO, "Fertig", ""), VIS_ANS_OK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "T: Loeschen? (Ja)\nSichern? (Nein)\nInfo: Fertig (OK)\n");
  EXPECT_EQ(vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            -1);
  vis_entry.idlefn = nullptr;
  vis_boxshow = nullptr;
}

}  // namespace

static bool operator==(const VisBoxRect &a, const VisBoxRect &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static bool operator!=(const VisBoxRect &a, const VisBoxRect &b) { return !(a == b); }

static std::ostream &operator<<(std::ostream &o, const VisBoxRect &r) {
  return o << '{' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << '}';
}

namespace {

// Outside the last box (or with none) the anchor button's centre goes to the pointer, inside it
// the box is centred on it; then the box is moved into the work area, or refused when too big.
TEST(BoxPlace, Table) {
  // A 300 x 150 box whose anchor button's centre lies 240, 122 from its top-left corner.
  const VisBoxRect box{100, 100, 400, 250}, anchor{300, 210, 380, 235};
  const VisBoxRect none{0, 0, 0, 0}, last{600, 500, 800, 600}, screen{0, 0, 1000, 800};
  struct Case {
    const char *what;
    bool hasanchor;
    int px, py;
    VisBoxRect last, work;
    int fits;
    VisBoxRect want;
  } cases[] = {
      {"first box", true, 500, 400, none, screen, 1, {260, 278, 560, 428}},
      {"outside the last", true, 500, 400, last, screen, 1, {260, 278, 560, 428}},
      {"last's right edge", true, 800, 550, last, screen, 1, {560, 428, 860, 578}},
      {"inside the last", true, 650, 550, last, screen, 1, {550, 475, 850, 625}},
      {"no button", false, 500, 400, none, screen, 1, {350, 325, 650, 475}},
      {"top-left corner", true, 10, 10, none, screen, 1, {0, 0, 300, 150}},
      {"bottom-right corner", true, 990, 790, none, screen, 1, {700, 650, 1000, 800}},
      {"below a panel", true, 250, 50, none, {0, 30, 1000, 800}, 1, {10, 30, 310, 180}},
      {"inside a last at the corner", true, 50, 50, {0, 0, 100, 100}, screen, 1, {0, 0, 300, 150}},
      {"too wide", true, 100, 400, none, {0, 0, 200, 800}, 0, {}},
      {"too tall", true, 500, 50, none, {0, 0, 1000, 100}, 0, {}},
  };
  for (const Case &c : cases) {
    VisBoxRect out{-1, -1, -1, -1};
    EXPECT_EQ(vis_boxplace(box, c.hasanchor ? &anchor : nullptr, c.px, c.py, c.last, c.work, &out),
              c.fits)
        << c.what;
    EXPECT_EQ(out, (c.fits ? c.want : VisBoxRect{-1, -1, -1, -1})) << c.what;
  }
}

VisBoxRect centre(const VisBoxRect &r) {
  return VisBoxRect{(r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 0};
}

// An opened Qt box lands where vis_boxplace puts it: its "Nein" (Cancel) button under the
// pointer, then centred on the last box when the pointer lies in it, then inside the screen.
TEST_F(QtBox, OpenedBoxIsPlaced) {
  vis_boxlast = VisBoxRect{0, 0, 0, 0};
  plq_setcursorpos(400, 300);
  run([] { return vis_msgboxverify("Loeschen?", "T"); }, 1);
  EXPECT_EQ(centre(qtseen.button[1]), (VisBoxRect{400, 300, 0, 0}));
  EXPECT_EQ(vis_boxlast, qtseen.frame);
  EXPECT_GT(qtseen.frame.right - qtseen.frame.left, 0);

  const VisBoxRect first = qtseen.frame;
  plq_setcursorpos(first.left + 2, first.top + 2);
  run([] { return vis_msgbox(VIS_BOX_INFO, "Fertig.", nullptr); }, 0);
  const VisBoxRect &f = qtseen.frame;
  EXPECT_EQ(f.left, (first.left + first.right) / 2 - (f.right - f.left) / 2);
  EXPECT_EQ(f.top, (first.top + first.bottom) / 2 - (f.bottom - f.top) / 2);
  EXPECT_EQ(vis_boxlast, f);

  // Outside the last box at the screen's corner: the box is moved into the work area, its
  // "OK" button (no Cancel) as near the pointer as that allows.
  plq_setcursorpos(0, 0);
  run([] { return vis_msgbox(VIS_BOX_INFO, "Fertig.", nullptr); }, 0);
  PlqRect w = plq_workarea(PlqRect{0, 0, 1, 1});
  EXPECT_EQ(qtseen.frame.left, w.left);
  EXPECT_EQ(qtseen.frame.top, w.top);
  EXPECT_EQ(vis_boxlast, qtseen.frame);

  // A box above a modal dialog is not placed and not remembered.
  const VisBoxRect before = vis_boxlast;
  plq_setcursorpos(123, 457);
  vis_boxmodalopen = 1;
  run([] { return vis_msgboxverify("Loeschen?", "T"); }, 1);
  vis_boxmodalopen = 0;
  EXPECT_NE(centre(qtseen.button[1]), (VisBoxRect{123, 457, 0, 0}));
  EXPECT_EQ(vis_boxlast, before);
}

}  // namespace
