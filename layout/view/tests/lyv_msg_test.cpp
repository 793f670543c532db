// Messages of the layout editor: engine error translators, User Language messages, one-line
// messages, refused commands, load warnings, the message table and the start screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_loadsave.h"
#include "ldm_table.h"
#include "ldm_tokens.h"
#include "led_msg.h"
#include "led_state.h"
#include "rul_rules.h"
#include "uli.h"
#include "uli_errmsg.h"
#include "utl_path.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_testenv.h"
#include "vis_textwin.h"
#include "vis_view.h"

namespace {

// Copy of one message box request. The strings are owned here, so a test can still compare them
// after the call that raised the box has returned.
struct Box {
  std::string text, title;
};
std::vector<Box> g_boxes;
int g_terms = 0;
// The four corners of the last zoom request in the order x1, y1, x2, y2. An empty vector means
// that no zoom was requested since the last clear, which is how the tests prove that the view
// stayed.
std::vector<double> g_zoom;

// Stands in for the real box and answers OK at once, so the code under test runs on without a
// user. A null text or title is stored as an empty string, because building a std::string from a
// null pointer is undefined.
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back({r->text ? r->text : "", r->title ? r->title : ""});
  return VIS_ANS_OK;
}

// Fixture that gives each test an open window, reset editor state and built-in message texts. The
// box, placer clean-up and zoom hooks are replaced by recorders that write to the globals above,
// and these are cleared again for each test. Messages are read back from the message line itself,
// so a test compares the final formatted text.
class Msg : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    led_statereset();
    led_msgreset();
    vis_boxshow = fakebox;
    g_boxes.clear();
    g_terms = 0;
    g_zoom.clear();
    // The two lambdas capture nothing and report through the file's globals, which is why those
    // have to be reset in the same place.
    led_shellops().placerterm = [] { g_terms++; };
    led_shellops().zoomrect = [](double x1, double y1, double x2, double y2) {
      g_zoom = {x1, y1, x2, y2};
    };
    clearline();
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    vis_outofmem = 0;  // set by the out-of-memory messages
    led_statereset();
  }
  // Cutting the line at its first byte is enough, as line() reads up to the terminator. Tests call
  // this before a message so that an expected empty text proves silence and is not confused with
  // what an earlier case left there.
  static void clearline() { vis_msgline.text[0] = 0; }
  static std::string line() { return vis_msgline.text; }
};

// Maps each placer code to its text. Code 5 prints the detail number, 130 to 132 print the part
// name and 131 adds the library. Code 6 stays silent, while 0, negative codes and the gaps on both
// sides of the 128 to 132 block fall back to the general text; 0 does not mean success here.
TEST_F(Msg, PlacerErrors) {
  struct Case {
    int code;
    const char *text;
  };
  const Case cases[] = {
      {1, "Zu wenig Speicherplatz!"},
      {2, "Placer Aufruffehler!"},
      {3, "Die Options-Vorgaben widersprechen sich!"},
      {4, "Abbruch aufgrund vorangegangener Fehler!"},
      {5, "Interner Fehler =17= ! (Bitte Melden!)"},
      {6, ""},
      {128, "Fehlerhafte Polygondaten!"},
      {129, "Fehlerhafte Bauteildaten!"},
      {130, "Bauteil 'U7' doppelt definiert!"},
      {131, "Bauteilmakro 'U7' nicht in Bibliothek 'std.ddb'!"},
      {132, "Bauteil 'U7' Bauteilmakro nicht definiert!"},
      {0, "Allgemeiner Placerfehler!"},
      {-3, "Allgemeiner Placerfehler!"},
      {7, "Allgemeiner Placerfehler!"},
      {133, "Allgemeiner Placerfehler!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    clearline();
    g_terms = 0;
    // The case with code 1 leaves this flag set, so it is cleared before each case to keep the
    // cases independent of their order.
    vis_outofmem = 0;
    LedPlacerErrCode &e = led_st().placererr;
    // All fields are filled for every code, so the expected text also shows which of them a
    // message ignores. Code 129, for example, must not mention U7.
    e.code = c.code, e.detail = 17, e.name = "U7", e.library = "std.ddb";
    EXPECT_EQ(led_placererror(), 0);
    EXPECT_EQ(line(), c.text);
    EXPECT_EQ(g_terms, c.code == 1 ? 0 : 1);  // the placer data stay after a lack of memory
  }
}

// The router table differs from the placer's: 7 is the silent code here and 6 gives the general
// text. The codes 127 and 149 check the values just outside the specific block from 128 to 148.
TEST_F(Msg, RouterErrors) {
  struct Case {
    int code;
    const char *text;
  };
  const Case cases[] = {
      {1, "Zu wenig Speicherplatz!"},
      {2, "Allgemeiner Routerfehler!"},
      {3, "Die Options-Vorgaben widersprechen sich!"},
      {4, "Abbruch aufgrund vorangegangener Fehler!"},
      {5, "Interner Fehler =9= ! (Bitte Melden!)"},
      {6, "Allgemeiner Routerfehler!"},
      {7, ""},
      {8, "Allgemeiner Routerfehler!"},
      {127, "Allgemeiner Routerfehler!"},
      {128, "Fehlerhafte Polygondaten!"},
      {129, "Pad-Stack doppelt definiert (X1)!"},
      {130, "Pad-Stack nicht gefunden (X1)!"},
      {131, "Mehrere Padflaechen auf einer Signallage (X1)!"},
      {132, "Pin ausserhalb der Umrandung (X1)!"},
      {133, "Mehr als 63 versch. Netze fuer Potentialflaechen verwendet!"},
      {134, "Kein Pin zu Netz 'X1' gefunden!"},
      {135, "Pin an mehreren Netzen angeschlossen (X1)!"},
      {136, "Netz ungueltig, zu wenige Pins (X1)!"},
      {137, "Pin Kurzschluss mit Kupferflaeche (X1)!"},
      {138, "Pin Kurzschluss mit anderem Pin (X1)!"},
      {139, "Via Pad-Stack 'X1' als Via ungeeignet!"},
      {140, "Leiterbahn ausserhalb der Umrandung!"},
      {141, "Via ausserhalb der Umrandung!"},
      {142, "Netznummer doppelt vergeben (X1)!"},
      {143, "Fehlende Standard-Via Definition!"},
      {144, "Bauteil 'X1' doppelt definiert!"},
      {145, "Bauteil 'X1' nicht gefunden!"},
      {146, "Bauteilpin nicht gefunden (X1)!"},
      {147, "Pin/Gate-Swap doppelt definiert (X1)!"},
      {148, "Verbindung nicht gefunden!"},
      {149, "Allgemeiner Routerfehler!"},
      {0, "Allgemeiner Routerfehler!"},
      {-1, "Allgemeiner Routerfehler!"},
  };
  ldmfix::resetall();  // no element: the names are not placed, the view stays
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    clearline();
    LedRouterErrCode &e = led_st().routererr;
    e.code = c.code, e.detail = 9, e.name = "X1";
    EXPECT_EQ(led_routererror(), 0);
    EXPECT_EQ(line(), c.text);
    // Codes 132 and 144 to 147 do zoom when their part is placed, so this holds for them only
    // because no element is loaded.
    EXPECT_TRUE(g_zoom.empty());
  }
}

// Loads a real layout so that the name in the error can be looked up among placed parts. Each
// zooming code is run twice, with a placed name and with an unknown one, and then a code that does
// not zoom is run with the placed name.
TEST_F(Msg, RouterZoomsToThePlacedPart) {
  std::string file = vistest::tmpdir() + "/board.ddb";
  // Removes what an earlier run may have left under the same name, so the design is written into a
  // new file.
  std::filesystem::remove(file);
  ASSERT_EQ(ldmls::writedesign(file, ldmls::layout(ldmls::layoutbody())), 0);
  // Clears the element data between writing and loading, so the part found below comes from the
  // file.
  ldmfix::resetall();
  ASSERT_GE(ldm_loadelem(file.c_str(), DDB_CLASS_LAYOUTPLAN, "L", nullptr, 0, 0, 0), 0)
      << ddb_error.code;
  for (int code : {132, 144, 145, 146, 147}) {
    SCOPED_TRACE(code);
    g_zoom.clear();
    led_st().routererr.code = code;
    led_st().routererr.name = "u1";
    led_routererror();
    ASSERT_EQ(g_zoom.size(), 4u);
    // The four comparisons only require a box that strictly encloses the point (1000, 1000) with
    // ordered corners. Its exact size is left open, so a changed margin does not break the test.
    EXPECT_LT(g_zoom[0], 1000);  // the box of the part placed at (1000, 1000)
    EXPECT_GT(g_zoom[2], 1000);
    EXPECT_LT(g_zoom[1], 1000);
    EXPECT_GT(g_zoom[3], 1000);
    g_zoom.clear();
    // An unknown name must suppress only the zoom; the message still has to appear and carry the
    // name.
    led_st().routererr.name = "nowhere";
    clearline();
    led_routererror();
    EXPECT_TRUE(g_zoom.empty());
    EXPECT_NE(line().find("nowhere"), std::string::npos);
  }
  g_zoom.clear();
  led_st().routererr.code = 134;  // no zoom for this code
  // The name is one that the codes above did zoom to, so an empty result shows that the code
  // decides and not a failed lookup.
  led_st().routererr.name = "u1";
  led_routererror();
  EXPECT_TRUE(g_zoom.empty());
  ldmfix::resetall();
}

// Unlike the placer and router translators, code 0 means no error here and leaves the line empty.
// The number 42 appears only in the texts of 2 and 135, and the name only in those of 134, 138 and
// 139, though both are set for every case.
TEST_F(Msg, RuleSystemErrors) {
  struct Case {
    int code;
    const char *text;
  };
  const Case cases[] = {
      {0, ""},
      {1, "Zu wenig Speicherplatz!"},
      {2, "Interner Regelsystemfehler =42= !"},
      {3, "Regelsystem Parameterfehler!"},
      {4, "Regelsystem allgemeiner Fehler!"},
      {128, "Regelsystem Dateianlage fehlgeschlagen!"},
      {129, "Regelsystem Dateizugriff fehlgeschlagen!"},
      {130, "Regelsystem Datei ist keine Datenbank!"},
      {131, "Regelsystem Dateistruktur beschaedigt!"},
      {132, "Regeldatenbank nicht gefunden!"},
      {133, "Regelsystem allgemeiner Dateifehler!"},
      {134, "Regel 'viarule' nicht in Datenbank!"},
      {135, "Regel Datenformatfehler =42= !"},
      {136, "Regel Objekt nicht gefunden!"},
      {137, "Regel Objekt doppelt definiert!"},
      {138, "Inkompatible Regel Variable 'viarule'!"},
      {139, "Regel 'viarule' Version inkompatibel!"},
      {140, "Regelsystem allgemeiner Fehler!"},
      {-1, "Regelsystem allgemeiner Fehler!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    clearline();
    rul_seterror(c.code, 42, "viarule");
    EXPECT_EQ(led_ruleerror(), 0);
    EXPECT_EQ(line(), c.text);
  }
  // The error record outlives the test, so it is put back to no error.
  rul_seterror(0, 0, nullptr);
}

TEST_F(Msg, UserLanguageErrors) {
  struct Case {
    int code;
    const char *file;
    const char *text;
  };
  const Case cases[] = {
      {-2, "", "UL(  12): Programm 'x': User Language interner Fehler!"},
      {-1, "", "Zu wenig Speicherplatz!"},
      {0, "", ""},
      {2, "", "UL(   0): Programm 'x' ist bereits geladen!"},
      {3, "", "UL(   0): Programm 'x' nicht gefunden!"},
      {4, "", "UL(   0): Programm 'x' Version inkompatibel!"},
      {5, "", "UL(  12): Programm 'x' inkompatibel zur Umgebung!"},
      {6, "", "UL(  12): Programm 'x': Stack Unterlauf (interner Fehler)!"},
      {7, "", "UL(  12): Programm 'x': Stack Ueberlauf!"},
      {8, "", "UL(  12): Programm 'x': Division durch Null!"},
      {9, "", "UL(  12): Programm 'x': Funktions-Aufruf fehlgeschlagen!"},
      {10, "", "UL(  12): 'x': System-Funktion in dieser Umgebung nicht verfuegbar!"},
      {11, "", "UL(  12): Programm 'x': System-Funktion nicht implementiert!"},
      {12, "", "UL(  12): Programm 'x': User-Funktion nicht gefunden!"},
      {13, "", "UL(  12): Programm 'x': Falscher Typ der referenzierten Funktion!"},
      {14, "", "UL(  12): 'x': Ungueltige Parameter fuer referenzierte Funktion!"},
      {15, "", "UL(  12): Programm 'x': Fehler beim Array Zugriff!"},
      {16, "", "UL(  12): Programm 'x': Ungueltiger Array Index Wert!"},
      {17, "a.txt", "UL(  12): Programm 'x': Datei-Zugriffs-Fehler ('a.txt')!"},
      {18, "a.txt", "UL(  12): Programm 'x': Datei-Lese-Fehler ('a.txt')!"},
      {19, "a.txt", "UL(  12): Programm 'x': Datei-Schreib-Fehler ('a.txt')!"},
      {19, "", "UL(  12): Programm 'x': Datei-Schreib-Fehler!"},
      {16, "a.txt", "UL(  12): Programm 'x': Ungueltiger Array Index Wert!"},
      {20, "", "UL(  12): Programm 'x': Allgemeiner User Language Fehler!"},
      {-7, "", "UL(  12): Programm 'x': Allgemeiner User Language Fehler!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    clearline();
    uli_err.code = c.code, uli_err.pos = 12;
    // Written for every case, also with an empty name, so that the file of the previous case does
    // not leak into the next text.
    std::snprintf(uli_err.detail, sizeof uli_err.detail, "%s", c.file);
    EXPECT_EQ(led_ulerror("x"), 0);
    EXPECT_EQ(line(), c.text);
    // The comparison with the interpreter's own text is limited to codes from 2 up; -7, -2, -1 and
    // 0 are checked on the message line only.
    if (c.code >= 2) {
      char console[300];  // the interpreter's own text is the same
      uli_errtext("x", console, sizeof console);
      EXPECT_STREQ(console, c.text);
    }
  }
  uli_err = UliErr{};
}

// Limits of the line builder: a negative line number is shown as 0, a number wider than four
// digits is printed whole, and a program name is cut to 60 bytes, here from 80. The caller passes
// the text without its closing mark, since the line pattern adds the exclamation mark.
TEST_F(Msg, UserLanguageLinesAndLongNames) {
  led_ulmsgline("p", -5, "Programm '%s' nicht gefunden");
  EXPECT_EQ(line(), "UL(   0): Programm 'p' nicht gefunden!");
  std::string name(80, 'n');
  led_ulmsgline(name.c_str(), 12345, "Programm '%s': Datei-Lese-Fehler");
  EXPECT_EQ(line(), "UL(12345): Programm '" + std::string(60, 'n') + "': Datei-Lese-Fehler!");
  std::snprintf(uli_err.detail, sizeof uli_err.detail, "%s", std::string(250, 'f').c_str());
  led_ulmsgfile("p", 1, "Programm '%s': Datei-Lese-Fehler");
  EXPECT_EQ(line().size(), size_t(VIS_MSGLEN));  // the message line keeps 200 bytes
  // The first 40 bytes are intact, so an overlong message loses its end and keeps the position and
  // program name.
  EXPECT_EQ(line().substr(0, 40), "UL(   1): Programm 'p': Datei-Lese-Fehle");
  uli_err = UliErr{};
}

// Messages without arguments share one signature and can be run from a table. The three that take
// names are called separately below it.
TEST_F(Msg, OneLineMessages) {
  struct Case {
    int (*show)();
    const char *text;
  };
  const Case cases[] = {
      {led_msgnopick, "Kein Pickelement gefunden!"},
      {led_msgfixed, "Element ist verankert!"},
      {led_msgnostdvia, "Die Standardvia Definition fehlt!"},
      {led_msgnofont, "Der Zeichen Font kann nicht geladen werden"},
      {led_msgnoparts, "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"},
      {led_msgnopins, "Einige angeschlossene Pins fehlen!"},
      {led_msgnolib, "Der Bibliotheksname ist nicht bekannt!"},
      {led_msgbadpoly, "Das definierte Polygon ist ungueltig!"},
      {led_msgbadworkspace, "Der definierte Arbeitsbereich ist ungueltig!"},
      {led_msgnochange, "Aenderung jetzt nicht mehr moeglich!"},
      {led_msgmodulefail, "Aufruf des Programmmoduls fehlgeschlagen!"},
  };
  for (const Case &c : cases) {
    clearline();
    EXPECT_EQ(c.show(), 0);
    EXPECT_EQ(line(), c.text);
  }
  led_msgnotinlib(DDB_CLASS_LAYOUTPART, "dip14", "std");
  EXPECT_EQ(line(), "Bauteil 'dip14' nicht in der Bibliothek 'std' vorhanden!");
  led_msgpartnotinnet("ic1");
  EXPECT_EQ(line(), "Bauteil 'ic1' nicht in der Netzliste gefunden!");
  led_msgnetnotinnet("gnd");
  EXPECT_EQ(line(), "Netz 'gnd' nicht in der Netzliste gefunden!");
}

// The text depends on the class of the loaded element, with -1 standing for no element, so the
// class has to be set before each call.
TEST_F(Msg, RefusedCommands) {
  led_st().elemclass = -1;
  led_msgbadlevel();
  EXPECT_EQ(line(), "Befehl ohne geladenes Element nicht erlaubt!");
  led_st().elemclass = DDB_CLASS_LAYOUTPADSTACK;
  led_msgbadlevel();
  EXPECT_EQ(line(), "Befehl auf Padstackebene nicht erlaubt!");
  led_st().elemclass = DDB_CLASS_LAYOUTPLAN;
  led_msgbadlevel();
  EXPECT_EQ(line(), "Befehl auf Layoutebene nicht erlaubt!");
}

// Adds a layout element and one part macro to the message fixture. Their lower corners, (960, 480)
// for the board and (96, -96) for dip14, are the origins that dropped positions are measured from.
// The negative value makes sure that the origin is subtracted with its sign.
class LoadWarnings : public Msg {
 protected:
  void SetUp() override {
    Msg::SetUp();
    ldmfix::resetall();
    LdmElem &e = ldm_elem;
    e.cls = DDB_CLASS_LAYOUTPLAN;
    std::snprintf(e.name, sizeof e.name, "board");
    e.state.MNX = 960, e.state.MNY = 480;
    auto *m = static_cast<LdmMacro *>(ldm_allocrec(1, sizeof(LdmMacro), 1));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests do not run
    // without the macro; TearDown still runs.
    ASSERT_NE(m, nullptr);
    m->CLASS = DDB_CLASS_LAYOUTPART;
    m->COMP = 1;
    m->MNX = 96, m->MNY = -96;
    std::snprintf(m->NAME, sizeof m->NAME, "dip14");
    ASSERT_GE(ldm_newentry(m, LDM_ITEM_MACRO), 0);
  }
  void TearDown() override {
    ldmfix::resetall();
    Msg::TearDown();
  }
  // Fills in the record of dropped items as a load would leave it: three items, of which one is
  // given as the example. The layer is an index from 0, so 1 is reported as "Lage 2".
  static void drop(int cls, const char *name, double x, double y) {
    LdmElem &e = ldm_elem;
    e.dropped = 3, e.dropclass = cls, e.droplayer = 1, e.dropx = x, e.dropy = y;
    std::snprintf(e.dropname, sizeof e.dropname, "%s", name);
  }
};

// The position is shown relative to the item's origin, with 960 units to the inch. For dip14 at
// (1920, 960), x is 1920 - 96 = 1824, which is 1.9000" or 48.26mm, and y is 960 + 96 = 1056, which
// is 1.1000" or 27.94mm. The part so8 has no macro, so its position is printed without an offset:
// 50.80mm and 25.40mm.
TEST_F(LoadWarnings, DroppedItemsRelativeToTheirOrigin) {
  struct Case {
    int cls;
    const char *name;
    int unit;
    const char *text;
  };
  const Case cases[] = {
      {DDB_CLASS_LAYOUTPLAN, "board", 0,
       "Achtung: 3 ungueltige Bahnen/Flaeche(n) nicht uebernommen, z.B. Layout 'board' Lage 2: "
       "25.40mm,12.70mm!"},
      {DDB_CLASS_LAYOUTPLAN, "board", 1,
       "Achtung: 3 ungueltige Bahnen/Flaeche(n) nicht uebernommen, z.B. Layout 'board' Lage 2: "
       "1.0000\",0.5000\"!"},
      {DDB_CLASS_LAYOUTPART, "dip14", 0,
       "Achtung: 3 ungueltige Bahnen/Flaeche(n) nicht uebernommen, z.B. Bauteil 'dip14' Lage 2: "
       "48.26mm,27.94mm!"},
      {DDB_CLASS_LAYOUTPART, "dip14", 1,
       "Achtung: 3 ungueltige Bahnen/Flaeche(n) nicht uebernommen, z.B. Bauteil 'dip14' Lage 2: "
       "1.9000\",1.1000\"!"},
      {DDB_CLASS_LAYOUTPART, "so8", 0,
       "Achtung: 3 ungueltige Bahnen/Flaeche(n) nicht uebernommen, z.B. Bauteil 'so8' Lage 2: "
       "50.80mm,25.40mm!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    g_boxes.clear();
    drop(c.cls, c.name, 1920, 960);
    // Unit 0 prints millimetres with two decimals and unit 1 prints inches with four.
    led_st().unit = c.unit;
    EXPECT_EQ(led_loadwarnings(1), 1);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, c.text);
    EXPECT_EQ(g_boxes[0].title, "Fataler Fehler");
  }
}

// The return value is the number of boxes shown, and the area warning comes before the rule block
// warning. The same notes are then reported under changing conditions, with the boxes cleared in
// between where they are counted.
TEST_F(LoadWarnings, NetlessAreasAndRuleBlocks) {
  ldm_elem.missingnets = 2;
  std::snprintf(ldm_elem.missingnet, sizeof ldm_elem.missingnet, "vcc");
  led_loadnotes().drcblocks = 4;
  std::snprintf(led_loadnotes().drcblock, sizeof led_loadnotes().drcblock, "blk1");
  EXPECT_EQ(led_loadwarnings(1), 2);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0].text, "Netzlistenaenderung 2 Flaeche(n) ohne Potential, z.B. 'vcc'!");
  EXPECT_EQ(g_boxes[0].title, "Warnung");
  EXPECT_EQ(g_boxes[1].text, "ACHTUNG: 4 undefinierte DRC-Blockreferenzen, z.B. 'blk1'!");
  EXPECT_EQ(g_boxes[1].title, "Warnung");
  g_boxes.clear();
  EXPECT_EQ(led_loadwarnings(0), 1);  // a group load never warns of rule blocks
  g_boxes.clear();
  // With this flag set one warning remains. It must be the one for the areas, because clearing
  // missingnets below brings the count to 0 although the four rule blocks are still noted.
  led_st().ul22 = 1;
  EXPECT_EQ(led_loadwarnings(1), 1);
  ldm_elem.missingnets = 0;
  g_boxes.clear();
  EXPECT_EQ(led_loadwarnings(1), 0);
  EXPECT_TRUE(g_boxes.empty());
}

// Checks the order and size limits of the table, then writes through its text pointers. The vector
// is a copy, but the pointers in it lead to the texts in use, so a change shows up in the next
// message.
TEST_F(Msg, MessageTableIsSortedAndShared) {
  std::vector<LaMsgEntry> t = led_msgslots();
  ASSERT_GT(t.size(), 2u);
  EXPECT_EQ(t.back().text, nullptr);
  // The last entry is the end mark with a null text, so the loop stops one pair earlier. The
  // strict comparison rules out duplicate keys as well as wrong order.
  for (size_t k = 0; k + 2 < t.size(); k++) EXPECT_LT(std::strcmp(t[k].key, t[k + 1].key), 0);
  for (size_t k = 0; k + 1 < t.size(); k++) {
    EXPECT_LE(std::strlen(t[k].key), size_t(LA_MAXKEY)) << t[k].key;
    EXPECT_LE(std::strlen(t[k].text), size_t(LA_MAXTEXT)) << t[k].key;
  }
  // Returns the writable text buffer for a key, or null if the table lacks it. Callers assert on
  // the result before writing.
  auto slot = [&](const char *key) -> char * {
    for (LaMsgEntry &e : t)
      if (e.text && std::strcmp(e.key, key) == 0) return e.text;
    return nullptr;
  };
  ASSERT_NE(slot("UILANGUAGE"), nullptr);
  EXPECT_STREQ(slot("UILANGUAGE"), "DE");
  // A replaced User Language text reaches the editor's message and the interpreter's alike.
  char *nf = slot("ULERR03");
  ASSERT_NE(nf, nullptr);
  // The doubled percent sign leaves a plain %s in the stored text, which is itself used as a
  // format later to insert the program name.
  std::snprintf(nf, LA_TEXTSIZE, "Program '%%s' not found");
  uli_err.code = 3, uli_err.pos = 4;
  led_ulerror("q");
  EXPECT_EQ(line(), "UL(   0): Program 'q' not found!");
  char console[200];
  uli_errtext("q", console, sizeof console);
  EXPECT_STREQ(console, "UL(   0): Program 'q' not found!");
  char *nopick = slot("NOPICK");
  ASSERT_NE(nopick, nullptr);
  std::snprintf(nopick, LA_TEXTSIZE, "No element found!");
  led_msgnopick();
  EXPECT_EQ(line(), "No element found!");
  led_msgreset();
  led_msgnopick();
  EXPECT_EQ(line(), "Kein Pickelement gefunden!");
  uli_err = UliErr{};
}

// Checks the choice of language, the centring and the end of the line table. The German screen has
// 17 lines of 52 characters, so on 40 rows and 100 columns it starts at row (40 - 17) / 2 = 11,
// rounded down, and column (100 - 52) / 2 = 24.
TEST_F(Msg, StartScreenLines) {
  int row = -1, col = -1;
  std::vector<const char *> de = led_startlines(40, 100, &row, &col);
  ASSERT_EQ(de.size(), 17u);
  EXPECT_EQ(row, 11);
  EXPECT_EQ(col, 24);
  EXPECT_EQ(std::string(de.front()), std::string(52, '*'));
  EXPECT_EQ(std::string(de.back()), std::string(52, '*'));
  for (const char *l : de) {
    ASSERT_EQ(std::strlen(l), 52u) << l;
    EXPECT_EQ(l[0], '*');
    EXPECT_EQ(l[51], '*');
  }
  EXPECT_EQ(std::string(de[4]), "*                  Layout-Editor                   *");
  // The language text itself selects the start screen, so overwriting it in place switches to the
  // 14 English lines without loading a message set.
  std::snprintf(const_cast<char *>(led_msg(LED_M_UILANGUAGE)), LA_TEXTSIZE, "EN");
  std::vector<const char *> en = led_startlines(10, 30, &row, &col);
  ASSERT_EQ(en.size(), 14u);
  EXPECT_EQ(row, 0);  // does not fit: from the top left
  EXPECT_EQ(col, 0);
  EXPECT_EQ(std::string(en[4]), "*                  Layout Editor                   *");
  EXPECT_EQ(std::string(en[7]), "*              No element is loaded.               *");
  led_startlines(25, 81, &row, &col);
  EXPECT_EQ(row, 5);   // (25 - 14) / 2
  EXPECT_EQ(col, 14);  // (81 - 52) / 2
  // A missing line ends the table.
  std::snprintf(const_cast<char *>(led_msg(LED_M_START0 + 3)), LA_TEXTSIZE, "%s", "");
  EXPECT_EQ(led_startlines(40, 100, &row, &col).size(), 3u);
}

// Compares whole frames instead of texts. The empty frame is taken after the text window has
// ended, and each language must differ from it and from the other.
TEST_F(Msg, StartScreenIsWrittenIntoTheTextScreen) {
  vis_openwin();
  vis_textwinend();
  std::vector<uint32_t> empty = vistest::frame();
  // Both values are set to something other than what is expected, so the checks after the call
  // prove that the start screen resets them.
  vis_view.state = 5;
  vis_pop.areadirty = 1;
  EXPECT_EQ(led_startscreen(), 0);
  EXPECT_EQ(vis_view.state, 0);
  EXPECT_EQ(vis_pop.areadirty, 0);  // the start screen is the empty work area's content
  EXPECT_EQ(vis_svc.textwin, 1);
  EXPECT_TRUE(vis_textstore.lines.empty());  // written into cells, not kept for scrolling
  std::vector<uint32_t> german = vistest::frame();
  EXPECT_NE(german, empty);
  std::snprintf(const_cast<char *>(led_msg(LED_M_UILANGUAGE)), LA_TEXTSIZE, "EN");
  led_startscreen();
  std::vector<uint32_t> english = vistest::frame();
  EXPECT_NE(english, german);
  EXPECT_NE(english, empty);
  // Restores the built-in language, so the third drawing must match the first pixel for pixel.
  led_msgreset();
  led_startscreen();
  EXPECT_EQ(vistest::frame(), german);  // the screen is cleared before it is written
  vis_textwinend();
  vis_textwinbufend();
}

}  // namespace

namespace {

// Writes a message set to a file, loads it and checks that editor, interpreter and start screen
// all use it. A replacement must have the same kinds of conversions as the built-in text: the one
// for NOSTDVIA adds a %s and is dropped, so the German text stays. The one for ULMSGLINE is
// accepted although it omits the field width, which is why the line number appears as 0 without
// padding.
TEST_F(Msg, MessageSetReplacesEditorAndUserLanguageTexts) {
  std::string file = vistest::tmpdir() + "/language.vdb";
  std::filesystem::remove(file);
  ldmtok::Toks set;
  // Sorted by key; a text with other conversions than the built-in one is refused.
  const std::pair<const char *, const char *> records[] = {
      {"NOPICK", "Nothing picked!"},         {"NOSTDVIA", "No via %s"},   {"UILANGUAGE", "EN"},
      {"ULERR03", "Program '%s' not found"}, {"ULMSGLINE", "UL %d: %s."},
  };
  // Each record is a 1 followed by key and text; the single 0 after the loop ends the list.
  for (const auto &r : records) set.i(1).s(r.first).s(r.second);
  set.i(0);
  ASSERT_EQ(ldmfix::write(file, LA_CLASS_MESSAGES, "lytmsg", set), 0);
  la_setlangfile(file.c_str());
  utl_setprogdir("/");
  EXPECT_EQ(led_loadmsgs(), 0);
  // The language file settings are reset before any message is shown. The loaded texts must
  // survive this, as they have been copied into the editor's table.
  la_reset();
  utl_setprogdir(nullptr);
  led_msgnopick();
  EXPECT_EQ(line(), "Nothing picked!");
  led_msgnostdvia();
  EXPECT_EQ(line(), "Die Standardvia Definition fehlt!");
  uli_err.code = 3;
  led_ulerror("q");
  EXPECT_EQ(line(), "UL 0: Program 'q' not found.");
  char console[200];
  uli_errtext("q", console, sizeof console);
  EXPECT_STREQ(console, "UL 0: Program 'q' not found.");
  int row, col;
  EXPECT_EQ(led_startlines(40, 100, &row, &col).size(), 14u);  // English start screen
  uli_err = UliErr{};
  // Returns to the built-in texts, since the loaded ones would otherwise stay in the shared table.
  led_msgreset();
}

}  // namespace
