// Back-end entry points of the driver that the front end does not provide: a source that was
// read without errors stops here with an internal error naming the missing code generation, so
// that no element is stored from an incomplete translation.
#include "opk_int.h"

namespace {

int missing(const char *what) {
  opk_error(opk_msg(OPK_M_ERRINTERN), -1, what);
  return -1;
}

}  // namespace

int opk_libload(const std::string &, OpkUnit *) { return missing("opk_libload"); }
int opk_liblink(OpkUnit *) { return 0; }
int opk_optimize(OpkUnit *) { return 0; }
int opk_accessmask(OpkUnit *) { return 0; }
int opk_proglist(const std::string &, int, OpkUnit *) { return 0; }
int opk_checkprog(OpkUnit *) { return missing("opk_codegen"); }
int opk_progstore(const std::string &, const std::string &, OpkUnit *) {
  return missing("opk_progstore");
}
int opk_progdelete(const std::string &, int, const std::string &, int) {
  return missing("opk_progdelete");
}
