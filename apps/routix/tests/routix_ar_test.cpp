// routix's own User Language functions run by compiled programs on the router tests' fixture
// board (parts u1, u2 placed, nets n1, n2, via1 the standard via, no traces): every function
// with its results and refusals, the changes seen in the layout afterwards, and another
// program's function stopping the program.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "ldm_airline.h"
#include "ldm_net.h"
#include "routix_routerfx.h"
#include "rte_param.h"
#include "rtp_ar.h"
#include "ule.h"
#include "uli.h"
#include "ull.h"

namespace {

using rtxtest::filelines;

// Runs small User Language programs against the board and compares what they report with what the
// layout then holds. A test passes a program body to run(), which wraps it in a main, compiles it,
// registers the functions it may call and executes it. The program writes label and value lines to
// a log, and results() turns that log into a map. trace() and count() read the layout directly, so
// a test can tell a returned 0 from a change that really happened. Expected values are therefore
// mostly strings, in the exact format the helpers r and d print.
class ArFuncs : public rtxtest::Router {
 protected:
  void SetUp() override {
    Router::SetUp();
    ule_reset();
  }
  // Undoes the set-up in reverse: the User Language state goes first, while the base fixture still
  // stands, and Router::TearDown comes last.
  void TearDown() override {
    ule_reset();
    uli_reset();
    Router::TearDown();
  }
  // Compiles main as program name (the log file is opened as fd first, closed at the end), with
  // the helper r (label, value) writing one line "label value"; runs it. The run's result.
  int run(const std::string &name, const std::string &body, const std::string &head = "") {
    // The source folder is emptied before each compile, so a second run in the same test cannot
    // pick up the previous program's source.
    const std::string src = dir_.file("src");
    std::filesystem::remove_all(src);
    std::filesystem::create_directories(src);
    std::ofstream(src + "/" + name + ".opk")
        << head << "int fd;\nindex L_FIGURE fig;\nindex L_FIGURE via;\n"
        << "void r(string what, int v)\n{\n  fprintf(fd, \"%s %d\\n\", what, v);\n}\n"
        << "void d(string what, double v)\n{\n  fprintf(fd, \"%s %.6f\\n\", what, v);\n}\n"
        << "void main()\n{\n  int i = 0;\n  int j = 0;\n  double x = 0.0;\n  string s = \"\";\n"
        << "  fd = fopen(\"" << log() << "\", 1);\n"
        << body << "  fclose(fd);\n}\n";
    const std::string db = dir_.file("prog.vdb");
    const std::string err = tst_compileprograms(dir_.path(), src, db);
    // This is an EXPECT because the ASSERT macros return without a value and cannot stand in a
    // function that returns int. After a compile error the run is still tried, and the compiler's
    // text shows up in the test output.
    EXPECT_EQ(err, "");
    // The interpreter is set up and the function tables are registered before uli_run, since the
    // program's calls are looked up in them.
    uli_init(16, led_undocommit);
    ule_install();
    ull_install();
    rtp_arinstall();
    rtp_registerhost();
    int pos = -1;
    return uli_run(&pos, name.c_str(), db.c_str(), 0);
  }
  std::string log() const { return dir_.file("ar.log"); }
  // The logged lines as label -> value.
  std::map<std::string, std::string> results() const {
    std::map<std::string, std::string> m;
    for (const std::string &l : filelines(log())) {
      const size_t sp = l.find(' ');
      m[l.substr(0, sp)] = sp == std::string::npos ? "" : l.substr(sp + 1);
    }
    return m;
  }
  // The first trace in live list order, or null when there is none. It points at the layout's own
  // data, not a copy, so callers that expect one particular trace check count(LDM_ITEM_LINE)
  // first.
  static const LdmLine *trace() {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e && e->data && e->TYP == LDM_ITEM_LINE) return static_cast<const LdmLine *>(e->data);
    }
    return nullptr;
  }
  // Counts live nodes of one item type by adding the condition as 0 or 1. Nodes whose entry or
  // data is missing are left out.
  static int count(int type) {
    int c = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      c += e && e->data && e->TYP == type;
    }
    return c;
  }
};

// The numbered parameters, the router parameters and the display and pick settings.
TEST_F(ArFuncs, ParametersAnswerTheirTablesAndRefuseEverythingElse) {
  ASSERT_TRUE(tst_needprogram("opk"));
  ASSERT_EQ(rtp_loadrouter(0), 0) << msg();
  // Cleared here so that the 1 expected after the run can come only from the program's own calls.
  rtp_paramchanged() = 0;
  // Starts at a value other than the expected 0. Reading 0 back then proves that the program's -5
  // was accepted and stored as 0, not ignored.
  led_st().autosave = 7;
  // The numbers for setting and for reading do not always match: the switch set as integer 8 is
  // read back as 10, while 1 and 3 use the same number both ways. Several calls pair a refused
  // value with an accepted one, so the state checked afterwards shows which of the two took
  // effect.
  ASSERT_EQ(run("arpar", R"(
  r("setint3", ar_setintpar(3, -5));  ar_getintpar(3, i);  r("autosave", i);
  r("setint1bad", ar_setintpar(1, 2));  r("setint1", ar_setintpar(1, 1));
  ar_getintpar(1, i);  r("netvis", i);
  r("setint5", ar_setintpar(5, 3));  r("getint11", ar_getintpar(11, i));
  r("getint-1", ar_getintpar(-1, i));  r("setint7bad", ar_setintpar(7, 4));
  r("setint8", ar_setintpar(8, 1));  ar_getintpar(10, i);  r("ulswitch", i);
  r("getdbl0", ar_getdblpar(0, x));  d("listsize", x);
  r("setdbl1", ar_setdblpar(1, 0.1));  r("setdbl0", ar_setdblpar(0, 20.0));
  r("getdbl2", ar_getdblpar(2, x));
  r("setstr0", ar_setstrpar(0, "bk"));  ar_getstrpar(0, s);  fprintf(fd, "backup %s\n", s);
  r("getstr1", ar_getstrpar(1, s));  r("setstr1", ar_setstrpar(1, "x"));
  r("trksetpar31", ar_trksetpar(31, 2));  r("trksetpar31zero", ar_trksetpar(31, 0));  r("trksetparneg", ar_trksetpar(-1, 0));
  r("trksetparlow", ar_trksetpar(2, -4));
  r("trksetdistneg", ar_trksetdist(0, -1.0));  r("trksetdist", ar_trksetdist(0, 0.001));
  r("trkgetdist", ar_trkgetdist(0, x));  d("dist0", x);
  r("trksetlayat100", ar_trksetlayat(100, 1));  r("trksetlayat16", ar_trksetlayat(0, 16));
  r("setmincon9", ar_setmincon(9));  r("setmincon3", ar_setmincon(3));
  r("getmincon", ar_getmincon());
  r("setwide0", ar_setwidedraw(0.0));  r("setwide", ar_setwidedraw(0.002));
  d("getwide", ar_getwidedraw());
  r("setpick500", ar_setpickpreflay(500));  r("setpick770", ar_setpickpreflay(770));
  r("setpick1", ar_setpickpreflay(1));  r("getpick", ar_getpickpreflay());
  r("pickany", ar_pickanyelem(fig, 0));  r("pickanyfig", fig);
  r("pickkind9", ar_pickelem(fig, 9));
  r("highl99", ar_highlnet(99, 1));  r("highlmode2", ar_highlnet(0, 2));
  r("highlon", ar_highlnet(0, 1));  r("highloff", ar_highlnet(0, 0));
  r("toplay100", ar_setplantoplay(100));  r("toplay1", ar_setplantoplay(1));
  r("ask0", ar_asklayer(i, 0));  r("ask2", ar_asklayer(i, 2));  j = 6;  r("ask6", ar_asklayer(i, j));
)"),
            0)
      << uli_err.code;
  const std::map<std::string, std::string> want = {
      {"setint3", "0"},
      {"autosave", "0"},
      {"setint1bad", "-1"},
      {"setint1", "0"},
      {"netvis", "1"},
      {"setint5", "-1"},
      {"getint11", "-1"},
      {"getint-1", "-1"},
      {"setint7bad", "-1"},
      {"setint8", "0"},
      {"ulswitch", "1"},
      {"getdbl0", "0"},
      {"listsize", "13.000000"},
      {"setdbl1", "-1"},
      {"setdbl0", "0"},
      {"getdbl2", "-1"},
      {"setstr0", "0"},
      {"backup", "bk"},
      {"getstr1", "-1"},
      {"setstr1", "-1"},
      {"trksetpar31", "0"},
      {"trksetpar31zero", "-1"},
      {"trksetparneg", "-1"},
      {"trksetparlow", "-1"},
      {"trksetdistneg", "-1"},
      {"trksetdist", "0"},
      {"trkgetdist", "0"},
      {"dist0", "0.001000"},
      {"trksetlayat100", "-1"},
      {"trksetlayat16", "-1"},
      {"setmincon9", "-1"},
      {"setmincon3", "0"},
      {"getmincon", "3"},
      {"setwide0", "-1"},
      {"setwide", "0"},
      {"getwide", "0.002000"},
      {"setpick500", "-1"},
      {"setpick770", "-1"},
      {"setpick1", "0"},
      {"getpick", "1"},
      {"pickany", "-1"},
      {"pickanyfig", "-1"},
      {"pickkind9", "-1"},
      {"highl99", "-1"},
      {"highlmode2", "-1"},
      {"highlon", "0"},
      {"highloff", "0"},
      {"toplay100", "-1"},
      {"toplay1", "0"},
      {"ask0", "-1"},
      {"ask2", "-1"},
      {"ask6", "-1"},
  };
  const std::map<std::string, std::string> got = results();
  // Goes through the expected labels, so an additional log line would not fail the test. A missing
  // label ends the test before the iterator is used; it means the program never reached that call.
  for (const auto &[label, value] : want) {
    auto it = got.find(label);
    ASSERT_NE(it, got.end()) << label;
    EXPECT_EQ(it->second, value) << label;
  }
  // The half grid the engine took is the program's too (the refused 0 is not), and the next
  // router command transfers again.
  EXPECT_EQ(rte_lp().halfgrid, 2);
  EXPECT_EQ(rtp_paramchanged(), 1);
  EXPECT_EQ(rtp_shell().colorchanged, 1);
  EXPECT_EQ(led_st().backupdir, "bk");
  EXPECT_EQ(ldm_getminconmode(), 3);
  EXPECT_EQ(ldm_elem.state.T, 1);
}

// Storing traces, vias and parts, changing and deleting the stored items by their indexes, and
// renaming parts: each result, and the layout afterwards.
TEST_F(ArFuncs, StoresAndChangesWorkOnCopiesAndCheckEveryArgument) {
  ASSERT_TRUE(tst_needprogram("opk"));
  // Counted before the run, so the checks below hold relative to whatever the fixture board
  // already contains.
  const int vias = count(LDM_ITEM_UREF), parts = count(LDM_ITEM_NREF);
  // The refused ar_storepath calls leave the collected points in place: the point stored before
  // path1pt is still there when path succeeds, which gives a trace of three points. The index via
  // is unset at badfig, so that call gets -1. Deleting the via sets the variable itself to -1,
  // which is why the second delete is refused.
  ASSERT_EQ(run("arstore", R"(
  vux_storepoint(0.01, 0.01, 0);
  r("path1pt", ar_storepath(0, 0.0003));
  vux_storepoint(0.02, 0.01, 0);  vux_storepoint(0.02, 0.02, 0);
  r("pathwidth0", ar_storepath(0, 0.0));  r("pathlayer", ar_storepath(200, 0.0003));
  r("pathdoc", ar_storepath(1040, 0.0003));  r("path", ar_storepath(0, 0.0003));
  r("lastpath", lay_lastfigelem(fig));
  r("size0", ar_elemsizechg(fig, 0.0));  r("sizeneg", ar_elemsizechg(fig, -0.001));
  r("size", ar_elemsizechg(fig, 0.0005));
  r("pos", ar_elemposchg(fig, 0.05, 0.06));
  r("fix2", ar_elemfixchg(fig, 2));  r("fix", ar_elemfixchg(fig, 1));
  r("laydoc", ar_elemlaychg(fig, 1040));  r("lay", ar_elemlaychg(fig, 1));
  r("angtrace", ar_elemangchg(fig, 1.0));  r("mirrtrace", ar_elemmirrchg(fig, 1));
  r("badfig", ar_elemposchg(via, 0.0, 0.0));
  ar_drawelem(fig, 7);  ar_drawelem(fig, 2);
  r("viaempty", ar_storeuref("", 0.01, 0.01, 0.0, 0, 0));
  r("vianone", ar_storeuref("nosuch", 0.01, 0.01, 0.0, 0, 0));
  r("via", ar_storeuref("via1", 0.03, 0.01, 1.0, 5, 1));  lay_lastfigelem(via);
  r("viasize", ar_elemsizechg(via, 0.001));  r("vialay", ar_elemlaychg(via, 1));
  r("viaang", ar_elemangchg(via, 0.5));  r("viamirr2", ar_elemmirrchg(via, 2));
  r("del", ar_delelem(via));  r("delfig", via);  r("delagain", ar_delelem(via));
  r("partnext", ar_storepart("", "dip14", 0.02, 0.02, 0.0, 0));
  r("partplaced", ar_storepart("u1", "dip14", 0.02, 0.02, 0.0, 0));
  r("partnomacro", ar_storepart("x9", "nosuch", 0.02, 0.02, 0.0, 0));
  r("partmirr", ar_storepart("x9", "dip14", 0.02, 0.02, 0.0, 2));
  r("part", ar_storepart("x9", "dip14", 0.02, 0.03, 0.0, 1));
  r("namesame", ar_partnamechg("u1", "u1"));  r("nametaken", ar_partnamechg("u1", "u2"));
  r("nameempty", ar_partnamechg("", "q1"));  r("namemissing", ar_partnamechg("zz", "q1"));
  r("namenonet", ar_partnamechg("x9", "x10"));  r("name", ar_partnamechg("u1", "u7"));
  r("attrempty", ar_setnetattrib("n1", "", "v"));  r("attrnet", ar_setnetattrib("nx", "a", "v"));
  r("attrnone", ar_setnetattrib("n1", "a", "v"));
)"),
            0)
      << uli_err.code;
  // Refusal codes belong to the single function and have no common meaning. A width of 0 gives -2
  // from ar_storepath but a size of 0 gives -1 from ar_elemsizechg, and -2 from ar_elemangchg
  // means that a trace cannot be turned.
  const std::map<std::string, std::string> want = {
      {"path1pt", "-3"},    {"pathwidth0", "-2"},  {"pathlayer", "-2"}, {"pathdoc", "-2"},
      {"path", "0"},        {"lastpath", "0"},     {"size0", "-1"},     {"sizeneg", "-1"},
      {"size", "0"},        {"pos", "0"},          {"fix2", "-1"},      {"fix", "0"},
      {"laydoc", "-1"},     {"lay", "0"},          {"angtrace", "-2"},  {"mirrtrace", "-2"},
      {"badfig", "-1"},     {"viaempty", "-2"},    {"vianone", "-2"},   {"via", "0"},
      {"viasize", "-2"},    {"vialay", "-2"},      {"viaang", "0"},     {"viamirr2", "-1"},
      {"del", "0"},         {"delfig", "-1"},      {"delagain", "-1"},  {"partnext", "-2"},
      {"partplaced", "-3"}, {"partnomacro", "-4"}, {"partmirr", "-1"},  {"part", "0"},
      {"namesame", "0"},    {"nametaken", "-4"},   {"nameempty", "-1"}, {"namemissing", "-2"},
      {"namenonet", "-3"},  {"name", "0"},         {"attrempty", "-2"}, {"attrnet", "-3"},
      {"attrnone", "-4"},
  };
  const std::map<std::string, std::string> got = results();
  for (const auto &[label, value] : want) {
    auto it = got.find(label);
    ASSERT_NE(it, got.end()) << label;
    EXPECT_EQ(it->second, value) << label;
  }
  // One trace: moved as a whole (first point on the new position), wider, fixed, on layer 1.
  ASSERT_EQ(count(LDM_ITEM_LINE), 1);
  const LdmLine *t = trace();
  ASSERT_EQ(t->PN, 3);
  // Programs give lengths in their own unit; this factor converts them to layout units. The trace
  // began at (0.01, 0.01) and was moved to (0.05, 0.06), a shift of 0.04 and 0.05. Its second
  // point therefore goes from (0.02, 0.01) to (0.06, 0.06) and its third from (0.02, 0.02) to
  // (0.06, 0.07).
  const double u = ULI_TOUNITS;
  EXPECT_NEAR(t->P[0].x, 0.05 * u, 0.01);
  EXPECT_NEAR(t->P[0].y, 0.06 * u, 0.01);
  EXPECT_NEAR(t->P[1].x, 0.06 * u, 0.01);
  EXPECT_NEAR(t->P[2].y, 0.07 * u, 0.01);
  EXPECT_NEAR(t->WIDTH, 0.0005 * u, 0.01);
  EXPECT_EQ(t->LAYER, 1);
  // The fixed mark is a flag of the live node, not of the trace data, so the node is found again
  // by comparing data pointers.
  bool fixed = false;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->data == t) fixed = (n->flags & LDM_NODE_FIXED) != 0;
  EXPECT_TRUE(fixed);
  // The via went again; the part x9 was added; u1 is now u7.
  EXPECT_EQ(count(LDM_ITEM_UREF), vias);
  EXPECT_EQ(count(LDM_ITEM_NREF), parts + 1);
  // The three lookups share n. The x9 lookup has to stay last, because the mirror check reads the
  // part through n.
  LdmNode *n = nullptr;
  EXPECT_EQ(ldm_findnamedref("u7", &n), 1);
  EXPECT_NE(ldm_findnamedref("u1", &n), 1);
  ASSERT_EQ(ldm_findnamedref("x9", &n), 1);
  EXPECT_EQ(static_cast<LdmRef *>(ldm_entry(n->POOL)->data)->MIRROR, 1);
}

// Picks by kind at queued clicks: a part at u1's origin, any item there, a trace where none is.
TEST_F(ArFuncs, PicksAnswerTheItemAtTheClick) {
  ASSERT_TRUE(tst_needprogram("opk"));
  // The clicks are queued before the run because the program goes through to its end without
  // returning here. There is one for each of the three picks. The last pick finds no trace but
  // still uses up its click, as the empty queue at the end shows, and it resets fig from u1 to -1.
  for (int i = 0; i < 3; i++) click(1000, 1000);
  ASSERT_EQ(run("arpick", R"(
  r("part", ar_pickelem(fig, 3));  fprintf(fd, "partfig %s\n", fig.NAME);
  r("any", ar_pickelem(fig, 1));  fprintf(fd, "anyfig %s\n", fig.NAME);
  r("trace", ar_pickelem(fig, 2));  r("tracefig", fig);
)"),
            0);
  const std::map<std::string, std::string> got = results();
  EXPECT_EQ(got.at("part"), "0");
  EXPECT_EQ(got.at("partfig"), "u1");
  EXPECT_EQ(got.at("any"), "0");
  EXPECT_EQ(got.at("anyfig"), "u1");
  EXPECT_EQ(got.at("trace"), "-1");
  EXPECT_EQ(got.at("tracefig"), "-1");
  EXPECT_EQ(vis_iactcount(), 0);
}

// While a command other than a view command runs, every change is refused and nothing changes.
TEST_F(ArFuncs, ChangesAreRefusedWhileACommandRuns) {
  ASSERT_TRUE(tst_needprogram("opk"));
  // Imitates a running command by setting its level and id directly. Both are put back right after
  // the run.
  led_st().cmdlevel = 1;
  led_st().cmdid = 400;
  const int parts = count(LDM_ITEM_NREF);
  // The run itself still returns 0, since a refused change is an ordinary result and not a program
  // error. The path is given two points, so its -1 comes from the busy state and cannot be
  // mistaken for the -3 of a path with a single point.
  ASSERT_EQ(run("arbusy", R"(
  vux_storepoint(0.01, 0.01, 0);  vux_storepoint(0.02, 0.01, 0);
  r("path", ar_storepath(0, 0.0003));
  r("part", ar_storepart("x9", "dip14", 0.02, 0.02, 0.0, 0));
  r("name", ar_partnamechg("u1", "u7"));  r("top", ar_setplantoplay(1));
)"),
            0);
  led_st().cmdlevel = 0;
  led_st().cmdid = -1;
  const std::map<std::string, std::string> got = results();
  for (const char *label : {"path", "part", "name", "top"}) EXPECT_EQ(got.at(label), "-1") << label;
  EXPECT_EQ(count(LDM_ITEM_LINE), 0);
  EXPECT_EQ(count(LDM_ITEM_NREF), parts);
}

// A function of another program stops the program with error 10 at that call.
TEST_F(ArFuncs, AnotherProgramsFunctionStopsTheProgram) {
  ASSERT_TRUE(tst_needprogram("opk"));
  // The program compiles and fails only while running: the line logged before the foreign call is
  // there, and neither that call's result nor the line after it is.
  EXPECT_EQ(run("arlyt", R"(
  r("before", 1);
  r("lyt", lyt_getmincon());
  r("after", 1);
)",
                "#pragma ULCALLERSTD\n"),
            -1);
  EXPECT_EQ(uli_err.code, 10);
  const std::map<std::string, std::string> got = results();
  EXPECT_EQ(got.count("before"), 1u);
  EXPECT_EQ(got.count("lyt"), 0u);
  EXPECT_EQ(got.count("after"), 0u);
}

// The class of every layer code range at its edges, down to the ends of the int range (a code
// near INT_MIN once overflowed the document layer test).
TEST(ArLayerClass, EveryRangeAtItsEdgesAndTheEndsOfTheIntRange) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Each range is tested at its last code inside and its first code outside, such as 779 and 780.
  // The negative codes are not one range: -1, -5 and -6 are special, but -2 is not. The values
  // near the int limits sit where arithmetic with an offset of 1024 would overflow: kMin + 1024
  // less 1024 is exactly kMin, and any lower code would no longer fit.
  const struct {
    int layer, cls;
  } cases[] = {
      {0, RTP_LC_SIGNAL},         {99, RTP_LC_SIGNAL},        {100, RTP_LC_NONE},
      {-1, RTP_LC_SPECIAL},       {-5, RTP_LC_SPECIAL},       {-6, RTP_LC_SPECIAL},
      {-2, RTP_LC_NONE},          {-7, RTP_LC_NONE},          {767, RTP_LC_NONE},
      {768, RTP_LC_POWER},        {779, RTP_LC_POWER},        {780, RTP_LC_NONE},
      {1023, RTP_LC_NONE},        {1024, RTP_LC_DOC},         {1026, RTP_LC_DOC},
      {1027, RTP_LC_NONE},        {2608, RTP_LC_DOC},         {2610, RTP_LC_DOC},
      {2611, RTP_LC_NONE},        {2624, RTP_LC_NONE},        {kMin, RTP_LC_NONE},
      {kMin + 1, RTP_LC_NONE},    {kMin + 1024, RTP_LC_NONE}, {kMax, RTP_LC_NONE},
      {kMax - 1023, RTP_LC_NONE},
  };
  // The layer is added to the message because all cases share this one line, and a failure would
  // otherwise not show which code was wrong.
  for (const auto &c : cases) EXPECT_EQ(rtp_layerclass(c.layer), c.cls) << "layer " << c.layer;
}

}  // namespace
