// schv_demoplan: writes the fixture design of the schematic data model's tests (a plan "top" with
// every record form and the library elements it places) into a design file, for the demo while
// the demo data set holds no schematic of its own.
//
// Usage: schv_demoplan OUT.ddb. Exit 0, or 1 when the file cannot be written.
#include <cstdio>

#include "sch_design.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: schv_demoplan OUT.ddb\n");
    return 1;
  }
  std::remove(argv[1]);
  if (schfix::write(argv[1], schdesign::design()) != 0) {
    std::fprintf(stderr, "schv_demoplan: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
