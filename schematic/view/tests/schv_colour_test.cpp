// The schematic colour table: entries and limits, the class 502 element read and written, the
// file choice between dgr.dat and the alternative configuration, the installed dgr.dat.
#include <cstring>
#include <vector>

#include "schv_testenv.h"

namespace {

using schv::ColourEnv;
using schv::writetable;

std::vector<int> entries() {
  std::vector<int> v;
  for (int e = 0; e < SED_NCOLORS; ++e) v.push_back(sed_getcolor(e));
  return v;
}

const std::vector<int> kDefaults = {3, 6, 2, 4, 1, 1, 9, 8, 7, 7, 15, 5, 0, 0, 9, 9};

TEST_F(ColourEnv, EntriesAreLimitedAndOutsideEntriesAnswerNothing) {
  EXPECT_EQ(entries(), kDefaults);
  EXPECT_EQ(sed_setcolor(3, 40), 0);
  EXPECT_EQ(sed_getcolor(3), 15);
  EXPECT_EQ(sed_setcolor(5, -7), 0);
  EXPECT_EQ(sed_getcolor(5), 0);
  std::vector<int> before = entries();
  EXPECT_EQ(sed_setcolor(16, 4), -1);
  EXPECT_EQ(sed_setcolor(-1, 4), -1);
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(sed_getcolor(-1), 0);
  EXPECT_EQ(sed_getcolor(16), 0);
}

TEST_F(ColourEnv, SavedTableLoadsBackWithItsName) {
  for (int e = 0; e < SED_NCOLORS; ++e) sed_setcolor(e, 15 - e);
  ASSERT_EQ(sed_savecolors("mine"), 0);
  std::vector<int> saved = entries();
  sed_colordefaults();
  ASSERT_EQ(sed_loadcolors("mine"), 0);
  EXPECT_EQ(entries(), saved);
  EXPECT_STREQ(sed_colors().curname, "mine");
  EXPECT_STREQ(sed_colors().lastname, "mine");
  // Saving again under the same name replaces the table.
  sed_setcolor(0, 1);
  ASSERT_EQ(sed_savecolors("mine"), 0);
  sed_colordefaults();
  ASSERT_EQ(sed_loadcolors("mine"), 0);
  EXPECT_EQ(sed_getcolor(0), 1);
}

// Stored forms: token lists and the entries they leave (starting from the defaults).
TEST_F(ColourEnv, StoredFormsFillTheEntriesTheyHold) {
  struct Case {
    const char *what;
    std::vector<int> toks;
    std::vector<int> want;
  };
  std::vector<int> fifteen = {1, 15};
  for (int i = 0; i < 15; ++i) fifteen.push_back(i == 14 ? 12 : 1);
  fifteen.push_back(0);
  std::vector<int> twenty = {1, 20};
  for (int i = 0; i < 20; ++i) twenty.push_back(i % 16);
  twenty.push_back(0);
  std::vector<int> want15(15, 1);
  want15[14] = 12;
  want15.push_back(12);
  std::vector<int> want20;
  for (int i = 0; i < 16; ++i) want20.push_back(i);
  std::vector<int> wantblocks = kDefaults;
  wantblocks[0] = 5, wantblocks[1] = 5, wantblocks[2] = 4;
  std::vector<Case> cases = {
      {"15 codes copy entry 14 into 15", fifteen, want15},
      {"20 codes: the first 16", twenty, want20},
      {"several blocks in a row", {1, 3, 9, 9, 4, 1, 2, 5, 5, 0}, wantblocks},
      {"an empty block", {1, 0, 0}, kDefaults},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writetable(dat(), "t", c.toks);
    sed_colordefaults();
    ASSERT_EQ(sed_loadcolors("t"), 0);
    EXPECT_EQ(entries(), c.want);
  }
}

// A damaged element: error 6, the codes read so far stay, the names do not change, the file is
// closed (the next load of a good table succeeds).
TEST_F(ColourEnv, DamagedElementsKeepWhatWasReadAndTheNames) {
  struct Case {
    const char *what;
    std::vector<int> toks;
    int code0;  // entry 0 afterwards
  };
  std::vector<Case> cases = {
      {"tag 2 after a block", {1, 1, 11, 2, 0}, 11},
      {"negative count", {1, 1, 12, 1, -3, 0}, 12},
      {"unknown first tag", {7, 0}, 3},
  };
  writetable(dat(), "good", {1, 1, 2, 0});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writetable(dat(), "bad", c.toks);
    sed_colordefaults();
    sed_setcoltabname("before");
    EXPECT_EQ(sed_loadcolors("bad"), -1);
    EXPECT_EQ(ddb_error.code, 6);
    EXPECT_EQ(sed_getcolor(0), c.code0);
    EXPECT_STREQ(sed_colors().curname, "before");
    EXPECT_STREQ(sed_colors().lastname, "");
    ASSERT_EQ(sed_loadcolors("good"), 0);
    EXPECT_EQ(sed_getcolor(0), 2);
  }
  // A table cut short fails with the read error and keeps the names as well.
  writetable(dat(), "short", {1, 16, 4, 4});
  sed_setcoltabname("good");
  EXPECT_EQ(sed_loadcolors("short"), -1);
  EXPECT_EQ(sed_getcolor(0), 4);
  EXPECT_STREQ(sed_colors().curname, "good");
}

TEST_F(ColourEnv, MissingStandardKeepsTheDefaultsOtherNamesFail) {
  writetable(dat(), "other", {1, 1, 2, 0});
  sed_setcolor(1, 12);
  EXPECT_EQ(sed_loadcolors(""), 0);
  EXPECT_EQ(sed_getcolor(1), 12);
  EXPECT_EQ(sed_loadcolors("standard"), 0);
  EXPECT_EQ(sed_loadcolors("absent"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_STREQ(sed_colors().curname, "");
  // "standard" found only in the alternative configuration's file is loaded from there.
  writetable(altdat(), "standard", {1, 1, 14, 0});
  EXPECT_EQ(sed_loadcolors(nullptr), 0);
  EXPECT_EQ(sed_getcolor(0), 14);
  EXPECT_STREQ(sed_colors().curname, "standard");
}

// The file choice: "!" looks in the alternative configuration's dgr.dat first, "?" in dgr.dat
// first, no prefix as the process-wide preference says.
TEST_F(ColourEnv, PrefixesChooseTheFileFirstLookedIn) {
  writetable(dat(), "t", {1, 1, 1, 0});
  writetable(altdat(), "t", {1, 1, 2, 0});
  struct Case {
    const char *name;
    int libfirst;
    int code0;
  };
  for (const Case &c : {Case{"t", 0, 1}, Case{"!t", 0, 2}, Case{"?t", 0, 1}, Case{"t", 1, 2},
                        Case{"?t", 1, 1}, Case{"!t", 1, 2}}) {
    SCOPED_TRACE(std::string(c.name) + " libfirst " + std::to_string(c.libfirst));
    sed_view().libfirst = c.libfirst;
    ASSERT_EQ(sed_loadcolors(c.name), 0);
    EXPECT_EQ(sed_getcolor(0), c.code0);
    EXPECT_STREQ(sed_colors().curname, "t");
  }
}

TEST_F(ColourEnv, ReloadAndTheZoomEvent) {
  writetable(dat(), "a", {1, 1, 5, 0});
  EXPECT_EQ(sed_reloadcolors(), 0);  // nothing loaded yet: nothing to do
  EXPECT_EQ(sed_getcolor(0), 3);
  ASSERT_EQ(sed_loadcolors("a"), 0);
  EXPECT_EQ(sed_view().zoompending, 1);
  sed_setcolor(0, 9);
  sed_setcoltabname("b");
  ASSERT_EQ(sed_reloadcolors(), 0);
  EXPECT_EQ(sed_getcolor(0), 5);
  sed_setcolor(0, 9);
  ASSERT_EQ(sed_reloadcolors(), 0);  // the current table is the one loaded last
  EXPECT_EQ(sed_getcolor(0), 9);
  // The User Language hook marks the zoom event; the hook's get is the plain get.
  sed_view().zoompending = 0;
  EXPECT_EQ(sed_colorhookset(2, 7), 0);
  EXPECT_EQ(sed_view().zoompending, 1);
  EXPECT_EQ(sed_colorhookget(2), 7);
  EXPECT_EQ(sed_colorhookset(99, 7), -1);
}

// The dgr.dat the build installs beside the programs holds "standard" with visible colours.
TEST_F(ColourEnv, InstalledDataFileGivesVisibleColours) {
  const char *bin = std::getenv("VUX_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  setenv("VUX_DGRLIB", (std::string(bin) + "/dgr.dat").c_str(), 1);
  utl_pathreset();
  std::memset(sed_colors().entry, 0, sizeof sed_colors().entry);
  ASSERT_EQ(sed_loadcolors(""), 0);
  EXPECT_STREQ(sed_colors().curname, "standard");
  for (int e :
       {SED_COLOR_DOC, SED_COLOR_CONN, SED_COLOR_SYMBOL, SED_COLOR_MARKER, SED_COLOR_HIGHLIGHT})
    EXPECT_NE(sed_getcolor(e), 0) << "entry " << e;
}

}  // namespace
