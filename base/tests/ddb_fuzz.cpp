// Fuzz target of the design database layer: the input is a whole DDB file. It is checked as
// before a write (ddb_checkwrite), opened, every class found in its directory nodes is walked
// in key order through the directory cursor and listed, every element is read token by token
// (header, references, date, blocks), and then the file is opened for writing and one element
// deleted and one written, so that damaged allocation structures are exercised as well. Any input
// must end in error codes, never in a crash, a hang or a leak.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "ddb.h"
#include "ddb_check.h"
#include "ddb_int.h"
#include "plt_posix.h"

namespace {

// Classes named by anything that looks like a directory entry in a node block.
std::set<int> classesof(const uint8_t *data, size_t size) {
  std::set<int> out;
  for (size_t b = 512; b + 512 <= size && out.size() < 16; b += 512) {
    if (data[b + 511] != 254) continue;
    size_t used = data[b + 4] | data[b + 5] << 8;
    for (size_t o = 0; o + 16 <= used && o + 6 + 16 <= 510;) {
      const uint8_t *e = data + b + 6 + o;
      out.insert(
          static_cast<int>(e[8] | e[9] << 8 | e[10] << 16 | static_cast<uint32_t>(e[11]) << 24));
      size_t len = e[12] | e[13] << 8;
      if (len < 16) break;
      o += len;
    }
  }
  return out;
}

void readtokens(DdbHandle h) {
  int cls;
  char name[41];
  for (int i = 0; i < ddb_refcount(h); ++i) ddb_getref(h, i, &cls, name);
  int v[6];
  ddb_elemdate(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  ddb_elemsize(h);
  bool old = ddb_elemformat(h) == 0;
  for (int n = 0; n < 20000; ++n) {
    int type = old ? DDB_TYPE_INT : ddb_peektype(h);
    double d;
    char s[201];
    const char *ref;
    int r;
    switch (type) {
      case DDB_TYPE_INT: r = ddb_readint(h, &v[0]); break;
      case DDB_TYPE_FLOAT: r = ddb_readdbl(h, &d); break;
      case DDB_TYPE_STRING: r = ddb_readstr(h, s, 200); break;
      case DDB_TYPE_REF:
        r = ddb_readrefentry(h, &cls, &ref, &v[1]);
        if (r == 0) ddb_setrefval(h, n);
        break;
      default: r = -1;
    }
    if (r < 0 && !old && ddb_error.code == DDB_ERR_DAMAGED) r = ddb_skipblock(h);
    if (r < 0) return;
  }
}

void listall(DdbHandle h, const std::set<int> &classes) {
  for (int cls : classes) {
    int count = 0;
    for (int r = ddb_elemfirst(h, cls); count < 200; r = ddb_elemnext(h), ++count) {
      if (r == 0) readtokens(h);
      int state = ddb_elemstate(h);
      if (state == DDB_ELEM_READ && ddb_elemclose(h) < 0) return;
      if (r < 0 && (ddb_error.code == DDB_ERR_NOTFOUND || ddb_elemstate(h) != DDB_ELEM_IDLE)) break;
      if (ddb_elemstate(h) != DDB_ELEM_IDLE) return;
    }
  }
}

// Walks each class in key order as the SQL engine does: the rest of the cursor's leaf in one
// run, the step into the next leaf through the cursor, else ddb_dirnext of the name found last.
void walkall(DdbHandle h, const std::set<int> &classes) {
  auto none = [](void *, const char *, int) {};
  for (int cls : classes) {
    if (ddb_dirclass(h, cls) < 0) return;
    int a = ddb_dirnext(h, nullptr);
    for (int steps = 0; a >= 0 && steps < 2000; ++steps) {
      if (ddbi_dirrun(h, nullptr, none, nullptr) == 2) break;
      if (!ddbi_dirstep(h, &a)) {
        const std::string at = ddb_dirfoundname();
        a = ddb_dirclass(h, cls) < 0 ? -1 : ddb_dirnext(h, at.c_str());
      }
    }
  }
}

void change(const std::string &path, const std::set<int> &classes) {
  DdbHandle h = ddb_open(path.c_str(), 1);
  if (h < 0) return;
  int cls = classes.empty() ? 100 : *classes.begin();
  if (ddb_elemfirst(h, cls) == 0) {
    char name[41];
    std::strcpy(name, ddb_elemname(h));
    if (ddb_elemclose(h) == 0) ddb_elemdelete(h, cls, name);
  }
  if (ddb_elemstate(h) == DDB_ELEM_IDLE && ddb_elemcreate(h, cls, "fuzz", 1) == 0) {
    ddb_writeref(h, 101, "r");
    ddb_writestr(h, "content", 40);
    ddb_elemclose(h);
  }
  ddb_close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ddb_setsync(0);  // the disk is not under test
  std::string path;
  int fd = plt_tmpcreate("ddbfuzz", &path);
  if (fd < 0) return 0;
  bool ok = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (ok) {
    std::set<int> classes = classesof(data, size);
    ddb_checkwrite(path.c_str());
    DdbHandle h = ddb_open(path.c_str(), 0);
    if (h >= 0) {
      walkall(h, classes);
      listall(h, classes);
      ddb_close(h);
      change(path, classes);
    }
  }
  ddb_reset();
  unlink(path.c_str());
  return 0;
}
