// The console tool frame: name rules, line errors, design database error texts per tool,
// same-file test, banner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "ctl_frame.h"
#include "ddb.h"
#include "tst_ctlrun.h"
#include "utl_text.h"

namespace {

using namespace ctltest;

// Checks the console tool frame through its observable results: return codes, finished names and
// the exact bytes printed to stdout. The frame keeps process-wide state such as the current line,
// the error argument and the error flag, so the fixture resets it around each test. Tests that
// print set that state first, capture stdout, call the frame and compare the whole text.
class ToolsFrame : public ::testing::Test {
 protected:
  void SetUp() override { ctl_reset(); }
  void TearDown() override { ctl_reset(); }
};

TEST_F(ToolsFrame, NameLengthLimitIs196) {
  EXPECT_EQ(ctl_namelen(std::string(196, 'a').c_str()), 0);
  EXPECT_EQ(ctl_namelen(std::string(197, 'a').c_str()), 1);
  std::string a(10, 'a'), b(197, 'b'), c(198, 'c');
  char *names[] = {a.data(), b.data(), c.data()};
  // The result is the index of the first name over the limit: b with 197 bytes at index 1,
  // although c is too long as well. With a count of 1 only a is looked at, which gives -1.
  EXPECT_EQ(ctl_firstlong(names, 3), 1);
  EXPECT_EQ(ctl_firstlong(names, 1), -1);
}

TEST_F(ToolsFrame, CutAndAppendDefaultExtension) {
  struct Case {
    const char *arg;
    const char *result;  // null: refused as empty
  };
  // A matching extension is cut whatever its case and comes back in lower case, while a foreign
  // one stays and gets the default behind it. ".def" has nothing left after the cut, and the dot
  // in "dir.d/" does not count as an extension.
  const Case cases[] = {
      {"lib.DEF", "lib.def"}, {"lib.def  ", "lib.def"}, {"lib.txt", "lib.txt.def"},
      {"lib", "lib.def"},     {".def", nullptr},        {"dir.d/lib", "dir.d/lib.def"},
  };
  for (const Case &c : cases) {
    char buf[CTL_PATHLEN + 1];
    int rc = ctl_cutname(buf, c.arg, ".def");
    if (c.result == nullptr) {
      EXPECT_EQ(rc, -1) << c.arg;
      continue;
    }
    ASSERT_EQ(rc, 0) << c.arg;
    ctl_addext(buf, ".def");
    EXPECT_STREQ(buf, c.result);
  }
  // The completed name never exceeds 200 bytes.
  char buf[CTL_PATHLEN + 1];
  // 198 bytes plus the 4 of ".ddb" would make 202, so only ".d" still fits into 200. A name at the
  // 196-byte limit takes the extension whole.
  ASSERT_EQ(ctl_cutname(buf, std::string(198, 'n').c_str(), ".ddb"), 0);
  ctl_addext(buf, ".ddb");
  EXPECT_EQ(std::string(buf), std::string(198, 'n') + ".d");
}

TEST_F(ToolsFrame, LineErrorCutsTheArgumentAndSetsTheFlag) {
  ctl_state.line = 17;
  ctl_setarg("a_name_longer_than_twenty_bytes");
  testing::internal::CaptureStdout();
  ctl_lineerror("Name '%s' unbekannt");
  // The line number is part of each message, so it goes back to 0 before the two errors that
  // belong to no input line.
  ctl_state.line = 0;
  ctl_writeerror();
  ctl_outofmem();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Zeile   17 : FEHLER : Name 'a_name_longer_than_t' unbekannt!\n"
            "Zeile    0 : FEHLER : ASCII-Datei Schreibfehler!\n"
            "Zeile    0 : FEHLER : Zu wenig Speicherplatz!\n");
  // Three errors were printed, yet the value is 1: a flag, not a count.
  EXPECT_EQ(ctl_state.errflag, 1);
}

TEST_F(ToolsFrame, DatabaseErrorTextsFollowTheToolsKeys) {
  // A tool with the common keys only.
  EXPECT_STREQ(ctl_ddbtext(DDB_ERR_NOTFOUND), "Allgemeiner Datenbankfehler");
  // Without a text of its own for read access, the tool falls back to the "cannot be created"
  // text. These lookups must come before ctl_loadmsgs, which changes the answers.
  EXPECT_STREQ(ctl_ddbtext(DDB_ERR_NOREAD), "Datenbankdatei kann nicht angelegt werden");
  EXPECT_STREQ(ctl_ddbtext(DDB_ERR_DAMAGED), "Die Datenbankstruktur ist beschaedigt");
  EXPECT_STREQ(ctl_ddbtext(DDB_ERR_EOD), "Allgemeiner Datenbankfehler");
  // A tool whose table names the element-not-found and access texts of its own.
  CtlText table[] = {
      {"MSGFERRNOKEY", "Netzliste nicht gefunden"},
      {"MSGFERRRACC", "Datenbankdatei Lesezugriff nicht erlaubt"},
      {"MSGPRTERR", "FEHLER : %s!\n"},
  };
  ASSERT_EQ(ctl_loadmsgs("testmsg", table, 3), 0);
  EXPECT_STREQ(ctl_ddbtext(DDB_ERR_NOTFOUND), "Netzliste nicht gefunden");
  EXPECT_STREQ(ctl_ddbtext(DDB_ERR_NOREAD), "Datenbankdatei Lesezugriff nicht erlaubt");
  // The table has no entry for write access, so this code keeps the common text even after
  // loading.
  EXPECT_STREQ(ctl_ddbtext(DDB_ERR_NOWRITE), "Datenbankdatei kann nicht angelegt werden");
  testing::internal::CaptureStdout();
  ctl_error("Datei ist keine Datenbank");
  // ctl_ddberror takes no argument; it reports the error code stored here.
  ddb_seterror(DDB_ERR_NOFILE);
  ctl_ddberror();  // a plain-form tool still prints line errors in the line form
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "FEHLER : Datei ist keine Datenbank!\n"
            "Zeile    0 : FEHLER : Datei nicht gefunden!\n");
}

TEST_F(ToolsFrame, SameFileByDeviceAndInode) {
  TempDir dir;
  writeFile(dir.file("a.ddb"), "x");
  // The link target is relative and resolves against the link's own directory, so the test does
  // not depend on the working directory.
  ASSERT_EQ(symlink("a.ddb", dir.file("s.ddb").c_str()), 0);
  ASSERT_EQ(link(dir.file("a.ddb").c_str(), dir.file("h.ddb").c_str()), 0);
  writeFile(dir.file("b.ddb"), "x");
  EXPECT_EQ(ctl_samefile(dir.file("a.ddb").c_str(), dir.file("s.ddb").c_str()), 1);
  EXPECT_EQ(ctl_samefile(dir.file("a.ddb").c_str(), dir.file("h.ddb").c_str()), 1);
  EXPECT_EQ(ctl_samefile(dir.file("a.ddb").c_str(), (dir.file(".") + "/a.ddb").c_str()), 1);
  // Both files hold "x", so equal content alone does not make them the same file.
  EXPECT_EQ(ctl_samefile(dir.file("a.ddb").c_str(), dir.file("b.ddb").c_str()), 0);
  // Files that do not exist compare by their normalised absolute paths.
  EXPECT_EQ(ctl_samefile(dir.file("n.ddb").c_str(), dir.file("n.ddb").c_str()), 1);
  // Directory x is never created, so "x/.." has to be folded in the path text rather than looked
  // up on disk.
  EXPECT_EQ(ctl_samefile(dir.file("n.ddb").c_str(), dir.file("x/../n.ddb").c_str()), 1);
  EXPECT_EQ(ctl_samefile(dir.file("n.ddb").c_str(), dir.file("m.ddb").c_str()), 0);
}

TEST_F(ToolsFrame, BannerHasVersionAndYear) {
  testing::internal::CaptureStdout();
  ctl_banner("===\n", "TITLE %s\n", "===\n\n", CTL_TXT_NOTICE);
  // The expected text comes from utl_versiontext itself, so a new version or year needs no change
  // here.
  std::string expected = std::string("===\n") + utl_versiontext("TITLE %s\n", 0) + "===\n\n";
  expected += utl_versiontext(CTL_TXT_NOTICE, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  // Both sides use the same function, so equality alone would miss a placeholder left unfilled in
  // both.
  EXPECT_EQ(expected.find("%s"), std::string::npos);
}

}  // namespace
