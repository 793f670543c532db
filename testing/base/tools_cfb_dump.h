// Test support for the setup elements: the token dump of a setup element (class 401), one
// token per line: "I <int>", "S \"<text>\"", "F <value %g>", each line led by prefix.
#pragma once

#include <cstdio>
#include <string>

#include "ddb.h"

namespace cfbtest {

// dumpelem: the tokens of element name of the setup file; "(no file)\n" or "(missing)\n" (with
// the prefix) when the file or the element cannot be opened.
inline std::string dumpelem(const std::string &file, const char *name,
                            const std::string &prefix = "") {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return prefix + "(no file)\n";
  std::string out;
  if (ddb_elemopen(h, DDB_CLASS_SETUP, name) != 0) {
    ddb_close(h);
    return prefix + "(missing)\n";
  }
  for (;;) {
    int type = ddb_peektype(h);
    char buf[300];
    if (type == DDB_TYPE_INT) {
      int v = 0;
      ddb_readint(h, &v);
      out += prefix + "I " + std::to_string(v) + "\n";
    } else if (type == DDB_TYPE_STRING) {
      ddb_readstr(h, buf, 256);
      out += prefix + "S \"" + buf + "\"\n";
    } else if (type == DDB_TYPE_FLOAT) {
      double d = 0;
      ddb_readdbl(h, &d);
      std::snprintf(buf, sizeof buf, "F %g\n", d);
      out += prefix + buf;
    } else {
      break;
    }
  }
  ddb_elemclose(h);
  ddb_close(h);
  return out;
}

}  // namespace cfbtest
