// gerbv (Debian package gerbv) as the oracle of the CAM view's tests: its picture of a Gerber or
// Excellon file at a fixed scale and window, and the comparison of two pictures. Header only: the
// tests that use it link the Qt layer for PNG files.
//
// Picture: 4.4 by 4.4 inches from (-2.2, -2.2) inch at 100 dpi (440 x 440 pixels, rows from the
// top) or another resolution, no border, black background, everything drawn in white.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "plq_window.h"
#include "tst_files.h"

extern char **environ;

namespace cvwgv {

inline constexpr const char *kGerbv = "/usr/bin/gerbv";
inline constexpr int kSize = 440;        // picture pixels per side
inline constexpr double kDpi = 100;      // pixels per inch
inline constexpr double kOrigin = -2.2;  // inch, lower left corner

inline bool havegerbv() { return access(kGerbv, X_OK) == 0; }

// run: gerbv with args, its standard error and output into errfile and *err. The exit code, -1
// when it did not exit normally.
inline int run(const std::vector<std::string> &args, const std::string &errfile, std::string *err) {
  std::vector<char *> argv{const_cast<char *>(kGerbv)};
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 2, 1);
  pid_t pid;
  int r = posix_spawn(&pid, kGerbv, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (r != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  *err = tst_readfile(errfile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// picture: gerbv's picture of file at dpi (written beside it as file.png, 4.4 x dpi pixels per
// side); *err its messages. Empty when gerbv failed or the picture has another size.
inline std::vector<uint32_t> picture(const std::string &file, std::string *err, int dpi = 100) {
  const std::string png = file + ".png";
  if (run({"-x", "png", "-B", "0", "-D", std::to_string(dpi), "-O", "-2.2x-2.2", "-W", "4.4x4.4",
           "-b", "#000000", "-f", "#FFFFFFFF", "-o", png, file},
          file + ".err", err) != 0)
    return {};
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  const int size = dpi * 44 / 10;
  if (plq_loadpng(png.c_str(), &px, &w, &h) != 0 || w != size || h != size) return {};
  return px;
}

// differing: the share of pixels whose RGB differs, and (*lit) the share of lit pixels of a.
inline double differing(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b,
                        double *lit) {
  size_t n = std::min(a.size(), b.size()), d = 0, on = 0;
  for (size_t i = 0; i < n; i++) {
    d += (a[i] & 0xffffff) != (b[i] & 0xffffff);
    on += (a[i] & 0xffffff) != 0;
  }
  *lit = n ? static_cast<double>(on) / n : 0;
  return n ? static_cast<double>(d) / n : 1;
}

}  // namespace cvwgv
