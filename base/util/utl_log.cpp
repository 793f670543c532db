// Run logs (utl_log.h).
#include "utl_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

std::FILE *utl_logopen(const char *name) {
  if (name == nullptr || name[0] == '\0') {
    errno = ENOENT;
    return nullptr;
  }
  int fd;
  do fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  std::FILE *f = fdopen(fd, "a");
  if (f == nullptr) {
    int saved = errno;
    close(fd);
    errno = saved;
  }
  return f;
}
