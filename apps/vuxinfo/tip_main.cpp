// vuxinfo: the console form of the info tip.
#include "tip_main.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tip_build.h"
#include "utl_start.h"

namespace {

// The directory of the running program with its final "/", empty when unknown or too long.
std::string progdir() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  std::string dir(path, static_cast<size_t>(n));
  size_t slash = dir.rfind('/');
  if (slash == std::string::npos || slash + 1 > TIP_NAMEMAX) return std::string();
  return dir.substr(0, slash + 1);
}

}  // namespace

int tip_main(int argc, char **argv) {
  if (argc != 2 || utl_helpasked(argc, argv)) {
    std::fputs("Aufruf: VUXINFO ddbfile\n", stdout);
    return -1;
  }
  std::string dir = progdir();
  tip_init(dir.empty() ? nullptr : dir.c_str());
  int failed = 0;
  std::string cause;
  std::string tip = tip_build(argv[1], &failed, &cause);
  tip += "\n";
  std::fwrite(tip.data(), 1, tip.size(), stdout);
  if (!failed) return 0;
  // A file that could not be summarised (or not read to its end): its name and the tip's error
  // line, or the failure that cut the summary short, on standard error.
  if (cause.empty()) {
    size_t nl = tip.find_last_not_of("\n");
    size_t start = tip.rfind('\n', nl);
    cause = tip.substr(start == std::string::npos ? 0 : start + 1,
                       nl == std::string::npos ? 0 : nl - start);
  }
  std::fprintf(stderr, "%s: %s\n", argv[1], cause.c_str());
  return -1;
}
