// Replay: a job's call log, wrapped in a small harness (the variables status, dist and noplc
// and a recording hook table), is compiled against vux_placer with the build's C++ compiler and
// run; it must report the same stores and exchanges as the job did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "place_gen.h"
#include "place_host.h"
#include "tst_files.h"

extern char **environ;

using namespace plctest;

namespace {

// The stores and exchanges in the harness's text form.
std::string record(const Host &h) {
  std::string out;
  char line[256];
  for (const Store &s : h.stores) {
    std::snprintf(line, sizeof line, "store %d %.17g %.17g %.17g %d %d\n", s.part, s.x, s.y,
                  s.angle, s.mirror, s.fixed);
    out += line;
  }
  for (const Swap &s : h.swaps) {
    std::snprintf(line, sizeof line, "swap %d %d %d %d\n", s.part1, s.pin1, s.part2, s.pin2);
    out += line;
  }
  return out;
}

const char kHarness[] = R"(#include <cstdio>
#include <string>
#include <vector>
#include "rte_plc.h"
static std::vector<std::string> stores, swaps;
static int h_store(int part, double x, double y, double angle, int mirror, int fixed) {
  char line[256];
  std::snprintf(line, sizeof line, "store %d %.17g %.17g %.17g %d %d\n", part, x, y, angle,
                mirror, fixed);
  stores.push_back(line);
  return 0;
}
static int h_swap(int part1, int pin1, int part2, int pin2) {
  char line[256];
  std::snprintf(line, sizeof line, "swap %d %d %d %d\n", part1, pin1, part2, pin2);
  swaps.push_back(line);
  return 0;
}
int main() {
  int status = 0;
  double dist = 0;
  int noplc = 0;
  RtePlcHooks hooks{};
  hooks.store = h_store;
  hooks.swap = h_swap;
  rte_plcsethooks(&hooks);
  // Every run reports all stores: keep the last run's, and every exchange.
#define a_autoplc(...) (stores.clear(), a_autoplc(__VA_ARGS__))
#define a_autoswap() (stores.clear(), a_autoswap())
#define a_multiswap() (stores.clear(), a_multiswap())
#include "job.log"
  (void)status, (void)dist, (void)noplc;
  for (const std::string &s : stores) std::fputs(s.c_str(), stdout);
  for (const std::string &s : swaps) std::fputs(s.c_str(), stdout);
  return 0;
}
)";

// Runs argv (no shell) with standard output and error into the file out; the exit code.
int run(const std::vector<std::string> &argv, const std::string &out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int r = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (r != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::vector<std::string> words(const std::string &text) {
  std::vector<std::string> w;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) w.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return w;
}

TEST(PlaceReplay, CompiledLogGivesTheSameResults) {
  TstDir dir("plcreplay");
  plcgen::Options o;
  o.expansion = 3;
  plcgen::Job job = plcgen::make_job(21, 30, o);
  Host h;
  bind(&h);
  ASSERT_EQ(rte_aopenlog(1, dir.file("job.log").c_str()), 0);
  // The log writes reals with 16 decimals: a unit of 1/1024 inch is written exactly, so the
  // replay computes with the job's own scale.
  ASSERT_EQ(plcgen::pass_job(job, 1.0 / 1024), 0);
  a_setpar(0, 3);
  int unplaced = 0;
  ASSERT_EQ(a_autoplc(0, 0, 0, &unplaced), 0);
  h.stores.clear();
  ASSERT_EQ(a_multiswap(), 0);
  ASSERT_EQ(a_term(), 0);
  ASSERT_EQ(rte_aopenlog(0, nullptr), 0);
  rte_plcreset();
  ASSERT_FALSE(h.swaps.empty());
  std::string expect = record(h);

  ASSERT_EQ(tst_writefile(dir.file("harness.cpp"), kHarness), 0);
  std::vector<std::string> cc = {VUX_REPLAY_CXX,
                                 "-std=c++20",
                                 "-O0",
                                 "-I",
                                 VUX_REPLAY_INCLUDE,
                                 "-I",
                                 dir.path(),
                                 dir.file("harness.cpp"),
                                 "-o",
                                 dir.file("harness")};
  for (const std::string &f : words(VUX_REPLAY_FLAGS)) cc.push_back(f);
  for (const std::string &l : words(VUX_REPLAY_LIBS)) cc.push_back(l);
  ASSERT_EQ(run(cc, dir.file("cc.txt")), 0) << tst_readfile(dir.file("cc.txt"));
  ASSERT_EQ(run({dir.file("harness")}, dir.file("out.txt")), 0)
      << tst_readfile(dir.file("out.txt"));
  EXPECT_EQ(tst_readfile(dir.file("out.txt")), expect);
}

}  // namespace
