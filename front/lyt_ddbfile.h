// An open design file held by its handle: closed when the holder goes, keeping the database
// error of what failed before (ddb_error), unless it was closed or released first.
#pragma once

#include <cassert>

#include "ddb.h"

class LytDdbFile {
 public:
  explicit LytDdbFile(DdbHandle h) : h_(h) {}
  LytDdbFile(const LytDdbFile &) = delete;
  LytDdbFile &operator=(const LytDdbFile &) = delete;
  ~LytDdbFile() {
    if (h_ < 0) return;
    DdbError keep = ddb_error;
    ddb_close(h_);
    ddb_error = keep;
  }
  DdbHandle get() const { return h_; }
  bool ok() const { return h_ >= 0; }
  // Closes the file; 0, or -1 with ddb_error.
  int close() {
    DdbHandle h = h_;
    h_ = -1;
    return ddb_close(h);
  }
  // Forgets the handle (someone else closed it).
  void release() { h_ = -1; }
  // Takes a newly opened handle (the held one was closed).
  void reset(DdbHandle h) {
    assert(h_ < 0);
    h_ = h;
  }

 private:
  DdbHandle h_;
};
