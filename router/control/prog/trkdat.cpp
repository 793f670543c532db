// trkdat: compiles the text form of router parameter file contents (rte_paramtext, rte_param.h)
// into a design file: every set a control/strategy set (class 302), every batch program a class
// 303 element, replacing older ones of the same name.
//
// Usage: trkdat SOURCE FILE. Exit 0; 1 with a message on standard error when the text cannot be
// read or is malformed, or an element cannot be written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "rte_param.h"

int main(int argc, char **argv) {
  if (argc != 3) {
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
  std::string err;
  if (rte_paramtext(text.str().c_str(), argv[2], &err) != 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
    return 1;
  }
  return 0;
}
