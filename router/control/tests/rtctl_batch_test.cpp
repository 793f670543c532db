// The batch runner's pieces: the command string of a net visibility step, its file and
// visibility name quoted as the command-string reader reads them back; the batch list's lines
// and letters.
#include <gtest/gtest.h>

#include <string>

#include "rte_batch.h"

namespace {

// The command-string reader's reading of a quoted item starting at s (its text).
std::string readback(const std::string &s, size_t *end) {
  // Whatever character opens the item is its quote, so only that character ends the text or needs
  // a backslash before it.
  const char q = s[0];
  std::string t;
  size_t i = 1;
  for (; i < s.size() && s[i] != q; ++i) {
    // A backslash is dropped only when the quote follows it. In the quoted form of a\'b two
    // backslashes stand before the quote: the first is kept as text, the second is dropped, and
    // a\'b comes back.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == q) ++i;
    t += s[i];
  }
  *end = i + 1;
  return t;
}

TEST(RtctlBatch, NetVisibilityCommandQuotesBothNames) {
  struct Case {
    int list;
    const char *file, *name, *want;
  } cases[] = {
      {3, "/b/board.ddb", "power", "netstat:sl3:'/b/board.ddb':'power'"},
      {0, "/b/board.ddb", "power", "netstat:sl0:'/b/board.ddb':'power'"},
      {3, "/b/o'neil.ddb", "it's", "netstat:sl3:'/b/o\\'neil.ddb':'it\\'s'"},
      {0, "/b/o:x.ddb", "it's", "netstat:sl0:'/b/o:x.ddb':'it\\'s'"},
      {3, "/b/x.ddb", "a\\'b", "netstat:sl3:'/b/x.ddb':'a\\\\'b'"},
      {0, "/b/x.ddb", "back\\slash", "netstat:sl0:'/b/x.ddb':'back\\slash'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string cmd;
    ASSERT_EQ(rte_netstatcmd(c.list, c.file, c.name, &cmd), 0);
    EXPECT_EQ(cmd, c.want);
    // The reader gets both texts back unchanged.
    size_t at = std::string("netstat:sl3:").size(), end = 0;
    EXPECT_EQ(readback(cmd.substr(at), &end), c.file);
    // end counts from at and lies just past the first closing quote, on the colon, so one more
    // reaches the second item.
    EXPECT_EQ(readback(cmd.substr(at + end + 1), &end), c.name);
  }
  for (int list : {0, 3}) {
    std::string cmd = "kept";
    // A text ending in a backslash cannot be quoted, since that backslash and the closing quote
    // would read as an escaped quote. The call refuses it and leaves cmd untouched.
    EXPECT_EQ(rte_netstatcmd(list, "/b/x.ddb", "ends\\", &cmd), -1);
    EXPECT_EQ(rte_netstatcmd(list, "/b/x\\", "power", &cmd), -1);
    EXPECT_EQ(cmd, "kept");
  }
}

TEST(RtctlBatch, ListLinesAndLetters) {
  auto step = [](int type, int a1 = 0, int a2 = 0) {
    RteBatchStep s;
    s.type = type, s.arg1 = a1, s.arg2 = a2;
    return s;
  };
  struct Case {
    int n;
    RteBatchStep s;
    const char *want;
  } cases[] = {
      {1, step(0), " 1 : Einlesen"},
      {2, step(2, 3, 4), " 2 : Initiallauf(3,4)"},
      {3, step(3, 5), " 3 : SVP(5)"},
      {4, step(6, 2), " 4 : Optimierer (Fertigung)(2)"},
      {5, step(7, 9), " 5 : Laden Parameter"},
      {9, step(10, 1), " 9 : Optimierer (Compact)(1)"},
      {12, step(11), "12 : Laden Netzsichtbarkeiten"},
      {16, step(-1), "16 : ---"},
      {7, step(12), " 7 : ---"},
  };
  for (const Case &c : cases) EXPECT_EQ(rte_batchline(c.n, c.s), c.want);
  // A letter's position is its step type: e is 0, i is 2, p is 8. Capitals count the same.
  const std::string letters = "eviscrolp";
  for (size_t k = 0; k < letters.size(); ++k) {
    EXPECT_EQ(rte_steptype(letters[k]), int(k)) << letters[k];
    EXPECT_EQ(rte_steptype(char(letters[k] - 'a' + 'A')), int(k)) << letters[k];
  }
  // The character is printed as a number because a blank or a zero byte would not show in the
  // message.
  for (char c : {'-', 'x', ' ', '\0'}) EXPECT_EQ(rte_steptype(c), -1) << int(c);
  ASSERT_NE(rte_stepkind(3), nullptr);
  EXPECT_STREQ(rte_stepkind(3)->dialogtext, "SMD-Via vorverlegen");
  EXPECT_EQ(rte_stepkind(-1), nullptr);
  EXPECT_EQ(rte_stepkind(12), nullptr);
}

}  // namespace
