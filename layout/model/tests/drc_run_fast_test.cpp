// The fast paths of the check (bucket index of the candidate walks, merge partners found by item
// pair) against the plain walk over the live list: on generated boards with design rule errors
// the batch check, the overlap scan and the online check give identical results, the error list
// with its records, their order and identifiers included.
#include <tuple>

#include "drc_run_board.h"
#include "ldm_elem.h"
#include "ldm_fx_drc.h"
#include "ldm_fx_synth.h"

namespace {

using namespace drcfx;

class FastTest : public LdmTest {
 protected:
  void TearDown() override {
    drc_st.plain = 0;
    drc_freeerrlist();
    LdmTest::TearDown();
  }
  // The error list as comparable rows (figures by their position in the live list).
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    auto pos = [](const LdmNode *n) {
      int k = 0;
      for (const LdmNode *p = ldm_tab.livehead; p; p = p->next, k++)
        if (p == n) return k;
      return -1;
    };
    for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
      const DrcError *r = drc_errrecord(e);
      char id[DRC_IDMAX + 1], line[400];
      drc_errorid(r, id);
      std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a fig %d/%d %d/%d", id, r->RLX, r->RLY,
                    r->RUX, r->RUY, r->CHKDIST, r->ERRDIST, pos(r->fig[0].node), r->fig[0].net,
                    pos(r->fig[1].node), r->fig[1].net);
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(FastTest, BucketIndexGivesThePlainResults) {
  for (int errors : {0, 60}) {
    ldmfix::SynthParams params;
    params.scale = 0.02;
    params.seed = 3;
    params.errors = errors;
    const ldmfix::SynthBoard b = ldmfix::synthboard(params);
    const std::string file = path("s" + std::to_string(errors) + ".ddb");
    ASSERT_EQ(ldmfix::writesynth(file, b), 0);
    ASSERT_GE(ldm_loadelem(file.c_str(), 100, b.name.c_str(), nullptr, 0, 0, 0), 0);
    std::vector<std::string> runs[2][2];
    for (int plain : {0, 1}) {
      drc_st.plain = plain;
      ASSERT_EQ(drc_batch(0, 5, nullptr, nullptr), 0);
      runs[plain][0] = rows();
      ASSERT_EQ(drc_overlapscan(nullptr, nullptr), 0);
      runs[plain][1] = rows();
    }
    EXPECT_EQ(runs[0][0], runs[1][0]) << errors << " errors: batch";
    EXPECT_EQ(runs[0][1], runs[1][1]) << errors << " errors: overlap scan";
    if (errors) {
      EXPECT_GE(runs[0][0].size(), 40u);
      EXPECT_GT(runs[0][1].size(), runs[0][0].size()) << "duplicated segments added";
    } else {
      EXPECT_EQ(runs[0][1].size(), 0u) << "the generated board is clean";
    }
    // The online check of a part at moving positions.
    LdmNode *part = nullptr;
    for (LdmNode *n = ldm_tab.livehead; n && !part; n = n->next)
      if (ldm_entry(n->POOL)->TYP == LDM_ITEM_NREF) part = n;
    ASSERT_NE(part, nullptr);
    for (int k = 0; k < 20; k++) {
      const double x = 137.0 * k, y = 91.0 * k;
      drc_st.plain = 1;
      const int plain = drc_checkelem(part->POOL, x, y, 0, -1, 2, 0, 5, part);
      drc_st.plain = 0;
      EXPECT_EQ(drc_checkelem(part->POOL, x, y, 0, -1, 2, 0, 5, part), plain) << k;
    }
  }
}

TEST_F(FastTest, ToolOutputOfBatchAndOverlapScan) {
  ldmfix::SynthParams params;
  params.scale = 0.002;  // 4 parts
  params.errors = 3;
  const ldmfix::SynthBoard b = ldmfix::synthboard(params);
  ASSERT_EQ(ldmfix::writesynth(path("t.ddb"), b), 0);
  ASSERT_GE(ldm_loadelem(path("t.ddb").c_str(), 100, b.name.c_str(), nullptr, 0, 0, 0), 0);
  char *buf = nullptr;
  size_t len = 0;
  FILE *out = open_memstream(&buf, &len);
  ASSERT_EQ(ldmfix::drcrun("batch", out), 0);
  ASSERT_EQ(ldmfix::drcrun("overlap", out), 0);
  EXPECT_EQ(ldmfix::drcrun("other", out), -2);
  std::fclose(out);
  const std::string text(buf, len);
  free(buf);
  EXPECT_NE(text.find("batch: result 0, "), std::string::npos) << text;
  EXPECT_NE(text.find("Anzahl Kupferabstandsfehler ....: "), std::string::npos) << text;
  EXPECT_NE(text.find("overlap: result 0, "), std::string::npos) << text;
  EXPECT_NE(text.find("Anzahl doppelte Bahnsegmente ...: "), std::string::npos) << text;
  EXPECT_NE(text.find(" kind 10\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" kind 1\n"), std::string::npos) << text;
}

}  // namespace
