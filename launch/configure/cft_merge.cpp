// Configuration tool: the merge of new User Language programs into the program database.
#include <string>
#include <vector>

#include "cft.h"
#include "ddb.h"
#include "ddb_copy.h"
#include "utl_path.h"
#include "utl_start.h"

namespace {

// Closes a handle when it leaves scope unless released; the close result is then lost, so the
// success path closes explicitly.
struct Handle {
  DdbHandle h;
  explicit Handle(DdbHandle v) : h(v) {}
  ~Handle() {
    if (h >= 0) ddb_close(h);
  }
  int close() {
    int rc = ddb_close(h);
    h = -1;
    return rc;
  }
};

// The names of the elements of class cls in src, in name order. 0, or -1 (ddb_error).
int listclass(DdbHandle src, int cls, std::vector<std::string> *names) {
  int rc = ddb_elemfirst(src, cls);
  while (rc == 0) {
    names->push_back(ddb_elemname(src));
    if (ddb_elemclose(src) < 0) return -1;
    rc = ddb_elemnext(src);
  }
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

// Copies every element of class cls with its references; stops at the first failure.
int copyclass(DdbHandle dst, DdbHandle src, int cls) {
  std::vector<std::string> names;
  if (listclass(src, cls, &names) < 0) return -1;
  for (const std::string &n : names)
    if (ddb_elemcopy(dst, src, cls, n.c_str(), 1) < 0) return -1;
  return 0;
}

}  // namespace

int cft_merge(const char *newfile, const char *libfile) {
  ddb_error.code = 0;
  Handle src(ddb_open(newfile, 0));
  if (src.h < 0) return ddb_error.code == DDB_ERR_NOFILE ? 1 : -1;
  Handle dst(ddb_open(libfile, 1));
  if (dst.h < 0) return -1;
  if (copyclass(dst.h, src.h, CFT_CLS_PROG) < 0 || copyclass(dst.h, src.h, CFT_CLS_LIB) < 0)
    return -1;
  if (dst.close() < 0) return -1;
  src.close();
  // The new-programs file goes only after every element was copied and the target is closed.
  return ddb_filedelete(newfile) < 0 ? -1 : 0;
}

int cft_run(int argc, char **argv) {
  if (argc != 2 && argc != 3) return 0;
  utl_setprogdir(argv[1]);
  char newfile[UTL_CONFFILELEN + 1], libfile[UTL_CONFFILELEN + 1];
  if (utl_finddatafile(newfile, UTL_CONFFILELEN, UTL_DATA_OPKNEW) < 0 ||
      utl_finddatafile(libfile, UTL_CONFFILELEN, UTL_DATA_OPKLIB) < 0)
    return 255;
  return cft_merge(newfile, libfile) < 0 ? 255 : 0;
}

void cft_main(int argc, char **argv) { utl_exit(cft_run(argc, argv)); }
