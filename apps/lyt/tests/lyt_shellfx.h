// Shared fixture of the shell tests: the display fixture (model in memory, editor state at its
// start values, offscreen window) with the shell's tables recording what the dispatcher and
// the call-out hand to the post-command update and to program runs.
#pragma once

#include <string>
#include <vector>

#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "lyv_board.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace lyttest {

// What the recording service functions saw: one text per call, "update@<depth>" for a
// post-command update and "prog <type> <code>@<depth>" for a program run.
inline std::vector<std::string> &calls() {
  static std::vector<std::string> c;
  return c;
}
inline int recupdate() {
  calls().push_back("update@" + std::to_string(led_st().cmdlevel));
  return 0;
}
inline int recprog(int type, int code, const char *) {
  calls().push_back("prog " + std::to_string(type) + " " + std::to_string(code) + "@" +
                    std::to_string(led_st().cmdlevel));
  return 0;
}
inline int ncalls(const std::string &prefix) {
  int n = 0;
  for (const std::string &c : calls()) n += c.compare(0, prefix.size(), prefix) == 0;
  return n;
}

class ShellTest : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    uli_reset();
    lyt_msgreset();
    lyt_loop() = LytLoop{};
    calls().clear();
    led_shellops().aftercmd = recupdate;
    led_shellops().runulprog = recprog;
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    vis_outofmem = 0;
    vis_clriactqueue();
    vis_msgreset();
  }
  void TearDown() override {
    for (size_t i = 0; i < wired.size(); ++i) lyt_sethandler(wired[i], saved[i]);
    wired.clear();
    saved.clear();
    vis_outofmem = 0;
    vis_clriactqueue();
    LyvTest::TearDown();
  }
  // Replaces the handler of id by one that records "run <id>@<depth> cmdid=<id>".
  void record(int id) {
    wired.push_back(id);
    saved.push_back(lyt_sethandler(id, [](int cid, int, int) {
      calls().push_back("run " + std::to_string(cid) + "@" + std::to_string(led_st().cmdlevel) +
                        " cmdid=" + std::to_string(led_st().cmdid));
      return 0;
    }));
  }
  std::vector<int> wired;
  std::vector<LytHandler> saved;
};

}  // namespace lyttest
