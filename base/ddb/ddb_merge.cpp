// Installation of newly delivered User Language programs (see ddb_merge.h).

#include "ddb_merge.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ddb_copy.h"
#include "ddb_output.h"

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

// DDB_MERGE_RENAME without a readable program database: the new file takes its place.
int renameinto(const char *newfile, const char *libfile) {
  if (std::rename(newfile, libfile) == 0) return 0;
  return ddb_seterror(DDB_ERR_ACCESS, nullptr, newfile);
}

}  // namespace

int ddb_mergenew(const char *newfile, const char *libfile, int mode) {
  Handle src(ddb_open(newfile, 0));
  if (src.h < 0) return mode == DDB_MERGE_RENAME || ddb_error.code == DDB_ERR_NOFILE ? 1 : -1;
  if (mode == DDB_MERGE_RENAME) {
    DdbHandle probe = ddb_open(libfile, 0);
    if (probe < 0) {
      src.close();
      return renameinto(newfile, libfile);
    }
    ddb_close(probe);
  }
  // The whole merge is one change of the program database: a copy that fails gives it up, so
  // that the file stays as it was (and a missing one is not made).
  Handle dst(ddb_open(libfile, DDB_OPEN_NEW));
  if (dst.h < 0) return -1;
  if (copyclass(dst.h, src.h, DDB_CLASS_ULPROG) < 0 || copyclass(dst.h, src.h, DDB_CLASS_ULLIB) < 0)
    return ddb_giveup(std::exchange(dst.h, -1));
  if (dst.close() < 0) return -1;
  src.close();
  // The new-programs file goes only after every element was copied and the target is closed.
  return ddb_filedelete(newfile) < 0 ? -1 : 0;
}
