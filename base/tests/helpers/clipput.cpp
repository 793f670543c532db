// ddbsvc_clipput CLASS TEXT: puts a group of class CLASS through the group clipboard exchange:
// element (CLASS, "group") of a new group clipboard file holding the string TEXT. Exit 0 on
// success, 1 when the exchange refused, 2 when writing the file failed, 3 on a usage error.

#include <cstdio>
#include <cstdlib>

#include "ddb.h"
#include "utl_clip.h"

int main(int argc, char **argv) {
  if (argc != 3) return 3;
  int cls = std::atoi(argv[1]);
  char path[UTL_CLIPPATHLEN + 1];
  if (utl_clipexchange(cls, 1, path) != 0) return 1;
  DdbHandle h = ddb_open(path, 2);
  bool ok = h >= 0 && ddb_elemcreate(h, cls, UTL_CLIPGROUP, 0) == 0 &&
            ddb_writestr(h, argv[2], 200) == 0 && ddb_elemclose(h) == 0;
  if (h >= 0 && ddb_close(h) != 0) ok = false;
  utl_clipclose();
  if (!ok) {
    std::fprintf(stderr, "group write failed: error %d\n", ddb_error.code);
    return 2;
  }
  std::puts(path);
  return 0;
}
