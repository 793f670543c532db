// lytdat: compiles the colour tables written as text (led_color.h) into the layout editor's data
// file: every table of the text is written as a colour table element (class 501) of the file
// that the data-file lookup gives for "lyt.dat" (VUX_LYTLIB names it), replacing one of the
// same name.
//
// Usage: lytdat SOURCE. Exit 0; 1 with a message on standard error (naming the file and the
// reason) when the text cannot be read or is malformed, or a table cannot be written; then the
// data file is as it was.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_errname.h"
#include "led_color.h"
#include "utl_start.h"

namespace {

// Every table of the text into path, one change of the file. 0, or 1 after the message.
int compile(const std::string &text, const char *source, const char *path) {
  std::vector<std::string> names;
  std::string err;
  if (led_coltabnames(text.c_str(), &names, &err) != 0) {
    std::fprintf(stderr, "%s: %s\n", source, err.c_str());
    return 1;
  }
  if (names.empty()) {
    std::fprintf(stderr, "%s: no colour table in it\n", source);
    return 1;
  }
  for (const std::string &name : names) {
    led_colorreset();
    if (led_coltabtext(text.c_str(), name.c_str(), &err) != 0) {
      std::fprintf(stderr, "%s: %s\n", source, err.c_str());
      return 1;
    }
    if (led_savecoltab(name.c_str(), "", "", 0) != 0) {
      std::fprintf(stderr, "lytdat: table %s not written into %s\n", name.c_str(),
                   ddb_errline(path).c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 || utl_helpasked(argc, argv)) {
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
  char path[512];
  if (led_lytdat(path, sizeof path) != 0) {
    std::fprintf(stderr, "lytdat: lyt.dat not found\n");
    return 1;
  }
  // The tables are one change: a failure leaves the data file as it was (a new one is not made).
  DdbHandle tx = ddb_txbegin(path);
  int rc = tx < 0 ? -1 : compile(text.str(), argv[1], path);
  if (tx < 0 || ddb_txend(tx, rc == 0) != 0) {
    if (rc == 0 || tx < 0) std::fprintf(stderr, "lytdat: %s\n", ddb_errline(path).c_str());
    return 1;
  }
  return 0;
}
