// Colour table elements: round trip, the earlier forms, surplus entries, damaged tables, tables
// kept with the element, the missing default table and stepping through "lyt.dat".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_elem.h"
#include "ldm_tokens.h"
#include "led_color.h"
#include "led_state.h"
#include "utl_path.h"
#include "vis_testenv.h"

namespace {

using ldmtok::Toks;

// The lambda runs once, on the first call, so the environment is set a single time and later calls
// only return the path. Clearing VUX_ALTCONF here keeps a value from the caller's environment from
// directing lookups elsewhere. A test that sets it later has to clear it itself.
const std::string &lytdat() {
  static std::string p = [] {
    std::string f = vistest::tmpdir() + "/lyt.dat";
    setenv("VUX_LYTLIB", f.c_str(), 1);
    unsetenv("VUX_ALTCONF");
    return f;
  }();
  return p;
}

// Opens with mode 1, which also creates the file, as SetUp has removed it. A table of the same
// name is replaced and the others stay, so repeated calls build up one file. A failed ASSERT
// leaves only this helper; the calling test goes on.
void writetab(const std::string &file, const std::string &name, const Toks &t) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ldmtok::writeelem(h, DDB_CLASS_LAYOUTCOLORS, name, t), 0);
  ASSERT_EQ(ddb_close(h), 0);
}

// Every handle of the file layer closed.
bool allclosed() {
  // A handle counts as open while it still has a file name; handles 0 to 19 are looked at.
  for (int h = 0; h < 20; h++)
    if (ddb_filename(h)) return false;
  return true;
}

// Tokens of one section: tag, count, then n rising values, so list(1, 4, 20) gives 1 4 20 21 22
// 23. The end tag 0 is not included. Callers append it with i(0), or leave it out to get a table
// without an end.
Toks list(int tag, int n, int first) {
  Toks t;
  t.i(tag).i(n);
  for (int k = 0; k < n; k++) t.i(first + k);
  return t;
}

// Gives the tests an empty start: no "lyt.dat", editor state and colours reset, no error pending.
// The colours are shared state behind led_colors(), so a test that runs several cases has to call
// fill() or reset them between the cases.
class ColTab : public ::testing::Test {
 protected:
  // The call of lytdat() also sets VUX_LYTLIB, so it comes before any colour table is looked up.
  void SetUp() override {
    std::filesystem::remove(lytdat());
    led_statereset();
    led_colorreset();
    ddb_error = DdbError{};
  }
  // Every colour set to 7 and every pattern to 5, so that a load shows what it changed.
  static void fill() {
    // Only the colours and patterns are overwritten; the table names and change flags keep their
    // state.
    LedColors &c = led_colors();
    std::fill(std::begin(c.sigcol), std::end(c.sigcol), 7);
    std::fill(std::begin(c.speccol), std::end(c.speccol), 7);
    std::fill(std::begin(c.doccol), std::end(c.doccol), 7);
    std::fill(std::begin(c.powcol), std::end(c.powcol), 7);
    std::fill(std::begin(c.sigpat), std::end(c.sigpat), 5);
    std::fill(std::begin(c.specpat), std::end(c.specpat), 5);
    std::fill(std::begin(c.docpat), std::end(c.docpat), 5);
    std::fill(std::begin(c.powpat), std::end(c.powpat), 5);
  }
};

// Special layer -n is entry n - 1 and documentary row r, side s is entry 3 * r + s. The codes set
// here include the ends of these tables: -40 is entry 39, and 1024 + 16 * 99 + 2 is row 99, side
// 2, entry 299.
TEST_F(ColTab, SavedTableLoadsBackWithHiddenLayers) {
  // The remainder keeps the values within 1 to 60: layer 59 gets 60 and layer 60 starts again at
  // 1.
  for (int l = 0; l < LED_NSIGNAL; l++) led_setlaycolor(l, l % 60 + 1);
  led_setlaycolor(3, ~5);  // hidden
  led_setlaycolor(-2, 9);
  led_setlaycolor(-40, ~12);
  led_setlaycolor(1024 + 16 * 99 + 2, 33);
  led_setlaycolor(779, ~2);
  // Two parts packed into one value: 3 in the low four bits and 9 above them, 147 in total. The
  // round trip has to keep both.
  led_setlaypattern(1, 3 | (9 << 4));
  led_setlaypattern(-11, 2);
  led_setlaypattern(1024 + 16 * 4 + 1, 0);
  led_setlaypattern(770, 3 | (24 << 4));
  // A copy, not a reference: the reset below clears the shared tables, and the comparison needs
  // the values from before it.
  LedColors saved = led_colors();
  ASSERT_EQ(led_savecoltab("mine", "", "", 0), 0) << ddb_error.code;
  EXPECT_TRUE(allclosed());
  // Without this reset the comparison would also hold if the load did nothing.
  led_colorreset();
  ASSERT_EQ(led_readcoltab("mine", 0, -1, "", ""), 0) << ddb_error.code;
  EXPECT_TRUE(allclosed());
  const LedColors &c = led_colors();
  EXPECT_EQ(0, std::memcmp(c.sigcol, saved.sigcol, sizeof c.sigcol));
  EXPECT_EQ(0, std::memcmp(c.speccol, saved.speccol, sizeof c.speccol));
  EXPECT_EQ(0, std::memcmp(c.doccol, saved.doccol, sizeof c.doccol));
  EXPECT_EQ(0, std::memcmp(c.powcol, saved.powcol, sizeof c.powcol));
  EXPECT_EQ(0, std::memcmp(c.sigpat, saved.sigpat, sizeof c.sigpat));
  EXPECT_EQ(0, std::memcmp(c.specpat, saved.specpat, sizeof c.specpat));
  EXPECT_EQ(0, std::memcmp(c.docpat, saved.docpat, sizeof c.docpat));
  EXPECT_EQ(0, std::memcmp(c.powpat, saved.powpat, sizeof c.powpat));
  // ~5 is -6: a hidden layer is stored as the complement of its colour, so the colour itself is
  // not lost.
  EXPECT_EQ(led_getlaycolor(3), -6);
  EXPECT_STREQ(c.curname, "mine");
  EXPECT_STREQ(c.elemname, "mine");
  EXPECT_EQ(c.dispchanged, 1);
  EXPECT_EQ(c.tabchanged, 0);
}

TEST_F(ColTab, ReadFormsOfTheElement) {
  struct Case {
    const char *what;
    Toks toks;
    void (*check)(const LedColors &);
  };
  std::vector<Case> cases;
  // A missing colour section leaves the colours as they were (7), but a missing pattern section
  // sets defaults: 1 in general, and 0 for -7 and the drill classes -12 to -38 (entries 11 to 37).
  cases.push_back({"only four signal colours", list(1, 4, 20).i(0), [](const LedColors &c) {
                     EXPECT_EQ(c.sigcol[0], 20);
                     EXPECT_EQ(c.sigcol[3], 23);
                     EXPECT_EQ(c.sigcol[4], 7);
                     EXPECT_EQ(c.speccol[0], 7);
                     EXPECT_EQ(c.sigpat[0], 1);
                     EXPECT_EQ(c.specpat[6], 0);   // -7
                     EXPECT_EQ(c.specpat[11], 0);  // drill class 0
                     EXPECT_EQ(c.specpat[37], 0);  // drill class Z
                     EXPECT_EQ(c.specpat[38], 1);  // -39
                     EXPECT_EQ(c.specpat[10], 1);  // -11
                     EXPECT_EQ(c.docpat[299], 1);
                     EXPECT_EQ(c.powpat[11], 1);
                   }});
  // The signal table holds 100 colours. The 20 surplus values must still be read, or the reader
  // would take one of them for the next tag and miss the power section.
  cases.push_back({"120 signal colours, then power", list(1, 120, 0).add(list(4, 2, 40)).i(0),
                   [](const LedColors &c) {
                     EXPECT_EQ(c.sigcol[99], 99);
                     EXPECT_EQ(c.powcol[0], 40);
                     EXPECT_EQ(c.powcol[1], 41);
                     EXPECT_EQ(c.powcol[2], 7);
                   }});
  // The form with ten values has none for -6, which takes the colour of -1. Values six to ten
  // therefore move one layer on: the sixth goes to -7 (entry 6), the tenth to -11 (entry 10). The
  // drill classes take the colour of -7, here 6, and the last two entries become 0.
  cases.push_back({"ten special colours", list(2, 10, 1).i(0), [](const LedColors &c) {
                     EXPECT_EQ(c.speccol[0], 1);    // -1
                     EXPECT_EQ(c.speccol[4], 5);    // -5
                     EXPECT_EQ(c.speccol[5], 1);    // -6 as -1
                     EXPECT_EQ(c.speccol[6], 6);    // -7 read as -6
                     EXPECT_EQ(c.speccol[10], 10);  // -11 read as -10
                     for (int k = 11; k < 38; k++) EXPECT_EQ(c.speccol[k], 6) << k;
                     EXPECT_EQ(c.speccol[38], 0);
                     EXPECT_EQ(c.speccol[39], 0);
                   }});
  // With eleven values -6 has its own, so nothing moves: entry k holds value k + 1.
  cases.push_back({"eleven special colours", list(2, 11, 1).i(0), [](const LedColors &c) {
                     EXPECT_EQ(c.speccol[5], 6);
                     EXPECT_EQ(c.speccol[6], 7);
                     for (int k = 11; k < 38; k++) EXPECT_EQ(c.speccol[k], 7) << k;
                     EXPECT_EQ(c.speccol[38], 0);
                   }});
  // From 38 values on the drill classes have their own colours; only -39 and -40 are still filled
  // with 0.
  cases.push_back({"38 special colours", list(2, 38, 1).i(0), [](const LedColors &c) {
                     EXPECT_EQ(c.speccol[11], 12);
                     EXPECT_EQ(c.speccol[37], 38);
                     EXPECT_EQ(c.speccol[38], 0);
                     EXPECT_EQ(c.speccol[39], 0);
                   }});
  // 45 values for 40 entries: the last entry holds 40 and the five left over are dropped.
  cases.push_back({"45 special colours", list(2, 45, 1).i(0),
                   [](const LedColors &c) { EXPECT_EQ(c.speccol[39], 40); }});
  // The values run from 2 to 12, so -7 would get 8, yet 0 is expected: in this short form the
  // pattern of -7 is not taken from the file. With 38 values, in the next case, the 8 is kept.
  cases.push_back({"eleven special patterns", list(6, 11, 2).i(0), [](const LedColors &c) {
                     EXPECT_EQ(c.specpat[0], 2);
                     EXPECT_EQ(c.specpat[6], 0);
                     EXPECT_EQ(c.specpat[38], 1);
                     EXPECT_EQ(c.specpat[39], 1);
                   }});
  cases.push_back({"38 special patterns", list(6, 38, 2).i(0), [](const LedColors &c) {
                     EXPECT_EQ(c.specpat[6], 8);
                     EXPECT_EQ(c.specpat[37], 39);
                     EXPECT_EQ(c.specpat[38], 1);
                   }});
  {
    // The table keeps 100 rows of 3 sides, but the source position follows the row length in the
    // file. Row 1, side 0 is value 1 * 4 + 0 = 4, and row 99, side 2 is 99 * 4 + 2 = 398. The
    // fourth side and the last row are read and dropped.
    Toks t;
    t.i(3).i(101).i(4);  // 101 rows of 4 sides
    for (int k = 0; k < 101 * 4; k++) t.i(k);
    t.i(0);
    cases.push_back({"surplus documentary rows and sides", t, [](const LedColors &c) {
                       EXPECT_EQ(c.doccol[0], 0);
                       EXPECT_EQ(c.doccol[2], 2);
                       EXPECT_EQ(c.doccol[3], 4);      // row 1 side 0
                       EXPECT_EQ(c.doccol[299], 398);  // row 99 side 2
                     }});
  }
  // Sections may come in any order, and the default 1 goes only to entries the file does not give:
  // signal patterns 0 and 1 keep 3 and 4.
  cases.push_back({"patterns first, colours missing", list(5, 2, 3).add(list(8, 1, 2)).i(0),
                   [](const LedColors &c) {
                     EXPECT_EQ(c.sigpat[0], 3);
                     EXPECT_EQ(c.sigpat[1], 4);
                     EXPECT_EQ(c.sigpat[2], 1);
                     EXPECT_EQ(c.powpat[0], 2);
                     EXPECT_EQ(c.sigcol[0], 7);
                   }});
  // A million rows of no sides hold no values, so the next token is already the end tag. The
  // section still counts as read, and the patterns get their default 1 instead of the earlier 5.
  cases.push_back({"documentary rows without sides", Toks().i(7).i(1000000).i(0).i(0),
                   [](const LedColors &c) { EXPECT_EQ(c.docpat[0], 1); }});
  for (Case &k : cases) {
    SCOPED_TRACE(k.what);
    fill();
    writetab(lytdat(), "t", k.toks);
    ASSERT_EQ(led_readcoltab("t", 0, -1, "", ""), 0) << ddb_error.code;
    EXPECT_TRUE(allclosed());
    k.check(led_colors());
  }
}

TEST_F(ColTab, DamagedTablesFailAndKeepWhatWasRead) {
  struct Case {
    const char *what;
    Toks toks;
    int code;
  };
  // The cases share a good first section, signal colours 30 and 31, so the fault comes after
  // something was stored. An unknown tag or negative size gives DAMAGED, running out of tokens
  // gives EOD, and a token of the wrong kind gives FORMAT. The huge count has to end at the end of
  // the data.
  std::vector<Case> cases = {
      {"tag 9", list(1, 2, 30).i(9).i(0), DDB_ERR_DAMAGED},
      {"negative count", list(1, 2, 30).i(2).i(-1).i(0), DDB_ERR_DAMAGED},
      {"negative rows", list(1, 2, 30).i(3).i(-5).i(3).i(0), DDB_ERR_DAMAGED},
      {"negative sides", list(1, 2, 30).i(7).i(1).i(-3).i(0), DDB_ERR_DAMAGED},
      {"huge count, short data", list(1, 2, 30).i(4).i(2000000000).i(1), DDB_ERR_EOD},
      {"no end tag", list(1, 2, 30), DDB_ERR_EOD},
      {"string token", list(1, 2, 30).s("x"), DDB_ERR_FORMAT},
  };
  for (Case &k : cases) {
    SCOPED_TRACE(k.what);
    fill();
    writetab(lytdat(), "bad", k.toks);
    // Cleared after writing, so that the code checked below comes from the read.
    ddb_error = DdbError{};
    EXPECT_EQ(led_readcoltab("bad", 0, -1, "", ""), -1);
    EXPECT_EQ(ddb_error.code, k.code);
    EXPECT_TRUE(allclosed());
    EXPECT_EQ(led_colors().sigcol[0], 30);  // read before the fault
    EXPECT_EQ(led_colors().sigcol[2], 7);
    // The name is taken over only by a load that succeeds.
    EXPECT_EQ(led_colors().curname[0], 0);
  }
}

TEST_F(ColTab, MissingTables) {
  // Puts the file in place, so that only the table is missing in the reads below.
  writetab(lytdat(), "other", list(1, 1, 3).i(0));
  fill();
  EXPECT_EQ(led_readcoltab("", 0, -1, "", ""), 0);  // no "standard": built-in colours stay
  EXPECT_EQ(led_colors().sigcol[0], 7);
  // With no table found not even the pattern defaults are applied; 5 is still the value from
  // fill().
  EXPECT_EQ(led_colors().sigpat[0], 5);
  EXPECT_EQ(led_readcoltab("absent", 0, -1, "", ""), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_TRUE(allclosed());
  writetab(lytdat(), "standard", list(1, 1, 4).i(0));
  EXPECT_EQ(led_readcoltab("", 0, -1, "", ""), 0);
  EXPECT_EQ(led_colors().sigcol[0], 4);
  EXPECT_STREQ(led_colors().curname, "standard");
  // Makes "standard" the previous table, which ".." then loads; the two names change places.
  EXPECT_EQ(led_readcoltab("other", 0, -1, "", ""), 0);
  EXPECT_EQ(led_readcoltab("..", 0, -1, "", ""), 0);  // the previous table again
  EXPECT_STREQ(led_colors().curname, "standard");
  EXPECT_STREQ(led_colors().prevname, "other");
}

TEST_F(ColTab, TableKeptWithThePartsOfADesignFile) {
  std::string design = vistest::tmpdir() + "/parts.ddb";
  std::filesystem::remove(design);
  writetab(lytdat(), "standard", list(1, 1, 2).i(0));
  led_st().colortablemode = 1;
  led_st().elemclass = DDB_CLASS_LAYOUTPART;
  led_setlaycolor(0, 11);
  // In this mode the name "standard" is not used in the design file: the table is stored as
  // "[part]", one for the parts of the file. That is why "so8" below finds what was saved with
  // "dip14".
  ASSERT_EQ(led_savecoltab("standard", design.c_str(), "dip14", 1), 0) << ddb_error.code;
  EXPECT_EQ(ldm_elemexists(design.c_str(), DDB_CLASS_LAYOUTCOLORS, "[part]"), 1);
  EXPECT_EQ(ldm_elemexists(design.c_str(), DDB_CLASS_LAYOUTCOLORS, "dip14"), 0);
  // Differs from both stored tables (11 in the design file, 2 in "lyt.dat"), so the next check
  // shows which one was loaded.
  led_setlaycolor(0, 1);
  ASSERT_EQ(led_reloadcolors(DDB_CLASS_LAYOUTPART, design.c_str(), "so8"), 0) << ddb_error.code;
  EXPECT_EQ(led_getlaycolor(0), 11);
  EXPECT_STREQ(led_colors().curname, "[part]");
  EXPECT_EQ(led_colors().tabchanged, 0);
  // A layout of the same file has no table of its own: "lyt.dat" answers.
  led_colors().elemname[0] = 0;
  EXPECT_EQ(led_readcoltab("standard", 1, DDB_CLASS_LAYOUTPLAN, design.c_str(), "board"), 0);
  EXPECT_EQ(led_getlaycolor(0), 2);
  // A design file that cannot be opened fails the load.
  EXPECT_EQ(led_readcoltab("standard", 1, DDB_CLASS_LAYOUTPART,
                           (vistest::tmpdir() + "/none.ddb").c_str(), "so8"),
            -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  // Loaded by name in the element mode: the colours differ from the element's table.
  EXPECT_EQ(led_loadcoltab("standard"), 0);
  EXPECT_EQ(led_colors().tabchanged, 1);
  EXPECT_TRUE(allclosed());
}

TEST_F(ColTab, ReloadWithoutElementModeSkipsTheCurrentTable) {
  writetab(lytdat(), "a", list(1, 1, 2).i(0));
  ASSERT_EQ(led_loadcoltab("a"), 0);
  // The file holds 2 for this layer, so a reload would show as 2 instead of 9.
  led_setlaycolor(0, 9);
  EXPECT_EQ(led_reloadcolors(DDB_CLASS_LAYOUTPLAN, "", "x"), 0);
  EXPECT_EQ(led_getlaycolor(0), 9);  // "a" is the current table: not loaded again
}

TEST_F(ColTab, NextAndPreviousTable) {
  for (const char *n : {"a", "b", "c"}) writetab(lytdat(), n, list(1, 1, 1).i(0));
  char out[LED_COLTABNAME + 1];
  ASSERT_EQ(led_loadcoltab("b"), 0);
  led_nextcoltab(0, out);
  EXPECT_STREQ(out, "c");
  // Gives "a" and not "b": stepping only returns a name, and "b" stays the current table until one
  // is loaded.
  led_nextcoltab(1, out);
  EXPECT_STREQ(out, "a");
  ASSERT_EQ(led_loadcoltab("c"), 0);
  led_nextcoltab(0, out);
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(allclosed());
}

TEST_F(ColTab, FileFaultsCloseEveryFile) {
  writetab(lytdat(), "t", list(1, 100, 0).add(list(2, 40, 0)).i(0));
  // Fails the n-th read (reads) or write for n = 1, 2, ... until no fault fires: every failure
  // answers -1 with every file closed; the run without a fault succeeds.
  auto everyfault = [](bool reads, const std::function<int()> &op) {
    for (long n = 1;; n++) {
      ddb_setfaults(reads ? n : 0, reads ? 0 : n);
      int rc = op();
      // Read before the faults are switched off, while the settings of this run still stand.
      long fired = ddb_faultsfired();
      ddb_setfaults(0, 0);
      EXPECT_TRUE(allclosed()) << n;
      // No fault fired means that n is beyond the number of accesses op makes, so this run was an
      // ordinary one. This is the only way out of the loop.
      if (!fired) {
        EXPECT_EQ(rc, 0);
        break;
      }
      EXPECT_EQ(rc, -1) << n;
    }
  };
  everyfault(true, [] { return led_readcoltab("t", 0, -1, "", ""); });
  everyfault(false, [] { return led_savecoltab("w", "", "", 0); });
  // The failed saves before the last one have not left the file unreadable.
  EXPECT_EQ(led_readcoltab("w", 0, -1, "", ""), 0);
}

}  // namespace

namespace {

TEST_F(ColTab, AlternativeConfigurationDataFile) {
  std::string alt = vistest::tmpdir() + "/alt";
  std::filesystem::create_directories(alt);
  // The same name gets a different colour in each file (21 here, 11 in the main one), so the
  // colour loaded tells which file answered.
  writetab(alt + "/lyt.dat", "both", list(1, 1, 21).i(0));
  writetab(alt + "/lyt.dat", "altonly", list(1, 1, 22).i(0));
  writetab(lytdat(), "both", list(1, 1, 11).i(0));
  setenv("VUX_ALTCONF", alt.c_str(), 1);
  // Follows the change of VUX_ALTCONF and comes before the next lookup, here and at the end of the
  // test.
  utl_setproject(nullptr, nullptr);
  struct Case {
    const char *name;
    int libfirst, colour;
  };
  // Without a prefix libfirst decides: 0 takes the main file (11), 1 the alternative one (21). The
  // prefixes are tried against the setting that would choose the other file: "!" takes the
  // alternative one despite 0, "?" the main one despite 1. A table missing in the file asked first
  // is found in the other.
  const Case cases[] = {
      {"both", 0, 11}, {"both", 1, 21}, {"!both", 0, 21}, {"?both", 1, 11}, {"altonly", 0, 22},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    led_st().libfirst = c.libfirst;
    ASSERT_EQ(led_readcoltab(c.name, 0, -1, "", ""), 0) << ddb_error.code;
    EXPECT_EQ(led_getlaycolor(0), c.colour);
  }
  EXPECT_STREQ(led_colors().curname, "altonly");
  // The environment belongs to the whole process, and lytdat() does not clear this variable again,
  // so a later test would otherwise still find the alternative file.
  unsetenv("VUX_ALTCONF");
  utl_setproject(nullptr, nullptr);
}

}  // namespace
