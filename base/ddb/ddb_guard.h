// DdbFileGuard: a design file opened by its owner (h) and whether an element is open on it;
// the element and the file are closed when the guard goes out of scope, so that every failure
// path closes them. finish() closes both at the end of a successful run and reports whether the
// closes succeeded (an element being written is only complete after its close).
#pragma once

#include "ddb.h"

struct DdbFileGuard {
  DdbHandle h = -1;
  bool elem = false;
  DdbFileGuard() = default;
  DdbFileGuard(const DdbFileGuard &) = delete;
  DdbFileGuard &operator=(const DdbFileGuard &) = delete;
  ~DdbFileGuard() {
    if (elem) ddb_elemclose(h);
    if (h >= 0) ddb_close(h);
  }
  // Closes element and file; 0, or -1 when either fails.
  int finish() {
    int rc = 0;
    if (elem && ddb_elemclose(h) != 0) rc = -1;
    elem = false;
    if (h >= 0 && ddb_close(h) != 0) rc = -1;
    h = -1;
    return rc;
  }
};
