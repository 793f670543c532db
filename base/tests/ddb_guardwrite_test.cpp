// Writes into a damaged file and changes of several opens made as one: a file whose structure is
// damaged, or an element header that names another element than its key, is found before the
// first byte of a change reaches the file, and then nothing is written; a change held across
// several opens (ddb_txbegin .. ddb_txend) is written whole or not at all.

#include <cstring>

#include "ddb_check.h"
#include "ddb_output.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

class DdbGuardWrite : public DdbTest {
 protected:
  // A small library of 6 parts, two elements each, closed.
  void SetUp() override {
    DdbTest::SetUp();
    file_ = path("lib.ddb");
    DdbHandle h = ddb_open(file_.c_str(), 2);
    ASSERT_GE(h, 0);
    for (int i = 0; i < 6; ++i)
      for (int cls : {101, 102})
        ASSERT_EQ(putelement(h, cls, "part" + std::to_string(i), std::string(300 + 40 * i, 'p')),
                  0);
    ASSERT_EQ(ddb_close(h), 0);
    bytes_ = readfile(file_);
  }

  // The bytes with the header name of element "part3" changed (its directory key kept): every
  // occurrence of the name outside the directory blocks.
  std::vector<unsigned char> badheader() const {
    std::vector<unsigned char> b = bytes_;
    const char *name = "part3";
    int changed = 0;
    for (size_t at = 0; at + 5 < b.size(); ++at) {
      if (b[(at / 512) * 512 + 511] == DDB_BLK_DIR) continue;
      if (std::memcmp(&b[at], name, 5) == 0 && b[at + 5] == 0) b[at + 4] = '9', ++changed;
    }
    EXPECT_GT(changed, 0);
    return b;
  }

  // The bytes with the free list's head far beyond the file's blocks.
  std::vector<unsigned char> badstructure() const {
    std::vector<unsigned char> b = bytes_;
    b[20] = 0x7F, b[21] = 0x7F, b[22] = 0, b[23] = 0;
    return b;
  }

  std::string file_;
  std::vector<unsigned char> bytes_;
};

// Each damage, and each way of writing into the file: the first write fails with error 6 naming
// the file (its message names the recovery), every later one fails too, and the file stays
// byte-identical.
TEST_F(DdbGuardWrite, DamageFoundBeforeTheFirstWrite) {
  struct Damage {
    const char *what;
    std::vector<unsigned char> bytes;
  } damages[] = {{"free list head beyond the file", badstructure()},
                 {"element header naming another element", badheader()}};
  struct Write {
    const char *what;
    int mode;
    int (*write)(DdbHandle);
  } writes[] = {
      {"a new element", 1, [](DdbHandle h) { return putelement(h, 101, "new", "n"); }},
      {"an element replaced", 1, [](DdbHandle h) { return putelement(h, 102, "part1", "r"); }},
      {"an element deleted", 1, [](DdbHandle h) { return ddb_elemdelete(h, 101, "part0"); }},
      {"a program's output", DDB_OPEN_NEW,
       [](DdbHandle h) { return putelement(h, 101, "new", "n"); }},
  };
  for (const Damage &d : damages)
    for (const Write &w : writes) {
      SCOPED_TRACE(std::string(d.what) + ", " + w.what);
      ddb_reset();
      writefile(file_, d.bytes);
      DdbHandle h = ddb_open(file_.c_str(), w.mode);
      ASSERT_GE(h, 0);
      EXPECT_EQ(w.write(h), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
      EXPECT_EQ(std::string(ddb_error.filename), file_);
      char text[2 * DDB_PATHMAX + 200];
      EXPECT_EQ(ddb_recovertext(text, sizeof text), 1);
      EXPECT_EQ(putelement(h, 103, "later", "l"), -1);
      ddb_close(h);
      EXPECT_EQ(readfile(file_), d.bytes);
    }
  // The intact file takes the same writes.
  ddb_reset();
  writefile(file_, bytes_);
  DdbHandle h = ddb_open(file_.c_str(), 1);
  EXPECT_EQ(putelement(h, 101, "new", "n"), 0);
  EXPECT_EQ(ddb_elemdelete(h, 101, "part0"), 0);
  EXPECT_EQ(ddb_close(h), 0);
  EXPECT_EQ(checkfile(file_), "");
}

// The header check rejects the renamed header, and only with its flag (dumpel's plain check
// reads such a file as whole).
TEST_F(DdbGuardWrite, HeaderCheckNamesTheMismatch) {
  writefile(file_, badheader());
  char report[2000];
  EXPECT_EQ(ddb_check(file_.c_str(), DDB_CHECK_LEAKSOK | DDB_CHECK_NOFILL, report, sizeof report),
            0)
      << report;
  EXPECT_GT(ddb_check(file_.c_str(), DDB_CHECK_WRITE, report, sizeof report), 0);
  EXPECT_NE(std::string(report).find("part3"), std::string::npos) << report;
  EXPECT_EQ(ddb_checkwrite(file_.c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
}

// A change held across several opens: committed, every open's element is there; given up by one
// open, or ended with ok 0, the file is as before (a missing file stays missing).
TEST_F(DdbGuardWrite, HeldChangeWholeOrNothing) {
  struct Case {
    const char *what;
    bool exists;  // the file is there before the change
    int giveup;   // the open (0 or 1) that gives the change up, -1 none
    int ok;       // ddb_txend's argument
    bool commits;
  } cases[] = {
      {"committed into the file", true, -1, 1, true},
      {"committed, file made", false, -1, 1, true},
      {"second open gives up", true, 1, 1, false},
      {"first open gives up", true, 0, 1, false},
      {"ended with ok 0", true, -1, 0, false},
      {"given up, no file made", false, 1, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ddb_reset();
    std::filesystem::remove(file_);
    if (c.exists) writefile(file_, bytes_);
    DdbHandle tx = ddb_txbegin(file_.c_str());
    ASSERT_GE(tx, 0) << ddb_error.code;
    for (int i = 0; i < 2; ++i) {
      DdbHandle h = ddb_open(file_.c_str(), 1);
      ASSERT_EQ(h, tx);
      EXPECT_EQ(putelement(h, 104, "held" + std::to_string(i), std::string(900, 'h')), 0);
      if (c.giveup == i) ddb_abandon(h);
      EXPECT_EQ(ddb_close(h), 0);
    }
    EXPECT_EQ(ddb_txend(tx, c.ok), c.commits ? 0 : -1);
    if (!c.commits) {
      if (c.exists)
        EXPECT_EQ(readfile(file_), bytes_);
      else
        EXPECT_FALSE(std::filesystem::exists(file_));
      continue;
    }
    EXPECT_EQ(checkfile(file_), "");
    DdbHandle h = ddb_open(file_.c_str(), 0);
    std::string t;
    for (const char *n : {"held0", "held1"}) {
      EXPECT_TRUE(getelement(h, 104, n, &t)) << n;
      EXPECT_EQ(t, std::string(900, 'h'));
    }
    EXPECT_EQ(getelement(h, 101, "part2", &t), c.exists);
    ddb_close(h);
  }
}

// A held change on a damaged file: the first write fails, and ddb_txend reports that failure
// and leaves the file as it was.
TEST_F(DdbGuardWrite, HeldChangeOnADamagedFile) {
  std::vector<unsigned char> bad = badheader();
  writefile(file_, bad);
  DdbHandle tx = ddb_txbegin(file_.c_str());
  ASSERT_GE(tx, 0);
  DdbHandle h = ddb_open(file_.c_str(), 1);
  EXPECT_EQ(putelement(h, 104, "held", "h"), -1);
  ddb_close(h);
  EXPECT_EQ(ddb_txend(tx, 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(readfile(file_), bad);
}

}  // namespace
