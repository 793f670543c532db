// Test support of the converters: token dumps of design file elements, one token per line:
// "I <int>", "F <value %.6g>", "S \"<text>\"", "R <class> <name>", "{" and "}" for the block
// markers (seen as changes of the block depth), led by two blanks per open block. A dump of a
// file lists every element of the given classes in class and name order, each headed by
// "= <class> <name> (<n> refs)" and its reference table "ref <class> <name>".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ddb.h"

namespace ncvtest {

inline std::string dumpstream(DdbHandle h) {
  std::string out;
  int depth = 0;
  auto indent = [&]() { return std::string(static_cast<size_t>(2 * depth), ' '); };
  for (;;) {
    int type = ddb_peektype(h);
    int d = ddb_depth(h);
    while (d > depth) {
      out += indent() + "{\n";
      depth++;
    }
    while (d >= 0 && d < depth) {
      depth--;
      out += indent() + "}\n";
    }
    char buf[300];
    if (type == DDB_TYPE_INT) {
      int v = 0;
      ddb_readint(h, &v);
      out += indent() + "I " + std::to_string(v) + "\n";
    } else if (type == DDB_TYPE_FLOAT) {
      double v = 0;
      ddb_readdbl(h, &v);
      std::snprintf(buf, sizeof buf, "F %.6g\n", v);
      out += indent() + buf;
    } else if (type == DDB_TYPE_STRING) {
      ddb_readstr(h, buf, 256);
      out += indent() + "S \"" + buf + "\"\n";
    } else if (type == DDB_TYPE_REF) {
      int cls = 0;
      char name[DDB_NAMELEN + 1];
      ddb_readref(h, &cls, name);
      out += indent() + "R " + std::to_string(cls) + " " + name + "\n";
    } else {
      break;
    }
  }
  while (depth > 0) {
    depth--;
    out += indent() + "}\n";
  }
  return out;
}

// dumpelem: one element; "(missing)\n" when it cannot be opened.
inline std::string dumpelem(DdbHandle h, int cls, const char *name) {
  if (ddb_elemopen(h, cls, name) != 0) return "(missing)\n";
  std::string out = "= " + std::to_string(cls) + " " + name + "\n";
  for (int i = 0; i < ddb_refcount(h); i++) {
    int c = 0;
    char n[DDB_NAMELEN + 1];
    ddb_getref(h, i, &c, n);
    out += "ref " + std::to_string(c) + " " + n + "\n";
  }
  out += dumpstream(h);
  ddb_elemclose(h);
  return out;
}

// dumpfile: every element of the classes, in the order given and in name order within a
// class; "(no file)\n" when the file cannot be opened.
inline std::string dumpfile(const std::string &file, const std::vector<int> &classes) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return "(no file)\n";
  std::vector<std::pair<int, std::string>> names;
  for (int cls : classes) {
    for (int r = ddb_elemfirst(h, cls); r == 0; r = ddb_elemnext(h)) {
      char n[DDB_NAMELEN + 1];
      ddb_eleminfo(h, n);
      names.emplace_back(cls, n);
      ddb_elemclose(h);
    }
  }
  std::string out;
  for (auto &[cls, n] : names) out += dumpelem(h, cls, n.c_str());
  ddb_close(h);
  return out;
}

}  // namespace ncvtest
