// Benchmark of the CAM view data library: reading and writing a generated Gerber file of
// 1,000,000 draws (lines, arcs, flashes, regions) and a generated Excellon file of about 5 MB,
// the hole sort of 50,000 holes of one tool, and gerbv's export of the same files for scale.
// Prints one line per measurement: wall time in seconds and the memory the loaded data hold after
// it (every array at its capacity, MiB), and the peak resident memory of the run. Usage:
// camdata_bench [draws] [holes]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_settings.h"

extern char **environ;

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class T>
double bytes(const CvwArray<T> &a) {
  return (double)a.capacity * sizeof(T);
}

// The memory the loaded data hold in MiB: every array at its capacity, point arrays included.
double heldmib() {
  double b = sizeof(CvwDcode) * CVW_DCODES;
  for (int d = 0; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    b += bytes(r.lines) + bytes(r.linepoints) + bytes(r.linestart) + bytes(r.flashes) +
         bytes(r.flashstart);
    for (int l = 0; l < r.lines.count; l++) b += (double)r.lines[l].cap * sizeof(GeoPoint);
  }
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tl = *cvw_model.tools[t];
    b += sizeof(CvwTool) + bytes(tl.holes) + bytes(tl.holestart) + bytes(tl.paths) +
         bytes(tl.pathpoints) + bytes(tl.pathcomp) + bytes(tl.pathstart);
  }
  return b / (1024.0 * 1024.0);
}

void report(const char *what, double t0) {
  std::printf("%-44s %8.3f s %8.1f MiB held\n", what, now() - t0, heldmib());
  std::fflush(stdout);
}

void save(const std::string &path, const std::string &text) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::exit(1);
  std::fclose(f);
}

// gerbv's export of file as PNG (children's time), -1 when gerbv is not installed.
double gerbv(const std::string &file, const std::string &out) {
  const char *bin = "/usr/bin/gerbv";
  if (access(bin, X_OK) != 0) return -1;
  std::vector<std::string> args{bin, "-x", "png", "-D", "50", "-o", out, file};
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
  double t0 = now();
  pid_t pid;
  if (posix_spawn(&pid, bin, &fa, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&fa);
  int status;
  waitpid(pid, &status, 0);
  return now() - t0;
}

}  // namespace

int main(int argc, char **argv) {
  int draws = argc > 1 ? std::atoi(argv[1]) : 1000000;
  int holes = argc > 2 ? std::atoi(argv[2]) : 360000;
  char tmpl[] = "/tmp/camdata_benchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl, gbr = dir + "/in.gbr", drl = dir + "/in.drl";
  std::mt19937 rng(1);
  cvwfx::reset(1);
  {
    cvwfx::GenGerber g = cvwfx::gengerber(rng, draws, 1, 0);
    save(gbr, g.text);
    std::printf("Gerber input: %d draws, %.1f MB\n", draws, g.text.size() / 1e6);
  }
  {
    std::string text = cvwfx::genexcellon(rng, holes, nullptr);
    save(drl, text);
    std::printf("Excellon input: %d holes, %.1f MB\n", holes, text.size() / 1e6);
  }

  double t0 = now();
  cvwfx::reset(1);
  cvw_gerberopen(1, gbr.c_str(), 1);
  report("Gerber read", t0);
  t0 = now();
  cvw_writegerber((dir + "/out.gbr").c_str(), 1);
  report("Gerber write", t0);
  cvwfx::reset(1);
  t0 = now();
  cvw_drillload(drl.c_str(), 0, 1);
  report("Excellon read", t0);
  t0 = now();
  cvw_set.drlplotunit = cvw_set.plotunit;
  cvw_writeexcellon((dir + "/out.drl").c_str(), 0, 1, 0);
  report("Excellon write", t0);

  cvwfx::reset(1);
  std::string sortfile = "T1C0.032\n%\nT1\n";
  std::uniform_int_distribution<long> pos(-20000, 20000);
  for (int i = 0; i < 50000; i++)
    sortfile += "X" + std::to_string(pos(rng)) + "Y" + std::to_string(pos(rng)) + "\n";
  cvwfx::drill(sortfile);
  t0 = now();
  cvw_sortholes();
  report("hole sort, 50,000 holes of one tool", t0);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%-44s %8.1f MiB\n", "peak resident memory of the run", u.ru_maxrss / 1024.0);

  double g1 = gerbv(gbr, dir + "/g.png"), g2 = gerbv(drl, dir + "/d.png");
  if (g1 >= 0) std::printf("%-44s %8.3f s\n", "gerbv: Gerber read and PNG export", g1);
  if (g2 >= 0) std::printf("%-44s %8.3f s\n", "gerbv: Excellon read and PNG export", g2);
  for (const char *f : {"/in.gbr", "/out.gbr", "/in.drl", "/out.drl", "/g.png", "/d.png"})
    std::remove((dir + f).c_str());
  rmdir(dir.c_str());
  return 0;
}
