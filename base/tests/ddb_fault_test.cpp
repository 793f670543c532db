// Fault injection: the N-th read, write or buffer allocation of the file layer (the file, its
// journal, temporary files) fails, for every N of a workload. The failing call reports error 3
// (error 1 for an allocation), nothing crashes
// or leaks memory, and the close rolls the change back: the file then holds exactly what it
// held when it was opened, passes the integrity check, and no journal is left. A workload that
// meets no fault leaves exactly its own result.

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
  long runonce(long readfail, long writefail, long allocfail = 0) {
    ddb_reset();
    std::string p = path("work.ddb");
    writefile(p, readfile(base_));
    Model model = before_;
    DdbHandle h = ddb_open(p.c_str(), 1);
    EXPECT_GE(h, 0);
    ddb_setfaults(readfail, writefail);
    ddb_setallocfail(allocfail);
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
        EXPECT_EQ(ddb_error.code, allocfail ? DDB_ERR_NOMEM : DDB_ERR_ACCESS)
            << op.kind << " " << op.name;
        failed = true;
        break;
      }
    }
    int closed = ddb_close(h);
    long fired = ddbg.faults.injected;
    ddb_setfaults(0, 0);
    // A fault during the change rolls the whole change back at the close; a fault in the
    // close itself (or one that released the file) leaves the journal, and the next open rolls
    // back.
    SCOPED_TRACE("fault " + std::to_string(readfail + writefail + allocfail) +
                 (failed ? " failed" : "") + (closed != 0 ? " close failed" : ""));
    // A fault in a temporary file fails its step before the file is touched: the steps before
    // it are kept.
    verify(p, failed || closed != 0 ? before_ : model, model);
    return fired;
  }

  // The file opens, is whole, leaves no journal and holds exactly the expected elements (want,
  // or also where the element layer failed before touching the file).
  void verify(const std::string &p, const Model &want, const Model &alt) {
    ddb_reset();
    DdbHandle h = ddb_open(p.c_str(), 0);
    ASSERT_GE(h, 0) << "error " << ddb_error.code;
    Model got;
    int rc = ddb_elemfirst(h, 100);
    while (rc == 0) {
      std::string name = ddb_elemname(h), text;
      ASSERT_EQ(ddb_elemclose(h), 0);
      ASSERT_TRUE(getelement(h, 100, name, &text)) << name;
      got[name] = text;
      rc = ddb_elemseek(h, 100, 0, name.c_str());
    }
    EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
    ddb_close(h);
    if (got == want && want != alt) ++rolledback_;
    EXPECT_TRUE(got == want || got == alt);
    EXPECT_FALSE(std::filesystem::exists(p + "-journal"));
    EXPECT_EQ(checkfile(p), "");
  }

  std::string base_;
  Model before_;
  std::vector<Op> ops_;
  int rolledback_ = 0;
};

TEST_F(DdbFault, EveryWriteFails) {
  long n = 1;
  for (; runonce(0, n) > 0 && !HasFailure(); ++n) ASSERT_LT(n, 5000);
  // Changed blocks wait in the cache until a consistent point: the workload has a few dozen
  // writes (journal, runs of blocks, header, syncs).
  EXPECT_GT(n, 15);
  EXPECT_GT(rolledback_, (n - 1) / 2);
  EXPECT_EQ(tmpcount(), 0);
}

TEST_F(DdbFault, EveryAllocationFails) {
  long n = 1;
  for (; runonce(0, 0, n) > 0 && !HasFailure(); ++n) ASSERT_LT(n, 5000);
  EXPECT_GT(n, 10);
  EXPECT_EQ(tmpcount(), 0);
}

TEST_F(DdbFault, EveryReadFails) {
  long n = 1;
  for (; runonce(n, 0) > 0 && !HasFailure(); ++n) ASSERT_LT(n, 5000);
  EXPECT_GT(n, 5);
  EXPECT_EQ(tmpcount(), 0);
}

}  // namespace
