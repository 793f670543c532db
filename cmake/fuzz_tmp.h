// The temporary files of the fuzz targets and their helpers (vux_fuzz in cmake/vux.cmake).
//
// The fuzz program (cmake/fuzz_main.cpp) makes one private folder per process before the target
// runs, points VUXTMP and TMPDIR at it and removes it with everything in it when the process ends
// normally (a crash or a sanitizer report leaves it). A target names its files and folders with
// vux_fuzztmp, never below "/tmp" itself; run outside the fuzz program it gets the ordinary
// temporary folder.
#pragma once

#include <string>

#include "plt_posix.h"

// vux_fuzztmp: the path name in the process's temporary folder (plt_tmpdir(), the fuzz program's
// private folder), e.g. "ulfuzzXXXXXX" as the template of mkdtemp or "x_<pid>.ddb".
inline std::string vux_fuzztmp(const std::string &name) { return plt_tmpdir() + "/" + name; }
