// Element token stream: integer widths, every token kind, block nesting, the old format, the
// write buffer spill, reference tables and the check value.

#include "ddb_int.h"
#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

// Each test gets its own new database file with one open handle. Most write an element through the
// token writer, compare its raw bytes using content(), then read it back through the typed calls.
// Elements the writer would not produce go in through putraw().
class DdbToken : public DdbTest {
 protected:
  void SetUp() override {
    DdbTest::SetUp();
    p_ = path("tok.ddb");
    h_ = ddb_open(p_.c_str(), 2);
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // h_ without checking it again.
    ASSERT_GE(h_, 0);
  }
  // The content bytes of element (cls, name): the payload after the header.
  std::vector<unsigned char> content(int cls, const char *name) {
    // These checks are EXPECT because the ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_EQ(ddb_elemopen(h_, cls, name), 0);
    std::vector<unsigned char> out;
    // c is an int so that the byte 0xFF stays distinct from the negative result that ends the
    // loop. The check after it then makes sure that the loop ended at the end of the data and not
    // on another error.
    for (int c; (c = ddbi_getbyte(h_)) >= 0;) out.push_back(static_cast<unsigned char>(c));
    EXPECT_EQ(ddb_error.code, DDB_ERR_EOD);
    EXPECT_EQ(ddb_elemclose(h_), 0);
    return out;
  }
  // Stores an element whose data stream is exactly `payload` (raw, any format).
  void putraw(int cls, const char *name, const std::vector<unsigned char> &payload) {
    ASSERT_EQ(ddb_datacreate(h_), 0);
    ASSERT_EQ(ddb_dataputbuf(h_, payload.data(), payload.size()), 0);
    int addr = ddb_dataclose(h_);
    ASSERT_GE(addr, 0);
    // The insert below takes no class, so the class has to be selected first. The element writer
    // is bypassed here, which lets the header inside payload disagree with the directory entry.
    ASSERT_EQ(ddb_dirclass(h_, cls), 0);
    ASSERT_EQ(ddb_dirinsert(h_, name, addr), 0);
  }
  std::string p_;
  DdbHandle h_ = -1;
};

TEST_F(DdbToken, IntegerWidthsAndValues) {
  struct Case {
    int32_t v;
    std::vector<unsigned char> bytes;
  };
  // The values sit on both sides of each width change. One byte holds -63..63, two bytes hold 14
  // bits after 0x80, four bytes hold 29 bits after 0xC0, and the rest is 0xE0 plus four bytes. The
  // lowest value of a width already takes the next one: -64 would fit 7 bits but is written as
  // 0xBF 0xC0, and -8192 takes four bytes.
  Case cases[] = {
      {0, {0x00}},
      {63, {0x3F}},
      {-1, {0x7F}},
      {-63, {0x41}},
      {-64, {0xBF, 0xC0}},
      {64, {0x80, 0x40}},
      {8191, {0x9F, 0xFF}},
      {-8192, {0xDF, 0xFF, 0xE0, 0x00}},
      {8192, {0xC0, 0x00, 0x20, 0x00}},
      {268435455, {0xCF, 0xFF, 0xFF, 0xFF}},
      {-268435455, {0xD0, 0x00, 0x00, 0x01}},
      {268435456, {0xE0, 0x10, 0x00, 0x00, 0x00}},
      {INT32_MAX, {0xE0, 0x7F, 0xFF, 0xFF, 0xFF}},
      {INT32_MIN, {0xE0, 0x80, 0x00, 0x00, 0x00}},
  };
  ASSERT_EQ(ddb_elemcreate(h_, 100, "ints", 0), 0);
  std::vector<unsigned char> all;
  for (const auto &c : cases) {
    ASSERT_EQ(ddb_writeint(h_, c.v), 0);
    all.insert(all.end(), c.bytes.begin(), c.bytes.end());
  }
  ASSERT_EQ(ddb_elemclose(h_), 0);
  EXPECT_EQ(content(100, "ints"), all);
  ASSERT_EQ(ddb_elemopen(h_, 100, "ints"), 0);
  for (const auto &c : cases) {
    int32_t v;
    ASSERT_EQ(ddb_readlong(h_, &v), 0);
    EXPECT_EQ(v, c.v);
  }
  // The last integer has been read, so this must report the end of the data and not a format
  // error.
  EXPECT_EQ(ddb_readint(h_, nullptr), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_EOD);
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, EveryTokenKindRoundTrips) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "all", 0), 0);
  ASSERT_EQ(ddb_writedbl(h_, 1.5), 0);
  ASSERT_EQ(ddb_writestr(h_, "abc", 3), 0);
  // This adds (101, "part") to the reference table as entry 0 and writes the token 0xE5 0x00.
  // Writing index 0 after the block yields the same two bytes, which is why the table still has
  // one entry.
  ASSERT_EQ(ddb_writeref(h_, 101, "part"), 0);
  ASSERT_EQ(ddb_blockbegin(h_), 0);
  ASSERT_EQ(ddb_writeint(h_, 7), 0);
  ASSERT_EQ(ddb_blockend(h_), 0);
  ASSERT_EQ(ddb_writerefidx(h_, 0), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  // In order: 0xE2 and 1.5 as a four-byte float (0x3FC00000), 0xE4 with a zero-terminated string,
  // 0xE5 with a reference index, 0xE6 and 0xE7 around the integer 7, and the second reference.
  std::vector<unsigned char> expect = {0xE2, 0x3F, 0xC0, 0x00, 0x00, 0xE4, 'a',  'b', 'c',
                                       0x00, 0xE5, 0x00, 0xE6, 0x07, 0xE7, 0xE5, 0x00};
  EXPECT_EQ(content(100, "all"), expect);
  ASSERT_EQ(ddb_elemopen(h_, 100, "all"), 0);
  EXPECT_EQ(ddb_elemformat(h_), DDB_VERSION);
  EXPECT_EQ(ddb_refcount(h_), 1);
  EXPECT_EQ(ddb_peektype(h_), DDB_TYPE_FLOAT);
  double d;
  ASSERT_EQ(ddb_readdbl(h_, &d), 0);
  // Exact comparison works because 1.5 has an exact single precision form.
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(ddb_peektype(h_), DDB_TYPE_STRING);
  char s[4];
  ASSERT_EQ(ddb_readstr(h_, s, 3), 0);
  EXPECT_STREQ(s, "abc");
  EXPECT_EQ(ddb_peektype(h_), DDB_TYPE_REF);
  int cls;
  char name[41];
  ASSERT_EQ(ddb_readref(h_, &cls, name), 0);
  EXPECT_EQ(cls, 101);
  EXPECT_STREQ(name, "part");
  // The value belongs to the table entry of the reference just read, not to this place in the
  // stream. The second reference names the same entry and therefore returns 99 further down.
  ASSERT_EQ(ddb_setrefval(h_, 99), 0);
  EXPECT_EQ(ddb_peektype(h_), DDB_TYPE_INT);  // the block begin is consumed
  EXPECT_EQ(ddb_depth(h_), 1);
  int v;
  ASSERT_EQ(ddb_readint(h_, &v), 0);
  const char *ref;
  int val;
  // The block end before this reference is passed over by the read itself, which brings the depth
  // back to 0.
  ASSERT_EQ(ddb_readrefentry(h_, &cls, &ref, &val), 0);
  EXPECT_EQ(ddb_depth(h_), 0);
  EXPECT_STREQ(ref, "part");
  EXPECT_EQ(val, 99);
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, WrongTokenIsFormatErrorAndStaysUnread) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "fmt", 0), 0);
  ASSERT_EQ(ddb_writestr(h_, "x", 40), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  ASSERT_EQ(ddb_elemopen(h_, 100, "fmt"), 0);
  int v;
  // A read of the wrong type must leave the token where it is: two such reads fail in a row, and
  // the string read after them still succeeds.
  EXPECT_EQ(ddb_readint(h_, &v), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  EXPECT_EQ(ddb_error.elemclass, 100);
  EXPECT_STREQ(ddb_error.elemname, "fmt");
  EXPECT_EQ(std::string(ddb_error.filename), p_);
  double d;
  EXPECT_EQ(ddb_readdbl(h_, &d), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  char s[41];
  EXPECT_EQ(ddb_readstr(h_, s, 40), 0);
  EXPECT_STREQ(s, "x");
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, StringLimits) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "str", 0), 0);
  ASSERT_EQ(ddb_writestr(h_, "12345", 5), 0);
  // The limit counts characters without the terminating zero, so five characters pass with a limit
  // of 5 and six do not. The writer reports this as an argument error, while the reader reports a
  // string longer than its limit as damaged data.
  EXPECT_EQ(ddb_writestr(h_, "123456", 5), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  ASSERT_EQ(ddb_elemopen(h_, 100, "str"), 0);
  char s[8];
  EXPECT_EQ(ddb_readstr(h_, s, 5), 0);
  EXPECT_EQ(ddb_readstr(h_, s, 4), -1);  // "123456..." is longer than 4
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, NestingLimitAndOpenBlocksClosedAtClose) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "nest", 0), 0);
  // No block is open yet, so there is nothing to end.
  EXPECT_EQ(ddb_blockend(h_), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(ddb_blockbegin(h_), 0);
  EXPECT_EQ(ddb_blockbegin(h_), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_LIMIT);
  for (int i = 0; i < 13; ++i) ASSERT_EQ(ddb_blockend(h_), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);  // three blocks still open
  auto c = content(100, "nest");
  // Exactly 32 bytes: 16 begins, 13 explicit ends and 3 ends added by the close. The refused begin
  // and the refused end have left no byte behind.
  ASSERT_EQ(c.size(), 16u + 13u + 3u);
  EXPECT_EQ(c[15], 0xE6);
  for (size_t i = 16; i < c.size(); ++i) EXPECT_EQ(c[i], 0xE7) << i;
}

TEST_F(DdbToken, SkipBlock) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "skip", 0), 0);
  ASSERT_EQ(ddb_writeint(h_, 1), 0);
  ASSERT_EQ(ddb_blockbegin(h_), 0);
  ASSERT_EQ(ddb_writestr(h_, "in", 10), 0);
  ASSERT_EQ(ddb_blockbegin(h_), 0);
  ASSERT_EQ(ddb_writedbl(h_, 2.0), 0);
  ASSERT_EQ(ddb_writeref(h_, 5, "r"), 0);
  // 1 << 30 is above 268435455 and so takes the five-byte form. The skipped block thus holds a
  // float, a string, a reference, a long integer and an inner block.
  ASSERT_EQ(ddb_writeint(h_, 1 << 30), 0);
  ASSERT_EQ(ddb_blockend(h_), 0);
  ASSERT_EQ(ddb_blockend(h_), 0);
  ASSERT_EQ(ddb_writeint(h_, 2), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  ASSERT_EQ(ddb_elemopen(h_, 100, "skip"), 0);
  EXPECT_EQ(ddb_skipblock(h_), -1);  // an integer follows, no block
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  int v;
  // The refused skip has not consumed the integer. The block is next only after this read.
  ASSERT_EQ(ddb_readint(h_, &v), 0);
  ASSERT_EQ(ddb_skipblock(h_), 0);
  // Reading 2 here shows that the skip stopped behind the outer block end and not at the inner
  // one.
  ASSERT_EQ(ddb_readint(h_, &v), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, OldFormatElementsAreRead) {
  // class 100 (2 bytes), "old", one reference (101, "p"), then -1; content: int 300 (2 bytes),
  // a 30-bit integer (0xC0 form with sign bit 5), a float without prefix, a string without
  // prefix, a reference as plain index.
  std::vector<unsigned char> raw = {0x80, 100,  'o',  'l',  'd',  0,    0x80, 101,  'p',
                                    0,    0x7F, 0x81, 0x2C, 0xE0, 0x00, 0x00, 0x01, 0x40,
                                    0x00, 0x00, 0x00, 'h',  'i',  0,    0x00};
  // The integer 0x81 0x2C is 0x012C, or 300, once the two-byte mark is removed, and the float
  // bytes 0x40 0x00 0x00 0x00 are 2.0.
  putraw(100, "old", raw);
  ASSERT_EQ(ddb_elemopen(h_, 100, "old"), 0);
  EXPECT_EQ(ddb_elemhasdate(h_), 0);
  EXPECT_EQ(ddb_elemformat(h_), 0);
  int s;
  EXPECT_EQ(ddb_elemdate(h_, &s, &s, &s, &s, &s, &s), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_OLDFORMAT);
  // Floats and strings carry no prefix in this format, so the next type cannot be told from the
  // bytes. The caller has to know the order of the tokens.
  EXPECT_EQ(ddb_peektype(h_), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_OLDFORMAT);
  EXPECT_EQ(ddb_refcount(h_), 1);
  int v;
  ASSERT_EQ(ddb_readint(h_, &v), 0);
  EXPECT_EQ(v, 300);
  ASSERT_EQ(ddb_readint(h_, &v), 0);
  // The low 30 bits of 0xE0000001 are 0x20000001. The top one of them counts as -(1 << 29), and
  // the final 1 is added to it.
  EXPECT_EQ(v, -(1 << 29) + 1);
  double d;
  ASSERT_EQ(ddb_readdbl(h_, &d), 0);
  EXPECT_EQ(d, 2.0);
  char str[10];
  ASSERT_EQ(ddb_readstr(h_, str, 9), 0);
  EXPECT_STREQ(str, "hi");
  int cls;
  char name[41];
  ASSERT_EQ(ddb_readref(h_, &cls, name), 0);
  EXPECT_EQ(cls, 101);
  EXPECT_STREQ(name, "p");
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, HeaderMustMatchDirectoryAndVersion) {
  // The header names the element "old" while the directory calls it "other". The open compares the
  // two and treats a difference as damage.
  putraw(100, "other", {0x80, 100, 'o', 'l', 'd', 0, 0x7F});
  EXPECT_EQ(ddb_elemopen(h_, 100, "other"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  ASSERT_EQ(ddb_close(h_), 0);
  h_ = ddb_open(p_.c_str(), 1);
  // The leading 0x7F is the integer -1, where an old header has its class, and the version 17
  // follows. Class and name agree with the directory here, so only the version can make the open
  // fail.
  putraw(100, "v17",
         {0x7F, 17, 0x80, 100, 0xE4, 'v', '1', '7', 0, 0, 0, 0, 1, 1, 0x87, 0xE8, 0x7F});
  EXPECT_EQ(ddb_elemopen(h_, 100, "v17"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_VERSION);
  EXPECT_STREQ(ddb_error.elemname, "v17");
  // Closing succeeds although the open before it failed and no element is open.
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, SpillBeginsAfter12288ContentBytes) {
  for (int extra : {0, 1}) {
    std::string name = "spill" + std::to_string(extra);
    ASSERT_EQ(ddb_elemcreate(h_, 100, name.c_str(), 0), 0);
    // i & 63 stays within 0..63, the one-byte integers, so the number of calls equals the number
    // of content bytes.
    for (int i = 0; i < 12288; ++i) ASSERT_EQ(ddb_writeint(h_, i & 63), 0);
    EXPECT_EQ(ddbi_elem(h_)->spill, 0);
    for (int i = 0; i < extra; ++i) ASSERT_EQ(ddb_writeint(h_, 5), 0);
    // extra serves as both byte count and expected flag: exactly 12288 bytes stay in memory, and
    // one more starts the spill.
    EXPECT_EQ(ddbi_elem(h_)->spill, extra);
    EXPECT_EQ(ddbi_elem(h_)->tmpfd >= 0, extra == 1);
    EXPECT_EQ(tmpcount(), 0);  // the spill file has no name in the directory
    ASSERT_EQ(ddb_elemclose(h_), 0);
    EXPECT_EQ(ddbi_elem(h_)->tmpfd, -1);
    auto c = content(100, name.c_str());
    // The part that went to the temporary file and the part still in the buffer must join without
    // a gap or a repeat.
    ASSERT_EQ(c.size(), 12288u + extra);
    for (int i = 0; i < 12288; ++i) ASSERT_EQ(c[i], i & 63);
  }
}

TEST_F(DdbToken, LargeContentThroughSpill) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + i % 26);
  ASSERT_EQ(putelement(h_, 100, "big", text), 0);
  std::string back;
  ASSERT_TRUE(getelement(h_, 100, "big", &back));
  EXPECT_EQ(back, text);
  ASSERT_EQ(ddb_elemopen(h_, 100, "big"), 0);
  ASSERT_EQ(ddb_readbuffered(h_, 1), 0);
  int n;
  // The element starts with an integer, followed by the text in strings of 200 characters. The
  // first string read holds characters 0..199, and the one after the switch must hold 200..399.
  ASSERT_EQ(ddb_readint(h_, &n), 0);
  char buf[201];
  ASSERT_EQ(ddb_readstr(h_, buf, 200), 0);
  ASSERT_EQ(ddb_readbuffered(h_, 0), 0);  // bytes already buffered are not lost
  ASSERT_EQ(ddb_readstr(h_, buf, 200), 0);
  // The text repeats every 26 characters and 200 is no multiple of 26, so a lost or repeated
  // string would not compare equal.
  EXPECT_EQ(std::string(buf), text.substr(200, 200));
  EXPECT_EQ(ddb_readbuffered(h_, 2), -1);
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

// The temporary file of a spilled element stays open (nameless) as the handle's spare and the
// next spill writes over it: a shorter content after a longer one reads back only its own bytes;
// an element past DDB_SPAREMAX, a file reopened or closed leaves no spare.
TEST_F(DdbToken, SpillFileReusedByTheNextSpill) {
  // Every case has its own first character, so bytes left over from an earlier spill would show up
  // in the comparison.
  auto text = [](size_t n, char first) {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
    return s;
  };
  struct Case {
    const char *name;
    size_t bytes;
    char first;
    bool spare;  // a spare after the element's close
  };
  const size_t past = static_cast<size_t>(DDB_SPAREMAX) + 1000;
  // "tiny" is below the spill size and leaves the existing spare alone. "huge" exceeds
  // DDB_SPAREMAX and drops it, and "after" has to create a new one.
  const Case cases[] = {{"long", 90000, 'a', true}, {"short", 20000, 'A', true},
                        {"tiny", 100, '0', true},   {"again", 50000, 'b', true},
                        {"huge", past, 'c', false}, {"after", 30000, 'B', true}};
  for (const Case &c : cases) {
    ASSERT_EQ(putelement(h_, 100, c.name, text(c.bytes, c.first)), 0) << c.name;
    EXPECT_EQ(ddbi_elem(h_)->tmpfd, -1) << c.name;
    EXPECT_EQ(ddbi_elem(h_)->sparefd >= 0, c.spare) << c.name;
    EXPECT_EQ(tmpcount(), 0) << c.name;
  }
  // Reading starts only after all elements are written, so a later spill that damaged an earlier
  // element would be noticed.
  for (const Case &c : cases) {
    std::string back;
    ASSERT_TRUE(getelement(h_, 100, c.name, &back)) << c.name;
    EXPECT_TRUE(back == text(c.bytes, c.first)) << c.name << " " << back.size();
  }
  ASSERT_EQ(ddb_close(h_), 0);
  EXPECT_EQ(ddbi_elem(h_)->sparefd, -1);
  h_ = ddb_open(p_.c_str(), 1);
  ASSERT_GE(h_, 0);
  EXPECT_EQ(ddbi_elem(h_)->sparefd, -1);
  std::string back;
  ASSERT_TRUE(getelement(h_, 100, "short", &back));
  EXPECT_TRUE(back == text(20000, 'A'));
}

TEST_F(DdbToken, ReferenceTable) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "refs", 0), 0);
  EXPECT_EQ(ddb_addref(h_, 101, "a"), 0);
  // An entry is identified by class and name together: the same name in class 102 gets an index of
  // its own, while repeating (101, "a") returns the first one.
  EXPECT_EQ(ddb_addref(h_, 102, "a"), 1);
  EXPECT_EQ(ddb_addref(h_, 101, "a"), 0);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ddb_addref(h_, 200, std::to_string(i).c_str()), i + 2);
  // The table holds 2 + 40 entries, so 41 is the highest valid index. It belongs to the name "39",
  // which the read further down returns.
  EXPECT_EQ(ddb_writerefidx(h_, 42), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ASSERT_EQ(ddb_writerefidx(h_, 41), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  ASSERT_EQ(ddb_elemopen(h_, 100, "refs"), 0);
  EXPECT_EQ(ddb_refcount(h_), 42);
  int cls;
  char name[41];
  ASSERT_EQ(ddb_getref(h_, 1, &cls, name), 0);
  EXPECT_EQ(cls, 102);
  EXPECT_EQ(ddb_getref(h_, 42, &cls, name), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  // A value can be set only after a reference has been read. Looking up an entry with ddb_getref
  // does not make it current.
  EXPECT_EQ(ddb_setrefval(h_, 1), -1);  // no current entry yet
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  ASSERT_EQ(ddb_readref(h_, &cls, name), 0);
  EXPECT_STREQ(name, "39");
  EXPECT_EQ(ddb_elemclose(h_), 0);
}

TEST_F(DdbToken, CheckValueAgreesBetweenWriterAndReader) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "sum", 0), 0);
  // This integer lies before the start of the sum and must not count. It takes one byte, which is
  // why the direct calculation below starts at index 1.
  ASSERT_EQ(ddb_writeint(h_, 16), 0);
  ASSERT_EQ(ddb_sumbegin(h_), 0);
  EXPECT_EQ(ddb_sumbegin(h_), -1);
  // The values 0 to 49000 use the one-, two- and four-byte forms, so the sum runs over integers of
  // different widths.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(ddb_writeint(h_, i * 1000), 0);
  ASSERT_EQ(ddb_blockbegin(h_), 0);
  ASSERT_EQ(ddb_writestr(h_, "body", 10), 0);
  ASSERT_EQ(ddb_blockend(h_), 0);
  uint32_t written;
  ASSERT_EQ(ddb_sumend(h_, &written), 0);
  EXPECT_EQ(ddb_sumend(h_, &written), -1);
  // The value is stored after the sum has ended, so it is not part of itself.
  ASSERT_EQ(ddb_writelong(h_, static_cast<int32_t>(written)), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  // The same value from the function itself, over the bytes written.
  auto c = content(100, "sum");
  unsigned char enc[5];
  // The length of the encoded value tells how many bytes at the end of the content are the stored
  // sum and have to be left out.
  size_t tail = static_cast<size_t>(ddb_encint(enc, static_cast<int32_t>(written)));
  uint32_t direct = DDB_SUM_SEED;
  for (size_t i = 1; i + tail < c.size(); ++i) direct = ddb_sumstep(direct, c[i]);
  EXPECT_EQ(direct, written);
  ASSERT_EQ(ddb_elemopen(h_, 100, "sum"), 0);
  int v;
  ASSERT_EQ(ddb_readint(h_, &v), 0);
  ASSERT_EQ(ddb_sumbegin(h_), 0);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(ddb_readint(h_, &v), 0);
  // Skipped bytes must enter the sum just like bytes that are read, or the reader would not arrive
  // at the writer's value.
  ASSERT_EQ(ddb_skipblock(h_), 0);
  uint32_t read;
  ASSERT_EQ(ddb_peektype(h_), DDB_TYPE_INT);  // peeked byte does not count
  ASSERT_EQ(ddb_sumend(h_, &read), 0);
  int32_t stored;
  ASSERT_EQ(ddb_readlong(h_, &stored), 0);
  EXPECT_EQ(read, written);
  EXPECT_EQ(static_cast<uint32_t>(stored), written);
  EXPECT_EQ(ddb_elemclose(h_), 0);
  // A fixed vector pins the function: compiled libraries written once must verify forever.
  uint32_t s = DDB_SUM_SEED;
  for (int b : {0x7F, 0x10, 0xE4, 0x61, 0}) s = ddb_sumstep(s, b);
  EXPECT_EQ(s, 3899564849u);
}

TEST_F(DdbToken, WrongStateCalls) {
  int v;
  // No element is open, so writing and reading are both refused. Once one is being written,
  // reading it and asking for its size are refused as well.
  EXPECT_EQ(ddb_writeint(h_, 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_readint(h_, &v), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ASSERT_EQ(ddb_elemcreate(h_, 100, "w", 0), 0);
  EXPECT_EQ(ddb_readint(h_, &v), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_elemsize(h_), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
}

}  // namespace

namespace {

TEST_F(DdbToken, LargeReferenceTablesKeepOneIndexPerEntry) {
  ASSERT_EQ(ddb_elemcreate(h_, 100, "many", 0), 0);
  // The class depends only on i, so the second round repeats the pairs of the first: 600
  // references, but 300 entries.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 300; ++i)
      ASSERT_EQ(ddb_writeref(h_, 100 + i % 3, ("r" + std::to_string(i)).c_str()), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  ASSERT_EQ(ddb_elemopen(h_, 100, "many"), 0);
  EXPECT_EQ(ddb_refcount(h_), 300);
  // 7 % 3 is 1, so "r7" was stored with class 101 and is found at its old index. The new name
  // after it gets index 300, the next free one.
  EXPECT_EQ(ddb_addref(h_, 101, "r7"), 7);
  EXPECT_EQ(ddb_addref(h_, 101, "new"), 300);
  EXPECT_EQ(ddb_elemclose(h_), 0);
  // The copy functions' worklist: references of an element appended to another handle's table.
  ASSERT_EQ(ddb_elemcreate(h_, 100, "small", 0), 0);
  ASSERT_EQ(ddb_writeref(h_, 101, "r1"), 0);
  ASSERT_EQ(ddb_writeref(h_, 101, "zz"), 0);
  ASSERT_EQ(ddb_elemclose(h_), 0);
  DdbElement *e = ddbi_elem(h_);
  // The handle's own table serves as the list here, so it is emptied first. The same handle is
  // both source and target of the loads below.
  ddbi_refclear(*e);
  ASSERT_EQ(ddbi_refadd(*e, 100, "small"), 0);
  ASSERT_EQ(ddbi_refadd(*e, 101, "zz"), 1);
  ASSERT_EQ(ddbi_loadrefs(h_, h_, 100, "small"), 0);
  // "small" refers to "r1" and "zz". The latter is already in the list, so only "r1" is appended,
  // at index 2.
  ASSERT_EQ(e->refs.size(), 3u);
  EXPECT_STREQ(e->refs[2].name, "r1");
  ASSERT_EQ(ddbi_loadrefs(h_, h_, 100, "many"), 0);
  EXPECT_EQ(e->refs.size(), 3u + 299u);  // "r1" was there already
  EXPECT_EQ(ddbi_loadrefs(h_, h_, 100, "absent"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  ddbi_refclear(*e);
}

}  // namespace
