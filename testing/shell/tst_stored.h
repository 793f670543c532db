// What a design file holds, for the window programs' end-to-end tests: the stored date of an
// element and the list of a file's elements, read through the file layer (header only; above
// base, which the fixtures of testing/ lie below).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddb.h"

namespace tstchild {

// The stored date of an element (second, minute, hour, day, month, year); empty when the file or
// the element cannot be opened.
inline std::vector<int> storeddate(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return {};
  std::vector<int> d(6, 0);
  if (ddb_elemopen(h, cls, name) != 0 ||
      ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) != 0)
    d.clear();
  ddb_elemclose(h);
  ddb_close(h);
  return d;
}

// The elements of a design file as (class, name), comments (class + 8192) included; empty when
// the file cannot be opened.
inline std::set<std::pair<int, std::string>> elements(const std::string &file) {
  std::set<std::pair<int, std::string>> all;
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return all;
  for (int cls = 0; cls < 16384; cls++)
    for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
      all.emplace(cls, ddb_elemname(h));
      ddb_elemclose(h);
    }
  ddb_close(h);
  return all;
}

}  // namespace tstchild
