// Element file management: delete refused for referenced elements and done with companions,
// backup and caches; the netlist's second question; replace keeping the old element in the
// backup; the library update with its list of copied and missing elements and the reload of the
// loaded element; comment read, write, cancel and damaged comments; the file contents in dialog
// and prompt form. Popups, files, names and questions are answered by queued interactions,
// dialogs by the dialog script.
#include "lyt_efiles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "lyt_filesfx.h"
#include "lyv_askfx.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_textwin.h"

namespace {

using ldmtok::Toks;
using lyttest::boxes;
using lyttest::calls;
using lyttest::inhistory;
using lyttest::ncalls;

// Popup 131 entries (class of delete and contents) and popup 130 entries used here.
enum { P131_LAYOUT = 0, P131_PART = 1, P131_PADSTACK = 2, P131_PAD = 3, P131_NETLIST = 4 };
enum { P130_LAYOUT = 0, P130_PART = 1, P130_PRJLAYOUT = 6 };

class Efiles : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    vis_openwin();  // the text window of the prompt forms gets the work area's rows
    vis_menureset();
    vis_menudispreset();
    vis_menudefbegin(0);
    ASSERT_EQ(led_defineaskmenus(), 0);
    ASSERT_EQ(vis_endmainmenu(), 0);
    for (int id : {204, 205, 206, 207, 210}) {
      wired.push_back(id);
      saved.push_back(lyt_sethandler(id, nullptr));
    }
    lyt_efileswire();
    lyvask::g_dlgscript.clear();
    savedidle_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    savedlib_ = lyt_set().library;
    bak_ = led_backupname(file_.c_str(), 0);
    ASSERT_EQ(writeboard(file_, "board"), 0);
  }
  void TearDown() override {
    vis_entry.idlefn = savedidle_;
    vis_dlgreset();
    lyvask::g_dlgscript.clear();
    lyt_set().library = savedlib_;
    vis_nameclr();
    vis_menureset();
    FilesTest::TearDown();
  }
  static void choose(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  static void answers(const std::vector<const char *> &texts) {
    for (const char *t : texts) answer(t);
  }
  // The space bar for the wait at the end of a text window listing (queued first, it also makes
  // the commands take their prompt form).
  static void space() { ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0); }
  // The answers of a prompt form listing of lines in the text window: Return for every full
  // page, then the space bar. A page is the window's rows but the last; a line takes one row
  // for every cols characters and its line end; the end marker is a line of its own. The number
  // of interactions queued.
  static int listing(std::vector<std::string> lines) {
    int rows = 0, cols = 0;
    vis_textwinsize(&rows, &cols);
    lines.push_back(" - Ende -");
    int pages = 1, used = 0;
    for (const std::string &l : lines) {
      int need = int(l.size()) / cols + 1;
      if (used > 0 && used + need > rows - 1) ++pages, used = 0;
      used += need;
    }
    for (int p = 1; p < pages; ++p) answer("");
    space();
    return pages;
  }
  // Runs command id through the dispatcher's table as its handler.
  static int run(int id) {
    return incommand(id, [id] { return lyt_cmdfind(id)->fn(id, 0, 0); });
  }
  static std::string tokens(const std::string &f, int cls, const std::string &name) {
    return ldmfix::dump(ldmfix::readtokens(f, cls, name));
  }
  static bool has(const std::string &f, int cls, const std::string &name) {
    return ldmls::exists(f, cls, name);
  }
  // A part with n pins on padstack via1.
  static Toks part(int n) {
    Toks t = ldmfix::header(-500, -500, 500, 500);
    for (int k = 1; k <= n; ++k)
      t.add(ldmfix::part(true, std::to_string(k), 200.0 * k, 0, 0, 0, 0, "via1", false, 102));
    return t.add(ldmfix::end());
  }
  static Toks cache() { return Toks{}.i(LDM_CACHEHEAD).i(LDM_CACHEEND); }
  static std::string named(int cls, const std::string &name) {
    return std::string(vis_classname(cls)) + " '" + name + "'";
  }

  int (*savedidle_)() = nullptr;
  std::string savedlib_, bak_;
};

// ---- Delete ------------------------------------------------------------------------------

// A referenced element is named with its first referrer and stays; nothing is asked or backed
// up.
TEST_F(Efiles, DeleteRefusedWhileReferenced) {
  // via2 only in a traces element, via3 only in a part.
  ASSERT_EQ(ldmfix::write(file_, 102, "via2", ldmfix::header(-50, -50, 50, 50).add(ldmfix::end())),
            0);
  ASSERT_EQ(ldmfix::write(file_, 102, "via3", ldmfix::header(-50, -50, 50, 50).add(ldmfix::end())),
            0);
  ASSERT_EQ(
      ldmfix::write(file_, 150, "t2",
                    ldmfix::via(true, 0, 0, 0, 0, 0, "via2", false, true, -1).add(ldmfix::end())),
      0);
  Toks p = ldmfix::header(-500, -500, 500, 500);
  p.add(ldmfix::part(true, "1", 0, 0, 0, 0, 0, "via3", false, 102)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(file_, 101, "dip1", p), 0);
  struct Case {
    int entry, cls;
    const char *name;
    std::string text;
  } cases[] = {
      {P131_PADSTACK, 102, "via1",
       named(102, "via1") + " wird von " + named(100, "board") +
           " referenziert (Via/Standardvia)!"},
      {P131_PADSTACK, 102, "via2",
       named(102, "via2") + " wird von " + named(150, "t2") +
           " referenziert (Pin/Via/Standardvia)!"},
      {P131_PADSTACK, 102, "via3",
       named(102, "via3") + " wird von " + named(101, "dip1") +
           " referenziert (Pin/Via/Standardvia)!"},
      {P131_PAD, 103, "pad1",
       named(103, "pad1") + " wird von " + named(102, "via1") + " referenziert!"},
      {P131_PART, 101, "dip14",
       named(101, "dip14") + " wird von " + named(100, "board") + " referenziert!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_msgreset();
    choose(c.entry);
    answers({file_.c_str(), c.name});
    EXPECT_EQ(run(205), -1);
    EXPECT_TRUE(inhistory(c.text)) << vis_msgline.text;
    EXPECT_TRUE(has(file_, c.cls, c.name));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_TRUE(ldmls::allclosed());
  }
  EXPECT_FALSE(has(bak_, 102, "via1"));
  EXPECT_EQ(ldmls::check(file_), "");
}

// A layout goes with its traces, cache, rule parameters, router data and parameters and its
// parameter set (missing ones are no error); the netlist and the other layout's cache stay; the
// backup holds the layout with its companions.
TEST_F(Efiles, DeleteLayoutTakesItsCompanions) {
  ASSERT_EQ(writeboard(file_, "other"), 0);
  for (const char *n : {"board", "other"}) ASSERT_EQ(ldmfix::write(file_, 151, n, cache()), 0);
  ASSERT_EQ(ldmfix::write(file_, 301, "board", Toks{}.i(5)), 0);
  ASSERT_EQ(ldmfix::write(file_, 402, "board", Toks{}.i(7)), 0);
  const std::string layout = tokens(file_, 100, "board");
  choose(P131_LAYOUT);
  answers({file_.c_str(), "board", "j"});
  EXPECT_EQ(run(205), 0);
  for (int cls : {100, 150, 151, 160, 301, 402}) EXPECT_FALSE(has(file_, cls, "board")) << cls;
  EXPECT_TRUE(has(file_, 200, "board"));
  EXPECT_TRUE(has(file_, 151, "other"));
  EXPECT_EQ(tokens(bak_, 100, "board"), layout);
  for (int cls : {150, 160, 301, 402}) EXPECT_TRUE(has(bak_, cls, "board")) << cls;
  EXPECT_EQ(vis_msgline.text, named(100, "board") + " in Datei '" + file_ + "' geloescht.");
  EXPECT_EQ(ldmls::check(file_), "");
}

// Any other element makes every connectivity cache of the file stale.
TEST_F(Efiles, DeleteLibraryElementDropsEveryCache) {
  ASSERT_EQ(ldmfix::write(file_, 101, "spare", part(2)), 0);
  for (const char *n : {"board", "other"}) ASSERT_EQ(ldmfix::write(file_, 151, n, cache()), 0);
  choose(P131_PART);
  answers({file_.c_str(), "spare", "j"});
  EXPECT_EQ(run(205), 0);
  EXPECT_FALSE(has(file_, 101, "spare"));
  EXPECT_FALSE(has(file_, 151, "board"));
  EXPECT_FALSE(has(file_, 151, "other"));
  EXPECT_TRUE(has(bak_, 101, "spare"));
  EXPECT_TRUE(has(file_, 100, "board"));
}

// The netlist's second question comes only with an assignment list; a refusal of either
// question changes nothing.
TEST_F(Efiles, NetlistQuestions) {
  struct Case {
    bool assigned;
    std::vector<const char *> replies;
    bool deleted;
  } cases[] = {
      {true, {"j", "n"}, false},
      {true, {"n"}, false},
      {true, {"j", "j"}, true},
      {false, {"j"}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.replies.size() * 10 + c.assigned);
    std::remove(bak_.c_str());
    ASSERT_EQ(ldmfix::write(file_, 200, "board", ldmls::netlist()), 0);
    ASSERT_EQ(ldmfix::write(file_, 202, "board", Toks{}.i(0)), 0);
    if (c.assigned) {
      ASSERT_EQ(ldmfix::write(file_, 201, "board", Toks{}.i(7).s("u1").i(0)), 0);
    }
    boxes().clear();
    choose(P131_NETLIST);
    answers({file_.c_str(), "board"});
    answers(c.replies);
    run(205);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_TRUE(boxes().empty());  // every question was answered from the queue
    EXPECT_EQ(has(file_, 200, "board"), !c.deleted);
    EXPECT_EQ(has(file_, 201, "board"), c.assigned && !c.deleted);
    EXPECT_EQ(has(file_, 202, "board"), !c.deleted);
    EXPECT_EQ(has(bak_, 200, "board"), c.deleted);
    EXPECT_EQ(has(bak_, 201, "board"), c.deleted && c.assigned);
    EXPECT_TRUE(has(file_, 100, "board"));
  }
}

// ---- Replace -----------------------------------------------------------------------------

TEST_F(Efiles, ReplaceKeepsTheOldElementInTheBackup) {
  const std::string src = path("src.ddb");
  ASSERT_EQ(ldmls::writelibrary(src), 0);
  ASSERT_EQ(ldmfix::write(src, 101, "dip14", part(3)), 0);
  ASSERT_EQ(ldmfix::write(file_, 151, "board", cache()), 0);
  const std::string before = tokens(file_, 101, "dip14"), fresh = tokens(src, 101, "dip14");
  ASSERT_NE(before, fresh);
  struct Case {
    std::string source;
    const char *reply;
    bool replaced;
    std::string text;  // error message
  } cases[] = {
      {src, "n", false, ""},
      {file_, nullptr, false, "Quell- und Zieldateiname sind identisch!"},
      {src, "j", true, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source + (c.reply ? c.reply : "-"));
    choose(P130_PART);
    answers({file_.c_str(), "dip14", c.source.c_str()});
    if (c.reply) answer(c.reply);
    EXPECT_EQ(run(204), c.replaced ? 0 : -1);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(tokens(file_, 101, "dip14"), c.replaced ? fresh : before);
    EXPECT_EQ(has(file_, 151, "board"), !c.replaced);
    if (!c.text.empty()) {
      EXPECT_EQ(vis_msgline.text, c.text);
    }
  }
  EXPECT_EQ(tokens(bak_, 101, "dip14"), before);
  EXPECT_EQ(vis_msgline.text,
            named(101, "dip14") + " in Datei '" + file_ + "' mit allen Referenzen ersetzt.");
  EXPECT_EQ(ldmls::check(file_), "");
}

// A layout comes with the netlist, traces, rule parameters and router parameters the source has.
TEST_F(Efiles, ReplaceLayoutBringsItsCompanions) {
  const std::string src = path("src.ddb");
  ASSERT_EQ(writeboard(src, "board"), 0);
  ASSERT_EQ(ldmfix::write(src, 150, "board", ldmfix::end()), 0);
  ASSERT_EQ(ldmfix::write(src, 200, "board", ldmls::netlist("9")), 0);
  ASSERT_EQ(ldmfix::write(src, 301, "board", Toks{}.i(3)), 0);
  ASSERT_NE(tokens(file_, 150, "board"), tokens(src, 150, "board"));
  choose(P130_LAYOUT);
  answers({file_.c_str(), "board", src.c_str(), "j"});
  EXPECT_EQ(run(204), 0);
  for (int cls : {100, 150, 160, 200, 301})
    EXPECT_EQ(tokens(file_, cls, "board"), tokens(src, cls, "board")) << cls;
  EXPECT_TRUE(has(bak_, 150, "board"));
  EXPECT_NE(tokens(bak_, 150, "board"), tokens(src, 150, "board"));
}

// ---- Library update ----------------------------------------------------------------------

class Update : public Efiles {
 protected:
  void SetUp() override {
    Efiles::SetUp();
    lib_ = path("lib.ddb");
    // The library: a newer dip14 and via1, but no pad1.
    ASSERT_EQ(ldmfix::write(lib_, 101, "dip14", part(3)), 0);
    ASSERT_EQ(ldmfix::write(lib_, 102, "via1",
                            ldmfix::header(-60, -60, 60, 60)
                                .add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103))
                                .add(ldmfix::end())),
              0);
    lyt_set().library = lib_;
  }
  // The queued answers of the command up to the source confirmation.
  void ask() {
    choose(P130_LAYOUT);
    answers({file_.c_str(), "board", lib_.c_str()});
  }
  std::vector<std::string> expected() const {
    return {"Update Bibliothek fuer Layout board in '" + file_ + "'.",
            "Quellbibliothek '" + lib_ + "'.",
            "",
            "Folgende Elemente kopiert:",
            "Bauteil dip14",
            "Padstack via1",
            "2 Elemente kopiert. 1 Elemente nicht gefunden.",
            "",
            "Folgende Elemente nicht in Quellbibliothek gefunden:",
            "Pad pad1"};
  }
  std::string lib_;
};

// Prompt form: the list names the missing pad; the file gets the library's part and padstack.
TEST_F(Update, ListNamesTheMissingElements) {
  ASSERT_EQ(ldmfix::write(file_, 151, "board", cache()), 0);
  const std::string pad = tokens(file_, 103, "pad1");
  ask();
  listing(expected());
  EXPECT_EQ(run(206), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(lyt_updatelines(100, "board", file_.c_str(), lib_.c_str()), expected());
  EXPECT_EQ(vis_msgline.text,
            "3 von Layout 'board'/'" + file_ + "' referenzierte Bibliotheksteile ersetzt.");
  EXPECT_EQ(tokens(file_, 101, "dip14"), tokens(lib_, 101, "dip14"));
  EXPECT_EQ(tokens(file_, 102, "via1"), tokens(lib_, 102, "via1"));
  EXPECT_EQ(tokens(file_, 103, "pad1"), pad);
  EXPECT_FALSE(has(file_, 151, "board"));
  EXPECT_EQ(ldmls::check(file_), "");
}

// Dialog form: one read-only text in the dialog "Update Bibliothek"; all copied gives the short
// count line.
TEST_F(Update, DialogShowsTheList) {
  ASSERT_EQ(ldmfix::write(lib_, 103, "pad1", ldmfix::header(-5, -5, 5, 5).add(ldmfix::end())), 0);
  std::string shown;
  lyvask::check([&] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i)
      if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TEXT)
        shown = plq_dlggettext(lyvask::win(), it[i].ctlid);
  });
  lyvask::click(VIS_DLG_IDOK);
  ask();
  EXPECT_EQ(run(206), 0);
  EXPECT_EQ(shown, "Update Bibliothek fuer Layout board in '" + file_ + "'.\r\nQuellbibliothek '" +
                       lib_ +
                       "'.\r\n\r\nFolgende Elemente kopiert:\r\nBauteil dip14\r\nPadstack via1\r\n"
                       "Pad pad1\r\n3 Elemente kopiert.");
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
}

// The loaded element: reloaded when it was not modified or was saved at the question; N goes
// on without reload; A stops before anything is copied.
TEST_F(Update, LoadedElementReloadedUnlessKeptModified) {
  struct Case {
    bool modified;
    const char *reply;
    bool updated, reloaded;
  } cases[] = {
      {false, nullptr, true, true},
      {true, "n", true, false},
      {true, "a", false, false},
      {true, "j", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "-");
    std::remove(file_.c_str());
    ASSERT_EQ(writeboard(file_, "board"), 0);
    ASSERT_EQ(loadboard(), 0);
    led_st().modified = c.modified;
    calls().clear();
    ask();
    if (c.reply) answer(c.reply);
    const int queued = listing(expected());
    run(206);
    EXPECT_EQ(vis_iactcount(), c.updated ? 0 : queued);  // A: the list is not shown
    vis_clriactqueue();
    EXPECT_EQ(tokens(file_, 101, "dip14") == tokens(lib_, 101, "dip14"), c.updated);
    EXPECT_EQ(ncalls("prog 1 16386"), c.reloaded ? 1 : 0);
    EXPECT_EQ(led_st().elemclass, 100);
    EXPECT_EQ(led_st().modified, c.modified && !c.reloaded ? 1 : 0);
  }
}

// ---- Comment -----------------------------------------------------------------------------

TEST_F(Efiles, CommentReader) {
  std::string longtext(LYT_COMMENTMAX + 1, 'x');
  struct Case {
    const char *what;
    bool present;
    Toks toks;
    int rc;
    std::string comment;
  } cases[] = {
      {"none", false, Toks{}, 0, ""},
      {"plain", true, Toks{}.i(1).s("abc").i(0), 0, "abc"},
      {"no end", true, Toks{}.i(1).s("abc"), 0, "abc"},
      {"longest", true, Toks{}.i(1).s(longtext.substr(1)).i(0), 0, longtext.substr(1)},
      {"too long", true, Toks{}.i(1).s(longtext).i(0), -1, ""},
      {"string first", true, Toks{}.s("abc").i(0), -1, ""},
      {"tag 2", true, Toks{}.i(2).s("abc").i(0), -1, ""},
      {"tag only", true, Toks{}.i(1), -1, ""},
      {"empty", true, Toks{}, -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string f = path(std::string("c") + std::to_string(&c - cases) + ".ddb");
    ASSERT_EQ(ldmfix::write(f, 101, "p", part(1)), 0);
    if (c.present) {
      ASSERT_EQ(ldmfix::write(f, 101 + DDB_CLASS_COMMENT, "p", c.toks), 0);
    }
    DdbHandle h = ddb_open(f.c_str(), 0);
    ASSERT_GE(h, 0);
    ddb_error = DdbError{};
    char comment[LYT_COMMENTMAX + 1] = "junk";
    EXPECT_EQ(lyt_readcomment(h, 101, "p", comment), c.rc);
    EXPECT_EQ(comment, c.comment);
    if (c.rc != 0) {
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
      EXPECT_STREQ(ddb_error.elemname, "p");
      EXPECT_NE(std::string(ddb_error.filename).find(f.substr(f.rfind('/'))), std::string::npos);
    }
    EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE);
    ddb_close(h);
  }
}

// Written and read back; the cancel answer keeps it; the loaded element keeps the new comment.
TEST_F(Efiles, CommentRoundTripAndCancel) {
  auto comment = [this](int cls, const char *name) {
    DdbHandle h = ddb_open(file_.c_str(), 0);
    char c[LYT_COMMENTMAX + 1] = "?";
    int rc = lyt_readcomment(h, cls, name, c);
    ddb_close(h);
    return rc == 0 ? std::string(c) : "error";
  };
  EXPECT_EQ(comment(101, "dip14"), "");
  struct Case {
    const char *reply, *expect;
  } cases[] = {{"Zweireihig\r\n14 Pins", "Zweireihig\r\n14 Pins"},
               {"\x03", "Zweireihig\r\n14 Pins"},
               {"", ""}};
  for (const Case &c : cases) {
    choose(P130_PART);
    answers({file_.c_str(), "dip14", c.reply});
    EXPECT_EQ(run(210), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(comment(101, "dip14"), c.expect);
  }
  ASSERT_EQ(loadboard(), 0);
  choose(P130_PRJLAYOUT);
  answers({"board", "Platine"});
  EXPECT_EQ(run(210), 0);
  EXPECT_STREQ(ldm_elem.comment, "Platine");
  EXPECT_EQ(comment(100, "board"), "Platine");
  // The loaded element's comment is offered, not the file's.
  ASSERT_EQ(ldmfix::write(file_, 100 + DDB_CLASS_COMMENT, "board", Toks{}.s("bad")), 0);
  choose(P130_PRJLAYOUT);
  answers({"board", "Neu"});
  EXPECT_EQ(run(210), 0);
  EXPECT_EQ(comment(100, "board"), "Neu");
}

// A damaged comment is the database error; nothing is asked.
TEST_F(Efiles, DamagedCommentIsShown) {
  ASSERT_EQ(ldmfix::write(file_, 101 + DDB_CLASS_COMMENT, "dip14", Toks{}.s("x")), 0);
  choose(P130_PART);
  answers({file_.c_str(), "dip14", "unused"});
  EXPECT_EQ(run(210), -1);
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_GT(vis_msgline.count, 0);
}

// ---- Contents ----------------------------------------------------------------------------

TEST_F(Efiles, FileListSortedWithComments) {
  ASSERT_EQ(ldmfix::write(file_, 101, "a7", part(1)), 0);
  ASSERT_EQ(ldmfix::write(file_, 101 + DDB_CLASS_COMMENT, "dip14", Toks{}.i(1).s("DIL").i(0)), 0);
  ASSERT_EQ(ldmfix::write(file_, 101 + DDB_CLASS_COMMENT, "a7", Toks{}.s("damaged")), 0);
  std::vector<std::string> lines;
  EXPECT_EQ(lyt_filelist(file_.c_str(), 101, 1, &lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"a7", "dip14 DIL"}));
  EXPECT_EQ(lyt_filelist(file_.c_str(), 101, 0, &lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"a7", "dip14"}));
  EXPECT_EQ(lyt_filelist(file_.c_str(), 501, 1, &lines), 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lyt_filelist(path("none.ddb").c_str(), 101, 1, &lines), -1);
  EXPECT_TRUE(ldmls::allclosed());
}

TEST_F(Efiles, NameColumns) {
  struct Case {
    std::vector<std::string> names;
    int cols;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, 80, {}},
      {{"a", "b", "c"}, 40, {" : a" + std::string(16, ' ') + " : b", " : c"}},
      {{"a", "b"}, 10, {" : a", " : b"}},
      {{"abcdefghijklmnopqrstuv", "x"}, 60, {" : abcdefghijklmnopqrstuv : x"}},
  };
  for (const Case &c : cases) EXPECT_EQ(lyt_namecolumns(c.names, c.cols), c.lines) << c.cols;
}

TEST_F(Efiles, ContentsDialog) {
  ASSERT_EQ(ldmfix::write(file_, 101 + DDB_CLASS_COMMENT, "dip14", Toks{}.i(1).s("DIL").i(0)), 0);
  std::vector<std::string> labels;
  std::string text;
  lyvask::check([&] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i) {
      unsigned k = it[i].flags & VIS_DK_KINDMASK;
      if (k == VIS_DK_LABEL) labels.push_back(it[i].label);
      if (k == VIS_DK_TEXT) text = plq_dlggettext(lyvask::win(), it[i].ctlid);
    }
  });
  lyvask::click(VIS_DLG_IDOK);
  choose(P131_PART);
  answer(file_.c_str());
  EXPECT_EQ(run(207), 0);
  EXPECT_EQ(labels, (std::vector<std::string>{"Datei : " + file_, "Typ : Bauteil"}));
  EXPECT_EQ(text, "dip14 DIL");
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
}

// Colour tables are listed from the colour file without a file question.
TEST_F(Efiles, ContentsOfColourTablesFromTheColourFile) {
  const std::string saved = lyt_set().colorfile, colors = path("lyt.dat");
  lyt_set().colorfile = colors;
  ASSERT_EQ(ldmfix::write(colors, 501, "hell", Toks{}.i(0)), 0);
  ASSERT_EQ(ldmfix::write(colors, 501, "dunkel", Toks{}.i(0)), 0);
  std::string file, text;
  lyvask::check([&] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i) {
      unsigned k = it[i].flags & VIS_DK_KINDMASK;
      if (k == VIS_DK_LABEL && file.empty()) file = it[i].label;
      if (k == VIS_DK_TEXT) text = plq_dlggettext(lyvask::win(), it[i].ctlid);
    }
  });
  lyvask::click(VIS_DLG_IDOK);
  choose(5);  // "%&Farben"
  EXPECT_EQ(run(207), 0);
  lyt_set().colorfile = saved;
  EXPECT_EQ(file, "Datei : " + colors);
  EXPECT_EQ(text, "dunkel\r\nhell");
  EXPECT_EQ(vis_iactcount(), 0);
}

// Prompt form: pages of the text window, each but the last ending with the question; "a" stops.
TEST_F(Efiles, ContentsPromptPages) {
  for (int k = 0; k < 120; ++k)
    ASSERT_EQ(ldmfix::write(file_, 103, "p" + std::to_string(k), part(0)), 0);
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  // The queued answers make it the prompt form: heading and the names in columns.
  choose(P131_PAD);
  answer(file_.c_str());
  std::vector<std::string> names;
  for (int k = 0; k < 120; ++k) names.push_back("p" + std::to_string(k));
  names.push_back("pad1");
  std::sort(names.begin(), names.end());
  std::vector<std::string> shown = lyt_namecolumns(names, cols);
  shown.insert(shown.begin(), "Typ : Pad / Datei : " + file_);
  ASSERT_GT(listing(shown), 2);
  EXPECT_EQ(run(207), 0);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_EQ(led_st().textscreen, 0);  // the layout drawn again
  // A stops at the first page: the space bar is not waited for.
  choose(P131_PAD);
  answers({file_.c_str(), "a"});
  space();
  EXPECT_EQ(run(207), 0);
  EXPECT_EQ(vis_iactcount(), 1);
}

}  // namespace
