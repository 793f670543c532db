// Test support of the info tip: design files written with the DDB layer, the newest-element
// text as the tip shows it, a scratch directory and a run of the program vuxinfo.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "ddb.h"
#include "tst_files.h"
#include "tst_run.h"

namespace tiptest {

// A scratch directory "vuxtip.XXXXXX", removed with everything in it.
class TempDir : public TstDir {
 public:
  TempDir() : TstDir("vuxtip.") {}
};

// An element: class, name, and a comment text (written as its comment element) when not empty.
struct Elem {
  int cls;
  std::string name;
  std::string comment = "";
};

// writeElems: adds the elements to file (created when missing); false on any failure.
inline bool writeElems(const std::string &file, const std::vector<Elem> &elems) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = true;
  for (const Elem &e : elems) {
    ok = ok && ddb_elemcreate(h, e.cls, e.name.c_str(), 1) == 0 && ddb_writeint(h, 0) == 0 &&
         ddb_elemclose(h) == 0;
    if (!e.comment.empty())
      ok = ok && ddb_elemcreate(h, e.cls + DDB_CLASS_COMMENT, e.name.c_str(), 1) == 0 &&
           ddb_writeint(h, 1) == 0 && ddb_writestr(h, e.comment.c_str(), 200) == 0 &&
           ddb_elemclose(h) == 0;
  }
  return ddb_close(h) == 0 && ok;
}

// The tip's text of element (cls, name) as stored in file: "shown [comment ](date)".
inline std::string newest(const std::string &file, int cls, const std::string &name,
                          const std::string &shown, const std::string &comment = "") {
  int s = 0, mi = 0, h = 0, d = 0, mo = 0, y = 0;
  DdbHandle f = ddb_open(file.c_str(), 0);
  if (f >= 0 && ddb_elemopen(f, cls, name.c_str()) == 0) {
    if (ddb_elemhasdate(f) == 1) ddb_elemdate(f, &s, &mi, &h, &d, &mo, &y);
    ddb_elemclose(f);
  }
  ddb_close(f);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%s%s%s (%02d.%02d.%04d %02d:%02d:%02d)", shown.c_str(),
                comment.empty() ? "" : " ", comment.c_str(), d, mo, y, h, mi, s);
  return buf;
}

inline std::string newest(const std::string &file, int cls, const std::string &name) {
  return newest(file, cls, name, name);
}

using RunResult = TstRun;

// Runs vuxinfo with args; standard output and error in order, the exit code.
inline RunResult runVuxinfo(const std::string &dir, const std::vector<std::string> &args) {
  return tst_runprogram(dir, "vuxinfo", args);
}

// Waits until the wall clock has passed into a new second, so that the next element written
// carries a later date than the ones before.
inline void nextSecond() {
  time_t t0 = time(nullptr);
  while (time(nullptr) == t0) usleep(20000);
}

}  // namespace tiptest
