// Element copy with references: worklist order and cycles, missing references, copy under a new
// name, comments, overwrite and skip, the file choice, and failures under fault injection.
#include "ddb_copy.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>

#include "ddb_hooks.h"
#include "ddb_svc_fixture.h"

namespace ddbsvc {
namespace {

enum { kLayout = 100, kPart = 101, kStack = 102, kPad = 103 };
constexpr int kComment = DDB_CLASS_COMMENT;

// Calls of the copy callback, in order.
std::vector<std::tuple<int, std::string, int>> g_calls;

void record(int cls, const char *name, int status) { g_calls.emplace_back(cls, name, status); }

class CopyTest : public DdbSvcTest {
 protected:
  void SetUp() override {
    DdbSvcTest::SetUp();
    g_calls.clear();
    ddb_setcopycb(record);
    src_ = ddb_open(path("src.ddb").c_str(), 2);
    dst_ = ddb_open(path("dst.ddb").c_str(), 2);
    ASSERT_GE(src_, 0);
    ASSERT_GE(dst_, 0);
  }
  void TearDown() override {
    ddb_setcopycb(nullptr);
    DdbSvcTest::TearDown();
  }

  // A layout L using part P twice; P uses padstack S; S uses P again (a cycle) and pad D.
  void library() {
    put(src_, kLayout, "L", {{kPart, "P"}, {kPart, "P"}}, "layout");
    put(src_, kPart, "P", {{kStack, "S"}}, "part");
    put(src_, kStack, "S", {{kPart, "P"}, {kPad, "D"}}, "stack");
    put(src_, kPad, "D", {}, "pad");
  }

  std::vector<std::pair<int, std::string>> copied() {
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < ddb_copiedcount(); ++i) {
      int cls = 0;
      char name[DDB_NAMELEN + 1];
      EXPECT_EQ(ddb_copiedget(i, &cls, name), 0);
      out.push_back({cls, name});
    }
    return out;
  }

  DdbHandle src_ = -1, dst_ = -1;
};

TEST_F(CopyTest, CycleOfReferencesCopiesEachElementOnce) {
  library();
  ASSERT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 0), 0) << ddb_error.code;
  using C = std::tuple<int, std::string, int>;
  EXPECT_EQ(g_calls, (std::vector<C>{{kPart, "P", 0}, {kStack, "S", 0}, {kPad, "D", 0}}));
  EXPECT_EQ(copied(), (std::vector<std::pair<int, std::string>>{
                          {kLayout, "L"}, {kPart, "P"}, {kStack, "S"}, {kPad, "D"}}));
  Elem e;
  ASSERT_TRUE(get(dst_, kLayout, "L", &e));
  EXPECT_EQ(e.refs, (std::vector<Ref>{{kPart, "P"}, {kPart, "P"}}));
  EXPECT_EQ(e.text, "layout");
  ASSERT_TRUE(get(dst_, kStack, "S", &e));
  EXPECT_EQ(e.refs, (std::vector<Ref>{{kPart, "P"}, {kPad, "D"}}));
  EXPECT_EQ(ddb_elemstate(dst_), DDB_ELEM_IDLE);
  EXPECT_EQ(ddb_elemstate(src_), DDB_ELEM_IDLE);
}

TEST_F(CopyTest, MissingReferenceIsReportedOnceAndCopySucceeds) {
  put(src_, kLayout, "L", {{kPart, "GONE"}, {kPart, "P"}}, "layout");
  put(src_, kPart, "P", {{kPart, "GONE"}}, "part");
  ASSERT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 0), 0) << ddb_error.code;
  using C = std::tuple<int, std::string, int>;
  EXPECT_EQ(g_calls, (std::vector<C>{{kPart, "GONE", 1}, {kPart, "P", 0}}));
  EXPECT_EQ(text(dst_, kPart, "P"), "part");
}

TEST_F(CopyTest, ReferenceMissingInSourceFollowsTheDestinationCopy) {
  // P exists only in the destination; what the destination's P uses still comes from the source.
  put(src_, kLayout, "L", {{kPart, "P"}}, "layout");
  put(src_, kStack, "S", {}, "stack");
  put(dst_, kPart, "P", {{kStack, "S"}}, "old part");
  ASSERT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 0), 0);
  EXPECT_EQ(text(dst_, kStack, "S"), "stack");
  EXPECT_EQ(text(dst_, kPart, "P"), "old part");
}

TEST_F(CopyTest, MainElementMissingGivesNotFound) {
  EXPECT_EQ(ddb_elemcopy(dst_, src_, kLayout, "NONE", 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_STREQ(ddb_error.elemname, "NONE");
  EXPECT_EQ(ddb_elemstate(dst_), DDB_ELEM_IDLE);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(CopyTest, RefusedArguments) {
  put(src_, kLayout, "L", {}, "layout");
  std::string longname(41, 'n');
  EXPECT_EQ(ddb_elemcopy(dst_, src_, kLayout, "", 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_elemcopyas(dst_, src_, kLayout, longname.c_str(), "L", 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_elemcopy(src_, src_, kLayout, "L", 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ASSERT_EQ(ddb_elemopen(src_, kLayout, "L"), 0);
  EXPECT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ddb_elemclose(src_);
}

TEST_F(CopyTest, CopyUnderNewNameRewritesHeaderAndCommentName) {
  std::string big(30000, 'x');  // content spanning several read-ahead chunks
  put(src_, kLayout, "L", {{kPart, "P"}}, big);
  put(src_, kLayout + kComment, "L", {}, "comment of L");
  put(src_, kPart, "P", {}, "part");
  ASSERT_EQ(ddb_elemcopyas(dst_, src_, kLayout, "A_MUCH_LONGER_NAME", "L", 0), 0);
  Elem e;
  ASSERT_TRUE(get(dst_, kLayout, "A_MUCH_LONGER_NAME", &e));
  EXPECT_EQ(e.name, "A_MUCH_LONGER_NAME");
  EXPECT_EQ(e.refs, (std::vector<Ref>{{kPart, "P"}}));
  EXPECT_EQ(e.text, big);
  ASSERT_TRUE(get(dst_, kLayout + kComment, "A_MUCH_LONGER_NAME", &e));
  EXPECT_EQ(e.name, "A_MUCH_LONGER_NAME");
  EXPECT_EQ(e.text, "comment of L");
  EXPECT_EQ(text(dst_, kLayout, "L"), "<missing>");
  EXPECT_EQ(text(dst_, kPart, "P"), "part");
  int s, mi, h, d, mo, y, s2, mi2, h2, d2, mo2, y2;
  ASSERT_EQ(ddb_elemopen(src_, kLayout, "L"), 0);
  ASSERT_EQ(ddb_elemdate(src_, &s, &mi, &h, &d, &mo, &y), 0);
  ddb_elemclose(src_);
  ASSERT_EQ(ddb_elemopen(dst_, kLayout, "A_MUCH_LONGER_NAME"), 0);
  ASSERT_EQ(ddb_elemdate(dst_, &s2, &mi2, &h2, &d2, &mo2, &y2), 0);
  ddb_elemclose(dst_);
  EXPECT_EQ(std::vector<int>({s, mi, h, d, mo, y}), std::vector<int>({s2, mi2, h2, d2, mo2, y2}));
}

// Stores raw element bytes as (cls, name) of the file open on h.
void putRaw(DdbHandle h, int cls, const char *name, const std::vector<uint8_t> &bytes) {
  ASSERT_EQ(ddb_datacreate(h), 0);
  ASSERT_EQ(ddb_dataputbuf(h, bytes.data(), bytes.size()), 0);
  int addr = ddb_dataclose(h);
  ASSERT_GE(addr, 0);
  ASSERT_EQ(ddb_dirclass(h, cls), 0);
  ASSERT_EQ(ddb_dirinsert(h, name, addr), 0);
}

TEST_F(CopyTest, CopyUnderNewNameOfAnOldFormatElement) {
  // Old format: class 101 (two-byte integer), name without string prefix, empty reference
  // table, then the integer 5 and the float 1.0 without prefix.
  putRaw(src_, kPart, "OLD", {0x80, 0x65, 'O', 'L', 'D', 0, 0x7F, 0x05, 0x3F, 0x80, 0x00, 0x00});
  ASSERT_EQ(ddb_elemcopyas(dst_, src_, kPart, "NEWER", "OLD", 0), 0) << ddb_error.code;
  ASSERT_EQ(ddb_elemopen(dst_, kPart, "NEWER"), 0) << ddb_error.code;
  char name[DDB_NAMELEN + 1];
  EXPECT_EQ(ddb_eleminfo(dst_, name), kPart);
  EXPECT_STREQ(name, "NEWER");
  EXPECT_EQ(ddb_elemhasdate(dst_), 0);
  int v = 0;
  double f = 0;
  EXPECT_EQ(ddb_readint(dst_, &v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(ddb_readdbl(dst_, &f), 0);
  EXPECT_EQ(f, 1.0);
  ddb_elemclose(dst_);
}

TEST_F(CopyTest, BadIntegerInHeaderIsAFormatError) {
  putRaw(src_, kPart, "BAD", {0x7F, 0x10, 0xE8, 0x00});
  EXPECT_EQ(ddb_elemcopyas(dst_, src_, kPart, "NEW", "BAD", 0), -1);
  EXPECT_NE(ddb_error.code, 0);
  EXPECT_EQ(text(dst_, kPart, "NEW"), "<missing>");
  // Both files stay usable.
  put(src_, kPart, "GOOD", {}, "good");
  EXPECT_EQ(ddb_elemcopy(dst_, src_, kPart, "GOOD", 0), 0);
  EXPECT_EQ(text(dst_, kPart, "GOOD"), "good");
}

TEST_F(CopyTest, ReadOnlyDestinationIsRefusedAndSourceStaysUsable) {
  library();
  ASSERT_EQ(ddb_close(dst_), 0);
  dst_ = ddb_open(path("dst.ddb").c_str(), 0);
  ASSERT_GE(dst_, 0);
  EXPECT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(ddb_copiedcount(), 0);
  EXPECT_EQ(text(src_, kLayout, "L"), "layout");
  EXPECT_EQ(text(dst_, kLayout, "L"), "<missing>");
}

TEST_F(CopyTest, CommentsFollowTheirElementsAndStaleOnesGo) {
  library();
  put(src_, kPart + kComment, "P", {}, "about P");
  put(dst_, kPad + kComment, "D", {}, "stale comment");
  put(dst_, kPad, "D", {}, "old pad");
  ASSERT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 1), 0);
  EXPECT_EQ(text(dst_, kPart + kComment, "P"), "about P");
  EXPECT_EQ(text(dst_, kPad, "D"), "pad");
  EXPECT_EQ(text(dst_, kPad + kComment, "D"), "<missing>");
  // Comments are neither reported nor do they have comments of their own.
  EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(CopyTest, OverwriteAndSkipRules) {
  library();
  put(dst_, kPart, "P", {}, "old part");  // lacks the reference to S
  put(dst_, kPart + kComment, "P", {}, "old comment");
  ASSERT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 0), 0);
  EXPECT_EQ(text(dst_, kPart, "P"), "old part");
  EXPECT_EQ(text(dst_, kPart + kComment, "P"), "old comment");
  EXPECT_EQ(text(dst_, kStack, "S"), "stack");  // the skipped part's references still come
  EXPECT_EQ(text(dst_, kPad, "D"), "pad");
  using C = std::tuple<int, std::string, int>;
  EXPECT_EQ(g_calls, (std::vector<C>{{kStack, "S", 0}, {kPad, "D", 0}}));

  ASSERT_EQ(ddb_elemcopy(dst_, src_, kLayout, "L", 1), 0);
  EXPECT_EQ(text(dst_, kPart, "P"), "part");
  EXPECT_EQ(text(dst_, kPart + kComment, "P"), "<missing>");
}

TEST_F(CopyTest, ReferencesOnlyFromSourceOrDestination) {
  library();
  ASSERT_EQ(ddb_copyrefs(dst_, src_, kLayout, "L", 0), 0);
  EXPECT_EQ(text(dst_, kLayout, "L"), "<missing>");
  EXPECT_EQ(text(dst_, kPad, "D"), "pad");

  DdbHandle other = ddb_open(path("other.ddb").c_str(), 2);
  ASSERT_GE(other, 0);
  put(other, kLayout, "L", {{kPad, "D"}}, "own layout");
  ASSERT_EQ(ddb_copyrefsdst(other, src_, kLayout, "L", 0), 0);
  EXPECT_EQ(text(other, kPad, "D"), "pad");
  EXPECT_EQ(text(other, kPart, "P"), "<missing>");
  EXPECT_EQ(text(other, kLayout, "L"), "own layout");
}

TEST_F(CopyTest, SaveAsWithinOneFileThroughTwoHandles) {
  library();
  for (int i = 0; i < 60; ++i) put(src_, kPad, "PAD" + std::to_string(i), {}, "pad");
  // The reader is opened first: a file that is being changed is not opened again.
  ASSERT_EQ(ddb_close(src_), 0);
  DdbHandle reader = ddb_open(path("src.ddb").c_str(), 0);
  src_ = ddb_open(path("src.ddb").c_str(), 1);
  ASSERT_GE(reader, 0);
  ASSERT_GE(src_, 0);
  for (int overwrite = 0; overwrite < 2; ++overwrite) {
    std::string name = "L_COPY" + std::to_string(overwrite);
    ASSERT_EQ(ddb_elemcopyas(src_, reader, kLayout, name.c_str(), "L", overwrite), 0)
        << ddb_error.code;
    Elem e;
    ASSERT_TRUE(get(src_, kLayout, name, &e));
    EXPECT_EQ(e.name, name);
    EXPECT_EQ(e.text, "layout");
    EXPECT_EQ(text(src_, kLayout, "L"), "layout");
    EXPECT_EQ(text(src_, kStack, "S"), "stack");
    EXPECT_EQ(text(reader, kPart, "P"), "part");
  }
}

TEST_F(CopyTest, ElementFileChoice) {
  std::string project = path("src.ddb"), library = path("lib.ddb");
  DdbHandle lib = ddb_open(library.c_str(), 2);
  ASSERT_GE(lib, 0);
  put(lib, kPart, "P", {}, "library part");
  put(src_, kPart, "Q", {}, "project part");
  put(lib, kPart, "Q", {}, "library Q");
  ASSERT_EQ(ddb_close(lib), 0);
  ASSERT_EQ(ddb_close(src_), 0);
  src_ = -1;
  struct Case {
    const char *name;
    const char *lib;
    int libfirst;
    std::string expect;
    const char *rest;  // the name after the prefix was removed
  } cases[] = {
      {"P", library.c_str(), 0, library, "P"},   // only the library holds it
      {"Q", library.c_str(), 0, project, "Q"},   // both: project first
      {"Q", library.c_str(), 1, library, "Q"},   // both: library first
      {"!Q", library.c_str(), 0, library, "Q"},  // prefix: library first
      {"?Q", library.c_str(), 1, project, "Q"},  // prefix: project first
      {"X", library.c_str(), 1, library, "X"},   // nowhere: the file tried first
      {"X", library.c_str(), 0, project, "X"},
      {"P", "", 1, project, "P"},  // no library: the project
  };
  for (const Case &c : cases) {
    char name[DDB_NAMELEN + 2];
    std::strcpy(name, c.name);
    char out[256];
    ddb_error.code = 77;
    EXPECT_EQ(ddb_elemfile(project.c_str(), c.lib, kPart, name, c.libfirst, out, sizeof out), 0);
    EXPECT_EQ(out, c.expect) << c.name << " " << c.libfirst;
    EXPECT_STREQ(name, c.rest);
    EXPECT_EQ(ddb_error.code, 77);
  }
}

// The files of the fault test: a source with a new L (large, so that it spans data blocks) and
// its part, a destination with an old L and old part.
std::string bytesOf(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string &file, const std::string &bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs the copy with the n-th write (or read) failing, then closes the files. The close rolls a
// failed copy back: the destination then opens as it was, every element the old one; a copy that
// completed leaves every element the new one.
TEST_F(CopyTest, FailedCopyLeavesOldElementsIntactUnderFaultInjection) {
  std::string bignew(5000, 'N');
  put(src_, kLayout, "L", {{kPart, "P"}}, bignew);
  put(src_, kLayout + kComment, "L", {}, "new comment");
  put(src_, kPart, "P", {}, "new part");
  put(dst_, kLayout, "L", {{kPart, "P"}}, "old layout");
  put(dst_, kPart, "P", {}, "old part");
  ddb_closeall();
  const std::string srcbytes = bytesOf(path("src.ddb")), dstbytes = bytesOf(path("dst.ddb"));
  const std::string file = path("fault.ddb"), from = path("from.ddb");
  for (int kind = 0; kind < 2; ++kind) {
    bool completed = false;
    int failures = 0;
    for (long n = 1; n < 400 && !completed; ++n) {
      writeBytes(from, srcbytes);
      writeBytes(file, dstbytes);
      DdbHandle s = ddb_open(from.c_str(), 0), d = ddb_open(file.c_str(), 1);
      ASSERT_GE(s, 0);
      ASSERT_GE(d, 0);
      kind == 0 ? ddb_setfaults(0, n) : ddb_setfaults(n, 0);
      int r = ddb_elemcopy(d, s, kLayout, "L", 1);
      ddb_setfaults(0, 0);
      completed = r == 0;
      failures += r != 0;
      ddb_closeall();
      DdbHandle ro = ddb_open(file.c_str(), 0);
      ASSERT_GE(ro, 0) << "fault " << n << " error " << ddb_error.code;
      EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << "fault " << n;
      std::string l = text(ro, kLayout, "L"), p = text(ro, kPart, "P");
      // A failed write rolls the copy back; a failed read of the source stops it between
      // elements, so each element is whole: the old one or the new one.
      if (!completed) {
        EXPECT_TRUE(l == "old layout" || (kind == 1 && l == bignew)) << "fault " << n;
        EXPECT_TRUE(p == "old part" || (kind == 1 && p == "new part")) << "fault " << n;
      }
      if (completed) {
        EXPECT_EQ(l, bignew);
        EXPECT_EQ(p, "new part");
        EXPECT_EQ(text(ro, kLayout + kComment, "L"), "new comment")
            << "fault " << n << " kind " << kind;
      }
      ddb_closeall();
    }
    EXPECT_TRUE(completed) << "kind " << kind;
    EXPECT_GT(failures, 2) << "kind " << kind;  // reads mostly come from the block cache
  }
}

}  // namespace
}  // namespace ddbsvc
