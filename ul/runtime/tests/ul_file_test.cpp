// File functions under both file error modes: every failure of the table stops the program
// with its runtime file error (17 access, 18 read, 19 write) and the expanded file name while
// the error mode is on, and is only the result -1 while it is off.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "ul_host.h"

namespace {

using U = UlCall;

class UlFile : public UlHost {
 protected:
  UlCall c;
  void TearDown() override {
    c.clear();
    uli_fcloseall(c.p);
    UlHost::TearDown();
  }
  int open(const std::string &name, int mode) {
    c.call("fopen", {U::S(name.c_str()), U::I(mode)});
    return c.ri();
  }
};

TEST_F(UlFile, EveryFailureFollowsTheErrorMode) {
  // U::S keeps the pointer: every text of the table lives in a named string.
  std::string text = dir.file("in.txt"), missing = dir.file("no/such.txt");
  std::string sub = dir.file("d"), newname = dir.file("n"), out = dir.file("out.txt");
  FILE *f = std::fopen(text.c_str(), "w");
  std::fputs("one\n", f);
  std::fclose(f);
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  std::string big(20000, 'x');
  struct Case {
    const char *what;
    const char *fn;
    std::vector<UliCell> args;  // -1 as a handle: the handle opened for the case
    int openmode;               // handle to open first (-1 none): 0 text, 1 out, 4 /dev/full
    int code;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"open empty name", "fopen", {U::S(""), U::I(0)}, -1, 17, ""},
      {"open bad mode", "fopen", {U::S(text.c_str()), U::I(6)}, -1, 17, text},
      {"open bad mode with test flag", "fopen", {U::S(text.c_str()), U::I(16)}, -1, 17, text},
      {"open missing for reading", "fopen", {U::S(missing.c_str()), U::I(0)}, -1, 18, missing},
      {"open missing for writing", "fopen", {U::S(missing.c_str()), U::I(4)}, -1, 19, missing},
      {"close bad handle", "fclose", {U::I(7)}, -1, 17, ""},
      {"feof bad handle", "feof", {U::I(11)}, -1, 17, ""},
      {"fgetc bad handle", "fgetc", {U::I(-3)}, -1, 17, ""},
      {"fgets size 0", "fgets", {U::V(), U::I(0), U::I(-1)}, 0, 17, text},
      {"fprintf to a read handle", "fprintf", {U::I(-1), U::S("x")}, 0, 17, text},
      {"fputc without char", "fputc", {U::I(-1)}, 1, 17, ""},
      {"fputs beyond the device", "fputs", {U::S(big.c_str()), U::I(-1)}, 4, 19, "/dev/full"},
      {"fprintf beyond the device", "fprintf", {U::I(-1), U::S(big.c_str())}, 4, 19, "/dev/full"},
      {"remove empty name", "remove", {U::S("")}, -1, 17, ""},
      {"remove missing", "remove", {U::S(missing.c_str())}, -1, 17, missing},
      {"rename missing", "rename", {U::S(missing.c_str()), U::S(newname.c_str())}, -1, 17, newname},
      {"mkdir empty name", "mkdir", {U::S("")}, -1, 17, ""},
      {"mkdir existing", "mkdir", {U::S(sub.c_str())}, -1, 19, sub},
  };
  for (int mode : {1, 0}) {
    for (const Case &t : cases) {
      SCOPED_TRACE(std::string(t.what) + (mode ? " (error mode)" : " (results)"));
      uli_fileerrmode = 1;
      int h = -1;
      if (t.openmode >= 0) {
        h = open(t.openmode == 4 ? "/dev/full" : t.openmode == 1 ? out : text, t.openmode);
        ASSERT_GE(h, 0);
      }
      std::vector<UliCell> args = t.args;
      for (UliCell &a : args)
        if (a.type == ULI_INT && a.ival == -1) a = U::I(h);
      uli_fileerrmode = mode;
      uli_err.detail[0] = '\0';
      int rc = c.call(t.fn, args);
      if (mode) {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(uli_err.code, t.code);
        EXPECT_EQ(std::string(uli_err.detail), t.detail);
      } else {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(c.ri(), -1);
      }
      c.clear();
      uli_fileerrmode = 0;
      uli_fcloseall(c.p);
    }
  }
  // fgets at the end of the file: error 18 with the name, the line emptied.
  uli_fileerrmode = 1;
  int h = open(text, 0);
  c.call("fgets", {U::V(), U::I(100), U::I(h)});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(c.call("fgets", {U::S("old"), U::I(100), U::I(h)}), -1);
  EXPECT_EQ(uli_err.code, 18);
  EXPECT_EQ(std::string(uli_err.detail), text);
  EXPECT_STREQ(uli_cellstr(c.arg(1)), "");
}

// A stream whose close fails (its buffered data cannot be written) is gone all the same: the
// handle becomes free and a later close of the program's files does not touch the stream again.
TEST_F(UlFile, FailedCloseFreesTheHandle) {
  int h = open("/dev/full", 4);
  ASSERT_EQ(h, 0);
  c.call("fputs", {U::S("x"), U::I(h)});
  EXPECT_EQ(c.ri(), 0);  // buffered
  c.call("fcloseall", {});
  EXPECT_EQ(open(dir.file("next.txt"), 1), 0);
  uli_fcloseall(c.p);
  h = open("/dev/full", 4);
  c.call("fputs", {U::S("x"), U::I(h)});
  uli_fileerrmode = 0;
  c.call("fclose", {U::I(h)});
  EXPECT_EQ(c.ri(), -1);
  EXPECT_EQ(open(dir.file("next.txt"), 1), 0);
}

}  // namespace
