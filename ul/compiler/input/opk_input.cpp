// Source input: file stack, byte reading with line counting, push-back, line-end switch.
#include "opk_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utl_path.h"

OpkInput opk_in = {};
const char *(*opk_inputexpand)(const char *name) = utl_expandpath;

// openregular: path opened for reading when it names a regular file, else null. A device, a
// pipe or a directory is refused before anything is read from it (reading /dev/zero never ends;
// a directory reads as an empty file). The open does not wait for a pipe's writer.
static FILE *openregular(const char *path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE *fp = fdopen(fd, "rb");
  if (!fp) close(fd);
  return fp;
}

int opk_srcopen(const char *name) {
  if (opk_in.depth >= OPK_MAXFILES) {
    opk_in.status = OPK_ST_TOOMANY;
    return -1;
  }
  if (opk_in.depth > 0) opk_in.resume[opk_in.depth - 1] = opk_in.line;
  const char *path = opk_inputexpand ? opk_inputexpand(name) : name;
  FILE *fp = path ? openregular(path) : nullptr;
  if (!fp) {
    opk_in.status = OPK_ST_OPEN;
    if (opk_in.depth == 0) opk_in.line = 0;
    return -1;
  }
  if (opk_in.depth == 0) {
    opk_in.back = 0;
    opk_in.last = 0;
    opk_in.status = OPK_ST_OK;
  }
  opk_in.fp[opk_in.depth++] = fp;
  opk_in.line = 1;
  return 0;
}

int opk_srcclose() {
  if (opk_in.depth == 0) {
    opk_in.status = OPK_ST_CLOSE;
    return -1;
  }
  FILE *fp = opk_in.fp[--opk_in.depth];
  opk_in.fp[opk_in.depth] = nullptr;
  opk_in.back = 0;
  if (fclose(fp) != 0) {
    opk_in.status = OPK_ST_CLOSE;
    return -1;
  }
  if (opk_in.depth > 0 && opk_in.status == OPK_ST_OK) opk_in.line = opk_in.resume[opk_in.depth - 1];
  return 0;
}

void opk_srcreset() {
  while (opk_in.depth > 0) {
    --opk_in.depth;
    fclose(opk_in.fp[opk_in.depth]);
    opk_in.fp[opk_in.depth] = nullptr;
  }
  opk_in.back = 0;
}

int opk_readchar() {
  if (opk_in.back) {
    opk_in.back = 0;
  } else if (opk_in.depth == 0) {
    opk_in.last = -2;
  } else {
    int c = getc(opk_in.fp[opk_in.depth - 1]);
    opk_in.last = c == EOF ? -2 : c;
  }
  if (opk_in.last == '\n') opk_in.line++;
  return opk_in.last;
}

void opk_unreadchar() {
  opk_in.back = 1;
  if (opk_in.last == '\n') opk_in.line--;
}

int opk_setdirmode(int flag) {
  opk_in.dirmode = flag != 0;
  return 0;
}

int opk_quoteends(const char *text, int len) {
  int n = 0;
  while (n < len && text[len - 1 - n] == '\\') n++;
  return (n % 2) == 0;
}
