// route_replay: runs a router call log (trk.log) against the engine with the recording host.
//
//   route_replay LOGFILE
//
// Prints one line per call: its line number, name, result and the error kind after it
// ("12 r_init 0 0"). Exit 0 when the whole log ran; 1 when a statement is refused (its line and
// reason on stderr, after the calls before it); 2 on usage or a file that cannot be read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "route_fakehost.h"
#include "route_replay.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: route_replay LOGFILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "route_replay: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fakehost_install();
  std::vector<ReplayCall> calls;
  std::string error;
  int rc = route_replay(text, &calls, &error);
  for (const ReplayCall &c : calls)
    std::printf("%d %s %d %d\n", c.line, c.call.c_str(), c.result, c.kind);
  if (rc != 0) {
    std::fprintf(stderr, "route_replay: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
