// Output files written whole (utl_outfile.h).
#include "utl_outfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "plt_posix.h"

namespace {

// One open output: its stream, the name it is to take and, for a named temporary file, that
// file's path (empty while the file has no name).
struct OutFile {
  FILE *f = nullptr;
  std::string name;
  std::string tmp;
  bool direct = false;  // a device or pipe, written as it is
};
OutFile g_out[8];

std::string folderof(const std::string &name) {
  size_t cut = name.rfind('/');
  return cut == std::string::npos ? "." : cut == 0 ? "/" : name.substr(0, cut);
}

// The file under no name, as a named file would be created (mode 0666 less the umask).
int createunnamed(const std::string &folder) {
  return open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
}

// The named temporary file beside the output where the folder holds no unnamed files; it gets
// the permissions of a created file.
int createnamed(const std::string &folder, std::string *tmp) {
  int fd = plt_tmpcreatein(folder.c_str(), "&", tmp);
  if (fd < 0) return -1;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return fd;
}

// Gives the complete file of o its name: an unnamed file is first linked under a temporary name
// beside it, then renamed over the name (atomic: the older file or the new one, never neither).
int publish(OutFile &o) {
  int fd = fileno(o.f);
  if (o.tmp.empty()) {
    std::string folder = folderof(o.name);
    for (int attempt = 0; attempt < 100 && o.tmp.empty(); ++attempt) {
      // A free name, reserved and freed again at once: the link below fails when another file
      // takes it meanwhile, and the next attempt takes another.
      std::string probe;
      int pfd = plt_tmpcreatein(folder.c_str(), "&", &probe);
      if (pfd < 0) return -1;
      close(pfd);
      unlink(probe.c_str());
      char proc[48];
      std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
      if (linkat(fd, "", AT_FDCWD, probe.c_str(), AT_EMPTY_PATH) == 0 ||
          linkat(AT_FDCWD, proc, AT_FDCWD, probe.c_str(), AT_SYMLINK_FOLLOW) == 0)
        o.tmp = probe;
      else if (errno != EEXIST)
        return -1;
    }
    if (o.tmp.empty()) return -1;
  }
  if (rename(o.tmp.c_str(), o.name.c_str()) != 0) return -1;
  o.tmp.clear();
  int dfd = open(folderof(o.name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}

}  // namespace

FILE *utl_outopen(const char *name) {
  OutFile *o = nullptr;
  for (OutFile &e : g_out)
    if (!e.f && !o) o = &e;
  if (!o) {
    errno = EMFILE;
    return nullptr;
  }
  std::string target = name;
  struct stat st;
  bool direct = false;
  mode_t keepmode = 0;  // the permissions of the file replaced (0: a new file)
  if (stat(name, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    // A device or a pipe (/dev/null, /dev/stdout) is written as it is; a symbolic link keeps
    // its place, and the file it points to is replaced.
    direct = !S_ISREG(st.st_mode);
    if (!direct) keepmode = st.st_mode & 07777;
    char *real = direct ? nullptr : realpath(name, nullptr);
    if (real) target = real;
    std::free(real);
  }
  std::string folder = folderof(target);
  std::string tmp;
  int fd = -1;
  if (direct) {
    fd = open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else {
    fd = createunnamed(folder);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
      fd = createnamed(folder, &tmp);
    // The new file replaces the old one with its permissions (a private file stays private).
    if (fd >= 0 && keepmode) fchmod(fd, keepmode);
  }
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, "w");
  if (!f) {
    int e = errno;
    if (!tmp.empty()) unlink(tmp.c_str());
    close(fd);
    errno = e;
    return nullptr;
  }
  o->f = f;
  o->name = target;
  o->tmp = tmp;
  o->direct = direct;
  return f;
}

int utl_outclose(FILE *f, int keep) {
  OutFile *o = nullptr;
  for (OutFile &e : g_out)
    if (f && e.f == f) o = &e;
  if (!o) return f ? std::fclose(f) : -1;
  int r = 0;
  if (keep) {
    if (std::fflush(f) != 0 || std::ferror(f) ||
        (!o->direct && (fsync(fileno(f)) != 0 || publish(*o) != 0)))
      r = -1;
  }
  if (!o->tmp.empty()) unlink(o->tmp.c_str());
  if (std::fclose(f) != 0 && keep && r == 0) r = -1;
  *o = OutFile();
  return r;
}

int utl_writefile(const char *name, const void *data, size_t n) {
  FILE *f = utl_outopen(name);
  if (!f) return -1;
  bool ok = std::fwrite(data, 1, n, f) == n;
  return utl_outclose(f, ok ? 1 : 0) == 0 && ok ? 0 : -1;
}
