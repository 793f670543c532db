// lytdat: compiles the colour tables written as text (led_color.h) into the layout editor's data
// file: every table of the text is written as a colour table element (class 501) of the file
// that the data-file lookup gives for "lyt.dat" (VUX_LYTLIB names it), replacing one of the
// same name.
//
// Usage: lytdat SOURCE. Exit 0; 1 with a message on standard error when the text cannot be read
// or is malformed, or a table cannot be written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "led_color.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lytdat SOURCE\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "lytdat: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> names;
  std::string err;
  if (led_coltabnames(text.str().c_str(), &names, &err) != 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
    return 1;
  }
  for (const std::string &name : names) {
    led_colorreset();
    if (led_coltabtext(text.str().c_str(), name.c_str(), &err) != 0) {
      std::fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
      return 1;
    }
    if (led_savecoltab(name.c_str(), "", "", 0) != 0) {
      std::fprintf(stderr, "lytdat: table %s not written (design database error %d)\n",
                   name.c_str(), ddb_error.code);
      return 1;
    }
  }
  return 0;
}
