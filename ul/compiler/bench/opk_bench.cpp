// Compile-time scaling of opk: generated programs with many case labels, many case groups and
// long string sums, each at 10,000 and 100,000 items, compiled by the opk program beside this
// one (the same build directory). Prints one line per workload with both times (processor
// seconds of the compiler, user and system, so that a loaded machine and disk syncs do not
// count) and their ratio: about 10 means time proportional to size, about 100 a quadratic pass.
//
//   build/bin/opk_bench [ROUNDS]      (ROUNDS: runs per case, the median is shown; default 3)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Workload generators: a whole program for n items.
std::string labels(int n) {
  std::string s = "int y;\nmain()\n{\n  int x = 5;\n  switch (x) {\n";
  for (int i = 0; i < n; ++i) s += "    case " + std::to_string(i) + ":\n";
  return s + "      y = 1; break;\n  }\n}\n";
}

std::string groups(int n) {
  std::string s = "int y;\nmain()\n{\n  int x = 5;\n  switch (x) {\n";
  for (int i = 0; i < n; ++i) s += "    case " + std::to_string(i) + ": break;\n";
  return s + "  }\n}\n";
}

std::string varsum(int n) {
  std::string s = "string t;\nmain()\n{\n  string s = \"x\";\n  t = s";
  for (int i = 0; i < n; ++i) s += " + \"b\"\n";
  return s + ";\n}\n";
}

std::string constsum(int n) {  // folded at compile time into one constant
  std::string s = "string t;\nmain()\n{\n  t = \"a\"";
  for (int i = 0; i < n; ++i) s += " + \"\"\n";
  return s + ";\n}\n";
}

struct Workload {
  const char *name;
  std::function<std::string(int)> make;
};

// compile: processor seconds of one run of opk on src in dir; -1 when it failed.
double compile(const std::string &opk, const fs::path &dir, const std::string &src) {
  std::fflush(stdout);  // the child must not print what is buffered again
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 || !freopen("/dev/null", "w", stdout)) _exit(127);
    setenv("VUX_OPKLIB", (dir / "opkprog.vdb").c_str(), 1);
    execl(opk.c_str(), opk.c_str(), src.c_str(), "-log", "bench.log", (char *)nullptr);
    _exit(127);
  }
  int status = 0;
  struct rusage ru = {};
  wait4(pid, &status, 0, &ru);
  double s = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
             double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::string opk = (fs::canonical("/proc/self/exe").parent_path() / "opk").string();
  fs::path dir = fs::temp_directory_path() / ("opk_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  const Workload loads[] = {
      {"case labels in one group", labels},
      {"case groups with break", groups},
      {"string sum, variable first", varsum},
      {"string sum of constants", constsum},
  };
  std::printf("%-28s %12s %12s %7s\n", "workload", "10,000 (s)", "100,000 (s)", "ratio");
  int failed = 0;
  for (const Workload &w : loads) {
    double t[2];
    int sizes[2] = {10000, 100000};
    for (int k = 0; k < 2; ++k) {
      std::string src = "w" + std::to_string(k) + ".opk";
      std::ofstream(dir / src) << w.make(sizes[k]);
      std::vector<double> runs;
      for (int r = 0; r < rounds; ++r) runs.push_back(compile(opk, dir, src));
      t[k] = median(runs);
      failed += t[k] < 0;
    }
    std::printf("%-28s %12.3f %12.3f %7.1f\n", w.name, t[0], t[1], t[0] > 0 ? t[1] / t[0] : 0.0);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (failed) std::fprintf(stderr, "opk_bench: %d compilations failed\n", failed);
  return failed ? 1 : 0;
}
