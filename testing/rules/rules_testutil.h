// Test support of the rule system: temporary directories, compiling sources, writing and reading
// rule elements token by token.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "rul_rules.h"
#include "tst_files.h"

namespace rultest {

namespace fs = std::filesystem;

// A fresh folder below the temporary folder (testing/tst_files.h), removed with everything in it;
// the message-language file and the application-data folders point inside it.
class TempDir {
 public:
  TempDir() : path_(dir_.path()) {
    setenv("VUX_LANG", file(".no-language.vdb").c_str(), 1);
    setenv("XDG_DATA_HOME", file(".xdg-home").c_str(), 1);
    setenv("XDG_DATA_DIRS", file(".xdg-dirs").c_str(), 1);
  }
  std::string file(const std::string &name) const { return dir_.file(name); }
  const fs::path &path() const { return path_; }

 private:
  TstDir dir_{"vuxrules."};
  fs::path path_;
};

inline void writeFile(const std::string &path, const std::string &data) {
  tst_writefile(path, data);
}

inline std::string readFile(const std::string &path) { return tst_readfile(path); }

inline std::string &captured() {
  static std::string text;
  return text;
}
inline void capture(const char *text) { captured() += text; }

// Compiles source text (written to src.rul in dir) into ddb; returns the printed output.
inline std::string compileFile(const TempDir &dir, const std::string &source,
                               const std::string &ddb, int *rc = nullptr,
                               const std::string &lst = "") {
  std::string src = dir.file("src.rul");
  writeFile(src, source);
  captured().clear();
  int r = rul_compile(ddb.c_str(), src.c_str(), nullptr, lst.c_str(), capture);
  if (rc) *rc = r;
  return captured();
}

// A token of an element: 'i' int, 'f' float, 's' string.
struct Tok {
  char kind;
  int i = 0;
  double d = 0.0;
  std::string s = "";
};
inline Tok I(int v) { return Tok{'i', v}; }
inline Tok F(double v) { return Tok{'f', 0, v}; }
inline Tok S(const std::string &v) { return Tok{'s', 0, 0.0, v}; }

// Writes element (cls, name) with the tokens; false on failure.
inline bool writeTokens(const std::string &file, int cls, const std::string &name,
                        const std::vector<Tok> &toks) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = ddb_elemcreate(h, cls, name.c_str(), 1) == 0;
  for (const Tok &t : toks) {
    if (!ok) break;
    if (t.kind == 'i')
      ok = ddb_writeint(h, t.i) == 0;
    else if (t.kind == 'f')
      ok = ddb_writedbl(h, t.d) == 0;
    else
      ok = ddb_writestr(h, t.s.c_str(), 1000) == 0;
  }
  ok = ok && ddb_elemclose(h) == 0;
  return ddb_close(h) == 0 && ok;
}

// The tokens of an element as text ("15 1 's' ..."), "missing" when it is absent.
inline std::string readTokens(const std::string &file, int cls, const std::string &name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return "nofile";
  if (ddb_elemopen(h, cls, name.c_str()) < 0) {
    ddb_close(h);
    return "missing";
  }
  std::string out;
  for (;;) {
    int t = ddb_peektype(h);
    if (t < 0) break;
    char buf[2048];
    if (t == DDB_TYPE_INT) {
      int v = 0;
      ddb_readint(h, &v);
      std::snprintf(buf, sizeof buf, "%d", v);
    } else if (t == DDB_TYPE_FLOAT) {
      double d = 0;
      ddb_readdbl(h, &d);
      std::snprintf(buf, sizeof buf, "%.9g", d);
    } else if (t == DDB_TYPE_STRING) {
      char s[2000];
      ddb_readstr(h, s, 1999);
      std::snprintf(buf, sizeof buf, "'%s'", s);
    } else {
      break;
    }
    if (!out.empty()) out += " ";
    out += buf;
  }
  ddb_close(h);
  return out;
}

}  // namespace rultest
