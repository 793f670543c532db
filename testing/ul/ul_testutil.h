// Test helpers: a writer of compiled program and library elements (the format that the loader
// reads, see uli_load.cpp) and a temporary directory per test.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ddb.h"
#include "tst_files.h"

struct UlElem {
  struct Lib {
    std::string name;
    uint32_t sum;
  };
  struct Func {
    int rtype, nparams, nlocals, start, end;
  };
  int version = 56;
  int access = 0xFFFF;
  int globals = 0;
  std::vector<std::pair<int, int>> code;  // (value, kind); kind 12 pairs count as prefixes
  std::vector<double> reals;
  std::vector<std::string> strings;
  std::vector<Func> funcs;
  std::vector<Lib> libs;
  std::vector<int> grammar;  // raw ints and (as -1000000 - i) strings of gstrings; empty: none
  std::vector<std::string> gstrings;

  // Opcode with optional argument.
  UlElem &op(int opc) {
    code.push_back({opc, 0});
    return *this;
  }
  UlElem &op(int opc, int v, int kind) {
    code.push_back({opc, 0});
    code.push_back({v, kind});
    return *this;
  }
  int stored_items() const {
    int n = 0;
    for (auto &c : code) n += c.second != 12;
    return n;
  }
  int here() const { return stored_items(); }
};

// Writes the element (class 1200 program, 1201 library); returns the library checksum (0 for
// programs) or -1 (as uint32_t max) on failure.
inline int ul_writeelem(const char *file, const char *name, const UlElem &e, bool lib,
                        uint32_t *sum = nullptr) {
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return -1;
  bool ok = ddb_elemcreate(h, lib ? 1201 : 1200, name, 1) == 0;
  auto wi = [&](int v) { ok = ok && ddb_writeint(h, v) == 0; };
  auto ws = [&](const std::string &s) { ok = ok && ddb_writestr(h, s.c_str(), 1025) == 0; };
  wi(e.version);
  wi(0);
  wi(0);
  if (lib) ok = ok && ddb_sumbegin(h) == 0;
  wi(e.access);
  wi(e.stored_items());
  wi(static_cast<int>(e.reals.size()));
  wi(static_cast<int>(e.strings.size()));
  wi(e.globals);
  wi(static_cast<int>(e.funcs.size()));
  if (lib) {
    ok = ok && ddb_blockbegin(h) == 0;
    wi(0);
  }
  wi(static_cast<int>(e.libs.size()));
  for (auto &l : e.libs) {
    ok = ok && ddb_writeref(h, 1201, l.name.c_str()) == 0;
    ws(l.name);
    ok = ok && ddb_writelong(h, static_cast<int32_t>(l.sum)) == 0;
  }
  for (auto &c : e.code) {
    wi(c.first);
    wi(c.second);
  }
  for (double d : e.reals) ok = ok && ddb_writedbl(h, d) == 0;
  ok = ok && ddb_blockbegin(h) == 0;
  for (auto &s : e.strings) ws(s);
  for (auto &f : e.funcs) {
    wi(f.rtype);
    wi(f.nparams);
    wi(f.nlocals);
    wi(f.start);
    wi(f.end);
  }
  ok = ok && ddb_blockend(h) == 0;
  if (lib) {
    ok = ok && ddb_blockbegin(h) == 0;
    wi(0);
    ok = ok && ddb_blockend(h) == 0;
  }
  if (e.grammar.empty()) {
    wi(0);
  } else {
    wi(1);
    for (int v : e.grammar)
      if (v <= -1000000)
        ws(e.gstrings[-1000000 - v]);
      else
        wi(v);
  }
  uint32_t s = 0;
  if (lib) {
    wi(0);
    ok = ok && ddb_blockend(h) == 0;
    ok = ok && ddb_sumend(h, &s) == 0;
    ok = ok && ddb_writelong(h, static_cast<int32_t>(s)) == 0;
  }
  wi(0);
  ok = ddb_elemclose(h) == 0 && ok;
  ddb_close(h);
  if (sum) *sum = s;
  return ok ? 0 : -1;
}

// A temporary directory removed at the end of the test.
struct UlTmpDir {
  TstDir dir{"ultest"};
  std::string path = dir.path();
  std::string file(const char *name) const { return path + "/" + name; }
};

// ul_slurp: the bytes of file f, "<missing f>" when it cannot be read.
inline std::string ul_slurp(const std::string &f) {
  if (access(f.c_str(), R_OK) != 0) return "<missing " + f + ">";
  return tst_readfile(f);
}
