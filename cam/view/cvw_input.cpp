// Character input and number fields of the CAM view readers.
#include "cvw_input.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cvw_host.h"

// Feeds the readers' number fields one character at a time from a file buffer or a block of
// memory. A scan skips leading white space, gathers the characters a number may hold into a local
// text and converts that text, while the character that stopped it stays in cur for the caller. A
// memory source has no file, so its first refill fails and ends the input just as an exhausted
// file does.
bool CvwInput::refill() {
  if (!file) return false;
  size_t n = std::fread(buf, 1, sizeof buf, file);
  if (n == 0) return false;
  p = buf;
  end = buf + n;
  return true;
}

int cvw_inopen(CvwInput &in, const char *name) {
  in.file = std::fopen(name, "rb");
  in.p = in.end = nullptr;
  in.cur = CVW_EOF;
  in.filled = 0;
  in.line = 0;
  return in.file ? 0 : -1;
}

void cvw_inmem(CvwInput &in, const void *data, size_t size) {
  in.file = nullptr;
  in.p = (const unsigned char *)data;
  in.end = in.p + size;
  in.cur = CVW_EOF;
  in.filled = 0;
  in.line = 0;
}

int cvw_inclose(CvwInput &in) {
  if (!in.file) return 0;
  // The error flag is read before fclose, after which the stream may not be used.
  int bad = std::ferror(in.file);
  int r = std::fclose(in.file);
  in.file = nullptr;
  return bad || r != 0 ? -1 : 0;
}

namespace {

bool intchar(int c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '&'; }
bool realchar(int c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }
bool space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Collects a field from the current character on; text gets it (terminated). 0 or -1.
int collect(CvwInput &in, bool real, char *text, int *len) {
  while (space(in.cur)) in.next();
  int n = 0;
  while (real ? realchar(in.cur) : intchar(in.cur)) {
    if (n == CVW_FIELDMAX) {
      cvw_error(CVW_MSG_TOOLONG, CVW_FIELDMAX, CVW_FIELDMAX);
      return -1;
    }
    // Stored as "+" because strtoll does not accept "&"; the sign test of the zero fill then sees
    // it too.
    text[n++] = in.cur == '&' ? '+' : (char)in.cur;
    in.next();
  }
  text[n] = 0;
  *len = n;
  in.filled = n > 0;
  if (n > 0 && in.cur == CVW_EOF) {
    cvw_error(CVW_MSG_EOF);
    return -1;
  }
  return 0;
}

}  // namespace

int cvw_scanintat(CvwInput &in, int digits, long long *value) {
  // The spare bytes take the zero fill. digits may be at most 94, since a sign adds one character
  // and the terminator another.
  char text[CVW_FIELDMAX + 16];
  int n;
  if (collect(in, false, text, &n) != 0) return -1;
  // A sign takes no digit place: with digits 6, "-12" raises the target to 7 and is filled up to
  // "-120000".
  if (digits != 0 && (text[0] == '+' || text[0] == '-')) digits++;
  while (n < digits) text[n++] = '0';
  text[n] = 0;
  errno = 0;
  long long v = n ? std::strtoll(text, nullptr, 10) : 0;
  // Saturated symmetrically, so that a mirrored coordinate can always be negated.
  *value = v < -LLONG_MAX ? -LLONG_MAX : v;
  return 0;
}

int cvw_scanint(CvwInput &in, int digits, long long *value) {
  in.next();
  return cvw_scanintat(in, digits, value);
}

int cvw_scanrealat(CvwInput &in, double *value) {
  char text[CVW_FIELDMAX + 16];
  int n;
  if (collect(in, true, text, &n) != 0) return -1;
  *value = n ? std::strtod(text, nullptr) : 0;
  // A field has no exponent, but 80 digits can still exceed 1e30; such a value becomes 0 and the
  // scan succeeds.
  if (!(*value == *value) || *value > 1e30 || *value < -1e30) *value = 0;
  while (in.cur == ' ' || in.cur == '\t') in.next();
  return 0;
}

int cvw_scanreal(CvwInput &in, double *value) {
  in.next();
  return cvw_scanrealat(in, value);
}
