// Program bindings and the functions around them: function keys and keys, menu bindings and
// their command ids, the key names shown on bound menu entries, menu entries and history
// entries as command strings, the queued key that runs its program, and the two inputs that call
// back into the program (compiled programs run with synthesized dialog input and a point input
// of the test editor).
#include <deque>
#include <fstream>
#include <functional>

#include "plq_dialog.h"
#include "tst_run.h"
#include "ul_testutil.h"
#include "uled_host.h"
#include "vis_cmd.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

using namespace uledfx;

double pointstart = 0.01;  // where the test editor's point input starts the callback, metres

class Bind : public UledScript {
 protected:
  void SetUp() override {
    UledScript::SetUp();
    sethooks();
    vis_menureset();
    vis_menudefbegin(0);
    vis_defmenu(1, 1);
    vis_menuaddalways(1, "&Datei");
    vis_menuaddalways(2, "&Ende");
    vis_endmainmenu();
  }
  void TearDown() override {
    vis_frameform.style = 0;
    vis_cmdloopreset();
    vis_cmdhistreset();
    vis_menureset();
    UledScript::TearDown();
  }
  static void sethooks() {
    ule_host.rebuildmenus = [] { tlog("rebuildmenus()"); };
    ule_host.undoname = [](int redo, int n, char *name, int limit) {
      const char *names[2] = {"Linie", "Kreis"};
      if (n != 0) return -1;
      std::snprintf(name, size_t(limit) + 1, "%s", names[redo]);
      return 0;
    };
    // The call-out resolves the program as the editor does (binding first).
    ule_host.runulprog = [](int type, int code, const char *) {
      char name[201] = "";
      uli_findeventprog(-1, code, 0, "lyt", name, 200);
      tlog("runulprog(" + std::to_string(type) + "," + std::to_string(code) + "," + name + ")");
      return 0;
    };
    ule_host.inpointmenu = [](double x0, double y0, double *x, double *y, int mode,
                              int (*cb)(double *, double *)) {
      double ux = pointstart * ULI_TOUNITS, uy = pointstart * ULI_TOUNITS;
      int r = cb(&ux, &uy);
      tlog("inpointmenu(" + std::to_string(x0) + "," + std::to_string(y0) + "," +
           std::to_string(mode) + ") callback " + std::to_string(r));
      *x = ux * ULI_TOMETRES, *y = uy * ULI_TOMETRES;
      return 9;
    };
  }
  // The key shown on entry e of menu 1 (-2 when there is no such entry).
  static int key(int e) {
    VisMenu *m = vis_findmenu(1);
    int i = vis_findmenuentry(m, e);
    return i < 0 ? -2 : m->entries[size_t(i)]->key;
  }
  // Compiles source as program name into the program database of the test and runs it with the
  // test editor's hooks; the run's result (errors in uli_err).
  int run(const std::string &name, const std::string &source) {
    EXPECT_TRUE(tst_needprogram("opk"));
    std::ofstream(dir + "/" + name + ".opk") << source;
    std::string db = dir + "/prog.vdb";
    TstRun cc = tst_runprogram(dir, "opk", {name + ".opk", "-cp", name, "-ulp", db});
    EXPECT_EQ(cc.code, 0) << cc.out;
    char cwd[4096];
    EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    int pos = 0, rc = uli_run(&pos, name.c_str(), db.c_str(), 0);
    EXPECT_EQ(chdir(cwd), 0);
    return rc;
  }
  std::string out(const std::string &name) { return ul_slurp(dir + "/" + name + ".out"); }
};

TEST_F(Bind, FunctionKeysAndKeys) {
  C c;
  EXPECT_EQ(c.ri("vux_deffuncprog", {C::I(3), C::S("myprog")}), 0);
  EXPECT_GE(uli_bindfind(-1, 0x8200), 0);
  EXPECT_EQ(c.rs("vux_getfuncprog", {C::I(3)}), "myprog");
  EXPECT_EQ(c.ri("vux_deffuncprog", {C::I(3), C::S("")}), 0);
  EXPECT_EQ(c.ri("vux_deffuncprog", {C::I(3), C::S("")}), -1);
  EXPECT_EQ(c.rs("vux_getfuncprog", {C::I(3)}), "");
  EXPECT_EQ(c.ri("vux_defkeyprog", {C::I(-65), C::S("p")}), 0);
  EXPECT_GE(uli_bindfind(-1, 191), 0);
  EXPECT_EQ(c.rs("vux_getkeyprog", {C::I(191)}), "p");
  EXPECT_EQ(c.rs("vux_getkeyprog", {C::I(-65)}), "p");
  struct Range {
    const char *fn;
    int n;
  } refused[] = {{"vux_deffuncprog", 0},
                 {"vux_deffuncprog", 129},
                 {"vux_defkeyprog", -128},
                 {"vux_defkeyprog", 283}};
  for (const Range &r : refused) {
    EXPECT_EQ(c.ri(r.fn, {C::I(r.n), C::S("x")}), -1) << r.fn << " " << r.n;
    EXPECT_EQ(c.ri(r.fn, {C::I(r.n)}), -1) << r.fn << " without program";
  }
  EXPECT_EQ(c.rs("vux_getfuncprog", {C::I(129)}), "");
  EXPECT_EQ(c.rs("vux_getkeyprog", {C::I(283)}), "");
  EXPECT_EQ(c.ri("vux_deffuncprog", {C::I(128), C::S("last")}), 0);
  EXPECT_EQ(c.ri("vux_defkeyprog", {C::I(282), C::S("high")}), 0);
  EXPECT_EQ(c.ri("vux_defkeyprog", {C::I(191), C::S("q")}), 0);  // replaces the text
  EXPECT_EQ(uli_bindcount(), 3);
  // The runtime finds bound keys before it builds a name from the prefix.
  char name[201];
  ASSERT_EQ(uli_findeventprog(-1, 191, 0, "lyt", name, 200), 0);
  EXPECT_STREQ(name, "q");
  ASSERT_EQ(uli_findeventprog(-1, 0x8000 + 127 * 256, 0, "lyt", name, 200), 0);
  EXPECT_STREQ(name, "last");
  ASSERT_EQ(uli_findeventprog(-1, 0x8100, 0, "lyt", name, 200), 0);
  EXPECT_STREQ(name, "vux_f2");  // no binding: the event name (no program database here)
  EXPECT_EQ(uli_keyruns(282), 1);
  EXPECT_EQ(uli_keyruns(1), 0);
  // Sorted by command id, then key code.
  for (int i = 1; i < uli_bindcount(); i++) EXPECT_LT(uli_bindat(i - 1)->key, uli_bindat(i)->key);
}

TEST_F(Bind, MenuBindingsTakeIdsFromTenThousand) {
  C c;
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(5), C::S("Eins"), C::S("myprog"), C::I(-1)}),
            10000);
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(6), C::S("Zwei"), C::S("myprog"), C::I(-1)}),
            10001);
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(7), C::S(""), C::S("other"), C::I(-1)}), 10002);
  EXPECT_STREQ(vis_getmenutext(1, 5), "Eins");
  EXPECT_EQ(vis_getmenutext(1, 7), nullptr);  // no text: no entry added
  VisMenu *m = vis_findmenu(1);
  EXPECT_EQ(m->entries[size_t(vis_findmenuentry(m, 6))]->id, 10001);
  EXPECT_EQ(c.rs("vux_getmenuprog", {C::I(1), C::I(6)}), "myprog");
  EXPECT_EQ(c.rs("vux_getmenuprog", {C::I(1), C::I(9)}), "");
  EXPECT_EQ(uli_menubound(10001), 1);
  char name[201];
  ASSERT_EQ(uli_findeventprog(10002, -1, 0, "lyt", name, 200), 0);
  EXPECT_STREQ(name, "other");
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(6), C::S(""), C::S(""), C::I(0)}), 10001);
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(6), C::S(""), C::S(""), C::I(0)}), -1);
  EXPECT_EQ(uli_menubound(10001), 0);
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(-1), C::I(6), C::S("x"), C::S("p"), C::I(0)}), -1);
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(-1), C::S("x"), C::S("p"), C::I(0)}), -1);
  // The next id follows the highest one in the table.
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(8), C::S("Acht"), C::S("p"), C::I(-1)}), 10003);
  // An entry for a menu that does not exist leaves the defined menus alone.
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(42), C::I(1), C::S("X"), C::S("p"), C::I(-1)}), 10004);
  EXPECT_STREQ(vis_getmenutext(1, 2), "&Ende");
  EXPECT_EQ(vis_findmenu(42), nullptr);
  EXPECT_EQ(c.ri("vux_resetmenuprog", {}), 0);
  EXPECT_EQ(uli_bindcount(), 0);
  EXPECT_EQ(ted().calls, std::vector<std::string>{"rebuildmenus()"});
  EXPECT_EQ(c.ri("vux_defmenuprog", {C::I(1), C::I(9), C::S(""), C::S("p"), C::I(-1)}), 10000);
}

TEST_F(Bind, KeyNamesOnEveryEntryBoundToTheProgram) {
  C c;
  c.call("vux_defmenuprog", {C::I(1), C::I(5), C::S("Eins"), C::S("myprog"), C::I(-1)});
  c.call("vux_defmenuprog", {C::I(1), C::I(6), C::S("Zwei"), C::S("myprog"), C::I(-1)});
  c.call("vux_defmenuprog", {C::I(1), C::I(7), C::S("Drei"), C::S("other"), C::I(-1)});
  EXPECT_EQ(c.ri("vux_defkeyprog", {C::I('x'), C::S("myprog")}), 0);
  EXPECT_EQ((std::vector<int>{key(5), key(6), key(7)}), (std::vector<int>{'x', 'x', -1}));
  // Rebinding the key moves its name; removing the binding takes it away.
  EXPECT_EQ(c.ri("vux_defkeyprog", {C::I('x'), C::S("other")}), 0);
  EXPECT_EQ((std::vector<int>{key(5), key(6), key(7)}), (std::vector<int>{-1, -1, 'x'}));
  EXPECT_EQ(c.ri("vux_defkeyprog", {C::I('x'), C::S("")}), 0);
  EXPECT_EQ(key(7), -1);
  struct Case {
    int k;
    const char *text;
    int entry;  // the entry that shows the key, 0 none
  } cases[] = {
      {'y', "#2", 2},        // an editor command by its id
      {'z', "myprog:x", 0},  // ":" without "s": the whole text is the program part
      {'w', ":myprog", 0},   // a text beginning with ":" shows nowhere
      {'v', "other:s1", 0},  // "other" with a cascade path: entry 7 has no sub-entry 1
  };
  for (const Case &k : cases) {
    EXPECT_EQ(c.ri("vux_defkeyprog", {C::I(k.k), C::S(k.text)}), 0) << k.text;
    for (int e : {1, 2, 5, 6, 7}) EXPECT_EQ(key(e) == k.k, e == k.entry) << k.text << " " << e;
  }
}

TEST_F(Bind, MenuItemsAsCommandStrings) {
  C c;
  c.call("vux_defmenuprog", {C::I(1), C::I(5), C::S("Eins"), C::S("myprog"), C::I(-1)});
  // From a command string to the entry.
  // (the text is the entry's display path below the main bar: empty for a top-level entry).
  EXPECT_EQ(c.ri("vux_getmenuitem", {C::I(-1), C::S("x"), C::S("myprog")}), 0);
  EXPECT_EQ(c.as(2), "");
  EXPECT_EQ(c.ai(1), -1);
  EXPECT_EQ(c.ri("vux_getmenuitem", {C::I(-1), C::S("x"), C::S("#2")}), 0);
  EXPECT_EQ(c.as(2), "");
  for (const char *bad : {":s1", "", "nothing", "#77", "myprog:s3"})
    EXPECT_EQ(c.ri("vux_getmenuitem", {C::I(-1), C::S("keep"), C::S(bad)}), -1) << bad;
  EXPECT_EQ(c.as(2), "keep");
  // From a pick to the command string (the pick the command loop kept for it).
  vis_frameform.style = 1;
  struct Case {
    int pick;
    const char *program;
    const char *text;
  } cases[] = {{10000, "myprog", "Eins"}, {2, "#2", "Ende"}};
  for (const Case &k : cases) {
    vis_cmdloop.kept = 1, vis_cmdloop.keptpick = k.pick;
    EXPECT_EQ(c.ri("vux_getmenuitem", {C::I(0), C::S(""), C::S("")}), 0);
    EXPECT_EQ(c.ai(1), k.pick);
    EXPECT_EQ(c.as(3), k.program);
    EXPECT_NE(c.as(2).find(k.text), std::string::npos) << c.as(2);
  }
  vis_frameform.style = 0;  // the classic frame style has no pick
  EXPECT_EQ(c.ri("vux_getmenuitem", {C::I(0), C::S("t"), C::S("p")}), -1);
  EXPECT_EQ(c.as(3), "p");
}

TEST_F(Bind, HistoryUndoAndRedoEntries) {
  C c;
  c.call("vux_defmenuprog", {C::I(1), C::I(5), C::S("Eins"), C::S("myprog"), C::I(-1)});
  vis_statmsg("Hallo");
  vis_cmdhistadd(10000, 0, nullptr, nullptr);
  vis_cmdhistadd(2, 0, nullptr, nullptr);
  vis_storecmdbuf("prog2:s1", "Aufruf");
  struct Case {
    int n, result;
    const char *command, *name;
  } cases[] = {
      {0, 1, "prog2:s1", "Aufruf"},
      {1, 1, "#2", nullptr},
      {2, 1, "myprog", nullptr},
      {3, 0, "", ""},
      {-1, 1, "", "Hallo"},
      {1000, 1, "", "Linie"},
      {1001, 0, "", ""},
      {2000, 1, "", "Kreis"},
      {2001, 0, "", ""},
  };
  for (const Case &k : cases) {
    EXPECT_EQ(c.ri("vux_getcmdbuf", {C::I(k.n), C::S("x"), C::S("y")}), k.result) << k.n;
    EXPECT_EQ(c.as(2), k.command) << k.n;
    if (k.name) {
      EXPECT_EQ(c.as(3), k.name) << k.n;
    }
  }
  // A menu entry's name is its display text.
  EXPECT_EQ(c.ri("vux_getcmdbuf", {C::I(2), C::S(""), C::S("")}), 1);
  EXPECT_NE(c.as(3).find("Eins"), std::string::npos) << c.as(3);
  ule_host.undoname = nullptr;
  EXPECT_EQ(c.ri("vux_getcmdbuf", {C::I(1000), C::S("x"), C::S("y")}), 0);
}

TEST_F(Bind, ClearingTheQueueRunsAQueuedKeysProgram) {
  C c;
  c.call("vux_defkeyprog", {C::I('k'), C::S("keyprog")});
  struct Case {
    const char *name;
    int kind, key, state, textscreen;
    std::vector<std::string> calls;
  } cases[] = {
      {"key record", VIS_IACT_KEY, 'k', 128, 0, {"runulprog(1,107,keyprog)"}},
      {"mouse record with a key",
       VIS_IACT_MOUSE,
       'k',
       128,
       1,
       {"runulprog(1,107,keyprog)", "refresh()"}},
      {"unbound letter", VIS_IACT_KEY, 'a', 128, 0, {"runulprog(1,97,vux_a)"}},
      {"control key", VIS_IACT_KEY, 1, 128, 0, {}},
      {"mouse click", VIS_IACT_MOUSE, 'k', 16, 0, {}},
      {"text first", VIS_IACT_TEXT, 'k', 128, 0, {}},
  };
  for (const Case &k : cases) {
    ted().calls.clear();
    ted().textscreen = k.textscreen;
    ASSERT_EQ(vis_storeiact(k.kind, 1, 0, 0, "t", 0, k.key, k.state), 0);
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "rest", 0, 0, 0), 0);
    EXPECT_EQ(c.ri("vux_clriactqueue", {}), 0);
    EXPECT_EQ(ted().calls, k.calls) << k.name;
    EXPECT_EQ(vis_iactcount(), 0) << k.name;
  }
}

const char *kDialProgram = R"(
int fd;
int onaction(int ev, int flag, int idx, int val, string text)
{
  fprintf(fd, "action %d %d %d %d %s\n", ev, flag, idx, val, text);
  fprintf(fd, "again %d\n", vux_dialaskcall("Wieder", 0, 10.0, 5.0, onaction));
  return 7;
}
void main()
{
  fd = fopen("dialcall.out", 1);
  vux_dialclr();
  vux_dialaddcontrol(12, 0, 0, 0, 0.0, 0.0, 0.0, "", 0, 0.0, 4.0, 0.0, "");
  vux_dialaddcontrol(13, 0, 0, 0, 0.0, 0.0, 0.0, "", 0, 5.0, 4.0, 0.0, "");
  vux_dialadvcontrol(67174400, -1, 8, -1, 0.0, 0.0, 0.0, "", 0, 0.0, 1.0, 10.0, 3.0, "");
  vux_dialaddcontrol(65537, 0, 0, 4, 0.0, 0.0, 0.0, "", 0, 0.0, 0.0, 0.0, "vier");
  fprintf(fd, "refused %d\n", vux_dialaskcall("Titel", 4, 30.0, 6.0, onaction));
  fprintf(fd, "result %d\n", vux_dialaskcall("Titel", 0, 30.0, 6.0, onaction));
  fclose(fd);
}
)";

// The list (item 2) of the running dialog picks its first row: a reported selection.
void pickrow() {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_GE(n, 3);
  plq_dlgsynthrow(vis_dialwindow(0), it[2].ctlid, 0, 0, 0);
}

TEST_F(Bind, DialogActionsCallTheProgram) {
  script = {pickrow, [] { plq_dlgsynthclick(vis_dialwindow(0), VIS_DLG_IDCANCEL); }};
  ASSERT_EQ(run("dialcall", kDialProgram), 0) << "error " << uli_err.code;
  EXPECT_EQ(out("dialcall"), "refused -1\naction 0 0 2 4 vier\nagain 0\nresult -1\n");
}

TEST_F(Bind, CallbackErrorsStopTheProgram) {
  struct Case {
    const char *name, *function;
    int error;
  } cases[] = {
      {"toomany", "six", ULI_ERR_REFPARAMS},
      {"wrongtype", "real", ULI_ERR_REFTYPE},
      {"nofunction", "-1", ULI_ERR_NOFUNC},  // fails at the first action
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    std::string src = std::string(R"(
int six(int a, int b, int c, int d, string e, int f) { return 0; }
double real(int a) { return 0.0; }
void main()
{
  vux_dialclr();
  vux_dialaddcontrol(13, 0, 0, 0, 0.0, 0.0, 0.0, "", 0, 5.0, 4.0, 0.0, "");
  vux_dialadvcontrol(67174400, -1, 8, -1, 0.0, 0.0, 0.0, "", 0, 0.0, 1.0, 10.0, 3.0, "");
  vux_dialaddcontrol(65537, 0, 0, 4, 0.0, 0.0, 0.0, "", 0, 0.0, 0.0, 0.0, "vier");
  vux_dialaskcall("Titel", 0, 30.0, 6.0, )") +
                      k.function + R"();
}
)";
    script = {[] {
                int n = 0;
                VisDialItem *it = vis_dialitems(0, &n);
                plq_dlgsynthrow(vis_dialwindow(0), it[1].ctlid, 0, 0, 0);
              },
              [] { plq_dlgsynthclick(vis_dialwindow(0), VIS_DLG_IDCANCEL); }};
    EXPECT_NE(run(k.name, src), 0);
    EXPECT_EQ(uli_err.code, k.error);
    EXPECT_EQ(vis_dialwindow(0), 0);
    script.clear();
  }
}

TEST_F(Bind, PointInputCallbackMovesThePoint) {
  const char *src = R"(
int moves;
int mv(double x, double y) { x = x + 0.001; y = 0.0; moves++; return 5; }
int three(double x, double y, double z) { return 0; }
void main()
{
  double x, y;
  int fd = fopen("point.out", 1);
  int r = vux_inpointmenu(0.5, 0.25, x, y, 3, mv);
  fprintf(fd, "%d %.6f %.6f %d\n", r, x, y, moves);
  fclose(fd);
  vux_inpointmenu(0.0, 0.0, x, y, 3, three);
}
)";
  ted().textscreen = 1;
  EXPECT_NE(run("point", src), 0);
  EXPECT_EQ(uli_err.code, ULI_ERR_REFPARAMS);
  EXPECT_EQ(out("point"), "9 0.011000 0.000000 1\n");
  EXPECT_EQ(ted().calls,
            (std::vector<std::string>{"refresh()", "inpointmenu(0.500000,0.250000,3) callback 5",
                                      "refresh()"}));
  C c;
  ule_host.inpointmenu = nullptr;
  EXPECT_EQ(c.ri("vux_inpointmenu", {C::D(0), C::D(0), C::D(0), C::D(0), C::I(0), C::I(-1)}), -1);
}

}  // namespace
