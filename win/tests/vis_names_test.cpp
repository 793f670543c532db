// Class names, key names, number texts, typed names, process start and clipboard text.
#include "vis_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "plt_clipboard.h"
#include "vis_entry.h"
#include "vis_svc.h"

namespace {

// A number without a name of its own gives "Element". The checking form also reports the miss with
// -1 and leaves the caller's pointer as it was, so a caller can preset its own default.
TEST(ClassNames, TableAndFallback) {
  EXPECT_STREQ(vis_classname(100), "Layout");
  EXPECT_STREQ(vis_classname(1402), "Regel Quelltext");
  EXPECT_STREQ(vis_classname(4096), "SQL Database Table");
  EXPECT_STREQ(vis_classname(150), "Element");
  EXPECT_STREQ(vis_classname(300), "Element");
  const char *name = "unchanged";
  EXPECT_EQ(vis_classnamechk(300, &name), -1);
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(vis_classnamechk(801, &name), 0);
  EXPECT_STREQ(name, "Symbol");
}

// A translated message set "visifmsg" replaces the class and key names; a replacement that
// would take other arguments than the built-in format is refused.
TEST(ClassNames, FollowTheMessageSet) {
  // The process id keeps parallel runs apart, and a file left by an earlier run is removed before
  // the database is created.
  std::string file =
      (std::filesystem::temp_directory_path() / ("visnames" + std::to_string(getpid()) + ".vdb"))
          .string();
  std::remove(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, LA_CLASS_MESSAGES, "visifmsg", 1), 0);
  const std::pair<const char *, const char *> records[] = {
      {"MSGCLASS0100", "Board"}, {"MSGCLASS4096", "SQL table"}, {"MSGKEYCTRL", "Ctrl+%c"},
      {"MSGKEYDEL", "Del"},      {"MSGKEYFN", "F%s"},  // other argument: refused
  };
  // Each record is an integer 1, the key and the text.
  for (const auto &r : records) {
    ASSERT_EQ(ddb_writeint(h, 1), 0);
    ASSERT_EQ(ddb_writestr(h, r.first, 40), 0);
    ASSERT_EQ(ddb_writestr(h, r.second, 200), 0);
  }
  // A 0 where the next record's 1 would stand ends the list.
  ASSERT_EQ(ddb_writeint(h, 0), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
  std::vector<LaMsgEntry> table;
  vis_nameslots(&table);
  std::sort(table.begin(), table.end(),
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  // The table is passed without a length, so a blank entry closes it. It is added after the sort,
  // which would otherwise compare its key and could move it from the end.
  table.push_back(LaMsgEntry{});
  ASSERT_EQ(la_readmsgs(file.c_str(), "visifmsg", table.data()), 0);
  EXPECT_STREQ(vis_classname(100), "Board");
  EXPECT_STREQ(vis_classname(4096), "SQL table");
  // Class 101 has no record in the set and keeps its built-in name.
  EXPECT_STREQ(vis_classname(101), "Bauteil");
  EXPECT_STREQ(vis_menukeytext("Kopie", 3), "Kopie\tCtrl+C");
  EXPECT_STREQ(vis_menukeytext("L", 127), "L\tDel");
  EXPECT_STREQ(vis_menukeytext("W", 0x8100), "W\tF2");
  // The replaced texts outlive the test. Without this reset the key name cases below would meet
  // "Ctrl+C" and "Del" instead of "Strg+C" and "Entf".
  vis_namesreset();
  EXPECT_STREQ(vis_classname(100), "Layout");
  std::remove(file.c_str());
}

// Function keys count from F1 in the high byte: 0x8B00 is 0x8000 plus 11 steps of 0x100, so F12.
// Control codes map to letters, 3 to C. With Shift, 256 is added: 257 + 13 = 270 = 256 + 14, and
// the 14th letter is N. Tab, Enter and Esc go by name although they are control codes too. Code
// 200 has no name, so the label stands alone, and an empty label gives the key name without a tab.
TEST(KeyNames, MenuLabels) {
  struct Case {
    const char *label;
    int key;
    const char *want;
  } cases[] = {
      {",%!Ende", 0x8B00, "Ende\tF12"},
      {",%!Ende", 200, "Ende"},
      {"", 13, "Enter"},
      {"Weiter", 0x8000, "Weiter\tF1"},
      {"Tab", 9, "Tab\tTab"},
      {"A", 27, "A\tEsc"},
      {"L", 127, "L\tEntf"},
      {"x", 'q', "x\tq"},
      {"Kopie", 3, "Kopie\tStrg+C"},
      {"Neu", 257 + 13, "Neu\tShift+Strg+N"},
  };
  for (const Case &c : cases) EXPECT_STREQ(vis_menukeytext(c.label, c.key), c.want) << c.label;
  const char *label = "!Ende";
  EXPECT_EQ(vis_menukeytext(label, -1), label + 1);  // the label itself, not a copy
}

TEST(KeyNames, PlainLabels) {
  char out[40];
  // Copying stops at the tab, which is returned. The limit leaves out the terminating zero, hence
  // 39 for 40 bytes; a limit of 0 still writes the terminator.
  EXPECT_EQ(vis_plainmenutext(out, "&Datei\tStrg+D", 39), '\t');
  EXPECT_STREQ(out, "Datei");
  vis_plainmenutext(out, "A&&B", 39);
  EXPECT_STREQ(out, "A&B");
  vis_plainmenutext(out, ",%!Abc", 2);
  EXPECT_STREQ(out, "Ab");
  std::strcpy(out, "x");
  vis_plainmenutext(out, "Abc", 0);
  EXPECT_STREQ(out, "");
}

// The decimals are an upper limit: 2.5 with 3 decimals stays "2.5", but one digit remains after
// the point unless 0 decimals are asked for. A value that rounds to zero loses its minus sign.
TEST(NumberTexts, ShortestForm) {
  struct Case {
    int decimals;
    double v;
    const char *want;
  } cases[] = {{3, 2.5, "2.5"},    {3, 3.0, "3.0"},   {3, -0.0001, "0.0"}, {0, -0.2, "0"},
               {2, 1.234, "1.23"}, {4, -1.5, "-1.5"}, {0, 12, "12"}};
  char out[64];
  for (const Case &c : cases) {
    vis_numstring(out, c.decimals, c.v);
    EXPECT_STREQ(out, c.want) << c.v;
  }
}

TEST(TypedNames, NameAndFileNameForms) {
  char t[64];
  std::strcpy(t, "  Abc def");
  // The name is rewritten in place: leading blanks go, letters become small and the first blank
  // after it ends it. The result is its length. A bad character inside the name empties it, while
  // one after that blank is ignored.
  EXPECT_EQ(vis_inputname(t), 3);
  EXPECT_STREQ(t, "abc");
  // The text as typed stays available although the buffer was overwritten.
  EXPECT_STREQ(vis_lastinput(), "  Abc def");
  std::strcpy(t, "ab*");
  EXPECT_EQ(vis_inputname(t), 0);
  EXPECT_STREQ(t, "");
  std::strcpy(t, "ab x*");
  EXPECT_EQ(vis_inputname(t), 2);
  EXPECT_STREQ(t, "ab");
  // File names keep inner blanks and lose only those at the end.
  std::strcpy(t, "/tmp/my file.ddb  ");
  vis_inputfname(t);
  EXPECT_STREQ(t, "/tmp/my file.ddb");
  std::strcpy(t, "a?b");
  vis_inputfname(t);
  EXPECT_STREQ(t, "");
}

int idlecalls;
int countidle() {
  ++idlecalls;
  return 0;
}

TEST(ProcessStart, WaitsWithIdleRoutineAndNoShell) {
  vis_entry.idlefn = countidle;
  idlecalls = 0;
  // The sleep keeps the child alive long enough for the wait to call the idle routine; the child's
  // exit code is the result.
  EXPECT_EQ(vis_runwait("/bin/sh -c \"sleep 0.2; exit 3\""), 3);
  EXPECT_GT(idlecalls, 0);
  EXPECT_EQ(vis_runwait("/nonexistent/program"), -1);
  // Separators of a shell reach the program as plain bytes.
  char dir[] = "/tmp/visnamesXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string target = std::string(dir) + "/a;b$";
  std::string cmd = "touch \"" + target + "\"";
  EXPECT_EQ(vis_runwait(cmd.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(target));
  std::string launch = "touch \"" + std::string(dir) + "/x;echo y\"";
  EXPECT_EQ(vis_launch(launch.c_str()), 0);
  // The launch does not report the child's end, so the file is polled for, at most 200 times 5 ms,
  // about one second.
  for (int i = 0; i < 200 && !std::filesystem::exists(std::string(dir) + "/x;echo y"); ++i)
    usleep(5000);
  EXPECT_TRUE(std::filesystem::exists(std::string(dir) + "/x;echo y"));
  std::filesystem::remove_all(dir);
  vis_entry.idlefn = nullptr;
}

// A clipboard in memory.
std::string clipdata;
const PltClipboardOps kClip = {
    [] { return 0; },
    [] {},
    [](const char *, const void *d, size_t n) {
      clipdata.assign(static_cast<const char *>(d), n);
      return 0;
    },
    [](const char *, void *buf, size_t cap) -> long {
      // At most cap bytes are copied, but the full size is returned, also for a null buffer, so a
      // caller can ask for the size first.
      if (buf) std::memcpy(buf, clipdata.data(), std::min(cap, clipdata.size()));
      return long(clipdata.size());
    },
};

TEST(ClipboardText, LineEnds) {
  plt_clipregister(nullptr);
  EXPECT_EQ(vis_setclipboard("x"), -1);
  EXPECT_EQ(vis_getclipboard(), nullptr);
  plt_clipregister(&kClip);
  // A lone line feed becomes CR LF; an existing CR LF is not doubled.
  ASSERT_EQ(vis_setclipboard("one\ntwo\r\nthree"), 0);
  EXPECT_EQ(clipdata, "one\r\ntwo\r\nthree");
  // The line end of a single line is dropped, while text of several lines keeps its last one. The
  // caller frees the result.
  clipdata = "line\r\n";
  char *t = vis_getclipboard();
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "line");
  free(t);
  clipdata = "a\r\nb\r\n";
  t = vis_getclipboard();
  EXPECT_STREQ(t, "a\r\nb\r\n");
  free(t);
  clipdata = "\n";
  t = vis_getclipboard();
  EXPECT_STREQ(t, "");
  free(t);
  // Empty content gives null, unlike a lone line end, which gives an empty string.
  clipdata = "";
  EXPECT_EQ(vis_getclipboard(), nullptr);
  plt_clipregister(nullptr);
}

TEST(Services, SwitchesAndPostedInput) {
  vis_svcreset();
  // Length 0 selects the default length, and the ratio 0.7 is replaced by 0.4; the negative ratio
  // below is kept.
  vis_setdash(0, 0.7);
  EXPECT_EQ(vis_svc.dashlen, 37.795275590551185);
  EXPECT_EQ(vis_svc.dashratio, 0.4);
  vis_setdash(10, -0.2);
  EXPECT_EQ(vis_svc.dashlen, 10);
  EXPECT_EQ(vis_svc.dashratio, -0.2);
  // Closing with nothing open leaves the count at 0, so the two opens and one close that follow
  // end at 1.
  EXPECT_EQ(vis_pathclose(), 0);
  vis_pathopen();
  vis_pathopen();
  vis_pathclose();
  EXPECT_EQ(vis_svc.pathnest, 1);
  EXPECT_EQ(vis_postinput(-2), -2);
  EXPECT_EQ(vis_svc.postedflag, 0);  // does not end a running wait
  EXPECT_EQ(vis_postinput(5), 0);
  EXPECT_EQ(vis_svc.postedflag, 1);
  EXPECT_EQ(vis_waitmessage(), 0);
  static char name[] = "VUX/CAM";
  vis_setmoduleid(name);
  // Null leaves the id set before in place.
  vis_setmoduleid(nullptr);
  EXPECT_STREQ(vis_getmoduleid(), "VUX/CAM");
  vis_svcreset();
}

}  // namespace
