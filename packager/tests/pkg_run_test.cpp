// The run chain on the test's own tables: the run header, the question of a pending
// backannotation request, the summary lines, the database error messages, the error table and
// the lock check.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ncv_dump.h"
#include "pkg_fixture.h"
#include "tst_files.h"

namespace {

using namespace pkgtest;

// The packaging in place of the algorithms: runs g_fill, then fails when errors were counted.
std::function<void()> g_fill;
// Hooked in by pkg_setpackage, so a run calls it where the algorithms would work. g_fill puts
// parts, nets and messages into the run's tables, and one counted error is enough for the result
// -1.
int package(const char *, const char *, const char *, const char *, const char *, int) {
  if (g_fill) g_fill();
  return pkgrun.errors ? -1 : 0;
}

// One part on two nets and a symbol on it.
void smallboard() {
  // The definition and the part come first because addsymbol takes the indexes they return.
  int d = adddef("res");
  int p = addpart("r1", "r0805", {{"1", 0}, {"2", 1}});
  addnet("a", 0, 1);
  addnet("b", 1, 1);
  addsymbol("r1", p, d, {{"1", 0}, {"2", 1}});
}

// Fixture for whole runs: a design file with one sheet and one part list, and a packaging whose
// work each test chooses through g_fill. Tests that need other tables or messages assign g_fill
// again before they call pkg_run.
class Run : public PkgTest {
 protected:
  void SetUp() override {
    PkgTest::SetUp();
    pkg_setpackage(package);
    g_fill = smallboard;
    // The run header refuses an empty design or library name, so both are set before a test starts
    // the chain.
    utl_copypath(pkgrun.design, "board.ddb");
    utl_copypath(pkgpar.cur.library, "lib");
    // The sheet and the part list name the same symbol "r1" and definition "res" that smallboard
    // puts into the tables.
    ASSERT_TRUE(lognet(file("board.ddb"), "plan1", {sym("r1", "res")}));
    ASSERT_TRUE(partlist(file("board.ddb"), "r1", {{1, "plan1"}}));
  }
  void TearDown() override {
    // Some tests store a lambda that refers to their own locals. Dropping it here keeps it from
    // outliving them.
    g_fill = nullptr;
    PkgTest::TearDown();
  }
  // Selects every row of the error table: "idx|level|sheet|symbol|part|msg".
  std::vector<std::string> rows() {
    // A lambda can use static locals without capturing them, so fn stays captureless and can be
    // passed as a plain function pointer.
    static std::vector<std::string> *out;
    static std::string row;
    std::vector<std::string> r;
    out = &r;
    auto fn = [](const char *text, int ival, double, int, int type, const char *, const char *,
                 int number) {
      // The callback comes once per column, with number counting from 1. Column 1 therefore closes
      // the row before it. The first column is an integer and never empty, so a non-empty text
      // means that a row was begun.
      if (number == 1 && !row.empty()) out->push_back(row), row.clear();
      if (number > 1) row += "|";
      row += type == SQL_INTEGER ? std::to_string(ival) : std::string(text ? text : "");
      return 0;
    };
    // The static text survives from the previous call. Without this, the last row of an earlier
    // call would show up in a later one, even when the table is empty by then.
    row.clear();
    EXPECT_EQ(
        sqe_exec("board_pack.err", "select idx,level,sheet,symbol,part,msg from packerror;", fn),
        0);
    // No further column 1 follows the last row, so it is added here.
    if (!row.empty()) r.push_back(row);
    return r;
  }
};

const char kHead[] = "\n=====================\nWENDMAR PACKAGER V7.8\n=====================\n\n\n";

// Each case gives the names as typed, set or left empty, and the lines the header prints until it
// accepts or stops. An empty design falls back to the typed name, an empty library to the setup's.
// An empty layout takes the setup's name, but with "*" there it takes the design's: "board.ddb"
// gives "board". A bad name ends the header at once, and the lines printed before it stay.
TEST_F(Run, HeaderCompletesAndChecksTheNames) {
  struct Case {
    const char *name;
    const char *design, *typed, *library, *altlib, *layout, *setuplib, *setuplayout;
    const char *tpprefix, *tpdef;
    int tpmode;
    int result;
    const char *lines;
    const char *layoutafter;
  };
  // A named string, because the case table keeps only a pointer into it.
  const std::string layout38(38, 'l');
  const Case cases[] = {
      {"defaults", "board.ddb", "", "", "", "", "stdlib.ddb", "*", "", "", 0, 0,
       "Design Dateiname ..............: 'board'\n"
       "Bibliothek Dateiname ..........: 'stdlib'\n"
       "Layout Elementname ............: 'board'\n",
       "board"},
      {"setup layout, test points", "", "proj.ddb", "my.ddb", "alt.DDB", "", "", "main", "tp_",
       "tpdef", 1, 0,
       "Design Dateiname ..............: 'proj'\n"
       "Bibliothek Dateiname ..........: 'my'\n"
       "Alternativbibliothek Dateiname : 'alt'\n"
       "Testpunktnamensprefix ........ : 'tp_'\n"
       "Testpunkte Logische Bibliothek : 'tpdef'\n"
       "Testpunktmodus ............... : Keine Single-Pin-Netze\n"
       "Layout Elementname ............: 'main'\n",
       "main"},
      {"38 bytes cut to 36", "b", "", "l", "", layout38.c_str(), "", "", "", "tp", 0, 0,
       "Design Dateiname ..............: 'b'\n"
       "Bibliothek Dateiname ..........: 'l'\n"
       "Testpunkte Logische Bibliothek : 'tp'\n"
       "Testpunktmodus ............... : Alle Netze\n"
       "Layout Elementname ............: 'llllllllllllllllllllllllllllllllllll'\n",
       "llllllllllllllllllllllllllllllllllll"},
      {"first word in lower case", "b", "", "l", "", "  Big Board", "", "", "", "", 0, 0,
       "Design Dateiname ..............: 'b'\nBibliothek Dateiname ..........: 'l'\n"
       "Layout Elementname ............: 'big'\n",
       "big"},
      {"no design file", "", "", "l", "", "x", "", "", "", "", 0, -1,
       "Der Dateiname enthaelt ungueltige Zeichen!\n", "x"},
      {"no library", "b", "", "", "", "x", "", "", "", "", 0, -1,
       "Design Dateiname ..............: 'b'\nDer Dateiname enthaelt ungueltige Zeichen!\n", "x"},
      {"layout name with a wildcard", "b", "", "l", "", "a*b", "", "", "", "", 0, -1,
       "Design Dateiname ..............: 'b'\nBibliothek Dateiname ..........: 'l'\n"
       "Der Layoutelementname enthaelt ungueltige Zeichen!\n",
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the host's log, so that front() below is the first thing this header did.
    pkg_hostreset();
    char design[PKG_PATHLEN + 1], lib[PKG_PATHLEN + 1], alt[PKG_PATHLEN + 1],
        layout[PKG_NAMELEN + 1];
    // The header gets writable buffers and changes the layout name in place: "  Big Board" comes
    // back as "big", and "a*b" comes back empty.
    utl_copypath(design, c.design);
    utl_copypath(pkgrun.typed, c.typed);
    utl_copypath(lib, c.library);
    utl_copypath(alt, c.altlib);
    utl_copyname(layout, c.layout);
    utl_copypath(pkgpar.setuplib, c.setuplib);
    utl_copyname(pkgpar.setuplayout, c.setuplayout);
    utl_copyname(pkgpar.cur.tpprefix, c.tpprefix);
    utl_copyname(pkgpar.cur.tpdef, c.tpdef);
    pkgpar.cur.tpmode = c.tpmode;
    EXPECT_EQ(pkg_banner(lib, alt, design, layout), c.result);
    EXPECT_EQ(pkg_hostlog.front(), "clear");
    EXPECT_EQ(textlines(), kHead + std::string(c.lines));
    EXPECT_STREQ(layout, c.layoutafter);
  }
}

// The answers 0 and -1 both stop the chain, and only 1 lets it go on.
TEST_F(Run, PendingRequestAsksAndOnlyYesRuns) {
  ASSERT_TRUE(put(file("board.ddb"), DDB_CLASS_BAREQUEST, "board", [](DdbHandle h) {
    ints(h, {1, 0});
  }));
  // The whole file is compared byte by byte, so even a rewrite with equal contents in another
  // arrangement would be noticed.
  std::string before = tst_readfile(file("board.ddb"));
  for (int answer : {0, -1}) {
    SCOPED_TRACE(answer);
    pkg_hostreset();
    pkg_hostanswers = {answer};
    utl_copypath(pkgrun.design, "board.ddb");
    EXPECT_EQ(pkg_runchain(), -1);
    std::string text = textlines();
    EXPECT_NE(text.find("\nNetzlistenaenderung in Layout 'board'/'board'!\n"
                        "Packagerlauf trotzdem durchfuehren?\n"),
              std::string::npos)
        << text;
    // The question is the last entry of the log: after a refusal the chain shows nothing more.
    EXPECT_EQ(pkg_hostlog.back(), "ync |Packagerlauf trotzdem durchfuehren?");
    EXPECT_EQ(tst_readfile(file("board.ddb")), before);
  }
  pkg_hostreset();
  pkg_hostanswers = {1};
  utl_copypath(pkgrun.design, "board.ddb");
  EXPECT_EQ(pkg_runchain(), 0);
  // The run deleted the request it was asked about.
  EXPECT_EQ(ncvtest::dumpfile(file("board.ddb"), {DDB_CLASS_BAREQUEST}), "");
}

// The number after the message text decides whether it counts. Three warnings with 1, 1 and 0 are
// all printed, but the summary says 2. A counted error makes the run fail and leaves the design
// file as it was, while warnings alone do not stop the writing.
TEST_F(Run, SummaryLinesAndWhatIsWritten) {
  struct Case {
    const char *name;
    std::function<void()> messages;
    int result;
    const char *tail;
    bool written;
  };
  const Case cases[] = {
      {"clean", [] {}, 0, "Es wurden keine Fehler festgestellt.\n", true},
      {"warnings only",
       [] {
         pkg_warning("eins", 1, "", "");
         pkg_warning("zwei", 1, "", "");
         pkg_warning("ungezaehlt", 0, "", "");
       },
       0,
       "WARNUNG: eins!\nWARNUNG: zwei!\nWARNUNG: ungezaehlt!\n2 Warnungen.\n"
       "Es wurden keine Fehler festgestellt.\n",
       true},
      {"errors and warnings",
       [] {
         pkg_warning("w", 1, "", "");
         // Supplies the text for the '%s' of the next pkg_error, giving "Symbol 'u7' fehlt".
         pkg_errarg("u7");
         pkg_error("Symbol '%s' fehlt", 1, "", "");
         pkg_error("ungezaehlt", 0, "", "");
       },
       -1,
       "WARNUNG: w!\nFEHLER: Symbol 'u7' fehlt!\nFEHLER: ungezaehlt!\n1 Warnungen.\n1 Fehler.\n"
       "Abbruch ohne Veraenderung der Datenbank.\n",
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pkg_hostreset();
    // Taken anew for each case, since a case that writes leaves a changed design for the next one.
    std::string before = tst_readfile(file("board.ddb"));
    // The lambda holds c by reference. That works because pkg_run calls it within the same pass of
    // the loop.
    g_fill = [&] {
      smallboard();
      c.messages();
    };
    EXPECT_EQ(pkg_run("board", "lib", "", "board", "", "", 0), c.result);
    std::string text = textlines();
    // With a shorter text the subtraction below would wrap around and substr would throw.
    ASSERT_GE(text.size(), std::string(c.tail).size());
    EXPECT_EQ(text.substr(text.size() - std::string(c.tail).size()), c.tail) << text;
    std::string after = tst_readfile(file("board.ddb"));
    EXPECT_EQ(after == before, !c.written);
    if (c.written) {
      EXPECT_NE(
          ncvtest::dumpfile(file("board.ddb"), {DDB_CLASS_PHYSNETLIST}).find("= 200 board_log"),
          std::string::npos);
      EXPECT_EQ(tst_readfile(file("board.fre")),
                "****\n\nr1 : r0805 :\n\n****\n /a/ = 1;\n /b/ = 1;\n\n****\n");
      // Emptied so that the next case cannot pass on the listing this one left behind.
      tst_writefile(file("board.fre"), "");
    }
    EXPECT_TRUE(pkgtab.parts.empty());  // released at the end
  }
}

// Most codes have two forms, with the file or element name and without it, so that no empty quotes
// appear. For a format error the element is named only when both a file and a class are known: "f"
// with class 201 gives "(u1)", while class -1 or an empty file name drops it.
TEST_F(Run, DatabaseErrorMessages) {
  struct Case {
    int code;
    const char *file, *elem;
    int cls;
    const char *text;
  };
  // 52 bytes long. The message shows the first 40, which end in "/byt".
  const std::string longname = "/a/very/long/path/of/more/than/forty/bytes/board.ddb";
  const Case cases[] = {
      {DDB_ERR_NOMEM, "f", "e", -1, "Zu wenig Speicherplatz"},
      {DDB_ERR_CREATE, "f.ddb", "", -1, "Datenbankdatei 'f.ddb' kann nicht angelegt werden"},
      {DDB_ERR_CREATE, "", "", -1, "Datenbankdatei kann nicht angelegt werden"},
      {DDB_ERR_ACCESS, "f.ddb", "", -1, "Datenbankdatei 'f.ddb' kann nicht angelegt werden"},
      {DDB_ERR_ACCESS, "", "", -1, "Datenbank Schreib-/Lesefehler"},
      {DDB_ERR_NOTDDB, "f", "", -1, "Datei 'f' ist keine Datenbank"},
      {DDB_ERR_NOTDDB, "", "", -1, "Datei ist keine Datenbank"},
      {DDB_ERR_DAMAGED, longname.c_str(), "", -1,
       "Die Datenbankstruktur ist beschaedigt (/a/very/long/path/of/more/than/forty/byt)"},
      {DDB_ERR_DAMAGED, "", "", -1, "Die Datenbankstruktur ist beschaedigt"},
      {DDB_ERR_FORMAT, "f", "u1", 201, "Der Dateiaufbau ist fehlerhaft (u1)"},
      {DDB_ERR_FORMAT, "f", "u1", -1, "Der Dateiaufbau ist fehlerhaft"},
      {DDB_ERR_FORMAT, "", "u1", 201, "Der Dateiaufbau ist fehlerhaft"},
      {DDB_ERR_OLDFORMAT, "f", "e", -1, "Funktion fuer altes Format nicht verfuegbar"},
      {DDB_ERR_LIMIT, "f", "e", -1, "Datenbank Limit ueberschritten"},
      {DDB_ERR_VERSION, "f", "e", -1, "Datei 'f' ist zur Programmversion inkompatibel"},
      {DDB_ERR_VERSION, "", "e", -1, "Datei ist zur Programmversion inkompatibel"},
      {DDB_ERR_NOTFOUND, "f", "plan1", -1, "Datenbankeintrag 'plan1' nicht gefunden"},
      {DDB_ERR_NOTFOUND, "f", "", -1, "Datenbankeintrag nicht gefunden"},
      {DDB_ERR_NOFILE, "f", "", -1, "Datei 'f' nicht gefunden"},
      {DDB_ERR_NOFILE, "", "", -1, "Datei nicht gefunden"},
      {DDB_ERR_NOREAD, "f", "", -1, "Datei 'f' Lesezugriff nicht erlaubt"},
      {DDB_ERR_NOREAD, "", "", -1, "Datei Lesezugriff nicht erlaubt"},
      {DDB_ERR_NOWRITE, "f", "", -1, "Datei 'f' ist schreibgeschuetzt"},
      {DDB_ERR_NOWRITE, "", "", -1, "Datei ist schreibgeschuetzt"},
      {DDB_ERR_LOCKED, "f", "", -1, "Datei 'f' wird von einem anderen Programm benutzt"},
      {DDB_ERR_LOCKED, "", "", -1, "Datei wird von einem anderen Programm benutzt"},
      {DDB_ERR_ARG, "f", "e", -1, "Allgemeiner Datenbankfehler"},
      {DDB_ERR_EXISTS, "f", "e", -1, "Allgemeiner Datenbankfehler"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.text);
    pkg_hostreset();
    // Every message must count as exactly one error, so the count starts from 0 in each case.
    pkgrun.errors = 0;
    ddb_error.filename[0] = ddb_error.elemname[0] = 0;
    ddb_seterror(c.code, c.elem, c.file);
    // ddb_seterror takes no class, so the class is set after it.
    ddb_error.elemclass = c.cls;
    pkg_dberror();
    EXPECT_EQ(textlines(), std::string("FEHLER: ") + c.text + "!\n");
    EXPECT_EQ(pkgrun.errors, 1);
  }
}

// Rows of the error table: only while a sheet is processed and a symbol is named, every text
// as it was written (quotes, a backslash inside), a text the engine cannot hold as one token
// cut; the next run empties the table.
TEST_F(Run, ErrorTableRowsSelectBackAsWritten) {
  const std::string longsym = "u1";
  const std::string longpart(40, 'p');
  // Opened before the run because the test later looks for the uncut line in the log file.
  pkg_logopen();
  g_fill = [&] {
    smallboard();
    pkg_warning("vor den Blaettern", 1, "r1", "");  // no sheet yet: no row
    utl_copyname(pkgrun.sheet, "plan'1");
    // Holds both kinds of quotes, which must come back from the table unchanged.
    pkg_errarg("it's \"x\"");
    pkg_error("Symbol '%s' fehlt", 1, "it's", "u\"1");
    pkg_warning("ohne Symbol", 1, "", "u1");  // no row
    // pkg_warnline takes the finished line and adds neither prefix nor "!". The control character
    // goes first, which leaves a backslash at the end, and that goes too: the row keeps "C:\pfad".
    // In the same way the symbol "r\1\" becomes "r\1".
    pkg_warnline("WARNUNG: C:\\pfad\\\x01", 1, "r\\1\\", "");
    // The line has 8 + 230 + 1 = 239 bytes. The row keeps 200 of them, the 8 of "FEHLER: " and 192
    // times "x", so the "!" is lost.
    pkg_errorline(("FEHLER: " + std::string(230, 'x') + "!").c_str(), 1, "r1", longpart.c_str());
    pkgrun.sheet[0] = 0;
    pkg_error("nach den Blaettern", 1, "r1", "");  // no row
  };
  // The run fails because of the counted errors, yet its rows stay in the table for reading.
  EXPECT_EQ(pkg_run("board", "lib", "", "board", "", "", 0), -1);
  // The index counts rows, not messages: the skipped ones leave no gap in 0, 1, 2. The level is 1
  // for an error and 0 for a warning.
  std::vector<std::string> want = {
      "0|1|plan'1|it's|u\"1|FEHLER: Symbol 'it's \"x\"' fehlt!",
      "1|0|plan'1|r\\1|"
      "|WARNUNG: C:\\pfad",
      "2|1|plan'1|r1|" + longpart + "|FEHLER: " + std::string(200 - 8, 'x'),
  };
  EXPECT_EQ(rows(), want);
  EXPECT_EQ(pkgrun.firstsym, std::string("it's"));  // the first error naming a symbol
  // The log keeps the whole line.
  pkg_logflush();
  EXPECT_NE(tst_readfile(file("vux.log")).find("FEHLER: " + std::string(230, 'x') + "!\n"),
            std::string::npos);
  g_fill = smallboard;
  EXPECT_EQ(pkg_run("board", "lib", "", "board", "", "", 0), 0);
  EXPECT_EQ(rows(), std::vector<std::string>{});
}

// The lock database: who holds the layout, asked before and told after a run.
class Lock : public Run {
 protected:
  // An ASSERT that fails in here leaves only this function. The calling test is marked as failed
  // but still goes on.
  void lockdb(const std::vector<std::string> &stmts) {
    ASSERT_GE(sqe_open("board.lck", 1), 0);
    for (const std::string &s : stmts) ASSERT_EQ(sqe_exec("board.lck", s.c_str(), nullptr), 0) << s;
  }
  // "board" is entered under two classes, and the check must name only the holder under class 100,
  // "anna". The doubled quote in 'it''s' stores the name it's.
  void locktable() {
    lockdb({"create table lockinfo (class integer, ename string, username string);",
            "insert into lockinfo values (100, 'board', 'anna');",
            "insert into lockinfo values (101, 'board', 'bert');",
            "insert into lockinfo values (100, 'it''s', 'carl');",
            "insert into lockinfo values (100, 'other', 'dora');"});
  }
};

// First there is no lock file at all, then one without the table lockinfo. Both mean that nobody
// holds the layout, so there is no message and no error is counted.
TEST_F(Lock, NobodyHoldsTheLayoutWithoutDatabaseOrTable) {
  EXPECT_EQ(pkg_lockcheck("board.ddb", "board", 0), 0);
  lockdb({"create table other (a integer);"});
  EXPECT_EQ(pkg_lockcheck("board", "board", 0), 0);
  EXPECT_EQ(textlines(), "");
  EXPECT_EQ(pkgrun.errors, 0);
}

// The last argument of pkg_lockcheck tells the two moments apart. With 0, before a run, the user
// is asked and a no gives -1. With 1, after it, the user is only informed and the result is 0.
TEST_F(Lock, AHolderIsAskedBeforeAndToldAfter) {
  locktable();
  const std::string before =
      "ACHTUNG: Ziellayout 'board' ist von Benutzer 'anna' geladen. Bitte Layoutaenderungen "
      "JETZT VOR dem Bestaetigen speichern und Layout nach dem Packagerlauf erneut laden!";
  for (int answer : {0, 1}) {
    pkg_hostreset();
    pkg_hostanswers = {answer};
    EXPECT_EQ(pkg_lockcheck("board.ddb", "board", 0), answer ? 0 : -1);
    EXPECT_EQ(textlines(), "\n" + before + "\n");
    EXPECT_EQ(pkg_hostlog.back(), "yesno |" + before);
  }
  pkg_hostreset();
  EXPECT_EQ(pkg_lockcheck("board.ddb", "board", 1), 0);
  const std::string after =
      "Von Benutzer 'anna' geladenes Layout 'board' neu laden, damit Netzlistenaenderungen "
      "dauerhaft wirksam!";
  EXPECT_EQ(textlines(), "\n" + after + "\n");
  EXPECT_EQ(pkg_hostlog.back(), "info " + after);
  // The chain stops at a no, before the run touched anything.
  pkg_hostreset();
  // The same no given through the chain: the refused lock check ends it, and the design file keeps
  // every byte.
  pkg_hostanswers = {0};
  std::string design = tst_readfile(file("board.ddb"));
  EXPECT_EQ(pkg_runchain(), -1);
  EXPECT_EQ(tst_readfile(file("board.ddb")), design);
}

// A layout name has to be compared as plain text. "it's" must find its holder although it contains
// a quote. Pasted in unquoted, "x' OR 1=1 OR ename='" would turn into a condition true for every
// row and name a holder, where the right answer is nobody.
TEST_F(Lock, NamesAreLiteralsNeverStatementText) {
  locktable();
  struct Case {
    const char *layout;
    const char *user;  // "" nobody
  };
  const Case cases[] = {{"it's", "carl"},
                        {"x'OR'a'='a", ""},
                        {"x' OR 1=1 OR ename='", ""},
                        {"end\\", ""},
                        {"other", "dora"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layout);
    pkg_hostreset();
    // Called as after a run, which only informs, so no answer has to be prepared.
    EXPECT_EQ(pkg_lockcheck("board.ddb", c.layout, 1), 0);
    std::string text = textlines();
    if (*c.user)
      EXPECT_NE(text.find(std::string("Von Benutzer '") + c.user + "'"), std::string::npos) << text;
    else
      EXPECT_EQ(text, "");
  }
}

// Only a missing database or table counts as "not held". A lock table without the column username
// makes the query itself fail, and the check then returns -1 with the database's message, so the
// run does not go ahead on an unknown state.
TEST_F(Lock, AnotherQueryErrorStopsWithItsMessage) {
  lockdb({"create table lockinfo (class integer, ename string);"});
  EXPECT_EQ(pkg_lockcheck("board.ddb", "board", 0), -1);
  EXPECT_EQ(textlines(), "FEHLER: Allgemeiner Datenbankfehler!\n");
  pkg_hostreset();
  // Overwrites the lock database with bytes that are none. The message names "board.lck", the file
  // the check derives from the design name "board.ddb".
  tst_writefile(file("board.lck"), std::string(1024, 'n'));
  EXPECT_EQ(pkg_lockcheck("board.ddb", "board", 0), -1);
  EXPECT_EQ(textlines(), "FEHLER: Datei 'board.lck' ist keine Datenbank!\n");
}

}  // namespace
