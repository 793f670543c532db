// Run logs (utl_log.h).
#include "utl_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// Opens name with the extra flag (O_APPEND or O_TRUNC) as a stream of the mode.
static std::FILE *openlog(const char *name, int flag, const char *mode) {
  if (name == nullptr || name[0] == '\0') {
    errno = ENOENT;
    return nullptr;
  }
  int fd;
  do fd = open(name, O_WRONLY | flag | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  std::FILE *f = fdopen(fd, mode);
  if (f == nullptr) {
    int saved = errno;
    close(fd);
    errno = saved;
  }
  return f;
}

std::FILE *utl_logopen(const char *name) { return openlog(name, O_APPEND, "a"); }

std::FILE *utl_logcreate(const char *name) { return openlog(name, O_TRUNC, "w"); }
