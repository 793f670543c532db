// The post-command net update: the merge warning once per join of two named nets, none for
// generated names or under the warning mask, again after the nets were separated and joined, a
// join through pins under the connection rule; lack of memory; no element; an overdrawn work area;
// pending tag updates.
#include <string>
#include <vector>

#include "dgr_basefx.h"
#include "sed_con.h"
#include "sed_load.h"
#include "sed_netupd.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "tst_alloc.h"
#include "vis_open.h"
#include "vis_svc.h"

using namespace dgrbase;

namespace {

const char *kPlan =
    "plan p1\n  header 0 0 500 300\n  label a lab 0 0\n  label b lab 0 20\n"
    "  wire 0 0 50 0\n  wire 0 20 50 20\n  wire 100 0 150 0\nend\n";

// The entry whose number changed ("b" takes the number of "a") is named first.
const char *kWarnAB = "WARNUNG: Netze 'b' und 'a' wurden zusammengefasst!";

class NetUpdate : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    ASSERT_EQ(sed_loadelem(design(kPlan).c_str(), 800, "p1"), 0);
    schvtest::boxes().clear();
  }
  // Adds a connection segment (connection units) and arms the merge check; its line node.
  static SedNode *connect(int x1, int y1, int x2, int y2) {
    SedNode *out = nullptr;
    EXPECT_EQ(sed_addconseg(x1, y1, x2, y2, -1, 0, &out, nullptr), 0);
    sed_ipar(SED_IP_NETJOIN) = 1;
    sed_elem.netrebuild = 1;
    return out;
  }
  static int warnings() {
    int n = 0;
    for (const std::string &b : schvtest::boxes()) n += b.find("wurden zusammengefasst") != b.npos;
    return n;
  }
};

TEST_F(NetUpdate, WarnsOncePerJoinAndAgainAfterSeparating) {
  SedNode *join = connect(50, 0, 50, 20);
  EXPECT_EQ(sed_netupdate(), 1);
  ASSERT_EQ(warnings(), 1);
  EXPECT_NE(schvtest::boxes()[0].find(kWarnAB), std::string::npos) << schvtest::boxes()[0];
  EXPECT_EQ(sed_ipar(SED_IP_NETJOIN), 0);
  EXPECT_EQ(sed_netpaircount(), 1);
  // Further updates while they stay joined: nothing.
  connect(50, 20, 80, 20);
  EXPECT_EQ(sed_netupdate(), 1);
  EXPECT_EQ(sed_netupdate(), 0);
  EXPECT_EQ(warnings(), 1);
  // Separated by an armed update: the pair goes; joined again: the warning again.
  sed_noderetire(join);
  sed_ipar(SED_IP_NETJOIN) = 1;
  sed_elem.netrebuild = 1;
  EXPECT_EQ(sed_netupdate(), 1);
  EXPECT_EQ(sed_netpaircount(), 0);
  EXPECT_EQ(warnings(), 1);
  connect(50, 0, 50, 20);
  EXPECT_EQ(sed_netupdate(), 1);
  EXPECT_EQ(warnings(), 2);
}

TEST_F(NetUpdate, NoWarningForGeneratedNamesUnarmedOrMasked) {
  // A named net joined with one that only has a generated name.
  connect(50, 0, 100, 0);
  EXPECT_EQ(sed_netupdate(), 1);
  // Not armed.
  SedNode *out = nullptr;
  ASSERT_EQ(sed_addconseg(0, 0, 0, 20, -1, 0, &out, nullptr), 0);
  sed_elem.netrebuild = 1;
  EXPECT_EQ(sed_netupdate(), 1);
  EXPECT_EQ(warnings(), 0);
  EXPECT_EQ(sed_netpaircount(), 0);
  // Masked: no warning, and the list neither grows nor is pruned.
  sed_noderetire(out);
  sed_elem.netrebuild = 1;
  ASSERT_EQ(sed_netupdate(), 1);
  ASSERT_EQ(sed_netpairadd("x", "y"), 0);
  sed_ipar(SED_IP_MSGMASK) = 2;
  connect(50, 0, 50, 20);
  EXPECT_EQ(sed_netupdate(), 1);
  EXPECT_EQ(warnings(), 0);
  ASSERT_EQ(sed_netpaircount(), 1);
  EXPECT_STREQ(sed_netpairat(0)->first, "x");
}

// Under the connection rule "conmode" 1 pins whose contact areas overlap join: "a" reaches pin
// 1 of R1, "b" pin 1 of R2 three units above it. Switching the rule on joins the two named nets
// through the pins (one warning); off again, they part and the pair goes.
TEST_F(NetUpdate, PinsJoiningUnderTheConnectionRuleWarnOnce) {
  const char *plan =
      "plan p2\n  header 0 0 500 300\n  label a lab 0 0\n  label b lab 0 20\n"
      "  part R1 res 50 0\n  part R2 res 50 3\n"
      "  wire 0 0 50 0\n  wire 0 20 50 20\n  wire 50 3 50 20\nend\n";
  ASSERT_EQ(sed_loadelem(design(plan, "pins.ddb").c_str(), 800, "p2"), 0);
  ASSERT_NE(netnum("a"), -1);
  EXPECT_NE(netnum("a"), netnum("b"));
  EXPECT_EQ(warnings(), 0);
  for (int conmode : {1, 0}) {
    SCOPED_TRACE(conmode);
    ASSERT_EQ(sed_setruleint(0, 0, nullptr, "conmode", conmode, 0), 0);
    sed_ipar(SED_IP_NETJOIN) = 1;
    sed_elem.netrebuild = 1;
    EXPECT_EQ(sed_netupdate(), 1);
    EXPECT_EQ(sed_elem.conmode, conmode);
    EXPECT_EQ(netnum("a") == netnum("b"), conmode == 1);
    ASSERT_EQ(warnings(), 1);
    EXPECT_NE(schvtest::boxes()[0].find(kWarnAB), std::string::npos) << schvtest::boxes()[0];
    EXPECT_EQ(sed_netpaircount(), conmode);
  }
}

TEST_F(NetUpdate, LackOfMemoryClosesThePathGroup) {
  connect(50, 0, 50, 20);
  int failed = 0;
  for (long n = 1; n < 10000; n++) {
    sed_elem.netrebuild = 1;
    sed_ipar(SED_IP_NETJOIN) = 1;
    tst_failalloc(n);
    int rc = sed_netupdate();
    bool fired = tst_allocfired();
    tst_failalloc(0);
    EXPECT_EQ(vis_svc.pathnest, 0) << n;
    if (!fired) break;
    if (rc == -1) {
      failed++;
      EXPECT_EQ(msgline(), "Zu wenig Speicherplatz!") << n;
    }
    sed_freenetpairs();
  }
  EXPECT_GT(failed, 0);
  // Afterwards the update works again.
  sed_elem.netrebuild = 1;
  EXPECT_EQ(sed_netupdate(), 1);
}

TEST_F(NetUpdate, NoElementOverdrawnAreaAndPendingTags) {
  // An overdrawn work area is redrawn before the rebuild; without an element: the start screen.
  vis_open.redrawreq = 1;
  EXPECT_EQ(sed_netupdate(), 0);
  sed_closeelem();
  sed_elem.modified = 1;
  EXPECT_EQ(sed_netupdate(), 0);
  EXPECT_EQ(sed_elem.modified, 0);
  vis_open.redrawreq = 0;

  // Pending tag updates run after the first rebuild; a rebuild follows; a failure gives -1.
  static std::vector<std::string> *s_calls = &calls();
  sed_tagupdatehook = [] {
    s_calls->push_back("tags");
    return 1;
  };
  calls().clear();
  EXPECT_EQ(sed_netupdate(), 1);
  EXPECT_EQ(calls(), std::vector<std::string>{"tags"});
  sed_tagupdatehook = [] { return -1; };
  EXPECT_EQ(sed_netupdate(), -1);
  EXPECT_EQ(vis_svc.pathnest, 0);
  sed_tagupdatehook = nullptr;
}

}  // namespace
