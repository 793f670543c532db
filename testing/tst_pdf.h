// The PDF checks of the printers' tests (dgr and the schematic output): the tools of
// poppler-utils (scripts/deps.sh) started with posix_spawnp and an argument vector, their
// standard output returned ("" when they cannot run): pdfinfo's report, and pdftoppm's rendering
// of a page as a grey map.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

inline std::string tst_pdfrun(std::vector<std::string> args) {
  int fd[2];
  if (pipe(fd) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
  posix_spawn_file_actions_addclose(&fa, fd[0]);
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fd[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; rc == 0 && (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fd[0]);
  if (rc == 0) waitpid(pid, nullptr, 0);
  return out;
}

inline std::string tst_pdfinfo(const std::string &file) { return tst_pdfrun({"pdfinfo", file}); }

// A page of the PDF file rendered at 300 dots per inch without antialiasing: width, height and
// one byte of grey per pixel, rows top down (empty when pdftoppm fails).
struct TstGrey {
  int w = 0, h = 0;
  std::string px;
};
inline TstGrey tst_pdfpage(const std::string &file, int page) {
  std::string p = std::to_string(page);
  std::string out = tst_pdfrun(
      {"pdftoppm", "-r", "300", "-aa", "no", "-aaVector", "no", "-gray", "-f", p, "-l", p, file});
  TstGrey g;
  int maxval = 0, n = 0;
  if (std::sscanf(out.c_str(), "P5 %d %d %d%n", &g.w, &g.h, &maxval, &n) != 3 || maxval != 255)
    return TstGrey{};
  size_t start = size_t(n) + 1;
  if (out.size() < start + size_t(g.w) * size_t(g.h)) return TstGrey{};
  g.px = out.substr(start, size_t(g.w) * size_t(g.h));
  return g;
}
