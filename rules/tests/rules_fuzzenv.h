// Process set-up shared by the rule system's fuzz targets: a private temporary directory for the
// design database files, and the message-language lookup kept inside it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_tmp.h"

namespace rulfuzz {

// The path that the exit handler removes (plain storage: still valid after static destructors).
inline char removepath[4096];
inline void removeworkdir() {
  std::error_code ec;
  if (removepath[0]) std::filesystem::remove_all(removepath, ec);
}

// The directory, made once per process and removed with everything in it at exit.
inline const std::string &workdir() {
  static std::string dir = [] {
    // memory-backed when the system has it: every input writes a design database file
    std::string tmpl = access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm/vuxrulfuzz.XXXXXX")
                                                     : vux_fuzztmp("vuxrulfuzz.XXXXXX");
    char *p = mkdtemp(tmpl.data());
    std::string d = p ? p : plt_tmpdir();
    setenv("VUX_LANG", (d + "/.no-language.vdb").c_str(), 1);
    setenv("XDG_DATA_HOME", (d + "/.xdg-home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (d + "/.xdg-dirs").c_str(), 1);
    if (p && d.size() < sizeof removepath) {
      d.copy(removepath, d.size());
      std::atexit(removeworkdir);
    }
    return d;
  }();
  return dir;
}

}  // namespace rulfuzz
