// Editor parameters by number: the host's table, the window library's share and the runtime's
// own numbers through vux_get*par / vux_set*par, with rules, unit conversion and unknown numbers.
#include "ddb.h"
#include "uled_host.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

using Par = Uled;

TEST_F(Par, IntegerRulesAndTables) {
  C c;
  struct Case {
    int number, set, setrc, read;
  } cases[] = {
      {0, 5, 0, 1},     // boolean stores 1
      {0, 0, 0, 0},     //
      {27, 5, -1, 20},  // read only
      {15, 3, -1, 0},   // out of range
      {15, 2, 0, 2},    //
      {14, 0, -1, 3},   // at least 1
      {14, 9, 0, 9},    //
      {13, 7, 0, 1},    // read-only flag of the element
      {34, -2, 0, 1},   // repeat request of the command loop
      {4, 3, -1, 0},    // window library: display state 0..2
      {4, 2, 0, 2},     //
      {12, 16, -1, 0},  // window library: option bits 0..15
      {41, 1, -1, 47},  // window library: feature set, read only
      {52, 0, 0, 0},    // window library: default button
      {49, 1, -1, 0},   // runtime: point count, read only
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.number);
    EXPECT_EQ(c.ri("vux_setintpar", {C::I(k.number), C::I(k.set)}), k.setrc);
    EXPECT_EQ(c.ri("vux_getintpar", {C::I(k.number), C::I(-99)}), 0);
    EXPECT_EQ(c.ai(2), k.read);
  }
  EXPECT_EQ(vis_view.state, 2);
}

TEST_F(Par, UnknownNumbersAnswerMinusOneWithTypedCells) {
  C c;
  for (int n : {-1, 2, 53, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(c.ri("vux_getintpar", {C::I(n), C::S("x")}), -1);
    EXPECT_EQ(c.arg(2)->type, ULI_INT);
    EXPECT_EQ(c.ri("vux_setintpar", {C::I(n), C::I(1)}), -1);
    EXPECT_EQ(c.ri("vux_getdblpar", {C::I(n + 100), C::I(4)}), -1);
    EXPECT_EQ(c.arg(2)->type, ULI_DBL);
    EXPECT_EQ(c.ri("vux_getstrpar", {C::I(n + 100), C::S("keep")}), -1);
    EXPECT_EQ(c.as(2), "keep");
  }
  EXPECT_EQ(c.ri("vux_getintpar", {C::I(0)}), -1);  // missing reference argument
  EXPECT_EQ(c.ri("vux_setintpar", {C::I(0)}), -1);
}

TEST_F(Par, DoublesConvertLengthsAndFollowTheirRules) {
  C c;
  EXPECT_EQ(c.ri("vux_setdblpar", {C::I(6), C::D(0.001)}), 0);
  EXPECT_NEAR(ted().alignx, 37.795275590551178, 1e-9);
  c.call("vux_getdblpar", {C::I(6), C::D(0)});
  EXPECT_NEAR(c.ad(2), 0.001, 1e-15);
  c.call("vux_getdblpar", {C::I(7), C::D(0)});
  EXPECT_DOUBLE_EQ(c.ad(2), -1);
  // The split factor of the element selection (window library).
  struct Case {
    double set, read;
  } split[] = {{0.3, 0.7}, {0.99, 0.75}, {0.05, 0.95}, {0.04, 0.75}};
  for (const Case &k : split) {
    EXPECT_EQ(c.ri("vux_setdblpar", {C::I(11), C::D(k.set)}), 0);
    c.call("vux_getdblpar", {C::I(11), C::D(0)});
    EXPECT_DOUBLE_EQ(c.ad(2), k.read) << k.set;
  }
  // Double 8 reports the dialog named by integer 16 and resets 16, also on failure.
  EXPECT_EQ(c.ri("vux_setintpar", {C::I(16), C::I(-1)}), 0);
  EXPECT_EQ(c.ri("vux_getdblpar", {C::I(8), C::D(0)}), -1);
  c.call("vux_getintpar", {C::I(16), C::I(0)});
  EXPECT_EQ(c.ai(2), -1);
  EXPECT_EQ(c.ri("vux_setintpar", {C::I(16), C::I(4711)}), 0);
  EXPECT_EQ(c.ri("vux_getdblpar", {C::I(8), C::D(0)}), -1);
  c.call("vux_getintpar", {C::I(16), C::I(0)});
  EXPECT_EQ(c.ai(2), -1);
  // Dialog size: width stored.
  EXPECT_EQ(c.ri("vux_setdblpar", {C::I(0), C::D(50)}), 0);
  c.call("vux_getdblpar", {C::I(0), C::D(0)});
  EXPECT_DOUBLE_EQ(c.ad(2), 50);
  EXPECT_EQ(c.ri("vux_setdblpar", {C::I(12), C::D(5)}), 0);  // ignored
}

TEST_F(Par, StringsOfHostLibraryAndRuntime) {
  C c;
  ted().comment = "Platine";
  EXPECT_EQ(c.ri("vux_setstrpar", {C::I(0), C::S("Platine")}), 0);
  EXPECT_EQ(ted().modified, 0);
  EXPECT_EQ(c.ri("vux_setstrpar", {C::I(0), C::S("")}), 0);
  EXPECT_EQ(ted().modified, 1);
  std::string longname(60, 'n');
  EXPECT_EQ(c.ri("vux_setstrpar", {C::I(1), C::S(longname.c_str())}), 0);
  EXPECT_EQ(ted().elemname, std::string(40, 'n'));
  EXPECT_EQ(c.ri("vux_setstrpar", {C::I(20), C::S("Projekt")}), 0);
  c.call("vux_getstrpar", {C::I(20), C::S("")});
  EXPECT_EQ(c.as(2), "Projekt");
  EXPECT_EQ(c.ri("vux_setstrpar", {C::I(7), C::S("&Loeschen")}), 0);
  EXPECT_EQ(ted().calls.back(), "undoname(&Loeschen)");
  EXPECT_EQ(c.ri("vux_setstrpar", {C::I(14), C::S("/tmp/a.txt")}), 0);
  c.call("vux_getstrpar", {C::I(14), C::S("")});
  EXPECT_EQ(c.as(2), "/tmp/a.txt");
  // A file a program opens for writing or appending becomes the file written last; one opened
  // for reading leaves it.
  const std::string out = testing::TempDir() + "uled_par_written.txt";
  struct Case {
    int mode;
    const char *before, *after;  // after: null for the file opened
  } cases[] = {
      {1, "/tmp/a.txt", nullptr}, {2, "/tmp/a.txt", nullptr}, {0, "/tmp/a.txt", "/tmp/a.txt"}};
  for (const Case &k : cases) {
    ASSERT_EQ(c.ri("vux_setstrpar", {C::I(14), C::S(k.before)}), 0);
    int h = c.ri("fopen", {C::S(out.c_str()), C::I(k.mode)});
    ASSERT_GE(h, 0) << k.mode;
    c.call("fclose", {C::I(h)});
    c.call("vux_getstrpar", {C::I(14), C::S("")});
    EXPECT_EQ(c.as(2), k.after ? k.after : out) << k.mode;
  }
  EXPECT_EQ(c.ri("vux_getstrpar", {C::I(15), C::S("")}), 0);
  EXPECT_FALSE(c.as(2).empty());
  EXPECT_EQ(c.ri("vux_setstrpar", {C::I(15), C::S("x")}), -1);  // host name: read only
  EXPECT_EQ(c.ri("vux_getstrpar", {C::I(16), C::S("")}), -1);   // write only
}

TEST_F(Par, RuntimeNumbersFollowListAndDatabaseError) {
  C c;
  ddb_error.code = DDB_ERR_NOTFOUND;
  EXPECT_EQ(c.ri("vux_setintpar", {C::I(10), C::I(0)}), -1);
  c.call("vux_getintpar", {C::I(10), C::I(0)});
  EXPECT_EQ(c.ai(2), 128);
  c.call("vux_storepoint", {C::D(0), C::D(0), C::I(0)});
  c.call("vux_storepoint", {C::D(0.01), C::D(0), C::I(0)});
  c.call("vux_getintpar", {C::I(49), C::I(0)});
  EXPECT_EQ(c.ai(2), 2);
}

}  // namespace
