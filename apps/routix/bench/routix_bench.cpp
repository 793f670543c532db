// routix_bench: the autorouter program's element load and save on the synthetic board of the data
// model's fixtures (2,000 parts, 60,000 trace segments, 8,000 vias at scale 1), beside the layout
// editor's load and save of the same board in the same run. The board is written once; then this
// program starts itself twice as a child (posix_spawn), once with lyt and once with routix in the
// child's process on the offscreen platform without an element. At the command loop's first wait
// the child's idle routine times, each as the median of the runs:
//   load   as the command line loads (command 200 at depth 1): lyt's led_cmdload, routix's
//          rtp_loadelem followed by the post-command update of the loop pass (its share printed
//          below); each reads the board, generates the connectivity (a pristine copy without
//          connectivity cache, then the board with the cache it stored) and computes the
//          airlines
//   save   lyt's led_saveelem(0) inside command 201, routix's rtp_saveelem inside command 904
// then, in the routix child, the family section (routix_bench_family.cpp): router transfer,
// write-back with drawing on and off and the whole batch on generated boards, and a placement
// attempt.
//
// Usage: routix_bench [scale] [runs]   (default 1 and 5). Exit code 0, 1 when a step failed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ldm_fx_synth.h"
#include "led_state.h"
#include "lyt_benchfx.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "rtp_shell.h"
#include "vis_entry.h"

extern char **environ;

namespace lytbench {
int g_runs = 5;
std::string g_dir;  // the child's own folder (data folders, window placement)
// routix_bench_family.cpp: the router runs and the placement on generated boards (routix only).
void familybench();
}  // namespace lytbench

namespace {

using namespace lytbench;

std::string g_board;  // the board with its connectivity cache (stored by the loads)
std::string g_pristine;
std::string g_name;  // the board's element name
bool g_routix = false;

void fresh() {
  std::filesystem::copy_file(g_pristine, g_board,
                             std::filesystem::copy_options::overwrite_existing);
}

void run() {
  const char *name = g_name.c_str();
  auto nothing = [] {};
  if (!g_routix) {
    auto load = [name] {
      return incommand(200, [name] { return led_cmdload(1, g_board.c_str(), name, 100); }) >= 0 &&
             led_st().elemclass == 100;
    };
    median("lyt load, no connectivity cache", fresh, load);
    median("lyt load, connectivity cache", nothing, load);
    median("lyt save", nothing, [] { return incommand(201, [] { return led_saveelem(0); }) == 0; });
    return;
  }
  // The post-command update's share of each load (its own median printed below the load's).
  static std::vector<double> after;
  auto load = [name] {
    incommand(200, [name] { return rtp_loadelem(g_board.c_str(), 1, name, 100); });
    double t0 = nowms();
    bool ok = led_st().elemclass == 100 && rtp_aftercmd() == 0;
    after.push_back(nowms() - t0);
    return ok;
  };
  auto share = [] {
    std::sort(after.begin(), after.end());
    std::printf("  of it the post-command update %9.1f ms\n", after[after.size() / 2]);
    after.clear();
  };
  median("routix load, no connectivity cache", fresh, load);
  share();
  median("routix load, connectivity cache", nothing, load);
  share();
  median("routix save", nothing, [] { return incommand(904, rtp_saveelem) == 0; });
  familybench();
}

// A child: lyt or routix started in this process with run at its first wait.
int child(const char *argv0, const char *side, const char *dir, const char *name) {
  g_routix = std::strcmp(side, "routix") == 0;
  g_name = name;
  g_board = std::string(dir) + "/synth.ddb";
  g_pristine = std::string(dir) + "/pristine.ddb";
  g_dir = std::string(dir) + "/" + side;
  lytbench::g_name = "routix_bench";
  lytbench::g_run = run;
  std::filesystem::create_directories(g_dir);
  std::filesystem::permissions(g_dir, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", g_dir.c_str(), 1);
  setenv("XDG_DATA_HOME", (g_dir + "/user").c_str(), 1);
  setenv("XDG_DATA_DIRS", (g_dir + "/common").c_str(), 1);
  setenv("VUX_WINLIB", (g_dir + "/vuxwin.dat").c_str(), 1);
  setenv("VUXTMP", g_dir.c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string progdir = std::filesystem::path(argv0).parent_path().string() + "/";
  std::string store[] = {argv0, g_routix ? "*runcr*" : "*runlyt*", progdir};
  char *args[] = {store[0].data(), store[1].data(), store[2].data(), nullptr};
  return vis_winmain(3, args, g_routix ? rtp_main : led_main, benchidle);
}

// Runs this program as a child for side; its exit code (1 when it could not start).
int spawnchild(const char *self, const char *side, const std::string &dir, const std::string &name,
               const std::string &runs) {
  std::string store[] = {self, "child", side, dir, name, runs};
  char *args[] = {store[0].data(), store[1].data(), store[2].data(), store[3].data(),
                  store[4].data(), store[5].data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, self, nullptr, nullptr, args, environ) != 0) return 1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char **argv) {
  // routix_bench child lyt|routix DIR NAME RUNS
  if (argc == 6 && std::strcmp(argv[1], "child") == 0) {
    g_runs = std::atoi(argv[5]);
    return child(argv[0], argv[2], argv[3], argv[4]);
  }
  double scale = argc > 1 ? std::atof(argv[1]) : 1;
  g_runs = argc > 2 ? std::atoi(argv[2]) : g_runs;
  if (argc > 3 || !(scale > 0) || g_runs < 1) {
    std::printf("usage: routix_bench [scale] [runs]\n");
    return 2;
  }
  std::string dir = "/tmp/routixbenchXXXXXX";
  if (!mkdtemp(dir.data())) {
    std::printf("routix_bench: no temporary folder\n");
    return 1;
  }
  double t0 = nowms();
  ldmfix::SynthParams params;
  params.scale = scale;
  ldmfix::SynthBoard b = ldmfix::synthboard(params);
  int rc = ldmfix::writesynth(dir + "/pristine.ddb", b) == 0 ? 0 : 1;
  if (rc == 0) {
    std::printf(
        "synthetic board: %d parts, %d pins, %d trace segments, %d vias, %d nets (generated and "
        "written in %.0f ms)\nmedian of %d runs\n",
        b.parts, b.pins, b.segments, b.vias, b.nets, nowms() - t0, g_runs);
    std::fflush(stdout);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char *side : {"lyt", "routix"})
      if (spawnchild(exe.c_str(), side, dir, b.name, std::to_string(g_runs)) != 0) rc = 1;
  } else {
    std::printf("routix_bench: writing the board failed\n");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
