// The shared file contents listing under each program's class popup, fixed files and dialog key:
// the dialog with the names and comments of one class (also an empty class), the key under
// which the dialog's size is kept, a fixed file taken without a question, a cancelled popup or
// file question, a missing file, a class without display name, and the text window form.
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_fixture.h"
#include "led_filecontents.h"
#include "led_state.h"
#include "lyt_textlist.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_textwin.h"

namespace {

using ldmtok::Toks;
using namespace lyvask;

int g_class = -1;     // the class popup's answer
std::string g_fixed;  // the fixed file of g_fixedclass ("" none)
int g_fixedclass = -1;
int g_popups = 0;      // class popups shown
std::string g_screen;  // what the text window got

void record(const char *text) { g_screen += text; }

int classpopup() {
  ++g_popups;
  return g_class;
}
int fixedfile(int cls, char *f, int size) {
  if (cls != g_fixedclass || g_fixed.empty()) return 0;
  std::snprintf(f, size_t(size), "%s", g_fixed.c_str());
  return 1;
}

// What the listing dialog showed: labels and the text.
struct Shown {
  std::vector<std::string> labels;
  std::string text;
  int dialogs = 0;
};

class Contents : public AskDlg {
 protected:
  void SetUp() override {
    AskDlg::SetUp();
    saved_ = led_shellops();
    led_shellops().contentsclass = classpopup;
    led_shellops().contentsfile = fixedfile;
    g_class = 101, g_fixed.clear(), g_fixedclass = -1, g_popups = 0;
    file_ = path("board.ddb");
    ASSERT_EQ(ldmfix::write(file_, 101, "dip14", Toks{}.i(0)), 0);
    ASSERT_EQ(ldmfix::write(file_, 101, "a7", Toks{}.i(0)), 0);
    ASSERT_EQ(ldmfix::write(file_, 101 + DDB_CLASS_COMMENT, "dip14", Toks{}.i(1).s("DIL").i(0)), 0);
  }
  void TearDown() override {
    led_shellops() = saved_;
    AskDlg::TearDown();
  }
  // Notes what the dialog shows, then OK.
  static void look(Shown *s) {
    check([s] {
      ++s->dialogs;
      int n = 0;
      VisDialItem *it = vis_dialitems(0, &n);
      for (int i = 0; i < n; ++i) {
        unsigned k = it[i].flags & VIS_DK_KINDMASK;
        if (k == VIS_DK_LABEL) s->labels.push_back(it[i].label);
        if (k == VIS_DK_TEXT) s->text = plq_dlggettext(win(), it[i].ctlid);
      }
    });
    click(VIS_DLG_IDOK);
  }
  LedShellOps saved_{};
  std::string file_;
};

// Names in the database's order with their comments, under the program's dialog key (the
// layout editor's 1002, the autorouter's 1001); an empty class shows an empty text.
TEST_F(Contents, DialogUnderTheProgramsKey) {
  struct Case {
    int key, cls;
    const char *type, *text;
  } cases[] = {
      {1001, 101, "Typ : Bauteil", "a7\r\ndip14 DIL"},
      {1001, 102, "Typ : Padstack", ""},
      {1002, 101, "Typ : Bauteil", "a7\r\ndip14 DIL"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    vis_dlgreset();
    led_st().profile.dlgcontents = c.key;
    g_class = c.cls;
    answer(file_.c_str());
    Shown s;
    look(&s);
    EXPECT_EQ(led_filecontents(), 0);
    EXPECT_EQ(s.dialogs, 1);
    EXPECT_EQ(s.labels, (std::vector<std::string>{"Datei : " + file_, c.type}));
    EXPECT_EQ(s.text, c.text);
    double w = 0, h = 0;
    EXPECT_EQ(vis_dialgetpos(c.key, &w, &h), 0);
    if (c.key == 1001) {
      EXPECT_EQ(vis_dialgetpos(1002, &w, &h), -1);
    }  // none shown there yet
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

// A class the program reads from its own file is listed from there without a file question.
TEST_F(Contents, FixedFileIsNotAsked) {
  const std::string colours = path("lyt.dat");
  ASSERT_EQ(ldmfix::write(colours, 501, "hell", Toks{}.i(0)), 0);
  g_class = 501, g_fixedclass = 501, g_fixed = colours;
  Shown s;
  look(&s);
  EXPECT_EQ(led_filecontents(), 0);
  ASSERT_EQ(s.labels.size(), 2u);
  EXPECT_EQ(s.labels[0], "Datei : " + colours);
  EXPECT_EQ(s.text, "hell");
  // Other classes still ask the design file.
  g_class = 101;
  answer(file_.c_str());
  Shown t;
  look(&t);
  EXPECT_EQ(led_filecontents(), 0);
  EXPECT_EQ(t.text, "a7\r\ndip14 DIL");
  EXPECT_EQ(vis_iactcount(), 0);
}

// Ends without a listing: the popup cancelled (nothing else asked), an empty file name, a class
// without display name, a missing file (the database error on the message line).
TEST_F(Contents, EndsWithoutListing) {
  struct Case {
    int cls;
    const char *file;  // queued answer, null: none
    int popups, left;  // class popups shown, queued answers left
    const char *msg;   // the message line ("%s": the file)
  } cases[] = {
      {-1, "unused", 1, 1, ""},
      {101, "", 1, 0, "Ungueltiger Name ''!"},
      {4095, "unused", 1, 1, ""},
      {101, "none.ddb", 1, 0, "Datei '%s' nicht gefunden/leer!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cls);
    vis_clriactqueue();
    vis_clrmsg();
    g_popups = 0, g_class = c.cls;
    const std::string f = c.file[0] == 'n' ? path(c.file) : std::string(c.file);
    answer(f.c_str());
    Shown s;
    look(&s);
    EXPECT_EQ(led_filecontents(), -1);
    EXPECT_EQ(g_popups, c.popups);
    EXPECT_EQ(s.dialogs, 0);
    EXPECT_EQ(vis_iactcount(), c.left);
    std::string msg = c.msg;
    if (msg.find("%s") != std::string::npos) msg.replace(msg.find("%s"), 2, f);
    EXPECT_EQ(msgline(), msg);
    g_dlgscript.clear();
  }
}

// With a queued answer no dialog can be shown: the heading and the names (without comments, in
// columns) go to the text window, the list ends with the end mark and waits for the space bar.
TEST_F(Contents, TextWindowForm) {
  vis_openwin();
  const LytTextSink saved = lyt_textsink();
  lyt_textsink() = record;
  g_screen.clear();
  answer(file_.c_str());
  ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0);
  Shown s;
  look(&s);
  EXPECT_EQ(led_filecontents(), 0);
  lyt_textsink() = saved;
  g_dlgscript.clear();
  EXPECT_EQ(s.dialogs, 0);
  EXPECT_EQ(vis_iactcount(), 0);  // the space bar was waited for
  const std::string head = "Typ : Bauteil / Datei : " + file_;
  EXPECT_NE(g_screen.find(head), std::string::npos) << g_screen;
  EXPECT_LT(g_screen.find(head), g_screen.find(" : a7")) << g_screen;
  EXPECT_LT(g_screen.find(" : a7"), g_screen.find(" : dip14")) << g_screen;
  EXPECT_LT(g_screen.find(" : dip14"), g_screen.find(" - Ende -")) << g_screen;
  EXPECT_EQ(g_screen.find("DIL"), std::string::npos);
}

}  // namespace
