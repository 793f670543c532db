// vuxinfo: process entry.
#include <cstdio>
#include <cstdlib>

#include "tip_main.h"

// Runs tip_main and ends the process; its -1 becomes 255.
int main(int argc, char **argv) {
  int code = tip_main(argc, argv);
  std::fflush(stdout);
  std::exit(code & 0xFF);
}
