// Runner: command strings with queued interactions and menu commands, class conditions, the
// follow-up command of ulsystem_exit, ulsystem, program names of keys and events, and the
// installation of new programs at start-up.
#include <sys/stat.h>

#include "ul_host.h"

namespace {

std::string &log() {
  static std::string s;
  return s;
}

class UlRun : public UlHost {
 protected:
  void SetUp() override {
    UlHost::SetUp();
    log().clear();
    uli_host.iactappend = [](int kind, int use, double, double, const char *text, int i1, int i2,
                             int i3) {
      log() += "iact " + std::to_string(kind) + " " + std::to_string(use) + " '" +
               (text ? text : "") + "' " + std::to_string(i1) + " " + std::to_string(i2) + " " +
               std::to_string(i3) + "\n";
      return 0;
    };
    uli_host.dispatch = [](int cmd, int nest) {
      log() += "cmd " + std::to_string(cmd) + " " + std::to_string(nest) + "\n";
    };
    uli_host.elemclass = [] { return 101; };
  }
  // A program that prints its name.
  void prog(const char *name, const std::vector<std::pair<int, int>> &pre = {}) {
    UlElem e;
    e.code = pre;
    e.strings.push_back(std::string(name) + ";");
    e.op(OPK_OPC_LOADSTR, 0, 4).op(OPK_OPC_CALLS, sf("printf"), 9).op(OPK_OPC_POP, 2, 1);
    e.op(OPK_OPC_HLT);
    ASSERT_EQ(ul_writeelem(db.c_str(), name, e, false), 0);
  }
};

TEST_F(UlRun, CommandStrings) {
  prog("myprog");
  prog("prog2");
  int pos;
  EXPECT_EQ(uli_runcmd(db.c_str(), "myprog:'abc':k13", &pos), 0);
  EXPECT_EQ(log(), "iact 1 1 'abc' 0 0 0\niact 0 1 '' 1 13 128\n");
  EXPECT_EQ(ul_out(), "myprog;");
  log().clear();
  ul_out().clear();
  EXPECT_EQ(uli_runcmd(db.c_str(), "#101:pprog2", &pos), 0);
  EXPECT_EQ(log(), "cmd 101 0\n");
  EXPECT_EQ(ul_out(), "prog2;");
  ul_out().clear();
  EXPECT_EQ(uli_runcmd(db.c_str(), "?layout:myprog", &pos), 0);
  EXPECT_EQ(ul_out(), "");  // editing a part, not a layout
  EXPECT_EQ(uli_runcmd(db.c_str(), "?part:myprog", &pos), 0);
  EXPECT_EQ(ul_out(), "myprog;");
  log().clear();
  EXPECT_EQ(uli_runcmd(db.c_str(), "myprog:\"q\\\"x\":s3:ml5,6:t:k'a'", &pos), 0);
  EXPECT_EQ(log(),
            "iact 1 1 'q\"x' 0 0 0\niact 2 1 '' 3 0 16\niact 2 1 '' 0 0 16\n"
            "iact 1 0 '' 0 0 0\niact 0 1 '' 1 97 128\n");
  EXPECT_EQ(uli_runcmd(db.c_str(), "missing", &pos), -1);
  EXPECT_EQ(uli_err.code, 3);
  EXPECT_EQ(uli_runcmdstring(db.c_str(), "missing", 1, &pos), 0);
}

TEST_F(UlRun, FollowUpCommandAndNestedRun) {
  prog("other");
  // first: ulsystem_exit("OTHER") then prints
  UlElem e;
  e.strings = {"OTHER", "first;"};
  e.op(OPK_OPC_LOADSTR, 0, 4).op(OPK_OPC_CALLS, sf("ulsystem_exit"), 9).op(OPK_OPC_POP, 2, 1);
  e.op(OPK_OPC_LOADSTR, 1, 4).op(OPK_OPC_CALLS, sf("printf"), 9).op(OPK_OPC_POP, 2, 1);
  e.op(OPK_OPC_HLT);
  ASSERT_EQ(ul_writeelem(db.c_str(), "first", e, false), 0);
  int pos;
  EXPECT_EQ(uli_run(&pos, "first", db.c_str(), 0), 0);
  EXPECT_EQ(ul_out(), "first;other;");
  // ulsystem of a missing program answers 3 and the caller goes on.
  UlElem s;
  s.strings = {"nothere", "%d;"};
  s.op(OPK_OPC_PUSH, 1, 1).op(OPK_OPC_LOADSTR, 0, 4).op(OPK_OPC_CALLS, sf("ulsystem"), 9);
  s.op(OPK_OPC_LOADSTR, 1, 4).op(OPK_OPC_CALLS, sf("printf"), 9).op(OPK_OPC_HLT);
  ASSERT_EQ(ul_writeelem(db.c_str(), "sys", s, false), 0);
  ul_out().clear();
  EXPECT_EQ(uli_run(&pos, "sys", db.c_str(), 0), 0);
  EXPECT_EQ(ul_out(), "3;");
}

TEST_F(UlRun, EventProgramNames) {
  char n[64];
  const struct {
    int cmd, code, start;
    const char *name;
  } cases[] = {
      {-1, 0x8000, 0, "lyt_f1"},   {-1, 0x8200, 0, "lyt_f3"},  {-1, 'A', 0, "lyt_a"},
      {-1, 0x4002, 0, "lyt_load"}, {-1, 0x400E, 0, "lyt_trc"}, {-1, 0, 1, "lyt_st"},
  };
  for (auto &c : cases) {
    ASSERT_EQ(uli_eventprogname(c.cmd, c.code, "lyt", n, c.start, 63), 0);
    EXPECT_STREQ(n, c.name);
  }
  EXPECT_EQ(uli_eventprogname(-1, 3, "lyt", n, 0, 63), -1);       // control character
  EXPECT_EQ(uli_eventprogname(-1, 0x400F, "lyt", n, 0, 63), -1);  // unknown event
  EXPECT_EQ(uli_eventprogname(5, -1, "lyt", n, 0, 63), -1);       // unbound menu
  uli_host.binding = [](int cmd, int key, char *out, int) {
    if (cmd == -1 && key == 'a') return std::snprintf(out, 10, "mykey"), 0;
    return -1;
  };
  ASSERT_EQ(uli_eventprogname(-1, 'a', "lyt", n, 0, 63), 0);
  EXPECT_STREQ(n, "mykey");
  EXPECT_EQ(uli_keyruns('a'), 1);
  EXPECT_EQ(uli_keyruns(0x8000), 1);
  EXPECT_EQ(uli_keyruns(' '), 0);
  // vux_f1 when the program library holds it, else lyt_f1
  prog("other");
  ASSERT_EQ(uli_findeventprog(-1, 0x8000, 0, "lyt", n, 63), 0);
  EXPECT_STREQ(n, "lyt_f1");
  prog("vux_f1");
  ASSERT_EQ(uli_findeventprog(-1, 0x8000, 0, "lyt", n, 63), 0);
  EXPECT_STREQ(n, "vux_f1");
}

TEST_F(UlRun, NewProgramsAreInstalledAtStart) {
  std::string nw = dir.file("opknew.vdb");
  UlElem e;
  e.op(OPK_OPC_HLT);
  // No program library yet: the new file is renamed.
  ASSERT_EQ(ul_writeelem(nw.c_str(), "a", e, false), 0);
  ASSERT_EQ(uli_init(0x40, nullptr), 0);
  struct stat st;
  EXPECT_NE(stat(nw.c_str(), &st), 0);
  EXPECT_EQ(stat(db.c_str(), &st), 0);
  // Both exist: the new elements are copied and the new file removed afterwards.
  ASSERT_EQ(ul_writeelem(nw.c_str(), "b", e, false), 0);
  ASSERT_EQ(ul_writeelem(nw.c_str(), "c", e, true), 0);
  ASSERT_EQ(uli_init(0x40, nullptr), 0);
  EXPECT_NE(stat(nw.c_str(), &st), 0);
  int pos;
  EXPECT_EQ(uli_run(&pos, "a", db.c_str(), 0), 0);
  EXPECT_EQ(uli_run(&pos, "b", db.c_str(), 0), 0);
  // A merge that cannot write keeps the new file.
  ASSERT_EQ(ul_writeelem(nw.c_str(), "d", e, false), 0);
  chmod(db.c_str(), 0444);
  if (access(db.c_str(), W_OK) != 0) {  // (root ignores the mode)
    EXPECT_EQ(uli_mergenew(nw.c_str(), db.c_str()), -1);
    EXPECT_EQ(stat(nw.c_str(), &st), 0);
  }
  chmod(db.c_str(), 0644);
}

}  // namespace

namespace {

int undocalls = 0;

// The undo hook runs once before a program without the no-undo bit while a key or menu command
// is flagged; a program with the bit (0x10000) leaves the flag for the next one.
TEST_F(UlRun, UndoHookBeforeProgramsThatNeedIt) {
  uli_init(0x40, [] { undocalls++; });
  uli_sethandler(sf("printf"), ul_printf);
  UlElem e;
  e.op(OPK_OPC_HLT);
  e.access = 0x10040;
  ASSERT_EQ(ul_writeelem(db.c_str(), "noundo", e, false), 0);
  e.access = 0x40;
  ASSERT_EQ(ul_writeelem(db.c_str(), "undo", e, false), 0);
  int pos;
  uli_setundopending(1);
  EXPECT_EQ(uli_run(&pos, "noundo", db.c_str(), 0), 0);
  EXPECT_EQ(undocalls, 0);
  EXPECT_EQ(uli_run(&pos, "undo", db.c_str(), 0), 0);
  EXPECT_EQ(uli_run(&pos, "undo", db.c_str(), 0), 0);
  EXPECT_EQ(undocalls, 1);
}

}  // namespace
