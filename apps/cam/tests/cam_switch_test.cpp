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
#include "lyv_stubfx.h"
#include "plt_spawn.h"
#include "tst_files.h"
#include "utl_start.h"

namespace {

using namespace camset;
using Args = std::vector<std::string>;

using lyvtest::g_timerms;
using lyvtest::recordtimer;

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
  Args received(const std::string &name) { return lyvtest::stubargs(dir_.file(name + ".args")); }
  void restart() {
    utl_startreset();
    utl_settimerstart(recordtimer);
    g_timerms = 0;
  }
  // The argument vector a stub should receive: the token, "%pdir%" as the start expands it,
  // then the rest with "F" for the design file.
  Args expanded(const Args &args) const {
    Args want{args[0], dir_.path() + "/\\"};
    for (size_t i = 1; i < args.size(); i++) want.push_back(args[i] == "F" ? file_ : args[i]);
    return want;
  }
  std::string file_;
  TstDir dir_{"camswitch"};
};

// The arguments after "%pdir%" of each switch: "F" stands for the design file.
TEST_F(Switch, ModulesTokensAndNames) {
  const struct {
    int id, cls;  // element loaded: 100 the layout "board", 101 the part "dip14"
    const char *module;
    Args args;  // the start token, then what follows "%pdir%"
  } cases[] = {
      {9010, 100, "lyt", {"*runlyt*", "F", "board"}},
      {602, 100, "lyt", {"*runlyt*", "F", "board"}},
      {9012, 100, "routix", {"*runcr*", "F", "board"}},
      {9014, 100, "artscope", {"*rungb*", "F"}},
      {9006, 100, "dgr", {"*rundgr*", "F"}},
      {9007, 100, "partmap", {"*runpack*", "F", "board"}},
      {9008, 100, "partmap", {"*runpacks*", "F"}},
      {9009, 100, "partmap", {"*runpackg*", "F", "board"}},
      {9020, 100, "vuxsetup", {"*runvs*", "F"}},
      {9010, 101, "lyt", {"*runlyt*", "F"}},
      {9012, 101, "routix", {"*runcr*", "F"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.cls));
    load(c.cls);
    restart();
    EXPECT_EQ(cmp_dispatch(c.id, 0), 0) << msg();
    EXPECT_EQ(received(c.module), expanded(c.args));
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
  const struct {
    Args strings;  // the next module's strings
    Args args;
  } cases[] = {
      {{"one", "", "three"}, {"*runlyt*", "one"}},
      {{"one", "two", ""}, {"*runlyt*", "one", "two"}},
      {{"a b", "c\"d", "e"}, {"*runlyt*", "a b", "c\"d", "e"}},
      {{"", "two", "three"}, {"*runlyt*", "F", "board"}},  // the first empty: file and layout
  };
  for (const auto &c : cases) {
    restart();
    for (int i = 0; i < 3; ++i) cmp_shell().nextmod[i] = c.strings[i];
    EXPECT_EQ(cmp_modswitch(9010), 0);
    EXPECT_EQ(received("lyt"), expanded(c.args));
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
