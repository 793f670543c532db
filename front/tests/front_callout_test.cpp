// The User Language call-out and help over the program records of the window programs: which
// program each kind runs with each record (prefixes "lyt", "ar", "dgr", "cam", "cv" and the
// common prefix "vux"), what runs silently, the post-command update before the error message,
// only at depth 0 and not after lack of memory; help at its contents and at a picked part, and a
// cancelled pick.
#include <string>
#include <vector>

#include "led_msg.h"
#include "led_state.h"
#include "lyv_askfx.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "rtp_callout.h"
#include "ul_tables.h"
#include "ul_testutil.h"
#include "uli.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_svc.h"

namespace {

using lyvask::msgline;
using lyvtest::LyvTest;

// What the records saw: "update" for a post-command update, "msg <program>" for an error shown.
std::vector<std::string> g_seen;
int recupdate() {
  g_seen.push_back("update");
  return 0;
}
int recerror(const char *prog) {
  g_seen.push_back(std::string("msg ") + prog);
  return led_ulerror(prog);
}
int g_depth = 0;
int depth() { return g_depth; }
int g_oom = 0;
int oom() { return g_oom; }

// The records of the five programs: their prefixes and help stems, the recording update and
// error routine (dgr, cam and artscope run their own updates; the test records them alike).
RtpProgram record(const char *prefix, const char *help) {
  RtpProgram p = rtp_defaultprogram();
  p.prefix = prefix;
  p.helpstem = help;
  p.aftercmd = recupdate;
  p.errmsg = recerror;
  p.depth = depth;
  p.outofmem = oom;
  return p;
}
struct Program {
  const char *prefix, *help;
};
const Program kPrograms[] = {
    {"lyt", "hlklyt"}, {"ar", "hlkar"}, {"dgr", "hlkdgr"}, {"cam", "hlkcam"}, {"cv", "hlkcv"}};

constexpr int kF3 = 0x8000 | (2 << 8);  // function key 3
constexpr int kCtrlC = 3;               // a control character

class Callout : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    db = path("opkprog.vdb");
    setenv("VUX_OPKLIB", db.c_str(), 1);
    setenv("VUX_OPKNEW", path("opknew.vdb").c_str(), 1);
    utl_pathreset();
    ASSERT_EQ(uli_init(0x10, nullptr), 0);
    // A program that stops with a division by zero names itself in its error message; one that
    // ends at once runs without error.
    UlElem fails, ends;
    fails.op(OPK_OPC_LOADINT, 1, OPK_ARG_INT).op(OPK_OPC_LOADINT, 0, OPK_ARG_INT);
    fails.op(OPK_OPC_DIV).op(OPK_OPC_HLT);
    ends.op(OPK_OPC_HLT);
    ASSERT_EQ(ul_writeelem(db.c_str(), "vux_load", fails, false), 0);
    for (const Program &p : kPrograms)
      for (const char *suffix : {"_load", "_f3", "_a"})
        ASSERT_EQ(ul_writeelem(db.c_str(), (std::string(p.prefix) + suffix).c_str(), fails, false),
                  0);
    ASSERT_EQ(ul_writeelem(db.c_str(), "ends", ends, false), 0);
    g_seen.clear();
    g_depth = g_oom = 0;
    vis_clriactqueue();
    vis_clrmsg();
  }
  void TearDown() override {
    rtp_setprogram(rtp_defaultprogram());
    vis_clriactqueue();
    uli_reset();
    LyvTest::TearDown();
  }
  std::string db;
};

TEST_F(Callout, KindsRunTheirProgramWithEveryRecord) {
  struct Case {
    const char *what;
    int kind, value;
    const char *name;
    bool fails;                     // the result is not 0
    std::vector<std::string> seen;  // "@" stands for the record's prefix
  } cases[] = {
      {"the common prefix wins", 1, RTP_EV_LOAD, nullptr, true, {"update", "msg vux_load"}},
      {"function key 3", 1, kF3, nullptr, true, {"update", "msg @_f3"}},
      {"letter in lower case", 1, 'A', nullptr, true, {"update", "msg @_a"}},
      {"control key: no name", 1, kCtrlC, nullptr, true, {}},
      {"unbound menu entry", 3, 10042, nullptr, true, {}},
      {"missing event program: silent", 1, RTP_EV_TOOL, nullptr, false, {"update"}},
      {"missing start program: silent", 2, 0, nullptr, false, {"update"}},
      {"no history program", 4, 0, nullptr, false, {}},
      {"kind 5 without name", 5, 0, nullptr, false, {}},
      {"kind 5 by name", 5, 0, "ends", false, {"update"}},
  };
  for (const Program &p : kPrograms) {
    rtp_setprogram(record(p.prefix, p.help));
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(p.prefix) + ": " + c.what);
      g_seen.clear();
      vis_clrmsg();
      int r = rtp_runulprog(c.kind, c.value, c.name);
      EXPECT_EQ(r != 0, c.fails) << r;
      std::vector<std::string> want;
      for (std::string s : c.seen) {
        size_t at = s.find('@');
        if (at != std::string::npos) s.replace(at, 1, p.prefix);
        want.push_back(s);
      }
      EXPECT_EQ(g_seen, want);
      if (c.fails && !c.seen.empty())
        EXPECT_NE(msgline().find("Division durch Null"), std::string::npos) << msgline();
      else
        EXPECT_EQ(msgline(), "");
    }
  }
}

TEST_F(Callout, ChosenMissingProgramIsReported) {
  rtp_setprogram(record("ar", "hlkar"));
  lyvask::answer("nosuch");
  EXPECT_NE(rtp_runulprog(0, 0, nullptr), 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"update", "msg nosuch"}));
  EXPECT_NE(msgline().find("Programm 'nosuch' nicht gefunden"), std::string::npos) << msgline();
}

TEST_F(Callout, UpdateOnlyAtDepthZeroAndNotAfterLackOfMemory) {
  rtp_setprogram(record("cam", "hlkcam"));
  struct Case {
    int depth, oom, updates;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 1}, {0, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.oom));
    g_seen.clear();
    g_depth = c.depth, g_oom = c.oom;
    EXPECT_EQ(rtp_runulprog(5, 0, "ends"), 0);
    EXPECT_EQ(int(g_seen.size()), c.updates);
  }
  // A failing program updates before its message at any depth.
  g_seen.clear();
  g_depth = 2;
  EXPECT_NE(rtp_runulprog(1, 'a', nullptr), 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"update", "msg cam_a"}));
}

int always() { return 1; }

TEST_F(Callout, PointerInputIsFlushedByTheRecordsRule) {
  // A posted input code waits; a record that always flushes reads it back before the run, the
  // layout editor's only in form mode.
  for (int formmode : {0, 1}) {
    for (bool flushall : {false, true}) {
      SCOPED_TRACE(std::to_string(formmode) + (flushall ? " always" : " form mode only"));
      led_st().formmode = formmode;
      RtpProgram p = rtp_defaultprogram();
      if (flushall) p.flushinput = always;
      rtp_setprogram(p);
      vis_postinput(-2);
      EXPECT_EQ(rtp_runulprog(5, 0, "ends"), 0);
      EXPECT_EQ(vis_svc.posted != -2, flushall || formmode);
      vis_svc.posted = -1;
    }
  }
  led_st().formmode = 0;
}

TEST_F(Callout, HelpOpensTheProgramsFileOrNothingForACancelledPick) {
  rtp_setprogram(record("ar", "hlkar"));
  // No help page exists here: the window library names the page it could not open.
  EXPECT_EQ(rtp_help(0), 0);
  EXPECT_NE(msgline().find("hlkar78.html"), std::string::npos) << msgline();
  // Mode 1 (a frame with menu bar): a right button pick opens the help of that button, Escape
  // cancels.
  const int style = vis_frameform.style;
  vis_frameform.style = 1;
  vis_relayout();
  lyvtest::startscript();
  vis_clrmsg();
  lyvtest::play({lyvtest::key(PLQ_KEY_ESCAPE)});
  EXPECT_EQ(rtp_help(1), 0);
  EXPECT_EQ(msgline(), "");
  lyvtest::play({[] { lyvinput::clickat(2000, 2000, 2); }});
  EXPECT_EQ(rtp_help(1), 0);
  EXPECT_NE(msgline().find("hlkar78.html"), std::string::npos) << msgline();
  vis_frameform.style = style;
  vis_relayout();
}

}  // namespace
