// Recovery of damaged files: every element whose stream reads whole is saved, whatever the
// header's block count says and wherever the file was cut off.

#include "ddb_check.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

using Key = std::pair<int, std::string>;

class DdbRecover : public DdbTest {
 protected:
  // A library of 30 parts with a padstack and a pad each (90 elements), closed.
  void SetUp() override {
    DdbTest::SetUp();
    src_ = path("lib.ddb");
    DdbHandle h = ddb_open(src_.c_str(), 2);
    for (int i = 0; i < 30; ++i)
      for (int cls : {101, 102, 103}) {
        std::string n = "part" + std::to_string(i);
        std::string t(static_cast<size_t>(cls == 101 ? 700 + 37 * i : 9 + 13 * i),
                      static_cast<char>('a' + i % 26));
        ASSERT_EQ(putelement(h, cls, n, t), 0);
        want_[{cls, n}] = t;
      }
    ASSERT_EQ(ddb_close(h), 0);
    bytes_ = readfile(src_);
  }

  // Recovers file into a new file; the elements it then holds (every one read whole).
  std::map<Key, std::string> recover(const std::vector<unsigned char> &file, int *saved,
                                     int *lost) {
    std::string damaged = path("damaged.ddb"), out = path("out.ddb");
    std::filesystem::remove(out);
    writefile(damaged, file);
    EXPECT_EQ(ddb_recover(damaged.c_str(), out.c_str(), saved, lost), 0) << ddb_error.code;
    EXPECT_EQ(checkfile(out), "");
    std::map<Key, std::string> got;
    DdbHandle h = ddb_open(out.c_str(), 0);
    EXPECT_GE(h, 0);
    for (const auto &[key, text] : want_) {
      std::string t;
      if (getelement(h, key.first, key.second, &t)) got[key] = t;
    }
    ddb_close(h);
    return got;
  }

  // Independent of the layer: the highest block that the element's directory node and data
  // stream use in the intact file.
  std::map<Key, int> lastblocks() const {
    std::map<Key, int> out;
    for (int blk = 1; static_cast<size_t>(blk + 1) * 512 <= bytes_.size(); ++blk) {
      size_t o = static_cast<size_t>(blk) * 512;
      if (bytes_[o + 511] != DDB_BLK_DIR) continue;
      for (int p = 0; p < le16(bytes_, o + 4);) {
        size_t e = o + 6 + static_cast<size_t>(p);
        Key key{le32(bytes_, e + 8), reinterpret_cast<const char *>(&bytes_[e + 14])};
        int last = blk;
        for (int a = le32(bytes_, e + 4); a != -1;) {
          int b = a >> 5;
          last = std::max(last, b);
          a = bytes_[static_cast<size_t>(b) * 512 + 511] == DDB_BLK_DATA
                  ? le32(bytes_, static_cast<size_t>(b) * 512)
                  : -1;
        }
        out[key] = last;
        p += le16(bytes_, e + 12);
      }
    }
    return out;
  }

  std::string src_;
  std::map<Key, std::string> want_;
  std::vector<unsigned char> bytes_;
};

TEST_F(DdbRecover, WrongBlockCountInBothDirections) {
  int count = le32(bytes_, 16);
  ASSERT_GT(count, 20);
  struct Case {
    const char *what;
    int count;
  } cases[] = {{"one block short (the file grew after the header was written)", count - 1},
               {"half the file", count / 2},
               {"header only", 1},
               {"one block more than the file holds", count + 1},
               {"far beyond the file", count + 100000},
               {"negative", -5}};
  for (const Case &c : cases) {
    std::vector<unsigned char> b = bytes_;
    put32(b, 16, c.count);
    b[152] = 1;  // left modified by the crash
    int saved = -1, lost = -1;
    EXPECT_EQ(recover(b, &saved, &lost), want_) << c.what;
    EXPECT_EQ(saved, 90) << c.what;
    EXPECT_EQ(lost, 0) << c.what;
  }
}

TEST_F(DdbRecover, FileCutAtEveryBlock) {
  std::map<Key, int> last = lastblocks();
  ASSERT_EQ(last.size(), want_.size());
  size_t nblocks = bytes_.size() / 512;
  for (size_t cut = 1; cut <= nblocks; ++cut) {
    std::vector<unsigned char> b(bytes_.begin(), bytes_.begin() + static_cast<long>(cut * 512));
    int saved = -1, lost = -1;
    std::map<Key, std::string> got = recover(b, &saved, &lost), whole;
    for (const auto &[key, blk] : last)
      if (static_cast<size_t>(blk) < cut) whole[key] = want_[key];
    EXPECT_EQ(got, whole) << "cut after block " << cut;
    EXPECT_EQ(saved, static_cast<int>(whole.size()));
    if (HasFailure()) return;
  }
}

TEST_F(DdbRecover, RefusesWhatIsNoDesignFile) {
  int saved = 0, lost = 0;
  std::string text = path("text.ddb"), empty = path("empty.ddb"), out = path("out.ddb");
  writefile(text, std::vector<unsigned char>(4096, 'x'));
  writefile(empty, {});
  EXPECT_EQ(ddb_recover(text.c_str(), out.c_str(), &saved, &lost), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTDDB);
  EXPECT_EQ(ddb_recover(empty.c_str(), out.c_str(), &saved, &lost), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_EQ(ddb_recover(path("missing.ddb").c_str(), out.c_str(), &saved, &lost), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

namespace {

// The check before a write: a whole file, a missing one and an empty one pass; a file with a
// damaged structure is refused with error 6 naming it, and the refusal's message names the
// recovery into a new file; another failure has no such message. The check leaves the file
// as it was.
TEST_F(DdbRecover, CheckBeforeAWriteRefusesADamagedFile) {
  char text[2 * DDB_PATHMAX + 200];
  EXPECT_EQ(ddb_checkwrite(src_.c_str()), 0);
  EXPECT_EQ(ddb_checkwrite(path("missing.ddb").c_str()), 0);
  writefile(path("empty.ddb"), {});
  EXPECT_EQ(ddb_checkwrite(path("empty.ddb").c_str()), 0);
  std::vector<unsigned char> bad = bytes_;
  // The free list's head far beyond the file's blocks.
  bad[20] = 0x7F, bad[21] = 0x7F, bad[22] = 0, bad[23] = 0;
  std::string damaged = path("damaged.ddb");
  writefile(damaged, bad);
  EXPECT_EQ(ddb_checkwrite(damaged.c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(std::string(ddb_error.filename), damaged);
  EXPECT_EQ(readfile(damaged), bad);
  ASSERT_EQ(ddb_recovertext(text, sizeof text), 1);
  EXPECT_EQ(std::string(text), "Die Dateistruktur ist beschaedigt: '" + damaged +
                                   "', die Datei bleibt unveraendert! Rettung mit 'dupel " +
                                   damaged + " <neue Datei> -recover'");
  // Another error, or damage found in another file: no recovery text.
  ddb_seterror(DDB_ERR_DAMAGED, "", src_.c_str());
  EXPECT_EQ(ddb_recovertext(text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  writefile(path("notddb.ddb"), std::vector<unsigned char>(600, 'x'));
  EXPECT_EQ(ddb_checkwrite(path("notddb.ddb").c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTDDB);
  EXPECT_EQ(ddb_recovertext(text, sizeof text), 0);
}

}  // namespace
