// The PDF checks of the printer's tests: pdfinfo (poppler-utils, scripts/deps.sh) started with
// posix_spawnp and an argument vector, its standard output returned ("" when it cannot run).
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

inline std::string schout_pdfinfo(const std::string &file) {
  int fd[2];
  if (pipe(fd) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
  posix_spawn_file_actions_addclose(&fa, fd[0]);
  std::vector<char *> argv = {const_cast<char *>("pdfinfo"), const_cast<char *>(file.c_str()),
                              nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, "pdfinfo", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fd[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; rc == 0 && (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fd[0]);
  if (rc == 0) waitpid(pid, nullptr, 0);
  return out;
}
