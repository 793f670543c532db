/*
 * Chooses the folder for temporary files and creates new files there under random names, open for
 * reading and writing.
 */
#include "plt_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

std::string plt_tmpdir() {
  for (const char *var : {"VUXTMP", "TMP", "TEMP", "TMPDIR"}) {
    const char *v = std::getenv(var);
    if (v && *v) {
      // "/var/tmp//" becomes "/var/tmp", while "/" alone stays.
      std::string d(v);
      while (d.size() > 1 && d.back() == '/') d.pop_back();
      return d;
    }
  }
  return "/tmp";
}

int plt_tmpcreate(const char *prefix, std::string *path) {
  return plt_tmpcreatein(plt_tmpdir().c_str(), prefix, path);
}

int plt_tmpcreatein(const char *dir, const char *prefix, std::string *path) {
  static std::mt19937_64 rng(std::random_device{}() ^ static_cast<unsigned long>(getpid()));
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = std::string(dir) + "/" + (prefix ? prefix : "vux");
    for (int i = 0; i < 10; ++i) name += digits[rng() % 36];
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (path) *path = name;
      return fd;
    }
    // Only a name already taken is worth another random name, up to 100 tries; other errors end
    // the search at once with errno kept.
    if (errno != EEXIST) return -1;
  }
  return -1;
}
