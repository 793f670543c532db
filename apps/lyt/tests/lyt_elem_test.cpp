// Loading, creating, saving and closing elements: the command-line and menu forms, the load
// messages, the backup of a layout without connectivity cache, the save with its date check,
// read-only refusal and companions, save under a name, new elements and the close command.
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "ldm_table.h"
#include "led_ask.h"
#include "lyt_filesfx.h"
#include "lyv_askfx.h"
#include "vis_dlg.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_picture.h"

namespace {

using lyttest::boxes;
using lyttest::calls;
using lyttest::inhistory;
using lyttest::ncalls;

class Elem : public lyttest::FilesTest {
 protected:
  std::string loaded(const std::string &name) const {
    return "Layout '" + name + "' Datei '" + file_ + "' geladen.";
  }
  std::string saved(const std::string &name, const std::string &f) const {
    return "Layout '" + name + "' in Datei '" + f + "' gespeichert.";
  }
};

// Waits until the wall clock begins a new second (element dates have seconds).
void nextsecond() {
  std::time_t t = std::time(nullptr);
  while (std::time(nullptr) == t) usleep(5000);
}

// The text a program of the "_load" event leaves for the load message.
int g_msgkind = 0;
int loadmsgprog(int type, int code, const char *name) {
  lyttest::recprog(type, code, name);
  if (code == LYT_EV_LOAD && g_msgkind) {
    led_st().loadmsgkind = g_msgkind;
    led_st().loadmsg = "Eigene Meldung";
  }
  return 0;
}

TEST_F(Elem, LoadFromTheCommandLine) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  lyt_viewstate().prevzoom = 3;  // a previous view of the element before
  EXPECT_EQ(loadboard(), 0);
  EXPECT_EQ(lyt_viewstate().prevzoom, 0);  // zoom back after the load: the overview
  EXPECT_EQ(led_st().elemclass, 100);
  EXPECT_EQ(led_st().elemname, "board");
  EXPECT_STREQ(lyt_buf().designfile, file_.c_str());
  EXPECT_STREQ(lyt_buf().elemname, "board");
  EXPECT_STREQ(vis_msgline.text, loaded("board").c_str());
  // "_load" ran with the nesting lowered below the running command.
  EXPECT_EQ(ncalls("prog 1 16386@"), 1);
  // No connectivity cache in the file: the layout went into the backup file first.
  EXPECT_TRUE(ldmls::exists(path("d.bak"), 100, "board"));
  // A missing layout is a database error: nothing loaded, the old element stays.
  EXPECT_NE(loadboard("missing"), 0);
  EXPECT_FALSE(inhistory(loaded("missing")));
}

TEST_F(Elem, LoadMessageModes) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  led_shellops().runulprog = loadmsgprog;
  struct Case {
    int kind;
    const char *text;
  } cases[] = {{0, nullptr}, {1, "Eigene Meldung"}, {2, "Eigene Meldung"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    g_msgkind = c.kind;
    vis_msgreset();
    EXPECT_EQ(loadboard(), 0);
    std::string want = c.text ? c.text : loaded("board");
    EXPECT_STREQ(vis_msgline.text, want.c_str());
    EXPECT_EQ(inhistory("geladen."), c.text == nullptr);
  }
  g_msgkind = 0;
}

TEST_F(Elem, LoadKeepsAModifiedElementUnlessAnswered) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(writeboard(file_, "other"), 0);
  ASSERT_EQ(loadboard(), 0);
  // The save question before a load from the menu: class popup answered by the queue.
  led_st().modified = 1;
  EXPECT_EQ(lyt_askmodsave(), 1) << "no answer queued: A";
  struct Case {
    const char *answer;
    int result;
    int modified;
  } cases[] = {{"a", 1, 1}, {"n", 0, 1}, {"j", 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    led_st().modified = 1;
    answer(c.answer);
    EXPECT_EQ(lyt_askmodsave(), c.result);
    EXPECT_EQ(led_st().modified, c.modified);
    vis_clriactqueue();
  }
}

// Changed items set only the data model's flag (the connectivity run after the change): the
// element counts as unsaved for the save questions, the end command and programs all the same.
TEST_F(Elem, ChangedItemsAreUnsavedChanges) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  EXPECT_EQ(lyt_unsaved(), 0) << "a loaded element starts saved";
  led_st().modified = 0;
  ldm_setmodified(1);
  EXPECT_EQ(lyt_unsaved(), 1);
  EXPECT_EQ(lyt_askmodsave(), 1) << "asked; no answer queued: A";
  answer("n");
  EXPECT_EQ(lyt_endcmd(0), 1) << "the end command asks; N ends without saving";
  EXPECT_EQ(vis_iactcount(), 0) << "the question took the answer";
  EXPECT_EQ(lyt_unsaved(), 1);
  answer("j");
  EXPECT_EQ(lyt_askmodsave(), 0);
  EXPECT_EQ(lyt_unsaved(), 0) << "the save clears both flags";
  EXPECT_EQ(ldm_getmodified(), 0);
  lyt_clearunsaved();
  led_st().elemclass = -1;
  ldm_setmodified(1);
  EXPECT_EQ(lyt_unsaved(), 0) << "nothing loaded, nothing unsaved";
  ldm_setmodified(0);
}

TEST_F(Elem, SaveWritesTheElementAndItsEvents) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  led_st().modified = 1;
  calls().clear();
  int r = incommand(201, [] { return led_saveelem(0); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(led_st().modified, 0);
  EXPECT_STREQ(vis_msgline.text, saved("board", file_).c_str());
  // "_save" below the command, then "_savd".
  EXPECT_EQ(calls(), (std::vector<std::string>{"prog 1 16387@0", "prog 1 16396@1"}));
  // Nothing loaded: refused with the level message, nothing to do is no failure.
  ldm_discard();
  led_st().elemclass = -1;
  vis_msgreset();
  EXPECT_EQ(led_saveelem(0), 0);
  EXPECT_STRNE(vis_msgline.text, "");
}

TEST_F(Elem, SaveRefusalsReturnFailure) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  std::uintmax_t size = std::filesystem::file_size(file_);
  auto mtime = std::filesystem::last_write_time(file_);
  // Read-only: refused with -1 (an end or module switch must not take it as saved).
  led_st().readonly = 1;
  led_st().modified = 1;
  calls().clear();
  EXPECT_EQ(led_saveelem(0), -1);
  EXPECT_STREQ(vis_msgline.text, "Layout 'board' ist nur zum Lesen geoeffnet!");
  EXPECT_EQ(led_st().modified, 1);
  EXPECT_EQ(ncalls("prog"), 0);
  // The end command answered J on a read-only element stays in the editor.
  answer("j");
  EXPECT_EQ(lyt_endcmd(0), 0);
  led_st().readonly = 0;
  EXPECT_EQ(std::filesystem::file_size(file_), size);
  EXPECT_EQ(std::filesystem::last_write_time(file_), mtime);
  // Another program rewrote the element: asked; N leaves file and editor unchanged.
  nextsecond();
  ASSERT_EQ(ldmfix::write(file_, 100, "board", ldmls::layout(ldmls::layoutbody("std"))), 0);
  mtime = std::filesystem::last_write_time(file_);
  answer("n");
  EXPECT_EQ(led_saveelem(0), -1);
  EXPECT_EQ(vis_iactcount(), 0);  // the question took the answer
  EXPECT_EQ(std::filesystem::last_write_time(file_), mtime);
  EXPECT_EQ(led_st().modified, 1);
  // J overwrites.
  answer("j");
  EXPECT_EQ(led_saveelem(0), 0);
  EXPECT_EQ(led_st().modified, 0);
}

TEST_F(Elem, SaveWithTheCheckSwitchedOffWarnsAndSaves) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  led_st().drcdisable = 1;
  led_st().modified = 1;
  EXPECT_EQ(led_saveelem(0), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"WARNUNG: DRC wurde deaktiviert!"});
  EXPECT_EQ(led_st().modified, 0);
}

TEST_F(Elem, SaveUnderANameCopiesWhatBelongsToTheTarget) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(ldmfix::write(file_, 201, "board", ldmfix::runlog()), 0);
  std::string other = path("o.ddb");
  ASSERT_EQ(writeboard(other, "copy"), 0);
  ASSERT_EQ(loadboard(), 0);
  struct Case {
    std::string file;
    const char *name;
    bool assign;  // the assignment list was copied to the new name
    bool backup;  // the old target element went into the target's backup first
  } cases[] = {
      {file_, "second", true, false},
      {other, "copy", false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    led_st().modified = 1;
    answer(c.file.c_str());
    answer(c.name);
    EXPECT_EQ(led_saveelem(1), 0);
    EXPECT_TRUE(ldmls::exists(c.file, 100, c.name));
    EXPECT_EQ(ldmls::exists(c.file, 201, c.name), c.assign);
    EXPECT_EQ(ldmls::exists(path("o.bak"), 100, c.name), c.backup);
    EXPECT_STREQ(vis_msgline.text, saved(c.name, c.file).c_str());
    // The loaded element keeps its names; a copy leaves it modified.
    EXPECT_EQ(led_st().elemname, "board");
    EXPECT_EQ(led_st().file, file_);
    EXPECT_EQ(led_st().modified, 1);
  }
  // A cancelled name leaves everything as it was.
  answer(file_.c_str());
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "\x03", 0, 0, 0);
  EXPECT_EQ(led_saveelem(1), 0);
  EXPECT_EQ(led_st().modified, 1);
}

TEST_F(Elem, NewElementFromTheCommandLine) {
  ASSERT_EQ(ldmls::writelibrary(file_), 0);
  calls().clear();
  int r = incommand(203, [&] { return led_newelem(1, file_.c_str(), "fresh"); });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(ldmls::exists(file_, 100, "fresh"));
  EXPECT_EQ(led_st().elemclass, 100);
  EXPECT_EQ(led_st().elemname, "fresh");
  EXPECT_NEAR(led_st().wsux - led_st().wslx, 3779.5275590551187, 1e-3);
  EXPECT_NEAR(led_st().wsuy - led_st().wsly, 3779.5275590551187, 1e-3);
  EXPECT_NEAR(led_st().wslx, 0, 1e-9);
  EXPECT_EQ(calls(), (std::vector<std::string>{"prog 1 16393@0", "prog 1 16386@0"}));
  EXPECT_STREQ(vis_msgline.text, ("Layout 'fresh' Datei '" + file_ + "' geladen.").c_str());
  // The same name again: refused, nothing changes.
  led_st().modified = 1;
  calls().clear();
  r = incommand(203, [&] { return led_newelem(1, file_.c_str(), "fresh"); });
  EXPECT_EQ(r, -1);
  EXPECT_STREQ(vis_msgline.text,
               ("Layout 'fresh' in Datei '" + file_ + "' existiert bereits!").c_str());
  EXPECT_EQ(led_st().modified, 1);
  EXPECT_TRUE(calls().empty());
}

// The menu forms: the class popup, file and name answered by queued interactions.
class ElemMenu : public Elem {
 protected:
  void SetUp() override {
    Elem::SetUp();
    vis_menureset();
    vis_menudispreset();
    vis_menudefbegin(0);
    ASSERT_EQ(led_defineaskmenus(), 0);
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  void TearDown() override {
    vis_menureset();
    Elem::TearDown();
  }
  static void choose(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
};

TEST_F(ElemMenu, LoadAsksClassFileAndName) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(writeboard(file_, "other"), 0);
  choose(0);  // "&Layout"
  answer(file_.c_str());
  answer("other");
  int r = incommand(200, [] { return led_cmdload(0, nullptr, nullptr, 100); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(led_st().elemname, "other");
  EXPECT_STREQ(vis_msgline.text, loaded("other").c_str());
  // The popup's cancel entry: nothing happens.
  choose(15);
  r = incommand(200, [] { return led_cmdload(0, nullptr, nullptr, 100); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(led_st().elemname, "other");
}

TEST_F(ElemMenu, NewestLayoutOfTheFile) {
  ASSERT_EQ(writeboard(file_, "older"), 0);
  nextsecond();
  ASSERT_EQ(writeboard(file_, "newer"), 0);
  nextsecond();
  ASSERT_EQ(ldmfix::write(file_, 101, "zpart", ldmls::layout(ldmls::layoutbody("std"))), 0);
  choose(11);  // the newest layout: the file asked, the name not
  answer(file_.c_str());
  EXPECT_EQ(incommand(200, [] { return led_cmdload(0, nullptr, nullptr, 100); }), 0);
  EXPECT_EQ(led_st().elemname, "newer");
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(ElemMenu, NewElementWithQueuedAnswersRunsOnlyTheLoadEvent) {
  ASSERT_EQ(ldmls::writelibrary(file_), 0);
  choose(1);  // "&Bauteil"
  answer(file_.c_str());
  answer("mypart");
  answer("50");
  answer("20");
  calls().clear();
  int r = incommand(203, [] { return led_newelem(0, nullptr, nullptr); });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(ldmls::exists(file_, 101, "mypart"));
  EXPECT_EQ(led_st().elemclass, 101);
  EXPECT_NEAR(led_st().wsux - led_st().wslx, 50 * 37.795275590551185, 1e-3);
  EXPECT_NEAR(led_st().wsuy - led_st().wsly, 20 * 37.795275590551185, 1e-3);
  EXPECT_EQ(calls(), std::vector<std::string>{"prog 1 16386@0"});
}

// The size dialog of a new element, played by the dialog script.
class ElemDialog : public ElemMenu {
 protected:
  void SetUp() override {
    ElemMenu::SetUp();
    lyvask::g_dlgscript.clear();
    saved_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    ASSERT_EQ(ldmls::writelibrary(file_), 0);
  }
  void TearDown() override {
    vis_entry.idlefn = saved_;
    vis_dlgreset();
    lyvask::g_dlgscript.clear();
    ElemMenu::TearDown();
  }
  // The menu form up to the size: class popup, file and name queued.
  int create(int entry, const char *name) {
    choose(entry);
    answer(file_.c_str());
    answer(name);
    return incommand(203, [] { return led_newelem(0, nullptr, nullptr); });
  }
  int (*saved_)() = nullptr;
};

TEST_F(ElemDialog, SizeAndOriginFromTheDialog) {
  lyvask::field("X :", "50");
  lyvask::field("Y :", "20");
  lyvask::clicklabel("mittig");
  lyvask::click(VIS_DLG_IDOK);
  EXPECT_EQ(create(0, "dlg"), 0);
  EXPECT_TRUE(ldmls::exists(file_, 100, "dlg"));
  EXPECT_NEAR(led_st().wsux - led_st().wslx, 50 * 37.795275590551185, 1e-3);
  EXPECT_NEAR(led_st().wsuy - led_st().wsly, 20 * 37.795275590551185, 1e-3);
  EXPECT_NEAR(led_st().wslx + led_st().wsux, 0, 1e-3);  // centred origin
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
}

TEST_F(ElemDialog, BadSizeIsAnErrorAndCancelStops) {
  lyvask::field("X :", "0");
  lyvask::click(VIS_DLG_IDOK);
  lyvask::click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(create(0, "never"), -1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Ungueltige Elementgroesse angegeben!"});
  EXPECT_FALSE(ldmls::exists(file_, 100, "never"));
}

// The load's element dialog with "Vorschau" ticked: a layout chosen in the list is drawn into
// the preview area, and the image right of the list shows it.
TEST_F(ElemDialog, LoadDialogPreviewsTheLayoutChosen) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  int drawn = -1, ticked = 0, shown = 0;
  lyvask::check([&] {
    ticked = lyvask::win();
    plq_dlgsynthclick(ticked, lyvask::idof(lyvask::itemof("Vorschau")));
  });
  // The dialog built again with the preview switched on (not the ending one).
  std::function<void()> pick = [&] {
    if (vis_dialended() || lyvask::win() == ticked) {
      lyvask::g_dlgscript.push_front(pick);
      return;
    }
    int n = 0, list = -1;
    VisDialItem *items = vis_dialitems(0, &n);
    for (int i = 0; items && i < n && list < 0; ++i)
      if (vis_dlgkind(items[i]) == VIS_DK_LIST) list = i;
    ASSERT_GE(list, 0);
    ASSERT_GE(plq_dlgrowcount(lyvask::win(), lyvask::idof(list)), 1);
    plq_dlgsynthrow(lyvask::win(), lyvask::idof(list), 0, 0, 0);
    int aw = 0, ah = 0, w = 0, h = 0;
    const uint32_t *px = vis_picturepixels(2);
    vis_picturesize(2, &aw, &ah, &w, &h);
    ASSERT_TRUE(px && w > 0 && h > 0);
    // The image beside the list shows the area's picture.
    for (int i = 0; i < n; ++i)
      if (vis_dlgkind(items[i]) == VIS_DK_IMAGE && items[i].ival == 2) shown = items[i].image;
    drawn = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) drawn += px[size_t(y) * size_t(aw) + size_t(x)] != px[0];
    plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDCANCEL);
  };
  lyvask::check(pick);
  choose(0);
  answer(file_.c_str());
  EXPECT_EQ(incommand(200, [] { return led_cmdload(0, nullptr, nullptr, 0); }), -1);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_GT(drawn, 50);
  EXPECT_NE(shown, 0);
}

TEST_F(Elem, NewElementSizesByClass) {
  struct Case {
    int cls;
    double size;
    int origin;
  } cases[] = {{100, 3779.5275590551187, 0},
               {101, 377.9527559055118, 0},
               {102, 37.795275590551185, 1},
               {103, 37.795275590551185, 1}};
  for (const Case &c : cases) {
    EXPECT_NEAR(lyt_newsize(c.cls), c.size, 1e-9) << c.cls;
    EXPECT_EQ(lyt_neworigin(c.cls), c.origin) << c.cls;
  }
}

TEST_F(Elem, CloseAsksAndEmptiesTheEditor) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  struct Case {
    const char *answer;
    int result;
    int elemclass;
  } cases[] = {{"a", -2, 100}, {"n", 0, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_EQ(loadboard(), 0);
    led_st().modified = 1;
    calls().clear();
    answer(c.answer);
    int r = incommand(9005, [] { return led_closeelem(); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(led_st().elemclass, c.elemclass);
    if (c.elemclass < 0) {
      EXPECT_EQ(ldm_elem.cls, -1);
      EXPECT_EQ(led_st().modified, 0);
      EXPECT_EQ(led_st().cmdid, -1);  // restored after the command
      // The update, then "_load" without element, below the command.
      EXPECT_EQ(calls(), (std::vector<std::string>{"update@1", "prog 1 16386@0"}));
    } else {
      EXPECT_TRUE(calls().empty());
    }
    vis_clriactqueue();
  }
  // J with a save that is refused: the failure, the element stays.
  ASSERT_EQ(loadboard(), 0);
  led_st().modified = 1;
  led_st().readonly = 1;
  answer("j");
  EXPECT_EQ(led_closeelem(), -1);
  EXPECT_EQ(led_st().elemclass, 100);
}

}  // namespace
