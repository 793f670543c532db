// Running the design rule check: the counting checks of an element being placed (modes, shorts
// only, self-exclusion, conflict list), one element against one other, the post-command check
// with undo, the recheck, the batch check with its pruning of hidden identifiers and its abort,
// and the short-circuit flags.
#include <algorithm>
#include <cstring>

#include "drc_run_board.h"

namespace {

using namespace drcfx;

// Adds nothing to DrcBoard; the marker, the progress callback, their logs (marks, progcalls),
// abortat and builders such as via, trace and put come from the shared fixture code.
class RunTest : public DrcBoard {};

// A pad of net 1 at the origin (half size 0.5 mm) and, 0.2 mm beside its edge, the checked via.
TEST_F(RunTest, CheckElemModesAndLevels) {
  // la and lb are two levels of net 1 and lc is one of net 2, so a pad on lb can be met by its own
  // level, by another level of its net and by a foreign net.
  const int la = level(1), lb = level(1), lc = level(2);
  int ps = padstack("ps", 0.5 * MM);
  LdmNode *pad = put(via(0, 0, 0, 0, 0, ps), {lb});
  boxes();
  const int v = via(0, 0, 0, 0, 0, ps);
  const double x = 1.2 * MM;  // pad edges 0.2 mm apart
  // m is the sixth argument of the check. With 1, levels of one net do not conflict; with 0, only
  // the pad's own level is spared, so la counts; with 2, the pair counts as if no level were
  // given.
  struct Case {
    const char *name;
    int level, m, want;
  } cases[] = {
      {"same net on another level, mode 1", la, 1, 0},
      {"same net on another level, mode 0", la, 0, 1},
      {"the pad's own level never counts", lb, 0, 0},
      {"another net, mode 1", lc, 1, 1},
      {"no level", la, 2, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(drc_checkelem(v, x, 0, 0, c.level, c.m, 0, 5, nullptr), c.want) << c.name;
  // The gap grows from 0.2 to 0.31 mm, just past the default minimum distance of 0.3 mm, so even a
  // foreign net no longer counts.
  EXPECT_EQ(drc_checkelem(v, x + 0.11 * MM, 0, 0, lc, 0, 0, 5, nullptr), 0) << "0.31 mm apart";
  EXPECT_EQ(drc_checkelem(v, x, 0, 0, lc, 0, 0, 5, pad), 0) << "the pad excluded";
  EXPECT_EQ(drc_errcount(), 0) << "counting records nothing";
}

TEST_F(RunTest, CheckElemOfAnEmptyEntryGivesOne) {
  const int empty = line(0, 10, {});
  // This trace is an entry only and is never placed, so the 1 expected from the next check cannot
  // come from a neighbour on the board.
  const int far = trace(0, 10, 5000, 0, 6000, 0);
  boxes();
  EXPECT_EQ(drc_checkelem(empty, 0, 0, 0, DRC_NOLEVEL, 2, 0, 5, nullptr), 1);
  EXPECT_EQ(drc_checkpair(empty, 0, 0, 0, -1, far, -1, 2, 0, 5), 1);
  EXPECT_EQ(drc_checkpair(far, 0, 0, 0, -1, empty, -1, 2, 0, 5), 1);
  EXPECT_EQ(drc_checkpair(far, 0, 0, 0, -1, far, -1, 2, 0, 5), 1) << "an entry against itself";
}

TEST_F(RunTest, ShortsOnlyCountsTouchingPairs) {
  const int la = level(1), lc = level(2);
  int ps = padstack("ps", 0.5 * MM);
  put(via(0, 0, 0, 0, 0, ps), {la});
  boxes();
  const double w = 0.2 * MM;
  // A trace whose edge lies 0.1 mm from the pad, and one running into it.
  int apart = trace(0, w, 0.6 * MM + w / 2, -2 * MM, 0.6 * MM + w / 2, 2 * MM);
  // The centre line at 0.4 mm and half a width of 0.1 mm give copper from 0.3 to 0.5 mm, inside
  // the pad, which reaches to 0.5 mm.
  int into = trace(0, w, 0.4 * MM, -2 * MM, 0.4 * MM, 2 * MM);
  // The seventh argument restricts the count to touching pairs. A gap of 0.1 mm breaks the 0.3 mm
  // distance without touching, hence 0 with it and 1 without it.
  EXPECT_EQ(drc_checkelem(apart, 0, 0, 0, lc, 0, 1, 5, nullptr), 0);
  EXPECT_EQ(drc_checkelem(apart, 0, 0, 0, lc, 0, 0, 5, nullptr), 1);
  EXPECT_EQ(drc_checkelem(into, 0, 0, 0, lc, 0, 1, 5, nullptr), 1);
}

TEST_F(RunTest, CheckElemGivesBackTheNetOfAPlacedPath) {
  const int l = level(7);
  int t = trace(0, 10, 0, 0, 100, 0);
  LdmNode *n = put(t, {l});
  boxes();
  auto *line = static_cast<LdmLine *>(ldm_entry(t)->data);
  // The value 3 differs from net 7 of level l, so a net written during the check and not put back
  // would show.
  line->TREE = 3;
  EXPECT_EQ(drc_checkelem(t, 0, 0, 0, l, 0, 0, 5, n), 0);
  EXPECT_EQ(line->TREE, 3) << "the layout is not changed by a counting check";
  // With no own node passed, the check leaves the net of the given level in the entry. A caller
  // that goes on using such an entry must expect TREE to have changed.
  int tmp = trace(0, 10, 0, 500, 100, 500);
  EXPECT_EQ(drc_checkelem(tmp, 0, 0, 0, l, 0, 0, 5, nullptr), 0);
  EXPECT_EQ(static_cast<LdmLine *>(ldm_entry(tmp)->data)->TREE, 7) << "a temporary entry keeps it";
}

// Two pins of one part whose pads lie 0.2 mm apart.
TEST_F(RunTest, SelfExclusionOfOnePart) {
  int ps = padstack("ps", 0.5 * MM, 0);
  int pkg = macro(101, "pkg");
  // The pin centres lie 1.2 mm apart; less two half pads of 0.5 mm, that leaves a gap of 0.2 mm,
  // which is too small for two different nets.
  chain(pkg, {ref("1", -0.6 * MM, 0, 0, 0, 0, ps), ref("2", 0.6 * MM, 0, 0, 0, 0, ps)});
  LdmNode *part = put(ref("U1", 0, 0, 0, 0, 0, pkg), {level(1), level(2)});
  boxes();
  ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0);
  ASSERT_EQ(drc_errcount(), 1);
  EXPECT_TRUE(names(DRC_ERR_DIST, part, part));
  // The first argument switches self-exclusion on, so the same gap between pins of one part gives
  // no record, and the record of the previous pass is gone too.
  ASSERT_EQ(drc_batch(1, 5, marker, nullptr), 0);
  EXPECT_EQ(drc_errcount(), 0);
  // The online check of the part entry excludes its own temporary node.
  const int entry = part->POOL;
  // The entry is tried 5 mm away from the placed part, so only its own two pins are close enough
  // to conflict, and 0 shows that they are not compared with each other.
  EXPECT_EQ(drc_checkelem(entry, 0, 5 * MM, 0, -1, 2, 0, 5, nullptr), 0);
}

TEST_F(RunTest, ConflictListCollectsEveryConflictingNode) {
  int ps = padstack("ps", 0.5 * MM);
  LdmNode *a = put(via(0, 0, 0, 0, 0, ps), {level(1)});
  // The checked via will stand at 1.2 mm, midway between a and b and 0.2 mm from the edge of each,
  // while the third via at 10 mm stays clear.
  LdmNode *b = put(via(2.4 * MM, 0, 0, 0, 0, ps), {level(2)});
  put(via(10 * MM, 0, 0, 0, 0, ps), {level(3)});
  boxes();
  const int v = via(0, 0, 0, 0, 0, ps);
  EXPECT_EQ(drc_checkelem(v, 1.2 * MM, 0, 0, -1, 2, 0, 5, nullptr), 1) << "stops at the first";
  drc_setconflictlist(1);
  EXPECT_EQ(drc_checkelem(v, 1.2 * MM, 0, 0, -1, 2, 0, 5, nullptr), 2);
  std::vector<LdmNode *> list;
  // The conflicting nodes are chained through their own nextconf field. Their order is not part of
  // the contract, so both orders are accepted below.
  for (LdmNode *n = ldm_tab.conflicts; n; n = n->nextconf) list.push_back(n);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE((list == std::vector<LdmNode *>{a, b} || list == std::vector<LdmNode *>{b, a}));
  EXPECT_EQ(drc_checkelem(v, 20 * MM, 0, 0, -1, 2, 0, 5, nullptr), 0);
  EXPECT_EQ(ldm_tab.conflicts, nullptr) << "emptied by the next counting check";
}

TEST_F(RunTest, CheckPairComparesWithTheOtherEntryOnly) {
  int ps = padstack("ps", 0.5 * MM);
  put(via(1.2 * MM, 0, 0, 0, 0, ps), {level(3)});  // a placed neighbour is not looked at
  boxes();
  // Both ends of the live list are kept to show that the node made for the other entry is unlinked
  // again after each call.
  LdmNode *head = ldm_tab.livehead, *tail = ldm_tab.livetail;
  const int a = via(0, 0, 0, 0, 0, ps);
  // The near edge of this trace is at 1.9 mm. With a at 1.2 mm its pad ends at 1.7 mm and the gap
  // is 0.2 mm, a conflict; with a at 0 the gap is 1.4 mm.
  const int b = trace(0, 0.2 * MM, 2 * MM, -MM, 2 * MM, MM);
  EXPECT_EQ(drc_checkpair(a, 1.2 * MM, 0, 0, level(1), b, level(2), 0, 0, 5), 1);
  EXPECT_EQ(drc_checkpair(a, 0, 0, 0, level(1), b, level(2), 0, 0, 5), 0);
  EXPECT_EQ(ldm_tab.livehead, head);
  EXPECT_EQ(ldm_tab.livetail, tail);
  drc_setconflictlist(1);
  EXPECT_EQ(drc_checkpair(a, 1.2 * MM, 0, 0, level(1), b, level(2), 0, 0, 5), 1);
  EXPECT_EQ(ldm_tab.conflicts, nullptr) << "the temporary other node is not left on the list";
}

// The post-command check: a trace deleted at one level and restored by undo.
TEST_F(RunTest, UndoRestoresATraceAndItsError) {
  int ps = padstack("ps", 0.5 * MM);
  put(via(0, 0, 0, 0, 0, ps), {level(1)});
  boxes();
  // Trimming here ends the step that placed the via, so the trace alone is new when the
  // post-command check runs.
  ldm_undotrim();
  LdmNode *t = put(trace(0, 0.2 * MM, 0.7 * MM, -MM, 0.7 * MM, MM), {level(2)});
  boxes();
  ASSERT_EQ(drc_checknew(0, 5, marker), 0);
  ASSERT_EQ(drc_errcount(), 1);
  EXPECT_TRUE(names(DRC_ERR_DIST, t, ldm_tab.livehead));
  const int rec = drc_errhead();
  EXPECT_EQ(marks.back(), std::make_pair(rec, 2)) << "the new record is drawn";

  // The deletion gets a step of its own. Without this trim it would share a step with the placing
  // of the trace, and the undo below could not bring the trace back.
  ldm_undotrim();
  ldm_delnode(t);
  marks.clear();
  ASSERT_EQ(drc_checknew(0, 5, marker), 0);
  EXPECT_EQ(drc_errcount(), 0) << "the record vanished with the trace";
  // The marker gets the same record number with 1 as the record goes, where it got 2 when the
  // record came.
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{rec, 1}}));

  ldm_undostep();
  ASSERT_TRUE(ldm_itemalive(t));
  ASSERT_EQ(drc_checknew(0, 5, marker), 0);
  EXPECT_EQ(drc_errcount(), 1) << "the restored trace is checked again";
  EXPECT_TRUE(names(DRC_ERR_DIST, t, ldm_tab.livehead));
  // Nothing changed since: the next post-command check adds nothing.
  ldm_undotrim();
  ASSERT_EQ(drc_checknew(0, 5, marker), 0);
  EXPECT_EQ(drc_errcount(), 1);
}

TEST_F(RunTest, PostCommandCheckOnlyForLayouts) {
  ldm_undotrim();  // the vias are new at the current level
  int ps = padstack("ps", 0.5 * MM);
  put(via(0, 0, 0, 0, 0, ps), {level(1)});
  put(via(1.2 * MM, 0, 0, 0, 0, ps), {level(2)});
  boxes();
  // Under class 103 the check returns 0 and records nothing, though the vias are 0.2 mm apart. The
  // skipped call does not use up their state as new: the same change is still found once the class
  // is 101.
  ldm_elem.cls = 103;
  EXPECT_EQ(drc_checknew(0, 5, marker), 0);
  EXPECT_EQ(drc_errcount(), 0);
  ldm_elem.cls = 101;
  EXPECT_EQ(drc_checknew(0, 5, marker), 0);
  EXPECT_EQ(drc_errcount(), 1);
}

TEST_F(RunTest, RecheckReplacesTheRecordsOfOneNode) {
  int ps = padstack("ps", 0.5 * MM);
  LdmNode *a = put(via(0, 0, 0, 0, 0, ps), {level(1)});
  LdmNode *b = put(via(1.2 * MM, 0, 0, 0, 0, ps), {level(2)});
  LdmNode *c = put(via(20 * MM, 0, 0, 0, 0, ps), {level(3)});
  boxes();
  ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0);
  ASSERT_EQ(drc_errcount(), 1);
  const int old = drc_errhead();
  // Move b away: the recheck of b drops its record and finds nothing.
  static_cast<LdmVia *>(ldm_entry(b->POOL)->data)->X = static_cast<float>(10 * MM);
  // The coordinate was written straight into the entry, so the node's box must be computed again
  // before a check relies on it.
  ASSERT_EQ(ldm_nodebox(b), 0);
  marks.clear();
  ASSERT_EQ(drc_recheck(0, 5, b, marker), 0);
  EXPECT_EQ(drc_errcount(), 0);
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{old, 1}}));
  // Onto c: the recheck of c finds it.
  static_cast<LdmVia *>(ldm_entry(b->POOL)->data)->X = static_cast<float>(21.2 * MM);
  ASSERT_EQ(ldm_nodebox(b), 0);
  // Only b has moved, yet checking c is enough, since a recheck finds the pair from either side:
  // 21.2 less 20 mm leaves the pads 0.2 mm apart.
  ASSERT_EQ(drc_recheck(0, 5, c, marker), 0);
  EXPECT_EQ(drc_errcount(), 1);
  EXPECT_TRUE(names(DRC_ERR_DIST, b, c));
  EXPECT_FALSE(names(DRC_ERR_DIST, a, b));
  ldm_delnode(c);
  EXPECT_EQ(drc_recheck(0, 5, c, marker), 0) << "a node not alive is not checked";
  // The record of b and c is still there: a recheck of a dead node returns early and leaves
  // existing records alone.
  EXPECT_EQ(drc_errcount(), 1);
}

// Hidden identifiers after a complete batch pass: stale ones of the current variant go.
TEST_F(RunTest, BatchPrunesStaleHiddenIdentifiersOfTheCurrentVariant) {
  int ps = padstack("ps", 0.5 * MM);
  put(via(0, 0, 0, 0, 0, ps), {level(1)});
  put(via(1.2 * MM, 0, 0, 0, 0, ps), {level(2)});
  boxes();
  ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0);
  ASSERT_EQ(drc_errcount(), 1);
  const std::string plain = records()[0].id;
  ldm_elem.variant = 7;
  // The identifier is formed for the variant current when the records are read, so the same error
  // now carries the prefix v07_.
  const std::string v7 = records()[0].id;
  ASSERT_EQ(v7.rfind("v07_", 0), 0u);
  // A pass drops only identifiers of the current variant that match no record. Thus
  // 1_2_3_4_5_6_7_1 goes without a variant but stays under variant 7, where the unmatched v07_ one
  // goes and the v08_ one is left alone.
  struct Case {
    const char *name;
    int variant;
    std::vector<std::string> hidden, kept;
  } cases[] = {
      {"no variant",
       0,
       {plain, "1_2_3_4_5_6_7_1", "v07_1_2_3_4_5_6_7_1"},
       {plain, "v07_1_2_3_4_5_6_7_1"}},
      {"variant 7",
       7,
       {v7, "1_2_3_4_5_6_7_1", "v07_1_2_3_4_5_6_7_1", "v08_1_2_3_4_5_6_7_1"},
       {"1_2_3_4_5_6_7_1", v7, "v08_1_2_3_4_5_6_7_1"}},
      {"variant 7, hidden under the plain identifier", 7, {plain, "v07_9_9_9_9_9_9_1_1"}, {plain}},
  };
  for (const Case &c : cases) {
    drc_freehidden();
    ldm_elem.variant = c.variant;
    for (const std::string &h : c.hidden) ASSERT_EQ(drc_hideerror(h.c_str()), 0);
    ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0) << c.name;
    std::vector<std::string> got;
    for (int i = 0; i < drc_hidden.count; i++) got.push_back(drc_hidden.ids[i]->text);
    std::vector<std::string> want = c.kept;
    // The list is read in its stored order and compared with a sorted one, so this also checks
    // that the hidden identifiers are kept sorted.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.name;
    // The error stays hidden in each case, in the last one through its plain identifier although
    // variant 7 is current.
    EXPECT_EQ(records()[0].hidden, 1) << c.name;
  }
}

TEST_F(RunTest, AbortedBatchKeepsRecordsAndHiddenIdentifiers) {
  int ps = padstack("ps", 0.5 * MM);
  // Four vias in a row, each 0.2 mm from the next, make three conflicting pairs.
  for (int i = 0; i < 4; i++) put(via(i * 1.2 * MM, 0, 0, 0, 0, ps), {level(i + 1)});
  boxes();
  ASSERT_EQ(drc_hideerror("1_2_3_4_5_6_7_1"), 0);
  abortat = 2;  // the start and the first node pass, the second node aborts
  EXPECT_EQ(drc_batch(0, 5, marker, progress), 1);
  EXPECT_EQ(progcalls, 3);
  EXPECT_EQ(drc_errcount(), 2) << "the records of the two checked nodes stay";
  EXPECT_EQ(drc_hidden.count, 1) << "no pruning after an abort";
  abortat = -1, progcalls = 0;
  EXPECT_EQ(drc_batch(0, 5, marker, progress), 0);
  // One call at the start and one for each of the four nodes. The new pass also replaces the two
  // records left by the aborted one, giving three and not five.
  EXPECT_EQ(progcalls, 5);
  EXPECT_EQ(drc_errcount(), 3);
  EXPECT_EQ(drc_hidden.count, 0);
}

TEST_F(RunTest, ShortFlagsFollowTheLevels) {
  const int ok = level(1), shorted = level(-1), none = level(-2);
  int ps = padstack("ps", 0.5 * MM);
  LdmNode *a = put(via(0, 0, 0, 0, 0, ps), {ok});
  // One shorted level among several is enough to flag the node.
  LdmNode *b = put(via(5 * MM, 0, 0, 0, 0, ps), {none, shorted});
  LdmNode *c = put(via(9 * MM, 0, 0, 0, 0, ps), {});
  // Set by hand on a node without a short, to show that the pass clears old flags as well as
  // setting new ones.
  a->flags |= LDM_NODE_SHORT;
  drc_flagshorts();
  EXPECT_EQ(a->flags & LDM_NODE_SHORT, 0);
  EXPECT_NE(b->flags & LDM_NODE_SHORT, 0);
  EXPECT_EQ(c->flags & LDM_NODE_SHORT, 0);
  EXPECT_EQ(drc_nodeshort(b), 1);
  EXPECT_EQ(drc_nodeshort(a), 0);
  // drc_nodeshort follows the current treemap, so the change counts at once, without another
  // drc_flagshorts.
  ldm_net.treemap[ok] = -1;
  EXPECT_EQ(drc_nodeshort(a), 1);
}

TEST_F(RunTest, SettingsAndTheirReset) {
  drc_setkeepoutmask(3);
  drc_setselfexcl(7);
  drc_setconflictlist(1);
  drc_setonlineoff(1);
  EXPECT_EQ(drc_getkeepoutmask(), 3);
  // Any nonzero value is not kept as given: 7 reads back as 1.
  EXPECT_EQ(drc_getselfexcl(), 1);
  drc_resetsettings();
  EXPECT_EQ(drc_getkeepoutmask(), 5);
  EXPECT_EQ(drc_getselfexcl(), 0);
  EXPECT_EQ(drc_getconflictlist(), 1);
  EXPECT_EQ(drc_getonlineoff(), 1);
  // The reset leaves these two switches as they were, so they are turned off by hand.
  drc_setconflictlist(0);
  drc_setonlineoff(0);
}

// Keepouts on a signal layer against a trace crossing them.
TEST_F(RunTest, KeepoutTypeBitsAndPairsOfKeepouts) {
  // The cases fit this rule: a keepout is skipped when its type is not 0 and all bits of the type
  // are in the mask. Type 3 has bits 1 and 2, mask 5 has 1 and 4; bit 2 is missing, so the trace
  // is reported.
  struct Case {
    const char *name;
    int subtyp, mask, want;
  } cases[] = {
      {"type 1 under mask 5", 1, 5, 0},
      {"type 2 under mask 5", 2, 5, 1},
      {"type 0", 0, 5, 1},
      {"type 5 under mask 5", 5, 5, 0},
      {"type 3 under mask 5", 3, 5, 1},
      {"type 1 under mask 0", 1, 0, 1},
  };
  for (const Case &c : cases) {
    fresh();
    put(square(LDM_POLY_KEEPOUT, 0, 0, 0, MM, c.subtyp));
    put(trace(0, 0.2 * MM, -3 * MM, 0, 3 * MM, 0), {level(1)});
    boxes();
    ASSERT_EQ(drc_batch(0, c.mask, marker, nullptr), 0);
    EXPECT_EQ(drc_errcount(), c.want) << c.name;
  }
  // Two overlapping keepouts on a signal layer: compared only when one has flag bit 4.
  for (int bit4 : {0, 1}) {
    fresh();
    put(square(LDM_POLY_KEEPOUT, 0, 0, 0, MM));
    // The squares overlap from 0.5 to 1.5 mm in x. Only the second one ever carries the flag,
    // which shows that one flagged partner is enough, and the expected count equals bit4 itself.
    put(square(LDM_POLY_KEEPOUT, 0, 1.5 * MM, 0, MM, bit4 ? 0x10 : 0));
    boxes();
    ASSERT_EQ(drc_batch(0, 5, marker, nullptr), 0);
    EXPECT_EQ(drc_errcount(), bit4) << "flag bit 4: " << bit4;
  }
}

}  // namespace
