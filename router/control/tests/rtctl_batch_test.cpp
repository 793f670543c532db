// The batch runner's command string of a net visibility step: file and visibility name quoted
// as the command-string reader reads them back.
#include <gtest/gtest.h>

#include <string>

#include "rte_batch.h"

namespace {

// The command-string reader's reading of a quoted item starting at s (its text).
std::string readback(const std::string &s, size_t *end) {
  const char q = s[0];
  std::string t;
  size_t i = 1;
  for (; i < s.size() && s[i] != q; ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == q) ++i;
    t += s[i];
  }
  *end = i + 1;
  return t;
}

TEST(RtctlBatch, NetVisibilityCommandQuotesBothNames) {
  struct Case {
    const char *file, *name, *want;
  } cases[] = {
      {"/b/board.ddb", "power", "netstat:sl3:'/b/board.ddb':'power'"},
      {"/b/o'neil.ddb", "it's", "netstat:sl3:'/b/o\\'neil.ddb':'it\\'s'"},
      {"/b/x.ddb", "a\\'b", "netstat:sl3:'/b/x.ddb':'a\\\\'b'"},
      {"/b/x.ddb", "back\\slash", "netstat:sl3:'/b/x.ddb':'back\\slash'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string cmd;
    ASSERT_EQ(rte_netstatcmd(c.file, c.name, &cmd), 0);
    EXPECT_EQ(cmd, c.want);
    // The reader gets both texts back unchanged.
    size_t at = std::string("netstat:sl3:").size(), end = 0;
    EXPECT_EQ(readback(cmd.substr(at), &end), c.file);
    EXPECT_EQ(readback(cmd.substr(at + end + 1), &end), c.name);
  }
  std::string cmd = "kept";
  EXPECT_EQ(rte_netstatcmd("/b/x.ddb", "ends\\", &cmd), -1);
  EXPECT_EQ(rte_netstatcmd("/b/x\\", "power", &cmd), -1);
  EXPECT_EQ(cmd, "kept");
}

}  // namespace
