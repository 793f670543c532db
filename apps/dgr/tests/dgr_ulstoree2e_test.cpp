// The creation functions of programs end to end (dgr_runfx.h, program
// tests/ul/dgr_run_ulstore.opk): each creation undone and redone as one step, the plans after
// them in golden/run_ulstore.txt, the refusals changing nothing.
#include "dgr_runfx.h"

namespace {

using UlStoreE2e = dgrrun::RunE2e;

TEST_F(UlStoreE2e, ProgramCreations) {
  fixture("  header 0 0 2000 1000\n  markerref 0 junction\n  part r1 res 1700 900\n");
  std::vector<dgrrun::Step> v = golden("dgr_run_ulstore", "run_ulstore.txt");
  const struct {
    const char *label;
    int rc;
  } want[] = {
      {"poly of one point", -3},
      {"contact area in a plan", -1},
      {"type 2", -1},
      {"type 6", -2},
      {"line ending at an arc centre", -3},
      {"line", 0},
      {"area", 0},
      {"text", 0},
      {"$ text below 0", 0},
      {"texts refused", -2222},
      {"connection", 0},
      {"bus", 0},
      {"diagonal step", -3},
      {"name text position", 0},
      {"no new position", 0},
      // -2 a text, -1 size 0, -1 mirror 2, -1 a name of 41 characters
      {"text positions refused", -2111},
  };
  ASSERT_EQ(v.size(), sizeof want / sizeof want[0]) << out;
  for (size_t k = 0; k < v.size(); k++) {
    SCOPED_TRACE(v[k].label);
    EXPECT_EQ(v[k].label, want[k].label);
    EXPECT_EQ(v[k].rc, want[k].rc);
    // a refusal changes nothing
    if (v[k].rc != 0) {
      EXPECT_EQ(tokens(800, v[k].after), tokens(800, v[k].before));
    }
  }
  EXPECT_NE(out.find("text size 0.003000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("line last: elem 0 typ 1, conseg -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("text last: elem 0 typ 5, conseg -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("connection last: elem 0 typ 2, conseg 0\n"), std::string::npos) << out;
  // the name text's own position relative to R1 at (170, 90) mm
  EXPECT_NE(out.find("reftext '$' at 0.0050 0.0050 size 0.0020\n"), std::string::npos) << out;
  EXPECT_NE(tokens(800, v[13].after), tokens(800, v[13].before));
}

}  // namespace
