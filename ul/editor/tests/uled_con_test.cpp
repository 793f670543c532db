// Console functions on the editor's screen: printf against the C formatter and its own rules,
// text output, keys, the message line, getstr and the value prompts in dialog form (input
// synthesized while the dialog runs) and in text form (answers from the interaction queue), and
// the coordinate and length inputs of the editor.
#include <cstdio>
#include <deque>
#include <functional>

#include "plq_dialog.h"
#include "plq_window.h"
#include "uled_host.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_msgline.h"

namespace {

std::string screen;  // what the functions wrote to the text screen
int defer = 0;       // the dispatcher's drawing-deferral mark

using namespace uledfx;

class Con : public UledScript {
 protected:
  void SetUp() override {
    UledScript::SetUp();
    screen.clear();
    defer = 1;
    ule_host.textout = [](const char *t) { screen += t; };
    ule_host.drawdefer = &defer;
    ule_host.askcoord = [](double *x, double *y, int mode) {
      tlog("askcoord(" + std::to_string(mode) + ")");
      *x += 0.001, *y = 0.5;
      return mode;
    };
    ule_host.askdistmetres = [](double *v, const char *prompt, int mode) {
      tlog(std::string("askdist(") + prompt + "," + std::to_string(mode) + ")");
      *v *= 2;
      return 1;
    };
  }
  static std::string printf(std::vector<UliCell> args) {
    screen.clear();
    C c;
    EXPECT_EQ(c.call("printf", args), 0);
    return screen;
  }
};

UliCell chr(char v) {
  UliCell c = C::I(v);
  c.type = ULI_CHAR;
  return c;
}

// The C formatter's text of one format with its C-typed arguments.
template <typename... A>
std::string libc(const char *fmt, A... a) {
  char buf[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buf, sizeof buf, fmt, a...);
#pragma GCC diagnostic pop
  return buf;
}

TEST_F(Con, PrintfConversionsAsTheCFormatter) {
  struct Case {
    std::vector<UliCell> args;
    std::string want;
  } cases[] = {
      {{C::S("%5.2f|%-4d|%s"), C::D(3.14159), C::I(7), C::S("abc")},
       libc("%5.2f|%-4d|%s", 3.14159, 7, "abc")},
      {{C::S("%*d"), C::I(-4), C::I(7)}, libc("%*d", -4, 7)},
      {{C::S("[%.*f]"), C::I(2), C::D(2.71828)}, libc("[%.*f]", 2, 2.71828)},
      {{C::S("%+.3e %E"), C::D(12345.678), C::D(-0.5)}, libc("%+.3e %E", 12345.678, -0.5)},
      {{C::S("%g %G %#g"), C::D(0.0001), C::D(1e20), C::D(2.0)},
       libc("%g %G %#g", 0.0001, 1e20, 2.0)},
      {{C::S("%#o %#x %X %u"), C::I(8), C::I(255), C::I(48879), C::I(-1)},
       libc("%#o %#x %X %u", 8u, 255u, 48879u, 4294967295u)},
      {{C::S("%05d|% d|%i|%ld|%hd"), C::I(-42), C::I(5), C::I(17), C::I(9), C::I(3)},
       libc("%05d|% d|%i|%d|%d", -42, 5, 17, 9, 3)},
      {{C::S("%c%c"), chr('A'), C::I(66)}, libc("%c%c", 'A', 'B')},
      {{C::S("[%10s][%-6s][%.2s]"), C::S("ab"), C::S("cd"), C::S("efgh")},
       libc("[%10s][%-6s][%.2s]", "ab", "cd", "efgh")},
      // Precision 1 is the C formatter's own (sprintf rounds small magnitudes itself).
      {{C::S("%.1f %.1f %.1f %.1e"), C::D(0.04), C::D(0.06), C::D(-0.04), C::D(0.0123)},
       libc("%.1f %.1f %.1f %.1e", 0.04, 0.06, -0.04, 0.0123)},
      {{C::S("100%% %5%")}, "100% %"},
  };
  for (auto &c : cases) EXPECT_EQ(printf(c.args), c.want) << uli_cellstr(&c.args[0]);
  EXPECT_EQ(printf({C::S("%5.2f|%-4d|%s"), C::D(3.14159), C::I(7), C::S("abc")}), " 3.14|7   |abc");
  EXPECT_EQ(printf({C::S("%*d"), C::I(-4), C::I(7)}), "7   ");
}

TEST_F(Con, PrintfOwnRules) {
  struct Case {
    std::vector<UliCell> args;
    const char *want;
  } cases[] = {
      {{C::S("%q")}, ""},                         // unknown conversion vanishes
      {{C::S("a%qb")}, "ab"},                     // ... and the text goes on after it
      {{C::S("50%")}, "50%"},                     // unfinished at the end: kept as text
      {{C::S("x%-5.")}, "x%-5."},                 // the same with flags and width
      {{C::S("%F|%n|%p"), C::D(1.0)}, "||"},      // refused letters use no argument
      {{C::S("%d|%s|%f|%c")}, "0||0.000000|"},    // missing arguments: 0, empty
      {{C::S("[%s]"), C::S("")}, "[]"},           // empty text, no width: nothing
      {{C::S("%lld"), C::I(5)}, "d"},             // a second length letter abandons
      {{C::S("%.1f"), C::D(0.04)}, "0.0"},        // same as C
      {{C::S("%.1e"), C::D(0.0123)}, "1.2e-02"},  // sprintf would write 0.0e+00
      {{C::S("%.1f"), C::D(-0.04)}, "-0.0"},      // sprintf would write 0.0
      {{C::S("")}, ""},                           // empty format
      {{}, ""},                                   // no format
  };
  for (auto &c : cases) EXPECT_EQ(printf(c.args), c.want) << c.want;
  // sprintf keeps its own rounding of precision 1.
  C c;
  ASSERT_EQ(c.call("sprintf", {C::S(""), C::S("%.1e|%.1f"), C::D(0.0123), C::D(-0.04)}), 0);
  EXPECT_EQ(c.as(1), "0.0e+00|0.0");
}

TEST_F(Con, TextOutput) {
  C c;
  EXPECT_EQ(c.ri("putstr", {C::S("a")}), 0);
  EXPECT_EQ(c.ri("puts", {C::S("b")}), 0);
  EXPECT_EQ(c.ri("putchr", {chr('x')}), 0);
  EXPECT_EQ(screen, "ab\nx");
  EXPECT_EQ(c.ri("putchr", {}), -1);
  EXPECT_EQ(c.ri("puts", {}), -1);
  EXPECT_EQ(c.ri("putstr", {}), -1);
  EXPECT_EQ(screen, "ab\nx");
  // The runtime's message output reaches the same screen.
  uli_host.textout("Meldung\n");
  EXPECT_EQ(screen, "ab\nxMeldung\n");
}

TEST_F(Con, PerrorShowsTheTextAndClearsTheDrawingMark) {
  C c;
  c.call("perror", {C::S("Achtung")});
  EXPECT_STREQ(vis_msgline.text, "Achtung");
  EXPECT_EQ(defer, 0);
  defer = 1;
  c.call("perror", {C::S("")});
  EXPECT_STREQ(vis_msgline.text, "");
  EXPECT_EQ(defer, 0);
}

TEST_F(Con, KeysFromTheKeyboard) {
  C c;
  EXPECT_EQ(c.ri("kbhit", {}), 0);
  plq_synthkey('q', 1, 0, 0);
  plq_synthkey('q', 0, 0, 0);
  int hit = 0;  // kbhit takes one window message per call
  for (int i = 0; i < 3 && !hit; i++) hit = c.ri("kbhit", {});
  EXPECT_EQ(hit, 1);
  c.call("getchr", {});
  EXPECT_EQ(c.res->type, ULI_CHAR);
  EXPECT_EQ(c.res->chr, 'q');
  EXPECT_EQ(c.ri("kbhit", {}), 0);
  // getchr waits, running the idle routine, until a key comes.
  script = {[] {},
            [] {
              plq_synthkey('z', 1, 0, 0);
              plq_synthkey('z', 0, 0, 0);
            }};
  c.call("getchr", {});
  EXPECT_EQ(c.res->chr, 'z');
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(c.ri("kbstate", {}), 0);
}

TEST_F(Con, GetstrTypedAndQueued) {
  C c;
  EXPECT_EQ(c.ri("getstr", {C::I(5), C::I(10)}), -1);  // not a string variable
  EXPECT_EQ(c.ri("getstr", {C::S("alt"), C::I(0)}), -1);
  EXPECT_EQ(c.as(1), "");  // emptied all the same
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "hello", 0, 0, 0), 0);
  EXPECT_EQ(c.ri("getstr", {C::S("alt"), C::I(3)}), 0);
  EXPECT_EQ(c.as(1), "he");  // at most length - 1 characters
  // Typed on the message line after the prompt "> ".
  std::string shown;
  auto type = typekey;
  script = {[&] { shown = vis_msgline.text; },
            type('h'),
            type('i'),
            type('!'),
            type(PLQ_KEY_DELETE),
            type(PLQ_KEY_RETURN)};
  EXPECT_EQ(c.ri("getstr", {C::S(""), C::I(10)}), 0);
  EXPECT_EQ(c.as(1), "hi");
  EXPECT_EQ(shown.substr(0, 2), "> ");
  EXPECT_EQ(c.rs("askstr", {C::S("Name ? "), C::I(0)}), "");
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "abcdef", 0, 0, 0), 0);
  EXPECT_EQ(c.rs("askstr", {C::S(""), C::I(4)}), "abcd");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Con, ValuePromptsFromQueuedAnswers) {
  struct Case {
    const char *fn, *answer;
    double before, after;
    int result;
  } cases[] = {
      {"askint", "12x", 5, 12, 1}, {"askint", "0x1F", 5, 31, 0},    {"askint", "010", 5, 8, 0},
      {"askint", "-7", 5, -7, 0},  {"askint", "", 5, 5, 0},         {"askint", "\x03", 5, 5, 1},
      {"askint", "abc", 5, 0, 1},  {"askdbl", "2.5e3", 1, 2500, 0}, {"askdbl", "1.5mm", 1, 1.5, 1},
      {"askdbl", "\x03", 1, 1, 1},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.fn) + " '" + k.answer + "'");
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, k.answer, 0, 0, 0), 0);
    C c;
    bool real = k.fn[3] == 'd';
    UliCell v = real ? C::D(k.before) : C::I(int(k.before));
    EXPECT_EQ(c.ri(k.fn, {v, C::S("Wert ? "), C::I(10)}), k.result);
    EXPECT_DOUBLE_EQ(real ? c.ad(1) : c.ai(1), k.after);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  // Nothing is asked without a length.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "9", 0, 0, 0), 0);
  C c;
  EXPECT_EQ(c.ri("askint", {C::I(4), C::S(""), C::I(0)}), 0);
  EXPECT_EQ(c.ai(1), 4);
  EXPECT_EQ(vis_iactcount(), 1);
}

int field() {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  return n > 0 ? it[0].ctlid : 0;
}

TEST_F(Con, ValuePromptsInADialog) {
  std::string title, wintitle, shown;
  int key = 0;
  unsigned flags = 0;
  script = {[&] {
    int w = vis_dialwindow(0);
    title = vis_dialquestion(0);
    plq_dlginfo(w, &wintitle, &flags);
    shown = plq_dlggettext(w, field());
    key = vis_dialslotkey(0);
    plq_dlgsettext(w, field(), "42");
    plq_dlgsynthclick(w, VIS_DLG_IDOK);
  }};
  C c;
  EXPECT_EQ(c.ri("askint", {C::I(7), C::S("Anzahl ? "), C::I(10)}), 0);
  EXPECT_EQ(c.ai(1), 42);
  EXPECT_EQ(title, "Anzahl ? ");  // asked inside the dialog, under the program's title
  EXPECT_NE(wintitle, title);
  EXPECT_EQ(shown, "7");
  EXPECT_EQ(key, 3);
  // Cancel keeps the value; a missing prompt gives " ? ".
  script = {[&] {
    int w = vis_dialwindow(0);
    title = vis_dialquestion(0);
    key = vis_dialslotkey(0);
    plq_dlgsettext(w, field(), "1.25");
    plq_dlgsynthclick(w, VIS_DLG_IDCANCEL);
  }};
  EXPECT_EQ(c.ri("askdbl", {C::D(0.5), C::S(""), C::I(10)}), 1);
  EXPECT_DOUBLE_EQ(c.ad(1), 0.5);
  EXPECT_EQ(title, " ? ");
  EXPECT_EQ(key, 4);
  script = {[] {
    int w = vis_dialwindow(0);
    plq_dlgsettext(w, field(), "1.25");
    plq_dlgsynthclick(w, VIS_DLG_IDOK);
  }};
  EXPECT_EQ(c.ri("askdbl", {C::D(0.5), C::S("Wert"), C::I(10)}), 0);
  EXPECT_DOUBLE_EQ(c.ad(1), 1.25);
  // A permanent box of the program stays current and open.
  c.ri("vux_dialaddcontrol", {C::I(4), C::I(0), C::I(0), C::I(0), C::D(0), C::D(0), C::D(0),
                              C::S(""), C::I(0), C::D(1), C::D(1), C::D(10), C::S("Box")});
  ASSERT_EQ(c.ri("vux_dialboxperm", {C::S("Box"), C::I(0), C::D(20), C::D(4)}), 1);
  vis_dialslot = 1;
  script = {[] { plq_dlgsynthclick(vis_dialwindow(0), VIS_DLG_IDOK); }};
  EXPECT_EQ(c.ri("askint", {C::I(3), C::S("Wert"), C::I(10)}), 0);
  EXPECT_EQ(vis_dialslot, 1);
  EXPECT_NE(vis_dialwindow(1), 0);
}

TEST_F(Con, ValuePromptTextFormWithoutDialogs) {
  // No usable dialog slot: the prompt is the text input, typed here; an identifier set by the
  // program stays for the dialog form.
  C c;
  vis_dialslot = 12;
  std::string shown;
  auto type = typekey;
  script = {[&] { shown = vis_msgline.text; },
            type('0'),
            type('x'),
            type('2'),
            type('a'),
            type(PLQ_KEY_RETURN)};
  EXPECT_EQ(c.ri("askint", {C::I(1), C::S("Anzahl ? "), C::I(10)}), 0);
  EXPECT_EQ(c.ai(1), 42);
  EXPECT_EQ(shown.substr(0, 9), "Anzahl ? ");
  EXPECT_EQ(vis_dialslot, 12);
  vis_dialslot = 0;
  vis_dialkey = 77;
  int key = 0;
  script = {[&] {
    key = vis_dialslotkey(0);
    plq_dlgsynthclick(vis_dialwindow(0), VIS_DLG_IDOK);
  }};
  EXPECT_EQ(c.ri("askint", {C::I(1), C::S("Anzahl ? "), C::I(10)}), 0);
  EXPECT_EQ(key, 77);
}

TEST_F(Con, CoordinateAndLengthInputs) {
  C c;
  EXPECT_EQ(c.ri("askcoord", {C::D(0.01), C::D(0.02), C::I(1)}), 1);
  EXPECT_DOUBLE_EQ(c.ad(1), 0.011);
  EXPECT_DOUBLE_EQ(c.ad(2), 0.5);
  EXPECT_EQ(c.ri("askcoord", {C::D(0), C::D(0), C::I(2)}), -1);
  EXPECT_EQ(c.ri("askdist", {C::D(0.003), C::S("Abstand ? "), C::I(15)}), 1);
  EXPECT_DOUBLE_EQ(c.ad(1), 0.006);
  EXPECT_EQ(c.ri("askdist", {C::D(0.003), C::S("x"), C::I(16)}), -1);
  EXPECT_EQ(c.ri("askdist", {C::D(0.003), C::S("x"), C::I(-1)}), -1);
  EXPECT_EQ(ted().calls, (std::vector<std::string>{"askcoord(1)", "askdist(Abstand ? ,15)"}));
  ule_host.askcoord = nullptr;
  EXPECT_EQ(c.ri("askcoord", {C::D(0), C::D(0), C::I(0)}), -1);
}

}  // namespace
