// Router engine: the call log.
//
// One C statement per call, as the call's table entry writes it: integers "%d", reals "%.16f",
// array elements first ("il[%d]=%d;", "fpl[%d]=%.16f;", "ipl[%d]=%d;", "plj[0]=0x%lx;"), then
// "status=<call>(<arguments>);\n". The stream is unbuffered: a statement reaches the file with
// its own writes, so a failed write is seen by the call that made it, and every later call
// tries its own statement again.
#include <cstdarg>
#include <cstring>

#include "rte_int.h"
#include "utl_log.h"

int rte_logopen() { return rte_if.log != nullptr; }

void RteLogLine::f(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vf(fmt, ap);
  va_end(ap);
}

void RteLogLine::vf(const char *fmt, va_list ap) {
  for (int pass = 0; pass < 2; ++pass) {
    va_list aq;
    va_copy(aq, ap);
    int k = std::vsnprintf(buf_ + n_, sizeof buf_ - n_, fmt, aq);
    va_end(aq);
    if (k < 0) break;
    if ((size_t)k < sizeof buf_ - n_) {
      n_ += (size_t)k;
      return;
    }
    if (pass == 0 && flush() != 0) return;
  }
  failed_ = true;  // a piece larger than the buffer: never made by the statement formats
}

int RteLogLine::flush() {
  if (n_ == 0 || failed_) return failed_ ? -1 : 0;
  std::clearerr(rte_if.log);
  if (std::fwrite(buf_, 1, n_, rte_if.log) != n_) failed_ = true;
  n_ = 0;
  return failed_ ? -1 : 0;
}

int RteLogLine::end() { return flush(); }

int rte_logstmt(const char *fmt, ...) {
  if (!rte_if.log) return 0;
  RteLogLine l;
  va_list ap;
  va_start(ap, fmt);
  l.vf(fmt, ap);
  va_end(ap);
  return l.end();
}

int rte_ropenlog(int on, const char *path) {
  if (rte_if.log) std::fclose(rte_if.log);
  rte_if.log = nullptr;
  if (on == 0) return 0;
  std::FILE *f = utl_logcreate(path);
  if (!f) return -1;
  std::setvbuf(f, nullptr, _IONBF, 0);
  rte_if.log = f;
  return 0;
}
