// Fuzz target of routix's batch runner: a stored batch program (class 303 of the router
// parameter file) whose content comes from the input is read and, when the reader takes it, run
// on the fixture board of the router tests with the real engine (its calls recorded in the call
// log). Whatever the program holds, the run ends with 0 or -1, the display is on again, no
// interaction stays queued, the batch table holds only known step types with terminated names,
// and every trace and via written back lies on a net of the board.
//
// Input: the bytes decode into tokens (ldm_tokens.h), written as the batch program "fz". Only
// the optimiser's pass counts are cut to at most two after reading (a stored count of millions
// is a long run the user aborts, not a fault); every other value reaches the engine as read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ddb.h"
#include "fuzz_tmp.h"
#include "ldm_tokens.h"
#include "routix_routerfx.h"
#include "rte_cmds.h"
#include "rte_param.h"
#include "rtp_runs.h"

namespace {

constexpr int kMaxPasses = 2;

struct Setup {
  std::string dir, board, params, log;
};

// Once per process: the window, the fixture board, the router's start values.
const Setup &setup() {
  static const Setup s = [] {
    Setup r;
    r.dir = rtxtest::fuzzsetup(vux_fuzztmp("routixbatchfuzzXXXXXX"));
    r.params = r.dir + "/trkparam.dat";
    r.board = r.dir + "/d.ddb";
    r.log = r.dir + "/trk.log";
    return r;
  }();
  return s;
}

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const Setup &s = setup();
  ldmtok::Toks toks = ldmtok::decode(data, size);
  unlink(s.params.c_str());
  DdbHandle h = ddb_open(s.params.c_str(), 1);
  if (h < 0) return 0;
  const int written = ldmtok::writeelem(h, DDB_CLASS_ROUTERBATCH, "fz", toks);
  ddb_close(h);
  if (written != 0) return 0;
  rte_trkmain() = s.params;
  rte_trkalt() = "";
  for (RteBatchStep &st : rte_batch()) st = RteBatchStep{};
  if (rte_readbatch("fz") != 0) return 0;
  for (RteBatchStep &st : rte_batch()) {
    check(st.type >= -1 && st.type <= 11 && st.name[RTE_BATCHNAMELEN] == 0);
    if ((st.type == 6 || st.type == 9 || st.type == 10) && st.arg1 > kMaxPasses)
      st.arg1 = kMaxPasses;
  }

  // A fresh board each time: the run's results stay with this input.
  check(rtxtest::fuzzfreshboard(s.board) == 0);
  vis_clrmsg();

  rte_ropenlog(1, s.log.c_str());
  const int rc = rte_batchrun();
  rte_ropenlog(0, nullptr);
  check(rc == 0 || rc == -1);
  check(rte_display().on == 1);
  check(vis_iactcount() == 0);
  const rtxtest::Routing r = rtxtest::routing();
  for (int net : r.tracenets) check(net == 1 || net == 2);
  for (int net : r.vianets) check(net == 1 || net == 2);
  return 0;
}
