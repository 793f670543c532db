// Fault injection: the N-th read or write of the file layer fails, for every N of a workload.
// Elements closed before the fault must read back unchanged, the failing call must report
// error 3, and nothing may crash or leak memory. A fault in the middle of a directory change
// (some node already rewritten) leaves the directory-update flag: the file then says that it is
// damaged (error 6) instead of answering from a half-changed tree. A fault in the middle of a
// slot-list change leaves the stream state broken: the file stays readable, but refuses
// writes (error 6) until it is repaired.

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

using Model = std::map<std::string, std::string>;

struct Op {
  char kind;  // 'p' put, 'd' delete, 'r' read
  std::string name;
  size_t size;
};

std::string textof(const std::string &name, size_t size) {
  std::string t(size, ' ');
  for (size_t i = 0; i < size; ++i) t[i] = static_cast<char>('a' + (name[0] + i) % 26);
  return t;
}

class DdbFault : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    base_ = path("base.ddb");
    DdbHandle h = ddb_open(base_.c_str(), 2);
    for (int i = 0; i < 40; ++i) {
      std::string n = "base" + std::to_string(i);
      size_t size = static_cast<size_t>(i % 5 == 0 ? 1500 : 10 + i * 7);
      ASSERT_EQ(putelement(h, 100, n, textof(n, size)), 0);
      before_[n] = textof(n, size);
    }
    ASSERT_EQ(ddb_close(h), 0);
    ops_ = {{'p', "new1", 30},    {'p', "base3", 600}, {'d', "base5", 0},    {'r', "base7", 0},
            {'p', "new2", 14000}, {'d', "base10", 0},  {'p', "base11", 5},   {'p', "new3", 2000},
            {'r', "new2", 0},     {'d', "new1", 0},    {'p', "base12", 470}, {'d', "base0", 0}};
  }

  // Runs the workload with the given fault armed. Returns the number of faults that fired.
  long runonce(long readfail, long writefail) {
    ddb_reset();
    std::string p = path("work.ddb");
    writefile(p, readfile(base_));
    Model model = before_;
    std::string inflight;  // element whose operation failed: old or new content allowed
    std::string newtext;
    DdbHandle h = ddb_open(p.c_str(), 1);
    EXPECT_GE(h, 0);
    ddbi_setfaults(readfail, writefail);
    bool failed = false;
    for (const auto &op : ops_) {
      int r = 0;
      if (op.kind == 'p') {
        r = putelement(h, 100, op.name, textof(op.name, op.size));
        if (r == 0) model[op.name] = textof(op.name, op.size);
      } else if (op.kind == 'd') {
        r = ddb_elemdelete(h, 100, op.name.c_str());
        if (r == 0) model.erase(op.name);
      } else {
        std::string got;
        r = getelement(h, 100, op.name, &got) ? 0 : -1;
        if (r == 0) {
          EXPECT_EQ(got, model[op.name]);
        }
      }
      if (r < 0) {
        EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS) << op.kind << " " << op.name;
        inflight = op.name;
        newtext = op.kind == 'p' ? textof(op.name, op.size) : "";
        failed = true;
        break;
      }
    }
    long fired = ddbg.faults.injected;
    ddbi_setfaults(0, 0);
    ddb_close(h);
    EXPECT_EQ(failed, fired > 0);
    verify(p, model, inflight, newtext, op_kind_deleted(inflight));
    return fired;
  }

  bool op_kind_deleted(const std::string &name) const {
    for (const auto &op : ops_)
      if (op.name == name && op.kind == 'd') return true;
    return false;
  }

  void verify(const std::string &p, const Model &model, const std::string &inflight,
              const std::string &newtext, bool deleting) {
    auto bytes = readfile(p);
    ASSERT_GE(bytes.size(), 512u);
    bool dirbroken = le16(bytes, 154) != 0, streambroken = le16(bytes, 156) != 0;
    // What the recovery of the modified flag does: clear it, then read what is there.
    bytes[152] = bytes[153] = 0;
    writefile(p, bytes);
    ddb_reset();
    DdbHandle h = ddb_open(p.c_str(), 0);
    ASSERT_GE(h, 0);
    if (dirbroken) {
      // The file knows that a directory change was cut off: every lookup says so.
      std::string got;
      EXPECT_FALSE(getelement(h, 100, model.begin()->first, &got));
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
      ++damaged_;
      return;
    }
    for (const auto &[name, text] : model) {
      std::string got;
      bool ok = getelement(h, 100, name, &got);
      if (name == inflight) {
        EXPECT_TRUE(!ok || got == text || got == newtext) << name;
        continue;
      }
      ASSERT_TRUE(ok) << name << " error " << ddb_error.code;
      EXPECT_EQ(got, text) << name;
    }
    if (!inflight.empty() && !model.count(inflight)) {
      std::string got;
      if (getelement(h, 100, inflight, &got)) {
        EXPECT_TRUE(got == newtext || deleting) << inflight;
      }
    }
    if (streambroken) {
      ddb_close(h);
      h = ddb_open(p.c_str(), 1);
      EXPECT_EQ(ddb_elemdelete(h, 100, model.begin()->first.c_str()), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
      EXPECT_EQ(putelement(h, 100, "more", "x"), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
      ++readonly_;
    }
    ddb_close(h);
    // Blocks of the cut-off change may be lost, but nothing may be used twice.
    Checker check(readfile(p), 140, true);
    if (streambroken) check.nolists();
    EXPECT_EQ(check.run(), "");
    ++intact_;
  }

  std::string base_;
  Model before_;
  std::vector<Op> ops_;
  int damaged_ = 0, intact_ = 0, readonly_ = 0;
};

TEST_F(DdbFault, EveryWriteFails) {
  long n = 1;
  for (; runonce(0, n) > 0; ++n) ASSERT_LT(n, 5000);
  EXPECT_GT(n, 50);
  EXPECT_GT(intact_, 4 * damaged_);
  RecordProperty("intact", intact_);
  RecordProperty("directory_flag", damaged_);
  RecordProperty("read_only", readonly_);
  EXPECT_EQ(tmpcount(), 0);
}

TEST_F(DdbFault, EveryReadFails) {
  long n = 1;
  for (; runonce(n, 0) > 0; ++n) ASSERT_LT(n, 5000);
  EXPECT_GT(n, 5);
  EXPECT_EQ(damaged_, 0);  // a failed read changes nothing on disk
  EXPECT_EQ(tmpcount(), 0);
}

}  // namespace
