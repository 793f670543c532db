// The style byte of a text through popup 103's entries in sequence.
#include <gtest/gtest.h>

#include <vector>

#include "sed_textcmd.h"

namespace {

TEST(DgrTextCmd, StyleEntries) {
  struct Case {
    const char *what;
    int start;
    std::vector<int> entries;
    int want;
  } cases[] = {
      // Right-aligned after centred in width leaves only right-aligned; and back.
      {"right after centred", 0, {16, 18}, SED_TS_RIGHT},
      {"centred after right", 0, {18, 16}, SED_TS_CENTREW},
      // The other style entries only add their bits.
      {"frames", SED_TS_COMMENT, {12, 13, 14, 15, 17}, 0x5f},
      // Standard text clears every bit; comment text sets only bit value 1.
      {"standard", 0xff, {10}, 0},
      {"comment", 0xfe, {11}, SED_TS_COMMENT},
      // Entries outside the style entries leave the byte.
      {"other entries", 0x21, {0, 4, 9, 19, 20}, 0x21},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int style = c.start;
    for (int e : c.entries) style = sed_textstyle(style, e);
    EXPECT_EQ(style, c.want);
  }
}

}  // namespace
