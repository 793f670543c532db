// Sync counting of the benchmarks that run the design database layer and SQLite side by side in
// one process (ddb_bench, sql_bench). The executable defines fsync and fdatasync itself: the
// file layer (linked in) and SQLite (a shared library, which takes the executable's
// definitions) come here instead of to the C library. Every call is counted once, by what it
// syncs:
//   file     a database file (ours or SQLite's);
//   journal  a rollback journal: a file whose name ends in "-journal" (both sides name theirs so);
//   folder   a directory (a new journal's name made durable);
// and, across the three, how many were fsync calls (the rest fdatasync). The syncs of a phase
// are the difference of two snapshots taken around it; the phase must include everything that
// completes its changes (closing a file, COMMIT).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

struct BenchSyncs {
  long file = 0, journal = 0, folder = 0, full = 0;
  long total() const { return file + journal + folder; }
  BenchSyncs operator-(const BenchSyncs &o) const {
    return {file - o.file, journal - o.journal, folder - o.folder, full - o.full};
  }
  BenchSyncs operator+(const BenchSyncs &o) const {
    return {file + o.file, journal + o.journal, folder + o.folder, full + o.full};
  }
  // "total (file/journal/folder)", e.g. "4 (2/1/1)"; into buf of n bytes.
  const char *text(char *buf, size_t n) const {
    std::snprintf(buf, n, "%ld (%ld/%ld/%ld)", total(), file, journal, folder);
    return buf;
  }
};

inline BenchSyncs g_benchsyncs;

inline void benchcountsync(int fd, bool full) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ++g_benchsyncs.folder;
  } else {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    static const char kJournal[] = "-journal";
    const size_t k = sizeof kJournal - 1;
    bool journal = n >= static_cast<ssize_t>(k) &&
                   std::memcmp(target + n - static_cast<ssize_t>(k), kJournal, k) == 0;
    ++(journal ? g_benchsyncs.journal : g_benchsyncs.file);
  }
  if (full) ++g_benchsyncs.full;
}

extern "C" int fdatasync(int fd) {
  benchcountsync(fd, false);
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}
extern "C" int fsync(int fd) {
  benchcountsync(fd, true);
  return static_cast<int>(syscall(SYS_fsync, fd));
}
