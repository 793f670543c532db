// Fuzz targets of the console tools that read a file: the input written whole to a scratch
// file in the fuzz process's temporary folder (vux_fuzztmp), which the tool under test then reads.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_tmp.h"

namespace ctlfuzz {

// quiet: standard output (the tool's messages) to /dev/null.
inline void quiet() { std::freopen("/dev/null", "w", stdout); }

// tempfile: a new empty file "<temporary folder>/<stem>.XXXXXX<suffix>"; its path. Made once by the
// caller (a static), it stays for the whole run.
inline std::string tempfile(const char *stem, const char *suffix = "") {
  std::string tmpl = vux_fuzztmp(std::string(stem) + ".XXXXXX" + suffix);
  int fd = mkstemps(tmpl.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
  if (fd >= 0) close(fd);
  return tmpl;
}

// scratch: the path "<temporary folder>/<stem>.<process id><suffix>".
inline std::string scratch(const char *stem, const char *suffix) {
  return vux_fuzztmp(std::string(stem) + "." + std::to_string(getpid()) + suffix);
}

// removeatexit: the file at path is removed when the program exits.
inline void removeatexit(const std::string &path) {
  static std::vector<std::string> *paths = [] {
    static std::vector<std::string> v;
    std::atexit([] {
      for (const std::string &p : v) unlink(p.c_str());
    });
    return &v;
  }();
  paths->push_back(path);
}

// writefile: the file at path replaced by the input; false when it cannot be written.
inline bool writefile(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

}  // namespace ctlfuzz
