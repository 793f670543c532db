// trkdat: compiles the text form of router parameter file contents (rte_paramtext, rte_param.h)
// into a design file: every set a control/strategy set (class 302), every batch program a class
// 303 element, replacing older ones of the same name.
//
// Usage: trkdat SOURCE FILE. Exit 0; 1 with a message on standard error (naming the file and the
// reason) when the text cannot be read or is malformed, or an element cannot be written; then
// FILE is as it was (a missing one is not made).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ddb.h"
#include "ddb_errname.h"
#include "rte_param.h"
#include "utl_start.h"

int main(int argc, char **argv) {
  if (argc != 3 || utl_helpasked(argc, argv)) {
    std::fprintf(stderr, "usage: trkdat SOURCE FILE\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "trkdat: cannot read %s\n", argv[1]);
    return 1;
  }
  // The elements are one change: a failure leaves the file as it was (a new one is not made).
  DdbHandle tx = ddb_txbegin(argv[2]);
  if (tx < 0) {
    std::fprintf(stderr, "trkdat: %s\n", ddb_errline(argv[2]).c_str());
    return 1;
  }
  std::string err;
  if (rte_paramtext(text.str().c_str(), argv[2], &err) != 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
    ddb_txend(tx, 0);
    return 1;
  }
  if (ddb_txend(tx, 1) != 0) {
    std::fprintf(stderr, "trkdat: %s\n", ddb_errline(argv[2]).c_str());
    return 1;
  }
  return 0;
}
