// Test support for the console tools: design database fixtures written with the DDB layer,
// and the banner a tool prints.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ctl_frame.h"
#include "ddb.h"
#include "utl_text.h"

namespace ctltest {

struct Ref {
  int cls;
  std::string name;
};

// An element to write: class, name, references (in table order), integer content.
struct Elem {
  int cls;
  std::string name;
  std::vector<Ref> refs = {};
  std::vector<int> ints = {};
  std::string text = "";  // a string token after the integers when not empty
};

// writeElems: writes the elements into file (created when missing); false on any failure.
inline bool writeElems(const std::string &file, const std::vector<Elem> &elems) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = true;
  for (const Elem &e : elems) {
    ok = ok && ddb_elemcreate(h, e.cls, e.name.c_str(), 1) == 0;
    for (const Ref &r : e.refs) ok = ok && ddb_writeref(h, r.cls, r.name.c_str()) == 0;
    for (int v : e.ints) ok = ok && ddb_writeint(h, v) == 0;
    if (!e.text.empty()) ok = ok && ddb_writestr(h, e.text.c_str(), 200) == 0;
    ok = ok && ddb_elemclose(h) == 0;
  }
  return ddb_close(h) == 0 && ok;
}

// An element as the layer reads it back.
struct ElemInfo {
  bool found = false;
  long size = 0;
  int sec = 0, min = 0, hour = 0, day = 0, mon = 0, year = 0;
  std::string text;  // the string token after the integers, when there is one
  std::vector<int> ints;
};

inline ElemInfo readElem(const std::string &file, int cls, const std::string &name) {
  ElemInfo info;
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return info;
  if (ddb_elemopen(h, cls, name.c_str()) == 0) {
    info.found = true;
    info.size = ddb_elemsize(h);
    ddb_elemdate(h, &info.sec, &info.min, &info.hour, &info.day, &info.mon, &info.year);
    for (;;) {
      int type = ddb_peektype(h);
      if (type == DDB_TYPE_INT) {
        int v = 0;
        ddb_readint(h, &v);
        info.ints.push_back(v);
      } else if (type == DDB_TYPE_STRING) {
        char buf[201];
        if (ddb_readstr(h, buf, 200) == 0) info.text = buf;
        break;
      } else if (type == DDB_TYPE_REF) {
        int c = 0;
        char n[DDB_NAMELEN + 1];
        ddb_readref(h, &c, n);
      } else {
        break;
      }
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  return info;
}

// The dated element line of dumpel for an element as read back.
inline std::string datedLine(const std::string &name, const ElemInfo &e) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "> %s (%02d.%02d.%04d / %02d:%02d:%02d) %ld Bytes :\n",
                name.c_str(), e.day, e.mon, e.year, e.hour, e.min, e.sec, e.size);
  return buf;
}

// The banner of a tool: rules of width "=" characters around its title.
inline std::string banner(int width, const char *title) {
  std::string rule(static_cast<size_t>(width), '=');
  std::string s = rule + "\n";
  s += utl_versiontext(title, 0);
  s += rule + "\n\n";
  s += utl_versiontext(CTL_TXT_NOTICE, 1);
  return s;
}

// setModifiedFlag: sets the header's modified flag (bytes 152..153, little-endian) as a crash
// in the middle of a change leaves it.
inline bool setModifiedFlag(const std::string &file) {
  FILE *f = std::fopen(file.c_str(), "r+b");
  if (f == nullptr) return false;
  bool ok = std::fseek(f, 152, SEEK_SET) == 0 && std::fputc(1, f) == 1 && std::fputc(0, f) == 0;
  return std::fclose(f) == 0 && ok;
}

}  // namespace ctltest
