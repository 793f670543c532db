// Database error texts with and without the recorded names, the fatal-box mode and the shared
// standard messages.
#include "vis_dberr.h"

#include <cstdio>
#include <string>

#include "ddb.h"
#include "ddb_check.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_testenv.h"

namespace {

// What the last box showed. SetUp resets only the counter, so a test may read these texts only
// after a box of its own.
std::string lastbox, lasttitle;
int boxes = 0;
// Records the request and answers at once with the default button, so no test waits for a user.
int fakebox(const VisBoxReq *r) {
  lastbox = r->text;
  lasttitle = r->title;
  ++boxes;
  return r->answers[r->defbutton];
}

// The hooks, the fatal mode, the interaction queue and ddb_error are globals that outlive a test,
// so the fixture puts them into a known state around each one.
class DbErr : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_clriactqueue();
    vis_boxshow = fakebox;
    vis_fatalbox = 0;
    boxes = 0;
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    vis_fatalbox = 0;
    set(0, nullptr, nullptr, -1);
  }
  // Fills the global record from which the texts are built. A null name is stored as an empty one,
  // which is how the tests say that no name was recorded.
  static void set(int code, const char *elem, const char *file, int cls) {
    ddb_error.code = code;
    snprintf(ddb_error.elemname, sizeof ddb_error.elemname, "%s", elem ? elem : "");
    snprintf(ddb_error.filename, sizeof ddb_error.filename, "%s", file ? file : "");
    ddb_error.elemclass = cls;
  }
};

TEST_F(DbErr, EveryCodeWithAndWithoutNames) {
  const char *hint = "(Datei/Library Utilities/Elemente kopieren/Projektrettung)";
  struct Case {
    int code;
    const char *plain, *named;  // named: with element "e1" and file "a.ddb"
  } cases[] = {
      {1, "Zu wenig Speicherplatz!", "Zu wenig Speicherplatz!"},
      {2, "Dateianlage fehlgeschlagen!", "Dateianlage 'a.ddb' fehlgeschlagen!"},
      {3, "Dateizugriff fehlgeschlagen!", "Dateizugriff fehlgeschlagen: 'a.ddb'!"},
      {4, "Zu viele offene Dateien im System!", "Zu viele offene Dateien im System!"},
      {5, "Datei ist keine Wendmar Plenorix DDB-Datei!",
       "Datei ('a.ddb') ist keine Wendmar Plenorix DDB-Datei!"},
      {7, "Ungueltiger Name!", "Ungueltiger Name!"},
      {9, "Funktion fuer altes Format nicht verfuegbar!",
       "Funktion fuer altes Format nicht verfuegbar!"},
      {10, "Datenbank Limit ueberschritten!", "Datenbank Limit ueberschritten!"},
      {11, "Dateielement ist zur Programmversion inkompatibel!",
       "Element 'e1' in 'a.ddb' ist zur Programmversion inkompatibel!"},
      {128, "Element nicht gefunden!", "Element 'e1' in 'a.ddb' nicht gefunden!"},
      {129, "Element existiert bereits!", "Element 'e1' existiert bereits in 'a.ddb'!"},
      {130, "Datei nicht gefunden/leer!", "Datei 'a.ddb' nicht gefunden/leer!"},
      {131, "Allgemeiner Dateifehler!", "Allgemeiner Dateifehler!"},
      {132, "Datei Lesezugriff nicht erlaubt!", "Datei 'a.ddb' Lesezugriff nicht erlaubt!"},
      {133, "Datei ist schreibgeschuetzt!", "Datei 'a.ddb' ist schreibgeschuetzt!"},
      {134, "Datei wird von einem anderen Programm benutzt!",
       "Datei 'a.ddb' wird von einem anderen Programm benutzt!"},
      {256, "Allgemeiner Dateifehler!", "Allgemeiner Dateifehler!"},
  };
  // Each code runs without names first and then with both, so names left from the previous case
  // would show up in the plain text.
  for (const Case &c : cases) {
    set(c.code, nullptr, nullptr, -1);
    EXPECT_EQ(vis_ddberrtext(), c.plain) << c.code;
    set(c.code, "e1", "a.ddb", -1);
    EXPECT_EQ(vis_ddberrtext(), c.named) << c.code;
    // With vis_fatalbox at 0 the text goes to the message line, highlighted; the box counter
    // checked at the end proves that none was shown.
    vis_ddberrmsg();
    EXPECT_STREQ(vis_msgline.text, c.named) << c.code;
    EXPECT_EQ(vis_msgline.highlight, 1);
  }
  set(6, nullptr, nullptr, -1);
  // Code 6 stands outside the table because its text ends with the hint.
  EXPECT_EQ(vis_ddberrtext(), std::string("Die Dateistruktur ist beschaedigt! ") + hint);
  set(6, nullptr, "a.ddb", -1);
  EXPECT_EQ(vis_ddberrtext(), std::string("Die Dateistruktur ist beschaedigt: 'a.ddb'! ") + hint);
  // Element names need the file name too.
  set(128, "e1", nullptr, -1);
  EXPECT_EQ(vis_ddberrtext(), "Element nicht gefunden!");
  EXPECT_EQ(boxes, 0);
}

TEST_F(DbErr, FormatErrorNamesTheClassWhenItHasADisplayName) {
  const char *name = nullptr;
  int known = -1;
  // Takes the lowest class number that has a display name, so the test depends on no particular
  // class.
  for (int cls = 0; cls < 2000 && known < 0; ++cls)
    if (vis_classnamechk(cls, &name) == 0) known = cls;
  // Must stop the test here: without a match, name may still be null and is added to a string
  // below.
  ASSERT_GE(known, 0);
  set(8, "e1", "a.ddb", known);
  EXPECT_EQ(vis_ddberrtext(),
            std::string("Der Dateiaufbau ist fehlerhaft: ") + name + " 'e1' in 'a.ddb'!");
  set(8, "e1", "a.ddb", 123457);
  // Without a display name for the class the whole text falls back to the general one, although
  // element and file are known.
  EXPECT_EQ(vis_ddberrtext(), "Der Dateiaufbau ist fehlerhaft!");
  set(8, nullptr, "a.ddb", known);
  EXPECT_EQ(vis_ddberrtext(), "Der Dateiaufbau ist fehlerhaft!");
}

// A design file refused before a write (the file layer's check): the message says the file
// stays unchanged and names dupel's recovery; damage met otherwise keeps its text.
TEST_F(DbErr, RefusedDamagedFileNamesTheRecovery) {
  const std::string f = vistest::tmpdir() + "/refused.ddb";
  DdbHandle h = ddb_open(f.c_str(), 2);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_close(h), 0);
  {
    // Opened for update, which changes bytes in place and keeps the rest of the file.
    FILE *p = fopen(f.c_str(), "r+b");
    ASSERT_NE(p, nullptr);
    fseek(p, 20, SEEK_SET);  // the free list's head far beyond the file's blocks
    fputc(0x7F, p), fputc(0x7F, p), fputc(0, p), fputc(0, p);
    fclose(p);
  }
  // The failed check itself fills the error record; calling set() before the next text would
  // destroy what is tested.
  ASSERT_EQ(ddb_checkwrite(f.c_str()), -1);
  EXPECT_EQ(vis_ddberrtext(), "Die Dateistruktur ist beschaedigt: '" + f +
                                  "', die Datei bleibt unveraendert! Rettung mit 'dupel " + f +
                                  " <neue Datei> -recover'!");
  set(6, nullptr, "other.ddb", -1);
  EXPECT_EQ(vis_ddberrtext(),
            "Die Dateistruktur ist beschaedigt: 'other.ddb'! "
            "(Datei/Library Utilities/Elemente kopieren/Projektrettung)");
  ddb_filedelete(f.c_str());
}

// The path has 1 + 3000 + 6 = 3007 characters and the message 7 + 3007 + 22 = 3036; the box must
// get all of them.
TEST_F(DbErr, LongNamesAreNotCutInTheBox) {
  std::string file = "/" + std::string(3000, 'p') + "/a.ddb";
  set(130, nullptr, file.c_str(), -1);
  vis_fatalbox = 1;
  // The result is the default button's answer, handed through from fakebox.
  EXPECT_EQ(vis_ddberrmsg(), VIS_ANS_OK);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(lasttitle, "Fataler Fehler");
  EXPECT_EQ(lastbox, "Datei '" + file + "' nicht gefunden/leer!");
  EXPECT_STREQ(vis_msgline.text, "");  // the box clears the message line
  // The history entry, unlike the box, is cut to VIS_MSGLEN characters.
  EXPECT_EQ(std::string(vis_msgline.hist[vis_msgline.newest]).size(), size_t(VIS_MSGLEN));
}

TEST_F(DbErr, NoMemorySetsTheFlag) {
  // The fixture does not reset this flag, so the test clears it before and after.
  vis_outofmem = 0;
  set(1, nullptr, nullptr, -1);
  vis_ddberrmsg();
  EXPECT_EQ(vis_outofmem, 1);
  vis_outofmem = 0;
}

TEST_F(DbErr, SharedMessagesAndConfirmations) {
  vis_fnametoolong();
  EXPECT_EQ(lasttitle, "Fehler");
  EXPECT_EQ(lastbox, "Der selektierte Dateiname ist laenger als 200 Zeichen!");
  EXPECT_STREQ(vis_msgline.text, "Der selektierte Dateiname ist laenger als 200 Zeichen!");
  EXPECT_EQ(vis_msgline.highlight, 0);
  vis_errclipdata();
  // This title comes although vis_fatalbox is 0: the shared message chooses the fatal form itself.
  EXPECT_EQ(lasttitle, "Fataler Fehler");
  EXPECT_STREQ(vis_msgline.text, "Keine passenden Daten in der Zwischenablage verfuegbar!");
  EXPECT_EQ(vis_msgline.highlight, 1);
  vis_errclipboard();
  EXPECT_EQ(lastbox, "Zwischenablage nicht verfuegbar!");
  struct Case {
    int unsaved;
    const char *asked;
  } cases[] = {{1, "Element nicht gesichert! Trotzdem abbrechen (J/N) : "},
               {0, "Programmabbruch. Bitte bestaetigen (J/N) : "}};
  for (const Case &c : cases) {
    // The answer must be queued before the call, which takes it as the reply to its question.
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0), 0);
    EXPECT_EQ(vis_confirmquit(c.unsaved), 1);
    // The question is the entry before the newest. Adding VIS_MSGHIST first keeps the index in
    // range when newest is 0: it then gives VIS_MSGHIST - 1, the ring's last entry.
    EXPECT_STREQ(vis_msgline.hist[(vis_msgline.newest + VIS_MSGHIST - 1) % VIS_MSGHIST], c.asked);
  }
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0), 0);
  EXPECT_EQ(vis_confirm(), 0);
  EXPECT_STREQ(vis_msgline.hist[(vis_msgline.newest + VIS_MSGHIST - 1) % VIS_MSGHIST],
               "Bitte bestaetigen (J/N) : ");
}

}  // namespace
