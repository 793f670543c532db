// cam's module switch with stub programs in a temporary program directory that record their
// argument vector: the start token of every module cam switches to, the design file and the
// layout's name (the name only for a layout and for the modules that take it), the strings for
// the next module, and the parameter record and colour table written before the start.
#include <filesystem>
#include <string>
#include <vector>

#include "cam_setfx.h"
#include "ldm_layer.h"
#include "ldm_loadsave.h"
#include "plt_spawn.h"
#include "tst_files.h"
#include "utl_start.h"

namespace {

using namespace camset;
using Args = std::vector<std::string>;

int g_timerms = 0;
int recordtimer(int ms, void (*)()) {
  g_timerms = ms;
  return 7;
}

class Switch : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    file_ = path("board.ddb");
    ASSERT_EQ(ldmls::writedesign(file_, ldmls::layout(ldmls::layoutbody("std")), "board"), 0);
    for (const char *m : {"lyt", "routix", "dgr", "partmap", "artscope", "vuxsetup", "vuxshell"})
      ASSERT_EQ(tst_writeargstub(dir_.file(m), dir_.file(std::string(m) + ".args")), 0);
    utl_startreset();
    utl_settimerstart(recordtimer);
    utl_setprogdir((dir_.path() + "/").c_str());
    led_st().paramtable = cmp_recordtable();
    led_shellops().paramstrings = cmp_paramcopy;
    led_st().modified = 0;
  }
  void TearDown() override {
    led_st().paramtable = nullptr;
    led_shellops().paramstrings = nullptr;
    led_st().colortablemode = 0;
    for (std::string &s : cmp_shell().nextmod) s.clear();
    utl_startreset();
    utl_pathreset();
    Settings::TearDown();
  }
  void load(int cls) {
    if (led_st().elemclass == cls && led_st().file == file_) return;
    ASSERT_GE(cmp_loadelem(file_.c_str(), cls, 1, cls == 100 ? "board" : "dip14"), 0);
    ASSERT_EQ(led_st().elemclass, cls);
  }
  // The arguments the stub of the last start received (empty when nothing was started).
  Args received(const std::string &name) {
    if (utl_lastchild() == 0) return {};
    int code = -1;
    EXPECT_EQ(plt_childstatus(utl_lastchild(), true, &code), 1);
    EXPECT_EQ(code, 0);
    return tst_readlines(dir_.file(name + ".args"));
  }
  void restart() {
    utl_startreset();
    utl_settimerstart(recordtimer);
    g_timerms = 0;
  }
  std::string pdir() const { return dir_.path() + "/\\"; }
  std::string file_;
  TstDir dir_{"camswitch"};
};

TEST_F(Switch, ModulesTokensAndNames) {
  struct Case {
    int id;
    int cls;  // element loaded: 100 the layout "board", 101 the part "dip14"
    const char *module;
    Args tail;  // after the token and "%pdir%"
    const char *token;
  } cases[] = {
      {9010, 100, "lyt", {"F", "board"}, "*runlyt*"},
      {602, 100, "lyt", {"F", "board"}, "*runlyt*"},
      {9012, 100, "routix", {"F", "board"}, "*runcr*"},
      {9014, 100, "artscope", {"F"}, "*rungb*"},
      {9006, 100, "dgr", {"F"}, "*rundgr*"},
      {9007, 100, "partmap", {"F", "board"}, "*runpack*"},
      {9008, 100, "partmap", {"F"}, "*runpacks*"},
      {9009, 100, "partmap", {"F", "board"}, "*runpackg*"},
      {9020, 100, "vuxsetup", {"F"}, "*runvs*"},
      {9010, 101, "lyt", {"F"}, "*runlyt*"},
      {9012, 101, "routix", {"F"}, "*runcr*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.cls));
    load(c.cls);
    restart();
    EXPECT_EQ(cmp_dispatch(c.id, 0), 0) << msg();
    Args want{c.token, pdir()};
    for (const std::string &a : c.tail) want.push_back(a == "F" ? file_ : a);
    EXPECT_EQ(received(c.module), want);
    EXPECT_EQ(g_timerms, 500);
  }
  // cam itself and the assignment switch start nothing.
  for (int id : {9013, 9024}) {
    restart();
    EXPECT_EQ(cmp_modswitch(id), -1) << id;
    EXPECT_EQ(utl_lastchild(), 0) << id;
  }
}

TEST_F(Switch, StringsForTheNextModule) {
  load(100);
  struct Case {
    Args strings;  // the next module's strings
    Args tail;
  } cases[] = {
      {{"one", "", "three"}, {"one"}},
      {{"one", "two", ""}, {"one", "two"}},
      {{"a b", "c\"d", "e"}, {"a b", "c\"d", "e"}},
      {{"", "two", "three"}, {"F", "board"}},  // the first empty: the design file and layout
  };
  for (const Case &c : cases) {
    restart();
    for (int i = 0; i < 3; ++i) cmp_shell().nextmod[i] = c.strings[i];
    EXPECT_EQ(cmp_modswitch(9010), 0);
    Args want{"*runlyt*", pdir()};
    for (const std::string &a : c.tail) want.push_back(a == "F" ? file_ : a);
    EXPECT_EQ(received("lyt"), want);
    for (const std::string &s : cmp_shell().nextmod) EXPECT_TRUE(s.empty());
  }
}

// Before the start the parameter record (with the shared record's mark) and, with colours
// stored with the element, the colour table are written into the layout's file; a missing
// module writes nothing and keeps cam with its message.
TEST_F(Switch, RecordAndColourTableWrittenBeforeTheStart) {
  load(100);
  led_st().colortablemode = 1;
  std::filesystem::remove(dir_.file("lyt"));
  restart();
  EXPECT_EQ(cmp_modswitch(9010), -1);
  EXPECT_EQ(msg(), "Aufruf des Programmmoduls fehlgeschlagen!");
  EXPECT_FALSE(ldmls::exists(file_, DDB_CLASS_PARAMSETUP, "board"));
  EXPECT_FALSE(ldmls::exists(file_, DDB_CLASS_LAYOUTCOLORS, "board"));
  restart();
  EXPECT_EQ(cmp_modswitch(9012), 0);
  EXPECT_EQ(received("routix").size(), 4u);
  EXPECT_TRUE(ldmls::exists(file_, DDB_CLASS_LAYOUTCOLORS, "board"));
  int mark = 0;
  ASSERT_EQ(ldm_parammark(file_.c_str(), "board", &mark), 0);
  EXPECT_EQ(mark, LDM_PARMARK_VERSION);
}

}  // namespace
