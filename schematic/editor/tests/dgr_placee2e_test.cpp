// Placement commands end to end (dgr_runfx.h): each step undone and redone token for token, the
// plans after the steps in golden/run_placeauto.txt.
#include "dgr_runfx.h"
#include "sed_partlist.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// A symbol without name pattern (two pins), one of three pins, the standard label macro and the
// module port label macro.
const char *kMore =
    "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\n  poly 0 0 0 20 0\nend\n"
    "symbol tri\n  header -2 -2 22 12\n  pin 1 0 0\n  pin 2 20 0\n  pin 3 10 10\nend\n"
    "label standard\n  mode 2\n  pin \"#\" 0 0\nend\n"
    "label port\n  mode 2\n  pin \"#\" 0 0\nend\n";

TEST_F(RunE2e, PlacementsWithAutomaticNames) {
  fixture("  header 0 0 2000 1000\n  part r1 res 100 100\n  wire 0 400 1000 400\n", kMore);
  // The part list holds n1000 and a name marker n1001: automatic names start at n1002.
  DdbHandle h = ddb_open(dir.file("fixture.ddb").c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "n1000", "plan1"), 0);
  ASSERT_EQ(ddb_elemcreate(h, 250, "n1001", 0), 0);
  ASSERT_EQ(ddb_writeint(h, 0), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
  std::vector<Step> v = golden("dgr_run_placeauto", "run_placeauto.txt");
  ASSERT_EQ(v.size(), 11u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    const bool refused =
        s.label == "next before any" || s.label == "hash alone" || s.label == "keep";
    EXPECT_EQ(listing(s.after) == listing(s.before), refused);
  }
  EXPECT_NE(out.find("hash alone left: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("keep left: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

}  // namespace
