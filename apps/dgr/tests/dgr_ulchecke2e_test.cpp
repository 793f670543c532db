// The single checks, prompts, settings and the net highlight of programs end to end (dgr_runfx.h,
// program tests/ul/dgr_run_ulcheck.opk): the results as a table, the changes undone and redone as
// one step each.
#include "dgr_runfx.h"

namespace {

using UlCheckE2e = dgrrun::RunE2e;

TEST_F(UlCheckE2e, ProgramChecksAndSettings) {
  fixture(
      "  header 0 0 2000 1000\n  part r1 res 100 100\n  text hello 500 500\n"
      "  wire 0 100 1000 100\n  wire 500 100 500 300\n");
  std::vector<dgrrun::Step> v = run("dgr_run_ulcheck");
  ASSERT_EQ(v.size(), 3u) << out;
  EXPECT_EQ(v[0].label, "defsegbus");
  EXPECT_NE(tokens(800, v[0].after), tokens(800, v[0].before));
  EXPECT_EQ(v[1].label, "setpartattrib");
  // -3 no such symbol, -2 and -2 empty names, -1 tag data of a text, -1 without a pin name
  EXPECT_EQ(v[2].rc, -32211);
  EXPECT_EQ(out,
            "chkattrname '$val': 0\n"
            "chkattrname '$?val': -1\n"
            "chkattrname '$': -1\n"
            "chkattrname '$llname': -1\n"
            "chkattrname '$pltdatede': -1\n"
            "chkattrname '$Pltdatede': -1\n"
            "chkattrname '$PLTdatede': 0\n"
            "chkattrname '$pltnothing': 0\n"
            "chkattrname '$plttime1': 0\n"
            "chkattrname 'val': -1\n"
            "chkattrname '': -1\n"
            "chkattrname '$val\x03"
            "part\x03"
            "': 0\n"
            "chkattrname 'val\x03"
            "$part\x03"
            "': -1\n"
            "chkattrname '$val\x03"
            "part': 0\n"
            "checkjunctplot at the tee 0\n"
            "drawelem 1: 0, 4: -1, 5: -1\n"
            "defsegbus bus flag 1\n"
            "defsegbus: 0 undo 0 redo 0 snapshots 0 1 2 3\n"
            "askrefname 0 'r7'\n"
            "askrefname left: 0\n"
            "attribute '4k7'\n"
            "setpartattrib: 0 undo 0 redo 0 snapshots 4 5 6 7\n"
            "refused: -32211 once snapshots 8 9\n"
            "highlight display 0 0, after highlnet -1: 1 0\n"
            "net found 1: mode 0 reads 1, mode 1: 1 0, mode 0 again: 1 1, no such net: 0 0\n"
            "queue 0\n");
}

}  // namespace
