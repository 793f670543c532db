// Element access: open modes, element create / open / scan / close / delete, handle states,
// queries, and every error code with the names it records.

#include <sys/stat.h>

#include <ctime>

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

// Drives element access through real files in the test's directory and checks return values, the
// global ddb_error and the state of the file afterwards. A handle stands for one open file;
// creating, opening or seeking an element makes it the handle's current one, and ddb_elemclose
// ends it before another is taken. For a written element that close is also the moment it takes
// effect, and closing the file first discards it. Failures are provoked with bad arguments, edited
// file bytes, permission bits or injected read and write faults. ddb_reset drops the open slots
// between such cases, so handles obtained before it must not be used after it.
class DdbElem : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    p_ = path("e.ddb");
  }
  // Mode 2 refuses a database that already exists, so this works only while p_ has not been
  // created. A failure is recorded without ending the test, and the caller gets the negative
  // handle.
  DdbHandle fresh() {
    DdbHandle h = ddb_open(p_.c_str(), 2);
    EXPECT_GE(h, 0);
    return h;
  }
  // Reads the global ddb_error, so it has to follow the failing call directly. A null elem leaves
  // the element name unchecked; the file name is always compared.
  void expecterr(int code, const char *elem, const std::string &file) {
    EXPECT_EQ(ddb_error.code, code);
    if (elem) {
      EXPECT_STREQ(ddb_error.elemname, elem);
    }
    EXPECT_EQ(std::string(ddb_error.filename), file);
  }
  std::string p_;
};

TEST_F(DdbElem, OpenModes) {
  // The order of the opens matters: mode 0 needs the file to be missing here, mode 1 then creates
  // it, and the later mode 2 fails because it exists by then.
  EXPECT_EQ(ddb_open(p_.c_str(), 0), -1);
  expecterr(DDB_ERR_NOFILE, nullptr, p_);
  DdbHandle h = ddb_open(p_.c_str(), 1);  // created
  ASSERT_GE(h, 0);
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE);
  ASSERT_EQ(putelement(h, 100, "a", "x"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(ddb_open(p_.c_str(), 2), -1);
  expecterr(DDB_ERR_CREATE, nullptr, p_);
  EXPECT_EQ(ddb_open(p_.c_str(), 4), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  h = ddb_open(p_.c_str(), 0);
  ASSERT_GE(h, 0);
  std::string t;
  EXPECT_TRUE(getelement(h, 100, "a", &t));
  EXPECT_EQ(t, "x");
  EXPECT_EQ(ddb_elemcreate(h, 100, "b", 0), -1);  // read only
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(std::string(ddb_filename(h)), p_);
  ASSERT_EQ(ddb_close(h), 0);
  // The first close gave the handle up, so a second one is an argument error and not a repeated
  // success.
  EXPECT_EQ(ddb_close(h), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
}

TEST_F(DdbElem, CreateWithoutAndWithOverwrite) {
  DdbHandle h = fresh();
  ASSERT_EQ(putelement(h, 100, "e", "old"), 0);
  EXPECT_EQ(ddb_elemcreate(h, 100, "e", 0), -1);
  expecterr(DDB_ERR_EXISTS, "e", p_);
  // A refused create leaves no element current, which is why the same handle can go straight on to
  // the create with overwrite.
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE);
  ASSERT_EQ(ddb_elemcreate(h, 100, "e", 1), 0);
  // An int followed by a string is the layout that getelement reads back below as one text.
  ASSERT_EQ(ddb_writeint(h, 3), 0);
  ASSERT_EQ(ddb_writestr(h, "new", 3), 0);
  // While the file carries changes not yet closed, it cannot be opened a second time.
  DdbHandle r = ddb_open(p_.c_str(), 0);
  ASSERT_LT(r, 0);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  ASSERT_EQ(ddb_elemclose(h), 0);
  // The element was ended by the call before, so there is nothing left to close, although the file
  // is still open.
  EXPECT_EQ(ddb_elemclose(h), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  std::string t;
  EXPECT_TRUE(getelement(h, 100, "e", &t));
  EXPECT_EQ(t, "new");
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(checkfile(p_), "");
}

TEST_F(DdbElem, OverwriteKeepsOldElementUntilClose) {
  DdbHandle h = fresh();
  ASSERT_EQ(putelement(h, 100, "e", "old"), 0);
  // Overwrite does not remove the old element at this point. The new one would replace it at
  // ddb_elemclose, which this test leaves out on purpose.
  ASSERT_EQ(ddb_elemcreate(h, 100, "e", 1), 0);
  ASSERT_EQ(ddb_writeint(h, 3), 0);
  ASSERT_EQ(ddb_close(h), 0);  // discards the element being written
  h = ddb_open(p_.c_str(), 0);
  std::string t;
  EXPECT_TRUE(getelement(h, 100, "e", &t));
  EXPECT_EQ(t, "old");
}

TEST_F(DdbElem, ScanAClass) {
  DdbHandle h = fresh();
  // Two different failures: stepping on without a scan begun is an argument error, while starting
  // a scan in a class without elements reports not found.
  EXPECT_EQ(ddb_elemnext(h), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_elemfirst(h, 100), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  // Written in the order c, a, b so that a scan giving a, b, c proves name order and not order of
  // creation. The element of class 101 sorts right after them and must not turn up in the scan of
  // class 100.
  for (const char *n : {"c", "a", "b"}) ASSERT_EQ(putelement(h, 100, n, n), 0);
  ASSERT_EQ(putelement(h, 101, "0", "x"), 0);
  ASSERT_EQ(ddb_elemfirst(h, 100), 0);
  EXPECT_STREQ(ddb_elemname(h), "a");
  ASSERT_EQ(ddb_elemclose(h), 0);
  std::vector<std::string> seen;
  // A successful step makes the element current, so it is closed before the next step; the scan
  // keeps its place across that close. Since "a" was taken by ddb_elemfirst, the loop gives b and
  // c. The loop stops at any failure, and the code checked after it tells the end of the class
  // from a real error.
  while (ddb_elemnext(h) == 0) {
    seen.push_back(ddb_elemname(h));
    ASSERT_EQ(ddb_elemclose(h), 0);
  }
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "c"}));
  // Direction 1 seeks backwards: without a name it finds the last element, c, and from "b" the one
  // strictly before it, a. Direction 0 seeks forwards, and the name given need not exist: from
  // "bb" it finds c.
  ASSERT_EQ(ddb_elemseek(h, 100, 1, nullptr), 0);
  EXPECT_STREQ(ddb_elemname(h), "c");
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_elemseek(h, 100, 1, "b"), 0);
  EXPECT_STREQ(ddb_elemname(h), "a");
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_elemseek(h, 100, 0, "bb"), 0);
  EXPECT_STREQ(ddb_elemname(h), "c");
  // Room for the longest name, 40 characters, and its terminating zero.
  char name[41];
  EXPECT_EQ(ddb_eleminfo(h, name), 100);
  EXPECT_STREQ(name, "c");
  EXPECT_EQ(ddb_elemclass(h), 100);
  EXPECT_GT(ddb_elemsize(h), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  EXPECT_EQ(ddb_elemseek(h, 100, 2, nullptr), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
}

TEST_F(DdbElem, DateOfWriting) {
  DdbHandle h = fresh();
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(putelement(h, 100, "d", "x"), 0);
  ASSERT_EQ(ddb_elemopen(h, 100, "d"), 0);
  EXPECT_EQ(ddb_elemhasdate(h), 1);
  int s, mi, ho, d, mo, y;
  ASSERT_EQ(ddb_elemdate(h, &s, &mi, &ho, &d, &mo, &y), 0);
  std::tm t{};
  localtime_r(&before, &t);
  // tm_year counts from 1900 while ddb_elemdate gives the full year. Its month runs from 1 to 12,
  // unlike tm_mon, which starts at 0.
  EXPECT_EQ(y, t.tm_year + 1900);
  EXPECT_GE(mo, 1);
  EXPECT_LE(mo, 12);
  EXPECT_EQ(ddb_elemclose(h), 0);
}

TEST_F(DdbElem, DeleteTakesTheCommentAlong) {
  DdbHandle h = fresh();
  ASSERT_EQ(putelement(h, 100, "p", "x"), 0);
  // A comment is an element of the same name in the class raised by DDB_CLASS_COMMENT. Deleting p
  // from class 100 removes its comment too, whereas deleting q from class 4097 leaves the comment
  // in place.
  ASSERT_EQ(putelement(h, 100 + DDB_CLASS_COMMENT, "p", "comment"), 0);
  ASSERT_EQ(putelement(h, 4097, "q", "x"), 0);
  ASSERT_EQ(putelement(h, 4097 + DDB_CLASS_COMMENT, "q", "kept"), 0);
  ASSERT_EQ(ddb_elemdelete(h, 100, "p"), 0);
  EXPECT_EQ(ddb_elemopen(h, 100 + DDB_CLASS_COMMENT, "p"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  ASSERT_EQ(ddb_elemdelete(h, 4097, "q"), 0);
  std::string t;
  EXPECT_TRUE(getelement(h, 4097 + DDB_CLASS_COMMENT, "q", &t));
  ASSERT_EQ(ddb_elemdelete(h, 100, "p"), -1);
  expecterr(DDB_ERR_NOTFOUND, "p", p_);
  // An element that has no comment must still be deleted with success: the missing comment is not
  // reported as an error.
  ASSERT_EQ(putelement(h, 101, "nocomment", "x"), 0);
  EXPECT_EQ(ddb_elemdelete(h, 101, "nocomment"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(checkfile(p_), "");
}

TEST_F(DdbElem, BadHandlesGiveErrorSevenEverywhere) {
  // One negative handle and two numbers with no file behind them, since this test opens none.
  for (DdbHandle h : {-1, 20, 5}) {
    int v;
    double d;
    char s[41];
    uint32_t u;
    const char *cp;
    // The initializers in the braces are evaluated from left to right, so the index printed on a
    // mismatch is the position of the call in this list.
    std::vector<int> results = {ddb_close(h),
                                ddb_elemcreate(h, 1, "a", 0),
                                ddb_elemopen(h, 1, "a"),
                                ddb_elemfirst(h, 1),
                                ddb_elemnext(h),
                                ddb_elemseek(h, 1, 0, nullptr),
                                ddb_elemclose(h),
                                ddb_elemdelete(h, 1, "a"),
                                ddb_refcount(h),
                                ddb_elemclass(h),
                                ddb_eleminfo(h, s),
                                ddb_elemsize(h),
                                ddb_getref(h, 0, &v, s),
                                ddb_elemhasdate(h),
                                ddb_elemdate(h, &v, &v, &v, &v, &v, &v),
                                ddb_setrefval(h, 0),
                                ddb_readbuffered(h, 1),
                                ddb_writeint(h, 1),
                                ddb_writedbl(h, 1),
                                ddb_writestr(h, "a", 1),
                                ddb_writeref(h, 1, "a"),
                                ddb_writerefidx(h, 0),
                                ddb_addref(h, 1, "a"),
                                ddb_blockbegin(h),
                                ddb_blockend(h),
                                ddb_readint(h, &v),
                                ddb_readdbl(h, &d),
                                ddb_readstr(h, s, 40),
                                ddb_readref(h, &v, s),
                                ddb_readrefentry(h, &v, &cp, &v),
                                ddb_peektype(h),
                                ddb_skipblock(h),
                                ddb_sumbegin(h),
                                ddb_sumend(h, &u)};
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], -1) << h << " call " << i;
    EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
    // Returns a pointer, so its failure value is null and it cannot stand in the list of -1
    // results.
    EXPECT_EQ(ddb_filename(h), nullptr);
  }
}

TEST_F(DdbElem, ErrorCodesWithRecordedNames) {
  DdbHandle h = fresh();
  ASSERT_EQ(putelement(h, 100, "e", "content"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  // 128 not found
  h = ddb_open(p_.c_str(), 1);
  EXPECT_EQ(ddb_elemopen(h, 100, "zz"), -1);
  expecterr(DDB_ERR_NOTFOUND, "zz", p_);
  // 7 name length
  EXPECT_EQ(ddb_elemopen(h, 100, std::string(41, 'n').c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  // 131 end of data
  ASSERT_EQ(ddb_elemopen(h, 100, "e"), 0);
  int v;
  char s[201];
  // putelement stored one int and one string, so these two reads use up the element and the third
  // one meets its end.
  ASSERT_EQ(ddb_readint(h, &v), 0);
  ASSERT_EQ(ddb_readstr(h, s, 200), 0);
  EXPECT_EQ(ddb_readint(h, &v), -1);
  expecterr(DDB_ERR_EOD, nullptr, p_);
  EXPECT_EQ(ddb_elemclose(h), 0);  // the end of the data leaves the stream readable
  // 3 access: a failing read inside the data layer; only ddb_close remains
  ddb_reset();
  h = ddb_open(p_.c_str(), 0);
  ASSERT_EQ(ddb_elemopen(h, 100, "e"), 0);
  // The first argument counts reads and the second writes; 1 makes the next read of the file fail
  // and 0 injects nothing.
  ddb_setfaults(1, 0);
  EXPECT_EQ(ddb_readint(h, &v), 0);  // the first piece is in memory already
  ddb_reset();
  h = ddb_open(p_.c_str(), 0);
  // Set after ddb_open, so that the reads of the open succeed and the failing one falls into the
  // directory lookup of ddb_elemopen.
  ddb_setfaults(1, 0);
  EXPECT_EQ(ddb_elemopen(h, 100, "e"), -1);
  expecterr(DDB_ERR_ACCESS, nullptr, p_);
  ddb_setfaults(0, 0);
  // 130 file delete
  EXPECT_EQ(ddb_filedelete(path("missing").c_str()), -1);
  expecterr(DDB_ERR_NOFILE, nullptr, path("missing"));
  // 4 too many files
  ddb_reset();
  // After the reset the slots are handed out from 0 upwards, so the handle equals i. The same file
  // may fill all of them because every open is read only; the open after the loop finds no slot
  // left.
  for (int i = 0; i < DDB_MAXFILES; ++i) ASSERT_EQ(ddb_open(p_.c_str(), 0), i);
  EXPECT_EQ(ddb_open(p_.c_str(), 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_TOOMANY);
  ddb_reset();
  // 5 not a design database
  writefile(path("text"), std::vector<unsigned char>(600, 'x'));
  EXPECT_EQ(ddb_open(path("text").c_str(), 0), -1);
  expecterr(DDB_ERR_NOTDDB, nullptr, path("text"));
  // 6 modified flag left set
  auto bytes = readfile(p_);
  // Low byte of the 16-bit modified flag in the header. The changed bytes go to a file of another
  // name, so p_ stays usable for the cases below, and the test puts no journal beside the copy
  // from which it could be rolled back.
  bytes[152] = 1;
  writefile(path("crashed"), bytes);
  EXPECT_EQ(ddb_open(path("crashed").c_str(), 0), -1);
  expecterr(DDB_ERR_DAMAGED, nullptr, path("crashed"));
  // 1 directory deeper than 20 levels (a node that is its own child)
  bytes = readfile(p_);
  int root = le32(bytes, 24);
  // A node starts with its rightmost child as four bytes, low byte first. Writing the root's own
  // number into the first byte and zeros into the other three is enough because the root's number
  // here is below 256.
  bytes[static_cast<size_t>(root) * 512] = static_cast<unsigned char>(root);
  std::memset(&bytes[static_cast<size_t>(root) * 512 + 1], 0, 3);
  writefile(path("cycle"), bytes);
  h = ddb_open(path("cycle").c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(ddb_elemopen(h, 100, "zzz"), -1);  // above "e": follows the rightmost child
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOMEM);
  ddb_reset();
  // 132, 133 permissions (not testable as root)
  if (geteuid() != 0) {
    // 0200 lets the owner write but not read, so even a read-only open fails; 0400 lets the owner
    // read but not write, so mode 1 fails. The last chmod gives both rights back.
    chmod(p_.c_str(), 0200);
    EXPECT_EQ(ddb_open(p_.c_str(), 0), -1);
    expecterr(DDB_ERR_NOREAD, nullptr, p_);
    chmod(p_.c_str(), 0400);
    EXPECT_EQ(ddb_open(p_.c_str(), 1), -1);
    expecterr(DDB_ERR_NOWRITE, nullptr, p_);
    chmod(p_.c_str(), 0600);
  }
}

TEST_F(DdbElem, FailedCloseLeavesHandleBusyUntilFileClose) {
  DdbHandle h = fresh();
  // Reopened: the element's close makes the first change, whose first write (the journal's) fails.
  ASSERT_EQ(ddb_close(h), 0);
  h = ddb_open(p_.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, 100, "x", 0), 0);
  ASSERT_EQ(ddb_writeint(h, 1), 0);
  // Creating the element and writing one int have not written to the file yet, so the first write
  // counted from here belongs to ddb_elemclose.
  ddb_setfaults(0, 1);
  EXPECT_EQ(ddb_elemclose(h), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
  ddb_setfaults(0, 0);
  // The handle does not fall back to idle after the failure: it refuses other elements but can
  // still name the one that failed. Closing the file is the way out, and only the state after that
  // close is checked, not its result.
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_BUSY);
  EXPECT_EQ(ddb_elemopen(h, 100, "x"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_STREQ(ddb_elemname(h), "x");
  ddb_close(h);
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE);
}

TEST_F(DdbElem, TemporaryNames) {
  char *name = nullptr;
  ASSERT_EQ(ddb_tmpname(&name), 0);
  std::string n(name);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(n.rfind(tmpdir_ + "/&", 0), 0u) << n;
  EXPECT_EQ(n.substr(n.size() - 4), ".tmp");
  // The directory, then "/&" (2), six characters that vary, and ".tmp" (4).
  EXPECT_EQ(n.size(), tmpdir_.size() + 2 + 6 + 4);
  struct stat st;
  ASSERT_EQ(stat(name, &st), 0);  // reserved by an empty file of the caller's
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  char *second = nullptr;
  ASSERT_EQ(ddb_tmpname(&second), 0);
  EXPECT_STRNE(name, second);
  // The caller can create a design database under the name.
  DdbHandle h = ddb_open(name, 2);
  // Mode 2 refuses an existing database, yet it must accept this name although the empty reserving
  // file is there.
  EXPECT_GE(h, 0);
  ddb_close(h);
  // Both the files and the name strings belong to the caller: the files are removed by name first,
  // then the strings are freed.
  unlink(name);
  unlink(second);
  ddb_free(name);
  ddb_free(second);
}

// An abandoned change: everything the handle wrote before and after the call (elements
// created, replaced and deleted, a large element spilled into blocks) is gone after the close,
// the file is byte-identical and the reason of the failure stays in ddb_error.
TEST_F(DdbElem, AbandonedChangeLeavesTheFileAsItWas) {
  DdbHandle h = fresh();
  ASSERT_EQ(putelement(h, 100, "keep", "old"), 0);
  ASSERT_EQ(putelement(h, 100, "gone", "old"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  std::vector<unsigned char> before = readfile(p_);
  struct Case {
    const char *name;
    int writesbefore, writesafter;
  };
  const Case cases[] = {{"nothing written yet", 0, 1}, {"written before", 1, 0}, {"both", 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    h = ddb_open(p_.c_str(), 1);
    ASSERT_GE(h, 0);
    // Makes one change of each kind: replaces "keep", deletes "gone" and adds a large element. An
    // ASSERT in here leaves only the lambda, not the test.
    auto change = [&](const char *big) {
      ASSERT_EQ(putelement(h, 100, "keep", big), 0);
      // In the case that writes on both sides of the call, "gone" may have been deleted already,
      // so not found is accepted the second time, but no other error.
      if (ddb_elemdelete(h, 100, "gone") != 0) {
        EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
      }
      ASSERT_EQ(putelement(h, 101, big, std::string(40000, 'x')), 0);
    };
    if (c.writesbefore) change("before");
    // Sets a known error before the call, so that the checks after it show ddb_abandon succeeding
    // without clearing or replacing the reason.
    ddb_seterror(DDB_ERR_FORMAT, "why", nullptr);
    EXPECT_EQ(ddb_abandon(h), 0);
    EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
    EXPECT_STREQ(ddb_error.elemname, "why");
    if (c.writesafter) change("after");
    // The close reports success although it drops the changes; the comparison of the bytes is what
    // proves that they are gone.
    EXPECT_EQ(ddb_close(h), 0);
    EXPECT_EQ(readfile(p_), before);
    EXPECT_EQ(checkfile(p_), "");
  }
  // A handle without a file: -1, the error untouched.
  ddb_seterror(DDB_ERR_EXISTS);
  EXPECT_EQ(ddb_abandon(h), -1);
  EXPECT_EQ(ddb_abandon(-1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_EXISTS);
  // The next handle on the file changes it as usual.
  h = ddb_open(p_.c_str(), 1);
  ASSERT_EQ(putelement(h, 100, "keep", "newer"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  h = ddb_open(p_.c_str(), 0);
  std::string t;
  EXPECT_TRUE(getelement(h, 100, "keep", &t));
  EXPECT_EQ(t, "newer");
  ddb_close(h);
}

}  // namespace
