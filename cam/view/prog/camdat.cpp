// camdat: compiles the aperture tables written as text (cmp_apt.h) into the CAM programs' data
// file: every table of the text is written as an aperture table element (class 500) of the file
// that the data-file lookup gives for "cam.dat" (VUX_CAMLIB names it), replacing one of the
// same name.
//
// Usage: camdat SOURCE. Exit 0; 1 with a message on standard error (naming the file and the
// reason) when the text cannot be read or is malformed, or a table cannot be written; then the
// data file is as it was.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmp_apt.h"
#include "ddb.h"
#include "ddb_errname.h"
#include "utl_path.h"
#include "utl_start.h"

int main(int argc, char **argv) {
  if (argc != 2 || utl_helpasked(argc, argv)) {
    std::fprintf(stderr, "usage: camdat SOURCE\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "camdat: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<CmpAptText> tables;
  std::string err;
  if (cmp_apttextparse(text.str().c_str(), &tables, &err) != 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
    return 1;
  }
  if (tables.empty()) {
    std::fprintf(stderr, "%s: no aperture table in it\n", argv[1]);
    return 1;
  }
  char camdat[201];
  utl_finddatafile(camdat, 200, UTL_DATA_CAMLIB);
  // The tables are one change: a failure leaves the data file as it was (a new one is not made).
  DdbHandle tx = ddb_txbegin(camdat);
  if (tx < 0) {
    std::fprintf(stderr, "camdat: %s\n", ddb_errline(camdat).c_str());
    return 1;
  }
  static CmpAperture table[CMP_APTMAX];
  for (const CmpAptText &t : tables) {
    cmp_aptclear(table);
    for (size_t i = 0; i < t.entries.size(); i++) table[i] = t.entries[i];
    if (cmp_aptstore(camdat, t.name.c_str(), table) != 0) {
      std::fprintf(stderr, "camdat: table %s not written into %s\n", t.name.c_str(),
                   ddb_errline(camdat).c_str());
      ddb_txend(tx, 0);
      return 1;
    }
  }
  if (ddb_txend(tx, 1) != 0) {
    std::fprintf(stderr, "camdat: %s\n", ddb_errline(camdat).c_str());
    return 1;
  }
  return 0;
}
