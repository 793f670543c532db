// Setup elements (class 401): record tags of the five elements, the readers' clamping, malformed
// elements, absent files and elements, and the round trip store -> load.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cfb_setup.h"
#include "ddb.h"
#include "ddb_testutil.h"
#include "tools_cfb_dump.h"

namespace {

// One token of a hand-made element.
struct Tok {
  // Selects which of i, f and s put() writes; the other two are fillers, set to 0 or empty by I(),
  // F() and S().
  int kind;  // DDB_TYPE_INT, DDB_TYPE_FLOAT or DDB_TYPE_STRING
  int i;
  double f;
  std::string s;
};
Tok I(int v) { return {DDB_TYPE_INT, v, 0, ""}; }
Tok F(double v) { return {DDB_TYPE_FLOAT, 0, v, ""}; }
Tok S(const std::string &v) { return {DDB_TYPE_STRING, 0, 0, v}; }

typedef std::vector<Tok> Toks;

// Appends the tokens of src to dst.
Toks operator+(Toks a, const Toks &b) {
  // The left operand is a copy, so sums can be chained, as in layers(100) + layers(2), without
  // changing either source.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CfbTest : public ddbtest::DdbTest {
 protected:
  std::string file() const { return path("cfgbake.dat"); }
  // Writes element name with the tokens (no end record is added).
  void put(const char *name, const Toks &toks) {
    // Mode 1 also has to make a missing file: the table tests delete the file before each put().
    DdbHandle h = ddb_open(file().c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_SETUP, name, 1), 0);
    // Tokens go out exactly as listed, with no check of tags or record shape, so a test can build
    // elements the cfb writers would not produce. A failing ASSERT ends put() alone; the calling
    // test goes on.
    for (const Tok &t : toks) {
      if (t.kind == DDB_TYPE_INT) {
        ASSERT_EQ(ddb_writeint(h, t.i), 0);
      }
      if (t.kind == DDB_TYPE_FLOAT) {
        ASSERT_EQ(ddb_writedbl(h, t.f), 0);
      }
      if (t.kind == DDB_TYPE_STRING) {
        // The limit of 255 is wider than the readers allow, so that a face of 33 characters gets
        // into the file and is refused on reading.
        ASSERT_EQ(ddb_writestr(h, t.s.c_str(), 255), 0);
      }
    }
    ASSERT_EQ(ddb_elemclose(h), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
};

TEST_F(CfbTest, AbsentFileOrElementKeepsTheCallersValues) {
  CfbWinSetup w;
  cfb_windefaults(&w);
  w.fontsize = 11;
  EXPECT_EQ(cfb_loadwin(file().c_str(), &w), 1);
  EXPECT_EQ(w.fontsize, 11);
  // Now the file exists but holds no frame element. This reaches result 1 by the other route,
  // ddb_elemopen() failing with DDB_ERR_NOTFOUND instead of ddb_open() failing.
  put(CFB_ELEM_DGR, {I(0)});
  CfbFrmSetup f;
  cfb_frmdefaults(&f);
  f.menumode = 3;
  EXPECT_EQ(cfb_loadfrm(file().c_str(), &f), 1);
  EXPECT_EQ(f.menumode, 3);
  CfbDgrSetup d;
  cfb_dgrdefaults(&d);
  // An element with nothing but its end record is present and valid: the result is 0 and undo
  // keeps the default 20.
  EXPECT_EQ(cfb_loaddgr(file().c_str(), &d), 0);
  EXPECT_EQ(d.undo, 20);
}

// Element tags as the writers emit them, in table order.
TEST_F(CfbTest, WritersEmitTheRecordsInTableOrder) {
  CfbDgrSetup d;
  cfb_dgrdefaults(&d);
  std::strcpy(d.library, "dgrlib");
  std::strcpy(d.laylibrary, "laylib");
  d.undo = 33;
  ASSERT_EQ(cfb_storedgr(file().c_str(), &d), 0);
  EXPECT_EQ(cfbtest::dumpelem(file(), CFB_ELEM_DGR),
            "I 7\nS \"dgrlib\"\nI 13\nS \"laylib\"\nI 17\nI 33\nI 0\n");

  CfbPackSetup p;
  cfb_packdefaults(&p);
  std::strcpy(p.library, "laylib");
  std::strcpy(p.element, "*");
  ASSERT_EQ(cfb_storepack(file().c_str(), &p), 0);
  EXPECT_EQ(cfbtest::dumpelem(file(), CFB_ELEM_PACK), "I 7\nS \"laylib\"\nI 8\nS \"*\"\nI 0\n");

  CfbFrmSetup f;
  cfb_frmdefaults(&f);
  std::strcpy(f.rootdir, "/proj");
  f.menumode = 5;
  // Set in the order 13, 0 on purpose: the dump must list index 0 before 13, because the writer
  // walks the table and not the order of assignment.
  f.framecolor[13] = 15;
  f.framecolor[0] = 2;
  f.menucolor[2] = 3;
  // Colour 0 is a real colour and must be written; negative entries are the ones left out.
  f.menuback[0] = 0;
  // scaley stays at its default, yet the dump shows "I 19, F 1": both scales are written whatever
  // their value.
  f.scalex = 1.5;
  ASSERT_EQ(cfb_storefrm(file().c_str(), &f), 0);
  EXPECT_EQ(cfbtest::dumpelem(file(), CFB_ELEM_FRM),
            "I 14\nS \"/proj\"\nI 16\nI 5\nI 9\nI 0\nI 2\nI 9\nI 13\nI 15\nI 10\nI 2\nI 3\n"
            "I 12\nI 0\nI 0\nI 18\nF 1.5\nI 19\nF 1\nI 0\n");

  CfbWinSetup w;
  cfb_windefaults(&w);
  // With font size 0 the writer emits no record at all, even when faces are asked for, so just the
  // end record remains.
  ASSERT_EQ(cfb_storewin(file().c_str(), &w, 1), 0);
  EXPECT_EQ(cfbtest::dumpelem(file(), CFB_ELEM_WIN), "I 0\n");
  w.fontsize = 10;
  std::strcpy(w.fixedface, "Mono");
  std::strcpy(w.propface, "Sans");
  w.propweight = 700;
  // faces is 0, so the names and the weight set above must not appear. Storing again replaces the
  // element; the dump shows no trace of the former one.
  ASSERT_EQ(cfb_storewin(file().c_str(), &w, 0), 0);
  EXPECT_EQ(cfbtest::dumpelem(file(), CFB_ELEM_WIN), "I 20\nI 10\nI 0\n");
  ASSERT_EQ(cfb_storewin(file().c_str(), &w, 1), 0);
  EXPECT_EQ(cfbtest::dumpelem(file(), CFB_ELEM_WIN),
            "I 20\nI 10\nI 21\nS \"Mono\"\nI 22\nS \"Sans\"\nI 23\nI 400\nI 24\nI 700\nI 0\n");
}

TEST_F(CfbTest, LaySetupRecordsAndDocumentaryMenuPositions) {
  CfbLaySetup s;
  cfb_laydefaults(&s);
  std::strcpy(s.doc[1].name, "Bohrplan");
  s.doc[1].side = 2;
  s.doc[1].mode = 1;
  s.doc[1].dispindex = 7;
  s.docmenu[0] = 1;
  s.docmenucount = 3;  // lines 1 and 2 have no layer: written as their own positions
  s.sigmenucount = 1;
  std::strcpy(s.sigmenu[0].text, "Lage 1");
  ASSERT_EQ(cfb_storelay(file().c_str(), &s), 0);
  std::string dump = cfbtest::dumpelem(file(), CFB_ELEM_LAY);
  // Tag 1 with count 100, then layer 0 unnamed with side and mode -1, then layer 1 with its name,
  // side 2 and mode 1. The loop adds the 98 layers that are left, since unnamed layers are written
  // too.
  std::string layers = "I 1\nI 100\nS \"\"\nI -1\nI -1\nS \"Bohrplan\"\nI 2\nI 1\n";
  for (int k = 2; k < 100; k++) layers += "S \"\"\nI -1\nI -1\n";
  EXPECT_EQ(
      dump,
      layers +
          "I 25\nI 1\nI 7\nI 26\nI 3\nI 1\nI 1\nI 2\nI 2\nI 0\nI 3\nI 1\nS \"Lage 1\"\n"
          "I 0\nI 4\nS \"\"\nI 5\nI -1\nI 6\nI -1\nI 7\nS \"\"\nI 8\nS \"\"\nI 11\nI 0\nI 17\n"
          "I 20\nI 0\n");
}

TEST_F(CfbTest, RoundTripOfAllFiveElements) {
  CfbLaySetup lay, lay2;
  cfb_laydefaults(&lay);
  // Touches layers 0, 7, ... 98. The display indexes 99 - k are all different, which the round
  // trip needs: the reader drops an index that another layer already has.
  for (int k = 0; k < CFB_DOCLAYERS; k += 7) {
    std::snprintf(lay.doc[k].name, sizeof lay.doc[k].name, "Doku %d", k);
    lay.doc[k].side = k % 4 - 1;
    lay.doc[k].mode = k % 3;
    lay.doc[k].dispindex = 99 - k;
  }
  lay.docmenucount = 2;
  // Both entries are set, because a negative one would be written as its line position and come
  // back changed.
  lay.docmenu[0] = 14;
  lay.docmenu[1] = 7;
  lay.padlayer = 1;
  lay.sigmenucount = 12;
  for (int k = 0; k < 12; k++) {
    std::snprintf(lay.sigmenu[k].text, sizeof lay.sigmenu[k].text, "Zeile %d", k);
    lay.sigmenu[k].layer = 11 - k;
  }
  std::strcpy(lay.toplayer, "Oben");
  // 99 and the 0 below are the two ends of the layer range, where a limit wrong by one would turn
  // the value into -1.
  lay.plotmark = 99;
  lay.grpdisplay = 0;
  std::string lib(200, 'l');
  std::strcpy(lay.library, lib.c_str());
  std::strcpy(lay.element, std::string(40, 'e').c_str());
  lay.userunits = 1;
  lay.undo = 100;
  ASSERT_EQ(cfb_storelay(file().c_str(), &lay), 0);
  cfb_laydefaults(&lay2);
  ASSERT_EQ(cfb_loadlay(file().c_str(), &lay2), 0);
  // Comparing raw bytes works because the defaults zero the whole structure first, so padding and
  // the bytes behind short strings start out equal in both.
  EXPECT_EQ(std::memcmp(&lay, &lay2, sizeof lay), 0);

  CfbFrmSetup frm, frm2;
  cfb_frmdefaults(&frm);
  frm.menumode = 6;
  for (int k = 0; k < CFB_FRAMEITEMS; k++) frm.framecolor[k] = 15 - k;
  // The two tables get different colours for the same index, so swapped tags 10 and 12 would be
  // noticed. The highest value, at index 9, is 15, the last valid colour.
  for (int k = 0; k < CFB_MENUKINDS; k++) frm.menucolor[k] = k, frm.menuback[k] = k + 6;
  frm.scalex = 0.75;
  frm.scaley = 2.0;
  ASSERT_EQ(cfb_storefrm(file().c_str(), &frm), 0);
  cfb_frmdefaults(&frm2);
  ASSERT_EQ(cfb_loadfrm(file().c_str(), &frm2), 0);
  EXPECT_EQ(std::memcmp(&frm, &frm2, sizeof frm), 0);

  CfbWinSetup win, win2;
  cfb_windefaults(&win);
  // 24 is the largest size the reader keeps. It also must not be 0, or the faces and weights below
  // would not be written.
  win.fontsize = 24;
  // 32 characters is the longest face that can be read back; 33 is a failure case further down.
  std::strcpy(win.fixedface, std::string(32, 'f').c_str());
  std::strcpy(win.propface, "Sans");
  win.fixedweight = 700;
  ASSERT_EQ(cfb_storewin(file().c_str(), &win, 1), 0);
  cfb_windefaults(&win2);
  ASSERT_EQ(cfb_loadwin(file().c_str(), &win2), 0);
  EXPECT_EQ(std::memcmp(&win, &win2, sizeof win), 0);

  CfbDgrSetup dgr, dgr2;
  cfb_dgrdefaults(&dgr);
  std::strcpy(dgr.library, "sch");
  // One above the lower limit of 20, so a value that was lost or clamped cannot pass for the
  // stored one.
  dgr.undo = 21;
  ASSERT_EQ(cfb_storedgr(file().c_str(), &dgr), 0);
  cfb_dgrdefaults(&dgr2);
  ASSERT_EQ(cfb_loaddgr(file().c_str(), &dgr2), 0);
  EXPECT_EQ(std::memcmp(&dgr, &dgr2, sizeof dgr), 0);

  CfbPackSetup pack, pack2;
  cfb_packdefaults(&pack);
  std::strcpy(pack.element, "board");
  ASSERT_EQ(cfb_storepack(file().c_str(), &pack), 0);
  cfb_packdefaults(&pack2);
  ASSERT_EQ(cfb_loadpack(file().c_str(), &pack2), 0);
  EXPECT_EQ(std::memcmp(&pack, &pack2, sizeof pack), 0);
}

// Reader clamping: one element per case, the values checked after reading.
struct ClampCase {
  const char *name;
  const char *element;
  Toks toks;  // the end record is appended
  // Gets all three structures although one element is in the file; the other two still hold their
  // defaults. The cases leave the unused parameters unnamed.
  std::function<void(const CfbLaySetup &, const CfbFrmSetup &, const CfbWinSetup &)> check;
};

Toks layers(int n) {
  Toks t = {I(1), I(n)};
  // Layer k is named "L" plus k, so a check can tell from the name which record landed in which
  // slot.
  for (int k = 0; k < n; k++) t = t + Toks{S("L" + std::to_string(k)), I(k % 3), I(k % 3)};
  return t;
}

TEST_F(CfbTest, ReadersClampOutOfRangeValues) {
  const ClampCase cases[] = {
      {"LayerTableStoresTheFirst100", CFB_ELEM_LAY, layers(101) + Toks{I(4), S("after")},
       [](auto &l, auto &, auto &) {
         // Record 100, "L100", has to be read and dropped. If reading stopped after 100 records,
         // its name would be met where a tag is due and "after" would never be reached.
         EXPECT_STREQ(l.doc[99].name, "L99");
         EXPECT_STREQ(l.toplayer, "after");
       }},
      {"ShorterLayerTableFreesTheRest", CFB_ELEM_LAY, layers(100) + layers(2),
       [](auto &l, auto &, auto &) {
         // The second table holds just L0 and L1. Layer 2 was filled by the first table and must
         // be empty again, as the reader clears all layers before it stores.
         EXPECT_STREQ(l.doc[1].name, "L1");
         EXPECT_STREQ(l.doc[2].name, "");
         EXPECT_EQ(l.doc[2].side, -1);
       }},
      {"SignalMenuKeeps12Lines", CFB_ELEM_LAY,
       Toks{I(3), I(13)} +
           [] {
             Toks t;
             for (int k = 0; k < 13; k++) t = t + Toks{S("m" + std::to_string(k)), I(k)};
             return t;
           }() +
           Toks{I(4), S("top")},
       [](auto &l, auto &, auto &) {
         // Line "m12" is consumed but not kept; that "top" arrives proves the reader was back at a
         // tag after it.
         EXPECT_EQ(l.sigmenucount, 12);
         EXPECT_STREQ(l.sigmenu[11].text, "m11");
         EXPECT_STREQ(l.toplayer, "top");
       }},
      {"DocumentaryMenuKeeps12Lines", CFB_ELEM_LAY,
       Toks{I(26), I(14), I(0), I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9), I(10), I(11),
            I(12), I(13), I(17), I(30)},
       [](auto &l, auto &, auto &) {
         // Fourteen values, 0 to 13, are given. The last two are dropped, and tag 17 behind them
         // is still found.
         EXPECT_EQ(l.docmenucount, 12);
         EXPECT_EQ(l.docmenu[11], 11);
         EXPECT_EQ(l.undo, 30);
       }},
      {"DisplayIndexRecordsSkipped", CFB_ELEM_LAY,
       Toks{I(25), I(100), I(1), I(25), I(1), I(-1), I(25), I(1), I(5), I(25), I(1), I(6), I(25),
            I(2), I(5), I(25), I(99), I(99)},
       [](auto &l, auto &, auto &) {
         // Of the six records, (100,1) has no such layer, (1,-1) no valid index, (1,5) is stored,
         // (1,6) comes too late for layer 1, (2,5) repeats a used index, and (99,99) is stored.
         EXPECT_EQ(l.doc[1].dispindex, 5);
         EXPECT_EQ(l.doc[2].dispindex, -1);
         EXPECT_EQ(l.doc[99].dispindex, 99);
         EXPECT_EQ(l.doc[0].dispindex, -1);
       }},
      {"PlotMarkAndGroupLayerOutsideReadAsNone", CFB_ELEM_LAY, Toks{I(5), I(100), I(6), I(-2)},
       [](auto &l, auto &, auto &) {
         EXPECT_EQ(l.plotmark, -1);
         EXPECT_EQ(l.grpdisplay, -1);
       }},
      {"PlotMarkAndGroupLayerInside", CFB_ELEM_LAY, Toks{I(5), I(99), I(6), I(0), I(15), I(77)},
       [](auto &l, auto &, auto &) {
         // Tag 15 with 77 is read and dropped without making the element invalid.
         EXPECT_EQ(l.plotmark, 99);
         EXPECT_EQ(l.grpdisplay, 0);
       }},
      {"UndoStepsHeldInRange", CFB_ELEM_LAY, Toks{I(17), I(5)},
       [](auto &l, auto &, auto &) { EXPECT_EQ(l.undo, 20); }},
      {"FontSize7ReadsAsStandard", CFB_ELEM_WIN, Toks{I(20), I(7)},
       [](auto &, auto &, auto &w) { EXPECT_EQ(w.fontsize, 0); }},
      {"FontSize25ReadsAsStandard", CFB_ELEM_WIN, Toks{I(20), I(25)},
       [](auto &, auto &, auto &w) { EXPECT_EQ(w.fontsize, 0); }},
      {"FontSizes8And24Kept", CFB_ELEM_WIN, Toks{I(20), I(8), I(23), I(700)},
       [](auto &, auto &, auto &w) {
         EXPECT_EQ(w.fontsize, 8);
         EXPECT_EQ(w.fixedweight, 700);
       }},
      {"ScalesNotAbove0ReadAs1", CFB_ELEM_FRM, Toks{I(18), F(-2), I(19), F(0)},
       [](auto &, auto &f, auto &) {
         EXPECT_EQ(f.scalex, 1.0);
         EXPECT_EQ(f.scaley, 1.0);
       }},
      {"ColourRecordsOutOfRangeSkipped", CFB_ELEM_FRM,
       Toks{I(9),  I(14), I(3),  I(10), I(10), I(3), I(12), I(-1), I(3), I(9), I(0),
            I(16), I(9),  I(13), I(15), I(10), I(9), I(1),  I(12), I(9), I(0)},
       [](auto &, auto &f, auto &) {
         // The record (0,16) names a valid index, but colour 16 is one past the last, so the entry
         // keeps its -1.
         EXPECT_EQ(f.framecolor[0], -1);
         EXPECT_EQ(f.framecolor[13], 15);
         EXPECT_EQ(f.menucolor[9], 1);
         EXPECT_EQ(f.menuback[9], 0);
         // Record (10,3) for the menu colours is past the table and must not end up in a
         // neighbouring entry.
         for (int k = 0; k < 9; k++) EXPECT_EQ(f.menucolor[k], -1);
       }},
      {"RepeatedRecordOverwrites", CFB_ELEM_FRM, Toks{I(16), I(1), I(14), S("a"), I(16), I(2)},
       [](auto &, auto &f, auto &) {
         EXPECT_EQ(f.menumode, 2);
         EXPECT_STREQ(f.rootdir, "a");
       }},
  };
  for (const ClampCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves just this case's element in the file, which is why the loaders of the other two
    // elements must return 1.
    ddb_filedelete(file().c_str());
    put(c.element, c.toks + Toks{I(0)});
    CfbLaySetup l;
    CfbFrmSetup f;
    CfbWinSetup w;
    cfb_laydefaults(&l);
    cfb_frmdefaults(&f);
    cfb_windefaults(&w);
    EXPECT_EQ(cfb_loadlay(file().c_str(), &l), std::strcmp(c.element, CFB_ELEM_LAY) ? 1 : 0);
    EXPECT_EQ(cfb_loadfrm(file().c_str(), &f), std::strcmp(c.element, CFB_ELEM_FRM) ? 1 : 0);
    EXPECT_EQ(cfb_loadwin(file().c_str(), &w), std::strcmp(c.element, CFB_ELEM_WIN) ? 1 : 0);
    c.check(l, f, w);
  }
}

// Malformed elements: -1 with the token layer's reason; the values read before stay.
TEST_F(CfbTest, MalformedElementsFailKeepingEarlierValues) {
  struct Case {
    const char *name;
    const char *element;
    // Complete as listed, end record included, so that one case can leave it out. Each list starts
    // with a valid record whose value is checked after the failure.
    Toks toks;
    int code;
  } cases[] = {
      {"UnknownTagOfTheElement", CFB_ELEM_WIN, {I(20), I(10), I(9), I(1), I(0)}, DDB_ERR_FORMAT},
      {"FrameTag17StopsTheReading", CFB_ELEM_FRM, {I(16), I(1), I(17), I(3), I(0)}, DDB_ERR_FORMAT},
      {"TokenOfAnotherType", CFB_ELEM_WIN, {I(20), I(10), I(21), I(5), I(0)}, DDB_ERR_FORMAT},
      {"FaceLongerThan32",
       CFB_ELEM_WIN,
       {I(20), I(10), I(22), S(std::string(33, 'x')), I(0)},
       DDB_ERR_DAMAGED},
      {"NoEndRecord", CFB_ELEM_WIN, {I(20), I(10)}, DDB_ERR_EOD},
      {"ScaleAsInteger", CFB_ELEM_FRM, {I(16), I(1), I(18), I(2), I(0)}, DDB_ERR_FORMAT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ddb_filedelete(file().c_str());
    put(c.element, c.toks);
    CfbFrmSetup f;
    CfbWinSetup w;
    cfb_frmdefaults(&f);
    cfb_windefaults(&w);
    // Cleared so that a code left by the previous case cannot satisfy the check.
    ddb_error.code = 0;
    int rc = std::strcmp(c.element, CFB_ELEM_WIN) == 0 ? cfb_loadwin(file().c_str(), &w)
                                                       : cfb_loadfrm(file().c_str(), &f);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(ddb_error.code, c.code);
    if (std::strcmp(c.element, CFB_ELEM_WIN) == 0) {
      EXPECT_EQ(w.fontsize, 10);
    }
    if (std::strcmp(c.element, CFB_ELEM_FRM) == 0) {
      EXPECT_EQ(f.menumode, 1);
    }
    // The file was closed: it can be opened for writing again.
    DdbHandle h = ddb_open(file().c_str(), 1);
    EXPECT_GE(h, 0);
    ddb_close(h);
  }
}

TEST_F(CfbTest, ElementEndingAfterItsFirstRecordKeepsOtherDefaults) {
  // Tag 0 ends the reading, so the library record behind it has no effect and closing with unread
  // tokens still succeeds.
  put(CFB_ELEM_PACK, {I(8), S("board"), I(0), I(7), S("ignored")});
  CfbPackSetup p;
  cfb_packdefaults(&p);
  std::strcpy(p.library, "mine");
  EXPECT_EQ(cfb_loadpack(file().c_str(), &p), 0);
  EXPECT_STREQ(p.element, "board");
  EXPECT_STREQ(p.library, "mine");
}

TEST_F(CfbTest, FailedWriteReportsTheLayerErrorAndChangesNothing) {
  CfbPackSetup p;
  cfb_packdefaults(&p);
  std::strcpy(p.element, "board");
  // 600 bytes that are no database file: the store must refuse them and leave every byte as it
  // was.
  std::vector<unsigned char> text(600, 'x');
  ddbtest::writefile(file(), text);
  EXPECT_EQ(cfb_storepack(file().c_str(), &p), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTDDB);
  EXPECT_EQ(ddbtest::readfile(file()), text);
  // The directory is missing, so the file cannot be made. Which code is reported is left open, as
  // long as one is set.
  EXPECT_EQ(cfb_storepack(path("nodir/cfgbake.dat").c_str(), &p), -1);
  EXPECT_NE(ddb_error.code, 0);
  // Readers take an unreadable file as absent.
  CfbPackSetup q;
  cfb_packdefaults(&q);
  EXPECT_EQ(cfb_loadpack(file().c_str(), &q), 1);
}

}  // namespace
