// camdat: compiles the aperture tables written as text (cmp_apt.h) into the CAM programs' data
// file: every table of the text is written as an aperture table element (class 500) of the file
// that the data-file lookup gives for "cam.dat" (VUX_CAMLIB names it), replacing one of the
// same name.
//
// Usage: camdat SOURCE. Exit 0; 1 with a message on standard error when the text cannot be read
// or is malformed, or a table cannot be written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmp_apt.h"
#include "ddb.h"
#include "utl_path.h"

int main(int argc, char **argv) {
  if (argc != 2) {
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
  char camdat[201];
  utl_finddatafile(camdat, 200, UTL_DATA_CAMLIB);
  static CmpAperture table[CMP_APTMAX];
  for (const CmpAptText &t : tables) {
    cmp_aptclear(table);
    for (size_t i = 0; i < t.entries.size(); i++) table[i] = t.entries[i];
    if (cmp_aptstore(camdat, t.name.c_str(), table) != 0) {
      std::fprintf(stderr, "camdat: table %s not written (design database error %d)\n",
                   t.name.c_str(), ddb_error.code);
      return 1;
    }
  }
  return 0;
}
