// dgrdat: compiles the schematic colour tables written as text (data/dgrdat.def) into the
// schematic editor's data file: every table is written as a colour table element (class 502) of
// the file that the data-file lookup gives for "dgr.dat" (VUX_DGRLIB names it), replacing one of
// the same name.
//
// Usage: dgrdat SOURCE. Exit 0; 1 with a message on standard error when the text cannot be read
// or is malformed, or a table cannot be written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ddb.h"
#include "sed_colors.h"

namespace {

int fail(const char *file, int line, const char *what) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dgrdat SOURCE\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dgrdat: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string table;
  auto flush = [&]() {
    if (table.empty()) return 0;
    if (sed_savecolors(table.c_str()) != 0) {
      std::fprintf(stderr, "dgrdat: table %s not written (design database error %d)\n",
                   table.c_str(), ddb_error.code);
      return 1;
    }
    return 0;
  };
  std::string text;
  int lineno = 0;
  while (std::getline(in, text)) {
    ++lineno;
    std::string body = text.substr(0, text.find('#'));
    std::istringstream ls(body);
    std::string word;
    if (!(ls >> word)) continue;
    if (word == "table") {
      if (flush() != 0) return 1;
      if (!(ls >> table) || table.size() > SED_COLTABNAME) return fail(argv[1], lineno, "bad name");
      sed_colordefaults();
      continue;
    }
    if (table.empty()) return fail(argv[1], lineno, "entry outside a table");
    int entry = -1, code = -1;
    std::istringstream es(word);
    std::string rest;
    if (!(es >> entry) || !(ls >> code) || (ls >> rest) || code < 0 || code > 15 ||
        sed_setcolor(entry, code) != 0)
      return fail(argv[1], lineno, "expected ENTRY (0..15) CODE (0..15)");
  }
  return flush();
}
