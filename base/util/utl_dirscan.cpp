#include "utl_dirscan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "utl_path.h"

namespace {

constexpr size_t kMaxDir = 200;    // bytes of the expanded directory name
constexpr size_t kMaxEnding = 40;  // bytes of the name ending that count

struct DirEntry {
  std::string name;
  bool isdir;
};

// Process-wide scan state: the matches of the active scan, read in advance, and the index of
// the current one. Invariant: active == false implies entries is empty.
struct DirScan {
  std::vector<DirEntry> entries;
  size_t current = 0;
  bool active = false;
};

DirScan g;

bool endsWithNoCase(const std::string &name, const std::string &ending) {
  if (name.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), name.end() - ending.size(), [](char a, char b) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return up(a) == up(b);
  });
}

bool isDirectory(const std::string &dir, const std::string &name) {
  struct stat st {};
  std::string path = dir == "/" ? "/" + name : dir + "/" + name;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the matching entries of dir into the scan state. false when the directory cannot be
// read.
bool readMatches(const std::string &dir, const std::string &ending) {
  DIR *d = opendir(dir.c_str());
  if (!d) return false;
  while (struct dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!endsWithNoCase(name, ending)) continue;
    g.entries.push_back({name, isDirectory(dir, name)});
  }
  closedir(d);
  std::sort(g.entries.begin(), g.entries.end(),
            [](const DirEntry &a, const DirEntry &b) { return a.name < b.name; });
  return true;
}

}  // namespace

int utl_dirfirst(const char *dir, const char *ending, const char **name) {
  utl_dirclose();
  if (!dir) return -1;
  std::string path = utl_expandpath(dir);
  if (path.size() > kMaxDir) return -1;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) path.push_back('/');
  std::string end = ending ? std::string(ending).substr(0, kMaxEnding) : std::string();
  try {
    if (!readMatches(path, end) || g.entries.empty()) {
      g = DirScan{};
      return -1;
    }
  } catch (const std::bad_alloc &) {
    g = DirScan{};
    return -1;
  }
  g.active = true;
  if (name) *name = g.entries[0].name.c_str();
  return 0;
}

int utl_dirnext(const char **name) {
  if (!g.active) return -1;
  if (g.current < g.entries.size()) ++g.current;
  if (name) *name = g.current < g.entries.size() ? g.entries[g.current].name.c_str() : nullptr;
  return 0;
}

int utl_dirisdir(int *isdir, int *second) {
  if (!g.active) return -1;
  if (isdir) {
    *isdir = 0;
    if (g.current < g.entries.size()) {
      const DirEntry &e = g.entries[g.current];
      *isdir = e.isdir && e.name[0] != '.' ? 1 : 0;
    }
  }
  if (second) *second = -1;
  return 0;
}

int utl_dirclose() {
  g = DirScan{};
  return 0;
}
