// The call log: each statement's text, a log compiled as C++ and replayed into a fresh engine,
// the replayer's refusals, the replay tool.
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "route_fx.h"
#include "route_replay.h"
#include "tst_files.h"
#include "tst_run.h"

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawnp below so
// that the compiler runs with the environment of the test.
extern char **environ;

namespace {

// Fixture that gives each test its own directory and log path. The tests take a log through
// logged(), or write log text themselves and give it to the replayer.
class RouteLog : public RouteTest {
 protected:
  TstDir dir_{"routelog"};
  // Built from dir_, so it has to stay declared after it: members are initialised in declaration
  // order.
  std::string path_ = dir_.file("trk.log");

  // The text the call log received while fn ran.
  std::string logged(const std::function<void()> &fn) {
    // The same path is opened again for each case of a test, and the whole file is then compared
    // with one expected text, so opening must start an empty log rather than append.
    EXPECT_EQ(rte_ropenlog(1, path_.c_str()), 0);
    fn();
    // Closing comes before reading, otherwise text still held in a buffer could be missing from
    // the result.
    EXPECT_EQ(rte_ropenlog(0, nullptr), 0);
    return tst_readfile(path_);
  }
};

// The cases run one after another on one engine and their answers are ignored: a statement must
// appear whether or not the engine accepts the call, as with the nan and inf point. Reals carry 16
// decimals, so 1.0 / 960 becomes 0.0010416666666667. Array contents are written as assignments
// ahead of the call, which then names the array; a null array with count 0 gets no assignment but
// is still named il.
TEST_F(RouteLog, StatementTexts) {
  const int il[] = {3, 7};
  struct Case {
    std::function<void()> call;
    const char *text;
  } cases[] = {
      {[&] { r_init(1.0 / 960, 1, 8, 12, 2, 2, il, 0, -2, 4, 3); },
       "il[0]=3;il[1]=7;\n"
       "status=r_init(0.0010416666666667,1,8.0000000000000000,12.0000000000000000,2,2,il,0,-2,4,"
       "3);\n"},
      {[] { r_init(1.0 / 960, -1, 0.5, 1.25, 16, 0, nullptr, 1, 1, 0, 0); },
       "status=r_init(0.0010416666666667,-1,0.5000000000000000,1.2500000000000000,16,0,il,1,1,0,"
       "0);\n"},
      {[] { r_term(); }, "status=r_term();\n"},
      {[] { r_clrpoly(); }, "status=r_clrpoly();\n"},
      {[] { r_polypoint(1.5, -2.25, 1); },
       "status=r_polypoint(1.5000000000000000,-2.2500000000000000,1);\n"},
      {[] { r_polypoint(NAN, INFINITY, 0); }, "status=r_polypoint(nan,inf,0);\n"},
      {[] { r_setpar(57, -3); }, "status=r_setpar(57,-3);\n"},
      {[] { r_setlayat(3, 33); }, "status=r_setlayat(3,33);\n"},
      {[] { r_setdist(0, 0.01); }, "status=r_setdist(0,0.0100000000000000);\n"},
      {[] { r_setdrcblkdata(0, 2, 0.01, -0.001, 0.5, 0); },
       "status=r_setdrcblkdata(0,2,0.0100000000000000,-0.0010000000000000,0.5000000000000000,"
       "0.0000000000000000);\n"},
      {[] { r_setdrcgrpcomb(1, 0, -1); }, "status=r_setdrcgrpcomb(1,0,-1);\n"},
      {[] { r_border(); }, "status=r_border();\n"},
      {[] { r_plcglarea(); }, "status=r_plcglarea();\n"},
      {[] { r_padstack(3, 0.5, -1, 12); },
       "status=r_padstack(3,0.5000000000000000,-1.0000000000000000,12.0000000000000000);\n"},
      {[] { r_stdpad(3, -1, 2, 7.5); }, "status=r_stdpad(3,-1,2,7.5000000000000000);\n"},
      {[] { r_paddef(3, 1); }, "status=r_paddef(3,1);\n"},
      {[] { r_padfarea(3, 0); }, "status=r_padfarea(3,0);\n"},
      {[] {
         // Two elements are passed but the expected text holds only plj[0], in hexadecimal; the
         // harness further down declares plj with one element to match.
         long m[2] = {0x1f, 7};
         r_padstkpowinfo(3, m);
       },
       "plj[0]=0x1f;status=r_padstkpowinfo(3,plj);\n"},
      {[] { r_viastack(-4); }, "status=r_viastack(-4);\n"},
      {[] { r_plcpart(2, -1, 1, 2, 3, 4, 0.5, 1, 0, 6); },
       "status=r_plcpart(2,-1,1.0000000000000000,2.0000000000000000,3.0000000000000000,"
       "4.0000000000000000,0.5000000000000000,1,0,6);\n"},
      {[] { r_plcpin(9, 1, 2, 10, 20, 1, 0.25, -1, 3, 8, 1, 0); },
       "status=r_plcpin(9,1,2,10.0000000000000000,20.0000000000000000,1,0.2500000000000000,-1,3,"
       "8.0000000000000000,1,0);\n"},
      {[] { r_setpingateswap(1, 2, 3, 4, 5, 6, 7); }, "status=r_setpingateswap(1,2,3,4,5,6,7);\n"},
      {[] { r_plcjctcop(-1, 4); }, "status=r_plcjctcop(-1,4);\n"},
      {[] { r_plccopper(0, 4); }, "status=r_plccopper(0,4);\n"},
      {[] { r_plcfarea(1); }, "status=r_plcfarea(1);\n"},
      {[] { r_plcbitarea(1, 5); }, "status=r_plcbitarea(1,5);\n"},
      {[] { r_plcpowarea(0, -1); }, "status=r_plcpowarea(0,-1);\n"},
      {[] { r_plcrarea(0, 3); }, "status=r_plcrarea(0,3);\n"},
      {[] {
         // The three arrays have different lengths, 2, 1 and 3, so a count paired with the wrong
         // array would change the text. Unlike the il line of r_init, each assignment here ends
         // its own line.
         const int keys[] = {4, 9};
         const double reals[] = {0.5};
         const int ints[] = {1, 0, 3};
         r_storecon(8, 2, 2, keys, 1, reals, 3, ints);
       },
       "il[0]=4;\nil[1]=9;\nfpl[0]=0.5000000000000000;\nipl[0]=1;\nipl[1]=0;\nipl[2]=3;\n"
       "status=r_storecon(8,2,2,il,1,fpl,3,ipl);\n"},
      {[] { r_chgconpar(8, -1, 0, 3, 1); }, "status=r_chgconpar(8,-1,0.0000000000000000,3,1);\n"},
      {[] { r_clrpath(); }, "status=r_clrpath();\n"},
      {[] { r_pathpoint(1, 2.5, 0); },
       "status=r_pathpoint(1.0000000000000000,2.5000000000000000,0);\n"},
      {[] { r_conpath(8, -1, 0, 10, 1, 0); },
       "status=r_conpath(8,-1,0,10.0000000000000000,1,0);\n"},
      {[] { r_convia(8, -1, 5, 6, 3, 0, 0); },
       "status=r_convia(8,-1,5.0000000000000000,6.0000000000000000,3,0,0);\n"},
      {[] { r_conpartvia(8, 2, 5, 6, 1.5, -1, 3, 0); },
       "status=r_conpartvia(8,2,5.0000000000000000,6.0000000000000000,1.5000000000000000,-1,3,"
       "0);\n"},
      // Not logged.
      {[] {
         double d;
         rte_getdist(0, &d);
         rte_dumpmatrix(0, 0, 3, "/dev/null");
       },
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logged(c.call), c.text);
  }
}

// A session as a host drives it; the answer of each call in order.
std::vector<int> session() {
  // The two elements match the count of 2 in the first r_init. The next test picks answers by
  // their position in this sequence (4, 10, 11, 12 and 16), so inserting or moving a call means
  // adjusting those indexes.
  const int il[] = {4, 9};
  std::vector<int> r;
  r.push_back(r_setpar(36, 2));
  r.push_back(r_setpar(2, -1));
  r.push_back(r_setlayat(1, 33));
  r.push_back(r_setdist(4, 0.025));
  r.push_back(r_init(1.0 / 960, -2, 8, 12, 4, 2, il, 1, -2, 2, 2));
  r.push_back(r_polypoint(0, 0, 0));
  r.push_back(r_polypoint(1000, 0, 0));
  r.push_back(r_polypoint(1000, 500, 2));
  r.push_back(r_polypoint(1000, 1000, 0));
  r.push_back(r_clrpoly());
  r.push_back(r_setdrcblkdata(0, 0, 0.01, 0.01, 0.01, 0));  // no table yet: kind 2
  r.push_back(r_setpar(99, 1));                             // kind 3, pending from now on
  r.push_back(r_clrpoly());                                 // kind 2 with the error pending
  // Made while the error is still pending; it ends the first session, which is what lets the next
  // r_term find state 0 and the second r_init start again.
  r.push_back(r_term());
  r.push_back(r_term());  // kind 2 in state 0
  // With a count of 0 the array adds no assignment line to the log, although il is passed.
  r.push_back(r_init(1.0 / 960, 1, 8, 12, 2, 0, il, 0, 0, 0, 0));
  // A negative distance is refused as a bad argument; this is position 16 in the answers.
  r.push_back(r_setdist(2, -0.5));
  r.push_back(r_term());
  return r;
}

TEST_F(RouteLog, LogCompilesAndReplaysToTheSameResults) {
  std::vector<int> results, kinds;
  std::string text = logged([&] {
    std::vector<int> r = session();
    results = r;
  });
  // The kinds of the live run, through the replayer's view of the same calls.
  rte_testreset();
  // The engine has just been reset, because parameters and state left by the live run could change
  // the answers of the replay.
  fakehost_install();
  std::vector<ReplayCall> replayed;
  std::string error;
  ASSERT_EQ(route_replay(text, &replayed, &error), 0) << error;
  // Must hold before the loop and the fixed indexes below, which would otherwise read past the end
  // of a shorter replay.
  ASSERT_EQ(replayed.size(), results.size());
  for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(replayed[i].result, results[i]) << i;
  EXPECT_EQ(replayed[10].kind, RTE_ERR_ORDER);
  EXPECT_EQ(replayed[11].kind, RTE_ERR_ARG);
  EXPECT_EQ(replayed[12].kind, RTE_ERR_ORDER);
  EXPECT_EQ(replayed[16].kind, RTE_ERR_ARG);
  EXPECT_EQ(replayed[4].line, 6);  // the r_init statement follows its il line
  EXPECT_EQ(replayed[4].call, "r_init");

  // The same log is C++ that the build's compiler takes.
  tst_writefile(dir_.file("harness.cpp"),
                "#include \"rte_api.h\"\n"
                "int status;\nint il[1000001];\ndouble fpl[1000001];\nint ipl[1000001];\n"
                "long plj[1];\n"
                "void replay() {\n#include \"trk.log\"\n}\n");
  // The harness declares the names that the log assigns to and includes the log inside a function
  // body. With -fsyntax-only nothing is linked, so no engine library is needed, and -Werror makes
  // a mere warning in the log fail the test.
  std::vector<std::string> args = {VUX_CXX,   "-std=c++20", "-fsyntax-only",
                                   "-Werror", "-I",         RTE_API_DIR,
                                   "-I",      dir_.path(),  dir_.file("harness.cpp")};
  // These pointers refer into the strings of args, so args must not be changed or destroyed before
  // the spawn. The closing null pointer marks the end of the list.
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // Returns an error number instead of setting errno, hence the comparison with 0.
  ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status means something only after a normal exit, so a compiler killed by a signal
  // also fails here. The log is printed to show what was rejected.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
}

// The replayer takes only the form the log writes: spaces around '=', exponents and reals without
// a leading digit are refused. Index 1000001 is the first one beyond arrays of 1000001 elements.
TEST_F(RouteLog, ReplayerRefusals) {
  struct Case {
    const char *text;
    const char *error;
    size_t ran;  // calls made before the refusal
  } cases[] = {
      {"status=r_foo();", "line 1: unknown call 'r_foo'", 0},
      {"status=r_setpar(1,2);\n\nstatus=r_setpar(1);", "line 3: wrong argument count", 1},
      {"status=r_setpar(1,2,3);", "line 1: wrong argument count", 0},
      {"il[1000001]=3;", "line 1: array index out of range", 0},
      {"il[-1]=3;", "line 1: array index out of range", 0},
      {"status=r_setpar(1,2)", "line 1: ';' expected", 0},
      {"status=r_setdist(0,1e5);", "line 1: bad real '1e5'", 0},
      {"status=r_setdist(0,.5);", "line 1: bad real '.5'", 0},
      {"status=r_setpar(99999999999,1);", "line 1: integer out of range '99999999999'", 0},
      {"il [0]=1;", "line 1: '[' expected", 0},
      {"st=r_term();", "line 1: unknown statement", 0},
      {"status=r_init(1.0,1,8.0,12.0,2,2,fpl,0,0,0,0);", "line 1: array argument expected", 0},
      {"plj[0]=0xfg;", "line 1: bad hexadecimal number 'fg'", 0},
      {"status = r_term();", "line 1: '=' expected", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    rte_testreset();
    std::vector<ReplayCall> calls;
    std::string error;
    EXPECT_EQ(route_replay(c.text, &calls, &error), -1);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(calls.size(), c.ran);
  }
}

// Several statements may share a line, separated by nothing or a tab, and the hexadecimal value
// needs all 64 bits. A call that the engine refuses does not stop the replay, which still answers
// 0.
TEST_F(RouteLog, ReplayTakesWhatTheLogWrites) {
  std::vector<ReplayCall> calls;
  std::string error;
  ASSERT_EQ(route_replay("fpl[0]=1.5;plj[0]=0x8000000000000001;ipl[7]=-3;\n"
                         "status=r_setdist(0,nan);\r\nstatus=r_setdist(1,-inf);\t"
                         "status=r_setdist(2,-nan);status=r_setdist(3,2);",
                         &calls, &error),
            0)
      << error;
  // Assignments are not recorded, only calls.
  ASSERT_EQ(calls.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].result, -1) << i;
  EXPECT_EQ(calls[0].kind, RTE_ERR_ARG);
  // The three refused distances before it do not keep a valid one from being accepted.
  EXPECT_EQ(calls[3].result, 0);
  EXPECT_EQ(calls[1].line, 3);
  EXPECT_EQ(calls[3].line, 3);
}

TEST_F(RouteLog, ReplayTool) {
  ASSERT_EQ(tst_writefile(dir_.file("good.log"),
                          "status=r_setpar(2,-1);\nil[0]=5;\n"
                          "status=r_init(0.0010416666666667,1,8.0,12.0,2,1,il,0,0,0,0);\n"
                          "status=r_term();\nstatus=r_term();\n"),
            0);
  TstRun r = tst_runsplit(dir_.path(), "route_replay", {dir_.file("good.log")});
  // The last r_term answers -1, yet the tool exits with 0: refusals by the engine are output, not
  // failures of the tool.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "1 r_setpar 20 0\n3 r_init 0 0\n4 r_term 0 0\n5 r_term -1 2\n");
  EXPECT_EQ(r.err, "");

  ASSERT_EQ(tst_writefile(dir_.file("bad.log"), "status=r_term();\nstatus=r_nosuch();\n"), 0);
  r = tst_runsplit(dir_.path(), "route_replay", {dir_.file("bad.log")});
  // Text the replayer cannot take gives exit code 1; the call made before it is still printed, and
  // the message goes to the error stream.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "1 r_term -1 2\n");
  EXPECT_EQ(r.err, "route_replay: line 2: unknown call 'r_nosuch'\n");

  // Without a log file argument the tool exits with 2, distinct from the 1 for a bad log.
  r = tst_runsplit(dir_.path(), "route_replay", {});
  EXPECT_EQ(r.code, 2);
}

}  // namespace
